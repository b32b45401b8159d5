// A long pre-text shown a window of its blocks at a time. Qt's document of
// every row of a long table costs twenty times the text; the text is kept
// as RTF instead (LongRtfText) and only the blocks around the view are
// built. A scroll bar of our own spans the whole text; when the view or the
// caret comes near the window's edge, the window's edits are written into
// the text and a window around the view is built. A selection that reaches
// beyond the window (Ctrl+A, Shift+Ctrl+End) takes the window along.
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <cmath>

#include "doceditor/core/doc_ops.h"
#include "doceditor/core/long_text.h"
#include "doceditor/core/text_search.h"
#include "doceditor/qt/opaque_object.h"
#include "doceditor/qt/edit_target.h"
#include "doceditor/qt/rtf_bridge.h"
#include "doceditor/qt/vesk_long_window.h"

namespace grum::doceditor::qt {

namespace {

// Windows left with edits that undo goes back through.
constexpr std::size_t kUndoWindows = 50;
// Blocks in a window, and how near its edge the view or the caret may come.
constexpr std::size_t kWindowBlocks = 600;
constexpr std::size_t kEdgeBlocks = 100;
// A text is shown windowed from this many blocks of Qt's (paragraphs, cells, two per row) on, for
// the memory Qt's document of them would take; and from two windows' worth of blocks of the text
// (paragraphs, rows) on, since Qt places every block behind an edit anew: a keystroke would cost
// with the length of the text behind the caret.
constexpr std::size_t kWindowWeight = 50000;
constexpr std::size_t kWindowTextBlocks = 2 * kWindowBlocks;
// A window a selection made longer than this many windows shrinks again once nothing is selected.
constexpr std::size_t kGrownWindows = 2;
// Blocks read from the text at a time where it is gone through beyond the window.
constexpr std::size_t kChunkBlocks = 400;

// The window around blocks [lo, hi] of a text of n blocks: a third of a
// window before them, the rest behind; a whole window where the text has one.
std::pair<std::size_t, std::size_t> WindowAround(std::size_t lo, std::size_t hi, std::size_t n) {
  std::size_t first = lo > kWindowBlocks / 3 ? lo - kWindowBlocks / 3 : 0;
  const std::size_t last = std::min(n, std::max(hi + 1 + kWindowBlocks / 3, first + kWindowBlocks));
  if (last - first < kWindowBlocks) first = last > kWindowBlocks ? last - kWindowBlocks : 0;
  return {first, last};
}

// Whether blocks [top, bottom] of the window [first, last) of a text of n blocks come near an edge with more beyond it.
bool NearEdge(std::size_t first, std::size_t last, std::size_t n, std::size_t top, std::size_t bottom) {
  return (first > 0 && top < first + kEdgeBlocks) || (last < n && bottom + kEdgeBlocks >= last);
}

// The control words that end a paragraph, a cell or a row ("\\par", "\\cell", "\\row", and words
// beginning so), counted up to `enough`: at least the text's blocks and cells, found without reading it.
std::size_t BreaksAtMost(std::string_view text, std::size_t enough) {
  std::size_t n = 0;
  for (std::size_t at = text.find('\\'); at != std::string_view::npos && n < enough; at = text.find('\\', at + 1)) {
    const std::string_view word = text.substr(at + 1, 4);
    if (word.substr(0, 3) == "par" || word == "cell" || word.substr(0, 3) == "row") ++n;
  }
  return n;
}

// The plain text of a block as a search sees it: each paragraph followed by a line break.
void AddBlockText(const RtfBlock& b, std::string& s) {
  auto add = [&](const RtfParagraph& p) {
    s += ParagraphText(p);
    s += '\n';
  };
  if (!b.isRow) {
    add(b.paragraph);
  } else {
    for (const RtfCell& c : b.row.cells)
      for (const RtfParagraph& p : c.paragraphs) add(p);
  }
}

// The window's block starts moved by an edit inside one paragraph or cell (the blocks as they were,
// only shifted); false when the edit may have made, joined or removed blocks.
bool ShiftStarts(std::vector<int>& starts, int qtBlocks, const QTextDocument& doc, int from, int removed, int added) {
  if (doc.blockCount() != qtBlocks) return false;
  const QTextBlock at = doc.findBlock(from);
  // Text typed into the empty paragraph between two rows makes it a block of the text.
  if (!at.isValid() || !at.contains(from + added) || at.blockFormat().boolProperty(kJoiner)) return false;
  auto behind = std::upper_bound(starts.begin(), starts.end(), from);
  if (behind != starts.end() && *behind <= from + removed) return false;
  for (; behind != starts.end(); ++behind) *behind += added - removed;
  return true;
}

}  // namespace

std::size_t VeskTextEdit::WindowFirstBlock() const { return long_ ? long_->first : 0; }
std::size_t VeskTextEdit::TextBlockCount() const { return long_ ? long_->text.BlockCount() : 0; }

bool VeskTextEdit::OpenLong(std::string_view text, bool keepView) {
  if (BreaksAtMost(text, kWindowTextBlocks) < kWindowTextBlocks) return false;
  LongRtfText t;
  if (!t.Open(text) || (t.Weight() < kWindowWeight && t.BlockCount() < kWindowTextBlocks)) return false;
  std::size_t first = 0, span = kWindowBlocks;
  LongView view;
  const bool had = long_ != nullptr;
  if (had && keepView) {
    view = SaveView();
    first = long_->first;
    span = std::max(span, long_->last - long_->first);
  }
  if (!had) {
    long_ = std::make_unique<LongWindow>();
    long_->bar = new QScrollBar(Qt::Vertical, this);
    connect(long_->bar, &QScrollBar::valueChanged, this, [this](int v) { LongBarMoved(v); });
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { UpdateLongBar(); });
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setViewportMargins(20, 5, style()->pixelMetric(QStyle::PM_ScrollBarExtent), 0);
    long_->bar->show();
  }
  LongWindow& w = *long_;
  // A text read anew: the shown window's edits are no part of it, and the history starts afresh.
  w.edited = false;
  w.whole = false;
  w.built.clear();
  w.undo.clear();
  w.redo.clear();
  w.text = std::move(t);
  ++w.textRevision;
  w.dirty = false;
  base_ = w.text.Header();
  const std::size_t n = w.text.BlockCount();
  first = std::min(first, n > span ? n - span : 0);
  BuildWindow(first, std::min(n, first + span));
  if (had && keepView) RestoreView(view);
  PlaceLongBar();
  return true;
}

