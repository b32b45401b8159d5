// The state of a long text shown a window at a time (see vesk_long_window.cpp).
#pragma once

#include <QScrollBar>
#include <cstddef>
#include <vector>

#include "doceditor/core/long_text.h"
#include "doceditor/qt/vesk_text_edit.h"

namespace grum::doceditor::qt {

struct VeskTextEdit::LongWindow {
  LongRtfText text;
  std::size_t first = 0, last = 0;  // the window's blocks
  bool edited = false;              // the window changed since it was built
  bool dirty = false;               // the text changed since it was read
  double blockHeight = 20;          // pixels a block outside the window is taken to need
  std::vector<int> starts;          // where the window's blocks begin (valid while !startsStale)
  bool startsStale = true;
  QScrollBar* bar = nullptr;
  bool busy = false;
  bool checkPending = false;
  bool relayout = false;  // the text laid out anew, nothing changed
};

struct VeskTextEdit::LongView {
  std::size_t top = 0;  // the block at the view's top
  int dy = 0;           // the view's offset into it
  std::size_t caret = 0, anchor = 0;
  int caretOffset = 0, anchorOffset = 0;
};

}  // namespace grum::doceditor::qt
