// The layout picture, checked call by call on the recording drawing device
// against coordinates worked out by hand, and rendered to PNG for a look.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>

#include "platform/kurvex/kurvex2d.h"
#include "platform/kurvex/text.h"
#include "reinforcement/rfdata.h"
#include "services/settings/regsettings.h"
#include "tests/reinforcement/rf_support.h"
#include "tests/support/testsupport.h"

using grum::kurvex::KurvexCall;
using rftest::Bars;
using rftest::C;
using rftest::Stirrups;

namespace {

constexpr double kEpsLayout = 1e-9;

// At 1 : 100 (one centimetre per metre) the layout's texts, which come out
// at the report's picture text height of 16 / 81.5 cm on paper, are
// 16 / 81.5 m high in the drawing.
constexpr double kH = 16.0 / 81.5;

std::vector<KurvexCall> Named(const std::vector<KurvexCall>& calls, const std::string& name) {
  std::vector<KurvexCall> out;
  for (const KurvexCall& c : calls)
    if (c.name == name) out.push_back(c);
  return out;
}

void ExpectNums(const KurvexCall& c, std::initializer_list<double> nums) {
  std::size_t i = 0;
  for (double v : nums) EXPECT_NEAR(c.Num(i++), v, kEpsLayout) << c.ToString() << " argument " << i - 1;
}

// A text call: position, angle, height and text.
void ExpectText(const KurvexCall& c, double x, double y, double angle, double h, const std::string& text) {
  ExpectNums(c, {x, y, angle, h});
  EXPECT_EQ(c.Text(4), text) << c.ToString();
}

// A label of one or more lines (the calls in drawing order, top line first),
// height h, horizontal: its widest line centred on cx, the block from the
// first line's ascent to the last line's descent centred on cy, each line
// below the one before without touching it.
void ExpectLabelCentred(CKurvex2D& k, const std::vector<KurvexCall>& lines, double cx, double cy, double h,
                        const std::vector<std::string>& texts) {
  ASSERT_EQ(lines.size(), texts.size());
  const grum::kurvex::TextExtent ref = grum::kurvex::MeasureText("ÄØgy");
  double w = 0.0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].Text(4), texts[i]);
    EXPECT_NEAR(lines[i].Num(0), lines[0].Num(0), kEpsLayout) << lines[i].ToString();
    EXPECT_NEAR(lines[i].Num(2), 0.0, kEpsLayout);
    EXPECT_NEAR(lines[i].Num(3), h, kEpsLayout);
    if (i > 0) {
      EXPECT_GE(lines[i - 1].Num(1) - lines[i].Num(1), (ref.ascent + ref.descent) * h);
    }
    w = std::max(w, k.GetTextWidth(h, texts[i]));
  }
  EXPECT_NEAR(lines[0].Num(0) + w / 2.0, cx, kEpsLayout) << lines[0].ToString();
  const double top = lines.front().Num(1) + ref.ascent * h, bottom = lines.back().Num(1) - ref.descent * h;
  EXPECT_NEAR((top + bottom) / 2.0, cy, kEpsLayout) << lines[0].ToString();
}

// Where a digit's middle is, above the baseline, at height h.
double DigitMiddle(double h) {
  const grum::kurvex::TextExtent e = grum::kurvex::MeasureText("0");
  return (e.ascent - e.descent) * h / 2.0;
}

class Layout : public ::testing::Test {
 protected:
  void SetUp() override {
    device_.StartRecording();
    data_.m_pKurvex = &device_;
    data_.iScale = 5;  // 1 : 100
  }
  CKurvex2D device_{800, 500};
  CRFData data_;
  grum::test::RecordMessages messages_;
};

}  // namespace

// ---- the stack ---------------------------------------------------------------------------

struct StackCase {
  double x1, x2, top;
  const char* why;
};

class StackTop : public ::testing::TestWithParam<StackCase> {};

