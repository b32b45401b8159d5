// `grum calc` and `grum report` end to end on what reaches the calculation
// from the loads and the combinations: load types, taken-over reactions,
// positions without combinations and the combination code of the examples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/rtf/rtf_reader.h"
#include "tests/app/grum_process.h"

namespace fs = std::filesystem;
using namespace grum::beam::testing;
using grum::app::testing::GrumProcessTest;
using grum::app::testing::GrumRun;

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Combination code and factors as stored: "lknorm" of "lastUeberlagerung"
// and every attribute of "sicherheitsbeiwerte" and its children.
std::string StoredFactors(const std::string& file) {
  const RDoc d = RIDOZ_OpenDoc(file);
  std::string out;
  const RElem lu = RIDOZ_GetHandleByPath(d, "input\\lastUeberlagerung");
  out += "lknorm=" + RIDOZ_GetString(lu, "lknorm") + ";";
  const RElem sb = RIDOZ_FindFirstChild(lu, "sicherheitsbeiwerte");
  auto attrs = [&out](RElem e) {
    for (RAttr a = RIDOZ_GetFirstAttrHandle(e); a != 0; a = RIDOZ_GetNextAttrHandle(a))
      out += RIDOZ_GetAttrNameByHandle(a) + "=" + RIDOZ_GetString(e, RIDOZ_GetAttrNameByHandle(a)) + ";";
  };
  attrs(sb);
  for (RElem c = RIDOZ_GetFirstChild(sb); c != 0; c = RIDOZ_GetNextChild(c)) attrs(c);
  RIDOZ_CloseDoc(d);
  return out;
}

double ReactionAt(const CGrumData& g, int lc, double x) {
  for (const auto& r : g.ErgLager)
    if (r.Lastfall == lc && std::fabs(r.Koor - x) < 1e-9) return r.Az;
  ADD_FAILURE() << "no reaction of load case " << lc << " at x = " << x;
  return 0.0;
}

class LoadsE2E : public GrumProcessTest {
 protected:
  // examples/zweifeldtraeger.tkx copied into the suite home.
  std::string Example(const std::string& name = "zweifeldtraeger.tkx") {
    const std::string path = home_.file(name);
    fs::copy_file(grum::test::SourcePath("examples/" + name), path);
    return path;
  }
};

// The frame's column "Stiel" of "Rahmen R5" taken over at x = 3 m, its
// load cases as actions of their own (mode 1).
void AddFrameTakeOver(RDoc d) {
  const RElem take = RIDOZ_AddChildElement(RIDOZ_GetHandleByPath(d, "input"), "lastUebernahme");
  const RElem lu = RIDOZ_AddChildElement(take, "lu");
  RIDOZ_SetString(lu, "position", "Rahmen R5");
  RIDOZ_SetString(lu, "auflager", "Stiel");
  RIDOZ_SetInt(lu, "einwModus", 1);
  RIDOZ_SetInt(lu, "aktiv", 1);
  RIDOZ_SetDouble(lu, "xa", 3.0);
}

// ---- load types ---------------------------------------------------------------------------------------------

// A 1500 kN load stored as "Einzellast" (type 8) used to leave every result
// unchanged; now the calculation stops by name and writes nothing.
TEST_F(LoadsE2E, ALoadTypeTheBeamDoesNotCalculateStopsTheCalculation) {
  const std::string file = Example();
  {
    const RDoc d = RIDOZ_OpenDoc(file);
    const RElem loads = RIDOZ_GetHandleByPath(d, "input\\loads");
    ASSERT_NE(loads, 0u);
    const int n = RIDOZ_GetInt(loads, "numOfLoads");
    RIDOZ_SetInt(loads, "numOfLoads", n + 1);
    const RElem l = RIDOZ_AddChildElement(loads, "load_" + std::to_string(n));
    RIDOZ_SetInt(l, "lc", 1);
    RIDOZ_SetInt(l, "ltype", 8);
    RIDOZ_SetInt(l, "node", 0);
    RIDOZ_SetInt(l, "direction", 2);
    RIDOZ_SetDouble(l, "offset", 3.0);
    RIDOZ_SetDouble(l, "val0", 1500.0);
    ASSERT_TRUE(RIDOZ_SaveDoc(d));
    RIDOZ_CloseDoc(d);
  }
  const std::string before = ReadFile(file);
  const GrumRun r = Grum("calc '" + file + "'");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find("Lasttyp 8 \"Einzellast\" wird von diesem Modul nicht berechnet"), std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("Berechnet und gespeichert"), std::string::npos) << r.out;
  EXPECT_EQ(ReadFile(file), before) << "a stopped calculation writes nothing";
}

