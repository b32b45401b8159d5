/*
 * Records drawing calls as primitives of a 3D scene and projects that scene to flat shapes
 * whenever a picture or a window view is wanted. Drawing calls log themselves through Record, turn
 * their points into world coordinates with Point and Vector, and append a primitive through Add,
 * which stamps it with the style in force. The coordinate system, style and outline handles are
 * therefore state that must be set before the primitives that use them. Rendering projects the
 * shapes, fits a frame around them with ShownBox and hands both to the painting functions; saving
 * passes the resulting bytes through WriteOut.
 */
#include "platform/kurvex/kurvex3d.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/atomic/atomic_file.h"
#include "platform/kurvex/text.h"
#include "platform/msg/msg.h"

using grum::kurvex::CallArg;
using grum::kurvex::Op3;
using grum::kurvex::P3;
using grum::kurvex::Prim3D;

namespace {

// Upper bound for point counts passed in. Three coordinates per point then give at most 3,000,000
// values, so index products such as 3 * n stay within int; negative counts are clamped to 0.
constexpr int kMaxPoints = 1000000;

CallArg I(long long v) { return CallArg(v); }
CallArg D(double v) { return CallArg(v); }
CallArg T(std::string_view v) { return CallArg(std::string(v)); }
// Copies n floats into a recorded argument, so the record stays as it was when the caller reuses
// the array. A null pointer or n <= 0 gives an empty list.
CallArg F(const float* p, int n) {
  std::vector<double> v;
  if (p && n > 0) v.assign(p, p + n);
  return CallArg(std::move(v));
}

}  // namespace

CKurvex3D::CKurvex3D() = default;
CKurvex3D::CKurvex3D(int width, int height) { SetSize(width, height); }
CKurvex3D::~CKurvex3D() = default;

// Clamps each side to 1..20000 pixels, so the frame computed later has no zero or negative side: 0
// x 30000 becomes 1 x 20000.
void CKurvex3D::SetSize(int width, int height) {
  width_ = std::clamp(width, 1, 20000);
  height_ = std::clamp(height, 1, 20000);
}

// Switching the convention also replaces the camera, so SetCamera has to follow this call, not
// precede it. Setting the value already in force returns early and keeps the current camera.
void CKurvex3D::SetSketchConvention(bool on) {
  if (scene_.sketch == on) return;
  scene_.sketch = on;
  scene_.camera = on ? grum::kurvex::kSketchCamera : grum::kurvex::Camera{};
}

// Each angle is taken on its own: a non-finite one leaves the previous value standing. Elevation
// stops at 89 degrees either way, just short of looking straight along the vertical.
void CKurvex3D::SetCamera(double azimuthDeg, double elevationDeg) {
  if (std::isfinite(azimuthDeg)) scene_.camera.azimuthDeg = azimuthDeg;
  if (std::isfinite(elevationDeg)) scene_.camera.elevationDeg = std::clamp(elevationDeg, -89.0, 89.0);
}

// Unlike the 2D device, the argument list is built by the caller before this test, so its cost
// arises even when nothing is recorded.
void CKurvex3D::Record(const char* name, std::vector<CallArg> args) {
  if (recording_) calls_.push_back({name, std::move(args)});
}

std::vector<std::string> CKurvex3D::CallStrings() const {
  std::vector<std::string> out;
  for (const auto& c : calls_) out.push_back(c.ToString());
  return out;
}

// Turns a local direction into a world one as the sum of the axes weighted by its components,
// without the origin. With x axis (0, 1, 0) and y axis (-1, 0, 0), local (2, 1, 0) becomes (-1, 2,
// 0). The axes are used as given, so axes that are not of unit length also scale the result.
P3 CKurvex3D::Vector(const float* v) const {
  if (!v) return {};
  const P3 l{v[0], v[1], v[2]};
  if (!frameOn_) return l;
  return {ax_.x * l.x + ay_.x * l.y + az_.x * l.z, ax_.y * l.x + ay_.y * l.y + az_.y * l.z,
          ax_.z * l.x + ay_.z * l.y + az_.z * l.z};
}

// Same as Vector plus the origin: with origin (10, 0, 0) the vector (-1, 2, 0) becomes the point
// (9, 2, 0). Use this for positions and Vector for directions, or a direction would be shifted.
P3 CKurvex3D::Point(const float* p) const {
  if (!p) return {};
  const P3 v = Vector(p);
  if (!frameOn_) return v;
  return {origin_.x + v.x, origin_.y + v.y, origin_.z + v.z};
}

