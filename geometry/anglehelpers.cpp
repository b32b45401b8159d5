#include "geometry/anglehelpers.h"

#include <climits>
#include <cmath>
#include <limits>
#include <utility>

#include "geometry/sbgeo.h"
#include "platform/msg/msg.h"

namespace {

double DirectionAngle(double x, double y) {
  if (y < 0) {
    if (x < 0) return std::atan(y / x) + SB_PI;
    if (x > 0) return SB_2PI - std::atan(std::fabs(y) / x);
    return SB_3PI_2;
  }
  if (y > 0) {
    if (x < 0) return SB_PI - std::atan(y / std::fabs(x));
    if (x > 0) return std::atan(y / x);
    return SB_PI_2;
  }
  return x < 0 ? SB_PI : 0.0;
}

template <class T>
void ShellSort(T* values, int n, int ascending) {
  for (int gap = n / 2; gap > 0; gap /= 2)
    for (int i = gap; i < n; ++i)
      for (int j = i - gap; j >= 0; j -= gap) {
        const bool outOfOrder = ascending ? values[j] > values[j + gap] : values[j] < values[j + gap];
        if (!outOfOrder) break;
        std::swap(values[j], values[j + gap]);
      }
}

}  // namespace

double NormalizeAngle(double a) { return DirectionAngle(std::cos(a), std::sin(a)); }

int IsReadableAngle(double a) {
  // The bands hold from -60 degrees up to one turn; other angles are judged by
  // the same direction within the turn (500 degrees stands on its head like
  // 140 degrees, -290 degrees reads upright like 70 degrees).
  if (a < -1.0471975511965976 || a >= SB_2PI) a = NormalizeAngle(a);
  return ((a >= -1.0471975511965976 && a <= 2.0943951023931953) || a >= 5.235987755982989) ? 1 : 0;
}

double ReadableAngle(double a) { return IsReadableAngle(a) ? NormalizeAngle(a) : NormalizeAngle(a + SB_PI); }

int AngleQuadrant(double a) {
  const double b = NormalizeAngle(a);
  if (b >= 0 && b < SB_PI_2) return 0;
  if (b >= SB_PI_2 && b < SB_PI) return 1;
  if (b >= SB_PI && b < SB_3PI_2) return 2;
  return 3;
}

int IsMultipleOfRightAngle(double a, double& rest) {
  double whole;
  const double frac = std::modf(a / SB_PI_2, &whole);
  rest = std::fabs(frac) * SB_PI_2;
  return rest <= SB_EPS ? 1 : 0;
}

int ArcSegmentCount(double angle, int n) {
  if (n < 1) return n == INT_MIN ? INT_MAX : -n;
  angle = std::fabs(angle);
  if (!std::isfinite(angle)) return INT_MAX;
  const double q = std::trunc(angle / SB_2PI * n);
  if (q >= static_cast<double>(INT_MAX)) return INT_MAX;
  const int k = static_cast<int>(q);
  if (std::fabs(angle - k * (SB_2PI / n)) > SB_EPS) return k + 1;
  return k;
}

double RoundToDigits(double x, unsigned short digits) {
  double i;
  const double f = std::modf(x, &i);
  const double p = std::pow(10.0, digits);
  if (!std::isfinite(p)) return x;  // more digits than a double holds: nothing to round
  return std::floor(p * f + 0.51) / p + i;
}

double RoundedFmod(double x, double y, unsigned short digits) {
  return RoundToDigits(std::fmod(RoundToDigits(x, digits), RoundToDigits(y, digits)), digits);
}

int RoundToFraction(int n, double& x) {
  if (n < 1) return 0;
  const int digits = static_cast<int>(std::ceil(std::log10(static_cast<double>(n)) - 1e-6));
  const double step = 1.0 / n;
  const double ax = std::fabs(x);
  double m = std::trunc(ax / step) * step;
  if (ax - m + 1e-6 >= step / 2) m += step;
  x = (x < 0 ? -1.0 : 1.0) * RoundToDigits(m, static_cast<unsigned short>(digits));
  return digits;
}

