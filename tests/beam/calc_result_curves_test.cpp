// Result curves by selection code, their captions, the closing point and the
// lift-off zones.
#include <algorithm>

#include <gtest/gtest.h>

#include "beam/calc/calculation.h"
#include "tests/beam/calc_test_util.h"
#include "tests/beam/data_test_util.h"

namespace grum::beam::testing {
namespace {

class ResultCurves : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    MakeCalcBeam(g_, {4.0, 4.0}, 30.0, 50.0, 2);
    g_.BetonID = 3;
    SetLoadCases(g_, {1, 2, 2});
    AddLineLoad(g_, 1, 0, 20.0, 0.0, 4.0);
    AddLineLoad(g_, 1, 1, 20.0, 0.0, 4.0);
    AddLineLoad(g_, 2, 0, 10.0, 0.0, 4.0);
    AddLineLoad(g_, 3, 1, 10.0, 0.0, 4.0);
    SetCombinations(g_, {{"Ed", "1.35*(1)+1.50*(2)"}, {"Ed", "1.35*(1)+1.50*(3)"}, {"Ed,perm", "1.00*(1)"},
                         {"Ed,perm", "1.00*(1)+0.30*(2)"}});
    ASSERT_EQ(CalculateData(g_), CalcOutcomeKind::Done);
    ASSERT_EQ(g_.envelope.points, 8);
  }
  CGrumData g_;
};

TEST_F(ResultCurves, LoadCaseCurvesComeFromThePartResults) {
  std::string caption;
  g_.BuildResultCurve(31, caption);
  EXPECT_EQ(caption, "Lastfall 3 Verformung [cm]:");
  EXPECT_EQ(g_.ErgebnisText, caption);
  EXPECT_EQ(g_.ErgebnisArt, 3);
  EXPECT_EQ(g_.KurvenLayout, 0);
  ASSERT_EQ(g_.KurveWerte.size(), 8u);
  std::size_t i = 0;
  for (const auto& r : g_.ErgSchnitt) {
    if (r.Lastfall != 3) continue;
    EXPECT_EQ(g_.KurveX[i], r.Koora);
    EXPECT_DOUBLE_EQ(g_.KurveWerte[i++], r.wa * 100.0);
    EXPECT_EQ(g_.KurveX[i], r.Koore);
    EXPECT_DOUBLE_EQ(g_.KurveWerte[i++], r.we * 100.0);
  }
  g_.BuildResultCurve(16, caption);
  EXPECT_EQ(caption, "Lastfall 1 Auflagerkraft Az [kN]:");
  EXPECT_EQ(g_.KurvenLayout, 1);
  ASSERT_EQ(g_.KurveWerte.size(), 3u);
  // Two spans of 4 m under 20 kN/m: A = 3 q L / 8 = 30 kN, B = 10 q L / 8 = 100 kN.
  EXPECT_NEAR(g_.KurveWerte[0], 30.0, 1e-9);
  EXPECT_NEAR(g_.KurveWerte[1], 100.0, 1e-9);
  EXPECT_EQ(g_.KurveX[1], 4.0);
}

TEST_F(ResultCurves, CombinationAndEnvelopeCurvesComeFromTheEnvelope) {
  std::string caption;
  g_.BuildResultCurve(2 * 10000 + 3, caption);
  EXPECT_EQ(caption, "Lastkollektiv 2 Moment [kNm]:");
  ASSERT_EQ(g_.KurveWerte.size(), 8u);
  for (int p = 0; p < 8; ++p) EXPECT_EQ(g_.KurveWerte[p], g_.GetEnvelopeValue(p, 1, 3));

  g_.BuildResultCurve(5 * 10000 + 1, caption);  // maxLK = 4: 5 is the envelope
  EXPECT_EQ(caption, "Extremwerte der Lastkollektive [Ed,perm] Verformung [cm]");
  EXPECT_EQ(g_.KurvenLayout, 2);
  ASSERT_EQ(g_.KurveWerte.size(), 16u);
  ASSERT_EQ(g_.KurveX.size(), 8u);
  for (int p = 0; p < 8; ++p) {
    EXPECT_DOUBLE_EQ(g_.KurveWerte[2 * p], 100.0 * g_.GetEnvelopeValue(p, 5, 1));
    EXPECT_DOUBLE_EQ(g_.KurveWerte[2 * p + 1], 100.0 * g_.GetEnvelopeValue(p, 4, 1));
  }
  // No "Ed,rare" combination feeds the soil pressure: the caption says so.
  g_.BuildResultCurve(5 * 10000 + 5, caption);
  EXPECT_EQ(caption, "Extremwerte der Lastkollektive [Ed,rare] Bodenpressung (keine Kombination) [kN/m²]");
  EXPECT_TRUE(g_.KurveWerte.empty());
  g_.BuildResultCurve(9 * 10000, caption);
  EXPECT_EQ(caption, "Längsbewehrung As [cm²]");
  EXPECT_EQ(g_.KurveWerte.size(), 16u);
}

