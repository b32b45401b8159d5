// Diagrams: value axis, moment diagram of a span, envelope, trapezoid value
// diagram and linear depth profile.
#include "sketch/diagrams.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "geometry/pointlists.h"
#include "platform/kurvex/axis_ticks.h"
#include "platform/kurvex/kurvex2d.h"
#include "platform/kurvex/text.h"
#include "services/numeric/numeric.h"
#include "services/text/text.h"
#include "sketch/detail.h"
#include "sketch/keepstyle.h"
#include "sketch/parabola.h"

using grum::sketch::detail::AllFinite;
using grum::sketch::detail::Apply2D;
using grum::sketch::detail::Finite;
using grum::sketch::detail::KeptStyle;
using grum::DoubleToString;

// ---- value axis ---------------------------------------------------------------------------

void DrawValueAxis2D(SketchPainter& p, CKurvex2D* k, XY P, XY Q, int mode, double th, double vmax,
                     std::vector<AxisMark> marks, std::string s1, std::string s2) {
  if (!k) return;
  if (mode < 1 || mode > 4) return;
  if (!Finite(P) || !Finite(Q) || !Finite(th) || !Finite(vmax)) return;
  const double w = AxisDistance(P.x, Q.x), h = AxisDistance(P.y, Q.y);
  const double g = 0.02 * std::max(w, h);
  const bool horizontal = mode <= 2;
  const double s = (horizontal ? w : h) / 3.5;
  const double tickAngle = horizontal ? 90.0 : 0.0, titleAngle = horizontal ? 0.0 : 90.0;
  p.style.textHeight = static_cast<float>(th);
  p.style.fontSize = 16;
  Apply2D(p, k);

  XY tail, tip, z1, z2, t1[3], t2[3];
  switch (mode) {
    case 1:
      tail = XY(Q.x + g, P.y), tip = XY(P.x, P.y), z1 = XY(Q.x, P.y - g), z2 = XY(Q.x, Q.y);
      for (int i = 0; i < 3; ++i) t1[i] = XY(Q.x - (i + 1) * s, P.y - g), t2[i] = XY(Q.x - (i + 1) * s, P.y);
      break;
    case 2:
      tail = XY(P.x - g, P.y), tip = XY(Q.x, P.y), z1 = XY(P.x, P.y - g), z2 = XY(P.x, Q.y);
      for (int i = 0; i < 3; ++i) t1[i] = XY(P.x + (i + 1) * s, P.y - g), t2[i] = XY(P.x + (i + 1) * s, P.y);
      break;
    case 3:
      tail = XY(P.x, P.y - g), tip = XY(P.x, Q.y), z1 = XY(P.x - g, P.y), z2 = XY(Q.x, P.y);
      for (int i = 0; i < 3; ++i) t1[i] = XY(P.x - g, P.y + (i + 1) * s), t2[i] = XY(P.x, P.y + (i + 1) * s);
      break;
    default:
      tail = XY(P.x, Q.y + g), tip = XY(P.x, P.y), z1 = XY(P.x - g, Q.y), z2 = XY(Q.x, Q.y);
      for (int i = 0; i < 3; ++i) t1[i] = XY(P.x - g, Q.y - (i + 1) * s), t2[i] = XY(P.x, Q.y - (i + 1) * s);
      break;
  }
  const float tf = p.style.textHeight;
  // The ticks carry thirds of vmax, always with two decimals: 4.00, 8.00,
  // 12.00 on a 12 axis, 3.33, 6.67, 10.00 on a 10 axis.
  auto tickText = [&](int i) { return grum::kurvex::FormatTick((i + 1) * vmax / 3.0, 2); };
  const double tw = k->GetTextWidth(tf, tickText(2));
  const double w1 = k->GetTextWidth(tf, s1), w2 = k->GetTextWidth(tf, s2);
  XY label[3], title1, title2;
  for (int i = 0; i < 3; ++i)
    label[i] = horizontal ? XY(t1[i].x + th / 2, P.y - g - tw) : XY(P.x - g - tw, t1[i].y - th / 2);
  switch (mode) {
    case 1: title1 = XY(P.x - w1 - 0.3 * th, P.y - th / 2); break;
    case 2: title1 = XY(Q.x + 0.3 * th, P.y - th / 2); break;
    case 3: title1 = XY(P.x - w1 / 2, Q.y + 0.2 * th); break;
    default: title1 = XY(P.x - w1 / 2, P.y - 1.2 * th); break;
  }
  title2 = horizontal ? XY(P.x + (w - w2) / 2, P.y - g - tw - 1.2 * th) : XY(P.x - 2 * g - tw, (P.y + Q.y - w2) / 2);

  KeptStyle keep(p);
  p.style.lineColor = 0;
  p.style.lineMode = 1;
  k->SetColor(0, 1, p.style.fillMode, p.style.colorFlag);
  p.style.fillColor = 0;
  p.style.fillMode = 0;
  k->SetColor(0, 1, 0, p.style.colorFlag);
  p.DrawArrow2D(k, tail.x, tail.y, tip.x, tip.y, 1.2 * g, 0);
  k->DrawLine(z1.x, z1.y, z2.x, z2.y);
  for (int i = 0; i < 3; ++i) k->DrawLine(t1[i].x, t1[i].y, t2[i].x, t2[i].y);
  // Tick i + 1 carries (i + 1) thirds of vmax: 8 on a 12 axis, not 7.99.
  for (int i = 2; i >= 0; --i) p.DrawRotatedText2D(k, tickAngle, label[i], tickText(i), 0);
  p.DrawRotatedText2D(k, 0.0, title1, s1, 0);
  p.DrawRotatedText2D(k, titleAngle, title2, s2, 0);

  const double D = 3.0 * s;
  for (const AxisMark& m : marks) {
    if (!(m.value > 0.0) || !(vmax > 0.0)) continue;  // no scale without a positive maximum
    const double d = D * m.value / vmax;
    const double lw = k->GetTextWidth(p.style.textHeight, m.label);
    XY a, b, at;
    double angle = 0.0;
    switch (mode) {
      case 1: a = XY(Q.x - d, P.y), b = XY(Q.x - d, Q.y), at = XY(a.x + 1.2 * th, Q.y - lw), angle = 90; break;
      case 2: a = XY(P.x + d, P.y), b = XY(P.x + d, Q.y), at = XY(a.x - 0.2 * th, Q.y - lw), angle = 90; break;
      case 3: a = XY(P.x, P.y + d), b = XY(Q.x, P.y + d), at = XY(Q.x - lw, a.y - 1.2 * th); break;
      default: a = XY(P.x, Q.y - d), b = XY(Q.x, Q.y - d), at = XY(Q.x - lw, a.y + 0.2 * th); break;
    }
    if (!Finite(a) || !Finite(b) || !Finite(at)) continue;
    p.style.lineColor = m.colour;
    p.style.lineMode = 1;
    k->SetColor(m.colour, 1, p.style.fillMode, p.style.colorFlag);
    k->DrawLine(a.x, a.y, b.x, b.y);
    k->Method21(0, 0);
    Apply2D(p, k);
    k->DrawText(at.x, at.y, angle, p.style.textHeight, m.label);
    k->Method21(0, 0);
    p.style.colorFlag = p.style.colorFlag != 0 ? 1 : 0;
  }
  keep.Restore2D(k);
}

