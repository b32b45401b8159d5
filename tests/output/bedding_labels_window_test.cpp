// The bedding labels of the 2D preview in a narrow window, which writes small
// texts taller than the drawing made them: the labels of neighbouring fields
// never lie on each other; where room allows, the whole label shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "beam/calc/calculation.h"
#include "beam/data/grumdata.h"
#include "output/draw/system/system_drawing.h"
#include "platform/kurvex/kurvex2d.h"
#include "platform/kurvex/shapes.h"
#include "tests/beam/calc_test_util.h"
#include "tests/beam/data_test_util.h"
#include "tests/output/text_probe.h"
#include "tests/support/testsupport.h"

namespace {

struct BedLabel {
  textprobe::Quad box;
  std::string text;
};

std::vector<BedLabel> BeddingLabelsInWindow(const CGrumData& g, int width, int height, int mode,
                                            std::vector<BedLabel>* others = nullptr) {
  CKurvex2D k(width, height);
  k.SetShownInWindow(true);
  DrawSystem2D(g, &k, mode);
  k.Redraw();
  std::vector<BedLabel> labels;
  for (const grum::kurvex::Shape& t : k.WindowShapes()) {
    if (t.kind != grum::kurvex::Shape::kText || t.text.empty()) continue;
    BedLabel l;
    grum::kurvex::TextCorners(t, l.box.data());
    l.text = t.text;
    if (t.text.rfind("ks=", 0) == 0)
      labels.push_back(l);
    else if (others != nullptr)
      others->push_back(l);
  }
  return labels;
}

// Widths of the preview's drawing from a 1600 pixel wide screen down to a
// 1024 pixel one and below; the foundation beam's two 3 m fields and a beam
// of three bedded fields of 2 m, each with its own modulus.
TEST(BeddingLabelsWindow, NeighboursNeverOverlap) {
  CGrumData foundation;
  ASSERT_TRUE(grum::beam::testing::ReadPosition(grum::test::SourcePath("examples/fundamentbalken.tkx"), foundation));
  CGrumData three;
  grum::beam::testing::MakeCalcBeam(three, {2.0, 2.0, 2.0}, 50.0, 60.0, 6);
  three.Bettung.Abschnitte.resize(3);
  for (int i = 0; i < 3; ++i) {
    three.Bettung.Abschnitte[i].Nummer = i + 1;
    three.Bettung.Abschnitte[i].StartPos = i;
    three.Bettung.Abschnitte[i].EndPos = i + 1;
    three.Bettung.Abschnitte[i].Bettungsziffer = 20000.0 + 5000.0 * i;
  }
  const struct {
    const char* name;
    const CGrumData& data;
  } positions[] = {{"fundamentbalken", foundation}, {"three fields", three}};
  for (const auto& p : positions)
    for (int mode : {kDrawSystem, kDrawSystemLoads})
      for (int width : {440, 400, 330, 300, 260, 200}) {
        SCOPED_TRACE(std::string(p.name) + " mode " + std::to_string(mode) + " width " + std::to_string(width));
        const std::vector<BedLabel> labels = BeddingLabelsInWindow(p.data, width, 560, mode);
        for (std::size_t i = 0; i < labels.size(); ++i)
          for (std::size_t j = i + 1; j < labels.size(); ++j)
            EXPECT_FALSE(textprobe::QuadsOverlap(labels[i].box, labels[j].box))
                << "\"" << labels[i].text << "\" on \"" << labels[j].text << "\"";
      }
  // Wide enough, the foundation beam's labels are whole.
  const std::vector<BedLabel> wide = BeddingLabelsInWindow(foundation, 560, 560, kDrawSystemLoads);
  ASSERT_EQ(wide.size(), 2u);
  for (const BedLabel& l : wide) EXPECT_EQ(l.text, "ks=20000.0 [kN/m\xC2\xB3]");
}

// The results page shows the system above the chosen result's diagram, so
// the window's scale is far smaller than for the system alone and the labels
// grow more: still they keep to their own field (not over the neighbour's
// label, not past the beam's end), stay under the band, a gap between, and
// off the dimensions' texts.
// The system alone (0) and every result of the foundation beam's envelope,
// at the preview's widths of a 1600 and a 1024 pixel wide screen.
TEST(BeddingLabelsWindow, BesideAResultDiagramEachKeepsToItsField) {
  grum::beam::testing::EnsureTestHome();
  CGrumData g;
  ASSERT_TRUE(grum::beam::testing::ReadPosition(grum::test::SourcePath("examples/fundamentbalken.tkx"), g));
  ASSERT_EQ(grum::beam::CalculateData(g), grum::beam::CalcOutcomeKind::Done);
  // Two fields of 3 m, 100 cm deep; the band is L / 50 = 0.12 m deep under it.
  const double L = 6.0, bandFoot = -1.0 - L / 50.0;
  ASSERT_NEAR(g.Querschnitte[0].hoehe.GetValue(), 100.0, 1e-9);
  for (int quantity = 0; quantity <= 8; ++quantity)
    for (int width : {440, 330}) {
      std::string caption;
      if (quantity > 0) g.BuildResultCurve(10000 * (g.maxLK + 1) + quantity, caption);
      g.CloseResultCurve();
      SCOPED_TRACE((quantity > 0 ? g.ErgebnisText : std::string("System")) + " width " + std::to_string(width));
      std::vector<BedLabel> others;
      const std::vector<BedLabel> labels = BeddingLabelsInWindow(g, width, 590, kDrawSystemLoads, &others);
      for (const BedLabel& l : labels)
        for (const BedLabel& o : others)
          EXPECT_FALSE(textprobe::QuadsOverlap(l.box, o.box)) << "\"" << l.text << "\" on \"" << o.text << "\"";
      // The value shows where a field is at least 100 pixels wide (the system
      // alone, or at the wider preview); on narrower fields under a tall
      // diagram the label may be left out.
      if (quantity == 0 || width == 440) {
        EXPECT_EQ(labels.size(), 2u);
      }
      for (const BedLabel& l : labels) {
        EXPECT_EQ(l.text.rfind("ks=20000", 0), 0u) << l.text;
        double x0 = 1e9, x1 = -1e9, top = -1e9;
        for (const auto& p : l.box) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), top = std::max(top, p.y);
        // The label belongs to the field under whose middle it starts.
        const double field0 = x0 < 3.0 ? 0.0 : 3.0;
        EXPECT_GE(x0, field0) << l.text;
        EXPECT_LE(x1, field0 + 3.0) << l.text;
        EXPECT_LT(top, bandFoot - 0.1 * (l.box[3].y - l.box[0].y)) << l.text << " touches the band";
      }
      for (std::size_t i = 0; i < labels.size(); ++i)
        for (std::size_t j = i + 1; j < labels.size(); ++j)
          EXPECT_FALSE(textprobe::QuadsOverlap(labels[i].box, labels[j].box))
              << "\"" << labels[i].text << "\" on \"" << labels[j].text << "\"";
      g.KurveX.clear();
      g.KurveWerte.clear();
    }
}

}  // namespace

