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

#include <QPoint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "commonui/qt/dialog_base.h"
#include "doceditor/qt/vesk_text_edit.h"
#include "docbase/vesk/vesksubdata.h"

namespace grum::docbase {
struct InputVerdict;
}

namespace grum::doceditor {
struct CImportItem;
class AutoTextLibrary;
}  // namespace grum::doceditor

class CVeskDlgSymbol;
class QAction;
class QComboBox;
class QKeyEvent;
class QToolBar;

class CVeskSubDlg : public grum::ui::DialogBase {
  Q_OBJECT

 public:
  explicit CVeskSubDlg(CVeskSubData* doc, QWidget* parent = nullptr);
  ~CVeskSubDlg() override;

  CVeskSubData* Document() const { return doc_; }
  // The text control, holding the document's text.
  grum::doceditor::qt::VeskTextEdit* Editor() const;
  // False while the page keeps its text in the document only: a page loaded
  // while not on show fills its control when it is first shown or a command
  // needs it (a long text costs more to show than to calculate).
  bool TextInControl() const { return !textPending_; }

  // --- document operations (vesk_doc_ops.cpp) ---
  // Fills the control from the document (save false) or writes the control's
  // text back into the document (save true); the text counts as empty when it
  // is only the final paragraph mark.
  void ExchangeData(bool save);
  // The operations the page's commands call are virtual, so that a test page
  // can record which one a command reaches.
  // Evaluates the formula lines of the text behind a progress window, then
  // takes the values of the text's "LT" records into the variable sheet.
  // -1 (F5 and the other commands) runs as 1.
  virtual void Calculate(int mode);
  // The take-over records ("LT|source path|variable") of `records` into the
  // position's variable sheet.
  void TakeOverRecords(const std::vector<std::string>& records);
  // After a calculation of the shown text: true when what it did to the
  // position's input may stand (asking where the variable sheet asks); else
  // the text, exports and values are put back as they were, with a message.
  bool TakesInputChange(const grum::docbase::InputVerdict& verdictBefore, const CRtfBufferList& before,
                        const std::vector<CVeskSubData::CVariableDef>& exportsBefore,
                        const grum::doceditor::RtfDocument& shownModel, int start, int end);
  // "Übersicht aller Formeln": OK rewrites the export and input value lists.
  void FormulaOverview();
  virtual void ShowFormulaOverview();
  // The script dialog; shown again at the failing line while the macro
  // files do not load. False when the user cancelled.
  bool ScriptDialog();
  virtual void ShowScriptDialog();
  // Another position's text at the selection: 0 current project, 1 user
  // templates, 2 libraries. Nothing is inserted when nothing was read.
  virtual void OpenTemplate(int kind);
  // The selection saved as a building block.
  virtual void SaveBuildingBlock();
  // A table of database values replaces the selection.
  virtual void InsertDatabaseValues();
  // The take-over protocol table replaces the selection.
  virtual void InsertLoadTakeover();
  // The input values of `doc` (the page's document when null) edited and
  // written into their formula lines; unless bForce only for a template.
  void ReadTemplate(bool bForce, CVeskSubData* doc = nullptr);
  // Text blocks: the menu texts and the insertion of one.
  std::vector<std::string> AutoTextMenuTexts();
  void InsertAutoText(const std::string& menuPath);
  // "Lastübernahme": the value take-over dialog over the position; after OK
  // the position's variables are defined again and the text calculated.
  virtual void ImportLoadValues();
  // Shift+F5: the page saved, the position written into its document, the
  // template's input values asked for, the page refilled and calculated.
  virtual void ReloadAndCalculate();
  // The position calculated and its result document opened (only a page that
  // is not embedded offers it).
  virtual void CalculateAndOpenOutput();
  // The settings dialog with the document's first page number.
  virtual void ShowSettingsDialog();
  // The single-value take-over: the variable's name replaces the selection.
  virtual void TakeOverSingleValue();

