// Typing into a row far down a long load table, through the real widgets:
// the table is scrolled as a person scrolls it, a cell clicked, a value
// typed and Return pressed. What counts is the position after "GetData":
// the typed load holds the value and every other load is as it was.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "beam/data/grumdata.h"
#include "commonui/qt/tab_control.h"
#include "dialogs/core/load_rules.h"
#include "dialogs/core/main_dialog_rules.h"
#include "dialogs/qt/grum_dlg.h"
#include "dialogs/qt/grum_last_dlg.h"
#include "grid/qt/suite_grid_widget.h"
#include "tests/beam/calc_test_util.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/dialogs/grid_typing.h"

namespace grum::test {
namespace {

namespace gd = grum::dialogs;
namespace bt = grum::beam::testing;

constexpr int kFields = 10, kLoadCases = 8;

class LoadGridDeepRowTest : public DialogTest {
 protected:
  // 10 fields of 5 m; load case 1 a line load of 25 kN/m on every field,
  // load cases 2..8 a point load of 60 kN in every field at 0.5 m steps
  // (80 loads, far more rows than the table shows), on the load page.
  CGrumLastDlg* ShowLongTable() {
    CGrumData g;
    bt::MakeCalcBeam(g, std::vector<double>(kFields, 5.0));
    std::vector<int> actions(kLoadCases, 2);
    actions[0] = 1;
    bt::SetLoadCases(g, actions);
    for (int f = 0; f < kFields; ++f) bt::AddLineLoad(g, 1, f, 25.0, 0.0, 5.0);
    for (int lc = 2; lc <= kLoadCases; ++lc)
      for (int f = 0; f < kFields; ++f) bt::AddPointLoad(g, lc, f, 60.0, 0.5 * (lc - 1));
    const RDoc made = bt::ToDocument(g);
    const std::string path = dir_.file("lange_tabelle.tkx");
    RIDOZ_SaveDocAs(made, path);
    RIDOZ_CloseDoc(made);
    doc_ = RIDOZ_OpenDoc(path);
    docs_.push_back(doc_);
    before_ = Read();

    dlg_ = CreateDialog();
    Activate(host_.get());
    Send("SetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc_)}});
    CGrumDlg* d = Dialog(dlg_);
    if (d == nullptr) return nullptr;
    ClickTab(d->Tabs(), gd::kPageLoads);
    return qobject_cast<CGrumLastDlg*>(d->ExchangePage(gd::kPageLoads));
  }
  std::unique_ptr<CGrumData> Read() {
    auto d = std::make_unique<CGrumData>();
    d->SetDefaults();
    d->ReadFromDoc(doc_);
    return d;
  }
  std::unique_ptr<CGrumData> Saved() {
    Send("GetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc_)}});
    return Read();
  }
  // Drags the table's scroll bar down until `row` shows whole.
  static void ScrollTo(SuiteGridWidget* view, int row) {
    QScrollBar* bar = view->verticalScrollBar();
    for (int v = bar->minimum(); v <= bar->maximum(); ++v) {
      bar->setValue(v);
      CRect r;
      if (view->Grid()->GetCellRect(row, gd::kColText, &r) && r.bottom < view->viewport()->height()) return;
    }
  }

  std::int32_t dlg_ = 0;
  RDoc doc_ = 0;
  std::unique_ptr<CGrumData> before_;
};

TEST_F(LoadGridDeepRowTest, AValueTypedFarDownTheTableChangesThatLoadAlone) {
  CGrumLastDlg* page = ShowLongTable();
  ASSERT_NE(page, nullptr);
  SuiteGridWidget* view = page->LoadView();
  const int loads = kFields * kLoadCases;
  ASSERT_EQ(before_->Lasten.size(), static_cast<std::size_t>(loads));
  ASSERT_EQ(page->LoadGrid().GetRowCount(), loads + 2);  // header and entry row

  // Load 74 (load case 8, field 4: a point load of 60 kN at 3.5 m) lies
  // far below the first screen.
  const int deep = 73, row = gd::RowOfLoad(deep);
  ASSERT_FALSE(view->Grid()->IsCellVisible(row, gd::kColValue0));
  ScrollTo(view, row);
  ASSERT_TRUE(view->Grid()->IsCellVisible(row, gd::kColValue0));
  ClickCell(view, row, gd::kColValue0);
  Type(view, "72,5");
  Press(view, Qt::Key_Return);
  // Then the distance of load 70 (load case 7, field 10), four rows up.
  const int other = 69;
  ClickCell(view, gd::RowOfLoad(other), gd::kColOffset);
  Type(view, "1.25");
  Press(view, Qt::Key_Return);
  EXPECT_EQ(messages_.count(), 0u);

  // The rows show what was typed; their neighbours what they held.
  const CZEPGridCtrl& grid = page->LoadGrid();
  EXPECT_EQ(page->LoadGrid().GetItemText(row, gd::kColValue0), "72.50 kN");
  EXPECT_EQ(page->LoadGrid().GetItemText(gd::RowOfLoad(other), gd::kColOffset), "1.25 m");
  EXPECT_EQ(grid.GetItemText(row - 1, gd::kColValue0), "60.00 kN");
  EXPECT_EQ(grid.GetItemText(row + 1, gd::kColValue0), "60.00 kN");

  const std::unique_ptr<CGrumData> saved = Saved();
  ASSERT_EQ(saved->Lasten.size(), before_->Lasten.size());
  for (int i = 0; i < loads; ++i) {
    const CLoad& now = saved->Lasten[static_cast<std::size_t>(i)];
    CLoad expected = before_->Lasten[static_cast<std::size_t>(i)];
    if (i == deep) expected.val0 = 72.5;
    if (i == other) expected.offset = 1.25;
    EXPECT_EQ(now.lc, expected.lc) << i;
    EXPECT_EQ(now.ltype, expected.ltype) << i;
    EXPECT_EQ(now.node, expected.node) << i;
    EXPECT_EQ(now.desc, expected.desc) << i;
    EXPECT_DOUBLE_EQ(now.offset.GetValue(), expected.offset.GetValue()) << i;
    EXPECT_DOUBLE_EQ(now.length.GetValue(), expected.length.GetValue()) << i;
    for (int v = 0; v < gd::kLoadValues; ++v)
      EXPECT_DOUBLE_EQ(now.Value(v).GetValue(), expected.Value(v).GetValue()) << i << " value " << v;
  }
  EXPECT_EQ(saved->Lasten[deep].node, 3);
  EXPECT_EQ(saved->Lasten[deep].lc, 8);
  EXPECT_EQ(saved->maxLF, kLoadCases);
}

}  // namespace
}  // namespace grum::test
