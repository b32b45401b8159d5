// The design along the beam on a beam whose envelope buffer the test fills:
// bending and shear reinforcement per section point, the extremes with their
// governing combinations, minimum reinforcement, the section record and its
// strut-angle limits, and sections that cannot be designed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "beam/data/grumdata.h"
#include "beam/design/design_sections.h"
#include "concrete/messages.h"
#include "concrete/section_record.h"
#include "services/materials/lomi.h"
#include "tests/beam/data_test_util.h"
#include "tests/concrete/hand_calc.h"
#include "tests/concrete/material_tables.h"
#include "tests/support/testsupport.h"

namespace gb = grum::beam;
namespace gd = grum::beam::design;
namespace gc = grum::concrete;

namespace {

constexpr int kEc2 = 1, kDin = 0, kSia = 2;  // beam design codes
constexpr int kC3037 = 4, kB500 = 1;

struct Combination {
  const char* art;
  double N, M, V;
};

// One field of `length` m, 30 x 60, d1 = d2 = 5 cm, θ = 45°, cut into `parts`
// equal parts; every section point gets the forces of each combination.
class BeamDesign : public ::testing::Test {
 protected:
  void Build(int norm, const std::vector<Combination>& combos, int parts = 2, double length = 6.0) {
    data.Norm = norm;
    data.BetonID = kC3037;
    data.BiegeStahlID = kB500;
    data.SchubStahlID = kB500;
    data.FeldLaengen = {length};
    CGrumData::CQuer q;
    q.breite = 30.0;
    q.hoehe = 60.0;
    q.d1 = 5.0;
    q.d2 = 5.0;
    q.theta = 45.0;
    data.Querschnitte = {q};
    data.Teil = {parts};
    data.StabLaengen.assign(static_cast<std::size_t>(parts), length / parts);
    data.lkData.results.clear();
    for (const Combination& c : combos) {
      CLKData::LK_ResultType r;
      r.art = c.art;
      data.lkData.results.push_back(r);
    }
    const int points = 2 * parts;
    ASSERT_TRUE(data.envelope.Allocate(points, static_cast<int>(combos.size())));
    data.envelope.InitExtremes();
    for (int p = 0; p < points; ++p)
      for (std::size_t e = 0; e < combos.size(); ++e) {
        const int row = static_cast<int>(e);
        data.SetEnvelopeValue(p, row, 0, combos[e].N);
        data.SetEnvelopeValue(p, row, 3, combos[e].M);
        data.SetEnvelopeValue(p, row, 4, combos[e].V);
      }
    data.Werto.assign(static_cast<std::size_t>(points), 0.0);
    data.Wertu.assign(static_cast<std::size_t>(points), 0.0);
  }
  double Max(int p, int c) const { return data.GetEnvelopeValue(p, data.envelope.MaxRow(), c); }
  double Min(int p, int c) const { return data.GetEnvelopeValue(p, data.envelope.MinRow(), c); }
  double Row(int p, int e, int c) const { return data.GetEnvelopeValue(p, e, c); }

  gc::TableMaterialCatalog db = gc::testdata::MakeCatalog();
  CGrumData data;
  grum::test::RecordMessages messages;
};

}  // namespace

TEST_F(BeamDesign, BendingAndShearOfTheRectangleEc2) {
  // EC2, C30/37, B500: M = 200 kNm needs 8.955 cm² at the bottom (strain-plane
  // integration; x/d = 0.147). With V = 150 kN and θ = 45°: VRd,c = 80.2 kN,
  // VRd,max = 779.8 kN, asw = 0.150/(0.4923·434.78)·10⁴ = 7.01 cm²/m.
  Build(kEc2, {{"Ed", 0.0, 200.0, 150.0}, {"Ed", 0.0, 100.0, 60.0}, {"Ed,perm", 0.0, 400.0, 400.0}});
  gb::DesignSections(data, db);
  for (int p = 0; p < 4; ++p) {
    EXPECT_NEAR(Row(p, 0, 6), 8.955, 0.01 * 8.955) << p;
    EXPECT_DOUBLE_EQ(Row(p, 0, 7), 0.0) << p;
    EXPECT_NEAR(Row(p, 0, 8), 7.01, 0.01 * 7.01) << p;
    EXPECT_NEAR(Row(p, 0, 14), 80.2, 0.01 * 80.2) << p;
    EXPECT_NEAR(Row(p, 0, 15), 779.8, 0.01 * 779.8) << p;
    // The maximum row takes the first combination with its details.
    EXPECT_NEAR(Max(p, 6), Row(p, 0, 6), 1e-12);
    EXPECT_DOUBLE_EQ(Max(p, 22), 0.0);
    EXPECT_DOUBLE_EQ(Max(p, 9), 60.0);
    EXPECT_DOUBLE_EQ(Max(p, 10), 5.0);
    EXPECT_DOUBLE_EQ(Max(p, 11), 5.0);
    EXPECT_NEAR(Max(p, 12), -3.5, 1e-3);  // concrete at εcu2
    EXPECT_GT(Max(p, 13), 10.0);          // steel strain of x/d = 0.147: 3.5·(1 − 0.147)/0.147
    EXPECT_NEAR(Max(p, 8), Row(p, 0, 8), 1e-12);
    EXPECT_DOUBLE_EQ(Max(p, 24), 0.0);
    EXPECT_NEAR(Max(p, 14), Row(p, 0, 14), 1e-12);
    // The minimum rows: the second combination (V = 60 kN: minimum stirrups
    // 0.08·√30/500·0.30·10⁴ = 2.63 cm²/m).
    EXPECT_DOUBLE_EQ(Min(p, 22), 1.0);
    EXPECT_NEAR(Min(p, 8), 2.63, 0.01 * 2.63);
    EXPECT_DOUBLE_EQ(Min(p, 24), 1.0);
    // "Ed,perm" is designed but feeds no extreme.
    EXPECT_GT(Row(p, 2, 6), Max(p, 6));
    // Minimum reinforcement of EC2 (9.1N), bottom face only:
    // max(0.26·2.9/500, 0.0013)·30·(60 − 5) = 2.488 cm².
    EXPECT_NEAR(data.Wertu[static_cast<std::size_t>(p)], 2.488, 0.001);
    EXPECT_DOUBLE_EQ(data.Werto[static_cast<std::size_t>(p)], 0.0);
  }
  EXPECT_EQ(messages.count(), 0u);
}

TEST_F(BeamDesign, ShearDesignedAsForASlabNeedsStirrupsAboveVRdcUnderEveryEnCode) {
  // "Schub" as a slab drops only the minimum stirrups (EN 1992-1-1 6.2.1 (4)):
  // with V = 150 kN > VRd,c = 80.2 kN the stirrups of BendingAndShearOfTheRectangleEc2
  // are needed, asw = 0.150/(0.4923·434.78)·10⁴ = 7.01 cm²/m, under the recommended
  // values and the French (11) and British (12) annexes alike; V = 60 kN needs none.
  for (int norm : {kEc2, 11, 12}) {
    Build(norm, {{"Ed", 0.0, 200.0, 150.0}, {"Ed", 0.0, 100.0, 60.0}});
    data.Querschnitte[0].Schub = 1;
    gb::DesignSections(data, db);
    for (int p = 0; p < 4; ++p) {
      EXPECT_NEAR(Row(p, 0, 8), 7.01, 0.01 * 7.01) << norm << " " << p;
      EXPECT_NEAR(Row(p, 0, 14), 80.2, 0.01 * 80.2) << norm << " " << p;
      EXPECT_NEAR(Row(p, 0, 15), 779.8, 0.01 * 779.8) << norm << " " << p;
      EXPECT_DOUBLE_EQ(Row(p, 1, 8), 0.0) << norm << " " << p;
    }
  }
}

