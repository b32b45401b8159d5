#include "doceditor/core/rtf_header.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "doceditor/core/formula_lines.h"
#include "platform/loc/loc.h"
#include "platform/rtf/rtf_lexer.h"
#include "platform/rtf/symbol_font.h"

namespace grum::doceditor {

using grum::rtf::RtfLexer;
using grum::rtf::RtfToken;
using TK = grum::rtf::RtfToken::Kind;

namespace {

std::vector<RtfToken> Tokens(std::string_view text) {
  std::vector<RtfToken> out;
  RtfLexer lex(text);
  for (RtfToken t = lex.Next(); t.kind != TK::End; t = lex.Next()) out.push_back(t);
  return out;
}

std::string TrimBlanks(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  std::size_t b = 0, e = s.size();
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

// The entry text with the first `word` number replaced.
std::string Renumbered(std::string_view entry, std::string_view word, int number) {
  std::string out;
  bool done = false;
  std::size_t last = 0;
  RtfLexer lex(entry);
  for (RtfToken t = lex.Next(); t.kind != TK::End; t = lex.Next()) {
    if (!done && t.kind == TK::Word && t.name == word && t.hasParam) {
      out.append(entry.substr(last, t.begin - last));
      grum::rtf::AppendWord(out, word, true, number);
      if (entry[t.end - 1] != ' ') out.pop_back();
      last = t.end;
      done = true;
    }
  }
  out.append(entry.substr(last));
  return out;
}

}  // namespace

std::string RtfTableMap::ControlWord(Kind kind) {
  switch (kind) {
    case Kind::Colour: return "colortbl";
    case Kind::Font: return "fonttbl";
    case Kind::Style: return "stylesheet";
  }
  return {};
}

bool RtfTableMap::ReadTable(std::string_view text, long* start, long* end) {
  if (start) *start = -1;
  if (end) *end = -1;
  const std::vector<RtfToken> toks = Tokens(text);
  const std::string word = ControlWord(kind_);
  for (const RtfToken& t : toks)
    if (t.kind == TK::Word && t.name == "deff" && t.hasParam) {
      default_ = static_cast<int>(t.param);
      break;
    }
  std::size_t i = 0;
  for (; i < toks.size(); ++i)
    if (toks[i].kind == TK::Word && toks[i].name == word) break;
  if (i == toks.size()) return false;
  const std::size_t wordIndex = i;
  const std::size_t groupBegin = i > 0 && toks[i - 1].kind == TK::Open ? toks[i - 1].begin : toks[i].begin;
  auto add = [&](std::string entry, std::string key, int number) {
    if (key.empty()) key = kind_ == Kind::Colour ? "default" : key;
    while (index_.count(key) != 0) key += "_";
    index_[key] = entries_.size();
    entries_.push_back(std::move(entry));
    keys_.push_back(std::move(key));
    numbers_.push_back(number);
  };
  std::size_t tableEnd = text.size();
  if (kind_ == Kind::Colour) {
    std::size_t close = text.size();
    for (std::size_t k = wordIndex + 1; k < toks.size(); ++k)
      if (toks[k].kind == TK::Close) {
        close = toks[k].begin;
        tableEnd = toks[k].end;
        break;
      }
    std::size_t from = toks[wordIndex].end;
    int n = 0;
    for (std::size_t at = text.find(';', from); at != std::string_view::npos && at < close;
         at = text.find(';', from)) {
      const std::string entry(text.substr(from, at + 1 - from));
      std::string key = TrimBlanks(text.substr(from, at - from));
      add(entry, key.empty() ? "default" : key, n++);
      from = at + 1;
    }
  } else {
    int depth = 0;
    std::size_t entryBegin = 0;
    int number = kind_ == Kind::Style ? 0 : -1;
    std::string key;
    const std::string_view numberWord = kind_ == Kind::Font ? "f" : "s";
    for (std::size_t k = wordIndex + 1; k < toks.size(); ++k) {
      const RtfToken& t = toks[k];
      if (t.kind == TK::Open) {
        if (depth == 0) {
          entryBegin = t.begin;
          number = kind_ == Kind::Style ? 0 : -1;
          key.clear();
        }
        ++depth;
      } else if (t.kind == TK::Close) {
        if (depth == 0) {
          tableEnd = t.end;
          break;
        }
        if (--depth == 0) {
          key.erase(std::remove(key.begin(), key.end(), ';'), key.end());
          add(std::string(text.substr(entryBegin, t.end - entryBegin)), TrimBlanks(key), number);
        }
      } else if (depth == 1 && t.kind == TK::Word && t.name == numberWord && t.hasParam &&
                 (number < 0 || (kind_ == Kind::Style && number == 0))) {
        number = static_cast<int>(t.param);
      } else if (depth == 1 && t.kind == TK::Text) {
        key.append(t.text);
      }
    }
  }
  if (start) *start = static_cast<long>(groupBegin);
  if (end) *end = static_cast<long>(tableEnd);
  return true;
}

void RtfTableMap::AddEntry(const std::string& entryText, const std::string& key, int number) {
  std::string entry = entryText;
  if (kind_ == Kind::Font) entry = Renumbered(entryText, "f", number);
  if (kind_ == Kind::Style) entry = Renumbered(entryText, "s", number);
  std::string k = key;
  while (index_.count(k) != 0) k += "_";
  index_[k] = entries_.size();
  entries_.push_back(entry);
  keys_.push_back(k);
  numbers_.push_back(number);
}

int RtfTableMap::GetFreeNumber() const {
  if (kind_ == Kind::Colour) return static_cast<int>(entries_.size());
  const std::set<int> used(numbers_.begin(), numbers_.end());
  int n = 0;
  while (used.count(n) != 0) ++n;
  return n;
}

int RtfTableMap::NumberOf(const std::string& key) const {
  const auto it = index_.find(key);
  return it == index_.end() ? -1 : numbers_[it->second];
}

std::string RtfTableMap::Serialize() const {
  std::string out = "\\" + std::string(kind_ == Kind::Style ? "stylesheet" : ControlWord(kind_)) + " ";
  for (const std::string& e : entries_) out += e;
  return out + "}";
}

std::string RenumberReferences(std::string_view text, const std::map<int, int>& numbers,
                               const std::vector<std::string_view>& tags, long tableStart, long tableEnd,
                               int missing) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  std::size_t last = 0;
  RtfLexer lex(text);
  for (RtfToken t = lex.Next(); t.kind != TK::End; t = lex.Next()) {
    if (t.kind != TK::Word || !t.hasParam) continue;
    if (std::find(tags.begin(), tags.end(), t.name) == tags.end()) continue;
    if (static_cast<long>(t.begin) >= tableStart && static_cast<long>(t.begin) < tableEnd) continue;
    const auto it = numbers.find(static_cast<int>(t.param));
    int n;
    if (it != numbers.end()) n = it->second;
    else if (missing >= 0) n = missing;
    else continue;
    if (n == t.param) continue;
    out.append(text.substr(last, t.begin - last));
    grum::rtf::AppendWord(out, t.name, true, n);
    if (text[t.end - 1] != ' ') out.pop_back();
    last = t.end;
  }
  out.append(text.substr(last));
  return out;
}

namespace {

bool IsHeaderWord(std::string_view w) {
  static const std::set<std::string_view> kWords = {"rtf", "ansi", "mac", "pc", "pca", "ansicpg", "deff",
                                                    "deflang", "deflangfe", "adeflang", "uc", "stshfdbch",
                                                    "stshfloch", "stshfhich", "stshfbi", "deftab", "fbidis"};
  return kWords.count(w) != 0;
}

bool IsHeaderGroup(const std::vector<RtfToken>& toks, std::size_t i) {
  if (i + 1 >= toks.size()) return false;
  const RtfToken& n = toks[i + 1];
  if (n.kind == TK::Symbol && n.name == "*") return true;
  static const std::set<std::string_view> kGroups = {"fonttbl", "colortbl", "stylesheet", "info", "listtable",
                                                     "listoverridetable", "rsidtbl", "filetbl", "revtbl"};
  return n.kind == TK::Word && kGroups.count(n.name) != 0;
}

std::size_t GroupEnd(const std::vector<RtfToken>& toks, std::size_t i) {
  int depth = 0;
  for (; i < toks.size(); ++i) {
    if (toks[i].kind == TK::Open) ++depth;
    else if (toks[i].kind == TK::Close && --depth == 0) return i;
  }
  return toks.size() - 1;
}

// The body of a whole RTF document: from the generator group or the first
// token after the header, up to the brace that closes the document.
std::string_view Body(std::string_view doc) {
  const std::vector<RtfToken> toks = Tokens(doc);
  if (toks.size() < 2 || toks[0].kind != TK::Open || toks[1].kind != TK::Word || toks[1].name != "rtf") return doc;
  std::size_t begin = doc.size(), end = doc.size();
  const std::size_t close = GroupEnd(toks, 0);
  if (close < toks.size() && toks[close].kind == TK::Close) end = toks[close].begin;
  for (std::size_t i = 1; i < close; ++i) {
    const RtfToken& t = toks[i];
    if (t.kind == TK::Open && i + 2 < toks.size() && toks[i + 1].kind == TK::Symbol && toks[i + 1].name == "*" &&
        toks[i + 2].kind == TK::Word && toks[i + 2].name == "generator") {
      begin = t.begin;
      break;
    }
    if (t.kind == TK::Word && IsHeaderWord(t.name)) continue;
    if (t.kind == TK::Open && IsHeaderGroup(toks, i)) {
      i = GroupEnd(toks, i);
      continue;
    }
    begin = t.begin;
    break;
  }
  if (begin > end) begin = end;
  return doc.substr(begin, end - begin);
}

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

// Builds the fragment piece by piece. A control word that ended where
// something was dropped or rewritten gets its delimiting blank before a
// piece that would continue it, so that leaving something out can never make
// a new control word or change one ("\bi}n5" must not become "\bin5").
class Emitter {
 public:
  // Line breaks between tokens: ignored by readers, but they end a word.
  void Gap(std::string_view gap) {
    if (gap.empty()) return;
    out_.append(gap);
    open_ = false;
  }
  // `opensWord`: the piece ends in a control word without its delimiter.
  void Piece(std::string_view piece, bool opensWord) {
    if (piece.empty()) return;
    const char c = piece.front();
    if (open_ && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                  c == '-'))
      out_ += ' ';
    out_.append(piece);
    open_ = opensWord;
  }
  std::string& Out() { return out_; }

