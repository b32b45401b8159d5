// Label placement: rows of boxes along the beam, overlap at 1/100 of a
// drawing unit, and sound behaviour for any number of labels and for input
// that is not a number.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "output/draw/c1tetris.h"

namespace {

constexpr double kL = 10.0;       // beam length
constexpr double kRow = 0.9;      // row height 1.5 a with a = 0.06 L
constexpr double kMargin = 0.01;  // as the system drawing passes it

// The placement by its definition: the new box against every placed box of
// the row, row after row, until one is free. The packer must give the same.
class ReferencePacker {
 public:
  double Place(int mode, double p1x, double p1y, double p2x, double p2y, double length, double low, double high,
               double rowHeight, int side, double startOffset) {
    if (low > high) std::swap(low, high);
    if (p2x < p1x) {
      std::swap(p1x, p2x);
      std::swap(p1y, p2y);
    }
    auto units = [](double v) { return std::trunc(std::clamp(v * 10000.0, -1e15, 1e15)); };
    const double ax = units(p1x), ay = units(p1y), bx = units(p2x), by = units(p2y);
    const double h = units(rowHeight);
    const double ang = std::atan2(ay - by, bx - ax);
    const double intLen = std::hypot(bx - ax, by - ay);
    const double k = (length > 0.0 && intLen > 0.0) ? intLen / length : 10000.0;
    const double cx = std::cos(ang), cy = -std::sin(ang);
    const double sx = ax + cx * k * low, sy = ay + cy * k * low;
    const double ex = ax + cx * k * high, ey = ay + cy * k * high;
    int row = 1;
    double o = units(startOffset);
    for (;;) {
      double c[8];
      C1Tetris::BoxCorners(sx, sy, ex, ey, mode, side, o, h, h, c);
      for (double& v : c) v = std::clamp(v, -1e17, 1e17);
      const auto box = C1Tetris::C1Rect::C1RectFromCorners(
          static_cast<std::int64_t>(c[0]), static_cast<std::int64_t>(c[1]), static_cast<std::int64_t>(c[2]),
          static_cast<std::int64_t>(c[3]), static_cast<std::int64_t>(c[6]), static_cast<std::int64_t>(c[7]),
          static_cast<std::int64_t>(c[4]), static_cast<std::int64_t>(c[5]));
      bool blocked = false;
      for (std::size_t i = 0; i < boxes.size() && !blocked; ++i)
        blocked = rows[i] == row && box.Intersects(boxes[i]) != 0;
      if (!blocked) {
        boxes.push_back(box);
        rows.push_back(row);
        return o / 10000.0;
      }
      ++row;
      o += h;
    }
  }
  // A box of the free form (row 1) when it overlaps no placed box.
  void PlaceRect(const C1Tetris::C1Rect& box) {
    for (const auto& b : boxes)
      if (box.Intersects(b)) return;
    boxes.push_back(box);
    rows.push_back(1);
  }

  std::vector<C1Tetris::C1Rect> boxes;
  std::vector<int> rows;
};

}  // namespace

TEST(DrawTetris, OverlappingLabelsGoIntoTheNextFreeRow) {
  C1Tetris t;
  EXPECT_EQ(t.PlaceLabelInRange(0, kL, 0.1, 3.9, kRow, kMargin), 0.0) << "the first label: row 1";
  EXPECT_DOUBLE_EQ(t.PlaceLabelInRange(0, kL, 2.1, 5.9, kRow, kMargin), kRow) << "overlaps the first";
  // Overlaps only the first: row 2 holds the second, which it does not touch.
  EXPECT_DOUBLE_EQ(t.PlaceLabelInRange(0, kL, -1.9, 0.9, kRow, kMargin), kRow);
  // Overlaps the first and the second.
  EXPECT_DOUBLE_EQ(t.PlaceLabelInRange(0, kL, 1.1, 2.9, kRow, kMargin), 2 * kRow);
  // Clear of everything: back to row 1.
  EXPECT_EQ(t.PlaceLabelInRange(0, kL, 6.1, 9.9, kRow, kMargin), 0.0);
  EXPECT_EQ(t.Count(), 5);
  EXPECT_EQ(t.RowOf(3), 3);
}

