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

// Bounds of the input values, one set for the pages, the variable sheet, the
// reader and the calculation: far beyond any real beam and within what the
// calculation resolves. A field of the shortest length under the stiffest
// section (1000 x 1000 cm, C100/115) keeps a flexibility the solver tells
// from zero; a line load shorter than the calculation's point tolerance
// has no length; a load value beyond the bound would make results overflow.
inline constexpr double kMinFieldLength = 0.1;      // m
inline constexpr double kMaxFieldLength = 1000.0;   // m
inline constexpr double kMinLoadLength = 0.001;     // m, a line load's length
inline constexpr double kMinSectionSize = 0.1;      // cm: widths, heights and flanges of a section
inline constexpr double kMaxSectionSize = 1000.0;   // cm
inline constexpr double kMaxLoadValue = 1.0e6;      // kN/m, kN or kNm, either sign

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

// A number as a message shows it: ten significant digits at most, no
// exponent for everyday sizes ("0.0005", "1000000", "1e+40").
inline std::string ShownNumber(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.10g", value);
  return buf;
}

// A value refused for lying outside [low, high], with the digits that show
// it does: below `low` as ShownBeyondLimit shows it above a limit (mirrored),
// above `high` as ShownBeyondLimit; never "inf" or "nan".
inline std::string ShownOutside(double value, double low, double high) {
  if (std::isnan(value)) return "?";
  if (std::isinf(value)) {
    if (value > 0) return std::isfinite(high) ? "> " + ShownNumber(high) : std::string("unendlich");
    return std::isfinite(low) ? "< " + ShownNumber(low) : std::string("-unendlich");
  }
  if (value > high) return ShownBeyondLimit(value, high);
  if (value < low) {
    std::string s = ShownBeyondLimit(-value, -low);
    if (!s.empty() && s[0] == '-')
      s.erase(0, 1);
    else if (s != "0")
      s.insert(0, "-");
    return s;
  }
  return ShownNumber(value);
}

}  // namespace grum::beam::data
