// The RTF report of a beam position: every chapter written for positions
// built in memory (some calculated by the beam library, some with envelope
// values set by hand so that each row is known), read back with the RTF
// reader; the driver's files (report, pictures, temporary files).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "beam/calc/calculation.h"
#include "beam/data/grumdata.h"
#include "beam/design/design_sections.h"
#include "docbase/base/calculate.h"
#include "output/report/report.h"
#include "output/report/section_drawing.h"
#include "platform/kurvex/kurvex2d.h"
#include "platform/fs/fs.h"
#include "platform/kurvex/videvude.h"
#include "platform/rtf/rtf_reader.h"
#include "platform/rtf/rtf_writer.h"
#include "reinforcement/rfdata.h"
#include "services/materials/lomi.h"
#include "tests/beam/calc_test_util.h"
#include "tests/beam/data_test_util.h"
#include "tests/support/testsupport.h"

namespace fs = std::filesystem;
using namespace grum::beam::testing;
using grum::rtf::ParsedDocument;
using grum::rtf::ParsedTable;

namespace {

class NoSettings : public grum::rtf::RtfSettingsStore {
 public:
  std::optional<std::string> Get(std::string_view) override { return std::nullopt; }
  bool Set(std::string_view, std::string_view, std::string*) override { return true; }
};

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureTestHome(); }

  // Runs `body` inside a document of its own and reads it back.
  ParsedDocument Chapter(const std::function<void()>& body) {
    grum::rtf::RtfWriter w(std::make_shared<NoSettings>());
    grum::rtf::ScopedRtfWriter scoped(&w);
    const std::string path = dir_.file("chapter.rtf");
    RtfInitialize();
    RtfSetOutputFile(path);
    EXPECT_TRUE(RtfBeginDocument("", 0, 1, 1, grum::rtf::MakeRtfOptions({"nologo"})));
    body();
    EXPECT_TRUE(RtfEndDocument(0));
    ParsedDocument doc = grum::rtf::ReadRtf(grum::test::ReadFile(path));
    EXPECT_TRUE(doc.problems.empty());
    return doc;
  }

  // Saves the position as "<name>" in the test folder and writes its report.
  ParsedDocument Report(CGrumData& g, const std::string& name = "pos.tkx", int* result = nullptr) {
    const RDoc d = ToDocument(g);
    const std::string path = dir_.file(name);
    EXPECT_TRUE(RIDOZ_SaveDocAs(d, path));
    const int r = grum::report::RtfGrumReport(d, 1);
    if (result != nullptr) *result = r;
    RIDOZ_CloseDoc(d);
    const std::string rtf = (fs::path(path).parent_path() / (fs::path(path).stem().string() + ".rtf")).string();
    if (!fs::is_regular_file(rtf)) return {};
    auto doc = grum::rtf::ReadRtfFile(rtf);
    if (!doc) return {};
    EXPECT_TRUE(doc->problems.empty());
    return *doc;
  }

  grum::test::TempDir dir_;
};

// The table that follows the paragraph `caption` (nullptr when there is none).
const ParsedTable* TableAfter(const ParsedDocument& doc, const std::string& caption) {
  for (std::size_t i = 0; i < doc.blocks.size(); ++i)
    if (doc.blocks[i].kind == grum::rtf::ParsedBlock::Kind::Paragraph && doc.blocks[i].paragraph.Text() == caption)
      for (std::size_t j = i + 1; j < doc.blocks.size(); ++j)
        if (doc.blocks[j].kind == grum::rtf::ParsedBlock::Kind::Table) return &doc.blocks[j].table;
  return nullptr;
}

std::vector<std::string> ParagraphTexts(const ParsedDocument& doc) {
  std::vector<std::string> out;
  for (const auto* p : doc.Paragraphs()) {
    const std::string t = p->Text();
    if (!t.empty() && t != " ") out.push_back(t);
  }
  return out;
}

bool Has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

// Rows of a table as texts, body rows only.
std::vector<std::vector<std::string>> Body(const ParsedTable& t) {
  std::vector<std::vector<std::string>> rows;
  for (const auto& r : t.rows) {
    if (r.header) continue;
    std::vector<std::string> cells;
    for (const auto& c : r.cells) cells.push_back(c.Text());
    rows.push_back(cells);
  }
  return rows;
}

double Num(const std::string& s) { return std::atof(s.c_str()); }

// A beam of the given fields with results set by hand: `parts` per field,
// every part `partLength` m, `combinations` rows of the envelope.
void HandResults(CGrumData& g, const std::vector<int>& parts, double partLength, int combinations) {
  std::vector<double> lengths;
  for (int n : parts) lengths.push_back(n * partLength);
  MakeCalcBeam(g, lengths);
  g.Teil = parts;
  g.StabLaengen.clear();
  int total = 0;
  for (int n : parts) total += n;
  g.StabLaengen.assign(static_cast<std::size_t>(total), partLength);
  g.maxLK = combinations;
  g.lkData.results.clear();
  for (int e = 0; e < combinations; ++e) {
    CLKData::LK_ResultType r;
    r.art = e % 2 == 0 ? "Ed" : "Ed,rare";
    r.regel = "1.00*(1)";
    g.lkData.results.push_back(r);
  }
  ASSERT_TRUE(g.envelope.Allocate(2 * total, combinations));
  g.Werto.assign(static_cast<std::size_t>(2 * total), 0.0);
  g.Wertu.assign(static_cast<std::size_t>(2 * total), 0.0);
}

// ---- the driver --------------------------------------------------------------------------

TEST_F(ReportTest, AllSwitchesOffWritesTheAnnotationsAndTheCalculationKind) {
  CGrumData g;
  MakeCalcBeam(g, {5.0});
  g.Anmerkungen[0] = "Vorbemerkung {a} \\b0 c";
  g.Anmerkungen[1] = "nicht gezeigt";
  g.Anmerkungen[5] = "Ergebnisse: Straße";
  const ParsedDocument doc = Report(g);
  EXPECT_EQ(ParagraphTexts(doc),
            (std::vector<std::string>{"Vorbemerkung {a} \\b0 c", "Ergebnisse: Straße", "Berechnungsart   l i n e a r"}));
  EXPECT_TRUE(doc.Tables().empty());
  EXPECT_TRUE(doc.Pictures().empty());

  BedAllFields(g, 10000.0, 30.0, true);
  const ParsedDocument nonlinear = Report(g);
  const auto texts = ParagraphTexts(nonlinear);
  EXPECT_TRUE(Has(texts, "Berechnungsart   n i c h t l i n e a r"));
  EXPECT_TRUE(Has(texts, "Bei Auftreten werden Flächenzugfedern iterativ ausgeschlossen"));
}

TEST_F(ReportTest, AStagedReportGoesToItsStagedFileAndLeavesTheReportBesideThePosition) {
  // A caller that saves the position first has the report staged; the one
  // beside the position is replaced by that caller after the save, never here.
  CGrumData g;
  MakeCalcBeam(g, {5.0});
  g.num_System = 1;
  const RDoc d = ToDocument(g);
  ASSERT_TRUE(RIDOZ_SaveDocAs(d, dir_.file("pos.tkx")));
  const std::string old = "{\\rtf1\\ansi alter Bericht\\par}";
  grum::test::WriteFile(dir_.file("pos.rtf"), old);
  grum::docbase::RequestStagedReport(d);
  EXPECT_EQ(grum::docbase::ReportTarget(d), dir_.file("pos.rtf"));  // nothing staged yet
  const std::string staged = dir_.file(".grum-report-test.rtf");
  RIDOZ_SetString(RIDOZ_FindFirstChild(RIDOZ_GetRootElement(d), "stagedOutput"), "file", staged);
  EXPECT_EQ(grum::docbase::ReportTarget(d), staged);
  EXPECT_EQ(grum::report::RtfGrumReport(d, 1), 1);
  EXPECT_EQ(grum::test::ReadFile(dir_.file("pos.rtf")), old);
  const auto doc = grum::rtf::ReadRtfFile(staged);
  ASSERT_TRUE(doc.has_value());
  EXPECT_TRUE(Has(ParagraphTexts(*doc), "Systemparameter"));
  // Taking the staged report removes the request: the document saves as before.
  EXPECT_EQ(grum::docbase::TakeStagedReport(d), staged);
  EXPECT_EQ(RIDOZ_FindFirstChild(RIDOZ_GetRootElement(d), "stagedOutput"), 0u);
  EXPECT_EQ(grum::docbase::ReportTarget(d), dir_.file("pos.rtf"));
  RIDOZ_CloseDoc(d);
}

TEST_F(ReportTest, PreTextAndReinforcementChapterAreInsertedFromTheDocument) {
  CGrumData g;
  MakeCalcBeam(g, {5.0});
  g.Anmerkungen[0] = "Anmerkung 0";
  g.rfData.bOutputTable = 1;
  auto write = [&](int separate) {
    g.rfData.bSeparateFile = separate;
    const RDoc d = ToDocument(g);
    const RElem files = RIDOZ_AddChildElement(RIDOZ_GetRootElement(d), "rtfFiles");
    grum::test::WriteFile(dir_.file("v.rtf"), "{\\rtf1\\ansi Vortext mit Formel\\par}");
    grum::test::WriteFile(dir_.file("b.rtf"), "{\\rtf1\\ansi Bewehrungskapitel\\par}");
    EXPECT_TRUE(RIDOZ_StoreFileInAttr(files, "vardef", dir_.file("v.rtf"), 1));
    EXPECT_TRUE(RIDOZ_StoreFileInAttr(files, "RFData", dir_.file("b.rtf"), 1));
    EXPECT_TRUE(RIDOZ_SaveDocAs(d, dir_.file("p.tkx")));
    EXPECT_EQ(grum::report::RtfGrumReport(d, 1), 1);
    RIDOZ_CloseDoc(d);
    return ParagraphTexts(*grum::rtf::ReadRtfFile(dir_.file("p.rtf")));
  };
  // The reinforcement chapter is made anew from "rfData" before the report: the
  // stale one stored in the document is replaced, or with a separate file the
  // chapter goes beside the position and the report holds none. The position
  // has no combination: the chapter says that nothing was designed.
  EXPECT_EQ(write(0), (std::vector<std::string>{"Anmerkung 0", "Vortext mit Formel", "Berechnungsart   l i n e a r",
                                                "Statisch erforderliche Bewehrung",
                                                "keine Lastkombinationen: keine Bemessung, keine Bewehrung"}));
  EXPECT_EQ(write(1), (std::vector<std::string>{"Anmerkung 0", "Vortext mit Formel", "Berechnungsart   l i n e a r"}));
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_.path())) names.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"p.tkx", "p.rtf", "p.bew.rtf", "v.rtf", "b.rtf"}))
      << "no temporary part stays";
}

TEST_F(ReportTest, OnlyMaterialsGiveTheChapterHeadingWithAnnotationsOneAndTwo) {
  CGrumData g;
  MakeCalcBeam(g, {5.0});
  g.num_Mate = 1;
  g.Anmerkungen[1] = "Steuerwerte";
  g.Anmerkungen[2] = "System";
  g.Anmerkungen[3] = "Bettung: nur mit Systemparametern";
  const auto texts = ParagraphTexts(Report(g));
  const std::vector<std::string> head(texts.begin(), texts.begin() + 4);
  EXPECT_EQ(head, (std::vector<std::string>{"Steuerwerte", "System", "Systembeschreibung", "Materialien"}));
  EXPECT_FALSE(Has(texts, "Bettung: nur mit Systemparametern"));
  EXPECT_FALSE(Has(texts, "Systemparameter"));
}

