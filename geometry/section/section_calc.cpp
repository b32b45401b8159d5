#include "geometry/section/section_calc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <numbers>

namespace grum::section {

namespace {

constexpr double kPi = std::numbers::pi;

double Cross(const Pt& a, const Pt& b) { return a.y * b.z - a.z * b.y; }

double WrapPi(double a) {
  while (a > kPi) a -= 2 * kPi;
  while (a <= -kPi) a += 2 * kPi;
  return a;
}

bool Near(double a, double b, double tol) { return std::fabs(a - b) <= tol; }

double Thickness(const DezWLine& l) { return 0.5 * (l.t1 + l.t2); }

// An outline as vertices with an optional arc centre on the edge to the next vertex.
struct Edge {
  Pt to;
  bool arc = false;
  Pt centre;
};

struct Outline {
  Pt start;
  std::vector<Edge> edges;  // the last edge ends at start

  void LineTo(double y, double z) {
    const Pt last = edges.empty() ? start : edges.back().to;
    if (Near(last.y, y, 1e-12) && Near(last.z, z, 1e-12)) return;
    edges.push_back({{y, z}, false, {}});
  }
  void ArcTo(double cy, double cz, double y, double z) {
    const Pt last = edges.empty() ? start : edges.back().to;
    if (Near(last.y, y, 1e-12) && Near(last.z, z, 1e-12)) return;
    edges.push_back({{y, z}, true, {cy, cz}});
  }
};

// Signed arc sweep from a to b about c along the short way.
double ShortSweep(const Pt& c, const Pt& a, const Pt& b) {
  return WrapPi(std::atan2(b.z - c.z, b.y - c.y) - std::atan2(a.z - c.z, a.y - c.y));
}

void Emit(const Outline& o, std::vector<QSWdefDrawPt>& out) {
  out.push_back({o.start.y, o.start.z, 0, 0});
  Pt prev = o.start;
  for (const Edge& e : o.edges) {
    if (e.arc) {
      const int kind = ShortSweep(e.centre, prev, e.to) >= 0 ? 2 : -2;
      out.push_back({e.centre.y, e.centre.z, kind, 0});
    }
    out.push_back({e.to.y, e.to.z, 1, 0});
    prev = e.to;
  }
}

// The web-and-flanges pattern: one vertical web and horizontal flanges on its
// ends (I, T, channel, angle, or a web alone).
struct IPattern {
  int web = -1, top = -1, bottom = -1;
};

bool FindIPattern(const std::vector<DezWLine>& lines, IPattern& p) {
  double scale = 0;
  for (const DezWLine& l : lines)
    scale = std::max({scale, std::fabs(l.y1), std::fabs(l.y2), std::fabs(l.z1), std::fabs(l.z2), l.t1, l.t2});
  const double tol = 1e-9 * std::max(scale, 1.0);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const DezWLine& w = lines[i];
    if (Near(w.y1, w.y2, tol) && !Near(w.z1, w.z2, tol)) {
      p.web = static_cast<int>(i);
      break;
    }
  }
  if (p.web < 0) return false;
  const DezWLine& w = lines[p.web];
  const double za = std::min(w.z1, w.z2), zb = std::max(w.z1, w.z2);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (static_cast<int>(i) == p.web) continue;
    const DezWLine& f = lines[i];
    const bool horizontal = Near(f.z1, f.z2, tol) && !Near(f.y1, f.y2, tol);
    const bool spans = std::min(f.y1, f.y2) <= w.y1 + tol && std::max(f.y1, f.y2) >= w.y1 - tol;
    if (!horizontal || !spans || Thickness(f) <= 0) return false;
    if (Near(f.z1, za, tol) && p.top < 0) {
      p.top = static_cast<int>(i);
    } else if (Near(f.z1, zb, tol) && p.bottom < 0) {
      p.bottom = static_cast<int>(i);
    } else {
      return false;
    }
  }
  return true;
}

// Which sides of the web a flange reaches out to: bit 1 left, bit 2 right.
int FlangeSides(const DezWLine& f, double yw, double tol) {
  return (std::min(f.y1, f.y2) < yw - tol ? 1 : 0) | (std::max(f.y1, f.y2) > yw + tol ? 2 : 0);
}

int TypeOfPattern(const std::vector<DezWLine>& lines, const IPattern& p) {
  const DezWLine& w = lines[p.web];
  const double tol = 1e-9 * std::max({1.0, std::fabs(w.y1), std::fabs(w.z1), std::fabs(w.z2)});
  const int top = p.top >= 0 ? FlangeSides(lines[p.top], w.y1, tol) : 0;
  const int bottom = p.bottom >= 0 ? FlangeSides(lines[p.bottom], w.y1, tol) : 0;
  if (p.top >= 0 && p.bottom >= 0) {
    if (top == 3 && bottom == 3) return kPtypI;
    if (top == bottom && top != 0) return kPtypChannel;
    return kPtypOther;
  }
  const int one = p.top >= 0 ? top : p.bottom >= 0 ? bottom : -1;
  if (one == 3) return kPtypTee;
  if (one == 1 || one == 2) return kPtypAngle;
  return kPtypOther;
}

std::string Mm(double cm) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", cm * 10);
  return text;
}

