// Released bar ends (hinges) against closed forms of statically determinate beams.
#include <gtest/gtest.h>

#include <cmath>

#include "solver_test_util.h"
#include "tests/support/testsupport.h"

namespace grum::beam {
namespace {

using namespace grum::beam::testing;

constexpr double kEIRelease = 312500.0;  // kNm^2

// Two spans L1 = 5 m and L2 = 4 m under q = 10 kN/m with a hinge over the inner
// support. The hinge makes them two simple spans:
//   M(L1/2) = q L1^2/8 = 31.25, M(L1 + L2/2) = q L2^2/8 = 20, M(L1) = 0 on both sides,
//   reactions q L1/2 = 25, q (L1 + L2)/2 = 45, q L2/2 = 20,
//   end rotations of a simple span q L^3/(24 EI) (phi = -w'): left of the hinge
//   +q L1^3/(24 EI), right of it -q L2^3/(24 EI).
// The hinge is modelled at the end of field 1, at the start of field 2, or on
// both sides (the node's rotation then belongs to no bar).
TEST(BeamRelease, HingeOverInnerSupportGivesTwoSimpleSpans) {
  const double L1 = 5.0, L2 = 4.0, q = 10.0;
  struct Case {
    const char* name;
    bool endOfFirst, startOfSecond;
  };
  const Case cases[] = {{"end of field 1", true, false},
                        {"start of field 2", false, true},
                        {"both sides", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::RecordMessages rec;
    BeamModel m;
    m.fields = {Field(L1, 4, kEIRelease), Field(L2, 4, kEIRelease)};
    if (c.endOfFirst) m.fields[0].endConnection[0] = 0.0;
    if (c.startOfSecond) m.fields[1].startConnection[0] = 0.5;
    m.supports = {Hinge(), Hinge(), Hinge()};
    m.loads = {Uniform(1, 0, 0.0, L1 + L2, q)};
    m.maxLF = 1;
    const SolverResults r = BuildAndSolve(m);
    const double tol = 1e-9;
    EXPECT_NEAR(StateAt(r, 1, L1 / 2).M, q * L1 * L1 / 8.0, 31.25 * tol);
    EXPECT_NEAR(StateAt(r, 1, L1 + L2 / 2).M, q * L2 * L2 / 8.0, 31.25 * tol);
    EXPECT_NEAR(StateLeftOf(r, 1, L1).M, 0.0, 31.25 * tol);
    EXPECT_NEAR(StateAt(r, 1, L1).M, 0.0, 31.25 * tol);
    EXPECT_NEAR(AzAt(r, 1, 0.0), q * L1 / 2, 45.0 * tol);
    EXPECT_NEAR(AzAt(r, 1, L1), q * (L1 + L2) / 2, 45.0 * tol);
    EXPECT_NEAR(AzAt(r, 1, L1 + L2), q * L2 / 2, 45.0 * tol);
    const double phiL = q * L1 * L1 * L1 / (24.0 * kEIRelease), phiR = q * L2 * L2 * L2 / (24.0 * kEIRelease);
    EXPECT_NEAR(StateLeftOf(r, 1, L1).phi, phiL, phiL * 1e-8);
    EXPECT_NEAR(StateAt(r, 1, L1).phi, -phiR, phiR * 1e-8);
    EXPECT_NEAR(StateAt(r, 1, 0.0).phi, -phiL, phiL * 1e-8);
    // Midspan deflection of the first span, 5 q L^4 / (384 EI).
    EXPECT_NEAR(StateAt(r, 1, L1 / 2).w, 5.0 * q * std::pow(L1, 4) / (384.0 * kEIRelease), 1e-12);
    EXPECT_EQ(rec.count(), 0u);
  }
}

// A clamped end whose rotation is released is a pinned end: a single span
// clamped at both ends with the rotation at its start released is a propped
// cantilever, M(L) = -q L^2/8, A = 3qL/8, B = 5qL/8, M(0) = 0. Releasing both
// gives the simple span again.
TEST(BeamRelease, ReleasedRotationAtAClamp) {
  const double L = 6.0, q = 10.0;
  test::RecordMessages rec;
  {
    BeamModel m;
    m.fields = {Field(L, 6, kEIRelease)};
    m.fields[0].startConnection[0] = 0.0;
    m.supports = {Clamp(), Clamp()};
    m.loads = {Uniform(1, 0, 0.0, L, q)};
    m.maxLF = 1;
    const SolverResults r = BuildAndSolve(m);
    EXPECT_NEAR(StateAt(r, 1, 0.0).M, 0.0, 1e-8);
    EXPECT_NEAR(StateLeftOf(r, 1, L).M, -q * L * L / 8.0, 45.0 * 1e-9);
    EXPECT_NEAR(AzAt(r, 1, 0.0), 3.0 * q * L / 8.0, 1e-8);
    EXPECT_NEAR(AzAt(r, 1, L), 5.0 * q * L / 8.0, 1e-8);
  }
  {
    BeamModel m;
    m.fields = {Field(L, 6, kEIRelease)};
    m.fields[0].startConnection[0] = 0.0;
    m.fields[0].endConnection[0] = 0.0;
    m.supports = {Clamp(), Clamp()};
    m.loads = {Uniform(1, 0, 0.0, L, q), Point(2, 0, 2.0, 12.0)};
    m.maxLF = 2;
    const SolverResults r = BuildAndSolve(m);
    EXPECT_NEAR(StateAt(r, 1, L / 2).M, q * L * L / 8.0, 45.0 * 1e-9);
    EXPECT_NEAR(StateAt(r, 1, 0.0).M, 0.0, 1e-8);
    EXPECT_NEAR(StateLeftOf(r, 1, L).M, 0.0, 1e-8);
    // Load case 2: P = 12 kN at a = 2 m of a simple span, M = P a b / L = 16.
    EXPECT_NEAR(StateAt(r, 2, 2.0).M, 12.0 * 2.0 * 4.0 / L, 16.0 * 1e-9);
    EXPECT_NEAR(AzAt(r, 2, 0.0), 12.0 * 4.0 / L, 1e-8);
  }
  EXPECT_EQ(rec.count(), 0u);
}

// A shear release: a cantilever clamped at 0 carrying a second field whose
// start deflection is released transmits the moment but no shear. The second
// field, held at its far end by a hinge and loaded by q, has V = 0 at its start:
// with M' = V and V' = -q, V(x') = -q x' and M(x') = M0 - q x'^2/2, and M(L2) = 0
// gives M0 = q L2^2/2. The far reaction is q L2 and the cantilever carries M0
// unchanged to the clamp (no shear in it, no vertical reaction there).
TEST(BeamRelease, ReleasedDeflectionPassesMomentButNoShear) {
  const double L1 = 3.0, L2 = 4.0, q = 5.0;
  test::RecordMessages rec;
  BeamModel m;
  m.fields = {Field(L1, 3, kEIRelease), Field(L2, 4, kEIRelease)};
  m.fields[1].startConnection[1] = 0.0;
  m.supports = {Clamp(), Free(), Hinge()};
  m.loads = {Uniform(1, 1, 0.0, L2, q)};
  m.maxLF = 1;
  const SolverResults r = BuildAndSolve(m);
  const double tipMoment = q * L2 * L2 / 2.0;
  EXPECT_NEAR(StateAt(r, 1, L1).V, 0.0, 1e-8);
  EXPECT_NEAR(StateAt(r, 1, L1).M, tipMoment, 1e-8);
  EXPECT_NEAR(StateLeftOf(r, 1, L1).M, tipMoment, 1e-8);
  EXPECT_NEAR(StateAt(r, 1, 0.0).M, tipMoment, 1e-8);
  EXPECT_NEAR(StateAt(r, 1, 0.0).V, 0.0, 1e-8);
  EXPECT_NEAR(AzAt(r, 1, L1 + L2), q * L2, 1e-8);
  EXPECT_NEAR(AzAt(r, 1, 0.0), 0.0, 1e-8);
  EXPECT_EQ(rec.count(), 0u);
}

// A bar released in deflection at both ends can slide freely: refused with a message.
TEST(BeamRelease, BarReleasedInDeflectionAtBothEndsIsRefused) {
  test::RecordMessages rec;
  BeamModel m;
  m.fields = {Field(4.0, 2, kEIRelease), Field(4.0, 2, kEIRelease), Field(4.0, 2, kEIRelease)};
  m.fields[1].startConnection[1] = 0.0;
  m.fields[1].endConnection[1] = 0.0;
  m.supports = {Clamp(), Free(), Free(), Clamp()};
  m.loads = {Uniform(1, 1, 0.0, 4.0, 10.0)};
  m.maxLF = 1;
  SolverContext ctx;
  ASSERT_EQ(BuildModel(ctx, m), 0);
  SolverResults res;
  EXPECT_EQ(Solve(ctx, false, res), -1);
  ASSERT_EQ(rec.count(), 1u);
  EXPECT_NE(rec.texts()[0].find("Stab 2"), std::string::npos);
  EXPECT_TRUE(res.parts.empty());
}

}  // namespace
}  // namespace grum::beam
