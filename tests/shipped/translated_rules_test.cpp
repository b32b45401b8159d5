// A translation catalogue whose "Lastkombination {}" carries a second field,
// in `grum edit` as shipped: "Lastkombinationen bilden", "Kombinationsregeln
// ansehen", OK ended the process with fmt::format_error. The line is refused
// when the catalogue is read; the rules are checked and taken.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>

#include <string>

#include "platform/loc/loc.h"
#include "tests/shipped/shipped_window.h"
#include "tests/support/english_catalogue.h"

namespace grum::test {
namespace translated_rules {

constexpr int kPageLoads = 4;
constexpr int kFormCombinations = 26063;

TEST_F(ShippedTest, ACatalogueLineWithAnExtraFieldDoesNotEndTheCombinationDialog) {
  TempDir loc;
  WriteFile(loc.file("englisch.tsv"), "*\t*\t*\tLastkombination {}\tCombination {} {}\n");
  const EnglishCatalogue english(loc.path().string());
  {
    RecordMessages refused;  // the catalogue's complaint, said once when it is read
    EXPECT_EQ(LOC_Translate("ZEP Eingabe", "pendix_i_common", "LKDlg", "Lastkombination {}"), "Lastkombination {}");
    EXPECT_EQ(refused.count(), 1u);
    if (refused.count() == 1) {
      EXPECT_NE(refused.texts()[0].find("Zeile 1"), std::string::npos) << refused.texts()[0];
    }
  }
  // The stored rules are taken as they stand (manual combinations).
  std::string text = ReadFile(position_);
  const std::string from = "LKManuell=\"0\"";
  ASSERT_NE(text.find(from), std::string::npos);
  text.replace(text.find(from), from.size(), "LKManuell=\"1\"");
  WriteFile(position_, text);

  bool shown = false, closed = false;
  RunEdit(position_, [&](ShippedWindow& w) {
    w.ShowPage(kPageLoads);
    QWidget* form = w.Control(kFormCombinations);
    ASSERT_NE(form, nullptr);
    w.OnNextDialog([&](QDialog& actions) {
      w.OnNextDialog([&](QDialog& rules) {
        shown = true;
        w.ClickButton(rules, "OK");
        closed = !rules.isVisible();
        if (rules.isVisible()) rules.reject();
      });
      w.ClickButton(actions, QString::fromUtf8("Kombinationsregeln ansehen"));
      if (actions.isVisible()) actions.reject();
    });
    w.Click(form);
  });
  EXPECT_TRUE(shown);
  EXPECT_TRUE(closed) << "the example's rules are readable: OK takes them";
}

}  // namespace translated_rules
}  // namespace grum::test
