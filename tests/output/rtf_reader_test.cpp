// The RTF reader on hand-written documents: text decoding, destinations that
// are skipped, tables, pictures, and malformed input.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/rtf/rtf_reader.h"
#include "tests/output/test_png.h"

namespace grum::rtf {
namespace {

std::string Hex(const std::string& bytes) {
  static const char k[] = "0123456789abcdef";
  std::string s;
  for (unsigned char c : bytes) s += k[c >> 4], s += k[c & 15];
  return s;
}

const char* kHead =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss Arial;}{\\f2\\ftech\\fcharset2 Symbol;}}\n"
    "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\n"
    "{\\stylesheet{\\s0 Normal;}{\\s1\\outlinelevel0 heading 1;}{\\*\\cs10 Default Paragraph Font;}}\n"
    "{\\info{\\title Bericht \\'fcber}{\\author Niemand}}{\\*\\generator Foo 1.0;}\n";

TEST(RtfReader, HeaderTablesAndDecodedText) {
  const std::string rtf = std::string(kHead) +
                          "\\pard\\s1\\outlinelevel0\\b Kapitel\\par\n"
                          "\\pard\\plain Gr\\u246\\'f6\\'dfe {\\f2 g}{\\sub c} = 1.35 \\{x\\} \\\\ "
                          "{\\*\\bkmkstart a}{\\field{\\*\\fldinst PAGE}{\\fldrslt 7}}\\tab {\\cf1 rot}"
                          "{\\uc2\\u8364 EU}x\\u-10179?\\u-8704?\\~\\-\\par}";
  const ParsedDocument doc = ReadRtf(rtf);
  EXPECT_TRUE(doc.problems.empty());
  ASSERT_EQ(doc.fonts.size(), 2u);
  EXPECT_EQ(doc.fonts[1].name, "Symbol");
  EXPECT_EQ(doc.fonts[1].charset, 2);
  ASSERT_EQ(doc.colours.size(), 3u);
  EXPECT_TRUE(doc.colours[0].isDefault);
  EXPECT_EQ(doc.colours[1].red, 255);
  EXPECT_EQ(doc.colours[2].blue, 255);
  ASSERT_EQ(doc.styles.size(), 2u);  // paragraph styles only
  EXPECT_EQ(doc.styles[1].second, "heading 1");
  EXPECT_EQ(doc.title, "Bericht \xC3\xBC" "ber");

  const auto paras = doc.Paragraphs();
  ASSERT_EQ(paras.size(), 2u);
  EXPECT_EQ(paras[0]->Text(), "Kapitel");
  EXPECT_TRUE(paras[0]->AllBold());
  EXPECT_EQ(paras[0]->outlineLevel, 0);
  EXPECT_EQ(paras[0]->style, 1);
  // ö from \u246 (its fallback \'f6 skipped), ß from \'df, γ from the Symbol
  // font's "g", the field's result "7" without its instruction, € with two
  // fallback bytes skipped (\uc2), U+1F600 from two surrogates, no-break space.
  EXPECT_EQ(paras[1]->Text(),
            "Gr\xC3\xB6\xC3\x9F" "e \xCE\xB3" "c = 1.35 {x} \\ 7\trot\xE2\x82\xAC" "x\xF0\x9F\x98\x80\xC2\xA0");
  bool sawSub = false, sawRed = false;
  for (const auto& r : paras[1]->runs) {
    sawSub = sawSub || (r.subscript && r.text == "c");
    sawRed = sawRed || (r.colour == 1 && r.text == "rot");
  }
  EXPECT_TRUE(sawSub);
  EXPECT_TRUE(sawRed);
}

