#include "platform/kurvex/axis_ticks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace grum::kurvex {

namespace {

constexpr double kMantissas[] = {5.0, 2.5, 2.0, 1.0};
constexpr double kMaxTicks = 500.0;

}  // namespace

double RoundAxisStep(double range, int minCount) {
  if (!std::isfinite(range) || !(range > 0.0)) return 0.0;
  const double wanted = std::max(1, minCount);
  // Start one decade above the range and walk down the round steps.
  int exponent = static_cast<int>(std::floor(std::log10(range))) + 1;
  for (int decade = 0; decade < 40; ++decade, --exponent) {
    const double power = std::pow(10.0, exponent);
    for (double m : kMantissas) {
      const double step = m * power;
      // A little slack, so 1.0 / 0.2 counts as 5 steps.
      if (range / step >= wanted - 1e-9) return step;
    }
  }
  return 0.0;
}

int StepDecimals(double step) {
  step = std::abs(step);
  if (!std::isfinite(step) || step == 0.0) return 0;
  for (int d = 0; d < 12; ++d) {
    const double scaled = step * std::pow(10.0, d);
    if (std::abs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, scaled)) return d;
  }
  return 12;
}

long RoundLabelEvery(double step, double minApart) {
  step = std::abs(step);
  if (!std::isfinite(step) || !(step > 0.0) || !std::isfinite(minApart) || !(minApart > step)) return 1;
  // Walk the round steps upwards from the one at or below the step.
  int exponent = static_cast<int>(std::floor(std::log10(step)));
  for (int decade = 0; decade < 40; ++decade, ++exponent) {
    const double power = std::pow(10.0, exponent);
    for (double m : {1.0, 2.0, 2.5, 5.0}) {
      const double round = m * power;
      if (round < minApart * (1.0 - 1e-9)) continue;
      const double k = std::round(round / step);
      if (k >= 1.0 && std::abs(k * step - round) <= 1e-6 * round) return static_cast<long>(k);
    }
  }
  return 1;
}

std::vector<double> AxisTicks(double lo, double hi, double step) {
  std::vector<double> out;
  if (!(step > 0.0) || !std::isfinite(step) || !std::isfinite(lo) || !std::isfinite(hi)) return out;
  if (hi < lo) std::swap(lo, hi);
  const double k0 = std::floor(lo / step + 1e-6), k1 = std::ceil(hi / step - 1e-6);
  if (!std::isfinite(k0) || !std::isfinite(k1) || k1 - k0 > kMaxTicks) return out;
  // Counted, not stepped: far from zero adding 1 to k changes nothing.
  const int n = static_cast<int>(k1 - k0);
  for (int i = 0; i <= n; ++i) out.push_back((k0 + i) * step);
  return out;
}

std::string FormatTick(double value, int decimals) {
  decimals = std::clamp(decimals, 0, 12);
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  std::string s = buf;
  // "-0.00" says nothing a "0.00" does not.
  if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

}  // namespace grum::kurvex
