// The variable sheet of tab 0 is wider than its page at the host's default
// size. Driven with the scroll bar and the keyboard as a person does: the
// table moves by pixels, every cell entered is wholly in view, the last
// column included, and what is typed or clicked there is in the position
// after "GetData".
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <memory>

#include "beam/data/grumdata.h"
#include "commonui/qt/tab_control.h"
#include "dialogs/core/main_dialog_rules.h"
#include "dialogs/qt/grum_dlg.h"
#include "dialogs/qt/grum_var_def_page.h"
#include "doceditor/qt/dlg_var_def.h"
#include "grid/qt/suite_grid_widget.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/dialogs/grid_typing.h"

namespace grum::test {
namespace {

using SheetGrid = CVarDefGrid;

class VarDefSidewaysTest : public DialogTest {
 protected:
  // The example with one variable "b" = 1.25 on its sheet, showing tab 0.
  void SetUp() override {
    dlg_ = CreateDialog();
    Activate(host_.get());
    doc_ = OpenExample("zweifeldtraeger.tkx");
    {
      CGrumData d;
      d.doc = doc_;
      d.SetDefaults();
      d.ReadFromDoc(doc_);
      auto v = std::make_unique<CVarDef::CVarDefVariable>();
      v->m_strDesc = "Faktor", v->m_strVarName = "b", v->m_Value = 1.25;
      d.varDef.AppendEntry(std::move(v));
      d.SaveToDoc(doc_);
    }
    Send("SetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc_)}});
    CGrumDlg* d = Dialog(dlg_);
    ASSERT_NE(d, nullptr);
    ClickTab(d->Tabs(), grum::dialogs::kPageVarDef);
    auto* page = qobject_cast<CGrumVarDefPage*>(d->ExchangePage(grum::dialogs::kPageVarDef));
    ASSERT_NE(page, nullptr);
    sheet_ = page->VarDef();
    ASSERT_NE(sheet_, nullptr);
    view_ = sheet_->GridView();
    ASSERT_EQ(sheet_->Grid().GetRowCount(), 3);  // heading, the variable, the entry row
    ASSERT_TRUE(sheet_->Grid().ScrollBarState() & 1) << "the sheet fits its page";
  }
  std::unique_ptr<CGrumData> Saved() {
    Send("GetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc_)}});
    auto d = std::make_unique<CGrumData>();
    d->SetDefaults();
    d->ReadFromDoc(doc_);
    return d;
  }
  const CVarDef::CVarDefVariable* SavedVariable(const CGrumData& d) const {
    return d.varDef.GetSize() == 1 ? dynamic_cast<const CVarDef::CVarDefVariable*>(d.varDef.GetEntry(0)) : nullptr;
  }
  // The cell's rectangle lies wholly between the fixed columns and the viewport's right edge.
  ::testing::AssertionResult WhollyInView(int row, int col) const {
    const CGridCtrl& g = sheet_->Grid();
    CRect r;
    if (!g.GetCellRect(row, col, &r)) return ::testing::AssertionFailure() << "column " << col << " not on screen";
    if (r.left < g.GetFixedColumnWidth() || r.right >= view_->viewport()->width())
      return ::testing::AssertionFailure() << "column " << col << " at " << r.left << ".." << r.right << " in "
                                           << g.GetFixedColumnWidth() << ".." << view_->viewport()->width() - 1;
    return ::testing::AssertionSuccess();
  }

  std::int32_t dlg_ = 0;
  RDoc doc_ = 0;
  CDlgVarDef* sheet_ = nullptr;
  SuiteGridWidget* view_ = nullptr;
};

// The bar follows the thumb to the pixel; at its end the export column is
// whole at the right edge, and a click on it exports the variable.
TEST_F(VarDefSidewaysTest, TheBarMovesByPixelsAndAtItsEndTheLastColumnIsWholeAndClickable) {
  QScrollBar* bar = view_->horizontalScrollBar();
  ASSERT_TRUE(bar->isVisible());
  CGridCtrl& g = sheet_->Grid();
  CRect before, after;
  ASSERT_TRUE(g.GetCellRect(1, SheetGrid::kColName, &before));
  bar->setValue(7);
  EXPECT_EQ(g.GetScrollPos32(SB_HORZ), 7);
  ASSERT_TRUE(g.GetCellRect(1, SheetGrid::kColName, &after));
  EXPECT_EQ(after.left, before.left - 7);
  if (const char* shot = std::getenv("GRUM_SCREENSHOT_DIR")) {
    bar->setValue(bar->maximum() / 2);
    host_->grab().save(QString(shot) + "/var_def_sideways_half.png");
  }
  bar->setValue(bar->maximum());
  if (const char* shot = std::getenv("GRUM_SCREENSHOT_DIR")) host_->grab().save(QString(shot) + "/var_def_sideways_end.png");
  EXPECT_TRUE(WhollyInView(1, SheetGrid::kColExport));
  ASSERT_TRUE(g.GetCellRect(1, SheetGrid::kColExport, &after));
  EXPECT_EQ(after.right, view_->viewport()->width() - 1);
  ClickCell(view_, 1, SheetGrid::kColExport);
  const std::unique_ptr<CGrumData> saved = Saved();
  const CVarDef::CVarDefVariable* v = SavedVariable(*saved);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->m_bExported, 1);
  EXPECT_EQ(v->m_strVarName, "b");
}

// Tab from the description to the last column: each cell the key enters is
// wholly in view; a unit typed on the way is the variable's, and Shift+Tab
// back to the description brings each cell in from the left.
TEST_F(VarDefSidewaysTest, TabWalksToTheLastColumnWithEachCellWholeAndTheTypedUnitIsStored) {
  CGridCtrl& g = sheet_->Grid();
  ClickCell(view_, 1, SheetGrid::kColText);
  ASSERT_EQ(g.GetFocusCell(), CCellID(1, SheetGrid::kColText));
  for (int col = SheetGrid::kColName; col <= SheetGrid::kColExport; ++col) {
    Press(view_, Qt::Key_Tab);
    ASSERT_EQ(g.GetFocusCell(), CCellID(1, col));
    EXPECT_TRUE(WhollyInView(1, col));
    if (col == SheetGrid::kColUnit) {
      Type(view_, "kN/m");
      // Return stores and goes on to the next cell, as Tab does.
      Press(view_, Qt::Key_Return);
      ASSERT_EQ(g.GetFocusCell(), CCellID(1, SheetGrid::kColExport));
      EXPECT_TRUE(WhollyInView(1, SheetGrid::kColExport));
      break;
    }
  }
  for (int col = SheetGrid::kColUnit; col >= SheetGrid::kColText; --col) {
    QTest::keyClick(KeyTarget(view_), Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(g.GetFocusCell(), CCellID(1, col));
    EXPECT_TRUE(WhollyInView(1, col));
  }
  const std::unique_ptr<CGrumData> saved = Saved();
  const CVarDef::CVarDefVariable* v = SavedVariable(*saved);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->m_strUnit, "kN/m");
  EXPECT_DOUBLE_EQ(v->m_Value.GetValue(), 1.25);
  EXPECT_EQ(messages_.count(), 0u);
}

}  // namespace
}  // namespace grum::test
