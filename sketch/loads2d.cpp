// Load and moment symbols of a 2D sketch and plain line helpers.
#include "sketch/loads2d.h"

#include <algorithm>
#include <cmath>

#include "geometry/pointlists.h"
#include "platform/kurvex/kurvex2d.h"
#include "platform/kurvex/text.h"
#include "services/numeric/numeric.h"
#include "sketch/detail.h"
#include "sketch/keepstyle.h"
#include "sketch/parabola.h"

using grum::sketch::detail::AllFinite;
using grum::sketch::detail::Apply2D;
using grum::sketch::detail::Finite;
using grum::sketch::detail::KeptStyle;

namespace {

// value / reference * height, or the value itself without a positive reference.
double Ordinate(double value, double refValue, double height) {
  return refValue > 0.0 ? value / refValue * height : value;
}

// Opens the identifier bracket: Method21 (id, 2 or 0), then the mark colour
// or the style's attributes.
void OpenMark(SketchPainter& p, CKurvex2D* k, int id) {
  k->Method21(id, id != 0 ? 2 : 0);
  if (id != 0) k->SetColor(0xc04040, 0, 3, 1);
  else Apply2D(p, k);
}

void CloseMark(SketchPainter& p, CKurvex2D* k) {
  k->Method21(0, 0);
  Apply2D(p, k);
}

void UseDiagramColour(SketchPainter& p, CKurvex2D* k) {
  p.style.lineColor = p.style.fillColor = p.style.diagramColor;
  p.style.lineMode = p.style.fillMode = 0;
  k->SetColor(p.style.diagramColor, 0, 0, p.style.colorFlag);
}

}  // namespace

void DrawLineLoad2D(SketchPainter& p, CKurvex2D* k, double x1, double y1, double x2, double y2, double refValue,
                    double height, double q1, double q2, double angle, int id, std::string startText,
                    std::string endText, double headPercent) {
  if (!k) return;
  const double pct = headPercent < 0.0 ? 10.0 : headPercent;
  const double head = height * pct / 100.0;
  if (q1 == 0.0 && q2 == 0.0) return;
  if (EqualRounded(x1, x2, 4) && EqualRounded(y1, y2, 4)) return;
  // Each ordinate at least 1.5 heads long with the sign of its value (a zero
  // takes the other's): an uplift hangs on the far side of the member with
  // its arrows pointing the other way.
  const double s1 = q1 != 0.0 ? (q1 < 0.0 ? -1.0 : 1.0) : (q2 < 0.0 ? -1.0 : 1.0);
  const double s2 = q2 != 0.0 ? (q2 < 0.0 ? -1.0 : 1.0) : s1;
  const double o1 = s1 * std::max(1.5 * head, Ordinate(std::fabs(q1), refValue, height));
  const double o2 = s2 * std::max(1.5 * head, Ordinate(std::fabs(q2), refValue, height));
  if (angle == -1.0) angle = RadToDeg(AtanGuarded(x2 - x1, y2 - y1));
  const double phi = DegToRad(angle);
  double hx = std::sin(phi) * head, hy = -std::cos(phi) * head;
  // A head shorter than half the text height is raised to it along its own
  // direction (raising each component on its own would tilt the arrows of
  // an oblique member away from the perpendicular).
  const double t = p.style.textHeight / 2.0;
  if (head != 0.0 && std::fabs(head) < t) {
    hx = std::sin(phi) * t;
    hy = -std::cos(phi) * t;
  }
  const std::vector<float> f = {float(x1), float(y1), float(x2), float(y2), float(hx), float(hy), float(o1), float(o2)};
  if (!AllFinite(f)) return;
  KeptStyle keep(p);
  OpenMark(p, k, id);
  UseDiagramColour(p, k);
  k->DrawLineLoad(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], startText, endText);
  CloseMark(p, k);
  keep.Restore2D(k);
}

