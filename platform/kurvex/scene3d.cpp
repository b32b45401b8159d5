#include "platform/kurvex/scene3d.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/rtf/rtf_text.h"

namespace grum::kurvex {
namespace {

constexpr double kPi = 3.14159265358979323846;

P3 Add(P3 a, P3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
P3 Sub(P3 a, P3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
P3 Mul(P3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double Dot(P3 a, P3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
P3 Cross(P3 a, P3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Len(P3 a) { return std::sqrt(Dot(a, a)); }
P3 Unit(P3 a) {
  const double l = Len(a);
  return l > 0.0 ? Mul(a, 1.0 / l) : P3{};
}
P3 Lerp(P3 a, P3 b, double t) { return Add(a, Mul(Sub(b, a), t)); }
bool Finite(P3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

P3 Newell(const std::vector<P3>& pts) {
  P3 n;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const P3& a = pts[i];
    const P3& b = pts[(i + 1) % pts.size()];
    n.x += (a.y - b.y) * (a.z + b.z);
    n.y += (a.z - b.z) * (a.x + b.x);
    n.z += (a.x - b.x) * (a.y + b.y);
  }
  return n;
}

double Cross2(Pt o, Pt p, Pt q) { return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x); }

// Whether the segment a-b meets the convex quadrilateral q (touching counts).
bool SegmentMeetsQuad(const Pt q[4], Pt a, Pt b) {
  auto inside = [&](Pt p) {
    int sign = 0;
    for (int i = 0; i < 4; ++i) {
      const double c = Cross2(q[i], q[(i + 1) % 4], p);
      const int sg = c > 0 ? 1 : (c < 0 ? -1 : 0);
      if (sg == 0) continue;
      if (sign == 0) sign = sg;
      else if (sign != sg) return false;
    }
    return true;
  };
  if (inside(a) || inside(b)) return true;
  for (int i = 0; i < 4; ++i) {
    const Pt c = q[i], d = q[(i + 1) % 4];
    const double d1 = Cross2(c, d, a), d2 = Cross2(c, d, b), d3 = Cross2(a, b, c), d4 = Cross2(a, b, d);
    if (((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0))) return true;
  }
  return false;
}

// A text's box grown by a fifth of its height: what must stay clear.
void LabelQuad(const Shape& t, Pt q[4]) {
  TextCorners(t, q);
  const double m = 0.2 * t.height, a = t.angleDeg * kPi / 180.0;
  const double ux = std::cos(a) * m, uy = std::sin(a) * m, vx = -uy, vy = ux;
  const double su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
  for (int i = 0; i < 4; ++i) q[i] = {q[i].x + su[i] * ux + sv[i] * vx, q[i].y + su[i] * uy + sv[i] * vy};
}

// Where lines and texts lie: a uniform grid of square cells, each listing
// what reaches into it, so that a label is tested only against what lies
// near it (thousands of labels against every line and text took seconds).
// What cannot be placed in a few cells (a long line, a degenerate or
// non-finite quadrilateral, whose tests reach anywhere) is listed apart and
// always tested. Finding more than what can meet changes no answer: the
// tests themselves decide.
class NearIndex {
 public:
  explicit NearIndex(double cell) : cell_(cell > 0.0 && std::isfinite(cell) ? cell : 1.0) {}
  void Add(std::uint32_t item, const Pt* pts, int n, bool degenerate) {
    double x0 = pts[0].x, x1 = x0, y0 = pts[0].y, y1 = y0;
    for (int i = 1; i < n; ++i)
      x0 = std::min(x0, pts[i].x), x1 = std::max(x1, pts[i].x), y0 = std::min(y0, pts[i].y), y1 = std::max(y1, pts[i].y);
    long cx0 = 0, cx1 = 0, cy0 = 0, cy1 = 0;
    if (degenerate || !Cells(x0, x1, y0, y1, cx0, cx1, cy0, cy1) || (cx1 - cx0 + 1) * (cy1 - cy0 + 1) > kMaxCells) {
      always_.push_back(item);
      return;
    }
    for (long cx = cx0; cx <= cx1; ++cx)
      for (long cy = cy0; cy <= cy1; ++cy) cells_[Key(cx, cy)].push_back(item);
  }
  // Calls `f` once for each item that may reach into the box; false when the
  // box covers too many cells to look up (then every item is to be tested).
  template <class F>
  bool ForNear(double x0, double x1, double y0, double y1, std::vector<std::uint32_t>& seen, std::uint32_t stamp,
               F&& f) const {
    long cx0 = 0, cx1 = 0, cy0 = 0, cy1 = 0;
    if (!Cells(x0, x1, y0, y1, cx0, cx1, cy0, cy1) || (cx1 - cx0 + 1) * (cy1 - cy0 + 1) > kMaxCells) return false;
    auto visit = [&](std::uint32_t item) {
      if (seen[item] == stamp) return;
      seen[item] = stamp;
      f(item);
    };
    for (std::uint32_t item : always_) visit(item);
    for (long cx = cx0; cx <= cx1; ++cx)
      for (long cy = cy0; cy <= cy1; ++cy) {
        const auto it = cells_.find(Key(cx, cy));
        if (it != cells_.end())
          for (std::uint32_t item : it->second) visit(item);
      }
    return true;
  }

 private:
  static constexpr long kMaxCells = 64;
  // The cells of a box grown by a margin far above rounding, on the safe side.
  bool Cells(double x0, double x1, double y0, double y1, long& cx0, long& cx1, long& cy0, long& cy1) const {
    const double m = 1e-6 * cell_;
    const double a = std::floor((x0 - m) / cell_), b = std::floor((x1 + m) / cell_);
    const double c = std::floor((y0 - m) / cell_), d = std::floor((y1 + m) / cell_);
    constexpr double kFar = 1e9;
    if (!(std::abs(a) < kFar && std::abs(b) < kFar && std::abs(c) < kFar && std::abs(d) < kFar)) return false;
    cx0 = static_cast<long>(a), cx1 = static_cast<long>(b), cy0 = static_cast<long>(c), cy1 = static_cast<long>(d);
    return true;
  }
  static std::uint64_t Key(long cx, long cy) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(cx)) << 32) | static_cast<std::uint32_t>(cy);
  }
  double cell_;
  std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> cells_;
  std::vector<std::uint32_t> always_;
};

// Whether a quadrilateral encloses no area (or is not finite): its tests
// then reach beyond its box.
bool DegenerateQuad(const Pt q[4]) {
  double area = 0.0;
  for (int i = 0; i < 4; ++i) area += q[i].x * q[(i + 1) % 4].y - q[(i + 1) % 4].x * q[i].y;
  return !std::isfinite(area) || area == 0.0;
}

// Labels of symbols that a line or another text would cross step away from
// their symbols, a quarter of their height at a time, up to four heights
// (then as far the other way), to the first place where nothing crosses
// them; where there is none they stay where they were written.
void ClearLabels(std::vector<Shape>& shapes, const std::vector<std::pair<std::size_t, Pt>>& labels) {
  if (labels.empty()) return;
  struct Line {
    Pt a, b;
  };
  std::vector<Line> lines;
  for (const Shape& s : shapes) {
    if ((s.kind != Shape::kPolyline && s.kind != Shape::kPolygon) || !s.stroke || s.pts.size() < 2) continue;
    const std::size_t n = s.pts.size(), edges = s.kind == Shape::kPolygon ? n : n - 1;
    for (std::size_t e = 0; e < edges; ++e) lines.push_back({s.pts[e], s.pts[(e + 1) % n]});
  }
  // The texts' corners as they stand; a label's follow it once placed.
  std::vector<std::size_t> texts;
  std::vector<std::array<Pt, 4>> corners(shapes.size());
  for (std::size_t j = 0; j < shapes.size(); ++j) {
    if (shapes[j].kind != Shape::kText || shapes[j].text.empty()) continue;
    texts.push_back(j);
    TextCorners(shapes[j], corners[j].data());
  }
  // Cells of about a label's height and a half (the step is a quarter of it).
  double heights = 0.0;
  for (const auto& [k, dir] : labels) heights += std::abs(shapes[k].height);
  NearIndex nearLines(1.5 * heights / static_cast<double>(labels.size()));
  NearIndex nearTexts(1.5 * heights / static_cast<double>(labels.size()));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Pt ends[2] = {lines[i].a, lines[i].b};
    const bool finite = std::isfinite(ends[0].x) && std::isfinite(ends[0].y) && std::isfinite(ends[1].x) &&
                        std::isfinite(ends[1].y);
    nearLines.Add(static_cast<std::uint32_t>(i), ends, 2, !finite);
  }
  auto addText = [&](std::size_t j) {
    nearTexts.Add(static_cast<std::uint32_t>(j), corners[j].data(), 4, DegenerateQuad(corners[j].data()));
  };
  for (std::size_t j : texts) addText(j);
  std::vector<std::uint32_t> seenLines(lines.size(), 0), seenTexts(shapes.size(), 0);
  std::uint32_t stamp = 0;

  auto clear = [&](std::size_t k) {
    Pt q[4];
    LabelQuad(shapes[k], q);
    double x0 = q[0].x, x1 = q[0].x, y0 = q[0].y, y1 = q[0].y;
    for (const Pt& c : q) x0 = std::min(x0, c.x), x1 = std::max(x1, c.x), y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    auto lineMeets = [&](const Line& l) {
      if (std::max(l.a.x, l.b.x) < x0 || std::min(l.a.x, l.b.x) > x1 || std::max(l.a.y, l.b.y) < y0 ||
          std::min(l.a.y, l.b.y) > y1)
        return false;
      return SegmentMeetsQuad(q, l.a, l.b);
    };
    auto textMeets = [&](std::size_t j) {
      if (j == k) return false;
      const Pt* o = corners[j].data();
      for (int i = 0; i < 4; ++i)
        if (SegmentMeetsQuad(q, o[i], o[(i + 1) % 4])) return true;
      return SegmentMeetsQuad(o, q[0], q[2]);
    };
    bool met = false;
    ++stamp;
    const bool degenerate = DegenerateQuad(q);
    const bool lookedUp =
        !degenerate && nearLines.ForNear(x0, x1, y0, y1, seenLines, stamp, [&](std::uint32_t i) {
          if (!met && lineMeets(lines[i])) met = true;
        });
    if (!lookedUp)
      for (const Line& l : lines)
        if (lineMeets(l)) return false;
    if (met) return false;
    const bool textsLookedUp =
        !degenerate && nearTexts.ForNear(x0, x1, y0, y1, seenTexts, stamp, [&](std::uint32_t j) {
          if (!met && textMeets(j)) met = true;
        });
    if (!textsLookedUp)
      for (std::size_t j : texts)
        if (textMeets(j)) return false;
    return !met;
  };
  for (const auto& [k, dir] : labels) {
    if (!clear(k)) {
      const Pt start = shapes[k].pts[0];
      const double step = 0.25 * shapes[k].height;
      bool found = false;
      // Away from the symbol first, then, where the room there is taken, back
      // across it (a dimension figure between its line and the beam).
      for (int i = 1; i <= 32 && !found; ++i) {
        const double t = i <= 16 ? step * i : -step * (i - 16);
        shapes[k].pts[0] = {start.x + dir.x * t, start.y + dir.y * t};
        found = clear(k);
      }
      if (!found) shapes[k].pts[0] = start;
    }
    // Where the label stands now, for the labels after it.
    if (shapes[k].kind == Shape::kText && !shapes[k].text.empty()) {
      TextCorners(shapes[k], corners[k].data());
      addText(k);
    }
  }
}

P3 Centroid(const std::vector<P3>& pts) {
  P3 c;
  for (const P3& p : pts) c = Add(c, p);
  return pts.empty() ? c : Mul(c, 1.0 / pts.size());
}

struct S3 {
  Shape::Kind kind = Shape::kPolyline;
  bool arrow = false;  // polyline of two points with a head at the second
  double head = 0.0;
  std::vector<P3> pts;
  bool fill = false, stroke = true;
  int color = 0, fillColor = 0;
  double alpha = 1.0;
  double pen = 1.0;
  int lineStyle = kSolid;
  bool shade = false;
  bool cull = false;
  P3 outward;
  std::string text;
  double height = 0.0;
  int hAlign = 0, vAlign = 0;
  // A label of a symbol: the direction in which it steps away from lines
  // and texts that would cross it (zero: it stays where it is written), and
  // a direction its text must run away from the symbol (zero: as aligned).
  P3 push, away;
  P3 run;  // a direction the text runs along (zero: level in the picture)
};

struct View {
  P3 right, up, fwd, eye;
  Pt Proj(P3 p) const { return {Dot(p, right), Dot(p, up)}; }
  double Depth(P3 p) const { return Dot(p, fwd); }
};

View MakeView(const Camera& c, bool sketch) {
  const double az = c.azimuthDeg * kPi / 180.0, el = c.elevationDeg * kPi / 180.0;
  View v;
  if (sketch) {
    // y up, the eye in front (+z) turned to the right by the azimuth: x
    // right, y up, z towards the viewer, as a sketch on paper.
    v.eye = {std::sin(az) * std::cos(el), std::sin(el), std::cos(az) * std::cos(el)};
    v.fwd = Mul(v.eye, -1.0);
    v.right = Unit(Cross(P3{0.0, 1.0, 0.0}, v.eye));
    v.up = Cross(v.eye, v.right);
    return v;
  }
  v.eye = {std::sin(az) * std::cos(el), -std::cos(az) * std::cos(el), -std::sin(el)};
  v.fwd = Mul(v.eye, -1.0);
  const P3 worldUp{0.0, 0.0, -1.0};  // z points down
  v.right = Unit(Cross(worldUp, v.fwd));
  v.up = Cross(v.fwd, v.right);
  return v;
}

int Shade(int color, double k) {
  k = std::clamp(k, 0.0, 1.2);
  // A black or nearly black body would be one silhouette: its faces are
  // lit as a dark grey, so they differ by their normal.
  const int darkest = std::max({GetRValue(color), GetGValue(color), GetBValue(color)});
  if (darkest < 64) {
    const int lift = 64 - darkest;
    color = RGB(GetRValue(color) + lift, GetGValue(color) + lift, GetBValue(color) + lift);
  }
  auto ch = [&](int c) { return std::clamp(static_cast<int>(std::lround(c * k)), 0, 255); };
  return RGB(ch(GetRValue(color)), ch(GetGValue(color)), ch(GetBValue(color)));
}

int Darker(int color) { return Shade(color & 0xFFFFFF, 0.45); }

class Expander {
 public:
  Expander(double sceneSize, bool sketch, std::vector<S3>& into) : out(into), size_(sceneSize), sketch_(sketch) {
    out.clear();
  }
  std::vector<S3>& out;

