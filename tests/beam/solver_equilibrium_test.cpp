// Equilibrium of mixed beams: whatever the combination of fields, haunches,
// partial bedding, springs, clamps and loads, the support reactions plus the
// bedding force equal the applied load (1e-9 relative), and the states join
// across every part boundary where no point load acts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "solver_test_util.h"
#include "tests/support/testsupport.h"

namespace grum::beam {
namespace {

using namespace grum::beam::testing;

constexpr double kEIEquilibrium = 312500.0;

// A haunched field: EI varies from EIa to EIe (the section records' Iy).
FieldModel Haunch(double length, int division, double EIa, double EIe, double k = 0.0) {
  FieldModel f = Field(length, division, EIa, k);
  f.end = Record(length, EIe, k);
  return f;
}

struct MixedCase {
  const char* name;
  std::vector<FieldModel> fields;
  std::vector<SupportModel> supports;
  std::vector<LoadModel> loads;
  bool tension = false;
  double k = 0.0;  // bedding of the bedded fields (one value for all)
};

// Total downward load of load case 1: line loads and point forces.
double TotalLoad(const MixedCase& c) {
  double total = 0.0;
  for (const LoadModel& l : c.loads) {
    if (l.lc != 1) continue;
    if (l.ltype == 0) total += l.val0 * l.length;
    if (l.ltype == 1) total += 0.5 * (l.val0 + l.val1) * l.length;
    if (l.ltype == 10) total += l.val0;
  }
  return total;
}

// Start of each field along the beam.
std::vector<double> FieldStarts(const MixedCase& c) {
  std::vector<double> starts;
  double x = 0.0;
  for (const FieldModel& f : c.fields) {
    starts.push_back(x);
    x += f.length;
  }
  return starts;
}

// Line-load intensity at x of load case 1.
double LineLoadAt(const MixedCase& c, double x) {
  const std::vector<double> starts = FieldStarts(c);
  double q = 0.0;
  for (const LoadModel& l : c.loads) {
    if (l.lc != 1 || (l.ltype != 0 && l.ltype != 1)) continue;
    const double a = starts[static_cast<std::size_t>(l.field)] + l.offset;
    if (x < a || x > a + l.length) continue;
    q += l.ltype == 0 ? l.val0 : l.val0 + (l.val1 - l.val0) * (x - a) / l.length;
  }
  return q;
}

TEST(Equilibrium, MixedBeamsBalanceTheirLoads) {
  const double k = 20000.0;
  const MixedCase cases[] = {
      {"haunched continuous beam, trapezoid across the fields",
       {Haunch(4.0, 4, kEIEquilibrium, 2.0 * kEIEquilibrium), Haunch(6.0, 6, 2.0 * kEIEquilibrium, kEIEquilibrium), Field(3.0, 3, kEIEquilibrium)},
       {Hinge(), Hinge(), SupportModel{0.0, 50000.0}, Clamp()},
       {Linear(1, 0, 1.0, 11.5, 5.0, 25.0, 1), Point(1, 1, 2.5, 40.0, 15.0, 2), Point(1, 2, 0.0, 0.0, -20.0, 3)}},
      {"partly bedded beam with a rotational spring",
       {Field(5.0, 10, kEIEquilibrium, k), Field(5.0, 10, kEIEquilibrium), Field(5.0, 10, kEIEquilibrium, k)},
       {SupportModel{1.0e5, 0.0}, Free(), Hinge(), Free()},
       {Uniform(1, 0, 0.0, 15.0, 12.0, 1), Point(1, 0, 2.3, 60.0, 0.0, 2)},
       false,
       k},
      {"bedded haunch with a point moment and a cantilever end",
       {Haunch(6.0, 12, kEIEquilibrium, 3.0 * kEIEquilibrium, k), Field(2.0, 4, kEIEquilibrium)},
       {Free(), Hinge(), Free()},
       {Uniform(1, 0, 0.0, 8.0, 10.0, 1), Point(1, 0, 3.0, 0.0, 25.0, 2), Point(1, 1, 2.0, 30.0, 0.0, 3)},
       false,
       k},
      {"bedded beam lifting between two columns (tension exclusion)",
       {Field(6.0, 30, kEIEquilibrium, k), Field(6.0, 30, kEIEquilibrium, k), Field(6.0, 30, kEIEquilibrium, k)},
       {Free(), Free(), Free(), Free()},
       {Point(1, 0, 1.0, 300.0, 0.0, 1), Point(1, 2, 5.0, 300.0, 0.0, 2), Uniform(1, 1, 0.0, 6.0, 5.0, 3)},
       true,
       k},
      {"clamped bedded beam pulled up at its end (tension exclusion)",
       {Field(3.0, 15, kEIEquilibrium, k), Field(3.0, 15, kEIEquilibrium, k)},
       {Clamp(), Free(), Free()},
       {Uniform(1, 0, 0.0, 6.0, 8.0, 1), Point(1, 1, 3.0, -15.0, 0.0, 2)},
       true,
       k},
  };
  for (const MixedCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::RecordMessages rec;
    BeamModel m;
    m.fields = c.fields;
    m.supports = c.supports;
    m.loads = c.loads;
    m.maxLF = 1;
    const SolverResults r = BuildAndSolve(m, c.tension);
    ASSERT_FALSE(r.parts.empty());
    if (c.tension) {
      EXPECT_GT(r.passes, 1);  // each of them lifts somewhere
    }
    // EI of the part around x: a bedded part bends with the EI of its start
    // (Iy linear between the field's records), the model whose equilibrium is checked.
    const std::vector<double> starts = FieldStarts(c);
    auto EI = [&](double x) {
      double xa = x;
      for (const PartResult& p : r.parts)
        if (p.Koora <= x && x <= p.Koore) xa = p.Koora;
      for (std::size_t i = c.fields.size(); i-- > 0;)
        if (xa >= starts[i]) {
          const FieldModel& f = c.fields[i];
          const double t = (xa - starts[i]) / f.length;
          return f.start[kSlotE] * (f.start[kSlotIy] + t * (f.end[kSlotIy] - f.start[kSlotIy]));
        }
      return kEIEquilibrium;
    };
    const double total = TotalLoad(c);
    const double bedding = BeddingForce(r, 1, EI, [&](double x) { return LineLoadAt(c, x); }, 1.0, c.k, 256);
    EXPECT_NEAR(SumAz(r, 1) + bedding, total, 1e-9 * std::fabs(total))
        << "reactions " << SumAz(r, 1) << " bedding " << bedding;
    // Continuity: where one part ends and the next starts without a point
    // load between them, phi, w, M and V are the same.
    std::vector<double> pointAt;
    for (const LoadModel& l : c.loads)
      if (l.ltype == 10) pointAt.push_back(starts[static_cast<std::size_t>(l.field)] + l.offset);
    double scaleM = 1.0, scaleW = 1e-9;
    for (const PartResult& p : r.parts) {
      scaleM = std::max({scaleM, std::fabs(p.Ma), std::fabs(p.Qa)});
      scaleW = std::max({scaleW, std::fabs(p.wa), std::fabs(p.Phia)});
    }
    for (std::size_t i = 0; i + 1 < r.parts.size(); ++i) {
      const PartResult& a = r.parts[i];
      const PartResult& b = r.parts[i + 1];
      bool jump = false;
      for (double p : pointAt) jump |= std::fabs(p - a.Koore) < 1e-6;
      EXPECT_NEAR(a.Koore, b.Koora, 1e-12);
      EXPECT_NEAR(a.we, b.wa, 1e-9 * scaleW) << "x = " << a.Koore;
      EXPECT_NEAR(a.Phie, b.Phia, 1e-9 * scaleW) << "x = " << a.Koore;
      if (!jump) {
        // Nodes with a support or spring jump in V (and M under a clamp); the
        // reaction there is the jump.
        bool node = false;
        double xn = 0.0;
        std::size_t j = 0;
        for (; j <= c.fields.size(); ++j) {
          if (std::fabs(xn - a.Koore) < 1e-9) {
            node = true;
            break;
          }
          if (j < c.fields.size()) xn += c.fields[j].length;
        }
        if (node) {
          const double Az = AzAt(r, 1, a.Koore);
          EXPECT_NEAR(b.Qa - a.Qe, Az, 1e-9 * scaleM) << "V at node x = " << a.Koore;
        } else {
          EXPECT_NEAR(a.Me, b.Ma, 1e-9 * scaleM) << "x = " << a.Koore;
          EXPECT_NEAR(a.Qe, b.Qa, 1e-9 * scaleM) << "x = " << a.Koore;
        }
      }
    }
    EXPECT_EQ(rec.count(), 0u) << (rec.count() ? rec.texts()[0] : "");
  }
}

}  // namespace
}  // namespace grum::beam
