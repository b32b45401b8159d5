// CKurvex3D: the 3D drawing device (system drawing 3D, 3D result diagrams,
// body sketches). It keeps the operations the callers were written against;
// behind them a display list of 3D primitives (Scene3D) in world units (x
// along the beam, y across, z downwards), projected by an isometric-like
// orthographic camera, ordered so that surfaces in front hide what lies
// behind them, and rendered by the 2D renderer.
//
// Points are passed as arrays of floats, three per point (x, y, z); 2D
// outlines (Method5) as pairs (y, z) across the body's axis (sketch scenes:
// see SetSketchConvention). Style calls
// (Method16, Method19, SetCoordinateSystem) stick until changed. A scene
// starts with Method23 (which empties it) and Method12 (background).
// Nothing here needs a window. Not thread-safe.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kurvex/kxtypes.h"
#include "platform/kurvex/owed_drawing.h"
#include "platform/kurvex/render.h"
#include "platform/kurvex/scene3d.h"

class CKurvex3D {
 public:
  CKurvex3D();
  CKurvex3D(int width, int height);
  virtual ~CKurvex3D();
  CKurvex3D(const CKurvex3D&) = delete;
  CKurvex3D& operator=(const CKurvex3D&) = delete;

  // ---- Operations of the drawing control (dispatch id in brackets) ----------
  void Redraw();                                              // [1]
  void Method2(short count, const float* pts);                // [2] polyline
  // [3] Polygon, filled when `fill`. Refuses a polygon with a coordinate that
  // is not finite: the call is recorded, nothing is drawn, and it throws
  // std::invalid_argument (callers that draw lists go on with the next one).
  void DrawPolygonPtr(short count, const float* pts, int fill);
  int Method5(int count, const float* outline);               // [5] registers a 2D outline (y, z pairs); its handle
  // [6] Body joining outline h1 placed at p1 to outline h2 at p2; negative
  // handles draw it without edges.
  void Method6(const float* p1, const float* p2, int h1, int h2, float unused);
  void Method7(short left, short top, short width, short height);  // [7] client rectangle after a resize
  // [11] Local frame of the following primitives: origin and axes as float
  // triples; `on` FALSE returns to world coordinates.
  void SetCoordinateSystem(const float* origin, const float* xAxis, const float* yAxis, const float* zAxis, int on);
  void Method12(int background);                              // [12] background colour
  // [13] Point load: arrow along `dir` ending at `pt` (a negative length
  // starts there instead), head size, label at the tail.
  void Method13(const float* pt, const float* dir, float head, float length, std::string_view text);
  // [14] Distributed load between `start` and `end` with ordinates o1, o2
  // against `dir`, at least `arrows` arrows, end labels.
  void Method14(const float* start, const float* end, const float* dir, float head, float o1, float o2, int arrows,
                std::string_view text1, std::string_view text2);
  // [15] Value marks: arrows of values[i] along `dir` ending at the points.
  void Method15(int count, const float* pts, const float* dir, float head, const float* values, std::string_view text);
  // [16] Style: colour, flag, font face, font size, text height (world units).
  void Method16(int color, int flag, std::string_view font, short fontSize, float textHeight);
  void Method17(const float* pt, std::string_view text);       // [17] text at a point
  // [18] Dimension from p to q, its line through r (the offset is r - p);
  // `dir` is kept; an empty text writes the length.
  void Method18(const float* p, const float* q, const float* r, const float* dir, std::string_view text);
  void Method19(int color, int flag, short style, float scale);  // [19] style of dimensions
  void Method20(short place, std::string_view title);          // [20] title over the scene
  // [21] Moment vector (double head) from `pt`, label at its end.
  void Method21(const float* pt, const float* vec, float head, std::string_view text1, std::string_view text2,
                std::string_view text3);
  // [22] Support at `pt`: restraint values (0 free, -1 rigid, > 0 spring) of
  // the translations in `trans` (x, y, z) and of the rotations in `rot`.
  // A negative size draws a direction symbol |size| long on the negative side
  // of each axis whose component of `trans` is not 0 (`rot` unused).
  void Method22(const float* pt, const float* trans, const float* rot, float size, int flag);
  void Method23(int a, int b, int c);                          // [23] new scene
  void Method33(std::string_view fileName);                    // [33] saves the picture (PNG bytes)
  void AddMenuItem(std::string_view caption, int id, int enabled, int checked);  // [36]
  void Method38(int flag, std::string_view a, std::string_view b, std::string_view c);  // [38] kept
  // [39] Triangulates a polygon; returns the number of floats Method40 gives
  // (nine per triangle).
  int Method39(int count, const float* pts);
  int Method40(float* out);                                    // [40] copies them; returns their count
  // [41] Bedding springs hanging under the line from `a` to `b`, label below.
  void Method41(const float* a, const float* b, float textHeight, std::string_view text, int flag);

