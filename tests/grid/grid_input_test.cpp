// Selection, keyboard, mouse and the editing flow: the notifications and hooks
// in the order the owner and the module grids rely on.
#include <gtest/gtest.h>

#include "tests/grid/grid_fixture.h"

using namespace gridtest;
using Log = std::vector<std::string>;

namespace {

CPoint Centre(const CGridCtrl& g, int row, int col) {
  CRect r;
  EXPECT_TRUE(g.GetCellRect(row, col, &r));
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void Click(GridRig& rig, int row, int col, KeyMods mods = {}) {
  const CPoint p = Centre(rig.grid, row, col);
  rig.grid.OnLButtonDown(p, mods);
  rig.grid.OnLButtonUp(p, mods);
}

}  // namespace

TEST(GridInput, ClickShiftClickAndCtrlClickSelect) {
  GridRig rig(4, 4, 1, 1);
  Click(rig, 1, 1);
  EXPECT_EQ(rig.grid.Take(), (Log{"-100 1,1", "OnSelectingCell 1,1", "-101 1,1", "-2 1,1"}));
  EXPECT_EQ(rig.grid.GetFocusCell(), CCellID(1, 1));
  EXPECT_TRUE(rig.grid.IsCellSelected(1, 1));

  Click(rig, 2, 3, {.shift = true});
  EXPECT_EQ(rig.grid.GetSelectedCellRange(), CCellRange(1, 1, 2, 3));
  EXPECT_EQ(rig.grid.GetSelectedCount(), 6u);
  rig.grid.Take();

  // Ctrl+click on a selected cell deselects it and sends no selection step.
  rig.grid.OnLButtonDown(Centre(rig.grid, 2, 2), {.ctrl = true});
  EXPECT_EQ(rig.grid.Take(), Log{});
  EXPECT_FALSE(rig.grid.IsCellSelected(2, 2));
  EXPECT_TRUE(rig.grid.IsCellSelected(2, 3));
  EXPECT_EQ(rig.grid.GetFocusCell(), CCellID(2, 2));
  rig.grid.OnLButtonUp(Centre(rig.grid, 2, 2), {.ctrl = true});

  // Ctrl+click on an unselected cell adds it to the selection.
  Click(rig, 3, 3, {.ctrl = true});
  EXPECT_TRUE(rig.grid.IsCellSelected(3, 3));
  EXPECT_TRUE(rig.grid.IsCellSelected(1, 1));
}

TEST(GridInput, RightClickOutsideTheCellsReportsMinusOne) {
  GridRig rig(3, 3, 1, 1);
  rig.grid.OnRButtonUp({390, 190});
  EXPECT_EQ(rig.grid.Take(), (Log{"-5 -1,-1"}));
  rig.grid.OnRButtonUp(Centre(rig.grid, 2, 1));
  EXPECT_EQ(rig.grid.Take(), (Log{"OnSelectingCell 2,1", "-5 2,1"}));
  EXPECT_EQ(rig.grid.GetFocusCell(), CCellID(2, 1));
}

TEST(GridInput, ArrowsStayInTheRowTabWrapsDownWraps) {
  GridRig rig(3, 4, 1, 1);
  CGridCtrl& g = rig.grid;
  g.SetFocusCell(1, 3);  // the last column
  rig.grid.Take();
  // Right at the last column stays put: no selection step, only the key hook.
  g.OnKeyDown(VK_RIGHT);
  EXPECT_EQ(g.GetFocusCell(), CCellID(1, 3));
  EXPECT_EQ(rig.grid.Take(), (Log{"OnCellKeyDown 1,3 39"}));
  // Left at the first non-fixed column stays put too.
  g.SetFocusCell(1, 1);
  g.OnKeyDown(VK_LEFT);
  EXPECT_EQ(g.GetFocusCell(), CCellID(1, 1));
  rig.grid.Take();

  // The base grid's OnTabKey answers true: with tabOut Tab does not move.
  CGridCtrl plain(3, 4, 1, 1);
  plain.SetFocusCell(1, 3);
  plain.OnKeyDown(VK_TAB);
  EXPECT_EQ(plain.GetFocusCell(), CCellID(1, 3));

  // Unhandled, Tab wraps into the next row's first non-fixed column.
  g.SetFocusCell(1, 3);
  rig.grid.Take();
  g.OnKeyDown(VK_TAB);
  EXPECT_EQ(g.GetFocusCell(), CCellID(2, 1));
  EXPECT_EQ(rig.grid.Take(), (Log{"OnTabKey 1,3", "-100 2,1", "OnSelectingCell 2,1", "-101 2,1", "OnCellKeyDown 2,1 9"}));
  // Shift+Tab wraps back.
  g.OnKeyDown(VK_TAB, {.shift = true});
  EXPECT_EQ(g.GetFocusCell(), CCellID(1, 3));
  // Down at the last row wraps to the first non-fixed row.
  g.SetFocusCell(2, 2);
  g.OnKeyDown(VK_DOWN);
  EXPECT_EQ(g.GetFocusCell(), CCellID(1, 2));
  // Disabled cells are passed over; when no other cell of the column is
  // enabled, Down still moves to the next visible one.
  g.SetItemState(2, 2, GVIS_READONLY);
  g.OnKeyDown(VK_DOWN);
  EXPECT_EQ(g.GetFocusCell(), CCellID(2, 2));
}

TEST(GridInput, TypingReturnAndEscFollowTheEditSequence) {
  GridRig rig(3, 4, 1, 1);
  CGridCtrl& g = rig.grid;
  g.SetItemText(1, 1, "old");
  g.SetItemText(1, 2, "next");
  g.SetModified(false);
  g.SetFocusCell(1, 1);
  rig.grid.Take();

  // A letter opens the editor with the letter replacing the text.
  g.OnChar('a');
  EXPECT_TRUE(rig.host.open);
  EXPECT_EQ(rig.host.text, "a");
  rig.Type("bc");
  EXPECT_EQ(rig.host.text, "abc");
  // Return acts as Tab: end of edit, cell changed, the step to the next cell,
  // and the editor reopens there with its text selected.
  rig.Type(VK_RETURN);
  EXPECT_EQ(rig.grid.Take(),
            (Log{"-105 1,1", "EndInPlaceEdit 1,1 \"abc\" key 13", "OnEndEditCell 1,1 \"abc\"", "-106 1,1",
                 "OnTabKey 1,1", "-100 1,2", "OnSelectingCell 1,2", "-101 1,2", "OnCellKeyDown 1,2 9", "-105 1,2"}));
  EXPECT_EQ(g.GetItemText(1, 1), "abc");
  EXPECT_TRUE(g.GetModified(1, 1));
  EXPECT_TRUE(rig.host.open);
  EXPECT_EQ(rig.host.edit.row, 1);
  EXPECT_EQ(rig.host.edit.col, 2);
  EXPECT_EQ(rig.host.text, "next");
  EXPECT_EQ(rig.host.selStart, 0u);
  EXPECT_EQ(rig.host.selEnd, 4u);

  // Esc restores the text, reports 27, and the cell keeps its value unmodified.
  rig.Type("zz");
  rig.Type(VK_ESCAPE);
  EXPECT_EQ(rig.grid.Take(), (Log{"EndInPlaceEdit 1,2 \"next\" key 27", "OnEndEditCell 1,2 \"next\"", "-106 1,2"}));
  EXPECT_EQ(g.GetItemText(1, 2), "next");
  EXPECT_FALSE(g.GetModified(1, 2));
  EXPECT_FALSE(rig.host.open);
  EXPECT_EQ(g.GetFocusCell(), CCellID(1, 2));

  // Escape and Ctrl+letter never start editing.
  g.OnChar(VK_ESCAPE);
  g.OnChar('x', {.ctrl = true});
  EXPECT_FALSE(rig.host.open);
  EXPECT_EQ(rig.grid.Take(), Log{});
}

TEST(GridInput, FirstKeysOfTheLineEdit) {
  struct Case {
    UINT key;
    std::string text;
    std::size_t selStart, selEnd;
  } cases[] = {
      {VK_LBUTTON, "12.5", 4, 4},  // caret at the end
      {VK_RETURN, "12.5", 4, 4},
      {VK_BACK, "12.", 3, 3},     // the last character goes
      {VK_SPACE, "12.5", 0, 4},   // selected, no blank typed
      {VK_TAB, "12.5", 0, 4},
      {'7', "7", 1, 1},           // a character replaces the text
  };
  for (const Case& c : cases) {
    GridRig rig(3, 3, 1, 1);
    rig.grid.SetItemText(1, 1, "12.5");
    rig.grid.OnEditCell(1, 1, {-1, -1}, c.key);
    EXPECT_EQ(rig.host.text, c.text) << c.key;
    EXPECT_EQ(rig.host.selStart, c.selStart) << c.key;
    EXPECT_EQ(rig.host.selEnd, c.selEnd) << c.key;
  }
}

TEST(GridInput, EditKeysUpDownAlwaysEndLeftRightOnlyWithCtrl) {
  GridRig rig(4, 4, 1, 1);
  rig.grid.SetFocusCell(1, 1);
  rig.grid.OnKeyDown(VK_F2);
  ASSERT_TRUE(rig.host.open);
  EXPECT_FALSE(rig.grid.EditorKeyDown(VK_LEFT));  // moves the caret
  EXPECT_TRUE(rig.host.open);
  EXPECT_TRUE(rig.grid.EditorKeyDown(VK_RIGHT, {.ctrl = true}));
  EXPECT_EQ(rig.grid.GetFocusCell(), CCellID(1, 2));
  EXPECT_TRUE(rig.host.open);  // reopened on the next cell
  EXPECT_TRUE(rig.grid.EditorKeyDown(VK_DOWN));
  EXPECT_EQ(rig.grid.GetFocusCell(), CCellID(2, 2));
}

// F2 (or a click) over an open editor has nothing to open: the text typed
// so far stays as it is, no invisible character joins it.
TEST(GridInput, F2OverAnOpenEditorChangesNothing) {
  GridRig rig(3, 3, 1, 1);
  rig.grid.SetItemText(1, 1, "12.5");
  rig.grid.SetFocusCell(1, 1);
  rig.grid.OnKeyDown(VK_F2);
  ASSERT_TRUE(rig.host.open);
  rig.Type('+');
  rig.Type('1');
  const int opens = rig.host.opens;
  rig.grid.OnKeyDown(VK_F2);
  rig.grid.OnEditCell(1, 1, {-1, -1}, VK_LBUTTON);
  EXPECT_TRUE(rig.host.open);
  EXPECT_EQ(rig.host.opens, opens);
  EXPECT_EQ(rig.host.text, "12.5+1");
  rig.grid.EndEditing();
  EXPECT_EQ(rig.grid.GetItemText(1, 1), "12.5+1");
}

TEST(GridInput, VetoesOfBeginAndEndEdit) {
  GridRig rig(3, 3, 1, 1);
  rig.grid.SetItemText(1, 1, "keep");
  rig.grid.SetModified(false);
  rig.grid.SetFocusCell(1, 1);
  rig.grid.vetoBeginEdit = true;
  rig.grid.OnChar('a');
  EXPECT_FALSE(rig.host.open);
  rig.grid.vetoBeginEdit = false;
  rig.grid.vetoEndEdit = true;
  rig.grid.OnChar('a');
  ASSERT_TRUE(rig.host.open);
  rig.Type('b');
  rig.grid.EndEditing();
  EXPECT_EQ(rig.grid.GetItemText(1, 1), "keep");
  EXPECT_FALSE(rig.grid.GetModified(1, 1));
}

TEST(GridInput, FocusLeavingTheEditorEndsTheEditOnce) {
  GridRig rig(3, 3, 1, 1);
  rig.grid.SetFocusCell(1, 1);
  int ends = 0;
  // The owner, on the end of edit, ends editing once more (as a module grid
  // may): the edit must not end twice.
  rig.grid.onNotify = [&](const GridNotification& n) {
    if (n.code == GVN_ENDLABELEDIT) {
      ++ends;
      rig.grid.EndEditing();
      rig.grid.EditorFocusLost();
    }
  };
  rig.grid.OnChar('x');
  ASSERT_TRUE(rig.host.open);
  rig.grid.Take();
  rig.focus.MoveTo(FakeFocus::Where::Other);  // another control takes the focus
  rig.grid.EndEditing();                      // and the grid's own end follows
  rig.grid.OnVScroll(SB_LINEDOWN);            // scrolling ends editing as well
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(rig.host.closes, 1);
  EXPECT_EQ(rig.grid.Take(), (Log{"EndInPlaceEdit 1,1 \"x\" key 0", "OnEndEditCell 1,1 \"x\"", "-106 1,1"}));
  EXPECT_EQ(rig.grid.GetItemText(1, 1), "x");
  EXPECT_FALSE(rig.grid.IsItemEditing(1, 1));
}

TEST(GridInput, LineEditGrowsToTheGridEdgeOnly) {
  GridRig rig(3, 3, 1, 1, 300, 200);
  rig.grid.SetFocusCell(1, 1);
  rig.grid.OnChar('a');
  // Cell (1,1) spans x 98..195. "abcdefghijklm" + 2 blanks = 15 x 7 = 105 > 97: right = 98 + 105 = 203.
  rig.Type("bcdefghijklm");
  EXPECT_EQ(rig.host.rect.right, 203);
  // Far longer: stops at the client's right edge, 300.
  rig.Type("nopqrstuvwxyz0123456789");
  EXPECT_EQ(rig.host.rect.right, 300);
}

TEST(GridInput, SizingAColumnBelowOnePixelHidesItOnlyWhenAllowed) {
  for (bool allowHide : {true, false}) {
    GridRig rig(3, 3, 1, 1);
    rig.grid.SetAllowColHide(allowHide);
    // Column 1's right divider at x = 195; a point within 3 px of it in the fixed row.
    rig.grid.OnMouseMove({194, 5}, false);
    EXPECT_EQ(rig.grid.GetCursor({194, 5}), CGridCtrl::Cursor::SizeWE);
    rig.grid.OnLButtonDown({194, 5});
    EXPECT_EQ(rig.grid.GetMouseMode(), 9);
    // Released left of the column's left edge (98): width -1, limited to 0 or 1.
    rig.grid.OnLButtonUp({97, 5});
    EXPECT_EQ(rig.grid.GetColumnWidth(1), allowHide ? 0 : 1);
    // A drag to x = 150 gives 150 - 98 = 52.
    GridRig again(3, 3, 1, 1);
    again.grid.OnMouseMove({194, 5}, false);
    again.grid.OnLButtonDown({194, 5});
    again.grid.OnLButtonUp({150, 5});
    EXPECT_EQ(again.grid.GetColumnWidth(1), 52);
  }
}

TEST(GridInput, TitleTipOnlyForClippedText) {
  GridRig rig(3, 3, 1, 1);
  rig.grid.SetItemText(1, 1, "Hi");
  rig.grid.SetItemText(1, 2, "A much longer text");
  // " Hi " = 28 px from x 98 ends at 126, inside the cell's 195: no tip.
  rig.grid.OnMouseMove(Centre(rig.grid, 1, 1), false);
  EXPECT_FALSE(rig.grid.TitleTip().IsVisible());
  // " A much longer text " = 20 x 7 = 140 from 196 ends at 336, past 293: a tip.
  rig.grid.OnMouseMove(Centre(rig.grid, 1, 2), false);
  ASSERT_TRUE(rig.grid.TitleTip().IsVisible());
  EXPECT_EQ(rig.grid.TitleTip().Rect(), (CRect{196, 19, 336, 37}));
  // Editing hides it.
  rig.grid.OnEditCell(1, 2, {-1, -1}, VK_LBUTTON);
  EXPECT_FALSE(rig.grid.TitleTip().IsVisible());
  rig.grid.EndEditing();
  // No tip while the application has no focus.
  rig.grid.TitleTip().Hide();
  struct NoFocus : FakeFocus {
    bool AppHasFocus() const override { return false; }
  } away;
  rig.grid.SetFocusChain(&away);
  rig.grid.OnMouseMove(Centre(rig.grid, 1, 2), false);
  EXPECT_FALSE(rig.grid.TitleTip().IsVisible());
}

TEST(GridInput, SortingByHeadingClicks) {
  GridRig rig(4, 2, 1, 1);
  CGridCtrl& g = rig.grid;
  g.SetSortOnClick(true);
  const char* texts[] = {"b", "c", "a"};
  for (int r = 1; r <= 3; ++r) g.SetItemText(r, 1, texts[r - 1]);
  Click(rig, 0, 1);
  EXPECT_EQ(g.GetItemText(1, 1) + g.GetItemText(2, 1) + g.GetItemText(3, 1), "abc");
  EXPECT_TRUE(g.GetSortAscending());
  Click(rig, 0, 1);
  EXPECT_EQ(g.GetItemText(1, 1) + g.GetItemText(2, 1) + g.GetItemText(3, 1), "cba");
  EXPECT_FALSE(g.GetSortAscending());
  // A column beyond the last sorts nothing.
  EXPECT_FALSE(g.SortItems(5, true));
  EXPECT_EQ(g.GetItemText(1, 1), "c");
  // Numeric comparison: 10 after 9.
  g.SetItemText(1, 1, "10"), g.SetItemText(2, 1, "9"), g.SetItemText(3, 1, "100");
  g.SortItems(CGridCtrl::pfnCellNumericCompare, 1, true);
  EXPECT_EQ(g.GetItemText(1, 1) + "," + g.GetItemText(2, 1) + "," + g.GetItemText(3, 1), "9,10,100");
}
