// Polygonal areas: validation, signed area, centroid and second moments,
// checked against hand formulas, decompositions and an independent
// triangulation.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "geometry/sbgeo.h"

namespace {

constexpr double kPiVieleck = 3.141592653589793;

struct UV {
  double u, v;
};

// Splits the points into the separate u and v arrays that SetCorners takes. Both arrays end with
// this function while the tests read the corners afterwards, so the polygon has to hold its own
// copy. The result may be invalid; callers check IsInvalid where it matters.
CSBVieleck Make(const std::vector<UV>& pts, const CSBEbene& plane = g_sbEbeneXY) {
  std::vector<double> u, v;
  for (const UV& p : pts) {
    u.push_back(p.u);
    v.push_back(p.v);
  }
  CSBVieleck a;
  a.SetCorners(plane, u.data(), v.data(), static_cast<int>(pts.size()));
  return a;
}

// Independent references: a fan of triangles from an interior point.
struct FanResult {
  // While Fan runs, cu and cv hold area-weighted sums; they become the centroid after its final
  // division.
  double area = 0, cu = 0, cv = 0;
};
// Sums signed triangles from centre to each side, so counter-clockwise corners give a positive
// area. The total area must not be zero, since the centroid is divided by it.
FanResult Fan(const std::vector<UV>& pts, UV centre) {
  FanResult r;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    // The modulo joins the last corner to the first and closes the outline.
    const UV a = pts[i], b = pts[(i + 1) % pts.size()];
    // Half the cross product of the two spokes: centre (0, 0), a = (1, 0), b = (0, 1) gives 0.5,
    // and swapping a and b gives -0.5.
    const double t = ((a.u - centre.u) * (b.v - centre.v) - (b.u - centre.u) * (a.v - centre.v)) / 2;
    r.area += t;
    // A triangle's centroid is the mean of its three corners, weighted here by its signed area.
    r.cu += t * (centre.u + a.u + b.u) / 3;
    r.cv += t * (centre.v + a.v + b.v) / 3;
  }
  r.cu /= r.area;
  r.cv /= r.area;
  return r;
}

TEST(VieleckBedding, ClockwiseSquareIsReversedAndHasAreaOne) {
  const double u[] = {0, 0, 1, 1}, v[] = {0, 1, 1, 0};
  CSBVieleck cw;
  cw.SetCorners(g_sbEbeneXY, u, v, 4);
  EXPECT_EQ(cw.IsInvalid(), 0);
  EXPECT_DOUBLE_EQ(cw.GetSignedArea(), 1.0);
  // The given last corner (1, 0) is now first; without the reversal (0, 0) would stand here.
  EXPECT_TRUE(cw.GetCornerLocal(0) == CSBPunkt(1, 0, 0));  // order reversed

  const double cu[] = {0, 1, 1, 0}, cv[] = {0, 0, 1, 1};
  CSBVieleck ccw;
  ccw.SetCorners(g_sbEbeneXY, cu, cv, 4);
  EXPECT_DOUBLE_EQ(ccw.GetSignedArea(), 1.0);
  EXPECT_TRUE(ccw.GetCornerLocal(1) == CSBPunkt(1, 0, 0));  // order kept
}

TEST(VieleckBedding, TrapezoidFootprintOfAHaunchedField) {
  // Field of 5 m, contact width 0.30 m at the start and 0.50 m at the end.
  const CSBVieleck f = Make({{0, -0.15}, {5, -0.25}, {5, 0.25}, {0, 0.15}});
  ASSERT_EQ(f.IsInvalid(), 0);
  EXPECT_NEAR(f.GetSignedArea(), 5 * (0.3 + 0.5) / 2, 1e-15);
  // Centroid of a trapezoid: x = L (a + 2b) / (3 (a + b)).
  const CSBPunkt c = f.GetCentroid();
  EXPECT_NEAR(c.x, 5 * (0.3 + 2 * 0.5) / (3 * (0.3 + 0.5)), 1e-14);
  EXPECT_NEAR(c.y, 0, 1e-15);
  // Far from the origin the area keeps its precision.
  const CSBVieleck far = Make({{1e6, -0.15}, {1e6 + 5, -0.25}, {1e6 + 5, 0.25}, {1e6, 0.15}});
  EXPECT_NEAR(far.GetSignedArea(), 2.0, 1e-9);
}

