#include "platform/kurvex/shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/kurvex/text.h"

namespace grum::kurvex {

void Box::Add(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  if (empty) {
    x0 = x1 = x;
    y0 = y1 = y;
    empty = false;
    return;
  }
  x0 = std::min(x0, x);
  x1 = std::max(x1, x);
  y0 = std::min(y0, y);
  y1 = std::max(y1, y);
}

void Box::Add(const Box& b) {
  if (b.empty) return;
  Add(b.x0, b.y0);
  Add(b.x1, b.y1);
}

double PenPxForWidth(int width) {
  if (width >= 3) return std::min(10.0, 0.5 + 0.5 * width);
  return 1.0;
}

void TextCorners(const Shape& s, Pt out[4]) {
  const TextExtent e = MeasureText(s.text);
  const double h = s.height;
  const double w = e.width * h;
  double dx = 0.0;
  if (s.hAlign == 1) dx = -w / 2.0;
  else if (s.hAlign == 2) dx = -w;
  double dy = 0.0;  // shift of the baseline along the text's up direction
  if (s.vAlign == 1) dy = -h / 2.0;
  else if (s.vAlign == 2) dy = -h;
  else if (s.vAlign == 3) dy = e.descent * h;
  const double lo = dy - e.descent * h;
  const double hi = dy + e.ascent * h;
  const double a = s.angleDeg * M_PI / 180.0;
  // Level texts (nearly all) need no sine: cos(+-0) = 1, sin(+-0) = +-0.
  const double ux = a == 0.0 ? 1.0 : std::cos(a), uy = a == 0.0 ? a : std::sin(a);
  const double vx = -uy, vy = ux;
  const Pt p = s.pts.empty() ? Pt{} : s.pts[0];
  const double xs[4] = {dx, dx + w, dx + w, dx};
  const double ys[4] = {lo, lo, hi, hi};
  for (int i = 0; i < 4; ++i) {
    out[i].x = p.x + xs[i] * ux + ys[i] * vx;
    out[i].y = p.y + xs[i] * uy + ys[i] * vy;
  }
}

Box ShapeBox(const Shape& s) {
  Box b;
  switch (s.kind) {
    case Shape::kPolyline:
    case Shape::kPolygon:
      for (const Pt& p : s.pts) b.Add(p.x, p.y);
      break;
    case Shape::kArc: {
      if (s.pts.empty()) break;
      const Pt c = s.pts[0];
      const int n = 48;
      const double sweep = std::clamp(s.sweep, -2.0 * M_PI, 2.0 * M_PI);
      for (int i = 0; i <= n; ++i) {
        const double t = s.startAngle + sweep * i / n;
        b.Add(c.x + s.radius * std::cos(t), c.y + s.radius * std::sin(t));
      }
      if (s.fill) b.Add(c.x, c.y);
      break;
    }
    case Shape::kText: {
      if (s.text.empty() || !(s.height > 0.0) || s.pts.empty()) break;
      Pt q[4];
      TextCorners(s, q);
      for (const Pt& p : q) b.Add(p.x, p.y);
      break;
    }
  }
  return b;
}

namespace {

double SegDist(Pt a, Pt b, double x, double y) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double l2 = dx * dx + dy * dy;
  double t = l2 > 0.0 ? ((x - a.x) * dx + (y - a.y) * dy) / l2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(a.x + t * dx - x, a.y + t * dy - y);
}

bool Inside(const Pt* poly, std::size_t n, double x, double y) {
  bool in = false;
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const Pt& a = poly[i];
    const Pt& b = poly[j];
    if ((a.y > y) != (b.y > y)) {
      const double xc = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
      if (x < xc) in = !in;
    }
  }
  return in;
}

}  // namespace

double ShapeDistance(const Shape& s, double x, double y) {
  constexpr double kFar = std::numeric_limits<double>::infinity();
  switch (s.kind) {
    case Shape::kPolyline: {
      if (s.pts.empty()) return kFar;
      if (s.pts.size() == 1) return std::hypot(s.pts[0].x - x, s.pts[0].y - y);
      double d = kFar;
      for (std::size_t i = 0; i + 1 < s.pts.size(); ++i) d = std::min(d, SegDist(s.pts[i], s.pts[i + 1], x, y));
      return d;
    }
    case Shape::kPolygon: {
      if (s.pts.size() < 2) return s.pts.empty() ? kFar : std::hypot(s.pts[0].x - x, s.pts[0].y - y);
      if (s.pts.size() >= 3 && Inside(s.pts.data(), s.pts.size(), x, y)) return 0.0;
      double d = kFar;
      for (std::size_t i = 0; i < s.pts.size(); ++i)
        d = std::min(d, SegDist(s.pts[i], s.pts[(i + 1) % s.pts.size()], x, y));
      return d;
    }
    case Shape::kArc: {
      if (s.pts.empty()) return kFar;
      const double r = std::hypot(x - s.pts[0].x, y - s.pts[0].y);
      if (s.fill && r <= s.radius) return 0.0;
      return std::abs(r - s.radius);
    }
    case Shape::kText: {
      if (s.pts.empty() || s.text.empty()) return kFar;
      Pt q[4];
      TextCorners(s, q);
      if (Inside(q, 4, x, y)) return 0.0;
      double d = kFar;
      for (int i = 0; i < 4; ++i) d = std::min(d, SegDist(q[i], q[(i + 1) % 4], x, y));
      return d;
    }
  }
  return kFar;
}

