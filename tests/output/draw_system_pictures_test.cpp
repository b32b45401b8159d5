// Pictures of whole positions for a person to look at: the system, the
// loads, result curves of a calculation and the 3D view of the two-span
// golden position and of a three-span position with every kind of section,
// support, bedding and load, written as PNG and SVG into
// <build>/draw_pictures/positions. The results come from the beam solver;
// the checks here are those a look at the picture would make (the moment
// over the inner support of a continuous beam is hogging and drawn on the
// other side than the span moments, the picture is complete), the rest is
// judged by eye. PDF files are written beside them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "beam/data/grumdata.h"
#include "beam/model/model_from_data.h"
#include "beam/solver/solve.h"
#include "output/draw/drawcolors.h"
#include "output/draw/system/system_drawing.h"
#include "platform/kurvex/kurvex2d.h"
#include "platform/kurvex/kurvex3d.h"
#include "tests/beam/calc_test_util.h"
#include "tests/beam/data_test_util.h"
#include "platform/rtf/png_info.h"
#include "tests/support/testsupport.h"

namespace {

std::string SystemPictureDir() {
  const std::filesystem::path dir = std::filesystem::path(GRUM_BINARY_DIR) / "draw_pictures" / "positions";
  std::filesystem::create_directories(dir);
  return dir.string();
}

void Save2D(const CKurvex2D& g, const std::string& name) {
  const std::string base = SystemPictureDir() + "/" + name;
  ASSERT_TRUE(g.SaveAsPng(base + ".png", 150));
  ASSERT_TRUE(g.SaveAsSvg(base + ".svg"));
  ASSERT_TRUE(g.SaveAsPdf(base + ".pdf"));
  EXPECT_EQ(grum::test::ReadFile(base + ".pdf").rfind("%PDF", 0), 0u) << name;
  grum::rtf::PngInfo info;
  EXPECT_TRUE(grum::rtf::ReadPngInfo(grum::test::ReadFile(base + ".png"), &info)) << name;
  EXPECT_NE(grum::test::ReadFile(base + ".svg").find("</svg>"), std::string::npos) << name;
}

void Picture2D(const CGrumData& data, int mode, const std::string& name) {
  CKurvex2D g(1000, 500);
  g.Clear();
  DrawSystem2D(data, &g, mode);
  g.Method34(0, 0, 0, 0);
  g.Redraw();
  Save2D(g, name);
}

void Picture3D(const CGrumData& data, const std::string& name) {
  CKurvex3D k(1000, 600);
  k.Method23(1, 1, 1);
  k.Method12(RGB(255, 255, 255));
  DrawSystem3D(data, &k);
  k.Redraw();
  const std::string base = SystemPictureDir() + "/" + name;
  ASSERT_TRUE(k.SaveAsPng(base + ".png", 150));
  ASSERT_TRUE(k.SaveAsSvg(base + ".svg"));
  ASSERT_TRUE(k.SaveAsPdf(base + ".pdf"));
  EXPECT_EQ(grum::test::ReadFile(base + ".pdf").rfind("%PDF", 0), 0u) << name;
}

// Concrete of round numbers, so no material database is needed.
grum::beam::ConcreteValues Concrete() {
  grum::beam::ConcreteValues c;
  c.name = "C30/37";
  c.Ecm = 33000.0;
  c.G = 13750.0;
  c.alphaT = 1e-5;
  c.gamma = 25.0;
  return c;
}

// Solves every load case of the position and keeps the results in it;
// false when the model cannot be built or solved (its message was shown).
bool TryCalculate(CGrumData& g) {
  grum::beam::SolverContext ctx;
  const grum::beam::ConcreteValues c = Concrete();
  if (grum::beam::BuildModelFromData(ctx, g, 0, -1, &c) != 0) return false;
  grum::beam::SolverResults r;
  if (grum::beam::Solve(ctx, false, r) != 0) return false;
  grum::beam::StoreSolverResults(r, g);
  return true;
}

void Calculate(CGrumData& g) { ASSERT_TRUE(TryCalculate(g)); }

// Reads a position file without its stored result curve; false when it does
// not open.
bool ReadPosition(const std::string& path, CGrumData& g) {
  if (!grum::beam::testing::ReadPosition(path, g)) return false;
  g.UpdateVariables();
  g.KurveX.clear();
  g.KurveWerte.clear();
  return true;
}

// The curve of quantity k of load case lc as the results page prepares it:
// positions and values of every part, start then end, field by field.
enum Quantity { kDeflection = 1, kMoment = 3, kShear = 4, kPressure = 5, kSupportForce = 6 };
void LoadCaseCurve(CGrumData& g, int lc, Quantity k) {
  g.KurveX.clear();
  g.KurveWerte.clear();
  g.KurvenLayout = k == kSupportForce ? 1 : 0;
  const char* caption[] = {"", "Verformung [cm]", "", "Moment [kNm]", "Querkraft [kN]", "Bodenpressung [kN/m²]",
                           "Auflagerkraft Az [kN]"};
  g.ErgebnisText = "Lastfall " + std::to_string(lc) + " " + caption[k] + ":";
  if (k == kSupportForce) {
    for (const auto& s : g.ErgLager)
      if (s.Lastfall == lc) {
        g.KurveX.push_back(s.Koor);
        g.KurveWerte.push_back(s.Az);
      }
    return;
  }
  for (const auto& p : g.ErgSchnitt) {
    if (p.Lastfall != lc) continue;
    auto value = [&](bool end) {
      switch (k) {
        case kDeflection: return (end ? p.we : p.wa) * 100.0;
        case kMoment: return end ? p.Me : p.Ma;
        case kShear: return end ? p.Qe : p.Qa;
        default: return end ? p.Presse : p.Pressa;
      }
    };
    g.KurveX.push_back(p.Koora);
    g.KurveWerte.push_back(value(false));
    g.KurveX.push_back(p.Koore);
    g.KurveWerte.push_back(value(true));
  }
}

// The envelope of the moments of all load cases as a band (min, max).
void MomentEnvelope(CGrumData& g) {
  LoadCaseCurve(g, 1, kMoment);
  std::vector<double> lo = g.KurveWerte, hi = g.KurveWerte;
  const std::vector<double> x = g.KurveX;
  for (int lc = 2; lc <= g.maxLF; ++lc) {
    LoadCaseCurve(g, lc, kMoment);
    for (std::size_t j = 0; j < lo.size() && j < g.KurveWerte.size(); ++j) {
      lo[j] = std::min(lo[j], g.KurveWerte[j]);
      hi[j] = std::max(hi[j], g.KurveWerte[j]);
    }
  }
  g.KurveX = x;
  g.KurveWerte.clear();
  for (std::size_t j = 0; j < lo.size(); ++j) {
    g.KurveWerte.push_back(lo[j]);
    g.KurveWerte.push_back(hi[j]);
  }
  g.KurvenLayout = 2;
  g.ErgebnisText = "Lastkollektiv extremum Moment [kNm]";
}

// Three spans 5 + 7 + 4 m: a rectangle 30/60, a T-beam 30/70 with a 100/15
// flange haunched to 90 cm, a rectangle 30/50 with its flange... none;
// hinge, spring, rigid support with a rotational spring, clamp; bedding under
// the last two fields; loads of five load cases of every drawn kind.
void ThreeSpanPosition(CGrumData& g) {
  g.FeldLaengen = {CDouble(5.0), CDouble(7.0), CDouble(4.0)};
  g.Querschnitte.resize(3);
  g.Querschnitte[0].breite = 30.0;
  g.Querschnitte[0].hoehe = 60.0;
  CGrumData::CQuer& t = g.Querschnitte[1];
  t.type = 1;
  t.art = 1;
  t.breite = 30.0;
  t.breite1 = 30.0;
  t.hoehe = 70.0;
  t.hoehe1 = 90.0;
  t.flanschbreite = 100.0;
  t.flanschbreite1 = 100.0;
  t.flanschhoehe = 15.0;
  t.flanschhoehe1 = 15.0;
  g.Querschnitte[2].breite = 30.0;
  g.Querschnitte[2].hoehe = 50.0;
  g.Lager.resize(4);
  g.Lager[0].cz = -1.0;
  g.Lager[1].cz = 50000.0;
  g.Lager[2].cz = -1.0;
  g.Lager[2].cmy = 20000.0;
  g.Lager[3].cz = -1.0;
  g.Lager[3].cmy = -1.0;
  g.Bettung.Abschnitte.resize(2);
  g.Bettung.Abschnitte[0].Bettungsziffer = 20000.0;
  g.Bettung.Abschnitte[0].Bettungsbreite = 30.0;
  g.Bettung.Abschnitte[0].StartPos = 1;
  g.Bettung.Abschnitte[0].EndPos = 2;
  g.Bettung.Abschnitte[1].Bettungsziffer = 10000.0;
  g.Bettung.Abschnitte[1].Bettungsbreite = 30.0;
  g.Bettung.Abschnitte[1].StartPos = 2;
  g.Bettung.Abschnitte[1].EndPos = 3;
  auto load = [&](int lc, int type, int field, double offset, double length, double v0, double v1, int direction) {
    CLoad l;
    l.lc = lc;
    l.ltype = type;
    l.node = field;
    l.offset = offset;
    l.length = length;
    l.val0 = v0;
    l.val1 = v1;
    l.direction = direction;
    g.Lasten.push_back(l);
  };
  load(1, 0, 0, 0.0, 16.0, 20.0, 0.0, 0);   // self-weight over the whole beam
  load(2, 1, 1, 0.0, 7.0, 5.0, 15.0, 0);    // linear on field 1
  load(3, 10, 0, 2.5, 0.0, 80.0, 15.0, 2);  // point load with a moment
  load(4, 0, 1, 3.0, 5.0, -8.0, 0.0, 0);    // uplift, overlapping the others
  load(5, 10, 2, 2.0, 0.0, 40.0, 0.0, 1);   // point load, lifted
  g.maxLF = 5;
  g.UpdateVariables();
}

class DrawPositions : public ::testing::Test {
 protected:
  void SetUp() override {
    // The material database is opened once per program: from the test home,
    // so that the report tests after these see the shipped materials.
    grum::beam::testing::EnsureTestHome();
    ApplyDrawingColors(DefaultDrawingColors());
  }
  grum::test::RecordMessages messages_;
};

}  // namespace

