// The design along the beam through the real `grum calc`: the required
// reinforcement the program stores with the position, checked against a hand
// design of the section.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/app/grum_process.h"
#include "tests/concrete/hand_calc.h"

namespace fs = std::filesystem;
using namespace grum::beam::testing;
using grum::app::testing::GrumProcessTest;
using grum::app::testing::GrumRun;

namespace {

// Grades of the shipped material database for EC2.
constexpr int kC3037 = 4, kB500B = 0;

class DesignE2E : public GrumProcessTest {
 protected:
  static std::vector<unsigned char> Bytes(const std::string& file, const char* path, const char* attr) {
    const RDoc d = RIDOZ_OpenDoc(file);
    std::vector<unsigned char> v;
    if (d == 0) return v;
    if (const RElem e = RIDOZ_GetHandleByPath(d, path)) v = RIDOZ_GetBinDataVector(e, attr);
    RIDOZ_CloseDoc(d);
    return v;
  }

  // The stored "Biegebewehrung" curve: (x, top, bottom) per section point,
  // little-endian floats.
  struct CurvePoint {
    double x, top, bottom;
  };
  static std::vector<CurvePoint> BendingCurve(const std::string& file) {
    const std::vector<unsigned char> b = Bytes(file, "result\\temp\\Biegebewehrung", "data");
    std::vector<CurvePoint> out;
    auto f = [&](std::size_t at) {
      std::uint32_t u = 0;
      for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(b[at + i]) << (8 * i);
      float v;
      std::memcpy(&v, &u, sizeof v);
      return static_cast<double>(v);
    };
    for (std::size_t i = 0; i + 12 <= b.size(); i += 12) out.push_back({f(i), f(i + 4), f(i + 8)});
    return out;
  }
};

TEST_F(DesignE2E, SixMetreBeamGetsTheHandDesignedBottomSteel) {
  // One field of 6 m, 30 x 60, bars 5 cm from the faces (axis 5.3 cm: d = 54.7 cm),
  // C30/37, B500B, EC2; g = 20 kN/m, q chosen so that "Ed" = 1.35 g + 1.5 q
  // gives M = 200 kNm at mid-span.
  const double L = 6.0, g = 20.0, Md = 200.0;
  const double qd = 8.0 * Md / (L * L), q = (qd - 1.35 * g) / 1.5;
  CGrumData pos;
  MakeCalcBeam(pos, {L}, 30.0, 60.0, 10);
  pos.BetonID = kC3037;
  pos.BiegeStahlID = pos.SchubStahlID = kB500B;
  pos.Querschnitte[0].d1 = 5.0;
  pos.Querschnitte[0].d2 = 5.0;
  SetLoadCases(pos, {1, 2});
  AddLineLoad(pos, 1, 0, g, 0.0, L);
  AddLineLoad(pos, 2, 0, q, 0.0, L);
  SetCombinations(pos, {{"Ed", "1.35*(1)+1.50*(2)"}});
  const std::string first = Save(pos, "einfeld.tkx");
  const std::string second = Save(pos, "einfeld2.tkx");

  // Hand design, EN 1992-1-1 3.1.7 parabola-rectangle diagram (εc2 = 2.0 ‰,
  // εcu2 = 3.5 ‰: fullness αR = 17/21, centroid ka = 99/238 of x), αcc = 1.0,
  // fcd = 30/1.5 = 20 MPa, fyd = 500/1.15 = 434.78 MPa (horizontal branch):
  //   αR·b·x·fcd·(d − ka·x) = M  →  x = 8.017 cm (x/d = 0.147, εs = 20.4 ‰)
  //   As = M / ((d − ka·x)·fyd) = 200 / (0.51365·434783) = 8.955 cm².
  const double b = 0.30, d = 0.547, fcd = 20.0e3, fyd = 500.0e3 / 1.15, aR = 17.0 / 21.0, ka = 99.0 / 238.0;
  const double A = ka, B = -d, C = Md / (aR * b * fcd);
  const double x = (-B - std::sqrt(B * B - 4.0 * A * C)) / (2.0 * A);
  const double As = Md / ((d - ka * x) * fyd) * 1e4;
  ASSERT_NEAR(As, 8.955, 0.001);

  grum::test::TempDir cwd;
  const GrumRun r = Grum("calc '" + first + "'", cwd.path().string());
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.find("nicht bemessbar"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Materialgüte"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::is_empty(cwd.path())) << "nothing is left in the working directory";

  // The stored curve at mid-span (end of part 5 and start of part 6).
  const std::vector<CurvePoint> curve = BendingCurve(first);
  ASSERT_EQ(curve.size(), 20u);
  for (std::size_t i : {9u, 10u}) {
    EXPECT_NEAR(curve[i].x, 3.0, 1e-6);
    EXPECT_NEAR(curve[i].bottom, As, 0.01 * As) << i;
    EXPECT_EQ(curve[i].top, 0.0) << i;
  }
  // Less moment, less steel, towards the supports.
  for (std::size_t i = 1; i < 10; ++i) EXPECT_LE(curve[i - 1].bottom, curve[i].bottom + 1e-6) << i;

  // The envelope of the position read back: the maximum row at mid-span,
  // governed by combination 1, and the EC2 minimum (9.1N)
  // max(0.26·2.9/500, 0.0013)·30·(60 − 5) = 2.488 cm² at the bottom.
  CGrumData res;
  ASSERT_TRUE(ReadPosition(first, res));
  ASSERT_EQ(res.envelope.points, 20);
  const int maxRow = res.envelope.MaxRow();
  EXPECT_NEAR(res.GetEnvelopeValue(9, 0, 3), Md, 1e-6);
  EXPECT_NEAR(res.GetEnvelopeValue(9, maxRow, 6), As, 0.01 * As);
  EXPECT_DOUBLE_EQ(res.GetEnvelopeValue(9, maxRow, 22), 0.0);
  ASSERT_EQ(res.Wertu.size(), 20u);
  EXPECT_NEAR(res.Wertu[9], 2.488, 0.001);

  // The same position calculated again gives the same bytes.
  const GrumRun again = Grum("calc '" + second + "'", cwd.path().string());
  ASSERT_EQ(again.code, 0) << again.out;
  const auto env1 = Bytes(first, "result\\Ergebnisdaten", "Ergebnis");
  const auto env2 = Bytes(second, "result\\Ergebnisdaten", "Ergebnis");
  ASSERT_EQ(env1.size(), res.envelope.SizeInBytes());
  EXPECT_TRUE(env1 == env2);
  EXPECT_TRUE(Bytes(first, "result\\temp\\Biegebewehrung", "data") ==
              Bytes(second, "result\\temp\\Biegebewehrung", "data"));
  EXPECT_TRUE(fs::is_empty(cwd.path()));
}

TEST_F(DesignE2E, SteelAboveTheCodesMaximumIsSaidAndMarked) {
  // One field of 12 m, 25/50, d1 = d2 = 3 cm (d = 46.7 cm), C30/37, B500B, EC2;
  // "Ed" = 1.00 · 60 kN/m: M = 60 · 12² / 8 = 1080 kNm at mid-span,
  // V = 60 · 12 / 2 = 360 kN at the supports. Hand design with both faces
  // sized alike (kd = 46.7/√(1080/0.25) = 0.71): the area per face that
  // carries 1080 kNm (parabola-rectangle, fcd = 20 MPa, fyd = 434.78 MPa)
  // is 57.2 cm², 4.58 % of Ac = 1250 cm², above EN 1992-1-1 9.2.1.1(3)'s 4 %.
  const grum::concrete::testdata::Hand s{0.25, 0.467, 0.033, 20000.0, 500000.0 / 1.15, 200000.0};
  const double each = grum::concrete::testdata::RequiredSymmetric(s, 1080.0) * 1e4;
  ASSERT_NEAR(each, 57.2, 0.1);
  CGrumData pos;
  MakeCalcBeam(pos, {12.0}, 25.0, 50.0, 10);
  pos.BetonID = kC3037;
  pos.BiegeStahlID = pos.SchubStahlID = kB500B;
  pos.Querschnitte[0].d1 = pos.Querschnitte[0].d2 = 3.0;
  SetLoadCases(pos, {1});
  AddLineLoad(pos, 1, 0, 60.0, 0.0, 12.0);
  SetCombinations(pos, {{"Ed", "1.00*(1)"}});
  pos.Typ = 0;
  const std::string file = Save(pos, "hoechst.tkx");
  const GrumRun r = Grum("calc --report '" + file + "'");
  ASSERT_EQ(r.code, 6) << "steel above the maximum is a design that failed: " << r.out;
  EXPECT_NE(r.out.find("Erforderliche Längsbewehrung über dem Höchstwert der Norm As,max = 0.04 Ac je Seite "
                       "(EN 1992-1-1 9.2.1.1(3)):"),
            std::string::npos)
      << r.out;
  const std::size_t at = r.out.find("Feld 1, x = 6.00 m: oben ");
  ASSERT_NE(at, std::string::npos) << r.out;
  EXPECT_NEAR(std::atof(r.out.c_str() + at + 25), 100.0 * each / 1250.0, 0.05) << r.out;
  EXPECT_NE(r.out.find("unten", at), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Feld 1, x = 0.00 m:"), std::string::npos) << "no bending steel at the supports";
}

// A section that cannot carry its load: the results are saved, but the run
// ends with its own exit code, and every later run that reuses those results
// says again what their design said and ends the same way.
TEST_F(DesignE2E, AFailedDesignIsNotASuccessNowOrLater) {
  // 6 m, 30/25, d1 = d2 = 3 cm, C30/37, B500B, EC2; "Ed" = 1.00 · 80 kN/m:
  // M = 80 · 6² / 8 = 360 kNm on b·d² = 0.30 · 0.22² = 0.0145 m³, a relative
  // moment μ = 360 / (0.0145 · 20000) = 1.24, far above what any steel can
  // give the section (μ of the compression block alone is at most ≈ 0.37).
  CGrumData pos;
  MakeCalcBeam(pos, {6.0}, 30.0, 25.0, 10);
  pos.BetonID = kC3037;
  pos.BiegeStahlID = pos.SchubStahlID = kB500B;
  pos.Querschnitte[0].d1 = pos.Querschnitte[0].d2 = 3.0;
  SetLoadCases(pos, {1});
  AddLineLoad(pos, 1, 0, 80.0, 0.0, 6.0);
  SetCombinations(pos, {{"Ed", "1.00*(1)"}});
  const std::string file = Save(pos, "flach.tkx");

  const GrumRun first = Grum("calc '" + file + "'");
  EXPECT_EQ(first.code, 6) << first.out;
  EXPECT_NE(first.out.find("Berechnet und gespeichert."), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("Querschnitt nicht bemessbar (Feld 1, x = "), std::string::npos) << first.out;

  // The results are reused: the same message, the same code.
  for (const char* command : {"calc", "report"}) {
    const GrumRun again = Grum(std::string(command) + " '" + file + "'");
    EXPECT_EQ(again.code, 6) << command << ": " << again.out;
    EXPECT_NE(again.out.find("Eingabe unverändert seit der letzten Berechnung"), std::string::npos) << again.out;
    EXPECT_NE(again.out.find("Meldungen der Bemessung (mit den Ergebnissen gespeichert):\n  Querschnitt nicht bemessbar "
                             "(Feld 1, x = "),
              std::string::npos)
        << command << ": " << again.out;
  }

  // Deep enough, the same beam is designed everywhere: exit 0, nothing repeated.
  pos.Querschnitte[0].hoehe = 90.0;
  const std::string deep = Save(pos, "tief.tkx");
  for (int run = 0; run < 2; ++run) {
    const GrumRun r = Grum("calc '" + deep + "'");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("Meldungen der Bemessung"), std::string::npos) << r.out;
  }
}

// A section far too small for the two-span example (10 x 15 cm) fails at many
// places: each is a line of its own, naming the face of its bar range, and no
// line is said twice.
TEST_F(DesignE2E, AFailedDesignNamesEachPlaceOnALineOfItsOwn) {
  std::ifstream in(grum::test::SourcePath("examples/zweifeldtraeger.tkx"), std::ios::binary);
  std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string from = "breite=\"30\" hoehe=\"60\"";
  for (std::size_t at; (at = xml.find(from)) != std::string::npos;) xml.replace(at, from.size(), "breite=\"10\" hoehe=\"15\"");
  const std::string file = home_.file("klein.tkx");
  std::ofstream(file, std::ios::binary) << xml;

  const GrumRun r = Grum("calc '" + file + "'");
  EXPECT_EQ(r.code, 6) << r.out;
  std::vector<std::string> lines;
  for (std::size_t a = 0, b; a < r.out.size(); a = b + 1) {
    b = r.out.find('\n', a);
    if (b == std::string::npos) b = r.out.size();
    lines.push_back(r.out.substr(a, b - a));
  }
  int bars = 0, faces[2] = {0, 0};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    EXPECT_LT(l.size(), 220u) << l;
    if (l.find("Bewehrungsbereich") != std::string::npos) {
      ++bars;
      EXPECT_EQ(l.rfind("    Bewehrungsbereich ", 0), 0u) << "a line of its own under the message: " << l;
      faces[0] += l.find("Bewehrungsbereich unten, ") != std::string::npos;
      faces[1] += l.find("Bewehrungsbereich oben, ") != std::string::npos;
    }
    for (std::size_t j = 0; j < i; ++j)
      if (!l.empty() && l.rfind("    ", 0) == 0) {
        EXPECT_NE(l, lines[j]) << "said twice";
      }
  }
  EXPECT_GE(faces[0], 1) << r.out;
  EXPECT_GE(faces[1], 1) << r.out;
  EXPECT_EQ(faces[0] + faces[1], bars) << r.out;
}

// Materials the database does not hold: nothing is designed at all. The run
// says so and is no success; no bar is chosen for a requirement that was never
// computed, and the reinforcement chapter says why it shows none.
TEST_F(DesignE2E, WithoutMaterialsNothingIsDesignedAndNoBarsAreChosen) {
  struct Case {
    const char* from;
    const char* to;
  } cases[] = {{"BiegeStahlID=\"0\"", "BiegeStahlID=\"5\""}, {"SchubStahlID=\"0\"", "SchubStahlID=\"9\""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    std::ifstream in(grum::test::SourcePath("examples/zweifeldtraeger.tkx"), std::ios::binary);
    std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t at = xml.find(c.from);
    ASSERT_NE(at, std::string::npos);
    xml.replace(at, std::strlen(c.from), c.to);
    const std::string file = home_.file("ohne_material.tkx");
    std::ofstream(file, std::ios::binary) << xml;

    const GrumRun r = Grum("calc --report '" + file + "'");
    EXPECT_EQ(r.code, 6) << r.out;
    EXPECT_NE(r.out.find("Materialgüte nicht in der Materialdatenbank: keine Bemessung."), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Es wurde nichts bemessen (siehe Meldungen)."), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("nicht an jeder Stelle"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Mehr als"), std::string::npos) << r.out;
    EXPECT_TRUE(BendingCurve(file).empty()) << "no requirement was computed";

    const std::string rtf = grum::test::ReadFile(home_.file("ohne_material.rtf"));
    // The design chapters show no start values of the extremes as steel.
    EXPECT_EQ(rtf.find("10000000.00"), std::string::npos);
    const std::size_t said = rtf.find("keine Bemessung (siehe Meldungen der Berechnung)");
    ASSERT_NE(said, std::string::npos);
    EXPECT_LT(said, rtf.find("Statisch erforderliche Bewehrung")) << "said in the design chapter too";
    const std::size_t chapter = rtf.find("Statisch erforderliche Bewehrung");
    ASSERT_NE(chapter, std::string::npos) << rtf;
    const std::string text = rtf.substr(chapter);
    EXPECT_NE(text.find("keine Bemessung (siehe Meldungen der Berechnung), keine Bewehrung"), std::string::npos)
        << text;
    for (const char* wrong : {"10000000", "Mehr als", "999", "Erf. As", "ACHTUNG"})
      EXPECT_EQ(text.find(wrong), std::string::npos) << wrong;

    // A later report on the stored results says it again.
    const GrumRun again = Grum("report '" + file + "'");
    EXPECT_EQ(again.code, 6) << again.out;
    EXPECT_NE(again.out.find("Es wurde nichts bemessen (siehe Meldungen)."), std::string::npos) << again.out;
    EXPECT_EQ(again.out.find("Mehr als"), std::string::npos) << again.out;
  }
}

// Combinations of no design situation (only "Ed,perm", kept as written): no
// extreme of the design was fed. The report says so in the design chapter and
// in the reinforcement chapter instead of tables of 0.00 cm² and bars laid
// over them.
TEST_F(DesignE2E, WithoutADesignCombinationTheReportShowsNoDesign) {
  std::ifstream in(grum::test::SourcePath("examples/zweifeldtraeger.tkx"), std::ios::binary);
  std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto replace = [&](const std::string& from, const std::string& to) {
    const std::size_t at = xml.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    xml.replace(at, from.size(), to);
  };
  replace("LKManuell=\"0\"", "LKManuell=\"1\"");
  replace("maxLK=\"16\"", "maxLK=\"4\"");
  const std::size_t from = xml.find("<results>") + 9, to = xml.find("</results>");
  std::string kept;
  for (std::size_t at = xml.find("<result ", from); at != std::string::npos && at < to; at = xml.find("<result ", at + 1)) {
    const std::string row = xml.substr(at, xml.find("/>", at) + 2 - at);
    if (row.find("art=\"Ed,perm\"") != std::string::npos) kept += row + "\n";
  }
  xml = xml.substr(0, from) + "\n" + kept + xml.substr(to);
  const std::string file = home_.file("nur_quasi_staendig.tkx");
  std::ofstream(file, std::ios::binary) << xml;

  const GrumRun r = Grum("calc --report '" + file + "'");
  ASSERT_NE(r.code, -1) << r.out;
  const std::string rtf = grum::test::ReadFile(home_.file("nur_quasi_staendig.rtf"));
  const std::string why = "keine Lastkombination \"Ed\" oder \"Ed,A\": keine Bemessung";
  const std::size_t said = rtf.find(why);
  ASSERT_NE(said, std::string::npos) << "the design chapter says why";
  EXPECT_EQ(rtf.find("Extremum Biegebemessung"), std::string::npos);
  EXPECT_EQ(rtf.find("Extremum Schubbemessung"), std::string::npos);
  const std::size_t chapter = rtf.find("Statisch erforderliche Bewehrung");
  ASSERT_NE(chapter, std::string::npos);
  EXPECT_LT(said, chapter);
  const std::string text = rtf.substr(chapter);
  EXPECT_NE(text.find(why + ", keine Bewehrung"), std::string::npos) << text.substr(0, 400);
  EXPECT_EQ(text.find("Erf. As"), std::string::npos);
}

// The design runs on as many threads as GRUM_THREADS says; the saved position
// and everything the program says are the same bytes for any number of them.
// Four fields: a rectangle; a haunched T-beam (a section record per point); a
// turned T-beam with a strut angle outside the code's range (a message while
// the records are written); a small section that cannot carry its load (a
// message per point from the design, and steel above the code's maximum).
TEST_F(DesignE2E, AnyNumberOfThreadsGivesTheSameBytes) {
  CGrumData pos;
  MakeCalcBeam(pos, {6.0, 4.0, 5.0, 3.0}, 30.0, 60.0, 10);
  pos.BetonID = kC3037;
  pos.BiegeStahlID = pos.SchubStahlID = kB500B;
  CGrumData::CQuer& haunch = pos.Querschnitte[1];
  haunch.type = 1;
  haunch.art = 1;
  haunch.breite1 = 40.0;
  haunch.hoehe1 = 90.0;
  haunch.flanschbreite = 120.0;
  haunch.flanschbreite1 = 150.0;
  haunch.flanschhoehe = 15.0;
  haunch.flanschhoehe1 = 20.0;
  CGrumData::CQuer& turned = pos.Querschnitte[2];
  turned.type = 1;
  turned.lage = 1;
  turned.theta = 10.0;
  turned.flanschbreite = 100.0;
  turned.flanschhoehe = 12.0;
  CGrumData::CQuer& small = pos.Querschnitte[3];
  small.breite = 15.0;
  small.hoehe = 20.0;
  pos.Querschnitte[3].Teilung = 7;
  pos.UpdateVariables();
  SetLoadCases(pos, {1, 2, 2});
  for (int f = 0; f < 4; ++f) AddLineLoad(pos, 1, f, 25.0, 0.0, pos.FeldLaengen[static_cast<std::size_t>(f)].GetValue());
  AddPointLoad(pos, 2, 0, 120.0, 2.5);
  AddPointLoad(pos, 3, 3, 200.0, 1.5);
  SetCombinations(pos, {{"Ed", "1.35*(1)+1.50*(2)"}, {"Ed", "1.35*(1)+1.50*(3)"}, {"Ed", "1.00*(1)"}});
  const std::string source = grum::test::ReadFile(Save(pos, "quelle.tkx"));

  std::string serialFile, serialOut;
  for (const char* threads : {"1", "2", "4", "7"}) {
    SCOPED_TRACE(threads);
    const grum::test::EnvVar env("GRUM_THREADS", threads);
    const std::string file = home_.file("threads.tkx");
    grum::test::WriteFile(file, source);
    const GrumRun r = Grum("calc '" + file + "'");
    ASSERT_EQ(r.code, 6) << "field 4 cannot be designed: " << r.out;
    const std::string saved = grum::test::ReadFile(file);
    if (serialFile.empty()) {
      serialFile = saved;
      serialOut = r.out;
      // The run says what the position is built to make it say.
      EXPECT_NE(r.out.find("Druckfeldneigung nicht im zulässigen Bereich"), std::string::npos) << r.out;
      EXPECT_NE(r.out.find("Querschnitt nicht bemessbar (Feld 4"), std::string::npos) << r.out;
      continue;
    }
    EXPECT_TRUE(saved == serialFile);
    EXPECT_EQ(r.out, serialOut);
  }
}

}  // namespace
