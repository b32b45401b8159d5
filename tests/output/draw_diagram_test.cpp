// Result diagrams, checked by the calls they make on a recording drawing.
// The expected call lists are derived by hand from the diagram's rules
// (areas, grid values, labels, title) for small curves whose numbers can be
// followed on paper; the curves are given as SplitAtZeroCrossings and
// ComputeExtremes of the position base leave them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "output/draw/result_diagram.h"
#include "platform/kurvex/kurvex2d.h"
#include "platform/kurvex/kurvex3d.h"

namespace {

constexpr long long kBlue = 181 + 218 * 256 + 255 * 65536;  // RGB(181,218,255)
constexpr long long kRed = 255 + 90 * 256 + 90 * 65536;     // RGB(255,90,90)
constexpr long long kGrey = 192 + 192 * 256 + 192 * 65536;  // RGB(192,192,192)

// A number as the recorder writes it (six significant digits).
std::string G6(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

// Width of a text of height h, as the device measures it.
double Width(double h, const std::string& text) {
  CKurvex2D m;
  return m.GetTextWidth(h, text);
}

// A grid label of height h: it ends 1.5 h left of the axis.
std::string GridLabel(double h, double y, const std::string& text) {
  return "DrawText(" + G6(-1.5 * h - Width(h, text)) + ", " + G6(y) + ", 0, " + G6(h) + ", \"" + text + "\")";
}

std::string B() { return std::to_string(kBlue); }
std::string R() { return std::to_string(kRed); }
std::string G() { return std::to_string(kGrey); }

std::vector<std::string> Record(CResultCurve& c) {
  CKurvex2D g;
  g.StartRecording();
  DrawResultDiagram(c, &g);
  return g.CallStrings();
}

std::vector<std::string> Only(const std::vector<std::string>& calls, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& s : calls)
    if (s.rfind(prefix, 0) == 0) out.push_back(s);
  return out;
}

// The curve (0, 5), (2, -5) after the split at its zero crossing and the
// extremes: (0, 5), (1, 0), (2, -5), min -5 at x 2, max 5 at x 0, the grid
// positions 2 and 0 appended by the extremes.
CResultCurve ZeroCrossingCurve() {
  CResultCurve c;
  c.type = 0;
  c.values = {0, 5, 1, 0, 2, -5};
  c.minValue = -5;
  c.maxValue = 5;
  c.xAtMin = 2;
  c.xAtMax = 0;
  c.extremePositions = {2, 0};
  // Y(v) = (5 - v) / 8 - 1: Y(5) = -1, Y(0) = -0.375, Y(-5) = 0.25 (binary
  // fractions, so the expected numbers are exact).
  c.scale = 0.125f;
  c.offset = -1.0f;
  c.textHeight = 0.125f;
  c.textHeightGiven = 1;
  c.gridLineCount = 1;
  c.nDigits = 2;
  c.title = "M";
  c.unit = "kNm";
  return c;
}

}  // namespace

