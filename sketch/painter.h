// The sketch library's painter: the current drawing style, one saved copy of
// it and the outlines registered with a 3D control, and the core drawing
// operations every sketch is built from (2D primitives, 3D point lists and
// bodies, markers and texts, frame set-up, style setters).
//
// Conventions of every operation:
// - World units, x right, y up; angles of the geometry in radians, text angles
//   handed to the 2D control in degrees. Colours 0x00BBGGRR.
// - A null control: nothing drawn, nothing changed (results 0 or (0, 0)).
//   Only the style setters change the style without a control.
// - An operation that needs other attributes for one element saves the style
//   (SaveStyle), changes and sends it, draws, and restores it, sending the
//   restored attributes twice (RestoreStyle2D / RestoreStyle3D). The font name
//   is never part of the saved copy.
// - A computation that would give a coordinate that is not finite draws
//   nothing of that element; point lists of any length are accepted.
//
// The further sketches (load symbols, diagrams, charts, masonry, bolts) are
// free functions in their own files that take the painter as their first
// argument and build on these operations; see sketch/README.md.
#pragma once

#include <string>
#include <vector>

#include "geometry/valuetypes.h"

class CKurvex2D;
class CKurvex3D;
class CSBEbene;
class CSBPolygon;
class CSBVieleck;

// The attributes the sketches hand to the controls.
struct DrawStyle {
  int colorFlag = 1;       // last argument of the 2D SetColor
  bool flag3D = true;      // flag of the 3D style call
  bool detail3D = true;    // false: bodies without edges, cylinders with half the corners
  int lineColor = 0;
  int lineMode = 0;
  int fillColor = 0;
  int fillMode = 3;        // 3: outline only (no fill pass)
  const char* fontName = "Arial";  // not owned; never copied by CopyDrawStyle
  float textHeight = 1.0f;  // world units
  int fontSize = 16;
  double symbolSize = 0.0;  // <= 0: textHeight is used
  int markColor = 0xc04040;
  int reserved = 0;
  int symbolColor = 0x4040c0;
  int diagramColor = 0xc04040;

  // Takes every field of `source` but the font name; returns a copy of this.
  DrawStyle CopyDrawStyle(const DrawStyle& source);
};

// A 3D outline registered with a control, and the handle it got.
struct OutlineRecord {
  int handle = 0;
  XYVector outline;
};

// A point with a value, as value marks take them.
struct XYZValue {
  XYZ point;
  float value = 0.0f;
};

class SketchPainter {
 public:
  std::vector<OutlineRecord> outlines;
  DrawStyle style;
  DrawStyle savedStyle;

  SketchPainter() = default;

  // ---- style record, save and restore -----------------------------------------
  void InitDrawStylePair();
  void SaveStyle();
  // With a control: style := saved copy, then its attributes sent twice.
  void RestoreStyle2D(CKurvex2D* k);
  void RestoreStyle3D(CKurvex3D* k);
  // SetColor (lineColor, lineMode, fillMode, colorFlag) / Method16 (lineColor,
  // flag3D, fontName, fontSize, textHeight).
  void ApplyStyle2D(CKurvex2D* k);
  void ApplyStyle3D(CKurvex3D* k);

