// How the writer's tables are built, as a reader that repeats header rows
// and lays out pictures in cells needs them: the header rows come first and
// carry \trhdr in their row definition, before their first cell; a long table
// repeats them itself above each block it is cut into; a picture in
// a cell stays inside the cell's borders (no wider than the cell less its
// gaps, and its row padded above and below), so its white ground never
// paints over a border. Checked on tables written directly and
// on the full reports of the three shipped examples.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "beam/calc/calculation.h"
#include "beam/data/grumdata.h"
#include "output/report/report.h"
#include "platform/rtf/rtf_reader.h"
#include "platform/rtf/rtf_writer.h"
#include "tests/beam/calc_test_util.h"
#include "tests/beam/data_test_util.h"
#include "tests/output/calculated_example.h"
#include "tests/output/test_png.h"
#include "tests/support/testsupport.h"

namespace {

using grum::rtf::ParsedDocument;
using grum::rtf::ParsedRow;
using grum::rtf::ParsedTable;

constexpr double kStructTwipsPerCm = 1440.0 / 2.54;

class StructNoSettings : public grum::rtf::RtfSettingsStore {
 public:
  std::optional<std::string> Get(std::string_view) override { return std::nullopt; }
  bool Set(std::string_view, std::string_view, std::string*) override { return true; }
};

ParsedDocument StructWrite(const grum::test::TempDir& dir, const std::function<void(grum::rtf::RtfWriter&)>& body,
                           std::string* raw = nullptr) {
  grum::rtf::RtfWriter w(std::make_shared<StructNoSettings>());
  const std::string path = dir.file("tabelle.rtf");
  w.SetOutputFile(path);
  EXPECT_TRUE(w.BeginDocument("", 0, 1, 1, grum::rtf::MakeRtfOptions({"nologo"})));
  body(w);
  EXPECT_TRUE(w.EndDocument(0));
  const std::string text = grum::test::ReadFile(path);
  if (raw != nullptr) *raw = text;
  ParsedDocument doc = grum::rtf::ReadRtf(text);
  EXPECT_TRUE(doc.problems.empty());
  return doc;
}

// Width of cell `c` of a row in twips.
int StructCellWidth(const ParsedRow& row, std::size_t c) {
  return row.cellRight[c] - (c == 0 ? 0 : row.cellRight[c - 1]);
}

// The faults of one table: header rows not first or marked only after their
// cells, pictures wider than their cell's room, picture rows not padded.
std::vector<std::string> StructFaults(const ParsedTable& t, const std::string& where) {
  std::vector<std::string> faults;
  bool bodySeen = false;
  for (std::size_t r = 0; r < t.rows.size(); ++r) {
    const ParsedRow& row = t.rows[r];
    const std::string at = where + ", Zeile " + std::to_string(r) + " (" + t.CellText(r, 0) + ")";
    if (row.header && bodySeen) faults.push_back(at + ": Kopfzeile nach einer Datenzeile");
    if (row.header && !row.headerBeforeCells) faults.push_back(at + ": \\trhdr erst nach den Zellen");
    if (!row.header) bodySeen = true;
    bool picture = false;
    for (std::size_t c = 0; c < row.cells.size() && c < row.cellRight.size(); ++c) {
      for (const auto& p : row.cells[c].Pictures()) {
        picture = true;
        // The cell's text: its width less the gap on each side.
        const int room = StructCellWidth(row, c) - 2 * row.gap;
        if (p.goalWidth > room)
          faults.push_back(at + ": Bild " + std::to_string(p.goalWidth) + " twips breit, Platz " +
                           std::to_string(room));
      }
    }
    if (picture && (row.padTop < 113 || row.padBottom < 113))
      faults.push_back(at + ": Bildzeile ohne Abstand oben/unten");
  }
  return faults;
}

}  // namespace

