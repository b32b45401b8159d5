// A window's device draws into the emptied lists of the drawings it gave away
// to be freed: what it shows must be what a fresh device shows of the same
// drawing, pixel for pixel, however many drawings went before and however
// large they were.
#include <gtest/gtest.h>

#include <cairo.h>

#include <string>
#include <thread>

#include "platform/kurvex/kurvex2d.h"

namespace {

std::string SparePixelsOf(const CKurvex2D& k) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, k.Width(), k.Height());
  cairo_t* cr = cairo_create(s);
  k.PaintWindow(cr);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  const std::string pixels(reinterpret_cast<const char*>(cairo_image_surface_get_data(s)),
                           static_cast<std::size_t>(cairo_image_surface_get_stride(s) * k.Height()));
  cairo_surface_destroy(s);
  return pixels;
}

// Drawing `round`: `loads` arrows with labels along a beam, at places and
// with texts of its own.
void DrawLoads(CKurvex2D& k, int round, int loads) {
  k.StartDrawing();
  k.SetColor(0x000000, 0, 0, 0);
  k.DrawLine(0, 0, 20, 0);
  for (int i = 0; i < loads; ++i) {
    const float x = static_cast<float>((i * 7 + round * 3) % 200) * 0.1f;
    k.Method21(3 * i + 2, 3);
    k.DrawPointLoad(x, 0.2f * static_cast<float>(i % 5), 0.0f, -0.3f, 1.0f,
                    std::to_string(round) + "." + std::to_string(i) + " kN");
  }
  k.DrawText(0, -1, 0, 0.5, "Runde " + std::to_string(round));
  k.Redraw();
  k.FinishDrawing();
}

TEST(KurvexSpareLists, DrawingIntoListsOfFreedDrawingsShowsWhatAFreshDeviceShows) {
  CKurvex2D k(600, 300);
  // Large drawings first (their lists are kept), then smaller and larger.
  const int loads[] = {3000, 2500, 40, 3000, 7, 1200, 3500};
  for (int round = 0; round < static_cast<int>(std::size(loads)); ++round) {
    DrawLoads(k, round, loads[round]);
    ASSERT_EQ(SparePixelsOf(k), [&] {
      CKurvex2D fresh(600, 300);
      DrawLoads(fresh, round, loads[round]);
      return SparePixelsOf(fresh);
    }()) << "round " << round;
    DisposeKeptDrawing(k.TakeDrawing());
    // The freeing thread runs when nothing else does: let it.
    for (int i = 0; i < 20; ++i) std::this_thread::yield();
  }
}

}  // namespace
