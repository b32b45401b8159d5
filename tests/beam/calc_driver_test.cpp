// The calculation driver on positions in memory: the two roads, the
// envelope's extremes by design situation, and the stops that write nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "beam/calc/calculation.h"
#include "beam/entry/exports.h"
#include "tests/beam/calc_test_util.h"
#include "tests/beam/data_test_util.h"

namespace grum::beam::testing {
namespace {

class CalcDriver : public DataTest {
 protected:
  // Two spans of 4 m, 4 parts each, three load cases.
  void TwoSpans(CGrumData& g) {
    MakeCalcBeam(g, {4.0, 4.0}, 30.0, 50.0, 4);
    g.BetonID = 3;
    SetLoadCases(g, {1, 2, 2});
    AddLineLoad(g, 1, 0, 20.0, 0.0, 4.0);
    AddLineLoad(g, 1, 1, 20.0, 0.0, 4.0);
    AddLineLoad(g, 2, 0, 10.0, 0.0, 4.0);
    AddPointLoad(g, 3, 1, 30.0, 2.0);
  }
};

TEST_F(CalcDriver, ExtremesTakeOnlyTheirDesignSituations) {
  // Soil pressure extremes: "Ed,rare" counts only for EC2 (code 1).
  for (int norm : {1, 0}) {
    SCOPED_TRACE(norm);
    CGrumData g;
    TwoSpans(g);
    g.Norm = norm;
    g.BetonID = 3;
    BedAllFields(g, 10000.0, 30.0, false);
    SetCombinations(g, {{"Ed", "1.35*(1)+1.50*(2)"},
                        {"Ed,perm", "1.00*(1)"},
                        {"Ed,rare", "1.00*(1)+1.00*(2)+1.00*(3)"},
                        {"Ed", "1.00*(3)"},
                        {"Ed,freq", "2.00*(1)"}});
    ASSERT_EQ(CalculateData(g), CalcOutcomeKind::Done);
    const auto& env = g.envelope;
    for (int p = 0; p < env.points; ++p) {
      const double m0 = g.GetEnvelopeValue(p, 0, 3), m3 = g.GetEnvelopeValue(p, 3, 3);
      EXPECT_DOUBLE_EQ(g.GetEnvelopeValue(p, 5, 3), std::max(m0, m3));
      EXPECT_EQ(g.GetEnvelopeValue(p, 5, 19), m0 >= m3 ? 0.0 : 3.0) << "ties keep the earlier combination";
      EXPECT_DOUBLE_EQ(g.GetEnvelopeValue(p, 5, 1), g.GetEnvelopeValue(p, 1, 1));
      EXPECT_EQ(g.GetEnvelopeValue(p, 6, 17), 1.0);
      if (norm == 1) {
        EXPECT_DOUBLE_EQ(g.GetEnvelopeValue(p, 5, 5), g.GetEnvelopeValue(p, 2, 5));
        EXPECT_EQ(g.GetEnvelopeValue(p, 5, 21), 2.0);
      } else {
        EXPECT_EQ(g.GetEnvelopeValue(p, 5, 5), -1.0e7) << "no soil-pressure situation for this code";
        EXPECT_EQ(g.GetEnvelopeValue(p, 6, 5), 1.0e7);
      }
      // N: the factor of load case 1 times the normal force (0 here; the rows exist).
      EXPECT_EQ(g.GetEnvelopeValue(p, 3, 0), 0.0);
      // A situation that feeds no extreme fills its own row only.
      EXPECT_DOUBLE_EQ(g.GetEnvelopeValue(p, 4, 3), 2.0 * g.GetEnvelopeValue(p, 1, 3));
    }
  }
}

// A situation the design code's combinations do not know would feed no
// extreme: the calculation stops at it, naming the combination.
TEST_F(CalcDriver, AnUnknownSituationStopsTheCalculation) {
  for (const char* art : {"xyz", "ED", ""}) {
    SCOPED_TRACE(art);
    CGrumData g;
    TwoSpans(g);
    g.Norm = 1;
    SetCombinations(g, {{"Ed", "1.35*(1)+1.50*(2)"}, {art, "1.35*(1)"}});
    grum::test::RecordMessages seen;
    EXPECT_EQ(CalculateData(g), CalcOutcomeKind::Stopped);
    ASSERT_EQ(seen.count(), 1u);
    EXPECT_EQ(seen.texts()[0].rfind(std::string("Lastkombination 2: Der Nachweis \"") + art +
                                        "\" ist keine Bemessungssituation nach EC",
                                    0),
              0u)
        << seen.texts()[0];
  }
}

TEST_F(CalcDriver, WithoutCombinationsTheExtremeRowsKeepTheirStartValues) {
  CGrumData g;
  TwoSpans(g);
  ASSERT_EQ(CalculateData(g), CalcOutcomeKind::Done);
  ASSERT_EQ(g.envelope.combinations, 0);
  EXPECT_EQ(g.envelope.data.size(), static_cast<std::size_t>(g.envelope.points + 5) * 2 * 25);
  for (int p = 0; p < g.envelope.points; ++p)
    for (int c = 1; c <= 5; ++c) {
      EXPECT_EQ(g.GetEnvelopeValue(p, 0, c), -1.0e7);
      EXPECT_EQ(g.GetEnvelopeValue(p, 1, c), 1.0e7);
    }
  EXPECT_EQ(g.Werto.size(), static_cast<std::size_t>(g.envelope.points));
  // Support results numbered 1.. within each load case.
  ASSERT_EQ(g.ErgLager.size(), 9u);
  for (std::size_t i = 0; i < g.ErgLager.size(); ++i) EXPECT_EQ(g.ErgLager[i].Nummer, static_cast<int>(i % 3) + 1);
}

TEST_F(CalcDriver, TensionRoadSolvesOncePerCombinationAndKeepsTheLoadCases) {
  CGrumData g;
  MakeLiftingBeam(g);
  SetCombinations(g, {{"Ed", "1.35*(1)"}, {"Ed", "1.35*(1)+1.50*(2)"}, {"Ed,rare", "1.00*(1)+1.00*(2)"}});
  CalcTimings t;
  ASSERT_EQ(CalculateData(g, &t), CalcOutcomeKind::Done);
  EXPECT_EQ(t.solverRuns, 5) << "all load cases, three combinations, all load cases again";
  // The data keeps the per-load-case results.
  int cases[3] = {};
  for (const auto& r : g.ErgSchnitt) ++cases[std::min(r.Lastfall, 2)];
  EXPECT_EQ(cases[1], cases[2]);
  EXPECT_GT(cases[1], 0);
  // The eccentric combination lifts the left end off: no soil pressure there,
  // while superposing the linear load cases would give tension (negative).
  const int last = 2;
  EXPECT_EQ(g.GetEnvelopeValue(0, last, 5), 0.0);
  double linear = 0.0;
  for (const auto& r : g.ErgSchnitt)
    if (r.nTeil == 0) linear += r.Pressa;
  EXPECT_LT(linear, 0.0);
  EXPECT_EQ(messages_.count(), 0u);
}

// A 30/60 beam of 2 x 4 m hanging on its middle support, bedded (ks 10000,
// 30 cm) without tension and lifted by 10 kN/m: all bedding lets go, the
// support carries the beam. The calculation settles without a word, and the
// support moment is q a^2 / 2 = 80 kNm (within 1 %: the half bedding left on
// the parts next to the support).
TEST_F(CalcDriver, ABeamLiftedOffItsBeddingHangsOnItsSupportWithoutAWord) {
  CGrumData g;
  MakeCalcBeam(g, {4.0, 4.0}, 30.0, 60.0, 10);
  g.Lager[0].cz = 0.0;
  g.Lager[2].cz = 0.0;
  BedAllFields(g, 10000.0, 30.0, true);
  SetLoadCases(g, {1});
  AddLineLoad(g, 1, 0, -10.0, 0.0, 8.0);
  SetCombinations(g, {{"Ed", "1.00*(1)"}});
  ASSERT_EQ(CalculateData(g), CalcOutcomeKind::Done);
  EXPECT_EQ(messages_.count(), 0u) << ::testing::PrintToString(messages_.texts());
  double m = 0.0;
  for (const auto& r : g.ErgSchnitt)
    if (r.Lastfall == 1 && std::fabs(r.Koore - 4.0) < 1e-9) m = r.Me;
  EXPECT_NEAR(m, 10.0 * 4.0 * 4.0 / 2.0, 0.8);
}

TEST_F(CalcDriver, NoLoadCaseOrAStopLeavesTheDocumentAsItWas) {
  const std::vector<std::function<void(CGrumData&)>> spoil = {
      [](CGrumData& g) { SetLoadCases(g, {}); },
      [](CGrumData& g) { g.BetonID = 500; },
      [](CGrumData& g) { SetCombinations(g, {{"Ed", "1.35*(7)"}}); },
      [](CGrumData& g) {
        SetCombinations(g, {{"Ed", "1.35*(1)"}});
        g.maxLK = 3;  // a damaged file: more rows than combinations
      },
  };
  for (std::size_t i = 0; i < spoil.size(); ++i) {
    SCOPED_TRACE(i);
    CGrumData g;
    TwoSpans(g);
    spoil[i](g);
    const RDoc d = Track(ToDocument(g));
    const std::string before = RIDOZ_SaveDocToString(d);
    EXPECT_EQ(calcFunc(d, 0), 1);
    EXPECT_FALSE(grum::entry::LastCalcOutcome().calculated);
    EXPECT_EQ(RIDOZ_SaveDocToString(d), before);
  }
  // The position without load cases stops silently; the others say why.
  const auto texts = messages_.texts();
  ASSERT_EQ(texts.size(), 3u) << ::testing::PrintToString(texts);
  EXPECT_EQ(texts[0], " Material für Stab 1 nicht vorhanden. Bitte ändern.");
  EXPECT_NE(texts[2].find("(3 erwartet, 1 vorhanden)"), std::string::npos) << texts[2];
}

// A bedding modulus above the bound, as a file may carry it, stops the
// calculation with the section named; nothing is clamped or written. At the
// bound the position calculates.
TEST_F(CalcDriver, ABeddingModulusAboveTheBoundStopsNamingTheSection) {
  for (const double ks : {1.0e12, 1.0e7}) {
    SCOPED_TRACE(ks);
    grum::test::RecordMessages rec;
    CGrumData g;
    MakeCalcBeam(g, {3.0, 3.0}, 80.0, 100.0, 10);
    g.BetonID = 3;
    for (CSupport& s : g.Lager) s.cz = 0.0;
    BedAllFields(g, ks, 80.0, true);
    SetLoadCases(g, {1, 2});
    AddPointLoad(g, 1, 1, 300.0, 0.0);
    AddPointLoad(g, 2, 1, 800.0, 3.0);
    SetCombinations(g, {{"Ed", "1.35*(1)+1.50*(2)"}});
    const RDoc d = Track(ToDocument(g));
    const std::string before = RIDOZ_SaveDocToString(d);
    EXPECT_EQ(calcFunc(d, 0), 1);
    if (ks > 1.0e7) {
      EXPECT_FALSE(grum::entry::LastCalcOutcome().calculated);
      EXPECT_EQ(RIDOZ_SaveDocToString(d), before);
      EXPECT_EQ(rec.texts(),
                std::vector<std::string>{"Bettungsabschnitt 1: Die Bettungsziffer 1e+12 kN/m³ ist größer als 10000000 "
                                         "kN/m³ (steifer als Fels) und nicht zulässig. Bitte die Bettungsziffer "
                                         "prüfen. Berechnung nicht möglich"});
    } else {
      EXPECT_TRUE(grum::entry::LastCalcOutcome().calculated) << ::testing::PrintToString(rec.texts());
    }
  }
}

// Values beyond the one set of bounds stop the calculation before anything
// is solved, naming the value with the digits that show why and the bound;
// nothing is written, no message shows "inf" or "nan". A negative bedding
// modulus is named under its section, as one above the bound.
TEST_F(CalcDriver, ValuesBeyondTheBoundsStopBeforeSolvingNamingTheValue) {
  struct Case {
    const char* what;
    std::function<void(CGrumData&)> spoil;
    const char* text;
  };
  const Case cases[] = {
      {"field length", [](CGrumData& g) { g.FeldLaengen[0] = 1e40; },
       "Feld 1: Länge 1e+40 m ist nicht zulässig (zulässig: 0.1 m bis 1000 m). Berechnung nicht möglich"},
      {"field of half a millimetre", [](CGrumData& g) { g.FeldLaengen[1] = 0.0005; },
       "Feld 2: Länge 0.0005 m ist nicht zulässig (zulässig: 0.1 m bis 1000 m). Berechnung nicht möglich"},
      // 3e5 cm and 1e20 cm went as far as the solver, which named a short element instead.
      {"section height", [](CGrumData& g) { g.Querschnitte[0].hoehe = 3e5; },
       "Querschnitt Feld 1: Höhe = 300000 cm ist nicht zulässig (zulässig: 0.1 cm bis 1000 cm). Berechnung nicht "
       "möglich"},
      {"section width", [](CGrumData& g) { g.Querschnitte[1].breite = 1e20; },
       "Querschnitt Feld 2: Breite = 1e+20 cm ist nicht zulässig (zulässig: 0.1 cm bis 1000 cm). Berechnung nicht "
       "möglich"},
      {"load value", [](CGrumData& g) { g.Lasten[0].val0 = 1e308; },
       "Last 1: Lastwert 1e+308 ist nicht zulässig (Betrag höchstens 1000000 kN, kN/m oder kNm). Berechnung nicht "
       "möglich"},
      {"load length", [](CGrumData& g) { g.Lasten[0].length = 0.0005; },
       "Last 1: Lastlänge 0.0005 m ist nicht zulässig (mindestens 0.001 m). Berechnung nicht möglich"},
      {"negative bedding modulus", [](CGrumData& g) { BedAllFields(g, -5.0, 30.0, true); },
       "Bettungsabschnitt 1: Die Bettungsziffer -5 kN/m³ ist negativ und nicht zulässig. Bitte die Bettungsziffer "
       "prüfen. Berechnung nicht möglich"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages_.sink().Clear();
    CGrumData g;
    TwoSpans(g);
    SetCombinations(g, {{"Ed", "1.35*(1)+1.50*(2)+1.50*(3)"}});
    c.spoil(g);
    const RDoc d = Track(ToDocument(g));
    const std::string before = RIDOZ_SaveDocToString(d);
    EXPECT_EQ(calcFunc(d, 0), 1);
    EXPECT_FALSE(grum::entry::LastCalcOutcome().calculated);
    EXPECT_EQ(RIDOZ_SaveDocToString(d), before);
    EXPECT_EQ(messages_.texts(), std::vector<std::string>{c.text});
  }
}

TEST_F(CalcDriver, AStaleCalculationIsNeverMixedIntoANewOne) {
  CGrumData g;
  TwoSpans(g);
  SetCombinations(g, {{"Ed", "1.35*(1)"}});
  ASSERT_EQ(CalculateData(g), CalcOutcomeKind::Done);
  const auto first = g.envelope.data;
  // Same position calculated again from its own results: identical.
  ASSERT_EQ(CalculateData(g), CalcOutcomeKind::Done);
  EXPECT_EQ(g.envelope.data, first);
  // A stop empties every result member.
  g.BetonID = 500;
  EXPECT_EQ(CalculateData(g), CalcOutcomeKind::Stopped);
  EXPECT_TRUE(g.ErgSchnitt.empty());
  EXPECT_TRUE(g.envelope.empty());
  EXPECT_TRUE(g.Teil.empty());
}

// A taken-over load whose action has no load case gets one, and the
// combinations are formed again with it, under the code that belongs to the
// design code (EC2 -> "EC"), which the calculation says.
TEST_F(CalcDriver, TakenOverLoadsGetALoadCaseAndCombinations) {
  CGrumData g;
  MakeCalcBeam(g, {6.0}, 30.0, 60.0, 6);
  g.BetonID = 3;
  SetLoadCases(g, {1});
  AddLineLoad(g, 1, 0, 10.0, 0.0, 6.0);
  g.lkData.SetNorm(0);  // stored under DIN 1055-100
  CLKData::LK_EinwType perm, imposed;
  perm.einw = 1;
  imposed.einw = 2;
  imposed.indexGruppe = imposed.indexGruppeHHHH = 1;
  imposed.indexKategorie = 1;
  g.lkData.einwirkungen = {perm, imposed};
  CLUDataObj rec;
  rec.position = "Rahmen R5";
  rec.auflager = "Stiel";
  LULoad take;
  take.lc = 2;
  take.ltype = 10;
  take.node = 1;
  take.offset = 1.5;
  take.val[2] = 40.0;
  rec.m_load = {take};
  g.luData.records = {rec};
  ASSERT_EQ(CalculateData(g), CalcOutcomeKind::Done);
  EXPECT_EQ(g.maxLF, 2);
  EXPECT_EQ(g.lkData.lastfaelle.back().lf, 2);
  EXPECT_EQ(g.lkData.lastfaelle.back().einw, 2);
  EXPECT_EQ(g.lkData.norm, 3);
  EXPECT_EQ(g.lknorm, 3) << "the header follows, so the next read keeps the code";
  ASSERT_GT(g.maxLK, 0);
  // 1.35 G + 1.50 Q is among them (EN 1990 (6.10)).
  bool found = false;
  for (const auto& c : g.lkData.results) found = found || (c.art == "Ed" && c.regel == "1.35*(1)+1.50*(2)");
  EXPECT_TRUE(found);
  // Load case 2 alone: 40 kN at 1.5 m of a 6 m span, A = 40 x 4.5 / 6 = 30 kN.
  double a = 0.0;
  for (const auto& r : g.ErgLager)
    if (r.Lastfall == 2 && std::fabs(r.Koor) < 1e-9) a = r.Az;
  EXPECT_NEAR(a, 30.0, 1e-6);
  const auto texts = messages_.texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(texts[0].find("Lastfall 2 für Einwirkung 2 angelegt"), std::string::npos) << texts[0];
  EXPECT_NE(texts[1].find("nach EC (3) gebildet, passend zur Bemessungsnorm, statt nach DIN 1055-100 (0)"),
            std::string::npos)
      << texts[1];
}

}  // namespace
}  // namespace grum::beam::testing

namespace grum::beam::testing {
namespace {

// One field of 3 m (80/100, 10 parts) held by bedding alone that takes no
// tension (ks 20 MN/m³, 80 cm wide), no support. Compression-only bedding can
// balance the loads only when their resultant presses down strictly inside
// the bedded length; at its edge or beyond, or lifting, the beam is a
// mechanism whatever the bedding modulus, and must be refused.
TEST_F(CalcDriver, BeamHeldByBeddingWithoutTensionIsRefusedWhenTheLoadsCannotBeBalanced) {
  struct Case {
    const char* what;
    std::vector<std::pair<double, double>> loads;  // (kN downwards, offset m)
    bool refused;
  };
  const std::vector<Case> cases = {
      {"150 kN at the start edge", {{150.0, 0.0}}, true},
      {"150 kN at the far edge", {{150.0, 3.0}}, true},
      {"150 kN lifting at the middle", {{-150.0, 1.5}}, true},
      {"resultant at the edge: 100 kN at 0, 50 kN up at 1.5 and 25 kN at 3", {{100.0, 0.0}, {-50.0, 1.5}, {25.0, 3.0}},
       true},
      {"150 kN at 0.5 m", {{150.0, 0.5}}, false},
      {"150 kN at each edge", {{150.0, 0.0}, {150.0, 3.0}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CGrumData g;
    MakeCalcBeam(g, {3.0}, 80.0, 100.0, 10);
    g.BetonID = 3;
    for (CSupport& s : g.Lager) s.cz = 0.0;
    BedAllFields(g, 20000.0, 80.0, true);
    SetLoadCases(g, {1});
    for (const auto& [f, x] : c.loads) AddPointLoad(g, 1, 0, f, x);
    SetCombinations(g, {{"Ed", "1.00*(1)"}});
    grum::test::RecordMessages rec;
    const CalcOutcomeKind k = CalculateData(g);
    if (!c.refused) {
      EXPECT_EQ(k, CalcOutcomeKind::Done) << ::testing::PrintToString(rec.texts());
      EXPECT_EQ(rec.count(), 0u) << ::testing::PrintToString(rec.texts());
      continue;
    }
    EXPECT_EQ(k, CalcOutcomeKind::Stopped);
    ASSERT_EQ(rec.count(), 1u) << ::testing::PrintToString(rec.texts());
    EXPECT_NE(rec.texts()[0].find("ohne Halt"), std::string::npos) << rec.texts()[0];
  }
}

// Bedding without tension: a load case that alone would lift the beam off
// (wind suction) is no reason to refuse a position whose combinations all
// press it onto the soil, whatever number that load case has. A free beam
// of 6 m, 80/100, on ks = 20 MN/m³ 80 cm wide; suction -5 kN/m and dead load
// 20 kN/m as load cases 1 and 2 or 2 and 1; combinations 1.0 g and
// 1.5 w + 1.0 g. A beam with free ends under a uniform load sinks uniformly
// (EI w^(4) + k w = q holds with w = q / k, and M = V = 0 at the ends):
// w = q / k with k = ks b, soil pressure q / b, no moment.
TEST_F(CalcDriver, ALoadCaseThatAloneLiftsTheBeamStopsNothingTheCombinationsHold) {
  constexpr double ks = 20000.0, b = 0.8, suction = -5.0, dead = 20.0;
  for (bool windFirst : {false, true}) {
    SCOPED_TRACE(windFirst ? "suction is load case 1" : "dead load is load case 1");
    messages_.sink().Clear();
    CGrumData g;
    MakeCalcBeam(g, {3.0, 3.0}, 80.0, 100.0, 6);
    g.BetonID = 3;
    for (CSupport& s : g.Lager) s.cz = 0.0;
    BedAllFields(g, ks, 100.0 * b, true);
    SetLoadCases(g, {1, 1});
    const int w = windFirst ? 1 : 2, gk = windFirst ? 2 : 1;
    AddLineLoad(g, w, 0, suction, 0.0, 6.0);
    AddLineLoad(g, gk, 0, dead, 0.0, 6.0);
    const std::string gs = std::to_string(gk), ws = std::to_string(w);
    SetCombinations(g, {{"Ed", "1.00*(" + gs + ")"}, {"Ed", "1.50*(" + ws + ")+1.00*(" + gs + ")"}});
    ASSERT_EQ(CalculateData(g), CalcOutcomeKind::Done) << ::testing::PrintToString(messages_.texts());
    const double q[2] = {dead, 1.5 * suction + dead};
    for (int e = 0; e < 2; ++e)
      for (int p = 0; p < g.envelope.points; ++p) {
        EXPECT_NEAR(g.envelope.Get(p, e, 1), q[e] / (ks * b), 1e-9) << e << " " << p;
        EXPECT_NEAR(g.envelope.Get(p, e, 5), q[e] / b, 1e-6) << e << " " << p;
        EXPECT_NEAR(g.envelope.Get(p, e, 3), 0.0, 1e-6) << e << " " << p;
      }
    // Each load case has its results; the suction's are those of a bedding
    // that holds it, since alone it would be held by nothing.
    for (const CGrumData::CLFErgSchnitt& r : g.ErgSchnitt) {
      const double qc = r.Lastfall == w ? suction : dead;
      EXPECT_NEAR(r.wa, qc / (ks * b), 1e-9);
    }
    // Said when the suction is load case 1 (which decides the contact of
    // the load-case results), and only then.
    EXPECT_EQ(messages_.count(), windFirst ? 1u : 0u) << ::testing::PrintToString(messages_.texts());
  }
}

}  // namespace
}  // namespace grum::beam::testing
