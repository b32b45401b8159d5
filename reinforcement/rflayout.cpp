// The layout picture: the required curve of a face (or of the shear
// reinforcement), the ranges as rectangles as high as their provided area,
// stacked where they lie on top of each other, their labels and the axes.
//
// Heights are areas times a vertical factor that makes the largest area about
// 0.3 of the beam length, so every picture has about the same proportions.

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "docbase/base/output_display.h"
#include "platform/kurvex/axis_ticks.h"
#include "platform/kurvex/kurvex2d.h"
#include "reinforcement/rfdata.h"
#include "reinforcement/rftext.h"
#include "services/settings/regsettings.h"

using grum::rf::Sprintf;
using grum::rf::TrOut;

namespace {

constexpr double kTol = CRFData::kPosTol;
// Area scale of a face without any area, so the picture keeps its proportions.
constexpr double kEmptyScale = 5.0;

constexpr int kRangeFill = RGB(236, 236, 236);
constexpr int kRequiredColour = RGB(192, 64, 64);

double LastX(const CRFData::Curve& c) { return c.size() >= 2 ? c[c.size() - 2] : 0.0; }

// The larger of the two curves' maxima over the beam, or the fallback scale.
double AreaScale(const CRFData::Curve& required, const CRFData::Curve& provided, double length) {
  const double s = std::max(CRFData::MaxInInterval(required, 0.0, length), CRFData::MaxInInterval(provided, 0.0, length));
  return s == 0.0 || !std::isfinite(s) ? kEmptyScale : s;
}

std::string BarLabel(const CRFData::CRebarRange& r) {
  if (r.bMatte != 0) return r.sMatte;
  return fmt::format("{}Ø{}", r.num, r.dia);
}

// The required curve; a point that could not be designed (its x among `gaps`,
// its value the 0 that stands in for it) leaves a gap, never a dip to 0.
void DrawCurve(CKurvex2D& k, const CRFData::Curve& curve, double f, const std::vector<double>& gaps) {
  auto gap = [&](std::size_t i) {
    if (curve[i + 1] != 0.0) return false;
    return std::any_of(gaps.begin(), gaps.end(), [&](double x) { return std::fabs(x - curve[i]) < 1e-9; });
  };
  k.SetColor(kRequiredColour, 1, 3, 0);
  for (std::size_t i = 0; i + 3 < curve.size(); i += 2)
    if (!gap(i) && !gap(i + 2)) k.DrawLine(curve[i], curve[i + 1] * f, curve[i + 2], curve[i + 3] * f);
}

// Ranges of one face in two passes (fill, then outline), the required curve
// and the labels; heights are areas times f, labels of height |f S / 12|.
void DrawFace(CKurvex2D& k, const std::vector<CRFData::CRebarRange>& ranges, const CRFData::Curve& required,
              const std::vector<double>& gaps, double f, double scale, double textFactor) {
  // The foot of each range: the top of the ranges before it that it lies on.
  std::vector<double> foot;
  CRFData::LayoutStack stack;
  for (const CRFData::CRebarRange& r : ranges) {
    const double xa = r.xa.GetValue(), xe = r.xe.GetValue();
    foot.push_back(CRFData::StackTop(stack, xa, xe));
    stack.Push(xa, xe, foot.back() + r.provided);
  }
  for (const auto& [colour, style, width] : {std::tuple{kRangeFill, 4, 0}, std::tuple{0, 0, 3}}) {
    k.SetColor(colour, style, width, 0);
    for (std::size_t i = 0; i < ranges.size(); ++i) {
      const CRFData::CRebarRange& r = ranges[i];
      k.DrawRectangle(r.xa.GetValue(), (foot[i] + r.provided) * f, r.xe.GetValue(), foot[i] * f);
    }
  }
  DrawCurve(k, required, f, gaps);
  k.SetColor(0, 0, 3, 0);
  const double h = std::fabs(f * scale / 12.0) * textFactor;
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    const CRFData::CRebarRange& r = ranges[i];
    const double xa = r.xa.GetValue(), xe = r.xe.GetValue();
    k.DrawText((xa + xe) / 2.0 - 2.0 * h, (foot[i] + r.provided / 2.0) * f - h / 2.0, 0.0, h, BarLabel(r));
  }
}

}  // namespace