TEST_P(StackTop, LiesOnWhatItOverlapsOrMatches) {
  // Drawn before: 0..10 up to 4.0, then 4..6 on top of it up to 6.0.
  CRFData::LayoutStack stack;
  stack.Push(0.0, 10.0, 4.0);
  stack.Push(4.0, 6.0, 6.0);
  EXPECT_NEAR(CRFData::StackTop(stack, GetParam().x1, GetParam().x2), GetParam().top, kEpsLayout) << GetParam().why;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StackTop,
    ::testing::Values(StackCase{4.0, 6.0, 6.0, "same ends as 4..6, inside 0..10"},
                      StackCase{0.0, 10.0, 4.0, "encloses 4..6: not lifted onto it"},
                      StackCase{2.0, 5.0, 6.0, "end inside 4..6"},
                      StackCase{-2.0, 12.0, 0.0, "encloses everything"},
                      StackCase{10.0, 12.0, 0.0, "touches the end only"},
                      StackCase{9.99995, 12.0, 0.0, "within the tolerance of the end"},
                      StackCase{-1.0, 0.00005, 0.0, "within the tolerance of the start"},
                      StackCase{0.00005, 9.99995, 4.0, "same ends within the tolerance"}));

TEST(StackTopEmpty, IsZero) { EXPECT_EQ(CRFData::StackTop(CRFData::LayoutStack{}, 0.0, 1.0), 0.0); }

// ---- views ---------------------------------------------------------------------------------

TEST_F(Layout, BottomViewCallByCall) {
  // Required bottom (0,4) (10,4): L = 10, Sb = 4, f = -0.3 * 10 / 4 = -0.75.
  // Ranges with their provided areas: 0..10 with 4.0 (2Ø16), 4..6 with 2.0
  // (2Ø12) stacked on it (bottom 4.0).
  data_.reqBotAS = C({0, 4, 10, 4});
  data_.botRanges = {Bars(0, 10, 16, 2), Bars(4, 6, 12, 2)};
  data_.botRanges[0].provided = 4.0;
  data_.botRanges[1].provided = 2.0;
  ASSERT_TRUE(data_.DrawLayout(CRFData::kViewBottom, 1));
  const auto calls = device_.Calls();  // a copy: the checks measure texts on the device
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front().name, "Clear");

  // Axes (0, 0, 11, 1, -4.8, 0.75): a = -3.6 (downwards, sign -1), h = kH.
  const auto lines = Named(calls, "DrawLine");
  ASSERT_GE(lines.size(), 6u);
  ExpectNums(lines[0], {0, 0, 11, 0});
  ExpectNums(lines[1], {0, 0, 0, -3.6});
  ExpectNums(lines[2], {11, 0, 11 - kH / 2, -kH / 3});  // arrow: back h/2, aside h/3
  ExpectNums(lines[3], {11, 0, 11 - kH / 2, kH / 3});
  ExpectNums(lines[4], {0, -3.6, -kH / 3, -3.6 + kH / 2});  // tip minus sign * h/2
  ExpectNums(lines[5], {0, -3.6, kH / 3, -3.6 + kH / 2});

  // Y ticks of 0..4.8 with at least 3 steps: of the round steps 5, 2.5, 2
  // and 1 the first of which 3 fit is 1 (4.8), values 0..5; p = -0.75 v must
  // stay within |a| = 3.6, so 0..4, written without decimals. X ticks of
  // 0..11 with at least 5: 5 (2.2), 2.5 (4.4), 2 (5.5): step 2, 0..12, the
  // last one beyond 11 dropped.
  // The y tick labels end 1.5 h left of the axis, their digits' middle on
  // the tick; the x tick labels stand upright above the axis from 1.5 h on,
  // their digits' middle on the tick.
  std::vector<KurvexCall> yTicks, xTicks, labels;
  for (const KurvexCall& t : Named(calls, "DrawText")) {
    if (t.Text(4) == "m" || t.Text(4) == "cm²") continue;
    if (t.Num(2) == 90.0) xTicks.push_back(t);
    else if (std::abs(t.Num(0) + device_.GetTextWidth(t.Num(3), t.Text(4)) + 1.5 * kH) < kEpsLayout) yTicks.push_back(t);
    else labels.push_back(t);
  }
  ASSERT_EQ(yTicks.size(), 5u);
  for (int v = 0; v < 5; ++v)
    ExpectText(yTicks[v], -1.5 * kH - device_.GetTextWidth(kH, std::to_string(v)), -0.75 * v - DigitMiddle(kH), 0,
               kH, std::to_string(v));
  ASSERT_EQ(xTicks.size(), 6u);
  const char* xs[] = {"0", "2", "4", "6", "8", "10"};
  for (int i = 0; i < 6; ++i) ExpectText(xTicks[i], 2.0 * i + DigitMiddle(kH), 1.5 * kH, 90, kH, xs[i]);

  // Fill pass, outline pass: 0..10 from 0 to -3; 4..6 from -3 to (4 + 2) * -0.75 = -4.5.
  const auto rects = Named(calls, "DrawRectangle");
  ASSERT_EQ(rects.size(), 4u);
  for (int pass = 0; pass < 2; ++pass) {
    ExpectNums(rects[2 * pass], {0, -3, 10, 0});
    ExpectNums(rects[2 * pass + 1], {4, -4.5, 6, -3});
  }
  // The required curve, one segment.
  ExpectNums(lines.back(), {0, -3, 10, -3});

  // Labels as high as the axes' texts, centred in their ranges: at x 5 and
  // y (b + p/2) f, -1.5 and -3.75; the required curve runs along the edge
  // between them.
  ASSERT_EQ(labels.size(), 2u);
  ExpectLabelCentred(device_, {labels[0]}, 5.0, 2.0 * -0.75, kH, {"2Ø16"});
  ExpectLabelCentred(device_, {labels[1]}, 5.0, 5.0 * -0.75, kH, {"2Ø12"});

  // Attributes in order: axes, fill, outline, required curve, labels.
  const auto colours = Named(calls, "SetColor");
  ASSERT_EQ(colours.size(), 5u);
  ExpectNums(colours[0], {0, 1, 3, 0});
  ExpectNums(colours[1], {0xECECEC, 4, 0, 0});  // RGB(236, 236, 236)
  ExpectNums(colours[2], {0, 0, 3, 0});
  ExpectNums(colours[3], {0x4040C0, 1, 3, 0});  // RGB(192, 64, 64)
  ExpectNums(colours[4], {0, 0, 3, 0});

  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[calls.size() - 3].ToString(), "Method34(0, 0, 0, 0)");
  EXPECT_EQ(calls[calls.size() - 2].name, "Redraw");
  EXPECT_EQ(calls.back().name, "GetWorldRect");
}