// The style is copied into the primitive here, so a later Method16 or Method19 changes only what
// is added after it.
void CKurvex3D::Add(Prim3D p) {
  p.style = scene_.style;
  p.dimColor = scene_.dimColor;
  scene_.prims.push_back(std::move(p));
}

// Paints nothing itself: it counts the request and calls the handler, if one is set.
void CKurvex3D::Redraw() {
  Record("Redraw", {});
  ++redraws_;
  if (onRedraw_) onRedraw_();
}

void CKurvex3D::Method2(short count, const float* pts) {
  const int n = pts ? std::clamp<int>(count, 0, kMaxPoints) : 0;
  Record("Method2", {I(count), F(pts, 3 * n)});
  if (n < 2) return;
  Prim3D p;
  p.op = Op3::kPolyline;
  for (int k = 0; k < n; ++k) p.pts.push_back(Point(pts + 3 * k));
  Add(std::move(p));
}

void CKurvex3D::DrawPolygonPtr(short count, const float* pts, int fill) {
  const int n = pts ? std::clamp<int>(count, 0, kMaxPoints) : 0;
  Record("DrawPolygonPtr", {I(count), F(pts, 3 * n), I(fill)});
  // Checked after recording but before the scene is touched: a throw leaves the scene unchanged,
  // while the call is already in the record. Polygons with fewer than three corners are checked
  // too, although they add nothing.
  for (int k = 0; k < 3 * n; ++k)
    if (!std::isfinite(pts[k])) throw std::invalid_argument("DrawPolygonPtr: coordinate not finite");
  if (n < 3) return;
  Prim3D p;
  p.op = Op3::kPolygon;
  for (int k = 0; k < n; ++k) p.pts.push_back(Point(pts + 3 * k));
  p.i[0] = fill;
  Add(std::move(p));
}

// Stores an outline of x, y pairs, untouched by the coordinate system, and returns its handle for
// Method6. Handles count from 1, so 0 can mean none. A null or empty outline still takes a slot
// and gets a handle.
int CKurvex3D::Method5(int count, const float* outline) {
  const int n = outline ? std::clamp(count, 0, kMaxPoints) : 0;
  Record("Method5", {I(count), F(outline, 2 * n)});
  std::vector<grum::kurvex::Pt> ol;
  for (int k = 0; k < n; ++k) ol.push_back({outline[2 * k], outline[2 * k + 1]});
  scene_.outlines.push_back(std::move(ol));
  return static_cast<int>(scene_.outlines.size());
}

// Adds a body between two points from the outlines stored by Method5. Without a valid first
// outline nothing is added; a missing second one just leaves outline2 unset.
void CKurvex3D::Method6(const float* p1, const float* p2, int h1, int h2, float unused) {
  Record("Method6", {F(p1, 3), F(p2, 3), I(h1), I(h2), D(unused)});
  auto outline = [&](int h) -> const std::vector<grum::kurvex::Pt>* {
    // The sign of a handle is a flag and its size the index: with three outlines stored, -2
    // selects the second, at index 1, while 0 and 4 select none. Widening first keeps the absolute
    // value of the smallest int representable.
    const long long k = std::llabs(static_cast<long long>(h));
    if (k < 1 || k > static_cast<long long>(scene_.outlines.size())) return nullptr;
    return &scene_.outlines[static_cast<std::size_t>(k - 1)];
  };
  const auto* o1 = outline(h1);
  const auto* o2 = outline(h2);
  if (!o1 || !p1 || !p2) return;
  Prim3D p;
  p.op = Op3::kBody;
  p.pts = {Point(p1), Point(p2)};
  p.outline = *o1;
  if (o2) p.outline2 = *o2;
  // Set only when both handles are positive; 2 and -2 use the same outline at both ends but give
  // 0.
  p.i[0] = (h1 > 0 && h2 > 0) ? 1 : 0;
  Add(std::move(p));
}

void CKurvex3D::Method7(short left, short top, short width, short height) {
  Record("Method7", {I(left), I(top), I(width), I(height)});
  if (width > 0 && height > 0) SetSize(width, height);
}

