// Load-combination data: bookkeeping of actions, the combination run through
// the generator, its refusals, and the document form.
#include "loads/lkdata/lkdata.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/loads/combo_support.h"
#include "tests/support/testsupport.h"

namespace {

using Einw = CLKData::LK_EinwType;

Einw Action(int nr, int groupIndex, int category = 0) {
  Einw e;
  e.einw = nr;
  e.indexGruppe = groupIndex;
  e.indexGruppeHHHH = groupIndex;
  e.indexKategorie = category;
  return e;
}

// The module's own set-up of its data for a design code.
void ModuleSetup(CLKData& d, int normIndex, bool soilUls = false) {
  d.SetNorm(normIndex);
  d.actionsFromLoadCases = true;
  d.withDurationClass = d.withNoFieldSplit = false;
  d.mitAlternativLasten = true;
  d.showCombinationsButton = d.showGammaInfOption = true;
  d.P[0] = d.P[1] = d.P[3] = true;
  d.P[4] = d.P[5] = false;
  d.P[6] = normIndex == 3;
  d.P[10] = soilUls;
  d.P[13] = !soilUls && normIndex != 3;
  d.SetModus(3);
}

TEST(LKData, NormChangeRemapsVariableCategories) {
  CLKData d;
  d.SetNorm(0);
  d.einwirkungen = {Action(1, 0), Action(2, 1, 7), Action(3, 2, 6), Action(4, 3, 7)};
  d.SetNorm(3);
  EXPECT_EQ(d.einwirkungen[1].indexKategorie, 11) << "wind";
  EXPECT_EQ(d.einwirkungen[2].indexKategorie, 8) << "snow";
  EXPECT_EQ(d.einwirkungen[3].indexKategorie, 7) << "accidental actions keep theirs";
  d.SetNorm(0);
  EXPECT_EQ(d.einwirkungen[1].indexKategorie, 7);
  EXPECT_EQ(d.einwirkungen[2].indexKategorie, 6);
  EXPECT_TRUE(d.modified);
}

// A change of code keeps each variable action's use: the category it lands
// on is the one of the same use in the new code's table, named there.
TEST(LKData, NormChangeKeepsTheUseOfEachCategory) {
  struct Case {
    int from, category, to;
    const char* named;  // part of the category's name under the new code
  };
  const Case cases[] = {
      {3, 1, 2, "Kat. A, B"},   // EC offices -> SIA
      {3, 2, 2, "Kat. C, D"},   // EC assembly -> SIA
      {3, 4, 2, "Kat. E"},      {3, 7, 2, "Kat. H"},     {3, 10, 2, "Schnee"},
      {3, 11, 2, "Wind"},       {3, 12, 2, "Temperatur"}, {3, 16, 2, "Übrige"},
      {2, 0, 3, "Kat. B"},      {2, 1, 3, "Kat. D"},     {2, 7, 3, "Wind"},
      {2, 8, 3, "Temperatur"},  {2, 9, 3, "Sonstige"},
      {0, 0, 2, "Kat. A, B"},   {0, 8, 2, "Schnee"},     {0, 9, 2, "Temperatur"},
      {0, 11, 2, "Übrige"},     {2, 8, 0, "Temperatur"}, {2, 9, 0, "Sonstige"},
      {4, 7, 2, "Wind"},        {2, 7, 4, "Wind"},       {3, 1, 0, "Kat. A, B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " cat " << c.category << " -> " << c.to);
    CLKData d;
    d.SetNorm(c.from);
    d.einwirkungen = {Action(1, 0), Action(2, 1, c.category)};
    d.SetNorm(c.to);
    std::vector<std::string> groups, categories;
    d.BuildGroupList(groups);
    ASSERT_GT(groups.size(), 1u);
    d.GetCategoryNames(groups[1], categories);
    const int k = d.einwirkungen[1].indexKategorie;
    ASSERT_GE(k, 0);
    ASSERT_LT(k, static_cast<int>(categories.size()));
    EXPECT_NE(categories[static_cast<std::size_t>(k)].find(c.named), std::string::npos) << categories[static_cast<std::size_t>(k)];
    EXPECT_EQ(d.einwirkungen[0].indexKategorie, 0) << "permanent actions have none";
  }
}

TEST(LKData, DurationClassesAndUnsplitCategories) {
  CLKData d;
  d.SetNorm(0);
  EXPECT_EQ(d.GetDefaultDurationClass(1, 6), 3);
  EXPECT_EQ(d.GetDefaultDurationClass(1, 2), 1);
  EXPECT_EQ(d.GetDefaultDurationClass(1, 0), 2);
  EXPECT_EQ(d.GetDefaultDurationClass(3, 0), 4);
  EXPECT_EQ(d.GetDefaultDurationClass(0, 0), 0);
  EXPECT_TRUE(d.IsUnsplitCategory(6));
  EXPECT_FALSE(d.IsUnsplitCategory(8));
  EXPECT_FALSE(d.IsUnsplitCategory(12)) << "beyond the category count";
  d.SetNorm(3);
  EXPECT_EQ(d.GetDefaultDurationClass(1, 8), 3);
  EXPECT_EQ(d.GetDefaultDurationClass(1, 11), 3);
  EXPECT_EQ(d.GetDefaultDurationClass(1, 4), 2);
  EXPECT_TRUE(d.IsUnsplitCategory(8));
  EXPECT_FALSE(d.IsUnsplitCategory(6));
  d.SetNorm(1);
  EXPECT_FALSE(d.IsUnsplitCategory(0));
  EXPECT_EQ(d.GetDefaultDurationClass(1, 0), 0);
}

TEST(LKData, GroupListsWithoutGeneratorGroupsAreEmpty) {
  CLKData d;  // no norm handed to the generator yet
  std::vector<std::string> names = {"x"};
  d.BuildGroupList(names);
  EXPECT_TRUE(names.empty());
  EXPECT_TRUE(d.visibleGroupMap.empty());
  EXPECT_EQ(d.GetGroupOfVisibleIndex(0), -1);
  EXPECT_EQ(d.GetVisibleGroupIndex(0), -1);
  std::vector<std::string> cats = {"x"};
  d.GetCategoryNames("veränderlich", cats);
  EXPECT_TRUE(cats.empty());
  std::vector<std::string> titles;
  d.einwirkungen = {Action(1, 0)};
  d.BuildActionTitles(titles);
  EXPECT_EQ(titles, std::vector<std::string>{"1: "});
}

TEST(LKData, VisibleGroupMapFollowsTheSwitches) {
  CLKData d;
  d.SetNorm(3);
  std::vector<std::string> names;
  d.BuildGroupList(names);
  EXPECT_EQ(d.visibleGroupMap, (std::vector<int>{0, 1, 3, 4})) << "alternative loads hidden";
  d.mitAlternativLasten = true;
  d.BuildGroupList(names);
  EXPECT_EQ(d.visibleGroupMap, (std::vector<int>{0, 1, 2, 3, 4}));
  d.modus = 1;
  d.BuildGroupList(names);
  EXPECT_EQ(d.visibleGroupMap, (std::vector<int>{0, 1}));
  EXPECT_EQ(names, (std::vector<std::string>{"ständig", "veränderlich"}));
}

TEST(LKData, LoadCaseTextsAndActionsFromLoadCases) {
  CLKData d;
  d.lastfaelle = {{1, 3}, {2, 3}};
  d.einwirkungen = {Action(1, 0), Action(2, 1)};
  d.UpdateActionsFromLoadCases();
  ASSERT_EQ(d.einwirkungen.size(), 1u);
  EXPECT_EQ(d.einwirkungen[0].einw, 3);
  EXPECT_EQ(d.einwirkungen[0].lastfaelle, "1 , 2 ");
  EXPECT_EQ(d.GetLoadCaseText(3), "1 , 2 ");
  EXPECT_EQ(d.GetLoadCaseText(0), "");
  EXPECT_EQ(d.GetLoadCaseText(4), "");
  EXPECT_EQ(d.GetEinwByNr(3).lastfaelle, "1 , 2 ");
  EXPECT_EQ(d.GetEinwByNr(9).einw, 0);
}

TEST(LKData, SimplifiedActions) {
  grum::test::RecordMessages rec;
  CLKData d;
  d.lastfaelle = {{1, 1}, {2, 2}, {3, 3}};
  ASSERT_TRUE(d.CreateSimplifiedActions());
  ASSERT_EQ(d.einwirkungen.size(), 3u);
  EXPECT_EQ(d.einwirkungen[2].indexKategorie, 6);
  EXPECT_TRUE(d.einwirkungen[2].einwNichtAufteilen);
  EXPECT_FALSE(d.CreateSimplifiedActions()) << "modus 3 with actions present";
  d.einwirkungen.clear();
  d.lastfaelle.push_back({4, 4});
  EXPECT_FALSE(d.CreateSimplifiedActions());
  EXPECT_TRUE(d.einwirkungen.empty());
  EXPECT_EQ(rec.count(), 1u);
}

// The module's road: EC, modus 3, G + office load + accidental action.
TEST(LKDataCalc, ModusThreeHandsTheLoadCasesThrough) {
  grum::test::RecordMessages rec;
  CLKData d;
  ModuleSetup(d, 3);
  d.lastfaelle = {{1, 1}, {2, 2}, {3, 3}};
  d.einwirkungen = {Action(1, 0), Action(2, 1, 1), Action(3, 3)};
  d.nachweisMitGammaInf = false;
  ASSERT_TRUE(d.Calc(1));
  EXPECT_EQ(rec.count(), 0u);
  std::set<std::string> got;
  for (const auto& r : d.results) {
    EXPECT_EQ(r.regelUser, r.regel);
    got.insert(combo::Key(r.art, combo::ParseRule(r.regel)));
  }
  // EN 1990 6.10, 6.11b (psi1 0.5 office), 6.16b (psi2 0.3), 6.14b.
  const std::vector<combo::Comb> expected = {
      {"Ed", {{1, 1.35}}},
      {"Ed", {{1, 1.35}, {2, 1.5}}},
      {"Ed,A", {{1, 1.0}, {3, 1.0}}},
      {"Ed,A", {{1, 1.0}, {3, 1.0}, {2, 0.5}}},
      {"Ed,perm", {{1, 1.0}}},
      {"Ed,perm", {{1, 1.0}, {2, 0.3}}},
      {"Ed,rare", {{1, 1.0}}},
      {"Ed,rare", {{1, 1.0}, {2, 1.0}}},
  };
  std::set<std::string> want;
  for (const auto& c : expected) want.insert(combo::Key(c.type, c.f));
  EXPECT_EQ(got, want);
}

// Modus 2: one generator load case for the permanent action, a max and a min
// case for the variable one, which exclude each other; the names replace
// "(n)" in the rules.
TEST(LKDataCalc, ModusTwoBuildsNamedLoadCases) {
  CLKData d;
  ModuleSetup(d, 3);
  d.SetModus(2);
  d.P[1] = false;
  d.nachweisMitGammaInf = false;
  d.einwirkungen = {Action(1, 0), Action(2, 1, 4)};
  d.einwirkungen[0].lastfaelle = "1 ";
  d.einwirkungen[1].lastfaelle = "2 , 3 ";
  ASSERT_TRUE(d.Calc(1));
  EXPECT_EQ(d.einwirkungen[0].lastfallMax, 1);
  EXPECT_EQ(d.einwirkungen[1].lastfallMax, 2);
  EXPECT_EQ(d.einwirkungen[1].lastfallMin, 3);
  std::set<std::string> user;
  for (const auto& r : d.results) {
    const auto f = combo::ParseRule(r.regel);
    EXPECT_FALSE(f.count(2) && f.count(3)) << "max and min together: " << r.regel;
    if (r.art == "Ed") user.insert(r.regelUser);
  }
  EXPECT_EQ(user, (std::set<std::string>{"1.35*(1 )", "1.35*(1 )+1.50*(max 2 , 3 )", "1.35*(1 )+1.50*(min 2 , 3 )"}));
}

TEST(LKDataCalc, RefusalsComeBeforeAnythingIsTouched) {
  grum::test::RecordMessages rec;
  CLKData d;
  ModuleSetup(d, 3);
  d.lastfaelle = {{1, 1}, {2, 2}};
  d.einwirkungen = {Action(1, 0), Action(2, 1, 1)};
  ASSERT_TRUE(d.Calc(1));
  const auto keep = d.results;
  const int generatorCombinations = RODEV_GetNumOfKombi(d.Handle());
  ASSERT_GT(generatorCombinations, 0);

  d.lastfaelle = {{1, 0}};
  EXPECT_FALSE(d.Calc(1)) << "no load case with an action";
  EXPECT_EQ(rec.count(), 0u);

  d.lastfaelle = {{1, 1}};
  d.einwirkungen.clear();
  EXPECT_FALSE(d.Calc(1));
  ASSERT_EQ(rec.count(), 1u);
  EXPECT_EQ(rec.texts().back(), "Es ist keine Einwirkung definiert worden");

  d.einwirkungen = {Action(1, 0), Action(2, 1), Action(1, 1)};
  d.einwirkungen[1].indexGruppeHHHH = 7;  // would be clamped by a run
  EXPECT_FALSE(d.Calc(1));
  EXPECT_EQ(rec.texts().back(), "Einwirkung 1 ist mehrfach definiert worden");
  EXPECT_EQ(d.einwirkungen[1].indexGruppeHHHH, 7) << "actions untouched";

  d.einwirkungen = {Action(1, 0), Action(2, 9)};
  EXPECT_FALSE(d.Calc(1)) << "group index outside the offered list";
  EXPECT_EQ(rec.texts().back(), "Einwirkung 2 hat keine gültige Lastgruppe");

  d.einwirkungen = {Action(1, 0)};
  d.lastfaelle.clear();
  for (int i = 1; i <= 257; ++i) d.lastfaelle.push_back({i, 1});
  EXPECT_FALSE(d.Calc(1));
  EXPECT_NE(rec.texts().back().find("256"), std::string::npos);
  EXPECT_EQ(d.results.size(), keep.size());
  EXPECT_EQ(d.results[0].regel, keep[0].regel);
  EXPECT_EQ(rec.count(), 4u);
  EXPECT_EQ(RODEV_GetNumOfKombi(d.Handle()), generatorCombinations) << "the generator keeps its last run";

  d.lastfaelle.pop_back();  // 256 is allowed
  EXPECT_TRUE(d.Calc(1));
}

// The actions' alternative groups reach the generator: wind left and right
// (group 1) never act together, nor do office load and snow (group 2).
TEST(LKDataCalc, AlternativeGroupsReachTheGenerator) {
  constexpr int kOffice = 1, kSnow = 8, kWind = 11;
  CLKData d;
  ModuleSetup(d, 3);
  d.P[1] = d.P[3] = d.P[6] = false;  // fundamental combinations only
  d.nachweisMitGammaInf = false;
  d.lastfaelle = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}};
  d.einwirkungen = {Action(1, 0), Action(2, 1, kWind), Action(3, 1, kWind), Action(4, 1, kOffice),
                    Action(5, 1, kSnow)};
  d.einwirkungen[1].alternativgruppe = d.einwirkungen[2].alternativgruppe = 1;
  d.einwirkungen[3].alternativgruppe = d.einwirkungen[4].alternativgruppe = 2;
  ASSERT_TRUE(d.Calc(1));
  // 1 without a variable action + 4 leaders x (nothing or one of the other group's two).
  ASSERT_EQ(d.results.size(), 13u);
  for (const auto& r : d.results) {
    const auto f = combo::ParseRule(r.regel);
    EXPECT_FALSE(f.count(2) && f.count(3)) << r.regel;
    EXPECT_FALSE(f.count(4) && f.count(5)) << r.regel;
  }
}

