// Turned block, wall with soil, stepped bodies: points against hand values,
// the section sizes of the stepped body derived from its square-root law,
// and the wall scene seen along z with y up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/kurvex/kurvex2d.h"
#include "platform/kurvex/kurvex3d.h"
#include "sketch/blockwall.h"
#include "sketch/painter.h"

namespace {

std::vector<XYZ> Corners(const grum::kurvex::KurvexCall& c) {
  const auto& v = std::get<std::vector<double>>(c.args[1]);
  std::vector<XYZ> out;
  for (std::size_t i = 0; i + 2 < v.size(); i += 3) out.emplace_back(v[i], v[i + 1], v[i + 2]);
  return out;
}

void ExpectPoint(const XYZ& got, const XYZ& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-5) << what;
  EXPECT_NEAR(got.y, want.y, 1e-5) << what;
  EXPECT_NEAR(got.z, want.z, 1e-5) << what;
}

}  // namespace

TEST(RotatedBlock, CornersTurnAndDimensions) {
  SketchPainter p;
  p.InitDrawStylePair();
  CKurvex3D k;
  k.StartRecording();
  // alpha 0, b 4, d 2, centre (10, 20) in plan, heights 0 and 3 (p1.x, p1.z not read).
  DrawRotatedBlock3D(p, &k, XYZ(99, 0, -99), XYZ(10, 3, 20), 0.0, 4, 2, 0.5, 0, "", 0, "", 0, "");
  ASSERT_EQ(k.Calls().size(), 6u);  // faces only
  const auto top = Corners(k.Calls()[0]), bottom = Corners(k.Calls()[1]);
  const XYZ want[4] = {XYZ(12, 3, 21), XYZ(8, 3, 21), XYZ(8, 3, 19), XYZ(12, 3, 19)};
  for (int i = 0; i < 4; ++i) {
    ExpectPoint(top[i], want[i], "top " + std::to_string(i));
    ExpectPoint(bottom[i], XYZ(want[i].x, 0, want[i].z), "bottom " + std::to_string(i));
  }
  // Swapped heights, alpha = pi/2: the width runs along -z.
  k.ClearCalls();
  DrawRotatedBlock3D(p, &k, XYZ(0, 3, 0), XYZ(10, 0, 20), 3.141592653589793 / 2, 4, 2, 0.5, 0, "", 1, "h", 0, "");
  ASSERT_EQ(k.Calls().size(), 8u);  // faces, style, one dimension
  const auto t2 = Corners(k.Calls()[0]);
  ExpectPoint(t2[0], XYZ(10 + 1, 3, 20 - 2), "T1 = c + (b/2) u + (d/2) v, u = (0, -1)");
  ExpectPoint(t2[1], XYZ(10 + 1, 3, 20 + 2), "T2");
  // The height dimension from D1 = T2 + e v down to the bottom.
  const auto& dim = k.Calls().back();
  ASSERT_EQ(dim.name, "Method18");
  const auto& a = std::get<std::vector<double>>(dim.args[0]);
  const auto& b = std::get<std::vector<double>>(dim.args[1]);
  EXPECT_NEAR(a[0], 11.5, 1e-5);
  EXPECT_NEAR(a[1], 3, 1e-5);
  EXPECT_NEAR(a[2], 22, 1e-5);
  EXPECT_NEAR(b[1], 0, 1e-5);
  EXPECT_EQ(dim.Text(4), "h");
  DrawRotatedBlock3D(p, nullptr, XYZ(), XYZ(), 0, 1, 1, 1, 1, "", 1, "", 1, "");
}

TEST(WallSoil, OutlineOfTheExampleAndFlatForSteepAngles) {
  XYVector P, Q, R;
  double d = 0;
  BuildWallSoilOutline(P, Q, R, 300, 200, 150, 0.0, 0.0, 30, d);
  EXPECT_DOUBLE_EQ(d, 24);
  const XY want[] = {XY(0, 0), XY(0, 300), XY(30, 300), XY(30, 30), XY(90, 30), XY(90, 0), XY(-240, 0), XY(-240, 150),
                     XY(-240, 200), XY(0, 200), XY(0, 150)};
  for (int i = 0; i < 11; ++i) {
    EXPECT_NEAR(P[i].x, want[i].x, 1e-5) << "P" << i;
    EXPECT_NEAR(P[i].y, want[i].y, 1e-9) << "P" << i;
  }
  EXPECT_NEAR(Q[0].x, -270, 1e-5);
  EXPECT_NEAR(Q[3].y, 200, 1e-9);
  EXPECT_NEAR(R[0].y, 300, 1e-9);  // the wall's crown is the highest point
  EXPECT_NEAR(R[2].y, 330, 1e-9);
  // Inclined face: tan 0.1 per unit of height, the crown at right angles to it.
  BuildWallSoilOutline(P, Q, R, 300, 200, 150, 0.1, 0.0, 30, d);
  EXPECT_NEAR(P[1].x, 300 * std::tan(0.1), 1e-9);
  EXPECT_NEAR(P[2].x - P[1].x, 30 * std::cos(0.1), 1e-9);
  EXPECT_NEAR(P[2].y - P[1].y, -30 * std::sin(0.1), 1e-9);
  // Ground rising 10 degrees away from the wall over 0.8 H + P1.x... to P6.x.
  BuildWallSoilOutline(P, Q, R, 300, 200, 150, 0.0, 10 * 3.141592653589793 / 180, 30, d);
  EXPECT_NEAR(P[8].y, 200 + 240 * std::tan(10 * 3.141592653589793 / 180), 1e-4);
  // Angles of magnitude pi/2 or more are taken as 0: every point finite.
  for (double steep : {1.5707963267948966, -1.5707963267948966, 2.0, -4.0}) {
    XYVector P0, Q0, R0;
    BuildWallSoilOutline(P0, Q0, R0, 300, 200, 150, 0.0, 0.0, 30, d);
    BuildWallSoilOutline(P, Q, R, 300, 200, 150, steep, steep, 30, d);
    for (int i = 0; i < 11; ++i) {
      EXPECT_NEAR(P[i].x, P0[i].x, 1e-9) << steep << " P" << i;
      EXPECT_NEAR(P[i].y, P0[i].y, 1e-9) << steep << " P" << i;
    }
  }
}

