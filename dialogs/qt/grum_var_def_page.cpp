#include "dialogs/qt/grum_var_def_page.h"

#include <QVBoxLayout>

#include "beam/data/grumdata.h"
#include "commonui/qt/modal.h"
#include "dialogs/qt/dlg_import_val.h"
#include "doceditor/qt/dlg_var_def.h"

CGrumVarDefPage::CGrumVarDefPage(CGrumData* data, int templateId, QWidget* parent)
    : CGrumPage(data, templateId, parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  page_ = new CDlgVarDef(this);
  page_->setWindowFlags(Qt::Widget);
  layout->addWidget(page_);
  page_->SetData(data);
  // "Auswahl" of a taken-over value: the take-over dialog over the position;
  // its OK brings the sheet into line, the table reloads itself afterwards.
  page_->Grid().importValue = [this](CBaseData& position) {
    CDlgImportVal dlg(&position, this);
    return grum::ui::DoModal(dlg) == QDialog::Accepted;
  };
}

CGrumVarDefPage::~CGrumVarDefPage() {
  // The page works on the data: it goes before the dialog's data does.
  delete page_;
  page_ = nullptr;
}

void CGrumVarDefPage::ExchangeData(bool save) {
  if (page_ != nullptr) page_->ExchangeData(save);
}

CZEPGridCtrl* CGrumVarDefPage::Grid(int index) const {
  return index == 0 && page_ != nullptr ? &page_->Grid() : nullptr;
}
