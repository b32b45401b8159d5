// Recorded call sequences of the primitives, compared exactly (numbers within
// a tolerance), and the mended limits: empty outlines, long polygons, points
// that are not finite.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "geometry/conversions.h"
#include "platform/kurvex/kurvex2d.h"
#include "platform/kurvex/kurvex3d.h"
#include "sketch/painter.h"
#include "tests/sketch/calls.h"

using grum::sketch::test::Call;
using grum::sketch::test::SameCalls;
using V = std::vector<double>;

namespace {

struct Fixture {
  SketchPainter p;
  CKurvex2D k2{400, 300};
  CKurvex3D k3;
  Fixture() {
    p.InitDrawStylePair();
    k2.StartRecording();
    k3.StartRecording();
  }
};

const double kNan = std::numeric_limits<double>::quiet_NaN();

}  // namespace

TEST(SketchCalls, ArrowWithIdentifier) {
  Fixture f;
  f.p.DrawArrow2D(&f.k2, 0, 0, 10, 0, 3, 7);
  // Head (10, 0), (7, -1), (7, 1) to 1e-4: the shaft's dy is nudged to 0.0001.
  EXPECT_TRUE(SameCalls(f.k2.Calls(), {{"Method21", {7.0, 2.0}},
                                       {"SetColor", {double(0xc04040), 0.0, 3.0, 1.0}},
                                       {"DrawLine", {0.0, 0.0, 10.0, 0.0}},
                                       {"SetColor", {0.0, 0.0, 3.0, 1.0}},
                                       {"DrawPolygon", {3.0, V{10, 7, 7}, V{0, -1, 1}}},
                                       {"Method21", {0.0, 0.0}},
                                       {"SetColor", {0.0, 0.0, 3.0, 1.0}}},
                        1e-4));
  // Straight up: dx nudged, the head still points up.
  Fixture g;
  g.p.DrawArrow2D(&g.k2, 0, 0, 0, 10, 3, 0);
  EXPECT_TRUE(SameCalls(g.k2.Calls(), {{"DrawLine", {0.0, 0.0, 0.0, 10.0}},
                                       {"SetColor", {0.0, 0.0, 3.0, 1.0}},
                                       {"DrawPolygon", {3.0, V{0, 1, -1}, V{10, 7, 7}}}},
                        1e-4));
}

