// Many load cases over one stretch: in the 2D drawing the loads stack in rows
// with their labels up to a bounded height, those beyond share one band above
// without labels, so the beam keeps its width in the picture. Every load is
// still drawn (and picked).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "beam/data/grumdata.h"
#include "output/draw/drawcolors.h"
#include "output/draw/system/system_drawing.h"
#include "platform/kurvex/kurvex2d.h"
#include "tests/beam/data_test_util.h"

namespace draw_load_stack {

using grum::kurvex::KurvexCall;

// One field of 10 m on two supports; `n` load cases, each a uniform 5 kN/m
// over the whole field.
void StackLoads(CGrumData& g, int n) {
  CGrumData::CQuer q;
  q.type = 0;
  q.breite = 30.0;
  q.hoehe = 50.0;
  g.FeldLaengen = {CDouble(10.0)};
  g.Querschnitte = {q};
  CSupport s;
  s.cz = -1.0;
  g.Lager = {s, s};
  for (int lc = 1; lc <= n; ++lc) {
    CLoad l;
    l.lc = lc;
    l.ltype = 0;
    l.node = 0;
    l.offset = 0.0;
    l.length = 10.0;
    l.val0 = 5.0;
    l.val1 = 5.0;
    g.Lasten.push_back(l);
  }
}

std::vector<KurvexCall> Named(const std::vector<KurvexCall>& calls, const char* name) {
  std::vector<KurvexCall> out;
  for (const auto& c : calls)
    if (c.name == name) out.push_back(c);
  return out;
}

class LoadStack : public ::testing::Test {
 protected:
  void SetUp() override {
    grum::beam::testing::EnsureTestHome();
    ApplyDrawingColors(DefaultDrawingColors());
  }
};

TEST_F(LoadStack, TwoDimensionalRowsAreBoundedAndTheRestShareABandWithoutLabels) {
  // L = 10, arrow a = 0.6, labels a / 3 (a picture, not a window), row
  // height 1.6 a = 0.96. Equal boxes: load k goes into row k. Ten rows
  // keep their labels (lifts 0, 0.96, ..., 8.64), a stack about as high as
  // the beam is long; the band above them lies at 10 x 0.96 = 9.6.
  struct Case {
    int loads;
    int labelled;
  };
  for (const Case c : {Case{3, 3}, Case{10, 10}, Case{11, 10}, Case{100, 10}}) {
    SCOPED_TRACE(c.loads);
    CGrumData g;
    StackLoads(g, c.loads);
    CKurvex2D k;
    k.StartRecording();
    DrawSystem2D(g, &k, kDrawSystemLoads);
    // Each load twice, its symbol, then with its labels; in the band the
    // equal loads are one symbol. Every load keeps its pick identifier.
    const std::vector<KurvexCall> lines = Named(k.Calls(), "DrawLineLoad");
    const int drawn = c.labelled + (c.loads > c.labelled ? 1 : 0);
    ASSERT_EQ(lines.size(), 2u * static_cast<std::size_t>(drawn));
    for (int i = 0; i < drawn; ++i) {
      const KurvexCall& l = lines[2 * static_cast<std::size_t>(i) + 1];
      SCOPED_TRACE(l.ToString());
      const bool labelled = i < c.labelled;
      EXPECT_NEAR(l.Num(1), labelled ? 0.96 * i : 9.6, 1e-4);
      EXPECT_EQ(l.Text(8), labelled ? "5.0 kN/m (" + std::to_string(i + 1) + ")" : "");
    }
    int picked = 0;
    for (const KurvexCall& m : Named(k.Calls(), "Method21"))
      if (m.Num(1) == 3 && static_cast<int>(m.Num(0)) % 3 == 2) ++picked;
    EXPECT_EQ(picked, c.loads);
  }
}

}  // namespace