void VeskTextEdit::EndLong() {
  if (!long_) return;
  disconnect(verticalScrollBar(), &QScrollBar::rangeChanged, this, nullptr);
  delete long_->bar;
  long_.reset();
  setViewportMargins(20, 5, 0, 0);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void VeskTextEdit::LeaveWindow() {
  LongWindow& w = *long_;
  SyncWindow();
  if (w.built.empty() || !document()->isUndoAvailable()) return;
  LongEdit e;
  e.first = w.first;
  e.caret = BlockAt(textCursor().position());
  e.beforeCount = w.builtCount;
  e.afterCount = w.last - w.first;
  e.before = std::move(w.built);
  e.after = w.text.Blocks(w.first, w.last).Write();
  w.built.clear();
  w.undo.push_back(std::move(e));
  if (w.undo.size() > kUndoWindows) w.undo.erase(w.undo.begin());
  w.redo.clear();
}

void VeskTextEdit::UndoWindow(bool back) {
  LongWindow& w = *long_;
  std::vector<LongEdit>& from = back ? w.undo : w.redo;
  std::vector<LongEdit>& to = back ? w.redo : w.undo;
  if (from.empty()) return;
  // The window on show has nothing to undo: it is as it was built, the text as the last window left it.
  SyncWindow();
  w.built.clear();
  LongEdit e = std::move(from.back());
  from.pop_back();
  RtfDocument was;
  was.Read(back ? e.before : e.after);
  // The text's header: fonts and colours are only ever added, their numbers stay.
  RtfDocument m = base_;
  m.blocks = std::move(was.blocks);
  w.text.Replace(e.first, e.first + (back ? e.afterCount : e.beforeCount), m);
  ++w.textRevision;
  w.dirty = true;
  to.push_back(std::move(e));
  // Shown where the caret was when the window was left, within the blocks put back.
  const LongEdit& done = to.back();
  const std::size_t count = back ? done.beforeCount : done.afterCount;
  const std::size_t at = std::clamp(done.caret, done.first, done.first + (count > 0 ? count - 1 : 0));
  const auto [first, last] = WindowAround(at, at, w.text.BlockCount());
  LongView v;
  v.caret = v.anchor = at;
  v.top = at > first + 3 ? at - 3 : first;
  BuildWindow(first, last);
  RestoreView(v);
}

void VeskTextEdit::Undo() {
  if (long_ && !document()->isUndoAvailable() && !long_->undo.empty()) UndoWindow(true);
  else undo();
}

void VeskTextEdit::Redo() {
  if (long_ && !document()->isRedoAvailable() && !long_->redo.empty()) UndoWindow(false);
  else redo();
}

void VeskTextEdit::BuildWindow(std::size_t first, std::size_t last) {
  LongWindow& w = *long_;
  LeaveWindow();
  w.busy = true;
  const RtfDocument m = w.text.Blocks(first, last);
  w.built = m.Write();
  w.builtCount = m.blocks.size();
  QTextDocument* fresh = BuildDocument(m);
  TakeDocument(fresh);
  w.first = first;
  w.last = first + m.blocks.size();
  w.edited = false;
  w.startsStale = true;
  connect(fresh, &QTextDocument::contentsChange, this, [this, fresh](int from, int removed, int added) {
    if (!long_) return;
    // Typing moves the blocks behind it; they are found anew only when the blocks themselves changed.
    LongWindow& w = *long_;
    if (!w.startsStale && !ShiftStarts(w.starts, w.startsQtBlocks, *fresh, from, removed, added)) w.startsStale = true;
    NoteRowEdit(from, added);
    long_->edited = true;
    // A new edit: what was undone of windows left stays undone.
    if (!long_->busy) long_->redo.clear();
  });
  document()->setModified(w.dirty);
  // The text's markers resolved as the whole text has them resolved; like a loaded text's, not to be undone.
  if (ResolveShownMarkers()) document()->clearUndoRedoStacks();
  // Laid out whole now, so that the blocks beyond the window are taken to be as high as these. A window of
  // the whole text (Ctrl+A) has none beyond it: Qt lays it out as it is shown.
  w.laidOut = first > 0 || w.last < w.text.BlockCount();
  if (w.laidOut) {
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    layout->blockBoundingRect(document()->lastBlock());
    const double height = layout->documentSize().height();
    if (w.last > w.first && height > 0) w.blockHeight = std::max(1.0, height / static_cast<double>(w.last - w.first));
  }
  RouteLayoutUpdates(fresh);
  w.busy = false;
  UpdateLongBar();
}

// Qt's layout narrows its repaint request after an edit only at the paragraphs that did not move;
// behind an edit inside a table row, where rows follow rows, it asks for everything below. A row that
// kept its height moved nothing, and only its band is repainted.
void VeskTextEdit::RouteLayoutUpdates(QTextDocument* doc) {
  if (!control_)
    for (QObject* child : children())
      if (child->inherits("QWidgetTextControl")) control_ = child;
  QAbstractTextDocumentLayout* layout = doc->documentLayout();
  // Where Qt's control does not take the layout's requests, they stay its own.
  if (control_ && QObject::disconnect(layout, &QAbstractTextDocumentLayout::update, control_, nullptr))
    connect(layout, &QAbstractTextDocumentLayout::update, this, &VeskTextEdit::LayoutUpdate);
}

void VeskTextEdit::NoteRowEdit(int from, int added) {
  LongWindow& w = *long_;
  w.editedRow = nullptr;
  // Places asked for in a window not laid out whole would lay it out whole; a window being built is
  // neither laid out nor are its layout's requests taken yet.
  if (!w.laidOut || w.busy) return;
  QTextCursor at(document());
  at.setPosition(from);
  QTextTable* row = at.currentTable();
  if (!row || row->parentFrame() != document()->rootFrame() || from + added > row->lastPosition()) return;
  // Called before the layout has taken the change: the places are the old ones.
  QAbstractTextDocumentLayout* layout = document()->documentLayout();
  w.rowBefore = layout->frameBoundingRect(row);
  w.heightBefore = layout->documentSize().height();
  w.editedRow = row;
}

void VeskTextEdit::LayoutUpdate(const QRectF& rect) {
  // A document no longer shown asks for nothing.
  if (sender() != document()->documentLayout()) return;
  QRectF r = rect.isValid() ? rect : QRectF(0, 0, INT_MAX, INT_MAX);
  if (long_ && long_->editedRow) {
    LongWindow& w = *long_;
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    const QRectF after = layout->frameBoundingRect(w.editedRow);
    const bool moved = after.height() != w.rowBefore.height() || layout->documentSize().height() != w.heightBefore;
    // The rectangle Qt gives a table lies below its top by up to its height (its first cell's offset).
    const qreal top = std::min(w.rowBefore.top(), after.top()) - std::max(w.rowBefore.height(), after.height());
    const qreal bottom = moved ? qreal(INT_MAX) : std::max(w.rowBefore.bottom(), after.bottom());
    r &= QRectF(r.left(), top, r.width(), bottom - top);
    w.editedRow = nullptr;
    if (r.isEmpty()) return;
  }
  QMetaObject::invokeMethod(control_, "updateRequest", Qt::DirectConnection, Q_ARG(QRectF, r));
}

void VeskTextEdit::SyncWindow() {
  if (!long_ || !long_->edited) return;
  LongWindow& w = *long_;
  RtfDocument m = base_;
  DocumentToModel(*document(), m, 100);
  const std::size_t count = m.blocks.size();
  w.text.Replace(w.first, w.last, m);
  ++w.textRevision;
  m.blocks.clear();
  base_ = std::move(m);
  w.last = w.first + count;
  w.edited = false;
  w.dirty = true;
}

std::string VeskTextEdit::WholeText() {
  SyncWindow();
  return long_->text.Text();
}

const std::vector<int>& VeskTextEdit::WindowStarts() const {
  LongWindow& w = *long_;
  if (w.startsStale) {
    w.starts = ModelBlockPositions(*document());
    w.startsQtBlocks = document()->blockCount();
    w.startsStale = false;
  }
  return w.starts;
}

std::size_t VeskTextEdit::WindowLastNow() const { return long_->first + WindowStarts().size(); }

std::size_t VeskTextEdit::BlockCountNow() const {
  return long_->text.BlockCount() - (long_->last - long_->first) + (WindowLastNow() - long_->first);
}

std::size_t VeskTextEdit::BlockAt(int position) const {
  const std::vector<int>& starts = WindowStarts();
  const auto it = std::upper_bound(starts.begin(), starts.end(), position);
  const std::size_t k = it == starts.begin() ? 0 : static_cast<std::size_t>(it - starts.begin()) - 1;
  return long_->first + std::min(k, starts.empty() ? 0 : starts.size() - 1);
}

int VeskTextEdit::BlockStart(std::size_t block) const {
  const std::vector<int>& starts = WindowStarts();
  if (starts.empty()) return 0;
  const std::size_t first = long_->first;
  return starts[block <= first ? 0 : std::min(block - first, starts.size() - 1)];
}

VeskTextEdit::LongView VeskTextEdit::SaveView() const {
  LongView v;
  const int topPos = cursorForPosition(QPoint(0, 0)).position();
  v.top = BlockAt(topPos);
  const QTextBlock topBlock = document()->findBlock(BlockStart(v.top));
  v.dy = verticalScrollBar()->value() -
         static_cast<int>(std::lround(document()->documentLayout()->blockBoundingRect(topBlock).top()));
  const QTextCursor c = textCursor();
  v.caret = BlockAt(c.position());
  v.caretOffset = c.position() - BlockStart(v.caret);
  v.anchor = BlockAt(c.anchor());
  v.anchorOffset = c.anchor() - BlockStart(v.anchor);
  return v;
}

void VeskTextEdit::RestoreView(const LongView& v) {
  LongWindow& w = *long_;
  const int end = std::max(0, document()->characterCount() - 1);
  auto inWindow = [&](std::size_t b) { return b >= w.first && b < w.last; };
  auto place = [&](std::size_t b, int offset) {
    const int start = BlockStart(b);
    const int next = b + 1 < w.last ? BlockStart(b + 1) : end + 1;
    return std::clamp(start + std::max(0, offset), 0, std::max(start, next - 1));
  };
  const std::size_t top = std::clamp(v.top, w.first, w.last > w.first ? w.last - 1 : w.first);
  QTextCursor c(document());
  if (inWindow(v.caret) && inWindow(v.anchor)) {
    c.setPosition(std::min(place(v.anchor, v.anchorOffset), end));
    c.setPosition(std::min(place(v.caret, v.caretOffset), end), QTextCursor::KeepAnchor);
  } else {
    // The caret went out of the text on show: it stays with the view.
    c.setPosition(std::min(BlockStart(top), end));
  }
  setTextCursor(c);
  const QTextBlock topBlock = document()->findBlock(BlockStart(top));
  const double y = document()->documentLayout()->blockBoundingRect(topBlock).top();
  verticalScrollBar()->setValue(static_cast<int>(std::lround(y)) + (top == v.top ? v.dy : 0));
  UpdateLongBar();
}

void VeskTextEdit::MoveWindow(std::size_t first, std::size_t last, const LongView* view) {
  if (!long_) return;
  SyncWindow();
  const std::size_t n = long_->text.BlockCount();
  last = std::min(last, n);
  first = std::min(first, last);
  // The window already there: the view is left as it is, not even looked at.
  if (!view && first == long_->first && last == long_->last) return;
  const LongView v = view ? *view : SaveView();
  const bool whole = SelectsWholeText();
  if (first != long_->first || last != long_->last) BuildWindow(first, last);
  RestoreView(v);
  // The whole text stays selected in the window now shown.
  if (whole) {
    long_->whole = true;
    SelectWindowWhole();
  }
}

void VeskTextEdit::CenterWindow(std::size_t block, std::size_t anchor) {
  SyncWindow();
  const auto [first, last] =
      WindowAround(std::min(block, anchor), std::max(block, anchor), long_->text.BlockCount());
  MoveWindow(first, last);
}

void VeskTextEdit::CheckWindowEdges() {
  if (!long_) return;
  LongWindow& w = *long_;
  w.checkPending = false;
  if (w.busy) return;
  if (QApplication::mouseButtons() != Qt::NoButton) {
    // Not while a drag selects: looked at again when the button is up.
    w.checkPending = true;
    QTimer::singleShot(100, this, [this] { CheckWindowEdges(); });
    return;
  }
  const std::size_t n = BlockCountNow(), last = WindowLastNow();
  const std::size_t top = BlockAt(cursorForPosition(QPoint(0, 0)).position());
  const std::size_t bottom =
      BlockAt(cursorForPosition(QPoint(viewport()->width() - 1, viewport()->height() - 1)).position());
  const QTextCursor c = textCursor();
  // The whole text selected: the window goes with the view, selected whole.
  if (SelectsWholeText()) {
    if (NearEdge(w.first, last, n, top, bottom)) CenterWindow(top, top);
    return;
  }
  // (Its edits are kept for undo as any window's are.)
  const bool grown = last - w.first > kGrownWindows * kWindowBlocks && !c.hasSelection();
  if (!NearEdge(w.first, last, n, top, bottom) && !grown) return;
  // A selection near the view goes along; one far from it is left.
  const std::size_t caret = BlockAt(c.position()), anchor = BlockAt(c.anchor());
  const std::size_t lo = std::min({top, caret, anchor}), hi = std::max({bottom, caret, anchor});
  if (c.hasSelection() && hi - lo <= 4 * kWindowBlocks) CenterWindow(lo, hi);
  else CenterWindow(top, top);
}

// Qt repaints a selection that is dropped by the places of its start and its end, which lays out every
// block between: a window grown for a selection is shrunk around `block` first.
void VeskTextEdit::ShrinkGrownWindow(std::size_t block) {
  if (!long_ || long_->busy || !textCursor().hasSelection()) return;
  if (WindowLastNow() - long_->first <= kGrownWindows * kWindowBlocks) return;
  CenterWindow(block, block);
}

void VeskTextEdit::KeepCaretRoom(QKeyEvent* e) {
  LongWindow& w = *long_;
  const std::size_t n = BlockCountNow(), last = WindowLastNow();
  if (n == 0) return;
  const QTextCursor c = textCursor();
  const bool shift = e->modifiers() & Qt::ShiftModifier;
  const std::size_t caret = BlockAt(c.position());
  const std::size_t anchor = c.hasSelection() || shift ? BlockAt(c.anchor()) : caret;
  if (e->matches(QKeySequence::MoveToStartOfDocument) || e->matches(QKeySequence::SelectStartOfDocument)) {
    if (w.first > 0) CenterWindow(0, shift ? anchor : 0);
    return;
  }
  if (e->matches(QKeySequence::MoveToEndOfDocument) || e->matches(QKeySequence::SelectEndOfDocument)) {
    if (last < n) CenterWindow(n - 1, shift ? anchor : n - 1);
    return;
  }
  if (NearEdge(w.first, last, n, caret, caret)) CenterWindow(caret, anchor);
}

// ---- the whole text selected --------------------------------------------------------------------
// Building every row of a long text for Ctrl+A costs what the text is long (and Qt lays all of it out
// afterwards). The window is shown selected instead; copying takes the text itself, and whatever changes
// the selection builds the whole text first and acts on it there, as on a text shown whole.

bool VeskTextEdit::SelectsWholeText() const {
  if (!long_ || !long_->whole) return false;
  const QTextCursor c = textCursor();
  return c.hasSelection() && c.selectionStart() == 0 && c.selectionEnd() == document()->characterCount() - 1;
}

void VeskTextEdit::SelectWindowWhole() {
  // Qt lays the text out to its end for the caret placed there, unless in an edit block: then only as far
  // as it is shown.
  QTextCursor edit(document());
  edit.beginEditBlock();
  selectAll();
  edit.endEditBlock();
}

bool VeskTextEdit::SelectWholeLong() {
  LongWindow& w = *long_;
  if (w.first == 0 && WindowLastNow() >= BlockCountNow()) return false;
  // The window's edits go into the text now: while it is selected whole nothing edits it.
  SyncWindow();
  // Marked first: the page shows the selection's formats as it changes.
  w.whole = true;
  ++w.wholeSerial;
  SelectWindowWhole();
  return true;
}

void VeskTextEdit::DropStaleWhole() {
  if (long_ && long_->whole && !long_->busy && !SelectsWholeText()) long_->whole = false;
}

void VeskTextEdit::BuildWholeSelection() {
  if (!SelectsWholeText()) {
    if (long_) long_->whole = false;
    return;
  }
  long_->whole = false;
  MoveWindow(0, static_cast<std::size_t>(-1));
  SelectWindowWhole();
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard->supportsSelection()) clipboard->setMimeData(SelectionDataLater(), QClipboard::Selection);
}

