// Materials and safety factors by design code, against the published tables
// (see material_tables.h for the sources) and the code formulas written out.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "concrete/materials.h"
#include "concrete/messages.h"
#include "tests/concrete/material_tables.h"
#include "tests/support/testsupport.h"

namespace gc = grum::concrete;

namespace {

constexpr int kC3037Materials = 4;  // grade index of C30/37 in every list

double CV(const gc::MaterialCatalog& db, int code, int quantity, int source = 1, int precast = 0,
          double mult = 1.0, int situation = 0, int grade = kC3037Materials) {
  const gc::MaterialValue v = gc::GetConcreteValue(db, code, grade, quantity, source, precast, mult, situation);
  EXPECT_TRUE(v.ok()) << gc::MaterialStatusText(v.status);
  return v.value;
}

}  // namespace

TEST(ConcreteValue, DesignStrengthPerCode) {
  const auto db = gc::testdata::MakeCatalog();
  // fcd = αcc fck / γc with fck = 30 MPa, γc = 1.5:
  // DIN 1045-1 9.1.6 (2) (code 1), DIN EN 1992-1-1/NA NDP 3.1.6 (1)P (code 11)
  // and NA to BS EN 1992-1-1 3.1.6 (1)P for flexure (code 13): αcc = 0.85 -> 17.0;
  // EC2 (2), SIA 262 (3, ηfc = 1 up to fck = 30) and the French annex (12): 1.0 -> 20.0.
  struct Case {
    int code;
    double fcd;
  } cases[] = {{1, 17.0}, {2, 20.0}, {3, 20.0}, {11, 17.0}, {12, 20.0}, {13, 17.0}};
  for (const Case& c : cases) EXPECT_NEAR(CV(db, c.code, gc::kFcd), c.fcd, 1e-12) << c.code;
}

TEST(ConcreteValue, SiaDesignStrengthTakesEtaFcAboveC30) {
  // SIA 262:2003 4.2.1.2: fcd = ηfc·fck/γc with ηfc = (30/fck)^(1/3) ≤ 1.0.
  //   C20/25: ηfc = 1 -> 13.333;  C30/37: 20.0;
  //   C40/50: (30/40)^(1/3) = 0.90856 -> 0.90856·40/1.5 = 24.228;
  //   C50/60: (30/50)^(1/3) = 0.84343 -> 0.84343·50/1.5 = 28.114.
  const auto db = gc::testdata::MakeCatalog();
  struct Case {
    int grade;
    double fcd;
  } cases[] = {{2, 13.3333}, {4, 20.0}, {6, 24.228}, {8, 28.114}};
  for (const Case& c : cases) {
    EXPECT_NEAR(CV(db, 3, gc::kFcd, 1, 0, 1.0, 0, c.grade), c.fcd, 1e-3) << c.grade;
    gc::ConcreteLaw law;
    ASSERT_EQ(gc::GetConcreteLaw(db, 3, 0, 0, 1, c.grade, law, 1.0, 0), gc::MaterialStatus::Ok);
    EXPECT_NEAR(law.fcd, c.fcd * 1000.0, 1.0) << c.grade;
  }
}

