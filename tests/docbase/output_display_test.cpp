// Showing a position's output: the output file name, the display in a view
// and through the output-document handler, the drawing exports and the
// ticks of drawing scales.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "docbase/base/output_display.h"
#include "platform/kurvex/kurvex2d.h"
#include "platform/kurvex/kurvex3d.h"
#include "platform/rtf/rich_text_ctrl.h"
#include "tests/docbase/position_support.h"

namespace {

using grum::test::CTestPosition;
using grum::test::PositionTest;
namespace fs = std::filesystem;

// ---- scale ticks ------------------------------------------------------------------------------

TEST(ScaleTicks, StepsAndTicks) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double min, max;
    int minCount;
    std::vector<double> ticks;
  } cases[] = {
      // Round steps 5, 2.5, 2, 1 x 10^k from the top: 10 / 5 = 2 < 4, 10 / 2.5 = 4: step 2.5.
      {0, 10, 4, {0, 2.5, 5, 7.5, 10}},
      {2, 2, 3, {2}},  // no range: the single value
      // range 5.8: 5.8 / 5 = 1.16 < 2, 5.8 / 2.5 = 2.32: step 2.5; from 2.5 (at or below 3.2) to 10.
      {3.2, 9, 2, {2.5, 5, 7.5, 10}},
      // range 0.5: 0.5 / 0.5 = 1: step 0.5.
      {0, 0.5, 1, {0, 0.5}},
      // max below min: the range from max to min.
      {10, 0, 4, {0, 2.5, 5, 7.5, 10}},
      // a negative count asks for one step: 10 / 10 = 1, step 10.
      {0, 10, -5, {0, 10}},
      // negative values: 2.2 / 2 = 1.1 < 2, 2.2 / 1 = 2.2: step 1; -4 (at or
      // below -3.2) to -1, the scale covers the range and no more.
      {-3.2, -1, 2, {-4, -3, -2, -1}},
      // 0.33 / 0.1 = 3.3 >= 3 (0.2 gives 1.65): step 0.1, from 0.1 to 0.5.
      {0.12, 0.45, 3, {0.1, 0.2, 0.3, 0.4, 0.5}},
      // bounds that are not numbers or not finite give no ticks.
      {nan, 1, 3, {}},
      {0, nan, 3, {}},
      {-inf, 1, 3, {}},
      {0, inf, 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << " .. " << c.max << " / " << c.minCount);
    std::vector<double> out = {99.0};
    ComputeScaleTicks(c.min, c.max, c.minCount, out);
    ASSERT_EQ(out.size(), c.ticks.size());
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], c.ticks[i], 1e-12);
  }
}

TEST(ScaleTicks, ExtremeInputsEndWithFewTicks) {
  std::vector<double> out;
  ComputeScaleTicks(-1e308, 1e308, 4, out);  // the range overflows
  EXPECT_TRUE(out.empty());
  ComputeScaleTicks(0, 1, 2147483647, out);  // a count no scale can show: 200 steps at most asked
  EXPECT_GE(out.size(), 201u);
  EXPECT_LE(out.size(), 402u);
  // Far from zero the multiples of the step are not all apart; the walk still ends.
  ComputeScaleTicks(1e17, 1e17 + 1000, 4, out);
  EXPECT_FALSE(out.empty());
  EXPECT_LE(out.size(), 4002u);
  ComputeScaleTicks(0, 1e-9, 3, out);
  EXPECT_EQ(out, std::vector<double>{0.0});
}

// ---- the position's output ----------------------------------------------------------------

// The calculation run is counted and, when asked, writes the output file.
class OutputPosition : public CTestPosition {
 public:
  CalcStatus Calculate(int bWithOutput, int bRedraw) override {
    calls.push_back({bWithOutput, bRedraw});
    if (!outputText.empty()) grum::test::WriteFile(GetOutputFileName(), outputText);
    return {1, 1, 0, 0};
  }
  void Draw2D(int) override { ++draws2D; }
  void Draw3D(int) override { ++draws3D; }

  std::vector<std::pair<int, int>> calls;
  std::string outputText;
  int draws2D = 0, draws3D = 0;
};

class OutputDisplayTest : public PositionTest {
 protected:
  void SetUp() override {
    PositionTest::SetUp();
    grum::docbase::RecordedOutputDocuments().clear();
  }
  void TearDown() override {
    grum::docbase::OutputDocumentSeam() = nullptr;
    PositionTest::TearDown();
  }
  // A document saved as `name` in the private folder.
  RDoc SavedAs(const std::string& name) {
    const RDoc d = NewDoc();
    const std::string path = dir_.file(name);
    fs::create_directories(fs::path(path).parent_path());
    EXPECT_TRUE(RIDOZ_SaveDocAs(d, path)) << path;
    return d;
  }
  grum::test::TempDir dir_;
};

TEST_F(OutputDisplayTest, OutputFileName) {
  struct Case {
    const char* file;
    const char* output;
  } cases[] = {
      {"Pos 1.TKX", "Pos 1.rtf"},                // only the extension changes; the case of the path stays
      {"Proj.tkx/Pos.tkx", "Proj.tkx/Pos.rtf"},  // only the final ".tkx"
      {"Pos.Tkx", "Pos.rtf"},
      {"Pos.xml", "Pos.xml.rtf"},                // never the position's own name
      {"Pos", "Pos.rtf"},
  };
  for (const Case& c : cases) {
    OutputPosition p;
    p.doc = SavedAs(c.file);
    EXPECT_EQ(p.GetOutputFileName(), dir_.file(c.output)) << c.file;
  }
  OutputPosition unsaved;
  unsaved.doc = NewDoc();
  EXPECT_EQ(unsaved.GetOutputFileName(), "");
}

