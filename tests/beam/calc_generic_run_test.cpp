// The generic calculation run (CBaseData::Calculate) against calculation and
// report routines registered in-process under program records of their own.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <utility>

#include "docbase/base/basedata.h"
#include "docbase/base/calculate.h"
#include "platform/routines/routines.h"
#include "services/progdb/progdb.h"
#include "platform/fs/fs.h"
#include "tests/beam/data_test_util.h"

namespace {

struct Fake {
  int calls = 0, reports = 0;
  int calcFlag = -1, reportFlag = -1;
  std::function<void(RDoc)> body;    // default: a result with "abbruch" 0
  std::function<void(RDoc)> report;  // default: nothing
};
Fake g_fake;

int FakeCalc(RIDOZ_HANDLE doc, int flag) {
  ++g_fake.calls;
  g_fake.calcFlag = flag;
  if (g_fake.body) {
    g_fake.body(doc);
  } else {
    RIDOZ_SetInt(RIDOZ_AddChildElement(RIDOZ_GetRootElement(doc), "result"), "abbruch", 0);
  }
  return 1;
}

int FakeReport(RIDOZ_HANDLE doc, int flag) {
  ++g_fake.reports;
  g_fake.reportFlag = flag;
  if (g_fake.report) g_fake.report(doc);
  return 1;
}

// A position of the fake module: one input value, an input check that can fail.
class FakePosition : public CBaseData {
 public:
  bool CheckPlausibility(std::vector<std::string>& messages, int) override {
    if (!plausible) messages.push_back("Wert fehlt");
    return plausible;
  }
  void SaveToDoc(RDoc d) override {
    CBaseData::SaveToDoc(d);
    RIDOZ_SetDoubleByPath(d, "input", "wert", wert);
  }
  double wert = 1.0;
  bool plausible = true;
};

constexpr const char* kLib = "fakecalc.so";

void AddRecord(const char* prog, const char* calcLib, const char* calcProc, const char* rtfLib, const char* rtfProc) {
  CProgDB::ModuleEntry r;
  r.shortProgName = prog;
  r.progName = prog;
  r.calcDLLName = calcLib;
  r.calcProcName = calcProc;
  r.rtfDLLName = rtfLib;
  r.rtfProcName = rtfProc;
  r.progVersion = 1.0;
  GlobalProgDB().AddModule(prog, "", r);
}

class GenericRun : public grum::beam::testing::DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    g_fake = Fake();
    using grum::routines::Routine;
    grum::routines::Register(kLib, "calc", reinterpret_cast<Routine>(&FakeCalc));
    grum::routines::Register(kLib, "report", reinterpret_cast<Routine>(&FakeReport));
    AddRecord("FAKE", kLib, "calc", kLib, "report");
    AddRecord("FAKENOREP", kLib, "calc", "", "");
    AddRecord("FAKEHALFREP", kLib, "calc", kLib, "");
    AddRecord("FAKEMISSING", kLib, "nosuch", "", "");
    AddRecord("FAKENOLIB", "/nonexistent/libnosuch.so", "calc", "", "");
  }
  void TearDown() override {
    grum::routines::Unregister(kLib, "calc");
    grum::routines::Unregister(kLib, "report");
    DataTest::TearDown();
  }
  FakePosition& Position(const char* prog) {
    p_.progname = prog;
    p_.doc = NewDoc();
    return p_;
  }
  CFingerPrint StoredInput() {
    CFingerPrint fp;
    RIDOZ_GetBinData(RIDOZ_GetHandleByPath(p_.doc, "info"), "input_fingerprint", fp.bytes.data(), 16);
    return fp;
  }
  FakePosition p_;
};

