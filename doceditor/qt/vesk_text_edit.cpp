#include "doceditor/qt/vesk_text_edit.h"

#include <QAbstractTextDocumentLayout>
#include <QAbstractUndoItem>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QPointer>
#include <QUrl>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QInputMethodEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTextTable>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <memory>

#include "doceditor/core/doc_ops.h"
#include "doceditor/core/formula_lines.h"
#include "doceditor/core/pretext_run.h"
#include "doceditor/qt/opaque_object.h"
#include "doceditor/qt/rtf_bridge.h"
#include "doceditor/qt/edit_target.h"
#include "doceditor/qt/kept_picture.h"
#include "doceditor/qt/vesk_grid_dlg.h"
#include "doceditor/qt/vesk_long_window.h"
#include "platform/loc/loc.h"
#include "platform/msg/msg.h"

namespace grum::doceditor::qt {

namespace {

constexpr const char* kRtfMime = "text/rtf";
constexpr const char* kRtfMimeAlt = "application/rtf";
constexpr int kLineWidthTwips = 9086;  // lines wrap as on the printed page

std::string Tr(const char* section, const char* text) {
  return LOC_Translate("ZEP Eingabe", "pendix_i_Vesk", section, text);
}

// A message box of the editor; when it is gone the window that was active
// is made so again: its shortcuts (Ctrl+S) reach only an active window, and
// the window system need not give the activation back by itself.
int Say(const std::string& text, unsigned type) {
  const QPointer<QWidget> active = QApplication::activeWindow();
  const int answer = ::MessageBox(text, "TK-Vesk", type);
  QTimer::singleShot(0, [active] {
    if (active && active->isVisible() && !active->isActiveWindow()) active->activateWindow();
  });
  return answer;
}

int Message(const char* section, const char* text, unsigned type) { return Say(Tr(section, text), type); }

}  // namespace

VeskTextEdit::VeskTextEdit(QWidget* parent) : QTextEdit(parent), opaque_(new OpaqueObject(this)) {
  setAcceptRichText(true);
  setTabChangesFocus(false);
  setLineWrapMode(QTextEdit::FixedPixelWidth);
  setLineWrapColumnOrWidth(kLineWidthTwips / 15);
  document()->documentLayout()->registerHandler(kOpaqueObjectType, opaque_);
  setViewportMargins(20, 5, 0, 0);
  connect(this, &QTextEdit::selectionChanged, this, &VeskTextEdit::DropStaleWhole);
  tableDialog_ = [this](std::vector<CRtfTableRow>& rows, int& nCol, int& nRow) {
    return RunTableDialog(rows, nCol, nRow, this);
  };
}

VeskTextEdit::~VeskTextEdit() = default;

void VeskTextEdit::Refocus() {
  setFocus(Qt::OtherFocusReason);
  // After a dialog the window is made active again once the dialog's window
  // is gone: its shortcuts (Ctrl+S) reach only an active window, and the
  // window system need not give the activation back by itself.
  QTimer::singleShot(0, this, [this] {
    if (QWidget* top = window(); top && !top->isActiveWindow()) top->activateWindow();
  });
}

// ---- streaming -------------------------------------------------------------------------------

void VeskTextEdit::StreamOutRtf(CRtfBufferList& list, bool selection, RtfDocument* model) {
  if (long_ && model) *model = RtfDocument();
  const std::string rtf = selection ? SelectionRtf() : long_ ? WholeText() : [&] {
    RtfDocument m = base_;
    DocumentToModel(*document(), m, 100);
    std::string written = m.Write();
    if (model) *model = std::move(m);
    return written;
  }();
  list.Clear();
  char* b = list.AddBuffer(rtf.size());
  std::copy(rtf.begin(), rtf.end(), b);
}

std::string VeskTextEdit::SelectionRtf() const {
  if (SelectsWholeText()) {
    std::string rtf;
    WholeCopy(&rtf, nullptr);
    return rtf;
  }
  const QTextCursor c = textCursor();
  QTextDocument tmp;
  tmp.setDefaultFont(document()->defaultFont());
  tmp.documentLayout()->registerHandler(kOpaqueObjectType, opaque_);
  QTextCursor t(&tmp);
  t.insertFragment(c.selection());
  RtfDocument m = base_;
  DocumentToModel(tmp, m, 100);
  // A copy that begins with a row begins with an empty paragraph (a document
  // cannot begin with a table): no part of the selection.
  QTextCursor first(document());
  first.setPosition(c.selectionStart() + 1);
  const QTextTable* row = c.hasSelection() ? first.currentTable() : nullptr;
  if (row && row->firstPosition() - 1 == c.selectionStart() && m.blocks.size() > 1 && !m.blocks[0].isRow &&
      m.blocks[0].paragraph.items.empty() && m.blocks[1].isRow)
    m.blocks.erase(m.blocks.begin());
  // The selection's last paragraph is closed only when its mark was selected.
  // Behind a selected mark the copy holds an empty paragraph that is no part of the selection.
  if (!m.blocks.empty() && !m.blocks.back().isRow) {
    if (!c.selectedText().endsWith(QChar::ParagraphSeparator)) m.blocks.back().paragraph.ended = false;
    else if (m.blocks.size() > 1 && m.blocks.back().paragraph.items.empty()) m.blocks.pop_back();
  }
  if (m.blocks.size() == 1 && !m.blocks[0].isRow && m.blocks[0].paragraph.items.empty() &&
      !m.blocks[0].paragraph.ended)
    m.blocks.clear();
  return m.Write();
}

void VeskTextEdit::StreamInRtf(const CRtfBufferList& list, bool selection) {
  if (list.GetCount() != 1) {
    LoadDefaultTemplate();
    return;
  }
  std::string_view text(list.GetBuffer(0), list.GetBufferSize(0));
  while (!text.empty() && text.back() == '\0') text.remove_suffix(1);
  if (selection) {
    InsertRtf(std::string(text));
  } else if (!OpenLong(text, false)) {
    {
      RtfDocument m;
      if (!m.Read(text)) {
        // Not RTF: shown as plain text in the template's format.
        LoadDefaultTemplate();
        QTextCursor c(document());
        c.insertText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
      } else {
        // The header kept without a copy of the blocks.
        std::vector<RtfBlock> blocks;
        blocks.swap(m.blocks);
        base_ = m;
        m.blocks.swap(blocks);
        ShowModel(m);
      }
    }
  }
  OnAfterStreamIn();
  // A loaded text is where undo stops: it never undoes the text away.
  if (!selection) document()->clearUndoRedoStacks();
  // The model's many small blocks, or a long text's copies, lie freed between the shown document's.
  if (!selection && text.size() >= kLongText) ReturnFreedMemory();
}

void VeskTextEdit::StreamInChanged(const CRtfBufferList& list, const RtfDocument* shown, bool keepUndo) {
  if (long_) {
    // A long text is read anew, the window kept where it is.
    if (list.GetCount() == 1) {
      std::string_view text(list.GetBuffer(0), list.GetBufferSize(0));
      while (!text.empty() && text.back() == '\0') text.remove_suffix(1);
      if (OpenLong(text, true)) {
        OnAfterStreamIn();
        document()->clearUndoRedoStacks();
        return;
      }
    }
    StreamInRtf(list, false);
    return;
  }
  if (list.GetCount() == 1) {
    std::string text(list.GetBuffer(0), list.GetBufferSize(0));
    while (!text.empty() && text.back() == '\0') text.pop_back();
    RtfDocument now;
    if (now.Read(text) && now.Header() == base_.Header()) {
      RtfDocument read;
      if (!shown) {
        read = base_;
        DocumentToModel(*document(), read, 100);
      }
      const RtfDocument& was = shown ? *shown : read;
      QTextDocument* doc = document();
      // The shown text keeps its layout where nothing changed; like a loaded
      // text it has no undo history, unless the change is to be undone.
      if (!keepUndo) doc->setUndoRedoEnabled(false);
      const bool updated = was.Header() == base_.Header() && UpdateDocument(was, now, *doc, 100);
      doc->setUndoRedoEnabled(true);
      if (updated) {
        base_.trailer = now.trailer;
        doc->setModified(false);
        OnAfterStreamIn();
        if (!keepUndo) doc->clearUndoRedoStacks();
        return;
      }
    }
  }
  StreamInRtf(list, false);
}

void VeskTextEdit::ShowModel(const RtfDocument& m) {
  // A whole text is built in a document of its own and then shown: built in
  // the shown one, every table and paragraph would be laid out as it comes.
  EndLong();
  TakeDocument(BuildDocument(m));
}

QTextDocument* VeskTextEdit::BuildDocument(const RtfDocument& m) {
  auto* fresh = new QTextDocument(this);
  fresh->setUndoRedoEnabled(false);
  ModelToDocument(m, *fresh, 100);
  fresh->setUndoRedoEnabled(true);
  fresh->documentLayout()->registerHandler(kOpaqueObjectType, opaque_);
  return fresh;
}

void VeskTextEdit::TakeDocument(QTextDocument* fresh) {
  // The first document belongs to Qt's control, which deletes it; the later ones are ours.
  QTextDocument* old = document();
  const bool ours = old->parent() == this;
  setDocument(fresh);
  if (ours) delete old;
  if (zoom_ != 100) ApplyZoomDevice();
  document()->setModified(false);
}

void VeskTextEdit::InsertRtf(const std::string& rtf) {
  BuildWholeSelection();
  RtfDocument m;
  QTextCursor c = textCursor();
  if (!m.Read(rtf)) {
    c.insertText(QString::fromUtf8(rtf.data(), static_cast<qsizetype>(rtf.size())));
    setTextCursor(c);
    return;
  }
  // Fonts and colours are taken by name and value; the document's tables receive new ones.
  InsertModel(m, c, 100);
  setTextCursor(c);
}

void VeskTextEdit::LoadDefaultTemplate() {
  const std::string text = FreeTextTemplate();
  RtfDocument m;
  if (!m.Read(text)) m.Read("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\\pard\\f0\\fs20\\par}");
  base_ = m;
  base_.blocks.clear();
  ShowModel(m);
  QTextCursor c(document());
  setTextCursor(c);
  // Default character format: no effects, Arial, 10 pt; paragraph style "Standard".
  SetCharEffects(kBold | kItalic | kUnderline | kSuperscript, 0, true);
  SetFontName("Arial", true);
  SetFontSize(200, true);
  SetParagraphStyle(1);
  document()->setModified(false);
  OnAfterStreamIn();
  document()->clearUndoRedoStacks();
}

bool VeskTextEdit::GetSelection(int& start, int& end) const {
  if (SelectsWholeText()) {
    start = 0;
    end = -1;
    return true;
  }
  const QTextCursor c = textCursor();
  start = c.selectionStart();
  end = c.selectionEnd();
  return start != end;
}

void VeskTextEdit::SetSelection(int start, int end) {
  if (long_ && start == 0 && end < 0 && SelectWholeLong()) return;
  if (long_) long_->whole = false;
  if (long_ && start == 0 && end == 0 && long_->first > 0) CenterWindow(0, 0);
  else if (long_ && start == 0 && end == 0) ShrinkGrownWindow(0);
  QTextCursor c(document());
  const int last = std::max(0, document()->characterCount() - 1);
  if (end < 0) end = last;
  c.setPosition(std::clamp(start, 0, last));
  c.setPosition(std::clamp(end, 0, last), QTextCursor::KeepAnchor);
  setTextCursor(c);
}

void VeskTextEdit::ReplaceSelection(const std::string& text) {
  BuildWholeSelection();
  if (text.rfind("{\\rtf", 0) == 0) {
    InsertRtf(text);
  } else {
    QTextCursor c = textCursor();
    c.insertText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    setTextCursor(c);
  }
}

// ---- zoom ------------------------------------------------------------------------------------

void VeskTextEdit::SetZoom(int percent) {
  percent = std::clamp(percent, 10, 500);
  if (percent == zoom_) {
    Refocus();
    return;
  }
  zoom_ = percent;
  ApplyZoomDevice();
  Refocus();
}

void VeskTextEdit::ApplyZoomDevice() {
  // The layout is made for a device of zoom_ % of the screen's resolution:
  // fonts, indents, tables and the page's line width grow alike, so lines
  // wrap at the same words at every zoom, and the text's formats stay as
  // they are (nothing is written into the document).
  QAbstractTextDocumentLayout* layout = document()->documentLayout();
  if (zoom_ == 100) {
    layout->setPaintDevice(nullptr);
  } else {
    const double dpi = logicalDpiY() * zoom_ / 100.0;
    zoomDevice_ = QImage(1, 1, QImage::Format_ARGB32);
    zoomDevice_.setDotsPerMeterX(static_cast<int>(std::lround(logicalDpiX() * zoom_ / 100.0 / 0.0254)));
    zoomDevice_.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
    layout->setPaintDevice(&zoomDevice_);
  }
  setLineWrapColumnOrWidth(static_cast<int>(std::lround(kLineWidthTwips / 15.0 * zoom_ / 100.0)));
  document()->markContentsDirty(0, document()->characterCount());
  viewport()->update();
}

// ---- formats ---------------------------------------------------------------------------------

namespace {

unsigned EffectsOf(const QTextCharFormat& f) {
  unsigned e = 0;
  if (f.fontWeight() >= QFont::Bold) e |= VeskTextEdit::kBold;
  if (f.fontItalic()) e |= VeskTextEdit::kItalic;
  if (f.underlineStyle() != QTextCharFormat::NoUnderline || f.fontUnderline()) e |= VeskTextEdit::kUnderline;
  if (f.fontStrikeOut()) e |= VeskTextEdit::kStrikeOut;
  if (f.verticalAlignment() == QTextCharFormat::AlignSubScript) e |= VeskTextEdit::kSubscript;
  if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript) e |= VeskTextEdit::kSuperscript;
  return e;
}

// The distinct character formats of the text in [start, end), paragraph and
// cell marks left out: one look per run of text, not per character, so that
// selecting a long text costs little.
std::vector<QTextCharFormat> FormatsIn(const QTextDocument* doc, int start, int end) {
  std::vector<QTextCharFormat> formats;
  std::vector<int> seen;
  for (QTextBlock b = doc->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
    for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      if (!frag.isValid()) continue;
      const int fs = frag.position(), fe = fs + frag.length();
      if (fe <= start) continue;
      if (fs >= end) break;
      const int index = frag.charFormatIndex();
      if (std::find(seen.begin(), seen.end(), index) != seen.end()) continue;
      seen.push_back(index);
      formats.push_back(frag.charFormat());
    }
  }
  return formats;
}

