// Turned block, wall with soil, stepped bodies.
#include "sketch/blockwall.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "docbase/base/colors.h"
#include "platform/kurvex/kurvex2d.h"
#include "platform/kurvex/kurvex3d.h"
#include "platform/kurvex/text.h"
#include "services/numeric/numeric.h"
#include "services/text/text.h"
#include "sketch/detail.h"
#include "sketch/painter.h"

using grum::sketch::detail::AllFinite;
using grum::sketch::detail::Finite;

namespace {
constexpr double kHalfPi = 1.5707963267948966;
}

void DrawRotatedBlock3D(SketchPainter& painter, CKurvex3D* k, XYZ p1, XYZ p2, double alpha, double b, double d,
                        double e, double showWidth, const std::string& widthText, double showHeight,
                        const std::string& heightText, double showDepth, const std::string& depthText) {
  if (!k) return;
  const double yTop = std::max(p1.y, p2.y), yBottom = std::min(p1.y, p2.y);
  const double phi = -alpha;
  // Plan point c + cu u + cv v, with u = (cos phi, sin phi), v = (-sin phi, cos phi) in (x, z).
  auto plan = [&](double cu, double cv) {
    return XY(p2.x + TrigCosTimes(phi, cu) - TrigSinTimes(phi, cv), p2.z + TrigSinTimes(phi, cu) + TrigCosTimes(phi, cv));
  };
  const XY c1 = plan(b / 2, d / 2), c2 = plan(-b / 2, d / 2), c3 = plan(-b / 2, -d / 2), c4 = plan(b / 2, -d / 2);
  auto top = [&](const XY& c) { return XYZ(c.x, yTop, c.y); };
  auto bottom = [&](const XY& c) { return XYZ(c.x, yBottom, c.y); };
  const XYZ T1 = top(c1), T2 = top(c2), T3 = top(c3), T4 = top(c4);
  const XYZ B1 = bottom(c1), B2 = bottom(c2), B3 = bottom(c3), B4 = bottom(c4);
  painter.DrawPointLists3D(k, {{T1, T2, T3, T4},
                               {B1, B2, B3, B4},
                               {T1, T2, B2, B1},
                               {T2, T3, B3, B2},
                               {T3, T4, B4, B3},
                               {T4, T1, B1, B4}});
  if (showWidth == 0.0 && showHeight == 0.0 && showDepth == 0.0) return;
  const XY dp1 = plan(-b / 2, d / 2 + e);  // T2 + e v
  const XY dp3 = plan(b / 2, d / 2 + e);   // T1 + e v
  const XY dp4 = plan(b / 2 + e, -d / 2);  // T4 + e u
  const XY dp5 = plan(b / 2 + e, d / 2);   // T1 + e u
  const XYZ D1 = top(dp1), D2 = bottom(dp1), D3 = top(dp3), D4 = top(dp4), D5 = top(dp5);
  if (showWidth != 0.0) painter.DrawDimension3D(k, D1, D3, widthText);
  if (showHeight != 0.0) painter.DrawDimension3D(k, D1, D2, heightText);
  if (showDepth != 0.0) painter.DrawDimension3D(k, D4, D5, depthText);
}

void BuildWallSoilOutline(XYVector& P, XYVector& Q, XYVector& R, double H, double hGround, double hLayer,
                          double alpha, double beta, double t, double& d) {
  P.assign(11, XY());
  Q.assign(8, XY());
  R.assign(4, XY());
  d = 0.08 * H;
  if (alpha >= kHalfPi || alpha <= -kHalfPi) alpha = 0.0;
  // A ground line at right angles or beyond never meets the soil's edge: flat.
  if (beta >= kHalfPi || beta <= -kHalfPi) beta = 0.0;
  const double a = -alpha;
  auto line = [](const XY& p, const XY& q) { return Line2D().SetThroughPoints(p, q); };
  P[0] = XY(0, 0);
  P[1] = XY(P[0].x - TrigTanTimes(a, H), P[0].y + H);
  P[2] = XY(P[1].x + TrigCosTimes(a, t), P[1].y + TrigSinTimes(a, t));
  P[3] = IntersectLines2D(line(P[2], XY(P[2].x + std::tan(a), P[2].y - 1)),
                          line(XY(P[0].x + 1, P[0].y + t), XY(P[0].x, P[0].y + t)));
  P[4] = XY(std::max(P[2].x, P[3].x) + 0.2 * H, P[3].y);
  P[5] = XY(P[4].x, P[0].y);
  P[6] = XY(std::min(P[0].x, P[1].x) - 0.8 * H, P[0].y);
  P[7] = XY(P[6].x, P[6].y + hLayer);
  const Line2D face = line(P[0], P[1]);
  P[9] = IntersectLines2D(line(XY(P[0].x - 1, P[0].y + hGround), XY(P[0].x + 1, P[0].y + hGround)), face);
  P[8] = IntersectLines2D(line(P[9], XY(P[9].x - 1, P[9].y + std::tan(beta))), line(P[6], P[7]));
  P[10] = IntersectLines2D(line(P[7], XY(P[7].x - 1, P[7].y)), face);
  Q[0] = XY(P[6].x - 0.1 * H, P[6].y);
  Q[1] = XY(Q[0].x, Q[0].y + hLayer);
  Q[2] = XY(Q[0].x - 0.1 * H, Q[0].y);
  Q[3] = XY(Q[2].x, Q[2].y + hGround);
  Q[4] = P[3];
  Q[5] = XY(Q[4].x, Q[4].y + 0.1 * H);
  Q[6] = P[9];
  Q[7] = XY(Q[6].x - 0.1 * H, Q[6].y);
  const double m = MaxOfN(3, P[1].y, P[2].y, P[8].y);
  R[0] = XY(P[8].x, m);
  R[1] = XY(P[9].x, m);
  R[2] = XY(R[0].x, R[0].y + 0.08 * H + 0.02 * H);
  R[3] = XY(P[9].x, R[2].y);
}