TEST_F(ReportTest, FilesPicturesAndFailures) {
  CGrumData g;
  MakeCalcBeam(g, {4.0, 4.0}, 30.0, 60.0, 2);
  SetLoadCases(g, {1});
  AddLineLoad(g, 1, 0, 10.0, 0.0, 4.0);
  SetCombinations(g, {{"Ed", "1.35*(1)"}});
  ASSERT_EQ(grum::beam::CalculateData(g), grum::beam::CalcOutcomeKind::Done);
  g.graf_System = g.graf_Querschnitt = g.graf_Lasten = g.graf_M = 1;
  g.BildBreite = 12.0;

  auto reportFolders = [] {
    std::set<std::string> s;
    if (!fs::is_directory(grum::fs::TempDir())) return s;
    for (const auto& e : fs::directory_iterator(grum::fs::TempDir()))
      if (e.path().filename().string().rfind("grum-report-", 0) == 0) s.insert(e.path().string());
    return s;
  };
  const auto before = reportFolders();
  const fs::path cwd = fs::current_path();
  std::set<std::string> cwdBefore;
  for (const auto& e : fs::directory_iterator(cwd)) cwdBefore.insert(e.path().string());

  // An upper-case ".TKX": the report is "POS.rtf" and the position stays.
  const ParsedDocument doc = Report(g, "POS.TKX");
  const std::string position = grum::test::ReadFile(dir_.file("POS.TKX"));
  EXPECT_NE(position.find("<root"), std::string::npos);
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_.path())) names.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"POS.TKX", "POS.rtf"}));
  EXPECT_EQ(reportFolders(), before) << "the picture folder is removed";
  std::set<std::string> cwdAfter;
  for (const auto& e : fs::directory_iterator(cwd)) cwdAfter.insert(e.path().string());
  EXPECT_EQ(cwdAfter, cwdBefore) << "nothing is written into the working directory";

  // System, load and moment pictures at the asked width, one section picture within 7 x 5.5 cm.
  const auto pictures = doc.Pictures();
  ASSERT_EQ(pictures.size(), 4u);
  for (const auto& p : pictures) EXPECT_EQ(p.type, "png");
  EXPECT_NEAR(pictures[0].WidthCm(), 12.0, 0.01);
  EXPECT_LE(pictures[1].WidthCm(), 7.0 + 1e-9);
  EXPECT_GT(pictures[1].WidthCm(), 3.0);
  EXPECT_NEAR(pictures[2].WidthCm(), 12.0, 0.01);
  EXPECT_NEAR(pictures[3].WidthCm(), 12.0, 0.01);
  const auto texts = ParagraphTexts(doc);
  EXPECT_TRUE(Has(texts, "Systemansicht XZ-Ebene"));
  EXPECT_TRUE(Has(texts, "Belastung Ansicht XZ-Ebene"));

  // A report that cannot be written is reported as failed and leaves no file.
  grum::test::RecordMessages messages;
  fs::create_directories(dir_.path() / "sub");
  fs::permissions(dir_.path() / "sub", fs::perms::owner_read | fs::perms::owner_exec);
  int result = -1;
  Report(g, "sub/../sub/x.tkx", &result);  // the save fails too; the report must not pretend
  fs::permissions(dir_.path() / "sub", fs::perms::owner_all);
  if (::geteuid() != 0) {  // root writes anywhere
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(fs::exists(dir_.path() / "sub" / "x.rtf"));
    EXPECT_GT(messages.count(), 0u);
  }
}

// A calculated two-field beam with every combination in the report: the same
// bytes whatever the number of threads that render the pictures; every
// chapter there when all are on and when it is on alone; pictures printed
// at no less than 150 pixels per inch.
TEST_F(ReportTest, FullReportTheSameOnAnyNumberOfThreadsAndEachChapterInIt) {
  CGrumData g;
  MakeCalcBeam(g, {4.0, 5.0}, 30.0, 60.0, 4);
  SetLoadCases(g, {1, 2, 2});
  AddLineLoad(g, 1, 0, 10.0, 0.0, 4.0);
  AddLineLoad(g, 1, 1, 10.0, 0.0, 5.0);
  AddLineLoad(g, 2, 0, 15.0, 0.0, 4.0);
  AddLineLoad(g, 3, 1, 20.0, 1.0, 3.0);
  SetCombinations(g, {{"Ed", "1.35*(1)+1.50*(2)"}, {"Ed", "1.35*(1)+1.50*(3)"}, {"Ed,rare", "1.00*(1)+1.00*(2)"}});
  ASSERT_EQ(grum::beam::CalculateData(g), grum::beam::CalcOutcomeKind::Done);
  g.Typ = 2;
  g.BildBreite = 16.0;
  struct Chapter {
    int CGrumData::*member;
    const char* text;  // a paragraph the chapter writes
  };
  const Chapter chapters[] = {
      {&CGrumData::num_System, "Systembeschreibung"},
      {&CGrumData::graf_System, "Systemansicht XZ-Ebene"},
      {&CGrumData::graf_Lasten, "Belastung Ansicht XZ-Ebene"},
      {&CGrumData::num_Last, "Belastungen"},
      // No bedding: no soil pressure, and the heading does not name it.
      {&CGrumData::num_VSP, "Schnittgrößen und Verformungen"},
      {&CGrumData::graf_M, "Schnittgrößen und Verformungen"},
      {&CGrumData::num_BiegeBem, "Biegebemessung"},
      {&CGrumData::graf_Aso, "Biegebemessung"},
      {&CGrumData::num_SchubBem, "Schubbemessung"},
      {&CGrumData::graf_Ass, "Schubbemessung"},
  };
  auto allSwitches = [&](int on) {
    for (int CGrumData::*m : {&CGrumData::num_System, &CGrumData::num_Quer, &CGrumData::num_Mate, &CGrumData::num_Last,
                              &CGrumData::num_VSP, &CGrumData::num_BiegeBem, &CGrumData::num_SchubBem,
                              &CGrumData::num_Auflager, &CGrumData::graf_System, &CGrumData::graf_Querschnitt,
                              &CGrumData::graf_Lasten, &CGrumData::graf_Verform, &CGrumData::graf_Q, &CGrumData::graf_M,
                              &CGrumData::graf_Aso, &CGrumData::graf_Asu, &CGrumData::graf_Ass, &CGrumData::graf_Press,
                              &CGrumData::graf_Auflager})
      g.*m = on;
  };
  allSwitches(1);
  std::string serial;
  ParsedDocument all;
  for (const char* threads : {"1", "4", "3"}) {
    const grum::test::EnvVar env("GRUM_THREADS", threads);
    all = Report(g);
    const std::string rtf = grum::test::ReadFile(dir_.file("pos.rtf"));
    if (serial.empty()) serial = rtf;
    else EXPECT_TRUE(rtf == serial) << threads << " threads give other bytes";
  }
  const auto texts = ParagraphTexts(all);
  for (const Chapter& c : chapters) EXPECT_TRUE(Has(texts, c.text)) << c.text;
  // System, loads, and per combination (3) and for the envelope several diagrams.
  const auto pictures = all.Pictures();
  EXPECT_GT(pictures.size(), 20u);
  for (const auto& p : pictures) {
    if (p.WidthCm() > 10.0) {
      EXPECT_GE(p.pixelWidth / (p.WidthCm() / 2.54), 150.0);
    }
  }

  // The report reads only what its chapters show: the same bytes as a
  // report of the whole position read.
  auto wholeRead = [&] {
    const RDoc d = ToDocument(g);
    EXPECT_TRUE(RIDOZ_SaveDocAs(d, dir_.file("pos.tkx")));
    const RElem input = RIDOZ_FindFirstChild(RIDOZ_GetRootElement(d), "input");
    if (const RElem rf = input != 0 ? RIDOZ_FindFirstChild(input, "rfData") : 0; rf != 0) CRFData::WriteRtf(rf, 1);
    CGrumData read;
    read.SetDefaults();
    read.ReadFromDoc(d);
    CRtf_Ausgabe report;
    report.data = &read;
    EXPECT_TRUE(report.WriteRtfDocument(d));
    RIDOZ_CloseDoc(d);
    return grum::test::ReadFile(dir_.file("pos.rtf"));
  };
  EXPECT_TRUE(wholeRead() == serial);
  for (const Chapter& c : chapters) {
    allSwitches(0);
    g.*c.member = 1;
    const ParsedDocument alone = Report(g);
    EXPECT_TRUE(Has(ParagraphTexts(alone), c.text)) << c.text;
    const std::string rtf = grum::test::ReadFile(dir_.file("pos.rtf"));
    EXPECT_TRUE(wholeRead() == rtf) << c.text;
  }
  allSwitches(0);
  g.graf_Auflager = 1;
  Report(g);
  const std::string supports = grum::test::ReadFile(dir_.file("pos.rtf"));
  EXPECT_TRUE(wholeRead() == supports);
}

// A beam without bedding has no soil pressure: with only its diagrams asked
// for, no chapter heading stands with nothing under it, in any scope.
TEST_F(ReportTest, SoilPressureAloneOnABeamWithoutBeddingWritesNoEmptyChapter) {
  CGrumData g;
  MakeCalcBeam(g, {4.0, 5.0}, 30.0, 60.0, 4);
  SetLoadCases(g, {1, 2});
  AddLineLoad(g, 1, 0, 10.0, 0.0, 4.0);
  AddLineLoad(g, 2, 1, 15.0, 0.0, 5.0);
  SetCombinations(g, {{"Ed", "1.35*(1)+1.50*(2)"}, {"Ed,rare", "1.00*(1)+1.00*(2)"}});
  ASSERT_EQ(grum::beam::CalculateData(g), grum::beam::CalcOutcomeKind::Done);
  ASSERT_TRUE(g.Bettung.Abschnitte.empty());
  for (int CGrumData::*m : {&CGrumData::num_System, &CGrumData::num_Quer, &CGrumData::num_Mate, &CGrumData::num_Last,
                            &CGrumData::num_VSP, &CGrumData::num_BiegeBem, &CGrumData::num_SchubBem,
                            &CGrumData::num_Auflager, &CGrumData::graf_System, &CGrumData::graf_Querschnitt,
                            &CGrumData::graf_Lasten, &CGrumData::graf_Verform, &CGrumData::graf_Q, &CGrumData::graf_M,
                            &CGrumData::graf_Aso, &CGrumData::graf_Asu, &CGrumData::graf_Ass, &CGrumData::graf_Auflager})
    g.*m = 0;
  g.graf_Press = 1;
  for (int scope : {0, 1, 2}) {
    g.Typ = scope;
    const auto texts = ParagraphTexts(Report(g));
    EXPECT_FALSE(Has(texts, "Schnittgrößen und Verformungen")) << "scope " << scope;
    EXPECT_FALSE(Has(texts, "Bodenpressung")) << "scope " << scope;
  }
}

