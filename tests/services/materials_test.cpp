// The material handler over the standard database shipped with the suite
// (checked against the published design-code tables) and over small fixture
// databases that show the lookup rules.
#include "services/materials/lomi.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

#include "platform/atomic/atomic_file.h"
#include "platform/fs/fs.h"
#include "platform/proc/proc.h"
#include "platform/ridoz/ridoz.h"
#include "services/materials/grades.h"
#include "services/materials/materialref.h"
#include "services/materials/tklomi.h"
#include "tests/support/testsupport.h"

namespace {

using grum::test::PrivateHome;
using grum::test::ReadFile;
using grum::test::RecordMessages;
using grum::test::WriteFile;

// A formula evaluator for the tests: every formula a test uses is written out
// here as a function of the variables it reads.
using Vars = std::map<std::string, double>;
using FormulaFn = std::function<std::optional<double>(const Vars&)>;

std::optional<double> Var(const Vars& v, const char* name) {
  auto it = v.find(name);
  return it == v.end() ? std::nullopt : std::optional<double>(it->second);
}

class TableEngine : public grum::lomi::FormulaEngine {
 public:
  explicit TableEngine(std::map<std::string, FormulaFn> table) : table_(std::move(table)) {}
  void SetVariable(const std::string& name, const std::string&, double value) override { vars_[name] = value; }
  bool Evaluate(const std::string& formula, double* value, std::string* error) override {
    auto it = table_.find(formula);
    std::optional<double> r = it == table_.end() ? std::nullopt : it->second(vars_);
    if (!r) {
      *error = "nicht auswertbar";
      return false;
    }
    *value = *r;
    return true;
  }

 private:
  std::map<std::string, FormulaFn> table_;
  Vars vars_;
};

// The formulas of the standard database: fcm = fck + 8 (EN 1992-1-1 Table 3.1),
// G = E / (2 (1 + nu)) (elasticity).
std::map<std::string, FormulaFn> StandardFormulas() {
  return {
      {"fck+8",
       [](const Vars& v) -> std::optional<double> {
         auto fck = Var(v, "fck");
         return fck ? std::optional<double>(*fck + 8) : std::nullopt;
       }},
      {"Ecm/(2*(1+mue))",
       [](const Vars& v) -> std::optional<double> {
         auto e = Var(v, "Ecm");
         auto nu = Var(v, "mue");
         return e && nu ? std::optional<double>(*e / (2 * (1 + *nu))) : std::nullopt;
       }},
  };
}

void InstallEngine(std::map<std::string, FormulaFn> table) {
  grum::lomi::SetFormulaEngineFactory([table] { return std::make_unique<TableEngine>(table); });
}

class LomiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    grum::lomi::SetStandardDatabasePath(grum::test::SourcePath("resources/share/materials/standard.xml"));
    grum::lomi::SetUserDatabasePath(home_.file("user.xml"));
  }
  void TearDown() override {
    grum::lomi::SetStandardDatabasePath("");
    grum::lomi::SetUserDatabasePath("");
    grum::lomi::SetFormulaEngineFactory(nullptr);
    grum::lomi::SetMaterialEditorPath("");
    grum::atomic::SetFaultHook(nullptr);
  }
  void UseStandard(const std::string& xml) {
    WriteFile(home_.file("standard.xml"), xml);
    grum::lomi::SetStandardDatabasePath(home_.file("standard.xml"));
  }
  void UseUser(const std::string& xml) { WriteFile(home_.file("user.xml"), xml); }
  static double Num(const CLomiObj& o, const char* key) { return std::atof(o.GetValue(key).c_str()); }

  PrivateHome home_;
};

std::vector<std::string> Names(CLomiHandler& h, const std::string& cat, const std::string& sub,
                               const std::string& code) {
  std::vector<std::string> out;
  h.GetObjectNames(cat, sub, code, out);
  return out;
}

// ---- the standard database against the published tables ----------------------------------

// EN 1992-1-1:2004 Table 3.1 (and DIN EN 1992-1-1/NA Table 3.1 for C100/115):
// fck, fctm, Ecm [GPa], eps_c2, eps_cu2 [per mille].
struct Ec2Row {
  const char* grade;
  double fck, fctm, EcmGPa, ec2, ecu2;
};
constexpr Ec2Row kEc2Table[] = {
    {"C12/15", 12, 1.6, 27, 2.0, 3.5},  {"C20/25", 20, 2.2, 30, 2.0, 3.5}, {"C30/37", 30, 2.9, 33, 2.0, 3.5},
    {"C50/60", 50, 4.1, 37, 2.0, 3.5},  {"C55/67", 55, 4.2, 38, 2.2, 3.1}, {"C70/85", 70, 4.6, 41, 2.4, 2.7},
    {"C90/105", 90, 5.0, 44, 2.6, 2.6},
};

TEST_F(LomiTest, EurocodeConcreteMatchesTable31) {
  CLomiHandler h;
  for (const char* code : {"EC2", "EC2 NA (DE)", "EC2 NA (FR)", "EC2 NA (UK)"}) {
    for (const Ec2Row& r : kEc2Table) {
      SCOPED_TRACE(std::string(code) + " " + r.grade);
      CLomiObj o;
      h.GetObject(o, "Beton", "Normalbeton", code, r.grade);
      EXPECT_EQ(Num(o, "fck"), r.fck);
      EXPECT_EQ(Num(o, "fcm"), r.fck + 8);  // Table 3.1: fcm = fck + 8 MPa
      EXPECT_EQ(Num(o, "fctm"), r.fctm);
      EXPECT_EQ(Num(o, "Ecm"), r.EcmGPa * 1000);
      EXPECT_EQ(Num(o, "epsilon_c2"), -r.ec2);
      EXPECT_EQ(Num(o, "epsilon_c2u"), -r.ecu2);
      EXPECT_NEAR(Num(o, "G"), r.EcmGPa * 1000 / 2.4, 0.1);  // G = E / (2 (1 + 0.2))
      EXPECT_EQ(Num(o, "gamma"), 25.0);
      EXPECT_EQ(Num(o, "alpha_t"), 1e-5);
    }
  }
  // Only the German annex adds C100/115 (fctm 5.2, Ecm 45 GPa).
  CLomiObj o;
  h.GetObject(o, "Beton", "Normalbeton", "EC2 NA (DE)", "C100/115");
  EXPECT_EQ(Num(o, "fctm"), 5.2);
  EXPECT_EQ(Num(o, "Ecm"), 45000);
  EXPECT_EQ(Names(h, "Beton", "Normalbeton", "EC2").size(), 14u);
  EXPECT_EQ(Names(h, "Beton", "Normalbeton", "EC2 NA (DE)").size(), 15u);
  // Partial factors: Table 2.1N (1.5 / 1.2), the German annex 1.5 / 1.3.
  h.GetObject(o, "Beton", "Normalbeton", "EC2", "C30/37");
  EXPECT_EQ(Num(o, "gamma_cg"), 1.5);
  EXPECT_EQ(Num(o, "gamma_ca"), 1.2);
  h.GetObject(o, "Beton", "Normalbeton", "EC2 NA (DE)", "C30/37");
  EXPECT_EQ(Num(o, "gamma_ca"), 1.3);
}

TEST_F(LomiTest, EurocodeConcreteFollowsTheTableFormulas) {
  // Every class of Table 3.1 is its formula rounded: fctm = 0.30 fck^(2/3) up to
  // C50/60 and 2.12 ln(1 + fcm/10) above (to 0.1 MPa); Ecm = 22 (fcm/10)^0.3 GPa
  // (to 1 GPa).
  CLomiHandler h;
  for (const char* code : {"EC2", "EC2 NA (DE)", "EC2 NA (FR)", "EC2 NA (UK)"}) {
    for (const std::string& grade : Names(h, "Beton", "Normalbeton", code)) {
      SCOPED_TRACE(std::string(code) + " " + grade);
      CLomiObj o;
      h.GetObject(o, "Beton", "Normalbeton", code, grade);
      const double fck = Num(o, "fck"), fcm = fck + 8;
      const double fctm = fck <= 50 ? 0.30 * std::pow(fck, 2.0 / 3.0) : 2.12 * std::log(1 + fcm / 10);
      EXPECT_LE(std::fabs(Num(o, "fctm") - fctm), 0.05 + 1e-9);
      EXPECT_LE(std::fabs(Num(o, "Ecm") / 1000 - 22 * std::pow(fcm / 10, 0.3)), 0.5 + 1e-9);
    }
  }
}

