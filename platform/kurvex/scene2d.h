// The display list of a 2D drawing: the primitives in world units with the
// attributes they were drawn with, and the state of the drawing (highlight,
// message, axis cross, shown rectangle, context menu). CKurvex2D fills it; the
// renderer, the hit test and the extents read it through its shapes. A
// window of the dialogs shows the same list.
#pragma once

#include <string>
#include <vector>

#include "platform/kurvex/kxtypes.h"
#include "platform/kurvex/shapes.h"

namespace grum::kurvex {

enum class Op : unsigned char {
  kLine,        // pts[0], pts[1]
  kPolygon,     // pts: corners
  kRectangle,   // pts[0], pts[1]: two corners
  kArc,         // pts[0] centre, pts[1] start, pts[2] end (counter-clockwise; start = end: full circle)
  kText,        // pts[0] start of the baseline; p[0] angle (degrees), p[1] capital height; text
  kLeaderText,  // pts[0] point, pts[1] end of the leader; p[0] angle, p[1] height; text
  kDimension,   // pts[0], pts[1] measured points, pts[2] offset of the dimension line;
                // p[0] text height (negative: text on the far side), p[1] text gap (0: 0.3 h);
                // i[0] terminators (1 arrows, else oblique ticks), i[1] text place (-1 before
                // the start, 1 after the end, 0 middle), i[2] number form (1 trimmed, 0 two decimals);
                // text (empty: the measured length)
  kPointLoad,   // pts[0] tip, pts[1] head vector; p[0] arrow length, p[1] text height (0: length / 3); text
  kLineLoad,    // pts[0], pts[1] ends of the base line, pts[2] head vector; p[0], p[1] ordinates,
                // p[2] text height (0: 4/3 of the head); text (start), text2 (end)
  kMomentLoad,  // pts[0] centre, pts[1] head vector; p[0] symbol size, p[1] text height (0: 2/3 size); text
  kBedding,     // pts[0] centre of the band, pts[1] band depth vector; p[0] symbol size, p[1] text height; text
  kSupport,     // pts[0] supported point, pts[1] vector from the support's base to the point;
                // p[0] along, p[1] across, p[2] rotation restraint (0 free, < 0 rigid, > 0 spring); i[0] hatch
  kMark,        // pts[0]; p[0] size: a small filled square
};

struct Prim2D {
  Op op = Op::kLine;
  Attr attr;
  PtList pts;
  double p[3] = {0.0, 0.0, 0.0};
  int i[3] = {0, 0, 0};
  std::string text;
  std::string text2;
};

struct MenuItem {
  std::string caption;
  int id = 0;
  int enabled = 0;
  int checked = 0;
  bool operator==(const MenuItem&) const = default;
};

struct Scene2D {
  std::vector<Prim2D> prims;
  Attr attr;                     // the sticky attributes for the next primitive
  double symbolTextHeight = 0.0;  // > 0: text height of all symbol labels

  int highlightId = 0;     // Method37: element shown in highlightColor
  int highlightColor = 0;
  int highlightMode = 0;   // 0: fills too, 3: lines only

  std::string message;     // SetMessageText; empty or blank: none
  int messageX = 5;        // pixels from the left
  int messageY = 15;       // pixels from the top to the baseline

  bool axisShow = false;   // SetAxisLabels
  bool axisAtOrigin = false;
  bool axisSecondUp = false;  // false: the second axis points down (z downwards)
  std::string axisX = "X";
  std::string axisY = "Z";

  bool viewSet = false;    // Method34 with a rectangle: the shown world rectangle
  Box view;
  bool marginsInWorldRect = true;  // Method2
  int background = 0xFFFFFF;

  std::vector<MenuItem> menu;

  // Empties the drawing; attributes, highlight, message and menu stay.
  void ClearDrawing();
  // Every primitive as shapes, in drawing order, highlight applied.
  std::vector<Shape> BuildShapes() const;
  // The same into `out`, whose storage is reused (a window builds anew per
  // change; fresh memory for tens of thousands of shapes costs more than
  // building them).
  void BuildShapes(std::vector<Shape>& out) const;
  // The same, and the extent of what was built (as ContentBox), taken while
  // building: the texts are measured once.
  void BuildShapes(std::vector<Shape>& out, Box& extent) const;
  // Extent of everything drawn (texts with their measured boxes).
  Box ContentBox() const;
  // The world rectangle a picture of the drawing shows: the rectangle given
  // by Method34, else the content with margins (without them after
  // Method2(FALSE)).
  Box WorldRect() const;
  Box WorldRect(bool withMargins) const;
  // The same of shapes built already (BuildShapes of this scene).
  Box WorldRect(bool withMargins, const std::vector<Shape>& built) const;
  // The same of the extent of the shapes built.
  Box WorldRect(bool withMargins, const Box& extent) const;
  // Identifier of the topmost picked element within `tol` of (x, y); 0 for none.
  int HitTest(double x, double y, double tol) const;
  static int HitTest(const std::vector<Shape>& built, double x, double y, double tol);

 private:
  void Build(std::vector<Shape>& out, Box* extent) const;
  // `extent` is that of `out` before, and after it that of all.
  void AddAxisCross(std::vector<Shape>& out, Box& extent) const;
};

// Expands one primitive into shapes (appended to out).
void ExpandPrim(const Prim2D& p, double symbolTextHeight, std::vector<Shape>& out);

// Length of a dimension in the number form of its primitive.
std::string FormatDimension(double length, int form);

}  // namespace grum::kurvex