double CRFData::StackTop(const LayoutStack& stack, double x1, double x2) {
  double top = 0.0;
  for (std::size_t i = 0; i < stack.top.size(); ++i) {
    const double s = stack.start[i], e = stack.end[i];
    const bool on = (x1 > s + kTol && x1 < e - kTol) || (x2 > s + kTol && x2 < e - kTol) ||
                    (std::fabs(x1 - s) < kTol && std::fabs(x2 - e) < kTol);
    if (on) top = std::max(top, stack.top[i]);
  }
  return top;
}

double CRFData::BeamLength() const {
  double length = 0.0;
  for (const Curve* c : {&reqBotAS, &reqTopAS, &reqSymAS, &reqShearAS, &exBotAS, &exTopAS, &exSymAS, &exShearAS})
    for (std::size_t i = 0; i + 1 < c->size(); i += 2)
      if (std::isfinite((*c)[i])) length = std::max(length, (*c)[i]);
  // The bottom curve ends the beam when it exists; the others only stand in for it.
  if (reqBotAS.size() >= 2 && LastX(reqBotAS) > 0.0) return LastX(reqBotAS);
  return length;
}

void CRFData::DrawAxes(double x0, double y0, double xl, double xs, double yl, double ys, std::vector<double>& ticks,
                       const std::string& xUnit, const std::string& yUnit, bool xLabels) {
  if (!m_pKurvex) return;
  CKurvex2D& k = *m_pKurvex;
  const double sign = yl >= 0.0 ? 1.0 : -1.0;
  const double a = yl * ys;
  const double h = std::fabs(a / 12.0) * tFactor;

  // Round steps, labelled with the decimals the step needs; no tick beyond
  // the axis' end.
  const double yStep = grum::kurvex::RoundAxisStep(std::fabs(yl), 3);
  const double xStep = grum::kurvex::RoundAxisStep(std::fabs(xl), 5);
  std::vector<double> yTicks = grum::kurvex::AxisTicks(0.0, std::fabs(yl), yStep);
  ticks = grum::kurvex::AxisTicks(0.0, std::fabs(xl), xStep);
  while (!ticks.empty() && ticks.back() > std::fabs(xl)) ticks.pop_back();
  const int yDecimals = grum::kurvex::StepDecimals(yStep), xDecimals = grum::kurvex::StepDecimals(xStep);

  k.SetColor(0, 1, 3, 0);
  const double xe = x0 + xl * xs;
  const double ye = y0 + a;
  k.DrawLine(x0, y0, xe, y0);
  k.DrawLine(x0, y0, x0, ye);
  k.Redraw();

  k.DrawLine(xe, y0, xe - h / 2.0, y0 - h / 3.0);
  k.DrawLine(xe, y0, xe - h / 2.0, y0 + h / 3.0);
  k.DrawLine(x0, ye, x0 - h / 3.0, ye - sign * h / 2.0);
  k.DrawLine(x0, ye, x0 + h / 3.0, ye - sign * h / 2.0);

  if (xLabels) k.DrawText(xe + k.GetTextWidth(h, xUnit), y0 - h / 3.0, 0.0, h, xUnit);
  k.DrawText(x0 + h / 3.0, ye + (sign - 0.5) * k.GetTextWidth(h, yUnit), 90.0, h, yUnit);

  for (double v : yTicks) {
    const double p = v * sign * ys;
    if (!(std::fabs(p) < std::fabs(a))) continue;
    k.DrawLine(0.0, p, -h, p);
    k.DrawText(-3.0 * h, p - h / 2.0, 0.0, h, grum::kurvex::FormatTick(v, yDecimals));
  }
  const double labelY = sign < 0.0 ? 1.5 * h : -3.5 * h;
  for (double t : ticks) {
    if (!xLabels) break;
    k.DrawLine(t, 0.0, t, -sign * h);
    k.DrawText(t + h / 2.0, labelY, 90.0, h, grum::kurvex::FormatTick(t, xDecimals));
  }
}