// Qt keeps the first paragraph's mark format outside its undo history (it
// is the document's, not a character's): a change of it is recorded here,
// inside the command's edit block, so that undo gives it back too.
class FirstMarkUndo : public QAbstractUndoItem {
 public:
  FirstMarkUndo(QTextDocument* doc, QTextCharFormat before, QTextCharFormat after)
      : doc_(doc), before_(std::move(before)), after_(std::move(after)) {}
  void undo() override { Set(before_); }
  void redo() override { Set(after_); }

 private:
  void Set(const QTextCharFormat& f) {
    QTextCursor(doc_).setBlockCharFormat(f);
    // Qt tells no change of it: an empty paragraph's height follows its mark.
    doc_->markContentsDirty(0, 1);
  }

  QTextDocument* doc_;  // owns this item
  QTextCharFormat before_, after_;
};

// The marks of the cursor's paragraphs merged with `f`, undoably; called inside an edit block.
void MergeMarkFormats(QTextCursor& c, const QTextCharFormat& f) {
  QTextDocument* doc = c.document();
  const QTextCharFormat before = doc->firstBlock().charFormat();
  c.mergeBlockCharFormat(f);
  const QTextCharFormat after = doc->firstBlock().charFormat();
  if (!(before == after) && doc->isUndoRedoEnabled()) doc->appendUndoItem(new FirstMarkUndo(doc, before, after));
}

}  // namespace

