// Point values, the 2D line record, point chains and the frame sketch seam.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/pointvalues.h"
#include "geometry/sbgeo.h"
#include "geometry/valuerecords.h"

namespace {

constexpr double kPiValues = 3.141592653589793;
// Lies about 1.745e-8 below pi/2, so its tangent is large (about 5.7e7) but still finite. The
// vertical-line tests expect exactly this angle.
constexpr double kSub = 1.5707963093416042;

TEST(PointValues, EpsIsAlwaysTheToleranceNeverCopied) {
  const XYZ p(1, 2, 3);
  EXPECT_EQ(p.eps, 0.0001);
  XYZ odd(4, 5, 6);
  // A foreign eps of 5 must not survive FromValue, which takes the coordinates and sets the
  // tolerance anew.
  odd.eps = 5;
  const XYZ q = XYZ::FromValue(odd);
  EXPECT_EQ(q.eps, 0.0001);
  EXPECT_EQ(q.z, 6);
  EXPECT_EQ(XYZ::FromValue(CSBPunkt(7, 8, 9)).x, 7);
  // The second and third arguments are dropped, so y comes from the fourth one.
  const XYZ s = MakeXYZSkipping(1, 99, 98, 2, 3);
  EXPECT_EQ(s.y, 2);
  EXPECT_EQ(s.eps, 0.0001);
  XYZ m;
  MakeXYZ(&m, 4, 5, 6);
  EXPECT_EQ(m.x, 4);
  MakeXYZ(nullptr, 1, 1, 1);  // nothing to write to
  const XY r = ReturnXYOfRecord({7, 1, 2});
  EXPECT_EQ(r.x, 1);
  EXPECT_EQ(r.y, 2);
  EXPECT_EQ(XYFromFloats(0.1f, 2.0f).x, static_cast<double>(0.1f));  // float precision kept
  const XYPairValue pv = MakeXYPairValue(XY(1, 2), XY(3, 4), 2.5f);
  EXPECT_EQ(pv.p2.x, 3);
  EXPECT_EQ(pv.value, 2.5f);
  const XYPair pair(1, 2, 3, 4);
  EXPECT_EQ(pair.p2.y, 4);
}

TEST(PointValues, ShortVectors) {
  const XYVector v = MakeXYVector4(XY(0, 0), XY(1, 0), XY(1, 1), XY(0, 1));
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[2].x, 1);
  EXPECT_EQ(MakeXYVector10(XY(), XY(), XY(), XY(), XY(), XY(), XY(), XY(), XY(), XY(9, 9)).back().x, 9);
  XYZ a(1, 1, 1);
  a.eps = 3;
  // Unlike FromValue, this builder keeps the eps of the point it is given.
  const XYZVector w = MakeXYZVector3(a, XYZ(2, 2, 2), XYZ(3, 3, 3));
  EXPECT_EQ(w[0].eps, 3);  // copied whole
  // The second argument is a displacement, not an end point: (1, 2, 3) + (1, 0, -1) gives (2, 2,
  // 2).
  const XYZVector seg = MakeXYZSegment(CSBPunkt(1, 2, 3), XYZ(1, 0, -1));
  ASSERT_EQ(seg.size(), 2u);
  EXPECT_EQ(seg[1].x, 2);
  EXPECT_EQ(seg[1].z, 2);
  const XYZVector lifted = XYListToXYZList(v, 2.5);
  ASSERT_EQ(lifted.size(), 4u);
  EXPECT_EQ(lifted[3].y, 1);
  EXPECT_EQ(lifted[3].z, 2.5);
}

TEST(PointValues, ReleaseLeavesNoStorage) {
  XYZVectorVector vv(3, XYZVector(10));
  ReleaseVector(vv);
  EXPECT_TRUE(vv.empty());
  // Capacity is checked as well as emptiness, because clear() alone would empty the vector and
  // keep its storage.
  EXPECT_EQ(vv.capacity(), 0u);
  DBLVector d(100);
  ReleaseVector(d);
  EXPECT_EQ(d.capacity(), 0u);
}

