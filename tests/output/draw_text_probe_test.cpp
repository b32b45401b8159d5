// No text overprinted: every picture the report draws of the three shipped
// examples (system, loads, and the diagrams of deflection, rotation, moment,
// shear, soil pressure and reinforcement of the envelope), probed on the
// device's shapes. The box of every text (its measured extent, descenders
// and accents included) must not overlap another text's box nor be crossed
// by a drawn line: the numbers of axes and dimensions (grid values,
// positions along the beam, dimension figures) by no line at all, the other
// texts (value, load, bedding labels, titles) by no line but the fine grey
// grid lines that run through a diagram.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "beam/calc/calculation.h"
#include "beam/data/grumdata.h"
#include "output/draw/drawcolors.h"
#include "output/draw/system/system_drawing.h"
#include "platform/kurvex/kurvex2d.h"
#include "platform/kurvex/scene2d.h"
#include "platform/kurvex/shapes.h"
#include "tests/beam/calc_test_util.h"
#include "tests/beam/data_test_util.h"
#include "tests/output/text_probe.h"

using textprobe::Probe;

TEST(TextProbe, NoTextOverprintedInTheExamplesPictures) {
  grum::beam::testing::EnsureTestHome();
  ApplyDrawingColors(DefaultDrawingColors());
  for (const char* example : {"zweifeldtraeger", "fundamentbalken", "plattenbalken_voute"}) {
    SCOPED_TRACE(example);
    CGrumData g;
    ASSERT_TRUE(grum::beam::testing::ReadPosition(std::string(GRUM_SOURCE_DIR "/examples/") + example + ".tkx", g));
    ASSERT_EQ(grum::beam::CalculateData(g), grum::beam::CalcOutcomeKind::Done);
    std::vector<std::string> faults;
    int pictures = 0;
    for (int mode : {kDrawSystem, kDrawSystemLoads}) {
      CKurvex2D k;
      DrawSystem2D(g, &k, mode);
      ++pictures;
      for (const std::string& f : Probe(std::string(example) + (mode == kDrawSystem ? " System" : " Belastung"), k))
        faults.push_back(f);
    }
    // The envelope's deflection, rotation, moment, shear, soil pressure,
    // bottom and top reinforcement and stirrups, as the report draws them.
    for (int quantity = 1; quantity <= 8; ++quantity) {
      std::string caption;
      g.BuildResultCurve(10000 * (g.maxLK + 1) + quantity, caption);
      g.CloseResultCurve();
      CKurvex2D k;
      DrawSystem2D(g, &k, kDrawSystemLoads);
      ++pictures;
      for (const std::string& f : Probe(std::string(example) + " " + g.ErgebnisText, k)) faults.push_back(f);
      g.KurveX.clear();
      g.KurveWerte.clear();
    }
    EXPECT_EQ(pictures, 10);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first: " << faults.front();
  }
}
