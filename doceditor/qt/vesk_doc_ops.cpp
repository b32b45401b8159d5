#include "doceditor/qt/vesk_sub_dlg.h"

// Not built yet: the page exchanges nothing.
void CVeskSubDlg::ExchangeData(bool /*save*/) {}
