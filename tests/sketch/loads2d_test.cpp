// Load and moment symbols of a 2D sketch and the line helpers: ordinates,
// arrowheads and label anchors against hand calculations; pictures in the
// gallery.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geometry/conversions.h"
#include "platform/kurvex/text.h"
#include "sketch/loads2d.h"
#include "tests/output/text_probe.h"
#include "tests/sketch/picture.h"

using namespace grum::sketch::picture;

namespace {

SketchPainter Painter(float textHeight = 1.0f) {
  SketchPainter p;
  p.InitDrawStylePair();
  p.style.textHeight = textHeight;
  p.style.lineColor = 0x0a0b0c;
  p.style.lineMode = 2;
  p.style.fillColor = 0x010203;
  p.style.fillMode = 3;
  return p;
}

void ExpectCallerStyle(const SketchPainter& p) {
  EXPECT_EQ(p.style.lineColor, 0x0a0b0c);
  EXPECT_EQ(p.style.lineMode, 2);
  EXPECT_EQ(p.style.fillColor, 0x010203);
  EXPECT_EQ(p.style.fillMode, 3);
}

}  // namespace

TEST(SketchLoads2D, LineLoadOrdinatesAndHead) {
  struct Case {
    double ref, height, q1, q2, angle, pct;
    double hx, hy, o1, o2;
  };
  // head = height * pct / 100 (pct < 0: 10); o = q / ref * height (ref <= 0:
  // q), at least 1.5 head; a head component below th / 2 = 0.5 is raised to
  // cos / sin * 0.5, a zero one stays 0.
  const Case cases[] = {
      {10, 2, 10, 1, -1, -1, 0, -0.5, 2.0, 0.3},  // head 0.2: o2 = max(0.3, 0.2)
      {10, 20, 10, 5, -1, -1, 0, -2.0, 20, 10},   // head 2 (no minimum needed)
      {0, 2, 3, 0.5, -1, 50, 0, -1.0, 3, 1.5},    // no reference: the values; head 1
      {10, 20, 10, 10, 90, -1, 2.0, 0, 20, 20},
  };
  for (const Case& c : cases) {
    SketchPainter p = Painter();
    CKurvex2D k(300, 200);
    k.StartRecording();
    DrawLineLoad2D(p, &k, 0, 0, 6, 0, c.ref, c.height, c.q1, c.q2, c.angle, 0, "q1", "q2", c.pct);
    const auto loads = CallsNamed(k, "DrawLineLoad");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_NEAR(loads[0].Num(4), c.hx, 1e-6);
    EXPECT_NEAR(loads[0].Num(5), c.hy, 1e-6);
    EXPECT_NEAR(loads[0].Num(6), c.o1, 1e-6);
    EXPECT_NEAR(loads[0].Num(7), c.o2, 1e-6);
    ExpectCallerStyle(p);
  }
  // A member at 30 degrees: arrows perpendicular to it, also when the head
  // (0.1) is raised to half the text height (0.15).
  SketchPainter p = Painter(0.3f);
  CKurvex2D k(300, 200);
  k.StartRecording();
  DrawLineLoad2D(p, &k, 0, 0, std::cos(M_PI / 6), std::sin(M_PI / 6), 1, 1, 1, 1, -1, 0, "", "", -1);
  const auto l = CallsNamed(k, "DrawLineLoad").at(0);
  EXPECT_NEAR(l.Num(4) * std::cos(M_PI / 6) + l.Num(5) * std::sin(M_PI / 6), 0.0, 1e-6) << l.ToString();
  EXPECT_NEAR(std::hypot(l.Num(4), l.Num(5)), 0.15, 1e-6);
  // An uplift (-5 .. 0) is drawn the other way: ref 10, height 2, head 0.2;
  // o1 = -max(0.3, 5 / 10 * 2) = -1, o2 takes the sign of q1: -max(0.3, 0)
  // = -0.3, so the band lies on the far side with its arrows pointing at
  // the member from there.
  {
    CKurvex2D u(100, 100);
    u.StartRecording();
    DrawLineLoad2D(p, &u, 0, 0, 6, 0, 10, 2, -5, 0, -1, 0, "-5", "", -1);
    const auto up = CallsNamed(u, "DrawLineLoad");
    ASSERT_EQ(up.size(), 1u);
    EXPECT_NEAR(up[0].Num(6), -1.0, 1e-6) << up[0].ToString();
    EXPECT_NEAR(up[0].Num(7), -0.3, 1e-6);
    EXPECT_LT(up[0].Num(5), 0.0) << "the head vector as for a downward load: the sign is in the ordinates";
  }
  // A zero load and a zero-length member draw nothing.
  CKurvex2D z(100, 100);
  z.StartRecording();
  DrawLineLoad2D(p, &z, 0, 0, 6, 0, 10, 2, 0, 0, -1, 0, "", "", -1);
  DrawLineLoad2D(p, &z, 1, 1, 1.00001, 1, 10, 2, 5, 5, -1, 0, "", "", -1);
  EXPECT_TRUE(z.Calls().empty());
  DrawLineLoad2D(p, nullptr, 0, 0, 6, 0, 10, 2, 5, 5, -1, 0, "", "", -1);
}

