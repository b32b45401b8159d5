// Bodies along an axis: extrusions between two sections, prisms, bars and
// the pyramid symbol.
#include <cmath>

#include "geometry/conversions.h"
#include "services/numeric/numeric.h"
#include "sketch/detail.h"
#include "sketch/polyfield.h"

using grum::sketch::detail::AllFinite;
using grum::sketch::detail::Finite;

namespace {

int SignClass(double c) { return c < -1e-5 ? -1 : (c > 1e-5 ? 1 : 0); }

}  // namespace

void OrientationAngles(double dx, double dy, double dz, double& A, double& B) {
  const int cx = SignClass(dx), cy = SignClass(dy), cz = SignClass(dz);
  // Components too small to have a sign do not choose the angles: taken
  // as they were, a tiny dz of the wrong sign turns the body half round.
  if (cx == 0) dx = 0.0;
  if (cy == 0) dy = 0.0;
  if (cz == 0) dz = 0.0;
  const double h = Hypot2(dx, dz);  // the axis projected on the x-z plane
  const double A0 = RadToDeg(AtanGuarded(dy, h));
  const double B0 = RadToDeg(AtanGuarded(dz, dx));
  A = 0.0;
  B = 0.0;
  if (cx == 0) {
    if (cy == 0) {
      B = cz > 0 ? 180.0 : 0.0;
    } else if (cy < 0) {
      A = cz == 0 ? -90.0 : (cz < 0 ? 270.0 - A0 : A0 + 270.0);
    } else {
      A = cz == 0 ? 90.0 : (cz < 0 ? 90.0 - A0 : A0 + 90.0);
    }
    return;
  }
  A = cy == 0 ? 0.0 : (cy < 0 ? 270.0 - A0 : 90.0 - A0);
  if (cy == 0 && cz == 0) {
    B = cx < 0 ? 90.0 : 270.0;
  } else if (cz > 0) {
    B = B0 + 180.0;
  } else if (cz < 0) {
    B = B0;
  } else {
    // dz of class zero: B0 is the guarded right angle.
    B = cx < 0 ? B0 : B0 + 180.0;
  }
}

void SectionRotation(double dx, double dy, double dz, double m[3][3]) {
  double A = 0.0, B = 0.0;
  OrientationAngles(dx, dy, dz, A, B);
  CSBMatrix ma, mb;
  ma.Rotate(DegToRad(A), 0.0, 0.0);
  mb.Rotate(0.0, DegToRad(B), 0.0);
  double r[3][3];
  for (int j = 0; j < 3; ++j) {
    const CSBPunkt e(j == 0 ? 1.0 : 0.0, j == 1 ? 1.0 : 0.0, j == 2 ? 1.0 : 0.0);
    const CSBPunkt c = mb.TransformPoint(ma.TransformPoint(e));
    r[0][j] = c.x;
    r[1][j] = c.y;
    r[2][j] = c.z;
  }
  // The table's angles are exact only for components of clear sign (and a
  // guarded right angle is not quite one): the smallest turn from where the
  // local axis went onto the true axis puts section B on the second point.
  double k[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (len > 0.0 && std::isfinite(len)) {
    const double f[3] = {-r[0][2], -r[1][2], -r[2][2]};
    const double t[3] = {dx / len, dy / len, dz / len};
    const double v[3] = {f[1] * t[2] - f[2] * t[1], f[2] * t[0] - f[0] * t[2], f[0] * t[1] - f[1] * t[0]};
    const double c = f[0] * t[0] + f[1] * t[1] + f[2] * t[2];
    if (c < -1.0 + 1e-9) {
      // Opposite (an axis too short to have a sign): half a turn about a
      // perpendicular of the local axis.
      const double e[3] = {std::fabs(f[0]) < 0.5 ? 1.0 : 0.0, std::fabs(f[0]) < 0.5 ? 0.0 : 1.0, 0.0};
      double a[3] = {f[1] * e[2] - f[2] * e[1], f[2] * e[0] - f[0] * e[2], f[0] * e[1] - f[1] * e[0]};
      const double al = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
      for (double& x : a) x /= al;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) k[i][j] = 2.0 * a[i] * a[j] - (i == j ? 1.0 : 0.0);
    } else if (v[0] != 0.0 || v[1] != 0.0 || v[2] != 0.0) {
      const double vx[3][3] = {{0.0, -v[2], v[1]}, {v[2], 0.0, -v[0]}, {-v[1], v[0], 0.0}};
      const double g = 1.0 / (1.0 + c);
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
          double sq = 0.0;
          for (int l = 0; l < 3; ++l) sq += vx[i][l] * vx[l][j];
          k[i][j] += vx[i][j] + sq * g;
        }
    }
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = k[i][0] * r[0][j] + k[i][1] * r[1][j] + k[i][2] * r[2][j];
}

