// A grid driven as a person drives it: clicks on what is painted, keys into
// the editor the first key opened.
#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include "grid/qt/grid_widget.h"

namespace grum::test {

// The centre of a grid cell in the widget's viewport.
inline QPoint CellCentre(GridWidget* view, int row, int col) {
  CRect r;
  EXPECT_TRUE(view->Grid()->GetCellRect(row, col, &r)) << row << "," << col;
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

inline void ClickCell(GridWidget* view, int row, int col) {
  // A person clicks what is on the screen: the grid is painted first.
  view->viewport()->repaint();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(view, row, col));
}

// The window takes the keyboard, as when a person clicks into it.
inline void Activate(QWidget* w) {
  w->show();
  w->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(w));
}

// The first key opens the cell's editor, the rest go to that editor.
inline QWidget* KeyTarget(GridWidget* view) {
  QWidget* editor = view->EditorWidget();
  if (auto* combo = qobject_cast<QComboBox*>(editor); combo && combo->lineEdit()) return combo->lineEdit();
  return editor ? editor : view;
}
inline void Type(GridWidget* view, const QString& text) {
  for (QChar c : text) QTest::keyClick(KeyTarget(view), c.toLatin1());
}
inline void Press(GridWidget* view, Qt::Key key) { QTest::keyClick(KeyTarget(view), key); }

}  // namespace grum::test
