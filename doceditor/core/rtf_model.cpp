#include "doceditor/core/rtf_model.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <deque>

#include "doceditor/core/formula_lines.h"
#include "doceditor/core/rtf_model_detail.h"
#include "platform/rtf/rtf_lexer.h"
#include "platform/rtf/rtf_tables.h"
#include "platform/rtf/rtf_text.h"

namespace grum::doceditor {

using grum::rtf::RtfLexer;
using grum::rtf::RtfToken;
using Kind = grum::rtf::RtfToken::Kind;

namespace {

constexpr std::string_view kCharWords[] = {"plain", "f",   "fs",        "cf",    "highlight", "b",      "i",
                                           "strike", "v",   "ul",        "ulnone", "ulwave",   "uld",    "uldb",
                                           "ulth",  "ulw", "uldash",    "sub",   "super",     "nosupersub"};
constexpr std::string_view kParaWords[] = {"pard", "ql",  "qc",  "qr",  "qj",    "li",    "ri",     "fi",
                                           "sb",   "sa",  "sl",  "slmult", "s",  "tx",    "tqr",    "tqc",
                                           "tqdec", "tldot", "tlhyph", "tlul", "tlth", "tleq", "intbl"};
constexpr std::string_view kStructureWords[] = {"par", "cell", "row", "trowd", "tab", "line", "u",
                                                "nestcell", "nestrow"};
// Words a word processor writes around its runs and paragraphs that change
// nothing this editor shows: script and language hints of right-to-left and
// Asian text, revision marks, line-break and grid hints. They are read and
// dropped, so that such runs are text and not kept groups.
constexpr std::string_view kHintWords[] = {
    "loch",     "hich",        "dbch",     "rtlch",       "ltrch",   "fcs",       "af",       "afs",
    "ab",       "ai",          "alang",    "langfe",      "langnp",  "langfenp",  "insrsid",  "charrsid",
    "pararsid", "cgrid",       "noproof",  "ltrpar",      "widctlpar", "nowidctlpar", "wrapdefault",
    "aspalpha", "aspnum",      "faauto",   "adjustright", "rin",     "lin",       "itap"};

template <std::size_t N>
bool In(const std::string_view (&set)[N], std::string_view w) {
  return std::find(std::begin(set), std::end(set), w) != std::end(set);
}

bool IsCharWord(std::string_view w) { return In(kCharWords, w); }
bool IsHintWord(std::string_view w) { return In(kHintWords, w); }
bool IsParaWord(std::string_view w) { return In(kParaWords, w); }
// A word the body reader acts on: it ends the header and a row definition.
bool IsBodyWord(std::string_view w) { return IsCharWord(w) || IsParaWord(w) || In(kStructureWords, w); }

bool IsHeaderDestination(std::string_view w) {
  static constexpr std::string_view kWords[] = {"fonttbl", "colortbl", "stylesheet", "info",      "listtable",
                                                "listoverridetable", "revtbl", "rsidtbl", "xmlnstbl", "filetbl",
                                                "generator", "themedata", "colorschememapping", "latentstyles",
                                                "datastore", "pgdsctbl"};
  return In(kWords, w);
}

// The next token as the model reads it. A \bin longer than the text would
// swallow the rest of it, text included: the lexer gives it as a word. A \bin
// without data is made the same word, so that both read alike wherever they
// stand (header, row definition, body).
RtfToken NextToken(RtfLexer& lex) {
  RtfToken t = lex.Next();
  if (t.kind == Kind::Binary && t.text.empty()) t.kind = Kind::Word;
  return t;
}

std::vector<RtfToken> Tokens(std::string_view text) {
  std::vector<RtfToken> out;
  // About one token in eight bytes of RTF: a long text is not copied again and again as it grows.
  out.reserve(text.size() / 8 + 16);
  RtfLexer lex(text, true);
  for (RtfToken t = NextToken(lex); t.kind != Kind::End; t = NextToken(lex)) out.push_back(t);
  return out;
}

// The tokens of a whole document, read as they are asked for and let go
// once the reader has passed them: a long text holds no list of all its
// tokens. References stay valid while further tokens are read.
class TokenStream {
 public:
  explicit TokenStream(std::string_view text) : lex_(text, true) {}
  // Whether token i exists (reading up to it).
  bool Has(std::size_t i) {
    while (!done_ && base_ + buf_.size() <= i) {
      RtfToken t = NextToken(lex_);
      if (t.kind == Kind::End) done_ = true;
      else buf_.push_back(t);
    }
    return i < base_ + buf_.size();
  }
  const RtfToken& operator[](std::size_t i) {
    Has(i);
    return buf_[i - base_];
  }
  // The number of tokens (reading all of them).
  std::size_t size() {
    Has(static_cast<std::size_t>(-2));
    return base_ + buf_.size();
  }
  const RtfToken& back() { return (*this)[size() - 1]; }
  // The tokens before i are not asked for again.
  void Drop(std::size_t i) {
    while (base_ < i && !buf_.empty()) {
      buf_.pop_front();
      ++base_;
    }
  }

