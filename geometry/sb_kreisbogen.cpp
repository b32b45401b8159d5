// Circular arcs and circles.
#include <cmath>

#include "geometry/anglehelpers.h"
#include "geometry/archive.h"
#include "geometry/sbgeo.h"

namespace {

CSBGerade Through(const CSBPunkt& a, const CSBPunkt& b) {
  CSBGerade g;
  g.SetFromTwoPoints(a, b);
  return g;
}

// The shorter way about the circle.
double Fold(double x) { return x > SB_2PI - x ? SB_2PI - x : x; }

}  // namespace

CSBKreisbogen::CSBKreisbogen(const CSBKreisbogen& k) : CSBFlaeche() {
  GeoTypeCode = SB_KREISBOGEN;
  Assign(k);
}

CSBKreisbogen::CSBKreisbogen(const CSBEbene& plane, const CSBPunkt& p1, const CSBPunkt& p2, const CSBPunkt& p3) {
  GeoTypeCode = SB_KREISBOGEN;
  SetFromThreePoints(plane, p1, p2, p3);
}

CSBKreisbogen::CSBKreisbogen(const CSBEbene& plane, double r, double start, double sw) {
  GeoTypeCode = SB_KREISBOGEN;
  Set(plane, r, start, sw);
}

CSBKreisbogen::CSBKreisbogen(const CSBPunkt& p1, const CSBPunkt& p2, const CSBPunkt& p3, double r, double start,
                             double sw) {
  GeoTypeCode = SB_KREISBOGEN;
  Set(p1, p2, p3, r, start, sw);
}

int CSBKreisbogen::IsInvalid() const {
  if (IsDegenerate()) return 1;
  if (!std::isfinite(radius) || !std::isfinite(startAngle) || !std::isfinite(sweep)) return 1;
  return radius <= SB_EPS ? 1 : 0;
}

void CSBKreisbogen::Assign(const CSBKreisbogen& k) {
  const double r = k.radius, s = k.startAngle, w = k.sweep;
  CSBEbene::Assign(k);
  SetArc(r, s, w);
}

void CSBKreisbogen::Set(const CSBEbene& plane, double r, double start, double sw) {
  CSBEbene::Assign(plane);
  SetArc(r, start, sw);
}

void CSBKreisbogen::Set(const CSBPunkt& p1, const CSBPunkt& p2, const CSBPunkt& p3, double r, double start,
                        double sw) {
  SetThreePoints(p1, p2, p3);
  SetArc(r, start, sw);
}

void CSBKreisbogen::SetArc(double r, double start, double sw) {
  radius = std::fabs(r);
  if (!std::isfinite(start) || !std::isfinite(sw)) {
    startAngle = start;  // kept as given: the arc reports itself invalid
    sweep = sw;
    return;
  }
  if (std::fabs(sw) + SB_EPS >= SB_2PI) {
    // A whole turn or more covers the circle.
    startAngle = NormalizeAngle(start);
    sweep = SB_2PI;
    return;
  }
  if (sw < 0) {
    // Clockwise from start: the same points, counter-clockwise from the other end.
    start += sw;
    sw = -sw;
  }
  startAngle = NormalizeAngle(start);
  sweep = sw <= SB_EPS ? SB_2PI : sw;
}

CSBPunkt CSBKreisbogen::PointAtAngle(double phi) const {
  const double a = startAngle + phi;
  CSBPunkt g = origin;
  LocalToGlobal(CSBPunkt(radius * std::cos(a), radius * std::sin(a), 0.0), g);
  return g;
}

int CSBKreisbogen::IsFullCircle() const { return (sweep <= SB_EPS || sweep + SB_EPS >= SB_2PI) ? 1 : 0; }

int CSBKreisbogen::AngleForChord(double chord, double& angle) const {
  if (IsInvalid()) return 0;
  const double s = chord / 2.0 / radius;
  if (!(std::fabs(s) <= 1.0)) return 0;  // longer than the diameter
  angle = 2.0 * std::asin(s);
  return 1;
}

