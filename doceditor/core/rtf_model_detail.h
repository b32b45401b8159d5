// The RTF model's reader and writer a block at a time, for a text kept as its
// bytes (long_text.cpp): reading hands each top-level block on as it is
// finished, and the writer's state between blocks can be taken and given back,
// so that a run of blocks is read or written exactly as within the whole text.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "doceditor/core/rtf_model.h"

namespace grum::doceditor::detail {

// What the writer carries from one top-level block to the next. At a block's
// start nothing else is open: every block but a paragraph without its mark
// ends with CR LF, and such a paragraph stands last or before a row.
struct WriterState {
  RtfCharFormat chars;  // the character format written last
  RtfParaFormat para;   // the paragraph format written last
  bool fontKnown = false;  // whether font and size were written yet
  bool forcePard = true;   // the next paragraph writes its format even when it repeats
  bool operator==(const WriterState&) const = default;
};

using BlockSink = std::function<void(RtfBlock&&)>;

struct RtfDocumentAccess {
  // RtfDocument::Read with each top-level block handed to `sink` instead of
  // kept in doc.blocks (which is cleared).
  static bool Read(RtfDocument& doc, std::string_view rtf, const BlockSink& sink);
  // The header (text, tables, \uc) of `from` into `to`; blocks and trailer stay.
  static void CopyHeader(const RtfDocument& from, RtfDocument& to);
  static int Uc(const RtfDocument& doc) { return doc.uc_; }
};

// Whole blocks of a body in the flat shape, read as they read within the whole
// text when the writer's state before them was `state`; `header` gives the tables.
void ReadBlocks(std::string_view body, const RtfDocument& header, const WriterState& state, const BlockSink& sink);

// The writer, appending block after block to `out` from `state` on.
class BlockWriter {
 public:
  BlockWriter(const RtfDocument& header, const WriterState& state, std::string& out);
  ~BlockWriter();
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;
  // `mark`: a paragraph without its mark is written with it.
  void Write(const RtfBlock& b, bool mark = false);
  WriterState State() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace grum::doceditor::detail