TEST_F(ReportTest, AReportThatFailsHalfWayLeavesTheOldFile) {
  CGrumData g;
  MakeCalcBeam(g, {4.0});
  const std::string rtf = dir_.file("alt.rtf");
  grum::test::WriteFile(rtf, "{\\rtf1 alt}");
  // A folder where the report should go: the rename fails, the old file is not touched.
  fs::create_directories(dir_.path() / "blocked.rtf");
  grum::test::RecordMessages messages;
  int result = -1;
  Report(g, "blocked.tkx", &result);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(fs::is_directory(dir_.path() / "blocked.rtf"));
  EXPECT_GT(messages.count(), 0u);
  EXPECT_EQ(grum::test::ReadFile(rtf), "{\\rtf1 alt}");
  for (const auto& e : fs::directory_iterator(dir_.path()))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(ReportTest, NumbersDoNotDependOnTheLocale) {
  // The process's locale comes back however the test ends, so that no later
  // test of this program runs in German.
  struct LocaleGuard {
    std::string saved;
    LocaleGuard() {
      const char* old = setlocale(LC_ALL, nullptr);
      saved = old ? old : "C";
    }
    ~LocaleGuard() { setlocale(LC_ALL, saved.c_str()); }
  } guard;
  if (!setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale installed";
  CGrumData g;
  MakeCalcBeam(g, {2.5});
  g.Lager[1].cz = 1234.5;
  g.Querschnitte[0].theta = 37.5;
  SetLoadCases(g, {1});
  SetCombinations(g, {{"Ed", "1.00*(1)"}});
  g.num_System = g.num_Quer = g.num_Mate = 1;
  const ParsedDocument doc = Report(g);
  setlocale(LC_ALL, guard.saved.c_str());
  const ParsedTable* t = TableAfter(doc, "Systemparameter");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(Body(*t)[1][1], "2.50");
  EXPECT_EQ(Body(*t)[1][7], "1234.5");
  EXPECT_EQ(TableAfter(doc, "Querschnittsabmessungen")->CellText(1, 6), "37.50");
  EXPECT_EQ(doc.Tables().back()->CellText(2, 1), "500.00") << "database numbers read with a decimal point";
}

// ---- system and input ---------------------------------------------------------------------

TEST_F(ReportTest, SystemParametersShowSpringsBeddingAndSectionNumbers) {
  CGrumData g;
  MakeCalcBeam(g, {2.0, 3.0, 4.0});
  g.Lager[0].cz = -1.0;
  g.Lager[0].cmy = 0.0;
  g.Lager[1].cz = 1e-6;
  g.Lager[1].cmy = 12.3;
  g.Lager[2].cz = 12.3;
  g.Lager[2].cmy = -1.0;
  g.Lager[3].cz = 0.0;
  g.Querschnitte[2].hoehe = 80.0;  // a second section
  CBettung::Bett_Struct a, b;
  a.StartPos = 0, a.EndPos = 1, a.Bettungsziffer = 5000.0, a.Bettungsbreite = 50.0;
  // Overlaps: the last wins, as in the calculation (SystemParametersNameTheBeddingTheCalculationUsed).
  b.StartPos = 0, b.EndPos = 2, b.Bettungsziffer = 9000.0, b.Bettungsbreite = 60.0;
  g.Bettung.Abschnitte = {a, b};
  CRtf_Ausgabe r;
  r.data = &g;
  const ParsedDocument doc = Chapter([&] { r.WriteSystemParameters(); });
  const ParsedTable* t = TableAfter(doc, "Systemparameter");
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->rows.size(), 7u);
  EXPECT_TRUE(t->rows[0].header && t->rows[2].header && !t->rows[3].header);
  EXPECT_EQ(t->CellText(2, 4), "[kN/m³]");
  const std::vector<std::vector<std::string>> expected = {
      {"", "", "", "", "", "", "1", "starr", "frei"},
      {"1", "2.00", "2.00", "1", "9000.0", "60.0", "2", "frei", "12.3"},
      {"2", "3.00", "5.00", "1", "9000.0", "60.0", "3", "12.3", "starr"},
      {"3", "4.00", "9.00", "2", "-", "-", "4", "frei", "frei"},
  };
  EXPECT_EQ(Body(*t), expected);
}

TEST_F(ReportTest, SoilLayersOfABeddingFromStiffness) {
  CGrumData g;
  MakeCalcBeam(g, {3.0});
  CBettung::Bett_Struct one, many;
  one.Bsteife = 1, one.BodenName = "Kies {sandig}", one.Bettungsziffer = 12000.0, one.StartPos = 0, one.EndPos = 1;
  one.Tiefe[0] = 2.0, one.Steifeziffer[0] = 60000.0, one.ErsatzBreite = 0.8, one.ErsatzLaenge = 3.0,
  one.ErsatzFlaeche = 2.4;
  many = one;
  many.BodenName = "Schluff";
  many.Tiefe[1] = 4.0, many.Steifeziffer[1] = 0.5;  // too soft: no row
  many.Tiefe[2] = 6.0, many.Steifeziffer[2] = 20000.0;
  g.Bettung.Abschnitte = {one, many};
  CRtf_Ausgabe r;
  r.data = &g;
  const ParsedDocument doc = Chapter([&] { r.WriteSystemParameters(); });
  const ParsedTable* t = TableAfter(doc, "Bettungsparameter aus Steifeziffer");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->CellText(0, 1), "Steife-\nziffer");
  const std::vector<std::vector<std::string>> expected = {
      {"Kies {sandig}", "60000.00", "0.80", "3.00", "2.40", "2.00", "12000.00", "1", "2"},
      {"Boden", "60000.00", "0.80", "3.00", "2.40", "2.00", "", "", ""},
      {"Boden", "20000.00", "0.80", "3.00", "2.40", "6.00", "", "", ""},
      {"Schluff", "variiert", "0.80", "3.00", "2.40", "6.00", "12000.00", "1", "2"},
  };
  EXPECT_EQ(Body(*t), expected);
}

TEST_F(ReportTest, SectionDimensionsOfAHaunchedTBeamAndARectangle) {
  CGrumData g;
  MakeCalcBeam(g, {5.0, 5.0, 5.0});
  CGrumData::CQuer& t = g.Querschnitte[0];
  t.type = 1, t.art = 1, t.breite = 30.0, t.hoehe = 50.0, t.flanschbreite = 120.0, t.flanschhoehe = 18.0;
  t.breite1 = 30.0, t.hoehe1 = 75.0, t.flanschbreite1 = 120.0, t.flanschhoehe1 = 18.0, t.d1 = 4.0, t.d2 = 3.5,
  t.theta = 40.0;
  g.Querschnitte[1] = t;  // equal: number 1 again, no new rows
  g.Querschnitte[2].breite = 25.0;
  g.Querschnitte[2].hoehe = 55.0;
  g.Querschnitte[2].Schub = 1;
  CRtf_Ausgabe r;
  r.data = &g;
  const ParsedDocument doc = Chapter([&] { r.WriteSectionDimensions(); });
  const ParsedTable* tab = TableAfter(doc, "Querschnittsabmessungen");
  ASSERT_NE(tab, nullptr);
  std::vector<std::vector<std::string>> rows;
  for (const auto& row : tab->rows) {
    std::vector<std::string> cells;
    for (const auto& c : row.cells) cells.push_back(c.Text());
    rows.push_back(cells);
  }
  const std::vector<std::vector<std::string>> expected = {
      {"Plattenbalken", "Nr.", "b [cm]", "h [cm]", "bm [cm]", "hf [cm]", "d1 [cm]", "d2 [cm]", "θ [°]"},
      {"Flansch oben A", "1", "30.00", "50.00", "120.00", "18.00", "4.00", "3.50", "40.00"},
      {"Flansch oben E", "1", "30.00", "75.00", "120.00", "18.00", "4.00", "3.50", "40.00"},
      {"Rechteck", "Nr.", "b [cm]", "h [cm]", "d1 [cm]", "d2 [cm]", "θ [°]", "", ""},
      {"Balken, Schubbem. als Platte", "2", "25.00", "55.00", "3.00", "3.00", "45.00", "", ""},
  };
  EXPECT_EQ(rows, expected);

  // Rectangles only: no flange columns, so no empty ones either.
  for (int f = 0; f < 2; ++f) g.Querschnitte[f] = g.Querschnitte[2];
  const ParsedDocument rect = Chapter([&] { r.WriteSectionDimensions(); });
  tab = TableAfter(rect, "Querschnittsabmessungen");
  ASSERT_NE(tab, nullptr);
  ASSERT_EQ(tab->rows.size(), 2u);
  for (const auto& row : tab->rows) EXPECT_EQ(row.cells.size(), 7u);
  EXPECT_EQ(tab->CellText(0, 6), "θ [°]");
}

TEST_F(ReportTest, MaterialsFromTheDatabaseAndABadIndex) {
  CGrumData g;
  MakeCalcBeam(g, {5.0});
  g.Norm = 11;  // reads the German annex's lists, prints the French captions
  g.BetonID = 2;
  CRtf_Ausgabe r;
  r.data = &g;
  ParsedDocument doc = Chapter([&] { r.WriteMaterials(); });
  auto texts = ParagraphTexts(doc);
  // The code by the name the control page gives it (radio and annex list).
  EXPECT_TRUE(Has(texts, "Normalbeton DIN EN 1992 / NA Frankreich"));
  EXPECT_TRUE(Has(texts, "Betonstahl DIN EN 1992 / NA Frankreich"));
  ASSERT_EQ(doc.Tables().size(), 2u);
  const ParsedTable& c = *doc.Tables()[0];
  // C20/25 of EN 1992-1-1 Table 3.1: fck 20, Ecm 30 000 MN/m².
  EXPECT_EQ(c.CellText(2, 0), "C20/25");
  EXPECT_EQ(c.CellText(2, 1), "20.00");
  EXPECT_EQ(c.CellText(2, 2), "30000.00");
  EXPECT_EQ(c.CellText(2, 4), "25.00");
  EXPECT_EQ(c.CellText(0, 1), "fck");
  EXPECT_TRUE(c.rows[0].cells[1].paragraphs[0].runs.back().subscript);
  // B500: fyk 500, Es 200 000 MN/m² (EN 1992-1-1, 3.2.2 and 3.2.7).
  EXPECT_EQ(doc.Tables()[1]->CellText(2, 1), "500.00");
  EXPECT_EQ(doc.Tables()[1]->CellText(2, 2), "200000.00");

  g.BetonID = 999;
  g.BiegeStahlID = -1;
  doc = Chapter([&] { r.WriteMaterials(); });
  ASSERT_EQ(doc.Tables().size(), 2u);
  EXPECT_EQ(doc.Tables()[0]->CellText(2, 0), "-");
  EXPECT_EQ(doc.Tables()[0]->CellText(2, 1), "-");
  EXPECT_EQ(doc.Tables()[1]->CellText(2, 0), "-");
}

