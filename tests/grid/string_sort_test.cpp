#include "grid/core/tree_helpers.h"

#include <gtest/gtest.h>

namespace {

using List = std::vector<std::string>;

TEST(SortStringList, AscendingWithAndWithoutCase) {
  struct Case {
    List in;
    bool caseSensitive;
    List out;
  };
  const Case cases[] = {
      // Upper-case letters sort before lower-case ones when case counts.
      {{"b", "B", "a", "C"}, true, {"B", "C", "a", "b"}},
      // Without case, "b" and "B" are equal and keep their order, whatever
      // stands between them.
      {{"b", "B", "a", "C"}, false, {"a", "b", "B", "C"}},
      {{"B", "c", "b", "A"}, false, {"A", "B", "b", "c"}},
      {{"Träger 2", "Träger 10", "Decke"}, true, {"Decke", "Träger 10", "Träger 2"}},
      {{}, false, {}},
  };
  for (const Case& c : cases) {
    List l = c.in;
    SortStringList(l, c.caseSensitive);
    EXPECT_EQ(l, c.out) << ::testing::PrintToString(c.in) << " case " << c.caseSensitive;
  }
}

}  // namespace
