// The column fitting of the input tables lives with the grid
// (grid/core/column_fit.h), so that every table can use it.
#pragma once

#include "grid/core/column_fit.h"

namespace grum::dialogs {

using gridfit::ColumnGroupTitle;
using gridfit::FitColumnsToText;
using gridfit::NeededColumnWidth;

}  // namespace grum::dialogs
