// The soil-pressure envelope under every design code with bedding: formed of
// the combinations of the situation the bedding page's rule names, and so
// named by the curve's caption, the results tree and the summary; never the
// values of one load case in its place without a word.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "beam/calc/calculation.h"
#include "beam/calc/summary.h"
#include "beam/data/bettung.h"
#include "tests/beam/calc_examples.h"
#include "tests/beam/calc_test_util.h"
#include "tests/beam/data_test_util.h"

namespace grum::beam::testing {
namespace {

constexpr int kSoil = 5, kSoilGoverning = 21;

class SoilEnvelope : public DataTest {
 protected:
  // The combinations formed anew for the code and the rule, as the bedding
  // page forms them when its rule is chosen.
  static void Form(CGrumData& g, int norm, int strGeo) {
    g.Norm = norm;
    g.Bettung.m_id_GZ2 = strGeo;
    ASSERT_TRUE(CBettung::CheckLoadCases(g));
    ASSERT_GT(g.maxLK, 0);
  }
  static const CalcExtreme* SoilExtreme(const CalcSummary& s, bool isMax) {
    for (const CalcExtreme& x : s.extremes)
      if (x.quantity == "p" && x.isMax == isMax) return &x;
    return nullptr;
  }
};

struct SoilCase {
  int norm;
  int strGeo;             // the bedding page's rule: 0 "GZ 2", 1 "STR,GEO 1"
  const char* situation;  // whose combinations give the soil pressure
  double gammaG, gammaGinf, gammaQ;  // its partial factors
};
// EC2 and its French and British annexes combine by EN 1990 without a ground
// situation: the characteristic "Ed,rare" stands for "GZ 2". The German
// annex combines by DIN EN 1990/NA with DIN 1054's "GZ 2". DIN 1045-1 takes
// DIN 1055-100 with DIN 1054:2005 ("GZ 1B1": 1.35 / 1.00 / 1.50), SIA 262
// takes SIA 260 ("GZ 1B1", type 2: 1.35 / 0.80 / 1.50).
constexpr SoilCase kSoilCases[] = {
    {1, 0, "Ed,rare", 1.0, 1.0, 1.0},    {1, 1, "STR,GEO 1", 1.35, 1.0, 1.5},  {10, 0, "GZ 2", 1.0, 1.0, 1.0},
    {10, 1, "STR,GEO 1", 1.35, 1.0, 1.5}, {11, 0, "Ed,rare", 1.0, 1.0, 1.0},   {11, 1, "STR,GEO 1", 1.35, 1.0, 1.5},
    {12, 0, "Ed,rare", 1.0, 1.0, 1.0},   {12, 1, "STR,GEO 1", 1.35, 1.0, 1.5}, {0, 0, "GZ 2", 1.0, 1.0, 1.0},
    {0, 1, "GZ 1B1", 1.35, 1.0, 1.5},    {2, 0, "GZ 2", 1.0, 1.0, 1.0},        {2, 1, "GZ 1B1", 1.35, 0.8, 1.5},
};

TEST_F(SoilEnvelope, EveryCodeNamesACombinationAndTheBeddingTakesNoTension) {
  for (const SoilCase& c : kSoilCases) {
    SCOPED_TRACE(std::to_string(c.norm) + "/" + c.situation);
    CGrumData g;
    BuildFoundationBeam(g);  // the shipped example: the left end lifts off
    Form(g, c.norm, c.strGeo);
    ASSERT_EQ(g.Bettung.BettungsID, 2);
    ASSERT_EQ(CalculateData(g), CalcOutcomeKind::Done);
    const int maxRow = g.maxLK, minRow = g.maxLK + 1;
    const auto& combos = g.lkData.results;
    for (int p = 0; p < g.envelope.points; ++p) {
      for (int row : {maxRow, minRow}) {
        const int e = static_cast<int>(g.GetEnvelopeValue(p, row, kSoilGoverning));
        ASSERT_GE(e, 0) << "point " << p << ": no combination gives the soil pressure";
        ASSERT_LT(e, g.maxLK);
        EXPECT_EQ(combos[static_cast<std::size_t>(e)].art, c.situation) << "point " << p;
      }
      // Tension is excluded: no combination pulls on the soil.
      EXPECT_GE(g.GetEnvelopeValue(p, minRow, kSoil), -1e-6) << "point " << p;
      EXPECT_GE(g.GetEnvelopeValue(p, maxRow, kSoil), g.GetEnvelopeValue(p, minRow, kSoil));
    }
    // The curve's caption names the same situation (the results tree: tests/dialogs).
    std::string caption;
    g.BuildResultCurve(10000 * (g.maxLK + 1) + 5, caption);
    EXPECT_NE(caption.find(std::string("[") + c.situation + "]"), std::string::npos) << caption;
    EXPECT_FALSE(g.KurveWerte.empty());
    // The summary names a combination of that situation, and no value below 0.
    const CalcSummary s = Summarize(g);
    const CalcExtreme* hi = SoilExtreme(s, true);
    const CalcExtreme* lo = SoilExtreme(s, false);
    ASSERT_NE(hi, nullptr);
    ASSERT_NE(lo, nullptr);
    for (const CalcExtreme* x : {hi, lo}) {
      ASSERT_EQ(x->source.rfind("LK ", 0), 0u) << x->source;
      const int n = std::stoi(x->source.substr(3));
      ASSERT_GE(n, 1);
      ASSERT_LE(n, g.maxLK);
      EXPECT_EQ(combos[static_cast<std::size_t>(n - 1)].art, c.situation);
    }
    EXPECT_GE(lo->value, -1e-6);
    EXPECT_GT(hi->value, 0.0);
    for (const CalcNote& n : s.notes) EXPECT_NE(n.quantity, "p") << n.text;
  }
}

// Hand check: a free beam bedded along its whole length under a uniform line
// load settles without bending, so the soil pressure is q / b everywhere.
// q = 100 kN/m permanent and 50 kN/m imposed on b = 0.50 m: the largest is
// (gamma_G G + gamma_Q Q) / b, the smallest gamma_G,inf G / b, e.g.
//   characteristic ("GZ 2" / "Ed,rare"): 1.00 G + 1.00 Q -> 300 kN/m², G alone -> 200 kN/m²;
//   "STR,GEO 1" (gamma_G 1.35 / 1.00, gamma_Q 1.50): 1.35 G + 1.50 Q -> 420 kN/m², 1.00 G -> 200 kN/m².
TEST_F(SoilEnvelope, AUniformLoadOnAFreeBeddedBeamPressesLoadOverWidth) {
  for (const SoilCase& c : kSoilCases) {
    SCOPED_TRACE(std::to_string(c.norm) + "/" + c.situation);
    CGrumData g;
    MakeCalcBeam(g, {4.0}, 50.0, 60.0, 8);
    for (CSupport& s : g.Lager) s.cz = 0.0;  // carried by the soil alone
    BedAllFields(g, 30000.0, 50.0, true);
    SetLoadCases(g, {1, 2});
    AddLineLoad(g, 1, 0, 100.0, 0.0, 4.0);
    AddLineLoad(g, 2, 0, 50.0, 0.0, 4.0);
    Form(g, c.norm, c.strGeo);
    ASSERT_EQ(CalculateData(g), CalcOutcomeKind::Done);
    const double hi = (c.gammaG * 100.0 + c.gammaQ * 50.0) / 0.5;
    const double lo = c.gammaGinf * 100.0 / 0.5;
    for (int p = 0; p < g.envelope.points; ++p) {
      EXPECT_NEAR(g.GetEnvelopeValue(p, g.maxLK, kSoil), hi, 1e-6 * hi) << "point " << p;
      EXPECT_NEAR(g.GetEnvelopeValue(p, g.maxLK + 1, kSoil), lo, 1e-6 * lo) << "point " << p;
    }
  }
}

// Combinations that hold no combination of the soil's situation (the code
// changed in the file, not on the page): the summary says so and shows no
// load case's values in their place. Without any combination the load cases
// are shown, and said to be load cases.
TEST_F(SoilEnvelope, TheSummaryNeverShowsOneLoadCaseUnsaid) {
  {
    CGrumData g;
    BuildFoundationBeam(g);
    Form(g, 1, 0);  // "Ed,rare" rows, no "GZ 2"
    g.Norm = 10;
    ASSERT_EQ(CalculateData(g), CalcOutcomeKind::Done);
    const CalcSummary s = Summarize(g);
    EXPECT_EQ(SoilExtreme(s, true), nullptr);
    EXPECT_EQ(SoilExtreme(s, false), nullptr);
    bool said = false;
    for (const CalcNote& n : s.notes)
      said = said || (n.quantity == "p" && n.text.find("\"GZ 2\"") != std::string::npos);
    EXPECT_TRUE(said);
    // The moments still come from the design combinations.
    for (const CalcExtreme& x : s.extremes) EXPECT_EQ(x.source.rfind("LK ", 0), 0u) << x.quantity;
  }
  {
    CGrumData g;
    MakeLiftingBeam(g);  // load cases, no combination
    ASSERT_EQ(CalculateData(g), CalcOutcomeKind::Done);
    const CalcSummary s = Summarize(g);
    ASSERT_NE(SoilExtreme(s, true), nullptr);
    EXPECT_EQ(SoilExtreme(s, true)->source.rfind("LF ", 0), 0u);
    int notes = 0;
    for (const CalcNote& n : s.notes) notes += n.text.find("Lastfälle") != std::string::npos ? 1 : 0;
    EXPECT_EQ(notes, 4) << "one for each quantity: M, V, w, p";
    // The load cases are solved with every spring: their soil pressure may pull.
    for (const CalcNote& n : s.notes)
      if (n.quantity == "p") {
        EXPECT_NE(n.text.find("Zugfedern nicht ausgeschlossen"), std::string::npos) << n.text;
      }
  }
}

}  // namespace
}  // namespace grum::beam::testing
