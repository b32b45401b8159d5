// Charts and their records.
#include "sketch/charts.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "geometry/pointlists.h"
#include "platform/kurvex/kurvex2d.h"
#include "services/numeric/numeric.h"
#include "services/text/text.h"
#include "sketch/detail.h"

using grum::sketch::detail::Finite;

namespace grum::sketch {

RatioBar::RatioBar(int colour_, int overColor_, std::string nameText_, double value_, std::string endText_,
                   std::string subText_)
    : colour(colour_),
      overColor(overColor_),
      nameText(std::move(nameText_)),
      value(value_),
      endText(endText_.empty() ? DoubleToString(value_, 2) : std::move(endText_)),
      subText(std::move(subText_)) {}

BarChartEntry::BarChartEntry(int below, int between, int above, std::string baseText_, double value_,
                             std::string topText_)
    : colourBelow(below),
      colourBetween(between),
      colourAbove(above),
      baseText(std::move(baseText_)),
      value(value_),
      topText(topText_.empty() ? DoubleToString(value_, 2) : std::move(topText_)) {}

LabeledValue::LabeledValue(int id_, std::string text_, double value_) : id(id_), text(std::move(text_)), value(value_) {}

SixValueRecord::SixValueRecord(double a1, double a2, double a3, double a4, double a5, double a6)
    : d0(a1), d1(a3), d2(a2), d3(a4), d4(a5), d5(a6) {}

ValueSeries::ValueSeries(int id_, std::string name_, std::vector<double> given, double factor_)
    : id(id_), name(std::move(name_)), factor(factor_) {
  if (!given.empty()) {
    minimum = maximum = given.front();
    values.reserve(given.size());
    for (double v : given) {
      minimum = MinDouble(minimum, v);
      maximum = MaxDouble(maximum, v);
      values.push_back(v * factor_);
    }
  }
  extent = minimum >= 0.0 ? maximum : AxisDistance(minimum, maximum);
}

namespace {

void Line(CKurvex2D* k, double x1, double y1, double x2, double y2) {
  if (k && Finite(x1) && Finite(y1) && Finite(x2) && Finite(y2)) k->DrawLine(x1, y1, x2, y2);
}

void Rect(CKurvex2D* k, double x1, double y1, double x2, double y2) {
  if (Finite(x1) && Finite(y1) && Finite(x2) && Finite(y2)) k->DrawRectangle(x1, y1, x2, y2);
}

// Fill pass, outline pass and reset in one colour (line and fill mode 0).
void ColouredRect(SketchPainter& sp, CKurvex2D* k, int colour, double x1, double y1, double x2, double y2) {
  DrawStyle& s = sp.style;
  s.lineColor = s.fillColor = colour;
  s.lineMode = s.fillMode = 0;
  k->SetColor(colour, 0, 0, s.colorFlag);
  k->SetColor(colour, 0, 0, s.colorFlag);
  Rect(k, x1, y1, x2, y2);
  k->SetColor(colour, 0, 3, s.colorFlag);
  Rect(k, x1, y1, x2, y2);
  k->SetColor(colour, 0, 0, s.colorFlag);
}

// The charts' text places were laid out for a frame with y downwards and a
// text hanging below its anchor; this device has y upwards and anchors a text
// at its baseline. So the charts stand on the lower edge of their box and grow
// upwards, and a text whose top lies `below` under the line y (above it when
// negative) has its baseline at y - below - h, h its height.
double TextBelow(double y, double below, double h) { return y - below - h; }

}  // namespace

void DrawRatioBarChart2D(SketchPainter& sp, CKurvex2D* k, XY p1, XY p2, double tH, double f, std::vector<RatioBar> bars,
                         std::string title, std::string axisTitle, double barWidth, double gap, bool markOverOne,
                         bool showLimitLine) {
  if (!k) return;
  // Upright: the baseline is the box's lower edge, the bars grow upwards.
  const double x1 = p1.x, x2 = p2.x, yb = std::min(p1.y, p2.y);
  const double H = AxisDistance(p2.y, p1.y), W = x2 - x1;
  DrawStyle& s = sp.style;
  s.textHeight = static_cast<float>(tH);
  s.fontSize = 16;
  sp.ApplyStyle2D(k);
  // Without a scale value nothing can be scaled: no bars, no limit line.
  const bool scaled = f != 0.0 && std::isfinite(f);
  const double q = 1.0 / f;
  std::vector<double> shown(bars.size());
  for (std::size_t i = 0; i < bars.size(); ++i) shown[i] = q > 1.0 ? bars[i].value / q : bars[i].value;
  const double sc = q > 1.0 ? 1.0 : q;
  const double yLim = yb + sc * H;
  auto width = [&](const std::string& t) { return k->GetTextWidth(s.textHeight, t); };
  const bool anySub = std::any_of(bars.begin(), bars.end(), [](const RatioBar& b) { return !b.subText.empty(); });
  // Rows under the baseline: the second lines, the names, the title; each a
  // quarter of a text height clear of the row above it.
  const double row = 1.25 * tH;
  const double ySub = TextBelow(yb, 0.25 * tH, tH);
  const double yName = anySub ? ySub - row : ySub;
  const XY titleAt(x1 + (W - width(title)) / 2.0, yName - row);
  // "0" and "1" centred on their lines, left of the chart.
  const XY zeroAt(x1 - width("0") - tH / 2.0, yb - tH / 2.0);
  const XY oneAt(x1 - width("1") - tH / 2.0, yLim - tH / 2.0);
  const double w01 = std::max(width("0"), width("1"));
  const double N = static_cast<double>(bars.size());
  double bw = (W - (N + 1.0) * gap) / N;
  if (barWidth > 0.0) bw = barWidth;
  const double pitch = bw + gap;
  double x = x1 + (W - (N * pitch - gap)) / 2.0;
  sp.SaveStyle();
  s.lineColor = 0;
  s.lineMode = 0;
  k->SetColor(0, 0, s.fillMode, s.colorFlag);
  s.fillColor = 0;
  s.fillMode = 0;
  k->SetColor(0, 0, 0, s.colorFlag);
  Line(k, x1, yb, x2, yb);
  const bool limitShown = markOverOne && showLimitLine && scaled;
  if (limitShown) {
    s.lineColor = 0xc0c0c0;
    k->SetColor(0xc0c0c0, 0, 0, s.colorFlag);
    Line(k, x1, yLim, x2, yLim);
    s.lineColor = 0;
    k->SetColor(0, 0, 0, s.colorFlag);
    sp.DrawText2D(k, zeroAt, "0", 0);
    sp.DrawText2D(k, oneAt, "1", 0);
  }
  sp.DrawText2D(k, titleAt, title, 0);
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const RatioBar& bar = bars[i];
    const double v = shown[i] < 0.01 * f ? 0.0 : shown[i];
    const double e = yb + (v / f) * H;
    if (scaled) {
      ColouredRect(sp, k, bar.colour, x, yb, x + bw, e);
      // The part above the ratio 1: the given value against 1, from the
      // limit line (for f < 1 the values shown are scaled, the ratio is not).
      if (bar.value > 1.0 && markOverOne) ColouredRect(sp, k, bar.overColor, x, yLim, x + bw, e);
    }
    s.lineColor = 0;
    k->SetColor(0, 0, 0, s.colorFlag);
    if (scaled) sp.DrawText2D(k, XY(x + (bw - width(bar.endText)) / 2.0, e + 0.2 * tH), bar.endText, 0);
    sp.DrawText2D(k, XY(x + (bw - width(bar.nameText)) / 2.0, yName), bar.nameText, 0);
    sp.DrawText2D(k, XY(x + (bw - width(bar.subText)) / 2.0, ySub), bar.subText, 0);
    x += pitch;
  }
  s.lineColor = 0;
  s.lineMode = 0;
  sp.ApplyStyle2D(k);
  Line(k, x1, yb, x2, yb);
  s.textHeight = static_cast<float>(0.9 * tH);
  s.fontSize = 16;
  sp.ApplyStyle2D(k);
  // Turned upwards, its glyphs stand left of x: clear of "0" and "1".
  double axisX = x1 - 1.1 * tH;
  if (limitShown) axisX = std::min(axisX, x1 - tH / 2.0 - w01 - 0.3 * tH);
  sp.DrawRotatedText2D(k, 90.0, XY(axisX, yb + (H - width(axisTitle)) / 2.0), axisTitle, 0);
  s.textHeight = static_cast<float>(tH);
  s.fontSize = 16;
  sp.ApplyStyle2D(k);
  sp.RestoreStyle2D(k);
}