 private:
  std::string out_;
  bool open_ = false;
};

bool EndsInOpenWord(std::string_view s) {
  if (s.empty() || s.back() == ' ') return false;
  std::size_t i = s.size();
  while (i > 0 && ((s[i - 1] >= '0' && s[i - 1] <= '9') || s[i - 1] == '-')) --i;
  std::size_t letters = i;
  while (letters > 0 && ((s[letters - 1] >= 'a' && s[letters - 1] <= 'z') || (s[letters - 1] >= 'A' && s[letters - 1] <= 'Z')))
    --letters;
  return letters < i && letters > 0 && s[letters - 1] == '\\' && (letters < 2 || s[letters - 2] != '\\');
}

std::string Hex(std::string_view data) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * data.size());
  for (const char c : data) {
    out += kHex[(static_cast<unsigned char>(c) >> 4) & 0xF];
    out += kHex[static_cast<unsigned char>(c) & 0xF];
  }
  return out;
}

// The fragment's own rewrites, token by token so that picture data and
// words that merely begin alike are never touched; on the way the fragment
// is made whole: a "}" that closes nothing, a NUL byte (it would end the
// fragment for a reader of C strings), a broken "\'" escape and a \bin run
// the text does not hold are dropped as whole tokens, and groups left open
// are closed at the end.
std::string Finish(std::string_view body) {
  const std::string pageMark = LOC_Translate("ZEP Eingabe", "pendix_i_Vesk", "RichEditCtrl", "[Seitenumbruch]");
  Emitter em;
  em.Out().reserve(body.size() + 64);
  std::size_t last = 0;
  const std::vector<RtfToken> toks = Tokens(body);
  // Groups whose content is data (pictures, objects, unknown destinations)
  // are copied as they are.
  int depth = 0, verbatimDepth = -1;
  for (std::size_t i = 0; i < toks.size(); ++i) {
    const RtfToken& t = toks[i];
    em.Gap(body.substr(last, t.begin - last));
    last = t.end;
    const std::string_view src = body.substr(t.begin, t.end - t.begin);
    const bool blank = !src.empty() && src.back() == ' ';
    switch (t.kind) {
      case TK::Open:
        ++depth;
        if (verbatimDepth < 0 && i + 1 < toks.size()) {
          const RtfToken& n = toks[i + 1];
          if ((n.kind == TK::Symbol && n.name == "*") ||
              (n.kind == TK::Word && (n.name == "pict" || n.name == "objdata" || n.name == "object")))
            verbatimDepth = depth;
        }
        em.Piece(src, false);
        continue;
      case TK::Close:
        if (depth == 0) continue;  // closes nothing of the fragment
        if (depth == verbatimDepth) verbatimDepth = -1;
        --depth;
        em.Piece(src, false);
        continue;
      case TK::Binary: {
        if (t.hasParam && t.param > 0 && static_cast<std::size_t>(t.param) > t.text.size()) continue;
        if (t.text.find('\0') != std::string_view::npos) {
          em.Piece(Hex(t.text), false);  // the same data as hex digits
        } else {
          em.Piece(src, t.text.empty() && !blank);
        }
        continue;
      }
      case TK::Symbol:
        if (t.name.front() == '\0' || (t.name == "'" && t.param < 0)) continue;
        em.Piece(src, false);
        continue;
      case TK::Word:
        if (verbatimDepth >= 0) {
          em.Piece(src, !blank);
        } else if (t.name == "viewkind") {
          em.Piece(blank ? "\\viewkind1 " : "\\viewkind1", !blank);
        } else if (t.name == "ulwave") {
          // error marks of formula lines stay in the editor
        } else if (t.name == "trowd") {
          std::string row(src.substr(0, src.size() - (blank ? 1 : 0)));
          row += blank ? "\\trkeep " : "\\trkeep";
          em.Piece(row, !blank);
        } else {
          em.Piece(src, !blank);
        }
        continue;
      case TK::Text: {
        std::string s(src);
        s.erase(std::remove(s.begin(), s.end(), '\0'), s.end());
        if (verbatimDepth < 0) {
          ReplaceAll(s, pageMark, "\\page ");
          ReplaceAll(s, "/*", "\\v ");
          ReplaceAll(s, "*/", "\\v0 ");
        }
        em.Piece(s, EndsInOpenWord(s));
        continue;
      }
      case TK::End: break;
    }
  }
  // Line breaks after the last token stay; a lone "\" at the end is no
  // token and is left out.
  std::string tail(body.substr(last));
  tail.erase(std::remove(tail.begin(), tail.end(), '\\'), tail.end());
  em.Gap(tail);
  std::string out = std::move(em.Out());
  out.append(static_cast<std::size_t>(depth), '}');
  return out;
}

