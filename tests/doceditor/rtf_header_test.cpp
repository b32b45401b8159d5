// The merge of a pre-text's header tables into a report template's
// numbering, and the cut of the body into a fragment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include <optional>
#include <string>

#include "doceditor/core/formula_lines.h"
#include "doceditor/core/rtf_header.h"
#include "platform/rtf/rtf_lexer.h"

using namespace grum::doceditor;

namespace {

const std::string kTemplate =
    "{\\rtf1\\ansi\\deff3{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Arial;}{\\f3\\fswiss Helvetica;}}\r\n"
    "{\\colortbl ;\\red0\\green0\\blue0;\\red7\\green13\\blue255;}\r\n"
    "{\\stylesheet{\\s0 Normal;}{\\s2 heading 1;}}\r\n\\pard\\par}";

std::string Merge(const std::string& doc, const std::optional<std::string>& tmpl = kTemplate) {
  CRtfBufferList list;
  SetBufferText(list, doc);
  MergeRtfHeader(tmpl, list);
  return std::string(BufferText(list));
}

TEST(RtfTableMap, KeysNumbersAndFreeNumbers) {
  RtfTableMap fonts(RtfTableMap::Kind::Font);
  long s = 0, e = 0;
  ASSERT_TRUE(fonts.ReadTable("{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}{\\f2\\fswiss\\fcharset238 Arial ;}"
                              "{\\f5{\\*\\panose 020b}Symbol;}}\\f0 x}",
                              &s, &e));
  EXPECT_EQ(s, 6);
  ASSERT_EQ(fonts.Keys().size(), 3u);
  EXPECT_EQ(fonts.Keys()[0], "Arial");
  EXPECT_EQ(fonts.Keys()[1], "Arial_") << "two fonts of one name keep apart";
  EXPECT_EQ(fonts.Keys()[2], "Symbol");
  EXPECT_EQ(fonts.Numbers(), (std::vector<int>{0, 2, 5}));
  EXPECT_EQ(fonts.GetFreeNumber(), 1);

  RtfTableMap colours(RtfTableMap::Kind::Colour);
  ASSERT_TRUE(colours.ReadTable("{\\colortbl ;\\red1\\green2\\blue3;}"));
  EXPECT_EQ(colours.Keys(), (std::vector<std::string>{"default", "\\red1\\green2\\blue3"}));
  EXPECT_EQ(colours.GetFreeNumber(), 2);
  EXPECT_FALSE(RtfTableMap(RtfTableMap::Kind::Style).ReadTable("{\\rtf1 x}", &s, &e));
  EXPECT_EQ(s, -1);
  EXPECT_EQ(e, -1);
}

TEST(MergeRtfHeader, EqualColourTableKeepsNumbersAndFontsAreRenumbered) {
  const std::string doc =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil Courier;}}\r\n"
      "{\\colortbl ;\\red0\\green0\\blue0;\\red7\\green13\\blue255;}\r\n"
      "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\f0\\fs20\\cf2 a = 1\\cf1\\par\r\n"
      "\\f1\\fs24 code\\f9 x\\cf7 y\\par\r\n}\r\n";
  const std::string out = Merge(doc);
  // Colours are equal: 2 and 1 stay. Arial is font 1 of the template; Courier
  // is missing and gets the smallest free number, 2; font sizes stay; the
  // undefined font 9 becomes the template's default 3 and the undefined
  // colour 7 the automatic colour 0.
  EXPECT_EQ(out,
            "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind1\\uc1\\pard\\f1\\fs20\\cf2 a = 1\\cf1\\par\r\n"
            "\\f2\\fs24 code\\f3 x\\cf0 y\\par\r\n");
  EXPECT_TRUE(grum::rtf::IsBalancedRtf(out));
}