TEST_F(OutputDisplayTest, ShowOutputInAView) {
  OutputPosition p;
  p.doc = SavedAs("Träger.tkx");

  CRichTextCtrl hidden(false);
  p.ShowOutput(&hidden);
  p.ShowOutput(nullptr);
  EXPECT_TRUE(p.calls.empty()) << "a view without window: not even a calculation";
  EXPECT_EQ(hidden.Text(), "");

  CRichTextCtrl view;
  p.ShowOutput(&view);
  EXPECT_EQ(p.calls, (std::vector<std::pair<int, int>>{{1, 1}}));
  EXPECT_EQ(view.Text(), "\n\nAusgabedatei nicht vorhanden!");
  EXPECT_EQ(view.LoadedFile(), "");

  // An output "file" that is a folder is no output.
  fs::create_directory(dir_.file("Träger.rtf"));
  p.ShowOutput(&view);
  EXPECT_EQ(view.Text(), "\n\nAusgabedatei nicht vorhanden!");
  fs::remove(dir_.file("Träger.rtf"));

  p.outputText = "{\\rtf1\\ansi Ergebnis {\\b fett}\\par}";
  p.ShowOutput(&view);
  EXPECT_EQ(view.LoadedFile(), dir_.file("Träger.rtf"));
  EXPECT_EQ(view.Text(), "Ergebnis fett\n");
}

TEST_F(OutputDisplayTest, OpenOutputHandsTheFileOver) {
  OutputPosition p;
  p.doc = SavedAs("Pos 3.tkx");
  p.OpenOutput();
  EXPECT_EQ(p.calls.size(), 1u);
  EXPECT_TRUE(grum::docbase::RecordedOutputDocuments().empty()) << "no output file: nothing happens";
  EXPECT_EQ(messages_.count(), 0u);

  p.outputText = "{\\rtf1 x}";
  p.OpenOutput();
  EXPECT_EQ(grum::docbase::RecordedOutputDocuments(), std::vector<std::string>{dir_.file("Pos 3.rtf")});

  std::vector<std::string> handed;
  grum::docbase::OutputDocumentSeam() = [&](const std::string& path) { handed.push_back(path); };
  p.OpenOutput();
  EXPECT_EQ(handed, std::vector<std::string>{dir_.file("Pos 3.rtf")});
  EXPECT_EQ(grum::docbase::RecordedOutputDocuments().size(), 1u) << "an installed handler is used instead";

  // A file that cannot be opened (missing, or a folder) goes nowhere and says so.
  grum::docbase::HandleOutputDocument(dir_.file("fehlt.rtf"));
  grum::docbase::HandleOutputDocument(dir_.path().string());
  EXPECT_EQ(handed.size(), 1u);
  ASSERT_EQ(messages_.count(), 2u);
  EXPECT_EQ(messages_.texts()[0], "Fehler beim Öffnen der Datei " + dir_.file("fehlt.rtf"));
  EXPECT_EQ(messages_.texts()[1], "Fehler beim Öffnen der Datei " + dir_.path().string());
}

TEST_F(OutputDisplayTest, RecalcAndOpenForcesTheNextCalculation) {
  OutputPosition p;
  p.doc = SavedAs("Pos 4.tkx");
  const RElem info = RIDOZ_AddChildElement(RIDOZ_GetRootElement(p.doc), "info");
  const unsigned char stored[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  RIDOZ_SetBinData(info, "input_fingerprint", 16, stored);
  p.outputText = "{\\rtf1 x}";
  p.RecalcAndOpenOutput();
  EXPECT_EQ(RIDOZ_GetBinDataVector(info, "input_fingerprint"), std::vector<unsigned char>(16, 0));
  EXPECT_EQ(p.calls.size(), 1u);
  EXPECT_EQ(grum::docbase::RecordedOutputDocuments().size(), 1u);
}

TEST_F(OutputDisplayTest, DrawingExports) {
  OutputPosition p;
  p.doc = SavedAs("Proj/Pos 1.TKX");
  CKurvex2D view2D;
  CKurvex3D view3D;
  EXPECT_EQ(p.ExportDrawing2D(&view2D, false), "");
  EXPECT_EQ(p.ExportDrawing3D(&view3D, false), "");
  EXPECT_EQ(p.draws2D + p.draws3D, 0) << "nothing drawn without export";

  view2D.DrawLine(0, 0, 1, 1);
  const std::string two = p.ExportDrawing2D(&view2D, true);
  EXPECT_EQ(two, dir_.file("Proj/Pos 12D.emf")) << "name up to the first dot, beside the output file";
  EXPECT_TRUE(fs::exists(two));
  EXPECT_EQ(p.draws2D, 1);
  const std::string three = p.ExportDrawing3D(&view3D, true);
  EXPECT_EQ(three, dir_.file("Proj/Pos 13D.bmp"));
  EXPECT_TRUE(fs::exists(three));
  EXPECT_EQ(p.draws3D, 1);

  OutputPosition unsaved;
  unsaved.doc = NewDoc();
  EXPECT_EQ(unsaved.ExportDrawing2D(&view2D, true), "") << "no output file name, no picture";
}

}  // namespace