TEST(SketchCalls, ArcArrowDimensionsCirclesPolygons) {
  Fixture f;
  // Quarter arc of radius 2 about the origin, head 60 % of the radius.
  f.p.DrawArcArrow2D(&f.k2, XY(0, 0), XY(2, 0), 90, -5, -1);
  const double L = 1.2, back = std::atan(L / 2.0);
  const double bx = 2 * std::cos(M_PI / 2 - back), by = 2 * std::sin(M_PI / 2 - back);
  const auto& c = f.k2.Calls();
  ASSERT_GE(c.size(), 4u);
  EXPECT_TRUE(SameCalls({c[0], c[1], c[2], c[3]}, {{"SetColor", {0.0, 0.0, 3.0, 1.0}},
                                                  {"DrawTriangle", {0.0, 0.0, 2.0, 0.0, 0.0, 2.0}},
                                                  {"SetColor", {0.0, 0.0, 0.0, 1.0}},
                                                  {"DrawLine", {bx, by, 0.0, 2.0}}}));
  // Restored style sent twice at the end.
  EXPECT_EQ(c[c.size() - 1].ToString(), "SetColor(0, 0, 3, 1)");
  EXPECT_EQ(c[c.size() - 2].ToString(), "SetColor(0, 0, 3, 1)");

  // A vertical dimension moves its x by -1.0001 and a becomes 1; c = 0 gives 0.5.
  Fixture d;
  d.p.DrawDimensionNudged2D(&d.k2, XY(2, 0), XY(2, 5), "5.00", 0, 0, 1);
  EXPECT_TRUE(SameCalls(d.k2.Calls(), {{"Method21", {0.0, 0.0}},
                                       {"SetColor", {double(0xc04040), 0.0, 3.0, 1.0}},
                                       {"DrawDimensionEx", {0.9999, 0.0, 0.9999, 5.0, 1.0, 0.0, 1.0, 0.5,
                                                            std::string("5.00"), 2.0, 0.0, 1.0}},
                                       {"Method21", {0.0, 0.0}},
                                       {"SetColor", {0.0, 0.0, 3.0, 1.0}},
                                       {"SetColor", {0.0, 0.0, 3.0, 1.0}}}));
  // A horizontal one keeps a = 0 and passes b = -0.0001; equal points draw nothing.
  Fixture h;
  h.p.DrawDimensionNudged2D(&h.k2, XY(0, 0), XY(4, 0), "", 6, 0.3, -1);
  h.p.DrawDimension2D(&h.k2, 1, 1, 1, 1, 0, 0, "", 0, 0, 0);
  ASSERT_EQ(h.k2.Calls().size(), 6u);
  EXPECT_TRUE(SameCalls({h.k2.Calls()[0], h.k2.Calls()[2]},
                        {{"Method21", {6.0, 2.0}},
                         {"DrawDimensionEx", {0.0, 0.0, 4.0, 0.0, 0.0, -0.0001, 1.0, 0.3, std::string(""), 2.0, 0.0, -1.0}}}));

  // Circle: a filled pass in the fill colour, then the outline; both always.
  Fixture o;
  o.p.style.fillColor = 0xff;
  o.p.DrawCircle2D(&o.k2, 1, 2, 3);
  EXPECT_TRUE(SameCalls(o.k2.Calls(), {{"SetColor", {255.0, 0.0, 3.0, 1.0}},
                                       {"DrawTriangle", {1.0, 2.0, 2.5, 2.0, 2.5, 2.0}},
                                       {"SetColor", {0.0, 0.0, 3.0, 1.0}},
                                       {"DrawTriangle", {1.0, 2.0, 2.5, 2.0, 2.5, 2.0}},
                                       {"SetColor", {0.0, 0.0, 3.0, 1.0}},
                                       {"SetColor", {0.0, 0.0, 3.0, 1.0}}}));

  // Polygon: outline only with fill mode 3, fill then outline with 0.
  Fixture q;
  const XYVector tri = {XY(0, 0), XY(1, 0), XY(0, 1)};
  q.p.DrawPolygon2D(&q.k2, tri);
  q.p.style.fillMode = 0;
  q.p.style.colorFlag = 5;
  q.p.DrawPolygon2D(&q.k2, tri);
  EXPECT_TRUE(SameCalls(q.k2.Calls(), {{"SetColor", {0.0, 0.0, 3.0, 1.0}},
                                       {"DrawPolygon", {3.0, V{0, 1, 0}, V{0, 0, 1}}},
                                       {"SetColor", {0.0, 0.0, 0.0, 1.0}},
                                       {"DrawPolygon", {3.0, V{0, 1, 0}, V{0, 0, 1}}},
                                       {"SetColor", {0.0, 0.0, 3.0, 1.0}},
                                       {"DrawPolygon", {3.0, V{0, 1, 0}, V{0, 0, 1}}}}));
}

TEST(SketchCalls, TextsAndWidths) {
  Fixture f;
  f.p.style.colorFlag = 0;
  f.p.DrawText2D(&f.k2, XY(1, 2), "a", 0);
  EXPECT_EQ(f.p.style.colorFlag, 0);
  f.p.style.colorFlag = 7;
  f.p.DrawRotatedText2D(&f.k2, 45, XY(1, 2), "b", 3);
  EXPECT_EQ(f.p.style.colorFlag, 1) << "normalised";
  EXPECT_EQ(f.k2.CallStrings(), (std::vector<std::string>{
                                    "Method21(0, 0)", "SetColor(0, 0, 3, 0)", "DrawText(1, 2, 0, 1, \"a\")",
                                    "Method21(0, 0)", "Method21(3, 2)", "SetColor(12599360, 0, 3, 1)",
                                    "DrawText(1, 2, 45, 1, \"b\")", "Method21(0, 0)"}));
  EXPECT_DOUBLE_EQ(f.p.TextWidthAt2D(&f.k2, "Abc", -1.0f), f.p.TextWidth2D(&f.k2, "Abc"));
  EXPECT_GT(f.p.TextWidth2D(&f.k2, "Abc"), 0.0);
  // Aligned: flags 34 move the text left by one and a half widths.
  f.k2.ClearCalls();
  const double w = f.p.TextWidth2D(&f.k2, "xyz");
  f.k2.ClearCalls();
  f.p.DrawAlignedText2D(&f.k2, 10, 0, 34, "xyz", 0);
  ASSERT_EQ(f.k2.Calls().size(), 5u);
  EXPECT_NEAR(f.k2.Calls()[3].Num(0), 10 - 1.5 * w, 1e-12);
}