// A run the generator refuses (a limit) is a failure and keeps the
// combinations formed before; the message names the limit.
TEST(LKDataCalc, RefusedGeneratorRunKeepsTheOldCombinations) {
  grum::test::RecordMessages rec;
  CLKData d;
  ModuleSetup(d, 3);
  d.lastfaelle = {{1, 1}, {2, 2}};
  d.einwirkungen = {Action(1, 0), Action(2, 1, 1)};
  ASSERT_TRUE(d.Calc(1));
  const auto keep = d.results;
  ASSERT_FALSE(keep.empty());
  for (int lf = 3; lf <= 15; ++lf) d.lastfaelle.push_back({lf, 2});  // 14 additive cases in action 2
  EXPECT_FALSE(d.Calc(1));
  ASSERT_EQ(rec.count(), 1u);
  EXPECT_NE(rec.texts()[0].find("höchstens 12"), std::string::npos) << rec.texts()[0];
  ASSERT_EQ(d.results.size(), keep.size());
  for (std::size_t i = 0; i < keep.size(); ++i) EXPECT_EQ(d.results[i].regel, keep[i].regel);
}

// One permanent and ten variable actions form more combinations than a
// calculation holds (10000): the run refuses them with that limit and the
// combinations formed before stay.
TEST(LKDataCalc, MoreCombinationsThanTheCalculationHoldsAreNotKept) {
  grum::test::RecordMessages rec;
  CLKData d;
  ModuleSetup(d, 3);
  d.lastfaelle = {{1, 1}, {2, 2}};
  d.einwirkungen = {Action(1, 0), Action(2, 1, 1)};
  ASSERT_TRUE(d.Calc(1));
  const auto keep = d.results;
  for (int a = 3; a <= 11; ++a) {
    d.lastfaelle.push_back({a, a});
    d.einwirkungen.push_back(Action(a, 1, 1));
  }
  EXPECT_FALSE(d.Calc(1));
  ASSERT_EQ(rec.count(), 1u);
  EXPECT_NE(rec.texts()[0].find("höchstens 10000 aufnehmen"), std::string::npos) << rec.texts()[0];
  ASSERT_EQ(d.results.size(), keep.size());
  for (std::size_t i = 0; i < keep.size(); ++i) EXPECT_EQ(d.results[i].regel, keep[i].regel);
}

