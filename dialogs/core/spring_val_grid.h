// The table of the spring values dialog: the seven restraints of one
// support, each a stiffness (type 0), a degree of fixity in % (type 1,
// rotations only) or a spring from the member below and above (type 2,
// computed in the member dialog). Out-of-range input is refused at entry.
#pragma once

#include <functional>

#include "beam/data/support.h"
#include "grid/core/zep_grid.h"

class CSpringValGrid : public CZEPGridCtrl {
 public:
  enum Column : int { kColLabel = 1, kColFixity = 2, kColValue = 3, kColMember = 4, kColButton = 5, kColCount = 6 };
  // Computes a restraint's spring from its member record; true on OK with
  // the spring in `spring` and the record's inputs updated.
  using MemberEditor = std::function<bool(CSupport::SpringData& data, bool rotation, double& spring)>;

  CSpringValGrid();
  void SetMemberEditor(MemberEditor editor) { memberEditor_ = std::move(editor); }
  // Runs after the user changed the table (the dialog recognises its preset).
  void SetChanged(std::function<void()> changed) { changed_ = std::move(changed); }

  void OnCheckChanged(int row, int col) override;
  void OnCellChanged(int row, int col, int type) override;
  void OnButtonClicked(int row, int col) override;
  void InitGrid() override;
  void TransferValues(bool save);
  void UpdateRowStates();
  // The width all columns need to show their texts whole (after a fill).
  int LeastWidth() const { return leastWidth_; }

  // The restraint a row lists, -1 for none.
  int RestraintOfRow(int row) const;
  int RowOfRestraint(int i) const { return i >= 0 && i < CSupport::kConstants ? rowOf_[i] : 0; }

  int m_bShowFixityColumn = 1;
  int m_nMask = 0x7F;  // bit i: restraint i is listed
  CSupport m_support;

 private:
  // Each column as wide as its texts (a computed spring "1.595e+04 kNm/rad").
  void FitColumns();

  int rowOf_[CSupport::kConstants] = {};
  int leastWidth_ = 0;
  MemberEditor memberEditor_;
  std::function<void()> changed_;
};
