// A long table as LibreOffice prints it: every page the table runs onto
// begins with its heading. LibreOffice 7.4 does not repeat RTF heading rows
// (\trhdr) itself, so this holds only because the writer repeats them above
// blocks that stay on one page. Converted to PDF with the installed
// LibreOffice; without it (or without pdftotext) the test is skipped.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtf/rtf_writer.h"
#include "tests/support/testsupport.h"

namespace {

class PagesNoSettings : public grum::rtf::RtfSettingsStore {
 public:
  std::optional<std::string> Get(std::string_view) override { return std::nullopt; }
  bool Set(std::string_view, std::string_view, std::string*) override { return true; }
};

// Output of a shell command; empty when it failed.
std::string PagesRun(const std::string& cmd, int* code) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return out;
  std::array<char, 4096> buf{};
  std::size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  const int status = pclose(p);
  *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

bool PagesHave(const char* program) {
  int code = -1;
  PagesRun(std::string("command -v ") + program + " >/dev/null 2>&1", &code);
  return code == 0;
}

}  // namespace

TEST(RtfLibreOfficePages, EveryPageOfALongTableBeginsWithItsHeading) {
  if (!PagesHave("soffice")) GTEST_SKIP() << "LibreOffice (soffice) ist nicht installiert.";
  if (!PagesHave("pdftotext")) GTEST_SKIP() << "pdftotext (poppler-utils) ist nicht installiert.";
  grum::test::TempDir dir;
  const std::string rtf = dir.file("lang.rtf");
  grum::rtf::RtfWriter w(std::make_shared<PagesNoSettings>());
  w.SetOutputFile(rtf);
  ASSERT_TRUE(w.BeginDocument("", 0, 1, 1, grum::rtf::MakeRtfOptions({"nologo"})));
  w.WriteParagraph(1, grum::rtf::RtfText("Eine lange Tabelle"));
  constexpr int kRows = 180;  // about four pages
  w.BeginTable({2.0, 3.0, 3.0});
  w.SetHeaderRows(1);
  for (const char* h : {"Kopfspalte", "Wert", "Einheit"}) w.TextCell(h);
  w.SetHeaderRows(0);
  for (int r = 0; r < kRows; ++r) {
    w.TextCell("Reihe" + std::to_string(r));
    w.DoubleCell("@2", r * 0.25);
    w.TextCell("kNm");
  }
  w.EndTable();
  ASSERT_TRUE(w.EndDocument(0));

  // LibreOffice keeps its profile under HOME: a fresh one in the test's folder.
  int code = -1;
  const std::string log = PagesRun("cd '" + dir.path().string() + "' && HOME='" + dir.path().string() +
                                       "' timeout 240 soffice --headless --convert-to pdf lang.rtf 2>&1",
                                   &code);
  ASSERT_EQ(code, 0) << log;
  const std::string pdf = dir.file("lang.pdf");
  const std::string info = PagesRun("pdfinfo '" + pdf + "' 2>/dev/null | sed -n 's/^Pages: *//p'", &code);
  const int pages = std::atoi(info.c_str());
  ASSERT_GE(pages, 3) << log;

  int seen = 0;  // body rows found on the pages, each once
  for (int page = 1; page <= pages; ++page) {
    SCOPED_TRACE("Seite " + std::to_string(page));
    const std::string text = PagesRun("pdftotext -layout -f " + std::to_string(page) + " -l " +
                                          std::to_string(page) + " '" + pdf + "' -",
                                      &code);
    ASSERT_EQ(code, 0);
    const std::size_t heading = text.find("Kopfspalte"), firstRow = text.find("Reihe");
    if (firstRow == std::string::npos) continue;
    // The page's first table line is the heading.
    ASSERT_NE(heading, std::string::npos) << text.substr(0, 300);
    EXPECT_LT(heading, firstRow) << text.substr(0, 300);
    for (std::size_t at = firstRow; at != std::string::npos; at = text.find("Reihe", at + 5)) ++seen;
  }
  EXPECT_EQ(seen, kRows);
}