TEST(LKDataCalc, CoefficientsFromTheGenerator) {
  CLKData d;
  d.SetNorm(3);
  d.GInfFactor = 1.111111111111111;
  d.FetchCoefficients();
  EXPECT_EQ(d.coefficients.kombinationsbeiwerte.size(), 17u);
  EXPECT_EQ(d.coefficients.kombinationsbeiwerte[1].psi2, 0.3);
  EXPECT_NEAR(d.coefficients.Get("gamma_g_unguenstig"), 1.5, 1e-9);
  EXPECT_DOUBLE_EQ(d.coefficients.Get("gamma_g_guenstig"), 1.0);
  EXPECT_DOUBLE_EQ(d.coefficients.Get("gamma_q_unguenstig"), 1.5);
  EXPECT_DOUBLE_EQ(d.coefficients.Get("gamma_a"), 1.0);
  EXPECT_DOUBLE_EQ(d.coefficients.Get("gamma_g_dst1"), 1.1);
  EXPECT_DOUBLE_EQ(d.coefficients.Get("gamma_e0g_2"), 1.1);
}

// --- document form --------------------------------------------------------------------

struct Doc {
  Doc() : doc(RIDOZ_CreateDoc("root")), input(RIDOZ_AddChildElement(RIDOZ_GetRootElement(doc), "input")) {}
  ~Doc() { RIDOZ_CloseDoc(doc); }
  RDoc doc;
  RElem input;
};

