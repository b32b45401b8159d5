// Page and Home/End keys, dragging a selection, double clicks, Delete, and
// the auto-scroll tick.
#include <gtest/gtest.h>

#include "grid/core/special_cells.h"
#include "tests/grid/grid_fixture.h"

using namespace gridtest;
using Log = std::vector<std::string>;

namespace {
CPoint CentreNav(const CGridCtrl& g, int row, int col) {
  CRect r;
  EXPECT_TRUE(g.GetCellRect(row, col, &r));
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}
}  // namespace

TEST(GridNavigation, PageAndHomeEndKeys) {
  // 30 rows of 19 in a 500 x 200 window (the vertical bar leaves 500 - 98 - 16
  // = 386 px for the 294 px of columns, so no horizontal bar): a page is
  // 200 - 19 = 181 px; the first
  // page down scrolls 181 px, which moves the top-left row past 10 rows
  // (10 x 19 = 190 is the first sum not below 181).
  GridRig rig(30, 4, 1, 1, 500, 200);
  LoggingGrid& g = rig.grid;
  g.SetFocusCell(1, 1);
  g.OnKeyDown(VK_NEXT);
  EXPECT_EQ(g.GetScrollPos32(SB_VERT), 181);
  EXPECT_EQ(g.GetTopleftNonFixedCell(), CCellID(11, 1));
  EXPECT_EQ(g.GetFocusCell(), CCellID(11, 1));
  g.OnKeyDown(VK_PRIOR);
  EXPECT_EQ(g.GetScrollPos32(SB_VERT), 0);
  EXPECT_EQ(g.GetFocusCell(), CCellID(1, 1));
  g.OnKeyDown(VK_END, {.ctrl = true});
  EXPECT_EQ(g.GetFocusCell(), CCellID(29, 3));
  EXPECT_TRUE(g.IsCellVisible(29, 3));
  g.OnKeyDown(VK_HOME, {.ctrl = true});
  EXPECT_EQ(g.GetFocusCell(), CCellID(1, 1));
  EXPECT_EQ(g.GetScrollPos32(SB_VERT), 0);
  // Home passes over hidden columns.
  g.SetColumnWidth(1, 0);
  g.SetFocusCell(5, 3);
  g.OnKeyDown(VK_HOME);
  EXPECT_EQ(g.GetFocusCell(), CCellID(5, 2));
}

TEST(GridNavigation, DraggingSelectsARange) {
  GridRig rig(5, 5, 1, 1);
  LoggingGrid& g = rig.grid;
  g.OnLButtonDown(CentreNav(g, 1, 1));
  g.OnMouseMove(CentreNav(g, 3, 2), true);
  EXPECT_EQ(g.GetSelectedCellRange(), CCellRange(1, 1, 3, 2));
  EXPECT_EQ(g.GetFocusCell(), CCellID(3, 2));
  g.Take();
  g.OnLButtonUp(CentreNav(g, 3, 2));
  EXPECT_EQ(g.Take(), (Log{"-101 3,2", "-2 1,1"}));
  // A click on the fixed row selects the column, on the corner everything.
  g.OnLButtonDown(CentreNav(g, 0, 2));
  g.OnLButtonUp(CentreNav(g, 0, 2));
  EXPECT_EQ(g.GetSelectedCellRange(), CCellRange(1, 2, 4, 2));
  g.OnLButtonDown(CentreNav(g, 0, 0));
  g.OnLButtonUp(CentreNav(g, 0, 0));
  EXPECT_EQ(g.GetSelectedCount(), 16u);
}

TEST(GridNavigation, AutoScrollTickBelowTheWindowMovesDown) {
  GridRig rig(30, 3, 1, 1, 400, 200);
  LoggingGrid& g = rig.grid;
  g.OnLButtonDown(CentreNav(g, 5, 1));
  g.OnAutoScrollTimer({150, 250});
  EXPECT_EQ(g.GetFocusCell(), CCellID(6, 1));
  EXPECT_TRUE(g.IsCellSelected(6, 1));
  g.OnLButtonUp({150, 250});
  EXPECT_FALSE(g.AutoScrollWanted());
}

