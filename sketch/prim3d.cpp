// 3D point lists and bodies: polygons and segment chains, prisms of 2D
// outlines, cylinders, registered outlines, value marks, dimensions, planes
// and tapered bodies.
#include <cmath>
#include <utility>
#include <vector>

#include "geometry/conversions.h"
#include "geometry/sbgeo.h"
#include "platform/kurvex/kurvex3d.h"
#include "sketch/detail.h"
#include "sketch/painter.h"

using grum::sketch::detail::AllFinite;
using grum::sketch::detail::F3;
using grum::sketch::detail::Floats3;
using grum::sketch::detail::Triple;

namespace {
constexpr double kPi = 3.14159265358979323846;

// The regular m-gon of radius r as (x, y) floats; empty for m < 1.
std::vector<float> RegularOutline(double r, int m) {
  std::vector<float> f;
  if (m < 1) return f;
  f.reserve(2 * static_cast<std::size_t>(m));
  for (int i = 0; i < m; ++i) {
    const double t = 2.0 * kPi * i / m;
    f.push_back(static_cast<float>(r * std::cos(t)));
    f.push_back(static_cast<float>(r * std::sin(t)));
  }
  return f;
}
}  // namespace

void DrawPointList3D(CKurvex3D* k, XYZVector points, bool asSegments) {
  if (!k) return;
  const std::vector<float> f = Floats3(points);
  if (!AllFinite(f)) return;
  const int n = static_cast<int>(points.size());
  if (!asSegments) {
    if (n > 0) k->DrawPolygonPtr(static_cast<short>(n), f.data(), 1);
    return;
  }
  for (int i = 0; i + 1 < n; ++i) k->Method2(2, f.data() + 3 * i);
}

void SketchPainter::DrawPointLists3D(CKurvex3D* k, XYZVectorVector lists) {
  for (const XYZVector& l : lists) DrawPointList3D(k, l, false);
}

void SketchPainter::DrawCSBPolygon3D(CKurvex3D* k, CSBPolygon polygon) {
  if (!k) return;
  DrawPointList3D(k, PolygonToXYZList(polygon), false);
}

void SketchPainter::ExtrudePolygon3D(CKurvex3D* k, XYVector outline, double z1, double z2) {
  if (!k || outline.empty()) return;
  if (outline.size() > 1 && outline.back().x == outline.front().x && outline.back().y == outline.front().y)
    outline.pop_back();
  if (outline.empty()) return;
  std::vector<float> f;
  f.reserve(2 * outline.size());
  for (const XY& p : outline) {
    f.push_back(static_cast<float>(-p.x));
    f.push_back(static_cast<float>(p.y));
  }
  const double zmax = std::max(z1, z2), zmin = std::min(z1, z2);
  const F3 c1 = Triple(0.0, 0.0, zmax), c2 = Triple(0.0, 0.0, zmin);
  if (!AllFinite(f) || !c1.finite() || !c2.finite()) return;
  int h = k->Method5(static_cast<int>(outline.size()), f.data());
  if (!style.detail3D) h = -h;
  k->Method6(c1.data(), c2.data(), h, h, 0.0f);
}

void SketchPainter::DrawExtrudedPolygon3D(CKurvex3D* k, XYVector outline, double z1, double z2) {
  ExtrudePolygon3D(k, outline, z1, z2);
}

void SketchPainter::DrawCylinder3D(CKurvex3D* k, XYZ p1, XYZ p2, float diameter, int n) {
  if (!k) return;
  const int m = style.detail3D ? n : n / 2;
  if (diameter == 0.0f) return;
  // An outline without corners draws nothing (no body of no outline).
  if (m < 1) return;
  const double r = std::fabs(static_cast<double>(diameter)) / 2.0;
  const std::vector<float> f = RegularOutline(r, m);
  const F3 a = Triple(p1), b = Triple(p2);
  if (!AllFinite(f) || !a.finite() || !b.finite()) return;
  int h = k->Method5(m, f.data());
  if (!style.detail3D) h = -h;
  k->Method6(a.data(), b.data(), h, h, 0.0f);
}

int SketchPainter::RegisterOutline3D(CKurvex3D* k, XYVector outline) {
  if (!k || outline.empty()) return 0;
  std::vector<float> f;
  f.reserve(2 * outline.size());
  for (const XY& p : outline) {
    f.push_back(static_cast<float>(p.x));
    f.push_back(static_cast<float>(p.y));
  }
  if (!AllFinite(f)) return 0;
  const int h = k->Method5(static_cast<int>(outline.size()), f.data());
  outlines.push_back({h, std::move(outline)});
  return h;
}

void DrawValueArrows3D(CKurvex3D* k, std::vector<XYZValue> records, double vref, double L, double /*unused*/,
                       double dx, double dy, double dz, std::string label, double pct) {
  if (!k || records.empty()) return;
  bool any = false;
  for (const XYZValue& r : records) any = any || r.value != 0.0f;
  if (!any) return;
  if (pct < 0.0) pct = 20.0;
  const double s = L * pct / 100.0;
  XYZVector pts;
  std::vector<float> values;
  for (const XYZValue& r : records) {
    pts.push_back(r.point);
    double v = r.value;
    if (vref > 0.0) v = v / vref * L;
    if (v < 1.5 * s) v = 1.5 * s;
    values.push_back(static_cast<float>(v));
  }
  const std::vector<float> f = Floats3(pts);
  const F3 dir = Triple(dx, dy, dz);
  if (!AllFinite(f) || !AllFinite(values) || !dir.finite() || !std::isfinite(static_cast<float>(s))) return;
  const int m = static_cast<int>(pts.size());
  if (m > 0) k->Method15(m, f.data(), dir.data(), static_cast<float>(s), values.data(), label);
}

