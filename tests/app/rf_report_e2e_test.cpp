// `grum calc --report` on a copy of the shipped two-span example: its
// reinforcement layout becomes the chapter "Statisch erforderliche Bewehrung"
// of the report, with a picture and a range table per face and for the
// stirrups. The report is read back with the RTF reader.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "platform/rtf/rtf_reader.h"
#include "tests/app/grum_process.h"

namespace fs = std::filesystem;
using grum::app::testing::GrumProcessTest;
using grum::rtf::ParsedBlock;
using grum::rtf::ParsedDocument;
using grum::rtf::ParsedPicture;
using grum::rtf::ParsedTable;

namespace {

// One section of the chapter: what follows its heading up to the next one.
struct Section {
  bool headingKeptWithNext = false;
  std::vector<std::string> lines;
  std::vector<bool> keptWithNext;  // per line
  std::vector<ParsedPicture> pictures;
  std::vector<const ParsedTable*> tables;
};

double Bar(int diameterMm) { return std::numbers::pi * diameterMm * diameterMm / 400.0; }  // cm²

double Number(const std::string& s) { return std::stod(s); }

class RfReportE2E : public GrumProcessTest {
 protected:
  // The chapter's sections by heading; "" holds what precedes the first one.
  static std::vector<std::pair<std::string, Section>> Chapter(const ParsedDocument& d, bool* found) {
    static const char* const kHeadings[] = {"Obere Biegebewehrung", "Untere Biegebewehrung",
                                            "Biegebewehrung oben und unten (symmetrisch)", "Schubbewehrung"};
    std::vector<std::pair<std::string, Section>> out;
    *found = false;
    for (const ParsedBlock& b : d.blocks) {
      if (!*found) {
        if (b.kind == ParsedBlock::Kind::Paragraph && b.paragraph.Text() == "Statisch erforderliche Bewehrung") {
          *found = true;
          out.emplace_back("", Section{});
        }
        continue;
      }
      if (b.kind == ParsedBlock::Kind::Table) {
        out.back().second.tables.push_back(&b.table);
        continue;
      }
      if (b.kind != ParsedBlock::Kind::Paragraph) continue;
      const std::string text = b.paragraph.Text();
      bool heading = false;
      for (const char* h : kHeadings) heading = heading || text == h;
      if (heading) {
        out.emplace_back(text, Section{});
        out.back().second.headingKeptWithNext = b.paragraph.keepNext;
        continue;
      }
      if (!text.empty()) {
        out.back().second.lines.push_back(text);
        out.back().second.keptWithNext.push_back(b.paragraph.keepNext);
      }
      for (const ParsedPicture& p : b.paragraph.pictures) out.back().second.pictures.push_back(p);
    }
    return out;
  }

