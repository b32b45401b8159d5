#include "platform/rtf/rtf_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace grum::rtf {
namespace {

// Windows-1252 bytes 0x80 to 0x9F; 0 where the code page defines nothing.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Next code point of a UTF-8 text; a byte that does not start a valid sequence
// is taken as Windows-1252 and consumed alone.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  }
  bool ok = len != 0 && i + static_cast<std::size_t>(len) <= s.size();
  for (int k = 1; ok && k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    if ((b & 0xC0) != 0x80) {
      ok = false;
    } else {
      cp = (cp << 6) | (b & 0x3F);
    }
  }
  // Overlong forms, surrogates and values beyond Unicode are not valid UTF-8.
  if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
  if (!ok) {
    ++i;
    return Cp1252ToUnicode(b0);
  }
  i += static_cast<std::size_t>(len);
  return cp;
}

void AppendUnicodeUnit(std::string& out, char32_t unit, char32_t fallbackOf) {
  // RTF takes signed 16-bit numbers.
  const long n = unit > 32767 ? static_cast<long>(unit) - 65536 : static_cast<long>(unit);
  out += "\\u";
  out += std::to_string(n);
  const unsigned char fb = UnicodeToCp1252(fallbackOf);
  if (fb != 0) {
    static const char kHex[] = "0123456789abcdef";
    out += "\\'";
    out += kHex[fb >> 4];
    out += kHex[fb & 0xF];
  } else {
    out += '?';
  }
}

}  // namespace

char32_t Cp1252ToUnicode(unsigned char b) {
  if (b >= 0x80 && b < 0xA0 && kCp1252High[b - 0x80] != 0) return kCp1252High[b - 0x80];
  return b;
}

unsigned char UnicodeToCp1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<unsigned char>(cp);
  for (int k = 0; k < 32; ++k) {
    if (kCp1252High[k] != 0 && kCp1252High[k] == cp) return static_cast<unsigned char>(0x80 + k);
  }
  return 0;
}

bool IsWellFormedUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) { ++i; continue; }
    if ((c & 0xE0) == 0xC0) { n = 1; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { n = 2; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { n = 3; cp = c & 0x07; }
    else return false;
    if (i + n >= s.size()) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += n + 1;
  }
  return true;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string EscapeText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() + 8);
  std::size_t i = 0;
  while (i < utf8.size()) {
    const char32_t cp = NextCodePoint(utf8, i);
    if (cp == '\\' || cp == '{' || cp == '}') {
      out += '\\';
      out += static_cast<char>(cp);
    } else if (cp == '\n') {
      out += "\\line ";
    } else if (cp == '\t') {
      out += "\\tab ";
    } else if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) {
      // control characters print nothing
    } else if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x10000) {
      AppendUnicodeUnit(out, cp, cp);
    } else {
      const char32_t v = cp - 0x10000;
      AppendUnicodeUnit(out, 0xD800 + (v >> 10), 0);
      AppendUnicodeUnit(out, 0xDC00 + (v & 0x3FF), 0);
    }
  }
  return out;
}

std::string FormatFixed(double value, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > 30) decimals = 30;
  // Rounded once, half away from zero: the same value reached by two sums
  // (the two sides of a support) differs in its last bits, and a printed
  // -253.125 must read -253.13 on both sides, not -253.12 on one.
  if (std::isfinite(value) && decimals <= 15) {
    // The powers of ten are exact doubles up to 1e22: a table gives what
    // pow gives, without its cost (a table of thousands of loads is
    // formatted on every visit of its page).
    static constexpr double kPowersOfTen[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double scale = kPowersOfTen[decimals];
    const double scaled = value * scale;
    // "On a half" means within the noise of a solved value: the transfer
    // matrices carry a symmetric beam's 10.125 to 10.124999999999975 on one
    // side (some twenty units in the last place), so the tolerance is a
    // millionth of a millionth of the scaled value, at least 16 units in its
    // last place and never 0.05 of a unit (a share that took 1234567.894 for
    // a half). Beyond 2^53 a double holds no fraction.
    if (std::fabs(scaled) < 9007199254740992.0) {
      const double whole = std::trunc(scaled);
      const double frac = std::fabs(scaled - whole);
      const double ulp = std::nextafter(std::fabs(scaled), HUGE_VAL) - std::fabs(scaled);
      const double tol = std::min(std::max(16.0 * ulp, 1e-12 * std::fabs(scaled)), 0.05);
      if (std::fabs(frac - 0.5) <= tol) value = (whole + (scaled < 0 ? -1.0 : 1.0)) / scale;
    }
  }
  // Exact digits of the double either way; to_chars without the cost of a
  // format string.
  std::string s;
  char digits[400];
  if (std::isfinite(value)) {
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    if (ec == std::errc()) s.assign(digits, end);
  }
  if (s.empty()) s = fmt::format("{:.{}f}", value, decimals);
  if (!s.empty() && s[0] == '-' && std::isfinite(value)) {
    bool allZero = true;
    for (std::size_t k = 1; k < s.size(); ++k) {
      if (s[k] != '0' && s[k] != '.') {
        allZero = false;
        break;
      }
    }
    if (allZero) s.erase(0, 1);
  }
  return s;
}

}  // namespace grum::rtf