TEST_F(BeamDesign, MinimumReinforcementPerCode) {
  // Both faces carry bending steel (sagging and hogging combinations).
  //   EC2: max(0.26·2.9/500, 0.0013)·30·55 = 2.488 cm² per face
  //   DIN 1045-1 13.1.1 and DIN EN 1992-1-1/NA NDP 9.2.1.1 (1) (the cracking
  //   moment at fyk, z = 0.9 d): b·fctm·h²/((h − d)·5.4·fyk) = 30·2.9·3600/(55·5.4·500) = 2.109 cm²
  struct Case {
    int norm;
    double expected;
  } cases[] = {{kEc2, 2.488}, {kDin, 2.109}, {10, 2.109}};
  for (const Case& c : cases) {
    Build(c.norm, {{"Ed", 0.0, 150.0, 0.0}, {"Ed", 0.0, -150.0, 0.0}});
    gb::DesignSections(data, db);
    for (int p = 0; p < 4; ++p) {
      EXPECT_NEAR(data.Werto[static_cast<std::size_t>(p)], c.expected, 0.001) << c.norm;
      EXPECT_NEAR(data.Wertu[static_cast<std::size_t>(p)], c.expected, 0.001) << c.norm;
    }
  }
  // SIA 262: the cracking moment with kt = 1/(1 + 0.5·0.6) and fctm = 2.9:
  // kt·fctm·(30·60²/6)/(0.9·55·500) = 0.76923·2.9·18000/24750 = 1.622 cm².
  Build(kSia, {{"Ed", 0.0, 150.0, 0.0}, {"Ed", 0.0, -150.0, 0.0}});
  data.BiegeStahlID = data.SchubStahlID = 0;  // B500B, the one SIA steel of the catalog
  gb::DesignSections(data, db);
  EXPECT_NEAR(data.Werto[0], 1.622, 0.001);
  EXPECT_NEAR(data.Wertu[0], 1.622, 0.001);
  // Nothing to design: only code 10 puts a minimum at the bottom face (its own rule, 2.109).
  Build(10, {{"Ed,perm", 0.0, 150.0, 0.0}});
  gb::DesignSections(data, db);
  EXPECT_NEAR(data.Wertu[0], 2.109, 0.001);
  Build(kEc2, {{"Ed,perm", 0.0, 150.0, 0.0}});
  gb::DesignSections(data, db);
  EXPECT_DOUBLE_EQ(data.Wertu[0], 0.0);
}

TEST_F(BeamDesign, PointsWithoutDesignSituationStartFromZero) {
  Build(kEc2, {{"Ed,perm", 0.0, 200.0, 100.0}, {"GZ 2", 0.0, 100.0, 50.0}});
  gb::DesignSections(data, db);
  for (int p = 0; p < 4; ++p)
    for (int c : {6, 7, 8}) {
      EXPECT_DOUBLE_EQ(Max(p, c), 0.0) << c;
      EXPECT_DOUBLE_EQ(Min(p, c), 0.0) << c;
      EXPECT_DOUBLE_EQ(Max(p, 22 + (c - 6)), -1.0) << c;
      EXPECT_DOUBLE_EQ(Min(p, 22 + (c - 6)), -1.0) << c;
    }
  // The rows themselves are designed all the same.
  EXPECT_NEAR(Row(0, 0, 6), 8.955, 0.01 * 8.955);
}

TEST_F(BeamDesign, SectionThatCannotBeDesignedIsMarkedOnce) {
  // 3000 kNm exceeds what 10 % of steel can carry in a 30 x 60 section; the
  // struts of 1500 kN exceed VRd,max = 779.8 kN.
  Build(kEc2, {{"Ed", 0.0, 200.0, 150.0}, {"Ed", 0.0, 3000.0, 1500.0}}, 3);
  gb::DesignSections(data, db);
  for (int p = 0; p < 6; ++p) {
    EXPECT_TRUE(std::isnan(Row(p, 1, 6))) << p;
    EXPECT_TRUE(std::isnan(Row(p, 1, 8))) << p;
    for (int c : {6, 7, 8}) {
      EXPECT_TRUE(std::isnan(Max(p, c))) << c;
      EXPECT_TRUE(std::isnan(Min(p, c))) << c;
    }
    EXPECT_DOUBLE_EQ(Max(p, 22), 1.0);
    EXPECT_NEAR(Row(p, 0, 6), 8.955, 0.01 * 8.955);  // the other combination is unaffected
  }
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_NE(messages.texts()[0].find("nicht bemessbar"), std::string::npos);
  // Every point failed: one range over the field.
  EXPECT_NE(messages.texts()[0].find("(Feld 1, x = 0.00\u20136.00 m)"), std::string::npos) << messages.texts()[0];
}

TEST_F(BeamDesign, EveryPointThatCannotBeDesignedIsNamedAsRangesPerField) {
  // Two fields of 3 m with three parts of 1 m each (section points 0..11, the
  // end of part k at x = k + 1 m). Combination 2 asks 3000 kNm (beyond 10 %
  // steel) at the points 0 (x = 0), 5 (end of field 1, x = 3), 6 and 7 (start
  // and end of the first part of field 2, x = 3 and 4) and 8 (x = 4).
  Build(kEc2, {{"Ed", 0.0, 200.0, 100.0}, {"Ed", 0.0, 100.0, 50.0}}, 6);
  data.FeldLaengen = {3.0, 3.0};
  data.Querschnitte = {data.Querschnitte[0], data.Querschnitte[0]};
  data.Teil = {3, 3};
  for (int p : {0, 5, 6, 7, 8}) data.SetEnvelopeValue(p, 1, 3, 3000.0);
  gb::DesignSections(data, db);
  for (int p = 0; p < 12; ++p) {
    const bool failed = p == 0 || (p >= 5 && p <= 8);
    EXPECT_EQ(std::isnan(Row(p, 1, 6)), failed) << p;
  }
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.texts()[0],
            "Querschnitt nicht bemessbar (Feld 1, x = 0.00, 3.00 m; Feld 2, x = 3.00\u20134.00 m)");
}

