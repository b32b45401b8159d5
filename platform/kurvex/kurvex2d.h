// CKurvex2D: the 2D drawing device every drawing of the system goes through
// (system, load and result drawings, section and reinforcement drawings,
// sketches, report pictures). It keeps the operations the callers were
// written against, by name and parameter list; behind them a display list in
// world units (Scene2D), rendered with cairo and pango into PNG, SVG and PDF,
// hit-tested for picking, and optionally recorded call by call for tests.
//
// Conventions of the device:
// - World units are the caller's (m along the beam, cm in section drawings);
//   y points up. A picture shows the drawing fitted to its extents with a
//   margin, or the rectangle given by Method34.
// - Text heights are world units and mean the height of capital letters.
//   DrawText anchors the start of the baseline; GetTextWidth measures with the
//   same font (DejaVu Sans), so labels placed by it fit the picture.
// - Attributes stick until changed: SetColor(colour, style, width, flag) and
//   Method21(identifier, kind). Colour 0x00BBGGRR (a flag byte in the top byte
//   makes fills half transparent). Style: 0 solid, 1 dash-dot (axis and zero
//   lines), 2 fine dashes (grid lines), 3 dashes, 4 no line (the figure still
//   counts for the extents and its fill still shows). Width: 0 thin lines and
//   closed figures filled in the colour, 1 thin lines and closed figures
//   hollow, 3 thick lines and closed figures as outline only. Flag: load and
//   bedding symbols get a light tint of their colour.
// - Element identifiers (Method21(id, kind), id 0 = none) are reported back by
//   picking: MouseDown fires OnSelect with the identifier under the point.
// - Pictures: SaveAsEmf(name) writes a PNG at print resolution under the
//   name given, whatever its extension ("Bild.emf" holds PNG bytes; the RTF
//   writer embeds PNG under any name); the file is complete when the call
//   returns (written atomically). A drawing's pixels are 1/96 inch: a 640 x
//   480 drawing gives at most 2000 x 1500 pixels at 300 dpi (resolution
//   stored in the file, so its own size is at most 16.9 x 12.7 cm), cropped
//   to the proportions of the shown world rectangle, which GetWorldRect
//   reports: a picture inserted (x2 - x1) x f cm wide is true to scale.
// - Arrays that the control reads by reference (DrawPolygon's x and y) are
//   passed as pointers to their first element.
// - Texts are painted over all other shapes.
// - Nothing here needs a window or a display server. Not thread-safe: one
//   drawing belongs to one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kurvex/kxtypes.h"
#include "platform/kurvex/owed_drawing.h"
#include "platform/kurvex/render.h"
#include "platform/kurvex/scene2d.h"

// Events of the 2D drawing, as a dialog receives them.
class CKurvex2DEvents {
 public:
  virtual ~CKurvex2DEvents() = default;
  // Event 3: an element was picked at world (x, y); identifier 0 for none.
  virtual void OnSelect(int id, double x, double y, int shift, int ctrl) { (void)id, (void)x, (void)y, (void)shift, (void)ctrl; }
  // Event 2: the mouse moved to world (x, y).
  virtual void OnMouseMove(double x, double y) { (void)x, (void)y; }
  // Event 4: the mouse left the drawing.
  virtual void OnMouseLeave() {}
  // Event 7: an entry of the context menu was chosen.
  virtual void OnMenuCommand(int id) { (void)id; }
};

// A drawing taken out of a device to be shown again (CKurvex2D::TakeDrawing):
// its display list, the window's shapes built from it, and what it was made
// from besides its caller's inputs (the device's state before, its size).
struct KeptDrawing2D {
  grum::kurvex::Scene2D from;
  grum::kurvex::Scene2D scene;
  std::vector<grum::kurvex::Shape> shapes;
  grum::kurvex::Box windowRect;
  bool shapesBuilt = false;
  int width = 0, height = 0;
  bool shownInWindow = false;
  // Made between StartDrawing and FinishDrawing, nothing changed since: else
  // it cannot be shown again.
  bool whole = false;
};