void VeskTextEdit::CaretToTextEnd(bool end) {
  LongWindow& w = *long_;
  w.whole = false;
  const std::size_t n = w.text.BlockCount();
  if (!end && w.first > 0) CenterWindow(0, 0);
  if (end && WindowLastNow() < BlockCountNow() && n > 0) CenterWindow(n - 1, n - 1);
  QTextCursor c(document());
  c.movePosition(end ? QTextCursor::End : QTextCursor::Start);
  setTextCursor(c);
}


const WholeLook& VeskTextEdit::WholeFormats() const {
  LongWindow& w = *long_;
  // Found once for the text as it is: Ctrl+A again costs no look through it.
  if (w.look.made && w.look.revision == w.textRevision) return w.look;
  WholeLook look;
  look.made = true;
  look.revision = w.textRevision;
  std::vector<RtfCharFormat> seen;
  const RtfDocument& header = w.text.Header();
  auto addChar = [&](const RtfCharFormat& f) {
    if (std::find(seen.begin(), seen.end(), f) != seen.end()) return;
    seen.push_back(f);
    look.chars.push_back(BuiltTextFormat(header, f));
  };
  auto addParagraph = [&](const RtfParagraph& p) {
    std::size_t leading = 0;
    const int numbering = ParagraphNumbering(p, leading);
    // A kept group takes the format of what comes before it.
    const RtfCharFormat* before = &p.markFormat;
    for (std::size_t i = leading; i < p.items.size(); ++i) {
      const RtfItem& it = p.items[i];
      if (it.kind == RtfItem::kText) before = &it.format;
      addChar(*before);
    }
    look.paras.push_back(LookOfParagraph(BuiltBlockFormat(p), numbering));
  };
  // The document's empty block between two rows and behind a last row.
  const ParaLook blank = LookOfParagraph(QTextBlockFormat(), 0);
  bool afterRow = false;
  const std::size_t n = w.text.BlockCount();
  for (std::size_t a = 0; a < n; a += kChunkBlocks) {
    const RtfDocument m = w.text.Blocks(a, std::min(n, a + kChunkBlocks));
    for (const RtfBlock& b : m.blocks) {
      if (!b.isRow) {
        addParagraph(b.paragraph);
      } else {
        if (afterRow) look.paras.push_back(blank);
        for (const RtfCell& c : b.row.cells)
          for (const RtfParagraph& p : c.paragraphs) addParagraph(p);
      }
      afterRow = b.isRow;
    }
  }
  if (afterRow) look.paras.push_back(blank);
  w.look = std::move(look);
  return w.look;
}

