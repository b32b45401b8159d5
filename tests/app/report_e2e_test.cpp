// `grum report` and `grum calc --report` end to end: the real program in a
// process of its own with a private suite home writes "<position>.rtf"
// beside the position; the report is read back with the RTF reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "platform/ridoz/ridoz.h"
#include "platform/rtf/rtf_reader.h"
#include "tests/app/grum_process.h"

namespace fs = std::filesystem;
using namespace grum::beam::testing;
using grum::app::testing::GrumProcessTest;

namespace {

class ReportE2E : public GrumProcessTest {
 protected:
  static void TwoSpans(CGrumData& g) {
    MakeCalcBeam(g, {5.0, 5.0}, 30.0, 60.0, 4);
    SetLoadCases(g, {1, 2});
    AddLineLoad(g, 1, 0, 20.0, 0.0, 5.0);
    AddLineLoad(g, 1, 1, 20.0, 0.0, 5.0);
    AddLineLoad(g, 2, 1, 10.0, 0.0, 5.0);
    CBettung::CheckLoadCases(g);
  }
  // Two spans of 6 m, 30/60, C30/37; load case 1 g = 25 kN/m on both spans,
  // 2 and 3 q = 15 kN/m on one span each; combination 1 (of kind `first`) =
  // 1.00 g, combination 2 (Ed) = 1.35 g + 1.5 q + 1.5 q.
  static void SixMetreSpansUnderGAndQ(CGrumData& g, const std::string& first) {
    MakeCalcBeam(g, {6.0, 6.0}, 30.0, 60.0, 10);
    g.BetonID = 4;  // C30/37
    SetLoadCases(g, {1, 2, 2});
    AddLineLoad(g, 1, 0, 25.0, 0.0, 6.0);
    AddLineLoad(g, 1, 1, 25.0, 0.0, 6.0);
    AddLineLoad(g, 2, 0, 15.0, 0.0, 6.0);
    AddLineLoad(g, 3, 1, 15.0, 0.0, 6.0);
    SetCombinations(g, {{first, "1.00*(1)"}, {"Ed", "1.35*(1)+1.50*(2)+1.50*(3)"}});
  }
};

TEST_F(ReportE2E, ReportCalculatesFirstAndWritesEveryChapter) {
  CGrumData g;
  TwoSpans(g);
  const std::string pos = Save(g, "Zwei Felder.tkx");
  const std::string rtf = home_.file("Zwei Felder.rtf");
  const auto [code, out] = Grum("report --alle '" + pos + "'");
  ASSERT_EQ(code, 0) << out;
  EXPECT_NE(out.find("Berechnet und gespeichert."), std::string::npos) << out;
  EXPECT_NE(out.find("Bericht: " + rtf), std::string::npos) << out;
  const auto doc = grum::rtf::ReadRtfFile(rtf);
  ASSERT_TRUE(doc.has_value());
  const std::string text = doc->Text();
  for (const char* heading : {"Systembeschreibung", "Systemparameter", "Querschnittsabmessungen", "Materialien",
                              "Belastungen", "Lastkollektive", "Berechnungsart   l i n e a r",
                              "Auflagerreaktionen (charakteristisch)",
                              "Extremum Schnittgrößen und Verformungen", "Extremum Biegebemessung",
                              "Längsbewehrung", "Extremum Schubbemessung"})
    EXPECT_NE(text.find(heading), std::string::npos) << heading;
  EXPECT_GE(doc->Pictures().size(), 8u);
  // Only the position and its report are left beside it.
  std::size_t files = 0;
  for (const auto& e : fs::directory_iterator(home_.path()))
    if (e.is_regular_file()) ++files;
  EXPECT_EQ(files, 2u);

  // Results current: the report is written again all the same.
  fs::remove(rtf);
  const auto [code2, out2] = Grum("report '" + pos + "'");
  EXPECT_EQ(code2, 0) << out2;
  EXPECT_NE(out2.find("Eingabe unverändert"), std::string::npos) << out2;
  EXPECT_TRUE(fs::exists(rtf));
}

// "--alle" is for one report: the position keeps the chapters it chose, and
// its results still belong to it.
TEST_F(ReportE2E, AllChaptersAreForThatReportOnly) {
  CGrumData g;
  TwoSpans(g);
  g.num_System = 1;
  g.num_Quer = g.num_Mate = g.num_Last = g.num_VSP = g.num_BiegeBem = g.num_SchubBem = g.num_Auflager = 0;
  g.graf_System = g.graf_Querschnitt = g.graf_Lasten = g.graf_Verform = g.graf_Q = g.graf_M = 0;
  g.graf_Aso = g.graf_Asu = g.graf_Ass = g.graf_Press = g.graf_Auflager = 0;
  g.BildBreite = 12.0;
  const std::string pos = Save(g, "Auswahl.tkx");
  const std::string rtf = home_.file("Auswahl.rtf");
  const auto [code, out] = Grum("report --alle '" + pos + "'");
  ASSERT_EQ(code, 0) << out;
  const auto all = grum::rtf::ReadRtfFile(rtf);
  ASSERT_TRUE(all.has_value());
  EXPECT_NE(all->Text().find("Extremum Schubbemessung"), std::string::npos);

  const RDoc d = RIDOZ_OpenDoc(pos);
  ASSERT_NE(d, 0);
  const RElem chapters = RIDOZ_FindFirstChild(RIDOZ_GetRootElement(d), "Ausgabe");
  EXPECT_EQ(RIDOZ_GetInt(chapters, "num_System"), 1);
  for (const char* off : {"num_Quer", "num_BiegeBem", "num_SchubBem", "graf_System", "graf_M", "graf_Auflager"})
    EXPECT_EQ(RIDOZ_GetInt(chapters, off), 0) << off;
  EXPECT_DOUBLE_EQ(RIDOZ_GetDouble(chapters, "BildBreite"), 12.0);
  RIDOZ_CloseDoc(d);

  // The plain report follows the stored choice, on the same results.
  const auto [code2, out2] = Grum("report '" + pos + "'");
  ASSERT_EQ(code2, 0) << out2;
  EXPECT_NE(out2.find("Eingabe unverändert"), std::string::npos) << out2;
  const auto chosen = grum::rtf::ReadRtfFile(rtf);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_NE(chosen->Text().find("Systembeschreibung"), std::string::npos);
  EXPECT_EQ(chosen->Text().find("Extremum Schubbemessung"), std::string::npos);
}

TEST_F(ReportE2E, CalcWithReportNamesTheReport) {
  CGrumData g;
  TwoSpans(g);
  g.num_Last = 1;
  const std::string pos = Save(g, "pos.tkx");
  const auto [code, out] = Grum("calc --report '" + pos + "'");
  ASSERT_EQ(code, 0) << out;
  EXPECT_NE(out.find("Bericht: " + home_.file("pos.rtf")), std::string::npos) << out;
  const auto doc = grum::rtf::ReadRtfFile(home_.file("pos.rtf"));
  ASSERT_TRUE(doc.has_value());
  EXPECT_NE(doc->Text().find("Lastkollektive"), std::string::npos);
}

}  // namespace

