// Drawings an engineer can read: round axis steps written with the decimals
// the step needs, support symbols that show what a support holds, uplift
// drawn pointing up with its sign. Numbers worked out by hand in each case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "beam/data/grumdata.h"
#include "output/draw/drawcolors.h"
#include "output/draw/result_diagram.h"
#include "output/draw/system/system_drawing.h"
#include "platform/kurvex/axis_ticks.h"
#include "platform/kurvex/kurvex2d.h"
#include "platform/kurvex/kurvex3d.h"
#include "platform/kurvex/render.h"
#include "platform/kurvex/shapes.h"
#include "platform/kurvex/text.h"
#include "tests/beam/data_test_util.h"
#include "tests/support/testsupport.h"

namespace {

using grum::kurvex::KurvexCall;

CGrumData::CQuer Rectangle(double b, double h) {
  CGrumData::CQuer q;
  q.type = 0;
  q.breite = b;
  q.hoehe = h;
  return q;
}

CSupport Support(double cz, double cmy) {
  CSupport s;
  s.cz = cz;
  s.cmy = cmy;
  return s;
}

void MakeBeam(CGrumData& g, const std::vector<double>& lengths, const std::vector<CSupport>& supports) {
  g.FeldLaengen.clear();
  g.Querschnitte.clear();
  g.Lager = supports;
  for (double l : lengths) {
    g.FeldLaengen.emplace_back(l);
    g.Querschnitte.push_back(Rectangle(30.0, 50.0));
  }
}

CLoad Load(int ltype, int field, double offset, double length, double v0, double v1 = 0.0) {
  CLoad l;
  l.lc = 1;
  l.ltype = ltype;
  l.node = field;
  l.offset = offset;
  l.length = length;
  l.val0 = v0;
  l.val1 = v1;
  return l;
}

std::vector<KurvexCall> Named(const CKurvex2D& k, const char* name) {
  std::vector<KurvexCall> out;
  for (const auto& c : k.Calls())
    if (c.name == name) out.push_back(c);
  return out;
}

class Readable : public ::testing::Test {
 protected:
  void SetUp() override {
    grum::beam::testing::EnsureTestHome();
    ApplyDrawingColors(DefaultDrawingColors());
  }
};

}  // namespace

TEST(AxisTicks, RoundStepsAndTheirDecimals) {
  using namespace grum::kurvex;
  struct Case {
    double range;
    int count;
    double step;
    int decimals;
  } cases[] = {
      // 11.1 / 5 = 2.2, / 2.5 = 4.4, / 2 = 5.55: 2 is the largest of which 5 fit.
      {11.1, 5, 2.0, 0},
      // 10 / 2.5 = 4 exactly.
      {10.0, 4, 2.5, 1},
      // 1 / 0.2 = 5 exactly (not 4.999...).
      {1.0, 5, 0.2, 1},
      // 0.09: 0.05 (1.8), 0.025 (3.6), 0.02 (4.5), 0.01 (9); the old halving gave 0.0125.
      {0.09, 5, 0.01, 2},
      // A rotation of 0.0006 rad: 0.0005 (1.2), 0.00025 (2.4), 0.0002 (3), 0.0001 (6).
      {0.0006, 5, 0.0001, 4},
      // 253.125 kNm: 100 (2.5), 50 (5.06).
      {253.125, 5, 50.0, 0},
      // 3.3 m with 5 wanted: 0.5 (6.6); 1 (3.3) and 2.5 too coarse.
      {3.3, 5, 0.5, 1},
      // 0.6 cm² with 3 wanted: 0.2 (3).
      {0.6, 3, 0.2, 1},
      // No count: the largest round step not above the range.
      {7.0, 0, 5.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.range << " / " << c.count);
    const double step = RoundAxisStep(c.range, c.count);
    EXPECT_NEAR(step, c.step, 1e-12 * c.step);
    EXPECT_EQ(StepDecimals(step), c.decimals);
  }
  EXPECT_EQ(RoundAxisStep(0.0, 5), 0.0);
  EXPECT_EQ(RoundAxisStep(-1.0, 5), 0.0);
  EXPECT_EQ(RoundAxisStep(std::numeric_limits<double>::quiet_NaN(), 5), 0.0);
  EXPECT_EQ(StepDecimals(0.25), 2);
  EXPECT_EQ(StepDecimals(0.02), 2);

  // Ticks from the multiple at or below lo to the one at or above hi; bounds
  // that are 32-bit floats near a multiple count as on it.
  EXPECT_EQ(AxisTicks(0.0, 0.6, 0.2).size(), 4u);
  const std::vector<double> t = AxisTicks(static_cast<float>(-0.01), static_cast<float>(0.05), 0.01);
  ASSERT_EQ(t.size(), 7u);
  EXPECT_NEAR(t.front(), -0.01, 1e-12);
  EXPECT_NEAR(t.back(), 0.05, 1e-12);
  EXPECT_TRUE(AxisTicks(0.0, 1.0, 0.0).empty());
  EXPECT_LE(AxisTicks(1e17, 1e17 + 100, 1.0).size(), 501u) << "far from zero the walk still ends";

  EXPECT_EQ(FormatTick(2.4, 2), "2.40");
  EXPECT_EQ(FormatTick(-2.5, 1), "-2.5");
  EXPECT_EQ(FormatTick(-0.0001, 2), "0.00") << "no minus zero";
  EXPECT_EQ(FormatTick(50.0, 0), "50");
}

