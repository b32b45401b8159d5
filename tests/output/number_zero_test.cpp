// No negative zero wherever a value is printed: the report's tables, the
// diagram labels and the results page's caption use one rule, under which a
// value that rounds to zero prints without a minus sign.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/draw/result_diagram.h"
#include "platform/kurvex/kurvex2d.h"
#include "platform/rtf/rtf_text.h"

namespace {

struct ZeroCase {
  double v;
  int decimals;
  const char* out;
};

// Hand values: -0.004 at 2 decimals is -0.00 by printf, 0.00 here; -0.005
// rounds away from zero to -0.01 and keeps its sign; 1e-12 and -1e-12 are 0.
const ZeroCase kCases[] = {
    {-0.004, 2, "0.00"}, {-0.0, 2, "0.00"},   {1e-12, 2, "0.00"},  {-1e-12, 3, "0.000"},
    {-0.0004, 3, "0.000"}, {-0.4, 0, "0"},    {-0.005, 2, "-0.01"}, {-0.006, 2, "-0.01"},
    {0.004, 2, "0.00"},  {-253.125, 2, "-253.13"},
};

// "-0", "-0.000", "-0.00 kN": a minus before a number of zeros only.
bool NegativeZero(const std::string& text) {
  if (text.empty() || text[0] != '-') return false;
  const std::size_t space = text.find(' ');
  const std::string number = text.substr(1, space == std::string::npos ? std::string::npos : space - 1);
  return !number.empty() && number.find_first_not_of("0.") == std::string::npos;
}

}  // namespace

TEST(NumberRule, NoNegativeZeroInFixedNumbers) {
  for (const ZeroCase& c : kCases) EXPECT_EQ(grum::rtf::FormatFixed(c.v, c.decimals), c.out) << c.v;
}

TEST(NumberRule, DiagramLabelsOfValuesNearZeroCarryNoMinus) {
  // A curve from -0.0004 to -0.0002 (a shear force that is zero up to noise):
  // its extremes at 3 decimals round to 0 and print without a minus (the
  // grid values carry the decimals their step needs, -0.000250).
  CResultCurve c;
  c.type = 0;
  c.values = {0, -0.0004f, 2, -0.0002f};
  c.minValue = -0.0004f;
  c.maxValue = -0.0002f;
  c.xAtMin = 0;
  c.xAtMax = 2;
  c.extremePositions = {0, 2};
  c.scale = 1000.0f;
  c.textHeight = 0.1f;
  c.textHeightGiven = 1;
  c.gridLineCount = 5;
  c.nDigits = 3;
  c.unit = "kN";
  CKurvex2D g;
  g.StartRecording();
  DrawResultDiagram(c, &g);
  int texts = 0;
  for (const auto& call : g.Calls()) {
    if (call.name != "DrawText" && call.name != "DrawLeaderText") continue;
    const std::string t = call.Text(call.name == "DrawText" ? 4 : 6);
    ++texts;
    EXPECT_FALSE(NegativeZero(t)) << call.ToString();
  }
  EXPECT_GE(texts, 4);  // two extremes, two positions at least
  EXPECT_TRUE(NegativeZero("-0.000 kN") && NegativeZero("-0") && !NegativeZero("-0.000250") && !NegativeZero("0.000"));
}
