// Small 2D symbol sketches and the axis symbols.
#include "sketch/figures2d.h"

#include <algorithm>
#include <cmath>

#include "geometry/pointlists.h"
#include "platform/kurvex/kurvex2d.h"
#include "platform/kurvex/kurvex3d.h"
#include "services/numeric/numeric.h"
#include "services/text/text.h"
#include "sketch/detail.h"

using grum::sketch::detail::AllFinite;
using grum::sketch::detail::Finite;

namespace grum::sketch {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Restores the caller's style kept in `entry` (the circles in between use the
// painter's saved copy themselves).
void RestoreEntry(SketchPainter& sp, CKurvex2D* k, const DrawStyle& entry) {
  const char* font = sp.style.fontName;
  sp.savedStyle = entry;
  sp.RestoreStyle2D(k);
  sp.style.fontName = font;
}

}  // namespace

void DrawRotatedRectangle2D(SketchPainter& sp, CKurvex2D* k, XY P, double phi, double a, double b, bool withDimensions,
                            double d, const std::string& widthText, int widthId, const std::string& heightText,
                            int heightId, const std::string& angleText, int angleId) {
  if (!k) return;
  const XY u(std::cos(phi), std::sin(phi));
  const XY n(-u.y, u.x);
  const XY q2(P.x + a / 2 * u.x + b / 2 * n.x, P.y + a / 2 * u.y + b / 2 * n.y);
  const XY q3(q2.x - a * u.x, q2.y - a * u.y);
  const XY q4(q3.x - b * n.x, q3.y - b * n.y);
  const XY q5(q4.x + a * u.x, q4.y + a * u.y);
  const DrawStyle entry = sp.style;
  sp.SaveStyle();
  sp.DrawPolygon2D(k, {q2, q3, q4, q5});
  if (withDimensions) {
    // With an angle mark at the lower-left corner the width goes along the
    // top edge and the height along the left edge: along the bottom and the
    // right edge their lines, ticks and texts would cross the mark's wedge and
    // label, and each other at the lower-right corner.
    const bool marked = angleId > 0 && !angleText.empty() && !(std::fabs(RadToDeg(phi)) < 0.5);
    const XY d1 = marked ? XY(q3.x + d * n.x, q3.y + d * n.y) : XY(q4.x - d * n.x, q4.y - d * n.y);
    const XY d2(d1.x + a * u.x, d1.y + a * u.y);
    const XY d3 = marked ? XY(q4.x - d * u.x, q4.y - d * u.y) : XY(q5.x + d * u.x, q5.y + d * u.y);
    const XY d4(d3.x + b * n.x, d3.y + b * n.y);
    sp.style.lineColor = sp.style.fillColor = 0xc04040;
    sp.style.lineMode = 0;
    sp.style.fillMode = 3;
    k->SetColor(0xc04040, 0, 3, sp.style.colorFlag);
    // The texts go beyond an end of their lines, away from each other (the
    // width's at its start, or at its end on the top edge; the height's at
    // its top): between line and rectangle they would lie on the edges
    // whenever d is near a text height.
    if (widthId > 0 && !widthText.empty())
      sp.DrawDimension2D(k, d1.x, d1.y, d2.x, d2.y, 0.0, -0.001, widthText, widthId, 0.0, marked ? 1 : -1);
    if (heightId > 0 && !heightText.empty())
      sp.DrawDimension2D(k, d3.x, d3.y, d4.x, d4.y, -0.001, 0.0, heightText, heightId, 0.0, 1);
    if (angleId > 0 && !angleText.empty())
      DrawAngleMark2D(sp, k, q4, XY(q4.x + 0.75 * a, q4.y), phi, angleText, angleId);
  }
  // The dimensions and the angle mark use the saved copy themselves.
  RestoreEntry(sp, k, entry);
}

void DrawRotatedRectanglePlain2D(SketchPainter& sp, CKurvex2D* k, XY P, double phi, double a, double b) {
  DrawRotatedRectangle2D(sp, k, P, phi, a, b, false, 0.0, "", 0, "", 0, "", 0);
}

