// Helper lines (dash-dot axes, fine dashed grids) are cut where they run
// through a text, and only they: every other shape keeps its place in the
// painting order, and the pieces of a cut line take the line's place.
#include <gtest/gtest.h>

#include <vector>

#include "platform/kurvex/shapes.h"

namespace {

using grum::kurvex::Shape;

Shape HelperCutLine(double x0, double y0, double x1, double y1, int style) {
  Shape s;
  s.kind = Shape::kPolyline;
  s.pts = {{x0, y0}, {x1, y1}};
  s.lineStyle = style;
  return s;
}

Shape HelperCutText(double x, double y) {
  Shape s;
  s.kind = Shape::kText;
  s.pts = {{x, y}};
  s.text = "M 12";
  s.height = 1.0;
  s.fill = true;
  s.stroke = false;
  return s;
}

TEST(KurvexHelperLines, CutLinesKeepTheirPlaceInTheOrder) {
  std::vector<Shape> shapes = {
      HelperCutLine(-20, 0.5, 20, 0.5, grum::kurvex::kDashDot),      // through the text: two pieces
      HelperCutLine(-20, 0.5, 20, 0.5, grum::kurvex::kSolid),        // not a helper line
      HelperCutLine(-20, 50, 20, 50, grum::kurvex::kDashedFine),     // far from any text
      HelperCutText(0, 0),
      HelperCutLine(1, -20, 1, 20, grum::kurvex::kDashedFine),       // through the text upright
      HelperCutLine(-20, -30, 20, -30, grum::kurvex::kDashDot),      // far again
  };
  shapes[4].color = 7;
  const grum::kurvex::Box text = grum::kurvex::ShapeBox(shapes[3]);
  ASSERT_FALSE(text.empty);
  grum::kurvex::ClearHelperLinesUnderTexts(shapes);

  // kind, style, y of the first point, x of the first point: in order.
  struct Expected {
    Shape::Kind kind;
    int style;
  };
  const Expected expected[] = {
      {Shape::kPolyline, grum::kurvex::kDashDot},     {Shape::kPolyline, grum::kurvex::kDashDot},
      {Shape::kPolyline, grum::kurvex::kSolid},       {Shape::kPolyline, grum::kurvex::kDashedFine},
      {Shape::kText, grum::kurvex::kSolid},           {Shape::kPolyline, grum::kurvex::kDashedFine},
      {Shape::kPolyline, grum::kurvex::kDashedFine},  {Shape::kPolyline, grum::kurvex::kDashDot},
  };
  ASSERT_EQ(shapes.size(), std::size(expected));
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(shapes[i].kind, expected[i].kind);
    if (shapes[i].kind != Shape::kText) {
      EXPECT_EQ(shapes[i].lineStyle, expected[i].style);
    }
  }
  // The horizontal pieces end a quarter of the text's height clear of it.
  EXPECT_DOUBLE_EQ(shapes[0].pts.front().x, -20.0);
  EXPECT_LE(shapes[0].pts.back().x, text.x0 - 0.2);
  EXPECT_GE(shapes[1].pts.front().x, text.x1 + 0.2);
  EXPECT_DOUBLE_EQ(shapes[1].pts.back().x, 20.0);
  // The solid line through the text and the far lines are as they were.
  EXPECT_EQ(shapes[2].pts.size(), 2u);
  EXPECT_DOUBLE_EQ(shapes[2].pts[1].x, 20.0);
  EXPECT_DOUBLE_EQ(shapes[3].pts[0].y, 50.0);
  EXPECT_DOUBLE_EQ(shapes[7].pts[0].y, -30.0);
  // The upright pieces keep the line's paint, below and above the text.
  EXPECT_EQ(shapes[5].color, 7);
  EXPECT_EQ(shapes[6].color, 7);
  EXPECT_LE(shapes[5].pts.back().y, text.y0 - 0.2);
  EXPECT_GE(shapes[6].pts.front().y, text.y1 + 0.2);
}

TEST(KurvexHelperLines, NothingCutLeavesTheShapesAsTheyWere) {
  std::vector<Shape> shapes = {HelperCutText(0, 0), HelperCutLine(-20, 40, 20, 40, grum::kurvex::kDashDot),
                               HelperCutLine(-20, 0.5, 20, 0.5, grum::kurvex::kSolid)};
  grum::kurvex::ClearHelperLinesUnderTexts(shapes);
  ASSERT_EQ(shapes.size(), 3u);
  EXPECT_EQ(shapes[0].kind, Shape::kText);
  EXPECT_EQ(shapes[1].lineStyle, grum::kurvex::kDashDot);
  EXPECT_EQ(shapes[2].lineStyle, grum::kurvex::kSolid);
  EXPECT_EQ(shapes[1].pts.size(), 2u);
}

}  // namespace