TEST_F(ReportTest, SectionPicturesTwoToARow) {
  CGrumData g;
  MakeCalcBeam(g, {2.0, 2.0, 2.0});  // three equal sections: one entry
  CRtf_Ausgabe r;
  r.data = &g;
  grum::test::TempDir pics;
  r.pictureFolder = pics.path().string();
  CKurvex2D k(640, 480);
  ParsedDocument doc = Chapter([&] { r.WriteSectionPictures(&k); });
  const ParsedTable* t = TableAfter(doc, "Querschnitte Ansicht");
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->rows.size(), 2u);
  // One picture: a row of one cell, no empty framed cell beside it.
  EXPECT_EQ(Body(*t)[0], (std::vector<std::string>{"Querschnitt 1"}));
  ASSERT_EQ(t->rows[1].cells[0].Pictures().size(), 1u);
  {
    // The 30 x 60 cm section drawn with its dimensions: figures 60 / 20 = 3 cm
    // high in the drawing. The picture keeps the drawing's proportions within
    // 7 x 5.5 cm, so a figure is 3 cm x (picture width / drawing width) high
    // on paper: at least 1.8 mm, the capitals of a 7 pt text.
    CKurvex2D s(640, 480);
    s.SetAxisLabels(1, 0, "y", 0, "z");  // the report's section axes
    grum::report::DrawSection(g.Querschnitte[0], &s, 0, 2.5);
    s.Method34(0.0, 0.0, 0.0, 0.0);
    s.Redraw();
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    s.GetWorldRect(x1, y1, x2, y2);
    const double width = t->rows[1].cells[0].Pictures()[0].WidthCm();
    EXPECT_LE(width, 7.0 + 1e-9);
    EXPECT_LE(width * (y2 - y1) / (x2 - x1), 5.5 + 0.01);  // the width in whole twips
    EXPECT_GE(3.0 * width / (x2 - x1), 0.18);
  }
  EXPECT_EQ(t->rows[1].cells.size(), 1u);

  // Field 1 haunched, fields 2 to 4 distinct: five entries, three rows of each kind.
  MakeCalcBeam(g, {2.0, 2.0, 2.0, 2.0});
  g.Querschnitte[0].art = 1;
  g.Querschnitte[0].breite1 = 30.0;
  g.Querschnitte[0].hoehe1 = 90.0;
  for (int i = 1; i < 4; ++i) g.Querschnitte[static_cast<std::size_t>(i)].hoehe = 60.0 + 10.0 * i;
  doc = Chapter([&] { r.WriteSectionPictures(&k); });
  t = TableAfter(doc, "Querschnitte Ansicht");
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->rows.size(), 4u);
  EXPECT_EQ(Body(*t)[0], (std::vector<std::string>{"Querschnitt 1 Anfang", "Querschnitt 1 Ende"}));
  EXPECT_EQ(Body(*t)[2], (std::vector<std::string>{"Querschnitt 2", "Querschnitt 3"}));
  // The fifth alone, in a table of one column.
  const ParsedTable* last = doc.Tables().back();
  ASSERT_NE(last, t);
  ASSERT_EQ(last->rows.size(), 2u);
  EXPECT_EQ(Body(*last)[0], (std::vector<std::string>{"Querschnitt 4"}));
  ASSERT_EQ(last->rows[1].cells.size(), 1u);
  EXPECT_EQ(last->rows[1].cells[0].Pictures().size(), 1u);
  EXPECT_TRUE(fs::is_empty(pics.path())) << "the section pictures are removed";
}

TEST(SectionDrawing, RectangleDimensionsAndHighlight) {
  CGrumData::CQuer q;
  q.breite = 30.0, q.hoehe = 60.0, q.d1 = 5.0, q.d2 = 4.0;
  CKurvex2D k(640, 480);
  k.StartRecording();
  grum::report::DrawSection(q, &k, 4, 2.5);
  std::vector<std::string> dims, colours;
  for (const std::string& c : k.CallStrings()) {
    if (c.rfind("DrawDimension(", 0) == 0) dims.push_back(c);
    if (c.rfind("SetColor(", 0) == 0) colours.push_back(c);
  }
  // Step s = max(30, 60) / 10 = 6: d2 and d1 at 6 to the left, the depth at 12, the width 6 below.
  EXPECT_EQ(dims, (std::vector<std::string>{
                      "DrawDimension(0, 60, 0, 56, -6, 0, 37, 3, \"\", 1, 0, -1)",
                      "DrawDimension(0, 5, 0, 0, -6, 0, 37, 3, \"\", 1, 0, 1)",
                      "DrawDimension(0, 0, 0, 60, -12, 0, 37, 3, \"\", 1, 0, 0)",
                      "DrawDimension(0, 0, 30, 0, 0, -6, 37, -3, \"\", 1, 0, 0)",
                  }));
  // Only the depth (part 4) is highlighted.
  // fill, outline, bar markers, then one colour per dimension line
  ASSERT_EQ(colours.size(), 7u);
  EXPECT_EQ(colours[4], "SetColor(0, 0, 3, 1)");
  EXPECT_EQ(colours[5], "SetColor(" + std::to_string(grum::report::kSectionHighlight) + ", 0, 3, 1)");
  EXPECT_EQ(colours[6], "SetColor(0, 0, 3, 1)");

  // The end of a haunched T-beam: four bar markers for the report, none for the dialog.
  q.type = 1, q.art = 1, q.breite1 = 30.0, q.hoehe1 = 80.0, q.flanschbreite1 = 120.0, q.flanschhoehe1 = 18.0;
  auto triangles = [&](bool bars) {
    k.ClearCalls();
    grum::report::DrawSectionEnd(q, &k, 0, 2.5, bars);
    const std::vector<std::string> calls = k.CallStrings();
    return std::count_if(calls.begin(), calls.end(),
                         [](const std::string& c) { return c.rfind("DrawTriangle(", 0) == 0; });
  };
  EXPECT_EQ(triangles(true), 4);
  EXPECT_EQ(triangles(false), 0);
  // Any other section type: cleared and finished, nothing drawn.
  q.type = 5;
  k.ClearCalls();
  grum::report::DrawSection(q, &k, 0, 1.0);
  EXPECT_EQ(k.CallStrings(), (std::vector<std::string>{"Clear()", "Method21(0, 0)", "Method17(1)", "Redraw()"}));
}

// ---- loads -------------------------------------------------------------------------------

TEST_F(ReportTest, LoadsChapterEscapesDescriptionsAndListsEachKind) {
  CGrumData g;
  MakeCalcBeam(g, {4.0, 4.0});
  SetLoadCases(g, {1, 2});
  AddLineLoad(g, 2, 1, 7.5, 0.5, 2.0);
  g.Lasten.back().desc = "Nutzlast {Büro} \\par C:\\temp";
  CLoad self;
  self.lc = 1, self.ltype = 11, self.desc = "Eigengewicht";
  g.Lasten.push_back(self);
  CLoad trap;
  trap.lc = 2, trap.ltype = 1, trap.node = 0, trap.offset = 1.0, trap.length = 2.0, trap.val0 = 3.0, trap.val1 = 6.0;
  g.Lasten.push_back(trap);
  CLoad other;
  other.ltype = 2;
  g.Lasten.push_back(other);
  AddPointLoad(g, 1, 7, 20.0, 1.0);  // a node beyond the fields
  AddPointLoad(g, 1, 2, 30.0, 0.0);  // the beam's end node, where the calculation puts it
  SetCombinations(g, {{"Ed", "1.35*(1)+1.50*(2)"}, {"Ed,rare", "1.00*(1)+1.00*(2)"}});
  CRtf_Ausgabe r;
  r.data = &g;
  const ParsedDocument doc = Chapter([&] { r.WriteLoads(); });
  const auto tables = doc.Tables();
  ASSERT_EQ(tables.size(), 5u);  // self weight, uniform, trapezoid, point, combinations
  EXPECT_EQ(ParagraphTexts(doc).front(), "Belastungsdaten ");
  EXPECT_EQ(Body(*tables[0]), (std::vector<std::vector<std::string>>{{"Eigengewicht", "1", "Eigengewicht", "25.00"}}));
  EXPECT_EQ(Body(*tables[1]), (std::vector<std::vector<std::string>>{
                                  {"Gleichlast", "2", "Nutzlast {Büro} \\par C:\\temp", "2", "0.50", "2.00", "7.50"}}));
  EXPECT_EQ(tables[2]->CellText(1, 6), "[kN/m]");
  EXPECT_EQ(tables[2]->CellText(1, 7), "[kN/m]");
  EXPECT_EQ(Body(*tables[2])[0], (std::vector<std::string>{"Trapezlast", "2", "", "1", "1.00", "2.00", "3.00", "6.00"}));
  EXPECT_EQ(Body(*tables[3])[0][3], "-");
  EXPECT_EQ(Body(*tables[3])[1][3], "3");
  EXPECT_EQ(Body(*tables[4]), (std::vector<std::vector<std::string>>{{"1", "Ed", "1.35*(1)+1.50*(2)"},
                                                                     {"2", "Ed,rare", "1.00*(1)+1.00*(2)"}}));
}

// ---- results ----------------------------------------------------------------------------

TEST_F(ReportTest, SupportReactionsWithCharacteristicExtremes) {
  // One span of 6 m: load case 1 q = 10 kN/m gives 30 kN at each support,
  // load case 2 F = 20 kN at midspan 10 kN. Characteristic combinations
  // (1) and (1)+(2): max 40, min 30; the design combination is left out.
  CGrumData g;
  MakeCalcBeam(g, {6.0}, 30.0, 60.0, 2);
  SetLoadCases(g, {1, 2});
  AddLineLoad(g, 1, 0, 10.0, 0.0, 6.0);
  AddPointLoad(g, 2, 0, 20.0, 3.0);
  SetCombinations(g, {{"Ed", "1.35*(1)+1.50*(2)"}, {"Ed,rare", "1.00*(1)"}, {"Ed,rare", "1.00*(1)+1.00*(2)"}});
  ASSERT_EQ(grum::beam::CalculateData(g), grum::beam::CalcOutcomeKind::Done);
  CRtf_Ausgabe r;
  r.data = &g;
  ParsedDocument doc = Chapter([&] { r.WriteSupportReactions(nullptr); });
  const ParsedTable* t = TableAfter(doc, "Auflagerreaktionen (charakteristisch)");
  ASSERT_NE(t, nullptr);
  const auto rows = Body(*t);
  ASSERT_EQ(rows.size(), 8u);
  const double sign = Num(rows[0][3]) < 0 ? -1.0 : 1.0;  // the solver's sign of an upward reaction
  const double expect[4][2] = {{1, 30.0}, {2, 30.0}, {1, 10.0}, {2, 10.0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(rows[static_cast<std::size_t>(i)][2], std::to_string(static_cast<int>(expect[i][0])));
    EXPECT_NEAR(Num(rows[static_cast<std::size_t>(i)][3]), sign * expect[i][1], 0.01);
  }
  EXPECT_EQ(rows[0][0], "1");
  EXPECT_EQ(rows[1][0], "");
  EXPECT_EQ(rows[4][0], "max");
  EXPECT_EQ(rows[5][0], "");
  EXPECT_EQ(rows[6][0], "min");
  const double hi = sign > 0 ? 40.0 : -30.0, lo = sign > 0 ? 30.0 : -40.0;
  EXPECT_NEAR(Num(rows[4][3]), hi, 0.01);
  EXPECT_NEAR(Num(rows[6][3]), lo, 0.01);

  // "Ed,rare" counts only for EC2 ("Norm" 1); then no combination is characteristic.
  g.Norm = 0;
  doc = Chapter([&] { r.WriteSupportReactions(nullptr); });
  t = TableAfter(doc, "Auflagerreaktionen (charakteristisch)");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(Body(*t)[4][3], "-");
  g.Norm = 1;

  // No characteristic combination: the rows show "-", never the start values.
  SetCombinations(g, {{"Ed", "1.35*(1)"}});
  doc = Chapter([&] { r.WriteSupportReactions(nullptr); });
  t = TableAfter(doc, "Auflagerreaktionen (charakteristisch)");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(Body(*t)[4][3], "-");
  EXPECT_EQ(doc.Text().find("100000"), std::string::npos);

  // Fewer reactions for load case 2 than for load case 1: "-" cells.
  std::erase_if(g.ErgLager, [](const CGrumData::CLFErgLager& x) { return x.Lastfall == 2; });
  g.ErgLager.push_back({});
  g.ErgLager.back().Lastfall = 2;
  doc = Chapter([&] { r.WriteSupportReactions(nullptr); });
  t = TableAfter(doc, "Auflagerreaktionen (charakteristisch)");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(Body(*t)[3][3], "-");
  // Hinged supports take no moment: no column of zeros "Am".
  ASSERT_EQ(Body(*t)[3].size(), 4u);
  EXPECT_EQ(t->CellText(0, 3), "Az");
  // A support that takes a moment (12.5 kNm of load case 1) has the column.
  g.ErgLager[0].Amy = 12.5;
  doc = Chapter([&] { r.WriteSupportReactions(nullptr); });
  t = TableAfter(doc, "Auflagerreaktionen (charakteristisch)");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->CellText(0, 4), "Am");
  ASSERT_EQ(Body(*t)[0].size(), 5u);
  EXPECT_EQ(Body(*t)[0][4], "12.50");
}

