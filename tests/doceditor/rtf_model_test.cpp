#include "doceditor/core/rtf_model.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "docbase/formula/parser.h"
#include "doceditor/core/formula_lines.h"

namespace grum::doceditor {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string Golden() { return ReadAll(std::string(GRUM_SOURCE_DIR) + "/tests/doceditor/data/pretext_golden.rtf"); }

std::string RoundTrip(const std::string& rtf) {
  RtfDocument d;
  EXPECT_TRUE(d.Read(rtf));
  return d.Write();
}

const RtfRow* FirstRow(const RtfDocument& d) {
  for (const RtfBlock& b : d.blocks)
    if (b.isRow) return &b.row;
  return nullptr;
}

TEST(RtfModel, GoldenPreTextIsWrittenBackByteForByte) {
  const std::string golden = Golden();
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(RoundTrip(golden), golden);
}

TEST(RtfModel, GoldenPreTextHoldsWhatTheEditorShows) {
  RtfDocument d;
  ASSERT_TRUE(d.Read(Golden()));
  // Colour 2 of the table is the formula colour RGB(7, 13, 255).
  ASSERT_GE(d.Colours().size(), 3u);
  EXPECT_EQ(d.Colours()[2], kFormulaColour);
  ASSERT_NE(d.FontByNumber(1), nullptr);
  EXPECT_TRUE(d.FontByNumber(1)->IsSymbol());

  EXPECT_EQ(ParagraphText(d.blocks[0].paragraph), "Vorbemessung des Tr\xC3\xA4gers");
  const RtfParagraph& lasten = d.blocks[1].paragraph;
  ASSERT_EQ(lasten.items.size(), 1u);
  EXPECT_TRUE(lasten.items[0].format.bold);
  EXPECT_EQ(d.blocks[2].paragraph.items[0].format.colour, 2);
  const RtfItem& marked = d.blocks[4].paragraph.items[0];
  EXPECT_EQ(marked.format.underline, RtfCharFormat::kUlWave);
  EXPECT_EQ(marked.format.colour, 2);
  EXPECT_EQ(d.blocks[4].paragraph.markFormat.underline, RtfCharFormat::kUlNone);

  const RtfParagraph& winkel = d.blocks[5].paragraph;
  ASSERT_EQ(winkel.items.size(), 3u);
  EXPECT_EQ(winkel.items[1].format.font, 1);
  EXPECT_EQ(winkel.items[1].text, "a");
  EXPECT_TRUE(d.blocks[6].paragraph.items[0].format.hidden);
  EXPECT_FALSE(d.blocks[6].paragraph.items[1].format.hidden);

  const RtfItem& pict = d.blocks[7].paragraph.items.back();
  EXPECT_EQ(pict.kind, RtfItem::kOpaque);
  EXPECT_EQ(pict.text, "{\\pict\\wmetafile8\\picw100\\pich100 0102ff}");
  EXPECT_EQ(d.blocks[8].paragraph.items[0].text,
            "{\\object\\objemb{\\*\\objclass Paint.Picture}\\objw100\\objh100{\\*\\objdata 0102}}");

  const RtfRow* row = FirstRow(d);
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->cells.size(), 2u);
  EXPECT_EQ(row->def, "\\trgaph28\\trpaddl28\\trpaddr28\\trpaddfl3\\trpaddfr3\\clbrdrt\\brdrs\\brdrw10 ");
  EXPECT_EQ(row->cells[0].right, 1000);
  EXPECT_EQ(row->cells[1].right, 3000);
  EXPECT_EQ(row->cells[1].def, "\\clbrdrb\\brdrs\\brdrw10 ");
  EXPECT_EQ(ParagraphText(row->cells[0].paragraphs[0]), "a = 1");
  EXPECT_EQ(ParagraphText(row->cells[1].paragraphs[0]), "Text");
}