TEST(VieleckValidate, CornerCleanupAndRefusals) {
  // One row of the table: corners is the count left after equal neighbours are merged, and area is
  // the signed area expected even when the polygon is refused. The limit on the area lies between
  // the rows with 5e-7 and 2e-6.
  struct Case {
    const char* name;
    std::vector<UV> pts;
    bool valid;
    int corners;
    double area;
  } cases[] = {
      {"two consecutive equal", {{0, 0}, {2, 0}, {2, 0}, {0, 2}}, true, 3, 2},
      {"first equal to last", {{0, 0}, {2, 0}, {0, 2}, {0, 0}}, true, 3, 2},
      {"three equal", {{0, 0}, {0, 0}, {0, 0}, {1, 1}}, false, 2, 0},
      {"bow-tie keeps order", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, false, 4, 0},
      {"overlapping collinear", {{0, 0}, {2, 0}, {1, 0}, {3, 0}}, false, 4, 0},
      {"folding back", {{0, 0}, {2, 0}, {1, 0}, {1, 1}}, false, 4, 0.5},
      {"area below the limit", {{0, 0}, {0.001, 0}, {0, 0.001}}, false, 3, 5e-7},
      {"area just above", {{0, 0}, {0.002, 0}, {0, 0.002}}, true, 3, 2e-6},
      {"concave L", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, true, 6, 3},
      {"collinear neighbours pass", {{0, 0}, {1, 0}, {2, 0}, {2, 2}}, true, 4, 2},
      {"vertex on a far edge", {{0, 0}, {4, 0}, {4, 4}, {2, 0.0000005}, {0, 4}}, false, 5, 0},
      {"two corners", {{0, 0}, {1, 0}}, false, 2, 0},
      {"none", {}, false, 0, 0},
  };
  for (const Case& c : cases) {
    const CSBVieleck a = Make(c.pts);
    EXPECT_EQ(a.IsInvalid(), c.valid ? 0 : 1) << c.name;
    EXPECT_EQ(a.GetCornerCount(), c.corners) << c.name;
    // This row's 0 is not its area. The spike almost touching the bottom edge leaves about 8, and
    // the row is there for the refusal and the corner count.
    if (std::string(c.name) != "vertex on a far edge") {
      EXPECT_NEAR(a.GetSignedArea(), c.area, 1e-15) << c.name;
    }
  }
  // The bow-tie's corners stay as given.
  const CSBVieleck bow = Make({{0, 0}, {1, 1}, {1, 0}, {0, 1}});
  // Corner 1 tells the two orders apart: reversed, it would be (1, 0). The signed area of this
  // outline is 0, so it gives no direction to correct.
  EXPECT_TRUE(bow.GetCornerLocal(1) == CSBPunkt(1, 1, 0));
  // A degenerate plane refuses any corners.
  EXPECT_EQ(Make({{0, 0}, {1, 0}, {0, 1}}, g_sbEbeneNull).IsInvalid(), 1);
}

TEST(VieleckArea, RegularPolygonsAgainstClosedForm) {
  for (int n = 3; n <= 12; ++n) {
    std::vector<UV> pts;
    const double r = 2.5;
    for (int i = 0; i < n; ++i) pts.push_back({3 + r * std::cos(2 * kPiVieleck * i / n), -1 + r * std::sin(2 * kPiVieleck * i / n)});
    const CSBVieleck a = Make(pts);
    ASSERT_EQ(a.IsInvalid(), 0) << n;
    // The polygon is n triangles with two sides r and the angle 2 pi / n between them; for n = 4
    // that is 4 * 6.25 / 2 = 12.5.
    EXPECT_NEAR(a.GetSignedArea(), n * r * r * std::sin(2 * kPiVieleck / n) / 2, 1e-12) << n;
    const CSBPunkt c = a.GetCentroid();
    EXPECT_NEAR(c.x, 3, 1e-12);
    EXPECT_NEAR(c.y, -1, 1e-12);
  }
}

