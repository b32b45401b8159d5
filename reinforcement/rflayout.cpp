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
#include "output/draw/picture_text.h"
#include "platform/kurvex/axis_ticks.h"
#include "platform/kurvex/kurvex2d.h"
#include "platform/kurvex/render.h"
#include "platform/kurvex/scene2d.h"
#include "platform/kurvex/shapes.h"
#include "platform/kurvex/text.h"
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

// ---- label placement ------------------------------------------------------------------
//
// A label goes where its box is crossed by no drawn line and overlaps no drawn
// text: inside its range when it fits there, else just outside the range's
// outer edge, else in the first free row further out with a leader back to
// its range; a label without any free place is left out. What is drawn is
// read back from the drawing's own record, so axes, ticks, outlines and the
// required curve are all obstacles.

struct LabelBox {
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;  // x1 <= x2, y1 <= y2
  bool Overlaps(const LabelBox& o) const { return x1 < o.x2 && o.x1 < x2 && y1 < o.y2 && o.y1 < y2; }
};

// Whether the segment a-b passes through the inside of the box (touching an
// edge does not count).
bool SegmentEntersBox(const LabelBox& b, double ax, double ay, double bx, double by) {
  double t0 = 0.0, t1 = 1.0;
  const double dx = bx - ax, dy = by - ay;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {ax - b.x1, b.x2 - ax, ay - b.y1, b.y2 - ay};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] <= 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 >= t1) return false;
  }
  return t1 - t0 > 1e-12;
}

class LabelPlacer {
 public:
  // What the drawing holds so far.
  explicit LabelPlacer(const CKurvex2D& k) {
    std::vector<grum::kurvex::Shape> shapes;
    for (const auto& prim : k.Scene().prims) grum::kurvex::ExpandPrim(prim, k.Scene().symbolTextHeight, shapes);
    std::vector<LabelBox> texts;
    std::vector<Segment> lines;
    for (const grum::kurvex::Shape& sh : shapes) {
      if (sh.kind == grum::kurvex::Shape::kText) {
        if (sh.text.empty()) continue;
        grum::kurvex::Pt c[4];
        grum::kurvex::TextCorners(sh, c);
        LabelBox b{c[0].x, c[0].y, c[0].x, c[0].y};
        for (const auto& pt : c) {
          b.x1 = std::min(b.x1, pt.x), b.x2 = std::max(b.x2, pt.x);
          b.y1 = std::min(b.y1, pt.y), b.y2 = std::max(b.y2, pt.y);
        }
        texts.push_back(b);
        continue;
      }
      if ((sh.kind != grum::kurvex::Shape::kPolyline && sh.kind != grum::kurvex::Shape::kPolygon) || !sh.stroke ||
          sh.pts.size() < 2)
        continue;
      const std::size_t n = sh.pts.size(), edges = sh.kind == grum::kurvex::Shape::kPolygon ? n : n - 1;
      for (std::size_t e = 0; e < edges; ++e) lines.push_back({sh.pts[e], sh.pts[(e + 1) % n]});
    }
    // Buckets along x over what is drawn: a label is tested against what
    // reaches into its stretch only (long curves have thousands of segments).
    double lo = 0.0, hi = 0.0;
    bool any = false;
    auto extend = [&](double a, double b) {
      if (!std::isfinite(a) || !std::isfinite(b)) return;
      lo = any ? std::min(lo, std::min(a, b)) : std::min(a, b);
      hi = any ? std::max(hi, std::max(a, b)) : std::max(a, b);
      any = true;
    };
    for (const LabelBox& t : texts) extend(t.x1, t.x2);
    for (const Segment& l : lines) extend(l.a.x, l.b.x);
    x0_ = lo;
    width_ = hi > lo ? (hi - lo) / kBuckets : 1.0;
    for (const LabelBox& t : texts) AddText(t);
    for (const Segment& l : lines) AddLine(l.a.x, l.a.y, l.b.x, l.b.y);
  }

