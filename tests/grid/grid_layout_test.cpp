// Layout arithmetic, scrolling, sizing to fit and painting, with 7 px / 13 px
// metrics: default cells are 98 x 19.
#include <gtest/gtest.h>

#include "tests/grid/grid_fixture.h"

using namespace gridtest;

TEST(GridLayout, CellRectanglesAndHitTests) {
  GridRig rig(3, 3, 1, 1);
  CGridCtrl& g = rig.grid;
  CRect r;
  // Cell (1,1) starts after the fixed column (98) and row (19); inclusive right/bottom.
  ASSERT_TRUE(g.GetCellRect(1, 1, &r));
  EXPECT_EQ(r, (CRect{98, 19, 195, 37}));
  ASSERT_TRUE(g.GetCellRect(2, 2, &r));
  EXPECT_EQ(r, (CRect{196, 38, 293, 56}));
  struct Case {
    CPoint p;
    CCellID cell;
  } cases[] = {
      {{0, 0}, {0, 0}},        {{97, 18}, {0, 0}},   {{98, 19}, {1, 1}},  {{195, 37}, {1, 1}},
      {{196, 38}, {2, 2}},     {{293, 56}, {2, 2}},  {{294, 10}, {0, -1}},  // right of the last column
      {{10, 57}, {-1, 0}},     {{-1, 5}, {0, -1}},
  };
  for (const Case& c : cases) EXPECT_EQ(g.GetCellFromPt(c.p), c.cell) << c.p.x << "," << c.p.y;
  // Without fixed cells allowed the fixed area gives -1 for that direction.
  EXPECT_EQ(g.GetCellFromPt({50, 30}, false), CCellID(1, -1));
}

TEST(GridLayout, ScrollBarsOnlyWhenTheCellsDoNotFit) {
  GridRig fits(3, 3, 1, 1, 400, 200);
  EXPECT_EQ(fits.grid.ScrollBarState(), 0);
  EXPECT_EQ(fits.grid.GetScrollMax(SB_VERT), 0);
  EXPECT_EQ(fits.grid.GetScrollMax(SB_HORZ), 0);

  // 20 rows: the non-fixed height 19 x 19 = 361 exceeds 200 - 19 = 181, so a
  // vertical bar (16 px) takes width: 400 - 98 - 16 = 286 still holds the
  // two non-fixed columns (196), so no horizontal bar.
  GridRig tall(20, 3, 1, 1, 400, 200);
  EXPECT_EQ(tall.grid.ScrollBarState(), 2);
  EXPECT_EQ(tall.grid.GetScrollMax(SB_VERT), 360);
  EXPECT_EQ(tall.grid.GetScrollPage(SB_VERT), 181);
  EXPECT_EQ(tall.grid.GetScrollMax(SB_HORZ), 0);
  EXPECT_EQ(tall.grid.GetClientRect(), (CRect{0, 0, 384, 200}));

  // One line down moves by the top-left row's height, here 40, not a fixed step.
  tall.grid.SetRowHeight(1, 40);
  tall.grid.OnVScroll(SB_LINEDOWN);
  EXPECT_EQ(tall.grid.GetScrollPos32(SB_VERT), 40);
  EXPECT_EQ(tall.grid.GetTopleftNonFixedCell(), CCellID(2, 1));
  // A hidden top-left row is passed over: with row 2 hidden the next step is
  // row 3's height, 19, and the top-left row becomes 4.
  tall.grid.SetRowHeight(2, 0);
  tall.grid.OnVScroll(SB_LINEDOWN);
  EXPECT_EQ(tall.grid.GetScrollPos32(SB_VERT), 59);
  EXPECT_EQ(tall.grid.GetTopleftNonFixedCell(), CCellID(4, 1));
}

TEST(GridLayout, ExpandColumnsToFitSpreadsTheRestAndNeverWraps) {
  struct Case {
    int window;
    std::vector<int> widths, expected;
  } cases[] = {
      // 200 - 150 = 50: 16 each, 50 mod 3 = 2 more to the first two.
      {200, {50, 50, 50}, {67, 67, 66}},
      // 100 - 150 = -50: -16 each, 2 fewer from the first two.
      {100, {50, 50, 50}, {33, 33, 34}},
      // 60 - 120 = -60: -20 each; the narrow columns stop at 0 instead of wrapping.
      {60, {10, 10, 100}, {0, 0, 80}},
  };
  for (const Case& c : cases) {
    GridRig rig(1, 3, 0, 0, c.window, 100);
    for (int i = 0; i < 3; ++i) rig.grid.SetColumnWidth(i, c.widths[std::size_t(i)]);
    rig.grid.ExpandColumnsToFit();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rig.grid.GetColumnWidth(i), c.expected[std::size_t(i)]) << c.window;
  }
  // Rows the same way: 3 rows of 19 in 20 px: -37 = -12 each, 37 mod 3 = 1 fewer from the first:
  // 19 - 12 - 1 = 6, 7, 7.
  GridRig rows(3, 1, 0, 0, 200, 20);  // wide enough for no horizontal bar
  rows.grid.ExpandRowsToFit();
  EXPECT_EQ(rows.grid.GetRowHeight(0), 6);
  EXPECT_EQ(rows.grid.GetRowHeight(1), 7);
  EXPECT_EQ(rows.grid.GetRowHeight(2), 7);
  // Narrower than the rows: they stop at 0.
  GridRig tiny(3, 1, 0, 0, 200, 3);
  tiny.grid.SetRowHeight(0, 1);
  tiny.grid.ExpandRowsToFit();
  for (int r = 0; r < 3; ++r) EXPECT_GE(tiny.grid.GetRowHeight(r), 0);
}