TEST(VieleckArea, StarPolygonsEqualTheSumOfTheirTriangulation) {
  // A fixed seed repeats the same sequence on every run, so a failure can be reproduced.
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> rad(0.5, 3.0), jitter(0.0, 0.9);
  for (int trial = 0; trial < 100; ++trial) {
    // Runs through 3 to 12 corners, ten trials for each count.
    const int n = 3 + trial % 10;
    const UV centre{std::uniform_real_distribution<double>(-50, 50)(rng), 7.0};
    std::vector<UV> pts;
    for (int i = 0; i < n; ++i) {
      // Corner i stays within the first nine tenths of its own sector, so the angles rise strictly
      // and no two corners coincide.
      const double w = 2 * kPiVieleck * (i + jitter(rng)) / n;
      const double r = rad(rng);
      pts.push_back({centre.u + r * std::cos(w), centre.v + r * std::sin(w)});
    }
    const FanResult ref = Fan(pts, centre);
    const CSBVieleck a = Make(pts);
    ASSERT_EQ(a.IsInvalid(), 0);
    EXPECT_NEAR(a.GetSignedArea(), ref.area, 1e-11);
    const CSBPunkt c = a.GetCentroid();
    EXPECT_NEAR(c.x, ref.cu, 1e-10);
    EXPECT_NEAR(c.y, ref.cv, 1e-10);
    // Given clockwise, the same area after the reversal.
    std::vector<UV> rev(pts.rbegin(), pts.rend());
    EXPECT_NEAR(Make(rev).GetSignedArea(), ref.area, 1e-11);
  }
}

