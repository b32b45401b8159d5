// The variable sheet as RTF: the report layout and the pre-text layout of a
// fixture position, read back with the RTF reader; the copy into the
// pre-text; text formats; temp files.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "docbase/base/calculate.h"
#include "docbase/vardef/vardef_report.h"
#include "platform/fs/fs.h"
#include "platform/rtf/rtf_reader.h"
#include "services/settings/regsettings.h"
#include "tests/docbase/position_support.h"

namespace {

using grum::rtf::ParsedBlock;
using grum::rtf::ParsedDocument;
using grum::rtf::ParsedTable;
using grum::test::CTestPosition;
using grum::test::PositionTest;
namespace fs = std::filesystem;

class VarDefReportTest : public PositionTest {
 protected:
  void SetUp() override {
    PositionTest::SetUp();
    position_.ReadFromDoc(Track(RIDOZ_OpenDoc(grum::test::SourcePath("tests/docbase/data/vardef_report.tkx"))));
    ASSERT_EQ(position_.varDef.GetSize(), 12);
    messages_.sink().Clear();  // the taken-over value's source is not beside the fixture
  }

  ParsedDocument Written(bool forPreText) {
    const std::string file = out_.file(forPreText ? "vortext.rtf" : "blatt.rtf");
    EXPECT_TRUE(position_.varDef.WriteRtf(file, forPreText));
    auto doc = grum::rtf::ReadRtfFile(file);
    EXPECT_TRUE(doc.has_value());
    EXPECT_TRUE(doc->problems.empty());
    return *doc;
  }

  // Files left in the temp folder.
  static std::vector<std::string> TempFiles() {
    std::vector<std::string> names;
    const fs::path tmp = grum::fs::TempDir();
    if (fs::is_directory(tmp))
      for (const auto& e : fs::directory_iterator(tmp)) names.push_back(e.path().filename().string());
    return names;
  }

