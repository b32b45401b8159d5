// The small 2D symbols and the axis symbols: corners, dimension points, collar
// spans, disc and dot centres per flag, axis-cross positions, worked out by
// hand in each case.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/kurvex/kurvex2d.h"
#include "platform/kurvex/kurvex3d.h"
#include "sketch/figures2d.h"
#include "sketch/painter.h"

using namespace grum::sketch;
using grum::kurvex::KurvexCall;

namespace {

struct FigureF {
  SketchPainter p;
  CKurvex2D k{400, 300};
  FigureF() {
    p.InitDrawStylePair();
    k.StartRecording();
  }
  std::vector<KurvexCall> Named(const std::string& name) const {
    std::vector<KurvexCall> out;
    for (const auto& c : k.Calls())
      if (c.name == name) out.push_back(c);
    return out;
  }
};

// The x and y arrays of a recorded DrawPolygon as points.
std::vector<XY> PolygonPoints(const KurvexCall& c) {
  const auto& xs = std::get<std::vector<double>>(c.args[1]);
  const auto& ys = std::get<std::vector<double>>(c.args[2]);
  std::vector<XY> pts;
  for (std::size_t i = 0; i < xs.size(); ++i) pts.emplace_back(xs[i], ys[i]);
  return pts;
}

void ExpectPoints(const std::vector<XY>& got, const std::vector<XY>& want, double tol = 1e-9) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, tol) << "point " << i;
    EXPECT_NEAR(got[i].y, want[i].y, tol) << "point " << i;
  }
}

bool SameStyle(const DrawStyle& a, const DrawStyle& b) {
  return a.lineColor == b.lineColor && a.lineMode == b.lineMode && a.fillColor == b.fillColor &&
         a.fillMode == b.fillMode && a.colorFlag == b.colorFlag && a.textHeight == b.textHeight &&
         a.fontSize == b.fontSize && a.markColor == b.markColor;
}

// Centres and diameters of the discs drawn through DrawCircle2D (a fill and an
// outline triangle each: centre, then a point on the rim).
struct Disc {
  double x, y, d;
};
std::vector<Disc> Discs(const FigureF& f) {
  std::vector<Disc> out;
  const auto tris = f.Named("DrawTriangle");
  for (std::size_t i = 0; i + 1 < tris.size(); i += 2)
    out.push_back({tris[i].Num(0), tris[i].Num(1), 2.0 * (tris[i].Num(2) - tris[i].Num(0))});
  return out;
}

}  // namespace

