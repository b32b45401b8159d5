// Result curves of the design along the beam after a real calculation: a
// section that cannot be designed leaves a gap in the curve (never a
// plausible number) and its caption says "nicht bemessbar".
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "beam/calc/calculation.h"
#include "services/materials/lomi.h"
#include "tests/beam/calc_test_util.h"
#include "tests/beam/data_test_util.h"

namespace grum::beam::testing {
namespace {

class DesignCurves : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    // The handler may have opened before the test home pointed it at the shipped file.
    GlobalLomiHandler().OpenStandardDB(false);
    GlobalLomiHandler().OpenStandardDB(true);
    // One field of 6 m, 30 x 60, EC2 C30/37 and B500B of the shipped database,
    // two parts. Combination 1: M = q L² / 8 = 200 kNm at mid-span (8.955 cm²
    // at the bottom by EN 1992-1-1 strain-plane design, x/d = 0.147).
    // Combination 2: M = 3000 kNm at mid-span, V = 2000 kN at the supports,
    // beyond the section in bending and beyond VRd,max in shear.
    MakeCalcBeam(g_, {6.0}, 30.0, 60.0, 2);
    g_.BetonID = 4;
    g_.BiegeStahlID = g_.SchubStahlID = 0;
    g_.Querschnitte[0].d1 = g_.Querschnitte[0].d2 = 5.0;
    SetLoadCases(g_, {1, 1});
    AddLineLoad(g_, 1, 0, 400.0 / 9.0, 0.0, 6.0);
    AddLineLoad(g_, 2, 0, 6000.0 / 9.0, 0.0, 6.0);
    SetCombinations(g_, {{"Ed", "1.00*(1)"}, {"Ed", "1.00*(2)"}});
    ASSERT_EQ(CalculateData(g_), CalcOutcomeKind::Done);
    ASSERT_EQ(g_.envelope.points, 4);
  }
  CGrumData g_;
};

TEST_F(DesignCurves, ADesignableCombinationHasItsNumbersAndNoNote) {
  std::string caption;
  g_.BuildResultCurve(10000 + 6, caption);
  EXPECT_EQ(caption, "Lastkollektiv 1 As unten [cm²]:");
  ASSERT_EQ(g_.KurveWerte.size(), 4u);
  EXPECT_NEAR(g_.KurveWerte[1], 8.955, 0.01 * 8.955);
  EXPECT_NEAR(g_.KurveWerte[2], 8.955, 0.01 * 8.955);
  g_.BuildResultCurve(10000 + 8, caption);
  EXPECT_EQ(caption, "Lastkollektiv 1 Schubbewehrung [cm²/m]:");
  for (double v : g_.KurveWerte) EXPECT_TRUE(std::isfinite(v));
  // EN 1992-1-1 (6.8) at the supports: V = q L / 2 = 133.3 kN, θ = 45°, fywd = 500 / 1.15,
  // z = 0.9 d with d = 60 - 5.3 cm (the bars' axis as the beam writes the group):
  // asw = V / (z fywd cot θ) = 6.229 cm²/m. At mid-span V = 0 leaves the minimum of
  // (9.5N): 0.08 √30 / 500 · 30 cm = 2.629 cm²/m.
  const double supports = (400.0 / 9.0 * 6.0 / 2.0) * 1e-3 / (0.9 * 0.547 * (500.0 / 1.15)) * 1e4;
  const double minimum = 0.08 * std::sqrt(30.0) / 500.0 * 0.30 * 1e4;
  EXPECT_NEAR(g_.KurveWerte[0], supports, 1e-3);
  EXPECT_NEAR(g_.KurveWerte[1], minimum, 1e-3);
  EXPECT_NEAR(g_.KurveWerte[2], minimum, 1e-3);
  EXPECT_NEAR(g_.KurveWerte[3], supports, 1e-3);
}

TEST_F(DesignCurves, ASectionThatCannotBeDesignedIsAGapWithANote) {
  struct Case {
    int selection;
    const char* caption;
    std::vector<bool> gaps;  // per value
  } cases[] = {
      // Combination 2: its bottom steel at mid-span, its stirrups everywhere.
      {2 * 10000 + 6, "Lastkollektiv 2 As unten (nicht bemessbar) [cm²]:", {false, true, true, false}},
      {2 * 10000 + 8, "Lastkollektiv 2 Schubbewehrung (nicht bemessbar) [cm²/m]:", {true, true, true, true}},
      // The envelope band (min, max per point) of the bottom steel and the stirrups.
      {3 * 10000 + 6, "Extremwerte der Lastkollektive [Ed] As unten (nicht bemessbar) [cm²]",
       {false, false, true, true, true, true, false, false}},
      {3 * 10000 + 8, "Extremwerte der Lastkollektive [Ed] Schubbewehrung (nicht bemessbar) [cm²/m]",
       std::vector<bool>(8, true)},
      // The longitudinal reinforcement (top, bottom per point).
      {7 * 10000, "Längsbewehrung As (nicht bemessbar) [cm²]", {false, false, true, true, true, true, false, false}},
  };
  for (const Case& c : cases) {
    std::string caption;
    g_.BuildResultCurve(c.selection, caption);
    EXPECT_EQ(caption, c.caption);
    EXPECT_EQ(g_.ErgebnisText, caption);
    ASSERT_EQ(g_.KurveWerte.size(), c.gaps.size()) << c.selection;
    for (std::size_t i = 0; i < c.gaps.size(); ++i) {
      EXPECT_EQ(std::isnan(g_.KurveWerte[i]), c.gaps[i]) << c.selection << " value " << i;
      if (!c.gaps[i]) {
        EXPECT_NEAR(g_.KurveWerte[i], 0.0, 1e-9) << "no bending steel where M = 0";
      }
    }
  }
  // The moment curve of the same combination is not touched.
  std::string caption;
  g_.BuildResultCurve(2 * 10000 + 3, caption);
  EXPECT_EQ(caption, "Lastkollektiv 2 Moment [kNm]:");
  EXPECT_NEAR(g_.KurveWerte[1], 3000.0, 1e-6);
}

}  // namespace
}  // namespace grum::beam::testing