// Frees a kept drawing no longer wanted on a thread of the lowest priority:
// freeing a big drawing takes milliseconds the window would rather paint in.
// When that thread gets no processor, a few wait and the caller frees the
// oldest itself.
void DisposeKeptDrawing(KeptDrawing2D&& kept);
// How many drawings wait to be freed (tests).
std::size_t KeptDrawingsWaiting();
// The emptied buffers of freed drawings are kept for the next drawing of a
// device (its primitives, its window's shapes): the elements the smaller of
// the two holds room for (tests).
std::size_t SpareDrawingCapacity();

class CKurvex2D {
 public:
  // A drawing of width x height pixels (its window's client size, or the
  // size of an off-screen picture).
  CKurvex2D();
  CKurvex2D(int width, int height);
  virtual ~CKurvex2D();
  CKurvex2D(const CKurvex2D&) = delete;
  CKurvex2D& operator=(const CKurvex2D&) = delete;

  // ---- Operations of the drawing control (dispatch id in brackets) ----------
  void Clear();                                                     // [1] empties the drawing
  void Method2(int withMargins);                                    // [2] GetWorldRect with (TRUE) or without margins
  void DrawLine(double x1, double y1, double x2, double y2);        // [3]
  void DrawPolygon(int count, const double* x, const double* y);    // [5] closed polygon; 2 corners: a segment
  void DrawRectangle(double x1, double y1, double x2, double y2);   // [6] from two corners
  void DrawText(double x, double y, double angle, double height, std::string_view text);  // [7]
  // [9] Leader from the point (x1, y1) to (x2, y2), the text at its end; an
  // angle between 90 and 270 degrees puts the text on the left, readable. A
  // leader label that would cover an earlier one is left out.
  void DrawLeaderText(double x1, double y1, double x2, double y2, double angle, double height, std::string_view text);
  // [11] Aligned dimension of the points (x1, y1), (x2, y2); its line is offset
  // by (a, b); text height h; c the gap between line and text (<= 0: 0.3 h);
  // an empty text writes the measured length; style 1 arrows, else ticks;
  // side -1 / 1 puts the text beyond the first / second point.
  void DrawDimensionEx(double x1, double y1, double x2, double y2, double a, double b, double h, double c,
                       std::string_view text, short style, int flag, short side);
  // [12] The same with the line offset by (x3, y3) and the text height h (a
  // negative h puts the text on the far side of the line); `size` is the
  // screen size of the text, used when h is 0. Lengths are written with two
  // decimals for style 2, without trailing zeros for style 1.
  void DrawDimension(double x1, double y1, double x2, double y2, double x3, double y3, short size, double h,
                     std::string_view text, short style, int flag, short side);
  void Redraw();                                                    // [15] repaints; counts the frames
  void Method16(short left, short top, short width, short height);  // [16] client rectangle after a resize
  void Method17(int fit);                                           // [17] kept; no effect on pictures
  void Method18(int id, double x, double y);                        // [18] tooltip element at (x, y)
  void Method21(int id, int kind);                                  // [21] identifier of what follows
  // [22] Point load: arrow with its tip at (x, y), head vector (hx, hy) (the
  // load's direction, its length the head's), total length, label at the tail.
  void DrawPointLoad(float x, float y, float hx, float hy, float length, std::string_view text);
  // [23] Distributed load over the base line (x1, y1)-(x2, y2), arrows along
  // the head vector (hx, hy), ordinates o1 and o2 at the ends, end labels
  // (two equal labels are written once, in the middle).
  void DrawLineLoad(float x1, float y1, float x2, float y2, float hx, float hy, float o1, float o2,
                    std::string_view text1, std::string_view text2);
  // [24] Circular arc about (cx, cy) from (sx, sy) to (ex, ey), counter-
  // clockwise; start = end gives the full circle. Filled (a disc or sector)
  // with width 0.
  void DrawTriangle(double cx, double cy, double sx, double sy, double ex, double ey);
  void Method29(double x, double y, double size);                   // [29] small filled square
  void SetMessageText(std::string_view text, short x, short y);     // [30] message at pixel (x, y); " " removes it
  double GetTextWidth(double height, std::string_view text);        // [31] width in world units
  // [34] (0, 0, 0, 0): show the drawing fitted to its extents; otherwise the
  // world rectangle with the corners (x1, y1) and (x2, y2).
  void Method34(double x1, double y1, double x2, double y2);
  void SetColor(int color, int style, int width, int flag);         // [35]
  // [37] Highlight: flag non-zero shows the element `id` in `color` (mode 0
  // fills too, 3 lines only); flag 0 gives it back its own colours.
  void Method37(int id, int color, int flag, int mode);
  bool SaveAsEmf(std::string_view fileName);                        // [38] PNG picture, see above
  // [40] Moment: three-quarter circle of diameter `size` about (x, y), head
  // of the length of (vx, vy), label on the right.
  void DrawMomentLoad(double x, double y, double vx, double vy, double size, std::string_view text);
  // [45] Support symbol at (x, y); (dx, dy) points from the support's base to
  // the point and gives its size. Restraints along and across that direction
  // and of the rotation: 0 free, negative rigid, positive a spring. Hinged
  // supports are triangles (sliding ones with a second line), springs
  // zigzags, clamps hatched plates, rotational springs curls; `hatch`
  // hatches the ground.
  void Method45(double x, double y, double dx, double dy, double along, double across, double rotation, int hatch);
  // The support symbols drawn for element `id` (Method21) take the pen
  // colour `color`: a selection that moves, shown without drawing anew.
  // The number of symbols changed.
  int RecolorSupport(int id, int color);
  void GetWorldRect(double& x1, double& y1, double& x2, double& y2);  // [51] shown world rectangle
  void AddMenuItem(std::string_view caption, int id, int enabled, int checked);  // [53]
  // [54] Axis cross in the lower left corner (at the world origin with
  // `atOrigin`); the second axis points up with `secondUp`, else down.
  void SetAxisLabels(int show, int atOrigin, std::string_view xCaption, int secondUp, std::string_view yCaption);
  void Method55();                                                  // [55] group mark; no effect on pictures
  // [57] Bedding: for the band whose centre is (x, y) and whose depth vector
  // is (dx, dy) (pointing into the ground), a spring of 1.5 size hanging from
  // the middle of its lower edge to hatched ground, the label beside it.
  void DrawBedding(double x, double y, double dx, double dy, double size, std::string_view text);

