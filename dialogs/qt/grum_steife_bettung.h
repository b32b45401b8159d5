// "Berechnung der Bettungsziffer aus der Steifeziffer": the equivalent
// rectangle (length l, width b) and up to ten soil layers of one bedding
// section. Works on a copy of the section's layers; the bedding table takes
// them, with l and b, after OK.
#pragma once

#include <string>

#include "commonui/qt/dialog_base.h"
#include "dialogs/core/bett_rules.h"
#include "dialogs/core/grum_steife_grid.h"

class QLineEdit;
class SuiteGridWidget;

class CGrumSteifeBettung : public grum::ui::DialogBase {
  Q_OBJECT

 public:
  static constexpr int kTemplateId = 26013;
  static constexpr int kWidthId = 14298;
  static constexpr int kLengthId = 14297;
  static constexpr int kGridId = 14313;

  // l and b in m, shown as "%.2lf".
  CGrumSteifeBettung(double length, double width, const grum::dialogs::SoilLayers& layers,
                     QWidget* parent = nullptr);
  ~CGrumSteifeBettung() override;

  const grum::dialogs::SoilLayers& Layers() const { return layers_; }
  double Length() const { return length_; }
  double Width() const { return width_; }
  CGrumSteifeBettungGrid& Grid() { return grid_; }
  SuiteGridWidget* GridView() const { return view_; }

  // Refuses a rectangle without area and keeps the dialog open.
  void accept() override;

 private:
  grum::dialogs::SoilLayers layers_;
  double length_ = 0.0, width_ = 0.0;
  CGrumSteifeBettungGrid grid_;  // before its view: the view goes first
  SuiteGridWidget* view_ = nullptr;
  QLineEdit* lengthEdit_ = nullptr;
  QLineEdit* widthEdit_ = nullptr;
};

// The stand-alone soil popup: the catalogue with the Es ranges in MN/m² as a
// popup menu at the mouse, a window of its own beside `parent`; answers the
// middle of the chosen range in MN/m², 0.0 when nothing is chosen.
double ShowSoilPopup(QWidget* parent);