TEST(LKDataXml, WriteAndReadBack) {
  Doc d1;
  {
    CLKData d;
    ModuleSetup(d, 0);
    d.lastfaelle = {{1, 1}, {2, 2}, {3, 0}};
    d.einwirkungen = {Action(1, 0), Action(2, 1, 6)};
    d.einwirkungen[1].alternativgruppe = -2;
    d.schneeHoehe = 800.0;
    d.psi2_kran = 0.5;
    ASSERT_TRUE(d.Calc(1));
    d.WriteXML(d1.input);
    const std::string first = RIDOZ_SaveDocToString(d1.doc);
    d.WriteXML(d1.input);
    EXPECT_EQ(RIDOZ_SaveDocToString(d1.doc), first) << "writing twice gives the same element";
  }
  const RElem lu = RIDOZ_FindFirstChild(d1.input, "lastUeberlagerung");
  ASSERT_NE(lu, 0u);
  EXPECT_EQ(RIDOZ_GetInt(lu, "version"), 2);
  const RElem ews = RIDOZ_FindFirstChild(lu, "einwirkungen");
  const RElem e2 = RIDOZ_FindNextChild(RIDOZ_FindFirstChild(ews, "einwirkung"), "einwirkung");
  EXPECT_EQ(RIDOZ_GetString(e2, "desc"), "2: Schnee- und Eislasten, Orte bis NN +1000 m");
  EXPECT_EQ(RIDOZ_GetString(e2, "title"), "2: veränderlich, Schnee- und Eislasten, Orte bis NN +1000 m");
  EXPECT_EQ(RIDOZ_GetInt(e2, "alternativgruppe"), 0);
  const RElem res = RIDOZ_FindFirstChild(RIDOZ_FindFirstChild(lu, "results"), "result");
  EXPECT_FALSE(RIDOZ_HasAttr(res, "desc"));
  int lfCount = 0;
  for (RElem l = RIDOZ_FindFirstChild(RIDOZ_FindFirstChild(lu, "lastfaelle"), "lastfall"); l; l = RIDOZ_FindNextChild(l, "lastfall"))
    ++lfCount;
  EXPECT_EQ(lfCount, 2) << "load case without action is not written";

  CLKData r;
  r.ReadXML(d1.input);
  EXPECT_EQ(r.norm, 0);
  EXPECT_EQ(r.modus, 3);
  EXPECT_DOUBLE_EQ(r.schneeHoehe, 800.0);
  EXPECT_DOUBLE_EQ(r.psi2_kran, 0.5) << "read back as written";
  ASSERT_EQ(r.einwirkungen.size(), 2u);
  EXPECT_EQ(r.einwirkungen[1].indexKategorie, 6);
  EXPECT_FALSE(r.results.empty());
  EXPECT_EQ(r.coefficients.kombinationsbeiwerte.size(), 12u);
  EXPECT_DOUBLE_EQ(r.coefficients.Get("gamma_g_unguenstig"), 1.35);
}