// The window's drawing of a bedded beam with loads finds its scale on a
// first drawing and lays its loads out once for both: what it shows is the
// drawing made call by call (a device recording its calls measures every
// label itself), primitive for primitive, at every window size; with loads
// stacked over each other, labelled and in the band above the rows.
TEST(BeddingLabelsWindow, TheLoadsLaidOutOnceAreTheLoadsDrawnCallByCall) {
  using grum::beam::testing::AddLineLoad;
  using grum::beam::testing::AddPointLoad;
  CGrumData g;
  grum::beam::testing::MakeCalcBeam(g, std::vector<double>(8, 4.0), 30.0, 60.0, 4);
  grum::beam::testing::BedAllFields(g, 20000.0, 30.0, false);
  grum::beam::testing::SetLoadCases(g, std::vector<int>(30, 2));
  for (int lc = 1; lc <= 30; ++lc)
    for (int f = 0; f < 8; ++f) {
      AddLineLoad(g, lc, f, 10.0 + lc, 0.0, 4.0);
      AddPointLoad(g, lc, f, lc % 3 == 0 ? -40.0 : 60.0, 0.5 * (1 + lc % 7));
    }
  CGrumData bare;
  grum::beam::testing::MakeCalcBeam(bare, {3.0, 3.0}, 30.0, 60.0, 4);
  grum::beam::testing::BedAllFields(bare, 50000.0, 30.0, false);
  const struct {
    const char* name;
    const CGrumData& data;
  } positions[] = {{"240 loads", g}, {"no loads", bare}};
  for (const auto& p : positions)
    for (int mode : {kDrawSystem, kDrawSystemLoads})
      for (const auto& [w, h] : {std::pair{900, 600}, std::pair{1600, 1000}, std::pair{300, 560}}) {
        SCOPED_TRACE(std::string(p.name) + " mode " + std::to_string(mode) + " " + std::to_string(w) + "x" +
                     std::to_string(h));
        CKurvex2D shown(w, h), recorded(w, h);
        shown.SetShownInWindow(true);
        recorded.SetShownInWindow(true);
        recorded.StartRecording();
        DrawSystem2D(p.data, &shown, mode);
        DrawSystem2D(p.data, &recorded, mode);
        const auto& a = shown.Scene().prims;
        const auto& b = recorded.Scene().prims;
        ASSERT_EQ(a.size(), b.size());
        ASSERT_GT(a.size(), 0u);
        for (std::size_t i = 0; i < a.size(); ++i) {
          SCOPED_TRACE("primitive " + std::to_string(i));
          ASSERT_EQ(a[i].op, b[i].op);
          EXPECT_EQ(a[i].text, b[i].text);
          EXPECT_EQ(a[i].text2, b[i].text2);
          EXPECT_EQ(a[i].attr.color, b[i].attr.color);
          EXPECT_EQ(a[i].attr.pickId, b[i].attr.pickId);
          ASSERT_EQ(a[i].pts.size(), b[i].pts.size());
          for (std::size_t k = 0; k < a[i].pts.size(); ++k) {
            EXPECT_EQ(a[i].pts[k].x, b[i].pts[k].x);
            EXPECT_EQ(a[i].pts[k].y, b[i].pts[k].y);
          }
          for (int k = 0; k < 3; ++k) EXPECT_EQ(a[i].p[k], b[i].p[k]);
        }
      }
}