bool BuildIOutline(const std::vector<DezWLine>& lines, const IPattern& p, Outline& o, QSWdefSqs& sqs,
                   std::string& why) {
  DezWLine w = lines[p.web];
  if (w.z1 > w.z2) {  // the web runs downwards; its radii follow its ends
    std::swap(w.z1, w.z2);
    std::swap(w.r[0], w.r[2]);
    std::swap(w.r[1], w.r[3]);
  }
  const double yw = w.y1, s = Thickness(w);
  const double hw = s / 2;
  if (!(s > 0)) {
    why = "Der Steg hat keine Dicke.";
    return false;
  }
  // Faces where the web meets the flanges (or its own ends). A flange reaches
  // at least over the web: a channel's flange ends at the web's back.
  double zTopInner = w.z1, zBotInner = w.z2;
  double to = 0, tu = 0, tL = yw - hw, tR = yw + hw, bL = yw - hw, bR = yw + hw;
  if (p.top >= 0) {
    const DezWLine& f = lines[p.top];
    to = Thickness(f);
    tL = std::min(std::min(f.y1, f.y2), yw - hw);
    tR = std::max(std::max(f.y1, f.y2), yw + hw);
    zTopInner = f.z1 + to / 2;
  }
  if (p.bottom >= 0) {
    const DezWLine& f = lines[p.bottom];
    tu = Thickness(f);
    bL = std::min(std::min(f.y1, f.y2), yw - hw);
    bR = std::max(std::max(f.y1, f.y2), yw + hw);
    zBotInner = f.z1 - tu / 2;
  }
  const double webLength = zBotInner - zTopInner;
  if (!(webLength > 0)) {
    why = "Die Flansche sind zusammen dicker, als der Steg hoch ist.";
    return false;
  }
  // Radii only where the web meets a flange; each must fit beside the web and
  // above the other end's radius, or the dimensions make no section.
  const double rTL = p.top >= 0 ? w.r[0] : 0, rTR = p.top >= 0 ? w.r[1] : 0;
  const double rBL = p.bottom >= 0 ? w.r[2] : 0, rBR = p.bottom >= 0 ? w.r[3] : 0;
  const double eps = 1e-9 * std::max(1.0, webLength);
  struct Fit {
    double r, room;
  };
  for (const Fit& f :
       {Fit{rTL, (yw - hw) - tL}, Fit{rTR, tR - (yw + hw)}, Fit{rBL, (yw - hw) - bL}, Fit{rBR, bR - (yw + hw)}}) {
    if (!(f.r >= 0)) {
      why = "Ein Ausrundungsradius ist negativ.";
      return false;
    }
    if (f.r > f.room + eps) {
      why = "Ausrundungsradius r = " + Mm(f.r) + " mm passt nicht neben den Steg: der Flansch ragt dort nur " +
            Mm(std::max(f.room, 0.0)) + " mm über.";
      return false;
    }
  }
  if (rTL + rBL > webLength + eps || rTR + rBR > webLength + eps) {
    why = "Ausrundungsradien r = " + Mm(std::max(rTL + rBL, rTR + rBR) / 2) +
          " mm passen nicht in die lichte Steghöhe von " + Mm(webLength) + " mm.";
    return false;
  }

  if (p.top >= 0) {
    const double zo = zTopInner - to;
    o.start = {tL, zo};
    o.LineTo(tR, zo);
    o.LineTo(tR, zTopInner);
    o.LineTo(yw + hw + rTR, zTopInner);
    o.ArcTo(yw + hw + rTR, zTopInner + rTR, yw + hw, zTopInner + rTR);
  } else {
    o.start = {yw - hw, zTopInner};
    o.LineTo(yw + hw, zTopInner);
  }
  if (p.bottom >= 0) {
    const double zo = zBotInner + tu;
    o.LineTo(yw + hw, zBotInner - rBR);
    o.ArcTo(yw + hw + rBR, zBotInner - rBR, yw + hw + rBR, zBotInner);
    o.LineTo(bR, zBotInner);
    o.LineTo(bR, zo);
    o.LineTo(bL, zo);
    o.LineTo(bL, zBotInner);
    o.LineTo(yw - hw - rBL, zBotInner);
    o.ArcTo(yw - hw - rBL, zBotInner - rBL, yw - hw, zBotInner - rBL);
  } else {
    o.LineTo(yw + hw, zBotInner);
    o.LineTo(yw - hw, zBotInner);
  }
  if (p.top >= 0) {
    o.LineTo(yw - hw, zTopInner + rTL);
    o.ArcTo(yw - hw - rTL, zTopInner + rTL, yw - hw - rTL, zTopInner);
    o.LineTo(tL, zTopInner);
  }
  o.LineTo(o.start.y, o.start.z);

  sqs.hs = webLength;
  sqs.ts = s;
  sqs.bo = p.top >= 0 ? tR - tL : 0;
  sqs.to = to;
  sqs.bu = p.bottom >= 0 ? bR - bL : 0;
  sqs.tu = tu;
  sqs.webCentreY = yw;
  sqs.webCentreZ = 0.5 * (w.z1 + w.z2);
  return true;
}

// The outline with its area positive (ccw) or negative (a hole).
std::vector<QSWdefDrawPt> Oriented(const Outline& o, bool positive) {
  std::vector<QSWdefDrawPt> one;
  Emit(o, one);
  const double area = Integrate(ExpandDrawing(one, kPi / 64)).A;
  if ((area >= 0) == positive) return one;
  Outline r;
  r.start = o.start;
  std::vector<Pt> pts{o.start};
  for (const Edge& e : o.edges) pts.push_back(e.to);
  for (std::size_t k = o.edges.size(); k-- > 0;) {
    const Edge& e = o.edges[k];
    if (e.arc) {
      r.ArcTo(e.centre.y, e.centre.z, pts[k].y, pts[k].z);
    } else {
      r.LineTo(pts[k].y, pts[k].z);
    }
  }
  one.clear();
  Emit(r, one);
  return one;
}

// A rectangle with rounded corners (radius r, 0 for sharp ones), centred at (yc, zc).
Outline RoundedRect(double yc, double zc, double w, double h, double r) {
  const double y0 = yc - w / 2, y1 = yc + w / 2, z0 = zc - h / 2, z1 = zc + h / 2;
  Outline o;
  o.start = {y0 + r, z0};
  o.LineTo(y1 - r, z0);
  if (r > 0) o.ArcTo(y1 - r, z0 + r, y1, z0 + r);
  o.LineTo(y1, z1 - r);
  if (r > 0) o.ArcTo(y1 - r, z1 - r, y1 - r, z1);
  o.LineTo(y0 + r, z1);
  if (r > 0) o.ArcTo(y0 + r, z1 - r, y0, z1 - r);
  o.LineTo(y0, z0 + r);
  if (r > 0) o.ArcTo(y0 + r, z0 + r, y0 + r, z0);
  o.LineTo(o.start.y, o.start.z);
  return o;
}

Outline Circle(double yc, double zc, double r) {
  Outline o;
  o.start = {yc + r, zc};
  o.ArcTo(yc, zc, yc, zc + r);
  o.ArcTo(yc, zc, yc - r, zc);
  o.ArcTo(yc, zc, yc, zc - r);
  o.ArcTo(yc, zc, yc + r, zc);
  return o;
}

// The key points of a channel's top flange (cm): the inner face runs at
// z = -h/2 + tf + slope·(b/2 - y); the root fillet joins it to the web's face,
// the toe rounding to the flange's tip. The bottom flange is its mirror.
struct ChannelPoints {
  Pt rootCentre, rootWeb, rootFace;  // fillet centre, its ends on the web and on the inner face
  Pt toeCentre, toeFace, toeTip;     // rounding centre, its ends on the inner face and on the tip
};