TEST(SketchFigures, RotatedRectangleCornersAndDimensionPoints) {
  {
    FigureF f;
    DrawRotatedRectanglePlain2D(f.p, &f.k, XY(0, 0), 0.0, 4, 2);
    const auto polys = f.Named("DrawPolygon");
    ASSERT_EQ(polys.size(), 1u);  // the default style draws no fill pass
    ExpectPoints(PolygonPoints(polys[0]), {XY(2, 1), XY(-2, 1), XY(-2, -1), XY(2, -1)});
  }
  {
    // Turned by 90 degrees: width along +y, the first corner at P + (a/2) u + (b/2) n.
    FigureF f;
    DrawRotatedRectanglePlain2D(f.p, &f.k, XY(1, 1), M_PI / 2, 4, 2);
    ExpectPoints(PolygonPoints(f.Named("DrawPolygon")[0]), {XY(0, 3), XY(0, -1), XY(2, -1), XY(2, 3)});
  }
  FigureF f;
  f.p.style.lineColor = 0x123456;
  f.p.style.textHeight = 0.3f;
  const DrawStyle before = f.p.style;
  DrawRotatedRectangle2D(f.p, &f.k, XY(0, 0), 0.0, 4, 2, true, 0.5, "4.00", 1, "2.00", 2, "0", 3);
  const auto dims = f.Named("DrawDimensionEx");
  ASSERT_EQ(dims.size(), 2u);
  // Width line d below the bottom edge, height line d right of the right edge.
  EXPECT_NEAR(dims[0].Num(0), -2, 1e-9);
  EXPECT_NEAR(dims[0].Num(1), -1.5, 1e-9);
  EXPECT_NEAR(dims[0].Num(2), 2, 1e-9);
  EXPECT_NEAR(dims[0].Num(3), -1.5, 1e-9);
  // The height dimension's a = -0.001 moves it by 1.001 (the dimension's own offset rule).
  EXPECT_NEAR(dims[1].Num(0), 2.5 - 1.001, 1e-9);
  EXPECT_NEAR(dims[1].Num(1), -1, 1e-9);
  EXPECT_NEAR(dims[1].Num(3), 1, 1e-9);
  // Their texts beyond the outer ends (start of the width, top of the
  // height), off the rectangle's edges.
  EXPECT_EQ(dims[0].Num(11), -1.0);
  EXPECT_EQ(dims[1].Num(11), 1.0);
  {
    // Turned by 0.35 with its angle mark at the lower-left corner: the width
    // runs d above the top edge and the height d left of the left edge, their
    // texts beyond the top-right and the upper-left ends, away from the mark.
    FigureF t;
    t.p.style.textHeight = 0.3f;
    const double phi = 0.35, c = std::cos(phi), sn = std::sin(phi);
    DrawRotatedRectangle2D(t.p, &t.k, XY(0, 0), phi, 4, 2, true, 0.6, "4.00", 1, "2.00", 2, "20.05", 3);
    const auto td = t.Named("DrawDimensionEx");
    ASSERT_EQ(td.size(), 2u);
    // Upper left corner Q3 = -2 u + n, lower left Q4 = -2 u - n; u = (c, s), n = (-s, c).
    const double q3x = -2 * c - sn, q3y = -2 * sn + c, q4x = -2 * c + sn, q4y = -2 * sn - c;
    EXPECT_NEAR(td[0].Num(0), q3x - 0.6 * sn, 1e-9);
    EXPECT_NEAR(td[0].Num(1), q3y + 0.6 * c, 1e-9);
    EXPECT_NEAR(td[0].Num(2), q3x - 0.6 * sn + 4 * c, 1e-9);
    EXPECT_EQ(td[0].Num(11), 1.0);
    EXPECT_NEAR(td[1].Num(0), q4x - 0.6 * c - 1.001, 1e-9);  // moved by the offset rule, as above
    EXPECT_NEAR(td[1].Num(1), q4y - 0.6 * sn, 1e-9);
    EXPECT_EQ(td[1].Num(11), 1.0);
    EXPECT_EQ(t.Named("DrawText").size(), 1u) << "the angle mark's label";
  }
  // phi = 0: no angle mark (below half a degree) although text and id are given.
  EXPECT_TRUE(f.Named("DrawText").empty());
  EXPECT_TRUE(SameStyle(f.p.style, before));
  // Identifier 0 or an empty text leaves a dimension out.
  FigureF g;
  DrawRotatedRectangle2D(g.p, &g.k, XY(0, 0), 0.0, 4, 2, true, 0.5, "", 1, "2.00", 0, "", 0);
  EXPECT_TRUE(g.Named("DrawDimensionEx").empty());
  DrawRotatedRectanglePlain2D(g.p, nullptr, XY(0, 0), 0.3, 4, 2);
}

TEST(SketchFigures, AngleMarkTurnsTheLeg) {
  struct Case {
    XY B;
    double angle;
    XY E;
    double labelX;
    const char* label;
  };
  const double c30 = std::cos(M_PI / 6), s30 = 0.5;
  const std::vector<Case> cases = {
      // B on +x, +30 degrees: E counter-clockwise; label right of the legs.
      {XY(1, 0), M_PI / 6, XY(c30, s30), 1.0, "30.00"},
      // -30 degrees: E below.
      {XY(1, 0), -M_PI / 6, XY(c30, -s30), 1.0, "30.00"},
      // B on +y, +90 degrees: E on -x; B.x = A.x puts the label at B.x.
      {XY(0, 2), M_PI / 2, XY(-2, 0), 0.0, "90.00"},
  };
  for (const Case& c : cases) {
    FigureF f;
    const DrawStyle before = f.p.style;
    DrawAngleMark2D(f.p, &f.k, XY(0, 0), c.B, c.angle, "", 0);
    const auto lines = f.Named("DrawLine");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(lines[1].Num(2), c.E.x, 1e-6);
    EXPECT_NEAR(lines[1].Num(3), c.E.y, 1e-6);
    const auto texts = f.Named("DrawText");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Text(4), c.label);
    EXPECT_NEAR(texts[0].Num(0), c.labelX, 1e-6);
    EXPECT_NEAR(texts[0].Num(1), (c.E.y + c.B.y) / 2, 1e-6);
    EXPECT_TRUE(SameStyle(f.p.style, before));
  }
  FigureF f;
  DrawAngleMark2D(f.p, &f.k, XY(0, 0), XY(1, 0), 0.008, "x", 4);  // 0.46 degrees
  EXPECT_TRUE(f.k.Calls().empty());
}

