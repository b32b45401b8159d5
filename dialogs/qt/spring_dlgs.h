// The spring dialogs of a support: "Federwerte" (CSpringValDlg), the seven
// restraints with presets for the usual support kinds, and "Federwerte aus
// Bauteil berechnen" (CDlgFeder), the spring of one restraint from the
// member below and above. Both work on copies; the opener reads the result
// after OK. Inputs that give no spring are refused and the dialog stays open.
#pragma once

#include <QString>

#include "beam/data/support.h"
#include "commonui/qt/dialog_base.h"
#include "dialogs/core/spring_val_grid.h"
#include "dialogs/core/stab_sys_grid.h"
#include "dialogs/core/sys_rules.h"

class QComboBox;
class QLabel;
class SuiteGridWidget;

class CSpringValDlg : public grum::ui::DialogBase {
  Q_OBJECT

 public:
  static constexpr int kTemplateId = 506;
  static constexpr int kGridId = 11042;
  static constexpr int kPresetLabelId = 11134;
  static constexpr int kPresetListId = 11133;
  static constexpr int kHelpId = 9;

  CSpringValDlg(const CStabSysGrid::SpringRequest& request, QWidget* parent = nullptr);
  ~CSpringValDlg() override;

  const CSupport& Support() const { return grid_.m_support; }
  CSpringValGrid& Grid() { return grid_; }
  SuiteGridWidget* GridView() const { return view_; }
  int Preset() const { return preset_; }

  // Sets preset `index` (1..5), or recognises it from the values (< 0), and
  // shows the support.
  void ApplyPreset(int index);
  // Widens the table to what its texts need.
  void FitView();
  void ExchangeData(bool save);
  void accept() override;

 private:
  CSpringValGrid grid_;
  SuiteGridWidget* view_ = nullptr;
  int preset_ = 0;
  bool endSupport_ = false;
  bool loading_ = false;
};

class CDlgFeder : public grum::ui::DialogBase {
  Q_OBJECT

 public:
  static constexpr int kTemplateId = 524;
  // Controls of the member above and below.
  struct Ids {
    int used, rect, circle, profile, b, d, diameter, series, name, axis, e, h, fixity;
  };
  static constexpr Ids kAbove = {11112, 11098, 11101, 11103, 11088, 11089, 11091, 11093, 11094, 11110, 11095, 11096, 11097};
  static constexpr Ids kBelow = {11111, 11087, 11090, 11092, 11099, 11100, 11102, 11104, 11105, 11109, 11106, 11107, 11108};
  static constexpr int kHelpId = 11262;

  explicit CDlgFeder(QWidget* parent = nullptr);

  void SetData(const CSupport::SpringData& data);
  void GetData(CSupport::SpringData& data) const;
  double Spring() const { return spring_; }
  // Enables each member's fields by its check and section kind.
  void EnableControls();
  // Computes the spring; a refusal shows its message and keeps the dialog open.
  void accept() override;

 private:
  void BuildMember(const Ids& ids, const char* title, int column, class QGridLayout* layout);
  grum::dialogs::Member ReadMember(const Ids& ids) const;
  void FillProfiles(const Ids& ids, const std::string& series, const std::string& profile);

  bool built_ = false;  // the controls' signals wait until all of them exist
  bool rotation_ = true;
  double spring_ = 0.0;
  double inertiaAbove_ = 0.0, inertiaBelow_ = 0.0;
};
