// Bedding: soil layers to bedding modulus, the equivalent rectangle of the
// bedded footprint, the load-case check and the "Bettung" element.
#include <cmath>
#include <limits>

#include "tests/beam/data_test_util.h"

namespace {

using grum::beam::testing::DataTest;
using grum::beam::testing::MakeBeam;

const std::string kKsFailed = "Umrechnung nicht möglich. Bettungsziffer wird auf 1000.0 kN/m³ gesetzt.";

struct Layers {
  double z[10] = {};
  double es[10] = {};
};

Layers MakeLayers(std::initializer_list<std::pair<double, double>> zEs) {
  Layers l;
  int i = 0;
  for (const auto& [z, es] : zEs) {
    l.z[i] = z;
    l.es[i] = es;
    ++i;
  }
  return l;
}

class BettungTest : public DataTest {};

// ---- soil layers -> ks -----------------------------------------------------------------------------
// Settlement s = p b sum (f_k - f_(k-1)) / Es_k, ks = p / s, with f(a/b, z/b)
// from the table of settlement coefficients of a rectangular footing.

TEST_F(BettungTest, KsOfWorkedExamples) {
  struct Case {
    double a, b;
    Layers layers;
    double ks;
    const char* why;
  };
  const Case cases[] = {
      // a/b = 1, z/b = 2: f = 0.64; ks = 1 / (0.64 / 10000 * 2) = 7812.5.
      {2.0, 2.0, MakeLayers({{4.0, 10000.0}}), 7812.5, "one layer, square"},
      // z/b = 1: f = 0.49, z/b = 2: f = 0.64;
      // ks = 1 / ((0.49 / 10000 + 0.15 / 40000) * 2) = 1 / (5.275e-5 * 2) = 9478.67.
      {2.0, 2.0, MakeLayers({{2.0, 10000.0}, {4.0, 40000.0}}), 1.0 / (5.275e-5 * 2.0), "two layers"},
      // a/b = 1.5, z/b = 1.5: f = 0.65; ks = 20000 / 1.3 = 15384.6.
      {3.0, 2.0, MakeLayers({{3.0, 20000.0}}), 20000.0 / 1.3, "rectangle"},
      // A layer softer than 1 kN/m² and a layer thinner than 1 mm take no part.
      {2.0, 2.0, MakeLayers({{1.0, 0.5}, {4.0, 10000.0}}), 7812.5, "soft layer skipped"},
      {2.0, 2.0, MakeLayers({{0.0005, 10000.0}, {4.0, 10000.0}}), 7812.5, "thin layer skipped"},
      // Beyond the table (a/b = 200, z/b = 30) the last row and column hold: f = 2.48.
      {400.0, 2.0, MakeLayers({{60.0, 10000.0}}), 10000.0 / (2.48 * 2.0), "clamped"},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(CBettung::KsFromSoilLayers(c.a, c.b, c.layers.z, c.layers.es), c.ks, 1e-6 * c.ks) << c.why;
  }
  EXPECT_NEAR(CBettung::KsFromSoilLayers(2.0, 2.0, cases[1].layers.z, cases[1].layers.es), 9478.67, 0.01);
  EXPECT_NEAR(CBettung::KsFromSoilLayers(3.0, 2.0, cases[2].layers.z, cases[2].layers.es), 15384.6, 0.05);
  EXPECT_EQ(messages_.count(), 0u);
}

TEST_F(BettungTest, SettlementCoefficientInterpolatesBilinearly) {
  EXPECT_DOUBLE_EQ(CBettung::SettlementCoefficient(1.0, 2.0), 0.64);
  EXPECT_DOUBLE_EQ(CBettung::SettlementCoefficient(100.0, 20.0), 2.48);
  // Middle of the cell a/b 1..1.5, z/b 0.4..0.6: mean of 0.29, 0.31, 0.37, 0.40.
  EXPECT_NEAR(CBettung::SettlementCoefficient(1.25, 0.5), (0.29 + 0.31 + 0.37 + 0.40) / 4.0, 1e-12);
  // Below the first row the first interval extrapolates: 0.18 - 0.5 * (0.29 - 0.18).
  EXPECT_NEAR(CBettung::SettlementCoefficient(1.0, 0.1), 0.125, 1e-12);
  // Beyond the last row and column: the corner value.
  EXPECT_DOUBLE_EQ(CBettung::SettlementCoefficient(500.0, 50.0), 2.48);
}

TEST_F(BettungTest, ImpossibleConversionGivesThousandWithMessage) {
  const Layers none;
  const Layers decreasing = MakeLayers({{4.0, 10000.0}, {2.0, 20000.0}});
  const Layers good = MakeLayers({{4.0, 10000.0}});
  Layers notFinite = good;
  notFinite.es[0] = std::numeric_limits<double>::infinity();
  struct Case {
    double a, b;
    const Layers* layers;
  };
  const Case cases[] = {{2.0, 2.0, &none}, {2.0, 2.0, &decreasing}, {0.0, 2.0, &good},
                        {2.0, 0.0, &good}, {2.0, 2.0, &notFinite},  {std::nan(""), 2.0, &good}};
  for (const Case& c : cases) {
    messages_.sink().Clear();
    EXPECT_EQ(CBettung::KsFromSoilLayers(c.a, c.b, c.layers->z, c.layers->es), 1000.0);
    EXPECT_EQ(messages_.texts(), std::vector<std::string>{kKsFailed});
  }
}

// ---- equivalent rectangle ------------------------------------------------------------------------------

TEST_F(BettungTest, EquivalentRectangleOfFootprints) {
  CGrumData g;
  double w, l, a, xs, ys;

  // A square: one field of 2 m, 200 cm wide.
  MakeBeam(g, {2.0});
  g.Querschnitte[0].breite = 200.0;
  ASSERT_TRUE(CBettung::ComputeEquivalentArea(0, 1, g, w, l, a, xs, ys));
  EXPECT_NEAR(w, 2.0, 1e-12);
  EXPECT_NEAR(l, 2.0, 1e-12);
  EXPECT_NEAR(a, 4.0, 1e-12);
  EXPECT_NEAR(xs, 1.0, 1e-12);
  EXPECT_NEAR(ys, 0.0, 1e-12);

  // Two fields 2 m x 2 m and 2 m x 1 m (widths 200 and 100 cm):
  // A = 6, x_c = (4 * 1 + 2 * 3) / 6, I about the cross axis
  // = 2*2^3/12 + 4 (1 - x_c)^2 + 1*2^3/12 + 2 (3 - x_c)^2, about the beam axis
  // = 2*2^3/12 + 2*1^3/12; l = sqrt(A sqrt(I_cross / I_axis)), b = A / l.
  MakeBeam(g, {2.0, 2.0});
  g.Querschnitte[0].breite = 200.0;
  g.Querschnitte[1].breite = 100.0;
  const double A = 6.0, xc = 10.0 / 6.0;
  const double iCross = 16.0 / 12.0 + 4.0 * (1.0 - xc) * (1.0 - xc) + 8.0 / 12.0 + 2.0 * (3.0 - xc) * (3.0 - xc);
  const double iAxis = 16.0 / 12.0 + 2.0 / 12.0;
  const double lRef = std::sqrt(A * std::sqrt(iCross / iAxis));
  ASSERT_TRUE(CBettung::ComputeEquivalentArea(0, 2, g, w, l, a, xs, ys));
  EXPECT_NEAR(l, lRef, 1e-9);
  EXPECT_NEAR(w, A / lRef, 1e-9);
  EXPECT_NEAR(a, A, 1e-9);
  EXPECT_NEAR(xs, xc, 1e-12);

  // Only the second field: 2 m x 1 m starting at x = 2.
  ASSERT_TRUE(CBettung::ComputeEquivalentArea(1, 2, g, w, l, a, xs, ys));
  EXPECT_NEAR(l, 2.0, 1e-9);
  EXPECT_NEAR(w, 1.0, 1e-9);
  EXPECT_NEAR(xs, 3.0, 1e-12);
}

TEST_F(BettungTest, ContactWidthFollowsFlangeAndHaunch) {
  CGrumData g;
  MakeBeam(g, {4.0});
  double w, l, a, xs, ys;
  // A haunch from 100 to 300 cm: a trapezoid of area (1 + 3) / 2 * 4 = 8 whose
  // centroid lies h (b1 + 2 b2) / (3 (b1 + b2)) = 4 * 7 / 12 from the narrow end.
  g.Querschnitte[0].art = 1;
  g.Querschnitte[0].breite = 100.0;
  g.Querschnitte[0].breite1 = 300.0;
  ASSERT_TRUE(CBettung::ComputeEquivalentArea(0, 1, g, w, l, a, xs, ys));
  EXPECT_NEAR(a, 8.0, 1e-12);
  EXPECT_NEAR(xs, 28.0 / 12.0, 1e-12);

  // A T-beam bears on its web when the flange is on top, on its flange when below.
  g.Querschnitte[0] = CGrumData::CQuer();
  g.Querschnitte[0].type = 1;
  g.Querschnitte[0].breite = 50.0;
  g.Querschnitte[0].flanschbreite = 150.0;
  g.Querschnitte[0].lage = 0;
  ASSERT_TRUE(CBettung::ComputeEquivalentArea(0, 1, g, w, l, a, xs, ys));
  EXPECT_NEAR(a, 4.0 * 0.5, 1e-12);
  g.Querschnitte[0].lage = 1;
  ASSERT_TRUE(CBettung::ComputeEquivalentArea(0, 1, g, w, l, a, xs, ys));
  EXPECT_NEAR(a, 4.0 * 1.5, 1e-12);
  EXPECT_NEAR(w, 1.5, 1e-9);
  EXPECT_NEAR(l, 4.0, 1e-9);
}

TEST_F(BettungTest, EmptyFootprintGivesNothing) {
  CGrumData g;
  MakeBeam(g, {3.0, 3.0});
  double w = 9, l = 9, a = 9, xs = 9, ys = 9;
  EXPECT_FALSE(CBettung::ComputeEquivalentArea(1, 1, g, w, l, a, xs, ys));
  EXPECT_FALSE(CBettung::ComputeEquivalentArea(2, 0, g, w, l, a, xs, ys));
  EXPECT_EQ(w + l + a + xs + ys, 0.0);
  g.Querschnitte[0].breite = 0.0;
  EXPECT_FALSE(CBettung::ComputeEquivalentArea(0, 1, g, w, l, a, xs, ys));
  // And the conversion refuses a rectangle without area.
  const Layers one = MakeLayers({{4.0, 10000.0}});
  EXPECT_EQ(CBettung::KsFromSoilLayers(l, w, one.z, one.es), 1000.0);
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{kKsFailed});
}