TEST(SketchFigures, ShaftCollarSpans) {
  struct Case {
    XY P0, P1;
    std::vector<XY> shaft, wide, narrow;
  };
  const std::vector<Case> cases = {
      {XY(0, 10), XY(0, 0),
       {XY(-0.5, 0), XY(-0.5, 12), XY(0.5, 12), XY(0.5, 0)},
       {XY(-0.85, 10), XY(-0.85, 10.4), XY(0.85, 10.4), XY(0.85, 10)},
       {XY(-0.7, 10.4), XY(-0.7, 11.4), XY(0.7, 11.4), XY(0.7, 10.4)}},
      // Along +x: local left (-x) becomes +y.
      {XY(10, 0), XY(0, 0),
       {XY(0, 0.5), XY(12, 0.5), XY(12, -0.5), XY(0, -0.5)},
       {XY(10, 0.85), XY(10.4, 0.85), XY(10.4, -0.85), XY(10, -0.85)},
       {XY(10.4, 0.7), XY(11.4, 0.7), XY(11.4, -0.7), XY(10.4, -0.7)}},
  };
  for (const Case& c : cases) {
    FigureF f;
    DrawShaftWithCollars2D(f.p, &f.k, c.P0, c.P1, 1, 2);
    const auto polys = f.Named("DrawPolygon");
    ASSERT_EQ(polys.size(), 3u);
    // The direction of a vertical line comes from the guarded arctangent
    // (a right angle good to 2e-8).
    ExpectPoints(PolygonPoints(polys[0]), c.shaft, 1e-6);
    ExpectPoints(PolygonPoints(polys[1]), c.wide, 1e-6);
    ExpectPoints(PolygonPoints(polys[2]), c.narrow, 1e-6);
  }
  for (double w : {0.0, -1.0}) {
    FigureF f;
    DrawShaftWithCollars2D(f.p, &f.k, XY(0, 10), XY(0, 0), w, 2);
    EXPECT_TRUE(f.k.Calls().empty());
  }
}