void CKurvex3D::SetCoordinateSystem(const float* origin, const float* xAxis, const float* yAxis, const float* zAxis,
                                    int on) {
  Record("SetCoordinateSystem", {F(origin, 3), F(xAxis, 3), F(yAxis, 3), F(zAxis, 3), I(on)});
  // Switched off first, so a call with a null pointer or on = 0 returns to world coordinates
  // instead of keeping the previous system. Primitives already added keep their place, since their
  // points were converted on entry.
  frameOn_ = false;
  if (!on || !origin || !xAxis || !yAxis || !zAxis) return;
  origin_ = {origin[0], origin[1], origin[2]};
  ax_ = {xAxis[0], xAxis[1], xAxis[2]};
  ay_ = {yAxis[0], yAxis[1], yAxis[2]};
  az_ = {zAxis[0], zAxis[1], zAxis[2]};
  frameOn_ = true;
}

void CKurvex3D::Method12(int background) {
  Record("Method12", {I(background)});
  // Keeps the three colour bytes and drops the top one, so 0x02FFFFFF becomes 0xFFFFFF.
  scene_.background = background & 0xFFFFFF;
}

void CKurvex3D::Method13(const float* pt, const float* dir, float head, float length, std::string_view text) {
  Record("Method13", {F(pt, 3), F(dir, 3), D(head), D(length), T(text)});
  if (!pt || !dir) return;
  Prim3D p;
  p.op = Op3::kPointLoad;
  // Position first, direction second. Only the position gets the origin added; head and length are
  // passed on as given, whatever the axes.
  p.pts = {Point(pt), Vector(dir)};
  p.p[0] = head;
  p.p[1] = length;
  p.t1 = grum::kurvex::SanitizeText(text);
  Add(std::move(p));
}

void CKurvex3D::Method14(const float* start, const float* end, const float* dir, float head, float o1, float o2,
                         int arrows, std::string_view text1, std::string_view text2) {
  Record("Method14", {F(start, 3), F(end, 3), F(dir, 3), D(head), D(o1), D(o2), I(arrows), T(text1), T(text2)});
  if (!start || !end || !dir) return;
  Prim3D p;
  p.op = Op3::kLineLoad;
  p.pts = {Point(start), Point(end), Vector(dir)};
  p.p[0] = head;
  p.p[1] = o1;
  p.p[2] = o2;
  p.i[0] = arrows;
  p.t1 = grum::kurvex::SanitizeText(text1);
  p.t2 = grum::kurvex::SanitizeText(text2);
  Add(std::move(p));
}

void CKurvex3D::Method15(int count, const float* pts, const float* dir, float head, const float* values,
                         std::string_view text) {
  const int n = (pts && values) ? std::clamp(count, 0, kMaxPoints) : 0;
  Record("Method15", {I(count), F(pts, 3 * n), F(dir, 3), D(head), F(values, n), T(text)});
  if (n < 1 || !dir) return;
  Prim3D p;
  p.op = Op3::kValueMarks;
  for (int k = 0; k < n; ++k) {
    p.pts.push_back(Point(pts + 3 * k));
    p.values.push_back(values[k]);
  }
  // The direction goes behind the marked points, so pts holds one entry more than values: three
  // marks give four points, and the last is not a mark.
  p.pts.push_back(Vector(dir));
  p.p[0] = head;
  p.t1 = grum::kurvex::SanitizeText(text);
  Add(std::move(p));
}

void CKurvex3D::Method16(int color, int flag, std::string_view font, short fontSize, float textHeight) {
  Record("Method16", {I(color), I(flag), T(font), I(fontSize), D(textHeight)});
  scene_.style.color = color;
  scene_.style.flag = flag;
  scene_.style.font = std::string(font);
  scene_.style.fontSize = fontSize;
  // A zero, negative or non-finite height is stored as 0.
  scene_.style.textHeight = (std::isfinite(textHeight) && textHeight > 0.0f) ? textHeight : 0.0;
}

void CKurvex3D::Method17(const float* pt, std::string_view text) {
  Record("Method17", {F(pt, 3), T(text)});
  if (!pt) return;
  Prim3D p;
  p.op = Op3::kText;
  p.pts = {Point(pt)};
  p.t1 = grum::kurvex::SanitizeText(text);
  Add(std::move(p));
}

void CKurvex3D::Method18(const float* a, const float* b, const float* r, const float* dir, std::string_view text) {
  Record("Method18", {F(a, 3), F(b, 3), F(r, 3), F(dir, 3), T(text)});
  if (!a || !b || !r) return;
  Prim3D p;
  p.op = Op3::kDimension;
  p.pts = {Point(a), Point(b), Point(r)};
  p.t1 = grum::kurvex::SanitizeText(text);
  Add(std::move(p));
}

