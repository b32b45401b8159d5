// Haunched fields in the calculation: the stiffness follows the section as
// its dimensions vary along the field (I grows with h^3), not a straight line
// between the end values.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "beam/calc/calculation.h"
#include "tests/beam/calc_test_util.h"
#include "tests/beam/data_test_util.h"

namespace grum::beam::testing {
namespace {

class HaunchCalc : public DataTest {};

constexpr double kEcm = 30.0e6;  // kN/m², C20/25 (EN 1992-1-1 Table 3.1)

// The state of load case 1 at a part boundary x.
const CGrumData::CLFErgSchnitt* PartAt(const CGrumData& g, double x) {
  for (const CGrumData::CLFErgSchnitt& p : g.ErgSchnitt)
    if (p.Lastfall == 1 && std::fabs(p.Koora - x) < 1e-9) return &p;
  return nullptr;
}

// Simpson's rule over [0, L] with n (even) intervals.
double Integral(const std::function<double(double)>& f, double L, int n = 2000) {
  const double h = L / n;
  double s = f(0.0) + f(L);
  for (int i = 1; i < n; ++i) s += f(i * h) * (i % 2 ? 4.0 : 2.0);
  return s * h / 3.0;
}

// I (m^4) of a rectangle or T-beam from b, h, bf, hf in cm (web width b, total
// height h, flange bf x hf at the top).
double SecondMoment(bool tee, double b, double h, double bf, double hf) {
  if (!tee) return b * h * h * h / 12.0 * 1e-8;
  const double a = hf * bf + (h - hf) * b;
  const double zs = ((bf - b) * hf * hf + b * h * h) / (2.0 * a);
  return ((b * h * h * h + (bf - b) * hf * hf * hf) / 3.0 - zs * zs * a) * 1e-8;
}

// One field of 6 m, 10 parts, haunched from h0 to h1 (cm), uniform load q.
// References by the principle of virtual work with the exact I(x):
//  - hinged at both ends: midspan deflection w = ∫ M0 m / EI dx, M0 = q x (L - x) / 2,
//    m = the moment of a unit load at midspan;
//  - clamped at both ends: the end moments Ma, Mb make the end rotations vanish,
//    ∫ (M0 + Ma (1 - x/L) + Mb x/L) (1 - x/L) / EI dx = 0 and the same with x/L.
// Ten parts with the flexibility linear within each part come within 1.5 %
// of the exact integrals for the steepest haunch here (h 40 -> 120).
TEST_F(HaunchCalc, StiffnessFollowsTheSectionAlongTheHaunch) {
  struct Case {
    const char* name;
    bool tee, clamped;
    double h0, h1, bf, hf;
  } cases[] = {
      {"rectangle 40 -> 120, hinged", false, false, 40.0, 120.0, 0.0, 0.0},
      {"rectangle 60 -> 80, hinged", false, false, 60.0, 80.0, 0.0, 0.0},
      {"T-beam 50 -> 100, hinged", true, false, 50.0, 100.0, 100.0, 15.0},
      {"rectangle 40 -> 120, clamped", false, true, 40.0, 120.0, 0.0, 0.0},
  };
  const double L = 6.0, q = 10.0, b = 30.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CGrumData g;
    MakeCalcBeam(g, {L}, b, c.h0, 10);
    CGrumData::CQuer& s = g.Querschnitte[0];
    s.art = 1;
    s.breite1 = b;
    s.hoehe1 = c.h1;
    if (c.tee) {
      s.type = 1;
      s.flanschbreite = s.flanschbreite1 = c.bf;
      s.flanschhoehe = s.flanschhoehe1 = c.hf;
    }
    if (c.clamped)
      for (CSupport& sup : g.Lager) sup.cmy = -1.0;
    g.UpdateVariables();
    SetLoadCases(g, {1});
    AddLineLoad(g, 1, 0, q, 0.0, L);
    ASSERT_EQ(CalculateData(g), CalcOutcomeKind::Done);

    auto flex = [&](double x) {
      const double h = c.h0 + (c.h1 - c.h0) * x / L;
      return 1.0 / (kEcm * SecondMoment(c.tee, b, h, c.bf, c.hf));
    };
    auto m0 = [&](double x) { return q * x * (L - x) / 2.0; };
    if (!c.clamped) {
      const double w = Integral([&](double x) { return m0(x) * std::min(x, L - x) / 2.0 * flex(x); }, L);
      const CGrumData::CLFErgSchnitt* mid = PartAt(g, L / 2);
      ASSERT_NE(mid, nullptr);
      EXPECT_NEAR(mid->wa, w, 0.015 * w);
    } else {
      auto a = [&](double x) { return 1.0 - x / L; };
      auto e = [&](double x) { return x / L; };
      const double faa = Integral([&](double x) { return a(x) * a(x) * flex(x); }, L);
      const double fab = Integral([&](double x) { return a(x) * e(x) * flex(x); }, L);
      const double fbb = Integral([&](double x) { return e(x) * e(x) * flex(x); }, L);
      const double ra = -Integral([&](double x) { return m0(x) * a(x) * flex(x); }, L);
      const double rb = -Integral([&](double x) { return m0(x) * e(x) * flex(x); }, L);
      const double det = faa * fbb - fab * fab;
      const double Ma = (ra * fbb - rb * fab) / det;
      const double Mb = (faa * rb - fab * ra) / det;
      const CGrumData::CLFErgSchnitt* start = PartAt(g, 0.0);
      ASSERT_NE(start, nullptr);
      EXPECT_NEAR(start->Ma, Ma, 0.015 * std::fabs(Ma));
      double Me = 0.0;
      for (const CGrumData::CLFErgSchnitt& p : g.ErgSchnitt)
        if (p.Lastfall == 1 && std::fabs(p.Koore - L) < 1e-9) Me = p.Me;
      EXPECT_NEAR(Me, Mb, 0.015 * std::fabs(Mb));
    }
  }
}

// Self-weight of a haunched field: the area of a section whose width and
// height both vary is quadratic along the field, A(x) = b(x) h(x) (a T-beam's
// hf bf + (h - hf) b likewise). A simply supported field: the reactions are
// rho (integral of A) split by its centroid, and the moment at midspan by
// statics, rho (R_a L/2 - integral over [0, L/2] of (L/2 - x) A(x) dx); the
// integrands are at most cubic, so Simpson's rule gives them exactly. rho is
// the concrete's specific weight in the material database, 25 kN/m^3.
TEST_F(HaunchCalc, SelfWeightFollowsTheAreaAlongTheHaunch) {
  struct Case {
    const char* name;
    bool tee;
    int parts;
    double b0, h0, b1, h1, bf0, hf0, bf1, hf1;
  } cases[] = {
      {"narrowing and deepening rectangle, 10 parts", false, 10, 60.0, 30.0, 30.0, 60.0, 0, 0, 0, 0},
      {"same, 2 parts", false, 2, 60.0, 30.0, 30.0, 60.0, 0, 0, 0, 0},
      {"widening and deepening rectangle, 4 parts", false, 4, 30.0, 40.0, 60.0, 100.0, 0, 0, 0, 0},
      {"T-beam, flange and web both varying", true, 6, 30.0, 50.0, 40.0, 90.0, 100.0, 15.0, 160.0, 25.0},
  };
  constexpr double kRho = 25.0;
  const double L = 6.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CGrumData g;
    MakeCalcBeam(g, {L}, c.b0, c.h0, c.parts);
    CGrumData::CQuer& s = g.Querschnitte[0];
    s.art = 1;
    s.breite1 = c.b1;
    s.hoehe1 = c.h1;
    if (c.tee) {
      s.type = 1;
      s.flanschbreite = c.bf0;
      s.flanschhoehe = c.hf0;
      s.flanschbreite1 = c.bf1;
      s.flanschhoehe1 = c.hf1;
    }
    g.UpdateVariables();
    SetLoadCases(g, {1});
    CLoad sw;
    sw.lc = 1;
    sw.ltype = 11;
    g.Lasten = {sw};
    ASSERT_EQ(CalculateData(g), CalcOutcomeKind::Done);

    auto lerp = [&](double a, double b, double x) { return a + (b - a) * x / L; };
    auto area = [&](double x) {  // m^2
      const double b = lerp(c.b0, c.b1, x), h = lerp(c.h0, c.h1, x);
      if (!c.tee) return b * h * 1e-4;
      const double bf = lerp(c.bf0, c.bf1, x), hf = lerp(c.hf0, c.hf1, x);
      return (hf * bf + (h - hf) * b) * 1e-4;
    };
    const double weight = kRho * Integral(area, L);
    const double rb = kRho * Integral([&](double x) { return x * area(x); }, L) / L;
    const double ra = weight - rb;
    const double mMid = ra * L / 2 - kRho * Integral([&](double x) { return (L / 2 - x) * area(x); }, L / 2);

    double az0 = 0.0, azL = 0.0;
    for (const CGrumData::CLFErgLager& r : g.ErgLager)
      if (r.Lastfall == 1) (r.Koor < L / 2 ? az0 : azL) = r.Az;
    EXPECT_NEAR(az0, ra, 1e-6 * weight);
    EXPECT_NEAR(azL, rb, 1e-6 * weight);
    const CGrumData::CLFErgSchnitt* mid = PartAt(g, L / 2);
    ASSERT_NE(mid, nullptr);
    EXPECT_NEAR(mid->Ma, mMid, 1e-6 * std::fabs(mMid));
  }
}

}  // namespace
}  // namespace grum::beam::testing