int SolveCubic(double a, double b, double c, double d, double roots[3]) {
  if (std::fabs(a) <= SB_EPS && std::fabs(b) <= SB_EPS) {
    if (std::fabs(c) > SB_EPS) {
      roots[0] = -d / c;
      return 1;
    }
    return 0;
  }
  if (std::fabs(a) <= SB_EPS) {
    const double p = c / b, q = d / b, D = p * p / 4 - q;
    if (D < 0) return 0;
    roots[0] = -p / 2 + std::sqrt(D);
    roots[1] = -p / 2 - std::sqrt(D);
    return 2;
  }
  const double s = b / a, r = c / a;
  const double P = r - s * s / 3;
  const double Q = 2 * s * s * s / 27 - s * r / 3 + d / a;
  double D = Q * Q / 4 + P * P * P / 27;
  // A double root makes D zero, but rounding in P and Q (which cancel when the
  // roots lie far from 0 compared with their spread) leaves it a few units
  // either side; on the positive side the double root would be lost. D within
  // the rounding of its own terms counts as 0.
  const double eps = std::numeric_limits<double>::epsilon();
  const double errP = eps * (std::fabs(r) + s * s / 3);
  const double errQ = eps * (2 * std::fabs(s * s * s) / 27 + std::fabs(s * r) / 3 + std::fabs(d / a));
  const double errD = eps * (Q * Q / 4 + std::fabs(P * P * P) / 27) + std::fabs(Q) / 2 * errQ + P * P / 9 * errP;
  if (std::fabs(D) <= 16 * errD) D = 0;
  const double u = -Q / 2;
  const double shift = s / 3;
  if (D < 0) {
    double arg = u / std::sqrt(std::fabs(P * P * P) / 27);
    if (arg > 1.0) arg = 1.0;  // rounding can leave the quotient just outside
    if (arg < -1.0) arg = -1.0;
    const double phi = std::acos(arg);
    const double m = 2 * std::sqrt(std::fabs(P) / 3);
    roots[0] = m * std::cos(phi / 3) - shift;
    roots[1] = -m * std::cos(phi / 3 - SB_PI / 3) - shift;
    roots[2] = -m * std::cos(phi / 3 + SB_PI / 3) - shift;
    return 3;
  }
  if (D == 0) {
    const double cr = std::pow(std::fabs(u), 1.0 / 3.0);
    const double sg = u < 0 ? -1.0 : 1.0;
    roots[0] = 2 * sg * cr - shift;
    roots[1] = -sg * cr - shift;
    roots[2] = -sg * cr - shift;
    return 3;
  }
  const double w1 = u + std::sqrt(D), w2 = u - std::sqrt(D);
  const double s1 = w1 < 0 ? -1.0 : 1.0, s2 = w2 < 0 ? -1.0 : 1.0;
  roots[0] = s1 * std::pow(std::fabs(w1), 1.0 / 3.0) + s2 * std::pow(std::fabs(w2), 1.0 / 3.0) - shift;
  return 1;
}

void ShellSortInt(int* values, int n, int ascending) { ShellSort(values, n, ascending); }
void ShellSortDouble(double* values, int n, int ascending) { ShellSort(values, n, ascending); }
void SortIntDescending(int* values, int n) { ShellSortInt(values, n, 0); }
void SortDoubleDescending(double* values, int n) { ShellSortDouble(values, n, 0); }

XY DirectionXYFromDegrees(double degrees) {
  const double w = degrees * 0.017453292519943295;
  return XY(std::sin(w), -std::cos(w));
}

XYZ DirectionXYZFromDegrees(double degrees) {
  const double w = degrees * 0.017453292519943295;
  return XYZ(std::sin(w), -std::cos(w), 0.0);
}

bool ArePointVectorsCoplanar(std::vector<XYZ> a, std::vector<XYZ> b) {
  auto pt = [](const XYZ& p) { return CSBPunkt(p.x, p.y, p.z); };
  CSBEbene plane;
  std::size_t fromA = 0, fromB = 0;
  if (a.size() > 2) {
    plane.SetThreePoints(pt(a[0]), pt(a[1]), pt(a[2]));
    fromA = 3;
  } else if (b.size() >= 3) {
    plane.SetThreePoints(pt(b[0]), pt(b[1]), pt(b[2]));
    fromB = 3;
  } else {
    return false;
  }
  // Three points on one line span no plane.
  if (plane.IsDegenerate()) return false;
  double u, v;
  for (std::size_t i = fromA; i < a.size(); ++i)
    if (!plane.GetLocalCoords(pt(a[i]), u, v)) return false;
  for (std::size_t i = fromB; i < b.size(); ++i)
    if (!plane.GetLocalCoords(pt(b[i]), u, v)) return false;
  return true;
}

int ShowMessageBox(const char* caption, const char* text, unsigned int type) {
  return MessageBox(text ? text : "", caption ? caption : "", type);
}
