// The preview's drawings owed to a view that defers them (a window's timer):
// a burst of changes makes one drawing, of the last state, when the view
// settles; a pick after a change sees the new drawing; what is owed goes
// with the data that owes it.
#include <gtest/gtest.h>

#include <string>

#include "beam/data/grumdata.h"
#include "output/draw/system/preview_views.h"
#include "output/draw/system/system_drawing.h"
#include "platform/kurvex/kurvex2d.h"
#include "platform/kurvex/kurvex3d.h"
#include "tests/beam/data_test_util.h"

namespace {

using grum::beam::testing::MakeBeam;

constexpr int kW = 800, kH = 400;

std::string Fresh2D(const CGrumData& g) {
  CKurvex2D k(kW, kH);
  DrawSystem2D(g, &k, kDrawSystemLoads);
  k.Method21(0, 0);
  k.Method17(1);
  return k.RenderPng(96.0);
}

std::string Fresh3D(const CGrumData& g) {
  CKurvex3D k(kW, kH);
  k.Method23(1, 1, 1);
  k.Method12(RGB(255, 255, 255));
  DrawSystem3D(g, &k);
  return k.RenderPng(96.0);
}

CLoad LineLoad(double value) {
  CLoad load;
  load.lc = 1;
  load.node = 0;
  load.offset = 1.0;
  load.length = 2.0;
  load.val0 = value;
  return load;
}

struct Deferred : ::testing::Test {
  CGrumData g;
  CKurvex2D view2D{kW, kH};
  CKurvex3D view3D{kW, kH};
  int restarts2D = 0, restarts3D = 0;
  void SetUp() override {
    MakeBeam(g, {6.0, 4.5, 3.0});
    g.Lasten = {LineLoad(10.0)};
    view2D.Owed().SetDeferrer([this] { ++restarts2D; });
    view3D.Owed().SetDeferrer([this] { ++restarts3D; });
    AttachPreviewViews(g, &view2D, &view3D);
  }
  void TearDown() override { DetachPreviewViews(g); }
};

TEST_F(Deferred, ManyChangesMakeOneDrawingOfTheLastStateWhenTheViewSettles) {
  g.Draw2D(0);
  g.Draw3D(1);
  SettlePreviewViews(g);
  const int drawn2D = view2D.RedrawCount(), drawn3D = view3D.RedrawCount();
  ASSERT_EQ(drawn2D, 1);
  ASSERT_EQ(drawn3D, 1);

  // Five committed cells, each asking for both drawings as the load grid does.
  for (int i = 1; i <= 5; ++i) {
    g.Lasten[0].val0 = 10.0 + 5.0 * i;
    g.Draw2D(0);
    g.Draw3D(1);
  }
  EXPECT_EQ(view2D.RedrawCount(), drawn2D) << "drawn before the pause";
  EXPECT_EQ(view3D.RedrawCount(), drawn3D);
  EXPECT_EQ(restarts2D, 6);  // the pause starts again with every change
  EXPECT_EQ(restarts3D, 6);
  EXPECT_TRUE(view2D.Owed().Owes());

  SettlePreviewViews(g);
  EXPECT_EQ(view2D.RedrawCount(), drawn2D + 1);
  EXPECT_EQ(view3D.RedrawCount(), drawn3D + 1);
  EXPECT_EQ(view2D.RenderPng(96.0), Fresh2D(g));
  EXPECT_EQ(view3D.RenderPng(96.0), Fresh3D(g));
  // Settled is settled.
  SettlePreviewViews(g);
  EXPECT_EQ(view2D.RedrawCount(), drawn2D + 1);
  EXPECT_EQ(view3D.RedrawCount(), drawn3D + 1);
}

TEST_F(Deferred, APickAfterAChangeSeesTheNewDrawing) {
  CGrumPreviewEvents events(g, view2D);
  view2D.SetEventSink(&events);
  g.Draw2D(0);
  SettlePreviewViews(g);

  // The first field grows from 6 m to 9 m: support 1 (pick id 3 * 1 + 1)
  // moves from x = 6 to x = 9 and the drawing's frame changes with it.
  g.FeldLaengen[0] = 9.0;
  g.Draw2D(0);
  ASSERT_TRUE(view2D.Owed().Owes());
  CKurvex2D expected(kW, kH);
  DrawSystem2D(g, &expected, kDrawSystemLoads);
  const auto f = expected.WindowFrame();
  // The support's symbol hangs below the beam: the first pixel of its
  // column that picks it.
  const double px = f.DevX(9.0);
  double py = -1.0;
  for (int y = 0; y < kH && py < 0.0; ++y)
    if (expected.PickAt(px, y) == 4) py = y;
  ASSERT_GE(py, 0.0) << "support 1 is not drawn";
  ASSERT_NE(view2D.PickAt(px, py), 4) << "the old drawing would answer the same";

  view2D.MouseDown(px, py);
  EXPECT_EQ(events.RememberedId(), 4);
  EXPECT_EQ(g.markiert, 4);
  // The pick itself is answered at once: the support shows selected.
  EXPECT_FALSE(view2D.Owed().Owes());
  EXPECT_EQ(view2D.RenderPng(96.0), Fresh2D(g));
  view2D.SetEventSink(nullptr);
}

TEST_F(Deferred, DetachingForgetsWhatIsOwedAndABareDeviceDrawsAtOnce) {
  g.Draw2D(0);
  g.Draw3D(1);
  ASSERT_TRUE(view2D.Owed().Owes());
  ASSERT_TRUE(view3D.Owed().Owes());
  DetachPreviewViews(g);
  EXPECT_FALSE(view2D.Owed().Owes());
  EXPECT_FALSE(view3D.Owed().Owes());
  EXPECT_EQ(view2D.RedrawCount(), 0);

  // Without a deferrer (no window) the drawing is made at once.
  view2D.Owed().SetDeferrer(nullptr);
  AttachPreviewViews(g, &view2D, &view3D);
  g.Draw2D(0);
  EXPECT_FALSE(view2D.Owed().Owes());
  EXPECT_EQ(view2D.RedrawCount(), 1);
}

}  // namespace
