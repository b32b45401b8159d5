// Straight lines and segments.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/sbgeo.h"

namespace {

constexpr double kPiGerade = 3.141592653589793;

CSBGerade Seg(double x1, double y1, double z1, double x2, double y2, double z2) {
  return CSBGerade(CSBPunkt(x1, y1, z1), CSBPunkt(x2, y2, z2));
}

void ExpectNearGerade(const CSBPunkt& a, const CSBPunkt& b, double tol = 1e-12) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Gerade, ConstructionAndBasics) {
  const CSBGerade g = Seg(1, 2, 3, 4, 6, 3);
  EXPECT_TRUE(g.direction == CSBVektor(3, 4, 0));
  EXPECT_DOUBLE_EQ(g.Length(), 5.0);
  EXPECT_TRUE(g.PointAt(0.5) == CSBPunkt(2.5, 4, 3));
  EXPECT_TRUE(g.EndPoint() == CSBPunkt(4, 6, 3));
  const CSBGerade byVector(CSBPunkt(1, 2, 3), CSBVektor(3, 4, 0));  // point and direction
  EXPECT_TRUE(byVector.EndPoint() == CSBPunkt(4, 6, 3));
  const CSBGerade r = g.Reversed();
  EXPECT_TRUE(r.StartPoint() == g.EndPoint());
  EXPECT_TRUE(r.EndPoint() == g.StartPoint());
  double a;
  EXPECT_EQ(Seg(0, 0, 0, 1, 0, 0).AngleTo(Seg(0, 0, 0, 1, 1, 0), a), 1);
  EXPECT_DOUBLE_EQ(a, kPiGerade / 4);
  a = 9;
  EXPECT_EQ(Seg(0, 0, 0, 1, 0, 0).AngleTo(g_sbNullgerade, a), 0);
  EXPECT_EQ(a, 9);
}

TEST(Gerade, ContainsPointWithAndWithoutSegmentRange) {
  const CSBGerade x = Seg(0, 0, 0, 1, 0, 0);
  struct Case {
    CSBPunkt p;
    int segment, expected;
    double t;
  } cases[] = {
      {{1.0000005, 0, 0}, 1, 1, 1.0000005}, {{1.00001, 0, 0}, 1, 0, 1.00001}, {{1.00001, 0, 0}, 0, 1, 1.00001},
      {{-0.0000005, 0, 0}, 1, 1, -0.0000005}, {{0.5, 0.1, 0}, 0, 0, 0.5}, {{-3, 0, 0}, 0, 1, -3},
  };
  for (const Case& c : cases) {
    double t = 99;
    EXPECT_EQ(x.ContainsPoint(c.p, t, c.segment), c.expected) << c.p.x << " seg " << c.segment;
    EXPECT_NEAR(t, c.t, 1e-15);
  }
  double t;
  EXPECT_EQ(g_sbNullgerade.ContainsPoint(CSBPunkt(0, 0, 0), t), 0);
  // A vertical line takes t from z.
  EXPECT_EQ(Seg(1, 1, 0, 1, 1, 2).ContainsPoint(CSBPunkt(1, 1, 3), t), 1);
  EXPECT_DOUBLE_EQ(t, 1.5);
}

TEST(Gerade, CrossingsParallelAndSkew) {
  const CSBGerade x = Seg(0, 0, 0, 1, 0, 0);
  double t = 7;
  EXPECT_EQ(x.IntersectParameter(Seg(0, 1, 0, 1, 1, 0), t), 0);  // parallel
  double d;
  EXPECT_EQ(x.Distance(Seg(0, 1, 0, 1, 1, 0), d), 1);
  EXPECT_DOUBLE_EQ(d, 1.0);

  const CSBGerade skew = Seg(0, 0, 1, 0, 1, 1);
  EXPECT_EQ(x.IntersectParameter(skew, t), 1);
  EXPECT_EQ(t, 0.0);
  CSBPunkt p;
  EXPECT_EQ(x.IntersectionPoint(skew, p), 0);
  double d1, d2;
  EXPECT_EQ(x.Distance(skew, d1), 1);
  EXPECT_EQ(x.Distance(skew.Reversed(), d2), 1);
  EXPECT_DOUBLE_EQ(std::fabs(d1), 1.0);
  EXPECT_DOUBLE_EQ(d1, -d2);  // signed: flips with one direction

  // Crossing of two segments in space, checked on both lines.
  const CSBGerade a = Seg(0, 0, 0, 2, 2, 2), b = Seg(2, 0, 0, 0, 2, 2);
  EXPECT_EQ(a.IntersectionPoint(b, p), 1);
  ExpectNearGerade(p, CSBPunkt(1, 1, 1));
  // A crossing exactly at the other line's origin is found too.
  EXPECT_EQ(x.IntersectionPoint(Seg(0.5, 0, 0, 0.5, 3, 0), p), 1);
  ExpectNearGerade(p, CSBPunkt(0.5, 0, 0));
  // The tolerance form accepts a near miss the plain form rejects.
  const CSBGerade nearMiss = Seg(0.5, -1, 1e-5, 0.5, 1, 1e-5);
  EXPECT_EQ(x.IntersectionPoint(nearMiss, p), 0);
  EXPECT_EQ(x.IntersectionPointTol(nearMiss, p, 1e-4), 1);
  EXPECT_EQ(x.CrossesSegment(Seg(0.5, 1, 0, 0.5, 2, 0)), 0);  // the crossing is off that segment
  EXPECT_EQ(x.CrossesSegment(Seg(0.5, -1, 0, 0.5, 2, 0)), 1);
}