 private:
  RtfLexer lex_;
  std::deque<RtfToken> buf_;
  std::size_t base_ = 0;
  bool done_ = false;
};

bool HasToken(const std::vector<RtfToken>& toks, std::size_t i) { return i < toks.size(); }
bool HasToken(TokenStream& toks, std::size_t i) { return toks.Has(i); }

// Index of the token after the group opened at toks[i] (toks.size() when it
// never closes; `closed` tells the two apart).
template <class Toks>
std::size_t SkipGroup(Toks& toks, std::size_t i, bool* closed = nullptr) {
  long depth = 0;
  for (; HasToken(toks, i); ++i) {
    if (toks[i].kind == Kind::Open) ++depth;
    else if (toks[i].kind == Kind::Close && --depth == 0) {
      if (closed) *closed = true;
      return i + 1;
    }
  }
  if (closed) *closed = false;
  return i;
}

// Whether the group opened at toks[i] only scopes formatting (read through)
// rather than holding a destination the model keeps as bytes.
bool IsScopeGroup(TokenStream& toks, std::size_t i) {
  if (!toks.Has(i + 1)) return true;
  const RtfToken& n = toks[i + 1];
  if (n.kind == Kind::Symbol) return n.name != "*";
  if (n.kind == Kind::Word) return IsCharWord(n.name) || IsParaWord(n.name) || IsHintWord(n.name) ||
                                   n.name == "up" || n.name == "dn" || n.name == "tab" || n.name == "line" ||
                                   n.name == "u" || n.name == "par";
  return n.kind != Kind::Binary;
}

// "{\*\updnprop N}": the scale of the text raised or lowered by \up or \dn.
bool IsRaiseScale(TokenStream& toks, std::size_t i) {
  return toks.Has(i + 2) && toks[i + 1].kind == Kind::Symbol && toks[i + 1].name == "*" &&
         toks[i + 2].kind == Kind::Word && toks[i + 2].name == "updnprop";
}

// A \bin without data: its count runs past the text's end, or is 0 or
// missing. It is kept as "\bin0 ", so that what follows stays text however
// much longer the text is written.
bool IsEmptyBin(const RtfToken& t) { return t.kind == Kind::Word && t.name == "bin"; }
constexpr std::string_view kEmptyBin = "\\bin0 ";

// The source bytes [from, end) as kept, empty \bin words written as "\bin0 ";
// toks[first] is the first token at or after `from`.
template <class Toks>
std::string KeptBytes(std::string_view src, Toks& toks, std::size_t first, std::size_t from, std::size_t end) {
  std::string out;
  std::size_t at = from;
  for (std::size_t k = first; HasToken(toks, k) && toks[k].begin < end; ++k) {
    if (!IsEmptyBin(toks[k])) continue;
    out.append(src.substr(at, toks[k].begin - at));
    out.append(kEmptyBin);
    at = toks[k].end;
  }
  if (end > at) out.append(src.substr(at, end - at));
  return out;
}

// The same from toks[first]'s beginning.
template <class Toks>
std::string KeptBytes(std::string_view src, Toks& toks, std::size_t first, std::size_t end) {
  return KeptBytes(src, toks, first, HasToken(toks, first) ? toks[first].begin : end, end);
}

std::string WordText(const RtfToken& t) {
  std::string s = "\\";
  s.append(t.name);
  if (t.hasParam) s += std::to_string(t.param);
  return s;
}

void AppendUtf8(std::string& out, char32_t cp) { grum::rtf::AppendUtf8(out, cp); }

// Decodes one code point of UTF-8 at s[i]; invalid bytes give U+FFFD.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  auto cont = [&](std::size_t k) { return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80; };
  if (c < 0x80) {
    ++i;
    return c;
  }
  if ((c & 0xE0) == 0xC0 && cont(1)) {
    const char32_t cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
    i += 2;
    return cp;
  }
  if ((c & 0xF0) == 0xE0 && cont(1) && cont(2)) {
    const char32_t cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
                        (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
    i += 3;
    return cp;
  }
  if ((c & 0xF8) == 0xF0 && cont(1) && cont(2) && cont(3)) {
    const char32_t cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12) |
                        ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) |
                        (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
    i += 4;
    return cp;
  }
  ++i;
  return 0xFFFD;
}

// The edge of a cell the text gave none: 1000 twips right of the one before.
int NextEdge(int before) { return static_cast<int>(std::min<long long>(INT_MAX, before + 1000LL)); }

// ---- reader ---------------------------------------------------------------------------------

struct ReadState {
  RtfCharFormat cf;
  RtfParaFormat pf;
  int uc = 1;
  std::string tabKinds;
};

// Hands each top-level block (a paragraph outside a row, a row) to its sink
// as soon as it is finished.
class Reader {
 public:
  Reader(std::string_view src, TokenStream& toks, const RtfDocument& doc, int defaultFont, int uc,
         const detail::BlockSink& sink)
      : src_(src), toks_(toks), doc_(doc), sink_(sink), defaultFont_(defaultFont) {
    st_.cf.font = defaultFont;
    st_.uc = uc;
  }

  // The formats in force where reading starts (within a text written by the model).
  void StartWith(const RtfCharFormat& cf, const RtfParaFormat& pf) {
    st_.cf = cf;
    st_.pf = pf;
  }