TEST(SketchFigures, DiscCentreForEachFlag) {
  struct Case {
    int flags;
    XY centre;
  };
  // Box (0, 0)-(4, 2), d = 1: D = 2.
  const std::vector<Case> cases = {{0, XY(1, 1)},  {2, XY(3, 1)},  {32, XY(2, 1)}, {34, XY(2, 1)},
                                   {4, XY(1, 1)},  {1, XY(1, 1)},  {8, XY(1, 1)},  {16, XY(1, 1)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    FigureF f;
    DrawDiscWithDots2D(f.p, &f.k, XY(0, 0), XY(4, 2), 1, c.flags, 0);
    const auto d = Discs(f);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_NEAR(d[0].x, c.centre.x, 1e-9);
    EXPECT_NEAR(d[0].y, c.centre.y, 1e-9);
    EXPECT_NEAR(d[0].d, 2, 1e-9);
  }
  // A tall box: top and vertical centre move the disc up.
  for (auto [flags, cy] : std::vector<std::pair<int, double>>{{4, 5}, {16, 3}, {20, 3}}) {
    FigureF f;
    DrawDiscWithDots2D(f.p, &f.k, XY(0, 0), XY(2, 6), 1, flags, 0);
    EXPECT_NEAR(Discs(f)[0].y, cy, 1e-9) << flags;
  }
}

TEST(SketchFigures, DiscDotsStepByWholeDegrees) {
  {
    FigureF f;
    const DrawStyle before = f.p.style;
    DrawDiscWithDots2D(f.p, &f.k, XY(0, 0), XY(4, 2), 1, 0, 4);
    const auto d = Discs(f);
    ASSERT_EQ(d.size(), 5u);
    // rd = 1 - 0.2 = 0.8 at 90, 180, 270, 0 degrees; diameter 0.05 * 2.
    const XY want[4] = {XY(1, 1.8), XY(0.2, 1), XY(1, 0.2), XY(1.8, 1)};
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(d[i + 1].x, want[i].x, 1e-9);
      EXPECT_NEAR(d[i + 1].y, want[i].y, 1e-9);
      EXPECT_NEAR(d[i + 1].d, 0.1, 1e-9);
    }
    EXPECT_TRUE(SameStyle(f.p.style, before));
  }
  FigureF f;
  DrawDiscWithDots2D(f.p, &f.k, XY(0, 0), XY(4, 2), 1, 0, 7);
  const auto d = Discs(f);
  ASSERT_EQ(d.size(), 8u);
  // 360 div 7 = 51: the last dot at 90 + 6 * 51 = 396 = 36 degrees.
  EXPECT_NEAR(d[7].x, 1 + 0.8 * std::cos(36 * M_PI / 180), 1e-9);
  EXPECT_NEAR(d[7].y, 1 + 0.8 * std::sin(36 * M_PI / 180), 1e-9);
  // d = 0: nothing (no size to fit); n <= 0: the disc alone.
  FigureF z;
  DrawDiscWithDots2D(z.p, &z.k, XY(0, 0), XY(4, 2), 0, 0, 4);
  EXPECT_TRUE(z.k.Calls().empty());
  FigureF n;
  DrawDiscWithDots2D(n.p, &n.k, XY(0, 0), XY(4, 2), 1, 0, -2);
  EXPECT_EQ(Discs(n).size(), 1u);
}

TEST(SketchFigures, RectangleWithDotsAndEdge) {
  {
    FigureF f;
    const DrawStyle before = f.p.style;
    DrawRectangleWithDots2D(f.p, &f.k, XY(0, 0), XY(10, 4), 1, 2, 0, 2);
    const auto rects = f.Named("DrawRectangle");
    ASSERT_EQ(rects.size(), 2u);  // fill and outline pass
    EXPECT_NEAR(rects[0].Num(2), 2, 1e-9);
    EXPECT_NEAR(rects[0].Num(3), 4, 1e-9);
    const auto d = Discs(f);
    ASSERT_EQ(d.size(), 4u);
    const XY want[4] = {XY(0.2, 1), XY(1.8, 1), XY(0.2, 3), XY(1.8, 3)};
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(d[i].x, want[i].x, 1e-9);
      EXPECT_NEAR(d[i].y, want[i].y, 1e-9);
      EXPECT_NEAR(d[i].d, 0.1, 1e-9);
    }
    EXPECT_TRUE(SameStyle(f.p.style, before));
  }
  for (auto [flags, left] : std::vector<std::pair<int, double>>{{32, 4}, {2, 8}, {34, 4}}) {
    FigureF f;
    DrawRectangleWithDots2D(f.p, &f.k, XY(0, 0), XY(10, 4), 1, 2, flags, 0);
    EXPECT_NEAR(f.Named("DrawRectangle")[0].Num(0), left, 1e-9) << flags;
    EXPECT_NEAR(f.Named("DrawRectangle")[0].Num(2), left + 2, 1e-9) << flags;
  }
  for (auto [a, b] : std::vector<std::pair<double, double>>{{0, 2}, {1, 0}}) {
    FigureF f;
    DrawRectangleWithDots2D(f.p, &f.k, XY(0, 0), XY(10, 4), a, b, 0, 2);
    EXPECT_TRUE(f.k.Calls().empty());
  }
  struct Edge {
    int code;
    std::vector<double> line;  // empty: none
  };
  for (const Edge& e : std::vector<Edge>{{1, {0, 0, 0, 2}}, {2, {3, 0, 3, 2}}, {4, {0, 2, 3, 2}}, {8, {0, 0, 3, 0}},
                                         {3, {}}, {0, {}}}) {
    FigureF f;
    const DrawStyle before = f.p.style;
    DrawRectangleWithEdge2D(f.p, &f.k, XY(0, 0), XY(3, 2), e.code);
    const auto lines = f.Named("DrawLine");
    EXPECT_EQ(f.Named("DrawRectangle").size(), 2u);
    if (e.line.empty()) {
      EXPECT_TRUE(lines.empty()) << e.code;
    } else {
      ASSERT_EQ(lines.size(), 1u) << e.code;
      for (int i = 0; i < 4; ++i) EXPECT_EQ(lines[0].Num(i), e.line[i]) << e.code;
    }
    EXPECT_TRUE(SameStyle(f.p.style, before));
  }
}

