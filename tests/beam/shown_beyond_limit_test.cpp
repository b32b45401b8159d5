// A value refused for passing a limit is shown with the digits that pass it.
#include <gtest/gtest.h>

#include "beam/data/limits.h"

namespace {

TEST(ShownBeyondLimit, TheShownValueLiesBeyondTheLimitAsTheValueDoes) {
  struct Case {
    double value;
    const char* shown;
  };
  const Case cases[] = {
      {10000000.0001, "10000000.0001"},  // "%.6g" would read "1e+07", the limit itself
      {10000001.0, "10000001"},
      {10000000.000000002, "10000000.000000002"},  // the next double above 1e7
      {1e12, "1e+12"},                            // far beyond: six digits show it
      {12345678.9, "1.23457e+07"},
  };
  for (const Case& c : cases) EXPECT_EQ(grum::beam::data::ShownBeyondLimit(c.value, 1.0e7), c.shown) << c.value;
}

}  // namespace
