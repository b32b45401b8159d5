// The load page ("Belastung", tab 4 of the main dialog): the load table over
// the main dialog's data, the grid that assigns each load case to an action,
// the constant normal force for the design, the switch for load collectives
// edited by hand and the command that forms the actions and combinations.
// The rules are the grids' and the page's (dialogs/core/grum_load_grid.h,
// lk_grids.h, load_rules.h); this page lays them out and reads its fields.
#pragma once

#include "dialogs/core/grum_load_grid.h"
#include "dialogs/core/lk_grids.h"
#include "dialogs/qt/grum_page.h"

class SuiteGridWidget;
class QCheckBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;

class CGrumLastDlg : public CGrumPage {
  Q_OBJECT

 public:
  static constexpr int kTemplateId = 26010;
  static constexpr int kLoadGridId = 26008;
  static constexpr int kCaseGridId = 26009;
  static constexpr int kFormCombinationsId = 26063;
  static constexpr int kNormalForceId = 26011;
  static constexpr int kManualId = 26069;
  static constexpr int kTakeOverId = 26066;

  CGrumLastDlg(CGrumData* data, QWidget* parent = nullptr);
  ~CGrumLastDlg() override;

  // Load (false) shows the position; store (true) takes over the edit in
  // progress. An untouched page writes nothing.
  void ExchangeData(bool save) override;
  CZEPGridCtrl* Grid(int index) const override;

  // While held, a load from the data leaves the load table's rows to the
  // page's next load (see CGrumLoadGrid::HoldRows); whoever asks for the
  // table gets its rows.
  void HoldLoadRows(bool hold) { loadGrid_.HoldRows(hold); }
  bool LoadRowsOwed() const { return loadGrid_.RowsOwed(); }
  void FillOwedLoadRows() { loadGrid_.FillOwedRows(); }
  CGrumLoadGrid& LoadGrid() {
    loadGrid_.FillOwedRows();
    return loadGrid_;
  }
  SuiteGridWidget* LoadView() const {
    loadGrid_.FillOwedRows();
    return loadView_;
  }
  QLineEdit* NormalForceEdit() const { return normalForce_; }
  CLKLastfallGrid& CaseGrid() { return caseGrid_; }
  SuiteGridWidget* CaseView() const { return caseView_; }
  // The row of the page's commands; "Lastübernahme" (26066) goes here,
  // after "Einwirkungskombinationen bilden".
  QHBoxLayout* CommandRow() const { return commands_; }

  // "Einwirkungskombinationen bilden": the load cases go to the combination
  // data under the combination code of the design code, every load case
  // must have an action, then the action dialog runs; only its OK takes
  // the combinations and frees the results tab.
  void OnFormCombinations();
  // The same when a calculation finds the combinations due: with every load
  // case on its action and no combinations edited by hand they are formed
  // without the dialog; otherwise what is missing is said, or the dialog
  // runs. True when the combinations are formed.
  bool FormDueCombinations();

 private:
  // The normal force as typed: a complete number is stored, anything else
  // is refused with a message and the field shows the stored value again.
  void OnNormalForceEdited();
  void OnManualClicked();
  bool FormCombinations(bool quiet);

  mutable CGrumLoadGrid loadGrid_;  // declared before its view: the view goes first
  SuiteGridWidget* loadView_ = nullptr;
  mutable CLKLastfallGrid caseGrid_;
  SuiteGridWidget* caseView_ = nullptr;
  QHBoxLayout* commands_ = nullptr;
  QLineEdit* normalForce_ = nullptr;
  QCheckBox* manual_ = nullptr;
  bool loading_ = false;  // set while code, not the user, fills the fields
};