TEST(ConcreteValue, QuantitiesOfC3037) {
  const auto db = gc::testdata::MakeCatalog();
  EXPECT_DOUBLE_EQ(CV(db, 2, gc::kFck), 30.0);
  EXPECT_DOUBLE_EQ(CV(db, 2, gc::kFcm), 38.0);       // fck + 8 MPa (EN 1992-1-1 Table 3.1)
  EXPECT_DOUBLE_EQ(CV(db, 2, gc::kEcm), 33000.0);    // Table 3.1
  EXPECT_DOUBLE_EQ(CV(db, 2, gc::kFctm), 2.9);       // Table 3.1
  EXPECT_NEAR(CV(db, 2, gc::kFctk005), 2.03, 1e-12); // 0.7 fctm (Table 3.1: 2.0)
  EXPECT_NEAR(CV(db, 2, gc::kFctk095), 3.77, 1e-12); // 1.3 fctm (Table 3.1: 3.8)
  EXPECT_DOUBLE_EQ(CV(db, 2, gc::kZero), 0.0);
  EXPECT_DOUBLE_EQ(CV(db, 2, gc::kGammaC), 1.5);
  EXPECT_DOUBLE_EQ(CV(db, 2, 42), 0.0);
  // Ec0m = 9500 fcm^(1/3) (DIN 1045-1 eq. 63): Table 9 gives 31 900 MPa for C30/37.
  EXPECT_NEAR(CV(db, 1, gc::kEc0m), 31900.0, 0.002 * 31900.0);
  // Quantity 8: code 1 fcd, code 3 τcd (SIA 262 Table 8: 1.0 MPa for C30/37).
  EXPECT_NEAR(CV(db, 1, gc::kFcdOrTauCd), 17.0, 1e-12);
  EXPECT_NEAR(CV(db, 3, gc::kFcdOrTauCd), 1.0, 1e-12);
}

TEST(ConcreteValue, AllQuantitiesFromOneLookup) {
  const auto db = gc::testdata::MakeCatalog();
  gc::ConcreteValues v;
  ASSERT_EQ(gc::GetConcreteValues(db, 3, kC3037Materials, 1, 0, 1.0, 0, v), gc::MaterialStatus::Ok);
  // C30/37 by SIA 262: fck 30, fcd = fck / γc = 20, fctm 2.9 (Table 3), γc 1.5, τcd 1.0 (Table 8).
  EXPECT_DOUBLE_EQ(v[gc::kFck], 30.0);
  EXPECT_NEAR(v[gc::kFcd], 20.0, 1e-12);
  EXPECT_DOUBLE_EQ(v[gc::kFctm], 2.9);
  EXPECT_DOUBLE_EQ(v[gc::kGammaC], 1.5);
  EXPECT_NEAR(v[gc::kFcdOrTauCd], 1.0, 1e-12);
  EXPECT_DOUBLE_EQ(v[gc::kZero], 0.0);
  // A grade out of range leaves every value at zero.
  EXPECT_EQ(gc::GetConcreteValues(db, 3, 99, 1, 0, 1.0, 0, v), gc::MaterialStatus::GradeOutOfRange);
  for (double x : v) EXPECT_EQ(x, 0.0);
}

TEST(ConcreteValue, ModulusByFormulaForDin) {
  const auto db = gc::testdata::MakeCatalog();
  // Source 1 takes the stored Ecm (DIN 1045-1 Table 9: 28 300 MPa); source 0
  // computes Ecm = αi Ec0m with αi = 0.8 + 0.2 fcm/88 (DIN 1045-1 eq. 63/64),
  // which Table 9 rounds to the same 28 300 MPa.
  EXPECT_DOUBLE_EQ(CV(db, 1, gc::kEcm, 1), 28300.0);
  EXPECT_NEAR(CV(db, 1, gc::kEcm, 0), 28300.0, 0.001 * 28300.0);
  EXPECT_NEAR(CV(db, 1, gc::kEcm, 7), 28300.0, 1e-9);  // outside 0..2 counts as 1
}

TEST(ConcreteValue, FactorsBySituationPrecastAndMultiplier) {
  const auto db = gc::testdata::MakeCatalog();
  EXPECT_NEAR(CV(db, 2, gc::kFcd, 1, 0, 1.0, 1), 30.0 / 1.2, 1e-12);   // accidental γc = 1.2
  EXPECT_NEAR(CV(db, 2, gc::kFcd, 1, 0, 1.0, 2), 20.0, 1e-12);         // situation 2 is basic
  EXPECT_NEAR(CV(db, 2, gc::kFcd, 1, 1, 1.0, 0), 30.0 / 1.35, 1e-12);  // precast γc = 1.35
  EXPECT_NEAR(CV(db, 2, gc::kFcd, 1, 0, 1.2, 0), 30.0 / 1.8, 1e-12);   // γ' = γc × 1.2
  EXPECT_NEAR(CV(db, 2, gc::kFcd, 1, 0, 0.0, 0), 20.0, 1e-12);         // multiplier 0 acts as 1
  EXPECT_NEAR(CV(db, 2, gc::kFcd, 1, 0, -3.0, 0), 20.0, 1e-12);
  EXPECT_NEAR(CV(db, 2, gc::kGammaC, 1, 0, 1.2, 0), 1.8, 1e-12);
}