namespace {

// The table that follows the paragraph `caption` (nullptr when there is none).
const grum::rtf::ParsedTable* TableAfter(const grum::rtf::ParsedDocument& doc, const std::string& caption) {
  for (std::size_t i = 0; i < doc.blocks.size(); ++i)
    if (doc.blocks[i].kind == grum::rtf::ParsedBlock::Kind::Paragraph && doc.blocks[i].paragraph.Text() == caption)
      for (std::size_t j = i + 1; j < doc.blocks.size(); ++j)
        if (doc.blocks[j].kind == grum::rtf::ParsedBlock::Kind::Table) return &doc.blocks[j].table;
  return nullptr;
}

// The body rows of a table whose "Ort" cell (column 1) is `pos`, each as its cells.
std::vector<std::vector<std::string>> RowsAt(const grum::rtf::ParsedTable& t, const std::string& pos) {
  std::vector<std::vector<std::string>> out;
  for (const auto& r : t.rows) {
    if (r.header || r.cells.size() < 2 || r.cells[1].Text() != pos) continue;
    std::vector<std::string> cells;
    for (const auto& c : r.cells) cells.push_back(c.Text());
    out.push_back(cells);
  }
  return out;
}

double Num(const std::string& s) { return std::atof(s.c_str()); }

}  // namespace

