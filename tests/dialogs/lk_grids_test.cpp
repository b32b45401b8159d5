// The load-combination grids without a window: the grid core's fakes, edits
// through the one commit path, and what counts is the CLKData afterwards.
#include <gtest/gtest.h>

#include "dialogs/core/lk_grids.h"
#include "grid/core/grid_transfer.h"
#include "tests/grid/grid_fixture.h"
#include "tests/support/testsupport.h"

namespace grum::test {
namespace {

namespace gd = grum::dialogs;

template <class Grid>
void Attach(Grid& grid, gridtest::FixedMetrics& m, gridtest::FakeEditorHost& host, gridtest::FakeFocus& focus) {
  grid.SetTextMetrics(&m);
  grid.SetEditorHost(&host);
  grid.SetFocusChain(&focus);
  host.focus = &focus;
  focus.grid = &grid;
  grid.Create(600, 300);
}

class LKGridTest : public ::testing::Test {
 protected:
  gridtest::FixedMetrics metrics_;
  gridtest::FakeEditorHost host_;
  gridtest::FakeFocus focus_;
  RecordMessages messages_;
};

// Load cases 1..3 with actions 1, 2, 2; the number of load cases changes on
// the load page, the assignments of the cases that stay are kept.
TEST_F(LKGridTest, TheLoadCaseGridFollowsTheNumberOfLoadCasesAndKeepsTheAssignments) {
  CLKData lk;
  lk.SetNorm(3);
  lk.lastfaelle = {{1, 1}, {2, 2}, {3, 2}};
  CLKLastfallGrid grid;
  Attach(grid, metrics_, host_, focus_);
  grid.SetData(&lk);
  grid.InitGrid();
  grid.TransferValues(false);
  ASSERT_EQ(grid.GetRowCount(), 4);
  EXPECT_TRUE(grid.IsCellReadOnly(2, CLKLastfallGrid::kColCase));
  EXPECT_EQ(grid.GetInt(3, CLKLastfallGrid::kColAction), 2);

  // Case 3 goes to action 3, typed.
  ASSERT_TRUE(grid.CommitCellText(3, CLKLastfallGrid::kColAction, "3"));
  EXPECT_EQ(lk.lastfaelle[2].einw, 3);
  // A negative action is refused; the case keeps its action.
  grid.CommitCellText(3, CLKLastfallGrid::kColAction, "-2");
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_EQ(lk.lastfaelle[2].einw, 3);
  EXPECT_EQ(grid.GetInt(3, CLKLastfallGrid::kColAction), 3);

  grid.SetNumOfLastfaelle(5);
  ASSERT_EQ(lk.lastfaelle.size(), 5u);
  const int expected[5][2] = {{1, 1}, {2, 2}, {3, 3}, {4, 0}, {5, 0}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(lk.lastfaelle[i].lf, expected[i][0]) << i;
    EXPECT_EQ(lk.lastfaelle[i].einw, expected[i][1]) << i;
  }
  EXPECT_EQ(grid.GetRowCount(), 6);
  grid.SetNumOfLastfaelle(2);
  ASSERT_EQ(lk.lastfaelle.size(), 2u);
  EXPECT_EQ(lk.lastfaelle[1].einw, 2);
  EXPECT_EQ(grid.GetRowCount(), 3);

  // As stored: a case without an action is left out. Matched by number,
  // case 3 keeps action 2 and case 2 has none.
  lk.lastfaelle = {{1, 1}, {3, 2}};
  EXPECT_FALSE(gd::CasesAreOneToN(lk.lastfaelle, 3));
  grid.SetNumOfLastfaelle(3);
  ASSERT_EQ(lk.lastfaelle.size(), 3u);
  EXPECT_EQ(lk.lastfaelle[1].lf, 2);
  EXPECT_EQ(lk.lastfaelle[1].einw, 0);
  EXPECT_EQ(lk.lastfaelle[2].einw, 2);
  EXPECT_EQ(grid.GetInt(3, CLKLastfallGrid::kColAction), 2);
  EXPECT_TRUE(gd::CasesAreOneToN(lk.lastfaelle, 3));
}

// A load case the user just made belongs to an action at once: load case 1
// to the permanent one (1), a further one to the variable one (2). Cases the
// table knew keep theirs, also none, and so does a stored table read in.
TEST(LKLoadCases, ANewLoadCaseBelongsToAnAction) {
  using Cases = std::vector<CLKData::LK_LastfallType>;
  const struct {
    const char* what;
    Cases before;
    int n;
    bool made;
    std::vector<int> actions;
  } cases[] = {
      {"first load case", {}, 1, true, {1}},
      {"two at once", {}, 2, true, {1, 2}},
      {"two more", {{1, 1}, {2, 2}, {3, 3}}, 5, true, {1, 2, 3, 2, 2}},
      {"case 1 kept", {{1, 2}}, 1, true, {2}},
      {"a gap keeps none", {{1, 1}, {2, 0}, {3, 2}}, 3, true, {1, 0, 2}},
      {"stored gap", {{1, 1}, {3, 2}}, 3, true, {1, 0, 2}},
      {"read in", {{1, 1}}, 3, false, {1, 0, 0}},
  };
  for (const auto& c : cases) {
    const Cases out = gd::CasesOneToN(c.before, c.n, c.made);
    ASSERT_EQ(out.size(), c.actions.size()) << c.what;
    for (std::size_t i = 0; i < out.size(); ++i) {
      EXPECT_EQ(out[i].lf, static_cast<int>(i) + 1) << c.what;
      EXPECT_EQ(out[i].einw, c.actions[i]) << c.what << ", case " << i + 1;
    }
  }
}

// Without any group to offer (a generator session with no code chosen) the
// lists are empty and the grid opens all the same.
TEST_F(LKGridTest, WithoutAnOfferedGroupTheActionGridStillOpens) {
  CLKData lk;
  lk.einwirkungen.resize(1);
  lk.einwirkungen[0].einw = 1;
  CLKEinwGrid grid;
  Attach(grid, metrics_, host_, focus_);
  grid.SetData(&lk);
  grid.InitGrid();
  grid.TransferValues(false);
  EXPECT_FALSE(grid.HasGroups());
  EXPECT_EQ(grid.GetRowCount(), 3);
  std::vector<std::string> options{"x"};
  grid.GetComboOptions(1, CLKEinwGrid::kColGroup, options);
  EXPECT_TRUE(options.empty());
  grid.GetComboOptions(1, CLKEinwGrid::kColCategory, options);
  EXPECT_TRUE(options.empty());
  EXPECT_EQ(grid.GetInt(1, CLKEinwGrid::kColNumber), 1);
}

// An action's group pasted into its list cell does what choosing it in the
// list does: a permanent action made variable has its category cells open
// and the duration class a variable action starts with (EN 1990: category 1
// suggests "mittel"), a variable one made permanent has them locked. A paste
// used to leave the cells as the old group had them.
TEST_F(LKGridTest, AGroupPastedIsTakenAsTheListsChoiceWouldBe) {
  CLKData lk;
  lk.SetNorm(3);
  lk.lastfaelle = {{1, 1}, {2, 2}};
  lk.einwirkungen.resize(2);
  lk.einwirkungen[0].einw = 1;
  lk.einwirkungen[1].einw = 2;
  lk.einwirkungen[1].indexGruppe = lk.einwirkungen[1].indexGruppeHHHH = 1;
  lk.einwirkungen[1].indexKategorie = 1;
  lk.einwirkungen[1].indexKLED = 2;
  CLKEinwGrid grid;
  Attach(grid, metrics_, host_, focus_);
  grid.SetData(&lk);
  grid.InitGrid();
  grid.TransferValues(false);
  std::vector<std::string> groups;
  grid.GetComboOptions(1, CLKEinwGrid::kColGroup, groups);
  ASSERT_GE(groups.size(), 2u);
  ASSERT_TRUE(grid.IsCellReadOnly(1, CLKEinwGrid::kColCategory));

  ASSERT_TRUE(gridtransfer::PasteCellsFromText(grid, {1, CLKEinwGrid::kColGroup}, groups[1], false));
  EXPECT_FALSE(grid.IsCellReadOnly(1, CLKEinwGrid::kColCategory));
  EXPECT_FALSE(grid.IsCellReadOnly(1, CLKEinwGrid::kColDuration));
  EXPECT_EQ(lk.einwirkungen[0].indexGruppeHHHH, 1);
  EXPECT_EQ(lk.einwirkungen[0].indexKLED, lk.GetDefaultDurationClass(1, 1));

  ASSERT_TRUE(gridtransfer::PasteCellsFromText(grid, {2, CLKEinwGrid::kColGroup}, groups[0], false));
  EXPECT_TRUE(grid.IsCellReadOnly(2, CLKEinwGrid::kColCategory));
  EXPECT_EQ(lk.einwirkungen[1].indexGruppeHHHH, 0);
  EXPECT_EQ(messages_.count(), 0u);
}

// An action a load take-over made is made again from its source at every
// reading of the position: the grid shows it locked, as a read-only action,
// rather than take an edit that the next reading undoes without a word.
TEST_F(LKGridTest, AnActionMadeByATakeOverIsShownLocked) {
  CLKData lk;
  lk.SetNorm(3);
  lk.lastfaelle = {{1, 1}, {2, 2}, {3, 3}};
  lk.einwirkungen.resize(3);
  for (int i = 0; i < 3; ++i) lk.einwirkungen[static_cast<std::size_t>(i)].einw = i + 1;
  for (const std::size_t i : {std::size_t{1}, std::size_t{2}}) {
    lk.einwirkungen[i].indexGruppe = lk.einwirkungen[i].indexGruppeHHHH = 1;
    lk.einwirkungen[i].indexKategorie = 1;
  }
  lk.einwirkungen[2].indexLuda = 1;  // made by the first take-over
  CLKEinwGrid grid;
  Attach(grid, metrics_, host_, focus_);
  grid.SetData(&lk);
  grid.InitGrid();
  grid.TransferValues(false);
  ASSERT_EQ(grid.GetRowCount(), 5);
  for (const int c : {CLKEinwGrid::kColNumber, CLKEinwGrid::kColGroup, CLKEinwGrid::kColCategory}) {
    EXPECT_FALSE(grid.IsCellReadOnly(2, c)) << "own action, column " << c;
    EXPECT_TRUE(grid.IsCellReadOnly(3, c)) << "taken-over action, column " << c;
  }
  EXPECT_FALSE(gridtransfer::PasteCellsFromText(grid, {3, CLKEinwGrid::kColCategory}, "Windlasten", false));
  grid.OnContextMenuCommand(3, CLKEinwGrid::kColNumber, CLKEinwGrid::kCmdDeleteAction);
  ASSERT_EQ(lk.einwirkungen.size(), 3u) << "not deleted: the take-over makes it again";
  EXPECT_EQ(lk.einwirkungen[2].indexKategorie, 1);
  EXPECT_EQ(messages_.count(), 1u);
  // The engineer's own action is deleted as before.
  grid.OnContextMenuCommand(2, CLKEinwGrid::kColNumber, CLKEinwGrid::kCmdDeleteAction);
  ASSERT_EQ(lk.einwirkungen.size(), 2u);
  EXPECT_EQ(lk.einwirkungen[1].einw, 3);
}

TEST(LKRules, TheHeightAboveSeaLevelMustBeANumberAsAWhole) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  } cases[] = {{"1200", true, 1200.0}, {"  850,5 ", true, 850.5}, {"-3", true, -3.0},
               {"abc", false, 0},      {"12m", false, 0},         {"", false, 0}};
  for (const Case& c : cases) {
    const auto h = gd::ParseHeightAboveSea(c.text);
    EXPECT_EQ(h.has_value(), c.ok) << c.text;
    if (h) {
      EXPECT_DOUBLE_EQ(*h, c.value) << c.text;
    }
  }
  EXPECT_EQ(gd::HeightText(1200.0), "    1200");
}

