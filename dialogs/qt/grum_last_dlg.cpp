#include "dialogs/qt/grum_last_dlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "beam/data/grumdata.h"
#include "dialogs/core/load_rules.h"
#include "dialogs/qt/dlg_import_val.h"
#include "grid/qt/suite_grid_widget.h"
#include "platform/msg/msg.h"

CGrumLastDlg::CGrumLastDlg(CGrumData* data, QWidget* parent) : CGrumPage(data, kTemplateId, parent) {
  loadGrid_.SetData(data);
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(4);
  layout->setContentsMargins(0, 0, 0, 0);

  loadView_ = new SuiteGridWidget(&loadGrid_, this);
  loadView_->SetAdjustOnResize(true);
  RegisterControl(kLoadGridId, loadView_);
  // The core window exists before the columns are built, so that the
  // widths the layout gives them are kept.
  loadGrid_.Create(680, 300);
  loadGrid_.InitGrid();
  layout->addWidget(loadView_, 1);

  auto* row = new QHBoxLayout();
  row->addWidget(new QLabel(QString::fromUtf8("Konstante Normalkraft nur für die Bemesung im LF 1 [kN]:"), this));
  normalForce_ = new QLineEdit(this);
  RegisterControl(kNormalForceId, normalForce_);
  row->addWidget(normalForce_);
  row->addStretch(1);
  layout->addLayout(row);
  manual_ = new QCheckBox(QString::fromUtf8("Lastkollektive manuell ändern"), this);
  RegisterControl(kManualId, manual_);
  layout->addWidget(manual_);
  auto* takeOver = new QPushButton(QString::fromUtf8("Lastübernahme"), this);
  RegisterControl(kTakeOverId, takeOver);
  connect(takeOver, &QPushButton::clicked, this, [this] { ExchangeData(true), RunValueTakeOver(data_, this); });
  layout->addWidget(takeOver, 0, Qt::AlignLeft);

  connect(normalForce_, &QLineEdit::editingFinished, this, [this] { OnNormalForceEdited(); });
  connect(manual_, &QCheckBox::clicked, this, [this] { OnManualClicked(); });
  Translate("ZEP Eingabe", "pendix_i_grum", "CGrumLastDlg");
}

CGrumLastDlg::~CGrumLastDlg() {
  // The view paints the grid, which goes with this object.
  delete loadView_;
  loadView_ = nullptr;
}

void CGrumLastDlg::ExchangeData(bool save) {
  loadGrid_.ExchangeData(save);
  if (!data_) return;
  if (save) {
    OnNormalForceEdited();
    return;
  }
  loading_ = true;
  normalForce_->setText(QString::fromStdString(grum::dialogs::NormalForceText(data_->NormalKraft)));
  manual_->setChecked(data_->LKManuell != 0);
  loading_ = false;
}

void CGrumLastDlg::OnNormalForceEdited() {
  if (loading_ || !data_) return;
  const std::string text = normalForce_->text().toStdString();
  const std::string shown = grum::dialogs::NormalForceText(data_->NormalKraft);
  if (text == shown) return;  // nothing changed: nothing written
  loading_ = true;
  if (const auto v = grum::dialogs::ParseNormalForce(text)) {
    data_->NormalKraft = *v;
  } else {
    MessageBox(grum::dialogs::NormalForceRefused(text), "", MB_OK | MB_ICONWARNING);
  }
  normalForce_->setText(QString::fromStdString(grum::dialogs::NormalForceText(data_->NormalKraft)));
  loading_ = false;
}

void CGrumLastDlg::OnManualClicked() {
  if (loading_ || !data_) return;
  data_->LKManuell = manual_->isChecked() ? 1 : 0;
}

CZEPGridCtrl* CGrumLastDlg::Grid(int index) const { return index == 0 ? &loadGrid_ : nullptr; }
