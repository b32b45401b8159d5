// Model build into the work arrays, load placement, limits and the stops of the solution.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/loc/loc.h"
#include "solver_test_util.h"
#include "tests/support/testsupport.h"

namespace grum::beam {
namespace {

using namespace grum::beam::testing;

constexpr double kEIModel = 312500.0;

bool Contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

BeamModel TwoFields(double l0 = 4.0, double l1 = 6.0) {
  BeamModel m;
  m.fields = {Field(l0, 4, kEIModel), Field(l1, 6, kEIModel)};
  m.supports = {Hinge(), Hinge(), Hinge()};
  m.maxLF = 2;
  return m;
}

TEST(ModelBuild, LaysTablesIntoTheWorkArrays) {
  test::RecordMessages rec;
  SolverContext ctx;
  BeamModel m = TwoFields();
  m.supports[1] = SupportModel{0.0, 5000.0};
  m.loads = {Point(2, 1, 0.0, 30.0)};  // a nodal load at node 1
  ASSERT_EQ(BuildModel(ctx, m), 0);
  const CBeamSolverParams& P = ctx.Params();
  EXPECT_EQ(P.sectionLength, 35);
  EXPECT_EQ(P.stateLength, 4);
  EXPECT_EQ(P.dofPerNode, 2);
  EXPECT_EQ(P.coordsPerNode, 1);
  EXPECT_EQ(P.fixed5, 3);
  EXPECT_EQ(P.fixed6, 3);
  EXPECT_EQ(P.modelKind, 1);
  EXPECT_EQ(P.fixed20, 1);
  EXPECT_EQ(P.nodes, 3);
  EXPECT_EQ(P.supports, 3);
  EXPECT_EQ(P.sections, 2);
  EXPECT_EQ(P.bars, 2);
  EXPECT_EQ(P.nodalLoads, 1);
  EXPECT_EQ(P.loadCases, 2);  // the highest load case placed
  const int32_t* iw = ctx.Ints();
  const double* dw = ctx.Doubles();
  // Nodes: numbers from integer index 1, x from double index 0.
  EXPECT_EQ(iw[1], 0);
  EXPECT_EQ(iw[2], 1);
  EXPECT_EQ(iw[3], 2);
  EXPECT_EQ(dw[0], 0.0);
  EXPECT_EQ(dw[1], 4.0);
  EXPECT_EQ(dw[2], 10.0);
  // Supports behind the nodes; springs (cmy, cz) behind the coordinates.
  EXPECT_EQ(P.supportNodeBase, 4);
  EXPECT_EQ(P.supportSpringBase, 3);
  EXPECT_EQ(dw[P.supportSpringBase + 2 * 1 + 1], 5000.0);
  EXPECT_EQ(P.sectionBase, 3 + 6);
  EXPECT_EQ(P.barNumberBase, 4 + 3);
  EXPECT_EQ(iw[P.barNumberBase], 1);
  EXPECT_EQ(iw[P.barNumberBase + 1], 2);
  EXPECT_EQ(P.nodalLoadBase, P.barNumberBase + 2);
  EXPECT_EQ(P.nodalValueBase, P.sectionBase + 140);
  EXPECT_EQ(iw[P.nodalLoadBase], 1);
  EXPECT_EQ(iw[P.nodalLoadBase + 1], 2);
  EXPECT_EQ(iw[P.nodalLoadBase + 2], kComponentForce);
  EXPECT_EQ(dw[P.nodalValueBase], 30.0);
  EXPECT_EQ(P.freeInt, P.nodalLoadBase + 3);
  EXPECT_EQ(P.freeDouble, P.nodalValueBase + 1);
  // Bars: numbers, nodes, sections, lengths.
  EXPECT_EQ(ctx.Bar(1).number, 2);
  EXPECT_EQ(ctx.Bar(1).startNode, 1);
  EXPECT_EQ(ctx.Bar(1).endNode, 2);
  EXPECT_EQ(ctx.Bar(1).startSection, 2);
  EXPECT_EQ(ctx.Bar(1).endSection, 3);
  EXPECT_DOUBLE_EQ(ctx.Bar(0).length, 4.0);
  EXPECT_DOUBLE_EQ(ctx.Bar(1).length, 6.0);
  EXPECT_EQ(rec.count(), 0u);
}

TEST(ModelBuild, LineLoadsWalkAlongTheFields) {
  test::RecordMessages rec;
  struct Expect {
    int bar;
    double l0, l1, wa, we;
  };
  struct Case {
    const char* name;
    LoadModel load;
    std::vector<Expect> pieces;
  };
  const Case cases[] = {
      {"uniform across the boundary", Uniform(1, 0, 3.0, 5.0, 10.0), {{0, 3, 4, 10, 10}, {1, 0, 4, 10, 10}}},
      {"offset beyond the first field", Uniform(1, 0, 5.0, 2.0, 10.0), {{1, 1, 3, 10, 10}}},
      {"linear load across the boundary", Linear(1, 0, 0.0, 10.0, 10.0, 20.0), {{0, 0, 4, 10, 14}, {1, 0, 6, 14, 20}}},
      {"offset at the field end", Uniform(1, 0, 4.0, 2.0, 5.0), {{1, 0, 2, 5, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SolverContext ctx;
    BeamModel m = TwoFields();
    m.loads = {c.load};
    ASSERT_EQ(BuildModel(ctx, m), 0);
    int total = 0;
    for (int b = 0; b < 2; ++b) total += ctx.Bar(b).distCount;
    ASSERT_EQ(total, static_cast<int>(c.pieces.size()));
    int seen[2] = {0, 0};
    for (const Expect& e : c.pieces) {
      const DistributedLoad& d = ctx.Bar(e.bar).dist[seen[e.bar]++];
      EXPECT_NEAR(d.l0, e.l0, 1e-12);
      EXPECT_NEAR(d.l1, e.l1, 1e-12);
      EXPECT_NEAR(d.wa, e.wa, 1e-12);
      EXPECT_NEAR(d.we, e.we, 1e-12);
      EXPECT_EQ(d.loadCase, 1);
    }
  }
  EXPECT_EQ(rec.count(), 0u);
}

TEST(ModelBuild, LineLoadPastTheEndIsCutWithAMessage) {
  test::RecordMessages rec;
  BeamModel m = TwoFields();
  m.loads = {Uniform(1, 1, 4.0, 5.0, 10.0, 7)};
  SolverContext ctx;
  ASSERT_EQ(BuildModel(ctx, m), 0);
  ASSERT_EQ(rec.count(), 1u);
  EXPECT_TRUE(Contains(rec.texts()[0], "Last 7")) << rec.texts()[0];
  ASSERT_EQ(ctx.Bar(1).distCount, 1);
  EXPECT_DOUBLE_EQ(ctx.Bar(1).dist[0].l1, 6.0);
  SolverResults r;
  ASSERT_EQ(Solve(ctx, false, r), 0);
  EXPECT_NEAR(SumAz(r, 1), 10.0 * 2.0, 1e-9 * 20.0);  // only the 2 m on the beam
}

TEST(ModelBuild, PointLoadsNearAFieldStartActOnTheNode) {
  test::RecordMessages rec;
  SolverContext ctx;
  BeamModel m = TwoFields();
  m.loads = {Point(1, 1, 0.005, 10.0, 4.0), Point(1, 1, 0.02, 10.0, 4.0), Point(1, 0, 1.0, 0.01, 0.01),
             Point(1, 0, 9.0, 3.0)};  // 9 m on field 0 -> 5 m on field 1
  ASSERT_EQ(BuildModel(ctx, m), 0);
  const CBeamSolverParams& P = ctx.Params();
  ASSERT_EQ(P.nodalLoads, 2);
  EXPECT_EQ(ctx.Ints()[P.nodalLoadBase], 1);
  EXPECT_EQ(ctx.Ints()[P.nodalLoadBase + 5], kComponentMoment);
  EXPECT_EQ(ctx.Doubles()[P.nodalValueBase + 1], -4.0);
  const CBeamSolver& bar = ctx.Bar(1);
  ASSERT_EQ(bar.pointCount, 3);  // values of 0.01 add nothing
  EXPECT_DOUBLE_EQ(bar.points[0].position, 0.02);
  EXPECT_EQ(bar.points[1].component, kComponentMoment);
  EXPECT_EQ(bar.points[1].value, -4.0);
  EXPECT_DOUBLE_EQ(bar.points[2].position, 5.0);
  EXPECT_EQ(ctx.Bar(0).pointCount, 0);
  EXPECT_EQ(rec.count(), 0u);
}

// One sense for point moments wherever they sit: the bending moment rises by M0
// from the left to the right side of the moment. A simply supported beam with M0
// at its start has M(x) = M0 (1 - x/L) (statics: reactions -+M0/L).
TEST(ModelBuild, PointMomentsHaveOneSignConvention) {
  test::RecordMessages rec;
  const double M0 = 10.0;
  struct Case {
    const char* name;
    std::vector<FieldModel> fields;
    LoadModel load;
    double xm;  // where the moment acts
  };
  const Case cases[] = {
      {"node 0 (offset 0.005)", {Field(6.0, 6, kEIModel)}, Point(1, 0, 0.005, 0.0, M0), 0.0},
      {"inside the bar (offset 0.02)", {Field(6.0, 6, kEIModel)}, Point(1, 0, 0.02, 0.0, M0), 0.02},
      {"beam end (offset = field length)", {Field(6.0, 6, kEIModel)}, Point(1, 0, 6.0, 0.0, M0), 6.0},
      {"inner node", {Field(3.0, 3, kEIModel), Field(3.0, 3, kEIModel)}, Point(1, 1, 0.0, 0.0, M0), 3.0},
      {"inner node as end of the left bar", {Field(3.0, 3, kEIModel), Field(3.0, 3, kEIModel)}, Point(1, 0, 3.0, 0.0, M0),
       3.0},
      {"right of the inner node", {Field(3.0, 3, kEIModel), Field(3.0, 3, kEIModel)}, Point(1, 1, 0.02, 0.0, M0), 3.02},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BeamModel m;
    m.fields = c.fields;
    m.supports.assign(m.fields.size() + 1, Free());
    m.supports.front() = Hinge();
    m.supports.back() = Hinge();
    m.loads = {c.load};
    m.maxLF = 1;
    const SolverResults r = BuildAndSolve(m);
    const double L = 6.0;
    for (const PartResult& p : r.parts) {
      for (double x : {p.Koora, p.Koore}) {
        const double M = x == p.Koora ? p.Ma : p.Me;
        // Left of the moment: M0 * -x/L; right of it: M0 * (1 - x/L).
        const bool right = x > c.xm + 1e-9 || (x == p.Koora && std::fabs(x - c.xm) < 1e-9 && c.xm < L);
        const double ref = right ? M0 * (1.0 - x / L) : -M0 * x / L;
        EXPECT_NEAR(M, ref, 1e-9 * M0) << "x = " << x;
      }
    }
    EXPECT_NEAR(AzAt(r, 1, 0.0), -M0 / L, 1e-9 * M0);
    EXPECT_NEAR(SumAz(r, 1), 0.0, 1e-9 * M0);  // a pure moment needs no net force
  }
  EXPECT_EQ(rec.count(), 0u);
}

TEST(ModelBuild, InvalidLoadsStopWithAMessageNamingTheLoad) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    LoadModel load;
    int maxLF;
    const char* expect;
  };
  auto numbered = [](LoadModel l) {
    l.number = 3;
    return l;
  };
  const Case cases[] = {
      {"load case 0", numbered(Uniform(0, 0, 0.0, 2.0, 5.0)), 2, "Last 3: Lastfall 0"},
      {"load case above maxLF", numbered(Uniform(3, 0, 0.0, 2.0, 5.0)), 2, "Last 3: Lastfall 3"},
      {"more than 100 load cases", numbered(Uniform(1, 0, 0.0, 2.0, 5.0)), 101, "Anzahl der Lastfälle (101)"},
      {"field outside the beam", numbered(Point(1, 2, 1.0, 5.0)), 2, "Last 3: Feld 3"},
      {"negative offset of a line load", numbered(Uniform(1, 1, -0.5, 2.0, 5.0)), 2, "Last 3: negativer Abstand"},
      {"negative offset of a point load", numbered(Point(1, 1, -0.5, 5.0)), 2, "Last 3: negativer Abstand"},
      {"point load behind the end", numbered(Point(1, 1, 6.5, 5.0)), 2, "Last 3 liegt hinter dem Trägerende"},
      {"line load behind the end", numbered(Uniform(1, 1, 6.5, 1.0, 5.0)), 2, "Last 3 liegt hinter dem Trägerende"},
      {"line load starting at the end", numbered(Uniform(1, 1, 6.0, 1.0, 5.0)), 2,
       "Last 3 liegt hinter dem Trägerende"},
      {"zero-length line load", numbered(Linear(1, 0, 1.0, 0.0, 5.0, 8.0)), 2, "Last 3: Lastlänge"},
      {"value not a number", numbered(Point(1, 0, 1.0, nan)), 2, "Last 3: ungültiger Lastwert"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::RecordMessages rec;
    SolverContext ctx;
    BeamModel m = TwoFields();
    m.maxLF = c.maxLF;
    m.loads = {Uniform(1, 0, 0.0, 4.0, 1.0, 1), c.load};
    EXPECT_EQ(BuildModel(ctx, m), 1);
    ASSERT_EQ(rec.count(), 1u);
    EXPECT_TRUE(Contains(rec.texts()[0], c.expect)) << rec.texts()[0];
  }
}

TEST(ModelBuild, ZeroSizeGeometryIsRefusedBeforeAnyDivision) {
  SectionInput ok;
  ok.length = 5.0;
  ok.E = 3.3e7;
  ok.G = 1.4e7;
  ok.start = {0, 30.0, 60.0, 0.0, 0.0};
  struct Case {
    const char* name;
    SectionInput in;
    const char* expect;
  };
  auto with = [&](auto f) {
    SectionInput s = ok;
    f(s);
    return s;
  };
  const Case cases[] = {
      {"width 0", with([](SectionInput& s) { s.start.breite = 0.0; }), "Breite und Höhe"},
      {"height negative", with([](SectionInput& s) { s.start.hoehe = -5.0; }), "Breite und Höhe"},
      {"haunch end height 0", with([](SectionInput& s) { s.art = 1; s.end = {0, 30.0, 0.0, 0.0, 0.0}; }),
       "Breite und Höhe"},
      {"flange as thick as the section",
       with([](SectionInput& s) { s.start = {1, 30.0, 60.0, 100.0, 60.0}; }), "Flanschhöhe"},
      {"flange narrower than the web", with([](SectionInput& s) { s.start = {1, 30.0, 60.0, 20.0, 15.0}; }),
       "Flanschhöhe"},
      {"bedding width 0",
       with([](SectionInput& s) {
         s.bedded = true;
         s.bettungsziffer = 10000.0;
         s.bettungsbreite = 0.0;
       }),
       "Bettungsbreite=0.0 nicht zulässig! Berechnung nicht möglich!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SectionRecord s, e;
    std::string msg;
    EXPECT_EQ(BuildSectionRecords(c.in, s, e, &msg), 1);
    EXPECT_TRUE(Contains(msg, c.expect)) << msg;
  }
  // A field of length 0 and a section record without stiffness stop the build.
  for (int variant = 0; variant < 2; ++variant) {
    test::RecordMessages rec;
    SolverContext ctx;
    BeamModel m = TwoFields();
    if (variant == 0) m.fields[1].length = 0.0;
    else m.fields[1].end[kSlotIy] = 0.0;
    EXPECT_EQ(BuildModel(ctx, m), 1);
    EXPECT_EQ(rec.count(), 1u);
  }
}

// Section values: rectangle b*h, b*h^3/12; T-beam per the parallel-axis sum.
TEST(ModelBuild, SectionRecordsOfRectangleHaunchAndTBeam) {
  SectionInput in;
  in.length = 5.0;
  in.E = 3.3e7;
  in.G = 1.4e7;
  in.art = 1;
  in.start = {0, 30.0, 60.0, 0.0, 0.0};
  in.end = {0, 30.0, 80.0, 0.0, 0.0};
  in.bedded = true;
  in.bettungsziffer = 20000.0;
  in.bettungsbreite = 50.0;
  SectionRecord s, e;
  std::string msg;
  ASSERT_EQ(BuildSectionRecords(in, s, e, &msg), 0) << msg;
  EXPECT_NEAR(s[kSlotA], 0.18, 1e-12);
  EXPECT_NEAR(e[kSlotA + 1], 0.24, 1e-12);
  EXPECT_NEAR(s[kSlotIy], 0.0054, 1e-15);
  EXPECT_NEAR(e[kSlotIy], 0.0128, 1e-15);
  EXPECT_NEAR(s[kSlotBz], 20000.0 * 0.5, 1e-9);  // ks * b in kN/m^2
  EXPECT_NEAR(s[kSlotBy + 1], 0.5, 1e-15);
  EXPECT_EQ(s[kSlotE], 3.3e7);
  // T-beam bw 30, h 60, bf 100, hf 15 cm: A = 15*100 + 45*30 = 2850 cm^2,
  // zs = (70*15^2 + 30*60^2) / (2*2850) cm from the top,
  // I = sum of own moments and Steiner terms of flange and web.
  double A = 0.0, I = 0.0;
  ASSERT_TRUE(SectionValues({1, 30.0, 60.0, 100.0, 15.0}, A, I));
  const double zs = (70.0 * 225.0 + 30.0 * 3600.0) / 5700.0;
  const double Iref = 100.0 * std::pow(15.0, 3) / 12.0 + 1500.0 * std::pow(zs - 7.5, 2) +
                      30.0 * std::pow(45.0, 3) / 12.0 + 1350.0 * std::pow(15.0 + 22.5 - zs, 2);
  EXPECT_NEAR(A, 0.2850, 1e-12);
  EXPECT_NEAR(I, Iref * 1e-8, 1e-12);
}

TEST(ModelBuild, LoadTablesHoldTheirCapacityAndNoMore) {
  test::RecordMessages rec;
  for (int extra = 0; extra < 2; ++extra) {
    SolverContext ctx;
    BeamModel m = TwoFields();
    for (int i = 0; i < kMaxDistributedLoads + extra; ++i) m.loads.push_back(Uniform(1, 0, 0.0, 1.0, 1.0, i + 1));
    EXPECT_EQ(BuildModel(ctx, m), extra ? -1 : 0);
    EXPECT_EQ(ctx.Bar(0).distCount, kMaxDistributedLoads);
  }
  for (int extra = 0; extra < 2; ++extra) {
    SolverContext ctx;
    BeamModel m = TwoFields();
    for (int i = 0; i < kMaxPointLoads + extra; ++i) m.loads.push_back(Point(1, 0, 1.0, 1.0, 0.0, i + 1));
    EXPECT_EQ(BuildModel(ctx, m), extra ? -1 : 0);
  }
  EXPECT_EQ(rec.count(), 0u);  // the caller shows the message for -1
}

TEST(ModelBuild, CombinationRunFactorsEveryLoadIntoLoadCaseOne) {
  test::RecordMessages rec;
  BeamModel m = TwoFields();
  m.loads = {Uniform(1, 0, 0.0, 10.0, 10.0, 1), Point(2, 1, 2.0, 50.0, 0.0, 2), Point(2, 1, 0.0, 20.0, 5.0, 3)};
  double factors[kMaxLoadCases] = {1.35, 1.5};
  SolverContext ctx;
  ASSERT_EQ(BuildModel(ctx, m, 0, factors), 0);
  EXPECT_EQ(ctx.Params().loadCases, 1);
  EXPECT_EQ(ctx.Bar(0).dist[0].loadCase, 1);
  EXPECT_DOUBLE_EQ(ctx.Bar(0).dist[0].wa, 13.5);
  EXPECT_EQ(ctx.Bar(1).points[0].loadCase, 1);
  EXPECT_DOUBLE_EQ(ctx.Bar(1).points[0].value, 75.0);
  EXPECT_DOUBLE_EQ(ctx.Doubles()[ctx.Params().nodalValueBase + 1], -7.5);
  SolverResults comb;
  ASSERT_EQ(Solve(ctx, false, comb), 0);
  // Linear bedding: the combination equals the factored sum of the load cases.
  const SolverResults all = BuildAndSolve(m);
  for (double x : {0.0, 2.0, 4.0, 6.0, 10.0}) {
    EXPECT_NEAR(StateAt(comb, 1, x).M, 1.35 * StateAt(all, 1, x).M + 1.5 * StateAt(all, 2, x).M, 1e-9 * 200.0);
    EXPECT_NEAR(StateAt(comb, 1, x).w, 1.35 * StateAt(all, 1, x).w + 1.5 * StateAt(all, 2, x).w, 1e-15);
  }
  EXPECT_EQ(rec.count(), 0u);
}

// Self-weight: density * A over every field; here 25 kN/m^3 * 0.3 m^2 = 7.5 kN/m.
TEST(ModelBuild, SelfWeightLoadsEveryField) {
  test::RecordMessages rec;
  BeamModel m = TwoFields();
  LoadModel g;
  g.ltype = 11;
  g.lc = 2;
  m.loads = {g};
  const SolverResults r = BuildAndSolve(m);
  EXPECT_NEAR(SumAz(r, 2), 7.5 * 10.0, 1e-9 * 75.0);
  EXPECT_EQ(rec.count(), 0u);
}

// --- Stops of the solution ---

TEST(Solution, TooManyPartsOrPartLoadsStopWithTheirMessage) {
  struct Case {
    const char* name;
    int division;
    int loads;
    const char* expect;
  };
  const Case cases[] = {
      {"51 parts", 51, 0, solver_text::kTooManyParts},
      {"1050 part loads", 50, 21, solver_text::kTooManyLoads},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::RecordMessages rec;
    BeamModel m;
    m.fields = {Field(5.0, c.division, kEIModel)};
    m.supports = {Hinge(), Hinge()};
    m.maxLF = 1;
    for (int i = 0; i < c.loads; ++i) m.loads.push_back(Uniform(1, 0, 0.0, 5.0, 1.0, i + 1));
    SolverContext ctx;
    ASSERT_EQ(BuildModel(ctx, m), 0);
    SolverResults r;
    r.Teil = {42};
    EXPECT_EQ(Solve(ctx, false, r), -1);
    EXPECT_EQ(r.Teil, std::vector<int>{42});
    ASSERT_EQ(rec.count(), 1u);
    EXPECT_EQ(rec.texts()[0], c.expect);
  }
}

// The part states (8 doubles per part and load case) are part of the size
// check: 10 fields of 50 parts with 100 load cases need 400,000 doubles for
// them and fit; 13 fields need 520,000 and stop with the message.
TEST(Solution, StateStorageIsPartOfTheSizeCheck) {
  for (int fields : {10, 13}) {
    SCOPED_TRACE(fields);
    test::RecordMessages rec;
    BeamModel m;
    for (int i = 0; i < fields; ++i) m.fields.push_back(Field(5.0, 50, kEIModel));
    m.supports.assign(fields + 1, Hinge());
    m.maxLF = 100;
    for (int lc = 1; lc <= 100; ++lc) m.loads.push_back(Point(lc, lc % fields, 0.0, 10.0, 0.0, lc));
    SolverContext ctx;
    ASSERT_EQ(BuildModel(ctx, m), 0);
    SolverResults r;
    if (fields == 10) {
      EXPECT_EQ(Solve(ctx, false, r), 0);
      EXPECT_EQ(rec.count(), 0u);
      EXPECT_EQ(r.parts.size(), 10u * 50u * 100u);
      EXPECT_LE(ctx.Params().stateEnd, kDoubleWorkSize);
    } else {
      EXPECT_EQ(Solve(ctx, false, r), -1);
      ASSERT_EQ(rec.count(), 1u);
      EXPECT_EQ(rec.texts()[0], "System zu umfangreich! Bitte Lasten oder Elemente verringern.");
      EXPECT_TRUE(r.parts.empty());
    }
  }
}

TEST(Solution, KinematicSystemStopsNamingTheNodeAndWritesNothing) {
  struct Case {
    const char* name;
    std::vector<SupportModel> supports;
    double k;
  };
  const Case cases[] = {
      {"one hinge only", {Hinge(), Free(), Free()}, 0.0},
      {"no support, no bedding", {Free(), Free(), Free()}, 0.0},
      {"springs far too soft", {SupportModel{0.0, 1e-9}, Free(), SupportModel{0.0, 1e-9}}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::RecordMessages rec;
    BeamModel m = TwoFields();
    m.supports = c.supports;
    m.loads = {Uniform(1, 0, 0.0, 10.0, 10.0)};
    SolverContext ctx;
    ASSERT_EQ(BuildModel(ctx, m), 0);
    SolverResults r;
    r.Teil = {7};
    EXPECT_EQ(Solve(ctx, false, r), -1);
    EXPECT_EQ(r.Teil, std::vector<int>{7});
    EXPECT_TRUE(r.parts.empty());
    ASSERT_EQ(rec.count(), 1u);
    EXPECT_TRUE(Contains(rec.texts()[0], "System kinematisch bei Knoten")) << rec.texts()[0];
  }
}

// --- Tension-spring iteration ---

BeamModel Footing(double loadAt) {
  BeamModel m;
  for (int i = 0; i < 4; ++i) m.fields.push_back(Field(0.5, 25, 1e6, 10000.0, 1.0));
  m.supports.assign(5, Free());
  m.loads = {Point(1, 0, loadAt, 100.0)};
  m.maxLF = 1;
  return m;
}

TEST(TensionExclusion, EveryBuildStartsFromFullContact) {
  test::RecordMessages rec;
  SolverContext ctx;
  const BeamModel m = Footing(1.5);
  ASSERT_EQ(BuildModel(ctx, m), 0);
  SolverResults lifted;
  ASSERT_EQ(Solve(ctx, true, lifted), 0);
  ASSERT_GT(lifted.passes, 1);
  // The same context, built again and solved with linear bedding, must give the
  // results of a fresh context: no exclusion survives the build.
  ASSERT_EQ(BuildModel(ctx, m), 0);
  SolverResults again;
  ASSERT_EQ(Solve(ctx, false, again), 0);
  const SolverResults fresh = BuildAndSolve(m);
  ASSERT_EQ(again.parts.size(), fresh.parts.size());
  for (std::size_t i = 0; i < fresh.parts.size(); ++i) {
    EXPECT_EQ(again.parts[i].wa, fresh.parts[i].wa);
    EXPECT_EQ(again.parts[i].Pressa, fresh.parts[i].Pressa);
  }
  EXPECT_EQ(rec.count(), 0u);
}

TEST(TensionExclusion, ReContactCountsAsAChange) {
  test::RecordMessages rec;
  // Central load: the whole base stays in contact. Points wrongly excluded at
  // the start come back (flag 1 -> 0); that change must trigger another pass,
  // whose results are those of full contact.
  const BeamModel m = Footing(1.0);
  SolverContext ctx;
  ASSERT_EQ(BuildModel(ctx, m), 0);
  for (int j = 0; j < 25; ++j) ctx.Bar(1).exclusion[j] = {1, 1};
  SolverResults r;
  ASSERT_EQ(Solve(ctx, true, r), 0);
  EXPECT_EQ(r.passes, 2);
  const SolverResults linear = BuildAndSolve(m);
  for (std::size_t i = 0; i < linear.parts.size(); ++i) EXPECT_NEAR(r.parts[i].Pressa, linear.parts[i].Pressa, 1e-9);
  // A beam that never lifts runs once.
  SolverResults once;
  ASSERT_EQ(BuildModel(ctx, m), 0);
  ASSERT_EQ(Solve(ctx, true, once), 0);
  EXPECT_EQ(once.passes, 1);
  EXPECT_EQ(rec.count(), 0u);
}

TEST(TensionExclusion, PassCapStopsWithItsMessageAndKeepsTheResults) {
  // The text of the real cap is the catalogue's key as it stands.
  EXPECT_STREQ(solver_text::kIteration,
               "Iteration nach 100 Schritten abgebrochen. Zugfedernausschluss nicht möglich.");
  EXPECT_EQ(FormatText(solver_text::kIterationCap, kMaxTensionPasses), solver_text::kIteration);
  test::RecordMessages rec;
  SolverContext ctx;
  ctx.maxTensionPasses = 1;
  ASSERT_EQ(BuildModel(ctx, Footing(1.5)), 0);
  SolverResults r;
  EXPECT_EQ(Solve(ctx, true, r), 0);
  EXPECT_EQ(r.passes, 2);
  EXPECT_FALSE(r.parts.empty());
  ASSERT_EQ(rec.count(), 1u);
  EXPECT_EQ(rec.texts()[0], "Iteration nach 1 Schritten abgebrochen. Zugfedernausschluss nicht möglich.");
}

TEST(TensionExclusion, AllBeddingLiftedLeavesTheSupportsWithAMessage) {
  test::RecordMessages rec;
  // A bedded cantilever lifted by an upward load: only the clamped point keeps
  // contact (w = 0 there), the rest of the bedding is switched off.
  const double L = 4.0, q = -10.0;
  BeamModel m;
  m.fields = {Field(L, 10, kEIModel, 5000.0)};
  m.supports = {Clamp(), Free()};
  m.loads = {Uniform(1, 0, 0.0, L, q)};
  m.maxLF = 1;
  const SolverResults r = BuildAndSolve(m, true);
  ASSERT_EQ(rec.count(), 1u);
  EXPECT_EQ(rec.texts()[0], solver_text::kOneSpring);
  for (const PartResult& p : r.parts) {
    EXPECT_EQ(p.Pressa, 0.0);
    EXPECT_EQ(p.Presse, 0.0);
  }
  // The clamp carries the load of a cantilever, -qL^2/2, up to the half bedding
  // that stays on the first part next to the clamp (within 1 %).
  EXPECT_NEAR(StateAt(r, 1, 0.0).M, -q * L * L / 2.0, 0.01 * 80.0);
  EXPECT_NEAR(AzAt(r, 1, 0.0), q * L, 0.01 * 40.0);
}

// Bedding lifted everywhere between rigid supports: at a support the
// deflection is zero up to round-off (a few 1e-19 m either way), which is no
// lift. The iteration settles at once, with no message, and the supports
// carry the statics: a simple span under an upward mid-span load, M = P L / 4;
// a beam hanging on its middle support, lifted by q on both sides,
// M = q a^2 / 2 over the support.
TEST(TensionExclusion, ZeroDeflectionAtARigidSupportIsNoLift) {
  struct Case {
    const char* name;
    std::vector<SupportModel> supports;
    std::vector<LoadModel> loads;
    double x, M;
  };
  const double a = 4.0, P = -100.0, q = -10.0;
  const std::vector<Case> cases = {
      {"simple span, point load up", {Hinge(), Free(), Hinge()}, {Point(1, 1, 0.0, P)}, a, P * 2.0 * a / 4.0},
      {"hanging on its middle support", {Free(), Hinge(), Free()}, {Uniform(1, 0, 0.0, 2.0 * a, q)}, a,
       -q * a * a / 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::RecordMessages rec;
    BeamModel m;
    // A 30/60 section of C20/25 (E = 30000 MN/m²) on ks = 10000 kN/m³, 30 cm wide.
    const double EI = 3.0e7 * 0.3 * 0.6 * 0.6 * 0.6 / 12.0;
    m.fields = {Field(a, 10, EI, 10000.0, 0.3), Field(a, 10, EI, 10000.0, 0.3)};
    m.supports = c.supports;
    m.loads = c.loads;
    m.maxLF = 1;
    SolverContext ctx;
    ASSERT_EQ(BuildModel(ctx, m), 0);
    SolverResults r;
    ASSERT_EQ(Solve(ctx, true, r), 0);
    EXPECT_LE(r.passes, 3);
    for (const std::string& t : rec.texts()) ADD_FAILURE() << t;
    // Within 1 %: the half bedding left on the parts next to the supports.
    EXPECT_NEAR(StateAt(r, 1, c.x).M, c.M, 0.01 * std::fabs(c.M));
  }
}

// Bedding that lets go everywhere but at one point, with no support, holds
// nothing: the run stops naming its load case and gives no results.
TEST(TensionExclusion, NothingLeftToHoldTheBeamStopsTheRun) {
  struct Case {
    const char* name;
    std::vector<LoadModel> loads;
  };
  const std::vector<Case> cases = {
      {"lifted whole", {Point(1, 1, 0.25, -100.0)}},
      {"tipped over its end", {Point(1, 0, 0.0, 100.0, 400.0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::RecordMessages rec;
    BeamModel m = Footing(1.0);
    m.loads = c.loads;
    SolverContext ctx;
    ASSERT_EQ(BuildModel(ctx, m), 0);
    SolverResults r;
    EXPECT_EQ(Solve(ctx, true, r), -1);
    EXPECT_TRUE(r.parts.empty());
    ASSERT_GE(rec.count(), 1u);
    const std::string last = rec.texts().back();
    EXPECT_NE(last.find("Lastfall 1"), std::string::npos) << last;
    EXPECT_NE(last.find("Berechnung nicht möglich"), std::string::npos) << last;
  }
}

// Texts of the model build go through the translation with the beam data's
// keys, those of the solution with the calculation's keys, the size message not at all.
TEST(Messages, PassTheTranslationWithTheirKeys) {
  test::RecordMessages rec;
  grum::loc::CallLog log;
  {
    BeamModel m = TwoFields();
    m.loads = {Uniform(5, 0, 0.0, 1.0, 1.0)};
    SolverContext ctx;
    EXPECT_EQ(BuildModel(ctx, m), 1);
  }
  {
    BeamModel m = TwoFields();
    m.supports = {Free(), Free(), Free()};
    m.loads = {Uniform(1, 0, 0.0, 1.0, 1.0)};
    SolverContext ctx;
    ASSERT_EQ(BuildModel(ctx, m), 0);
    SolverResults r;
    EXPECT_EQ(Solve(ctx, false, r), -1);
  }
  const std::vector<grum::loc::Call> calls = log.Calls();
  const grum::loc::Call build{"ZEP Eingabe", "pendix_i_grum", "CGrumData", build_text::kLoadCase, -1};
  const grum::loc::Call solve{"ZEP Eingabe", "pendix_o_grum", "CRtf_Ausgabe", solver_text::kKinematic, -1};
  EXPECT_NE(std::find(calls.begin(), calls.end(), build), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), solve), calls.end());
  for (const auto& c : calls) EXPECT_NE(c.text, solver_text::kTooLarge);
  EXPECT_EQ(rec.count(), 2u);
}

TEST(SolverContext, CalculationsRunOneAfterAnother) {
  test::RecordMessages rec;
  BeamModel a = TwoFields();
  a.loads = {Uniform(1, 0, 0.0, 10.0, 10.0)};
  BeamModel b;
  b.fields = {Field(3.0, 3, kEIModel, 8000.0), Field(3.0, 3, kEIModel, 8000.0), Field(2.0, 2, kEIModel, 8000.0)};
  b.supports = {Free(), Hinge(), Free(), Free()};
  b.loads = {Point(1, 2, 1.0, 40.0), Uniform(2, 0, 1.0, 4.0, 5.0)};
  b.maxLF = 2;
  SolverContext ctx;
  SolverResults ra1, rb, ra2;
  ASSERT_EQ(BuildModel(ctx, a), 0);
  ASSERT_EQ(Solve(ctx, false, ra1), 0);
  ASSERT_EQ(BuildModel(ctx, b), 0);
  ASSERT_EQ(Solve(ctx, true, rb), 0);
  ASSERT_EQ(BuildModel(ctx, a), 0);
  ASSERT_EQ(Solve(ctx, false, ra2), 0);
  ASSERT_EQ(ra1.parts.size(), ra2.parts.size());
  for (std::size_t i = 0; i < ra1.parts.size(); ++i) {
    EXPECT_EQ(ra1.parts[i].Ma, ra2.parts[i].Ma);
    EXPECT_EQ(ra1.parts[i].we, ra2.parts[i].we);
  }
  ASSERT_EQ(ra1.supports.size(), ra2.supports.size());
  for (std::size_t i = 0; i < ra1.supports.size(); ++i) EXPECT_EQ(ra1.supports[i].Az, ra2.supports[i].Az);
  EXPECT_EQ(rec.count(), 0u);
}

}  // namespace
}  // namespace grum::beam
