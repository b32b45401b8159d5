// The load table edits the position's loads in place and takes a refused
// change back: whatever was typed, added, copied or deleted before, a refused
// edit leaves exactly the loads there were.
#include <gtest/gtest.h>

#include "beam/data/grumdata.h"
#include "dialogs/core/grum_load_grid.h"
#include "dialogs/core/load_rules.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/grid/grid_fixture.h"

namespace grum::test {
namespace {

namespace gd = grum::dialogs;

// A uniform load of `q` on field `node`; two fields of 5.0 m and 6.5 m.
CLoad Uniform(int node, double length, double q) {
  CLoad l;
  l.lc = 1, l.ltype = 0, l.node = node, l.direction = 2, l.bHasDirection = 1;
  l.offset = 0.0, l.length = length, l.val0 = q;
  return l;
}

class LoadGridTakeBackTest : public DialogTest {
 protected:
  void SetUp() override {
    data_.FeldLaengen = {CDouble(5.0), CDouble(6.5)};
    data_.Querschnitte.assign(2, CGrumData::CQuer());
    data_.Lager.assign(3, CSupport());
    data_.Lasten = {Uniform(0, 5.0, 2.5), Uniform(1, 6.5, 3.0)};
    data_.Lasten[0].desc = "Ausbau";
    data_.maxLF = 1;
    grid_.SetTextMetrics(&metrics_);
    grid_.SetEditorHost(&host_);
    grid_.SetFocusChain(&focus_);
    host_.focus = &focus_;
    focus_.grid = &grid_;
    grid_.Create(900, 300);
    grid_.SetData(&data_);
    grid_.InitGrid();
    grid_.ExchangeData(false);
  }
  // The position holds exactly `loads`, text included, and the table one row each.
  void ExpectLoads(const std::vector<CLoad>& loads) {
    ASSERT_EQ(data_.Lasten.size(), loads.size());
    for (std::size_t i = 0; i < loads.size(); ++i) {
      EXPECT_TRUE(data_.Lasten[i] == loads[i]) << "load " << i;
      EXPECT_EQ(data_.Lasten[i].desc, loads[i].desc) << "load " << i;
      EXPECT_EQ(grid_.GetItemText(gd::RowOfLoad(int(i)), gd::kColOffset), "0.00 m") << "load " << i;
    }
    EXPECT_EQ(grid_.GetRowCount(), gd::LoadRowCount(int(loads.size())));
  }

  gridtest::FixedMetrics metrics_;
  gridtest::FakeEditorHost host_;
  gridtest::FakeFocus focus_;
  CGrumData data_;
  CGrumLoadGrid grid_;
};

TEST_F(LoadGridTakeBackTest, ARefusedChangeLeavesExactlyTheLoadsThereWere) {
  const std::vector<CLoad> two = data_.Lasten;
  // A load typed into the entry row beyond the beam's end (20 m > 11.5 m):
  // refused, and the load it would have added is gone again.
  grid_.CommitCellText(3, gd::kColOffset, "20");
  ASSERT_EQ(messages_.count(), 1u);
  ExpectLoads(two);
  EXPECT_TRUE(grid_.GetItemText(3, gd::kColOffset).empty());

  // A copy stays when an edit of it is refused afterwards.
  grid_.OnContextMenuCommand(1, gd::kColText, CGrumLoadGrid::kCmdCopyLoad);
  const std::vector<CLoad> three{two[0], two[0], two[1]};
  ExpectLoads(three);
  grid_.CommitCellText(2, gd::kColOffset, "-1");
  ASSERT_EQ(messages_.count(), 2u);
  ExpectLoads(three);

  // After a deletion a refused edit takes back that edit alone.
  grid_.OnContextMenuCommand(2, gd::kColText, CGrumLoadGrid::kCmdDeleteLoad);
  ExpectLoads(two);
  grid_.CommitCellText(2, gd::kColOffset, "1");  // 1 + 6.5 m on the 6.5 m field
  ASSERT_EQ(messages_.count(), 3u);
  ExpectLoads(two);

  // An accepted edit after all that is the only change.
  ASSERT_TRUE(grid_.CommitCellText(1, gd::kColValue0, "4"));
  std::vector<CLoad> edited = two;
  edited[0].val0 = 4.0;
  ExpectLoads(edited);
  EXPECT_EQ(messages_.count(), 3u);
}

}  // namespace
}  // namespace grum::test
