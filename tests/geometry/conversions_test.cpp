// Conversions to the geometry classes and the outline builders; section
// outlines are checked by their areas worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/conversions.h"

namespace {

constexpr double kPiConv = 3.141592653589793;

// Area of an outline through the polygonal area class (which also tells that
// the outline is a simple polygon).
double OutlineArea(const XYVector& pts, bool* simple = nullptr) {
  std::vector<double> u, v;
  for (const XY& p : pts) {
    u.push_back(p.x);
    v.push_back(p.y);
  }
  const CSBVieleck a(g_sbEbeneXY, u.data(), v.data(), static_cast<int>(pts.size()));
  if (simple) *simple = a.IsInvalid() == 0;
  return a.GetSignedArea();
}

TEST(Conversions, PointsLinesPlanes) {
  EXPECT_TRUE(MakePointFromCoords(XYZ(1, 2, 3)) == CSBPunkt(1, 2, 3));
  const CSBGerade g = MakeLineFromCoords(XYZ(1, 1, 1), XYZ(2, 3, 4));
  EXPECT_TRUE(g.direction == CSBVektor(1, 2, 3));
  const CSBEbene e = MakePlaneFromCoords(XYZ(0, 0, 1), XYZ(2, 0, 1), XYZ(0, 3, 1));
  EXPECT_TRUE(e.axis2 == CSBVektor(0, 3, 0));
  const XYZVector l = PlaneToXYZList(e);  // axes as stored, not normalised
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[1].x, 2);
  EXPECT_EQ(l[2].y, 3);
  EXPECT_EQ(l[2].z, 1);
}

TEST(Conversions, VieleckFromPointList) {
  EXPECT_EQ(MakeVieleckFromXYZList({XYZ(0, 0, 0), XYZ(1, 0, 0)}).GetCornerCount(), 0);
  EXPECT_EQ(MakeVieleckFromXYZList({XYZ(0, 0, 0), XYZ(1, 0, 0)}).IsInvalid(), 1);
  EXPECT_EQ(MakeVieleckFromXYZList({XYZ(0, 0, 0), XYZ(1, 1, 1), XYZ(2, 2, 2)}).IsInvalid(), 1);
  // A 2 x 3 rectangle standing in the plane x = 5.
  const CSBVieleck r =
      MakeVieleckFromXYZList({XYZ(5, 0, 0), XYZ(5, 2, 0), XYZ(5, 2, 3), XYZ(5, 0, 3)});
  ASSERT_EQ(r.IsInvalid(), 0);
  EXPECT_NEAR(r.GetSignedArea(), 6, 1e-12);
  const CSBPunkt c = r.GetCentroid();
  EXPECT_NEAR(c.x, 5, 1e-12);
  EXPECT_NEAR(c.y, 1, 1e-12);
  EXPECT_NEAR(c.z, 1.5, 1e-12);
}

TEST(Conversions, PolygonToPointList) {
  CSBPolygon p(g_sbEbeneXY);
  p.corners = {CSBDPunkt(0, 0, 0, 0), CSBDPunkt(2, 0, 0, 0), CSBDPunkt(2, 3, 0, 0)};
  p.SetSegmentRadius(0, 1);
  const XYZVector l = PolygonToXYZList(p);  // the arc as one chord
  ASSERT_EQ(l.size(), 3u);
  EXPECT_NEAR(l[1].x, 2, 1e-12);
  EXPECT_NEAR(l[2].y, 3, 1e-12);
  EXPECT_EQ(l[0].eps, 0.0001);
}

TEST(Outlines, Symbols) {
  const XYVector circle = SymbolOutline(0, 10, 20, 2, 0);
  ASSERT_EQ(circle.size(), 28u);
  EXPECT_EQ(circle[0].x, 10 + static_cast<double>(2.0f));
  EXPECT_EQ(circle[7].y, 20 + static_cast<double>(static_cast<float>(2 * std::sin(kPiConv / 2))));
  for (const XY& p : circle) EXPECT_NEAR(std::hypot(p.x - 10, p.y - 20), 2, 1e-6);  // float precision
  EXPECT_EQ(SymbolOutline(0, 0, 0, 1, 6).size(), 6u);
  const XYVector cross = SymbolOutline(1, 1, 1, 10, 0);
  ASSERT_EQ(cross.size(), 20u);
  EXPECT_NEAR(cross[0].x, 4.5, 1e-12);
  EXPECT_NEAR(cross[0].y, 11, 1e-12);
  // Centre square 1.1 s wide plus four trapezoid arms (0.8 s at the square,
  // 0.7 s at the tip, 0.45 s long): (1.21 + 4 * 0.3375) s^2.
  bool simple = false;
  EXPECT_NEAR(std::fabs(OutlineArea(cross, &simple)), 256, 1e-9);
  EXPECT_TRUE(simple);
  EXPECT_TRUE(SymbolOutline(2, 0, 0, 1, 0).empty());
  const XYVector rect = RectangleOutline(1, 2, 4, 6);
  ASSERT_EQ(rect.size(), 4u);
  EXPECT_EQ(rect[0].x, -1);
  EXPECT_EQ(rect[0].y, 5);
  EXPECT_EQ(rect[2].x, 3);
  EXPECT_EQ(rect[2].y, -1);
  EXPECT_NEAR(std::fabs(OutlineArea(rect)), 24, 1e-12);
}