TEST(LKDataXml, MissingElementAndOldFormat) {
  Doc d1;
  CLKData d;
  d.modus = 2;
  d.einwirkungen = {Action(5, 1)};
  d.ReadXML(d1.input);
  EXPECT_EQ(d.norm, 1);
  EXPECT_EQ(d.modus, 2);
  EXPECT_EQ(d.einwirkungen.size(), 1u);

  // A first-format action with generator group 7 becomes an alternative one.
  grum::test::RecordMessages rec;
  const RElem lu = RIDOZ_AddChildElement(d1.input, "lastUeberlagerung");
  RIDOZ_SetInt(lu, "modus", 3);
  RIDOZ_SetInt(lu, "lknorm", 0);
  const RElem x = RIDOZ_AddChildElement(RIDOZ_AddChildElement(lu, "einwirkungen"), "einwirkung");
  RIDOZ_SetInt(x, "einw", 1);
  RIDOZ_SetInt(x, "indexGruppeHHHH", 7);
  RIDOZ_SetInt(x, "indexKategorie", 4);
  d.ReadXML(d1.input);
  ASSERT_EQ(d.einwirkungen.size(), 1u);
  EXPECT_EQ(d.einwirkungen[0].indexGruppeHHHH, 2);
  EXPECT_EQ(d.einwirkungen[0].indexKategorie, 6);
  EXPECT_EQ(rec.count(), 1u) << "conversion message without alternative loads";
}