ChannelPoints TopFlange(const RolledDimensions& d) {
  const double h = d.h / 10, b = d.b / 10, tw = d.tw / 10, tf = d.tf / 10, r = d.r / 10, r2 = d.r2 / 10;
  const double m = d.slope, k = std::sqrt(1 + m * m);
  auto inner = [&](double y) { return -h / 2 + tf + m * (b / 2 - y); };
  const Pt n{m / k, 1 / k};  // unit normal of the inner face, away from the material
  ChannelPoints c;
  c.rootCentre = {tw + r, inner(tw + r) + r * k};
  c.rootWeb = {tw, c.rootCentre.z};
  c.rootFace = {c.rootCentre.y - r * n.y, c.rootCentre.z - r * n.z};
  c.toeCentre = {b - r2, inner(b - r2) - r2 * k};
  c.toeTip = {b, c.toeCentre.z};
  c.toeFace = {c.toeCentre.y + r2 * n.y, c.toeCentre.z + r2 * n.z};
  return c;
}

// The exact outline of a rolled shape (cm): solid loops and holes.
void ShapeOutline(const Shape& shape, std::vector<Outline>& solids, std::vector<Outline>& holes, QSWdefSqs& sqs) {
  const RolledDimensions& d = shape.d;
  const double h = d.h / 10, b = d.b / 10, tw = d.tw / 10, tf = d.tf / 10, r = d.r / 10, r2 = d.r2 / 10;
  Outline o;
  switch (d.type) {
    case kPtypChannel: {  // web's back at y = 0, flanges towards +y
      const ChannelPoints c = TopFlange(d);
      o.start = {0, -h / 2};
      o.LineTo(b, -h / 2);
      o.LineTo(b, c.toeTip.z);
      if (r2 > 0) o.ArcTo(c.toeCentre.y, c.toeCentre.z, c.toeFace.y, c.toeFace.z);
      o.LineTo(c.rootFace.y, c.rootFace.z);
      if (r > 0) o.ArcTo(c.rootCentre.y, c.rootCentre.z, c.rootWeb.y, c.rootWeb.z);
      o.LineTo(c.rootWeb.y, -c.rootWeb.z);
      if (r > 0) o.ArcTo(c.rootCentre.y, -c.rootCentre.z, c.rootFace.y, -c.rootFace.z);
      o.LineTo(c.toeFace.y, -c.toeFace.z);
      if (r2 > 0) o.ArcTo(c.toeCentre.y, -c.toeCentre.z, b, -c.toeTip.z);
      o.LineTo(b, h / 2);
      o.LineTo(0, h / 2);
      o.LineTo(0, -h / 2);
      solids.push_back(o);
      sqs.hs = h - 2 * tf, sqs.ts = tw, sqs.bo = sqs.bu = b, sqs.to = sqs.tu = tf;
      break;
    }
    case kPtypAngle: {  // heel at the origin, one leg up (to -z), the other towards +y
      const double t = tw;
      o.start = {0, 0};
      o.LineTo(b, 0);
      o.LineTo(b, -t + r2);
      if (r2 > 0) o.ArcTo(b - r2, -t + r2, b - r2, -t);
      o.LineTo(t + r, -t);
      if (r > 0) o.ArcTo(t + r, -t - r, t, -t - r);
      o.LineTo(t, -h + r2);
      if (r2 > 0) o.ArcTo(t - r2, -h + r2, t - r2, -h);
      o.LineTo(0, -h);
      o.LineTo(0, 0);
      solids.push_back(o);
      sqs.hs = h - t, sqs.ts = t, sqs.bo = 0, sqs.to = 0, sqs.bu = b, sqs.tu = t;
      break;
    }
    case kPtypRectHollow:
      solids.push_back(RoundedRect(0, 0, b, h, r));
      holes.push_back(RoundedRect(0, 0, b - 2 * tw, h - 2 * tw, r2));
      sqs.hs = h - 2 * tw, sqs.ts = tw, sqs.bo = sqs.bu = b, sqs.to = sqs.tu = tw;
      break;
    case kPtypCircHollow:
      solids.push_back(Circle(0, 0, h / 2));
      holes.push_back(Circle(0, 0, h / 2 - tw));
      sqs.hs = h - 2 * tw, sqs.ts = tw, sqs.bo = sqs.bu = h, sqs.to = sqs.tu = tw;
      break;
    default:
      break;
  }
  auto move = [&](Outline& x) {
    x.start.y += shape.dy, x.start.z += shape.dz;
    for (Edge& e : x.edges) e.to.y += shape.dy, e.to.z += shape.dz, e.centre.y += shape.dy, e.centre.z += shape.dz;
  };
  for (Outline& x : solids) move(x);
  for (Outline& x : holes) move(x);
}

// Four axis-parallel walls around one rectangular cell: its outer and inner rectangle.
bool FindRectangularCell(const std::vector<DezWLine>& lines, Outline& outer, Outline& inner, QSWdefSqs& sqs,
                         std::string& why, bool& found) {
  found = false;
  if (lines.size() != 4) return true;
  double scale = 1;
  for (const DezWLine& l : lines)
    scale = std::max({scale, std::fabs(l.y1), std::fabs(l.y2), std::fabs(l.z1), std::fabs(l.z2)});
  const double tol = 1e-9 * scale;
  double yL = 1e300, yR = -1e300, zT = 1e300, zB = -1e300;
  for (const DezWLine& l : lines) {
    if (!Near(l.t1, l.t2, tol) || !(l.t1 > 0)) return true;
    if (!Near(l.y1, l.y2, tol) && !Near(l.z1, l.z2, tol)) return true;
    yL = std::min({yL, l.y1, l.y2}), yR = std::max({yR, l.y1, l.y2});
    zT = std::min({zT, l.z1, l.z2}), zB = std::max({zB, l.z1, l.z2});
  }
  double tl = -1, tr = -1, tt = -1, tb = -1;
  for (const DezWLine& l : lines) {
    const bool vertical = Near(l.y1, l.y2, tol);
    const double lo = vertical ? std::min(l.z1, l.z2) : std::min(l.y1, l.y2);
    const double hi = vertical ? std::max(l.z1, l.z2) : std::max(l.y1, l.y2);
    const double a = vertical ? zT : yL, c = vertical ? zB : yR;
    if (!Near(lo, a, tol) || !Near(hi, c, tol)) return true;  // a wall spans the whole side
    if (vertical && Near(l.y1, yL, tol) && tl < 0)
      tl = l.t1;
    else if (vertical && Near(l.y1, yR, tol) && tr < 0)
      tr = l.t1;
    else if (!vertical && Near(l.z1, zT, tol) && tt < 0)
      tt = l.t1;
    else if (!vertical && Near(l.z1, zB, tol) && tb < 0)
      tb = l.t1;
    else
      return true;
  }
  if (tl < 0 || tr < 0 || tt < 0 || tb < 0 || !(yR - yL > tol) || !(zB - zT > tol)) return true;
  found = true;
  const double iw = (yR - tr / 2) - (yL + tl / 2), ih = (zB - tb / 2) - (zT + tt / 2);
  if (!(iw > 0) || !(ih > 0)) {
    why = "Die Wände füllen die Zelle ganz aus: innen bleibt kein Hohlraum.";
    return false;
  }
  outer = RoundedRect(0.5 * ((yL - tl / 2) + (yR + tr / 2)), 0.5 * ((zT - tt / 2) + (zB + tb / 2)),
                      (yR + tr / 2) - (yL - tl / 2), (zB + tb / 2) - (zT - tt / 2), 0);
  inner = RoundedRect(0.5 * ((yL + tl / 2) + (yR - tr / 2)), 0.5 * ((zT + tt / 2) + (zB - tb / 2)), iw, ih, 0);
  sqs.hs = ih, sqs.ts = 0.5 * (tl + tr), sqs.bo = (yR + tr / 2) - (yL - tl / 2), sqs.to = tt;
  sqs.bu = sqs.bo, sqs.tu = tb;
  return true;
}