  // The box, widened by `pad`, is crossed by no line and overlaps no text.
  bool Free(const LabelBox& b, double pad) const {
    const LabelBox w{b.x1 - pad, b.y1 - pad, b.x2 + pad, b.y2 + pad};
    const auto [first, last] = Buckets(w.x1, w.x2);
    for (int i = first; i <= last; ++i) {
      for (int t : textsAt_[static_cast<std::size_t>(i)])
        if (w.Overlaps(texts_[static_cast<std::size_t>(t)])) return false;
      for (int l : linesAt_[static_cast<std::size_t>(i)]) {
        const Segment& s = lines_[static_cast<std::size_t>(l)];
        if (SegmentEntersBox(w, s.a.x, s.a.y, s.b.x, s.b.y)) return false;
      }
    }
    return true;
  }
  // The segment passes through no text.
  bool Clear(double ax, double ay, double bx, double by) const {
    const auto [first, last] = Buckets(std::min(ax, bx), std::max(ax, bx));
    for (int i = first; i <= last; ++i)
      for (int t : textsAt_[static_cast<std::size_t>(i)])
        if (SegmentEntersBox(texts_[static_cast<std::size_t>(t)], ax, ay, bx, by)) return false;
    return true;
  }
  void AddText(const LabelBox& b) {
    texts_.push_back(b);
    const auto [first, last] = Buckets(b.x1, b.x2);
    const int index = static_cast<int>(texts_.size() - 1);
    for (int i = first; i <= last; ++i) textsAt_[static_cast<std::size_t>(i)].push_back(index);
  }
  void AddLine(double ax, double ay, double bx, double by) {
    lines_.push_back({{ax, ay}, {bx, by}});
    const auto [first, last] = Buckets(std::min(ax, bx), std::max(ax, bx));
    const int index = static_cast<int>(lines_.size() - 1);
    for (int i = first; i <= last; ++i) linesAt_[static_cast<std::size_t>(i)].push_back(index);
  }

 private:
  struct Segment {
    grum::kurvex::Pt a, b;
  };
  static constexpr int kBuckets = 64;
  // The buckets an x stretch reaches into; what lies beyond the first
  // extent goes into the end buckets, so every overlap is still found.
  std::pair<int, int> Buckets(double a, double b) const {
    auto at = [&](double x) {
      if (!std::isfinite(x)) return x > 0.0 ? kBuckets - 1 : 0;
      const double i = std::floor((x - x0_) / width_);
      return static_cast<int>(std::clamp(i, 0.0, static_cast<double>(kBuckets - 1)));
    };
    return {at(a), at(b)};
  }
  double x0_ = 0.0, width_ = 1.0;
  std::vector<LabelBox> texts_;
  std::vector<Segment> lines_;
  std::vector<std::vector<int>> textsAt_ = std::vector<std::vector<int>>(kBuckets);
  std::vector<std::vector<int>> linesAt_ = std::vector<std::vector<int>>(kBuckets);
};

// One range's label: its lines (drawn one below the other), the range's
// x span and its rectangle's inner and outer edge (world y).
struct RangeLabel {
  std::vector<std::string> lines;
  double xa = 0.0, xe = 0.0, inner = 0.0, outer = 0.0;
};

