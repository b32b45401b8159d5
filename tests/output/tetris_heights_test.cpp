// Labels of their own row heights (the 3D drawing's loads): the packer must
// put every label where the packer before the sampled sets put it (kept
// below as OldTetris, unchanged but for its name: it climbs a stack one
// blocking box at a time), and where a brute force over every placed box
// puts it: the first row at or above the start that overlaps nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "output/draw/c1tetris.h"

namespace label_heights_ref {

class OldTetris {
 public:
  class C1Rect {
   public:
    // Corners start-inner, start-outer, end-outer, end-inner, in 1/100 units.
    std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0, x4 = 0, y4 = 0;
    double scale = 0.01;

    // A box from four corners given in 1/10000 units (each x 0.01, truncated).
    static C1Rect C1RectFromCorners(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                                    std::int64_t x3, std::int64_t y3, std::int64_t x4, std::int64_t y4);
    // 1 when the two boxes share area (equal boxes do), else 0.
    int Intersects(const C1Rect& other) const;
    // Two of its four corners are equal.
    bool IsDegenerate() const;
    // A box from an axis-parallel rectangle in 1/10000 units.
    static C1Rect FromRectangle(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2);
    // All corners 0.
    void Clear();
  };

  OldTetris();

  // Places a box spanning [min(a, b) - margin/2, max(a, b) + margin/2] along
  // the baseline from (x1, 0) to (x2, 0) and returns the offset of the row it
  // went into (0 for the first row, rowHeight for the second, ...). A range
  // or height that is not a number places nothing and returns 0.
  double PlaceLabelInRange(double x1, double x2, double a, double b, double rowHeight, double margin);
  // The general form: baseline from p1 to p2 of the given length, the range
  // [low, high] along it, rows of rowHeight on `side` (+1 / -1) starting at
  // startOffset, boxes of `mode` (BoxCorners). A row is free when no box of
  // that row number overlaps the new one; with `clearOfAll` when no placed
  // box at all does (rows of mixed heights, as PlaceLabelInRange places).
  double PlaceLabel(int mode, double p1x, double p1y, double p2x, double p2y, double length, double low, double high,
                    double rowHeight, int side, double startOffset, bool clearOfAll = false);

  // Corners of a box at `offset` from the baseline (start (sx, sy), end
  // (ex, ey), y downwards as on a device) with the heights h1 (start) and h2
  // (end). out: p1 (start inner), p2 (start outer), p3 (end inner), p4 (end
  // outer) as x, y pairs. Modes 1, 9, 11, 21, 31: perpendicular to the
  // baseline; 2, 12, 19: straight above the baseline points; 3, 13: sides of
  // the heights over sin a, each at most 1.3 times the height; 4, 14 and 5,
  // 15: hanging below, or beside, the baseline's lower (or left) end; other
  // modes four equal corners at the start.
  static void BoxCorners(double sx, double sy, double ex, double ey, int mode, int side, double offset, double h1,
                         double h2, double out[8]);

  // Forgets every box; room for 501 before the lists grow.
  void Reset();
  // With `first` the list restarts with this box and the result tells whether
  // it overlaps the box that was first before; otherwise 1 when it overlaps
  // any placed box (of any row), else it is appended and 0 returned.
  int PlaceRect(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, std::int64_t x3, std::int64_t y3,
                std::int64_t x4, std::int64_t y4, bool first);

  int Count() const { return count_; }
  const C1Rect& Box(int i) const { return boxes_[static_cast<std::size_t>(i)]; }
  int RowOf(int i) const { return rows_[static_cast<std::size_t>(i)]; }
  std::size_t Capacity() const { return boxes_.size(); }

 private:
  // The boxes of one row. A convex box can only overlap boxes whose bounding
  // boxes meet its own, so those are found by the left edge; the others are
  // always tested.
  struct Shape {
    std::int32_t xlo = 0, xhi = 0, ylo = 0, yhi = 0;
    bool degenerate = false, convex = false, rectangle = false;
  };
  struct Entry {
    Shape shape;
    int box = 0;
  };
  struct Row {
    std::multimap<std::int32_t, Entry> byLeft;  // by the left edge of the bounding box
    std::int32_t widest = 0;
    std::vector<int> others;
  };

  static Shape ShapeOf(const C1Rect& r);

  // `q` is ShapeOf(box).
  bool Blocked(const C1Rect& box, const Shape& q, int row) const;
  void AddToIndex(int i);

  // While every label lies on one level baseline with boxes perpendicular
  // to it, one row height and one first offset (the system drawing's loads),
  // the boxes of a row share its band, and whether a row is free is a
  // question of their stretches alone: those of each row, disjoint, sorted.
  // The first label of another kind ends this for the packer.
  enum class Band { kUnknown, kLevel, kMixed };
  using BandKey = std::array<double, 4>;  // baseline height, side, row height, first offset
  Band band_ = Band::kUnknown;
  BandKey bandKey_{};
  std::vector<std::vector<std::array<std::int32_t, 2>>> stretches_;  // row r at r - 1
  // Once labels of several bands are placed, the stretches of each band's
  // level boxes in its own rows (lanes): rows of one band line up, so a
  // label passes the rows its own band fills by a search per row before its
  // box is tested against the other bands' boxes.
  using Lane = std::vector<std::vector<std::array<std::int32_t, 2>>>;
  std::map<BandKey, Lane> lanes_;
  static bool LaneFree(const Lane& lane, int row, std::int32_t xlo, std::int32_t xhi);
  static void AddToLane(Lane& lane, int row, std::int32_t xlo, std::int32_t xhi);
  // Ends the level band: its stretches become its lane.
  void LeaveLevel();
  bool StretchFree(int row, std::int32_t xlo, std::int32_t xhi) const;
  void AddStretch(int row, std::int32_t xlo, std::int32_t xhi);

  // The gaps of the level band's rows, kept as a tree over the rows 1 ..
  // rowsCap_ (node 1 the root, node k's children 2k and 2k + 1, row r's leaf
  // rowsCap_ + r - 1). A leaf holds its row's gaps, lo -> hi; an inner node
  // the gaps of its rows that no other gap of them contains: a staircase,
  // ascending in lo and in hi alike. A row of the node holds [xlo, xhi] in a
  // gap exactly when the staircase's last gap with lo <= xlo reaches xhi.
  // Rows above the last stretch are one gap over everything.
  // Sorted by lo; few enough per node that a flat list beats a tree.
  using Gap = std::pair<std::int64_t, std::int64_t>;
  using Gaps = std::vector<Gap>;
  std::vector<Gaps> gaps_;
  int rowsCap_ = 0;
  Gaps added_, candidates_;  // scratch of OccupyGap
  // The first row from `from` on that holds [xlo, xhi] (xlo < xhi), or 0
  // when the tree cannot tell (it is not built that far).
  int FirstFreeRow(int from, std::int32_t xlo, std::int32_t xhi) const;
  // The tree after [xlo, xhi] went into `row`.
  void OccupyGap(int row, std::int32_t xlo, std::int32_t xhi);
  // Builds the tree anew for rowsCap_ rows from the stretches.
  void BuildGaps();
  // Doubles rowsCap_.
  void GrowGaps();

  // The row of the last box placed by PlaceLabel with the same corners in
  // every row: mode, side, baseline start and end, row height, first offset,
  // and the test (own row or every box).
  using Placement = std::array<double, 9>;
  std::map<Placement, int> lastRow_;

