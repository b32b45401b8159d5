// System drawings of a beam position: the 2D drawing call by call for the
// small cases worked out by hand (one field 5 m, 50 cm rectangle; loads that
// overlap; a result curve with a zero crossing), the 3D scene, picking and the
// preview's drawing slots, and positions with odd data that must draw
// nothing wrong and never crash.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "beam/data/grumdata.h"
#include "output/draw/drawcolors.h"
#include "output/draw/system/preview_views.h"
#include "output/draw/system/system_drawing.h"
#include "platform/kurvex/kurvex2d.h"
#include "platform/kurvex/kurvex3d.h"
#include "platform/kurvex/text.h"
#include "tests/beam/data_test_util.h"
#include "tests/support/testsupport.h"

namespace {

constexpr int kSystemGrey = 0x808080;       // colour table entry 6 by default: RGB(128,128,128)
constexpr int kLoadBlue = 0xFF5A5A;   // entry 10 by default: RGB(90,90,255)
constexpr int kRedLoad = 0x4040C0;    // RGB(192,64,64)

CGrumData::CQuer SystemRectangle(double b, double h) {
  CGrumData::CQuer q;
  q.type = 0;
  q.breite = b;
  q.hoehe = h;
  return q;
}

CSupport SystemSupport(double cz, double cmy) {
  CSupport s;
  s.cz = cz;
  s.cmy = cmy;
  return s;
}

// Fields of the given lengths, all of one rectangle, hinged supports.
void MakeSystemBeam(CGrumData& g, const std::vector<double>& lengths, double b = 30.0, double h = 50.0) {
  g.FeldLaengen.clear();
  g.Querschnitte.clear();
  g.Lager.assign(lengths.size() + 1, SystemSupport(-1.0, 0.0));
  for (double l : lengths) {
    g.FeldLaengen.emplace_back(l);
    g.Querschnitte.push_back(SystemRectangle(b, h));
  }
}

CLoad SystemLineLoad(int lc, int field, double offset, double length, double v0, double v1 = 0.0, int ltype = 0,
               int direction = 0) {
  CLoad l;
  l.lc = lc;
  l.ltype = ltype;
  l.node = field;
  l.offset = offset;
  l.length = length;
  l.val0 = v0;
  l.val1 = v1;
  l.direction = direction;
  return l;
}

CLoad PointLoad(int lc, int field, double offset, double force, double moment = 0.0, int direction = 0) {
  CLoad l = SystemLineLoad(lc, field, offset, 0.0, force, moment, 10, direction);
  return l;
}

std::vector<std::string> Record2D(const CGrumData& g, int mode) {
  CKurvex2D k;
  k.StartRecording();
  DrawSystem2D(g, &k, mode);
  return k.CallStrings();
}

std::vector<grum::kurvex::KurvexCall> Calls2D(const CGrumData& g, int mode, const char* name) {
  CKurvex2D k;
  k.StartRecording();
  DrawSystem2D(g, &k, mode);
  std::vector<grum::kurvex::KurvexCall> out;
  for (const auto& c : k.Calls())
    if (c.name == name) out.push_back(c);
  return out;
}

class DrawSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    // The material database is opened once per program: from the test home,
    // so that the report tests after these see the shipped materials.
    grum::beam::testing::EnsureTestHome();
    ApplyDrawingColors(DefaultDrawingColors());
  }
};

}  // namespace

TEST_F(DrawSystem, OneFieldSystemCallByCall) {
  // One field 5 m, rectangle 30/50 cm, hinges at both ends; L = 5:
  // text L/50 = 0.1; ymin = -0.5 (beam), lowered by L/30 to -0.666667;
  // field line at ymin - L/15 = -1, overall line L/30 lower at -1.16667,
  // its figure under the line (negative height).
  CGrumData g;
  MakeSystemBeam(g, {5.0});
  const std::vector<std::string> expected = {
      R"~(SetAxisLabels(1, 0, "X", 0, "Z"))~",
      "Method21(0, 0)",
      "SetColor(8421504, 0, 0, 0)",
      "DrawPolygon(4, [0, 0, 5, 5], [0, -0.5, -0.5, 0])",
      "SetColor(0, 0, 3, 0)",
      "DrawPolygon(4, [0, 0, 5, 5], [0, -0.5, -0.5, 0])",
      "Method21(1, 3)",
      "SetColor(0, 0, 3, 0)",
      "Method45(0, -0.5, 0, 0.1, -1, -1, 0, 1)",
      "Method21(4, 3)",
      "SetColor(0, 0, 3, 0)",
      "Method45(5, -0.5, 0, 0.1, -1, -1, 0, 1)",
      "Method21(0, 0)",
      "Method17(1)",
      "Method21(0, 0)",
      "Method55()",
      "SetColor(0, 0, 3, 0)",
      R"~(DrawDimension(0, 0, 5, 0, 0, -1, 15, 0.1, "", 2, 0, 0))~",
      "SetColor(0, 0, 3, 0)",
      R"~(DrawDimension(0, 0, 5, 0, 0, -1.16667, 15, -0.1, "", 2, 0, 0))~",
  };
  EXPECT_EQ(Record2D(g, kDrawSystem), expected);
}

