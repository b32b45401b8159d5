// The display list of a 3D drawing: primitives in world units (x along the
// beam, y across, z downwards), projected by an orthographic camera (by
// default an isometric-like view from the front, left and above), put in
// the order that hides surfaces (a binary space partition of the faces: no
// face, line or text is painted after anything in front of it) and handed
// to the 2D renderer as shapes.
#pragma once

#include <string>
#include <vector>

#include "platform/kurvex/kxtypes.h"
#include "platform/kurvex/scene2d.h"
#include "platform/kurvex/shapes.h"

namespace grum::kurvex {

struct P3 {
  double x = 0.0, y = 0.0, z = 0.0;
};

// Style of the following 3D primitives (Method16).
struct Style3D {
  int color = 0;
  int flag = 0;
  std::string font;
  int fontSize = 0;
  double textHeight = 0.0;  // world units; 0: 2.5 % of the scene's size
};

enum class Op3 : unsigned char {
  kPolyline,    // pts
  kPolygon,     // pts; i[0] filled
  kBody,        // pts[0], pts[1] axis ends; outline (start) and outline2 (end); i[0] edges drawn
  kPointLoad,   // pts[0] point, pts[1] direction; p[0] head, p[1] signed length; t1
  kLineLoad,    // pts[0], pts[1] ends, pts[2] direction; p[0] head, p[1], p[2] ordinates; i[0] arrows; t1, t2
  kMoment,      // pts[0] point, pts[1] moment vector; p[0] head; t1
  kSupport,     // pts[0] point, pts[1] translational restraints (x, y, z), pts[2] rotational ones; p[0] size
  kText,        // pts[0]; t1
  kDimension,   // pts[0] start, pts[1] end, pts[2] point of the line near the start; t1
  kBedding,     // pts[0], pts[1] line under which the springs hang; p[0] text height; t1; i[0] springs
  kValueMarks,  // pts: points, pts.back() is the direction; values; p[0] head; t1
};

struct Prim3D {
  Op3 op = Op3::kPolyline;
  Style3D style;
  int dimColor = -1;  // -1: the style's colour
  std::vector<P3> pts;
  std::vector<Pt> outline, outline2;
  std::vector<double> values;
  double p[3] = {0.0, 0.0, 0.0};
  int i[2] = {0, 0};
  std::string t1, t2;
};

// Orthographic camera: azimuth turns the eye about the vertical axis (0:
// from the front, negative: from the left), elevation lifts it. The beam
// drawings' vertical is -z (z points down) and their front is -y; a sketch
// scene's vertical is +y and its front +z (x right, y up, as on paper).
struct Camera {
  double azimuthDeg = -35.0;
  double elevationDeg = 28.0;
};
inline constexpr Camera kSketchCamera{30.0, 25.0};

struct Scene3D {
  std::vector<Prim3D> prims;
  Style3D style;
  int dimColor = -1;  // Method19; -1 (not set): dimensions take the style's colour
  int background = 0xFFFFFF;
  std::string title;        // Method20
  int titlePlace = 0;
  std::vector<std::vector<Pt>> outlines;  // Method5, handle = index + 1
  std::vector<MenuItem> menu;
  Camera camera;
  // Sketch convention (see CKurvex3D::SetSketchConvention): body outlines
  // placed by SketchAxisRotation, camera with y up.
  bool sketch = false;

  void ClearScene();
  // Projected shapes in painting order: whatever lies behind comes first;
  // the title last.
  std::vector<Shape> Project() const;
  // The same into `out`, whose storage is reused.
  void Project(std::vector<Shape>& out) const;
};

// The rotation that turns a body's local frame onto an axis direction d in
// sketch scenes, the same as the body builders of the sketch library use:
// local (0, 0, -1) goes to d / |d|, and the roll about the axis is fixed by
// the sign classes of d's components (each negative below -1e-5, positive
// above 1e-5, else zero) as angles A about x and B about y, world = Ry(B)
// Rx(A) local:
//   dx, dy zero: A = 0, B = 0 (d along -z) or 180 degrees (d along +z);
//   dx zero:     B = 0, A turns (0, 0, -1) onto (0, dy, dz);
//   dx not zero: A = asin(dy / |d|) in (-90, 90), B turns the rest onto d.
// Components of class zero are left out when the angles are chosen; a last
// small turn then puts (0, 0, -1) exactly on d, so that a body always ends
// at its second point. m is row-major; the identity for a null d.
void SketchAxisRotation(P3 d, double m[3][3]);

// Triangulates a planar polygon (ear clipping in its best-fitting plane):
// three corners per triangle, nine floats each; empty for fewer than 3
// corners or a degenerate polygon.
std::vector<float> TriangulatePolygon(const std::vector<P3>& pts);

}  // namespace grum::kurvex
