// The formula overview: every formula line of the document with its
// variable, expression and result; the user marks variables as export or
// input values of the document and gives them a description and a unit. OK
// rewrites both value lists; Cancel leaves them as they were.
#pragma once

#include <vector>

#include "commonui/qt/dialog_base.h"
#include "doceditor/core/doc_ops.h"

class QTableWidget;

class CVeskDlgFormula : public grum::ui::DialogBase {
  Q_OBJECT

 public:
  enum : int { kIdGrid = 11556, kIdOk = 1, kIdCancel = 2 };
  enum Column { kDesc = 0, kName, kExpression, kResult, kUnit, kExport, kInput, kColumns };

  // The lists are not owned; they are written on OK only.
  CVeskDlgFormula(const std::vector<grum::doceditor::CFormula>& formulas,
                  std::vector<CVeskSubData::CVariableDef>& exports, std::vector<CVeskSubData::CVariableDef>& inputs,
                  QWidget* parent = nullptr);

  QTableWidget* Grid() const { return grid_; }

  // Fills the grid (save false) or writes the two lists back (save true).
  void TransferFormulas(bool save);

 private:
  void OnCheckChanged(int row);
  void OnOK();

  std::vector<grum::doceditor::FormulaOverviewRow> rows_;
  std::vector<CVeskSubData::CVariableDef>* exports_;
  std::vector<CVeskSubData::CVariableDef>* inputs_;
  QTableWidget* grid_;
  bool filling_ = false;
};