// ---- load-case check --------------------------------------------------------------------------------------

TEST_F(BettungTest, CheckLoadCasesNeedsLoadCasesWithActions) {
  CGrumData g;
  g.maxLF = 0;
  EXPECT_FALSE(CBettung::CheckLoadCases(g));
  g.maxLF = 2;
  g.lkData.lastfaelle = {{1, 0}, {2, 0}};
  EXPECT_FALSE(CBettung::CheckLoadCases(g));
  g.lkData.lastfaelle.clear();
  EXPECT_FALSE(CBettung::CheckLoadCases(g));
  EXPECT_EQ(messages_.texts(),
            (std::vector<std::string>{"Bitte zuerst im Kapitel Belastung Lastfälle definieren.",
                                      "Bitte allen Lastfällen eine Einwirkung zuordnen.",
                                      "Bitte allen Lastfällen eine Einwirkung zuordnen."}));
  EXPECT_EQ(g.maxLK, 0);
}

TEST_F(BettungTest, CheckLoadCasesRegeneratesTheCombinations) {
  CGrumData g;
  g.Norm = 1;  // EC2: combination code 3
  g.maxLF = 2;
  g.lkData.lastfaelle = {{1, 1}, {2, 2}};  // permanent and imposed
  g.lkData.results.resize(40);            // stale combinations go
  ASSERT_TRUE(CBettung::CheckLoadCases(g));
  EXPECT_EQ(g.lkData.norm, 3);
  EXPECT_GT(g.maxLK, 0);
  EXPECT_EQ(g.maxLK, static_cast<int>(g.lkData.results.size()));
  // Every generated rule reads back within the two load cases.
  double f[100];
  int c[100];
  for (const CLKData::LK_ResultType& r : g.lkData.results)
    EXPECT_TRUE(CGrumData::ParseCombinationFactors(r.regel, f, c, g.maxLF)) << r.regel;
}