// ---- moment diagram of a span -------------------------------------------------------------

void DrawMomentDiagram2D(CKurvex2D* k, XY p1, XY p2, double length, double xMax, double mMax, bool grid,
                         int fillColor, std::string leftText, std::string rightText, double textHeight,
                         bool endArrows) {
  if (!k) return;
  const std::string labelA = "max M=" + DoubleToString(mMax, 2) + " KNm";
  const std::string labelB = "xM=" + DoubleToString(xMax, 2) + " m";
  const double x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y;
  const double dx = x2 - x1, dy = y2 - y1;
  const double f = dx / length;
  const double xM = xMax * f, m = mMax * f;
  // A span without length or width has no scale: nothing to draw.
  if (dx == 0.0 || !Finite(f) || !Finite(xM) || !Finite(p1) || !Finite(p2) || !Finite(textHeight)) return;
  const double pct = xM / dx * 100.0;
  // Far outside the span the counts would be absurd; such a peak is not drawn.
  if (!(std::fabs(pct) <= 1e6)) return;
  const bool positive = m > 0.0;
  const double h = textHeight;
  const double yA = positive ? y2 : y1, yC = positive ? y1 : y2, xC = x1 + xM;
  const XY A(x1, yA), B(x2, yA), Pk(xC, yC);
  const XY E(x1, yA - 4 * h), D(x1, yA - h), G(x2, yA - 4 * h), F(x2, yA - h);
  const XY H(x1, yA - 5.3 * h), I(x2, yA - 5.3 * h);
  const XY J = positive ? XY(xC, yC - 1.3 * h) : XY(xC, yC + 0.3 * h);
  const XY K1(xC, yC + 0.2 * h), K2(xC, yC - 0.2 * h);
  const double kd = positive ? 0.5 : -1.3;
  const XY N(x1, yA + kd * h), O(xC, yA + kd * h);
  const XY Qa(x1 - h, yA), R(x1 - 4 * h, yA), S(x2 + h, yA), T(x2 + 4 * h, yA);

  const int nL = static_cast<int>(pct), nR = 100 - nL;
  const double eps = dx * 0.001;
  XYVector pts;
  grum::sketch::SampleSketchParabola(A, XY(xC - eps, yC), Pk, nL, pts);
  grum::sketch::SampleSketchParabola(Pk, XY(xC + eps, yC), B, nR, pts);

  SketchPainter p;
  p.style.textHeight = static_cast<float>(h);
  p.style.fontSize = 16;
  k->SetColor(0, 0, 3, 1);
  if (grid) {
    p.style.lineColor = 0xc0c0c0;
    p.style.lineMode = 3;
    k->SetColor(0xc0c0c0, 3, 3, 1);
    for (int i = 0; i <= 7; ++i) {
      const double yi = y1 + (i / 7.0) * dy;
      k->DrawLine(x1, yi, x2, yi);
    }
    for (int i = 0; i <= 11; ++i) {
      const double xi = x1 + (i / 11.0) * dx;
      k->DrawLine(xi, y1, xi, y2);
    }
  }
  p.style.lineColor = 0;
  p.style.lineMode = 0;
  k->SetColor(0, 0, p.style.fillMode, p.style.colorFlag);
  p.style.fillColor = fillColor;
  p.style.fillMode = fillColor == 0 ? 3 : 0;
  k->SetColor(0, 0, p.style.fillMode, p.style.colorFlag);
  p.DrawPolygon2D(k, pts);
  p.style.lineMode = 1;
  k->SetColor(0, 1, p.style.fillMode, p.style.colorFlag);
  k->DrawLine(A.x, A.y, B.x, B.y);
  k->DrawLine(K1.x, K1.y, K2.x, K2.y);
  p.style.fillColor = 0;
  p.style.fillMode = 0;
  k->SetColor(0, 1, 0, p.style.colorFlag);
  p.DrawArrow2D(k, E.x, E.y, D.x, D.y, h, 0);
  p.DrawArrow2D(k, G.x, G.y, F.x, F.y, h, 0);
  auto centred = [&](const std::string& text, XY at) {
    const double w = k->GetTextWidth(p.style.textHeight, text);
    k->Method21(0, 0);
    Apply2D(p, k);
    k->DrawText(at.x - w / 2, at.y, 0.0, p.style.textHeight, text);
    k->Method21(0, 0);
    p.style.colorFlag = p.style.colorFlag != 0 ? 1 : 0;
  };
  centred(leftText, H);
  centred(rightText, I);
  centred(labelA, J);
  p.DrawDimension2D(k, N.x, N.y, O.x, O.y, 0.0, -0.001, labelB, 0, 0.0, 0);
  if (endArrows) {
    p.DrawArrow2D(k, Qa.x, Qa.y, R.x, R.y, h, 0);
    p.DrawArrow2D(k, S.x, S.y, T.x, T.y, h, 0);
  }
  p.RestoreStyle2D(k);
}

