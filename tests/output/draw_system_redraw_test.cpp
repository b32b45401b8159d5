// A window's system drawing after a field's length changed must show what a
// fresh drawing of the changed position shows, pixel for pixel: a beam of
// many fields and load cases, its loads stacked in hundreds of rows, drawn
// again and again on one device as the preview does (the drawing before taken
// out and freed).
#include <gtest/gtest.h>

#include <cairo.h>

#include <string>
#include <thread>
#include <vector>

#include "beam/data/grumdata.h"
#include "output/draw/system/system_drawing.h"
#include "platform/kurvex/kurvex2d.h"
#include "tests/beam/calc_test_util.h"
#include "tests/output/system_drawing_util.h"
#include "tests/support/kurvex_pixels.h"

namespace {

// 12 fields of 5 m; a line load per field, then a point load per field and
// load case at nine places in turn (a strip beam, smaller).
void MakeStrip(CGrumData& g) {
  using namespace grum::beam::testing;
  MakeCalcBeam(g, std::vector<double>(12, 5.0), 30.0, 60.0, 10);
  SetLoadCases(g, std::vector<int>(30, 2));
  for (int f = 0; f < 12; ++f) AddLineLoad(g, 1, f, 25.0, 0.0, 5.0);
  for (int lc = 2; lc <= 30; ++lc)
    for (int f = 0; f < 12; ++f) AddPointLoad(g, lc, f, 60.0 + lc % 3, 0.5 * (1 + (lc - 2) % 9));
}

TEST(DrawSystemRedraw, ADrawingAfterALengthChangeIsAFreshDrawing) {
  CGrumData g;
  MakeStrip(g);
  CKurvex2D window(900, 500);
  window.SetShownInWindow(true);
  // Lengths typed into field 1 in turn, and one into a field in the middle.
  const std::vector<std::pair<int, double>> edits = {{0, 4.0}, {0, 6.0}, {0, 7.5}, {5, 2.25}, {0, 4.0}, {0, 5.0}};
  grum::test::DrawSystemWithLoads(g, window);
  for (const auto& [field, length] : edits) {
    g.FeldLaengen[static_cast<std::size_t>(field)] = length;
    DisposeKeptDrawing(window.TakeDrawing());
    // The freeing thread runs when nothing else does: let it.
    for (int i = 0; i < 20; ++i) std::this_thread::yield();
    grum::test::DrawSystemWithLoads(g, window);
    CKurvex2D fresh(900, 500);
    fresh.SetShownInWindow(true);
    grum::test::DrawSystemWithLoads(g, fresh);
    ASSERT_EQ(window.Scene().prims.size(), fresh.Scene().prims.size()) << field << " " << length;
    EXPECT_TRUE(grum::test::KurvexWindowPixels(window) == grum::test::KurvexWindowPixels(fresh)) << "field " << field + 1 << " " << length << " m";
  }
}

}  // namespace