TEST_F(ResultCurves, CodesOutsideTheMeaningfulRowsGiveAnEmptyCurve) {
  for (int s : {-5, 0, 9, 18, 41, 999, 1000, 10000, 10009, 6 * 10000 + 3, 8 * 10000 + 1, 9 * 10000 + 1, 2000000000}) {
    std::string caption = "alt";
    g_.BuildResultCurve(s, caption);
    EXPECT_TRUE(g_.KurveWerte.empty()) << s;
    EXPECT_TRUE(g_.KurveX.empty()) << s;
    EXPECT_EQ(caption, "") << s;
  }
}

TEST_F(ResultCurves, CombinationCurvesWithoutTheirResultsHaveNoValues) {
  ASSERT_TRUE(g_.HasCombinationResults());
  // A fifth combination formed after the calculation: the stored rows belong
  // to the four before, and neither a row nor an extremum is these
  // combinations' result. The caption still names what was asked for.
  g_.maxLK = 5;
  EXPECT_FALSE(g_.HasCombinationResults());
  for (const int s : {1 * 10000 + 3, 5 * 10000 + 3, 6 * 10000 + 1, 6 * 10000 + 6, 10 * 10000}) {
    std::string caption;
    g_.BuildResultCurve(s, caption);
    EXPECT_TRUE(g_.KurveWerte.empty()) << s;
    EXPECT_FALSE(caption.empty()) << s;
  }
  // Load cases keep their own results.
  std::string caption;
  g_.BuildResultCurve(13, caption);
  EXPECT_EQ(g_.KurveWerte.size(), 8u);
  // Never calculated: nothing at all.
  CGrumData fresh;
  MakeCalcBeam(fresh, {4.0, 4.0}, 30.0, 50.0, 2);
  SetLoadCases(fresh, {1});
  SetCombinations(fresh, {{"Ed", "1.35*(1)"}});
  EXPECT_FALSE(fresh.HasCombinationResults());
  fresh.BuildResultCurve(10000 + 3, caption);
  EXPECT_TRUE(fresh.KurveWerte.empty());
}

// Without an "Ed,perm" combination no combination feeds the deflection and
// rotation extremes: their envelope curves have no values (never the
// extremes' start values, 1e7 scaled to 1e9 cm) and the caption says why;
// the moment's envelope is drawn as before.
TEST_F(ResultCurves, EnvelopeOfASituationWithoutCombinationHasNoValues) {
  CGrumData d;
  MakeCalcBeam(d, {4.0, 4.0}, 30.0, 50.0, 2);
  d.BetonID = 3;
  SetLoadCases(d, {1});
  AddLineLoad(d, 1, 0, 20.0, 0.0, 4.0);
  AddLineLoad(d, 1, 1, 20.0, 0.0, 4.0);
  SetCombinations(d, {{"Ed", "1.35*(1)"}});
  ASSERT_EQ(CalculateData(d), CalcOutcomeKind::Done);
  const int band = 10000 * (d.maxLK + 1);
  for (const int k : {1, 2}) {
    std::string caption;
    d.BuildResultCurve(band + k, caption);
    EXPECT_TRUE(d.KurveWerte.empty()) << k;
    EXPECT_NE(caption.find("(keine Kombination)"), std::string::npos) << caption;
  }
  std::string caption;
  d.BuildResultCurve(band + 3, caption);
  ASSERT_FALSE(d.KurveWerte.empty());
  // Two equal spans under 1.35 * 20 kN/m: support moment -q L^2 / 8 = -54 kNm.
  double lo = 0.0;
  for (const double v : d.KurveWerte) lo = std::min(lo, v);
  EXPECT_NEAR(lo, -1.35 * 20.0 * 16.0 / 8.0, 1e-6);
  EXPECT_EQ(caption.find("keine Kombination"), std::string::npos) << caption;
}

TEST_F(ResultCurves, OnlyAOneSidedSingleCurveIsClosedAtTheAxis) {
  std::string caption;
  g_.BuildResultCurve(15, caption);  // soil pressure: none, all zero
  g_.CloseResultCurve();
  EXPECT_EQ(g_.KurveWerte.size(), 8u);
  g_.BuildResultCurve(13, caption);  // moments change sign over the support
  g_.CloseResultCurve();
  EXPECT_EQ(g_.KurveWerte.size(), 8u);
  g_.BuildResultCurve(11, caption);  // deflection positive everywhere except the supports (0)
  g_.KurveWerte = {1.0, 2.0, 3.0};
  g_.KurveX = {0.0, 1.0, 2.0};
  g_.CloseResultCurve();
  EXPECT_EQ(g_.KurveWerte, (std::vector<double>{1.0, 2.0, 3.0, 0.0}));
  EXPECT_EQ(g_.KurveX, (std::vector<double>{0.0, 1.0, 2.0, 2.0}));
  g_.KurvenLayout = 2;  // a band is never closed
  g_.KurveWerte = {1.0, 2.0};
  g_.CloseResultCurve();
  EXPECT_EQ(g_.KurveWerte.size(), 2u);
}