// The reactions of support "Stiel" of the source "Rahmen R5" (permanent 20 kN,
// imposed category B max 12 kN, z direction) taken over at x = 3 m into the
// two-span example (2 x 6 m on three rigid supports), mode 1 (the maximum of
// each source action). The permanent reaction joins the example's permanent
// action 1 and so its load case 1; the imposed one gets action 3 of its own
// category, which has no load case yet: the calculation makes load case 4
// for it and forms the combinations again.
//
// By hand, a point load P at mid-span of the first of two equal spans L
// (a = b = L/2; three-moment equation 4 L M_B = -P a b (L + a) / L):
//   M_B = -P a b (L + a) / (4 L²) = -P * 3 * 3 * 9 / 144 = -0.5625 P
//   A = P b / L + M_B / L = 0.40625 P, C = M_B / L = -0.09375 P,
//   B = P - A - C = 0.6875 P.
TEST_F(LoadsE2E, TakenOverReactionsAreCalculated) {
  const std::string file = Example();
  fs::copy_file(grum::test::SourcePath("tests/loads/fixtures/takeover/Rahmen R5.tkx"), home_.file("Rahmen R5.tkx"));
  // The example's own reactions per load case, before the take-over.
  ASSERT_EQ(Grum("calc '" + file + "'").code, 0);
  CGrumData plain;
  ASSERT_TRUE(ReadPosition(file, plain));
  {
    const RDoc d = RIDOZ_OpenDoc(file);
    AddFrameTakeOver(d);
    ASSERT_TRUE(RIDOZ_SaveDoc(d));
    RIDOZ_CloseDoc(d);
  }
  const GrumRun r = Grum("calc '" + file + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("Lastübernahme: Lastfall 4 für Einwirkung 3 angelegt"), std::string::npos) << r.out;

  CGrumData g;
  ASSERT_TRUE(ReadPosition(file, g));
  ASSERT_EQ(g.maxLF, 4);
  const double P = 12.0;  // imposed, alone in load case 4
  EXPECT_NEAR(ReactionAt(g, 4, 0.0), 0.40625 * P, 1e-6);
  EXPECT_NEAR(ReactionAt(g, 4, 6.0), 0.6875 * P, 1e-6);
  EXPECT_NEAR(ReactionAt(g, 4, 12.0), -0.09375 * P, 1e-6);
  const double G = 20.0;  // permanent, added to load case 1
  EXPECT_NEAR(ReactionAt(g, 1, 0.0) - ReactionAt(plain, 1, 0.0), 0.40625 * G, 1e-6);
  EXPECT_NEAR(ReactionAt(g, 1, 6.0) - ReactionAt(plain, 1, 6.0), 0.6875 * G, 1e-6);
  EXPECT_NEAR(ReactionAt(g, 1, 12.0) - ReactionAt(plain, 1, 12.0), -0.09375 * G, 1e-6);
  // The new load case is in the combinations: some rule names "(4)".
  bool named = false;
  for (const auto& c : g.lkData.results) named = named || c.regel.find("(4)") != std::string::npos;
  EXPECT_TRUE(named);
  EXPECT_EQ(g.maxLK, static_cast<int>(g.lkData.results.size()));

  // Calculated again, the load case is found and nothing is added.
  const GrumRun again = Grum("calc '" + file + "'");
  ASSERT_EQ(again.code, 0) << again.out;
  EXPECT_EQ(again.out.find("angelegt"), std::string::npos) << again.out;
  CGrumData g2;
  ASSERT_TRUE(ReadPosition(file, g2));
  EXPECT_EQ(g2.maxLF, 4);
}