TEST(GridNavigation, DoubleClicksEditCellsAndSizeColumns) {
  GridRig rig(3, 3, 1, 1);
  LoggingGrid& g = rig.grid;
  g.SetItemText(1, 1, "Hello");
  const CPoint p = CentreNav(g, 1, 1);
  g.OnLButtonDown(p);
  g.OnLButtonUp(p);
  g.Take();
  g.OnLButtonDblClk(p);
  EXPECT_TRUE(rig.host.open);
  EXPECT_EQ(rig.host.selStart, 5u);  // caret at the end
  EXPECT_EQ(g.Take(), (Log{"-105 1,1", "-3 1,1"}));
  g.EndEditing();
  // On a column divider: the column left of it is sized to its contents;
  // "Hello" is 63 wide, the empty heading 98, so with both rows measured 98.
  g.SetItemText(0, 1, "");
  g.SetColumnWidth(1, 150);
  g.OnMouseMove({98 + 150 - 1, 5}, false);
  g.OnLButtonDblClk({98 + 150 - 1, 5});
  EXPECT_EQ(g.GetColumnWidth(1), 98);
  // A single click edits at once with singleClickEdit.
  GridRig single(3, 3, 1, 1);
  single.grid.SetSingleClickEdit(true);
  single.grid.OnLButtonDown(CentreNav(single.grid, 2, 2));
  single.grid.OnLButtonUp(CentreNav(single.grid, 2, 2));
  EXPECT_TRUE(single.host.open);
  EXPECT_EQ(single.host.edit.row, 2);
}

TEST(GridNavigation, DeleteClearsSelectedCellsThroughTheEditNotifications) {
  GridRig rig(3, 3, 1, 1);
  LoggingGrid& g = rig.grid;
  g.SetItemText(1, 1, "a");
  g.SetItemText(1, 2, "");
  g.SetModified(false);
  g.SetFocusCell(1, 1);
  g.SetSelectedRange(1, 1, 1, 2);
  g.Take();
  g.OnKeyDown(VK_DELETE);
  // The empty cell writes nothing; the other goes through begin and end of edit.
  Log log = g.Take();
  EXPECT_NE(std::find(log.begin(), log.end(), "-106 1,1"), log.end());
  EXPECT_EQ(std::find(log.begin(), log.end(), "-106 1,2"), log.end());
  EXPECT_EQ(g.GetItemText(1, 1), "");
  EXPECT_TRUE(g.GetModified(1, 1));
  EXPECT_FALSE(g.GetModified(1, 2));
  EXPECT_EQ(g.GetFocusCell(), CCellID(1, 1));
}

TEST(GridNavigation, DropDownListTakesNoTypingAndCtrlArrowsEndIt) {
  GridRig rig(3, 3, 1, 1);
  LoggingGrid& g = rig.grid;
  g.SetCellType(1, 1, CellClass<CGridCellCombo>());
  auto* combo = dynamic_cast<CGridCellCombo*>(g.GetCell(1, 1));
  combo->SetOptions({"Stahl", "Beton"});
  combo->SetStyle(CBS_DROPDOWNLIST);
  g.SetItemText(1, 1, "Beton");
  g.SetFocusCell(1, 1);
  g.OnChar('x');
  ASSERT_TRUE(rig.host.isList);
  EXPECT_EQ(rig.host.list.style, DWORD(CBS_DROPDOWNLIST));
  EXPECT_EQ(rig.host.text, "Beton");
  EXPECT_FALSE(g.EditorKeyDown(VK_DOWN));  // moves in the list
  EXPECT_TRUE(g.EditorKeyDown(VK_DOWN, {.ctrl = true}));
  EXPECT_EQ(g.GetFocusCell(), CCellID(2, 1));
}

TEST(GridNavigation, TitleTipHidesOnLeavingTheCellAndOnKeys) {
  GridRig rig(3, 3, 1, 1);
  LoggingGrid& g = rig.grid;
  g.SetItemText(1, 1, std::string(30, 'w'));
  g.SetFocusCell(2, 2);
  g.OnMouseMove(CentreNav(g, 1, 1), false);
  ASSERT_TRUE(g.TitleTip().IsVisible());
  g.OnMouseMove({CentreNav(g, 1, 1).x + 10, CentreNav(g, 1, 1).y}, false);  // still inside
  EXPECT_TRUE(g.TitleTip().IsVisible());
  g.OnMouseMove(CentreNav(g, 2, 2), false);
  EXPECT_FALSE(g.TitleTip().IsVisible());
  g.OnMouseMove(CentreNav(g, 1, 1), false);
  ASSERT_TRUE(g.TitleTip().IsVisible());
  g.OnKeyDown(VK_DOWN);  // hides, and still moves
  EXPECT_FALSE(g.TitleTip().IsVisible());
  EXPECT_EQ(g.GetFocusCell(), CCellID(1, 2));
}

