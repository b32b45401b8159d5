// A symmetric beam prints symmetric values: the two halves of its solution
// differ in the last bits (10.125 becomes 10.124999999999975 on one side,
// values taken from a calculated two-span position), and both must print as
// the half they are, rounded away from zero. A value that truly lies below
// the half keeps its digits.
#include <gtest/gtest.h>

#include "platform/rtf/rtf_text.h"

TEST(NumberSolverNoise, NearHalvesOfASymmetricSolutionPrintAlike) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      // Pairs printed by the two-span example (moment 70.875, 10.125 kNm).
      {10.124999999999975, 2, "10.13"}, {10.124999999999993, 2, "10.13"},
      {70.87499999999997, 2, "70.88"},  {70.87500000000003, 2, "70.88"},
      {-253.12499999999994, 2, "-253.13"}, {-0.0012499999999999998, 4, "-0.0013"},
      // Not halves: a hundred-millionth below, or far below.
      {10.1249999, 2, "10.12"},          {70.874, 2, "70.87"},
      {1234567.894, 2, "1234567.89"},    {1234567.8949, 2, "1234567.89"},
  };
  for (const Case& c : cases) EXPECT_EQ(grum::rtf::FormatFixed(c.value, c.decimals), c.text) << c.value;
}
