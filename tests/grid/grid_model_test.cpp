// The grid's model: default cells and their measures, cell storage, virtual
// mode, selection keys and the font cache.
#include <gtest/gtest.h>

#include "grid/core/grid_ctrl.h"
#include "tests/grid/grid_fixture.h"

using namespace gridtest;

TEST(GridModel, DefaultCellAndTextExtentFromFixedMetrics) {
  GridRig rig(3, 3, 1, 1);
  const CGridDefaultCell* d = rig.grid.GetDefaultCell(false, false);
  // margin = width of " " = 7; width = " XXXXXXXXXXXX " = 14 chars x 7 = 98;
  // height = 3/2 of the 13 px line = 19 (integer arithmetic).
  EXPECT_EQ(d->GetMargin(), 7u);
  EXPECT_EQ(d->GetWidth(), 98);
  EXPECT_EQ(d->GetHeight(), 19);
  // New rows and columns take those sizes.
  EXPECT_EQ(rig.grid.GetColumnWidth(2), 98);
  EXPECT_EQ(rig.grid.GetRowHeight(2), 19);
  // "Hello": 5 x 7 = 35 wide + 4 margins (28) = 63; 13 high + 2 margins (14) = 27.
  EXPECT_EQ(rig.grid.GetTextExtent(1, 1, "Hello"), (CSize{63, 27}));
  // No text: the default cell's size, whatever the margin.
  EXPECT_EQ(rig.grid.GetTextExtent(1, 1, ""), (CSize{98, 19}));
  // A vertical font swaps: width = line height + 2 margins = 13 + 14 = 27,
  // height = text width + 8 margins = 35 + 56 = 91.
  for (int esc : {900, -900}) {
    GridFont vertical;
    vertical.escapement = esc;
    rig.grid.SetItemFont(1, 1, &vertical);
    EXPECT_EQ(rig.grid.GetTextExtent(1, 1, "Hello"), (CSize{27, 91})) << esc;
  }
  // Without metrics (no device): margin 3, 40 x 16.
  CGridCtrl bare(1, 1);
  EXPECT_EQ(bare.GetDefaultCell(false, false)->GetMargin(), 3u);
  EXPECT_EQ(bare.GetDefaultCell(false, false)->GetWidth(), 40);
  EXPECT_EQ(bare.GetDefaultCell(false, false)->GetHeight(), 16);
}

TEST(GridModel, DefaultCellChangesReachCellsThatTakeDefaults) {
  GridRig rig(3, 3, 1, 1);
  CGridDefaultCell* normal = rig.grid.GetDefaultCell(false, false);
  CGridCellBase* cell = rig.grid.GetCell(2, 2);
  cell->SetFormat(UINT(-1));
  cell->SetMargin(UINT(-1));
  normal->SetFormat(DT_RIGHT | DT_SINGLELINE);
  normal->SetMargin(4);
  EXPECT_EQ(cell->GetFormat(), UINT(DT_RIGHT | DT_SINGLELINE));
  EXPECT_EQ(cell->GetMargin(), 4u);
  // Colours at CLR_DEFAULT paint with the default cell's: a new background shows at the cell's centre.
  normal->SetBackClr(0x123456);
  CanvasPainter canvas(400, 200);
  rig.grid.OnDraw(&canvas);
  CRect r;
  ASSERT_TRUE(rig.grid.GetCellRect(2, 2, &r));
  EXPECT_EQ(canvas.At((r.left + r.right) / 2, (r.top + r.bottom) / 2), 0x123456u);
  // A cell with its own colour keeps it.
  rig.grid.SetItemBkColour(1, 1, 0x00FF00);
  CanvasPainter again(400, 200);
  rig.grid.OnDraw(&again);
  ASSERT_TRUE(rig.grid.GetCellRect(1, 1, &r));
  EXPECT_EQ(again.At((r.left + r.right) / 2, (r.top + r.bottom) / 2), 0x00FF00u);
  // The default cell always reads as read-only and ignores state, data and coordinates.
  normal->SetState(0);
  normal->SetData(42);
  EXPECT_TRUE(normal->GetState() & GVIS_READONLY);
  EXPECT_EQ(normal->GetData(), 0);
}