TEST_F(DrawSystem, BeddingTBeamHaunchAndSelectedSupport) {
  // Two fields 4 m + 6 m. Field 1: T-beam 60 cm deep with a 15 cm flange at
  // the top, haunched to 80 cm (flange 20 cm) at its end. Bedding 10000 under
  // field 0, 20000 under field 1: bands of depth 0.5 L/50 = 0.1 and L/50 = 0.2.
  CGrumData g;
  MakeSystemBeam(g, {4.0, 6.0}, 30.0, 60.0);
  CGrumData::CQuer& t = g.Querschnitte[1];
  t.type = 1;
  t.art = 1;
  t.hoehe1 = 80.0;
  t.flanschhoehe = 15.0;
  t.flanschhoehe1 = 20.0;
  g.Bettung.Abschnitte.resize(2);
  g.Bettung.Abschnitte[0].Bettungsziffer = 10000.0;
  g.Bettung.Abschnitte[0].StartPos = 0;
  g.Bettung.Abschnitte[0].EndPos = 1;
  g.Bettung.Abschnitte[1].Bettungsziffer = 20000.0;
  g.Bettung.Abschnitte[1].StartPos = 1;
  g.Bettung.Abschnitte[1].EndPos = 2;
  g.Lager[1] = SystemSupport(50000.0, 0.0);
  g.Lager[2].cmy = 100.0;
  g.Lager[2].cmyTyp = 1;  // 100 % fixity: a clamp
  g.markiert = 4;         // support 1 selected

  const auto polygons = Calls2D(g, kDrawSystem, "DrawPolygon");
  // Per field: beam twice, band twice.
  ASSERT_EQ(polygons.size(), 8u);
  EXPECT_EQ(polygons[4].ToString(), "DrawPolygon(4, [4, 4, 10, 10], [0, -0.6, -0.8, 0])") << "haunch 60 -> 80 cm";
  EXPECT_EQ(polygons[2].ToString(), "DrawPolygon(4, [0, 0, 4, 4], [-0.6, -0.7, -0.7, -0.6])") << "half-depth band";
  EXPECT_EQ(polygons[6].ToString(), "DrawPolygon(4, [4, 4, 10, 10], [-0.6, -0.8, -1, -0.8])") << "full-depth band";
  const auto lines = Calls2D(g, kDrawSystem, "DrawLine");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].ToString(), "DrawLine(4, -0.15, 10, -0.2)") << "flange edge";
  const auto bedding = Calls2D(g, kDrawSystem, "DrawBedding");
  ASSERT_EQ(bedding.size(), 2u);
  // The second band: field 4 .. 10, depth 0.2 under the beam's bottom edge
  // from -0.6 to -0.8, its foot in the middle at -0.9; L = 10, symbol size
  // L/50 = 0.2. The spring (the device puts a spring without label 0.3 size
  // left of the point) and the label (0.7 size right of the point, i.e. a
  // size right of the spring) centred on the field: the ground reaches 0.5
  // size left of the spring. The spring hangs from the middle of the band
  // where it stands: the bottom edge there is -0.6 - 0.2 (x - 4) / 6, the
  // band's middle 0.1 under it. The label's baseline at least 2 sizes under
  // the band's foot.
  EXPECT_EQ(bedding[1].Text(5), "");
  const double springAt = bedding[1].Num(0) - 0.3 * 0.2;
  EXPECT_NEAR(bedding[1].Num(1), -0.6 - 0.2 * (springAt - 4.0) / 6.0 - 0.1, 1e-9);
  EXPECT_EQ(bedding[1].Num(3), -0.2);
  EXPECT_EQ(bedding[1].Num(4), 0.2);
  const auto labels = Calls2D(g, kDrawSystem, "DrawText");
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[1].Text(4), "ks=20000.0 [kN/m³]");
  EXPECT_NEAR(labels[1].Num(0) - bedding[1].Num(0), 0.7 * 0.2, 1e-9);
  EXPECT_LE(labels[1].Num(1), -0.9 - 2.0 * 0.2 + 1e-9);
  EXPECT_EQ(labels[1].Num(3), 0.2);
  CKurvex2D measure;
  const double w = measure.GetTextWidth(0.2, "ks=20000.0 [kN/m³]");
  const double spring = bedding[1].Num(0) - 0.3 * 0.2;
  EXPECT_NEAR((spring - 0.5 * 0.2 + labels[1].Num(0) + w) / 2.0, 7.0, 1e-9);

  // Supports: identifiers 1, 4, 7; the selected one in RGB(192,64,64); the
  // spring and the clamp passed as restraints.
  const std::vector<std::string> calls = Record2D(g, kDrawSystem);
  const std::vector<std::string> supports(calls.begin(), calls.end());
  auto after = [&](const std::string& what) {
    for (std::size_t i = 0; i + 2 < calls.size(); ++i)
      if (calls[i] == what) return calls[i + 1] + " " + calls[i + 2];
    return std::string("missing ") + what;
  };
  EXPECT_EQ(after("Method21(1, 3)"), "SetColor(0, 0, 3, 0) Method45(0, -0.6, 0, 0.2, -1, -1, 0, 1)");
  EXPECT_EQ(after("Method21(4, 3)"), "SetColor(4210880, 0, 3, 0) Method45(4, -0.6, 0, 0.2, 50000, -1, 0, 1)");
  EXPECT_EQ(after("Method21(7, 3)"), "SetColor(0, 0, 3, 0) Method45(10, -0.8, 0, 0.2, -1, -1, -1, 1)");
  // Dimension lines below the lowest band (-1) by L/30 + L/15.
  const auto dims = Calls2D(g, kDrawSystem, "DrawDimension");
  ASSERT_EQ(dims.size(), 3u);
  EXPECT_NEAR(dims[0].Num(5), -1.0 - 10.0 / 30.0 - 10.0 / 15.0, 1e-9);
  EXPECT_NEAR(dims[2].Num(5), -1.0 - 10.0 / 30.0 - 10.0 / 15.0 - 10.0 / 30.0, 1e-9);
}

