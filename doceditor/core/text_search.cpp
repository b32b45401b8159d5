#include "doceditor/core/text_search.h"

#include <algorithm>

#include "platform/rtf/rtf_text.h"

namespace grum::doceditor {

namespace {

// Lower case of the letters a pre-text is written in: Latin with its
// accents, Greek (its symbols are a pre-text's daily bread) and Cyrillic.
char32_t Fold(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 32;
  if (c < 0xC0) return c;
  if (c <= 0xDE) return c != 0xD7 ? c + 32 : c;
  if (c == 0x178) return 0xFF;
  if (c >= 0x100 && c <= 0x137) return c | 1;  // pairs: even upper, odd lower
  if (c >= 0x139 && c <= 0x148) return (c & 1) != 0 ? c + 1 : c;
  if (c >= 0x14A && c <= 0x177) return c | 1;
  if (c >= 0x179 && c <= 0x17E) return (c & 1) != 0 ? c + 1 : c;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;
  if (c == 0x3C2) return 0x3C3;  // final sigma
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return c + 37;
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return c + 63;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

// Letters and digits of the scripts a pre-text is written in; quotation
// marks, dashes, currency and other signs end a word as a blank does.
bool IsWordChar(char32_t c) {
  if ((c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || c == U'_') return true;
  if (c >= 0xC0 && c <= 0x24F) return c != 0xD7 && c != 0xF7;  // Latin letters with accents, ß
  if (c >= 0x370 && c <= 0x3FF) return c != 0x37E && c != 0x387 && c != 0x375;  // Greek
  if (c >= 0x400 && c <= 0x52F) return c != 0x482;  // Cyrillic
  return c >= 0x1E00 && c <= 0x1EFF;  // further Latin letters (ẞ)
}

bool MatchAt(std::u32string_view text, std::u32string_view needle, std::size_t pos, const SearchOptions& o) {
  if (pos + needle.size() > text.size()) return false;
  for (std::size_t k = 0; k < needle.size(); ++k) {
    const char32_t a = text[pos + k], b = needle[k];
    if (o.matchCase ? a != b : Fold(a) != Fold(b)) return false;
  }
  if (o.wholeWord) {
    if (pos > 0 && IsWordChar(text[pos - 1])) return false;
    const std::size_t e = pos + needle.size();
    if (e < text.size() && IsWordChar(text[e])) return false;
  }
  return true;
}

}  // namespace

std::u32string ToU32(std::string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    auto cont = [&](std::size_t k) { return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80; };
    auto b = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[i + k]) & 0x3F); };
    if (c < 0x80) {
      out += c;
      ++i;
    } else if ((c & 0xE0) == 0xC0 && cont(1)) {
      out += (static_cast<char32_t>(c & 0x1F) << 6) | b(1);
      i += 2;
    } else if ((c & 0xF0) == 0xE0 && cont(1) && cont(2)) {
      out += (static_cast<char32_t>(c & 0x0F) << 12) | (b(1) << 6) | b(2);
      i += 3;
    } else if ((c & 0xF8) == 0xF0 && cont(1) && cont(2) && cont(3)) {
      out += (static_cast<char32_t>(c & 0x07) << 18) | (b(1) << 12) | (b(2) << 6) | b(3);
      i += 4;
    } else {
      out += 0xFFFD;
      ++i;
    }
  }
  return out;
}

std::string ToUtf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) grum::rtf::AppendUtf8(out, c);
  return out;
}

TextRange FindInText(std::u32string_view text, std::u32string_view needle, long selStart, long selEnd,
                     const SearchOptions& o) {
  TextRange r;
  if (needle.empty() || needle.size() > text.size()) return r;
  const long n = static_cast<long>(text.size()), m = static_cast<long>(needle.size());
  selStart = std::clamp(selStart, 0L, n);
  selEnd = std::clamp(selEnd, selStart, n);
  if (!o.backward) {
    for (long p = selEnd; p + m <= n; ++p) {
      if (MatchAt(text, needle, static_cast<std::size_t>(p), o)) return {p, p + m};
    }
  } else {
    for (long p = selStart - m; p >= 0; --p) {
      if (MatchAt(text, needle, static_cast<std::size_t>(p), o)) return {p, p + m};
    }
  }
  return r;
}

bool FindText(SearchTarget& t, std::u32string_view needle, const SearchOptions& o, bool silent,
              const std::function<void()>& notFound) {
  long s = 0, e = 0;
  t.GetSelection(s, e);
  const TextRange r = FindInText(t.Text(), needle, s, e, o);
  if (!r.Found()) {
    if (!silent && notFound) notFound();
    return false;
  }
  t.SetSelection(r.start, r.end);
  return true;
}