  std::vector<C1Rect> boxes_;
  std::vector<int> rows_;
  int count_ = 0;
  std::vector<Row> index_;  // row r at r - 1

  // Every placed box by where it lies, for the test against all rows: the
  // band of y it reaches into (bands of spatialBand_ units, each a Row), or,
  // reaching into more than a few bands, in tallBoxes_. Built at the first
  // such test (spatialBand_ 0 before) and kept up by AddToIndex.
  std::int64_t spatialBand_ = 0;
  std::unordered_map<std::int64_t, Row> bands_;
  Row tallBoxes_;
  // What blocks a box: whether anything does, and how far the axis-parallel
  // rectangles among its blockers reach up and down (in y).
  struct Blocking {
    bool blocked = false, rectangles = false;
    std::int32_t ylo = 0, yhi = 0;
  };
  void BuildSpatial(std::int64_t band);
  void AddToSpatial(int i, const Shape& s);
  void ClearSpatial();
  Blocking BlockedAnywhere(const C1Rect& box, const Shape& q) const;
  void ScanForBlockers(const Row& r, const C1Rect& box, const Shape& q, Blocking& b) const;
};

namespace {

constexpr std::size_t kInitialSlots = 150;

// BoxCorners with the sine and cosine of the baseline's angle given, so that
// the rows of one placement share them.
void CornersAt(double sx, double sy, double ex, double ey, double sn, double cs, int mode, int side, double offset,
               double h1, double h2, double out[8]);
constexpr std::size_t kGrowth = 100;
// The highest row a label tested against every row climbs to.
constexpr int kMaxRow = std::numeric_limits<int>::max() / 2;
// A box reaching into more bands of y than this is kept apart (tallBoxes_).
constexpr std::int64_t kMaxBands = 8;
// Coordinates are kept well inside 32 bits so that the products of the
// overlap test cannot overflow 64 bits.
constexpr double kMaxUnits = 1.0e9;

std::int32_t ToUnits(double v) {
  v = std::trunc(v);
  if (!(v == v)) return 0;
  return static_cast<std::int32_t>(std::clamp(v, -kMaxUnits, kMaxUnits));
}

struct IPt {
  std::int64_t x, y;
};

void Corners(const OldTetris::C1Rect& r, IPt out[4]) {
  out[0] = {r.x1, r.y1};
  out[1] = {r.x2, r.y2};
  out[2] = {r.x3, r.y3};
  out[3] = {r.x4, r.y4};
}

std::int64_t TwiceArea(const IPt p[4]) {
  std::int64_t a = 0;
  for (int i = 0; i < 4; ++i) a += p[i].x * p[(i + 1) % 4].y - p[(i + 1) % 4].x * p[i].y;
  return a;
}

// True when an edge normal of `a` separates the two convex boxes (touching
// counts as separated).
bool Separates(const IPt a[4], const IPt b[4]) {
  for (int i = 0; i < 4; ++i) {
    const IPt& p = a[i];
    const IPt& q = a[(i + 1) % 4];
    const std::int64_t nx = -(q.y - p.y), ny = q.x - p.x;
    if (nx == 0 && ny == 0) continue;
    std::int64_t minA = std::numeric_limits<std::int64_t>::max(), maxA = std::numeric_limits<std::int64_t>::min();
    std::int64_t minB = minA, maxB = maxA;
    for (int k = 0; k < 4; ++k) {
      const std::int64_t pa = a[k].x * nx + a[k].y * ny;
      const std::int64_t pb = b[k].x * nx + b[k].y * ny;
      minA = std::min(minA, pa);
      maxA = std::max(maxA, pa);
      minB = std::min(minB, pb);
      maxB = std::max(maxB, pb);
    }
    if (maxA <= minB || maxB <= minA) return true;
  }
  return false;
}

// The corners run round a convex figure (collinear corners allowed). Only
// then does the edge test of Intersects find every overlap inside the
// bounding box.
bool IsConvex(const IPt p[4]) {
  bool pos = false, neg = false;
  for (int i = 0; i < 4; ++i) {
    const IPt& a = p[i];
    const IPt& b = p[(i + 1) % 4];
    const IPt& c = p[(i + 2) % 4];
    const std::int64_t cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
    pos = pos || cross > 0;
    neg = neg || cross < 0;
  }
  return !(pos && neg);
}

}  // namespace

// What the index keeps of a box: its bounding box and whether the box is
// that bounding box (an axis-parallel rectangle with area, corners in
// order). Two such boxes overlap exactly when their bounding boxes overlap
// by area, which is what Intersects finds for them.
OldTetris::Shape OldTetris::ShapeOf(const C1Rect& r) {
  IPt p[4];
  Corners(r, p);
  Shape s;
  s.xlo = std::min({r.x1, r.x2, r.x3, r.x4});
  s.xhi = std::max({r.x1, r.x2, r.x3, r.x4});
  s.ylo = std::min({r.y1, r.y2, r.y3, r.y4});
  s.yhi = std::max({r.y1, r.y2, r.y3, r.y4});
  s.degenerate = r.IsDegenerate();
  s.convex = IsConvex(p);
  bool corners = true;
  for (const IPt& q : p)
    corners = corners && (q.x == s.xlo || q.x == s.xhi) && (q.y == s.ylo || q.y == s.yhi);
  s.rectangle = !s.degenerate && s.convex && corners;
  return s;
}

namespace {

}  // namespace

OldTetris::C1Rect OldTetris::C1Rect::C1RectFromCorners(std::int64_t x1, std::int64_t y1, std::int64_t x2,
                                                     std::int64_t y2, std::int64_t x3, std::int64_t y3,
                                                     std::int64_t x4, std::int64_t y4) {
  C1Rect r;
  r.x1 = ToUnits(x1 * 0.01);
  r.y1 = ToUnits(y1 * 0.01);
  r.x2 = ToUnits(x2 * 0.01);
  r.y2 = ToUnits(y2 * 0.01);
  r.x3 = ToUnits(x3 * 0.01);
  r.y3 = ToUnits(y3 * 0.01);
  r.x4 = ToUnits(x4 * 0.01);
  r.y4 = ToUnits(y4 * 0.01);
  return r;
}

bool OldTetris::C1Rect::IsDegenerate() const {
  IPt p[4];
  Corners(*this, p);
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j)
      if (p[i].x == p[j].x && p[i].y == p[j].y) return true;
  return false;
}

int OldTetris::C1Rect::Intersects(const C1Rect& other) const {
  if (IsDegenerate() || other.IsDegenerate()) return 0;
  IPt a[4], b[4];
  Corners(*this, a);
  Corners(other, b);
  bool same = true;
  for (int i = 0; i < 4 && same; ++i) {
    bool found = false;
    for (int j = 0; j < 4; ++j) found = found || (a[i].x == b[j].x && a[i].y == b[j].y);
    same = found;
  }
  if (same) return 1;
  // A box without area is an empty region.
  if (TwiceArea(a) == 0 || TwiceArea(b) == 0) return 0;
  return (Separates(a, b) || Separates(b, a)) ? 0 : 1;
}

OldTetris::OldTetris() : boxes_(kInitialSlots), rows_(kInitialSlots) {}