// ---- envelope -----------------------------------------------------------------------------

namespace {
struct Label {
  XY at;
  std::string text;
  double away = 1.0;  // the side of its point the text stands on (+1 above, -1 below, before turning)
};
}  // namespace

void DrawEnvelopeDiagram2D(SketchPainter& p, CKurvex2D* k, XY A, XY B, double angle, fXZZVector stations,
                           int direction, int areaColor) {
  if (!k || stations.empty()) return;
  if (!Finite(A) || !Finite(B) || !Finite(angle)) return;
  const std::size_t n = stations.size();
  const double xmin = std::min(A.x, B.x), ymin = std::min(A.y, B.y);
  const double W = AxisDistance(A.x, B.x), H = AxisDistance(A.y, B.y);
  const XY O(xmin, ymin + H / 2);
  fXZZVector work(stations);
  double x0 = work[0].x, x1 = work[0].x, V = 0.0;
  for (fXZZ& s : work) {
    s.zmin = -s.zmin;
    s.zmax = -s.zmax;
    x0 = std::min<double>(x0, s.x);
    x1 = std::max<double>(x1, s.x);
    V = std::max({V, std::fabs(static_cast<double>(s.zmin)), std::fabs(static_cast<double>(s.zmax))});
  }
  if (!Finite(x0) || !Finite(x1) || !Finite(V)) return;
  // Stations all at one x cannot be stretched over the width: nothing drawn.
  if (!(x1 > x0)) return;
  const double sx = W / (x1 - x0);
  const double sv = V > 0.0 ? 0.5 * H / V : 0.0;  // all values 0: the flat axis
  const bool mirrored = direction == 2;
  if (mirrored) {
    std::reverse(work.begin(), work.end());
    for (fXZZ& s : work) s.x = static_cast<float>(x1 + x0 - s.x);
  }
  for (fXZZ& s : work) {
    s.x = static_cast<float>((s.x - x0) * sx);
    s.zmin = static_cast<float>(s.zmin * sv);
    s.zmax = static_cast<float>(s.zmax * sv);
  }

  std::vector<Label> labels;
  for (int curve = 0; curve < 2; ++curve) {
    auto value = [&](std::size_t i) { return curve == 0 ? stations[i].zmin : stations[i].zmax; };
    XY prev(0, 0);
    for (std::size_t i = 0; i < n; ++i) {
      const double v = value(i);
      bool chosen;
      if (i == 0 || i == n - 1) chosen = std::fabs(v) > 0.01;
      else chosen = (v > value(i - 1) && v > value(i + 1)) || (v < value(i - 1) && v < value(i + 1));
      if (!chosen) continue;
      const fXZZ& ws = work[mirrored ? n - 1 - i : i];
      const XY at(ws.x, curve == 0 ? ws.zmin : ws.zmax);
      std::string text = DoubleToString(v, 2);
      if (std::fabs(at.x - prev.x) < 0.05 * W && std::fabs(at.y - prev.y) < 0.05 * H) text.clear();
      prev = at;
      // The label goes where the curve points at its extremum: above a
      // point higher than its neighbours, below one lower (a dip towards
      // the axis is labelled towards it); an end by its one neighbour.
      auto local = [&](std::size_t j) {
        const fXZZ& w = work[mirrored ? n - 1 - j : j];
        return static_cast<double>(curve == 0 ? w.zmin : w.zmax);
      };
      double away = at.y < 0.0 ? -1.0 : 1.0;
      const double before = i > 0 ? local(i - 1) : at.y, after = i + 1 < n ? local(i + 1) : at.y;
      if (at.y > before && at.y >= after) away = 1.0;
      else if (at.y >= before && at.y > after) away = 1.0;
      else if (at.y < before && at.y <= after) away = -1.0;
      else if (at.y <= before && at.y < after) away = -1.0;
      labels.push_back({at, text, away});
    }
  }
  XYVector outline;
  outline.reserve(2 * n + 2);
  outline.emplace_back(0, 0);
  for (const fXZZ& s : work) outline.emplace_back(s.x, s.zmin);
  outline.emplace_back(W, 0);
  for (std::size_t i = n; i-- > 0;) outline.emplace_back(work[i].x, work[i].zmax);
  XY axis[2] = {XY(0, 0), XY(W, 0)};
  auto place = [&](XY* pts, int count) {
    if (mirrored) TranslatePointArray(pts, count, -W, 0);
    TransformPointArray(pts, count, angle, O.x, O.y);
    if (mirrored) TranslatePointArray(pts, count, W, 0);
  };
  place(outline.data(), static_cast<int>(outline.size()));
  place(axis, 2);
  for (Label& l : labels) place(&l.at, 1);

  KeptStyle keep(p);
  p.style.lineColor = 0;
  p.style.lineMode = 0;
  p.style.fillColor = areaColor;
  p.style.fillMode = 0;
  k->SetColor(0, 0, 0, p.style.colorFlag);
  p.DrawPolygon2D(k, outline);
  p.style.lineMode = 1;
  p.style.fillColor = 0xffffff;
  p.style.fillMode = 3;
  k->SetColor(0, 1, 3, p.style.colorFlag);
  if (Finite(axis[0]) && Finite(axis[1])) k->DrawLine(axis[0].x, axis[0].y, axis[1].x, axis[1].y);
  p.style.lineMode = 0;
  k->SetColor(0, 0, 3, p.style.colorFlag);
  const double deg = RadToDeg(angle);
  for (const Label& l : labels) {
    if (!Finite(l.at)) continue;
    k->Method21(0, 0);
    Apply2D(p, k);
    // The text starts past the arm of its cross, so the arm does not turn a
    // "-" into a "+", and stands beyond its point on the side the curve
    // points to there, a fifth of a text height off it (descenders or
    // capitals measured): level with the point the outline running on from
    // a peak crossed it.
    const double th = p.style.textHeight;
    const double clear = th / 3.0 + 0.2 * th;
    const grum::kurvex::TextExtent e = grum::kurvex::MeasureText(l.text);
    const double off = l.away > 0.0 ? (e.descent + 0.2) * th : -(e.ascent + 0.2) * th;
    k->DrawText(l.at.x + clear * std::cos(angle) - off * std::sin(angle),
                l.at.y + clear * std::sin(angle) + off * std::cos(angle), deg, th, l.text);
    k->Method21(0, 0);
    p.DrawPointMarker2D(k, l.at, p.style.textHeight / 3.0, false, 0, "");
  }
  keep.Restore2D(k);
}