TEST_F(LomiTest, Din10451ConcreteMatchesTable9) {
  // DIN 1045-1:2008 Table 9: Ec0m = 9500 fcm^(1/3), Ecm = alpha_i Ec0m with
  // alpha_i = 0.8 + 0.2 fcm / 88 <= 1, both to 100 MN/m².
  struct Row {
    const char* grade;
    double fctm, Ec0m, Ecm, ec2, ec2u;
  };
  const Row rows[] = {{"C12/15", 1.6, 25800, 21800, -2.0, -3.5}, {"C20/25", 2.2, 28800, 24900, -2.0, -3.5},
                      {"C30/37", 2.9, 31900, 28300, -2.0, -3.5}, {"C50/60", 4.1, 36800, 34300, -2.0, -3.5},
                      {"C80/95", 4.8, 42300, 42300, -2.14, -2.4}, {"C100/115", 5.2, 45200, 45200, -2.2, -2.2}};
  CLomiHandler h;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.grade);
    CLomiObj o;
    h.GetObject(o, "Beton", "Normalbeton", "DIN 1045-1", r.grade);
    EXPECT_EQ(Num(o, "fctm"), r.fctm);
    EXPECT_EQ(Num(o, "Ec0m"), r.Ec0m);
    EXPECT_EQ(Num(o, "Ecm"), r.Ecm);
    EXPECT_EQ(Num(o, "epsilon_c2"), r.ec2);
    EXPECT_EQ(Num(o, "epsilon_c2u"), r.ec2u);
  }
  for (const std::string& grade : Names(h, "Beton", "Normalbeton", "DIN 1045-1")) {
    SCOPED_TRACE(grade);
    CLomiObj o;
    h.GetObject(o, "Beton", "Normalbeton", "DIN 1045-1", grade);
    const double fcm = Num(o, "fck") + 8;
    const double ec0m = 9500 * std::cbrt(fcm);
    const double ecm = std::min(1.0, 0.8 + 0.2 * fcm / 88) * ec0m;
    EXPECT_LE(std::fabs(Num(o, "Ec0m") - ec0m), 50 + 1e-9);
    EXPECT_LE(std::fabs(Num(o, "Ecm") - ecm), 50 + 1e-9);
  }
  EXPECT_EQ(Names(h, "Beton", "Normalbeton", "DIN 1045-1").size(), 15u);
}

// Every stored column of every class, row by row as printed. Strains in per
// mille, compression negative as stored.
struct FullRow {
  const char* grade;
  double fck, fckCube, fctm, fctk005, fctk095, Ecm, ec1, ecu1, ec2, ecu2;
};

// EN 1992-1-1:2004 Table 3.1 (Ecm in MN/m², the table's GPa times 1000);
// fcm = fck + 8 for every class.
constexpr FullRow kEn1992Table31[] = {
    {"C12/15", 12, 15, 1.6, 1.1, 2.0, 27000, -1.8, -3.5, -2.0, -3.5},
    {"C16/20", 16, 20, 1.9, 1.3, 2.5, 29000, -1.9, -3.5, -2.0, -3.5},
    {"C20/25", 20, 25, 2.2, 1.5, 2.9, 30000, -2.0, -3.5, -2.0, -3.5},
    {"C25/30", 25, 30, 2.6, 1.8, 3.3, 31000, -2.1, -3.5, -2.0, -3.5},
    {"C30/37", 30, 37, 2.9, 2.0, 3.8, 33000, -2.2, -3.5, -2.0, -3.5},
    {"C35/45", 35, 45, 3.2, 2.2, 4.2, 34000, -2.25, -3.5, -2.0, -3.5},
    {"C40/50", 40, 50, 3.5, 2.5, 4.6, 35000, -2.3, -3.5, -2.0, -3.5},
    {"C45/55", 45, 55, 3.8, 2.7, 4.9, 36000, -2.4, -3.5, -2.0, -3.5},
    {"C50/60", 50, 60, 4.1, 2.9, 5.3, 37000, -2.45, -3.5, -2.0, -3.5},
    {"C55/67", 55, 67, 4.2, 3.0, 5.5, 38000, -2.5, -3.2, -2.2, -3.1},
    {"C60/75", 60, 75, 4.4, 3.1, 5.7, 39000, -2.6, -3.0, -2.3, -2.9},
    {"C70/85", 70, 85, 4.6, 3.2, 6.0, 41000, -2.7, -2.8, -2.4, -2.7},
    {"C80/95", 80, 95, 4.8, 3.4, 6.3, 42000, -2.8, -2.8, -2.5, -2.6},
    {"C90/105", 90, 105, 5.0, 3.5, 6.6, 44000, -2.8, -2.8, -2.6, -2.6},
};

// DIN 1045-1:2008-08 Table 9: here the column "Ecm" holds Ec0m (the tangent
// modulus, checked separately below); eps_c1, eps_c1u, eps_c2, eps_c2u.
constexpr FullRow kDin10451Table9[] = {
    {"C12/15", 12, 15, 1.6, 1.1, 2.0, 25800, -1.8, -3.5, -2.0, -3.5},
    {"C16/20", 16, 20, 1.9, 1.3, 2.5, 27400, -1.9, -3.5, -2.0, -3.5},
    {"C20/25", 20, 25, 2.2, 1.5, 2.9, 28800, -2.1, -3.5, -2.0, -3.5},
    {"C25/30", 25, 30, 2.6, 1.8, 3.3, 30500, -2.2, -3.5, -2.0, -3.5},
    {"C30/37", 30, 37, 2.9, 2.0, 3.8, 31900, -2.3, -3.5, -2.0, -3.5},
    {"C35/45", 35, 45, 3.2, 2.2, 4.2, 33300, -2.4, -3.5, -2.0, -3.5},
    {"C40/50", 40, 50, 3.5, 2.5, 4.6, 34500, -2.5, -3.5, -2.0, -3.5},
    {"C45/55", 45, 55, 3.8, 2.7, 4.9, 35700, -2.55, -3.5, -2.0, -3.5},
    {"C50/60", 50, 60, 4.1, 2.9, 5.3, 36800, -2.6, -3.5, -2.0, -3.5},
    {"C55/67", 55, 67, 4.2, 3.0, 5.5, 37800, -2.65, -3.4, -2.03, -3.1},
    {"C60/75", 60, 75, 4.4, 3.1, 5.7, 38800, -2.7, -3.3, -2.06, -2.7},
    {"C70/85", 70, 85, 4.6, 3.2, 6.0, 40600, -2.8, -3.2, -2.1, -2.5},
    {"C80/95", 80, 95, 4.8, 3.4, 6.3, 42300, -2.9, -3.1, -2.14, -2.4},
    {"C90/105", 90, 105, 5.0, 3.5, 6.6, 43800, -2.95, -3.0, -2.17, -2.3},
    {"C100/115", 100, 115, 5.2, 3.7, 6.8, 45200, -3.0, -3.0, -2.2, -2.2},
};
// DIN 1045-1 Table 9, secant modulus Ecm in the same order.
constexpr double kDin10451Ecm[] = {21800, 23400, 24900, 26700, 28300, 29900, 31400, 32800,
                                   34300, 35700, 37000, 39700, 42300, 43800, 45200};