TEST(ConcreteValue, BadGradesAndCodesGiveErrorsNotTheLastGrade) {
  const auto db = gc::testdata::MakeCatalog();
  const gc::TableMaterialCatalog empty;
  struct Case {
    const gc::MaterialCatalog* db;
    int code, grade;
    gc::MaterialStatus expected;
  } cases[] = {
      {&db, 2, 14, gc::MaterialStatus::GradeOutOfRange},  // 14 grades: 0..13
      {&db, 2, 99, gc::MaterialStatus::GradeOutOfRange},
      {&db, 2, -1, gc::MaterialStatus::GradeOutOfRange},
      {&db, 5, 0, gc::MaterialStatus::NoNorm},
      {&db, 0, 0, gc::MaterialStatus::EmptyList},  // the tables hold no DIN 1045 grades
      {&empty, 2, 0, gc::MaterialStatus::EmptyList},
  };
  for (const Case& c : cases) {
    const gc::MaterialValue v = gc::GetConcreteValue(*c.db, c.code, c.grade, gc::kFcd, 1, 0, 1.0, 0);
    EXPECT_EQ(v.status, c.expected) << c.code << " " << c.grade;
    EXPECT_DOUBLE_EQ(v.value, 0.0);
    gc::ConcreteLaw law;
    EXPECT_EQ(gc::GetConcreteLaw(*c.db, c.code, 0, 0, 1, c.grade, law, 1.0, 0), c.expected);
  }
  EXPECT_EQ(gc::GetSteelValue(db, 2, 2, 0, 0).status, gc::MaterialStatus::GradeOutOfRange);
  gc::SteelLaw sl;
  EXPECT_EQ(gc::GetSteelLaw(db, 2, -1, sl, 1.0, 0), gc::MaterialStatus::GradeOutOfRange);
}

TEST(ConcreteLaw, StrengthsAndStrainsPerCode) {
  const auto db = gc::testdata::MakeCatalog();
  gc::ConcreteLaw law;
  ASSERT_EQ(gc::GetConcreteLaw(db, 2, 0, 0, 1, kC3037Materials, law, 1.0, 0), gc::MaterialStatus::Ok);
  EXPECT_DOUBLE_EQ(law.fck, 30000.0);  // kN/m²
  EXPECT_NEAR(law.fcd, 20000.0, 1e-9);
  EXPECT_DOUBLE_EQ(law.eps1, -2.0);  // εc2, Table 3.1
  EXPECT_DOUBLE_EQ(law.eps2, -3.5);  // εcu2
  EXPECT_DOUBLE_EQ(law.exponent, 2.0);
  EXPECT_DOUBLE_EQ(law.modulus, 33000.0);
  ASSERT_EQ(gc::GetConcreteLaw(db, 2, 0, 0, 2, kC3037Materials, law, 1.0, 0), gc::MaterialStatus::Ok);
  EXPECT_DOUBLE_EQ(law.eps1, -2.2);  // εc1
  EXPECT_DOUBLE_EQ(law.eps2, -3.5);  // εcu1
  // αcc 0.85 for codes 1 and 11, 0.8 with the reduction selector above 1.
  for (int code : {1, 11}) {
    ASSERT_EQ(gc::GetConcreteLaw(db, code, 0, 0, 1, kC3037Materials, law, 1.0, 0), gc::MaterialStatus::Ok);
    EXPECT_NEAR(law.fcd, 17000.0, 1e-9) << code;
    ASSERT_EQ(gc::GetConcreteLaw(db, code, 0, 2, 1, kC3037Materials, law, 1.0, 0), gc::MaterialStatus::Ok);
    EXPECT_NEAR(law.fcd, 16000.0, 1e-9) << code;
  }
  // The French annex keeps αcc = 1.0; the British one sets 0.85 for flexure
  // (NA to BS EN 1992-1-1 3.1.6 (1)P).
  ASSERT_EQ(gc::GetConcreteLaw(db, 12, 0, 0, 1, kC3037Materials, law, 1.0, 0), gc::MaterialStatus::Ok);
  EXPECT_NEAR(law.fcd, 20000.0, 1e-9);
  ASSERT_EQ(gc::GetConcreteLaw(db, 13, 0, 0, 1, kC3037Materials, law, 1.0, 0), gc::MaterialStatus::Ok);
  EXPECT_NEAR(law.fcd, 17000.0, 1e-9);
  // The variant with fixed factors: code 1 accidental takes γc = 1.3 (DIN 1045-1 Table 2).
  ASSERT_EQ(gc::GetConcreteLawFixedGamma(db, 1, 0, 0, 1, kC3037Materials, law, 1.0, 1), gc::MaterialStatus::Ok);
  EXPECT_NEAR(law.fcd, 0.85 * 30000.0 / 1.3, 1e-9);
}

