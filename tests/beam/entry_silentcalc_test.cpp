// "SilentCalc" and "CreateEmptyDoc" through the command interface, in-process.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "beam/entry/exports.h"
#include "platform/fs/fs.h"
#include "services/calldoc/calldoc.h"
#include "services/progdb/progdb.h"
#include "tests/beam/calc_test_util.h"
#include "tests/beam/data_test_util.h"

namespace grum::beam::testing {
namespace {

class EntrySilentCalc : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    // Private temporary files go below the suite home.
    std::filesystem::create_directories(grum::fs::TempDir());
    // The module's own record, as its descriptor names it.
    CProgDB::ModuleEntry r;
    r.shortProgName = "GRUM";
    r.progName = "Elastisch gebetteter Balken";
    r.calcDLLName = r.rtfDLLName = r.DLLName = "libgrum.so";
    r.calcProcName = "calcFunc";
    r.rtfProcName = "RtfGrum";
    r.ProcName = "interfaceFunc";
    r.progVersion = 1.0;
    GlobalProgDB().AddModule("GRUM", "", r);
  }
  // Runs "SilentCalc" on `doc`; returns the state the command document carries.
  std::string SilentCalc(RDoc doc, RElem* summary = nullptr) {
    const RDoc cmd = CreateCallDoc("SilentCalc", true);
    CallDocAddParam(cmd, "int", static_cast<std::int32_t>(doc));
    EXPECT_EQ(interfaceFunc(cmd), 1);
    const RElem root = RIDOZ_GetRootElement(cmd);
    const std::string state = RIDOZ_GetString(root, grum::entry::kCalcStateAttr);
    if (summary) {
      const RElem s = RIDOZ_FindFirstChild(root, "summary");
      *summary = s ? RIDOZ_AddChildElement(RIDOZ_GetRootElement(Track(RIDOZ_CreateDoc("copy"))), "summary") : 0;
      if (s) RIDOZ_CloneElementTree(s, *summary);
    }
    RIDOZ_CloseDoc(cmd);
    return state;
  }
};

TEST_F(EntrySilentCalc, CalculatesThenKnowsTheInputIsUnchanged) {
  CGrumData g;
  MakeCalcBeam(g, {6.0}, 30.0, 60.0, 10);
  g.BetonID = 3;
  SetLoadCases(g, {1});
  AddLineLoad(g, 1, 0, 20.0, 0.0, 6.0);
  const RDoc d = Track(ToDocument(g));
  RElem summary = 0;
  EXPECT_EQ(SilentCalc(d, &summary), "calculated");
  EXPECT_TRUE(grum::entry::LastCalcOutcome().calculated);
  ASSERT_NE(summary, 0u);
  EXPECT_EQ(RIDOZ_GetInt(summary, "fields"), 1);
  EXPECT_EQ(RIDOZ_GetInt(summary, "parts"), 10);
  // max M = q L² / 8 = 90 kNm at 3 m, from load case 1.
  const RElem m = RIDOZ_FindFirstChildWithAttr(summary, "quantity", "M");
  EXPECT_NEAR(RIDOZ_GetDouble(m, "value"), 90.0, 1e-9);
  EXPECT_NEAR(RIDOZ_GetDouble(m, "x"), 3.0, 1e-12);
  EXPECT_EQ(RIDOZ_GetString(m, "source"), "LF 1");
  EXPECT_NE(RIDOZ_GetHandleByPath(d, "result\\LFSchnittgroessen"), 0u);

  EXPECT_EQ(SilentCalc(d, &summary), "unchanged");
  EXPECT_NEAR(RIDOZ_GetDouble(RIDOZ_FindFirstChildWithAttr(summary, "quantity", "M"), "value"), 90.0, 1e-9);
  // This test program installs no report routine: RtfGrum says so; without
  // a combination the calculation says that nothing was designed.
  for (const std::string& t : messages_.texts())
    EXPECT_TRUE(t == "Die Ausgabe ist in dieser Version noch nicht verfügbar." ||
                t == "keine Lastkombinationen: keine Bemessung")
        << t;
}