  // Reads the body from toks[i]; returns the offset behind the document's closing brace
  // (or the text's end when it has none).
  std::size_t Run(std::size_t i) {
    for (; toks_.Has(i); ++i) {
      toks_.Drop(i);
      const RtfToken& t = toks_[i];
      if (t.kind != Kind::Text && t.kind != Kind::Symbol) skip_ = 0;
      switch (t.kind) {
        case Kind::Open:
          if (IsScopeGroup(toks_, i)) {
            stack_.push_back(st_);
          } else if (IsRaiseScale(toks_, i)) {
            // The scale of raised or lowered text: \up and \dn say all that is shown.
            i = SkipGroup(toks_, i, nullptr) - 1;
          } else {
            bool closed = false;
            const std::size_t after = SkipGroup(toks_, i, &closed);
            std::string raw;
            if (closed) {
              raw = KeptBytes(src_, toks_, i, toks_[after - 1].end);
            } else {
              // The rest of the text, kept whole, with the braces it leaves open closed.
              long depth = 0;
              for (std::size_t k = i; toks_.Has(k); ++k) {
                if (toks_[k].kind == Kind::Open) ++depth;
                else if (toks_[k].kind == Kind::Close) --depth;
              }
              raw = KeptBytes(src_, toks_, i, toks_.back().end);
              raw.append(static_cast<std::size_t>(std::max(0L, depth)), '}');
            }
            AddOpaque(std::move(raw));
            i = after - 1;
          }
          break;
        case Kind::Close:
          if (stack_.empty()) {
            Finish();
            return t.end;
          }
          st_ = stack_.back();
          stack_.pop_back();
          break;
        case Kind::Text: {
          std::string_view run = t.text;
          for (; skip_ > 0 && !run.empty(); --skip_) run.remove_prefix(1);
          AddBytes(run);
          break;
        }
        case Kind::Symbol:
          if (skip_ > 0) {
            --skip_;
            break;
          }
          if (t.name == "'") {
            if (t.param >= 0) AddByte(static_cast<unsigned char>(t.param));
          } else if (t.name == "\\" || t.name == "{" || t.name == "}") {
            AddChar(static_cast<unsigned char>(t.name[0]));
          } else if (t.name == "~") {
            AddChar(0x00A0);
          } else if (t.name == "_") {
            AddChar(0x2011);
          } else {
            AddOpaque("\\" + std::string(t.name));
          }
          break;
        case Kind::Binary: {
          std::string raw;
          grum::rtf::AppendToken(raw, t);
          AddOpaque(std::move(raw));
          break;
        }
        case Kind::Word:
          i = Word(i);
          break;
        case Kind::End:
          break;
      }
    }
    Finish();
    return src_.size();
  }

 private:
  bool SymbolFont() const {
    const RtfFont* f = doc_.FontByNumber(st_.cf.font);
    return f && f->IsSymbol();
  }

  void AddByte(unsigned char b) {
    if (SymbolFont() || b < 0x80) {
      AddChar(b);
    } else {
      AddChar(grum::rtf::Cp1252ToUnicode(b));
    }
  }

  // Plain text bytes: a run of ASCII goes into the current text item at once.
  void AddBytes(std::string_view run) {
    const bool ascii = std::all_of(run.begin(), run.end(), [](char ch) {
      return static_cast<unsigned char>(ch) < 0x80 && ch != '\r' && ch != '\n';
    });
    if (!ascii) {
      for (char ch : run) AddByte(static_cast<unsigned char>(ch));
      return;
    }
    if (run.empty()) return;
    TextItem().text.append(run);
  }

  // The text item that takes characters in the current format.
  RtfItem& TextItem() {
    std::vector<RtfItem>& items = para_.items;
    if (items.empty() || items.back().kind != RtfItem::kText || !(items.back().format == st_.cf)) {
      RtfItem it;
      it.format = st_.cf;
      items.push_back(std::move(it));
    }
    return items.back();
  }

  void AddChar(char32_t cp) {
    // Line ends carry no meaning in RTF text, also when written as \u.
    if (cp == U'\r' || cp == U'\n') return;
    AppendUtf8(TextItem().text, cp);
  }

  void AddOpaque(std::string raw) {
    RtfItem it;
    it.kind = RtfItem::kOpaque;
    it.text = std::move(raw);
    para_.items.push_back(std::move(it));
  }

  // The index of a \u word with a low surrogate that follows the \u word
  // at i behind exactly its replacement characters; 0 when none does.
  std::size_t LowSurrogateAfter(std::size_t i) {
    std::size_t j = i + 1;
    for (int left = st_.uc; left > 0 && toks_.Has(j); ++j) {
      const RtfToken& r = toks_[j];
      if (r.kind == Kind::Text && static_cast<int>(r.text.size()) <= left) left -= static_cast<int>(r.text.size());
      else if (r.kind == Kind::Symbol && r.name == "'") --left;
      else return 0;
    }
    if (!toks_.Has(j)) return 0;
    const RtfToken& u = toks_[j];
    if (u.kind != Kind::Word || u.name != "u" || !u.hasParam) return 0;
    long v = u.param < 0 ? u.param + 65536 : u.param;
    return v >= 0xDC00 && v <= 0xDFFF ? j : 0;
  }