  // ---- Beyond the control ---------------------------------------------------
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetSize(int width, int height);
  // Whether a window shows the drawing (small texts drawn taller, see
  // WindowShapes): a drawing then lays out its labels for that height.
  void SetShownInWindow(bool shown) { shownInWindow_ = shown; }
  bool ShownInWindow() const { return shownInWindow_; }
  // Height of all load, moment and bedding labels (0: from the symbol's size).
  void SetSymbolTextHeight(double h);

  // Pictures of the drawing, cropped to its proportions within Width() x Height().
  std::string RenderPng(double dpi = 300.0) const;
  // RenderPng of the drawing as it is now, to be called later on any thread:
  // the maker takes the drawing with it, which is left empty as after Clear
  // (attributes, highlight, message and menu stay).
  std::function<std::string()> TakePngLater(double dpi);
  // Height per width of the pictures of the drawing as it is now (cheap once
  // Method34 has set the shown rectangle).
  double PictureAspect() const;
  std::string RenderSvg() const;
  std::string RenderPdf() const;
  bool SaveAsPng(std::string_view path, double dpi = 300.0) const;
  bool SaveAsSvg(std::string_view path) const;
  bool SaveAsPdf(std::string_view path) const;
  // Paints the window's view (the shown rectangle fitted into Width() x
  // Height(), not cropped) onto a cairo context of that many pixels times
  // pxScale; a window of the dialogs shows the drawing through this.
  void PaintWindow(cairo_t* cr, double pxScale = 1.0) const;
  // The shapes the window paints: texts at least kMinWindowTextPx high,
  // whatever the window's size (all but smudges far below a pixel, which the
  // window leaves out). Built once per change of the drawing or the size,
  // for its paints and picks (a big drawing takes tens of ms).
  const std::vector<grum::kurvex::Shape>& WindowShapes() const;
  // The window's mapping: the shown rectangle fitted into Width() x Height().
  grum::kurvex::Frame WindowFrame() const;
  grum::kurvex::Frame PictureFrame() const;

  // Picking: identifier of the topmost element within `tol` world units of
  // (x, y), 0 for none; PickAt takes window pixels (tolerance 4 pixels).
  int Pick(double x, double y, double tol) const;
  int PickAt(double px, double py) const;
  // Input of the window (pixels): fire the events of the drawing.
  void SetEventSink(CKurvex2DEvents* sink) { events_ = sink; }
  void MouseDown(double px, double py, int shift = 0, int ctrl = 0);
  void MouseMove(double px, double py);
  void MouseLeave();
  void ChooseMenuItem(int id);

