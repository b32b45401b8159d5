// Crossings of circles with lines and with circles in planes of any position,
// against the analytic solution in the plane: a line at distance h from the
// centre crosses a circle of radius r twice for h < r; two circles with centres
// d apart cross twice for |r1 - r2| < d < r1 + r2, and every crossing lies on
// both curves.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "geometry/sbgeo.h"

namespace {

constexpr double kPiCross = 3.141592653589793;

double Dist(const CSBPunkt& a, const CSBPunkt& b) { return a.Distance(b); }

struct TiltedPlane {
  CSBVektor o, a, b, n;  // origin, orthonormal in-plane axes, unit normal
};

bool RandomPlane(std::mt19937& rng, TiltedPlane& p) {
  std::uniform_real_distribution<double> coord(-20, 20), dir(-1, 1);
  p.o = CSBVektor(coord(rng), coord(rng), coord(rng));
  CSBVektor a(dir(rng), dir(rng), dir(rng)), b(dir(rng), dir(rng), dir(rng));
  if (a.Length(1.0) < 0.2 || b.Length(1.0) < 0.2) return false;
  CSBVektor n = a.Cross(b);
  if (n.Length(1.0) < 0.1) return false;
  a.SetLength(1.0);
  n.SetLength(1.0);
  p.a = a;
  p.n = n;
  p.b = n.Cross(a);
  return true;
}

CSBPunkt In(const TiltedPlane& p, double u, double v) { return p.o + p.a * u + p.b * v; }

TEST(CrossingsProperty, LineAndCircleInTiltedPlanes) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> uv(-4, 4), rad(0.5, 3), ang(0, 2 * kPiCross);
  int two = 0, none = 0;
  for (int trial = 0; trial < 400; ++trial) {
    TiltedPlane p;
    if (!RandomPlane(rng, p)) continue;
    const double r = rad(rng);
    // The plane is given with skewed, scaled axes; the circle lies in it all the same.
    const CSBKreisbogen circle(CSBEbene(p.o, p.a * 2.0, p.a + p.b * 3.0), r, ang(rng), 2 * kPiCross);
    const CSBPunkt q1 = In(p, uv(rng), uv(rng)), q2 = In(p, uv(rng), uv(rng));
    if (Dist(q1, q2) < 0.5) continue;
    const CSBGerade line(q1, q2);
    // Distance of the centre from the line, in the plane.
    const CSBVektor d = q2 - q1, w = p.o - q1;
    const double h = d.Cross(w).Length(1.0) / d.Length(1.0);
    if (std::fabs(h - r) < 1e-3) continue;  // near tangent: not the subject here
    CSBPunkt out[2];
    const int count = circle.IntersectLinePoints(line, out);
    ASSERT_EQ(count, h < r ? 2 : 0) << "trial " << trial;
    for (int k = 0; k < count; ++k) {
      EXPECT_NEAR(Dist(out[k], p.o), r, 1e-9) << "trial " << trial;
      double t;
      EXPECT_EQ(line.ContainsPoint(out[k], t, 0), 1) << "trial " << trial;
    }
    // In the order of the line's parameter.
    if (count == 2) {
      double t0, t1;
      line.ContainsPoint(out[0], t0, 0);
      line.ContainsPoint(out[1], t1, 0);
      EXPECT_LT(t0, t1) << "trial " << trial;
    }
    (count ? two : none)++;
  }
  EXPECT_GT(two, 50);
  EXPECT_GT(none, 50);
}

