// The state of a long text shown a window at a time (see vesk_long_window.cpp).
#pragma once

#include <QPointer>
#include <QRectF>
#include <QScrollBar>
#include <QTextCharFormat>
#include <QTextBlockFormat>
#include <QTextTable>
#include <cstddef>
#include <string>
#include <vector>

#include "doceditor/core/long_text.h"
#include "doceditor/qt/vesk_text_edit.h"

namespace grum::doceditor::qt {

// A selection's text as Qt's cursor gives it (paragraphs ended by U+2029, a row's cells each begun by
// U+FDD0 and the row ended by U+FDD1) as the clipboard's plain text: a line per paragraph, a row's
// cells on one line separated by tabs, no object characters.
QString ClipboardPlainText(const QString& selected);

// A paragraph's format as the page's buttons show it (as VeskTextEdit::ParaFormat has it).
struct ParaLook {
  int numbering = 0, align = 1, style = -1, start = 0, offset = 0, spacing = 0;
};
ParaLook LookOfParagraph(const QTextBlockFormat& f, int numbering);

// The formats of a long text selected whole, found in the text: the distinct formats of its text and
// the look of each block the document built of it would have.
struct WholeLook {
  bool made = false;
  unsigned revision = 0;  // of the text they were found in
  std::vector<QTextCharFormat> chars;
  std::vector<ParaLook> paras;
};

// The edits of a window that was left: its blocks before (as the window was built) and after.
struct LongEdit {
  std::size_t first = 0;
  std::size_t caret = 0;  // where the caret was: shown again on undo
  std::size_t beforeCount = 0, afterCount = 0;
  std::string before, after;  // RTF texts of the blocks
};

struct VeskTextEdit::LongWindow {
  LongRtfText text;
  std::size_t first = 0, last = 0;  // the window's blocks
  bool edited = false;              // the window changed since it was built
  bool dirty = false;               // the text changed since it was read
  double blockHeight = 20;          // pixels a block outside the window is taken to need
  std::vector<int> starts;          // where the window's blocks begin (valid while !startsStale)
  bool startsStale = true;
  int startsQtBlocks = 0;           // Qt's block count when `starts` was found
  QScrollBar* bar = nullptr;
  bool busy = false;
  bool checkPending = false;
  bool laidOut = false;             // the window was laid out whole when built
  // The whole text selected (Ctrl+A): the window is shown selected, the text is not built. Valid
  // while the window's document stays selected whole; a command that changes the text builds it first.
  bool whole = false;
  unsigned wholeSerial = 0;         // counts whole selections, for the selection buffer's data
  WholeLook look;                   // of the latest whole selection
  unsigned textRevision = 0;        // counts the changes of `text`
  std::string built;       // the window's blocks as built (RTF), for the undo of its edits
  std::size_t builtCount = 0;
  std::vector<LongEdit> undo, redo;  // windows left with edits, latest last
  // An edit inside a row, between the document's change and its layout's repaint request: the
  // row's place and the document's height as they were.
  QPointer<QTextTable> editedRow;
  QRectF rowBefore;
  qreal heightBefore = 0;
};

struct VeskTextEdit::LongView {
  std::size_t top = 0;  // the block at the view's top
  int dy = 0;           // the view's offset into it
  std::size_t caret = 0, anchor = 0;
  int caretOffset = 0, anchorOffset = 0;
};

}  // namespace grum::doceditor::qt
