// Escaping of user text, number formatting and the brace checks of the RTF
// writer's text helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <locale>
#include <string>
#include <vector>

#include "platform/rtf/rtf_lexer.h"
#include "platform/rtf/rtf_reader.h"
#include "platform/rtf/rtf_tables.h"
#include "platform/rtf/rtf_text.h"

namespace grum::rtf {
namespace {

// Expected RTF written out by hand: code point in decimal (RTF's \uN is a
// signed 16-bit number), then the Windows-1252 byte as the fallback, or "?"
// when that code page lacks the character.
TEST(RtfEscape, UserTextBecomesInertRtf) {
  struct Case {
    const char* utf8;
    const char* rtf;
  };
  const Case cases[] = {
      {"a{b}c\\d", "a\\{b\\}c\\\\d"},
      {"L\xC3\xA4nge", "L\\u228\\'e4nge"},                    // ä U+00E4 = 228, cp1252 0xE4
      {"\xC3\x9C\xC3\x9F", "\\u220\\'dc\\u223\\'df"},         // Ü ß
      {"m\xC2\xB2 m\xC2\xB3", "m\\u178\\'b2 m\\u179\\'b3"},   // ² ³
      {"\xCF\x86", "\\u966?"},                                  // φ U+03C6, not in cp1252
      {"\xE2\x89\xA4", "\\u8804?"},                             // ≤ U+2264
      {"\xE2\x82\xAC", "\\u8364\\'80"},                         // € U+20AC is 0x80 in cp1252
      {"\xE9\x80\x80", "\\u-28672?"},                           // U+9000 = 36864 - 65536
      {"\xF0\x9F\x98\x80", "\\u-10179?\\u-8704?"},              // U+1F600 as surrogates D83D DE00
      {"a\nb\tc\x01", "a\\line b\\tab c"},                      // control characters
      {"\xE4", "\\u228\\'e4"},                                  // not UTF-8: a Windows-1252 byte
      {"\xC3", "\\u195\\'c3"},                                  // a cut sequence, likewise
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeText(c.utf8), c.rtf) << c.utf8;
}

TEST(RtfEscape, ReadsBackAsTheSameText) {
  const char* texts[] = {"Bemessung {x} \\ y", "Gr\xC3\xB6\xC3\x9F" "e \xCF\x86 \xE2\x89\xA4 2 m\xC2\xB2",
                         "\xF0\x9F\x98\x80 ok", "}{", "\\par not a paragraph"};
  for (const char* t : texts) {
    const ParsedDocument doc = ReadRtf("{\\rtf1\\ansi\\uc1 " + EscapeText(t) + "\\par}");
    ASSERT_EQ(doc.Paragraphs().size(), 1u) << t;
    EXPECT_EQ(doc.Paragraphs()[0]->Text(), t);
    EXPECT_TRUE(doc.problems.empty());
  }
}

TEST(RtfText, ControlWordsOnlyThroughTheirOwnDoor) {
  // Plain text converts implicitly and is escaped.
  RtfText plain = std::string("\\b fett");
  EXPECT_EQ(plain.rtf(), "\\\\b fett");
  RtfText mixed = RtfText::Rtf("\\qr\\b ") + RtfText("{Wert}");
  EXPECT_EQ(mixed.rtf(), "\\qr\\b \\{Wert\\}");
  // Format: the pattern is RTF, string arguments are escaped, numbers in C notation.
  RtfText f = RtfText::Format("\\ql\\cf2 {} = {:.{}f}\\cf1  {}", "x{1}", 2.5, 2, "m\xC2\xB2");
  EXPECT_EQ(f.rtf(), "\\ql\\cf2 x\\{1\\} = 2.50\\cf1  m\\u178\\'b2");
  RtfText nested = RtfText::Format("{} und {}", RtfText::Rtf("{\\f2 g}"), std::string("}"));
  EXPECT_EQ(nested.rtf(), "{\\f2 g} und \\}");
}

struct CommaPoint : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

TEST(RtfNumbers, FixedNotationIgnoresTheLocale) {
  const std::locale old = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
  EXPECT_EQ(FormatFixed(12.346, 2), "12.35");
  EXPECT_EQ(FormatFixed(1234567.891, 1), "1234567.9");
  EXPECT_EQ(FormatFixed(-3.14159, 3), "-3.142");
  EXPECT_EQ(FormatFixed(-0.004, 2), "0.00");  // no "-0.00"
  EXPECT_EQ(FormatFixed(-0.0, 1), "0.0");
  EXPECT_EQ(FormatFixed(7.0, -1), "7");
  EXPECT_EQ(RtfText::Format("{:.1f}", 0.25 + 0.5).rtf(), "0.8");
  std::locale::global(old);
}

// One value prints one way: the same reaction summed from the left and from
// the right differs in its last bits, and a half rounds away from zero.
TEST(RtfNumbers, AHalfRoundsAwayFromZeroWhateverItsLastBits) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      {-253.125, 2, "-253.13"},           {-253.125 + 3e-14, 2, "-253.13"}, {-253.125 - 3e-14, 2, "-253.13"},
      {95.625, 2, "95.63"},               {95.625 - 1e-13, 2, "95.63"},     {0.125, 2, "0.13"},
      {2.5, 0, "3"},                      {-2.5, 0, "-3"},                  {95.62499, 2, "95.62"},
      {95.6251, 2, "95.63"},              {-0.005, 2, "-0.01"},             {1e20, 2, "100000000000000000000.00"},
      // Large values: only a half within the last bits of the scaled value
      // rounds up; 0.394 or 0.4 of a unit is no half, however large the value.
      {1234567.894, 2, "1234567.89"},     {-1234567.894, 2, "-1234567.89"}, {1234567.895, 2, "1234567.90"},
      {1e12, 2, "1000000000000.00"},      {1e12, 1, "1000000000000.0"},     {1e12, 3, "1000000000000.000"},
      {9999999.994, 2, "9999999.99"},     {9999999.996, 2, "10000000.00"},  {123456789012.345, 2, "123456789012.35"},
      {123456789012.34, 2, "123456789012.34"}, {4503599627370495.5, 0, "4503599627370496"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.value;
}

TEST(RtfText, WellFormedUtf8) {
  EXPECT_TRUE(IsWellFormedUtf8(""));
  EXPECT_TRUE(IsWellFormedUtf8("L\xc3\xa4nge \xe2\x82\xac \xf0\x9f\x98\x80"));
  EXPECT_FALSE(IsWellFormedUtf8("M\xfcller"));             // Windows-1252
  EXPECT_FALSE(IsWellFormedUtf8("ab\xc3"));                // cut short
  EXPECT_FALSE(IsWellFormedUtf8("\xc0\x80"));             // overlong
  EXPECT_FALSE(IsWellFormedUtf8("\xed\xa0\x80"));         // surrogate
  EXPECT_FALSE(IsWellFormedUtf8("\xf4\x90\x80\x80"));     // past U+10FFFF
}

TEST(RtfBraces, BalanceCheckAndMend) {
  EXPECT_TRUE(IsBalancedRtf("{\\b x}\\{ \\}"));
  EXPECT_TRUE(IsBalancedRtf("{\\bin2 }}}"));  // braces inside binary data do not count
  EXPECT_FALSE(IsBalancedRtf("{\\b x"));
  EXPECT_FALSE(IsBalancedRtf("x}{"));
  EXPECT_FALSE(IsBalancedRtf("x\\"));           // would escape what follows
  EXPECT_FALSE(IsBalancedRtf("{\\bin9 ab}"));   // data run past the end
  EXPECT_EQ(BalanceRtf("{\\b x"), "{\\b x}");
  EXPECT_EQ(BalanceRtf("x}y"), "xy");
  EXPECT_EQ(BalanceRtf("}{\\i a"), "{\\i a}");
  EXPECT_EQ(BalanceRtf("ab\\"), "ab");
  EXPECT_EQ(BalanceRtf("{\\bin9 ab}"), "{}");
  EXPECT_EQ(BalanceRtf("{ok}"), "{ok}");
}

// Fixed notation prints the exact digits of the double, as the C library's
// "%.*f" does, wherever the value is not on a half (there it rounds away
// from zero, above).
std::string PrintfFixed(double value, int decimals) {
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return buf;
}

// Whether `value` scaled to `decimals` may be taken for a half (within the
// widest noise taken for one, 0.05 of a unit, or where the scaled double
// holds only a few bits of fraction), where the two differ on purpose.
bool NearHalfForFixedDigits(double value, int decimals) {
  const long double scaled = static_cast<long double>(value) * std::pow(10.0L, decimals);
  const long double frac = std::fabs(scaled - std::trunc(scaled));
  if (std::fabs(scaled) >= 9007199254740992.0L) return false;  // no fraction left: never a half
  return std::fabs(scaled) > 1e13L || std::fabs(frac - 0.5L) < 0.06L;
}

TEST(RtfNumbers, FixedDigitsAreThoseOfTheCLibrary) {
  struct Case {
    double value;
    int decimals;
  };
  const Case cases[] = {
      {0.0, 0},           {1.0, 2},           {-1.0, 2},          {0.1, 17},         {0.1, 30},
      {2.0 / 3.0, 15},    {-2.0 / 3.0, 16},   {1e-300, 30},       {5e-324, 30},      {1e22, 2},
      {1.7976931348623157e308, 30},           {-1.7976931348623157e308, 0},          {123456.789, 0},
      {9007199254740993.0, 3},                {0.3, 1},           {-0.7, 0},         {1e15 + 0.3, 15},
  };
  for (const Case& c : cases) {
    if (NearHalfForFixedDigits(c.value, c.decimals)) continue;
    EXPECT_EQ(FormatFixed(c.value, c.decimals), PrintfFixed(c.value, c.decimals))
        << c.value << " with " << c.decimals;
  }
  // A sweep of magnitudes, signs and decimals (a fixed sequence, the same on every run).
  std::uint64_t x = 0x9E3779B97F4A7C15ull;
  int compared = 0;
  for (int i = 0; i < 20000; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    const double mantissa = static_cast<double>(x >> 11) / 9007199254740992.0;
    const int exponent = static_cast<int>((x >> 3) % 40) - 20;
    const double value = (x & 1 ? -1.0 : 1.0) * mantissa * std::pow(10.0, exponent);
    const int decimals = static_cast<int>((x >> 20) % 19);
    if (NearHalfForFixedDigits(value, decimals)) continue;
    ++compared;
    const std::string want = PrintfFixed(value, decimals);
    // A negative value that prints as zero drops its sign.
    const bool zero = want.find_first_not_of("-0.") == std::string::npos;
    ASSERT_EQ(FormatFixed(value, decimals), zero && want[0] == '-' ? want.substr(1) : want)
        << value << " with " << decimals;
  }
  EXPECT_GT(compared, 15000);
  // Not numbers: as written before.
  EXPECT_EQ(FormatFixed(std::numeric_limits<double>::infinity(), 2), "inf");
  EXPECT_EQ(FormatFixed(-std::numeric_limits<double>::infinity(), 2), "-inf");
  EXPECT_EQ(FormatFixed(std::numeric_limits<double>::quiet_NaN(), 2), "nan");
}

TEST(RtfFonts, AFreeNumberIsOnePastTheHighestOrTheLowestFree) {
  const int top = std::numeric_limits<int>::max();
  struct Case {
    std::vector<int> used;
    int free;
  };
  const Case cases[] = {
      {{}, 0}, {{0}, 1}, {{0, 3, 1}, 4}, {{-4}, 0}, {{top}, 0}, {{0, top, 1}, 2}, {{top, 0, 2, 1, 3}, 4},
  };
  for (const Case& c : cases) EXPECT_EQ(FreeFontNumberAmong(c.used), c.free) << c.used.size();
}

}  // namespace
}  // namespace grum::rtf