int CSBKreisbogen::IsOnEdge(const CSBPunkt& p, double* angle, int inRange) const {
  if (IsInvalid()) return 0;
  double u, v;
  if (!GetLocalCoords(p, u, v)) return 0;
  CSBPunkt L;
  if (!GlobalToLocal(p, L)) return 0;
  if (std::fabs(L.Length() - radius) > SB_EPS) return 0;
  double alpha;
  if (!CSBVektor(L).AngleInPlane(alpha, g_sbEbeneXY)) return 0;
  const double phi = NormalizeAngle(alpha - startAngle);
  if (angle) *angle = phi;
  if (!inRange) return 1;
  return (IsFullCircle() || phi <= sweep + SB_EPS || phi >= SB_2PI - SB_EPS) ? 1 : 0;
}

int CSBKreisbogen::IntersectLine(const CSBGerade& g, std::vector<CSBPunkt>& points) const {
  CSBPunkt pts[2];
  const int n = IntersectLinePoints(g, pts);
  points.assign(pts, pts + n);
  return n;
}

int CSBKreisbogen::ContainsPoint(const CSBPunkt& p) const {
  if (IsInvalid()) return 0;
  double u, v;
  if (!GetLocalCoords(p, u, v)) return 0;
  CSBPunkt L;
  if (!GlobalToLocal(p, L)) return 0;
  return radius - std::sqrt(L.x * L.x + L.y * L.y) >= -SB_EPS ? 1 : 0;
}

int CSBKreisbogen::DistanceToCircle(const CSBPunkt& p, double& distance, int* side) const {
  if (IsInvalid()) return 0;
  const CSBVektor w = p - origin;
  const double d = w.IsNull() ? -radius : w.Length(1.0) - radius;
  if (side) *side = d > 0 ? 2 : 0;
  distance = std::fabs(d);
  return 1;
}

int CSBKreisbogen::ProjectAngle(const CSBPunkt& p, double& phi, double* distance) const {
  if (IsInvalid()) return 0;
  const CSBGerade L = Through(origin, p);
  if (L.IsDegenerate()) return 0;
  const double len = L.Length(1.0);
  const CSBPunkt F = L.PointAt(radius / len);
  if (distance) *distance = std::fabs(len - radius);
  return IsOnEdge(F, &phi, 0);
}

int CSBKreisbogen::FootOfPerpendicular(const CSBPunkt& p, CSBPunkt& out, double* distance) const {
  double phi;
  if (!ProjectAngle(p, phi, distance)) return 0;
  out = PointAtAngle(phi);
  return 1;
}

int CSBKreisbogen::IsNearerToEnd(const CSBPunkt& p, int& out) const {
  double phi;
  if (!ProjectAngle(p, phi, nullptr)) return 0;
  out = phi >= sweep * 0.5 ? 1 : 0;
  return 1;
}

int CSBKreisbogen::IsAtEndSide(const CSBPunkt& p) const {
  double phi;
  if (!IsOnEdge(p, &phi, 0)) return 0;
  const double a = Fold(phi), b = Fold(std::fabs(phi - sweep));
  return a > b ? 1 : 0;
}

int CSBKreisbogen::TangentAt(double phi, double length, CSBGerade& out) const {
  if (IsInvalid() || length <= SB_EPS) return 0;
  const double a = startAngle + phi;
  const CSBPunkt P(radius * std::cos(a), radius * std::sin(a), 0.0);
  CSBPunkt T(std::cos(a) * length / 2, std::sin(a) * length / 2, 0.0);
  T.RotateInPlane(SB_PI_2, g_sbEbeneXY);
  CSBPunkt s, e;
  if (!LocalToGlobal(P - T, s) || !LocalToGlobal(P + T, e)) return 0;
  out = Through(s, e);
  return 1;
}

int CSBKreisbogen::IntersectLinePoints(const CSBGerade& g, CSBPunkt out[2]) const {
  if (IsInvalid() || g.IsDegenerate()) return 0;
  CSBPunkt P;
  if (Intersect(g, P)) {
    if (IsOnEdge(P, nullptr, 0)) {
      out[0] = P;
      return 1;
    }
    return 0;
  }
  CSBPunkt a, b;
  if (!GlobalToLocal(g.PointAt(0.0), a) || !GlobalToLocal(g.PointAt(1.0), b)) return 0;
  if (std::fabs(a.z) > SB_EPS || std::fabs(b.z) > SB_EPS) return 0;  // parallel, off the plane
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double A = dx * dx + dy * dy;
  const double B = 2 * (dx * a.x + dy * a.y);
  const double C = a.x * a.x + a.y * a.y - radius * radius;
  if (!(std::fabs(A) > SB_EPS)) return 0;
  const double p = B / A / 2, q = C / A, D = p * p - q;
  if (D < 0) return 0;
  // D is the half chord squared in units of the line's parameter: a touch is
  // told by the half chord's length, whatever length the line's direction has.
  const int count = D * A <= SB_EPS ? 1 : 2;
  const double ts[2] = {-p - std::sqrt(D), -p + std::sqrt(D)};
  for (int i = 0; i < count; ++i) {
    const CSBPunkt l(a.x + ts[i] * dx, a.y + ts[i] * dy, 0.0);
    if (!LocalToGlobal(l, out[i])) return 0;
  }
  return count;
}