TEST(CrossingsProperty, TwoCirclesInTiltedPlanes) {
  std::mt19937 rng(23);
  std::uniform_real_distribution<double> uv(-5, 5), rad(0.5, 4);
  int two = 0, none = 0;
  for (int trial = 0; trial < 400; ++trial) {
    TiltedPlane p;
    if (!RandomPlane(rng, p)) continue;
    const double r1 = rad(rng), r2 = rad(rng);
    const double u = uv(rng), v = uv(rng);
    const CSBPunkt c2 = In(p, u, v);
    const double dist = std::hypot(u, v);
    if (dist < 1e-3 || std::fabs(dist - (r1 + r2)) < 1e-3 || std::fabs(dist - std::fabs(r1 - r2)) < 1e-3) continue;
    const CSBKreisbogen a(CSBEbene(p.o, p.a, p.b), r1, 0.3, 1.0);
    // The second circle's plane is the same plane with its own origin and axes.
    const CSBKreisbogen b(CSBEbene(c2, p.b * -1.0, p.a + p.b), r2, 2.0, 0.5);
    const int expected = (dist < r1 + r2 && dist > std::fabs(r1 - r2)) ? 2 : 0;
    CSBPunkt out[2];
    const int count = a.IntersectCircle(b, out);
    ASSERT_EQ(count, expected) << "trial " << trial;
    for (int k = 0; k < count; ++k) {
      EXPECT_NEAR(Dist(out[k], p.o), r1, 1e-8) << "trial " << trial;
      EXPECT_NEAR(Dist(out[k], c2), r2, 1e-8) << "trial " << trial;
    }
    // The crossings do not depend on which circle asks.
    CSBPunkt back[2];
    ASSERT_EQ(b.IntersectCircle(a, back), count) << "trial " << trial;
    for (int k = 0; k < count; ++k)
      EXPECT_LT(std::min(Dist(back[k], out[0]), Dist(back[k], out[1])), 1e-8) << "trial " << trial;
    (count ? two : none)++;
  }
  EXPECT_GT(two, 50);
  EXPECT_GT(none, 50);
}

}  // namespace

namespace {

// Crossings of lines given by far-apart points and of circles whose centres
// lie almost level: the number of crossings is a matter of lengths (is the
// chord longer than nothing?), not of how long the line's direction is.
TEST(CrossingsProperty, ACrossingCountDoesNotDependOnTheLinesLength) {
  struct LineCase {
    const char* name;
    double x0, y0, x1, y1;  // the line, in the plane of the unit circle about (0, 0)
    int count;
  };
  const LineCase lines[] = {
      {"y = 0.5 from points 10 km apart", -5000, 0.5, 5000, 0.5, 2},
      {"y = 0.5 from points 1 km apart, running -x", 500, 0.5, -500, 0.5, 2},
      {"x = 0.999 from points 2 km apart", 0.999, -1000, 0.999, 1000, 2},
      {"the tangent y = 1 from points 10 km apart", -5000, 1, 5000, 1, 1},
      {"y = 1.5 from points 10 km apart", -5000, 1.5, 5000, 1.5, 0},
  };
  const CSBKreisbogen unit(g_sbEbeneXY, 1.0, 0.0, 2 * kPiCross);
  for (const LineCase& c : lines) {
    SCOPED_TRACE(c.name);
    CSBPunkt out[2];
    const int n = unit.IntersectLinePoints(CSBGerade(CSBPunkt(c.x0, c.y0, 0), CSBPunkt(c.x1, c.y1, 0)), out);
    EXPECT_EQ(n, c.count);
    if (n != c.count) continue;
    for (int k = 0; k < n; ++k) EXPECT_NEAR(Dist(out[k], CSBPunkt(0, 0, 0)), 1.0, 1e-9);
  }
  struct CircleCase {
    const char* name;
    double r1, r2, dx, dy;  // radii; the second centre relative to the first
  };
  const CircleCase circles[] = {
      {"equal radii, centres 1 apart, 10 micrometres out of level", 1.0, 1.0, 1.0, 1e-5},
      {"unequal radii, centres almost level", 4.89325731583, 4.56503845807, 4.8258, 2e-4},
      {"unequal radii, centres almost one above the other", 2.0, 1.5, 3e-6, 2.5},
  };
  for (const CircleCase& c : circles) {
    SCOPED_TRACE(c.name);
    const CSBPunkt c1(3, -2, 0), c2(3 + c.dx, -2 + c.dy, 0);
    const CSBKreisbogen a(CSBEbene(c1, CSBVektor(1, 0, 0), CSBVektor(0, 1, 0)), c.r1, 0, 2 * kPiCross);
    const CSBKreisbogen b(CSBEbene(c2, CSBVektor(0, 1, 0), CSBVektor(-1, 0, 0)), c.r2, 0, 2 * kPiCross);
    // Two crossings: |r1 - r2| < d < r1 + r2 by far in each case.
    CSBPunkt out[2];
    const int n = a.IntersectCircle(b, out);
    EXPECT_EQ(n, 2);
    if (n != 2) continue;
    for (int k = 0; k < 2; ++k) {
      EXPECT_NEAR(Dist(out[k], c1), c.r1, 1e-8);
      EXPECT_NEAR(Dist(out[k], c2), c.r2, 1e-8);
    }
    EXPECT_GT(Dist(out[0], out[1]), 1.0);
  }
}

}  // namespace