Outline PlateOutline(const DezWLine& l) {
  const double dy = l.y2 - l.y1, dz = l.z2 - l.z1;
  const double len = std::hypot(dy, dz);
  Outline o;
  if (len <= 0) {
    o.start = {l.y1, l.z1};
    return o;
  }
  const double ny = -dz / len, nz = dy / len;  // unit normal
  o.start = {l.y1 + ny * l.t1 / 2, l.z1 + nz * l.t1 / 2};
  o.LineTo(l.y1 - ny * l.t1 / 2, l.z1 - nz * l.t1 / 2);
  o.LineTo(l.y2 - ny * l.t2 / 2, l.z2 - nz * l.t2 / 2);
  o.LineTo(l.y2 + ny * l.t2 / 2, l.z2 + nz * l.t2 / 2);
  o.LineTo(o.start.y, o.start.z);
  return o;
}

// ---- thin-walled model ------------------------------------------------------------------

struct Segment {
  int a, b;
  double t;  // mean thickness
};

struct ThinWalled {
  std::vector<Pt> nodes;
  std::vector<Segment> segs;
  int parts = 0;
  bool closed = false;
};

ThinWalled BuildThinWalled(const std::vector<DezWLine>& lines) {
  ThinWalled tw;
  double scale = 1.0;
  for (const DezWLine& l : lines)
    scale = std::max({scale, std::fabs(l.y1), std::fabs(l.y2), std::fabs(l.z1), std::fabs(l.z2)});
  const double tol = 1e-9 * scale;
  auto node = [&](Pt p) {
    for (std::size_t i = 0; i < tw.nodes.size(); ++i)
      if (Near(tw.nodes[i].y, p.y, tol) && Near(tw.nodes[i].z, p.z, tol)) return static_cast<int>(i);
    tw.nodes.push_back(p);
    return static_cast<int>(tw.nodes.size() - 1);
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const DezWLine& l = lines[i];
    const Pt a{l.y1, l.z1}, b{l.y2, l.z2};
    const double dy = b.y - a.y, dz = b.z - a.z, len2 = dy * dy + dz * dz;
    if (len2 <= tol * tol) continue;
    // Split where another line ends on this one.
    std::vector<double> params{0.0, 1.0};
    for (std::size_t j = 0; j < lines.size(); ++j) {
      if (j == i) continue;
      for (const Pt q : {Pt{lines[j].y1, lines[j].z1}, Pt{lines[j].y2, lines[j].z2}}) {
        const double u = ((q.y - a.y) * dy + (q.z - a.z) * dz) / len2;
        if (u <= 1e-12 || u >= 1 - 1e-12) continue;
        const double dist = std::fabs(Cross({q.y - a.y, q.z - a.z}, {dy, dz})) / std::sqrt(len2);
        if (dist <= tol) params.push_back(u);
      }
    }
    std::sort(params.begin(), params.end());
    params.erase(std::unique(params.begin(), params.end(), [](double x, double y) { return y - x < 1e-12; }),
                 params.end());
    for (std::size_t k = 0; k + 1 < params.size(); ++k) {
      const double u0 = params[k], u1 = params[k + 1];
      const int na = node({a.y + u0 * dy, a.z + u0 * dz});
      const int nb = node({a.y + u1 * dy, a.z + u1 * dz});
      const double t = l.t1 + (l.t2 - l.t1) * 0.5 * (u0 + u1);
      tw.segs.push_back({na, nb, t});
    }
  }
  // Parts (connected groups) and cycles.
  std::vector<int> parent(tw.nodes.size());
  for (std::size_t i = 0; i < parent.size(); ++i) parent[i] = static_cast<int>(i);
  std::function<int(int)> root = [&](int x) { return parent[x] == x ? x : parent[x] = root(parent[x]); };
  for (const Segment& s : tw.segs) {
    const int ra = root(s.a), rb = root(s.b);
    if (ra == rb) {
      tw.closed = true;
    } else {
      parent[ra] = rb;
    }
  }
  for (std::size_t i = 0; i < parent.size(); ++i)
    if (root(static_cast<int>(i)) == static_cast<int>(i)) ++tw.parts;
  return tw;
}

// Integral of f·g·t ds over a straight segment with f, g linear.
double LinInt(double fa, double fb, double ga, double gb, double tL) {
  return tL * ((fa * ga + fb * gb) / 3.0 + (fa * gb + fb * ga) / 6.0);
}

