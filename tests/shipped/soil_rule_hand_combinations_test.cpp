// Combinations changed by hand ("Lastkollektive manuell ändern") are the
// engineer's: choosing the other rule for the soil pressure on "Bettung"
// forms the combinations anew only when the engineer says so; otherwise the
// choice goes back and the hand-changed rules stay.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <string>
#include <vector>

#include "tests/shipped/shipped_window.h"

namespace grum::test {
namespace soil_rule_hand_combinations {

constexpr int kPageBedding = 3;
constexpr int kRuleFirst = 14337, kRuleSecond = 14338;  // "Ed,rare" / "STR,GEO 1" under EC2
constexpr const char* kHandRule = "1.60*(1)+1.60*(2)";

std::vector<std::string> Rules(const SavedPosition& saved) {
  std::vector<std::string> out;
  const RElem results = saved.At({"input", "lastUeberlagerung", "results"});
  for (RElem r = RIDOZ_FindFirstChild(results, "result"); r != 0; r = RIDOZ_FindNextChild(r, "result"))
    out.push_back(RIDOZ_GetString(r, "art") + " " + RIDOZ_GetString(r, "regel"));
  return out;
}

bool Checked(ShippedWindow& w, int id) {
  auto* b = qobject_cast<QAbstractButton*>(w.Control(id));
  return b != nullptr && b->isChecked();
}

TEST_F(ShippedTest, HandChangedCombinationsAreFormedAnewForTheSoilRuleOnlyWhenTheEngineerSaysSo) {
  struct Case {
    bool manual;        // "Lastkollektive manuell ändern"
    const char* answer; // the question's button; nullptr: no question expected
    int gz2;            // the stored choice afterwards
    bool handRuleKept;
  };
  const Case cases[] = {
      {true, "Nein", 0, true},
      {true, "Ja", 1, false},
      {false, nullptr, 1, false},  // generated combinations follow the rule as before
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "manual " << c.manual << ", answer " << (c.answer ? c.answer : "-"));
    const std::string file = Example("fundamentbalken.tkx");
    EditPositionFile(file, [&](RElem input) {
      RIDOZ_SetInt(RIDOZ_FindFirstChild(input, "system"), "LKManuell", c.manual ? 1 : 0);
      const RElem results = RIDOZ_FindFirstChild(RIDOZ_FindFirstChild(input, "lastUeberlagerung"), "results");
      RElem third = RIDOZ_FindFirstChild(results, "result");
      for (int i = 0; i < 2 && third != 0; ++i) third = RIDOZ_FindNextChild(third, "result");
      ASSERT_NE(third, 0);
      RIDOZ_SetString(third, "regel", kHandRule);
      RIDOZ_SetString(third, "regelUser", kHandRule);
    });
    QString asked;
    RunEdit(file, [&](ShippedWindow& w) {
      w.ShowPage(kPageBedding);
      ASSERT_TRUE(Checked(w, kRuleFirst));
      if (c.answer != nullptr) w.AnswerNext(QString::fromUtf8(c.answer), &asked);
      QWidget* second = w.Control(kRuleSecond);
      ASSERT_NE(second, nullptr);
      w.Click(second, QPoint(4, second->height() / 2));
      EXPECT_EQ(Checked(w, kRuleSecond), c.gz2 == 1);
      EXPECT_EQ(Checked(w, kRuleFirst), c.gz2 == 0);
      w.Save();
    });
    if (c.answer != nullptr) {
      EXPECT_TRUE(asked.contains(QString::fromUtf8("von Hand geändert"))) << asked.toStdString();
      EXPECT_TRUE(asked.contains(QString::fromUtf8("STR,GEO 1"))) << asked.toStdString();
    }
    const SavedPosition saved(file);
    EXPECT_EQ(RIDOZ_GetInt(saved.At({"input", "Bettung"}), "m_id_GZ2"), c.gz2);
    const std::vector<std::string> rules = Rules(saved);
    const bool kept = std::find(rules.begin(), rules.end(), std::string("Ed ") + kHandRule) != rules.end();
    EXPECT_EQ(kept, c.handRuleKept);
    // Formed anew for the rule, the soil's situation has its combinations.
    const bool strGeo = std::any_of(rules.begin(), rules.end(), [](const std::string& r) { return r.rfind("STR,GEO 1 ", 0) == 0; });
    EXPECT_EQ(strGeo, c.gz2 == 1);
  }
}

}  // namespace soil_rule_hand_combinations
}  // namespace grum::test
