// The load table behind another tab is filled a moment later or when its
// page is shown: the data's part of a load (load cases, undo) happens at
// once, the rows wait, and rows that wait never write their old texts back
// into the loads.
#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <string>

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

class LoadRowsHeldTest : public DialogTest {};

TEST_F(LoadRowsHeldTest, RowsBehindAnotherTabWaitForThePageAndStoreNothing) {
  // zweifeldtraeger.tkx: 4 loads, the first 25 kN/m (its first value shown
  // "25.00 kN/m"); the rows are the heading, one per load and the entry row.
  struct Case {
    const char* name;
    std::function<void(CGrumData&)> change;
    int rows;           // the table's rows once shown
    const char* shown;  // row 1's first value once shown
  };
  const Case cases[] = {
      {"a value", [](CGrumData& d) { d.Lasten[0].val0 = 77.0; }, 6, "77.00 kN/m"},
      {"a load removed", [](CGrumData& d) { d.Lasten.pop_back(); }, 5, "25.00 kN/m"},
      {"a load added", [](CGrumData& d) { d.Lasten.push_back(d.Lasten[0]); }, 7, "25.00 kN/m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Shown s = ShowDocument(OpenExample("zweifeldtraeger.tkx"));
    ASSERT_NE(s.d, nullptr);
    CGrumData& data = s.d->Data();
    ClickTab(s.d->Tabs(), gd::kPageLoads);
    auto* page = qobject_cast<CGrumLastDlg*>(s.d->ExchangePage(gd::kPageLoads));
    ASSERT_NE(page, nullptr);
    CGrumLoadGrid& grid = page->LoadGrid();
    ASSERT_EQ(grid.GetRowCount(), 6);
    ASSERT_EQ(grid.GetItemText(1, gd::kColValue0), "25.00 kN/m");
    // The focus on row 1's first value, then the page left.
    grid.SetFocusCell(1, gd::kColValue0);
    ClickTab(s.d->Tabs(), gd::kPageSystem);
    ASSERT_EQ(s.d->CurrentTab(), gd::kPageSystem);

    // The data changed and the pages loaded from them (an import does so):
    // the hidden table keeps its rows ...
    c.change(data);
    const std::vector<CLoad> loads = data.Lasten;
    s.d->ExchangePages(false);
    EXPECT_EQ(grid.GetRowCount(), 6);
    EXPECT_EQ(grid.GetItemText(1, gd::kColValue0), "25.00 kN/m");
    // ... and its old texts are not stored over the loads.
    s.d->ExchangePages(true);
    ASSERT_EQ(data.Lasten.size(), loads.size());
    EXPECT_EQ(data.Lasten[0].val0.GetValue(), loads[0].val0.GetValue());

    // A moment later (the window painted), still hidden, it holds the loads.
    QTest::qWait(1200);
    EXPECT_EQ(grid.GetRowCount(), c.rows);
    EXPECT_EQ(grid.GetItemText(1, gd::kColValue0), c.shown);
    // Shown, it holds them as well.
    ClickTab(s.d->Tabs(), gd::kPageLoads);
    ASSERT_EQ(s.d->CurrentTab(), gd::kPageLoads);
    EXPECT_EQ(grid.GetRowCount(), c.rows);
    EXPECT_EQ(grid.GetItemText(1, gd::kColValue0), c.shown);
    // On show, a load from the data fills the rows at once.
    data.Lasten[0].val0 = 12.5;
    s.d->ExchangePages(false);
    EXPECT_EQ(grid.GetItemText(1, gd::kColValue0), "12.50 kN/m");
  }
}

}  // namespace
}  // namespace grum::test