// St. Venant torsion of the closed cells (Bredt, with the shared walls of
// several cells): the cells are the bounded faces of the mid-line graph. With
// q_i the shear flow of cell i per unit twist, each cell's compatibility reads
// sum over its walls of (q_i - q_j)·L/t = 2·A_i (q_j = 0 outside), and the
// torsion constant is 2·sum A_i·q_i. Walls with the same face on both sides
// (branches) carry no flow.
double CellTorsion(const ThinWalled& tw) {
  if (!tw.closed || tw.segs.empty()) return 0;
  const std::size_t nh = tw.segs.size() * 2;
  auto from = [&](std::size_t h) { return h % 2 == 0 ? tw.segs[h / 2].a : tw.segs[h / 2].b; };
  auto to = [&](std::size_t h) { return h % 2 == 0 ? tw.segs[h / 2].b : tw.segs[h / 2].a; };
  // Outgoing half-edges of every node, by angle.
  std::vector<std::vector<std::size_t>> out(tw.nodes.size());
  for (std::size_t h = 0; h < nh; ++h) out[from(h)].push_back(h);
  auto angle = [&](std::size_t h) {
    const Pt& a = tw.nodes[from(h)];
    const Pt& b = tw.nodes[to(h)];
    return std::atan2(b.z - a.z, b.y - a.y);
  };
  for (auto& list : out)
    std::sort(list.begin(), list.end(), [&](std::size_t x, std::size_t y) { return angle(x) < angle(y); });
  // The face left of u->v continues with the edge just clockwise of v->u at v.
  auto next = [&](std::size_t h) {
    const std::size_t twin = h ^ 1;
    const auto& list = out[to(h)];
    const std::size_t k = static_cast<std::size_t>(std::find(list.begin(), list.end(), twin) - list.begin());
    return list[(k + list.size() - 1) % list.size()];
  };
  std::vector<int> face(nh, -1);
  std::vector<double> area;
  for (std::size_t h0 = 0; h0 < nh; ++h0) {
    if (face[h0] >= 0) continue;
    const int f = static_cast<int>(area.size());
    double a = 0;
    std::size_t h = h0;
    for (std::size_t guard = 0; face[h] < 0 && guard <= nh; ++guard) {
      face[h] = f;
      a += Cross(tw.nodes[from(h)], tw.nodes[to(h)]) / 2;
      h = next(h);
    }
    area.push_back(a);
  }
  // Bounded faces run counter-clockwise: positive area.
  double scale = 0;
  for (double a : area) scale = std::max(scale, std::fabs(a));
  std::vector<int> cell(area.size(), -1);
  std::vector<double> cellArea;
  for (std::size_t f = 0; f < area.size(); ++f)
    if (area[f] > 1e-12 * scale) {
      cell[f] = static_cast<int>(cellArea.size());
      cellArea.push_back(area[f]);
    }
  const std::size_t n = cellArea.size();
  if (n == 0 || n > 4096) return 0;  // the dense solve is for sections, not meshes
  const std::size_t width = n + 1;
  std::vector<double> flat(n * width, 0.0);
  auto m = [&](std::size_t r) { return flat.data() + r * width; };
  for (std::size_t s = 0; s < tw.segs.size(); ++s) {
    const int fl = face[2 * s], fr = face[2 * s + 1];
    if (fl == fr) continue;
    const Pt& a = tw.nodes[tw.segs[s].a];
    const Pt& b = tw.nodes[tw.segs[s].b];
    const double t = tw.segs[s].t;
    if (!(t > 0)) return 0;  // a wall without thickness closes no cell
    const double flex = std::hypot(b.y - a.y, b.z - a.z) / t;
    const int i = cell[fl], j = cell[fr];
    if (i >= 0) m(i)[i] += flex;
    if (j >= 0) m(j)[j] += flex;
    if (i >= 0 && j >= 0) m(i)[j] -= flex, m(j)[i] -= flex;
  }
  for (std::size_t i = 0; i < n; ++i) m(i)[n] = 2 * cellArea[i];
  // Gauss-Jordan elimination with partial pivoting.
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t piv = c;
    for (std::size_t r = c + 1; r < n; ++r)
      if (std::fabs(m(r)[c]) > std::fabs(m(piv)[c])) piv = r;
    if (!(std::fabs(m(piv)[c]) > 0)) return 0;
    if (piv != c) std::swap_ranges(m(c), m(c) + width, m(piv));
    for (std::size_t r = 0; r < n; ++r) {
      if (r == c) continue;
      const double f = m(r)[c] / m(c)[c];
      for (std::size_t k = c; k <= n; ++k) m(r)[k] -= f * m(c)[k];
    }
  }
  double It = 0;
  for (std::size_t i = 0; i < n; ++i) It += 2 * cellArea[i] * (m(i)[n] / m(i)[i]);
  return It;
}

}  // namespace

Moments Integrate(const std::vector<Loop>& loops) {
  Moments m;
  for (const Loop& loop : loops) {
    const std::size_t n = loop.size();
    for (std::size_t i = 0; i < n; ++i) {
      const Pt& a = loop[i];
      const Pt& b = loop[(i + 1) % n];
      const double c = Cross(a, b);
      m.A += c / 2;
      m.Sy += (a.y + b.y) * c / 6;
      m.Sz += (a.z + b.z) * c / 6;
      m.Iyy += (a.y * a.y + a.y * b.y + b.y * b.y) * c / 12;
      m.Izz += (a.z * a.z + a.z * b.z + b.z * b.z) * c / 12;
      m.Iyz += (a.y * b.z + 2 * a.y * a.z + 2 * b.y * b.z + b.y * a.z) * c / 24;
    }
  }
  return m;
}

std::vector<Loop> ClipBelow(const std::vector<Loop>& loops, int axis, double c) {
  std::vector<Loop> out;
  auto coord = [axis](const Pt& p) { return axis == 0 ? p.y : p.z; };
  for (const Loop& loop : loops) {
    Loop r;
    const std::size_t n = loop.size();
    for (std::size_t i = 0; i < n; ++i) {
      const Pt& a = loop[i];
      const Pt& b = loop[(i + 1) % n];
      const bool ina = coord(a) <= c, inb = coord(b) <= c;
      if (ina) r.push_back(a);
      if (ina != inb) {
        const double u = (c - coord(a)) / (coord(b) - coord(a));
        r.push_back({a.y + u * (b.y - a.y), a.z + u * (b.z - a.z)});
      }
    }
    if (r.size() >= 3) out.push_back(std::move(r));
  }
  return out;
}

