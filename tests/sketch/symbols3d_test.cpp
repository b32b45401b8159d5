// 3D load symbols, hinges, grids, direction symbols, the slat panel and the
// face symbol: what is sent to the control (against hand calculations), the
// caller's style afterwards, and pictures in the gallery.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geometry/conversions.h"
#include "geometry/sbgeo.h"
#include "sketch/loads3d.h"
#include "sketch/smallsymbols.h"
#include "tests/sketch/picture.h"

using namespace grum::sketch::picture;

namespace {

SketchPainter Painter3d() {
  SketchPainter p;
  p.InitDrawStylePair();
  p.style.lineColor = 0x0a0b0c;
  p.style.lineMode = 2;
  p.style.fillColor = 0x010203;
  p.style.fillMode = 3;
  p.style.symbolSize = 2.0;
  return p;
}

void ExpectCallerStyle3d(const SketchPainter& p, const char* what) {
  EXPECT_EQ(p.style.lineColor, 0x0a0b0c) << what;
  EXPECT_EQ(p.style.lineMode, 2) << what;
  EXPECT_EQ(p.style.fillColor, 0x010203) << what;
  EXPECT_EQ(p.style.fillMode, 3) << what;
}

void Scene(CKurvex3D& k) {
  k.SetSketchConvention(true);
  ResetScene3D(&k, true, true, true);
  SetBackground3D(&k, -1);
}

}  // namespace

TEST(SketchLoads3D, LineAndPointLoads) {
  CKurvex3D k(200, 200);
  k.StartRecording();
  // q1 = -2, ref 4, height 1, pct -1: head 0.2, o1 = -max(0.3, 0.5) = -0.5
  // (the uplift end points the other way), o2 = 1.
  DrawLineLoad3D(&k, XYZ(0, 0, 0), XYZ(4, 0, 0), 4, 1, -2, 4, XYZ(0, -1, 0), "a", "b", -1);
  // Along z alone: drawn (only a load without length is skipped).
  DrawLineLoad3D(&k, XYZ(1, 1, 0), XYZ(1, 1, 3), 0, 1, 2, 2, XYZ(0, -1, 0), "", "", 10);
  // Skipped: two zero values; a load without length.
  DrawLineLoad3D(&k, XYZ(0, 0, 0), XYZ(4, 0, 0), 4, 1, 0, 0, XYZ(0, -1, 0), "", "", -1);
  DrawLineLoad3D(&k, XYZ(1, 1, 1), XYZ(1.00001, 1, 1), 4, 1, 2, 2, XYZ(0, -1, 0), "", "", -1);
  // Point load: value 0 nothing; -7 with length 2: head 0.4, the length
  // negative so that the arrow points the other way.
  DrawPointLoad3D(&k, XYZ(0, 0, 0), 1, 2, 0, XYZ(0, -1, 0), "F", -1);
  DrawPointLoad3D(&k, XYZ(1, 2, 3), 1, 2, -7, XYZ(0, -1, 0), "F", -1);
  const auto s = k.CallStrings();
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0], "Method14([0, 0, 0], [4, 0, 0], [0, -1, 0], 0.2, -0.5, 1, 2, \"a\", \"b\")");
  EXPECT_EQ(s[1], "Method14([1, 1, 0], [1, 1, 3], [0, -1, 0], 0.1, 2, 2, 2, \"\", \"\")");
  EXPECT_EQ(s[2], "Method13([1, 2, 3], [0, -1, 0], 0.4, -2, \"F\")");
  DrawLineLoad3D(nullptr, XYZ(0, 0, 0), XYZ(4, 0, 0), 4, 1, 2, 2, XYZ(0, -1, 0), "", "", -1);
  DrawPointLoad3D(nullptr, XYZ(0, 0, 0), 1, 2, 1, XYZ(0, -1, 0), "F", -1);
}