TEST_F(ReportE2E, ShearRowsShowTheValuesOfOneCombinationAndSplitAtTheSupport) {
  // Two spans of 6 m, 30/60, bars 3 cm from the faces (axis 3.3 cm: d = 56.7 cm),
  // EC2, B500B; g = 25 kN/m on both spans, q = 15 kN/m on each span as a load
  // case of its own. Combination 1 = 1.00 g, combination 2 = 1.35 g + 1.5 q + 1.5 q.
  // Shear at the inner support of a two-span beam under a uniform load: 5/8 q L,
  // negative left of it and positive right of it:
  //   combination 1: 5/8 · 25 · 6 = 93.75 kN; combination 2: 5/8 · 56.25 · 6 = 210.94 kN.
  // Left of the support the signed maximum of V (−93.75, combination 1) and the
  // largest stirrups (combination 2) belong to different combinations.
  CGrumData g;
  SixMetreSpansUnderGAndQ(g, "Ed");
  g.BiegeStahlID = g.SchubStahlID = 0;  // B500B
  for (CGrumData::CQuer& q : g.Querschnitte) q.d1 = q.d2 = 3.0;
  const std::string pos = Save(g, "zwei.tkx");
  const auto [code, out] = Grum("report --alle '" + pos + "'");
  ASSERT_EQ(code, 0) << out;
  const auto doc = grum::rtf::ReadRtfFile(home_.file("zwei.rtf"));
  ASSERT_TRUE(doc.has_value());

  const double v1 = 5.0 / 8.0 * 25.0 * 6.0, v2 = 5.0 / 8.0 * (1.35 * 25.0 + 1.5 * 15.0) * 6.0;
  // EN 1992-1-1 (6.8), θ = 45°, z = 0.9 d, fywd = 500 / 1.15 MPa:
  // asw = V / (z fywd) = 93.75 kN / (0.9 · 0.567 m · 434.78 MN/m²) = 4.23 cm²/m.
  const double asw1 = v1 * 1e-3 / (0.9 * 0.567 * 500.0 / 1.15) * 1e4;
  ASSERT_NEAR(asw1, 4.226, 0.001);

  // The extremum table: Feld, Ort, Typ, LK, V, VRd,ct, VRd,max, θ, asw.
  const grum::rtf::ParsedTable* x = TableAfter(*doc, "Extremum Schubbemessung");
  ASSERT_NE(x, nullptr);
  const auto left = RowsAt(*x, "6.00L"), right = RowsAt(*x, "6.00R");
  ASSERT_EQ(left.size(), 2u) << "max and min left of the support";
  ASSERT_EQ(right.size(), 2u) << "max and min right of the support";
  // Most stirrups: combination 2 on both sides, with its own shear force.
  EXPECT_EQ(left[0][2] + "|" + left[0][3], "max|2");
  EXPECT_NEAR(Num(left[0][4]), -v2, 0.05);
  EXPECT_EQ(right[0][2] + "|" + right[0][3], "max|2");
  EXPECT_NEAR(Num(right[0][4]), v2, 0.05);
  // Fewest stirrups: combination 1 with its 93.75 kN and the hand-designed asw.
  EXPECT_EQ(left[1][2] + "|" + left[1][3], "min|1");
  EXPECT_NEAR(Num(left[1][4]), -v1, 0.05);
  EXPECT_NEAR(Num(left[1][8]), asw1, 0.01);
  EXPECT_EQ(right[1][2] + "|" + right[1][3], "min|1");
  EXPECT_NEAR(Num(right[1][4]), v1, 0.05);
  EXPECT_NEAR(Num(right[1][8]), asw1, 0.01);
  // More shear needs more steel: the max row's stirrups are at least the hand
  // value of its own force with the same lever arm 0.9 d.
  EXPECT_GT(Num(left[0][8]), asw1 * v2 / v1 - 0.01);

  // Each row equals the row of its combination in that combination's table
  // (the tables of every combination: result scope 2).
  g.Typ = 2;
  const std::string all = Save(g, "alle.tkx");
  const auto [code2, out2] = Grum("report --alle '" + all + "'");
  ASSERT_EQ(code2, 0) << out2;
  const auto docAll = grum::rtf::ReadRtfFile(home_.file("alle.rtf"));
  ASSERT_TRUE(docAll.has_value());
  const grum::rtf::ParsedTable* c1 = TableAfter(*docAll, "LK 1 (Ed) Schubbemessung");
  const grum::rtf::ParsedTable* c2 = TableAfter(*docAll, "LK 2 (Ed) Schubbemessung");
  ASSERT_NE(c1, nullptr);
  ASSERT_NE(c2, nullptr);
  for (const auto& [table, row, ex] : {std::tuple{c2, "6.00L", left[0]}, std::tuple{c2, "6.00R", right[0]},
                                       std::tuple{c1, "6.00L", left[1]}, std::tuple{c1, "6.00R", right[1]}}) {
    const auto rows = RowsAt(*table, row);
    ASSERT_EQ(rows.size(), 1u) << row;
    // Feld, Ort, V, VRd,ct, VRd,max, θ, asw against the extremum row's V ... asw.
    for (std::size_t k = 2; k < 7; ++k) EXPECT_EQ(rows[0][k], ex[k + 2]) << row << " column " << k;
  }
}