TEST(SketchCalls, FittingTheWorldRectangle) {
  // A 10 x 10 world in a 200 x 100 window: x widened by 5 on each side.
  Fixture f;
  CKurvex2D k(200, 100);
  k.Method34(0, 0, 10, 10);
  XY a, b;
  f.p.FitWorldRectToClient2D(&k, a, b, false);
  EXPECT_NEAR(a.x, -5.0, 1e-12);
  EXPECT_NEAR(b.x, 15.0, 1e-12);
  EXPECT_NEAR(a.y, 0.0, 1e-12);
  EXPECT_NEAR(b.y, 10.0, 1e-12);
  // With a factor of 100 % the frame's text height is the fitted height.
  CKurvex2D g(200, 100);
  double out = -1.0;
  const double s = f.p.SketchDrawFrame2D(&g, XY(0, 0), XY(10, 10), 100, &out, true, false);
  EXPECT_NEAR(s, 10.0, 1e-9);  // the 10 x 10 world keeps its height in a wide window
  EXPECT_EQ(out, s);
  EXPECT_FLOAT_EQ(f.p.style.textHeight, static_cast<float>(s));
  // The white line and two corner marks stay (no clear).
  EXPECT_EQ(g.Scene().prims.size(), 3u);
  double untouched = 3.0;
  EXPECT_EQ(f.p.SketchDrawFrame2D(nullptr, XY(0, 0), XY(1, 1), 100, &untouched, true, true), 0.0);
  EXPECT_EQ(untouched, 3.0);
  EXPECT_EQ(WorldMinCorner2D(nullptr).x, 0.0);
}

TEST(SketchCalls, PointListsPrismsCylindersValueMarks) {
  Fixture f;
  DrawPointList3D(&f.k3, {XYZ(0, 0, 0), XYZ(1, 0, 0), XYZ(1, 1, 0)}, true);
  EXPECT_TRUE(SameCalls(f.k3.Calls(), {{"Method2", {2.0, V{0, 0, 0, 1, 0, 0}}}, {"Method2", {2.0, V{1, 0, 0, 1, 1, 0}}}}));
  // A closed outline of 5 points extrudes as a 4-gon, mirrored in x, top first.
  f.k3.ClearCalls();
  f.p.ExtrudePolygon3D(&f.k3, {XY(0, 0), XY(2, 0), XY(2, 1), XY(0, 1), XY(0, 0)}, 2, -1);
  EXPECT_TRUE(SameCalls(f.k3.Calls(), {{"Method5", {4.0, V{-0.0, 0, -2, 0, -2, 1, -0.0, 1}}},
                                       {"Method6", {V{0, 0, 2}, V{0, 0, -1}, 1.0, 1.0, 0.0}}}));
  // Without detail: half the corners and negated handles.
  f.k3.ClearCalls();
  f.p.style.detail3D = false;
  f.p.DrawCylinder3D(&f.k3, XYZ(0, 0, 0), XYZ(0, 0, 3), -0.5f, 16);
  ASSERT_EQ(f.k3.Calls().size(), 2u);
  EXPECT_EQ(f.k3.Calls()[0].Num(0), 8.0);
  EXPECT_EQ(f.k3.Calls()[1].Num(2), -2.0);
  const auto& ring = std::get<std::vector<double>>(f.k3.Calls()[0].args[1]);
  EXPECT_NEAR(ring[0], 0.25, 1e-7) << "a negative diameter counts as its size";
  // Value marks: L = 10, pct -1 (20), vref 5, values 5, 1, 0 -> 10, 3, 3, head 2.
  f.k3.ClearCalls();
  DrawValueArrows3D(&f.k3, {{XYZ(0, 0, 0), 5.0f}, {XYZ(1, 0, 0), 1.0f}, {XYZ(2, 0, 0), 0.0f}}, 5, 10, 0, 0, 0, -1,
                    "q", -1);
  EXPECT_TRUE(SameCalls(f.k3.Calls(), {{"Method15", {3.0, V{0, 0, 0, 1, 0, 0, 2, 0, 0}, V{0, 0, -1}, 2.0,
                                                     V{10, 3, 3}, std::string("q")}}}));
  // All values zero: nothing.
  f.k3.ClearCalls();
  DrawValueArrows3D(&f.k3, {{XYZ(0, 0, 0), 0.0f}}, 5, 10, 0, 0, 0, -1, "q", -1);
  EXPECT_TRUE(f.k3.Calls().empty());
  // Registered outlines stay with the painter, in call order.
  const int h1 = f.p.RegisterOutline3D(&f.k3, {XY(0, 0), XY(1, 0), XY(0, 1)});
  const int h2 = f.p.RegisterOutline3D(&f.k3, {XY(0, 0), XY(2, 0), XY(0, 2)});
  ASSERT_EQ(f.p.outlines.size(), 2u);
  EXPECT_EQ(f.p.outlines[0].handle, h1);
  EXPECT_EQ(f.p.outlines[1].handle, h2);
  EXPECT_EQ(f.p.outlines[1].outline[1].x, 2.0);
}