XYPair DrawWallSoilSection3D(CKurvex3D* k3, CKurvex2D* k2, double H, double hGround, double hLayer, double alpha,
                             double beta, double q1, double q2, double t, bool showDims, bool showLoads,
                             double textFactor) {
  if (!k3) return XYPair();
  XYVector P, Q, R;
  double d = 0.0;
  BuildWallSoilOutline(P, Q, R, H, hGround, hLayer, alpha, beta, t, d);
  SketchPainter painter;
  DrawStyle& st = painter.style;
  XY LL = Q[2];
  XY UR(P[4].x, R[3].y + d);
  double s = 0.0;
  if (k2) {
    k2->Clear();
    st.lineColor = 0xffffff;
    st.lineMode = 4;
    k2->SetColor(0xffffff, 4, st.fillMode, st.colorFlag);
    k2->DrawLine(LL.x, LL.y, UR.x, UR.y);
    k2->Method55();
    k2->Method34(0, 0, 0, 0);
    XY c1 = LL, c2 = UR;
    painter.FitWorldRectToClient2D(k2, c1, c2, true);
    s = textFactor * 4.0 * AxisDistance(c1.y, c2.y) * 0.01;
    k2->Clear();
  }
  st.textHeight = static_cast<float>(s);
  st.fontSize = 16;
  const char* font = st.fontName ? st.fontName : "";
  k3->Method16(st.lineColor, st.flag3D ? 1 : 0, font, 16, static_cast<float>(s));
  UR.y += s;
  k3->Method23(0, 1, 1);
  k3->Method12(0xffffff);
  struct Face {
    XYVector polygon;
    int colour;
    int fillMode;
  };
  const Face faces[3] = {
      {{P[10], P[7], P[8], P[9]}, static_cast<int>(DrawingColorTable()[12]), 0},  // upper soil layer
      {{P[0], P[6], P[7], P[10]}, 0xc04040, 1},                                  // lower soil layer
      {{P[0], P[1], P[2], P[3], P[4], P[5]}, 0x808080, 0},                       // wall and footing
  };
  for (const Face& f : faces) {
    st.lineColor = st.fillColor = f.colour;
    st.lineMode = 0;
    st.fillMode = f.fillMode;
    k3->Method16(f.colour, st.flag3D ? 1 : 0, font, 16, static_cast<float>(s));
    painter.DrawExtrudedPolygon3D(k3, f.polygon, 0.0, -H);
  }
  if (showDims) {
    // The figures stand left of their lines, away from the soil: right of
    // them the lower layer's figure lay on the layer in its own colour and
    // the ground's between the two lines.
    painter.DrawDimension3D(k3, XYZ(Q[0].x, Q[0].y, 0), XYZ(Q[1].x, Q[1].y, 0),
                            grum::DoubleToString(hLayer / 100, 2) + " m", -1.0);
    painter.DrawDimension3D(k3, XYZ(Q[2].x, Q[2].y, 0), XYZ(Q[3].x, Q[3].y, 0),
                            grum::DoubleToString(hGround / 100, 2) + " m", -1.0);
  }
  if (showLoads) {
    // The surface loads act on the ground over its whole width, from the far
    // edge P8 to the wall face P9, at the front and the back of the slice:
    // rows of arrows whose tips stand on the ground, the larger load 0.16 H
    // long; load 2 stacked on load 1, each labelled left of the far edge,
    // level with its arrows (a 3D text starts at its point: it is measured
    // so that it ends half a text height short of the first arrow as the
    // camera shows it, which foreshortens the distance and not the text).
    const double qmax = std::max(q1, q2);
    const double Lq = 0.16 * H;
    const double th = s > 0.0 ? s : 0.05 * H;  // the device's default height is about this
    const int n = std::clamp(static_cast<int>(std::ceil(AxisDistance(P[8].x, P[9].x) / (0.1 * H))) + 1, 2, 60);
    st.lineColor = st.markColor;
    st.lineMode = 0;
    k3->Method16(st.markColor, st.flag3D ? 1 : 0, font, 16, static_cast<float>(s));
    const double across = std::max(0.3, std::cos(k3->Scene().camera.azimuthDeg * std::acos(-1.0) / 180.0));
    double lift = 0.0;
    auto load = [&](double q) {
      const float v = static_cast<float>(q);
      std::vector<XYZValue> arrows;
      for (double z : {0.0, -H})
        for (int i = 0; i < n; ++i) {
          const double t = static_cast<double>(i) / (n - 1);
          arrows.push_back({XYZ(P[8].x + t * (P[9].x - P[8].x), P[8].y + t * (P[9].y - P[8].y) + lift, z), v});
        }
      DrawValueArrows3D(k3, arrows, qmax, Lq, 0.0001, 0, -1, 0, "", -1);
      // As long as the arrows drawn (at least 0.3 Lq, see DrawValueArrows3D).
      const double len = std::max(qmax > 0.0 ? q / qmax * Lq : q, 0.3 * Lq);
      const std::string label = grum::DoubleToString(q, 2) + " kN/m²";
      const double width = grum::kurvex::MeasureText(label).width * th;
      DrawText3D(k3, XYZ(P[8].x - (0.5 * th + width) / across, P[8].y + lift + (len - th) / 2.0, 0), label);
      lift += len + 0.5 * th;
      UR.y = std::max(UR.y, std::max(P[8].y, P[9].y) + lift + d);
    };
    load(q1);
    load(q2);
  }
  return XYPair(LL, UR);
}