TEST(VieleckArea, ConcaveCentroidByDecomposition) {
  // L of the rectangles [0,2]x[0,1] (area 2, centroid (1, 0.5)) and [0,1]x[1,2]
  // (area 1, centroid (0.5, 1.5)): centroid ((2 + 0.5)/3, (1 + 1.5)/3).
  const CSBVieleck L = Make({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
  const CSBPunkt c = L.GetCentroid();
  // The plain mean of the six corners would be 1, so this value shows that the centroid is
  // weighted by area.
  EXPECT_NEAR(c.x, 2.5 / 3, 1e-15);
  EXPECT_NEAR(c.y, 2.5 / 3, 1e-15);
}

TEST(VieleckCentroid, ZeroAreaAndTiltedPlanes) {
  // The preset (9, 9, 9) shows whether a failed TryGetCentroid writes to its output.
  CSBPunkt c(9, 9, 9);
  const CSBVieleck flat = Make({{0, 0}, {1, 0}, {2, 0}});
  // With zero area GetCentroid returns the origin, which could also be a real centroid.
  // TryGetCentroid separates the two cases by returning 0.
  EXPECT_TRUE(flat.GetCentroid() == CSBPunkt(0, 0, 0));
  EXPECT_EQ(flat.TryGetCentroid(c), 0);
  EXPECT_TRUE(c == CSBPunkt(9, 9, 9));
  EXPECT_TRUE(CSBVieleck().GetCentroid() == CSBPunkt(0, 0, 0));
  EXPECT_TRUE(Make({{0, 0}, {1, 0}, {1, 1}, {0, 1}}).GetCentroid() == CSBPunkt(0.5, 0.5, 0));

  // A triangle in the plane x + y + z = 3 given by its space corners: area from
  // the cross product, centroid the mean of the corners.
  const CSBPunkt p[] = {CSBPunkt(3, 0, 0), CSBPunkt(0, 3, 0), CSBPunkt(0, 0, 3)};
  const CSBEbene plane(p[0], p[1], p[2]);
  const CSBVieleck t(plane, p, 3);
  ASSERT_EQ(t.IsInvalid(), 0);
  // The two sides (-3, 3, 0) and (-3, 0, 3) have the cross product (9, 9, 9), so the area is about
  // 15.59 / 2 = 7.79.
  const double crossLen = CSBVektor(p[1] - p[0]).Cross(CSBVektor(p[2] - p[0])).Length();
  EXPECT_NEAR(t.GetSignedArea(), crossLen / 2, 1e-12);
  c = t.GetCentroid();
  EXPECT_NEAR(c.x, 1, 1e-12);
  EXPECT_NEAR(c.y, 1, 1e-12);
  EXPECT_NEAR(c.z, 1, 1e-12);
  // Looks for each stored corner among the given ones in any position, because SetCorners may
  // reverse the order.
  for (int i = 0; i < 3; ++i) {
    bool found = false;
    for (const CSBPunkt& q : p) found = found || (t.GetCornerPoint(i) == q);
    EXPECT_TRUE(found) << i;
  }
  EXPECT_TRUE(t.GetCornerPoint(3) == t.GetCornerPoint(0));  // wrap
}

TEST(VieleckMoments, RectangleAgainstParallelAxisTheorem) {
  // [1,5] x [2,3]: b = 4, h = 1, A = 4, centroid (3, 2.5).
  const CSBAreaMoments m = Make({{1, 2}, {5, 2}, {5, 3}, {1, 3}}).GetAreaMoments();
  const double b = 4, h = 1, A = 4;
  EXPECT_NEAR(m.A, A, 1e-14);
  EXPECT_NEAR(m.Su, A * 3, 1e-13);
  EXPECT_NEAR(m.Sv, A * 2.5, 1e-13);
  EXPECT_NEAR(m.Suu, b * b * b * h / 12 + A * 3 * 3, 1e-12);
  EXPECT_NEAR(m.Svv, b * h * h * h / 12 + A * 2.5 * 2.5, 1e-12);
  EXPECT_NEAR(m.Suv, A * 3 * 2.5, 1e-12);
  double Iuu, Ivv, Iuv;
  ASSERT_EQ(m.Central(Iuu, Ivv, Iuv), 1);
  EXPECT_NEAR(Iuu, b * b * b * h / 12, 1e-12);
  EXPECT_NEAR(Ivv, b * h * h * h / 12, 1e-12);
  EXPECT_NEAR(Iuv, 0, 1e-12);
  double J1, J2, angle;
  ASSERT_EQ(m.Principal(J1, J2, angle), 1);
  // J1 is the larger principal moment. It belongs to the long side along u, so the angle is 0.
  EXPECT_NEAR(J1, 64.0 / 12, 1e-12);
  EXPECT_NEAR(J2, 4.0 / 12, 1e-12);
  EXPECT_NEAR(angle, 0, 1e-12);
}

TEST(VieleckMoments, RotatedRectangleKeepsPrincipalValuesAndShowsTheAngle) {
  const double b = 3, h = 1, w = kPiVieleck / 6, cx = -2, cy = 4;
  std::vector<UV> pts;
  // The rectangle is centred on the origin, so that turning it by w and then shifting it by (cx,
  // cy) puts its centroid exactly at (cx, cy).
  const UV local[] = {{-b / 2, -h / 2}, {b / 2, -h / 2}, {b / 2, h / 2}, {-b / 2, h / 2}};
  for (const UV& p : local)
    pts.push_back({cx + p.u * std::cos(w) - p.v * std::sin(w), cy + p.u * std::sin(w) + p.v * std::cos(w)});
  double J1, J2, angle;
  ASSERT_EQ(Make(pts).GetAreaMoments().Principal(J1, J2, angle), 1);
  EXPECT_NEAR(J1, b * b * b * h / 12, 1e-12);
  EXPECT_NEAR(J2, b * h * h * h / 12, 1e-12);
  // The angle runs from the u axis to the long side, the direction of J1 = 2.25; the short side
  // gives J2 = 0.25.
  EXPECT_NEAR(angle, w, 1e-12);
}

TEST(VieleckMoments, RightTriangleAndLShapeByDecomposition) {
  // Right triangle with legs a (u) and c (v) at the origin: central moments
  // a^3 c / 36, a c^3 / 36 and product -a^2 c^2 / 72.
  const double a = 3, c = 2;
  double Iuu, Ivv, Iuv;
  // With a = 3 and c = 2 the three values are 1.5, 0.667 and -0.5. The product is negative because
  // the triangle's mass lies along a falling diagonal.
  ASSERT_EQ(Make({{0, 0}, {a, 0}, {0, c}}).GetAreaMoments().Central(Iuu, Ivv, Iuv), 1);
  EXPECT_NEAR(Iuu, a * a * a * c / 36, 1e-13);
  EXPECT_NEAR(Ivv, a * c * c * c / 36, 1e-13);
  EXPECT_NEAR(Iuv, -a * a * c * c / 72, 1e-13);

  // L-shape = [0,2]x[0,1] + [0,1]x[1,2], each rectangle's own central moments
  // moved to the common centroid by the parallel-axis rule.
  struct Rect {
    // Iuu and Ivv are about the rectangle's own centroid. Its own product moment is zero by
    // symmetry and needs no field.
    double A, cu, cv, Iuu, Ivv;
  } parts[] = {{2, 1, 0.5, 8.0 / 12, 2.0 / 12}, {1, 0.5, 1.5, 1.0 / 12, 1.0 / 12}};
  const double A = 3, cu = 2.5 / 3, cv = 2.5 / 3;
  double eIuu = 0, eIvv = 0, eIuv = 0;
  for (const Rect& r : parts) {
    eIuu += r.Iuu + r.A * (r.cu - cu) * (r.cu - cu);
    eIvv += r.Ivv + r.A * (r.cv - cv) * (r.cv - cv);
    // Only the shift contributes: 2 * (1/6) * (-1/3) + 1 * (-1/3) * (2/3) = -1/3.
    eIuv += r.A * (r.cu - cu) * (r.cv - cv);
  }
  const CSBAreaMoments m = Make({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}).GetAreaMoments();
  EXPECT_NEAR(m.A, A, 1e-15);
  ASSERT_EQ(m.Central(Iuu, Ivv, Iuv), 1);
  EXPECT_NEAR(Iuu, eIuu, 1e-14);
  EXPECT_NEAR(Ivv, eIvv, 1e-14);
  EXPECT_NEAR(Iuv, eIuv, 1e-14);
}

TEST(VieleckMoments, AdditiveAndSignedForClockwiseCorners) {
  const CSBVieleck left = Make({{0, 0}, {2, 0}, {2, 1}, {0, 1}});
  const CSBVieleck right = Make({{2, 0}, {5, 0}, {5, 1}, {2, 1}});
  const CSBVieleck whole = Make({{0, 0}, {5, 0}, {5, 1}, {0, 1}});
  CSBAreaMoments sum = left.GetAreaMoments();
  // Moments can be added directly because both polygons refer to the same origin and plane;
  // moments about their separate centroids could not. For Suu the parts are 8/3 + 117/3 = 125/3.
  sum += right.GetAreaMoments();
  const CSBAreaMoments w = whole.GetAreaMoments();
  EXPECT_NEAR(sum.A, w.A, 1e-13);
  EXPECT_NEAR(sum.Suu, w.Suu, 1e-12);
  EXPECT_NEAR(sum.Suv, w.Suv, 1e-12);

  // Corners stored clockwise (not validated): every moment changes sign, the
  // centroid does not.
  CSBVieleck cw;
  // Written straight into the interleaved u, v list, because SetCorners would turn the corners
  // counter-clockwise and hide the sign.
  cw.coords = {0, 0, 0, 1, 5, 1, 5, 0};
  const CSBAreaMoments m = cw.GetAreaMoments();
  EXPECT_NEAR(m.A, -w.A, 1e-13);
  EXPECT_NEAR(m.Svv, -w.Svv, 1e-12);
  double u, v;
  ASSERT_EQ(m.Centroid(u, v), 1);
  // Numerator and area are both negative, so the sign cancels: -12.5 / -5 = 2.5.
  EXPECT_NEAR(u, 2.5, 1e-14);
  EXPECT_NEAR(v, 0.5, 1e-14);
  double J1, J2, angle;
  EXPECT_EQ(CSBAreaMoments().Principal(J1, J2, angle), 0);  // no area, no moments
}

// Even-odd ray casting, as an independent inside test away from the edges.
bool RayInside(const std::vector<UV>& p, double u, double v) {
  bool in = false;
  // j trails i by one and starts at the last corner, so the closing edge is tested too. An edge
  // counts when its ends lie on opposite sides of v, which also keeps the division below from
  // meeting a zero height. Each such crossing to the right of u flips the answer.
  for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
    if ((p[i].v > v) != (p[j].v > v) && u < (p[j].u - p[i].u) * (v - p[i].v) / (p[j].v - p[i].v) + p[i].u) in = !in;
  return in;
}

TEST(VieleckContains, SquareEdgesCornersAndConcaveNotch) {
  const CSBVieleck sq = Make({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  struct Case {
    // Points on edges and corners count as inside, and so does one 1e-7 below the bottom edge, so
    // the boundary has a small tolerance.
    double u, v;
    int inside;
  } cases[] = {{0.5, 0.5, 1}, {1.5, 0.5, 0}, {1, 0.5, 1}, {0, 0, 1}, {1, 1, 1}, {-0.1, 1.2, 0}, {0.5, -1e-7, 1}};
  for (const Case& c : cases) EXPECT_EQ(sq.ContainsLocal(c.u, c.v), c.inside) << c.u << "," << c.v;
  const CSBVieleck L = Make({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
  // Inside the bounding box but in the notch of the L.
  EXPECT_EQ(L.ContainsLocal(1.5, 1.5), 0);
  EXPECT_EQ(L.ContainsLocal(0.5, 1.5), 1);
  EXPECT_EQ(L.ContainsLocal(1.5, 0.5), 1);
  EXPECT_EQ(CSBVieleck().ContainsLocal(0, 0), 0);
}

TEST(VieleckContains, AgreesWithRayCastingOnStarPolygons) {
  std::mt19937 rng(9);
  // The points reach 3.5 while the corners stay within radius 3, so outside points occur as well.
  std::uniform_real_distribution<double> rad(0.5, 3.0), jitter(0.0, 0.9), pt(-3.5, 3.5);
  for (int trial = 0; trial < 40; ++trial) {
    const int n = 3 + trial % 9;
    std::vector<UV> pts;
    for (int i = 0; i < n; ++i) {
      const double w = 2 * kPiVieleck * (i + jitter(rng)) / n, r = rad(rng);
      pts.push_back({r * std::cos(w), r * std::sin(w)});
    }
    const CSBVieleck a = Make(pts);
    ASSERT_EQ(a.IsInvalid(), 0);
    for (int k = 0; k < 200; ++k) {
      const double u = pt(rng), v = pt(rng);
      // The two tests may differ on or very near an edge, where ContainsLocal says inside; the
      // random points stand for the region away from it.
      EXPECT_EQ(a.ContainsLocal(u, v) == 1, RayInside(pts, u, v)) << u << "," << v;
    }
  }
}

TEST(VieleckContains, SpacePointsEdgesAndLineCrossings) {
  const CSBEbene tilted(CSBPunkt(1, 1, 1), CSBVektor(1, 0, 1), CSBVektor(0, 1, 0));
  const CSBVieleck sq = Make({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, tilted);
  ASSERT_EQ(sq.IsInvalid(), 0);
  const CSBPunkt inside = tilted.PointAt(0.5, 0.5);
  EXPECT_EQ(sq.ContainsPoint(inside), 1);
  EXPECT_EQ(inside.IsInside(sq), 1);
  // The plane's normal is along (-1, 0, 1), so lifting z by 0.01 puts the point about 0.007 off
  // the plane.
  EXPECT_EQ(sq.ContainsPoint(inside + CSBPunkt(0, 0, 0.01)), 0);  // off the plane

  double t = -1;
  // The point lies a quarter of the way from corner 0 to corner 1, and t returns that fraction of
  // the edge.
  EXPECT_EQ(sq.IsOnEdge(sq.GetCornerPoint(0) + (sq.GetCornerPoint(1) - sq.GetCornerPoint(0)) * 0.25, &t, 0), 1);
  EXPECT_NEAR(t, 0.25, 1e-12);
  EXPECT_EQ(sq.IsOnEdge(inside, &t, 0), 0);

  // A line through the middle crosses two edges; through a corner the two
  // crossings there coincide and count once.
  const CSBVieleck flat = Make({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  std::vector<CSBPunkt> pts;
  EXPECT_EQ(flat.IntersectLine(CSBGerade(CSBPunkt(-1, 1, 0), CSBPunkt(3, 1, 0)), pts), 2);
  EXPECT_EQ(flat.IntersectLine(CSBGerade(CSBPunkt(-1, -1, 0), CSBPunkt(3, 3, 0)), pts), 2);  // diagonal corners
  EXPECT_EQ(flat.IntersectLine(CSBGerade(CSBPunkt(-1, 1, 0), CSBPunkt(1, 3, 0)), pts), 1);  // touches (0,2)
  // The earlier calls filled pts with other points, so finding (0, 2) first shows that each call
  // starts the list afresh.
  EXPECT_TRUE(pts[0] == CSBPunkt(0, 2, 0));
  EXPECT_EQ(flat.IntersectLine(g_sbNullgerade, pts), 0);
}

TEST(VieleckConstruction, CopiesAndPointArrays) {
  const std::vector<CSBPunkt> pts = {CSBPunkt(0, 0, 0), CSBPunkt(3, 0, 0), CSBPunkt(0, 4, 0)};
  const CSBVieleck a(g_sbEbeneXY, pts);
  EXPECT_DOUBLE_EQ(a.GetSignedArea(), 6.0);
  const std::vector<CSBDPunkt> dpts = {CSBDPunkt(0, 0, 0, 1), CSBDPunkt(3, 0, 0, 1), CSBDPunkt(0, 4, 0, 1)};
  EXPECT_DOUBLE_EQ(CSBVieleck(g_sbEbeneXY, dpts).GetSignedArea(), 6.0);
  CSBVieleck b;
  b = a;
  EXPECT_EQ(b.IsInvalid(), 0);
  // Equal coordinates in the same order; the copy does not reorder the corners.
  EXPECT_EQ(b.coords, a.coords);
  b = b;  // self-assignment keeps the corners
  EXPECT_EQ(b.coords, a.coords);
  const CSBVieleck c(b);
  EXPECT_DOUBLE_EQ(c.GetSignedArea(), 6.0);
  // Corners given off the plane are projected into it.
  const std::vector<CSBPunkt> lifted = {CSBPunkt(0, 0, 5), CSBPunkt(3, 0, -1), CSBPunkt(0, 4, 2)};
  // Dropping the heights 5, -1 and 2 restores the 3 by 4 right triangle with area 6; measured in
  // space the lifted triangle would have about 14.15.
  EXPECT_DOUBLE_EQ(CSBVieleck(g_sbEbeneXY, lifted).GetSignedArea(), 6.0);
}

}  // namespace
