// The texts of the examples' full reports as a checking engineer reads them:
// the page head names the position and counts the pages; the soil pressure
// is named only under a bedded beam; diagram titles read German; the units
// of the longitudinal reinforcement are written alike; a single section
// picture stands alone without an empty framed cell beside it, with the
// axes of a cross-section; a haunch says which stiffness it is calculated
// with; the reinforcement tables say "As", align their remarks left and give
// each row the requirement its bars cover (never more than they provide
// when the chapter reports no shortfall), with a note saying so; and the
// symmetric two-span beam prints symmetric values alike.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "beam/calc/calculation.h"
#include "beam/data/grumdata.h"
#include "output/report/report.h"
#include "platform/kurvex/kurvex2d.h"
#include "platform/ridoz/ridoz.h"
#include "platform/rtf/rtf_reader.h"
#include "output/report/section_drawing.h"
#include "tests/beam/calc_test_util.h"
#include "tests/beam/data_test_util.h"
#include "tests/output/calculated_example.h"
#include "tests/support/testsupport.h"

namespace {

using grum::rtf::ParsedDocument;
using grum::rtf::ParsedTable;

struct ReportTextsExample {
  CGrumData g;
  ParsedDocument doc;
};

// The example calculated and reported with every chapter ("grum report --alle").
void ReportTextsWrite(const char* example, ReportTextsExample& out, const grum::test::TempDir& dir) {
  grum::beam::testing::EnsureTestHome();
  CGrumData& g = out.g;
  ASSERT_NO_FATAL_FAILURE(calculated_example::ReadCalculated(example, g));
  calculated_example::AllReportChapters(g);
  const RDoc d = grum::beam::testing::ToDocument(g);
  ASSERT_TRUE(RIDOZ_SaveDocAs(d, dir.file(std::string(example) + ".tkx")));
  ASSERT_EQ(grum::report::RtfGrumReport(d, 1), 1);
  RIDOZ_CloseDoc(d);
  auto doc = grum::rtf::ReadRtfFile(dir.file(std::string(example) + ".rtf"));
  ASSERT_TRUE(doc.has_value());
  out.doc = std::move(*doc);
}

std::vector<std::string> ReportTextsParagraphs(const ParsedDocument& doc) {
  std::vector<std::string> out;
  for (const auto* p : doc.Paragraphs()) out.push_back(p->Text());
  return out;
}

bool ReportTextsAny(const std::vector<std::string>& texts, const std::string& part) {
  for (const std::string& t : texts)
    if (t.find(part) != std::string::npos) return true;
  return false;
}

// The first table after the paragraph `caption`.
const ParsedTable* ReportTextsTableAfter(const ParsedDocument& doc, const std::string& caption, int skip = 0) {
  bool seen = false;
  for (const auto& b : doc.blocks) {
    if (b.kind == grum::rtf::ParsedBlock::Kind::Paragraph && b.paragraph.Text() == caption) seen = true;
    if (seen && b.kind == grum::rtf::ParsedBlock::Kind::Table) {
      if (skip-- == 0) return &b.table;
    }
  }
  return nullptr;
}

}  // namespace