TEST(GridModel, CountsFixedCountsAndFocusFollowStructureChanges) {
  CGridCtrl g(0, 0, 0, 0);
  EXPECT_EQ(g.GetCell(0, 0), nullptr);
  EXPECT_EQ(g.GetItemText(0, 0), "");

  CGridCtrl grow(2, 2);
  EXPECT_TRUE(grow.SetFixedRowCount(4));  // grows the grid first
  EXPECT_EQ(grow.GetRowCount(), 4);
  EXPECT_TRUE(grow.GetCell(3, 1)->GetState() & GVIS_FIXEDROW);
  EXPECT_TRUE(grow.SetRowCount(2));  // below the fixed count
  EXPECT_EQ(grow.GetFixedRowCount(), 2);

  CGridCtrl g2(6, 3, 1, 1);
  g2.SetFocusCell(3, 1);
  g2.DeleteRow(1);  // above the focus: it moves up
  EXPECT_EQ(g2.GetFocusCell(), CCellID(2, 1));
  g2.DeleteRow(2);  // the focus row itself
  EXPECT_EQ(g2.GetFocusCell(), CCellID(-1, -1));

  EXPECT_EQ(g2.InsertColumn("x", DT_LEFT, g2.GetColumnCount()), 3);  // the count appends
  EXPECT_EQ(g2.InsertRow("y", g2.GetRowCount()), -1);                 // rows append only with -1
  EXPECT_EQ(g2.InsertRow("y"), 4);
  EXPECT_EQ(g2.GetItemText(4, 0), "y");
}

TEST(GridModel, ModifiedFlagsAndLastModifiedCell) {
  CGridCtrl g(3, 3, 1, 1);
  g.SetItemText(1, 1, "a");
  EXPECT_TRUE(g.GetModified());
  EXPECT_TRUE(g.GetModified(1, 1));
  g.SetModified(false);  // grid-wide off clears every cell's bit
  EXPECT_FALSE(g.GetModified(1, 1));
}

TEST(GridModel, TextFormattedFromTheStringTable) {
  grum::RegisterResStrings({{61240, "Feld %d: %.2f m"}});
  CGridCtrl g(3, 3, 1, 1);
  EXPECT_TRUE(g.SetItemTextFmtID(1, 1, 61240u, 2, 6.126));
  EXPECT_EQ(g.GetItemText(1, 1), "Feld 2: 6.13 m");
  EXPECT_TRUE(g.GetModified(1, 1));
  EXPECT_FALSE(g.SetItemTextFmtID(1, 2, 61241u, 1)) << "no such string";
  EXPECT_EQ(g.GetItemText(1, 2), "");
  EXPECT_FALSE(g.SetItemTextFmtID(5, 5, 61240u, 1, 1.0)) << "no such cell";
}

TEST(GridModel, VirtualModeHandsOutOneSharedCellFilledByTheOwner) {
  GridRig rig(5, 4, 1, 1);
  rig.grid.SetVirtualMode(true);
  rig.grid.SetRowCount(5);
  rig.grid.SetColumnCount(4);
  rig.grid.Take();
  CGridCellBase* a = rig.grid.GetCell(2, 2);
  EXPECT_EQ(a->GetText(), "v2,2");
  CGridCellBase* b = rig.grid.GetCell(3, 1);
  EXPECT_EQ(a, b);
  EXPECT_EQ(b->GetText(), "v3,1");
  EXPECT_EQ(rig.grid.Take(), (std::vector<std::string>{"-150 2,2", "-150 3,1"}));
  // Every item setter is refused.
  EXPECT_FALSE(rig.grid.SetItemText(2, 2, "x"));
  EXPECT_FALSE(rig.grid.SetItemData(2, 2, 1));
  EXPECT_FALSE(rig.grid.SetItemBkColour(2, 2, 1));
  EXPECT_FALSE(rig.grid.SetCellType(2, 2, CellClass<CGridCell>()));
}

