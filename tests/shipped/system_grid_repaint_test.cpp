// The system table written anew after a commit repaints only the cells that
// look different (the running sums, the cell typed into, the rows whose
// highlight moved), not the whole table. Whatever was committed, the screen
// must show what a whole repaint paints now.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWidget>

#include <functional>
#include <vector>

#include "tests/shipped/screen_grab.h"
#include "tests/shipped/shipped_window.h"

namespace grum::test {
namespace {

constexpr int kRepaintPageSystem = 2;
constexpr int kRepaintSystemGrid = 26001;

TEST_F(ShippedTest, SystemTableShowsWhatAWholeRepaintPaintsAfterEachCommit) {
  struct Step {
    const char* what;
    std::function<void(ShippedWindow&)> input;
  };
  // Field 1's length (row 1 is the start support, row 2 field 1).
  auto length = [](int row, const char* typed) {
    return [row, typed](ShippedWindow& w) {
      w.Key(Qt::Key_Home, Qt::ControlModifier);
      w.Key(Qt::Key_Down, {}, row);
      w.Key(Qt::Key_Right);
      w.Type(QString::fromUtf8(typed));
      w.Key(Qt::Key_Return);
    };
  };
  const Step steps[] = {
      {"field 1 longer: every sum below changes", length(1, "9")},
      {"field 1 shorter again", length(1, "7,5")},
      {"field 2's length", length(2, "12")},
      {"a third field typed into the blank row", length(3, "3")},
      {"the new field's length 0 takes it away again", length(3, "0")},
      {"the same length once more: nothing changes", length(1, "7,5")},
  };
  RunEdit(position_, [&](ShippedWindow& w) {
    w.ShowPage(kRepaintPageSystem);
    QWidget* grid = w.Control(kRepaintSystemGrid);
    ASSERT_NE(grid, nullptr);
    w.ClickCell(grid, 1, 1);
    ShippedWindow::Settle();
    for (const Step& s : steps) {
      SCOPED_TRACE(s.what);
      s.input(w);
      ShippedWindow::Settle();
      QTest::qWait(50);
      const QImage shown = OnScreenImage(grid);
      ASSERT_FALSE(shown.isNull());
      EXPECT_EQ(shown, DrawnNowImage(grid)) << "the table on screen is the table painted now";
    }
    w.Save();
  });
  // The commits arrived: two fields, 7.5 m and 12 m long.
  const SavedPosition saved(position_);
  const RElem system = saved.At({"input", "system"});
  ASSERT_NE(system, 0u);
  EXPECT_EQ(RIDOZ_GetInt(system, "nFields"), 2);
  for (RElem f = RIDOZ_FindFirstChild(system, "field"); f; f = RIDOZ_FindNextChild(f, "field")) {
    const int nr = RIDOZ_GetInt(f, "fieldNr");
    if (nr == 0) {
      EXPECT_DOUBLE_EQ(RIDOZ_GetDouble(f, "length"), 7.5);
    } else if (nr == 1) {
      EXPECT_DOUBLE_EQ(RIDOZ_GetDouble(f, "length"), 12.0);
    }
  }
}

}  // namespace
}  // namespace grum::test
