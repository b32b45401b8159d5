// The bedding page's two choices for the soil pressure are named by the
// situation the position's design code forms for them, and follow a change of
// the design code on "Steuerwerte" while the window is open:
//   DIN 1045-1 (0), SIA 262 (2): "GZ 2" / "GZ 1B1" (DIN 1054, SIA 260);
//   EC2 (1) and its French (11) and British (12) annexes: "Ed,rare" / "STR,GEO 1"
//     (EN 1990 6.14b and set B; no ground situation of their own);
//   EC2 with the German annex (10): "GZ 2" / "STR,GEO 1".
// The stored choice "m_id_GZ2" keeps its 0/1 whatever the captions say.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <string>

#include "tests/shipped/shipped_window.h"

namespace grum::test {
namespace soil_choice_captions {

constexpr int kPageSteu = 1, kPageBedding = 3;
constexpr int kRuleFirst = 14337, kRuleSecond = 14338;  // bedding page: the two choices
// "Steuerwerte": the design code's radio buttons.
constexpr int kNoChange = 0, kDin1045 = 14238, kSia = 14239, kEc2 = 14240, kAnnex = 14328;

struct Captions {
  std::string first, second;
};

Captions Read(ShippedWindow& w) {
  w.ShowPage(kPageBedding);
  auto* first = qobject_cast<QAbstractButton*>(w.Control(kRuleFirst));
  auto* second = qobject_cast<QAbstractButton*>(w.Control(kRuleSecond));
  if (first == nullptr || second == nullptr) return {"?", "?"};
  return {first->text().toStdString(), second->text().toStdString()};
}

std::string Checked(ShippedWindow& w) {
  w.ShowPage(kPageBedding);
  for (int id : {kRuleFirst, kRuleSecond})
    if (auto* b = qobject_cast<QAbstractButton*>(w.Control(id)); b != nullptr && b->isChecked())
      return b->text().toStdString();
  return "";
}

TEST_F(ShippedTest, TheBeddingPagesChoicesAreNamedAsTheDesignCodeNamesThem) {
  struct Case {
    int norm;    // in the file
    int gz2;     // the stored choice
    int click;   // the design code's radio button clicked on "Steuerwerte"
    Captions before, after;
  };
  const Case cases[] = {
      {1, 0, kNoChange, {"Ed,rare", "STR,GEO 1"}, {"Ed,rare", "STR,GEO 1"}},
      {1, 0, kDin1045, {"Ed,rare", "STR,GEO 1"}, {"GZ 2", "GZ 1B1"}},
      {1, 1, kSia, {"Ed,rare", "STR,GEO 1"}, {"GZ 2", "GZ 1B1"}},
      {1, 0, kAnnex, {"Ed,rare", "STR,GEO 1"}, {"GZ 2", "STR,GEO 1"}},
      {0, 1, kEc2, {"GZ 2", "GZ 1B1"}, {"Ed,rare", "STR,GEO 1"}},
      {2, 0, kAnnex, {"GZ 2", "GZ 1B1"}, {"GZ 2", "STR,GEO 1"}},
      {10, 1, kSia, {"GZ 2", "STR,GEO 1"}, {"GZ 2", "GZ 1B1"}},
      {11, 0, kNoChange, {"Ed,rare", "STR,GEO 1"}, {"Ed,rare", "STR,GEO 1"}},
      {12, 1, kDin1045, {"Ed,rare", "STR,GEO 1"}, {"GZ 2", "GZ 1B1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "Norm " << c.norm << ", m_id_GZ2 " << c.gz2 << ", click " << c.click);
    const std::string file = Example("fundamentbalken.tkx");
    EditPositionFile(file, [&](RElem input) {
      RIDOZ_SetInt(RIDOZ_FindFirstChild(input, "system"), "Norm", c.norm);
      RIDOZ_SetInt(RIDOZ_FindFirstChild(input, "Bettung"), "m_id_GZ2", c.gz2);
    });
    RunEdit(file, [&](ShippedWindow& w) {
      const Captions before = Read(w);
      EXPECT_EQ(before.first, c.before.first);
      EXPECT_EQ(before.second, c.before.second);
      EXPECT_EQ(Checked(w), c.gz2 != 0 ? c.before.second : c.before.first);
      if (c.click != kNoChange) {
        w.ShowPage(kPageSteu);
        QWidget* radio = w.Control(c.click);
        ASSERT_NE(radio, nullptr);
        w.Click(radio, QPoint(4, radio->height() / 2));
      }
      const Captions after = Read(w);
      EXPECT_EQ(after.first, c.after.first);
      EXPECT_EQ(after.second, c.after.second);
      EXPECT_EQ(Checked(w), c.gz2 != 0 ? c.after.second : c.after.first);
      w.Save();
    });
    const SavedPosition saved(file);
    EXPECT_EQ(RIDOZ_GetInt(saved.At({"input", "Bettung"}), "m_id_GZ2"), c.gz2);
  }
}

}  // namespace soil_choice_captions
}  // namespace grum::test
