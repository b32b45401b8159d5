// Gallery pictures of the symbol, section, chart and masonry sketches (PNG and
// SVG in <build>/sketch_gallery), with colours probed at known world points:
// stones where they lie, the opening of a wall empty, bars in their colours.
#include <gtest/gtest.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>

#include "geometry/conversions.h"
#include "platform/kurvex/kurvex2d.h"
#include "platform/kurvex/kurvex3d.h"
#include "sketch/charts.h"
#include "sketch/figures2d.h"
#include "sketch/masonry.h"
#include "sketch/painter.h"
#include "sketch/sections2d.h"
#include "tests/sketch/picture.h"
#include "tests/support/testsupport.h"

using namespace grum::sketch;

namespace {

using namespace grum::sketch::picture;

}  // namespace

TEST(SketchGallery2, Symbols2D) {
  SketchPainter p;
  p.InitDrawStylePair();
  CKurvex2D k(900, 500);
  p.SketchDrawFrame2D(&k, XY(-3, -4), XY(26, 10), 3, nullptr, true, false);
  p.SetLine2D(&k, 0, 0);
  DrawRotatedRectangle2D(p, &k, XY(0, 0), 0.35, 4, 2, true, 0.6, "4.00", 1, "2.00", 2, "20.05", 3);
  DrawShaftWithCollars2D(p, &k, XY(7, 4), XY(5, -2), 0.8, 2);
  DrawDiscWithDots2D(p, &k, XY(9, -2), XY(13, 2), 1, 32 + 16, 7);
  DrawRectangleWithDots2D(p, &k, XY(14, -2), XY(18, 2), 1, 2, 32, 4);
  DrawRectangleWithEdge2D(p, &k, XY(19, -2), XY(22, 1), 4);
  DrawAngleMark2D(p, &k, XY(19, 4), XY(22, 4), -0.6, "", 0);
  DrawViewAxes2D(p, &k, 2 + 4, false, "x", true, "z", 12);
  FinishDrawing2D(&k);
  Save(k, "symbols_2d");
  const grum::kurvex::Frame f = k.PictureFrame();
  const std::string png = k.RenderPng(96);
  auto at = [&](double x, double y) { return Pixel(png, f.DevX(x), f.DevY(y)); };
  // The disc's grey between its dots, the dotted rectangle's grey, white between.
  EXPECT_EQ(at(11, 0), 0xD4D4D4u);
  EXPECT_EQ(at(16, 0), 0xD4D4D4u);
  EXPECT_EQ(at(13.5, 0), 0xFFFFFFu);
  // The rectangle with one edge shows its rectangle (broken) beside the solid top edge.
  int dark = 0;
  for (double y = -1.8; y < 0.8; y += 0.05) dark += R(at(22, y)) < 160;
  EXPECT_GT(dark, 5) << "the right side of the rectangle with one edge";
}

TEST(SketchGallery2, Sections2D) {
  SketchPainter p;
  p.InitDrawStylePair();
  CKurvex2D k(1000, 600);
  p.SketchDrawFrame2D(&k, XY(-2, -14), XY(46, 14), 2, nullptr, true, false);
  DrawBrokenBeamStrip2D(p, &k, XY(0, 6), XY(12, 9), 0, 3, 6);
  DrawSteppedSection2D(p, &k, XY(15, 0), XY(25, 12), 4, 1, 1, 2, 4, 5, 2, 0.15, 0.02, 0.05);
  const XYVector profile = {XY(-1, -3), XY(1, -3), XY(1, -2.6), XY(0.2, -2.6), XY(0.2, 2.6),
                            XY(1, 2.6),  XY(1, 3),  XY(-1, 3),   XY(-1, 2.6),  XY(-0.2, 2.6),
                            XY(-0.2, -2.6), XY(-1, -2.6)};
  DrawProfileBracket2D(p, &k, 0, RGB(90, 140, 220), 30, 4, 4, 6, 0.4, 2, 0.4, profile);
  DrawStripOnPinRow2D(p, &k, 0, RGB(220, 180, 60), 0, -4, {0, 4, 4}, 2, 0.6, 0.8, 1, 1);
  DrawArrowFramePair2D(p, &k, 14, -13, 44, -2, 2, 2, 8, 8, 1, 2, 10, 0.6, true, true);
  FinishDrawing2D(&k);
  Save(k, "sections_2d");
  const grum::kurvex::Frame f = k.PictureFrame();
  const std::string png = k.RenderPng(96);
  auto at = [&](double x, double y) { return Pixel(png, f.DevX(x), f.DevY(y)); };
  EXPECT_EQ(at(6, 7.5), 0xD4D4D4u) << "the strip between its light lines";
  EXPECT_EQ(at(20, 1.5), 0xC0C0C0u) << "the stepped section's lower block";
}

