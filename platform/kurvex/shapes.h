// The drawing device's basic shapes in world units: polylines, polygons,
// circular arcs and texts. Every primitive of the display list (lines, load
// symbols, supports, dimension lines, ...) expands into these; the renderer,
// the extents and the hit test work on them only.
#pragma once

#include <string>
#include <vector>

#include "platform/kurvex/kxtypes.h"

namespace grum::kurvex {

struct Shape {
  enum Kind : unsigned char { kPolyline, kPolygon, kArc, kText };
  Kind kind = kPolyline;
  PtList pts;  // polyline / polygon corners; text: the anchor

  // Arc: centre pts[0], radius, start and sweep (radians, counter-clockwise).
  double radius = 0.0;
  double startAngle = 0.0;
  double sweep = 0.0;

  // Paint.
  bool fill = false;
  bool stroke = true;
  int color = 0;      // pen colour (0x00BBGGRR)
  int fillColor = 0;  // fill colour; a flag byte makes it half transparent
  double fillAlpha = 1.0;
  int lineStyle = kSolid;
  double penPx = 1.0;  // pen width in pixels of a 96 dpi picture

  // Text: anchor pts[0], capital height and angle (degrees, counter-clockwise).
  std::string text;
  double height = 0.0;
  double angleDeg = 0.0;
  int hAlign = 0;  // 0 start at the anchor, 1 centred, 2 end at the anchor
  int vAlign = 0;  // 0 baseline, 1 capital middle, 2 capital top, 3 below descenders

  int pickId = 0;
  double depth = 0.0;  // 3D: larger is farther away
};

// World bounding box; empty until something is added.
struct Box {
  double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
  bool empty = true;
  void Add(double x, double y);
  void Add(const Box& b);
  double Width() const { return empty ? 0.0 : x1 - x0; }
  double Height() const { return empty ? 0.0 : y1 - y0; }
};

// The four corners of a text shape's box (start-baseline order).
void TextCorners(const Shape& s, Pt out[4]);
// Extent of one shape (texts with their measured box).
Box ShapeBox(const Shape& s);
// Distance of a point from a shape: 0 inside filled figures and text boxes.
double ShapeDistance(const Shape& s, double x, double y);

// Cuts the axis and grid lines (dash-dot and fine dashed polylines) where
// they would run through a text, a quarter of its height clear around it:
// a value written on a diagram stays legible wherever its grid lies.
void ClearHelperLinesUnderTexts(std::vector<Shape>& shapes);
// An axis or grid line that ClearHelperLinesUnderTexts cuts.
bool IsHelperLine(const Shape& s);

// Pen width in pixels for a SetColor width value: thin for 0 to 2, thick for 3.
double PenPxForWidth(int width);

}  // namespace grum::kurvex