TEST(SketchCalls, DimensionPlaneTaperedBody3D) {
  Fixture f;
  f.p.DrawDimension3D(&f.k3, XYZ(0, 0, 0), XYZ(5, 0, 0), "5 m");
  f.p.DrawDimension3D(&f.k3, XYZ(0, 0, 0), XYZ(0, 0, 5), "");
  f.p.DrawDimension3D(&f.k3, XYZ(2, 0, 0), XYZ(0, 0, 0), "");
  EXPECT_TRUE(SameCalls(f.k3.Calls(), {{"Method16", {double(0xc04040), 1.0, std::string("Arial"), 16.0, 1.0}},
                                       {"Method18", {V{0, 0, 0}, V{5, 0, 0}, V{0, 0.001, 0}, V{5, 0, 0}, std::string("5 m")}},
                                       {"Method16", {double(0xc04040), 1.0, std::string("Arial"), 16.0, 1.0}},
                                       {"Method18", {V{0, 0, 0}, V{0, 0, 5}, V{0.001, 0, 0}, V{0, 0, 5}, std::string("")}},
                                       {"Method16", {double(0xc04040), 1.0, std::string("Arial"), 16.0, 1.0}},
                                       {"Method18", {V{2, 0, 0}, V{0, 0, 0}, V{2, 0.001, 0}, V{-2, 0, 0}, std::string("")}}}));
  f.k3.ClearCalls();
  const CSBEbene plane = MakePlaneFromCoords(XYZ(0, 0, 0), XYZ(2, 0, 0), XYZ(0, 1, 0));
  f.p.DrawPlane3D(&f.k3, plane, true, true);
  f.p.DrawPlane3D(&f.k3, plane, true, false);
  f.p.DrawPlane3D(&f.k3, plane, false, true);
  EXPECT_TRUE(SameCalls(f.k3.Calls(), {{"Method2", {2.0, V{0, 0, 0, 2, 0, 0}}},
                                       {"Method2", {2.0, V{2, 0, 0, 2, 1, 0}}},
                                       {"Method2", {2.0, V{2, 1, 0, 0, 1, 0}}},
                                       {"Method2", {2.0, V{0, 1, 0, 0, 0, 0}}},
                                       {"Method2", {2.0, V{0, 0, 0, 2, 0, 0}}},
                                       {"Method2", {2.0, V{2, 0, 0, 0, 1, 0}}},
                                       {"Method2", {2.0, V{0, 1, 0, 0, 0, 0}}},
                                       {"DrawPolygonPtr", {4.0, V{0, 0, 0, 2, 0, 0, 2, 1, 0, 0, 1, 0}, 1.0}}}));
  f.k3.ClearCalls();
  f.p.DrawTaperedBody3D(&f.k3, XYZ(0, 2, 0), XYZ(0, 0, 0), -0.3f, 0.3f, 16);
  ASSERT_EQ(f.k3.Calls().size(), 3u);
  EXPECT_EQ(f.k3.Calls()[0].ToString(), f.k3.Calls()[1].ToString()) << "equal profiles for -0.3 and 0.3";
  EXPECT_TRUE(SameCalls({f.k3.Calls()[2]}, {{"Method6", {V{0, 0, 0}, V{0, 2, 0}, 2.0, 1.0, 0.0}}}));
  f.k3.ClearCalls();
  // p1 at the lower corner: profile a (registered first, handle 3) goes first.
  f.p.DrawTaperedBody3D(&f.k3, XYZ(0, 0, 0), XYZ(0, 2, 0), 0.3f, 0.1f, 16);
  ASSERT_EQ(f.k3.Calls().size(), 3u);
  EXPECT_TRUE(SameCalls({f.k3.Calls()[2]}, {{"Method6", {V{0, 0, 0}, V{0, 2, 0}, 3.0, 4.0, 0.0}}}));
  f.k3.ClearCalls();
  ForwardMethod38Call3D(&f.k3, true, "a", "b", "c");
  ForwardMethod38Call3D(nullptr, true, "a", "b", "c");
  JoinOutlinesBetween3D(&f.k3, XYZ(0, 0, 0), XYZ(0, 0, 1), 3, -1);
  JoinOutlinesBetween3D(nullptr, XYZ(0, 0, 0), XYZ(0, 0, 1), 3, -1);
  EXPECT_EQ(f.k3.CallStrings(), (std::vector<std::string>{"Method38(1, \"a\", \"b\", \"c\")",
                                                          "Method6([0, 0, 0], [0, 0, 1], 3, 3, 0)"}));
}

