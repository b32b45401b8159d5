// The module's file dialogs in `grum edit`: asked through the host's
// provider (here the test's, which the host installs where it installs the
// toolkit's), and the chosen file reaches the position.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QMainWindow>
#include <QWidget>
#include <fstream>

#include "commonui/qt/qt_providers.h"

#include "tests/shipped/shipped_window.h"

namespace grum::test {
namespace {

constexpr int kPageResultsForFiles = 5;
constexpr int kRfSettingsButton = 11205;
constexpr int kRfPickTemplateButton = 11214;

// "Bewehrung" > "Einstellungen" > the template's "..." button: the file
// chosen in the file dialog is the reinforcement output's template.
TEST_F(ShippedTest, ReinforcementSettingsTakeTheTemplateFromTheFileDialog) {
  const std::string templ = dir_.file("bewehrung_vorlage.rtf");
  std::ofstream(templ) << "{\\rtf1\\ansi Vorlage\\par}";
  files_.Script(templ);
  RunEdit(position_, [&](ShippedWindow& w) {
    w.ShowPage(kPageResultsForFiles);
    w.OnNextDialog([&](QDialog& reinforcement) {
      w.OnNextDialog([&](QDialog& settings) {
        QWidget* pick = w.Control(kRfPickTemplateButton);
        ASSERT_NE(pick, nullptr);
        w.Click(pick);
        w.ClickButton(settings, "OK");
      });
      QWidget* open = w.Control(kRfSettingsButton);
      ASSERT_NE(open, nullptr);
      w.Click(open);
      w.ClickButton(reinforcement, "OK");
    });
    QWidget* open = w.Button("Bewehrung");
    ASSERT_NE(open, nullptr);
    w.Click(open);
    w.Save();
  });
  ASSERT_EQ(files_.Requests().size(), 1u);
  EXPECT_FALSE(files_.Requests()[0].save);
  EXPECT_EQ(files_.Requests()[0].caption, "Vorlagedatei");
  EXPECT_EQ(files_.Requests()[0].filter, "RTF-Dateien (*.rtf)");
  const SavedPosition saved(position_);
  EXPECT_EQ(RIDOZ_GetString(saved.At({"input", "rfData", "settings"}), "template"), templ);
}

// "Datei" > "Öffnen" cancelled in the toolkit's file dialog: the window is
// active again with the focus on the grid that had it, so that its menu's
// keys act without a click first (the save dialog already did so; the open
// dialog left the window inactive, and Ctrl+S did nothing).
TEST_F(ShippedTest, AfterTheOpenFileDialogTheWindowHasItsKeysBack) {
  constexpr int kPageSystem = 2, kSystemGrid = 26001;
  grum::ui::QtFileDialogs toolkitDialogs;
  const int code = ShippedWindow::Run(position_, [&](ShippedWindow& w) {
    w.ShowPage(kPageSystem);
    QWidget* grid = w.Control(kSystemGrid);
    ASSERT_NE(grid, nullptr);
    w.ClickCell(grid, 1, 1);  // field 1's length
    ASSERT_EQ(QApplication::focusWidget(), grid);
    bool asked = false;
    w.OnNextDialog([&](QDialog&) {
      asked = true;
      w.Key(Qt::Key_Escape);
    });
    w.Key(Qt::Key_O, Qt::ControlModifier);
    ShippedWindow::Settle();
    ASSERT_TRUE(asked);
    EXPECT_EQ(QApplication::activeWindow(), w.Window());
    EXPECT_EQ(QApplication::focusWidget(), grid);

    // A new length, then Ctrl+S to the widget with the focus, no click before it.
    w.Type(QStringLiteral("7"));
    w.Key(Qt::Key_Return);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_S, Qt::ControlModifier);
    ShippedWindow::Settle();
  }, &toolkitDialogs);
  EXPECT_EQ(code, 0);
  const SavedPosition saved(position_);
  const RElem system = saved.At({"input", "system"});
  const RElem field = system ? RIDOZ_FindFirstChildWithAttr(system, "fieldNr", "0") : 0;
  ASSERT_NE(field, 0u);
  EXPECT_DOUBLE_EQ(RIDOZ_GetDouble(field, "length"), 7.0);
}

// "Öffnen" of a file that is no position (here: empty): the message that
// follows the file dialog is answered, and the window, which keeps its
// position, has its keys back (the message found no active window to
// return to, and Ctrl+S did nothing until a click).
TEST_F(ShippedTest, AfterAFileThatCannotBeOpenedTheWindowHasItsKeysBack) {
  constexpr int kPageSystem = 2, kSystemGrid = 26001;
  const std::string empty = dir_.file("leer.tkx");
  std::ofstream{empty};
  grum::ui::QtFileDialogs toolkitDialogs;
  QString said;
  const int code = ShippedWindow::Run(position_, [&](ShippedWindow& w) {
    w.ShowPage(kPageSystem);
    QWidget* grid = w.Control(kSystemGrid);
    ASSERT_NE(grid, nullptr);
    w.ClickCell(grid, 1, 1);  // field 1's length
    w.OnNextDialog([&](QDialog& d) {
      w.AnswerNext("OK", &said);
      w.Type(QString::fromStdString(empty));
      w.Key(Qt::Key_Return);
      if (d.isVisible()) d.reject();
    });
    w.Key(Qt::Key_O, Qt::ControlModifier);
    ShippedWindow::Settle();
    EXPECT_EQ(QApplication::activeWindow(), static_cast<QWidget*>(w.Window()));
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    w.Type(QStringLiteral("7"));
    w.Key(Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    ShippedWindow::Settle();
  }, &toolkitDialogs);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(said.contains(QStringLiteral("leer"))) << said.toStdString();
  const SavedPosition saved(position_);
  const RElem system = saved.At({"input", "system"});
  const RElem field = system ? RIDOZ_FindFirstChildWithAttr(system, "fieldNr", "0") : 0;
  ASSERT_NE(field, 0u);
  EXPECT_DOUBLE_EQ(RIDOZ_GetDouble(field, "length"), 7.0);
}

// "Datei" > "Neu" with the name of a file that exists: a new position never
// replaces a file, and the window says so. The toolkit's dialog asked first
// "Soll sie überschrieben werden?", and its "Ja" was then refused.
TEST_F(ShippedTest, ANewPositionIsNotOfferedToReplaceAFile) {
  grum::ui::QtFileDialogs toolkitDialogs;
  const std::string existing = dir_.file("da.tkx");
  std::ofstream(existing) << "schon da";
  QString said;
  const int code = ShippedWindow::Run(position_, [&](ShippedWindow& w) {
    w.OnNextDialog([&](QDialog& d) {
      // No question of the dialog's own follows: the window's message does.
      w.AnswerNext("OK", &said);
      w.Type(QString::fromStdString(existing));
      w.Key(Qt::Key_Return);
      if (d.isVisible()) d.reject();
    });
    w.Key(Qt::Key_N, Qt::ControlModifier);
    ShippedWindow::Settle();
  }, &toolkitDialogs);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(said.contains(QStringLiteral("Die Datei gibt es schon; sie wird nicht überschrieben"))) << said.toStdString();
  EXPECT_EQ(test::ReadFile(existing), "schon da");
}

}  // namespace
}  // namespace grum::test
