// The pre-text editor's text control: a QTextEdit that loads and saves the
// document through the editor's RTF model (whole text or selection), starts
// from the template "Freie Textvorlage.rtf", sets character and paragraph
// formats and paragraph styles, toggles bold/italic/underline with
// Ctrl+F/K/U against the selection's state, zooms with Ctrl+wheel, copies
// and pastes RTF, marks formula lines, and runs the table, find and replace
// commands. Messages go through the message sink; the table dialog is handed
// in as a function, so no test blocks in a nested event loop.
#pragma once

#include <QImage>
#include <QTextEdit>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "docbase/vesk/vesksubdata.h"
#include "doceditor/core/rtf_model.h"
#include "doceditor/core/rtf_table.h"
#include "doceditor/core/text_search.h"

namespace grum::doceditor::qt {

class OpaqueObject;
struct WholeLook;

class VeskTextEdit : public QTextEdit {
  Q_OBJECT

 public:
  // The focus back in the text after a dialog, its window active again (for Ctrl+S).
  void Refocus();
  // Character effects (the rich-edit values).
  enum Effect : unsigned {
    kBold = 0x1,
    kItalic = 0x2,
    kUnderline = 0x4,
    kStrikeOut = 0x8,
    kSubscript = 0x10000,
    kSuperscript = 0x20000,
  };

  explicit VeskTextEdit(QWidget* parent = nullptr);
  ~VeskTextEdit() override;

  // The whole text, or the selection, as RTF (one buffer, also for an empty
  // selection); for the whole text `model` receives the model it was written from.
  void StreamOutRtf(CRtfBufferList& list, bool selection, RtfDocument* model = nullptr);
  // The list's document replaces the whole text or the selection; a list of
  // no or several buffers loads the template instead. Then OnAfterStreamIn.
  void StreamInRtf(const CRtfBufferList& list, bool selection);
  // The list's document replaces the whole text, as StreamInRtf does; when
  // it differs from the shown text only in the contents of paragraphs and
  // table cells (as a calculation's results do), only those are written anew.
  // `shown`: the model StreamOutRtf gave for the text, unchanged since.
  // With `keepUndo` the change is one step of the undo history (a
  // calculation's results), else the history starts afresh.
  void StreamInChanged(const CRtfBufferList& list, const RtfDocument* shown = nullptr, bool keepUndo = false);
  // RTF held in memory (a resource of the program, or one made here such as
  // a pasted picture) streamed in for the whole text or the selection;
  // returns the bytes read.
  int StreamInFromResource(const QByteArray& resource, bool selection = false);
  // An empty document from the template (Arial 10 pt, style "Standard").
  void LoadDefaultTemplate();

  bool GetSelection(int& start, int& end) const;
  // (0, -1) selects all.
  void SetSelection(int start, int end);
  // RTF when the text begins with "{\rtf", plain text otherwise; one undo step.
  void ReplaceSelection(const std::string& text);

  int GetZoom() const { return zoom_; }
  void SetZoom(int percent);

  // Effects of the selection: bits set in `mask` are the same throughout it.
  void GetCharEffects(unsigned& mask, unsigned& effects) const;
  void SetCharEffects(unsigned mask, unsigned effects, bool bDefault = false);
  void SetFontName(const QString& face, bool bDefault = false);
  // Height in twips; with no selection the word at the caret.
  void SetFontSize(int twips, bool bDefault = false);
  // Typing at the caret goes on in this face and size (twips); the text is left as it is.
  void SetTypingFont(const QString& face, int twips);
  // A sign of the Symbol face (given as the Unicode sign it shows), `twips`
  // high, in place of the selection, in the typing format otherwise: one
  // undo step of its own.
  void InsertSymbolSign(char32_t sign, int twips);
  void SetTextColor(const QColor& colour, bool bDefault = false);
  void SetBackColor(const QColor& colour, bool bDefault = false);
  // 1 left, 2 right, 3 centre, 4 justified.
  void SetAlignment(int alignment);
  void SetIndent(int startTwips, int offsetTwips);
  // 0 single, 1 one and a half, 2 double.
  void SetLineSpacing(int choice);
  // 1 "Standard", 2 to 10 heading 1 to 9 (bold).
  void SetParagraphStyle(int style);
  // List numbering of the selection's paragraphs, first number 1: kind 0
  // none, 1 bullet, 2 arabic, 3 a b c, 4 A B C, 5 i ii iii, 6 I II III.
  // `style` and `tabTwips` are the rich-edit values (kept for the caller).
  void SetNumbering(int kind, int style, int tabTwips);