TEST(SteelValues, YieldStrengthAndLaw) {
  const auto db = gc::testdata::MakeCatalog();
  // B500: fyd = 500 / 1.15 (EN 1992-1-1 Table 2.1N), accidental γs = 1.0.
  EXPECT_NEAR(gc::GetSteelValue(db, 2, 1, 0, 0).value, 500.0 / 1.15, 1e-9);
  EXPECT_NEAR(gc::GetSteelValue(db, 2, 1, 0, 1).value, 500.0, 1e-9);
  EXPECT_NEAR(gc::GetSteelValue(db, 2, 1, 1, 0).value, 500.0, 1e-9);
  EXPECT_NEAR(gc::GetSteelValue(db, 2, 1, 5, 0).value, 0.0, 1e-9);
  gc::SteelLaw sl;
  ASSERT_EQ(gc::GetSteelLaw(db, 2, 1, sl, 1.0, 0), gc::MaterialStatus::Ok);
  EXPECT_NEAR(sl.fyd, 500000.0 / 1.15, 1e-6);
  EXPECT_NEAR(sl.epsYield, -500.0 / 1.15 / 200.0, 1e-12);  // -fyd/Es in per mille: -2.174
  EXPECT_DOUBLE_EQ(sl.Es, 200000.0);
  EXPECT_DOUBLE_EQ(sl.epsLimit, 25.0);
  // SIA 262 takes the stored design yield strain: 434.8 / 205 000 = 2.121 per mille.
  ASSERT_EQ(gc::GetSteelLaw(db, 3, 0, sl, 1.0, 0), gc::MaterialStatus::Ok);
  EXPECT_NEAR(sl.epsYield, -500.0 / 1.15 / 205.0, 1e-9);
}

// Each national annex reads its own material set: the German annex's steel
// limit of 25 per mille (NDP 3.2.7 (2)) is not the French or British one, which
// keep eps_ud = 0.9 eps_uk = 45 per mille for class B (EN 1992-1-1 3.2.7 (2)).
TEST(SteelValues, EachAnnexReadsItsOwnMaterialSet) {
  struct Case {
    int code;
    const char* norm;
    double epsUd;
  } cases[] = {{11, "EC2 NA (DE)", 25.0}, {12, "EC2 NA (FR)", 45.0}, {13, "EC2 NA (UK)", 45.0}};
  gc::TableMaterialCatalog db;
  for (const Case& c : cases)
    db.Add(gc::kSteelCategory, gc::kSteelSubCategory, c.norm, "B500B",
           {{"fyk", "500"}, {"gamma_sg", "1.15"}, {"E", "200000"}, {"epsilon_szul", gc::testdata::Num(c.epsUd)}});
  for (const Case& c : cases) {
    EXPECT_STREQ(gc::NormOfCode(c.code), c.norm);
    gc::SteelLaw sl;
    ASSERT_EQ(gc::GetSteelLaw(db, c.code, 0, sl, 1.0, 0), gc::MaterialStatus::Ok) << c.code;
    EXPECT_DOUBLE_EQ(sl.epsLimit, c.epsUd) << c.code;
  }
}