TEST_F(Layout, TopViewGoesUpAndFabricsShowTheirName) {
  // Required top (0,2) (5,6) (10,2): St = 6, f = 0.3 * 10 / 6 = 0.5, h = kH.
  data_.reqTopAS = C({0, 2, 5, 6, 10, 2});
  data_.reqBotAS = C({0, 0, 10, 0});
  data_.topRanges = {rftest::Mat(0, 10, "Q335A")};
  data_.topRanges[0].provided = 3.35;
  ASSERT_TRUE(data_.DrawLayout(CRFData::kViewTop, 0));
  const auto lines = Named(device_.Calls(), "DrawLine");
  ASSERT_GE(lines.size(), 2u);
  ExpectNums(lines[1], {0, 0, 0, 1.2 * 6 * 0.5});  // the y axis points up
  const auto rects = Named(device_.Calls(), "DrawRectangle");
  ASSERT_EQ(rects.size(), 2u);
  ExpectNums(rects[0], {0, 3.35 * 0.5, 10, 0});
  bool found = false;
  for (const KurvexCall& t : Named(device_.Calls(), "DrawText"))
    if (t.Text(4) == "Q335A") {
      found = true;
      // Centred in the range (the required curve lies above it there).
      ExpectLabelCentred(device_, {t}, 5.0, 3.35 / 2 * 0.5, kH, {"Q335A"});
    }
  EXPECT_TRUE(found);
}