// Attributes an older or foreign writer left out take the module's defaults:
// modus 3 (the module's own), psi2 of cranes 0.77.
TEST(LKDataXml, MissingAttributesTakeTheModuleDefaults) {
  Doc d1;
  const RElem lu = RIDOZ_AddChildElement(d1.input, "lastUeberlagerung");
  RIDOZ_SetInt(lu, "lknorm", 3);
  RIDOZ_SetInt(lu, "version", 2);
  const RElem lf = RIDOZ_AddChildElement(RIDOZ_AddChildElement(lu, "lastfaelle"), "lastfall");
  RIDOZ_SetInt(lf, "lf", 1);
  RIDOZ_SetInt(lf, "einw", 1);
  CLKData d;
  d.modus = 1;
  d.psi2_kran = 0.3;
  d.ReadXML(d1.input);
  EXPECT_EQ(d.modus, 3);
  EXPECT_DOUBLE_EQ(d.psi2_kran, 0.77);
  EXPECT_EQ(d.norm, 3);
}

// A fresh position whose actions were entered before anything set the norm
// still saves them; an untouched empty one leaves the document alone.
TEST(LKDataXml, FreshDataIsWrittenBeforeTheFirstSetNorm) {
  Doc d1;
  {
    CLKData empty;
    empty.WriteXML(d1.input);
    EXPECT_EQ(RIDOZ_FindFirstChild(d1.input, "lastUeberlagerung"), 0u);
  }
  CLKData d;
  ASSERT_FALSE(d.modified);
  d.lastfaelle = {{1, 1}, {2, 2}};
  d.einwirkungen = {Action(1, 0), Action(2, 1)};
  d.WriteXML(d1.input);
  const RElem lu = RIDOZ_FindFirstChild(d1.input, "lastUeberlagerung");
  ASSERT_NE(lu, 0u);
  CLKData r;
  r.ReadXML(d1.input);
  ASSERT_EQ(r.einwirkungen.size(), 2u);
  EXPECT_EQ(r.einwirkungen[1].einw, 2);
  EXPECT_EQ(r.einwirkungen[1].indexGruppeHHHH, 1);
  EXPECT_EQ(r.lastfaelle.size(), 2u);
}