TEST(DrawTetris, TouchingAndDegenerateBoxesDoNotCollide) {
  C1Tetris t;
  EXPECT_EQ(t.PlaceLabelInRange(0, kL, 0, 2, kRow, 0.0), 0.0);
  EXPECT_EQ(t.PlaceLabelInRange(0, kL, 2, 4, kRow, 0.0), 0.0) << "only touches at an edge";
  EXPECT_EQ(t.PlaceLabelInRange(0, kL, 1, 1, kRow, 0.0), 0.0) << "zero width: degenerate";
  EXPECT_EQ(t.PlaceLabelInRange(0, kL, 1, 1, kRow, 0.0), 0.0);
  // Overlap of one hundredth of a unit is seen.
  EXPECT_DOUBLE_EQ(t.PlaceLabelInRange(0, kL, 3.99, 5, kRow, 0.0), kRow);
}

TEST(DrawTetris, BoxesOverlapByArea) {
  using R = C1Tetris::C1Rect;
  // Corners in 1/10000 units become 1/100 units, truncated.
  const R a = R::C1RectFromCorners(0, 0, 0, 10000, 20000, 10000, 20000, 0);
  EXPECT_EQ(a.x3, 200);
  EXPECT_EQ(R::C1RectFromCorners(123456, 0, 0, 0, 0, 0, 0, 0).x1, 1234);
  EXPECT_EQ(a.Intersects(a), 1) << "equal boxes overlap";
  // A diamond over the box's corner, and one beside it.
  const R diamond = R::C1RectFromCorners(20000, 5000, 25000, 10000, 30000, 5000, 25000, 0);
  EXPECT_EQ(a.Intersects(diamond), 0) << "touches at one corner only";
  const R diamond2 = R::C1RectFromCorners(15000, 5000, 20000, 10000, 25000, 5000, 20000, 0);
  EXPECT_EQ(a.Intersects(diamond2), 1);
  EXPECT_EQ(diamond2.Intersects(a), 1);
  const R flat = R::C1RectFromCorners(0, 0, 10000, 0, 20000, 0, 30000, 0);
  EXPECT_EQ(a.Intersects(flat), 0) << "no area, no overlap";
}

TEST(DrawTetris, InclinedBaseline) {
  C1Tetris t;
  const double l = std::sqrt(2.0) * 10.0;
  EXPECT_EQ(t.PlaceLabel(1, 0, 0, 10, 10, l, 1, 5, 1.0, 1, 0.0), 0.0);
  EXPECT_DOUBLE_EQ(t.PlaceLabel(1, 0, 0, 10, 10, l, 4, 8, 1.0, 1, 0.0), 1.0);
  EXPECT_EQ(t.PlaceLabel(1, 0, 0, 10, 10, l, 9, 12, 1.0, 1, 0.0), 0.0);
  // The other side of the baseline has rows of its own.
  EXPECT_EQ(t.PlaceLabel(1, 0, 0, 10, 10, l, 1, 5, 1.0, -1, 0.0), 0.0);
}

TEST(DrawTetris, ManyLabelsStayInsideTheRows) {
  C1Tetris t;
  EXPECT_EQ(t.Capacity(), 150u);
  for (int i = 0; i < 400; ++i) EXPECT_DOUBLE_EQ(t.PlaceLabelInRange(0, kL, 2, 3, 0.5, 0.01), 0.5 * i);
  EXPECT_EQ(t.Count(), 400);
  EXPECT_EQ(t.Capacity(), 450u) << "grown by 100 slots at a time";
}

TEST(DrawTetris, InputThatIsNotANumberPlacesNothing) {
  C1Tetris t;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(t.PlaceLabelInRange(0, kL, nan, 2, kRow, kMargin), 0.0);
  EXPECT_EQ(t.PlaceLabelInRange(0, kL, 0, inf, kRow, kMargin), 0.0);
  EXPECT_EQ(t.PlaceLabelInRange(0, kL, 0, 2, nan, kMargin), 0.0);
  EXPECT_EQ(t.Count(), 0);
  // A beam of length zero and a row height of zero still terminate.
  EXPECT_EQ(t.PlaceLabelInRange(0, 0, -0.1, 0.1, kRow, kMargin), 0.0);
  EXPECT_DOUBLE_EQ(t.PlaceLabelInRange(0, 0, -0.1, 0.1, kRow, kMargin), kRow);
  EXPECT_EQ(t.PlaceLabelInRange(0, kL, 5, 6, 0.0, 0.0), 0.0);
  EXPECT_EQ(t.PlaceLabelInRange(0, kL, 5, 6, 0.0, 0.0), 0.0);
  // Large coordinates keep working; beyond any drawing they are clamped
  // instead of overflowing.
  EXPECT_EQ(t.PlaceLabelInRange(0, 1e7, 1e6, 2e6, 1.0, 0.0), 0.0);
  EXPECT_EQ(t.PlaceLabelInRange(0, 1e7, 1e6, 2e6, 1.0, 0.0), 1.0);
  EXPECT_TRUE(std::isfinite(t.PlaceLabelInRange(-1e300, 1e300, -1e299, 1e299, 1e300, 0.0)));
}