  // ---- style setters: fields first (also without a control), then one apply ---
  void SetFillColor2D(CKurvex2D* k, int colour);
  void SetFillColor3D(CKurvex3D* k, int colour);
  void SetFill2D(CKurvex2D* k, int colour, int mode);
  void SetFill3D(CKurvex3D* k, int colour, int mode);
  void SetFillMode2D(CKurvex2D* k, int mode);
  void SetFillMode3D(CKurvex3D* k, int mode);
  void SetFont2D(CKurvex2D* k, const char* font);
  void SetFontAndHeight2D(CKurvex2D* k, const char* font, float height);
  void SetFont3D(CKurvex3D* k, const char* font);
  void SetFontAndHeight3D(CKurvex3D* k, const char* font, float height);
  void SetTextSize2D(CKurvex2D* k, float height, short size);
  void SetTextSize3D(CKurvex3D* k, float height, short size);
  void SetTextHeight2D(CKurvex2D* k, float height, short size);
  void SetTextHeight3D(CKurvex3D* k, float height, short size);
  void SetLineAndFill2D(CKurvex2D* k, int lineColour, int lineMode, int fillColour, int fillMode);
  void SetLineAndFill3D(CKurvex3D* k, int lineColour, int lineMode, int fillColour, int fillMode);
  void SetLineColor2D(CKurvex2D* k, int colour, bool alsoFill);
  void SetLineColor3D(CKurvex3D* k, int colour, bool alsoFill);
  void SetLine2D(CKurvex2D* k, int colour, int mode);
  void SetLine3D(CKurvex3D* k, int colour, int mode);
  void SetLineMode2D(CKurvex2D* k, int mode);
  void SetLineMode3D(CKurvex3D* k, int mode);
  void SetColorFlag2D(CKurvex2D* k, int flag);
  void SetFlag3D(CKurvex3D* k, bool flag);
  void SetDetail3D(CKurvex3D* k, bool detail);
  // Identifier bracket of what follows (only with a control).
  void SetMark2D(CKurvex2D* k, int id);

  // ---- small control calls ------------------------------------------------------
  // Clear, white line of mode 4 (then 3 unless the colour is white), DrawLine,
  // Method55; the colour and line mode stay in the style.
  void ClearAndDrawLine2D(CKurvex2D* k, XY p1, XY p2, int colour, int unused);

  // ---- 2D primitives ----------------------------------------------------------------
  // Line to (x2, y2) with a closed head of length L there.
  void DrawArrow2D(CKurvex2D* k, double x1, double y1, double x2, double y2, double L, int id);
  // Arc about p0 from p1 over `sweepDeg` with a head at its end (pct of the
  // radius, negative: 60); id -1: no identifier handling.
  void DrawArcArrow2D(CKurvex2D* k, XY p0, XY p1, double sweepDeg, double pct, int id);
  void DrawDimension2D(CKurvex2D* k, double x1, double y1, double x2, double y2, double a, double b,
                       const std::string& text, int id, double c, int side);
  void DrawDimensionNudged2D(CKurvex2D* k, XY p1, XY p2, const std::string& text, int id, double c, int side);
  // Filled disc of diameter w, then its outline.
  void DrawCircle2D(CKurvex2D* k, double x, double y, double w);
  // Closed polygon: a fill pass unless fillMode is 3, then the outline pass.
  void DrawPolygon2D(CKurvex2D* k, XYVector points);
  void DrawText2D(CKurvex2D* k, XY p, std::string text, int id);
  void DrawRotatedText2D(CKurvex2D* k, double angleDeg, XY p, std::string text, int id);
  double TextWidth2D(CKurvex2D* k, std::string text);
  double TextWidthAt2D(CKurvex2D* k, std::string text, float height);  // height -1: textHeight
  // The world rectangle widened to the window's proportions; with markCorners
  // two white marks keep it.
  void FitWorldRectToClient2D(CKurvex2D* k, XY& c1, XY& c2, bool markCorners);
  XY FittedMinCorner2D(CKurvex2D* k);
  XY FittedMaxCorner2D(CKurvex2D* k);
  double FittedWidth2D(CKurvex2D* k);
  double FittedHeight2D(CKurvex2D* k);

  // ---- 3D point lists and bodies ------------------------------------------------------
  void DrawPointLists3D(CKurvex3D* k, XYZVectorVector lists);
  void DrawCSBPolygon3D(CKurvex3D* k, CSBPolygon polygon);
  // Prism of the outline between the heights z1 and z2 (the outline sent as (-x, y)).
  void ExtrudePolygon3D(CKurvex3D* k, XYVector outline, double z1, double z2);
  void DrawExtrudedPolygon3D(CKurvex3D* k, XYVector outline, double z1, double z2);
  void DrawCylinder3D(CKurvex3D* k, XYZ p1, XYZ p2, float diameter, int n);
  // The outline's handle (kept in `outlines`); 0 for an empty outline.
  int RegisterOutline3D(CKurvex3D* k, XYVector outline);
  // A dimension from p1 to p2; its line and figure lie a hair off the points
  // along the first axis in which they agree (x, then y, then z), towards
  // + (side 1) or - (side -1) of that axis: the figure stands on that side.
  void DrawDimension3D(CKurvex3D* k, XYZ p1, XYZ p2, std::string text, double side = 1.0);
  void DrawPlane3D(CKurvex3D* k, CSBEbene plane, bool asLines, bool closed);
  void DrawTaperedBody3D(CKurvex3D* k, XYZ p1, XYZ p2, float a, float b, int n);