// Characters beyond the first 65,536 (the mathematical letters a formula
// copied from a PDF is written in, emoji) are written as RTF writes them, a
// pair of \u surrogates, and read back as the one character: before, each
// was saved as U+FFFD and lost.
TEST(RtfModel, CharactersBeyondTheBasicPlaneSurviveWritingAndReading) {
  struct Case {
    const char* rtf;
    const char* text;  // UTF-8
  };
  const Case cases[] = {
      // U+1D453 math italic f: D835 DC53 = -10187, -9133
      {"{\\rtf1\\uc1 f\\u-10187?\\u-9133?ck\\par}", "f\xF0\x9D\x91\x93" "ck"},
      // U+1F600 with two replacement characters each (\uc2)
      {"{\\rtf1\\uc2 a\\u-10179??\\u-8704??b\\par}", "a\xF0\x9F\x98\x80" "b"},
      // the replacement written as a code page byte
      {"{\\rtf1\\uc1 \\u-10187\\'3f\\u-9133\\'3f\\par}", "\xF0\x9D\x91\x93"},
      // a high surrogate alone, and a low one alone, stay replaced
      {"{\\rtf1\\uc1 x\\u-10187?y\\u-9133?z\\par}", "x\xEF\xBF\xBDy\xEF\xBF\xBDz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rtf);
    RtfDocument d;
    ASSERT_TRUE(d.Read(c.rtf));
    ASSERT_FALSE(d.blocks.empty());
    EXPECT_EQ(ParagraphText(d.blocks[0].paragraph), c.text);
    const std::string written = d.Write();
    RtfDocument again;
    ASSERT_TRUE(again.Read(written));
    ASSERT_FALSE(again.blocks.empty());
    EXPECT_EQ(ParagraphText(again.blocks[0].paragraph), c.text) << written;
    EXPECT_EQ(again.Write(), written);
  }
}

TEST(RtfModel, EvaluatedGoldenReadsBackToTheSameBytes) {
  CRtfBufferList list;
  SetBufferText(list, Golden());
  std::vector<CFormula> formulas;
  CZEPParser parser;
  EvaluateFormulas(list, kFormulaColour, formulas, nullptr, nullptr, &parser, 1, nullptr);
  const std::string evaluated(BufferText(list));
  // The undefined x keeps its wavy mark; the picture and the object are still there.
  EXPECT_NE(evaluated.find("\\ulwave p = g + q + x"), std::string::npos);
  EXPECT_NE(evaluated.find("{\\pict\\wmetafile8"), std::string::npos);
  EXPECT_NE(evaluated.find("{\\object\\objemb"), std::string::npos);
  EXPECT_EQ(RoundTrip(evaluated), evaluated);

  // A fresh error mark on a line that had none, in the middle of a run and in a cell.
  std::string g = Golden();
  const std::string from = "q = 7.5 [kN/m]";
  g.replace(g.find(from), from.size(), "q = y = 7.50");
  g.replace(g.find("a = 1\\cell"), 5, "a = z = 1.00");
  SetBufferText(list, g);
  EvaluateFormulas(list, kFormulaColour, formulas, nullptr, nullptr, &parser, 1, nullptr);
  const std::string marked(BufferText(list));
  EXPECT_NE(marked.find("\\ulwave q = y"), std::string::npos);
  EXPECT_NE(marked.find("\\ulwave\\cf2 a = z"), std::string::npos);
  EXPECT_EQ(RoundTrip(marked), marked);
}

// A text as the editor writes it stays byte for byte through a calculation
// and the editor's writing again, whatever neighbours a control word has: an
// escaped letter, a letter, a digit, another escape. Otherwise a position
// saved after an edit and saved again after F5 with the same results would
// store another text each time.
TEST(RtfModel, ControlWordNeighboursStayThroughCalculationAndWriting) {
  struct Case {
    const char* what;
    const char* body;  // paragraphs of the text, each ended by "\par" and CR LF
  };
  const Case cases[] = {
      {"bar choice note", "\\cf2 As = @DruckeAs(3;16) = 0.00\\cf0\\par\r\n"},
      {"stirrup note", "\\cf2 as = @DruckeAsB(2;10;15) = 0.00\\cf0\\par\r\n"},
      {"symbol letter after a font", "Stab \\f2\\'c6\\f0  16\\par\r\n"},
      {"two symbol letters", "\\f2\\'c6\\'c6\\f0 x\\par\r\n"},
      {"symbol font before a blank", "\\f2 \\'c6\\f0  16\\par\r\n"},
      {"bold before an umlaut", "\\b\\'e4\\b0 x\\par\r\n"},
      {"font before a letter", "\\f1 x\\f0 y\\par\r\n"},
      {"size before digits", "\\cf2 a = \\fs24 12\\fs20  = 0.00\\cf0\\par\r\n"},
      {"italic digit in a formula", "\\cf2 b = \\i 2\\i0  * 3 = 0.00\\cf0\\par\r\n"},
      {"error mark", "\\cf2 c = y = 0.00\\cf0\\par\r\n"},
      {"note beside a bold word", "\\b Feld\\b0  \\cf2 As = @DruckeAs(2;12) = 0.00\\cf0\\par\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = std::string("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
                                         "{\\f1\\froman\\fcharset0 Times New Roman;}{\\f2\\ftech\\fcharset2 Symbol;}}\r\n"
                                         "{\\colortbl ;\\red0\\green0\\blue0;\\red7\\green13\\blue255;}\r\n"
                                         "\\viewkind4\\uc1\\pard\\f0\\fs20 ") +
                             c.body + "}\r\n";
    // As the editor stores it after an edit.
    const std::string stored = RoundTrip(text);
    ASSERT_EQ(RoundTrip(stored), stored);
    CRtfBufferList list;
    SetBufferText(list, stored);
    std::vector<CFormula> formulas;
    CZEPParser parser;
    EvaluateFormulas(list, kFormulaColour, formulas, nullptr, nullptr, &parser, 1, nullptr);
    const std::string calculated(BufferText(list));
    // What F5 stores is what the editor writes of it, and what F5 gives again.
    EXPECT_EQ(RoundTrip(calculated), calculated);
    EvaluateFormulas(list, kFormulaColour, formulas, nullptr, nullptr, &parser, 1, nullptr);
    EXPECT_EQ(std::string(BufferText(list)), calculated);
  }
}

TEST(RtfModel, FreeTextTemplateIsWrittenBackByteForByte) {
  const std::string t = ReadAll(std::string(GRUM_SOURCE_DIR) + "/resources/share/Vorlagen/Freie Textvorlage.rtf");
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(RoundTrip(t), t);
}

TEST(RtfModel, OtherShapesAreWrittenFlatAndThenStay) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      // A formatting group is written as switches.
      {"{\\rtf1 {\\b fett} normal}", "{\\rtf1 \\pard\\f0\\fs24\\b fett\\b0  normal}"},
      // Code-page bytes become \u escapes; escaped braces stay escaped.
      {"{\\rtf1\\uc1 \\'e4\\{x\\}\\par}", "{\\rtf1\\uc1 \\pard\\f0\\fs24\\u228?\\{x\\}\\par\r\n}"},
      // A colour group of the formula colour becomes a \cf switch and back.
      {"{\\rtf1{\\colortbl ;\\red7\\green13\\blue255;}{\\cf1 a=1}\\par}",
       "{\\rtf1{\\colortbl ;\\red7\\green13\\blue255;}\\pard\\f0\\fs24\\cf1 a=1\\cf0\\par\r\n}"},
      // Unknown words stay where they were.
      {"{\\rtf1\\pard\\lang1031 x\\par}", "{\\rtf1\\pard\\lang1031\\f0\\fs24 x\\par\r\n}"},
      // A row without its "\row" is closed; a missing brace is added.
      {"{\\rtf1\\trowd\\cellx500\\pard\\intbl a\\cell", "{\\rtf1\\trowd\\cellx500\\pard\\intbl\\f0\\fs24 a\\cell\\row\r\n}"},
      // More cells than edges: the missing edge lies 1000 twips right of the one before.
      {"{\\rtf1\\trowd\\cellx500\\pard\\intbl a\\cell b\\cell\\row}",
       "{\\rtf1\\trowd\\cellx500\\cellx1500\\pard\\intbl\\f0\\fs24 a\\cell b\\cell\\row\r\n}"},
      // A header group that never closes is closed.
      {"{\\rtf1{\\fonttbl{\\f0 Arial;}", "{\\rtf1{\\fonttbl{\\f0 Arial;}}}"},
      // Bytes after the document stay.
      {"{\\rtf1 x}\r\nrest", "{\\rtf1 \\pard\\f0\\fs24 x}\r\nrest"},
  };
  for (const Case& c : cases) {
    const std::string once = RoundTrip(c.in);
    EXPECT_EQ(once, c.out) << c.in;
    EXPECT_EQ(RoundTrip(once), once) << c.in;
  }
}

