// Sideways scrolling by pixels: a wide column can be seen part by part, the
// fixed column stays and is never painted over, lines go to column edges,
// and every cell entered by a key is wholly in view, the last one included.
// Metrics 7 px / 13 px: the fixed column is 98 wide, rows 19 high.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/grid/grid_fixture.h"

using namespace gridtest;

namespace {

// Non-fixed columns 1..5 of 60, 250, 40, 40 and 300 px: they start at 0, 60,
// 310, 350 and 390 of the scrolling width, 690 in all. In a 400 x 200 window
// (4 rows, no vertical bar) the room right of the fixed column is 302 px, so
// the position runs from 0 to 690 - 302 = 388.
constexpr int kPixWidths[] = {60, 250, 40, 40, 300};
constexpr int kPixStarts[] = {0, 60, 310, 350, 390};
constexpr int kPixFixed = 98;

void SetPixWidths(CGridCtrl& g, const int* widths, int n) {
  for (int c = 0; c < n; ++c) g.SetColumnWidth(c + 1, widths[c]);
}

// The canvas with the painter's clip: commands outside it leave no pixel.
class ClippingCanvas : public CanvasPainter {
 public:
  using CanvasPainter::CanvasPainter;
  void PushClip(const CRect& r) override {
    CRect c = r;
    if (!clips_.empty()) {
      const CRect& o = clips_.back();
      c = {std::max(c.left, o.left), std::max(c.top, o.top), std::min(c.right, o.right), std::min(c.bottom, o.bottom)};
    }
    clips_.push_back(c);
  }
  void PopClip() override { clips_.pop_back(); }
  void FillRect(const CRect& r, COLORREF c) override { CanvasPainter::FillRect(Cut(r), c); }
  void Line(CPoint a, CPoint b, COLORREF c) override {
    if (clips_.empty()) return CanvasPainter::Line(a, b, c);
    const CRect k = clips_.back();
    if (a.y == b.y) {  // horizontal: cut to the clip's columns
      if (a.y < k.top || a.y >= k.bottom) return;
      const int lo = std::max(std::min(a.x, b.x), int(k.left)), hi = std::min(std::max(a.x, b.x), int(k.right));
      if (lo < hi) CanvasPainter::Line({lo, a.y}, {hi, a.y}, c);
    } else if (a.x == b.x) {
      if (a.x < k.left || a.x >= k.right) return;
      const int lo = std::max(std::min(a.y, b.y), int(k.top)), hi = std::min(std::max(a.y, b.y), int(k.bottom));
      if (lo < hi) CanvasPainter::Line({a.x, lo}, {a.x, hi}, c);
    }
  }
  int depth() const { return int(clips_.size()); }