TEST(AxisTicks, LabelledLinesAreRoundValuesThemselves) {
  // Lines of a step labelled every k-th where labels need more room than a
  // step: k x step is the least round value (1, 2, 2.5, 5 x 10^n) at least
  // that far apart and a whole number of steps.
  struct Case {
    double step, apart;
    long every;  // labels at multiples of every x step
  };
  const Case cases[] = {
      {2.5, 1.0, 1},    // room enough: every line
      {2.5, 3.0, 2},    // 5: 0, 5, 10 (not every 5th: 12.5)
      {2.5, 6.0, 4},    // 10
      {2.5, 11.0, 8},   // 20
      {2.0, 3.0, 5},    // 10 (not 4, 8, 12; 5 is no multiple of 2)
      {1.0, 1.5, 2},    // 2
      {0.25, 0.3, 2},   // 0.5
      {0.2, 0.5, 5},    // 1 (0.5 is no multiple of 0.2)
      {5.0, 30.0, 10},  // 50
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.step) + " / " + std::to_string(c.apart));
    EXPECT_EQ(grum::kurvex::RoundLabelEvery(c.step, c.apart), c.every);
  }
  EXPECT_EQ(grum::kurvex::RoundLabelEvery(0.0, 3.0), 1);
  EXPECT_EQ(grum::kurvex::RoundLabelEvery(2.5, std::numeric_limits<double>::quiet_NaN()), 1);
}

TEST(AxisTicks, ADiagramOnAGridOfTwoAndAHalfWritesItsLabelsWithTheirOwnDecimals) {
  // Values 0 .. 10 on 4 lines: a step of 2.5 (10 / 2.5 = 4; 5 gives 2).
  // Text height 1, lines 2.5 x 0.4 = 1 apart: labels need 1.6, so every 2nd
  // line (5 apart) is labelled, as "0, 5, 10" without the decimal a 2.5
  // would need.
  CResultCurve c;
  c.type = 0;
  c.unit = "kNm";
  c.values = {0.0f, 0.0f, 5.0f, 10.0f, 10.0f, 0.0f};
  c.poi = {0, 0, 0};
  c.minValue = 0.0f;
  c.maxValue = 10.0f;
  c.scale = 0.4f;
  c.offset = 0.0f;
  c.gridLineCount = 4;
  c.nDigits = 2;
  c.textHeight = 1.0f;
  c.textHeightGiven = 1;
  c.showTitle = 0;
  CKurvex2D k;
  k.StartRecording();
  DrawResultDiagram(c, &k);
  std::vector<std::string> grid;
  for (const auto& call : Named(k, "DrawText"))
    if (call.Num(2) == 0.0) grid.push_back(call.Text(4));
  EXPECT_EQ(grid, (std::vector<std::string>{"0", "5", "10"}));
}

