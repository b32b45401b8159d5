// The generator's call set: handles, group and category lists, factor
// queries, validation, limits, stored combinations and protocols.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/rtf/rtf_reader.h"
#include "tests/loads/combo_support.h"
#include "tests/support/testsupport.h"

namespace {

using combo::Act;

std::vector<std::string> Groups(RODEV_HANDLE h) {
  std::vector<std::string> out;
  for (int g = 0; g < RODEV_GetNumOfLastGruppen(h); ++g) out.push_back(RODEV_GetLastGruppe(h, g));
  return out;
}

std::vector<std::string> Categories(RODEV_HANDLE h, const std::string& group) {
  RODEV_SetLastGruppe(h, group);
  std::vector<std::string> out;
  for (int k = 0; k < RODEV_GetNumOfLastKat(h); ++k) out.push_back(RODEV_GetLastKat(h, k));
  return out;
}

// --- handles -------------------------------------------------------------------

TEST(Handles, ClosedAndForeignHandlesReachNothing) {
  const std::size_t before = RODEV_OpenSessionCount();
  const RODEV_HANDLE a = RODEV_StartSession();
  ASSERT_NE(a, 0u);
  ASSERT_EQ(RODEV_SetNorm(a, "EC"), 1);
  RODEV_CloseSession(a);
  EXPECT_EQ(RODEV_OpenSessionCount(), before);

  // The slot comes back with a new generation: the old handle stays dead.
  const RODEV_HANDLE b = RODEV_StartSession();
  EXPECT_NE(a, b);
  for (RODEV_HANDLE bad : {a, RODEV_HANDLE{0}, RODEV_HANDLE{0xFFFFFFFFu}, b + 1}) {
    EXPECT_EQ(RODEV_SetNorm(bad, "EC"), 0);
    EXPECT_EQ(RODEV_GetNumOfLastGruppen(bad), 0);
    EXPECT_EQ(RODEV_GetLastGruppe(bad, 0), "");
    EXPECT_EQ(RODEV_GetLastGruppeType(bad, 0), -1);
    EXPECT_EQ(RODEV_SetLastfall(bad, 1, 1), 0);
    EXPECT_EQ(RODEV_DefEinw(bad, 1, 0, 0, 0), 0);
    EXPECT_EQ(RODEV_Calc(bad), 0);
    EXPECT_EQ(RODEV_GetKombiStr(bad, 0), "");
    double p0 = 9, p1 = 9, p2 = 9;
    EXPECT_EQ(RODEV_GetPsi(bad, 1, 0, p0, p1, p2), 0);
    EXPECT_EQ(p0 + p1 + p2, 0.0);
    RODEV_ClearLFEW(bad);
    RODEV_CloseSession(bad);  // harmless
  }
  EXPECT_EQ(RODEV_GetNumOfLastGruppen(b), 0) << "the new session has no norm of the old one";
  RODEV_CloseSession(b);
  EXPECT_EQ(RODEV_OpenSessionCount(), before);
}

TEST(Handles, SessionsAreIndependent) {
  combo::Session ec, din;
  ASSERT_EQ(RODEV_SetNorm(ec.h(), "EC"), 1);
  ASSERT_EQ(RODEV_SetNorm(din.h(), "DIN 1055-100"), 1);
  EXPECT_EQ(Categories(ec.h(), "veränderlich").size(), 17u);
  EXPECT_EQ(Categories(din.h(), "veränderlich").size(), 12u);
}

// --- lists without a norm, groups, categories ------------------------------------

TEST(Lists, WithoutNormEverythingIsEmpty) {
  combo::Session s;
  EXPECT_EQ(RODEV_GetNumOfLastGruppen(s.h()), 0);
  EXPECT_EQ(RODEV_GetLastGruppe(s.h(), 0), "");
  EXPECT_EQ(RODEV_SetLastGruppe(s.h(), "ständig"), 0);
  EXPECT_EQ(RODEV_GetNumOfLastKat(s.h()), 0);
  EXPECT_EQ(RODEV_GetLastKat(s.h(), 0), "");
  EXPECT_EQ(RODEV_DefEinw(s.h(), 1, 0, 0, 0), 0);
  EXPECT_EQ(RODEV_Calc(s.h()), 0);
  EXPECT_EQ(RODEV_GetNumOfKombi(s.h()), 0);
  double a = 0, b = 0;
  EXPECT_EQ(RODEV_GetGamma(s.h(), 0, 0, a, b), 0);
}

TEST(Lists, UnknownNormKeepsThePreviousOne) {
  combo::Session s;
  ASSERT_EQ(RODEV_SetNorm(s.h(), "SIA 260:2003"), 1);
  EXPECT_EQ(RODEV_SetNorm(s.h(), "DIN 1045"), 0);
  EXPECT_EQ(RODEV_SetNorm(s.h(), ""), 0);
  EXPECT_EQ(Categories(s.h(), "veränderlich").size(), 10u);
}

TEST(Lists, GroupsAndCategoriesOfEveryNorm) {
  struct Row {
    const char* norm;
    std::size_t variableCategories;
  };
  for (const Row& r : {Row{"DIN 1055-100", 12}, Row{"DIN 18800", 1}, Row{"SIA 260:2003", 10}, Row{"EC", 17},
                       Row{"EC_NAD", 12}, Row{"EC_NAF", 12}}) {
    SCOPED_TRACE(r.norm);
    combo::Session s;
    ASSERT_EQ(RODEV_SetNorm(s.h(), r.norm), 1);
    const auto groups = Groups(s.h());
    ASSERT_EQ(groups, (std::vector<std::string>{"ständig", "veränderlich", "veränderlich, alternativ",
                                                "außergewöhnlich", "Vorspannung"}));
    for (int gi = 0; gi < 5; ++gi) EXPECT_EQ(RODEV_GetLastGruppeType(s.h(), gi), gi);
    EXPECT_EQ(RODEV_GetLastGruppeType(s.h(), 5), -1);
    EXPECT_EQ(RODEV_GetLastGruppe(s.h(), -1), "");
    EXPECT_TRUE(Categories(s.h(), "ständig").empty());
    EXPECT_TRUE(Categories(s.h(), "Vorspannung").empty());
    EXPECT_EQ(Categories(s.h(), "außergewöhnlich").size(), 1u);
    EXPECT_EQ(Categories(s.h(), "veränderlich").size(), r.variableCategories);
    EXPECT_EQ(Categories(s.h(), "veränderlich, alternativ").size(), r.variableCategories);
    EXPECT_TRUE(Categories(s.h(), "gibt es nicht").empty());
    EXPECT_EQ(RODEV_GetLastKat(s.h(), 99), "");
  }
}

// The load-combination data remaps categories between "EC" and the norms
// 0/4/5 with fixed tables and picks defaults by index (duration classes, the
// category not split field by field). Our numbering must make those tables
// keep the meaning: a remapped category has the same psi values.
TEST(Numbering, RemapTablesKeepTheFactors) {
  const int toEc[12] = {1, 3, 4, 5, 6, 7, 8, 11, 10, 12, 15, 16};
  const int fromEc[17] = {0, 0, 1, 1, 2, 3, 4, 5, 6, 8, 8, 7, 9, 11, 11, 10, 11};
  combo::Session ec, nad;
  ASSERT_EQ(RODEV_SetNorm(ec.h(), "EC"), 1);
  ASSERT_EQ(RODEV_SetNorm(nad.h(), "EC_NAD"), 1);
  auto psi = [](RODEV_HANDLE h, int k) {
    double p[3];
    EXPECT_EQ(RODEV_GetPsi(h, 1, k, p[0], p[1], p[2]), 1);
    return std::vector<double>{p[0], p[1], p[2]};
  };
  for (int k = 0; k < 12; ++k) EXPECT_EQ(psi(nad.h(), k), psi(ec.h(), toEc[k])) << "category " << k;
  for (int k = 0; k < 17; ++k) {
    if (k == 13 || k == 14) continue;  // cranes and liquid pressure fall into "other actions"
    EXPECT_EQ(psi(ec.h(), k), psi(nad.h(), fromEc[k])) << "EC category " << k;
  }
}

TEST(Numbering, CategoriesTheDefaultsPointAt) {
  combo::Session s;
  ASSERT_EQ(RODEV_SetNorm(s.h(), "EC"), 1);
  auto ec = Categories(s.h(), "veränderlich");
  // "EC": 8 and 11 short load duration, 8 not split field by field.
  EXPECT_NE(ec[8].find("Schnee"), std::string::npos);
  EXPECT_NE(ec[8].find("1000"), std::string::npos);
  EXPECT_NE(ec[11].find("Wind"), std::string::npos);
  for (const char* n : {"DIN 1055-100", "EC_NAD", "EC_NAF", "SIA 260:2003"}) {
    SCOPED_TRACE(n);
    ASSERT_EQ(RODEV_SetNorm(s.h(), n), 1);
    auto c = Categories(s.h(), "veränderlich");
    // 6 snow (not split, short), 2 storage (long), 3 and 5 short (vehicles, roofs), 7 wind.
    EXPECT_NE(c[6].find("Schnee"), std::string::npos);
    EXPECT_NE(c[2].find("Lager"), std::string::npos);
    EXPECT_NE(c[3].find("Kat. F"), std::string::npos);
    EXPECT_NE(c[5].find("Dächer"), std::string::npos);
    EXPECT_NE(c[7].find("Wind"), std::string::npos);
  }
}

// --- factor queries ---------------------------------------------------------------

TEST(Factors, PsiOfPublishedTables) {
  struct Row {
    const char* norm;
    int cat;
    double p0, p1, p2;
    const char* source;
  };
  const Row rows[] = {
      {"EC", 0, 0.7, 0.5, 0.3, "EN 1990 Table A1.1, cat. A"},
      {"EC", 4, 1.0, 0.9, 0.8, "EN 1990 Table A1.1, cat. E"},
      {"EC", 7, 0.0, 0.0, 0.0, "EN 1990 Table A1.1, cat. H"},
      {"EC", 10, 0.7, 0.5, 0.2, "EN 1990 Table A1.1, snow H > 1000 m"},
      {"EC", 12, 0.6, 0.5, 0.0, "EN 1990 Table A1.1, temperature"},
      {"DIN 1055-100", 7, 0.6, 0.5, 0.0, "DIN 1055-100 Table A.2, wind"},
      {"DIN 1055-100", 10, 1.0, 1.0, 1.0, "DIN 1055-100 Table A.2, settlements"},
      {"DIN 1055-100", 11, 0.8, 0.7, 0.5, "DIN 1055-100 Table A.2, other actions"},
      {"EC_NAD", 7, 0.6, 0.2, 0.0, "DIN EN 1990/NA Table NA.A.1.1, wind"},
      {"EC_NAD", 1, 0.7, 0.7, 0.6, "DIN EN 1990/NA Table NA.A.1.1, cat. C/D"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.source);
    combo::Session s;
    ASSERT_EQ(RODEV_SetNorm(s.h(), r.norm), 1);
    double p0, p1, p2;
    ASSERT_EQ(RODEV_GetPsi(s.h(), 2, r.cat, p0, p1, p2), 1);
    EXPECT_DOUBLE_EQ(p0, r.p0);
    EXPECT_DOUBLE_EQ(p1, r.p1);
    EXPECT_DOUBLE_EQ(p2, r.p2);
  }
  combo::Session s;
  ASSERT_EQ(RODEV_SetNorm(s.h(), "EC"), 1);
  double p0, p1, p2;
  EXPECT_EQ(RODEV_GetPsi(s.h(), 0, 0, p0, p1, p2), 0) << "permanent actions have no psi";
  EXPECT_EQ(RODEV_GetPsi(s.h(), 1, 17, p0, p1, p2), 0);
  EXPECT_EQ(RODEV_GetPsi(s.h(), 1, -1, p0, p1, p2), 0);
}

// SIA 260 Table 2 snow as recalled (not verified against the printed code):
// psi2 0 up to and 0.2 above 1000 m.
TEST(Factors, SiaSnowDependsOnHeight) {
  combo::Session s;
  ASSERT_EQ(RODEV_SetNorm(s.h(), "SIA 260:2003"), 1);
  double p0, p1, p2;
  RODEV_SetVariable(s.h(), "h", 450.0);
  RODEV_GetPsi(s.h(), 1, 6, p0, p1, p2);
  EXPECT_DOUBLE_EQ(p2, 0.0);
  RODEV_SetVariable(s.h(), "h", 1500.0);
  RODEV_GetPsi(s.h(), 1, 6, p0, p1, p2);
  EXPECT_DOUBLE_EQ(p2, 0.2);
}

// The selectors the load-combination data reads (gamma_g_guenstig/
// unguenstig, gamma_a, the ground sets for LF 1..3).
TEST(Factors, GammaSelectors) {
  struct Row {
    const char* norm;
    int action, selector;
    double fav, unfav;
    const char* source;
  };
  const Row rows[] = {
      {"EC", 0, 0, 1.00, 1.35, "EN 1990 Table A1.2(B)"},
      {"EC", 1, 0, 0.00, 1.50, "EN 1990 Table A1.2(B)"},
      {"EC", 0, 6, 0.90, 1.10, "EN 1990 Table A1.2(A)"},
      {"EC", 1, 12, 0.00, 1.30, "EN 1990 Table A1.2(C)"},
      {"EC", 3, 1, 1.00, 1.00, "EN 1990 Table A1.3"},
      {"DIN 1055-100", 0, 6, 0.90, 1.00, "DIN 1054:2005 Table 2, GZ 1A LF 1 (not verified)"},
      {"DIN 1055-100", 0, 8, 0.95, 1.00, "DIN 1054:2005 Table 2, GZ 1A LF 3 (not verified)"},
      {"DIN 1055-100", 0, 10, 1.00, 1.20, "DIN 1054:2005 Table 2, GZ 1B LF 2"},
      {"DIN 1055-100", 1, 10, 0.00, 1.30, "DIN 1054:2005 Table 2, GZ 1B LF 2"},
      {"EC_NAD", 0, 7, 0.90, 1.05, "DIN 1054:2010 Table A 2.1, EQU BS-T (not verified)"},
      {"EC_NAD", 0, 11, 1.00, 1.10, "DIN 1054:2010 Table A 2.1, STR/GEO-2 BS-A (not verified)"},
      {"SIA 260:2003", 0, 0, 0.80, 1.35, "SIA 260 Table 1, Typ 2 (as recalled, not verified)"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.source);
    combo::Session s;
    ASSERT_EQ(RODEV_SetNorm(s.h(), r.norm), 1);
    double fav = -1, unfav = -1;
    ASSERT_EQ(RODEV_GetGamma(s.h(), r.action, r.selector, fav, unfav), 1);
    EXPECT_DOUBLE_EQ(fav, r.fav);
    EXPECT_DOUBLE_EQ(unfav, r.unfav);
  }
  combo::Session s;
  ASSERT_EQ(RODEV_SetNorm(s.h(), "EC"), 1);
  double a, b;
  EXPECT_EQ(RODEV_GetGamma(s.h(), 4, 0, a, b), 0);
  EXPECT_EQ(RODEV_GetGamma(s.h(), 0, 15, a, b), 0);
  EXPECT_EQ(RODEV_GetGamma(s.h(), -1, 0, a, b), 0);
}

// --- the situation texts the calculation selects on -------------------------------

// The load-combination data switches proofs per norm (its proof row) from the
// module's flags: P0, P1, P3 on, P4, P5 off, P6 only for "EC", P10 = soil
// check in the ULS, P13 = its opposite unless "EC". The resulting texts must
// be exactly those the beam calculation and the report select on.
TEST(SituationTexts, WhatTheModuleAsksForIsWhatTheCalculationReads) {
  struct Row {
    int normIndex;
    const char* norm;
    bool soilUls;
    std::set<std::string> texts;
  };
  const Row rows[] = {
      {0, "DIN 1055-100", false, {"Ed", "Ed,A", "Ed,perm", "GZ 2"}},
      {0, "DIN 1055-100", true, {"Ed", "Ed,A", "Ed,perm", "GZ 1B1"}},
      {2, "SIA 260:2003", false, {"Ed", "Ed,A", "Ed,perm", "GZ 2"}},
      {2, "SIA 260:2003", true, {"Ed", "Ed,A", "Ed,perm", "GZ 1B1"}},
      {3, "EC", false, {"Ed", "Ed,A", "Ed,perm", "Ed,rare"}},
      {3, "EC", true, {"Ed", "Ed,A", "Ed,perm", "Ed,rare", "STR,GEO 1"}},
      {4, "EC_NAD", false, {"Ed", "Ed,A", "Ed,perm", "GZ 2"}},
      {4, "EC_NAD", true, {"Ed", "Ed,A", "Ed,perm", "STR,GEO 1"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.norm) + (r.soilUls ? " soil ULS" : " soil SLS"));
    bool P[16] = {};
    P[0] = P[1] = P[3] = true;
    P[6] = r.normIndex == 3;
    P[10] = r.soilUls;
    P[13] = !r.soilUls && r.normIndex != 3;
    const bool c = P[1] || P[2];  // an accidental action is present
    // Proof rows of the combination run per norm index.
    std::vector<int> row;
    if (r.normIndex == 2) {
      row = {0, -1, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 14, 15};
    } else if (r.normIndex == 3) {
      row = {0, -1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 14, 15};
    } else {
      row = {0, -1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 14, 15};
    }
    combo::Session s;
    ASSERT_EQ(RODEV_SetNorm(s.h(), r.norm), 1);
    for (std::size_t i = 0; i < row.size(); ++i) {
      const bool on = row[i] < 0 ? c : P[row[i]];
      RODEV_EnableNachweis(s.h(), static_cast<int>(i), on ? 1 : 0);
    }
    RODEV_ClearLFEW(s.h());
    RODEV_SetLastfall(s.h(), 1, 1);
    RODEV_SetLastfall(s.h(), 2, 2);
    RODEV_SetLastfall(s.h(), 3, 3);
    RODEV_DefEinw(s.h(), 1, 0, 0, 1);
    RODEV_DefEinw(s.h(), 2, 1, 0, 1);
    RODEV_DefEinw(s.h(), 3, 3, 0, 1);
    ASSERT_GT(RODEV_Calc(s.h()), 0);
    std::set<std::string> texts;
    for (int i = 0; i < RODEV_GetNumOfKombi(s.h()); ++i) texts.insert(RODEV_GetKombiTypStr(s.h(), i));
    EXPECT_EQ(texts, r.texts);
  }
}

// --- validation ---------------------------------------------------------------------

TEST(Validation, BadDefinitionsAreRefusedAndChangeNothing) {
  combo::Session s;
  ASSERT_EQ(RODEV_SetNorm(s.h(), "EC"), 1);
  RODEV_ClearLFEW(s.h());
  EXPECT_EQ(RODEV_SetLastfall(s.h(), 0, 1), 0);
  EXPECT_EQ(RODEV_SetLastfall(s.h(), 1, 0), 0);
  EXPECT_EQ(RODEV_SetLastfall(s.h(), -3, 1), 0);
  EXPECT_EQ(RODEV_DefEinw(s.h(), 0, 0, 0, 0), 0);
  EXPECT_EQ(RODEV_DefEinw(s.h(), 1, 5, 0, 0), 0) << "group out of range";
  EXPECT_EQ(RODEV_DefEinw(s.h(), 1, -1, 0, 0), 0);
  EXPECT_EQ(RODEV_DefEinw(s.h(), 1, 1, 17, 0), 0) << "category out of range";
  EXPECT_EQ(RODEV_DefEinw(s.h(), 1, 1, -1, 0), 0);
  EXPECT_EQ(RODEV_DefEinw(s.h(), 1, 0, 99, 0), 1) << "groups without categories ignore it";
  EXPECT_EQ(RODEV_EnableNachweis(s.h(), 16, 1), 0);
  EXPECT_EQ(RODEV_EnableNachweis(s.h(), -1, 1), 0);
  EXPECT_EQ(RODEV_SetVariable(s.h(), "GInfFactor", 0.0), 0);
  EXPECT_EQ(RODEV_SetVariable(s.h(), "GInfFactor", std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(RODEV_SetVariable(s.h(), "psi2_kran", 1.5), 0);
  EXPECT_EQ(RODEV_SetVariable(s.h(), "", 1.0), 0);
  EXPECT_EQ(RODEV_SetVariable(s.h(), "meine_variable", 2.5), 1);
  // Nothing but the permanent action 1 without load case: no combination.
  EXPECT_EQ(RODEV_Calc(s.h()), 0);
}

// A load case of an undefined action, and an action without load case, take
// no part; a second definition of an action number replaces the first.
TEST(Validation, LooseEndsAndRedefinitions) {
  combo::Session s;
  s.Run({"EC", {{1, 0, 0, {1}}, {2, 1, 4, {2}}, {9, 1, 4, {}}}, {0}, {}});
  RODEV_SetLastfall(s.h(), 5, 7);  // action 7 is never defined
  RODEV_DefEinw(s.h(), 2, 1, 7, 0);  // action 2 now roofs: psi0 = 0
  RODEV_Calc(s.h());
  EXPECT_EQ(combo::Keys(s.Read()), combo::Keys({{"Ed", {{1, 1.35}}}, {"Ed", {{1, 1.35}, {2, 1.5}}}}));
  RODEV_ClearLFEW(s.h());
  EXPECT_EQ(RODEV_Calc(s.h()), 0);
  EXPECT_EQ(RODEV_GetNumOfKombi(s.h()), 0);
}

// --- alternative groups -----------------------------------------------------------------

// EC, fundamental combination (6.10) only, gamma_G 1.35 (no gamma_inf),
// gamma_Q 1.50. Wind left (2) and wind right (3) form alternative group 1,
// office load (4, psi0 0.7) and snow (5, psi0 0.5) group 2. One action of
// each group at a time, each of them possibly leading; enumerated by hand:
//   none:       1.35 G
//   lead 2 / 3: 1.35 G + 1.50 W, with nothing, 0.7 * 1.5 = 1.05 (4) or 0.5 * 1.5 = 0.75 (5)
//   lead 4:     1.35 G + 1.50 (4), with nothing or 0.6 * 1.5 = 0.90 (2) or (3)
//   lead 5:     1.35 G + 1.50 (5), the same
// 1 + 4 * 3 = 13 combinations.
TEST(AlternativeGroups, OneActionOfAGroupAtATimeEachPossiblyLeading) {
  constexpr int kOffice = 1, kSnow = 8, kWind = 11;  // EN 1990 Table A1.1 rows
  combo::Session s;
  const combo::Setup setup{"EC",
                           {{1, 0, 0, {1}}, {2, 1, kWind, {2}}, {3, 1, kWind, {3}}, {4, 1, kOffice, {4}},
                            {5, 1, kSnow, {5}}},
                           {0},
                           {}};
  const combo::AltGroups groups = {{2, 1}, {3, 1}, {4, 2}, {5, 2}};
  EXPECT_EQ(s.Run(setup, groups), 13);
  std::vector<combo::Comb> want = {{"Ed", {{1, 1.35}}}};
  for (int w : {2, 3}) {
    want.push_back({"Ed", {{1, 1.35}, {w, 1.5}}});
    want.push_back({"Ed", {{1, 1.35}, {w, 1.5}, {4, 1.05}}});
    want.push_back({"Ed", {{1, 1.35}, {w, 1.5}, {5, 0.75}}});
  }
  for (int q : {4, 5}) {
    want.push_back({"Ed", {{1, 1.35}, {q, 1.5}}});
    want.push_back({"Ed", {{1, 1.35}, {q, 1.5}, {2, 0.9}}});
    want.push_back({"Ed", {{1, 1.35}, {q, 1.5}, {3, 0.9}}});
  }
  EXPECT_EQ(combo::Keys(s.Read()), combo::Keys(want));

  // Without the groups (cleared with the load cases and actions) the four
  // act freely together, 2 and 3 at once.
  RODEV_ClearLFEW(s.h());
  EXPECT_GT(s.Run(setup), 13);
  bool together = false;
  for (const combo::Comb& c : s.Read()) together = together || (c.f.count(2) && c.f.count(3));
  EXPECT_TRUE(together);

  EXPECT_EQ(RODEV_SetAltGruppe(s.h(), 0, 1), 0) << "no action 0";
  EXPECT_EQ(RODEV_SetAltGruppe(s.h(), 2, -1), 0);
  EXPECT_EQ(RODEV_SetAltGruppe(0, 2, 1), 0);
}

// --- limits ---------------------------------------------------------------------------

TEST(Limits, TooManyAdditiveLoadCasesOfOneAction) {
  grum::test::RecordMessages rec;
  combo::Session s;
  std::vector<int> cases;
  for (int i = 2; i <= 14; ++i) cases.push_back(i);  // 13 load cases: 8191 subsets
  EXPECT_EQ(s.Run({"EC", {{1, 0, 0, {1}}, {2, 1, 1, cases}}, {0}, {}}), -1);
  EXPECT_EQ(RODEV_GetNumOfKombi(s.h()), 0);
  ASSERT_EQ(rec.count(), 1u);
  EXPECT_NE(rec.texts()[0].find("Einwirkung 2"), std::string::npos);
  EXPECT_NE(rec.texts()[0].find("höchstens 12"), std::string::npos) << "names the limit";
  // The same load cases as alternatives are fine: one at a time.
  EXPECT_EQ(s.Run({"EC", {{1, 0, 0, {1}}, {2, 2, 1, cases}}, {0}, {}}), 14);
}

TEST(Limits, TooManyCombinationsAltogether) {
  grum::test::RecordMessages rec;
  combo::Session s;
  std::vector<Act> acts = {{1, 0, 0, {1}, 1}};
  for (int a = 2; a <= 12; ++a) acts.push_back({a, 1, 1, {a * 10, a * 10 + 1}});
  EXPECT_EQ(s.Run({"EC", acts, {0, 1, 2}, {}}), -1);
  EXPECT_EQ(RODEV_GetNumOfKombi(s.h()), 0);
  ASSERT_EQ(rec.count(), 1u);
  // The one limit the calculation holds, not the generator's own bound.
  EXPECT_NE(rec.texts()[0].find("höchstens 10000 aufnehmen"), std::string::npos) << "names the limit";
}

// --- stored combinations and protocols -----------------------------------------------

TEST(Stored, CombinationsCanBeReplaced) {
  combo::Session s;
  ASSERT_EQ(RODEV_SetNorm(s.h(), "EC"), 1);
  EXPECT_EQ(RODEV_SetNumOfKombi(s.h(), 2), 1);
  EXPECT_EQ(RODEV_SetKombiStr(s.h(), 0, "1.35*(1)+1.50*(2)"), 1);
  EXPECT_EQ(RODEV_SetKombiTypStr(s.h(), 0, "Ed"), 1);
  EXPECT_EQ(RODEV_SetKombiStr(s.h(), 2, "x"), 0);
  EXPECT_EQ(RODEV_SetKombiTypStr(s.h(), -1, "x"), 0);
  EXPECT_EQ(RODEV_SetNumOfKombi(s.h(), -1), 0);
  ASSERT_EQ(RODEV_GetNumOfKombi(s.h()), 2);
  EXPECT_EQ(RODEV_GetKombiStr(s.h(), 0), "1.35*(1)+1.50*(2)");
  EXPECT_EQ(RODEV_GetKombiTypStr(s.h(), 0), "Ed");
  EXPECT_EQ(RODEV_GetKombiStr(s.h(), 1), "");
}

TEST(Protocol, FactorsAndRulesAsRtf) {
  grum::test::TempDir dir;
  combo::Session s;
  s.Run({"EC", {{1, 0, 0, {1}}, {2, 1, 1, {2}}}, {0, 2}, {}});
  const std::string factors = dir.file("RODEV_GammaPsi.rtf");
  const std::string rules = dir.file("RODEV_KombRegeln.rtf");
  ASSERT_EQ(RODEV_Protokoll(s.h(), 1, 0, factors), 1);
  ASSERT_EQ(RODEV_Protokoll(s.h(), 0, 1, rules), 1);
  const std::string f = grum::test::ReadFile(factors);
  const std::string r = grum::test::ReadFile(rules);
  EXPECT_EQ(f.rfind("{\\rtf1", 0), 0u);
  EXPECT_EQ(f.back(), '\n');
  EXPECT_NE(f.find("\\u968?0"), std::string::npos) << "psi0 heading as RTF Unicode";
  EXPECT_NE(grum::rtf::ReadRtf(f).Text().find("Nutzlasten Kat. B: Büroflächen"), std::string::npos);
  EXPECT_EQ(f.find("1.35*(1)"), std::string::npos) << "no rules in the factor table";
  EXPECT_NE(r.find("1.35*(1)+1.50*(2)"), std::string::npos);
  EXPECT_NE(r.find("Ed,perm"), std::string::npos);
  // Braces of the document balance: the writer escapes what it is given.
  int depth = 0;
  for (std::size_t i = 0; i < r.size(); ++i) {
    if (r[i] == '\\') {
      ++i;
      continue;
    }
    depth += r[i] == '{' ? 1 : r[i] == '}' ? -1 : 0;
    ASSERT_GE(depth, 0);
  }
  EXPECT_EQ(depth, 0);
}

// Both protocols read back through the RTF reader without a problem, with
// the factors of EN 1990 Table A1.1 (cat. B 0.70/0.50/0.30) and A1.2(B)
// (1.35/1.50) in their tables and every rule of the run in the rules table.
TEST(Protocol, ProtocolsReadBackAsDocuments) {
  grum::test::TempDir dir;
  combo::Session s;
  s.Run({"EC", {{1, 0, 0, {1}}, {2, 1, 1, {2}}, {3, 3, 0, {3}}}, {0, 1, 2}, {}});
  const std::string factors = dir.file("f.rtf");
  const std::string rules = dir.file("r.rtf");
  ASSERT_EQ(RODEV_Protokoll(s.h(), 1, 0, factors), 1);
  ASSERT_EQ(RODEV_Protokoll(s.h(), 0, 1, rules), 1);

  std::string error;
  const auto f = grum::rtf::ReadRtfFile(factors, &error);
  ASSERT_TRUE(f.has_value()) << error;
  EXPECT_TRUE(f->problems.empty()) << f->problems.front();
  const auto ft = f->Tables();
  ASSERT_GE(ft.size(), 2u);
  bool officeRow = false;
  for (std::size_t r = 0; r < ft[0]->rows.size(); ++r) {
    if (ft[0]->CellText(r, 1).find("Bürofl") == std::string::npos) continue;
    officeRow = true;
    EXPECT_EQ(ft[0]->CellText(r, 2), "0.70");
    EXPECT_EQ(ft[0]->CellText(r, 3), "0.50");
    EXPECT_EQ(ft[0]->CellText(r, 4), "0.30");
  }
  EXPECT_TRUE(officeRow);
  EXPECT_EQ(ft[0]->CellText(0, 2), "ψ0");
  EXPECT_EQ(ft[1]->CellText(1, 2), "1.35");
  EXPECT_EQ(ft[1]->CellText(1, 3), "1.50");

  const auto r = grum::rtf::ReadRtfFile(rules, &error);
  ASSERT_TRUE(r.has_value()) << error;
  EXPECT_TRUE(r->problems.empty()) << r->problems.front();
  const auto rt = r->Tables();
  ASSERT_GE(rt.size(), 2u);
  const grum::rtf::ParsedTable& combos = *rt.back();
  const int n = RODEV_GetNumOfKombi(s.h());
  ASSERT_GT(n, 0);
  ASSERT_EQ(combos.rows.size(), static_cast<std::size_t>(n) + 1);
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(combos.CellText(static_cast<std::size_t>(i) + 1, 1), RODEV_GetKombiTypStr(s.h(), i));
    EXPECT_EQ(combos.CellText(static_cast<std::size_t>(i) + 1, 2), RODEV_GetKombiStr(s.h(), i));
  }
}

TEST(Protocol, FailuresAreReported) {
  grum::test::RecordMessages rec;
  combo::Session s;
  ASSERT_EQ(RODEV_SetNorm(s.h(), "EC"), 1);
  grum::test::TempDir dir;
  EXPECT_EQ(RODEV_Protokoll(s.h(), 0, 0, dir.file("nothing.rtf")), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.file("nothing.rtf")));
  EXPECT_EQ(RODEV_Protokoll(s.h(), 1, 0, dir.file("no/such/folder/x.rtf")), 0);
  EXPECT_EQ(rec.count(), 1u);
  EXPECT_EQ(RODEV_Protokoll(0, 1, 0, dir.file("x.rtf")), 0);
}

}  // namespace