// Places and draws the labels of one picture at text height h.
void PlaceRangeLabels(CKurvex2D& k, const std::vector<RangeLabel>& labels, double h) {
  if (labels.empty() || !(h > 0.0)) return;
  LabelPlacer placer(k);
  const grum::kurvex::TextExtent ref = grum::kurvex::MeasureText("ÄØgy");
  const double ascent = ref.ascent * h, descent = ref.descent * h;
  const double lineStep = (ref.ascent + ref.descent) * h * 1.05;
  const double pad = 0.15 * h, gap = 0.3 * h;
  k.SetColor(0, 0, 3, 0);
  for (const RangeLabel& l : labels) {
    // A range without a place on the drawing gets no label.
    if (!std::isfinite(l.xa) || !std::isfinite(l.xe) || !std::isfinite(l.inner) || !std::isfinite(l.outer) ||
        l.lines.empty())
      continue;
    double w = 0.0;
    for (const std::string& t : l.lines) w = std::max(w, k.GetTextWidth(h, t));
    const double height = lineStep * static_cast<double>(l.lines.size() - 1) + ascent + descent;
    const double lo = std::min(l.inner, l.outer), hi = std::max(l.inner, l.outer);
    const double out = l.outer >= l.inner ? 1.0 : -1.0;  // the direction away from the axis
    const double cx = (l.xa + l.xe) / 2.0;
    // The box of a block whose left edge is x and whose lower edge is y.
    auto box = [&](double x, double y) { return LabelBox{x, y, x + w, y + height}; };
    auto draw = [&](const LabelBox& b) {
      for (std::size_t i = 0; i < l.lines.size(); ++i)
        k.DrawText(b.x1, b.y2 - ascent - lineStep * static_cast<double>(i), 0.0, h, l.lines[i]);
      placer.AddText(b);
    };
    // Inside: centred, then shifted up and down and along, while it stays
    // inside the range.
    bool placed = false;
    if (w + 2.0 * pad <= l.xe - l.xa && height + 2.0 * pad <= hi - lo) {
      const double mid = (lo + hi) / 2.0 - height / 2.0;
      const double room = (hi - lo - height) / 2.0 - pad, along = (l.xe - l.xa - w) / 2.0 - pad;
      auto step = [](int i, double r, int n) { return (i % 2 == 0 ? 1.0 : -1.0) * r * ((i + 1) / 2) / n; };
      for (int j = 0; j <= 12 && !placed; ++j)
        for (int i = 0; i <= 16 && !placed; ++i) {
          const LabelBox b = box(cx - w / 2.0 + step(j, along, 6), mid + step(i, room, 8));
          if (placer.Free(b, pad)) draw(b), placed = true;
        }
    }
    // Outside, in rows away from the axis; x along the range, centred first.
    const double rowStep = height + gap;
    for (int row = 0; row < 40 && !placed; ++row) {
      for (int i = 0; i <= 8 && !placed; ++i) {
        const double span = std::max(0.0, (l.xe - l.xa) / 2.0);
        const double x = cx + (i % 2 == 0 ? 1.0 : -1.0) * span * static_cast<double>((i + 1) / 2) / 4.0;
        const double nearEdge = l.outer + out * (gap + row * rowStep);
        const double y = out > 0.0 ? nearEdge : nearEdge - height;
        const LabelBox b = box(std::max(x - w / 2.0, pad), y);
        if (!placer.Free(b, pad)) continue;
        // The leader stands where the label and the range share their x.
        const double lxLo = std::max(l.xa, b.x1), lxHi = std::min(l.xe, b.x2);
        if (row > 0 && !(lxLo <= lxHi)) continue;
        const double lx = std::clamp(x, lxLo, std::max(lxLo, lxHi));
        if (row > 0) {
          // A leader from the range's edge to the label.
          const double end = nearEdge - out * 0.2 * gap;
          if (!placer.Clear(lx, l.outer, lx, end)) continue;
          k.DrawLine(lx, l.outer, lx, end);
          placer.AddLine(lx, l.outer, lx, end);
        }
        draw(b);
        placed = true;
      }
    }
  }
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
// and the labels of height h; heights are areas times f.
void DrawFace(CKurvex2D& k, const std::vector<CRFData::CRebarRange>& ranges, const CRFData::Curve& required,
              const std::vector<double>& gaps, double f, double h) {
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
  std::vector<RangeLabel> labels;
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    const CRFData::CRebarRange& r = ranges[i];
    labels.push_back({{BarLabel(r)}, r.xa.GetValue(), r.xe.GetValue(), foot[i] * f, (foot[i] + r.provided) * f});
  }
  PlaceRangeLabels(k, labels, h);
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
  const double h = layoutTextHeight > 0.0 ? layoutTextHeight : std::fabs(a / 12.0) * tFactor;

  // Round steps, labelled with the decimals the step needs; no tick beyond
  // the axis' end.
  const double yStep = grum::kurvex::RoundAxisStep(std::fabs(yl), 3);
  const double xStep = grum::kurvex::RoundAxisStep(std::fabs(xl), 5);
  std::vector<double> yTicks = grum::kurvex::AxisTicks(0.0, std::fabs(yl), yStep);
  ticks = grum::kurvex::AxisTicks(0.0, std::fabs(xl), xStep);
  while (!ticks.empty() && ticks.back() > std::fabs(xl)) ticks.pop_back();
  const int yDecimals = grum::kurvex::StepDecimals(yStep);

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

  // The units beside the arrow tips; the y ticks' labels end left of their
  // ticks, centred on them, and keep clear of the arrow; the x ticks'
  // labels stand beyond their ticks on the side away from the face.
  const grum::kurvex::TextExtent ref = grum::kurvex::MeasureText("0");
  const double centre = (ref.ascent - ref.descent) * h / 2.0;  // baseline to the middle of a digit
  if (xLabels) k.DrawText(xe + h / 2.0, y0 - centre, 0.0, h, xUnit);
  k.DrawText(x0 + h / 2.0, ye - centre, 0.0, h, yUnit);

  for (double v : yTicks) {
    const double p = v * sign * ys;
    if (!(std::fabs(p) < std::fabs(a) - h)) continue;
    if (!xLabels && v == 0.0) continue;  // the first axis labels the origin
    const std::string text = grum::kurvex::FormatTick(v, yDecimals);
    k.DrawLine(x0, y0 + p, x0 - h, y0 + p);
    k.DrawText(x0 - 1.5 * h - k.GetTextWidth(h, text), y0 + p - centre, 0.0, h, text);
  }
  const double side = sign < 0.0 ? 1.0 : -1.0;
  if (xLabels) DrawXTickLabels(ticks, x0, xs, y0, side, h, y0 + side * 1.5 * h);
}

