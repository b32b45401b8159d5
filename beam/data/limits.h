// Limits of the beam's data model. A position document is read only within
// them, so that a damaged or hostile file cannot make the reader allocate
// without bound; real beams stay far below every one of them.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "loads/lkdata/combination_limit.h"

namespace grum::beam::data {

inline constexpr int kMaxFields = 1000;         // fields of one beam
inline constexpr int kMaxLoads = 10000;         // loads of all load cases
inline constexpr int kMaxLoadCases = 100;       // load cases the calculation can hold
inline constexpr int kMaxCombinations = grum::loads::kMaxCombinations;  // load combinations
inline constexpr int kMaxPartsPerBar = 50;      // parts of one bar (solver limit)
inline constexpr int kEnvelopeComponents = 25;  // result components per envelope row
inline constexpr int kEnvelopeSpare = 5;        // point slots behind the last section point
// Largest envelope buffer a document may ask for, in doubles (256 MiB).
inline constexpr std::size_t kMaxEnvelopeDoubles = std::size_t{1} << 25;
// The limit in force (kMaxEnvelopeDoubles unless lowered, e.g. by a fuzzer
// that must stay fast); returns the previous one.
std::size_t EnvelopeLimit();
std::size_t SetEnvelopeLimit(std::size_t doubles);
inline constexpr int kSoilLayers = 10;          // soil layers of one bedding section
// Largest bedding modulus ks, kN/m³: ten times sound rock (about 1e6 kN/m³),
// so no real ground is refused; a stiffer "bedding" is a rigid support and
// belongs in the support table. The page refuses more, and a stored file
// with more is stopped by the calculation with its message, never clamped.
inline constexpr double kMaxBeddingModulus = 1.0e7;

// A value refused for passing `limit`, with the digits that show it does
// ("10000000.0001", never "1e+07" next to the limit 10000000): six
// significant digits, more while the shown value would not pass the limit.
inline std::string ShownBeyondLimit(double value, double limit) {
  char buf[64];
  for (int digits = 6; digits <= 17; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, value);
    const double shown = std::strtod(buf, nullptr);
    if (!std::isfinite(value) || ((shown > limit) == (value > limit) && shown != limit)) break;
  }
  return buf;
}

}  // namespace grum::beam::data
