// Whole-beam solutions against closed-form references.
#include <gtest/gtest.h>

#include <cmath>

#include "solver_test_util.h"
#include "tests/support/testsupport.h"

namespace grum::beam {
namespace {

using namespace grum::beam::testing;

constexpr double kEI = 312500.0;  // kNm^2

// Equilibrium of one load case: reactions plus bedding force equal the applied load.
void ExpectBeamEquilibrium(const SolverResults& r, int lc, double totalLoad,
                       const std::function<double(double)>& EI, const std::function<double(double)>& q,
                       double width = 1.0, double kField = 0.0) {
  const double bedding = BeddingForce(r, lc, EI, q, width, kField);
  EXPECT_NEAR(SumAz(r, lc) + bedding, totalLoad, 1e-9 * std::fabs(totalLoad))
      << "reactions " << SumAz(r, lc) << " bedding " << bedding;
}

// Simply supported span, uniform load. References: M(L/2) = qL^2/8,
// A = B = qL/2, w(L/2) = 5qL^4/(384EI), rotation at the support qL^3/(24EI)
// (phi = -w', so the left support rotates negatively), V(0) = qL/2.
TEST(BeamSolve, SimplySupportedSpanUniformLoad) {
  test::RecordMessages rec;
  const double L = 6.0, q = 10.0;
  BeamModel m;
  m.fields = {Field(L, 6, kEI)};
  m.supports = {Hinge(), Hinge()};
  m.loads = {Uniform(1, 0, 0.0, L, q)};
  m.maxLF = 1;
  const SolverResults r = BuildAndSolve(m);
  const double tol = 1e-9;
  const State mid = StateAt(r, 1, 3.0);
  EXPECT_NEAR(mid.M, 45.0, 45.0 * tol);
  EXPECT_NEAR(mid.w, 5.0 * q * std::pow(L, 4) / (384.0 * kEI), 5.4e-4 * tol);
  EXPECT_NEAR(mid.V, 0.0, 30.0 * tol);
  const State a = StateAt(r, 1, 0.0);
  EXPECT_NEAR(a.V, 30.0, 30.0 * tol);
  EXPECT_NEAR(a.phi, -q * L * L * L / (24.0 * kEI), 2.88e-4 * tol);
  EXPECT_NEAR(a.M, 0.0, 45.0 * tol);
  EXPECT_NEAR(AzAt(r, 1, 0.0), 30.0, 30.0 * tol);
  EXPECT_NEAR(AzAt(r, 1, 6.0), 30.0, 30.0 * tol);
  ExpectBeamEquilibrium(r, 1, q * L, [](double) { return kEI; }, [&](double) { return q; });
  EXPECT_EQ(rec.count(), 0u);
}

// Two equal spans, uniform load: support moment -qL^2/8, outer reactions 3qL/8,
// inner 10qL/8 (three-moment equation).
TEST(BeamSolve, TwoSpanContinuousBeam) {
  test::RecordMessages rec;
  const double L = 5.0, q = 10.0;
  BeamModel m;
  m.fields = {Field(L, 5, kEI), Field(L, 5, kEI)};
  m.supports = {Hinge(), Hinge(), Hinge()};
  m.loads = {Uniform(1, 0, 0.0, 2 * L, q)};
  m.maxLF = 1;
  const SolverResults r = BuildAndSolve(m);
  EXPECT_NEAR(StateAt(r, 1, L).M, -q * L * L / 8.0, 1e-9 * 31.25);
  EXPECT_NEAR(StateLeftOf(r, 1, L).M, -q * L * L / 8.0, 1e-9 * 31.25);
  EXPECT_NEAR(AzAt(r, 1, 0.0), 3.0 * q * L / 8.0, 1e-9 * 62.5);
  EXPECT_NEAR(AzAt(r, 1, L), 10.0 * q * L / 8.0, 1e-9 * 62.5);
  EXPECT_NEAR(AzAt(r, 1, 2 * L), 3.0 * q * L / 8.0, 1e-9 * 62.5);
  // The shear jumps by the inner reaction.
  EXPECT_NEAR(StateAt(r, 1, L).V - StateLeftOf(r, 1, L).V, 10.0 * q * L / 8.0, 1e-9 * 62.5);
  ExpectBeamEquilibrium(r, 1, 2 * q * L, [](double) { return kEI; }, [&](double) { return q; });
  EXPECT_EQ(rec.count(), 0u);
}

// A free beam fully bedded under a uniform load sinks uniformly: w = q/k, no
// bending. Several fields and part lengths make sure the parts join exactly.
TEST(BeamSolve, FreeBeamFullyBeddedSinksUniformly) {
  test::RecordMessages rec;
  const double k = 10000.0, q = 25.0;
  BeamModel m;
  m.fields = {Field(3.0, 7, kEI, k), Field(2.0, 3, kEI, k), Field(4.5, 10, kEI, k)};
  m.supports = {Free(), Free(), Free(), Free()};
  m.loads = {Uniform(1, 0, 0.0, 9.5, q)};
  m.maxLF = 1;
  const SolverResults r = BuildAndSolve(m);
  const double Mref = q * 9.5 * 9.5 / 8.0, Vref = q * 9.5;
  for (const PartResult& p : r.parts) {
    EXPECT_NEAR(p.wa, q / k, 1e-9 * q / k);
    EXPECT_NEAR(p.we, q / k, 1e-9 * q / k);
    EXPECT_NEAR(p.Pressa, q, 1e-9 * q);  // width 1 m
    EXPECT_NEAR(p.Ma, 0.0, 1e-6 * Mref);
    EXPECT_NEAR(p.Me, 0.0, 1e-6 * Mref);
    EXPECT_NEAR(p.Qa, 0.0, 1e-6 * Vref);
    EXPECT_NEAR(p.Qe, 0.0, 1e-6 * Vref);
  }
  EXPECT_NEAR(SumAz(r, 1), 0.0, 1e-9 * Vref);
  ExpectBeamEquilibrium(r, 1, q * 9.5, [](double) { return kEI; }, [&](double) { return q; }, 1.0, k);
  EXPECT_EQ(rec.count(), 0u);
}

// Long beam on elastic foundation (Hetenyi), point load P far from both ends:
// lambda = (k / 4EI)^(1/4), w0 = P lambda / (2k), M0 = P / (4 lambda).
// Tolerance 0.5 % (the beam is finite: lambda * L/2 = 8.9, e^-8.9 = 1.4e-4).
TEST(BeamSolve, LongBeddedBeamPointLoad) {
  test::RecordMessages rec;
  const double ks = 50000.0, b = 1.0, k = ks * b, P = 100.0, L = 40.0;
  const double lambda = std::pow(k / (4.0 * kEI), 0.25);
  ASSERT_GE(lambda * L, 8.0);
  const double w0 = P * lambda / (2.0 * k), M0 = P / (4.0 * lambda);
  struct Case {
    const char* name;
    std::vector<FieldModel> fields;
    LoadModel load;
  };
  const Case cases[] = {
      {"load at the node between two fields", {Field(20.0, 40, kEI, k, b), Field(20.0, 40, kEI, k, b)},
       Point(1, 1, 0.0, P)},
      {"load inside one bar", {Field(40.0, 40, kEI, k, b)}, Point(1, 0, 20.0, P)},
      {"load inside a bar off its cut points", {Field(17.3, 20, kEI, k, b), Field(22.7, 20, kEI, k, b)},
       Point(1, 1, 2.7, P)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BeamModel m;
    m.fields = c.fields;
    m.supports.assign(m.fields.size() + 1, Free());
    m.loads = {c.load};
    m.maxLF = 1;
    const SolverResults r = BuildAndSolve(m);
    const State s = StateAt(r, 1, 20.0);
    EXPECT_NEAR(s.w, w0, 0.005 * w0);
    EXPECT_NEAR(s.M, M0, 0.005 * M0);
    EXPECT_NEAR(s.p, k * s.w / b, 1e-9 * k * w0);
    // The shear jumps by -P under the load (V after = V before - P).
    EXPECT_NEAR(StateAt(r, 1, 20.0).V - StateLeftOf(r, 1, 20.0).V, -P, 1e-9 * P);
    ExpectBeamEquilibrium(r, 1, P, [](double) { return kEI; }, [](double) { return 0.0; }, b, k);
  }
  EXPECT_EQ(rec.count(), 0u);
}

// A stiff footing (lambda L = 0.45) under an eccentric load. Linear bedding:
// the pressure is the trapezoid P/(bL) +- 6Pe/(bL^2) (here with tension at one
// end, e > L/6). Bedding without tension: the base lifts off, contact length
// c = 3(L/2 - e), peak pressure 2P/(bc) (triangular distribution).
class StiffFooting : public ::testing::Test {
 protected:
  static constexpr double L = 2.0, b = 1.0, ks = 10000.0, k = ks * b, EI = 1e6, P = 100.0, e = 0.5;
  static constexpr double part = 0.01;  // 4 fields of 50 parts
  BeamModel Model() const {
    BeamModel m;
    for (int i = 0; i < 4; ++i) m.fields.push_back(Field(0.5, 50, EI, k, b));
    m.supports.assign(5, Free());
    m.loads = {Point(1, 3, 0.0, P)};  // at x = L/2 + e = 1.5 (node 3)
    m.maxLF = 1;
    return m;
  }
};

TEST_F(StiffFooting, LinearBeddingGivesTrapezoidalPressure) {
  test::RecordMessages rec;
  ASSERT_LE(std::pow(k / (4.0 * EI), 0.25) * L, 0.5);
  ASSERT_GT(e, L / 6.0);
  const SolverResults r = BuildAndSolve(Model());
  const double pMean = P / (b * L), pBend = 6.0 * P * e / (b * L * L);
  // The footing is not perfectly rigid: 0.5 % of the peak.
  const double tol = 0.005 * (pMean + pBend);
  EXPECT_NEAR(StateAt(r, 1, 0.0).p, pMean - pBend, tol);
  EXPECT_NEAR(StateAt(r, 1, L).p, pMean + pBend, tol);
  EXPECT_NEAR(StateAt(r, 1, 1.0).p, pMean, tol);
  EXPECT_EQ(r.passes, 1);
  ExpectBeamEquilibrium(r, 1, P, [&](double) { return EI; }, [](double) { return 0.0; }, b, k);
  EXPECT_EQ(rec.count(), 0u);
}

TEST_F(StiffFooting, TensionExclusionLiftsOffPartOfTheBase) {
  test::RecordMessages rec;
  const SolverResults r = BuildAndSolve(Model(), true);
  const double c = 3.0 * (L / 2.0 - e), peak = 2.0 * P / (b * c);
  // Contact: from the first part boundary with pressure to the right end.
  double firstContact = L;
  for (const PartResult& p : r.parts)
    if (p.Pressa > 0.0) {
      firstContact = std::min(firstContact, p.Koora);
    } else {
      EXPECT_GE(p.Pressa, 0.0) << "tension at x = " << p.Koora;
    }
  EXPECT_NEAR(L - firstContact, c, 2.0 * part);
  EXPECT_NEAR(StateAt(r, 1, L).p, peak, 0.02 * peak);
  // Triangular distribution: at x = 1.0 the pressure is peak * (x - (L - c)) / c.
  EXPECT_NEAR(StateAt(r, 1, 1.0).p, peak * (1.0 - (L - c)) / c, 0.02 * peak);
  EXPECT_GT(r.passes, 1);
  ExpectBeamEquilibrium(r, 1, P, [&](double) { return EI; }, [](double) { return 0.0; }, b, k);
  EXPECT_EQ(rec.count(), 0u) << (rec.count() ? rec.texts()[0] : "");
}

// Fixed-fixed beam with a triangular load 0..q (unbedded linear load term):
// end moments -qL^2/30 (start) and -qL^2/20 (end), reactions 3qL/20 and 7qL/20.
TEST(BeamSolve, ClampedBeamTriangularLoad) {
  test::RecordMessages rec;
  const double L = 6.0, q = 12.0;
  BeamModel m;
  m.fields = {Field(L, 4, kEI)};
  m.supports = {Clamp(), Clamp()};
  m.loads = {Linear(1, 0, 0.0, L, 0.0, q)};
  m.maxLF = 1;
  const SolverResults r = BuildAndSolve(m);
  const double ref = q * L * L / 20.0;
  EXPECT_NEAR(StateAt(r, 1, 0.0).M, -q * L * L / 30.0, 1e-9 * ref);
  EXPECT_NEAR(StateAt(r, 1, L).M, -q * L * L / 20.0, 1e-9 * ref);
  EXPECT_NEAR(AzAt(r, 1, 0.0), 3.0 * q * L / 20.0, 1e-9 * q * L);
  EXPECT_NEAR(AzAt(r, 1, L), 7.0 * q * L / 20.0, 1e-9 * q * L);
  // The clamps' moment reactions are the negated residuals of the rotation
  // equations: the end moment at the start (force -M there), the end moment at the end.
  for (const NodeResult& n : r.supports) {
    if (n.Koor == 0.0) {
      EXPECT_NEAR(n.Amy, -q * L * L / 30.0, 1e-9 * ref);
    } else {
      EXPECT_NEAR(n.Amy, -q * L * L / 20.0 * -1.0, 1e-9 * ref);
    }
  }
  ExpectBeamEquilibrium(r, 1, q * L / 2.0, [](double) { return kEI; }, [&](double x) { return q * x / L; });
  EXPECT_EQ(rec.count(), 0u);
}

// Springs: a beam on two equal springs under a central load sinks by P/(2c)
// with no bending of the springs' reaction; the reaction equals the spring force.
TEST(BeamSolve, SpringSupportsCarryTheirShare) {
  test::RecordMessages rec;
  const double L = 4.0, P = 80.0, c = 20000.0;
  BeamModel m;
  m.fields = {Field(L, 4, kEI)};
  m.supports = {SupportModel{0.0, c}, SupportModel{0.0, c}};
  m.loads = {Point(1, 0, 2.0, P)};
  m.maxLF = 1;
  const SolverResults r = BuildAndSolve(m);
  EXPECT_NEAR(StateAt(r, 1, 0.0).w, P / (2.0 * c), 1e-9 * P / c);
  EXPECT_NEAR(AzAt(r, 1, 0.0), P / 2.0, 1e-9 * P);
  // Midspan: spring settlement plus the simply supported deflection PL^3/(48EI).
  EXPECT_NEAR(StateAt(r, 1, 2.0).w, P / (2.0 * c) + P * L * L * L / (48.0 * kEI), 1e-9 * P / c);
  ExpectBeamEquilibrium(r, 1, P, [](double) { return kEI; }, [](double) { return 0.0; });
  EXPECT_EQ(rec.count(), 0u);
}

// Several load cases in one run: each column is independent, superposition holds.
TEST(BeamSolve, LoadCasesAreIndependentColumns) {
  test::RecordMessages rec;
  const double L = 6.0;
  BeamModel m;
  m.fields = {Field(L, 6, kEI, 5000.0)};
  m.supports = {Hinge(), Hinge()};
  m.loads = {Uniform(1, 0, 0.0, L, 10.0, 1), Point(2, 0, 2.0, 50.0, 0.0, 2), Uniform(3, 0, 0.0, L, 10.0, 3),
             Point(3, 0, 2.0, 50.0, 0.0, 4)};
  m.maxLF = 3;
  const SolverResults r = BuildAndSolve(m);
  ASSERT_EQ(r.parts.size(), 6u * 3u);
  for (double x : {0.0, 2.0, 3.0, 6.0}) {
    const State a = StateAt(r, 1, x), b = StateAt(r, 2, x), c = StateAt(r, 3, x);
    EXPECT_NEAR(c.w, a.w + b.w, 1e-12);
    EXPECT_NEAR(c.M, a.M + b.M, 1e-9);
  }
  const double totals[3] = {60.0, 50.0, 110.0};
  for (int lc = 1; lc <= 3; ++lc) {
    SCOPED_TRACE(lc);
    ExpectBeamEquilibrium(r, lc, totals[lc - 1], [](double) { return kEI; }, [&](double) { return lc == 2 ? 0.0 : 10.0; },
                      1.0, 5000.0);
  }
  EXPECT_EQ(rec.count(), 0u);
}

}  // namespace
}  // namespace grum::beam
