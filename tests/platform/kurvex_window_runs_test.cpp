// How a window paints many shapes cheaply: a shape smaller than a pixel each
// way becomes the pixel it lies in, painted solid in its colour and in its
// place in the order; shapes of one pen are stroked together and look as
// when stroked one by one. Pictures keep painting shape by shape.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/kurvex/kurvex2d.h"

namespace {

struct RunsImage {
  cairo_surface_t* s;
  cairo_t* cr;
  RunsImage(int w, int h) : s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)), cr(cairo_create(s)) {}
  ~RunsImage() {
    cairo_destroy(cr);
    cairo_surface_destroy(s);
  }
  // 0x00RRGGBB of the pixel (opaque background).
  std::uint32_t At(int x, int y) {
    cairo_surface_flush(s);
    const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    std::uint32_t v;
    std::memcpy(&v, row + 4 * x, 4);
    return v & 0xFFFFFF;
  }
  std::string Pixels() {
    cairo_surface_flush(s);
    return std::string(reinterpret_cast<const char*>(cairo_image_surface_get_data(s)),
                       static_cast<std::size_t>(cairo_image_surface_get_height(s) * cairo_image_surface_get_stride(s)));
  }
};

// A frame of 1000 m across 900 px (under a pixel per metre); `tiny` small
// squares of 0.3 m, red (0x0000FF as 0x00BBGGRR) and filled, at x = 500 m.
void DrawTinySquares(CKurvex2D& k, int tiny) {
  k.Clear();
  k.SetColor(0x000000, 0, 1, 0);
  k.DrawLine(0, 0, 1000, 0);
  k.DrawLine(0, 0, 0, 500);
  k.SetColor(0x0000FF, 0, 0, 0);
  for (int i = 0; i < tiny; ++i) k.DrawRectangle(500.0, 250.0, 500.3, 250.3);
}

TEST(KurvexWindowRuns, AShapeBelowAPixelIsItsPixelInItsColour) {
  CKurvex2D k(900, 500);
  DrawTinySquares(k, 3);
  RunsImage img(900, 500);
  k.PaintWindow(img.cr);
  const auto f = k.WindowFrame();
  ASSERT_LT(0.3 * f.s, 1.0) << "the squares are not below a pixel";
  const int px = static_cast<int>(f.DevX(500.15)), py = static_cast<int>(f.DevY(250.15));
  EXPECT_EQ(img.At(px, py), 0xFF0000u);  // solid red, not a faint smudge
  // Its neighbours stay white: one pixel, however many shapes lie there.
  for (int dx : {-2, 2})
    for (int dy : {-2, 2}) EXPECT_EQ(img.At(px + dx, py + dy), 0xFFFFFFu) << dx << "," << dy;
}

TEST(KurvexWindowRuns, ALaterShapeStillCoversTheDotsBeforeIt) {
  // The dot first, then a white rectangle of several pixels over it: white.
  CKurvex2D k(900, 500);
  DrawTinySquares(k, 1);
  k.SetColor(0xFFFFFF, 0, 0, 0);
  k.DrawRectangle(480.0, 230.0, 520.0, 270.0);
  RunsImage img(900, 500);
  k.PaintWindow(img.cr);
  const auto f = k.WindowFrame();
  EXPECT_EQ(img.At(static_cast<int>(f.DevX(500.15)), static_cast<int>(f.DevY(250.15))), 0xFFFFFFu);
}

TEST(KurvexWindowRuns, LinesOfOnePenLookAsStrokedOneByOne) {
  // Separate lines of one pen, apart from each other: stroking them as one
  // path changes no pixel.
  CKurvex2D k(400, 300);
  k.SetColor(0x008000, 0, 1, 0);
  for (int i = 0; i < 20; ++i) k.DrawLine(10.0 * i, 0.0, 10.0 * i + 6.0, 40.0);
  k.SetColor(0x008000, 2, 1, 0);  // a dashed pen is a run of its own
  k.DrawLine(0.0, 60.0, 200.0, 60.0);
  RunsImage window(400, 300);
  k.PaintWindow(window.cr);
  // The same shapes painted one by one, as a picture paints them.
  RunsImage single(400, 300);
  grum::kurvex::Overlay ov;
  ov.minTextPx = grum::kurvex::kMinReadableTextPx;
  ov.cullOutside = true;
  grum::kurvex::Paint(single.cr, k.WindowShapes(), k.WindowFrame(), 1.0, ov);
  EXPECT_EQ(window.Pixels(), single.Pixels());
}

}  // namespace
