// Charts and records: bar layout, scale and colours worked out by hand, the
// over-1 part at the limit line also for scales below 1, the profile columns
// with records of unequal length, and the record constructors.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/kurvex/kurvex2d.h"
#include "sketch/charts.h"
#include "sketch/painter.h"

using namespace grum::sketch;
using grum::kurvex::KurvexCall;

namespace {

struct F {
  SketchPainter p;
  CKurvex2D k{400, 300};
  F() {
    p.InitDrawStylePair();
    k.StartRecording();
  }
  std::vector<KurvexCall> Named(const std::string& name) const {
    std::vector<KurvexCall> out;
    for (const auto& c : k.Calls())
      if (c.name == name) out.push_back(c);
    return out;
  }
  // Rectangles drawn after a SetColor in `colour` (fill passes, one per rectangle).
  std::vector<std::vector<double>> FilledIn(int colour) const {
    std::vector<std::vector<double>> out;
    int current = -1, mode = -1;
    for (const auto& c : k.Calls()) {
      if (c.name == "SetColor") {
        current = static_cast<int>(c.Num(0));
        mode = static_cast<int>(c.Num(2));
      }
      if (c.name == "DrawRectangle" && current == colour && mode == 0)
        out.push_back({c.Num(0), c.Num(1), c.Num(2), c.Num(3)});
    }
    return out;
  }
};

constexpr int kBar = 0x00aa00, kOver = 0x0000ff;

}  // namespace

TEST(SketchCharts, RatioBarScaleAndOverOnePart) {
  struct Case {
    double f;
    double value;
    double barEnd;     // bar's end y
    double limit;      // limit line y
    bool over;
  };
  // Chart p1 = (0, 0), p2 = (10, 3): the bars stand on the lower edge y = 0
  // and grow upwards (y up); H = 3.
  const std::vector<Case> cases = {
      // f = 1.5: limit at 2; 1.2 ends at 2.4, over part from 2.
      {1.5, 1.2, 2.4, 2.0, true},
      {1.5, 0.9, 1.8, 2.0, false},
      // f = 0.5: shown halved, limit at H; 1.5 ends at 4.5 and its part
      // above 1 starts at the limit line (not at 2H).
      {0.5, 1.5, 4.5, 3.0, true},
      {0.5, 0.8, 2.4, 3.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.f + c.value);
    F f;
    DrawRatioBarChart2D(f.p, &f.k, XY(0, 0), XY(10, 3), 0.2, c.f, {RatioBar(kBar, kOver, "A", c.value, "", "")}, "T",
                        "axis", 2, 1, true, true);
    const auto bar = f.FilledIn(kBar);
    ASSERT_EQ(bar.size(), 1u);
    EXPECT_NEAR(bar[0][3], c.barEnd, 1e-9);
    const auto lines = f.Named("DrawLine");
    ASSERT_EQ(lines.size(), 3u);  // baseline, limit line, baseline again
    EXPECT_NEAR(lines[1].Num(1), c.limit, 1e-9);
    const auto over = f.FilledIn(kOver);
    if (c.over) {
      ASSERT_EQ(over.size(), 1u);
      EXPECT_NEAR(over[0][1], c.limit, 1e-9);
      EXPECT_NEAR(over[0][3], c.barEnd, 1e-9);
    } else {
      EXPECT_TRUE(over.empty());
    }
    EXPECT_EQ(f.p.style.textHeight, 0.2f);
    EXPECT_EQ(f.p.style.lineColor, 0);
    EXPECT_EQ(f.p.style.fillMode, 3);
  }
}

