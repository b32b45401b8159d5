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

// The results diagram of a long beam as the window shows it, where small
// texts are drawn taller than the picture makes them: 50 fields of 4 to 6 m
// on rigid supports, a permanent load on all fields and an imposed one on
// every other field, so every field and every support has its peak. At the
// window's sizes of the results page no text may lie on another nor be
// crossed by a line; labels are left out where they would crowd.
TEST(TextProbe, FiftyFieldResultsDiagramInTheWindow) {
  grum::beam::testing::EnsureTestHome();
  ApplyDrawingColors(DefaultDrawingColors());
  std::vector<double> lengths;
  for (int f = 0; f < 50; ++f) lengths.push_back(4.0 + (f % 3));
  CGrumData g;
  grum::beam::testing::MakeCalcBeam(g, lengths, 30.0, 60.0, 6);
  g.BetonID = 3;
  grum::beam::testing::SetLoadCases(g, {1, 2});
  for (int f = 0; f < 50; ++f) {
    grum::beam::testing::AddLineLoad(g, 1, f, 25.0, 0.0, lengths[static_cast<std::size_t>(f)]);
    if (f % 2 == 0) grum::beam::testing::AddLineLoad(g, 2, f, 15.0, 0.0, lengths[static_cast<std::size_t>(f)]);
  }
  grum::beam::testing::SetCombinations(g, {{"Ed", "1.35*(1)+1.50*(2)"},
                                            {"Ed", "1.35*(1)"},
                                            {"Ed,perm", "1.00*(1)+0.30*(2)"},
                                            {"Ed,rare", "1.00*(1)+1.00*(2)"}});
  ASSERT_EQ(grum::beam::CalculateData(g), grum::beam::CalcOutcomeKind::Done);
  struct Size {
    int w, h;
  };
  int checked = 0;
  for (const Size size : {Size{430, 610}, Size{1000, 600}, Size{300, 300}}) {
    for (int quantity = 1; quantity <= 8; ++quantity) {
      std::string caption;
      g.BuildResultCurve(10000 * (g.maxLK + 1) + quantity, caption);
      g.CloseResultCurve();
      CKurvex2D k(size.w, size.h);
      k.SetShownInWindow(true);
      DrawSystem2D(g, &k, kDrawSystemLoads);
      g.KurveX.clear();
      g.KurveWerte.clear();
      const std::vector<grum::kurvex::Shape>& shapes = k.WindowShapes();
      int texts = 0;
      for (const grum::kurvex::Shape& s : shapes) texts += s.kind == grum::kurvex::Shape::kText ? 1 : 0;
      if (texts == 0) continue;
      ++checked;
      const std::string name =
          std::to_string(size.w) + "x" + std::to_string(size.h) + " " + g.ErgebnisText;
      const std::vector<std::string> faults = textprobe::ProbeShapes(name, shapes);
      EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first: " << faults.front();
    }
  }
  EXPECT_GE(checked, 15);
}