// ---- trapezoid value diagram ----------------------------------------------------------------

void DrawTrapezoidDiagram2D(SketchPainter& p, CKurvex2D* k, double x1, double y1, double x2, double y2, double va,
                            double vb, double c, double e, double h) {
  if (!k) return;
  const double W = AxisDistance(x1, x2), H = AxisDistance(y1, y2);
  const std::string ta = DoubleToString(va, 2), tb = DoubleToString(vb, 2);
  const bool narrow = e > c;
  const double gb = (vb <= 0.0 && narrow) ? AxisDistance(c, e) : 0.0;
  const double ga = (va <= 0.0 && narrow) ? AxisDistance(c, e) : 0.0;
  const double va1 = va > 0.0 ? va : 0.001, vb1 = vb > 0.0 ? vb : 0.001;
  const double s = std::min(H / va1, H / vb1);
  const double A = s * va1, B = s * vb1;
  // The width scale is needed only to narrow a side (e = 0 gives none).
  double ga1 = 0.0, gb1 = 0.0;
  if (ga != 0.0 || gb != 0.0) {
    const double kk = W / (2.0 * e);
    ga1 = kk * ga;
    gb1 = kk * gb;
  }
  const XYVector corners = {XY(x1, y2), XY(x2, y2), XY(x2 - gb1, y2 - B), XY(x1 + ga1, y2 - A)};
  if (!AllFinite(corners) || !Finite(h)) return;
  p.style.fontSize = 16;
  p.style.textHeight = static_cast<float>(h);
  Apply2D(p, k);
  KeptStyle keep(p);
  p.style.lineColor = 0;
  p.style.lineMode = 0;
  p.style.fillColor = 0xd4d4d4;
  p.style.fillMode = 0;
  k->SetColor(0, 0, 0, p.style.colorFlag);
  p.DrawPolygon2D(k, corners);
  const double t = s * 0.0011;
  if (A > t) {
    const double wa = k->GetTextWidth(h, ta);
    p.DrawRotatedText2D(k, 90.0, XY(x1 + ga1 + h / 2, y2 - A - wa - h / 2), ta, 0);
  }
  if (B > t) {
    const double wb = k->GetTextWidth(h, tb);
    p.DrawRotatedText2D(k, 90.0, XY(x2 - gb1 + h / 2, y2 - B - wb - h / 2), tb, 0);
  }
  keep.Restore2D(k);
}