TEST(DrawDiagram, ZeroCrossingCurveCallByCall) {
  CResultCurve c = ZeroCrossingCurve();
  // Grid values with one wanted line: range 10, the round step 10 (10 / 10 =
  // 1 step fits), from the multiple at or below -5 (-10) to the one at or
  // above 5 (10); a step of 10 needs no decimals.
  const std::vector<std::string> expected = {
      // Areas down to the zero line Y(0) = -0.375: blue over the positive
      // half, red under the negative one; the curve in black.
      "SetColor(" + B() + ", 0, 0, 0)",
      "DrawPolygon(4, [0, 0, 1, 1], [-0.375, -1, -0.375, -0.375])",
      "SetColor(0, 0, 0, 0)",
      "DrawLine(0, -1, 1, -0.375)",
      "SetColor(" + R() + ", 0, 0, 0)",
      "DrawPolygon(4, [1, 1, 2, 2], [-0.375, -0.375, 0.25, -0.375])",
      "SetColor(0, 0, 0, 0)",
      "DrawLine(1, -0.375, 2, 0.25)",
      // Vertical grid lines from offset - 2h to Y(min).
      "SetColor(" + G() + ", 2, 0, 0)",
      "DrawLine(2, -1.25, 2, 0.25)",
      "DrawLine(0, -1.25, 0, 0.25)",
      "Method55()",
      // Grid values -10, 0, 10 (1.25 apart, room for every label), each
      // ending 1.5 h left of the axis at Y(v) - h/2, lines from -h to xe.
      "SetColor(0, 2, 0, 0)",
      "GetTextWidth(0.125, \"-10\")",
      GridLabel(0.125, 0.8125, "-10"),
      "SetColor(" + G() + ", 2, 0, 0)",
      "DrawLine(-0.125, 0.875, 2, 0.875)",
      "SetColor(0, 2, 0, 0)",
      "GetTextWidth(0.125, \"0\")",
      GridLabel(0.125, -0.4375, "0"),
      "SetColor(" + G() + ", 2, 0, 0)",
      "DrawLine(-0.125, -0.375, 2, -0.375)",
      "SetColor(0, 2, 0, 0)",
      "GetTextWidth(0.125, \"10\")",
      GridLabel(0.125, -1.6875, "10"),
      "SetColor(" + G() + ", 2, 0, 0)",
      "DrawLine(-0.125, -1.625, 2, -1.625)",
      // Zero line from xs - h.
      "SetColor(0, 1, 3, 0)",
      "DrawLine(-0.125, -0.375, 2, -0.375)",
      // Extremes: leaders to (x + 3h, y +- h), away from the zero line
      // Y(0) = -0.375 (the minimum above it, up; the maximum below, down),
      // the minimum first.
      // Each label measured first: one that would lie across the curve
      // would go to the left of its point; these lie clear of it.
      "SetColor(0, 0, 0, 0)",
      "GetTextWidth(0.125, \"-5.00 kNm\")",
      "DrawLeaderText(2, 0.25, 2.375, 0.375, 0, 0.125, \"-5.00 kNm\")",
      "GetTextWidth(0.125, \"5.00 kNm\")",
      "DrawLeaderText(0, -1, 0.375, -1.125, 0, 0.125, \"5.00 kNm\")",
      // Title at (xs, Y(min) + 3h), 1.5 h high, above the labels of the top edge.
      "DrawText(0, 0.625, 0, 0.1875, \"M (kNm)\")",
      // Positions at the grid lines, turned by 90 degrees, ending half a
      // text height below the grid lines' start at offset - 2h = -1.25.
      "SetColor(0, 0, 0, 0)",
      "GetTextWidth(0.125, \"2.00\")",
      "DrawText(2.0625, " + G6(-1.0 - 2.5 * 0.125 - Width(0.125, "2.00")) + ", 90, 0.125, \"2.00\")",
      "SetColor(0, 0, 0, 0)",
      "GetTextWidth(0.125, \"0.00\")",
      "DrawText(0.0625, " + G6(-1.0 - 2.5 * 0.125 - Width(0.125, "0.00")) + ", 90, 0.125, \"0.00\")",
  };
  EXPECT_EQ(Record(c), expected);
}

TEST(DrawDiagram, GridValuesForMinus3_2To7_9) {
  // Count 5, digits 2: range 11.1; of the round steps 5 (2.2 fit), 2.5 (4.4)
  // and 2 (5.55) the first of which 5 fit is 2; the values run from the
  // multiple of 2 at or below -3.2 (-4) to the one at or above 7.9 (8).
  const std::vector<double> v = ResultGridValues(-3.2, 7.9, 5, 2);
  ASSERT_EQ(v.size(), 7u);
  for (std::size_t i = 0; i < v.size(); ++i) EXPECT_DOUBLE_EQ(v[i], -4.0 + 2.0 * static_cast<double>(i));
  // The same through a drawing: the grid labels it writes, each ending at
  // -1.5 h at Y(v) - h/2 = (7.9 - v) - 0.5 with scale 1, offset 0 and h 1,
  // without decimals, as a step of 2 needs none; 2 apart, every line has
  // room for its label.
  CResultCurve c;
  c.type = 0;
  c.values = {0, -3.2f, 4, 7.9f};
  c.minValue = -3.2f;
  c.maxValue = 7.9f;
  c.gridLineCount = 5;
  c.nDigits = 2;
  c.scale = 1.0f;
  c.offset = 0.0f;
  c.textHeight = 1.0f;
  c.textHeightGiven = 1;
  CKurvex2D g;
  g.StartRecording();
  DrawResultDiagram(c, &g);
  const std::vector<std::string> texts = {"-4", "-2", "0", "2", "4", "6", "8"};
  std::size_t k = 0;
  for (const auto& call : g.Calls()) {
    if (call.name != "DrawText" || call.Num(0) >= 0.0 || call.Num(2) != 0.0) continue;
    ASSERT_LT(k, texts.size());
    EXPECT_EQ(call.Text(4), texts[k]);
    EXPECT_NEAR(call.Num(0), -1.5 - Width(1.0, texts[k]), 1e-5);
    EXPECT_NEAR(call.Num(1), 7.9 - (-4.0 + 2.0 * static_cast<double>(k)) - 0.5, 1e-5);
    ++k;
  }
  EXPECT_EQ(k, texts.size());
}