double PlasticModulus(const std::vector<Loop>& loops, int axis) {
  const Moments all = Integrate(loops);
  if (all.A <= 0) return 0;
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  for (const Loop& l : loops)
    for (const Pt& p : l) {
      lo = std::min(lo, axis == 0 ? p.y : p.z);
      hi = std::max(hi, axis == 0 ? p.y : p.z);
    }
  for (int it = 0; it < 200 && hi - lo > 1e-13 * std::max(1.0, std::fabs(hi)); ++it) {
    const double mid = 0.5 * (lo + hi);
    (Integrate(ClipBelow(loops, axis, mid)).A < all.A / 2 ? lo : hi) = mid;
  }
  const double c = 0.5 * (lo + hi);
  const Moments below = Integrate(ClipBelow(loops, axis, c));
  const double S = axis == 0 ? all.Sy : all.Sz;
  const double S1 = axis == 0 ? below.Sy : below.Sz;
  return (c * below.A - S1) + ((S - S1) - c * (all.A - below.A));
}

std::vector<Loop> ExpandDrawing(const std::vector<QSWdefDrawPt>& drawing, double maxStep) {
  std::vector<Loop> loops;
  for (std::size_t i = 0; i < drawing.size(); ++i) {
    const QSWdefDrawPt& d = drawing[i];
    if (d.kind == 0 || loops.empty()) {
      loops.emplace_back();
      loops.back().push_back({d.y, d.z});
      continue;
    }
    Loop& loop = loops.back();
    if ((d.kind == 2 || d.kind == -2) && i + 1 < drawing.size()) {
      const Pt c{d.y, d.z}, a = loop.back(), b{drawing[i + 1].y, drawing[i + 1].z};
      const double a1 = std::atan2(a.z - c.z, a.y - c.y);
      double sweep = std::atan2(b.z - c.z, b.y - c.y) - a1;
      if (d.kind == 2) {
        while (sweep <= 0) sweep += 2 * kPi;
      } else {
        while (sweep >= 0) sweep -= 2 * kPi;
      }
      const double r = std::hypot(a.y - c.y, a.z - c.z);
      const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / maxStep)));
      for (int j = 1; j < n; ++j) {
        const double ang = a1 + sweep * j / n;
        loop.push_back({c.y + r * std::cos(ang), c.z + r * std::sin(ang)});
      }
      continue;
    }
    if (!(Near(loop.back().y, d.y, 0) && Near(loop.back().z, d.z, 0))) loop.push_back({d.y, d.z});
  }
  for (Loop& l : loops) {
    if (l.size() > 1 && l.front().y == l.back().y && l.front().z == l.back().z) l.pop_back();
  }
  return loops;
}

bool CheckShape(const RolledDimensions& d, std::string& why) {
  const double h = d.h, b = d.b, tw = d.tw, tf = d.tf, r = d.r, r2 = d.r2;
  for (double v : {h, b, tw, tf, r, r2})
    if (!std::isfinite(v)) {
      why = "Die Abmessungen sind keine Zahlen.";
      return false;
    }
  auto refuse = [&](const std::string& text) {
    why = text;
    return false;
  };
  auto mm = [](double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", v);
    return std::string(text);
  };
  if (!(h > 0) || !(tw > 0)) return refuse("Höhe und Wanddicke müssen größer als 0 sein.");
  if (!(r >= 0) || !(r2 >= 0)) return refuse("Ein Radius ist negativ.");
  switch (d.type) {
    case kPtypI:
      if (!(b > tw)) return refuse("Die Breite b = " + mm(b) + " mm muss größer als die Stegdicke sein.");
      if (!(tf >= 0) || !(2 * tf < h)) return refuse("Die Flansche sind zusammen dicker, als das Profil hoch ist.");
      return true;  // the fillets are checked with the outline
    case kPtypChannel: {
      if (!(b > tw)) return refuse("Die Breite b = " + mm(b) + " mm muss größer als die Stegdicke sein.");
      if (!(tf > 0) || !(2 * tf < h)) return refuse("Die Flansche sind zusammen dicker, als das Profil hoch ist.");
      if (!(d.slope >= 0) || !(d.slope < 1)) return refuse("Die Flanschneigung muss zwischen 0 und 100 % liegen.");
      if (!(tf - d.slope * b / 2 > 0))
        return refuse("Bei dieser Neigung hat der Flansch an seiner Spitze keine Dicke mehr.");
      if (r > b - tw)
        return refuse("Ausrundungsradius r = " + mm(r) + " mm passt nicht neben den Steg: der Flansch ragt nur " +
                      mm(b - tw) + " mm über.");
      const ChannelPoints c = TopFlange(d);
      if (c.rootWeb.z > 1e-12)
        return refuse("Ausrundungsradius r = " + mm(r) + " mm passt nicht in die lichte Steghöhe von " +
                      mm(h - 2 * tf) + " mm.");
      if (c.rootFace.y > c.toeFace.y + 1e-12 || c.toeTip.z < -h / 20 - 1e-12)
        return refuse("Die Radien r1 = " + mm(r) + " mm und r2 = " + mm(r2) + " mm passen nicht auf den Flansch.");
      return true;
    }
    case kPtypAngle:
      if (!(b > 0) || !(tw < std::min(h, b)))
        return refuse("Die Schenkeldicke t = " + mm(tw) + " mm muss kleiner als beide Schenkel sein.");
      if (r2 > tw) return refuse("Der Randradius r2 = " + mm(r2) + " mm ist größer als die Schenkeldicke.");
      if (r + r2 > std::min(h, b) - tw)
        return refuse("Die Radien r1 = " + mm(r) + " mm und r2 = " + mm(r2) + " mm passen nicht auf die Schenkel.");
      return true;
    case kPtypRectHollow:
      if (!(b > 0) || !(2 * tw < std::min(h, b)))
        return refuse("Die Wanddicke t = " + mm(tw) + " mm lässt innen keinen Hohlraum.");
      if (r > std::min(h, b) / 2)
        return refuse("Der äußere Eckradius " + mm(r) + " mm ist größer als die halbe Seite.");
      if (r2 > std::min(h, b) / 2 - tw)
        return refuse("Der innere Eckradius " + mm(r2) + " mm ist größer als die halbe lichte Seite.");
      return true;
    case kPtypCircHollow:
      if (!(2 * tw < h)) return refuse("Die Wanddicke t = " + mm(tw) + " mm lässt innen keinen Hohlraum.");
      return true;
    default:
      return refuse("Unbekannter Profiltyp " + std::to_string(d.type) + ".");
  }
}