  // ---- markers, texts, small helpers -------------------------------------------------
  void DrawStyledRectangle2D(CKurvex2D* k, double x1, double y1, double x2, double y2);
  // flags & 2: right-aligned, & 32: centred (both may apply).
  void DrawAlignedText2D(CKurvex2D* k, double x, double y, int flags, std::string text, int id);
  void ShowMessage2D(CKurvex2D* k, std::string text, int a, bool finish, int b);
  void DrawCrossBar2D(CKurvex2D* k, double x, double y, double angleDeg, double L, double w);
  void DrawCrossBarEqual2D(CKurvex2D* k, double x, double y, double angleDeg, double L);
  void DrawPointMarker2D(CKurvex2D* k, XY p, double d, bool label, int colour, std::string name);
  void DrawPointMarkers2D(CKurvex2D* k, XYVector points, double d, bool label, int colour, std::string name);
  void DrawPointMarker3D(CKurvex3D* k, XYZ p, double d, bool colouredAxes, bool label, int colour, std::string name);
  void DrawPointMarkers3D(CKurvex3D* k, XYZVector points, double d, bool colouredAxes, bool label, int colour,
                          std::string name);
  void DrawAxisMarker3D(CKurvex3D* k, XYZ p, std::string name);
  void DrawDirectedSymbol2D(CKurvex2D* k, XY p, int kind, double angleDeg, std::string text);
  void DrawSquareBar3D(CKurvex3D* k, double x, double y, double z1, double z2, double w, int enabled);
  void DrawCSBVieleck3D(CKurvex3D* k, CSBVieleck polygon);

  // ---- frame set-up and measuring -------------------------------------------------------
  // Invisible extent line p1-p2, fitted view, text height = factor % of the
  // fitted height (written to *out when given); 0.0 for a null control.
  double SketchDrawFrame2D(CKurvex2D* k, XY p1, XY p2, double factor, double* out, bool setTextHeight, bool clear);
  double MeasureTextWidth2D(CKurvex2D* k, std::string text, float height);
};

// ---- free functions of the core -------------------------------------------------------------
void ClearSketch2D(CKurvex2D* k);
void ResetScene3D(CKurvex3D* k, bool a, bool b, bool c);
// One polygon, or one segment per pair of neighbours (open chain).
void DrawPointList3D(CKurvex3D* k, XYZVector points, bool asSegments);
void DrawValueArrows3D(CKurvex3D* k, std::vector<XYZValue> records, double vref, double L, double unused, double dx,
                       double dy, double dz, std::string label, double pct);
void ForwardMethod38Call3D(CKurvex3D* k, bool flag, std::string a, std::string b, std::string c);
void DrawText3D(CKurvex3D* k, XYZ p, const std::string& text);
XY WorldMinCorner2D(CKurvex2D* k);
XY WorldMaxCorner2D(CKurvex2D* k);
void ShowMessageText2D(CKurvex2D* k, std::string text);
// handle2 -1: handle1 at both ends. Nothing for a null control.
void JoinOutlinesBetween3D(CKurvex3D* k, XYZ c1, XYZ c2, int handle1, int handle2);
void FinishDrawing2D(CKurvex2D* k);
void FinishDrawing3D(CKurvex3D* k);
// -1: the default background (white).
void SetBackground3D(CKurvex3D* k, int colour);
void CallMethod55(CKurvex2D* k);

namespace grum::sketch {
// Installs the sketch library's drawers behind the hooks of the lower
// libraries (the frame sketch of the value records). Idempotent; also done
// when the program starts with the sketch library linked in.
void InstallSketchHooks();
}  // namespace grum::sketch
