// Labels of their own row heights (the 3D drawing's loads: each row holds a
// symbol as tall as its value and the labels above it). Rows of different
// heights do not line up, so a label must clear every placed box, not only
// those of its own row number: no two placed boxes overlap (touching is
// allowed), and a label still takes the lowest row of its height that is
// free. Then the 3D drawings themselves: their labels moved only where the
// old ones overlapped, and no label text lies on another.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "beam/data/grumdata.h"
#include "output/draw/c1tetris.h"
#include "output/draw/system/system_drawing.h"
#include "platform/kurvex/kurvex3d.h"
#include "platform/kurvex/shapes.h"
#include "tests/beam/calc_test_util.h"
#include "tests/output/text_probe.h"
#include "tests/support/testsupport.h"

namespace {

constexpr double kL = 10.0;

struct Label {
  double lo, hi, height;
  double offset;  // expected
};

// Hand-worked: a label of height h goes into rows [0, h], [h, 2h], ...; a
// row is taken when its box shares area with any placed box. Margin 0, so
// a box is exactly [lo, hi] x [offset, offset + h].
TEST(DrawLabelRows, RowsOfMixedHeightsClearEveryPlacedBox) {
  struct Case {
    const char* what;
    std::vector<Label> labels;
  };
  const Case cases[] = {
      // [1, 2] x [0, 2]; then h 1.5: row 2 [1.5, 3] reaches into [0, 2],
      // row 3 [3, 4.5] is free.
      {"a lower label's second row lies across a taller first row", {{1, 2, 2.0, 0.0}, {1, 2, 1.5, 3.0}}},
      // [0, 2] x [0, 2]; h 1 over [1, 3]: rows [0, 1] and [1, 2] overlap,
      // [2, 3] touches the first box's top: free.
      {"touching the taller box's top is allowed", {{0, 2, 2.0, 0.0}, {1, 3, 1.0, 2.0}}},
      {"touching side by side is allowed", {{0, 2, 2.0, 0.0}, {2, 4, 1.0, 0.0}}},
      // [0, 4] x [0, 1] twice: [0, 1], [1, 2]; then h 3 over [1, 2]: row 1
      // [0, 3] overlaps both, row 2 [3, 6] is free.
      {"a taller label over a stack of low ones", {{0, 4, 1.0, 0.0}, {0, 4, 1.0, 1.0}, {1, 2, 3.0, 3.0}}},
      // A [0, 4] x [0, 1]; B h 3: [0, 3] hits A, [3, 6]. C h 2 over [1, 2]:
      // [0, 2] hits A, [2, 4] and [4, 6] hit B, [6, 8]. D h 1: [0, 1] hits
      // A, [1, 2] lies in the gap between A and B: free.
      {"a free row below taller boxes is still taken",
       {{0, 4, 1.0, 0.0}, {0, 4, 3.0, 3.0}, {1, 2, 2.0, 6.0}, {1, 2, 1.0, 1.0}}},
      // Three of one height stacked [0, 3]; h 2 over [1, 2]: [0, 2] hits,
      // [2, 4] hits the third ([2, 3]), [4, 6]. Then [5, 6] h 2: row 1.
      // Then h 1 over [3.5, 5.5]: [0, 1] hits the first and [5, 6] x [0, 2],
      // [1, 2] hits the second and that one, [2, 3] the third, [3, 4] free
      // ([1, 2] x [4, 6] lies left of it).
      {"one height first, then labels of others",
       {{0, 4, 1.0, 0.0},
        {0, 4, 1.0, 1.0},
        {0, 4, 1.0, 2.0},
        {1, 2, 2.0, 4.0},
        {5, 6, 2.0, 0.0},
        {3.5, 5.5, 1.0, 3.0}}},
      // A box without width overlaps nothing and blocks nothing.
      {"labels without width stay in the first row", {{3, 3, 1.0, 0.0}, {3, 3, 2.0, 0.0}, {2, 4, 0.5, 0.0}}},
      // h 0.4 under a box [0, 1] x [0, 1.1]: rows [0, 0.4], [0.4, 0.8],
      // [0.8, 1.2] hit it, [1.2, 1.6] is free: row 4.
      {"a short label climbs past a tall box in rows of its own height", {{0, 1, 1.1, 0.0}, {0.5, 1.5, 0.4, 1.2}}},
  };
  for (const Case& c : cases) {
    C1Tetris t;
    for (std::size_t i = 0; i < c.labels.size(); ++i) {
      const Label& l = c.labels[i];
      EXPECT_NEAR(t.PlaceLabelInRange(0, kL, l.lo, l.hi, l.height, 0.0), l.offset, 1e-9) << c.what << ", label " << i;
    }
  }
  // The box of the first case's second label: x 1 .. 2, y 3 .. 4.5 upwards
  // (device y downwards), in 1/100 units.
  C1Tetris t;
  t.PlaceLabelInRange(0, kL, 1, 2, 2.0, 0.0);
  t.PlaceLabelInRange(0, kL, 1, 2, 1.5, 0.0);
  const C1Tetris::C1Rect& b = t.Box(1);
  EXPECT_EQ(std::min({b.x1, b.x2, b.x3, b.x4}), 100);
  EXPECT_EQ(std::max({b.x1, b.x2, b.x3, b.x4}), 200);
  EXPECT_EQ(std::min({b.y1, b.y2, b.y3, b.y4}), -450);
  EXPECT_EQ(std::max({b.y1, b.y2, b.y3, b.y4}), -300);
  EXPECT_EQ(t.RowOf(1), 3);
  // The margin widens a box by half of it each side: [0.995, 2.005] reaches
  // into [-0.005, 1.005], so the second goes to its row 2, [2, 4].
  C1Tetris m;
  EXPECT_EQ(m.PlaceLabelInRange(0, kL, 0, 1, 1.0, 0.01), 0.0);
  EXPECT_DOUBLE_EQ(m.PlaceLabelInRange(0, kL, 1, 2, 2.0, 0.01), 2.0);
}

// The placement by its definition, on integers: row r of a label h units of
// 1/10000 high spans y from -floor(r h / 100) to -floor((r - 1) h / 100) in
// 1/100 units (upwards is negative); a row is free when that rectangle over
// the label's stretch shares area with no placed box.
class ClearingPacker {
 public:
  int Place(std::int32_t xlo, std::int32_t xhi, std::int64_t h) {
    int row = 1;
    if (xlo < xhi) {
      for (;; ++row) {
        const auto y = Window(row, h);
        if (y[0] == y[1]) break;
        bool free = true;
        for (const auto& b : boxes_)
          free = free && !(xlo < b[1] && b[0] < xhi && y[0] < b[3] && b[2] < y[1]);
        if (free) break;
      }
      const auto y = Window(row, h);
      boxes_.push_back({xlo, xhi, y[0], y[1]});
    }
    return row;
  }

