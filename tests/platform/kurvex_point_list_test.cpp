// A shape's points (PtList) keep up to four inside the shape and more on the
// heap. Whatever the list went through, it must hold what a std::vector of
// the same steps holds; and the small shapes a window builds must not take a
// heap block each.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/kurvex/kurvex2d.h"
#include "platform/kurvex/kxtypes.h"
#include "platform/kurvex/shapes.h"

namespace {

using grum::kurvex::Pt;
using grum::kurvex::PtList;

Pt PointListNth(int i) { return {1.5 * i, -0.25 * i + 7.0}; }

std::string PointListDiff(const PtList& got, const std::vector<Pt>& want) {
  std::string d;
  if (got.size() != want.size()) d += "size " + std::to_string(got.size()) + " instead of " + std::to_string(want.size()) + "; ";
  if (got.empty() != want.empty()) d += "empty() wrong; ";
  for (std::size_t i = 0; i < got.size() && i < want.size(); ++i)
    if (got[i].x != want[i].x || got[i].y != want[i].y) d += "point " + std::to_string(i) + " differs; ";
  std::size_t walked = 0;
  for (const Pt& p : got) (void)p, ++walked;
  if (walked != want.size()) d += "iteration walks " + std::to_string(walked) + "; ";
  if (!want.empty() && (got.back().x != want.back().x || got.front().y != want.front().y)) d += "front/back wrong; ";
  return d;
}

// Each case does the same steps to a list and to a vector; the list is then
// compared with the vector (and a copy and a moved-to list of it too).
TEST(KurvexPointList, HoldsWhatAVectorOfTheSameStepsHolds) {
  struct Case {
    const char* what;
    std::function<void(PtList&, std::vector<Pt>&)> steps;
  };
  auto pushN = [](PtList& l, std::vector<Pt>& v, int from, int n) {
    for (int i = from; i < from + n; ++i) l.push_back(PointListNth(i)), v.push_back(PointListNth(i));
  };
  const Case cases[] = {
      {"empty", [](PtList&, std::vector<Pt>&) {}},
      {"one point (a text's anchor)", [&](PtList& l, std::vector<Pt>& v) { pushN(l, v, 0, 1); }},
      {"four points, all inside", [&](PtList& l, std::vector<Pt>& v) { pushN(l, v, 0, 4); }},
      {"five points: the fifth moves all to the heap", [&](PtList& l, std::vector<Pt>& v) { pushN(l, v, 0, 5); }},
      {"forty points, grown several times", [&](PtList& l, std::vector<Pt>& v) { pushN(l, v, 3, 40); }},
      {"initializer list of three",
       [](PtList& l, std::vector<Pt>& v) {
         l = {PointListNth(1), PointListNth(2), PointListNth(3)};
         v = {PointListNth(1), PointListNth(2), PointListNth(3)};
       }},
      {"heap list given a short list again",
       [&](PtList& l, std::vector<Pt>& v) {
         pushN(l, v, 0, 9);
         l = {PointListNth(7)};
         v = {PointListNth(7)};
       }},
      {"its own first point appended when full inside",
       [&](PtList& l, std::vector<Pt>& v) {
         pushN(l, v, 0, 4);
         l.push_back(l[0]);
         v.push_back(v[0]);
       }},
      {"its own last point appended when full on the heap",
       [&](PtList& l, std::vector<Pt>& v) {
         pushN(l, v, 0, 8);
         l.push_back(l.back());
         v.push_back(v.back());
       }},
      {"points dropped at the end and added again",
       [&](PtList& l, std::vector<Pt>& v) {
         pushN(l, v, 0, 6);
         l.pop_back(), v.pop_back();
         l.pop_back(), v.pop_back();
         pushN(l, v, 20, 3);
       }},
      {"reserved ahead, then filled",
       [&](PtList& l, std::vector<Pt>& v) {
         l.reserve(12);
         pushN(l, v, 0, 12);
       }},
      {"cleared and filled again",
       [&](PtList& l, std::vector<Pt>& v) {
         pushN(l, v, 0, 7);
         l.clear(), v.clear();
         pushN(l, v, 30, 2);
       }},
      {"made from a vector and written back to one",
       [&](PtList& l, std::vector<Pt>& v) {
         std::vector<Pt> src;
         for (int i = 0; i < 6; ++i) src.push_back(PointListNth(i));
         l = PtList(src);
         const std::vector<Pt> back = l;
         v = back;
       }},
      {"copy assigned from an inside list over a heap list",
       [&](PtList& l, std::vector<Pt>& v) {
         pushN(l, v, 0, 10);
         const PtList small{PointListNth(4), PointListNth(5)};
         l = small;
         v = {PointListNth(4), PointListNth(5)};
       }},
      {"assigned to itself",
       [&](PtList& l, std::vector<Pt>& v) {
         pushN(l, v, 0, 6);
         const PtList& self = l;
         l = self;
       }},
  };
  for (const Case& c : cases) {
    PtList list;
    std::vector<Pt> want;
    c.steps(list, want);
    EXPECT_EQ(PointListDiff(list, want), "") << c.what;
    const PtList copy(list);
    EXPECT_EQ(PointListDiff(copy, want), "") << c.what << " (copy)";
    EXPECT_EQ(PointListDiff(list, want), "") << c.what << " (copied from)";
    PtList moved(std::move(list));
    EXPECT_EQ(PointListDiff(moved, want), "") << c.what << " (moved)";
    EXPECT_TRUE(list.empty()) << c.what << " (moved from)";  // NOLINT: a moved-from list is empty
    PtList assigned{PointListNth(99)};
    assigned = std::move(moved);
    EXPECT_EQ(PointListDiff(assigned, want), "") << c.what << " (move assigned)";
    // A moved-from list takes points again.
    moved.push_back(PointListNth(1));  // NOLINT
    EXPECT_EQ(PointListDiff(moved, {PointListNth(1)}), "") << c.what << " (moved from, used again)";
    // Up to four points live in the list itself.
    EXPECT_EQ(copy.OnHeap(), want.size() > PtList::kInline) << c.what;
  }
}

// The shapes a window builds of loads, lines and texts keep their points
// inside (no heap block per shape); a spring's zigzag of more points is whole.
TEST(KurvexPointList, WindowShapesOfSmallFiguresNeedNoHeapBlockEach) {
  CKurvex2D k(800, 500);
  k.SetShownInWindow(true);
  k.DrawLine(0, 0, 20, 0);
  for (int i = 0; i < 20; ++i) k.DrawPointLoad(static_cast<float>(i), 0.0f, 0.0f, -0.3f, 2.0f, "60.00 kN");
  k.DrawRectangle(2, 2, 4, 3);
  k.DrawText(1, 5, 0, 0.5, "Feld 1");
  k.Method45(0, 0, 0, 1, 0, 5000, 0, 1);  // a spring support: a zigzag
  const std::vector<grum::kurvex::Shape>& shapes = k.WindowShapes();
  ASSERT_FALSE(shapes.empty());
  int small = 0, onHeap = 0, zigzags = 0;
  for (const grum::kurvex::Shape& s : shapes) {
    if (s.pts.size() <= PtList::kInline) {
      ++small;
      onHeap += s.pts.OnHeap() ? 1 : 0;
    } else {
      zigzags += s.kind == grum::kurvex::Shape::kPolyline && s.pts.size() >= 8 ? 1 : 0;
    }
  }
  EXPECT_GT(small, 60);  // 20 shafts, heads and labels at least
  EXPECT_EQ(onHeap, 0);
  EXPECT_GE(zigzags, 1);
}

}  // namespace
