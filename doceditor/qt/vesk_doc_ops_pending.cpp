// Document operations the page's commands call that are not built yet:
// each does nothing. The two Show… commands run the built dialogs.
#include "doceditor/qt/vesk_sub_dlg.h"

void CVeskSubDlg::ShowFormulaOverview() { FormulaOverview(); }
void CVeskSubDlg::ShowScriptDialog() { ScriptDialog(); }
void CVeskSubDlg::ImportLoadValues() {}
void CVeskSubDlg::ReloadAndCalculate() {}
void CVeskSubDlg::CalculateAndOpenOutput() {}
void CVeskSubDlg::ShowSettingsDialog() {}
void CVeskSubDlg::TakeOverSingleValue() {}