void DrawAngleMark2D(SketchPainter& sp, CKurvex2D* k, XY A, XY B, double angle, const std::string& label, int id) {
  if (!k) return;
  const double deg = RadToDeg(angle);
  if (!(deg <= -0.5 || deg >= 0.5)) return;  // also NaN
  const std::string text = label.empty() ? DoubleToString(RadToDeg(std::fabs(angle)), 2) : label;
  const double dx = B.x - A.x, dy = A.y - B.y;
  const double L = Hypot2(dy, dx);
  const double beta = AtanGuarded(dy, dx);
  const double gamma = kPi - (beta + std::fabs(angle));
  double cx = L * std::cos(gamma), sy = L * std::sin(gamma);
  if (dy < 0.0) {
    cx = -cx;
    sy = -sy;
  }
  if (angle < 0.0) cx = -cx;
  if (dx < 0.0) {
    cx = -cx;
    sy = -sy;
  }
  const XY E(A.x + sy, A.y + cx);
  const double y = (E.y + B.y) / 2.0;
  double x;
  if (B.x == A.x) {
    x = B.x;
  } else if (sy >= 0.0) {
    x = std::max({A.x + L, B.x, E.x});
  } else {
    x = std::min({A.x - L, B.x, E.x}) - k->GetTextWidth(sp.style.textHeight, text);
  }
  if (!Finite(A) || !Finite(B) || !Finite(E) || !Finite(x) || !Finite(y)) return;
  sp.SaveStyle();
  if (id != 0) k->Method21(id, 2);
  else k->Method21(0, 0);
  DrawStyle& s = sp.style;
  s.lineColor = s.markColor;
  s.lineMode = 0;
  k->SetColor(s.markColor, 0, s.fillMode, s.colorFlag);
  s.fillColor = s.markColor;
  s.fillMode = 3;
  k->SetColor(s.markColor, 0, 3, s.colorFlag);
  if (id == 0) {
    s.colorFlag = 0;
    k->SetColor(s.markColor, 0, 3, s.colorFlag);
  }
  k->DrawLine(A.x, A.y, B.x, B.y);
  k->DrawLine(A.x, A.y, E.x, E.y);
  if (angle >= 0.0) k->DrawTriangle(A.x, A.y, B.x, B.y, E.x, E.y);
  else k->DrawTriangle(A.x, A.y, E.x, E.y, B.x, B.y);
  k->DrawText(x, y, 0.0, s.textHeight, text);
  k->Method21(0, 0);
  sp.RestoreStyle2D(k);
}

void DrawShaftWithCollars2D(SketchPainter& sp, CKurvex2D* k, XY P0, XY P1, double w, double h) {
  if (!k || !(w > 0.0)) return;
  const double len = PointDistanceXY(P0.x, P0.y, P1.x, P1.y);
  XY s[8] = {XY(-0.5 * w, 0.0),           XY(-0.5 * w, len),           XY(-0.85 * w, len),
             XY(-0.85 * w, len + 0.2 * h), XY(-0.7 * w, len + 0.2 * h), XY(-0.7 * w, len + 0.7 * h),
             XY(-0.5 * w, len + 0.7 * h), XY(-0.5 * w, len + h)};
  XY m[8];
  for (int i = 0; i < 8; ++i) m[i] = XY(-s[i].x, s[i].y);
  const double theta = LineAngleRad(P0.x, P0.y, P1.x, P1.y) + kPi / 2.0;
  TransformPointArray(s, 8, theta, P1.x, P1.y);
  TransformPointArray(m, 8, theta, P1.x, P1.y);
  sp.DrawPolygon2D(k, {s[0], s[7], m[7], m[0]});
  sp.DrawPolygon2D(k, {s[2], s[3], m[3], m[2]});
  sp.DrawPolygon2D(k, {s[4], s[5], m[5], m[4]});
}

