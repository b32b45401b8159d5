// Check, radio, combo and button cells, and the combo's in-place list.
#include <gtest/gtest.h>

#include "grid/core/special_cells.h"
#include "tests/grid/grid_fixture.h"

using namespace gridtest;
using Log = std::vector<std::string>;

namespace {

CPoint CentreSpecial(const CGridCtrl& g, int row, int col) {
  CRect r;
  EXPECT_TRUE(g.GetCellRect(row, col, &r));
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void Paint(GridRig& rig) {
  CanvasPainter canvas(400, 200);
  rig.grid.OnDraw(&canvas);
}

CGridCellCombo* MakeCombo(GridRig& rig, int row, int col, std::vector<std::string> options, std::string text) {
  rig.grid.SetCellType(row, col, CellClass<CGridCellCombo>());
  auto* combo = dynamic_cast<CGridCellCombo*>(rig.grid.GetCell(row, col));
  combo->SetOptions(options);
  rig.grid.SetItemText(row, col, text);
  rig.grid.SetModified(false);
  return combo;
}

}  // namespace

TEST(SpecialCells, ComboListLinesWidthAndPlace) {
  struct Case {
    int options;
    int optionChars;
    int lines;
    int width;
  } cases[] = {
      // Lines: the option count within 4..15. Width: widest option + 16 (bar) + 7 ("0"), at most 200.
      {0, 5, 4, 0 + 16 + 7},
      {3, 5, 4, 35 + 16 + 7},
      {4, 5, 4, 58},
      {9, 10, 9, 70 + 23},
      {20, 5, 15, 58},
      {5, 40, 5, 200},  // 280 + 23 capped
  };
  for (const Case& c : cases) {
    GridRig rig(3, 3, 1, 1);
    std::vector<std::string> options;
    for (int i = 0; i < c.options; ++i) options.push_back(std::string(std::size_t(c.optionChars), char('a' + i % 26)));
    MakeCombo(rig, 1, 1, options, "");
    rig.grid.OnEditCell(1, 1, {-1, -1}, VK_LBUTTON);
    ASSERT_TRUE(rig.host.isList);
    EXPECT_EQ(rig.host.list.dropDownLines, c.lines) << c.options;
    EXPECT_EQ(rig.host.list.dropWidth, c.width) << c.options;
    // Cell (1,1) is (98,19)-(195,37): height 18; the window reaches 37 + 16 + lines x 18 down.
    EXPECT_EQ(rig.host.list.rect, (CRect{98, 19, 195, 37 + 16 + c.lines * 18})) << c.options;
  }
}

TEST(SpecialCells, ComboPreselectsByPrefixIgnoringCase) {
  GridRig rig(3, 3, 1, 1);
  MakeCombo(rig, 1, 1, {"Stahl", "Beton", "Holz"}, "be");
  rig.grid.OnEditCell(1, 1, {-1, -1}, VK_LBUTTON);
  EXPECT_EQ(rig.host.list.current, 1);
  EXPECT_EQ(rig.host.text, "Beton");
  EXPECT_EQ(CInPlaceList::FindPrefix({"Stahl", "Beton"}, "x"), -1);
  EXPECT_EQ(CInPlaceList::FindPrefix({"Stahl", "Beton"}, ""), -1);
}

TEST(SpecialCells, ComboTabIsReportedAsReturn) {
  GridRig rig(3, 3, 1, 1);
  MakeCombo(rig, 1, 1, {"Stahl", "Beton"}, "Stahl");
  rig.grid.SetFocusCell(1, 1);
  rig.grid.OnEditCell(1, 1, {-1, -1}, VK_LBUTTON);
  rig.grid.Take();
  rig.Type(VK_TAB);
  const Log log = rig.grid.Take();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "EndInPlaceEdit 1,1 \"Stahl\" key 13");
  // Return acts as Tab, so the focus moves on.
  EXPECT_EQ(rig.grid.GetFocusCell(), CCellID(1, 2));
}

TEST(SpecialCells, ComboEscAfterASelectionRestoresTextAndData) {
  GridRig rig(3, 3, 1, 1);
  MakeCombo(rig, 1, 1, {"Stahl", "Beton", "Holz"}, "Beton");
  rig.grid.SetItemData(1, 1, 101);
  rig.grid.SetModified(false);
  rig.grid.SetFocusCell(1, 1);
  rig.grid.OnEditCell(1, 1, {-1, -1}, VK_LBUTTON);
  rig.grid.Take();
  rig.grid.EditorSelChanged(2);  // the user picks "Holz": written at once
  EXPECT_EQ(rig.grid.GetItemText(1, 1), "Holz");
  EXPECT_EQ(rig.grid.GetItemData(1, 1), 102);
  rig.Type(VK_ESCAPE);
  EXPECT_EQ(rig.grid.Take(), (Log{"OnComboSelChanged 1,1 2", "OnComboSelChanged 1,1 1",
                                  "EndInPlaceEdit 1,1 \"Beton\" key 27", "OnEndEditCell 1,1 \"Beton\"", "-106 1,1"}));
  EXPECT_EQ(rig.grid.GetItemText(1, 1), "Beton");
  EXPECT_EQ(rig.grid.GetItemData(1, 1), 101);
  EXPECT_FALSE(rig.grid.GetModified(1, 1));
  EXPECT_FALSE(rig.host.open);
}

