// How the grids keep their cells: the suite grid's records of typed cells
// (kind, shared number formats, values, formulas) in per-row arrays, and the
// cell's seldom-set attributes kept apart. Rows moved, removed and grown
// around records must leave every other cell as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docbase/formula/parser.h"
#include "grid/core/special_cells.h"
#include "platform/msg/msg.h"
#include "tests/grid/zep_fixture.h"

using namespace gridtest;

namespace {

// What one row of the test table holds: a number-or-formula, an integer and
// a number whose print format differs between even and odd rows.
struct RowContent {
  double value = 0.0;
  std::string formula;  // empty: a plain number
  int count = 0;
  double length = 0.0;
  std::string lengthFormat;
};

RowContent ContentOf(int row) {
  RowContent c;
  c.value = 1.5 * row;
  c.count = 10 * row;
  c.length = 0.25 * row;
  c.lengthFormat = row % 2 == 0 ? "%.1lf m" : "%.3lf";
  if (row == 3) c.formula = "a*3";  // a = 2: 6
  if (row == 6) c.formula = "a+10";  // 12
  return c;
}

// Rows 1..rows-1 filled as ContentOf says; the parser holds a = 2.
void Fill(CZEPGridCtrl& g, CZEPParser& parser, int rows) {
  g.SetupGrid(rows, 4, 1, 1);
  for (int r = 1; r < rows; ++r) {
    const RowContent c = ContentOf(r);
    g.SetCellTypeAndFormat(r, 1, CZEPGridCtrl::typeCDouble, "%.2lf");
    g.SetCellTypeAndFormat(r, 2, CZEPGridCtrl::typeInt, "%ld");
    g.SetCellTypeAndFormat(r, 3, CZEPGridCtrl::typeDouble, c.lengthFormat);
    CDouble v(c.value, &parser);
    if (!c.formula.empty()) v.SetText(c.formula);
    g.SetCDouble(r, 1, v);
    g.SetInt(r, 2, c.count);
    g.SetDouble(r, 3, c.length);
  }
}

// The row of the grid shows and holds what ContentOf(original) says.
void ExpectRow(CZEPGridCtrl& g, int row, int original) {
  SCOPED_TRACE("row " + std::to_string(row) + " (was " + std::to_string(original) + ")");
  const RowContent c = ContentOf(original);
  const CDouble v = g.GetCDouble(row, 1);
  if (c.formula.empty()) {
    EXPECT_TRUE(v.IsPlainNumber());
    EXPECT_EQ(v.GetValue(), c.value);
  } else {
    EXPECT_TRUE(v.IsFormula());
    EXPECT_EQ(v.GetText(), c.formula);
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v.GetValue());
  EXPECT_EQ(g.GetItemText(row, 1), text);
  EXPECT_EQ(g.GetInt(row, 2), c.count);
  EXPECT_EQ(g.GetPreDefCellType(row, 3), CZEPGridCtrl::typeDouble);
  ASSERT_NE(g.GetCellInfo(row, 3), nullptr);
  EXPECT_EQ(g.GetCellInfo(row, 3)->strPrintFormat, c.lengthFormat);
  EXPECT_DOUBLE_EQ(g.GetDouble(row, 3), c.length);
}

}  // namespace

TEST(GridStore, RowsInsertedAndDeletedInTheMiddleKeepEveryOtherRow) {
  CZEPParser parser;
  parser.SetVariable("a", "", "", 2.0);
  ZepRig rig;
  auto& g = rig.grid;
  Fill(g, parser, 9);  // rows 1..8
  // The formulas evaluate with the cell's own parser: 2 * 3 and 2 + 10.
  EXPECT_EQ(g.GetItemText(3, 1), "6.00");
  EXPECT_EQ(g.GetItemText(6, 1), "12.00");

  // A row in the middle: it has no records, the rows below moved down whole.
  ASSERT_EQ(g.InsertRow("", 3), 3);
  EXPECT_EQ(g.GetCellInfo(3, 1), nullptr);
  EXPECT_EQ(g.GetPreDefCellType(3, 2), 0);
  for (int r = 1; r <= 2; ++r) ExpectRow(g, r, r);
  for (int r = 4; r <= 9; ++r) ExpectRow(g, r, r - 1);

  // Deleting the first formula's row and the new one leaves the rest in order.
  ASSERT_TRUE(g.DeleteRow(4));
  ASSERT_TRUE(g.DeleteRow(3));
  const std::vector<int> left{1, 2, 4, 5, 6, 7, 8};
  for (std::size_t i = 0; i < left.size(); ++i) ExpectRow(g, int(i) + 1, left[i]);

  // A new formula takes the place the deleted one left; the other formula stays.
  CDouble square(0.0, &parser);
  square.SetText("a*a");
  g.SetCDouble(1, 1, square);
  EXPECT_EQ(g.GetCDouble(1, 1).GetText(), "a*a");
  EXPECT_EQ(g.GetItemText(1, 1), "4.00");
  ExpectRow(g, 5, 6);

  // Rows cut off and grown again come back empty: no number or formula of
  // the cut rows turns up in them.
  ASSERT_TRUE(g.SetRowCount(3));
  ASSERT_TRUE(g.SetRowCount(8));
  for (int r = 3; r < 8; ++r) {
    EXPECT_EQ(g.GetCellInfo(r, 1), nullptr) << r;
    g.SetPreDefCellType(r, 1, CZEPGridCtrl::typeCDouble);
    EXPECT_TRUE(g.GetCDouble(r, 1).IsPlainNumber()) << r;
    EXPECT_EQ(g.GetCDouble(r, 1).GetValue(), 0.0) << r;
  }
  ExpectRow(g, 2, 2);
}