TEST(Gerade, ExtensionUnionAndPerpendicular) {
  const CSBGerade yAxis = Seg(0, 0, 0, 0, 1, 0);
  const CSBGerade other = Seg(1, 0, 0, 2, 0, 0);
  CSBGerade out;
  EXPECT_EQ(yAxis.ExtensionTo(other, 0, out, 0), 1);
  ExpectNearGerade(out.StartPoint(), CSBPunkt(1, 0, 0));
  ExpectNearGerade(out.EndPoint(), CSBPunkt(0, 0, 0));
  EXPECT_EQ(yAxis.ExtensionTo(other, 1, out, 0), 0);
  EXPECT_EQ(yAxis.ExtensionTo(Seg(-1, 0, 0, 1, 0, 0), 0, out, 0), 0);  // already crossing
  EXPECT_EQ(Seg(0, 5, 0, 0, 6, 0).ExtensionTo(other, 0, out, 1), 0);  // off this segment

  const CSBGerade unit = Seg(0, 0, 0, 1, 0, 0);
  EXPECT_EQ(unit.UnionWithCollinear(Seg(0.5, 0, 0, 2, 0, 0), &out), 1);
  ExpectNearGerade(out.StartPoint(), CSBPunkt(0, 0, 0));
  ExpectNearGerade(out.EndPoint(), CSBPunkt(2, 0, 0));
  EXPECT_EQ(unit.UnionWithCollinear(Seg(3, 0, 0, 4, 0, 0), &out), 1);  // apart: union anyway
  ExpectNearGerade(out.EndPoint(), CSBPunkt(4, 0, 0));
  EXPECT_EQ(unit.UnionWithCollinear(Seg(-2, 0, 0, -1, 0, 0), &out), 1);
  ExpectNearGerade(out.StartPoint(), CSBPunkt(-2, 0, 0));
  EXPECT_EQ(unit.UnionWithCollinear(Seg(0, 1, 0, 1, 1, 0), &out), 0);
  EXPECT_EQ(unit.UnionWithCollinear(Seg(0, 0, 0, 1, 0, 0), nullptr), 0);
  EXPECT_EQ(g_sbNullgerade.UnionWithCollinear(unit, &out), 0);

  EXPECT_EQ(unit.PerpendicularFrom(CSBPunkt(0.3, 2, 0), out), 1);
  ExpectNearGerade(out.EndPoint(), CSBPunkt(0.3, 0, 0));
  EXPECT_EQ(unit.PerpendicularFrom(CSBPunkt(0.3, 0, 0), out), 0);  // on the line
  EXPECT_EQ(g_sbNullgerade.PerpendicularFrom(CSBPunkt(1, 1, 1), out), 0);

  CSBPunkt foot;
  double dist;
  EXPECT_EQ(Seg(0, 0, 0, 4, 0, 0).FootOfPerpendicular(CSBPunkt(3, 4, 0), foot, &dist), 1);
  ExpectNearGerade(foot, CSBPunkt(3, 0, 0));
  EXPECT_DOUBLE_EQ(dist, 4.0);
  int nearEnd = -1;
  EXPECT_EQ(unit.IsNearerToEnd(CSBPunkt(0.5, 1, 0), nearEnd), 1);
  EXPECT_EQ(nearEnd, 1);  // the midpoint counts as the end half
  EXPECT_EQ(unit.IsNearerToEnd(CSBPunkt(0.49, 1, 0), nearEnd), 1);
  EXPECT_EQ(nearEnd, 0);
}