TEST(ReportTexts, TheExamplesReportsReadAsTheySay) {
  grum::test::TempDir dir;
  std::map<std::string, ReportTextsExample> ex;
  for (const char* name : {"zweifeldtraeger", "fundamentbalken", "plattenbalken_voute"}) {
    SCOPED_TRACE(name);
    ASSERT_NO_FATAL_FAILURE(ReportTextsWrite(name, ex[name], dir));
    const ParsedDocument& doc = ex[name].doc;
    // The page head: file name and description, "Seite n von m".
    std::string head;
    for (const auto& p : doc.header) head += p.Text() + "\n";
    EXPECT_NE(head.find(std::string("Position: ") + name + ".tkx \xE2\x80\x93 " + ex[name].g.posDesc),
              std::string::npos)
        << head;
    EXPECT_NE(head.find("Seite 1 von "), std::string::npos) << head;
    const auto texts = ReportTextsParagraphs(doc);
    // German diagram titles.
    EXPECT_FALSE(ReportTextsAny(texts, "extremum"));
    EXPECT_TRUE(ReportTextsAny(texts, "Extremwerte der Lastkollektive [Ed] Moment [kNm]"));
    // One way to write the units of both faces.
    const ParsedTable* longitudinal = ReportTextsTableAfter(doc, "Längsbewehrung");
    ASSERT_NE(longitudinal, nullptr);
    for (std::size_t c : {2u, 5u}) {
      EXPECT_EQ(longitudinal->CellText(1, c), "erf. [cm²]");
      EXPECT_EQ(longitudinal->CellText(1, c + 1), "dukt. [cm²]");
      EXPECT_EQ(longitudinal->CellText(1, c + 2), "res. [cm²]");
    }
    // The reinforcement tables: "As", remarks left, each row's requirement
    // covered (no shortfall is reported for the examples).
    EXPECT_FALSE(ReportTextsAny(texts, "ACHTUNG"));
    for (const char* face : {"Obere Biegebewehrung", "Untere Biegebewehrung"}) {
      const ParsedTable* t = ReportTextsTableAfter(doc, face);
      if (t == nullptr) continue;
      SCOPED_TRACE(face);
      EXPECT_TRUE(ReportTextsAny(texts, "Erf. As: größter Bedarf im Bereich, den die Stäbe dieser Zeile decken"));
      EXPECT_EQ(t->CellText(0, 2), "Erf. As");
      EXPECT_EQ(t->CellText(0, 4), "Vorh. As");
      for (std::size_t r = 2; r < t->rows.size(); ++r) {
        EXPECT_LE(std::atof(t->CellText(r, 2).c_str()), std::atof(t->CellText(r, 4).c_str()) + 1e-9)
            << t->CellText(r, 5);
        ASSERT_GE(t->rows[r].cells.size(), 6u);
        ASSERT_FALSE(t->rows[r].cells[5].paragraphs.empty());
        EXPECT_EQ(t->rows[r].cells[5].paragraphs[0].alignment, 'l');
      }
    }
  }

  // Soil pressure only under the bedded beam.
  const auto plain = ReportTextsParagraphs(ex["zweifeldtraeger"].doc);
  EXPECT_FALSE(ReportTextsAny(plain, "Bodenpressung"));
  EXPECT_TRUE(ReportTextsAny(plain, "Schnittgrößen und Verformungen"));
  EXPECT_TRUE(ReportTextsAny(ReportTextsParagraphs(ex["fundamentbalken"].doc),
                             "Extremum Schnittgrößen, Verformungen und Bodenpressungen"));

  // One section: one picture in a table of one column.
  const ParsedTable* sections = ReportTextsTableAfter(ex["zweifeldtraeger"].doc, "Querschnitte Ansicht");
  ASSERT_NE(sections, nullptr);
  ASSERT_EQ(sections->rows.size(), 2u);
  EXPECT_EQ(sections->rows[0].cells.size(), 1u);
  EXPECT_EQ(sections->rows[1].cells.size(), 1u);

  // The haunch's model as the calculation takes it (A and I from the
  // dimensions at every division point, the self-weight after A), only
  // where there is a haunch; never the straight line in I it once was.
  const std::string haunch = "Voute: Die Querschnittswerte A und I werden an jeder Teilungsstelle aus den dort "
                             "vorhandenen Abmessungen ermittelt";
  EXPECT_FALSE(ReportTextsAny(ReportTextsParagraphs(ex["plattenbalken_voute"].doc), "linear veränderlich ist"));
  EXPECT_TRUE(ReportTextsAny(ReportTextsParagraphs(ex["plattenbalken_voute"].doc), haunch));
  EXPECT_FALSE(ReportTextsAny(plain, haunch));

  // The symmetric two-span beam under mirrored load cases: the envelope's
  // moment and deflection at x and at 12 m - x print alike.
  const ParsedTable* results = ReportTextsTableAfter(ex["zweifeldtraeger"].doc, "Extremum Schnittgrößen und Verformungen");
  ASSERT_NE(results, nullptr);
  std::map<std::string, std::pair<std::string, std::string>> at;  // "x typ" -> (w, M)
  for (std::size_t r = 2; r < results->rows.size(); ++r)
    if (!results->rows[r].header) at[results->CellText(r, 1) + " " + results->CellText(r, 2)] = {results->CellText(r, 4), results->CellText(r, 10)};
  int pairs = 0;
  for (const auto& [key, values] : at) {
    const std::string pos = key.substr(0, key.find(' ')), typ = key.substr(key.find(' ') + 1);
    if (pos.back() == 'L' || pos.back() == 'R') continue;
    char mirror[32];
    std::snprintf(mirror, sizeof mirror, "%.2f %s", 12.0 - std::atof(pos.c_str()), typ.c_str());
    const auto it = at.find(mirror);
    ASSERT_NE(it, at.end()) << mirror;
    EXPECT_EQ(values.first, it->second.first) << key << " / " << mirror;
    EXPECT_EQ(values.second, it->second.second) << key << " / " << mirror;
    ++pairs;
  }
  EXPECT_GE(pairs, 20);
}

// The report's cross-sections are drawn with their own axes, y across and z
// down, not with the "X" the system picture left on the drawing.
TEST(ReportTexts, SectionPicturesNameTheirAxesYAndZ) {
  grum::test::TempDir dir;
  ReportTextsExample ex;
  ASSERT_NO_FATAL_FAILURE(ReportTextsWrite("zweifeldtraeger", ex, dir));
  CRtf_Ausgabe r;
  r.data = &ex.g;
  r.pictureFolder = dir.path().string();
  CKurvex2D k;
  k.SetAxisLabels(1, 0, "X", 0, "Z");  // as the system picture leaves them
  k.StartRecording();
  r.WriteSectionPictures(&k);
  std::vector<std::string> axes;
  for (const std::string& c : k.CallStrings())
    if (c.rfind("SetAxisLabels", 0) == 0) axes.push_back(c);
  EXPECT_EQ(axes, std::vector<std::string>{R"~(SetAxisLabels(1, 0, "y", 0, "z"))~"});
}
