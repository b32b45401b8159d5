// Which keys a focused grid keeps and which reach its dialog and window:
// Esc is the dialog's Cancel (after ending an open edit), Return presses the
// dialog's default button, the window's shortcuts (Ctrl+S, F-keys) work,
// and the keys the grid uses stay the grid's even where a shortcut has them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "grid/core/grid_ctrl.h"
#include "grid/qt/grid_widget.h"

namespace {

class KeysGrid : public CGridCtrl, public GridOwner {
 public:
  KeysGrid() : CGridCtrl(3, 3, 1, 1) {
    SetOwner(this);
    SetItemText(1, 1, "alt");
    SetItemText(1, 2, "rechts");
  }
  long Notify(const GridNotification&) override { return 0; }
  bool OnTabKey(int, int, bool) override { return false; }
};

// A dialog as the module builds them: a grid above OK and Abbrechen.
struct GridDialog {
  GridDialog() {
    auto* layout = new QVBoxLayout(&dialog);
    view = new GridWidget(&grid, &dialog);
    layout->addWidget(view);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(400, 240);
    dialog.show();
    dialog.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    view->setFocus();
    grid.SetFocusCell(1, 1);
    QApplication::processEvents();
  }
  KeysGrid grid;  // before the dialog: the view goes first
  QDialog dialog;
  GridWidget* view = nullptr;
};

QWidget* Focus() { return QApplication::focusWidget(); }

}  // namespace

TEST(GridKeys, EscWithTheGridFocusedIsTheDialogsCancelAndAnOpenEditEndsFirst) {
  {
    GridDialog d;
    ASSERT_EQ(Focus(), d.view);
    QTest::keyClick(Focus(), Qt::Key_Escape);
    EXPECT_FALSE(d.dialog.isVisible());
    EXPECT_EQ(d.dialog.result(), QDialog::Rejected);
  }
  {
    GridDialog d;
    QTest::keyClick(Focus(), Qt::Key_N);  // opens the editor with "n"
    ASSERT_NE(d.view->EditorWidget(), nullptr);
    ASSERT_EQ(Focus(), d.view->EditorWidget());
    QTest::keyClicks(Focus(), "eu");
    // The first Esc ends the edit only: the cell keeps its text, the dialog stays.
    QTest::keyClick(Focus(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(d.view->EditorWidget(), nullptr);
    EXPECT_EQ(d.grid.GetItemText(1, 1), "alt");
    EXPECT_TRUE(d.dialog.isVisible());
    EXPECT_EQ(Focus(), d.view);
    // The second one cancels the dialog.
    QTest::keyClick(Focus(), Qt::Key_Escape);
    EXPECT_FALSE(d.dialog.isVisible());
    EXPECT_EQ(d.dialog.result(), QDialog::Rejected);
  }
}

TEST(GridKeys, ReturnPressesTheDefaultButtonAndEndsAnEditAsTabElsewhere) {
  {
    // No edit open: the dialog's default button (OK) takes Return.
    GridDialog d;
    QTest::keyClick(Focus(), Qt::Key_Return);
    EXPECT_FALSE(d.dialog.isVisible());
    EXPECT_EQ(d.dialog.result(), QDialog::Accepted);
    EXPECT_EQ(d.grid.GetItemText(1, 1), "alt");
  }
  {
    // In an open edit Return commits and goes on to the next cell, as Tab.
    GridDialog d;
    QTest::keyClick(Focus(), Qt::Key_X);
    QTest::keyClick(Focus(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(d.dialog.isVisible());
    EXPECT_EQ(d.grid.GetItemText(1, 1), "x");
    EXPECT_EQ(d.grid.GetFocusCell(), CCellID(1, 2));
  }
  {
    // Without a dialog to take it, a typed Return opens the cell's editor.
    KeysGrid grid;
    GridWidget w(&grid);
    w.resize(300, 150);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.setFocus();
    grid.SetFocusCell(1, 1);
    QTest::keyClick(Focus(), Qt::Key_Return);
    auto* edit = qobject_cast<QLineEdit*>(w.EditorWidget());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("alt"));
  }
}

TEST(GridKeys, TheWindowsShortcutsWorkWhileTheGridHasTheFocusButNotForTheGridsOwnKeys) {
  KeysGrid grid;
  QMainWindow window;
  auto* view = new GridWidget(&grid);
  window.setCentralWidget(view);
  int saves = 0, reports = 0, copies = 0;
  auto add = [&](const QKeySequence& keys, int& count) {
    auto* a = new QAction(&window);
    a->setShortcut(keys);
    QObject::connect(a, &QAction::triggered, &window, [&count] { ++count; });
    window.addAction(a);
  };
  add(QKeySequence::Save, saves);
  add(QKeySequence(Qt::Key_F5), reports);
  add(QKeySequence::Copy, copies);
  window.resize(400, 240);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  view->setFocus();
  grid.SetFocusCell(1, 1);
  grid.SetSelectedRange(1, 1, 1, 1);
  ASSERT_EQ(Focus(), view);

  QTest::keyClick(Focus(), Qt::Key_S, Qt::ControlModifier);
  QTest::keyClick(Focus(), Qt::Key_F5);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(view->EditorWidget(), nullptr);
  // Ctrl+C is the grid's copy, not the window's; a letter edits the cell.
  QApplication::clipboard()->clear();
  QTest::keyClick(Focus(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(copies, 0);
  EXPECT_EQ(QApplication::clipboard()->text().trimmed(), QStringLiteral("alt"));
  QTest::keyClick(Focus(), Qt::Key_S);
  ASSERT_NE(view->EditorWidget(), nullptr);
  EXPECT_EQ(saves, 1);
  // The open editor passes the window's keys on as well.
  QTest::keyClick(Focus(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(saves, 2);
}
