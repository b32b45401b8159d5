// `grum calc` end to end: positions built through the beam's data classes,
// calculated by the real program in a process of its own with a private
// suite home, and checked against closed-form answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <filesystem>
#include <string>

#include "tests/app/grum_process.h"

namespace fs = std::filesystem;
using namespace grum::beam::testing;
using grum::app::testing::GrumProcessTest;
using grum::app::testing::GrumRun;

namespace {

// C25/30 of EN 1992-1-1, Table 3.1: Ecm = 31 GPa (concrete index 3 of EC2).
constexpr int kC25 = 3;
constexpr double kE = 31.0e6;  // kN/m²

class CalcE2E : public GrumProcessTest {
 protected:
  static CGrumData::CLFErgSchnitt At(const CGrumData& g, int lc, double x) {
    for (const auto& r : g.ErgSchnitt)
      if (r.Lastfall == lc && std::abs(r.Koora - x) < 1e-9) return r;
    ADD_FAILURE() << "no part starts at x = " << x;
    return {};
  }
};

TEST_F(CalcE2E, SimplySupportedSpanUnderUniformLoad) {
  CGrumData g;
  const double L = 6.0, q = 20.0, b = 0.30, h = 0.60;
  MakeCalcBeam(g, {L}, 30.0, 60.0, 10);
  g.BetonID = kC25;
  SetLoadCases(g, {1});
  AddLineLoad(g, 1, 0, q, 0.0, L);
  const std::string file = Save(g, "einfeld.tkx");

  const GrumRun r = Grum("calc '" + file + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("Berechnet und gespeichert."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Felder: 1, Stabteile: 10, Lastfälle: 1, Lastkombinationen: 0"), std::string::npos) << r.out;
  // max M = q L² / 8 = 90 kNm at mid-span (load case 1, no combination).
  EXPECT_NE(r.out.find("90.000 bei x =    3.000 m (LF 1)"), std::string::npos) << r.out;

  CGrumData res;
  ASSERT_TRUE(ReadPosition(file, res));
  const double EI = kE * b * h * h * h / 12.0;
  const auto mid = At(res, 1, L / 2);
  EXPECT_NEAR(mid.Ma, q * L * L / 8.0, 1e-6);
  EXPECT_NEAR(mid.Qa, 0.0, 1e-6);
  EXPECT_NEAR(mid.wa, 5.0 * q * std::pow(L, 4) / (384.0 * EI), 1e-9);  // Euler-Bernoulli, no shear deformation
  // Supports carry q L / 2 each, numbered 1 and 2.
  ASSERT_EQ(res.ErgLager.size(), 2u);
  for (int j = 0; j < 2; ++j) {
    EXPECT_NEAR(res.ErgLager[j].Az, q * L / 2.0, 1e-6);
    EXPECT_EQ(res.ErgLager[j].Nummer, j + 1);
  }
}

TEST_F(CalcE2E, TwoSpanBeamUnderUniformLoad) {
  // Continuous beam of two equal spans: M_B = -q L² / 8, A = 3 q L / 8,
  // B = 10 q L / 8, max span moment 9 q L² / 128 at 3 L / 8.
  CGrumData g;
  const double L = 5.0, q = 10.0;
  MakeCalcBeam(g, {L, L}, 30.0, 60.0, 8);
  g.BetonID = kC25;
  SetLoadCases(g, {1});
  AddLineLoad(g, 1, 0, q, 0.0, L);
  AddLineLoad(g, 1, 1, q, 0.0, L);
  const std::string file = Save(g, "zweifeld.tkx");
  const GrumRun r = Grum("calc '" + file + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("-31.250 bei x =    5.000 m (LF 1)"), std::string::npos) << r.out;

  CGrumData res;
  ASSERT_TRUE(ReadPosition(file, res));
  EXPECT_NEAR(At(res, 1, L).Ma, -q * L * L / 8.0, 1e-6);
  EXPECT_NEAR(At(res, 1, 3.0 * L / 8.0).Ma, 9.0 * q * L * L / 128.0, 1e-6);
  ASSERT_EQ(res.ErgLager.size(), 3u);
  EXPECT_NEAR(res.ErgLager[0].Az, 3.0 * q * L / 8.0, 1e-6);
  EXPECT_NEAR(res.ErgLager[1].Az, 10.0 * q * L / 8.0, 1e-6);
  EXPECT_NEAR(res.ErgLager[2].Az, 3.0 * q * L / 8.0, 1e-6);
}

TEST_F(CalcE2E, BeddedBeamUnderPointLoad) {
  // Long beam on Winkler bedding, point load P in the middle (Hetényi,
  // infinite beam): lambda = (k / 4EI)^(1/4), w0 = P lambda / (2k),
  // M0 = P / (4 lambda), soil pressure ks w0. Each half is 25 m long, so
  // lambda x 25 = 11 and the free ends change the middle by e^-11.
  CGrumData g;
  const double half = 25.0, P = 100.0, ks = 50000.0, b = 0.5, h = 0.5;
  MakeCalcBeam(g, {half, half}, 50.0, 50.0, 50);
  g.BetonID = kC25;
  for (CSupport& s : g.Lager) s.cz = 0.0;
  BedAllFields(g, ks, 50.0, false);
  SetLoadCases(g, {1});
  AddPointLoad(g, 1, 1, P, 0.0);
  const std::string file = Save(g, "gebettet.tkx");
  const GrumRun r = Grum("calc '" + file + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("Bodenpressung [kN/m²]:"), std::string::npos) << r.out;

  CGrumData res;
  ASSERT_TRUE(ReadPosition(file, res));
  const double k = ks * b, EI = kE * b * h * h * h / 12.0;
  const double lambda = std::pow(k / (4.0 * EI), 0.25);
  const auto under = At(res, 1, half);
  EXPECT_NEAR(under.wa, P * lambda / (2.0 * k), 1e-4 * P * lambda / (2.0 * k));
  EXPECT_NEAR(under.Ma, P / (4.0 * lambda), 1e-4 * P / (4.0 * lambda));
  EXPECT_NEAR(under.Pressa, ks * P * lambda / (2.0 * k), 1e-4 * ks * P * lambda / (2.0 * k));
}

TEST_F(CalcE2E, CombinationRowsAreTheFactoredSumsOfTheLoadCases) {
  CGrumData g;
  MakeCalcBeam(g, {4.0, 6.0}, 30.0, 60.0, 6);
  g.BetonID = kC25;
  g.NormalKraft = 100.0;
  SetLoadCases(g, {1, 2, 2});
  AddLineLoad(g, 1, 0, 25.0, 0.0, 4.0);
  AddLineLoad(g, 1, 1, 25.0, 0.0, 6.0);
  AddLineLoad(g, 2, 0, 15.0, 0.0, 4.0);
  AddPointLoad(g, 3, 1, 80.0, 2.5);
  const std::vector<std::pair<std::string, std::string>> rules = {
      {"Ed", "1.35*(1+2)+1.50*(3)"}, {"Ed,perm", "1.00*(1)+0.30*(2)"}, {"Ed", "1.00*(1)+1.50*(3)"}};
  const std::vector<std::array<double, 3>> factors = {{1.35, 1.35, 1.50}, {1.0, 0.3, 0.0}, {1.0, 0.0, 1.5}};
  SetCombinations(g, rules);
  const std::string file = Save(g, "kombination.tkx");
  const GrumRun r = Grum("calc '" + file + "'");
  // The end supports carry no moment under the axial force: there the section
  // is a tie, designed like every other point.
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.find("nicht bemessbar"), std::string::npos) << r.out;

  CGrumData res;
  ASSERT_TRUE(ReadPosition(file, res));
  ASSERT_FALSE(res.envelope.empty());
  ASSERT_EQ(res.envelope.combinations, 3);
  // 6 + 6 divisions, and the point load at 2.5 m cuts one part of span 2.
  int parts = 0;
  for (int t : res.Teil) parts += t;
  ASSERT_EQ(parts, 13);
  ASSERT_EQ(res.envelope.points, 2 * parts);
  for (int i = 0; i < parts; ++i) {
    std::array<const CGrumData::CLFErgSchnitt*, 3> lc{};
    for (const auto& rec : res.ErgSchnitt)
      if (rec.nTeil == i) lc[static_cast<std::size_t>(rec.Lastfall - 1)] = &rec;
    for (int e = 0; e < 3; ++e) {
      auto sum = [&](double CGrumData::CLFErgSchnitt::*m) {
        double s = 0.0;
        for (int k = 0; k < 3; ++k) s += factors[e][k] * ((*lc[k]).*m);
        return s;
      };
      EXPECT_NEAR(res.GetEnvelopeValue(2 * i, e, 3), sum(&CGrumData::CLFErgSchnitt::Ma), 1e-9);
      EXPECT_NEAR(res.GetEnvelopeValue(2 * i + 1, e, 4), sum(&CGrumData::CLFErgSchnitt::Qe), 1e-9);
      EXPECT_NEAR(res.GetEnvelopeValue(2 * i, e, 1), sum(&CGrumData::CLFErgSchnitt::wa), 1e-12);
      // N = factor of load case 1 x the constant normal force.
      EXPECT_NEAR(res.GetEnvelopeValue(2 * i, e, 0), factors[e][0] * 100.0, 1e-12);
    }
    // Moment extremes only from the "Ed" rows 0 and 2; deflection only from "Ed,perm".
    const int maxRow = 3, minRow = 4;
    const double m0 = res.GetEnvelopeValue(2 * i, 0, 3), m2 = res.GetEnvelopeValue(2 * i, 2, 3);
    EXPECT_DOUBLE_EQ(res.GetEnvelopeValue(2 * i, maxRow, 3), std::max(m0, m2));
    EXPECT_DOUBLE_EQ(res.GetEnvelopeValue(2 * i, minRow, 3), std::min(m0, m2));
    EXPECT_DOUBLE_EQ(res.GetEnvelopeValue(2 * i, maxRow, 1), res.GetEnvelopeValue(2 * i, 1, 1));
    EXPECT_EQ(res.GetEnvelopeValue(2 * i, maxRow, 17), 1.0);
  }
}

// Every stop of the calculation leaves the file exactly as it was and says why.
TEST_F(CalcE2E, EveryStopLeavesTheFileByteIdentical) {
  struct Case {
    const char* name;
    std::function<void(CGrumData&)> spoil;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"lastfaelle", [](CGrumData& g) { SetLoadCases(g, std::vector<int>(101, 2)); },
       "Anzahl der Lastfälle (101) größer als 100. Berechnung nicht möglich"},
      {"laststellungen",
       [](CGrumData& g) {
         for (int i = 0; i < 1001; ++i) AddLineLoad(g, 1, 0, 1.0, 0.001 * i, 0.5);
       },
       "Anzahl der max. Laststellungen überschritten! Berechnung nicht möglich"},
      // The input check names the section and the cell.
      {"bettungsbreite", [](CGrumData& g) { BedAllFields(g, 20000.0, 0.0, false); },
       "Bettungsabschnitt 1: Die Bettungsbreite 0 cm muss größer als 0 sein. (Seite \"Bettung\", Tabelle "
       "\"Bettung\", Zeile 1, Spalte \"Bettungsbreite\")"},
      {"material", [](CGrumData& g) { g.BetonID = 999; }, " Material für Stab 1 nicht vorhanden. Bitte ändern."},
      // A code without a material list is named as the code, not as a
      // material the engineer would look for in vain.
      {"norm ohne anhang", [](CGrumData& g) { g.Norm = 3; },
       "Für die Norm \"DIN EN 1992 / NA\" ist kein nationaler Anhang gewählt. Bitte auf der Seite "
       "\"Steuerwerte\" den nationalen Anhang wählen."},
      {"unbekannte norm", [](CGrumData& g) { g.Norm = 13; },
       "Die Norm 13 ist unbekannt. Bitte auf der Seite \"Steuerwerte\" eine Norm wählen."},
      {"kinematisch",
       [](CGrumData& g) {
         for (CSupport& s : g.Lager) s.cz = 0.0;
       },
       "System kinematisch"},
      // The input check: 40 + 20 = 60 cm leave no lever arm in a 60 cm section.
      {"d1d2",
       [](CGrumData& g) {
         g.Querschnitte[1].d1 = 40.0;
         g.Querschnitte[1].d2 = 20.0;
       },
       "Querschnitt Feld 2: d1 + d2 = 60.00 cm ist nicht kleiner als die Höhe h = 60.00 cm. (Seite \"System und "
       "Querschnitt\", Tabelle \"System\", Zeile 3, Spalte \"Querschnitt\")"},
      // 5 + 4 = 9 m to 11 m on a beam of 10 m.
      {"lastlage", [](CGrumData& g) { AddLineLoad(g, 1, 1, 10.0, 4.0, 2.0); },
       "Last 2 (Lastfall 1): Die Last von x = 9.00 m bis 11.00 m liegt nicht innerhalb des Balkens (0.00 m bis "
       "10.00 m)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CGrumData g;
    MakeCalcBeam(g, {5.0, 5.0}, 30.0, 60.0, 5);
    g.BetonID = kC25;
    SetLoadCases(g, {1});
    AddLineLoad(g, 1, 0, 10.0, 0.0, 5.0);
    c.spoil(g);
    const std::string file = Save(g, std::string(c.name) + ".tkx");
    const std::string before = grum::test::ReadFile(file);
    const GrumRun r = Grum("calc '" + file + "'");
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Die Datei bleibt unverändert."), std::string::npos) << r.out;
    EXPECT_EQ(grum::test::ReadFile(file), before);
  }

  // A damaged file is named and not touched.
  const std::string bad = home_.file("kaputt.tkx");
  grum::test::WriteFile(bad, "<?xml version=\"1.0\"?>\n<root progname=\"GRUM\"><input><system nFields=\"1\"");
  const std::string before = grum::test::ReadFile(bad);
  const GrumRun r = Grum("calc '" + bad + "'");
  EXPECT_EQ(r.code, 2) << r.out;
  EXPECT_NE(r.out.find("kaputt.tkx"), std::string::npos) << r.out;
  EXPECT_EQ(grum::test::ReadFile(bad), before);
  EXPECT_EQ(Grum("calc '" + home_.file("fehlt.tkx") + "'").code, 2);
  // Another program's position is not ours to rewrite.
  const std::string other = home_.file("andere.tkx");
  grum::test::WriteFile(other,
                        "<?xml version=\"1.0\"?>\n<root progname=\"TOSK\" modulename=\"classic\" version=\"1.00\"/>\n");
  const std::string otherBefore = grum::test::ReadFile(other);
  const GrumRun foreign = Grum("calc '" + other + "'");
  EXPECT_EQ(foreign.code, 2) << foreign.out;
  EXPECT_NE(foreign.out.find("'TOSK'"), std::string::npos) << foreign.out;
  EXPECT_EQ(grum::test::ReadFile(other), otherBefore);
}

// With the setting "bSaveAlways" the run saves the position before its
// input check, as the host's own saving does: a stop then says so instead
// of calling the file unchanged.
TEST_F(CalcE2E, AStopUnderSaveAlwaysSaysTheFileWasSaved) {
  fs::create_directories(home_.path() / "config");
  grum::test::WriteFile(home_.file("config/registry-user.xml"),
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<registry hive=\"HKEY_CURRENT_USER\" format=\"1\">"
                        "<key name=\"software\"><key name=\"ZEP\"><key name=\"Pendix2005\">"
                        "<value name=\"bSaveAlways\" type=\"1\" text=\"1\" /></key></key></key></registry>\n");
  CGrumData g;
  MakeCalcBeam(g, {5.0}, 30.0, 60.0, 5);
  g.BetonID = kC25;
  SetLoadCases(g, {1});
  AddLineLoad(g, 1, 0, 10.0, 0.0, 5.0);
  g.Lasten[0].val0 = CDouble("1/0");
  const std::string file = Save(g, "immerspeichern.tkx");
  const std::string before = grum::test::ReadFile(file);
  const GrumRun r = Grum("calc '" + file + "'");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find("Division durch Null."), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Berechnet"), std::string::npos) << r.out;
  const bool unchanged = grum::test::ReadFile(file) == before;
  EXPECT_EQ(r.out.find("Die Datei bleibt unverändert.") != std::string::npos, unchanged) << r.out;
  if (!unchanged) {
    EXPECT_NE(r.out.find("Die Eingabe wurde gespeichert (Einstellung \"bSaveAlways\"), aber nicht berechnet."),
              std::string::npos)
        << r.out;
  }
}

// The foundation example on a bedding no soil has: with ks = 1e12 kN/m³ it
// gave shear forces of 2e8 kN for 2,010 kN of factored load and stored them
// as valid results, and from 1e18 the stop blamed the bending stiffness.
// Now the bedding is named, nothing is written, and a second run stops
// again; at the bound (1e7 kN/m³) the example calculates, its shear forces
// never above its largest column load.
TEST_F(CalcE2E, FoundationExampleOnAStiffBeddingStopsAndStoresNothing) {
  const std::string example = grum::test::ReadFile(grum::test::SourcePath("examples/fundamentbalken.tkx"));
  const std::string stored = "Bettungsziffer=\"20000\"";
  ASSERT_NE(example.find(stored), std::string::npos);
  auto withModulus = [&](const std::string& ks) {
    std::string text = example;
    text.replace(text.find(stored), stored.size(), "Bettungsziffer=\"" + ks + "\"");
    return text;
  };
  for (const char* ks : {"1e12", "1e15", "1e18"}) {
    SCOPED_TRACE(ks);
    const std::string file = home_.file(std::string("steif_") + ks + ".tkx");
    const std::string report = home_.file(std::string("steif_") + ks + ".rtf");
    const std::string text = withModulus(ks);
    grum::test::WriteFile(file, text);
    for (int run = 1; run <= 2; ++run) {
      SCOPED_TRACE(run);
      const GrumRun r = Grum("calc '" + file + "' --report");
      EXPECT_EQ(r.code, 1) << r.out;
      EXPECT_NE(r.out.find(std::string("Bettungsabschnitt 1: Die Bettungsziffer 1e+") + (ks + 2) +
                           " kN/m³ ist größer als 10000000 kN/m³ (steifer als Fels) und nicht zulässig."),
                std::string::npos)
          << r.out;
      EXPECT_EQ(r.out.find("E·I ist 0"), std::string::npos) << r.out;
      EXPECT_EQ(r.out.find("Berechnet und gespeichert"), std::string::npos) << r.out;
      EXPECT_EQ(grum::test::ReadFile(file), text);
      EXPECT_FALSE(fs::exists(report));
    }
    const GrumRun info = Grum("info '" + file + "'");
    EXPECT_NE(info.out.find("Ergebnisse: keine"), std::string::npos) << info.out;
  }

  const std::string file = home_.file("fels.tkx");
  grum::test::WriteFile(file, withModulus("1e7"));
  const GrumRun r = Grum("calc '" + file + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("Querkraft [kN]:         max     1402.500 bei x =    6.000 m (LK 3)"), std::string::npos)
      << "1.35 x 150 + 1.5 x 800 at the right column\n"
      << r.out;
  CGrumData res;
  ASSERT_TRUE(ReadPosition(file, res));
  for (const auto& p : res.ErgSchnitt) {
    const double column = p.Lastfall == 1 ? 300.0 : 800.0;
    EXPECT_LE(std::max(std::abs(p.Qa), std::abs(p.Qe)), column * (1.0 + 1e-9)) << "LF " << p.Lastfall;
  }

  // Results a former version stored as valid for such a bedding (the input's
  // fingerprint recorded with them) are not taken: the calculation stops
  // with the bedding named instead of saying the input is unchanged.
  {
    const RDoc d = RIDOZ_OpenDoc(file);
    ASSERT_NE(d, 0);
    CGrumData g;
    g.ReadFromDoc(d);
    g.Bettung.Abschnitte.at(0).Bettungsziffer = 1.0e12;
    g.SaveToDoc(d);
    g.doc = d;
    g.StoreInputFingerprint();
    ASSERT_TRUE(RIDOZ_SaveDoc(d));
    RIDOZ_CloseDoc(d);
  }
  const std::string before = grum::test::ReadFile(file);
  const GrumRun info = Grum("info '" + file + "'");
  EXPECT_EQ(info.out.find("sie gehören zur Eingabe"), std::string::npos) << info.out;
  const GrumRun again = Grum("calc '" + file + "'");
  EXPECT_EQ(again.code, 1) << again.out;
  EXPECT_EQ(again.out.find("Eingabe unverändert"), std::string::npos) << again.out;
  EXPECT_NE(again.out.find("Bettungsabschnitt 1: Die Bettungsziffer 1e+12 kN/m³ ist größer als 10000000 kN/m³"),
            std::string::npos)
      << again.out;
  EXPECT_EQ(grum::test::ReadFile(file), before);
}

TEST_F(CalcE2E, ASecondRunOnUnchangedInputKeepsTheResults) {
  CGrumData g;
  MakeCalcBeam(g, {5.0}, 30.0, 60.0, 10);
  g.BetonID = kC25;
  SetLoadCases(g, {1});
  AddLineLoad(g, 1, 0, 10.0, 0.0, 5.0);
  const std::string file = Save(g, "zweimal.tkx");
  ASSERT_EQ(Grum("calc '" + file + "'").code, 0);
  const GrumRun again = Grum("calc '" + file + "' --report");
  EXPECT_EQ(again.code, 0) << again.out;
  EXPECT_NE(again.out.find("Eingabe unverändert"), std::string::npos) << again.out;
  EXPECT_NE(again.out.find("31.250"), std::string::npos) << "q L² / 8 still reported\n" << again.out;
  // The first run wrote the report; it is still current and named.
  EXPECT_NE(again.out.find("Bericht: " + home_.file("zweimal.rtf")), std::string::npos) << again.out;
}

TEST_F(CalcE2E, NewWritesAnEmptyPositionThatHasNothingToCalculate) {
  const std::string file = home_.file("leer.tkx");
  const GrumRun made = Grum("new '" + file + "'");
  ASSERT_EQ(made.code, 0) << made.out;
  CGrumData g;
  ASSERT_TRUE(ReadPosition(file, g));
  EXPECT_EQ(g.progname, "GRUM");
  EXPECT_EQ(g.maxLF, 0);
  const std::string before = grum::test::ReadFile(file);
  const GrumRun calc = Grum("calc '" + file + "'");
  EXPECT_EQ(calc.code, 1) << calc.out;
  EXPECT_NE(calc.out.find("keine Lastfälle"), std::string::npos) << calc.out;
  EXPECT_EQ(grum::test::ReadFile(file), before);
  EXPECT_EQ(Grum("new '" + file + "'").code, 1) << "an existing file is not overwritten";
  EXPECT_EQ(grum::test::ReadFile(file), before);
}

// A position as `grum new` writes it reports in full once it holds a beam:
// every chapter switch on and pictures as wide as in the examples, under
// the code the examples use, with a start support that holds the beam.
TEST_F(CalcE2E, NewPositionStartsWithTheExamplesChaptersAndAHeldStartSupport) {
  const std::string file = home_.file("neu.tkx");
  ASSERT_EQ(Grum("new '" + file + "'").code, 0);
  CGrumData g;
  ASSERT_TRUE(ReadPosition(file, g));
  for (const int* s : {&g.num_System, &g.num_Quer, &g.num_Mate, &g.num_Last, &g.num_VSP, &g.num_BiegeBem,
                       &g.num_SchubBem, &g.num_Auflager, &g.graf_System, &g.graf_Querschnitt, &g.graf_Lasten,
                       &g.graf_Verform, &g.graf_Q, &g.graf_M, &g.graf_Aso, &g.graf_Asu, &g.graf_Ass, &g.graf_Press,
                       &g.graf_Auflager})
    EXPECT_EQ(*s, 1) << "switch " << (s - &g.num_System);
  EXPECT_DOUBLE_EQ(g.BildBreite, 16.0);  // examples/*.tkx: BildBreite="16"
  EXPECT_EQ(g.Norm, 1);                  // examples/*.tkx: Norm="1", DIN EN 1992
  ASSERT_EQ(g.Lager.size(), 1u);
  EXPECT_DOUBLE_EQ(g.Lager[0].cz.GetValue(), -1.0);
}

// A report without any chapter is named, not passed off as the report.
TEST_F(CalcE2E, CalcSaysWhenTheReportHoldsNoChapter) {
  CGrumData g;
  MakeCalcBeam(g, {5.0}, 30.0, 60.0, 10);
  SetLoadCases(g, {1});
  AddLineLoad(g, 1, 0, 10.0, 0.0, 5.0);
  const std::string none = Save(g, "ohne.tkx");
  // The reinforcement chapter is one of the report's when it is not a file of its own.
  g.rfData.bOutputTable = 1;
  g.rfData.botRanges.resize(1);
  g.rfData.botRanges[0].xe = 5.0;
  const std::string reinforcement = Save(g, "bewehrung.tkx");
  g.rfData.bSeparateFile = 1;
  const std::string separate = Save(g, "separat.tkx");
  g.rfData.bSeparateFile = 0;
  g.rfData.bOutputTable = 0;
  g.num_System = 1;
  const std::string one = Save(g, "eins.tkx");
  const struct {
    std::string file;
    bool said;
  } cases[] = {{none, true}, {one, false}, {reinforcement, false}, {separate, true}};
  for (const auto& c : cases) {
    const GrumRun r = Grum("calc --report '" + c.file + "'");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("Der Bericht enthält kein Kapitel") != std::string::npos, c.said) << r.out;
  }
  const std::string rtf = reinforcement.substr(0, reinforcement.size() - 4) + ".rtf";
  EXPECT_NE(grum::test::ReadFile(rtf).find("Statisch erforderliche Bewehrung"), std::string::npos);
  const GrumRun all = Grum("report --alle '" + none + "'");
  EXPECT_EQ(all.out.find("kein Kapitel"), std::string::npos) << all.out;
}

}  // namespace
