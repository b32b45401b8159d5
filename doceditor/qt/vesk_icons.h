// The editor page's toolbar pictures, drawn here with QPainter at 16 × 15
// pixels (the toolbar's bitmap size), so the page needs no picture files.
#pragma once

#include <QIcon>

namespace grum::doceditor::qt {

// The picture of a toolbar command id; a null icon for an id without one.
QIcon VeskToolIcon(int id);

}  // namespace grum::doceditor::qt
