// Charts and their records: the ratio bar chart, the bar chart with two
// reference lines, the profile columns chart, and the small value records
// the chart and label drawings take.
#pragma once

#include <string>
#include <vector>

#include "geometry/valuetypes.h"
#include "sketch/painter.h"

namespace grum::sketch {

// One bar of the ratio chart. An empty end text shows the value (2 decimals).
struct RatioBar {
  int colour = 0;
  int overColor = 0;
  std::string nameText;
  double value = 0.0;
  std::string endText;
  std::string subText;
  RatioBar() = default;
  RatioBar(int colour, int overColor, std::string nameText, double value, std::string endText, std::string subText);
};

// One bar of the chart with reference lines. An empty top text shows the value.
struct BarChartEntry {
  int colourBelow = 0;
  int colourBetween = 0;
  int colourAbove = 0;
  std::string baseText;
  double value = 0.0;
  std::string topText;
  BarChartEntry() = default;
  BarChartEntry(int colourBelow, int colourBetween, int colourAbove, std::string baseText, double value,
                std::string topText);
};

struct LabeledValue {
  int id = 0;
  std::string text;
  double value = 0.0;
  LabeledValue() = default;
  LabeledValue(int id, std::string text, double value);
};

// Six numbers; the second and third argument go to the third and second field.
struct SixValueRecord {
  double d0 = 0, d1 = 0, d2 = 0, d3 = 0, d4 = 0, d5 = 0;
  SixValueRecord() = default;
  SixValueRecord(double a1, double a2, double a3, double a4, double a5, double a6);
};

// Values scaled by factor; range of the given (unscaled) values; extent the
// maximum for a range from 0 or more, else the span.
struct ValueSeries {
  int id = 0;
  std::string name;
  std::vector<double> values;
  double minimum = 0.0;
  double maximum = 0.0;
  double extent = 0.0;
  double factor = 0.0;
  ValueSeries() = default;
  ValueSeries(int id, std::string name, std::vector<double> values, double factor);
};

// One column of the profile chart: the first record holds the heights, the
// others the widths at those heights.
struct ProfileColumn {
  int group = 0;
  std::string name;
  std::vector<double> values;
  double shift = 0.0;
  double reference = 0.0;
  double width = 0.0;
  double inset = 0.0;
};

// Bars standing on the lower edge of the box p1-p2 and growing upwards (y
// up), the value f filling the height; names, second lines and the title in
// rows under the baseline; the level of the ratio 1 marked and the part above it in a second
// colour when asked. Keeps textHeight = tH and fontSize = 16 in the style.
// f = 0 (or not finite): no scale, so no bars and no limit line.
void DrawRatioBarChart2D(SketchPainter& sp, CKurvex2D* k, XY p1, XY p2, double tH, double f, std::vector<RatioBar> bars,
                         std::string title, std::string axisTitle, double barWidth, double gap, bool markOverOne,
                         bool showLimitLine);

// Bars standing on the lower edge of the box a-b from x = a.x and growing
// upwards, coloured by where they lie against two reference levels (their
// titles on the lines, at the left end or, when the first bar leaves no room
// there, right of the box), all scaled by the largest of level2 and the values
// (nothing drawn when that is 0 or not finite). barWidth -1 and gap 0: automatic.
void DrawBarChart2D(SketchPainter& sp, CKurvex2D* k, XY a, XY b, double th, double level1, double level2,
                    std::vector<BarChartEntry> bars, std::string title1, std::string title2, double barWidth,
                    double gap);

// Profiles side by side in equal columns, standing on the lower edge of the
// box with their heights upwards and their names under them; widths
// normalised per group. Uses
// the points common to each record and the first; fewer than two records
// draw nothing.
void DrawProfileColumns2D(SketchPainter& sp, CKurvex2D* k, XY P1, XY P2, std::vector<ProfileColumn> columns,
                          double L0, double L1, double L2, double L3, double h);

}  // namespace grum::sketch