TEST(Gerade, DistancesAndCoordinatePlanes) {
  double d;
  // Distance of (1, 2, 2) from the x axis: sqrt(2^2 + 2^2).
  EXPECT_EQ(Seg(0, 0, 0, 1, 0, 0).DistanceToPoint(CSBPunkt(1, 2, 2), d), 1);
  EXPECT_NEAR(std::fabs(d), std::sqrt(8.0), 1e-15);
  EXPECT_EQ(Seg(0, 0, 0, 1, 0, 0).DistanceToPoint(CSBPunkt(7, 0, 0), d), 1);
  EXPECT_EQ(d, 0.0);
  EXPECT_EQ(Seg(0, 0, 0, 1, 0, 0).Distance(Seg(2, 0, 0, 3, 0, 0), d), 1);  // collinear
  EXPECT_EQ(d, 0.0);
  EXPECT_EQ(g_sbNullgerade.Distance(Seg(0, 0, 0, 1, 0, 0), d), 0);

  CSBPunkt p;
  const CSBGerade g = Seg(1, 2, 3, 2, 6, 5);  // direction (1, 4, 2)
  EXPECT_EQ(g.IntersectCoordinatePlane(p, 0), 1);  // z = 0 at t = -1.5
  ExpectNearGerade(p, CSBPunkt(-0.5, -4, 0));
  EXPECT_EQ(g.IntersectCoordinatePlane(p, 1), 1);  // y = 0 at t = -0.5
  ExpectNearGerade(p, CSBPunkt(0.5, 0, 2));
  EXPECT_EQ(g.IntersectCoordinatePlane(p, 2), 1);  // x = 0 at t = -1
  ExpectNearGerade(p, CSBPunkt(0, -2, 1));
  EXPECT_EQ(g.IntersectCoordinatePlane(p, 3), 0);  // no such plane
  EXPECT_EQ(Seg(0, 0, 0, 1, 1, 0).IntersectCoordinatePlane(p, 0), 0);  // lies in z = 0
}

TEST(GeradeInPlane, AnglesParallelsPerpendiculars) {
  double a;
  EXPECT_EQ(Seg(0, 0, 0, -1, -1, 0).AngleInPlane(a, g_sbEbeneXY), 1);
  EXPECT_DOUBLE_EQ(a, 5 * kPiGerade / 4);
  EXPECT_EQ(Seg(0, 0, 0, 0, 0, 1).AngleInPlane(a, g_sbEbeneXY), 0);
  EXPECT_EQ(Seg(0, 0, 0, 1, 1, 0).IsParallelInPlane(Seg(5, 0, 0, 3, -2, 0), g_sbEbeneXY), 1);
  EXPECT_EQ(Seg(0, 0, 0, 1, 1, 0).IsPerpendicularInPlane(Seg(5, 0, 0, 4, 1, 0), g_sbEbeneXY), 1);
  EXPECT_EQ(Seg(0, 0, 0, 1, 1, 0).IsParallelInPlane(g_sbNullgerade, g_sbEbeneXY), 0);

  CSBGerade out;
  EXPECT_EQ(Seg(0, 0, 0, 2, 0, 0).ParallelInPlane(out, 1.5, g_sbEbeneXY), 1);  // to the left
  ExpectNearGerade(out.StartPoint(), CSBPunkt(0, 1.5, 0));
  ExpectNearGerade(out.EndPoint(), CSBPunkt(2, 1.5, 0));
  EXPECT_EQ(Seg(0, 0, 0, 2, 0, 0).PerpendicularAt(out, 0.5, -3, g_sbEbeneXY), 1);
  ExpectNearGerade(out.StartPoint(), CSBPunkt(1, 0, 0));
  ExpectNearGerade(out.EndPoint(), CSBPunkt(1, -3, 0));
  EXPECT_EQ(Seg(0, 0, 0, 2, 0, 0).PerpendicularAt(out, 0.5, 0, g_sbEbeneXY), 0);  // no length

  // In a vertical plane x = 5 (axes y and z) the parallel moves within the plane.
  const CSBEbene vertical(CSBPunkt(5, 0, 0), CSBVektor(0, 1, 0), CSBVektor(0, 0, 1));
  EXPECT_EQ(Seg(5, 0, 0, 5, 2, 0).ParallelInPlane(out, 1, vertical), 1);
  ExpectNearGerade(out.StartPoint(), CSBPunkt(5, 0, 1));

  // Turning about the point at t, also in a plane away from the global origin.
  const CSBEbene raised(CSBPunkt(0, 0, 4), CSBVektor(1, 0, 0), CSBVektor(0, 1, 0));
  CSBGerade g = Seg(0, 0, 4, 2, 0, 4);
  EXPECT_EQ(g.Rotate(0.5, kPiGerade / 2, raised), 1);
  ExpectNearGerade(g.StartPoint(), CSBPunkt(1, -1, 4));
  ExpectNearGerade(g.EndPoint(), CSBPunkt(1, 1, 4));
}

}  // namespace
