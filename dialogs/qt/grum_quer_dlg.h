// "TK-GRUM Querschnittsdefinition": the cross-section of one field with its
// drawing, and for a haunched field the section at the field's end with its
// own drawing. Works on a copy; the opener takes Section() after OK. OK
// refuses dimensions that make no section and keeps the dialog open.
#pragma once

#include <QSize>

#include <memory>

#include "beam/data/grumdata.h"
#include "commonui/qt/dialog_base.h"
#include "dialogs/core/grum_quer_grid.h"
#include "platform/kurvex/kurvex2d.h"

class SuiteGridWidget;

namespace grum::ui {
class KurvexView2D;
}

class CGrumQuerDlg : public grum::ui::DialogBase {
  Q_OBJECT

 public:
  static constexpr int kTemplateId = 26011;
  static constexpr int kStartDrawingId = 26007;
  static constexpr int kEndDrawingId = 26008;
  static constexpr int kGridId = 26017;
  static constexpr int kEndGridId = 26018;

  // `norm`: the position's design code (-1: no strut angle range is held).
  CGrumQuerDlg(const CGrumData::CQuer& section, int field, QWidget* parent = nullptr, int norm = -1);
  ~CGrumQuerDlg() override;

  const CGrumData::CQuer& Section() const { return section_; }
  CGrumQuerGrid& Grid() { return grid_; }
  CGrumQuerGridVoute& EndGrid() { return endGrid_; }
  CKurvex2D& StartDrawing() { return startDrawing_; }
  CKurvex2D& EndDrawing() { return endDrawing_; }
  SuiteGridWidget* GridView() const { return gridView_; }
  SuiteGridWidget* EndGridView() const { return endGridView_; }

  // Both grids from the section (false) or into it (true); the end grid and
  // drawing are shown only for a haunch.
  void ExchangeData(bool save);
  void accept() override;

 private:
  class Picks;

  CGrumData::CQuer section_;
  CKurvex2D startDrawing_;
  CKurvex2D endDrawing_;
  CGrumQuerGrid grid_;
  CGrumQuerGridVoute endGrid_;
  std::unique_ptr<Picks> startPicks_, endPicks_;
  SuiteGridWidget* gridView_ = nullptr;
  SuiteGridWidget* endGridView_ = nullptr;
  QWidget* endStrip_ = nullptr;
  grum::ui::KurvexView2D* startView_ = nullptr;
  grum::ui::KurvexView2D* endView_ = nullptr;
  // The dialog's size before the end section showed, to go back to.
  QSize plainSize_;
};