TEST(RtfReader, TablesRowsAndHeaderRows) {
  const std::string rtf = std::string(kHead) +
                          "\\trowd\\trhdr\\cellx1134\\cellx2835 \\pard\\intbl\\qc A\\cell B\\cell\\row\n"
                          "\\trowd\\cellx1134\\cellx2835 \\pard\\intbl\\qr 1\\cell \\pard\\intbl 2\\par 3\\cell\\row\n"
                          "\\pard after\\par\n"
                          "\\trowd\\cellx567 \\pard\\intbl z\\cell\\row\n"
                          "\\pard\\page}";
  const ParsedDocument doc = ReadRtf(rtf);
  EXPECT_TRUE(doc.problems.empty());
  const auto tables = doc.Tables();
  ASSERT_EQ(tables.size(), 2u);
  const ParsedTable& t = *tables[0];
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_TRUE(t.rows[0].header);
  EXPECT_FALSE(t.rows[1].header);
  EXPECT_EQ(t.CellText(0, 0), "A");
  EXPECT_EQ(t.CellText(0, 1), "B");
  EXPECT_EQ(t.CellText(1, 0), "1");
  EXPECT_EQ(t.CellText(1, 1), "2\n3");
  EXPECT_EQ(t.CellText(5, 5), "");
  EXPECT_EQ(t.rows[0].cells[0].paragraphs[0].alignment, 'c');
  EXPECT_EQ(t.rows[1].cells[0].paragraphs[0].alignment, 'r');
  // 1134 twips = 1134 * 2.54 / 1440 cm = 2.0003 cm; 2835 - 1134 = 1701 twips = 3.0004 cm.
  const auto w = t.ColumnWidthsCm();
  ASSERT_EQ(w.size(), 2u);
  EXPECT_NEAR(w[0], 2.0, 1e-3);
  EXPECT_NEAR(w[1], 3.0, 1e-3);
  ASSERT_EQ(doc.Paragraphs().size(), 1u);
  EXPECT_EQ(doc.Paragraphs()[0]->Text(), "after");
  EXPECT_EQ(tables[1]->CellText(0, 0), "z");
  EXPECT_EQ(doc.PageBreaks(), 1);
  EXPECT_EQ(doc.blocks.back().kind, ParsedBlock::Kind::PageBreak);
}

TEST(RtfReader, PicturesReportedWithTypeAndSize) {
  const std::string png = grum::test::MakePng(4, 2);
  const std::string rtf = std::string(kHead) + "\\pard{\\*\\shppict{\\pict{\\*\\blipuid 0102}\\pngblip\\picw4\\pich2" +
                          "\\picwgoal1134\\pichgoal567\n" + Hex(png) +
                          "}}{\\nonshppict{\\pict\\wmetafile8 0102}}\\par\n"
                          "\\pard{\\pict\\emfblip\\picscalex50\\picwgoal2000\\pichgoal1000 0102ff}\\par}";
  const ParsedDocument doc = ReadRtf(rtf);
  EXPECT_TRUE(doc.problems.empty());
  const auto pics = doc.Pictures();
  ASSERT_EQ(pics.size(), 2u);  // the non-shape twin is skipped
  EXPECT_EQ(pics[0].type, "png");
  EXPECT_EQ(pics[0].data, png);
  EXPECT_EQ(pics[0].pixelWidth, 4);
  EXPECT_EQ(pics[0].pixelHeight, 2);
  EXPECT_NEAR(pics[0].WidthCm(), 2.0, 1e-3);
  EXPECT_NEAR(pics[0].HeightCm(), 1.0, 1e-3);
  EXPECT_EQ(pics[1].type, "emf");
  EXPECT_EQ(pics[1].data, std::string("\x01\x02\xff", 3));
  EXPECT_EQ(pics[1].pixelWidth, 0);
  // 2000 twips at 50 % = 1000 twips = 1.7639 cm.
  EXPECT_NEAR(pics[1].WidthCm(), 1000 * 2.54 / 1440, 1e-9);
  // Picture data never leaks into the text.
  EXPECT_EQ(doc.Text(), "\n\n");
}