TEST_F(BeamDesign, SteelAboveTheCodesMaximumIsNamedPerSection) {
  // 25/50, d1 = d2 = 3 cm (bar axes 3.3 cm from the faces: d = 46.7 cm),
  // C30/37, B500, M = 1080 kNm. Tension steel alone would need a compression
  // zone far beyond x/d = 0.448 (EN 1992-1-1 5.5 (4), δ = 1), so both faces are
  // sized alike. Hand design (EN 1992-1-1 parabola-rectangle,
  // fcd = 30/1.5 = 20 MPa, fyd = 500/1.15 MPa): the symmetric area per face
  // that carries 1080 kNm, 57.2 cm², i.e. 4.6 % of Ac = 25 · 50 = 1250 cm²
  // per face and 9.2 % in total.
  const gc::testdata::Hand s{0.25, 0.467, 0.033, 30.0 / 1.5 * 1000.0, 500000.0 / 1.15, 200.0e6 / 1000.0};
  const double each = gc::testdata::RequiredSymmetric(s, 1080.0) * 1e4;
  const double Ac = 25.0 * 50.0;
  ASSERT_GT(each / Ac, 0.04);
  ASSERT_LT(2.0 * each / Ac, 0.10);  // within what the design may take
  // The messages of one design of the section.
  auto section2550 = [&](int norm, double M) {
    Build(norm, {{"Ed", 0.0, M, 0.0}}, 1, 6.0);
    data.Querschnitte[0].breite = 25.0;
    data.Querschnitte[0].hoehe = 50.0;
    data.Querschnitte[0].d1 = data.Querschnitte[0].d2 = 3.0;
    const std::size_t before = messages.count();
    gb::DesignSections(data, db);
    const std::vector<std::string> all = messages.texts();
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
  };
  // The ratios the message names in its section lines, read back: "oben 4.57 %".
  auto ratio = [](const std::string& text, const std::string& face) {
    const std::size_t at = text.find(" " + face + " ", text.find('\n'));
    return at == std::string::npos ? -1.0 : std::atof(text.c_str() + at + face.size() + 2);
  };

  // EN 1992-1-1 9.2.1.1(3): As,max = 0.04 Ac for the tension and for the
  // compression steel, each.
  std::vector<std::string> said = section2550(kEc2, 1080.0);
  ASSERT_NEAR(Max(0, 6), each, 0.005 * each);
  ASSERT_NEAR(Max(0, 7), each, 0.005 * each);
  ASSERT_EQ(said.size(), 1u);
  std::string text = said[0];
  EXPECT_NE(text.find("As,max = 0.04 Ac je Seite (EN 1992-1-1 9.2.1.1(3))"), std::string::npos) << text;
  for (const char* at : {"Feld 1, x = 0.00 m: ", "Feld 1, x = 6.00 m: "})
    EXPECT_NE(text.find(at), std::string::npos) << text;
  EXPECT_NEAR(ratio(text, "oben"), 100.0 * each / Ac, 0.02) << text;
  EXPECT_NEAR(ratio(text, "unten"), 100.0 * each / Ac, 0.02) << text;
  EXPECT_EQ(text.find("gesamt"), std::string::npos) << text;

  // German annex: 0.08 Ac for both faces together (αcc = 0.85 changes little
  // where the steel carries both forces): above 8 % in total.
  said = section2550(10, 1080.0);
  const double total = Max(0, 6) + Max(0, 7);
  ASSERT_GT(total / Ac, 0.08);
  ASSERT_EQ(said.size(), 1u);
  text = said[0];
  EXPECT_NE(text.find("As,max = 0.08 Ac insgesamt (DIN EN 1992-1-1/NA 9.2.1.1(3))"), std::string::npos) << text;
  EXPECT_NEAR(ratio(text, "gesamt"), 100.0 * total / Ac, 0.01) << text;
  EXPECT_EQ(text.find("oben"), std::string::npos) << text;

  // Within the limits: no message.
  EXPECT_TRUE(section2550(kEc2, 300.0).empty());
}

TEST_F(BeamDesign, ZeroForcesAreDesignedForOneKilonewtonMetre) {
  Build(kEc2, {{"Ed", 0.0, 0.0, 0.0}, {"Ed", 0.0, 1e-8, 0.0}});
  gb::DesignSections(data, db);
  // 1 kNm needs far less than the 0.05 cm² that count as bending steel.
  for (int e : {0, 1}) {
    EXPECT_DOUBLE_EQ(Row(0, e, 6), 0.0);
    EXPECT_DOUBLE_EQ(Row(0, e, 7), 0.0);
    EXPECT_DOUBLE_EQ(Row(0, e, 9), 60.0);  // the depth is written all the same
  }
  EXPECT_FALSE(std::isnan(Max(0, 6)));
}

TEST_F(BeamDesign, SecondRunGivesIdenticalBytesAndNoFile) {
  grum::test::TempDir dir;
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  Build(kEc2, {{"Ed", -100.0, 180.0, 120.0}, {"Ed", 0.0, -90.0, -80.0}, {"Ed,A", 50.0, 60.0, 30.0}}, 3);
  const std::vector<double> input = data.envelope.data;
  gb::DesignSections(data, db);
  const std::vector<double> first = data.envelope.data;
  data.envelope.data = input;
  gb::DesignSections(data, db);
  EXPECT_EQ(std::memcmp(first.data(), data.envelope.data.data(), first.size() * sizeof(double)), 0);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  std::filesystem::current_path(cwd);
}

TEST_F(BeamDesign, SectionRecordInTheBeamsLayout) {
  Build(kEc2, {{"Ed", 0.0, 200.0, 0.0}});
  gd::SectionDims dims = gd::FillSectionRecord(0, false, data, 0.0);
  gc::MemoryRecordStream out;
  gc::MessageCollector msgs;
  double aA = 0, aB = 0;
  ASSERT_TRUE(gd::WriteSectionRecord(data, out, dims, false, false, false, aA, aB, msgs));
  // Library code 2; cot 45° = 1; n = int(min(12, 60)/3 + 0.5) = 4; core 3 cm
  // inside; two bars per face: spacing (30 − 2·5)/2 = 10 at 5.3 cm from the edge.
  EXPECT_EQ(out.str(),
            " 2 1 3 0 0\n 4 1 1\n 30.000000 60.000000 0.0\n 0\n"
            " 4 3.0 1 0 0 0 1.000000 0.0 4\n"
            " -12.000000 -3.0\n -12.000000 -57.000000\n 12.000000 -57.000000\n 12.000000 -3.0\n"
            " 4 0\n"
            " 0 0 0 0 0 0 0.0 0.0 0.0 0.0 0.0\n"
            " 1 1 2 0 4 0 10.000000 0.560000 5.300000 0.0 100.0\n"
            " 0 0 0 0 0 0 0.0 0.0 0.0 0.0 0.0\n"
            " 1 1 1 0 4 0 10.000000 0.560000 5.300000 0.0 100.0\n"
            " 0\n 0 0\n");
  EXPECT_DOUBLE_EQ(aA, 0.56);
  EXPECT_DOUBLE_EQ(aB, 0.56);
  // The library reads it back: one lower and one upper group.
  gc::CQUERDATEN q;
  int lower = 0, upper = 0;
  out.Rewind();
  ASSERT_EQ(q.ExchangeSectionRecord(&out, 1, lower, upper), gc::RecordStatus::Ok);
  EXPECT_EQ(lower, 1);
  EXPECT_EQ(upper, 1);
  EXPECT_DOUBLE_EQ(q.m_ctgtheta, 1.0);
  EXPECT_EQ(q.m_Schubtyp, 1);
  EXPECT_EQ(msgs.Pending().size(), 0u);
}