  double DefaultText(const Style3D& s) const { return s.textHeight > 0.0 ? s.textHeight : 0.025 * size_; }

  S3 Base(const Prim3D& p) const {
    S3 s;
    s.color = p.style.color & 0xFFFFFF;
    // The colour's flag byte is a flag of the caller (bedding, soil), not a
    // transparency: 3D faces are opaque.
    s.fillColor = p.style.color & 0xFFFFFF;
    return s;
  }
  void Line(const Prim3D& p, std::vector<P3> pts, double pen = 1.0) {
    S3 s = Base(p);
    s.pts = std::move(pts);
    s.pen = pen;
    out.push_back(std::move(s));
  }
  void Arrow(const Prim3D& p, P3 from, P3 to, double head, int color) {
    S3 s = Base(p);
    s.color = color;
    s.arrow = true;
    s.head = head;
    s.pts = {from, to};
    out.push_back(std::move(s));
  }
  void Text(const Prim3D& p, P3 at, const std::string& text, double h, int hAlign, int vAlign, P3 push = {},
            P3 away = {}, P3 run = {}) {
    if (text.empty() || !(h > 0.0)) return;
    S3 s = Base(p);
    s.kind = Shape::kText;
    s.pts = {at};
    s.text = text;
    s.height = h;
    s.hAlign = hAlign;
    s.vAlign = vAlign;
    s.push = push;
    s.away = away;
    s.run = run;
    out.push_back(std::move(s));
  }
  // Faces stay whole: visibility is settled later (HiddenSurfaceOrder), which
  // splits a face only where another face's plane crosses it.
  void Face(S3 s) { out.push_back(std::move(s)); }