double OldTetris::PlaceLabelInRange(double x1, double x2, double a, double b, double rowHeight, double margin) {
  const double low = std::min(a, b) - margin / 2.0;
  const double high = std::max(a, b) + margin / 2.0;
  return PlaceLabel(1, x1, 0.0, x2, 0.0, std::abs(x2 - x1), low, high, rowHeight, 1, 0.0, true);
}

double OldTetris::PlaceLabel(int mode, double p1x, double p1y, double p2x, double p2y, double length, double low,
                            double high, double rowHeight, int side, double startOffset, bool clearOfAll) {
  for (double v : {p1x, p1y, p2x, p2y, low, high, rowHeight, startOffset})
    if (!std::isfinite(v)) return 0.0;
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
  const double k = (length > 0.0 && std::isfinite(length) && intLen > 0.0) ? intLen / length : 10000.0;
  const double cx = std::cos(ang), cy = -std::sin(ang);
  const double sx = ax + cx * k * low, sy = ay + cy * k * low;
  const double ex = ax + cx * k * high, ey = ay + cy * k * high;
  const double boxAngle = std::atan2(sy - ey, ex - sx);
  const double sn = std::sin(boxAngle), cs = std::cos(boxAngle);
  int row = 1;
  double o = units(startOffset);
  const Placement key{static_cast<double>(mode), static_cast<double>(side), sx, sy, ex, ey, h, o, clearOfAll ? 1.0 : 0.0};
  const bool perpendicular = mode == 1 || mode == 9 || mode == 11 || mode == 21 || mode == 31;
  const bool level = perpendicular && sy == ey && sn == 0.0 && cs == 1.0;
  const BandKey bandKey{sy, side < 0 ? -1.0 : 1.0, h, o};
  if (band_ == Band::kUnknown && level) {
    band_ = Band::kLevel;
    bandKey_ = bandKey;
  } else if (band_ == Band::kLevel && (!level || bandKey != bandKey_)) {
    LeaveLevel();
  }
  if (const auto same = lastRow_.find(key); same != lastRow_.end()) {
    row = same->second + 1;
    o += h * same->second;
  }
  // A level label's box, as CornersAt and C1RectFromCorners give it: x at
  // the stretch's ends, y at the row's band.
  auto toUnits = [](double v) {
    return ToUnits(static_cast<double>(static_cast<std::int64_t>(std::clamp(v, -1e17, 1e17))) * 0.01);
  };
  const std::int32_t x1 = level ? toUnits(sx) : 0, x2 = level ? toUnits(ex) : 0;
  const std::int32_t xlo = std::min(x1, x2), xhi = std::max(x1, x2);
  const double s = side < 0 ? -1.0 : 1.0;
  if (band_ == Band::kLevel && xlo != xhi) {
    if (rowsCap_ == 0) {
      rowsCap_ = 16;
      while (static_cast<std::size_t>(rowsCap_) <= stretches_.size()) rowsCap_ *= 2;
      BuildGaps();
    }
    // The tree passes full rows only while no row up to its top rounds to
    // no height (such a row holds anything): rows 2 units high or more, far
    // from the clamp of the coordinates.
    const bool rowsHaveHeight =
        h >= 200.0 && std::abs(sy) + std::abs(bandKey_[3]) + (rowsCap_ + 1.0) * h < 1.0e11;
    const int found = rowsHaveHeight && !StretchFree(row, xlo, xhi) ? FirstFreeRow(row, xlo, xhi) : 0;
    if (found > row) {
      o += h * (found - row);
      row = found;
    }
    // A box without width, or a row without height, overlaps nothing.
    while (toUnits(sy - s * o) != toUnits(sy - s * (o + h)) && !StretchFree(row, xlo, xhi)) {
      ++row;
      o += h;
    }
  }
  C1Rect box;
  Shape shape;
  for (;;) {
    // Past the rows where labels of its own band reach into its stretch.
    if (clearOfAll && band_ != Band::kLevel && level && xlo != xhi)
      if (const auto lane = lanes_.find(bandKey); lane != lanes_.end())
        while (row < kMaxRow && toUnits(sy - s * o) != toUnits(sy - s * (o + h)) &&
               !LaneFree(lane->second, row, xlo, xhi)) {
          ++row;
          o += h;
        }
    box = C1Rect{};
    shape = Shape{};
    if (level) {
      const std::int32_t yIn = toUnits(sy - s * o), yOut = toUnits(sy - s * (o + h));
      box.x1 = box.x2 = x1;
      box.x3 = box.x4 = x2;
      box.y1 = box.y4 = side < 0 ? yOut : yIn;
      box.y2 = box.y3 = side < 0 ? yIn : yOut;
      shape.xlo = xlo, shape.xhi = xhi;
      shape.ylo = std::min(yIn, yOut), shape.yhi = std::max(yIn, yOut);
      shape.degenerate = x1 == x2 || yIn == yOut;
      shape.convex = true;
      shape.rectangle = !shape.degenerate;
    } else {
      double c[8];
      CornersAt(sx, sy, ex, ey, sn, cs, mode, side, o, h, h, c);
      for (double& v : c) v = std::clamp(v, -1e17, 1e17);  // the casts below stay defined
      // Corners p1, p2, p4, p3: start-inner, start-outer, end-outer, end-inner.
      box = C1Rect::C1RectFromCorners(
          static_cast<std::int64_t>(c[0]), static_cast<std::int64_t>(c[1]), static_cast<std::int64_t>(c[2]),
          static_cast<std::int64_t>(c[3]), static_cast<std::int64_t>(c[6]), static_cast<std::int64_t>(c[7]),
          static_cast<std::int64_t>(c[4]), static_cast<std::int64_t>(c[5]));
      shape = ShapeOf(box);
    }
    // While all labels share one band their rows line up and the row alone
    // decides; else every placed box is asked.
    if (clearOfAll && band_ != Band::kLevel) {
      // Beyond any drawing's stack: rows stay countable.
      if (row >= kMaxRow) break;
      if (spatialBand_ == 0) BuildSpatial(std::max<std::int64_t>(1, static_cast<std::int64_t>(h / 100.0)));
      const Blocking b = BlockedAnywhere(box, shape);
      if (!b.blocked) break;
      ++row;
      o += h;
      // Every row up to the far side of the blocking rectangles is blocked
      // by them too (they overlap the box's stretch): skip those rows.
      if (level && b.rectangles && shape.rectangle) {
        const double past = side < 0 ? 100.0 * b.yhi - sy : sy - 100.0 * b.ylo;
        const double skip = std::floor((past - o) / h) - 1.0;
        if (skip > 0.0 && std::isfinite(skip)) {
          const double rows = std::min(skip, static_cast<double>(kMaxRow - row));
          row += static_cast<int>(rows);
          o += h * rows;
        }
        while (row < kMaxRow) {
          const std::int32_t yIn = toUnits(sy - s * o), yOut = toUnits(sy - s * (o + h));
          if (!(std::min(yIn, yOut) < b.yhi && b.ylo < std::max(yIn, yOut))) break;
          ++row;
          o += h;
        }
      }
      continue;
    }
    if (Blocked(box, shape, row)) {
      ++row;
      o += h;
      continue;
    }
    break;
  }
  {
    if (static_cast<std::size_t>(count_) >= boxes_.size()) {
      boxes_.resize(boxes_.size() + kGrowth);
      rows_.resize(rows_.size() + kGrowth);
    }
    boxes_[static_cast<std::size_t>(count_)] = box;
    rows_[static_cast<std::size_t>(count_)] = row;
    AddToIndex(count_);
    ++count_;
    // A box that overlaps nothing does not block its equal.
    if (!shape.degenerate) {
      lastRow_[key] = row;
      if (band_ == Band::kLevel) AddStretch(row, shape.xlo, shape.xhi);
      else if (level) AddToLane(lanes_[bandKey], row, shape.xlo, shape.xhi);
    }
    return o / 10000.0;
  }
}