void CKurvex3D::Method19(int color, int flag, short style, float scale) {
  Record("Method19", {I(color), I(flag), I(style), D(scale)});
  scene_.dimColor = color;
}

void CKurvex3D::Method20(short place, std::string_view title) {
  Record("Method20", {I(place), T(title)});
  // The title belongs to the scene, not to the list of primitives, so a second call replaces the
  // first.
  scene_.title = grum::kurvex::SanitizeText(title);
  scene_.titlePlace = place;
}

void CKurvex3D::Method21(const float* pt, const float* vec, float head, std::string_view text1,
                         std::string_view text2, std::string_view text3) {
  Record("Method21", {F(pt, 3), F(vec, 3), D(head), T(text1), T(text2), T(text3)});
  if (!pt || !vec) return;
  Prim3D p;
  p.op = Op3::kMoment;
  p.pts = {Point(pt), Vector(vec)};
  p.p[0] = head;
  p.t1 = grum::kurvex::SanitizeText(text1);
  Add(std::move(p));
}

void CKurvex3D::Method22(const float* pt, const float* trans, const float* rot, float size, int flag) {
  Record("Method22", {F(pt, 3), F(trans, 3), F(rot, 3), D(size), I(flag)});
  if (!pt || !trans || !rot) return;
  Prim3D p;
  p.op = Op3::kSupport;
  // Restraint values are not directions: they stay as given.
  p.pts = {Point(pt), P3{trans[0], trans[1], trans[2]}, P3{rot[0], rot[1], rot[2]}};
  p.p[0] = size;
  p.i[0] = flag;
  Add(std::move(p));
}

// Starts a new drawing. The coordinate system is switched off and the triangles of Method39 are
// dropped, so Method40 then returns 0; the record of calls is kept.
void CKurvex3D::Method23(int a, int b, int c) {
  Record("Method23", {I(a), I(b), I(c)});
  scene_.ClearScene();
  frameOn_ = false;
  triangles_.clear();
}

// Writes PNG bytes whatever the extension of the name. Nothing is returned, so the caller learns
// of a failure only through the message box of WriteOut.
void CKurvex3D::Method33(std::string_view fileName) {
  Record("Method33", {T(fileName)});
  WriteOut(fileName, RenderPng(300.0));
}

void CKurvex3D::AddMenuItem(std::string_view caption, int id, int enabled, int checked) {
  Record("AddMenuItem", {T(caption), I(id), I(enabled), I(checked)});
  scene_.menu.push_back({std::string(caption), id, enabled, checked});
}

void CKurvex3D::Method38(int flag, std::string_view a, std::string_view b, std::string_view c) {
  Record("Method38", {I(flag), T(a), T(b), T(c)});
}

// First half of a pair with Method40: triangulates the polygon, keeps the result and returns how
// many floats the caller's buffer must hold. The coordinates are taken as given, without the
// coordinate system, and each call replaces the previous result.
int CKurvex3D::Method39(int count, const float* pts) {
  const int n = pts ? std::clamp(count, 0, kMaxPoints) : 0;
  Record("Method39", {I(count), F(pts, 3 * n)});
  std::vector<P3> poly;
  for (int k = 0; k < n; ++k) poly.push_back({pts[3 * k], pts[3 * k + 1], pts[3 * k + 2]});
  triangles_ = grum::kurvex::TriangulatePolygon(poly);
  return static_cast<int>(triangles_.size());
}

// Copies the result of the last Method39 into a buffer that must have room for the count returned
// there. A null pointer only asks for that count.
int CKurvex3D::Method40(float* out) {
  Record("Method40", {});
  if (out) std::copy(triangles_.begin(), triangles_.end(), out);
  return static_cast<int>(triangles_.size());
}

void CKurvex3D::Method41(const float* a, const float* b, float textHeight, std::string_view text, int flag) {
  Record("Method41", {F(a, 3), F(b, 3), D(textHeight), T(text), I(flag)});
  if (!a || !b) return;
  Prim3D p;
  p.op = Op3::kBedding;
  p.pts = {Point(a), Point(b)};
  p.p[0] = textHeight;
  p.i[0] = flag;
  p.t1 = grum::kurvex::SanitizeText(text);
  Add(std::move(p));
}

