#include "platform/kurvex/scene2d.h"

#include <algorithm>
#include <cmath>

#include "platform/kurvex/text.h"
#include "platform/rtf/rtf_text.h"

namespace grum::kurvex {
namespace {

constexpr double kPi = 3.14159265358979323846;

bool Finite(Pt p) { return std::isfinite(p.x) && std::isfinite(p.y); }
Pt Add(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
Pt Sub(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
Pt Mul(Pt a, double k) { return {a.x * k, a.y * k}; }
double Len(Pt a) { return std::hypot(a.x, a.y); }
Pt Unit(Pt a) {
  const double l = Len(a);
  return l > 0.0 ? Pt{a.x / l, a.y / l} : Pt{0.0, 0.0};
}
Pt Left(Pt u) { return {-u.y, u.x}; }  // turned by +90 degrees
Pt Lerp(Pt a, Pt b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
double Dot(Pt a, Pt b) { return a.x * b.x + a.y * b.y; }

// Builds the shapes of one primitive with its attributes.
class Builder {
 public:
  Builder(const Attr& a, std::vector<Shape>& out) : a_(a), out_(out) {
    color_ = a.color & 0xFFFFFF;
    pen_ = PenPxForWidth(a.width);
  }
  int color() const { return color_; }
  void Push(Shape s) { out_.push_back(std::move(s)); }
  double pen() const { return pen_; }

  Shape Base(Shape::Kind k) const {
    Shape s;
    SetBase(s, k);
    return s;
  }
  // A new shape with the attributes, made in place at the end of the output:
  // tens of thousands of them are not moved there one by one.
  Shape& New(Shape::Kind k) {
    Shape& s = out_.emplace_back();
    SetBase(s, k);
    return s;
  }
  void SetBase(Shape& s, Shape::Kind k) const {
    s.kind = k;
    s.color = color_;
    s.fillColor = a_.color;
    s.fillAlpha = GetFlagByte(a_.color) ? 0.5 : 1.0;
    s.lineStyle = a_.style;
    s.penPx = pen_;
    s.pickId = a_.pickId;
  }
  // A line in the pen of the attributes.
  void Line(Pt p, Pt q) { Polyline({p, q}); }
  void Polyline(PtList pts, int style = -1, double pen = -1.0) {
    Shape& s = New(Shape::kPolyline);
    s.pts = std::move(pts);
    if (style >= 0) s.lineStyle = style;
    if (pen > 0.0) s.penPx = pen;
    s.stroke = s.lineStyle != kNoLine;
  }
  // A closed figure by the fill rule of the attributes.
  void Closed(PtList pts) {
    Shape& s = New(Shape::kPolygon);
    s.pts = std::move(pts);
    ApplyFillRule(s);
  }
  void ApplyFillRule(Shape& s) const {
    if (a_.width == kFilled) {
      s.fill = true;
      // A hairline in the fill colour closes the seams between touching areas.
      s.stroke = a_.style != kNoLine;
      s.lineStyle = kSolid;
      s.penPx = 0.5;
      s.color = a_.color & 0xFFFFFF;
    } else {
      s.fill = false;
      s.stroke = a_.style != kNoLine;
    }
  }
  // Always filled in the pen colour (arrow heads).
  void Solid(PtList pts) {
    Shape& s = New(Shape::kPolygon);
    s.pts = std::move(pts);
    s.fill = true;
    s.fillColor = color_;
    s.fillAlpha = 1.0;
    s.stroke = true;
    s.lineStyle = kSolid;
    s.penPx = 0.5;
  }
  // A light tint of the colour under a symbol.
  void Tint(PtList pts, double alpha) {
    Shape& s = New(Shape::kPolygon);
    s.pts = std::move(pts);
    s.fill = true;
    s.stroke = false;
    s.fillColor = color_;
    s.fillAlpha = alpha;
  }
  void Circle(Pt c, double r, bool filled, int fillColor) {
    Shape& s = New(Shape::kArc);
    s.pts = {c};
    s.radius = r;
    s.startAngle = 0.0;
    s.sweep = 2.0 * kPi;
    s.fill = filled;
    s.fillColor = fillColor;
    s.fillAlpha = 1.0;
    s.lineStyle = kSolid;
    s.penPx = std::min(pen_, 1.0);
  }
  void Text(Pt at, double angle, double height, const std::string& text, int hAlign, int vAlign) {
    if (text.empty() || !(height > 0.0) || !std::isfinite(height)) return;
    Shape& s = New(Shape::kText);
    s.pts = {at};
    s.text = text;
    s.height = height;
    s.angleDeg = angle;
    s.hAlign = hAlign;
    s.vAlign = vAlign;
  }
  // Arrow from `from` to the tip `to` with a filled head of length `head`.
  void Arrow(Pt from, Pt to, double head) {
    const Pt d = Sub(to, from);
    const double l = Len(d);
    if (!(l > 0.0)) return;
    const Pt u = Mul(d, 1.0 / l);
    head = std::min(head, 0.6 * l);
    if (!(head > 0.0)) {
      Line(from, to);
      return;
    }
    const Pt n = Left(u);
    const Pt base = Sub(to, Mul(u, head));
    Line(from, Add(base, Mul(u, head * 0.3)));
    Solid({to, Add(base, Mul(n, head / 3.0)), Sub(base, Mul(n, head / 3.0))});
  }
  // Zigzag spring from p to q with amplitude w.
  void Spring(Pt p, Pt q, double w) {
    const Pt d = Sub(q, p);
    const double l = Len(d);
    if (!(l > 0.0)) return;
    const Pt u = Mul(d, 1.0 / l);
    const Pt n = Left(u);
    PtList pts;
    pts.reserve(10);
    pts.push_back(p);
    const double lead = 0.2 * l;
    pts.push_back(Add(p, Mul(u, lead)));
    const int teeth = 6;
    const double step = (l - 2.0 * lead) / teeth;
    for (int k = 0; k < teeth; ++k) {
      const double side = (k % 2 == 0) ? 1.0 : -1.0;
      pts.push_back(Add(Add(p, Mul(u, lead + step * (k + 0.5))), Mul(n, side * w)));
    }
    pts.push_back(Sub(q, Mul(u, lead)));
    pts.push_back(q);
    Polyline(std::move(pts), kSolid);
  }
  // Ground line through c across u (width 2 half), hatched towards -u.
  void Ground(Pt c, Pt u, double half, double size, bool hatch) {
    const Pt n = Left(u);
    Polyline({Add(c, Mul(n, half)), Sub(c, Mul(n, half))}, kSolid);
    if (!hatch) return;
    const int ticks = 5;
    const double t = 0.35 * size;
    for (int k = 0; k < ticks; ++k) {
      const Pt s = Add(c, Mul(n, -half + (2.0 * half) * (k + 0.5) / ticks));
      const Pt e = Add(Sub(s, Mul(u, t)), Mul(n, -t * 0.8));
      Polyline({s, e}, kSolid, std::min(pen_, 1.0));
    }
  }

 private:
  const Attr& a_;
  std::vector<Shape>& out_;
  int color_ = 0;
  double pen_ = 1.0;
};

// A reading angle in (-90, 90] for a direction, with the flipped direction.
double ReadingAngle(Pt& dir) {
  double ang = std::atan2(dir.y, dir.x) * 180.0 / kPi;
  if (ang > 90.0 + 1e-9 || ang <= -90.0 + 1e-9) {
    dir = Mul(dir, -1.0);
    ang = std::atan2(dir.y, dir.x) * 180.0 / kPi;
  }
  return ang;
}

// Label beyond the tail of an arrow of direction u (the label sits on the
// side the arrow comes from).
void LabelBeyond(Builder& b, Pt tail, Pt u, double h, const std::string& text, int hAlignVertical) {
  const double g = 0.35 * h;
  if (std::abs(u.y) >= std::abs(u.x)) {
    if (u.y < 0.0) b.Text({tail.x, tail.y + g}, 0.0, h, text, hAlignVertical, 0);
    else b.Text({tail.x, tail.y - g}, 0.0, h, text, hAlignVertical, 2);
  } else {
    if (u.x > 0.0) b.Text({tail.x - g, tail.y}, 0.0, h, text, 2, 1);
    else b.Text({tail.x + g, tail.y}, 0.0, h, text, 0, 1);
  }
}

void ExpandPointLoad(const Prim2D& p, double sth, Builder& b) {
  const Pt tip = p.pts[0];
  const Pt hv = p.pts[1];
  const double len = p.p[0];
  const double head = Len(hv);
  if (!(head > 0.0) || !(len > 0.0) || !std::isfinite(len)) return;
  const Pt u = Mul(hv, 1.0 / head);
  const Pt tail = Sub(tip, Mul(u, len));
  b.Arrow(tail, tip, head);
  const double h = sth > 0.0 ? sth : (p.p[1] > 0.0 ? p.p[1] : len / 3.0);
  LabelBeyond(b, tail, u, h, p.text, 1);
}

void ExpandLineLoad(const Prim2D& p, double sth, Builder& b) {
  const Pt b1 = p.pts[0], b2 = p.pts[1], hv = p.pts[2];
  const double o1 = p.p[0], o2 = p.p[1];
  const double head = Len(hv);
  const double span = Len(Sub(b2, b1));
  if (!(head > 0.0) || !(span > 0.0) || !std::isfinite(o1) || !std::isfinite(o2)) return;
  const Pt u = Mul(hv, 1.0 / head);
  const Pt t1 = Sub(b1, Mul(u, o1));
  const Pt t2 = Sub(b2, Mul(u, o2));
  if (p.attr.flag != 0 && p.attr.width == kFilled) b.Tint({b1, t1, t2, b2}, 0.18);
  b.Polyline({b1, t1, t2, b2, b1}, -1, -1.0);
  // Arrows about half the band's height apart, at least one at each end.
  const double avg = 0.5 * (std::abs(o1) + std::abs(o2));
  const double spacing = std::max(1.5 * head, 0.5 * avg);
  int n = static_cast<int>(std::lround(std::min(span / spacing, 1000.0))) + 1;
  n = std::clamp(n, 2, 200);
  for (int k = 0; k < n; ++k) {
    const double t = static_cast<double>(k) / (n - 1);
    const Pt base = Lerp(b1, b2, t);
    const double o = o1 + (o2 - o1) * t;
    if (std::abs(o) < 1e-12) continue;
    const Pt top = Sub(base, Mul(u, o));
    b.Arrow(top, base, std::min(head, 0.6 * std::abs(o)));
  }
  const double h = sth > 0.0 ? sth : (p.p[2] > 0.0 ? p.p[2] : head * 4.0 / 3.0);
  // The labels sit beyond the top line, at its ends; a uniform load is
  // labelled once, in the middle.
  const Pt outer = (o1 + o2 >= 0.0) ? Mul(u, -1.0) : u;
  Pt along = Sub(b2, b1);
  const double ang = ReadingAngle(along);
  const bool flipped = Dot(along, Sub(b2, b1)) < 0.0;
  const bool above = Dot(Left(along), outer) >= 0.0;
  const double g = 0.35 * h;
  // An end label runs along the top line from its end: where the line
  // rises under it (the other end's ordinate is longer), it is lifted by
  // that rise over its width, so the line does not cross it.
  auto place = [&](Pt at, const std::string& text, int hAlign, Pt toward) {
    double rise = 0.0;
    const Pt run = Sub(toward, at);
    const double l = Len(run);
    if (hAlign != 1 && l > 0.0) rise = std::max(0.0, Dot(run, outer) * std::min(1.0, MeasureText(text).width * h / l));
    b.Text(Add(at, Mul(outer, g + rise)), ang, h, text, hAlign, above ? 0 : 2);
  };
  const Pt top1 = o1 * (o1 + o2) >= 0.0 ? t1 : b1;
  const Pt top2 = o2 * (o1 + o2) >= 0.0 ? t2 : b2;
  if (p.text2.empty() || p.text2 == p.text) {
    // Over a sloping top line the middle label stands beyond its outer end,
    // so the line does not run through it.
    const Pt mid = Lerp(top1, top2, 0.5);
    const double beyond = std::max({0.0, Dot(Sub(top1, mid), outer), Dot(Sub(top2, mid), outer)});
    place(Add(mid, Mul(outer, beyond)), p.text, 1, top2);
  } else {
    place(top1, p.text, flipped ? 2 : 0, top2);
    place(top2, p.text2, flipped ? 0 : 2, top1);
  }
}

void ExpandMomentLoad(const Prim2D& p, double sth, Builder& b) {
  const Pt c = p.pts[0];
  const double size = p.p[0];
  if (!(size > 0.0) || !std::isfinite(size)) return;
  const double r = size / 2.0;
  const double head = std::min(std::max(Len(p.pts[1]), 0.25 * r), r);
  // Three quarters of a circle over the top, open towards the beam, turning
  // counter-clockwise, the head at its end.
  const double a0 = -60.0 * kPi / 180.0;
  const double a1 = 210.0 * kPi / 180.0;
  Shape arc = b.Base(Shape::kArc);
  arc.pts = {c};
  arc.radius = r;
  arc.startAngle = a0;
  arc.sweep = (a1 - a0) - 0.7 * head / r;
  arc.fill = false;
  arc.lineStyle = kSolid;
  b.Push(arc);
  const Pt end{c.x + r * std::cos(a1), c.y + r * std::sin(a1)};
  const Pt tangent{-std::sin(a1), std::cos(a1)};
  const Pt base = Sub(end, Mul(tangent, head));
  const Pt n = Left(tangent);
  b.Solid({end, Add(base, Mul(n, head / 3.0)), Sub(base, Mul(n, head / 3.0))});
  const double h = sth > 0.0 ? sth : (p.p[1] > 0.0 ? p.p[1] : size * 2.0 / 3.0);
  b.Text({c.x + 0.75 * r, c.y + r + 0.3 * h}, 0.0, h, p.text, 0, 0);
}

// Bedding: a spring hanging from the middle of the band's lower edge down
// to hatched ground, the label beside it; the band itself shows the extent.
void ExpandBedding(const Prim2D& p, double sth, Builder& b) {
  Pt c = p.pts[0];
  const Pt dv = p.pts[1];
  const double size = p.p[0];
  if (!(size > 0.0) || !std::isfinite(size)) return;
  const double depth = Len(dv);
  const Pt u = depth > 0.0 ? Mul(dv, 1.0 / depth) : Pt{0.0, -1.0};  // into the ground
  const double h = sth > 0.0 ? sth : (p.p[1] > 0.0 ? p.p[1] : size);
  // Spring and label side by side, the pair centred on the band, so that a
  // long label stays within a short band instead of running into the next
  // support.
  if (std::abs(u.y) >= std::abs(u.x)) c.x -= (0.6 * size + MeasureText(p.text).width * h) / 2.0;
  const Pt top = Add(c, Mul(u, depth / 2.0));
  const Pt foot = Add(top, Mul(u, 1.5 * size));
  b.Spring(top, foot, 0.3 * size);
  b.Ground(foot, Mul(u, -1.0), 0.5 * size, 0.7 * size, true);
  const Pt mid = Lerp(top, foot, 0.5);
  if (std::abs(u.y) >= std::abs(u.x)) {
    // Beside the spring's middle, its box (accents and descenders included)
    // clear of the band's edge when the label is higher than the spring.
    const TextExtent e = MeasureText(p.text);
    double y = mid.y;
    if (u.y < 0.0) y = std::min(y, top.y - (e.ascent - 0.5) * h - 0.2 * h);
    else y = std::max(y, top.y + (e.descent + 0.5) * h + 0.2 * h);
    b.Text({mid.x + 0.6 * size, y}, 0.0, h, p.text, 0, 1);
  } else {
    b.Text({mid.x, mid.y + 0.6 * size}, 0.0, h, p.text, 1, 0);
  }
}

// Support symbols as on structural drawings: a triangle for a hinged support
// (with a second line under it when it may slide), a spring for an elastic
// one, a hatched plate for a clamped one, a curl for a rotational spring.
void ExpandSupport(const Prim2D& p, Builder& b) {
  const Pt at = p.pts[0];
  const Pt v = p.pts[1];
  // The vector's length is the size of a label; the symbol is drawn a few
  // times as tall, as supports are on structural drawings.
  const double s = 2.5 * Len(v);
  if (!(s > 0.0) || !std::isfinite(s)) return;
  Pt u = Mul(v, 2.5 / s);  // from the base up to the supported point
  double along = p.p[0], across = p.p[1], rot = p.p[2];
  if (!std::isfinite(along)) along = 0.0;
  if (!std::isfinite(across)) across = 0.0;
  if (!std::isfinite(rot)) rot = 0.0;
  const bool hatch = p.i[0] != 0;
  // Only a restraint across: the same symbol turned onto that direction.
  if (along == 0.0 && across != 0.0) {
    u = Left(u);
    along = across;
    across = 0.0;
  }
  if (along == 0.0 && rot == 0.0) {  // free node: a hinge circle
    b.Circle(at, 0.15 * s, true, 0xFFFFFF);
    return;
  }
  const Pt n = Left(u);
  if (rot > 0.0) {  // rotational spring: a curl round the node
    Shape curl = b.Base(Shape::kArc);
    curl.pts = {at};
    curl.radius = 0.35 * s;
    curl.startAngle = std::atan2(-u.y, -u.x) + 0.35;
    curl.sweep = 2.0 * kPi - 0.7;
    curl.fill = false;
    curl.lineStyle = kSolid;
    b.Push(curl);
  }
  if (along == 0.0) {  // only the rotation held: a plate beside the node
    if (rot < 0.0) {
      const Pt c = Sub(at, Mul(u, 0.45 * s));
      b.Polyline({Add(c, Mul(n, 0.7 * s)), Sub(c, Mul(n, 0.7 * s))}, kSolid);
      b.Ground(Sub(c, Mul(u, 0.2 * s)), u, 0.7 * s, s, hatch);
    }
    b.Circle(at, 0.12 * s, true, 0xFFFFFF);
    return;
  }
  if (along > 0.0) {  // elastic: spring down to the ground
    const Pt foot = Sub(at, Mul(u, 1.2 * s));
    b.Spring(at, foot, 0.22 * s);
    if (rot < 0.0) {
      b.Polyline({Add(foot, Mul(n, 0.6 * s)), Sub(foot, Mul(n, 0.6 * s))}, kSolid, b.pen() + 1.0);
      b.Ground(Sub(foot, Mul(u, 0.12 * s)), u, 0.6 * s, s, hatch);
    } else {
      b.Ground(foot, u, 0.6 * s, s, hatch);
    }
    if (across == 0.0) b.Circle(at, 0.1 * s, true, 0xFFFFFF);
    return;
  }
  if (rot < 0.0) {  // clamped: a thick plate under the node, hatched
    b.Polyline({Add(at, Mul(n, 0.8 * s)), Sub(at, Mul(n, 0.8 * s))}, kSolid, b.pen() + 1.0);
    if (across == 0.0) {  // it may slide: a second line under a gap
      const Pt g = Sub(at, Mul(u, 0.25 * s));
      b.Ground(g, u, 0.8 * s, s, hatch);
    } else {
      b.Ground(Sub(at, Mul(u, 0.02 * s)), u, 0.8 * s, s, hatch);
    }
    return;
  }
  // Hinged: triangle with its apex at the node.
  const Pt base = Sub(at, Mul(u, 0.9 * s));
  b.Closed({at, Add(base, Mul(n, 0.55 * s)), Sub(base, Mul(n, 0.55 * s))});
  if (across != 0.0) {
    b.Ground(base, u, 0.8 * s, s, hatch);
    if (across > 0.0) b.Spring(Add(base, Mul(n, 0.8 * s)), Add(base, Mul(n, 1.5 * s)), 0.12 * s);
  } else {
    const Pt g = Sub(base, Mul(u, 0.2 * s));
    b.Polyline({Add(base, Mul(n, 0.8 * s)), Sub(base, Mul(n, 0.8 * s))}, kSolid);
    b.Ground(g, u, 0.8 * s, s, hatch);
  }
  if (rot == 0.0) b.Circle(at, 0.12 * s, true, 0xFFFFFF);
}

void ExpandDimension(const Prim2D& p, Builder& b) {
  const Pt p1 = p.pts[0], p2 = p.pts[1], off = p.pts[2];
  const Pt l1 = Add(p1, off), l2 = Add(p2, off);
  const double len = Len(Sub(l2, l1));
  if (!(len > 0.0) || !std::isfinite(len)) return;
  const Pt dir = Mul(Sub(l2, l1), 1.0 / len);
  double h = std::abs(p.p[0]);
  if (!(h > 0.0) || !std::isfinite(h)) h = len / 15.0;
  const double gap = (p.p[1] > 0.0 && std::isfinite(p.p[1])) ? p.p[1] : 0.3 * h;
  // Extension lines from near the measured points a little past the line.
  const double offLen = Len(off);
  if (offLen > 0.0) {
    const Pt ou = Mul(off, 1.0 / offLen);
    // They start a little off the measured points and reach at most a few
    // text heights back from the line, so they do not cross the drawing.
    const double reach = std::max(0.0, std::min(offLen - std::min(0.25 * h, 0.3 * offLen), 3.0 * h));
    b.Polyline({Sub(l1, Mul(ou, reach)), Add(l1, Mul(ou, 0.4 * h))}, kSolid, 1.0);
    b.Polyline({Sub(l2, Mul(ou, reach)), Add(l2, Mul(ou, 0.4 * h))}, kSolid, 1.0);
  }
  const double t = 0.9 * h;
  if (p.i[0] == 1) {  // arrows, turned outside when the span is short
    const bool inside = len >= 2.6 * t;
    b.Polyline({l1, l2}, kSolid, 1.0);
    if (inside) {
      b.Arrow(Lerp(l1, l2, 0.5), l1, t);
      b.Arrow(Lerp(l1, l2, 0.5), l2, t);
    } else {
      b.Arrow(Sub(l1, Mul(dir, 1.6 * t)), l1, t);
      b.Arrow(Add(l2, Mul(dir, 1.6 * t)), l2, t);
    }
  } else {  // oblique ticks, the line running a little past them
    b.Polyline({Sub(l1, Mul(dir, 0.4 * h)), Add(l2, Mul(dir, 0.4 * h))}, kSolid, 1.0);
    const Pt tick = Mul(Unit(Add(dir, Left(dir))), 0.5 * t);
    b.Polyline({Sub(l1, tick), Add(l1, tick)}, kSolid, 2.0);
    b.Polyline({Sub(l2, tick), Add(l2, tick)}, kSolid, 2.0);
  }
  const std::string text = p.text.empty() ? FormatDimension(len, p.i[2]) : p.text;
  Pt rd = dir;
  const double ang = ReadingAngle(rd);
  const Pt up = Left(rd);
  // The text sits between the line and the measured points, or on the far
  // side when the height is negative.
  Pt near = offLen > 0.0 ? Mul(off, -1.0 / offLen) : up;
  if (p.p[0] < 0.0) near = Mul(near, -1.0);
  const bool onUp = Dot(up, near) >= 0.0;
  Pt at;
  int hAlign = 1;
  if (p.i[1] == -1 || p.i[1] == 1) {
    const Pt end = p.i[1] == -1 ? l1 : l2;
    const Pt w = p.i[1] == -1 ? Mul(dir, -1.0) : dir;
    at = Add(end, Mul(w, 0.6 * h + (p.i[0] == 1 ? 1.6 * t : 0.0)));
    hAlign = Dot(w, rd) > 0.0 ? 0 : 2;
  } else {
    at = Lerp(l1, l2, 0.5);
  }
  // The gap is kept by the text's whole box: below the baseline the
  // descenders, above the capitals the accents.
  const TextExtent e = MeasureText(text);
  const double clear = gap + (onUp ? e.descent * h : std::max(0.0, e.ascent - 1.0) * h);
  at = Add(at, Mul(up, onUp ? clear : -clear));
  b.Text(at, ang, h, text, hAlign, onUp ? 0 : 2);
}

void ExpandLeaderText(const Prim2D& p, Builder& b) {
  const Pt at = p.pts[0], end = p.pts[1];
  const double h = p.p[1];
  b.Polyline({at, end}, kSolid, 1.0);
  if (h > 0.0) b.Circle(at, 0.12 * h, true, b.color());
  // Text reads from the end of the leader away from the point; an angle
  // that would put it upside down is turned over and the text ends there.
  double ang = std::fmod(p.p[0], 360.0);
  if (!std::isfinite(ang)) ang = 0.0;
  if (ang < 0.0) ang += 360.0;
  int hAlign = 0;
  if (ang > 90.0 && ang <= 270.0) {
    ang -= 180.0;
    hAlign = 2;
  }
  if (ang > 180.0) ang -= 360.0;
  const double a = ang * kPi / 180.0;
  const Pt rd{std::cos(a), std::sin(a)};
  const Pt pos = Add(end, Mul(rd, hAlign == 0 ? 0.3 * h : -0.3 * h));
  b.Text(pos, ang, h, p.text, hAlign, 1);
}

void ExpandArc(const Prim2D& p, Builder& b) {
  const Pt c = p.pts[0], s = p.pts[1], e = p.pts[2];
  const double r = Len(Sub(s, c));
  if (!(r > 0.0)) return;
  Shape arc = b.Base(Shape::kArc);
  arc.pts = {c};
  arc.radius = r;
  arc.startAngle = std::atan2(s.y - c.y, s.x - c.x);
  const double a1 = std::atan2(e.y - c.y, e.x - c.x);
  double sweep = a1 - arc.startAngle;
  while (sweep <= 0.0) sweep += 2.0 * kPi;
  if (Len(Sub(e, s)) <= 1e-12 * r) sweep = 2.0 * kPi;
  arc.sweep = sweep;
  b.ApplyFillRule(arc);
  b.Push(std::move(arc));
}
}  // namespace

std::string FormatDimension(double length, int form) {
  std::string s = grum::rtf::FormatFixed(length, 2);
  if (form == 1 && s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  return s;
}

void ExpandPrim(const Prim2D& p, double symbolTextHeight, std::vector<Shape>& out) {
  static constexpr std::size_t kNeed[] = {2, 3, 2, 3, 1, 2, 3, 2, 3, 2, 2, 2, 1};
  const std::size_t need = kNeed[static_cast<int>(p.op)];
  if (p.pts.size() < need) return;
  // Non-finite coordinates draw nothing (and so never reach the extents).
  for (const Pt& q : p.pts)
    if (!Finite(q)) return;
  for (double v : p.p)
    if (std::isnan(v)) return;
  Builder b(p.attr, out);
  switch (p.op) {
    case Op::kLine:
      b.Line(p.pts[0], p.pts[1]);
      break;
    case Op::kPolygon:
      b.Closed(p.pts);
      break;
    case Op::kRectangle: {
      const Pt a = p.pts[0], c = p.pts[1];
      b.Closed({a, {c.x, a.y}, c, {a.x, c.y}});
      break;
    }
    case Op::kArc:
      ExpandArc(p, b);
      break;
    case Op::kText:
      if (std::isfinite(p.p[0])) b.Text(p.pts[0], p.p[0], p.p[1], p.text, 0, 0);
      break;
    case Op::kLeaderText:
      ExpandLeaderText(p, b);
      break;
    case Op::kDimension:
      ExpandDimension(p, b);
      break;
    case Op::kPointLoad:
      ExpandPointLoad(p, symbolTextHeight, b);
      break;
    case Op::kLineLoad:
      ExpandLineLoad(p, symbolTextHeight, b);
      break;
    case Op::kMomentLoad:
      ExpandMomentLoad(p, symbolTextHeight, b);
      break;
    case Op::kBedding:
      ExpandBedding(p, symbolTextHeight, b);
      break;
    case Op::kSupport:
      ExpandSupport(p, b);
      break;
    case Op::kMark: {
      const double h = std::abs(p.p[0]) / 2.0;
      if (!std::isfinite(h)) break;
      const Pt c = p.pts[0];
      Shape s = b.Base(Shape::kPolygon);
      s.pts = {{c.x - h, c.y - h}, {c.x + h, c.y - h}, {c.x + h, c.y + h}, {c.x - h, c.y + h}};
      s.fill = true;
      s.stroke = false;
      b.Push(std::move(s));
      break;
    }
  }
}

void Scene2D::ClearDrawing() {
  prims.clear();
  viewSet = false;
  view = Box{};
}

// The axis cross: beside the lower left corner of the drawing, or at the
// world origin; part of the drawing so that it never covers anything.
void Scene2D::AddAxisCross(std::vector<Shape>& out, Box& extent) const {
  const Box box = extent;
  const std::size_t before = out.size();
  double len = box.empty ? 1.0 : 0.05 * std::max(box.Width(), box.Height());
  if (!(len > 0.0)) len = 1.0;
  // The letters as high as the drawing's own texts (their middle height),
  // never smaller than a third of the arrows, and the arrows at least two
  // letters long: in a small picture a twentieth of it would leave the
  // letters a millimetre high.
  std::vector<double> heights;
  for (const Shape& s : out)
    if (s.kind == Shape::kText && !s.text.empty() && s.height > 0.0 && std::isfinite(s.height))
      heights.push_back(s.height);
  double th = 0.3 * len;
  if (!heights.empty()) {
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    const double middle = heights[heights.size() / 2];
    len = std::max(len, 2.0 * middle);
    th = std::max(0.3 * len, middle);
  }
  Pt o{0.0, 0.0};
  if (!axisAtOrigin && !box.empty) o = {box.x0 - 1.8 * len, axisSecondUp ? box.y0 : box.y0 + len};
  const Pt ey{o.x, axisSecondUp ? o.y + len : o.y - len};
  Attr a;
  a.color = RGB(64, 64, 64);
  Builder b(a, out);
  b.Arrow(o, {o.x + len, o.y}, 0.25 * len);
  b.Arrow(o, ey, 0.25 * len);
  b.Text({o.x + len + 0.5 * th, o.y}, 0.0, th, axisX, 0, 1);
  b.Text({ey.x + 0.5 * th, ey.y}, 0.0, th, axisY, 0, axisSecondUp ? 2 : 0);
  for (std::size_t i = before; i < out.size(); ++i) extent.Add(ShapeBox(out[i]));
}

std::vector<Shape> Scene2D::BuildShapes() const {
  std::vector<Shape> out;
  BuildShapes(out);
  return out;
}

void Scene2D::BuildShapes(std::vector<Shape>& out) const { Build(out, nullptr); }

void Scene2D::BuildShapes(std::vector<Shape>& out, Box& extent) const { Build(out, &extent); }

namespace {

// Leader labels (the values written at the points of a diagram) that would
// cover an earlier one are left out, leader and all: on a crowded diagram
// the first label of a place stays legible. False for such a leader label's
// shapes; else the label is one of `labels` from now on.
bool LeaderLabelKept(const std::vector<Shape>& one, std::vector<Box>& labels) {
  Box box;
  for (const Shape& s : one)
    if (s.kind == Shape::kText) box = ShapeBox(s);
  if (box.empty) return true;
  // A sliver of overlap (descenders, rounding) does not count.
  const double sx = 0.1 * box.Height();
  for (const Box& o : labels)
    if (box.x0 + sx < o.x1 && o.x0 + sx < box.x1 && box.y0 + sx < o.y1 && o.y0 + sx < box.y1) return false;
  labels.push_back(box);
  return true;
}

}  // namespace

void Scene2D::Build(std::vector<Shape>& out, Box* wanted) const {
  out.clear();
  out.reserve(prims.size() * 3);
  std::vector<Box> labels;
  std::vector<Shape> one;
  for (const Prim2D& p : prims) {
    if (p.op != Op::kLeaderText) {
      ExpandPrim(p, symbolTextHeight, out);
      continue;
    }
    one.clear();
    ExpandPrim(p, symbolTextHeight, one);
    if (LeaderLabelKept(one, labels)) out.insert(out.end(), one.begin(), one.end());
  }
  ClearHelperLinesUnderTexts(out);
  // An axis cross beside nothing would be the whole picture (an empty
  // position's system): with nothing drawn there is no cross either.
  // The extent in drawing order, as ContentBox adds the shapes up.
  const bool cross = axisShow && !out.empty();
  Box extent;
  if (cross || wanted != nullptr)
    for (const Shape& s : out) extent.Add(ShapeBox(s));
  if (cross) AddAxisCross(out, extent);
  if (wanted != nullptr) *wanted = extent;
  if (highlightId != 0) {
    const int c = highlightColor & 0xFFFFFF;
    for (Shape& s : out) {
      if (s.pickId != highlightId) continue;
      s.color = c;
      if (s.fill && (highlightMode == 0 || s.kind == Shape::kText)) {
        s.fillColor = c;
        s.fillAlpha = 1.0;
      }
    }
  }
}

Box Scene2D::ContentBox() const {
  // As Build takes it, keeping of the shapes only what the extent needs
  // beyond their boxes: the texts (where they cut helper lines, how high
  // the axis letters are) and the helper lines. Thousands of shapes are
  // not kept to be added up.
  std::vector<Shape> kept, one;
  std::vector<Box> labels;
  Box extent;
  bool any = false;
  for (const Prim2D& p : prims) {
    one.clear();
    ExpandPrim(p, symbolTextHeight, one);
    if (p.op == Op::kLeaderText && !LeaderLabelKept(one, labels)) continue;
    for (Shape& s : one) {
      any = true;
      if (s.kind == Shape::kText || IsHelperLine(s)) kept.push_back(std::move(s));
      else extent.Add(ShapeBox(s));
    }
  }
  ClearHelperLinesUnderTexts(kept);
  for (const Shape& s : kept) extent.Add(ShapeBox(s));
  // A cut takes a helper line away only under a text, which stays: what
  // was drawn, however cut, is not nothing.
  if (axisShow && any) AddAxisCross(kept, extent);
  return extent;
}

Box Scene2D::WorldRect() const { return WorldRect(marginsInWorldRect); }

Box Scene2D::WorldRect(bool withMargins) const {
  if (viewSet) return view;
  return WorldRect(withMargins, ContentBox());
}

Box Scene2D::WorldRect(bool withMargins, const std::vector<Shape>& built) const {
  if (viewSet) return view;
  Box b;
  for (const Shape& s : built) b.Add(ShapeBox(s));
  return WorldRect(withMargins, b);
}

Box Scene2D::WorldRect(bool withMargins, const Box& extent) const {
  if (viewSet) return view;
  Box b = extent;
  if (b.empty || !withMargins) return b;
  double m = 0.04 * std::max(b.Width(), b.Height());
  if (!(m > 0.0)) m = 0.5;
  b.x0 -= m;
  b.x1 += m;
  b.y0 -= m;
  b.y1 += m;
  return b;
}

int Scene2D::HitTest(double x, double y, double tol) const {
  if (!std::isfinite(x) || !std::isfinite(y)) return 0;
  return HitTest(BuildShapes(), x, y, tol);
}

int Scene2D::HitTest(const std::vector<Shape>& shapes, double x, double y, double tol) {
  if (!std::isfinite(x) || !std::isfinite(y)) return 0;
  for (auto it = shapes.rbegin(); it != shapes.rend(); ++it) {
    if (it->pickId == 0) continue;
    if (ShapeDistance(*it, x, y) <= tol) return it->pickId;
  }
  return 0;
}

}  // namespace grum::kurvex
