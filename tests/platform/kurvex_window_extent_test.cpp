// The extent a window takes while building its shapes (texts measured once)
// must be the one the shapes built give when added up afterwards: the
// window's rectangle and frame, axis cross and all.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "platform/kurvex/kurvex2d.h"
#include "platform/kurvex/render.h"
#include "platform/kurvex/shapes.h"

namespace {

using ExtentBox = grum::kurvex::Box;
using ExtentShape = grum::kurvex::Shape;

bool ExtentSameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void ExpectSameExtent(const ExtentBox& got, const ExtentBox& want, const char* what) {
  EXPECT_EQ(got.empty, want.empty) << what;
  EXPECT_TRUE(ExtentSameBits(got.x0, want.x0) && ExtentSameBits(got.y0, want.y0) && ExtentSameBits(got.x1, want.x1) &&
              ExtentSameBits(got.y1, want.y1))
      << what << ": " << got.x0 << " " << got.y0 << " " << got.x1 << " " << got.y1 << " instead of " << want.x0
      << " " << want.y0 << " " << want.x1 << " " << want.y1;
}

TEST(KurvexWindowExtent, ExtentTakenWhileBuildingIsThatOfTheShapesBuilt) {
  struct Case {
    const char* what;
    std::function<void(CKurvex2D&)> draw;
  };
  const Case cases[] = {
      {"nothing drawn, axis cross asked", [](CKurvex2D& k) { k.SetAxisLabels(1, 0, "x", 1, "z"); }},
      {"a line without axis cross", [](CKurvex2D& k) { k.DrawLine(-3, 1, 7, 2); }},
      {"loads and texts, axis cross beside them",
       [](CKurvex2D& k) {
         k.SetAxisLabels(1, 0, "x", 1, "z");
         k.DrawLine(0, 0, 20, 0);
         k.DrawPointLoad(5.0f, 0.0f, 0.0f, -0.5f, 2.0f, "60.0 kN (2)");
         k.DrawText(10, 3, 30, 0.8, "schräg");
         k.DrawLineLoad(0.0f, 4.0f, 20.0f, 4.0f, 0.0f, -0.5f, 1.0f, 2.0f, "1.0 kN/m", "2.0 kN/m");
       }},
      {"axis cross at the origin, second axis down, texts taller than it",
       [](CKurvex2D& k) {
         k.SetAxisLabels(1, 1, "x", 0, "y");
         k.DrawLine(100, 100, 140, 90);
         k.DrawText(120, 95, 0, 25.0, "hoch");
       }},
      {"axis lines through texts, one wholly in a text's clearance above all else",
       [](CKurvex2D& k) {
         k.SetAxisLabels(1, 0, "x", 1, "z");
         k.DrawLine(0, 0, 10, 0);
         k.DrawText(4.0, 3.0, 0, 1.0, "Achse");
         // The text's box, as a drawing of it alone gives it.
         CKurvex2D alone(800, 500);
         alone.DrawText(4.0, 3.0, 0, 1.0, "Achse");
         const ExtentBox text = grum::kurvex::ShapeBox(alone.Scene().BuildShapes().at(0));
         k.SetColor(0x808080, 1, 0, 0);  // dash-dot: an axis line
         k.DrawLine(-2, 3.4, 15, 3.4);
         // Above the text, a tenth of its height: cut away whole, it takes
         // the top of the drawing with it.
         k.DrawLine(text.x0 + 0.1, text.y1 + 0.1, text.x1 - 0.1, text.y1 + 0.1);
         k.SetColor(0x808080, 2, 0, 0);  // fine dashes: a grid line
         k.DrawLine(5, -3, 5, 2);
       }},
      {"leader labels covering each other and one apart",
       [](CKurvex2D& k) {
         k.DrawLine(0, 0, 10, 0);
         k.DrawLeaderText(2, 0, 3, 2, 0, 0.6, "12,5");
         k.DrawLeaderText(2.1, 0, 3.1, 2.1, 0, 0.6, "13,0");
         k.DrawLeaderText(8, 0, 12, -4, 0, 0.6, "-4,0");
       }},
      {"a rectangle given", [](CKurvex2D& k) {
         k.SetAxisLabels(1, 0, "x", 1, "z");
         k.DrawLine(0, 0, 1, 1);
         k.Method34(-5, -5, 5, 5);
       }},
  };
  for (const Case& c : cases) {
    CKurvex2D k(800, 500);
    c.draw(k);
    std::vector<ExtentShape> shapes;
    ExtentBox extent;
    k.Scene().BuildShapes(shapes, extent);
    ExtentBox added;
    for (const ExtentShape& s : shapes) added.Add(grum::kurvex::ShapeBox(s));
    ExpectSameExtent(extent, added, c.what);
    ExpectSameExtent(extent, k.Scene().ContentBox(), c.what);
    for (const bool margins : {true, false})
      ExpectSameExtent(k.Scene().WorldRect(margins, extent), k.Scene().WorldRect(margins), c.what);
    // The window's frame is the picture's of the same rectangle.
    const grum::kurvex::Frame f = k.WindowFrame(),
                              want = grum::kurvex::FitFrame(k.Scene().WorldRect(true), 800, 500, false);
    EXPECT_TRUE(ExtentSameBits(f.x0, want.x0) && ExtentSameBits(f.y1, want.y1) && ExtentSameBits(f.s, want.s) &&
                ExtentSameBits(f.ox, want.ox) && ExtentSameBits(f.oy, want.oy))
        << c.what;
  }
}

}  // namespace