TEST(Line2DTest, AngleSlopeIntercept) {
  const Line2D def;
  EXPECT_DOUBLE_EQ(def.angle, std::atan(1.0));
  EXPECT_NEAR(def.slope, 1.0, 1e-15);
  EXPECT_EQ(def.intercept, 0.0);

  const Line2D l(1, 3, 3, 7);  // y = 2x + 1
  EXPECT_NEAR(l.slope, 2, 1e-14);
  EXPECT_NEAR(l.GetIntercept(), 1, 1e-14);
  EXPECT_NEAR(l.YAtX(4), 9, 1e-13);
  EXPECT_NEAR(l.XAtY(9), 4, 1e-13);
  // Uses the line's own intercept with the given slope: (9 - 1) / 4 = 2.
  EXPECT_NEAR(l.XAtYWithSlope(4, 9), 2, 1e-13);
  EXPECT_NEAR(l.PointAtY(5).x, 2, 1e-13);
  EXPECT_NEAR(l.PointAtX(0).y, 1, 1e-13);
  // Uses the line's own slope through the given point: 10 - 2 * 1 = 8.
  EXPECT_NEAR(l.InterceptThrough(1, 10), 8, 1e-13);
  // Drawn right to left: the same angle.
  EXPECT_EQ(Line2D(3, 7, 1, 3).angle, l.angle);

  Line2D m(0, 0, 1, 1);
  m.SetP2(1, -1);
  EXPECT_NEAR(m.angle, -kPiValues / 4, 1e-15);
  // Both setters must refresh the derived values. With P1 = (0, 2) and P2 = (1, -1) the slope
  // becomes (-1 - 2) / 1 = -3.
  m.SetP1(XYPair(0, 2, 99, 99));  // only the first point of the pair
  EXPECT_EQ(m.GetP1().y, 2);
  EXPECT_EQ(m.GetP2().x, 1);
  EXPECT_NEAR(m.slope, -3, 1e-14);
}

TEST(Line2DTest, VerticalAndHorizontalLines) {
  const Line2D v(1, 0, 1, 5);
  EXPECT_EQ(v.angle, kSub);
  EXPECT_TRUE(std::isfinite(v.slope));
  // The error is about 3 / 5.7e7 = 5e-8, hence the wider tolerance here.
  EXPECT_NEAR(v.XAtY(3), 1, 1e-6);  // divided by the large slope: nearly x1
  EXPECT_EQ(Line2D(1, 0, 1 + 1e-11, 5).angle, kSub);  // same x to ten decimals

  const Line2D h(0, 2, 5, 2);
  EXPECT_FALSE(std::isfinite(h.XAtY(3)));  // the plain form divides by zero
  // The preset 7 shows that a failed TryXAtY leaves its output untouched.
  double x = 7;
  EXPECT_FALSE(h.TryXAtY(3, x));
  EXPECT_EQ(x, 7);
  EXPECT_TRUE(Line2D(0, 0, 1, 2).TryXAtY(4, x));
  EXPECT_NEAR(x, 2, 1e-14);
}

TEST(Line2DTest, CrossingsPerpendicularsParallels) {
  const Line2D a(0, 0, 2, 2), b(0, 2, 2, 0);
  const XY c = a.Intersect(b);
  EXPECT_NEAR(c.x, 1, 1e-14);
  EXPECT_NEAR(c.y, 1, 1e-14);
  const XY c2 = a.IntersectThroughPoints(0, 2, 2, 0);
  EXPECT_NEAR(c2.x, 1, 1e-14);
  EXPECT_NEAR(c2.y, 1, 1e-14);
  XY out(5, 5);
  EXPECT_TRUE(a.TryIntersect(b, out));
  EXPECT_NEAR(out.x, 1, 1e-14);
  const Line2D parallel(0, 1, 2, 3);
  EXPECT_FALSE(std::isfinite(a.Intersect(parallel).x));
  // Reset first, since the successful call above has overwritten it; a failed TryIntersect must
  // leave the 5 in place.
  out = XY(5, 5);
  EXPECT_FALSE(a.TryIntersect(parallel, out));
  EXPECT_EQ(out.x, 5);

  const Line2D pa = a.Perpendicular(0, 0);
  EXPECT_NEAR(pa.slope, -1, 1e-14);
  const Line2D pb = b.Perpendicular(0, 2);  // angle -pi/4: the perpendicular rises
  EXPECT_NEAR(pb.slope, 1, 1e-14);
  EXPECT_NEAR(pb.intercept, 2, 1e-14);
  const Line2D ph = Line2D(0, 0, 5, 0).Perpendicular(2, 3);
  EXPECT_EQ(ph.y2, 294967296.0);  // tan(pi/2) capped
  EXPECT_EQ(ph.x2, 3.0);

  const Line2D up = Line2D(0, 0, 4, 0).Parallel(2);  // to the left looking along +x
  EXPECT_NEAR(up.y1, 2, 1e-15);
  EXPECT_NEAR(up.y2, 2, 1e-15);
  // The same segment drawn backwards still moves to y = +2, because the angle is the same for both
  // drawing directions.
  EXPECT_NEAR(Line2D(4, 0, 0, 0).Parallel(2).y1, 2, 1e-15);  // direction is not kept
  const Line2D moved = a.Offset(1, -1);
  EXPECT_EQ(moved.x1, 1);
  // The moved line passes through (1, -1) with slope 1, so it meets the y axis at -1 - 1 = -2.
  EXPECT_NEAR(moved.intercept, -2, 1e-14);
}

