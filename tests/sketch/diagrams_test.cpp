// Diagrams: the value axis, the moment diagram of a span, the envelope, the
// trapezoid value diagram and the depth profile, checked against hand
// calculations, and drawn into the gallery.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "geometry/conversions.h"
#include "sketch/diagrams.h"
#include "tests/output/text_probe.h"
#include "tests/sketch/picture.h"

using namespace grum::sketch::picture;

namespace {

std::vector<std::string> Texts(const CKurvex2D& k) {
  std::vector<std::string> out;
  for (const auto& c : CallsNamed(k, "DrawText")) out.push_back(c.Text(4));
  return out;
}

XYVector Polygon(const grum::kurvex::KurvexCall& c) {
  XYVector pts;
  const auto& xs = Array(c, 1);
  const auto& ys = Array(c, 2);
  for (std::size_t i = 0; i < xs.size(); ++i) pts.emplace_back(xs[i], ys[i]);
  return pts;
}

void ExpectPolygon(const XYVector& got, const XYVector& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-9) << what << " point " << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-9) << what << " point " << i;
  }
}

}  // namespace

TEST(SketchDiagrams, MomentDiagramOfAUniformlyLoadedSpan) {
  // Simply supported span L = 10 m, q = 1 kN/m: M(x) = q x (L - x) / 2, peak
  // 12.5 kNm at 5 m; at quarter span M = 3/4 of the peak. The sketch samples
  // the left branch through (0, 5), (4.99, 0), (5, 0) (the second point eps =
  // 0.001 * 10 left of the peak): y(t) = 5 (t - 4.99)(t - 5) / (4.99 * 5).
  // At t = 2.5: y = 5 * 2.49 * 2.5 / 24.95 = 1.247495; depth below the base
  // line 5 - y = 3.752505, i.e. 0.750501 of the full depth 5.
  const double yQuarter = 5.0 * 2.49 * 2.5 / 24.95;
  const double ratio = (5.0 - yQuarter) / 5.0;
  EXPECT_NEAR(ratio, 0.7505, 5e-5);
  EXPECT_NEAR(ratio, 0.75, 1e-3) << "the closed form's three quarters";

  CKurvex2D k(900, 600);
  SketchPainter frame;
  frame.SketchDrawFrame2D(&k, XY(-2, -2.5), XY(12, 6.5), 3, nullptr, true, false);
  k.StartRecording();
  DrawMomentDiagram2D(&k, XY(0, 0), XY(10, 5), 10.0, 5.0, 12.5, true, RGB(220, 60, 60), "A", "B", 0.3, true);
  FinishDrawing2D(&k);
  Save(k, "moment_diagram");

  const auto polys = CallsNamed(k, "DrawPolygon");
  ASSERT_GE(polys.size(), 2u);
  const XYVector pts = Polygon(polys[0]);
  ASSERT_EQ(pts.size(), 102u);  // 50 + 50 steps, both start points
  EXPECT_NEAR(pts[25].x, 2.5, 1e-12);
  EXPECT_NEAR(pts[25].y, yQuarter, 1e-9);
  EXPECT_NEAR(pts[51].x, 5.0, 1e-12) << "the right branch starts at the peak";
  EXPECT_NEAR(pts[101].x, 10.0, 1e-9);
  EXPECT_NEAR(pts[101].y, 5.0, 1e-9);
  const auto texts = Texts(k);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "max M=12.50 KNm"), texts.end());
  EXPECT_EQ(CallsNamed(k, "DrawDimensionEx").at(0).Text(8), "xM=5.00 m");

  // Probed: the fill inside the figure at quarter span, background outside.
  const grum::kurvex::Frame f = k.PictureFrame();
  const std::string png = k.RenderPng(96);
  auto at = [&](double x, double y) { return Pixel(png, f.DevX(x), f.DevY(y)); };
  EXPECT_TRUE(Reddish(at(2.5, yQuarter + 0.2))) << std::hex << at(2.5, yQuarter + 0.2);
  EXPECT_TRUE(Reddish(at(5.3, 0.4))) << std::hex << at(5.3, 0.4) << " near the peak";
  EXPECT_FALSE(Reddish(at(2.55, yQuarter - 0.2))) << std::hex << at(2.55, yQuarter - 0.2);
  EXPECT_FALSE(Reddish(at(1.2, 0.3))) << "below the parabola, left";
}