TEST(DrawDiagram, GridValueRules) {
  // Digits 0: every whole number from trunc(min + 0.5) to trunc(max).
  EXPECT_EQ(ResultGridValues(-3.2, 7.9, 5, 0), (std::vector<double>{-2, -1, 0, 1, 2, 3, 4, 5, 6, 7}));
  // Zero range: the single value min.
  EXPECT_EQ(ResultGridValues(2.5, 2.5, 5, 2), (std::vector<double>{2.5}));
  EXPECT_TRUE(ResultGridValues(0, 1, 0, 2).empty()) << "count 0: no grid";
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(ResultGridValues(nan, 1, 5, 2).empty());
  EXPECT_TRUE(ResultGridValues(0, std::numeric_limits<double>::infinity(), 5, 2).empty());
  EXPECT_TRUE(ResultGridValues(1, -1, 5, 2).empty()) << "extremes never computed";
  // Absurd wishes stay bounded.
  EXPECT_LE(ResultGridValues(0, 1, 1000000000, 2).size(), 1000u);
  EXPECT_LE(ResultGridValues(-1e12, 1e12, 5, 0).size(), 1000u);
  EXPECT_LE(ResultGridValues(1e-300, 2e-300, 5, 2).size(), 1000u);
  // Beyond 2^53 whole numbers cannot be stepped through one by one.
  EXPECT_LE(ResultGridValues(1e17, 1e17 + 100, 5, 0).size(), 1000u);
  EXPECT_LE(ResultGridValues(1e17, 1e17 + 100, 5, 2).size(), 1000u);
}

TEST(DrawDiagram, BarsOfTypeThree) {
  CResultCurve c;
  c.type = 3;
  c.values = {0, 4, 2, 8, 4, 4};  // x 0: upper 4, lower 2; x 8: upper = lower = 4
  c.minValue = 0;
  c.maxValue = 4;
  c.scale = 1.0f;
  c.offset = 0.0f;
  c.nDigits = 3;
  c.unit = "kNm";
  c.gridLineCount = 0;
  c.showTitle = 0;
  const std::vector<std::string> calls = Record(c);
  // d = 8/80 = 0.1, e = 8/50 = 0.16; Y(v) = 4 - v.
  const std::vector<std::string> expected = {
      // x 0: levels 0, 2, 4. The bar 0..2 lies below lower: outline only.
      "SetColor(" + B() + ", 0, 3, 0)",
      "DrawPolygon(4, [-0.1, 0.1, 0.1, -0.1], [4, 4, 2, 2])",
      "SetColor(0, 0, 3, 0)",
      "DrawPolygon(4, [-0.1, 0.1, 0.1, -0.1], [4, 4, 2, 2])",
      "SetColor(" + B() + ", 0, 0, 0)",
      "DrawPolygon(4, [-0.1, 0.1, 0.1, -0.1], [2, 2, 0, 0])",
      "SetColor(0, 0, 3, 0)",
      "DrawPolygon(4, [-0.1, 0.1, 0.1, -0.1], [2, 2, 0, 0])",
      "SetColor(0, 2, 0, 0)",
      "SetColor(0, 0, 0, 0)",
      "DrawLeaderText(0, 0, 0.48, -0.16, 0, 0.16, \"Max=4.000 kNm\")",
      "SetColor(0, 2, 0, 0)",
      "SetColor(0, 0, 0, 0)",
      "DrawLeaderText(0, 2, 0.48, 2.16, 0, 0.16, \"Min=2.000 kNm\")",
      // x 8: upper = lower: one outline bar from 0 to 4, one label.
      "SetColor(" + B() + ", 0, 3, 0)",
      "DrawPolygon(4, [7.9, 8.1, 8.1, 7.9], [4, 4, 0, 0])",
      "SetColor(0, 0, 3, 0)",
      "DrawPolygon(4, [7.9, 8.1, 8.1, 7.9], [4, 4, 0, 0])",
      "SetColor(0, 2, 0, 0)",
      "SetColor(0, 0, 0, 0)",
      "DrawLeaderText(8, 0, 8.48, -0.16, 0, 0.16, \"4.000 kNm\")",
  };
  ASSERT_GE(calls.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + static_cast<long>(expected.size())), expected);
}