TEST_F(BeamDesign, StrutAngleLimitsPerCode) {
  struct Case {
    int norm;
    double theta, writtenBack, cot;
    bool message;
  } cases[] = {
      {kDin, 95.0, 89.0, 1.0 / std::tan(59.8 * std::atan(1.0) / 45.0), true},  // 89° → 59.8°
      {kEc2, 30.0, 30.0, 1.7320508, false},
      {kSia, 30.0, 30.0, 1.7320508, false},
      // SIA 262 4.3.3.3.2: 25° <= α <= 45°; 25° is designed as typed (cot 25° = 2.1445069).
      {kSia, 25.0, 25.0, 2.1445069, false},
      {kSia, 24.9, 24.9, 1.0, true},
      {kEc2, 20.0, 20.0, 1.0, true},  // cot 2.747 > 2.5
      {10, 20.0, 20.0, 2.7474774, false},  // German annex: up to 3.0
      // The French and British annexes keep 1 <= cot θ <= 2.5 (EN 1992-1-1 6.2.3 (2)),
      // which their shear design clamps to: the user is told as under EC2.
      {11, 10.0, 10.0, 1.0, true},
      {12, 20.0, 20.0, 1.0, true},
      {12, 30.0, 30.0, 1.7320508, false},
  };
  for (const Case& c : cases) {
    Build(c.norm, {{"Ed", 0.0, 200.0, 0.0}});
    gd::SectionDims dims = gd::FillSectionRecord(0, false, data, 0.0);
    dims.theta = c.theta;
    gc::MemoryRecordStream out;
    gc::MessageCollector msgs;
    double aA, aB;
    gd::WriteSectionRecord(data, out, dims, false, false, false, aA, aB, msgs);
    EXPECT_DOUBLE_EQ(dims.theta, c.writtenBack) << c.norm << " " << c.theta;
    gc::CQUERDATEN q;
    int l, u;
    out.Rewind();
    ASSERT_EQ(q.ExchangeSectionRecord(&out, 1, l, u), gc::RecordStatus::Ok);
    EXPECT_NEAR(q.m_ctgtheta, c.cot, 1e-6) << c.norm << " " << c.theta;
    EXPECT_EQ(msgs.Pending().size(), c.message ? 1u : 0u) << c.norm << " " << c.theta;
    if (c.message && !msgs.Pending().empty()) {
      EXPECT_NE(msgs.Pending()[0].find(c.norm == kDin ? "59.8°" : "45°"), std::string::npos);
    }
    msgs.Clear();
  }
  // In a calculation the message comes once, however many sections there are.
  Build(kEc2, {{"Ed", 0.0, 200.0, 0.0}, {"Ed", 0.0, 100.0, 0.0}}, 5);
  data.Querschnitte[0].theta = 20.0;
  gb::DesignSections(data, db);
  EXPECT_EQ(messages.count(), 1u);
}

TEST_F(BeamDesign, MinimumReinforcementOfATurnedTSectionTakesItsOwnFibreDistances) {
  // DIN 1045-1 13.1.1: As,min = Mcr / (0.9 d fyk) with Mcr = fctm I / (fibre
  // distance from the centroid). T-section b = 30, h = 60, bf = 80, hf = 15 cm,
  // d1 = d2 = 5 cm, C30/37 (fctm = 2.9), B500:
  //   A = 15·80 + 45·30 = 2550 cm², centroid from the flange face
  //   e = (50·15² + 30·60²) / (2·2550) = 23.382 cm,
  //   I = (30·60³ + 50·15³)/3 − 2550·e² = 822 077 cm⁴.
  // Upright (flange on top): the top fibre lies e from the centroid, the bottom
  // one h − e. Turned (flange at the bottom): the other way round, so the top
  // face of the turned section needs what the bottom face of the upright one needs.
  const double A = 15.0 * 80.0 + 45.0 * 30.0;
  const double e = (50.0 * 225.0 + 30.0 * 3600.0) / (2.0 * A);
  const double I = (30.0 * 216000.0 + 50.0 * 3375.0) / 3.0 - A * e * e;
  ASSERT_NEAR(e, 23.382, 0.001);
  ASSERT_NEAR(I, 822077.2, 0.1);
  const double nearFlange = I / e * 2.9 / (0.9 * 55.0 * 500.0);         // 4.120 cm²
  const double farFromFlange = I / (60.0 - e) * 2.9 / (0.9 * 55.0 * 500.0);  // 2.631 cm²
  for (const int lage : {0, 1}) {
    Build(kDin, {{"Ed", 0.0, 150.0, 0.0}, {"Ed", 0.0, -150.0, 0.0}});
    CGrumData::CQuer& q = data.Querschnitte[0];
    q.type = 1;
    q.lage = lage;
    q.flanschbreite = 80.0;
    q.flanschhoehe = 15.0;
    gb::DesignSections(data, db);
    const double top = lage == 0 ? nearFlange : farFromFlange;
    const double bottom = lage == 0 ? farFromFlange : nearFlange;
    for (int p = 0; p < 4; ++p) {
      EXPECT_NEAR(data.Werto[static_cast<std::size_t>(p)], top, 0.001) << lage;
      EXPECT_NEAR(data.Wertu[static_cast<std::size_t>(p)], bottom, 0.001) << lage;
    }
  }
}

TEST_F(BeamDesign, TSectionsHaunchesAndTurnedSections) {
  // A T-section whose flange is as wide as the web gets bf = b + 2.
  Build(kEc2, {{"Ed", 0.0, 200.0, 100.0}});
  CGrumData::CQuer& q = data.Querschnitte[0];
  q.type = 1;
  q.flanschbreite = 30.0;
  q.flanschhoehe = 15.0;
  gd::SectionDims dims = gd::FillSectionRecord(0, true, data, 0.0);
  EXPECT_DOUBLE_EQ(dims.bf, 32.0);
  EXPECT_DOUBLE_EQ(dims.hf, 15.0);
  // A haunched field: the depth of each point follows the haunch, 60 → 80 cm.
  Build(kEc2, {{"Ed", 0.0, 200.0, 100.0}}, 2);
  data.Querschnitte[0].art = 1;
  data.Querschnitte[0].breite1 = 30.0;
  data.Querschnitte[0].hoehe1 = 80.0;
  gb::DesignSections(data, db);
  const double depth[4] = {60.0, 70.0, 70.0, 80.0};
  for (int p = 0; p < 4; ++p) EXPECT_NEAR(Row(p, 0, 9), depth[p], 1e-9) << p;
  EXPECT_GT(Row(0, 0, 6), Row(3, 0, 6));  // the deeper end needs less steel

  // A T-section with its flange at the bottom (turned): a hogging moment puts
  // the flange in compression like a sagging moment on the upright section, so
  // the top face gets what the upright section needs at the bottom.
  Build(kEc2, {{"Ed", 0.0, 200.0, 100.0}});
  data.Querschnitte[0].type = 1;
  data.Querschnitte[0].flanschbreite = 80.0;
  data.Querschnitte[0].flanschhoehe = 15.0;
  gb::DesignSections(data, db);
  const double upright = Row(0, 0, 6);
  EXPECT_DOUBLE_EQ(data.GetEnvelopeValue(0, 0, gd::kSuspensionComponent), 0.0);
  Build(kEc2, {{"Ed", 0.0, -200.0, -100.0}});
  data.Querschnitte[0].type = 1;
  data.Querschnitte[0].lage = 1;
  data.Querschnitte[0].flanschbreite = 80.0;
  data.Querschnitte[0].flanschhoehe = 15.0;
  gb::DesignSections(data, db);
  EXPECT_NEAR(Row(0, 0, 7), upright, 1e-9);
  EXPECT_DOUBLE_EQ(Row(0, 0, 6), 0.0);
  // The hanger steel of the turned section is its own value: |V|/fyd = 100/43.48/2 cm².
  EXPECT_NEAR(data.GetEnvelopeValue(0, 0, gd::kSuspensionComponent), 100.0 / (2.0 * 43.478), 0.01);
}