void OldTetris::LeaveLevel() {
  if (band_ == Band::kLevel) lanes_[bandKey_] = std::move(stretches_);
  band_ = Band::kMixed;
  stretches_.clear();
  gaps_.clear();
  rowsCap_ = 0;
}

bool OldTetris::LaneFree(const Lane& lane, int row, std::int32_t xlo, std::int32_t xhi) {
  if (static_cast<std::size_t>(row) > lane.size()) return true;
  const auto& r = lane[static_cast<std::size_t>(row) - 1];
  const auto it = std::upper_bound(r.begin(), r.end(), xlo,
                                   [](std::int32_t x, const std::array<std::int32_t, 2>& st) { return x < st[1]; });
  return it == r.end() || (*it)[0] >= xhi;
}

void OldTetris::AddToLane(Lane& lane, int row, std::int32_t xlo, std::int32_t xhi) {
  if (lane.size() < static_cast<std::size_t>(row)) lane.resize(static_cast<std::size_t>(row));
  auto& r = lane[static_cast<std::size_t>(row) - 1];
  const std::array<std::int32_t, 2> st{xlo, xhi};
  r.insert(std::upper_bound(r.begin(), r.end(), st), st);
}

bool OldTetris::StretchFree(int row, std::int32_t xlo, std::int32_t xhi) const {
  if (static_cast<std::size_t>(row) > stretches_.size()) return true;
  const auto& r = stretches_[static_cast<std::size_t>(row) - 1];
  // The first stretch ending beyond xlo is the only one that can reach in.
  const auto it = std::upper_bound(r.begin(), r.end(), xlo,
                                   [](std::int32_t x, const std::array<std::int32_t, 2>& st) { return x < st[1]; });
  return it == r.end() || (*it)[0] >= xhi;
}

void OldTetris::AddStretch(int row, std::int32_t xlo, std::int32_t xhi) {
  if (stretches_.size() < static_cast<std::size_t>(row)) stretches_.resize(static_cast<std::size_t>(row));
  auto& r = stretches_[static_cast<std::size_t>(row) - 1];
  const std::array<std::int32_t, 2> st{xlo, xhi};
  r.insert(std::upper_bound(r.begin(), r.end(), st), st);
  if (xlo < xhi) OccupyGap(row, xlo, xhi);
}

namespace {

// Beyond every coordinate (those are clamped to 1e9).
constexpr std::int64_t kFarLeft = -(std::int64_t{1} << 40), kFarRight = std::int64_t{1} << 40;

using GapList = std::vector<std::pair<std::int64_t, std::int64_t>>;

// The first gap with lo above `x`.
GapList::const_iterator After(const GapList& gaps, std::int64_t x) {
  return std::upper_bound(gaps.begin(), gaps.end(), x, [](std::int64_t v, const auto& g) { return v < g.first; });
}

// A gap of `gaps` (a staircase or one row's gaps) holds [lo, hi].
bool Holds(const GapList& gaps, std::int64_t lo, std::int64_t hi) {
  const auto it = After(gaps, lo);
  return it != gaps.begin() && std::prev(it)->second >= hi;
}

// Adds the gap to the staircase unless a gap there holds it, dropping the
// gaps it holds; true when added.
bool AddMaximal(GapList& stairs, std::int64_t lo, std::int64_t hi) {
  auto first = std::lower_bound(stairs.begin(), stairs.end(), lo, [](const auto& g, std::int64_t v) { return g.first < v; });
  // Held by the gap of equal lo, or else by the one before it.
  if (first != stairs.end() && first->first == lo ? first->second >= hi
                                                  : first != stairs.begin() && std::prev(first)->second >= hi)
    return false;
  auto last = first;
  while (last != stairs.end() && last->second <= hi) ++last;
  if (first != last) {
    *first = {lo, hi};
    stairs.erase(first + 1, last);
  } else {
    stairs.insert(first, {lo, hi});
  }
  return true;
}

}  // namespace

// Cost: a node's staircase answers "does a row of mine hold [xlo, xhi]" by
// one search, O(log n). The search below visits the nodes along the path of
// `from` and, once a node answers yes, one path down, testing at most two
// children a level: O(log R) tests for R rows, O(log R log n) in all, however
// many full rows lie between `from` and the row found.
int OldTetris::FirstFreeRow(int from, std::int32_t xlo, std::int32_t xhi) const {
  if (rowsCap_ == 0 || from < 1 || from > rowsCap_) return 0;
  auto find = [&](auto&& self, std::size_t node, int first, int last) -> int {
    if (last < from || !Holds(gaps_[node], xlo, xhi)) return 0;
    if (first == last) return first;
    const int mid = first + (last - first) / 2;
    const int row = self(self, 2 * node, first, mid);
    return row != 0 ? row : self(self, 2 * node + 1, mid + 1, last);
  };
  return find(find, 1, 1, rowsCap_);
}

// Cost: the stretch cuts its row's gap g into the parts beside it. Going up,
// a node changes only while g was one of its staircase's gaps: g leaves it,
// and what g held comes in when nothing else holds it, the child's new gaps
// and those of the sibling's staircase that reach into the stretch (the
// others lie in a part of g, held by what holds that part). A level costs
// O(log n) per such gap: labels of similar width cut into few of them. When
// the rows reach the tree's top it doubles (GrowGaps).
void OldTetris::OccupyGap(int row, std::int32_t xlo, std::int32_t xhi) {
  if (rowsCap_ == 0) return;
  while (row >= rowsCap_) GrowGaps();
  const std::int64_t a = xlo, b = xhi;
  std::size_t node = static_cast<std::size_t>(rowsCap_) + static_cast<std::size_t>(row) - 1;
  Gaps& leaf = gaps_[node];
  auto it = leaf.begin() + (After(leaf, a) - leaf.cbegin());
  if (it == leaf.begin() || std::prev(it)->second < b) {
    BuildGaps();  // not in a gap: the tree is rebuilt from the stretches
    return;
  }
  --it;
  const std::int64_t gl = it->first, gh = it->second;
  Gaps& added = added_;
  Gaps& candidates = candidates_;
  added.clear();
  if (a > gl) added.emplace_back(gl, a);
  if (gh > b) added.emplace_back(b, gh);
  if (added.empty()) {
    leaf.erase(it);
  } else {
    *it = added[0];
    if (added.size() > 1) leaf.insert(it + 1, added[1]);
  }
  for (; node > 1; node /= 2) {
    const Gaps& sibling = gaps_[node ^ 1];
    Gaps& up = gaps_[node / 2];
    // A gap of the sibling's rows holds g, and so all that changed.
    if (Holds(sibling, gl, gh)) break;
    const auto g = std::lower_bound(up.begin(), up.end(), gl, [](const Gap& x, std::int64_t v) { return x.first < v; });
    if (g == up.end() || g->first != gl || g->second != gh) break;
    up.erase(g);
    candidates = added;
    const auto next = After(sibling, a);
    for (auto back = next; back != sibling.begin();) {
      --back;
      if (back->second <= a || back->first < gl) break;
      if (back->second <= gh) candidates.push_back(*back);
    }
    for (auto fwd = next; fwd != sibling.end() && fwd->first < b && fwd->second <= gh; ++fwd) candidates.push_back(*fwd);
    // By lo, the wider first: a gap added is never held by a later one, so
    // what is added stays.
    if (candidates.size() > 1)
      std::sort(candidates.begin(), candidates.end(),
                [](const Gap& p, const Gap& q) { return p.first != q.first ? p.first < q.first : p.second > q.second; });
    added.clear();
    for (const auto& [lo, hi] : candidates)
      if (AddMaximal(up, lo, hi)) added.emplace_back(lo, hi);
  }
}