int CSBKreisbogen::IntersectCircle(const CSBKreisbogen& other, CSBPunkt out[2]) const {
  if (IsInvalid() || other.IsInvalid()) return 0;
  double u, v;
  if (!GetLocalCoords(other.origin, u, v) || !GetLocalCoords(other.origin + other.axis1, u, v) ||
      !GetLocalCoords(other.origin + other.axis2, u, v))
    return 0;
  CSBPunkt c1, c2;
  if (!GlobalToLocal(origin, c1) || !GlobalToLocal(other.origin, c2)) return 0;
  const double x1 = c1.x, y1 = c1.y, x2 = c2.x, y2 = c2.y;
  if (std::fabs(x1 - x2) <= SB_EPS && std::fabs(y1 - y2) <= SB_EPS) return 0;  // concentric
  const double r1 = radius, r2 = other.radius;
  const double A = 2 * (x2 - x1), B = 2 * (y2 - y1);
  const double K = (r1 * r1 - x1 * x1 - y1 * y1) - (r2 * r2 - x2 * x2 - y2 * y2);
  // The radical line A x + B y = K, from its point nearest this centre one
  // unit along: where it meets the plane's axes may lie kilometres away when
  // the centres are almost level, and the crossings lose their digits there.
  // It runs as (1, -A / B) or, nearly upright, as (-B / A, 1).
  const double s = (K - A * x1 - B * y1) / (A * A + B * B);
  double ex = 1.0, ey = 0.0;
  if (std::fabs(B) > SB_EPS) ey = -A / B;
  else ex = -B / A, ey = 1.0;
  const double el = std::hypot(ex, ey);
  CSBPunkt l1(x1 + s * A, y1 + s * B, 0), l2(x1 + s * A + ex / el, y1 + s * B + ey / el, 0);
  CSBPunkt g1, g2;
  if (!LocalToGlobal(l1, g1) || !LocalToGlobal(l2, g2)) return 0;
  return IntersectLinePoints(Through(g1, g2), out);
}

int CSBKreisbogen::SelectNearEnd(CSBPunkt points[2], int count, int atStart, CSBPunkt& out) const {
  if (count < 1 || IsInvalid()) return 0;
  double a0 = 0.0, a1 = 0.0;
  IsOnEdge(points[0], &a0, 0);
  if (count < 2) {
    points[1] = points[0];
    a1 = a0;
  } else {
    IsOnEdge(points[1], &a1, 0);
  }
  double d0 = Fold(std::fabs(a0 - sweep)), d1 = Fold(std::fabs(a1 - sweep));
  a0 = Fold(a0);
  a1 = Fold(a1);
  if (atStart) {
    if (a0 >= d0 && a1 >= d1) return 0;
    if (d0 > a0 && d1 > a1)
      out = a1 > a0 ? points[0] : points[1];
    else
      out = d0 > a0 ? points[0] : points[1];
  } else {
    if (d0 >= a0 && d1 >= a1) return 0;
    if (a0 > d0 && a1 > d1)
      out = d1 > d0 ? points[0] : points[1];
    else
      out = a0 <= d0 ? points[1] : points[0];
  }
  return 1;
}

int CSBKreisbogen::NearestCrossingWithLine(const CSBGerade& g, int atStart, CSBPunkt& out) const {
  CSBPunkt pts[2];
  const int n = IntersectLinePoints(g, pts);
  if (n == 0) return 0;
  return SelectNearEnd(pts, n, atStart, out);
}

int CSBKreisbogen::NearestCrossingWithArc(const CSBKreisbogen& other, int atStart, CSBPunkt& out) const {
  CSBPunkt pts[2];
  const int n = IntersectCircle(other, pts);
  if (n == 0) return 0;
  return SelectNearEnd(pts, n, atStart, out);
}

