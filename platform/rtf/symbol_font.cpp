#include "platform/rtf/symbol_font.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

#include "platform/rtf/rtf_lexer.h"

namespace grum::rtf {

namespace {

struct SymbolTable {
  char32_t to[256] = {};
  SymbolTable() {
    static const char32_t kUpper[26] = {0x391, 0x392, 0x3A7, 0x394, 0x395, 0x3A6, 0x393, 0x397, 0x399,
                                        0x3D1, 0x39A, 0x39B, 0x39C, 0x39D, 0x39F, 0x3A0, 0x398, 0x3A1,
                                        0x3A3, 0x3A4, 0x3A5, 0x3C2, 0x3A9, 0x39E, 0x3A8, 0x396};
    static const char32_t kLower[26] = {0x3B1, 0x3B2, 0x3C7, 0x3B4, 0x3B5, 0x3C6, 0x3B3, 0x3B7, 0x3B9,
                                        0x3D5, 0x3BA, 0x3BB, 0x3BC, 0x3BD, 0x3BF, 0x3C0, 0x3B8, 0x3C1,
                                        0x3C3, 0x3C4, 0x3C5, 0x3D6, 0x3C9, 0x3BE, 0x3C8, 0x3B6};
    for (int i = 0; i < 26; ++i) {
      to['A' + i] = kUpper[i];
      to['a' + i] = kLower[i];
    }
    const std::pair<int, char32_t> ascii[] = {{0x22, 0x2200}, {0x24, 0x2203}, {0x27, 0x220B}, {0x2A, 0x2217},
                                              {0x2D, 0x2212}, {0x40, 0x2245}, {0x5C, 0x2234}, {0x5E, 0x22A5},
                                              {0x60, 0x203E}, {0x7E, 0x223C}};
    for (auto [code, u] : ascii) to[code] = u;
    // 0xA1 … 0xFE; 0xF0 has no sign.
    static const char32_t kHigh[94] = {
        0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663, 0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191,
        0x2192, 0x2193, 0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022, 0x00F7, 0x2260, 0x2261,
        0x2248, 0x2026, 0x2502, 0x23AF, 0x21B5, 0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229,
        0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209, 0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122,
        0x220F, 0x221A, 0x22C5, 0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3, 0x25CA, 0x2329,
        0xF0E2, 0xF0E3, 0xF0E4, 0x2211, 0x239B, 0x239C, 0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8, 0x23A9,
        0x23AA, 0,      0x232A, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F, 0x23A0, 0x23A4, 0x23A5, 0x23A6,
        0x23AB, 0x23AC, 0x23AD};
    for (int i = 0; i < 94; ++i) to[0xA1 + i] = kHigh[i];
  }
};

const SymbolTable& Symbols() {
  static const SymbolTable t;
  return t;
}

using Kind = RtfToken::Kind;

enum class Frame { Body, FontTable, Data };

struct Group {
  Frame frame = Frame::Body;
  long font = -1;  // -1: the default font
};

bool IsDataDestination(std::string_view w) {
  static const std::string_view k[] = {"colortbl", "stylesheet", "info",        "pict",      "object",
                                       "objdata",  "listtable",  "listoverridetable", "themedata", "datastore",
                                       "xmlnstbl", "fldinst",    "revtbl",      "rsidtbl",   "generator",
                                       "latentstyles"};
  return std::find(std::begin(k), std::end(k), w) != std::end(k);
}

// The Unicode character a report reader should show for the code.
char32_t ShownSign(unsigned char code) {
  char32_t u = SymbolFontToUnicode(code);
  // The sans-serif signs look like the serif ones.
  if (u >= 0xF0E2 && u <= 0xF0E4) u = SymbolFontToUnicode(static_cast<unsigned char>(code - 0x10));
  return u;
}

void AppendConverted(std::string& out, unsigned char code) {
  long v = static_cast<long>(ShownSign(code));
  if (v > 32767) v -= 65536;
  out += "\\u" + std::to_string(v) + " ";
  // The old form as the fallback of readers without Unicode.
  static const char kHex[] = "0123456789abcdef";
  if (code == '\\' || code == '{' || code == '}') {
    out += '\\';
    out += static_cast<char>(code);
  } else if (code < 0x20 || code >= 0x80) {
    out += "\\'";
    out += kHex[code >> 4];
    out += kHex[code & 0xF];
  } else {
    out += static_cast<char>(code);
  }
}

}  // namespace

char32_t SymbolFontToUnicode(unsigned char code) {
  const char32_t u = Symbols().to[code];
  return u != 0 ? u : static_cast<char32_t>(code);
}

std::string SymbolTextAsUnicode(std::string_view rtf) {
  std::map<long, bool> symbolFonts;  // font number -> is a Symbol font
  long deff = 0;
  std::vector<Group> stack{Group{}};
  bool groupStart = false;
  // The font table entry being read.
  long entryNumber = -1;
  long entryCharset = 0;
  std::string entryName;
  auto finishEntry = [&] {
    if (entryNumber < 0) return;
    std::string n;
    for (char c : entryName)
      if (c != ' ') n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    symbolFonts[entryNumber] = entryCharset == 2 || n == "symbol";
    entryNumber = -1;
    entryCharset = 0;
    entryName.clear();
  };
  auto inSymbol = [&] {
    const Group& g = stack.back();
    if (g.frame != Frame::Body) return false;
    const auto it = symbolFonts.find(g.font < 0 ? deff : g.font);
    return it != symbolFonts.end() && it->second;
  };

  std::string out;
  out.reserve(rtf.size() + rtf.size() / 8);
  std::size_t copied = 0;  // source bytes up to here are in `out`
  bool ucOpen = false;
  auto closeUc = [&] {
    if (ucOpen) out += '}';
    ucOpen = false;
  };
  auto openUc = [&] {
    if (!ucOpen) out += "{\\uc1 ";
    ucOpen = true;
  };

  RtfLexer lex(rtf, true);
  for (RtfToken t = lex.Next(); t.kind != Kind::End; t = lex.Next()) {
    const bool wasGroupStart = groupStart;
    groupStart = false;
    if (wasGroupStart && stack.back().frame == Frame::Body) {
      if ((t.kind == Kind::Symbol && t.name == "*") || (t.kind == Kind::Word && IsDataDestination(t.name)))
        stack.back().frame = Frame::Data;
      else if (t.kind == Kind::Word && t.name == "fonttbl")
        stack.back().frame = Frame::FontTable;
    } else if (wasGroupStart && stack.back().frame == Frame::FontTable && t.kind == Kind::Symbol && t.name == "*") {
      stack.back().frame = Frame::Data;
    }

    const bool symbolChar =
        inSymbol() && (t.kind == Kind::Text ||
                       (t.kind == Kind::Symbol && ((t.name == "'" && t.param >= 0) || t.name == "\\" ||
                                                   t.name == "{" || t.name == "}")));
    if (!symbolChar) {
      closeUc();
      out.append(rtf.substr(copied, t.end - copied));
      copied = t.end;
    } else {
      // Line breaks between tokens are no text.
      out.append(rtf.substr(copied, t.begin - copied));
      copied = t.end;
      if (t.kind == Kind::Text) {
        const std::string_view s = t.text;
        for (std::size_t i = 0; i < s.size(); ++i) {
          // The comment marks stay plain text: the report hides what lies between.
          if (i + 1 < s.size() && ((s[i] == '/' && s[i + 1] == '*') || (s[i] == '*' && s[i + 1] == '/'))) {
            closeUc();
            out.append(s.substr(i, 2));
            ++i;
            continue;
          }
          openUc();
          AppendConverted(out, static_cast<unsigned char>(s[i]));
        }
      } else {
        openUc();
        AppendConverted(out, t.name == "'" ? static_cast<unsigned char>(t.param)
                                           : static_cast<unsigned char>(t.name[0]));
      }
      continue;
    }

    Group& g = stack.back();
    switch (t.kind) {
      case Kind::Open:
        stack.push_back(g);
        groupStart = true;
        break;
      case Kind::Close:
        if (g.frame == Frame::FontTable) finishEntry();
        if (stack.size() > 1) stack.pop_back();
        break;
      case Kind::Word:
        if (g.frame == Frame::FontTable) {
          if (t.name == "f" && t.hasParam) {
            finishEntry();
            entryNumber = t.param;
          } else if (t.name == "fcharset" && t.hasParam) {
            entryCharset = t.param;
          }
        } else if (g.frame == Frame::Body) {
          if (t.name == "f" && t.hasParam) g.font = t.param;
          else if (t.name == "plain") g.font = -1;
          else if (t.name == "deff" && t.hasParam) deff = t.param;
        }
        break;
      case Kind::Text:
        if (g.frame == Frame::FontTable) {
          for (char c : t.text) {
            if (c == ';') finishEntry();
            else if (entryNumber >= 0) entryName += c;
          }
        }
        break;
      default:
        break;
    }
  }
  closeUc();
  out.append(rtf.substr(copied));
  return out;
}

}  // namespace grum::rtf