TEST_F(DrawSystem, SupportSymbolsKeepToTheirFields) {
  // 40 fields of 1 m: L/50 = 0.8 would make each symbol several fields
  // wide; it shrinks to 0.15 of the shorter neighbouring field. A long
  // field beside a short one limits the symbol between them.
  CGrumData g;
  MakeSystemBeam(g, std::vector<double>(40, 1.0));
  const auto symbols = Calls2D(g, kDrawSystem, "Method45");
  ASSERT_EQ(symbols.size(), 41u);
  for (const auto& s : symbols) EXPECT_NEAR(s.Num(3), 0.15, 1e-12);
  MakeSystemBeam(g, {9.0, 1.0});
  const auto mixed = Calls2D(g, kDrawSystem, "Method45");
  ASSERT_EQ(mixed.size(), 3u);
  EXPECT_NEAR(mixed[0].Num(3), 0.2, 1e-12) << "L/50";
  EXPECT_NEAR(mixed[1].Num(3), 0.15, 1e-12);
  EXPECT_NEAR(mixed[2].Num(3), 0.15, 1e-12);
}

TEST_F(DrawSystem, OverlappingLoadsAreLiftedIntoFreeRows) {
  // One field 5 m (a = 0.06 L = 0.3, rows 1.6 a = 0.48). All loads share one
  // packer, whatever their direction, so no symbol covers another: two
  // uniform loads that overlap go into rows 0 and 1, a load along z over
  // both into row 2, two point loads standing in all three into rows 3 and 4.
  // A load that overlaps only the first row's load goes back into row 1 when
  // that row is free there. A negative linear load is red.
  CGrumData g;
  MakeSystemBeam(g, {5.0});
  g.Lasten = {SystemLineLoad(1, 0, 0.0, 3.0, 10.0),       SystemLineLoad(2, 0, 2.0, 3.0, -5.0, -10.0, 1),
              SystemLineLoad(3, 0, 1.0, 2.0, 4.0, 0, 0, 2), PointLoad(4, 0, 2.5, 20.0, 0.0, 0),
              PointLoad(5, 0, 2.5, 20.0, 0.0, 1)};
  const auto loads = Calls2D(g, kDrawSystemLoads, "DrawLineLoad");
  ASSERT_EQ(loads.size(), 6u);  // each drawn twice: tinted area, then symbol with labels
  // pmax = 20 (the point loads): ordinates 0.75 a |v| / pmax + 0.25 a.
  EXPECT_EQ(loads[0].ToString(), R"~(DrawLineLoad(0, 0, 3, 0, 0, -0.075, 0.1875, 0.1875, "", ""))~");
  EXPECT_EQ(loads[1].ToString(),
            R"~(DrawLineLoad(0, 0, 3, 0, 0, -0.075, 0.1875, 0.1875, "10.0 kN/m (1)", "10.0 kN/m (1)"))~");
  // The uplift in row 1 (foot 0.48) points up: ordinates with their sign,
  // the base line over a label's room ((1.35 + the font's descent + 0.05) x
  // a / 3, so that the label keeps out of the row below) and the larger
  // ordinate: 0.48 + room + 0.1875.
  const double room = (1.35 + grum::kurvex::MeasureText("0.0 kNm (0)").descent + 0.05) * 0.1;
  EXPECT_NEAR(loads[3].Num(1), 0.48 + room + 0.1875, 1e-6);
  EXPECT_NEAR(loads[3].Num(3), 0.48 + room + 0.1875, 1e-6);
  EXPECT_EQ(loads[3].ToString().substr(loads[3].ToString().find(", 0, -0.075")),
            R"~(, 0, -0.075, -0.13125, -0.1875, "-5.0 kN/m (2)", "-10.0 kN/m (2)"))~");
  EXPECT_NEAR(loads[5].Num(1), 0.96, 1e-6) << "row 2";
  const auto points = Calls2D(g, kDrawSystemLoads, "DrawPointLoad");
  ASSERT_EQ(points.size(), 4u);
  EXPECT_EQ(points[1].ToString(), R"~(DrawPointLoad(2.5, 1.44, 0, -0.075, 0.3, "20.0 kN (4)"))~");
  EXPECT_NEAR(points[3].Num(1), 1.92, 1e-6);
  g.Lasten.push_back(SystemLineLoad(6, 0, 0.0, 1.5, 1.0));  // [0.1, 1.4]: row 0 taken, row 1 free there
  const auto withSixth = Calls2D(g, kDrawSystemLoads, "DrawLineLoad");
  ASSERT_EQ(withSixth.size(), 8u);
  EXPECT_NEAR(withSixth[7].Num(1), 0.48, 1e-6);
  g.Lasten.pop_back();
  // Colours and identifiers: load k carries 3k + 2; a negative start value is red.
  const std::vector<std::string> calls = Record2D(g, kDrawSystemLoads);
  std::vector<std::string> colourOfSecondSymbol;
  for (std::size_t i = 0; i + 1 < calls.size(); ++i)
    if (calls[i].rfind("SetColor", 0) == 0 && calls[i + 1].rfind("DrawLineLoad", 0) == 0 &&
        calls[i + 1].find("kN/m") != std::string::npos)
      colourOfSecondSymbol.push_back(calls[i]);
  EXPECT_EQ(colourOfSecondSymbol,
            (std::vector<std::string>{"SetColor(" + std::to_string(kLoadBlue) + ", 0, 0, 0)",
                                      "SetColor(" + std::to_string(kRedLoad) + ", 0, 0, 0)",
                                      "SetColor(" + std::to_string(kLoadBlue) + ", 0, 0, 0)"}));
  for (int k = 0; k < 5; ++k)
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Method21(" + std::to_string(3 * k + 2) + ", 3)"), calls.end());
  // The dimension lines follow the loads.
  EXPECT_EQ(Calls2D(g, kDrawSystemLoads, "DrawDimension").size(), 2u);
}