void VeskTextEdit::WholeCopy(std::string* rtf, QString* plain) const {
  RtfDocument m = long_->text.Blocks(0, long_->text.BlockCount());
  if (plain) {
    // Written as Qt's cursor gives a selection's text, and made plain as a selection's is.
    QString s;
    for (const RtfBlock& b : m.blocks) {
      if (!b.isRow) {
        s += BuiltParagraphText(m, b.paragraph);
        s += QChar(QChar::ParagraphSeparator);
        continue;
      }
      for (const RtfCell& c : b.row.cells) {
        s += QChar(0xFDD0);
        for (std::size_t i = 0; i < c.paragraphs.size(); ++i) {
          if (i > 0) s += QChar(QChar::ParagraphSeparator);
          s += BuiltParagraphText(m, c.paragraphs[i]);
        }
      }
      s += QChar(0xFDD1);
    }
    // The last paragraph's mark is the text's end, not selected.
    if (!m.blocks.empty() && !m.blocks.back().isRow) s.chop(1);
    *plain = ClipboardPlainText(s);
  }
  if (rtf) {
    // As a selection of the text shown whole gives it.
    if (!m.blocks.empty() && !m.blocks.back().isRow) m.blocks.back().paragraph.ended = false;
    *rtf = m.Write();
  }
}