TEST_F(DrawPositions, GoldenTwoSpanPosition) {
  CGrumData g;
  ASSERT_TRUE(ReadPosition(grum::test::SourcePath("tests/beam/fixtures/zweifeld_golden.tkx"), g));
  ASSERT_EQ(g.FieldCount(), 2);
  Picture2D(g, kDrawSystem, "golden_system");
  Picture2D(g, kDrawSystemLoads, "golden_loads");
  Picture3D(g, "golden_3d");

  Calculate(g);
  LoadCaseCurve(g, 1, kMoment);
  ASSERT_FALSE(g.KurveX.empty());
  // Hogging over the inner support (x = 6), sagging in the first span.
  CResultCurve c;
  ASSERT_TRUE(PrepareResultCurve(g, kDrawSystemLoads, c));
  double atSupport = 0.0, inSpan = 0.0;
  for (std::size_t j = 0; j < c.values.size(); j += 2) {
    if (std::abs(c.values[j] - 6.0f) < 1e-4f) atSupport = c.values[j + 1];
    if (std::abs(c.values[j] - 2.4f) < 0.35f) inSpan = std::max(inSpan, double(c.values[j + 1]));
  }
  EXPECT_LT(atSupport, 0.0);
  EXPECT_GT(inSpan, 0.0);
  auto Y = [&](double v) { return (c.maxValue - v) * c.scale + c.offset; };
  EXPECT_GT(Y(atSupport), Y(inSpan)) << "hogging drawn above, sagging below: the tension side";
  Picture2D(g, kDrawSystemLoads, "golden_result_moment_lc1");
  LoadCaseCurve(g, 1, kShear);
  Picture2D(g, kDrawResult, "golden_result_shear_lc1");
  LoadCaseCurve(g, 2, kDeflection);
  Picture2D(g, kDrawSystemLoads, "golden_result_deflection_lc2");
  LoadCaseCurve(g, 1, kPressure);
  Picture2D(g, kDrawSystemLoads, "golden_result_pressure_lc1");
  LoadCaseCurve(g, 1, kSupportForce);
  Picture2D(g, kDrawSystemLoads, "golden_result_supports_lc1");
  MomentEnvelope(g);
  Picture2D(g, kDrawResultAbs, "golden_result_envelope");
}