void DrawBarChart2D(SketchPainter& sp, CKurvex2D* k, XY a, XY b, double th, double level1, double level2,
                    std::vector<BarChartEntry> bars, std::string title1, std::string title2, double barWidth,
                    double gap) {
  if (!k) return;
  const double n = static_cast<double>(bars.size());
  const double W = AxisDistance(a.x, b.x), H = AxisDistance(a.y, b.y);
  // Upright: the bars stand on the box's lower edge and grow upwards.
  const double yb = std::min(a.y, b.y);
  const double slot = std::min(0.2 * W, W / n + 1.0);
  const double bw = barWidth != -1.0 ? barWidth : 0.9 * slot;
  const double gp = gap != 0.0 ? gap : 0.1 * slot;
  const double pitch = bw + gp, margin = (W - n * pitch + gp) / 2.0;
  double vmax = level2;
  for (const BarChartEntry& e : bars)
    if (e.value >= vmax) vmax = e.value;
  // Without a scale there is nothing to draw the bars or levels against.
  if (vmax == 0.0 || !std::isfinite(vmax)) return;
  const double r1 = level1 / vmax, r2 = level2 / vmax;
  const XY D0(a.x, yb + r1 * H), D1(b.x, yb + r1 * H), E0(a.x, yb + r2 * H), E1(b.x, yb + r2 * H);
  sp.SaveStyle();
  DrawStyle& s = sp.style;
  const double tH = s.textHeight;
  s.lineColor = 0;
  s.lineMode = 0;
  k->SetColor(0, 0, s.fillMode, s.colorFlag);
  Line(k, D0.x, D0.y, D1.x, D1.y);
  Line(k, E0.x, E0.y, E1.x, E1.y);
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const BarChartEntry& e = bars[i];
    const double h = e.value / vmax * H;
    const XY Q(a.x + margin + i * pitch, yb), R(Q.x + bw, yb + h);
    s.lineColor = 0;
    k->SetColor(0, s.lineMode, s.fillMode, s.colorFlag);
    const double m = MidValue(Q.x, R.x);
    // Under the bar, a quarter of th below the baseline; over its end, th
    // above it to the text's top, but never on the bar.
    sp.DrawText2D(k, XY(m - k->GetTextWidth(s.textHeight, e.baseText) / 2.0, TextBelow(yb, 0.25 * th, tH)),
                  e.baseText, 0);
    sp.DrawText2D(k, XY(m - k->GetTextWidth(s.textHeight, e.topText) / 2.0, std::max(TextBelow(R.y, -th, tH), R.y + 0.2 * tH)),
                  e.topText, 0);
    const double q = e.value / vmax;
    int colour = e.colourBetween;
    if (q < r1) colour = e.colourBelow;
    if (r1 <= q && q <= r2) colour = e.colourBetween;
    if (q > r2) colour = e.colourAbove;
    s.lineColor = s.fillColor = colour;
    s.lineMode = s.fillMode = 0;
    k->SetColor(colour, 0, 0, s.colorFlag);
    k->SetColor(s.fillColor, s.lineMode, s.fillMode, s.colorFlag);
    Rect(k, Q.x, Q.y, R.x, R.y);
    k->SetColor(s.lineColor, s.lineMode, 3, s.colorFlag);
    Rect(k, Q.x, Q.y, R.x, R.y);
    k->SetColor(s.lineColor, s.lineMode, s.fillMode, s.colorFlag);
  }
  if (title1.empty()) title1 = DoubleToString(level1, 2);
  if (title2.empty()) title2 = DoubleToString(level2, 2);
  s.lineColor = 0;
  k->SetColor(0, s.lineMode, s.fillMode, s.colorFlag);
  // Titles sit on their lines from the box's left end, where the margin
  // before the first bar holds them, else right of the box; the lower one
  // goes under its line when the two lines lie too close for both above.
  const double gapY = 0.2 * tH;
  auto titleX = [&](const std::string& t) {
    const double w = k->GetTextWidth(s.textHeight, t);
    return (bars.empty() || w + gapY < margin) ? a.x : std::max(a.x, b.x) + 0.3 * tH;
  };
  const bool oneIsLower = D0.y <= E0.y;
  const double lowY = oneIsLower ? D0.y : E0.y, highY = oneIsLower ? E0.y : D0.y;
  const double lowTitleY = highY - lowY < tH + 2.0 * gapY ? TextBelow(lowY, gapY, tH) : lowY + gapY;
  sp.DrawText2D(k, XY(titleX(title1), oneIsLower ? lowTitleY : D0.y + gapY), title1, 0);
  sp.DrawText2D(k, XY(titleX(title2), oneIsLower ? E0.y + gapY : lowTitleY), title2, 0);
  sp.RestoreStyle2D(k);
}

