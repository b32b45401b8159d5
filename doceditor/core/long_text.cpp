#include "doceditor/core/long_text.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "doceditor/core/rtf_model_detail.h"

namespace grum::doceditor {

using detail::BlockWriter;
using detail::WriterState;

struct LongRtfText::State : WriterState {};

namespace {

std::size_t Mix(std::size_t h, std::size_t v) { return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2)); }

std::size_t HashOf(const WriterState& s) {
  const RtfCharFormat& c = s.chars;
  std::size_t h = 0;
  for (long v : {long(c.font), long(c.size), long(c.colour), long(c.highlight), long(c.bold), long(c.italic),
                 long(c.strike), long(c.hidden), long(c.underline), long(c.script)})
    h = Mix(h, static_cast<std::size_t>(v));
  const RtfParaFormat& p = s.para;
  for (long v : {long(p.align), long(p.leftIndent), long(p.rightIndent), long(p.firstIndent), long(p.spaceBefore),
                 long(p.spaceAfter), long(p.lineSpacing), long(p.lineMult), long(p.style), long(p.tabs.size()),
                 long(s.fontKnown), long(s.forcePard)})
    h = Mix(h, static_cast<std::size_t>(v));
  for (const RtfTabStop& t : p.tabs) h = Mix(Mix(h, std::hash<std::string>{}(t.kinds)), static_cast<std::size_t>(t.pos));
  return h;
}

std::uint32_t WeightOf(const RtfBlock& b) {
  if (!b.isRow) return 1;
  return static_cast<std::uint32_t>(std::min<std::size_t>(b.row.cells.size() + 2, 0x3FFFFFFF));
}

void NoteFonts(const RtfParagraph& p, std::vector<int>& fonts) {
  for (const RtfItem& it : p.items) {
    if (it.kind != RtfItem::kText) continue;
    const auto at = std::lower_bound(fonts.begin(), fonts.end(), it.format.font);
    if (at == fonts.end() || *at != it.format.font) fonts.insert(at, it.format.font);
  }
}

// Whether text written under header `a` reads and writes again alike under
// `b`: the same \uc and default font, and each font text was written in
// (`used`) holding glyph codes under both or under neither.
bool SameWriting(const RtfDocument& a, const RtfDocument& b, const std::vector<int>& used) {
  if (detail::RtfDocumentAccess::Uc(a) != detail::RtfDocumentAccess::Uc(b) || a.DefaultFont() != b.DefaultFont())
    return false;
  auto symbol = [](const RtfDocument& d, int n) {
    const RtfFont* f = d.FontByNumber(n);
    return f && f->IsSymbol();
  };
  for (int n : used)
    if (symbol(a, n) != symbol(b, n)) return false;
  return true;
}

}  // namespace

LongRtfText::LongRtfText() = default;
LongRtfText::~LongRtfText() = default;
LongRtfText::LongRtfText(LongRtfText&&) noexcept = default;
LongRtfText& LongRtfText::operator=(LongRtfText&&) noexcept = default;

std::uint32_t LongRtfText::Intern(const WriterState& s) {
  // Runs of blocks mostly begin in the state the block before began in.
  if (lastState_ < states_.size() && static_cast<const WriterState&>(states_[lastState_]) == s) return lastState_;
  const std::size_t h = HashOf(s);
  auto [lo, hi] = stateIndex_.equal_range(h);
  for (auto it = lo; it != hi; ++it)
    if (static_cast<const WriterState&>(states_[it->second]) == s) return lastState_ = it->second;
  const auto index = static_cast<std::uint32_t>(states_.size());
  states_.push_back(State{s});
  stateIndex_.emplace(h, index);
  return lastState_ = index;
}

const WriterState& LongRtfText::StateAt(std::size_t block) const {
  return states_[block < blocks_.size() ? blocks_[block].state : endState_];
}

