// Shapes below a pixel each way are painted by a window as the pixel they lie
// in, each pixel once per colour, colour by colour (the pixel shows the
// highest colour value of the dots there). However they are sorted, each
// case must give exactly those pixels: dots on top of each other, off the
// window, far beyond it.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "platform/kurvex/render.h"
#include "platform/kurvex/shapes.h"

namespace {

using grum::kurvex::Shape;

struct KurvexDot {
  int x, y;      // the pixel
  int colour;    // 0x00BBGGRR
};

Shape KurvexDotShape(const KurvexDot& d) {
  Shape s;
  s.kind = Shape::kPolygon;
  s.fill = true;
  s.stroke = false;
  s.fillColor = d.colour;
  s.color = d.colour;
  // A square of 0.3 px in the middle of the pixel (device = world here, y down).
  const double x = d.x + 0.35, y = -(d.y + 0.35);
  s.pts = {{x, y}, {x + 0.3, y}, {x + 0.3, y - 0.3}, {x, y - 0.3}};
  return s;
}

std::uint32_t KurvexDotRgb(int bgr) { return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF); }

TEST(KurvexWindowDots, EachPixelShowsTheHighestColourOfItsDots) {
  constexpr int kW = 120, kH = 80;
  struct Case {
    const char* what;
    std::vector<KurvexDot> dots;
  };
  std::vector<KurvexDot> many;
  for (int i = 0; i < 12000; ++i) many.push_back({(i * 37) % kW, (i * 11) % kH, (i % 7) * 0x102030});
  const Case cases[] = {
      {"one colour, some on the same pixel", {{3, 4, 0x0000FF}, {50, 20, 0x0000FF}, {3, 4, 0x0000FF}, {119, 79, 0x0000FF}}},
      {"three colours on one pixel, given highest first",
       {{10, 10, 0xFF0000}, {10, 10, 0x00FF00}, {10, 10, 0x0000FF}, {11, 10, 0x00FF00}}},
      {"left of and above the window, with dots inside", {{-5, 3, 0x808080}, {4, -7, 0x808080}, {0, 0, 0x123456}}},
      {"one dot far beyond the window among dots inside",
       {{700000, 5, 0x00FF00}, {5, 5, 0x0000FF}, {6, 5, 0x00FF00}, {-700000, -700000, 0xFF0000}, {7, 5, 0xFF0000}}},
      {"twelve thousand dots of seven colours", many},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Shape> shapes;
    for (const KurvexDot& d : c.dots) shapes.push_back(KurvexDotShape(d));
    grum::kurvex::Frame f;
    f.width = kW, f.height = kH;
    grum::kurvex::Overlay ov;
    ov.batchRuns = true;  // all dots, those off the window too
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
    cairo_t* cr = cairo_create(surface);
    grum::kurvex::Paint(cr, shapes, f, 1.0, ov);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    // The pixels expected, worked out here: white, and the highest colour
    // value of the dots of a pixel.
    std::map<std::pair<int, int>, int> top;
    for (const KurvexDot& d : c.dots) {
      auto [it, added] = top.try_emplace({d.x, d.y}, d.colour);
      if (!added && d.colour > it->second) it->second = d.colour;
    }
    int wrong = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        std::uint32_t v;
        std::memcpy(&v, cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface) + 4 * x, 4);
        const auto it = top.find({x, y});
        const std::uint32_t want = it == top.end() ? 0xFFFFFFu : KurvexDotRgb(it->second);
        if ((v & 0xFFFFFFu) != want && ++wrong <= 3)
          ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << (v & 0xFFFFFFu) << " instead of " << want;
      }
    EXPECT_EQ(wrong, 0);
    cairo_surface_destroy(surface);
  }
}

}  // namespace
