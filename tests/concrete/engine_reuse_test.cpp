// A design session designs one section point for every combination and then
// the next point with the same engine, which remembers evaluations while the
// section stays the same. Nothing of one section or one set of forces may
// leak into another: every run of a mixed sequence must equal, bit for bit,
// the same run in a fresh session.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "concrete/design.h"
#include "tests/concrete/material_tables.h"
#include "tests/concrete/section_fixture.h"

namespace gc = grum::concrete;
namespace td = grum::concrete::testdata;

namespace {

constexpr int kEc2Reuse = 2;
constexpr int kC1620Reuse = 1, kC3037Reuse = 4;
constexpr int kB500Reuse = 1;

struct Outcome {
  gc::DesignStatus setup, run, check;
  double R[30];
  std::array<double, 30> engine;
};

struct Case {
  int section;  // index into Sections()
  int kind;     // 1 safety, 2 design with shear, 3 design, 4 and 5 stresses
  double N, M, V;
};

// Same geometry with other bar areas, another concrete, another size, and
// T-sections: each differs from the others in what the engine integrates.
const std::vector<std::string>& Sections() {
  static const std::vector<std::string> s = {
      td::RectangleRecord(kEc2Reuse, kC3037Reuse, kB500Reuse, 30, 60, 5, 5),
      td::RectangleRecord(kEc2Reuse, kC3037Reuse, kB500Reuse, 30, 60, 5, 5, 3.0, 0.56),
      td::RectangleRecord(kEc2Reuse, kC1620Reuse, kB500Reuse, 30, 60, 5, 5),
      td::RectangleRecord(kEc2Reuse, kC3037Reuse, kB500Reuse, 40, 80, 4, 6, 1.2, 1.2),
      td::TSectionRecord(30, 70, 120, 18, 0.56),
      td::TSectionRecord(30, 70, 100, 15, 2.5),
  };
  return s;
}

Outcome RunCase(gc::CDesignSession& s, const Case& c) {
  gc::MemoryRecordStream rec(Sections()[static_cast<std::size_t>(c.section)]);
  const td::RunResult r = td::RunCheck(s, rec, c.kind, c.N, c.M, c.V);
  Outcome o{r.setup, r.run, r.check, {}, s.cBem.m_stb.Results()};
  std::copy(std::begin(r.R), std::end(r.R), o.R);
  return o;
}

bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

void ExpectSame(const Outcome& fresh, const Outcome& reused, const std::string& where) {
  EXPECT_EQ(fresh.setup, reused.setup) << where;
  EXPECT_EQ(fresh.run, reused.run) << where;
  EXPECT_EQ(fresh.check, reused.check) << where;
  for (int i = 0; i < 30; ++i) {
    EXPECT_TRUE(SameBits(fresh.R[i], reused.R[i])) << where << " R[" << i << "] " << fresh.R[i] << " vs " << reused.R[i];
    EXPECT_TRUE(SameBits(fresh.engine[static_cast<std::size_t>(i)], reused.engine[static_cast<std::size_t>(i)]))
        << where << " engine[" << i << "]";
  }
}

}  // namespace

TEST(EngineReuse, MixedSequencesEqualFreshSessionsBitForBit) {
  const gc::TableMaterialCatalog db = td::MakeCatalog();
  // Moments of both signs, small and near zero, compression only, tension
  // with bending, a moment no reinforcement carries; with and without shear.
  const struct {
    double N, M, V;
  } forces[] = {{0.0, 65.0, 70.0},    {0.0, -65.0, -70.0}, {0.0, 40.0, 0.0},   {0.0, -40.0, 0.0},
                {0.0, 1e-3, 5.0},     {0.0, -1e-3, 0.0},   {-800.0, 0.0, 0.0}, {200.0, 50.0, 30.0},
                {-300.0, -120.0, 0.0}, {0.0, 5000.0, 0.0}};
  std::vector<Case> cases;
  for (int s = 0; s < static_cast<int>(Sections().size()); ++s)
    for (int kind : {1, 2, 3, 4, 5})
      for (const auto& f : forces) cases.push_back({s, kind, f.N, f.M, f.V});

  std::vector<Outcome> fresh;
  for (const Case& c : cases) {
    gc::CDesignSession s(db);
    fresh.push_back(RunCase(s, c));
  }
  // The table has to reach the designs that fail as well as those that succeed.
  int failed = 0;
  for (const Outcome& o : fresh) failed += o.run != gc::DesignStatus::Ok;
  EXPECT_GT(failed, 0);
  EXPECT_LT(failed, static_cast<int>(fresh.size()) / 2);

  gc::CDesignSession shared(db);
  const auto where = [&](std::size_t i, const char* pass) {
    const Case& c = cases[i];
    return std::string(pass) + ": section " + std::to_string(c.section) + " kind " + std::to_string(c.kind) +
           " N " + std::to_string(c.N) + " M " + std::to_string(c.M);
  };
  // In order (each section for all its forces, as along a beam), backwards,
  // and every case twice in a row between the others.
  for (std::size_t i = 0; i < cases.size(); ++i) ExpectSame(fresh[i], RunCase(shared, cases[i]), where(i, "forwards"));
  for (std::size_t i = cases.size(); i-- > 0;) ExpectSame(fresh[i], RunCase(shared, cases[i]), where(i, "backwards"));
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const std::size_t i = (k * 37) % cases.size();
    ExpectSame(fresh[i], RunCase(shared, cases[i]), where(i, "scattered"));
    ExpectSame(fresh[i], RunCase(shared, cases[i]), where(i, "repeated"));
  }
}