std::size_t LongRtfText::OffsetAt(std::size_t block) const {
  return block < blocks_.size() ? blocks_[block].offset : body_.size();
}

void LongRtfText::Put(BlockWriter& w, const RtfBlock& b, bool mark, std::size_t base, const std::string& out,
                      std::vector<Block>& to) {
  Block k;
  k.offset = base + out.size();
  k.state = Intern(w.State());
  k.weight = WeightOf(b);
  k.isRow = b.isRow;
  k.unended = !b.isRow && !b.paragraph.ended && !mark;
  to.push_back(k);
  if (!b.isRow) NoteFonts(b.paragraph, usedFonts_);
  else
    for (const RtfCell& c : b.row.cells)
      for (const RtfParagraph& p : c.paragraphs) NoteFonts(p, usedFonts_);
  w.Write(b, mark);
}

bool LongRtfText::Open(std::string_view rtf) {
  if (!rtf.starts_with("{\\rtf")) return false;
  LongRtfText t;
  // The flat shape is about as long as a text the model wrote; others grow it as needed.
  t.body_.reserve(rtf.size());
  const WriterState start;
  std::unique_ptr<BlockWriter> w;
  detail::RtfDocumentAccess::Read(t.header_, rtf, [&](RtfBlock&& b) {
    if (!w) w = std::make_unique<BlockWriter>(t.header_, start, t.body_);
    t.Put(*w, b, false, 0, t.body_, t.blocks_);
  });
  t.endState_ = t.Intern(w ? w->State() : start);
  t.weight_ = 0;
  for (const Block& b : t.blocks_) t.weight_ += b.weight;
  t.open_ = true;
  *this = std::move(t);
  return true;
}

void LongRtfText::Clear() { *this = LongRtfText(); }

std::size_t LongRtfText::Size() const {
  if (!open_) return 0;
  return header_.Header().size() + body_.size() + 1 + header_.trailer.size();
}

std::string LongRtfText::Text() const {
  if (!open_) return {};
  std::string out;
  out.reserve(Size());
  out += header_.Header();
  out += body_;
  out += '}';
  out += header_.trailer;
  return out;
}

void LongRtfText::ReadRange(std::size_t first, std::size_t last, const detail::BlockSink& sink) const {
  if (first >= last) return;
  const std::size_t from = OffsetAt(first);
  detail::ReadBlocks(std::string_view(body_).substr(from, OffsetAt(last) - from), header_, StateAt(first), sink);
}

RtfDocument LongRtfText::Blocks(std::size_t first, std::size_t last) const {
  RtfDocument out = header_;
  last = std::min(last, blocks_.size());
  if (first < last) {
    out.blocks.reserve(last - first);
    ReadRange(first, last, [&](RtfBlock&& b) { out.blocks.push_back(std::move(b)); });
  }
  return out;
}