  CTestPosition position_;
  grum::test::TempDir out_;
};

std::vector<std::string> Row(const ParsedTable& t, std::size_t r) { return {t.CellText(r, 0), t.CellText(r, 1)}; }

// The report of the fixture: values, formulas and table sums grouped into
// tables, taken-over values in tables of their own, headings and texts
// between them, the picture, the page break. Values by hand:
//   h = l/12 = 6/12 = 0.50; Ac = b*h = 0.3*0.5 = 0.150 (3 digits);
//   Eigengewicht 25*b*h = 3.75; Summe g = 3.75 + 1.5 = 5.25 (the heading
//   "Lasten" restarts the sum).
TEST_F(VarDefReportTest, ReportLayoutOfTheFixture) {
  const ParsedDocument doc = Written(false);
  using Kind = ParsedBlock::Kind;
  std::vector<Kind> kinds;
  for (const ParsedBlock& b : doc.blocks)
    if (b.kind != Kind::Paragraph || !b.paragraph.Text().empty() || !b.paragraph.pictures.empty())
      kinds.push_back(b.kind);
  EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Paragraph, Kind::Table, Kind::Table, Kind::Table, Kind::Paragraph,
                                      Kind::Table, Kind::Paragraph, Kind::Paragraph, Kind::PageBreak}));

  const auto tables = doc.Tables();
  ASSERT_EQ(tables.size(), 4u);
  ASSERT_EQ(tables[0]->rows.size(), 3u);
  EXPECT_EQ(Row(*tables[0], 0), (std::vector<std::string>{"Stützweite", "l = 6.00 m"}));
  EXPECT_EQ(Row(*tables[0], 1), (std::vector<std::string>{"Breite", "b = 0.30 m"}));
  EXPECT_EQ(Row(*tables[0], 2), (std::vector<std::string>{"Höhe", "h = l/12 = 0.50 m"}));
  ASSERT_EQ(tables[1]->rows.size(), 1u);
  EXPECT_EQ(Row(*tables[1], 0), (std::vector<std::string>{"Pos 2 - Lasten - Auflagerkraft", "A = 45.50 kN"}));
  ASSERT_EQ(tables[2]->rows.size(), 1u);
  EXPECT_EQ(Row(*tables[2], 0), (std::vector<std::string>{"Querschnittsfläche", "Ac = b*h = 0.150 m²"}));
  ASSERT_EQ(tables[3]->rows.size(), 3u);
  EXPECT_EQ(Row(*tables[3], 0), (std::vector<std::string>{"Eigengewicht", "25*b*h = 3.75 kN/m"}));
  EXPECT_EQ(Row(*tables[3], 1), (std::vector<std::string>{"Ausbau", "1.5 = 1.50 kN/m"}));
  EXPECT_EQ(Row(*tables[3], 2), (std::vector<std::string>{"Summe g", "g = 5.25 kN/m"}));

  // Column widths: 6 + 10 cm for values, 10 + 6 cm for taken-over values.
  const auto w0 = tables[0]->ColumnWidthsCm(), w1 = tables[1]->ColumnWidthsCm();
  ASSERT_EQ(w0.size(), 2u);
  ASSERT_EQ(w1.size(), 2u);
  EXPECT_NEAR(w0[0], 6.0, 0.01);
  EXPECT_NEAR(w0[1], 10.0, 0.01);
  EXPECT_NEAR(w1[0], 10.0, 0.01);
  EXPECT_NEAR(w1[1], 6.0, 0.01);

  // Bold description of the formatted entry; headings at chapter level; the
  // text in italics with its braces and backslash as typed.
  const auto& formatted = tables[2]->rows[0].cells[0].paragraphs[0];
  EXPECT_TRUE(formatted.AllBold());
  EXPECT_EQ(formatted.runs.front().halfPoints, 20) << "10 pt";
  const auto paragraphs = doc.Paragraphs();
  std::vector<std::string> texts;
  for (const auto* p : paragraphs) {
    if (!p->Text().empty()) texts.push_back(p->Text());
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"Abmessungen", "Lasten", "Werte nach {Tabelle 3} \\ Anhang"}));
  for (const auto* p : paragraphs) {
    if (p->Text() == "Werte nach {Tabelle 3} \\ Anhang") {
      EXPECT_TRUE(p->runs.front().italic);
    }
    if (p->Text() == "Abmessungen" || p->Text() == "Lasten") {
      EXPECT_EQ(p->outlineLevel, 0) << "chapter heading";
    }
  }

  const auto pictures = doc.Pictures();
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0].type, "png");
  EXPECT_EQ(pictures[0].pixelWidth, 8);
  EXPECT_NEAR(pictures[0].WidthCm(), 4.0, 0.01);
  EXPECT_NEAR(pictures[0].HeightCm(), 2.0, 0.01);
  EXPECT_EQ(doc.PageBreaks(), 1);
  EXPECT_EQ(messages_.count(), 0u);
}

// The pre-text layout: one small table per value, the value in colour 2 and
// the unit back in colour 1; no picture, no page break.
TEST_F(VarDefReportTest, PreTextLayoutOfTheFixture) {
  const ParsedDocument doc = Written(true);
  const auto tables = doc.Tables();
  ASSERT_EQ(tables.size(), 8u);
  for (const auto* t : tables) EXPECT_EQ(t->rows.size(), 1u);
  EXPECT_EQ(Row(*tables[2], 0), (std::vector<std::string>{"Höhe", "h = l/12 = 0.50 m"}));
  EXPECT_EQ(Row(*tables[3], 0), (std::vector<std::string>{"Pos 2 - Lasten - Auflagerkraft", "A == 45.50 kN"}));
  EXPECT_EQ(Row(*tables[5], 0), (std::vector<std::string>{"Eigengewicht", "25*b*h = 3.75 kN/m"}));
  EXPECT_EQ(Row(*tables[7], 0), (std::vector<std::string>{"Summe g", "g = 5.25 kN/m"}));
  const auto& runs = tables[2]->rows[0].cells[1].paragraphs[0].runs;
  ASSERT_GE(runs.size(), 2u);
  EXPECT_EQ(runs.front().colour, 2);
  EXPECT_EQ(runs.front().text, "h = l/12 = 0.50");
  EXPECT_EQ(runs.back().colour, 1);
  EXPECT_EQ(runs.back().text, " m");
  EXPECT_TRUE(doc.Pictures().empty());
  EXPECT_EQ(doc.PageBreaks(), 0);
}