TEST(GridStore, EveryCellKeepsItsOwnFormatValueAndParser) {
  grum::msg::RecordingSink sink;
  grum::msg::ScopedSink scoped(&sink);
  CZEPParser parser;
  parser.SetVariable("a", "", "", 3.0);
  ZepRig rig;
  auto& g = rig.grid;
  g.SetupGrid(4, 4, 1, 1);

  // Two cells of one format: a new format for one leaves the other's.
  for (int c : {1, 2}) {
    g.SetCellTypeAndFormat(1, c, CZEPGridCtrl::typeDouble, "%.2lf kN");
    g.SetDouble(1, c, 1.5);
  }
  g.SetNumberFormat(1, 2, "%lf", "%.0lf", 100.0);
  g.SetDouble(1, 1, 2.25);
  g.SetDouble(1, 2, 2.25);
  EXPECT_EQ(g.GetItemText(1, 1), "2.25 kN");
  EXPECT_EQ(g.GetItemText(1, 2), "225");
  EXPECT_EQ(g.GetCellInfo(1, 1)->dFactor, 1.0);
  EXPECT_DOUBLE_EQ(g.GetDouble(1, 2), 2.25);

  // A plain number keeps the parser it came with: a formula typed over it
  // later evaluates with that parser's variables (a = 3: 3 * 2 = 6).
  g.SetPreDefCellType(2, 1, CZEPGridCtrl::typeCDouble);
  g.SetCDouble(2, 1, CDouble(4.0, &parser));
  EXPECT_EQ(g.GetCDouble(2, 1).m_pParser, &parser);
  ASSERT_TRUE(g.CommitCellText(2, 1, "a*2"));
  EXPECT_EQ(g.GetCDouble(2, 1).GetValue(), 6.0);
  EXPECT_EQ(g.GetItemText(2, 1), "6");
  // A cell given a number of the default parser keeps that one.
  g.SetPreDefCellType(2, 2, CZEPGridCtrl::typeCDouble);
  g.SetCDouble(2, 2, CDouble(1.0));
  EXPECT_EQ(g.GetCDouble(2, 2).m_pParser, &theParser());
  EXPECT_EQ(g.GetCDouble(2, 1).m_pParser, &parser);

  // A number whose stored text was no number keeps that text, to be written again.
  CDouble stored(12.0);
  stored.m_nStored = CDouble::Stored::NotANumber;
  stored.m_sStored = "12abc";
  g.SetPreDefCellType(3, 1, CZEPGridCtrl::typeCDouble);
  g.SetCDouble(3, 1, stored);
  const CDouble back = g.GetCDouble(3, 1);
  EXPECT_EQ(back.m_nStored, CDouble::Stored::NotANumber);
  EXPECT_EQ(back.m_sStored, "12abc");
  EXPECT_EQ(back.GetValue(), 12.0);
  // Typed over, it is an ordinary number; its neighbour's formula is untouched.
  ASSERT_TRUE(g.CommitCellText(3, 1, "7"));
  EXPECT_EQ(g.GetCDouble(3, 1).m_nStored, CDouble::Stored::Number);
  EXPECT_EQ(g.GetCDouble(3, 1).GetValue(), 7.0);
  EXPECT_EQ(g.GetCDouble(2, 1).GetText(), "a*2");
  EXPECT_TRUE(sink.Messages().empty());
}