// Many placements of every kind against the placement by definition: labels
// along the beam of both drawings (one row height, or one per label as the 3D
// drawing has), inclined baselines, every box form, both sides, start
// offsets, boxes without width and free boxes of any shape between them.
TEST(DrawTetris, PlacesAsTestingEveryBoxOfTheRow) {
  std::uint32_t state = 2024u;
  auto next = [&state](int n) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(n));
  };
  struct Case {
    const char* what;
    int modes[3];
    bool inclined, ownHeights, freeBoxes;
    // Labels from a few stretches only, each placed again and again (one
    // load per load case at the same place), some of them without width.
    bool fewStretches = false;
    // Labels before this one lie on the level baseline with one row height
    // (the system drawing's loads); then the case's own kind begins.
    int levelUntil = 0;
  };
  const Case cases[] = {
      {"2D drawing: one row height", {1, 1, 1}, false, false, false},
      {"3D drawing: a height per label", {1, 1, 1}, false, true, false},
      {"inclined, perpendicular boxes", {1, 11, 21}, true, true, false},
      {"boxes above the baseline points", {2, 12, 19}, true, true, false},
      {"parallelograms and hanging boxes", {3, 4, 5}, true, true, false},
      {"free boxes between the labels", {1, 3, 99}, true, true, true},
      {"equal labels stacked, 2D", {1, 1, 1}, false, false, false, true},
      {"equal labels stacked, inclined, free boxes", {1, 3, 21}, true, false, true, true},
      {"level labels, then a height per label", {1, 1, 1}, false, true, false, false, 700},
      {"level labels, then inclined ones", {1, 11, 21}, true, false, false, false, 700},
      {"level labels, then free boxes", {1, 1, 1}, false, false, true, false, 700},
  };
  for (const Case& c : cases) {
    C1Tetris packer;
    ReferencePacker reference;
    for (int i = 0; i < 1500; ++i) {
      const bool level = i < c.levelUntil;
      const int mode = level ? 1 : c.modes[next(3)];
      if (!level && c.freeBoxes && next(5) == 0) {
        std::int64_t v[8];
        for (std::int64_t& x : v) x = next(400000);
        packer.PlaceRect(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], false);
        reference.PlaceRect(C1Tetris::C1Rect::C1RectFromCorners(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]));
        continue;
      }
      double p2y = c.fewStretches ? (c.inclined ? 2.0 * next(2) : 0.0) : c.inclined ? 0.1 * next(100) - 5.0 : 0.0;
      if (level) p2y = 0.0;
      const double length = std::hypot(kL, p2y);
      // Short and long stretches, some without width.
      double a = 0.01 * next(1000), b = next(8) == 0 ? a : a + 0.01 * next(next(4) == 0 ? 600 : 120);
      if (c.fewStretches) {
        const int k = next(6);
        a = 1.5 * k;
        b = k == 5 ? a : a + 0.5 + 0.25 * k;
      }
      const double height = c.ownHeights && !level ? 0.05 + 0.01 * next(100) : 0.9;
      const int side = c.inclined && !level && next(2) == 0 ? -1 : 1;
      const double start = c.inclined && !level && next(4) == 0 ? 0.1 * next(10) : 0.0;
      const double got = packer.PlaceLabel(mode, 0.0, 0.0, kL, p2y, length, a, b, height, side, start);
      const double want = reference.Place(mode, 0.0, 0.0, kL, p2y, length, a, b, height, side, start);
      ASSERT_EQ(got, want) << c.what << ", label " << i;
      ASSERT_EQ(packer.RowOf(packer.Count() - 1), reference.rows.back()) << c.what << ", label " << i;
    }
    EXPECT_EQ(packer.Count(), static_cast<int>(reference.boxes.size())) << c.what;
  }
}
