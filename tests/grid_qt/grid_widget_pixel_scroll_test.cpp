// The grid widget wider than its window, driven as a person drives it: the
// horizontal bar moves the columns by pixels with the fixed column staying
// and unpainted over, and Tab walks to the last column with every entered
// cell and its editor wholly in view; what is typed there lands in the cell.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include "grid/core/grid_ctrl.h"
#include "grid/qt/grid_widget.h"

namespace {

// Columns 1..5: 60, 250, 40, 40 and 300 px from 0, 60, 310, 350 and 390 of
// the scrolling width (690); the window leaves them 302 px, so the bar runs
// from 0 to 388.
constexpr int kWideWidths[] = {60, 250, 40, 40, 300};
constexpr int kWideStarts[] = {0, 60, 310, 350, 390};

struct WideGrid {
  WideGrid() : grid(5, 6, 1, 1), view(&grid) {
    view.resize(400, 200);
    view.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&view));
    // Widths once the window is there: its creation sizes the columns afresh.
    for (int c = 0; c < 5; ++c) grid.SetColumnWidth(c + 1, kWideWidths[c]);
    for (int r = 1; r < 5; ++r)
      for (int c = 1; c < 6; ++c) grid.SetItemText(r, c, std::to_string(r * 10 + c));
    // Tab moves within the grid instead of leaving it.
    grid.SetTabOut(false);
    fixed = grid.GetColumnWidth(0);
    view.resize(fixed + 302, 200);
    QApplication::processEvents();
  }
  // The cell's rectangle lies wholly between the fixed column and the viewport's right edge.
  ::testing::AssertionResult Shown(int row, int col) const {
    CRect r;
    if (!grid.GetCellRect(row, col, &r)) return ::testing::AssertionFailure() << "no rectangle for " << col;
    if (r.left < fixed || r.right >= view.viewport()->width())
      return ::testing::AssertionFailure() << "column " << col << " at " << r.left << ".." << r.right << " in "
                                           << fixed << ".." << view.viewport()->width() - 1;
    return ::testing::AssertionSuccess();
  }
  CGridCtrl grid;
  GridWidget view;
  int fixed = 0;
};

}  // namespace

TEST(GridWidgetPixelScroll, TheBarMovesTheColumnsByPixelsUnderAFixedColumnThatStays) {
  WideGrid g;
  QScrollBar* bar = g.view.horizontalScrollBar();
  ASSERT_TRUE(bar->isVisible());
  EXPECT_EQ(g.view.viewport()->width(), g.fixed + 302);
  EXPECT_EQ(bar->maximum(), 690 - 302);
  // A position inside column 1: the table moves by exactly that much.
  bar->setValue(30);
  EXPECT_EQ(g.grid.GetScrollPos32(SB_HORZ), 30);
  CRect r;
  ASSERT_TRUE(g.grid.GetCellRect(1, 1, &r));
  EXPECT_EQ(r.left, g.fixed - 30);
  ASSERT_TRUE(g.grid.GetCellRect(1, 2, &r));
  EXPECT_EQ(r.left, g.fixed + 30);
  // On screen: the fixed column keeps its colour up to its edge, the
  // scrolled column's white starts right of it.
  const QImage shot = g.view.viewport()->grab().toImage();
  const int y = (r.top + r.bottom) / 2;
  const QColor face(0xF0, 0xF0, 0xF0), white(0xFF, 0xFF, 0xFF);
  EXPECT_EQ(QColor(shot.pixel(g.fixed - 10, y)), face);
  EXPECT_EQ(QColor(shot.pixel(g.fixed + 5, y)), white);
  // An arrow of the bar: a few characters, and the grid follows to the pixel.
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_GT(bar->value(), 31);
  EXPECT_LT(bar->value(), 60);
  EXPECT_EQ(g.grid.GetScrollPos32(SB_HORZ), bar->value());
  // Dragged to the end: the last column is wholly in view at the right edge.
  bar->setValue(bar->maximum());
  EXPECT_TRUE(g.Shown(1, 5));
  ASSERT_TRUE(g.grid.GetCellRect(1, 5, &r));
  EXPECT_EQ(r.right, g.view.viewport()->width() - 1);
}

TEST(GridWidgetPixelScroll, TabWalksToTheLastColumnWithEachCellInViewAndTypingLandsThere) {
  WideGrid g;
  g.view.setFocus();
  CRect first;
  ASSERT_TRUE(g.grid.GetCellRect(1, 1, &first));
  QTest::mouseClick(g.view.viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint((first.left + first.right) / 2, (first.top + first.bottom) / 2));
  ASSERT_EQ(g.grid.GetFocusCell(), CCellID(1, 1));
  for (int col = 2; col <= 5; ++col) {
    QTest::keyClick(&g.view, Qt::Key_Tab);
    ASSERT_EQ(g.grid.GetFocusCell(), CCellID(1, col));
    EXPECT_TRUE(g.Shown(1, col));
    // The bar shows where the table is.
    EXPECT_EQ(g.view.horizontalScrollBar()->value(), g.grid.GetScrollPos32(SB_HORZ));
  }
  // The last column's cell: typed into, its editor wholly over the cell on screen.
  QTest::keyClick(&g.view, '7');
  auto* editor = qobject_cast<QLineEdit*>(g.view.EditorWidget());
  ASSERT_NE(editor, nullptr);
  EXPECT_GE(editor->geometry().left(), g.fixed);
  EXPECT_LE(editor->geometry().right(), g.view.viewport()->width());
  QTest::keyClicks(editor, "5");
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(g.grid.GetItemText(1, 5), "75");
  // End and back with the Left arrow: each cell comes in from the left, whole.
  QTest::keyClick(&g.view, Qt::Key_End);
  ASSERT_EQ(g.grid.GetFocusCell().col, 5);
  EXPECT_TRUE(g.Shown(g.grid.GetFocusCell().row, 5));
  for (int col = 4; col >= 1; --col) {
    QTest::keyClick(&g.view, Qt::Key_Left);
    ASSERT_EQ(g.grid.GetFocusCell().col, col);
    EXPECT_TRUE(g.Shown(g.grid.GetFocusCell().row, col));
    CRect r;
    ASSERT_TRUE(g.grid.GetCellRect(g.grid.GetFocusCell().row, col, &r));
    EXPECT_EQ(r.left, g.fixed) << col;
    EXPECT_EQ(g.grid.GetScrollPos32(SB_HORZ), kWideStarts[col - 1]);
  }
}
