// The system page ("System und Querschnitt", tab 2 of the main dialog): the
// beam's fields, sections and supports in the system grid and the materials
// in the material grid, both over the main dialog's data. The rules are the
// grids' (dialogs/core/grum_sys_grid.h); this page lays them out and opens
// the cross-section and spring dialogs for them.
#pragma once

#include "dialogs/core/grum_sys_grid.h"
#include "dialogs/qt/grum_page.h"

class SuiteGridWidget;
class GridWidget;

class CGrumSysDlg : public CGrumPage {
  Q_OBJECT

 public:
  static constexpr int kTemplateId = 26001;
  static constexpr int kSystemGridId = 26001;
  static constexpr int kMaterialGridId = 26002;

  CGrumSysDlg(CGrumData* data, QWidget* parent = nullptr);
  ~CGrumSysDlg() override;

  // Load (false) shows the position; store (true) takes over the edit in
  // progress. An untouched page writes nothing.
  void ExchangeData(bool save) override;
  CZEPGridCtrl* Grid(int index) const override;

  // The keyboard in the first field's length (a new position: the row the
  // first field is typed into), so that a length typed at once lands there.
  void FocusFirstLength();

  CGrumSysGrid& SystemGrid() { return sysGrid_; }
  CGrumSysMateGrid& MaterialGrid() { return mateGrid_; }
  SuiteGridWidget* SystemView() const { return sysView_; }
  SuiteGridWidget* MaterialView() const { return mateView_; }

 private:
  // The grids are declared before their views: the views go first.
  mutable CGrumSysGrid sysGrid_;
  mutable CGrumSysMateGrid mateGrid_;
  SuiteGridWidget* sysView_ = nullptr;
  SuiteGridWidget* mateView_ = nullptr;
};
