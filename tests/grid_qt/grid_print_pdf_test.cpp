// A grid printed into a PDF file and read back as text (pdftotext): every
// page carries the header, its page number and the time of printing, and the
// cells' texts stand on the pages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPageLayout>
#include <QPrinter>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "grid/core/grid_ctrl.h"
#include "grid/qt/grid_printer.h"
#include "platform/clock/clock.h"

namespace {

// The text of page `page` (1-based) of a PDF, "" when it cannot be read.
std::string PdfText(const std::string& path, int page) {
  const std::string command =
      "pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + path + "' - 2>/dev/null";
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
  }
  return out;
}

bool HavePdfToText() { return std::system("pdftotext -v >/dev/null 2>&1") == 0; }

TEST(GridPrintPdf, EveryPageHasTheHeaderItsNumberAndTheDateAndTheCellsStandOnTheirPages) {
  if (!HavePdfToText()) GTEST_SKIP() << "pdftotext is not installed";
  // 13.12.2026 09:30 UTC, one hour ahead locally.
  grum::FixedClock clock(2026, 12, 13, 9, 30, 0, 0, 3600);
  grum::ScopedClock scoped(&clock);

  constexpr int kRows = 121;
  CGridCtrl grid(kRows, 3, 1, 1);
  grid.SetColumnWidth(0, 40);
  grid.SetColumnWidth(1, 160);
  grid.SetColumnWidth(2, 160);
  grid.SetItemText(0, 1, "Moment");
  grid.SetItemText(0, 2, "Querkraft");
  for (int r = 1; r < kRows; ++r) {
    grid.SetRowHeight(r, 20);
    grid.SetItemTextFmt(r, 0, "%d", r);
    grid.SetItemTextFmt(r, 1, "M%03d = %.2f kNm", r, r * 0.5);
    grid.SetItemTextFmt(r, 2, "V%03d", r);
  }
  // Negative values leave a margin as it is.
  grid.SetPrintMarginInfo(-1, -1, 2, 2, -1, -1, -1);
  EXPECT_EQ(grid.GetPrintMarginInfo().header, 2);
  EXPECT_EQ(grid.GetPrintMarginInfo().left, 2);

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string path = dir.filePath("ergebnisse.pdf").toStdString();
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(path));
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                    QPageLayout::Millimeter));
  GridPrintOptions options;
  options.title = "Ergebnisse";
  options.program = "grum";
  const int pages = PrintGrid(grid, printer, QApplication::font(), options);
  // Fitted to the width, 120 rows of 20 px do not fit one A4 page.
  ASSERT_GE(pages, 2);

  int seen = 0;
  for (int page = 1; page <= pages; ++page) {
    const std::string text = PdfText(path, page);
    EXPECT_NE(text.find("Ergebnisse"), std::string::npos) << page;
    EXPECT_NE(text.find("grum"), std::string::npos) << page;
    EXPECT_NE(text.find("Seite " + std::to_string(page) + " von " + std::to_string(pages)), std::string::npos)
        << page;
    EXPECT_NE(text.find("13.12.2026 10:30"), std::string::npos) << page;
    // The headings repeat on every page.
    EXPECT_NE(text.find("Querkraft"), std::string::npos) << page;
    for (int r = 1; r < kRows; ++r) {
      char cell[32];
      std::snprintf(cell, sizeof cell, "M%03d = %.2f kNm", r, r * 0.5);
      if (text.find(cell) != std::string::npos) ++seen;
    }
  }
  // Every row stands on exactly one page.
  EXPECT_EQ(seen, kRows - 1);
}

}  // namespace