std::vector<DezWLine> ShapeWallLines(const RolledDimensions& d) {
  std::vector<DezWLine> lines;
  auto add = [&](double y1, double z1, double y2, double z2, double t) -> DezWLine& {
    DezWLine l;
    l.y1 = y1, l.z1 = z1, l.y2 = y2, l.z2 = z2, l.t1 = l.t2 = t;
    lines.push_back(l);
    return lines.back();
  };
  const double h = d.h / 10, b = d.b / 10, tw = d.tw / 10, tf = d.tf / 10, r = d.r / 10, r2 = d.r2 / 10;
  switch (d.type) {
    case kPtypI: {
      DezWLine& web = add(0, (tf - h) / 2, 0, (h - tf) / 2, tw);
      for (double& x : web.r) x = r;
      if (tf > 0) {
        add(-b / 2, (tf - h) / 2, b / 2, (tf - h) / 2, tf);
        add(-b / 2, (h - tf) / 2, b / 2, (h - tf) / 2, tf);
      }
      break;
    }
    case kPtypChannel: {
      DezWLine& web = add(tw / 2, (tf - h) / 2, tw / 2, (h - tf) / 2, tw);
      web.r[1] = web.r[3] = r;  // the fillets lie on the flanges' side
      add(tw / 2, (tf - h) / 2, b, (tf - h) / 2, tf);
      add(tw / 2, (h - tf) / 2, b, (h - tf) / 2, tf);
      break;
    }
    case kPtypAngle: {
      DezWLine& leg = add(tw / 2, -h, tw / 2, -tw / 2, tw);
      leg.r[3] = r;
      add(tw / 2, -tw / 2, b, -tw / 2, tw);
      break;
    }
    case kPtypRectHollow: {
      // The mid-line: corners of radius (ro + ri) / 2, as the hollow-section standards take it.
      const double a = (b - tw) / 2, c = (h - tw) / 2, rc = std::min({(r + r2) / 2, a, c});
      const Pt corners[4] = {{a - rc, -c + rc}, {a - rc, c - rc}, {-a + rc, c - rc}, {-a + rc, -c + rc}};
      const double start[4] = {-kPi / 2, 0, kPi / 2, kPi};
      constexpr int kSteps = 16;
      std::vector<Pt> pts;
      for (int k = 0; k < 4; ++k) {
        if (rc > 0) {
          for (int j = 0; j <= kSteps; ++j) {
            const double ang = start[k] + (kPi / 2) * j / kSteps;
            pts.push_back({corners[k].y + rc * std::cos(ang), corners[k].z + rc * std::sin(ang)});
          }
        } else {
          pts.push_back(corners[k]);
        }
      }
      for (std::size_t i = 0; i < pts.size(); ++i) {
        const Pt& p = pts[i];
        const Pt& q = pts[(i + 1) % pts.size()];
        if (std::hypot(q.y - p.y, q.z - p.z) > 1e-12) add(p.y, p.z, q.y, q.z, tw);
      }
      break;
    }
    case kPtypCircHollow: {
      constexpr int kSteps = 256;
      const double rm = (h - tw) / 2;
      for (int j = 0; j < kSteps; ++j) {
        const double a1 = 2 * kPi * j / kSteps, a2 = 2 * kPi * (j + 1) / kSteps;
        add(rm * std::cos(a1), rm * std::sin(a1), rm * std::cos(a2), rm * std::sin(a2), tw);
      }
      break;
    }
    default:
      break;
  }
  (void)r2;
  return lines;
}

double ClosedCellTorsion(const std::vector<DezWLine>& lines) { return CellTorsion(BuildThinWalled(lines)); }

bool BuildOutline(const std::vector<DezWLine>& lines, const Shape* shape, std::vector<QSWdefDrawPt>& drawing,
                  std::vector<Loop>& loops, int& profileType, QSWdefSqs& sqs, std::string& why) {
  drawing.clear();
  loops.clear();
  std::vector<Outline> solids, holes;
  IPattern p;
  bool cell = false;
  Outline outer, inner;
  if (shape && shape->d.type != kPtypI) {
    if (!CheckShape(shape->d, why)) return false;
    ShapeOutline(*shape, solids, holes, sqs);
    profileType = shape->d.type;
  } else if (FindIPattern(lines, p)) {
    Outline o;
    if (!BuildIOutline(lines, p, o, sqs, why)) return false;
    solids.push_back(o);
    profileType = TypeOfPattern(lines, p);
  } else if (!FindRectangularCell(lines, outer, inner, sqs, why, cell)) {
    return false;
  } else if (cell) {
    solids.push_back(outer);
    holes.push_back(inner);
    profileType = kPtypRectHollow;
  } else {
    for (const DezWLine& l : lines) solids.push_back(PlateOutline(l));
    profileType = kPtypOther;
  }
  // Solids counter-clockwise in (y, z) so that their areas count positive, holes the other way.
  for (const Outline& o : solids) {
    const std::vector<QSWdefDrawPt> one = Oriented(o, true);
    drawing.insert(drawing.end(), one.begin(), one.end());
  }
  for (const Outline& o : holes) {
    const std::vector<QSWdefDrawPt> one = Oriented(o, false);
    drawing.insert(drawing.end(), one.begin(), one.end());
  }
  loops = ExpandDrawing(drawing, kPi / 720);
  return true;
}

