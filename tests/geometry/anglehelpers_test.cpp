// Angle, rounding, cubic-equation and sorting helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <random>

#include "geometry/anglehelpers.h"
#include "tests/support/testsupport.h"

namespace {

constexpr double kPi = 3.141592653589793;

TEST(AngleHelpers, NormalizeAngle) {
  EXPECT_NEAR(NormalizeAngle(-kPi / 2), 4.71238898038469, 1e-15);
  EXPECT_EQ(NormalizeAngle(2 * kPi), 2 * kPi);  // sin(2pi) = -2.4e-16: just below the axis
  EXPECT_NEAR(NormalizeAngle(7), 7 - 2 * kPi, 1e-15);
  EXPECT_EQ(NormalizeAngle(0), 0);
  EXPECT_NEAR(NormalizeAngle(-7), 4 * kPi - 7, 1e-14);
  EXPECT_NEAR(NormalizeAngle(kPi), kPi, 1e-15);
  std::mt19937 rng(1);
  std::uniform_real_distribution<double> d(-100, 100);
  for (int i = 0; i < 1000; ++i) {
    const double a = d(rng), n = NormalizeAngle(a);
    EXPECT_GE(n, 0);
    EXPECT_LE(n, 2 * kPi);
    EXPECT_NEAR(std::cos(n), std::cos(a), 1e-12);
    EXPECT_NEAR(std::sin(n), std::sin(a), 1e-12);
  }
}

TEST(AngleHelpers, ReadableQuadrantRightAngles) {
  EXPECT_EQ(IsReadableAngle(2.1), 0);
  EXPECT_NEAR(ReadableAngle(2.1), 2.1 + kPi, 1e-15);
  EXPECT_EQ(IsReadableAngle(-1.2), 0);
  EXPECT_NEAR(ReadableAngle(-1.2), -1.2 + kPi, 1e-15);
  EXPECT_EQ(IsReadableAngle(6), 1);
  EXPECT_NEAR(ReadableAngle(6), 6, 1e-15);
  EXPECT_EQ(IsReadableAngle(-1.0471975511965976), 1);
  EXPECT_EQ(IsReadableAngle(2.0943951023931953), 1);

  struct Case {
    double a;
    int q;
  } quads[] = {{0, 0}, {1, 0}, {kPi / 2 + 1e-9, 1}, {3, 1}, {kPi + 1e-9, 2}, {4.7, 2}, {5, 3}, {-0.1, 3}};
  for (const Case& c : quads) EXPECT_EQ(AngleQuadrant(c.a), c.q) << c.a;

  double rest;
  EXPECT_EQ(IsMultipleOfRightAngle(kPi / 2 + 1e-7, rest), 1);
  EXPECT_EQ(IsMultipleOfRightAngle(kPi / 2 - 1e-7, rest), 0);
  EXPECT_NEAR(rest, kPi / 2, 1e-6);
  EXPECT_EQ(IsMultipleOfRightAngle(-3 * kPi / 2, rest), 1);
  EXPECT_EQ(IsMultipleOfRightAngle(0.3, rest), 0);
  EXPECT_NEAR(rest, 0.3, 1e-15);
}

TEST(AngleHelpers, ReadableAngleBeyondOneTurn) {
  // A text direction b reads upright when it lies within a quarter turn of
  // 30 degrees (from -60 to 120 degrees), i.e. cos(b - pi/6) >= 0. Angles more
  // than one turn away, or below -60 degrees, are the same directions as their
  // counterparts within one turn and must be judged the same way.
  const double angles[] = {-5.0,          2 * kPi + 2.5, -4 * kPi - 0.5, 4 * kPi + 0.5, -2.0,
                           2 * kPi + 4.0, -7.0,          10.0,           -1.5 - 2 * kPi};
  for (double a : angles) {
    SCOPED_TRACE(testing::Message() << "a = " << a);
    const bool upright = std::cos(a - kPi / 6) >= 0;
    EXPECT_EQ(IsReadableAngle(a), upright ? 1 : 0);
    const double r = ReadableAngle(a);
    EXPECT_GE(std::cos(r - kPi / 6), 0) << "result " << r << " stands on its head";
    EXPECT_GE(r, 0);
    EXPECT_LE(r, 2 * kPi);
    // The same direction, or the opposite one.
    const double turn = std::remainder(r - a, kPi);
    EXPECT_NEAR(turn, 0, 1e-12);
  }
}

TEST(AngleHelpers, ArcSegmentCount) {
  EXPECT_EQ(ArcSegmentCount(kPi, 4), 2);
  EXPECT_EQ(ArcSegmentCount(1.0, 36), 6);
  EXPECT_EQ(ArcSegmentCount(1.0, -3), 3);
  EXPECT_EQ(ArcSegmentCount(1.0, 0), 0);
  EXPECT_EQ(ArcSegmentCount(2 * kPi, 12), 12);
  EXPECT_EQ(ArcSegmentCount(-kPi, 4), 2);  // the magnitude counts
  EXPECT_EQ(ArcSegmentCount(1e300, 1000), INT_MAX);  // saturates, no overflow
  EXPECT_EQ(ArcSegmentCount(INFINITY, 12), INT_MAX);
  // Every piece spans at most 2pi / n and the pieces cover the angle.
  for (int n = 1; n < 50; ++n)
    for (double a : {0.1, 1.0, 2.5, 6.0}) {
      const int k = ArcSegmentCount(a, n);
      EXPECT_LE(a / k, 2 * kPi / n + 1e-9) << a << " " << n;
      if (k > 1) {
        EXPECT_GT(a / (k - 1), 2 * kPi / n - 1e-9) << a << " " << n;  // one fewer would not do
      }
    }
}

TEST(AngleHelpers, Rounding) {
  EXPECT_DOUBLE_EQ(RoundToDigits(2.345, 2), 2.35);
  EXPECT_DOUBLE_EQ(RoundToDigits(2.34493, 2), 2.35);  // the 0.51 bias
  EXPECT_DOUBLE_EQ(RoundToDigits(2.3449, 2), 2.34);
  EXPECT_DOUBLE_EQ(RoundToDigits(-1.25, 1), -1.2);
  EXPECT_DOUBLE_EQ(RoundToDigits(7.0, 0), 7.0);
  EXPECT_EQ(RoundToDigits(2.0, 400), 2.0);  // no NaN from an infinite scale
  EXPECT_NEAR(RoundedFmod(7.25, 2.0, 2), 1.25, 1e-15);

  double x = 0.3;
  EXPECT_EQ(RoundToFraction(4, x), 1);
  EXPECT_DOUBLE_EQ(x, 0.3);  // 0.25, rounded to one digit
  x = -0.4;
  EXPECT_EQ(RoundToFraction(4, x), 1);
  EXPECT_DOUBLE_EQ(x, -0.5);
  x = 0.333;
  EXPECT_EQ(RoundToFraction(100, x), 2);
  EXPECT_DOUBLE_EQ(x, 0.33);
  x = 5.5;
  EXPECT_EQ(RoundToFraction(0, x), 0);  // no fraction to round to
  EXPECT_EQ(x, 5.5);
}

TEST(AngleHelpers, SolveCubic) {
  double r[3];
  ASSERT_EQ(SolveCubic(0, 0, 2, -4, r), 1);
  EXPECT_DOUBLE_EQ(r[0], 2);
  ASSERT_EQ(SolveCubic(1, -6, 11, -6, r), 3);  // (x-1)(x-2)(x-3)
  EXPECT_NEAR(r[0], 3, 1e-12);
  EXPECT_NEAR(r[1], 1, 1e-12);
  EXPECT_NEAR(r[2], 2, 1e-12);
  EXPECT_EQ(SolveCubic(0, 1, 0, 1, r), 0);      // x^2 + 1
  EXPECT_EQ(SolveCubic(0, 0, 0, 1, r), 0);      // no unknown
  ASSERT_EQ(SolveCubic(0, 1, -5, 6, r), 2);     // (x-2)(x-3)
  EXPECT_DOUBLE_EQ(r[0], 3);
  EXPECT_DOUBLE_EQ(r[1], 2);
  ASSERT_EQ(SolveCubic(1, 0, 0, -8, r), 1);     // x^3 = 8
  EXPECT_NEAR(r[0], 2, 1e-12);
  ASSERT_EQ(SolveCubic(1, -3, 3, -1, r), 3);    // (x-1)^3: D = 0 exactly
  for (double v : r) EXPECT_NEAR(v, 1, 1e-12);
  // Random three real roots, compared as sets.
  std::mt19937 rng(2);
  std::uniform_real_distribution<double> d(-10, 10);
  for (int i = 0; i < 200; ++i) {
    double z[3] = {d(rng), d(rng), d(rng)};
    std::sort(z, z + 3);
    if (z[1] - z[0] < 0.1 || z[2] - z[1] < 0.1) continue;
    const double b = -(z[0] + z[1] + z[2]), c = z[0] * z[1] + z[0] * z[2] + z[1] * z[2], e = -z[0] * z[1] * z[2];
    ASSERT_EQ(SolveCubic(2, 2 * b, 2 * c, 2 * e, r), 3);
    std::sort(r, r + 3);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(r[k], z[k], 1e-8);
  }
}

TEST(AngleHelpers, SolveCubicKeepsADoubleRootThatRoundingHides) {
  // k (x - d)^2 (x - s) expanded by hand; the discriminant is 0, but in
  // floating point it comes out a few units of rounding either side of it.
  struct Case {
    double a, b, c, e;  // a x^3 + b x^2 + c x + e
    double dbl, single;
  };
  const Case cases[] = {
      {1, 8.7, 25.2, 24.3, -3, -2.7},        // (x + 3)^2 (x + 2.7)
      {1, -1.6, 0.69, -0.09, 0.3, 1},        // (x - 0.3)^2 (x - 1)
      {2, -8, 2.5, 12.5, 2.5, -1},           // 2 (x - 2.5)^2 (x + 1)
      {1, 0.7, -2.45, 1.029, 0.7, -2.1},      // (x - 0.7)^2 (x + 2.1)
      {1, -3000.5, 3001000, -1000500000, 1000, 1000.5},  // (x - 1000)^2 (x - 1000.5)
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "double root " << k.dbl << ", single root " << k.single);
    // The coefficients are those of the stated roots (checked here, not taken on trust).
    const double lead = k.a;
    ASSERT_NEAR(k.b / lead, -(2 * k.dbl + k.single), 1e-12 * (1 + std::fabs(k.b / lead)));
    ASSERT_NEAR(k.c / lead, k.dbl * k.dbl + 2 * k.dbl * k.single, 1e-12 * (1 + std::fabs(k.c / lead)));
    ASSERT_NEAR(k.e / lead, -k.dbl * k.dbl * k.single, 1e-12 * (1 + std::fabs(k.e / lead)));
    double r[3];
    const int n = SolveCubic(k.a, k.b, k.c, k.e, r);
    EXPECT_EQ(n, 3);
    if (n != 3) continue;
    std::sort(r, r + 3);
    std::vector<double> expected = {k.dbl, k.dbl, k.single};
    std::sort(expected.begin(), expected.end());
    // A double root is found only to about the square root of the rounding.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(r[i], expected[i], 1e-6 * (1 + std::fabs(expected[i])));
  }
}

