// The message list of the input check: counts, targets and the jump through
// the main dialog's page selection.
#include "docbase/base/plau_ctrl.h"

#include <gtest/gtest.h>

#include "docbase/base/page_selector.h"

namespace {

struct RecordingSelector : grum::docbase::PageSelector {
  std::vector<std::string> calls;
  void SelectPage(int index) override { calls.push_back("page " + std::to_string(index)); }
  void SelectField(const PlauMessage& m) override {
    calls.push_back("field " + std::to_string(m.gridIndex) + " " + std::to_string(m.row) + " " +
                    std::to_string(m.column) + " " + std::to_string(m.control));
  }
  void RepaintDialog() override { calls.push_back("repaint"); }
};

TEST(PlauCtrl, CountsBySeverityAndKeepsOrder) {
  CPlauCtrlV2 list;
  EXPECT_EQ(list.GetCount(), 0);
  list.AddGridMessage(PlauMessage::kError, "a", 2, 0, 3, 2);
  list.AddMessage(PlauMessage::kWarning, "b", 1, 14329, false);
  list.AddMessage(0x1000, "c", -1, -1, false);
  list.AddMessage(PlauMessage::kError, "d", 4, static_cast<CZEPGridCtrl*>(nullptr), 1, 6);
  EXPECT_EQ(list.GetCount(), 4);
  EXPECT_EQ(list.CountErrors(), 2);
  EXPECT_EQ(list.CountWarnings(), 1);
  EXPECT_EQ(list.CountSeverity(0x1000), 1);
  EXPECT_EQ(list.Texts(), (std::vector<std::string>{"a", "b", "c", "d"}));
  // notError follows the severity; a control message has no cell.
  EXPECT_EQ(list.GetMessage(0).notError, 0);
  EXPECT_EQ(list.GetMessage(1).notError, 1);
  EXPECT_EQ(list.GetMessage(2).notError, 1);
  EXPECT_EQ(list.GetMessage(1).row, -1);
  EXPECT_EQ(list.GetMessage(1).column, -1);
  EXPECT_EQ(list.GetMessage(1).control, 14329);
  EXPECT_EQ(list.GetMessage(0).control, -1);
  // Outside the list: a message with the defaults.
  EXPECT_EQ(list.GetMessage(4).text, "");
  EXPECT_EQ(list.GetMessage(-1).page, -1);
  list.RemoveAllMessages();
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(PlauCtrl, TargetIsAnyOfPageGridRowColumnOrControl) {
  struct Case {
    int page, gridIndex, row, column, control;
    bool target;
  };
  const Case cases[] = {
      {-1, -1, -1, -1, -1, false}, {0, -1, -1, -1, -1, true},   {-1, 0, -1, -1, -1, true},
      {-1, -1, 0, -1, -1, true},   {-1, -1, -1, 0, -1, true},   {-1, -1, -1, -1, 14329, true},
  };
  for (const Case& c : cases) {
    PlauMessage m;
    m.page = c.page;
    m.gridIndex = c.gridIndex;
    m.row = c.row;
    m.column = c.column;
    m.control = c.control;
    EXPECT_EQ(CPlauCtrlV2::HasTarget(m), c.target) << c.page << c.gridIndex << c.row << c.column << c.control;
  }
  PlauMessage withGrid;
  withGrid.grid = reinterpret_cast<CZEPGridCtrl*>(&withGrid);  // only compared, never used
  EXPECT_TRUE(CPlauCtrlV2::HasTarget(withGrid));
}

TEST(PlauCtrl, JumpNeedsMainDialogAndTabAndATarget) {
  CPlauCtrlV2 list;
  list.AddGridMessage(PlauMessage::kError, "d1 + d2", 2, 1, 3, 4);
  list.AddMessage(PlauMessage::kError, "no target", -1, -1, false);
  list.AddMessage(PlauMessage::kWarning, "control only", -1, 14329, true);
  RecordingSelector dlg;

  list.JumpToField(list.GetMessage(0));  // no main dialog yet
  list.SetMainDialog(&dlg, -1);          // no tab control
  list.JumpToField(list.GetMessage(0));
  EXPECT_TRUE(dlg.calls.empty());

  list.SetMainDialog(&dlg, 26000);
  list.JumpToField(list.GetMessage(1));
  EXPECT_TRUE(dlg.calls.empty());
  list.JumpToField(list.GetMessage(0));
  EXPECT_EQ(dlg.calls, (std::vector<std::string>{"page 2", "field 1 3 4 -1", "repaint"}));
  dlg.calls.clear();
  list.JumpToField(list.GetMessage(2));
  EXPECT_EQ(dlg.calls, (std::vector<std::string>{"field -1 -1 -1 14329", "repaint"}));
}

}  // namespace
