// The two tables of the reinforcement dialog: bar and fabric ranges of one
// face (CRFRebarGrid) and stirrup ranges (CRFStirrupGrid). One row per
// range, then an empty entry row; the grids write every accepted change into
// the CRFData they are attached to (the dialog's working copy), run the
// choice of bars and stirrups again and show its result at once.
//
// Entered values are checked: "Von" below "Bis", both on the beam, a number
// of bars not below 0, a spacing above 0, at least one leg. A refused value
// is reported and the row shows the range as it was.
#pragma once

#include <string>
#include <vector>

#include "grid/core/zep_grid.h"
#include "reinforcement/rfdata.h"

class CRFRebarGrid : public CZEPGridCtrl {
 public:
  enum Column : int {
    kColType = 0,
    kColFrom,
    kColTo,
    kColRequired,
    kColFabric,
    kColAutoNum,
    kColNum,
    kColAutoDia,
    kColDia,
    kColProvided,
    kColDesc,
    kColCount
  };
  enum MenuCommand : UINT { kCmdCopyRow = 1, kCmdDeleteRow = 2 };

  CRFRebarGrid();
  // The data (not owned) and the beam length the positions are checked against.
  void Attach(CRFData* data, double beamLength);
  // 1 top, 2 bottom (a symmetric layout edits its one set on both), 0 while
  // another tab is shown: the grid then draws nothing.
  void SetFace(int face) {
    face_ = face;
    if (face != 0) edit_ = face;
  }
  int Face() const { return face_; }

  void InitGrid() override;
  void InitRow(int row) override;
  void OnCellChanged(int row, int col, int type) override;
  void OnCheckChanged(int row, int col) override;
  void OnComboSelChanged(int row, int col, int index) override;
  void OnContextMenuCommand(int row, int col, UINT id) override;

  // store: the rows into the ranges; load: choice, drawing, rows from the ranges.
  void SyncRanges(bool store);
  // The two check boxes of a row: col kColAutoNum or kColAutoDia applies the
  // exclusion (ticking one clears the other), any other col only the
  // read-only states.
  void ApplyAutoRules(int row, int col);

 private:
  std::vector<CRFData::CRebarRange>* Ranges() const;
  int RangeCount() const;
  void FillRow(int row, const CRFData::CRebarRange& r);
  void ClearEntryRow(int row);
  // Stores the grid with `candidate` for range `index` when it is sound;
  // otherwise the message and the grid shows the data again.
  void Accept(int index, const CRFData::CRebarRange& candidate);
  // The range a row shows, read from its cells over `base`.
  CRFData::CRebarRange RowRange(int row, const CRFData::CRebarRange& base);

  CRFData* data_ = nullptr;  // not owned
  double beamLength_ = 0.0;
  int face_ = 0;
  int edit_ = 2;  // the face whose ranges the grid holds, also while hidden
  std::vector<std::string> barNames_, fabricNames_, typeNames_;
  bool busy_ = false;  // set while code, not the user, fills the cells
};

class CRFStirrupGrid : public CZEPGridCtrl {
 public:
  enum Column : int {
    kColFrom = 0,
    kColTo,
    kColRequired,
    kColAutoDist,
    kColDist,
    kColAutoDia,
    kColDia,
    kColLegs,
    kColProvided,
    kColDesc,
    kColCount
  };
  enum MenuCommand : UINT { kCmdCopyRow = 1, kCmdDeleteRow = 2 };

  CRFStirrupGrid();
  void Attach(CRFData* data, double beamLength);
  // 4 while the shear tab is shown, else 0.
  void SetFace(int face) { face_ = face; }
  int Face() const { return face_; }

  void InitGrid() override;
  void InitRow(int row) override;
  void OnCellChanged(int row, int col, int type) override;
  void OnCheckChanged(int row, int col) override;
  void OnComboSelChanged(int row, int col, int index) override;
  void OnContextMenuCommand(int row, int col, UINT id) override;

  void SyncRanges(bool store);
  void ApplyAutoRules(int row, int col);

 private:
  int RangeCount() const;
  void FillRow(int row, const CRFData::CStirrupRange& r);
  void ClearEntryRow(int row);
  void Accept(int index, const CRFData::CStirrupRange& candidate);
  CRFData::CStirrupRange RowRange(int row, const CRFData::CStirrupRange& base);

  CRFData* data_ = nullptr;  // not owned
  double beamLength_ = 0.0;
  int face_ = 0;
  std::vector<std::string> barNames_;
  bool busy_ = false;
};