void CRFData::DrawXTickLabels(const std::vector<double>& ticks, double x0, double xs, double y0, double side,
                              double h, double labelNear) {
  if (!m_pKurvex) return;
  CKurvex2D& k = *m_pKurvex;
  const grum::kurvex::TextExtent ref = grum::kurvex::MeasureText("0");
  double step = 0.0;
  for (std::size_t i = 1; i < ticks.size(); ++i) step = std::max(step, ticks[i] - ticks[i - 1]);
  const int decimals = step > 0.0 ? grum::kurvex::StepDecimals(step) : 0;
  for (double t : ticks) {
    const double x = x0 + t * xs;
    k.DrawLine(x, y0, x, y0 + side * h);
    // Turned by 90 degrees: the text runs upwards, its glyphs' middle on the tick.
    const std::string text = grum::kurvex::FormatTick(t, decimals);
    const double w = k.GetTextWidth(h, text);
    k.DrawText(x + (ref.ascent - ref.descent) * h / 2.0, side > 0.0 ? labelNear : labelNear - w, 90.0, h, text);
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
  double h = 0.0;  // the texts' height of this pass
  // One face with its axes, drawn upwards (sign 1) or downwards (sign -1).
  auto oneFace = [&](const std::vector<CRebarRange>& ranges, const Curve& required, const std::vector<double>& gaps,
                     double S, double sign) {
    CKurvex2D& k = *m_pKurvex;
    const double f = sign * 0.3 * L / S;
    DrawAxes(0.0, 0.0, 1.1 * L, 1.0, sign * 1.2 * S, sign * f, ticks, "m", "cm²");
    DrawFace(k, ranges, required, gaps, f, h);
  };

  auto drawView = [&] {
    CKurvex2D& k = *m_pKurvex;
    k.Clear();
    ticks.clear();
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
        const std::string legs = TrOut("%ld-schnittig");
        std::vector<RangeLabel> labels;
        for (const CStirrupRange& r : stirrupRanges)
          labels.push_back({{fmt::format("Ø{} a={:.1f}", r.dia, r.dist.GetValue()),
                             Sprintf(legs, static_cast<long>(r.multiplicity))},
                            r.xa.GetValue(),
                            r.xe.GetValue(),
                            0.0,
                            r.provided * f});
        PlaceRangeLabels(k, labels, h);
        break;
      }
      case kViewBothFaces: {
        const double g = -0.6 * L / (St + Sb);
        DrawAxes(0.0, 0.0, 1.1 * L, 1.0, -1.2 * Sb, -g, ticks, "m", "cm²", false);
        // The top axis points up: given as such (the same axis as (-1.2 St, g)),
        // so its arrow and unit face the right way.
        DrawAxes(0.0, 0.0, 1.1 * L, 1.0, 1.2 * St, -g, ticks, "m", "cm²", false);
        // Both sides of the x axis hold a face: the positions stand below the
        // bottom face, the ticks at the axis.
        k.SetColor(0, 1, 3, 0);
        DrawXTickLabels(ticks, 0.0, 1.0, 0.0, -1.0, h, 1.2 * Sb * g - h);
        // The x unit once, beyond the axis' arrow.
        const grum::kurvex::TextExtent ref = grum::kurvex::MeasureText("0");
        k.DrawText(1.1 * L + h / 2.0, -(ref.ascent - ref.descent) * h / 2.0, 0.0, h, "m");
        DrawFace(k, botRanges, reqBotAS, gapBotAS, g, h);
        DrawFace(k, topRanges, reqTopAS, gapTopAS, -g, h);
        break;
      }
      default:
        break;  // only the frame
    }
  };
  // The texts' height on paper is that of the report's other pictures
  // (times the text factor) as the report prints this picture; the printed
  // width of a picture without scale follows its extent, which its texts
  // widen. A window (the dialog) writes small texts taller
  // (kMinWindowTextPx): there the layout is made for its texts as the
  // window shows them, so labels keep clear at that size. Where the height
  // depends on the extent it is found on a scratch drawing of the target's
  // size, laid out again until the height holds; the target is drawn once.
  const double graficFactor = GlobalSettings().GetDouble("", "graficFactor", 1.0);
  const double paper = grum::report::PictureTextHeightCm(grum::report::kDefaultPictureWidth) * tFactor;
  const double perMetre = ScaleFactor(iScale) * graficFactor;
  h = perMetre > 0.0 ? paper / perMetre : L / 40.0 * tFactor;
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
  {
    CKurvex2D scratch(k.Width(), k.Height());
    scratch.SetShownInWindow(k.ShownInWindow());
    m_pKurvex = &scratch;
    for (int pass = 0; pass < 6 && paper > 0.0; ++pass) {
      layoutTextHeight = h;
      drawView();
      scratch.Method34(0.0, 0.0, 0.0, 0.0);
      scratch.GetWorldRect(x1, y1, x2, y2);
      const double printed = PrintedWidthCm((x2 - x1) * graficFactor, (y2 - y1) * graficFactor);
      if (!(printed > 0.0) || !(x2 > x1)) break;
      double need = paper * (x2 - x1) / printed;
      if (k.ShownInWindow()) {
        const double s = scratch.WindowFrame().s;
        if (s > 0.0 && std::isfinite(s)) need = std::max(need, 1.1 * grum::kurvex::kMinWindowTextPx / s);
      }
      if (std::fabs(need - h) <= 0.01 * h) break;
      h = need;
    }
    m_pKurvex = &k;
  }
  layoutTextHeight = h;
  drawView();
  layoutTextHeight = 0.0;
  k.Method34(0.0, 0.0, 0.0, 0.0);
  k.Redraw();
  k.GetWorldRect(x1, y1, x2, y2);
  drawnWidth = (x2 - x1) * graficFactor;
  drawnHeight = (y2 - y1) * graficFactor;
  return true;
}
