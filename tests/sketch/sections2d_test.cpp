// Section sketches: strip teeth and cross lines, the stepped section's scale
// and bar positions, bar groups, bracket mirroring, pin rows and framed
// panels, each against positions worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/kurvex/kurvex2d.h"
#include "sketch/painter.h"
#include "sketch/sections2d.h"

using namespace grum::sketch;
using grum::kurvex::KurvexCall;

namespace {

struct SectionF {
  SketchPainter p;
  CKurvex2D k{400, 300};
  SectionF() {
    p.InitDrawStylePair();
    k.StartRecording();
  }
  std::vector<KurvexCall> Named(const std::string& name) const {
    std::vector<KurvexCall> out;
    for (const auto& c : k.Calls())
      if (c.name == name) out.push_back(c);
    return out;
  }
};

std::vector<XY> SectionPolygonPoints(const KurvexCall& c) {
  const auto& xs = std::get<std::vector<double>>(c.args[1]);
  const auto& ys = std::get<std::vector<double>>(c.args[2]);
  std::vector<XY> pts;
  for (std::size_t i = 0; i < xs.size(); ++i) pts.emplace_back(xs[i], ys[i]);
  return pts;
}

void ExpectSectionPoints(const std::vector<XY>& got, const std::vector<XY>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-9) << "point " << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-9) << "point " << i;
  }
}

// Circle centres (fill triangle and outline triangle each).
std::vector<XY> Centres(const SectionF& f) {
  std::vector<XY> out;
  const auto t = f.Named("DrawTriangle");
  for (std::size_t i = 0; i + 1 < t.size(); i += 2) out.emplace_back(t[i].Num(0), t[i].Num(1));
  return out;
}

bool SameSectionStyle(const DrawStyle& a, const DrawStyle& b) {
  return a.lineColor == b.lineColor && a.lineMode == b.lineMode && a.fillColor == b.fillColor &&
         a.fillMode == b.fillMode && a.colorFlag == b.colorFlag;
}

}  // namespace

TEST(SketchSections, BrokenStripTeethAndLines) {
  SectionF f;
  const DrawStyle before = f.p.style;
  DrawBrokenBeamStrip2D(f.p, &f.k, XY(0, 0), XY(10, 2), 0, 2, 4);
  // a = 0.075 * 2 = 0.15, hs = 2 / 2 / 2 = 0.5.
  const auto polys = f.Named("DrawPolygon");
  ASSERT_EQ(polys.size(), 2u);
  ExpectSectionPoints(SectionPolygonPoints(polys[0]), {XY(0, 2), XY(10, 2), XY(10.15, 1.5), XY(10, 1), XY(10.15, 0.5), XY(10, 0),
                                         XY(10, 0), XY(0, 0), XY(-0.15, 0.5), XY(0, 1), XY(-0.15, 1.5), XY(0, 2)});
  const auto lines = f.Named("DrawLine");
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_NEAR(lines[0].Num(1), 0.3, 1e-9);
  EXPECT_NEAR(lines[1].Num(1), 1.7, 1e-9);
  const double xs[4] = {1.25, 3.75, 6.25, 8.75};
  for (int j = 0; j < 4; ++j) {
    EXPECT_NEAR(lines[2 + j].Num(0), xs[j], 1e-9);
    EXPECT_NEAR(lines[2 + j].Num(1), 1.85, 1e-9);
    EXPECT_NEAR(lines[2 + j].Num(3), 0.15, 1e-9);
  }
  EXPECT_TRUE(SameSectionStyle(f.p.style, before));
  // No teeth for n <= 0, no cross lines for c <= 0.
  SectionF g;
  DrawBrokenBeamStrip2D(g.p, &g.k, XY(0, 0), XY(10, 2), 0.3, 0, 0);
  EXPECT_EQ(SectionPolygonPoints(g.Named("DrawPolygon")[0]).size(), 4u);
  EXPECT_EQ(g.Named("DrawLine").size(), 2u);
  // 1.5 teeth: each edge ends half a tooth beyond the opposite corner.
  SectionF h;
  DrawBrokenBeamStrip2D(h.p, &h.k, XY(0, 0), XY(10, 3), 0.1, 1.5, 0);
  const auto pts = SectionPolygonPoints(h.Named("DrawPolygon")[0]);
  EXPECT_NEAR(pts[5].y, -1, 1e-9);  // 3 - 2 teeth of height 2
}

