// A long table as LibreOffice prints it: every page the table runs onto
// begins with its heading. LibreOffice 7.4 does not repeat RTF heading rows
// (\trhdr) itself, so this holds only because the writer repeats them above
// blocks that stay on one page. Converted to PDF with the installed
// LibreOffice; without it (or without pdftotext) the test is skipped.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/rtf/rtf_writer.h"
#include "tests/output/libreoffice_pdf.h"
#include "tests/support/testsupport.h"

namespace {

class PagesNoSettings : public grum::rtf::RtfSettingsStore {
 public:
  std::optional<std::string> Get(std::string_view) override { return std::nullopt; }
  bool Set(std::string_view, std::string_view, std::string*) override { return true; }
};

}  // namespace

TEST(RtfLibreOfficePages, EveryPageOfALongTableBeginsWithItsHeading) {
  if (!libreoffice_pdf::Have("soffice")) GTEST_SKIP() << "LibreOffice (soffice) ist nicht installiert.";
  if (!libreoffice_pdf::Have("pdftotext")) GTEST_SKIP() << "pdftotext (poppler-utils) ist nicht installiert.";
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

  int code = -1;
  const std::string log = libreoffice_pdf::ConvertToPdf(dir.path().string(), "lang.rtf", 240, &code);
  ASSERT_EQ(code, 0) << log;
  const std::string pdf = dir.file("lang.pdf");
  const int pages = libreoffice_pdf::Pages(pdf);
  ASSERT_GE(pages, 3) << log;

  int seen = 0;  // body rows found on the pages, each once
  for (int page = 1; page <= pages; ++page) {
    SCOPED_TRACE("Seite " + std::to_string(page));
    const std::string text = libreoffice_pdf::PageText(pdf, page, &code);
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