TEST(SketchLoads2D, TrapezoidLoadGeometry) {
  // Member from (0, 0) to (4, 0), height 1, ref 5: lift 0.2, base 0.4,
  // c = |q| / 5 * 0.6.
  {
    SketchPainter p = Painter(0.2f);
    CKurvex2D k(300, 200);
    k.StartRecording();
    // a right of b: built from b = (0, 0), q1 belongs to b.
    DrawTrapezoidLoad2D(p, &k, XY(4, 0), XY(0, 0), 5, 1, 0, 5, 0, 0, "", "5.0", -1);
    const auto polys = CallsNamed(k, "DrawPolygon");
    ASSERT_FALSE(polys.empty());
    const auto& xs = Array(polys[0], 1);
    const auto& ys = Array(polys[0], 2);
    // P1, T1, T2, P2
    const double wantX[] = {0, 0, 4, 4}, wantY[] = {0.2, 0.4, 1.0, 0.2};
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(xs[i], wantX[i], 1e-9) << i;
      EXPECT_NEAR(ys[i], wantY[i], 1e-9) << i;
    }
    // Arrows (four: twice each) point at the member: the first T1 -> O1.
    const auto lines = CallsNamed(k, "DrawLine");
    bool arrowDown = false;
    for (const auto& c : lines)
      if (c.Num(0) == 0 && std::fabs(c.Num(1) - 0.4) < 1e-9 && c.Num(2) == 0 && c.Num(3) == 0) arrowDown = true;
    EXPECT_TRUE(arrowDown);
    // Only the right text: one label, at the middle anchor.
    const auto texts = CallsNamed(k, "DrawText");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Text(4), "5.0");
    EXPECT_NEAR(texts[0].Num(0), 2.0, 1e-9) << "middle, the empty left text's width";
    // Labels stay below height - textHeight: the middle anchor 0.7 - 0.1 = 0.6 < 0.8.
    EXPECT_NEAR(texts[0].Num(1), 0.6, 1e-9);
    ExpectCallerStyle(p);
  }
  {
    // From +5 to -5: the load crosses zero at the middle (|q1| / (|q1| + |q2|)
    // of 4 = 2). Two triangles: (0, 0.2) (0, 1.0) (2, 0.2) on the member and
    // (2, -0.2) (4, -1.0) (4, -0.2) hanging below it; the right arrow pushes
    // up at the member from below (T2 -> O2), its label under its tail.
    SketchPainter p = Painter(0.2f);
    CKurvex2D k(300, 200);
    k.StartRecording();
    DrawTrapezoidLoad2D(p, &k, XY(0, 0), XY(4, 0), 5, 1, 5, -5, 0, 0, "a", "b", -1);
    const auto polys = CallsNamed(k, "DrawPolygon");
    const double wantX[2][3] = {{0, 0, 2}, {2, 4, 4}}, wantY[2][3] = {{0.2, 1.0, 0.2}, {-0.2, -1.0, -0.2}};
    for (int f = 0; f < 2; ++f) {
      bool drawn = false;
      for (const auto& poly : polys) {
        const auto& xs = Array(poly, 1);
        const auto& ys = Array(poly, 2);
        bool same = xs.size() == 3u && ys.size() == 3u;
        for (std::size_t i = 0; same && i < 3; ++i)
          same = std::fabs(xs[i] - wantX[f][i]) < 1e-9 && std::fabs(ys[i] - wantY[f][i]) < 1e-9;
        drawn = drawn || same;
      }
      EXPECT_TRUE(drawn) << "triangle " << f;
    }
    for (const auto& poly : polys) EXPECT_EQ(Array(poly, 1).size(), 3u) << "no trapezoid on one side";
    bool up = false, oneSided = false;
    for (const auto& c : CallsNamed(k, "DrawLine")) {
      if (c.Num(0) == 4 && std::fabs(c.Num(1) + 1.0) < 1e-9 && c.Num(2) == 4 && c.Num(3) == 0) up = true;
      if (c.Num(0) == 4 && c.Num(1) == 0 && c.Num(2) == 4 && c.Num(3) > 0.0) oneSided = true;
    }
    EXPECT_TRUE(up);
    EXPECT_FALSE(oneSided) << "no arrow of the negative end above the member";
    const auto texts = CallsNamed(k, "DrawText");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NEAR(texts[0].Num(1), 0.8, 1e-6) << "the positive end's label kept below height - textHeight";
    EXPECT_NEAR(texts[1].Num(1), -1.0 - 0.1 - 0.2, 1e-6) << "under the hanging ordinate";
  }
  {
    // An uplift on the member's side (both values below zero): the arrows
    // point away from the member, their heads at the ordinates' ends
    // (0.4 + 0.6 = 1.0 and 0.4 + 0.12 = 0.52); each label stands beyond its
    // head, 0.1 above it, not under it.
    SketchPainter p = Painter(0.2f);
    CKurvex2D k(300, 200);
    k.StartRecording();
    DrawTrapezoidLoad2D(p, &k, XY(0, 0), XY(4, 0), 5, 1, -5, -1, 0, 0, "-5.0", "-1.0", -1);
    const auto texts = CallsNamed(k, "DrawText");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NEAR(texts[0].Num(1), 1.0 + 0.1, 1e-6);
    EXPECT_NEAR(texts[1].Num(1), 0.52 + 0.1, 1e-6);
  }
  {
    // No reference: the values themselves; equal ends or no load: nothing.
    SketchPainter p = Painter(0.2f);
    CKurvex2D k(300, 200);
    k.StartRecording();
    DrawTrapezoidLoad2D(p, &k, XY(0, 0), XY(4, 0), 0, 1, 1, 2, 0, 0, "", "", -1);
    EXPECT_TRUE(AllCallsFinite(k));
    EXPECT_NEAR(Array(CallsNamed(k, "DrawPolygon").at(0), 2)[2], 0.4 + 2, 1e-9);
    k.ClearCalls();
    DrawTrapezoidLoad2D(p, &k, XY(1, 1), XY(1, 1), 5, 1, 1, 2, 0, 0, "", "", -1);
    DrawTrapezoidLoad2D(p, &k, XY(0, 0), XY(4, 0), 5, 1, 0, 0, 0, 0, "", "", -1);
    EXPECT_TRUE(k.Calls().empty());
  }
}

