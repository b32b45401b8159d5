#include "dialogs/qt/grum_sys_dlg.h"

#include <QVBoxLayout>

#include "beam/data/grumdata.h"
#include "commonui/qt/modal.h"
#include "dialogs/qt/grum_quer_dlg.h"
#include "dialogs/qt/spring_dlgs.h"
#include "grid/qt/suite_grid_widget.h"


CGrumSysDlg::CGrumSysDlg(CGrumData* data, QWidget* parent) : CGrumPage(data, kTemplateId, parent) {
  sysGrid_.SetData(data);
  mateGrid_.SetData(data);
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);

  sysView_ = new SuiteGridWidget(&sysGrid_, this);
  sysView_->SetAdjustOnResize(true);
  RegisterControl(kSystemGridId, sysView_);
  // The core window exists before the columns are built, so that the
  // widths the layout gives them are kept.
  sysGrid_.Create(680, 300);
  sysGrid_.InitGrid();
  sysGrid_.SetPlaceNames("System und Querschnitt", "System");
  layout->addWidget(sysView_->CreateTitleStrip(this));
  layout->addWidget(sysView_, 3);
  layout->addSpacing(8);

  mateView_ = new SuiteGridWidget(&mateGrid_, this);
  mateView_->SetAdjustOnResize(true);
  RegisterControl(kMaterialGridId, mateView_);
  mateGrid_.Create(680, 120);
  mateGrid_.InitGrid();
  mateGrid_.SetPlaceNames("System und Querschnitt", "Material");
  layout->addWidget(mateView_->CreateTitleStrip(this));
  layout->addWidget(mateView_, 1);
  mateView_->setMinimumHeight(mateGrid_.GetTotalRowHeight() + 4);
  mateView_->setMaximumHeight(mateGrid_.GetTotalRowHeight() + 4);

  sysGrid_.SetSectionEditor([this](CGrumData::CQuer& section, int field) {
    CGrumQuerDlg dlg(section, field, this, data_ ? data_->Norm : -1);
    if (grum::ui::DoModal(dlg) != QDialog::Accepted) return false;
    section = dlg.Section();
    return true;
  });
  sysGrid_.SetSpringEditor([this](CStabSysGrid::SpringRequest& request) {
    CSpringValDlg dlg(request, this);
    if (grum::ui::DoModal(dlg) != QDialog::Accepted) return false;
    request.support = dlg.Support();
    return true;
  });
  // A support dragged in the drawing changes the lengths: the grid shows them.
  if (data_) data_->hooks.refreshSystemPage = [this](CGrumData&) { sysGrid_.ExchangeData(false); };
  // Let go, the drag is a change of lengths as typed; the load page shows
  // the loads it cut.
  if (data_)
    data_->hooks.supportDragged = [this](CGrumData& d, const std::vector<CDouble>& before) {
      sysGrid_.TakeDraggedLengths(before);
      if (d.hooks.refreshLoadPage) d.hooks.refreshLoadPage(d);
    };
  Translate("ZEP Eingabe", "pendix_i_grum", "CGrumSysDlg");
}

CGrumSysDlg::~CGrumSysDlg() {
  if (data_) data_->hooks.refreshSystemPage = nullptr;
  if (data_) data_->hooks.supportDragged = nullptr;
  // The views and strips paint the grids, which go with this object.
  const QObjectList kids = children();
  for (QObject* child : kids)
    if (auto* view = qobject_cast<QAbstractScrollArea*>(child)) delete view;
  sysView_ = mateView_ = nullptr;
}

void CGrumSysDlg::ExchangeData(bool save) {
  sysGrid_.ExchangeData(save);
  mateGrid_.TransferValues(save);
  UpdateData(save);
}

void CGrumSysDlg::FocusFirstLength() {
  // Row 1 is the start support's; the first field's follows it.
  constexpr int kFirstFieldRow = 2;
  if (kFirstFieldRow >= sysGrid_.GetRowCount()) return;
  // Selected, the cell keeps the focus when the window is activated later.
  sysGrid_.SelectCell(kFirstFieldRow, CStabSysGrid::kColLaenge);
}

CZEPGridCtrl* CGrumSysDlg::Grid(int index) const {
  if (index == 0) return &sysGrid_;
  if (index == 1) return &mateGrid_;
  return nullptr;
}
