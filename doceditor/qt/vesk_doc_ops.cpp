// The editor page's document operations: data exchange, calculation with the
// value take-over, the formula overview, the script dialog, templates and
// building blocks, the tables of database and taken-over values, template
// input values and text blocks. Text moves between the control and the
// document only through buffer lists, never through the clipboard.
#include <QComboBox>
#include <QScrollBar>
#include <exception>
#include <filesystem>

#include "commonui/core/file_dialogs.h"
#include "commonui/qt/modal.h"
#include "commonui/qt/progress_dialog.h"
#include "docbase/base/basedata.h"
#include "docbase/base/input_check.h"
#include "doceditor/core/doc_ops.h"
#include "doceditor/core/evaluate_all.h"
#include "doceditor/core/pretext_run.h"
#include "doceditor/core/script_session.h"
#include "doceditor/core/var_def_grid.h"
#include "doceditor/qt/vesk_dlg_formula.h"
#include "doceditor/qt/vesk_dlg_import_doc.h"
#include "doceditor/qt/vesk_dlg_vbs.h"
#include "doceditor/qt/vesk_mat_dlg.h"
#include "doceditor/qt/vesk_small_dlgs.h"
#include "doceditor/qt/vesk_sub_dlg.h"
#include "doceditor/qt/vesk_text_edit.h"
#include "platform/loc/loc.h"
#include "platform/msg/msg.h"
#include "services/files/files.h"
#include "services/misc/misc.h"
#include "services/settings/regsettings.h"

namespace dc = grum::doceditor;

namespace {

// The zoom list of the page's second toolbar.
constexpr int kIdZoomCombo = 11546;
// The string-table text the progress window shows while the text is calculated.
constexpr unsigned kCalcCaptionString = 40051;

CRtfBufferList OneBuffer(const std::string& text) {
  CRtfBufferList list;
  dc::SetBufferText(list, text);
  return list;
}

}  // namespace

CVeskSubDlg::DatabaseDialog& CVeskSubDlg::DatabaseDialogSeam() {
  // The material database and the standard profiles of the program.
  static DatabaseDialog dialog = [](CVeskSubData& doc, std::string& title, std::vector<dc::CImportItem>& items) {
    CVeskMatDlg dlg(&doc);
    if (grum::ui::DoModal(dlg) != QDialog::Accepted) return false;
    title = dlg.Title();
    items.clear();
    // Names and units as the grid shows them: the database's RTF codes
    // would stand in the text as they are.
    for (const CVeskMatGrid::CImportItem& i : dlg.Items())
      items.push_back({i.active, CVeskMatDlg::DisplayText(i.name), CVeskMatDlg::DisplayText(i.variable), i.value,
                       CVeskMatDlg::DisplayText(i.unit)});
    return true;
  };
  return dialog;
}

CVeskSubDlg::InputValuesDialog& CVeskSubDlg::InputValuesDialogSeam() {
  // "Eingabeparameter" over a copy of the values: Cancel leaves them as they were.
  static InputValuesDialog dialog = [](std::vector<CVeskSubData::CVariableDef>& values) {
    std::vector<CVeskSubData::CVariableDef> edited = values;
    CVeskDlgInputVal dlg(&edited);
    if (grum::ui::DoModal(dlg) != QDialog::Accepted) return false;
    values = edited;
    return true;
  };
  return dialog;
}

void CVeskSubDlg::ExchangeData(bool save) {
  if (doc_ == nullptr) return;
  if (save) {
    // The other pages judge their formulas with what the text's formula
    // lines define, as a calculation and the opened file do; the text keeps
    // its results until it is calculated.
    if (StoreText(true) && doc_->owner != nullptr) {
      const CRtfBufferList text = doc_->rtf;
      try {
        doc_->owner->UpdateVariables();
      } catch (const std::exception&) {
        // The calculation names what fails; the pages keep what they had.
      }
      doc_->rtf = text;
    }
    return;
  }
  // The text is calculated in the document, before the control shows it:
  // what the control would give back is what it was given. A page not on
  // show leaves a long text there; the control gets it when the page is
  // shown (the calculation puts a short one there at once).
  textPending_ = doc_->rePaste == 0;
  if (textPending_) {
    dc::EvaluateAll(*doc_);
    Calculate(1);
    if (isVisible()) EnsureText();
    // The calculation's copies of a long text are freed now.
    else if (dc::BufferText(doc_->rtf).size() >= dc::kLongText) dc::ReturnFreedMemory();
    UpdateData(false);
    return;
  }
  FillControl();
  if (doc_->rePaste) {
    // The text the variable sheet wrote once more through the control, so
    // that it takes the control's own form; a buffer, not the clipboard.
    CRtfBufferList again;
    edit_->StreamOutRtf(again, false);
    edit_->StreamInRtf(again, false);
    Calculate(1);
    doc_->rePaste = 0;
  }
  dc::EvaluateAll(*doc_);
  Calculate(1);
  edit_->horizontalScrollBar()->setValue(0);
  edit_->verticalScrollBar()->setValue(0);
  edit_->viewport()->update();
  UpdateData(false);
}