void DrawProfileColumns2D(SketchPainter& sp, CKurvex2D* k, XY P1, XY P2, std::vector<ProfileColumn> columns,
                          double L0, double L1, double L2, double L3, double h) {
  // One record gives heights but no profile (and no column width).
  if (columns.size() < 2) return;
  const double x1 = P1.x, x2 = P2.x;
  const double dx = AxisDistance(x1, x2), dy = AxisDistance(P1.y, P2.y);
  // Upright: the profiles stand on the box's lower edge yb, their heights
  // measured upwards, the names under them.
  const double yb = std::min(P1.y, P2.y), yt = std::max(P1.y, P2.y);
  const double n = static_cast<double>(columns.size());
  const double col = dx / (n - 1.0), gap = 0.1 * col, bar = 0.9 * col;
  int groups = 1;
  for (const ProfileColumn& c : columns) groups = std::max(groups, c.group + 1);
  std::vector<double> maxWidth(groups, 0.0), maxRef(groups, 0.0);
  for (const ProfileColumn& c : columns) {
    if (c.group < 0) continue;
    double& mw = maxWidth[c.group];
    double& mr = maxRef[c.group];
    if (c.width > mw) mw = c.width;
    if (c.reference > mr) mr = c.reference;
    if (mw == 0.0) mw = mr;
  }
  for (ProfileColumn& c : columns) {
    if (c.group < 0) continue;
    const double M = maxWidth[c.group];
    c.width /= M;
    c.shift /= M;
    for (double& v : c.values) v = v / M * (c.group == 0 ? dy : bar);
  }
  DrawStyle& s = sp.style;
  s.fontSize = 16;
  s.textHeight = static_cast<float>(h);
  if (k) {
    sp.ApplyStyle2D(k);
    s.lineColor = 0;
    s.lineMode = 0;
    k->SetColor(0, 0, s.fillMode, s.colorFlag);
  }
  for (double L : {L0, L1, L2, L3}) {
    const double y = yb + (L / maxRef[0]) * dy;
    Line(k, x1, y, x2, y);
  }
  const ProfileColumn& first = columns.front();
  double xc = x1 + gap / 2.0;
  for (std::size_t r = 1; r < columns.size(); ++r) {
    const ProfileColumn& c = columns[r];
    if (c.group >= 0) {
      const double xr = (1.0 - c.width) * 0.5 * bar + xc + (1.0 - c.inset) * 0.5 * bar;
      XYVector pts{XY(xr, yb)};
      // The points both lists have.
      const std::size_t common = std::min(c.values.size(), first.values.size());
      for (std::size_t i = 0; i < common; ++i) pts.emplace_back(xr + c.values[i], yb + first.values[i]);
      pts.emplace_back(xr, yt);
      if (c.shift < 0.0) TranslatePointList(pts, -c.shift * bar, 0.0);
      s.lineColor = 0x808080;
      s.lineMode = 0;
      s.fillColor = 0xd4d4d4;
      s.fillMode = 0;
      if (k) k->SetColor(0x808080, 0, 0, s.colorFlag);
      sp.DrawPolygon2D(k, pts);
      s.lineColor = 0;
      if (k) k->SetColor(0, s.lineMode, s.fillMode, s.colorFlag);
      const double w = k ? k->GetTextWidth(s.textHeight, c.name) : 0.0;
      sp.DrawText2D(k, XY(xc + bar / 2.0 - w / 2.0, TextBelow(yb, h / 2.0, h)), c.name, 0);
    }
    xc += gap + bar;
  }
}

}  // namespace grum::sketch
