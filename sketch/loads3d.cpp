// 3D load symbols and small body helpers.
#include "sketch/loads3d.h"

#include <algorithm>
#include <cmath>

#include "platform/kurvex/kurvex3d.h"
#include "services/numeric/numeric.h"
#include "sketch/detail.h"

using grum::sketch::detail::Finite;
using grum::sketch::detail::Triple;

void DrawLineLoad3D(CKurvex3D* k, XYZ p1, XYZ p2, double refValue, double height, double q1, double q2,
                    XYZ direction, std::string startText, std::string endText, double headPercent) {
  if (!k) return;
  if (q1 == 0.0 && q2 == 0.0) return;
  // Only a load without length is skipped; one along z alone is drawn.
  if (EqualRounded(p1.x, p2.x, 4) && EqualRounded(p1.y, p2.y, 4) && EqualRounded(p1.z, p2.z, 4)) return;
  const double pct = headPercent < 0.0 ? 20.0 : headPercent;
  const double head = height * pct / 100.0;
  double o1 = refValue > 0.0 ? q1 / refValue * height : q1;
  double o2 = refValue > 0.0 ? q2 / refValue * height : q2;
  // At least 1.5 heads long, with the value's sign: an uplift points the
  // other way (a zero takes the sign of the other end).
  const double s1 = q1 != 0.0 ? (q1 < 0.0 ? -1.0 : 1.0) : (q2 < 0.0 ? -1.0 : 1.0);
  const double s2 = q2 != 0.0 ? (q2 < 0.0 ? -1.0 : 1.0) : s1;
  o1 = s1 * std::max(1.5 * head, std::fabs(o1));
  o2 = s2 * std::max(1.5 * head, std::fabs(o2));
  const auto a = Triple(p1), b = Triple(p2), d = Triple(direction);
  const float h = static_cast<float>(head), f1 = static_cast<float>(o1), f2 = static_cast<float>(o2);
  if (!a.finite() || !b.finite() || !d.finite() || !std::isfinite(h) || !std::isfinite(f1) || !std::isfinite(f2))
    return;
  k->Method14(a.data(), b.data(), d.data(), h, f1, f2, 2, startText, endText);
}

void DrawPointLoad3D(CKurvex3D* k, XYZ p, double /*refValue*/, double length, double value, XYZ direction,
                     std::string text, double headPercent) {
  if (!k || value == 0.0) return;
  const double pct = headPercent < 0.0 ? 20.0 : headPercent;
  // A negative value points the other way: the device draws a negative
  // length from the point against the direction.
  const float head = static_cast<float>(length * pct / 100.0);
  const float len = static_cast<float>(value < 0.0 ? -length : length);
  const auto a = Triple(p), d = Triple(direction);
  if (!a.finite() || !d.finite() || !std::isfinite(head) || !std::isfinite(len)) return;
  k->Method13(a.data(), d.data(), head, len, text);
}

void DrawSegment3D(CKurvex3D* k, XYZ a, XYZ b) {
  if (!k) return;
  const float f[6] = {float(a.x), float(a.y), float(a.z), float(b.x), float(b.y), float(b.z)};
  for (float v : f)
    if (!std::isfinite(v)) return;
  k->Method2(2, f);
}

void SweepProfile3D(CKurvex3D* k, int handle1, int handle2, XYZ a, XYZ b) {
  if (!k) return;
  const auto fa = Triple(a), fb = Triple(b);
  if (!fa.finite() || !fb.finite()) return;
  k->Method6(fa.data(), fb.data(), handle1, handle2, 0.0f);
}

void DrawRoundBar3D(SketchPainter& p, CKurvex3D* k, XYZ a, XYZ b, double diameter) {
  if (!k) return;
  p.DrawCylinder3D(k, a, b, static_cast<float>(diameter), 28);
}

void DrawProfileBody3D(SketchPainter& p, CKurvex3D* k, XYVector outline, XYZ a, XYZ b) {
  if (!k) return;
  const auto fa = Triple(a), fb = Triple(b);
  if (!fa.finite() || !fb.finite()) return;
  const int h = p.RegisterOutline3D(k, outline);
  if (h == 0) return;  // nothing registered: no body
  k->Method6(fa.data(), fb.data(), h, h, 0.0f);
}

void MarkPoint3D(SketchPainter& p, CKurvex3D* k, CSBPunkt point) {
  if (!k) return;
  p.DrawPointMarker3D(k, XYZ(point.x, point.y, point.z), 1.0, true, false, 0x4040c0, "");
}

void DrawPyramid3D(SketchPainter& p, CKurvex3D* k, XYZ apex, double size) {
  if (!k) return;
  const double x = apex.x, y = apex.y, z = apex.z, s = size, h = size / 2;
  if (!Finite(apex) || !Finite(s)) return;
  p.DrawPointLists3D(k, {{apex, XYZ(x - h, y - s, z + h), XYZ(x + h, y - s, z + h)},
                         {apex, XYZ(x - h, y - s, z - h), XYZ(x + h, y - s, z - h)},
                         {apex, XYZ(x - h, y - s, z - h), XYZ(x - h, y - s, z + h)},
                         {apex, XYZ(x + h, y - s, z - h), XYZ(x + h, y - s, z + h)}});
}
