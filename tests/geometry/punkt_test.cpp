// Points and vectors, and their operations within a plane.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "geometry/sbgeo.h"

namespace {

constexpr double kPiPunkt = 3.141592653589793;

void ExpectNearPunkt(const CSBPunkt& a, const CSBPunkt& b, double tol = 1e-12) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Punkt, EqualityUsesOneMillionthPerCoordinate) {
  const CSBPunkt p(1, 2, 3);
  struct Case {
    CSBPunkt q;
    bool equal;
  } cases[] = {
      {{1 + 1e-6, 2, 3}, true},  {{1 + 1.1e-6, 2, 3}, false}, {{1, 2 - 1e-6, 3}, true},
      {{1, 2, 3 + 2e-6}, false}, {{1 - 9e-7, 2 + 9e-7, 3 - 9e-7}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(p == c.q, c.equal) << c.q.x << "," << c.q.y << "," << c.q.z;
    EXPECT_EQ(p != c.q, !c.equal);
    EXPECT_EQ(p.IsEqual(c.q), c.equal);
  }
  EXPECT_TRUE(CSBDPunkt(1, 2, 3, 0) == CSBDPunkt(1, 2, 3, 1e-6));
  EXPECT_TRUE(CSBDPunkt(1, 2, 3, 0) != CSBDPunkt(1, 2, 3, 2e-6));
}

TEST(Punkt, ArithmeticAndMeasures) {
  const CSBPunkt a(1, 2, 3), b(4, 6, 3);
  ExpectNearPunkt(a + b, CSBPunkt(5, 8, 6), 0);
  ExpectNearPunkt(b - a, CSBPunkt(3, 4, 0), 0);
  ExpectNearPunkt(a * b, CSBPunkt(4, 12, 9), 0);
  ExpectNearPunkt(a * 2.0, CSBPunkt(2, 4, 6), 0);
  EXPECT_DOUBLE_EQ(a.Distance(b), 5.0);
  EXPECT_DOUBLE_EQ(CSBPunkt(2, 3, 6).Length(), 7.0);
  // Triple product of the unit axes is +1, swapping two columns flips it.
  EXPECT_EQ(CSBPunkt::Determinant(CSBPunkt(1, 0, 0), CSBPunkt(0, 1, 0), CSBPunkt(0, 0, 1)), 1.0);
  EXPECT_EQ(CSBPunkt::Determinant(CSBPunkt(0, 1, 0), CSBPunkt(1, 0, 0), CSBPunkt(0, 0, 1)), -1.0);
  // Volume of the parallelepiped (2,0,0), (1,3,0), (1,1,4) = 2 * 3 * 4.
  EXPECT_DOUBLE_EQ(CSBPunkt::Determinant(CSBPunkt(2, 0, 0), CSBPunkt(1, 3, 0), CSBPunkt(1, 1, 4)), 24.0);

  CSBDPunkt d(1, 2, 3, 7);
  const CSBDPunkt moved = d + CSBPunkt(1, 1, 1);
  EXPECT_EQ(moved.d, 7);  // d kept
  EXPECT_EQ(moved.x, 2);
  d -= CSBPunkt(1, 1, 1);
  EXPECT_EQ(d.x, 0);
  EXPECT_EQ(d.d, 7);

  double xyz[3];
  a.Get(xyz);
  EXPECT_EQ(CSBPunkt(xyz), a);
}

TEST(Punkt, ProjectDimetric) {
  CSBPunkt up(0, 0, 1);
  up.ProjectDimetric();
  ExpectNearPunkt(up, CSBPunkt(0, 1, 0), 0);
  CSBPunkt ex(1, 0, 0);
  ex.ProjectDimetric();
  ExpectNearPunkt(ex, CSBPunkt(std::cos(7 * kPiPunkt / 180), -std::sin(7 * kPiPunkt / 180), 0), 1e-15);  // 0.992546, -0.121869
  CSBPunkt ey(0, 1, 0);
  ey.ProjectDimetric();
  ExpectNearPunkt(ey, CSBPunkt(0.7 * std::cos(42 * kPiPunkt / 180), 0.7 * std::sin(42 * kPiPunkt / 180), 0), 1e-15);
}

TEST(Punkt, IsBetweenAndSegments) {
  const CSBPunkt a(0, 0, 0), b(2, 0, 0);
  EXPECT_EQ(CSBPunkt(1, 0, 0).IsBetween(a, b), 1);
  EXPECT_EQ(CSBPunkt(3, 0, 0).IsBetween(a, b), 0);
  EXPECT_EQ(CSBPunkt(1, 1, 0).IsBetween(a, b), 0);
  EXPECT_EQ(CSBPunkt(2 + 1e-7, 0, 0).IsBetween(a, b), 1);  // equals an end
  EXPECT_EQ(CSBPunkt(1, 0, 0).IsOnSegment(CSBGerade(a, b)), 1);
  EXPECT_EQ(CSBPunkt(5, 5, 5).IsBetween(a, a), 0);  // degenerate segment
  EXPECT_EQ(CSBPunkt(0, 0, 0).IsBetween(a, a), 1);
}

TEST(Punkt, MinMaxAndSort) {
  CSBPunkt a(3, 1, 5), b(1, 2, 5);
  CSBPunkt::MinMax(a, b);
  ExpectNearPunkt(a, CSBPunkt(1, 1, 5), 0);
  ExpectNearPunkt(b, CSBPunkt(3, 2, 5), 0);

  std::mt19937 rng(7);
  std::uniform_real_distribution<double> dist(-10, 10);
  for (int n : {0, 1, 2, 5, 17}) {
    for (char axis : {0, 1, 2}) {
      std::vector<CSBPunkt> pts;
      for (int i = 0; i < n; ++i) pts.emplace_back(dist(rng), dist(rng), dist(rng));
      std::vector<CSBPunkt> sorted = pts;
      CSBPunkt::SortByCoordinate(sorted.data(), n, axis);
      auto key = [axis](const CSBPunkt& p) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; };
      for (int i = 1; i < n; ++i) EXPECT_LE(key(sorted[i - 1]), key(sorted[i]));
      // A permutation of the input.
      std::vector<double> k1, k2;
      for (const auto& p : pts) k1.push_back(p.x + 3 * p.y + 7 * p.z);
      for (const auto& p : sorted) k2.push_back(p.x + 3 * p.y + 7 * p.z);
      std::sort(k1.begin(), k1.end());
      std::sort(k2.begin(), k2.end());
      EXPECT_EQ(k1, k2);
    }
  }
}