  // Context menu and tooltip.
  const std::vector<grum::kurvex::MenuItem>& MenuItems() const { return scene_.menu; }
  void ClearMenu() { scene_.menu.clear(); }
  struct Tooltip {
    int id = 0;
    double x = 0.0, y = 0.0;
  };
  Tooltip CurrentTooltip() const { return tooltip_; }

  // Recording for tests: every operation above the line, with its arguments.
  void StartRecording();
  void StopRecording() { recording_ = false; }
  bool IsRecording() const { return recording_; }
  const std::vector<grum::kurvex::KurvexCall>& Calls() const { return calls_; }
  std::vector<std::string> CallStrings() const;
  void ClearCalls() { calls_.clear(); }

  // The display list (a window shows the same).
  const grum::kurvex::Scene2D& Scene() const { return scene_; }
  // Moves the primitives [begin, end) of `from` to the end of this drawing,
  // which then draws on with the attributes `after` (those `from` had after
  // them): a drawing made twice (a first one on a scratch device to find its
  // window's scale) takes a part that does not depend on the scale from the
  // first instead of making it again. `from` is spoilt for showing.
  void AdoptPrims(CKurvex2D& from, std::size_t begin, std::size_t end, const grum::kurvex::Attr& after);

  // Keeping drawings for later: a caller that would draw the same inputs
  // again puts the kept drawing back instead. StartDrawing (in place of
  // Clear) notes the state the new drawing starts from, FinishDrawing its
  // end (any change after it, a highlight say, spoils it for keeping);
  // TakeDrawing takes the drawing shown out (the device as Clear leaves it);
  // PutBack shows a kept drawing again when it is whole and the device is in
  // the state it started from, at the same size; else false.
  void StartDrawing();
  void FinishDrawing();
  KeptDrawing2D TakeDrawing();
  bool PutBack(KeptDrawing2D& kept);
  int RedrawCount() const { return redraws_; }
  // Called after Redraw and after a highlight changed (Method37): a window
  // repaints then, and only then.
  void SetRedrawHandler(std::function<void()> handler) { onRedraw_ = std::move(handler); }
  // Called by SetSize when the size changes: a drawing laid out for its
  // window (ShownInWindow) is made again for the new size.
  void SetResizeHandler(std::function<void()> handler) { onResize_ = std::move(handler); }
  // The drawing the device owes its window (see owed_drawing.h); the mouse
  // input above settles it first, so a pick sees the newest drawing.
  grum::kurvex::OwedDrawing& Owed() { return owed_; }

 private:
  using Args = std::vector<grum::kurvex::CallArg>;
  // Every operation passes here first: any may change what is shown. The
  // arguments are made only while recording (a big drawing makes tens of
  // thousands of calls).
  template <class MakeArgs>
  void Record(const char* name, MakeArgs&& args) {
    ++changes_;
    if (recording_) calls_.push_back({name, args()});
  }
  void Add(grum::kurvex::Prim2D p);
  grum::kurvex::Overlay MakeOverlay() const;
  bool WriteOut(std::string_view path, const std::string& bytes, const char* what) const;


  grum::kurvex::Scene2D scene_;
  grum::kurvex::Scene2D startedFrom_;  // StartDrawing: the state before, without primitives
  bool started_ = false;
  std::uint64_t finishedAt_ = ~std::uint64_t{0};  // changes_ at FinishDrawing
  std::uint64_t changes_ = 0;  // counts the changes of scene_
  mutable std::uint64_t shapesOf_ = ~std::uint64_t{0};
  mutable int shapesWidth_ = -1, shapesHeight_ = -1;
  mutable std::vector<grum::kurvex::Shape> shapes_;
  mutable grum::kurvex::Box windowRect_;
  int width_ = 640;
  int height_ = 480;
  bool recording_ = false;
  std::vector<grum::kurvex::KurvexCall> calls_;
  CKurvex2DEvents* events_ = nullptr;
  Tooltip tooltip_;
  int redraws_ = 0;
  int fitFlag_ = 1;
  bool shownInWindow_ = false;
  std::function<void()> onRedraw_;
  std::function<void()> onResize_;
  grum::kurvex::OwedDrawing owed_;
};
