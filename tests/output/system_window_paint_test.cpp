// The 2D preview of whole positions as a window paints it (shapes of one ink
// gathered into one path across what they do not touch, repeated outlines
// painted once) looks as the same shapes painted one by one, as a picture
// paints them: pixels differ only at the anti-aliased edges where shapes of
// one colour meet, slightly. A shape painted out of its order over another
// colour, or left out, would change whole areas.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "beam/data/grumdata.h"
#include "output/draw/system/system_drawing.h"
#include "platform/kurvex/kurvex2d.h"
#include "platform/kurvex/render.h"
#include "tests/beam/calc_test_util.h"
#include "tests/support/testsupport.h"

namespace {

struct WindowPaintDiff {
  int inked = 0;    // pixels the one-by-one paint does not leave white
  int visible = 0;  // pixels differing by more than a quarter of the scale in a channel
};

WindowPaintDiff CompareWindowPaint(const CGrumData& g, int width, int height) {
  CKurvex2D k(width, height);
  k.SetShownInWindow(true);
  DrawSystem2D(g, &k, kDrawSystemLoads);
  k.Method21(0, 0);
  k.Redraw();
  auto paint = [&](bool window) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(s);
    if (window) {
      k.PaintWindow(cr);
    } else {
      grum::kurvex::Overlay ov;
      ov.minTextPx = grum::kurvex::kMinReadableTextPx;
      ov.cullOutside = true;
      grum::kurvex::Paint(cr, k.WindowShapes(), k.WindowFrame(), 1.0, ov);
    }
    cairo_destroy(cr);
    cairo_surface_flush(s);
    std::vector<std::uint32_t> px(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
      std::memcpy(&px[static_cast<std::size_t>(y) * width],
                  cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s), 4u * width);
    cairo_surface_destroy(s);
    return px;
  };
  const std::vector<std::uint32_t> window = paint(true), single = paint(false);
  WindowPaintDiff d;
  for (std::size_t i = 0; i < window.size(); ++i) {
    if ((single[i] & 0xFFFFFF) != 0xFFFFFF) ++d.inked;
    int most = 0;
    for (int shift : {0, 8, 16})
      most = std::max(most, std::abs(static_cast<int>((window[i] >> shift) & 0xFF) -
                                     static_cast<int>((single[i] >> shift) & 0xFF)));
    if (most > 64) ++d.visible;
  }
  return d;
}

// The strip beam of the speed goals (50 bedded fields of 5 m, 100 load
// cases, 5 000 loads), a beam of 8 fields with 30 load cases, and the
// foundation example; at the preview's size beside a 1024 and a 1600 pixel
// wide window's pages, and wider.
TEST(SystemWindowPaint, LooksAsPaintedShapeByShape) {
  using grum::beam::testing::AddLineLoad;
  using grum::beam::testing::AddPointLoad;
  CGrumData strip;
  grum::beam::testing::MakeCalcBeam(strip, std::vector<double>(50, 5.0), 30.0, 60.0, 10);
  for (CSupport& s : strip.Lager) s.cz = 0.0;
  grum::beam::testing::BedAllFields(strip, 20000.0, 30.0, false);
  std::vector<int> actions(100, 2);
  actions[0] = 1;
  grum::beam::testing::SetLoadCases(strip, actions);
  for (int f = 0; f < 50; ++f) AddLineLoad(strip, 1, f, 25.0, 0.0, 5.0);
  for (int lc = 2; lc <= 100; ++lc)
    for (int f = 0; f < 50; ++f) AddPointLoad(strip, lc, f, 60.0, 0.5 * (1 + (lc - 2) % 9));
  CGrumData eight;
  grum::beam::testing::MakeCalcBeam(eight, std::vector<double>(8, 4.0), 30.0, 60.0, 4);
  grum::beam::testing::BedAllFields(eight, 20000.0, 30.0, false);
  grum::beam::testing::SetLoadCases(eight, std::vector<int>(30, 2));
  for (int lc = 1; lc <= 30; ++lc)
    for (int f = 0; f < 8; ++f) {
      AddLineLoad(eight, lc, f, 10.0 + lc, 0.0, 4.0);
      AddPointLoad(eight, lc, f, lc % 3 == 0 ? -40.0 : 60.0, 0.5 * (1 + lc % 7));
    }
  CGrumData foundation;
  ASSERT_TRUE(grum::beam::testing::ReadPosition(grum::test::SourcePath("examples/fundamentbalken.tkx"), foundation));
  const struct {
    const char* name;
    const CGrumData& data;
  } positions[] = {{"strip beam", strip}, {"8 fields, 30 load cases", eight}, {"foundation", foundation}};
  for (const auto& p : positions)
    for (const auto& [w, h] : {std::pair{432, 611}, std::pair{900, 600}, std::pair{1280, 860}}) {
      SCOPED_TRACE(std::string(p.name) + " " + std::to_string(w) + "x" + std::to_string(h));
      const WindowPaintDiff d = CompareWindowPaint(p.data, w, h);
      ASSERT_GT(d.inked, 1000) << "nothing drawn to compare";
      // At most one inked pixel in two hundred, and never a whole colour
      // against another over an area.
      EXPECT_LE(d.visible, d.inked / 200);
    }
}

}  // namespace