TEST(SketchDiagrams, MomentDiagramWithoutAScaleDrawsNothing) {
  for (auto [x2, L] : {std::pair{0.0, 10.0}, std::pair{10.0, 0.0}}) {
    CKurvex2D k(200, 200);
    k.StartRecording();
    DrawMomentDiagram2D(&k, XY(0, 0), XY(x2, 5), L, 5.0, 12.5, true, 0xff, "A", "B", 0.3, true);
    EXPECT_TRUE(k.Calls().empty()) << k.Calls().front().ToString();
  }
  DrawMomentDiagram2D(nullptr, XY(0, 0), XY(10, 5), 10, 5, 1, true, 0, "", "", 1, true);
}

TEST(SketchDiagrams, ValueAxisTicksAndMarks) {
  // P = (0, 0), Q = (10, 7), mode 3, vmax = 12: s = 7 / 3.5 = 2, g = 0.02 * 10.
  SketchPainter p;
  p.InitDrawStylePair();
  p.style.lineColor = 0x123456;
  p.style.fillMode = 3;
  CKurvex2D k(600, 500);
  p.SketchDrawFrame2D(&k, XY(-3, -2), XY(12, 9), 3, nullptr, true, false);
  p.style.lineColor = 0x123456;
  p.style.fillMode = 3;
  const DrawStyle before = p.style;
  k.StartRecording();
  DrawValueAxis2D(p, &k, XY(0, 0), XY(10, 7), 3, 0.35, 12.0,
                  {{RGB(200, 0, 0), "Grenze", 6.0}, {RGB(0, 0, 200), "null", 0.0}, {RGB(0, 0, 200), "neg", -1.0}},
                  "M", "Wert");
  FinishDrawing2D(&k);
  Save(k, "value_axis");
  const auto lines = CallsNamed(k, "DrawLine");
  // Arrow line, zero line, three ticks (ending at x = 0, heights 2, 4, 6), one mark.
  ASSERT_EQ(lines.size(), 6u) << "marks of value 0 and -1 are not drawn";
  EXPECT_EQ(lines[0].ToString(), "DrawLine(0, -0.2, 0, 7)");
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(lines[2 + i].Num(2), 0.0, 1e-12);
    EXPECT_NEAR(lines[2 + i].Num(3), 2.0 * (i + 1), 1e-12);
  }
  EXPECT_EQ(lines[5].ToString(), "DrawLine(0, 3, 10, 3)") << "6 of 12 on a 6 high scale";
  // Tick k carries k thirds of 12: 8, not 7.99, always with two decimals.
  const auto texts = Texts(k);
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts[0], "12.00");
  EXPECT_EQ(texts[1], "8.00");
  EXPECT_EQ(texts[2], "4.00");
  EXPECT_EQ(texts.back(), "Grenze");
  // The caller's colours and modes again; text height and size as set.
  EXPECT_EQ(p.style.lineColor, before.lineColor);
  EXPECT_EQ(p.style.lineMode, before.lineMode);
  EXPECT_EQ(p.style.fillColor, before.fillColor);
  EXPECT_EQ(p.style.fillMode, before.fillMode);
  EXPECT_FLOAT_EQ(p.style.textHeight, 0.35f);
  EXPECT_EQ(p.style.fontSize, 16);

  // No positive maximum: the axis, no marks, nothing non-finite.
  CKurvex2D z(300, 300);
  z.StartRecording();
  DrawValueAxis2D(p, &z, XY(0, 0), XY(10, 7), 3, 0.35, 0.0, {{0, "m", 6.0}}, "", "");
  EXPECT_TRUE(AllCallsFinite(z));
  EXPECT_EQ(CallsNamed(z, "DrawLine").size(), 5u);
}