bool CRFData::DrawLayout(int view, int /*unused*/) {
  if (!m_pKurvex || view == 0) return false;
  CKurvex2D& k = *m_pKurvex;
  const double L = BeamLength();
  k.Clear();
  if (!(L > 0.0) || !std::isfinite(L)) {
    // Nothing with a length to draw: an empty drawing, no picture.
    drawnWidth = 0.0;
    drawnHeight = 0.0;
    return false;
  }
  const double St = AreaScale(reqTopAS, exTopAS, L);
  const double Sb = AreaScale(reqBotAS, exBotAS, L);
  const double Ss = AreaScale(reqShearAS, exShearAS, L);
  const double Sy = AreaScale(reqSymAS, exSymAS, L);
  std::vector<double> ticks;
  // One face with its axes, drawn upwards (sign 1) or downwards (sign -1).
  auto oneFace = [&](const std::vector<CRebarRange>& ranges, const Curve& required, const std::vector<double>& gaps,
                     double S, double sign) {
    const double f = sign * 0.3 * L / S;
    DrawAxes(0.0, 0.0, 1.1 * L, 1.0, sign * 1.2 * S, sign * f, ticks, "m", "cm²");
    DrawFace(k, ranges, required, gaps, f, S, tFactor);
  };

  switch (view) {
    case kViewTop:
      oneFace(topRanges, reqTopAS, gapTopAS, St, 1.0);
      break;
    case kViewBottom:
      oneFace(botRanges, reqBotAS, gapBotAS, Sb, -1.0);
      break;
    case kViewSymmetric:
      // One set of ranges for both faces, drawn like the top face.
      oneFace(symRanges, reqSymAS, gapSymAS, Sy, 1.0);
      break;
    case kViewShear: {
      const double f = -0.3 * L / Ss;
      DrawAxes(0.0, 0.0, 1.1 * L, 1.0, -1.2 * Ss, -f, ticks, "m", "cm²/m");
      for (const auto& [colour, style, width] : {std::tuple{kRangeFill, 4, 0}, std::tuple{0, 0, 3}}) {
        k.SetColor(colour, style, width, 0);
        for (const CStirrupRange& r : stirrupRanges) k.DrawRectangle(r.xa.GetValue(), r.provided * f, r.xe.GetValue(), 0.0);
      }
      DrawCurve(k, reqShearAS, f, gapShearAS);
      k.SetColor(0, 0, 3, 0);
      const double h = std::fabs(f * Ss / 12.0) * tFactor;
      const std::string legs = TrOut("%ld-schnittig");
      for (const CStirrupRange& r : stirrupRanges) {
        const double x = (r.xa.GetValue() + r.xe.GetValue()) / 2.0 - 2.0 * h;
        k.DrawText(x, r.provided / 2.0 * f - h / 2.0, 0.0, h, fmt::format("Ø{} a={:.1f}", r.dia, r.dist.GetValue()));
        k.DrawText(x, r.provided / 2.0 * f - 1.5 * h, 0.0, h, Sprintf(legs, static_cast<long>(r.multiplicity)));
      }
      break;
    }
    case kViewBothFaces: {
      const double g = -0.6 * L / (St + Sb);
      DrawAxes(0.0, 0.0, 1.1 * L, 1.0, -1.2 * Sb, -g, ticks, "m", "cm²");
      // The top axis points up: given as such (the same axis as (-1.2 St, g)),
      // so its arrow and unit face the right way; the x ticks are labelled once.
      DrawAxes(0.0, 0.0, 1.1 * L, 1.0, 1.2 * St, -g, ticks, "m", "cm²", false);
      DrawFace(k, botRanges, reqBotAS, gapBotAS, g, Sb, tFactor);
      DrawFace(k, topRanges, reqTopAS, gapTopAS, -g, St, tFactor);
      break;
    }
    default:
      break;  // only the frame
  }

  k.Method34(0.0, 0.0, 0.0, 0.0);
  k.Redraw();
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
  k.GetWorldRect(x1, y1, x2, y2);
  const double factor = GlobalSettings().GetDouble("", "graficFactor", 1.0);
  drawnWidth = (x2 - x1) * factor;
  drawnHeight = (y2 - y1) * factor;
  return true;
}