TEST(SteelValues, MultiplierBelowTenthActsAsOne) {
  const auto db = gc::testdata::MakeCatalog();
  gc::SteelLaw sl;
  for (double m : {0.0, -0.05, -0.5, 0.09}) {
    ASSERT_EQ(gc::GetSteelLaw(db, 2, 0, sl, m, 0), gc::MaterialStatus::Ok);
    EXPECT_NEAR(sl.fyd, 500000.0 / 1.15, 1e-6) << m;
  }
  ASSERT_EQ(gc::GetSteelLaw(db, 2, 0, sl, 1.1, 0), gc::MaterialStatus::Ok);
  EXPECT_NEAR(sl.fyd, 500000.0 / (1.15 * 1.1), 1e-6);
}

TEST(SteelGrades, MoreThan28GivesOneMessagePerCalculation) {
  auto db = gc::testdata::MakeCatalog();
  EXPECT_EQ(gc::GetSteelGradeCount(db, 2, nullptr), 2);
  EXPECT_EQ(gc::GetSteelGradeCount(db, 7, nullptr), 0);
  for (int i = 0; i < 29; ++i)
    db.Add(gc::kSteelCategory, gc::kSteelSubCategory, "EC2 NA (DE)", "S" + std::to_string(i), {{"fyk", "500"}});
  grum::test::RecordMessages rec;
  {
    gc::MessageCollector messages;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(gc::GetSteelGradeCount(db, 11, &messages), 28);
    EXPECT_EQ(messages.Pending().size(), 1u);
    EXPECT_EQ(rec.count(), 0u);  // nothing shown inside the loop
    messages.Flush();
  }
  ASSERT_EQ(rec.count(), 1u);
  EXPECT_EQ(rec.texts()[0],
            "Achtung Sie haben mehr als 28 Stahlmaterialien in Ihrer Datenbank.\nEs werden nur die ersten 28 "
            "Stahlmaterialien berücksichtigt!");
}

TEST(Bars, Din488Lookup) {
  const auto db = gc::testdata::MakeCatalog();
  EXPECT_EQ(gc::FindBarIndex(db, 9.95), 2);  // bar "10"
  EXPECT_EQ(gc::FindBarIndex(db, 9.85), -1);  // 9: no such bar
  EXPECT_EQ(gc::FindBarIndex(db, 16.0), 5);
  EXPECT_DOUBLE_EQ(gc::GetBarDiameter(db, 2, 0, 1), 1.0);
  EXPECT_DOUBLE_EQ(gc::GetBarDiameter(db, 2, 0, 0), 10.0);
  EXPECT_DOUBLE_EQ(gc::GetBarDiameter(db, 11, 0, 1), 0.0);
  EXPECT_DOUBLE_EQ(gc::GetBarDiameter(db, -1, 0, 1), 0.0);
  EXPECT_NEAR(gc::GetBarArea(db, 5), 2.0106, 1e-4);  // π 1.6²/4
  EXPECT_DOUBLE_EQ(gc::GetBarArea(db, 20), 0.0);
  std::string name;
  EXPECT_EQ(gc::GetBarName(db, 7, name), 25);
  EXPECT_EQ(name, "25");
  EXPECT_EQ(gc::GetBarName(db, -1, name), -1);
  EXPECT_EQ(name, " ");
  std::vector<std::string> bars;
  EXPECT_EQ(gc::ListBarNames(db, bars), 11);
  std::vector<std::string> c, s;
  int nc = 0, ns = 0;
  gc::ListMaterialNames(db, 2, c, s, &nc, &ns);
  EXPECT_EQ(nc, 14);
  EXPECT_EQ(ns, 2);
  EXPECT_EQ(c[4], "C30/37");
}