TEST_F(BeamDesign, EachFaceOfATSectionTakesItsOwnAxisDistanceWhicheverWayTheFlangeLies) {
  // d1 belongs to the bottom face and d2 to the top face, the flange at the
  // top or at the bottom. T-section 30/60, flange 80 x 15, d1 = 5, d2 = 10 cm
  // (bars 0.3 cm further in): the bottom face works at d = 0.547 m, the top
  // face at d = 0.497 m. EC2, C30/37, B500: hand_calc.h with fcd = 20 MN/m²;
  // the compression zone in the flange (width 0.80) or in the web (0.30).
  // Shear at the same point, θ = 45°: VRd,max = ν fcd bw 0.9 d / 2 with
  // ν = 0.6 (1 − 30/250) = 0.528, bw = 0.30 (d of the tension face).
  const double dBottom = 0.60 - 0.053, dTop = 0.60 - 0.103;
  struct Case {
    int lage;
    double M;
    double compressionWidth, d;
  } cases[] = {{0, 200.0, 0.80, dBottom}, {0, -200.0, 0.30, dTop}, {1, 200.0, 0.30, dBottom}, {1, -200.0, 0.80, dTop}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "lage " << c.lage << ", M = " << c.M);
    Build(kEc2, {{"Ed", 0.0, c.M, 100.0}});
    CGrumData::CQuer& q = data.Querschnitte[0];
    q.type = 1;
    q.lage = c.lage;
    q.flanschbreite = 80.0;
    q.flanschhoehe = 15.0;
    q.d1 = 5.0;
    q.d2 = 10.0;
    gb::DesignSections(data, db);
    const gc::testdata::Hand s{c.compressionWidth, c.d, 0.0, 20000.0, 500000.0 / 1.15, 200.0e6 / 1000.0};
    const double hand = gc::testdata::RequiredBottom(s, std::fabs(c.M), 0.0) * 1e4;
    const int face = c.M > 0 ? 6 : 7, other = c.M > 0 ? 7 : 6;
    EXPECT_NEAR(Row(0, 0, face), hand, 3e-3 * hand);
    EXPECT_DOUBLE_EQ(Row(0, 0, other), 0.0);
    const double VRdmax = 0.528 * 20.0 * 0.30 * 0.9 * c.d / 2.0 * 1000.0;
    EXPECT_NEAR(Row(0, 0, 15), VRdmax, 1e-3 * VRdmax);
  }
}

TEST_F(BeamDesign, CodesWithoutMaterialsAreRefused) {
  Build(3, {{"Ed", 0.0, 200.0, 0.0}});
  gb::DesignSections(data, db);
  EXPECT_DOUBLE_EQ(Max(0, 6), -1.0e7);  // untouched
  EXPECT_EQ(messages.count(), 1u);
  Build(kEc2, {{"Ed", 0.0, 200.0, 0.0}});
  data.BetonID = 99;
  gb::DesignSections(data, db);
  EXPECT_DOUBLE_EQ(Max(0, 6), -1.0e7);
  EXPECT_EQ(messages.count(), 2u);
}

TEST_F(BeamDesign, MaterialsFromTheSuiteDatabase) {
  // The shipped material database: EC2 C30/37 is grade 4, B500B steel grade 0.
  gb::testing::EnsureTestHome();
  // The handler may have opened before the test home pointed it at the shipped file.
  GlobalLomiHandler().OpenStandardDB(false);
  GlobalLomiHandler().OpenStandardDB(true);
  Build(kEc2, {{"Ed", 0.0, 200.0, 150.0}});
  data.BiegeStahlID = data.SchubStahlID = 0;
  gb::DesignSections(data);
  EXPECT_NEAR(Row(1, 0, 6), 8.955, 0.01 * 8.955);
  EXPECT_NEAR(Row(1, 0, 8), 7.01, 0.01 * 7.01);
  EXPECT_NEAR(data.Wertu[1], 2.488, 0.001);
  EXPECT_EQ(messages.count(), 0u);
}

// The points are designed on as many threads as GRUM_THREADS says: every
// envelope value (bit for bit), the minimum reinforcement and the messages in
// their order are those of the serial run. Two fields; every point's design
// says that the catalog holds too many steel grades, and the second field's
// section record says that its strut angle is out of range: serially the
// design of the first field's points comes before that record.
TEST_F(BeamDesign, AnyNumberOfThreadsGivesTheSerialResultsAndMessages) {
  for (int i = 0; i < 30; ++i) gc::testdata::AddSteel(db, "EC2", ("Zusatz " + std::to_string(i)).c_str(), 200000.0, false);
  struct Run {
    std::vector<double> envelope, top, bottom;
    std::vector<std::string> messages;
  };
  auto run = [&](const char* threads) {
    const grum::test::EnvVar env("GRUM_THREADS", threads);
    Build(kEc2, {{"Ed", 0.0, 200.0, 150.0}, {"Ed", -300.0, -120.0, 60.0}, {"Ed", 0.0, 15.0, 400.0}}, 12, 6.0);
    data.FeldLaengen = {3.0, 3.0};
    data.Querschnitte.push_back(data.Querschnitte[0]);
    data.Querschnitte[1].hoehe = 50.0;
    data.Querschnitte[1].theta = 20.0;
    data.Teil = {6, 6};
    grum::test::RecordMessages recorded;
    gb::DesignSections(data, db);
    return Run{data.envelope.data, data.Werto, data.Wertu, recorded.texts()};
  };
  const Run serial = run("1");
  ASSERT_EQ(serial.messages.size(), 2u);
  EXPECT_NE(serial.messages[0].find("Stahlmaterialien"), std::string::npos) << serial.messages[0];
  EXPECT_NE(serial.messages[1].find("Druckfeldneigung"), std::string::npos) << serial.messages[1];
  for (const char* threads : {"2", "3", "8"}) {
    SCOPED_TRACE(threads);
    const Run r = run(threads);
    ASSERT_EQ(r.envelope.size(), serial.envelope.size());
    EXPECT_EQ(std::memcmp(r.envelope.data(), serial.envelope.data(), r.envelope.size() * sizeof(double)), 0);
    EXPECT_EQ(r.top, serial.top);
    EXPECT_EQ(r.bottom, serial.bottom);
    EXPECT_EQ(r.messages, serial.messages);
  }
}