grum::kurvex::Box CKurvex3D::ShownBox(const std::vector<grum::kurvex::Shape>& shapes) const {
  grum::kurvex::Box b;
  for (const auto& s : shapes) b.Add(grum::kurvex::ShapeBox(s));
  if (!b.empty) {
    // Margin of 4 % of the longer side, equal all round: a 10 x 5 box gets 0.4 on each side and
    // becomes 10.8 x 5.8. It is computed before the box grows, and an empty box stays empty.
    const double m = 0.04 * std::max(b.Width(), b.Height());
    b.Add(b.x0 - m, b.y0 - m);
    b.Add(b.x1 + m, b.y1 + m);
  }
  return b;
}

grum::kurvex::Frame CKurvex3D::PictureFrame(const std::vector<grum::kurvex::Shape>& shapes) const {
  return grum::kurvex::FitFrame(ShownBox(shapes), width_, height_, true);
}

grum::kurvex::Frame CKurvex3D::WindowFrame() const {
  return grum::kurvex::FitFrame(ShownBox(scene_.Project()), width_, height_, false);
}

void CKurvex3D::PaintWindow(cairo_t* cr, double pxScale) const {
  if (!cr) return;
  // The projected shapes go into a member buffer that is reused from paint to paint, so two paints
  // of the same device must not overlap.
  std::vector<grum::kurvex::Shape>& shapes = windowShapes_;
  scene_.Project(shapes);
  grum::kurvex::Overlay ov;
  ov.background = scene_.background;
  ov.textsInOrder = true;
  ov.minTextPx = grum::kurvex::kMinReadableTextPx;
  ov.cullOutside = true;
  ov.batchRuns = true;
  // The frame is fitted before the texts are raised, because raising needs its scale and because
  // WindowFrame measures the unraised shapes; the other order would make the two mappings differ.
  const grum::kurvex::Frame f = grum::kurvex::FitFrame(ShownBox(shapes), width_, height_, false);
  grum::kurvex::RaiseTextHeights(shapes, f, grum::kurvex::kMinWindowTextPx, grum::kurvex::kLeastRaisedTextPx);
  grum::kurvex::Paint(cr, shapes, f, pxScale > 0.0 ? pxScale : 1.0, ov);
}

// Projects into a list of its own, leaving the window's buffer alone. The text raising and minimum
// text size of PaintWindow are left out, so pictures keep the heights of the scene.
std::string CKurvex3D::RenderPng(double dpi) const {
  const auto shapes = scene_.Project();
  grum::kurvex::Overlay ov;
  ov.background = scene_.background;
  ov.textsInOrder = true;
  return grum::kurvex::RenderPng(shapes, PictureFrame(shapes), ov, dpi);
}

std::string CKurvex3D::RenderSvg() const {
  const auto shapes = scene_.Project();
  grum::kurvex::Overlay ov;
  ov.background = scene_.background;
  ov.textsInOrder = true;
  return grum::kurvex::RenderSvg(shapes, PictureFrame(shapes), ov);
}

std::string CKurvex3D::RenderPdf() const {
  const auto shapes = scene_.Project();
  grum::kurvex::Overlay ov;
  ov.background = scene_.background;
  ov.textsInOrder = true;
  return grum::kurvex::RenderPdf(shapes, PictureFrame(shapes), ov);
}

bool CKurvex3D::WriteOut(std::string_view path, const std::string& bytes) const {
  std::string err;
  // The tests run left to right, so an empty path or an empty rendering never reaches the file
  // system. The error text then stays empty and the message ends after the path.
  if (path.empty() || bytes.empty() || !grum::atomic::WriteFileAtomic(std::string(path), bytes, &err)) {
    MessageBox("Die Grafik konnte nicht gespeichert werden: " + std::string(path) + (err.empty() ? "" : "\n" + err),
               "Grafik", MB_OK | MB_ICONWARNING);
    return false;
  }
  return true;
}

// The picture is rendered before WriteOut looks at the path, so even an empty path costs a full
// rendering.
bool CKurvex3D::SaveAsPng(std::string_view path, double dpi) const { return WriteOut(path, RenderPng(dpi)); }
bool CKurvex3D::SaveAsSvg(std::string_view path) const { return WriteOut(path, RenderSvg()); }
bool CKurvex3D::SaveAsPdf(std::string_view path) const { return WriteOut(path, RenderPdf()); }