void VeskTextEdit::GetCharEffects(unsigned& mask, unsigned& effects) const {
  const CharFormat f = GetCharFormat();
  mask = f.mask;
  effects = f.effects;
}

void VeskTextEdit::MergeFormat(const QTextCharFormat& f, bool bDefault, bool wordAtCaret) {
  BuildWholeSelection();
  QTextCursor c = textCursor();
  // One change, one undo step: the selection's text is changed once.
  c.beginEditBlock();
  if (bDefault) {
    // The default format: what typing at the caret uses, and the paragraph marks' format.
    c.mergeCharFormat(f);
    MergeMarkFormats(c, f);
  } else {
    if (!c.hasSelection() && wordAtCaret) c.select(QTextCursor::WordUnderCursor);
    if (c.hasSelection()) c.mergeCharFormat(f);
  }
  c.endEditBlock();
  // Typing at the caret goes on in the format; with a selection typing takes
  // the selection's new format anyway, and Qt's merge would change the text
  // a second time (a second undo step).
  if (!textCursor().hasSelection()) mergeCurrentCharFormat(f);
  Refocus();
  emit FormatChanged();
}

void VeskTextEdit::SetCharEffects(unsigned mask, unsigned effects, bool bDefault) {
  QTextCharFormat f;
  if (mask & kBold) f.setFontWeight(effects & kBold ? QFont::Bold : QFont::Normal);
  if (mask & kItalic) f.setFontItalic(effects & kItalic);
  if (mask & kUnderline)
    f.setUnderlineStyle(effects & kUnderline ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline);
  if (mask & kStrikeOut) f.setFontStrikeOut(effects & kStrikeOut);
  if (mask & (kSubscript | kSuperscript)) {
    f.setVerticalAlignment(effects & kSubscript     ? QTextCharFormat::AlignSubScript
                           : effects & kSuperscript ? QTextCharFormat::AlignSuperScript
                                                    : QTextCharFormat::AlignNormal);
  }
  MergeFormat(f, bDefault);
}

namespace {

// The format of a face: "Symbol" is shown as its signs in the document's text font.
QTextCharFormat FaceFormat(const QTextDocument* doc, const QString& face) {
  QTextCharFormat f;
  const bool symbol = face.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0;
  const QFont base = doc->defaultFont();
  f.setFontFamilies(QStringList{symbol ? base.families().value(0, base.family()) : face});
  f.setProperty(kFontNumber, -1);
  f.setProperty(kSymbol, symbol);
  return f;
}

}  // namespace

void VeskTextEdit::SetFontName(const QString& face, bool bDefault) { MergeFormat(FaceFormat(document(), face), bDefault); }

void VeskTextEdit::SetFontSize(int twips, bool bDefault) {
  QTextCharFormat f;
  const int hp = twips / 10;
  f.setProperty(kSizeHalfPoints, hp);
  f.setFontPointSize(hp / 2.0);
  MergeFormat(f, bDefault, true);
}

void VeskTextEdit::SetTypingFont(const QString& face, int twips) {
  BuildWholeSelection();
  QTextCharFormat f = FaceFormat(document(), face);
  f.setProperty(kSizeHalfPoints, twips / 10);
  f.setFontPointSize(twips / 10 / 2.0);
  mergeCurrentCharFormat(f);
  Refocus();
}

void VeskTextEdit::InsertSymbolSign(char32_t sign, int twips) {
  BuildWholeSelection();
  QTextCursor c = textCursor();
  QTextCharFormat f = c.charFormat();
  f.clearProperty(QTextFormat::ObjectType);
  f.merge(FaceFormat(document(), QStringLiteral("Symbol")));
  f.setProperty(kSizeHalfPoints, twips / 10);
  f.setFontPointSize(twips / 10 / 2.0);
  // One insertion in its final format (Qt's redo of an insertion and a
  // format change in one step puts the caret out of the text), in an edit
  // block of its own, so that it never joins the typing before it.
  c.beginEditBlock();
  c.insertText(QString::fromStdU32String(std::u32string(1, sign)), f);
  c.endEditBlock();
  setTextCursor(c);
  Refocus();
  emit FormatChanged();
}

void VeskTextEdit::SetTextColor(const QColor& colour, bool bDefault) {
  QTextCharFormat f;
  f.setForeground(colour);
  f.setProperty(kColourNumber, -1);
  MergeFormat(f, bDefault);
}

void VeskTextEdit::SetBackColor(const QColor& colour, bool bDefault) {
  QTextCharFormat f;
  f.setBackground(colour);
  f.setProperty(kHighlightNumber, -1);
  MergeFormat(f, bDefault);
}

void VeskTextEdit::SetAlignment(int a) {
  BuildWholeSelection();
  setAlignment(a == 2 ? Qt::AlignRight : a == 3 ? Qt::AlignHCenter : a == 4 ? Qt::AlignJustify : Qt::AlignLeft);
  Refocus();
}

void VeskTextEdit::SetIndent(int startTwips, int offsetTwips) {
  BuildWholeSelection();
  QTextCursor c = textCursor();
  c.beginEditBlock();
  const QTextBlock last = document()->findBlock(c.selectionEnd());
  for (QTextBlock blk = document()->findBlock(c.selectionStart()); blk.isValid(); blk = blk.next()) {
    QTextBlockFormat b;
    // The first line starts at the start indent, the others at start + offset;
    // in a list Qt draws the number left of the first line, so that starts at start + offset.
    b.setLeftMargin((startTwips + offsetTwips) / 15.0);
    if (blk.textList()) {
      b.setTextIndent(0);
      b.setProperty(kListFirstIndent, -offsetTwips);
    } else {
      b.setTextIndent(-offsetTwips / 15.0);
    }
    QTextCursor(blk).mergeBlockFormat(b);
    if (blk == last) break;
  }
  c.endEditBlock();
  Refocus();
}