void VeskTextEdit::UpdateLongBar() {
  if (!long_ || !long_->bar) return;
  LongWindow& w = *long_;
  const QScrollBar* inner = verticalScrollBar();
  const double h = w.blockHeight;
  const int before = static_cast<int>(std::lround(static_cast<double>(w.first) * h));
  const int after = static_cast<int>(std::lround(static_cast<double>(w.text.BlockCount() - w.last) * h));
  const QSignalBlocker block(w.bar);
  w.bar->setRange(0, before + inner->maximum() + after);
  w.bar->setPageStep(inner->pageStep());
  w.bar->setSingleStep(inner->singleStep());
  w.bar->setValue(before + inner->value());
}

void VeskTextEdit::LongBarMoved(int value) {
  if (!long_ || long_->busy) return;
  LongWindow& w = *long_;
  QScrollBar* inner = verticalScrollBar();
  const double h = w.blockHeight;
  const int before = static_cast<int>(std::lround(static_cast<double>(w.first) * h));
  const int local = value - before;
  if (local >= 0 && local <= inner->maximum()) {
    inner->setValue(local);
    return;
  }
  // Far away: a window around the block the bar points at, that block at the top.
  SyncWindow();
  const std::size_t n = w.text.BlockCount();
  if (n == 0) return;
  const std::size_t target = std::min(n - 1, static_cast<std::size_t>(std::max(0.0, value / h)));
  LongView v = SaveView();
  v.top = target;
  v.dy = 0;
  const auto [first, last] = WindowAround(target, target, n);
  MoveWindow(first, last, &v);
  // The bar at an end shows the text's end itself, its margin included.
  if (value <= 0) inner->setValue(0);
  else if (value >= w.bar->maximum()) inner->setValue(inner->maximum());
}