TEST_F(LomiTest, EveryClassAndColumnAsPrinted) {
  CLomiHandler h;
  auto check = [&](const char* code, const FullRow& r, const char* modulusKey) {
    SCOPED_TRACE(std::string(code) + " " + r.grade);
    CLomiObj o;
    h.GetObject(o, "Beton", "Normalbeton", code, r.grade);
    ASSERT_NE(o.element, 0u);
    EXPECT_EQ(Num(o, "fck"), r.fck);
    EXPECT_EQ(Num(o, "fck_cube"), r.fckCube);
    EXPECT_EQ(Num(o, "fcm"), r.fck + 8);
    EXPECT_EQ(Num(o, "fctm"), r.fctm);
    EXPECT_EQ(Num(o, "fctk_005"), r.fctk005);
    EXPECT_EQ(Num(o, "fctk_095"), r.fctk095);
    EXPECT_EQ(Num(o, modulusKey), r.Ecm);
    EXPECT_EQ(Num(o, "epsilon_c1"), r.ec1);
    EXPECT_EQ(Num(o, "epsilon_c1u"), r.ecu1);
    EXPECT_EQ(Num(o, "epsilon_c2"), r.ec2);
    EXPECT_EQ(Num(o, "epsilon_c2u"), r.ecu2);
  };
  for (const char* code : {"EC2", "EC2 NA (DE)", "EC2 NA (FR)", "EC2 NA (UK)"}) {
    std::vector<std::string> expected;
    for (const FullRow& r : kEn1992Table31) {
      check(code, r, "Ecm");
      expected.push_back(r.grade);
    }
    if (std::string(code) == "EC2 NA (DE)") {
      // DIN EN 1992-1-1/NA:2013 Table 3.1 adds C100/115 with the strain limits of C90/105.
      check(code, {"C100/115", 100, 115, 5.2, 3.7, 6.8, 45000, -2.8, -2.8, -2.6, -2.6}, "Ecm");
      expected.push_back("C100/115");
    }
    // The grade index is the table's row.
    EXPECT_EQ(Names(h, "Beton", "Normalbeton", code), expected);
  }
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < std::size(kDin10451Table9); ++i) {
    const FullRow& r = kDin10451Table9[i];
    check("DIN 1045-1", r, "Ec0m");
    CLomiObj o;
    h.GetObject(o, "Beton", "Normalbeton", "DIN 1045-1", r.grade);
    EXPECT_EQ(Num(o, "Ecm"), kDin10451Ecm[i]) << r.grade;
    expected.push_back(r.grade);
  }
  EXPECT_EQ(Names(h, "Beton", "Normalbeton", "DIN 1045-1"), expected);
}

TEST_F(LomiTest, SiaConcreteFollowsTheCodeFormulas) {
  // SIA 262:2003: C12/15 ... C50/60; fctm = 0.30 fck^(2/3), Ecm = 10000 fcm^(1/3),
  // tau_cd = 0.3 sqrt(fck) / 1.5; parabola-rectangle law 2 / 3 per mille.
  CLomiHandler h;
  const std::vector<std::string> grades = Names(h, "Beton", "Normalbeton", "SIA 262:2003");
  ASSERT_EQ(grades.size(), 9u);
  EXPECT_EQ(grades.back(), "C50/60");
  for (const std::string& grade : grades) {
    SCOPED_TRACE(grade);
    CLomiObj o;
    h.GetObject(o, "Beton", "Normalbeton", "SIA 262:2003", grade);
    const double fck = Num(o, "fck");
    EXPECT_LE(std::fabs(Num(o, "fctm") - 0.30 * std::pow(fck, 2.0 / 3.0)), 0.05 + 1e-9);
    EXPECT_LE(std::fabs(Num(o, "Ecm") - 10000 * std::cbrt(fck + 8)), 50 + 1e-9);
    EXPECT_LE(std::fabs(Num(o, "tau_cd") - 0.2 * std::sqrt(fck)), 0.005 + 1e-9);
    EXPECT_EQ(Num(o, "epsilon_c2"), -2.0);
    EXPECT_EQ(Num(o, "epsilon_c2u"), -3.0);
  }
  CLomiObj o;
  h.GetObject(o, "Beton", "Normalbeton", "SIA 262:2003", "C30/37");
  EXPECT_EQ(Num(o, "tau_cd"), 1.1);  // 0.2 * sqrt(30) = 1.095
}

TEST_F(LomiTest, ReinforcingSteelByCode) {
  CLomiHandler h;
  struct Case {
    const char* code;
    std::vector<std::string> names;
    double E, epsSzulOfFirst;
  };
  // DIN 1045-1 9.2.4 and the German annex: eps_su = 25 per mille; EN 1992-1-1
  // 3.2.7(2): 0.9 eps_uk = 45 per mille for class B; SIA 262: Es = 205 GPa.
  const Case cases[] = {{"DIN 1045-1", {"BSt 500 SB", "BSt 500 SA", "BSt 500 MB", "BSt 500 MA"}, 200000, 25},
                        {"EC2", {"B500B", "B500A", "B500C"}, 200000, 45},
                        {"EC2 NA (DE)", {"B500B", "B500A"}, 200000, 25},
                        {"SIA 262:2003", {"B500B", "B500A", "B500C"}, 205000, 45}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(Names(h, "Stahl", "Betonstahl", c.code), c.names);
    for (const std::string& name : c.names) {
      CLomiObj o;
      h.GetObject(o, "Stahl", "Betonstahl", c.code, name);
      EXPECT_EQ(Num(o, "fyk"), 500);
      EXPECT_EQ(Num(o, "E"), c.E);
      EXPECT_EQ(Num(o, "gamma_sg"), 1.15);
      EXPECT_EQ(Num(o, "gamma_sa"), 1.0);
      EXPECT_EQ(Num(o, "gamma"), 78.5);
      // ftk = k fyk: k >= 1.05 (A), 1.08 (B), 1.15 (C) (EN 1992-1-1 Table C.1).
      const char cls = name.back();
      EXPECT_EQ(Num(o, "ftk"), cls == 'A' ? 525 : cls == 'B' ? 540 : 575);
    }
    CLomiObj first;
    h.GetObject(first, "Stahl", "Betonstahl", c.code, c.names.front());
    EXPECT_EQ(Num(first, "epsilon_szul"), c.epsSzulOfFirst);
  }
  CLomiObj sia;
  h.GetObject(sia, "Stahl", "Betonstahl", "SIA 262:2003", "B500B");
  EXPECT_NEAR(Num(sia, "epsilon_yd"), 500 / 1.15 / 205000 * 1000, 0.005);  // fsd / Es
}

TEST_F(LomiTest, Din488BarsAndFabrics) {
  CLomiHandler h;
  const std::vector<std::string> bars = Names(h, "Bewehrung", "Betonstahl", "DIN 488");
  EXPECT_EQ(bars, (std::vector<std::string>{"6", "8", "10", "12", "14", "16", "20", "25", "28", "32", "40"}));
  for (const std::string& bar : bars) {
    CLomiObj o;
    h.GetObject(o, "Bewehrung", "Betonstahl", "DIN 488", bar);
    const double d = std::atof(bar.c_str());
    EXPECT_EQ(std::atoi(o.GetValue("ds").c_str()), static_cast<int>(d));
    EXPECT_NEAR(Num(o, "As"), M_PI * d * d / 400.0, 5e-5) << bar;  // cm²
  }
  // Stock fabrics, cm²/m: bars of diameter d at spacing s give pi d²/4 / s (DIN 488-4 stock
  // programme 2008: Q636A is the one Q fabric with unequal directions, cross bars 10 mm at 125;
  // R424A and R524A carry 8 mm cross bars at 250, which their listed weights of 4.87 and
  // 5.49 kg/m² bear out; 6 mm cross bars would give about 4.4 and 5.2).
  auto perMetre = [](double d, double s) { return M_PI * d * d / 4.0 / s * 10.0; };
  struct Fabric {
    const char* name;
    double asx, asy;
  };
  const Fabric fabrics[] = {{"Q188A", perMetre(6, 150), perMetre(6, 150)},
                            {"Q257A", perMetre(7, 150), perMetre(7, 150)},
                            {"Q335A", perMetre(8, 150), perMetre(8, 150)},
                            {"Q424A", perMetre(9, 150), perMetre(9, 150)},
                            {"Q524A", perMetre(10, 150), perMetre(10, 150)},
                            {"Q636A", perMetre(9, 100), perMetre(10, 125)},
                            {"R188A", perMetre(6, 150), perMetre(6, 250)},
                            {"R257A", perMetre(7, 150), perMetre(6, 250)},
                            {"R335A", perMetre(8, 150), perMetre(6, 250)},
                            {"R424A", perMetre(9, 150), perMetre(8, 250)},
                            {"R524A", perMetre(10, 150), perMetre(8, 250)}};
  EXPECT_EQ(Names(h, "Bewehrung", "Lagermatten", "DIN 488:2008").size(), std::size(fabrics));
  for (const Fabric& f : fabrics) {
    CLomiObj o;
    h.GetObject(o, "Bewehrung", "Lagermatten", "DIN 488:2008", f.name);
    EXPECT_NEAR(Num(o, "Asx"), f.asx, 0.005 + 1e-9) << f.name;
    EXPECT_NEAR(Num(o, "Asy"), f.asy, 0.005 + 1e-9) << f.name;
  }
}