TEST(SketchLoads3D, PyramidBarsAndMarks) {
  SketchPainter p = Painter3d();
  CKurvex3D k(200, 200);
  k.StartRecording();
  DrawPyramid3D(p, &k, XYZ(0, 0, 0), 2);
  auto s = k.CallStrings();
  ASSERT_EQ(s.size(), 4u);
  EXPECT_NE(s[0].find("[0, 0, 0, -1, -2, 1, 1, -2, 1]"), std::string::npos) << s[0];
  k.ClearCalls();
  p.style.detail3D = false;
  DrawRoundBar3D(p, &k, XYZ(0, 0, 0), XYZ(0, 1, 0), 0.5);
  ASSERT_FALSE(k.Calls().empty());
  EXPECT_EQ(k.Calls()[0].name, "Method5");
  EXPECT_EQ(k.Calls()[0].Num(0), 14) << "a 14-gon without detail";
  p.style.detail3D = true;
  k.ClearCalls();
  MarkPoint3D(p, &k, CSBPunkt(1, 2, 3));
  s = k.CallStrings();
  std::vector<std::string> lines;
  for (const auto& c : s)
    if (c.rfind("Method2(", 0) == 0) lines.push_back(c);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Method2(2, [0, 2, 3, 2, 2, 3])");
  EXPECT_EQ(std::count_if(s.begin(), s.end(), [](const std::string& c) { return c.find("Text") != std::string::npos; }), 0);
  k.ClearCalls();
  DrawProfileBody3D(p, &k, {XY(0, 0), XY(1, 0), XY(0, 1)}, XYZ(0, 0, 0), XYZ(0, 0, 2));
  SweepProfile3D(&k, 3, 4, XYZ(0, 0, 0), XYZ(1, 0, 0));
  DrawSegment3D(&k, XYZ(0, 0, 0), XYZ(1, 2, 3));
  s = k.CallStrings();
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0].rfind("Method5(3", 0), 0u) << s[0];
  EXPECT_NE(s[1].find(", 0)"), std::string::npos);
  EXPECT_EQ(s[2], "Method6([0, 0, 0], [1, 0, 0], 3, 4, 0)");
  EXPECT_EQ(s[3], "Method2(2, [0, 0, 0, 1, 2, 3])");
}

TEST(SketchSymbols, HingesRestoreTheStyleOnEveryPath) {
  for (bool withControl : {true, false}) {
    SketchPainter p = Painter3d();
    CKurvex2D k2(200, 200);
    CKurvex3D k3(200, 200);
    k2.StartRecording();
    DrawHingeMarker2D(p, withControl ? &k2 : nullptr, XY(0, 0), 1.0);
    ExpectCallerStyle3d(p, withControl ? "2D" : "2D without a control");
    DrawHingeAxle3D(p, withControl ? &k3 : nullptr, XY(0, 0), 0, 2, 1.0);
    ExpectCallerStyle3d(p, withControl ? "3D" : "3D without a control");
    DrawSlatPanel3D(p, withControl ? &k3 : nullptr, XYZ(0, 0, 0), XYZ(1, 2, 0.5), 2, 3);
    ExpectCallerStyle3d(p, "slat panel");
    if (withControl) {
      // Circle of diameter 0.2 at the origin; bar from (-0.375, -0.87) to (0.375, -0.87).
      bool bar = false;
      for (const auto& c : k2.Calls())
        if (c.name == "DrawPolygon" || c.name == "DrawLine")
          for (const auto& a : c.args)
            if (std::holds_alternative<std::vector<double>>(a))
              for (double v : std::get<std::vector<double>>(a)) bar |= std::fabs(v + 0.87) < 1e-9;
      for (const auto& c : CallsNamed(k2, "DrawLine")) bar |= std::fabs(c.Num(1) + 0.87) < 1e-9;
      EXPECT_TRUE(bar) << "a bar at y = -0.87";
      const auto circle = CallsNamed(k2, "DrawTriangle");
      ASSERT_FALSE(circle.empty());
      EXPECT_EQ(circle[0].ToString(), "DrawTriangle(0, 0, 0.1, 0, 0.1, 0)");
    }
  }
}