TEST(Vektor, NullLengthAndScaling) {
  EXPECT_EQ(CSBVektor(1e-6, 0, 0).IsNull(), 1);
  EXPECT_EQ(CSBVektor(2e-6, 0, 0).IsNull(), 0);
  CSBVektor v(3, 4, 0);
  EXPECT_DOUBLE_EQ(v.Length(), 5.0);
  EXPECT_DOUBLE_EQ(v.Length(2.0), 10.0);
  EXPECT_EQ(v.SetLength(10), 1);
  ExpectNearPunkt(v, CSBPunkt(6, 8, 0));
  EXPECT_EQ(v.SetLength(1e-7), 0);
  CSBVektor null(0, 0, 0);
  EXPECT_EQ(null.SetLength(1), 0);  // no division by a zero length
  EXPECT_EQ(null.x, 0);
  EXPECT_EQ(CSBVektor(0, 5, 0).IsAxisParallel(), 1);
  EXPECT_EQ(CSBVektor(0, 0, 0).IsAxisParallel(), 1);
  EXPECT_EQ(CSBVektor(1, 5, 0).IsAxisParallel(), 0);
}

TEST(Vektor, DotCrossAgainstHandValues) {
  const CSBVektor a(1, 2, 3), b(4, 5, 6);
  EXPECT_EQ(a.Dot(b), 32);
  ExpectNearPunkt(a.Cross(b), CSBPunkt(-3, 6, -3), 0);  // (2*6-3*5, 3*4-1*6, 1*5-2*4)
  EXPECT_EQ(a.Cross(b).Dot(a), 0);                 // perpendicular to both
  EXPECT_EQ(a.Cross(b).Dot(b), 0);
  ExpectNearPunkt(CSBVektor(1, 0, 0).Cross(CSBVektor(0, 1, 0)), CSBPunkt(0, 0, 1), 0);
}