TEST(SketchCalls, MarkersMessagesSymbols) {
  Fixture f;
  f.p.DrawPointMarker2D(&f.k2, XY(1, 2), 0.8, true, 0xff, "");
  const auto s = f.k2.CallStrings();
  ASSERT_EQ(s.size(), 9u);
  EXPECT_EQ(s[0], "SetColor(255, 0, 3, 0)");
  EXPECT_EQ(s[1], "DrawLine(0.2, 2, 1.8, 2)");
  EXPECT_EQ(s[5], "DrawText(1.12, 2.12, 0, 0.2, \"(1.00,2.00) \")");  // between the arms, clear of both
  EXPECT_EQ(f.p.style.textHeight, 1.0f);
  // 3D marker of size 0.9: labels in font size 0; plain: only three segments.
  f.p.DrawPointMarker3D(&f.k3, XYZ(1, 2, 3), 0.9, false, true, 0xff, "");
  EXPECT_EQ(f.k3.CallStrings()[4], "Method16(0, 1, \"Arial\", 0, 0.3)");
  EXPECT_EQ(f.k3.CallStrings()[5], "Method17([1.09, 2, 3], \"(1.00,2.00,3.00)\")");
  f.k3.ClearCalls();
  // With a name as well: the name one line (d / 2) above the coordinates.
  f.p.DrawPointMarker3D(&f.k3, XYZ(1, 2, 3), 0.9, false, true, 0xff, "Q");
  EXPECT_EQ(f.k3.CallStrings()[7], "Method17([1.09, 2.45, 3], \"Q\")");
  f.k3.ClearCalls();
  f.p.DrawPointMarker3D(&f.k3, XYZ(1, 2, 3), 0.9, false, false, 0xff, "");
  EXPECT_EQ(f.k3.Calls().size(), 1u + 3u + 2u);
  // Cross bar across the direction 0 at (0, 0): from (-1, -1) to (-1, 1).
  f.k2.ClearCalls();
  f.p.DrawCrossBar2D(&f.k2, 0, 0, 0, 1, 2);
  EXPECT_TRUE(SameCalls(f.k2.Calls(), {{"SetColor", {0.0, 0.0, 3.0, 1.0}}, {"DrawPolygon", {2.0, V{-1, -1}, V{-1, 1}}}}));
  // Directed symbol at 90 degrees: dx ~ 0, dy = -1, label baseline at y + 0.8.
  f.k2.ClearCalls();
  f.p.DrawDirectedSymbol2D(&f.k2, XY(3, 4), 2, 90, "A");
  const auto& c = f.k2.Calls();
  ASSERT_EQ(c.size(), 9u);
  EXPECT_NEAR(c[1].Num(2), 0.0, 1e-15);
  EXPECT_NEAR(c[1].Num(3), -1.0, 1e-15);
  EXPECT_EQ(c[1].Num(5), -1.0);
  EXPECT_NEAR(c[7].Num(1), 4.8, 1e-12);
  // Message: b = -1 takes the font size 16.
  f.k2.ClearCalls();
  f.p.ShowMessage2D(&f.k2, "Keine Daten", 4, false, -1);
  EXPECT_EQ(f.k2.CallStrings().back(), "SetMessageText(\"Keine Daten\", 4, 16)");
  f.k2.ClearCalls();
  ShowMessageText2D(&f.k2, "Leer");
  EXPECT_EQ(f.k2.CallStrings(), (std::vector<std::string>{
                                    "Clear()", "SetColor(16777215, 3, 3, 1)", "DrawLine(0, 0, 1, 1)", "Method55()",
                                    "SetColor(16777215, 4, 3, 0)", "DrawRectangle(0, 0, 1, 0)",
                                    "SetMessageText(\"Leer\", 4, 16)", "Redraw()", "Method34(0, 0, 0, 0)"}));
  f.k3.ClearCalls();
  f.p.DrawSquareBar3D(&f.k3, 0, 0, 0, 1, 1, 0);
  DrawText3D(&f.k3, XYZ(1, 2, 3), "T");
  EXPECT_EQ(f.k3.CallStrings(), (std::vector<std::string>{"Method17([1, 2, 3], \"T\")"}));
}

