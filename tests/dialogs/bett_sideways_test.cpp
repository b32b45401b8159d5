// The bedding table is wider than its page in a narrow window; the page
// scrolls it with its title strip as one. Walked with Tab as a person
// does: every cell entered is wholly in the page's view, the last column
// included, and a width typed there is in the position after "GetData".
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <cstdlib>
#include <memory>

#include "beam/data/grumdata.h"
#include "commonui/qt/tab_control.h"
#include "dialogs/core/main_dialog_rules.h"
#include "dialogs/qt/grum_bett_dlg.h"
#include "dialogs/qt/grum_dlg.h"
#include "grid/qt/suite_grid_widget.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/dialogs/grid_typing.h"

namespace grum::test {
namespace {

using BedGrid = CGrumBettDlgGrid;

class BettSidewaysTest : public DialogTest {
 protected:
  void SetUp() override {
    dlg_ = CreateDialog();
    Activate(host_.get());
    doc_ = OpenExample("fundamentbalken.tkx");
    Send("SetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc_)}});
    CGrumDlg* d = Dialog(dlg_);
    ASSERT_NE(d, nullptr);
    ClickTab(d->Tabs(), grum::dialogs::kPageBedding);
    page_ = qobject_cast<CGrumBettDlg*>(d->ExchangePage(grum::dialogs::kPageBedding));
    ASSERT_NE(page_, nullptr);
    // The host's window as narrow as it goes.
    host_->resize(1, 700);
    QApplication::processEvents();
    view_ = page_->GridView();
    for (QWidget* p = view_->parentWidget(); p != nullptr && area_ == nullptr; p = p->parentWidget())
      area_ = qobject_cast<QScrollArea*>(p);
    ASSERT_NE(area_, nullptr);
    ASSERT_TRUE(area_->horizontalScrollBar()->isVisible()) << "the table fits its page";
    ASSERT_GE(page_->BeddingGrid().GetRowCount(), 2);
  }
  std::unique_ptr<CGrumData> Saved() {
    Send("GetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc_)}});
    auto d = std::make_unique<CGrumData>();
    d->SetDefaults();
    d->ReadFromDoc(doc_);
    return d;
  }
  // The cell lies wholly inside what the page's scroll area shows.
  ::testing::AssertionResult WhollyShown(int row, int col) const {
    CRect r;
    if (!page_->BeddingGrid().GetCellRect(row, col, &r))
      return ::testing::AssertionFailure() << "column " << col << " not in the grid's view";
    const QRect cell(view_->viewport()->mapTo(area_->viewport(), QPoint(r.left, r.top)),
                     view_->viewport()->mapTo(area_->viewport(), QPoint(r.right, r.bottom)));
    if (!area_->viewport()->rect().contains(cell))
      return ::testing::AssertionFailure() << "column " << col << " at " << cell.left() << ".." << cell.right()
                                           << " in 0.." << area_->viewport()->width() - 1;
    return ::testing::AssertionSuccess();
  }

  std::int32_t dlg_ = 0;
  RDoc doc_ = 0;
  CGrumBettDlg* page_ = nullptr;
  SuiteGridWidget* view_ = nullptr;
  QScrollArea* area_ = nullptr;
};

TEST_F(BettSidewaysTest, TabToTheWidthShowsEachCellWholeAndTheTypedWidthIsStored) {
  CGridCtrl& g = page_->BeddingGrid();
  ClickCell(view_, 1, BedGrid::kColName);
  ASSERT_EQ(g.GetFocusCell(), CCellID(1, BedGrid::kColName));
  for (int i = 0; i < 10 && g.GetFocusCell().col != BedGrid::kColBreite; ++i) {
    Press(view_, Qt::Key_Tab);
    ASSERT_EQ(g.GetFocusCell().row, 1);
    EXPECT_TRUE(WhollyShown(1, g.GetFocusCell().col));
  }
  ASSERT_EQ(g.GetFocusCell(), CCellID(1, BedGrid::kColBreite));
  Type(view_, "45");
  EXPECT_TRUE(WhollyShown(1, BedGrid::kColBreite));
  if (const char* shot = std::getenv("GRUM_SCREENSHOT_DIR")) host_->grab().save(QString(shot) + "/bett_sideways_width.png");
  Press(view_, Qt::Key_Return);
  // Shift+Tab back to the name brings the left part back into view.
  for (int i = 0; i < 10 && g.GetFocusCell().col != BedGrid::kColName; ++i) {
    QTest::keyClick(KeyTarget(view_), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(WhollyShown(g.GetFocusCell().row, g.GetFocusCell().col));
  }
  EXPECT_EQ(g.GetFocusCell().col, BedGrid::kColName);
  const std::unique_ptr<CGrumData> saved = Saved();
  ASSERT_GE(saved->Bettung.Abschnitte.size(), 1u);
  EXPECT_EQ(saved->Bettung.Abschnitte[0].Bettungsbreite.GetValue(), 45.0);
  EXPECT_EQ(messages_.count(), 0u);
}

}  // namespace
}  // namespace grum::test