// A stored formula whose result overflows the doubles, and a stored value
// that is no finite number, print their reason in place of the value, in
// the report and in the pre-text: no "inf" and not the 309 digits of 1e308.
TEST_F(VarDefReportTest, AValueThatGivesNoNumberPrintsItsReasonOnly) {
  struct Case {
    const char* desc;  // the fixture's entry
    const char* formula;
    double stored;
    const char* shown;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"Höhe", "1e308*10", 1e308, "h = 1e308*10 = [(Zahlenüberlauf: das Ergebnis ist zu groß.)]"},
      {"Höhe", "10^400", 0.5, "h = 10^400 = [(Zahlenüberlauf: das Ergebnis ist zu groß.)]"},
      {"Höhe", nullptr, inf, "h = [(keine endliche Zahl)]"},
      {"Eigengewicht", "1e308/1e-10", 1e308, "1e308/1e-10 = [(Zahlenüberlauf: das Ergebnis ist zu groß.)]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.desc) + " " + (c.formula ? c.formula : "inf"));
    CDouble* value = nullptr;
    for (int i = 0; i < position_.varDef.GetSize(); ++i) {
      CVarDef::CVarDefEntry* e = position_.varDef.GetEntry(i);
      if (auto* v = dynamic_cast<CVarDef::CVarDefVariable*>(e); v && v->m_strDesc == c.desc) value = &v->m_Value;
      if (auto* f = dynamic_cast<CVarDef::CVarDefFormula*>(e); f && f->m_strDesc == c.desc) value = &f->m_Value;
    }
    ASSERT_NE(value, nullptr);
    const CDouble original = *value;
    CZEPParser* parser = value->m_pParser;
    *value = c.formula ? CDouble(c.formula) : CDouble(c.stored);
    value->m_pParser = parser;
    value->m_dValue = c.stored;  // as an older save stored it
    for (const bool preText : {false, true}) {
      SCOPED_TRACE(preText ? "pre-text" : "report");
      const ParsedDocument doc = Written(preText);
      std::string shown;
      for (const auto* t : doc.Tables())
        for (std::size_t r = 0; r < t->rows.size(); ++r)
          if (t->CellText(r, 0) == c.desc) shown = t->CellText(r, 1);
      EXPECT_EQ(shown, c.shown);
    }
    *value = original;
  }
}

TEST_F(VarDefReportTest, CopyIntoThePreText) {
  CVeskSubData vesk;
  position_.varDef.CopyToPreText(&vesk);
  ASSERT_EQ(vesk.rtf.GetCount(), 1);
  const std::string text(vesk.rtf.GetBuffer(0));
  EXPECT_EQ(vesk.rtf.GetBufferSize(0), text.size() + 1) << "stored with its terminating zero";
  EXPECT_NE(text.find("\\red7\\green13\\blue255"), std::string::npos);
  EXPECT_EQ(text.find("\\red0\\green0\\blue255"), std::string::npos);
  EXPECT_EQ(vesk.isEmpty, 0);
  EXPECT_EQ(vesk.rePaste, 1);
  const ParsedDocument doc = grum::rtf::ReadRtf(text);
  ASSERT_EQ(doc.Tables().size(), 8u);
  EXPECT_EQ(doc.colours[2].red, 7);
  EXPECT_EQ(doc.colours[2].green, 13);

  // Without grouped tables there is no report, but the copy works all the same.
  position_.varDef.m_bGroupTables = 0;
  const std::string file = out_.file("kein.rtf");
  EXPECT_FALSE(position_.varDef.WriteRtf(file, false));
  EXPECT_FALSE(fs::exists(file));
  CVeskSubData again;
  position_.varDef.CopyToPreText(&again);
  EXPECT_EQ(again.rtf.GetCount(), 1);

  // A sheet that cannot be written leaves the pre-text as it was.
  {
    grum::test::EnvVar unwritable("GRUM_HOME", "/proc/nonexistent");
    position_.varDef.CopyToPreText(&again);
  }
  ASSERT_EQ(again.rtf.GetCount(), 1);
  EXPECT_EQ(std::string(again.rtf.GetBuffer(0)), text);
}

