// Circular arcs: construction, point tests, crossings and tessellation,
// checked against analytic circles.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "geometry/anglehelpers.h"
#include "geometry/sbgeo.h"

namespace {

constexpr double kPiBogen = 3.141592653589793;

void ExpectNearBogen(const CSBPunkt& a, const CSBPunkt& b, double tol = 1e-12) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

CSBKreisbogen Arc(double r, double start, double sweep, const CSBEbene& plane = g_sbEbeneXY) {
  return CSBKreisbogen(plane, r, start, sweep);
}

TEST(KreisbogenSetArc, NormalisationAndSense) {
  struct Case {
    double r, start, sweep;
    double er, estart, esweep;
  } cases[] = {
      {2, 0, 0, 2, 0, 2 * kPiBogen},                   // zero sweep: full circle
      {2, 0, 4 * kPiBogen, 2, 0, 2 * kPiBogen},             // whole turns: full circle
      {1, 0.5, 3 * kPiBogen, 1, 0.5, 2 * kPiBogen},         // more than a turn covers the circle
      {1, -kPiBogen / 2, kPiBogen / 2, 1, 3 * kPiBogen / 2, kPiBogen / 2},
      {1, 7, 1, 1, 7 - 2 * kPiBogen, 1},
      // Clockwise from 270 degrees by 90 degrees: the points from 180 to 270,
      // stored counter-clockwise from 180.
      {-2, 3 * kPiBogen / 2, -kPiBogen / 2, 2, kPiBogen, kPiBogen / 2},
      {1, 0.25, -0.5, 1, 2 * kPiBogen - 0.25, 0.5},
  };
  for (const Case& c : cases) {
    const CSBKreisbogen a = Arc(c.r, c.start, c.sweep);
    EXPECT_NEAR(a.radius, c.er, 1e-15);
    EXPECT_NEAR(a.startAngle, c.estart, 1e-12) << c.start << " " << c.sweep;
    EXPECT_NEAR(a.sweep, c.esweep, 1e-12) << c.start << " " << c.sweep;
  }
  EXPECT_EQ(Arc(2, 0, 0).IsFullCircle(), 1);
  EXPECT_EQ(Arc(2, 0, 1).IsFullCircle(), 0);
}

TEST(KreisbogenSetArc, ClockwiseArcIsNotTessellatedThroughZero) {
  // From -90 degrees to 180 degrees the clockwise way (through -135 degrees).
  const CSBKreisbogen a = Arc(1, -kPiBogen / 2, -kPiBogen / 2);
  std::vector<CSBPunkt> pts;
  ASSERT_EQ(a.TessellatePoints(pts, 36), 10);
  for (const CSBPunkt& p : pts) {
    EXPECT_LE(p.x, 1e-12);
    EXPECT_LE(p.y, 1e-12);
  }
  // The same arc given by its three points.
  CSBKreisbogen b;
  ASSERT_EQ(b.SetFromThreePoints(g_sbEbeneXY, CSBPunkt(0, -1, 0), CSBPunkt(-M_SQRT1_2, -M_SQRT1_2, 0),
                                 CSBPunkt(-1, 0, 0)),
            1);
  EXPECT_NEAR(b.sweep, kPiBogen / 2, 1e-12);
  pts.clear();
  b.TessellatePoints(pts, 36);
  for (const CSBPunkt& p : pts) {
    EXPECT_LE(p.x, 1e-12);
    EXPECT_LE(p.y, 1e-12);
  }
}

TEST(KreisbogenPoints, IsOnEdgeAndContains) {
  const CSBKreisbogen q = Arc(1, 0, kPiBogen / 2);
  double phi = -1;
  EXPECT_EQ(q.IsOnEdge(CSBPunkt(0, 1, 0), &phi, 1), 1);
  EXPECT_NEAR(phi, kPiBogen / 2, 1e-15);
  EXPECT_EQ(q.IsOnEdge(CSBPunkt(-1, 0, 0), &phi, 1), 0);
  EXPECT_NEAR(phi, kPiBogen, 1e-15);  // written before the range test
  EXPECT_EQ(q.IsOnEdge(CSBPunkt(-1, 0, 0), &phi, 0), 1);
  EXPECT_EQ(q.IsOnEdge(CSBPunkt(1, -0.0000001, 0), &phi, 1), 1);  // just before the start
  EXPECT_EQ(q.IsOnEdge(CSBPunkt(0.5, 0.5, 0), &phi, 0), 0);       // off the circle
  EXPECT_EQ(q.IsOnEdge(CSBPunkt(0, 1, 0.1), &phi, 0), 0);         // off the plane
  EXPECT_EQ(q.ContainsPoint(CSBPunkt(-0.5, 0, 0)), 1);            // the range is not tested
  EXPECT_EQ(q.ContainsPoint(CSBPunkt(1, 1, 0)), 0);
  EXPECT_TRUE(q.GetCentroid() == CSBPunkt(0, 0, 0));
}

TEST(KreisbogenPoints, DistanceProjectionTangentChord) {
  const CSBKreisbogen c = Arc(1, 0, 2 * kPiBogen);
  double d;
  int side = -1;
  EXPECT_EQ(c.DistanceToCircle(CSBPunkt(0, 0, 0), d, &side), 1);
  EXPECT_EQ(d, 1);
  EXPECT_EQ(side, 0);
  EXPECT_EQ(c.DistanceToCircle(CSBPunkt(3, 4, 0), d, &side), 1);
  EXPECT_DOUBLE_EQ(d, 4);
  EXPECT_EQ(side, 2);

  double phi, dist;
  EXPECT_EQ(c.ProjectAngle(CSBPunkt(2, 2, 0), phi, &dist), 1);
  EXPECT_NEAR(phi, kPiBogen / 4, 1e-15);
  EXPECT_NEAR(dist, 2 * std::sqrt(2.0) - 1, 1e-15);
  CSBPunkt foot;
  EXPECT_EQ(c.FootOfPerpendicular(CSBPunkt(2, 2, 0), foot), 1);
  ExpectNearBogen(foot, CSBPunkt(M_SQRT1_2, M_SQRT1_2, 0), 1e-15);
  EXPECT_EQ(c.ProjectAngle(CSBPunkt(0, 0, 0), phi), 0);  // the centre has no direction

  const CSBKreisbogen half = Arc(1, 0, kPiBogen);
  int nearEnd = -1;
  EXPECT_EQ(half.IsNearerToEnd(CSBPunkt(-3, 0.1, 0), nearEnd), 1);
  EXPECT_EQ(nearEnd, 1);
  EXPECT_EQ(half.IsAtEndSide(CSBPunkt(-M_SQRT1_2, M_SQRT1_2, 0)), 1);
  EXPECT_EQ(half.IsAtEndSide(CSBPunkt(M_SQRT1_2, M_SQRT1_2, 0)), 0);

  CSBGerade t;
  EXPECT_EQ(c.TangentAt(kPiBogen / 2, 2, t), 1);  // at (0, 1), pointing the way of growing angle
  ExpectNearBogen(t.StartPoint(), CSBPunkt(1, 1, 0), 1e-15);
  ExpectNearBogen(t.EndPoint(), CSBPunkt(-1, 1, 0), 1e-15);
  EXPECT_EQ(c.TangentAt(0, 0, t), 0);

  double a;
  EXPECT_EQ(c.AngleForChord(std::sqrt(2.0), a), 1);
  EXPECT_NEAR(a, kPiBogen / 2, 1e-15);
  EXPECT_EQ(c.AngleForChord(3, a), 0);  // longer than the diameter
}

TEST(KreisbogenCrossings, LinesAgainstAnalyticCircle) {
  const CSBKreisbogen c = Arc(1, 0, 2 * kPiBogen);
  CSBPunkt out[2];
  EXPECT_EQ(c.IntersectLinePoints(CSBGerade(CSBPunkt(-2, 1, 0), CSBPunkt(2, 1, 0)), out), 1);  // tangent
  ExpectNearBogen(out[0], CSBPunkt(0, 1, 0), 1e-7);
  EXPECT_EQ(c.IntersectLinePoints(CSBGerade(CSBPunkt(-5, 0, 0), CSBPunkt(5, 0, 0)), out), 2);
  ExpectNearBogen(out[0], CSBPunkt(-1, 0, 0));
  ExpectNearBogen(out[1], CSBPunkt(1, 0, 0));
  EXPECT_EQ(c.IntersectLinePoints(CSBGerade(CSBPunkt(3, 0.5, 0), CSBPunkt(2, 0.5, 0)), out), 2);  // running -x
  ExpectNearBogen(out[0], CSBPunkt(std::sqrt(0.75), 0.5, 0));
  ExpectNearBogen(out[1], CSBPunkt(-std::sqrt(0.75), 0.5, 0));
  EXPECT_EQ(c.IntersectLinePoints(CSBGerade(CSBPunkt(-5, 2, 0), CSBPunkt(5, 2, 0)), out), 0);
  EXPECT_EQ(c.IntersectLinePoints(CSBGerade(CSBPunkt(1, 0, -1), CSBPunkt(1, 0, 1)), out), 1);  // through the plane
  ExpectNearBogen(out[0], CSBPunkt(1, 0, 0));
  EXPECT_EQ(c.IntersectLinePoints(CSBGerade(CSBPunkt(0.5, 0, -1), CSBPunkt(0.5, 0, 1)), out), 0);
  EXPECT_EQ(c.IntersectLinePoints(CSBGerade(CSBPunkt(-5, 0, 1), CSBPunkt(5, 0, 1)), out), 0);  // parallel, above
  EXPECT_EQ(c.IntersectLinePoints(g_sbNullgerade, out), 0);
  std::vector<CSBPunkt> pts;
  EXPECT_EQ(c.IntersectLine(CSBGerade(CSBPunkt(-5, 0, 0), CSBPunkt(5, 0, 0)), pts), 2);
  EXPECT_EQ(pts.size(), 2u);
}

TEST(KreisbogenCrossings, CirclesAgainstAnalyticSolution) {
  CSBPunkt out[2];
  const CSBKreisbogen a = Arc(1, 0, 2 * kPiBogen);
  const CSBKreisbogen b(CSBEbene(CSBPunkt(1, 0, 0), CSBVektor(1, 0, 0), CSBVektor(0, 1, 0)), 1, 0, 2 * kPiBogen);
  ASSERT_EQ(a.IntersectCircle(b, out), 2);
  ExpectNearBogen(out[0], CSBPunkt(0.5, -std::sqrt(3.0) / 2, 0));
  ExpectNearBogen(out[1], CSBPunkt(0.5, std::sqrt(3.0) / 2, 0));

  // r1 = 2 at the origin, r2 = 3 at (4, 0): x = (d^2 + r1^2 - r2^2) / (2 d), y = +-sqrt(r1^2 - x^2).
  const CSBKreisbogen big(CSBEbene(CSBPunkt(4, 0, 0), CSBVektor(0, 1, 0), CSBVektor(-1, 0, 0)), 3, 1, 2);
  const CSBKreisbogen small = Arc(2, 0, 1);
  ASSERT_EQ(small.IntersectCircle(big, out), 2);
  const double x = (16 + 4 - 9) / 8.0, y = std::sqrt(4 - x * x);
  for (const CSBPunkt& p : out) {
    EXPECT_NEAR(p.x, x, 1e-12);
    EXPECT_NEAR(std::fabs(p.y), y, 1e-12);
  }
  EXPECT_EQ(a.IntersectCircle(Arc(2, 0, 1), out), 0);  // concentric
  EXPECT_EQ(a.IntersectCircle(CSBKreisbogen(CSBEbene(CSBPunkt(5, 0, 0), CSBVektor(1, 0, 0), CSBVektor(0, 1, 0)), 1,
                                            0, 1),
                              out),
            0);  // apart
  EXPECT_EQ(a.IntersectCircle(CSBKreisbogen(CSBEbene(CSBPunkt(0.5, 0, 0), CSBVektor(1, 0, 0), CSBVektor(0, 0, 1)),
                                            1, 0, 1),
                              out),
            0);  // another plane
}

TEST(KreisbogenCrossings, NearestEndAndExtension) {
  // Upper half circle starting a little past +x, so that no two candidates are
  // equally far from an end.
  const CSBKreisbogen upper = Arc(1, 0.2, kPiBogen);
  CSBPunkt p;
  const double s = std::sqrt(1 - 0.09);
  EXPECT_EQ(upper.NearestCrossingWithLine(CSBGerade(CSBPunkt(0.3, -2, 0), CSBPunkt(0.3, 2, 0)), 1, p), 1);
  ExpectNearBogen(p, CSBPunkt(0.3, s, 0));
  EXPECT_EQ(upper.NearestCrossingWithLine(CSBGerade(CSBPunkt(0.3, -2, 0), CSBPunkt(0.3, 2, 0)), 0, p), 0);
  // Near the end by angle: (-0.3, -s) lies 61 degrees past the end, (-0.3, s)
  // 84 degrees before it; the choice is by angular distance only.
  EXPECT_EQ(upper.NearestCrossingWithLine(CSBGerade(CSBPunkt(-0.3, -2, 0), CSBPunkt(-0.3, 2, 0)), 0, p), 1);
  ExpectNearBogen(p, CSBPunkt(-0.3, -s, 0));
  EXPECT_EQ(upper.NearestCrossingWithLine(CSBGerade(CSBPunkt(5, -2, 0), CSBPunkt(5, 2, 0)), 0, p), 0);

  const CSBKreisbogen other(CSBEbene(CSBPunkt(1, 0, 0), CSBVektor(1, 0, 0), CSBVektor(0, 1, 0)), 1, 0, 2 * kPiBogen);
  EXPECT_EQ(upper.NearestCrossingWithArc(other, 1, p), 1);
  ExpectNearBogen(p, CSBPunkt(0.5, std::sqrt(3.0) / 2, 0));

  CSBGerade ext;
  const CSBGerade g(CSBPunkt(0.3, -3, 0), CSBPunkt(0.3, -2, 0));
  const CSBKreisbogen half = Arc(1, 0, kPiBogen);
  EXPECT_EQ(half.ExtensionTo(g, 1, ext), 1);  // the lower crossing is off the arc
  ExpectNearBogen(ext.StartPoint(), CSBPunkt(0.3, -2, 0));
  ExpectNearBogen(ext.EndPoint(), CSBPunkt(0.3, s, 0));
  EXPECT_EQ(half.ExtensionTo(g, 0, ext), 0);
  const CSBKreisbogen full = Arc(1, 0, 2 * kPiBogen);
  EXPECT_EQ(full.ExtensionTo(g, 1, ext), 1);  // the nearer crossing
  ExpectNearBogen(ext.EndPoint(), CSBPunkt(0.3, -s, 0));
}

TEST(KreisbogenTessellation, CountsAndPointsOnTheCircle) {
  const CSBKreisbogen q = Arc(1, 0, kPiBogen / 2);
  std::vector<CSBPunkt> pts;
  EXPECT_EQ(q.TessellatePoints(pts, 36), 10);  // 9 pieces of at most 10 degrees
  EXPECT_EQ(pts.size(), 10u);
  pts.clear();
  EXPECT_EQ(q.TessellatePoints(pts, -4), 5);
  std::vector<CSBGerade> chords;
  EXPECT_EQ(q.TessellateChords(chords, 0), 0);
  EXPECT_EQ(q.DivideIntoChords(chords, 36), 9);
  for (std::size_t i = 1; i < chords.size(); ++i) EXPECT_TRUE(chords[i].StartPoint() == chords[i - 1].EndPoint());
  EXPECT_EQ(Arc(0, 0, 1).TessellatePoints(pts, 36), 0);  // zero radius: invalid
  EXPECT_EQ(q.TessellatePoints(pts, CSBKreisbogen::kMaxPieces * 10), 0);  // refused, nothing appended
  EXPECT_EQ(pts.size(), 5u);

  // An arc in a tilted plane away from the origin: every point at the radius
  // from the centre, in the plane, and in order of growing angle.
  const CSBEbene tilted(CSBPunkt(3, -2, 7), CSBVektor(1, 1, 0), CSBVektor(0, 1, 1));
  const CSBKreisbogen arc(tilted, 2.5, 0.4, 2.0);
  pts.clear();
  const int n = arc.TessellatePoints(pts, 24);
  ASSERT_EQ(n, 9);  // 2.0 / (2pi / 24) = 7.6 -> 8 pieces
  double prev = -1;
  for (const CSBPunkt& p : pts) {
    EXPECT_NEAR(p.Distance(tilted.origin), 2.5, 1e-12);
    double d;
    tilted.DistanceTo(p, d);
    EXPECT_NEAR(d, 0, 1e-12);
    double phi;
    ASSERT_EQ(arc.IsOnEdge(p, &phi, 1), 1);
    if (phi > 2 * kPiBogen - 1e-6) phi = 0;
    EXPECT_GT(phi, prev);
    prev = phi;
  }
  ExpectNearBogen(pts.front(), arc.StartPoint());
  ExpectNearBogen(pts.back(), arc.EndPoint());
}

TEST(KreisbogenThreePoints, ThroughTheMiddlePoint) {
  CSBKreisbogen a;
  ASSERT_EQ(a.SetFromThreePoints(g_sbEbeneXY, CSBPunkt(1, 0, 0), CSBPunkt(0, 1, 0), CSBPunkt(-1, 0, 0)), 1);
  ExpectNearBogen(a.origin, CSBPunkt(0, 0, 0));
  EXPECT_NEAR(a.radius, 1, 1e-15);
  EXPECT_NEAR(a.startAngle, 0, 1e-15);
  EXPECT_NEAR(a.sweep, kPiBogen, 1e-15);
  // With the middle point below, the arc runs below: from (-1,0) to (1,0).
  ASSERT_EQ(a.SetFromThreePoints(g_sbEbeneXY, CSBPunkt(1, 0, 0), CSBPunkt(0, -1, 0), CSBPunkt(-1, 0, 0)), 1);
  EXPECT_NEAR(a.sweep, kPiBogen, 1e-15);
  EXPECT_EQ(a.IsOnEdge(CSBPunkt(0, -1, 0), nullptr, 1), 1);
  EXPECT_EQ(a.IsOnEdge(CSBPunkt(0, 1, 0), nullptr, 1), 0);

  EXPECT_EQ(a.SetFromThreePoints(g_sbEbeneXY, CSBPunkt(0, 0, 0), CSBPunkt(1, 1, 0), CSBPunkt(2, 2, 0)), 0);
  EXPECT_EQ(a.SetFromThreePoints(g_sbEbeneXY, CSBPunkt(1, 0, 0), CSBPunkt(0, 1, 0), CSBPunkt(1, 0, 0)), 0);
  EXPECT_EQ(a.SetFromThreePoints(g_sbEbeneNull, CSBPunkt(0, 0, 0), CSBPunkt(1, 1, 1), CSBPunkt(2, 2, 2)), 0);
}

TEST(KreisbogenThreePoints, RandomPointsInSpaceLieOnTheArc) {
  std::mt19937 rng(17);
  std::uniform_real_distribution<double> dist(-5, 5), ang(0, 2 * kPiBogen);
  for (int trial = 0; trial < 100; ++trial) {
    const CSBPunkt c(dist(rng), dist(rng), dist(rng));
    const CSBEbene plane(c, CSBVektor(dist(rng), dist(rng), dist(rng)), CSBVektor(dist(rng), dist(rng), dist(rng)));
    if (plane.IsDegenerate()) continue;
    const double r = 0.5 + std::fabs(dist(rng));
    const double t1 = ang(rng), t2 = ang(rng), t3 = ang(rng);
    if (std::fabs(std::remainder(t1 - t2, 2 * kPiBogen)) < 0.05 || std::fabs(std::remainder(t2 - t3, 2 * kPiBogen)) < 0.05 ||
        std::fabs(std::remainder(t1 - t3, 2 * kPiBogen)) < 0.05)
      continue;
    auto at = [&](double t) {
      CSBPunkt g;
      plane.LocalToGlobal(CSBPunkt(r * std::cos(t), r * std::sin(t), 0), g);
      return g;
    };
    CSBKreisbogen arc;
    // No plane given: the plane through the three points.
    ASSERT_EQ(arc.SetFromThreePoints(g_sbEbeneNull, at(t1), at(t2), at(t3)), 1);
    EXPECT_NEAR(arc.radius, r, 1e-9);
    ExpectNearBogen(arc.origin, c, 1e-9);
    for (double t : {t1, t2, t3}) EXPECT_EQ(arc.IsOnEdge(at(t), nullptr, 1), 1) << trial;
  }
}

TEST(KreisbogenCopy, AssignAndDegenerate) {
  const CSBKreisbogen a = Arc(2, 1, 1.5);
  CSBKreisbogen b;
  b = a;
  EXPECT_EQ(b.radius, 2);
  EXPECT_EQ(b.startAngle, 1);
  EXPECT_EQ(b.sweep, 1.5);
  const CSBKreisbogen c(a);
  EXPECT_TRUE(c.PointAtAngle(0.5) == a.PointAtAngle(0.5));
  const CSBKreisbogen p(CSBPunkt(0, 0, 0), CSBPunkt(1, 0, 0), CSBPunkt(0, 1, 0), 1, 0, kPiBogen);
  EXPECT_TRUE(p.EndPoint() == CSBPunkt(-1, 0, 0));

  EXPECT_EQ(CSBKreisbogen().IsInvalid(), 1);  // no radius yet
  EXPECT_EQ(Arc(1e-7, 0, 1).IsInvalid(), 1);
  EXPECT_EQ(Arc(1, 0, 1, g_sbEbeneNull).IsInvalid(), 1);
  CSBKreisbogen nan = Arc(1, 0, 1);
  nan.sweep = std::nan("");  // as a corrupt stream could leave it
  EXPECT_EQ(nan.IsInvalid(), 1);
  std::vector<CSBPunkt> pts;
  EXPECT_EQ(nan.TessellatePoints(pts, 12), 0);
  double phi;
  EXPECT_EQ(nan.IsOnEdge(CSBPunkt(1, 0, 0), &phi, 1), 0);
}

}  // namespace