void DrawTrapezoidLoad2D(SketchPainter& p, CKurvex2D* k, XY a, XY b, double refValue, double height, double q1,
                         double q2, double tilt, int id, std::string leftText, std::string rightText,
                         double headPercent) {
  if (!k) return;
  if (a.x == b.x && a.y == b.y) return;
  const double pct = headPercent < 0.0 ? 35.0 : headPercent;
  const double head = height * pct / 100.0;
  const XY S = a.x > b.x ? b : a, E = a.x > b.x ? a : b;
  if (q1 == 0.0 && q2 == 0.0) return;
  const double lift = 0.2 * height, base = 0.4 * height;
  const double c1 = Ordinate(std::fabs(q1), refValue, 0.6 * height);
  const double c2 = Ordinate(std::fabs(q2), refValue, 0.6 * height);
  const double len = PointDistanceXY(S.x, S.y, E.x, E.y);
  XY pts[6] = {XY(0, 0), XY(0, lift), XY(0, base + c1), XY(len, 0), XY(len, lift), XY(len, base + c2)};
  if (tilt != 0.0) {
    const double st = std::sin(tilt), ct = std::cos(tilt);
    pts[1] = XY(lift * st, lift * ct);
    pts[2] = XY((base + c1) * st, (base + c1) * ct);
    pts[4] = XY(len + lift * st, lift * ct);
    pts[5] = XY(len + (base + c2) * st, (base + c2) * ct);
  }
  const float th = p.style.textHeight;
  const double wl = k->GetTextWidth(th, leftText), wr = k->GetTextWidth(th, rightText);
  // A load that changes its sign crosses the member where it is zero: the
  // part of the sign of q1 stands on the member, the other hangs below it,
  // two triangles meeting at the member.
  const bool crosses = (q1 > 0.0 && q2 < 0.0) || (q1 < 0.0 && q2 > 0.0);
  const double xz = crosses ? len * std::fabs(q1) / (std::fabs(q1) + std::fabs(q2)) : 0.0;
  if (crosses) {
    pts[3] = XY(len, 0);
    pts[4] = XY(len, -lift);
    pts[5] = XY(len, -(base + c2));
    if (tilt != 0.0) {
      const double st = std::sin(tilt), ct = std::cos(tilt);
      pts[4] = XY(len - lift * st, -lift * ct);
      pts[5] = XY(len - (base + c2) * st, -(base + c2) * ct);
    }
  }
  XY zero[2] = {XY(xz, pts[1].y), XY(xz, -pts[1].y)};
  // Labels: at the end of each ordinate away from the member, beside it on
  // the side away from the band (the start's left of it, the end's right
  // of it), a third of a text height clear, so that the ordinate's arrow
  // does not run through them; an end whose arrow points away from the
  // member (an uplift on it) has its head there, so its label stands
  // centred beyond the head. A label on the member's side stays below
  // height - textHeight; one that hangs below the member stands under its
  // ordinate.
  // A tilted ordinate leans under its end by as much as the label reaches
  // below it (descenders included): the label keeps clear of that too.
  const double lean = std::fabs(std::tan(tilt)) * (0.1 * height + 0.4 * th);
  auto over = [&](const XY& t, double w, bool beyondHead, bool start) {
    XY l(start ? t.x - 0.3 * th - lean - w : t.x + 0.3 * th + lean, t.y - 0.1 * height);
    if (beyondHead) l = XY(t.x - w / 2, t.y + 0.1 * height);
    else if (l.y + th > height) l.y = height - th;
    return l;
  };
  XY lab[3] = {over(pts[2], wl, q1 < 0.0, true), over(pts[5], wr, q2 < 0.0, false),
               XY(MidValue(pts[2].x, pts[5].x) - wl / 2, MidValue(pts[2].y, pts[5].y) - 0.1 * height)};
  if (lab[2].y + th > height) lab[2].y = height - th;
  if (crosses) {
    // The hanging triangle: its label below its ordinate's end, the arrow's
    // tail (it points at the member).
    lab[1] = XY(pts[5].x - wr / 2, pts[5].y - 0.1 * height - th);
    lab[2] = leftText.empty() ? lab[1] : lab[0];
  }
  const double phi = LineAngleRad(S.x, S.y, E.x, E.y);
  TransformPointArray(pts, 6, phi, S.x, S.y);
  TransformPointArray(lab, 3, phi, S.x, S.y);
  TransformPointArray(zero, 2, phi, S.x, S.y);
  if (!AllFinite(std::vector<XY>(pts, pts + 6)) || !AllFinite(std::vector<XY>(lab, lab + 3)) ||
      !AllFinite(std::vector<XY>(zero, zero + 2)) || !Finite(head))
    return;
  const XY &O1 = pts[0], &P1 = pts[1], &T1 = pts[2], &O2 = pts[3], &P2 = pts[4], &T2 = pts[5];
  const XY &Z1 = zero[0], &Z2 = zero[1];

  KeptStyle keep(p);
  p.style.lineColor = p.style.diagramColor;
  p.style.lineMode = 4;
  p.style.fillColor = 0xffdab5;
  p.style.fillMode = 0;
  k->SetColor(p.style.diagramColor, 4, 0, p.style.colorFlag);
  // The figure: one trapezoid, or the two triangles of a load that crosses zero.
  std::vector<std::vector<XY>> figures;
  if (crosses) figures = {{P1, T1, Z1}, {Z2, T2, P2}};
  else figures = {{P1, T1, T2, P2}};
  OpenMark(p, k, id);
  for (const auto& f : figures) p.DrawPolygon2D(k, f);
  CloseMark(p, k);
  for (const auto& f : figures) p.DrawPolygon2D(k, f);
  OpenMark(p, k, id);
  p.style.lineMode = 0;
  k->SetColor(p.style.lineColor, 0, p.style.fillMode, p.style.colorFlag);
  k->DrawLine(P1.x, P1.y, T1.x, T1.y);
  k->DrawLine(P2.x, P2.y, T2.x, T2.y);
  if (crosses) {
    k->DrawLine(T1.x, T1.y, Z1.x, Z1.y);
    k->DrawLine(T2.x, T2.y, Z2.x, Z2.y);
  } else {
    k->DrawLine(T1.x, T1.y, T2.x, T2.y);
  }
  CloseMark(p, k);
  p.style.lineColor = 0xffdab5;
  p.style.lineMode = 1;
  k->SetColor(0xffdab5, 1, p.style.fillMode, p.style.colorFlag);
  if (crosses) {
    k->DrawLine(P1.x, P1.y, Z1.x, Z1.y);
    k->DrawLine(Z2.x, Z2.y, P2.x, P2.y);
  } else {
    k->DrawLine(P1.x, P1.y, P2.x, P2.y);
  }
  UseDiagramColour(p, k);
  // Arrows point at the member, an uplift's away from it; the hanging
  // triangle's arrows push at the member from its side.
  const XY a1 = q1 < 0.0 ? O1 : T1, b1 = q1 < 0.0 ? T1 : O1;
  const XY a2 = q2 < 0.0 && !crosses ? O2 : T2, b2 = q2 < 0.0 && !crosses ? T2 : O2;
  p.DrawArrow2D(k, a1.x, a1.y, b1.x, b1.y, head, id);
  p.DrawArrow2D(k, a2.x, a2.y, b2.x, b2.y, head, id);
  p.DrawArrow2D(k, a1.x, a1.y, b1.x, b1.y, head, 0);
  p.DrawArrow2D(k, a2.x, a2.y, b2.x, b2.y, head, 0);
  const int mark = p.style.markColor;
  p.style.markColor = p.style.diagramColor;
  const double deg = RadToDeg(phi);
  if (!leftText.empty() && !rightText.empty()) {
    p.DrawRotatedText2D(k, deg, lab[0], leftText, id);
    p.DrawRotatedText2D(k, deg, lab[1], rightText, id);
  } else {
    p.DrawRotatedText2D(k, deg, lab[2], leftText.empty() ? rightText : leftText, id);
  }
  p.style.markColor = mark;
  keep.Restore2D(k);
}