  // ---- Beyond the control ---------------------------------------------------
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetSize(int width, int height);
  // Sketch convention, set by the owner of a sketch scene before it draws
  // (not a call of the control, so never recorded; kept across Method23):
  // bodies (Method6) place their outlines by grum::kurvex::SketchAxisRotation
  // of the axis from the first to the second point, the outline's (a, b)
  // taken as local (-a, b, 0), so that the sketch library's prisms (outline
  // (-x, y), axis along -z) show their outline at world (x, y); the camera
  // has y up and looks from the front (+z), turned 30 degrees to the right
  // and 25 degrees down. Off (the default) keeps the beam drawings' rule:
  // outlines (y, z) across the axis, z down.
  void SetSketchConvention(bool on);
  bool SketchConvention() const { return scene_.sketch; }
  void SetCamera(double azimuthDeg, double elevationDeg);
  std::vector<grum::kurvex::Shape> ProjectedShapes() const { return scene_.Project(); }
  std::string RenderPng(double dpi = 300.0) const;
  // Paints the window's view (the projected scene fitted into Width() x
  // Height() with a border, not cropped) onto a cairo context of that many
  // pixels times pxScale; a window of the dialogs shows the scene through this.
  void PaintWindow(cairo_t* cr, double pxScale = 1.0) const;
  grum::kurvex::Frame WindowFrame() const;
  // Called after Redraw: a window repaints then.
  void SetRedrawHandler(std::function<void()> handler) { onRedraw_ = std::move(handler); }
  std::string RenderSvg() const;
  std::string RenderPdf() const;
  bool SaveAsPng(std::string_view path, double dpi = 300.0) const;
  bool SaveAsSvg(std::string_view path) const;
  bool SaveAsPdf(std::string_view path) const;

  void StartRecording() { recording_ = true; }
  void StopRecording() { recording_ = false; }
  const std::vector<grum::kurvex::KurvexCall>& Calls() const { return calls_; }
  std::vector<std::string> CallStrings() const;
  void ClearCalls() { calls_.clear(); }

  const grum::kurvex::Scene3D& Scene() const { return scene_; }
  const std::vector<grum::kurvex::MenuItem>& MenuItems() const { return scene_.menu; }
  int RedrawCount() const { return redraws_; }
  // The scene the device owes its window (see owed_drawing.h).
  grum::kurvex::OwedDrawing& Owed() { return owed_; }

 private:
  void Record(const char* name, std::vector<grum::kurvex::CallArg> args);
  grum::kurvex::P3 Point(const float* p) const;   // through the local frame
  grum::kurvex::P3 Vector(const float* v) const;  // axes only
  void Add(grum::kurvex::Prim3D p);
  grum::kurvex::Box ShownBox(const std::vector<grum::kurvex::Shape>& shapes) const;
  grum::kurvex::Frame PictureFrame(const std::vector<grum::kurvex::Shape>& shapes) const;
  bool WriteOut(std::string_view path, const std::string& bytes) const;

  grum::kurvex::Scene3D scene_;
  int width_ = 640;
  int height_ = 480;
  bool frameOn_ = false;
  grum::kurvex::P3 origin_, ax_{1, 0, 0}, ay_{0, 1, 0}, az_{0, 0, 1};
  std::vector<float> triangles_;
  bool recording_ = false;
  std::vector<grum::kurvex::KurvexCall> calls_;
  int redraws_ = 0;
  std::function<void()> onRedraw_;
  grum::kurvex::OwedDrawing owed_;
  mutable std::vector<grum::kurvex::Shape> windowShapes_;  // storage of the window's paints
};
