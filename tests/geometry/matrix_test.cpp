// Transformation matrix: rotations against hand-built matrices, inversion
// checked by the product with the original.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "geometry/sbgeo.h"

namespace {

constexpr double kPiMatrix = 3.141592653589793;

void ExpectIdentity(const CSBMatrix& m, double tol) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(m(r, c), r == c ? 1.0 : 0.0, tol) << r << "," << c;
}

CSBMatrix FromRows(std::initializer_list<double> v) {
  CSBMatrix m;
  int i = 0;
  for (double x : v) m.m[i++] = x;
  return m;
}

TEST(Matrix, InvertSpecialCases) {
  CSBMatrix out;
  EXPECT_EQ(CSBMatrix().Invert(out), 1);
  ExpectIdentity(out, 0);

  EXPECT_EQ(FromRows({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}).Invert(out), 0);

  // Permutation with a zero (0,0) element: its inverse is its transpose.
  const CSBMatrix perm = FromRows({0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1});
  EXPECT_EQ(perm.Invert(out), 1);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(out(r, c), perm(c, r));

  // Rank 3: singular.
  EXPECT_EQ(FromRows({1, 2, 3, 0, 2, 4, 6, 0, 0, 0, 1, 0, 0, 0, 0, 1}).Invert(out), 0);

  // The matrix itself is unchanged by the inversion.
  const CSBMatrix a = FromRows({2, 0, 0, 1, 0, 3, 0, 2, 0, 0, 4, 3, 0, 0, 0, 1});
  const CSBMatrix copy = a;
  EXPECT_EQ(a.Invert(out), 1);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(a.m[i], copy.m[i]);
  // Inverse of scale-then-shift by hand: x' = 2x + 1 gives x = (x' - 1) / 2.
  EXPECT_DOUBLE_EQ(out(0, 0), 0.5);
  EXPECT_DOUBLE_EQ(out(0, 3), -0.5);
  EXPECT_DOUBLE_EQ(out(2, 3), -0.75);
}

TEST(Matrix, InvertRandomMatricesProperty) {
  std::mt19937 rng(42);
  std::uniform_real_distribution<double> dist(-5, 5);
  for (int trial = 0; trial < 200; ++trial) {
    CSBMatrix a;
    for (double& v : a.m) v = dist(rng);
    CSBMatrix inv;
    ASSERT_EQ(a.Invert(inv), 1);
    ExpectIdentity(a * inv, 1e-9);
    ExpectIdentity(inv * a, 1e-9);
  }
}

TEST(Matrix, ElementaryRotationsMatchHandBuiltMatrices) {
  const double a = 0.3, c = std::cos(a), s = std::sin(a);
  CSBMatrix rx, ry, rz;
  rx.SetRotationX(a);
  ry.SetRotationY(a);
  rz.SetRotationZ(a);
  const CSBMatrix hx = FromRows({1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1});
  const CSBMatrix hy = FromRows({c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1});
  const CSBMatrix hz = FromRows({c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(rx.m[i], hx.m[i]);
    EXPECT_EQ(ry.m[i], hy.m[i]);
    EXPECT_EQ(rz.m[i], hz.m[i]);
  }
}

TEST(Matrix, RotateSkipsTinyAnglesAndComposesByPostMultiplication) {
  CSBMatrix m;
  m.Rotate(0.5e-6, 0, 0);
  ExpectIdentity(m, 0);

  m.Rotate(kPiMatrix / 2, 0, 0);
  const CSBPunkt p = m.TransformPoint(CSBPunkt(0, 1, 0));
  EXPECT_EQ(p.x, 0.0);
  EXPECT_EQ(p.y, 0.0);  // 6.1e-17 set to exactly 0
  EXPECT_EQ(p.z, 1.0);

  // Rotate(ax, ay, az) = Rx * Ry * Rz: applied to a point, z acts first.
  CSBMatrix both;
  both.Rotate(kPiMatrix / 2, 0, kPiMatrix / 2);
  const CSBPunkt q = both.TransformPoint(CSBPunkt(1, 0, 0));  // Rz: (0,1,0), then Rx: (0,0,1)
  EXPECT_NEAR(q.x, 0, 1e-15);
  EXPECT_NEAR(q.y, 0, 1e-15);
  EXPECT_NEAR(q.z, 1, 1e-15);
}

TEST(Matrix, ScaleTranslateAndTransform) {
  CSBMatrix s;
  s.SetScale(2, 0, 3);
  EXPECT_EQ(s(0, 0), 2);
  EXPECT_EQ(s(1, 1), 1);  // a factor of 0 leaves 1
  EXPECT_EQ(s(2, 2), 3);
  EXPECT_EQ(s(3, 3), 1);

  CSBMatrix t;
  t.Translate(1, 2, 3);
  const CSBPunkt o = t.TransformPoint(CSBPunkt(0, 0, 0));
  EXPECT_TRUE(o == CSBPunkt(1, 2, 3));

  // Translate then scale (post-multiplied): the point is scaled first.
  CSBMatrix ts;
  ts.Translate(CSBPunkt(1, 0, 0));
  ts.Scale(2, 2, 2);
  EXPECT_TRUE(ts.TransformPoint(CSBPunkt(1, 1, 1)) == CSBPunkt(3, 2, 2));
}

TEST(Matrix, TransformThenInverseReturnsThePoint) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> dist(-3, 3);
  for (int trial = 0; trial < 100; ++trial) {
    CSBMatrix m;
    m.Rotate(dist(rng), dist(rng), dist(rng));
    m.Translate(dist(rng), dist(rng), dist(rng));
    m.Scale(1 + std::fabs(dist(rng)), 1 + std::fabs(dist(rng)), 1 + std::fabs(dist(rng)));
    CSBMatrix inv;
    ASSERT_EQ(m.Invert(inv), 1);
    const CSBPunkt p(dist(rng), dist(rng), dist(rng));
    const CSBPunkt back = inv.TransformPoint(m.TransformPoint(p));
    EXPECT_NEAR(back.x, p.x, 1e-12);
    EXPECT_NEAR(back.y, p.y, 1e-12);
    EXPECT_NEAR(back.z, p.z, 1e-12);
  }
}

}  // namespace
