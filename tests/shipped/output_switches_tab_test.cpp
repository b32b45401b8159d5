// The report's switches ("Numerische Ausgabe", "Grafische Ausgabe" on the
// control page) in `grum edit` as shipped: Tab on the table's last switch
// goes on to the dialog's buttons, Shift+Tab from there comes back to that
// switch, as in every other table. Tab used to wrap round to the table's
// first row, so the buttons were never reached from the table.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QWidget>

#include "tests/shipped/shipped_window.h"

namespace grum::test {
namespace output_switches_tab {

constexpr int kPageControl = 1;

TEST_F(ShippedTest, TabLeavesTheOutputSwitchesAtTheirLastRow) {
  struct Dialog {
    const char* button;
    int grid;
  };
  for (const Dialog& dlg : {Dialog{"Numerische Ausgabe", 26036}, Dialog{"Grafische Ausgabe", 26010}}) {
    SCOPED_TRACE(dlg.button);
    RunEdit(position_, [&](ShippedWindow& w) {
      w.ShowPage(kPageControl);
      QWidget* open = w.Button(QString::fromUtf8(dlg.button));
      ASSERT_NE(open, nullptr);
      bool opened = false;
      w.OnNextDialog([&](QDialog& d) {
        opened = true;
        QWidget* grid = w.Control(dlg.grid);
        ASSERT_NE(grid, nullptr);
        w.ClickCell(grid, 0, 1);
        w.Key(Qt::Key_End, Qt::ControlModifier);  // the last row's value
        ASSERT_EQ(QApplication::focusWidget(), grid);
        const QRect last = w.FocusCell(grid);
        w.Key(Qt::Key_Tab);
        auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        EXPECT_NE(button, nullptr) << "Tab goes on to the buttons";
        if (button != nullptr) {
          EXPECT_EQ(button->text().remove('&'), QStringLiteral("OK"));
        }
        w.Key(Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget(), grid);
        EXPECT_EQ(w.FocusCell(grid), last) << "back on the last switch";
        d.reject();
      });
      w.Click(open);
      ShippedWindow::Settle();
      EXPECT_TRUE(opened);
    });
  }
}

}  // namespace output_switches_tab
}  // namespace grum::test
