// The tables of the pages at the window's default size: every heading, every
// group title and every value shows whole in its column. A text fits when
// it, one margin on each side and the grid line fit the column's width.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <string>

#include "commonui/qt/tab_control.h"
#include "dialogs/core/main_dialog_rules.h"
#include "dialogs/qt/grum_bett_dlg.h"
#include "dialogs/qt/grum_dlg.h"
#include "dialogs/qt/grum_last_dlg.h"
#include "dialogs/qt/grum_sys_dlg.h"
#include "grid/core/grid_cell.h"
#include "grid/qt/suite_grid_widget.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/dialogs/grid_typing.h"

namespace grum::test {
namespace {

namespace gd = grum::dialogs;

// The texts of a grid that do not fit their columns, as "row,col: text
// (needs n, has w)". Lists, check boxes and buttons draw more than their
// text; their headings count all the same.
std::string ClippedTexts(CGridCtrl& grid, int rows) {
  std::string out;
  for (int r = 0; r < grid.GetRowCount() && r <= rows; ++r)
    for (int c = 0; c < grid.GetColumnCount(); ++c) {
      const int width = grid.GetColumnWidth(c);
      const std::string text = grid.GetItemText(r, c);
      CGridCellBase* cell = grid.GetCell(r, c);
      if (width <= 0 || text.empty() || cell == nullptr) continue;
      if (r > 0 && cell->GetCellExtent().cx != cell->GetTextExtent(cell->GetText()).cx) continue;
      // The extent holds the text and two margins on each side.
      const int margin = static_cast<int>(cell->GetMargin());
      const int needs = static_cast<int>(cell->GetTextExtent(text).cx) - 4 * margin + 2 * margin + 2;
      if (needs > width)
        out += std::to_string(r) + "," + std::to_string(c) + ": " + text + " (needs " + std::to_string(needs) +
               ", has " + std::to_string(width) + ")\n";
    }
  return out;
}

class ColumnWidthTest : public DialogTest {
 protected:
  CGrumDlg* Show(const std::string& example, int tab) {
    dlg_ = CreateDialog();
    Activate(host_.get());
    const RDoc doc = OpenExample(example);
    Send("SetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc)}});
    CGrumDlg* d = Dialog(dlg_);
    if (d == nullptr) return nullptr;
    ClickTab(d->Tabs(), tab);
    QApplication::processEvents();
    return d;
  }
  std::int32_t dlg_ = 0;
};

TEST_F(ColumnWidthTest, TheLoadTableShowsItsHeadingsValuesAndNodeCaptionsWhole) {
  for (const char* example : {"zweifeldtraeger.tkx", "fundamentbalken.tkx", "plattenbalken_voute.tkx"}) {
    CGrumDlg* d = Show(example, gd::kPageLoads);
    ASSERT_NE(d, nullptr);
    auto* page = qobject_cast<CGrumLastDlg*>(d->ExchangePage(gd::kPageLoads));
    ASSERT_NE(page, nullptr);
    CGrumLoadGrid& grid = page->LoadGrid();
    ASSERT_GT(grid.GetRowCount(), 2) << example;
    EXPECT_EQ(ClippedTexts(grid, 100), "") << example;
    // Columns wider than the page together: the table scrolls sideways.
    int sum = 0;
    for (int c = 0; c < grid.GetColumnCount(); ++c) sum += grid.GetColumnWidth(c);
    if (sum > page->LoadView()->viewport()->width()) {
      EXPECT_TRUE(page->LoadView()->horizontalScrollBar()->isVisible()) << example;
    }
  }
}

TEST_F(ColumnWidthTest, TheBeddingTableShowsItsHeadingsGroupTitlesAndValuesWhole) {
  for (const char* example : {"fundamentbalken.tkx", "zweifeldtraeger.tkx"}) {
    CGrumDlg* d = Show(example, gd::kPageBedding);
    ASSERT_NE(d, nullptr);
    auto* page = qobject_cast<CGrumBettDlg*>(d->ExchangePage(gd::kPageBedding));
    ASSERT_NE(page, nullptr);
    CGrumBettDlgGrid& grid = page->BeddingGrid();
    EXPECT_EQ(ClippedTexts(grid, 100), "") << example;
    EXPECT_EQ(ClippedTexts(grid.HeaderGrid(), 0), "") << example;
    // The table's columns fill its window; the page scrolls the table with
    // its titles when it is narrower than that.
    int sum = 0;
    for (int c = 0; c < grid.GetColumnCount(); ++c) sum += grid.GetColumnWidth(c);
    EXPECT_LE(sum, page->GridView()->viewport()->width()) << example;
  }
}

}  // namespace
}  // namespace grum::test

namespace grum::test {
namespace {

// A load given another type shows other values, units and a longer type
// name in its row: each still shows whole, also far down a long table
// (70 loads: the columns were fitted to the first rows). A type name the
// table does not offer (types of other modules) is refused: the row keeps
// its type and shows it.
TEST_F(ColumnWidthTest, ALoadGivenAnotherTypeShowsItsValuesAndTypeWhole) {
  constexpr int kLoads = 70;
  struct Case {
    const char* type;
    bool offered;
  };
  for (const auto [type, offered] : {Case{"Eigengewicht", true}, Case{"Einzellast/Moment", true},
                                     Case{"Linienmoment(Trapez)", false}, Case{"Temperatur", false}}) {
    SCOPED_TRACE(type);
    dlg_ = CreateDialog();
    Activate(host_.get());
    const RDoc doc = OpenExample("zweifeldtraeger.tkx");
    const RElem loads = RIDOZ_GetHandleByPath(doc, "input\\loads");
    ASSERT_NE(loads, 0u);
    const RElem first = RIDOZ_FindFirstChild(loads, "load_0");
    for (int i = RIDOZ_GetInt(loads, "numOfLoads"); i < kLoads; ++i)
      ASSERT_TRUE(RIDOZ_CloneElementTree(first, RIDOZ_AddChildElement(loads, "load_" + std::to_string(i))));
    RIDOZ_SetInt(loads, "numOfLoads", kLoads);
    Send("SetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc)}});
    CGrumDlg* d = Dialog(dlg_);
    ASSERT_NE(d, nullptr);
    ClickTab(d->Tabs(), gd::kPageLoads);
    QApplication::processEvents();
    auto* page = qobject_cast<CGrumLastDlg*>(d->ExchangePage(gd::kPageLoads));
    ASSERT_NE(page, nullptr);
    CGrumLoadGrid& grid = page->LoadGrid();
    ASSERT_EQ(grid.GetRowCount(), gd::RowOfLoad(kLoads) + 1);
    ASSERT_EQ(ClippedTexts(grid, kLoads + 1), "");
    const int row = gd::RowOfLoad(kLoads - 1);
    ASSERT_EQ(grid.CommitCellText(row, gd::kColType, type), offered);
    ASSERT_EQ(grid.GetItemText(row, gd::kColType), offered ? type : "Gleichlast");
    EXPECT_EQ(ClippedTexts(grid, kLoads + 1), "");
  }
}

}  // namespace
}  // namespace grum::test

namespace grum::test {
namespace {

// A support with a spring shows "-> Federwerte <-" on its button: the whole
// text, in the window of a 1024 pixel wide screen as in a wider one.
TEST_F(ColumnWidthTest, TheSystemTableShowsTheSpringButtonWhole) {
  for (int width : {1100, 1024}) {
    SCOPED_TRACE(width);
    dlg_ = CreateDialog();
    Activate(host_.get());
    host_->resize(width, 700);
    const RDoc doc = OpenExample("zweifeldtraeger.tkx");
    const RElem field = RIDOZ_FindFirstChildWithAttr(RIDOZ_GetHandleByPath(doc, "input\\system"), "fieldNr", "0");
    const RElem support = RIDOZ_FindFirstChild(field, "support");
    ASSERT_NE(support, 0u);
    RIDOZ_SetDouble(support, "cmy", 15000.0);
    Send("SetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc)}});
    CGrumDlg* d = Dialog(dlg_);
    ASSERT_NE(d, nullptr);
    ClickTab(d->Tabs(), gd::kPageSystem);
    QApplication::processEvents();
    auto* page = qobject_cast<CGrumSysDlg*>(d->ExchangePage(gd::kPageSystem));
    ASSERT_NE(page, nullptr);
    CGrumSysGrid& grid = page->SystemGrid();
    const int row = 2, col = CStabSysGrid::kColFedern;
    ASSERT_EQ(grid.GetItemText(row, col), "-> Federwerte <-");
    CGridCellBase* cell = grid.GetCell(row, col);
    ASSERT_NE(cell, nullptr);
    // The text with one margin each side inside the button's frame (the
    // cell's extent with the text it was made with, less that text).
    const int margin = static_cast<int>(cell->GetMargin());
    const int frame = static_cast<int>(cell->GetCellExtent().cx - cell->GetTextExtent(cell->GetText()).cx);
    const int needs = static_cast<int>(cell->GetTextExtent("-> Federwerte <-").cx) - 2 * margin + 2 + frame;
    EXPECT_GE(grid.GetColumnWidth(col), needs);
  }
}

}  // namespace
}  // namespace grum::test