TEST(SketchLoads2D, PointLoadSymbols) {
  {
    // ref 10, height 2, value 5: len = 1; head 0.2; double head: 1.2 and 1.0.
    SketchPainter p = Painter(0.3f);
    CKurvex2D k(300, 200);
    k.StartRecording();
    DrawPointLoadSymbol2D(p, &k, XY(1, 1), 10, 2, 5, -1, 0, "F", -1, true, 32);
    const auto loads = CallsNamed(k, "DrawPointLoad");
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0].ToString(), "DrawPointLoad(1, 1, 0, -0.2, 1.2, \"\")");
    EXPECT_NEAR(loads[1].Num(1), 1.2, 1e-6) << "one head further towards the tail";
    EXPECT_NEAR(loads[1].Num(4), 1.0, 1e-6);
    const auto texts = CallsNamed(k, "DrawText");
    ASSERT_FALSE(texts.empty());
    // Angle 0: above the tail, its descenders a fifth of a text height
    // clear of it (on the tail the arrow's end ran into them).
    EXPECT_NEAR(texts[0].Num(1), 1 + 1.2 + (grum::kurvex::MeasureText("F").descent + 0.2) * 0.3, 1e-6)
        << "angle 0: above the tail";
    ExpectCallerStyle(p);
  }
  {
    SketchPainter p = Painter(0.3f);
    CKurvex2D k(300, 200);
    k.StartRecording();
    // Uplift -3: len = max(0.3, 3 / 10 * 2) = 0.6; the arrow starts at the
    // point and its tip lies 0.6 above it, the head vector turned up.
    DrawPointLoadSymbol2D(p, &k, XY(1, 1), 10, 2, -3, -1, 0, "F", -1, false, 0);
    const auto up = CallsNamed(k, "DrawPointLoad");
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].ToString(), "DrawPointLoad(1, 1.6, 0, 0.2, 0.6, \"\")");
    k.ClearCalls();
    DrawPointLoadSymbol2D(p, &k, XY(1, 1), 0, 2, 3, 45, 0, "F", -1, false, 0);
    const auto loads = CallsNamed(k, "DrawPointLoad");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_NEAR(loads[0].Num(4), 3.0, 1e-6) << "no reference: the value itself";
    EXPECT_NEAR(CallsNamed(k, "DrawText").at(0).Num(0), 1.0, 1e-6) << "45 degrees: anchored at p";
  }
  {
    // DrawPointLoad2D: tail at 0.4 h + |v| / ref * 0.6 h = 0.4 + 0.6 = 1 above p;
    // a negative value points away (line from p to the tail).
    SketchPainter p = Painter(0.2f);
    CKurvex2D k(300, 200);
    k.StartRecording();
    DrawPointLoad2D(p, &k, XY(2, 0), 4, 1, -4, 0, 0, "P", -1);
    const auto lines = CallsNamed(k, "DrawLine");
    ASSERT_EQ(lines.size(), 2u) << "twice: with the identifier, then with 0";
    EXPECT_EQ(lines[0].ToString(), "DrawLine(2, 0, 2, 1)");
    ExpectCallerStyle(p);
    k.ClearCalls();
    DrawPointLoad2D(p, &k, XY(2, 0), 4, 1, 0, 0, 0, "P", -1);
    DrawPointLoad2D(p, &k, XY(2, 0), 0, 1, 2, 0, 0, "P", -1);  // no reference: 0.4 + 2
    EXPECT_EQ(CallsNamed(k, "DrawLine").at(0).ToString(), "DrawLine(2, 2.4, 2, 0)");
  }
}