TEST_F(ReportTest, SupportReactionExtremesOfAnySize) {
  // One span of 6 m, load case 1 q over the span (q L / 2 at each support),
  // load case 2 F at midspan (F / 2); characteristic combinations (1) and
  // (1)+(2). The extremes are those of the two sums, however large: a
  // column load of a tower or a load typed in N instead of kN goes beyond
  // 100 000 kN, downwards or upwards.
  struct Case {
    double q, F;
  };
  for (const Case c : {Case{10.0, 20.0}, Case{50000.0, 20000.0}, Case{-50000.0, -20000.0}, Case{50000.0, -400000.0}}) {
    SCOPED_TRACE(testing::Message() << "q = " << c.q << ", F = " << c.F);
    CGrumData g;
    MakeCalcBeam(g, {6.0}, 30.0, 60.0, 2);
    SetLoadCases(g, {1, 2});
    AddLineLoad(g, 1, 0, c.q, 0.0, 6.0);
    AddPointLoad(g, 2, 0, c.F, 3.0);
    SetCombinations(g, {{"Ed,rare", "1.00*(1)"}, {"Ed,rare", "1.00*(1)+1.00*(2)"}});
    ASSERT_EQ(grum::beam::CalculateData(g), grum::beam::CalcOutcomeKind::Done);
    CRtf_Ausgabe r;
    r.data = &g;
    const ParsedDocument doc = Chapter([&] { r.WriteSupportReactions(nullptr); });
    const ParsedTable* t = TableAfter(doc, "Auflagerreaktionen (charakteristisch)");
    ASSERT_NE(t, nullptr);
    const auto rows = Body(*t);
    ASSERT_EQ(rows.size(), 8u);
    // The solver's sign of a reaction, from load case 1's first row.
    const double sign = (Num(rows[0][3]) < 0) == (c.q > 0) ? -1.0 : 1.0;
    const double a = sign * c.q * 3.0, b = sign * (c.q * 3.0 + c.F / 2.0);
    for (int s = 0; s < 2; ++s) {
      EXPECT_NEAR(Num(rows[static_cast<std::size_t>(4 + s)][3]), std::max(a, b), 1e-6 * std::abs(b) + 0.01);
      EXPECT_NEAR(Num(rows[static_cast<std::size_t>(6 + s)][3]), std::min(a, b), 1e-6 * std::abs(b) + 0.01);
    }
  }
}

// An extreme of any size is shown: the rows start from a value of their own,
// not one a result could reach. One span of 10 m under q = 900 000 kN/m (a
// load typed in N instead of kN): M = q L² / 8 = 11 250 000 kNm at midspan,
// V = q L / 2 = 4 500 000 kN at the supports; one combination of each
// situation, so max and min are its values.
TEST_F(ReportTest, ResultExtremesOfAnySizeAreShown) {
  CGrumData g;
  MakeCalcBeam(g, {10.0}, 30.0, 60.0, 2);
  SetLoadCases(g, {1});
  const double q = 900000.0, L = 10.0;
  AddLineLoad(g, 1, 0, q, 0.0, L);
  SetCombinations(g, {{"Ed", "1.00*(1)"}, {"Ed,perm", "1.00*(1)"}});
  g.num_VSP = 1;
  ASSERT_EQ(grum::beam::CalculateData(g), grum::beam::CalcOutcomeKind::Done);
  CRtf_Ausgabe r;
  r.data = &g;
  const ParsedDocument doc = Chapter([&] { r.WriteResultsExtremum(nullptr); });
  const ParsedTable* t = TableAfter(doc, "Extremum Schnittgrößen und Verformungen");
  ASSERT_NE(t, nullptr);
  bool midspan = false;
  for (const auto& row : Body(*t)) {
    ASSERT_GE(row.size(), 11u);
    for (std::size_t c = 3; c < 11; ++c) EXPECT_NE(row[c], "-") << "column " << c << " at " << row[1];
    if (row[1] == "5.00") {
      midspan = true;
      EXPECT_NEAR(std::abs(Num(row[10])), q * L * L / 8.0, 0.01);
    }
    if (row[1] == "0.00") {
      EXPECT_NEAR(std::abs(Num(row[8])), q * L / 2.0, 0.01);
    }
  }
  EXPECT_TRUE(midspan);
}

// The "Typ" cell names a load case's action without the number the action's
// description starts with ("12: Wind" is "Wind"), whatever the number's
// digits; a description without such a number loses its first three
// characters as before.
TEST_F(ReportTest, SupportReactionTypeNamesTheActionWithoutItsNumber) {
  CGrumData g;
  MakeCalcBeam(g, {6.0}, 30.0, 60.0, 2);
  SetLoadCases(g, {1, 12, 123, 7});
  for (int lf = 1; lf <= 4; ++lf) AddLineLoad(g, lf, 0, 10.0, 0.0, 6.0);
  SetCombinations(g, {{"Ed,rare", "1.00*(1)+1.00*(2)+1.00*(3)+1.00*(4)"}});
  ASSERT_EQ(grum::beam::CalculateData(g), grum::beam::CalcOutcomeKind::Done);
  g.lkData.einwirkungen.clear();
  const std::pair<int, const char*> actions[] = {
      {1, "1: ständig"}, {12, "12: Windlasten"}, {123, "123: Schnee, Orte bis 1000 m ü. NN"}, {7, "Temperatur"}};
  for (const auto& [number, desc] : actions) {
    CLKData::LK_EinwType a;
    a.einw = number;
    a.desc = desc;
    g.lkData.einwirkungen.push_back(a);
  }
  CRtf_Ausgabe r;
  r.data = &g;
  const ParsedDocument doc = Chapter([&] { r.WriteSupportReactions(nullptr); });
  const ParsedTable* t = TableAfter(doc, "Auflagerreaktionen (charakteristisch)");
  ASSERT_NE(t, nullptr);
  const auto rows = Body(*t);
  ASSERT_GE(rows.size(), 8u);
  EXPECT_EQ(rows[0][1], "ständig");
  EXPECT_EQ(rows[2][1], "Windlasten");
  EXPECT_EQ(rows[4][1], "Schnee, Orte bis 1000 m ü. NN");
  EXPECT_EQ(rows[6][1], "peratur");
}

TEST_F(ReportTest, AllCombinationsTableOfAFourMetreFieldInTwoParts) {
  // Single span 4 m in two parts, F = 20 kN at midspan: M = F L / 4 = 20 kNm,
  // V = +-10 kN, so the midspan point splits into L and R rows; deflection
  // F L³ / (48 E I) with E = 30 000 MN/m² (C20/25), I = 0.3 x 0.6³ / 12.
  CGrumData g;
  MakeCalcBeam(g, {4.0}, 30.0, 60.0, 2);
  SetLoadCases(g, {1});
  AddPointLoad(g, 1, 0, 20.0, 2.0);
  SetCombinations(g, {{"Ed", "1.00*(1)"}});
  ASSERT_EQ(grum::beam::CalculateData(g), grum::beam::CalcOutcomeKind::Done);
  g.num_VSP = 1;
  CRtf_Ausgabe r;
  r.data = &g;
  const ParsedDocument doc = Chapter([&] { r.WriteResultsAll(nullptr); });
  const ParsedTable* t = TableAfter(doc, "LK 1 (Ed) Schnittgrößen und Verformungen");
  ASSERT_NE(t, nullptr);
  const auto rows = Body(*t);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0][0], "1");
  EXPECT_EQ(rows[0][1], "0.00");
  EXPECT_EQ(rows[1][1], "2.00L");
  EXPECT_EQ(rows[2][1], "2.00R");
  EXPECT_EQ(rows[2][0], "");
  EXPECT_EQ(rows[3][1], "4.00");
  EXPECT_NEAR(std::abs(Num(rows[1][5])), 20.0, 0.01);
  EXPECT_NEAR(std::abs(Num(rows[1][4])), 10.0, 0.01);
  EXPECT_NEAR(Num(rows[1][4]), -Num(rows[2][4]), 0.01);
  const double w = 20.0 * 64.0 / (48.0 * 30.0e6 * 0.3 * 0.216 / 12.0) * 100.0;  // cm
  EXPECT_NEAR(std::abs(Num(rows[1][2])), w, 0.002);
  EXPECT_EQ(rows[1][2].size() - rows[1][2].find('.'), 4u) << "three decimals";
  // No bedding, no soil pressure: the table ends with M.
  for (const auto& row : t->rows) EXPECT_EQ(row.cells.size(), 6u);

  // Bedded (ks = 20 000 kN/m³ under the whole field): the pressure column is
  // there and reads ks · w at every point (w printed in cm).
  BedAllFields(g, 20000.0, 30.0, false);
  ASSERT_EQ(grum::beam::CalculateData(g), grum::beam::CalcOutcomeKind::Done);
  const ParsedDocument bedded = Chapter([&] { r.WriteResultsAll(nullptr); });
  t = TableAfter(bedded, "LK 1 (Ed) Schnittgrößen, Verformungen und Bodenpressungen");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->CellText(0, 6), "σEd,rare");  // EC2 (Norm 1): the characteristic combination
  for (const auto& row : Body(*t)) {
    ASSERT_EQ(row.size(), 7u);
    EXPECT_NEAR(Num(row[6]), 20000.0 * Num(row[2]) / 100.0, 0.01 + 0.0005 * 20000.0 / 100.0) << row[1];
  }
}