TEST_F(GenericRun, UnchangedInputCallsNothingAndChangedInputCallsTheRoutine) {
  FakePosition& p = Position("FAKE");
  EXPECT_EQ(p.Calculate(0, 0), (CalcStatus{1, 1, 0, 0}));
  EXPECT_EQ(g_fake.calls, 1);
  EXPECT_EQ(g_fake.calcFlag, 0);
  EXPECT_FALSE(StoredInput().IsZero());
  EXPECT_FALSE(p.lastCalcUnchanged);
  // Nothing changed: no call, and the check is not reported as run.
  EXPECT_EQ(p.Calculate(0, 0), (CalcStatus{0, 0, 0, 0}));
  EXPECT_EQ(g_fake.calls, 1);
  EXPECT_TRUE(p.lastCalcUnchanged);
  p.wert = 2.0;
  EXPECT_EQ(p.Calculate(0, 0), (CalcStatus{1, 1, 0, 0}));
  EXPECT_EQ(g_fake.calls, 2);
  EXPECT_FALSE(p.lastCalcUnchanged);
  EXPECT_EQ(p.lastCalcStatus, (CalcStatus{1, 1, 0, 0}));
  EXPECT_EQ(g_fake.reports, 0) << "no output asked for";
  EXPECT_EQ(messages_.count(), 0u);
}

TEST_F(GenericRun, ACallDuringTheRunIsRefusedAndKeepsTheGuard) {
  FakePosition& p = Position("FAKE");
  CalcStatus nested;
  int busyInside = 0;
  g_fake.body = [&](RDoc d) {
    nested = p.Calculate(0, 0);
    busyInside = p.busy;
    RIDOZ_AddChildElement(RIDOZ_GetRootElement(d), "result");
  };
  EXPECT_EQ(p.Calculate(0, 0), (CalcStatus{1, 1, 0, 0}));
  EXPECT_EQ(nested, (CalcStatus{0, 1, 0, 0}));
  EXPECT_EQ(busyInside, 1);
  EXPECT_EQ(p.busy, 0);
  EXPECT_EQ(g_fake.calls, 1);
  // Without a document nothing runs.
  p.doc = 0;
  EXPECT_EQ(p.Calculate(0, 0), (CalcStatus{0, 1, 0, 0}));
  EXPECT_EQ(p.busy, 0);
}

TEST_F(GenericRun, AnExceptionInTheRoutineIsReportedAndRetriedNextTime) {
  FakePosition& p = Position("FAKE");
  g_fake.body = [](RDoc d) {
    RIDOZ_AddChildElement(RIDOZ_GetRootElement(d), "result");
    throw std::runtime_error("kaputt");
  };
  EXPECT_EQ(p.Calculate(0, 0), (CalcStatus{0, 0, 0, 0}));
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{"Fehler in der Rechenroutine."});
  EXPECT_TRUE(StoredInput().IsZero());
  EXPECT_EQ(p.busy, 0);
  g_fake.body = nullptr;
  EXPECT_EQ(p.Calculate(0, 0), (CalcStatus{1, 1, 0, 0}));
  EXPECT_EQ(g_fake.calls, 2);
}

