// The design code chosen on "Steuerwerte" of a position whose combinations
// were formed under another code: F9 calculates without a word (the choice
// was the engineer's own), the combinations go with the code, and the saved
// file is calculated by `grum calc` as its own program without a message on
// the combination code.
//
// The two-span example: spans 6 m + 6 m, g = 25 kN/m on both (load case 1),
// q = 15 kN/m on span 1 (2) and span 2 (3), combinations formed under EN 1990.
// DIN 1055-100 (Table A.3), SIA 260 (Table 3) and EN 1990 with the German
// annex (Table NA.A.1.2(B)) all take gamma_G,sup = 1.35 and gamma_Q = 1.50, so
// by hand, both spans under w = 1.35*25 + 1.50*15 = 56.25 kN/m, the inner
// support takes M = -w L²/8 = -56.25*36/8 = -253.125 kNm in every case.
#include <gtest/gtest.h>

#include <QTabBar>
#include <QWidget>
#include <string>

#include "tests/shipped/shipped_window.h"

namespace grum::test {
namespace design_code_choice {

constexpr int kPageControl = 1, kPageResults = 5, kTabs = 26000;

TEST_F(ShippedTest, ADesignCodeChosenInTheWindowTakesItsCombinationsAlong) {
  struct Case {
    int radio;          // the code's radio button on "Steuerwerte"
    int designCode;     // as saved
    int combinationCode;  // "lknorm": 0 DIN 1055-100, 2 SIA 260:2003, 4 EC_NAD
  };
  for (const Case& c : {Case{14239, 2, 2}, Case{14238, 0, 0}, Case{14328, 10, 4}}) {
    SCOPED_TRACE(testing::Message() << "design code " << c.designCode);
    const std::string file = Example("zweifeldtraeger.tkx");
    int shownTab = -1;
    RunEdit(file, [&](ShippedWindow& w) {
      w.ShowPage(kPageControl);
      QWidget* radio = w.Control(c.radio);
      ASSERT_NE(radio, nullptr);
      w.Click(radio, QPoint(8, radio->height() / 2));  // on its indicator
      // A message box here would fail the case: none is expected.
      w.Key(Qt::Key_F9);
      if (auto* tabs = qobject_cast<QTabBar*>(w.Control(kTabs))) shownTab = tabs->currentIndex();
      w.Save();
    });
    EXPECT_EQ(shownTab, kPageResults);
    {
      const SavedPosition saved(file);
      EXPECT_EQ(RIDOZ_GetInt(saved.At({"input", "system"}), "Norm"), c.designCode);
      EXPECT_EQ(RIDOZ_GetInt(saved.At({"info"}), "lknorm"), c.combinationCode);
    }
    std::string said;
    ASSERT_EQ(RunGrumProgram({QStringLiteral("calc"), QString::fromStdString(file)}, &said), 0) << said;
    EXPECT_EQ(said.find("verlangt Lastkombinationen"), std::string::npos) << said;
    EXPECT_EQ(said.find("neu gebildet"), std::string::npos) << said;
    EXPECT_EQ(said.find("gespeichert und werden nach"), std::string::npos) << said;
    EXPECT_NE(said.find("min     -253.125 bei x =    6.000 m"), std::string::npos) << said;
  }
}

}  // namespace design_code_choice
}  // namespace grum::test