// What a checking engineer compares: the moment over the inner support of a
// two-span beam is one number on both sides, and rotations show their digits.
TEST_F(ReportE2E, OneValuePrintsOneWayAndRotationsShowTheirDigits) {
  // Two spans of 6 m, 30/60, C30/37: g = 25 kN/m, q = 15 kN/m per span.
  // Combination 2 = 1.35 g + 1.5 q + 1.5 q = 56.25 kN/m on both spans:
  //   M over the support = -q L² / 8 = -56.25 · 36 / 8 = -253.125 kNm, printed
  //   -253.13 (a half rounds away from zero) left and right of the support.
  // Combination 1 (quasi-permanent) = 25 kN/m: end rotation of a two-span beam q L³ / (48 E I)
  //   = 25 · 216 / (48 · 33000e3 · 0.3 · 0.6³ / 12) = 6.31e-4 rad (Ecm of C30/37,
  //   EN 1992-1-1 Table 3.1), which three places would print as 0.001.
  CGrumData g;
  SixMetreSpansUnderGAndQ(g, "Ed,perm");
  const std::string pos = Save(g, "zwei.tkx");
  const auto [code, out] = Grum("report --alle '" + pos + "'");
  ASSERT_EQ(code, 0) << out;
  const auto doc = grum::rtf::ReadRtfFile(home_.file("zwei.rtf"));
  ASSERT_TRUE(doc.has_value());
  // Feld, Ort, Typ, LK, w, LK, φ, LK, V, LK, M: a beam without bedding has
  // no soil-pressure columns.
  const grum::rtf::ParsedTable* x = TableAfter(*doc, "Extremum Schnittgrößen und Verformungen");
  ASSERT_NE(x, nullptr);
  for (const auto& row : x->rows) EXPECT_EQ(row.cells.size(), 11u);
  for (const char* side : {"6.00L", "6.00R"}) {
    const auto rows = RowsAt(*x, side);
    ASSERT_EQ(rows.size(), 2u) << side;
    EXPECT_EQ(rows[1][2] + "|" + rows[1][9] + "|" + rows[1][10], "min|2|-253.13") << side;
  }
  // At the end support: the rotation of the quasi-permanent combination
  // (the design combination has no deformations).
  const double theta1 = 25.0 * 216.0 / (48.0 * 33000e3 * 0.3 * 0.216 / 12.0);
  const auto start = RowsAt(*x, "0.00");
  ASSERT_EQ(start.size(), 2u);
  for (const auto& r : start) {
    std::string all;
    for (const auto& c : r) all += c + "|";
    EXPECT_EQ(r[5] + "|" + std::to_string(r[6].size() - r[6].find('.') - 1), "1|5") << all;
    EXPECT_NEAR(std::fabs(Num(r[6])), theta1, 0.02 * theta1) << all;
  }
}

// The shipped examples are meant to be looked at: a plain `grum report` of
// each gives the full report with its pictures.
TEST_F(ReportE2E, TheShippedExamplesReportEveryChapter) {
  for (const char* name : {"zweifeldtraeger", "fundamentbalken", "plattenbalken_voute"}) {
    SCOPED_TRACE(name);
    const std::string pos = home_.file(std::string(name) + ".tkx");
    fs::copy_file(grum::test::SourcePath(std::string("examples/") + name + ".tkx"), pos);
    const auto [code, out] = Grum("report '" + pos + "'");
    ASSERT_EQ(code, 0) << out;
    const auto doc = grum::rtf::ReadRtfFile(home_.file(std::string(name) + ".rtf"));
    ASSERT_TRUE(doc.has_value());
    const std::string text = doc->Text();
    // Soil pressure is named only under the bedded beam.
    const bool bedded = std::string(name) == "fundamentbalken";
    for (const char* heading : {"Systembeschreibung", "Querschnittsabmessungen", "Materialien", "Belastungen",
                                bedded ? "Extremum Schnittgrößen, Verformungen und Bodenpressungen"
                                       : "Extremum Schnittgrößen und Verformungen",
                                "Extremum Biegebemessung", "Extremum Schubbemessung"})
      EXPECT_NE(text.find(heading), std::string::npos) << heading;
    // The bedded foundation beam has no supports, so no support reactions.
    if (std::string(name) != "fundamentbalken") {
      EXPECT_NE(text.find("Auflagerreaktionen (charakteristisch)"), std::string::npos);
    }
    EXPECT_GE(doc->Pictures().size(), 8u);
  }
}