  void Polygon(const Prim3D& p) {
    S3 s = Base(p);
    s.kind = Shape::kPolygon;
    s.pts = p.pts;
    s.fill = p.i[0] != 0;
    s.shade = s.fill;  // flat faces are lit by their normal like a body's faces
    s.stroke = true;
    s.color = s.fill ? Darker(p.style.color) : p.style.color & 0xFFFFFF;
    s.pen = s.fill ? 0.6 : 1.0;
    Face(std::move(s));
  }

  void Body(const Prim3D& p) {
    const P3 a0 = p.pts[0], a1 = p.pts[1];
    const P3 axis = Unit(Sub(a1, a0));
    if (Len(axis) == 0.0 || p.outline.size() < 2) return;
    // Beam drawings: outline (y, z) across an axis along +x. Sketch scenes:
    // the body builders' rotation, the outline's first coordinate mirrored
    // (the sketches send (-x, y) for a prism along -z and get back (x, y)).
    P3 e1 = Sub(P3{0, 1, 0}, Mul(axis, axis.y));
    if (Len(e1) < 1e-6) e1 = Sub(P3{0, 0, 1}, Mul(axis, axis.z));
    e1 = Unit(e1);
    P3 e2 = Cross(axis, e1);
    if (sketch_) {
      double m[3][3];
      SketchAxisRotation(Sub(a1, a0), m);
      e1 = {-m[0][0], -m[1][0], -m[2][0]};
      e2 = {m[0][1], m[1][1], m[2][1]};
    }
    auto place = [&](P3 at, const std::vector<Pt>& ol) {
      std::vector<P3> r;
      for (const Pt& q : ol) r.push_back(Add(at, Add(Mul(e1, q.x), Mul(e2, q.y))));
      return r;
    };
    const bool segment = p.outline.size() == 2;
    const std::vector<P3> s0 = place(a0, p.outline);
    const bool own2 = segment ? p.outline2.size() == 2 : p.outline2.size() >= 3;
    const std::vector<P3> s1 = place(a1, own2 ? p.outline2 : p.outline);
    if (segment) {
      // A two-point outline sweeps one flat quadrilateral, seen from both sides.
      S3 s = Base(p);
      s.kind = Shape::kPolygon;
      s.fill = true;
      s.shade = true;
      s.cull = false;
      s.pts = {s0[0], s1[0], s1[1], s0[1]};
      s.color = p.i[0] != 0 ? Darker(p.style.color) : -1;
      s.pen = 0.8;
      Face(std::move(s));
      return;
    }
    std::vector<P3> all = s0;
    all.insert(all.end(), s1.begin(), s1.end());
    const P3 centre = Centroid(all);
    const bool edges = p.i[0] != 0;
    // hint: the outward direction where it is known (sketch scenes), else
    // away from the body's centre (right for convex outlines).
    auto face = [&](std::vector<P3> pts, const P3* hint) {
      S3 s = Base(p);
      s.kind = Shape::kPolygon;
      s.fill = true;
      s.shade = true;
      s.cull = true;
      s.pts = std::move(pts);
      P3 n = Unit(Newell(s.pts));
      if (Dot(n, hint ? *hint : Sub(Centroid(s.pts), centre)) < 0.0) n = Mul(n, -1.0);
      s.outward = n;
      s.stroke = true;
      s.color = edges ? Darker(p.style.color) : -1;
      s.pen = 0.8;
      Face(std::move(s));
    };
    // The outline's winding tells which side of each edge is outside, so that
    // the faces of a notch (an L, a T, a flange at the bottom) face the right
    // way; the body's centre would turn them inwards.
    double wind = 0.0;
    for (std::size_t k = 0; k < p.outline.size(); ++k) {
      const Pt& a = p.outline[k];
      const Pt& b = p.outline[(k + 1) % p.outline.size()];
      wind += a.x * b.y - b.x * a.y;
    }
    const bool known = wind != 0.0 && p.outline.size() == s0.size();
    const double sg = wind > 0.0 ? 1.0 : -1.0;
    const std::size_t n = std::min(s0.size(), s1.size());
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t k1 = (k + 1) % n;
      P3 out;
      if (known) {
        const double dx = p.outline[k1].x - p.outline[k].x, dy = p.outline[k1].y - p.outline[k].y;
        out = Add(Mul(e1, sg * dy), Mul(e2, -sg * dx));
      }
      face({s0[k], s1[k], s1[k1], s0[k1]}, known ? &out : nullptr);
    }
    const P3 back = Mul(axis, -1.0);
    face(s0, sketch_ ? &back : nullptr);
    face(s1, sketch_ ? &axis : nullptr);
  }