void VeskTextEdit::SetLineSpacing(int choice) {
  BuildWholeSelection();
  QTextBlockFormat b;
  b.setLineHeight(choice == 1 ? 150 : choice == 2 ? 200 : 100, QTextBlockFormat::ProportionalHeight);
  textCursor().mergeBlockFormat(b);
  Refocus();
}

void VeskTextEdit::SetParagraphStyle(int style) {
  BuildWholeSelection();
  style = std::clamp(style, 1, 10);
  const QTextCursor before = textCursor();
  QTextCursor c = before;
  // Whole paragraphs of the selection.
  QTextCursor range(document());
  range.setPosition(document()->findBlock(c.selectionStart()).position());
  const QTextBlock last = document()->findBlock(c.selectionEnd());
  range.setPosition(last.position() + std::max(0, last.length() - 1), QTextCursor::KeepAnchor);
  range.beginEditBlock();
  if (style >= 2) {
    QTextBlockFormat b;
    b.setHeadingLevel(style - 1);
    range.mergeBlockFormat(b);
  } else {
    // "Standard" carries no level: after a paragraph with one, Qt starts the next without a character format.
    for (QTextBlock blk = document()->findBlock(range.selectionStart()); blk.isValid(); blk = blk.next()) {
      QTextBlockFormat b = blk.blockFormat();
      if (b.hasProperty(QTextFormat::HeadingLevel)) {
        b.clearProperty(QTextFormat::HeadingLevel);
        QTextCursor(blk).setBlockFormat(b);
      }
      if (blk == last) break;
    }
  }
  QTextCharFormat f;
  f.setFontWeight(style >= 2 ? QFont::Bold : QFont::Normal);
  range.mergeCharFormat(f);
  MergeMarkFormats(range, f);
  range.endEditBlock();
  setTextCursor(before);
  if (!before.hasSelection()) mergeCurrentCharFormat(f);
  Refocus();
}

void VeskTextEdit::SetNumbering(int kind, int /*style*/, int /*tabTwips*/) {
  BuildWholeSelection();
  QTextCursor c = textCursor();
  c.beginEditBlock();
  const QTextBlock first = document()->findBlock(c.selectionStart());
  const QTextBlock last = document()->findBlock(c.selectionEnd());
  if (kind <= 0 || kind > 6) {
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
      if (QTextList* l = b.textList()) l->remove(b);
      QTextCursor bc(b);
      QTextBlockFormat f = bc.blockFormat();
      f.setIndent(0);
      // The first line starts at its own indent again.
      if (f.hasProperty(kListFirstIndent)) f.setTextIndent(f.intProperty(kListFirstIndent) / 15.0);
      f.clearProperty(kListFirstIndent);
      f.clearProperty(kListBytes);
      bc.setBlockFormat(f);
      if (b == last) break;
    }
  } else {
    static const QTextListFormat::Style kStyles[] = {QTextListFormat::ListDisc,       QTextListFormat::ListDecimal,
                                                     QTextListFormat::ListLowerAlpha, QTextListFormat::ListUpperAlpha,
                                                     QTextListFormat::ListLowerRoman, QTextListFormat::ListUpperRoman};
    QTextListFormat lf;
    lf.setStyle(kStyles[kind - 1]);
    lf.setIndent(0);
    lf.setNumberSuffix(QStringLiteral("."));
    // A list is formatted whole only when the selection holds all of it:
    // numbering is a format of the paragraphs chosen, the others keep theirs.
    QTextList* l = first.textList();
    if (l != nullptr) {
      for (int i = 0; i < l->count(); ++i) {
        const int at = l->item(i).position();
        if (at < first.position() || at > last.position()) {
          l = nullptr;
          break;
        }
      }
    }
    if (l != nullptr) {
      l->setFormat(lf);
      for (QTextBlock b = first.next(); b.isValid() && first != last; b = b.next()) {
        if (b.textList() != l) l->add(b);
        if (b == last) break;
      }
    } else {
      c.createList(lf);
    }
    // Qt draws the number left of the first line: the line starts at the hanging indent.
    for (QTextBlock b = document()->findBlock(c.selectionStart()); b.isValid(); b = b.next()) {
      QTextCursor bc(b);
      QTextBlockFormat f = bc.blockFormat();
      if (!f.hasProperty(kListFirstIndent)) {
        f.setProperty(kListFirstIndent, static_cast<int>(std::lround(f.textIndent() * 15.0)));
        f.setTextIndent(0);
      }
      f.setIndent(0);
      bc.setBlockFormat(f);
      if (b == document()->findBlock(c.selectionEnd())) break;
    }
  }
  c.endEditBlock();
  Refocus();
}

VeskTextEdit::CharFormat VeskTextEdit::GetCharFormat() const {
  CharFormat r;
  const QTextCursor c = textCursor();
  // A format without a face or size of its own shows the document's default font.
  const QFont base = document()->defaultFont();
  auto sizeOf = [&base](const QTextCharFormat& f) {
    if (f.fontPointSize() > 0) return static_cast<int>(std::lround(f.fontPointSize() * 20.0));
    if (f.hasProperty(kSizeHalfPoints) && f.intProperty(kSizeHalfPoints) > 0) return f.intProperty(kSizeHalfPoints) * 10;
    return static_cast<int>(std::lround(base.pointSizeF() * 20.0));
  };
  auto faceOf = [&base](const QTextCharFormat& f) {
    if (f.boolProperty(kSymbol)) return QStringLiteral("Symbol");
    const QStringList fam = f.fontFamilies().toStringList();
    return fam.isEmpty() ? base.families().value(0, base.family()) : fam.front();
  };
  auto colourOf = [](const QTextCharFormat& f) {
    return f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : QColor();
  };
  std::vector<QTextCharFormat> formats;
  if (SelectsWholeText()) formats = WholeFormats().chars;
  else if (c.hasSelection()) formats = FormatsIn(document(), c.selectionStart(), c.selectionEnd());
  if (formats.empty()) formats.push_back(c.hasSelection() ? c.charFormat() : currentCharFormat());
  r.mask = kBold | kItalic | kUnderline | kStrikeOut | kSubscript | kSuperscript;
  r.effects = EffectsOf(formats.front());
  r.faceValid = r.sizeValid = r.colourValid = true;
  r.face = faceOf(formats.front());
  r.twips = sizeOf(formats.front());
  r.colour = colourOf(formats.front());
  for (const QTextCharFormat& f : formats) {
    r.mask &= ~(r.effects ^ EffectsOf(f));
    if (faceOf(f) != r.face) r.faceValid = false;
    if (sizeOf(f) != r.twips) r.sizeValid = false;
    if (colourOf(f) != r.colour) r.colourValid = false;
  }
  r.effects &= r.mask;
  return r;
}

