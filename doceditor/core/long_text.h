// A long pre-text kept as its RTF text instead of as a model: the text in the
// model's flat shape (what RtfDocument::Write gives), with the offset of each
// top-level block (a paragraph or a table row) and the writer's state where
// it begins. Any range of blocks reads into a model, and a range is replaced
// by other blocks, without the whole model ever being held: the editor shows
// such a text a window of blocks at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "doceditor/core/rtf_model.h"

namespace grum::doceditor {

class LongRtfText {
 public:
  LongRtfText();
  ~LongRtfText();
  LongRtfText(LongRtfText&&) noexcept;
  LongRtfText& operator=(LongRtfText&&) noexcept;

  // Reads `rtf` block by block, each written in the flat shape as it comes;
  // false, with this text unchanged, when `rtf` does not begin with "{\rtf".
  bool Open(std::string_view rtf);
  void Clear();
  bool IsOpen() const { return open_; }

  std::size_t BlockCount() const { return blocks_.size(); }
  // What showing the text costs the editor, in blocks: one per paragraph and,
  // per table row, one per cell and two for the table.
  std::size_t Weight() const { return weight_; }
  // Bytes of the text in the flat shape.
  std::size_t Size() const;

  // The header (fonts, colours) and the trailer, with no blocks.
  const RtfDocument& Header() const { return header_; }

  // Blocks [first, last) (clamped to the text) as a model with the text's header.
  RtfDocument Blocks(std::size_t first, std::size_t last) const;

  // Blocks [first, last) replaced by the blocks of `m`, whose header becomes
  // the text's (it holds the fonts and colours the text had, and maybe more).
  // Only the text's last block may be a paragraph without its mark; one that
  // comes to stand before others is written with its mark. Afterwards Text()
  // is what Write gives for the whole model so changed.
  void Replace(std::size_t first, std::size_t last, const RtfDocument& m);

  // The whole text: header, blocks, closing brace, trailer.
  std::string Text() const;

 private:
  struct Block {
    std::size_t offset = 0;  // in body_
    std::uint32_t state = 0;  // index into states_: the writer's state where the block begins
  };
  struct State;

  bool open_ = false;
  RtfDocument header_;
  std::string body_;
  std::vector<Block> blocks_;
  std::vector<State> states_;
  std::size_t weight_ = 0;
};

}  // namespace grum::doceditor