  void PointLoad(const Prim3D& p) {
    const P3 d = Unit(p.pts[1]);
    const double len = p.p[1];
    if (Len(d) == 0.0 || len == 0.0) return;
    const P3 at = p.pts[0];
    const double head = std::max(p.p[0], 0.15 * std::abs(len));
    P3 tail, tip;
    if (len > 0.0) {
      tail = Sub(at, Mul(d, len));
      tip = at;
    } else {
      // A negative force acts the other way: the arrow starts at the point
      // and points against the direction.
      tail = at;
      tip = Add(at, Mul(d, len));
    }
    Arrow(p, tail, tip, head, p.style.color & 0xFFFFFF);
    Text(p, Sub(len > 0.0 ? tail : tip, Mul(d, 0.3 * DefaultText(p.style))), p.t1, DefaultText(p.style), 1, 0,
         Mul(d, -1.0));
  }

  void LineLoad(const Prim3D& p) {
    const P3 a = p.pts[0], b = p.pts[1];
    const P3 d = Unit(p.pts[2]);
    const double o1 = p.p[1], o2 = p.p[2];
    const double span = Len(Sub(b, a));
    if (Len(d) == 0.0 || !(span > 0.0)) return;
    const P3 t1 = Sub(a, Mul(d, o1)), t2 = Sub(b, Mul(d, o2));
    S3 band = Base(p);
    band.kind = Shape::kPolygon;
    band.pts = {a, t1, t2, b};
    band.fill = true;
    band.alpha = 0.22;
    band.stroke = true;
    out.push_back(band);
    const double avg = 0.5 * (std::abs(o1) + std::abs(o2));
    int n = static_cast<int>(std::lround(std::min(span / std::max(1e-9, 0.6 * avg), 1000.0))) + 1;
    n = std::clamp(std::max(n, p.i[0]), 2, 100);
    for (int k = 0; k < n; ++k) {
      const double t = static_cast<double>(k) / (n - 1);
      const double o = o1 + (o2 - o1) * t;
      if (std::abs(o) < 1e-12) continue;
      const P3 base = Lerp(a, b, t);
      Arrow(p, Sub(base, Mul(d, o)), base, std::min(std::max(p.p[0], 0.2 * avg), 0.5 * std::abs(o)),
            p.style.color & 0xFFFFFF);
    }
    // Both labels run back from the band's ends as the picture shows them:
    // the start's away from the band, the end's back over the band, which
    // a view from above shows falling that way, so that its arrows do not
    // cross them; one label for equal ends stands at the end.
    const double h = DefaultText(p.style);
    const P3 back = Unit(Sub(a, b)), up = Mul(d, -1.0);
    if (p.t2.empty() || p.t2 == p.t1) {
      Text(p, Sub(t2, Mul(d, 0.3 * h)), p.t1, h, 2, 0, up, back);
    } else {
      Text(p, Sub(t1, Mul(d, 0.3 * h)), p.t1, h, 2, 0, up, back);
      Text(p, Sub(t2, Mul(d, 0.3 * h)), p.t2, h, 2, 0, up, back);
    }
  }

  void Moment(const Prim3D& p) {
    const P3 at = p.pts[0], vec = p.pts[1];
    const double l = Len(vec);
    if (!(l > 0.0)) return;
    const P3 end = Add(at, vec);
    const double head = p.p[0] > 0.0 ? p.p[0] : 0.2 * l;
    // A moment vector carries a double head.
    Arrow(p, at, end, head, p.style.color & 0xFFFFFF);
    Arrow(p, at, Sub(end, Mul(Unit(vec), 0.6 * head)), head, p.style.color & 0xFFFFFF);
    Text(p, Add(end, Mul(Unit(vec), 0.3 * DefaultText(p.style))), p.t1, DefaultText(p.style), 0, 1, Unit(vec),
         Unit(vec));
  }

  void Support(const Prim3D& p) {
    const P3 at = p.pts[0];
    const double s = p.p[0];
    if (!std::isfinite(s) || s == 0.0) return;
    const double cz = p.pts[1].z, rot = p.pts[2].y;
    const P3 down{0, 0, 1};
    auto solid = [&](std::vector<P3> pts) {
      S3 f = Base(p);
      f.kind = Shape::kPolygon;
      f.fill = true;
      f.shade = true;
      f.cull = false;
      f.pts = std::move(pts);
      f.color = Darker(p.style.color);
      f.pen = 0.6;
      out.push_back(std::move(f));
    };
    if (s < 0.0) {
      // A direction symbol of length |s| on the negative side of each axis
      // that the first vector names: a pyramid with its tip at the point and a
      // shaft behind it.
      const double L = -s;
      const P3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
      const double named[3] = {p.pts[1].x, p.pts[1].y, p.pts[1].z};
      for (int k = 0; k < 3; ++k) {
        if (named[k] == 0.0) continue;
        const P3 e = axes[k], u = axes[(k + 1) % 3], v = axes[(k + 2) % 3];
        const P3 bc = Sub(at, Mul(e, 0.6 * L));
        const double h = 0.25 * L;
        const P3 c[4] = {Add(bc, Add(Mul(u, -h), Mul(v, -h))), Add(bc, Add(Mul(u, h), Mul(v, -h))),
                         Add(bc, Add(Mul(u, h), Mul(v, h))), Add(bc, Add(Mul(u, -h), Mul(v, h)))};
        for (int j = 0; j < 4; ++j) solid({at, c[j], c[(j + 1) % 4]});
        solid({c[0], c[1], c[2], c[3]});
        Line(p, {bc, Sub(at, Mul(e, L))}, 1.5);
      }
      return;
    }
    const double w = 0.45 * s;
    P3 foot = Add(at, Mul(down, 0.9 * s));
    if (cz < 0.0 && rot >= 0.0) {  // hinged: a pyramid under the node
      const P3 c[4] = {Add(foot, {-w, -w, 0}), Add(foot, {w, -w, 0}), Add(foot, {w, w, 0}), Add(foot, {-w, w, 0})};
      for (int k = 0; k < 4; ++k) solid({at, c[k], c[(k + 1) % 4]});
      solid({c[0], c[1], c[2], c[3]});
    } else if (cz > 0.0) {  // elastic: a spring down to a plate
      foot = Add(at, Mul(down, 1.2 * s));
      std::vector<P3> z{at, Add(at, Mul(down, 0.2 * s))};
      for (int k = 0; k < 6; ++k) {
        const double t = 0.2 * s + 0.8 * s * (k + 0.5) / 6.0;
        z.push_back(Add(at, {(k % 2 ? -1.0 : 1.0) * 0.2 * s, 0.0, t}));
      }
      z.push_back(Add(at, Mul(down, 1.0 * s)));
      z.push_back(foot);
      Line(p, z, 1.2);
      solid({Add(foot, {-w, -w, 0}), Add(foot, {w, -w, 0}), Add(foot, {w, w, 0}), Add(foot, {-w, w, 0})});
    }
    if (rot < 0.0) {  // clamped: a block under the node
      const P3 top = cz > 0.0 ? foot : at;
      const P3 bot = Add(top, Mul(down, 0.35 * s));
      const P3 c0[4] = {Add(top, {-w, -w, 0}), Add(top, {w, -w, 0}), Add(top, {w, w, 0}), Add(top, {-w, w, 0})};
      const P3 c1[4] = {Add(bot, {-w, -w, 0}), Add(bot, {w, -w, 0}), Add(bot, {w, w, 0}), Add(bot, {-w, w, 0})};
      for (int k = 0; k < 4; ++k) solid({c0[k], c0[(k + 1) % 4], c1[(k + 1) % 4], c1[k]});
      solid({c1[0], c1[1], c1[2], c1[3]});
    } else if (rot > 0.0) {  // rotational spring: a curl about the y axis
      std::vector<P3> curl;
      for (int k = 0; k <= 40; ++k) {
        const double t = 0.3 + (2.0 * kPi - 0.6) * k / 40.0;
        curl.push_back(Add(at, {0.35 * s * std::cos(t), 0.0, -0.35 * s * std::sin(t)}));
      }
      Line(p, curl, 1.2);
    }
  }