TEST(SketchCalls, MendedLimitsAndBadPoints) {
  Fixture f;
  // Empty outlines and outlines without corners: nothing, handle 0.
  EXPECT_EQ(f.p.RegisterOutline3D(&f.k3, {}), 0);
  f.p.ExtrudePolygon3D(&f.k3, {}, 0, 1);
  f.p.ExtrudePolygon3D(&f.k3, {XY(1, 1)}, 0, 1);  // one point: a closing point is not dropped from itself
  f.k3.ClearCalls();
  f.p.style.detail3D = false;
  f.p.DrawCylinder3D(&f.k3, XYZ(0, 0, 0), XYZ(0, 0, 1), 1.0f, 1);
  f.p.DrawTaperedBody3D(&f.k3, XYZ(0, 0, 0), XYZ(0, 0, 1), 1.0f, 1.0f, 1);
  f.p.DrawCylinder3D(&f.k3, XYZ(0, 0, 0), XYZ(0, 0, 1), 0.0f, 12);
  DrawPointList3D(&f.k3, {}, false);
  DrawPointList3D(&f.k3, {XYZ(0, 0, 0)}, true);
  f.p.DrawCSBVieleck3D(&f.k3, CSBVieleck());
  EXPECT_TRUE(f.k3.Calls().empty());
  EXPECT_TRUE(f.p.outlines.empty());
  // Polygons of any length.
  XYVector many;
  for (int i = 0; i < 1500; ++i) many.push_back(XY(std::cos(i * 0.004), std::sin(i * 0.004)));
  f.p.DrawPolygon2D(&f.k2, many);
  ASSERT_EQ(f.k2.Calls().size(), 2u);
  EXPECT_EQ(f.k2.Calls()[1].Num(0), 1500.0);
  // A coordinate that is not finite draws nothing of that element.
  f.k2.ClearCalls();
  f.p.DrawArrow2D(&f.k2, 0, 0, kNan, 1, 1, 0);
  f.p.DrawPolygon2D(&f.k2, {XY(0, 0), XY(kNan, 1), XY(1, 1)});
  f.p.DrawCircle2D(&f.k2, 0, 0, kNan);
  f.p.DrawArrow2D(&f.k2, 0, 0, 1, 1, std::numeric_limits<double>::infinity(), 0);
  EXPECT_TRUE(f.k2.Calls().empty());
  f.k3.ClearCalls();
  DrawPointList3D(&f.k3, {XYZ(0, 0, 0), XYZ(1e300, 0, 0), XYZ(0, 1, 0)}, false);  // infinite as float
  f.p.ExtrudePolygon3D(&f.k3, {XY(0, 0), XY(kNan, 0), XY(1, 1)}, 0, 1);
  f.p.DrawCylinder3D(&f.k3, XYZ(0, 0, kNan), XYZ(0, 0, 1), 1.0f, 12);
  EXPECT_TRUE(f.k3.Calls().empty());
}
