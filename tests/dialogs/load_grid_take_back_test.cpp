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


// A load given another type keeps a value only where the new type shows it
// with the same unit: a line load's kN/m never becomes a point load's kN or
// kNm, and a value the old type hid (a uniform load's end ordinate) never
// comes back as something the new type shows.
TEST_F(LoadGridTakeBackTest, ATypeChangeNeverReadsAValueAsAnotherQuantity) {
  struct Case {
    const char* what;
    int from;              // load type before
    double v0, v1;         // values before (v1 hidden under a uniform load)
    double offset;
    const char* to;        // type chosen
    double e0, e1;         // values after
    double length;         // length after
  };
  const Case cases[] = {
      {"Gleichlast -> Einzellast/Moment", 0, 15.0, 50.0, 0.0, "Einzellast/Moment", 0.0, 0.0, 0.0},
      {"Gleichlast -> Trapezlast", 0, 15.0, 50.0, 0.0, "Trapezlast", 15.0, 15.0, 5.0},
      {"Trapezlast -> Gleichlast", 1, 15.0, 20.0, 0.0, "Gleichlast", 15.0, 0.0, 5.0},
      {"Trapezlast -> Einzellast/Moment", 1, 15.0, 20.0, 0.0, "Einzellast/Moment", 0.0, 0.0, 0.0},
      // The length the point load hid runs to the end of its field (5 m - 1 m).
      {"Einzellast/Moment -> Gleichlast", 10, 50.0, 25.0, 1.0, "Gleichlast", 0.0, 0.0, 4.0},
      {"Einzellast/Moment -> Trapezlast", 10, 50.0, 25.0, 1.0, "Trapezlast", 0.0, 0.0, 4.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CLoad l = Uniform(0, c.from == 10 ? 7.0 : 5.0, c.v0);
    l.ltype = c.from, l.val1 = c.v1, l.offset = c.offset;
    data_.Lasten = {l};
    grid_.ExchangeData(false);
    ASSERT_TRUE(grid_.CommitCellText(1, gd::kColType, c.to));
    ASSERT_EQ(data_.Lasten.size(), 1u);
    const CLoad& now = data_.Lasten[0];
    EXPECT_EQ(now.val0.GetValue(), c.e0);
    EXPECT_EQ(now.val1.GetValue(), c.e1);
    if (c.length > 0.0) {
      EXPECT_DOUBLE_EQ(now.length.GetValue(), c.length);
    }
    EXPECT_EQ(messages_.count(), 0u) << (messages_.count() ? messages_.texts()[0] : "");
  }
}

// Ctrl+Z in the load table after the system changed under the load (its
// field shortened 6.5 -> 3 m, the load cut to 3 m): the load of before
// (6.5 m long) does not fit any more and is not brought back; the message
// says why and the cut load stays.
TEST_F(LoadGridTakeBackTest, UndoNeverBringsBackALoadTheSystemNoLongerCarries) {
  ASSERT_TRUE(grid_.CommitCellText(2, gd::kColValue0, "4"));
  ASSERT_TRUE(grid_.CanTakeBackLastChange());
  // What the system page does on "Ja": the field shorter, its load cut.
  data_.FeldLaengen[1] = CDouble(3.0);
  data_.Lasten[1].length = CDouble(3.0);
  data_.UpdateVariables();
  grid_.ExchangeData(false);
  const std::vector<CLoad> cut = data_.Lasten;
  if (grid_.CanTakeBackLastChange()) grid_.TakeBackLastChange();
  ASSERT_EQ(data_.Lasten.size(), 2u);
  EXPECT_TRUE(data_.Lasten[1] == cut[1]);
  EXPECT_EQ(data_.Lasten[1].length.GetValue(), 3.0);
  EXPECT_EQ(data_.Lasten[1].val0.GetValue(), 4.0);
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_NE(messages_.texts()[0].find("Zeile 2"), std::string::npos) << messages_.texts()[0];
  // With the system as it was, the same undo takes the edit back.
  ASSERT_TRUE(grid_.CommitCellText(1, gd::kColValue0, "3"));
  ASSERT_TRUE(grid_.TakeBackLastChange());
  EXPECT_EQ(data_.Lasten[0].val0.GetValue(), 2.5);
  EXPECT_EQ(messages_.count(), 1u);
}

}  // namespace
}  // namespace grum::test