  void Dimension(const Prim3D& p) {
    const P3 a = p.pts[0], b = p.pts[1], r = p.pts[2];
    const P3 off = Sub(r, a);
    const P3 la = Add(a, off), lb = Add(b, off);
    const double len = Len(Sub(b, a));
    if (!(len > 0.0)) return;
    // The style's colour unless a colour of dimensions was set (Method19).
    const int c = (p.dimColor >= 0 ? p.dimColor : p.style.color) & 0xFFFFFF;
    const P3 ou = Unit(off);
    const double h = DefaultText(p.style);
    S3 s = Base(p);
    s.color = c;
    s.pen = 1.0;
    s.pts = {a, Add(la, Mul(ou, 0.3 * h))};
    out.push_back(s);
    s.pts = {b, Add(lb, Mul(ou, 0.3 * h))};
    out.push_back(s);
    const P3 dir = Unit(Sub(b, a));
    s.pts = {Sub(la, Mul(dir, 0.3 * h)), Add(lb, Mul(dir, 0.3 * h))};
    out.push_back(s);
    const P3 tick = Mul(Unit(Add(dir, ou)), 0.45 * h);
    s.pen = 2.0;
    s.pts = {Sub(la, tick), Add(la, tick)};
    out.push_back(s);
    s.pts = {Sub(lb, tick), Add(lb, tick)};
    out.push_back(s);
    Prim3D q = p;
    q.style.color = c;
    // The figure runs along its line, on the side away from the body.
    Text(q, Add(Lerp(la, lb, 0.5), Mul(ou, 0.4 * h)), p.t1.empty() ? grum::rtf::FormatFixed(len, 2) : p.t1, h, 1, 0,
         ou, {}, dir);
  }

  void Bedding(const Prim3D& p) {
    const P3 a = p.pts[0], b = p.pts[1];
    const double span = Len(Sub(a, b));
    if (!(span > 0.0)) return;
    const double h = p.p[0] > 0.0 ? p.p[0] : DefaultText(p.style);
    const double depth = std::max(1.5 * h, 0.06 * span);
    const int springs = std::clamp(static_cast<int>(std::min(span / (1.5 * depth), 100.0)), 2, 40);
    for (int k = 0; k < springs; ++k) {
      const P3 top = Lerp(a, b, (k + 0.5) / springs);
      std::vector<P3> z{top};
      for (int j = 0; j < 6; ++j) {
        const double t = depth * (0.15 + 0.7 * (j + 0.5) / 6.0);
        z.push_back(Add(top, {(j % 2 ? -1.0 : 1.0) * 0.12 * depth, 0.0, t}));
      }
      z.push_back(Add(top, {0, 0, depth}));
      Line(p, z, 1.0);
    }
    Line(p, {Add(a, {0, 0, depth}), Add(b, {0, 0, depth})}, 1.5);
    Text(p, Add(Lerp(a, b, 0.5), {0, 0, depth + 0.4 * h}), p.t1, h, 1, 2);
  }

