// Column widths by weight with a least width per column.
#include <gtest/gtest.h>

#include <vector>

#include "grid/core/zep_grid.h"

namespace {

using V = std::vector<int>;

TEST(ColumnLeastWidth, ColumnsBelowTheirLeastWidthHoldItAndTheOthersShareTheRest) {
  struct Case {
    const char* what;
    V weights, visible, least;
    int client;
    V want;
  };
  const Case cases[] = {
      // No least width: the plain weighted widths, the last column 1 (it takes the rest).
      {"none", {1, 1, 2}, {1, 1, 1}, {0, 0, 0}, 400, {100, 100, 1}},
      // Shares 100, 100, 200: column 0 holds 150, the 250 left go 1:2,
      // 250 / 3 = 83.3 rounded down, and the last takes 400 - 233 = 167.
      {"one held", {1, 1, 2}, {1, 1, 1}, {150, 0, 0}, 400, {150, 83, 1}},
      // Shares 300, 100: the last holds 200 and column 0 gets the 200 left.
      {"last held", {3, 1}, {1, 1}, {0, 200}, 400, {200, 200}},
      // 600 needed in 400: every column its least width, the grid scrolls.
      {"too narrow", {1, 1, 2}, {1, 1, 1}, {300, 200, 100}, 400, {300, 200, 100}},
      // A hidden column's least width counts for nothing.
      {"hidden", {1, 1, 1}, {1, 0, 1}, {0, 500, 0}, 300, {150, 0, 1}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WeightedWidths(c.weights, c.visible, c.least, c.client), c.want) << c.what;
}

}  // namespace
