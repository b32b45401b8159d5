#include "dialogs/qt/grum_var_def_page.h"

#include <QVBoxLayout>

#include "beam/data/grumdata.h"
#include "commonui/qt/modal.h"
#include "dialogs/qt/dlg_import_val.h"
#include "dialogs/qt/grum_dlg.h"
#include "doceditor/qt/dlg_var_def.h"
#include "doceditor/qt/vesk_sub_dlg.h"
#include "platform/uislots/ui_slots.h"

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
  ConnectEditor();
}

// The editor page's take-over dialogs and the position's calculation are
// the main dialog's: the editor library knows neither.
void CGrumVarDefPage::ConnectEditor() {
  CVeskSubDlg* editor = page_->Editor();
  if (editor == nullptr || data_ == nullptr) return;
  CGrumData* data = data_;
  CVeskSubDlg::HostHooks hooks;
  hooks.importValues = [data, editor] {
    CDlgImportVal dlg(data, editor);
    return grum::ui::DoModal(dlg) == QDialog::Accepted;
  };
  hooks.takeOverSingleValue = [data, editor] { return RunSimpleValueTakeOver(data, editor); };
  hooks.storePosition = [data] {
    // Through "GetData", which keeps a cut position out of its document.
    if (auto* main = dynamic_cast<CGrumDlg*>(data->mainDialog); main != nullptr && data->doc != 0)
      return main->GetData(data->doc);
    if (data->doc != 0) data->SaveToDoc(data->doc);
    return true;
  };
  hooks.calculateAndOpenOutput = [data] {
    if (auto* main = dynamic_cast<CGrumDlg*>(data->mainDialog)) main->ExchangePages(true);
    // A host window writes the report only beside the saved position.
    if (const auto& host = grum::uislots::HostReport()) return host();
    data->OpenOutput();
  };
  editor->SetHostHooks(std::move(hooks));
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
