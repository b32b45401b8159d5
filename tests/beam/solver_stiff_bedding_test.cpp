// Beams on very stiff and very soft bedding: the solver against Hetényi's
// infinite beam, and the equilibrium check that stops a solution which lost
// its precision instead of handing it on.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "solver_test_util.h"
#include "tests/support/testsupport.h"

namespace grum::beam {
namespace {

using namespace grum::beam::testing;

// Infinite beam on a Winkler bedding k = ks b under a point load P at x = 0
// (Hetényi): lambda = (k / (4 EI))^(1/4),
//   w(x) = P lambda / (2 k) e^(-lambda x) (cos lambda x + sin lambda x),
//   M(x) = P / (4 lambda) e^(-lambda x) (cos lambda x - sin lambda x).
// The beams are long enough that both ends are more than 15 / lambda away
// (e^-15 = 3e-7), so the finite beam is the infinite one to that accuracy.
TEST(StiffBedding, InfiniteBeamUnderAPointLoadForStiffAndSoftBedding) {
  struct Case {
    const char* name;
    double ks;      // kN/m³
    double b;       // m
    double EI;      // kNm²
    double field;   // m, two fields, the load on the node between them
    int division;   // parts per field
  };
  const Case cases[] = {
      // 30/40 section on the stiffest bedding the input takes: lambda = 1.97 /m,
      // parts of 0.5 m (lambda l = 0.98), lambda L = 39 over the beam.
      {"ks = 1e7 kN/m³, 30/40", 1.0e7, 0.30, kE * 0.30 * 0.064 / 12.0, 10.0, 20},
      // The foundation beam 80/100 on a bedding no soil has: lambda = 17.7 /m,
      // parts of 0.3 m (lambda l = 5.3), lambda L = 106.
      {"ks = 1e12 kN/m³, 80/100", 1.0e12, 0.80, kE * 0.80 / 12.0, 3.0, 10},
      // A bedding far softer than peat: lambda = 0.11 /m, lambda L = 33.
      {"ks = 100 kN/m³, 100/40", 100.0, 1.0, kE * 0.064 / 12.0, 150.0, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::RecordMessages rec;
    const double P = 250.0;
    const double k = c.ks * c.b;
    const double lambda = std::pow(k / (4.0 * c.EI), 0.25);
    ASSERT_GE(lambda * c.field, 15.0);
    auto w = [&](double x) {
      const double t = lambda * std::fabs(x);
      return P * lambda / (2.0 * k) * std::exp(-t) * (std::cos(t) + std::sin(t));
    };
    auto M = [&](double x) {
      const double t = lambda * std::fabs(x);
      return P / (4.0 * lambda) * std::exp(-t) * (std::cos(t) - std::sin(t));
    };
    BeamModel m;
    m.fields = {Field(c.field, c.division, c.EI, k, c.b), Field(c.field, c.division, c.EI, k, c.b)};
    m.supports.assign(3, Free());
    m.loads = {Point(1, 1, 0.0, P)};
    m.maxLF = 1;
    const SolverResults r = BuildAndSolve(m);
    ASSERT_FALSE(r.parts.empty());
    const double w0 = w(0.0), M0 = M(0.0);
    const double step = c.field / c.division;
    for (int i = 0; i <= 4; ++i) {
      SCOPED_TRACE(i);
      const double x = c.field + i * step;
      const State s = StateAt(r, 1, x, 1e-6);
      EXPECT_NEAR(s.w, w(x - c.field), 1e-6 * w0);
      EXPECT_NEAR(s.M, M(x - c.field), 1e-6 * M0);
      EXPECT_NEAR(s.p, c.ks * s.w, 1e-9 * c.ks * w0);
    }
    // Symmetric about the load, and V jumps by -P there (+P/2 to -P/2).
    EXPECT_NEAR(StateAt(r, 1, c.field - step, 1e-6).w, w(step), 1e-6 * w0);
    EXPECT_NEAR(StateLeftOf(r, 1, c.field, 1e-6).V, P / 2.0, 1e-6 * P);
    EXPECT_NEAR(StateAt(r, 1, c.field, 1e-6).V, -P / 2.0, 1e-6 * P);
    // No support: the soil carries all of P (integrated from the part states).
    EXPECT_NEAR(SumAz(r, 1), 0.0, 1e-9 * P);
    const double bedding = BeddingForce(
        r, 1, [&](double) { return c.EI; }, [](double) { return 0.0; }, c.b, k, 512);
    EXPECT_NEAR(bedding, P, 1e-6 * P);
    EXPECT_EQ(rec.count(), 0u) << ::testing::PrintToString(rec.texts());
  }
}

// The foundation beam of the examples (2 x 3 m, 80/100, three columns) on
// ks = 1e12 kN/m³: the soil takes each column's load within about 1/lambda
// = 0.06 m, so the shear never exceeds the largest column load, the loads
// balance, and the middle column settles as on Hetényi's infinite beam.
// With the tension exclusion the solution also ends within its check.
TEST(StiffBedding, FoundationBeamOnAVeryStiffBeddingBalancesItsLoads) {
  const double ks = 1.0e12, b = 0.80, EI = kE * 0.80 / 12.0, k = ks * b;
  const double lambda = std::pow(k / (4.0 * EI), 0.25);
  const double total = 150.0 + 300.0 + 950.0;
  for (const bool tension : {false, true}) {
    SCOPED_TRACE(tension);
    test::RecordMessages rec;
    BeamModel m;
    m.fields = {Field(3.0, 10, EI, k, b), Field(3.0, 10, EI, k, b)};
    m.supports.assign(3, Free());
    m.loads = {Point(1, 0, 0.0, 150.0, 0.0, 1), Point(1, 1, 0.0, 300.0, 0.0, 2),
               Point(1, 1, 3.0, 950.0, 0.0, 3)};
    m.maxLF = 1;
    SolverContext ctx;
    ASSERT_EQ(BuildModel(ctx, m), 0);
    SolverResults r;
    ASSERT_EQ(Solve(ctx, tension, r), 0) << ::testing::PrintToString(rec.texts());
    double largestV = 0.0;
    for (const PartResult& p : r.parts) largestV = std::max({largestV, std::fabs(p.Qa), std::fabs(p.Qe)});
    EXPECT_LE(largestV, 950.0 * (1.0 + 1e-6));
    for (const std::string& t : rec.texts()) EXPECT_EQ(t.find("E·I ist 0"), std::string::npos) << t;
    if (tension) continue;
    EXPECT_EQ(rec.count(), 0u) << ::testing::PrintToString(rec.texts());
    const double bedding = BeddingForce(
        r, 1, [&](double) { return EI; }, [](double) { return 0.0; }, b, k, 512);
    EXPECT_NEAR(SumAz(r, 1) + bedding, total, 1e-6 * total);
    EXPECT_NEAR(StateAt(r, 1, 3.0).w, 300.0 * lambda / (2.0 * k), 1e-6 * 300.0 * lambda / (2.0 * k));
  }
}

// A bedded part carries a linear load as its mean (the closed form): the
// check weighs the load as the model carries it, so a trapezoid on a long
// bedded field with coarse parts calculates without a message.
TEST(StiffBedding, ALinearLoadOnCoarseBeddedPartsPassesTheCheck) {
  test::RecordMessages rec;
  const double EI = kE * 0.30 * 0.216 / 12.0;
  BeamModel m;
  m.fields = {Field(7.0, 5, EI, 20000.0 * 0.3, 0.3), Field(7.0, 5, EI, 20000.0 * 0.3, 0.3)};
  m.supports = {Hinge(), Free(), Hinge()};
  m.loads = {Linear(1, 0, 0.0, 14.0, 5.0, 45.0)};
  m.maxLF = 1;
  const SolverResults r = BuildAndSolve(m);
  EXPECT_FALSE(r.parts.empty());
  EXPECT_EQ(rec.count(), 0u) << ::testing::PrintToString(rec.texts());
}

// Solved in one element per bar, as before the bedding was subdivided, the
// stiff beam loses all precision; the equilibrium check stops it with the
// load case and the bedding named, and no result leaves the solver.
TEST(StiffBedding, EquilibriumCheckStopsALostSolutionNamingTheBedding) {
  for (const bool tension : {false, true}) {
    SCOPED_TRACE(tension);
    test::RecordMessages rec;
    const double ks = 1.0e12, b = 0.80, EI = kE * 0.80 / 12.0;
    BeamModel m;
    m.fields = {Field(3.0, 10, EI, ks * b, b), Field(3.0, 10, EI, ks * b, b)};
    m.supports.assign(3, Free());
    m.loads = {Point(1, 0, 0.0, 150.0, 0.0, 1), Point(2, 1, 3.0, 800.0, 0.0, 2)};
    m.maxLF = 2;
    SolverContext ctx;
    ctx.elementSpan = 1e9;
    ASSERT_EQ(BuildModel(ctx, m), 0);
    SolverResults r;
    r.Teil = {7};
    EXPECT_EQ(Solve(ctx, tension, r), -1);
    EXPECT_EQ(r.Teil, std::vector<int>{7});
    ASSERT_GE(rec.count(), 1u);
    const std::string last = rec.texts().back();
    EXPECT_NE(last.find("Lastfall 1: Die Ergebnisse sind nicht im Gleichgewicht"), std::string::npos) << last;
    EXPECT_NE(last.find("Bettungsziffer bis 1e+12 kN/m³"), std::string::npos) << last;
    EXPECT_NE(last.find("Berechnung nicht möglich"), std::string::npos) << last;
  }
}

// A combination's model names the combination; a bedding beyond anything the
// subdivision can hold is named as the cause, never a missing bending
// stiffness.
TEST(StiffBedding, StopsNameTheCombinationAndTheBeddingAsTheCause) {
  const double b = 0.80, EI = kE * 0.80 / 12.0;
  {
    test::RecordMessages rec;
    BeamModel m;
    m.fields = {Field(3.0, 10, EI, 1.0e12 * b, b)};
    m.supports.assign(2, Free());
    m.loads = {Point(1, 0, 1.5, 100.0)};
    m.maxLF = 1;
    SolverContext ctx;
    ctx.elementSpan = 1e9;
    ctx.combination = 4;
    ASSERT_EQ(BuildModel(ctx, m), 0);
    SolverResults r;
    EXPECT_EQ(Solve(ctx, false, r), -1);
    ASSERT_EQ(rec.count(), 1u);
    EXPECT_EQ(rec.texts()[0].rfind("Lastkombination 4: Die Ergebnisse sind nicht im Gleichgewicht", 0), 0u)
        << rec.texts()[0];
  }
  for (const double ks : {1.0e18, 1.0e30, 1.0e300}) {
    SCOPED_TRACE(ks);
    test::RecordMessages rec;
    BeamModel m;
    m.fields = {Field(3.0, 10, EI, ks * b, b), Field(3.0, 10, EI, ks * b, b)};
    m.supports.assign(3, Free());
    m.loads = {Point(1, 1, 0.0, 100.0)};
    m.maxLF = 1;
    SolverContext ctx;
    ASSERT_EQ(BuildModel(ctx, m), 0);
    SolverResults r;
    const int result = Solve(ctx, false, r);
    for (const std::string& t : rec.texts()) EXPECT_EQ(t.find("E·I ist 0"), std::string::npos) << t;
    if (result == 0) {
      // Solved: then in equilibrium, the soil under the load carrying it.
      EXPECT_EQ(rec.count(), 0u);
      const double bedding = BeddingForce(
          r, 1, [&](double) { return EI; }, [](double) { return 0.0; }, b, ks * b, 512);
      EXPECT_NEAR(bedding, 100.0, 1e-6 * 100.0);
    } else {
      ASSERT_EQ(rec.count(), 1u);
      EXPECT_NE(rec.texts()[0].find("Die Bettung (Bettungsziffer bis"), std::string::npos) << rec.texts()[0];
    }
  }
}

// A long strip on ordinary soil with many load cases (250 m, 500 parts, 100
// load cases): cut into elements of the element span it would overflow the
// solver's work arrays, though one element per field always fitted. It is
// solved, and right: 30/60 on ks = 20 000 kN/m³ (lambda = 0.31 /m).
//  - a uniform load on a free bedded beam sinks it evenly, w = q / k, M = 0;
//  - point loads of 60 kN 0.5 m into every field: in the middle, 120 m from
//    either end (e^(-lambda 120) = 1e-16), the sum of Hetényi's infinite beams.
TEST(StiffBedding, LongStripWithManyLoadCasesFitsTheWorkArrays) {
  test::RecordMessages rec;
  constexpr int kFields = 50, kCases = 100;
  const double ks = 20000.0, b = 0.30, EI = kE * 0.30 * 0.216 / 12.0, k = ks * b, q = 25.0, P = 60.0;
  BeamModel m;
  for (int f = 0; f < kFields; ++f) m.fields.push_back(Field(5.0, 10, EI, k, b));
  m.supports.assign(kFields + 1, Free());
  for (int f = 0; f < kFields; ++f) m.loads.push_back(Uniform(1, f, 0.0, 5.0, q));
  for (int lc = 2; lc <= kCases; ++lc)
    for (int f = 0; f < kFields; ++f) m.loads.push_back(Point(lc, f, 0.5 * (1 + (lc - 2) % 9), P));
  m.maxLF = kCases;
  const SolverResults r = BuildAndSolve(m);
  ASSERT_EQ(rec.count(), 0u) << rec.texts()[0];
  ASSERT_FALSE(r.parts.empty());
  for (const double x : {0.0, 2.5, 125.0, 247.5, 250.0}) {
    SCOPED_TRACE(x);
    const State s = x < 250.0 ? StateAt(r, 1, x, 1e-6) : StateLeftOf(r, 1, x, 1e-6);
    EXPECT_NEAR(s.w, q / k, 1e-6 * q / k);
    EXPECT_NEAR(s.M, 0.0, 1e-6 * q * 25.0);
    EXPECT_NEAR(s.p, q / b, 1e-6 * q / b);
  }
  const double lambda = std::pow(k / (4.0 * EI), 0.25);
  auto w = [&](double x) {
    double sum = 0.0;
    for (int f = 0; f < kFields; ++f) {
      const double t = lambda * std::fabs(x - (5.0 * f + 0.5));
      sum += P * lambda / (2.0 * k) * std::exp(-t) * (std::cos(t) + std::sin(t));
    }
    return sum;
  };
  auto M = [&](double x) {
    double sum = 0.0;
    for (int f = 0; f < kFields; ++f) {
      const double t = lambda * std::fabs(x - (5.0 * f + 0.5));
      sum += P / (4.0 * lambda) * std::exp(-t) * (std::cos(t) - std::sin(t));
    }
    return sum;
  };
  const double w0 = P * lambda / (2.0 * k), M0 = P / (4.0 * lambda);
  for (const double x : {125.0, 125.5, 126.0, 127.5}) {
    SCOPED_TRACE(x);
    const State s = StateAt(r, 2, x, 1e-6);
    EXPECT_NEAR(s.w, w(x), 1e-6 * w0);
    EXPECT_NEAR(s.M, M(x), 1e-6 * M0);
  }
}

}  // namespace
}  // namespace grum::beam
