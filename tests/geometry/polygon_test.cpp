// Polygons with arc segments: bulges from radii, the arcs they stand for,
// per-segment queries and outline points.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/sbgeo.h"

namespace {

constexpr double kPiPolygon = 3.141592653589793;

void ExpectNearPolygon(const CSBPunkt& a, const CSBPunkt& b, double tol = 1e-12) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

CSBPolygon Chain(const CSBEbene& plane, std::initializer_list<CSBDPunkt> corners) {
  CSBPolygon p(plane);
  p.corners = corners;
  return p;
}

TEST(PolygonArc, HalfCircleSegment) {
  CSBPolygon p = Chain(g_sbEbeneXY, {CSBDPunkt(0, 0, 0, 0), CSBDPunkt(2, 0, 0, 0)});
  ASSERT_EQ(p.SetSegmentRadius(0, 1), 1);
  EXPECT_DOUBLE_EQ(p.corners[0].d, -1);  // middle to the left of the chord
  CSBKreisbogen arc;
  ASSERT_EQ(p.GetArc(0, arc), 1);
  ExpectNearPolygon(arc.origin, CSBPunkt(1, 0, 0));
  EXPECT_NEAR(arc.radius, 1, 1e-15);
  EXPECT_NEAR(arc.sweep, kPiPolygon, 1e-12);
  ExpectNearPolygon(arc.StartPoint(), CSBPunkt(2, 0, 0));
  ExpectNearPolygon(arc.PointAtAngle(kPiPolygon / 2), CSBPunkt(1, 1, 0));

  EXPECT_EQ(p.SegmentType(0), 9);
  EXPECT_NEAR(p.SegmentLength(0), kPiPolygon, 1e-12);
  CSBPunkt m;
  EXPECT_EQ(p.PointOnSegment(0, 0.5, m), 1);
  ExpectNearPolygon(m, CSBPunkt(1, 1, 0));
  EXPECT_EQ(p.PointOnSegment(0, 0.0, m), 1);  // measured from corner 0
  ExpectNearPolygon(m, CSBPunkt(0, 0, 0));
  EXPECT_EQ(p.SegmentType(1), 0);  // the last corner starts no segment
  EXPECT_EQ(p.SegmentLength(1), 0.0);
  EXPECT_EQ(p.PointOnSegment(1, 0.5, m), 0);
  EXPECT_EQ(p.GetArc(1, arc), 0);
  EXPECT_EQ(p.SetSegmentRadius(-1, 1), 0);
  EXPECT_EQ(p.GetUpperBound(), 1);
}

TEST(PolygonArc, BulgeIsTheTangentOfAQuarterOfTheCentralAngle) {
  // Chord 2, radius 2: sin(theta / 2) = 1 / 2, theta = 60 degrees.
  CSBPolygon p = Chain(g_sbEbeneXY, {CSBDPunkt(0, 0, 0, 0), CSBDPunkt(2, 0, 0, 0)});
  ASSERT_EQ(p.SetSegmentRadius(0, 2), 1);
  EXPECT_NEAR(p.corners[0].d, -std::tan(kPiPolygon / 12), 1e-15);
  CSBKreisbogen arc;
  ASSERT_EQ(p.GetArc(0, arc), 1);
  EXPECT_NEAR(arc.radius, 2, 1e-12);
  EXPECT_NEAR(arc.sweep, kPiPolygon / 3, 1e-12);
  ExpectNearPolygon(arc.origin, CSBPunkt(1, -std::sqrt(3.0), 0));  // the middle bulges to +y
  EXPECT_NEAR(p.SegmentLength(0), 2 * kPiPolygon / 3, 1e-12);

  // A negative radius puts the middle on the right.
  ASSERT_EQ(p.SetSegmentRadius(0, -2), 1);
  ASSERT_EQ(p.GetArc(0, arc), 1);
  ExpectNearPolygon(arc.origin, CSBPunkt(1, std::sqrt(3.0), 0));
  CSBPunkt m;
  p.PointOnSegment(0, 0.5, m);
  ExpectNearPolygon(m, CSBPunkt(1, std::sqrt(3.0) - 2, 0));

  // A radius smaller than half the chord is taken as a half circle.
  ASSERT_EQ(p.SetSegmentRadius(0, 0.5), 1);
  EXPECT_DOUBLE_EQ(p.corners[0].d, -1);
  EXPECT_EQ(p.SetSegmentRadius(0, 1e-7), 0);
  // A very flat arc keeps its bulge: sagitta 1e-9 of a radius 5e8 over a chord of 2.
  ASSERT_EQ(p.SetSegmentRadius(0, 5e8), 1);
  EXPECT_NEAR(p.corners[0].d, -1e-9, 1e-18);
  CSBPolygon same = Chain(g_sbEbeneXY, {CSBDPunkt(1, 1, 0, 0), CSBDPunkt(1, 1, 0, 0)});
  EXPECT_EQ(same.SetSegmentRadius(0, 1), 0);  // coincident corners: no chord
  EXPECT_EQ(same.SegmentType(0), 0);
}

TEST(PolygonArc, LargeArcAndPlaneAwayFromTheOrigin) {
  // Bulge tan(270deg / 4): three quarters of a circle of radius 1 over the chord
  // from (1, 0) to (0, 1) of a circle about the origin... in a plane raised to
  // z = 5 and moved to (10, 20).
  const CSBEbene raised(CSBPunkt(10, 20, 5), CSBVektor(1, 0, 0), CSBVektor(0, 1, 0));
  CSBPolygon p = Chain(raised, {CSBDPunkt(1, 0, 0, -std::tan(3 * kPiPolygon / 8)), CSBDPunkt(0, 1, 0, 0)});
  CSBKreisbogen arc;
  ASSERT_EQ(p.GetArc(0, arc), 1);
  EXPECT_NEAR(arc.radius, 1, 1e-12);
  EXPECT_NEAR(arc.sweep, 3 * kPiPolygon / 2, 1e-12);
  ExpectNearPolygon(arc.origin, CSBPunkt(10, 20, 5), 1e-12);
  EXPECT_NEAR(p.SegmentLength(0), 3 * kPiPolygon / 2, 1e-12);
  std::vector<CSBPunkt> pts;
  const int n = p.GetOutlinePoints(pts, 12);
  ASSERT_EQ(n, 10);  // 9 pieces of 30 degrees
  ExpectNearPolygon(pts.front(), CSBPunkt(11, 20, 5));
  ExpectNearPolygon(pts.back(), CSBPunkt(10, 21, 5));
  for (const CSBPunkt& q : pts) EXPECT_NEAR(q.Distance(CSBPunkt(10, 20, 5)), 1, 1e-12);
  // The long way round: through (9, 20) and (10, 19).
  bool west = false, south = false;
  for (const CSBPunkt& q : pts) {
    west = west || q == CSBPunkt(9, 20, 5);
    south = south || q == CSBPunkt(10, 19, 5);
  }
  EXPECT_TRUE(west);
  EXPECT_TRUE(south);
}

TEST(PolygonOutline, StraightAndMixedChains) {
  const CSBPolygon straight =
      Chain(g_sbEbeneXY, {CSBDPunkt(0, 0, 0, 0), CSBDPunkt(1, 0, 0, 0), CSBDPunkt(2, 0, 0, 0)});
  std::vector<CSBPunkt> pts = {CSBPunkt(9, 9, 9)};  // points already held stay
  EXPECT_EQ(straight.GetOutlinePoints(pts, 8), 3);
  ASSERT_EQ(pts.size(), 4u);
  ExpectNearPolygon(pts[3], CSBPunkt(2, 0, 0));

  CSBPolygon mixed = Chain(g_sbEbeneXY, {CSBDPunkt(0, 0, 0, 0), CSBDPunkt(2, 0, 0, 0), CSBDPunkt(2, 3, 0, 0)});
  mixed.SetSegmentRadius(0, 1);
  pts.clear();
  EXPECT_EQ(mixed.GetOutlinePoints(pts, 8), 6);  // five arc points, then corner 2
  ASSERT_EQ(pts.size(), 6u);
  ExpectNearPolygon(pts[0], CSBPunkt(0, 0, 0));
  ExpectNearPolygon(pts[2], CSBPunkt(1, 1, 0));
  ExpectNearPolygon(pts[4], CSBPunkt(2, 0, 0));
  ExpectNearPolygon(pts[5], CSBPunkt(2, 3, 0));

  // Straight then arc: the shared corner appears once.
  CSBPolygon back = Chain(g_sbEbeneXY, {CSBDPunkt(-1, 0, 0, 0), CSBDPunkt(0, 0, 0, 0), CSBDPunkt(2, 0, 0, 0)});
  back.SetSegmentRadius(1, 1);
  pts.clear();
  EXPECT_EQ(back.GetOutlinePoints(pts, 8), 6);
  ExpectNearPolygon(pts[1], CSBPunkt(0, 0, 0));
  ExpectNearPolygon(pts[2], CSBPunkt(1 - M_SQRT1_2, M_SQRT1_2, 0));

  EXPECT_EQ(CSBPolygon(g_sbEbeneNull).GetOutlinePoints(pts, 8), 0);
  EXPECT_EQ(Chain(g_sbEbeneXY, {CSBDPunkt(0, 0, 0, 0)}).GetOutlinePoints(pts, 8), 0);
}

TEST(PolygonQueries, ExtensionAndNearestEdge) {
  // An open U: (0,0) -> (4,0) -> (4,4) -> (0,4).
  const CSBPolygon u = Chain(g_sbEbeneXY, {CSBDPunkt(0, 0, 0, 0), CSBDPunkt(4, 0, 0, 0), CSBDPunkt(4, 4, 0, 0),
                                           CSBDPunkt(0, 4, 0, 0)});
  CSBGerade out;
  // From (1,1) pointing +x: reaches the side x = 4 after 2.
  EXPECT_EQ(u.ExtensionTo(CSBGerade(CSBPunkt(0.5, 1, 0), CSBPunkt(2, 1, 0)), 1, out), 1);
  ExpectNearPolygon(out.StartPoint(), CSBPunkt(2, 1, 0));
  ExpectNearPolygon(out.EndPoint(), CSBPunkt(4, 1, 0));
  // Lengthened at its start (pointing -y): the side y = 0.
  EXPECT_EQ(u.ExtensionTo(CSBGerade(CSBPunkt(1, 2, 0), CSBPunkt(1, 3, 0)), 0, out), 1);
  ExpectNearPolygon(out.EndPoint(), CSBPunkt(1, 0, 0));
  // Two sides ahead: the shorter piece wins (y = 4 at 1, not y = 0 at 3).
  EXPECT_EQ(u.ExtensionTo(CSBGerade(CSBPunkt(1, 2, 0), CSBPunkt(1, 3, 0)), 1, out), 1);
  ExpectNearPolygon(out.EndPoint(), CSBPunkt(1, 4, 0));
  // A line already crossing a side gets nothing from that side.
  EXPECT_EQ(u.ExtensionTo(CSBGerade(CSBPunkt(3, 1, 0), CSBPunkt(5, 1, 0)), 1, out), 0);
  EXPECT_EQ(u.ExtensionTo(g_sbNullgerade, 1, out), 0);

  EXPECT_EQ(u.NearestEdge(CSBPunkt(3.5, 2, 0), out), 1);
  ExpectNearPolygon(out.StartPoint(), CSBPunkt(4, 0, 0));
  EXPECT_EQ(u.NearestEdge(CSBPunkt(2, 0.5, 0), out), 1);
  ExpectNearPolygon(out.EndPoint(), CSBPunkt(4, 0, 0));
  EXPECT_EQ(u.NearestEdge(CSBPunkt(-1, -1, 0), out), 0);  // no foot on any side

  // Arc segments are skipped by the nearest-edge search but reached by extensions.
  CSBPolygon cap = Chain(g_sbEbeneXY, {CSBDPunkt(2, 0, 0, 0), CSBDPunkt(0, 0, 0, 0)});
  cap.SetSegmentRadius(0, 1);  // middle to the left of (2,0) -> (0,0): below
  EXPECT_EQ(cap.NearestEdge(CSBPunkt(1, 0.5, 0), out), 0);
  EXPECT_EQ(cap.ExtensionTo(CSBGerade(CSBPunkt(1, 3, 0), CSBPunkt(1, 2, 0)), 1, out), 1);
  ExpectNearPolygon(out.EndPoint(), CSBPunkt(1, -1, 0));
}

TEST(PolygonCopy, AssignKeepsCornersAndCode) {
  CSBPolygon a = Chain(CSBEbene(CSBPunkt(1, 2, 3), CSBVektor(1, 0, 0), CSBVektor(0, 0, 1)),
                       {CSBDPunkt(0, 0, 0, 0.5), CSBDPunkt(1, 0, 0, 0)});
  CSBPolygon b;
  b = a;
  EXPECT_EQ(b.GeoTypeCode, 7);
  ASSERT_EQ(b.corners.size(), 2u);
  EXPECT_EQ(b.corners[0].d, 0.5);
  EXPECT_TRUE(b.origin == CSBPunkt(1, 2, 3));
  b = b;
  EXPECT_EQ(b.corners.size(), 2u);
  const CSBPolygon c(b);
  EXPECT_TRUE(c.UnitNormal() == CSBVektor(0, -1, 0));
  EXPECT_EQ(CSBPolygon(0, CSBPunkt(0, 0, 1)).origin.z, 1);
  EXPECT_TRUE(CSBPolygon(CSBPunkt(0, 0, 0), CSBPunkt(1, 0, 0), CSBPunkt(0, 1, 0)).UnitNormal() ==
              CSBVektor(0, 0, 1));
}

}  // namespace