TEST(SketchSymbols, GridsAndMembers) {
  SketchPainter p = Painter3d();
  CKurvex3D k(200, 200);
  k.StartRecording();
  // Unit square, n = 2: three lines each way at 0, 0.5 and 1.
  DrawQuadGrid3D(&k, XYZ(0, 0, 0), XYZ(1, 0, 0), XYZ(1, 1, 0), XYZ(0, 1, 0), 2);
  auto s = k.CallStrings();
  ASSERT_EQ(s.size(), 6u);
  EXPECT_EQ(s[1], "Method2(2, [0.5, 0, 0, 0.5, 1, 0])");
  EXPECT_EQ(s[4], "Method2(2, [0, 0.5, 0, 1, 0.5, 0])");
  k.ClearCalls();
  DrawQuadGrid3D(&k, XYZ(0, 0, 0), XYZ(1, 0, 0), XYZ(1, 1, 0), XYZ(0, 1, 0), 0);
  EXPECT_EQ(k.Calls().size(), 2u) << "n = 0: one line per family";
  EXPECT_TRUE(AllCallsFinite(k));
  k.ClearCalls();
  DrawQuadGrid3D(&k, XYZ(0, 0, 0), XYZ(1, 0, 0), XYZ(1, 1, 0), XYZ(0, 1, 0), -1);
  DrawBoxGrid3D(&k, XYZ(0, 0, 0), 2, 0, 4, 2);
  s = k.CallStrings();
  ASSERT_EQ(s.size(), 9u);
  EXPECT_EQ(s[1], "Method2(2, [0, 0, 2, 2, 0, 2])");
  EXPECT_EQ(s[4], "Method2(2, [1, 0, 2, 1, 0, 2])") << "sy = 0: family 2 of points";
  k.ClearCalls();
  DrawMemberPointVector3D(p, &k, CSBPunkt(1, 1, 1), CSBVektor(1, 0, 0), -1);
  EXPECT_EQ(k.CallStrings(), std::vector<std::string>{"Method2(2, [1, 1, 1, 2, 1, 1])"});
  k.ClearCalls();
  DrawAxisFlagElement3D(p, &k, XYZ(0, 0, 0), XYZ(2, -3, 0), 1.5);
  s = k.CallStrings();
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[1], "Method22([0, 0, 0], [-1, -1, 0], [1, 1, 0], -1.5, 1)");
  ExpectCallerStyle3d(p, "axis flag");
}

TEST(SketchSymbols, DirectionSymbolPad) {
  // symbolSize L = 2: pad 1 x 1 across the axis, between 1.3 and 1.5 behind.
  for (XYZ dir : {XYZ(0, 0, -3), XYZ(0, 0, 3)}) {
    SketchPainter p = Painter3d();
    CKurvex3D k(200, 200);
    k.StartRecording();
    DrawDirectionSymbol3D(p, &k, XYZ(1, 1, 1), 1, dir);
    const auto s = k.CallStrings();
    ASSERT_EQ(s.size(), 8u);  // style, symbol, six faces
    EXPECT_EQ(s[1], "Method22([1, 1, 1], [0, 0, -1], [0, 0, 0], -2, 1)");
    EXPECT_NE(s[2].find("[0.5, 0.5, -0.3, 1.5, 0.5, -0.3, 1.5, 1.5, -0.3, 0.5, 1.5, -0.3]"), std::string::npos)
        << s[2];
    EXPECT_NE(s[3].find("-0.5]"), std::string::npos) << s[3];
    ExpectCallerStyle3d(p, "direction symbol");
  }
  SketchPainter p = Painter3d();
  CKurvex3D k(200, 200);
  k.StartRecording();
  DrawDirectionSymbol3D(p, &k, XYZ(0, 0, 0), 1, XYZ(1, 1, 0));  // pad along y
  auto s = k.CallStrings();
  ASSERT_EQ(s.size(), 8u);
  EXPECT_EQ(s[1], "Method22([0, 0, 0], [-1, -1, 0], [0, 0, 0], -2, 1)");
  EXPECT_NE(s[2].find(", -1.3, "), std::string::npos) << s[2];
  k.ClearCalls();
  DrawDirectionSymbol3D(p, &k, XYZ(0, 0, 0), 2, XYZ(1, 0, 0));
  DrawDirectionSymbol3D(p, &k, XYZ(0, 0, 0), 0, XYZ(1, 0, 0));
  EXPECT_EQ(k.Calls().size(), 2u) << "kind 2: the symbol only; kind 0: nothing";
}