TEST_F(LomiTest, GradeIndexesAndDefaults) {
  CLomiHandler h;
  for (const char* code : {"DIN 1045-I", "DIN 1045-1", "EC2", "EC2 NA (DE)", "SIA 262:2003", "EC2 NA (FR)", "EC2 NA (UK)"}) {
    SCOPED_TRACE(code);
    const std::vector<std::string> concrete = Names(h, "Beton", "Normalbeton", code);
    ASSERT_GT(concrete.size(), 3u);
    EXPECT_EQ(concrete[0], "C12/15");
    EXPECT_EQ(concrete[2], "C20/25");  // the grade index of a new position
    EXPECT_EQ(h.GetDefaultObjectIndex("Beton", "Normalbeton", code), 2);
    std::string def;
    EXPECT_EQ(h.GetDefaultObjectName(def, "Stahl", "Betonstahl", code), Names(h, "Stahl", "Betonstahl", code)[0]);
  }
  std::vector<std::string> out;
  EXPECT_EQ(h.GetCategories(out), 3);
  EXPECT_EQ(out, (std::vector<std::string>{"Beton", "Stahl", "Bewehrung"}));
  EXPECT_EQ(h.GetNorms("Beton", "Normalbeton", out), 6);
}

TEST_F(LomiTest, EveryStoredFormulaValueAgreesWithItsFormula) {
  // With an evaluator installed the formulas (fcm = fck + 8, G = Ecm / 2.4)
  // give exactly the stored texts: nothing in the database changes.
  InstallEngine(StandardFormulas());
  CLomiHandler h;
  int checked = 0;
  for (const char* code : {"DIN 1045-1", "EC2", "EC2 NA (DE)", "SIA 262:2003", "EC2 NA (FR)", "EC2 NA (UK)"}) {
    for (const std::string& grade : Names(h, "Beton", "Normalbeton", code)) {
      CLomiObj o;
      h.GetObject(o, "Beton", "Normalbeton", code, grade);
      ASSERT_EQ(o.formulas.size(), 2u);
      const std::map<std::string, std::string> before = o.values;
      EXPECT_FALSE(o.EvaluateFormulas()) << code << " " << grade;
      EXPECT_EQ(o.values, before);
      ++checked;
    }
  }
  EXPECT_EQ(checked, 15 + 14 + 15 + 9 + 14 + 14);
}

TEST_F(LomiTest, OldCodeNameAndSteelRenaming) {
  CLomiHandler h;
  CLomiObj o;
  h.GetObject(o, "Beton", "Normalbeton", "DIN 1045-I", "C30/37");
  EXPECT_EQ(Num(o, "Ecm"), 28300);  // the DIN 1045-1 value
  EXPECT_EQ(h.CacheKey(), "Beton\\Normalbeton\\DIN 1045-I\\C30/37");
  EXPECT_EQ(Names(h, "Beton", "Normalbeton", "DIN 1045-I"), Names(h, "Beton", "Normalbeton", "DIN 1045-1"));

  std::string steel = "BSt 500 SB";
  h.GetObject(o, "Stahl", "Betonstahl", "EC2", steel);
  EXPECT_EQ(steel, "B500B");
  EXPECT_EQ(RIDOZ_GetString(o.element, "Name"), "B500B");
  steel = "BSt 500 MA";
  h.GetObject(o, "Stahl", "Betonstahl", "EC2 NA (DE)", steel);
  EXPECT_EQ(steel, "B500A");
  steel = "BSt 500 SB";
  h.GetObject(o, "Stahl", "Betonstahl", "SIA 262:2003", steel);
  EXPECT_EQ(steel, "BSt 500 SB");
  EXPECT_EQ(o.element, 0u);
  EXPECT_EQ(o.GetCount(), 0);
}

// Each national annex reads its own material set. The German annex limits the
// steel strain to 25 per mille (NDP 3.2.7 (2)) and knows B500A/B only; the French
// and British annexes keep the recommended eps_ud = 0.9 eps_uk of EN 1992-1-1
// 3.2.7 (2) (22.5 / 45 / 67.5 per mille for classes A / B / C, eps_uk of Table C.1)
// and class C, and Table 3.1 up to C90/105 (3.1.2 (2)P).
TEST_F(LomiTest, EachNationalAnnexReadsItsOwnMaterialSet) {
  CLomiHandler h;
  struct Case {
    const char* moduleCode;
    const char* norm;
    std::vector<std::string> steel;
    std::vector<double> epsUd;
    std::size_t concreteGrades;
    const char* lastConcrete;
  } cases[] = {
      {"10", "EC2 NA (DE)", {"B500B", "B500A"}, {25, 25}, 15, "C100/115"},
      {"11", "EC2 NA (FR)", {"B500B", "B500A", "B500C"}, {45, 22.5, 67.5}, 14, "C90/105"},
      {"12", "EC2 NA (UK)", {"B500B", "B500A", "B500C"}, {45, 22.5, 67.5}, 14, "C90/105"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moduleCode);
    const grum::lomi::GradeListing g = grum::lomi::ListDesignCodeGrades(h, c.moduleCode);
    EXPECT_EQ(g.norm, c.norm);
    ASSERT_EQ(g.steel.size(), c.steel.size());
    for (std::size_t i = 0; i < c.steel.size(); ++i) {
      EXPECT_EQ(g.steel[i].name, c.steel[i]);
      EXPECT_EQ(g.steel[i].epsilon_szul, c.epsUd[i]);
      EXPECT_EQ(g.steel[i].gamma_s, 1.15);
    }
    ASSERT_EQ(g.concrete.size(), c.concreteGrades);
    EXPECT_EQ(g.concrete.back().name, c.lastConcrete);
    // A stored grade index names the same grade as before: C20/25 and C30/37.
    EXPECT_EQ(g.concrete[2].name, "C20/25");
    EXPECT_EQ(g.concrete[4].name, "C30/37");
    EXPECT_EQ(g.concrete[4].fctm, 2.9);  // EN 1992-1-1 Table 3.1
    EXPECT_EQ(g.concrete[4].gamma_c, 1.5);
  }
}

TEST_F(LomiTest, GradeListingAsTheDesignLibrarySeesIt) {
  CLomiHandler h;
  const grum::lomi::GradeListing ec2 = grum::lomi::ListDesignCodeGrades(h, "1");  // module code 1 = EC2
  EXPECT_EQ(ec2.norm, "EC2");
  ASSERT_EQ(ec2.concrete.size(), 14u);
  EXPECT_EQ(ec2.concrete[4].name, "C30/37");
  EXPECT_EQ(ec2.concrete[4].fctm, 2.9);
  EXPECT_EQ(ec2.concrete[4].Ecm, 33000);
  EXPECT_EQ(ec2.concrete[4].gamma_c, 1.5);
  ASSERT_EQ(ec2.steel.size(), 3u);
  EXPECT_EQ(ec2.steel[0].name, "B500B");
  const grum::lomi::GradeListing din = grum::lomi::ListDesignCodeGrades(h, "0");
  EXPECT_EQ(din.norm, "DIN 1045-I");
  EXPECT_EQ(din.concrete.size(), 15u);
  EXPECT_EQ(grum::lomi::ListDesignCodeGrades(h, "10").norm, "EC2 NA (DE)");
  EXPECT_TRUE(grum::lomi::ListDesignCodeGrades(h, "7").concrete.empty());
  const std::string text = grum::lomi::FormatGradeListing(ec2);
  EXPECT_NE(text.find("C30/37"), std::string::npos);
  EXPECT_NE(text.find("B500C"), std::string::npos);
}