TEST(SketchCharts, RatioBarLayoutAndTexts) {
  struct Case {
    double barWidth;
    double firstLeft, firstRight;
  };
  // W = 10, g = 1: bw = (10 - 3) / 2 = 3.5, pitch 4.5, start at 1; with width 2: pitch 3, start 2.5.
  for (const Case& c : std::vector<Case>{{0, 1, 4.5}, {2, 2.5, 4.5}}) {
    F f;
    DrawRatioBarChart2D(f.p, &f.k, XY(0, 0), XY(10, 3), 0.2, 1,
                        {RatioBar(kBar, kOver, "A", 0.5, "", ""), RatioBar(kBar, kOver, "B", 0.7, "", "")}, "", "", c.barWidth,
                        1, false, true);
    const auto bars = f.FilledIn(kBar);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_NEAR(bars[0][0], c.firstLeft, 1e-9);
    EXPECT_NEAR(bars[0][2], c.firstRight, 1e-9);
    // markOverOne false: no limit line and no "0"/"1".
    EXPECT_EQ(f.Named("DrawLine").size(), 2u);
  }
  // Names under the baseline, their tops a quarter text height below it, or
  // one row lower (1.25 tH) when any bar has a second line; small and
  // negative values: no bar but their texts.
  for (bool sub : {false, true}) {
    F f;
    DrawRatioBarChart2D(f.p, &f.k, XY(0, 0), XY(10, 3), 0.2, 1,
                        {RatioBar(kBar, kOver, "A", 0.005, "", ""), RatioBar(kBar, kOver, "B", -1, "", sub ? "s" : "")},
                        "", "", 0, 1, false, false);
    EXPECT_NEAR(f.FilledIn(kBar)[0][3], 0.0, 1e-12);  // a bar of height 0
    bool found = false;
    for (const auto& t : f.Named("DrawText"))
      if (t.Text(4) == "A") {
        EXPECT_NEAR(t.Num(1), sub ? -0.25 * 0.2 - 0.2 - 1.25 * 0.2 : -0.25 * 0.2 - 0.2, 1e-6);
        found = true;
      }
    EXPECT_TRUE(found);
  }
  // f = 0: no scale: baseline and texts, no bars, nothing that is not finite.
  F z;
  DrawRatioBarChart2D(z.p, &z.k, XY(0, 0), XY(10, 3), 0.2, 0, {RatioBar(kBar, kOver, "A", 0.5, "", "")}, "T", "a", 0, 1,
                      true, true);
  EXPECT_TRUE(z.FilledIn(kBar).empty());
  for (const auto& c : z.k.Calls()) {
    for (std::size_t i = 0; i < c.args.size(); ++i) {
      if (std::holds_alternative<double>(c.args[i])) {
        EXPECT_TRUE(std::isfinite(c.Num(i))) << c.ToString();
      }
    }
  }
}

