#include "doceditor/core/text_search.h"

#include <gtest/gtest.h>

#include <deque>

namespace grum::doceditor {
namespace {

TEST(TextSearch, CaseWholeWordAndDirection) {
  const std::u32string text = U"Last und last, Lastfall; LAST";
  struct Case {
    SearchOptions o;
    long selStart, selEnd;
    long expect;  // start of the occurrence, -1 none
  };
  const Case cases[] = {
      {{false, false, false}, 0, 0, 0},    // ignores case: "Last" at 0
      {{false, false, false}, 0, 4, 9},    // behind the selection: "last" at 9
      {{true, false, false}, 0, 4, 9},     // case: "last" only
      {{true, false, false}, 10, 10, -1},  // no lower-case "last" behind 10
      {{false, true, false}, 14, 14, 25},  // whole word skips "Lastfall"
      {{false, false, false}, 14, 14, 15}, // not whole word: "Lastfall" at 15
      {{false, false, true}, 25, 29, 15},  // backwards from before the selection
      {{false, true, true}, 25, 29, 9},    // backwards, whole word
      {{true, false, true}, 9, 9, -1},     // backwards with case: nothing before 9
  };
  for (const Case& c : cases) {
    const TextRange r = FindInText(text, U"last", c.selStart, c.selEnd, c.o);
    EXPECT_EQ(r.start, c.expect) << c.selStart << " " << c.o.matchCase << c.o.wholeWord << c.o.backward;
    if (r.Found()) {
      EXPECT_EQ(r.end, r.start + 4);
    }
  }
  // Umlauts fold too.
  EXPECT_EQ(FindInText(U"TRÄGER", U"träger", 0, 0, {}).start, 0);
}

// Without "Groß/Kleinschreibung" the case of every letter a pre-text is
// written in is ignored, not only that of ASCII and Latin-1: Greek symbols
// (Δσ, Φ), letters of Latin Extended-A and Cyrillic.
TEST(TextSearch, CaseIsIgnoredForGreekAndOtherLettersToo) {
  struct Case {
    std::u32string text, needle;
    long expectIgnoringCase, expectWithCase;  // start of the occurrence, -1 none
  };
  const Case cases[] = {
      {U"Spannung \u0394\u03C3 = 12", U"\u0394\u03A3", 9, -1},           // Δσ found as ΔΣ
      {U"Feld \u03BC", U"FELD \u039C", 0, -1},                            // μ as Μ
      {U"\u03A6 = 0,9", U"\u03C6", 0, -1},                                 // Φ as φ
      {U"\u03C9\u03C2", U"\u03A9\u03A3", 0, -1},                          // final sigma as Σ
      {U"\u0141\u00F3d\u017A", U"\u0142\u00D3D\u0179", 0, -1},          // Łódź
      {U"\u0414\u043E\u043C", U"\u0434\u041E\u041C", 0, -1},            // Дом
      {U"\u00FF", U"\u0178", 0, -1},                                       // ÿ as Ÿ
      {U"\u03B4 \u0394", U"\u0394", 0, 2},                                // with case: Δ only
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindInText(c.text, c.needle, 0, 0, {false, false, false}).start, c.expectIgnoringCase)
        << ToUtf8(c.needle);
    EXPECT_EQ(FindInText(c.text, c.needle, 0, 0, {true, false, false}).start, c.expectWithCase) << ToUtf8(c.needle);
  }
}

// A whole word stands between German quotation marks, dashes, the euro
// sign and other punctuation as between blanks; letters with accents, "ß"
// and Greek letters are part of a word.
TEST(TextSearch, WholeWordsEndAtPunctuationOfEveryKind) {
  struct Case {
    std::u32string text, needle;
    long expect;  // start of the occurrence, -1 none
  };
  const Case cases[] = {
      {U"der \u201ETr\u00E4ger\u201C tr\u00E4gt", U"Tr\u00E4ger", 5},    // „Träger“
      {U"\u201AL\u2018 ist die L\u00E4nge", U"L", 1},                  // ‚L‘
      {U"6,00\u20138,00 m", U"8,00", 5},                             // en dash
      {U"Feld 1\u2014Feld 2", U"Feld 2", 7},                          // em dash
      {U"Kosten 12\u20AC", U"12", 7},                                 // euro sign
      {U"siehe oben\u2026", U"oben", 6},                              // ellipsis
      {U"Tr\u00E4ger", U"Tr", -1},                                   // ä is a letter
      {U"Stra\u00DFe", U"Stra", -1},                                 // so is ß
      {U"\u03C3\u03BC", U"\u03C3", -1},                             // σμ is one word
  };
  for (const Case& c : cases) {
    const TextRange r = FindInText(c.text, c.needle, 0, 0, {false, true, false});
    EXPECT_EQ(r.start, c.expect) << ToUtf8(c.text);
  }
}

// A plain string as the editor.
class StringTarget : public SearchTarget {
 public:
  explicit StringTarget(std::u32string t) : text(std::move(t)) {}
  std::u32string Text() const override { return text; }
  void GetSelection(long& s, long& e) const override {
    s = start;
    e = end;
  }
  void SetSelection(long s, long e) override {
    start = s;
    end = e;
  }
  void ReplaceSelection(std::u32string_view r) override {
    text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), r);
    end = start + static_cast<long>(r.size());
  }
  std::u32string text;
  long start = 0, end = 0;
};