TEST_F(DrawSystem, PointLoadMomentsAndLoadsWithoutSymbol) {
  CGrumData g;
  MakeSystemBeam(g, {4.0, 4.0});  // L = 8, a = 0.48
  g.Lasten = {
      PointLoad(1, 1, 1.0, -30.0, 12.0, 2),  // negative force, moment: red arrow, moment symbol, one label
      PointLoad(2, 0, 2.0, 0.0, 5.0, 1),     // moment alone: arrow vector becomes (0, -0.25 a)
      PointLoad(3, 0, 1.0, 10.0, 7.0, 0),    // moment of a load without a direction of its own: drawn
      SystemLineLoad(4, 0, 1.0, 0.0, 10.0),        // zero length: nothing
      SystemLineLoad(5, 0, 0.0, 2.0, 3.0, 0, 7),   // another type: nothing
  };
  g.Lasten[2].bHasDirection = 0;
  const auto points = Calls2D(g, kDrawSystemLoads, "DrawPointLoad");
  ASSERT_EQ(points.size(), 4u);  // loads 0 and 2, twice each
  // An uplift's moment is named in the force's label under the arrow's
  // tail: over the tip it would reach into the row above.
  EXPECT_EQ(points[1].Text(5), "-30.0 kN, 12.0 kNm (1)");
  EXPECT_NEAR(points[1].Num(0), 5.0, 1e-6);
  const auto moments = Calls2D(g, kDrawSystemLoads, "DrawMomentLoad");
  ASSERT_EQ(moments.size(), 3u);
  EXPECT_EQ(moments[0].Text(5), "");
  EXPECT_NEAR(moments[1].Num(3), -0.5 * 0.25 * 0.48, 1e-6) << "half the arrow vector";
  EXPECT_NEAR(moments[1].Num(4), 0.24, 1e-6);
  EXPECT_EQ(moments[2].Text(5), "7.0 kNm (3)");
  // A load along x by its own direction shows no moment.
  g.Lasten = {PointLoad(1, 0, 1.0, 10.0, 7.0, 0)};
  g.Lasten[0].bHasDirection = 1;
  EXPECT_TRUE(Calls2D(g, kDrawSystemLoads, "DrawMomentLoad").empty());
  EXPECT_TRUE(Calls2D(g, kDrawSystemLoads, "DrawLineLoad").empty());
}

TEST_F(DrawSystem, ResultCurveWithAZeroCrossing) {
  // One field 2 m, one part: moments 5 at x = 0 and -5 at x = 2. Split at
  // x = 1; R = 10, scale = 0.25 L / R = 0.05, offset = -0.5 L = -1:
  // Y(v) = (5 - v) 0.05 - 1, so Y(5) = -1, Y(0) = -0.75, Y(-5) = -0.5.
  CGrumData g;
  MakeSystemBeam(g, {2.0});
  g.Teil = {1};
  g.KurveX = {0.0, 2.0};
  g.KurveWerte = {5.0, -5.0};
  g.KurvenLayout = 0;
  g.ErgebnisText = "Lastfall 1 Moment [kNm]:";
  g.Lasten = {SystemLineLoad(1, 0, 0.0, 2.0, 10.0)};

  const auto polygons = Calls2D(g, kDrawResult, "DrawPolygon");
  ASSERT_EQ(polygons.size(), 2u) << "mode 2 draws the curve alone";
  EXPECT_EQ(polygons[0].ToString(), "DrawPolygon(4, [0, 0, 1, 1], [-0.75, -1, -0.75, -0.75])");
  EXPECT_EQ(polygons[1].ToString(), "DrawPolygon(4, [1, 1, 2, 2], [-0.75, -0.75, -0.5, -0.75])");
  const std::vector<std::string> calls = Record2D(g, kDrawResult);
  auto colourBefore = [&](const std::string& polygon) {
    for (std::size_t i = 1; i < calls.size(); ++i)
      if (calls[i] == polygon) return calls[i - 1];
    return std::string();
  };
  EXPECT_EQ(colourBefore(polygons[0].ToString()), "SetColor(16767669, 0, 0, 0)") << "blue RGB(181,218,255)";
  EXPECT_EQ(colourBefore(polygons[1].ToString()), "SetColor(5921535, 0, 0, 0)") << "red RGB(255,90,90)";
  // The field's extremes are labelled with the unit of the caption; no title in mode 2.
  const auto leaders = Calls2D(g, kDrawResult, "DrawLeaderText");
  ASSERT_EQ(leaders.size(), 2u);
  EXPECT_EQ(leaders[0].Text(6), "5.00 kNm");
  EXPECT_EQ(leaders[1].Text(6), "-5.00 kNm");
  EXPECT_NEAR(leaders[1].Num(1), -0.5, 1e-6);
  const auto texts = Calls2D(g, kDrawResult, "DrawText");
  EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const auto& c) { return c.Text(4) == ""; }), 1)
      << "the empty title";
  // Mode 1 with a prepared curve: the system, then the curve with its title,
  // and neither loads nor dimension lines.
  EXPECT_TRUE(Calls2D(g, kDrawSystemLoads, "DrawLineLoad").empty());
  EXPECT_TRUE(Calls2D(g, kDrawSystemLoads, "DrawDimension").empty());
  const auto titled = Calls2D(g, kDrawSystemLoads, "DrawText");
  EXPECT_TRUE(std::any_of(titled.begin(), titled.end(),
                          [](const auto& c) { return c.Text(4) == "Lastfall 1 Moment (kNm)"; }));
  EXPECT_EQ(Calls2D(g, kDrawSystemLoads, "DrawPolygon").size(), 4u);
  // Mode 3 labels absolute values.
  const auto absolute = Calls2D(g, kDrawResultAbs, "DrawLeaderText");
  ASSERT_EQ(absolute.size(), 2u);
  EXPECT_EQ(absolute[1].Text(6), "5.00 kNm");
}