TEST(SketchCharts, BarChartWithReferenceLines) {
  const int below = 0x010101, between = 0x020202, above = 0x030303;
  {
    // Box width 10, height 6, 4 bars: slot 2, width 1.8, gap 0.2, margin 1.1.
    F f;
    std::vector<BarChartEntry> bars;
    for (double v : {0.3, 0.7, 1.2, 1.0}) bars.emplace_back(below, between, above, "b", v, "");
    f.p.style.textHeight = 0.3f;
    const DrawStyle before = f.p.style;
    DrawBarChart2D(f.p, &f.k, XY(0, 6), XY(10, 0), 0.3, 0.5, 1.0, bars, "", "", -1, 0);
    const auto lines = f.Named("DrawLine");
    ASSERT_EQ(lines.size(), 2u);
    // vmax = 1.2: r1 = 0.5 / 1.2, r2 = 1 / 1.2, from the lower edge y = 0 up.
    EXPECT_NEAR(lines[0].Num(1), 6 * 0.5 / 1.2, 1e-9);
    EXPECT_NEAR(lines[1].Num(1), 6 / 1.2, 1e-9);
    const auto b1 = f.FilledIn(below), b2 = f.FilledIn(between), b3 = f.FilledIn(above);
    ASSERT_EQ(b1.size(), 1u);
    ASSERT_EQ(b2.size(), 2u);  // 0.7 and 1.0 (at the second level, included)
    ASSERT_EQ(b3.size(), 1u);
    EXPECT_NEAR(b1[0][0], 1.1, 1e-9);
    EXPECT_NEAR(b1[0][2], 2.9, 1e-9);
    EXPECT_NEAR(b3[0][3], 6, 1e-9);  // the largest bar spans the box
    // Titles: the levels with two decimals, left ends at the box's left end
    // (the margin of 1.1 holds them), just above their lines.
    const auto texts = f.Named("DrawText");
    EXPECT_EQ(texts[texts.size() - 2].Text(4), "0.50");
    EXPECT_EQ(texts.back().Text(4), "1.00");
    EXPECT_EQ(texts.back().Num(0), 0.0);
    EXPECT_GT(texts.back().Num(1), 6 / 1.2);
    EXPECT_GT(texts[texts.size() - 2].Num(1), 6 * 0.5 / 1.2);
    EXPECT_EQ(texts[1].Text(4), "0.30");  // an empty top text shows the value
    EXPECT_EQ(f.p.style.lineColor, before.lineColor);
    EXPECT_EQ(f.p.style.fillMode, before.fillMode);
    // Texts 1 high: "1.00" is wider than the margin, so both titles go right
    // of the box, and with the lines 2.5 apart both stand above them.
    F g;
    g.p.style.textHeight = 1.0f;
    DrawBarChart2D(g.p, &g.k, XY(0, 6), XY(10, 0), 0.3, 0.5, 1.0, bars, "", "", -1, 0);
    const auto big = g.Named("DrawText");
    EXPECT_NEAR(big.back().Num(0), 10.3, 1e-6);
    EXPECT_NEAR(big[big.size() - 2].Num(0), 10.3, 1e-6);
    EXPECT_NEAR(big[big.size() - 2].Num(1), 2.5 + 0.2, 1e-6);
    // Levels 0.9 and 1.0 of 1.2 lie 0.5 apart: the lower title goes under its line.
    F h;
    h.p.style.textHeight = 1.0f;
    DrawBarChart2D(h.p, &h.k, XY(0, 6), XY(10, 0), 0.3, 0.9, 1.0, bars, "", "", -1, 0);
    const auto close = h.Named("DrawText");
    EXPECT_NEAR(close[close.size() - 2].Num(1), 6 * 0.9 / 1.2 - 0.2 - 1.0, 1e-6);
    EXPECT_NEAR(close.back().Num(1), 5.0 + 0.2, 1e-6);
  }
  {
    // No bars: slot 0.2 W; lines and titles only. Given sizes: pitch 0.6.
    F f;
    DrawBarChart2D(f.p, &f.k, XY(0, 6), XY(10, 0), 0.3, 0.5, 1.0, {}, "erste", "", 0.5, 0.1);
    EXPECT_EQ(f.Named("DrawLine").size(), 2u);
    EXPECT_EQ(f.Named("DrawText")[0].Text(4), "erste");
    F g;
    DrawBarChart2D(g.p, &g.k, XY(0, 6), XY(10, 0), 0.3, 0.5, 1.0,
                   {BarChartEntry(below, between, above, "", 0.2, "x"), BarChartEntry(below, between, above, "", 0.2, "x")},
                   "", "", 0.5, 0.1);
    const auto r = g.FilledIn(below);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_NEAR(r[1][0] - r[0][0], 0.6, 1e-12);
  }
  // vmax = 0: nothing at all (no ratios to draw).
  F z;
  DrawBarChart2D(z.p, &z.k, XY(0, 6), XY(10, 0), 0.3, 0, 0, {BarChartEntry(below, between, above, "", 0, "")}, "", "",
                 -1, 0);
  EXPECT_TRUE(z.k.Calls().empty());
}