TEST(MergeRtfHeader, CommentsHideAndPageMarksBreakAndRowsKeepTogether) {
  const std::string doc =
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red7\\green13\\blue255;}\\pard "
      "sichtbar /*verborgen*/ weiter\\par [Seitenumbruch]\\par\\ulwave falsch\\ulnone\\par\r\n"
      "\\trowd\\cellx1000 a\\cell\\row}";
  const std::string out = Merge(doc);
  EXPECT_NE(out.find("sichtbar \\v verborgen\\v0  weiter"), std::string::npos) << out;
  EXPECT_NE(out.find("\\page \\par"), std::string::npos) << out;
  EXPECT_EQ(out.find("ulwave"), std::string::npos) << out;
  EXPECT_NE(out.find("\\trowd\\trkeep\\cellx1000"), std::string::npos) << out;
  // Colour 1 of the document is the template's 2.
  EXPECT_EQ(out.find("colortbl"), std::string::npos);
  EXPECT_TRUE(grum::rtf::IsBalancedRtf(out));
}

TEST(MergeRtfHeader, WithoutTemplateTheHeaderIsStillCut) {
  const std::string doc =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl ;\\red9\\green9\\blue9;}"
      "{\\stylesheet{\\s0 Normal;}}\\pard\\f0\\cf1 Text\\par}";
  EXPECT_EQ(Merge(doc, std::nullopt), "\\pard\\f0\\cf1 Text\\par");
  CRtfBufferList list;
  SetBufferText(list, doc);
  MergeRtfHeaderFile("/nirgends/Standard Vorlage.rtf", list);
  EXPECT_EQ(BufferText(list), "\\pard\\f0\\cf1 Text\\par");
}

TEST(MergeRtfHeader, PictureAndObjectDataAreNotTouched) {
  const std::string object = "{\\object\\objemb{\\*\\objdata 0102/*03*/}{\\result x}}";
  const std::string doc = "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\pard " + object + "{\\*\\unknown /* \\f0 }\\par}";
  const std::string out = Merge(doc);
  // Data groups are copied as they are; only references in them are renumbered.
  EXPECT_NE(out.find(object), std::string::npos) << out;
  EXPECT_NE(out.find("{\\*\\unknown /* \\f1 }"), std::string::npos) << out;
}

// Text in the Symbol font reaches the report as Unicode characters, the old
// byte kept as the fallback: readers without that font showed it blank.
// Codes by the Unicode charts: α U+03B1 = 945, β U+03B2 = 946, Ω U+03A9 =
// 937, ∅ U+2205 = 8709, ( U+0028 = 40.
TEST(MergeRtfHeader, SymbolFontTextBecomesUnicode) {
  struct Case {
    std::string body;      // after the header below (f0 Arial, f1 Symbol)
    std::string expected;  // part of the fragment
    std::string absent;    // must not be in it ("" for none)
  };
  const Case cases[] = {
      {"\\f1 ab\\f0  c", "\\u945 a\\u946 b}", "\\f2 ab"},
      {"\\f1 W(", "\\u937 W\\u40 (", ""},
      {"\\f1\\'c6", "\\u8709 \\'c6", ""},
      {"\\f0 ab", " ab", "\\u"},
      {"\\f1 a\\plain b", "\\plain b", "\\u98 "},
      {"{\\f1 a}b", "}b", "\\u98 "},
      {"\\f1{\\*\\shppict{\\pict\\pngblip 89ab}}", "\\pngblip 89ab}", "\\u"},
      {"\\f1 /*a*/", "\\v {\\uc1 \\u945 a}\\v0 ", ""},
  };
  for (const Case& c : cases) {
    const std::string doc = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman\\fcharset2 Symbol;}}"
                            "\\pard " + c.body + "\\par}";
    const std::string out = Merge(doc);
    EXPECT_NE(out.find(c.expected), std::string::npos) << c.body << " -> " << out;
    if (!c.absent.empty()) {
      EXPECT_EQ(out.find(c.absent), std::string::npos) << c.body << " -> " << out;
    }
    EXPECT_TRUE(grum::rtf::IsBalancedRtf(out)) << out;
  }
}

// The control words of an RTF text with their parameters, in order.
std::vector<std::string> Words(std::string_view rtf) {
  std::vector<std::string> out;
  grum::rtf::RtfLexer lex(rtf);
  for (auto t = lex.Next(); t.kind != grum::rtf::RtfToken::Kind::End; t = lex.Next())
    if (t.kind == grum::rtf::RtfToken::Kind::Word || t.kind == grum::rtf::RtfToken::Kind::Binary)
      out.push_back(std::string(t.name.empty() ? "bin" : t.name) + (t.hasParam ? std::to_string(t.param) : ""));
  return out;
}