int CPolyField::SetExtrusion(XYZ p1, XYZ p2, XYVector sectionA, XYVector sectionB) {
  const std::size_t nA = sectionA.size(), nB = sectionB.size();
  // Emptied first: a refused call leaves no body a caller thinks replaced.
  Clear();
  if (!(nA == nB || nA == 1 || nB == 1)) return 0;
  if (!Finite(p1) || !Finite(p2) || !AllFinite(sectionA) || !AllFinite(sectionB)) return 0;
  // A point opposite nothing: no faces to build.
  if ((nA == 0) != (nB == 0)) return 0;
  const double L = PointDistanceXYZ(p1, p2);
  double m[3][3];
  SectionRotation(p2.x - p1.x, p2.y - p1.y, p2.z - p1.z, m);
  auto place = [&](const XYVector& s, double w) {
    XYZVector out;
    out.reserve(s.size() + 1);
    for (const XY& q : s) {
      const double u = q.x, v = q.y;
      out.push_back(XYZ(p1.x + m[0][0] * u + m[0][1] * v + m[0][2] * w, p1.y + m[1][0] * u + m[1][1] * v + m[1][2] * w,
                        p1.z + m[2][0] * u + m[2][1] * v + m[2][2] * w));
    }
    return out;
  };
  XYZVector a = place(sectionA, 0.0), b = place(sectionB, -L);
  const std::size_t n = std::max(nA, nB);
  for (std::size_t i = 0; i < n; ++i)
    polygons_.push_back({a[i % nA], b[i % nB], b[(i + 1) % nB], a[(i + 1) % nA]});
  if (!a.empty()) a.push_back(a.front());
  if (!b.empty()) b.push_back(b.front());
  polygons_.push_back(std::move(a));
  polygons_.push_back(std::move(b));
  return GetPolygonCount();
}

int CPolyField::SetPrism(XYZ p1, XYZ p2, XYVector section) { return SetExtrusion(p1, p2, section, section); }

int CPolyField::SetRectBar(XYZ p1, XYZ p2, double b, double h) {
  const XYVector r = {XY(-b / 2, -h / 2), XY(-b / 2, h / 2), XY(b / 2, h / 2), XY(b / 2, -h / 2)};
  return SetExtrusion(p1, p2, r, r);
}

int CPolyField::SetPyramidSymbol(XYZ tip, XYZ direction, int mode, double w) {
  Clear();
  if (mode == 0) return 0;
  const double half = w / 2.0;
  const XYZ q(tip.x - w * direction.x, tip.y - w * direction.y, tip.z - w * direction.z);
  const XYVector square = {XY(-half, -half), XY(-half, half), XY(half, half), XY(half, -half)};
  SetExtrusion(tip, q, {XY(0.0, 0.0)}, square);
  if (mode == 1) {
    const XYZ e1(q.x - 0.1 * w * direction.x, q.y - 0.1 * w * direction.y, q.z - 0.1 * w * direction.z);
    const XYZ e2(q.x - 0.2 * w * direction.x, q.y - 0.2 * w * direction.y, q.z - 0.2 * w * direction.z);
    CPolyField plate(control_, kNoColor, true);
    plate.SetExtrusion(e1, e2, square, square);
    AddField(plate);
  }
  rgbcolor_ = 0x4040C0;
  return GetPolygonCount();
}