TEST(SketchCharts, ProfileColumns) {
  auto rec = [](int group, std::vector<double> v, double width, double inset, double ref = 0, double shift = 0) {
    ProfileColumn c;
    c.group = group;
    c.name = "P";
    c.values = std::move(v);
    c.width = width;
    c.inset = inset;
    c.reference = ref;
    c.shift = shift;
    return c;
  };
  {
    // Two records: one column of width 10; heights 0 and 4 (of maxWidth 1 -> x dy = 4).
    F f;
    DrawProfileColumns2D(f.p, &f.k, XY(0, 0), XY(10, 4), {rec(0, {0, 1}, 1, 1, 2), rec(1, {0.5, 0.5}, 1, 1)}, 2, 1, 0,
                         0, 0.3);
    const auto lines = f.Named("DrawLine");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NEAR(lines[0].Num(1), 4, 1e-9);  // a level equal to maxRef at the top, dy above the lower edge
    EXPECT_NEAR(lines[1].Num(1), 2, 1e-9);
    const auto poly = f.Named("DrawPolygon");
    ASSERT_EQ(poly.size(), 2u);
    const auto& xs = std::get<std::vector<double>>(poly[0].args[1]);
    const auto& ys = std::get<std::vector<double>>(poly[0].args[2]);
    // bar 9, gap 1: xr = 0.5; width 0.5 (of maxWidth 1) x bar = 4.5.
    EXPECT_EQ(xs, (std::vector<double>{0.5, 5.0, 5.0, 0.5}));
    EXPECT_EQ(ys, (std::vector<double>{0, 0, 4, 4}));  // standing on the lower edge
    EXPECT_EQ(f.p.style.fillColor, 0xd4d4d4);
    EXPECT_EQ(f.p.style.textHeight, 0.3f);
  }
  {
    // Width 0.5 and inset 1 (group maximum 1 from the other record): a quarter bar to the right.
    F f;
    DrawProfileColumns2D(f.p, &f.k, XY(0, 0), XY(10, 4),
                         {rec(0, {0}, 1, 1, 1), rec(1, {0}, 0.5, 1), rec(1, {0}, 1, 1)}, 1, 1, 1, 1, 0.3);
    const auto poly = f.Named("DrawPolygon");
    // Column width 5, bar 4.5, gap 0.5: xc = 0.25, xr = 0.25 + 1.125.
    EXPECT_NEAR(std::get<std::vector<double>>(poly[0].args[1])[0], 0.25 + 1.125, 1e-9);
  }
  {
    // A record longer than the first, and one with no values: the common points only.
    F f;
    DrawProfileColumns2D(f.p, &f.k, XY(0, 0), XY(10, 4),
                         {rec(0, {0, 1}, 1, 1, 1), rec(1, {1, 1, 1, 1}, 1, 1), rec(1, {}, 1, 1)}, 1, 1, 1, 1, 0.3);
    const auto poly = f.Named("DrawPolygon");
    ASSERT_EQ(poly.size(), 4u);
    EXPECT_EQ(std::get<std::vector<double>>(poly[0].args[1]).size(), 4u);
    EXPECT_EQ(std::get<std::vector<double>>(poly[2].args[1]).size(), 2u);
  }
  {
    // An empty first list: outlines of the two end points; one record or none: nothing.
    F f;
    DrawProfileColumns2D(f.p, &f.k, XY(0, 0), XY(10, 4), {rec(0, {}, 1, 1, 1), rec(1, {1, 1}, 1, 1)}, 1, 1, 1, 1, 0.3);
    EXPECT_EQ(std::get<std::vector<double>>(f.Named("DrawPolygon")[0].args[1]).size(), 2u);
    F g;
    const DrawStyle before = g.p.style;
    DrawProfileColumns2D(g.p, &g.k, XY(0, 0), XY(10, 4), {rec(0, {0, 1}, 1, 1, 1)}, 1, 1, 1, 1, 0.3);
    DrawProfileColumns2D(g.p, &g.k, XY(0, 0), XY(10, 4), {}, 1, 1, 1, 1, 0.3);
    EXPECT_TRUE(g.k.Calls().empty());
    EXPECT_EQ(g.p.style.textHeight, before.textHeight);
  }
  {
    // Without a control: nothing drawn, the style fields still set.
    SketchPainter p;
    p.InitDrawStylePair();
    DrawProfileColumns2D(p, nullptr, XY(0, 0), XY(10, 4), {rec(0, {0, 1}, 1, 1, 1), rec(1, {1, 1}, 1, 1)}, 1, 1, 1, 1,
                         0.4);
    EXPECT_EQ(p.style.fillColor, 0xd4d4d4);
    EXPECT_EQ(p.style.textHeight, 0.4f);
  }
}

TEST(SketchCharts, Records) {
  const ValueSeries none(1, "n", {}, 2);
  EXPECT_EQ(none.minimum, 0.0);
  EXPECT_EQ(none.maximum, 0.0);
  EXPECT_EQ(none.extent, 0.0);
  EXPECT_TRUE(none.values.empty());
  const ValueSeries mixed(2, "m", {-2, 3}, 10);
  EXPECT_EQ(mixed.values, (std::vector<double>{-20, 30}));
  EXPECT_EQ(mixed.minimum, -2.0);
  EXPECT_EQ(mixed.maximum, 3.0);
  EXPECT_EQ(mixed.extent, 5.0);
  EXPECT_EQ(ValueSeries(3, "p", {1, 4}, 1).extent, 4.0);
  EXPECT_EQ(RatioBar(1, 2, "n", 0.8567, "", "").endText, "0.86");
  EXPECT_EQ(RatioBar(1, 2, "n", 0.8567, "x", "").endText, "x");
  EXPECT_EQ(BarChartEntry(1, 2, 3, "b", 1.005, "").topText, "1.00");  // 1.005 is stored below 1.005
  const SixValueRecord six(1, 2, 3, 4, 5, 6);
  EXPECT_EQ((std::vector<double>{six.d0, six.d1, six.d2, six.d3, six.d4, six.d5}),
            (std::vector<double>{1, 3, 2, 4, 5, 6}));
  const LabeledValue lv(7, "t", 2.5);
  EXPECT_EQ(lv.id, 7);
  EXPECT_EQ(lv.text, "t");
}