// A long table with a heading is written in blocks, one a page, each beginning with the
// heading rows and kept on one page (every row but the block's last keeps
// with the next, in the row and in its paragraphs), so that a page never
// begins with bare numbers, whether or not the reader repeats heading rows.
// The reader joins the blocks again and says where each began.
TEST(RtfTableStructure, HeaderRowsComeFirstAndBeginEveryBlockOfALongTable) {
  grum::test::TempDir dir;
  struct Case {
    int headerRows, bodyRows;
    std::size_t blocks;
  };
  // A text row is reckoned 0.40 cm, a page 25.3 cm: about 60 rows a page.
  for (const Case& k : {Case{0, 3, 1}, Case{0, 100, 1}, Case{1, 20, 1}, Case{1, 40, 1}, Case{2, 100, 2},
                        Case{2, 130, 3}, Case{3, 1, 1}, Case{2, 0, 1}}) {
    SCOPED_TRACE(std::to_string(k.headerRows) + " Kopfzeilen, " + std::to_string(k.bodyRows) + " Datenzeilen");
    std::string raw;
    const ParsedDocument doc = StructWrite(
        dir,
        [&](grum::rtf::RtfWriter& w) {
          w.BeginTable({2.0, 3.0, 2.5});
          w.SetHeaderRows(1);
          for (int r = 0; r < k.headerRows; ++r)
            for (int c = 0; c < 3; ++c) w.TextCell("Kopf " + std::to_string(r));
          w.SetHeaderRows(0);
          for (int r = 0; r < k.bodyRows; ++r) {
            w.IntCell("@0", r);
            w.DoubleCell("@2", r * 0.5);
            w.TextCell("x");
          }
          w.EndTable();
        },
        &raw);
    // Each block begins with the heading, marked in the row definition.
    std::size_t headings = 0;
    for (std::size_t at = raw.find("\\trhdr"); at != std::string::npos; at = raw.find("\\trhdr", at + 1)) ++headings;
    EXPECT_EQ(headings, k.headerRows * k.blocks);
    ASSERT_EQ(doc.Tables().size(), 1u);
    const ParsedTable& t = *doc.Tables()[0];
    ASSERT_EQ(t.rows.size(), static_cast<std::size_t>(k.headerRows + k.bodyRows));
    ASSERT_EQ(t.blockStarts.size() + 1, k.blocks);
    std::vector<bool> lastOfBlock(t.rows.size(), false);
    lastOfBlock.back() = true;
    for (const std::size_t b : t.blockStarts) {
      ASSERT_GT(b, 0u);
      lastOfBlock[b - 1] = true;
    }
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
      const bool header = r < static_cast<std::size_t>(k.headerRows);
      EXPECT_EQ(t.rows[r].header, header) << "Zeile " << r;
      EXPECT_EQ(t.rows[r].headerBeforeCells, header) << "Zeile " << r;
      EXPECT_EQ(t.CellText(r, 0), header ? "Kopf " + std::to_string(r) : std::to_string(r - k.headerRows));
      // Kept with the next row: the heading, and every row of a headed block
      // but its last.
      const bool keep = header || (k.headerRows > 0 && !lastOfBlock[r]);
      EXPECT_EQ(t.rows[r].keepWithNext, keep) << "Zeile " << r;
      for (const auto& c : t.rows[r].cells)
        for (const auto& para : c.paragraphs) EXPECT_EQ(para.keepNext, keep) << "Zeile " << r;
    }
    // No block of a headed table is longer than a page (of 0.40 cm rows).
    std::size_t from = k.headerRows;
    for (std::size_t b = 0; b <= t.blockStarts.size(); ++b) {
      const std::size_t to = b < t.blockStarts.size() ? t.blockStarts[b] : t.rows.size();
      if (k.headerRows > 0) {
        EXPECT_LE(to - from, 62u);
      }
      from = to;
    }
    EXPECT_TRUE(StructFaults(t, "Tabelle").empty());
  }
}

TEST(RtfTableStructure, TheReaderTellsAHeaderMarkGivenAfterTheCells) {
  // The same header row, marked in its definition, only when the row ends,
  // and in both (as Word writes it): a reader that takes the mark only from
  // the definition repeats the first and the third, not the second.
  const ParsedDocument doc = grum::rtf::ReadRtf(
      "{\\rtf1\\ansi\n"
      "\\trowd\\trhdr\\trgaph57\\cellx1000\\pard\\intbl A\\cell\\row\n"
      "\\trowd\\trgaph57\\cellx1000\\pard\\intbl B\\cell\\pard\\intbl{\\trowd\\trhdr\\cellx1000\\row}\n"
      "\\trowd\\trhdr\\cellx1000\\pard\\intbl C\\cell\\pard\\intbl{\\trowd\\trhdr\\cellx1000\\row}\n"
      "\\pard x\\par}");
  ASSERT_EQ(doc.Tables().size(), 1u);
  const ParsedTable& t = *doc.Tables()[0];
  ASSERT_EQ(t.rows.size(), 3u);
  EXPECT_TRUE(t.rows[0].header);
  EXPECT_TRUE(t.rows[0].headerBeforeCells);
  EXPECT_EQ(t.rows[0].gap, 57);
  EXPECT_TRUE(t.rows[1].header);
  EXPECT_FALSE(t.rows[1].headerBeforeCells);
  EXPECT_TRUE(t.rows[2].header);
  EXPECT_TRUE(t.rows[2].headerBeforeCells);
  // Only row 1 is a fault: marked after its cells.
  EXPECT_EQ(StructFaults(t, "T").size(), 1u);
}