  std::size_t Word(std::size_t i) {
    const RtfToken& t = toks_[i];
    const std::string_view w = t.name;
    const long p = t.param;
    const bool on = !t.hasParam || p != 0;
    RtfCharFormat& cf = st_.cf;
    RtfParaFormat& pf = st_.pf;
    if (w == "plain") {
      cf = RtfCharFormat{};
      cf.font = defaultFont_;
    } else if (w == "f" && t.hasParam) {
      cf.font = static_cast<int>(p);
    } else if (w == "fs" && t.hasParam) {
      cf.size = static_cast<int>(p);
    } else if (w == "cf") {
      cf.colour = t.hasParam ? static_cast<int>(p) : 0;
    } else if (w == "highlight") {
      cf.highlight = t.hasParam ? static_cast<int>(p) : 0;
    } else if (w == "b") {
      cf.bold = on;
    } else if (w == "i") {
      cf.italic = on;
    } else if (w == "strike") {
      cf.strike = on;
    } else if (w == "v") {
      cf.hidden = on;
    } else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulth" || w == "ulw" || w == "uldash") {
      cf.underline = on ? RtfCharFormat::kUlSingle : RtfCharFormat::kUlNone;
    } else if (w == "ulnone") {
      cf.underline = RtfCharFormat::kUlNone;
    } else if (w == "ulwave") {
      cf.underline = on ? RtfCharFormat::kUlWave : RtfCharFormat::kUlNone;
    } else if (w == "sub") {
      cf.script = RtfCharFormat::kSub;
    } else if (w == "super") {
      cf.script = RtfCharFormat::kSuper;
    } else if (w == "nosupersub") {
      cf.script = RtfCharFormat::kScriptNone;
    } else if (w == "up" || w == "dn") {
      // Raised or lowered by an amount: shown as super- or subscript.
      const bool shifted = !t.hasParam || p != 0;
      cf.script = !shifted ? RtfCharFormat::kScriptNone : w == "up" ? RtfCharFormat::kSuper : RtfCharFormat::kSub;
    } else if (IsHintWord(w)) {
      // Nothing shown depends on it.
    } else if (w == "pard") {
      pf = RtfParaFormat{};
      st_.tabKinds.clear();
    } else if (w == "ql") {
      pf.align = RtfParaFormat::kLeft;
    } else if (w == "qc") {
      pf.align = RtfParaFormat::kCentre;
    } else if (w == "qr") {
      pf.align = RtfParaFormat::kRight;
    } else if (w == "qj") {
      pf.align = RtfParaFormat::kJustify;
    } else if (w == "li") {
      pf.leftIndent = static_cast<int>(p);
    } else if (w == "ri") {
      pf.rightIndent = static_cast<int>(p);
    } else if (w == "fi") {
      pf.firstIndent = static_cast<int>(p);
    } else if (w == "sb") {
      pf.spaceBefore = static_cast<int>(p);
    } else if (w == "sa") {
      pf.spaceAfter = static_cast<int>(p);
    } else if (w == "sl") {
      pf.lineSpacing = static_cast<int>(p);
    } else if (w == "slmult") {
      pf.lineMult = static_cast<int>(p);
    } else if (w == "s") {
      pf.style = static_cast<int>(p);
    } else if (w == "tqr" || w == "tqc" || w == "tqdec" || w == "tldot" || w == "tlhyph" || w == "tlul" ||
               w == "tlth" || w == "tleq") {
      st_.tabKinds += WordText(t);
    } else if (w == "tx") {
      pf.tabs.push_back(RtfTabStop{st_.tabKinds, static_cast<int>(p)});
      st_.tabKinds.clear();
    } else if (w == "tab") {
      AddChar(U'\t');
    } else if (w == "line") {
      AddChar(0x2028);
    } else if (w == "u") {
      long v = t.hasParam ? p : 0;
      if (v < 0) v += 65536;
      char32_t cp = static_cast<char32_t>(v);
      // A character beyond the basic plane is a pair: the high half, its
      // replacement characters, then the low half.
      if (const std::size_t low = LowSurrogateAfter(i); cp >= 0xD800 && cp <= 0xDBFF && low != 0) {
        long lv = toks_[low].param;
        if (lv < 0) lv += 65536;
        AddChar(0x10000 + ((cp - 0xD800) << 10) + (static_cast<char32_t>(lv) - 0xDC00));
        skip_ = st_.uc;
        return low;
      }
      if (v <= 0 || v > 0xFFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
      AddChar(cp);
      skip_ = st_.uc;
    } else if (w == "uc") {
      st_.uc = static_cast<int>(std::clamp<long>(t.hasParam ? p : 1, 0, 8));
    } else if (w == "par") {
      EndParagraph(true);
    } else if (w == "intbl" && inRow_) {
      // implied by the row
    } else if (w == "cell" && inRow_) {
      EndParagraph(false);
      CloseCell();
    } else if (w == "row" && inRow_) {
      FinishRow();
    } else if (w == "trowd") {
      if (inRow_) FinishRow();
      else FlushParagraph();
      return RowDefinition(i);
    } else {
      AddOpaque(IsEmptyBin(t) ? std::string(kEmptyBin) : WordText(t));
    }
    return i;
  }

  void EndParagraph(bool ended) {
    para_.format = st_.pf;
    para_.markFormat = st_.cf;
    para_.ended = ended;
    if (inRow_) {
      cellParas_.push_back(std::move(para_));
    } else {
      RtfBlock b;
      b.paragraph = std::move(para_);
      sink_(std::move(b));
    }
    para_ = RtfParagraph{};
  }

  void CloseCell() {
    contents_.push_back(std::move(cellParas_));
    cellParas_.clear();
  }

  // The paragraph in progress outside a row, kept when it holds anything.
  void FlushParagraph() {
    if (!para_.items.empty()) EndParagraph(false);
    para_ = RtfParagraph{};
  }

