/*
 * Runs LongRtfText through opening, range reads and replacements, and compares every outcome with
 * an RtfDocument that went through the same steps. LtTexts supplies the inputs and LtEdits the
 * changes; each change picks a block range and builds a small model to put there. LtChanged
 * applies that change to the whole model, whose Write gives the bytes LtExpectHolds then demands
 * of the long text. Block indices mean the same in both only while the model has been read from
 * the text the long text currently holds, so the tests read it from there before choosing a range.
 */
#include "doceditor/core/long_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "bench/pretext_texts.h"
#include "doceditor/core/rtf_model.h"

// The oracle throughout is the whole model: a long text must hold what
// RtfDocument::Write gives for the model read whole, and any range of its
// blocks must read as the same range of the whole model read from that text.
namespace grum::doceditor {
namespace {

// Binary mode keeps the "\r\n" pairs as they stand in the file. A file that cannot be opened gives
// an empty string instead of an error; the first test asserts that no text is empty.
std::string LtFile(const std::string& relative) {
  std::ifstream in(std::string(GRUM_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Formula lines with variables, Symbol letters, colour switches and two-cell
// rows, as the formula engine writes them, some 40 KB.

struct LtText {
  const char* name;
  std::string rtf;
};

const std::vector<LtText>& LtTexts() {
  // Built on the first call and shared by the tests, so the files are read and the formula text is
  // generated once per run.
  static const std::vector<LtText> texts = {
      {"golden pre-text", LtFile("tests/doceditor/data/pretext_golden.rtf")},
      {"golden input", LtFile("tests/doceditor/golden/pretext_in.rtf")},
      {"free text template", LtFile("resources/share/Vorlagen/Freie Textvorlage.rtf")},
      {"formula text", grum::bench::FormulaPreText(40000)},
      {"cells of several paragraphs",
       "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\pard a\\par\\trowd\\trgaph70\\cellx1000\\cellx2000\\pard\\intbl x\\par "
       "{\\b y}\\par z\\cell\\qc w\\cell\\row\\trowd\\cellx1500\\pard\\intbl\\cell\\row\\pard\\qr b\\par}"},
      {"bold across paragraphs", "{\\rtf1{\\b a\\par b\\par} c\\par{\\i\\ul d\\par e}\\par}"},
      {"paragraph format repeated without \\pard",
       "{\\rtf1\\pard\\qc\\li200 a\\par b\\par\\pard c\\par\\sb120 d\\par e\\par\\pard\\qc\\li200 f\\par}"},
      {"tab stops", "{\\rtf1\\pard\\tqr\\tx2000\\tldot\\tx4000\\tx5000 a\\tab b\\tab c\\par next\\par\\pard x\\par}"},
      {"Symbol font",
       "{\\rtf1\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}\\f1 a\\'b2 s\\par\\f0 x\\'e4\\par\\f1 "
       "\\'d6\\par}"},
      {"kept groups",
       "{\\rtf1 a{\\pict\\wmetafile8\\picw10 0102ff}b\\par{\\object\\objemb{\\*\\objdata 0105}{\\result x}}\\par"
       "{\\*\\bkmkstart m}c{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}"},
      {"unknown words", "{\\rtf1\\pard\\lang1031\\expndtw10 x\\kerning2 y\\par\\|z\\:\\par}"},
      {"last paragraph without its mark", "{\\rtf1 a\\par\\b b}"},
      {"no body", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}}"},
      {"unicode without replacement", "{\\rtf1\\uc0 \\u8364 x\\u-3913 y\\par\\u228\\par}"},
      {"unicode with two replacements", "{\\rtf1\\uc2 \\u8364??x\\u8805\\'3e\\'3dy\\par z\\par}"},
      {"row without cells", "{\\rtf1 a\\par\\trowd\\trgaph70 \\row b\\par\\trowd\\row}"},
      {"paragraph before a row without its mark",
       "{\\rtf1 {\\b a}\\trowd\\cellx100\\pard\\intbl x\\cell\\row b\\par c\\trowd\\cellx200\\pard\\intbl y\\cell\\row}"},
      {"kept group alone before a row",
       "{\\rtf1\\pard{\\*\\foo bar}\\trowd\\cellx100\\pard\\intbl\\i x\\cell\\row b\\par}"},
      {"trailer", "{\\rtf1 x\\par}\r\nrest"},
  };
  return texts;
}

// A paragraph counts 1, a row its cells plus 2: the row of LtRowBlock with three cells weighs 5, a
// row without cells still 2. LongRtfText::Weight has to follow the same formula.
std::size_t LtWeight(const RtfDocument& d) {
  std::size_t w = 0;
  for (const RtfBlock& b : d.blocks) w += b.isRow ? b.row.cells.size() + 2 : 1;
  return w;
}

// Every range [a, b) for a short text, else every single block, the whole
// and a fixed sample of others.
std::vector<std::pair<std::size_t, std::size_t>> LtRanges(std::size_t n) {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  // All ranges are n(n+1)/2, so 820 at the limit of 40 blocks. An empty text gives no range at
  // all.
  if (n <= 40) {
    for (std::size_t a = 0; a < n; ++a)
      for (std::size_t b = a + 1; b <= n; ++b) out.push_back({a, b});
    return out;
  }
  for (std::size_t a = 0; a < n; ++a) out.push_back({a, a + 1});
  out.push_back({0, n});
  // The fixed seed gives the same ranges on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  for (int k = 0; k < 60; ++k) {
    // b may equal n, since it is an exclusive end and a range must be able to reach the last
    // block. Pairs drawn the wrong way round are swapped and empty ones dropped, so at most 60 are
    // added.
    std::size_t a = rng() % n, b = rng() % (n + 1);
    if (a > b) std::swap(a, b);
    if (a < b) out.push_back({a, b});
  }
  return out;
}

// The long text holds `expected` (the whole model's writing): bytes, count,
// weight and every range of blocks as the whole model read from it.
void LtExpectHolds(const LongRtfText& t, const std::string& expected, const std::string& what) {
  // A failed ASSERT leaves only this helper, and the calling test goes on with its next text or
  // edit. The bytes are compared first because the later checks rest on both sides holding the
  // same text.
  ASSERT_EQ(t.Text(), expected) << what;
  EXPECT_EQ(t.Size(), expected.size()) << what;
  RtfDocument whole;
  ASSERT_TRUE(whole.Read(expected)) << what;
  ASSERT_EQ(t.BlockCount(), whole.blocks.size()) << what;
  EXPECT_EQ(t.Weight(), LtWeight(whole)) << what;
  EXPECT_EQ(t.Header().Header(), whole.Header()) << what;
  for (auto [a, b] : LtRanges(whole.blocks.size())) {
    const RtfDocument part = t.Blocks(a, b);
    // The size is settled before the loop below indexes part.blocks, which starts at 0 where the
    // whole model starts at a.
    ASSERT_EQ(part.blocks.size(), b - a) << what << " [" << a << ", " << b << ")";
    for (std::size_t k = a; k < b; ++k)
      ASSERT_TRUE(part.blocks[k - a] == whole.blocks[k]) << what << " [" << a << ", " << b << ") block " << k;
  }
}

TEST(LongRtfText, HoldsWhatTheWholeModelWritesAndReadsAnyRangeAlike) {
  for (const LtText& c : LtTexts()) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.rtf.empty());
    RtfDocument whole;
    ASSERT_TRUE(whole.Read(c.rtf));
    LongRtfText t;
    ASSERT_TRUE(t.Open(c.rtf));
    EXPECT_TRUE(t.IsOpen());
    // The expectation is the model's writing and not c.rtf: opening may rewrite the input, so the
    // held bytes need not be those passed in.
    LtExpectHolds(t, whole.Write(), c.name);
    // Past the end a range is cut off.
    EXPECT_EQ(t.Blocks(0, t.BlockCount() + 5).blocks.size(), t.BlockCount());
    EXPECT_TRUE(t.Blocks(t.BlockCount(), t.BlockCount() + 1).blocks.empty());
  }
}

TEST(LongRtfText, ReplacingARangeByItsOwnBlocksChangesNoByte) {
  for (const LtText& c : LtTexts()) {
    SCOPED_TRACE(c.name);
    LongRtfText t;
    ASSERT_TRUE(t.Open(c.rtf));
    // Taken after Open, since the text held can differ from c.rtf.
    const std::string before = t.Text();
    for (auto [a, b] : LtRanges(t.BlockCount())) {
      // The blocks are read out before Replace changes anything. All ranges work on the same text,
      // so offsets or states left wrong by one replacement can show up in a later one.
      t.Replace(a, b, t.Blocks(a, b));
      ASSERT_EQ(t.Text(), before) << "[" << a << ", " << b << ")";
    }
    // An empty range is not among those of LtRanges, and for a text without blocks this is the
    // only replacement tried.
    t.Replace(0, 0, t.Blocks(0, 0));
    EXPECT_EQ(t.Text(), before);
  }
}

// One change to a text: the range it replaces and the blocks (with header) it puts there.
struct LtEdit {
  const char* name;
  // Reads whole and sets the other three: the range [first, last) to replace and the model to put
  // there. The range must stay within whole.blocks even for a text without blocks, hence the
  // std::min calls in the edits. An edit that finds nothing to work on returns an empty range and
  // a model without blocks.
  std::function<void(const RtfDocument& whole, std::size_t& first, std::size_t& last, RtfDocument& m)> make;
};

// One item in the default format, with the paragraph mark in the same format. An edit that changes
// the item's format sets markFormat as well if the mark is to follow it.
RtfParagraph LtParagraph(const std::string& text, bool ended) {
  RtfParagraph p;
  RtfItem it;
  it.text = text;
  p.items.push_back(it);
  p.markFormat = it.format;
  p.ended = ended;
  return p;
}

RtfBlock LtParagraphBlock(const std::string& text, bool ended = true) {
  RtfBlock b;
  b.paragraph = LtParagraph(text, ended);
  return b;
}

RtfBlock LtRowBlock() {
  RtfBlock b;
  b.isRow = true;
  b.row.def = "\\trgaph70";
  for (int k = 0; k < 3; ++k) {
    RtfCell c;
    c.right = 1000 * (k + 1);
    c.paragraphs.push_back(LtParagraph("Zelle " + std::to_string(k), true));
    if (k == 1) c.paragraphs.push_back(LtParagraph("zweiter Absatz", true));
    // The last paragraph of a cell is closed by the cell's own end and has no mark of its own. In
    // the middle cell only "zweiter Absatz" is affected; "Zelle 1" before it stays ended.
    c.paragraphs.back().ended = false;
    b.row.cells.push_back(std::move(c));
  }
  return b;
}

// m with the whole model's header and blocks [first, last).
RtfDocument LtPart(const RtfDocument& whole, std::size_t first, std::size_t last) {
  // Copying the whole model brings its header and trailer along; only the blocks are then cut
  // down. With first and last both 0 the header is left with no blocks, the base for edits that
  // delete or insert.
  RtfDocument m = whole;
  m.blocks.assign(whole.blocks.begin() + static_cast<std::ptrdiff_t>(first),
                  whole.blocks.begin() + static_cast<std::ptrdiff_t>(last));
  return m;
}

// Looks forward only and gives blocks.size() when no paragraph with items follows. The caller
// clamps its end to the same value, so its range is then empty.
std::size_t LtFirstParagraph(const RtfDocument& d, std::size_t from) {
  for (std::size_t k = from; k < d.blocks.size(); ++k)
    if (!d.blocks[k].isRow && !d.blocks[k].paragraph.items.empty()) return k;
  return d.blocks.size();
}

const std::vector<LtEdit>& LtEdits() {
  // The order matters to the test that applies these one after the other: each edit there works on
  // what the ones before it left.
  static const std::vector<LtEdit> edits = {
      {"a paragraph made bold",
       [](const RtfDocument& w, std::size_t& f, std::size_t& l, RtfDocument& m) {
         f = LtFirstParagraph(w, w.blocks.size() / 3);
         l = std::min(f + 1, w.blocks.size());
         m = LtPart(w, f, l);
         for (RtfBlock& b : m.blocks) {
           for (RtfItem& it : b.paragraph.items) it.format.bold = true;
           b.paragraph.markFormat.bold = true;
         }
       }},
      {"a range deleted",
       [](const RtfDocument& w, std::size_t& f, std::size_t& l, RtfDocument& m) {
         // With ten blocks this deletes blocks 1 to 3; with a single block both ends become 1 and
         // nothing is deleted.
         f = std::min<std::size_t>(1, w.blocks.size());
         l = std::min<std::size_t>(4, w.blocks.size());
         m = LtPart(w, 0, 0);
       }},
      {"rows put in the middle",
       [](const RtfDocument& w, std::size_t& f, std::size_t& l, RtfDocument& m) {
         f = l = w.blocks.size() / 2;
         m = LtPart(w, 0, 0);
         m.blocks = {LtRowBlock(), LtRowBlock()};
         // Only the second row is centred, so the two neighbouring rows do not begin with the same
         // paragraph format.
         m.blocks[1].row.cells[0].paragraphs[0].format.align = RtfParaFormat::kCentre;
       }},
      {"a new font and colour in the header",
       [](const RtfDocument& w, std::size_t& f, std::size_t& l, RtfDocument& m) {
         f = w.blocks.size() / 2;
         l = std::min(f + 2, w.blocks.size());
         m = LtPart(w, f, l);
         // The numbers are asked of m after LtPart has filled it, because they must belong to the
         // header that goes into the text with these blocks.
         const int font = m.FontNumber("Courier New");
         const int colour = m.ColourNumber(0x0000FFu);
         RtfBlock b = LtParagraphBlock("neu");
         b.paragraph.items[0].format.font = font;
         b.paragraph.items[0].format.colour = colour;
         b.paragraph.markFormat = b.paragraph.items[0].format;
         m.blocks.insert(m.blocks.begin(), b);
       }},
      {"Symbol font added and used",
       [](const RtfDocument& w, std::size_t& f, std::size_t& l, RtfDocument& m) {
         f = l = w.blocks.size();
         m = LtPart(w, 0, 0);
         // The bytes after the "a" are a superscript two in UTF-8, which puts a character outside
         // ASCII into an item set in Symbol.
         RtfBlock b = LtParagraphBlock("a\xC2\xB2");
         b.paragraph.items[0].format.font = m.FontNumber("Symbol");
         m.blocks.push_back(b);
       }},
      {"everything replaced by nothing",
       [](const RtfDocument& w, std::size_t& f, std::size_t& l, RtfDocument& m) {
         f = 0;
         l = w.blocks.size();
         m = LtPart(w, 0, 0);
       }},
      {"the first block replaced",
       [](const RtfDocument& w, std::size_t& f, std::size_t& l, RtfDocument& m) {
         f = 0;
         l = std::min<std::size_t>(1, w.blocks.size());
         m = LtPart(w, 0, 0);
         m.blocks = {LtParagraphBlock("Anfang"), LtParagraphBlock("zweiter Anfang")};
         m.blocks[0].paragraph.format.leftIndent = 300;
       }},
      // In front of a paragraph of kept groups alone, which writes no format:
      // the row behind that one begins in another state too.
      {"a bold paragraph put at the start",
       [](const RtfDocument& w, std::size_t& f, std::size_t& l, RtfDocument& m) {
         f = l = 0;
         m = LtPart(w, 0, 0);
         m.blocks = {LtParagraphBlock("fett")};
         m.blocks[0].paragraph.items[0].format.bold = true;
         m.blocks[0].paragraph.markFormat.bold = true;
       }},
      {"paragraphs put behind the end, the last one unended",
       [](const RtfDocument& w, std::size_t& f, std::size_t& l, RtfDocument& m) {
         f = l = w.blocks.size();
         m = LtPart(w, 0, 0);
         // The last paragraph stays unended as nothing follows it. If the text itself ended
         // without a mark, that older paragraph now stands before "Ende" and gets one.
         m.blocks = {LtParagraphBlock("Ende"), LtParagraphBlock("offen", false)};
       }},
      {"the last block replaced by a row",
       [](const RtfDocument& w, std::size_t& f, std::size_t& l, RtfDocument& m) {
         l = w.blocks.size();
         f = l == 0 ? 0 : l - 1;
         m = LtPart(w, 0, 0);
         m.blocks = {LtRowBlock()};
       }},
      {"an unended paragraph put in the middle",
       [](const RtfDocument& w, std::size_t& f, std::size_t& l, RtfDocument& m) {
         f = l = w.blocks.size() / 2;
         m = LtPart(w, 0, 0);
         m.blocks = {LtParagraphBlock("ohne Marke", false)};
       }},
      {"an unended paragraph put before a row",
       [](const RtfDocument& w, std::size_t& f, std::size_t& l, RtfDocument& m) {
         f = l = w.blocks.size() / 3;
         m = LtPart(w, 0, 0);
         m.blocks = {LtParagraphBlock("vor der Zeile", false), LtRowBlock()};
       }},
      {"a row deleted behind a paragraph without its mark",
       [](const RtfDocument& w, std::size_t& f, std::size_t& l, RtfDocument& m) {
         // Stays an empty range at the end unless a row directly behind an unended paragraph is
         // found. In "a", row, "b" the row at index 1 goes, "a" comes to stand before "b" and must
         // gain its mark.
         f = l = w.blocks.size();
         for (std::size_t k = 1; k < w.blocks.size(); ++k)
           if (w.blocks[k].isRow && !w.blocks[k - 1].isRow && !w.blocks[k - 1].paragraph.ended) {
             f = k;
             l = k + 1;
             break;
           }
         m = LtPart(w, 0, 0);
       }},
      {"a header with another \\uc",
       [](const RtfDocument& w, std::size_t& f, std::size_t& l, RtfDocument& m) {
         f = 0;
         l = std::min<std::size_t>(1, w.blocks.size());
         m = RtfDocument();
         m.Read("{\\rtf1\\uc0{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}}");
         m.blocks = {LtParagraphBlock("\xE2\x82\xAC und \xC3\xA4")};
         (void)w;
       }},
      {"a model that never read a header",
       [](const RtfDocument& w, std::size_t& f, std::size_t& l, RtfDocument& m) {
         f = w.blocks.size() / 4;
         l = std::min(f + 1, w.blocks.size());
         // Header() is empty here, the case in which LtChanged keeps the header of the whole text.
         m = RtfDocument();
         m.blocks = {LtParagraphBlock("ohne Kopf")};
       }},
  };
  return edits;
}

// The whole model changed as Replace changes the text: m's header (unless it
// has none), its blocks in place of [first, last); a paragraph without its
// mark gets it where it comes to stand before a paragraph.
RtfDocument LtChanged(const RtfDocument& whole, std::size_t first, std::size_t last, const RtfDocument& m) {
  RtfDocument e = m.Header().empty() ? whole : m;
  // The trailer comes from the text and never from m, which may have been built without one;
  // "\r\nrest" has to survive each edit.
  e.trailer = whole.trailer;
  e.blocks.assign(whole.blocks.begin(), whole.blocks.begin() + static_cast<std::ptrdiff_t>(first));
  for (const RtfBlock& b : m.blocks) e.blocks.push_back(b);
  e.blocks.insert(e.blocks.end(), whole.blocks.begin() + static_cast<std::ptrdiff_t>(last), whole.blocks.end());
  // Writing the bound as k + 1 keeps an empty list from wrapping below zero and leaves the last
  // block out, so a final paragraph may stay unended. Paragraphs before a row are left as they
  // are.
  for (std::size_t k = 0; k + 1 < e.blocks.size(); ++k)
    if (!e.blocks[k].isRow && !e.blocks[k + 1].isRow) e.blocks[k].paragraph.ended = true;
  return e;
}

TEST(LongRtfText, ReplacingGivesWhatTheWholeModelChangedAlikeWrites) {
  for (const LtText& c : LtTexts()) {
    for (const LtEdit& edit : LtEdits()) {
      const std::string what = std::string(c.name) + ", " + edit.name;
      SCOPED_TRACE(what);
      LongRtfText t;
      ASSERT_TRUE(t.Open(c.rtf));
      RtfDocument whole;
      // Read from the text held and not from c.rtf, so that the indices chosen by the edit fit the
      // blocks of t.
      ASSERT_TRUE(whole.Read(t.Text()));
      std::size_t first = 0, last = 0;
      RtfDocument m;
      edit.make(whole, first, last, m);
      t.Replace(first, last, m);
      LtExpectHolds(t, LtChanged(whole, first, last, m).Write(), what);
    }
  }
}

// The same changes one after the other on one text: offsets and states
// behind each change must hold for the next.
TEST(LongRtfText, ChangesOneAfterTheOtherKeepTheTextWhole) {
  for (const LtText& c : LtTexts()) {
    SCOPED_TRACE(c.name);
    LongRtfText t;
    ASSERT_TRUE(t.Open(c.rtf));
    RtfDocument whole;
    ASSERT_TRUE(whole.Read(t.Text()));
    // Once everything has been replaced by nothing, the later edits start from an empty text: the
    // first-block edit then has the range [0, 0) and simply inserts its two paragraphs.
    for (const LtEdit& edit : LtEdits()) {
      std::size_t first = 0, last = 0;
      RtfDocument m;
      edit.make(whole, first, last, m);
      t.Replace(first, last, m);
      const std::string expected = LtChanged(whole, first, last, m).Write();
      LtExpectHolds(t, expected, std::string(c.name) + ", then " + edit.name);
      // The model is read again from the expected bytes, not taken from LtChanged, so the next
      // edit sees the blocks as the written text gives them.
      ASSERT_TRUE(whole.Read(expected));
    }
  }
}

TEST(LongRtfText, TextThatIsNoRtfLeavesTheOpenTextAsItWas) {
  LongRtfText t;
  EXPECT_FALSE(t.Open("plain text"));
  EXPECT_FALSE(t.IsOpen());
  EXPECT_EQ(t.Text(), "");
  ASSERT_TRUE(t.Open("{\\rtf1 a\\par b\\par}"));
  const std::string before = t.Text();
  // The control word falls one letter short of "\rtf". A failed Open must be found out before the
  // text already held is given up.
  EXPECT_FALSE(t.Open("{\\rt a}"));
  EXPECT_FALSE(t.Open(""));
  EXPECT_TRUE(t.IsOpen());
  EXPECT_EQ(t.Text(), before);
  EXPECT_EQ(t.BlockCount(), 2u);
  // Unlike a failed Open, Clear does drop the text, and count, weight and size must all return to
  // zero with it.
  t.Clear();
  EXPECT_FALSE(t.IsOpen());
  EXPECT_EQ(t.BlockCount(), 0u);
  EXPECT_EQ(t.Weight(), 0u);
  EXPECT_EQ(t.Size(), 0u);
}

}  // namespace
}  // namespace grum::doceditor