TEST(SketchSections, SteppedSectionScaleAndBars) {
  {
    SectionF f;
    DrawSteppedSection2D(f.p, &f.k, XY(0, 0), XY(10, 10), 2, 1, 1, 4, 1, 0, 1, 0.1, 0.02, 0.05);
    // k = min(5, 10, 10, 2.5) = 2.5: lower block 5 x 2.5, upper block 2.5 x 10.
    ExpectSectionPoints(SectionPolygonPoints(f.Named("DrawPolygon")[0]),
                 {XY(2.5, 0), XY(2.5, 2.5), XY(3.75, 2.5), XY(3.75, 12.5), XY(6.25, 12.5), XY(6.25, 2.5),
                  XY(7.5, 2.5), XY(7.5, 0)});
    EXPECT_EQ(f.Named("DrawLine").size(), 7u);  // the top edge not redrawn
    EXPECT_TRUE(Centres(f).empty());
  }
  // Box 1 x 1 and b1 = h1 = 1: k = 1. e = min(2.5 * 0.02 + 0.05, 0.15) = 0.1.
  SectionF f;
  const DrawStyle before = f.p.style;
  DrawSteppedSection2D(f.p, &f.k, XY(0, 0), XY(1, 1), 1, 1, 0.5, 0, 1, 5, 2, 0.15, 0.02, 0.05);
  const auto c = Centres(f);
  ASSERT_EQ(c.size(), 10u);
  // (col, row) = (0,0), (0,1), (1,0), (1,1), (2,0), left then right.
  const int cols[5] = {0, 0, 1, 1, 2}, rows[5] = {0, 1, 0, 1, 0};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(c[2 * i].x, 0.1 + cols[i] * 0.15, 1e-9);
    EXPECT_NEAR(c[2 * i].y, 0.1 + rows[i] * 0.15, 1e-9);
    EXPECT_NEAR(c[2 * i + 1].x, 0.9 - cols[i] * 0.15, 1e-9);
  }
  EXPECT_TRUE(SameSectionStyle(f.p.style, before));
  // m < 1 with bars asked for: the section without bars (no division by zero).
  SectionF z;
  DrawSteppedSection2D(z.p, &z.k, XY(0, 0), XY(1, 1), 1, 1, 0.5, 0, 1, 5, 0, 0.15, 0.02, 0.05);
  EXPECT_TRUE(Centres(z).empty());
  EXPECT_EQ(z.Named("DrawPolygon").size(), 2u);
}

TEST(SketchSections, BarGroupPatterns) {
  const double t = 1.5;
  struct Case {
    int type;
    std::vector<XY> pts;
  };
  std::vector<XY> grid;
  for (int j = -1; j <= 1; ++j)
    for (int i = -1; i <= 1; ++i) grid.emplace_back(i * t, j * t);
  const std::vector<Case> cases = {
      {1, {XY(0, 0)}},
      {2, {XY(-1, 0), XY(1, 0)}},
      {3, {XY(-1, -1), XY(1, -1), XY(0, 1)}},
      {5, {XY(-t, -1), XY(0, -1), XY(t, -1), XY(-1, 1), XY(1, 1)}},
      {8, {XY(-t, -t), XY(0, -t), XY(t, -t), XY(-t, 0), XY(0, 0), XY(t, 0), XY(-1, t), XY(1, t)}},
      {0, grid},
      {9, grid},
  };
  for (const Case& c : cases) {
    SectionF f;
    const DrawStyle before = f.p.style;
    DrawBarGroup2D(f.p, &f.k, XY(0, 0), c.type, 1);
    ExpectSectionPoints(Centres(f), c.pts);
    EXPECT_TRUE(SameSectionStyle(f.p.style, before)) << c.type;
  }
}