  // The selection's character format; a field is valid when it is the same
  // throughout the selection (with no selection: the format typing uses).
  struct CharFormat {
    unsigned mask = 0, effects = 0;  // as GetCharEffects
    bool faceValid = false;
    QString face;
    bool sizeValid = false;
    int twips = 0;
    bool colourValid = false;
    QColor colour;  // invalid: automatic
  };
  CharFormat GetCharFormat() const;
  // The paragraph format of the selection's paragraphs, valid fields alike in all.
  struct ParaFormat {
    bool numberingValid = false;
    int numbering = 0;  // kind as SetNumbering
    bool alignValid = false;
    int alignment = 1;  // 1 left, 2 right, 3 centre, 4 justified
    bool styleValid = false;
    int style = -1;  // -1 "Standard", -2 … -10 heading 1 … 9
    bool indentValid = false;
    int startIndent = 0, offset = 0;  // twips
    bool spacingValid = false;
    int lineSpacing = 0;  // (choice + 2) × 10, 0 when none is set
  };
  ParaFormat GetParaFormat() const;
  void SetTabStops(const std::vector<int>& twips);

  // Formula lines.
  void SetFormulaMark(bool on);
  void HideSelection();
  void SumSelection();
  const std::vector<std::string>& Commands() const { return commands_; }
  // Run at the end of every stream-in: the text markers resolved.
  virtual void OnAfterStreamIn();

  // Find and replace with the settings of the document.
  bool FindText(const std::string& text, bool bCase, bool bWord, bool bDirection, bool bSilent);
  int ReplaceText(const std::string& text, const std::string& replacement, bool bCase, bool bWord, bool bDirection,
                  bool bConfirm, bool bAll);

  // The document whose last search and replace settings F3 and Alt+F3 use
  // (not owned; null: the keys do nothing).
  void SetSearchDocument(CVeskSubData* doc) { searchDoc_ = doc; }
  // What the search and replace dialogs hand back.
  struct SearchRequest {
    std::string searchStr, replaceStr;
    bool bCase = false, bWord = false, bDirection = true;
    bool wholeText = false;  // "Gesamter Text": from the start, forwards
    bool bConfirm = true, bAll = false;
  };
  // "Suchen" and "Suchen und Ersetzen" after the dialog's OK: the settings
  // stored in the search document, then the find or the replace.
  bool SearchCommand(const SearchRequest& r);
  int ReplaceCommand(const SearchRequest& r);
  // F3 and Alt+F3 with the stored settings.
  bool FindNextStored();
  int ReplaceNextStored();

  // The table dialog: edits the rows and the counts; false for Cancel.
  using TableDialog = std::function<bool(std::vector<CRtfTableRow>& rows, int& nCol, int& nRow)>;
  void SetTableDialog(TableDialog dialog) { tableDialog_ = std::move(dialog); }
  // "Neue Tabelle einfügen": a table of the document's definition replaces the selection.
  bool InsertNewTable(CVeskTableProp& prop);
  // "Markierte Tabelle ändern": the selected rows edited and written back.
  bool EditSelectedTable();
  // Every cell edge of the selection in `oldEdges` replaced by the one of `newEdges` at the same index.
  void ChangeTableWidths(const std::vector<int>& oldEdges, const std::vector<int>& newEdges);
  // Every row of the selection written again from its parsed form.
  void RewriteTableRows();

  // The model's header the document is written with.
  const RtfDocument& BaseModel() const { return base_; }

  // Whether a long text is shown a window of its blocks at a time: the
  // document holds the blocks around the view, the scroll bar spans the whole
  // text. Positions (GetSelection, SetSelection, the document's) count within
  // the window; SetSelection(0, 0) goes to the text's start and (0, -1)
  // selects the whole text.
  bool ShowsWindow() const { return long_ != nullptr; }
  // Undo and redo; on a long text also of windows left with edits, a window at a time.
  void Undo();
  void Redo();
  // Whether a long text is selected whole without being built: its window is shown selected. A copy
  // or the selection buffer takes the text itself; GetSelection gives (0, -1).
  bool SelectsWholeText() const;
  // Counts the whole selections of a long text (0 for none yet).
  unsigned WholeSerial() const;
  // A long text selected whole built into the document, selected whole there: what changes the
  // selection then acts on the whole text. Nothing when it is not selected whole.
  void BuildWholeSelection();
  // cut(), for a long text selected whole too.
  void Cut();
  // The window's first block and the text's block count (0, 0 when the whole text is shown).
  std::size_t WindowFirstBlock() const;
  std::size_t TextBlockCount() const;

  // The selection as the clipboard gets it (RTF and plain text), made only
  // when its data is first asked for, from the selection as it is now; empty
  // data once the text or the selection has changed by then. The window
  // system's selection buffer gets this after Ctrl+A: a whole long text is
  // converted only for a program that pastes it.
  QMimeData* SelectionDataLater() const;
  QMimeData* SelectionDataNow() const { return createMimeDataFromSelection(); }