TEST(DrawDiagram, PositiveCurveFillsDownToMinAndDrawsNoZeroLine) {
  CResultCurve c;
  c.type = 0;
  c.values = {0, 2, 1, 3};
  c.minValue = 2;  // extremes not pulled onto zero
  c.maxValue = 3;
  c.scale = 1.0f;
  c.gridLineCount = 0;
  const std::vector<std::string> calls = Record(c);
  // Base Y(min) = 1; no zero line (style 1) since min > 0.
  EXPECT_EQ(calls[1], "DrawPolygon(4, [0, 0, 1, 1], [1, 1, 0, 1])");
  EXPECT_TRUE(Only(calls, "SetColor(0, 1, 3, 0)").empty());
  // Once ComputeExtremes has pulled min to 0, the areas reach the zero line.
  c.minValue = 0;
  const std::vector<std::string> again = Record(c);
  EXPECT_EQ(again[1], "DrawPolygon(4, [0, 0, 1, 1], [3, 1, 0, 3])");
  EXPECT_EQ(Only(again, "SetColor(0, 1, 3, 0)").size(), 1u);
}

TEST(DrawDiagram, MarkedPointsGetGridLinesAndLabels) {
  CResultCurve c;
  c.type = 0;
  // Two marked points share x = 2 (left and right of a joint), 3 and -4:
  // both are written, as values of either sign are extremes of their own,
  // the larger magnitude first; each leader points away from the zero line
  // Y(0) = 3 (-4 at y 7 up, 3 at y 0 down, 0 on it up).
  c.values = {0, 1, 2, 3, 2, -4, 4, 0};
  c.poi = {0, 1, 1, 1};
  c.minValue = -4;
  c.maxValue = 3;
  c.extremePositions = {9, 9};  // left from an earlier call: rebuilt
  c.scale = 1.0f;
  c.nDigits = 1;
  c.unit = "kN";
  c.textHeight = 0.5f;
  c.textHeightGiven = 1;
  c.gridLineCount = 0;
  c.bAbsolut = 1;
  const std::vector<std::string> calls = Record(c);
  EXPECT_EQ(c.extremePositions, (std::vector<float>{2, 2, 4}));
  EXPECT_EQ(Only(calls, "DrawLeaderText"),
            (std::vector<std::string>{"DrawLeaderText(2, 7, 3.5, 7.5, 0, 0.5, \"4.0 kN\")",
                                      "DrawLeaderText(2, 0, 3.5, -0.5, 0, 0.5, \"3.0 kN\")",
                                      "DrawLeaderText(4, 3, 5.5, 3.5, 0, 0.5, \"0.0 kN\")"}));
}