TEST(Vektor, Parallel) {
  struct Case {
    CSBVektor a, b;
    int parallel;
    double k;
  } cases[] = {
      {{0, 1, 0}, {0, 2, 0}, 1, 2},   {{1, 0, 0}, {-3, 0, 0}, 1, -3}, {{1, 0, 0}, {1, 1, 0}, 0, 1},
      {{1, 2, 3}, {2, 4, 6}, 1, 2},   {{0, 0, 2}, {0, 0, -1}, 1, -0.5},
      {{9e-7, 9e-7, 0}, {1, 1, 0}, 1, 1.0 / 9e-7},  // tiny but not null: no division by the zero z
  };
  for (const Case& c : cases) {
    double k = 123;
    EXPECT_EQ(c.a.IsParallel(c.b, k), c.parallel) << c.a.x << "," << c.a.y << "," << c.a.z;
    EXPECT_NEAR(k, c.k, 1e-9 * std::fabs(c.k));
  }
  double k = 123;
  EXPECT_EQ(CSBVektor(0, 0, 0).IsParallel(CSBVektor(1, 0, 0), k), 0);
  EXPECT_EQ(k, 123);  // not written for a null vector
  // With a tolerance: (1,0,0) and (-5,3,0) are apart by 3 in y for any k.
  for (double tol : {0.5, 1.0, 2.9, 3.0}) EXPECT_EQ(CSBVektor(1, 0, 0).IsParallel(CSBVektor(-5, 3, 0), k, tol), 0);
  EXPECT_EQ(CSBVektor(1, 0, 0).IsParallel(CSBVektor(-5, 3, 0), k, 3.0001), 1);
}

TEST(Vektor, AngleToIsClampedAndRefusesNull) {
  double a = -1;
  EXPECT_EQ(CSBVektor(1, 0, 0).AngleTo(CSBVektor(0, 3, 0), a), 1);
  EXPECT_DOUBLE_EQ(a, kPiPunkt / 2);
  EXPECT_EQ(CSBVektor(1, 1, 0).AngleTo(CSBVektor(-2, -2, 0), a), 1);
  EXPECT_NEAR(a, kPiPunkt, 1e-15);  // exact at the ends, where an arc cosine loses half the digits
  EXPECT_EQ(CSBVektor(1, 0, 0).AngleTo(CSBVektor(1, 1e-9, 0), a), 1);
  EXPECT_NEAR(a, 1e-9, 1e-20);
  // Parallel vectors, where a normalised dot product can round past 1.
  const CSBVektor v(0.1, 0.2, 0.3);
  EXPECT_EQ(v.AngleTo(v * 3.0, a), 1);
  EXPECT_FALSE(std::isnan(a));
  EXPECT_NEAR(a, 0.0, 1e-15);
  a = 5;
  EXPECT_EQ(CSBVektor(0, 0, 0).AngleTo(CSBVektor(1, 0, 0), a), 0);
  EXPECT_EQ(a, 5);
}