// Every paragraph's text, cells included, joined by "|".
std::string TextOfAllParagraphs(const RtfDocument& d) {
  std::string s;
  auto add = [&s](const RtfParagraph& p) {
    if (!s.empty()) s += '|';
    s += ParagraphText(p);
  };
  for (const RtfBlock& b : d.blocks) {
    if (!b.isRow) add(b.paragraph);
    else
      for (const RtfCell& c : b.row.cells)
        for (const RtfParagraph& p : c.paragraphs) add(p);
  }
  return s;
}

// A \bin whose count runs past the text's end, or that has no data, must not
// swallow what follows, neither when read nor once the text is written longer.
TEST(RtfModel, HostileBinaryCountsLoseNoTextAndWriteStably) {
  const std::string ae = "\xC3\xA4", obj = "\xEF\xBF\xBC";
  struct Case {
    const char* name;
    std::string in;
    std::string text;  // every paragraph's text, joined by "|"
    std::string kept;  // written as it stands
  };
  const Case cases[] = {
      {"count past the end in the text", "{\\rtf1 Vor \\bin99 Nach\\par Zweite\\par}", "Vor Nach|Zweite", "\\bin0 Nach"},
      {"count past the end in the header", "{\\rtf1\\ansi\\bin500 {\\fonttbl{\\f0 Arial;}}\\pard Text\\par}", "Text",
       "\\bin0 {\\fonttbl"},
      {"zero count in the header", "{\\rtf1\\ansi\\bin0{\\fonttbl{\\f0 Arial;}}\\pard Text\\par}", "Text",
       "\\bin0 {\\fonttbl"},
      {"zero and missing counts in the text", "{\\rtf1 a\\bin0 b\\bin000 c\\bin d\\bin-7 e\\par}", "abcde",
       "a\\bin0 b\\bin0 c\\bin0 d\\bin0 e"},
      // Written, the six letters take 36 bytes instead of 24: a kept count of 90 would then swallow the rest.
      {"count past the end in a row definition",
       "{\\rtf1\\trowd\\trgaph28\\bin90\\cellx1000\\pard\\intbl \\'e4\\'e4\\'e4\\'e4\\'e4\\'e4\\cell\\row Danach\\par}",
       ae + ae + ae + ae + ae + ae + "|Danach", "\\trowd\\trgaph28\\bin0 \\cellx1000"},
      {"zero count in a row definition and a cell", "{\\rtf1\\trowd\\bin000\\cellx1000\\pard\\intbl a\\bin000 b\\cell\\row}",
       "ab", "\\trowd\\bin0 \\cellx1000"},
      {"count past the end in a destination",
       "{\\rtf1 Vor {\\*\\blipuid \\bin2147483647 " + std::string(300, 'z') + "} Nach\\par Zweite\\par}",
       "Vor " + obj + " Nach|Zweite", "{\\*\\blipuid \\bin0 " + std::string(300, 'z') + "}"},
      {"count past the end in a destination left open", "{\\rtf1 Vor {\\*\\blipuid \\bin99999 zzz Rest\\par",
       "Vor " + obj, "{\\*\\blipuid \\bin0 zzz Rest\\par}"},
  };
  for (const Case& c : cases) {
    RtfDocument d;
    ASSERT_TRUE(d.Read(c.in)) << c.name;
    EXPECT_EQ(TextOfAllParagraphs(d), c.text) << c.name;
    const std::string once = d.Write();
    EXPECT_NE(once.find(c.kept), std::string::npos) << c.name << ": " << once;
    RtfDocument again;
    ASSERT_TRUE(again.Read(once)) << c.name;
    EXPECT_EQ(TextOfAllParagraphs(again), c.text) << c.name << ": " << once;
    EXPECT_EQ(again.Write(), once) << c.name;
  }
}

