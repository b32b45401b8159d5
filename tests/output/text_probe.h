// The text probe of the drawing tests: on the device's recorded shapes, the
// box of every text (its measured extent, descenders and accents included)
// must not overlap another text's box nor be crossed by a drawn line: the
// grid and axis lines of a diagram count as any other line. Nor may a text
// stand on a filled area of about its own colour.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/kurvex/kurvex2d.h"
#include "platform/kurvex/scene2d.h"
#include "platform/kurvex/shapes.h"

namespace textprobe {

using grum::kurvex::Op;
using grum::kurvex::Pt;
using grum::kurvex::Shape;
using Quad = std::array<Pt, 4>;

inline double Cross(Pt o, Pt p, Pt q) { return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x); }

inline bool SegmentsCross(Pt a, Pt b, Pt c, Pt d) {
  const double d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
  return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0;
}

// Strictly inside the convex quadrilateral.
inline bool Inside(const Quad& q, Pt p) {
  int sign = 0;
  for (int i = 0; i < 4; ++i) {
    const double c = Cross(q[i], q[(i + 1) % 4], p);
    const int s = c > 0 ? 1 : (c < 0 ? -1 : 0);
    if (s == 0) return false;
    if (sign == 0) sign = s;
    else if (sign != s) return false;
  }
  return true;
}

inline bool SegmentHitsQuad(const Quad& q, Pt a, Pt b) {
  if (Inside(q, a) || Inside(q, b)) return true;
  for (int i = 0; i < 4; ++i)
    if (SegmentsCross(a, b, q[i], q[(i + 1) % 4])) return true;
  return false;
}

inline bool QuadsOverlap(const Quad& p, const Quad& q) {
  for (int i = 0; i < 4; ++i)
    if (SegmentHitsQuad(q, p[i], p[(i + 1) % 4])) return true;
  return Inside(p, q[0]) || Inside(q, p[0]);
}

inline bool IsNumber(const std::string& t) {
  if (t.empty()) return false;
  for (char ch : t)
    if (!(ch == '-' || ch == '.' || (ch >= '0' && ch <= '9'))) return false;
  return true;
}

struct Text {
  Quad box;
  std::string text;
  bool number;
  int color;
};

// Inside the polygon (crossings of a ray to the right).
inline bool InsidePolygon(const std::vector<Pt>& poly, Pt p) {
  bool in = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Pt a = poly[i], b = poly[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

// Two colours (0x00BBGGRR) too alike for a text in one to be read on the
// other.
inline bool AlikeColors(int a, int b) {
  int d = 0;
  for (int shift : {0, 8, 16}) {
    const int ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    d += ca > cb ? ca - cb : cb - ca;
  }
  return d < 96;
}

// Every text overlapping another, every number crossed by a line, among the
// given shapes, as messages naming the picture.
inline std::vector<std::string> ProbeShapes(const std::string& picture, const std::vector<Shape>& shapes) {
  std::vector<Text> texts;
  for (const Shape& s : shapes) {
    if (s.kind != Shape::kText || s.text.empty()) continue;
    Text t;
    grum::kurvex::TextCorners(s, t.box.data());
    t.text = s.text;
    t.number = IsNumber(s.text);
    t.color = s.color & 0xFFFFFF;
    texts.push_back(t);
  }
  std::vector<std::string> faults;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // A text standing on a filled area of about its own colour is lost.
    const Pt mid{(texts[i].box[0].x + texts[i].box[2].x) / 2.0, (texts[i].box[0].y + texts[i].box[2].y) / 2.0};
    for (const Shape& s : shapes)
      if (s.kind == Shape::kPolygon && s.fill && s.fillAlpha > 0.5 && s.pts.size() >= 3 &&
          AlikeColors(s.fillColor & 0xFFFFFF, texts[i].color) && InsidePolygon(s.pts, mid)) {
        faults.push_back(picture + ": \"" + texts[i].text + "\" on an area of its own colour");
        break;
      }
    for (std::size_t j = i + 1; j < texts.size(); ++j)
      if (QuadsOverlap(texts[i].box, texts[j].box))
        faults.push_back(picture + ": \"" + texts[i].text + "\" over \"" + texts[j].text + "\"");
    for (const Shape& s : shapes) {
      if ((s.kind != Shape::kPolyline && s.kind != Shape::kPolygon) || !s.stroke) continue;
      const std::size_t n = s.pts.size(), edges = s.kind == Shape::kPolygon ? n : n - 1;
      bool hit = false;
      for (std::size_t e = 0; e < edges && !hit; ++e) hit = SegmentHitsQuad(texts[i].box, s.pts[e], s.pts[(e + 1) % n]);
      if (hit) {
        faults.push_back(picture + ": a line through \"" + texts[i].text + "\" (style " +
                         std::to_string(s.lineStyle) + ", colour " + std::to_string(s.color) + ", " + std::to_string(n) +
                         (s.kind == Shape::kPolygon ? " corners)" : " points)"));
        break;
      }
    }
  }
  return faults;
}

// The same on a drawing: its lines as the device shows them (axis and grid
// lines cut around texts), and every text it was given, also a leader label
// the device leaves out because it would cover an earlier one. A leader
// ends short of its own text.
inline std::vector<std::string> Probe(const std::string& picture, const CKurvex2D& k) {
  std::vector<Shape> shapes;
  for (Shape& s : k.Scene().BuildShapes())
    if (s.kind != Shape::kText) shapes.push_back(std::move(s));
  std::vector<Shape> expanded;
  for (const auto& p : k.Scene().prims) grum::kurvex::ExpandPrim(p, k.Scene().symbolTextHeight, expanded);
  for (Shape& s : expanded)
    if (s.kind == Shape::kText) shapes.push_back(std::move(s));
  return ProbeShapes(picture, shapes);
}

}  // namespace textprobe