TEST_F(GenericRun, AMissingLibraryOrRoutineDeletesNothingAndStoresNoFingerprint) {
  struct Case {
    const char* prog;
    std::string loaderMessage;
  };
  const std::vector<Case> cases = {
      {"FAKEMISSING", "Die Funktion 'nosuch' in der dll 'fakecalc.so' wurde nicht gefunden!"},
      {"FAKENOLIB", "Die dll '/nonexistent/libnosuch.so' wurde nicht gefunden!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prog);
    messages_.sink().Clear();
    FakePosition& p = Position(c.prog);
    const RElem root = RIDOZ_GetRootElement(p.doc);
    RIDOZ_SetString(RIDOZ_AddChildElement(root, "result"), "alt", "1");
    RIDOZ_AddChildElement(root, "exports");
    const CalcStatus s = p.Calculate(0, 0);
    EXPECT_EQ(s.bCalculated, 0);
    EXPECT_EQ(g_fake.calls, 0);
    EXPECT_EQ(messages_.texts(),
              (std::vector<std::string>{c.loaderMessage,
                                        "Fehler beim Aufruf der Berechnungsroutine.\nPosition kann nicht gerechnet werden"}));
    EXPECT_EQ(RIDOZ_GetString(RIDOZ_FindFirstChild(root, "result"), "alt"), "1");
    EXPECT_NE(RIDOZ_FindFirstChild(root, "exports"), 0u);
    EXPECT_TRUE(StoredInput().IsZero());
  }
}

TEST_F(GenericRun, OutcomeOfTheRoutineDecidesTheStatusAndTheFingerprint) {
  struct Case {
    const char* name;
    std::function<void(RDoc)> body;
    CalcStatus status;
    bool fingerprint;
  };
  const std::vector<Case> cases = {
      {"abbruch", [](RDoc d) { RIDOZ_SetInt(RIDOZ_AddChildElement(RIDOZ_GetRootElement(d), "result"), "abbruch", 1); },
       {0, 1, 0, 0}, false},
      {"results", [](RDoc d) { RIDOZ_SetInt(RIDOZ_AddChildElement(RIDOZ_GetRootElement(d), "results"), "abbruch", 0); },
       {1, 1, 0, 0}, true},
      {"nothing", [](RDoc) {}, {0, 1, 1, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePosition& p = Position("FAKE");
    g_fake.body = c.body;
    EXPECT_EQ(p.Calculate(0, 0), c.status);
    EXPECT_EQ(!StoredInput().IsZero(), c.fingerprint);
  }
  EXPECT_EQ(messages_.count(), 0u);
}

TEST_F(GenericRun, AFailedCheckCallsNothingAndClearsTheFingerprint) {
  FakePosition& p = Position("FAKE");
  ASSERT_EQ(p.Calculate(0, 0), (CalcStatus{1, 1, 0, 0}));
  p.plausible = false;
  p.wert = 5.0;
  EXPECT_EQ(p.Calculate(0, 0), (CalcStatus{0, 0, 0, 0}));
  EXPECT_EQ(g_fake.calls, 1);
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{"Wert fehlt"});
  EXPECT_TRUE(StoredInput().IsZero());
}

TEST_F(GenericRun, AWiredPlausibilityDialogGetsTheTextsOfAFailedCheckInsteadOfMessageBoxes) {
  std::vector<std::vector<std::string>> shown;
  CBaseData::PlausibilityTextsShower prev =
      std::exchange(CBaseData::PlausibilityTextsSeam(), [&](const std::vector<std::string>& t) { shown.push_back(t); });
  FakePosition& p = Position("FAKE");
  p.plausible = false;
  EXPECT_EQ(p.Calculate(0, 0), (CalcStatus{0, 0, 0, 0}));
  CBaseData::PlausibilityTextsSeam() = std::move(prev);
  EXPECT_EQ(g_fake.calls, 0);
  EXPECT_EQ(shown, (std::vector<std::vector<std::string>>{{"Wert fehlt"}}));
  EXPECT_EQ(messages_.count(), 0u);
  EXPECT_TRUE(StoredInput().IsZero());
}

TEST_F(GenericRun, AnUnknownProgramIsNamed) {
  FakePosition& p = Position("NIEMAND");
  EXPECT_EQ(p.Calculate(0, 0), (CalcStatus{0, 0, 0, 0}));
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{"Unbekannte Programm-Kennung NIEMAND/"});
  EXPECT_EQ(g_fake.calls, 0);
}

// The output file beside the position: the report routine writes it; only a
// stale or missing output calls it again, and nothing else creates it.
TEST_F(GenericRun, TheReportRunsOnlyForAStaleOutput) {
  grum::test::TempDir dir;
  FakePosition& p = Position("FAKE");
  const std::string file = dir.file("Pos.TKX");
  ASSERT_TRUE(RIDOZ_SaveDocAs(p.doc, file));
  const std::string rtf = dir.file("Pos.rtf");
  EXPECT_EQ(p.GetOutputFileName(), rtf);

  // First run: no output yet, so the report is not written; no file appears.
  EXPECT_EQ(p.Calculate(1, 1), (CalcStatus{1, 1, 0, 0}));
  EXPECT_EQ(g_fake.calcFlag, 0) << "the report routine writes the output";
  EXPECT_EQ(g_fake.reports, 1);
  EXPECT_EQ(g_fake.reportFlag, 1);
  EXPECT_FALSE(std::filesystem::exists(rtf)) << "storing the fingerprint creates nothing";

  // A report that writes the file: afterwards an unchanged position calls nothing.
  g_fake.report = [&](RDoc) { std::FILE* f = std::fopen(rtf.c_str(), "w"); std::fputs("{\\rtf1}", f); std::fclose(f); };
  p.Calculate(1, 1);
  EXPECT_EQ(g_fake.calls, 1);
  EXPECT_EQ(g_fake.reports, 2);
  EXPECT_EQ(p.Calculate(1, 1), (CalcStatus{0, 0, 0, 0}));
  EXPECT_EQ(g_fake.calls, 1);
  EXPECT_EQ(g_fake.reports, 2);
  // The output changed behind our back: only the report runs again.
  { std::FILE* f = std::fopen(rtf.c_str(), "a"); std::fputs(" ", f); std::fclose(f); }
  p.Calculate(1, 1);
  EXPECT_EQ(g_fake.calls, 1);
  EXPECT_EQ(g_fake.reports, 3);
  EXPECT_EQ(messages_.count(), 0u);
}

TEST_F(GenericRun, WithoutAFullReportRecordTheCalculationWritesTheOutput) {
  for (const char* prog : {"FAKENOREP", "FAKEHALFREP"}) {
    SCOPED_TRACE(prog);
    g_fake = Fake();
    grum::test::TempDir dir;
    FakePosition& p = Position(prog);
    ASSERT_TRUE(RIDOZ_SaveDocAs(p.doc, dir.file("pos.tkx")));
    ASSERT_EQ(p.Calculate(0, 0), (CalcStatus{1, 1, 0, 0}));
    // Input unchanged, output missing: the calculation runs again, with flag 1.
    EXPECT_EQ(p.Calculate(1, 1), (CalcStatus{1, 1, 0, 0}));
    EXPECT_EQ(g_fake.calls, 2);
    EXPECT_EQ(g_fake.calcFlag, 1);
    EXPECT_EQ(g_fake.reports, 0);
  }
}

TEST(OutputFileName, ReplacesOnlyTheFinalTkxAndKeepsThePath) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/Daten/Projekt A/Pos 1.tkx", "/Daten/Projekt A/Pos 1.rtf"},
      {"/Daten/ALT.TKX/Träger.Tkx", "/Daten/ALT.TKX/Träger.rtf"},
      {"/x/pos.tkx.bak", "/x/pos.tkx.bak.rtf"},
      {"pos", "pos.rtf"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(grum::docbase::OutputFileName(in), out) << in;
  EXPECT_EQ(grum::docbase::OutputFileName("/a/B.TKX", ".tmp.rtf"), "/a/B.tmp.rtf");
}

}  // namespace

