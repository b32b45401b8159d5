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

// Every how many ticks of `step` a label goes, when labels must lie at least
// `minApart` (in units of the value) apart: the least k whose k x step is
// itself a round step, so that a grid of 2.5 is labelled 0, 5, 10 and not
// 0, 12.5, 25. 1 for a step or distance that is not a positive number.
long RoundLabelEvery(double step, double minApart);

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