void VeskTextEdit::scrollContentsBy(int dx, int dy) {
  QTextEdit::scrollContentsBy(dx, dy);
  if (!long_ || long_->busy) return;
  UpdateLongBar();
  if (dy != 0 && !long_->checkPending) {
    long_->checkPending = true;
    QTimer::singleShot(0, this, [this] { CheckWindowEdges(); });
  }
}

void VeskTextEdit::resizeEvent(QResizeEvent* e) {
  QTextEdit::resizeEvent(e);
  PlaceLongBar();
}

void VeskTextEdit::PlaceLongBar() {
  if (!long_ || !long_->bar) return;
  const QRect r = contentsRect();
  const int width = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int below = horizontalScrollBar()->isVisible() ? horizontalScrollBar()->height() : 0;
  long_->bar->setGeometry(r.right() - width + 1, r.top(), width, std::max(0, r.height() - below));
}

// ---- find and replace over the whole text ---------------------------------------------------


bool VeskTextEdit::FindOutside(std::u32string_view needle, const SearchOptions& o) {
  SyncWindow();
  LongWindow& w = *long_;
  const bool bDirection = !o.backward;
  const std::size_t n = w.text.BlockCount();
  // Forward from the window's end, backward from its start, a chunk of blocks at a time.
  std::size_t from = bDirection ? w.last : w.first;
  while (bDirection ? from < n : from > 0) {
    const std::size_t a = bDirection ? from : (from > kChunkBlocks ? from - kChunkBlocks : 0);
    const std::size_t b = bDirection ? std::min(n, from + kChunkBlocks) : from;
    const RtfDocument m = w.text.Blocks(a, b);
    for (std::size_t i = 0; i < m.blocks.size(); ++i) {
      const std::size_t k = bDirection ? i : m.blocks.size() - 1 - i;
      std::string plain;
      AddBlockText(m.blocks[k], plain);
      const std::u32string text = ToU32(plain);
      const long edge = bDirection ? 0 : static_cast<long>(text.size());
      if (!FindInText(text, needle, edge, edge, o).Found()) continue;
      // Shown around that block, the caret at its edge, the document finds it.
      const std::size_t block = a + k;
      CenterWindow(block, block);
      const int start = BlockStart(block);
      const int end = block + 1 < long_->last ? BlockStart(block + 1) : document()->characterCount() - 1;
      QTextCursor at(document());
      at.setPosition(std::max(0, bDirection ? start : end));
      setTextCursor(at);
      EditTarget t(this);
      if (grum::doceditor::FindText(t, needle, o, true, {})) return true;
    }
    from = bDirection ? b : a;
  }
  return false;
}

