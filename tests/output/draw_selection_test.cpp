// A pick that only moves the selection in the preview's 2D drawing: the
// drawing is not made again, and what it shows is what a drawing made afresh
// with the new selection shows, from every selection to every other
// (supports 3k + 1, a load 3k + 2, none).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "beam/data/grumdata.h"
#include "output/draw/system/preview_views.h"
#include "output/draw/system/system_drawing.h"
#include "platform/kurvex/kurvex2d.h"
#include "tests/beam/data_test_util.h"

namespace {

using grum::beam::testing::MakeBeam;

// The picture of the drawing made afresh, as the preview makes it.
std::string Fresh(const CGrumData& g) {
  CKurvex2D k(800, 400);
  DrawSystem2D(g, &k, kDrawSystemLoads);
  k.Method21(0, 0);
  k.Method17(1);
  return k.RenderPng(96.0);
}

TEST(DrawSelection, AMovedSelectionLooksAsADrawingMadeAfresh) {
  CGrumData g;
  MakeBeam(g, {6.0, 4.5, 3.0});
  CLoad load;  // 20 kN/m over 2 m of the second field: pick id 2
  load.lc = 1;
  load.node = 1;
  load.offset = 1.0;
  load.length = 2.0;
  load.val0 = 20.0;
  g.Lasten = {load};
  CKurvex2D view(800, 400);
  AttachPreviewViews(g, &view, nullptr);
  g.Draw2D(0);
  const std::vector<int> selections = {1, 4, 7, 10, 2, 0, 7, 4, 2, 10, 1};
  int previous = 0;
  for (int id : selections) {
    SCOPED_TRACE(std::to_string(previous) + " -> " + std::to_string(id));
    view.StartRecording();
    view.ClearCalls();
    g.markiert = id;
    g.Draw2D(0);
    const std::vector<std::string> calls = view.CallStrings();
    EXPECT_TRUE(std::find(calls.begin(), calls.end(), "Clear()") == calls.end()) << "drawn anew";
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "Redraw()");
    EXPECT_EQ(view.RenderPng(96.0), Fresh(g));
    previous = id;
  }
  // Anything else that changed draws anew, the selection with it.
  view.ClearCalls();
  g.markiert = 4;
  g.FeldLaengen[0] = 5.0;
  g.Draw2D(0);
  const std::vector<std::string> calls = view.CallStrings();
  EXPECT_FALSE(std::find(calls.begin(), calls.end(), "Clear()") == calls.end());
  EXPECT_EQ(view.RenderPng(96.0), Fresh(g));
  DetachPreviewViews(g);
}

}  // namespace
