// The bedding table of the bedding page: one row per bedding section and an
// entry row below them. Every accepted row goes into the data at once; the
// rules are those of dialogs/core/bett_rules.h.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "beam/data/grumdata.h"
#include "dialogs/core/bett_rules.h"
#include "grid/core/zep_grid.h"

class CGrumBettDlgGrid : public CZEPGridCtrl {
 public:
  enum Col : int {
    kColNummer = 0,
    kColName,
    kColStart,
    kColEnde,
    kColEsKs,
    kColBoden,
    kColKs,
    kColBreite,
    kColCount
  };
  enum Command : UINT { kCmdDelete = 1 };

  // The soil dialog for a row: rectangle (m) and layers in, true on OK with
  // what the user chose.
  struct SoilRequest {
    double length = 0.0, width = 0.0, area = 0.0;
    std::string name;
    grum::dialogs::SoilLayers layers;
  };
  using SoilEditor = std::function<bool(SoilRequest&)>;

  CGrumBettDlgGrid();
  void SetData(CGrumData* data) { data_ = data; }
  void SetSoilEditor(SoilEditor editor) { soilEditor_ = std::move(editor); }

  void InitGrid() override;
  void InitRow(int row) override;
  void OnCellChanged(int row, int col, int type) override;
  void OnCheckChanged(int row, int col) override;
  void OnComboSelChanged(int row, int col, int index) override;
  void OnButtonClicked(int row, int col) override;
  void OnContextMenuCommand(int row, int col, UINT id) override;
  // false: the rows from the data; true: nothing (every edit is stored at once).
  void FillFromData(bool save);
  // The width the visible columns need to show their headings and values
  // whole (0 before the grid has a window).
  int LeastWidth() const { return leastWidth_; }
  // Called after the data changed (the page enables its check).
  std::function<void()> onChanged;

 private:
  int leastWidth_ = 0;
  // `sayRefusal` false: the entry row's refusal waits for the cell's commit
  // (a message under the open list left the window without its focus, and
  // the commit said it again).
  bool StoreRow(int row, bool sayRefusal = true);
  void BuildContextMenu();
  int SectionCount() const;

  CGrumData* data_ = nullptr;  // not owned
  int highest_ = 0;
  std::vector<std::string> nodes_;
  // Soil chosen in the dialog for a row's section number, until it is stored.
  std::map<int, SoilRequest> pendingSoil_;
  SoilEditor soilEditor_;
  bool filling_ = false;
};
