// The report's pictures at one text size. Every picture along the beam
// (system, loads, result diagrams) has its texts at L/50 of the beam length
// L and is printed at the report's picture width; fitted to its own extents
// each would show the beam at another scale, so the texts of a diagram with
// labels beyond the beam's end came out smaller than those of the next. They
// are framed alike instead: from kFrameLeft L before the beam's start to
// kFrameRight L after its end (a drawing reaching further widens its own
// frame), so every picture of a position shows the beam at one scale, and
// its texts at one height on paper. The section pictures take that height
// for their dimension figures.
#pragma once

#include "output/draw/picture_text.h"

class CGrumData;
class CKurvex2D;

namespace grum::report {

// The beam's length (sum of the field lengths; 0 when there is none).
double BeamLength(const CGrumData& d);

// Frames the drawn picture along the beam of length `beamLength` as above;
// its height stays that of the drawing. Nothing for a length <= 0 or an empty
// drawing.
void FrameAlongBeam(CKurvex2D* graph, double beamLength);

}  // namespace grum::report
