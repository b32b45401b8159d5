// The load table without a window: the grid over the position's data with
// the grid core's fakes. Edits go the grid's one commit path; what counts is
// the position's data afterwards.
#include <gtest/gtest.h>

#include "beam/data/grumdata.h"
#include "dialogs/core/grum_load_grid.h"
#include "dialogs/core/load_rules.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/grid/grid_fixture.h"

namespace grum::test {
namespace {

namespace gd = grum::dialogs;

CLoad Uniform(int lc, int node, double offset, double length, double q, int type = 0) {
  CLoad l;
  l.lc = lc, l.ltype = type, l.node = node, l.direction = 2, l.bHasDirection = 1;
  l.offset = offset, l.length = length, l.val0 = q;
  return l;
}

class LoadGridTest : public DialogTest {
 protected:
  // Two fields of 5.0 m and 6.5 m; the beam ends at 11.5 m.
  void Start(std::vector<CLoad> loads) {
    data_.FeldLaengen = {CDouble(5.0), CDouble(6.5)};
    data_.Querschnitte.assign(2, CGrumData::CQuer());
    data_.Lager.assign(3, CSupport());
    data_.Lasten = std::move(loads);
    data_.maxLF = gd::HighestLoadCase(data_.Lasten);
    data_.UpdateVariables();  // "tl", "l1", ... as the position has them
    grid_.SetTextMetrics(&metrics_);
    grid_.SetEditorHost(&host_);
    grid_.SetFocusChain(&focus_);
    host_.focus = &focus_;
    focus_.grid = &grid_;
    grid_.Create(900, 300);
    grid_.SetData(&data_);
    grid_.SetLoadCasesChanged([this] { ++loadCaseChanges_; });
    grid_.InitGrid();
    grid_.ExchangeData(false);
  }
  bool Commit(int row, int col, const char* text) { return grid_.CommitCellText(row, col, text); }