 private:
  double size_;
  bool sketch_;
};

// One piece of the scene in view space (x right, y up, z away from the
// viewer): a face (planar polygon with its unit normal n and n.p = d), a
// line segment or a text's anchor point; src names the expanded shape it
// comes from.
struct Piece {
  enum Kind : unsigned char { kFace, kLine, kPoint };
  Kind kind = kFace;
  std::vector<P3> pts;
  int src = 0;
  int chain = 0;     // lines: pieces of one polyline or outline
  bool tip = false;  // lines: the second point is the arrow's tip
  bool cut = false;  // faces: a piece of a face cut by another face's plane
  bool edge = false; // lines: an edge of the face src
  P3 n;
  double d = 0.0;
};

// Binary space partition of the faces: every face's plane splits what lies
// on its two sides, faces crossing it are cut along it. Drawing the far side,
// the faces in the plane, then the near side paints every piece before what
// lies in front of it, for any arrangement of faces (no cycles, no sorting by
// a single depth). Lines and points go down the same tree; a line or point
// in a face's plane counts as in front of it, so edges and marks on a face
// are drawn over it. Iterative, so a deep tree needs no deep stack.
std::vector<const Piece*> HiddenSurfaceOrder(std::vector<Piece>& pieces, double eps) {
  struct Node {
    P3 n;
    double d = 0.0;
    bool leaf = true;
    std::vector<int> on;  // faces in the plane; a leaf: lines and points
    int near = -1, far = -1;
  };
  std::vector<Node> nodes;
  // Pieces are appended while cutting: addresses are taken only at the end.
  struct Job {
    int node;
    std::vector<int> items;
  };
  std::vector<Job> jobs;
  std::vector<int> all(pieces.size());
  for (std::size_t i = 0; i < pieces.size(); ++i) all[i] = static_cast<int>(i);
  nodes.emplace_back();
  jobs.push_back({0, std::move(all)});
  std::vector<double> dist;
  while (!jobs.empty()) {
    Job job = std::move(jobs.back());
    jobs.pop_back();
    std::vector<int> faces;
    for (int i : job.items)
      if (pieces[static_cast<std::size_t>(i)].kind == Piece::kFace) faces.push_back(i);
    if (faces.empty()) {
      nodes[static_cast<std::size_t>(job.node)].on = std::move(job.items);
      continue;
    }
    // The splitter: of a few faces spread over the list, the one that cuts
    // fewest faces and divides the rest most evenly; faces sharing its
    // plane come for free.
    int best = faces[0];
    if (faces.size() > 2) {
      long bestScore = 0;
      const std::size_t tries = std::min<std::size_t>(6, faces.size());
      for (std::size_t t = 0; t < tries; ++t) {
        const int c = faces[t * faces.size() / tries];
        const Piece& sp = pieces[static_cast<std::size_t>(c)];
        long pos = 0, neg = 0, cuts = 0, on = 0;
        for (int f : faces) {
          bool p = false, m = false;
          for (const P3& q : pieces[static_cast<std::size_t>(f)].pts) {
            const double dd = Dot(sp.n, q) - sp.d;
            p = p || dd > eps;
            m = m || dd < -eps;
          }
          if (p && m) ++cuts;
          else if (p) ++pos;
          else if (m) ++neg;
          else ++on;
        }
        const long score = 8 * cuts + std::labs(pos - neg) - on;
        if (t == 0 || score < bestScore) {
          bestScore = score;
          best = c;
        }
      }
    }
    const P3 n = pieces[static_cast<std::size_t>(best)].n;
    const double d = pieces[static_cast<std::size_t>(best)].d;
    // The viewer is at z = -infinity: the positive side is near when the
    // normal points towards it.
    const bool posNear = n.z <= 0.0;
    std::vector<int> nearItems, farItems, on;
    auto side = [&](bool positive) -> std::vector<int>& { return positive == posNear ? nearItems : farItems; };
    for (int i : job.items) {
      Piece& pc = pieces[static_cast<std::size_t>(i)];
      dist.resize(pc.pts.size());
      bool p = false, m = false;
      for (std::size_t k = 0; k < pc.pts.size(); ++k) {
        dist[k] = Dot(n, pc.pts[k]) - d;
        p = p || dist[k] > eps;
        m = m || dist[k] < -eps;
      }
      if (!p && !m) {
        if (pc.kind == Piece::kFace) on.push_back(i);
        else nearItems.push_back(i);
        continue;
      }
      if (!(p && m)) {
        side(p).push_back(i);
        continue;
      }
      // Cut along the plane.
      if (pc.kind == Piece::kLine) {
        const double t = dist[0] / (dist[0] - dist[1]);
        const P3 mid = Lerp(pc.pts[0], pc.pts[1], t);
        Piece second = pc;
        second.pts = {mid, pc.pts[1]};
        pc.pts[1] = mid;
        pc.tip = false;
        const bool firstPositive = dist[0] > 0.0;
        side(firstPositive).push_back(i);
        pieces.push_back(std::move(second));
        side(!firstPositive).push_back(static_cast<int>(pieces.size() - 1));
        continue;
      }
      std::vector<P3> front, back;
      const std::size_t cnt = pc.pts.size();
      for (std::size_t k = 0; k < cnt; ++k) {
        const std::size_t k1 = (k + 1) % cnt;
        const P3 a = pc.pts[k];
        const double da = dist[k], db = dist[k1];
        if (da >= -eps) front.push_back(a);
        if (da <= eps) back.push_back(a);
        if ((da > eps && db < -eps) || (da < -eps && db > eps)) {
          const P3 mid = Lerp(a, pc.pts[k1], da / (da - db));
          front.push_back(mid);
          back.push_back(mid);
        }
      }
      Piece other = pc;
      other.cut = true;
      other.pts = std::move(back);
      pc.cut = true;
      pc.pts = std::move(front);
      if (pc.pts.size() >= 3) side(true).push_back(i);
      if (other.pts.size() >= 3) {
        pieces.push_back(std::move(other));
        side(false).push_back(static_cast<int>(pieces.size() - 1));
      }
    }
    Node& node = nodes[static_cast<std::size_t>(job.node)];
    node.leaf = false;
    node.n = n;
    node.d = d;
    node.on = std::move(on);
    const int nearId = static_cast<int>(nodes.size()), farId = nearId + 1;
    node.near = nearId;
    node.far = farId;
    nodes.emplace_back();
    nodes.emplace_back();
    jobs.push_back({nearId, std::move(nearItems)});
    jobs.push_back({farId, std::move(farItems)});
  }
  // Far side, the plane's faces, near side.
  std::vector<const Piece*> order;
  order.reserve(pieces.size());
  std::vector<std::pair<int, bool>> stack{{0, false}};
  while (!stack.empty()) {
    const auto [id, farDone] = stack.back();
    stack.pop_back();
    const Node& node = nodes[static_cast<std::size_t>(id)];
    if (node.leaf) {
      for (int i : node.on) order.push_back(&pieces[static_cast<std::size_t>(i)]);
      continue;
    }
    if (!farDone) {
      stack.push_back({id, true});
      stack.push_back({node.far, false});
      continue;
    }
    for (int i : node.on) order.push_back(&pieces[static_cast<std::size_t>(i)]);
    stack.push_back({node.near, false});
  }
  return order;
}

}  // namespace

void Scene3D::ClearScene() {
  prims.clear();
  outlines.clear();
  title.clear();
}

std::vector<Shape> Scene3D::Project() const {
  std::vector<Shape> shapes;
  Project(shapes);
  return shapes;
}