TEST_F(DrawPositions, ThreeSpanPositionWithEveryKindOfSymbol) {
  CGrumData g;
  ThreeSpanPosition(g);
  Picture2D(g, kDrawSystem, "threespan_system");
  Picture2D(g, kDrawSystemLoads, "threespan_loads");
  Picture3D(g, "threespan_3d");
  Calculate(g);
  LoadCaseCurve(g, 1, kMoment);
  Picture2D(g, kDrawSystemLoads, "threespan_result_moment_lc1");
  LoadCaseCurve(g, 3, kShear);
  Picture2D(g, kDrawSystemLoads, "threespan_result_shear_lc3");
  LoadCaseCurve(g, 1, kDeflection);
  Picture2D(g, kDrawSystemLoads, "threespan_result_deflection_lc1");
  LoadCaseCurve(g, 1, kPressure);
  Picture2D(g, kDrawSystemLoads, "threespan_result_pressure_lc1");
  MomentEnvelope(g);
  Picture2D(g, kDrawSystemLoads, "threespan_result_envelope");
  EXPECT_EQ(messages_.count(), 0u) << (messages_.count() ? messages_.texts()[0] : "");
}

TEST_F(DrawPositions, EveryExamplePosition) {
  // Each example that holds a beam: system, loads and 3D view, and the
  // moment of load case 1 when the example calculates.
  const std::filesystem::path dir = grum::test::SourcePath("examples");
  int drawn = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".tkx") continue;
    CGrumData g;
    ASSERT_TRUE(ReadPosition(entry.path().string(), g)) << entry.path();
    if (g.FieldCount() == 0) continue;  // a position without a beam yet
    const std::string name = "example_" + entry.path().stem().string();
    Picture2D(g, kDrawSystem, name + "_system");
    Picture2D(g, kDrawSystemLoads, name + "_loads");
    Picture3D(g, name + "_3d");
    if (g.maxLF > 0 && TryCalculate(g)) {
      LoadCaseCurve(g, 1, kMoment);
      Picture2D(g, kDrawSystemLoads, name + "_result_moment_lc1");
    }
    ++drawn;
  }
  std::printf("%d example positions drawn into %s\n", drawn, SystemPictureDir().c_str());
  EXPECT_GT(drawn, 0) << "no example position with a beam in " << dir;
}
