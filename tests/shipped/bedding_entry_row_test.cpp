// The bedding table's entry row given the last node as its start, chosen
// from the node list: no section can begin there, and the window says so
// once; afterwards its keys act without a click (the message came twice,
// the first while the list was still open, and then Ctrl+S did nothing).
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTest>
#include <QWidget>

#include "tests/shipped/shipped_window.h"

namespace grum::test {
namespace bedding_entry_row {

constexpr int kPageBedding = 3, kBeddingGrid = 14296, kColStart = 2;

TEST_F(ShippedTest, TheLastNodeAsTheEntryRowsStartIsRefusedOnceAndTheKeysStillAct) {
  RunEdit(position_, [&](ShippedWindow& w) {
    w.ShowPage(kPageBedding);
    QWidget* grid = w.Control(kBeddingGrid);
    ASSERT_NE(grid, nullptr);
    // The two-span example has three nodes and no bedding: the entry row's
    // start list holds K1 to K3.
    w.Click(grid, w.ClickCell(grid, 0, kColStart));
    if (QApplication::activePopupWidget() == nullptr) w.Key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    QString said;
    w.AnswerNext("OK", &said);
    w.Key(Qt::Key_Down, {}, 3);
    w.Key(Qt::Key_Return);
    ShippedWindow::Settle();
    EXPECT_TRUE(said.contains(QStringLiteral("Bettungslänge <= 0.0. Bitte ändern."))) << said.toStdString();
    EXPECT_EQ(QApplication::activeWindow(), static_cast<QWidget*>(w.Window()));
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_S, Qt::ControlModifier);
    ShippedWindow::Settle();
    auto* status = w.Window()->statusBar()->findChild<QLabel*>();
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("Gespeichert"))) << status->text().toStdString();
  });
}

}  // namespace bedding_entry_row
}  // namespace grum::test