// A position whose take-over made an action and its load case stays
// calculable after it is changed: the combinations were formed with load
// case 4 in the take-over's action 3, and they say so on every later read.
// Moving load case 4 to action 2 is still named against the action it was
// formed with.
//
// By hand, two equal spans L = 6 m, a uniform load Δq on span 1 only
// (three-moment equation: M_B = -Δq L² / 16): A = Δq L / 2 + M_B / L = 7/16 Δq L.
TEST_F(LoadsE2E, APositionWithATakeOverIsCalculatedAgainAfterAChange) {
  const std::string file = Example();
  fs::copy_file(grum::test::SourcePath("tests/loads/fixtures/takeover/Rahmen R5.tkx"), home_.file("Rahmen R5.tkx"));
  {
    const RDoc d = RIDOZ_OpenDoc(file);
    AddFrameTakeOver(d);
    ASSERT_TRUE(RIDOZ_SaveDoc(d));
    RIDOZ_CloseDoc(d);
  }
  ASSERT_EQ(Grum("calc '" + file + "'").code, 0);
  CGrumData before;
  ASSERT_TRUE(ReadPosition(file, before));
  ASSERT_EQ(before.maxLF, 4);

  // Field 1's permanent load 25 -> 30 kN/m.
  auto edit = [&](const std::function<void(RDoc)>& change) {
    const RDoc d = RIDOZ_OpenDoc(file);
    change(d);
    ASSERT_TRUE(RIDOZ_SaveDoc(d));
    RIDOZ_CloseDoc(d);
  };
  edit([](RDoc d) {
    const RElem l = RIDOZ_GetHandleByPath(d, "input\\loads\\load_0");
    RIDOZ_SetDouble(l, "val0", 30.0);
    RIDOZ_SetDouble(l, "val1", 30.0);
  });
  const GrumRun r = Grum("calc '" + file + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  CGrumData after;
  ASSERT_TRUE(ReadPosition(file, after));
  EXPECT_NEAR(ReactionAt(after, 1, 0.0) - ReactionAt(before, 1, 0.0), 7.0 / 16.0 * 5.0 * 6.0, 1e-6);
  EXPECT_NEAR(ReactionAt(after, 4, 0.0), ReactionAt(before, 4, 0.0), 1e-9);

  // Load case 4 moved to action 2 on the load page.
  edit([](RDoc d) {
    const RElem lfs = RIDOZ_GetHandleByPath(d, "input\\lastUeberlagerung\\lastfaelle");
    for (RElem c = RIDOZ_FindFirstChild(lfs, "lastfall"); c != 0; c = RIDOZ_FindNextChild(c, "lastfall"))
      if (RIDOZ_GetInt(c, "lf") == 4) RIDOZ_SetInt(c, "einw", 2);
  });
  const GrumRun moved = Grum("calc '" + file + "'");
  EXPECT_EQ(moved.code, 1) << moved.out;
  EXPECT_NE(moved.out.find("Lastfall 4 ist auf der Seite \"Belastung\" der Einwirkung 2 zugeordnet, die "
                           "Einwirkungskombinationen sind aber mit der Einwirkung 3 gebildet."),
            std::string::npos)
      << moved.out;
}

// Combinations entered by hand are the engineer's: a take-over whose action
// has no load case yet does not replace them by generated ones. The
// calculation stops, names the action and leaves the file; once the action
// has its load case and the combinations name it, they are calculated as
// entered.
TEST_F(LoadsE2E, ATakeOverLeavesCombinationsEnteredByHand) {
  const std::string file = Example();
  fs::copy_file(grum::test::SourcePath("tests/loads/fixtures/takeover/Rahmen R5.tkx"), home_.file("Rahmen R5.tkx"));
  const char* const byHand[][2] = {{"Ed", "1.40*(1)+1.60*(2)+1.60*(3)"}, {"Ed,perm", "1.00*(1)"}};
  auto setRules = [&](RDoc d, const std::vector<std::pair<std::string, std::string>>& rules) {
    const RElem lu = RIDOZ_GetHandleByPath(d, "input\\lastUeberlagerung");
    RIDOZ_DeleteAllElements(lu, "results");
    const RElem results = RIDOZ_AddChildElement(lu, "results");
    for (const auto& [art, rule] : rules) {
      const RElem r = RIDOZ_AddChildElement(results, "result");
      RIDOZ_SetString(r, "art", art);
      RIDOZ_SetString(r, "regel", rule);
      RIDOZ_SetString(r, "regelUser", rule);
    }
    const RElem system = RIDOZ_GetHandleByPath(d, "input\\system");
    RIDOZ_SetInt(system, "LKManuell", 1);
    RIDOZ_SetInt(system, "maxLK", static_cast<int>(rules.size()));
  };
  {
    const RDoc d = RIDOZ_OpenDoc(file);
    setRules(d, {{byHand[0][0], byHand[0][1]}, {byHand[1][0], byHand[1][1]}});
    AddFrameTakeOver(d);
    ASSERT_TRUE(RIDOZ_SaveDoc(d));
    RIDOZ_CloseDoc(d);
  }
  const std::string before = ReadFile(file);
  const GrumRun r = Grum("calc '" + file + "'");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find("Einwirkung 3"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("von Hand"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("wurden neu gebildet"), std::string::npos) << r.out;
  EXPECT_TRUE(ReadFile(file) == before) << "a stopped calculation writes nothing";

  // Load case 4 given to action 3, and a combination naming it.
  {
    const RDoc d = RIDOZ_OpenDoc(file);
    setRules(d, {{byHand[0][0], byHand[0][1]}, {"Ed", "1.40*(1)+1.60*(4)"}, {byHand[1][0], byHand[1][1]}});
    const RElem lfs = RIDOZ_GetHandleByPath(d, "input\\lastUeberlagerung\\lastfaelle");
    const RElem lf = RIDOZ_AddChildElement(lfs, "lastfall");
    RIDOZ_SetInt(lf, "lf", 4);
    RIDOZ_SetInt(lf, "einw", 3);
    RIDOZ_SetInt(RIDOZ_GetHandleByPath(d, "input\\system"), "maxLF", 4);
    ASSERT_TRUE(RIDOZ_SaveDoc(d));
    RIDOZ_CloseDoc(d);
  }
  const GrumRun again = Grum("calc '" + file + "'");
  ASSERT_EQ(again.code, 0) << again.out;
  CGrumData g;
  ASSERT_TRUE(ReadPosition(file, g));
  ASSERT_EQ(g.lkData.results.size(), 3u);
  EXPECT_EQ(g.lkData.results[0].regel, byHand[0][1]);
  EXPECT_EQ(g.lkData.results[1].regel, "1.40*(1)+1.60*(4)");
  // The imposed reaction 12 kN at mid-span of the first of two 6 m spans
  // lands in load case 4: A = 0.40625 P (see TakenOverReactionsAreCalculated).
  EXPECT_NEAR(ReactionAt(g, 4, 0.0), 0.40625 * 12.0, 1e-6);
}

// The source gives its imposed action another category (EN 1990 Table A1.1:
// "Nutzlasten Kat. B" psi0/psi2 = 0.7/0.3 -> "Kat. E: Lagerflächen" 1.0/0.8):
// the action the take-over makes follows it, and so do the combinations,
// which were formed for the category before. Load case 4 holds the taken-over
// reaction alone (action 3); load cases 2 and 3 are the example's Kat. A
// action, whose psi0 is 0.7 (accompanying 1.5 * 0.7 = 1.05).
TEST_F(LoadsE2E, CombinationsFollowTheCategoryATakenOverActionGetsFromItsSource) {
  const std::string file = Example();
  const std::string source = home_.file("Rahmen R5.tkx");
  fs::copy_file(grum::test::SourcePath("tests/loads/fixtures/takeover/Rahmen R5.tkx"), source);
  {
    const RDoc d = RIDOZ_OpenDoc(file);
    AddFrameTakeOver(d);
    ASSERT_TRUE(RIDOZ_SaveDoc(d));
    RIDOZ_CloseDoc(d);
  }
  ASSERT_EQ(Grum("calc '" + file + "'").code, 0);
  // Every factor load case 4 gets in the combinations of one situation.
  auto factorsOfCase4 = [](const CGrumData& g, const std::string& art) {
    std::vector<std::string> f;
    for (const auto& c : g.lkData.results) {
      if (c.art != art) continue;
      const std::string& r = c.regel;
      for (std::size_t at = r.find("*(4)"); at != std::string::npos; at = r.find("*(4)", at + 1)) {
        std::size_t from = r.find_last_of("+", at);
        from = from == std::string::npos ? 0 : from + 1;
        f.push_back(r.substr(from, at - from));
      }
    }
    std::sort(f.begin(), f.end());
    f.erase(std::unique(f.begin(), f.end()), f.end());
    return f;
  };
  {
    CGrumData g;
    ASSERT_TRUE(ReadPosition(file, g));
    ASSERT_EQ(g.maxLF, 4);
    EXPECT_EQ(factorsOfCase4(g, "Ed"), (std::vector<std::string>{"1.05", "1.50"}));  // 1.5 * 0.7, leading 1.5
    EXPECT_EQ(factorsOfCase4(g, "Ed,perm"), std::vector<std::string>{"0.30"});
  }

  {
    const RDoc d = RIDOZ_OpenDoc(source);
    for (RElem e = RIDOZ_FindFirstChild(RIDOZ_GetHandleByPath(d, "input\\lastUeberlagerung\\einwirkungen"), "einwirkung");
         e != 0; e = RIDOZ_FindNextChild(e, "einwirkung"))
      if (RIDOZ_GetInt(e, "einw") == 3) RIDOZ_SetInt(e, "indexKategorie", 4);
    ASSERT_TRUE(RIDOZ_SaveDoc(d));
    RIDOZ_CloseDoc(d);
  }
  const GrumRun r = Grum("calc '" + file + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("Einwirkung 3"), std::string::npos) << r.out;
  CGrumData g;
  ASSERT_TRUE(ReadPosition(file, g));
  const auto* taken = &g.lkData.einwirkungen.front();
  for (const auto& e : g.lkData.einwirkungen)
    if (e.einw == 3) taken = &e;
  ASSERT_EQ(taken->einw, 3);
  EXPECT_EQ(taken->indexKategorie, 4);
  EXPECT_EQ(factorsOfCase4(g, "Ed"), std::vector<std::string>{"1.50"});  // 1.5 * 1.0, leading or not
  EXPECT_EQ(factorsOfCase4(g, "Ed,perm"), std::vector<std::string>{"0.80"});
  EXPECT_EQ(g.maxLK, static_cast<int>(g.lkData.results.size()));
  EXPECT_EQ(g.LKErstellen, 0);
}

// Results calculated with values another position gave (a support reaction,
// a single value of its variable sheet) no longer belong to the input once
// that position gives others: `info` says so, as `calc` would find.
TEST_F(LoadsE2E, InfoCallsResultsStaleWhenATakenOverValueChanged) {
  struct Case {
    const char* name;
    std::function<void(RDoc)> takeOver;        // into the destination
    std::function<void(const std::string&)> change;  // the source, by its file
  };
  const std::string source = home_.file("Rahmen R5.tkx");
  const auto setSource = [](const std::string& file, const char* from, const char* to) {
    std::string text = ReadFile(file);
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, std::string(from).size(), to);
    std::ofstream(file, std::ios::binary) << text;
  };
  const Case cases[] = {
      {"support reaction",
       [](RDoc d) {
         AddFrameTakeOver(d);
       },
       [&](const std::string& file) { setSource(file, "val=\"12\"", "val=\"18\""); }},
      {"single value",
       [](RDoc d) {
         const RElem sheet = RIDOZ_AddChildElement(RIDOZ_GetHandleByPath(d, "input"), "vardef");
         RIDOZ_SetDouble(sheet, "version", 1.1);
         RIDOZ_SetInt(sheet, "numOfEntries", 1);
         const RElem e = RIDOZ_AddChildElement(sheet, "entry");
         RIDOZ_SetInt(e, "idx", 0);
         RIDOZ_SetInt(e, "type", 6);
         RIDOZ_SetString(e, "varPath", "Rahmen R5\\Stiel\\z-z\\3: Nutzlast\\max A");
         RIDOZ_SetString(e, "varName", "A3");
         RIDOZ_SetDouble(e, "value", 0.0);
         // Load 3 (load case 2, 15 kN/m) takes the value as its ordinate.
         const RElem l = RIDOZ_GetHandleByPath(d, "input\\loads\\load_2");
         RIDOZ_SetString(RIDOZ_AddChildElement(l, "val0"), "exp", "A3");
         RIDOZ_SetString(RIDOZ_AddChildElement(l, "val1"), "exp", "A3");
       },
       [&](const std::string& file) { setSource(file, "val=\"12\"", "val=\"18\""); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(source);
    fs::copy_file(grum::test::SourcePath("tests/loads/fixtures/takeover/Rahmen R5.tkx"), source);
    const std::string file = home_.file(std::string("Decke ") + c.name + ".tkx");
    fs::copy_file(grum::test::SourcePath("examples/zweifeldtraeger.tkx"), file);
    {
      const RDoc d = RIDOZ_OpenDoc(file);
      c.takeOver(d);
      ASSERT_TRUE(RIDOZ_SaveDoc(d));
      RIDOZ_CloseDoc(d);
    }
    const GrumRun first = Grum("calc '" + file + "'");
    ASSERT_EQ(first.code, 0) << first.out;
    EXPECT_NE(Grum("info '" + file + "'").out.find("sie gehören zur Eingabe"), std::string::npos);

    c.change(source);
    const GrumRun info = Grum("info '" + file + "'");
    EXPECT_EQ(info.out.find("sie gehören zur Eingabe"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Ergebnisse: veraltet"), std::string::npos) << info.out;
    // The file itself is left as it was.
    const std::string stored = ReadFile(file);
    Grum("info '" + file + "'");
    EXPECT_EQ(ReadFile(file), stored);
  }
}

// ---- no combinations ----------------------------------------------------------------------------------------

// Load cases without combinations: the load cases are calculated (their
// support reactions are reported), nothing is combined or designed, and both
// the calculation and the report say so instead of showing "erf. As 0.00"
// and extremes of 0.00.
TEST_F(LoadsE2E, WithoutCombinationsNothingIsDesignedAndTheReportSaysSo) {
  CGrumData g;
  MakeCalcBeam(g, {6.0}, 30.0, 60.0, 10);
  g.BetonID = 3;
  SetLoadCases(g, {1});
  AddLineLoad(g, 1, 0, 20.0, 0.0, 6.0);
  const std::string file = Save(g, "ohne LK.tkx");
  const GrumRun r = Grum("report --alle '" + file + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("keine Lastkombinationen: keine Bemessung"), std::string::npos) << r.out;
  const auto doc = grum::rtf::ReadRtfFile(home_.file("ohne LK.rtf"));
  ASSERT_TRUE(doc.has_value());
  const std::string text = doc->Text();
  EXPECT_NE(text.find("keine Lastkombinationen: keine Bemessung"), std::string::npos);
  EXPECT_NE(text.find("keine Lastkombinationen: keine Extremwerte"), std::string::npos);
  EXPECT_EQ(text.find("Extremum Schnittgrößen"), std::string::npos) << "no extremes of no combination";
  for (const char* designed : {"Biegebemessung", "Schubbemessung", "erf. As", "Statisch erforderliche Bewehrung"})
    EXPECT_EQ(text.find(designed), std::string::npos) << designed;
  // The load case itself is calculated: M = q L² / 8 = 90 kNm at 3 m.
  EXPECT_NE(r.out.find("90.000 bei x =    3.000 m (LF 1)"), std::string::npos) << r.out;
}

// ---- combination rules ------------------------------------------------------------------------------------------

// A stored rule outside the rule's grammar used to be read up to the garbage
// ("1.5E1" as 1.51, "x" as 0, "2*1.5" as 1.5) and calculated with exit 0; now
// the calculation stops naming the combination and the file stays as it was.
TEST_F(LoadsE2E, AStoredRuleOutsideTheGrammarStopsTheCalculation) {
  const struct {
    const char* name;
    const char* rule;
    const char* why;
  } kCases[] = {
      {"exponent", "1.35*(1)+1.5E1*(2)", "bei Zeichen 13 (\"E\") wird \"*\" oder \"(\" erwartet."},
      {"buchstabe", "x*(2)", "bei Zeichen 1 (\"x\") wird ein Faktor oder \"(\" erwartet."},
      {"zwei Faktoren", "2*1.5*(2)", "bei Zeichen 3 (\"1\") wird \"(\" erwartet."},
  };
  const std::string stored = R"x(regel="1.35*(1)+1.50*(2)" regelUser="1.35*(1)+1.50*(2)")x";
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string bytes = ReadFile(grum::test::SourcePath("examples/zweifeldtraeger.tkx"));
    const std::size_t at = bytes.find(stored);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, stored.size(), "regel=\"" + std::string(c.rule) + "\" regelUser=\"" + c.rule + "\"");
    const std::string file = home_.file(std::string(c.name) + ".tkx");
    grum::test::WriteFile(file, bytes);
    const GrumRun r = Grum("calc '" + file + "'");
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("Lastkombination 3: Die Regel \"" + std::string(c.rule) + "\" ist nicht lesbar: " + c.why),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Die Datei bleibt unverändert."), std::string::npos) << r.out;
    EXPECT_EQ(ReadFile(file), bytes);
    EXPECT_FALSE(fs::exists(home_.file(std::string(c.name) + ".rtf")));
  }
}

// Load cases that no combination holds (load case 2 is named by none, load
// case 3 only with factor 0) are calculated, and both the run and the report
// say that they feed no extreme value and no design; a position whose load
// cases are all combined gets no such note.
TEST_F(LoadsE2E, LoadCasesInNoCombinationAreNamed) {
  CGrumData g;
  MakeCalcBeam(g, {6.0}, 30.0, 60.0, 10);
  g.BetonID = 3;
  SetLoadCases(g, {1, 2, 2});
  AddLineLoad(g, 1, 0, 20.0, 0.0, 6.0);
  AddLineLoad(g, 2, 0, 10.0, 0.0, 6.0);
  AddLineLoad(g, 3, 0, 5.0, 0.0, 6.0);
  SetCombinations(g, {{"Ed", "1.35*(1)+0*(3)"}, {"Ed,perm", "1.00*(1)"}});
  // Formed under the design code's combination code (EC2: EN 1990), so the
  // calculation keeps these rules instead of forming them anew.
  g.lkData.norm = 3;
  const std::string file = Save(g, "ungenutzt.tkx");
  const GrumRun r = Grum("report --alle '" + file + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  const std::string note =
      "Die Lastfälle 2, 3 sind in keiner Lastkombination enthalten: sie werden berechnet, gehen aber in keine "
      "Extremwerte und keine Bemessung ein.";
  EXPECT_NE(r.out.find(note), std::string::npos) << r.out;
  const auto doc = grum::rtf::ReadRtfFile(home_.file("ungenutzt.rtf"));
  ASSERT_TRUE(doc.has_value());
  EXPECT_NE(doc->Text().find(note), std::string::npos);

  const std::string example = Example();
  const GrumRun all = Grum("report --alle '" + example + "'");
  EXPECT_EQ(all.code, 0) << all.out;
  EXPECT_EQ(all.out.find("in keiner Lastkombination"), std::string::npos) << all.out;
  const auto exampleDoc = grum::rtf::ReadRtfFile(home_.file("zweifeldtraeger.rtf"));
  ASSERT_TRUE(exampleDoc.has_value());
  EXPECT_EQ(exampleDoc->Text().find("in keiner Lastkombination"), std::string::npos);
}

// ---- combination code -----------------------------------------------------------------------------------------

// The header's "lknorm" sets the combination code after the combinations are
// read; the examples (EC2, combination code 3 "EC") carried 0 there, so every
// calculation replaced their EN 1990 factors by those of DIN 1055-100. They
// now agree, and a calculation leaves the factors as they are.
TEST_F(LoadsE2E, ShippedExamplesKeepTheirCombinationCodeAndFactors) {
  for (const char* name : {"zweifeldtraeger.tkx", "plattenbalken_voute.tkx", "fundamentbalken.tkx"}) {
    const std::string file = Example(name);
    const std::string before = StoredFactors(file);
    const GrumRun r = Grum("calc '" + file + "'");
    ASSERT_EQ(r.code, 0) << name << "\n" << r.out;
    EXPECT_EQ(StoredFactors(file), before) << name;
    EXPECT_EQ(r.out.find("Beiwerte"), std::string::npos) << name << "\n" << r.out;
    EXPECT_NE(before.find("lknorm=3;"), std::string::npos) << name;
  }
}

// A position whose header names another combination code than its design
// code asks for: the calculation goes by the design code (EC2: EN 1990), says
// that the two differ, and keeps the EN 1990 factors (Table A1.2(A)
// gamma_G,sup 1.10, Table A1.1 psi1 wind 0.2) instead of taking DIN 1055-100's.
TEST_F(LoadsE2E, ACalculationThatChangesTheCombinationCodeSaysSo) {
  const std::string file = Example();
  const std::string before = StoredFactors(file);
  {
    const RDoc d = RIDOZ_OpenDoc(file);
    RIDOZ_SetInt(RIDOZ_GetHandleByPath(d, "info"), "lknorm", 0);
    ASSERT_TRUE(RIDOZ_SaveDoc(d));
    RIDOZ_CloseDoc(d);
  }
  const GrumRun r = Grum("calc '" + file + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("verlangt Lastkombinationen nach EC; die Position nennt DIN 1055-100. Die Lastkombinationen "
                       "werden nach EC gerechnet."),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("gamma_g_sup 1.1 → 1"), std::string::npos) << r.out;
  EXPECT_EQ(StoredFactors(file), before);
}

// Combinations stored under "EC_NAF" (5), whose factors are the EN 1990
// recommended values, calculated under "EC" (3): the code changes, no factor
// does. The note says so instead of announcing replaced factors and listing
// none.
TEST_F(LoadsE2E, ACodeChangeWithTheSameFactorsListsNoReplacement) {
  const std::string file = Example();
  {
    const RDoc d = RIDOZ_OpenDoc(file);
    RIDOZ_SetInt(RIDOZ_GetHandleByPath(d, "input\\lastUeberlagerung"), "lknorm", 5);
    ASSERT_TRUE(RIDOZ_SaveDoc(d));
    RIDOZ_CloseDoc(d);
  }
  const GrumRun r = Grum("calc '" + file + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  const std::size_t at = r.out.find("nach EC_NAF (5) gespeichert und werden nach EC (3) gerechnet");
  ASSERT_NE(at, std::string::npos) << r.out;
  const std::string line = r.out.substr(at, r.out.find('\n', at) - at);
  EXPECT_EQ(line.find("werden ersetzt"), std::string::npos) << line;
  EXPECT_NE(line.find("die Beiwerte bleiben dieselben."), std::string::npos) << line;
}

// Combinations changed by hand under EC, the design code then set to DIN
// 1045-1: the input check stops the run and asks for them to be formed anew.
// Nothing is calculated, so no message may say they are calculated under
// DIN 1055-100 or that their factors are replaced.
TEST_F(LoadsE2E, HandMadeCombinationsOfAnotherCodeStopWithoutSayingTheyAreCalculated) {
  const std::string file = Example();
  {
    const RDoc d = RIDOZ_OpenDoc(file);
    const RElem system = RIDOZ_GetHandleByPath(d, "input\\system");
    RIDOZ_SetInt(system, "Norm", 0);
    RIDOZ_SetInt(system, "LKManuell", 1);
    ASSERT_TRUE(RIDOZ_SaveDoc(d));
    RIDOZ_CloseDoc(d);
  }
  const std::string before = ReadFile(file);
  const GrumRun r = Grum("calc '" + file + "'");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find("Die von Hand geänderten Lastkombinationen sind nach EC gebildet"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("gerechnet"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("werden ersetzt"), std::string::npos) << r.out;
  EXPECT_TRUE(ReadFile(file) == before);
}

// Generated combinations stored with factors that are not those of their own
// code now (a position saved under a table since corrected, or stored with
// another code's factors under this code's number) are formed anew before
// the calculation, as those of another code are: a calculation must not go
// on with rules whose factors the note says are replaced.
//   EN 1990 Table A1.1, category A: psi2 = 0.3 (stored 0.2, rules 0.20*(2)).
//   SIA 260 Table 1, type 2: gamma_G,inf = 0.80 (stored EN 1990's 1.00).
TEST_F(LoadsE2E, CombinationsFormedWithOtherFactorsAreFormedAnew) {
  struct Case {
    const char* what;
    std::function<void(RDoc)> change;
    const char* expected;  // a rule the code's factors form
    const char* stale;     // a rule only the stored factors formed
  };
  const Case cases[] = {
      {"old psi2 of category A",
       [](RDoc d) {
         const RElem lu = RIDOZ_GetHandleByPath(d, "input\\lastUeberlagerung");
         const RElem sb = RIDOZ_FindFirstChild(lu, "sicherheitsbeiwerte");
         for (RElem k = RIDOZ_FindFirstChild(sb, "kombinationsbeiwerte"); k != 0;
              k = RIDOZ_FindNextChild(k, "kombinationsbeiwerte"))
           if (RIDOZ_GetString(k, "name") == "Nutzlasten Kat. A: Wohnflächen") RIDOZ_SetDouble(k, "psi2", 0.2);
         const RElem results = RIDOZ_FindFirstChild(lu, "results");
         for (RElem r = RIDOZ_FindFirstChild(results, "result"); r != 0; r = RIDOZ_FindNextChild(r, "result")) {
           for (const char* a : {"regel", "regelUser"}) {
             std::string rule = RIDOZ_GetString(r, a);
             for (std::size_t at; (at = rule.find("0.30*")) != std::string::npos;) rule.replace(at, 5, "0.20*");
             RIDOZ_SetString(r, a, rule);
           }
         }
       },
       "1.00*(1)+0.30*(2)", "0.20*("},
      {"SIA 260 named, EN 1990 stored",
       [](RDoc d) {
         RIDOZ_SetInt(RIDOZ_GetHandleByPath(d, "input\\system"), "Norm", 2);
         RIDOZ_SetInt(RIDOZ_GetHandleByPath(d, "info"), "lknorm", 2);
         RIDOZ_SetInt(RIDOZ_GetHandleByPath(d, "input\\lastUeberlagerung"), "lknorm", 2);
       },
       "0.80*(1)+1.50*(2)", "1.00*(1)+1.50*("},
  };
  for (const Case& c : cases) {
    const std::string file = Example();
    {
      const RDoc d = RIDOZ_OpenDoc(file);
      c.change(d);
      ASSERT_TRUE(RIDOZ_SaveDoc(d));
      RIDOZ_CloseDoc(d);
    }
    const GrumRun r = Grum("calc '" + file + "'");
    ASSERT_EQ(r.code, 0) << c.what << "\n" << r.out;
    EXPECT_NE(r.out.find("neu gebildet"), std::string::npos) << c.what << "\n" << r.out;
    CGrumData g;
    ASSERT_TRUE(ReadPosition(file, g));
    bool expected = false, stale = false;
    for (const auto& k : g.lkData.results) {
      expected = expected || k.regel.find(c.expected) != std::string::npos;
      stale = stale || k.regel.find(c.stale) != std::string::npos;
    }
    EXPECT_TRUE(expected) << c.what;
    EXPECT_FALSE(stale) << c.what;
    EXPECT_EQ(g.maxLK, static_cast<int>(g.lkData.results.size())) << c.what;
    fs::remove(file);
  }
}

}  // namespace
