#include "grid/qt/grid_printer.h"

#include <QFontMetrics>
#include <QPainter>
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
  const int pageWidth = int(paper.width() / scale), pageHeight = int(paper.height() / scale);
  const QFont base = gridqt::ToQFont(grid.GetFont(), font);
  const int footer = 2 * QFontMetrics(base).height();
  const gridprint::PageLayout layout = gridprint::LayoutPages(grid, pageWidth, pageHeight, footer);
  for (int page = 0; page < layout.PageCount(); ++page) {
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