// The text up to a \binN whose N bytes it does not hold: the run claims
// the rest, which the fragment drops with it. Cut first, because writing
// Symbol-font text as Unicode lengthens what follows, and the run would then
// fit and end inside other text, reading its bytes as words.
std::string_view UpToUnheldBinaryRun(std::string_view text) {
  RtfLexer lex(text);
  for (RtfToken t = lex.Next(); t.kind != TK::End; t = lex.Next())
    if (t.kind == TK::Binary && t.hasParam && t.param > 0 && static_cast<std::size_t>(t.param) > t.text.size())
      return text.substr(0, t.begin);
  return text;
}

}  // namespace

void MergeRtfHeader(const std::optional<std::string>& templateText, CRtfBufferList& buffers) {
  // Read while the document's own font table says which fonts are Symbol.
  std::string doc = grum::rtf::SymbolTextAsUnicode(UpToUnheldBinaryRun(BufferText(buffers)));
  if (templateText) {
    struct Table {
      RtfTableMap::Kind kind;
      std::vector<std::string_view> tags;
    };
    const Table tables[] = {{RtfTableMap::Kind::Colour, {"cf", "cb"}},
                            {RtfTableMap::Kind::Font, {"f"}},
                            {RtfTableMap::Kind::Style, {"s"}}};
    for (const Table& tb : tables) {
      RtfTableMap d(tb.kind);
      long s = -1, e = -1;
      if (!d.ReadTable(doc, &s, &e)) continue;
      RtfTableMap t(tb.kind);
      t.ReadTable(*templateText);
      std::map<int, int> numbers;
      for (std::size_t k = 0; k < d.Keys().size(); ++k) {
        int n = t.NumberOf(d.Keys()[k]);
        if (n < 0) {
          n = t.GetFreeNumber();
          t.AddEntry(d.Entries()[k], d.Keys()[k], n);
        }
        numbers.emplace(d.Numbers()[k], n);
      }
      // A colour the document does not define is the automatic one; a font
      // it does not define is the template's default font.
      const int missing = tb.kind == RtfTableMap::Kind::Colour ? 0
                          : tb.kind == RtfTableMap::Kind::Font ? t.DefaultNumber()
                                                               : -1;
      doc = RenumberReferences(doc, numbers, tb.tags, s, e, missing);
    }
  }
  SetBufferText(buffers, Finish(Body(doc)));
}

void MergeRtfHeaderFile(const std::string& templatePath, CRtfBufferList& buffers) {
  std::optional<std::string> text;
  if (!templatePath.empty()) {
    std::ifstream in(templatePath, std::ios::binary);
    if (in) {
      std::ostringstream ss;
      ss << in.rdbuf();
      text = ss.str();
    }
  }
  MergeRtfHeader(text, buffers);
}

}  // namespace grum::doceditor