TEST_F(Layout, ShearViewLengthFromTheShearCurveAlone) {
  // No bending curves: the beam length comes from the shear curve (10 m).
  // Ss = 5, f = -0.6, h = kH.
  data_.reqShearAS = C({0, 5, 4, 5, 4, 2, 10, 2});
  data_.stirrupRanges = {Stirrups(0, 4, 8, 15), Stirrups(4, 10, 10, 12.5, 0, 0, 4)};
  data_.stirrupRanges[0].provided = 3.0;
  data_.stirrupRanges[1].provided = 2.0;
  ASSERT_TRUE(data_.DrawLayout(CRFData::kViewShear, 1));
  const auto calls = device_.Calls();
  const auto lines = Named(calls, "DrawLine");
  ASSERT_GE(lines.size(), 2u);
  ExpectNums(lines[0], {0, 0, 11, 0});
  ExpectNums(lines[1], {0, 0, 0, -1.2 * 5 * 0.6});
  const auto rects = Named(calls, "DrawRectangle");
  ASSERT_EQ(rects.size(), 4u);
  ExpectNums(rects[0], {0, -1.8, 4, 0});
  ExpectNums(rects[1], {4, -1.2, 10, 0});  // no stacking for stirrups
  std::vector<KurvexCall> labels;
  for (const KurvexCall& t : Named(calls, "DrawText"))
    if (t.Text(4).find("Ø") != std::string::npos || t.Text(4).find("schnittig") != std::string::npos)
      labels.push_back(t);
  ASSERT_EQ(labels.size(), 4u);
  // Spacing over legs, the block centred in its range: (2, -0.9) and (7, -0.6).
  ExpectLabelCentred(device_, {labels[0], labels[1]}, 2.0, -0.9, kH, {"Ø8 a=15.0", "2-schnittig"});
  ExpectLabelCentred(device_, {labels[2], labels[3]}, 7.0, -0.6, kH, {"Ø10 a=12.5", "4-schnittig"});
  bool unit = false;
  for (const KurvexCall& t : Named(calls, "DrawText")) unit = unit || t.Text(4) == "cm²/m";
  EXPECT_TRUE(unit);
}

TEST_F(Layout, PointsThatCouldNotBeDesignedAreGapsInTheRequiredCurve) {
  // Required stirrups 5 cm²/m on 0..2 and 4..10; the points at x = 2 (right
  // side) and x = 4 (left side) could not be designed: they read as 0 with
  // their x among the gaps. Ss = 5, f = -0.3 * 10 / 5 = -0.6: the curve lies at
  // y = -3. Drawn: 0..2 and 4..10 only, no line down to 0 and none along it.
  data_.reqShearAS = C({0, 5, 2, 5, 2, 0, 4, 0, 4, 5, 10, 5});
  data_.gapShearAS = {2.0, 4.0};
  data_.stirrupRanges = {Stirrups(0, 10, 10, 15)};
  data_.stirrupRanges[0].provided = 5.0;
  ASSERT_TRUE(data_.DrawLayout(CRFData::kViewShear, 1));
  std::vector<std::array<double, 4>> curve;
  for (const KurvexCall& l : Named(device_.Calls(), "DrawLine"))
    if (l.Num(0) < 0.0 || l.Num(2) < 0.0) continue;  // the ticks of the area axis
    else if (std::abs(l.Num(1) + 3.0) < kEpsLayout || std::abs(l.Num(3) + 3.0) < kEpsLayout ||
        (std::abs(l.Num(1)) < kEpsLayout && std::abs(l.Num(3)) < kEpsLayout && l.Num(0) > 1.0 && l.Num(2) < 5.0))
      curve.push_back({l.Num(0), l.Num(1), l.Num(2), l.Num(3)});
  EXPECT_EQ(curve, (std::vector<std::array<double, 4>>{{0, -3, 2, -3}, {4, -3, 10, -3}}));
}

TEST_F(Layout, BothFacesOneBelowOneAbove) {
  // St = 2, Sb = 4: g = -0.6 * 10 / 6 = -1; bottom drawn with g, top with -g.
  data_.reqBotAS = C({0, 4, 10, 4});
  data_.reqTopAS = C({0, 2, 10, 2});
  data_.botRanges = {Bars(0, 10, 16, 2)};
  data_.topRanges = {Bars(0, 10, 12, 2)};
  data_.botRanges[0].provided = 4.0;
  data_.topRanges[0].provided = 2.0;
  ASSERT_TRUE(data_.DrawLayout(CRFData::kViewBothFaces, 0));
  const auto rects = Named(device_.Calls(), "DrawRectangle");
  ASSERT_EQ(rects.size(), 4u);
  ExpectNums(rects[0], {0, -4, 10, 0});
  ExpectNums(rects[2], {0, 2, 10, 0});
  const auto lines = Named(device_.Calls(), "DrawLine");
  ExpectNums(lines[1], {0, 0, 0, -1.2 * 4});  // bottom axis down
  int yAxes = 0;
  for (const KurvexCall& l : lines)
    if (l.Num(0) == 0 && l.Num(1) == 0 && l.Num(2) == 0 && std::abs(l.Num(3) - 1.2 * 2) < kEpsLayout) ++yAxes;
  EXPECT_EQ(yAxes, 1);  // top axis up
}