void DrawPointLoadSymbol2D(SketchPainter& p, CKurvex2D* k, XY pt, double refValue, double height, double value,
                           double angle, int id, std::string text, double headPercent, bool doubleHead, int align) {
  if (!k) return;
  const double pct = headPercent < 0.0 ? 10.0 : headPercent;
  const double head = height * pct / 100.0;
  if (value == 0.0 || !std::isfinite(value)) return;
  const double len = std::max(1.5 * head, Ordinate(std::fabs(value), refValue, height));
  if (angle == -1.0) angle = 0.0;
  const double phi = DegToRad(angle);
  double hx = std::sin(phi) * head, hy = -std::cos(phi) * head;
  const double d = len + (doubleHead ? head : 0.0);
  // A negative value points the other way: the arrow starts at the point and
  // its tip lies where the tail of a positive one would; the label keeps its
  // place beyond the far end.
  XY tip = pt;
  if (value < 0.0 && head != 0.0) {
    tip = XY(pt.x - hx / head * d, pt.y - hy / head * d);
    hx = -hx;
    hy = -hy;
  }
  const double w = k->GetTextWidth(p.style.textHeight, text), t = p.style.textHeight;
  // The label beyond the arrow's tail, a fifth of a text height clear of
  // it (its descenders, accents and capitals measured).
  const grum::kurvex::TextExtent e = grum::kurvex::MeasureText(text);
  XY Q = pt;
  if (angle == 0.0) Q = XY(pt.x, pt.y + d + (e.descent + 0.2) * t);
  else if (angle == 90.0) Q = XY(pt.x - w - d - 0.2 * t, pt.y - t / 2);
  else if (angle == 180.0) Q = XY(pt.x - w / 2, pt.y - d - (e.ascent + 0.2) * t);
  else if (angle == 270.0) Q = XY(pt.x + d + 0.2 * t, pt.y - t / 2);
  // The second head one head length behind the first, towards the tail.
  const XY p2 = value > 0.0 ? PolarPoint(pt.x, pt.y, DegToRad(angle + 90.0), head) : XY(tip.x - hx, tip.y - hy);
  const std::vector<float> f = {float(tip.x), float(tip.y), float(hx), float(hy), float(d), float(p2.x), float(p2.y)};
  if (!AllFinite(f) || !Finite(Q)) return;
  KeptStyle keep(p);
  OpenMark(p, k, id);
  UseDiagramColour(p, k);
  k->DrawPointLoad(f[0], f[1], f[2], f[3], f[4], "");
  if (doubleHead) k->DrawPointLoad(f[5], f[6], f[2], f[3], static_cast<float>(d - head), "");
  if (!text.empty()) p.DrawAlignedText2D(k, Q.x, Q.y, align, text, id);
  CloseMark(p, k);
  keep.Restore2D(k);
}