// ---- dimension, plane, tapered body --------------------------------------------------------

void SketchPainter::DrawDimension3D(CKurvex3D* k, XYZ p1, XYZ p2, std::string text, double side) {
  if (!k) return;
  style.lineColor = style.markColor;
  style.lineMode = 0;
  const F3 P = Triple(p1), Q = Triple(p2);
  double ox = (p1.y == p2.y && p1.z == p2.z) ? 0.0 : 0.001;
  double oy = (p1.x == p2.x && p1.z == p2.z) ? 0.0 : 0.001;
  double oz = (p1.x == p2.x && p1.y == p2.y) ? 0.0 : 0.001;
  if (ox != 0.0) {
    oy = oz = 0.0;
  } else if (oy != 0.0) {
    oz = 0.0;
  } else if (oz == 0.0) {
    ox = 0.001;
  }
  const double toward = side < 0.0 ? -1.0 : 1.0;
  const F3 R = Triple(p1.x + toward * ox, p1.y + toward * oy, p1.z + toward * oz);
  auto diff = [](double a, double b) { return a <= b ? std::fabs(b - a) : -std::fabs(b - a); };
  const F3 S = Triple(diff(p1.x, p2.x), diff(p1.y, p2.y), diff(p1.z, p2.z));
  k->Method16(style.markColor, style.flag3D ? 1 : 0, style.fontName ? style.fontName : "",
              static_cast<short>(style.fontSize), style.textHeight);
  if (!P.finite() || !Q.finite() || !R.finite() || !S.finite()) return;
  k->Method18(P.data(), Q.data(), R.data(), S.data(), text);
}

void SketchPainter::DrawPlane3D(CKurvex3D* k, CSBEbene plane, bool asLines, bool closed) {
  if (!k) return;
  const XYZ O = XYZ::FromValue(CSBPunkt(plane.origin));
  const XYZ U = XYZ::FromValue(CSBPunkt(plane.origin + plane.axis1));
  const XYZ V = XYZ::FromValue(CSBPunkt(plane.origin + plane.axis2));
  const XYZ W = XYZ::FromValue(plane.PointAt(1.0, 1.0));
  if (asLines) {
    auto line = [&](const XYZ& a, const XYZ& b) { DrawPointList3D(k, {a, b}, true); };
    line(O, U);
    if (closed) {
      line(U, W);
      line(W, V);
    } else {
      line(U, V);
    }
    line(V, O);
    return;
  }
  XYZVector list = PlaneToXYZList(plane);
  if (closed && list.size() >= 2) list.insert(list.begin() + 2, W);
  DrawPointList3D(k, list, false);
}

void SketchPainter::DrawTaperedBody3D(CKurvex3D* k, XYZ p1, XYZ p2, float a, float b, int n) {
  if (!k) return;
  const int m = style.detail3D ? n : n / 2;
  // A profile without corners draws nothing.
  if (m < 1) return;
  a = std::fabs(a);
  b = std::fabs(b);
  const F3 lo = Triple(std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::min(p1.z, p2.z));
  const F3 hi = Triple(std::max(p1.x, p2.x), std::max(p1.y, p2.y), std::max(p1.z, p2.z));
  auto profile = [&](float d) {
    std::vector<float> f;
    const float r = d * 0.5f;
    for (int i = 0; i < m; ++i) {
      const double t = 2.0 * i * kPi / m;
      f.push_back(static_cast<float>(std::cos(t) * r));
      f.push_back(static_cast<float>(std::sin(t) * r));
    }
    return f;
  };
  const std::vector<float> fa = profile(a), fb = profile(b);
  if (!AllFinite(fa) || !AllFinite(fb) || !lo.finite() || !hi.finite()) return;
  int ha = k->Method5(m, fa.data());
  int hb = k->Method5(m, fb.data());
  if (!style.detail3D) {
    ha = -ha;
    hb = -hb;
  }
  // Diameter a belongs to p1: the device puts the first outline at the first
  // corner, so a goes first when p1 is the end at the lower corner.
  auto dist2 = [&](const XYZ& p) {
    const double dx = p.x - lo.v[0], dy = p.y - lo.v[1], dz = p.z - lo.v[2];
    return dx * dx + dy * dy + dz * dz;
  };
  if (dist2(p1) <= dist2(p2)) k->Method6(lo.data(), hi.data(), ha, hb, 0.0f);
  else k->Method6(lo.data(), hi.data(), hb, ha, 0.0f);
}

void ForwardMethod38Call3D(CKurvex3D* k, bool flag, std::string a, std::string b, std::string c) {
  if (k) k->Method38(flag ? 1 : 0, a, b, c);
}

void JoinOutlinesBetween3D(CKurvex3D* k, XYZ c1, XYZ c2, int handle1, int handle2) {
  if (!k) return;
  const F3 a = Triple(c1), b = Triple(c2);
  if (!a.finite() || !b.finite()) return;
  k->Method6(a.data(), b.data(), handle1, handle2 == -1 ? handle1 : handle2, 0.0f);
}
