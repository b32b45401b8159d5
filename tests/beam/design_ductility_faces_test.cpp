// Which face of the shipped two-span beam gets the minimum reinforcement for
// ductility, checked against moments and areas worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "beam/calc/calculation.h"
#include "tests/beam/calc_examples.h"
#include "tests/beam/data_test_util.h"

namespace grum::beam::testing {
namespace {

class DuctilityFaces : public DataTest {};

// Two spans L = 6 m, EI constant, rigid supports, 10 parts of 0.6 m per span.
// Moments in span 1 (sagging positive), x from the left end support:
//   LF 1, g = 25 kN/m on both spans: M_B = -gL²/8, R_A = 3gL/8,
//         M1(x) = 3gL/8·x − g·x²/2
//   LF 2, q = 15 kN/m on span 1:     M_B = -qL²/16, R_A = 7qL/16,
//         M2(x) = 7qL/16·x − q·x²/2
//   LF 3, q = 15 kN/m on span 2:     span 1 carries only M_B:  M3(x) = −qL/16·x
// Span 2 is the mirror image with LF 2 and LF 3 swapped.
// Design combinations "Ed": (1.35 | 1.00)·LF1 + (0 | 1.5)·LF2 + (0 | 1.5)·LF3.
//
// At x = 5.40: M1 = 56.25·5.4 − 12.5·29.16 = −60.75, M2 = 39.375·5.4 − 7.5·29.16
// = −6.075, M3 = −5.625·5.4 = −30.375 kNm. Every term is negative, so every
// combination (design, quasi-permanent and rare alike: G + Q2 + Q3 = −97.2,
// G alone = −60.75) puts the bottom face in compression. The minimum tension
// reinforcement of EN 1992-1-1 9.2.1.1(1) belongs to a face in tension, so the
// bottom face needs none there; the top face (in tension) needs
//   As,min = max(0.26·fctm/fyk, 0.0013)·b·d = max(0.26·2.2/500, 0.0013)·30·57
//          = max(0.001144, 0.0013)·1710 = 2.223 cm²   (C20/25, B500).
// This is at least the steel that carries the cracking moment at fyk:
//   Mcr = fctm·b·h²/6 = 0.22·30·60²/6 = 3960 kNcm, z = 0.9·57 = 51.3 cm,
//   As = Mcr/(fyk·z) = 3960/(50·51.3) = 1.544 cm² < 2.223 cm².
// At x = 4.80 the bottom face is in tension only in the design combination
// 1.0·G + 1.5·Q2 = −18.0 + 1.5·16.2 = +6.3 kNm (rare G + Q2 = −1.8 kNm): it
// gets its minimum there, on the safe side.
double HandMoment(int lf, double x) {
  const double L = 6.0, g = 25.0, q = 15.0;
  const bool span2 = x > L;
  const double s = span2 ? 2.0 * L - x : x;  // distance from the nearer end support
  if (span2 && lf > 1) lf = lf == 2 ? 3 : 2;
  switch (lf) {
    case 1: return 3.0 * g * L / 8.0 * s - g * s * s / 2.0;
    case 2: return 7.0 * q * L / 16.0 * s - q * s * s / 2.0;
    default: return -q * L / 16.0 * s;
  }
}

TEST_F(DuctilityFaces, OnlyAFaceInTensionInSomeCombinationGetsTheMinimumReinforcement) {
  CGrumData g;
  BuildTwoSpan(g);
  ASSERT_EQ(CalculateData(g), CalcOutcomeKind::Done);
  ASSERT_EQ(g.envelope.points, 40);
  ASSERT_EQ(g.Wertu.size(), 40u);
  ASSERT_EQ(g.Werto.size(), 40u);
  const double asMin = std::max(0.26 * 2.2 / 500.0, 0.0013) * 30.0 * (60.0 - 3.0);
  EXPECT_NEAR(asMin, 2.223, 0.0005);
  const double gammaG[] = {1.35, 1.0}, gammaQ[] = {0.0, 1.5};
  for (int p = 0; p < g.envelope.points; ++p) {
    const double x = 0.6 * ((p + 1) / 2);  // point 2k starts part k, 2k + 1 ends it
    SCOPED_TRACE(::testing::Message() << "x = " << x << " (point " << p << ")");
    double handMax = -1e9, handMin = 1e9;
    for (double a : gammaG)
      for (double b : gammaQ)
        for (double c : gammaQ) {
          const double m = a * HandMoment(1, x) + b * HandMoment(2, x) + c * HandMoment(3, x);
          handMax = std::max(handMax, m);
          handMin = std::min(handMin, m);
        }
    // The calculated design moments are those of the hand formulas.
    double calcMax = -1e9, calcMin = 1e9;
    for (int e = 0; e < g.maxLK; ++e) {
      if (g.lkData.results[static_cast<std::size_t>(e)].art != "Ed") continue;
      const double m = g.GetEnvelopeValue(p, e, 3);
      calcMax = std::max(calcMax, m);
      calcMin = std::min(calcMin, m);
    }
    ASSERT_NEAR(calcMax, handMax, 0.01);
    ASSERT_NEAR(calcMin, handMin, 0.01);
    // A face gets the minimum exactly where some design combination puts it in
    // tension (no moment here is so small that it needs no steel).
    EXPECT_NEAR(g.Wertu[static_cast<std::size_t>(p)], handMax > 1e-6 ? asMin : 0.0, 0.001);
    EXPECT_NEAR(g.Werto[static_cast<std::size_t>(p)], handMin < -1e-6 ? asMin : 0.0, 0.001);
  }
  // The row of the report at x = 5.40 (end of part 8, start of part 9).
  for (int p : {17, 18}) {
    EXPECT_NEAR(HandMoment(1, 5.4), -60.75, 1e-9);
    EXPECT_NEAR(HandMoment(2, 5.4), -6.075, 1e-9);
    EXPECT_NEAR(HandMoment(3, 5.4), -30.375, 1e-9);
    EXPECT_DOUBLE_EQ(g.Wertu[static_cast<std::size_t>(p)], 0.0) << p;
    EXPECT_NEAR(g.Werto[static_cast<std::size_t>(p)], 2.223, 0.001) << p;
  }
  // x = 4.80: bottom face in tension only under 1.0·G + 1.5·Q2 = +6.3 kNm.
  EXPECT_NEAR(HandMoment(1, 4.8) + 1.5 * HandMoment(2, 4.8), 6.3, 1e-9);
  EXPECT_NEAR(g.Wertu[16], 2.223, 0.001);
  EXPECT_NEAR(g.Werto[16], 2.223, 0.001);
}

// The shipped T-beam: web b = 30, flange 120/18 cm, h rising from 50 cm at
// x = 0 to 75 cm at the middle support x = 7 (h = 50 + 25·x/7), d1 = d2 = 3 cm,
// C20/25, B500: ρ = max(0.26·2.2/500, 0.0013) = 0.0013. EN 1992-1-1 9.2.1.1(1)
// takes bt as the mean width of the face's tension zone, the web alone when the
// flange is in compression. State I tension zone of the flange face: the part
// between the flange face and the centroid,
//   A = hf·bf + (h − hf)·b,  e = ((bf − b)·hf² + b·h²)/(2A),
//   bt = (bf·hf + b·(e − hf))/e.
//   x = 2.80, h = 60: only sagging; bottom (web) 0.0013·30·57 = 2.223 cm².
//   x = 4.20, h = 65: both faces. Top: A = 2160 + 47·30 = 3570,
//          e = (90·324 + 30·4225)/7140 = 21.836, bt = (2160 + 30·3.836)/21.836
//          = 104.19, As = 0.0013·104.19·62 = 8.398; bottom 0.0013·30·62 = 2.418.
//   x = 5.60, h = 70: only hogging. Top: A = 2160 + 52·30 = 3720,
//          e = (29160 + 30·4900)/7440 = 23.677, bt = (2160 + 30·5.677)/23.677
//          = 98.42, As = 0.0013·98.42·67 = 8.572 cm².
// Turned over (flange at the bottom) the flange face is the bottom one:
//   x = 2.80: A = 2160 + 42·30 = 3420, e = (29160 + 30·3600)/6840 = 20.053,
//          bt = (2160 + 30·2.053)/20.053 = 110.78, As = 0.0013·110.78·57 = 8.209;
//   x = 5.60: top (web) 0.0013·30·67 = 2.613 cm².
TEST_F(DuctilityFaces, ATSectionsFaceTakesTheWidthOfItsOwnTensionZone) {
  // Points: x = 2.80 ends part 3 (point 7), 4.20 part 5 (11), 5.60 part 7 (15).
  struct Expect {
    int point;
    double top, bottom;
  };
  const Expect upright[] = {{7, 0.0, 2.223}, {11, 8.398, 2.418}, {15, 8.572, 0.0}};
  const Expect turned[] = {{7, 0.0, 8.209}, {15, 2.613, 0.0}};
  for (int lage : {0, 1}) {
    SCOPED_TRACE(lage == 0 ? "flange on top" : "flange at the bottom");
    CGrumData g;
    BuildHaunchedTBeam(g);
    for (CGrumData::CQuer& q : g.Querschnitte) q.lage = lage;
    ASSERT_EQ(CalculateData(g), CalcOutcomeKind::Done);
    ASSERT_EQ(g.Querschnitte[0].d1.GetValue(), 3.0);
    ASSERT_EQ(g.Querschnitte[0].d2.GetValue(), 3.0);
    for (const Expect& x : lage == 0 ? std::vector<Expect>(std::begin(upright), std::end(upright))
                                     : std::vector<Expect>(std::begin(turned), std::end(turned))) {
      EXPECT_NEAR(g.Werto[static_cast<std::size_t>(x.point)], x.top, 0.002) << x.point;
      EXPECT_NEAR(g.Wertu[static_cast<std::size_t>(x.point)], x.bottom, 0.002) << x.point;
    }
  }
}

}  // namespace
}  // namespace grum::beam::testing
