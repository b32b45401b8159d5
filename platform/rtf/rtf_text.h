// RTF content built from two kinds of pieces: control words written by the
// program, and text that comes from users (descriptions, titles, units,
// variable names). The text is always escaped here, by EscapeText, so a "{",
// "}" or "\" typed by a user can never change the structure of a document.
//
//   RtfText("Länge {m}")                       plain text, escaped
//   RtfText::Rtf("\\qc ") + name               control words, then text
//   RtfText::Format("\\ql\\cf2 {} = {:.{}f}\\cf1  {}", name, value, digits, unit)
//
// Format takes an RTF pattern written by the program (fmt syntax); string
// arguments are escaped, RtfText arguments are inserted as they are, numbers
// are formatted by fmt, which ignores the process locale (decimal point ".").
//
// Input text is UTF-8. Non-ASCII characters become \uN followed by the
// Windows-1252 byte (\'xx) as the fallback for readers without Unicode, or
// "?" when that code page lacks the character. A byte that is not valid UTF-8
// is taken as a Windows-1252 character, as older files were written.
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace grum::rtf {

// RTF for plain UTF-8 text: "\", "{", "}" escaped, non-ASCII as \uN with a
// fallback character, line feed as \line, tab as \tab, other control characters
// dropped.
std::string EscapeText(std::string_view utf8);

// Appends the UTF-8 form of a code point (invalid ones become U+FFFD).
void AppendUtf8(std::string& out, char32_t cp);
// True when the bytes are well-formed UTF-8: no overlong forms, surrogates or
// values past U+10FFFF.
bool IsWellFormedUtf8(std::string_view s);
// Unicode code point of a Windows-1252 byte (undefined bytes map to themselves).
char32_t Cp1252ToUnicode(unsigned char b);
// Windows-1252 byte of a code point, or 0 when the code page lacks it.
unsigned char UnicodeToCp1252(char32_t cp);

// Fixed notation with `decimals` decimals (negative counts as 0), "." as the
// decimal point whatever the locale; a result that rounds to zero carries no
// minus sign ("0.00", never "-0.00"). A value on a half (within rounding
// noise) rounds away from zero, so one value always prints one way.
std::string FormatFixed(double value, int decimals);

class RtfText {
 public:
  RtfText() = default;
  // Plain text (implicit, so a std::string or a literal can be passed where
  // RtfText is expected; it is escaped).
  RtfText(const char* plain) : rtf_(EscapeText(plain ? std::string_view(plain) : std::string_view())) {}
  RtfText(std::string_view plain) : rtf_(EscapeText(plain)) {}
  RtfText(const std::string& plain) : rtf_(EscapeText(plain)) {}

  // A fragment of RTF written by the program (control words, groups), taken as it is.
  static RtfText Rtf(std::string_view rtf) {
    RtfText t;
    t.rtf_.assign(rtf);
    return t;
  }

  template <typename... Args>
  static RtfText Format(std::string_view rtfPattern, const Args&... args);

  // Appends plain text (escaped).
  RtfText& Append(std::string_view plain) {
    rtf_ += EscapeText(plain);
    return *this;
  }
  // Appends RTF written by the program.
  RtfText& AppendRtf(std::string_view rtf) {
    rtf_.append(rtf);
    return *this;
  }
  RtfText& operator+=(const RtfText& other) {
    rtf_ += other.rtf_;
    return *this;
  }

  const std::string& rtf() const { return rtf_; }
  bool empty() const { return rtf_.empty(); }

 private:
  template <typename T>
  static auto Arg(const T& v) {
    if constexpr (std::is_same_v<T, RtfText>) {
      return v.rtf_;
    } else if constexpr (std::is_same_v<T, char>) {
      return EscapeText(std::string_view(&v, 1));
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      return EscapeText(std::string_view(v));
    } else {
      return v;
    }
  }

  std::string rtf_;
};

inline RtfText operator+(RtfText a, const RtfText& b) {
  a += b;
  return a;
}

template <typename... Args>
RtfText RtfText::Format(std::string_view rtfPattern, const Args&... args) {
  auto converted = std::make_tuple(Arg(args)...);
  return Rtf(std::apply(
      [&](auto&... a) { return fmt::vformat(fmt::string_view(rtfPattern.data(), rtfPattern.size()),
                                            fmt::make_format_args(a...)); },
      converted));
}

}  // namespace grum::rtf