TEST(GridNavigation, ASecondClickOnTheFocusCellEdits) {
  GridRig rig(3, 3, 1, 1);
  LoggingGrid& g = rig.grid;
  g.SetItemText(1, 1, "abc");
  const CPoint p = CentreNav(g, 1, 1);
  g.OnLButtonDown(p);
  g.OnLButtonUp(p);
  EXPECT_FALSE(rig.host.open);
  g.Take();
  g.OnLButtonDown(p);
  EXPECT_EQ(g.GetMouseMode(), 10);
  g.OnLButtonUp(p);
  EXPECT_TRUE(rig.host.open);
  // The text is selected: what is typed replaces it.
  EXPECT_EQ(rig.host.selStart, 0u);
  EXPECT_EQ(rig.host.selEnd, 3u);
  EXPECT_EQ(g.Take(), (Log{"-105 1,1"}));
  rig.Type('7');
  EXPECT_EQ(rig.host.text, "7");
}

// F2 and a double click edit the text where it ends; a typed character
// replaces it.
TEST(GridNavigation, F2AndDoubleClickEditTheTextATypedCharacterReplacesIt) {
  for (int way = 0; way < 3; ++way) {
    GridRig rig(3, 3, 1, 1);
    LoggingGrid& g = rig.grid;
    g.SetItemText(1, 1, "0");
    const CPoint p = CentreNav(g, 1, 1);
    if (way == 1) {
      // A double click on a cell that had no focus: press, release, double click.
      g.OnLButtonDown(p);
      g.OnLButtonUp(p);
      ASSERT_FALSE(rig.host.open);
      g.OnLButtonDblClk(p);
    } else {
      g.SetFocusCell(1, 1);
    }
    if (way == 0) g.OnKeyDown(VK_F2);
    if (way == 2) g.OnChar('7');
    ASSERT_TRUE(rig.host.open) << way;
    if (way < 2) rig.Type('7');
    EXPECT_EQ(rig.host.text, way < 2 ? "07" : "7") << way;
  }
}

TEST(GridNavigation, InsertedRowsTakeTheirHeadingsHeightAndFixedBits) {
  GridRig rig(2, 2, 1, 1);
  CGridCtrl& g = rig.grid;
  // "Hello" in the heading column: 13 + 2 x 7 = 27 high; an empty heading the fixed-row default, 19.
  EXPECT_EQ(g.InsertRow("Hello"), 2);
  EXPECT_EQ(g.GetRowHeight(2), 27);
  EXPECT_EQ(g.InsertRow(""), 3);
  EXPECT_EQ(g.GetRowHeight(3), 19);
  EXPECT_EQ(g.GetItemState(2, 0) & (GVIS_FIXED | GVIS_FIXEDCOL), DWORD(GVIS_FIXED | GVIS_FIXEDCOL));
  EXPECT_EQ(g.GetItemState(2, 1) & GVIS_FIXED, 0u);
  // Unfixing the column clears the bits of its cells.
  g.SetFixedColumnCount(0);
  EXPECT_EQ(g.GetItemState(2, 0) & (GVIS_FIXED | GVIS_FIXEDCOL), 0u);
  EXPECT_EQ(g.GetItemState(0, 0) & (GVIS_FIXED | GVIS_FIXEDROW | GVIS_FIXEDCOL), DWORD(GVIS_FIXED | GVIS_FIXEDROW));
}

TEST(GridNavigation, NextItemFindsCellsByState) {
  GridRig rig(4, 4, 1, 1);
  CGridCtrl& g = rig.grid;
  g.SetItemState(2, 3, GVIS_SELECTED);
  g.SetItemState(3, 1, GVIS_SELECTED);
  // The whole grid in reading order from the cell right of the start.
  EXPECT_EQ(g.GetNextItem({1, 1}, 0xE00 | GVIS_SELECTED), CCellID(2, 3));
  EXPECT_EQ(g.GetNextItem({2, 3}, 0xE00 | GVIS_SELECTED), CCellID(3, 1));
  EXPECT_EQ(g.GetNextItem({3, 1}, 0xE00 | GVIS_SELECTED), CCellID(-1, -1));
  // Below in the same column; above.
  EXPECT_EQ(g.GetNextItem({1, 1}, 0x200 | GVIS_SELECTED), CCellID(3, 1));
  EXPECT_EQ(g.GetNextItem({3, 3}, 0x100 | GVIS_SELECTED), CCellID(2, 3));
  // Modified is asked for with 0x20.
  g.SetItemText(1, 2, "x");
  EXPECT_EQ(g.GetNextItem({1, 1}, 0x800 | 0x20), CCellID(1, 2));
}