namespace {

// A catalog that notes every question it is asked, in order.
class NotingCatalog final : public gc::MaterialCatalog {
 public:
  explicit NotingCatalog(const gc::MaterialCatalog& db) : db_(db) {}
  std::vector<std::string> GetObjectNames(const std::string& category, const std::string& subCategory,
                                          const std::string& norm) const override {
    asked.push_back("names " + category + "/" + subCategory + "/" + norm);
    return db_.GetObjectNames(category, subCategory, norm);
  }
  std::optional<gc::MaterialObject> GetObject(const std::string& category, const std::string& subCategory,
                                              const std::string& norm, const std::string& name) const override {
    asked.push_back("object " + category + "/" + subCategory + "/" + norm + "/" + name);
    return db_.GetObject(category, subCategory, norm, name);
  }
  mutable std::vector<std::string> asked;

 private:
  const gc::MaterialCatalog& db_;
};

}  // namespace

// The database (which may say things while it answers) is asked each question
// once, in the same order, whatever the number of threads.
TEST_F(BeamDesign, TheDatabaseIsAskedOnceAndInTheSerialOrder) {
  std::vector<std::string> serial;
  for (const char* threads : {"1", "4"}) {
    SCOPED_TRACE(threads);
    const grum::test::EnvVar env("GRUM_THREADS", threads);
    Build(kEc2, {{"Ed", 0.0, 200.0, 150.0}, {"Ed,A", -300.0, -120.0, 60.0}, {"Ed", 0.0, 15.0, 400.0}}, 10, 6.0);
    const NotingCatalog noting(db);
    gb::DesignSections(data, noting);
    std::vector<std::string> sorted = noting.asked;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a question asked twice";
    EXPECT_FALSE(noting.asked.empty());
    if (serial.empty()) serial = noting.asked;
    else EXPECT_EQ(noting.asked, serial);
  }
}

// ---- the rules of each code, checked by hand ----------------------------------------------------------------------

TEST_F(BeamDesign, TheStrutAngleKeptIsTheOneTheShearDesignUsed) {
  // 30 x 60, d1 = d2 = 2 cm (bars at 2.3 cm): d = 0.577 m, z = 0.9 d = 0.5193 m
  // (EN 1992-1-1 6.2.3 (1), DIN 1045-1 10.3.4 (2); d − cv − 0.03 ≥ 0.524 m
  // does not govern). C30/37, B500 (fyd = 434.78 MPa), M = 100 kNm, VEd = 300 kN,
  // θ = 20° typed (cot θ = 2.747).
  //  EC2 6.2.3 (2), 1 ≤ cot θ ≤ 2.5, and SIA 262 (25° ≤ θ ≤ 45°): outside, the
  //    design takes 45°: asw = VEd/(z·fyd·cot θ) = 0.3/(0.5193·434.78·1.0) = 13.29 cm²/m.
  //  DIN 1045-1 (73) and DIN EN 1992-1-1/NA (6.7aDE), (6.7bDE), σcd = 0:
  //    VRd,c = 0.24·fck^(1/3)·bw·z = 0.24·3.1072·0.30·0.5193 = 0.11618 MN,
  //    cot θ ≤ 1.2/(1 − 116.18/300) = 1.9584, θ = 27.05°; (75), (6.8):
  //    asw = 0.3/(0.5193·434.78·1.9584) = 6.785 cm²/m.
  //  The French and British annexes keep the range of EC2 6.2.3 (2) and, like EC2,
  //    take 45° for an angle outside it (with the message): asw = 13.29 cm²/m.
  const double z = 0.9 * 0.577, fyd = 500.0 / 1.15;
  const double VRdc = 0.24 * std::cbrt(30.0) * 0.30 * z * 1000.0;
  EXPECT_NEAR(VRdc, 116.18, 0.01);
  const double cotDin = 1.2 / (1.0 - VRdc / 300.0);
  EXPECT_NEAR(cotDin, 1.9584, 1e-4);
  auto deg = [](double cot) { return std::atan(1.0 / cot) * 45.0 / std::atan(1.0); };
  auto asw = [&](double cot) { return 0.300 / (z * fyd * cot) * 1e4; };
  struct Case {
    int norm;
    double theta, asw;
  } cases[] = {{kEc2, 45.0, asw(1.0)},          {kSia, 45.0, asw(1.0)},       {kDin, deg(cotDin), asw(cotDin)},
               {10, deg(cotDin), asw(cotDin)},  {11, 45.0, asw(1.0)},         {12, 45.0, asw(1.0)}};
  EXPECT_NEAR(cases[2].theta, 27.05, 0.01);
  for (const Case& c : cases) {
    Build(c.norm, {{"Ed", 0.0, 100.0, 300.0}});
    if (c.norm == kSia) data.BiegeStahlID = data.SchubStahlID = 0;  // B500B, the one SIA steel of the catalog
    data.Querschnitte[0].d1 = data.Querschnitte[0].d2 = 2.0;
    data.Querschnitte[0].theta = 20.0;
    gb::DesignSections(data, db);
    for (int p = 0; p < 4; ++p) {
      EXPECT_NEAR(Row(p, 0, gd::kStrutAngleComponent), c.theta, 0.01) << c.norm;
      EXPECT_NEAR(Row(p, 0, 8), c.asw, 0.002 * c.asw) << c.norm;
    }
  }
}