TEST(Outlines, DoubleTee) {
  const XYVector t = DoubleTeeOutline(0, 0, 0, 100, 200, 10, 6, 5);
  ASSERT_EQ(t.size(), 16u);
  // a = (100 - 6) / 2 - 5 = 42, c = 58, moved by (-50, -100).
  EXPECT_EQ(t[2].x, -8);
  EXPECT_EQ(t[2].y, -90);
  EXPECT_EQ(t[10].x, 8);
  EXPECT_EQ(t[10].y, 90);
  EXPECT_EQ(t[15].x, 50);
  EXPECT_EQ(t[15].y, -100);
  // Flanges 2 * 100 * 10, web 6 * 180, four chamfer triangles 4 * 5 * 5 / 2.
  bool simple = false;
  EXPECT_NEAR(std::fabs(OutlineArea(t, &simple)), 2000 + 1080 + 50, 1e-9);
  EXPECT_TRUE(simple);
  XYVector into = {XY(1, 1)};
  EXPECT_EQ(DoubleTeeOutlineInto(into, 0, 0, 0, 100, 200, 10, 6, 5), 16);
  EXPECT_EQ(into[0].x, -50);
}

TEST(Outlines, BoxAndUnequalFlanges) {
  const XYVector box = BoxOutline(0, 0, 0, 300, 200, 10, 8, 4, 40);
  ASSERT_EQ(box.size(), 22u);
  EXPECT_EQ(box[16].x, box[0].x);  // outer contour closed
  EXPECT_EQ(box[21].x, box[17].x);  // opening closed
  const XYVector outer(box.begin(), box.begin() + 17), inner(box.begin() + 17, box.end());
  // Outer: flanges 2 * 300 * 10, webs 2 * 8 * 180 between them at e = 40, four
  // chamfers 4 * 4 * 4 / 2 outside the webs, and the closed room between the
  // webs, (300 - 2 * 48) * 180; the opening is that room.
  EXPECT_NEAR(std::fabs(OutlineArea(outer)), 6000 + 2 * 8 * 180 + 32 + (300 - 96) * 180.0, 1e-9);
  EXPECT_NEAR(std::fabs(OutlineArea(inner)), (300 - 96) * 180.0, 1e-9);

  XYVector u;
  EXPECT_EQ(UnequalFlangeTeeOutlineInto(u, 10, 20, 80, 120, 150, 12, 15, 8, 6), 16);
  bool simple = false;
  EXPECT_NEAR(std::fabs(OutlineArea(u, &simple)), 120 * 15 + 8 * 150 + 80 * 12 + 2 * 36, 1e-9);
  EXPECT_TRUE(simple);
  // The web's left face at x0 - tw / 2, the bottom at y0 - (hw / 2 + tb).
  EXPECT_NEAR(u[4].x, 10 - 4, 1e-12);
  EXPECT_NEAR(u[0].y, 20 - 90, 1e-12);
  EXPECT_NEAR(u[7].y, 20 - 90 + 15 + 150 + 12, 1e-12);
}

class FakeProfiles : public StdProfileOutlineSource {
 public:
  void FindProfile(const std::string& series, const std::string& profile, int& s, int& p) override {
    if (series == "HEA") s = 2;
    p = (s == 2 && profile == "HEA 100") ? 5 : -1;
  }
  void GetOutlinePoints(int s, int p, std::vector<double>& xs, std::vector<double>& ys, int division) override {
    lastDivision = division;
    if (s == 2 && p == 5) {
      xs = {0, 100, 100};
      ys = {0, 0, 50};
    }
  }
  int lastDivision = 0;
};

TEST(Outlines, ProfilesThroughTheInstalledLibrary) {
  XYVector pts = {XY(1, 1)};
  ProfileOutlineByName("HEA", "HEA 100", XY(1, 2), pts, 50);
  EXPECT_TRUE(pts.empty());  // no library installed
  FakeProfiles fake;
  StdProfileOutlineSource* prev = SetStdProfileOutlineSource(&fake);
  ProfileOutlineByName("HEA", "HEA 100", XY(1, 2), pts, 50);
  ASSERT_EQ(pts.size(), 3u);
  EXPECT_EQ(pts[1].x, 51);
  EXPECT_EQ(pts[2].y, 27);
  EXPECT_EQ(fake.lastDivision, 3);
  ProfileOutlineByName("IPE", "IPE 100", XY(0, 0), pts, 100);
  EXPECT_TRUE(pts.empty());
  ProfileOutlinePoints(2, -1, XY(0, 0), pts, 100);
  EXPECT_TRUE(pts.empty());
  ProfileOutlinePoints(2, 5, 10.0, 0.0, pts, 200);  // scaled first, then moved
  ASSERT_EQ(pts.size(), 3u);
  EXPECT_EQ(pts[1].x, 210);
  SetStdProfileOutlineSource(prev);
}

}  // namespace