TEST(RtfModel, TextThatIsNoRtfIsRefused) {
  RtfDocument d;
  d.trailer = "kept";
  EXPECT_FALSE(d.Read("plain text"));
  EXPECT_FALSE(d.Read(""));
  EXPECT_EQ(d.trailer, "kept");
}

TEST(RtfModel, NewColoursAndFontsJoinTheHeaderTables) {
  RtfDocument d;
  ASSERT_TRUE(d.Read("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\pard x\\par}"));
  EXPECT_EQ(d.ColourNumber(kFormulaColour), 1);
  EXPECT_EQ(d.ColourNumber(kFormulaColour), 1);
  EXPECT_EQ(d.FontNumber("Symbol"), 1);
  EXPECT_EQ(d.FontNumber("Arial"), 0);
  EXPECT_EQ(d.Header(), "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fnil\\fcharset0 Symbol;}}"
                        "{\\colortbl ;\\red7\\green13\\blue255;}");
  RtfDocument again;
  ASSERT_TRUE(again.Read(d.Write()));
  EXPECT_EQ(again.Colours().at(1), kFormulaColour);
}

// A table that uses the highest font number there is: a new font takes the
// lowest free number instead of one past it.
TEST(RtfModel, NewFontBesideTheHighestNumberTakesTheLowestFree) {
  RtfDocument d;
  ASSERT_TRUE(d.Read("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f2147483647 Courier;}{\\f1 Times;}}\\pard x\\par}"));
  EXPECT_EQ(d.FontNumber("Symbol"), 2);
  EXPECT_EQ(d.FontNumber("Courier"), 2147483647);
  RtfDocument again;
  ASSERT_TRUE(again.Read(d.Write()));
  EXPECT_EQ(again.FontNumber("Symbol"), 2);
}

}  // namespace
}  // namespace grum::doceditor