 private:
  static std::array<std::int64_t, 2> Window(int row, std::int64_t h) { return {-(row * h / 100), -((row - 1) * h / 100)}; }
  std::vector<std::array<std::int64_t, 4>> boxes_;
};

// Seeded drawings of many labels of mixed heights: each label where the
// definition puts it, and in the end no two placed boxes overlapping.
TEST(DrawLabelRows, SeededLabelsOfMixedHeightsNeverOverlap) {
  struct Case {
    const char* what;
    int labels;
    int kind;
    double minHeight, maxHeight;
    int levelFirst;  // labels of one height (0.9) before the mixed ones
  };
  // 0: stacks at a few places, own widths; 1: a few places, widths and
  // heights, so equal labels recur; 2: anywhere, any width, some without;
  // 3: stacks crossed by long labels.
  const Case cases[] = {
      {"stacks, heights within 1 : 3 as the 3D drawing has", 1500, 0, 0.5, 1.5, 0},
      {"stacks of recurring equal labels", 1500, 1, 0.5, 1.5, 0},
      {"labels anywhere, heights within 1 : 20", 1500, 2, 0.05, 1.0, 0},
      {"stacks crossed by long labels", 1500, 3, 0.3, 1.2, 0},
      {"a stack of one height, then mixed heights", 1500, 0, 0.2, 2.0, 300},
  };
  for (const Case& c : cases) {
    std::uint32_t state = 3u + static_cast<std::uint32_t>(c.kind) * 7u + static_cast<std::uint32_t>(c.levelFirst);
    auto next = [&state](int n) {
      state = state * 1664525u + 1013904223u;
      return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(n));
    };
    C1Tetris packer;
    ClearingPacker reference;
    for (int i = 0; i < c.labels; ++i) {
      double lo = 0.0, hi = 0.0;
      double h = c.minHeight + (c.maxHeight - c.minHeight) * 0.001 * next(1001);
      switch (c.kind) {
        case 0: {
          const double centre = 1.0 + 2.5 * next(4), w = 0.5 + 0.0001 * next(10000);
          lo = centre - w / 2.0, hi = centre + w / 2.0;
          break;
        }
        case 1: {
          const double centre = 1.0 + 2.5 * next(4), w = 0.5 + 0.1 * next(5);
          lo = centre - w / 2.0, hi = centre + w / 2.0;
          h = c.minHeight + 0.25 * next(5);
          break;
        }
        case 2:
          lo = 0.01 * next(1000), hi = next(10) == 0 ? lo : lo + 0.01 * next(150);
          break;
        default:
          if (next(8) == 0) {
            lo = 0.5 * next(10), hi = lo + 2.0 + 0.5 * next(8);
          } else {
            const double centre = 0.5 + 1.5 * next(6), w = 0.2 + 0.001 * next(600);
            lo = centre - w / 2.0, hi = centre + w / 2.0;
          }
          break;
      }
      if (i < c.levelFirst) h = 0.9;
      const double got = packer.PlaceLabelInRange(0.0, kL, lo, hi, h, 0.01);
      const C1Tetris::C1Rect& b = packer.Box(packer.Count() - 1);
      const std::int64_t units = static_cast<std::int64_t>(std::trunc(h * 10000.0));
      const int want = reference.Place(std::min(b.x1, b.x3), std::max(b.x1, b.x3), units);
      ASSERT_EQ(packer.RowOf(packer.Count() - 1), want) << c.what << ", label " << i;
      ASSERT_EQ(got, static_cast<double>((want - 1) * units) / 10000.0) << c.what << ", label " << i;
    }
    int overlaps = 0;
    for (int i = 0; i < packer.Count(); ++i)
      for (int j = i + 1; j < packer.Count(); ++j) overlaps += packer.Box(i).Intersects(packer.Box(j));
    EXPECT_EQ(overlaps, 0) << c.what;
  }
}