void Scene3D::Project(std::vector<Shape>& shapes) const {
  const View v = MakeView(camera, sketch);
  // The scene's size sets default text heights and the tolerance of planes.
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  bool any = false;
  for (const Prim3D& p : prims)
    for (const P3& q : p.pts) {
      if (!Finite(q)) continue;
      const double c[3] = {q.x, q.y, q.z};
      for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(lo[k], c[k]);
        hi[k] = std::max(hi[k], c[k]);
      }
      any = true;
    }
  double size = any ? std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                                (hi[2] - lo[2]) * (hi[2] - lo[2]))
                    : 1.0;
  if (!(size > 0.0) || !std::isfinite(size)) size = 1.0;

  // Scratch of this thread, kept between projections: fresh memory for the
  // tens of thousands of pieces of a big scene costs more than the work.
  thread_local std::vector<S3> expanded;
  thread_local std::vector<Piece> pieces;
  Expander ex(size, sketch, expanded);
  for (const Prim3D& p : prims) {
    bool ok = true;
    for (const P3& q : p.pts) ok = ok && Finite(q);
    if (!ok) continue;
    switch (p.op) {
      case Op3::kPolyline:
        if (p.pts.size() >= 2) ex.Line(p, p.pts);
        break;
      case Op3::kPolygon:
        if (p.pts.size() >= 3) ex.Polygon(p);
        break;
      case Op3::kBody:
        if (p.pts.size() >= 2) ex.Body(p);
        break;
      case Op3::kPointLoad:
        if (p.pts.size() >= 2) ex.PointLoad(p);
        break;
      case Op3::kLineLoad:
        if (p.pts.size() >= 3) ex.LineLoad(p);
        break;
      case Op3::kMoment:
        if (p.pts.size() >= 2) ex.Moment(p);
        break;
      case Op3::kSupport:
        if (p.pts.size() >= 3) ex.Support(p);
        break;
      case Op3::kText:
        if (!p.pts.empty()) ex.Text(p, p.pts[0], p.t1, ex.DefaultText(p.style), 0, 0);
        break;
      case Op3::kDimension:
        if (p.pts.size() >= 3) ex.Dimension(p);
        break;
      case Op3::kBedding:
        if (p.pts.size() >= 2) ex.Bedding(p);
        break;
      case Op3::kValueMarks: {
        if (p.pts.size() < 2) break;
        const P3 d = Unit(p.pts.back());
        for (std::size_t k = 0; k + 1 < p.pts.size() && k < p.values.size(); ++k) {
          const double val = p.values[k];
          if (!std::isfinite(val) || val == 0.0) continue;
          ex.Arrow(p, Sub(p.pts[k], Mul(d, val)), p.pts[k], p.p[0] > 0.0 ? p.p[0] : 0.2 * std::abs(val),
                   p.style.color & 0xFFFFFF);
        }
        if (!p.t1.empty()) ex.Text(p, p.pts[0], p.t1, ex.DefaultText(p.style), 0, 0);
        break;
      }
    }
  }

  // Light from the viewer's upper left.
  const P3 light = Unit(Add(Add(v.eye, Mul(v.up, 0.8)), Mul(v.right, -0.4)));
  // Into view space (x right, y up, z away from the viewer), faces turned
  // away from the viewer left out, faces lit, outlines of faces split off as
  // lines of their own so that a face cut in pieces keeps its edges whole.
  pieces.clear();
  pieces.reserve(ex.out.size() * 2);
  std::vector<double> arrowLen(ex.out.size(), 0.0);
  std::vector<int> faceFill(ex.out.size(), 0);
  auto toView = [&](P3 q) { return P3{Dot(q, v.right), Dot(q, v.up), v.Depth(q)}; };
  int chain = 0;
  for (std::size_t k = 0; k < ex.out.size(); ++k) {
    const S3& s = ex.out[k];
    if (s.cull && Dot(s.outward, v.eye) <= 1e-9) continue;
    std::vector<P3> vp;
    vp.reserve(s.pts.size());
    for (const P3& q : s.pts) vp.push_back(toView(q));
    const int src = static_cast<int>(k);
    auto lines = [&](bool closed, bool edges = false) {
      ++chain;
      const std::size_t n = vp.size();
      for (std::size_t i = 0; i + 1 < n + (closed ? 1 : 0); ++i) {
        Piece l;
        l.kind = Piece::kLine;
        l.src = src;
        l.chain = chain;
        l.pts = {vp[i], vp[(i + 1) % n]};
        l.tip = s.arrow && i + 2 == n;
        l.edge = edges;
        pieces.push_back(std::move(l));
      }
    };
    if (s.kind == Shape::kText) {
      Piece t;
      t.kind = Piece::kPoint;
      t.src = src;
      t.pts = {vp[0]};
      pieces.push_back(std::move(t));
      continue;
    }
    if (s.kind == Shape::kPolygon && s.fill) {
      int fill = s.fillColor;
      if (s.shade) {
        P3 n = Unit(Newell(s.pts));
        if (Dot(n, v.eye) < 0.0) n = Mul(n, -1.0);
        fill = Shade(s.fillColor, 0.72 + 0.45 * std::max(0.0, Dot(n, light)));
      }
      faceFill[k] = fill & 0xFFFFFF;
      Piece f;
      f.kind = Piece::kFace;
      f.src = src;
      f.pts = vp;
      const P3 n = Newell(f.pts);
      const double len = Len(n);
      if (len > 1e-12 * size * size) {
        f.n = Mul(n, 1.0 / len);
        f.d = Dot(f.n, Centroid(f.pts));
        pieces.push_back(std::move(f));
      }
      if (s.stroke && s.color >= 0) lines(true, true);
      continue;
    }
    if (s.kind == Shape::kPolygon) {
      if (s.stroke) lines(true);
      continue;
    }
    if (s.arrow && vp.size() == 2) arrowLen[k] = std::hypot(vp[1].x - vp[0].x, vp[1].y - vp[0].y);
    if (vp.size() >= 2) lines(false);
  }
  const std::vector<const Piece*> order = HiddenSurfaceOrder(pieces, 1e-7 * size);
  // A face that stayed whole strokes its own edges (fewer, longer paths);
  // the edges of a face cut in pieces are drawn as the lines they became.
  std::vector<char> cut(ex.out.size(), 0);
  for (const Piece* pc : order)
    if (pc->kind == Piece::kFace && pc->cut) cut[static_cast<std::size_t>(pc->src)] = 1;

  shapes.clear();
  shapes.reserve(order.size() + 1);
  std::vector<std::pair<std::size_t, Pt>> labels;  // labels that step away, and where to
  Box box;
  auto emit = [&](Shape sh) {
    box.Add(ShapeBox(sh));
    shapes.push_back(std::move(sh));
  };
  for (std::size_t i = 0; i < order.size(); ++i) {
    const Piece& pc = *order[i];
    const S3& s = ex.out[static_cast<std::size_t>(pc.src)];
    double depth = 0.0;
    for (const P3& q : pc.pts) depth += q.z;
    depth /= std::max<std::size_t>(1, pc.pts.size());
    Shape sh;
    sh.depth = depth;
    sh.lineStyle = s.lineStyle;
    if (pc.kind == Piece::kPoint) {
      sh.kind = Shape::kText;
      sh.pts = {{pc.pts[0].x, pc.pts[0].y}};
      sh.color = s.color;
      sh.text = s.text;
      sh.height = s.height;
      sh.hAlign = s.hAlign;
      sh.vAlign = s.vAlign;
      // A label runs away from its symbol as the picture shows it.
      const double awayX = Dot(s.away, v.right);
      if (std::abs(awayX) > 1e-6 * Len(s.away)) sh.hAlign = awayX > 0.0 ? 0 : 2;
      const Pt push{Dot(s.push, v.right), Dot(s.push, v.up)};
      const double pl = std::hypot(push.x, push.y);
      const Pt run{Dot(s.run, v.right), Dot(s.run, v.up)};
      if (std::hypot(run.x, run.y) > 1e-6 * Len(s.run)) {
        // Along its line and upright: between -90 and 90 degrees; hanging
        // from the line where its side lies below it.
        double deg = std::atan2(run.y, run.x) * 180.0 / kPi;
        if (deg > 90.0) deg -= 180.0;
        if (deg <= -90.0) deg += 180.0;
        sh.angleDeg = deg;
        const double a = deg * kPi / 180.0;
        if (-push.x * std::sin(a) + push.y * std::cos(a) < 0.0) sh.vAlign = 2;
      }
      if (pl > 1e-6 * Len(s.push)) labels.push_back({shapes.size(), {push.x / pl, push.y / pl}});
      emit(std::move(sh));
      continue;
    }
    if (pc.kind == Piece::kFace) {
      sh.kind = Shape::kPolygon;
      for (const P3& q : pc.pts) sh.pts.push_back({q.x, q.y});
      sh.fill = true;
      sh.fillColor = faceFill[static_cast<std::size_t>(pc.src)];
      sh.fillAlpha = s.alpha;
      // An opaque face is stroked thinly in its own colour, so that no
      // background shows along the cut between two pieces of it.
      sh.stroke = s.alpha >= 1.0;
      sh.color = sh.fillColor;
      sh.penPx = pc.cut ? 1.0 : 0.5;
      if (!pc.cut && s.stroke && s.color >= 0) {
        sh.stroke = true;
        sh.color = s.color;
        sh.penPx = s.pen;
      }
      emit(std::move(sh));
      continue;
    }
    if (pc.edge && !cut[static_cast<std::size_t>(pc.src)]) continue;
    // Lines: consecutive pieces of one line that meet are one polyline again.
    sh.kind = Shape::kPolyline;
    sh.color = s.color >= 0 ? s.color : faceFill[static_cast<std::size_t>(pc.src)];
    sh.penPx = s.pen;
    sh.pts = {{pc.pts[0].x, pc.pts[0].y}, {pc.pts[1].x, pc.pts[1].y}};
    bool tip = pc.tip;
    P3 last = pc.pts[1];
    while (i + 1 < order.size() && !tip) {
      const Piece& nx = *order[i + 1];
      if (nx.kind != Piece::kLine || nx.chain != pc.chain || nx.pts[0].x != last.x || nx.pts[0].y != last.y ||
          nx.pts[0].z != last.z)
        break;
      sh.pts.push_back({nx.pts[1].x, nx.pts[1].y});
      last = nx.pts[1];
      tip = nx.tip;
      ++i;
    }
    if (tip && arrowLen[static_cast<std::size_t>(pc.src)] > 0.0 && sh.pts.size() >= 2) {
      // Arrow: the last piece carries the head, in the picture plane.
      const Pt a = sh.pts[sh.pts.size() - 2], b = sh.pts.back();
      const double l = std::hypot(b.x - a.x, b.y - a.y);
      const P3 f0 = toView(s.pts[0]), f1 = toView(s.pts[1]);
      const double fl = arrowLen[static_cast<std::size_t>(pc.src)];
      const double ux = (f1.x - f0.x) / fl, uy = (f1.y - f0.y) / fl;
      const double head = std::min(s.head, 0.6 * fl);
      if (l > head * 0.7) sh.pts.back() = {b.x - ux * head * 0.7, b.y - uy * head * 0.7};
      else sh.pts.pop_back();
      if (sh.pts.size() >= 2) emit(sh);
      Shape h = sh;
      h.kind = Shape::kPolygon;
      h.fill = true;
      h.fillColor = s.color;
      h.fillAlpha = 1.0;
      h.penPx = 0.5;
      const Pt base{b.x - ux * head, b.y - uy * head};
      h.pts = {b, {base.x - uy * head / 3.0, base.y + ux * head / 3.0}, {base.x + uy * head / 3.0, base.y - ux * head / 3.0}};
      emit(std::move(h));
      continue;
    }
    emit(std::move(sh));
  }
  ClearLabels(shapes, labels);
  for (const auto& [k, dir] : labels) box.Add(ShapeBox(shapes[k]));
  if (!title.empty() && !box.empty) {
    Shape t;
    t.kind = Shape::kText;
    t.text = title;
    t.height = style.textHeight > 0.0 ? style.textHeight : 0.03 * size;
    t.color = 0x808080;
    t.pts = {{box.x0, box.y1 + 1.2 * t.height}};
    shapes.push_back(std::move(t));
  }
}

