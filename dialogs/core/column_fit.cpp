/*
 * Widens grid columns that are too narrow for their text and takes the room from columns wider
 * than theirs, each giving in proportion to its spare width. It first measures all visible
 * columns, then sums deficit and slack, and only then changes widths. If the slack is too small,
 * the table grows by the difference.
 */
#include "dialogs/core/column_fit.h"

#include <algorithm>
#include <vector>

#include "grid/core/zep_grid.h"

namespace grum::dialogs {

void FitColumnsToText(CZEPGridCtrl& grid) {
  const TextMetrics* tm = grid.GetTextMetrics();
  if (tm == nullptr) return;
  const int cols = grid.GetColumnCount();
  const int rows = grid.GetRowCount();
  std::vector<int> have(static_cast<std::size_t>(std::max(cols, 0)), 0);
  std::vector<int> need = have;
  // The cell's margins on both sides and the width of the grid line.
  constexpr int kPadding = 2 * 4 + 2;
  for (int c = 0; c < cols; ++c) {
    const int w = grid.GetColumnWidth(c);
    // Hidden columns keep 0 in `have`, which the later loops use as the mark to skip them.
    if (w <= 0 || !grid.IsColumnVisible(c)) continue;
    have[c] = w;
    int widest = 0;
    for (int r = 0; r < rows; ++r) {
      int extent = tm->TextExtent(grid.GetFont(), grid.GetItemText(r, c)).cx;
      const int type = grid.GetPreDefCellType(r, c);
      // Below the header, list cells also need room for their drop-down button.
      if (r >= grid.GetFixedRowCount() && (type == CZEPGridCtrl::typeDropList || type == CZEPGridCtrl::typeCombo))
        extent += grid.Metrics().cxVScroll;
      widest = std::max(widest, extent);
    }
    need[c] = widest + kPadding;
  }
  long deficit = 0, slack = 0;
  for (int c = 0; c < cols; ++c) {
    if (have[c] == 0) continue;
    deficit += std::max(0, need[c] - have[c]);
    slack += std::max(0, have[c] - need[c]);
  }
  if (deficit == 0) return;
  const long take = std::min(deficit, slack);
  long taken = 0;
  int lastGiver = -1;
  for (int c = 0; c < cols; ++c) {
    if (have[c] == 0) continue;
    if (need[c] > have[c]) {
      grid.SetColumnWidth(c, need[c]);
    } else if (slack > 0 && have[c] > need[c]) {
      // Integer division rounds down: three columns with 5 spare each and 10 to give yield 50 / 15
      // = 3 apiece, and the missing 1 is taken after the loop.
      const long part = (have[c] - need[c]) * take / slack;
      grid.SetColumnWidth(c, have[c] - static_cast<int>(part));
      taken += part;
      lastGiver = c;
    }
  }
  // What the rounding left goes from the last column that gave.
  if (lastGiver >= 0 && taken < take) {
    const int w = grid.GetColumnWidth(lastGiver);
    // The lower bound keeps the giver from being cut below its own text.
    grid.SetColumnWidth(lastGiver, std::max(need[lastGiver], w - static_cast<int>(take - taken)));
  }
  grid.Invalidate();
}

}  // namespace grum::dialogs