TEST(SketchDiagrams, ValueAxisTicksAlwaysCarryTwoDecimals) {
  struct Case {
    double vmax;
    const char* ticks[3];  // from the top
  };
  const Case cases[] = {
      {12.0, {"12.00", "8.00", "4.00"}},
      {7.5, {"7.50", "5.00", "2.50"}},
      {0.6, {"0.60", "0.40", "0.20"}},
      {10.0, {"10.00", "6.67", "3.33"}},  // 20/3 rounds up, 10/3 down
      {0.03, {"0.03", "0.02", "0.01"}},
      {1000.0, {"1000.00", "666.67", "333.33"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vmax);
    SketchPainter p;
    p.InitDrawStylePair();
    CKurvex2D k(300, 300);
    k.StartRecording();
    DrawValueAxis2D(p, &k, XY(0, 0), XY(10, 7), 3, 0.35, c.vmax, {}, "", "");
    const auto texts = Texts(k);
    ASSERT_GE(texts.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(texts[static_cast<std::size_t>(i)], c.ticks[i]);
  }
}

TEST(SketchDiagrams, ValueAxisHorizontalModes) {
  // Mode 2: ticks at x = 10 / 3.5 * k below the axis, labels turned by 90.
  SketchPainter p;
  p.InitDrawStylePair();
  CKurvex2D k(600, 400);
  p.SketchDrawFrame2D(&k, XY(-3, -4), XY(13, 8), 3, nullptr, true, false);
  k.StartRecording();
  DrawValueAxis2D(p, &k, XY(0, 0), XY(10, 7), 2, 0.35, 3.0, {{RGB(0, 150, 0), "q", 1.5}}, "kN", "Last");
  FinishDrawing2D(&k);
  Save(k, "value_axis_mode2");
  const auto lines = CallsNamed(k, "DrawLine");
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_NEAR(lines[2].Num(0), 10 / 3.5, 1e-12);
  EXPECT_NEAR(lines[5].Num(0), 10 / 3.5 * 1.5, 1e-12) << "1.5 of 3 is half of 3 s";
  const auto texts = CallsNamed(k, "DrawText");
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts[0].Num(2), 90.0);
}

namespace {

// Five stations, lower and upper values of a two-span beam's moment.
fXZZVector Stations() {
  return {{0, 0, 0}, {2.5f, -2, 9}, {5, -12, 1}, {7.5f, -3, 6}, {10, 0, 0}};
}

std::vector<std::pair<double, double>> Sorted(const XYVector& pts, bool mirror, double axis) {
  std::vector<std::pair<double, double>> v;
  for (const XY& q : pts) v.emplace_back(mirror ? 2 * axis - q.x : q.x, q.y);
  for (auto& e : v) e = {std::round(e.first * 1e6) / 1e6, std::round(e.second * 1e6) / 1e6};
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace

TEST(SketchDiagrams, EnvelopeMirroredIsTheMirrorImage) {
  // Rectangle (1, 1)-(9, 5): axis y = 3, V = 12 reaches H/2 = 2. Positive
  // values lie below the axis: zmax 9 at x = 2.5 -> y = 3 - 9/12 * 2 = 1.5.
  XYVector outline[2];
  std::vector<std::pair<double, double>> labels[2];
  for (int dir : {1, 2}) {
    SketchPainter p;
    p.InitDrawStylePair();
    CKurvex2D k(700, 400);
    p.SketchDrawFrame2D(&k, XY(0, 0), XY(10, 6), 3, nullptr, true, false);
    k.StartRecording();
    DrawEnvelopeDiagram2D(p, &k, XY(9, 5), XY(1, 1), 0.0, Stations(), dir, RGB(240, 200, 120));
    FinishDrawing2D(&k);
    Save(k, dir == 1 ? "envelope" : "envelope_mirrored");
    // No label on another, on its cross's arms, on the outline or on the axis.
    for (const std::string& f : textprobe::Probe(dir == 1 ? "envelope" : "envelope_mirrored", k)) ADD_FAILURE() << f;
    const auto polys = CallsNamed(k, "DrawPolygon");
    ASSERT_FALSE(polys.empty());
    outline[dir - 1] = Polygon(polys[0]);
    // Each text starts past the arm of its cross (a third of the text height
    // long) by a fifth of the text height: the crosses mirror each other.
    const double clear = p.style.textHeight / 3.0 + 0.2 * p.style.textHeight;
    XYVector at;
    for (const auto& c : CallsNamed(k, "DrawText")) at.emplace_back(c.Num(0) - clear, c.Num(1));
    labels[dir - 1] = Sorted(at, dir == 2, 5.0);
  }
  ASSERT_EQ(outline[0].size(), 12u);  // 2n + 2
  EXPECT_NEAR(outline[0][2].x, 1 + 2.5 * 0.8, 1e-6);
  EXPECT_NEAR(outline[0][2].y, 3 + 2.0 / 12 * 2, 1e-6) << "zmin -2 above the axis";
  EXPECT_NEAR(outline[0][10].y, 1.5, 1e-6) << "zmax 9 below the axis";
  EXPECT_EQ(Sorted(outline[0], false, 5.0), Sorted(outline[1], true, 5.0));
  EXPECT_EQ(labels[0], labels[1]);
  EXPECT_FALSE(labels[0].empty());
}

TEST(SketchDiagrams, EnvelopeLabelsAndLimits) {
  SketchPainter p;
  p.InitDrawStylePair();
  {
    // Extrema (strict), ends above 0.01; texts in the caller's signs.
    CKurvex2D k(400, 300);
    k.StartRecording();
    DrawEnvelopeDiagram2D(p, &k, XY(0, 0), XY(100, 40), 0.0,
                          {{0, 1, 5}, {1, -4, 5}, {2, -4, 8}, {3, -1, 2}, {4, -6, 3}, {5, 0.005f, 4}}, 1, 0xff);
    std::vector<std::string> texts;
    for (const auto& c : CallsNamed(k, "DrawText")) texts.push_back(c.Text(4));
    // zmin: first 1.00; -4, -4 equal (no extremum); -1 maximum; -6 minimum; last 0.005 no.
    // zmax: first 5.00; 8 maximum; 2 minimum; last 4.00.
    const std::vector<std::string> want = {"1.00", "-1.00", "-6.00", "5.00", "8.00", "2.00", "4.00"};
    EXPECT_EQ(texts, want);
  }
  {
    // No limit on the number of stations.
    fXZZVector many;
    for (int i = 0; i < 1200; ++i) many.push_back({float(i), -std::sin(i * 0.01f), 2 + std::sin(i * 0.01f)});
    CKurvex2D k(400, 300);
    k.StartRecording();
    DrawEnvelopeDiagram2D(p, &k, XY(0, 0), XY(10, 4), 0.3, many, 2, 0xff);
    const auto polys = CallsNamed(k, "DrawPolygon");
    ASSERT_FALSE(polys.empty());
    EXPECT_EQ(Array(polys[0], 1).size(), 2402u);
  }
  {
    // One station (no length) draws nothing; all values 0 draw a flat figure.
    CKurvex2D k(400, 300);
    k.StartRecording();
    DrawEnvelopeDiagram2D(p, &k, XY(0, 0), XY(10, 4), 0.0, {{3, 1, 2}}, 1, 0xff);
    EXPECT_TRUE(k.Calls().empty());
    DrawEnvelopeDiagram2D(p, &k, XY(0, 0), XY(10, 4), 0.0, {{0, 0, 0}, {3, 0, 0}}, 1, 0xff);
    EXPECT_TRUE(AllCallsFinite(k));
    EXPECT_FALSE(CallsNamed(k, "DrawPolygon").empty());
  }
}

TEST(SketchDiagrams, EnvelopeTurned) {
  // Turned by 90 degrees about the axis origin (0, 2): the axis end (W, 0)
  // lands at (0, 2 + W).
  SketchPainter p;
  p.InitDrawStylePair();
  CKurvex2D k(500, 600);
  p.SketchDrawFrame2D(&k, XY(-6, -1), XY(6, 12), 3, nullptr, true, false);
  k.StartRecording();
  DrawEnvelopeDiagram2D(p, &k, XY(0, 0), XY(8, 4), M_PI / 2, Stations(), 1, RGB(150, 200, 250));
  FinishDrawing2D(&k);
  Save(k, "envelope_turned");
  for (const std::string& f : textprobe::Probe("envelope_turned", k)) ADD_FAILURE() << f;
  const auto axis = CallsNamed(k, "DrawLine");
  ASSERT_FALSE(axis.empty());
  EXPECT_NEAR(axis[0].Num(0), 0, 1e-9);
  EXPECT_NEAR(axis[0].Num(1), 2, 1e-9);
  EXPECT_NEAR(axis[0].Num(2), 0, 1e-9);
  EXPECT_NEAR(axis[0].Num(3), 10, 1e-9);
  for (const auto& c : CallsNamed(k, "DrawText")) EXPECT_NEAR(c.Num(2), 90.0, 1e-9);
}

TEST(SketchDiagrams, TrapezoidDiagram) {
  SketchPainter p;
  p.InitDrawStylePair();
  struct Case {
    double va, vb, c, e;
    XYVector want;
  };
  // Box (0, 0)-(4, 1).
  const Case cases[] = {
      // va = 2, vb = 4: s = min(1/2, 1/4) = 0.25; A = 0.5, B = 1.
      {2, 4, 0, 0, {XY(0, 1), XY(4, 1), XY(4, 0), XY(0, 0.5)}},
      // va = 0 narrowed over 0..2: k = 4 / 4, ga' = 2; s = min(1/0.001, 1/4).
      {0, 4, 0, 2, {XY(0, 1), XY(4, 1), XY(4, 0), XY(2, 1 - 0.25 * 0.001)}},
      // va = 0 with e = 0 (no narrowing): no division by 2e.
      {0, 4, 0, 0, {XY(0, 1), XY(4, 1), XY(4, 0), XY(0, 1 - 0.25 * 0.001)}},
  };
  for (const Case& c : cases) {
    CKurvex2D k(300, 200);
    k.StartRecording();
    DrawTrapezoidDiagram2D(p, &k, 0, 0, 4, 1, c.va, c.vb, c.c, c.e, 0.2);
    const auto polys = CallsNamed(k, "DrawPolygon");
    ASSERT_FALSE(polys.empty());
    ExpectPolygon(Polygon(polys[0]), c.want, "trapezoid");
    EXPECT_TRUE(AllCallsFinite(k));
    // A side no longer than 0.0011 s has no label.
    EXPECT_EQ(CallsNamed(k, "DrawText").size(), c.va > 0 ? 2u : 1u);
  }
  CKurvex2D k(600, 300);
  p.SketchDrawFrame2D(&k, XY(-1, -2), XY(9, 3), 3, nullptr, true, false);
  DrawTrapezoidDiagram2D(p, &k, 0, 0, 8, 2, 3, 5, 0, 0, 0.3);
  FinishDrawing2D(&k);
  Save(k, "trapezoid_diagram");
}

TEST(SketchDiagrams, DepthProfile) {
  // a = 2, b = 4, c = 4, d = 2 in (0, 0)-(10, 8): m = 1, xL = 2, R = 4, ky = 2,
  // kx = 8 / (2 * 4) = 1; A = 2, B = 4, Dd = 4, xa = 10. The value line
  // through (8, 8) and (6, 4) reaches y = 0 at x = 4: I = (4, 0).
  SketchPainter p;
  p.InitDrawStylePair();
  CKurvex2D k(600, 500);
  p.SketchDrawFrame2D(&k, XY(-1, -1), XY(11, 9), 3, nullptr, true, false);
  const DrawStyle before = p.style;
  k.StartRecording();
  DrawDepthProfileDiagram2D(p, &k, XY(0, 0), XY(10, 8), 2, 4, 4, 2, "2.0 kN/m²", "4.0 kN/m²", 0.3);
  FinishDrawing2D(&k);
  Save(k, "depth_profile");
  const auto polys = CallsNamed(k, "DrawPolygon");
  ASSERT_EQ(polys.size(), 4u);  // fill and outline of each
  ExpectPolygon(Polygon(polys[0]), {XY(10, 8), XY(10, 4), XY(6, 4), XY(8, 8)}, "light");
  ExpectPolygon(Polygon(polys[2]), {XY(10, 0), XY(10, 4), XY(6, 4), XY(4, 0)}, "dark");
  const auto dims = CallsNamed(k, "DrawDimensionEx");
  ASSERT_EQ(dims.size(), 4u);
  EXPECT_EQ(dims[2].Text(8), "4.00 m");
  EXPECT_EQ(dims[3].Text(8), "2.00 m");
  EXPECT_EQ(p.style.lineColor, before.lineColor);
  EXPECT_EQ(p.style.fillMode, before.fillMode);
  EXPECT_EQ(p.style.fillColor, before.fillColor);

  // a = -1, b = 3: R = 4, kx = 8 / 8; xa = 10 - 1 = 9; the top value reaches right.
  CKurvex2D n(300, 300);
  n.StartRecording();
  DrawDepthProfileDiagram2D(p, &n, XY(0, 0), XY(10, 8), -1, 3, 4, 2, "", "", 0.3);
  const auto np = CallsNamed(n, "DrawPolygon");
  ASSERT_FALSE(np.empty());
  ExpectPolygon(Polygon(np[0]), {XY(9, 8), XY(9, 4), XY(6, 4), XY(10, 8)}, "mixed signs");
  // No depth, no value, a box without width: nothing non-finite.
  for (auto [a, b, c, d, x2] : {std::tuple{2.0, 4.0, 0.0, 2.0, 10.0}, std::tuple{2.0, 4.0, 4.0, 0.0, 10.0},
                                std::tuple{0.0, 0.0, 4.0, 2.0, 10.0}, std::tuple{2.0, 4.0, 4.0, 2.0, 0.0}}) {
    CKurvex2D z(300, 300);
    z.StartRecording();
    DrawDepthProfileDiagram2D(p, &z, XY(0, 0), XY(x2, 8), a, b, c, d, "", "", 0.3);
    EXPECT_TRUE(AllCallsFinite(z));
    EXPECT_TRUE(CallsNamed(z, "DrawDimensionEx").size() <= 2u);
  }
}