TEST_F(DrawSystem, ResultCurveLayouts) {
  CGrumData g;
  MakeSystemBeam(g, {3.0, 3.0});
  // Support reactions: one bar per support, each position a grid line.
  g.KurveX = {0.0, 3.0, 6.0};
  g.KurveWerte = {20.0, 75.0, 20.0};
  g.KurvenLayout = 1;
  g.ErgebnisText = "Lastfall 1 Auflagerkraft Az [kN]:";
  CResultCurve c;
  ASSERT_TRUE(PrepareResultCurve(g, kDrawSystemLoads, c));
  EXPECT_EQ(c.type, 3);
  EXPECT_EQ(c.values, (std::vector<float>{0, 20, 20, 3, 75, 75, 6, 20, 20}));
  EXPECT_EQ(c.poi, (std::vector<std::int32_t>{1, 1, 1}));
  EXPECT_EQ(c.title, "Lastfall 1 Auflagerkraft Az");
  EXPECT_EQ(c.unit, "kN");
  const auto leaders = Calls2D(g, kDrawSystemLoads, "DrawLeaderText");
  ASSERT_EQ(leaders.size(), 3u);
  EXPECT_EQ(leaders[1].Text(6), "75.00 kN");

  // A band of two fields with two parts each: the peaks of the positive and
  // of the negative values are marked, each with the value it labels.
  g.Teil = {2, 2};
  g.KurveX = {0, 1.5, 1.5, 3, 3, 4.5, 4.5, 6};
  g.KurveWerte = {-1, 1, -2, 2, -3, 3, -1, 1, -1, 4, -2, 2, -1, 1, -1, 1};
  g.KurvenLayout = 2;
  g.ErgebnisText = "Längsbewehrung As [cm²]";
  ASSERT_TRUE(PrepareResultCurve(g, kDrawResultAbs, c));
  EXPECT_EQ(c.type, 2);
  // Positions 0, 1.5, 3, 4.5, 6. Positive values per position 1, 3, 4, 2,
  // 1: one peak, 4 at 3 (point 4, second value: mark 3). Negative magnitudes
  // 1, 3, 1, 2, 1: peaks 3 at 1.5 (point 2) and 2 at 4.5 (point 5), both
  // first values (mark 2).
  EXPECT_EQ(c.poi, (std::vector<std::int32_t>{0, 0, 2, 0, 3, 2, 0, 0}));
  EXPECT_EQ(c.bAbsolut, 1);
  EXPECT_TRUE(c.title.empty());
  EXPECT_EQ(c.unit, "cm²");
  EXPECT_NEAR(c.scale, 0.25 * 6.0 / 7.0, 1e-6);
  EXPECT_NEAR(c.offset, -3.0, 1e-6);
}