TEST(RtfTableStructure, PicturesInCellsStayClearOfTheBorders) {
  grum::test::TempDir dir;
  grum::test::WriteFile(dir.file("quer.png"), grum::test::MakePng(200, 100));
  // Columns of 8 cm = 4535 twips; the room for a picture is the column less
  // the gap (57) on each side: 4535 - 114 = 4421 twips = 7.799 cm. A picture
  // asked 7 cm wide keeps its size; one asked 9 cm is shrunk to 7.799 cm and,
  // being twice as wide as high, 3.899 cm high.
  struct Case {
    double askedCm, widthCm, heightCm;
  };
  for (const Case& k : {Case{7.0, 7.0, 3.5}, Case{9.0, 4421 / kStructTwipsPerCm, 4421 / kStructTwipsPerCm / 2}}) {
    SCOPED_TRACE(k.askedCm);
    const ParsedDocument doc = StructWrite(dir, [&](grum::rtf::RtfWriter& w) {
      w.BeginTable({8.0, 8.0});
      w.SetHeaderRows(0);
      w.TextCell("Querschnitt 1");
      w.TextCell("");
      EXPECT_TRUE(w.PictureCell(dir.file("quer.png"), 0, k.askedCm, 0.0));
      EXPECT_TRUE(w.PictureCell("", 0, k.askedCm, 0.0));
      w.EndTable();
    });
    ASSERT_EQ(doc.Tables().size(), 1u);
    const ParsedTable& t = *doc.Tables()[0];
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[0].cellRight, (std::vector<int>{4535, 9070}));
    // The caption row is not padded, the picture row 2 mm above and below.
    EXPECT_EQ(t.rows[0].padTop, 0);
    EXPECT_EQ(t.rows[1].padTop, 113);
    EXPECT_EQ(t.rows[1].padBottom, 113);
    const auto pics = t.rows[1].cells[0].Pictures();
    ASSERT_EQ(pics.size(), 1u);
    EXPECT_NEAR(pics[0].WidthCm(), k.widthCm, 1.0 / kStructTwipsPerCm);
    EXPECT_NEAR(pics[0].HeightCm(), k.heightCm, 1.0 / kStructTwipsPerCm);
    EXPECT_EQ(t.rows[1].cells[0].paragraphs.back().alignment, 'c');
    EXPECT_TRUE(StructFaults(t, "Tabelle").empty());
  }
}

TEST(RtfTableStructure, EveryTableOfTheExamplesReports) {
  grum::beam::testing::EnsureTestHome();
  for (const char* example : {"zweifeldtraeger", "fundamentbalken", "plattenbalken_voute"}) {
    SCOPED_TRACE(example);
    CGrumData g;
    ASSERT_NO_FATAL_FAILURE(calculated_example::ReadCalculated(example, g));
    // Every chapter, with the section pictures.
    calculated_example::AllReportChapters(g);
    g.Typ = 0;
    grum::test::TempDir dir;
    const RDoc d = grum::beam::testing::ToDocument(g);
    const std::string path = dir.file(std::string(example) + ".tkx");
    ASSERT_TRUE(RIDOZ_SaveDocAs(d, path));
    EXPECT_EQ(grum::report::RtfGrumReport(d, 1), 1);
    RIDOZ_CloseDoc(d);
    const auto doc = grum::rtf::ReadRtfFile(dir.file(std::string(example) + ".rtf"));
    ASSERT_TRUE(doc.has_value());
    const auto tables = doc->Tables();
    ASSERT_GE(tables.size(), 8u);
    std::size_t headed = 0, pictureRows = 0;
    std::vector<std::string> faults;
    for (std::size_t i = 0; i < tables.size(); ++i) {
      if (!tables[i]->rows.empty() && tables[i]->rows[0].header) ++headed;
      for (const ParsedRow& row : tables[i]->rows)
        for (const auto& c : row.cells)
          if (!c.Pictures().empty()) {
            ++pictureRows;
            break;
          }
      for (const std::string& f : StructFaults(*tables[i], "Tabelle " + std::to_string(i))) faults.push_back(f);
    }
    EXPECT_GE(headed, 6u);
    EXPECT_GE(pictureRows, 1u);
    EXPECT_TRUE(faults.empty()) << faults.size() << " Fehler, der erste: " << faults.front();
  }
}
