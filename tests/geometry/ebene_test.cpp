// Planes: frames against hand-built orthonormal bases, both transforms, oblique
// coordinates, crossings, projections and changes of the plane.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "geometry/sbgeo.h"

namespace {

constexpr double kPiEbene = 3.141592653589793;

void ExpectNear(const CSBPunkt& a, const CSBPunkt& b, double tol = 1e-12) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(EbeneFrame, MatchesHandBuiltOrthonormalBases) {
  struct Case {
    CSBPunkt o;
    CSBVektor a1, a2;
    CSBVektor e1, e2, n;  // unit vectors worked out by hand
  } cases[] = {
      // axes (2,0,0), (1,1,0): e1 = x, n = +z, e2 = y
      {{0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      // axes (1,1,0), (0,0,3): e1 = (1,1,0)/sqrt2, n = a1 x a2 = (3,-3,0) -> (1,-1,0)/sqrt2, e2 = z
      {{1, 2, 3}, {1, 1, 0}, {0, 0, 3}, {M_SQRT1_2, M_SQRT1_2, 0}, {0, 0, 1}, {M_SQRT1_2, -M_SQRT1_2, 0}},
      // axes z and x (kind 1): n = z x x = y, e2 = y x z = x
      {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      // a second axis not perpendicular and pointing below e1's side
      {{-1, 0, 2}, {0, 3, 0}, {-1, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    const CSBEbene e(c.o, c.a1, c.a2);
    ASSERT_FALSE(e.IsDegenerate());
    ExpectNear(e.UnitE1(), c.e1, 1e-15);
    ExpectNear(e.UnitE2(), c.e2, 1e-15);
    ExpectNear(e.UnitNormal(), c.n, 1e-15);
    ExpectNear(CSBPunkt(e.toGlobal(0, 3), e.toGlobal(1, 3), e.toGlobal(2, 3)), c.o, 0);
    // The inverse frame: B * A is the identity.
    const CSBMatrix id = e.toLocal * e.toGlobal;
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(id(r, k), r == k ? 1 : 0, 1e-14);
  }
}

TEST(EbeneFrame, KindsAndDegenerateAxes) {
  EXPECT_TRUE(CSBEbene(1, CSBPunkt(0, 0, 0)).UnitNormal() == CSBVektor(0, 1, 0));
  EXPECT_TRUE(CSBEbene(5, CSBPunkt(0, 0, 0)).UnitNormal() == CSBVektor(1, 0, 0));
  EXPECT_TRUE(CSBEbene(0, CSBPunkt(0, 0, 7)).origin == CSBPunkt(0, 0, 7));
  struct Case {
    CSBVektor a1, a2;
  } degenerate[] = {{{0, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {1e-7, 0, 0}}, {{1, 2, 3}, {-2, -4, -6}}};
  for (const Case& c : degenerate) {
    const CSBEbene e(CSBPunkt(0, 0, 0), c.a1, c.a2);
    EXPECT_EQ(e.IsDegenerate(), 1);
    CSBPunkt out(9, 9, 9);
    double u, v, d;
    CSBGerade g;
    EXPECT_EQ(e.LocalToGlobal(CSBPunkt(1, 1, 1), out), 0);
    EXPECT_EQ(e.GlobalToLocal(CSBPunkt(1, 1, 1), out), 0);
    EXPECT_EQ(e.GetLocalCoords(CSBPunkt(0, 0, 0), u, v), 0);
    EXPECT_EQ(e.Intersect(CSBGerade(CSBPunkt(0, 0, -1), CSBPunkt(1, 1, 1)), out), 0);
    EXPECT_EQ(e.DistanceTo(CSBPunkt(1, 1, 1), d), 0);
    EXPECT_EQ(e.PerpendicularFrom(CSBPunkt(1, 1, 1), g), 0);
    EXPECT_TRUE(out == CSBPunkt(9, 9, 9));  // outputs untouched
  }
  // Three collinear points give a degenerate plane.
  EXPECT_EQ(CSBEbene(CSBPunkt(0, 0, 0), CSBPunkt(1, 1, 1), CSBPunkt(2, 2, 2)).IsDegenerate(), 1);
}

TEST(EbeneTransforms, LocalAndObliqueCoordinates) {
  // Axes (2,0,0) and (1,1,0): origin + (1,1,0) has local (1,1,0), oblique (0,1).
  const CSBEbene e(CSBPunkt(3, 4, 5), CSBVektor(2, 0, 0), CSBVektor(1, 1, 0));
  CSBPunkt L;
  EXPECT_EQ(e.GlobalToLocal(CSBPunkt(4, 5, 5), L), 1);
  ExpectNear(L, CSBPunkt(1, 1, 0));
  double u = -1, v = -1;
  EXPECT_EQ(e.GetLocalCoords(CSBPunkt(4, 5, 5), u, v), 1);
  EXPECT_NEAR(u, 0, 1e-15);
  EXPECT_NEAR(v, 1, 1e-15);
  EXPECT_EQ(e.GetLocalCoords(CSBPunkt(3, 4, 5), u, v), 1);  // the origin itself
  EXPECT_NEAR(u, 0, 1e-15);
  EXPECT_NEAR(v, 0, 1e-15);
  EXPECT_EQ(e.GetLocalCoords(CSBPunkt(7, 4, 5), u, v), 1);  // on the first axis line
  EXPECT_NEAR(u, 2, 1e-15);
  EXPECT_NEAR(v, 0, 1e-15);
  EXPECT_EQ(e.GetLocalCoords(CSBPunkt(4, 5, 5.001), u, v), 0);  // off the plane
  EXPECT_TRUE(e.PointAt(0.5, 2) == CSBPunkt(6, 6, 5));

  CSBPunkt g;
  EXPECT_EQ(g_sbEbeneXY.LocalToGlobal(CSBPunkt(0, 0.5, 0), g), 1);
  EXPECT_EQ(g.x, 0.0);
  EXPECT_EQ(g.y, 0.5);
  EXPECT_EQ(g.z, 0.0);
}

TEST(EbeneTransforms, RoundTripProperty) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> dist(-10, 10);
  for (int trial = 0; trial < 200; ++trial) {
    const CSBEbene e(CSBPunkt(dist(rng), dist(rng), dist(rng)), CSBVektor(dist(rng), dist(rng), dist(rng)),
                     CSBVektor(dist(rng), dist(rng), dist(rng)));
    if (e.IsDegenerate()) continue;
    const CSBPunkt p(dist(rng), dist(rng), dist(rng));
    CSBPunkt L, back;
    ASSERT_EQ(e.GlobalToLocal(p, L), 1);
    ASSERT_EQ(e.LocalToGlobal(L, back), 1);
    ExpectNear(back, p, 1e-10);
    // Local z is the signed distance along the unit normal.
    const CSBVektor n = e.UnitNormal();
    EXPECT_NEAR(L.z, CSBVektor(p - e.origin).Dot(n), 1e-10);
    // Oblique coordinates rebuild a point of the plane from the raw axes.
    const double u0 = dist(rng) / 5, v0 = dist(rng) / 5;
    double u, v;
    if (e.GetLocalCoords(e.PointAt(u0, v0), u, v)) {
      EXPECT_NEAR(u, u0, 1e-8);
      EXPECT_NEAR(v, v0, 1e-8);
    }
  }
}

TEST(EbeneLines, IntersectDistanceProject) {
  const CSBEbene z2(CSBPunkt(0, 0, 2), CSBVektor(1, 0, 0), CSBVektor(0, 1, 0));
  CSBPunkt x;
  EXPECT_EQ(z2.Intersect(CSBGerade(CSBPunkt(1, 1, 0), CSBPunkt(2, 3, 1)), x), 1);
  ExpectNear(x, CSBPunkt(3, 5, 2));
  EXPECT_EQ(z2.Intersect(CSBGerade(CSBPunkt(0, 0, 5), CSBPunkt(1, 0, 5)), x), 0);  // parallel
  EXPECT_EQ(z2.Intersect(CSBGerade(CSBPunkt(0, 0, 2), CSBPunkt(1, 0, 2)), x), 0);  // lying in it

  double d;
  EXPECT_EQ(z2.DistanceTo(CSBPunkt(7, 7, -1), d), 1);
  EXPECT_DOUBLE_EQ(d, -3);
  EXPECT_EQ(z2.DistanceToLine(CSBGerade(CSBPunkt(0, 0, 5), CSBPunkt(1, 0, 5)), d), 1);
  EXPECT_DOUBLE_EQ(d, 3);
  EXPECT_EQ(z2.DistanceToLine(CSBGerade(CSBPunkt(0, 0, 5), CSBPunkt(1, 0, 4)), d), 1);
  EXPECT_EQ(d, 0);

  CSBGerade p;
  EXPECT_EQ(z2.ProjectLine(CSBGerade(CSBPunkt(0, 0, 0), CSBPunkt(1, 2, 7)), p), 1);
  ExpectNear(p.StartPoint(), CSBPunkt(0, 0, 2));
  ExpectNear(p.EndPoint(), CSBPunkt(1, 2, 2));
  EXPECT_EQ(z2.ProjectLine(CSBGerade(CSBPunkt(0, 0, 0), CSBPunkt(0, 0, 7)), p), 0);  // perpendicular

  std::vector<CSBGerade> lines = {CSBGerade(CSBPunkt(0, 0, 0), CSBPunkt(1, 0, 1)),
                                  CSBGerade(CSBPunkt(3, 0, 9), CSBPunkt(4, 0, 0)),
                                  CSBGerade(CSBPunkt(1, 0, 5), CSBPunkt(2, 0, 5)),
                                  CSBGerade(CSBPunkt(0, 1, 0), CSBPunkt(1, 1, 0))};
  EXPECT_EQ(z2.ProjectLines(lines), 1);
  // 0-1 and 1-2 touch and merge; 3-4 stays apart (a gap from 2 to 3); the
  // line at y = 1 is not collinear.
  ASSERT_EQ(lines.size(), 3u);
  ExpectNear(lines[0].StartPoint(), CSBPunkt(0, 0, 2));
  ExpectNear(lines[0].EndPoint(), CSBPunkt(2, 0, 2));

  EXPECT_EQ(z2.PerpendicularFrom(CSBPunkt(1, 2, 6), p), 1);
  ExpectNear(p.EndPoint(), CSBPunkt(1, 2, 2));
  EXPECT_EQ(z2.NormalAt(1, 1, p), 1);
  ExpectNear(p.StartPoint(), CSBPunkt(1, 1, 2));
  EXPECT_TRUE(p.direction == CSBVektor(0, 0, 1));

  double a;
  EXPECT_EQ(z2.AngleToLine(CSBGerade(CSBPunkt(0, 0, 0), CSBPunkt(1, 0, 1)), a), 1);
  EXPECT_NEAR(a, kPiEbene / 4, 1e-15);
  EXPECT_EQ(z2.AngleToLine(CSBGerade(CSBPunkt(0, 0, 0), CSBPunkt(1, 0, 0)), a), 1);
  EXPECT_EQ(a, 0);

  EXPECT_EQ(z2.SegmentCrossTest(CSBPunkt(0, 0, 0), CSBPunkt(0, 0, 5)), 0);  // crosses
  EXPECT_EQ(z2.SegmentCrossTest(CSBPunkt(0, 0, 0), CSBPunkt(0, 0, 1)), 1);  // one side
  EXPECT_EQ(z2.SegmentCrossTest(CSBPunkt(0, 0, 0), CSBPunkt(5, 0, 0)), 1);  // parallel: no crossing
}

TEST(EbenePlanes, EdgesCrossingsAnglesAndDirections) {
  std::vector<CSBGerade> edges;
  const CSBEbene e(CSBPunkt(0, 0, 0), CSBVektor(2, 0, 0), CSBVektor(0, 2, 0));
  EXPECT_EQ(e.GetEdges(edges), 1);
  ASSERT_EQ(edges.size(), 4u);
  ExpectNear(edges[2].StartPoint(), CSBPunkt(2, 0, 0));
  ExpectNear(edges[2].EndPoint(), CSBPunkt(2, 2, 0));

  // The plane x = 1 cuts the square's parallelogram in the chord x = 1.
  const CSBEbene cut(CSBPunkt(1, 0, 0), CSBVektor(0, 1, 0), CSBVektor(0, 0, 1));
  CSBGerade chord;
  EXPECT_EQ(e.CollectCrossings(cut, chord), 1);
  ExpectNear(chord.StartPoint(), CSBPunkt(1, 0, 0));
  ExpectNear(chord.EndPoint(), CSBPunkt(1, 2, 0));
  // A diagonal plane crossing all four edge lines keeps the two on the edges.
  const CSBEbene diag(CSBPunkt(0.5, 0, 0), CSBVektor(1, 1, 0), CSBVektor(0, 0, 1));
  EXPECT_EQ(e.CollectCrossings(diag, chord), 1);
  EXPECT_NEAR(chord.Length(), std::sqrt(2.0) * 1.5, 1e-12);
  EXPECT_EQ(e.CollectCrossings(CSBEbene(CSBPunkt(0, 0, 3), CSBVektor(1, 0, 0), CSBVektor(0, 1, 0)), chord), 0);

  CSBGerade dir;
  EXPECT_EQ(e.IntersectionDirection(cut, dir), 1);
  EXPECT_NEAR(std::fabs(dir.direction.x), 0, 1e-12);  // along y
  EXPECT_NEAR(dir.direction.z, 0, 1e-12);
  EXPECT_EQ(e.IntersectionDirection(CSBEbene(CSBPunkt(0, 0, 3), CSBVektor(1, 1, 0), CSBVektor(1, -1, 0)), dir), 0);

  double a;
  EXPECT_EQ(e.AngleToPlane(cut, a), 1);  // normals at pi/2: a = pi
  EXPECT_NEAR(a, kPiEbene, 1e-15);
  EXPECT_EQ(e.AngleToPlane(e, a), 1);  // normals at 0: a = pi/2
  EXPECT_NEAR(a, kPiEbene / 2, 1e-15);
}

TEST(EbenePlanes, RotateScaleTranslate) {
  CSBEbene e(CSBPunkt(1, 0, 0), CSBVektor(1, 0, 0), CSBVektor(0, 1, 0));
  e.Rotate(0, 0, kPiEbene / 2);  // about z
  ExpectNear(e.origin, CSBPunkt(0, 1, 0));
  ExpectNear(e.axis1, CSBPunkt(0, 1, 0));
  ExpectNear(e.axis2, CSBPunkt(-1, 0, 0));
  e.Translate(CSBPunkt(0, 0, 5));
  ExpectNear(e.origin, CSBPunkt(0, 1, 5));
  e.Scale(2, 3, 0);  // a factor of 0 stays 1
  ExpectNear(e.origin, CSBPunkt(0, 3, 5));
  ExpectNear(e.axis1, CSBPunkt(0, 3, 0));
  ExpectNear(e.UnitNormal(), CSBPunkt(0, 0, 1));
}

}  // namespace
