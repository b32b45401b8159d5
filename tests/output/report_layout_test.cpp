// What an engineer sees on the report's pages beyond the values: numbers in
// a column of numbers stand right-aligned, whatever cell kind wrote them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "beam/data/grumdata.h"
#include "output/report/report.h"
#include "platform/rtf/rtf_reader.h"
#include "platform/rtf/rtf_writer.h"
#include "tests/beam/calc_test_util.h"
#include "tests/beam/data_test_util.h"
#include "tests/support/testsupport.h"

namespace {

class LayoutNoSettings : public grum::rtf::RtfSettingsStore {
 public:
  std::optional<std::string> Get(std::string_view) override { return std::nullopt; }
  bool Set(std::string_view, std::string_view, std::string*) override { return true; }
};

grum::rtf::ParsedDocument Chapter(const grum::test::TempDir& dir, const std::function<void()>& body) {
  grum::rtf::RtfWriter w(std::make_shared<LayoutNoSettings>());
  grum::rtf::ScopedRtfWriter scoped(&w);
  const std::string path = dir.file("chapter.rtf");
  RtfInitialize();
  RtfSetOutputFile(path);
  EXPECT_TRUE(RtfBeginDocument("", 0, 1, 1, grum::rtf::MakeRtfOptions({"nologo"})));
  body();
  EXPECT_TRUE(RtfEndDocument(0));
  return grum::rtf::ReadRtf(grum::test::ReadFile(path));
}

}  // namespace

TEST(ReportLayout, MaterialValuesStandRightAlignedIncludingTheConcreteWeight) {
  grum::beam::testing::EnsureTestHome();
  CGrumData g;
  grum::beam::testing::MakeCalcBeam(g, {5.0});
  CRtf_Ausgabe r;
  r.data = &g;
  grum::test::TempDir dir;
  const grum::rtf::ParsedDocument doc = Chapter(dir, [&] { r.WriteMaterials(); });
  ASSERT_EQ(doc.Tables().size(), 2u);
  // Concrete: name, fck, Ecm, G, weight; steel: name, fyk, E, weight. Row 2
  // is the material's row below the two header rows.
  const std::size_t columns[2] = {5, 4};
  for (std::size_t t = 0; t < 2; ++t) {
    const grum::rtf::ParsedTable& table = *doc.Tables()[t];
    ASSERT_GE(table.rows.size(), 3u);
    ASSERT_EQ(table.rows[2].cells.size(), columns[t]);
    for (std::size_t c = 1; c < columns[t]; ++c) {
      const grum::rtf::ParsedCell& cell = table.rows[2].cells[c];
      ASSERT_FALSE(cell.paragraphs.empty());
      EXPECT_EQ(cell.paragraphs.back().alignment, 'r') << "table " << t << ", column " << c << ": " << cell.Text();
    }
  }
  // The concrete's weight keeps its fixed text: 25 kN/m³ for reinforced concrete.
  EXPECT_EQ(doc.Tables()[0]->CellText(2, 4), "25.00");
}