void DrawPointLoad2D(SketchPainter& p, CKurvex2D* k, XY pt, double refValue, double height, double value,
                     double angle, int id, std::string text, double headPercent) {
  if (!k || value == 0.0) return;
  const double pct = headPercent < 0.0 ? 35.0 : headPercent;
  const double head = height * pct / 100.0;
  const float th = p.style.textHeight;
  XY pts[3] = {XY(0, 0), XY(0, 0.4 * height + Ordinate(std::fabs(value), refValue, 0.6 * height)), XY()};
  // The label beside the arrow's tail, right of it, a third of a text
  // height clear: on it the arrow ran through it.
  pts[2] = XY(0.3 * th, pts[1].y - 0.1 * height);
  if (pts[2].y + th > height) pts[2].y = height - th;
  TransformPointArray(pts, 3, angle, pt.x, pt.y);
  if (!AllFinite(std::vector<XY>(pts, pts + 3)) || !Finite(head)) return;
  const XY O = pts[0], U = pts[1], T = pts[2];
  KeptStyle keep(p);
  p.style.lineColor = p.style.diagramColor;
  p.style.lineMode = 4;
  k->SetColor(p.style.diagramColor, 4, 0, p.style.colorFlag);
  UseDiagramColour(p, k);
  const XY from = value > 0.0 ? U : O, to = value > 0.0 ? O : U;
  p.DrawArrow2D(k, from.x, from.y, to.x, to.y, head, id);
  p.DrawArrow2D(k, from.x, from.y, to.x, to.y, head, 0);
  p.DrawRotatedText2D(k, RadToDeg(angle), T, text, id);
  keep.Restore2D(k);
}

