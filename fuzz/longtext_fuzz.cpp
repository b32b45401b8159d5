// Arbitrary bytes as a long pre-text kept as its RTF text, against the whole
// model: the text holds what the model writes, a range of blocks reads as
// the same range of the model read whole, and replacing a range by another
// range's blocks gives what the model changed alike writes. The last four
// bytes choose the ranges.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "doceditor/core/long_text.h"
#include "doceditor/core/rtf_model.h"

namespace {

using grum::doceditor::LongRtfText;
using grum::doceditor::RtfBlock;
using grum::doceditor::RtfDocument;

void Check(bool condition) {
  if (!condition) std::abort();
}

std::size_t Weight(const RtfDocument& d) {
  std::size_t w = 0;
  for (const RtfBlock& b : d.blocks) w += b.isRow ? b.row.cells.size() + 2 : 1;
  return w;
}

// Every block of `whole` read alike from `t`, one range at a time and all at once.
void CheckBlocks(const LongRtfText& t, const RtfDocument& whole, std::size_t a, std::size_t b) {
  const std::size_t n = whole.blocks.size();
  Check(t.BlockCount() == n);
  Check(t.Weight() == Weight(whole));
  b = std::min(b, n);
  a = std::min(a, b);
  const RtfDocument part = t.Blocks(a, b);
  Check(part.blocks.size() == b - a);
  for (std::size_t k = a; k < b; ++k) Check(part.blocks[k - a] == whole.blocks[k]);
  const RtfDocument all = t.Blocks(0, n);
  Check(all.blocks == whole.blocks);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 16) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  RtfDocument doc;
  LongRtfText t;
  const bool read = doc.Read(text);
  Check(t.Open(text) == read);
  if (!read) return 0;
  Check(t.Text() == doc.Write());
  Check(t.Size() == t.Text().size());
  RtfDocument whole;
  Check(whole.Read(t.Text()));
  const std::size_t n = whole.blocks.size();
  auto pick = [&](std::size_t k) -> std::size_t {
    return size > k ? data[size - 1 - k] % (n + 1) : 0;
  };
  std::size_t a = pick(0), b = pick(1), c = pick(2), d = pick(3);
  if (a > b) std::swap(a, b);
  if (c > d) std::swap(c, d);
  CheckBlocks(t, whole, a, b);

  // [a, b) replaced by the blocks of [c, d); a paragraph without its mark
  // gets it where it comes to stand before a paragraph.
  RtfDocument m = whole;
  m.blocks.assign(whole.blocks.begin() + static_cast<std::ptrdiff_t>(c),
                  whole.blocks.begin() + static_cast<std::ptrdiff_t>(d));
  RtfDocument changed = whole;
  changed.blocks.erase(changed.blocks.begin() + static_cast<std::ptrdiff_t>(a),
                       changed.blocks.begin() + static_cast<std::ptrdiff_t>(b));
  changed.blocks.insert(changed.blocks.begin() + static_cast<std::ptrdiff_t>(a), m.blocks.begin(), m.blocks.end());
  for (std::size_t k = 0; k + 1 < changed.blocks.size(); ++k)
    if (!changed.blocks[k].isRow && !changed.blocks[k + 1].isRow) changed.blocks[k].paragraph.ended = true;
  t.Replace(a, b, m);
  const std::string expected = changed.Write();
  Check(t.Text() == expected);
  RtfDocument after;
  Check(after.Read(expected));
  CheckBlocks(t, after, c, d);
  return 0;
}