// Reading a position with the editor attached and an empty pre-text copies the sheet in.
TEST_F(VarDefReportTest, ReadingCopiesTheSheetIntoAnEmptyPreText) {
  GlobalSettings().SetInt("", "bVesk", 1);
  CTestPosition p;
  p.veskData.editorDlg = reinterpret_cast<CVeskSubDlg*>(&p);  // only tested for presence
  p.ReadFromDoc(Track(RIDOZ_OpenDoc(grum::test::SourcePath("tests/docbase/data/vardef_report.tkx"))));
  EXPECT_TRUE(p.veskData.HasDocument());
  EXPECT_EQ(p.veskData.isEmpty, 0);
  GlobalSettings().SetInt("", "bVesk", 0);
}

TEST_F(VarDefReportTest, PicturesGoThroughPrivateTempFilesOnly) {
  // A file name that tries to lead elsewhere gives no part of the temp name.
  auto* picture = dynamic_cast<CVarDef::CVarDefPicture*>(position_.varDef.GetEntry(11));
  ASSERT_NE(picture, nullptr);
  picture->m_sFileName = "x.png/../../../etc/passwd";
  auto sketch = std::make_unique<CVarDef::CVarDefZizuri>();
  sketch->m_Buffer = picture->m_Buffer;
  sketch->m_dWidth = 3.0;
  position_.varDef.AppendEntry(std::move(sketch));
  const std::vector<std::string> before = TempFiles();
  const std::string cwd = fs::current_path().string();
  const bool hadTemp = fs::exists(cwd + "/temp.png") || fs::exists(cwd + "/temp.emf");

  const ParsedDocument doc = Written(false);
  EXPECT_EQ(doc.Pictures().size(), 2u);
  EXPECT_EQ(TempFiles(), before) << "every temp file is removed again";
  if (!hadTemp) {
    EXPECT_FALSE(fs::exists(cwd + "/temp.png"));
    EXPECT_FALSE(fs::exists(cwd + "/temp.emf"));
  }
}

TEST(VarDefReportFormat, ControlWordsInFrontOfTheText) {
  struct Case {
    int format, height;
    const char* rtf;
  } cases[] = {
      {0, 0, "\\ql Breite \\{b\\}"},
      {9, 10, "\\fs20 \\qc \\b \\ql Breite \\{b\\}"},  // bold and centred, 10 pt
      {1 | 2 | 4, 0, "\\ul \\i \\b \\ql Breite \\{b\\}"},
      {16 | 32, 0, "\\qj \\qr \\ql Breite \\{b\\}"},
      {64, -3, "\\ql Breite \\{b\\}"},  // unknown bit, no height
  };
  for (const Case& c : cases) {
    grum::rtf::RtfText t = grum::rtf::RtfText::Rtf("\\ql ") + grum::rtf::RtfText("Breite {b}");
    ApplyRtfFormat(t, c.format, c.height);
    EXPECT_EQ(t.rtf(), c.rtf) << c.format;
  }
}

}  // namespace

namespace {

// Installed, the sheet's report is what the calculation run stores into "rtfFiles".
TEST_F(VarDefReportTest, InstalledAsTheRunsSheetWriter) {
  auto& seam = grum::docbase::VarDefRtfSeam();
  const auto saved = seam;
  grum::docbase::InstallVarDefReport();
  ASSERT_TRUE(seam);
  const std::string file = out_.file("lauf.rtf");
  EXPECT_TRUE(seam(position_.varDef, file));
  const auto doc = grum::rtf::ReadRtfFile(file);
  ASSERT_TRUE(doc.has_value());
  EXPECT_EQ(doc->Tables().size(), 4u) << "the report layout";
  seam = saved;
}

}  // namespace