  std::size_t RowDefinition(std::size_t i) {
    row_ = RtfRow{};
    defs_.clear();
    contents_.clear();
    cellParas_.clear();
    inRow_ = true;
    std::size_t prevEnd = toks_[i].end;
    std::size_t first = i + 1;  // the first token behind prevEnd
    std::size_t j = i + 1;
    for (; toks_.Has(j); ++j) {
      const RtfToken& t = toks_[j];
      if (t.kind != Kind::Word) break;
      if (t.name == "cellx") {
        RtfCell c;
        std::string slice = KeptBytes(src_, toks_, first, prevEnd, t.begin);
        if (defs_.empty()) row_.def = std::move(slice);
        else c.def = std::move(slice);
        const int before = defs_.empty() ? 0 : defs_.back().right;
        c.right = t.hasParam ? static_cast<int>(t.param) : NextEdge(before);
        defs_.push_back(std::move(c));
        prevEnd = t.end;
        first = j + 1;
        continue;
      }
      if (IsBodyWord(t.name)) break;
    }
    // At the text's end the region ends with its last word (a stray "\" behind it is no part of it).
    const std::size_t regionEnd = toks_.Has(j) ? toks_[j].begin : std::max(prevEnd, toks_[j - 1].end);
    std::string rest = KeptBytes(src_, toks_, first, prevEnd, std::max(regionEnd, prevEnd));
    if (defs_.empty()) row_.def = std::move(rest);
    else row_.tail = std::move(rest);
    return j - 1;
  }

  void FinishRow() {
    if (!cellParas_.empty() || !para_.items.empty()) {
      EndParagraph(false);
      CloseCell();
    }
    para_ = RtfParagraph{};
    const std::size_t n = std::max(defs_.size(), contents_.size());
    row_.cells.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
      RtfCell c;
      if (k < defs_.size()) {
        c = std::move(defs_[k]);
      } else {
        c.right = NextEdge(k == 0 ? 0 : row_.cells[k - 1].right);
      }
      if (k < contents_.size()) c.paragraphs = std::move(contents_[k]);
      if (c.paragraphs.empty()) {
        RtfParagraph p;
        p.format = st_.pf;
        p.markFormat = st_.cf;
        c.paragraphs.push_back(std::move(p));
      }
      row_.cells.push_back(std::move(c));
    }
    row_.endFormat = st_.cf;
    RtfBlock b;
    b.isRow = true;
    b.row = std::move(row_);
    sink_(std::move(b));
    row_ = RtfRow{};
    defs_.clear();
    contents_.clear();
    cellParas_.clear();
    inRow_ = false;
  }

  void Finish() {
    if (inRow_) FinishRow();
    else FlushParagraph();
  }

  std::string_view src_;
  TokenStream& toks_;
  const RtfDocument& doc_;
  const detail::BlockSink& sink_;
  int defaultFont_;
  ReadState st_;
  std::vector<ReadState> stack_;
  int skip_ = 0;
  RtfParagraph para_;
  bool inRow_ = false;
  RtfRow row_;
  std::vector<RtfCell> defs_;
  std::vector<std::vector<RtfParagraph>> contents_;
  std::vector<RtfParagraph> cellParas_;
};

// ---- writer ---------------------------------------------------------------------------------

// Whether the RTF text ends with a control word that still needs its delimiter.
bool EndsWithOpenWord(std::string_view s) {
  if (s.empty()) return false;
  const char last = s.back();
  if (!((last >= 'a' && last <= 'z') || (last >= 'A' && last <= 'Z') || (last >= '0' && last <= '9'))) return false;
  const std::vector<RtfToken> toks = Tokens(s);
  return !toks.empty() && toks.back().kind == Kind::Word && toks.back().end == s.size();
}

class Writer {
 public:
  Writer(const RtfDocument& doc, int uc, std::string& out) : doc_(doc), uc_(uc), out_(out) {}

  // `mark`: a paragraph without its mark is written with it.
  void Block(const RtfBlock& b, bool mark = false) {
    if (b.isRow) {
      WriteRow(b.row);
      forcePard_ = true;
    } else {
      WriteParagraph(b.paragraph, forcePard_, false, b.paragraph.ended || mark);
      forcePard_ = false;
    }
  }

  detail::WriterState State() const { return {state_, para_, fontKnown_, forcePard_}; }
  void SetState(const detail::WriterState& s) {
    state_ = s.chars;
    para_ = s.para;
    fontKnown_ = s.fontKnown;
    forcePard_ = s.forcePard;
    pending_ = false;
  }

 private:
  // A control word; its delimiter follows only when text follows.
  void Word(std::string_view w) {
    out_ += w;
    pending_ = true;
  }
  void WordNum(std::string_view w, long n) {
    out_ += w;
    out_ += std::to_string(n);
    pending_ = true;
  }
  void Raw(std::string_view s, bool openWord) {
    if (pending_ && !s.empty() && s[0] != '\\' && s[0] != '\r' && s[0] != '\n') out_ += ' ';
    out_ += s;
    pending_ = openWord;
  }
  void Text(char c) {
    if (pending_) out_ += ' ';
    out_ += c;
    pending_ = false;
  }

