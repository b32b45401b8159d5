// The in-memory RTF table: cell formats, widths from weights, header rows,
// hidden rows and columns, written through the writer and read back.
#include <gtest/gtest.h>

#include <memory>

#include "output/rtf/rtf_grid.h"
#include "platform/rtf/rtf_reader.h"
#include "tests/support/testsupport.h"

namespace grum::rtf {
namespace {

class NoGridSettings : public RtfSettingsStore {
 public:
  std::optional<std::string> Get(std::string_view) override { return std::nullopt; }
  bool Set(std::string_view, std::string_view, std::string*) override { return true; }
};

class RtfGridTest : public ::testing::Test {
 protected:
  ParsedDocument Write(CRTFGrid& grid) {
    RtfWriter w(std::make_shared<NoGridSettings>());
    const std::string path = dir_.file("grid.rtf");
    EXPECT_TRUE(w.BeginDocument(path, 0, 1, 1, MakeRtfOptions({"nologo"})));
    grid.WriteRTF(w);
    w.WriteParagraph(0, "Ende");
    EXPECT_TRUE(w.EndDocument(0));
    ParsedDocument doc = ReadRtf(grum::test::ReadFile(path));
    EXPECT_TRUE(doc.problems.empty());
    return doc;
  }
  grum::test::TempDir dir_;
};

TEST(RtfGridCells, PrefixOrderAndNumberTexts) {
  struct Case {
    int flags;
    const char* prefix;
  };
  const Case cases[] = {{0, ""},         {1, "\\ql "},         {4, "\\qr "},           {2, "\\qc "},
                        {1 | 2 | 4, "\\qc "}, {1 | 4, "\\qr "}, {4 | 8, "\\qr \\b "}, {8 | 16, "\\b \\i "},
                        {2 | 8 | 16 | 32, "\\qc \\b \\i "}};
  for (const Case& c : cases) EXPECT_EQ(CRTFGrid::CGridString("x", c.flags).Prefix(), c.prefix) << c.flags;

  std::string text;
  CRTFGrid::CGridDouble(12.346, "cm", 0, 2, 4).GetText(text);
  EXPECT_EQ(text, "12.35 cm");
  CRTFGrid::CGridDouble(12.346, "", 0, 2, 4).GetText(text);
  EXPECT_EQ(text, "12.35");
  CRTFGrid::CGridDouble(-3e-13, "", 0, 2, 0).GetText(text);
  EXPECT_EQ(text, "0.00");
  EXPECT_EQ(CRTFGrid::CGridDouble(0.1, "", 0, 2, 0).GetRawText(), "0.1");        // "%lg"
  EXPECT_EQ(CRTFGrid::CGridDouble(1234567.0, "", 0, 2, 0).GetRawText(), "1.23457e+06");
  CRTFGrid::CGridInt(-42, "not printed", 4).GetText(text);
  EXPECT_EQ(text, "-42");
}

TEST(RtfGridCells, PowerOfTenNotation) {
  // limit = 10^d; above it the exponent is trunc(log10 v), below 0.01 it is
  // trunc(log10 v - 1); the mantissa v / 10^e gets d decimals.
  struct Case {
    double v;
    int d;
    const char* rtf;
  };
  const Case cases[] = {
      {12345.0, 2, "1.23\\u183\\'b710{\\super 4} kN"},   // log10 = 4.09
      {0.005, 2, "5.00\\u183\\'b710{\\super -3} kN"},    // log10 - 1 = -3.30
      {5.0, 2, "5.00 kN"},                                 // between 0.01 and 100: fixed, no prefix
      {250.0, 3, "250.000 kN"},                            // limit 1000
      {-12345.0, 1, "-1.2\\u183\\'b710{\\super 4} kN"},   // our choice: the magnitude decides
      {0.0, 2, "0.00 kN"},
  };
  for (const Case& c : cases) {
    CRTFGrid::CGridDouble cell(c.v, "kN", 1, c.d, 4 | 8);
    EXPECT_EQ(cell.CellText().rtf(), c.rtf) << c.v;
  }
  CRTFGrid::CGridDouble fixed(-3e-13, "", 0, 2, 4 | 8);
  EXPECT_EQ(fixed.CellText().rtf(), "\\qr \\b 0.00");
  EXPECT_EQ(fixed.value(), 0.0);  // the cell keeps the cleaned value
}

TEST(RtfGridWidths, WeightsScaledToTheTotalWidth) {
  CRTFGrid g;
  g.Init(3, 6, 16.0);
  g.SetColumnWidth(5, 20);
  g.SetColumnWidth(6, 99);   // outside: ignored
  g.SetColumnWidth(-1, 99);
  // 16 cm * 10 / 70 = 2.2857 cm, 16 cm * 20 / 70 = 4.5714 cm.
  auto w = g.ColumnWidths();
  ASSERT_EQ(w.size(), 6u);
  for (int c = 0; c < 5; ++c) EXPECT_NEAR(w[static_cast<std::size_t>(c)], 16.0 / 7.0, 1e-12);
  EXPECT_NEAR(w[5], 32.0 / 7.0, 1e-12);
  // A hidden column: the others share the width (16 * 10 / 60 = 2.6667, 5.3333).
  g.ShowColumn(0, false);
  w = g.ColumnWidths();
  ASSERT_EQ(w.size(), 5u);
  EXPECT_NEAR(w[0], 16.0 / 6.0, 1e-12);
  EXPECT_NEAR(w[4], 32.0 / 6.0, 1e-12);
  // Column hiding off: the hidden column still counts in the sum.
  g.SetColumnHiding(false);
  w = g.ColumnWidths();
  EXPECT_NEAR(w[0], 16.0 / 7.0, 1e-12);
  // All weights 0: nothing to write.
  for (int c = 0; c < 6; ++c) g.SetColumnWidth(c, 0);
  EXPECT_TRUE(g.ColumnWidths().empty());
}

TEST_F(RtfGridTest, ReinforcementTableShape) {
  // The shape the reinforcement chapter uses: 6 columns over 16 cm, two
  // header rows flagged 32, numbers right-aligned (4), some right and bold (12).
  CRTFGrid g;
  g.Init(4, 6, 16.0);
  g.SetColumnWidth(5, 20);
  const char* head[] = {"von", "bis", "L\xC3\xA4nge", "A{s,erf}", "A{s,vorh}", "Bewehrung"};
  const char* units[] = {"[m]", "[m]", "[m]", "[cm\xC2\xB2]", "[cm\xC2\xB2]", ""};
  for (int c = 0; c < 6; ++c) {
    g.SetString(0, c, head[c], 0);
    g.SetString(1, c, units[c], 0);
  }
  g.SetRowAlignment(0, 32);
  g.SetRowAlignment(1, 32);
  g.SetDouble(2, 0, 0.0, "", 0, 2, 4);
  g.SetDouble(2, 1, 4.5, "", 0, 2, 4);
  g.SetDouble(2, 3, 12.346, "", 0, 2, 12);
  g.SetString(2, 5, "3\xC3\x98" "12", 4);
  g.SetDouble(2, 5, 1.0, "", 0, 2, 4);    // replaces the text cell
  g.SetDouble(3, 0, 1.0, "", 0, 2, 4);    // row 3 has one cell only
  g.SetString(4, 0, "outside", 0);        // outside the grid: stored nowhere
  g.SetString(0, 6, "outside", 0);
  const ParsedDocument doc = Write(g);
  ASSERT_EQ(doc.Tables().size(), 1u);
  const ParsedTable& t = *doc.Tables()[0];
  ASSERT_EQ(t.rows.size(), 4u);
  EXPECT_TRUE(t.rows[0].header);
  EXPECT_TRUE(t.rows[1].header);
  EXPECT_FALSE(t.rows[2].header);
  for (const auto& row : t.rows) EXPECT_EQ(row.cells.size(), 6u);  // empty places are empty cells
  EXPECT_EQ(t.CellText(0, 2), "L\xC3\xA4nge");
  EXPECT_EQ(t.CellText(0, 3), "A{s,erf}");  // braces in text stay text
  EXPECT_EQ(t.CellText(1, 3), "[cm\xC2\xB2]");
  EXPECT_EQ(t.CellText(2, 0), "0.00");
  EXPECT_EQ(t.CellText(2, 1), "4.50");
  EXPECT_EQ(t.CellText(2, 2), "");
  EXPECT_EQ(t.CellText(2, 3), "12.35");
  EXPECT_EQ(t.CellText(2, 5), "1.00");
  EXPECT_EQ(t.rows[2].cells[3].paragraphs[0].alignment, 'r');
  EXPECT_TRUE(t.rows[2].cells[3].paragraphs[0].AllBold());
  EXPECT_FALSE(t.rows[2].cells[1].paragraphs[0].AllBold());
  EXPECT_EQ(t.CellText(3, 0), "1.00");
  const auto w = t.ColumnWidthsCm(0);
  ASSERT_EQ(w.size(), 6u);
  EXPECT_NEAR(w[0], 16.0 / 7.0, 2.54 / 1440);
  EXPECT_NEAR(w[5], 32.0 / 7.0, 2.54 / 1440);
  EXPECT_EQ(doc.Paragraphs().back()->Text(), "Ende");
}

TEST_F(RtfGridTest, HiddenRowsColumnsAndHeaderAnnouncement) {
  CRTFGrid g;
  g.Init(5, 3, 9.0);
  g.SetString(0, 1, "Kopf", 32);  // first existing cell of row 0 is in column 1
  g.SetString(0, 2, "x", 0);
  g.SetString(1, 0, "a", 0);
  g.SetString(1, 1, "b", 32);     // only the first existing cell counts: body row
  g.SetString(2, 0, "weg", 0);
  g.ShowRow(2, false);
  g.SetString(3, 0, "c", 32);     // a header row after a body row: announced, not repeated
  g.SetString(4, 2, "d", 0);
  g.ShowColumn(1, false);
  const ParsedDocument doc = Write(g);
  ASSERT_EQ(doc.Tables().size(), 1u);
  const ParsedTable& t = *doc.Tables()[0];
  ASSERT_EQ(t.rows.size(), 4u);
  EXPECT_EQ(doc.Text().find("weg"), std::string::npos);
  for (const auto& row : t.rows) EXPECT_EQ(row.cells.size(), 2u);
  EXPECT_EQ(t.CellText(0, 0), "");
  EXPECT_EQ(t.CellText(0, 1), "x");
  // Row 0: column 1 is hidden, so its first shown existing cell is "x" (flags 0).
  EXPECT_FALSE(t.rows[0].header);
  EXPECT_FALSE(t.rows[1].header);
  EXPECT_FALSE(t.rows[2].header);
  EXPECT_TRUE(t.rows[2].cells[0].paragraphs[0].AllBold());  // styled as a header
  EXPECT_EQ(t.CellText(3, 1), "d");
  // 9 cm over two shown columns of equal weight.
  EXPECT_NEAR(t.ColumnWidthsCm()[0], 4.5, 2.54 / 1440);
}

TEST_F(RtfGridTest, ResetGridWritesNothing) {
  CRTFGrid g;
  g.Init(2, 2, 8.0);
  g.SetString(0, 0, "x", 0);
  g.Reset();
  EXPECT_EQ(g.rows(), 0);
  EXPECT_EQ(g.columns(), 0);
  EXPECT_EQ(g.Cell(0, 0), nullptr);
  const ParsedDocument doc = Write(g);
  EXPECT_TRUE(doc.Tables().empty());
  EXPECT_EQ(doc.Text(), "Ende\n");
}

TEST(RtfGridText, ExportAndSort) {
  CRTFGrid g;
  g.Init(4, 3, 9.0);
  const char* names[] = {"b", "a", "b", "c"};
  const int numbers[] = {2, 9, 1, 0};
  for (int r = 0; r < 4; ++r) {
    g.SetString(r, 0, names[r], 0);
    g.SetInt(r, 1, numbers[r], "", 4);
    g.SetDouble(r, 2, r * 1.5, "m", 0, 1, 4);
  }
  g.SortRows(0, 3, 0, 1);
  EXPECT_EQ(g.ExportText(), "a\t9\t1.5 m\nb\t1\t3.0 m\nb\t2\t0.0 m\nc\t0\t4.5 m\n");
  g.ShowRow(1, false);
  g.ShowColumn(2, false);
  EXPECT_EQ(g.ExportText(), "a\t9\nb\t2\nc\t0\n");
  g.SortRows(0, 3, 0, -1, false);
  EXPECT_EQ(g.ExportText().substr(0, 2), "c\t");
  const int added = g.AddRow();
  EXPECT_EQ(added, 4);
  g.SetString(added, 0, "neu", 0);
  EXPECT_EQ(g.ExportText().substr(g.ExportText().size() - 5), "neu\t\n");
}

}  // namespace
}  // namespace grum::rtf
