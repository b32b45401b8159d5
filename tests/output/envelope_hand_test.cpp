// The moment envelope of the foundation beam example, as its diagram and the
// extremum table show it, against the hand calculation and against the
// combinations it comes from.
//
// The example: a free beam of 2 x 3 m on bedding that excludes tension
// springs; load case 1 (permanent) puts 150, 300 and 150 kN on x = 0, 3 and
// 6 m, load case 2 (variable) 800 kN on x = 6 m. Where 1.35 x LC 1 + 1.5 x LC 2
// lifts the left end off the ground (soil pressure 0 up to x = 1.8 m), only
// the end load acts there: M(x) = -1.35 x 150 x = -202.5 x kNm, the lowest
// moment of all combinations. With LC 1 alone (factor 1.0) the beam is
// nearly rigid against the soil (lambda L = 1.3): a uniform pressure of
// 600 / 6 = 100 kN/m gives M(x) = -150 x + 50 x², -112.5 kNm at x = 1.5 m,
// the highest moment there. Both edges of the band lie below zero; the
// largest sagging value is the few kNm at the middle column.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "beam/calc/calculation.h"
#include "beam/data/grumdata.h"
#include "tests/beam/calc_test_util.h"
#include "tests/beam/data_test_util.h"

TEST(Envelope, FoundationBeamMomentBandAgainstHandValuesAndCombinations) {
  grum::beam::testing::EnsureTestHome();
  CGrumData g;
  ASSERT_TRUE(grum::beam::testing::ReadPosition(GRUM_SOURCE_DIR "/examples/fundamentbalken.tkx", g));
  ASSERT_EQ(grum::beam::CalculateData(g), grum::beam::CalcOutcomeKind::Done);
  ASSERT_GE(g.maxLK, 2);
  std::string caption;
  std::vector<std::vector<double>> combinations;
  for (int m = 1; m <= g.maxLK; ++m) {
    g.BuildResultCurve(10000 * m + 3, caption);
    combinations.push_back(g.KurveWerte);
  }
  g.BuildResultCurve(10000 * (g.maxLK + 1) + 3, caption);
  const std::vector<double> x = g.KurveX, band = g.KurveWerte;
  ASSERT_EQ(band.size(), 2 * x.size());
  for (const auto& c : combinations) ASSERT_EQ(c.size(), x.size());

  int handChecked = 0;
  for (std::size_t p = 0; p < x.size(); ++p) {
    SCOPED_TRACE(testing::Message() << "x = " << x[p]);
    const double lo = band[2 * p], hi = band[2 * p + 1];
    // Lower edge = the least, upper edge = the largest of the combinations.
    double least = combinations[0][p], largest = combinations[0][p];
    for (const auto& c : combinations) least = std::min(least, c[p]), largest = std::max(largest, c[p]);
    EXPECT_NEAR(lo, least, 1e-9);
    EXPECT_NEAR(hi, largest, 1e-9);
    EXPECT_LE(lo, hi);
    // In the lifted-off stretch the lower edge is the end load's moment alone.
    if (x[p] > 0.0 && x[p] <= 1.8 + 1e-9) {
      EXPECT_NEAR(lo, -202.5 * x[p], 0.01);
      ++handChecked;
    }
    // Inside the first field the upper edge is negative too, near the rigid-beam value.
    if (x[p] > 0.2 && x[p] < 2.8) {
      EXPECT_LT(hi, 0.0);
      EXPECT_NEAR(hi, -150.0 * x[p] + 50.0 * x[p] * x[p], 0.05 * 112.5);
    }
  }
  EXPECT_GE(handChecked, 6);  // 0.3 .. 1.8 m, both sides of each point
}
