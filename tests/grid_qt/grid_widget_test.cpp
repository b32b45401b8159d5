// The grid widget: it paints the core's cells and turns Qt's events into the
// core's. The rules are tested in the core; these prove the binding.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <string>
#include <tuple>
#include <vector>

#include "grid/core/grid_ctrl.h"
#include "grid/qt/grid_widget.h"

namespace {

class RecordingGrid : public CGridCtrl, public GridOwner {
 public:
  RecordingGrid() : CGridCtrl(3, 3, 1, 1) { SetOwner(this); }
  long Notify(const GridNotification& n) override {
    log.push_back(std::to_string(n.code) + " " + std::to_string(n.row) + "," + std::to_string(n.col));
    return 0;
  }
  bool OnTabKey(int, int, bool) override { return false; }
  std::vector<std::string> log;
};

QColor Centre(GridWidget& w, CGridCtrl& g, int row, int col) {
  CRect r;
  EXPECT_TRUE(g.GetCellRect(row, col, &r));
  const QImage img = w.viewport()->grab().toImage();
  return img.pixelColor((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

QColor Q(COLORREF c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

}  // namespace

TEST(GridWidget, PaintsCornerFixedAndNormalCellsAndGridLines) {
  RecordingGrid grid;
  GridWidget w(&grid);
  w.resize(400, 200);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  grid.SetSelectedRange(2, 2, 2, 2);
  QApplication::processEvents();
  const SystemColours& sys = grid.Colours();
  EXPECT_EQ(Centre(w, grid, 0, 0), Q(sys.face));
  EXPECT_EQ(Centre(w, grid, 0, 1), Q(sys.face));
  EXPECT_EQ(Centre(w, grid, 1, 0), Q(sys.face));
  EXPECT_EQ(Centre(w, grid, 1, 1), Q(sys.window));
  EXPECT_EQ(Centre(w, grid, 2, 2), Q(sys.highlight));
  CRect r;
  ASSERT_TRUE(grid.GetCellRect(1, 1, &r));
  const QImage img = w.viewport()->grab().toImage();
  EXPECT_EQ(img.pixelColor(r.right, (r.top + r.bottom) / 2), Q(grid.GetGridLineColor()));
  EXPECT_EQ(img.pixelColor((r.left + r.right) / 2, r.bottom), Q(grid.GetGridLineColor()));
}

TEST(GridWidget, TypedKeysRunTheEditSequence) {
  RecordingGrid grid;
  grid.SetItemText(1, 2, "next");
  GridWidget w(&grid);
  w.resize(400, 200);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.activateWindow();
  w.setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  grid.SetFocusCell(1, 1);
  grid.log.clear();
  QTest::keyClick(&w, Qt::Key_A);  // opens the editor with "a"
  ASSERT_NE(w.EditorWidget(), nullptr);
  QTest::keyClicks(QApplication::focusWidget(), "bc");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // acts as Tab
  QApplication::processEvents();
  EXPECT_EQ(grid.GetItemText(1, 1), "abc");
  EXPECT_EQ(grid.log, (std::vector<std::string>{"-105 1,1", "-106 1,1", "-100 1,2", "-101 1,2", "-105 1,2"}));
  auto* edit = qobject_cast<QLineEdit*>(w.EditorWidget());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text().toStdString(), "next");
  EXPECT_EQ(edit->selectedText().toStdString(), "next");
  QTest::keyClick(edit, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(w.EditorWidget(), nullptr);
  EXPECT_EQ(grid.GetItemText(1, 2), "next");
}

// The grid's line editors are kept between edits (hidden, taking no keys);
// each edit starts with only its cell's text: nothing to undo, nothing of
// the edit before, the whole text selected when Return went on to the cell.
TEST(GridWidget, KeptLineEditorsStartEveryEditAfresh) {
  RecordingGrid grid;
  grid.SetItemText(1, 2, "next");
  grid.SetItemText(2, 1, "lower");
  GridWidget w(&grid);
  w.resize(400, 200);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.activateWindow();
  w.setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  grid.SetFocusCell(1, 1);
  QTest::keyClick(&w, Qt::Key_A);
  QPointer<QLineEdit> first = qobject_cast<QLineEdit*>(w.EditorWidget());
  ASSERT_FALSE(first.isNull());
  QTest::keyClicks(first, "bc");
  EXPECT_TRUE(first->isUndoAvailable());
  QTest::keyClick(first, Qt::Key_Return);  // on to (1,2), its editor open
  QApplication::processEvents();
  EXPECT_EQ(grid.GetItemText(1, 1), "abc");
  QPointer<QLineEdit> second = qobject_cast<QLineEdit*>(w.EditorWidget());
  ASSERT_FALSE(second.isNull());
  EXPECT_TRUE(second->isVisible());
  EXPECT_EQ(second->text().toStdString(), "next");
  EXPECT_EQ(second->selectedText().toStdString(), "next");
  EXPECT_FALSE(second->isUndoAvailable());
  EXPECT_FALSE(second->isModified());
  QTest::keyClick(second, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(w.EditorWidget(), nullptr);
  ASSERT_FALSE(first.isNull());
  ASSERT_FALSE(second.isNull());
  EXPECT_FALSE(first->isVisible());
  EXPECT_FALSE(second->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), &w);
  EXPECT_EQ(grid.GetItemText(1, 2), "next");
  // Another cell and another: one of the same editors, that cell's text replaced by what is typed.
  for (const auto& [row, col, key, typed] : {std::tuple{2, 1, Qt::Key_X, "x"}, std::tuple{1, 2, Qt::Key_Y, "y"}}) {
    grid.SetFocusCell(row, col);
    QTest::keyClick(&w, key);
    auto* edit = qobject_cast<QLineEdit*>(w.EditorWidget());
    EXPECT_TRUE(edit == first.data() || edit == second.data());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text().toStdString(), typed);
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);  // the typed key taken back, no more
    EXPECT_EQ(edit->text().toStdString(), grid.GetItemText(row, col));
    QTest::keyClick(edit, Qt::Key_Escape);
    QApplication::processEvents();
  }
  EXPECT_EQ(grid.GetItemText(2, 1), "lower");
  EXPECT_EQ(grid.GetItemText(1, 1), "abc");
  EXPECT_EQ(w.viewport()->findChildren<QLineEdit*>().size(), 2);
}
