// Tab 0 of the main dialog: the position's pre-text page (the variable sheet
// or the editor, doceditor/qt/dlg_var_def.h) as a page of the dialog.
#pragma once

#include "dialogs/qt/grum_page.h"

class CDlgVarDef;

class CGrumVarDefPage : public CGrumPage {
  Q_OBJECT

 public:
  CGrumVarDefPage(CGrumData* data, int templateId, QWidget* parent = nullptr);
  ~CGrumVarDefPage() override;

  void ExchangeData(bool save) override;
  CZEPGridCtrl* Grid(int index) const override;
  CDlgVarDef* VarDef() const { return page_; }

 private:
  void ConnectEditor();

  CDlgVarDef* page_ = nullptr;
};