TEST_F(ResultCurves, LiftOffZonesEndAtTheZeroCrossings) {
  g_.KurvenLayout = 0;
  g_.KurveX = {0.0, 1.0, 2.0, 3.0, 4.0, 5.0};
  g_.KurveWerte = {1.0, 3.0, -1.0, -1.0, 1.0, -2.0};
  g_.FindLiftOffZones();
  // 3 -> -1 crosses at 1 + 3/4, -1 -> 1 at 3.5; the last zone opens at 4 + 1/3 and ends at the last position.
  ASSERT_EQ(g_.AbhebeZonen.size(), 4u);
  EXPECT_DOUBLE_EQ(g_.AbhebeZonen[0], 1.75);
  EXPECT_DOUBLE_EQ(g_.AbhebeZonen[1], 3.5);
  EXPECT_DOUBLE_EQ(g_.AbhebeZonen[2], 4.0 + 1.0 / 3.0);
  EXPECT_DOUBLE_EQ(g_.AbhebeZonen[3], 5.0);
  // A band tests its first values; a zone open at the start opens at 0.
  g_.KurvenLayout = 2;
  g_.KurveX = {0.5, 1.0, 2.0};
  g_.KurveWerte = {-1.0, 9.0, -1.0, 9.0, 1.0, 9.0};
  g_.FindLiftOffZones();
  EXPECT_EQ(g_.AbhebeZonen, (std::vector<double>{0.0, 1.5}));
}

TEST_F(ResultCurves, EnvelopeDeflectionWithTensionExclusionFindsTheLiftOff) {
  CGrumData g;
  MakeLiftingBeam(g);
  SetCombinations(g, {{"Ed,perm", "1.00*(1)+1.00*(2)"}});
  ASSERT_EQ(CalculateData(g), CalcOutcomeKind::Done);
  std::string caption;
  g.BuildResultCurve(10000 + 1, caption);
  ASSERT_EQ(g.AbhebeZonen.size(), 2u) << "the left end lifts";
  EXPECT_EQ(g.AbhebeZonen[0], 0.0);
  // A rigid beam on bedding without tension: the resultant of 300 kN at 3 m
  // and 800 kN at 6 m lies 0.818 m from the right end, so the contact is
  // 3 x 0.818 = 2.45 m long and the beam lifts up to 3.55 m. This beam
  // (depth 1 m over 6 m) is nearly rigid.
  const double e = 6.0 - (300.0 * 3.0 + 800.0 * 6.0) / 1100.0;
  EXPECT_NEAR(g.AbhebeZonen[1], 6.0 - 3.0 * e, 0.15);
}

// A deflection of -1e-18 m at a rigid support is the transfer's round-off,
// not a lift-off: no zone, in a curve of its own or in a calculated beam (a
// haunched span on two supports and a bedded T-beam span behind it, that
// once reported "Zugbereich 1: Start = 6.00 [m], Ende = 6.00 [m]").
TEST_F(ResultCurves, RoundOffAtARigidSupportIsNoLiftOff) {
  g_.KurvenLayout = 0;
  g_.KurveX = {0.0, 3.0, 6.0, 6.0, 8.0};
  g_.KurveWerte = {0.0, 0.05, -4.9e-16, 0.0, 0.04};
  g_.FindLiftOffZones();
  EXPECT_TRUE(g_.AbhebeZonen.empty());

  CGrumData g;
  MakeCalcBeam(g, {6.0, 5.0}, 60.0, 30.0, 10);
  CGrumData::CQuer& h = g.Querschnitte[0];
  h.art = 1;
  h.breite1 = 30.0;
  h.hoehe1 = 60.0;
  CGrumData::CQuer& t = g.Querschnitte[1];
  t.type = 1;
  t.breite = 30.0;
  t.hoehe = 50.0;
  t.flanschbreite = 120.0;
  t.flanschhoehe = 15.0;
  g.Lager[2].cz = 0.0;
  BedAllFields(g, 30000.0, 40.0, true);
  g.Bettung.Abschnitte[0].StartPos = 1;
  SetLoadCases(g, {1, 2});
  CLoad sw;
  sw.lc = 1;
  sw.ltype = 11;
  g.Lasten.push_back(sw);
  CLoad trap;
  trap.lc = 2;
  trap.ltype = 1;
  trap.node = 0;
  trap.offset = 1.0;
  trap.length = 3.0;
  trap.val0 = 10.0;
  trap.val1 = 20.0;
  g.Lasten.push_back(trap);
  AddPointLoad(g, 2, 1, 50.0, 2.5);
  g.Lasten.back().val1 = 10.0;
  g.UpdateVariables();
  SetCombinations(g, {{"Ed", "1.35*(1)+1.50*(2)"}, {"Ed,perm", "1.00*(1)+0.30*(2)"}});
  ASSERT_EQ(CalculateData(g), CalcOutcomeKind::Done);
  std::string caption;
  for (int code : {2 * 10000 + 1, 3 * 10000 + 1}) {  // the combination, the envelope
    g.BuildResultCurve(code, caption);
    EXPECT_TRUE(g.AbhebeZonen.empty()) << code << ": " << g.AbhebeZonen.size() / 2 << " zones from "
                                       << (g.AbhebeZonen.empty() ? 0.0 : g.AbhebeZonen[0]);
  }
}

}  // namespace
}  // namespace grum::beam::testing
