// Column widths that show the cells' texts, with the grid core's fixed
// metrics: 7 px per character, a margin of one blank (7 px) each side and
// 2 px of grid line per cell.
#include <gtest/gtest.h>

#include "dialogs/core/column_fit.h"
#include "grid/core/zep_grid.h"
#include "tests/grid/grid_fixture.h"

namespace grum::test {
namespace {

class ColumnFitTest : public ::testing::Test {
 protected:
  // A fixed column of width 0 and three columns of equal weight over 300 px.
  void Start(const char* a, const char* b, const char* c) {
    grid_.SetTextMetrics(&metrics_);
    grid_.SetEditorHost(&host_);
    grid_.SetFocusChain(&focus_);
    host_.focus = &focus_;
    focus_.grid = &grid_;
    grid_.Create(300, 200);
    grid_.SetupGrid(2, 4, 1, 1);
    grid_.SetColumnWeight(0, 0);
    for (int col = 1; col <= 3; ++col) grid_.SetColumnWeight(col, 1);
    grid_.SetText(1, 1, a);
    grid_.SetText(1, 2, b);
    grid_.SetText(1, 3, c);
    grid_.AdjustColumnWidths();
  }
  int Width(int col) const { return grid_.GetColumnWidth(col); }
  int Total() const { return Width(1) + Width(2) + Width(3); }

  gridtest::FixedMetrics metrics_;
  gridtest::FakeEditorHost host_;
  gridtest::FakeFocus focus_;
  CZEPGridCtrl grid_;
};

TEST_F(ColumnFitTest, ALongTextTakesItsRoomFromColumnsWithRoomToSpare) {
  Start("Schnee- und Eislasten", "ab", "cd");  // 21 chars: 147 + 14 + 2 = 163 px
  const int total = Total();
  const int before2 = Width(2), before3 = Width(3);
  ASSERT_LT(Width(1), 163);
  grum::dialogs::FitColumnsToText(grid_);
  EXPECT_EQ(Width(1), 163);
  // The other two give the difference in equal parts and stay wide enough
  // for their own texts (2 chars: 30 px).
  EXPECT_EQ(Total(), total);
  EXPECT_NEAR(before2 - Width(2), before3 - Width(3), 1);
  EXPECT_GE(Width(2), 30);
  EXPECT_GE(Width(3), 30);
}

TEST_F(ColumnFitTest, WhatCannotBeFoundMakesTheGridWiderInsteadOfCuttingText) {
  // 35 chars each: 245 + 16 = 261 px, three times more than 300 px hold.
  Start("Nutzlasten Kat. A, B: Wohnräume, xx", "Nutzlasten Kat. C, D: Versammlungen",
        "Verkehrslasten Kat. F: Fahrzeuge xx");
  grum::dialogs::FitColumnsToText(grid_);
  for (int col = 1; col <= 3; ++col) EXPECT_EQ(Width(col), 7 * 35 + 16) << col;
  // Texts that fit change nothing.
  Start("a", "b", "c");
  const int w = Width(2);
  grum::dialogs::FitColumnsToText(grid_);
  EXPECT_EQ(Width(2), w);
}

// A row filled anew after the fit (a load of another type, far down the
// table) widens the columns its texts need and leaves the others.
TEST_F(ColumnFitTest, ARowFilledAnewWidensOnlyTheColumnsItNeeds) {
  Start("a", "b", "c");
  grid_.SetRowCount(80);
  grum::dialogs::FitColumnsToText(grid_);
  const int before1 = grid_.GetColumnMinWidth(1), before3 = grid_.GetColumnMinWidth(3);
  grid_.SetText(75, 2, "Linienmoment(Trapez)");  // 20 chars: 140 + 16 = 156 px
  EXPECT_TRUE(gridfit::WidenColumnsForRow(grid_, 75));
  EXPECT_EQ(grid_.GetColumnMinWidth(2), 7 * 20 + 16);
  EXPECT_GE(Width(2), 7 * 20 + 16);
  EXPECT_EQ(grid_.GetColumnMinWidth(1), before1);
  EXPECT_EQ(grid_.GetColumnMinWidth(3), before3);
  // What fits changes nothing; a row outside the grid neither.
  grid_.SetText(76, 2, "ab");
  EXPECT_FALSE(gridfit::WidenColumnsForRow(grid_, 76));
  EXPECT_FALSE(gridfit::WidenColumnsForRow(grid_, 80));
}

}  // namespace
}  // namespace grum::test