int CSBKreisbogen::ExtensionTo(const CSBGerade& g, int atEnd, CSBGerade& out) const {
  std::vector<CSBPunkt> pts;
  const int n = IntersectLine(g, pts);
  if (n == 0) return 0;
  bool found = false;
  double bestT = 0.0;
  CSBPunkt best;
  for (int i = 0; i < n; ++i) {
    double t = 0.0;
    if (g.ContainsPoint(pts[static_cast<std::size_t>(i)], t, 1)) continue;  // on g's own segment
    if (!IsOnEdge(pts[static_cast<std::size_t>(i)], nullptr, 1)) continue;  // off the arc
    if (atEnd ? !(t > 1) : !(t < 0)) continue;
    if (!found || (atEnd ? t < bestT : t > bestT)) {
      found = true;
      bestT = t;
      best = pts[static_cast<std::size_t>(i)];
    }
  }
  if (!found) return 0;
  out = Through(atEnd ? g.EndPoint() : g.StartPoint(), best);
  return 1;
}

int CSBKreisbogen::TessellateChords(std::vector<CSBGerade>& out, int n) const {
  if (IsInvalid()) return 0;
  const int k = ArcSegmentCount(sweep, n);
  if (k <= 0 || k > kMaxPieces) return 0;
  const double step = sweep / k;
  out.reserve(out.size() + static_cast<std::size_t>(k));
  for (int j = 0; j < k; ++j) out.push_back(Through(PointAtAngle(j * step), PointAtAngle((j + 1) * step)));
  return k;
}

int CSBKreisbogen::TessellatePoints(std::vector<CSBPunkt>& out, int n) const {
  if (IsInvalid()) return 0;
  const int k = ArcSegmentCount(sweep, n);
  if (k <= 0 || k > kMaxPieces) return 0;
  const double step = sweep / k;
  out.reserve(out.size() + static_cast<std::size_t>(k) + 1);
  for (int j = 0; j <= k; ++j) out.push_back(PointAtAngle(j * step));
  return k + 1;
}

int CSBKreisbogen::SetFromThreePoints(const CSBEbene& plane, const CSBPunkt& p1, const CSBPunkt& p2,
                                      const CSBPunkt& p3) {
  CSBPunkt q[3] = {p1, p2, p3};
  if (plane.IsDegenerate()) {
    SetThreePoints(p1, p2, p3);
  } else {
    CSBEbene::Assign(plane);
    for (CSBPunkt& p : q) {
      CSBPunkt L;
      GlobalToLocal(p, L);
      L.z = 0.0;
      LocalToGlobal(L, p);
    }
  }
  if (IsDegenerate()) return 0;
  // Centre: crossing of the perpendicular bisectors of two chords.
  CSBGerade b12, b13;
  if (!Through(q[0], q[1]).PerpendicularAt(b12, 0.5, 1.0, *this)) return 0;
  if (!Through(q[0], q[2]).PerpendicularAt(b13, 0.5, 1.0, *this)) return 0;
  CSBPunkt P0;
  if (!b12.IntersectionPoint(b13, P0)) return 0;
  double s, m, e;
  if (!Through(P0, q[0]).AngleInPlane(s, *this) || !Through(P0, q[1]).AngleInPlane(m, *this) ||
      !Through(P0, q[2]).AngleInPlane(e, *this))
    return 0;
  const double r = CSBVektor(q[0] - P0).Length(1.0);
  const CSBVektor e1 = UnitE1(), e2 = UnitE2();
  SetAxes(P0, e1, e2);
  // The arc runs from q1 through q2 to q3: counter-clockwise when q2 comes
  // before q3 going that way round, else clockwise.
  const double to3 = NormalizeAngle(e - s), to2 = NormalizeAngle(m - s);
  if (to2 <= to3)
    SetArc(r, s, to3);
  else
    SetArc(r, e, NormalizeAngle(s - e));
  return 1;
}

int CSBKreisbogen::Load(grum::ByteStream& s) {
  const int plane = CSBEbene::Load(s);
  return (plane && s.ReadDouble(radius) && s.ReadDouble(startAngle) && s.ReadDouble(sweep)) ? 1 : 0;
}

int CSBKreisbogen::Save(grum::ByteStream& s) const {
  return (CSBEbene::Save(s) && s.WriteDouble(radius) && s.WriteDouble(startAngle) && s.WriteDouble(sweep)) ? 1 : 0;
}