TEST(HelperLines, AxisAndGridLinesStopAQuarterTextHeightShortOfATextAndOtherLinesStay) {
  using grum::kurvex::Pt;
  using grum::kurvex::Shape;
  // A text 1 high from (10, 0): its box spans x 10 .. 10 + w, y -descent ..
  // ascent; a helper line leaves out that box grown by 0.25 on every side.
  Shape text;
  text.kind = Shape::kText;
  text.text = "162.00 kNm";
  text.height = 1.0;
  text.pts = {{10.0, 0.0}};
  Pt box[4];
  grum::kurvex::TextCorners(text, box);
  const double x0 = box[0].x - 0.25, x1 = box[1].x + 0.25, y0 = box[0].y - 0.25, y1 = box[2].y + 0.25;
  struct Case {
    const char* what;
    int style;
    std::vector<Pt> line;
    std::vector<std::vector<Pt>> pieces;  // what remains
  };
  const double ym = 0.5 * (box[0].y + box[2].y), above = box[2].y + 0.1;
  const std::vector<Case> cases = {
      {"grid line through the text", grum::kurvex::kDashedFine, {{0, ym}, {30, ym}}, {{{0, ym}, {x0, ym}}, {{x1, ym}, {30, ym}}}},
      {"axis touching its top", grum::kurvex::kDashDot, {{0, above}, {30, above}},
       {{{0, above}, {x0, above}}, {{x1, above}, {30, above}}}},
      {"grid line ending in the text", grum::kurvex::kDashedFine, {{0, ym}, {12, ym}}, {{{0, ym}, {x0, ym}}}},
      {"grid line clear above", grum::kurvex::kDashedFine, {{0, y1 + 0.1}, {30, y1 + 0.1}}, {{{0, y1 + 0.1}, {30, y1 + 0.1}}}},
      {"solid line through the text", grum::kurvex::kSolid, {{0, ym}, {30, ym}}, {{{0, ym}, {30, ym}}}},
      {"vertical grid line with a corner in the text", grum::kurvex::kDashedFine, {{11, -10}, {11, ym}, {30, ym}},
       {{{11, -10}, {11, y0}}, {{x1, ym}, {30, ym}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Shape line;
    line.kind = Shape::kPolyline;
    line.lineStyle = c.style;
    line.pts = c.line;
    std::vector<Shape> shapes = {line, text};
    grum::kurvex::ClearHelperLinesUnderTexts(shapes);
    std::vector<std::vector<Pt>> pieces;
    int texts = 0;
    for (const Shape& s : shapes) {
      if (s.kind == Shape::kText) ++texts;
      else pieces.push_back(s.pts);
    }
    EXPECT_EQ(texts, 1);
    ASSERT_EQ(pieces.size(), c.pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      ASSERT_EQ(pieces[i].size(), c.pieces[i].size()) << i;
      for (std::size_t j = 0; j < pieces[i].size(); ++j) {
        EXPECT_NEAR(pieces[i][j].x, c.pieces[i][j].x, 1e-9) << i << "/" << j;
        EXPECT_NEAR(pieces[i][j].y, c.pieces[i][j].y, 1e-9) << i << "/" << j;
      }
    }
  }
}

TEST_F(Readable, ResultDiagramTicksPositionsAndValues) {
  // One field of 4 m in four parts (two positions each, as the results give
  // them); a rotation-like curve -0.01 .. 0.05.
  // Range 0.06 with 5 grid lines: round step 0.01 (6 fit, 0.02 gives 3), grid
  // values -0.01 .. 0.05 written with two decimals; positions with two
  // decimals (not the six a finer step once asked for); the extremes 0.05 at
  // 2 m and -0.01 at 4 m labelled with two decimals.
  CGrumData g;
  MakeBeam(g, {4.0}, {Support(-1.0, 0.0), Support(-1.0, 0.0)});
  g.KurveX = {0.0, 1.0, 1.0, 2.0, 2.0, 3.0, 3.0, 4.0};
  g.KurveWerte = {0.0, 0.03, 0.03, 0.05, 0.05, 0.02, 0.02, -0.01};
  g.Teil = {4};
  g.KurvenLayout = 0;
  g.ErgebnisText = "Verdrehung [rad]:";
  CKurvex2D k;
  k.StartRecording();
  DrawSystem2D(g, &k, kDrawSystemLoads);
  std::vector<std::string> grid, positions, leaders;
  for (const auto& c : Named(k, "DrawText")) {
    if (c.Num(2) == 90.0) positions.push_back(c.Text(4));
    else if (c.Text(4).find('(') == std::string::npos) grid.push_back(c.Text(4));
  }
  for (const auto& c : Named(k, "DrawLeaderText")) leaders.push_back(c.Text(6));
  EXPECT_EQ(grid, (std::vector<std::string>{"-0.01", "0.00", "0.01", "0.02", "0.03", "0.04", "0.05"}));
  for (const std::string& p : positions) {
    SCOPED_TRACE(p);
    ASSERT_NE(p.find('.'), std::string::npos);
    EXPECT_EQ(p.size() - p.find('.'), 3u) << "two decimals";
  }
  EXPECT_NE(std::find(positions.begin(), positions.end(), "2.00"), positions.end());
  EXPECT_NE(std::find(positions.begin(), positions.end(), "4.00"), positions.end());
  EXPECT_NE(std::find(leaders.begin(), leaders.end(), "0.05 rad"), leaders.end());
  EXPECT_NE(std::find(leaders.begin(), leaders.end(), "-0.01 rad"), leaders.end());
}

TEST_F(Readable, TheExtremesAreLabelled) {
  // A stirrup band (lower, upper value per position) of two fields of 2 m in
  // two parts each, shaped as the T-beam example's: upper values 12.22 at 0,
  // 9.05 at 1, 14.22 left and 12.50 right of the middle support, 5.39 at 3,
  // 10.30 at 4. The peaks of the magnitude are 12.22 (the start), 14.22 (the
  // support) and 10.30 (the end); 9.05 and 5.39 lie on the slopes between
  // them and are no extremes, whatever the lower values do there.
  CGrumData g;
  MakeBeam(g, {2.0, 2.0}, {Support(-1.0, 0.0), Support(-1.0, 0.0), Support(-1.0, 0.0)});
  g.Teil = {2, 2};
  g.KurveX = {0.0, 1.0, 1.0, 2.0, 2.0, 3.0, 3.0, 4.0};
  g.KurveWerte = {3.61, 12.22, 2.15, 9.05, 2.15, 9.05, 5.15, 14.22,
                  5.15, 12.50, 2.15, 5.39, 2.15, 5.39, 3.07, 10.30};
  g.KurvenLayout = 2;
  g.ErgebnisText = "Schubbewehrung [cm²/m]";
  CKurvex2D k;
  k.StartRecording();
  DrawSystem2D(g, &k, kDrawSystemLoads);
  std::vector<std::string> leaders;
  for (const auto& c : Named(k, "DrawLeaderText")) leaders.push_back(c.Text(6));
  // The largest first, so that where labels crowd it is the one kept.
  EXPECT_EQ(leaders, (std::vector<std::string>{"14.22 cm²/m", "12.22 cm²/m", "10.30 cm²/m"}));
  std::vector<std::string> positions;
  for (const auto& c : Named(k, "DrawText"))
    if (c.Num(2) == 90.0) positions.push_back(c.Text(4));
  EXPECT_EQ(positions, (std::vector<std::string>{"0.00", "2.00", "4.00"}));

  // A moment line of one field with a field moment of 40 and support moments
  // of -60 and -30: three extremes of two signs, each labelled with its sign.
  CGrumData m;
  MakeBeam(m, {4.0}, {Support(-1.0, -1.0), Support(-1.0, -1.0)});
  m.Teil = {4};
  m.KurveX = {0.0, 1.0, 1.0, 2.0, 2.0, 3.0, 3.0, 4.0};
  m.KurveWerte = {-60.0, 10.0, 10.0, 40.0, 40.0, 15.0, 15.0, -30.0};
  m.KurvenLayout = 0;
  m.ErgebnisText = "Moment [kNm]";
  CKurvex2D km;
  km.StartRecording();
  DrawSystem2D(m, &km, kDrawSystemLoads);
  leaders.clear();
  for (const auto& c : Named(km, "DrawLeaderText")) leaders.push_back(c.Text(6));
  EXPECT_EQ(leaders, (std::vector<std::string>{"-60.00 kNm", "40.00 kNm", "-30.00 kNm"}));
}

TEST_F(Readable, SupportSymbolsFollowTheRestraints) {
  // Four fields of 2 m, L = 8; supports: free end, hinge, rotation held only,
  // spring 5000 kN/m with rigid rotation, free end. The symbol's arguments
  // are (along, across, rotation): a free node gets no symbol at all, the
  // bearing across only comes with a support that holds the beam up.
  CGrumData g;
  MakeBeam(g, {2.0, 2.0, 2.0, 2.0},
           {Support(0.0, 0.0), Support(-1.0, 0.0), Support(0.0, -1.0), Support(5000.0, -1.0), Support(0.0, 0.0)});
  CKurvex2D k;
  k.StartRecording();
  DrawSystem2D(g, &k, kDrawSystem);
  const std::vector<KurvexCall> symbols = Named(k, "Method45");
  ASSERT_EQ(symbols.size(), 3u);
  struct Want {
    double x, along, across, rotation;
  } want[] = {{2.0, -1.0, -1.0, 0.0}, {4.0, 0.0, 0.0, -1.0}, {6.0, 5000.0, -1.0, -1.0}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(symbols[i].ToString());
    EXPECT_DOUBLE_EQ(symbols[i].Num(0), want[i].x);
    EXPECT_DOUBLE_EQ(symbols[i].Num(4), want[i].along);
    EXPECT_DOUBLE_EQ(symbols[i].Num(5), want[i].across);
    EXPECT_DOUBLE_EQ(symbols[i].Num(6), want[i].rotation);
  }
  // Nothing drawn carries the identifiers of the free ends (1 and 13).
  for (const auto& c : Named(k, "Method21")) {
    EXPECT_NE(c.Num(0), 1.0);
    EXPECT_NE(c.Num(0), 13.0);
  }
}

TEST_F(Readable, UpliftPointsUpWithItsSign) {
  // One field of 10 m (L = 10, arrow a = 0.6, labels a / 3 = 0.2 high, a
  // label's room (1.35 + the font's descent + 0.05) x 0.2, so that its
  // descenders stay over the row's foot); a uniform load of -5 kN/m over 2 m
  // and a point load of -20 kN at 7 m, each alone in its row (lift 0), pmax
  // 20. Line load: ordinate 0.75 a x 5/20 + 0.25 a = 0.2625, negative; base
  // line at room + 0.2625, the band hanging from it down to the room.
  // Point load: tip at room + 0.6, head vector up (0, 0.15).
  const double room = (1.35 + grum::kurvex::MeasureText("0.0 kNm (0)").descent + 0.05) * 0.2;
  CGrumData g;
  MakeBeam(g, {10.0}, {Support(-1.0, 0.0), Support(-1.0, 0.0)});
  g.Lasten = {Load(0, 0, 1.0, 2.0, -5.0), Load(10, 0, 7.0, 0.0, -20.0)};
  CKurvex2D k;
  k.StartRecording();
  DrawSystem2D(g, &k, kDrawSystemLoads);
  const std::vector<KurvexCall> lines = Named(k, "DrawLineLoad");
  ASSERT_EQ(lines.size(), 2u);
  const KurvexCall& l = lines[1];
  SCOPED_TRACE(l.ToString());
  EXPECT_NEAR(l.Num(1), room + 0.2625, 1e-5);
  EXPECT_NEAR(l.Num(3), room + 0.2625, 1e-5);
  EXPECT_NEAR(l.Num(6), -0.2625, 1e-5);
  EXPECT_NEAR(l.Num(7), -0.2625, 1e-5);
  EXPECT_EQ(l.Text(8), "-5.0 kN/m (1)");
  const std::vector<KurvexCall> points = Named(k, "DrawPointLoad");
  ASSERT_EQ(points.size(), 2u);
  SCOPED_TRACE(points[1].ToString());
  EXPECT_NEAR(points[1].Num(1), room + 0.6, 1e-5);
  EXPECT_NEAR(points[1].Num(3), 0.15, 1e-5);
  EXPECT_EQ(points[1].Text(5), "-20.0 kN (1)");

  // What the device makes of it: every line and figure of both loads at or
  // above the beam's top (y = 0), the texts between the beam and the symbol, and the arrow
  // heads at the top of each symbol: the highest filled triangle of a load
  // lies above the middle of that load's own extent.
  const std::vector<grum::kurvex::Shape> shapes = k.Scene().BuildShapes();
  for (int id : {2, 5}) {
    SCOPED_TRACE(id);
    double lo = 1e9, hi = -1e9, headTop = -1e9;
    for (const auto& s : shapes) {
      if (s.pickId != id) continue;
      const grum::kurvex::Box b = grum::kurvex::ShapeBox(s);
      if (s.kind == grum::kurvex::Shape::kText) {
        // Between the beam and the symbol, none under the row's foot.
        EXPECT_LT(b.y1, room) << s.text;
        EXPECT_GT(b.y0, 0.0) << s.text;
        continue;
      }
      lo = std::min(lo, b.y0);
      hi = std::max(hi, b.y1);
      if (s.kind == grum::kurvex::Shape::kPolygon && s.fill && s.pts.size() == 3) headTop = std::max(headTop, b.y1);
    }
    EXPECT_GE(lo, -1e-9);
    EXPECT_GT(headTop, 0.5 * (lo + hi));
  }

  // 3D: the point load's arrow goes up from its point (z points down): the
  // device gets a negative length.
  CKurvex3D k3;
  k3.StartRecording();
  DrawSystem3D(g, &k3);
  bool found = false;
  for (const auto& c : k3.Calls()) {
    if (c.name != "Method13") continue;
    found = true;
    EXPECT_LT(c.Num(3), 0.0) << c.ToString();
  }
  EXPECT_TRUE(found);
}

TEST_F(Readable, APointLoadsForceAndMomentLabelsDoNotOverlap) {
  // One field of 10 m, a point load with a moment of 10 kNm at 7 m, the
  // force pressing down or lifting: the moment's label and arc must each
  // keep clear of the force's label. A lifting force names its moment in its
  // own label (over the arrow's tip the moment's would reach into the row
  // above), so there only the arc is apart.
  for (const double force : {20.0, -20.0}) {
    SCOPED_TRACE(force);
    CGrumData g;
    MakeBeam(g, {10.0}, {Support(-1.0, 0.0), Support(-1.0, 0.0)});
    CLoad l = Load(10, 0, 7.0, 0.0, force, 10.0);
    l.direction = 2;
    g.Lasten = {l};
    CKurvex2D k;
    DrawSystem2D(g, &k, kDrawSystemLoads);
    std::vector<grum::kurvex::Box> forceText, momentParts;
    for (const auto& s : k.Scene().BuildShapes()) {
      if (s.pickId != 2) continue;
      const grum::kurvex::Box b = grum::kurvex::ShapeBox(s);
      const bool namesForce =
          s.text.find(" kN ") != std::string::npos || s.text.find(" kN,") != std::string::npos;
      if (s.kind == grum::kurvex::Shape::kText && namesForce)
        forceText.push_back(b);
      else if (s.kind == grum::kurvex::Shape::kText || s.kind == grum::kurvex::Shape::kArc)
        momentParts.push_back(b);
    }
    ASSERT_EQ(forceText.size(), 1u);
    ASSERT_EQ(momentParts.size(), force > 0.0 ? 2u : 1u);
    const grum::kurvex::Box& f = forceText[0];
    for (const grum::kurvex::Box& m : momentParts) {
      const bool apart = m.x1 <= f.x0 || m.x0 >= f.x1 || m.y1 <= f.y0 || m.y0 >= f.y1;
      EXPECT_TRUE(apart) << "force label [" << f.x0 << ", " << f.x1 << "] x [" << f.y0 << ", " << f.y1
                         << "], moment part [" << m.x0 << ", " << m.x1 << "] x [" << m.y0 << ", " << m.y1 << "]";
    }
  }
}

TEST_F(Readable, ATinyNegativeLoadIsLabelledZeroWithoutASign) {
  // -0.04 kN/m and -0.04 kN round to 0.0 at one decimal: "0.0", never "-0.0";
  // -0.06 still rounds to -0.1 and keeps its sign.
  CGrumData g;
  MakeBeam(g, {10.0}, {Support(-1.0, 0.0), Support(-1.0, 0.0)});
  g.Lasten = {Load(0, 0, 1.0, 2.0, -0.04), Load(10, 0, 7.0, 0.0, -0.04), Load(0, 0, 4.0, 2.0, -0.06)};
  CKurvex2D k;
  k.StartRecording();
  DrawSystem2D(g, &k, kDrawSystemLoads);
  std::vector<std::string> texts;
  for (const KurvexCall& c : Named(k, "DrawLineLoad")) texts.push_back(c.Text(8));
  for (const KurvexCall& c : Named(k, "DrawPointLoad")) texts.push_back(c.Text(5));
  EXPECT_NE(std::find(texts.begin(), texts.end(), "0.0 kN/m (1)"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "0.0 kN (1)"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "-0.1 kN/m (1)"), texts.end());
  for (const std::string& t : texts) EXPECT_EQ(t.rfind("-0.0", 0), std::string::npos) << t;
}

TEST(WindowText, AMinimumHeightInPixels) {
  // A 20 m beam line with a label 0.1 m high in a window 300 pixels wide:
  // the world is fitted at about 13 pixels a metre, so the label would be
  // 1.3 pixels high; the window writes it kMinWindowTextPx (8) high, its
  // anchor kept. A picture keeps the height given, and a text that is high
  // enough already keeps its own.
  CKurvex2D k(300, 120);
  k.DrawLine(0.0, 0.0, 20.0, 0.0);
  k.DrawText(1.0, 0.5, 0.0, 0.1, "12.22");
  k.DrawText(5.0, 0.5, 0.0, 2.0, "groß");
  const grum::kurvex::Frame f = k.WindowFrame();
  ASSERT_GT(f.s, 0.0);
  ASSERT_LT(0.1 * f.s, 2.0);
  std::vector<double> heights;
  for (const auto& s : k.WindowShapes())
    if (s.kind == grum::kurvex::Shape::kText) {
      heights.push_back(s.height * f.s);
      EXPECT_DOUBLE_EQ(s.pts[0].y, 0.5) << s.text;
    }
  ASSERT_EQ(heights.size(), 2u);
  EXPECT_NEAR(heights[0], grum::kurvex::kMinWindowTextPx, 1e-9);
  EXPECT_NEAR(heights[1], 2.0 * f.s, 1e-9);
  for (const auto& s : k.Scene().BuildShapes())
    if (s.kind == grum::kurvex::Shape::kText && s.text == "12.22") {
      EXPECT_DOUBLE_EQ(s.height, 0.1);
    }
}