TEST_F(Layout, AllZeroCurvesKeepTheProportions) {
  // Every scale falls back to 5.0: the y axis is 1.2 * 5 * 0.3 * L / 5 = 0.36 L long.
  data_.reqBotAS = C({0, 0, 8, 0});
  ASSERT_TRUE(data_.DrawLayout(CRFData::kViewBottom, 0));
  ExpectNums(Named(device_.Calls(), "DrawLine")[1], {0, 0, 0, -0.36 * 8});
}

TEST_F(Layout, NothingToDrawGivesNoPicture) {
  data_.botRanges = {Bars(0, 10, 16, 2)};
  data_.drawnWidth = 7.0;
  EXPECT_FALSE(data_.DrawLayout(CRFData::kViewBottom, 1));
  EXPECT_EQ(data_.drawnWidth, 0.0);
  ASSERT_EQ(device_.Calls().size(), 1u);  // the old drawing is cleared, nothing else
  EXPECT_EQ(device_.Calls()[0].name, "Clear");

  device_.ClearCalls();
  data_.reqBotAS = C({0, 4, 10, 4});
  EXPECT_FALSE(data_.DrawLayout(0, 1));  // view 0
  data_.m_pKurvex = nullptr;
  EXPECT_FALSE(data_.DrawLayout(CRFData::kViewBottom, 1));  // no target
  EXPECT_TRUE(device_.Calls().empty());
  EXPECT_EQ(messages_.count(), 0u);
}

TEST_F(Layout, DrawnSizeIsTheWorldRectangleTimesTheGraphicFactor) {
  data_.reqBotAS = C({0, 4, 10, 4});
  CRegSettings& settings = GlobalSettings();
  ASSERT_TRUE(settings.SetDouble("", "graficFactor", 1.5));
  const bool drawn = data_.DrawLayout(CRFData::kViewBottom, 1);
  settings.SetDouble("", "graficFactor", 1.0);
  ASSERT_TRUE(drawn);
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  device_.GetWorldRect(x1, y1, x2, y2);
  EXPECT_GT(x2 - x1, 11.0);  // at least the x axis
  EXPECT_NEAR(data_.drawnWidth, 1.5 * (x2 - x1), 1e-9);
  EXPECT_NEAR(data_.drawnHeight, 1.5 * (y2 - y1), 1e-9);
}

// ---- pictures for a look ---------------------------------------------------------------

TEST(LayoutPictures, RenderEveryViewOfATwoSpanBeam) {
  // Two spans of 5 m: sagging areas in the spans, hogging over the middle support.
  CRFData data;
  data.pathReqTopBotAS = "result\\temp\\Biegebewehrung";
  data.pathReqShearAS = "result\\temp\\Schubbewehrung";
  data.reqBotAS = C({0, 0, 1, 3.5, 2, 5.2, 3, 4.6, 4, 2.4, 5, 0, 6, 2.4, 7, 4.6, 8, 5.2, 9, 3.5, 10, 0});
  data.reqTopAS = C({0, 0, 3.5, 0, 4.25, 2.5, 5, 7.5, 5.75, 2.5, 6.5, 0, 10, 0});
  data.reqShearAS = C({0, 4.5, 2.5, 3.0, 4.9, 8.0, 5, 8.0, 5.1, 8.0, 7.5, 3.0, 10, 4.5});
  data.botRanges = {Bars(0, 10, 12, 2), Bars(0.5, 4.5, 16, 0, 0, 1), Bars(5.5, 9.5, 16, 0, 0, 1)};
  data.topRanges = {Bars(0, 10, 10, 2), Bars(3.5, 6.5, 0, 2, 1, 0), rftest::Mat(4.5, 5.5, "Q188A")};
  data.stirrupRanges = {Stirrups(0, 3, 8, 0, 0, 1), Stirrups(3, 7, 0, 10, 1, 0), Stirrups(7, 10, 8, 0, 0, 1)};
  data.Recompute();

  const std::filesystem::path dir = std::filesystem::path(GRUM_BINARY_DIR) / "rf_layout";
  std::filesystem::create_directories(dir);
  for (int view : {1, 2, 4, 5}) {
    CKurvex2D device(800, 500);
    data.m_pKurvex = &device;
    ASSERT_TRUE(data.DrawLayout(view, 1)) << view;
    const std::string file = (dir / ("view" + std::to_string(view) + ".png")).string();
    ASSERT_TRUE(device.SaveAsPng(file)) << file;
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
  }
}
