// The general load table without a window: its own copy of the loads, the
// load case as a list of names, the offered types and directions, the node
// list, and the hooks a module's table fills.
#include <gtest/gtest.h>

#include <map>

#include "dialogs/core/load_grid.h"
#include "dialogs/core/load_rules.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/grid/grid_fixture.h"

namespace grum::test {
namespace {

namespace gd = grum::dialogs;

// Records the hooks; new loads act along their own direction with 2.5 kN/m.
class RecordingLoadGrid : public CLoadGrid {
 public:
  void ValidateLoads() override { ++validations; }
  void InitNewRow(int index) override {
    CLoad& l = EditLoads()[static_cast<std::size_t>(index)];
    l.lc = 1, l.bHasDirection = 1, l.direction = 2, l.val0 = 2.5;
    newRows.push_back(index);
  }
  void RowChanged(int row) override { ++rowsFormatted[row]; }
  std::string GetValueFormat(int type, int index, const std::string& def) override {
    return type == 8 && index == 0 ? "%.1lf kN" : def;
  }
  int validations = 0;
  std::vector<int> newRows;
  std::map<int, int> rowsFormatted;
};

class GeneralLoadGridTest : public DialogTest {
 protected:
  void Start(int loads) {
    grid_.SetTextMetrics(&metrics_);
    grid_.SetEditorHost(&host_);
    grid_.SetFocusChain(&focus_);
    host_.focus = &focus_;
    focus_.grid = &grid_;
    grid_.Create(1200, 300);
    for (int t : {0, 1, 8, 10}) grid_.OfferLoadType(t, true);
    grid_.OfferDirection(0, false);  // Y and Z only
    grid_.SetLoadCaseNames({"Eigengewicht", "Verkehr", "Schnee"});
    grid_.SetNodeList("K%d: %.1lf m", {0.0, 4.0, 9.5});
    grid_.InitGrid();
    grid_.SetLoadCount(loads);
    grid_.ExchangeData(false);
  }
  void Choose(int row, int col, int index) {
    grid_.SetFocusCell(row, col);
    grid_.SetComboIndex(row, col, index);
    grid_.OnComboSelChanged(row, col, index);
  }

  gridtest::FixedMetrics metrics_;
  gridtest::FakeEditorHost host_;
  gridtest::FakeFocus focus_;
  RecordMessages messages_;
  RecordingLoadGrid grid_;
};

TEST_F(GeneralLoadGridTest, ListsFollowWhatIsOfferedAndTheLoadCaseIsAName) {
  Start(2);
  EXPECT_EQ(grid_.GetRowCount(), 4);  // heading, two loads, the entry row
  EXPECT_EQ(grid_.newRows, (std::vector<int>{0, 1}));
  std::vector<std::string> types, dirs, nodes, cases;
  grid_.GetComboOptions(1, gd::kColType, types);
  grid_.GetComboOptions(1, gd::kColDirection, dirs);
  grid_.GetComboOptions(1, gd::kColNode, nodes);
  grid_.GetComboOptions(1, gd::kColCase, cases);
  EXPECT_EQ(types, (std::vector<std::string>{GetLoadTypeName(0), GetLoadTypeName(1), GetLoadTypeName(8),
                                             GetLoadTypeName(10)}));
  EXPECT_EQ(dirs, (std::vector<std::string>{GetLoadDirectionName(1), GetLoadDirectionName(2)}));
  EXPECT_EQ(nodes, (std::vector<std::string>{"K1: 0.0 m", "K2: 4.0 m", "K3: 9.5 m"}));
  EXPECT_EQ(cases, (std::vector<std::string>{"Eigengewicht", "Verkehr", "Schnee"}));
  EXPECT_EQ(grid_.GetItemText(0, gd::kColCase), "Einwirkung");
  EXPECT_EQ(grid_.GetItemText(1, gd::kColCase), "Eigengewicht");
  EXPECT_EQ(grid_.GetItemText(1, gd::kColDirection), GetLoadDirectionName(2));
  EXPECT_TRUE(grid_.IsCellReadOnly(1, gd::kColCaseGen));
  EXPECT_GT(grid_.rowsFormatted[1], 0) << "RowChanged after a row's formats";

  // The second case chosen by name, the type "Einzellast" (third offered),
  // the direction Y (first offered): the table's own loads take them.
  Choose(1, gd::kColCase, 2);
  EXPECT_EQ(grid_.Loads()[0].lc, 3);
  Choose(1, gd::kColType, 2);
  EXPECT_EQ(grid_.Loads()[0].ltype, 8);
  // The line load's kN/m is no force: cleared, shown in the point load's format.
  EXPECT_EQ(grid_.GetItemText(1, gd::kColValue0), "0.0 kN") << "the format from GetValueFormat";
  EXPECT_TRUE(grid_.IsCellReadOnly(1, gd::kColLength)) << "a point load has no length";
  Choose(1, gd::kColDirection, 0);
  EXPECT_EQ(grid_.Loads()[0].direction, 1);
  EXPECT_EQ(grid_.validations, 3);
}

TEST_F(GeneralLoadGridTest, TheEntryRowAddsALoadAndTheMenuDeletesAndCopies) {
  Start(0);
  ASSERT_EQ(grid_.GetRowCount(), 2);
  // A value typed into the entry row: a load with InitNewRow's defaults and
  // the typed value.
  ASSERT_TRUE(grid_.CommitCellText(1, gd::kColValue0, "7.5"));
  ASSERT_EQ(grid_.Loads().size(), 1u);
  EXPECT_DOUBLE_EQ(grid_.Loads()[0].val0.GetValue(), 7.5);
  EXPECT_EQ(grid_.Loads()[0].lc, 1);
  EXPECT_EQ(grid_.GetRowCount(), 3);
  // Nothing typed (an empty text) adds nothing.
  grid_.CommitCellText(2, gd::kColText, "");
  EXPECT_EQ(grid_.Loads().size(), 1u);

  grid_.OnContextMenuCommand(1, gd::kColValue0, CLoadGrid::kCmdCopyLoad);
  ASSERT_EQ(grid_.Loads().size(), 2u);
  EXPECT_DOUBLE_EQ(grid_.Loads()[1].val0.GetValue(), 7.5);
  EXPECT_EQ(grid_.GetRowCount(), 4);
  ASSERT_TRUE(grid_.CommitCellText(2, gd::kColValue0, "1.25"));
  grid_.OnContextMenuCommand(1, gd::kColText, CLoadGrid::kCmdDeleteLoad);
  ASSERT_EQ(grid_.Loads().size(), 1u);
  EXPECT_DOUBLE_EQ(grid_.Loads()[0].val0.GetValue(), 1.25);
  EXPECT_EQ(grid_.GetRowCount(), 3);
  // SetLoadCount shortens the table and its own copy.
  grid_.SetLoadCount(0);
  grid_.ExchangeData(false);
  EXPECT_TRUE(grid_.Loads().empty());
  EXPECT_EQ(grid_.GetRowCount(), 2);
}

}  // namespace
}  // namespace grum::test
