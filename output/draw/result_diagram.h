// Result diagrams: a result curve of the position (deflection, rotation,
// moment, shear, soil pressure, reinforcement along the beam) drawn along the
// beam axis into a 2D drawing: blue areas for positive and red for negative
// values between the curve and its zero line, the curve in black, grey grid
// lines with value labels, the zero line, leader labels at the extremes or at
// the points of interest, and a title.
//
// The caller prepares the curve in this order: points and point marks,
// SplitAtZeroCrossings, ComputeExtremes, then offset and scale (the value v
// is drawn at y = (max - v) * scale + offset), the text height with its flag,
// text angle and leader side. The diagram neither clears nor redraws the
// drawing. It writes two things back into the curve: the grid-line positions
// (rebuilt from the point marks when there are any) and the text height
// (when it was not given).
//
// Sound behaviour on bad curves: an empty curve, a curve whose extremes were
// never computed (min > max), a scale or offset that is not a number, or a
// type other than 0, 2 and 3 draws nothing; segments with values that are
// not numbers are left out; grid values are limited to a few hundred.
#pragma once

#include <vector>

#include "docbase/results/result.h"

class CKurvex2D;
class CKurvex3D;

// Colours of the diagrams.
inline constexpr int kDiagramBlue = 0xFFDAB5;  // RGB(181,218,255), positive areas
inline constexpr int kDiagramRed = 0x5A5AFF;   // RGB(255,90,90), negative areas
inline constexpr int kDiagramGrey = 0xC0C0C0;  // RGB(192,192,192), grid lines

// Values of the horizontal grid lines for a curve from `minValue` to
// `maxValue` with `count` wanted lines and `digits` decimals: with digits < 1
// every whole number from trunc(min + 0.5) to trunc(max); otherwise the
// multiples of the largest round step (1, 2, 2.5, 5 x 10^k) of which `count`
// fit into max - min, from the one at or below min to the one at or above
// max. The grid labels carry the decimals that step needs. Empty for
// count <= 0 or values that are not numbers; at most a few hundred values.
std::vector<double> ResultGridValues(double minValue, double maxValue, int count, int digits);

// Draws the prepared curve into `graph` (nothing when it is null). A point
// mark of 2 or 3 on a band (type 2) labels its first or second value; any
// other non-zero mark the one of larger magnitude. One label per position
// and sign, the largest written first; a leader leaves the curve away from
// the zero line, to the left where the right would lie across the curve.
// The title is written `titleScale` text heights high.
void DrawResultDiagram(CResultCurve& curve, CKurvex2D* graph, double titleScale = 1.5);

// The curve's pairs (x, v) as a 3D diagram in the plane z = 0: blue and red
// areas between the curve and its base line and the curve in black.
void DrawDiagram3D(const CResultCurve& curve, CKurvex3D* graph);