// What the fragment must lose to be whole (a "}" that closes nothing, NUL
// bytes, a broken escape, a data run past the end) goes as whole tokens:
// the text on either side never joins into a new control word or an
// escaped brace.
TEST(MergeRtfHeader, RepairsNeverMakeOrChangeAControlWord) {
  using namespace std::string_literals;
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      // The fuzz finding: "\bi}n5 ab" had become "\bin5 ab", a data run.
      {"x = 0\\parar\\bi}n5 ab", "x = 0\\parar\\bi n5 ab"},
      // A NUL between "\" and "}" had left "\}", an escaped brace.
      {"{\\b a\\\0}x}"s, "{\\b a}x"},
      {"\\b\0x"s, "\\b x"},
      {"\\cf1\0 2"s, "\\cf1  2"},
      {"\\'4\0a"s, "a"},
      {"{\\*\\x \\bin3 a\0b}"s, "{\\*\\x 610062}"},
      {"\\bin9 ab", ""},
      {"a\\par\\ulwave falsch\\ulnone", "a\\par falsch\\ulnone"},
      {"}}{\\i x", "{\\i x}"},
      {"\\b}-1", "\\b -1"},
      {"ende\\", "ende"},
  };
  for (const Case& c : cases) {
    const std::string out = Merge(c.in, std::nullopt);
    EXPECT_EQ(out, c.out) << c.in;
    EXPECT_TRUE(grum::rtf::IsBalancedRtf(out)) << c.in;
  }
  // The stored fuzz input: its words survive as they were, and it balances.
  const std::string finding =
      "\\ulwave \\\0\0\0\0\0}\\ulw\xff\xffK)]\\wlnone%\xff\xff"
      "5;\\cf0 \\cf1|pa = }}}1 = 0\\parar\\bi}n5 ab"s;
  const std::string out = Merge(finding, std::nullopt);
  EXPECT_TRUE(grum::rtf::IsBalancedRtf(out)) << out;
  EXPECT_EQ(Words(out), (std::vector<std::string>{"ulw", "wlnone", "cf0", "cf1", "parar", "bi"})) << out;
}

// A data run the text does not hold, before Symbol-font text (the fuzz
// finding): writing that text as Unicode lengthens what follows, so the run
// would now fit and end inside the colour table, turning its bytes into
// other words. The run and what it claims go first; every word of the
// fragment is one the text held, or the Unicode form of a Symbol character.
TEST(MergeRtfHeader, AnUnheldDataRunNeverReadsOtherBytesAsWords) {
  const std::string text =
      "r\\bin200 x}{\\rtf1{\\fonttbl{\\f0\\fcharset2 Symbol;}}\r\n{=colorbl ;\\red255;\\red7\\gre"
      "\xce\xce\xce\xce\xce\xce\xce\xce\xce\xce\xce\xce\xce\xce\xce\xce\xce\xce\xce\xce\xce\xce\xce"
      "en13\\blue255;}";
  const std::vector<std::string> before = Words(text);
  const std::string out = Merge(text, std::nullopt);
  EXPECT_TRUE(grum::rtf::IsBalancedRtf(out)) << out;
  for (const std::string& w : Words(out)) {
    const bool unicode = w == "uc1" || (w.size() > 1 && w[0] == 'u' && std::isdigit(static_cast<unsigned char>(w[1])));
    EXPECT_TRUE(unicode || std::find(before.begin(), before.end(), w) != before.end()) << w << " in " << out;
  }
}

// A header group that never closes swallows the document: nothing of it is
// pasted, rather than its tables as text.
TEST(MergeRtfHeader, AnUnclosedHeaderGivesAnEmptyFragment) {
  const std::string out = Merge("{\\rtf1{\\fonttbl{\\f0 Arial;}\\pard Text\\par}");
  EXPECT_EQ(out, "");
}

}  // namespace