TEST(GridLayout, FitGridToWindow) {
  // 300 x 100: 300 / 98 + 1 = 4 columns, 100 / 19 + 1 = 6 rows, then expanded:
  // columns 4 x 98 = 392 to 300: -92 = -23 each = 75; rows 6 x 19 = 114 to 100:
  // -14 = -2 each, 14 mod 6 = 2 fewer from the first two: 16, 16, 17, 17, 17, 17.
  GridRig rig(0, 0, 0, 0, 300, 100);
  rig.grid.FitGridToWindow();
  EXPECT_EQ(rig.grid.GetColumnCount(), 4);
  EXPECT_EQ(rig.grid.GetRowCount(), 6);
  EXPECT_EQ(rig.grid.GetFixedRowCount(), 1);
  EXPECT_EQ(rig.grid.GetFixedColumnCount(), 1);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(rig.grid.GetColumnWidth(c), 75);
  const int heights[] = {16, 16, 17, 17, 17, 17};
  for (int r = 0; r < 6; ++r) EXPECT_EQ(rig.grid.GetRowHeight(r), heights[r]);
  EXPECT_EQ(rig.grid.ScrollBarState(), 0);
}

TEST(GridLayout, AutoSizeMeasuresCells) {
  GridRig rig(3, 2, 1, 0);
  rig.grid.SetItemText(1, 1, "Hello");
  rig.grid.SetItemText(2, 1, "Hi");
  EXPECT_TRUE(rig.grid.AutoSizeColumn(1));
  // The widest of "Hello" (63) and "Hi" (2 x 7 + 28 = 42), and the empty heading's default 98.
  EXPECT_EQ(rig.grid.GetColumnWidth(1), 98);
  EXPECT_TRUE(rig.grid.AutoSizeColumn(1, 2));  // non-fixed rows only
  EXPECT_EQ(rig.grid.GetColumnWidth(1), 63);
  CGridCtrl empty(0, 2);
  EXPECT_TRUE(empty.AutoSizeColumn(0));
  EXPECT_EQ(empty.GetColumnWidth(0), 0);
}

TEST(GridLayout, EnsureVisibleScrollsTheCellIn) {
  GridRig rig(30, 3, 1, 1, 400, 200);
  rig.grid.EnsureVisible(25, 1);
  EXPECT_TRUE(rig.grid.IsCellVisible(25, 1));
  CRect r;
  ASSERT_TRUE(rig.grid.GetCellRect(25, 1, &r));
  EXPECT_LE(r.bottom, rig.grid.GetClientRect().bottom);
}

