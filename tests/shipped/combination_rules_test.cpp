// The combination roads of `grum edit`: "Einwirkungskombinationen bilden"
// with its dialogs "Einwirkungen definieren" and "erzeugte Lastkollektive",
// driven by keys and clicks, the position saved and the saved file given to
// `grum calc` as its own program.
//
// The two-span example: spans 6 m + 6 m, g = 25 kN/m on both (load case 1),
// q = 15 kN/m on span 1 (2) and span 2 (3); combination 7 is "Ed"
// 1.35*(1)+1.50*(2)+1.50*(3). By hand, two equal spans under w on both:
// support moment -w L²/8 and support shear 5/8 w L; with w = 1.35*25 +
// 1.50*15 = 56.25 kN/m: M = -56.25*36/8 = -253.125 kNm, V = 0.625*56.25*6 =
// 210.9375 kN.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QWidget>
#include <functional>
#include <string>

#include "tests/shipped/shipped_window.h"

namespace grum::test {
namespace combination_rules {

constexpr int kPageLoads = 4, kPageResults = 5;
constexpr int kManual = 26069;       // "Lastkollektive manuell ändern"
constexpr int kResultGrid = 11057;   // "erzeugte Lastkollektive"

const char* const kForm = "Einwirkungskombinationen bilden";
const char* const kShowRules = "Kombinationsregeln ansehen";

int GrumOn(const char* command, const std::string& file, std::string* said) {
  return RunGrumProgram({QString::fromUtf8(command), QString::fromStdString(file)}, said);
}

QString StatusText(ShippedWindow& w) {
  for (QLabel* label : w.Window()->statusBar()->findChildren<QLabel*>())
    if (label->isVisible() && !label->text().isEmpty()) return label->text();
  return {};
}

// Combination `n` (from 1) as saved.
RElem Combination(const SavedPosition& saved, int n) {
  RElem r = RIDOZ_FindFirstChild(saved.At({"input", "lastUeberlagerung", "results"}), "result");
  for (int i = 1; i < n && r != 0; ++i) r = RIDOZ_FindNextChild(r, "result");
  return r;
}

// The manual switch on, then "Einwirkungskombinationen bilden" →
// "Kombinationsregeln ansehen": `inRules` runs in "erzeugte Lastkollektive"
// and ends it; "Einwirkungen definieren" then ends with OK.
void EditRulesByHand(ShippedWindow& w, const std::function<void(QDialog&)>& inRules) {
  w.ShowPage(kPageLoads);
  QWidget* manual = w.Control(kManual);
  ASSERT_NE(manual, nullptr);
  w.Click(manual);
  w.OnNextDialog([&](QDialog& actions) {
    w.OnNextDialog([&](QDialog& rules) {
      EXPECT_EQ(rules.windowTitle(), QStringLiteral("erzeugte Lastkollektive"));
      inRules(rules);
    });
    w.Click(w.Button(QString::fromUtf8(kShowRules)));
    w.ClickButton(actions, "OK");
  });
  w.Click(w.Button(QString::fromUtf8(kForm)));
}

// Cancelling the dialog, by Esc or "Abbrechen", on a position calculated by
// `grum calc`, under EC 2 and under SIA 262 (whose combination code the
// dialog sets up on opening): the results stand, the next look at them
// calculates nothing.
TEST_F(ShippedTest, CancellingTheCombinationDialogKeepsTheResults) {
  struct Case {
    bool esc;
    int designCode;  // 1 EC 2, 2 SIA 262
  };
  for (const Case& c : {Case{true, 1}, Case{false, 1}, Case{true, 2}, Case{false, 2}}) {
    const bool esc = c.esc;
    SCOPED_TRACE(testing::Message() << (esc ? "Esc" : "Abbrechen") << ", design code " << c.designCode);
    const std::string file = Example("zweifeldtraeger.tkx");
    EditPositionFile(file, [&](RElem input) { RIDOZ_SetInt(RIDOZ_FindFirstChild(input, "system"), "Norm", c.designCode); });
    std::string said;
    ASSERT_EQ(GrumOn("calc", file, &said), 0) << said;
    RunEdit(file, [&](ShippedWindow& w) {
      w.ShowPage(kPageResults);
      EXPECT_EQ(StatusText(w), QStringLiteral("Eingabe unverändert seit der letzten Berechnung; die Ergebnisse gelten."));
      w.ShowPage(kPageLoads);
      w.OnNextDialog([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Einwirkungen definieren"));
        if (esc) w.Key(Qt::Key_Escape);
        else w.ClickButton(d, "Abbrechen");
      });
      w.Click(w.Button(QString::fromUtf8(kForm)));
      w.ShowPage(kPageResults);
      EXPECT_EQ(StatusText(w), QStringLiteral("Eingabe unverändert seit der letzten Berechnung; die Ergebnisse gelten."));
    });
  }
}

// "ED" or "Quatsch" typed over "Ed" in combination 7's "Nachweis": the cell
// takes only a situation the code forms, so the combination still feeds the
// design and the calculation finds the hand value.
TEST_F(ShippedTest, TheSituationCellTakesOnlyTheCodesSituations) {
  for (const char* typed : {"ED", "Quatsch"}) {
    SCOPED_TRACE(typed);
    const std::string file = Example("zweifeldtraeger.tkx");
    RunEdit(file, [&](ShippedWindow& w) {
      EditRulesByHand(w, [&](QDialog& rules) {
        QWidget* grid = w.Control(kResultGrid);
        ASSERT_NE(grid, nullptr);
        w.ClickCell(grid, 6, 1);
        w.Type(QString::fromUtf8(typed));
        w.Key(Qt::Key_Tab);
        w.ClickButton(rules, "OK");
      });
      w.Save();
    });
    {
      const SavedPosition saved(file);
      const RElem seventh = Combination(saved, 7);
      ASSERT_NE(seventh, 0u);
      EXPECT_EQ(RIDOZ_GetString(seventh, "art"), "Ed");
    }
    std::string said;
    EXPECT_EQ(GrumOn("calc", file, &said), 0) << said;
    EXPECT_NE(said.find("min     -253.125 bei x =    6.000 m"), std::string::npos) << said;
    EXPECT_NE(said.find("max      210.938 bei x =    6.000 m"), std::string::npos) << said;
  }
}

// A situation the code does not form, stored in the file, is refused by the
// calculation with the combination's name: never calculated without it.
TEST_F(ShippedTest, TheCalculationRefusesAnUnknownSituation) {
  EditPositionFile(position_, [](RElem input) {
    RElem r = RIDOZ_FindFirstChild(RIDOZ_FindFirstChild(RIDOZ_FindFirstChild(input, "lastUeberlagerung"), "results"),
                                   "result");
    for (int i = 1; i < 7; ++i) r = RIDOZ_FindNextChild(r, "result");
    RIDOZ_SetString(r, "art", "ED");
  });
  std::string said;
  EXPECT_NE(GrumOn("calc", position_, &said), 0) << said;
  EXPECT_NE(said.find("Lastkombination 7: Der Nachweis \"ED\" ist keine Bemessungssituation nach EC"), std::string::npos)
      << said;
  EXPECT_EQ(said.find("-213.750"), std::string::npos) << said;
}

// More combinations stored than a calculation holds: the calculation says so
// in an engineer's words, not by an attribute of the file.
TEST_F(ShippedTest, TooManyStoredCombinationsAreRefusedByTheirNumber) {
  EditPositionFile(position_, [](RElem input) {
    const RElem results = RIDOZ_FindFirstChild(RIDOZ_FindFirstChild(input, "lastUeberlagerung"), "results");
    for (int i = 16; i < 10001; ++i) {
      const RElem r = RIDOZ_AddChildElement(results, "result");
      RIDOZ_SetString(r, "art", "Ed");
      RIDOZ_SetString(r, "regel", "1.35*(1)");
      RIDOZ_SetString(r, "regelUser", "1.35*(1)");
    }
    RIDOZ_SetInt(RIDOZ_FindFirstChild(input, "system"), "maxLK", 10001);
  });
  std::string said;
  EXPECT_NE(GrumOn("calc", position_, &said), 0) << said;
  EXPECT_NE(said.find("Es sind 10001 Lastkombinationen gespeichert; berechnet werden können höchstens 10000."),
            std::string::npos)
      << said;
  EXPECT_EQ(said.find("maxLK"), std::string::npos) << said;
}

// A new action entered in "Einwirkungen definieren" by its group and
// category alone (snow, ψ0 = 0.5, ψ2 = 0 under EN 1990 Table A1.1), then load
// case 3 given to it on the page. Before, the row had no number and was
// dropped at OK, and the combinations formed for load case 3 as imposed load
// stayed: `grum calc` took them without a word. Now the action keeps what was
// chosen and the combinations are formed anew at once, so the position saved
// calculates, with F9 or without. With snow as the second
// variable action, imposed load leading carries snow at 1.50 · 0.5 = 0.75
// (EN 1990 6.10), and the quasi-permanent combinations leave snow out.
TEST_F(ShippedTest, ANewActionAndALoadCaseGivenToItFormTheCombinationsAnew) {
  constexpr int kActionGrid = 25058, kCaseGrid = 26009;
  for (const bool calculate : {true, false}) {
    SCOPED_TRACE(calculate ? "F9 before saving" : "saved without F9");
    const std::string file = Example("zweifeldtraeger.tkx");
    RunEdit(file, [&](ShippedWindow& w) {
      w.ShowPage(kPageLoads);
      w.OnNextDialog([&](QDialog& d) {
        QWidget* grid = w.Control(kActionGrid);
        ASSERT_NE(grid, nullptr);
        // The empty row below the two actions: "Lastgruppe", then
        // "Lastkategorie" (the arrows pass over the read-only "Lastfälle"). A
        // click opens the cell's list; Alt+Down drops it down.
        const auto choose = [&](int column, int steps) {
          w.Click(grid, w.ClickCell(grid, 2, column));
          if (QApplication::activePopupWidget() == nullptr) w.Key(Qt::Key_Down, Qt::AltModifier);
          EXPECT_NE(QApplication::activePopupWidget(), nullptr) << "the list of column " << column << " did not drop down";
          w.Key(Qt::Key_Down, {}, steps);
          w.Key(Qt::Key_Return);
          // The list closed, its editor still open: Tab takes the choice.
          if (QApplication::focusWidget() != grid) w.Key(Qt::Key_Tab);
        };
        choose(1, 1);  // "veränderlich"
        choose(2, 8);  // "Schnee, Orte bis 1000 m ü. NN"
        w.ClickButton(d, "OK");
      });
      w.Click(w.Button(QString::fromUtf8(kForm)));
      QWidget* cases = w.Control(kCaseGrid);
      ASSERT_NE(cases, nullptr);
      w.ClickCell(cases, 2, 1);  // load case 3, "Einwirkung"
      w.Type("3");
      w.Key(Qt::Key_Return);
      if (calculate) w.Key(Qt::Key_F9);
      w.Save();
    });
    const SavedPosition saved(file);
    const RElem actions = saved.At({"input", "lastUeberlagerung", "einwirkungen"});
    ASSERT_EQ(SavedPosition::Count(actions, "einwirkung"), 3);
    RElem third = RIDOZ_FindFirstChild(actions, "einwirkung");
    for (int i = 1; i < 3; ++i) third = RIDOZ_FindNextChild(third, "einwirkung");
    EXPECT_EQ(RIDOZ_GetInt(third, "einw"), 3);
    EXPECT_EQ(RIDOZ_GetInt(third, "indexGruppe"), 1);
    EXPECT_EQ(RIDOZ_GetInt(third, "indexKategorie"), 8);
    // Every load case has its action: the window formed the combinations at
    // once, so the saved position calculates with or without F9.
    std::string said;
    ASSERT_EQ(GrumOn("calc", file, &said), 0) << said;
    const SavedPosition calculated(file);
    bool snowAccompanies = false, snowQuasiPermanent = false;
    for (RElem r = Combination(calculated, 1); r != 0; r = RIDOZ_FindNextChild(r, "result")) {
      const std::string art = RIDOZ_GetString(r, "art"), rule = RIDOZ_GetString(r, "regel");
      if (art == "Ed" && rule.find("1.50*(2)+0.75*(3)") != std::string::npos) snowAccompanies = true;
      if (art == "Ed,perm" && rule.find("(3)") != std::string::npos) snowQuasiPermanent = true;
    }
    EXPECT_TRUE(snowAccompanies) << "no fundamental combination with snow accompanying at 0.75";
    EXPECT_FALSE(snowQuasiPermanent) << "snow (ψ2 = 0) in a quasi-permanent combination";
  }
}

}  // namespace combination_rules
}  // namespace grum::test