TEST(SketchGallery2, Charts) {
  SketchPainter p;
  p.InitDrawStylePair();
  CKurvex2D k(1000, 420);
  p.SketchDrawFrame2D(&k, XY(-2, -2), XY(38, 11), 2, nullptr, true, false);
  // Ratio chart, scale 0.8 (< 1): the bar 1.3 gets the over-1 colour from the limit line on.
  DrawRatioBarChart2D(p, &k, XY(0, 0), XY(10, 8), 0.4, 0.8,
                      {RatioBar(RGB(0, 170, 0), RGB(220, 0, 0), "M1", 0.6, "", ""),
                       RatioBar(RGB(0, 170, 0), RGB(220, 0, 0), "M2", 1.3, "", "Feld"),
                       RatioBar(RGB(0, 170, 0), RGB(220, 0, 0), "M3", 0.95, "", "")},
                      "Ausnutzung", "eta", 0, 0.8, true, true);
  DrawBarChart2D(p, &k, XY(13, 0), XY(23, 8), 0.4, 0.5, 1.0,
                 {BarChartEntry(RGB(0, 170, 0), RGB(230, 180, 0), RGB(220, 0, 0), "A", 0.3, ""),
                  BarChartEntry(RGB(0, 170, 0), RGB(230, 180, 0), RGB(220, 0, 0), "B", 0.7, ""),
                  BarChartEntry(RGB(0, 170, 0), RGB(230, 180, 0), RGB(220, 0, 0), "C", 1.2, "")},
                 "", "", -1, 0);
  auto rec = [](int group, std::string name, std::vector<double> v, double width, double ref) {
    ProfileColumn c;
    c.group = group;
    c.name = std::move(name);
    c.values = std::move(v);
    c.width = width;
    c.inset = width;
    c.reference = ref;
    return c;
  };
  DrawProfileColumns2D(p, &k, XY(26, 0), XY(37, 8),
                       {rec(0, "", {0, 0.3, 0.7, 1}, 0, 1), rec(1, "HEA", {1, 0.4, 0.4, 1}, 1, 0),
                        rec(1, "HEB", {0.8, 0.3, 0.3, 0.8}, 0.8, 0), rec(2, "IPE", {0.6, 0.2, 0.2, 0.6}, 1, 0)},
                       0.25, 0.5, 0.75, 1, 0.4);
  FinishDrawing2D(&k);
  Save(k, "charts_2d");
  const grum::kurvex::Frame f = k.PictureFrame();
  const std::string png = k.RenderPng(96);
  auto at = [&](double x, double y) { return Pixel(png, f.DevX(x), f.DevY(y)); };
  // Box 13..23: margin 2.1, pitch 2; A (0.3 of 1.2) stands from 0 up to 2, C up to 8.
  EXPECT_TRUE(Greenish(at(16, 1))) << std::hex << at(16, 1);
  EXPECT_EQ(at(16, 3), 0xFFFFFFu) << "above A";
  EXPECT_TRUE(Reddish(at(20, 7))) << std::hex << at(20, 7);
  // Ratio chart, f = 0.8: M2 (1.3) is green up to the limit line (y = 8), red above it.
  EXPECT_TRUE(Reddish(at(5, 9))) << std::hex << at(5, 9);
  EXPECT_TRUE(Greenish(at(5, 7))) << std::hex << at(5, 7);
  // Profile columns stand on y = 0: the HEA column's grey just above its foot.
  EXPECT_EQ(at(27.5, 0.2), 0xD4D4D4u) << std::hex << at(27.5, 0.2);
}

TEST(SketchGallery2, MasonryWalls) {
  SketchPainter p;
  p.InitDrawStylePair();
  {
    CKurvex2D k(800, 400);
    p.SketchDrawFrame2D(&k, XY(-0.5, -0.5), XY(10.5, 3), 3, nullptr, true, false);
    DrawMasonryWall2D(p, &k, XY(0, 0), XY(10, 2.5), RGB(200, 60, 40), RGB(200, 200, 200), 0, 0.5, 1.2);
    FinishDrawing2D(&k);
    Save(k, "masonry_wall_2d");
    const grum::kurvex::Frame f = k.PictureFrame();
    const std::string png = k.RenderPng(96);
    EXPECT_TRUE(Reddish(Pixel(png, f.DevX(0.6), f.DevY(0.25)))) << "a stone of the first course";
  }
  struct Plane {
    const char* name;
    XYZ selector;
    bool yCourses;
    double d1, d2;
  };
  for (const Plane& pl : {Plane{"masonry_wall_3d_xy_opening", XYZ(1, 1, 0), false, 0, -0.6},
                          Plane{"masonry_wall_3d_xz", XYZ(1, 0, 1), false, 0, -2.5},
                          Plane{"masonry_wall_3d_yz", XYZ(0, 1, 1), false, 0, -4},
                          Plane{"masonry_wall_3d_yz_ycourses", XYZ(0, 1, 1), true, 0, -4}}) {
    CKurvex3D k(800, 500);
    k.SetSketchConvention(true);
    ResetScene3D(&k, true, true, true);
    SetBackground3D(&k, -1);
    const bool xy = pl.selector.z == 0;
    const bool yz = pl.selector.x == 0;
    const XY P1(0, 0), P2 = xy ? XY(10, 2.5) : (yz ? XY(0.6, 2.5) : XY(10, 0.6));
    DrawMasonryWallWithOpening3D(&k, P1, P2, pl.d1, pl.d2, xy ? XY(3, 0.8) : XY(0, 0), xy ? XY(7, 2) : XY(0, 0),
                                 RGB(200, 60, 40), RGB(120, 120, 120), 1, pl.selector, 4, 0.5, -1, pl.yCourses);
    FinishDrawing3D(&k);
    Save(k, pl.name);
    if (xy) {
      k.SetCamera(0.0, 0.0);
      Save(k, std::string(pl.name) + "_front");
      const grum::kurvex::Frame f = Frame3D(k);
      const std::string png = k.RenderPng(96);
      auto at = [&](double x, double y) { return Pixel(png, f.DevX(x), f.DevY(y)); };
      EXPECT_EQ(at(5, 1.4), 0xFFFFFFu) << "the opening is empty";
      EXPECT_TRUE(Reddish(at(2, 0.5))) << std::hex << at(2, 0.5);
      EXPECT_TRUE(Reddish(at(3.5, 0.4))) << std::hex << at(3.5, 0.4) << " the split-off stone below the opening";
    }
  }
}