// The combinations follow the design code. The two-span example stores
// combinations formed under EC (gamma_G,inf 1.0, EN 1990 Table A1.2(B));
// under SIA 262 they are formed under SIA 260 (gamma_G,inf 0.80, SIA 260
// Table 3), and a combination code in the header that is not the design
// code's is named.
TEST_F(EntrySilentCalc, CombinationsFollowTheDesignCode) {
  const RDoc d = Track(RIDOZ_OpenDoc(grum::test::SourcePath("examples/zweifeldtraeger.tkx")));
  ASSERT_NE(d, 0u);
  const RElem root = RIDOZ_GetRootElement(d);
  const RElem system = RIDOZ_GetHandleByPath(d, "input\\system");
  const RElem info = RIDOZ_FindFirstChild(root, "info");
  ASSERT_NE(system, 0u);
  ASSERT_NE(info, 0u);
  auto rules = [&] {
    std::vector<std::string> out;
    const RElem rs = RIDOZ_GetHandleByPath(d, "input\\lastUeberlagerung\\results");
    for (RElem r = RIDOZ_FindFirstChild(rs, "result"); r != 0; r = RIDOZ_FindNextChild(r, "result"))
      out.push_back(RIDOZ_GetString(r, "regel"));
    return out;
  };
  auto anyStarts = [](const std::vector<std::string>& all, const std::string& head) {
    return std::any_of(all.begin(), all.end(), [&](const std::string& r) { return r.rfind(head, 0) == 0; });
  };
  std::size_t from = 0;  // messages of the current run start here
  auto said = [&](const std::string& text) {
    const std::vector<std::string> all = messages_.texts();
    return std::any_of(all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end(),
                       [&](const std::string& t) { return t.find(text) != std::string::npos; });
  };
  ASSERT_TRUE(anyStarts(rules(), "1.00*(1)+1.50*(2)"));

  // SIA 262 chosen, the combinations still under EC: formed anew.
  RIDOZ_SetInt(system, "Norm", 2);
  EXPECT_EQ(SilentCalc(d), "calculated");
  EXPECT_TRUE(said("Die Bemessungsnorm SIA 262 verlangt Lastkombinationen nach SIA 260:2003; die Position nennt EC."));
  EXPECT_TRUE(said("Die Lastkombinationen waren nach EC gebildet; sie wurden nach SIA 260:2003 neu gebildet"));
  EXPECT_TRUE(anyStarts(rules(), "0.80*(1)+1.50*(2)"));
  EXPECT_FALSE(anyStarts(rules(), "1.00*(1)+1.50*(2)"));
  EXPECT_EQ(RIDOZ_GetInt(info, "lknorm"), 2);

  // Only the header names EC: named, and the SIA combinations stay.
  from = messages_.count();
  const std::vector<std::string> sia = rules();
  RIDOZ_SetInt(info, "lknorm", 3);
  SilentCalc(d);
  EXPECT_TRUE(said("Die Bemessungsnorm SIA 262 verlangt Lastkombinationen nach SIA 260:2003; die Position nennt EC."));
  EXPECT_FALSE(said("neu gebildet"));
  EXPECT_EQ(rules(), sia);
  EXPECT_EQ(RIDOZ_GetInt(info, "lknorm"), 2);

  // Back to EC 2 with the header naming EC, the combinations still under SIA.
  from = messages_.count();
  RIDOZ_SetInt(system, "Norm", 1);
  RIDOZ_SetInt(info, "lknorm", 3);
  EXPECT_EQ(SilentCalc(d), "calculated");
  EXPECT_TRUE(said("Die Lastkombinationen waren nach SIA 260:2003 gebildet; sie wurden nach EC neu gebildet"));
  EXPECT_FALSE(anyStarts(rules(), "0.80*("));
  EXPECT_TRUE(anyStarts(rules(), "1.00*(1)+1.50*(2)"));
}

TEST_F(EntrySilentCalc, StoppedAndEmptyRunsAreToldApart) {
  CGrumData g;
  MakeCalcBeam(g, {6.0}, 30.0, 60.0, 10);
  g.BetonID = 500;
  SetLoadCases(g, {1});
  AddLineLoad(g, 1, 0, 20.0, 0.0, 6.0);
  const RDoc stops = Track(ToDocument(g));
  EXPECT_EQ(SilentCalc(stops), "stopped");
  EXPECT_FALSE(grum::entry::LastCalcOutcome().calculated);
  EXPECT_EQ(RIDOZ_FindFirstChild(RIDOZ_GetRootElement(stops), "result"), 0u);

  const RDoc cmd = CreateCallDoc("CreateEmptyDoc", true);
  CallDocAddParam(cmd, "CWnd*", 0);
  const RDoc empty = Track(static_cast<RDoc>(interfaceFunc(cmd)));
  RIDOZ_CloseDoc(cmd);
  ASSERT_NE(empty, 0u);
  EXPECT_EQ(RIDOZ_GetString(RIDOZ_GetRootElement(empty), "progname"), "GRUM");
  EXPECT_EQ(SilentCalc(empty), "noloadcase");

  EXPECT_EQ(SilentCalc(0), "stopped") << "no document";
  const RDoc wrong = CreateCallDoc("SilentCalc", true);
  CallDocAddParam(wrong, "double", 1);
  EXPECT_EQ(interfaceFunc(wrong), 0);
  EXPECT_EQ(RIDOZ_GetString(RIDOZ_GetRootElement(wrong), grum::entry::kCalcStateAttr), "");
  RIDOZ_CloseDoc(wrong);
  EXPECT_EQ(messages_.texts().back(), "Type mismatch!");
}

TEST_F(EntrySilentCalc, TheInputCheckStopsTheRunWithItsMessageAndKeepsTheDocument) {
  CGrumData g;
  MakeCalcBeam(g, {6.0}, 30.0, 60.0, 10);
  // d1 + d2 = 50 + 10 = 60 cm = h: no lever arm is left.
  g.Querschnitte[0].d1 = 50.0;
  g.Querschnitte[0].d2 = 10.0;
  SetLoadCases(g, {1});
  AddLineLoad(g, 1, 0, 20.0, 0.0, 6.0);
  const RDoc d = Track(ToDocument(g));
  EXPECT_EQ(SilentCalc(d), "stopped");
  EXPECT_FALSE(grum::entry::LastCalcOutcome().calculated);
  EXPECT_EQ(RIDOZ_GetHandleByPath(d, "result\\LFSchnittgroessen"), 0u);
  EXPECT_EQ(messages_.texts(),
            (std::vector<std::string>{"Querschnitt Feld 1: d1 + d2 = 60.00 cm ist nicht kleiner als die Höhe h = "
                                      "60.00 cm. (Seite \"System und Querschnitt\", Tabelle \"System\", Zeile 2, "
                                      "Spalte \"Querschnitt\")"}));
  CGrumData after;
  after.ReadFromDoc(d);
  EXPECT_EQ(after.Querschnitte[0].d1.GetValue(), 50.0);
}

}  // namespace
}  // namespace grum::beam::testing
