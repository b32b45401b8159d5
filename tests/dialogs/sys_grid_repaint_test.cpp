// The system table is written anew after every commit. It asks its window to
// repaint only the cells that look different afterwards (a length changed:
// its cell and the running sums below), and all of it when rows come or go.
// A cell that changed and is not repainted would stay stale on screen.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "beam/data/grumdata.h"
#include "dialogs/core/grum_sys_grid.h"
#include "dialogs/core/sys_rules.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/grid/grid_fixture.h"

namespace grum::test {
namespace {

using grum::dialogs::RowOfField;

// What the grid asked its window to repaint.
struct RepaintRecorder : GridWindow {
  int whole = 0;
  std::vector<CRect> parts;
  void Repaint() override { ++whole; }
  void RepaintRect(const CRect& r) override { parts.push_back(r); }
  void Clear() { whole = 0, parts.clear(); }
  bool Covers(const CRect& cell) const {
    if (whole > 0) return true;
    for (const CRect& r : parts)
      if (r.left <= cell.left && r.top <= cell.top && r.right >= cell.right && r.bottom >= cell.bottom) return true;
    return false;
  }
};

// A system table over a position of its own, with a window that records.
struct SysRepaintRig {
  void Load(std::initializer_list<double> lengths) {
    data.FeldLaengen.clear();
    data.Querschnitte.clear();
    data.Lager.assign(lengths.size() + 1, CSupport());
    for (double l : lengths) {
      data.FeldLaengen.emplace_back(l);
      CGrumData::CQuer q;
      q.breite = 30, q.hoehe = 60;
      data.Querschnitte.push_back(q);
    }
    for (CSupport& s : data.Lager) s.cz = CDouble(-1.0);
    grid.SetTextMetrics(&metrics);
    grid.SetEditorHost(&host);
    grid.SetFocusChain(&focus);
    host.focus = &focus;
    focus.grid = &grid;
    grid.Create(900, 400);
    grid.SetWindow(&window);
    grid.SetData(&data);
    grid.InitGrid();
    grid.ExchangeData(false);
  }
  CRect Cell(int row, int col) {
    CRect r;
    EXPECT_TRUE(grid.GetCellRect(row, col, &r)) << row << "/" << col;
    return r;
  }

  gridtest::FixedMetrics metrics;
  gridtest::FakeEditorHost host;
  gridtest::FakeFocus focus;
  RepaintRecorder window;
  CGrumData data;
  CGrumSysGrid grid;
};

class SysGridRepaintTest : public DialogTest {};

TEST_F(SysGridRepaintTest, ACommitRepaintsTheCellsThatChangedAndOnlyThose) {
  struct Case {
    const char* what;
    int row;           // committed into the length of this row
    const char* text;
    bool whole;        // rows came or went: everything
    std::vector<int> sumsChanged;  // rows whose running sum changed
    std::vector<int> sumsKept;     // rows whose running sum stayed
  };
  // Fields 5, 6, 7 m: rows 2, 3, 4; row 5 is the blank row.
  const Case cases[] = {
      {"field 2 longer", RowOfField(1), "6,5", false, {3, 4}, {1, 2}},
      {"field 1 shorter", RowOfField(0), "4", false, {2, 3, 4}, {1}},
      {"the last field only", RowOfField(2), "8", false, {4}, {1, 2, 3}},
      {"a field typed into the blank row", 5, "3", true, {}, {}},
      {"a last field's length 0 takes it away", RowOfField(2), "0", true, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto rig = std::make_unique<SysRepaintRig>();
    rig->Load({5, 6, 7});
    RepaintRecorder& window_ = rig->window;
    window_.Clear();
    ASSERT_TRUE(rig->grid.CommitCellText(c.row, CStabSysGrid::kColLaenge, c.text));
    if (c.whole) {
      EXPECT_GT(window_.whole, 0);
      continue;
    }
    EXPECT_EQ(window_.whole, 0) << "not the whole table";
    EXPECT_TRUE(window_.Covers(rig->Cell(c.row, CStabSysGrid::kColLaenge))) << "the cell typed into";
    for (int r : c.sumsChanged) EXPECT_TRUE(window_.Covers(rig->Cell(r, CStabSysGrid::kColSumme))) << "sum of row " << r;
    for (int r : c.sumsKept) EXPECT_FALSE(window_.Covers(rig->Cell(r, CStabSysGrid::kColSumme))) << "sum of row " << r;
    // A column the commit does not touch is left alone.
    EXPECT_FALSE(window_.Covers(rig->Cell(1, CStabSysGrid::kColCx + 2))) << "the start support's restraint";
  }
}

}  // namespace
}  // namespace grum::test