  void CharDiff(const RtfCharFormat& to) {
    RtfCharFormat& s = state_;
    if (!fontKnown_ || s.font != to.font) WordNum("\\f", to.font);
    if (!fontKnown_ || s.size != to.size) WordNum("\\fs", to.size);
    fontKnown_ = true;
    if (s.bold != to.bold) Word(to.bold ? "\\b" : "\\b0");
    if (s.italic != to.italic) Word(to.italic ? "\\i" : "\\i0");
    if (s.strike != to.strike) Word(to.strike ? "\\strike" : "\\strike0");
    if (s.hidden != to.hidden) Word(to.hidden ? "\\v" : "\\v0");
    if (s.script != to.script)
      Word(to.script == RtfCharFormat::kSub ? "\\sub" : to.script == RtfCharFormat::kSuper ? "\\super" : "\\nosupersub");
    if (s.highlight != to.highlight) WordNum("\\highlight", to.highlight);
    if (s.underline != to.underline) {
      if (to.underline == RtfCharFormat::kUlNone) {
        // The formula engine closes its error marks with "\ulnone " this way.
        out_ += "\\ulnone ";
        pending_ = false;
      } else {
        Word(to.underline == RtfCharFormat::kUlWave ? "\\ulwave" : "\\ul");
      }
    }
    if (s.colour != to.colour) WordNum("\\cf", to.colour);
    s = to;
  }

  void ParaWords(const RtfParaFormat& pf, bool inTable) {
    Word("\\pard");
    if (inTable) Word("\\intbl");
    if (pf.style != 0) WordNum("\\s", pf.style);
    if (pf.align == RtfParaFormat::kCentre) Word("\\qc");
    if (pf.align == RtfParaFormat::kRight) Word("\\qr");
    if (pf.align == RtfParaFormat::kJustify) Word("\\qj");
    if (pf.leftIndent) WordNum("\\li", pf.leftIndent);
    if (pf.rightIndent) WordNum("\\ri", pf.rightIndent);
    if (pf.firstIndent) WordNum("\\fi", pf.firstIndent);
    if (pf.spaceBefore) WordNum("\\sb", pf.spaceBefore);
    if (pf.spaceAfter) WordNum("\\sa", pf.spaceAfter);
    if (pf.lineSpacing) WordNum("\\sl", pf.lineSpacing);
    if (pf.lineMult) WordNum("\\slmult", pf.lineMult);
    for (const RtfTabStop& t : pf.tabs) {
      // The kinds are the reader's own words, each complete.
      out_ += t.kinds;
      WordNum("\\tx", t.pos);
    }
    para_ = pf;
  }

  void UnicodeWord(char32_t cp) {
    const long v = cp > 32767 ? static_cast<long>(cp) - 65536 : static_cast<long>(cp);
    out_ += "\\u" + std::to_string(v);
    if (uc_ > 0) {
      out_.append(static_cast<std::size_t>(uc_), '?');
      pending_ = false;
    } else {
      pending_ = true;
    }
  }

  void WriteText(const RtfItem& it) {
    CharDiff(it.format);
    const RtfFont* font = doc_.FontByNumber(it.format.font);
    const bool symbol = font && font->IsSymbol();
    const std::string_view s = it.text;
    for (std::size_t i = 0; i < s.size();) {
      char32_t cp = NextCodePoint(s, i);
      if (cp == U'\\' || cp == U'{' || cp == U'}') {
        Text('\\');
        out_ += static_cast<char>(cp);
      } else if (cp == U'\t') {
        Word("\\tab");
      } else if (cp == 0x2028) {
        Word("\\line");
      } else if (cp == U'\r' || cp == U'\n') {
        // no line breaks inside a paragraph's text
      } else if (cp == 0x00A0 && !symbol) {
        out_ += "\\~";
        pending_ = false;
      } else if (cp == 0x2011 && !symbol) {
        out_ += "\\_";
        pending_ = false;
      } else if (cp < 0x80) {
        Text(static_cast<char>(cp));
      } else if (symbol && cp < 0x100) {
        static const char kHex[] = "0123456789abcdef";
        out_ += "\\'";
        out_ += kHex[(cp >> 4) & 0xF];
        out_ += kHex[cp & 0xF];
        pending_ = false;
      } else {
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        // Beyond the basic plane: the two halves of its surrogate pair.
        if (cp > 0xFFFF) {
          UnicodeWord(0xD800 + ((cp - 0x10000) >> 10));
          cp = 0xDC00 + ((cp - 0x10000) & 0x3FF);
        }
        UnicodeWord(cp);
      }
    }
  }

  void WriteItems(const RtfParagraph& p) {
    for (const RtfItem& it : p.items) {
      if (it.kind == RtfItem::kText) {
        WriteText(it);
      } else {
        const bool word = it.text.size() > 1 && it.text[0] == '\\' &&
                          ((it.text[1] >= 'a' && it.text[1] <= 'z') || (it.text[1] >= 'A' && it.text[1] <= 'Z')) &&
                          it.text.find(' ') == std::string::npos;
        Raw(it.text, word);
      }
    }
  }

  void WriteParagraph(const RtfParagraph& p, bool forcePard, bool inTable, bool ended) {
    if (forcePard || !(p.format == para_)) ParaWords(p.format, inTable);
    WriteItems(p);
    if (ended) {
      CharDiff(p.markFormat);
      Word("\\par");
      out_ += "\r\n";
      pending_ = false;
    }
  }

