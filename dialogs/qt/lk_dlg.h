// The load-combination dialogs: "Einwirkungen definieren" (CLKDlg), the
// actions of a position with their groups and categories and the settings of
// the combination run, and "erzeugte Lastkollektive" (CLKResultDlg), the
// combinations our generator formed. The action dialog edits the position's
// CLKData in place and puts everything it can change back on Cancel. The
// grids are toolkit-free (dialogs/core/lk_grids.h).
#pragma once

#include "commonui/qt/dialog_base.h"
#include "dialogs/core/lk_grids.h"
#include "loads/lkdata/lkdata.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SuiteGridWidget;

class CLKDlg : public grum::ui::DialogBase {
  Q_OBJECT

 public:
  using CLKEinwGrid = ::CLKEinwGrid;
  using CLKLastfallGrid = ::CLKLastfallGrid;

  static constexpr int kTemplateId = 510;
  static constexpr int kGridId = 25058;
  static constexpr int kShowCombinationsId = 11054;
  static constexpr int kGenerateRulesId = 11055;
  static constexpr int kGammaInfId = 11110;
  static constexpr int kGammaSupId = 11111;
  static constexpr int kHeightId = 11129;
  static constexpr int kHeightLabelId = 11130;

  // `data` is the position's combination data (not owned), backed up here.
  // `showGenerateButton` offers "Kombinationsregeln erzeugen" and shows the
  // stored combinations without a new run (combinations edited by hand).
  CLKDlg(CLKData* data, bool showGenerateButton, QWidget* parent = nullptr);
  ~CLKDlg() override;

  CLKEinwGrid& Grid() { return grid_; }
  SuiteGridWidget* GridView() const { return view_; }
  bool Computed() const { return computed_; }

  void OnShowCombinations();
  void OnGenerateRules();
  void accept() override;
  void reject() override;

 private:
  // The controls into the data; false (with a message) when the height is
  // not a number, and then nothing is taken over.
  bool TakeSettings();

  CLKData* data_;  // not owned
  CLKData backup_;
  CLKEinwGrid grid_;  // declared before its view: the view goes first
  SuiteGridWidget* view_ = nullptr;
  QCheckBox* gammaInf_ = nullptr;
  QCheckBox* gammaSup_ = nullptr;
  QLineEdit* height_ = nullptr;
  bool computed_ = false;
  bool showGenerateButton_ = false;
};

class CLKResultDlg : public grum::ui::DialogBase {
  Q_OBJECT

 public:
  using CLKResultGrid = ::CLKResultGrid;

  static constexpr int kTemplateId = 511;
  static constexpr int kGridId = 11057;

  explicit CLKResultDlg(CLKData* data, QWidget* parent = nullptr);
  ~CLKResultDlg() override;

  CLKResultGrid& Grid() { return grid_; }
  SuiteGridWidget* GridView() const { return view_; }

  void accept() override;
  void reject() override;

 private:
  CLKData* data_;  // not owned
  std::vector<CLKData::LK_ResultType> before_;
  CLKResultGrid grid_;
  SuiteGridWidget* view_ = nullptr;
};
