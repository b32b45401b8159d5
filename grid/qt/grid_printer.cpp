/*
 * Turns a grid into printed pages by working in grid pixels and letting the painter's scale map
 * them to device pixels. Both PrintGrid overloads open a painter, measure the paper, have
 * LayoutPages split the grid, then draw page by page through PrintPage. The dialog entry point
 * only configures the printer and hands it to the overload with options. The painter must begin
 * before newPage is called, and layout must precede drawing because it fixes the page count.
 */
#include "grid/qt/grid_printer.h"

#include <QFontMetrics>
#include <algorithm>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "grid/core/grid_ctrl.h"
#include "grid/core/grid_print.h"
#include "grid/qt/qt_grid_painter.h"

int PrintGrid(CGridCtrl& grid, QPrinter& printer, const QFont& font, bool monochrome) {
  QPainter p;
  if (!p.begin(&printer)) return 0;
  // Grid pixels are screen pixels; the page is measured in them.
  const double scale = printer.resolution() / 96.0;
  const QRect paper = printer.pageLayout().paintRectPixels(printer.resolution());
  // At 1200 dpi the scale is 12.5, so paper 9600 device pixels wide holds 768 grid pixels.
  const int pageWidth = int(paper.width() / scale), pageHeight = int(paper.height() / scale);
  const QFont base = gridqt::ToQFont(grid.GetFont(), font);
  const int footer = 2 * QFontMetrics(base).height();
  const gridprint::PageLayout layout = gridprint::LayoutPages(grid, pageWidth, pageHeight, footer);
  for (int page = 0; page < layout.PageCount(); ++page) {
    // The first page exists once the painter has begun; asking for another there would leave a
    // blank sheet. On failure, the index equals the number of pages already drawn.
    if (page > 0 && !printer.newPage()) return p.end(), page;
    p.save();
    p.scale(scale, scale);
    gridqt::QtPainter painter(p, QRect(0, 0, pageWidth, pageHeight), grid.Fonts(), base, true);
    gridprint::PrintPage(grid, painter, layout, page, monochrome);
    p.restore();
  }
  p.end();
  return layout.PageCount();
}

int PrintGrid(CGridCtrl& grid, QPrinter& printer, const QFont& font, const GridPrintOptions& options) {
  QPainter p;
  if (!p.begin(&printer)) return 0;
  const QFont base = gridqt::ToQFont(grid.GetFont(), font);
  const QFontMetrics fm(base);
  const int charW = std::max(1, fm.averageCharWidth()), charH = std::max(1, fm.height());
  const CGridCtrl::PrintMargins& m = grid.GetPrintMarginInfo();
  const int left = m.left * charW, right = m.right * charW, top = m.top * charH, bottom = m.bottom * charH;
  const QRect paper = printer.pageLayout().paintRectPixels(printer.resolution());
  // Summed in 64 bits so that many wide columns cannot overflow.
  long long gridWidth = 0;
  for (int c = 0; c < grid.GetColumnCount(); ++c) gridWidth += grid.GetColumnWidth(c);
  // Device pixels per grid pixel: the screen's size, or a grid wider than the
  // paper shrunk to its width (a narrow one is never blown up).
  double scale = printer.resolution() / 96.0;
  // Margins count towards the width: 9600 device pixels for a 1500 pixel grid plus 100 of margins
  // gives 6.0, leaving exactly 1500 for the cells.
  if (!grid.GetWysiwygPrinting() && gridWidth > 0)
    scale = std::min(scale, paper.width() / double(gridWidth + left + right));
  const int pageWidth = int(paper.width() / scale) - left - right;
  const int pageHeight = int(paper.height() / scale) - top - bottom;
  const gridprint::PageLayout layout =
      gridprint::LayoutPages(grid, pageWidth, pageHeight, m.footer * charH, (m.header + m.gap) * charH);
  gridprint::PageDecor decor;
  decor.title = options.title;
  decor.program = options.program;
  decor.printed = gridprint::PrintedAt();
  for (int page = 0; page < layout.PageCount(); ++page) {
    if (page > 0 && !printer.newPage()) return p.end(), page;
    p.save();
    p.scale(scale, scale);
    // Comes after scaling, so the margins are in grid pixels too.
    p.translate(left, top);
    gridqt::QtPainter painter(p, QRect(0, 0, pageWidth, pageHeight), grid.Fonts(), base, true);
    gridprint::PrintPage(grid, painter, layout, page, options.monochrome, decor);
    p.restore();
  }
  p.end();
  return layout.PageCount();
}

int PrintGridWithDialog(CGridCtrl& grid, QWidget* parent, const QFont& font, const GridPrintOptions& options,
                        const std::function<int(QDialog&)>& run) {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, parent);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
  // The printer takes its settings here, before any painter is active on it.
  const int result = run ? run(dialog) : dialog.exec();
  if (result != QDialog::Accepted) return 0;
  return PrintGrid(grid, printer, font, options);
}