TEST_F(LomiTest, StartupLogAndMissingDatabases) {
  grum::lomi::SetStandardDatabasePath(home_.file("missing.xml"));
  RecordMessages rec;
  CLomiHandler h;
  EXPECT_FALSE(h.IsStandardOpen());
  EXPECT_TRUE(h.IsUserOpen());  // an empty user database, not yet written
  EXPECT_FALSE(grum::fs::Exists(home_.file("user.xml")));
  std::vector<std::string> out;
  EXPECT_EQ(h.GetCategories(out), 1);
  EXPECT_EQ(out, std::vector<std::string>{""});
  CLomiObj o;
  h.GetObject(o, "Beton", "Normalbeton", "EC2", "C30/37");
  EXPECT_EQ(o.GetCount(), 0);
  EXPECT_EQ(rec.count(), 0u);
  const std::string log = ReadFile(grum::fs::UserDataDir() + "/startup.log");
  const auto a = log.find("CLomiHandler():110"), b = log.find("CLomiHandler():115"),
             c = log.find("CLomiHandler():117");
  ASSERT_NE(a, std::string::npos);
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_NE(c, std::string::npos);
}

// ---- lookup rules on fixture databases --------------------------------------------------

std::string Db(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Materialdatenbank>" + body + "</Materialdatenbank>";
}
std::string P(const char* key, const char* value, const char* formula = "") {
  return std::string("<Eigenschaft Name=\"") + key + "\" Kurzname=\"" + key + "\" Wert01=\"" + value +
         "\" Formel=\"" + formula + "\" Einheit=\"-\"/>";
}

TEST_F(LomiTest, HigherLevelsOverrideAndFormulasRunInTwoPasses) {
  // Formulas run in the order of their names: "x3" before "y2" before "z1", so
  // each pass brings one more level of the chain z1 -> y2 -> x3 up to date.
  UseStandard(Db("<Kategorie Name=\"K\">" + P("kat", "1") +
                 "<Unterkategorie Name=\"U\"><Norm Name=\"N\">" + P("x", "99") +
                 "<Objekt Name=\"M\">" + P("x", "1") + P("base", "10") + P("z1", "0", "base+1") +
                 P("y2", "0", "z1+1") + P("x3", "0", "y2+1") + "</Objekt></Norm></Unterkategorie></Kategorie>"));
  auto plusOne = [](const char* v) {
    return [v](const Vars& vars) -> std::optional<double> {
      auto x = Var(vars, v);
      return x ? std::optional<double>(*x + 1) : std::nullopt;
    };
  };
  InstallEngine({{"base+1", plusOne("base")}, {"z1+1", plusOne("z1")}, {"y2+1", plusOne("y2")}});
  CLomiHandler h;
  CLomiObj o;
  h.GetObject(o, "K", "U", "N", "M");
  EXPECT_EQ(o.GetValue("x"), "99");  // the design-code level wins
  EXPECT_EQ(o.GetValue("kat"), "1");
  EXPECT_EQ(o.GetValue("z1"), "11");
  EXPECT_EQ(o.GetValue("y2"), "12");  // needs the second pass
  EXPECT_EQ(o.GetValue("x3"), "2");   // third level: the value of the second pass (stored y2 + 2)
  // One element per short name: the overridden "x" of the material is not listed.
  std::vector<std::string> names, values;
  o.GetPropertyLists(names, values);
  EXPECT_EQ(std::count(names.begin(), names.end(), "x"), 1);
  // The evaluated values were written into the database elements (in memory).
  for (RElem e : o.propertyElements)
    if (RIDOZ_GetString(e, "Kurzname") == "y2") {
      EXPECT_EQ(RIDOZ_GetString(e, "Wert01"), "12");
    }
}

TEST_F(LomiTest, FailingFormulaKeepsTheStoredValueWithAMessage) {
  UseStandard(Db("<Kategorie Name=\"K\"><Unterkategorie Name=\"U\"><Norm Name=\"N\"><Objekt Name=\"M\">" +
                 P("a", "3") + P("b", "7", "a/zero") + "</Objekt></Norm></Unterkategorie></Kategorie>"));
  InstallEngine({});
  RecordMessages rec;
  CLomiHandler h;
  CLomiObj o;
  h.GetObject(o, "K", "U", "N", "M");
  EXPECT_EQ(o.GetValue("b"), "7");
  ASSERT_EQ(rec.count(), 1u);
  EXPECT_NE(rec.texts()[0].find("a/zero"), std::string::npos);

  // Outside variables: a length mismatch changes nothing.
  o.RecalcWithExternalVars({"q"}, {});
  EXPECT_EQ(rec.texts().back(), "CLomiObj::RecalcWithExternalVars Anzahl Namen ungleich Anzahl Werte!!");
  InstallEngine({{"a/zero", [](const Vars& v) -> std::optional<double> {
                    auto a = Var(v, "a"), q = Var(v, "q");
                    return a && q ? std::optional<double>(*a / *q) : std::nullopt;
                  }}});
  o.RecalcWithExternalVars({"q"}, {2.0});
  EXPECT_EQ(o.GetValue("b"), "1.5");
}

// A formula at the design-code level is shared by every material of the code:
// what it gives for one material must not become the stored value of the next.
TEST_F(LomiTest, SharedFormulaValueDoesNotCarryOverToTheNextMaterial) {
  UseStandard(Db("<Kategorie Name=\"K\"><Unterkategorie Name=\"U\"><Norm Name=\"N\">" + P("e", "0", "f*10") +
                 "<Objekt Name=\"A\">" + P("f", "2") + "</Objekt><Objekt Name=\"B\">" + P("g", "1") +
                 "</Objekt></Norm></Unterkategorie></Kategorie>"));
  InstallEngine({{"f*10", [](const Vars& v) -> std::optional<double> {
                    auto f = Var(v, "f");
                    return f ? std::optional<double>(*f * 10) : std::nullopt;
                  }}});
  RecordMessages rec;
  CLomiHandler h;
  CLomiObj a, b;
  h.GetObject(a, "K", "U", "N", "A");
  EXPECT_EQ(a.GetValue("e"), "20");
  h.GetObject(b, "K", "U", "N", "B");  // no "f": the formula fails, the stored value stands
  EXPECT_EQ(b.GetValue("e"), "0") << "not the value computed for A";
  for (RElem e : b.propertyElements)
    if (RIDOZ_GetString(e, "Kurzname") == "e") {
      EXPECT_EQ(RIDOZ_GetString(e, "Wert01"), "0") << "the shared element keeps its stored value";
    }
  ASSERT_EQ(rec.count(), 1u);
  EXPECT_NE(rec.texts()[0].find("'0'"), std::string::npos) << rec.texts()[0];
}

