#include "doceditor/core/rtf_table.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "doceditor/core/rtf_model.h"
#include "tests/support/testsupport.h"

namespace grum::doceditor {
namespace {

const std::string kHeader =
    "{\\rtf1\\ansi\\ansicpg1252{\\colortbl ;\\red0\\green0\\blue0;\\red7\\green13\\blue255;}"
    "{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Times New Roman;}{\\f1\\fswiss\\fcharset0 Arial;}}"
    "{\\*\\generator Msftedit 5.41.15.1503;}\\viewkind4\\uc1\\f1\\fs20";
const std::string kRow = "\\trowd\\trgaph28\\trpaddl28\\trpaddr28\\trpaddfl3\\trpaddfr3";

TEST(RtfTable, BuildGivesCumulativeEdgesAndTheTextsInTheirCells) {
  std::string out;
  BuildRtfTable(2, 3, {1000, 2000, 500}, {"a"}, out);
  // Edges 1000, 1000 + 2000 = 3000, 3000 + 500 = 3500 in each row.
  const std::string edges = "\\cellx1000\\cellx3000\\cellx3500";
  EXPECT_EQ(out, kHeader + kRow + edges + "\\pard\\intbl a\\cell\\cell\\cell\\row" + kRow + edges +
                     "\\pard\\intbl\\cell\\cell\\cell\\row\\par}");

  BuildRtfTable(1, 0, {}, {}, out);
  EXPECT_EQ(out, kHeader + kRow + "\\pard\\intbl\\row\\par}");
}

TEST(RtfTable, ParseGivesBackWhatWasBuilt) {
  std::string text;
  BuildRtfTable(2, 3, {1000, 2000, 500}, {"a", "", "c", "d"}, text);
  std::vector<CRtfTableRow> rows;
  ASSERT_EQ(ParseRtfTable(text, rows), 2);
  for (const CRtfTableRow& r : rows) {
    EXPECT_EQ(r.nCells, 3);
    EXPECT_EQ(r.aCellRight, (std::vector<int>{1000, 3000, 3500}));
    EXPECT_EQ(r.sRowDef, "\\trgaph28\\trpaddl28\\trpaddr28\\trpaddfl3\\trpaddfr3");
    EXPECT_EQ(r.bDeleted, 0);
  }
  EXPECT_EQ(rows[0].aCellText, (std::vector<std::string>{" a", "", " c"}));
  EXPECT_EQ(rows[1].aCellText, (std::vector<std::string>{" d", "", ""}));
  EXPECT_EQ(text.substr(static_cast<std::size_t>(rows[0].nStart), 6), "\\trowd");
  EXPECT_EQ(text.substr(static_cast<std::size_t>(rows[1].nEnd) - 4, 4), "\\row");
  // Each row written back is the text it was read from.
  for (const CRtfTableRow& r : rows) {
    std::string rtf;
    EXPECT_EQ(RowToRtf(r, rtf), 1);
    EXPECT_EQ(rtf, text.substr(static_cast<std::size_t>(r.nStart), static_cast<std::size_t>(r.nEnd - r.nStart)));
  }
}

TEST(RtfTable, ParseEdges) {
  std::vector<CRtfTableRow> rows;
  struct Case {
    const char* text;
    int result;
  };
  const Case cases[] = {
      {"\\trowd\\cellx100\\pard\\intbl\\trowd\\cellx50\\pard\\intbl x\\nestcell\\nestrow\\cell\\row", -1},
      {"no table", 0},
      {"\\trowd\\cellx100\\cellx200\\pard\\intbl a\\cell", 0},  // the second cell never ends
      {"\\trowd\\cellx100\\pard\\intbl a\\cell", 0},              // no "\row"
      {"\\trowd\\pard\\intbl a\\cell\\row", 0},                    // no edge
      {"\\trowd\\cellx100\\pard\\intbl a\\cell\\row\\trowd\\cellx100", 1},  // stops at the incomplete row
  };
  for (const Case& c : cases) EXPECT_EQ(ParseRtfTable(c.text, rows), c.result) << c.text;
}

TEST(RtfTable, CellPropertiesAreWrittenBack) {
  const std::string text =
      "\\trowd\\trgaph28\\clbrdrt\\brdrs \\cellx1000\\clbrdrb\\brdrs\\brdrw10 \\cellx2000 "
      "\\pard\\intbl a\\cell b\\cell\\row";
  std::vector<CRtfTableRow> rows;
  ASSERT_EQ(ParseRtfTable(text, rows), 1);
  EXPECT_EQ(rows[0].sRowDef, "\\trgaph28\\clbrdrt\\brdrs ");
  EXPECT_EQ(rows[0].aCellDef[1], "\\clbrdrb\\brdrs\\brdrw10 ");
  EXPECT_EQ(rows[0].aCellText, (std::vector<std::string>{" a", " b"}));
  std::string out;
  RowToRtf(rows[0], out);
  EXPECT_EQ(out, "\\trowd\\trgaph28\\clbrdrt\\brdrs \\cellx1000\\clbrdrb\\brdrs\\brdrw10 \\cellx2000"
                 "\\pard\\intbl a\\cell b\\cell\\row");
}

TEST(RtfTable, WriteBackKeepsTheTextAroundAndDropsDeletedRows) {
  std::string text =
      "{\\rtf1 vorher\\par "
      "\\trowd\\cellx100\\pard\\intbl a\\cell\\row"
      "\\trowd\\cellx100\\pard\\intbl b\\cell\\row"
      "\\trowd\\cellx100\\pard\\intbl c\\cell\\row"
      "\\pard nachher\\par}";
  std::vector<CRtfTableRow> rows;
  ASSERT_EQ(ParseRtfTable(text, rows), 3);
  rows[1].bDeleted = 1;
  rows[2].aCellText[0] = " C";
  CRtfTableRow added = rows[0];
  added.nStart = added.nEnd = -1;
  added.aCellText[0] = " neu";
  rows.push_back(added);
  WriteBackRows(text, rows, false);
  EXPECT_EQ(text,
            "{\\rtf1 vorher\\par "
            "\\trowd\\cellx100\\pard\\intbl a\\cell\\row"
            "\\trowd\\cellx100\\pard\\intbl C\\cell\\row"
            "\\pard nachher\\par"
            "\\trowd\\cellx100\\pard\\intbl neu\\cell\\row}");
}

TEST(RtfTable, NewTableTakesTheDialogsCountsAndWidths) {
  CVeskTableProp prop;
  prop.nCol = 2;
  prop.nRow = 1;
  prop.colWidths = {1000, 2000};
  std::vector<CRtfTableRow> rows;
  std::string text = NewTableText(prop, rows);
  ASSERT_EQ(rows.size(), 1u);
  SetTableCounts(rows, 2, 3);  // one row more, a third column 1 cm (567 twips) wide
  FinishNewTable(text, rows, 3, 2, prop);
  EXPECT_EQ(prop.nCol, 3);
  EXPECT_EQ(prop.nRow, 2);
  EXPECT_EQ(prop.colWidths, (std::vector<int>{1000, 2000, 567}));
  std::vector<CRtfTableRow> again;
  ASSERT_EQ(ParseRtfTable(text, again), 2);
  EXPECT_EQ(again[1].aCellRight, (std::vector<int>{1000, 3000, 3567}));
  EXPECT_EQ(text.substr(text.size() - 5), "\\par}");
}

TEST(RtfTable, ChangeWidthsReplacesEdgesByIndex) {
  const std::string text = "\\trowd\\cellx100\\cellx200\\pard\\intbl\\cell\\cell\\row\\trowd\\cellx100\\cellx200 x";
  EXPECT_EQ(ChangeTableWidths(text, {100, 200}, {200, 450}),
            "\\trowd\\cellx200\\cellx450\\pard\\intbl\\cell\\cell\\row\\trowd\\cellx200\\cellx450 x");
  EXPECT_EQ(RewriteTableRows("x\\trowd\\cellx100 \\pard\\intbl a\\cell\\row y"),
            "x\\trowd\\cellx100\\pard\\intbl a\\cell\\row y");
}

TEST(RtfTable, WidthConversion) {
  // 16 cm = 16 / 2.54 × 1440 = 9070.87 twips, rounded 9071; 1 cm = 566.93 → 567.
  EXPECT_EQ(CmToTwips(16.0), 9071);
  EXPECT_EQ(CmToTwips(1.0), 567);
  EXPECT_EQ(CmToTwips(0.0), 0);
  EXPECT_NEAR(TwipsToCm(1440), 2.54, 1e-12);
}

std::vector<CRtfTableRow> Rows(int count, std::vector<int> edges) {
  std::vector<CRtfTableRow> rows;
  for (int i = 0; i < count; ++i) {
    CRtfTableRow r;
    r.nCells = static_cast<int>(edges.size());
    r.aCellRight = edges;
    r.aCellText.assign(edges.size(), " t" + std::to_string(i));
    r.aCellDef.assign(edges.size(), "");
    r.nStart = 100 * i;
    r.nEnd = 100 * i + 50;
    rows.push_back(r);
  }
  return rows;
}

TEST(TableDialog, RowAndColumnCounts) {
  auto rows = Rows(3, {1000, 2000, 3000});
  SetTableCounts(rows, 5, 0);
  ASSERT_EQ(rows.size(), 5u);
  for (std::size_t k = 3; k < 5; ++k) {
    EXPECT_EQ(rows[k].nStart, -1);
    EXPECT_EQ(rows[k].nEnd, -1);
    EXPECT_EQ(rows[k].aCellText, (std::vector<std::string>{" ", " ", " "}));
    EXPECT_EQ(rows[k].aCellRight, rows[2].aCellRight);
  }
  SetTableCounts(rows, 2, 0);
  ASSERT_EQ(rows.size(), 5u);  // marked, not removed
  EXPECT_EQ(LiveRowCount(rows), 2);
  EXPECT_EQ(rows[2].bDeleted, 1);
  EXPECT_EQ(rows[1].bDeleted, 0);

  rows = Rows(1, {1000, 2000, 3000});
  SetTableCounts(rows, 0, 5);
  // Two new columns of 1 cm (567 twips) each beyond 3000.
  EXPECT_EQ(rows[0].aCellRight, (std::vector<int>{1000, 2000, 3000, 3567, 4134}));
  EXPECT_EQ(rows[0].aCellText[4], " ");
  SetTableCounts(rows, 0, 2);
  EXPECT_EQ(rows[0].aCellRight, (std::vector<int>{1000, 2000}));
  EXPECT_EQ(rows[0].nCells, 2);
  // No more columns than a table row takes.
  SetTableCounts(rows, 0, 99999);
  EXPECT_EQ(rows[0].nCells, kMaxTableColumns);
  EXPECT_EQ(rows[0].aCellRight.size(), 63u);
}

TEST(TableDialog, TotalWidthRules) {
  std::string msg;
  // 16 cm = 9071 twips; halving to 8 cm = 4535.43 → 4535 twips.
  auto rows = Rows(2, {3000, 6000, 9071});
  ASSERT_TRUE(SetTotalWidth(rows, 8.0, WidthRule::kAllEqually, msg));
  // 3000 × 4535 / 9071 = 1499.83 → 1499; 6000 × 4535 / 9071 = 2999.67 → 2999.
  EXPECT_EQ(rows[1].aCellRight, (std::vector<int>{1499, 2999, 4535}));

  rows = Rows(2, {1000, 6000, 9071});
  EXPECT_FALSE(SetTotalWidth(rows, 8.0, WidthRule::kFirstColumn, msg));  // 1000 − 4536 < 50
  EXPECT_EQ(msg, "Die erste Spalte ist zu schmal für die gewünschte Änderung");
  EXPECT_EQ(rows[0].aCellRight, (std::vector<int>{1000, 6000, 9071}));
  ASSERT_TRUE(SetTotalWidth(rows, 17.0, WidthRule::kFirstColumn, msg));  // 17 cm = 9638, d = 567
  EXPECT_EQ(rows[0].aCellRight, (std::vector<int>{1567, 6567, 9638}));

  rows = Rows(1, {1000, 6000, 9071});
  EXPECT_FALSE(SetTotalWidth(rows, 10.0, WidthRule::kLastColumn, msg));  // 9071 − 3402 < 6000 + 50
  EXPECT_EQ(msg, "Die letzte Spalte ist zu schmal für die gewünschte Änderung");
  ASSERT_TRUE(SetTotalWidth(rows, 12.0, WidthRule::kLastColumn, msg));  // 12 cm = 6803
  EXPECT_EQ(rows[0].aCellRight, (std::vector<int>{1000, 6000, 6803}));

  rows = Rows(1, {0});
  EXPECT_FALSE(SetTotalWidth(rows, 8.0, WidthRule::kAllEqually, msg));
  EXPECT_FALSE(msg.empty());
  EXPECT_EQ(rows[0].aCellRight, (std::vector<int>{0}));
}

TEST(TableDialog, DeleteSplitAndMoveColumns) {
  std::string msg;
  auto rows = Rows(2, {1001, 3000});
  SplitColumn(rows, 1, true);
  // 1001 twips: the left part 501, the right 500.
  EXPECT_EQ(rows[0].aCellRight, (std::vector<int>{501, 1001, 3000}));
  EXPECT_EQ(rows[1].aCellText, (std::vector<std::string>{" ", " t1", " t1"}));
  rows = Rows(1, {1001, 3000});
  SplitColumn(rows, 1, false);
  EXPECT_EQ(rows[0].aCellRight, (std::vector<int>{501, 1001, 3000}));
  EXPECT_EQ(rows[0].aCellText, (std::vector<std::string>{" t0", " ", " t0"}));

  ASSERT_TRUE(DeleteColumn(rows, 2, msg));
  EXPECT_EQ(rows[0].aCellRight, (std::vector<int>{501, 3000}));  // the next column reaches to 501
  EXPECT_EQ(rows[0].nCells, 2);
  ASSERT_TRUE(DeleteColumn(rows, 2, msg));
  EXPECT_FALSE(DeleteColumn(rows, 1, msg));
  EXPECT_FALSE(msg.empty());
  EXPECT_EQ(rows[0].aCellRight, (std::vector<int>{501}));

  rows = Rows(2, {1000, 2000, 3000});
  // 1 cm = 567 twips: border 1 to 1567, inside (0, 2000).
  EXPECT_TRUE(MoveBorder(rows, 1, 1.0));
  EXPECT_EQ(rows[1].aCellRight, (std::vector<int>{1567, 2000, 3000}));
  EXPECT_FALSE(MoveBorder(rows, 1, 1.0));   // 2134 would pass 2000
  EXPECT_FALSE(MoveBorder(rows, 2, -2.0));  // 2000 − 1134 = 866 would pass 1567
  EXPECT_FALSE(MoveBorder(rows, 3, 0.1));   // no border right of the last column
  EXPECT_EQ(rows[0].aCellRight, (std::vector<int>{1567, 2000, 3000}));
}

TEST(TableDialog, EdgesAtTheEndsOfTheRangeStayInIt) {
  std::vector<CRtfTableRow> rows;
  ASSERT_EQ(ParseRtfTable("\\trowd\\cellx-2147483648\\cellx99999999999\\pard\\intbl a\\cell b\\cell\\row", rows), 1);
  EXPECT_EQ(rows[0].aCellRight, (std::vector<int>{INT_MIN, INT_MAX}));
  SetTableCounts(rows, 0, 3);
  EXPECT_EQ(rows[0].aCellRight.back(), INT_MAX);
  SplitColumn(rows, 2, true);
  EXPECT_EQ(rows[0].nCells, 4);
  std::string msg;
  SetTotalWidth(rows, 1e300, WidthRule::kFirstColumn, msg);
  SetTotalWidth(rows, 1e300, WidthRule::kAllEqually, msg);
  MoveBorder(rows, 1, 1e300);  // the sanitizer build checks that nothing overflows
  EXPECT_EQ(CmToTwips(1e300), 1000000000);
}

TEST(TableDialog, TemplatesSaveAndLoad) {
  grum::test::TempDir dir;
  const std::string path = (dir.path() / "zwei.ttp").string();
  auto rows = Rows(2, {1000, 3000});
  const CVeskTableProp saved = TemplateFromRows(rows, 2, 4);
  EXPECT_EQ(saved.colWidths, (std::vector<int>{1000, 2000}));
  EXPECT_EQ(saved.nWidth, 3000);
  ASSERT_TRUE(SaveTableTemplate(path, saved));
  CVeskTableProp loaded;
  ASSERT_TRUE(LoadTableTemplate(path, loaded));
  EXPECT_EQ(loaded, saved);

  rows = Rows(2, {500, 600, 700});
  rows[0].aCellText[0].clear();
  ApplyTemplate(rows, loaded);
  EXPECT_EQ(rows[0].aCellRight, (std::vector<int>{1000, 3000}));
  EXPECT_EQ(rows[0].aCellText[0], " ");
  EXPECT_EQ(rows[1].nCells, 2);
  EXPECT_FALSE(LoadTableTemplate((dir.path() / "fehlt.ttp").string(), loaded));
}

}  // namespace
}  // namespace grum::doceditor
