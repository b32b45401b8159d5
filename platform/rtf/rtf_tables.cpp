#include "platform/rtf/rtf_tables.h"

#include <algorithm>
#include <limits>
#include <string>
#include <unordered_set>

#include "platform/rtf/rtf_lexer.h"

namespace grum::rtf {
namespace {

using Kind = RtfToken::Kind;

bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string Trim(std::string s) {
  const auto notBlank = [](unsigned char c) { return c != ' ' && c != '\t'; };
  s.erase(s.begin(), std::find_if(s.begin(), s.end(), notBlank));
  s.erase(std::find_if(s.rbegin(), s.rend(), notBlank).base(), s.end());
  return s;
}

// Collects an entry's name: plain text up to the first ";".
struct NameCollector {
  std::string name;
  bool done = false;
  void Add(std::string_view text) {
    if (done) return;
    const std::size_t semi = text.find(';');
    name.append(text.substr(0, semi));
    if (semi != std::string_view::npos) done = true;
  }
  std::string Result() const { return Trim(name); }
};

// The group that starts at the lexer's position (its "{" already read) up to
// and including its "}"; the lexer stands after it.
void SkipGroup(RtfLexer& lex) {
  int depth = 1;
  while (depth > 0) {
    const RtfToken t = lex.Next();
    if (t.kind == Kind::End) return;
    if (t.kind == Kind::Open) ++depth;
    if (t.kind == Kind::Close) --depth;
  }
}

// First control word of a group whose "{" was just read ("*" skipped).
std::string_view GroupDestination(RtfLexer lex, bool* starred) {
  RtfToken t = lex.Next();
  *starred = false;
  if (t.kind == Kind::Symbol && t.name == "*") {
    *starred = true;
    t = lex.Next();
  }
  return t.kind == Kind::Word ? t.name : std::string_view();
}

void ReadFontTable(std::string_view src, RtfLexer& lex, RtfHeaderTables& out) {
  out.hasFonts = true;
  // Entries are groups; very old files list them without braces.
  RtfFontEntry loose;
  NameCollector looseName;
  std::size_t looseBegin = 0;
  bool looseOpen = false;
  for (;;) {
    RtfToken t = lex.Next();
    if (t.kind == Kind::End || t.kind == Kind::Close) break;
    if (t.kind == Kind::Open) {
      RtfFontEntry e;
      NameCollector name;
      const std::size_t begin = t.begin;
      int depth = 1;
      std::size_t end = t.end;
      while (depth > 0) {
        RtfToken u = lex.Next();
        if (u.kind == Kind::End) break;
        end = u.end;
        if (u.kind == Kind::Open) {
          ++depth;
        } else if (u.kind == Kind::Close) {
          --depth;
        } else if (depth == 1 && u.kind == Kind::Word && u.hasParam && u.name == "f") {
          e.number = static_cast<int>(u.param);
        } else if (depth == 1 && u.kind == Kind::Word && u.hasParam && u.name == "fcharset") {
          e.charset = static_cast<int>(u.param);
        } else if (depth == 1 && u.kind == Kind::Text) {
          name.Add(u.text);
        }
      }
      e.name = name.Result();
      e.text.assign(src.substr(begin, end - begin));
      out.fonts.push_back(std::move(e));
    } else if (t.kind == Kind::Word && t.hasParam && t.name == "f") {
      loose = RtfFontEntry{};
      loose.number = static_cast<int>(t.param);
      looseName = NameCollector{};
      looseBegin = t.begin;
      looseOpen = true;
    } else if (looseOpen && t.kind == Kind::Word && t.hasParam && t.name == "fcharset") {
      loose.charset = static_cast<int>(t.param);
    } else if (looseOpen && t.kind == Kind::Text) {
      looseName.Add(t.text);
      if (looseName.done) {
        loose.name = looseName.Result();
        const std::size_t semi = t.text.find(';');
        const std::size_t end = t.begin + semi + 1;
        loose.text = "{" + std::string(src.substr(looseBegin, end - looseBegin)) + "}";
        out.fonts.push_back(loose);
        looseOpen = false;
      }
    }
  }
}

void ReadColourTable(RtfLexer& lex, RtfHeaderTables& out) {
  out.hasColours = true;
  RtfColourEntry cur;
  bool any = false;
  int depth = 1;
  while (depth > 0) {
    RtfToken t = lex.Next();
    if (t.kind == Kind::End) break;
    if (t.kind == Kind::Open) ++depth;
    if (t.kind == Kind::Close) --depth;
    if (depth != 1) continue;
    if (t.kind == Kind::Word && t.hasParam) {
      const int v = static_cast<int>(std::clamp(t.param, 0L, 255L));
      if (t.name == "red") cur.red = v, any = true;
      if (t.name == "green") cur.green = v, any = true;
      if (t.name == "blue") cur.blue = v, any = true;
    } else if (t.kind == Kind::Text) {
      for (char c : t.text) {
        if (c != ';') continue;
        cur.isDefault = !any;
        out.colours.push_back(cur);
        cur = RtfColourEntry{};
        any = false;
      }
    }
  }
}

void ReadStyleSheet(std::string_view src, RtfLexer& lex, RtfHeaderTables& out) {
  out.hasStyles = true;
  for (;;) {
    RtfToken t = lex.Next();
    if (t.kind == Kind::End || t.kind == Kind::Close) break;
    if (t.kind != Kind::Open) continue;
    bool starred = false;
    if (GroupDestination(lex, &starred) == "latentstyles") {
      SkipGroup(lex);
      continue;
    }
    RtfStyleEntry e;
    NameCollector name;
    const std::size_t begin = t.begin;
    std::size_t end = t.end;
    int depth = 1;
    while (depth > 0) {
      RtfToken u = lex.Next();
      if (u.kind == Kind::End) break;
      end = u.end;
      if (u.kind == Kind::Open) {
        ++depth;
      } else if (u.kind == Kind::Close) {
        --depth;
      } else if (depth == 1 && u.kind == Kind::Word && u.hasParam) {
        const char k = StyleReferenceKind(u.name);
        if (k != 0) e.kind = k, e.number = static_cast<int>(u.param);
      } else if (depth == 1 && u.kind == Kind::Text) {
        name.Add(u.text);
      }
    }
    e.name = name.Result();
    e.text.assign(src.substr(begin, end - begin));
    out.styles.push_back(std::move(e));
  }
}

const std::unordered_set<std::string_view>& HeaderDestinations() {
  static const std::unordered_set<std::string_view> k = {
      "fonttbl", "colortbl", "stylesheet", "info", "listtable", "listoverridetable", "revtbl", "rsidtbl",
      "filetbl", "pgdsctbl", "header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr",
      "footerf", "generator", "xmlnstbl", "themedata", "colorschememapping", "datastore", "latentstyles",
      "defchp", "defpap", "mmathPr", "userprops", "template", "wgrffmtfilter", "ftnsep", "ftnsepc",
      "aftnsep", "aftnsepc", "pgptbl", "protusertbl", "docvar", "nextfile"};
  return k;
}

const std::unordered_set<std::string_view>& DocumentWords() {
  static const std::unordered_set<std::string_view> k = {
      "rtf", "ansi", "mac", "pc", "pca", "ansicpg", "deff", "adeff", "stshfdbch", "stshfloch", "stshfhich",
      "stshfbi", "deflang", "deflangfe", "adeflang", "paperw", "paperh", "margl", "margr", "margt", "margb",
      "gutter", "margmirror", "landscape", "viewkind", "viewscale", "viewzk", "viewbksp", "deftab", "fet",
      "ftnbj", "aenddoc", "facingp", "sectd", "pgnstarts", "pgnrestart", "pgncont", "pgndec", "titlepg",
      "headery", "footery", "pgwsxn", "pghsxn", "marglsxn", "margrsxn", "margtsxn", "margbsxn", "lndscpsxn",
      "guttersxn", "sectdefaultcl", "sftnbj", "rsidroot", "themelang", "themelangfe", "themelangcs",
      "horzdoc", "vertdoc", "formshade", "pgbrdrhead", "pgbrdrfoot", "nouicompat", "htmautsp"};
  return k;
}

}  // namespace

// ---- tables ------------------------------------------------------------------------------------------

int RtfHeaderTables::FindFont(std::string_view name, int charset) const {
  for (const auto& f : fonts) {
    if (f.charset == charset && SameNoCase(f.name, name)) return f.number;
  }
  return -1;
}

const RtfFontEntry* RtfHeaderTables::FontByNumber(int number) const {
  for (const auto& f : fonts) {
    if (f.number == number) return &f;
  }
  return nullptr;
}

int RtfHeaderTables::FindColour(int red, int green, int blue) const {
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const auto& c = colours[i];
    if (!c.isDefault && c.red == red && c.green == green && c.blue == blue) return static_cast<int>(i);
  }
  return -1;
}