TEST_F(LomiTest, PriorityListsPlaceNamesAtTheirSlots) {
  UseStandard(Db("<Kategorie Name=\"A\" Prioritaet=\"0\"/><Kategorie Name=\"C\" Prioritaet=\"2\"/>"
                 "<Kategorie Name=\"D\" Prioritaet=\"2\"/><Kategorie Name=\"E\" Prioritaet=\"-4\"/>"
                 "<Kategorie Name=\"F\" Prioritaet=\"2000000000\"/>"
                 "<Kategorie Name=\"Leer\" Prioritaet=\"1\"><Unterkategorie Name=\"U\"><Norm Name=\"N\"/>"
                 "<Norm Name=\"M\"><Objekt Name=\"x\" Prioritaet=\"1\"/><Objekt Name=\"y\"/>"
                 "<Objekt Name=\"z\" Prioritaet=\"-1\"/><Objekt Name=\"w\" Prioritaet=\"99999999\"/>"
                 "</Norm></Unterkategorie></Kategorie>"));
  CLomiHandler h;
  std::vector<std::string> out;
  // Slots 0, 1, 2; the second name of slot 2 and the unusable priorities go to the end.
  EXPECT_EQ(h.GetCategories(out), 6);
  EXPECT_EQ(out, (std::vector<std::string>{"A", "Leer", "C", "D", "E", "F"}));
  EXPECT_EQ(h.GetSubcategories("A", out), 1);  // a category without sub-categories
  EXPECT_EQ(out, std::vector<std::string>{""});
  EXPECT_EQ(h.GetObjectNames("Leer", "U", "N", out), 0);  // a code without materials
  EXPECT_TRUE(out.empty());
  // Materials without a usable priority are numbered after the largest so far.
  EXPECT_EQ(Names(h, "Leer", "U", "M"), (std::vector<std::string>{"", "x", "y", "z", "w"}));
}

TEST_F(LomiTest, PriorityGapAndUserMaterialsKeepStandardIndexes) {
  UseStandard(Db("<Kategorie Name=\"A\" Prioritaet=\"0\"/><Kategorie Name=\"B\" Prioritaet=\"2\"/>"
                 "<Kategorie Name=\"K\" Prioritaet=\"3\"><Unterkategorie Name=\"U\"><Norm Name=\"N\">"
                 "<Objekt Name=\"s0\" Prioritaet=\"0\"/><Objekt Name=\"s1\" Prioritaet=\"1\"/>"
                 "</Norm></Unterkategorie></Kategorie>"));
  UseUser(Db("<Kategorie Name=\"K\"><Unterkategorie Name=\"U\"><Norm Name=\"N\">"
             "<Objekt Name=\"u0\" Prioritaet=\"0\"/><Objekt Name=\"u1\"/></Norm></Unterkategorie></Kategorie>"));
  CLomiHandler h;
  std::vector<std::string> out;
  h.GetCategories(out);
  EXPECT_EQ(out, (std::vector<std::string>{"A", "", "B", "K"}));
  // A user material on a taken slot comes after the standard ones.
  EXPECT_EQ(Names(h, "K", "U", "N"), (std::vector<std::string>{"s0", "s1", "u1", "u0"}));
  // Without the standard database nothing is listed, even with the user's open.
  h.OpenStandardDB(false);
  EXPECT_TRUE(h.IsUserOpen());
  EXPECT_TRUE(Names(h, "K", "U", "N").empty());
  EXPECT_EQ(h.GetCategories(out), 1);
}

TEST_F(LomiTest, UserNamesakeCannotMoveAStandardGradeIndex) {
  // A user material named like a standard grade, with another priority: the
  // standard one is what GetObject delivers, and its index (stored in
  // positions) stays; the namesake adds no entry.
  UseStandard(Db("<Kategorie Name=\"K\"><Unterkategorie Name=\"U\"><Norm Name=\"N\">"
                 "<Objekt Name=\"a\" Prioritaet=\"0\">" + P("v", "1") + "</Objekt>"
                 "<Objekt Name=\"b\" Prioritaet=\"1\"/><Objekt Name=\"c\" Prioritaet=\"2\"/>"
                 "</Norm></Unterkategorie></Kategorie>"));
  UseUser(Db("<Kategorie Name=\"K\"><Unterkategorie Name=\"U\"><Norm Name=\"N\">"
             "<Objekt Name=\"a\" Prioritaet=\"2\">" + P("v", "9") + "</Objekt><Objekt Name=\"d\"/>"
             "</Norm></Unterkategorie></Kategorie>"));
  CLomiHandler h;
  EXPECT_EQ(Names(h, "K", "U", "N"), (std::vector<std::string>{"a", "b", "c", "d"}));
  CLomiObj o;
  h.GetObject(o, "K", "U", "N", "a");
  EXPECT_EQ(o.GetValue("v"), "1");
  EXPECT_EQ(o.fromUserDatabase, 0);
}

TEST_F(LomiTest, SearchStopsAtTheFirstHitOverNamesakes) {
  UseStandard(Db("<Kategorie Name=\"K\"><Unterkategorie Name=\"U\">"
                 "<Norm Name=\"N\"><Objekt Name=\"M\">" + P("v", "1") + "</Objekt></Norm>"
                 "<Norm Name=\"N\"><Objekt Name=\"M\">" + P("v", "2") + "</Objekt></Norm>"
                 "<Norm Name=\"N\"/></Unterkategorie></Kategorie>"));
  UseUser(Db("<Kategorie Name=\"K\"><Unterkategorie Name=\"U\"><Norm Name=\"N\"><Objekt Name=\"M\">" + P("v", "3") +
             "</Objekt><Objekt Name=\"Nur\">" + P("v", "4") + "</Objekt></Norm></Unterkategorie></Kategorie>"));
  CLomiHandler h;
  CLomiObj o;
  h.GetObject(o, "K", "U", "N", "M");
  EXPECT_EQ(o.GetValue("v"), "1");
  EXPECT_EQ(o.fromUserDatabase, 0);
  h.GetObject(o, "K", "U", "N", "Nur");
  EXPECT_EQ(o.GetValue("v"), "4");
  EXPECT_EQ(o.fromUserDatabase, 1);
  EXPECT_EQ(Names(h, "K", "U", "N"), (std::vector<std::string>{"M", "Nur"}));
}

TEST_F(LomiTest, RepeatedFetchIsAnsweredFromTheCache) {
  UseStandard(Db("<Kategorie Name=\"K\"><Unterkategorie Name=\"U\"><Norm Name=\"N\"><Objekt Name=\"M\">" +
                 P("v", "1") + "</Objekt></Norm></Unterkategorie></Kategorie>"));
  CLomiHandler h;
  CLomiObj o;
  h.GetObject(o, "K", "U", "N", "M");
  RIDOZ_SetString(o.propertyElements.at(0), "Wert01", "2");  // behind the cache's back
  CLomiObj again;
  h.GetObject(again, "K", "U", "N", "M");
  EXPECT_EQ(again.GetValue("v"), "1");
  h.ClearCache();
  h.GetObject(again, "K", "U", "N", "M");
  EXPECT_EQ(again.GetValue("v"), "2");
  // A miss is cached too, and opening a database clears the cache.
  h.GetObject(again, "K", "U", "N", "fehlt");
  EXPECT_EQ(h.CacheKey(), "K\\U\\N\\fehlt");
  h.ReopenUserDB(true);
  EXPECT_EQ(h.CacheKey(), "");
}

const char* kPositionMaterial =
    "<pos><mat kategorie=\"K\" gruppe=\"U\" spez=\"Neu\" din=\"N\"><objekt Name=\"Neu\">"
    "<Eigenschaft Name=\"v\" Kurzname=\"v\" Wert01=\"5\" Formel=\"\" Einheit=\"-\"/></objekt></mat></pos>";

TEST_F(LomiTest, DeclinedAdditionNeverReachesTheUserDatabase) {
  UseStandard(Db("<Kategorie Name=\"K\"><Unterkategorie Name=\"U\"><Norm Name=\"N\"/></Unterkategorie></Kategorie>"));
  CLomiHandler h;
  const RDoc pos = RIDOZ_OpenDocFromMemory(kPositionMaterial);
  const RElem objekt = RIDOZ_FindFirstChild(RIDOZ_FindFirstChild(RIDOZ_GetRootElement(pos), "mat"), "objekt");
  {
    RecordMessages rec;
    rec.sink().Script(IDNO);
    h.SyncPositionMaterial("K", "U", "N", objekt, false);
    ASSERT_EQ(rec.count(), 1u);
    EXPECT_NE(rec.texts()[0].find("wurde nicht gefunden"), std::string::npos);
    h.SyncPositionMaterial("K", "U", "N", objekt, true);  // silent: no question, no addition
    EXPECT_EQ(rec.count(), 1u);
  }
  EXPECT_FALSE(grum::fs::Exists(home_.file("user.xml")));
  EXPECT_EQ(RIDOZ_FindFirstChild(h.UserRoot(), "Kategorie"), 0u);

  // Accepted: written to the file, and found afterwards.
  RecordMessages rec;
  rec.sink().Script(IDYES);
  h.SyncPositionMaterial("K", "U", "N", objekt, false);
  ASSERT_EQ(rec.count(), 2u);
  EXPECT_EQ(rec.texts()[1], "'K / U / N /Neu' übertragen.");
  const std::string saved = ReadFile(home_.file("user.xml"));
  EXPECT_NE(saved.find("Name=\"Neu\""), std::string::npos);
  CLomiObj o;
  h.GetObject(o, "K", "U", "N", "Neu");
  EXPECT_EQ(o.GetValue("v"), "5");
  EXPECT_EQ(o.fromUserDatabase, 1);
  RIDOZ_CloseDoc(pos);
}