void CVeskSubDlg::FillControl() {
  edit_->StreamInRtf(doc_->rtf, false);
  // A loaded text shows its beginning, with the caret there.
  edit_->SetSelection(0, 0);
  edit_->setEnabled(true);
  // A text too large to read stays in the file as stored: nothing typed here
  // would replace it, and the editor says so in the text's place.
  edit_->setReadOnly(doc_->TextRefused());
  const QString notice = QString::fromStdString(doc_->RefusedTextNotice());
  if (!notice.isEmpty()) edit_->clear();
  edit_->setPlaceholderText(notice);
  edit_->setToolTip(notice);
  edit_->horizontalScrollBar()->setValue(0);
  edit_->verticalScrollBar()->setValue(0);
  controlAsDocument_ = ShowsDocumentAsIs();
}

bool CVeskSubDlg::ShowsDocumentAsIs() const {
  // Not the template shown for no text, nor a text that is no RTF, nor one
  // whose markers the control resolved (that modifies it).
  return doc_->rtf.GetCount() == 1 && dc::BufferText(doc_->rtf).starts_with("{\\rtf") &&
         !edit_->document()->isModified();
}

void CVeskSubDlg::EnsureText() {
  if (!textPending_) return;
  textPending_ = false;
  FillControl();
}

bool CVeskSubDlg::StoreText(bool streamOut) {
  UpdateData(true);
  if (textPending_) {
    // The document holds the text, and it is not empty.
    if (auto* zoom = ItemAs<QComboBox>(kIdZoomCombo)) GlobalSettings().SetInt("Vesk", "iZoom", zoom->currentIndex());
    return false;
  }
  // The whole text's extent as selecting all gives it, read without moving
  // the caret: a caret set at the end lays the whole text out. The control
  // does not count the final paragraph mark that the rule counts.
  doc_->isEmpty = dc::IsEmptyText(0, edit_->document()->characterCount());
  // A text shown as the document holds it and not edited since is kept as
  // it was read: a load writes nothing.
  const bool written = streamOut && !(controlAsDocument_ && !edit_->document()->isModified());
  if (written) {
    edit_->StreamOutRtf(doc_->rtf, false);
    controlAsDocument_ = false;
  }
  if (auto* zoom = ItemAs<QComboBox>(kIdZoomCombo)) GlobalSettings().SetInt("Vesk", "iZoom", zoom->currentIndex());
  return written;
}