void LongRtfText::Replace(std::size_t first, std::size_t last, const RtfDocument& m) {
  if (!open_) return;
  const std::size_t n = blocks_.size();
  last = std::min(last, n);
  first = std::min(first, last);
  // m's header, unless m never had one; the trailer stays the text's.
  RtfDocument header;
  detail::RtfDocumentAccess::CopyHeader(m.Header().empty() ? header_ : m, header);
  header.trailer = header_.trailer;
  const std::size_t added = m.blocks.size();
  // A paragraph without its mark stays so where it is last or stands before
  // a row (the reader gives one before "\trowd"); before a paragraph it is
  // written with its mark, else the two would read as one. This concerns m's
  // paragraphs and the one before the range.
  auto paragraphAt = [&](std::size_t k) {  // k counts m's blocks, then those behind the range
    if (k < added) return !m.blocks[k].isRow;
    return last + (k - added) < n && !blocks_[last + (k - added)].isRow;
  };
  const bool markBefore = first > 0 && blocks_[first - 1].unended && paragraphAt(0);
  std::vector<bool> markM(added);
  for (std::size_t k = 0; k < added; ++k)
    markM[k] = !m.blocks[k].isRow && !m.blocks[k].paragraph.ended && paragraphAt(k + 1);
  if (!SameWriting(header_, header, usedFonts_)) {
    Rewrite(first, last, m, markBefore, markM, header);
    return;
  }
  std::size_t start = first;
  RtfBlock before;
  if (markBefore) {
    start = first - 1;
    ReadRange(start, first, [&](RtfBlock&& b) { before = std::move(b); });
  }
  const std::size_t base = OffsetAt(start);
  std::string out;
  std::vector<Block> fresh;
  fresh.reserve(added + 2);
  BlockWriter w(header, StateAt(start), out);
  if (markBefore) Put(w, before, true, base, out, fresh);
  for (std::size_t k = 0; k < added; ++k) Put(w, m.blocks[k], markM[k], base, out, fresh);
  // Blocks behind the range written again until the writer is where it was
  // before them; from there on the bytes are what they were.
  std::size_t end = last;
  while (end < n && !(w.State() == StateAt(end))) {
    RtfBlock b;
    ReadRange(end, end + 1, [&](RtfBlock&& r) { b = std::move(r); });
    Put(w, b, false, base, out, fresh);
    ++end;
  }
  const WriterState endState = w.State();
  const std::size_t oldEnd = OffsetAt(end);
  body_.replace(base, oldEnd - base, out);
  for (std::size_t k = start; k < end; ++k) weight_ -= blocks_[k].weight;
  for (const Block& b : fresh) weight_ += b.weight;
  const std::ptrdiff_t shift = static_cast<std::ptrdiff_t>(out.size()) - static_cast<std::ptrdiff_t>(oldEnd - base);
  for (std::size_t k = end; k < n; ++k) blocks_[k].offset = static_cast<std::size_t>(blocks_[k].offset + shift);
  const auto at = blocks_.begin() + static_cast<std::ptrdiff_t>(start);
  const std::size_t common = std::min(end - start, fresh.size());
  std::copy(fresh.begin(), fresh.begin() + static_cast<std::ptrdiff_t>(common), at);
  if (fresh.size() > common)
    blocks_.insert(at + static_cast<std::ptrdiff_t>(common), fresh.begin() + static_cast<std::ptrdiff_t>(common),
                   fresh.end());
  else
    blocks_.erase(at + static_cast<std::ptrdiff_t>(common), at + static_cast<std::ptrdiff_t>(end - start));
  if (end == n) endState_ = Intern(endState);
  header_ = std::move(header);
}

// The whole text written anew under another header (other \uc, default font
// or glyph-code fonts): every block read under the old one and written under the new.
void LongRtfText::Rewrite(std::size_t first, std::size_t last, const RtfDocument& m, bool markBefore,
                          const std::vector<bool>& markM, RtfDocument& header) {
  LongRtfText t;
  t.header_ = std::move(header);
  t.body_.reserve(body_.size());
  std::vector<Block>& to = t.blocks_;
  const std::size_t total = blocks_.size() - (last - first) + m.blocks.size();
  to.reserve(total);
  BlockWriter w(t.header_, WriterState{}, t.body_);
  auto put = [&](const RtfBlock& b, bool mark) { t.Put(w, b, mark, 0, t.body_, to); };
  ReadRange(0, first, [&](RtfBlock&& b) { put(b, markBefore && to.size() + 1 == first); });
  for (std::size_t k = 0; k < m.blocks.size(); ++k) put(m.blocks[k], markM[k]);
  ReadRange(last, blocks_.size(), [&](RtfBlock&& b) { put(b, false); });
  t.endState_ = t.Intern(w.State());
  t.weight_ = 0;
  for (const Block& b : to) t.weight_ += b.weight;
  t.open_ = true;
  *this = std::move(t);
}

}  // namespace grum::doceditor
