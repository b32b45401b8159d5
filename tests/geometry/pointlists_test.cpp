// Point-list helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "geometry/pointlists.h"

namespace {

constexpr double kPiLists = 3.141592653589793;

TEST(PointLists, TranslateRotateScaleMirror) {
  XYVector v = {XY(1, 2), XY(3, 4)};
  EXPECT_EQ(TranslatePointList(v, 0, 0), 2);
  EXPECT_EQ(v[0].x, 1);
  TranslatePointList(v, 0, 1e-300);  // any non-zero shift moves
  EXPECT_EQ(v[0].y, 2 + 1e-300);
  TranslatePointList(v, -1, 1);
  EXPECT_EQ(v[1].x, 2);
  EXPECT_EQ(v[1].y, 5);

  XYVector r = {XY(1, 0)};
  RotatePointList(r, 0, 0, kPiLists / 2);
  EXPECT_NEAR(r[0].x, 0, 1e-16);
  EXPECT_DOUBLE_EQ(r[0].y, 1);
  RotatePointList(r, 0, 0, 0);
  EXPECT_NEAR(r[0].x, 0, 1e-16);
  XYVector c = {XY(3, 1)};
  RotatePointList(c, 2, 1, kPiLists);  // about (2, 1)
  EXPECT_NEAR(c[0].x, 1, 1e-15);
  EXPECT_NEAR(c[0].y, 1, 1e-15);
  XYVector rt = {XY(1, 0)};
  RotateTranslatePointList(rt, kPiLists / 2, 10, 20);
  EXPECT_NEAR(rt[0].x, 10, 1e-15);
  EXPECT_NEAR(rt[0].y, 21, 1e-15);
  XY arr[2] = {XY(1, 0), XY(0, 1)};
  TransformPointArray(arr, 2, kPiLists / 2, 1, 1);
  EXPECT_NEAR(arr[1].x, 0, 1e-15);
  EXPECT_NEAR(arr[1].y, 1, 1e-15);
  RotatePointArray(arr, 2, 0, 0, 0);
  TranslatePointArray(arr, 2, 1, 0);
  EXPECT_NEAR(arr[1].x, 1, 1e-15);

  XYVector s = {XY(3, 3)};
  ScalePointList(s, 1, 1, 2);
  EXPECT_EQ(s[0].x, 5);
  ScalePointList(&s, XY(5, 5), 3);
  EXPECT_EQ(s[0].x, 5);
  ScalePointListXY(s, 0, 0, 2, -1);
  EXPECT_EQ(s[0].x, 10);
  EXPECT_EQ(s[0].y, -5);
  XYZVector z = {XYZ(2, 2, 2)};
  ScaleXYZList(z, XYZ(1, 1, 1), XYZ(2, 3, 4));
  EXPECT_EQ(z[0].x, 3);
  EXPECT_EQ(z[0].y, 4);
  EXPECT_EQ(z[0].z, 5);
  TranslateXYZList(z, XYZ(1, 0, 0));
  EXPECT_EQ(z[0].x, 4);
  XYZ za[1] = {XYZ(1, 1, 1)};
  TranslateXYZArray(za, 1, XYZ(0, 0, -1));
  EXPECT_EQ(za[0].z, 0);

  XYVector m = {XY(3, 4)};
  EXPECT_EQ(MirrorPointList(m, 10, 0, false, true), 1);
  EXPECT_EQ(m[0].x, 7);
  EXPECT_EQ(m[0].y, 4);
  MirrorPointArray(m.data(), 1, 0, 10, true, false);
  EXPECT_EQ(m[0].y, 6);
}

TEST(PointLists, RotateXYZArrayAboutXThenYThenZ) {
  XYZ p[1] = {XYZ(0, 1, 0)};
  RotateXYZArray(p, 1, kPiLists / 2, 0, 0);  // y -> z
  EXPECT_EQ(p[0].x, 0);
  EXPECT_EQ(p[0].y, 0);
  EXPECT_EQ(p[0].z, 1);
  XYZ q[1] = {XYZ(1, 0, 0)};
  RotateXYZArray(q, 1, kPiLists / 2, kPiLists / 2, 0);  // x stays under Rx, then Ry takes x to -z
  EXPECT_NEAR(q[0].z, -1, 1e-15);
  EXPECT_EQ(q[0].eps, 0.0001);
  XYZ t[1] = {XYZ(1, 2, 3)};
  RotateXYZArray(t, 1, 1e-7, 1e-7, 1e-7);  // skipped
  EXPECT_EQ(t[0].y, 2);
}

TEST(PointLists, Extremes) {
  EXPECT_EQ(PointListMaxX({}), 0.0);
  EXPECT_EQ(PointListMaxX({XY(-3, 1), XY(-5, 2)}), -3);
  EXPECT_EQ(PointListMinX({XY(-3, 1), XY(-5, 2)}), -5);
  EXPECT_EQ(PointListMaxY({XY(-3, 1), XY(-5, 2)}), 2);
  EXPECT_EQ(PointListMinY({XY(-3, 1), XY(-5, 2)}), 1);
  EXPECT_EQ(IntListMax({3, 9, -1}), 9);
  EXPECT_EQ(IntListMin({}), 0);
  EXPECT_EQ(DoubleListMin({3, 9, -1}), -1);
  EXPECT_EQ(DoubleListMax({-3, -9}), -3);
  EXPECT_EQ(FloatPairListMaxX({{1.5f, 2}, {0.5f, 7}}), 1.5f);
  EXPECT_EQ(FloatPairListMinY({{1.5f, 2}, {0.5f, 7}}), 2.0f);
  EXPECT_EQ(FloatPairListMaxY({}), 0.0f);
  EXPECT_EQ(FloatPairListMinX({{1.5f, 2}, {0.5f, 7}}), 0.5f);
}

TEST(PointLists, DistinctValuesAtFourDecimals) {
  DBLVector out = {42};
  DistinctXValues({XY(1.00001, 0), XY(1.00002, 5), XY(2, 0)}, out);
  EXPECT_EQ(out, (DBLVector{1.00001, 2}));
  DistinctYValues({XY(1.00001, 0), XY(1.00002, 5), XY(2, 0)}, out);
  EXPECT_EQ(out, (DBLVector{0, 5}));
}

TEST(PointLists, ParabolaThroughThreePoints) {
  // y = x^2 - 2x + 3 through (0,3), (1,2), (3,6).
  XYVector out;
  SampleParabola3Points(0, 3, 1, 2, 3, 6, 3, out);
  ASSERT_EQ(out.size(), 4u);
  for (const XY& p : out) EXPECT_NEAR(p.y, p.x * p.x - 2 * p.x + 3, 1e-12);
  EXPECT_NEAR(out.back().x, 3, 1e-15);
  const XY q = ParabolaPoint3(0, 3, 1, 2, 3, 6, 2);
  EXPECT_NEAR(q.y, 3, 1e-12);
  // Samples always run towards larger x, also when x2 lies left of x0.
  out.clear();
  SampleParabola3Points(0, 0, -1, 1, -2, 4, 2, out);  // y = x^2
  EXPECT_NEAR(out[2].x, 2, 1e-15);
  EXPECT_NEAR(out[2].y, 4, 1e-12);
  out.clear();
  SampleParabola3Points(1, 1, 2, 2, 3, 3, 0, out);
  EXPECT_EQ(out.size(), 1u);
  // x2 equal to x0 defines no parabola over x: a straight line, still finite.
  out.clear();
  SampleParabola3Points(0, 0, 1, 1, 0, 5, 2, out);
  for (const XY& p : out) EXPECT_TRUE(std::isfinite(p.y));
}

TEST(PointLists, RegularPolygonBoxAndAppend) {
  const XYVector sq = RegularPolygonPoints(2, 4);
  ASSERT_EQ(sq.size(), 4u);
  const XY expected[] = {XY(2, 0), XY(0, 2), XY(-2, 0), XY(0, -2)};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(sq[i].x, expected[i].x, 1e-15);
    EXPECT_NEAR(sq[i].y, expected[i].y, 1e-15);
  }
  EXPECT_TRUE(RegularPolygonPoints(1, 0).empty());
  EXPECT_EQ(BoxCentre(4, 0, 0, 2).x, 2);
  EXPECT_EQ(BoxCentre(4, 0, 0, 2).y, 1);
  EXPECT_EQ(BoxMinCorner(4, 0, 0, 2).x, 0);
  EXPECT_EQ(BoxMaxCorner(4, 0, 0, 2).y, 2);
  std::vector<double> a;
  AppendDoubles(a, 1);
  AppendDoubles(a, 2, 3);
  AppendDoubles(a, 4, 5, 6);
  AppendDoubles(a, 7, 8, 9, 10);
  EXPECT_EQ(a.size(), 10u);
  EXPECT_EQ(a[9], 10);
  std::vector<std::pair<float, float>> pairs = {{1, 2}, {3, 4}, {5, 6}};
  ReverseVector8(pairs);
  EXPECT_EQ(pairs[0].first, 5);
}

TEST(PointLists, FloatArrays) {
  XYVector pts;
  EXPECT_EQ(FloatPairsToPoints({1, 2, 3, 4, 5}, pts), 2);
  EXPECT_EQ(pts[1].y, 4);
  EXPECT_EQ(FloatPairsToPoints({1}, pts), 0);
  EXPECT_TRUE(pts.empty());
  XYZVector p3;
  EXPECT_EQ(FloatTriplesToPoints({1, 2, 3, 4, 5, 6, 7}, p3), 2);
  EXPECT_EQ(p3[1].z, 6);
  EXPECT_EQ(p3[1].eps, 0.0001);
  std::vector<float> f = {9, 9, 9};
  EXPECT_EQ(XYVectorToFloatArray({XY(0.1, 2)}, f), 1);
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0], 0.1f);
  EXPECT_EQ(XYZVectorToFloatArray({XYZ(1, 2, 3), XYZ(4, 5, 6)}, f), 2);
  EXPECT_EQ(f.size(), 6u);
  EXPECT_EQ(XYZToFloatArray(XYZ(7, 8, 9), f), 1);
  EXPECT_EQ(f, (std::vector<float>{7, 8, 9}));
}

}  // namespace
