// The writer's own page model, without any reader: a long table is broken
// where its page is full, each further block begins a page with the heading
// rows, the last rows (and a note) do not stand alone, a table that fits
// stays whole, and one that would begin at the page foot begins a new page.
// LibreOffice sets a one-line row of 9 pt text 0.383 cm apart (measured in
// the PDF of a converted report): the model must never take a row for less.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "platform/rtf/rtf_writer.h"
#include "tests/output/test_png.h"
#include "tests/support/testsupport.h"

namespace {

using grum::rtf::kRtfPageBodyCm;
using grum::rtf::kRtfTableTailRows;
using grum::rtf::RtfTableLayout;
using grum::rtf::RtfWriter;

class PageModelNoSettings : public grum::rtf::RtfSettingsStore {
 public:
  std::optional<std::string> Get(std::string_view) override { return std::nullopt; }
  bool Set(std::string_view, std::string_view, std::string*) override { return true; }
};

constexpr double kReaderRowCm = 0.383;  // LibreOffice 7.4, one line of 9 pt

class PageModel : public ::testing::Test {
 protected:
  PageModel() : writer_(std::make_shared<PageModelNoSettings>()) { writer_.RecordTableLayouts(true); }

  void Begin(const std::string& options = grum::rtf::MakeRtfOptions({"nologo"}), int firstPage = 1) {
    path_ = dir_.file("seiten.rtf");
    ASSERT_TRUE(writer_.BeginDocument(path_, 0, 1, firstPage, options));
  }
  // A table of two heading rows and n one-line rows.
  void Table(int n) {
    writer_.WriteParagraph(-3, "Tabelle");
    writer_.BeginTable({2.0, 3.0, 3.0});
    writer_.SetHeaderRows(1);
    for (const char* h : {"Kopf", "Wert", "Einheit"}) writer_.TextCell(h);
    for (const char* h : {" ", "[m]", "[kN]"}) writer_.TextCell(h);
    writer_.SetHeaderRows(0);
    for (int r = 0; r < n; ++r) {
      writer_.TextCell("Reihe" + std::to_string(r));
      writer_.DoubleCell("@2", r * 0.5);
      writer_.TextCell("kN");
    }
    writer_.EndTable();
  }
  std::string End() {
    EXPECT_TRUE(writer_.EndDocument(0));
    std::ifstream in(path_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
  }
  static std::size_t BlockEnd(const RtfTableLayout& t, std::size_t b) {
    return b + 1 < t.blocks.size() ? t.blocks[b + 1] : t.rowCm.size();
  }
  // Height of block b on its page.
  static double BlockCm(const RtfTableLayout& t, std::size_t b) {
    double cm = (b == 0 ? t.startCm : 0.0) + t.headingCm;
    for (std::size_t i = t.blocks[b]; i < BlockEnd(t, b); ++i) cm += t.rowCm[i];
    if (b + 1 == t.blocks.size()) cm += t.noteCm;
    return cm;
  }
  // Every block on one page; every block but the last two full (the one
  // before the last gives rows to the last); the last has its tail rows.
  static void ExpectBrokenAtPageEnds(const RtfTableLayout& t) {
    ASSERT_FALSE(t.blocks.empty());
    EXPECT_EQ(t.blocks.front(), 0u);
    for (double r : t.rowCm) {
      EXPECT_GE(r, kReaderRowCm);
      EXPECT_LE(r, 0.45);
    }
    for (std::size_t b = 0; b < t.blocks.size(); ++b) {
      SCOPED_TRACE("Block " + std::to_string(b));
      EXPECT_LE(BlockCm(t, b), kRtfPageBodyCm);
      EXPECT_LT(t.blocks[b], BlockEnd(t, b));  // never a heading without rows
      if (b + 2 < t.blocks.size()) {
        EXPECT_GT(BlockCm(t, b) + t.rowCm[BlockEnd(t, b)], kRtfPageBodyCm) << "Platz für eine weitere Zeile";
      }
    }
    if (t.blocks.size() > 1) {
      EXPECT_GE(t.rowCm.size() - t.blocks.back(), static_cast<std::size_t>(kRtfTableTailRows));
      EXPECT_GE(t.blocks[1], static_cast<std::size_t>(kRtfTableTailRows));  // nor begins with fewer
    }
  }

  grum::test::TempDir dir_;
  std::string path_;
  RtfWriter writer_;
};

TEST_F(PageModel, ALongTableBeginsEveryPageWithItsHeading) {
  Begin();
  Table(200);
  const std::string rtf = End();  // an ended table is laid out when the next thing comes
  ASSERT_EQ(writer_.TableLayouts().size(), 1u);
  const RtfTableLayout t = writer_.TableLayouts()[0];
  ASSERT_GE(t.blocks.size(), 3u);
  ExpectBrokenAtPageEnds(t);
  EXPECT_EQ(writer_.EstimatedPages(), static_cast<int>(t.blocks.size()));
  // A page break before each further block and the heading rows right after
  // it; heading rows nowhere else.
  EXPECT_EQ(Count(rtf, "\\pagebb"), t.blocks.size() - 1);
  EXPECT_EQ(Count(rtf, "\\trhdr"), 2 * t.blocks.size());
  for (std::size_t at = rtf.find("\\pagebb"); at != std::string::npos; at = rtf.find("\\pagebb", at + 1)) {
    const std::size_t row = rtf.find("\\trowd", at);
    ASSERT_NE(row, std::string::npos);
    EXPECT_EQ(rtf.compare(rtf.find("\\trleft0", row) + 8, 6, "\\trhdr"), 0) << rtf.substr(at, 200);
    EXPECT_EQ(rtf.compare(rtf.find("\\cell\n", row) - 4, 4, "Kopf"), 0);
  }
}

TEST_F(PageModel, TheLastRowsGoOverTogether) {
  // How many rows the first and a full page take.
  Begin();
  Table(300);
  End();
  const RtfTableLayout probe = writer_.TableLayouts()[0];
  ASSERT_GE(probe.blocks.size(), 3u);
  const std::size_t first = probe.blocks[1], full = probe.blocks[2] - probe.blocks[1];

  // One row more than two pages take: it does not stand alone on the third.
  RtfWriter again(std::make_shared<PageModelNoSettings>());
  again.RecordTableLayouts(true);
  ASSERT_TRUE(again.BeginDocument(dir_.file("b.rtf"), 0, 1, 1, grum::rtf::MakeRtfOptions({"nologo"})));
  again.WriteParagraph(-3, "Tabelle");
  again.BeginTable({2.0, 3.0, 3.0});
  again.SetHeaderRows(1);
  for (const char* h : {"Kopf", "Wert", "Einheit"}) again.TextCell(h);
  for (const char* h : {" ", "[m]", "[kN]"}) again.TextCell(h);
  again.SetHeaderRows(0);
  const std::size_t n = first + full + 1;
  for (std::size_t r = 0; r < n; ++r) {
    again.TextCell("Reihe" + std::to_string(r));
    again.DoubleCell("@2", 1.0);
    again.TextCell("kN");
  }
  again.EndTable();
  ASSERT_TRUE(again.EndDocument(0));
  const RtfTableLayout t = again.TableLayouts()[0];
  ASSERT_EQ(t.blocks.size(), 3u);
  EXPECT_EQ(t.blocks[1], first);
  EXPECT_EQ(n - t.blocks[2], static_cast<std::size_t>(kRtfTableTailRows));
  ExpectBrokenAtPageEnds(t);
}

TEST_F(PageModel, ANoteStaysWithTheLastRows) {
  Begin();
  Table(300);
  End();
  const RtfTableLayout probe = writer_.TableLayouts()[0];
  ASSERT_GE(probe.blocks.size(), 2u);
  // Rows that fill the first page exactly: the note does not fit below them.
  RtfWriter w(std::make_shared<PageModelNoSettings>());
  w.RecordTableLayouts(true);
  const std::string file = dir_.file("note.rtf");
  ASSERT_TRUE(w.BeginDocument(file, 0, 1, 1, grum::rtf::MakeRtfOptions({"nologo"})));
  w.WriteParagraph(-3, "Tabelle");
  w.BeginTable({2.0, 3.0, 3.0});
  w.SetHeaderRows(1);
  for (const char* h : {"Kopf", "Wert", "Einheit"}) w.TextCell(h);
  w.SetHeaderRows(0);
  const std::size_t n = probe.blocks[1];
  for (std::size_t r = 0; r < n; ++r) {
    w.TextCell("Reihe" + std::to_string(r));
    w.DoubleCell("@2", 1.0);
    w.TextCell("kN");
  }
  w.EndTable();
  const std::string note = "0.00 in allen drei Spalten: eine Anmerkung, die zu der Tabelle gehört und so lang ist, "
                           "dass sie mehr als eine Zeile braucht, damit ihre Zeilen beisammen bleiben.";
  w.WriteParagraph(grum::rtf::kRtfTableNote, note);
  w.WriteParagraph(0, " ");
  const RtfTableLayout t = w.TableLayouts()[0];
  ASSERT_TRUE(w.EndDocument(0));
  EXPECT_GT(t.noteCm, 0.8);  // two lines at least
  ASSERT_EQ(t.blocks.size(), 2u);
  EXPECT_EQ(n - t.blocks[1], static_cast<std::size_t>(kRtfTableTailRows));
  ExpectBrokenAtPageEnds(t);
  // The last row keeps with the note, which follows it at once and keeps its lines.
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string rtf = ss.str();
  const std::size_t at = rtf.find("0.00 in allen drei");
  ASSERT_NE(at, std::string::npos);
  const std::size_t lastRow = rtf.rfind("\\row", at);
  const std::size_t lastRowStart = rtf.rfind("\\trowd", lastRow);
  EXPECT_NE(rtf.substr(lastRowStart, lastRow - lastRowStart).find("\\keepn"), std::string::npos);
  const std::string between = rtf.substr(lastRow, at - lastRow);
  EXPECT_EQ(between.find("\\par\n"), std::string::npos) << between;  // no blank line between
  EXPECT_NE(between.find("\\keep\\"), std::string::npos) << between;
}

TEST_F(PageModel, ATableThatFitsStaysWholeAndOneAtThePageFootBeginsANewPage) {
  Begin();
  Table(20);
  writer_.WriteParagraph(0, " ");
  EXPECT_EQ(writer_.TableLayouts().back().blocks.size(), 1u);
  // Body lines down to less than a heading and two rows above the page foot.
  while (writer_.PageUsedCm() < kRtfPageBodyCm - 1.0) writer_.WriteParagraph(0, "Zeile");
  ASSERT_EQ(writer_.EstimatedPages(), 1);
  Table(5);
  writer_.WriteParagraph(0, " ");
  const RtfTableLayout t = writer_.TableLayouts().back();
  EXPECT_EQ(t.firstPage, 2);
  EXPECT_GT(t.startCm, 0.3);  // its caption went with it
  EXPECT_LT(t.startCm, 1.0);
  EXPECT_EQ(t.blocks.size(), 1u);
  const std::string rtf = End();
  EXPECT_EQ(Count(rtf, "\\pagebb"), 0u);
}

// Wherever on its page a short table begins, it is never split: it goes to
// the next page whole rather than leave one or two rows at the page foot.
TEST_F(PageModel, AShortTableIsNeverSplit) {
  for (int lines = 30; lines < 60; ++lines) {
    SCOPED_TRACE(std::to_string(lines) + " Zeilen davor");
    RtfWriter w(std::make_shared<PageModelNoSettings>());
    w.RecordTableLayouts(true);
    ASSERT_TRUE(w.BeginDocument(dir_.file("kurz.rtf"), 0, 1, 1, grum::rtf::MakeRtfOptions({"nologo"})));
    for (int i = 0; i < lines; ++i) w.WriteParagraph(0, "Zeile");
    w.WriteParagraph(-3, "Tabelle");
    w.BeginTable({2.0, 3.0});
    w.SetHeaderRows(1);
    w.TextCell("Kopf");
    w.TextCell("Wert");
    w.SetHeaderRows(0);
    for (int r = 0; r < 4; ++r) {
      w.TextCell("Reihe");
      w.DoubleCell("@2", r);
    }
    w.EndTable();
    ASSERT_TRUE(w.EndDocument(0));
    ASSERT_EQ(w.TableLayouts().size(), 1u);
    const RtfTableLayout& t = w.TableLayouts()[0];
    EXPECT_EQ(t.blocks.size(), 1u);
    EXPECT_LE(BlockCm(t, 0), kRtfPageBodyCm);
  }
}

TEST_F(PageModel, ThePageHeadCountsThePages) {
  Begin(grum::rtf::MakeRtfOptions({"nologo", "Name=TK-GRUM", "@P=a.tkx \xE2\x80\x93 Unterzug"}));
  Table(200);
  std::string rtf = End();
  const int pages = writer_.EstimatedPages();
  EXPECT_GE(pages, 3);
  EXPECT_NE(rtf.find("Position: a.tkx \\u8211"), std::string::npos);
  EXPECT_NE(rtf.find("Seite {\\field{\\*\\fldinst  PAGE }{\\fldrslt 1}} von {\\field{\\*\\fldinst  NUMPAGES }"
                     "{\\fldrslt " + std::to_string(pages) + "}}"),
            std::string::npos);
  // A report that goes on a binder's numbering gives no page count.
  RtfWriter w(std::make_shared<PageModelNoSettings>());
  w.RecordTableLayouts(true);
  const std::string file = dir_.file("binder.rtf");
  ASSERT_TRUE(w.BeginDocument(file, 0, 1, 7, grum::rtf::MakeRtfOptions({"nologo", "Name=TK-GRUM"})));
  w.WriteParagraph(0, "x");
  ASSERT_TRUE(w.EndDocument(0));
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_NE(ss.str().find("{\\fldrslt 7}}"), std::string::npos);
  EXPECT_EQ(ss.str().find("NUMPAGES"), std::string::npos);
}

// Rows in pairs (a place's max and min), each first row kept with its
// second: whatever the height taken before the table, no page break falls
// inside a pair, neither where a page is full nor where the last rows go
// over together.
TEST_F(PageModel, ARowKeptWithTheNextGoesOverWithIt) {
  for (int before = 0; before < 8; ++before) {
    for (const int pairs : {40, 61, 62, 63, 64, 65, 120}) {
      SCOPED_TRACE("before " + std::to_string(before) + ", pairs " + std::to_string(pairs));
      writer_.Initialize();
      writer_.RecordTableLayouts(true);
      Begin();
      for (int p = 0; p < before; ++p) writer_.WriteParagraph(0, "Absatz");
      writer_.BeginTable({2.0, 3.0, 3.0});
      writer_.SetHeaderRows(1);
      for (const char* h : {"Ort", "Typ", "M"}) writer_.TextCell(h);
      writer_.SetHeaderRows(0);
      for (int r = 0; r < 2 * pairs; ++r) {
        if (r % 2 == 0) writer_.KeepRowWithNext();
        writer_.DoubleCell("@2", r / 2 * 0.1);
        writer_.TextCell(r % 2 == 0 ? "max" : "min");
        writer_.DoubleCell("@2", r * 1.5);
      }
      writer_.EndTable();
      End();
      ASSERT_FALSE(writer_.TableLayouts().empty());
      const RtfTableLayout t = writer_.TableLayouts().back();
      for (std::size_t b : t.blocks) EXPECT_EQ(b % 2, 0u) << "a block begins with a max row";
      for (std::size_t b = 0; b < t.blocks.size(); ++b) EXPECT_LE(BlockCm(t, b), kRtfPageBodyCm);
    }
  }
}

}  // namespace

// The heights the model reckons, from the rules of the RTF it writes: a line
// of text is its font size times 1.15 (single spacing of Arial, as the
// readers set it), paragraph spacing as the style gives it in twips, a
// table row its lines of 9 pt and its top and bottom borders (\brdrw10), a
// picture its goal height and the paragraph's space after (\sa40); a text
// wraps by the advance widths of Arial's letters. The body
// is what A4 leaves inside the margins (\paperh16838, \margt1134,
// \margb1134; the page head stands in the top margin), less at most one line
// of body text.
TEST_F(PageModel, HeightsFollowTheRulesOfTheRtfWritten) {
  constexpr double kCm = 2.54 / 1440.0;  // one twip
  constexpr double kPt = 20 * kCm;
  const double line10 = 10 * 1.15 * kPt, line14 = 14 * 1.15 * kPt, line9 = 9 * 1.15 * kPt;
  const double a4Body = (16838 - 2 * 1134) * kCm;
  EXPECT_LE(kRtfPageBodyCm, a4Body);
  EXPECT_GE(kRtfPageBodyCm, a4Body - (line10 + 2 * kPt));

  struct Case {
    const char* what;
    std::function<void(RtfWriter&)> write;
    double cm;
  };
  const Case cases[] = {
      {"Textzeile", [](RtfWriter& w) { w.WriteParagraph(0, "Zeile"); }, 40 * kCm + line10},
      // Arial's "i" is 0.222 em wide: 200 of them take 44.4 em, 444 pt at
      // 10 pt, in a line of (11906 - 1418 - 1134) twips = 467.7 pt.
      {"200 schmale Buchstaben in einer Zeile", [](RtfWriter& w) { w.WriteParagraph(0, std::string(200, 'i')); },
       40 * kCm + line10},
      {"Überschrift und Textzeile",
       [](RtfWriter& w) {
         w.WriteParagraph(1, "Kapitel");
         w.WriteParagraph(0, "Zeile");
       },
       (240 + 120) * kCm + line14 + 40 * kCm + line10},
      {"Bildunterschrift und Bild 5 cm",
       [](RtfWriter& w) {
         w.WriteParagraph(-3, "Bild");
         w.InsertPictureLater([] { return std::string(); }, 16.0, 5.0);
       },
       (120 + 60) * kCm + line10 + 5.0 + 40 * kCm},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RtfWriter w(std::make_shared<PageModelNoSettings>());
    ASSERT_TRUE(w.BeginDocument(dir_.file("hoehen.rtf"), 0, 1, 1, grum::rtf::MakeRtfOptions({"nologo"})));
    w.WriteParagraph(0, "Anfang");
    const double before = w.PageUsedCm();
    c.write(w);
    EXPECT_NEAR(w.PageUsedCm() - before, c.cm, 0.005);
    w.EndDocument(0);
  }

  // A row of one line of 9 pt text.
  Begin();
  Table(3);
  writer_.WriteParagraph(0, " ");
  for (double r : writer_.TableLayouts().back().rowCm) EXPECT_NEAR(r, line9 + 2 * 10 * kCm, 0.005);
  End();
}

// The page head stands in the top margin only as far as it fits: from the
// head's place (\headery567) to the body (\margt1134) there are 567 twips.
// A taller head (a letterhead of five lines, a free text of several lines)
// pushes the body down in a reader, so the body is shorter by what the head
// needs beyond those 567 twips: a line of 8 pt (\fs16) is 8 x 1.15 pt = 184
// twips, the last line adds \sa120, \brsp40 and \brdrw10 (170 twips).
// Every block of a long table must fit on that shorter body.
class PageModelLetterhead : public grum::rtf::RtfSettingsStore {
 public:
  std::optional<std::string> Get(std::string_view key) override {
    if (key.rfind("Customer", 0) == 0) return "Ingenieurbüro Zeile " + std::string(key.substr(8));
    return std::nullopt;
  }
  bool Set(std::string_view, std::string_view, std::string*) override { return true; }
};

TEST_F(PageModel, ATallPageHeadLeavesAShorterBody) {
  constexpr double kCm = 2.54 / 1440.0;  // one twip
  const std::string freeText = "Projekt 1\nBauherr 2\nZeile 3\nZeile 4\nZeile 5\nZeile 6\nZeile 7\nZeile 8";
  struct Case {
    const char* what;
    bool letterhead;
    std::vector<std::string> options;
    int headLines;
  };
  const Case cases[] = {
      {"Kopf und Position", false, {"nologo", "Name=TK-GRUM", "Titel=Balken", "Version=V 1.00", "@P=Pos. 1"}, 2},
      {"acht Zeilen Freitext",
       false,
       {"nologo", "Name=TK-GRUM", "Titel=Balken", "Version=V 1.00", "@P=Pos. 1", "@T=" + freeText},
       10},
      {"Briefkopf aus fünf Zeilen", true, {"Name=TK-GRUM", "Titel=Balken", "Version=V 1.00", "@P=Pos. 1"}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::shared_ptr<grum::rtf::RtfSettingsStore> settings;
    if (c.letterhead) settings = std::make_shared<PageModelLetterhead>();
    else settings = std::make_shared<PageModelNoSettings>();
    RtfWriter w(settings);
    w.RecordTableLayouts(true);
    std::vector<std::string_view> entries(c.options.begin(), c.options.end());
    std::string options;
    for (std::string_view e : entries) options.append(e).push_back('\0');
    options.push_back('\0');
    const std::string file = dir_.file("kopf.rtf");
    ASSERT_TRUE(w.BeginDocument(file, 0, 1, 1, options));
    w.WriteParagraph(-3, "Tabelle");
    w.BeginTable({2.0, 3.0, 3.0});
    w.SetHeaderRows(1);
    for (const char* h : {"Kopf", "Wert", "Einheit"}) w.TextCell(h);
    w.SetHeaderRows(0);
    for (int r = 0; r < 300; ++r) {
      w.TextCell("Reihe" + std::to_string(r));
      w.DoubleCell("@2", r * 0.5);
      w.TextCell("kN");
    }
    w.EndTable();
    ASSERT_TRUE(w.EndDocument(0));
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string rtf = ss.str();
    // The head as written: its lines and the border under its last.
    const std::size_t head = rtf.find("{\\header");
    ASSERT_NE(head, std::string::npos);
    const std::string headRtf = rtf.substr(head, rtf.find("}\n", head) - head);
    EXPECT_EQ(static_cast<int>(Count(headRtf, "\\par\n") + Count(headRtf, "\\line ")), c.headLines) << headRtf;
    const double excessCm = std::max(0.0, (c.headLines * 184 + 170 - 567) * kCm);
    const double bodyCm = kRtfPageBodyCm - excessCm;
    const RtfTableLayout t = w.TableLayouts().back();
    ASSERT_GT(t.blocks.size(), 1u);
    for (std::size_t b = 0; b < t.blocks.size(); ++b) {
      SCOPED_TRACE("Block " + std::to_string(b));
      EXPECT_LE(BlockCm(t, b), bodyCm + 1e-9);
      // and the page is used: room for no further row
      if (b + 2 < t.blocks.size()) { EXPECT_GT(BlockCm(t, b) + t.rowCm[BlockEnd(t, b)], bodyCm); }
    }
  }
}

// A report's pictures are as wide as its setting asks, but never wider than
// the text: the writer shrinks them when it writes them. The page model must
// reckon the height the picture is written with, not the one the asked width
// would give, or a wide setting breaks pages before tables that would fit,
// and an absurd one (a hand-edited file) never ends. A picture of 300 x 100
// pixels asked at the text width (11906 - 1418 - 1134 twips, 16.5 cm) or
// wider is written 16.5 cm by 5.5 cm; the model counts its \pichgoal and the
// paragraph's space after (\sa40).
TEST_F(PageModel, APictureWiderThanTheTextCountsAsItIsWritten) {
  constexpr double kCm = 2.54 / 1440.0;  // one twip
  for (const double widthCm : {16.5, 40.0, 1.0e6, 1.0e300}) {
    SCOPED_TRACE(widthCm);
    RtfWriter w(std::make_shared<PageModelNoSettings>());
    const std::string file = dir_.file("breit.rtf");
    ASSERT_TRUE(w.BeginDocument(file, 0, 1, 1, grum::rtf::MakeRtfOptions({"nologo"})));
    w.WriteParagraph(0, "Anfang");
    const double before = w.PageUsedCm();
    w.InsertPictureLater([] { return grum::test::MakePng(300, 100); }, widthCm, 0.0);
    const double counted = w.PageUsedCm() - before;
    const int pages = w.EstimatedPages();
    ASSERT_TRUE(w.EndDocument(0));
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string rtf = ss.str();
    const std::size_t at = rtf.find("\\pichgoal");
    ASSERT_NE(at, std::string::npos);
    const double goalCm = std::stoi(rtf.substr(at + 9)) * kCm;
    EXPECT_NEAR(goalCm, 5.5, 0.01);
    EXPECT_NEAR(counted, goalCm + 40 * kCm, 0.01);
    EXPECT_EQ(pages, 1);
  }
}

// A heading and a caption at the page foot, kept with the picture below them:
// where the picture does not fit, the model takes them over with it, and the
// reader must too. LibreOffice leaves headings kept with a picture
// paragraph (\keepn) at the page foot and sets the picture alone on the next
// page (the foundation strip's load picture); the first of them breaks the
// page before itself. Where the picture fits, nothing breaks.
TEST_F(PageModel, HeadingsKeptWithAPictureThatGoesOverGoWithIt) {
  struct Case {
    double roomCm;     // left on the page before the headings
    bool goesOver;
  };
  for (const Case c : {Case{2.5, true}, Case{8.0, false}}) {
    SCOPED_TRACE(c.roomCm);
    Begin();
    for (int i = 0; i < 200 && writer_.PageUsedCm() < kRtfPageBodyCm - c.roomCm; ++i)
      writer_.WriteParagraph(0, "Zeile " + std::to_string(i));
    const int pagesBefore = writer_.EstimatedPages();
    writer_.WriteParagraph(1, "Belastungen");
    writer_.WriteParagraph(-3, "Belastung Ansicht");
    writer_.InsertPictureLater([] { return grum::test::MakePng(300, 79); }, 16.0, 4.2);
    EXPECT_EQ(writer_.EstimatedPages(), pagesBefore + (c.goesOver ? 1 : 0));
    const std::string rtf = End();
    const std::size_t heading = rtf.find("Belastungen\\par");
    ASSERT_NE(heading, std::string::npos);
    const std::size_t paragraph = rtf.rfind("\\pard", heading);
    const std::size_t caption = rtf.find("Belastung Ansicht\\par");
    ASSERT_NE(caption, std::string::npos);
    EXPECT_EQ(rtf.substr(paragraph, heading - paragraph).find("\\pagebb") != std::string::npos, c.goesOver);
    EXPECT_EQ(Count(rtf.substr(heading, caption - heading), "\\pagebb"), 0u);
    EXPECT_EQ(Count(rtf, "\\pagebb"), c.goesOver ? 1u : 0u);
  }
}