void SketchAxisRotation(P3 d, double m[3][3]) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m[r][c] = r == c ? 1.0 : 0.0;
  if (!Finite(d) || Len(d) == 0.0) return;
  auto cls = [](double c) { return c < -1e-5 ? -1 : (c > 1e-5 ? 1 : 0); };
  const int cx = cls(d.x), cy = cls(d.y), cz = cls(d.z);
  const P3 s{cx ? d.x : 0.0, cy ? d.y : 0.0, cz ? d.z : 0.0};
  double a = 0.0, b = 0.0;
  if (cx == 0 && cy == 0) {
    b = cz > 0 ? kPi : 0.0;
  } else if (cx == 0) {
    a = std::atan2(s.y, -s.z);
  } else {
    a = std::atan2(s.y, std::hypot(s.x, s.z));
    b = std::atan2(-s.x, -s.z);
  }
  const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
  // Ry(B) Rx(A)
  const double r[3][3] = {{cb, sb * sa, sb * ca}, {0.0, ca, -sa}, {-sb, cb * sa, cb * ca}};
  // The smallest turn from where (0, 0, -1) went onto the true direction.
  const P3 from{-r[0][2], -r[1][2], -r[2][2]};
  const P3 to = Unit(d);
  const P3 v = Cross(from, to);
  const double c = Dot(from, to);
  double k[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  if (c < -1.0 + 1e-9) {
    // Opposite (an axis too short to have a sign): half a turn about a
    // perpendicular of the local axis.
    const P3 e = std::abs(from.x) < 0.5 ? P3{1, 0, 0} : P3{0, 1, 0};
    const P3 a = Unit(Cross(from, e));
    const double av[3] = {a.x, a.y, a.z};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) k[i][j] = 2.0 * av[i] * av[j] - (i == j ? 1.0 : 0.0);
  } else if (Len(v) > 0.0) {
    const double vx[3][3] = {{0.0, -v.z, v.y}, {v.z, 0.0, -v.x}, {-v.y, v.x, 0.0}};
    const double f = 1.0 / (1.0 + c);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        double sq = 0.0;
        for (int l = 0; l < 3; ++l) sq += vx[i][l] * vx[l][j];
        k[i][j] += vx[i][j] + sq * f;
      }
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = k[i][0] * r[0][j] + k[i][1] * r[1][j] + k[i][2] * r[2][j];
}

std::vector<float> TriangulatePolygon(const std::vector<P3>& pts) {
  std::vector<float> out;
  const std::size_t n = pts.size();
  if (n < 3) return out;
  for (const P3& p : pts)
    if (!Finite(p)) return out;
  const P3 normal = Newell(pts);
  if (Len(normal) < 1e-300) return out;
  // Project onto the plane's two dominant axes.
  const double ax = std::abs(normal.x), ay = std::abs(normal.y), az = std::abs(normal.z);
  auto uv = [&](const P3& p) -> Pt {
    if (az >= ax && az >= ay) return {p.x, p.y};
    if (ay >= ax) return {p.z, p.x};
    return {p.y, p.z};
  };
  std::vector<Pt> q;
  for (const P3& p : pts) q.push_back(uv(p));
  double area = 0.0;
  for (std::size_t i = 0; i < n; ++i) area += q[i].x * q[(i + 1) % n].y - q[(i + 1) % n].x * q[i].y;
  const double sign = area >= 0.0 ? 1.0 : -1.0;
  std::vector<std::size_t> idx(n);
  for (std::size_t i = 0; i < n; ++i) idx[i] = i;
  auto cross = [&](Pt a, Pt b, Pt c) { return ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * sign; };
  auto emit = [&](std::size_t a, std::size_t b, std::size_t c) {
    for (std::size_t k : {a, b, c}) {
      out.push_back(static_cast<float>(pts[k].x));
      out.push_back(static_cast<float>(pts[k].y));
      out.push_back(static_cast<float>(pts[k].z));
    }
  };
  std::size_t guard = 0;
  while (idx.size() > 3 && guard < n * n) {
    ++guard;
    bool clipped = false;
    for (std::size_t i = 0; i < idx.size(); ++i) {
      const std::size_t ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i], ic = idx[(i + 1) % idx.size()];
      if (cross(q[ia], q[ib], q[ic]) <= 0.0) continue;  // reflex or flat corner
      bool inside = false;
      for (std::size_t k : idx) {
        if (k == ia || k == ib || k == ic) continue;
        if (cross(q[ia], q[ib], q[k]) >= 0.0 && cross(q[ib], q[ic], q[k]) >= 0.0 && cross(q[ic], q[ia], q[k]) >= 0.0) {
          inside = true;
          break;
        }
      }
      if (inside) continue;
      emit(ia, ib, ic);
      idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // not a simple polygon: give up on the rest
  }
  if (idx.size() == 3) emit(idx[0], idx[1], idx[2]);
  return out;
}

}  // namespace grum::kurvex
