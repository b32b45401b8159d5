// The results page's caption prints its extremes by the report's rule for
// numbers: a value that rounds to zero carries no minus sign.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/core/result_tree.h"

namespace grum::dialogs {
namespace {

TEST(ResultCaption, NoNegativeZero) {
  struct Case {
    std::vector<double> values;
    const char* max;
    const char* min;
  };
  // -0.004 is "-0.00" by printf; 1e-12 and -0.0 are zero; -0.005 rounds
  // away from zero and keeps its sign.
  const Case cases[] = {
      {{-0.004, -0.001}, "max = 0.00", "min =  0.00"},
      {{-0.0, -1e-12}, "max = 0.00", "min =  0.00"},
      {{1e-12, -0.005}, "max = 0.00", "min =  -0.01"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ResultCaption("Querkraft LF 1", c.values), std::string("Querkraft LF 1\r\n") + c.max + "\r\n" + c.min);
}

}  // namespace
}  // namespace grum::dialogs