  // What the page cannot reach itself: the dialog that hosts it sets these
  // (the take-over dialogs and the position's calculation live there). An
  // empty hook: the take-overs do nothing, the position writes itself into
  // its own document and opens its output on its own.
  struct HostHooks {
    // The value take-over dialog; true after OK (the sheet then holds the values).
    std::function<bool()> importValues;
    // The single-value take-over dialog: the name of the value now in the
    // sheet, "" for Cancel.
    std::function<std::string()> takeOverSingleValue;
    // The position written into its document; false when that was refused.
    std::function<bool()> storePosition;
    // The position calculated and its result document opened.
    std::function<void()> calculateAndOpenOutput;
  };
  void SetHostHooks(HostHooks hooks) { hooks_ = std::move(hooks); }
  const HostHooks& Hooks() const { return hooks_; }

  // The database import dialog: fills the title and items; false for Cancel.
  using DatabaseDialog =
      std::function<bool(CVeskSubData& doc, std::string& title, std::vector<grum::doceditor::CImportItem>& items)>;
  static DatabaseDialog& DatabaseDialogSeam();
  // The input-values dialog ("Eingabeparameter" unless replaced): edits the
  // values; false for Cancel. Without one the values are taken as they are.
  using InputValuesDialog = std::function<bool(std::vector<CVeskSubData::CVariableDef>& values)>;
  static InputValuesDialog& InputValuesDialogSeam();

  // --- the page (vesk_sub_dlg.cpp) ---
  // Command ids of the toolbars, accelerators and menus.
  enum Id {
    kIdCut = 11529, kIdCopy = 11535, kIdPaste = 11536, kIdUndo = 11537, kIdRedo = 11538,
    kIdFind = 11539, kIdReplace = 11540, kIdNewTable = 11541, kIdEditTable = 11542,
    kIdSettings = 40011, kIdOverview = 11545, kIdCalculate = 11544,
    kIdFormula = 11525, kIdBold = 11503, kIdItalic = 11504, kIdUnderline = 11505,
    kIdSubscript = 11526, kIdSuperscript = 11527, kIdSymbolFace = 40049, kIdInsertMenu = 40050, kIdHelp = 40033,
    kIdStyleCombo = 11522, kIdSizeCombo = 11524, kIdZoomCombo = 11546,
    kIdLeft = 11506, kIdCentre = 11507, kIdRight = 11509, kIdJustify = 11528,
    kIdLineSpacing = 11530, kIdNumbering = 11531, kIdBullets = 11532, kIdIndent = 11533, kIdOutdent = 11534,
    kIdScript = 40003, kIdImportValues = 11547, kIdCalcAndOpen = 40044,
    kIdPageBreak = 40001, kIdF9 = 40034, kIdFindNext = 40035, kIdReplaceNext = 40042,
    kIdStyle0 = 40036, kIdStyle6 = 40045, kIdDatabase = 40043, kIdSymbolDialog = 40051, kIdReload = 40052,
    kIdButton1000 = 1000, kIdEditor = 4677,
  };
  // The text sizes of the size combo and the context menu, in points.
  static constexpr int kSizes[13] = {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 36};
  // The page-width zoom for a formatting rectangle `widthPx` wide.
  static int PageWidthZoom(int widthPx) { return static_cast<int>(widthPx / 650.0 * 100.0); }

  QToolBar* FirstToolBar() const { return bar1_; }
  QToolBar* SecondToolBar() const { return bar2_; }
  // The toolbar button of a command id, nullptr for none.
  QAction* Button(int id) const;
  QComboBox* StyleCombo() const { return styleCombo_; }
  QComboBox* SizeCombo() const { return sizeCombo_; }
  QComboBox* ZoomCombo() const { return zoomCombo_; }

  // The text-height entry i (0 … 12) for the selection; other indexes change nothing.
  void SelectTextHeight(int index);
  // The zoom combo's text applied ("Seitenbreite" or a number in 11 … 249).
  void ApplyZoomCombo();
  // Reads the control's formats into the buttons, combos and state members.
  void UpdateFormatState();
  // The context menu at a screen point (through the menu chooser).
  void OnContextMenu(const QPoint& globalPos);
  // The special-character dialog, created on first use.
  void ShowSymbolDialog();
  CVeskDlgSymbol* SymbolDialog() const { return symbolDlg_; }
  // The palette was closed by the user: not shown again with the page.
  void SymbolDialogClosed() { symbolShown_ = 0; }

