// The load page entered again shows its loads as a fill of every row shows
// them, whatever changed while another page was on show (the rows are not
// filled again when nothing they show changed).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "beam/data/grumdata.h"
#include "commonui/qt/tab_control.h"
#include "dialogs/core/load_rules.h"
#include "dialogs/core/main_dialog_rules.h"
#include "dialogs/qt/grum_dlg.h"
#include "dialogs/qt/grum_last_dlg.h"
#include "tests/dialogs/dialog_fixture.h"

namespace grum::test {
namespace {

namespace gd = grum::dialogs;

// Text, colours and state of every cell of the load rows and the entry row.
std::vector<std::string> LoadRowsSeen(CLoadGrid& grid) {
  std::vector<std::string> cells;
  for (int r = 1; r < grid.GetRowCount(); ++r)
    for (int c = 1; c < gd::kLoadColumns; ++c)
      cells.push_back(std::to_string(r) + "/" + std::to_string(c) + " '" + grid.GetItemText(r, c) + "' " +
                      std::to_string(grid.GetItemBkColour(r, c)) + " " + std::to_string(grid.GetItemFgColour(r, c)) +
                      " " + std::to_string(grid.GetItemState(r, c)));
  return cells;
}

class LoadRowsRefillTest : public DialogTest {};

TEST_F(LoadRowsRefillTest, TheLoadPageEnteredAgainShowsWhatChangedMeanwhile) {
  struct Case {
    const char* name;
    std::function<void(CGrumData&)> change;
    int row, col;        // a cell that shows the change
    const char* shown;   // its text afterwards (hand-written)
  };
  const Case cases[] = {
      {"nothing", [](CGrumData&) {}, 1, gd::kColValue0, "25.00 kN/m"},
      {"a value", [](CGrumData& d) { d.Lasten[0].val0 = 99.5; }, 1, gd::kColValue0, "99.50 kN/m"},
      {"a formula's variable", [](CGrumData& d) { d.m_Parser.SetVariable("qk", "", "", 30.25); }, 2,
       gd::kColValue0, "30.25 kN/m"},
      {"a formula's variable gone", [](CGrumData& d) { d.m_Parser.RemoveAllVariables(); }, 2, gd::kColValue0, "qk"},
      {"a field length", [](CGrumData& d) { d.FeldLaengen[0] = 5.0; }, 2, gd::kColNode, "2 (x=5.00 m)"},
      {"a load's type", [](CGrumData& d) { d.Lasten[2].ltype = 8; }, 3, gd::kColValue0 + 1, ""},
      {"a load removed", [](CGrumData& d) { d.Lasten.pop_back(); }, 4, gd::kColValue0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Shown s = ShowDocument(OpenExample("zweifeldtraeger.tkx"));
    ASSERT_NE(s.d, nullptr);
    CGrumData& data = s.d->Data();
    // A formula in the second load's first value.
    data.m_Parser.SetVariable("qk", "", "", 12.0);
    data.Lasten[1].val0 = CDouble("qk");
    ClickTab(s.d->Tabs(), gd::kPageLoads);
    auto* page = qobject_cast<CGrumLastDlg*>(s.d->ExchangePage(gd::kPageLoads));
    ASSERT_NE(page, nullptr);
    CLoadGrid& grid = page->LoadGrid();
    ASSERT_EQ(grid.GetItemText(2, gd::kColValue0), "12.00 kN/m");
    ClickTab(s.d->Tabs(), gd::kPageSystem);
    c.change(data);
    ClickTab(s.d->Tabs(), gd::kPageLoads);
    ASSERT_EQ(s.d->CurrentTab(), gd::kPageLoads);
    EXPECT_EQ(grid.GetItemText(c.row, c.col), c.shown);
    // As every row filled from the loads shows them.
    const std::vector<std::string> seen = LoadRowsSeen(grid);
    for (int r = 1; r < grid.GetRowCount(); ++r) grid.FillRow(r);
    EXPECT_EQ(seen, LoadRowsSeen(grid));
  }
}

}  // namespace
}  // namespace grum::test