namespace {

// The test catalog, counting how often it is asked, optionally keeping numbers.
class CountingCatalog final : public gc::MaterialCatalog {
 public:
  CountingCatalog(const gc::MaterialCatalog& db, bool keep) : db_(db) {
    if (keep) KeepNumbers();
  }
  std::vector<std::string> GetObjectNames(const std::string& c, const std::string& s,
                                          const std::string& n) const override {
    ++asked;
    return db_.GetObjectNames(c, s, n);
  }
  std::optional<gc::MaterialObject> GetObject(const std::string& c, const std::string& s, const std::string& n,
                                              const std::string& name) const override {
    ++asked;
    return db_.GetObject(c, s, n, name);
  }
  mutable int asked = 0;

 private:
  const gc::MaterialCatalog& db_;
};

}  // namespace

TEST(KeptNumbers, SameValuesAndOneLookupPerGrade) {
  const auto table = gc::testdata::MakeCatalog();
  const CountingCatalog plain(table, false), kept(table, true);
  for (int round = 0; round < 3; ++round) {
    for (int code : {0, 1, 2, 3, 11, 13}) {
      for (int grade : {0, kC3037Materials, 99}) {
        gc::ConcreteValues a{}, b{};
        EXPECT_EQ(gc::GetConcreteValues(plain, code, grade, 1, 0, 1.0, 0, a),
                  gc::GetConcreteValues(kept, code, grade, 1, 0, 1.0, 0, b));
        EXPECT_EQ(a, b) << code << " " << grade;
        gc::ConcreteLaw ca, cb;
        ca.fck = cb.fck = -7.0;
        EXPECT_EQ(gc::GetConcreteLaw(plain, code, 0, 0, 1, grade, ca, 1.15, 1),
                  gc::GetConcreteLaw(kept, code, 0, 0, 1, grade, cb, 1.15, 1));
        EXPECT_EQ(std::tie(ca.fck, ca.fcd, ca.eps1, ca.eps2, ca.modulus, ca.exponent),
                  std::tie(cb.fck, cb.fcd, cb.eps1, cb.eps2, cb.modulus, cb.exponent));
        gc::SteelLaw sa, sb;
        sa.fyk = sb.fyk = -3.0;  // code 0 leaves fyk as it was
        EXPECT_EQ(gc::GetSteelLaw(plain, code, grade % 2, sa, 1.0, 0),
                  gc::GetSteelLaw(kept, code, grade % 2, sb, 1.0, 0));
        EXPECT_EQ(std::tie(sa.fyd, sa.epsYield, sa.epsLimit, sa.Es, sa.fyk),
                  std::tie(sb.fyd, sb.epsYield, sb.epsLimit, sb.Es, sb.fyk));
        const gc::MaterialValue va = gc::GetSteelValue(plain, code, grade % 2, 0, 0);
        const gc::MaterialValue vb = gc::GetSteelValue(kept, code, grade % 2, 0, 0);
        EXPECT_EQ(va.status, vb.status);
        EXPECT_EQ(va.value, vb.value);
      }
    }
    if (round == 0) {
      // After the first round the kept catalog answers only the failed look-ups again.
      kept.asked = 0;
    }
  }
  // Rounds 2 and 3 asked only for grade 99 (out of range: not kept), never for a found grade;
  // the plain catalog asked on every call.
  EXPECT_GT(plain.asked, 3 * kept.asked);
  // EC2 C30/37 through the kept catalog: fcd = 30 / 1.5 = 20 MPa.
  EXPECT_NEAR(gc::GetConcreteValue(kept, 2, kC3037Materials, gc::kFcd, 1, 0, 1.0, 0).value, 20.0, 1e-12);
}