TEST(XYZChainTest, PercentAndCopies) {
  // A default chain runs from (0, 0, 0) to (1, 1, 1), so a percentage divided by 100 is directly
  // each coordinate.
  const XYZChain c;
  const XYZ mid = c.PointAtPercent(50);
  EXPECT_EQ(mid.x, 0.5);
  EXPECT_EQ(mid.y, 0.5);
  EXPECT_EQ(mid.z, 0.5);
  EXPECT_EQ(mid.eps, 0.0001);
  EXPECT_EQ(c.PointAtPercent(150).x, 1.5);  // extrapolates
  EXPECT_EQ(c.PointAtPercent(0).z, 0);
  XYZ odd(2, 2, 2);
  odd.eps = 5;
  XYZChain d;
  d.Set(odd, XYZ(3, 3, 3));
  EXPECT_EQ(d.GetPkt().eps, 5);  // kept as given
  XYZChain e;
  e.SetPkt(d);  // the pkt only
  EXPECT_EQ(e.GetPkt().x, 2);
  // Still the default end point; taking over d whole would give 3.
  EXPECT_EQ(e.GetPost().x, 1);
}

// Records what the drawer received. The flags start as the opposite of the values expected later,
// so a drawer that is not called cannot pass the flag checks.
struct FrameCall {
  int calls = 0;
  XY p1, p2;
  double param = 0;
  bool flag1 = true, flag2 = false;
};
// Global because the drawer is installed as a plain function pointer and has no other place to
// keep its record; the test resets it before use.
FrameCall g_frame;

// Writes 0.35 to the result field but returns 1.0, so the test can tell which of the two
// DrawFrameSketch2D hands back.
double RecordingDrawer(CKurvex2D*, XY p1, XY p2, double param, double* result, bool f1, bool f2) {
  ++g_frame.calls;
  g_frame.p1 = p1;
  g_frame.p2 = p2;
  g_frame.param = param;
  g_frame.flag1 = f1;
  g_frame.flag2 = f2;
  if (result) *result = 0.35;
  return 1.0;
}

TEST(FrameSketch, PassesTheFrameAndReturnsTheResultField) {
  EXPECT_EQ(DrawFrameSketch2D(nullptr, 4, 3, 1.5), 0.0);  // no drawer installed
  g_frame = FrameCall();
  const FrameSketchDrawer prev = SetFrameSketchDrawer(&RecordingDrawer);
  EXPECT_EQ(DrawFrameSketch2D(nullptr, 4, 3, 1.5), 0.35);
  // The previous drawer goes back in at once, so later callers do not reach this recorder.
  SetFrameSketchDrawer(prev);
  EXPECT_EQ(g_frame.calls, 1);
  EXPECT_EQ(g_frame.p1.x, 0);
  EXPECT_EQ(g_frame.p2.x, 4);
  EXPECT_EQ(g_frame.p2.y, 3);
  EXPECT_EQ(g_frame.param, 1.5);
  EXPECT_FALSE(g_frame.flag1);
  EXPECT_TRUE(g_frame.flag2);
}

}  // namespace