int ReplaceText(SearchTarget& t, std::u32string_view needle, std::u32string_view replacement, const SearchOptions& o,
                bool confirm, bool all, const std::function<ReplaceAnswer()>& ask,
                const std::function<void()>& notFound) {
  int count = 0;
  bool first = true;
  for (;;) {
    long s = 0, e = 0;
    t.GetSelection(s, e);
    const std::u32string text = t.Text();
    TextRange r;
    // A selection that is an occurrence (as F3 leaves it) is the one to replace.
    if (first && e - s == static_cast<long>(needle.size()) && !needle.empty() &&
        MatchAt(text, needle, static_cast<std::size_t>(std::max(s, 0L)), o))
      r = {s, e};
    else
      r = FindInText(text, needle, s, e, o);
    first = false;
    if (!r.Found()) {
      if ((!all || confirm) && notFound) notFound();
      break;
    }
    t.SetSelection(r.start, r.end);
    if (confirm && ask) {
      const ReplaceAnswer a = ask();
      if (a == ReplaceAnswer::kCancel) break;
      if (a == ReplaceAnswer::kNo) {
        const long caret = o.backward ? r.start : r.end;
        t.SetSelection(caret, caret);
        if (!all) break;
        continue;
      }
    }
    t.ReplaceSelection(replacement);
    ++count;
    const long caret = o.backward ? r.start : r.start + static_cast<long>(replacement.size());
    t.SetSelection(caret, caret);
    if (!all) break;
  }
  return count;
}

// ---- the model as a target ---------------------------------------------------------------

ModelSearchTarget::ModelSearchTarget(RtfDocument& doc) : doc_(doc) {}

std::vector<RtfParagraph*> ModelSearchTarget::Paragraphs() const {
  std::vector<RtfParagraph*> out;
  for (RtfBlock& b : doc_.blocks) {
    if (!b.isRow) {
      out.push_back(&b.paragraph);
      continue;
    }
    for (RtfCell& c : b.row.cells)
      for (RtfParagraph& p : c.paragraphs) out.push_back(&p);
  }
  return out;
}

namespace {

// The paragraph's characters, each with the item it belongs to.
void Flatten(const RtfParagraph& p, std::u32string& text, std::vector<std::size_t>* owners) {
  for (std::size_t k = 0; k < p.items.size(); ++k) {
    const RtfItem& it = p.items[k];
    if (it.kind == RtfItem::kText) {
      const std::u32string t = ToU32(it.text);
      text += t;
      if (owners) owners->insert(owners->end(), t.size(), k);
    } else if (it.IsGroup()) {
      text += U'\xFFFC';
      if (owners) owners->push_back(k);
    }
  }
}

}  // namespace

std::u32string ModelSearchTarget::Text() const {
  std::u32string out;
  for (const RtfParagraph* p : Paragraphs()) {
    Flatten(*p, out, nullptr);
    out += U'\n';
  }
  return out;
}

void ModelSearchTarget::ReplaceSelection(std::u32string_view repl) {
  long base = 0;
  for (RtfParagraph* p : Paragraphs()) {
    std::u32string text;
    std::vector<std::size_t> owners;
    Flatten(*p, text, &owners);
    const long len = static_cast<long>(text.size());
    if (selStart_ < base || selStart_ > base + len) {
      base += len + 1;
      continue;
    }
    if (selEnd_ > base + len) return;  // across a paragraph's end: not here
    const std::size_t a = static_cast<std::size_t>(selStart_ - base), b = static_cast<std::size_t>(selEnd_ - base);
    // The format of the replaced text (or of the text before the caret).
    RtfCharFormat fmt = p->markFormat;
    for (std::size_t i = std::min(a, owners.size()); i > 0; --i) {
      const RtfItem& it = p->items[owners[i - 1]];
      if (it.kind == RtfItem::kText) {
        fmt = it.format;
        break;
      }
    }
    if ((a < b || a == 0) && a < owners.size() && p->items[owners[a]].kind == RtfItem::kText)
      fmt = p->items[owners[a]].format;
    // Rebuild the items: characters outside [a, b) stay with their items, the
    // replacement goes in at a; kept words stay where they were.
    std::vector<RtfItem> items;
    std::size_t pos = 0;
    bool inserted = false;
    auto insert = [&]() {
      if (inserted) return;
      inserted = true;
      if (repl.empty()) return;
      if (!items.empty() && items.back().kind == RtfItem::kText && items.back().format == fmt) {
        items.back().text += ToUtf8(repl);
      } else {
        RtfItem it;
        it.format = fmt;
        it.text = ToUtf8(repl);
        items.push_back(std::move(it));
      }
    };
    for (std::size_t k = 0; k < p->items.size(); ++k) {
      const RtfItem& it = p->items[k];
      if (it.kind == RtfItem::kOpaque && !it.IsGroup()) {
        items.push_back(it);
        continue;
      }
      const std::u32string t = it.kind == RtfItem::kText ? ToU32(it.text) : std::u32string(1, U'\xFFFC');
      RtfItem kept = it;
      std::u32string keptText;
      for (std::size_t c = 0; c < t.size(); ++c, ++pos) {
        if (pos == a) {
          if (it.kind == RtfItem::kText) {
            if (!keptText.empty()) {
              kept.text = ToUtf8(keptText);
              items.push_back(kept);
              keptText.clear();
            }
          }
          insert();
        }
        if (pos >= a && pos < b) continue;  // replaced
        if (it.kind == RtfItem::kText) keptText += t[c];
        else items.push_back(it);
      }
      if (it.kind == RtfItem::kText && !keptText.empty()) {
        kept.text = ToUtf8(keptText);
        if (!items.empty() && items.back().kind == RtfItem::kText && items.back().format == kept.format)
          items.back().text += kept.text;
        else
          items.push_back(kept);
      }
    }
    insert();
    p->items = std::move(items);
    return;
  }
}

}  // namespace grum::doceditor