TEST(SketchSymbols, SlatPanel) {
  // n = 3, y1 = 0, y2 = 2: slats (xa, -1)-(xb, 0), (xa, 0)-(xb, 1), (xa, 1)-(xb, 2);
  // side 2: xa = x1 = 0, xb = x2 = 1 (outlines sent as (-x, y)).
  SketchPainter p = Painter3d();
  CKurvex3D k(200, 200);
  k.StartRecording();
  DrawSlatPanel3D(p, &k, XYZ(0, 0, 0), XYZ(1, 2, 0.5), 2, 3);
  const auto outlines = CallsNamed(k, "Method5");
  ASSERT_EQ(outlines.size(), 4u);
  EXPECT_EQ(outlines[0].ToString(), "Method5(2, [0, -1, -1, 0])");
  EXPECT_EQ(outlines[2].ToString(), "Method5(2, [0, 1, -1, 2])");
  EXPECT_EQ(outlines[3].ToString(), "Method5(2, [-1, 2, -1, 0])") << "the back panel at xb";
  k.ClearCalls();
  DrawSlatPanel3D(p, &k, XYZ(0, 0, 0), XYZ(1, 2, 0.5), 1, 1);
  EXPECT_EQ(CallsNamed(k, "Method5").size(), 6u) << "n <= 1: five slats";
}

TEST(SketchSymbols, FaceSymbol) {
  SketchPainter p = Painter3d();
  DrawFaceSymbol3D(p, nullptr, XYZ(0, 0, 0), 1, true, true);
  ExpectCallerStyle3d(p, "face without a control");
  CKurvex3D k(200, 200);
  k.StartRecording();
  DrawFaceSymbol3D(p, &k, XYZ(0, 0, 0), 1, false, false);
  // Eyes from z - 3e to zf + 3e: -0.009 .. 0.349.
  const auto bodies = CallsNamed(k, "Method6");
  ASSERT_EQ(bodies.size(), 7u);
  EXPECT_NEAR(Array(bodies[6], 0)[2], -0.009, 1e-7);
  EXPECT_NEAR(Array(bodies[6], 1)[2], 0.349, 1e-7);
  EXPECT_NEAR(Array(bodies[2], 1)[2], 0.34, 1e-7) << "the face from z to 0.34 s";
  EXPECT_EQ(p.style.lineColor, 0xc04040);

  CKurvex2D k2(400, 400);
  SketchPainter f;
  f.SketchDrawFrame2D(&k2, XY(-1, -1), XY(1, 1), 3, nullptr, true, false);
  DrawFaceSymbol2D(&k2, 0, 0, 1.4, false, true);
  Save(k2, "face_2d");
  const grum::kurvex::Frame fr = k2.PictureFrame();
  const std::string png = k2.RenderPng(96);
  auto at = [&](double x, double y) { return Pixel(png, fr.DevX(x), fr.DevY(y)); };
  // Face colour 0x3ca0fc = RGB(252, 160, 60) at the cheek; eye 0xc04040 = RGB(64, 64, 192).
  const auto cheek = at(0.45, -0.1);
  EXPECT_TRUE(R(cheek) > 200 && G(cheek) > 120 && B(cheek) < 100) << std::hex << cheek;
  const auto eye = at(0.24 * 1.4, 0.2 * 1.4);
  EXPECT_TRUE(B(eye) > 150 && R(eye) < 100) << std::hex << eye;
  const auto mouth = at(0, -0.1 * 1.4 - 0.27 * 1.4);  // inside the crescent
  EXPECT_TRUE(R(mouth) > 150 && B(mouth) < 100 && G(mouth) < 100) << std::hex << mouth;
  EXPECT_EQ(at(0.9, -0.9), 0xFFFFFFu);
}

