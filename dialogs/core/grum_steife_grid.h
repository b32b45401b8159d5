// The layer table of the soil dialog: one row per soil layer (depth, soil,
// chosen Es) and an entry row below them while fewer than ten exist. Works
// on the dialog's working copy of the layers (not owned); every accepted
// edit goes into it at once.
#pragma once

#include <string>
#include <vector>

#include "dialogs/core/bett_rules.h"
#include "grid/core/zep_grid.h"

class CGrumSteifeBettungGrid : public CZEPGridCtrl {
 public:
  enum Col : int { kColNr = 0, kColTiefe, kColBoden, kColEs, kColCount };
  enum Command : UINT { kCmdDelete = 1 };

  CGrumSteifeBettungGrid();
  void SetLayers(grum::dialogs::SoilLayers* layers) { layers_ = layers; }

  void InitGrid() override;
  void InitRow(int row) override;
  void OnCellChanged(int row, int col, int type) override;
  void OnComboSelChanged(int row, int col, int index) override;
  void OnContextMenuCommand(int row, int col, UINT id) override;
  // false: the rows from the layers (a default layer when there is none).
  void FillFromData(bool save);

 private:
  grum::dialogs::SoilLayers* layers_ = nullptr;  // not owned
  std::vector<std::string> soils_;
  bool filling_ = false;
};
