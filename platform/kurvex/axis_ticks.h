// One rule for the numbers on every axis and grid of the drawings: steps of
// 1, 2, 2.5 or 5 times a power of ten, written with only the decimals the
// step needs ("0.25, 0.50" has two, "0, 50, 100" none), never "-0".
#pragma once

#include <string>
#include <vector>

namespace grum::kurvex {

// The largest round step (1, 2, 2.5, 5 x 10^k) of which at least `minCount`
// whole steps fit into `range`; with minCount < 1 the largest one not above
// the range. 0 for a range that is not a positive finite number.
double RoundAxisStep(double range, int minCount);

// Decimals the multiples of `step` need: 0 for 1, 5, 50; 1 for 2.5 and 0.5;
// 2 for 0.25 and 0.02; at most 12.
int StepDecimals(double step);

// The ticks k x step from the multiple at or below `lo` to the one at or above
// `hi` (a value within a millionth of a step of a multiple counts as on it: values
// come from 32-bit floats); empty for
// a step that is not positive or bounds that are not finite; at most a few
// hundred ticks.
std::vector<double> AxisTicks(double lo, double hi, double step);

// A tick value with `decimals` decimals; a value that rounds to zero is "0"
// with its decimals, without a minus sign.
std::string FormatTick(double value, int decimals);

}  // namespace grum::kurvex
