#include "dialogs/qt/dlg_allg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "dialogs/core/steu_rules.h"
#include "docbase/base/basedata.h"
#include "platform/loc/loc.h"
#include "services/settings/regsettings.h"

CDlgAllg::CDlgAllg(QWidget* parent) : grum::ui::DialogBase(parent) {
  setWindowTitle(QStringLiteral("Allgemeine Einstellungen"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  auto* page = new QSpinBox(this);
  page->setRange(0, kMaxFirstPage);
  RegisterControl(kFirstPage, page);
  form->addRow(QStringLiteral("Erste Seitennummer"), page);
  auto* text = new QLineEdit(this);
  RegisterControl(kFreeText, text);
  form->addRow(QStringLiteral("Freie Textzeile"), text);
  layout->addLayout(form);
  auto* pageBreak = new QCheckBox(QString::fromUtf8("Seitenumbruch nach Vortexttabellen einfügen"), this);
  RegisterControl(kPageBreak, pageBreak);
  layout->addWidget(pageBreak);
  auto* thick = new QCheckBox(QString::fromUtf8("Höhere Strichstärke bei Grafiken"), this);
  RegisterControl(kThickLines, thick);
  layout->addWidget(thick);
  thick->hide();
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &CDlgAllg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CDlgAllg::reject);
  QPushButton* help = buttons->addButton(QStringLiteral("Hilfe"), QDialogButtonBox::HelpRole);
  RegisterControl(kHelp, help);
  connect(help, &QPushButton::clicked, this, &CDlgAllg::OnHelp);
  layout->addWidget(buttons);

  Ddx().Int(kFirstPage, &firstPage_);
  Ddx().Text(kFreeText, &freeText_);
  Ddx().Check(kPageBreak, &pageBreak_);
  Ddx().Check(kThickLines, &thickLines_);
  Translate("ZEP Eingabe", "pendix_i_common", "dlgAllg");
}

void CDlgAllg::SetData(CBaseData* data, bool showLineWidth) {
  data_ = data;
  showLineWidth_ = showLineWidth;
  if (QWidget* thick = Item(kThickLines)) thick->setVisible(showLineWidth);
  if (data_ == nullptr) return;
  freeText_ = data_->freeText;
  firstPage_ = data_->nPage;
  pageBreak_ = data_->varDef.m_bPageBreak != 0;
  thickLines_ = data_->dickeLinie;
  UpdateData(false);
}

void CDlgAllg::accept() {
  if (data_ != nullptr) {
    if (!UpdateData(true)) return;
    data_->freeText = freeText_;
    data_->nPage = firstPage_;
    data_->varDef.m_bPageBreak = pageBreak_ ? 1 : 0;
    // A hidden option is not the user's choice: the stored setting stays.
    if (showLineWidth_) data_->dickeLinie = thickLines_;
  }
  QDialog::accept();
}

void CDlgAllg::OnHelp() {
  const grum::dialogs::OutputHelp h = grum::dialogs::GeneralOutputHelp(grum::loc::Language());
  // The host folder's opener takes no topic; the file opens at its start.
  if (h.hostFolder) OpenHostFolderHelp(h.file);
  else OpenSuiteRootHelp(LOC_Translate("ZEP Eingabe", "pendix_i_common", "dlgAllg", h.file));
}