// The tree becomes the lower half of one twice as tall: every node moves a
// level down, the upper half is free rows, and so is the new root.
void OldTetris::GrowGaps() {
  const std::size_t cap = static_cast<std::size_t>(rowsCap_);
  std::vector<Gaps> grown(4 * cap);
  const Gaps free{{kFarLeft, kFarRight}};
  grown[1] = free;
  for (std::size_t level = 1; level <= cap; level *= 2)  // the nodes level .. 2 level - 1
    for (std::size_t p = 0; p < level; ++p) {
      grown[2 * level + p] = std::move(gaps_[level + p]);
      grown[3 * level + p] = free;
    }
  gaps_ = std::move(grown);
  rowsCap_ *= 2;
}

void OldTetris::BuildGaps() {
  const std::size_t cap = static_cast<std::size_t>(rowsCap_);
  gaps_.assign(2 * cap, Gaps{});
  for (std::size_t r = 0; r < cap; ++r) {
    Gaps& leaf = gaps_[cap + r];
    std::int64_t from = kFarLeft;
    if (r < stretches_.size())
      for (const auto& st : stretches_[r]) {
        if (st[0] >= st[1]) continue;
        if (st[0] > from) leaf.emplace_back(from, st[0]);
        from = std::max<std::int64_t>(from, st[1]);
      }
    leaf.emplace_back(from, kFarRight);
  }
  std::vector<std::pair<std::int64_t, std::int64_t>> all;
  for (std::size_t node = cap - 1; node >= 1; --node) {
    all.assign(gaps_[2 * node].begin(), gaps_[2 * node].end());
    all.insert(all.end(), gaps_[2 * node + 1].begin(), gaps_[2 * node + 1].end());
    // By lo, the wider first: a gap is held by one before it when that one
    // reaches as far.
    std::sort(all.begin(), all.end(), [](const auto& p, const auto& q) {
      return p.first != q.first ? p.first < q.first : p.second > q.second;
    });
    Gaps& up = gaps_[node];
    std::int64_t reach = std::numeric_limits<std::int64_t>::min();
    for (const auto& [lo, hi] : all)
      if (hi > reach) {
        up.emplace_back(lo, hi);
        reach = hi;
      }
  }
}

bool OldTetris::Blocked(const C1Rect& box, const Shape& q, int row) const {
  if (row < 1 || static_cast<std::size_t>(row) > index_.size()) return false;
  // A degenerate box overlaps nothing.
  if (q.degenerate) return false;
  const Row& r = index_[static_cast<std::size_t>(row) - 1];
  auto hits = [&](const Shape& s, int i) {
    if (q.rectangle && s.rectangle)
      return q.xlo < s.xhi && s.xlo < q.xhi && q.ylo < s.yhi && s.ylo < q.yhi;
    return box.Intersects(boxes_[static_cast<std::size_t>(i)]) != 0;
  };
  for (int i : r.others)
    if (box.Intersects(boxes_[static_cast<std::size_t>(i)]) != 0) return true;
  if (!q.convex) {
    for (const auto& [left, entry] : r.byLeft)
      if (hits(entry.shape, entry.box)) return true;
    return false;
  }
  // Boxes whose bounding boxes meet the new one's, edges included (equal
  // boxes of zero width overlap).
  const std::int64_t from =
      std::max<std::int64_t>(std::int64_t{q.xlo} - r.widest, std::numeric_limits<std::int32_t>::min());
  for (auto it = r.byLeft.lower_bound(static_cast<std::int32_t>(from)); it != r.byLeft.end() && it->first <= q.xhi;
       ++it)
    if (it->second.shape.xhi >= q.xlo && hits(it->second.shape, it->second.box)) return true;
  return false;
}

void OldTetris::AddToIndex(int i) {
  const Shape s = ShapeOf(boxes_[static_cast<std::size_t>(i)]);
  // A degenerate box blocks nothing.
  if (s.degenerate) return;
  const int row = rows_[static_cast<std::size_t>(i)];
  if (row < 1) return;
  if (spatialBand_ != 0) AddToSpatial(i, s);
  if (index_.size() < static_cast<std::size_t>(row)) index_.resize(static_cast<std::size_t>(row));
  Row& r = index_[static_cast<std::size_t>(row) - 1];
  if (!s.convex) {
    r.others.push_back(i);
    return;
  }
  r.byLeft.emplace(s.xlo, Entry{s, i});
  const std::int64_t width = std::int64_t{s.xhi} - s.xlo;
  r.widest = static_cast<std::int32_t>(std::max<std::int64_t>(r.widest, std::min<std::int64_t>(width, std::numeric_limits<std::int32_t>::max())));
}

namespace {

// The band of y holding y (bands of `band` units, band 0 from 0 up).
std::int64_t BandOf(std::int64_t y, std::int64_t band) {
  const std::int64_t q = y / band;
  return (y % band != 0 && y < 0) ? q - 1 : q;
}

// The bands [ylo, yhi) reaches into: two boxes share area only inside both,
// and a flat box (ylo = yhi) overlaps only its equal, in the same band.
std::pair<std::int64_t, std::int64_t> BandsOf(std::int32_t ylo, std::int32_t yhi, std::int64_t band) {
  const std::int64_t first = BandOf(ylo, band);
  return {first, yhi > ylo ? BandOf(std::int64_t{yhi} - 1, band) : first};
}

}  // namespace

void OldTetris::BuildSpatial(std::int64_t band) {
  ClearSpatial();
  spatialBand_ = band;
  for (int i = 0; i < count_; ++i) {
    const Shape s = ShapeOf(boxes_[static_cast<std::size_t>(i)]);
    if (!s.degenerate && rows_[static_cast<std::size_t>(i)] >= 1) AddToSpatial(i, s);
  }
}

void OldTetris::ClearSpatial() {
  spatialBand_ = 0;
  bands_.clear();
  tallBoxes_ = Row{};
}

// A box goes into every band its bounding box reaches into.
void OldTetris::AddToSpatial(int i, const Shape& s) {
  auto add = [&](Row& r) {
    if (!s.convex) {
      r.others.push_back(i);
      return;
    }
    r.byLeft.emplace(s.xlo, Entry{s, i});
    const std::int64_t width = std::int64_t{s.xhi} - s.xlo;
    r.widest = static_cast<std::int32_t>(
        std::max<std::int64_t>(r.widest, std::min<std::int64_t>(width, std::numeric_limits<std::int32_t>::max())));
  };
  const auto [first, last] = BandsOf(s.ylo, s.yhi, spatialBand_);
  if (!s.convex || last - first >= kMaxBands) {
    add(tallBoxes_);
    return;
  }
  for (std::int64_t b = first; b <= last; ++b) add(bands_[b]);
}

