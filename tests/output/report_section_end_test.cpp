// The report's pictures of a haunched field: the end section shows its bars
// and so the distances d1 and d2 of those bars to the edges, as the start
// section does; the cross-section dialog's end drawing shows neither.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "beam/data/grumdata.h"
#include "output/draw/drawcolors.h"
#include "output/report/report.h"
#include "output/report/section_drawing.h"
#include "platform/kurvex/kurvex2d.h"
#include "platform/kurvex/scene2d.h"
#include "platform/kurvex/shapes.h"
#include "platform/rtf/rtf_reader.h"
#include "platform/rtf/rtf_writer.h"
#include "tests/beam/calc_test_util.h"
#include "tests/beam/data_test_util.h"
#include "tests/support/testsupport.h"

namespace {

class SectionEndNoSettings : public grum::rtf::RtfSettingsStore {
 public:
  std::optional<std::string> Get(std::string_view) override { return std::nullopt; }
  bool Set(std::string_view, std::string_view, std::string*) override { return true; }
};

// One field of 5 m, a T-beam with the flange on top, haunched from a depth of
// 50 cm to 75 cm; bars 4 cm above the bottom and 3.5 cm below the top.
void HaunchedTBeam(CGrumData& g) {
  grum::beam::testing::MakeCalcBeam(g, {5.0});
  CGrumData::CQuer& q = g.Querschnitte[0];
  q.type = 1, q.art = 1, q.lage = 0;
  q.breite = 30.0, q.hoehe = 50.0, q.flanschbreite = 120.0, q.flanschhoehe = 18.0;
  q.breite1 = 30.0, q.hoehe1 = 75.0, q.flanschbreite1 = 120.0, q.flanschhoehe1 = 18.0;
  q.d1 = 4.0, q.d2 = 3.5;
}

// The recorded drawing calls split into pictures, each starting at "Clear()".
std::vector<std::vector<std::string>> Pictures(const std::vector<std::string>& calls) {
  std::vector<std::vector<std::string>> out;
  for (const std::string& c : calls) {
    if (c == "Clear()") out.emplace_back();
    if (!out.empty()) out.back().push_back(c);
  }
  return out;
}

std::vector<std::string> Dimensions(const std::vector<std::string>& picture) {
  std::vector<std::string> out;
  for (const std::string& c : picture)
    if (c.rfind("DrawDimension", 0) == 0) out.push_back(c);
  return out;
}

bool SectionEndHas(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

}  // namespace

TEST(ReportSectionPictures, HaunchedTBeamShowsD1AndD2AtStartAndEnd) {
  grum::beam::testing::EnsureTestHome();
  ApplyDrawingColors(DefaultDrawingColors());
  CGrumData g;
  HaunchedTBeam(g);
  grum::test::TempDir dir;
  CRtf_Ausgabe r;
  r.data = &g;
  r.pictureFolder = dir.path().string();
  CKurvex2D k(640, 480);
  k.StartRecording();
  {
    grum::rtf::RtfWriter w(std::make_shared<SectionEndNoSettings>());
    grum::rtf::ScopedRtfWriter scoped(&w);
    RtfInitialize();
    RtfSetOutputFile(dir.file("chapter.rtf"));
    ASSERT_TRUE(RtfBeginDocument("", 0, 1, 1, grum::rtf::MakeRtfOptions({"nologo"})));
    r.WriteSectionPictures(&k);
    ASSERT_TRUE(RtfEndDocument(0));
  }
  const auto doc = grum::rtf::ReadRtfFile(dir.file("chapter.rtf"));
  ASSERT_TRUE(doc.has_value());
  ASSERT_EQ(doc->Tables().size(), 1u);
  EXPECT_EQ(doc->Tables()[0]->CellText(0, 0), "Querschnitt 1 Anfang");
  EXPECT_EQ(doc->Tables()[0]->CellText(0, 1), "Querschnitt 1 Ende");

  const auto pictures = Pictures(k.CallStrings());
  ASSERT_EQ(pictures.size(), 2u);
  // Dimension step s = max(flange width 120, depth) / 10 = 12 for both
  // depths (50 and 75); d1 and d2 stand at s = 12 left of the section with
  // the half step s/2 = 6, text height trunc(2.5 x 15) = 37.
  //   start, h = 50: d2 from (0, 50) to (0, 50 - 3.5 = 46.5); d1 from (0, 4) to (0, 0)
  //   end,   h = 75: d2 from (0, 75) to (0, 75 - 3.5 = 71.5); d1 the same
  const std::vector<std::string> start = Dimensions(pictures[0]), end = Dimensions(pictures[1]);
  EXPECT_TRUE(SectionEndHas(start, "DrawDimension(0, 50, 0, 46.5, -12, 0, 37, 6, \"\", 1, 0, -1)"));
  EXPECT_TRUE(SectionEndHas(start, "DrawDimension(0, 4, 0, 0, -12, 0, 37, 6, \"\", 1, 0, 1)"));
  EXPECT_TRUE(SectionEndHas(end, "DrawDimension(0, 75, 0, 71.5, -12, 0, 37, 6, \"\", 1, 0, -1)"));
  EXPECT_TRUE(SectionEndHas(end, "DrawDimension(0, 4, 0, 0, -12, 0, 37, 6, \"\", 1, 0, 1)"));
  // Both show the same set of lengths besides their own depth: d2, d1,
  // flange depth, total depth, web width, flange width.
  EXPECT_EQ(start.size(), 6u);
  EXPECT_EQ(end.size(), 6u);
  EXPECT_TRUE(SectionEndHas(end, "DrawDimension(0, 0, 0, 75, -42, 0, 37, 6, \"\", 1, 0, 0)"));  // depth at 3.5 s

  // The figures the end picture (drawn last) prints: the bar distances as
  // "4" and "3.5" cm among the others.
  std::vector<std::string> texts;
  std::vector<grum::kurvex::Shape> shapes;
  for (const auto& p : k.Scene().prims) grum::kurvex::ExpandPrim(p, k.Scene().symbolTextHeight, shapes);
  for (const auto& s : shapes)
    if (s.kind == grum::kurvex::Shape::kText) texts.push_back(s.text);
  for (const char* figure : {"4", "3.5", "18", "75", "30", "120"})
    EXPECT_TRUE(SectionEndHas(texts, figure)) << figure;
}

TEST(ReportSectionPictures, DialogEndDrawingHasNeitherBarsNorTheirDistances) {
  grum::beam::testing::EnsureTestHome();
  CGrumData g;
  HaunchedTBeam(g);
  CKurvex2D k(240, 260);
  k.StartRecording();
  grum::report::DrawSectionEnd(g.Querschnitte[0], &k, 0, 1.0, false);
  const std::vector<std::string> calls = k.CallStrings();
  const std::vector<std::string> dims = Dimensions(calls);
  // Flange depth, total depth, web width, flange width: no part 1 or 2.
  EXPECT_EQ(dims.size(), 4u);
  for (const std::string& c : calls) {
    EXPECT_NE(c.rfind("DrawTriangle", 0), 0u) << c;
    EXPECT_NE(c, "Method21(1, 2)");
    EXPECT_NE(c, "Method21(2, 2)");
  }
}
