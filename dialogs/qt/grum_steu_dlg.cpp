#include "dialogs/qt/grum_steu_dlg.h"

#include "beam/data/grumdata.h"

// Placeholder until the page is built: exchanges nothing.
CGrumSteuDlg::CGrumSteuDlg(CGrumData* /*data*/, QWidget* parent) : grum::ui::DialogBase(parent) {
  SetIgnoreEnterAndEscape(true);
}

CGrumSteuDlg::~CGrumSteuDlg() = default;

void CGrumSteuDlg::SyncNorm(bool /*toControls*/) {}