// A beam whose loads crowd: loads of many load cases at a few places, of
// values from small to large (rows from half to three halves of the arrow),
// line loads over several places, point loads with moments.
void MakeCrowded(CGrumData& g) {
  grum::beam::testing::MakeCalcBeam(g, {5.0, 7.0, 4.0}, 30.0, 60.0, 10);
  std::uint32_t state = 777u;
  auto next = [&state](int n) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(n));
  };
  for (int i = 0; i < 120; ++i) {
    CLoad l;
    l.lc = 1 + next(30);
    l.node = next(3);
    l.ltype = next(3) == 0 ? 0 : 10;
    l.direction = 2;
    l.bHasDirection = 1;
    l.offset = 1.0 * next(4);
    l.length = l.ltype == 10 ? 0.0 : 0.5 + 0.5 * next(6);
    l.val0 = 5.0 + next(200);
    l.val1 = l.ltype == 10 ? (next(2) == 0 ? 0.0 : 10.0 + next(50)) : 0.0;
    g.Lasten.push_back(l);
  }
}

// The beam length as the 3D drawing takes it (a float).
double BeamLength(const CGrumData& g) { return static_cast<float>(g.GetFieldStartX(g.FieldCount())); }

bool OverlapsAnyBefore(const C1Tetris& t, int i, const C1Tetris::C1Rect& box) {
  for (int j = 0; j < i; ++j)
    if (box.Intersects(t.Box(j)) != 0) return true;
  return false;
}