int RtfHeaderTables::AddColour(int red, int green, int blue) {
  const int found = FindColour(red, green, blue);
  if (found >= 0) return found;
  if (colours.empty()) colours.push_back(RtfColourEntry{true, 0, 0, 0});
  colours.push_back(RtfColourEntry{false, red, green, blue});
  hasColours = true;
  return static_cast<int>(colours.size()) - 1;
}

int RtfHeaderTables::FindStyle(char kind, std::string_view name) const {
  for (const auto& s : styles) {
    if (s.kind == kind && SameNoCase(s.name, name)) return s.number;
  }
  return -1;
}

const RtfStyleEntry* RtfHeaderTables::StyleByNumber(char kind, int number) const {
  for (const auto& s : styles) {
    if (s.kind == kind && s.number == number) return &s;
  }
  return nullptr;
}

int FreeFontNumberAmong(std::vector<int> used) {
  if (used.empty()) return 0;
  std::sort(used.begin(), used.end());
  if (used.back() < std::numeric_limits<int>::max()) return std::max(0, used.back() + 1);
  int n = 0;
  for (int u : used)
    if (u == n) ++n;
  return n;
}

int RtfHeaderTables::FreeFontNumber() const {
  std::vector<int> used;
  used.reserve(fonts.size());
  for (const auto& f : fonts) used.push_back(f.number);
  return FreeFontNumberAmong(std::move(used));
}

