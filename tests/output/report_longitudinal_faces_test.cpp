// The longitudinal reinforcement table where one face needs no steel at all:
// its zeros are explained under the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "beam/calc/calculation.h"
#include "beam/data/grumdata.h"
#include "output/report/report.h"
#include "platform/rtf/rtf_reader.h"
#include "platform/rtf/rtf_writer.h"
#include "tests/beam/calc_examples.h"
#include "tests/beam/data_test_util.h"
#include "tests/support/testsupport.h"

using namespace grum::beam::testing;
using grum::rtf::ParsedDocument;
using grum::rtf::ParsedTable;

namespace {

const char* const kZeroFaceNote =
    "0.00 in allen drei Spalten einer Seite: an dieser Stelle erfordert keine Bemessungskombination "
    "Biegezugbewehrung auf dieser Seite, daher auch keine Mindestbewehrung für duktiles Bauteilverhalten. "
    "Die Regeln für das Weiterführen und Verankern der Längsbewehrung (z. B. der unteren Feldbewehrung bis "
    "zu den Auflagern) gelten unabhängig davon.";

class FacesNoSettings : public grum::rtf::RtfSettingsStore {
 public:
  std::optional<std::string> Get(std::string_view) override { return std::nullopt; }
  bool Set(std::string_view, std::string_view, std::string*) override { return true; }
};

class LongitudinalFaces : public ::testing::Test {
 protected:
  void SetUp() override { EnsureTestHome(); }

  // The longitudinal reinforcement chapter of `g`, read back.
  ParsedDocument Chapter(CGrumData& g) {
    g.num_BiegeBem = 1;
    g.graf_Aso = g.graf_Asu = 0;
    CRtf_Ausgabe r;
    r.data = &g;
    grum::rtf::RtfWriter w(std::make_shared<FacesNoSettings>());
    grum::rtf::ScopedRtfWriter scoped(&w);
    const std::string path = dir_.file("chapter.rtf");
    RtfInitialize();
    RtfSetOutputFile(path);
    EXPECT_TRUE(RtfBeginDocument("", 0, 1, 1, grum::rtf::MakeRtfOptions({"nologo"})));
    r.WriteLongitudinalReinforcement(nullptr);
    EXPECT_TRUE(RtfEndDocument(0));
    ParsedDocument doc = grum::rtf::ReadRtf(grum::test::ReadFile(path));
    EXPECT_TRUE(doc.problems.empty());
    return doc;
  }

  static std::vector<std::vector<std::string>> Rows(const ParsedDocument& doc) {
    std::vector<std::vector<std::string>> rows;
    for (const auto& b : doc.blocks) {
      if (b.kind != grum::rtf::ParsedBlock::Kind::Table) continue;
      for (const auto& r : b.table.rows) {
        if (r.header) continue;
        std::vector<std::string> cells;
        for (const auto& c : r.cells) cells.push_back(c.Text());
        rows.push_back(cells);
      }
    }
    return rows;
  }

  static bool HasNote(const ParsedDocument& doc) {
    for (const auto* p : doc.Paragraphs())
      if (p->Text() == kZeroFaceNote) return true;
    return false;
  }

  grum::test::TempDir dir_;
};

// The shipped two-span beam (2 × 6 m, 30/60, C20/25, B500). Hand check, see
// tests/beam/design_ductility_faces_test.cpp: at x = 5.40 every combination
// hogs (G: −60.75, Q span 1: −6.075, Q span 2: −30.375 kNm), so the bottom
// face needs neither bending steel nor the minimum reinforcement, while the
// top face needs max(0.26·2.2/500, 0.0013)·30·57 = 2.22 cm². At x = 4.80 the
// bottom face is in tension under 1.0·G + 1.5·Q1 = −18.0 + 24.3 = +6.3 kNm and
// carries the same 2.22 cm².
TEST_F(LongitudinalFaces, TheTwoSpanBeamsHoggingZoneShowsZerosAtTheBottomAndExplainsThem) {
  CGrumData g;
  BuildTwoSpan(g);
  ASSERT_EQ(grum::beam::CalculateData(g), grum::beam::CalcOutcomeKind::Done);
  const ParsedDocument doc = Chapter(g);
  const auto rows = Rows(doc);
  auto row = [&](const std::string& x) -> std::vector<std::string> {
    for (const auto& r : rows)
      if (r.size() == 8 && r[1] == x) return r;
    ADD_FAILURE() << "no row at " << x;
    return std::vector<std::string>(8);
  };
  const auto at540 = row("5.40");
  EXPECT_EQ(at540[3], "2.22") << "dukt. top";
  EXPECT_EQ(at540[5] + "|" + at540[6] + "|" + at540[7], "0.00|0.00|0.00") << "bottom face";
  const auto at480 = row("4.80");
  EXPECT_EQ(at480[3], "2.22");
  EXPECT_EQ(at480[6], "2.22") << "dukt. bottom";
  EXPECT_TRUE(HasNote(doc));
}

// The note stands only under a table with such a face.
TEST_F(LongitudinalFaces, TheNoteNeedsAFaceWithoutAnySteel) {
  CGrumData g;
  MakeCalcBeam(g, {6.0});
  g.Teil = {1};
  g.StabLaengen = {6.0};
  g.maxLK = 1;
  CLKData::LK_ResultType r;
  r.art = "Ed";
  r.regel = "1.00*(1)";
  g.lkData.results = {r};
  ASSERT_TRUE(g.envelope.Allocate(2, 1));
  struct Case {
    double top, bottom, duktTop, duktBottom;
    bool note;
  } cases[] = {
      {5.0, 0.0, 2.2, 0.0, true},     // hogging only: the bottom face has nothing
      {5.0, 0.0, 2.2, 1.0, false},    // a minimum at the bottom all the same
      {5.0, 0.02, 2.2, 0.0, false},   // a little bending steel at the bottom
      {0.0, 0.0, 0.0, 0.0, true},     // an end support without moment
      {3.0, 4.0, 2.2, 2.2, false},    // both faces reinforced
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.top << "/" << c.bottom << " dukt " << c.duktTop << "/" << c.duktBottom);
    for (int p = 0; p < 2; ++p)
      for (int row : {0, 1, 2}) {
        g.SetEnvelopeValue(p, row, 7, c.top);
        g.SetEnvelopeValue(p, row, 6, c.bottom);
      }
    g.Werto = {c.duktTop, c.duktTop};
    g.Wertu = {c.duktBottom, c.duktBottom};
    EXPECT_EQ(HasNote(Chapter(g)), c.note);
  }
}

}  // namespace