TEST(SketchLoads2D, NodalForces) {
  // Defaults with text height 1: length 2, head 0.75, arrows stop 0.1875
  // short of the node; the moment arc about the node from (1, 1) to (-1, 1),
  // radius sqrt 2.
  SketchPainter p = Painter(1.0f);
  CKurvex2D k(300, 300);
  k.StartRecording();
  DrawNodalForces2D(p, &k, 0, 0, -1, -1, -1, false, true, true, true, true, true, true);
  EXPECT_TRUE(CallsNamed(k, "Method55").empty());
  EXPECT_TRUE(CallsNamed(k, "DrawText").empty());
  const auto lines = CallsNamed(k, "DrawLine");
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].ToString(), "DrawLine(0, 2, 0, 0.1875)");
  EXPECT_EQ(lines[1].ToString(), "DrawLine(-2, 0, -0.1875, 0)");
  EXPECT_EQ(lines[2].ToString(), "DrawLine(2, 0, 0.1875, 0)");
  EXPECT_EQ(lines[3].ToString(), "DrawLine(0, -2, 0, -0.1875)");
  const auto arcs = CallsNamed(k, "DrawTriangle");
  ASSERT_EQ(arcs.size(), 2u);
  EXPECT_EQ(arcs[0].ToString(), "DrawTriangle(0, 0, 1, 1, -1, 1)");
  EXPECT_NEAR(std::hypot(arcs[0].Num(2), arcs[0].Num(3)), std::sqrt(2.0), 1e-12);
  EXPECT_FLOAT_EQ(p.style.textHeight, 1.0f);
  ExpectCallerStyle(p);
  // With labels: "P", "H", "H", "P", "M", "M".
  CKurvex2D g(500, 500);
  SketchPainter q = Painter(0.4f);
  q.SketchDrawFrame2D(&g, XY(-2, -2), XY(2, 2), 3, nullptr, true, false);
  g.StartRecording();
  DrawNodalForces2D(q, &g, 0, 0, 1.2, -1, 0.25, true, true, true, true, true, true, false);
  FinishDrawing2D(&g);
  Save(g, "nodal_forces");
  std::vector<std::string> texts;
  for (const auto& c : CallsNamed(g, "DrawText")) texts.push_back(c.Text(4));
  EXPECT_EQ(texts, (std::vector<std::string>{"P", "H", "H", "P", "M"}));
  EXPECT_EQ(CallsNamed(g, "Method55").size(), 1u);
}