TEST_F(BeamDesign, OneFaceOfTensionSteelUpToTheCodesLimitOnTheCompressionZone) {
  // 25 x 45, d1 = d2 = 5 cm (bars at 5.3 cm: d = 0.397 m), C30/37, B500, N = 0.
  // Hand: parabola-rectangle block (hand_calc.h) with fcd = αcc·fck/γc:
  //   αcc = 1.0 (EN 1992-1-1 3.1.6 (1)P; French annex), 0.85 (DIN 1045-1 9.1.6 (2),
  //   DIN EN 1992-1-1/NA NDP 3.1.6 (1)P, NA to BS EN 1992-1-1 3.1.6 (1)P for flexure).
  // Limit on x/d without redistribution: EN 1992-1-1 5.5 (4) with δ = 1,
  //   (1 − 0.44)/(1.25·(0.6 + 0.0014/0.0035)) = 0.448, the French annex alike;
  //   British annex (1 − 0.4)/(0.6 + 0.0014/0.0035) = 0.60; DIN 1045-1 8.2 (3)
  //   and DIN EN 1992-1-1/NA 5.4 (NA.5): 0.45.
  // Single steel, without the top bars, μ = M/(b d² fcd) = 0.8095 ξ (1 − 0.416 ξ):
  //   EC2 M = 200.4: μ = 0.2004/(0.25·0.397²·20) = 0.2543, ξ = 0.372 < 0.448 → bottom only;
  //   EC2 M = 280:   μ = 0.3553, ξ = 0.578 > 0.448 → compression steel;
  //   fcd = 17, M = 200.4: μ = 0.2992, ξ = 0.456: below 0.60 (British annex) → bottom only;
  //   fcd = 17, M = 150: ξ = 0.319 < 0.45; M = 240: ξ = 0.585 > 0.45.
  // SIA 262:2003 (fcd = 20 with ηfc = 1, εcu = 3 ‰: αR = 1 − 2/9 = 0.778,
  //   ka = 0.405; B500B Es = 205000; x/d ≤ 0.5 by 4.1.4.2):
  //   M = 200.4: μ = 0.2543 = 0.778 ξ (1 − 0.405 ξ), ξ = 0.388 → bottom only;
  //   M = 280:   μ = 0.3553, ξ = 0.605 → compression steel.
  // Both faces are sized together with one factor (equal areas), so their hand
  // value is the symmetric area that carries M.
  struct Case {
    int norm;
    double alpha, M;
    bool both;
  } cases[] = {{kEc2, 1.0, 196.2, false}, {kEc2, 1.0, 200.4, false}, {kEc2, 1.0, 280.0, true},
               {11, 1.0, 200.4, false},   {11, 1.0, 280.0, true},    {12, 0.85, 200.4, false},
               {12, 0.85, 280.0, true},   {kDin, 0.85, 150.0, false}, {kDin, 0.85, 240.0, true},
               {10, 0.85, 150.0, false},  {10, 0.85, 240.0, true}, {kSia, 1.0, 200.4, false},
               {kSia, 1.0, 280.0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "code " << c.norm << ", M = " << c.M);
    Build(c.norm, {{"Ed", 0.0, c.M, 0.0}});
    if (c.norm == kSia) data.BiegeStahlID = data.SchubStahlID = 0;  // B500B, the one SIA steel of the catalog
    data.Querschnitte[0].breite = 25.0;
    data.Querschnitte[0].hoehe = 45.0;
    gb::DesignSections(data, db);
    const bool sia = c.norm == kSia;
    const gc::testdata::Hand s{0.25, 0.397, 0.053, c.alpha * 30.0 / 1.5 * 1000.0, 500000.0 / 1.15,
                               (sia ? 205.0e6 : 200.0e6) / 1000.0, sia ? 3.0 : 3.5};
    const double bottom = Row(0, 0, 6), top = Row(0, 0, 7);
    if (c.both) {
      const double each = gc::testdata::RequiredSymmetric(s, c.M) * 1e4;
      EXPECT_NEAR(bottom, each, 3e-3 * each);
      EXPECT_NEAR(top, each, 3e-3 * each);
    } else {
      // The top group is not sized: its bars are reported as 0 and carry nothing.
      const double hand = gc::testdata::RequiredBottom(s, c.M, 0.0) * 1e4;
      EXPECT_NEAR(bottom, hand, 3e-3 * hand);
      EXPECT_DOUBLE_EQ(top, 0.0);
    }
  }
  // The hand helper with steel in compression (as RequiredSymmetric uses it):
  // the two moments with 0.56 cm² of top bars, 13.26 and 13.60 cm².
  const gc::testdata::Hand ec2{0.25, 0.397, 0.053, 20000.0, 500000.0 / 1.15, 200.0e6 / 1000.0};
  EXPECT_NEAR(gc::testdata::RequiredBottom(ec2, 196.2, 0.56e-4) * 1e4, 13.26, 0.01);
  EXPECT_NEAR(gc::testdata::RequiredBottom(ec2, 200.4, 0.56e-4) * 1e4, 13.60, 0.01);
}

TEST_F(BeamDesign, MinimumReinforcementOfTheGermanAnnexCarriesTheCrackingMoment) {
  // DIN EN 1992-1-1/NA NDP 9.2.1.1 (1) replaces (9.1N) by the steel that
  // carries the cracking moment at fyk, as DIN 1045-1 13.1.1 (1):
  // As = fctm·W/(fyk·z), z = 0.9 d; C30/37 (fctm = 2.9), B500, d1 = d2 = 5 cm.
  //   Rectangle 30 x 60: W = 30·60²/6 = 18000 cm³,
  //     As = 0.29·18000/(50·0.9·55) = 2.109 cm² per face  (EC2 (9.1N): 2.488).
  //   T-section bw = 30, bf = 120, hf = 18, h = 60: A = 3420 cm²,
  //     e = (90·18² + 30·60²)/(2·3420) = 20.053 cm from the top,
  //     I = (30·60³ + 90·18³)/3 − 3420·20.0526² = 959 750 cm⁴,
  //     bottom As = 0.29·959754/39.947/(50·0.9·55) = 2.815 cm² (EC2 (9.1N): 2.488),
  //     top    As = 0.29·959754/20.053/(50·0.9·55) = 5.608 cm².
  const double A = 18.0 * 120.0 + 42.0 * 30.0;
  const double e = (90.0 * 18.0 * 18.0 + 30.0 * 3600.0) / (2.0 * A);
  const double I = (30.0 * 216000.0 + 90.0 * 5832.0) / 3.0 - A * e * e;
  EXPECT_NEAR(e, 20.053, 0.001);
  EXPECT_NEAR(I, 959750.5, 1.0);
  struct Case {
    bool tSection;
    double top, bottom;
  } cases[] = {{false, 2.109, 2.109}, {true, 5.608, 2.815}};
  for (const Case& c : cases) {
    Build(10, {{"Ed", 0.0, 150.0, 0.0}, {"Ed", 0.0, -150.0, 0.0}});
    if (c.tSection) {
      data.Querschnitte[0].type = 1;
      data.Querschnitte[0].flanschbreite = 120.0;
      data.Querschnitte[0].flanschhoehe = 18.0;
    }
    gb::DesignSections(data, db);
    EXPECT_NEAR(data.Werto[0], c.top, 0.001) << c.tSection;
    EXPECT_NEAR(data.Wertu[0], c.bottom, 0.001) << c.tSection;
  }
}

TEST_F(BeamDesign, NoMomentAndNoAxialForceNeedNoBendingSteelWhateverTheSection) {
  // A simple support: M = 0 and N = 0 in every combination, only shear. No face
  // is in tension, so no face gets tension steel nor its minimum (EN 1992-1-1
  // 9.2.1.1 (1), DIN 1045-1 13.1.1, SIA 262 as the others), whatever the depth.
  // Only the German annex keeps its bottom minimum where nothing is designed:
  // the cracking moment of the rectangle, fctm·b·h²/6/(fyk·0.9·(h − d1)).
  struct Section {
    double b, h;
  } sections[] = {{25.0, 45.0}, {30.0, 80.0}};
  for (int norm : {kDin, kEc2, kSia, 10, 11, 12})
    for (const Section& s : sections) {
      SCOPED_TRACE(::testing::Message() << "code " << norm << ", " << s.b << " x " << s.h);
      Build(norm, {{"Ed", 0.0, 0.0, 80.0}, {"Ed", 0.0, 0.0, 40.0}});
      if (norm == kSia) data.BiegeStahlID = data.SchubStahlID = 0;
      data.Querschnitte[0].breite = s.b;
      data.Querschnitte[0].hoehe = s.h;
      gb::DesignSections(data, db);
      for (int p = 0; p < 4; ++p) {
        EXPECT_DOUBLE_EQ(Row(p, 0, 6), 0.0);
        EXPECT_DOUBLE_EQ(Row(p, 0, 7), 0.0);
        EXPECT_DOUBLE_EQ(data.Werto[static_cast<std::size_t>(p)], 0.0);
        const double annex = 0.29 * s.b * s.h * s.h / 6.0 / (50.0 * 0.9 * (s.h - 5.0));
        EXPECT_NEAR(data.Wertu[static_cast<std::size_t>(p)], norm == 10 ? annex : 0.0, 1e-6);
      }
    }
}