TEST(ConcreteLaw, HighStrengthConcreteHasItsOwnParabola) {
  // EN 1992-1-1 Table 3.1: n = 2.0 up to C50/60, else 1.4 + 23.4 ((90 − fck)/100)^4
  // (C55/67 1.75, C60/75 1.59, C70/85 1.44, C80/95 and C90/105 1.4); the annexes
  // keep it. Grade indices of the test catalog: C50/60 8, C55/67 9, C60/75 10,
  // C70/85 11, C80/95 12, C90/105 13.
  const auto db = gc::testdata::MakeCatalog();
  auto en = [](double fck) { return fck <= 50 ? 2.0 : 1.4 + 23.4 * std::pow((90.0 - fck) / 100.0, 4.0); };
  struct Case {
    int grade;
    double fck;
  } grades[] = {{4, 30}, {8, 50}, {9, 55}, {10, 60}, {11, 70}, {12, 80}, {13, 90}};
  for (int code : {2, 11, 12, 13})
    for (const Case& c : grades) {
      gc::ConcreteLaw law;
      ASSERT_EQ(gc::GetConcreteLaw(db, code, 0, 0, 1, c.grade, law, 1.0, 0), gc::MaterialStatus::Ok);
      EXPECT_NEAR(law.exponent, en(c.fck), 1e-12) << "code " << code << ", fck " << c.fck;
    }

  // DIN 1045-1 Table 9: n = 2.0 up to C55/67, then 1.9, 1.8, 1.7, 1.6, 1.55; and
  // eq. (2): γc times γc' = 1/(1.1 − fck/500) from C55/67 on, so C100/115 has
  // fcd = 0.85 · 100 / (1.5 / 0.9) = 51.0 MN/m², C55/67 0.85 · 55 / (1.5 / 0.99) = 30.855.
  gc::TableMaterialCatalog din;
  struct DinRow {
    const char* name;
    double fck, ec2, ecu2, n, fcd;
  } rows[] = {{"C50/60", 50, 2.0, 3.5, 2.0, 0.85 * 50 / 1.5},      {"C55/67", 55, 2.03, 3.1, 2.0, 30.855},
              {"C60/75", 60, 2.06, 2.7, 1.9, 0.85 * 60 * 0.98 / 1.5}, {"C70/85", 70, 2.1, 2.5, 1.8, 0.85 * 70 * 0.96 / 1.5},
              {"C80/95", 80, 2.14, 2.4, 1.7, 0.85 * 80 * 0.94 / 1.5}, {"C90/105", 90, 2.17, 2.3, 1.6, 0.85 * 90 * 0.92 / 1.5},
              {"C100/115", 100, 2.2, 2.2, 1.55, 51.0}};
  for (const DinRow& r : rows)
    din.Add(gc::kConcreteCategory, gc::kConcreteSubCategory, "DIN 1045-1", r.name,
            {{"fck", gc::testdata::Num(r.fck)},
             {"fctm", "4.0"},
             {"Ecm", "35000"},
             {"gamma_cg", "1.5"},
             {"gamma_ca", "1.3"},
             {"epsilon_c2", gc::testdata::Num(-r.ec2)},
             {"epsilon_c2u", gc::testdata::Num(-r.ecu2)}});
  for (int i = 0; i < static_cast<int>(std::size(rows)); ++i) {
    gc::ConcreteLaw law;
    ASSERT_EQ(gc::GetConcreteLaw(din, 1, 0, 0, 1, i, law, 1.0, 0), gc::MaterialStatus::Ok);
    EXPECT_NEAR(law.exponent, rows[i].n, 1e-12) << rows[i].name;
    EXPECT_NEAR(law.fcd, rows[i].fcd * 1000.0, 1e-6) << rows[i].name;
    const gc::MaterialValue fcd = gc::GetConcreteValue(din, 1, i, gc::kFcd, 1, 0, 1.0, 0);
    EXPECT_NEAR(fcd.value, rows[i].fcd, 1e-9) << rows[i].name;
  }
}
