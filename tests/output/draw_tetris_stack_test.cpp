// Tall stacks of labels on one level baseline (the system drawing's loads):
// the packer finds the first free row without passing the full rows one by
// one, and must put every label where climbing row by row puts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "output/draw/c1tetris.h"

namespace {

// The placement by climbing: the label tries row after row, each row tested
// by one search in its sorted stretches; touching stretches do not overlap.
class ClimbingPacker {
 public:
  int Place(std::int32_t lo, std::int32_t hi) {
    int row = 1;
    while (lo != hi && !Free(row, lo, hi)) ++row;
    if (lo != hi) {
      if (rows_.size() < static_cast<std::size_t>(row)) rows_.resize(static_cast<std::size_t>(row));
      auto& r = rows_[static_cast<std::size_t>(row) - 1];
      const std::array<std::int32_t, 2> st{lo, hi};
      r.insert(std::upper_bound(r.begin(), r.end(), st), st);
    }
    return row;
  }

 private:
  bool Free(int row, std::int32_t lo, std::int32_t hi) const {
    if (static_cast<std::size_t>(row) > rows_.size()) return true;
    const auto& r = rows_[static_cast<std::size_t>(row) - 1];
    const auto it = std::upper_bound(r.begin(), r.end(), lo,
                                     [](std::int32_t x, const std::array<std::int32_t, 2>& st) { return x < st[1]; });
    return it == r.end() || (*it)[0] >= hi;
  }
  std::vector<std::vector<std::array<std::int32_t, 2>>> rows_;
};

// The stretch of a placed level box along the beam.
std::array<std::int32_t, 2> StretchOf(const C1Tetris::C1Rect& b) {
  return {std::min({b.x1, b.x2, b.x3, b.x4}), std::max({b.x1, b.x2, b.x3, b.x4})};
}

// A hand-made stack: rows filled by stretches that each block only part of a
// later label, so that no single stretch blocks all of it.
TEST(DrawTetrisStack, PassesRowsFullOfDifferentStretches) {
  constexpr double kH = 0.5;
  C1Tetris t;
  // 300 rows of [0, 2] and [2, 4] side by side (touching is no overlap).
  for (int i = 0; i < 300; ++i) {
    ASSERT_EQ(t.PlaceLabelInRange(0, 10, 0.0, 2.0, kH, 0.0), kH * i);
    ASSERT_EQ(t.PlaceLabelInRange(0, 10, 2.0, 4.0, kH, 0.0), kH * i);
  }
  // Over the seam: rows 1 .. 300 are full left and right of it: row 301.
  EXPECT_EQ(t.PlaceLabelInRange(0, 10, 1.9, 2.1, kH, 0.0), kH * 300);
  // Right of the stack the first row is free ([4, 5] touches [2, 4]).
  EXPECT_EQ(t.PlaceLabelInRange(0, 10, 4.0, 5.0, kH, 0.0), 0.0);
  // [3.5, 4.5]: rows 1 .. 300 full, row 301 holds only the seam label.
  EXPECT_EQ(t.PlaceLabelInRange(0, 10, 3.5, 4.5, kH, 0.0), kH * 300);
  // [0.5, 2.5]: rows 1 .. 300 full, row 301 has the seam label: row 302.
  EXPECT_EQ(t.PlaceLabelInRange(0, 10, 0.5, 2.5, kH, 0.0), kH * 301);
  // [1, 3]: rows 1 .. 302 taken where it reaches: row 303.
  EXPECT_EQ(t.PlaceLabelInRange(0, 10, 1.0, 3.0, kH, 0.0), kH * 302);
  // [4.6, 5.5]: row 1 has [4, 5], row 2 only [2, 4].
  EXPECT_EQ(t.PlaceLabelInRange(0, 10, 4.6, 5.5, kH, 0.0), kH * 1);
}

// After Reset the stack is gone: the first row is free again, and a new
// stack grows from it as the first did.
TEST(DrawTetrisStack, ResetForgetsTheStack) {
  C1Tetris t;
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 100; ++i)
      ASSERT_EQ(t.PlaceLabelInRange(0, 10, 1.0 + 0.001 * i, 2.0 + 0.001 * i, 0.5, 0.0), 0.5 * i) << round;
    t.Reset();
  }
  EXPECT_EQ(t.PlaceLabelInRange(0, 10, 1.0, 2.0, 0.5, 0.0), 0.0);
}

// Seeded random drawings of many labels in tall stacks, placed by the packer
// and by climbing, label by label.
TEST(DrawTetrisStack, PlacesAsClimbingRowByRow) {
  struct Case {
    const char* what;
    int labels;
    int kind;
    int side;
    double start;
  };
  // 0: a few places, each label of its own width (loads of many load cases);
  // 1: a few places and a few widths, so that equal labels recur;
  // 2: each label a little right of the one before (many narrow gaps);
  // 3: any place, any width, a tenth as wide as the beam, some without
  //    width, touching ends;
  // 4: stacks and long labels over several stacks mixed.
  const Case cases[] = {
      {"stacks of labels of their own width", 4000, 0, 1, 0.0},
      {"stacks with equal labels recurring", 4000, 1, 1, 0.0},
      {"labels shifted a little each", 3000, 2, 1, 0.0},
      {"labels anywhere, touching, without width", 4000, 3, 1, 0.0},
      {"stacks crossed by long labels", 4000, 4, 1, 0.0},
      {"stacks below the baseline from an offset", 3000, 0, -1, 0.3},
      {"labels anywhere below the baseline", 3000, 3, -1, 0.25},
  };
  constexpr double kL = 10.0, kH = 0.9;
  for (const Case& c : cases) {
    std::uint32_t state = 51u + static_cast<std::uint32_t>(c.kind);
    auto next = [&state](int n) {
      state = state * 1664525u + 1013904223u;
      return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(n));
    };
    C1Tetris packer;
    ClimbingPacker climbing;
    int top = 0;
    for (int i = 0; i < c.labels; ++i) {
      double lo = 0.0, hi = 0.0;
      switch (c.kind) {
        case 0: {
          const double centre = 1.0 + 2.5 * next(4), w = 0.5 + 0.0001 * next(10000);
          lo = centre - w / 2.0, hi = centre + w / 2.0;
          break;
        }
        case 1: {
          const double centre = 1.0 + 2.5 * next(4), w = 0.5 + 0.1 * next(5);
          lo = centre - w / 2.0, hi = centre + w / 2.0;
          break;
        }
        case 2:
          lo = 0.003 * i, hi = lo + 0.8 + 0.001 * next(300);
          break;
        case 3:
          lo = 0.01 * next(1000), hi = next(10) == 0 ? lo : lo + 0.01 * next(100);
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
      const double got = packer.PlaceLabel(1, 0.0, 0.0, kL, 0.0, kL, lo, hi, kH, c.side, c.start);
      const auto stretch = StretchOf(packer.Box(packer.Count() - 1));
      const int want = climbing.Place(stretch[0], stretch[1]);
      ASSERT_EQ(packer.RowOf(packer.Count() - 1), want) << c.what << ", label " << i;
      // Offsets in 1/10000 units, the rows' heights added up.
      ASSERT_EQ(got, (std::trunc(c.start * 10000.0) + (want - 1) * std::trunc(kH * 10000.0)) / 10000.0)
          << c.what << ", label " << i;
      top = std::max(top, want);
    }
    // The stacks are tall: most labels pass many full rows.
    EXPECT_GT(top, c.labels / 40) << c.what;
  }
}

}  // namespace
