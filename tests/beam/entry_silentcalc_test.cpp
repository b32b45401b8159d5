// "SilentCalc" and "CreateEmptyDoc" through the command interface, in-process.
#include <gtest/gtest.h>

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