TEST(WallSoil, NullControlLabelsAndLoads) {
  CKurvex2D k2;
  k2.StartRecording();
  const XYPair none = DrawWallSoilSection3D(nullptr, &k2, 300, 200, 150, 0, 0, 5, 12.5, 30, true, true, 1);
  EXPECT_TRUE(k2.Calls().empty());
  EXPECT_EQ(none.p1.x, 0);
  EXPECT_EQ(none.p2.y, 0);
  CKurvex3D k3;
  k3.StartRecording();
  const XYPair box = DrawWallSoilSection3D(&k3, nullptr, 300, 200, 150, 0, 0, 5, 12.5, 30, true, true, 1);
  EXPECT_NEAR(box.p1.x, -300, 1e-9);          // Q2
  EXPECT_NEAR(box.p2.x, 90, 1e-9);            // P4
  EXPECT_NEAR(box.p2.y, 330 + 24, 1e-9);      // R3.y + 0.08 H, no text height without k2
  std::vector<std::string> texts;
  std::vector<double> heads;
  std::vector<std::vector<double>> tips, lengths;
  for (const auto& c : k3.Calls()) {
    if (c.name == "Method18") texts.push_back(c.Text(4));
    if (c.name == "Method17") texts.push_back(c.Text(1));
    if (c.name == "Method15") {
      heads.push_back(c.Num(3));
      tips.push_back(std::get<std::vector<double>>(c.args[1]));
      lengths.push_back(std::get<std::vector<double>>(c.args[4]));
    }
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"1.50 m", "2.00 m", "5.00 kN/m²", "12.50 kN/m²"}));
  ASSERT_EQ(heads.size(), 2u);
  // Scaled against the larger load, 0.16 H = 48 long: 5 -> 19.2, 12.5 -> 48.
  EXPECT_NEAR(heads[0], 0.2 * 48, 1e-4);
  EXPECT_NEAR(lengths[0][0], 19.2, 1e-4);
  EXPECT_NEAR(lengths[1][0], 48, 1e-4);
  // The flat ground at y = 200 from the soil's far edge x = -240 to the wall
  // face x = 0, front (z = 0) and back (z = -H): load 1 stands on it over
  // the whole width, load 2 on top of load 1.
  const std::vector<double>& t = tips[0];
  ASSERT_EQ(t.size() % 3, 0u);
  double x0 = 1e300, x1 = -1e300;
  bool front = false, back = false;
  for (std::size_t i = 0; i < t.size(); i += 3) {
    EXPECT_NEAR(t[i + 1], 200, 1e-3) << "a tip on the ground";
    x0 = std::min(x0, t[i]);
    x1 = std::max(x1, t[i]);
    front = front || t[i + 2] == 0.0;
    back = back || std::fabs(t[i + 2] + 300) < 1e-3;
  }
  EXPECT_NEAR(x0, -240, 1e-3);
  EXPECT_NEAR(x1, 0, 1e-3);
  EXPECT_TRUE(front && back);
  EXPECT_GE(t.size() / 3, 2u * 5u) << "arrows across the width";
  for (std::size_t i = 1; i < tips[1].size(); i += 3) EXPECT_GT(tips[1][i], 200 + 19.2);
}