  gridtest::FixedMetrics metrics_;
  gridtest::FakeEditorHost host_;
  gridtest::FakeFocus focus_;
  RecordMessages messages_;
  CGrumData data_;
  CGrumLoadGrid grid_;
  int loadCaseChanges_ = 0;
};

TEST_F(LoadGridTest, LoadsAreShownWithTheirNodesUnitsAndUnusedCellsLocked) {
  Start({Uniform(1, 0, 0.0, 5.0, 2.5), Uniform(2, 1, 1.5, 0.0, 30.0, 10), Uniform(1, 0, 0.0, 0.0, 12.34, 11)});
  EXPECT_EQ(grid_.GetRowCount(), 5);
  std::vector<std::string> nodes;
  grid_.GetComboOptions(1, gd::kColNode, nodes);
  EXPECT_EQ(nodes, (std::vector<std::string>{"1 (x=0.00 m)", "2 (x=5.00 m)", "3 (x=11.50 m)"}));
  EXPECT_EQ(grid_.GetItemText(1, gd::kColType), "Gleichlast");
  EXPECT_EQ(grid_.GetItemText(1, gd::kColValue0), "2.50 kN/m");
  EXPECT_EQ(grid_.GetItemText(1, gd::kColLength), "5.00 m");
  EXPECT_EQ(grid_.GetItemText(2, gd::kColNode), "2 (x=5.00 m)");
  EXPECT_EQ(grid_.GetItemText(2, gd::kColValue0), "30.00 kN");
  // A point load has no length; the self-weight nothing from the node on.
  EXPECT_TRUE(grid_.IsCellReadOnly(2, gd::kColLength));
  EXPECT_EQ(grid_.GetItemText(2, gd::kColLength), "");
  for (int c = gd::kColNode; c < gd::kLoadColumns; ++c) {
    EXPECT_TRUE(grid_.IsCellReadOnly(3, c)) << c;
    EXPECT_EQ(grid_.GetItemText(3, c), "") << c;
  }
  // The module shows only its columns.
  for (int c = 0; c < gd::kLoadColumns; ++c) EXPECT_EQ(grid_.IsColumnVisible(c), !gd::ModuleHidesColumn(c)) << c;
  EXPECT_EQ(grid_.GetItemText(0, gd::kColCase), "LF");
  EXPECT_EQ(grid_.GetItemText(0, gd::kColValue0), "P");
  // An untouched grid writes nothing.
  grid_.ExchangeData(true);
  EXPECT_FALSE(grid_.Modified());
  EXPECT_EQ(loadCaseChanges_, 0);
}

TEST_F(LoadGridTest, TypingIntoTheEntryRowAddsALoadWithTheDefaults) {
  Start({Uniform(2, 1, 0.0, 6.5, 4.5)});
  // Nothing typed adds nothing.
  Commit(2, gd::kColCase, "0");
  ASSERT_EQ(data_.Lasten.size(), 1u);
  EXPECT_EQ(grid_.GetRowCount(), 3);

  ASSERT_TRUE(Commit(2, gd::kColText, "Nutzlast"));
  ASSERT_EQ(data_.Lasten.size(), 2u);
  const CLoad& added = data_.Lasten[1];
  EXPECT_EQ(added.desc, "Nutzlast");
  EXPECT_EQ(added.lc, 2);                  // the load case above
  EXPECT_EQ(added.val0.GetValue(), 4.5);   // under a "Gleichlast" its value
  EXPECT_EQ(added.length.GetText(), "tl");
  EXPECT_EQ(added.ez.GetText(), "-profH/2.0");
  EXPECT_EQ(added.ltype, 0);
  EXPECT_EQ(added.node, 0);
  EXPECT_EQ(grid_.GetRowCount(), 4);
  EXPECT_TRUE(grid_.Modified());

  // Under a point load the new one starts with 1.0.
  ASSERT_TRUE(Commit(2, gd::kColType, "Einzellast/Moment"));
  EXPECT_EQ(data_.Lasten[1].ltype, 10);
  ASSERT_TRUE(Commit(3, gd::kColValue0, "7,5"));
  ASSERT_EQ(data_.Lasten.size(), 3u);
  EXPECT_EQ(data_.Lasten[2].val0.GetValue(), 7.5);
  ASSERT_TRUE(Commit(4, gd::kColText, "x"));
  ASSERT_EQ(data_.Lasten.size(), 4u);
  EXPECT_EQ(data_.Lasten[3].val0.GetValue(), 7.5);  // under the "Gleichlast" of row 3
  EXPECT_TRUE(messages_.texts().empty());
}

TEST_F(LoadGridTest, ALoadBeyondTheBeamEndIsRefusedNamingTheRowAndTheDataStays) {
  Start({Uniform(1, 0, 0.0, 5.0, 2.5), Uniform(1, 1, 0.0, 6.5, 3.0)});
  Commit(2, gd::kColOffset, "1");  // would reach 12.5 m
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_NE(messages_.texts()[0].find("Zeile 2"), std::string::npos) << messages_.texts()[0];
  EXPECT_NE(messages_.texts()[0].find("Last ausserhalb des Trägers nicht erlaubt!"), std::string::npos);
  EXPECT_EQ(data_.Lasten[1].offset.GetValue(), 0.0);
  EXPECT_EQ(grid_.GetItemText(2, gd::kColOffset), "0.00 m");
  EXPECT_FALSE(grid_.Modified());
  // Within the millimetre it passes.
  ASSERT_TRUE(Commit(2, gd::kColLength, "6,5005"));
  EXPECT_EQ(messages_.count(), 1u);
  EXPECT_EQ(data_.Lasten[1].length.GetValue(), 6.5005);
  // A negative distance is refused as well.
  Commit(1, gd::kColOffset, "-1");
  ASSERT_EQ(messages_.count(), 2u);
  EXPECT_NE(messages_.texts()[1].find("Zeile 1: Negativer Lastabstand nicht erlaubt!"), std::string::npos);
  EXPECT_EQ(data_.Lasten[0].offset.GetValue(), 0.0);
}

// Two loads left without their field: each row is checked on its own, so
// either can be repaired or deleted while the other still waits.
TEST_F(LoadGridTest, EachStrandedLoadCanBeRepairedOnItsOwn) {
  Start({Uniform(1, 0, 0.0, 5.0, 2.5), Uniform(1, 1, 0.0, 4.0, 3.0), Uniform(1, 1, 1.0, 2.0, 4.0)});
  // The second field is gone (as after a system change answered so).
  data_.FeldLaengen.pop_back();
  data_.Lager.pop_back();
  data_.UpdateVariables();
  grid_.ExchangeData(false);
  ASSERT_TRUE(Commit(2, gd::kColNode, "1 (x=0.00 m)"));
  EXPECT_EQ(data_.Lasten[1].node, 0);
  ASSERT_TRUE(Commit(2, gd::kColLength, "5"));
  EXPECT_EQ(data_.Lasten[1].length.GetValue(), 5.0);
  EXPECT_TRUE(messages_.texts().empty()) << messages_.texts()[0];
  // A change that leaves the row unable to stand is refused by the row's own reason.
  Commit(3, gd::kColValue0, "5");
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_EQ(messages_.texts()[0].rfind("Zeile 3: ", 0), 0u) << messages_.texts()[0];
  EXPECT_EQ(data_.Lasten[2].val0.GetValue(), 4.0);
  // Deleting it is never refused.
  grid_.OnContextMenuCommand(3, gd::kColText, CGrumLoadGrid::kCmdDeleteLoad);
  EXPECT_EQ(data_.Lasten.size(), 2u);
  EXPECT_EQ(messages_.count(), 1u);
}

// What the calculation refuses the table refuses, with the calculation's reason.
TEST_F(LoadGridTest, WhatTheCalculationRefusesIsRefusedWhenTyped) {
  struct Case {
    int row, col;
    const char* text;
    const char* reason;
  };
  const Case cases[] = {
      {1, gd::kColLength, "0", "Zeile 1: Last 1: Lastlänge 0 m ist nicht zulässig (mindestens 0.001 m)."},
      {2, gd::kColLength, "0,0004", "Zeile 2: Last 2: Lastlänge 0.0004 m ist nicht zulässig (mindestens 0.001 m)."},
      {2, gd::kColOffset, "6,5", "Zeile 2: Last 2 liegt hinter dem Trägerende."},
      {2, gd::kColNode, "3 (x=11.50 m)", "Zeile 2: Last 2: Feld 3 ist nicht vorhanden."},
      // One bound for load values, named with the value and the bound.
      {1, gd::kColValue0, "1e308",
       "Zeile 1: Last 1: Lastwert 1e+308 ist nicht zulässig (Betrag höchstens 1000000 kN, kN/m oder kNm)."},
      {1, gd::kColValue0, "-1000000,5",
       "Zeile 1: Last 1: Lastwert -1000000.5 ist nicht zulässig (Betrag höchstens 1000000 kN, kN/m oder kNm)."},
  };
  Start({Uniform(1, 0, 0.0, 5.0, 2.5), Uniform(1, 1, 0.0, 0.001, 3.0)});
  const std::vector<CLoad> before = data_.Lasten;
  for (const Case& c : cases) {
    RecordMessages messages;
    data_.Lasten = before;
    grid_.ExchangeData(false);
    Commit(c.row, c.col, c.text);
    ASSERT_EQ(messages.count(), 1u) << c.text;
    EXPECT_EQ(messages.texts()[0].rfind(c.reason, 0), 0u) << messages.texts()[0];
    EXPECT_TRUE(data_.Lasten == before) << c.text;
    EXPECT_FALSE(grid_.Modified());
  }
}

TEST_F(LoadGridTest, BecomingSelfWeightLocksTheRowAndLoadCasesFollowTheLoads) {
  Start({Uniform(1, 0, 0.0, 5.0, 2.5), Uniform(2, 1, 0.0, 6.5, 3.0)});
  ASSERT_TRUE(Commit(1, gd::kColType, "Eigengewicht"));
  EXPECT_EQ(data_.Lasten[0].ltype, 11);
  EXPECT_EQ(data_.Lasten[0].val0.GetValue(), gd::kSelfWeightValue);
  for (int c = gd::kColNode; c < gd::kLoadColumns; ++c) EXPECT_TRUE(grid_.IsCellReadOnly(1, c)) << c;

  // A load in load case 3: three load cases, the actions must be formed anew.
  ASSERT_TRUE(Commit(2, gd::kColCase, "3"));
  EXPECT_EQ(data_.Lasten[1].lc, 3);
  EXPECT_EQ(data_.maxLF, 3);
  EXPECT_EQ(data_.LKErstellen, 1);
  EXPECT_EQ(loadCaseChanges_, 1);
  data_.LKErstellen = 0;
  // Deleting the only load of case 3 lowers the count and asks again.
  grid_.OnContextMenuCommand(2, gd::kColText, CGrumLoadGrid::kCmdDeleteLoad);
  ASSERT_EQ(data_.Lasten.size(), 1u);
  EXPECT_EQ(data_.maxLF, 1);
  EXPECT_EQ(data_.LKErstellen, 1);
  EXPECT_EQ(grid_.GetRowCount(), 3);
  // Copying puts the copy right after its load.
  grid_.OnContextMenuCommand(1, gd::kColText, CGrumLoadGrid::kCmdCopyLoad);
  ASSERT_EQ(data_.Lasten.size(), 2u);
  EXPECT_EQ(data_.Lasten[1].ltype, 11);
  // A load case below 1 is refused.
  Commit(1, gd::kColCase, "0");
  EXPECT_EQ(data_.Lasten[0].lc, 1);
  EXPECT_FALSE(messages_.texts().empty());
}

TEST_F(LoadGridTest, TheHeadersFollowTheSelectedLoadAndTheMenuStaysOnTheLoads) {
  CLoad point = Uniform(1, 1, 1.0, 0.0, 30.0, 10);
  point.direction = 1;  // stored along Y; the calculation takes it as vertical all the same
  Start({Uniform(1, 0, 0.0, 5.0, 2.5), point});
  grid_.SelectCell(2, gd::kColText);
  EXPECT_EQ(grid_.GetItemText(0, gd::kColLength), "---");
  EXPECT_EQ(grid_.GetItemText(0, gd::kColValue0), "Pz");
  EXPECT_EQ(grid_.GetItemText(0, gd::kColValue0 + 1), "My");
  EXPECT_EQ(grid_.GetHighlightRow(), 2);
  grid_.SelectCell(1, gd::kColText);
  EXPECT_EQ(grid_.GetItemText(0, gd::kColLength), "Länge");
  EXPECT_EQ(grid_.GetItemText(0, gd::kColValue0), "P");
  EXPECT_EQ(grid_.GetItemText(0, gd::kColValue0 + 1), "---");
  EXPECT_EQ(grid_.GetHighlightRow(), 1);

  // "Last löschen" and "Last kopieren" on the load rows, within the grid's columns.
  ASSERT_EQ(grid_.MenuItems().size(), 2u);
  for (const auto& item : grid_.MenuItems()) {
    EXPECT_EQ(item.range, CCellRange(1, 0, 2, gd::kLoadColumns - 1)) << item.strText;
  }
  EXPECT_EQ(grid_.MenuItems()[0].strText, "Last löschen");
  EXPECT_EQ(grid_.MenuItems()[1].strText, "Last kopieren");
  // A command on the entry row or beyond does nothing.
  grid_.OnContextMenuCommand(3, gd::kColText, CGrumLoadGrid::kCmdDeleteLoad);
  grid_.OnContextMenuCommand(9, gd::kColText, CGrumLoadGrid::kCmdCopyLoad);
  EXPECT_EQ(data_.Lasten.size(), 2u);
  EXPECT_FALSE(grid_.Modified());
}

}  // namespace
}  // namespace grum::test