  // Runs `grum calc --report` on a copy of the example; the report read back.
  ParsedDocument CalcReport(std::string* position) {
    *position = home_.file("Unterzug B.tkx");
    fs::copy_file(grum::test::SourcePath("examples/zweifeldtraeger.tkx"), *position);
    const auto [code, out] = Grum("calc --report '" + *position + "'");
    EXPECT_EQ(code, 0) << out;
    const std::string rtf = home_.file("Unterzug B.rtf");
    EXPECT_NE(out.find("Bericht: " + rtf), std::string::npos) << out;
    std::string error;
    const auto doc = grum::rtf::ReadRtfFile(rtf, &error);
    if (!doc) ADD_FAILURE() << error;
    return doc ? *doc : ParsedDocument{};
  }
};

using Row = std::vector<std::string>;
const Row kHeader = {"Von", "bis", "Erf. As", "Bewehrung", "Vorh. As", "Bemerkung"};

std::vector<Row> Rows(const ParsedTable& t) {
  std::vector<Row> rows;
  for (std::size_t r = 0; r < t.rows.size(); ++r) {
    Row row;
    for (std::size_t c = 0; c < 6; ++c) row.push_back(t.CellText(r, c));
    rows.push_back(row);
  }
  return rows;
}

// A bar range "nØd": its area is n π d²/4. An added range covers what the
// bars below it leave over; an automatic number is the least that does (two
// at least, as the example asks).
void CheckBarRow(const Row& row, bool added, bool automaticNumber) {
  SCOPED_TRACE(row[3]);
  int n = 0, d = 0;
  ASSERT_EQ(std::sscanf(row[3].c_str(), "%dØ%d", &n, &d), 2);
  const double required = Number(row[2]), provided = Number(row[4]);
  EXPECT_NEAR(provided, n * Bar(d), 0.005);
  if (added) {
    EXPECT_GE(provided, required);
  }
  if (automaticNumber && n > 2) {
    EXPECT_LT((n - 1) * Bar(d), required);
  }
}

// A stirrup range "Ø d a=s cm (m-schn.)": m legs of π d²/4 every s cm give
// m π d²/4 · 100/s per metre. The automatic spacing is the widest multiple
// of 5 cm up to 20 cm that covers the requirement.
void CheckStirrupRow(const Row& row) {
  SCOPED_TRACE(row[3]);
  int d = 0, m = 0;
  double s = 0.0;
  ASSERT_EQ(std::sscanf(row[3].c_str(), "Ø%d a=%lf cm (%d-schn.)", &d, &s, &m), 3);
  EXPECT_EQ(m, 2);
  const double required = Number(row[2]), provided = Number(row[4]);
  const double perMetre = m * Bar(d) * 100.0;  // cm²/m at a spacing of 1 cm
  EXPECT_NEAR(provided, perMetre / s, 0.005);
  EXPECT_GE(provided, required);
  EXPECT_LE(s, 20.0);
  EXPECT_NEAR(std::fmod(s, 5.0), 0.0, 1e-9);
  if (s < 20.0) {
    EXPECT_LT(perMetre / (s + 5.0), required);
  }
}

TEST_F(RfReportE2E, CalcReportOfTheTwoSpanExampleHoldsTheReinforcementChapter) {
  std::string position;
  const ParsedDocument d = CalcReport(&position);
  bool found = false;
  const auto chapter = Chapter(d, &found);
  ASSERT_TRUE(found) << d.Text();
  ASSERT_EQ(chapter.size(), 4u);  // the lead-in, top, bottom, stirrups
  EXPECT_EQ(chapter[1].first, "Obere Biegebewehrung");
  EXPECT_EQ(chapter[2].first, "Untere Biegebewehrung");
  EXPECT_EQ(chapter[3].first, "Schubbewehrung");
  // The layout covers its requirement everywhere: no warning.
  EXPECT_TRUE(chapter[0].second.lines.empty()) << chapter[0].second.lines.front();

  for (std::size_t k = 1; k < 4; ++k) {
    const Section& s = chapter[k].second;
    SCOPED_TRACE(chapter[k].first);
    // A diagram of areas: no drawing scale under it; the heading stays on
    // the page of its picture. One line under the table: what "Erf. As" is.
    ASSERT_EQ(s.lines.size(), 1u) << s.lines.front();
    EXPECT_EQ(s.lines[0].rfind("Erf. As: ", 0), 0u) << s.lines[0];
    EXPECT_TRUE(s.headingKeptWithNext);
    ASSERT_EQ(s.pictures.size(), 1u);
    EXPECT_EQ(s.pictures[0].type, "png");
    EXPECT_GT(s.pictures[0].pixelWidth, 0);
    // At 1 : 100 the 12 m beam alone is 12 cm wide; with its axes the
    // picture still fits the 16.5 cm of text.
    EXPECT_GT(s.pictures[0].WidthCm(), 12.0);
    EXPECT_LE(s.pictures[0].WidthCm(), 16.5);
    ASSERT_EQ(s.tables.size(), 1u);
  }

  const auto top = Rows(*chapter[1].second.tables[0]);
  const auto bottom = Rows(*chapter[2].second.tables[0]);
  const auto stirrups = Rows(*chapter[3].second.tables[0]);
  ASSERT_EQ(top.size(), 4u);
  ASSERT_EQ(bottom.size(), 5u);
  ASSERT_EQ(stirrups.size(), 7u);
  for (const auto* t : {&top, &bottom, &stirrups}) EXPECT_EQ((*t)[0], kHeader);
  EXPECT_EQ(top[1], (Row{"[m]", "[m]", "[cm²]", "", "[cm²]", ""}));
  EXPECT_EQ(stirrups[1], (Row{"[m]", "[m]", "[cm²/m]", "", "[cm²/m]", ""}));

  // Ranges as laid out in the example; fixed bars 2Ø12 = 2.26 cm² and
  // 2Ø16 = 4.02 cm² (π d²/4).
  EXPECT_EQ((Row{top[2][0], top[2][1], top[2][3], top[2][4], top[2][5]}),
            (Row{"0.00", "12.00", "2Ø12", "2.26", "Montagestäbe"}));
  EXPECT_EQ((Row{top[3][0], top[3][1], top[3][5]}), (Row{"4.00", "8.00", "Stützbewehrung Achse 2"}));
  EXPECT_EQ((Row{bottom[2][0], bottom[2][1], bottom[2][3], bottom[2][4], bottom[2][5]}),
            (Row{"0.00", "12.00", "2Ø16", "4.02", "durchlaufend"}));
  EXPECT_EQ((Row{bottom[3][0], bottom[3][1], bottom[3][5]}), (Row{"0.50", "4.50", "Zulage Feld 1"}));
  EXPECT_EQ((Row{bottom[4][0], bottom[4][1], bottom[4][5]}), (Row{"7.50", "11.50", "Zulage Feld 2"}));
  const Row from = {"0.00", "1.20", "4.20", "7.80", "10.80"}, to = {"1.20", "4.20", "7.80", "10.80", "12.00"};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(stirrups[i + 2][0], from[i]);
    EXPECT_EQ(stirrups[i + 2][1], to[i]);
  }