TEST_F(BettungTest, RefusedCombinationRunKeepsTheOldCombinations) {
  CGrumData g;
  g.Norm = 1;
  g.maxLF = 2;
  g.lkData.lastfaelle = {{1, 1}, {2, 2}};
  ASSERT_TRUE(CBettung::CheckLoadCases(g));
  const auto keep = g.lkData.results;
  const int maxLK = g.maxLK;
  ASSERT_GT(maxLK, 0);
  // 13 imposed load cases in one action: more than the 12 that may act together.
  g.maxLF = 14;
  for (int lf = 3; lf <= 14; ++lf) g.lkData.lastfaelle.push_back({lf, 2});
  EXPECT_FALSE(CBettung::CheckLoadCases(g));
  EXPECT_EQ(g.maxLK, maxLK);
  ASSERT_EQ(g.lkData.results.size(), keep.size());
  EXPECT_EQ(g.lkData.results.front().regel, keep.front().regel);
  ASSERT_FALSE(messages_.texts().empty());
  EXPECT_NE(messages_.texts().back().find("höchstens 12"), std::string::npos) << messages_.texts().back();
}

// ---- the "Bettung" element -----------------------------------------------------------------------------------

CBettung::Bett_Struct Section(int nr, int start, int end, double ks) {
  CBettung::Bett_Struct s;
  s.Nummer = nr;
  s.StartPos = start;
  s.EndPos = end;
  s.Bettungsziffer = ks;
  s.Bettungsbreite = 60.0;
  s.Tiefe[0] = 4.0;
  s.Steifeziffer[0] = 10000.0;
  s.BodenID[0] = 3;
  s.BodenName = "Schluff";
  return s;
}