// The soil-pressure column is headed by the situation its combinations have,
// as the design code names it: DIN 1054 and SIA 260 "GZ 2" / "GZ 1B1", EN 1990
// without a ground situation of its own "Ed,rare" (6.14b) / "STR,GEO 1" (set B),
// the German annex "GZ 2" / "STR,GEO 1".
TEST_F(ReportTest, TheSoilPressureColumnIsHeadedAsTheDesignCodeNamesItsSituation) {
  CGrumData g;
  MakeCalcBeam(g, {4.0}, 30.0, 60.0, 2);
  SetLoadCases(g, {1});
  AddPointLoad(g, 1, 0, 20.0, 2.0);
  SetCombinations(g, {{"Ed", "1.00*(1)"}});
  BedAllFields(g, 20000.0, 30.0, false);
  ASSERT_EQ(grum::beam::CalculateData(g), grum::beam::CalcOutcomeKind::Done);
  g.num_VSP = 1;
  CRtf_Ausgabe r;
  r.data = &g;
  struct Case {
    int norm, gz2;
    const char* head;
  };
  const Case cases[] = {
      {0, 0, "σGZ 2"},    {0, 1, "σGZ 1B1"},    {2, 0, "σGZ 2"},    {2, 1, "σGZ 1B1"},
      {1, 0, "σEd,rare"}, {1, 1, "σSTR,GEO 1"}, {11, 0, "σEd,rare"}, {11, 1, "σSTR,GEO 1"},
      {12, 0, "σEd,rare"}, {12, 1, "σSTR,GEO 1"}, {10, 0, "σGZ 2"},   {10, 1, "σSTR,GEO 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "Norm " << c.norm << ", m_id_GZ2 " << c.gz2);
    g.Norm = c.norm;
    g.Bettung.m_id_GZ2 = c.gz2;
    const ParsedDocument doc = Chapter([&] { r.WriteResultsAll(nullptr); });
    const ParsedTable* t = TableAfter(doc, "LK 1 (Ed) Schnittgrößen, Verformungen und Bodenpressungen");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->CellText(0, 6), c.head);
  }
}

TEST_F(ReportTest, RelevantResultsTakeOnlyTheRelevantCombinationsThatExist) {
  CGrumData g;
  HandResults(g, {1}, 2.0, 3);
  g.num_VSP = 1;
  CRtf_Ausgabe r;
  r.data = &g;
  r.relevant = {-1, 1, 3};
  const ParsedDocument doc = Chapter([&] { r.WriteResultsRelevant(nullptr); });
  EXPECT_EQ(doc.Tables().size(), 1u);
  EXPECT_NE(TableAfter(doc, "LK 2 (Ed,rare) Schnittgrößen und Verformungen"), nullptr);
  EXPECT_EQ(TableAfter(doc, "LK 1 (Ed) Schnittgrößen und Verformungen"), nullptr);
}

TEST_F(ReportTest, ExtremumWalkSplitsMaxAndMinRowsSeparately) {
  CGrumData g;
  HandResults(g, {1, 1}, 2.0, 2);
  const int rmax = 2, rmin = 3;
  // Point 1 (end of part 0) and point 2 (start of part 1): the maximum of
  // As,o differs, the minimum does not. At the end (point 3) every
  // combination needs the same 1.0 (a minimum reinforcement).
  for (int p = 0; p < 4; ++p) {
    g.SetEnvelopeValue(p, rmax, 7, p == 2 ? 3.0 : p == 0 ? 2.0 : 1.0);
    g.SetEnvelopeValue(p, rmin, 7, 1.0);
    g.SetEnvelopeValue(p, rmax, 23, 1.0);
    g.SetEnvelopeValue(p, rmin, 23, p == 0 ? 7.5 : 0.0);  // not an integer: no combination
    g.SetEnvelopeValue(p, rmax, 22, -1.0);
    g.SetEnvelopeValue(p, rmax, 3, 1.0e7);
  }
  g.SetEnvelopeValue(0, 1, 3, 55.5);  // moment of combination 2 (row 1)
  for (auto& c : g.lkData.results) c.art = "Ed";  // two design combinations
  g.num_BiegeBem = 1;
  CRtf_Ausgabe r;
  r.data = &g;
  const ParsedDocument doc = Chapter([&] { r.WriteBendingDesignExtremum(nullptr); });
  const ParsedTable* t = TableAfter(doc, "Extremum Biegebemessung");
  ASSERT_NE(t, nullptr);
  const auto rows = Body(*t);
  std::vector<std::string> firstCols;
  for (const auto& row : rows) firstCols.push_back(row[0] + "|" + row[1] + "|" + row[2]);
  // A joint split for either row gives both sides with a max and a min row,
  // the end of field 1 first; the number of field 2 stands on its first row.
  EXPECT_EQ(firstCols, (std::vector<std::string>{"1|0.00|max", "|0.00|min", "|2.00L|max", "|2.00L|min",
                                                 "2|2.00R|max", "|2.00R|min", "|4.00|max", "|4.00|min"}));
  EXPECT_EQ(rows[0][6], "55.5") << "the moment of the combination that governs As,o";
  EXPECT_EQ(rows[0][7], "-") << "a governing value outside the combinations names none";
  EXPECT_EQ(rows[0][8], "2");
  EXPECT_EQ(rows[1][8], "-");
  EXPECT_EQ(rows[4][9], "3.00");
  // Where all combinations need the same steel none governs: no combination
  // and no moment pass for an extreme.
  for (const std::size_t end : {6u, 7u}) {
    EXPECT_EQ(rows[end][8], "-") << rows[end][1];
    EXPECT_EQ(rows[end][6], "-") << rows[end][1];
    EXPECT_EQ(rows[end][9], "1.00") << rows[end][1];
  }
  // A note under the table says what the rows are.
  EXPECT_NE(doc.Text().find("max / min: größte / kleinste erforderliche Biegebewehrung"), std::string::npos);
  // Nothing is chosen into a "gew." column, so none is printed: the table
  // ends with "erf. Asu".
  for (const auto& row : rows) EXPECT_EQ(row.size(), 12u);
  for (const auto& row : t->rows)
    for (const auto& cell : row.cells) EXPECT_NE(cell.Text(), "gew.");
}

TEST_F(ReportTest, LongitudinalReinforcementShowsBothFacesWhereSteelIsRequired) {
  CGrumData g;
  HandResults(g, {2}, 1.0, 1);
  const int rmax = 1, rmin = 2;
  struct Pt {
    double top, bottom, duktTop, duktBottom;
  };
  // points 0, 1 (= 2, no split), 3
  const Pt pts[4] = {{0.03, 0.0, 0.5, 0.4}, {0.0, 0.0, 0.5, 0.4}, {0.0, 0.0, 0.5, 0.4}, {2.0, 0.02, 0.5, 0.4}};
  for (int p = 0; p < 4; ++p) {
    g.SetEnvelopeValue(p, rmax, 7, pts[p].top);
    g.SetEnvelopeValue(p, rmin, 7, -1.0);
    g.SetEnvelopeValue(p, rmax, 6, pts[p].bottom);
    g.Werto[static_cast<std::size_t>(p)] = pts[p].duktTop;
    g.Wertu[static_cast<std::size_t>(p)] = pts[p].duktBottom;
  }
  g.num_BiegeBem = 1;
  CRtf_Ausgabe r;
  r.data = &g;
  const ParsedDocument doc = Chapter([&] { r.WriteLongitudinalReinforcement(nullptr); });
  const ParsedTable* t = TableAfter(doc, "Längsbewehrung");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(Body(*t), (std::vector<std::vector<std::string>>{
                          {"1", "0.00", "0.03", "0.50", "0.50", "0.00", "0.40", "0.40"},
                          {"", "1.00", "0.00", "0.50", "0.50", "0.00", "0.40", "0.40"},
                          {"", "2.00", "2.00", "0.50", "2.00", "0.02", "0.40", "0.40"},
                      }));
}

TEST_F(ReportTest, RequiredSteelAboveTheCodesMaximumIsMarkedInEveryBendingTable) {
  // One field of 2 m in one part, 30/60: Ac = 1800 cm². EN 1992-1-1 9.2.1.1(3)
  // allows 0.04 Ac = 72 cm² per face: 80 cm² (4.44 %) at x = 0 on top and
  // 75 cm² (4.17 %) at x = 2 at the bottom are above it; 70 cm² (3.89 %) is not.
  CGrumData g;
  HandResults(g, {1}, 2.0, 1);
  ASSERT_EQ(g.Norm, 1);
  const double top[2] = {80.0, 70.0}, bottom[2] = {10.0, 75.0};
  for (int p = 0; p < 2; ++p)
    for (int row : {0, 1, 2}) {
      g.SetEnvelopeValue(p, row, 7, top[p]);
      g.SetEnvelopeValue(p, row, 6, bottom[p]);
    }
  g.num_BiegeBem = 1;
  CRtf_Ausgabe r;
  r.data = &g;
  const std::string note =
      "* Erforderliche Längsbewehrung über dem Höchstwert der Norm: As,max = 0.04 Ac je Seite (EN 1992-1-1 9.2.1.1(3))";
  // Per combination: "erf. Aso", "erf. Asu" are columns 8 and 9.
  ParsedDocument doc = Chapter([&] { r.WriteBendingDesignAll(nullptr); });
  const ParsedTable* t = TableAfter(doc, "LK 1 (Ed) Biegebemessung");
  ASSERT_NE(t, nullptr);
  auto rows = Body(*t);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][8] + "|" + rows[0][9], "80.00 *|10.00");
  EXPECT_EQ(rows[1][8] + "|" + rows[1][9], "70.00|75.00 *");
  EXPECT_TRUE(Has(ParagraphTexts(doc), note));
  // Extremum: "erf. Aso" column 9, "erf. Asu" column 11, max and min lines.
  doc = Chapter([&] { r.WriteBendingDesignExtremum(nullptr); });
  t = TableAfter(doc, "Extremum Biegebemessung");
  ASSERT_NE(t, nullptr);
  rows = Body(*t);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0][9] + "|" + rows[0][11], "80.00 *|10.00");
  EXPECT_EQ(rows[3][9] + "|" + rows[3][11], "70.00|75.00 *");
  EXPECT_TRUE(Has(ParagraphTexts(doc), note));
  // Longitudinal reinforcement: "erf." of the top face column 2, of the bottom face column 5.
  doc = Chapter([&] { r.WriteLongitudinalReinforcement(nullptr); });
  t = TableAfter(doc, "Längsbewehrung");
  ASSERT_NE(t, nullptr);
  rows = Body(*t);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][2] + "|" + rows[0][5], "80.00 *|10.00");
  EXPECT_EQ(rows[1][2] + "|" + rows[1][5], "70.00|75.00 *");
  EXPECT_TRUE(Has(ParagraphTexts(doc), note));

  // German annex: 0.08 Ac = 144 cm² for both faces together: 80 + 10 = 90 cm²
  // is within it, 70 + 75 = 145 cm² (8.06 %) is not, and marks both faces.
  g.Norm = 10;
  doc = Chapter([&] { r.WriteLongitudinalReinforcement(nullptr); });
  rows = Body(*TableAfter(doc, "Längsbewehrung"));
  EXPECT_EQ(rows[0][2] + "|" + rows[0][5], "80.00|10.00");
  EXPECT_EQ(rows[1][2] + "|" + rows[1][5], "70.00 *|75.00 *");
  EXPECT_TRUE(Has(ParagraphTexts(doc), "* Erforderliche Längsbewehrung über dem Höchstwert der Norm: As,max = 0.08 Ac "
                                       "insgesamt (DIN EN 1992-1-1/NA 9.2.1.1(3))"));
  // Nothing above the maximum: no mark and no note.
  for (int p = 0; p < 2; ++p)
    for (int row : {0, 1, 2}) g.SetEnvelopeValue(p, row, 7, 20.0);
  g.Norm = 1;
  doc = Chapter([&] { r.WriteLongitudinalReinforcement(nullptr); });
  rows = Body(*TableAfter(doc, "Längsbewehrung"));
  EXPECT_EQ(rows[1][2] + "|" + rows[1][5], "20.00|75.00 *");
  g.SetEnvelopeValue(1, 1, 6, 30.0);
  g.SetEnvelopeValue(1, 2, 6, 30.0);
  doc = Chapter([&] { r.WriteLongitudinalReinforcement(nullptr); });
  for (const std::string& p : ParagraphTexts(doc)) EXPECT_EQ(p.find("Höchstwert"), std::string::npos) << p;
}

