// "Extras" > "Einstellungen ..." in `grum edit`: the suite settings the
// module reads, set in a dialog of the window and stored where the module
// reads them. The pre-text editor switched on holds at once: the pre-text
// page shows the editor instead of the table, and so does the next window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QTabBar>
#include <QTest>

#include "platform/ridoz/ridoz.h"
#include "services/settings/regsettings.h"
#include "tests/shipped/shipped_window.h"

namespace grum::test {
namespace settings_window {

constexpr int kPreTextEditor = 11623;  // the variable sheet's editor
constexpr int kPreTextTable = 11050;   // the variable sheet's grid

// Opens "Extras" > "Einstellungen ..." and hands the dialog to `answer`.
void OpenSettings(ShippedWindow& w, const std::function<void(QDialog&)>& answer) {
  bool opened = false;
  w.OnNextDialog([&](QDialog& d) {
    opened = true;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Einstellungen"));
    answer(d);
  });
  QMenuBar* bar = w.Window()->menuBar();
  QAction* extras = nullptr;
  for (QAction* a : bar->actions())
    if (a->text().remove('&') == QStringLiteral("Extras")) extras = a;
  ASSERT_NE(extras, nullptr) << "no menu \"Extras\"";
  const auto menu =
      w.ChooseIn([&] { w.Click(bar, bar->actionGeometry(extras).center()); }, {QStringLiteral("Einstellungen ...")});
  EXPECT_TRUE(menu.chosen);
  EXPECT_TRUE(opened);
}

QCheckBox* Box(QDialog& d, const QString& text) {
  for (QCheckBox* b : d.findChildren<QCheckBox*>())
    if (b->text() == text) return b;
  ADD_FAILURE() << "no check box " << text.toStdString();
  return nullptr;
}

bool Shown(ShippedWindow& w, int id) {
  QWidget* c = w.Control(id);
  return c != nullptr && c->isVisible();
}

TEST_F(ShippedTest, TheSettingsDialogSwitchesThePreTextEditorOnAtOnceAndStoresTheSettings) {
  const QString editorBox = QStringLiteral("Vortext mit dem Vortext-Editor bearbeiten (statt der Vortexttabelle)");
  EXPECT_EQ(GlobalSettings().GetInt("", "bVesk", 0), 0);
  RunEdit(position_, [&](ShippedWindow& w) {
    w.ShowPage(0);
    EXPECT_TRUE(Shown(w, kPreTextTable));
    EXPECT_FALSE(Shown(w, kPreTextEditor));
    // Cancel changes nothing.
    OpenSettings(w, [&](QDialog& d) {
      QCheckBox* b = Box(d, editorBox);
      ASSERT_NE(b, nullptr);
      EXPECT_FALSE(b->isChecked());
      w.Click(b);
      w.ClickButton(d, QStringLiteral("Abbrechen"));
    });
    EXPECT_EQ(GlobalSettings().GetInt("", "bVesk", 0), 0);
    EXPECT_TRUE(Shown(w, kPreTextTable));
    // The editor on, the sketch program set, PDF output: OK.
    OpenSettings(w, [&](QDialog& d) {
      w.Click(Box(d, editorBox));
      auto* format = d.findChild<QComboBox*>();
      ASSERT_NE(format, nullptr);
      format->setCurrentIndex(1);
      w.Click(Box(d, QStringLiteral("PDF nach dem Umwandeln öffnen")));
      auto* sketch = d.findChild<QLineEdit*>();
      ASSERT_NE(sketch, nullptr);
      w.Click(sketch);
      w.Type(QStringLiteral("skizze --neu"));
      w.ClickButton(d, QStringLiteral("OK"));
    });
    // At once: the pre-text page shows the editor.
    w.ShowPage(0);
    EXPECT_TRUE(Shown(w, kPreTextEditor));
    EXPECT_FALSE(Shown(w, kPreTextTable));
    w.Save();
  });
  // Stored where the module reads them.
  EXPECT_EQ(GlobalSettings().GetInt("", "bVesk", 0), 1);
  EXPECT_EQ(GlobalSettings().GetInt("", "formatOutput", 0), 1);
  EXPECT_EQ(GlobalSettings().GetInt("", "bPDF_Open", 0), 1);
  EXPECT_EQ(GlobalSettings().GetString("", "sketchProgram", ""), "skizze --neu");
  EXPECT_EQ(GlobalSettings().GetInt("", "bLTWarning", 1), 1);
  // A new window opens with the editor, as the setting says.
  RunEdit(position_, [&](ShippedWindow& w) {
    w.ShowPage(0);
    EXPECT_TRUE(Shown(w, kPreTextEditor));
  });
}

}  // namespace settings_window
}  // namespace grum::test