void OldTetris::ScanForBlockers(const Row& r, const C1Rect& box, const Shape& q, Blocking& b) const {
  auto record = [&](const Shape& s) {
    if (!s.rectangle) {
      b.blocked = true;
      return;
    }
    b.ylo = b.rectangles ? std::min(b.ylo, s.ylo) : s.ylo;
    b.yhi = b.rectangles ? std::max(b.yhi, s.yhi) : s.yhi;
    b.blocked = b.rectangles = true;
  };
  for (int i : r.others)
    if (box.Intersects(boxes_[static_cast<std::size_t>(i)]) != 0) b.blocked = true;
  const std::int64_t from =
      std::max<std::int64_t>(std::int64_t{q.xlo} - r.widest, std::numeric_limits<std::int32_t>::min());
  for (auto it = r.byLeft.lower_bound(static_cast<std::int32_t>(from)); it != r.byLeft.end() && it->first <= q.xhi;
       ++it) {
    const Shape& s = it->second.shape;
    if (s.xhi < q.xlo || s.yhi < q.ylo || s.ylo > q.yhi) continue;
    const bool hit = q.rectangle && s.rectangle
                         ? q.xlo < s.xhi && s.xlo < q.xhi && q.ylo < s.yhi && s.ylo < q.yhi
                         : box.Intersects(boxes_[static_cast<std::size_t>(it->second.box)]) != 0;
    if (hit) record(s);
  }
}

// A convex box can only overlap boxes whose bounding boxes meet its own: those
// of the bands it reaches into and the tall ones. Any other box is tested
// against every placed box, as the exact test may find overlap beyond them.
OldTetris::Blocking OldTetris::BlockedAnywhere(const C1Rect& box, const Shape& q) const {
  Blocking b;
  if (q.degenerate) return b;
  if (!q.convex) {
    for (int i = 0; i < count_; ++i)
      if (rows_[static_cast<std::size_t>(i)] >= 1 && box.Intersects(boxes_[static_cast<std::size_t>(i)]) != 0)
        b.blocked = true;
    return b;
  }
  ScanForBlockers(tallBoxes_, box, q, b);
  const auto [first, last] = BandsOf(q.ylo, q.yhi, spatialBand_);
  if (static_cast<std::uint64_t>(last - first) >= bands_.size()) {
    for (const auto& [band, r] : bands_)
      if (band >= first && band <= last) ScanForBlockers(r, box, q, b);
    return b;
  }
  for (std::int64_t band = first; band <= last; ++band)
    if (const auto it = bands_.find(band); it != bands_.end()) ScanForBlockers(it->second, box, q, b);
  return b;
}

void OldTetris::BoxCorners(double sx, double sy, double ex, double ey, int mode, int side, double offset, double h1,
                          double h2, double out[8]) {
  const double a = std::atan2(sy - ey, ex - sx);
  CornersAt(sx, sy, ex, ey, std::sin(a), std::cos(a), mode, side, offset, h1, h2, out);
}

namespace {

void CornersAt(double sx, double sy, double ex, double ey, double sn, double cs, int mode, int side, double offset,
               double h1, double h2, double out[8]) {
  const double s = side < 0 ? -1.0 : 1.0;
  double p1x = sx, p1y = sy, p2x = sx, p2y = sy, p3x = sx, p3y = sy, p4x = sx, p4y = sy;
  switch (mode) {
    case 1:
    case 9:
    case 11:
    case 21:
    case 31:
      p1x = sx - sn * s * offset;
      p1y = sy - cs * s * offset;
      p2x = sx - sn * s * (offset + h1);
      p2y = sy - cs * s * (offset + h1);
      p3x = ex - sn * s * offset;
      p3y = ey - cs * s * offset;
      p4x = ex - sn * s * (offset + h2);
      p4y = ey - cs * s * (offset + h2);
      break;
    case 2:
    case 12:
    case 19:
      if (std::abs(cs) > 1e-12) {
        p1x = sx, p1y = sy - s * offset / cs;
        p2x = sx, p2y = sy - s * (h1 + offset) / cs;
        p3x = ex, p3y = ey - s * offset / cs;
        p4x = ex, p4y = ey - s * (h2 + offset) / cs;
      }
      break;
    case 3:
    case 13:
      if (std::abs(sn) > 1e-12) {
        const double l1 = std::min(std::abs(h1 / sn), 1.3 * std::abs(h1));
        const double l2 = std::min(std::abs(h2 / sn), 1.3 * std::abs(h2));
        p1x = sx, p1y = sy - s * offset;
        p2x = sx, p2y = sy - s * (offset + l1);
        p3x = ex, p3y = ey - s * offset;
        p4x = ex, p4y = ey - s * (offset + l2);
      }
      break;
    case 4:
    case 14: {  // hanging below the lower end (device y grows downwards)
      const double lx = sy >= ey ? sx : ex, ly = std::max(sy, ey);
      const double w = std::abs(ex - sx);
      const double top = ly + std::abs(cs) * offset;
      p1x = lx, p1y = top;
      p2x = lx, p2y = top + h1;
      p3x = lx + w, p3y = top;
      p4x = lx + w, p4y = top + h2;
      break;
    }
    case 5:
    case 15: {  // beside the left end
      const double lx = std::min(sx, ex), ly = sx <= ex ? sy : ey;
      const double w = std::abs(ey - sy);
      const double right = lx - std::abs(cs) * offset;
      p1x = right, p1y = ly;
      p2x = right - h1, p2y = ly;
      p3x = right, p3y = ly + w;
      p4x = right - h2, p4y = ly + w;
      break;
    }
    default:
      break;
  }
  if (s < 0.0) {
    std::swap(p1x, p2x);
    std::swap(p1y, p2y);
    std::swap(p3x, p4x);
    std::swap(p3y, p4y);
  }
  out[0] = p1x, out[1] = p1y, out[2] = p2x, out[3] = p2y;
  out[4] = p3x, out[5] = p3y, out[6] = p4x, out[7] = p4y;
}

}  // namespace

OldTetris::C1Rect OldTetris::C1Rect::FromRectangle(std::int64_t x1, std::int64_t y1, std::int64_t x2,
                                                 std::int64_t y2) {
  return C1RectFromCorners(x1, y1, x1, y2, x2, y2, x2, y1);
}

void OldTetris::C1Rect::Clear() { x1 = y1 = x2 = y2 = x3 = y3 = x4 = y4 = 0; }

void OldTetris::Reset() {
  // The lists restart empty (a count below 0 would index before the first box).
  count_ = 0;
  boxes_.assign(501, C1Rect{});
  rows_.assign(501, 0);
  index_.clear();
  lastRow_.clear();
  band_ = Band::kUnknown;
  stretches_.clear();
  gaps_.clear();
  rowsCap_ = 0;
  lanes_.clear();
  ClearSpatial();
}

