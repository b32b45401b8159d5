// Choice of bars, fabrics and stirrups per range, checked against hand
// calculations. Bar areas are the DIN 488 nominal ones, As = pi d²/4:
//   Ø6 0.282743  Ø8 0.502655  Ø10 0.785398  Ø12 1.130973  Ø14 1.539380
//   Ø16 2.010619  Ø20 3.141593  Ø25 4.908739  Ø28 6.157522  Ø32 8.042477
//   Ø40 12.566371 (cm²)
// Stirrups Ø8 with two legs: 2 x 0.502655 = 1.005310 cm² per stirrup, so a
// spacing s (cm) gives 100.5310 / s cm²/m.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "reinforcement/rfdata.h"
#include "tests/reinforcement/rf_support.h"
#include "tests/support/testsupport.h"

using rftest::BarAs;
using rftest::Bars;
using rftest::C;
using rftest::Mat;
using rftest::Stirrups;

namespace {

constexpr double kEps = 1e-6;
const double kStirrup8 = 2 * BarAs(8);  // cm² per two-legged Ø8 stirrup

grum::rf::NumberList List(const char* text) {
  grum::rf::NumberList l;
  l.SetText(text);
  return l;
}

class Choice : public ::testing::Test {
 protected:
  CRFData data_;
  grum::test::RecordMessages messages_;
};

}  // namespace

// ---- formulas and curve helpers ------------------------------------------------

TEST(ChoiceFormulas, AreasFromNominalDiameter) {
  EXPECT_NEAR(CRFData::BarArea(16, 3), 3 * 2.010619, kEps);
  EXPECT_NEAR(CRFData::BarArea(12, 1), BarAs(12), 1e-12);
  EXPECT_EQ(CRFData::BarArea(20, 0), 0.0);
  // Ø8, two legs, 15 cm: 1.005310 x 100 / 15 = 6.702064 cm²/m
  EXPECT_NEAR(CRFData::StirrupArea(8, 15.0, 2), 6.702064, kEps);
  EXPECT_EQ(CRFData::StirrupArea(8, 0.0, 2), 0.0);  // no spacing, no stirrups
}

TEST(ChoiceFormulas, MaxInInterval) {
  const CRFData::Curve c = C({0, 1, 2, -3, 4, 5, 6, -1});
  EXPECT_EQ(CRFData::MaxInInterval(c, 0, 6), 5.0);
  EXPECT_EQ(CRFData::MaxInInterval(c, 1.99995, 2.00005), -3.0);  // within the tolerance
  EXPECT_EQ(CRFData::MaxInInterval(c, 6.00005, 7), -1.0);
  EXPECT_EQ(CRFData::MaxInInterval(c, 6.0002, 7), 0.0);  // no point inside
  EXPECT_EQ(CRFData::MaxInInterval({}, 0, 10), 0.0);
}

struct InsertCase {
  CRFData::Curve curve;
  double x;
  CRFData::Curve expected;
};

class InsertPoint : public ::testing::TestWithParam<InsertCase> {};

TEST_P(InsertPoint, OnlyStrictlyBetweenTwoPoints) {
  CRFData::Curve c = GetParam().curve;
  CRFData::InsertCurvePoint(c, GetParam().x);
  ASSERT_EQ(c.size(), GetParam().expected.size());
  for (std::size_t i = 0; i < c.size(); ++i) EXPECT_NEAR(c[i], GetParam().expected[i], 1e-12) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InsertPoint,
    ::testing::Values(
        // flat 4.0: the point at 2 takes 4.0
        InsertCase{C({0, 4, 10, 4}), 2, C({0, 4, 2, 4, 10, 4})},
        // linear 0..10: at 4 the value is 4
        InsertCase{C({0, 0, 10, 10}), 4, C({0, 0, 4, 4, 10, 10})},
        // 2 + (8 - 2) x (7.5 - 5) / (10 - 5) = 5
        InsertCase{C({0, 0, 5, 2, 10, 8}), 7.5, C({0, 0, 5, 2, 7.5, 5, 10, 8})},
        InsertCase{C({0, 4, 10, 4}), 0, C({0, 4, 10, 4})},            // on a point
        InsertCase{C({0, 4, 10, 4}), 10.00005, C({0, 4, 10, 4})},     // on it within 0.0001
        InsertCase{C({0, 4, 10, 4}), 12, C({0, 4, 10, 4})},           // outside
        InsertCase{C({0, 8, 3, 8, 3, 4, 10, 4}), 3, C({0, 8, 3, 8, 3, 4, 10, 4})}));  // at a jump

TEST(ChoiceFormulas, AddInInterval) {
  CRFData::Curve c = C({0, 1, 2, 1, 4, 1});
  CRFData::AddInInterval(c, 2.5, 1.99995, 4);
  EXPECT_EQ(c, C({0, 1, 2, 3.5, 4, 3.5}));
}

// ---- running rest of bars ---------------------------------------------------------