bool VeskTextEdit::FindLong(std::u32string_view needle, const SearchOptions& o, bool bSilent,
                            const std::function<void()>& notFound) {
  EditTarget t(this);
  bool found = grum::doceditor::FindText(t, needle, o, true, {});
  if (!found) found = FindOutside(needle, o);
  if (!found && !bSilent && notFound) notFound();
  return found;
}

int VeskTextEdit::ReplaceLong(std::u32string_view needle, std::u32string_view replacement, const SearchOptions& o,
                              bool bConfirm, bool bAll, const std::function<ReplaceAnswer()>& ask,
                              const std::function<void()>& notFound) {
  int count = 0;
  if (bAll && !bConfirm) {
    // The window's occurrences in the document (each an undo step), the rest in the text, a chunk at a time.
    EditTarget t(this);
    count = grum::doceditor::ReplaceText(t, needle, replacement, o, false, true, {}, {});
    SyncWindow();
    LongWindow& w = *long_;
    const std::size_t n = w.text.BlockCount();
    auto chunk = [&](std::size_t a, std::size_t b) {
      RtfDocument m = w.text.Blocks(a, b);
      ModelSearchTarget mt(m);
      const long edge = o.backward ? static_cast<long>(mt.Text().size()) : 0;
      mt.SetSelection(edge, edge);
      const int k = grum::doceditor::ReplaceText(mt, needle, replacement, o, false, true, {}, {});
      if (k > 0) {
        w.text.Replace(a, b, m);
        ++w.textRevision;
      }
      count += k;
    };
    if (!o.backward)
      for (std::size_t a = w.last; a < n; a += kChunkBlocks) chunk(a, std::min(n, a + kChunkBlocks));
    else
      for (std::size_t b = w.first; b > 0; b = b > kChunkBlocks ? b - kChunkBlocks : 0)
        chunk(b > kChunkBlocks ? b - kChunkBlocks : 0, b);
    if (count > 0) {
      w.dirty = true;
      document()->setModified(true);
      // Replaced in the text, not in a window: the windows' history no longer fits it.
      w.undo.clear();
      w.redo.clear();
    }
    return count;
  }
  bool cancelled = false;
  for (;;) {
    bool exhausted = false;
    EditTarget t(this);
    count += grum::doceditor::ReplaceText(
        t, needle, replacement, o, bConfirm, bAll,
        [&] {
          const ReplaceAnswer a = ask ? ask() : ReplaceAnswer::kYes;
          if (a == ReplaceAnswer::kCancel) cancelled = true;
          return a;
        },
        [&] { exhausted = true; });
    if (cancelled) break;
    // One occurrence asked for and dealt with; or every one of the window done.
    if (!bAll && !exhausted) break;
    if (!FindOutside(needle, o)) {
      if ((!bAll || bConfirm) && notFound) notFound();
      break;
    }
  }
  return count;
}

std::string VeskTextEdit::LongPlainText() {
  SyncWindow();
  std::string s;
  const std::size_t n = long_->text.BlockCount();
  for (std::size_t a = 0; a < n; a += kChunkBlocks) {
    const RtfDocument m = long_->text.Blocks(a, std::min(n, a + kChunkBlocks));
    for (const RtfBlock& b : m.blocks) AddBlockText(b, s);
  }
  return s;
}

}  // namespace grum::doceditor::qt