namespace {

// The common frame of the stepped bodies: sections by size from `section`
// (x, y floats), segments from the midpoint towards a.
void DrawStepped(SketchPainter& painter, CKurvex3D* k, XYZ a, XYZ b, float dA, float dB, int steps, int count,
                 const std::function<std::vector<float>(double)>& section) {
  if (!k || steps <= 0) return;
  // No corner: no section, nothing drawn.
  if (count < 1) return;
  const double sizeA = std::fabs(dA), sizeB = std::fabs(dB);
  const float dd = static_cast<float>(AxisDistance(sizeA, sizeB));
  double pct = 100.0;
  XYZ prev = b;
  double size1 = sizeA, size2 = sizeB;
  for (int step = 0; step < steps; ++step) {
    pct *= 0.5;
    if (pct < 1.0) break;
    const XYZ P(a.x + (b.x - a.x) * pct / 100, a.y + (b.y - a.y) * pct / 100, a.z + (b.z - a.z) * pct / 100);
    const std::vector<float> s1 = section(size1), s2 = section(size2);
    const grum::sketch::detail::F3 fp = grum::sketch::detail::Triple(P), fq = grum::sketch::detail::Triple(prev);
    if (!AllFinite(s1) || !AllFinite(s2) || !fp.finite() || !fq.finite()) return;
    int h1 = k->Method5(count, s1.data());
    int h2 = k->Method5(count, s2.data());
    if (!painter.style.detail3D) {
      h1 = -h1;
      h2 = -h2;
    }
    k->Method6(fp.data(), fq.data(), h2, h1, 0.0f);
    prev = P;
    size1 = size2;
    size2 = std::min(std::sqrt(pct * 0.01) * dd + sizeA, sizeB);
  }
}

}  // namespace

void DrawSteppedRoundBody3D(SketchPainter& painter, CKurvex3D* k, XYZ a, XYZ b, float dA, float dB, int corners,
                            int steps) {
  const int n = painter.style.detail3D ? corners : corners / 2;
  DrawStepped(painter, k, a, b, dA, dB, steps, n, [n](double c) {
    std::vector<float> f;
    f.reserve(2 * static_cast<std::size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i) {
      const double w = 2.0 * 3.141592653589793 * i / n;
      f.push_back(static_cast<float>(std::cos(w) * c / 2));
      f.push_back(static_cast<float>(std::sin(w) * c / 2));
    }
    return f;
  });
}

void DrawSteppedRectBody3D(SketchPainter& painter, CKurvex3D* k, XYZ a, XYZ b, float width, float dA, float dB,
                           int steps) {
  const double w = width;
  DrawStepped(painter, k, a, b, dA, dB, steps, 5, [w](double c) {
    const float x = static_cast<float>(c / 2), y = static_cast<float>(w / 2);
    return std::vector<float>{x, y, x, -y, -x, -y, -x, y, x, y};
  });
}
