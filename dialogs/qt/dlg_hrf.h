// "Bewehrungsangaben": the provided reinforcement of the beam against the
// required areas, in three tabs (bottom bars, top bars, stirrups) with a grid
// and the layout drawing. The dialog edits a copy of the caller's CRFData:
// OK writes it back, "Abbrechen" leaves the caller's data as it was.
// "rtf-Ausgabe erstellen" first writes the edits back (and says so), then
// the data into the position document and the chapter file beside it.
#pragma once

#include "commonui/qt/dialog_base.h"
#include "dialogs/core/rf_grids.h"
#include "platform/kurvex/kurvex2d.h"
#include "reinforcement/rfdata.h"

class QPushButton;
class QTabBar;
class SuiteGridWidget;

namespace grum::ui {
class KurvexView2D;
}

class CDlgHRF : public grum::ui::DialogBase {
  Q_OBJECT

 public:
  static constexpr int kTemplateId = 563;
  static constexpr int kDrawingId = 11165;
  static constexpr int kRebarGridId = 11166;
  static constexpr int kTabId = 11167;
  static constexpr int kStirrupGridId = 11168;
  static constexpr int kHelpId = 9;
  static constexpr int kSettingsId = 11205;
  static constexpr int kRtfId = 11215;
  enum Tab : int { kTabBottom = 0, kTabTop = 1, kTabShear = 2 };

  // `data` stays the caller's; `beamLength` (m) bounds the ranges.
  CDlgHRF(CRFData* data, double beamLength, QWidget* parent = nullptr);
  ~CDlgHRF() override;

  CRFData& Work() { return work_; }
  CRFRebarGrid& RebarGrid() { return rebarGrid_; }
  CRFStirrupGrid& StirrupGrid() { return stirrupGrid_; }
  SuiteGridWidget* RebarView() const { return rebarView_; }
  SuiteGridWidget* StirrupView() const { return stirrupView_; }
  QTabBar* Tabs() const { return tabs_; }
  CKurvex2D& Drawing() { return drawing_; }

  void ShowTab(int tab);
  void accept() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  // The shown tab's layout drawn anew at the drawing's size.
  void DrawShownLayout();
  void StoreGrids();
  void LoadGrids();
  // The edits into the caller's data; false (with the message) when a range is unsound.
  bool Commit();
  void OnSettings();
  void OnRtfOutput();
  void UpdateRtfButton();

  CRFData* target_;  // not owned
  CRFData work_;
  double beamLength_;
  CKurvex2D drawing_;
  CRFRebarGrid rebarGrid_;
  CRFStirrupGrid stirrupGrid_;
  QTabBar* tabs_ = nullptr;
  SuiteGridWidget* rebarView_ = nullptr;
  SuiteGridWidget* stirrupView_ = nullptr;
  QWidget* rebarStrip_ = nullptr;
  QWidget* stirrupStrip_ = nullptr;
  grum::ui::KurvexView2D* view_ = nullptr;
  QPushButton* rtf_ = nullptr;
  int shown_ = -1;
};
