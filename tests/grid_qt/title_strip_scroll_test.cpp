// A suite grid with group titles, wider than its window: its title strip
// shows no scroll bar of its own and follows the table sideways to the
// pixel, so each title stays over its columns.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include "grid/core/zep_grid.h"
#include "grid/qt/suite_grid_widget.h"

namespace {

class TitledWideGrid : public CZEPGridCtrl {
 public:
  TitledWideGrid() { m_bGroupHeader = true; }
};

}  // namespace

TEST(TitleStripScroll, TheStripFollowsTheTableSidewaysWithoutABarOfItsOwn) {
  TitledWideGrid grid;  // outlives the dialog's widgets
  // As a page sets its grid up: the window first, then rows and columns.
  grid.Create(480, 200);
  grid.SetupGrid(4, 5, 1, 1);
  grid.SetGroupTitle(1, "Links");
  grid.SetGroupTitle(3, "Rechts");
  for (int c = 1; c < 5; ++c) grid.SetColumnMinWidth(c, 180);
  QDialog dlg;
  auto* layout = new QVBoxLayout(&dlg);
  auto* view = new SuiteGridWidget(&grid, &dlg);
  view->SetAdjustOnResize(true);
  GridWidget* strip = view->CreateTitleStrip(&dlg);
  layout->addWidget(strip);
  layout->addWidget(view, 1);
  dlg.resize(500, 260);
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  QApplication::processEvents();
  QScrollBar* bar = view->horizontalScrollBar();
  ASSERT_TRUE(bar->isVisible()) << "the table fits its window";
  CGridCtrl& titles = grid.HeaderGrid();
  // The fixed column's untitled group, "Links" over columns 1-2, "Rechts" over 3-4.
  ASSERT_EQ(titles.GetColumnCount(), 3);
  EXPECT_EQ(titles.GetItemText(0, 2), "Rechts");
  struct Pair {
    int group, first, last;
  } pairs[] = {{1, 1, 2}, {2, 3, 4}};
  for (int pos : {0, 37, 180, 250, bar->maximum()}) {
    bar->setValue(pos);
    QApplication::processEvents();
    EXPECT_FALSE(strip->horizontalScrollBar()->isVisible()) << pos;
    EXPECT_EQ(titles.GetScrollPos32(SB_HORZ), pos);
    // Each title spans its columns where they are now, as far as they show.
    for (const Pair& p : pairs) {
      CRect first, last, title;
      if (!grid.GetCellRect(0, p.first, &first)) continue;  // scrolled out on the left
      ASSERT_TRUE(grid.GetCellRect(0, p.last, &last));
      ASSERT_TRUE(titles.GetCellRect(0, p.group, &title)) << pos << " group " << p.group;
      EXPECT_EQ(title.left, first.left) << pos << " group " << p.group;
      EXPECT_EQ(title.right, last.right) << pos << " group " << p.group;
    }
  }
}