void DrawDiscWithDots2D(SketchPainter& sp, CKurvex2D* k, XY p1, XY p2, double d, int flags, int n) {
  if (!k || d == 0.0) return;  // no size to fit
  const double w = AxisDistance(p1.x, p2.x), h = AxisDistance(p1.y, p2.y);
  const double D = std::min(w / d, h / d) * d, r = D / 2.0;
  double cx = p1.x + r, cy = p1.y + r;
  if (flags & 4) cy = p2.y - r;
  if (flags & 2) cx = p2.x - r;
  if (flags & 32) cx = p2.x - (w - D) / 2.0 - r;
  if (flags & 16) cy = p2.y - (h - D) / 2.0 - r;
  if (!Finite(cx) || !Finite(cy) || !Finite(D)) return;
  const DrawStyle entry = sp.style;
  DrawStyle& s = sp.style;
  s.lineColor = 0;
  s.lineMode = 0;
  s.fillColor = 0xd4d4d4;
  s.fillMode = 0;
  k->SetColor(0, 0, 0, s.colorFlag);
  sp.DrawCircle2D(k, cx, cy, D);
  s.lineColor = s.lineMode = s.fillColor = s.fillMode = 0;
  k->SetColor(0, 0, 0, s.colorFlag);
  if (n > 0) {
    const double rd = r - 0.1 * D, dd = 0.05 * D, step = DegToRad(360 / n);
    for (int i = 0; i < n; ++i) {
      const double t = i * step + kPi / 2.0;
      sp.DrawCircle2D(k, cx + TrigCosTimes(t, rd), cy + TrigSinTimes(t, rd), dd);
    }
  }
  RestoreEntry(sp, k, entry);
}

void DrawRectangleWithDots2D(SketchPainter& sp, CKurvex2D* k, XY p1, XY p2, double a, double b, int flags, int n) {
  if (!k || a == 0.0 || b == 0.0) return;  // no proportions to fit
  const double w = AxisDistance(p1.x, p2.x), h = AxisDistance(p1.y, p2.y);
  const double f = std::min(w / a, h / b), W = a * f, H = b * f;
  double L = p1.x, B = p1.y;
  if (flags & 4) B = p2.y - H;
  if (flags & 2) L = p2.x - W;
  if (flags & 32) L = p2.x - (w - W) / 2.0 - W;
  if (flags & 16) B = p2.y - (h - H) / 2.0 - H;
  if (!Finite(L) || !Finite(B) || !Finite(W) || !Finite(H)) return;
  const DrawStyle entry = sp.style;
  DrawStyle& s = sp.style;
  s.lineColor = 0;
  s.lineMode = 0;
  s.fillColor = 0xd4d4d4;
  s.fillMode = 0;
  k->SetColor(0, 0, 0, s.colorFlag);
  sp.DrawStyledRectangle2D(k, L, B, L + W, B + H);
  s.lineColor = s.lineMode = s.fillColor = s.fillMode = 0;
  k->SetColor(0, 0, 0, s.colorFlag);
  if (n > 0) {
    const double hr = H / n, e = 0.1 * W, dd = 0.05 * W;
    for (int i = 0; i < n; ++i) {
      const double y = B + hr / 2.0 + i * hr;
      sp.DrawCircle2D(k, L + e, y, dd);
      sp.DrawCircle2D(k, L + W - e, y, dd);
    }
  }
  RestoreEntry(sp, k, entry);
}

void DrawRectangleWithEdge2D(SketchPainter& sp, CKurvex2D* k, XY p1, XY p2, int edge) {
  if (!k || !Finite(p1) || !Finite(p2)) return;
  sp.SaveStyle();
  DrawStyle& s = sp.style;
  // The rectangle in a broken line under the solid edge. The symbol's line
  // mode 4 was the dash-dot-dot pen of the old device; here 4 is no line at
  // all, so the dashed pen stands in for it.
  s.lineColor = 0;
  s.lineMode = grum::kurvex::kDashed;
  k->SetColor(0, grum::kurvex::kDashed, s.fillMode, s.colorFlag);
  s.fillColor = 0;
  s.fillMode = 1;
  k->SetColor(0, grum::kurvex::kDashed, 1, s.colorFlag);
  sp.DrawStyledRectangle2D(k, p1.x, p1.y, p2.x, p2.y);
  s.lineColor = 0;
  s.lineMode = 0;
  k->SetColor(0, 0, 1, s.colorFlag);
  switch (edge) {
    case 1: k->DrawLine(p1.x, p1.y, p1.x, p2.y); break;
    case 2: k->DrawLine(p2.x, p1.y, p2.x, p2.y); break;
    case 4: k->DrawLine(p1.x, p2.y, p2.x, p2.y); break;
    case 8: k->DrawLine(p1.x, p1.y, p2.x, p1.y); break;
    default: break;
  }
  sp.RestoreStyle2D(k);
}