TEST_F(ReportTest, ShearTablesShowTheStrutAngleUsedAndTheCodesCaptions) {
  CGrumData g;
  HandResults(g, {1, 1}, 3.0, 1);
  // θ = 20° typed in both fields; the design used 45° in field 1 (outside the
  // code's range) and 27.05° in field 2 (limited by the code).
  g.Querschnitte[0].theta = 20.0;
  g.Querschnitte[1].theta = 20.0;
  for (int p = 0; p < 4; ++p) {
    g.SetEnvelopeValue(p, 0, 8, p < 2 ? 2.0 : 5.0);
    g.SetEnvelopeValue(p, 0, grum::beam::design::kStrutAngleComponent, p < 2 ? 45.0 : 27.05);
  }
  g.num_SchubBem = 1;
  g.Norm = 2;
  CRtf_Ausgabe r;
  r.data = &g;
  const ParsedDocument doc = Chapter([&] { r.WriteShearDesignAll(nullptr); });
  const ParsedTable* t = TableAfter(doc, "LK 1 (Ed) Schubbemessung");
  ASSERT_NE(t, nullptr);
  // SIA: the column holds VRd,max in kN and says so.
  EXPECT_EQ(t->CellText(0, 3), "VRd,c");
  EXPECT_EQ(t->CellText(0, 4), "VRd,max");
  EXPECT_EQ(t->CellText(1, 4), "[kN]");
  const auto rows = Body(*t);
  ASSERT_EQ(rows.size(), 4u);
  // The number of field 2 stands on its first row, the right side of the joint.
  EXPECT_EQ(rows[1][0] + "|" + rows[1][1] + "|" + rows[1][5] + "|" + rows[1][6], "|3.00L|45.0|2.00");
  EXPECT_EQ(rows[2][0] + "|" + rows[2][1] + "|" + rows[2][5] + "|" + rows[2][6], "2|3.00R|27.1|5.00");
  // DIN 1045-1 names the concrete's resistance VRd,ct, EC2 and its annexes VRd,c.
  struct Caption {
    int norm;
    const char* vrdc;
  } captions[] = {{0, "VRd,ct"}, {1, "VRd,c"}, {10, "VRd,c"}, {11, "VRd,c"}, {12, "VRd,c"}};
  for (const Caption& c : captions) {
    g.Norm = c.norm;
    const ParsedDocument other = Chapter([&] { r.WriteShearDesignAll(nullptr); });
    const ParsedTable* tt = TableAfter(other, "LK 1 (Ed) Schubbemessung");
    ASSERT_NE(tt, nullptr);
    EXPECT_EQ(tt->CellText(0, 3), c.vrdc) << c.norm;
    EXPECT_EQ(tt->CellText(0, 4), "VRd,max") << c.norm;
  }
  g.Norm = 2;

  // The extremum table: the governing combination counted from 1.
  g.SetEnvelopeValue(0, 1, 24, 0.0);
  g.SetEnvelopeValue(0, 2, 24, 4.0);  // beyond maxLK
  const ParsedDocument ex = Chapter([&] { r.WriteShearDesignExtremum(nullptr); });
  const ParsedTable* te = TableAfter(ex, "Extremum Schubbemessung");
  ASSERT_NE(te, nullptr);
  EXPECT_EQ(Body(*te)[0][3], "1");
  EXPECT_EQ(Body(*te)[1][3], "-");
}

TEST_F(ReportTest, RelevantCombinationsAreTheGoverningOnesSorted) {
  CGrumData g;
  HandResults(g, {2}, 1.0, 6);
  const int rmax = 6, rmin = 7;
  g.SetEnvelopeValue(3, rmax, 21, 4.0);   // soil pressure
  g.SetEnvelopeValue(0, rmin, 22, 2.0);   // bottom reinforcement
  g.SetEnvelopeValue(1, rmax, 24, 4.0);   // shear, again 4
  g.SetEnvelopeValue(2, rmax, 19, 5.0);   // moment only: not relevant
  g.SetEnvelopeValue(2, rmin, 23, 6.0);   // outside 0..5
  g.SetEnvelopeValue(2, rmax, 23, -1.0);  // start value
  g.SetEnvelopeValue(3, rmin, 24, 3.5);   // not a whole number: names none
  for (int p = 0; p < 4; ++p)
    for (int c = 21; c <= 24; ++c)
      if (g.GetEnvelopeValue(p, rmax, c) == 0.0 && !(p == 0 && c == 21)) g.SetEnvelopeValue(p, rmax, c, 4.0);
  CRtf_Ausgabe r;
  r.data = &g;
  r.CollectRelevantCombinations();
  // Every other value of the minimum row is 0: combination 0 is relevant too.
  EXPECT_EQ(r.relevant, (std::vector<int>{0, 2, 4}));
  g.envelope.Release();
  r.CollectRelevantCombinations();
  EXPECT_EQ(r.relevant, (std::vector<int>{0})) << "missing values read as 0.0";
}

TEST_F(ReportTest, WithoutStoredResultsTablesHoldTheirHeadersOnly) {
  CGrumData g;
  MakeCalcBeam(g, {4.0});
  SetLoadCases(g, {1});
  SetCombinations(g, {{"Ed", "1.00*(1)"}});
  g.num_VSP = g.num_BiegeBem = g.num_SchubBem = g.num_Auflager = 1;
  g.NormalKraft = 100.0;
  g.Typ = 2;
  const ParsedDocument doc = Report(g);
  const auto texts = ParagraphTexts(doc);
  EXPECT_FALSE(Has(texts, "Auflagerreaktionen (charakteristisch)"));
  EXPECT_TRUE(Has(texts, "LK 1 (Ed) Biegebemessung"));
  // N of combination 1: factor 1.00 of load case 1 x 100 kN, from its rule
  // when no result holds it; the extremes name no N without results.
  EXPECT_TRUE(Has(texts, "Bemessung mit konstanter Normalkraft von 100.00 [kN]"));
  EXPECT_FALSE(Has(texts, "Bemessung mit konstanter Normalkraft von 0.00 [kN]"));
  EXPECT_FALSE(Has(texts, "Bemessung mit konstanter Normalkraft von 0.00 [kN] für max."));
  for (const ParsedTable* t : doc.Tables())
    for (const auto& row : t->rows) EXPECT_TRUE(row.header);
}

}  // namespace

namespace {

// One field of 6 m designed for EC2 (C30/37, B500B of the shipped database),
// 30 x 60 with bars 5 cm from the faces, two parts; load case n carries the
// uniform load q[n - 1], combination n = "Ed" 1.00 x load case n.
void DesignedSpan(CGrumData& g, const std::vector<double>& q,
                  const std::function<void(CGrumData::CQuer&)>& shape = {}) {
  GlobalLomiHandler().OpenStandardDB(false);  // the handler may have opened before the test home
  GlobalLomiHandler().OpenStandardDB(true);
  MakeCalcBeam(g, {6.0}, 30.0, 60.0, 2);
  g.BetonID = 4;
  g.BiegeStahlID = g.SchubStahlID = 0;
  g.Querschnitte[0].d1 = g.Querschnitte[0].d2 = 5.0;
  if (shape) shape(g.Querschnitte[0]);
  SetLoadCases(g, std::vector<int>(q.size(), 1));
  std::vector<std::pair<std::string, std::string>> rules;
  for (std::size_t i = 0; i < q.size(); ++i) {
    AddLineLoad(g, static_cast<int>(i) + 1, 0, q[i], 0.0, 6.0);
    rules.push_back({"Ed", "1.00*(" + std::to_string(i + 1) + ")"});
  }
  SetCombinations(g, rules);
  ASSERT_EQ(grum::beam::CalculateData(g), grum::beam::CalcOutcomeKind::Done);
  g.num_BiegeBem = g.num_SchubBem = 1;
}

std::vector<std::string> Column(const ParsedTable& t, std::size_t c) {
  std::vector<std::string> out;
  for (const auto& row : Body(t)) out.push_back(c < row.size() ? row[c] : "?");
  return out;
}

}  // namespace

TEST_F(ReportTest, SectionsThatCannotBeDesignedAreSaidSoInEveryDesignTable) {
  // Combination 1: M = q L² / 8 = 200 kNm at mid-span, 8.955 cm² at the bottom
  // (EN 1992-1-1 strain-plane design: x/d = 0.147, z = 0.5137 m, fyd = 434.8 MPa).
  // Combination 2: M = 3000 kNm at mid-span, far beyond what the section can
  // carry, and V = 2000 kN at the supports, far beyond VRd,max: NaN in its
  // bending at mid-span and its stirrups everywhere, and in the extreme rows
  // it feeds. At the supports (M = 0) the bending needs no steel.
  CGrumData g;
  DesignedSpan(g, {400.0 / 9.0, 6000.0 / 9.0});
  const std::string nb = "nicht bemessbar";
  CRtf_Ausgabe r;
  r.data = &g;
  const ParsedDocument all = Chapter([&] {
    r.WriteBendingDesignAll(nullptr);
    r.WriteBendingDesignExtremum(nullptr);
    r.WriteLongitudinalReinforcement(nullptr);
    r.WriteShearDesignAll(nullptr);
    r.WriteShearDesignExtremum(nullptr);
  });
  const std::string text = all.Text();
  EXPECT_EQ(text.find("nan"), std::string::npos) << text;
  EXPECT_EQ(text.find("inf"), std::string::npos) << text;

  const ParsedTable* lk1 = TableAfter(all, "LK 1 (Ed) Biegebemessung");
  const ParsedTable* lk2 = TableAfter(all, "LK 2 (Ed) Biegebemessung");
  ASSERT_NE(lk1, nullptr);
  ASSERT_NE(lk2, nullptr);
  const auto rows1 = Body(*lk1);
  ASSERT_EQ(rows1.size(), 3u);  // 0.00, 3.00, 6.00
  EXPECT_EQ(rows1[1][1], "3.00");
  EXPECT_NEAR(Num(rows1[1][9]), 8.955, 0.01 * 8.955);
  const auto rows2 = Body(*lk2);
  ASSERT_EQ(rows2.size(), 3u);
  for (std::size_t i : {0u, 2u}) EXPECT_EQ(rows2[i][8] + "|" + rows2[i][9], "0.00|0.00") << i;
  EXPECT_EQ(rows2[1][8], nb);
  EXPECT_EQ(rows2[1][9], nb);
  const ParsedTable* ext = TableAfter(all, "Extremum Biegebemessung");
  ASSERT_NE(ext, nullptr);
  int marked = 0;
  for (const auto& row : Body(*ext)) {
    if (row[1] != "3.00") continue;
    EXPECT_EQ(row[9], nb) << row[2];
    EXPECT_EQ(row[11], nb) << row[2];
    EXPECT_EQ(row[10], "2") << "the combination that failed governs";
    ++marked;
  }
  EXPECT_EQ(marked, 2) << "max and min row at mid-span";

  const ParsedTable* lng = TableAfter(all, "Längsbewehrung");
  ASSERT_NE(lng, nullptr);
  const auto rowsL = Body(*lng);
  ASSERT_EQ(rowsL.size(), 3u);
  EXPECT_EQ(rowsL[1][1], "3.00");
  EXPECT_EQ(rowsL[1][2], nb);
  EXPECT_EQ(rowsL[1][4], nb) << "no resulting reinforcement from the ductility alone";
  EXPECT_EQ(rowsL[1][5], nb);
  EXPECT_EQ(rowsL[1][7], nb);
  EXPECT_NEAR(Num(rowsL[1][6]), 0.0, 1e-9) << "no minimum where nothing could be designed";
  EXPECT_EQ(rowsL[0][2] + "|" + rowsL[0][5], "0.00|0.00");

  const ParsedTable* s2 = TableAfter(all, "LK 2 (Ed) Schubbemessung");
  ASSERT_NE(s2, nullptr);
  const auto rowsS = Body(*s2);
  ASSERT_EQ(rowsS.size(), 3u);
  for (const auto& row : rowsS) EXPECT_EQ(row[6], nb) << row[1];
  // The struts' resistance is known at the supports and shows why; mid-span
  // was not designed at all.
  EXPECT_GT(Num(rowsS[0][4]), 0.0);
  EXPECT_LT(Num(rowsS[0][4]), 2000.0);
  EXPECT_EQ(rowsS[1][3] + "|" + rowsS[1][4], "-|-");
  const ParsedTable* s1 = TableAfter(all, "LK 1 (Ed) Schubbemessung");
  ASSERT_NE(s1, nullptr);
  for (const auto& row : Body(*s1)) EXPECT_NE(row[6], nb);
  EXPECT_EQ(s1->rows[0].cells.size(), 7u) << "no suspension column without a turned T-section";
  const ParsedTable* sx = TableAfter(all, "Extremum Schubbemessung");
  ASSERT_NE(sx, nullptr);
  for (const std::string& cell : Column(*sx, 8)) EXPECT_EQ(cell, nb);
}