TEST_F(DrawSystem, ThreeDimensionalScene) {
  // One field 5 m, rectangle 30/50: a four-point outline at both ends; a
  // T-beam field registers eight; two overlapping line loads are lifted by
  // different rows; a point load without moment draws no moment.
  CGrumData g;
  MakeSystemBeam(g, {5.0, 5.0});
  g.Querschnitte[1].type = 1;
  g.Bettung.Abschnitte.resize(1);
  g.Bettung.Abschnitte[0].Bettungsziffer = 8000.0;
  g.Bettung.Abschnitte[0].StartPos = 0;
  g.Bettung.Abschnitte[0].EndPos = 2;
  g.Lasten = {SystemLineLoad(1, 0, 0.0, 4.0, 10.0), SystemLineLoad(2, 0, 2.0, 4.0, 10.0), PointLoad(3, 1, 2.0, 50.0)};
  CKurvex3D k;
  k.StartRecording();
  DrawSystem3D(g, &k);
  std::vector<grum::kurvex::KurvexCall> outlines, bodies, lineLoads, moments, bedding, supports, dims, titles;
  for (const auto& c : k.Calls()) {
    if (c.name == "Method5") outlines.push_back(c);
    if (c.name == "Method6") bodies.push_back(c);
    if (c.name == "Method14") lineLoads.push_back(c);
    if (c.name == "Method21") moments.push_back(c);
    if (c.name == "Method41") bedding.push_back(c);
    if (c.name == "Method22") supports.push_back(c);
    if (c.name == "Method18") dims.push_back(c);
    if (c.name == "Method20") titles.push_back(c);
  }
  ASSERT_EQ(outlines.size(), 4u);
  EXPECT_EQ(outlines[0].ToString(), "Method5(4, [-0.15, 0, 0.15, 0, 0.15, 0.5, -0.15, 0.5])");
  EXPECT_EQ(outlines[2].Num(0), 8.0);
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(bodies[1].ToString(), "Method6([5, 0, 0], [10, 0, 0], 3, 4, 0)");
  // L = 10, a = 0.6, pmax = 50: ordinates 0.75 a |v| / pmax + 0.25 a = 0.24
  // (as in 2D); rows of 0.5 a + 0.24 + room for the labels 1.5 L/50 = 0.84,
  // or more where the label, level in the picture while the beam rises,
  // reaches beyond that: it runs back over the band from the band's end, so
  // by less than two text heights L/50 = 0.2. The first load stands on the
  // beam.
  ASSERT_EQ(lineLoads.size(), 2u);
  EXPECT_EQ(lineLoads[0].ToString(),
            R"~(Method14([0, 0, 0], [4, 0, 0], [0, 0, 1], 0.05, 0.24, 0.24, 5, "10.0 kN/m", "10.0 kN/m"))~");
  const std::vector<double> start1 = std::get<std::vector<double>>(lineLoads[1].args[0]);
  ASSERT_EQ(start1.size(), 3u);
  EXPECT_LE(start1[2], -0.84 + 1e-6);
  EXPECT_GT(start1[2], -0.84 - 2 * 0.2);
  std::string second = lineLoads[1].ToString();
  second.replace(second.find("[2, 0, "), second.find("], [6") - second.find("[2, 0, "), "[2, 0, z");
  second.replace(second.find("[6, 0, "), second.find("], [0, 0, 1]") - second.find("[6, 0, "), "[6, 0, z");
  EXPECT_EQ(second, R"~(Method14([2, 0, z], [6, 0, z], [0, 0, 1], 0.05, 0.24, 0.24, 5, "10.0 kN/m", "10.0 kN/m"))~");
  EXPECT_EQ(std::get<std::vector<double>>(lineLoads[1].args[1])[2], start1[2]);
  EXPECT_TRUE(moments.empty());
  ASSERT_EQ(bedding.size(), 2u) << "one band per field of the section";
  // The bands' springs carry no label; each band's label is a text of its own.
  EXPECT_EQ(bedding[0].Text(3), "");
  int bandLabels = 0;
  for (const auto& c : k.Calls()) bandLabels += c.name == "Method17" && c.Text(1) == "ks=8000.0 [kN/m³]" ? 1 : 0;
  EXPECT_EQ(bandLabels, 2);
  ASSERT_EQ(supports.size(), 3u);
  EXPECT_EQ(supports[2].ToString(), "Method22([10, 0, 0.5], [0, 0, -1], [0, 0, 0], 0.5, 1)");
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_EQ(titles[0].Text(1), "Elastisch gebetteter Balken L = 10.00 m");
  ASSERT_EQ(dims.size(), 3u) << "one per field and the whole length";
  // Dimension offsets across the beam: at least L/12 + half the widest
  // flange (T-beam 150 cm), further in front where the bedding labels need
  // it; the overall line L/12 beyond the fields'.
  const double field = std::get<std::vector<double>>(dims[1].args[2])[1];
  EXPECT_LE(field, -(10.0 / 12.0 + 0.75) + 1e-6);
  EXPECT_NEAR(std::get<std::vector<double>>(dims[2].args[2])[1], field - 10.0 / 12.0, 1e-5);
  // Without bedding: L/12 + 0.75 and L/6 + 0.75.
  g.Bettung.Abschnitte.clear();
  CKurvex3D bare;
  bare.StartRecording();
  DrawSystem3D(g, &bare);
  std::vector<grum::kurvex::KurvexCall> bareDims;
  for (const auto& c : bare.Calls())
    if (c.name == "Method18") bareDims.push_back(c);
  ASSERT_EQ(bareDims.size(), 3u);
  EXPECT_EQ(bareDims[1].ToString(), R"~(Method18([5, 0, 0.5], [10, 0, 0.5], [5, -1.58333, 0.5], [1, 0, 0], ""))~");
  const auto& r = std::get<std::vector<double>>(bareDims[2].args[2]);
  EXPECT_NEAR(r[1], -(10.0 / 6.0 + 0.75), 1e-6);
}