int OldTetris::PlaceRect(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, std::int64_t x3,
                        std::int64_t y3, std::int64_t x4, std::int64_t y4, bool first) {
  const C1Rect box = C1Rect::C1RectFromCorners(x1, y1, x2, y2, x3, y3, x4, y4);
  // A free box lies across the rows' bands.
  LeaveLevel();
  if (first) {
    const int overlaps = count_ > 0 ? box.Intersects(boxes_[0]) : 0;
    count_ = 0;
    if (boxes_.empty()) boxes_.resize(20), rows_.resize(20);
    boxes_[0] = box;
    rows_[0] = 1;
    count_ = 1;
    index_.clear();
    lastRow_.clear();
    lanes_.clear();
    ClearSpatial();
    AddToIndex(0);
    return overlaps;
  }
  for (int i = 0; i < count_; ++i)
    if (box.Intersects(boxes_[static_cast<std::size_t>(i)])) return 1;
  if (static_cast<std::size_t>(count_) >= boxes_.size()) {
    boxes_.resize(boxes_.size() + 20);
    rows_.resize(rows_.size() + 20);
  }
  boxes_[static_cast<std::size_t>(count_)] = box;
  rows_[static_cast<std::size_t>(count_)] = 1;
  AddToIndex(count_);
  ++count_;
  return 0;
}

}  // namespace label_heights_ref

namespace {

using label_heights_ref::OldTetris;

// One call to a packer: a label of the drawings (PlaceLabelInRange), one of
// the general form (PlaceLabel) or a free box (PlaceRect).
struct LhOp {
  enum Kind { kRange, kLabel, kRect } kind = kRange;
  double x1 = 0.0, x2 = 50.0, a = 0.0, b = 1.0, height = 1.0, margin = 0.01;
  int mode = 1, side = 1;
  double p1x = 0.0, p1y = 0.0, p2x = 50.0, p2y = 0.0, length = 50.0, startOffset = 0.0;
  bool clearOfAll = true;
  std::array<std::int64_t, 8> corners{};
  bool first = false;
};

template <class Packer>
double LhApply(Packer& p, const LhOp& op) {
  switch (op.kind) {
    case LhOp::kRange:
      return p.PlaceLabelInRange(op.x1, op.x2, op.a, op.b, op.height, op.margin);
    case LhOp::kLabel:
      return p.PlaceLabel(op.mode, op.p1x, op.p1y, op.p2x, op.p2y, op.length, op.a, op.b, op.height, op.side,
                          op.startOffset, op.clearOfAll);
    case LhOp::kRect:
      return p.PlaceRect(op.corners[0], op.corners[1], op.corners[2], op.corners[3], op.corners[4], op.corners[5],
                         op.corners[6], op.corners[7], op.first);
  }
  return 0.0;
}

class LhRandom {
 public:
  explicit LhRandom(std::uint32_t seed) : state_(seed) {}
  std::uint32_t Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }
  double Uniform(double lo, double hi) { return lo + (hi - lo) * (Next() % 1000003u) / 1000003.0; }
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }

 private:
  std::uint32_t state_;
};

constexpr double kLhBeam = 50.0;
constexpr double kLhRow = 1.6 * 0.06 * kLhBeam;

LhOp LhRange(double centre, double width, double height) {
  LhOp op;
  op.a = centre - width / 2.0;
  op.b = centre + width / 2.0;
  op.height = height;
  return op;
}

enum class LhCase {
  kOwnHeightsStacks,     // a few places, every label of a height of its own
  kOwnHeightsShifted,    // each label a little right of the one before
  kStacksCrossed,        // stacks, every 50th label over the whole beam
  kFewHeights,           // three heights at random places
  kManyHeights,          // sixty heights at random places
  kBelowBaseline,        // ranges left of 0, rows downwards, labels on the other side
  kTinyRows,             // rows less than 2 units high among others
  kLevelFirst,           // one height first (the level rows), then heights of their own
  kInclinedAndFree,      // inclined labels, other box modes and free boxes among them
  kEqualLabels,          // the same labels again and again among others
  kBeyondExactRange,     // rows so tall that the stack leaves the range of exact offsets
};

std::vector<LhOp> LhScenario(LhCase c, int n, std::uint32_t seed) {
  LhRandom rnd(seed);
  std::vector<LhOp> ops;
  auto ownHeight = [&] { return kLhRow * rnd.Uniform(0.5, 1.5); };
  auto stackLabel = [&] {
    return LhRange(5.0 + 10.0 * rnd.Below(4), rnd.Uniform(0.8, 2.8), ownHeight());
  };
  const double few[3] = {0.7 * kLhRow, kLhRow, 1.3 * kLhRow};
  std::vector<double> many;
  for (int i = 0; i < 60; ++i) many.push_back(kLhRow * rnd.Uniform(0.4, 1.6));
  std::vector<LhOp> repeated;
  for (int i = 0; i < 6; ++i) repeated.push_back(LhRange(rnd.Uniform(5.0, 45.0), rnd.Uniform(1.0, 3.0), ownHeight()));
  for (int i = 0; i < n; ++i) {
    switch (c) {
      case LhCase::kOwnHeightsStacks:
        ops.push_back(stackLabel());
        break;
      case LhCase::kOwnHeightsShifted: {
        const double lo = 40.0 * i / n;
        const double w = 1.5 + rnd.Uniform(0.0, 0.5);
        ops.push_back(LhRange(lo + w / 2.0, w, ownHeight()));
        break;
      }
      case LhCase::kStacksCrossed:
        ops.push_back(i % 50 == 49 ? LhRange(kLhBeam / 2.0, kLhBeam, ownHeight()) : stackLabel());
        break;
      case LhCase::kFewHeights:
        ops.push_back(LhRange(rnd.Uniform(0.0, kLhBeam), rnd.Uniform(0.5, 4.0), few[rnd.Below(3)]));
        break;
      case LhCase::kManyHeights:
        ops.push_back(LhRange(rnd.Uniform(0.0, kLhBeam), rnd.Uniform(0.5, 4.0), many[static_cast<std::size_t>(rnd.Below(60))]));
        break;
      case LhCase::kBelowBaseline: {
        const int k = rnd.Below(4);
        if (k == 0) {
          // Rows of a negative height go down from the baseline.
          ops.push_back(LhRange(rnd.Uniform(-10.0, 10.0), rnd.Uniform(0.8, 2.8), -ownHeight()));
        } else if (k == 1) {
          LhOp op = LhRange(rnd.Uniform(-10.0, 10.0), rnd.Uniform(0.8, 2.8), ownHeight());
          op.kind = LhOp::kLabel;
          op.p1x = -20.0, op.p2x = 30.0, op.length = 50.0;
          op.side = -1;
          op.startOffset = rnd.Below(2) == 0 ? 0.0 : 0.5 * kLhRow;
          ops.push_back(op);
        } else {
          ops.push_back(LhRange(rnd.Uniform(-10.0, 10.0), rnd.Uniform(0.8, 2.8), ownHeight()));
        }
        break;
      }
      case LhCase::kTinyRows:
        ops.push_back(LhRange(5.0 + 10.0 * rnd.Below(4), rnd.Uniform(0.8, 2.8),
                              rnd.Below(3) == 0 ? rnd.Uniform(0.004, 0.03) : ownHeight()));
        break;
      case LhCase::kLevelFirst:
        ops.push_back(i < n / 4 ? LhRange(5.0 + 10.0 * rnd.Below(4), rnd.Uniform(0.8, 2.8), kLhRow) : stackLabel());
        break;
      case LhCase::kInclinedAndFree: {
        const int k = rnd.Below(10);
        if (k == 0) {
          LhOp op = stackLabel();
          op.kind = LhOp::kLabel;
          op.p1y = rnd.Uniform(-2.0, 2.0), op.p2y = rnd.Uniform(-2.0, 2.0);
          op.mode = 1 + 2 * rnd.Below(2);  // 1 or 3
          op.length = std::hypot(op.p2x - op.p1x, op.p2y - op.p1y);
          ops.push_back(op);
        } else if (k == 1) {
          LhOp op;
          op.kind = LhOp::kRect;
          const std::int64_t x = static_cast<std::int64_t>(rnd.Uniform(0.0, 5.0e5)) * 100;
          const std::int64_t y = -static_cast<std::int64_t>(rnd.Uniform(0.0, 8.0e4)) * 100;
          const std::int64_t w = 20000 + static_cast<std::int64_t>(rnd.Below(20000)) * 10;
          const std::int64_t hh = 20000 + static_cast<std::int64_t>(rnd.Below(10000)) * 10;
          op.corners = {x, y, x, y - hh, x + w, y - hh, x + w, y};
          ops.push_back(op);
        } else {
          ops.push_back(stackLabel());
        }
        break;
      }
      case LhCase::kEqualLabels:
        ops.push_back(rnd.Below(2) == 0 ? repeated[static_cast<std::size_t>(rnd.Below(6))] : stackLabel());
        break;
      case LhCase::kBeyondExactRange:
        ops.push_back(LhRange(5.0 + 10.0 * rnd.Below(2), rnd.Uniform(0.8, 2.8), rnd.Uniform(1000.0, 3000.0)));
        break;
    }
  }
  return ops;
}