TEST(AngleHelpers, SortsAndOrders) {
  int a[] = {3, 1, 2};
  ShellSortInt(a, 3, 1);
  EXPECT_EQ(std::vector<int>(a, a + 3), (std::vector<int>{1, 2, 3}));
  ShellSortInt(a, 3, 0);
  EXPECT_EQ(std::vector<int>(a, a + 3), (std::vector<int>{3, 2, 1}));
  int one[] = {5};
  ShellSortInt(one, 1, 1);
  ShellSortInt(one, 0, 1);
  EXPECT_EQ(one[0], 5);
  std::mt19937 rng(4);
  std::uniform_real_distribution<double> d(-1, 1);
  std::vector<double> v(101);
  for (double& x : v) x = d(rng);
  std::vector<double> expected = v;
  std::sort(expected.begin(), expected.end(), std::greater<double>());
  SortDoubleDescending(v.data(), static_cast<int>(v.size()));
  EXPECT_EQ(v, expected);
  int x = 1, y = 2;
  OrderIntDescending(x, y);
  EXPECT_EQ(x, 2);
  OrderIntAscending(x, y);
  EXPECT_EQ(x, 1);
  double p = 1, q = 2;
  OrderDoubleDescending(p, q);
  EXPECT_EQ(p, 2);
  OrderDoubleAscending(p, q);
  EXPECT_EQ(p, 1);
  char c1 = 'a', c2 = 'b';
  SwapChar(c1, c2);
  EXPECT_EQ(c1, 'b');
}

