// What a window leaves out when it paints a drawing: texts too small to be
// read there, and shapes wholly outside the area painted. Leaving them out
// must not change one pixel of what is seen, and pictures keep every text.
// The window builds its shapes once per change: every change is seen by
// the next paint and pick.
#include <gtest/gtest.h>

#include <cairo.h>

#include <string>
#include <vector>

#include "platform/kurvex/kurvex2d.h"
#include "platform/kurvex/render.h"
#include "platform/kurvex/shapes.h"

namespace {

using grum::kurvex::Shape;

struct Image {
  cairo_surface_t* s;
  cairo_t* cr;
  Image(int w, int h) : s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)), cr(cairo_create(s)) {}
  ~Image() {
    cairo_destroy(cr);
    cairo_surface_destroy(s);
  }
  std::string Pixels() {
    cairo_surface_flush(s);
    const int h = cairo_image_surface_get_height(s), stride = cairo_image_surface_get_stride(s);
    return std::string(reinterpret_cast<const char*>(cairo_image_surface_get_data(s)),
                       static_cast<std::size_t>(h * stride));
  }
};

// A 100 m line drawn across a 900 px window: 1 m is about 8.9 px, so a text
// 0.05 m high has a capital height of under half a pixel and one 2 m high of
// 18 px. (A text of one to a few pixels is raised to a readable height
// instead; see the window-text test of the drawings.)
std::string WindowPixels(const std::vector<std::pair<double, const char*>>& texts) {
  CKurvex2D k(900, 300);
  k.DrawLine(0, 0, 100, 0);
  k.DrawLine(0, -10, 0, 10);
  for (const auto& [height, text] : texts) k.DrawText(50, 2, 0, height, text);
  Image img(900, 300);
  k.PaintWindow(img.cr);
  return img.Pixels();
}

TEST(KurvexWindowPaint, TextsBelowAReadableHeightAreLeftOutOfTheWindowOnly) {
  const std::string bare = WindowPixels({});
  EXPECT_EQ(WindowPixels({{0.05, "Fk = 60,0 kN"}}), bare);
  EXPECT_NE(WindowPixels({{2.0, "Fk = 60,0 kN"}}), bare);

  // The picture of the same drawing keeps the small text.
  CKurvex2D with(900, 300), without(900, 300);
  for (CKurvex2D* k : {&with, &without}) {
    k->DrawLine(0, 0, 100, 0);
    k->DrawLine(0, -10, 0, 10);
  }
  with.DrawText(50, 2, 0, 0.2, "Fk = 60,0 kN");
  EXPECT_NE(with.RenderPng(300.0), without.RenderPng(300.0));
}

// Shapes across, inside and outside the painted area: thick and dashed
// lines, areas, arcs, texts turned every way and aligned every way.
std::vector<Shape> PaintScene() {
  std::vector<Shape> shapes;
  auto line = [&](std::vector<grum::kurvex::Pt> pts, double pen) {
    Shape s;
    s.kind = Shape::kPolyline;
    s.pts = std::move(pts);
    s.penPx = pen;
    shapes.push_back(s);
  };
  for (int i = -5; i <= 25; ++i) line({{i * 5.0, -20.0}, {i * 5.0 + 3.0, 60.0}}, 1.0 + i % 4);
  line({{-50.0, 10.0}, {150.0, 12.0}}, 6.0);
  Shape area;
  area.kind = Shape::kPolygon;
  area.fill = true;
  area.fillColor = 0x00C0C0FF;
  area.pts = {{90.0, 30.0}, {130.0, 30.0}, {130.0, 45.0}, {90.0, 45.0}};
  shapes.push_back(area);
  Shape arc;
  arc.kind = Shape::kArc;
  arc.pts = {{-10.0, 20.0}};
  arc.radius = 14.0;
  arc.sweep = 6.3;
  shapes.push_back(arc);
  for (int i = -4; i <= 24; ++i)
    for (int angle : {0, 90, 180, 270, 35}) {
      Shape t;
      t.kind = Shape::kText;
      t.pts = {{i * 5.0, i % 2 ? -3.0 : 47.0}};
      t.text = "Lastfall " + std::to_string(i);
      t.height = 1.5;
      t.angleDeg = angle;
      t.hAlign = (i + angle) % 3;
      t.vAlign = i % 4;
      shapes.push_back(t);
    }
  return shapes;
}