  // A row asks what its own bars must cover: an added range what the
  // through-going bars leave over of the peak requirement (the largest
  // required area of the longitudinal reinforcement table), the
  // through-going bars only what lies outside the added ranges.
  double peakTop = 0.0, peakBottom = 0.0;
  bool inLongitudinal = false;
  for (const ParsedBlock& b : d.blocks) {
    if (b.kind == ParsedBlock::Kind::Paragraph) inLongitudinal = b.paragraph.Text() == "Längsbewehrung";
    if (!inLongitudinal || b.kind != ParsedBlock::Kind::Table) continue;
    for (std::size_t r = 2; r < b.table.rows.size(); ++r) {
      peakTop = std::max(peakTop, Number(b.table.CellText(r, 2)));
      peakBottom = std::max(peakBottom, Number(b.table.CellText(r, 5)));
    }
    inLongitudinal = false;
  }
  ASSERT_GT(peakTop, 5.0);
  ASSERT_GT(peakBottom, 5.0);
  EXPECT_NEAR(Number(top[3][2]), peakTop - Number(top[2][4]), 0.011);
  EXPECT_NEAR(Number(bottom[3][2]), peakBottom - Number(bottom[2][4]), 0.011);
  EXPECT_NEAR(Number(bottom[4][2]), peakBottom - Number(bottom[2][4]), 0.011);
  EXPECT_LE(Number(top[2][2]), Number(top[2][4]));
  EXPECT_LE(Number(bottom[2][2]), Number(bottom[2][4]));
  // Symmetric system and load: both spans ask for the same, and the hogging
  // peak over the inner support exceeds the sagging peak in the span.
  EXPECT_EQ(bottom[3][2], bottom[4][2]);
  EXPECT_GT(peakTop, peakBottom);
  EXPECT_EQ(stirrups[2][2], stirrups[6][2]);
  EXPECT_EQ(stirrups[3][2], stirrups[5][2]);

  CheckBarRow(top[2], true, false);
  CheckBarRow(top[3], true, true);
  for (std::size_t r = 2; r < 5; ++r) CheckBarRow(bottom[r], true, r > 2);
  for (std::size_t r = 2; r < 7; ++r) CheckStirrupRow(stirrups[r]);

  // The provided curves were written back into the saved position.
  const std::string saved = grum::test::ReadFile(position);
  for (const char* curve : {"<Biegebewehrung_oben_vorhanden ", "<Biegebewehrung_unten_vorhanden ",
                            "<Schubbewehrung_vorhanden "})
    EXPECT_NE(saved.find(curve), std::string::npos) << curve;
}

TEST_F(RfReportE2E, ASecondCalcOfTheUnchangedPositionKeepsTheProvidedCurves) {
  // Nothing to calculate the second time and the report stands: the file
  // stays as the first run left it, the provided curves included (the
  // window's results page shows them beside the required ones).
  std::string position;
  CalcReport(&position);
  const std::string first = grum::test::ReadFile(position);
  for (const char* command : {"calc", "calc --report"}) {
    SCOPED_TRACE(command);
    const auto [code, out] = Grum(std::string(command) + " '" + position + "'");
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("Eingabe unverändert"), std::string::npos) << out;
    const std::string again = grum::test::ReadFile(position);
    for (const char* curve : {"<Biegebewehrung_oben_vorhanden ", "<Biegebewehrung_unten_vorhanden ",
                              "<Schubbewehrung_vorhanden "})
      EXPECT_NE(again.find(curve), std::string::npos) << curve;
    EXPECT_TRUE(again == first) << "the unchanged position was written differently";
  }
}

}  // namespace