TEST_F(DrawSystem, PickAtASupportGivesItsIdentifierAndTheViewHighlightsIt) {
  CGrumData g;
  MakeSystemBeam(g, {6.0, 4.5}, 30.0, 60.0);
  g.Lasten = {SystemLineLoad(1, 0, 0.0, 6.0, 10.0)};
  CKurvex2D view(800, 400);
  CKurvex3D view3D;
  AttachPreviewViews(g, &view, &view3D);
  view.StartRecording();
  g.Draw2D(0);
  const std::vector<std::string> calls = view.CallStrings();
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(calls.front(), "Clear()");
  EXPECT_EQ(calls[calls.size() - 3], "Method21(0, 0)");
  EXPECT_EQ(calls[calls.size() - 2], "Method17(1)");
  EXPECT_EQ(calls.back(), "Redraw()");
  // The support at x = 6 stands under the beam's lower edge.
  EXPECT_EQ(view.Pick(6.0, -0.6, 0.05), 4);
  EXPECT_EQ(view.Pick(0.0, -0.6, 0.05), 1);
  EXPECT_EQ(view.Pick(10.5, -0.6, 0.05), 7);
  EXPECT_EQ(view.Pick(3.0, -0.3, 0.01), 0) << "the beam carries no identifier";

  // The preview's events: a click on the support selects it and redraws
  // with the highlight; moving passes the element to the tooltip; leaving
  // after a drag gives the colours back.
  CGrumPreviewEvents events(g, view);
  view.SetEventSink(&events);
  const grum::kurvex::Frame f = view.WindowFrame();
  view.ClearCalls();
  view.MouseDown(f.DevX(6.0), f.DevY(-0.6));
  EXPECT_EQ(events.RememberedId(), 4);
  EXPECT_EQ(g.markiert, 4);
  // The support now stands out, as in the drawing made afresh with it selected.
  {
    CKurvex2D fresh(800, 400), unselected(800, 400);
    DrawSystem2D(g, &fresh, kDrawSystemLoads);
    g.markiert = 0;
    DrawSystem2D(g, &unselected, kDrawSystemLoads);
    g.markiert = 4;
    EXPECT_EQ(view.RenderPng(96.0), fresh.RenderPng(96.0));
    EXPECT_NE(view.RenderPng(96.0), unselected.RenderPng(96.0));
  }
  view.ClearCalls();
  view.MouseMove(f.DevX(6.0), f.DevY(-0.6));
  const std::vector<std::string> moved = view.CallStrings();
  ASSERT_FALSE(moved.empty());
  EXPECT_EQ(moved.back().rfind("Method18(4, ", 0), 0u) << moved.back();
  g.hover = 1;
  view3D.StartRecording();
  view.MouseLeave();
  EXPECT_EQ(g.markiert, 0);
  ASSERT_FALSE(view3D.CallStrings().empty());
  EXPECT_EQ(view3D.CallStrings().front(), "Method23(1, 1, 1)");
  EXPECT_EQ(view3D.CallStrings()[1], "Method12(16777215)");
  EXPECT_EQ(view3D.CallStrings().back(), "Redraw()");
  // The position base's highlighting recolours through the device.
  view.ClearCalls();
  g.HighlightElement(&view, 7, true, 0x123456);
  g.HighlightElement(&view, 0, true, 0);
  EXPECT_EQ(view.CallStrings(), (std::vector<std::string>{"Method37(7, 4210880, 1, 0)", "Method37(7, 1193046, 0, 0)"}));
  DetachPreviewViews(g);
  view.ClearCalls();
  g.Draw2D(0);
  EXPECT_TRUE(view.CallStrings().empty()) << "detached";
}

TEST_F(DrawSystem, DraggingASupportMovesItByTheMouseTravel) {
  // The device reports where the mouse is; the data drags by the travel
  // since the pick: 0.5 m to the right with a 10 cm raster moves the inner
  // support by 0.5 m (6 + 4.5 -> 6.5 + 4), not to x = 6.5 m beyond it.
  CGrumData g;
  MakeSystemBeam(g, {6.0, 4.5}, 30.0, 60.0);
  CKurvex2D view(800, 400);
  AttachPreviewViews(g, &view, nullptr);
  g.Draw2D(0);
  CGrumPreviewEvents events(g, view, 10.0);
  view.SetEventSink(&events);
  const grum::kurvex::Frame f = view.WindowFrame();
  view.MouseDown(f.DevX(6.0), f.DevY(-0.6));
  ASSERT_EQ(g.markiert, 4);
  view.MouseMove(f.DevX(6.5), f.DevY(-0.6));
  EXPECT_NEAR(g.FeldLaengen[0].GetValue(), 6.5, 0.051);
  EXPECT_NEAR(g.FeldLaengen[1].GetValue(), 4.0, 0.051);
  EXPECT_NEAR(g.FeldLaengen[0].GetValue() + g.FeldLaengen[1].GetValue(), 10.5, 1e-9) << "the total stays";
  DetachPreviewViews(g);
}

TEST_F(DrawSystem, OddPositionsDrawNothingWrongAndNeverCrash) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    void (*make)(CGrumData&);
    std::size_t maxCalls2D;  // 1: the axis cross only
  };
  const Case cases[] = {
      {"no field", [](CGrumData&) {}, 1},
      {"zero length", [](CGrumData& g) { MakeSystemBeam(g, {0.0, 0.0}); }, 1},
      {"length not a number", [](CGrumData& g) { MakeSystemBeam(g, {std::numeric_limits<double>::quiet_NaN()}); }, 1},
      {"sections and supports missing",
       [](CGrumData& g) {
         MakeSystemBeam(g, {3.0, 3.0});
         g.Querschnitte.clear();
         g.Lager.resize(1);
       },
       100},
      {"all loads zero, bedding zero",
       [](CGrumData& g) {
         MakeSystemBeam(g, {3.0});
         g.Lasten = {SystemLineLoad(1, 0, 0.0, 3.0, 0.0), PointLoad(1, 0, 1.0, 0.0)};
         g.Bettung.Abschnitte.resize(1);
         g.Bettung.Abschnitte[0].EndPos = 1;
       },
       100},
      {"load values not numbers, load on a field that does not exist",
       [](CGrumData& g) {
         MakeSystemBeam(g, {3.0});
         g.Lasten = {SystemLineLoad(1, 0, 0.0, 3.0, std::numeric_limits<double>::quiet_NaN()),
                     PointLoad(1, 7, 1.0, 5.0), PointLoad(1, -3, 1.0, 5.0)};
       },
       100},
      {"curve all zero",
       [](CGrumData& g) {
         MakeSystemBeam(g, {3.0});
         g.KurveX = {0, 3};
         g.KurveWerte = {0, 0};
       },
       100},
      {"curve shorter than its positions, part counts too large",
       [](CGrumData& g) {
         MakeSystemBeam(g, {3.0});
         g.Teil = {50};
         g.KurveX = {0, 1, 2, 3};
         g.KurveWerte = {1, std::numeric_limits<double>::quiet_NaN(), 2};
       },
       200},
      {"band with an odd number of values",
       [](CGrumData& g) {
         MakeSystemBeam(g, {3.0});
         g.KurvenLayout = 2;
         g.KurveX = {0, 3};
         g.KurveWerte = {1, 2, 3};
       },
       200},
  };
  (void)nan;
  for (const Case& c : cases) {
    CGrumData g;
    c.make(g);
    for (int mode = 0; mode <= 3; ++mode) {
      const std::vector<std::string> calls = Record2D(g, mode);
      ASSERT_FALSE(calls.empty()) << c.what;
      EXPECT_EQ(calls[0], R"~(SetAxisLabels(1, 0, "X", 0, "Z"))~") << c.what;
      EXPECT_LE(calls.size(), c.maxCalls2D) << c.what << " mode " << mode;
      for (const std::string& s : calls) EXPECT_EQ(s.find("nan"), std::string::npos) << c.what << ": " << s;
    }
    CKurvex3D k;
    k.StartRecording();
    DrawSystem3D(g, &k);
    for (const std::string& s : k.CallStrings()) EXPECT_EQ(s.find("nan"), std::string::npos) << c.what << ": " << s;
    if (c.maxCalls2D == 1) {
      EXPECT_TRUE(k.Calls().empty()) << c.what;
    }
  }
  DrawSystem2D(CGrumData(), nullptr, 1);
  DrawSystem3D(CGrumData(), nullptr);
}

