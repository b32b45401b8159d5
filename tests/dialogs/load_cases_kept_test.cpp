// The number of load cases follows the loads, but never below a load case a
// stored combination rule names: that one stays without loads, so the rules
// stay readable and the position calculable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "beam/data/grumdata.h"
#include "dialogs/core/load_rules.h"

namespace {

CLoad LoadInCase(int lc) {
  CLoad l;
  l.lc = lc;
  l.length = 1.0;
  return l;
}

TEST(LoadCasesKept, TheCountNeverDropsBelowACaseTheCombinationsName) {
  struct Case {
    const char* name;
    std::vector<int> loadCases;      // the load case of each load
    std::vector<std::string> rules;  // the stored combinations
    int maxLF;
    bool growOnly;
    int wantMaxLF;
    int wantFlag;  // LKErstellen afterwards (0 before)
  };
  const Case cases[] = {
      {"cases 2 and 3 empty, rules name them", {1}, {"1.35*(1)+1.50*(2)", "1.00*(1)+1.50*(3)"}, 3, false, 3, 0},
      {"case 3 empty, rules name it", {1, 2}, {"1.35*(1)+1.50*(2+3)"}, 3, false, 3, 0},
      {"case 3 empty, rules name only 1 and 2", {1, 2}, {"1.35*(1)+1.50*(2)"}, 3, false, 2, 1},
      {"case 3 empty, a factor 0 still names it", {1}, {"1.35*(1)+0*(3)"}, 3, false, 3, 0},
      {"no combinations: the count follows the loads", {1}, {}, 3, false, 1, 1},
      {"shown again: nothing drops", {1}, {}, 3, true, 3, 0},
      {"a load in case 4 adds a case", {1, 4}, {"1.35*(1)+1.50*(2+3)"}, 3, true, 4, 1},
      {"rules beyond the count add none", {1}, {"1.35*(1)+1.50*(5)"}, 3, false, 3, 0},
      {"no loads and no combinations", {}, {}, 2, false, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CGrumData data;
    for (int lc : c.loadCases) data.Lasten.push_back(LoadInCase(lc));
    for (const std::string& r : c.rules) data.lkData.results.push_back({"Ed", r, r, "", {}});
    data.maxLF = c.maxLF;
    data.LKErstellen = 0;
    EXPECT_EQ(grum::dialogs::FollowLoadCaseCount(data, c.growOnly), c.wantMaxLF != c.maxLF);
    EXPECT_EQ(data.maxLF, c.wantMaxLF);
    EXPECT_EQ(data.LKErstellen, c.wantFlag);
  }
}

}  // namespace