std::string RtfHeaderTables::FontTableRtf() const {
  std::string out = "{\\fonttbl";
  for (const auto& f : fonts) out += f.text;
  out += "}";
  return out;
}

std::string RtfHeaderTables::ColourTableRtf() const {
  std::string out = "{\\colortbl";
  for (const auto& c : colours) {
    if (!c.isDefault) {
      out += "\\red" + std::to_string(c.red) + "\\green" + std::to_string(c.green) + "\\blue" +
             std::to_string(c.blue);
    }
    out += ";";
  }
  out += "}";
  return out;
}

std::string RtfHeaderTables::StyleSheetRtf() const {
  std::string out = "{\\stylesheet";
  for (const auto& s : styles) out += s.text;
  out += "}";
  return out;
}

// ---- reading -----------------------------------------------------------------------------------------

bool LooksLikeRtf(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  while (!text.empty() && (text[0] == ' ' || text[0] == '\t' || text[0] == '\r' || text[0] == '\n')) {
    text.remove_prefix(1);
  }
  return text.substr(0, 5) == "{\\rtf";
}

RtfHeaderTables ReadHeaderTables(std::string_view rtf) {
  RtfHeaderTables out;
  RtfLexer lex(rtf);
  int depth = 0;
  for (;;) {
    RtfToken t = lex.Next();
    if (t.kind == Kind::End) break;
    if (t.kind == Kind::Close) {
      if (--depth <= 0) break;  // end of the document's group
      continue;
    }
    if (t.kind == Kind::Word && depth == 1 && t.name == "deff" && t.hasParam) {
      out.defaultFont = static_cast<int>(t.param);
      continue;
    }
    if (t.kind != Kind::Open) continue;
    ++depth;
    if (depth != 2) continue;
    bool starred = false;
    const std::string_view dest = GroupDestination(lex, &starred);
    if (dest == "fonttbl" || dest == "colortbl" || dest == "stylesheet") {
      if (starred) lex.Next();
      lex.Next();  // the destination word
      if (dest == "fonttbl") ReadFontTable(rtf, lex, out);
      if (dest == "colortbl") ReadColourTable(lex, out);
      if (dest == "stylesheet") ReadStyleSheet(rtf, lex, out);
      --depth;  // the readers consumed the closing brace
    } else if (!dest.empty() && HeaderDestinations().count(dest) != 0) {
      SkipGroup(lex);
      --depth;
    }
  }
  return out;
}

bool IsFontReference(std::string_view w) { return w == "f" || w == "af"; }

bool IsColourReference(std::string_view w) {
  static const std::unordered_set<std::string_view> k = {
      "cf", "cb", "highlight", "chcbpat", "chcfpat", "cbpat", "cfpat", "clcbpat", "clcfpat", "trcbpat",
      "trcfpat", "brdrcf", "ulc", "clcbpatraw", "clcfpatraw", "trcbpatraw", "trcfpatraw"};
  return k.count(w) != 0;
}

char StyleReferenceKind(std::string_view w) {
  if (w == "s") return 's';
  if (w == "cs") return 'c';
  if (w == "ts") return 't';
  if (w == "ds") return 'd';
  return 0;
}

std::string ExtractBody(std::string_view rtf, const RtfWordMap& map) {
  std::string out;
  RtfLexer lex(rtf);
  int depth = 0;
  for (;;) {
    RtfToken t = lex.Next();
    if (t.kind == Kind::End) break;
    if (t.kind == Kind::Open) {
      if (depth == 1) {
        bool starred = false;
        const std::string_view dest = GroupDestination(lex, &starred);
        if (!dest.empty() && HeaderDestinations().count(dest) != 0) {
          SkipGroup(lex);
          continue;
        }
      }
      if (depth >= 1) out += '{';
      ++depth;
      continue;
    }
    if (t.kind == Kind::Close) {
      --depth;
      if (depth <= 0) break;
      out += '}';
      continue;
    }
    if (depth < 1) continue;  // nothing before the top group counts
    if (t.kind == Kind::Word) {
      if (depth == 1 && DocumentWords().count(t.name) != 0) continue;
      if (t.hasParam && map) {
        long p = t.param;
        if (!map(t.name, p)) continue;
        AppendWord(out, t.name, true, p);
        continue;
      }
    }
    AppendToken(out, t);
  }
  while (depth > 1) {  // a document cut short still gives balanced RTF
    out += '}';
    --depth;
  }
  return out;
}

}  // namespace grum::rtf