TEST_F(BeamDesign, TinyForcesAreDesignedLikeSmallOnes) {
  // Loads of 0.001 kN/m on the shipped two-span beam (30 x 60, d1 = d2 = 3 cm,
  // C20/25) give moments of a few ten-thousandths of a kNm and shear forces of
  // a few thousandths of a kN (x = 3.60 m: M = 0.000162 kNm, V = −0.002385 kN):
  // the section carries them with the least steel, every code alike, and
  // nothing is "nicht bemessbar".
  for (int norm : {kDin, kEc2, kSia, 10, 11, 12}) {
    SCOPED_TRACE(::testing::Message() << "code " << norm);
    Build(norm, {{"Ed", 0.0, 0.0045, 0.003},
                 {"Ed", 0.0, -0.0032, -0.0042},
                 {"Ed", 0.0, 0.00002, 0.000004},
                 {"Ed", 0.0, 0.000162, -0.002385},
                 {"Ed", 0.0, 0.0001575, 0.0020625}});
    data.BetonID = 2;
    data.Querschnitte[0].d1 = data.Querschnitte[0].d2 = 3.0;
    if (norm == kSia) data.BiegeStahlID = data.SchubStahlID = 0;
    messages.sink().Clear();
    gb::DesignSections(data, db);
    for (int p = 0; p < 4; ++p)
      for (int e = 0; e < 5; ++e)
        for (int c : {6, 7, 8}) EXPECT_FALSE(std::isnan(Row(p, e, c))) << p << " " << e << " " << c;
    for (const std::string& m : messages.texts()) EXPECT_EQ(m.find("nicht bemessbar"), std::string::npos) << m;
  }
}

TEST_F(BeamDesign, SiaStrutResistanceTakesEtaFcAboveC30) {
  // SIA 262:2003 4.2.1.2: fcd = ηfc·fck/γc, ηfc = (30/fck)^(1/3) ≤ 1; VRd,max
  // = kc·fcd·bw·z·sin α·cos α with kc = 0.6 (4.3.3.3). 30 x 60, d1 = d2 = 2 cm:
  // z = 0.9·0.577 = 0.5193 m, α = 45°, sin α·cos α = 0.5:
  //   C30/37: 0.6·20.0·0.30·0.5193·0.5 = 934.7 kN
  //   C40/50: ηfc = 0.9086, fcd = 24.228: 1132.3 kN (without ηfc 1246.3)
  //   C50/60: ηfc = 0.8434, fcd = 28.114: 1313.9 kN
  struct Case {
    int grade;
    double fck;
  } cases[] = {{4, 30.0}, {6, 40.0}, {8, 50.0}};
  for (const Case& c : cases) {
    Build(kSia, {{"Ed", 0.0, 100.0, 300.0}});
    data.BetonID = c.grade;
    data.BiegeStahlID = data.SchubStahlID = 0;
    data.Querschnitte[0].d1 = data.Querschnitte[0].d2 = 2.0;
    gb::DesignSections(data, db);
    const double fcd = std::min(1.0, std::cbrt(30.0 / c.fck)) * c.fck / 1.5;
    const double hand = 0.6 * fcd * 0.30 * (0.9 * 0.577) * 0.5 * 1000.0;
    EXPECT_NEAR(Row(0, 0, 15), hand, 1e-3 * hand) << c.fck;
  }
  EXPECT_NEAR(0.6 * std::cbrt(30.0 / 40.0) * 40.0 / 1.5 * 0.30 * 0.5193 * 0.5 * 1000.0, 1132.3, 0.1);
}

TEST_F(BeamDesign, ConstantTensionWhereTheMomentVanishesIsDesigned) {
  // The constant normal force of the load page, 100 kN factored by 1.35:
  // N = 135 kN tension where M = 0 (the beam's ends). Both layers (bar axes
  // 5.3 cm from the faces of the 30 x 60) take N/2 at fyd = 500/1.15 MPa
  // (EN 1992-1-1 3.2.7, Table 2.1N; DIN 1045-1 9.2.4, Table 2; SIA 262
  // 2.3.2.5), the concrete nothing: 135/43.478/2 = 1.5525 cm² per face.
  // With M = 5 kNm (e = 3.70 cm, lever arm a = 24.7 cm) the bottom takes
  // N (a + e)/(2a)/fyd, the top N (a − e)/(2a)/fyd. Compression of 135 kN
  // needs no bending steel for strength (concrete alone: 0.3·0.6·17 MN).
  const double fyd = 50.0 / 1.15, a = 24.7, e = 5.0 / 135.0 * 100.0;
  for (int norm : {kDin, kEc2, kSia, 10, 11, 12}) {
    Build(norm, {{"Ed", 135.0, 0.0, 30.0}, {"Ed", 135.0, 5.0, 30.0}, {"Ed", -135.0, 0.0, 30.0}});
    if (norm == kSia) data.BiegeStahlID = data.SchubStahlID = 0;
    const std::size_t before = messages.count();
    gb::DesignSections(data, db);
    EXPECT_EQ(messages.count(), before) << norm << ": " << (messages.count() ? messages.texts().back() : "");
    for (int p = 0; p < 4; ++p) {
      EXPECT_NEAR(Row(p, 0, 6), 135.0 / fyd / 2, 2e-3) << norm << " " << p;
      EXPECT_NEAR(Row(p, 0, 7), 135.0 / fyd / 2, 2e-3) << norm << " " << p;
      EXPECT_NEAR(Row(p, 1, 6), 135.0 * (a + e) / (2 * a) / fyd, 4e-3) << norm << " " << p;
      EXPECT_NEAR(Row(p, 1, 7), 135.0 * (a - e) / (2 * a) / fyd, 4e-3) << norm << " " << p;
      EXPECT_FALSE(std::isnan(Row(p, 2, 6))) << norm << " " << p;
      for (int c : {6, 7, 8}) EXPECT_FALSE(std::isnan(Max(p, c))) << norm << " " << p << " " << c;
      EXPECT_NEAR(Max(p, 6), 135.0 * (a + e) / (2 * a) / fyd, 4e-3) << norm << " " << p;
      EXPECT_NEAR(Max(p, 7), 135.0 / fyd / 2, 2e-3) << norm << " " << p;
    }
  }
}
