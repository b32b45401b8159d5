// Ctrl+Z in the load table of `grum edit` as shipped after a value was
// typed or cleared with Delete: the table shows the value of before again,
// so that going back to the cell and saving keeps it.
#include <gtest/gtest.h>

#include <QWidget>
#include <cstdio>
#include <functional>
#include <string>

#include "tests/shipped/shipped_window.h"

namespace grum::test {
namespace grid_undo_keys {

constexpr int kPageLoads = 4;
constexpr int kLoadGrid = 26008;
constexpr int kColP = 6;

// val0 of each load, "25 25 15 15" for the two-span example.
std::string LoadValues(const std::string& file) {
  const SavedPosition saved(file);
  const RElem loads = saved.At({"input", "loads"});
  std::string s;
  for (int i = 0; i < RIDOZ_GetInt(loads, "numOfLoads"); ++i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%g", s.empty() ? "" : " ",
                  RIDOZ_GetDouble(RIDOZ_FindFirstChild(loads, "load_" + std::to_string(i)), "val0"));
    s += buf;
  }
  return s;
}

TEST_F(ShippedTest, CtrlZTakesBackTheLastChangeOfTheLoadTable) {
  struct Case {
    const char* name;
    std::function<void(ShippedWindow&)> change;
  };
  const Case cases[] = {
      {"typed, Return", [](ShippedWindow& w) { w.Type("30"); w.Key(Qt::Key_Return); }},
      {"typed, Return, Esc", [](ShippedWindow& w) {
         w.Type("30");
         w.Key(Qt::Key_Return);
         w.Key(Qt::Key_Escape);
       }},
      {"Delete", [](ShippedWindow& w) { w.Key(Qt::Key_Delete); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    position_ = Example("zweifeldtraeger.tkx");
    RunEdit(position_, [&](ShippedWindow& w) {
      w.ShowPage(kPageLoads);
      QWidget* grid = w.Control(kLoadGrid);
      ASSERT_NE(grid, nullptr);
      // The second load's P (25 kN/m).
      w.ClickCell(grid, 1, kColP);
      c.change(w);
      w.Key(Qt::Key_Z, Qt::ControlModifier);
      // Back on the cell: the save takes the focus cell's text.
      w.ClickCell(grid, 1, kColP);
      w.Save();
    });
    EXPECT_EQ(LoadValues(position_), "25 25 15 15");
  }
}

}  // namespace grid_undo_keys
}  // namespace grum::test