// A linear load whose values differ in sign acts down at one end and up at
// the other. Each end's ordinate keeps its value's sign (negative: the arrows
// point up), as the 3D drawing has it, and the symbol stays in its row above
// the beam (the beam's top is y = 0): the part acting upwards hangs under a
// raised base line. Single-signed loads keep their ordinates as they were.
TEST_F(DrawSystem, ALinearLoadChangingSignShowsEachEndsDirection) {
  struct Case {
    double v0, v1;
  };
  const Case cases[] = {{-20.0, 40.0}, {30.0, -10.0}, {-40.0, 20.0}, {20.0, 60.0}, {-20.0, -60.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.v0) + " bis " + std::to_string(c.v1));
    CGrumData g;
    MakeSystemBeam(g, {6.0, 6.0});
    g.Lasten = {SystemLineLoad(1, 0, 1.0, 4.0, c.v0, c.v1, 1, 2)};
    const auto calls = Calls2D(g, kDrawSystemLoads, "DrawLineLoad");
    ASSERT_EQ(calls.size(), 2u);  // the fill, then the outline with the labels
    const grum::kurvex::KurvexCall& l = calls[1];
    const double base = l.Num(1), o1 = l.Num(6), o2 = l.Num(7);
    // a = 0.06 L = 0.72, pmax = the larger |value|: an end's ordinate is
    // 0.75 a |v| / pmax + 0.25 a; shrunk together when the sign changes.
    const double a = 0.72, pmax = std::max(std::abs(c.v0), std::abs(c.v1));
    const double h1 = 0.75 * a * std::abs(c.v0) / pmax + 0.25 * a, h2 = 0.75 * a * std::abs(c.v1) / pmax + 0.25 * a;
    EXPECT_EQ(o1 < 0.0, c.v0 < 0.0) << o1;
    EXPECT_EQ(o2 < 0.0, c.v1 < 0.0) << o2;
    EXPECT_NEAR(std::abs(o1) / std::abs(o2), h1 / h2, 1e-6) << "the ends keep their ratio";
    EXPECT_LE(std::max(std::abs(o1), std::abs(o2)), std::max(h1, h2) + 1e-6);
    // Nothing of the symbol below the row's foot.
    EXPECT_GE(base - std::max({0.0, -o1, -o2}), -1e-9);
  }
}

// A line load's ordinates follow the largest load value of the position,
// point loads' forces and moments included; a self weight counts 1.
TEST_F(DrawSystem, LineLoadOrdinatesFollowTheLargestLoadValue) {
  struct Case {
    const char* name;
    CLoad other;  // beside the trapezoidal load on field 0
    double pmax;  // the largest |value| of all loads
  };
  CLoad selfWeight = SystemLineLoad(3, 1, 0.0, 0.0, 12.34, 0.0, 11);
  const Case cases[] = {
      {"a point load of 150 kN", PointLoad(3, 1, 3.0, 150.0, 0.0, 2), 150.0},
      {"a point load of 20 kN with 200 kNm", PointLoad(3, 1, 3.0, 20.0, 200.0, 2), 200.0},
      {"a self weight", selfWeight, 40.0},
      {"a uniform load of 80 kN/m", SystemLineLoad(3, 1, 0.0, 6.0, 80.0, 0.0, 0, 2), 80.0},
      {"an uplift of -60 to -20 kN/m", SystemLineLoad(3, 1, 0.0, 6.0, -60.0, -20.0, 1, 2), 60.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CGrumData g;
    MakeSystemBeam(g, {6.0, 6.0});  // L = 12, a = 0.06 L = 0.72
    g.Lasten = {SystemLineLoad(2, 0, 0.0, 6.0, 10.0, 40.0, 1, 2), c.other};
    const auto calls = Calls2D(g, kDrawSystemLoads, "DrawLineLoad");
    ASSERT_GE(calls.size(), 2u);
    // The trapezoid's outline: 0.75 a |v| / pmax + 0.25 a at each end.
    const double a = 0.72;
    EXPECT_NEAR(calls[1].Num(6), 0.75 * a * 10.0 / c.pmax + 0.25 * a, 1e-6);
    EXPECT_NEAR(calls[1].Num(7), 0.75 * a * 40.0 / c.pmax + 0.25 * a, 1e-6);
  }
}