// A first-format element is converted on reading; written, read and written
// again it gives the same bytes, and the conversion does not run twice.
TEST(LKDataXml, VersionZeroRoundTripIsStable) {
  Doc d0;
  const RElem lu = RIDOZ_AddChildElement(d0.input, "lastUeberlagerung");
  RIDOZ_SetInt(lu, "modus", 3);
  RIDOZ_SetInt(lu, "lknorm", 0);
  RIDOZ_SetInt(lu, "mitAlternativLasten", 1);
  const RElem lfs = RIDOZ_AddChildElement(lu, "lastfaelle");
  const RElem ews = RIDOZ_AddChildElement(lu, "einwirkungen");
  // Old generator groups: 1 permanent-ish (0), 3 variable (1..5), 7 alternative (6..12), 13 accidental.
  const int oldGroup[] = {0, 3, 7, 13};
  const int oldCat[] = {0, 5, 7, 1};
  for (int i = 0; i < 4; ++i) {
    const RElem lf = RIDOZ_AddChildElement(lfs, "lastfall");
    RIDOZ_SetInt(lf, "lf", i + 1);
    RIDOZ_SetInt(lf, "einw", i + 1);
    const RElem x = RIDOZ_AddChildElement(ews, "einwirkung");
    RIDOZ_SetInt(x, "einw", i + 1);
    RIDOZ_SetInt(x, "indexGruppeHHHH", oldGroup[i]);
    RIDOZ_SetInt(x, "indexKategorie", oldCat[i]);
  }
  CLKData a;
  a.ReadXML(d0.input);
  a.SetNorm(a.norm);
  ASSERT_EQ(a.einwirkungen.size(), 4u);
  // Groups 0, 1, 2, 3 and categories: 5 -> 7 (wind), 7 -> 9, 1 -> 0.
  EXPECT_EQ(a.einwirkungen[1].indexGruppeHHHH, 1);
  EXPECT_EQ(a.einwirkungen[1].indexKategorie, 7);
  EXPECT_EQ(a.einwirkungen[2].indexGruppeHHHH, 2);
  EXPECT_EQ(a.einwirkungen[2].indexGruppe, 2);
  EXPECT_EQ(a.einwirkungen[2].indexKategorie, 9);
  EXPECT_EQ(a.einwirkungen[3].indexGruppeHHHH, 3);

  Doc d1, d2;
  a.WriteXML(d1.input);
  CLKData b;
  b.ReadXML(d1.input);
  b.SetNorm(b.norm);
  b.WriteXML(d2.input);
  EXPECT_EQ(RIDOZ_SaveDocToString(d2.doc), RIDOZ_SaveDocToString(d1.doc));
  ASSERT_EQ(b.einwirkungen.size(), 4u);
  EXPECT_EQ(b.einwirkungen[2].indexKategorie, 9) << "no second conversion";
}

TEST(LKDataXml, ProtocolsGoIntoTheOwnersDocument) {
  Doc d1;
  auto& seam = CLKData::OwnerDocumentSeam();
  const auto previous = seam;
  seam = [&](const CBaseData*) { return d1.doc; };
  {
    CLKData d;
    d.owner = reinterpret_cast<CBaseData*>(&d1);  // only its identity is used
    ModuleSetup(d, 3);
    d.lastfaelle = {{1, 1}, {2, 2}};
    d.einwirkungen = {Action(1, 0), Action(2, 1, 4)};
    ASSERT_TRUE(d.Calc(1));
    d.StoreProtocols();
  }
  seam = previous;
  const RElem files = RIDOZ_FindFirstChild(RIDOZ_GetRootElement(d1.doc), "rtfFiles");
  ASSERT_NE(files, 0u);
  const auto gp = RIDOZ_GetBinDataVector(files, "lastueberlagerung_gammaPsi");
  const auto kr = RIDOZ_GetBinDataVector(files, "lastueberlagerung_kombRegeln");
  ASSERT_FALSE(gp.empty());
  ASSERT_FALSE(kr.empty());
  EXPECT_NE(std::string(kr.begin(), kr.end()).find("1.35*(1)+1.50*(2)"), std::string::npos);
}

}  // namespace

// ---- helpers the module offers without calling them ---------------------------------