void CVeskSubDlg::Calculate(int mode) {
  if (doc_ == nullptr) return;
  int start = 0, end = 0;
  if (!textPending_) edit_->GetSelection(start, end);
  std::string caption = LoadResString(kCalcCaptionString);
  if (caption.empty()) caption = "Berechne aktuelles Dokument";
  grum::ui::ProgressDialog progress(caption);
  progress.Create(this);
  progress.SetRange(0, 4);
  progress.SetStep(1);
  progress.StepIt();
  const CRtfBufferList before = doc_->rtf;
  const auto exportsBefore = doc_->exportValues;
  // The values the text sets are judged as values typed on the page are.
  // A run the user asked for (mode -1) is a step of the undo history too.
  const bool asked = mode == -1;
  const bool judge = asked && !textPending_ && doc_->owner != nullptr;
  grum::docbase::InputVerdict verdictBefore;
  if (judge) verdictBefore = doc_->owner->JudgeInput();
  std::string shown;
  grum::doceditor::RtfDocument shownModel;
  try {
    if (!textPending_) {
      controlAsDocument_ = false;
      edit_->StreamOutRtf(doc_->rtf, false, &shownModel);
      shown = std::string(dc::BufferText(doc_->rtf));
    }
    progress.StepIt();
    dc::Calculate(*doc_, doc_->rtf, dc::kFormulaColour, mode);
  } catch (const std::exception& e) {
    // A failed run leaves the document and the text as they were.
    doc_->rtf = before;
    doc_->exportValues = exportsBefore;
    progress.Destroy();
    EnsureText();
    MessageBox(Tr("Das Dokument konnte nicht berechnet werden: ") + e.what(), Tr("Vortext"),
               MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // The window goes before the control shows the results: its event pumping
  // would lay the changed text out within the calculation's time, which
  // the control does in the background afterwards.
  progress.StepIt();
  progress.Destroy();
  if (judge && !TakesInputChange(verdictBefore, before, exportsBefore, shownModel, start, end)) return;
  if (textPending_) {
    // The text stays in the document unless it holds a marker only the
    // control resolves, or is too short to be sure it is not empty (only
    // the control tells).
    dc::TextOutline outline = dc::OutlineOf(dc::BufferText(doc_->rtf));
    if (outline.severalBlocks && !outline.markers) {
      doc_->isEmpty = 0;
      TakeOverRecords(outline.commands);
      return;
    }
    EnsureText();
    StoreText(true);
    TakeOverRecords(edit_->Commands());
    return;
  }
  // A text the calculation left as it is stays on show (its markers resolved
  // again); building a long text anew costs more than the calculation. When
  // no marker was resolved either, the stored text is what is on show.
  bool stored = false;
  if (doc_->rtf.GetCount() == 1 && dc::BufferText(doc_->rtf) == shown) {
    const int length = edit_->document()->characterCount();
    edit_->OnAfterStreamIn();
    // Every marker resolved changes the text's length.
    stored = edit_->document()->characterCount() == length;
  } else {
    edit_->StreamInChanged(doc_->rtf, &shownModel, asked);
    // The control now shows the calculated text as the document holds it,
    // unless it resolved markers in it: then nothing is to be written back.
    stored = ShowsDocumentAsIs();
    controlAsDocument_ = stored;
  }
  edit_->Refocus();
  edit_->SetSelection(start, end);
  StoreText(!stored);
  TakeOverRecords(edit_->Commands());
  edit_->viewport()->update();
  // The calculation's copies of a long text lie freed between the shown document's blocks.
  if (dc::BufferText(doc_->rtf).size() >= dc::kLongText) dc::ReturnFreedMemory();
}

bool CVeskSubDlg::TakesInputChange(const grum::docbase::InputVerdict& verdictBefore, const CRtfBufferList& before,
                                   const std::vector<CVeskSubData::CVariableDef>& exportsBefore,
                                   const grum::doceditor::RtfDocument& shownModel, int start, int end) {
  const grum::docbase::InputVerdict after = doc_->owner->JudgeInput();
  bool back = false;
  if (const std::string refusal = dc::InputRefusal(verdictBefore, after); !refusal.empty()) {
    MessageBox(refusal + "\n\n" +
                   Tr("Der Text wird auf den Stand vor der Berechnung zurückgesetzt; Strg+Z holt die Änderung "
                      "zurück."),
               Tr("Vortext"), MB_OK | MB_ICONEXCLAMATION);
    back = true;
  } else if (const std::string question = dc::InputQuestion(verdictBefore, after); !question.empty()) {
    back = MessageBox(question, Tr("Vortext"), MB_YESNO | MB_ICONQUESTION) != IDYES;
  }
  if (!back) return true;
  // The text, its exports and the position's values as they were before.
  doc_->rtf = before;
  doc_->exportValues = exportsBefore;
  doc_->owner->UpdateVariables();
  edit_->StreamInChanged(doc_->rtf, &shownModel, true);
  controlAsDocument_ = ShowsDocumentAsIs();
  edit_->Refocus();
  edit_->SetSelection(start, end);
  StoreText(!controlAsDocument_);
  edit_->viewport()->update();
  return false;
}

void CVeskSubDlg::TakeOverRecords(const std::vector<std::string>& records) {
  if (doc_ == nullptr || doc_->owner == nullptr) return;
  dc::ApplyTakeOverRecords(*doc_->owner, records);
}

void CVeskSubDlg::ShowFormulaOverview() { FormulaOverview(); }
void CVeskSubDlg::ShowScriptDialog() {
  ScriptDialog();
  edit_->Refocus();
}

void CVeskSubDlg::ImportLoadValues() {
  if (doc_ == nullptr || !hooks_.importValues) return;
  // The take-over changes the sheet, not the text: the text is stored first
  // so that the calculation after OK starts from what is on show.
  ExchangeData(true);
  if (!hooks_.importValues()) return;
  if (doc_->owner) doc_->owner->UpdateVariables();
  Calculate(-1);
}

void CVeskSubDlg::TakeOverSingleValue() {
  if (doc_ == nullptr || !hooks_.takeOverSingleValue) return;
  EnsureText();
  int start = 0, end = 0;
  edit_->GetSelection(start, end);
  const std::string name = hooks_.takeOverSingleValue();
  if (name.empty()) return;
  edit_->Refocus();
  edit_->SetSelection(start, end);
  edit_->ReplaceSelection(name);
}

void CVeskSubDlg::ReloadAndCalculate() {
  if (doc_ == nullptr) return;
  ExchangeData(true);
  if (hooks_.storePosition) {
    if (!hooks_.storePosition()) return;
  } else if (doc_->owner != nullptr && doc_->owner->doc != 0) {
    doc_->owner->SaveToDoc(doc_->owner->doc);
  }
  ReadTemplate(true);
  ExchangeData(false);
  Calculate(-1);
}

void CVeskSubDlg::CalculateAndOpenOutput() {
  if (hooks_.calculateAndOpenOutput) hooks_.calculateAndOpenOutput();
  else if (doc_ != nullptr && doc_->owner != nullptr) doc_->owner->OpenOutput();
}

void CVeskSubDlg::ShowSettingsDialog() {
  if (doc_ == nullptr) return;
  CVeskDlgSettings dlg(this);
  dlg.firstPage = doc_->iPage;
  if (grum::ui::DoModal(dlg) == QDialog::Accepted) doc_->iPage = dlg.firstPage;
  edit_->Refocus();
}

void CVeskSubDlg::FormulaOverview() {
  if (doc_ == nullptr) return;
  CRtfBufferList text = doc_->rtf;
  if (!textPending_) edit_->StreamOutRtf(text, false);
  std::vector<dc::CFormula> formulas;
  dc::CollectOverviewFormulas(*doc_, text, dc::kFormulaColour, formulas);
  CVeskDlgFormula dlg(formulas, doc_->exportValues, doc_->inputValues, this);
  grum::ui::DoModal(dlg);
  edit_->Refocus();
}

bool CVeskSubDlg::ScriptDialog() {
  if (doc_ == nullptr) return false;
  CVeskDlgVBS dlg(this);
  dc::GetMacroFileNames(dlg.makerPath, dlg.userPath);
  dlg.script = doc_->VBScript;
  dc::ScriptSession& session = dc::DocumentSession(*doc_, false);
  dlg.session = &session;
  dlg.Exchange(false);
  for (;;) {
    if (grum::ui::DoModal(dlg) != QDialog::Accepted) return false;
    GlobalSettings().SetString("Vesk", "zepMacroFile", dlg.makerPath);
    GlobalSettings().SetString("Vesk", "userMacroFile", dlg.userPath);
    doc_->VBScript = dlg.script;
    dc::MacroLoadError error;
    if (dc::LoadMacroFiles(*doc_, session, false, &error)) return true;
    // The failing source opened at its line, then the dialog again.
    if (error.file.empty()) {
      std::string script = dlg.script;
      if (CVeskDlgMacroEdit::EditText(script, error.text, error.line, Tr("Aktuelles Dokument"), this))
        dlg.script = doc_->VBScript = script;
    } else {
      CVeskDlgVBS::EditMacroFile(error.file, error.text, error.line, this);
    }
    dlg.Exchange(false);
  }
}

void CVeskSubDlg::OpenTemplate(int kind) {
  if (doc_ == nullptr) return;
  EnsureText();
  int start = 0, end = 0;
  edit_->GetSelection(start, end);
  // The other position's text comes back as RTF from a document of its own:
  // nothing of it reaches this position but the text inserted here.
  CVeskDlgImportDoc dlg(0, dc::TemplateFolder(kind, dc::PositionFolder(*doc_)), this);
  dlg.SetUserFolder(dc::UserTemplateFolder(kind));
  dlg.onTemplate = [this](CVeskSubData& taken) { ReadTemplate(true, &taken); };
  const bool taken = grum::ui::DoModal(dlg) == QDialog::Accepted && !dlg.Rtf().empty();
  edit_->Refocus();
  if (!taken) return;
  edit_->SetSelection(start, end);
  edit_->StreamInRtf(OneBuffer(dlg.Rtf()), true);
}

void CVeskSubDlg::SaveBuildingBlock() {
  if (doc_ == nullptr) return;
  EnsureText();
  int start = 0, end = 0;
  if (!edit_->GetSelection(start, end)) {
    MessageBox(Tr(dc::kNoSelectionMessage), Tr("Vortext"), MB_OK | MB_ICONINFORMATION);
    return;
  }
  grum::ui::FileDialogRequest r;
  r.save = true;
  r.caption = Tr("Als Baustein speichern");
  r.folder = dc::PositionFolder(*doc_);
  // A block kept for other positions goes to the user's templates or libraries.
  for (int kind : {1, 2}) {
    std::error_code made;
    std::filesystem::create_directories(dc::UserTemplateFolder(kind), made);
    r.places.push_back(dc::UserTemplateFolder(kind));
  }
  r.filter = Tr("TK-PENDIX Positionen (*.tkx)");
  r.suffix = "tkx";
  const std::optional<std::string> chosen = grum::ui::CurrentFileDialogs().Ask(r);
  if (!chosen || chosen->empty()) return;
  ExchangeData(true);
  edit_->SetSelection(start, end);
  CRtfBufferList selection;
  edit_->StreamOutRtf(selection, true);
  const std::string templatePath = dc::DefaultPreTextPosition();
  if (templatePath.empty()) return;  // reported
  std::string message;
  if (!dc::SaveBuildingBlock(std::string(dc::BufferText(selection)), templatePath, *chosen, message))
    MessageBox(message, Tr("Vortext"), MB_OK | MB_ICONEXCLAMATION);
}

void CVeskSubDlg::InsertDatabaseValues() {
  if (doc_ == nullptr) return;
  const DatabaseDialog& dialog = DatabaseDialogSeam();
  if (!dialog) {
    MessageBox(Tr("Die Datenbank ist nicht verfügbar."), Tr("Vortext"), MB_OK | MB_ICONINFORMATION);
    return;
  }
  std::string title;
  std::vector<dc::CImportItem> items;
  if (!dialog(*doc_, title, items)) return;
  const std::string table = dc::DatabaseValuesTable(title, items);
  if (table.empty()) return;
  EnsureText();
  edit_->StreamInRtf(OneBuffer(table), true);
  edit_->Refocus();
}

void CVeskSubDlg::InsertLoadTakeover() {
  if (doc_ == nullptr) return;
  std::vector<CImportData::ImpVal> values;
  if (doc_->owner) doc_->owner->varDef.CollectImpVals(values);
  if (values.empty()) {
    MessageBox(Tr(dc::kNoTakeoverMessage), Tr("Vortext"), MB_OK | MB_ICONINFORMATION);
    return;
  }
  const bool hide = GlobalSettings().GetInt("Vesk", "ltHide", 0) != 0;
  const bool withCommand = GlobalSettings().GetInt("Vesk", "ltCmd", 0) != 0;
  EnsureText();
  edit_->StreamInRtf(OneBuffer(dc::LoadTakeoverTable(values, hide, withCommand)), true);
  edit_->Refocus();
}

void CVeskSubDlg::ReadTemplate(bool bForce, CVeskSubData* doc) {
  CVeskSubData* target = doc ? doc : doc_;
  if (target == nullptr || target->inputValues.empty()) return;
  if (!bForce) {
    const CBaseData* owner = doc_ ? doc_->owner : nullptr;
    if (owner == nullptr || owner->doc == 0 || RIDOZ_GetIntByPath(owner->doc, "info", "bIsTemplate", 0) == 0) return;
  }
  std::vector<CVeskSubData::CVariableDef> values = target->inputValues;
  if (const InputValuesDialog& dialog = InputValuesDialogSeam(); dialog && !dialog(values)) return;
  target->inputValues = values;
  CZEPParser local;
  CZEPParser& parser = doc_ && doc_->owner ? doc_->owner->positionParser : local;
  dc::ApplyInputValues(*target, parser);
}

std::vector<std::string> CVeskSubDlg::AutoTextMenuTexts() {
  if (!autoText_) {
    autoText_ = std::make_shared<dc::AutoTextLibrary>();
    autoText_->Open((std::filesystem::path(grum::GetSuiteRootFolder()) / "Vorlagen" / "autoText.dat").string());
  }
  return autoText_->MenuTexts();
}

void CVeskSubDlg::InsertAutoText(const std::string& menuPath) {
  if (!autoText_) AutoTextMenuTexts();
  const std::string text = autoText_->Text(menuPath);
  if (text.empty()) return;
  EnsureText();
  edit_->ReplaceSelection(text);
}
