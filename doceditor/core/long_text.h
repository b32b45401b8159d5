// A long pre-text kept as its RTF text instead of as a model: the text in the
// model's flat shape (what RtfDocument::Write gives), with the offset of each
// top-level block (a paragraph or a table row) and the writer's state where
// it begins. Any range of blocks reads into a model, and a range is replaced
// by other blocks, without the whole model ever being held: the editor shows
// such a text a window of blocks at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "doceditor/core/rtf_model.h"

namespace grum::doceditor {

namespace detail {
class BlockWriter;
struct WriterState;
}  // namespace detail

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
  // A paragraph without its mark stays so only as the text's last block or
  // before a row (as the reader gives one before "\trowd"); one that comes to
  // stand before a paragraph is written with its mark. Afterwards Text()
  // is what Write gives for the whole model so changed.
  void Replace(std::size_t first, std::size_t last, const RtfDocument& m);

  // The whole text: header, blocks, closing brace, trailer.
  std::string Text() const;
  // Whether the blocks' bytes hold `bytes` (as the flat shape writes them: "$" always as itself).
  bool Contains(std::string_view bytes) const { return body_.find(bytes) != std::string::npos; }

 private:
  struct Block {
    std::size_t offset = 0;  // in body_
    std::uint32_t state = 0;  // index into states_: the writer's state where the block begins
    std::uint32_t weight : 30 = 0;
    std::uint32_t isRow : 1 = 0;
    std::uint32_t unended : 1 = 0;  // a paragraph written without its mark
  };
  struct State;

  // The index of `s` in states_, added when new.
  std::uint32_t Intern(const detail::WriterState& s);
  // The writer's state where `block` begins (behind the last block: where the text ends).
  const detail::WriterState& StateAt(std::size_t block) const;
  std::size_t OffsetAt(std::size_t block) const;
  // Writes `b` to the writer's output `out`, which begins at body offset `base`, and notes it in `to`.
  void Put(detail::BlockWriter& w, const RtfBlock& b, bool mark, std::size_t base, const std::string& out,
           std::vector<Block>& to);
  void ReadRange(std::size_t first, std::size_t last, const std::function<void(RtfBlock&&)>& sink) const;
  void Rewrite(std::size_t first, std::size_t last, const RtfDocument& m, bool markBefore,
               const std::vector<bool>& markM, RtfDocument& header);

  bool open_ = false;
  RtfDocument header_;
  std::string body_;
  std::vector<Block> blocks_;
  std::vector<State> states_;
  std::unordered_multimap<std::size_t, std::uint32_t> stateIndex_;  // hash of a state -> its index
  std::uint32_t lastState_ = 0;
  std::vector<int> usedFonts_;  // fonts of the text written so far, sorted
  std::uint32_t endState_ = 0;  // where the text ends
  std::size_t weight_ = 0;
};

}  // namespace grum::doceditor