 private:
  CRect Cut(CRect r) const {
    if (clips_.empty()) return r;
    const CRect& k = clips_.back();
    return {std::max(r.left, k.left), std::max(r.top, k.top), std::min(r.right, k.right), std::min(r.bottom, k.bottom)};
  }
  std::vector<CRect> clips_;
};

// The cell's rectangle lies wholly between the fixed column and the client's right edge.
::testing::AssertionResult WhollyShown(const CGridCtrl& g, int row, int col) {
  CRect r;
  if (!g.GetCellRect(row, col, &r)) return ::testing::AssertionFailure() << "no rectangle for column " << col;
  const CRect client = g.GetClientRect();
  if (r.left < g.GetFixedColumnWidth() || r.right >= client.right)
    return ::testing::AssertionFailure() << "column " << col << " at " << r.left << ".." << r.right << " in "
                                         << g.GetFixedColumnWidth() << ".." << client.right - 1;
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(GridPixelScroll, TheThumbMovesTheColumnsByPixelsAndTheFixedColumnStays) {
  GridRig rig(4, 6, 1, 1, 400, 200);
  LoggingGrid& g = rig.grid;
  SetPixWidths(g, kPixWidths, 5);
  ASSERT_EQ(g.ScrollBarState(), 1);
  ASSERT_EQ(g.GetScrollMax(SB_HORZ), 689);
  ASSERT_EQ(g.GetScrollPage(SB_HORZ), 302);
  // Each position: the top-left column is the one the position falls into,
  // and column c starts at 98 + start(c) - position, even under the fixed one.
  struct Case {
    int thumb, pos, topLeft;
  } cases[] = {{0, 0, 1}, {30, 30, 1}, {59, 59, 1}, {60, 60, 2}, {200, 200, 2}, {340, 340, 3},
               {388, 388, 4}, {500, 388, 4}};  // beyond the end: held at 690 - 302
  for (const Case& k : cases) {
    g.OnHScroll(SB_THUMBTRACK, k.thumb);
    EXPECT_EQ(g.GetScrollPos32(SB_HORZ), k.pos) << k.thumb;
    EXPECT_EQ(g.GetTopleftNonFixedCell().col, k.topLeft) << k.thumb;
    CRect r;
    ASSERT_TRUE(g.GetCellRect(0, 0, &r));
    EXPECT_EQ(r, (CRect{0, 0, 97, 18})) << k.thumb;
    for (int c = k.topLeft; c <= 5; ++c) {
      ASSERT_TRUE(g.GetCellRect(1, c, &r)) << k.thumb << " col " << c;
      EXPECT_EQ(r.left, kPixFixed + kPixStarts[c - 1] - k.pos) << k.thumb << " col " << c;
      EXPECT_EQ(r.right, r.left + kPixWidths[c - 1] - 1) << k.thumb << " col " << c;
    }
    // Columns wholly scrolled out are not visible, the top-left one is.
    for (int c = 1; c < k.topLeft; ++c) EXPECT_FALSE(g.IsCellVisible(1, c)) << k.thumb << " col " << c;
    EXPECT_TRUE(g.IsCellVisible(1, k.topLeft));
  }
  // At the end the last column's right edge is the client's.
  CRect last;
  ASSERT_TRUE(g.GetCellRect(1, 5, &last));
  EXPECT_EQ(last.right, g.GetClientRect().right - 1);

  // Hit tests at 30 px: column 1 shows 68..127 of which 98..127 are on screen.
  g.OnHScroll(SB_THUMBTRACK, 30);
  struct Hit {
    int x, col;
  } hits[] = {{97, 0}, {98, 1}, {127, 1}, {128, 2}, {377, 2}, {378, 3}, {399, 3}};
  for (const Hit& h : hits) EXPECT_EQ(g.GetCellFromPt({h.x, 25}).col, h.col) << h.x;
  // The visible range starts at the partly shown column; unobstructed it does not.
  EXPECT_EQ(g.GetVisibleNonFixedCellRange().minCol, 1);
  EXPECT_EQ(g.GetUnobstructedNonFixedCellRange().minCol, 2);
}

TEST(GridPixelScroll, APartlyScrolledColumnIsPaintedOnlyRightOfTheFixedOne) {
  GridRig rig(4, 6, 1, 1, 400, 200);
  LoggingGrid& g = rig.grid;
  SetPixWidths(g, kPixWidths, 5);
  g.SetItemText(1, 1, "abc");
  g.SetItemText(1, 0, "1");
  g.OnHScroll(SB_THUMBTRACK, 30);
  ClippingCanvas canvas(400, 200);
  g.OnDraw(&canvas);
  EXPECT_EQ(canvas.depth(), 0);
  const COLORREF fixedBk = g.Colours().face, cellBk = g.Colours().window;
  // Row 1 (y 19..37): the fixed cell keeps x 0..97 (its own border aside),
  // column 1 fills 98..126 and has its grid line at 127.
  for (int x : {60, 70, 90}) EXPECT_EQ(canvas.At(x, 28), fixedBk) << x;
  for (int x : {98, 110, 126}) EXPECT_EQ(canvas.At(x, 28), cellBk) << x;
  EXPECT_EQ(canvas.At(127, 28), g.GetGridLineColor());
  // The text moves with its cell: it is laid out in 68..127 less the
  // margins of 7, not squeezed into the part on screen.
  const auto text = std::find_if(canvas.texts.begin(), canvas.texts.end(),
                                 [](const TextCall& t) { return t.text == "abc"; });
  ASSERT_NE(text, canvas.texts.end());
  EXPECT_EQ(text->rect.left, 68 + 7);
  EXPECT_EQ(text->rect.right, 127 - 7);
  // A cell redrawn on its own is clipped the same way.
  ClippingCanvas one(400, 200);
  EXPECT_TRUE(g.RedrawCell(1, 1, &one));
  EXPECT_EQ(one.depth(), 0);
  EXPECT_EQ(one.At(90, 28), 0xDEADBEEFu);
  EXPECT_EQ(one.At(100, 28), cellBk);
}

TEST(GridPixelScroll, LinesGoToTheNextColumnEdge) {
  GridRig rig(4, 6, 1, 1, 400, 200);
  LoggingGrid& g = rig.grid;
  SetPixWidths(g, kPixWidths, 5);
  g.OnHScroll(SB_THUMBTRACK, 30);
  // Right: the rest of the top-left column, then whole columns, held at the
  // end. Left: back to the top-left column's edge, then whole columns.
  struct Step {
    int code, pos;
  } steps[] = {{SB_LINEDOWN, 60},  {SB_LINEDOWN, 310}, {SB_LINEDOWN, 350}, {SB_LINEDOWN, 388},
               {SB_LINEDOWN, 388}, {SB_LINEUP, 350},   {SB_LINEUP, 310},   {SB_LINEUP, 60},
               {SB_LINEUP, 0},     {SB_LINEUP, 0},     {SB_PAGEDOWN, 302}, {SB_LINEUP, 60},
               {SB_BOTTOM, 388},   {SB_TOP, 0}};
  for (const Step& s : steps) {
    const int before = g.GetScrollPos32(SB_HORZ);
    g.OnHScroll(s.code);
    EXPECT_EQ(g.GetScrollPos32(SB_HORZ), s.pos) << "code " << s.code << " from " << before;
  }
}

// Tab and the arrows through every column and back, in two layouts: columns
// that fit the room, and a last column wider than it (it shows its left part).
TEST(GridPixelScroll, EveryCellEnteredByAKeyIsWhollyInView) {
  struct Layout {
    int widths[5];
    int lastLeft;  // where the last column starts once entered
  } layouts[] = {{{60, 250, 40, 40, 300}, 98 + 2},  // right-aligned: 100 + 300 = 400
                 {{60, 250, 40, 40, 420}, 98}};     // wider than the 302 px: left-aligned
  for (const Layout& l : layouts) {
    GridRig rig(4, 6, 1, 1, 400, 200);
    LoggingGrid& g = rig.grid;
    SetPixWidths(g, l.widths, 5);
    auto check = [&](int col, const char* how) {
      CRect r;
      ASSERT_TRUE(g.GetCellRect(2, col, &r)) << how << " " << col;
      if (l.widths[col - 1] <= 302)
        EXPECT_TRUE(WhollyShown(g, 2, col)) << how;
      else
        EXPECT_EQ(r.left, kPixFixed) << how << " " << col;
    };
    g.SetFocusCell(2, 1);
    for (int col = 2; col <= 5; ++col) {
      g.OnKeyDown(VK_TAB);
      ASSERT_EQ(g.GetFocusCell(), CCellID(2, col));
      check(col, "Tab");
    }
    CRect r;
    ASSERT_TRUE(g.GetCellRect(2, 5, &r));
    EXPECT_EQ(r.left, l.lastLeft);
    for (int col = 4; col >= 1; --col) {
      g.OnKeyDown(VK_TAB, {.shift = true});
      ASSERT_EQ(g.GetFocusCell(), CCellID(2, col));
      check(col, "Shift+Tab");
    }
    for (int col = 2; col <= 5; ++col) {
      g.OnKeyDown(VK_RIGHT);
      ASSERT_EQ(g.GetFocusCell(), CCellID(2, col));
      check(col, "Right");
    }
    for (int col = 4; col >= 1; --col) {
      g.OnKeyDown(VK_LEFT);
      ASSERT_EQ(g.GetFocusCell(), CCellID(2, col));
      check(col, "Left");
    }
    // Tab from the last column wraps to the first of the next row, scrolled back.
    g.SetFocusCell(2, 5);
    g.EnsureVisible(2, 5);
    g.OnKeyDown(VK_TAB);
    ASSERT_EQ(g.GetFocusCell(), CCellID(3, 1));
    EXPECT_EQ(g.GetScrollPos32(SB_HORZ), 0);
    // F2 on a partly shown cell scrolls it in before the editor opens over it.
    g.OnHScroll(SB_THUMBTRACK, 100);
    g.SetFocusCell(3, 2);
    g.OnKeyDown(VK_F2);
    ASSERT_TRUE(rig.host.open);
    EXPECT_GE(rig.host.edit.rect.left, kPixFixed);
    EXPECT_LT(rig.host.edit.rect.right, g.GetClientRect().right);
    g.EndEditing();
  }
}

// Nine rows fit the 181 px below the header, but not once the horizontal
// bar (16 px) takes its height: the vertical bar it brings takes width as
// well, and End still shows the last column whole. Columns of 60, 250, 40,
// 40 and 200 px: 590 in all, the last from 390.
TEST(GridPixelScroll, AVerticalBarBroughtByTheHorizontalOneNarrowsThePage) {
  GridRig rig(10, 6, 1, 1, 400, 200);
  LoggingGrid& g = rig.grid;
  const int widths[] = {60, 250, 40, 40, 200};
  SetPixWidths(g, widths, 5);
  EXPECT_EQ(g.ScrollBarState(), 3);
  EXPECT_EQ(g.GetClientRect(), (CRect{0, 0, 384, 184}));
  EXPECT_EQ(g.GetScrollPage(SB_HORZ), 384 - 98);
  EXPECT_EQ(g.GetScrollPage(SB_VERT), 184 - 19);
  g.SetFocusCell(1, 1);
  g.OnKeyDown(VK_END);
  EXPECT_EQ(g.GetFocusCell(), CCellID(1, 5));
  EXPECT_EQ(g.GetScrollPos32(SB_HORZ), 590 - 286);
  EXPECT_TRUE(WhollyShown(g, 1, 5));
  CRect r;
  ASSERT_TRUE(g.GetCellRect(1, 5, &r));
  EXPECT_EQ(r.right, 383);
}
