// The grids of the cross-section dialog: the section's values (type, haunch,
// dimensions, axis distances, strut angle, bar division, flange position) and,
// for a haunched field, the dimensions at the field's end. Each draws the
// section into its drawing and selects the row of a dimension clicked there.
// Dimensions that make no section, bar divisions other than whole ones of
// 1..50 and a strut angle the code's shear design does not take are refused
// at entry with a message; the cell shows the value before.
#pragma once

#include <functional>

#include "beam/data/grumdata.h"
#include "grid/core/zep_grid.h"

class CKurvex2D;

class CGrumQuerGrid : public CZEPGridCtrl {
 public:
  enum Row : int { kRowType = 0, kRowHaunch = 1, kRowSlab = 7, kRowFlange = 11, kRowCount = 12 };

  CGrumQuerGrid();
  // The section edited (not owned), the drawing (not owned) and what runs
  // when the layout must change (the dialog's load of both grids).
  void Attach(CGrumData::CQuer* section, CKurvex2D* graph, std::function<void()> relayout) {
    section_ = section, graph_ = graph, relayout_ = std::move(relayout);
  }
  // The position's design code, whose range the strut angle is held to.
  void SetNorm(int norm) { norm_ = norm; }
  // What runs when a choice changes the section's look but not the layout
  // (the flange's side): the end section's drawing follows.
  void SetOtherDrawing(std::function<void()> redraw) { otherDrawing_ = std::move(redraw); }

  void OnCheckChanged(int row, int col) override;
  void OnComboSelChanged(int row, int col, int index) override;
  void InitGrid() override;
  void OnCellChanged(int row, int col, int type) override;
  // Draws with part `part` highlighted and selects the row of its value.
  virtual void SelectPart(int part);
  int ExchangeData(bool save);
  void DrawSection(int selectedPart, double scale = 1.0);

  // The row of a part's value for the section's type; -1 for none.
  static int RowOfPart(int type, int part);
  // The value a row shows for a type; nullptr for rows without one.
  static CDouble* ValueOfRow(CGrumData::CQuer& q, int type, int row);

 private:
  CGrumData::CQuer* section_ = nullptr;
  CKurvex2D* graph_ = nullptr;
  std::function<void()> relayout_;
  std::function<void()> otherDrawing_;
  int norm_ = -1;
};

class CGrumQuerGridVoute : public CZEPGridCtrl {
 public:
  CGrumQuerGridVoute();
  void Attach(CGrumData::CQuer* section, CKurvex2D* graph) { section_ = section, graph_ = graph; }

  void InitGrid() override;
  void OnCellChanged(int row, int col, int type) override;
  virtual void SelectPart(int part);
  int ExchangeData(bool save);
  void DrawSection(int selectedPart, double scale = 1.0, bool withBars = false);

  static int RowOfPart(int type, int part);
  static CDouble* ValueOfRow(CGrumData::CQuer& q, int row);

 private:
  CGrumData::CQuer* section_ = nullptr;
  CKurvex2D* graph_ = nullptr;
};
