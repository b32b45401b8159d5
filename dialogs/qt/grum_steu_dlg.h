// The control-values page ("Steuerwerte", tab 1 of the main dialog): the
// design code of the position and the three output-settings dialogs. Works
// directly on the main dialog's data.
#pragma once

#include "commonui/qt/dialog_base.h"

class CGrumData;

class CGrumSteuDlg : public grum::ui::DialogBase {
  Q_OBJECT

 public:
  CGrumSteuDlg(CGrumData* data, QWidget* parent = nullptr);
  ~CGrumSteuDlg() override;

  // The norm synchronisation: false copies the position's code into the
  // radio index (and annex list), true shows the controls that match it and
  // writes the chosen code back into the data.
  void SyncNorm(bool toControls);
  // UpdateData(save) of DialogBase exchanges the page's fields.
};