// A run of the generator and edits, then the backup put back: the actions,
// the combinations and the settings of the dialog are those of before.
TEST(LKRules, TheBackupPutsBackWhatTheActionDialogChanges) {
  CLKData lk;
  lk.SetNorm(3);
  lk.SetModus(3);
  lk.lastfaelle = {{1, 1}, {2, 2}};
  lk.UpdateActionsFromLoadCases();
  lk.einwirkungen[1].indexGruppe = lk.einwirkungen[1].indexGruppeHHHH = 1;
  std::vector<std::string> groups;
  lk.BuildGroupList(groups);
  ASSERT_TRUE(lk.Calc());
  const std::size_t combinations = lk.results.size();
  ASSERT_GT(combinations, 0u);

  CLKData backup;
  gd::BackUpCombinationData(backup, lk);
  lk.einwirkungen[1].indexGruppe = lk.einwirkungen[1].indexGruppeHHHH = 0;
  lk.einwirkungen.push_back({});
  lk.einwirkungen.back().einw = 7;
  lk.GInfFactor = 1.111111111111111;
  lk.schneeHoehe = 900.0;
  lk.nachweisMitGammaInf = false;
  ASSERT_TRUE(lk.Calc());
  gd::RestoreCombinationData(lk, backup);

  ASSERT_EQ(lk.einwirkungen.size(), 2u);
  EXPECT_EQ(lk.einwirkungen[1].indexGruppeHHHH, 1);
  EXPECT_EQ(lk.results.size(), combinations);
  EXPECT_EQ(lk.GInfFactor, 1.0);
  EXPECT_EQ(lk.schneeHoehe, 0.0);
  EXPECT_TRUE(lk.nachweisMitGammaInf);
}

