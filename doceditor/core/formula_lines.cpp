#include "doceditor/core/formula_lines.h"

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "docbase/formula/cdouble.h"
#include "doceditor/core/rtf_util.h"
#include "doceditor/core/script_session.h"
#include "platform/rtf/rtf_lexer.h"
#include "platform/rtf/rtf_text.h"
#include "services/settings/regsettings.h"

namespace grum::doceditor {

using grum::rtf::RtfLexer;
using grum::rtf::RtfToken;
using Kind = grum::rtf::RtfToken::Kind;

std::string_view BufferText(const CRtfBufferList& list) {
  if (list.GetCount() != 1) return {};
  std::string_view t(list.GetBuffer(0), list.GetBufferSize(0));
  while (!t.empty() && t.back() == '\0') t.remove_suffix(1);
  return t;
}

void SetBufferText(CRtfBufferList& list, std::string_view text) {
  list.Clear();
  char* b = list.AddBuffer(text.size() + 1);
  if (!text.empty()) std::memcpy(b, text.data(), text.size());
}

std::string FormatFixed(double v, int digits) {
  digits = std::clamp(digits, 0, 30);
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  return buf;
}

// ---- character classes ---------------------------------------------------------------

namespace {

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsAlpha(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsBlank(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && IsBlank(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

using ClassFn = bool (*)(unsigned char);

std::string CutCharClassRun(std::string_view text, ClassFn cls, bool fromEnd) {
  if (!fromEnd) {
    std::size_t b = 0;
    while (b < text.size() && text[b] == ' ') ++b;
    std::size_t e = b;
    while (e < text.size() && cls(static_cast<unsigned char>(text[e]))) ++e;
    return std::string(text.substr(b, e - b));
  }
  std::size_t e = text.size();
  while (e > 0 && text[e - 1] == ' ') --e;
  std::size_t b = e;
  while (b > 0 && cls(static_cast<unsigned char>(text[b - 1]))) --b;
  return std::string(text.substr(b, e - b));
}

}  // namespace

bool IsNameChar(unsigned char c) { return IsDigit(c) || IsAlpha(c) || c == '_'; }
bool IsExpressionChar(unsigned char c) {
  return IsNameChar(c) || std::strchr(" !&()*+,-./;<>@^|", c) != nullptr;
}
bool IsResultFieldChar(unsigned char c) { return IsDigit(c) || (c != 0 && std::strchr("#,-.", c) != nullptr); }
bool IsNumberChar(unsigned char c) { return IsDigit(c) || (c != 0 && std::strchr(",-.", c) != nullptr); }

std::string_view GreekName(unsigned char c) {
  static constexpr std::array<std::string_view, 26> kUpper = {
      "ALPHA", "BETA",    "CHI", "DELTA", "EPSILON", "PHI", "GAMMA",   "ETA",   "IOTA",
      "THETA", "KAPPA",   "LAMBDA", "MU", "NU",      "OMICRON", "PI",  "THETA", "RHO",
      "SIGMA", "TAU",     "UPSILON", "sigma", "OMEGA", "XI",  "PSI",   "ZETA"};
  static constexpr std::array<std::string_view, 26> kLower = {
      "alpha", "beta",  "chi",    "delta", "epsilon", "phi", "gamma", "eta", "iota",
      "phi",   "kappa", "lambda", "mu",    "nu",      "omicron", "pi", "theta", "rho",
      "sigma", "tau",   "upsilon", "pi",   "omega",   "xi",  "psi",  "zeta"};
  if (c >= 'A' && c <= 'Z') return kUpper[c - 'A'];
  if (c >= 'a' && c <= 'z') return kLower[c - 'a'];
  return {};
}

// The name of a Greek letter written as a Unicode character, as the
// Symbol letter that looks the same is named; empty for any other.
std::string_view UnicodeGreekName(long cp) {
  static constexpr std::array<std::string_view, 25> kUpper = {
      "ALPHA", "BETA",  "GAMMA",   "DELTA", "EPSILON", "ZETA", "ETA", "THETA", "IOTA",
      "KAPPA", "LAMBDA", "MU",     "NU",    "XI",      "OMICRON", "PI", "RHO", "",
      "SIGMA", "TAU",   "UPSILON", "PHI",   "CHI",     "PSI",  "OMEGA"};
  static constexpr std::array<std::string_view, 25> kLower = {
      "alpha", "beta",  "gamma",   "delta", "epsilon", "zeta", "eta", "theta", "iota",
      "kappa", "lambda", "mu",     "nu",    "xi",      "omicron", "pi", "rho", "sigma",
      "sigma", "tau",   "upsilon", "phi",   "chi",     "psi",  "omega"};
  if (cp >= 0x391 && cp <= 0x3A9) return kUpper[static_cast<std::size_t>(cp - 0x391)];
  if (cp >= 0x3B1 && cp <= 0x3C9) return kLower[static_cast<std::size_t>(cp - 0x3B1)];
  switch (cp) {
    case 0x3D1: return "THETA";  // the Symbol font's "J"
    case 0x3D5: return "phi";    // "j"
    case 0x3D6: return "pi";     // "v"
    case 0x3F5: return "epsilon";
    default: return {};
  }
}

int GetResultDigits(std::string_view text) {
  std::string t(text);
  std::replace(t.begin(), t.end(), ',', '.');
  const char* s = t.c_str();
  char* endp = nullptr;
  std::strtod(s, &endp);
  // strtod accepts "inf"/"nan" and hex; a result field is a plain decimal.
  const char* p = s;
  while (*p == ' ' || *p == '\t') ++p;
  const bool number = endp != s && (IsDigit(static_cast<unsigned char>(*p)) || *p == '-' || *p == '+' || *p == '.') &&
                      std::string(p, static_cast<const char*>(endp)).find_first_of("xXiInN") == std::string::npos;
  if (number) {
    const std::size_t dot = t.find('.');
    if (dot == std::string::npos) return 0;
    int n = 0;
    for (std::size_t i = dot + 1; i < t.size() && IsDigit(static_cast<unsigned char>(t[i])); ++i) ++n;
    return n;
  }
  const std::size_t mask = t.find("#.");
  if (mask != std::string::npos) {
    int n = 0;
    for (std::size_t i = mask + 2; i < t.size() && t[i] == '#'; ++i) ++n;
    return n;
  }
  return 2;
}

namespace {
// The signs a word processor writes for minus, times and divided-by (the
// minus sign, dashes, dots and crosses), each as the operator it stands for.
std::string WithPlainOperators(const std::string& text) {
  static constexpr std::pair<std::string_view, char> kSigns[] = {
      {"\xE2\x88\x92", '-'},  // minus sign
      {"\xE2\x80\x93", '-'},  // en dash
      {"\xE2\x80\x92", '-'},  // figure dash
      {"\xC2\xB7", '*'},       // middle dot
      {"\xE2\x8B\x85", '*'},  // dot operator
      {"\xC3\x97", '*'},       // multiplication sign
      {"\xC3\xB7", '/'},       // division sign
      {"\xE2\x88\x95", '/'},  // division slash
  };
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto& [sign, op] : kSigns) {
      if (text.compare(i, sign.size(), sign) == 0) {
        out += op;
        i += sign.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out += text[i++];
  }
  return out;
}
}  // namespace

bool IsFormulaExpression(std::string& text) {
  const std::string run = Trim(CutCharClassRun(Trim(WithPlainOperators(text)), IsExpressionChar, false));
  if (run.empty()) return false;
  text = run;
  return true;
}

bool IsFormulaName(std::string& text) {
  const std::string t = Trim(text);
  std::string upper = t;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  if (upper.find("SUMME") != std::string::npos) return false;
  const std::string e = CutCharClassRun(t, IsExpressionChar, false);
  const std::string n = CutCharClassRun(t, IsNameChar, true);
  if (n.empty() || e.size() > n.size() || IsDigit(static_cast<unsigned char>(n[0]))) return false;
  text = n;
  return true;
}

bool IsResultField(std::string& text) {
  const std::string t = Trim(text);
  const std::string e = CutCharClassRun(t, IsExpressionChar, false);
  const std::string r = CutCharClassRun(t, IsResultFieldChar, false);
  if (r.empty() || r.size() < e.size()) return false;
  text = r;
  return true;
}

namespace {

// The result field's place in the line's RTF: through the text map when the
// line came from a document, else the first occurrence after the last "=".
void LocateResult(CFormula& f) {
  f.resultPos = -1;
  f.resultLen = 0;
  if (f.result.empty()) return;
  if (!f.textMap.empty() && f.textMap.size() == f.lineText.size()) {
    const std::size_t eq = f.lineText.rfind('=');
    const std::size_t at = f.lineText.find(f.result, eq == std::string::npos ? 0 : eq);
    if (at == std::string::npos) return;
    const long b = f.textMap[at].first;
    const long e = f.textMap[at + f.result.size() - 1].second;
    // Only a field that lies in the text as written can be replaced in place.
    if (b >= 0 && e > b && static_cast<std::size_t>(e) <= f.rtf.size() &&
        f.rtf.compare(static_cast<std::size_t>(b), static_cast<std::size_t>(e - b), f.result) == 0) {
      f.resultPos = b;
      f.resultLen = e - b;
      return;
    }
  }
  const std::size_t eq = f.rtf.rfind('=');
  const std::size_t at = f.rtf.find(f.result, eq == std::string::npos ? 0 : eq);
  if (at == std::string::npos) return;
  f.resultPos = static_cast<long>(at);
  f.resultLen = static_cast<long>(f.result.size());
}

// A run whose formula gave no number left its reason "[(...)]" where the
// result stood and no digits (an empty field after the last "="): the mark
// stands for the field, so that the mended line computes again and loses
// its mark. The decimals are the default ones.
bool MarkStandsForResult(CFormula& f, const std::string& field) {
  if (field.find_first_not_of(" \t") != std::string::npos) return false;
  const std::size_t at = f.rtf.find("[(");
  if (at == std::string::npos || f.rtf.find(")]", at) == std::string::npos) return false;
  f.result.clear();
  f.resultPos = static_cast<long>(at);
  f.resultLen = 0;
  return true;
}

}  // namespace

void ParseFormula(CFormula& f) {
  f.type = CFormula::kNone;
  f.name.clear();
  f.expression.clear();
  f.result.clear();
  f.digits = 2;
  f.resultPos = -1;
  f.resultLen = 0;
  const std::string& t = f.lineText;
  const std::size_t count = static_cast<std::size_t>(std::count(t.begin(), t.end(), '='));
  if (count == 0) {
    const std::string num = CutCharClassRun(t, IsNumberChar, false);
    if (!num.empty()) {
      f.type = CFormula::kNumber;
      f.result = num;
    }
    return;
  }
  if (count >= 3) return;
  if (count == 1) {
    const std::size_t p = t.find('=');
    std::string l = t.substr(0, p), r = t.substr(p + 1);
    std::string name = l, res = r, expr = r;
    if (IsFormulaName(name) && IsResultField(res)) {
      f.type = CFormula::kAssignment;
      f.name = name;
      f.expression = res;
      f.result = res;
      f.digits = GetResultDigits(res);
      LocateResult(f);
      return;
    }
    name = l;
    if (IsFormulaName(name) && IsFormulaExpression(expr)) {
      f.type = CFormula::kAssignment;
      f.name = name;
      f.expression = expr;
      f.digits = GetResultDigits(expr);
      return;
    }
    std::string e = l;
    res = r;
    if (IsFormulaExpression(e) && IsResultField(res)) {
      f.type = CFormula::kExpression;
      f.expression = e;
      f.result = res;
      f.digits = GetResultDigits(res);
      LocateResult(f);
    } else if (e = l; IsFormulaExpression(e) && MarkStandsForResult(f, r)) {
      f.type = CFormula::kExpression;
      f.expression = e;
    }
    return;
  }
  const std::size_t p1 = t.find('=');
  const std::size_t p2 = t.find('=', p1 + 1);
  std::string l = t.substr(0, p1), m = t.substr(p1 + 1, p2 - p1 - 1), r = t.substr(p2 + 1);
  const std::string field = r;
  if (p2 == p1 + 1) {
    if (IsFormulaExpression(l) && IsResultField(r)) {
      f.type = CFormula::kExpression;
      f.expression = l;
      f.result = r;
      f.digits = GetResultDigits(r);
      LocateResult(f);
    } else if (IsFormulaExpression(l) && MarkStandsForResult(f, field)) {
      f.type = CFormula::kExpression;
      f.expression = l;
    }
    return;
  }
  if (IsFormulaName(l) && IsFormulaExpression(m) && IsResultField(r)) {
    f.type = CFormula::kAssignmentResult;
    f.name = l;
    f.expression = m;
    f.result = r;
    f.digits = GetResultDigits(r);
    LocateResult(f);
  } else if (IsFormulaName(l) && IsFormulaExpression(m) && MarkStandsForResult(f, field)) {
    f.type = CFormula::kAssignmentResult;
    f.name = l;
    f.expression = m;
  }
}

// ---- reading the RTF text ----------------------------------------------------------------

std::vector<std::uint32_t> ParseColorTable(std::string_view rtf) {
  std::vector<std::uint32_t> colours;
  RtfLexer lex(rtf);
  int depth = 0, tableDepth = -1;
  std::uint32_t r = 0, g = 0, b = 0;
  for (RtfToken t = lex.Next(); t.kind != Kind::End; t = lex.Next()) {
    if (t.kind == Kind::Open) {
      ++depth;
    } else if (t.kind == Kind::Close) {
      if (depth == tableDepth) break;
      --depth;
    } else if (tableDepth < 0) {
      if (t.kind == Kind::Word && t.name == "colortbl") tableDepth = depth;
    } else if (depth == tableDepth && t.kind == Kind::Word && t.hasParam) {
      const std::uint32_t v = static_cast<std::uint32_t>(std::clamp<long>(t.param, 0, 255));
      if (t.name == "red") r = v;
      else if (t.name == "green") g = v;
      else if (t.name == "blue") b = v;
    } else if (depth == tableDepth && t.kind == Kind::Text) {
      for (char c : t.text) {
        if (c != ';') continue;
        colours.push_back(r | (g << 8) | (b << 16));
        r = g = b = 0;
      }
    }
  }
  return colours;
}

namespace {

// Destination groups whose content is no text of the body.
bool IsSkippedDestination(std::string_view w) {
  static constexpr std::string_view kWords[] = {"fonttbl", "colortbl", "stylesheet", "info", "pict", "object",
                                                "listtable", "listoverridetable", "header", "footer", "headerl",
                                                "headerr", "footerl", "footerr", "xmlnstbl", "rsidtbl", "themedata",
                                                "colorschememapping", "latentstyles", "datastore", "fldinst"};
  return std::find(std::begin(kWords), std::end(kWords), w) != std::end(kWords);
}

std::vector<RtfToken> Tokens(std::string_view text) {
  std::vector<RtfToken> out;
  // About one token in eight bytes of RTF: a long text is not copied again and again as it grows.
  out.reserve(text.size() / 8 + 16);
  RtfLexer lex(text);
  for (RtfToken t = lex.Next(); t.kind != Kind::End; t = lex.Next()) out.push_back(t);
  return out;
}

// Index of the token after the group opened at tokens[i].
std::size_t SkipGroup(const std::vector<RtfToken>& toks, std::size_t i) {
  int depth = 0;
  for (; i < toks.size(); ++i) {
    if (toks[i].kind == Kind::Open) ++depth;
    else if (toks[i].kind == Kind::Close && --depth == 0) return i + 1;
  }
  return toks.size();
}

bool OpensSkippedGroup(const std::vector<RtfToken>& toks, std::size_t i) {
  if (i + 1 >= toks.size()) return false;
  const RtfToken& n = toks[i + 1];
  if (n.kind == Kind::Symbol && n.name == "*") return true;
  return n.kind == Kind::Word && IsSkippedDestination(n.name);
}

using grum::rtf::AppendUtf8;

struct FontInfo {
  int number = -1;
  std::string name;  // "_" removed, lower case
};

std::vector<FontInfo> ReadFonts(const std::vector<RtfToken>& toks) {
  std::vector<FontInfo> fonts;
  for (std::size_t i = 0; i < toks.size(); ++i) {
    if (toks[i].kind != Kind::Word || toks[i].name != "fonttbl") continue;
    int depth = 0;
    FontInfo cur;
    bool inName = false;
    for (std::size_t j = i + 1; j < toks.size(); ++j) {
      const RtfToken& t = toks[j];
      if (t.kind == Kind::Open) {
        if (depth == 0) {
          cur = FontInfo{};
          inName = true;
        }
        ++depth;
        if (depth > 1 && OpensSkippedGroup(toks, j)) {
          j = SkipGroup(toks, j) - 1;
          --depth;
        }
      } else if (t.kind == Kind::Close) {
        if (depth == 0) break;
        if (--depth == 0) fonts.push_back(cur);
      } else if (depth == 1 && t.kind == Kind::Word && t.name == "f" && t.hasParam && cur.number < 0) {
        cur.number = static_cast<int>(t.param);
      } else if (depth == 1 && t.kind == Kind::Text && inName) {
        for (char c : t.text) {
          if (c == ';') {
            inName = false;
            break;
          }
          if (c != '_') cur.name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
      }
    }
    for (FontInfo& f : fonts) f.name = Trim(f.name);
    break;
  }
  return fonts;
}

int FontNumberNamed(const std::vector<FontInfo>& fonts, std::string_view name) {
  for (const FontInfo& f : fonts)
    if (f.name == name) return f.number;
  return -1;
}

}  // namespace

std::string PlainText(std::string_view piece, int startFont, int symbolFont, std::vector<std::pair<long, long>>* map,
                      bool dropBrackets) {
  const std::vector<RtfToken> toks = Tokens(piece);
  std::string out;
  std::vector<std::pair<long, long>> m;
  std::vector<int> fontStack;
  int font = startFont;
  int ucSkip = 1, pendingSkip = 0;
  bool inBracket = false;
  auto emit = [&](unsigned char c, long b, long e) {
    if (dropBrackets) {
      if (inBracket) {
        if (c == ']') inBracket = false;
        return;
      }
      if (c == '[') {
        inBracket = true;
        return;
      }
    }
    if (symbolFont >= 0 && font == symbolFont) {
      const std::string_view g = GreekName(c);
      if (!g.empty()) {
        out += g;
        m.insert(m.end(), g.size(), {b, e});
        return;
      }
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
      m.emplace_back(b, e);
    } else {
      const std::size_t before = out.size();
      AppendUtf8(out, grum::rtf::Cp1252ToUnicode(c));
      m.insert(m.end(), out.size() - before, {b, e});
    }
  };
  auto emitUtf8 = [&](std::string_view s, long b, long e) {
    if (dropBrackets && inBracket) return;
    out += s;
    m.insert(m.end(), s.size(), {b, e});
  };
  for (std::size_t i = 0; i < toks.size(); ++i) {
    const RtfToken& t = toks[i];
    const long b = static_cast<long>(t.begin), e = static_cast<long>(t.end);
    switch (t.kind) {
      case Kind::Open:
        if (OpensSkippedGroup(toks, i)) {
          i = SkipGroup(toks, i) - 1;
          break;
        }
        fontStack.push_back(font);
        break;
      case Kind::Close:
        if (!fontStack.empty()) {
          font = fontStack.back();
          fontStack.pop_back();
        }
        break;
      case Kind::Text:
        for (std::size_t k = 0; k < t.text.size(); ++k) {
          if (pendingSkip > 0) {
            --pendingSkip;
            continue;
          }
          // Text of a document is UTF-8 only through \u; raw bytes are the code page's.
          emit(static_cast<unsigned char>(t.text[k]), b + static_cast<long>(k), b + static_cast<long>(k) + 1);
        }
        break;
      case Kind::Symbol:
        if (pendingSkip > 0) {
          --pendingSkip;
          break;
        }
        if (t.name == "'") {
          if (t.param >= 0) emit(static_cast<unsigned char>(t.param), b, e);
        } else if (t.name == "\\" || t.name == "{" || t.name == "}") {
          emit(static_cast<unsigned char>(t.name[0]), b, e);
        } else if (t.name == "~") {
          emit(' ', b, e);
        } else if (t.name == "_") {
          emit('-', b, e);
        }
        break;
      case Kind::Word:
        if (t.name == "f" && t.hasParam) {
          font = static_cast<int>(t.param);
        } else if (t.name == "cell" || t.name == "tab" || t.name == "line" || t.name == "par" || t.name == "row") {
          emit(' ', b, e);
        } else if (t.name == "uc" && t.hasParam) {
          ucSkip = static_cast<int>(std::clamp<long>(t.param, 0, 8));
        } else if (t.name == "u" && t.hasParam) {
          long cp = t.param < 0 ? t.param + 65536 : t.param;
          if (cp <= 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
          std::string s;
          // A Greek letter the window wrote as a character of its own is
          // named as the Symbol letter it replaces; a unit keeps it as written.
          if (const std::string_view g = UnicodeGreekName(cp); dropBrackets && !g.empty())
            s = g;
          else
            AppendUtf8(s, static_cast<char32_t>(cp));
          emitUtf8(s, b, e);
          pendingSkip = ucSkip;
        }
        break;
      default:
        break;
    }
  }
  // Commented text stays, its marks go; the marks of a sum block are no text at all.
  std::string cleaned;
  std::vector<std::pair<long, long>> cm;
  for (std::size_t k = 0; k < out.size(); ++k) {
    if (out.compare(k, 6, "/*S+*/") == 0 || out.compare(k, 6, "/*S-*/") == 0) {
      k += 5;
      continue;
    }
    if (k + 1 < out.size() && ((out[k] == '/' && out[k + 1] == '*') || (out[k] == '*' && out[k + 1] == '/'))) {
      ++k;
      continue;
    }
    cleaned += out[k];
    cm.push_back(m[k]);
  }
  if (map) *map = std::move(cm);
  return cleaned;
}

void ExtractFormulas(std::string_view rtf, std::vector<CFormula>& out, std::uint32_t colour) {
  out.clear();
  const std::vector<std::uint32_t> colours = ParseColorTable(rtf);
  int formulaNo = -1;
  for (std::size_t i = 0; i < colours.size(); ++i)
    if (colours[i] == colour) formulaNo = static_cast<int>(i);
  // A text that does not define the colour has no formula lines (and is not taken apart).
  if (formulaNo < 0) return;
  const std::vector<RtfToken> toks = Tokens(rtf);
  const std::vector<FontInfo> fonts = ReadFonts(toks);
  const int symbolFont = FontNumberNamed(fonts, "symbol");
  const int arialFont = FontNumberNamed(fonts, "arial");
  auto isSymbol = [&](int f) { return symbolFont >= 0 && f == symbolFont; };

  std::vector<long> switches{0};
  std::vector<long> sumOpen, sumClose;
  struct Piece {
    long start, end;
    int font;
  };
  std::vector<Piece> pieces;

  int depth = 0, deff = -1, font = -1;
  std::vector<int> fontStack;
  bool inRun = false;
  int runDepth = 0;
  long pieceStart = 0;
  int pieceFont = -1;
  auto endPiece = [&](long end) {
    if (end > pieceStart) pieces.push_back({pieceStart, end, pieceFont});
  };
  for (std::size_t i = 0; i < toks.size(); ++i) {
    const RtfToken& t = toks[i];
    const long b = static_cast<long>(t.begin);
    if (t.kind == Kind::Open) {
      if (OpensSkippedGroup(toks, i)) {
        i = SkipGroup(toks, i) - 1;
        continue;
      }
      ++depth;
      fontStack.push_back(font);
      continue;
    }
    if (t.kind == Kind::Close) {
      if (inRun && depth <= runDepth) {
        endPiece(b);
        inRun = false;
      }
      --depth;
      if (!fontStack.empty()) {
        const int before = font;
        font = fontStack.back();
        fontStack.pop_back();
        if (isSymbol(font) != isSymbol(before)) switches.push_back(isSymbol(font) ? -b : b);
      }
      continue;
    }
    if (t.kind == Kind::Text) {
      for (std::size_t at = t.text.find("/*S"); at != std::string_view::npos; at = t.text.find("/*S", at + 1)) {
        const std::string_view rest = t.text.substr(at);
        if (rest.substr(0, 6) == "/*S+*/") sumOpen.push_back(b + static_cast<long>(at));
        if (rest.substr(0, 6) == "/*S-*/") sumClose.push_back(b + static_cast<long>(at));
      }
      continue;
    }
    if (t.kind != Kind::Word) continue;
    if (t.name == "deff" && t.hasParam && deff < 0) {
      deff = static_cast<int>(t.param);
      if (font < 0) font = deff;
    } else if ((t.name == "f" && t.hasParam) || t.name == "plain") {
      const int before = font;
      font = t.name == "plain" ? deff : static_cast<int>(t.param);
      if (isSymbol(font) != isSymbol(before)) switches.push_back(isSymbol(font) ? -b : b);
      if (t.name == "plain" && inRun) {
        endPiece(b);
        inRun = false;
      }
    } else if (t.name == "cf") {
      // The error mark set before the tag by an earlier run belongs to the
      // line the tag begins, also when the line before is a formula line too
      // (else the mark stays outside every line and the next run adds one).
      const long taken = inRun ? pieceStart : (pieces.empty() ? 0 : pieces.back().end);
      const bool markBefore = t.hasParam && t.param == formulaNo && i > 0 && toks[i - 1].kind == Kind::Word && toks[i - 1].name == "ulwave" &&
                              toks[i - 1].end == t.begin && static_cast<long>(toks[i - 1].begin) >= taken;
      const long lineStart = markBefore ? static_cast<long>(toks[i - 1].begin) : b;
      if (inRun) {
        endPiece(lineStart);
        inRun = false;
      }
      if (t.hasParam && t.param == formulaNo) {
        inRun = true;
        runDepth = depth;
        pieceStart = lineStart;
        pieceFont = font;
      }
    } else if (inRun && (t.name == "par" || t.name == "row" || t.name == "line")) {
      // A line break inside a paragraph ends a line too: the window shows two
      // lines, and read as one the number after the break was taken for its result.
      endPiece(b);
      // The next line starts after the mark and its line end (CR LF or LF).
      std::size_t next = t.end;
      while (next < rtf.size() && (rtf[next] == '\r' || rtf[next] == '\n')) ++next;
      pieceStart = static_cast<long>(next);
      pieceFont = font;
    }
  }
  if (inRun) endPiece(static_cast<long>(rtf.size()));
  switches.push_back(static_cast<long>(rtf.size()) - 1);
  if (sumOpen.size() != sumClose.size()) sumOpen.clear(), sumClose.clear();

  for (const Piece& p : pieces) {
    CFormula f;
    f.start = p.start;
    f.end = p.end;
    f.rtf = std::string(rtf.substr(static_cast<std::size_t>(p.start), static_cast<std::size_t>(p.end - p.start)));
    f.startFont = p.font;
    f.arialFont = arialFont;
    f.symbolFont = symbolFont;
    // The switch in effect at the start, those inside, and the first after the end
    // (positions ascend, so a binary search finds the first).
    std::size_t k = static_cast<std::size_t>(
        std::upper_bound(switches.begin(), switches.end(), p.start,
                         [](long v, long sw) { return v < std::labs(sw); }) -
        switches.begin());
    if (k > 0) --k;
    for (; k < switches.size(); ++k) {
      f.fontSwitches.push_back(switches[k]);
      if (std::labs(switches[k]) > p.end) break;
    }
    f.lineText = PlainText(f.rtf, p.font, symbolFont, &f.textMap);
    if (Trim(f.lineText).empty()) continue;
    // A line belongs to a sum block when its text (its number) begins after the
    // start marker and before the end marker; the editor writes the markers into
    // the first and the last marked line.
    const std::size_t first = f.lineText.find_first_not_of(" \t\r\n");
    const long textAt = first < f.textMap.size() ? p.start + f.textMap[first].first : p.start;
    for (std::size_t k = 0; k < sumOpen.size(); ++k)
      if (sumOpen[k] < textAt && sumClose[k] > textAt) f.inSumBlock = 1;
    // The reason a run before wrote into the line ("[(…)]") is no unit.
    std::string unitText = f.rtf;
    if (const std::size_t mark = unitText.find("[("); mark != std::string::npos)
      if (const std::size_t close = unitText.find(")]", mark + 2); close != std::string::npos)
        unitText.erase(mark, close + 2 - mark);
    const std::size_t lb = unitText.rfind('['), rb = unitText.rfind(']');
    if (lb != std::string::npos && rb != std::string::npos && rb > lb)
      f.unit = Trim(PlainText(std::string_view(unitText).substr(lb + 1, rb - lb - 1), p.font, symbolFont, nullptr, false));
    out.push_back(std::move(f));
  }
}

// ---- evaluation --------------------------------------------------------------------------------

namespace {

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

bool MarkWarning(int kind) {
  CRegSettings& s = GlobalSettings();
  if (s.GetInt("Vesk", "bGenErrors", 1) == 0) return false;
  if (kind == grum::formula::kWarnOverwritten) return s.GetInt("Vesk", "bVariableOverwritten", 1) != 0;
  if (kind == grum::formula::kWarnUndefinedVariable) return s.GetInt("Vesk", "bUnknownVar", 1) != 0;
  return true;
}

}  // namespace

int EvaluateFormula(std::vector<CFormula>& formulas, std::size_t index, ScriptSession* session, CZEPParser& parser,
                    int /*mode*/, const char* prefix) {
  CFormula& f = formulas.at(index);
  f.warning = CZEPParser::CParserWarning{};
  parser.m_aWarnings.clear();
  EvaluateBuiltins(formulas, index, session, parser);
  // A built-in or script call that failed (an argument without a number, a
  // script error) left its reason here; the value put in its place is none.
  const bool callFailed = !f.warning.strText.empty();
  const std::string path = prefix ? std::string(prefix) + "\\" + f.name : f.name;
  if (f.type != CFormula::kAssignment && f.type != CFormula::kExpression && f.type != CFormula::kAssignmentResult)
    return 1;
  CDouble d(0.0, &parser);
  d.SetText(f.expression);
  const double value = d.GetValue();
  f.computed = true;
  f.value = value;
  // A formula that gives no number (an overflow, a division by zero) shows
  // its reason alone: the number its text begins with is no result.
  const bool noNumber = std::any_of(parser.m_aWarnings.begin(), parser.m_aWarnings.end(), [](const auto& w) {
    return (w.nKind & (grum::formula::kWarnError | grum::formula::kWarnDivisionByZero)) != 0;
  });
  // Nor is a value read from a name nothing defines (taken as 0): such a
  // line defines nothing, so what reads its name is refused for it rather
  // than taking 0 or the number the text begins with.
  const bool untrusted = noNumber || callFailed || std::any_of(parser.m_aWarnings.begin(), parser.m_aWarnings.end(), [](const auto& w) {
                           return (w.nKind & grum::formula::kWarnUndefinedVariable) != 0;
                         });
  // A number typed as the whole assignment is the user's text, not a result:
  // it stays, with its reason beside it.
  const bool typedNumber = f.type == CFormula::kAssignment && f.resultPos >= 0;
  std::string resultText = noNumber ? (typedNumber ? f.result : std::string()) : FormatFixed(value, f.digits);
  if (f.type == CFormula::kAssignment || f.type == CFormula::kAssignmentResult) {
    if (untrusted)
      parser.RemoveVariable(path);
    else
      parser.SetVariable(path, f.name, f.unit, value);
  }

  static constexpr std::string_view kMarker = "$$RESULT$$";
  if (f.resultPos >= 0 && static_cast<std::size_t>(f.resultPos + f.resultLen) <= f.rtf.size())
    f.rtf.replace(static_cast<std::size_t>(f.resultPos), static_cast<std::size_t>(f.resultLen), kMarker);

  // Old marks go before new ones are set, so they never pile up.
  if (f.rtf.starts_with("\\ulwave ")) f.rtf.erase(0, 8);
  if (f.rtf.ends_with("\\ulnone ")) f.rtf.erase(f.rtf.size() - 8);
  ReplaceAll(f.rtf, "\\ulwave \\", "\\");
  ReplaceAll(f.rtf, "\\ulwave", "");
  ReplaceAll(f.rtf, "\\ulnone \\", "\\");
  ReplaceAll(f.rtf, "\\ulnone ", "");
  ReplaceAll(f.rtf, "\\ulnone", "");
  if (const std::size_t a = f.rtf.find("[("); a != std::string::npos) {
    const std::size_t z = f.rtf.find(")]", a);
    if (z != std::string::npos) f.rtf.erase(a, z + 2 - a);
  }

  if (f.warning.strText.empty() && !parser.m_aWarnings.empty()) f.warning = parser.m_aWarnings.front();
  if (!f.warning.strText.empty() && MarkWarning(f.warning.nKind) && f.rtf.find("\\ulwave") == std::string::npos) {
    f.rtf.insert(0, !f.rtf.empty() && f.rtf[0] == '\\' ? "\\ulwave" : "\\ulwave ");
    f.rtf += "\\ulnone ";
    resultText += "[(" + EscapeRtfText(f.warning.strText) + ")]";
  }
  ReplaceAll(f.rtf, kMarker, resultText);
  return 1;
}

void EvaluateFormulas(CRtfBufferList& buffers, std::uint32_t colour, std::vector<CFormula>& formulas,
                      ScriptSession* session, CZEPParser* parent, CZEPParser* parser, int mode, const char* prefix) {
  const std::string text(BufferText(buffers));
  ExtractFormulas(text, formulas, colour);
  CZEPParser own;
  CZEPParser& p = parser ? *parser : own;
  CZEPParser* const oldParent = p.m_pParent;
  if (parent) p.m_pParent = parent;
  // The lines of one pass share one time budget: twenty runaway lines cost
  // what one does.
  const ScriptSession::SharedBudget budget(session);
  for (std::size_t i = 0; i < formulas.size(); ++i) {
    ParseFormula(formulas[i]);
    EvaluateFormula(formulas, i, session, p, mode, prefix);
  }
  p.m_pParent = oldParent;
  // Without formula lines the text stays in the buffer it is in, when that
  // already ends as SetBufferText ends it (one NUL).
  if (formulas.empty() && buffers.GetCount() == 1 && buffers.GetBufferSize(0) == text.size() + 1 &&
      buffers.GetBuffer(0)[text.size()] == '\0')
    return;
  std::string out = text;
  for (std::size_t i = formulas.size(); i-- > 0;) {
    const CFormula& f = formulas[i];
    out.replace(static_cast<std::size_t>(f.start), static_cast<std::size_t>(f.end - f.start), f.rtf);
  }
  SetBufferText(buffers, out);
}

}  // namespace grum::doceditor
