// Document operations the page's commands call, until they are built in
// vesk_doc_ops.cpp: each does nothing yet.
#include "doceditor/qt/vesk_sub_dlg.h"

void CVeskSubDlg::Calculate(int /*mode*/) {}
void CVeskSubDlg::ShowFormulaOverview() {}
void CVeskSubDlg::ShowScriptDialog() {}
void CVeskSubDlg::InsertDatabaseValues() {}
void CVeskSubDlg::InsertLoadTakeover() {}
void CVeskSubDlg::OpenTemplate(int /*kind*/) {}
void CVeskSubDlg::SaveBuildingBlock() {}
void CVeskSubDlg::ImportLoadValues() {}
void CVeskSubDlg::ReloadAndCalculate() {}
void CVeskSubDlg::CalculateAndOpenOutput() {}
void CVeskSubDlg::ShowSettingsDialog() {}
void CVeskSubDlg::TakeOverSingleValue() {}