TEST_F(LomiTest, FailedSaveLeavesUserDatabaseAsItWas) {
  UseStandard(Db("<Kategorie Name=\"K\"/>"));
  const std::string before = Db("<Kategorie Name=\"Alt\"/>");
  UseUser(before);
  CLomiHandler h;
  const RDoc pos = RIDOZ_OpenDocFromMemory(kPositionMaterial);
  const RElem objekt = RIDOZ_FindFirstChild(RIDOZ_FindFirstChild(RIDOZ_GetRootElement(pos), "mat"), "objekt");
  grum::atomic::SetFaultHook([](grum::atomic::Stage s) { return s == grum::atomic::Stage::Rename; });
  RecordMessages rec;
  rec.sink().Script(IDYES);
  h.SyncPositionMaterial("K", "U", "N", objekt, false);
  grum::atomic::SetFaultHook(nullptr);
  EXPECT_EQ(ReadFile(home_.file("user.xml")), before);
  ASSERT_EQ(rec.count(), 3u);  // the question, the store's report, what it means here
  EXPECT_NE(rec.texts()[2].find("kann nicht gespeichert werden"), std::string::npos);
  EXPECT_EQ(h.FindCategoryElement("K", true), 0u);  // nothing left in memory either
  CLomiObj o;
  h.GetObject(o, "K", "U", "N", "Neu");
  EXPECT_EQ(o.element, 0u);
  RIDOZ_CloseDoc(pos);
}

TEST_F(LomiTest, DamagedUserDatabaseIsNeverOverwritten) {
  UseStandard(Db("<Kategorie Name=\"K\"/>"));
  UseUser("<Materialdatenbank><Kategorie");
  RecordMessages rec;
  CLomiHandler h;
  EXPECT_FALSE(h.IsUserOpen());
  EXPECT_EQ(rec.count(), 1u);  // the store names the file and the place of the damage
  const RDoc pos = RIDOZ_OpenDocFromMemory(kPositionMaterial);
  const RElem objekt = RIDOZ_FindFirstChild(RIDOZ_FindFirstChild(RIDOZ_GetRootElement(pos), "mat"), "objekt");
  rec.sink().Script(IDYES);
  h.SyncPositionMaterial("K", "U", "N", objekt, false);
  EXPECT_EQ(rec.count(), 3u);
  EXPECT_NE(rec.texts()[2].find("nicht geöffnet"), std::string::npos);
  EXPECT_EQ(ReadFile(home_.file("user.xml")), "<Materialdatenbank><Kategorie");
  RIDOZ_CloseDoc(pos);
}

TEST_F(LomiTest, ChangedUserMaterialIsCopiedUnderANewName) {
  UseStandard(Db("<Kategorie Name=\"K\"/>"));
  UseUser(Db("<Kategorie Name=\"K\"><Unterkategorie Name=\"U\"><Norm Name=\"N\"><Objekt Name=\"Neu\">"
             "<Eigenschaft Name=\"v\" Kurzname=\"v\" Wert01=\"4\" Formel=\"\" Einheit=\"-\"/>"
             "</Objekt></Norm></Unterkategorie></Kategorie>"));
  CLomiHandler h;
  WriteFile(home_.file("Träger 1.tkx"), kPositionMaterial);
  const RDoc pos = RIDOZ_OpenDoc(home_.file("Träger 1.tkx"));
  const RElem mat = RIDOZ_FindFirstChild(RIDOZ_GetRootElement(pos), "mat");
  RecordMessages rec;
  rec.sink().Script(IDYES);
  std::string material;
  ReadMaterialRef(h, RIDOZ_GetRootElement(pos), "mat", nullptr, nullptr, &material, nullptr, true);
  EXPECT_EQ(material, "Neu");
  ASSERT_EQ(rec.count(), 2u);
  EXPECT_NE(rec.texts()[0].find("mitunterschiedlichen"), std::string::npos);
  EXPECT_EQ(rec.texts()[1], "'K / U / N /Neu(Träger 1)' übertragen.");
  EXPECT_EQ(RIDOZ_GetString(RIDOZ_FindFirstChild(mat, "objekt"), "Name"), "Neu(Träger 1)");
  CLomiObj o;
  h.GetObject(o, "K", "U", "N", "Neu(Träger 1)");
  EXPECT_EQ(o.GetValue("v"), "5");
  // Equal values ask nothing.
  rec.sink().Clear();
  h.SyncPositionMaterial("K", "U", "N", RIDOZ_FindFirstChild(mat, "objekt"), false);
  EXPECT_EQ(rec.count(), 0u);
  RIDOZ_CloseDoc(pos);
}

TEST_F(LomiTest, EditorRunsWithAnArgumentVectorAndDatabasesComeBack) {
  const std::string editor = home_.file("lomiEdit");
  WriteFile(editor, "");
  grum::lomi::SetMaterialEditorPath(editor);
  grum::proc::FakeRunner runner;
  grum::proc::ScopedRunner scoped(&runner);
  CLomiHandler h;
  ASSERT_TRUE(h.IsStandardOpen());
  EXPECT_TRUE(h.EditMaterial("Stahl", "Betonstahl", "EC2", "BSt 500 SB", true));
  ASSERT_EQ(runner.Calls().size(), 1u);
  EXPECT_EQ(runner.Calls()[0], (std::vector<std::string>{editor, "kat=Stahl", "ukat=Betonstahl", "norm=EC2",
                                                         "objekt=B500B", "zepMode"}));
  EXPECT_TRUE(h.IsStandardOpen());
  EXPECT_TRUE(h.IsUserOpen());
  h.EditMaterial("Beton", "Normalbeton", "DIN 1045-I", "C30/37", false);
  EXPECT_EQ(runner.Calls()[1][3], "norm=DIN 1045-1");
  EXPECT_EQ(runner.Calls()[1].size(), 5u);

  // Without an editor (headless): a message, the databases stay open, nothing runs.
  grum::lomi::SetMaterialEditorPath(home_.file("kein-editor"));
  RecordMessages rec;
  EXPECT_FALSE(h.EditMaterial("Beton", "Normalbeton", "EC2", "C30/37", false));
  EXPECT_EQ(rec.count(), 1u);
  EXPECT_EQ(runner.Calls().size(), 2u);
  EXPECT_TRUE(h.IsStandardOpen());
  CLomiObj o;
  h.GetObject(o, "Beton", "Normalbeton", "EC2", "C30/37");
  EXPECT_EQ(o.GetValue("fctm"), "2.9");
}