// ---- linear depth profile -------------------------------------------------------------------

void DrawDepthProfileDiagram2D(SketchPainter& p, CKurvex2D* k, XY P1, XY P2, double a, double b, double c,
                               double d, std::string ta, std::string tb, double h) {
  if (!k) return;
  const double x1 = P1.x, y1 = P1.y, x2 = P2.x, y2 = P2.y;
  const double m = 0.1 * (x2 - x1);
  const double xL = x1 + 2 * m;
  const bool sameSide = (a > 0 && b > 0) || (a <= 0 && b <= 0);
  const double R = sameSide ? std::max(std::fabs(a), std::fabs(b)) : std::fabs(a) + std::fabs(b);
  // Without a depth or a value there is no scale.
  if (!(c != 0.0) || !(d != 0.0) || !(R > 0.0)) return;
  const double ky = (y2 - y1) / c;
  const double kx = (x2 - xL) / ((c / d) * R);
  const std::string tc = DoubleToString(c, 2) + " m", td = DoubleToString(d, 2) + " m";
  const double A = kx * a, B = kx * b, Dd = ky * d;
  double xa;
  if (A > 0 && B > 0) xa = x2;
  else if (A > 0) xa = xL + A;
  else if (B > 0) xa = x2 - std::fabs(A);
  else xa = xL;
  const XY Q1(xa, y2), Q2(xa, y1), Q4(xa - A, y2), Q5(xa - B, y2 - Dd), Q6(xa, y2 - Dd);
  // Where the value line through Q4 and Q5 reaches the bottom of the box
  // (Dd != 0 here, so the line is not level).
  const double tI = (y1 - Q4.y) / (Q5.y - Q4.y);
  const XY I(Q4.x + tI * (Q5.x - Q4.x), y1);
  if (!AllFinite(XYVector{Q1, Q2, Q4, Q5, Q6, I}) || !Finite(h)) return;

  KeptStyle keep(p);
  p.style.lineColor = 0;
  p.style.lineMode = 0;
  k->SetColor(0, 0, p.style.fillMode, p.style.colorFlag);
  p.style.fillColor = 0xd4d4d4;
  p.style.fillMode = 0;
  k->SetColor(0, 0, 0, p.style.colorFlag);
  p.DrawPolygon2D(k, {Q1, Q6, Q5, Q4});
  p.style.fillColor = 0xc0c0c0;
  p.style.fillMode = 0;
  k->SetColor(p.style.lineColor, p.style.lineMode, 0, p.style.colorFlag);
  p.DrawPolygon2D(k, {Q2, Q6, Q5, I});
  p.style.fontSize = 16;
  p.style.textHeight = static_cast<float>(h);
  Apply2D(p, k);
  p.DrawDimension2D(k, Q1.x, Q1.y, Q4.x, Q4.y, 0, -0.001, ta, 0, 0, 0);
  p.DrawDimension2D(k, Q5.x, Q5.y, Q6.x, Q6.y, 0, -0.001, tb, 0, 0, 0);
  if (m > 0) {
    p.DrawDimension2D(k, x1, y2, x1, y1, -0.001, 0, tc, 0, 0, 0);
    p.DrawDimension2D(k, x1 + m, y2, x1 + m, y2 - Dd, -0.001, 0, td, 0, 0, 0);
  }
  keep.Restore2D(k);
}
