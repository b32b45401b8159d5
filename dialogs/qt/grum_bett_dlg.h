// The bedding page ("Bettung", tab 3 of the main dialog): the bedding
// sections in their table, the calculation with exclusion of tension
// springs and the rule by which its combinations are formed. The table
// stores every accepted row at once (dialogs/core/grum_bett_grid.h).
#pragma once

#include "dialogs/core/grum_bett_grid.h"
#include "dialogs/qt/grum_page.h"

class SuiteGridWidget;
class QCheckBox;
class QRadioButton;

class CGrumBettDlg : public CGrumPage {
  Q_OBJECT

 public:
  static constexpr int kTemplateId = 26009;
  static constexpr int kGridId = 14296;
  static constexpr int kTensionId = 14302;
  static constexpr int kRuleGz2Id = 14337;
  static constexpr int kRuleStrGeoId = 14338;

  CGrumBettDlg(CGrumData* data, QWidget* parent = nullptr);
  ~CGrumBettDlg() override;

  void ExchangeData(bool save) override;
  CZEPGridCtrl* Grid(int index) const override;
  // As wide as the table with all its columns: the page scrolls it sideways
  // only when the window is narrower than that.
  QSize sizeHint() const override;

  CGrumBettDlgGrid& BeddingGrid() { return grid_; }
  SuiteGridWidget* GridView() const { return view_; }
  QCheckBox* TensionCheck() const { return tension_; }

 private:
  void Load();
  void Store();
  // The check follows the sections: only with bedding can springs be excluded.
  void ShowTensionState();

  mutable CGrumBettDlgGrid grid_;  // before its view: the view goes first
  SuiteGridWidget* view_ = nullptr;
  QCheckBox* tension_ = nullptr;
  QRadioButton* ruleGz2_ = nullptr;
  QRadioButton* ruleStrGeo_ = nullptr;
  bool loading_ = false;
};
