#include "grid/core/column_fit.h"

#include <algorithm>

#include "grid/core/grid_cell.h"

namespace gridfit {

namespace {
// The width one cell needs for what it shows; 0 for an empty cell.
int NeededCellWidth(CZEPGridCtrl& grid, int row, int col) {
  CGridCellBase* cell = grid.GetCell(row, col);
  // What the cell shows; an empty cell needs nothing.
  const std::string shown = grid.GetItemText(row, col);
  if (cell == nullptr || shown.empty()) return 0;
  // The extent holds two margins each side; the cell draws the text
  // inside one margin each side and its grid lines.
  int width = int(cell->GetTextExtent(shown).cx) - 2 * int(cell->GetMargin()) + 2;
  // A list's arrow, a check box or a button's frame beside the text.
  const std::string own = cell->GetText();
  if (!own.empty()) width += std::max(0, int(cell->GetCellExtent().cx - cell->GetTextExtent(own).cx));
  return width;
}
}  // namespace

int NeededColumnWidth(CZEPGridCtrl& grid, int col, int rows) {
  if (grid.GetTextMetrics() == nullptr || col < 0 || col >= grid.GetColumnCount()) return 0;
  int need = 0;
  const int last = std::min(grid.GetRowCount(), rows + 1);
  for (int r = 0; r < last; ++r) need = std::max(need, NeededCellWidth(grid, r, col));
  return need;
}

bool WidenColumnsForRow(CZEPGridCtrl& grid, int row) {
  if (grid.GetTextMetrics() == nullptr || row < 0 || row >= grid.GetRowCount()) return false;
  bool grew = false;
  for (int c = 0; c < grid.GetColumnCount(); ++c) {
    if (!grid.IsColumnVisible(c)) continue;
    const int need = NeededCellWidth(grid, row, c);
    if (need > grid.GetColumnMinWidth(c)) {
      grid.SetColumnMinWidth(c, need);
      grew = true;
    }
  }
  if (grew) grid.CZEPGridCtrl::AdjustColumnWidths();
  return grew;
}

int FitColumnsToText(CZEPGridCtrl& grid, int rows, const std::vector<ColumnGroupTitle>& groups) {
  if (grid.GetTextMetrics() == nullptr) return 0;
  const int cols = grid.GetColumnCount();
  std::vector<int> need(static_cast<std::size_t>(cols), 0);
  for (int c = 0; c < cols; ++c)
    if (grid.IsColumnVisible(c)) need[static_cast<std::size_t>(c)] = NeededColumnWidth(grid, c, rows);
  for (const ColumnGroupTitle& g : groups) {
    if (g.first < 0 || g.last >= cols || g.first > g.last || grid.GetRowCount() == 0) continue;
    int sum = 0, lastVisible = -1;
    for (int c = g.first; c <= g.last; ++c)
      if (grid.IsColumnVisible(c)) sum += need[static_cast<std::size_t>(c)], lastVisible = c;
    const int title = int(grid.GetTextExtent(0, g.first, g.title).cx);
    if (lastVisible >= 0 && title > sum) need[static_cast<std::size_t>(lastVisible)] += title - sum;
  }
  int total = 0;
  for (int c = 0; c < cols; ++c) {
    grid.SetColumnMinWidth(c, need[static_cast<std::size_t>(c)]);
    total += need[static_cast<std::size_t>(c)];
  }
  // The grid's own layout, not a derived one that may fit its columns again.
  grid.CZEPGridCtrl::AdjustColumnWidths();
  return total;
}

}  // namespace gridfit