  void WriteRow(const RtfRow& r) {
    Word("\\trowd");
    Raw(r.def, EndsWithOpenWord(r.def) || (r.def.empty() && pending_));
    for (std::size_t k = 0; k < r.cells.size(); ++k) {
      if (k > 0) Raw(r.cells[k].def, EndsWithOpenWord(r.cells[k].def) || (r.cells[k].def.empty() && pending_));
      WordNum("\\cellx", r.cells[k].right);
    }
    Raw(r.tail, EndsWithOpenWord(r.tail) || (r.tail.empty() && pending_));
    bool first = true;
    for (const RtfCell& c : r.cells) {
      for (std::size_t k = 0; k < c.paragraphs.size(); ++k) {
        const RtfParagraph& p = c.paragraphs[k];
        const bool last = k + 1 == c.paragraphs.size();
        WriteParagraph(p, first, true, !last);
        first = false;
        if (last) {
          CharDiff(p.markFormat);
          Word("\\cell");
        }
      }
    }
    if (first) ParaWords(RtfParaFormat{}, true);
    CharDiff(r.endFormat);
    Word("\\row");
    out_ += "\r\n";
    pending_ = false;
  }

  const RtfDocument& doc_;
  int uc_;
  std::string& out_;
  bool pending_ = false;
  RtfCharFormat state_;
  bool fontKnown_ = false;
  RtfParaFormat para_;
  bool forcePard_ = true;
};

template <class Toks>
int HeaderUc(Toks& toks, std::size_t end) {
  int uc = 1;
  long depth = 0;
  for (std::size_t i = 0; i < end && HasToken(toks, i); ++i) {
    if (toks[i].kind == Kind::Open) ++depth;
    else if (toks[i].kind == Kind::Close) --depth;
    else if (depth == 1 && toks[i].kind == Kind::Word && toks[i].name == "uc")
      uc = static_cast<int>(std::clamp<long>(toks[i].hasParam ? toks[i].param : 1, 0, 8));
  }
  return uc;
}

}  // namespace

bool RtfFont::IsSymbol() const {
  if (charset == 2) return true;
  std::string n;
  for (char c : name)
    if (c != ' ') n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return n == "symbol";
}

const RtfFont* RtfDocument::FontByNumber(int number) const {
  for (const RtfFont& f : fonts_)
    if (f.number == number) return &f;
  return nullptr;
}

void RtfDocument::ParseHeaderTables() {
  fonts_.clear();
  colours_ = ParseColorTable(header_);
  defaultFont_ = 0;
  const std::vector<RtfToken> toks = Tokens(header_);
  long depth = 0;
  for (std::size_t i = 0; i < toks.size(); ++i) {
    const RtfToken& t = toks[i];
    if (t.kind == Kind::Open) ++depth;
    else if (t.kind == Kind::Close) --depth;
    else if (depth == 1 && t.kind == Kind::Word && t.name == "deff" && t.hasParam)
      defaultFont_ = static_cast<int>(t.param);
    if (!(t.kind == Kind::Word && t.name == "fonttbl")) continue;
    // Font entries: "{\fN … name;}" or, in old files, "\fN … name;" without braces.
    long d = 0;
    RtfFont cur;
    bool named = false;
    for (std::size_t j = i + 1; j < toks.size(); ++j) {
      const RtfToken& u = toks[j];
      if (u.kind == Kind::Open) {
        if (j + 1 < toks.size() && d >= 1 && toks[j + 1].kind == Kind::Symbol && toks[j + 1].name == "*") {
          j = SkipGroup(toks, j) - 1;
          continue;
        }
        ++d;
      } else if (u.kind == Kind::Close) {
        if (d == 0) break;
        --d;
      } else if (u.kind == Kind::Word && u.name == "f" && u.hasParam && d <= 1) {
        cur = RtfFont{};
        cur.number = static_cast<int>(u.param);
        named = false;
      } else if (u.kind == Kind::Word && u.name == "fcharset" && u.hasParam) {
        cur.charset = static_cast<int>(u.param);
      } else if (u.kind == Kind::Text && cur.number >= 0 && !named) {
        for (char c : u.text) {
          if (c == ';') {
            named = true;
            while (!cur.name.empty() && cur.name.front() == ' ') cur.name.erase(0, 1);
            if (!FontByNumber(cur.number)) fonts_.push_back(cur);
            break;
          }
          cur.name += c;
        }
      }
    }
    break;
  }
}

bool RtfDocument::Read(std::string_view src) {
  return detail::RtfDocumentAccess::Read(*this, src, [this](RtfBlock&& b) { blocks.push_back(std::move(b)); });
}

