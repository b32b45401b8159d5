// Column widths that show what the columns hold: a grid's columns share its
// width by weights, and weights alone clip a heading or a value as soon as
// the window is narrow or the texts are long. Each column gets the width its
// heading and its cells need as its least width; the grid scrolls sideways
// when it is narrower than all of them together.
#pragma once

#include <string>
#include <vector>

#include "grid/core/zep_grid.h"

namespace gridfit {

// A title over the columns first..last of a grid's title strip.
struct ColumnGroupTitle {
  int first = 0;
  int last = 0;
  std::string title;
};

// The width column `col` needs for its heading and the cells of the first
// `rows` rows (margins, arrows and boxes included); 0 without text metrics.
int NeededColumnWidth(CZEPGridCtrl& grid, int col, int rows);

// Gives the visible columns their needed widths as least widths (a group's
// title widens its last column when the columns below it need less) and
// lays the columns out again; answers the width all visible columns need
// together. A grid without text metrics (no window) is left as it is (0).
int FitColumnsToText(CZEPGridCtrl& grid, int rows = 60, const std::vector<ColumnGroupTitle>& groups = {});

// A row filled anew (a load whose type changed shows other values and
// units): each visible column whose cell in `row` needs more than the
// column's least width gets that as its least width, and the columns are
// laid out again when one grew. Answers whether one did.
bool WidenColumnsForRow(CZEPGridCtrl& grid, int row);

}  // namespace gridfit