TEST(SketchSymbols, Gallery3D) {
  SketchPainter p;
  p.InitDrawStylePair();
  p.style.symbolSize = 0.8;
  CKurvex3D k(900, 500);
  Scene(k);
  p.SetTextSize3D(&k, 0.3f, 10);
  p.SetLineColor3D(&k, RGB(150, 150, 150), true);
  DrawHingeAxle3D(p, &k, XY(0, 0), 0, -3, 2.0);
  p.SetLineColor3D(&k, RGB(60, 60, 200), true);
  DrawLineLoad3D(&k, XYZ(3, 0, 0), XYZ(8, 0, 0), 10, 2, 5, 10, XYZ(0, -1, 0), "5", "10", -1);
  DrawLineLoad3D(&k, XYZ(9, 0, 0), XYZ(9, 0, -3), 10, 2, 8, 8, XYZ(0, -1, 0), "8", "8", -1);
  DrawPointLoad3D(&k, XYZ(11, 0, 0), 1, 2.5, 10, XYZ(0, -1, 0), "F", -1);
  DrawDirectionSymbol3D(p, &k, XYZ(13, 0, 0), 1, XYZ(0, 0, 1));
  DrawSlatPanel3D(p, &k, XYZ(15, 0, 0), XYZ(17, 3, -2), 2, 6);
  DrawFaceSymbol3D(p, &k, XYZ(19, 1, 0), 2, false, false);
  p.SetLineColor3D(&k, RGB(120, 120, 120), true);
  DrawQuadGrid3D(&k, XYZ(0, -1.5, 1), XYZ(20, -1.5, 1), XYZ(20, -1.5, -4), XYZ(0, -1.5, -4), 5);
  FinishDrawing3D(&k);
  Save(k, "symbols_3d");
  EXPECT_GT(k.ProjectedShapes().size(), 50u);
  k.SetCamera(0.0, 0.0);
  Save(k, "symbols_3d_front");
}

TEST(SketchBodies3D, TaperedBodyHasDiameterAAtTheFirstPoint) {
  // Seen from the front, the body from p1 to p2 is a trapezoid a wide at p1
  // and b wide at p2, whichever of the two lies lower.
  struct Case {
    double y1, y2;
  };
  for (const Case& c : {Case{0, 3}, Case{3, 0}}) {
    SketchPainter p = Painter3d();
    CKurvex3D k;
    Scene(k);
    p.DrawTaperedBody3D(&k, XYZ(0, c.y1, 0), XYZ(0, c.y2, 0), 2.0f, 0.5f, 32);
    k.SetCamera(0.0, 0.0);
    double atP1 = 0.0, atP2 = 0.0;
    for (const auto& s : k.ProjectedShapes())
      for (const auto& q : s.pts) {
        if (std::fabs(q.y - c.y1) < 1e-6) atP1 = std::max(atP1, std::fabs(q.x));
        if (std::fabs(q.y - c.y2) < 1e-6) atP2 = std::max(atP2, std::fabs(q.x));
      }
    EXPECT_NEAR(atP1, 1.0, 1e-6) << "p1 at y " << c.y1;
    EXPECT_NEAR(atP2, 0.25, 1e-6) << "p2 at y " << c.y2;
  }
}