TEST(TextSearch, ReplaceAllOfATextThatContainsTheSearchTextEnds) {
  StringTarget t(U"a b a");
  int notFound = 0;
  const int n = ReplaceText(t, U"a", U"aa", {}, false, true, nullptr, [&] { ++notFound; });
  EXPECT_EQ(n, 2);
  EXPECT_EQ(t.text, U"aa b aa");
  EXPECT_EQ(notFound, 0);  // a replace-all without questions ends silently

  StringTarget back(U"a b a");
  back.SetSelection(5, 5);
  SearchOptions o;
  o.backward = true;
  EXPECT_EQ(ReplaceText(back, U"a", U"aa", o, false, true, nullptr, nullptr), 2);
  EXPECT_EQ(back.text, U"aa b aa");
}

TEST(TextSearch, ConfirmLoop) {
  StringTarget t(U"x x x");
  std::deque<ReplaceAnswer> answers{ReplaceAnswer::kNo, ReplaceAnswer::kYes, ReplaceAnswer::kCancel};
  int asked = 0, notFound = 0;
  auto ask = [&] {
    ++asked;
    const ReplaceAnswer a = answers.front();
    answers.pop_front();
    return a;
  };
  EXPECT_EQ(ReplaceText(t, U"x", U"y", {}, true, true, ask, [&] { ++notFound; }), 1);
  EXPECT_EQ(t.text, U"x y x");
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(notFound, 0);

  // Without "all", No ends the loop and leaves the caret behind the occurrence.
  StringTarget one(U"x x");
  EXPECT_EQ(ReplaceText(one, U"x", U"y", {}, true, false, [] { return ReplaceAnswer::kNo; }, nullptr), 0);
  EXPECT_EQ(one.text, U"x x");
  EXPECT_EQ(one.start, 1);
  EXPECT_EQ(one.end, 1);

  // Alt+F3 style: one replacement after asking, then "not found" when none is left.
  StringTarget alt(U"ab");
  auto yes = [] { return ReplaceAnswer::kYes; };
  EXPECT_EQ(ReplaceText(alt, U"a", U"c", {}, true, false, yes, [&] { ++notFound; }), 1);
  EXPECT_EQ(ReplaceText(alt, U"a", U"c", {}, true, false, yes, [&] { ++notFound; }), 0);
  EXPECT_EQ(alt.text, U"cb");
  EXPECT_EQ(notFound, 1);
}

TEST(TextSearch, FindMovesToTheNextOccurrence) {
  StringTarget t(U"ab ab ab");
  int notFound = 0;
  auto nf = [&] { ++notFound; };
  ASSERT_TRUE(FindText(t, U"ab", {}, false, nf));
  EXPECT_EQ(t.start, 0);
  ASSERT_TRUE(FindText(t, U"ab", {}, false, nf));  // F3
  EXPECT_EQ(t.start, 3);
  ASSERT_TRUE(FindText(t, U"ab", {}, false, nf));
  EXPECT_FALSE(FindText(t, U"ab", {}, false, nf));
  EXPECT_EQ(notFound, 1);
  EXPECT_FALSE(FindText(t, U"ab", {}, true, nf));
  EXPECT_EQ(notFound, 1);
  EXPECT_EQ(t.start, 6);  // the last one stays selected
}

TEST(TextSearch, ReplaceInTheModelKeepsFormatsAndKeptGroups) {
  RtfDocument d;
  ASSERT_TRUE(d.Read("{\\rtf1\\pard\\b Last\\b0  und {\\pict 01} Last\\par\\trowd\\cellx100\\pard\\intbl Last\\cell\\row}"));
  ModelSearchTarget t(d);
  EXPECT_EQ(t.Text(), U"Last und \xFFFC Last\nLast\n");
  SearchOptions o;
  o.matchCase = true;
  EXPECT_EQ(ReplaceText(t, U"Last", U"Lasten", o, false, true, nullptr, nullptr), 3);
  EXPECT_EQ(t.Text(), U"Lasten und \xFFFC Lasten\nLasten\n");
  const RtfParagraph& p = d.blocks[0].paragraph;
  ASSERT_GE(p.items.size(), 3u);
  EXPECT_TRUE(p.items[0].format.bold);
  EXPECT_EQ(p.items[0].text, "Lasten");
  EXPECT_FALSE(p.items[1].format.bold);
  EXPECT_NE(d.Write().find("{\\pict 01}"), std::string::npos);
  EXPECT_NE(d.Write().find("\\intbl Lasten\\cell"), std::string::npos);
}

}  // namespace
}  // namespace grum::doceditor