TEST(KurvexWindowPaint, CullingOutsideThePaintedAreaChangesNoPixel) {
  const std::vector<Shape> shapes = PaintScene();
  grum::kurvex::Box world;
  world.Add(0.0, 0.0);
  world.Add(100.0, 40.0);
  const grum::kurvex::Frame f = grum::kurvex::FitFrame(world, 600, 260, false);
  // The whole window, and a part of it as an exposed strip is repainted.
  struct Clip {
    double x, y, w, h;
  };
  for (const Clip& c : {Clip{0, 0, 600, 260}, Clip{120, 40, 200, 90}, Clip{590, 0, 10, 260}}) {
    SCOPED_TRACE(c.x);
    std::string pixels[2];
    for (int cull = 0; cull < 2; ++cull) {
      Image img(600, 260);
      cairo_rectangle(img.cr, c.x, c.y, c.w, c.h);
      cairo_clip(img.cr);
      grum::kurvex::Overlay ov;
      ov.cullOutside = cull == 1;
      grum::kurvex::Paint(img.cr, shapes, f, 1.0, ov);
      pixels[cull] = img.Pixels();
    }
    EXPECT_TRUE(pixels[0] == pixels[1]);
  }
}

// The window's frame, picks and paint against a device that was given the
// same calls at once.
void ExpectAsFresh(const CKurvex2D& k, void (*calls)(CKurvex2D&), double x, double y, int id) {
  CKurvex2D fresh(400, 200);
  calls(fresh);
  const grum::kurvex::Frame f = k.WindowFrame(), g = fresh.WindowFrame();
  EXPECT_DOUBLE_EQ(f.s, g.s);
  EXPECT_DOUBLE_EQ(f.x0, g.x0);
  EXPECT_DOUBLE_EQ(f.y1, g.y1);
  EXPECT_EQ(k.PickAt(f.DevX(x), f.DevY(y)), id);
  EXPECT_EQ(fresh.PickAt(g.DevX(x), g.DevY(y)), id);
  Image a(400, 200), b(400, 200);
  k.PaintWindow(a.cr);
  fresh.PaintWindow(b.cr);
  EXPECT_TRUE(a.Pixels() == b.Pixels());
}

TEST(KurvexWindowPaint, PicksAndPaintsFollowEveryChangeOfTheDrawing) {
  CKurvex2D k(400, 200);
  auto first = [](CKurvex2D& d) {
    d.Method21(5, 1);
    d.DrawLine(0, 0, 10, 0);
  };
  first(k);
  ExpectAsFresh(k, first, 5.0, 0.0, 5);
  // Longer: fitted anew.
  k.DrawLine(0, 0, 100, 0);
  ExpectAsFresh(k, [](CKurvex2D& d) {
    d.Method21(5, 1);
    d.DrawLine(0, 0, 10, 0);
    d.DrawLine(0, 0, 100, 0);
  }, 50.0, 0.0, 5);
  // Cleared and drawn elsewhere: the old place picks nothing.
  k.Clear();
  k.Method21(7, 1);
  k.Method45(20, 0, 0, 2, -1, -1, 0, 1);
  k.DrawLine(0, 0, 40, 0);
  auto support = [](CKurvex2D& d) {
    d.Method21(7, 1);
    d.Method45(20, 0, 0, 2, -1, -1, 0, 1);
    d.DrawLine(0, 0, 40, 0);
  };
  ExpectAsFresh(k, support, 30.0, 0.0, 7);
  ExpectAsFresh(k, support, 30.0, 15.0, 0);
  // A highlight and a recoloured support are painted.
  Image before(400, 200), after(400, 200);
  k.PaintWindow(before.cr);
  k.RecolorSupport(7, 0x0000FF);
  ExpectAsFresh(k, [](CKurvex2D& d) {
    d.Method21(7, 1);
    d.SetColor(0x0000FF, 0, 0, 0);
    d.Method45(20, 0, 0, 2, -1, -1, 0, 1);
    d.SetColor(0, 0, 0, 0);
    d.DrawLine(0, 0, 40, 0);
  }, 30.0, 0.0, 7);
  k.PaintWindow(after.cr);
  EXPECT_FALSE(before.Pixels() == after.Pixels());
  k.Method37(7, 0x00FF00, 1, 0);
  Image lit(400, 200);
  k.PaintWindow(lit.cr);
  EXPECT_FALSE(lit.Pixels() == after.Pixels());
}

}  // namespace