TEST(DrawDiagram, PositionLabelsThatWouldPrintOverEachOtherAreLeftOut) {
  // Grid lines at 2, 2 (the joint), 2.5 and 4 with text height 0.5: the
  // second 2 and 2.5 lie within 1.2 h = 0.6 of the label at 2; every line
  // is drawn, three labels are not.
  CResultCurve c;
  c.type = 0;
  c.values = {0, 1, 2, 3, 2, -4, 2.5f, 1, 4, 0};
  c.poi = {0, 1, 1, 1, 1};
  c.minValue = -4;
  c.maxValue = 3;
  c.scale = 1.0f;
  c.nDigits = 1;
  c.textHeight = 0.5f;
  c.textHeightGiven = 1;
  c.gridLineCount = 0;
  const std::vector<std::string> calls = Record(c);
  EXPECT_EQ(Only(calls, "DrawText(2.25,").size(), 1u);
  EXPECT_EQ(Only(calls, "DrawText(2.75,").size(), 0u);
  EXPECT_EQ(Only(calls, "DrawText(4.25,").size(), 1u);
  EXPECT_EQ(Only(calls, "DrawLine(2.5, -1, 2.5,").size(), 1u) << "the grid line stays";
}

TEST(DrawDiagram, TextHeightIsComputedUnlessGiven) {
  CResultCurve c = ZeroCrossingCurve();
  c.textHeightGiven = 0;
  Record(c);
  EXPECT_FLOAT_EQ(c.textHeight, 2.0f / 48.0f);
}

TEST(DrawDiagram, EmptyTitleIsDrawnWithoutUnit) {
  CResultCurve c = ZeroCrossingCurve();
  c.title.clear();
  // At (xs, Y(min) + 3h) = (0, 0.625).
  EXPECT_EQ(Only(Record(c), "DrawText(0, 0.625,"), (std::vector<std::string>{"DrawText(0, 0.625, 0, 0.1875, \"\")"}));
}

TEST(DrawDiagram, BadCurvesDrawNothingOrSkipWhatIsNotANumber) {
  CResultCurve empty;
  EXPECT_TRUE(Record(empty).empty());
  CResultCurve notComputed = ZeroCrossingCurve();
  notComputed.minValue = 1e10f;
  notComputed.maxValue = -1e10f;
  EXPECT_TRUE(Record(notComputed).empty());
  CResultCurve otherType = ZeroCrossingCurve();
  otherType.type = 1;
  EXPECT_TRUE(Record(otherType).empty());
  CResultCurve infScale = ZeroCrossingCurve();
  infScale.scale = std::numeric_limits<float>::infinity();
  EXPECT_TRUE(Record(infScale).empty());
  DrawResultDiagram(infScale, nullptr);

  CResultCurve withNan = ZeroCrossingCurve();
  withNan.values[3] = std::numeric_limits<float>::quiet_NaN();
  const std::vector<std::string> calls = Record(withNan);
  EXPECT_TRUE(Only(calls, "DrawPolygon").empty()) << "both segments touch the NaN point";
  EXPECT_FALSE(Only(calls, "DrawLeaderText").empty());

  // A single point (a beam of length zero): no division by zero, no areas.
  CResultCurve point;
  point.type = 0;
  point.values = {0, 0};
  point.minValue = 0;
  point.maxValue = 0;
  point.scale = 1.0f;
  const std::vector<std::string> one = Record(point);
  EXPECT_TRUE(Only(one, "DrawPolygon").empty());
  for (const auto& s : one) EXPECT_EQ(s.find("nan"), std::string::npos) << s;
  for (const auto& s : one) EXPECT_EQ(s.find("inf"), std::string::npos) << s;
}

TEST(DrawDiagram, ThreeDimensionalDiagram) {
  CResultCurve c;
  c.type = 0;
  c.values = {0, 2, 1, -2};
  c.minValue = -2;
  c.maxValue = 2;
  c.scale = 1.0f;
  c.offset = 0.0f;
  CKurvex3D k;
  k.StartRecording();
  DrawDiagram3D(c, &k);
  DrawDiagram3D(c, nullptr);
  const std::vector<std::string> expected = {
      "SetCoordinateSystem([0, 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1], 1)",
      // Base Y(0) = 2; mean 0 is not positive: red.
      "Method16(255, 1, \"\", 0, 0)",
      "DrawPolygonPtr(4, [0, 2, 0, 0, 0, 0, 1, 4, 0, 1, 2, 0], 1)",
      "Method16(0, 1, \"\", 0, 0)",
      "Method2(2, [0, 0, 0, 1, 4, 0])",
  };
  EXPECT_EQ(k.CallStrings(), expected);
}
