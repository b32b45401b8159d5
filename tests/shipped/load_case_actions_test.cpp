// A load case given another action in the load page's table after the
// combinations were formed: the saved position's combinations still hold it
// as it was, so `grum calc` must refuse them until they are formed anew,
// naming the load case, not calculate the old ones silently. Where nothing is
// to be chosen the window forms them at once, and the saved file calculates.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QString>
#include <QWidget>
#include <string>

#include "tests/shipped/shipped_window.h"

namespace grum::test {
namespace load_case_actions_shipped {

constexpr int kPageLoads = 4;
constexpr int kCaseGrid = 26009;

// The two-span example: load case 1 in action 1 (permanent), load cases 2
// and 3 in action 2 (variable), 16 combinations formed so.
TEST_F(ShippedTest, ALoadCaseGivenAnotherActionIsCalculatedOnlyWithCombinationsFormedAnew) {
  const struct {
    const char* typed;  // the action of load case 3
    int exit;
    const char* said;  // in what `grum calc` says
  } cases[] = {
      {"2", 0, "Berechnet und gespeichert."},
      {"0", 1,
       "Lastfall 3 ist auf der Seite \"Belastung\" keiner Einwirkung zugeordnet, die Einwirkungskombinationen sind "
       "aber mit der Einwirkung 2 gebildet."},
      // Every load case has an action: the window forms them anew at once.
      {"1", 0, "Berechnet und gespeichert."},
      // A number no action has: the new action's kind is still to be chosen
      // (made as permanent, the live load would lose its factor 1.5), so
      // nothing is formed without the engineer.
      {"3", 1,
       "Lastfall 3 ist auf der Seite \"Belastung\" der Einwirkung 3 zugeordnet, die Einwirkungskombinationen sind "
       "aber mit der Einwirkung 2 gebildet."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string file = Example("zweifeldtraeger.tkx");
    RunEdit(file, [&](ShippedWindow& w) {
      w.ShowPage(kPageLoads);
      QWidget* grid = w.Control(kCaseGrid);
      ASSERT_NE(grid, nullptr);
      // Rows of load cases 1 to 3; columns "Lastfall" (read-only), "Einwirkung".
      w.ClickCell(grid, 2, 1);
      w.Type(QString::fromUtf8(c.typed));
      w.Key(Qt::Key_Return);
      w.Save();
    });
    std::string said;
    EXPECT_EQ(RunGrumProgram({QStringLiteral("calc"), QString::fromStdString(file)}, &said), c.exit) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
  }
}

// F9 after a load case was given a number no action has: the action dialog
// opens for the new action's kind to be chosen; cancelled, nothing is formed
// or calculated, and the window says why.
TEST_F(ShippedTest, F9AfterALoadCaseNamesANewActionAsksForItsKind) {
  const std::string file = Example("zweifeldtraeger.tkx");
  RunEdit(file, [&](ShippedWindow& w) {
    w.ShowPage(kPageLoads);
    QWidget* grid = w.Control(kCaseGrid);
    ASSERT_NE(grid, nullptr);
    w.ClickCell(grid, 2, 1);
    w.Type(QStringLiteral("3"));
    w.Key(Qt::Key_Return);
    ShippedWindow::Settle();
    QString title;
    w.OnNextDialog([&](QDialog& d) {
      title = d.windowTitle();
      w.Key(Qt::Key_Escape);
    });
    w.Key(Qt::Key_F9);
    ShippedWindow::Settle();
    EXPECT_EQ(title, QStringLiteral("Einwirkungen definieren"));
    auto* status = w.Window()->statusBar()->findChild<QLabel*>();
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("Nicht berechnet"))) << status->text().toStdString();
    w.Save();
  });
  const SavedPosition saved(file);
  std::string rules;
  for (RElem r = RIDOZ_FindFirstChild(saved.At({"input", "lastUeberlagerung", "results"}), "result"); r != 0;
       r = RIDOZ_FindNextChild(r, "result"))
    rules += RIDOZ_GetString(r, "regel") + ";";
  // As formed before: load case 3 with the live load's 1.50.
  EXPECT_NE(rules.find("1.50*(3)"), std::string::npos) << rules;
}

// The preview's "Vorschau Ausgabe" chosen while a new action's kind is still
// to be chosen: the action dialog asks once; cancelled, the preview says
// there is no report, and the dialog does not come straight back (the
// report's follow-up of the input asked a second time).
TEST_F(ShippedTest, TheOutputPreviewAsksOnceForANewActionsKind) {
  const std::string file = Example("zweifeldtraeger.tkx");
  RunEdit(file, [&](ShippedWindow& w) {
    w.ShowPage(kPageLoads);
    QWidget* grid = w.Control(kCaseGrid);
    ASSERT_NE(grid, nullptr);
    w.ClickCell(grid, 2, 1);
    w.Type(QStringLiteral("3"));
    w.Key(Qt::Key_Return);
    ShippedWindow::Settle();
    QTabBar* tabs = nullptr;
    for (QTabBar* t : w.Window()->findChildren<QTabBar*>())
      if (t->count() == 3 && t->tabText(2) == QStringLiteral("Vorschau Ausgabe")) tabs = t;
    ASSERT_NE(tabs, nullptr);
    int asked = 0;
    w.OnNextDialog([&](QDialog&) {
      ++asked;
      w.Key(Qt::Key_Escape);
    });
    w.Click(tabs, tabs->tabRect(2).center());
    ShippedWindow::Settle();
    // Time for the follow-up of the input (an unexpected dialog fails the test).
    QTest::qWait(600);
    ShippedWindow::Settle();
    EXPECT_EQ(asked, 1);
  });
}

}  // namespace load_case_actions_shipped
}  // namespace grum::test