void DrawDisc2D(SketchPainter& sp, CKurvex2D* k, XY centre, double diameter) {
  sp.DrawCircle2D(k, centre.x, centre.y, diameter);
}

void DrawViewAxes2D(SketchPainter& sp, CKurvex2D* k, int flags, bool mirrorX, const std::string& firstLabel,
                    bool mirrorY, const std::string& secondLabel, int sizePercent) {
  if (!k) return;
  k->Method55();
  double r1 = 0, r2 = 0, r3 = 0, r4 = 0;
  k->GetWorldRect(r1, r2, r3, r4);
  const double m = std::min(AxisDistance(r2, r4), AxisDistance(r1, r3));
  const double s = sizePercent * m / 100.0, a = 0.25 * s, t = 0.35 * s;
  double ox = 0.0, oy = 0.0;
  if (flags & 1) ox = r1;
  if (flags & 2) ox = r3;
  if (flags & 32) ox = MidValue(r1, r3);
  if (flags & 8) oy = r2;
  if (flags & 4) oy = r4;
  if (flags & 16) oy = MidValue(r2, r4);
  if ((flags & 1) && mirrorX) ox += s;
  if ((flags & 2) && !mirrorX) ox -= s;
  if ((flags & 4) && mirrorY) oy -= s;
  if ((flags & 8) && !mirrorY) oy += s;
  if (flags & 32) ox += mirrorX ? s / 2.0 : -s / 2.0;
  if (flags & 16) oy += mirrorY ? -s / 2.0 : s / 2.0;
  const XY X = mirrorX ? XY(ox - s, oy) : XY(ox + s, oy);
  const XY Y = mirrorY ? XY(ox, oy + s) : XY(ox, oy - s);
  const double ty = mirrorY ? -0.4 * a : 0.4 * a + t;
  const double tw = mirrorX ? 0.0 : k->GetTextWidth(t, firstLabel);
  const XY firstAt(X.x - tw, X.y - ty);
  const XY secondAt = mirrorY ? XY(Y.x + 0.5 * a, Y.y - t) : XY(Y.x + 0.5 * a, Y.y);
  if (!Finite(X) || !Finite(Y) || !Finite(firstAt) || !Finite(t)) return;
  sp.SaveStyle();
  DrawStyle& st = sp.style;
  st.lineColor = st.fillColor = 0x808080;
  st.lineMode = st.fillMode = 0;
  k->SetColor(0x808080, 0, 0, st.colorFlag);
  st.textHeight = static_cast<float>(t);
  st.fontSize = 16;
  k->SetColor(0x808080, 0, 0, st.colorFlag);
  sp.DrawArrow2D(k, ox, oy, X.x, X.y, a, 0);
  sp.DrawArrow2D(k, ox, oy, Y.x, Y.y, a, 0);
  sp.DrawText2D(k, firstAt, firstLabel, 0);
  sp.DrawText2D(k, secondAt, secondLabel, 0);
  sp.RestoreStyle2D(k);
}

void DrawAxisTripod3D(CKurvex3D* k, XYZ origin, XYZ lengths, bool labels) {
  const XYZ ends[3] = {XYZ(origin.x + lengths.x, origin.y, origin.z), XYZ(origin.x, origin.y + lengths.y, origin.z),
                       XYZ(origin.x, origin.y, origin.z + lengths.z)};
  if (!k) return;
  for (const XYZ& e : ends) {
    const std::vector<float> pts = detail::Floats3({origin, e});
    if (AllFinite(pts)) k->Method2(2, pts.data());
  }
  if (!labels) return;
  const char* names[3] = {"X", "Y", "Z"};
  for (int i = 0; i < 3; ++i) DrawText3D(k, ends[i], names[i]);
}

}  // namespace grum::sketch