// The 3 x 3 grid painted: probe pixels at cell centres and on grid lines.
TEST(GridLayout, PaintsCornerFixedNormalCellsAndGridLines) {
  GridRig rig(3, 3, 1, 1, 400, 200);
  CGridCtrl& g = rig.grid;
  g.SetItemText(1, 1, "Hello");
  g.SetItemText(0, 1, "Head");
  g.SetSelectedRange(2, 2, 2, 2);
  CanvasPainter canvas(400, 200);
  g.OnDraw(&canvas);
  const SystemColours& sys = g.Colours();
  auto centre = [&](int row, int col) {
    CRect r;
    g.GetCellRect(row, col, &r);
    return canvas.At((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  };
  EXPECT_EQ(centre(0, 0), sys.face);    // corner
  EXPECT_EQ(centre(0, 1), sys.face);    // fixed row
  EXPECT_EQ(centre(1, 0), sys.face);    // fixed column
  EXPECT_EQ(centre(1, 1), sys.window);  // normal
  EXPECT_EQ(centre(2, 2), sys.highlight);  // selected
  // Grid lines at the right and bottom edges of the normal cells, in their colour.
  EXPECT_EQ(canvas.At(195, 28), g.GetGridLineColor());
  EXPECT_EQ(canvas.At(146, 37), g.GetGridLineColor());
  // Fixed cells draw their own raised border: light at the top-left, dark at the bottom-right.
  EXPECT_EQ(canvas.At(98, 0), sys.light3d);
  EXPECT_EQ(canvas.At(195, 10), sys.darkShadow3d);
  // Outside the cells: the grid's background.
  EXPECT_EQ(canvas.At(350, 150), g.GetGridBkColor());
  // The texts in their cells' text rectangles (margin 7 inside the cell).
  auto hello = std::find_if(canvas.texts.begin(), canvas.texts.end(), [](auto& t) { return t.text == "Hello"; });
  ASSERT_NE(hello, canvas.texts.end());
  EXPECT_EQ(hello->rect.left, 98 + 7);
  EXPECT_EQ(hello->rect.right, 195 - 7);
  EXPECT_EQ(hello->colour, sys.windowText);
}

TEST(GridLayout, SortArrowOnlyInTheSortColumnsHeadingPointingTheSortWay) {
  // Heading (0,1) spans (98,0)-(195,18); raised border in: (99,1)-(194,17);
  // margins 7: 106..187. Arrow size S = 13 ("M") - 4 = 9; yTop = 17 - 9 - 2 = 6;
  // x0 = 187 - 9 = 178. Its shadow base runs at y = yTop + S = 15 when
  // ascending and at y = yTop = 6 when descending, x 179..187.
  for (bool ascending : {true, false}) {
    GridRig rig(3, 3, 1, 1);
    rig.grid.SortItems(1, ascending);
    CanvasPainter canvas(400, 200);
    rig.grid.OnDraw(&canvas);
    const COLORREF shadow = rig.grid.Colours().shadow;
    EXPECT_EQ(canvas.At(183, ascending ? 15 : 6), shadow) << ascending;
    EXPECT_NE(canvas.At(183, ascending ? 6 : 15), shadow) << ascending;
    // Not in the other heading.
    EXPECT_NE(canvas.At(183 + 98, 15), shadow);
    EXPECT_NE(canvas.At(183 + 98, 6), shadow);
  }
  // Too narrow a heading (left + S not left of right + 2 margins) gets none:
  // width 4 gives 98..101, in by 1 and 7: left 106, right 93; 106 + 9 >= 93 + 14.
  GridRig narrow(3, 3, 1, 1);
  narrow.grid.SetColumnWidth(1, 4);
  narrow.grid.SortItems(1, true);
  CanvasPainter canvas(400, 200);
  narrow.grid.OnDraw(&canvas);
  for (int x = 98; x < 102; ++x)
    for (int y = 0; y < 19; ++y) EXPECT_NE(canvas.At(x, y), narrow.grid.Colours().shadow);
}

TEST(GridLayout, FocusCellIsFramedInsideItsGridLines) {
  GridRig rig(3, 3, 1, 1);
  rig.grid.SetFocusCell(1, 1);
  CanvasPainter canvas(400, 200);
  rig.grid.OnDraw(&canvas);
  const COLORREF text = rig.grid.Colours().windowText;
  // Cell (98,19)-(195,37): the frame covers 98..194 x 19..36, the grid lines stay at 195 and 37.
  EXPECT_EQ(canvas.At(98, 28), text);
  EXPECT_EQ(canvas.At(146, 19), text);
  EXPECT_EQ(canvas.At(194, 28), text);
  EXPECT_EQ(canvas.At(146, 36), text);
  EXPECT_EQ(canvas.At(195, 28), rig.grid.GetGridLineColor());
  EXPECT_EQ(canvas.At(146, 28), rig.grid.Colours().window);
  // The fixed cells of the focus row and column look sunken.
  EXPECT_EQ(canvas.sunken.size(), 2u);
}

// Rows, columns and cell ranges are redrawn or invalidated only where they
// are on screen.
TEST(GridLayout, RowsColumnsAndRangesRedrawWhereTheyAreShown) {
  gridtest::GridRig rig(40, 4, 1, 1, 300, 100);
  CGridCtrl& g = rig.grid;
  const int before = g.Invalidations();
  EXPECT_TRUE(g.RedrawRow(1));
  EXPECT_TRUE(g.RedrawColumn(2));
  EXPECT_GT(g.Invalidations(), before);
  // Row 39 lies below the window: nothing of it is shown.
  EXPECT_FALSE(g.RedrawRow(39));
  EXPECT_FALSE(g.InvalidateCellRect(39, 2));
  EXPECT_TRUE(g.InvalidateCellRect(1, 1));
  EXPECT_TRUE(g.InvalidateCellRect(CCellRange{0, 0, 39, 3}));
  EXPECT_FALSE(g.RedrawRow(40));
  EXPECT_FALSE(g.InvalidateCellRect(CCellRange{0, 0, 40, 3}));
  gridtest::CanvasPainter painter(300, 100);
  EXPECT_TRUE(g.RedrawRow(1, &painter));
}
