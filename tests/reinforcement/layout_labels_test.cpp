// Labels of the layout picture for odd ranges: a range drawn backwards, one
// providing nothing and one whose area is not a number are labelled where
// they can be or left out, never written at a place that is not a number.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/kurvex/kurvex2d.h"
#include "reinforcement/rfdata.h"
#include "tests/reinforcement/rf_support.h"

using grum::kurvex::KurvexCall;
using rftest::Bars;
using rftest::C;

TEST(LayoutLabels, OddRangesGiveNoTextAtAPlaceThatIsNoNumber) {
  CRFData data;
  CKurvex2D device(800, 500);
  device.StartRecording();
  data.m_pKurvex = &device;
  data.reqBotAS = C({0, 4, 10, 4});
  data.botRanges = {Bars(6, 2, 16, 2), Bars(0, 10, 12, 2), Bars(3, 4, 20, 2), Bars(-1, 0.01, 10, 2)};
  data.botRanges[0].provided = 4.0;  // from 6 back to 2
  data.botRanges[1].provided = 0.0;  // provides nothing
  data.botRanges[2].provided = std::numeric_limits<double>::quiet_NaN();
  data.botRanges[3].provided = 1.0;  // reaches left of the area axis
  ASSERT_TRUE(data.DrawLayout(CRFData::kViewBottom, 1));
  int labels = 0;
  for (const KurvexCall& c : device.Calls()) {
    if (c.name != "DrawText") continue;
    EXPECT_TRUE(std::isfinite(c.Num(0)) && std::isfinite(c.Num(1))) << c.ToString();
    if (c.Text(4).find("Ø") != std::string::npos) ++labels;
  }
  // The range without a number for its area has no place; the others are labelled.
  EXPECT_EQ(labels, 3);
}