ParaLook LookOfParagraph(const QTextBlockFormat& f, int numbering) {
  auto twips = [](double px) { return static_cast<int>(std::lround(px * 15.0)); };
  ParaLook l;
  l.numbering = numbering;
  const Qt::Alignment a = f.alignment();
  l.align = a & Qt::AlignHCenter ? 3 : a & Qt::AlignRight ? 2 : a & Qt::AlignJustify ? 4 : 1;
  l.style = -(f.headingLevel() + 1);
  const int firstLine = numbering != 0 && f.hasProperty(kListFirstIndent) ? f.intProperty(kListFirstIndent)
                                                                          : twips(f.textIndent());
  l.start = twips(f.leftMargin()) + firstLine;
  l.offset = -firstLine;
  if (f.lineHeightType() == QTextBlockFormat::ProportionalHeight) {
    const int h = static_cast<int>(std::lround(f.lineHeight()));
    l.spacing = h >= 200 ? 40 : h >= 150 ? 30 : 20;
  }
  return l;
}

VeskTextEdit::ParaFormat VeskTextEdit::GetParaFormat() const {
  ParaFormat r;
  bool first = true;
  auto add = [&](const ParaLook& l) {
    if (first) {
      r.numbering = l.numbering, r.alignment = l.align, r.style = l.style, r.startIndent = l.start,
      r.offset = l.offset, r.lineSpacing = l.spacing;
      r.numberingValid = r.alignValid = r.styleValid = r.indentValid = r.spacingValid = true;
      first = false;
    } else {
      r.numberingValid = r.numberingValid && l.numbering == r.numbering;
      r.alignValid = r.alignValid && l.align == r.alignment;
      r.styleValid = r.styleValid && l.style == r.style;
      r.indentValid = r.indentValid && l.start == r.startIndent && l.offset == r.offset;
      r.spacingValid = r.spacingValid && l.spacing == r.lineSpacing;
    }
  };
  if (SelectsWholeText()) {
    for (const ParaLook& l : WholeFormats().paras) add(l);
    return r;
  }
  const QTextCursor c = textCursor();
  auto numberingOf = [](const QTextBlock& b) {
    const QTextList* l = b.textList();
    if (!l) return 0;
    switch (l->format().style()) {
      case QTextListFormat::ListDecimal: return 2;
      case QTextListFormat::ListLowerAlpha: return 3;
      case QTextListFormat::ListUpperAlpha: return 4;
      case QTextListFormat::ListLowerRoman: return 5;
      case QTextListFormat::ListUpperRoman: return 6;
      default: return 1;
    }
  };
  const QTextBlock end = document()->findBlock(c.selectionEnd());
  for (QTextBlock b = document()->findBlock(c.selectionStart()); b.isValid(); b = b.next()) {
    add(LookOfParagraph(b.blockFormat(), numberingOf(b)));
    if (b == end) break;
  }
  return r;
}

void VeskTextEdit::SetTabStops(const std::vector<int>& twips) {
  BuildWholeSelection();
  QTextBlockFormat b;
  QList<QTextOption::Tab> tabs;
  for (std::size_t i = 0; i < twips.size() && i < 32; ++i) tabs.append(QTextOption::Tab(twips[i] / 15.0, QTextOption::LeftTab));
  b.setTabPositions(tabs);
  textCursor().mergeBlockFormat(b);
  Refocus();
}

// ---- keyboard, wheel, clipboard -------------------------------------------------------------

void VeskTextEdit::ToggleEffect(unsigned effect) {
  unsigned mask = 0, effects = 0;
  GetCharEffects(mask, effects);
  // On unless the whole selection has it already.
  const bool on = !((mask & effect) && (effects & effect));
  SetCharEffects(effect, on ? effect : 0);
}

void VeskTextEdit::keyPressEvent(QKeyEvent* e) {
  if (long_ && (e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo))) {
    if (e->matches(QKeySequence::Undo)) Undo();
    else Redo();
    e->accept();
    return;
  }
  // A modifier pressed alone changes nothing here; Qt's control would repaint the selection by the places of
  // its ends first, which on a long text selected whole lays all of it out.
  const int key = e->key();
  if (long_ && textCursor().hasSelection() &&
      (key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt || key == Qt::Key_Meta ||
       key == Qt::Key_AltGr)) {
    e->ignore();
    return;
  }
  if (SelectsWholeText()) {
    // The whole long text selected: the caret put at an end, a copy taken from the text, and for any
    // other key the text built and selected whole first.
    if (e->matches(QKeySequence::SelectAll)) {
      e->accept();
      return;
    }
    const bool toStart = e->matches(QKeySequence::MoveToStartOfDocument) || e->matches(QKeySequence::MoveToPreviousChar);
    const bool toEnd = e->matches(QKeySequence::MoveToEndOfDocument) || e->matches(QKeySequence::MoveToNextChar);
    if (toStart || toEnd) {
      CaretToTextEnd(toEnd);
      e->accept();
      return;
    }
    if (!e->matches(QKeySequence::Copy)) BuildWholeSelection();
  }
  if (long_ && !e->matches(QKeySequence::SelectAll)) KeepCaretRoom(e);
  if (e->matches(QKeySequence::SelectAll)) {
    // As the control does, but the selection buffer's copy of the whole text
    // is made only when a program asks for it; a long text is selected whole in its window.
    if (!long_ || !SelectWholeLong()) SelectWindowWhole();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection() && textCursor().hasSelection())
      clipboard->setMimeData(SelectionDataLater(), QClipboard::Selection);
    e->accept();
    return;
  }
  const bool ctrl = (e->modifiers() & Qt::ControlModifier) && !(e->modifiers() & Qt::AltModifier);
  if (!ctrl && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Tab ||
                (!e->text().isEmpty() && e->text().at(0).isPrint())))
    DropWarningMarkFromTyping();
  if (e->key() == Qt::Key_Tab && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    textCursor().insertText(QStringLiteral("\t"));
    e->accept();
    return;
  }
  if (e->key() == Qt::Key_F3 && searchDoc_) {
    if (e->modifiers() & Qt::AltModifier) ReplaceNextStored();
    else FindNextStored();
    e->accept();
    return;
  }
  // Typed in the Symbol face, a letter is the sign it stands for there (a gives α).
  if (!ctrl && !(e->modifiers() & Qt::AltModifier) && e->text().size() == 1 && currentCharFormat().boolProperty(kSymbol)) {
    const char32_t typed = e->text().at(0).unicode();
    const char32_t sign = SymbolToUnicode(typed);
    if (typed >= 0x20 && sign != typed) {
      QTextCursor c = textCursor();
      c.insertText(QString::fromStdU32String(std::u32string(1, sign)));
      setTextCursor(c);
      e->accept();
      return;
    }
  }
  if (ctrl && (e->key() == Qt::Key_F || e->key() == Qt::Key_K || e->key() == Qt::Key_U)) {
    ToggleEffect(e->key() == Qt::Key_F ? kBold : e->key() == Qt::Key_K ? kItalic : kUnderline);
    e->accept();
    return;
  }
  // An empty paragraph of a spacer's size (behind the variable sheet's
  // tables, 2 pt) is no size to write in: typed text takes the text's 10 pt.
  if (!ctrl && !e->text().isEmpty() && e->text().at(0).isPrint()) {
    const QTextCursor c = textCursor();
    const int hp = c.charFormat().intProperty(kSizeHalfPoints);
    if (!c.hasSelection() && c.block().length() <= 1 && hp > 0 && hp < 6) {
      QTextCharFormat f;
      f.setProperty(kSizeHalfPoints, 20);
      f.setFontPointSize(10.0);
      mergeCurrentCharFormat(f);
    }
  }
  QTextEdit::keyPressEvent(e);
}