TEST(GridModel, SelectionKeysHoldRowsAndColumnsBeyondSixteenBits) {
  // A virtual grid of 70,000 rows: rows 1 and 65,537 share their low 16 bits.
  CGridCtrl g;
  g.SetVirtualMode(true);
  g.SetRowCount(70000);
  g.SetColumnCount(70000);
  g.SetFixedRowCount(1);
  g.SetFixedColumnCount(1);
  g.SetSelectedRange(1, 1, 1, 1);
  g.SetSelectedRange(65537, 65537, 65537, 65537, false, true);
  // The second range replaced the first; select the first again cell by cell.
  g.SetItemState(1, 1, GVIS_SELECTED);
  EXPECT_EQ(g.GetSelectedCount(), 2u);
  EXPECT_TRUE(g.IsCellSelected(1, 1));
  EXPECT_TRUE(g.IsCellSelected(65537, 65537));
  EXPECT_FALSE(g.IsCellSelected(65537, 1));
  EXPECT_FALSE(g.IsCellSelected(1, 65537));
  g.SetItemState(65537, 65537, 0);
  EXPECT_TRUE(g.IsCellSelected(1, 1));
  EXPECT_EQ(g.GetSelectedCellRange(), CCellRange(1, 1, 1, 1));
}

TEST(GridModel, OneFontCacheKeepsEveryCellsFontValid) {
  GridRig rig(3, 3, 1, 1);
  GridFont bold;
  bold.weight = 700;
  GridFont big;
  big.height = 20;
  rig.grid.SetItemFont(1, 1, &bold);
  rig.grid.SetItemFont(1, 2, &big);
  const std::size_t before = rig.grid.Fonts().size();
  const FontHandle hBold = rig.grid.GetCell(1, 1)->GetFontObject();
  const FontHandle hBig = rig.grid.GetCell(1, 2)->GetFontObject();
  for (int i = 0; i < 100; ++i) rig.grid.GetCell(1, 1)->GetFontObject(), rig.grid.GetCell(1, 2)->GetFontObject();
  // Asking again neither makes new fonts nor invalidates the first handle.
  EXPECT_NE(hBold, hBig);
  EXPECT_LE(rig.grid.Fonts().size(), before + 2);
  EXPECT_EQ(rig.grid.GetCell(1, 1)->GetFontObject(), hBold);
  ASSERT_NE(rig.grid.Fonts().Font(hBold), nullptr);
  EXPECT_EQ(rig.grid.Fonts().Font(hBold)->weight, 700);
  EXPECT_EQ(rig.grid.Fonts().Font(hBig)->height, 20);
  // Cells without a font share the default cell's.
  EXPECT_EQ(rig.grid.GetCell(2, 2)->GetFontObject(), rig.grid.GetDefaultCell(false, false)->GetFontObject());
}

TEST(GridModel, CellTypeKeepsAttributes) {
  CGridCtrl g(3, 3, 1, 1);
  g.SetItemText(1, 1, "keep");
  g.SetItemData(1, 1, 7);
  EXPECT_TRUE(g.SetCellType(1, 1, CellClass<CGridDefaultCell>()));
  EXPECT_TRUE(g.IsCellOfClass(1, 1, "CGridDefaultCell"));
  EXPECT_EQ(g.GetItemText(1, 1), "keep");
}

TEST(GridModel, VirtualSelectionAsksTheOwnerForNoCells) {
  GridRig rig(0, 0, 0, 0);
  rig.grid.SetVirtualMode(true);
  rig.grid.SetRowCount(50);
  rig.grid.SetColumnCount(5);
  rig.grid.SetFixedRowCount(1);
  rig.grid.SetFixedColumnCount(1);
  rig.grid.Take();
  rig.grid.SetSelectedRange(1, 1, 40, 4);
  EXPECT_EQ(rig.grid.GetSelectedCount(), 160u);
  EXPECT_EQ(rig.grid.Take(), std::vector<std::string>{});
  // Drawing reads the cells between two cache hints, and sees the selection.
  CanvasPainter canvas(400, 200);
  rig.grid.OnDraw(&canvas);
  const auto log = rig.grid.Take();
  ASSERT_GE(log.size(), 2u);
  // The visible non-fixed range before, (-1,-1,-1,-1) after.
  const CCellRange vis = rig.grid.GetVisibleNonFixedCellRange();
  EXPECT_EQ(vis.minRow, 1);
  EXPECT_EQ(log.front(), "-113 1,1:" + LoggingGrid::Cell(vis.maxRow, vis.maxCol));
  EXPECT_EQ(log.back(), "-113 -1,-1:-1,-1");
  CRect r;
  ASSERT_TRUE(rig.grid.GetCellRect(2, 2, &r));
  EXPECT_EQ(canvas.At((r.left + r.right) / 2, (r.top + r.bottom) / 2), rig.grid.Colours().highlight);
}