struct LhCaseRow {
  const char* name;
  LhCase kind;
  int n;
};

// Label by label the same offsets, and at the end the same boxes in the
// same rows, as the packer that climbed box by box.
TEST(DrawLabelHeights, SamePlacementsAsClimbingBoxByBox) {
  const LhCaseRow cases[] = {
      {"own heights, stacks", LhCase::kOwnHeightsStacks, 3000},
      {"own heights, shifted", LhCase::kOwnHeightsShifted, 2500},
      {"stacks crossed by whole-beam labels", LhCase::kStacksCrossed, 3000},
      {"few heights", LhCase::kFewHeights, 2000},
      {"many heights", LhCase::kManyHeights, 2000},
      {"below the baseline", LhCase::kBelowBaseline, 2000},
      {"rows below 2 units among others", LhCase::kTinyRows, 2000},
      {"one height first, then own heights", LhCase::kLevelFirst, 2000},
      {"inclined labels and free boxes", LhCase::kInclinedAndFree, 2000},
      {"equal labels again and again", LhCase::kEqualLabels, 2000},
      {"stack beyond the range of exact offsets", LhCase::kBeyondExactRange, 1500},
  };
  for (const LhCaseRow& row : cases)
    for (const std::uint32_t seed : {1u, 977u}) {
      SCOPED_TRACE(std::string(row.name) + ", seed " + std::to_string(seed));
      const std::vector<LhOp> ops = LhScenario(row.kind, row.n, seed);
      C1Tetris packer;
      OldTetris reference;
      for (std::size_t i = 0; i < ops.size(); ++i) {
        const double got = LhApply(packer, ops[i]);
        const double want = LhApply(reference, ops[i]);
        ASSERT_EQ(got, want) << "label " << i;
      }
      ASSERT_EQ(packer.Count(), reference.Count());
      for (int i = 0; i < packer.Count(); ++i) {
        const auto& p = packer.Box(i);
        const auto& q = reference.Box(i);
        ASSERT_EQ((std::array<std::int32_t, 8>{p.x1, p.y1, p.x2, p.y2, p.x3, p.y3, p.x4, p.y4}),
                  (std::array<std::int32_t, 8>{q.x1, q.y1, q.x2, q.y2, q.x3, q.y3, q.x4, q.y4}))
            << "box " << i;
        ASSERT_EQ(packer.RowOf(i), reference.RowOf(i)) << "box " << i;
      }
    }
}

// The box of a drawing's label at row `row` (offset (row - 1) h), made from
// the public corner rule: stretch [lo, hi] of the beam from 0 to kLhBeam.
C1Tetris::C1Rect LhRowBox(double lo, double hi, double height, int row) {
  const double beam = std::trunc(kLhBeam * 10000.0);  // the baseline's end in 1/10000
  const double perMetre = beam / kLhBeam;
  const double h = std::trunc(height * 10000.0);
  double c[8];
  C1Tetris::BoxCorners(perMetre * lo, 0.0, perMetre * hi, 0.0, 1, 1, h * (row - 1), h, h, c);
  auto i = [](double v) { return static_cast<std::int64_t>(v); };
  return C1Tetris::C1Rect::C1RectFromCorners(i(c[0]), i(c[1]), i(c[2]), i(c[3]), i(c[6]), i(c[7]), i(c[4]), i(c[5]));
}

// Brute force over every placed box: each label lies in the first row of its
// own height that overlaps no box placed before it (rows counted from the
// baseline, none repeated: each label starts at row 1).
TEST(DrawLabelHeights, EachLabelInTheFirstRowClearOfEveryBox) {
  const LhCaseRow cases[] = {
      {"own heights, stacks", LhCase::kOwnHeightsStacks, 300},
      {"own heights, shifted", LhCase::kOwnHeightsShifted, 300},
      {"stacks crossed by whole-beam labels", LhCase::kStacksCrossed, 300},
      {"few heights", LhCase::kFewHeights, 300},
      {"many heights", LhCase::kManyHeights, 300},
  };
  for (const LhCaseRow& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<LhOp> ops = LhScenario(c.kind, c.n, 7u);
    C1Tetris packer;
    std::vector<C1Tetris::C1Rect> placed;
    for (std::size_t i = 0; i < ops.size(); ++i) {
      const LhOp& op = ops[i];
      const double lift = LhApply(packer, op);
      const double lo = std::min(op.a, op.b) - op.margin / 2.0, hi = std::max(op.a, op.b) + op.margin / 2.0;
      const double h = std::trunc(op.height * 10000.0);
      const int row = static_cast<int>(std::lround(lift * 10000.0 / h)) + 1;
      ASSERT_DOUBLE_EQ(lift, h * (row - 1) / 10000.0) << "label " << i;
      auto blocked = [&](const C1Tetris::C1Rect& box) {
        return std::any_of(placed.begin(), placed.end(), [&](const C1Tetris::C1Rect& p) { return box.Intersects(p) != 0; });
      };
      const C1Tetris::C1Rect box = LhRowBox(lo, hi, op.height, row);
      const auto& got = packer.Box(packer.Count() - 1);
      ASSERT_EQ((std::array<std::int32_t, 8>{got.x1, got.y1, got.x2, got.y2, got.x3, got.y3, got.x4, got.y4}),
                (std::array<std::int32_t, 8>{box.x1, box.y1, box.x2, box.y2, box.x3, box.y3, box.x4, box.y4}))
          << "label " << i;
      ASSERT_FALSE(blocked(box)) << "label " << i << " overlaps a box";
      for (int below = 1; below < row; ++below)
        ASSERT_TRUE(blocked(LhRowBox(lo, hi, op.height, below))) << "label " << i << ": row " << below << " was free";
      placed.push_back(box);
    }
  }
}

}  // namespace