TEST(SpecialCells, ComboOpenedAndLeftOnAnEmptyCellWritesNothing) {
  GridRig rig(3, 3, 1, 1);
  MakeCombo(rig, 1, 1, {"Stahl", "Beton"}, "");
  rig.grid.SetFocusCell(1, 1);
  rig.grid.OnEditCell(1, 1, {-1, -1}, VK_LBUTTON);
  EXPECT_EQ(rig.host.list.current, -1);
  rig.focus.MoveTo(FakeFocus::Where::Other);
  EXPECT_EQ(rig.grid.GetItemText(1, 1), "");
  EXPECT_FALSE(rig.grid.GetModified(1, 1));
  for (const std::string& line : rig.grid.log) EXPECT_EQ(line.find("OnComboSelChanged"), std::string::npos);
}

TEST(SpecialCells, ComboTypingALetterReplacesTheText) {
  GridRig rig(3, 3, 1, 1);
  MakeCombo(rig, 1, 1, {"Stahl", "Beton"}, "Stahl");
  rig.grid.SetFocusCell(1, 1);
  rig.grid.OnChar('B');
  EXPECT_TRUE(rig.host.isList);
  EXPECT_EQ(rig.host.text, "B");
}

// The list drops down for choosing; an edit begun by typing into a list that
// takes text is typing, and the host is told so (a dropped list would take
// the keys that follow). A list without text drops down whatever begins it.
TEST(SpecialCells, ComboSaysWhenItsEditBeginsWithTyping) {
  struct Case {
    const char* what;
    DWORD style;
    UINT key;  // a character typed, else the key given to OnEditCell
    bool typed;
    bool typing;
  };
  const Case cases[] = {{"a letter typed", CBS_DROPDOWN, 'B', true, true},
                        {"a digit typed", CBS_DROPDOWN, '5', true, true},
                        {"a click", CBS_DROPDOWN, VK_LBUTTON, false, false},
                        {"Return", CBS_DROPDOWN, VK_RETURN, false, false},
                        {"Down", CBS_DROPDOWN, VK_DOWN, false, false},
                        {"a letter typed into a list without text", CBS_DROPDOWNLIST, 'B', true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridRig rig(3, 3, 1, 1);
    MakeCombo(rig, 1, 1, {"Stahl", "Beton"}, "Stahl")->SetStyle(c.style);
    rig.grid.SetFocusCell(1, 1);
    if (c.typed) rig.grid.OnChar(c.key);
    else rig.grid.OnEditCell(1, 1, {-1, -1}, c.key);
    ASSERT_TRUE(rig.host.isList);
    EXPECT_EQ(rig.host.list.typing, c.typing);
  }
}

TEST(SpecialCells, ButtonClicksReachTheGridEvenWhenReadOnly) {
  GridRig rig(3, 3, 1, 1);
  rig.grid.SetCellType(1, 1, CellClass<CGridCellButton>());
  rig.grid.SetItemState(1, 1, GVIS_READONLY);
  Paint(rig);  // the button knows its face from the last drawing
  rig.grid.Take();
  const CPoint p = CentreSpecial(rig.grid, 1, 1);
  rig.grid.OnLButtonDown(p);
  rig.grid.OnLButtonUp(p);
  EXPECT_EQ(rig.grid.Take(), (Log{"-100 1,1", "OnSelectingCell 1,1", "-101 1,1", "OnButtonClicked 1,1", "-2 1,1"}));
  rig.grid.OnKeyDown(VK_SPACE);
  EXPECT_EQ(rig.grid.Take(), (Log{"OnButtonClicked 1,1"}));
}

TEST(SpecialCells, CheckAndRadioToggleOnTheBoxAndSpace) {
  GridRig rig(3, 3, 1, 1);
  rig.grid.SetCellType(1, 1, CellClass<CGridCellCheck>());
  rig.grid.SetCellType(1, 2, CellClass<CZEPGridCellRadio>());
  auto* check = dynamic_cast<CGridCellCheck*>(rig.grid.GetCell(1, 1));
  auto* radio = dynamic_cast<CZEPGridCellRadio*>(rig.grid.GetCell(1, 2));
  // Never drawn: the flags change without a rectangle.
  EXPECT_FALSE(check->SetCheck(true));
  EXPECT_TRUE(check->SetCheck(false));
  CanvasPainter canvas(400, 200);
  rig.grid.OnDraw(&canvas);
  // Box: side 16 at the cell's corner + (margin - 1) = (104, 25), moved right
  // by (97 - 16) / 2 = 40: (144, 25)-(160, 41).
  EXPECT_EQ(check->CheckBoxRect(), (CRect{144, 25, 160, 41}));
  rig.grid.Take();
  check->OnClick({144 - 98 + 2, 25 - 19 + 2});  // inside the box
  EXPECT_TRUE(check->GetCheck());
  check->OnClick({2, 2});  // beside it
  EXPECT_TRUE(check->GetCheck());
  check->SetDisabled(true);
  check->OnClick({144 - 98 + 2, 25 - 19 + 2});
  EXPECT_TRUE(check->OnSpaceKey());
  EXPECT_TRUE(check->GetCheck());
  EXPECT_FALSE(check->IsEnabled());
  EXPECT_EQ(rig.grid.Take(), (Log{"OnCheckChanged 1,1"}));
  // A radio clicked twice is unchecked again, reported both times.
  radio->OnSpaceKey();
  radio->OnSpaceKey();
  EXPECT_FALSE(radio->GetCheck());
  EXPECT_EQ(rig.grid.Take(), (Log{"OnCheckChanged 1,2", "OnCheckChanged 1,2"}));
  CanvasPainter again(400, 200);
  rig.grid.OnDraw(&again);
  int radios = 0, inactive = 0;
  for (auto& c : again.controls) {
    radios += c.kind == FrameControl::RadioButton;
    inactive += c.kind == FrameControl::CheckBox && (c.state & DFCS_INACTIVE);
  }
  EXPECT_EQ(radios, 1);
  EXPECT_EQ(inactive, 1);
}