TEST_F(ReportTest, SuspensionSteelOfATurnedTSectionIsItsOwnColumn) {
  // T-section 30/60 with its 80 x 15 flange at the bottom; q = 400/9 kN/m
  // gives V = q L / 2 = 133.3 kN at the supports. The hanger steel carries
  // the load hung from the flange: |V| / (2 fyd) = 133.33 / (2 · 43.478) =
  // 1.533 cm², beside the stirrups per metre, not in them.
  CGrumData g;
  DesignedSpan(g, {400.0 / 9.0}, [](CGrumData::CQuer& q) {
    q.type = 1;
    q.lage = 1;
    q.flanschbreite = 80.0;
    q.flanschhoehe = 15.0;
  });
  const double hanger = (400.0 / 9.0 * 3.0) / (2.0 * 50.0 / 1.15);
  CRtf_Ausgabe r;
  r.data = &g;
  const ParsedDocument doc = Chapter([&] {
    r.WriteShearDesignAll(nullptr);
    r.WriteShearDesignExtremum(nullptr);
  });
  const ParsedTable* t = TableAfter(doc, "LK 1 (Ed) Schubbemessung");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->CellText(0, 7), "As,Aufh.");
  EXPECT_EQ(t->CellText(1, 7), "[cm²]");
  const auto rows = Body(*t);
  ASSERT_EQ(rows.size(), 3u);  // 0.00, 3.00 (V = 0 on both sides), 6.00
  EXPECT_NEAR(Num(rows[0][7]), hanger, 0.01);
  EXPECT_EQ(rows[1][7], "0.00");
  EXPECT_NEAR(Num(rows[2][7]), hanger, 0.01);
  // The stirrups stay what the shear alone needs: the support's asw is not
  // raised by the hanger steel (it equals the stirrups of the upright section).
  const double asw = Num(rows[0][6]);
  EXPECT_GT(asw, 0.0);
  CGrumData upright;
  DesignedSpan(upright, {400.0 / 9.0}, [](CGrumData::CQuer& q) {
    q.type = 1;
    q.flanschbreite = 80.0;
    q.flanschhoehe = 15.0;
  });
  EXPECT_EQ(upright.GetEnvelopeValue(0, 0, 16), 0.0);

  // The extremum rows show the hanger steel of their governing combination.
  const ParsedTable* x = TableAfter(doc, "Extremum Schubbemessung");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->CellText(0, 9), "As,Aufh.");
  const auto ex = Body(*x);
  ASSERT_FALSE(ex.empty());
  EXPECT_EQ(ex[0][2], "max");
  EXPECT_EQ(ex[0][3], "1");
  EXPECT_NEAR(Num(ex[0][9]), hanger, 0.01);
}

TEST_F(ReportTest, DesignTablesNameTheBarDistancesOfTheirFaces) {
  // d1 is the distance of the bottom bars from the bottom face, d2 that of the
  // top bars from the top face, as the section table gives them: 7 and 4 cm
  // here, so that a swap shows.
  CGrumData g;
  DesignedSpan(g, {400.0 / 9.0}, [](CGrumData::CQuer& q) {
    q.d1 = 7.0;
    q.d2 = 4.0;
  });
  CRtf_Ausgabe r;
  r.data = &g;
  const ParsedDocument doc = Chapter([&] {
    r.WriteBendingDesignAll(nullptr);
    r.WriteBendingDesignExtremum(nullptr);
  });
  // Per combination: "h", "d1", "d2" are columns 3, 4, 5; in the extremum table as well.
  for (const char* title : {"LK 1 (Ed) Biegebemessung", "Extremum Biegebemessung"}) {
    const ParsedTable* t = TableAfter(doc, title);
    ASSERT_NE(t, nullptr) << title;
    const auto rows = Body(*t);
    ASSERT_FALSE(rows.empty()) << title;
    for (const auto& row : rows) {
      EXPECT_EQ(Num(row[3]), 60.0) << title << " " << row[1];
      EXPECT_EQ(Num(row[4]), 7.0) << title << " " << row[1] << ": d1";
      EXPECT_EQ(Num(row[5]), 4.0) << title << " " << row[1] << ": d2";
    }
  }
}

namespace {

std::vector<std::string> TensionZoneSentences(const ParsedDocument& doc) {
  std::vector<std::string> out;
  for (const std::string& t : ParagraphTexts(doc))
    if (t.rfind("Zugbereich", 0) == 0) out.push_back(t);
  return out;
}

}  // namespace

// A rigid support holds the beam at w = 0: no spring lifts there. A bedded
// beam under a uniform load q has w >= 0 at every point near a rigid end:
// w = q/k (1 - e^(-bx) cos bx) by a pinned end, q/k (1 - e^(-bx) (cos bx +
// sin bx)) by a clamped one (b = (k / 4EI)^(1/4)), both never below 0, and
// the free end of the other side is pressed down as well. Rounding noise of
// the solver at the support (w = -4e-18 m) must not be reported as a tension
// zone from 6.00 to 6.00. A real lift-off (the examples' foundation beam,
// its last combination lifting its start) is still named.
TEST_F(ReportTest, TensionZonesAreOnlyWhereTheBeamLifts) {
  struct Case {
    const char* name;
    double cmy;  // rotation spring of the rigid end support
    double q;
  };
  const Case cases[] = {{"pinned end", 0.0, 50.0}, {"clamped end", -1.0, 50.0}, {"clamped end, light load", -1.0, 5.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CGrumData g;
    MakeCalcBeam(g, {3.0, 3.0}, 80.0, 100.0);
    g.Lager[0].cz = 0.0;
    g.Lager[1].cz = 0.0;
    g.Lager[2].cz = -1.0;
    g.Lager[2].cmy = c.cmy;
    BedAllFields(g, 20000.0, 80.0, true);
    SetLoadCases(g, {1});
    AddLineLoad(g, 1, 0, c.q, 0.0, 3.0);
    AddLineLoad(g, 1, 1, c.q, 0.0, 3.0);
    SetCombinations(g, {{"Ed", "1.35*(1)"}, {"Ed", "1.00*(1)"}});
    ASSERT_EQ(grum::beam::CalculateData(g), grum::beam::CalcOutcomeKind::Done);
    g.num_VSP = 1;
    g.Typ = 2;
    const ParsedDocument doc = Report(g);
    EXPECT_TRUE(Has(ParagraphTexts(doc), "LK 1 (Ed) Schnittgrößen, Verformungen und Bodenpressungen"));
    const std::vector<std::string> zones = TensionZoneSentences(doc);
    EXPECT_TRUE(zones.empty()) << zones.front();
  }
  CGrumData g;
  ASSERT_TRUE(ReadPosition(grum::test::SourcePath("examples/fundamentbalken.tkx"), g));
  ASSERT_EQ(grum::beam::CalculateData(g), grum::beam::CalcOutcomeKind::Done);
  g.Typ = 2;
  const std::vector<std::string> zones = TensionZoneSentences(Report(g));
  ASSERT_FALSE(zones.empty());
  EXPECT_EQ(zones.front().rfind("Zugbereich 1: Start = 0.00 [m], Ende = ", 0), 0u) << zones.front();
}

// Two bedding sections over one field: the calculation beds the field on the
// last of them, so the system table must name that one. Its ks is read back
// from the results by σ = ks · w at every point of the field (w in m).
TEST_F(ReportTest, SystemParametersNameTheBeddingTheCalculationUsed) {
  CGrumData g;
  MakeCalcBeam(g, {3.0, 3.0}, 80.0, 100.0);
  for (CSupport& s : g.Lager) s.cz = 0.0;
  BedAllFields(g, 10000.0, 80.0, false);
  CBettung::Bett_Struct second = g.Bettung.Abschnitte[0];
  second.Nummer = 2;
  second.StartPos = 1;
  second.EndPos = 2;
  second.Bettungsziffer = 30000.0;
  g.Bettung.Abschnitte.push_back(second);  // field 2 lies on both
  SetLoadCases(g, {1});
  AddLineLoad(g, 1, 0, 50.0, 0.0, 3.0);
  AddLineLoad(g, 1, 1, 50.0, 0.0, 3.0);
  SetCombinations(g, {{"Ed", "1.00*(1)"}});
  ASSERT_EQ(grum::beam::CalculateData(g), grum::beam::CalcOutcomeKind::Done);
  // The modulus the results show in each field: σ / w, points 2k and 2k + 1
  // of part k, ten parts per field.
  for (int field = 0; field < 2; ++field) {
    const double expected = field == 0 ? 10000.0 : 30000.0;
    for (int part = 10 * field; part < 10 * field + 10; ++part)
      for (int p : {2 * part, 2 * part + 1}) {
        const double w = g.GetEnvelopeValue(p, 0, 1), sigma = g.GetEnvelopeValue(p, 0, 5);
        ASSERT_GT(w, 0.0);
        EXPECT_NEAR(sigma / w, expected, 1e-6 * expected) << "field " << field + 1 << ", point " << p;
      }
  }
  CRtf_Ausgabe r;
  r.data = &g;
  const ParsedDocument doc = Chapter([&] { r.WriteSystemParameters(); });
  const ParsedTable* t = TableAfter(doc, "Systemparameter");
  ASSERT_NE(t, nullptr);
  const auto rows = Body(*t);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1][4], "10000.0");
  EXPECT_EQ(rows[2][4], "30000.0");
}
