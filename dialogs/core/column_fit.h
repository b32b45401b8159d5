// Column widths that show what the cells hold: the widths by weight, then
// every column too narrow for its widest text takes the room it needs from
// the columns that have more than they need. What cannot be found that way
// makes the grid wider than its window (it scrolls) rather than cutting text.
#pragma once

class CZEPGridCtrl;

namespace grum::dialogs {

void FitColumnsToText(CZEPGridCtrl& grid);

}  // namespace grum::dialogs
