// Output documents: the viewer, the conversions by LibreOffice and printing,
// started through a fake process runner; one conversion for real when
// LibreOffice is installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "output/report/output_documents.h"
#include "platform/proc/proc.h"
#include "services/settings/regsettings.h"
#include "tests/beam/data_test_util.h"
#include "tests/support/testsupport.h"

namespace fs = std::filesystem;
using Argv = std::vector<std::string>;

namespace {

class OutputDocuments : public ::testing::Test {
 protected:
  void SetUp() override {
    grum::beam::testing::EnsureTestHome();
    rtf_ = dir_.file("Pos 1.rtf");
    grum::test::WriteFile(rtf_, "{\\rtf1 Bericht}");
  }
  void TearDown() override {
    GlobalSettings().SetInt("", "formatOutput", 0);
    GlobalSettings().SetInt("", "bPDF_Open", 0);
  }
  void Settings(int format, int open) {
    GlobalSettings().SetInt("", "formatOutput", format);
    GlobalSettings().SetInt("", "bPDF_Open", open);
  }
  Argv Convert(const std::string& file, const char* to) const {
    return {"soffice", "--headless", "--convert-to", to, "--outdir", fs::path(file).parent_path().string(), file};
  }

  grum::test::TempDir dir_;
  std::string rtf_;
  grum::proc::FakeRunner runner_;
  grum::proc::ScopedRunner scoped_{&runner_};
  grum::test::RecordMessages messages_;
};

TEST_F(OutputDocuments, EachFormatStartsItsProgram) {
  const std::string pdf = dir_.file("Pos 1.pdf");
  struct Case {
    int format, open;
    bool pdfAppears;
    std::vector<Argv> calls;
  };
  const std::vector<Case> cases = {
      {0, 1, false, {{"xdg-open", rtf_}}},
      {1, 0, true, {Convert(rtf_, "pdf")}},
      {1, 1, true, {Convert(rtf_, "pdf"), {"xdg-open", pdf}}},
      {1, 1, false, {Convert(rtf_, "pdf")}},  // no PDF came out: nothing to open
      {2, 1, false, {Convert(rtf_, "docx")}},
      {7, 0, false, {}},
  };
  for (const Case& c : cases) {
    grum::proc::FakeRunner runner;
    grum::proc::ScopedRunner scoped(&runner);
    fs::remove(pdf);
    // The conversion writes the PDF (or does not).
    if (c.pdfAppears) runner.Script({0, 0, false, [&] { grum::test::WriteFile(pdf, "%PDF-1.4"); }});
    Settings(c.format, c.open);
    grum::report::HandleOutputDocument(rtf_);
    EXPECT_EQ(runner.Calls(), c.calls) << c.format << "/" << c.open;
  }
}

TEST_F(OutputDocuments, TheCompleteDocumentAlwaysGoesToTheViewer) {
  Settings(1, 1);
  const std::string whole = dir_.file("GESAMTdokument.rtf");
  grum::test::WriteFile(whole, "{\\rtf1 x}");
  grum::report::HandleOutputDocument(whole);
  EXPECT_EQ(runner_.Calls(), (std::vector<Argv>{{"xdg-open", whole}}));
}

TEST_F(OutputDocuments, MissingFilesAndMissingLibreOffice) {
  Settings(1, 1);
  grum::report::HandleOutputDocument(dir_.file("fehlt.rtf"));
  EXPECT_TRUE(runner_.Calls().empty());
  ASSERT_EQ(messages_.texts().size(), 1u);
  EXPECT_EQ(messages_.texts()[0], "Fehler beim Öffnen der Datei " + dir_.file("fehlt.rtf"));
  EXPECT_FALSE(grum::report::PrintOutputDocument(dir_.file("fehlt.rtf")));
  EXPECT_EQ(messages_.texts()[1], "Datei '" + dir_.file("fehlt.rtf") + "' nicht gefunden!");

  runner_.Script({0, ENOENT, false, {}});
  EXPECT_FALSE(grum::report::ConvertOutputToPdf(rtf_, true));
  ASSERT_EQ(messages_.texts().size(), 3u);
  EXPECT_NE(messages_.texts()[2].find("LibreOffice (soffice) ist nicht installiert"), std::string::npos);
  EXPECT_EQ(runner_.Calls().size(), 1u) << "nothing is opened after a failed conversion";
}

TEST_F(OutputDocuments, ThePdfNameChangesOnlyTheExtension) {
  // A name without an extension keeps all its characters.
  const std::string bare = dir_.file("Bericht");
  grum::test::WriteFile(bare, "{\\rtf1 x}");
  runner_.Script({0, 0, false, [&] { grum::test::WriteFile(bare + ".pdf", "%PDF"); }});
  EXPECT_TRUE(grum::report::ConvertOutputToPdf(bare, true));
  EXPECT_EQ(runner_.Calls().back(), (Argv{"xdg-open", bare + ".pdf"}));
}

// A PDF of an earlier report lies beside the report. A conversion that ends
// well but writes nothing (LibreOffice hands the work to an instance already
// running and returns) must not open that old PDF as if it showed this
// report: it says so, and the old PDF stays as it was. A conversion that
// writes the PDF replaces it and opens it, leaving nothing else behind.
TEST_F(OutputDocuments, AnEarlierPdfIsNeverShownForTheNewReport) {
  const std::string pdf = dir_.file("Pos 1.pdf");
  struct Case {
    const char* name;
    bool writes;
    const char* pdfAfter;
    bool opened;
  };
  const Case cases[] = {{"writes nothing", false, "%PDF alt", false}, {"writes the PDF", true, "%PDF neu", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grum::proc::FakeRunner runner;
    grum::proc::ScopedRunner scoped(&runner);
    grum::test::RecordMessages messages;
    grum::test::WriteFile(pdf, "%PDF alt");
    if (c.writes) runner.Script({0, 0, false, [&] { grum::test::WriteFile(pdf, "%PDF neu"); }});
    EXPECT_EQ(grum::report::ConvertOutputToPdf(rtf_, true), c.opened);
    EXPECT_EQ(grum::test::ReadFile(pdf), c.pdfAfter);
    EXPECT_EQ(runner.Calls().size(), c.opened ? 2u : 1u) << "the viewer starts only for a new PDF";
    EXPECT_EQ(messages.texts().size(), c.opened ? 0u : 1u);
    if (!c.opened && !messages.texts().empty()) {
      EXPECT_EQ(messages.texts()[0], "Die Umwandlung nach PDF ergab keine Datei " + pdf);
    }
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(dir_.path())) files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"Pos 1.pdf", "Pos 1.rtf"}));
  }
}

TEST(OutputDocumentsReal, LibreOfficeConvertsAReportToPdf) {
  if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "LibreOffice is not installed";
  grum::beam::testing::EnsureTestHome();
  grum::test::TempDir dir;
  const std::string rtf = dir.file("Bericht Ä.rtf");
  grum::test::WriteFile(rtf, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Gr\\u246?\\'f6\\u223?e\\par}");
  // LibreOffice keeps its profile in the home folder: a private one.
  bool ok = false;
  {
    grum::test::EnvVar home("HOME", dir.path().c_str());
    ok = grum::report::ConvertOutputToPdf(rtf, false);
  }
  EXPECT_TRUE(ok);
  const std::string pdf = dir.file("Bericht Ä.pdf");
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_EQ(grum::test::ReadFile(pdf).rfind("%PDF", 0), 0u);
}

}  // namespace