namespace detail {

bool RtfDocumentAccess::Read(RtfDocument& doc, std::string_view src, const BlockSink& sink) {
  if (!src.starts_with("{\\rtf")) return false;
  TokenStream toks(src);
  doc.blocks.clear();
  doc.trailer.clear();
  // The header: document words and header groups up to the first thing of the body.
  std::size_t i = 1;
  bool unclosedHeader = false;
  for (; toks.Has(i); ++i) {
    const RtfToken& t = toks[i];
    if (t.kind == Kind::Word && !IsBodyWord(t.name)) continue;
    if (t.kind == Kind::Open && toks.Has(i + 1) &&
        ((toks[i + 1].kind == Kind::Symbol && toks[i + 1].name == "*") ||
         (toks[i + 1].kind == Kind::Word && IsHeaderDestination(toks[i + 1].name)))) {
      bool closed = false;
      const std::size_t after = SkipGroup(toks, i, &closed);
      if (!closed) unclosedHeader = true;
      i = after - 1;
      continue;
    }
    break;
  }
  if (unclosedHeader || !toks.Has(i)) {
    // No body and no closing brace: the header's own groups closed, the
    // document's brace left to the writer.
    std::string h = grum::rtf::BalanceRtf(KeptBytes(src, toks, 0, src.size()));
    if (!h.empty() && h.back() == '}') h.pop_back();
    doc.header_ = std::move(h);
    doc.ParseHeaderTables();
    const std::vector<RtfToken> headerToks = Tokens(doc.header_);
    doc.uc_ = HeaderUc(headerToks, static_cast<std::size_t>(-1));
    return true;
  }
  doc.header_ = KeptBytes(src, toks, 0, toks[i].begin);
  doc.ParseHeaderTables();
  doc.uc_ = HeaderUc(toks, i);
  Reader reader(src, toks, doc, doc.defaultFont_, doc.uc_, sink);
  const std::size_t end = reader.Run(i);
  doc.trailer = std::string(src.substr(std::min(end, src.size())));
  return true;
}

void RtfDocumentAccess::CopyHeader(const RtfDocument& from, RtfDocument& to) {
  to.header_ = from.header_;
  to.fonts_ = from.fonts_;
  to.colours_ = from.colours_;
  to.defaultFont_ = from.defaultFont_;
  to.uc_ = from.uc_;
}

void ReadBlocks(std::string_view body, const RtfDocument& header, const WriterState& state, const BlockSink& sink) {
  TokenStream toks(body);
  Reader reader(body, toks, header, header.DefaultFont(), RtfDocumentAccess::Uc(header), sink);
  // Until font and size are written the reader's own start holds.
  if (state.fontKnown) reader.StartWith(state.chars, state.para);
  else {
    RtfCharFormat cf;
    cf.font = header.DefaultFont();
    reader.StartWith(cf, state.para);
  }
  reader.Run(0);
}

struct BlockWriter::Impl {
  Impl(const RtfDocument& header, std::string& out) : w(header, RtfDocumentAccess::Uc(header), out) {}
  Writer w;
};

BlockWriter::BlockWriter(const RtfDocument& header, const WriterState& state, std::string& out)
    : impl_(std::make_unique<Impl>(header, out)) {
  impl_->w.SetState(state);
}

BlockWriter::~BlockWriter() = default;

void BlockWriter::Write(const RtfBlock& b, bool mark) { impl_->w.Block(b, mark); }

WriterState BlockWriter::State() const { return impl_->w.State(); }

}  // namespace detail

std::string RtfDocument::Write() const {
  std::string out = header_;
  Writer w(*this, uc_, out);
  for (const RtfBlock& b : blocks) w.Block(b);
  out += '}';
  out += trailer;
  return out;
}

namespace {

// [start, end) of the header group opened by "{\word" (the closing brace at end - 1), or false.
bool FindHeaderGroup(std::string_view header, std::string_view word, std::size_t& start, std::size_t& end) {
  const std::vector<RtfToken> toks = Tokens(header);
  for (std::size_t i = 0; i + 1 < toks.size(); ++i) {
    if (toks[i].kind == Kind::Open && toks[i + 1].kind == Kind::Word && toks[i + 1].name == word) {
      bool closed = false;
      const std::size_t after = SkipGroup(toks, i, &closed);
      if (!closed) return false;
      start = toks[i].begin;
      end = toks[after - 1].end;
      return true;
    }
  }
  return false;
}

}  // namespace

int RtfDocument::ColourNumber(std::uint32_t colour) {
  for (std::size_t k = 1; k < colours_.size(); ++k)
    if (colours_[k] == colour) return static_cast<int>(k);
  const std::string entry = "\\red" + std::to_string(colour & 0xFF) + "\\green" + std::to_string((colour >> 8) & 0xFF) +
                            "\\blue" + std::to_string((colour >> 16) & 0xFF) + ";";
  std::size_t s = 0, e = 0;
  if (FindHeaderGroup(header_, "colortbl", s, e)) {
    header_.insert(e - 1, entry);
  } else {
    std::size_t at = 0;
    if (!FindHeaderGroup(header_, "fonttbl", s, at)) {
      at = header_.find('{', 1);
      if (at == std::string::npos) at = header_.size();
    }
    header_.insert(at, "{\\colortbl ;" + entry + "}");
  }
  ParseHeaderTables();
  for (std::size_t k = 1; k < colours_.size(); ++k)
    if (colours_[k] == colour) return static_cast<int>(k);
  return 0;
}

int RtfDocument::FontNumber(const std::string& name) {
  for (const RtfFont& f : fonts_)
    if (f.name == name) return f.number;
  std::vector<int> used;
  for (const RtfFont& f : fonts_) used.push_back(f.number);
  const int number = grum::rtf::FreeFontNumberAmong(std::move(used));
  std::string clean;
  for (char c : name)
    if (c != ';' && c != '{' && c != '}' && c != '\\') clean += c;
  const std::string entry = "{\\f" + std::to_string(number) + "\\fnil\\fcharset0 " + clean + ";}";
  std::size_t s = 0, e = 0;
  if (FindHeaderGroup(header_, "fonttbl", s, e)) {
    header_.insert(e - 1, entry);
  } else {
    std::size_t at = header_.find('{', 1);
    if (at == std::string::npos) at = header_.size();
    header_.insert(at, "{\\fonttbl" + entry + "}");
  }
  ParseHeaderTables();
  for (const RtfFont& f : fonts_)
    if (f.number == number) return number;
  return number;
}

std::string ParagraphText(const RtfParagraph& p) {
  std::string s;
  for (const RtfItem& it : p.items) {
    if (it.kind == RtfItem::kText) s += it.text;
    else if (it.IsGroup()) s += "\xEF\xBF\xBC";
  }
  return s;
}

}  // namespace grum::doceditor
