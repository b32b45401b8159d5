// The module's file dialogs in `grum edit`: asked through the host's
// provider (here the test's, which the host installs where it installs the
// toolkit's), and the chosen file reaches the position.
#include <gtest/gtest.h>

#include <QDialog>
#include <QWidget>
#include <fstream>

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

}  // namespace
}  // namespace grum::test
