// A drawing freed aside leaves its emptied buffers for the next drawing of a
// device (no fresh memory to fault in). A drawing made in them must be the
// fresh drawing, pixel for pixel: nothing of the freed drawing may remain,
// whether the next one is bigger or smaller.
#include <gtest/gtest.h>

#include <cairo.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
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

// `fields` fields of 5 m, a line load each and a point load per field and
// load case.
void SpareMakeStrip(CGrumData& g, int fields, int loadCases) {
  using namespace grum::beam::testing;
  MakeCalcBeam(g, std::vector<double>(static_cast<std::size_t>(fields), 5.0), 30.0, 60.0, 10);
  SetLoadCases(g, std::vector<int>(static_cast<std::size_t>(loadCases), 2));
  for (int f = 0; f < fields; ++f) AddLineLoad(g, 1, f, 25.0, 0.0, 5.0);
  for (int lc = 2; lc <= loadCases; ++lc)
    for (int f = 0; f < fields; ++f) AddPointLoad(g, lc, f, 60.0 + lc % 3, 0.5 * (1 + (lc - 2) % 9));
}

// Waits (without a time limit of its own beyond a generous one) until the
// freeing thread has left buffers of at least `least` elements.
bool SpareBuffersReady(std::size_t least) {
  for (int i = 0; i < 2000; ++i) {
    if (SpareDrawingCapacity() >= least) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

TEST(DrawSystemSpareBuffers, ADrawingMadeInTheBuffersOfAFreedOneIsAFreshDrawing) {
  struct Case {
    const char* what;
    int fieldsBefore, casesBefore, fieldsAfter, casesAfter;
  };
  const Case cases[] = {
      {"a smaller drawing after a big one", 12, 30, 4, 6},
      {"a bigger drawing after a small one", 3, 4, 10, 25},
      {"the same beam with a field shorter", 12, 30, 12, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CGrumData before, after;
    SpareMakeStrip(before, c.fieldsBefore, c.casesBefore);
    SpareMakeStrip(after, c.fieldsAfter, c.casesAfter);
    if (c.fieldsAfter == c.fieldsBefore) after.FeldLaengen[0] = 3.5;
    CKurvex2D window(900, 500);
    window.SetShownInWindow(true);
    grum::test::DrawSystemWithLoads(before, window);
    const std::size_t prims = window.Scene().prims.size();
    ASSERT_FALSE(window.WindowShapes().empty());
    DisposeKeptDrawing(window.TakeDrawing());
    ASSERT_TRUE(SpareBuffersReady(prims)) << "the freed drawing's buffers are kept";
    grum::test::DrawSystemWithLoads(after, window);
    // The device took them.
    EXPECT_LT(SpareDrawingCapacity(), prims);
    CKurvex2D fresh(900, 500);
    fresh.SetShownInWindow(true);
    grum::test::DrawSystemWithLoads(after, fresh);
    ASSERT_EQ(window.Scene().prims.size(), fresh.Scene().prims.size());
    ASSERT_EQ(window.WindowShapes().size(), fresh.WindowShapes().size());
    EXPECT_TRUE(grum::test::KurvexWindowPixels(window) == grum::test::KurvexWindowPixels(fresh)) << "the drawing shown is a fresh drawing";
  }
}

// On a processor that is never idle the freeing thread gets no turn: the
// drawings freed must not pile up (memory growing with every commit of a
// busy window). The test keeps the one processor it runs on busy.
TEST(DrawSystemSpareBuffers, DrawingsFreedOnABusyProcessorDoNotPileUp) {
  cpu_set_t was;
  ASSERT_EQ(pthread_getaffinity_np(pthread_self(), sizeof was, &was), 0);
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  ASSERT_EQ(pthread_setaffinity_np(pthread_self(), sizeof one, &one), 0);
  std::size_t most = 0;
  for (int i = 0; i < 40; ++i) {
    KeptDrawing2D kept;
    kept.scene.prims.resize(20000);
    kept.shapes.resize(5000);
    DisposeKeptDrawing(std::move(kept));
    most = std::max(most, KeptDrawingsWaiting());
  }
  pthread_setaffinity_np(pthread_self(), sizeof was, &was);
  EXPECT_LE(most, 2u);
}

}  // namespace