TEST(GridStore, AColumnAddedAfterTheRecordsTakesRecordsToo) {
  CZEPParser parser;
  parser.SetVariable("a", "", "", 2.0);
  ZepRig rig;
  auto& g = rig.grid;
  Fill(g, parser, 5);
  // Rows whose records were made for four columns get a fifth.
  g.SetColumnCount(6);
  for (int r = 1; r < 5; ++r) {
    g.SetCellTypeAndFormat(r, 5, CZEPGridCtrl::typeInt, "%ld");
    g.SetInt(r, 5, -r);
  }
  g.InsertRow("", 2);
  for (int r : {1, 3, 4, 5}) {
    const int original = r == 1 ? 1 : r - 1;
    ExpectRow(g, r, original);
    EXPECT_EQ(g.GetInt(r, 5), -original) << r;
  }
  // The new row takes records in any column, the last one too.
  g.SetPreDefCellType(2, 5, CZEPGridCtrl::typeCDouble);
  g.SetCDouble(2, 5, CDouble(0.5));
  EXPECT_EQ(g.GetCDouble(2, 5).GetValue(), 0.5);
  EXPECT_EQ(g.GetPreDefCellType(2, 1), 0);
}

TEST(GridStore, SeldomSetCellAttributesComeAndGoAlone) {
  CGridCtrl g(3, 3, 1, 1);
  const CGridDefaultCell* def = g.GetDefaultCell(false, false);
  GridFont bold;
  bold.weight = 700;
  // Each attribute set and cleared alone leaves the others as they were.
  ASSERT_TRUE(g.SetItemData(1, 1, 42));
  ASSERT_TRUE(g.SetItemImage(1, 1, 3));
  ASSERT_TRUE(g.SetItemFont(1, 1, &bold));
  ASSERT_TRUE(g.SetItemText(1, 1, "x"));
  g.GetCell(1, 1)->SetMargin(7);
  ASSERT_TRUE(g.SetItemData(1, 1, 0));
  EXPECT_EQ(g.GetItemData(1, 1), 0);
  EXPECT_EQ(g.GetItemImage(1, 1), 3);
  EXPECT_EQ(g.GetItemFont(1, 1)->weight, 700);
  EXPECT_EQ(g.GetCell(1, 1)->GetMargin(), 7u);
  ASSERT_TRUE(g.SetItemFont(1, 1, nullptr));
  EXPECT_TRUE(g.GetCell(1, 1)->IsDefaultFont());
  EXPECT_EQ(g.GetItemFont(1, 1), def->GetFont());
  EXPECT_EQ(g.GetItemImage(1, 1), 3);

  // A copy takes them all; a cell that never had any shows the defaults.
  CGridCell copy;
  g.SetItemFont(1, 1, &bold);
  copy.CopyFrom(*g.GetCell(1, 1));
  EXPECT_EQ(copy.GetImage(), 3);
  EXPECT_EQ(copy.GetFont()->weight, 700);
  EXPECT_EQ(copy.GetMargin(), 7u);
  EXPECT_EQ(copy.GetText(), "x");
  EXPECT_EQ(g.GetItemData(2, 2), 0);
  EXPECT_EQ(g.GetItemImage(2, 2), -1);
  EXPECT_TRUE(g.GetCell(2, 2)->IsDefaultFont());
  EXPECT_EQ(g.GetCell(2, 2)->GetMargin(), def->GetMargin());
  EXPECT_FALSE(g.GetCell(2, 2)->IsEditing());
  EXPECT_EQ(g.GetCell(2, 2)->GetEditWnd(), nullptr);

  // A cell of another class takes a margin of its own along, while one that
  // followed its default cell's margin goes on following it.
  ASSERT_TRUE(g.SetCellType(1, 1, CellClass<CGridCellCombo>()));
  ASSERT_TRUE(g.SetCellType(2, 2, CellClass<CGridCellCombo>()));
  g.GetDefaultCell(false, false)->SetMargin(9);
  EXPECT_EQ(g.GetCell(1, 1)->GetMargin(), 7u);
  EXPECT_EQ(g.GetItemImage(1, 1), 3);
  EXPECT_EQ(g.GetCell(2, 2)->GetMargin(), 9u);

  // A reset cell has none of them any more.
  g.GetCell(1, 1)->Reset();
  EXPECT_EQ(g.GetItemImage(1, 1), -1);
  EXPECT_TRUE(g.GetCell(1, 1)->IsDefaultFont());
  EXPECT_EQ(g.GetCell(1, 1)->GetMargin(), def->GetMargin());
}

// A grid cell prints a number as the report does: large values are not put
// one unit up in their last digit (a bedding modulus of 1e12, a load of
// 1234567.894).
TEST(GridStore, LargeNumbersPrintAsTheReportPrintsThem) {
  ZepRig rig;
  auto& g = rig.grid;
  g.SetupGrid(3, 3, 1, 1);
  g.SetCellTypeAndFormat(1, 1, CZEPGridCtrl::typeDouble, "%.1lf");
  g.SetCellTypeAndFormat(1, 2, CZEPGridCtrl::typeDouble, "%.2lf kN/m");
  g.SetDouble(1, 1, 1e12);
  g.SetDouble(1, 2, 1234567.894);
  EXPECT_EQ(g.GetItemText(1, 1), "1000000000000.0");
  EXPECT_EQ(g.GetItemText(1, 2), "1234567.89 kN/m");
}