TEST_F(BettungTest, WritesOneDataElementWithTheSectionsInOrder) {
  const RDoc d = Parse(R"(<root><input><Bettung BettungsID="1"><BettungsDaten/><BettungsDaten/></Bettung></input></root>)");
  const RElem input = RIDOZ_FindFirstChild(RIDOZ_GetRootElement(d), "input");
  CBettung b;
  b.BettungsID = 2;
  b.m_id_GZ2 = 1;
  b.Abschnitte = {Section(1, 0, 1, 5000.0), Section(2, 1, 3, 20000.0)};
  b.SaveToDoc(input);
  const RElem be = RIDOZ_FindFirstChild(input, "Bettung");
  EXPECT_EQ(AttrNames(be), (std::vector<std::string>{"BettungsID", "m_id_GZ2"}));
  EXPECT_EQ(ChildNames(be), std::vector<std::string>{"BettungsDaten"});
  const RElem daten = RIDOZ_FindFirstChild(be, "BettungsDaten");
  ASSERT_EQ(ChildNames(daten), (std::vector<std::string>(2, "BettungsWerte")));
  const RElem w = RIDOZ_FindFirstChild(daten, "BettungsWerte");
  std::vector<std::string> attrs = {"Bettungsziffer", "Bettungsbreite"};
  for (int i = 0; i < 10; ++i)
    for (const char* n : {"BodenID", "Steifeziffer", "Tiefe"}) attrs.push_back(n + std::to_string(i));
  for (const char* n : {"BodenName", "Bsteife", "ErsatzBreite", "ErsatzFlaeche", "ErsatzLaenge", "Nummer", "StartPos",
                        "EndPos", "xs", "ys"})
    attrs.push_back(n);
  EXPECT_EQ(AttrNames(w), attrs);
  EXPECT_EQ(RIDOZ_GetInt(RIDOZ_FindNextChild(w, "BettungsWerte"), "Nummer"), 2);

  CBettung r;
  r.ReadFromDoc(input);
  EXPECT_TRUE(r == b);
}

