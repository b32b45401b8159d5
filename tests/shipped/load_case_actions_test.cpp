// A load case given another action in the load page's table after the
// combinations were formed: the saved position's combinations still hold it
// as it was, so `grum calc` must refuse them until they are formed anew,
// naming the load case, not calculate the old ones silently. Where nothing is
// to be chosen the window forms them at once, and the saved file calculates.
#include <gtest/gtest.h>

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

}  // namespace load_case_actions_shipped
}  // namespace grum::test