TEST(PunktInPlane, AngleTurnSideAndPerpendicular) {
  struct Case {
    CSBVektor v;
    int ok;
    double angle;
  } cases[] = {{{1, 0, 0}, 1, 0},          {{0, 1, 0}, 1, kPiPunkt / 2},         {{-1, 0, 0}, 1, kPiPunkt},
               {{0, -1, 0}, 1, 3 * kPiPunkt / 2}, {{1, -1, 5}, 1, 7 * kPiPunkt / 4}, {{0, 0, 1}, 0, 0}};
  for (const Case& c : cases) {
    double a = 0;
    EXPECT_EQ(c.v.AngleInPlane(a, g_sbEbeneXY), c.ok);
    if (c.ok) {
      EXPECT_NEAR(a, c.angle, 1e-15);
    }
  }
  double a;
  EXPECT_EQ(CSBVektor(1, 0, 0).AngleInPlane(a, g_sbEbeneNull), 0);

  int side = -1;
  EXPECT_EQ(CSBVektor(1, 0, 0).TurnSide(CSBVektor(0, 1, 0), side, g_sbEbeneXY), 1);
  EXPECT_EQ(side, 0);
  CSBVektor(1, 0, 0).TurnSide(CSBVektor(0, -1, 0), side, g_sbEbeneXY);
  EXPECT_EQ(side, 2);
  CSBVektor(1, 0, 0).TurnSide(CSBVektor(-1, 0, 0), side, g_sbEbeneXY);
  EXPECT_EQ(side, 0);

  CSBVektor out;
  EXPECT_EQ(CSBVektor(1, 0, 0).Perpendicular(out, 2, g_sbEbeneXY), 1);
  ExpectNearPunkt(out, CSBPunkt(0, 2, 0), 1e-15);
  EXPECT_EQ(CSBVektor(1, 0, 0).Perpendicular(out, -2, g_sbEbeneXY), 1);
  ExpectNearPunkt(out, CSBPunkt(0, -2, 0), 1e-15);

  // In a plane whose origin is far from the global origin the perpendicular is a
  // turned direction, not a turned position.
  const CSBEbene shifted(CSBPunkt(10, 20, 30), CSBVektor(1, 0, 0), CSBVektor(0, 1, 0));
  EXPECT_EQ(CSBVektor(1, 0, 0).Perpendicular(out, 1, shifted), 1);
  ExpectNearPunkt(out, CSBPunkt(0, 1, 0), 1e-12);
  EXPECT_EQ(CSBVektor(1, 0, 0).AngleInPlane(a, shifted), 1);
  EXPECT_NEAR(a, 0, 1e-15);
}

TEST(PunktInPlane, RotateInPlaneAndAbout) {
  CSBPunkt p(1, 0, 0);
  EXPECT_EQ(p.RotateInPlane(kPiPunkt / 2, g_sbEbeneXY), 1);
  ExpectNearPunkt(p, CSBPunkt(0, 1, 0), 1e-15);
  CSBPunkt onNormal(0, 0, 5);
  EXPECT_EQ(onNormal.RotateInPlane(1.0, g_sbEbeneXY), 1);
  ExpectNearPunkt(onNormal, CSBPunkt(0, 0, 5), 0);
  CSBPunkt q(1, 0, 0);
  EXPECT_EQ(q.RotateInPlane(1.0, g_sbEbeneNull), 0);

  // Rotation about a centre in a tilted plane through a non-zero origin keeps the
  // distance to the centre and the plane distance, and turns by the angle.
  const CSBEbene tilted(CSBPunkt(3, -2, 1), CSBVektor(1, 1, 0), CSBVektor(0, 1, 1));
  const CSBPunkt centre = tilted.PointAt(0.5, 0.5);
  CSBPunkt r = tilted.PointAt(2, -1);
  const CSBPunkt before = r;
  r.RotateAbout(centre, 0.7, tilted);
  EXPECT_NEAR(r.Distance(centre), before.Distance(centre), 1e-12);
  double d;
  tilted.DistanceTo(r, d);
  EXPECT_NEAR(d, 0.0, 1e-12);
  double a0, a1;
  CSBVektor(before - centre).AngleInPlane(a0, tilted);
  CSBVektor(r - centre).AngleInPlane(a1, tilted);
  EXPECT_NEAR(std::remainder(a1 - a0 - 0.7, 2 * kPiPunkt), 0.0, 1e-12);
}

}  // namespace
