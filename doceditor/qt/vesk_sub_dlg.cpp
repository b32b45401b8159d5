#include "doceditor/qt/vesk_sub_dlg.h"

#include <QVBoxLayout>

#include "doceditor/qt/vesk_text_edit.h"

CVeskSubDlg::CVeskSubDlg(CVeskSubData* doc, QWidget* parent) : grum::ui::DialogBase(parent), doc_(doc) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  edit_ = new grum::doceditor::qt::VeskTextEdit(this);
  layout->addWidget(edit_, 1);
}

CVeskSubDlg::~CVeskSubDlg() = default;