namespace {

// The variable sheet goes into "rtfFiles" through its report writer, from a
// private temp file that is removed again; without a writer nothing is stored.
TEST_F(GenericRun, PreTextReportIsStoredFromAPrivateTempFile) {
  FakePosition& p = Position("FAKE");
  p.varDef.AppendEntry(std::make_unique<CVarDef::CVarDefVariable>());
  std::string written;
  auto& seam = grum::docbase::VarDefRtfSeam();
  seam = nullptr;  // the module's start-up may have installed the real writer
  p.WritePreTextRtf();
  EXPECT_EQ(RIDOZ_GetHandleByPath(p.doc, "rtfFiles"), 0u) << "no writer";
  seam = [&](CVarDef&, const std::string& path) {
    written = path;
    std::FILE* f = std::fopen(path.c_str(), "w");
    std::fputs("{\\rtf1 Variablen}", f);
    std::fclose(f);
    return true;
  };
  p.WritePreTextRtf();
  const RElem files = RIDOZ_GetHandleByPath(p.doc, "rtfFiles");
  const auto bytes = RIDOZ_GetBinDataVector(files, "vardef");
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "{\\rtf1 Variablen}");
  EXPECT_EQ(written.find(grum::fs::CurrentFolder()), std::string::npos) << "not in the working folder: " << written;
  EXPECT_FALSE(std::filesystem::exists(written));
  // The pre-text module itself has no pre-text report.
  RIDOZ_DeleteElement(files);
  p.progname = "Vesk";
  p.WritePreTextRtf();
  EXPECT_EQ(RIDOZ_GetHandleByPath(p.doc, "rtfFiles"), 0u);
  seam = nullptr;
}

}  // namespace
