// Pastes into the window's tables and their limits: a pasted line is one
// edit, numbers as the table shows them paste back; a paste or typing never
// makes more fields or loads than the reader takes (the lines beyond are
// refused with one message), and a load case the calculation cannot hold is
// refused when typed and builds no rows when stored.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <memory>
#include <string>

#include "beam/data/grumdata.h"
#include "beam/data/limits.h"
#include "commonui/qt/tab_control.h"
#include "dialogs/core/load_rules.h"
#include "dialogs/core/main_dialog_rules.h"
#include "dialogs/core/stab_sys_grid.h"
#include "dialogs/qt/grum_dlg.h"
#include "dialogs/qt/grum_last_dlg.h"
#include "dialogs/qt/grum_sys_dlg.h"
#include "grid/qt/suite_grid_widget.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/dialogs/grid_typing.h"

namespace grum::test {
namespace {

namespace gd = grum::dialogs;
namespace limits = grum::beam::data;

class GridLimitsTest : public DialogTest {
 protected:
  // The two-span example, changed by `edit` and stored, in the window.
  template <class Edit>
  CGrumDlg* Open(Edit edit) {
    dlg_ = CreateDialog();
    Activate(host_.get());
    doc_ = OpenExample("zweifeldtraeger.tkx");
    {
      CGrumData d;
      d.doc = doc_;
      d.SetDefaults();
      d.ReadFromDoc(doc_);
      edit(d);
      d.SaveToDoc(doc_);
    }
    Send("SetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc_)}});
    return Dialog(dlg_);
  }
  // What the window writes back, read as `grum calc` reads it.
  std::unique_ptr<CGrumData> Saved() {
    EXPECT_NE(Send("GetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc_)}}), 0);
    auto d = std::make_unique<CGrumData>();
    d->SetDefaults();
    d->ReadFromDoc(doc_);
    return d;
  }
  // Ctrl+V into the table at the cell, with `text` on the clipboard.
  static void PasteInto(GridWidget* view, int row, int col, const std::string& text) {
    QApplication::clipboard()->setText(QString::fromStdString(text));
    // A click opens the cell's editor; Esc leaves it, the table keeps the focus.
    ClickCell(view, row, col);
    if (QWidget* editor = view->EditorWidget()) QTest::keyClick(editor, Qt::Key_Escape);
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
  }
  static std::string Lines(int n, const std::string& line) {
    std::string text;
    for (int i = 0; i < n; ++i) text += line + "\n";
    return text;
  }
  std::int32_t dlg_ = 0;
  RDoc doc_ = 0;
};

TEST_F(GridLimitsTest, LoadRowsPastedAsTheTableShowsThemAreTheSameLoads) {
  CGrumDlg* d = Open([](CGrumData&) {});
  ASSERT_NE(d, nullptr);
  ClickTab(d->Tabs(), gd::kPageLoads);
  auto* page = qobject_cast<CGrumLastDlg*>(d->ExchangePage(gd::kPageLoads));
  ASSERT_NE(page, nullptr);
  CGrumLoadGrid& grid = page->LoadGrid();
  // Loads 2 and 4 lie on the second field: a line taken cell by cell would
  // first put the new load's default length there and leave the beam.
  std::string text;
  for (int row : {2, 4}) {
    std::string line;
    for (int c = gd::kColCase; c < gd::kLoadColumns; ++c)
      if (grid.GetColumnWidth(c) > 0) line += (line.empty() ? "" : "\t") + grid.GetItemText(row, c);
    text += line + "\n";
  }
  PasteInto(page->LoadView(), gd::RowOfLoad(4), gd::kColCase, text);
  EXPECT_EQ(messages_.count(), 0u) << (messages_.count() ? messages_.texts()[0] : "");
  const std::unique_ptr<CGrumData> saved = Saved();
  ASSERT_EQ(saved->Lasten.size(), 6u);
  for (auto [copy, original] : {std::pair{4, 1}, std::pair{5, 3}}) {
    SCOPED_TRACE(copy);
    const CLoad& a = saved->Lasten[std::size_t(copy)];
    const CLoad& b = saved->Lasten[std::size_t(original)];
    EXPECT_EQ(a.lc, b.lc);
    EXPECT_EQ(a.desc, b.desc);
    EXPECT_EQ(a.ltype, b.ltype);
    EXPECT_EQ(a.node, b.node);
    EXPECT_DOUBLE_EQ(a.offset.GetValue(), b.offset.GetValue());
    EXPECT_DOUBLE_EQ(a.length.GetValue(), b.length.GetValue());
    EXPECT_DOUBLE_EQ(a.val0.GetValue(), b.val0.GetValue());
  }
}

TEST_F(GridLimitsTest, LoadsPastedBeyondTheLimitAreRefusedOnceAndTheSaveReadsBackWhole) {
  CGrumDlg* d = Open([](CGrumData& g) {
    // Two loads short of the limit.
    const CLoad first = g.Lasten[0];
    g.Lasten.resize(std::size_t{limits::kMaxLoads - 2}, first);
  });
  ASSERT_NE(d, nullptr);
  ClickTab(d->Tabs(), gd::kPageLoads);
  auto* page = qobject_cast<CGrumLastDlg*>(d->ExchangePage(gd::kPageLoads));
  ASSERT_NE(page, nullptr);
  CGrumLoadGrid& grid = page->LoadGrid();
  const int entry = gd::RowOfLoad(limits::kMaxLoads - 2);
  ASSERT_EQ(grid.GetRowCount(), entry + 1);
  grid.EnsureVisible(entry, gd::kColText);
  PasteInto(page->LoadView(), entry, gd::kColText, Lines(5, "Nutzlast"));
  // Two lines fit; the three beyond give one message naming the limit.
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_NE(messages_.texts()[0].find("10000 Lasten"), std::string::npos) << messages_.texts()[0];
  EXPECT_EQ(grid.Loads().size(), std::size_t{limits::kMaxLoads});
  EXPECT_EQ(grid.Loads().back().desc, "Nutzlast");
  // The full table has no row a load could be typed into.
  const int last = gd::RowOfLoad(limits::kMaxLoads);
  ASSERT_LT(last, grid.GetRowCount());
  grid.EnsureVisible(last, gd::kColText);
  ClickCell(page->LoadView(), last, gd::kColText);
  Type(page->LoadView(), "Schnee");
  Press(page->LoadView(), Qt::Key_Return);
  EXPECT_EQ(messages_.count(), 2u);
  EXPECT_EQ(grid.Loads().size(), std::size_t{limits::kMaxLoads});
  // Nor a copied one.
  grid.OnContextMenuCommand(1, gd::kColText, CGrumLoadGrid::kCmdCopyLoad);
  EXPECT_EQ(messages_.count(), 3u);
  const std::unique_ptr<CGrumData> saved = Saved();
  EXPECT_EQ(saved->Lasten.size(), std::size_t{limits::kMaxLoads});
  EXPECT_TRUE(saved->inputCut.empty());
}

TEST_F(GridLimitsTest, FieldsPastedBeyondTheLimitAreRefusedOnceAndTheSaveReadsBackWhole) {
  CGrumDlg* d = Open([](CGrumData& g) {
    const std::size_t n = limits::kMaxFields - 3;
    g.FeldLaengen.resize(n, g.FeldLaengen[0]);
    g.Querschnitte.resize(n, g.Querschnitte[0]);
    g.Lager.resize(n + 1, g.Lager[1]);
  });
  ASSERT_NE(d, nullptr);
  ClickTab(d->Tabs(), gd::kPageSystem);
  auto* page = qobject_cast<CGrumSysDlg*>(d->ExchangePage(gd::kPageSystem));
  ASSERT_NE(page, nullptr);
  CStabSysGrid& grid = page->SystemGrid();
  const int blank = grid.GetRowCount() - 1;
  ASSERT_EQ(blank, limits::kMaxFields - 3 + 2);
  grid.EnsureVisible(blank, CStabSysGrid::kColLaenge);
  PasteInto(page->SystemView(), blank, CStabSysGrid::kColLaenge, Lines(7, "2.5"));
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_NE(messages_.texts()[0].find("1000 Felder"), std::string::npos) << messages_.texts()[0];
  EXPECT_EQ(grid.FieldCount(), limits::kMaxFields);
  const std::unique_ptr<CGrumData> saved = Saved();
  ASSERT_EQ(saved->FieldCount(), limits::kMaxFields);
  EXPECT_EQ(saved->FeldLaengen.back().GetValue(), 2.5);
  EXPECT_TRUE(saved->inputCut.empty());
}

TEST_F(GridLimitsTest, ALoadCaseBeyondTheCalculationsLimitIsRefusedWhenTyped) {
  CGrumDlg* d = Open([](CGrumData&) {});
  ASSERT_NE(d, nullptr);
  ClickTab(d->Tabs(), gd::kPageLoads);
  auto* page = qobject_cast<CGrumLastDlg*>(d->ExchangePage(gd::kPageLoads));
  ASSERT_NE(page, nullptr);
  SuiteGridWidget* view = page->LoadView();
  const int before = page->LoadGrid().Loads()[0].lc;
  ClickCell(view, 1, gd::kColCase);
  Type(view, "100000000");
  Press(view, Qt::Key_Return);
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_NE(messages_.texts()[0].find("höchstens 100"), std::string::npos) << messages_.texts()[0];
  // Typed into the entry row it adds no load.
  const int entry = gd::RowOfLoad(4);
  ClickCell(view, entry, gd::kColCase);
  Type(view, "101");
  Press(view, Qt::Key_Return);
  EXPECT_EQ(messages_.count(), 2u);
  // 100 is the last load case the calculation holds.
  ClickCell(view, 1, gd::kColCase);
  Type(view, "100");
  Press(view, Qt::Key_Return);
  EXPECT_EQ(messages_.count(), 2u);
  EXPECT_EQ(page->CaseGrid().GetRowCount(), 101);
  const std::unique_ptr<CGrumData> saved = Saved();
  EXPECT_EQ(saved->Lasten.size(), 4u);
  EXPECT_EQ(saved->Lasten[0].lc, 100);
  EXPECT_EQ(saved->maxLF, 100);
  EXPECT_NE(before, 100);
}

TEST_F(GridLimitsTest, AStoredLoadCaseBeyondTheLimitIsNamedAsTheCalculationDoesAndBuildsNoRows) {
  CGrumDlg* d = Open([](CGrumData& g) { g.Lasten[1].lc = 100000000; });
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_EQ(messages_.texts()[0], "Last 2: Lastfall 100000000 liegt nicht zwischen 1 und 3. Berechnung nicht möglich");
  ClickTab(d->Tabs(), gd::kPageLoads);
  auto* page = qobject_cast<CGrumLastDlg*>(d->ExchangePage(gd::kPageLoads));
  ASSERT_NE(page, nullptr);
  EXPECT_LE(page->CaseGrid().GetRowCount(), limits::kMaxLoadCases + 1);
  ClickTab(d->Tabs(), gd::kPageResults);
  // The load is kept as stored: the user mends it.
  const std::unique_ptr<CGrumData> saved = Saved();
  EXPECT_EQ(saved->Lasten[1].lc, 100000000);
  EXPECT_LE(saved->maxLF, limits::kMaxLoadCases);
}

TEST_F(GridLimitsTest, AStoredLoadCaseCountBeyondTheLimitIsNamedAsTheCalculationDoes) {
  CGrumDlg* d = Open([](CGrumData& g) { g.maxLF = 100000000; });
  ASSERT_NE(d, nullptr);
  ASSERT_GE(messages_.count(), 1u);
  EXPECT_EQ(messages_.texts()[0], "Anzahl der Lastfälle (100000000) größer als 100. Berechnung nicht möglich");
  ClickTab(d->Tabs(), gd::kPageResults);
  ClickTab(d->Tabs(), gd::kPageLoads);
  auto* page = qobject_cast<CGrumLastDlg*>(d->ExchangePage(gd::kPageLoads));
  ASSERT_NE(page, nullptr);
  EXPECT_LE(page->CaseGrid().GetRowCount(), limits::kMaxLoadCases + 1);
}

}  // namespace
}  // namespace grum::test