namespace {

// The part [t0, t1] of the segment a + t (b - a), t in [0, 1], inside the
// convex quadrilateral q; false when it misses it.
bool ClipToQuad(Pt a, Pt b, const Pt q[4], double& t0, double& t1) {
  // Orientation of the quadrilateral: inside lies left of counter-clockwise edges.
  double area = 0.0;
  for (int i = 0; i < 4; ++i) area += q[i].x * q[(i + 1) % 4].y - q[(i + 1) % 4].x * q[i].y;
  const double orient = area >= 0.0 ? 1.0 : -1.0;
  t0 = 0.0;
  t1 = 1.0;
  const double dx = b.x - a.x, dy = b.y - a.y;
  for (int i = 0; i < 4; ++i) {
    const Pt e0 = q[i], e1 = q[(i + 1) % 4];
    // Inside when cross(e1 - e0, p - e0) * orient >= 0.
    const double ex = e1.x - e0.x, ey = e1.y - e0.y;
    const double num = orient * (ex * (a.y - e0.y) - ey * (a.x - e0.x));
    const double den = orient * (ex * dy - ey * dx);
    if (den == 0.0) {
      if (num < 0.0) return false;
      continue;
    }
    const double t = -num / den;
    if (den > 0.0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 >= t1) return false;
  }
  return true;
}

}  // namespace

bool IsHelperLine(const Shape& s) {
  return s.kind == Shape::kPolyline && s.stroke && !s.fill && (s.lineStyle == kDashDot || s.lineStyle == kDashedFine) &&
         s.pts.size() >= 2;
}

void ClearHelperLinesUnderTexts(std::vector<Shape>& shapes) {
  struct Hole {
    Pt q[4];
    Box box;
  };
  const auto isHelper = [](const Shape& s) { return IsHelperLine(s); };
  // Most drawings have few helper lines or none: the texts are measured
  // only where there is one, and the shapes are copied only where one is cut.
  if (std::none_of(shapes.begin(), shapes.end(), isHelper)) return;
  std::vector<Hole> holes;
  for (const Shape& s : shapes) {
    if (s.kind != Shape::kText || s.text.empty() || !(s.height > 0.0) || s.pts.empty()) continue;
    Pt c[4];
    TextCorners(s, c);
    const double m = 0.25 * s.height;
    const double a = s.angleDeg * M_PI / 180.0;
    const double ux = std::cos(a) * m, uy = std::sin(a) * m, vx = -uy, vy = ux;
    Hole h;
    h.q[0] = {c[0].x - ux - vx, c[0].y - uy - vy};
    h.q[1] = {c[1].x + ux - vx, c[1].y + uy - vy};
    h.q[2] = {c[2].x + ux + vx, c[2].y + uy + vy};
    h.q[3] = {c[3].x - ux + vx, c[3].y - uy + vy};
    bool finite = true;
    for (const Pt& p : h.q) {
      finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
      h.box.Add(p.x, p.y);
    }
    if (finite) holes.push_back(h);
  }
  if (holes.empty()) return;
  // The kept pieces of each helper line that is cut, by its index.
  std::vector<std::pair<std::size_t, std::vector<PtList>>> cutLines;
  std::vector<std::pair<double, double>> cuts;
  for (std::size_t index = 0; index < shapes.size(); ++index) {
    const Shape& s = shapes[index];
    if (!isHelper(s)) continue;
    // The kept pieces, joined where they meet at a corner of the polyline.
    std::vector<PtList> pieces;
    bool open = false, cut = false;
    for (std::size_t i = 0; i + 1 < s.pts.size(); ++i) {
      const Pt a = s.pts[i], b = s.pts[i + 1];
      cuts.clear();
      Box seg;
      seg.Add(a.x, a.y);
      seg.Add(b.x, b.y);
      for (const Hole& h : holes) {
        if (seg.empty || h.box.x0 > seg.x1 || h.box.x1 < seg.x0 || h.box.y0 > seg.y1 || h.box.y1 < seg.y0) continue;
        double t0 = 0.0, t1 = 0.0;
        if (ClipToQuad(a, b, h.q, t0, t1)) cuts.push_back({t0, t1});
      }
      cut = cut || !cuts.empty();
      std::sort(cuts.begin(), cuts.end());
      // The kept stretches of this segment.
      std::vector<std::pair<double, double>> kept;
      double from = 0.0;
      for (const auto& [c0, c1] : cuts) {
        if (c0 > from) kept.push_back({from, c0});
        from = std::max(from, c1);
      }
      if (from < 1.0) kept.push_back({from, 1.0});
      for (const auto& [u0, u1] : kept) {
        const Pt p0{a.x + u0 * (b.x - a.x), a.y + u0 * (b.y - a.y)};
        const Pt p1{a.x + u1 * (b.x - a.x), a.y + u1 * (b.y - a.y)};
        if (open && u0 == 0.0) pieces.back().push_back(p1);
        else pieces.push_back({p0, p1});
      }
      open = !kept.empty() && kept.back().second == 1.0;
    }
    if (cut) cutLines.emplace_back(index, std::move(pieces));
  }
  if (cutLines.empty()) return;
  std::vector<Shape> out;
  out.reserve(shapes.size() + cutLines.size());
  auto next = cutLines.begin();
  for (std::size_t index = 0; index < shapes.size(); ++index) {
    Shape& s = shapes[index];
    if (next == cutLines.end() || next->first != index) {
      out.push_back(std::move(s));
      continue;
    }
    for (auto& p : next->second) {
      Shape piece = s;
      piece.pts = std::move(p);
      out.push_back(std::move(piece));
    }
    ++next;
  }
  shapes = std::move(out);
}

}  // namespace grum::kurvex