TEST(SketchSections, ProfileBracketMirroring) {
  // Outline 300 high around its origin: strip h = 30 either side of y0.
  const XYVector outline = {XY(0, -150), XY(100, -150), XY(100, 150), XY(0, 150)};
  struct Case {
    int mode;
    std::size_t bracketPoints;  // 0: none
    double sx, sy;
  };
  for (const Case& c : std::vector<Case>{{0, 10, 1, 1}, {16, 10, -1, 1}, {1, 6, 1, -1}, {17, 6, -1, -1}, {5, 0, 1, 1}}) {
    SCOPED_TRACE(c.mode);
    SectionF f;
    DrawProfileBracket2D(f.p, &f.k, c.mode, 0x00ff00, 10, 20, 200, 80, 10, 50, 8, outline);
    const auto polys = f.Named("DrawPolygon");
    const std::size_t n = c.bracketPoints ? 3u : 1u;
    ASSERT_EQ(polys.size(), 2u * n);  // fill and outline pass each
    if (c.bracketPoints) {
      const auto br = SectionPolygonPoints(polys[0]);
      ASSERT_EQ(br.size(), c.bracketPoints);
      EXPECT_NEAR(br[2].x, 10 + c.sx * 80, 1e-9);   // the bracket's free end
      EXPECT_NEAR(br[2].y, 20 + c.sy * 200, 1e-9);
      const auto strip = SectionPolygonPoints(polys[2]);
      EXPECT_NEAR(std::fabs(strip[1].y - strip[0].y), 60, 1e-9);
      EXPECT_NEAR(strip[2].x, 10 + c.sx * (c.bracketPoints == 6 ? 50 : 100), 1e-9);
    }
    // The outline turned by 180 degrees when mirrored in x, placed at x0 + sx D.
    const auto o = SectionPolygonPoints(polys.back());
    EXPECT_NEAR(o[1].x, 10 + c.sx * 50 + c.sx * 100, 1e-9);
    EXPECT_NEAR(o[1].y, 20 + c.sx * -150, 1e-9);
    const auto line = f.Named("DrawLine");
    ASSERT_EQ(line.size(), 1u);
    EXPECT_NEAR(line[0].Num(3), 20 + c.sy * 190, 1e-9);
    EXPECT_EQ(f.p.style.fillColor, 0x00ff00);
    EXPECT_EQ(f.p.style.fillMode, 0);
  }
}

TEST(SketchSections, PinRows) {
  struct Case {
    int dir;
    double left, right;
    std::vector<double> rect;  // x1, y1, x2, y2
    std::size_t marks;
  };
  // a = 10, b = 4: c = 4 + 1.5 = 5.5.
  const std::vector<Case> cases = {
      {0, 30, 40, {-30, 6, 240, 10}, 2},
      {1, 30, 40, {-30, -6, 240, -10}, 2},
      {0, -30, 0, {0, 6, 200, 10}, 1},  // a mark at x0 + 30, the strip not past the pins
  };
  for (const Case& c : cases) {
    SectionF f;
    DrawStripOnPinRow2D(f.p, &f.k, c.dir, 0x00ffff, 0, 0, {0, 100, 100}, 10, 4, 6, c.left, c.right);
    const auto centres = Centres(f);
    ASSERT_EQ(centres.size(), 6u);  // pin and dot each
    EXPECT_EQ(centres[0].x, 0.0);
    EXPECT_EQ(centres[2].x, 100.0);
    EXPECT_EQ(centres[4].x, 200.0);
    const auto rects = f.Named("DrawRectangle");
    ASSERT_EQ(rects.size(), 2u);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(rects[0].Num(i), c.rect[i], 1e-9) << c.dir << " " << i;
    const auto lines = f.Named("DrawLine");
    ASSERT_EQ(lines.size(), 3u + c.marks);
    EXPECT_NEAR(lines[1].Num(3), c.dir == 1 ? -10 : 10, 1e-9);  // the pin line up to the strip
  }
  SectionF f;
  DrawStripOnPinRow2D(f.p, &f.k, 0, 0x00ffff, 0, 0, {0, 100, 100}, 10, 4, 6, 30, 40);
  const auto lines = f.Named("DrawLine");
  EXPECT_NEAR(lines[0].Num(0), -30, 1e-9);
  EXPECT_NEAR(lines[0].Num(3), 10 - 5.5, 1e-9);
  EXPECT_NEAR(lines.back().Num(0), 240, 1e-9);
}