TEST_F(LomiTest, ReportAndZeroValues) {
  UseStandard(Db("<Kategorie Name=\"K\"><Unterkategorie Name=\"U\"><Norm Name=\"N\">"
                 "<Objekt Name=\"M\" Prioritaet=\"1\"><Eigenschaft Name=\"Festigkeit\" Kurzname=\"fck\" "
                 "Wert01=\"30\" Formel=\"\" Einheit=\"MN/m²\"/></Objekt>"
                 "<Objekt Name=\"Z\" Prioritaet=\"0\">" + P("a", "1") + P("b", "0.0") +
                 "</Objekt></Norm></Unterkategorie></Kategorie>"));
  CLomiHandler h;
  ASSERT_TRUE(h.WriteMaterialReport(home_.file("report.txt")));
  const std::string report = ReadFile(home_.file("report.txt"));
  EXPECT_EQ(report,
            "\nKategorie: K\n\n\tUnterkategorie: U\n\n\t\tNorm: N\n"
            "\n\t\t\tObjekt: Z\n"
            "\t\t\t\ta              \t[         -]\t= 1              \ta\n"
            "\t\t\t\tb              \t[         -]\t= 0.0            \tb\n"
            "\n\t\t\tObjekt: M\n"
            "\t\t\t\tfck            \t[     MN/m²]\t= 30             \tFestigkeit\n");
  EXPECT_TRUE(h.HasZeroValue("K", "U", "N", "Z"));
  EXPECT_FALSE(h.HasZeroValue("K", "U", "N", "M"));
  EXPECT_FALSE(h.HasZeroValue("K", "U", "N", "fehlt"));
}

// ---- material and profile references in position documents -------------------------------

TEST_F(LomiTest, MaterialReferenceWrittenTwiceKeepsOneCopy) {
  CLomiHandler h;
  const RDoc doc = RIDOZ_CreateDoc("root");
  const RElem root = RIDOZ_GetRootElement(doc);
  WriteMaterialRef(h, root, "beton", "Beton", "Normalbeton", "C30/37", -1, "EC2");
  WriteMaterialRef(h, root, "beton", "Beton", "Normalbeton", "C30/37", -1, "EC2");
  const RElem e = RIDOZ_FindFirstChild(root, "beton");
  EXPECT_EQ(RIDOZ_GetString(e, "kategorie"), "Beton");
  EXPECT_EQ(RIDOZ_GetString(e, "spez"), "C30/37");
  EXPECT_EQ(RIDOZ_GetString(e, "din"), "EC2");
  const RElem copy = RIDOZ_FindFirstChild(e, "objekt");
  ASSERT_NE(copy, 0u);
  EXPECT_EQ(RIDOZ_FindNextChild(copy, "objekt"), 0u);
  EXPECT_EQ(RIDOZ_GetString(copy, "Name"), "C30/37");
  EXPECT_EQ(RIDOZ_GetString(RIDOZ_FindFirstChildWithAttr(copy, "Kurzname", "fctm"), "Wert01"), "2.9");

  // Empty names are filled with the first the database offers; a code without
  // materials leaves the material empty and adds no copy.
  WriteMaterialRef(h, root, "leer", "", "", "", -1, "gibt es nicht");
  const RElem leer = RIDOZ_FindFirstChild(root, "leer");
  EXPECT_EQ(RIDOZ_GetString(leer, "kategorie"), "Beton");
  EXPECT_EQ(RIDOZ_GetString(leer, "gruppe"), "Normalbeton");
  EXPECT_EQ(RIDOZ_GetString(leer, "spez"), "");
  EXPECT_TRUE(RIDOZ_HasAttr(leer, "spez"));
  EXPECT_EQ(RIDOZ_FindFirstChild(leer, "objekt"), 0u);

  // Reading a missing element leaves the texts as they are.
  std::string c = "c", g = "g", m = "m", d = "d";
  ReadMaterialRef(h, root, "fehlt", &c, &g, &m, &d, false);
  EXPECT_EQ(c + g + m + d, "cgmd");
  ReadMaterialRef(h, root, "beton", &c, nullptr, &m, &d, false);
  EXPECT_EQ(c + g + m + d, "BetongC30/37EC2");
  RIDOZ_CloseDoc(doc);
}

TEST_F(LomiTest, EnsureMaterialNames) {
  CLomiHandler h;
  std::string name = "C30/37";
  EXPECT_FALSE(EnsureMaterialNameDefault(h, "EC2", "Beton", "Normalbeton", name));
  EXPECT_EQ(name, "C30/37");
  name = "C31/38";
  EXPECT_TRUE(EnsureMaterialNameDefault(h, "EC2", "Beton", "Normalbeton", name));
  EXPECT_EQ(name, "C20/25");
  name = "C31/38";
  EXPECT_TRUE(EnsureMaterialNameDefault(h, "DIN 1045-I", "Beton", "Normalbeton", name));
  EXPECT_EQ(name, "C20/25");
  name = "C31/38";
  EXPECT_FALSE(EnsureMaterialNameDefault(h, "gibt es nicht", "Beton", "Normalbeton", name));
  EXPECT_EQ(name, "C31/38");
  name = "x";
  EXPECT_TRUE(EnsureMaterialName(h, 0, "Beton", "Normalbeton", name));  // suite code 0 is "EC2"
  EXPECT_EQ(name, "C12/15");
}

TEST_F(LomiTest, FirstNamesSkipSlotsThatNoNameFilled) {
  // Priorities that start at 1 leave slot 0 empty: the "first" name is the
  // first real one, never the empty slot.
  UseStandard(Db("<Kategorie Name=\"K\" Prioritaet=\"1\"><Unterkategorie Name=\"U\" Prioritaet=\"1\">"
                 "<Norm Name=\"N\"><Objekt Name=\"a\" Prioritaet=\"1\">" + P("v", "1") +
                 "</Objekt><Objekt Name=\"b\" Prioritaet=\"2\">" + P("v", "2") +
                 "</Objekt></Norm></Unterkategorie></Kategorie>"));
  CLomiHandler h;
  std::vector<std::string> out;
  h.GetCategories(out);
  ASSERT_EQ(out, (std::vector<std::string>{"", "K"}));
  const RDoc doc = RIDOZ_CreateDoc("root");
  const RElem root = RIDOZ_GetRootElement(doc);
  WriteMaterialRef(h, root, "mat", "", "", "", -1, "N");
  const RElem e = RIDOZ_FindFirstChild(root, "mat");
  EXPECT_EQ(RIDOZ_GetString(e, "kategorie"), "K");
  EXPECT_EQ(RIDOZ_GetString(e, "gruppe"), "U");
  EXPECT_EQ(RIDOZ_GetString(e, "spez"), "a");
  EXPECT_NE(RIDOZ_FindFirstChild(e, "objekt"), 0u);
  RIDOZ_CloseDoc(doc);

  std::string name = "fehlt";
  EXPECT_TRUE(EnsureMaterialNameDefault(h, "N", "K", "U", name));
  EXPECT_EQ(name, "a");
}

class FakeProfiles : public grum::ProfileLibrary {
 public:
  void FindProfile(const std::string& series, const std::string& profile, int* s, int* p) override {
    *s = series == "HEA" ? 3 : -1;
    *p = profile == "HEA 200" ? 7 : -1;
  }
  int GetProfileType(int s, int p) override { return s * 100 + p; }
  void WriteProfileXML(int s, int p, RElem e) override { RIDOZ_SetInt(e, "idx", s * 1000 + p); }
};

TEST(ProfileReferenceTest, WrittenWithTheLibraryAndReadByPrepending) {
  FakeProfiles lib;
  grum::ProfileLibrary* old = grum::SetProfileLibrary(&lib);
  const RDoc doc = RIDOZ_CreateDoc("root");
  const RElem root = RIDOZ_GetRootElement(doc);
  WriteProfileRef(root, "stuetze", "HEA", "HEA 200");
  EXPECT_EQ(RIDOZ_GetString(root, "stuetze_reihe"), "HEA");
  EXPECT_EQ(RIDOZ_GetString(root, "stuetze_name"), "HEA 200");
  EXPECT_EQ(RIDOZ_GetInt(root, "stuetze_typ"), 307);
  EXPECT_EQ(RIDOZ_GetInt(RIDOZ_FindFirstChild(root, "stuetze"), "idx"), 3007);
  std::string series = "-alt", profile = "";
  ReadProfileRef(root, "stuetze", series, profile);
  EXPECT_EQ(series, "HEA-alt");
  EXPECT_EQ(profile, "HEA 200");
  grum::SetProfileLibrary(old);
  RIDOZ_CloseDoc(doc);
}

}  // namespace