// The fields a section covers are read within one field beyond the largest
// beam on either side, where a number changes nothing.
TEST_F(BettungTest, SectionFieldsAreKeptWithinTheModelsLimits) {
  const RDoc d = Parse(R"(<root><input><Bettung BettungsID="0"><BettungsDaten>)"
                       R"(<BettungsWerte StartPos="-2147483648" EndPos="2147483647"/>)"
                       R"(<BettungsWerte StartPos="2" EndPos="1001"/>)"
                       R"(<BettungsWerte StartPos="1002" EndPos="-7"/>)"
                       R"(</BettungsDaten></Bettung></input></root>)");
  CBettung r;
  r.ReadFromDoc(RIDOZ_FindFirstChild(RIDOZ_GetRootElement(d), "input"));
  ASSERT_EQ(r.Abschnitte.size(), 3u);
  EXPECT_EQ(r.Abschnitte[0].StartPos, -1);
  EXPECT_EQ(r.Abschnitte[0].EndPos, 1001);
  EXPECT_EQ(r.Abschnitte[1].StartPos, 2);
  EXPECT_EQ(r.Abschnitte[1].EndPos, 1001);
  EXPECT_EQ(r.Abschnitte[2].StartPos, 1001);
  EXPECT_EQ(r.Abschnitte[2].EndPos, -1);
}

// The page's choices outlive the sections: the rule the combinations were
// formed by is read back; a position with neither has no element.
TEST_F(BettungTest, WithoutSectionsTheElementKeepsOnlyTheChoices) {
  const RDoc d = Parse(R"(<root><input><Bettung BettungsID="2" m_id_GZ2="1"><BettungsDaten><BettungsWerte Nummer="1"/>)"
                       R"(</BettungsDaten></Bettung></input></root>)");
  const RElem input = RIDOZ_FindFirstChild(RIDOZ_GetRootElement(d), "input");
  CBettung ruleOnly;
  ruleOnly.m_id_GZ2 = 1;
  ruleOnly.SaveToDoc(input);
  const RElem be = RIDOZ_FindFirstChild(input, "Bettung");
  ASSERT_NE(be, 0u);
  EXPECT_EQ(RIDOZ_GetInt(be, "BettungsID"), 0);
  EXPECT_EQ(RIDOZ_GetInt(be, "m_id_GZ2"), 1);
  EXPECT_TRUE(ChildNames(be).empty());
  CBettung r;
  r.Abschnitte = {Section(1, 0, 1, 5000.0)};
  r.ReadFromDoc(input);
  EXPECT_EQ(r.m_id_GZ2, 1);
  EXPECT_TRUE(r.Abschnitte.empty());

  CBettung empty;
  empty.SaveToDoc(input);
  EXPECT_EQ(RIDOZ_FindFirstChild(input, "Bettung"), 0u);
  // Reading a position without the element keeps option and flag.
  CBettung kept;
  kept.BettungsID = 2;
  kept.m_id_GZ2 = 1;
  kept.ReadFromDoc(input);
  EXPECT_EQ(kept.BettungsID, 2);
  EXPECT_EQ(kept.m_id_GZ2, 1);
}

TEST_F(BettungTest, DuplicateElementsAreNeitherReadNorWritten) {
  const RDoc d = Parse(R"(<root><input><Bettung BettungsID="2"/><Bettung BettungsID="1"/></input></root>)");
  const RElem input = RIDOZ_FindFirstChild(RIDOZ_GetRootElement(d), "input");
  CBettung b;
  b.ReadFromDoc(input);
  EXPECT_EQ(b.BettungsID, 0);
  b.Abschnitte = {Section(1, 0, 1, 5000.0)};
  const std::string before = RIDOZ_SaveDocToString(d);
  b.SaveToDoc(input);
  EXPECT_EQ(RIDOZ_SaveDocToString(d), before);
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{"Kein eindeutiger 'Bettung' - Knoten!"});

  // Two data elements: the option is read, the sections stay as they were.
  const RDoc d2 = Parse(
      R"(<root><input><Bettung BettungsID="1"><BettungsDaten/><BettungsDaten/></Bettung></input></root>)");
  b.ReadFromDoc(RIDOZ_FindFirstChild(RIDOZ_GetRootElement(d2), "input"));
  EXPECT_EQ(b.BettungsID, 1);
  EXPECT_EQ(b.Abschnitte.size(), 1u);
}

}  // namespace