// The 3D drawings' labels placed as before (each box tested against its own
// row only) and as now. Before, labels overlapped; now none do, and a label
// sits elsewhere only where its old place overlapped a label placed before
// it: in the old drawing or, the labels below it having moved, in the new.
TEST(DrawLabelRows, ThreeDLabelsMoveOnlyWhereTheyOverlapped) {
  struct Position {
    const char* name;
    bool oldOverlapped;  // the old drawing had labels over each other
  };
  const Position positions[] = {
      {"zweifeldtraeger.tkx", true}, {"fundamentbalken.tkx", false}, {"plattenbalken_voute.tkx", true}, {"", true}};
  for (const Position& p : positions) {
    SCOPED_TRACE(*p.name ? p.name : "crowded");
    CGrumData g;
    if (*p.name)
      ASSERT_TRUE(grum::beam::testing::ReadPosition(grum::test::SourcePath(std::string("examples/") + p.name), g));
    else
      MakeCrowded(g);
    const double L = BeamLength(g);
    const std::vector<LabelBox3D> boxes = LoadLabelBoxes3D(g);
    ASSERT_FALSE(boxes.empty());
    C1Tetris before, now;
    int moved = 0, oldOverlaps = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const LabelBox3D& b = boxes[i];
      // As the drawing asked before: the margin of 0.01 on the range, the
      // row alone tested.
      const double was = before.PlaceLabel(1, 0.0, 0.0, L, 0.0, L, b.lo - 0.005, b.hi + 0.005, b.rowHeight, 1, 0.0);
      const double is = now.PlaceLabelInRange(0.0, L, b.lo, b.hi, b.rowHeight, 0.01);
      const int k = static_cast<int>(i);
      const C1Tetris::C1Rect& old = before.Box(k);
      const bool overlappedThen = OverlapsAnyBefore(before, k, old), overlapsNow = OverlapsAnyBefore(now, k, old);
      oldOverlaps += overlappedThen ? 1 : 0;
      if (was == is) continue;
      ++moved;
      EXPECT_TRUE(overlappedThen || overlapsNow) << "label " << i << " moved from " << was << " to " << is;
    }
    EXPECT_EQ(oldOverlaps > 0, p.oldOverlapped);
    EXPECT_EQ(moved > 0, p.oldOverlapped);
    int overlaps = 0;
    for (int i = 0; i < now.Count(); ++i) overlaps += OverlapsAnyBefore(now, i, now.Box(i)) ? 1 : 0;
    EXPECT_EQ(overlaps, 0);
  }
}

// The examples' 3D pictures as the preview and the report show them: no
// label text on another.
TEST(DrawLabelRows, NoLabelTextOnAnotherIn3D) {
  for (const char* name : {"zweifeldtraeger.tkx", "fundamentbalken.tkx", "plattenbalken_voute.tkx"}) {
    SCOPED_TRACE(name);
    CGrumData g;
    ASSERT_TRUE(grum::beam::testing::ReadPosition(grum::test::SourcePath(std::string("examples/") + name), g));
    CKurvex3D k(1000, 600);
    k.Method23(1, 1, 1);
    k.Method12(RGB(255, 255, 255));
    DrawSystem3D(g, &k);
    k.Redraw();
    std::vector<textprobe::Text> texts;
    for (const grum::kurvex::Shape& s : k.ProjectedShapes()) {
      if (s.kind != grum::kurvex::Shape::kText || s.text.empty()) continue;
      textprobe::Text t;
      grum::kurvex::TextCorners(s, t.box.data());
      t.text = s.text;
      t.number = textprobe::IsNumber(s.text);
      texts.push_back(t);
    }
    EXPECT_GT(texts.size(), 3u);
    std::vector<std::string> faults;
    for (std::size_t i = 0; i < texts.size(); ++i)
      for (std::size_t j = i + 1; j < texts.size(); ++j)
        if (textprobe::QuadsOverlap(texts[i].box, texts[j].box))
          faults.push_back("\"" + texts[i].text + "\" over \"" + texts[j].text + "\"");
    EXPECT_TRUE(faults.empty()) << faults.size() << " texts on others, the first: " << faults.front();
  }
}

}  // namespace