 signals:
  // Ctrl + wheel changed the zoom (the parent shows it).
  void ZoomWheel(int percent);
  // A character format was set (by a key or a call): the parent shows the
  // state again, also when the caret did not move.
  void FormatChanged();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  QMimeData* createMimeDataFromSelection() const override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
  void resizeEvent(QResizeEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  std::string SelectionRtf() const;
  void InsertRtf(const std::string& rtf);
  // The model as the whole text (the undo history starts afresh).
  void ShowModel(const RtfDocument& m);
  // The layout's device for the zoom.
  void ApplyZoomDevice();
  // The text markers "$SYMBOL_D$", "$FC2$" … "$FC0$" and "$R$" found in the text, resolved.
  void ResolveMarkers(bool symbols, bool colours, bool right);
  void ToggleEffect(unsigned effect);
  // Typing at the caret (no selection) carries no warning mark of a formula line.
  void DropWarningMarkFromTyping();
  void MergeFormat(const QTextCharFormat& f, bool bDefault, bool wordAtCaret = false);
  // A document of the model's blocks, built apart (built in the shown one, every table and
  // paragraph would be laid out as it comes), and taken on show (the old one deleted when it was ours).
  QTextDocument* BuildDocument(const RtfDocument& m);
  void TakeDocument(QTextDocument* fresh);

  // ---- a long text shown a window at a time (vesk_long_window.cpp) ----
  struct LongWindow;
  struct LongView;
  // Shows `text` windowed when it is long enough to need it; false otherwise.
  bool OpenLong(std::string_view text, bool keepView);
  void EndLong();
  // The blocks [first, last) of the text shown, the view and caret kept where they can be (or as `view` has them).
  void MoveWindow(std::size_t first, std::size_t last, const LongView* view = nullptr);
  void BuildWindow(std::size_t first, std::size_t last);
  // The window's edits written into the text, and kept for undo when there are any to undo.
  void LeaveWindow();
  void UndoWindow(bool back);
  // The window's edits written into the text.
  void SyncWindow();
  LongView SaveView() const;
  void RestoreView(const LongView& v);
  // The text's block at a position of the document, and the position where a block of the window begins.
  std::size_t BlockAt(int position) const;
  int BlockStart(std::size_t block) const;
  // A new window around `block` (and `anchor`, which stays in it) when the view or caret comes near an edge.
  void CenterWindow(std::size_t block, std::size_t anchor);
  void CheckWindowEdges();
  void ShrinkGrownWindow(std::size_t block);
  void KeepCaretRoom(QKeyEvent* e);
  // Ctrl+A on a long text: the window selected, the text marked selected whole; false when the window
  // holds the whole text already (Qt's own selection then).
  bool SelectWholeLong();
  // The window's document selected whole, laid out only as far as it is shown.
  void SelectWindowWhole();
  // The caret put at the text's start or end, the whole selection dropped (as Qt's Left, Right, Ctrl+Home/End do).
  void CaretToTextEnd(bool end);
  // A whole selection no longer shown as one is dropped.
  void DropStaleWhole();
  // The whole text as the clipboard gets it (RTF, and plain text a line per paragraph), read once for both.
  void WholeCopy(std::string* rtf, QString* plain) const;
  const WholeLook& WholeFormats() const;
  // The layout's repaint requests go through LayoutUpdate (Qt repaints all below an edit in a row).
  void RouteLayoutUpdates(QTextDocument* doc);
  void NoteRowEdit(int from, int added);
  void LayoutUpdate(const QRectF& rect);
  void UpdateLongBar();
  void LongBarMoved(int value);
  void PlaceLongBar();
  // The window's end and the text's block count with the window's edits counted.
  std::size_t WindowLastNow() const;
  // Where the window's blocks begin in the document, brought up to date after an edit.
  const std::vector<int>& WindowStarts() const;
  std::size_t BlockCountNow() const;
  std::string WholeText();
  // The whole text's plain text, each paragraph on a line of its own.
  std::string LongPlainText();
  // The markers of the text on show resolved; true when there were any.
  bool ResolveShownMarkers(QString* plain = nullptr);
  bool FindLong(std::u32string_view needle, const SearchOptions& o, bool bSilent,
                const std::function<void()>& notFound);
  int ReplaceLong(std::u32string_view needle, std::u32string_view replacement, const SearchOptions& o,
                  bool bConfirm, bool bAll, const std::function<ReplaceAnswer()>& ask,
                  const std::function<void()>& notFound);
  // The next occurrence outside the window, shown and selected; false when there is none.
  bool FindOutside(std::u32string_view needle, const SearchOptions& o);

  RtfDocument base_;  // header and trailer of the loaded text
  int zoom_ = 100;
  QImage zoomDevice_;  // the layout's device while zoomed
  std::vector<std::string> commands_;
  TableDialog tableDialog_;
  CVeskSubData* searchDoc_ = nullptr;  // not owned
  OpaqueObject* opaque_;  // owned as a child
  QObject* control_ = nullptr;  // Qt's text control inside, which repaints what the layout asks
  std::unique_ptr<LongWindow> long_;
};

}  // namespace grum::doceditor::qt