TEST(AngleHelpers, DirectionsAndCoplanarity) {
  const XY d0 = DirectionXYFromDegrees(0), d90 = DirectionXYFromDegrees(90);
  EXPECT_NEAR(d0.x, 0, 1e-15);
  EXPECT_EQ(d0.y, -1);
  EXPECT_EQ(d90.x, 1);
  EXPECT_NEAR(d90.y, 0, 1e-15);
  EXPECT_EQ(DirectionXYZFromDegrees(90).eps, 0.0001);

  const std::vector<XYZ> tri = {XYZ(0, 0, 1), XYZ(1, 0, 1), XYZ(0, 1, 1)};
  EXPECT_TRUE(ArePointVectorsCoplanar(tri, {XYZ(5, 5, 1), XYZ(-3, 2, 1)}));
  EXPECT_FALSE(ArePointVectorsCoplanar(tri, {XYZ(5, 5, 1.1)}));
  EXPECT_TRUE(ArePointVectorsCoplanar({XYZ(9, 9, 1)}, tri));
  EXPECT_FALSE(ArePointVectorsCoplanar({XYZ(0, 0, 0), XYZ(1, 1, 1)}, {XYZ(0, 0, 0), XYZ(1, 1, 1)}));
  // Three points on one line span no plane.
  EXPECT_FALSE(ArePointVectorsCoplanar({XYZ(0, 0, 0), XYZ(1, 1, 1), XYZ(2, 2, 2)}, {}));
}

TEST(AngleHelpers, ShowMessageBoxGoesToTheSink) {
  grum::test::RecordMessages rec;
  rec.sink().Script(IDNO);
  EXPECT_EQ(ShowMessageBox("Titel", "Text", MB_YESNO), IDNO);
  ASSERT_EQ(rec.count(), 1u);
  EXPECT_EQ(rec.sink().Messages()[0].caption, "Titel");
  EXPECT_EQ(rec.texts()[0], "Text");
}

}  // namespace
