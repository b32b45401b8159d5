// A grid printed into a PDF file and read back as text (pdftotext): every
// page carries the header, its page number and the time of printing, and the
// cells' texts stand on the pages. And the start of a drag as the owner and
// the pointer see it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDrag>
#include <QMouseEvent>
#include <QTest>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <cstdio>
#include <string>
#include <vector>

#include "grid/core/grid_ctrl.h"
#include "grid/qt/grid_printer.h"
#include "grid/qt/grid_widget.h"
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

namespace {

struct RecordingOwner : GridOwner {
  long Notify(const GridNotification& n) override {
    seen.push_back(n);
    return 0;
  }
  std::vector<GridNotification> seen;
};

// A drag tells the owner its top-left cell first and shows the dragged cells.
TEST(GridDrag, TheOwnerHearsOfTheDragAndThePointerCarriesTheCells) {
  CGridCtrl grid(4, 4, 1, 1);
  grid.SetDragAndDrop(true);
  grid.SetItemText(2, 2, "a"), grid.SetItemText(2, 3, "b");
  RecordingOwner owner;
  grid.SetOwner(&owner);
  GridWidget w(&grid);
  w.resize(800, 200);  // every column in view
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  grid.SetSelectedRange(2, 2, 2, 3);
  CRect r;
  ASSERT_TRUE(grid.GetCellRect(2, 2, &r));
  const QPoint from((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  int drags = 0;
  QSize image;
  w.SetDragRunner([&](QDrag& drag) {
    ++drags;
    image = drag.pixmap().size() / drag.pixmap().devicePixelRatio();
    return Qt::IgnoreAction;
  });
  owner.seen.clear();
  QTest::mousePress(w.viewport(), Qt::LeftButton, {}, from);
  const QPoint to = from + QPoint(QApplication::startDragDistance() + 5, 0);
  QMouseEvent move(QEvent::MouseMove, QPointF(to), w.viewport()->mapToGlobal(QPointF(to)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w.viewport(), &move);
  ASSERT_EQ(drags, 1);
  bool told = false;
  for (const GridNotification& n : owner.seen)
    if (n.code == GVN_BEGINDRAG) told = told || (n.row == 2 && n.col == 2);
  EXPECT_TRUE(told);
  // Two cells wide, one high (give or take the grid line).
  EXPECT_NEAR(image.width(), grid.GetColumnWidth(2) + grid.GetColumnWidth(3), 1);
  EXPECT_NEAR(image.height(), grid.GetRowHeight(2), 1);
  QTest::mouseRelease(w.viewport(), Qt::LeftButton, {}, to);
  grid.SetOwner(nullptr);
}

}  // namespace

namespace {

// Print() asks first: cancelled, nothing is printed; OK prints on the printer
// chosen in the dialog.
TEST(GridPrintPdf, ThePrintDialogComesFirst) {
  if (!HavePdfToText()) GTEST_SKIP() << "pdftotext is not installed";
  CGridCtrl grid(3, 2, 1, 1);
  grid.SetColumnWidth(0, 30);
  grid.SetColumnWidth(1, 150);
  for (int r = 0; r < 3; ++r) grid.SetRowHeight(r, 20);
  grid.SetItemText(0, 1, "Stelle");
  grid.SetItemText(1, 1, "x = 2.50 m");
  grid.SetItemText(2, 1, "x = 5.00 m");
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string path = dir.filePath("druck.pdf").toStdString();
  GridPrintOptions options;
  options.title = "Stellen";
  int asked = 0;
  EXPECT_EQ(PrintGridWithDialog(grid, nullptr, QApplication::font(), options,
                                [&](QDialog&) { return ++asked, int(QDialog::Rejected); }),
            0);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(PrintGridWithDialog(grid, nullptr, QApplication::font(), options, [&](QDialog& d) {
              auto* print = qobject_cast<QPrintDialog*>(&d);
              if (print == nullptr) return ADD_FAILURE(), int(QDialog::Rejected);
              print->printer()->setOutputFormat(QPrinter::PdfFormat);
              print->printer()->setOutputFileName(QString::fromStdString(path));
              return int(QDialog::Accepted);
            }),
            1);
  const std::string text = PdfText(path, 1);
  EXPECT_NE(text.find("Stellen"), std::string::npos);
  EXPECT_NE(text.find("x = 5.00 m"), std::string::npos);
  EXPECT_NE(text.find("Seite 1 von 1"), std::string::npos) << text;
}

// A grid wider than the paper is shrunk to its width: one page; at screen
// size its columns go on pages of their own.
TEST(GridPrintPdf, AWideGridFitsThePaperUnlessPrintedAtScreenSize) {
  if (!HavePdfToText()) GTEST_SKIP() << "pdftotext is not installed";
  CGridCtrl grid(3, 4, 1, 1);
  grid.SetColumnWidth(0, 30);
  for (int c = 1; c < 4; ++c) {
    grid.SetColumnWidth(c, 600);
    grid.SetItemTextFmt(1, c, "Spalte %d", c);
  }
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const bool screen : {false, true}) {
    grid.SetWysiwygPrinting(screen);
    const std::string path = dir.filePath(screen ? "breit_bildschirm.pdf" : "breit.pdf").toStdString();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path));
    const int pages = PrintGrid(grid, printer, QApplication::font(), GridPrintOptions{});
    if (!screen) {
      ASSERT_EQ(pages, 1);
      const std::string text = PdfText(path, 1);
      for (int c = 1; c < 4; ++c) EXPECT_NE(text.find("Spalte " + std::to_string(c)), std::string::npos) << c;
    } else {
      EXPECT_EQ(pages, 3);  // one 600 px column per A4 page
    }
  }
}

}  // namespace