TEST_F(Choice, BreakpointsAtRangeEndsDecideTheNumberOfBars) {
  // Required area rising linearly from 0 at x = 0 to 10 cm² at x = 10.
  // Range 1 0..4, Ø12, automatic number; range 2 4..10, Ø16, automatic number.
  // Breakpoint at 4: rest (0,0) (4,4) (10,10).
  // Range 1: required = 4.0; 3 x 1.130973 = 3.393 < 4, 4 x 1.130973 = 4.524 -> 4 bars.
  //   Rest on [0, 4] minus 4.524, clamped: (0,0) (4,0) (10,10).
  // Range 2: required = 10.0 (at x = 10); 4 x 2.010619 = 8.042 < 10,
  //   5 x 2.010619 = 10.053 -> 5 bars.
  // Without the breakpoint range 1 would see only (0,0) and get no bar.
  const CRFData::Curve required = C({0, 0, 10, 10});
  std::vector<CRFData::CRebarRange> r = {Bars(0, 4, 12, 0, 0, 1), Bars(4, 10, 16, 0, 0, 1)};
  data_.ChooseRebars(required, r, 0, 0, {});
  EXPECT_NEAR(r[0].required, 4.0, kEps);
  EXPECT_NEAR(r[0].peakRest, 4.0, kEps);
  EXPECT_EQ(r[0].num, 4);
  EXPECT_NEAR(r[0].provided, 4 * BarAs(12), kEps);
  EXPECT_NEAR(r[1].required, 10.0, kEps);
  EXPECT_EQ(r[1].num, 5);
  EXPECT_NEAR(r[1].provided, 5 * BarAs(16), kEps);
  EXPECT_EQ(required.size(), 4u);  // the required curve itself is not touched

  // Provided curve at the required curve's points: x = 0 range 1, x = 10 range 2.
  CRFData::Curve provided;
  CRFData::ProvidedRebarCurve(required, r, provided);
  ASSERT_EQ(provided.size(), 4u);
  EXPECT_NEAR(provided[1], 4.523893, kEps);
  EXPECT_NEAR(provided[3], 10.053096, kEps);
}

TEST_F(Choice, ShortRangeInsideAFlatCurveSeesItsRequirement) {
  // Flat 4.0 on (0,4) (10,4); one range 2..5 with Ø12 and automatic number.
  // The rest gains (2,4) and (5,4), so the range needs 4.0: 4 bars (4.524).
  std::vector<CRFData::CRebarRange> r = {Bars(2, 5, 12, 0, 0, 1)};
  data_.ChooseRebars(C({0, 4, 10, 4}), r, 0, 0, {});
  EXPECT_NEAR(r[0].required, 4.0, kEps);
  EXPECT_EQ(r[0].num, 4);
}