TEST(SketchFigures, AxisCrossPositions) {
  struct Case {
    int flags;
    bool mx, my;
    XY origin, xEnd, yEnd, second;
    double firstY;
  };
  // World rectangle x 0..20, y 0..10, size 20: s = 2, a = 0.5, t = 0.7.
  const std::vector<Case> cases = {
      {1 + 8, false, false, XY(0, 2), XY(2, 2), XY(0, 0), XY(0.25, 0), 1.1},
      {1 + 8, false, true, XY(0, 0), XY(2, 0), XY(0, 2), XY(0.25, 1.3), 0.2},
      {1 + 8, true, false, XY(2, 2), XY(0, 2), XY(2, 0), XY(2.25, 0), 1.1},
      {2 + 4, false, false, XY(18, 10), XY(20, 10), XY(18, 8), XY(18.25, 8), 9.1},
      // Centre: shifted by half an arrow, so the arrows' middle lies at (10, 5).
      {32 + 16, false, false, XY(9, 6), XY(11, 6), XY(9, 4), XY(9.25, 4), 5.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    FigureF f;
    f.k.Method34(0, 0, 20, 10);
    f.k.StartRecording();
    const DrawStyle before = f.p.style;
    DrawViewAxes2D(f.p, &f.k, c.flags, c.mx, "x", c.my, "y", 20);
    const auto lines = f.Named("DrawLine");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(lines[0].Num(0), c.origin.x, 1e-9);
    EXPECT_NEAR(lines[0].Num(1), c.origin.y, 1e-9);
    EXPECT_NEAR(lines[0].Num(2), c.xEnd.x, 1e-9);
    EXPECT_NEAR(lines[0].Num(3), c.xEnd.y, 1e-9);
    EXPECT_NEAR(lines[1].Num(2), c.yEnd.x, 1e-9);
    EXPECT_NEAR(lines[1].Num(3), c.yEnd.y, 1e-9);
    const auto texts = f.Named("DrawText");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NEAR(texts[0].Num(1), c.firstY, 1e-9);
    EXPECT_NEAR(texts[0].Num(3), 0.7, 1e-6);
    const double tw = f.k.GetTextWidth(0.7, "x");
    EXPECT_NEAR(texts[0].Num(0), c.mx ? c.xEnd.x : c.xEnd.x - tw, 1e-9);  // ends at the tip unless mirrored
    EXPECT_NEAR(texts[1].Num(0), c.second.x, 1e-9);
    EXPECT_NEAR(texts[1].Num(1), c.second.y, 1e-9);
    EXPECT_TRUE(SameStyle(f.p.style, before));
  }
}

TEST(SketchFigures, AxisTripod) {
  CKurvex3D k;
  k.StartRecording();
  DrawAxisTripod3D(&k, XYZ(1, 1, 1), XYZ(1, 2, 0), false);
  const auto calls = k.CallStrings();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0], "Method2(2, [1, 1, 1, 2, 1, 1])");
  EXPECT_EQ(calls[1], "Method2(2, [1, 1, 1, 1, 3, 1])");
  EXPECT_EQ(calls[2], "Method2(2, [1, 1, 1, 1, 1, 1])");  // zero length
  CKurvex3D l;
  l.StartRecording();
  DrawAxisTripod3D(&l, XYZ(0, 0, 0), XYZ(1, 1, 1), true);
  ASSERT_EQ(l.CallStrings().size(), 6u);
  EXPECT_EQ(l.CallStrings()[5], "Method17([0, 0, 1], \"Z\")");
  DrawAxisTripod3D(nullptr, XYZ(0, 0, 0), XYZ(1, 1, 1), true);
}