TEST(SketchLoads2D, LineHelpers) {
  CKurvex2D k(200, 200);
  k.StartRecording();
  // y = x (2 - x) through (0, 0), (1, 1), (2, 0): ten lines, the fifth ends at (1, 1).
  DrawParabola3Points(&k, XY(0, 0), XY(1, 1), XY(2, 0), 10);
  const auto lines = CallsNamed(k, "DrawLine");
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_NEAR(lines[4].Num(2), 1.0, 1e-12);
  EXPECT_NEAR(lines[4].Num(3), 1.0, 1e-12);
  EXPECT_NEAR(lines[2].Num(3), 0.6 * 1.4, 1e-12);
  // A parabola level at its top (two points at the same height) stays a parabola.
  k.ClearCalls();
  DrawParabola3Points(&k, XY(0, 0), XY(0.99, 1), XY(1, 1), 4);
  // y = 1 - (x - 0.995)^2 / 0.995^2 rescaled: through (0,0), (0.99,1), (1,1):
  // y = a t^2 + b t with a = -1 / 0.99, b = 1.99 / 0.99; at t = 0.5: 0.752525.
  EXPECT_NEAR(CallsNamed(k, "DrawLine").at(1).Num(3), -0.25 / 0.99 + 0.5 * 1.99 / 0.99, 1e-12);
  k.ClearCalls();
  DrawParabola3Points(&k, XY(0, 0), XY(1, 1), XY(2, 0), 0);
  DrawPolyline2D(&k, {XY(1, 1)});
  DrawPolyline2D(&k, {});
  EXPECT_TRUE(k.Calls().empty());
  DrawPolyline2D(&k, {XY(0, 0), XY(1, 0), XY(1, 1)});
  DrawSegment2D(&k, XY(0, 0), XY(3, 4));
  EXPECT_EQ(k.CallStrings(), (std::vector<std::string>{"DrawLine(0, 0, 1, 0)", "DrawLine(1, 0, 1, 1)",
                                                      "DrawLine(0, 0, 3, 4)"}));
  DrawParabola3Points(nullptr, XY(0, 0), XY(1, 1), XY(2, 0), 10);
  DrawPolyline2D(nullptr, {XY(0, 0), XY(1, 0)});
  DrawSegment2D(nullptr, XY(0, 0), XY(1, 0));
}

TEST(SketchLoads2D, GalleryOfLoads) {
  SketchPainter p;
  p.InitDrawStylePair();
  CKurvex2D k(900, 500);
  p.SketchDrawFrame2D(&k, XY(-1, -2), XY(17, 6), 3, nullptr, true, false);
  p.style.textHeight = 0.3f;
  // A beam line with loads on it.
  k.SetColor(0, 1, 3, 1);
  k.DrawLine(0, 0, 16, 0);
  DrawTrapezoidLoad2D(p, &k, XY(0, 0), XY(5, 0), 10, 2, 4, 10, 0, 0, "4.0 kN/m", "10.0 kN/m", -1);
  // Room beside the first load's end for its label "10.0 kN/m".
  DrawTrapezoidLoad2D(p, &k, XY(7.8, 0), XY(9.7, 0), 10, 2, 6, -3, 0.3, 0, "6.0", "-3.0", -1);
  DrawLineLoad2D(p, &k, 10, 0, 13, 0, 10, 2, 5, 10, -1, 0, "5", "10", -1);
  DrawPointLoadSymbol2D(p, &k, XY(14, 0), 10, 2, 8, -1, 0, "F=8", -1, true, 32);
  DrawPointLoad2D(p, &k, XY(15.5, 0), 10, 2, 10, 0, 0, "P", -1);
  DrawLineLoad2D(p, &k, 1, 3, 5, 5, 10, 1.5, 10, 10, -1, 0, "schräg", "", -1);
  k.SetColor(RGB(0, 140, 0), 0, 3, 1);  // the helpers draw in the attributes the control holds
  DrawParabola3Points(&k, XY(8, 3), XY(10, 5), XY(12, 3), 20);
  FinishDrawing2D(&k);
  Save(k, "loads_2d");
  // Every label clear of the other labels and of every line: the end labels
  // of a trapezoid stand beside their ordinates, away from the band, not on
  // them.
  for (const std::string& f : textprobe::Probe("loads_2d", k)) ADD_FAILURE() << f;
  const grum::kurvex::Frame f = k.PictureFrame();
  const std::string png = k.RenderPng(96);
  // Inside the first trapezoid (fill 0xffdab5 = RGB(181, 218, 255)), above it white.
  const auto c = Pixel(png, f.DevX(2.5), f.DevY(1.0));
  EXPECT_TRUE(B(c) > 200 && G(c) > 180 && R(c) < 220) << std::hex << c;
  EXPECT_EQ(Pixel(png, f.DevX(3.2), f.DevY(2.6)), 0xFFFFFFu);
}