Results Calculate(const std::vector<DezWLine>& lines, const Shape* shape) {
  Results r;
  if (lines.empty()) return r;
  std::vector<Loop> loops;
  int type = kPtypOther;
  if (!BuildOutline(lines, shape, r.drawing, loops, type, r.sqs, r.error)) {
    r.drawing.clear();
    return r;
  }
  const Moments m = Integrate(loops);
  if (!(m.A > 0) || !std::isfinite(m.A)) {
    r.drawing.clear();
    r.error = "Die Wandlinien umschließen keine Fläche.";
    return r;
  }

  // Solid values.
  const double y0 = m.Sy / m.A, z0 = m.Sz / m.A;
  const double Jy2 = m.Iyy - m.A * y0 * y0;  // integral of y² about the centroid
  const double Jz2 = m.Izz - m.A * z0 * z0;
  const double Jyz = m.Iyz - m.A * y0 * z0;
  double ymin = 1e300, ymax = -1e300, zmin = 1e300, zmax = -1e300;
  for (const Loop& l : loops)
    for (const Pt& q : l) {
      ymin = std::min(ymin, q.y), ymax = std::max(ymax, q.y);
      zmin = std::min(zmin, q.z), zmax = std::max(zmax, q.z);
    }
  QSWdefGqs& g = r.gqs;
  g.A = m.A;
  g.y0 = y0;
  g.z0 = z0;
  g.Ayy = Jz2;
  g.Azz = Jy2;
  g.Ayz = Jyz;
  g.phi = 0.5 * std::atan2(2 * Jyz, Jz2 - Jy2);
  g.Byy = Jz2 / std::max(z0 - zmin, zmax - z0);
  g.Bzz = Jy2 / std::max(y0 - ymin, ymax - y0);
  r.wply = PlasticModulus(loops, 1);
  r.wplz = PlasticModulus(loops, 0);

  // Thin-walled values of the mid-lines.
  const ThinWalled tw = BuildThinWalled(lines);
  double It = 0, L = 0;
  for (const DezWLine& l : lines) {
    const double len = std::hypot(l.y2 - l.y1, l.z2 - l.z1);
    L += len;
    It += len * (l.t1 + l.t2) * (l.t1 * l.t1 + l.t2 * l.t2) / 12.0;
    QSWdefTqe e;
    e.y1 = l.y1, e.z1 = l.z1, e.y2 = l.y2, e.z2 = l.z2, e.t1 = l.t1, e.t2 = l.t2;
    e.length = len;
    e.A = len * 0.5 * (l.t1 + l.t2);
    e.It = len * (l.t1 + l.t2) * (l.t1 * l.t1 + l.t2 * l.t2) / 12.0;
    for (int k = 0; k < 4; ++k) e.radii[k] = l.r[k];
    r.elements.push_back(e);
  }
  g.Ito = It;
  // Closed cells carry torsion by their shear flow; It of the section is Ito + Itg.
  g.Itg = CellTorsion(tw);
  if (shape && shape->d.type == kPtypCircHollow) {
    // A ring twists without warping: its torsion constant is exactly its polar moment.
    It = 0;
    g.Ito = 0;
    g.Itg = Jy2 + Jz2;
  }
  double ym = y0, zm = z0, Iw = 0;
  if (!tw.closed && tw.parts == 1 && !tw.segs.empty()) {
    // Thin-walled centroid and second moments.
    double A = 0, Sy = 0, Sz = 0;
    for (const Segment& s : tw.segs) {
      const Pt& a = tw.nodes[s.a];
      const Pt& b = tw.nodes[s.b];
      const double tL = s.t * std::hypot(b.y - a.y, b.z - a.z);
      A += tL, Sy += tL * (a.y + b.y) / 2, Sz += tL * (a.z + b.z) / 2;
    }
    const double cy = Sy / A, cz = Sz / A;
    // Sectorial coordinate with the pole at that centroid, walked from node 0.
    std::vector<double> w(tw.nodes.size(), 0.0);
    std::vector<char> seen(tw.nodes.size(), 0);
    std::vector<int> stack{tw.segs.front().a};
    seen[stack.back()] = 1;
    while (!stack.empty()) {
      const int n = stack.back();
      stack.pop_back();
      for (const Segment& s : tw.segs) {
        if (s.a != n && s.b != n) continue;
        const int other = s.a == n ? s.b : s.a;
        if (seen[other]) continue;
        const Pt& a = tw.nodes[n];
        const Pt& b = tw.nodes[other];
        w[other] = w[n] + Cross({a.y - cy, a.z - cz}, {b.y - a.y, b.z - a.z});
        seen[other] = 1;
        stack.push_back(other);
      }
    }
    double a2 = 0, b2 = 0, c2 = 0, p = 0, q = 0;  // yz, y², z², yw, zw
    for (const Segment& s : tw.segs) {
      const Pt& A_ = tw.nodes[s.a];
      const Pt& B_ = tw.nodes[s.b];
      const double tL = s.t * std::hypot(B_.y - A_.y, B_.z - A_.z);
      const double ya = A_.y - cy, yb = B_.y - cy, za = A_.z - cz, zb = B_.z - cz;
      a2 += LinInt(ya, yb, za, zb, tL);
      b2 += LinInt(ya, yb, ya, yb, tL);
      c2 += LinInt(za, zb, za, zb, tL);
      p += LinInt(ya, yb, w[s.a], w[s.b], tL);
      q += LinInt(za, zb, w[s.a], w[s.b], tL);
    }
    const double det = b2 * c2 - a2 * a2;
    if (det > 0) {
      const double yM = (b2 * q - p * a2) / det;
      const double zM = (a2 * q - p * c2) / det;
      // Normalised sectorial coordinate about the shear centre.
      std::vector<double> wm(w.size());
      for (std::size_t i = 0; i < w.size(); ++i)
        wm[i] = w[i] - yM * (tw.nodes[i].z - cz) + zM * (tw.nodes[i].y - cy);
      double mean = 0;
      for (const Segment& s : tw.segs) {
        const double tL = s.t * std::hypot(tw.nodes[s.b].y - tw.nodes[s.a].y, tw.nodes[s.b].z - tw.nodes[s.a].z);
        mean += tL * (wm[s.a] + wm[s.b]) / 2;
      }
      mean /= A;
      for (const Segment& s : tw.segs) {
        const double tL = s.t * std::hypot(tw.nodes[s.b].y - tw.nodes[s.a].y, tw.nodes[s.b].z - tw.nodes[s.a].z);
        Iw += LinInt(wm[s.a] - mean, wm[s.b] - mean, wm[s.a] - mean, wm[s.b] - mean, tL);
      }
      ym = cy + yM;
      zm = cz + zM;
      g.Ayw = p;
      g.Azw = q;
    }
  }
  g.ym = ym;
  g.zm = zm;
  g.Aww = Iw;

  QSWdefSqs& sq = r.sqs;
  sq.subType = 0;
  sq.Ptyp = type;
  sq.topLeftY = ymin, sq.topLeftZ = zmin;
  sq.topRightY = ymax, sq.topRightZ = zmin;
  sq.bottomRightY = ymax, sq.bottomRightZ = zmax;
  sq.bottomLeftY = ymin, sq.bottomLeftZ = zmax;

  QSWdefTqs& t = r.tqs;
  t.A = m.A;
  t.perimeter = L;
  t.zTop = zmin - z0;
  t.zBottom = zmax - z0;
  t.y0 = y0;
  t.z0 = z0;
  t.yLeft = ymin - y0;
  t.yRight = ymax - y0;
  t.Iyy = Jz2;
  t.Izz = Jy2;
  t.Iyz = Jyz;
  t.It = It;
  t.ym = ym;
  t.zm = zm;
  t.Iw = Iw;
  r.valid = true;
  return r;
}

}  // namespace grum::section