// What the combination dialog refuses at OK, in the calculation's words:
// a rule naming a load case the position does not have (three here), a
// situation the combination code (EC) does not form. Every rule is judged
// before any situation, as the calculation reads them.
TEST(LKRules, CombinationsAreJudgedAsTheCalculationReadsThem) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> combinations;  // (situation, rule)
    const char* refused;  // "" when taken
  } cases[] = {
      {{{"Ed", "1.35*(1)+1.50*(2)+1.50*(3)"}, {"Ed,perm", "1.00*(1)+0.30*(2)"}}, ""},
      {{{"Ed", "1.35*(1)"}, {"Ed", "1.35*(1)+1.50*(7)"}},
       "Lastkombination 2: Die Regel \"1.35*(1)+1.50*(7)\" nennt Lastfall 7; möglich sind die Lastfälle 1 bis 3."},
      {{{"ED", "1.35*(1)"}},
       "Lastkombination 1: Der Nachweis \"ED\" ist keine Bemessungssituation nach EC; möglich sind: Ed, Ed,A, "
       "Ed,perm, Ed,freq, EQU, Ed,rare, GEO,C, STR,GEO 1."},
      {{{"Quatsch", "1.35*(1)"}, {"Ed", "1.35*(4)"}},
       "Lastkombination 2: Die Regel \"1.35*(4)\" nennt Lastfall 4; möglich sind die Lastfälle 1 bis 3."},
      {{{"Ed", "1.35*(1)"}, {"GZ 2", "1.00*(1)"}},
       "Lastkombination 2: Der Nachweis \"GZ 2\" ist keine Bemessungssituation nach EC"},
  };
  for (const Case& c : cases) {
    CLKData lk;
    lk.SetNorm(3);
    lk.lastfaelle = {{1, 1}, {2, 2}, {3, 2}};
    for (const auto& [art, rule] : c.combinations) {
      lk.results.emplace_back();
      lk.results.back().art = art;
      lk.results.back().regel = lk.results.back().regelUser = rule;
    }
    const std::string problem = gd::CombinationRulesProblem(lk);
    if (std::string(c.refused).empty()) {
      EXPECT_EQ(problem, "");
    } else {
      EXPECT_EQ(problem.rfind(c.refused, 0), 0u) << problem;
    }
  }
}

}  // namespace
}  // namespace grum::test