void VeskTextEdit::mousePressEvent(QMouseEvent* e) {
  // Shift+click extends a whole selection in the text built; a click drops it, a drag takes the text itself.
  if (e->button() == Qt::LeftButton && (e->modifiers() & Qt::ShiftModifier)) BuildWholeSelection();
  QTextEdit::mousePressEvent(e);
}

void VeskTextEdit::inputMethodEvent(QInputMethodEvent* e) {
  BuildWholeSelection();
  if (!e->commitString().isEmpty()) DropWarningMarkFromTyping();
  QTextEdit::inputMethodEvent(e);
}

void VeskTextEdit::Cut() {
  BuildWholeSelection();
  cut();
}

void VeskTextEdit::wheelEvent(QWheelEvent* e) {
  if (e->modifiers() & Qt::ControlModifier) {
    const int steps = e->angleDelta().y() / 120;
    if (steps != 0) {
      SetZoom(zoom_ + 10 * steps);
      emit ZoomWheel(zoom_);
    }
    e->accept();
    return;
  }
  QTextEdit::wheelEvent(e);
}

namespace {

class SelectionLater : public QMimeData {
 public:
  explicit SelectionLater(const VeskTextEdit* edit, unsigned wholeSerial)
      : edit_(edit),
        doc_(edit->document()),
        revision_(edit->document()->revision()),
        anchor_(edit->textCursor().anchor()),
        position_(edit->textCursor().position()),
        wholeSerial_(wholeSerial) {}
  QStringList formats() const override {
    return {QString::fromLatin1(kRtfMime), QString::fromLatin1(kRtfMimeAlt), QStringLiteral("text/plain")};
  }
  bool hasFormat(const QString& mime) const override { return formats().contains(mime); }

 protected:
  QVariant retrieveData(const QString& mime, QMetaType) const override {
    if (!made_) {
      // A long text selected whole: while that selection lasts, its window may move.
      const bool same =
          edit_ && (wholeSerial_ != 0 ? edit_->SelectsWholeText() && edit_->WholeSerial() == wholeSerial_
                                      : edit_->document() == doc_ && doc_ && doc_->revision() == revision_ &&
                                            edit_->textCursor().anchor() == anchor_ &&
                                            edit_->textCursor().position() == position_);
      made_.reset(same ? edit_->SelectionDataNow() : new QMimeData);
    }
    if (!made_->hasFormat(mime)) return {};
    return made_->data(mime);
  }

 private:
  QPointer<const VeskTextEdit> edit_;
  QPointer<QTextDocument> doc_;
  int revision_, anchor_, position_;
  unsigned wholeSerial_;
  mutable std::unique_ptr<QMimeData> made_;
};

}  // namespace

QMimeData* VeskTextEdit::SelectionDataLater() const {
  return new SelectionLater(this, SelectsWholeText() ? WholeSerial() : 0);
}

unsigned VeskTextEdit::WholeSerial() const { return long_ ? long_->wholeSerial : 0; }

QMimeData* VeskTextEdit::createMimeDataFromSelection() const {
  auto* data = new QMimeData;
  std::string rtf;
  QString plain;
  if (SelectsWholeText()) {
    WholeCopy(&rtf, &plain);
  } else {
    rtf = SelectionRtf();
    plain = ClipboardPlainText(textCursor().selectedText());
  }
  const QByteArray bytes(rtf.data(), static_cast<qsizetype>(rtf.size()));
  data->setData(kRtfMime, bytes);
  data->setData(kRtfMimeAlt, bytes);
  data->setText(plain);
  return data;
}

QString ClipboardPlainText(const QString& selected) {
  QString plain;
  plain.reserve(selected.size());
  bool inRow = false;
  for (const QChar c : selected) {
    switch (c.unicode()) {
      case 0xFDD0:  // a row begins with its first cell, each further cell with this too
        if (inRow) plain += QLatin1Char('\t');
        inRow = true;
        break;
      case 0xFDD1:
        plain += QLatin1Char('\n');
        inRow = false;
        break;
      case QChar::ParagraphSeparator:
      case QChar::LineSeparator:
        plain += QLatin1Char('\n');
        break;
      case QChar::ObjectReplacementCharacter:
        break;
      default:
        plain += c;
    }
  }
  return plain;
}

namespace {

// The picture a clipboard or drop holds: an image, or an image file (the
// first one Qt knows as a picture), bounded; or why it is not taken.
InsertedPicture PictureOf(const QMimeData* source) {
  if (source->hasImage())
    if (InsertedPicture p = BoundInsertedPicture(qvariant_cast<QImage>(source->imageData()));
        !p.image.isNull() || !p.refusal.isEmpty())
      return p;
  if (source->hasUrls())
    for (const QUrl& url : source->urls())
      if (url.isLocalFile())
        if (InsertedPicture p = ReadInsertedPicture(url.toLocalFile()); !p.image.isNull() || !p.refusal.isEmpty())
          return p;
  return {};
}

// Whether the source holds a picture, without decoding it.
bool HoldsPicture(const QMimeData* source) {
  if (source->hasImage()) return true;
  if (source->hasUrls())
    for (const QUrl& url : source->urls())
      if (url.isLocalFile() && QImageReader(url.toLocalFile()).canRead()) return true;
  return false;
}

// A picture as RTF: a PNG group at the size it has on the screen (96 dpi).
std::string PictureRtf(const QImage& img) {
  QByteArray png;
  QBuffer buf(&png);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  std::string rtf = "{\\rtf1\\ansi{\\pict\\pngblip\\picw" + std::to_string(img.width()) + "\\pich" +
                    std::to_string(img.height()) + "\\picwgoal" + std::to_string(img.width() * 15) + "\\pichgoal" +
                    std::to_string(img.height() * 15) + "\r\n";
  const QByteArray hex = png.toHex();
  for (qsizetype at = 0; at < hex.size(); at += 128) {
    rtf.append(hex.constData() + at, static_cast<std::size_t>(std::min<qsizetype>(128, hex.size() - at)));
    rtf += "\r\n";
  }
  return rtf + "}}";
}

}  // namespace

int VeskTextEdit::StreamInFromResource(const QByteArray& resource, bool selection) {
  // The bytes as a memory file: one buffer, streamed in as RTF.
  CRtfBufferList list;
  char* b = list.AddBuffer(static_cast<std::size_t>(resource.size()));
  std::copy(resource.begin(), resource.end(), b);
  StreamInRtf(list, selection);
  return static_cast<int>(resource.size());
}

bool VeskTextEdit::canInsertFromMimeData(const QMimeData* source) const {
  return source->hasFormat(kRtfMime) || source->hasFormat(kRtfMimeAlt) || HoldsPicture(source) ||
         QTextEdit::canInsertFromMimeData(source);
}

