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

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commonui/qt/dialog_base.h"
#include "docbase/vesk/vesksubdata.h"

namespace grum::doceditor {
struct CImportItem;
class AutoTextLibrary;
}  // namespace grum::doceditor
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
  // text back into the document (save true); the text counts as empty when it
  // is only the final paragraph mark.
  void ExchangeData(bool save);
  // Evaluates the formula lines of the text behind a progress window, then
  // takes the values of the text's "LT" records into the variable sheet.
  // -1 (F5 and the other commands) runs as 1.
  void Calculate(int mode);
  // The take-over records ("LT|source path|variable") of `records` into the
  // position's variable sheet.
  void TakeOverRecords(const std::vector<std::string>& records);
  // "Übersicht aller Formeln": OK rewrites the export and input value lists.
  void FormulaOverview();
  // The script dialog; shown again at the failing line while the macro
  // files do not load. False when the user cancelled.
  bool ScriptDialog();
  // Another position's text at the selection: 0 current project, 1 user
  // templates, 2 libraries. Nothing is inserted when nothing was read.
  void OpenTemplate(int kind);
  void SaveBuildingBlock();
  void InsertDatabaseValues();
  void InsertLoadTakeover();
  // The input values of `doc` (the page's document when null) edited and
  // written into their formula lines; unless bForce only for a template.
  void ReadTemplate(bool bForce, CVeskSubData* doc = nullptr);
  // Text blocks: the menu texts and the insertion of one.
  std::vector<std::string> AutoTextMenuTexts();
  void InsertAutoText(const std::string& menuPath);

  // The database import dialog: fills the title and items; false for Cancel.
  using DatabaseDialog =
      std::function<bool(CVeskSubData& doc, std::string& title, std::vector<grum::doceditor::CImportItem>& items)>;
  static DatabaseDialog& DatabaseDialogSeam();
  // The input-values dialog: edits the values; false for Cancel. Without
  // one the values are taken as they are.
  using InputValuesDialog = std::function<bool(std::vector<CVeskSubData::CVariableDef>& values)>;
  static InputValuesDialog& InputValuesDialogSeam();

  // --- the page (vesk_sub_dlg.cpp) ---

 private:
  CVeskSubData* doc_;
  grum::doceditor::qt::VeskTextEdit* edit_ = nullptr;
  // Document operations: the text blocks, opened on first use.
  std::shared_ptr<grum::doceditor::AutoTextLibrary> autoText_;
};
