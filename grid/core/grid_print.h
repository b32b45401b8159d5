// A printout of a grid, without a toolkit: pages cut by rows and, when the
// grid is wider than a page, by column bands. Every page repeats the fixed
// rows and fixed columns, carries a header (the title centred, the program
// right, a line below) when it has a title, and the footer "Seite N von M"
// with the date and time of printing on the right. A binding gives the page
// size in grid pixels and a painter on the printer.
#pragma once

#include <string>
#include <vector>

#include "grid/core/grid_ctrl.h"

namespace gridprint {

// A run of adjacent non-fixed columns printed beside the fixed columns.
struct ColumnBand {
  int firstCol = 0, lastCol = -1;
};

// Bands of the non-fixed columns that fit `bandWidth`; hidden columns go with
// their neighbours. A column wider than a band gets a band of its own (it is
// cut at the page edge rather than lost).
std::vector<ColumnBand> ColumnBands(const CGridCtrl& grid, int bandWidth);

struct PageLayout {
  int pageWidth = 0, pageHeight = 0;  // grid pixels
  int footerHeight = 0;
  int headerHeight = 0;               // header strip and the gap below it
  std::vector<int> rowStarts;         // first non-fixed row of each row page
  std::vector<ColumnBand> bands;
  int PageCount() const { return int(rowStarts.size() * bands.size()); }
};

// Pages of a page size in grid pixels with a footer strip at the bottom. The
// pages run across the column bands first, then down: page 2 of a grid of two
// bands is the right half of the first rows.
PageLayout LayoutPages(const CGridCtrl& grid, int pageWidth, int pageHeight, int footerHeight,
                       int headerHeight = 0);

// What a page shows besides the cells.
struct PageDecor {
  std::string title;     // centred in the header
  std::string program;   // right in the header
  std::string printed;   // right in the footer: when it was printed
};
// "13.12.2026 10:15" of the clock's local time.
std::string PrintedAt();

// Paints page `index` (0-based) at the painter's origin: the cells as they
// look on screen but without selection, focus or drop marks, the grid lines,
// and the footer, each cell by its PrintCell. `monochrome`: the printer has
// two colours.
void PrintPage(CGridCtrl& grid, GridPainter& painter, const PageLayout& layout, int index, bool monochrome,
               const PageDecor& decor = {});

}  // namespace gridprint