namespace {

int CountArrows(const SectionF& f) { return static_cast<int>(f.Named("DrawPolygon").size()) / 2; }

}  // namespace

TEST(SketchSections, FramedPanels) {
  {
    // Doubled walls, both arrow kinds: 3 + 3 top, 6 * 4 middle, 3 + 3 bottom.
    SectionF f;
    DrawArrowFramePanel2D(f.p, &f.k, XY(0, 0), XY(10, 20), 3, 3, 1, 0.5, 0.4, true);
    EXPECT_EQ(CountArrows(f), 6 + 24 + 6);
    EXPECT_EQ(f.p.style.lineColor, 0);
    EXPECT_EQ(f.p.style.fillMode, 0);
  }
  {
    // Single walls: outer arrows only; no mid marker for a negative head.
    SectionF f;
    DrawArrowFramePanel2D(f.p, &f.k, XY(0, 0), XY(10, 20), 3, 3, 1, 0.5, -1, false);
    EXPECT_EQ(CountArrows(f), 3 + 3);
    // Walls 2, green lines 0.04 L apart, bottom, top, two outside fillets (2 legs + 10 pieces).
    EXPECT_EQ(f.Named("DrawLine").size() - 6u, 2u + 2u + 2u + 2u * 12u);
    const auto lines = f.Named("DrawLine");
    EXPECT_NEAR(lines[2].Num(0), 4.8, 1e-9);
    EXPECT_NEAR(lines[3].Num(0), 5.2, 1e-9);
  }
  {
    // A zero top depth is drawn as 0.001: the top-right rise is 3/7 of it.
    SectionF f;
    DrawArrowFramePanel2D(f.p, &f.k, XY(0, 0), XY(10, 20), 0, 5, 1, 0, -1, false);
    bool found = false;
    for (const auto& l : f.Named("DrawLine"))
      if (l.Num(0) == 11 && l.Num(2) == 11 && std::fabs(l.Num(3) - (20 - 3.0 / 7 * 0.001)) < 1e-12) found = true;
    EXPECT_TRUE(found);
  }
  {
    // Pair with total = 0: the ratios are 0/0 or x/0; none reaches the device
    // as a number that is not finite, and the depths become 0.001.
    SectionF f;
    DrawArrowFramePair2D(f.p, &f.k, 0, 0, 20, 10, 0, 0, 0, 0, 0, 0, 0, 1, true, true);
    for (const auto& c : f.k.Calls()) {
      for (std::size_t i = 0; i < c.args.size(); ++i) {
        if (std::holds_alternative<double>(c.args[i])) {
          EXPECT_TRUE(std::isfinite(c.Num(i))) << c.ToString();
        }
      }
    }
    EXPECT_GT(CountArrows(f), 0);
    SectionF g;
    DrawArrowFramePairOffset2D(g.p, &g.k, 0, 0, 20, 10, 1, 1, 9, 9, 0, 0, 10, 1, true, true, 0.5);
    for (const auto& c : g.k.Calls()) {
      for (std::size_t i = 0; i < c.args.size(); ++i) {
        if (std::holds_alternative<double>(c.args[i])) {
          EXPECT_TRUE(std::isfinite(c.Num(i))) << c.ToString();
        }
      }
    }
  }
  {
    // endArrows false: no top or bottom arrows; midArrows false: no middle row, no marker.
    SectionF f;
    DrawArrowFramePair2D(f.p, &f.k, 0, 0, 20, 10, 1, 1, 9, 9, 1, 2, 10, 1, false, false);
    EXPECT_EQ(CountArrows(f), 0);
    for (const auto& c : f.Named("SetColor")) EXPECT_NE(c.Num(0), 0xff3787);
  }
  SketchPainter p;
  DrawArrowFramePanel2D(p, nullptr, XY(0, 0), XY(1, 1), 0, 0, 0, 1, 1, true);
}
