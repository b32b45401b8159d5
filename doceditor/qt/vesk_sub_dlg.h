// The editor page of a position's pre-text document: the rich-edit control
// with its toolbars, combos, menus and accelerators over the position's
// CVeskSubData. The variable page shows it instead of the variable grid when
// the setting "bVesk" is on.
//
// The page's members are defined in two files: vesk_sub_dlg.cpp (the page,
// its controls, commands and format state) and vesk_doc_ops.cpp (the document
// operations: data exchange, calculation, templates, building blocks, tables
// of values, take-over records and the script and formula dialogs).
#pragma once

#include "commonui/qt/dialog_base.h"

class CVeskSubData;
namespace grum::doceditor::qt {
class VeskTextEdit;
}

class CVeskSubDlg : public grum::ui::DialogBase {
  Q_OBJECT

 public:
  explicit CVeskSubDlg(CVeskSubData* doc, QWidget* parent = nullptr);
  ~CVeskSubDlg() override;

  CVeskSubData* Document() const { return doc_; }
  grum::doceditor::qt::VeskTextEdit* Editor() const { return edit_; }

  // --- document operations (vesk_doc_ops.cpp) ---
  // Fills the control from the document (save false) or writes the control's
  // text back into the document (save true).
  void ExchangeData(bool save);

  // --- the page (vesk_sub_dlg.cpp) ---

 private:
  CVeskSubData* doc_;
  grum::doceditor::qt::VeskTextEdit* edit_ = nullptr;
};