TEST(RtfReader, PictureSizeFromExtremeGoalsAndScales) {
  // The size in cm = goal (twips) x scale / 100 x 2.54 / 1440; a goal below
  // zero counts as none (0: the picture's own size), a scale of 0 or below as
  // 100 %. Products beyond int are computed, not wrapped.
  struct Case {
    const char* words;
    double widthCm, heightCm;
  };
  const double cmPerTwip = 2.54 / 1440.0;
  const Case cases[] = {
      {"\\picwgoal2147483647\\picscalex2\\pichgoal2147483647\\picscaley200", 2147483647.0 * 0.02 * cmPerTwip,
       2147483647.0 * 2.0 * cmPerTwip},
      {"\\picwgoal-1134\\pichgoal567", 0.0, 567 * cmPerTwip},
      {"\\picwgoal1134\\picscalex-50\\pichgoal567\\picscaley0", 1134 * cmPerTwip, 567 * cmPerTwip},
      {"\\picwgoal-2147483648\\picscalex-2147483648\\pichgoal1134\\picscaley2147483647",
       0.0, 1134.0 * 21474836.47 * cmPerTwip},
  };
  const std::string png = grum::test::MakePng(2, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    const ParsedDocument doc = ReadRtf(std::string(kHead) + "\\pard{\\pict\\pngblip" + c.words + " " + Hex(png) + "}\\par}");
    const auto pics = doc.Pictures();
    ASSERT_EQ(pics.size(), 1u);
    EXPECT_NEAR(pics[0].WidthCm(), c.widthCm, 1e-9 * std::max(1.0, c.widthCm));
    EXPECT_NEAR(pics[0].HeightCm(), c.heightCm, 1e-9 * std::max(1.0, c.heightCm));
  }
}

TEST(RtfReader, PageHeaderKeptApart) {
  const ParsedDocument doc = ReadRtf(
      "{\\rtf1\\ansi\\pgnstarts4{\\header\\pard Kopf \\tab Seite {\\field{\\*\\fldinst PAGE}{\\fldrslt 4}}\\par}"
      "{\\footer\\pard Fuss\\par}\\pard Text\\par}");
  ASSERT_EQ(doc.header.size(), 1u);
  EXPECT_EQ(doc.header[0].Text(), "Kopf \tSeite 4");
  EXPECT_EQ(doc.firstPage, 4);
  EXPECT_EQ(doc.Text(), "Text\n");
}

TEST(RtfReader, MalformedInputGivesWhatItCan) {
  struct Case {
    const char* rtf;
    const char* text;
    bool problem;
  };
  const Case cases[] = {
      {"{\\rtf1 abc {\\b x", "abc x\n", true},      // groups left open
      {"{\\rtf1 a}}}", "a\n", false},                // text after the document is not read
      {"no rtf at all", "no rtf at all\n", true},
      {"{\\rtf1 a\\'zz b\\", "azz b\n", true},        // bad hex, lone backslash
      {"{\\rtf1 {\\pict\\pngblip\\bin99999 abc}}", "\n", true},
      {"{\\rtf1 \\cell\\row\\cell x}", "\n\nx\n", false},  // cells without a table row definition
  };
  for (const Case& c : cases) {
    const ParsedDocument doc = ReadRtf(c.rtf);
    EXPECT_EQ(doc.Text(), c.text) << c.rtf;
    EXPECT_EQ(!doc.problems.empty(), c.problem) << c.rtf;
  }
  // Random bytes and deep nesting: no crash, no hang.
  std::mt19937 rng(7);
  const std::string alphabet = "{}\\abcdefu01-' *\n;";
  for (int n = 0; n < 200; ++n) {
    std::string s = "{\\rtf1 ";
    for (int k = 0; k < 300; ++k) s += alphabet[rng() % alphabet.size()];
    (void)ReadRtf(s);
  }
  (void)ReadRtf(std::string(100000, '{'));
}

}  // namespace
}  // namespace grum::rtf