TEST(WallSoil, SceneSeenAlongZWithYUp) {
  CKurvex3D k(800, 600);
  k.SetSketchConvention(true);
  DrawWallSoilSection3D(&k, nullptr, 300, 200, 150, 0, 0, 5, 12.5, 30, false, false, 1);
  k.SetCamera(0.0, 0.0);
  struct Extent {
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    int n = 0;
  };
  Extent wall, soil;
  for (const auto& s : k.ProjectedShapes()) {
    if (s.kind != grum::kurvex::Shape::kPolygon) continue;
    // Faces are shaded by the light: the wall is the grey body, the soil
    // layers the coloured ones (0xc04040, 0x1E5584).
    const int c = s.fill ? s.fillColor : s.color;
    const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    const bool grey = std::max({r, g, b}) - std::min({r, g, b}) < 16;
    Extent* e = grey ? &wall : &soil;
    ++e->n;
    for (const auto& p : s.pts) {
      e->x0 = std::min(e->x0, p.x), e->x1 = std::max(e->x1, p.x);
      e->y0 = std::min(e->y0, p.y), e->y1 = std::max(e->y1, p.y);
    }
  }
  ASSERT_GT(wall.n, 0);
  ASSERT_GT(soil.n, 0);
  // Seen from the front with y up, the projection is the section itself: the
  // wall reaches H = 300, the soil the ground at 200; the soil lies left of
  // the wall face and the footing right of it, beside the soil, not under it.
  EXPECT_NEAR(wall.y1, 300, 1e-4);
  EXPECT_NEAR(soil.y1, 200, 1e-4);
  EXPECT_GT(wall.y1, soil.y1);
  EXPECT_NEAR(soil.x0, -240, 1e-4);
  EXPECT_NEAR(soil.x1, 0, 1e-4);
  EXPECT_NEAR(wall.x0, 0, 1e-4);
  EXPECT_NEAR(wall.x1, 90, 1e-4);
  EXPECT_NEAR(wall.y0, 0, 1e-4);
  EXPECT_NEAR(soil.y0, 0, 1e-4);
}

TEST(SteppedBody, SectionSizesFollowTheSquareRootLaw) {
  // dA = 2 at b, dB = 10 at the midpoint; then dA + (dB - dA) sqrt(2 f) at the
  // fraction f of the way from a, capped at dB: f = 1/4, 1/8, 1/16, 1/32, 1/64.
  const double dA = 2, dB = 10;
  std::vector<double> want = {dA, dB};
  for (double f : {0.25, 0.125, 0.0625, 0.03125, 0.015625})
    want.push_back(std::min(dA + (dB - dA) * std::sqrt(2 * f), dB));
  const double rounded[] = {2, 10, 7.657, 6, 4.828, 4, 3.414};
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(want[i], rounded[i], 5e-4) << i;

  SketchPainter p;
  p.InitDrawStylePair();
  CKurvex3D k;
  k.StartRecording();
  const XYZ a(0, 0, 0), b(64, 0, 0);
  DrawSteppedRoundBody3D(p, &k, a, b, -2.0f, 10.0f, 8, 10);  // negative sizes drawn as their magnitudes
  std::vector<double> sizes;
  std::vector<std::vector<double>> ends;
  for (const auto& c : k.Calls()) {
    if (c.name == "Method5") sizes.push_back(2 * std::get<std::vector<double>>(c.args[1])[0]);
    if (c.name == "Method6") ends.push_back(std::get<std::vector<double>>(c.args[0]));
  }
  ASSERT_EQ(ends.size(), 6u);  // 50 % down to 1.5625 %
  ASSERT_EQ(sizes.size(), 12u);
  // Segment i joins the section at its far end (size i) to the next one.
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(sizes[2 * i], want[i], 1e-5) << i;
    EXPECT_NEAR(sizes[2 * i + 1], want[i + 1], 1e-5) << i;
    EXPECT_NEAR(ends[i][0], 64 * std::pow(0.5, i + 1), 1e-5) << i;
  }
  // Swapped: everything after the first section capped at 2.
  k.ClearCalls();
  DrawSteppedRectBody3D(p, &k, a, b, 1.0f, 10.0f, 2.0f, 3);
  sizes.clear();
  for (const auto& c : k.Calls())
    if (c.name == "Method5") {
      EXPECT_EQ(c.Num(0), 5);
      const auto& v = std::get<std::vector<double>>(c.args[1]);
      EXPECT_NEAR(v[1], 0.5, 1e-4);  // the fixed width across y
      sizes.push_back(2 * v[0]);
    }
  EXPECT_EQ(sizes, (std::vector<double>{10, 2, 2, 2, 2, 2}));
  // One step: one segment; no steps or no corner: nothing.
  k.ClearCalls();
  DrawSteppedRoundBody3D(p, &k, a, b, 2.0f, 10.0f, 8, 0);
  DrawSteppedRoundBody3D(p, &k, a, b, 2.0f, 10.0f, 0, 5);
  DrawSteppedRoundBody3D(p, nullptr, a, b, 2.0f, 10.0f, 8, 5);
  EXPECT_TRUE(k.Calls().empty());
  DrawSteppedRoundBody3D(p, &k, a, b, 2.0f, 10.0f, 8, 1);
  EXPECT_EQ(k.Calls().size(), 3u);
}