void VeskTextEdit::insertFromMimeData(const QMimeData* source) {
  // A paste replaces the whole text selected; a drop goes where it is dropped (the selection is left).
  BuildWholeSelection();
  const char* fmt = source->hasFormat(kRtfMime) ? kRtfMime : source->hasFormat(kRtfMimeAlt) ? kRtfMimeAlt : nullptr;
  if (fmt) {
    const QByteArray b = source->data(fmt);
    InsertRtf(std::string(b.constData(), static_cast<std::size_t>(b.size())));
    return;
  }
  if (const InsertedPicture picture = PictureOf(source); !picture.image.isNull() || !picture.refusal.isEmpty()) {
    if (picture.image.isNull()) {
      Say(picture.refusal.toStdString(), MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    const std::string rtf = PictureRtf(picture.image);
    StreamInFromResource(QByteArray(rtf.data(), static_cast<qsizetype>(rtf.size())), true);
    return;
  }
  if (source->hasText()) {
    textCursor().insertText(source->text());
    return;
  }
  if (!QTextEdit::canInsertFromMimeData(source)) {
    Message("OleRichEditCtrl", "Der Inhalt der Zwischenablage kann nicht eingefügt werden.", MB_OK | MB_ICONINFORMATION);
    return;
  }
  QTextEdit::insertFromMimeData(source);
}

// ---- formula lines ---------------------------------------------------------------------------

void VeskTextEdit::DropWarningMarkFromTyping() {
  // The wavy underline is the mark a calculation gives a line that warned; the caret behind it would
  // hand it on to what is typed there (and to the paragraph Return makes), where no calculation takes
  // it away again. Only the typing format changes: the text stays as it is.
  if (textCursor().hasSelection()) return;
  QTextCharFormat typing = currentCharFormat();
  if (typing.underlineStyle() != QTextCharFormat::WaveUnderline) return;
  typing.setUnderlineStyle(QTextCharFormat::NoUnderline);
  typing.clearProperty(QTextFormat::TextUnderlineColor);
  setCurrentCharFormat(typing);
}

void VeskTextEdit::SetFormulaMark(bool on) {
  BuildWholeSelection();
  QTextCharFormat f;
  if (on) {
    f.setForeground(QColor(7, 13, 255));
    f.setProperty(kColourNumber, -1);
  } else {
    f.clearForeground();
    f.setProperty(kColourNumber, 0);
  }
  QTextCursor c = textCursor();
  if (c.hasSelection()) {
    if (on) {
      c.mergeCharFormat(f);
    } else {
      // Automatic colour: the foreground goes.
      c.beginEditBlock();
      for (int pos = c.selectionStart(); pos < c.selectionEnd(); ++pos) {
        QTextCursor one(document());
        one.setPosition(pos);
        one.setPosition(pos + 1, QTextCursor::KeepAnchor);
        QTextCharFormat cf = one.charFormat();
        cf.clearForeground();
        cf.setProperty(kColourNumber, 0);
        one.setCharFormat(cf);
      }
      c.endEditBlock();
    }
  }
  QTextCharFormat typing = currentCharFormat();
  if (on) typing.setForeground(QColor(7, 13, 255));
  else typing.clearForeground();
  typing.setProperty(kColourNumber, on ? -1 : 0);
  setCurrentCharFormat(typing);
  Refocus();
}

namespace {

void Enclose(QTextEdit* edit, const QString& open, const QString& close) {
  QTextCursor c = edit->textCursor();
  const int s = c.selectionStart(), e = c.selectionEnd();
  c.beginEditBlock();
  QTextCursor at(edit->document());
  at.setPosition(e);
  at.insertText(close);
  at.setPosition(s);
  at.insertText(open);
  c.endEditBlock();
  QTextCursor sel(edit->document());
  sel.setPosition(s);
  sel.setPosition(e + static_cast<int>(open.size() + close.size()), QTextCursor::KeepAnchor);
  edit->setTextCursor(sel);
}

}  // namespace

void VeskTextEdit::HideSelection() {
  BuildWholeSelection();
  if (!textCursor().hasSelection()) {
    Message("RichEditCtrl", "Bitte markieren Sie zunächst den zu verbergenden Text", MB_OK | MB_ICONINFORMATION);
    return;
  }
  Enclose(this, "/*", "*/");
}

void VeskTextEdit::SumSelection() {
  BuildWholeSelection();
  if (!textCursor().hasSelection()) {
    Message("RichEditCtrl", "Bitte markieren Sie zunächst den Bereich, der aufsummiert werden soll",
            MB_OK | MB_ICONINFORMATION);
    return;
  }
  Enclose(this, "/*S+*/", "/*S-*/");
}

bool VeskTextEdit::ResolveShownMarkers(QString* plain) {
  // A long text is searched once for every marker; a marker not in it costs no search of its own.
  QString text = document()->toPlainText();
  const bool symbols = text.contains(QLatin1String("$SYMBOL_D$")), colours = text.contains(QLatin1String("$FC2$")),
             right = text.contains(QLatin1String("$R$"));
  const bool any = symbols || colours || right;
  if (any) ResolveMarkers(symbols, colours, right);
  if (plain) *plain = any ? document()->toPlainText() : std::move(text);
  return any;
}

void VeskTextEdit::OnAfterStreamIn() {
  QString text;
  ResolveShownMarkers(long_ ? nullptr : &text);
  commands_.clear();
  if (long_) {
    // The commands of the whole text, not only of the window on show; a command begins with "$".
    SyncWindow();
    if (long_->text.Contains("$")) {
      const std::string plain = LongPlainText();
      if (plain.find("$C_") != std::string::npos) commands_ = TextCommands(plain);
    }
    return;
  }
  if (text.contains(QLatin1String("$C_"))) commands_ = TextCommands(text.toStdString());
}

void VeskTextEdit::ResolveMarkers(bool symbols, bool colours, bool right) {
  QTextDocument* doc = document();
  QTextCursor c(doc);
  c.beginEditBlock();
  // "$SYMBOL_D$": the diameter sign of the Symbol font.
  for (QTextCursor f = symbols ? doc->find("$SYMBOL_D$") : QTextCursor(); !f.isNull();
       f = doc->find("$SYMBOL_D$", f)) {
    QTextCharFormat cf = f.charFormat();
    cf.merge(FaceFormat(doc, "Symbol"));
    f.insertText(QString(QChar(0x2205)), cf);
  }
  // "$FC2$" … "$FC0$": formula colour.
  for (QTextCursor f = colours ? doc->find("$FC2$") : QTextCursor(); !f.isNull(); f = doc->find("$FC2$", f)) {
    const int start = f.selectionStart();
    f.removeSelectedText();
    QTextCursor end = doc->find("$FC0$", start);
    int stop = doc->characterCount() - 1;
    if (!end.isNull()) {
      stop = end.selectionStart();
      end.removeSelectedText();
    }
    QTextCursor range(doc);
    range.setPosition(start);
    range.setPosition(stop, QTextCursor::KeepAnchor);
    QTextCharFormat cf;
    cf.setForeground(QColor(7, 13, 255));
    cf.setProperty(kColourNumber, -1);
    range.mergeCharFormat(cf);
  }
  // "$R$": removed, its paragraph right-aligned.
  for (QTextCursor f = right ? doc->find("$R$") : QTextCursor(); !f.isNull(); f = doc->find("$R$", f)) {
    QTextBlockFormat b;
    b.setAlignment(Qt::AlignRight);
    f.mergeBlockFormat(b);
    f.removeSelectedText();
  }
  c.endEditBlock();
}

// ---- find and replace ----------------------------------------------------------------------


bool VeskTextEdit::FindText(const std::string& text, bool bCase, bool bWord, bool bDirection, bool bSilent) {
  BuildWholeSelection();
  EditTarget t(this);
  SearchOptions o{bCase, bWord, !bDirection};
  const auto notFound = [] { Message("OleRichEditCtrl", kNotFoundMessage, MB_OK | MB_ICONINFORMATION); };
  const bool found = long_ ? FindLong(ToU32(text), o, bSilent, notFound)
                           : grum::doceditor::FindText(t, ToU32(text), o, bSilent, notFound);
  Refocus();
  return found;
}

int VeskTextEdit::ReplaceText(const std::string& text, const std::string& replacement, bool bCase, bool bWord,
                              bool bDirection, bool bConfirm, bool bAll) {
  BuildWholeSelection();
  EditTarget t(this);
  SearchOptions o{bCase, bWord, !bDirection};
  const auto ask = [] {
    const int a = Message("OleRichEditCtrl", kReplaceQuestion, MB_YESNOCANCEL | MB_ICONQUESTION);
    return a == IDYES ? ReplaceAnswer::kYes : a == IDNO ? ReplaceAnswer::kNo : ReplaceAnswer::kCancel;
  };
  const auto notFound = [] { Message("OleRichEditCtrl", kNotFoundMessage, MB_OK | MB_ICONINFORMATION); };
  const int n = long_ ? ReplaceLong(ToU32(text), ToU32(replacement), o, bConfirm, bAll, ask, notFound)
                      : grum::doceditor::ReplaceText(t, ToU32(text), ToU32(replacement), o, bConfirm, bAll, ask,
                                                     notFound);
  Refocus();
  return n;
}

namespace {

void Store(CVeskSubData* doc, const VeskTextEdit::SearchRequest& r, bool withReplace) {
  if (!doc) return;
  doc->searchStr = r.searchStr;
  if (withReplace) doc->replaceStr = r.replaceStr;
  doc->bCase = r.bCase;
  doc->bWord = r.bWord;
  doc->bDirection = r.wholeText || r.bDirection ? 1 : 0;
}

}  // namespace

bool VeskTextEdit::SearchCommand(const SearchRequest& r) {
  SearchRequest q = r;
  if (q.wholeText) {
    q.bDirection = true;
    SetSelection(0, 0);
  }
  Store(searchDoc_, q, false);
  return FindText(q.searchStr, q.bCase, q.bWord, q.bDirection, false);
}

int VeskTextEdit::ReplaceCommand(const SearchRequest& r) {
  SearchRequest q = r;
  if (q.wholeText) {
    q.bDirection = true;
    SetSelection(0, 0);
  }
  Store(searchDoc_, q, true);
  return ReplaceText(q.searchStr, q.replaceStr, q.bCase, q.bWord, q.bDirection, q.bConfirm, q.bAll);
}

bool VeskTextEdit::FindNextStored() {
  if (!searchDoc_) return false;
  const CVeskSubData& d = *searchDoc_;
  return FindText(d.searchStr, d.bCase != 0, d.bWord != 0, d.bDirection != 0, false);
}

int VeskTextEdit::ReplaceNextStored() {
  if (!searchDoc_) return 0;
  const CVeskSubData& d = *searchDoc_;
  return ReplaceText(d.searchStr, d.replaceStr, d.bCase != 0, d.bWord != 0, d.bDirection != 0, true, false);
}

// ---- tables ----------------------------------------------------------------------------------

bool VeskTextEdit::InsertNewTable(CVeskTableProp& prop) {
  BuildWholeSelection();
  std::vector<CRtfTableRow> rows;
  std::string text = NewTableText(prop, rows);
  int nCol = prop.nCol, nRow = prop.nRow;
  if (!tableDialog_ || !tableDialog_(rows, nCol, nRow)) return false;
  FinishNewTable(text, rows, nCol, nRow, prop);
  CRtfBufferList list;
  char* b = list.AddBuffer(text.size());
  std::copy(text.begin(), text.end(), b);
  StreamInRtf(list, true);
  Refocus();
  return true;
}

namespace {

// The selection widened to whole rows: a row cut by the selection would be
// written back into its own cells (or after an empty paragraph).
void SelectWholeRows(VeskTextEdit& e) {
  QTextCursor c = e.textCursor();
  if (!c.hasSelection()) return;
  int start = c.selectionStart(), end = c.selectionEnd();
  QTextCursor at(e.document());
  at.setPosition(start);
  if (const QTextTable* t = at.currentTable()) start = t->firstPosition() - 1;
  at.setPosition(end);
  if (const QTextTable* t = at.currentTable()) end = t->lastPosition() + 1;
  if (start == c.selectionStart() && end == c.selectionEnd()) return;
  c.setPosition(start);
  c.setPosition(end, QTextCursor::KeepAnchor);
  e.setTextCursor(c);
}

}  // namespace

bool VeskTextEdit::EditSelectedTable() {
  BuildWholeSelection();
  SelectWholeRows(*this);
  std::string text = SelectionRtf();
  std::vector<CRtfTableRow> rows;
  const int n = ParseRtfTable(text, rows);
  if (n < 0) {
    Message("OleRichEditCtrl", kNestedTableMessage, MB_OK | MB_ICONINFORMATION);
    return false;
  }
  if (n == 0) {
    Message("OleRichEditCtrl", kNoTableMessage, MB_OK | MB_ICONINFORMATION);
    return false;
  }
  const CRtfTableRow* first = FirstLiveRow(rows);
  int nCol = first ? first->nCells : 0, nRow = LiveRowCount(rows);
  if (!tableDialog_ || !tableDialog_(rows, nCol, nRow)) return false;
  WriteBackRows(text, rows, false);
  CRtfBufferList list;
  char* b = list.AddBuffer(text.size());
  std::copy(text.begin(), text.end(), b);
  StreamInRtf(list, true);
  Refocus();
  return true;
}

namespace {

// The selection's RTF replaced by `change` of it; the new text stays selected.
template <class Change>
void ReplaceSelectionRtf(VeskTextEdit& e, std::string rtf, Change change) {
  const int start = e.textCursor().selectionStart();
  const std::string text = change(rtf);
  CRtfBufferList list;
  char* b = list.AddBuffer(text.size());
  std::copy(text.begin(), text.end(), b);
  e.StreamInRtf(list, true);
  e.SetSelection(start, e.textCursor().position());
}

}  // namespace

void VeskTextEdit::ChangeTableWidths(const std::vector<int>& oldEdges, const std::vector<int>& newEdges) {
  BuildWholeSelection();
  ReplaceSelectionRtf(*this, SelectionRtf(), [&](const std::string& t) {
    return grum::doceditor::ChangeTableWidths(t, oldEdges, newEdges);
  });
  Refocus();
}

void VeskTextEdit::RewriteTableRows() {
  BuildWholeSelection();
  ReplaceSelectionRtf(*this, SelectionRtf(), [](const std::string& t) { return grum::doceditor::RewriteTableRows(t); });
  Refocus();
}

}  // namespace grum::doceditor::qt