void DrawNodalForces2D(SketchPainter& p, CKurvex2D* k, double x, double y, double length, double head, double th,
                       bool labels, bool fromLeft, bool fromAbove, bool clockwise, bool fromRight, bool fromBelow,
                       bool anticlockwise) {
  if (!k) return;
  if (th == -1.0) th = p.style.textHeight;
  if (length == -1.0) length = 2.0 * th;
  if (head == -1.0) head = 0.75 * th;
  if (!Finite(x) || !Finite(y) || !Finite(length) || !Finite(head) || !Finite(th)) return;
  const double q = 0.25 * head;
  KeptStyle keep(p);
  if (labels) {
    k->Method55();
    p.style.fontSize = 16;
    p.style.textHeight = static_cast<float>(th);
    Apply2D(p, k);
  }
  p.style.lineColor = p.style.lineMode = p.style.fillColor = p.style.fillMode = 0;
  k->SetColor(0, 0, 0, p.style.colorFlag);
  auto force = [&](XY from, XY to, const char* name, XY at) {
    p.DrawArrow2D(k, from.x, from.y, to.x, to.y, head, 0);
    if (labels) p.DrawText2D(k, at, name, 0);
  };
  if (fromAbove) force(XY(x, y + length), XY(x, y + q), "P", XY(x - th, y + length - th));
  if (fromLeft) force(XY(x - length, y), XY(x - q, y), "H", XY(x - length, y));
  if (fromRight) force(XY(x + length, y), XY(x + q, y), "H", XY(x + length - th, y));
  if (fromBelow) force(XY(x, y - length), XY(x, y - q), "P", XY(x - th, y - length));
  const double r = length / 2, a = 0.1 * length;
  const XY ML(x - r, y + r), MR(x + r, y + r);
  auto moment = [&](XY from, XY to, XY at) {
    p.style.fillMode = 3;
    k->SetColor(p.style.lineColor, p.style.lineMode, 3, p.style.colorFlag);
    k->DrawTriangle(x, y, MR.x, MR.y, ML.x, ML.y);
    p.style.fillMode = 0;
    k->SetColor(p.style.lineColor, p.style.lineMode, 0, p.style.colorFlag);
    p.DrawArrow2D(k, from.x, from.y, to.x, to.y, head, 0);
    if (labels) p.DrawText2D(k, at, "M", 0);
  };
  if (clockwise) moment(XY(MR.x - a, y + r + 0.66 * a), MR, XY(MR.x + 0.25 * th, MR.y + 0.25 * th));
  if (anticlockwise) moment(XY(ML.x + a, y + r + 0.66 * a), ML, XY(ML.x - 0.5 * th, ML.y + 0.5 * th));
  p.style.fillMode = 3;
  k->SetColor(p.style.lineColor, p.style.lineMode, 3, p.style.colorFlag);
  keep.Restore2D(k);
}

void DrawSegment2D(CKurvex2D* k, XY p1, XY p2) {
  if (!k || !Finite(p1) || !Finite(p2)) return;
  k->DrawLine(p1.x, p1.y, p2.x, p2.y);
}

void DrawPolyline2D(CKurvex2D* k, XYVector points) {
  if (!k) return;
  for (std::size_t i = 1; i < points.size(); ++i)
    if (Finite(points[i - 1]) && Finite(points[i]))
      k->DrawLine(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
}

void DrawParabola3Points(CKurvex2D* k, XY p0, XY p1, XY p2, int n) {
  if (!k) return;
  XYVector pts;
  grum::sketch::SampleSketchParabola(p0, p1, p2, n, pts);
  DrawPolyline2D(k, pts);
}