TEST_F(Choice, NestedRangeIsBlankedForTheEnclosingOne) {
  // Required (0,5) (4.5,5) (5,9) (5.5,5) (10,5); range 1 0..10 Ø16 automatic
  // number, range 2 4..6 Ø12 automatic number.
  // Rest with breakpoints: (0,5) (4,5) (4.5,5) (5,9) (5.5,5) (6,5) (10,5).
  // Range 1: range 2 lies inside, its interior [4.0009, 5.9991] is blanked:
  //   required = 5.0, peakRest = 9.0; 2 x 2.010619 = 4.021 < 5,
  //   3 x 2.010619 = 6.032 -> 3 bars; the rest drops by 6.031858 everywhere:
  //   only (5, 9 - 6.031858 = 2.968142) stays above zero.
  // Range 2: required = 2.968142; 2 x 1.130973 = 2.262 < 2.968 -> 3 bars (3.392920).
  // (Without blanking range 1 would need 9.0, i.e. 5 bars.)
  const CRFData::Curve required = C({0, 5, 4.5, 5, 5, 9, 5.5, 5, 10, 5});
  std::vector<CRFData::CRebarRange> r = {Bars(0, 10, 16, 0, 0, 1), Bars(4, 6, 12, 0, 0, 1)};
  data_.ChooseRebars(required, r, 0, 0, {});
  EXPECT_NEAR(r[0].required, 5.0, kEps);
  EXPECT_NEAR(r[0].peakRest, 9.0, kEps);
  EXPECT_EQ(r[0].num, 3);
  EXPECT_NEAR(r[0].provided, 6.031858, kEps);
  EXPECT_NEAR(r[1].required, 9.0 - 6.031858, kEps);
  EXPECT_NEAR(r[1].peakRest, 9.0 - 6.031858, kEps);
  EXPECT_EQ(r[1].num, 3);
  EXPECT_NEAR(r[1].provided, 3.392920, kEps);

  // Provided: 6.031858 alone at x = 0 and 10, 6.031858 + 3.392920 = 9.424778 between.
  CRFData::Curve provided;
  CRFData::ProvidedRebarCurve(required, r, provided);
  const CRFData::Curve expected = C({0, 6.031858, 4.5, 9.424778, 5, 9.424778, 5.5, 9.424778, 10, 6.031858});
  ASSERT_EQ(provided.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(provided[i], expected[i], kEps) << i;
}

TEST_F(Choice, StackedRangesAddUp) {
  // Flat 10.0 on 0..5. Range 1 3Ø16 fixed = 6.031858; range 2 over the same
  // interval (not nested: equal ends) needs 10 - 6.031858 = 3.968142:
  // 3 x 1.130973 = 3.393 < 3.968 -> 4Ø12 = 4.523893. Sum 10.555751.
  const CRFData::Curve required = C({0, 10, 5, 10});
  std::vector<CRFData::CRebarRange> r = {Bars(0, 5, 16, 3), Bars(0, 5, 12, 0, 0, 1)};
  data_.ChooseRebars(required, r, 0, 0, {});
  EXPECT_NEAR(r[0].required, 10.0, kEps);
  EXPECT_EQ(r[0].insufficient, 0);  // a fixed diameter is never flagged
  EXPECT_NEAR(r[1].required, 3.968142, kEps);
  EXPECT_EQ(r[1].num, 4);
  CRFData::Curve provided;
  CRFData::ProvidedRebarCurve(required, r, provided);
  EXPECT_NEAR(provided[1], 10.555751, kEps);
  EXPECT_NEAR(provided[3], 10.555751, kEps);
}

struct FabricCase {
  const char* name;
  double required;
  double provided;
  int insufficient;
};

class FabricChoice : public Choice, public ::testing::WithParamInterface<FabricCase> {};

TEST_P(FabricChoice, ProvidesItsMainArea) {
  const FabricCase& c = GetParam();
  std::vector<CRFData::CRebarRange> r = {Mat(0, 6, c.name)};
  r[0].provided = 99.0;  // an area from before must not survive
  data_.ChooseRebars(C({0, c.required, 6, c.required}), r, 0, 0, {});
  EXPECT_NEAR(r[0].provided, c.provided, 1e-12);
  EXPECT_EQ(r[0].insufficient, c.insufficient);
  EXPECT_EQ(r[0].dia, 0);  // nothing else changes
  EXPECT_EQ(r[0].num, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, FabricChoice,
                         ::testing::Values(FabricCase{"Q335A", 3.0, 3.35, 0},    // covers
                                           FabricCase{"Q335A", 3.355, 3.35, 0},  // short by 0.005 <= 0.01
                                           FabricCase{"Q257A", 3.0, 2.57, 1},    // short by 0.43
                                           FabricCase{"Q636A", 6.3, 6.36, 0},    // main direction, not 6.28
                                           FabricCase{"Q999X", 1.0, 0.0, 1}));   // not in the catalogue

TEST_F(Choice, UnknownFabricIsReported) {
  std::vector<CRFData::CRebarRange> r = {Mat(0, 6, "Q999X")};
  data_.ChooseRebars(C({0, 1, 6, 1}), r, 0, 0, {});
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_NE(messages_.texts()[0].find("Q999X"), std::string::npos);
}

// ---- automatic number and diameter ----------------------------------------------

struct NumberCase {
  double required;
  int even;
  int min2;
  int num;
};

class NumberRules : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberRules, Diameter16) {
  // Ø16: 1 bar 2.011, 2 bars 4.021, 3 bars 6.032.
  const NumberCase& c = GetParam();
  CRFData::CRebarRange r = Bars(0, 1, 16, 7, 0, 1);
  r.required = c.required;
  r.Choose(CRFData::BarCatalogue(), CRFData::FabricCatalogue(), c.even, c.min2);
  EXPECT_EQ(r.num, c.num);
  EXPECT_NEAR(r.provided, c.num * BarAs(16), kEps);
  EXPECT_EQ(r.insufficient, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, NumberRules,
                         ::testing::Values(NumberCase{1.0, 0, 0, 1}, NumberCase{1.0, 0, 1, 2}, NumberCase{1.0, 1, 0, 2},
                                           NumberCase{1.0, 1, 1, 2}, NumberCase{5.0, 0, 0, 3}, NumberCase{5.0, 1, 0, 4},
                                           NumberCase{5.0, 0, 1, 3}, NumberCase{5.0, 1, 1, 4},
                                           NumberCase{4.0, 0, 0, 2},   // 4.0 <= 4.021
                                           NumberCase{0.0, 1, 1, 0},   // nothing required: no bar
                                           NumberCase{-2.0, 1, 1, 0}));

struct DiameterCase {
  int num;
  double required;
  const char* blacklist;
  int dia;
  int insufficient;
};

class DiameterChoice : public Choice, public ::testing::WithParamInterface<DiameterCase> {};

TEST_P(DiameterChoice, FirstEnabledThatCoversWithTheNumberHeld) {
  const DiameterCase& c = GetParam();
  std::vector<CRFData::CRebarRange> r = {Bars(0, 10, 0, c.num, 1, 0)};
  data_.ChooseRebars(C({0, c.required, 10, c.required}), r, 0, 0, List(c.blacklist));
  EXPECT_EQ(r[0].dia, c.dia);
  EXPECT_EQ(r[0].num, c.num);  // fixed
  EXPECT_EQ(r[0].insufficient, c.insufficient);
  EXPECT_NEAR(r[0].provided, c.num * BarAs(c.dia), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DiameterChoice,
    ::testing::Values(
        // 3 bars for 5.0: 3 x 1.539 = 4.618 (Ø14) < 5, 3 x 2.011 = 6.032 (Ø16)
        DiameterCase{3, 5.0, "", 16, 0},
        DiameterCase{3, 5.0, "16", 20, 0},        // 3 x 3.142 = 9.425
        DiameterCase{3, 5.0, "14,16,20", 25, 0},  // 3 x 4.909 = 14.73
        // 3 x 12.566 = 37.70 < 50: none covers, the last entry, flagged
        DiameterCase{3, 50.0, "", 40, 1},
        DiameterCase{3, 50.0, "40", 40, 1},  // still the last, blacklisted or not
        DiameterCase{2, 0.0, "", 6, 0},      // anything covers nothing
        DiameterCase{2, 0.0, "6,8", 10, 0}));

struct PairCase {
  double required;
  int even;
  int min2;
  const char* blacklist;
  int dia;
  int num;
};

class BothAutomatic : public Choice, public ::testing::WithParamInterface<PairCase> {};

TEST_P(BothAutomatic, FewestBarsThenSmallestDiameterWhateverTheRangeHeld) {
  const PairCase& c = GetParam();
  const std::vector<CRFData::CDiameter> bars = CRFData::EnabledBars(List(c.blacklist));
  // Whatever a dialog left in the range, and on every repetition, the same pair.
  for (auto [dia0, num0] : {std::pair{0, 0}, {40, 1}, {6, 50}, {16, 3}}) {
    CRFData::CRebarRange r = Bars(0, 1, dia0, num0, 1, 1);
    r.required = c.required;
    for (int run = 0; run < 3; ++run) {
      r.Choose(bars, CRFData::FabricCatalogue(), c.even, c.min2);
      EXPECT_EQ(r.dia, c.dia) << dia0 << "/" << num0 << " run " << run;
      EXPECT_EQ(r.num, c.num) << dia0 << "/" << num0 << " run " << run;
      EXPECT_EQ(r.insufficient, 0);
      EXPECT_GE(r.provided, c.required);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BothAutomatic,
    ::testing::Values(
        // 10 cm²: only Ø40 does it with one bar (12.566); Ø32 needs two.
        PairCase{10.0, 0, 0, "", 40, 1},
        // at least 2: two bars need As >= 5: Ø25 4.909 no, Ø28 6.158 yes
        PairCase{10.0, 0, 1, "", 28, 2}, PairCase{10.0, 0, 1, "28", 32, 2},
        // even: Ø40 1 -> 2, Ø28 2, Ø25 3 -> 4: the fewest is 2, first with 2 is Ø28
        PairCase{10.0, 1, 0, "", 28, 2},
        // 3 cm² with one bar: Ø16 2.011 no, Ø20 3.142 yes
        PairCase{3.0, 0, 0, "", 20, 1},
        // nothing required: no bar, the first diameter allowed
        PairCase{0.0, 0, 0, "", 6, 0}, PairCase{0.0, 0, 0, "6", 8, 0}));

TEST_F(Choice, BothAutomaticReportRunMatchesDialogRun) {
  // The document stores neither diameter nor number of such a range, so a
  // report reads it fresh while the dialog's data still holds its last values.
  CRFData dialog;
  dialog.pathReqTopBotAS = "result\\temp\\Biegebewehrung";
  dialog.bRebarMin2 = 1;
  dialog.reqBotAS = C({0, 10, 8, 10});
  dialog.reqTopAS = C({0, 3, 8, 3});
  dialog.botRanges = {Bars(0, 8, 40, 1, 1, 1)};
  dialog.topRanges = {Bars(0, 8, 6, 12, 1, 1)};
  const RDoc doc = RIDOZ_CreateDoc("rfData");
  dialog.WriteXML(RIDOZ_GetRootElement(doc));

  CRFData report;
  report.ReadXML(RIDOZ_GetRootElement(doc), 1);
  report.reqBotAS = dialog.reqBotAS;
  report.reqTopAS = dialog.reqTopAS;
  report.Recompute();
  dialog.Recompute();
  for (auto [a, b] : {std::pair{&report.botRanges[0], &dialog.botRanges[0]},
                      std::pair{&report.topRanges[0], &dialog.topRanges[0]}}) {
    EXPECT_EQ(a->dia, b->dia);
    EXPECT_EQ(a->num, b->num);
    EXPECT_EQ(a->provided, b->provided);
  }
  // 10 cm² with at least 2 bars: 2Ø28 (12.315); 3 cm²: 2Ø14 (3.079), Ø12 gives 2.262.
  EXPECT_EQ(report.botRanges[0].dia, 28);
  EXPECT_EQ(report.botRanges[0].num, 2);
  EXPECT_EQ(report.topRanges[0].dia, 14);
  EXPECT_EQ(report.topRanges[0].num, 2);
  RIDOZ_CloseDoc(doc);
}

// ---- stirrups -----------------------------------------------------------------------

struct SpacingCase {
  double required;
  double roundStep;
  double maxDist;
  double dist;
};

class StirrupSpacing : public ::testing::TestWithParam<SpacingCase> {};

TEST_P(StirrupSpacing, Diameter8TwoLegs) {
  // s = 100 / (required / 1.005310) = 100.5310 / required, then rounded down
  // to a multiple of the step when above it, then the maximum.
  const SpacingCase& c = GetParam();
  CRFData::CStirrupRange s = Stirrups(0, 1, 8, 0.0, 0, 1);
  s.required = c.required;
  s.Choose(CRFData::BarCatalogue(), c.roundStep, c.maxDist);
  EXPECT_NEAR(s.dist.GetValue(), c.dist, 1e-4);
  EXPECT_TRUE(s.dist.IsPlainNumber());
  EXPECT_NEAR(s.provided, kStirrup8 * 100.0 / c.dist, 1e-3);
  EXPECT_EQ(s.insufficient, 0);
  EXPECT_GE(s.provided + 1e-9, c.required);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StirrupSpacing,
    ::testing::Values(SpacingCase{5.811, 5.0, 20.0, 15.0},     // 17.30 -> 15
                      SpacingCase{5.811, 0.0, 20.0, 17.300114},  // no step: 17.30 stays
                      SpacingCase{5.811, 2.5, 20.0, 15.0},     // 17.30 / 2.5 = 6.92 -> 6 x 2.5
                      SpacingCase{5.811, 4.0, 20.0, 16.0},     // 17.30 / 4 = 4.32 -> 4 x 4
                      SpacingCase{24.0, 5.0, 20.0, 4.188790},  // 4.19 is below the step: kept
                      SpacingCase{3.723370, 0.0, 20.0, 20.0},  // 27.0 -> the maximum 20
                      SpacingCase{0.0, 5.0, 20.0, 20.0},       // nothing required: the maximum
                      SpacingCase{0.00005, 5.0, 20.0, 20.0},
                      SpacingCase{0.0, 5.0, 0.0, 20.0},        // no maximum: 20
                      SpacingCase{5.811, 5.0, 0.0, 15.0},      // ... but never wider than needed
                      SpacingCase{3.723370, 0.0, 0.0, 20.0}));

TEST_F(Choice, StirrupBoundaryPointKeepsItsRequirementForTheNextRange) {
  // Required shear (0,8) (4,8) (4,3) (6,3) (10,1); no breakpoints needed.
  // S1 0..6 fixed Ø10 a = 10, two legs: 2 x 0.785398 x 100 / 10 = 15.70796.
  //   required = max on [-0.001, 6.001] = 8.0; the rest drops only on
  //   [0.0009, 5.9991]: (4,8) and (4,3) become 0, (6,3) stays.
  // S2 4..10 Ø8, automatic spacing, step 5, maximum 50:
  //   required = max on [3.999, 10.001] = 3.0 from the boundary point (6,3);
  //   s = 100.5310 / 3 = 33.51 -> 30; provided 100.5310 / 30 = 3.351032.
  // (Had the boundary point been reduced, S2 would see 1.0 and take 50 cm.)
  const CRFData::Curve required = C({0, 8, 4, 8, 4, 3, 6, 3, 10, 1});
  std::vector<CRFData::CStirrupRange> s = {Stirrups(0, 6, 10, 10), Stirrups(4, 10, 8, 0, 0, 1)};
  data_.ChooseStirrups(required, s, 5.0, 50.0, {});
  EXPECT_NEAR(s[0].required, 8.0, kEps);
  EXPECT_NEAR(s[0].provided, 15.707963, kEps);
  EXPECT_NEAR(s[1].required, 3.0, kEps);
  EXPECT_NEAR(s[1].dist.GetValue(), 30.0, 1e-12);
  EXPECT_NEAR(s[1].provided, 3.351032, kEps);

  // Provided shear: the larger of the covering ranges, not their sum.
  CRFData::Curve provided;
  CRFData::ProvidedStirrupCurve(required, s, provided);
  const CRFData::Curve expected = C({0, 15.707963, 4, 15.707963, 4, 15.707963, 6, 15.707963, 10, 3.351032});
  ASSERT_EQ(provided.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(provided[i], expected[i], kEps) << i;
}

TEST_F(Choice, StirrupDiameterHonoursOnlyTheStirrupBlacklist) {
  // 8.0 cm²/m with two legs at a fixed 15 cm: As >= 8 x 15 / 200 = 0.6 cm²:
  // Ø8 0.503 no, Ø10 0.785 yes -> 0.785398 x 2 x 100 / 15 = 10.471976.
  // With Ø10 excluded: Ø12 -> 1.130973 x 2 x 100 / 15 = 15.079645.
  CRFData data;
  data.pathReqShearAS = "result\\temp\\Schubbewehrung";
  data.reqShearAS = C({0, 8, 10, 8});
  data.stirrupRanges = {Stirrups(0, 10, 8, 15, 1, 0)};
  data.rebarBlacklist.SetText("10");  // the bar list does not apply to stirrups
  data.Recompute();
  EXPECT_EQ(data.stirrupRanges[0].dia, 10);
  EXPECT_NEAR(data.stirrupRanges[0].provided, 10.471976, kEps);

  data.stirrupBlacklist.SetText("6,10");
  data.Recompute();
  EXPECT_EQ(data.stirrupRanges[0].dia, 12);
  EXPECT_NEAR(data.stirrupRanges[0].provided, 15.079645, kEps);
  EXPECT_EQ(data.stirrupRanges[0].insufficient, 0);
  EXPECT_NEAR(data.stirrupRanges[0].dist.GetValue(), 15.0, 0);  // fixed: untouched
  ASSERT_EQ(data.exShearAS.size(), 4u);
  EXPECT_NEAR(data.exShearAS[1], 15.079645, kEps);
}

struct StirrupPairCase {
  double required;
  const char* blacklist;
  int dia;
  double dist;
};

class BothAutomaticStirrups : public Choice, public ::testing::WithParamInterface<StirrupPairCase> {};

TEST_P(BothAutomaticStirrups, SmallestDiameterWithItsOwnSpacing) {
  const StirrupPairCase& c = GetParam();
  const auto bars = CRFData::EnabledBars(List(c.blacklist));
  for (double dist0 : {0.0, 20.0, 7.0}) {
    CRFData::CStirrupRange s = Stirrups(0, 1, 0, dist0, 1, 1);
    s.required = c.required;
    for (int run = 0; run < 2; ++run) {
      s.Choose(bars, 5.0, 20.0);
      EXPECT_EQ(s.dia, c.dia) << dist0;
      EXPECT_NEAR(s.dist.GetValue(), c.dist, 1e-4) << dist0;
      EXPECT_EQ(s.insufficient, 0);
      EXPECT_GE(s.provided + 1e-9, c.required);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BothAutomaticStirrups,
    ::testing::Values(
        // Ø6 two legs 0.565487 cm²: s = 56.5487 / 8 = 7.07 -> 5
        StirrupPairCase{8.0, "", 6, 5.0},
        // Ø8: 100.5310 / 8 = 12.57 -> 10
        StirrupPairCase{8.0, "6", 8, 10.0},
        // 500 cm²/m: Ø6 ... Ø16 would need less than 1 cm; Ø20 6.283185 cm²:
        // 628.3185 / 500 = 1.2566, below the step, kept
        StirrupPairCase{500.0, "", 20, 1.256637}));

// ---- provided curves and the whole run ----------------------------------------------

TEST(ProvidedCurves, SumForBarsMaximumForStirrupsRequirementInGaps) {
  const CRFData::Curve required = C({0, 5, 2, 5, 4, 5, 6, 5});
  std::vector<CRFData::CRebarRange> bars = {Bars(0, 2, 0, 0), Bars(2, 4, 0, 0)};
  bars[0].provided = 3.0;
  bars[1].provided = 4.0;
  CRFData::Curve out;
  CRFData::ProvidedRebarCurve(required, bars, out);
  EXPECT_EQ(out, C({0, 3, 2, 7, 4, 4, 6, 5}));  // x = 6 is a gap: the requirement

  std::vector<CRFData::CStirrupRange> st = {Stirrups(0, 2, 8, 10), Stirrups(2, 4, 8, 10)};
  st[0].provided = 3.0;
  st[1].provided = 4.0;
  CRFData::ProvidedStirrupCurve(required, st, out);
  EXPECT_EQ(out, C({0, 3, 2, 4, 4, 4, 6, 5}));

  bars[0].provided = bars[1].provided = 0.0;
  CRFData::ProvidedRebarCurve(required, bars, out);
  EXPECT_TRUE(out.empty());  // nothing provided anywhere
}

TEST_F(Choice, RecomputeFollowsThePaths) {
  CRFData data;
  data.reqBotAS = C({0, 4, 8, 4});
  data.reqTopAS = C({0, 2, 8, 2});
  data.reqSymAS = C({0, 1, 8, 1});
  data.botRanges = {Bars(0, 8, 12, 0, 0, 1)};
  data.topRanges = {Bars(0, 8, 12, 0, 0, 1)};
  data.symRanges = {Bars(0, 8, 12, 0, 0, 1)};
  data.Recompute();  // no paths: nothing is chosen
  EXPECT_EQ(data.botRanges[0].num, 0);
  EXPECT_TRUE(data.exBotAS.empty());

  data.pathReqTopAS = "t";
  data.pathReqBotAS = "b";
  data.Recompute();
  EXPECT_EQ(data.botRanges[0].num, 4);  // 4.0 / 1.130973 = 3.54 -> 4
  EXPECT_EQ(data.topRanges[0].num, 2);  // 2.0 / 1.130973 = 1.77 -> 2
  EXPECT_EQ(data.symRanges[0].num, 0);
  EXPECT_NEAR(data.exBotAS[1], 4.523893, kEps);
  EXPECT_NEAR(data.exTopAS[1], 2.261947, kEps);

  data.pathReqSymAS = "s";
  data.Recompute();
  EXPECT_EQ(data.symRanges[0].num, 1);  // 1.0 / 1.130973 = 0.88 -> 1
  // The symmetric layout gets its provided curve like the faces.
  EXPECT_EQ(data.exSymAS.size(), 4u);
  EXPECT_NEAR(data.exSymAS[1], 1.130973, kEps);
  EXPECT_NEAR(data.exSymAS[3], 1.130973, kEps);
  EXPECT_EQ(messages_.count(), 0u);
}

// ---- implausible input ----------------------------------------------------------------

TEST_F(Choice, BarRangesWithoutUsableDiameterProvideNothing) {
  std::vector<CRFData::CRebarRange> r = {
      Bars(0, 2, 0, 0, 0, 1),    // diameter never entered, automatic number: used to count forever
      Bars(2, 4, -16, 3),        // negative diameter: its square must not give an area
      Bars(4, 6, 8, 0, 0, 1),    // 1e9 cm² with Ø8: capped
  };
  data_.ChooseRebars(C({0, 5, 4, 5, 4, 1e9, 6, 1e9}), r, 0, 0, {});
  EXPECT_EQ(r[0].num, 0);
  EXPECT_EQ(r[0].provided, 0.0);
  EXPECT_EQ(r[0].insufficient, 1);
  EXPECT_EQ(r[1].num, 3);  // fixed by the user: kept
  EXPECT_EQ(r[1].provided, 0.0);
  EXPECT_EQ(r[1].insufficient, 1);
  EXPECT_EQ(r[2].num, CRFData::kMaxBarCount);
  EXPECT_NEAR(r[2].provided, CRFData::kMaxBarCount * BarAs(8), 1e-6);
  EXPECT_EQ(r[2].insufficient, 1);
  // One message for the whole run, one line per range.
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_EQ(data_.ChoiceWarnings().size(), 3u);
}

TEST_F(Choice, ANegativeFixedNumberOfBarsProvidesNothingAndSaysSo) {
  // A stored file may hold what the grid refuses: -3 Ø16 must neither be listed
  // as -6.03 cm² nor lower what the other ranges provide.
  std::vector<CRFData::CRebarRange> bars = {Bars(0, 12, 16, 2), Bars(0.5, 4.5, 16, -3)};
  data_.ChooseRebars(C({0, 1, 2.4, 7, 4.5, 3, 12, 1}), bars, 0, 0, {}, {}, "unten");
  EXPECT_NEAR(bars[0].provided, 2 * BarAs(16), kEps);
  EXPECT_EQ(bars[1].num, -3);  // what the file holds stays
  EXPECT_EQ(bars[1].provided, 0.0);
  EXPECT_EQ(bars[1].insufficient, 1);
  ASSERT_EQ(data_.ChoiceWarnings().size(), 1u);
  EXPECT_NE(data_.ChoiceWarnings()[0].find("Die Anzahl -3 ist nicht möglich"), std::string::npos)
      << data_.ChoiceWarnings()[0];
  CRFData::Curve provided;
  CRFData::ProvidedRebarCurve(C({0, 1, 12, 1}), bars, provided);
  ASSERT_EQ(provided.size(), 4u);  // x, value pairs
  EXPECT_NEAR(provided[1], 2 * BarAs(16), kEps);  // 4.02 cm², not 4.02 - 6.03
}

TEST_F(Choice, InfiniteRequirementIsCapped) {
  CRFData::CRebarRange r = Bars(0, 1, 12, 0, 0, 1);
  r.required = std::numeric_limits<double>::infinity();
  r.Choose(CRFData::BarCatalogue(), CRFData::FabricCatalogue(), 1, 1);
  EXPECT_EQ(r.num, CRFData::kMaxBarCount);
  EXPECT_EQ(r.insufficient, 1);
  EXPECT_TRUE(std::isfinite(r.provided));
}

struct BadStirrupCase {
  int dia;
  double dist;
  int bDist;
  int legs;
};

class BadStirrups : public Choice, public ::testing::WithParamInterface<BadStirrupCase> {};

TEST_P(BadStirrups, ProvideNothingAndAreFlagged) {
  const BadStirrupCase& c = GetParam();
  std::vector<CRFData::CStirrupRange> s = {Stirrups(0, 5, c.dia, c.dist, 0, c.bDist, c.legs)};
  data_.ChooseStirrups(C({0, 4, 5, 4}), s, 5.0, 20.0, {});
  EXPECT_EQ(s[0].provided, 0.0);
  EXPECT_EQ(s[0].insufficient, 1);
  EXPECT_TRUE(std::isfinite(s[0].dist.GetValue()));
  EXPECT_EQ(messages_.count(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadStirrups,
                         ::testing::Values(BadStirrupCase{8, 0.0, 0, 2},     // fixed spacing 0
                                           BadStirrupCase{8, -10.0, 0, 2},   // negative spacing
                                           BadStirrupCase{0, 0.0, 1, 2},     // no diameter, automatic spacing
                                           BadStirrupCase{-8, 15.0, 0, 2},   // negative diameter
                                           BadStirrupCase{8, 15.0, 0, 0},    // no legs
                                           BadStirrupCase{8, 0.0, 1, -2}));  // negative legs

TEST_F(Choice, HugeShearRequirementStopsAtTheSmallestSpacing) {
  // 1e6 cm²/m with Ø8: 100.5310 / 1e6 cm would be needed; 1 cm is taken and flagged.
  std::vector<CRFData::CStirrupRange> s = {Stirrups(0, 5, 8, 0, 0, 1)};
  data_.ChooseStirrups(C({0, 1e6, 5, 1e6}), s, 5.0, 20.0, {});
  EXPECT_EQ(s[0].dist.GetValue(), CRFData::kMinAutoStirrupDist);
  EXPECT_NEAR(s[0].provided, kStirrup8 * 100.0, kEps);
  EXPECT_EQ(s[0].insufficient, 1);
  EXPECT_EQ(messages_.count(), 1u);
}

// Stirrups of ranges over one point do not add up (the closer ones count, as
// the provided curve and the shortfall say), so an automatic range laid over
// a base range that falls short must cover the whole requirement itself.
// Required shear 10 cm²/m over 0..10 (breakpoints at 4 and 6 added).
// S1 0..10 fixed Ø8 a = 25, two legs: 100.5310 / 25 = 4.021239 < 10: short.
// S2 4..6 Ø10, automatic spacing, step 5, maximum 20:
//   s = 2 x 0.785398 x 100 / 10 = 15.708 -> 15; provided 157.0796 / 15 = 10.471976.
TEST_F(Choice, AnAutomaticStirrupRangeOverAShortRangeCoversTheWholeRequirement) {
  const CRFData::Curve required = C({0, 10, 10, 10});
  std::vector<CRFData::CStirrupRange> s = {Stirrups(0, 10, 8, 25), Stirrups(4, 6, 10, 0, 0, 1)};
  data_.ChooseStirrups(required, s, 5.0, 20.0, {});
  EXPECT_NEAR(s[0].provided, 4.021239, kEps);
  EXPECT_EQ(s[0].insufficient, 1);  // short outside 4..6
  EXPECT_NEAR(s[1].required, 10.0, kEps);
  EXPECT_NEAR(s[1].dist.GetValue(), 15.0, 1e-12);
  EXPECT_NEAR(s[1].provided, 10.471976, kEps);
  EXPECT_EQ(s[1].insufficient, 0);

  // Where the base range covers, the range over it is left nothing to do.
  std::vector<CRFData::CStirrupRange> t = {Stirrups(0, 10, 10, 15), Stirrups(4, 6, 8, 0, 0, 1)};
  data_.ChooseStirrups(required, t, 5.0, 20.0, {});
  EXPECT_EQ(t[0].insufficient, 0);
  EXPECT_NEAR(t[1].required, 0.0, kEps);
  EXPECT_NEAR(t[1].dist.GetValue(), 20.0, 1e-12);
}

TEST_F(Choice, EmptyBarCatalogueDoesNotFail) {
  CRFData::CRebarRange r = Bars(0, 1, 12, 0, 1, 1);
  r.required = 3.0;
  std::vector<std::string> warnings;
  r.Choose({}, {}, 0, 0, &warnings);
  EXPECT_EQ(r.dia, 12);  // kept
  EXPECT_EQ(r.num, 3);   // 3 x 1.130973 = 3.393
  EXPECT_EQ(r.insufficient, 1);
  EXPECT_EQ(warnings.size(), 1u);

  CRFData::CStirrupRange s = Stirrups(0, 1, 8, 0, 1, 1);
  s.required = 5.0;
  s.Choose({}, 5.0, 20.0, &warnings);
  EXPECT_EQ(s.dia, 8);
  EXPECT_EQ(s.insufficient, 1);
  EXPECT_GT(s.provided, 0.0);
}

// Fixed bars or stirrups that leave part of the requirement uncovered are
// flagged, so that the chapter warns; ranges that cover together are not.
struct ShortfallCase {
  const char* what;
  CRFData::Curve required;
  std::vector<CRFData::CRebarRange> bars;
  std::vector<CRFData::CStirrupRange> stirrups;
  std::vector<int> flagged;
};

class Shortfall : public Choice, public ::testing::WithParamInterface<ShortfallCase> {};

TEST_P(Shortfall, FlagsTheRangesOverAnUncoveredPoint) {
  const ShortfallCase& c = GetParam();
  std::vector<CRFData::CRebarRange> bars = c.bars;
  std::vector<CRFData::CStirrupRange> stirrups = c.stirrups;
  std::vector<int> flagged;
  if (!bars.empty()) {
    data_.ChooseRebars(c.required, bars, 0, 0, {});
    for (const auto& r : bars) flagged.push_back(r.insufficient);
  } else {
    data_.ChooseStirrups(c.required, stirrups, 5.0, 20.0, {});
    for (const auto& s : stirrups) flagged.push_back(s.insufficient);
  }
  EXPECT_EQ(flagged, c.flagged) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Shortfall,
    ::testing::Values(
        // 2Ø12 = 2.261947 against 7.0 everywhere.
        ShortfallCase{"fixed bars short", C({0, 7, 12, 7}), {Bars(0, 12, 12, 2)}, {}, {1}},
        // 2Ø12 over the whole beam, 2Ø25 = 9.817477 on 4..8; the peak 7.0 at 2 m
        // (outside the added bars) is left with 7.0 - 2.261947.
        ShortfallCase{"field outside the added bars short",
                      C({0, 0, 2, 7, 4, 3, 6, 11, 8, 3, 10, 7, 12, 0}),
                      {Bars(0, 12, 12, 2), Bars(4, 8, 25, 2)}, {}, {1, 0}},
        // 3Ø16 + 2Ø16 = 10.053096 >= 10.0: together they cover.
        ShortfallCase{"stacked fixed bars cover together", C({0, 10, 5, 10}),
                      {Bars(0, 5, 16, 3), Bars(0, 5, 16, 2)}, {}, {0, 0}},
        // 3Ø16 = 6.031858 >= 5.0 on 0..4; no range is laid on 4..10.
        ShortfallCase{"requirement outside every range", C({0, 5, 10, 5}), {Bars(0, 4, 16, 3)}, {}, {0}},
        // Ø8 a=20, two legs: 100.5310 / 20 = 5.026548 < 8.0.
        ShortfallCase{"fixed stirrups short", C({0, 8, 5, 8}), {}, {Stirrups(0, 5, 8, 20.0)}, {1}},
        // 4.021239 >= 4.0 on 0..5 and 8.042477 >= 8.0 on 5..10; the jump at 5 m
        // is covered by the closer stirrups.
        ShortfallCase{"stirrups meeting at a jump", C({0, 4, 5, 4, 5, 8, 10, 8}), {},
                      {Stirrups(0, 5, 8, 25.0), Stirrups(5, 10, 8, 12.5)}, {0, 0}}));

// A field shortened after the ranges were laid: a range reaching beyond the
// beam (0 m to the last point of the requirement) is said, not taken silently;
// its bars still count where it lies on the beam.
TEST_F(Choice, ARangeReachingBeyondTheBeamIsSaid) {
  struct Case {
    double xa, xe;
    bool beyond;
  } cases[] = {{0.0, 12.0, true}, {-1.0, 10.0, true}, {0.0, 10.0, false}, {2.0, 10.00005, false}};
  for (const Case& c : cases) {
    const std::size_t before = messages_.count();
    std::vector<CRFData::CRebarRange> bars = {Bars(c.xa, c.xe, 12, 2)};
    data_.ChooseRebars(C({0, 2, 10, 2}), bars, 0, 0, {}, {}, "unten");
    EXPECT_NEAR(bars[0].provided, 2 * BarAs(12), kEps) << c.xe;  // 2.26 >= 2.0
    EXPECT_EQ(bars[0].insufficient, 0) << c.xe;
    std::vector<CRFData::CStirrupRange> st = {Stirrups(c.xa, c.xe, 8, 20.0)};
    data_.ChooseStirrups(C({0, 3, 10, 3}), st, 5.0, 20.0, {});
    EXPECT_NEAR(st[0].provided, kStirrup8 * 100.0 / 20.0, kEps) << c.xe;
    ASSERT_EQ(messages_.count(), before + (c.beyond ? 2 : 0)) << c.xa << " " << c.xe;
    const std::vector<std::string> said = messages_.texts();
    for (std::size_t k = before; k < said.size(); ++k)
      EXPECT_NE(said[k].find("reicht über den Träger (0.00 m bis 10.00 m) hinaus"), std::string::npos) << said[k];
  }
}

TEST_F(Choice, ARangeThatEndsBeforeItBeginsProvidesNothingAndSaysSo) {
  // A stored range from 8 m back to 4 m (say by formulas whose values crossed):
  // it covers no point, so its fixed 2 Ø25 must not be listed as provided.
  struct Case {
    double xa, xe;
  } cases[] = {{8.0, 4.0}, {5.0, 5.0}};
  for (const Case& c : cases) {
    const std::size_t before = messages_.count();
    std::vector<CRFData::CRebarRange> bars = {Bars(0, 12, 12, 2), Bars(c.xa, c.xe, 25, 2)};
    data_.ChooseRebars(C({0, 1, 4, 9, 8, 9, 12, 1}), bars, 0, 0, {}, {}, "oben");
    EXPECT_NEAR(bars[0].provided, 2 * BarAs(12), kEps);
    EXPECT_EQ(bars[1].provided, 0.0) << c.xa;
    EXPECT_EQ(bars[1].insufficient, 1) << c.xa;
    std::vector<CRFData::CStirrupRange> st = {Stirrups(c.xa, c.xe, 8, 15.0)};
    data_.ChooseStirrups(C({0, 3, 12, 3}), st, 5.0, 20.0, {});
    EXPECT_EQ(st[0].provided, 0.0) << c.xa;
    EXPECT_EQ(st[0].insufficient, 1) << c.xa;
    ASSERT_EQ(messages_.count(), before + 2) << c.xa;
    const std::vector<std::string> said = messages_.texts();
    for (std::size_t k : {before, before + 1})
      EXPECT_NE(said[k].find("Das Ende liegt nicht hinter dem Anfang"), std::string::npos) << said[k];
    EXPECT_NE(said[before + 1].find("Bügelbereich"), std::string::npos) << said[before + 1];
  }
}