TEST(LKDataActions, ReadingOnlyTheActionsOfAnElement) {
  Doc doc;
  const RElem lu = RIDOZ_AddChildElement(doc.input, "lastUeberlagerung");
  RIDOZ_SetInt(lu, "version", 0);  // would convert the groups in a full read
  RIDOZ_SetInt(lu, "lknorm", 3);
  const RElem lfs = RIDOZ_AddChildElement(lu, "lastfaelle");
  RIDOZ_SetInt(RIDOZ_AddChildElement(lfs, "lastfall"), "lf", 1);
  const RElem ews = RIDOZ_AddChildElement(lu, "einwirkungen");
  struct Row {
    int einw, group, generator, category, kled, split, alt;
  };
  // What each row must become: a zero generator group takes a positive group
  // index; generator group 0 clears category, duration class, split and group.
  struct Case {
    Row in, out;
  } cases[] = {
      {{1, 0, 0, 3, 2, 1, 4}, {1, 0, 0, 0, 0, 0, 0}},
      {{2, 2, 0, 7, 3, 1, 5}, {2, 2, 2, 7, 3, 1, 5}},
      {{3, 1, 13, 9, 1, 0, 2}, {3, 1, 13, 9, 1, 0, 2}},  // no first-format conversion of 13
      {{4, 0, 3, 1, 4, 0, 0}, {4, 0, 3, 1, 4, 0, 0}},
  };
  for (const Case& c : cases) {
    const RElem x = RIDOZ_AddChildElement(ews, "einwirkung");
    RIDOZ_SetInt(x, "einw", c.in.einw);
    RIDOZ_SetInt(x, "indexGruppe", c.in.group);
    RIDOZ_SetInt(x, "indexGruppeHHHH", c.in.generator);
    RIDOZ_SetInt(x, "indexKategorie", c.in.category);
    RIDOZ_SetInt(x, "indexKLED", c.in.kled);
    RIDOZ_SetInt(x, "einwNichtAufteilen", c.in.split);
    RIDOZ_SetInt(x, "alternativgruppe", c.in.alt);
    RIDOZ_SetString(x, "desc", "d");
    RIDOZ_SetInt(x, "indexLuda", 7);
  }
  CLKData d;
  d.modus = 2;
  d.lastfaelle = {{5, 5}};
  d.einwirkungen = {Action(9, 1)};
  d.ReadActionsXML(lu);
  ASSERT_EQ(d.einwirkungen.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Row& o = cases[i].out;
    const Einw& e = d.einwirkungen[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(e.einw, o.einw);
    EXPECT_EQ(e.indexGruppe, o.group);
    EXPECT_EQ(e.indexGruppeHHHH, o.generator);
    EXPECT_EQ(e.indexKategorie, o.category);
    EXPECT_EQ(e.indexKLED, o.kled);
    EXPECT_EQ(e.einwNichtAufteilen, o.split != 0);
    EXPECT_EQ(e.alternativgruppe, o.alt);
    EXPECT_EQ(e.desc, "d");
    EXPECT_EQ(e.indexLuda, 7);
  }
  // Only the actions: settings and load cases stay.
  EXPECT_EQ(d.modus, 2);
  EXPECT_EQ(d.norm, 1);
  ASSERT_EQ(d.lastfaelle.size(), 1u);
  EXPECT_EQ(d.lastfaelle[0].lf, 5);

  // An element without actions leaves none (no simplified actions); a null
  // element changes nothing.
  CLKData e;
  e.ReadActionsXML(RIDOZ_AddChildElement(doc.input, "lastUeberlagerung"));
  EXPECT_TRUE(e.einwirkungen.empty());
  e.einwirkungen = {Action(1, 0)};
  e.ReadActionsXML(0);
  EXPECT_EQ(e.einwirkungen.size(), 1u);
}

TEST(LKDataActions, GroupQueries) {
  struct Case {
    int einw, group, generator;
    bool alternative, accidental, prestress;
  } cases[] = {
      {1, 0, 0, false, false, false},  {1, 2, 2, true, false, false},  {1, 3, 3, false, true, false},
      {1, 4, 4, false, false, true},   {1, 4, 3, false, true, true},   {0, 2, 2, false, false, false},
      {-1, 3, 3, false, false, false}, {1, 4, -1, false, false, false}, {1, 2, -2, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.einw << " " << c.group << " " << c.generator);
    CLKData d;
    Einw e = Action(c.einw, c.group);
    e.indexGruppeHHHH = c.generator;
    d.einwirkungen = {Action(2, 0), Action(3, 1), e};
    EXPECT_EQ(d.HasAlternativeActions(), c.alternative);
    EXPECT_EQ(d.HasAccidentalActions(), c.accidental);
    EXPECT_EQ(d.HasPrestressActions(), c.prestress);
  }
  EXPECT_FALSE(CLKData().HasAlternativeActions());
}

TEST(LKDataActions, CategoryRemapToEcPerAction) {
  // German variable categories to those of "EC" (norm_tables.h): A/B -> B, C/D -> D,
  // E -> E, F -> F, G -> G, H -> H, snow <= 1000 m -> snow <= 1000 m, wind -> wind,
  // snow > 1000 m -> snow > 1000 m, temperature, settlements, other.
  const int expected[12] = {1, 3, 4, 5, 6, 7, 8, 11, 10, 12, 15, 16};
  for (int group : {1, 2}) {
    for (int k = 0; k < 12; ++k) {
      Einw e = Action(1, group, k);
      CLKData::RemapCategoryToEc(e);
      EXPECT_EQ(e.indexKategorie, expected[k]) << group << " " << k;
    }
  }
  // Other groups and categories outside the table keep theirs.
  for (auto [group, category] : {std::pair{0, 3}, {3, 2}, {4, 1}, {1, 12}, {2, -1}, {1, 16}}) {
    Einw e = Action(1, group, category);
    CLKData::RemapCategoryToEc(e);
    EXPECT_EQ(e.indexKategorie, category) << group << " " << category;
  }
}
