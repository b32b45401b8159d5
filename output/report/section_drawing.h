// The drawing of one field's cross-section on the drawing device: the section
// at the field's start (or the whole field without a haunch) and the section
// at the end of a haunched field. The cross-section dialog shows them and
// highlights the dimension of a grid row; the report saves them as pictures.
//
// Coordinates in cm, x to the right, y up, origin at the lower left corner of
// the section's bounding box. Each dimension line carries a part number by
// which the device reports a click and by which it is highlighted: 1 d1,
// 2 d2, 3 width (web width of a T-beam), 4 depth, 5 flange width, 6 flange
// depth.
#pragma once

#include "beam/data/grumdata.h"

class CKurvex2D;

namespace grum::report {

// Colour of a highlighted dimension.
inline constexpr int kSectionHighlight = 0x5A5AFF;  // RGB(255,90,90)

// Start (or whole) section. selectedPart <= 0 highlights none; the dimension
// text height is trunc(scale x 15) (dialog 1.0, report 2.5). Nothing when
// graph is null; a section type other than 0 and 1 gives an empty, finished
// drawing.
void DrawSection(const CGrumData::CQuer& quer, CKurvex2D* graph, int selectedPart, double scale);
// End section of a haunched field (the values ending in 1), with the same d1
// and d2. The bar markers and their d1/d2 dimensions only with `withBars`
// (the report); the dialog's end drawing shows neither.
void DrawSectionEnd(const CGrumData::CQuer& quer, CKurvex2D* graph, int selectedPart, double scale, bool withBars);

// Height in cm of the dimension figures of the start (or whole) section, or
// of the end section with `end`: a twentieth of the larger of the width (the
// flange width of a T-beam) and the depth.
double SectionTextHeight(const CGrumData::CQuer& quer, bool end);

}  // namespace grum::report