  // The find and replace dialogs: fill the request, false for Cancel. The
  // page starts with its own ("Suchen", "Ersetzen"); a page given none does
  // nothing on these commands.
  using SearchDialog = std::function<bool(grum::doceditor::qt::VeskTextEdit::SearchRequest&, bool replace)>;
  void SetSearchDialog(SearchDialog d) { searchDialog_ = std::move(d); }
  // The page's own: CVeskDlgSearch or CVeskDlgReplace over the request.
  bool RunSearchDialog(grum::doceditor::qt::VeskTextEdit::SearchRequest& r, bool replace);
  // 0: the page stands alone and offers "Dokument berechnen und Ergebnisdokument öffnen".
  void SetEmbedded(int embedded);

  // Format state, as the last UpdateFormatState read it.
  int m_nStartIndent = 0, m_nIndentOffset = 0;  // twips
  int m_nLineSpacing = 0;                       // 0 … 2, 255 undetermined
  int m_bBold = 0, m_bItalic = 0, m_bUnderline = 0, m_bSubscript = 0, m_bSuperscript = 0, m_bSymbol = 0,
      m_bFormula = 0;
  int m_nStyle = 0;      // 0 … 9, -1 undetermined
  int m_nAlign = 0;      // 0 left, 1 centre, 2 right, 3 justified, -1 undetermined
  int m_nNumbering = 0;  // 0 … 6
  int m_bEmbedded = 1;   // the page always sits in the variable page

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The page's state and, when `streamOut`, the control's text into the
  // document; true when the text was written there.
  bool StoreText(bool streamOut);
  // The document's text into the control, shown from its beginning.
  void FillControl();
  // The document's text put into the control, unless it is there.
  void EnsureText();
  // The control holds the document's text as it is: one RTF buffer, shown unmodified.
  bool ShowsDocumentAsIs() const;
  // A command of the page: it works on the control, so the text is put there first.
  void OnTextCommand(int id, std::function<void()> handler);
  void BuildToolBars();
  void BuildCommands();
  void BuildAccelerators();
  // The command of a key of the page's accelerator table, 0 for none.
  int AcceleratorOf(const QKeyEvent* e) const;
  QAction* AddButton(QToolBar* bar, int id, bool checkable);
  void SetChecked(int id, bool on);
  bool IsChecked(int id) const;
  void CharButton(int id);
  void Align(int align);
  void SetStyle(int index);
  void Indent(int deltaTwips);
  void LineSpacingMenu();
  void NumberingMenu();
  void Bullets();
  void InsertMenu();
  void DeleteAll();
  void InsertVariableName(const std::string& name);
  std::string Tr(const char* text) const;
  QPoint MenuPoint(QWidget* anchor) const;

  CVeskSubData* doc_;  // not owned
  grum::doceditor::qt::VeskTextEdit* edit_ = nullptr;
  QToolBar* bar1_ = nullptr;
  QToolBar* bar2_ = nullptr;
  QComboBox* styleCombo_ = nullptr;
  QComboBox* sizeCombo_ = nullptr;
  QComboBox* zoomCombo_ = nullptr;
  std::map<int, QAction*> buttons_;
  std::map<int, int> accelerators_;  // key combination → command id
  CVeskDlgSymbol* symbolDlg_ = nullptr;  // child of the page
  int symbolShown_ = 0;
  bool loading_ = false;  // the page sets its controls: the handlers do nothing
  bool textPending_ = false;  // the document holds text the control does not show yet
  bool controlAsDocument_ = false;  // the control was filled from the document's text as it is
  std::vector<std::string> variableNames_;
  SearchDialog searchDialog_;
  // Document operations: the text blocks, opened on first use.
  std::shared_ptr<grum::doceditor::AutoTextLibrary> autoText_;
  HostHooks hooks_;
};
