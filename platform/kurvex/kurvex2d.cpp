#include "platform/kurvex/kurvex2d.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/atomic/atomic_file.h"
#include "platform/kurvex/text.h"
#include "platform/msg/msg.h"

using grum::kurvex::CallArg;
using grum::kurvex::Op;
using grum::kurvex::Prim2D;
using grum::kurvex::Pt;

namespace {

// No caller draws polygons this large; the cap keeps a wrong count from
// reading far beyond the caller's arrays' plausible size.
constexpr int kMaxPolygonPoints = 1000000;

CallArg I(long long v) { return CallArg(v); }
CallArg D(double v) { return CallArg(v); }
CallArg T(std::string_view v) { return CallArg(std::string(v)); }

// Both dimension calls draw the same primitive; the short form has no offset c.
Prim2D DimensionPrim(Pt p1, Pt p2, Pt p3, double h, double c, short style, short side, std::string_view text) {
  Prim2D p;
  p.op = Op::kDimension;
  p.pts = {p1, p2, p3};
  p.p[0] = h;
  p.p[1] = c;
  p.i[0] = style;
  p.i[1] = side;
  p.i[2] = style == 1 ? 1 : 0;
  p.text = grum::kurvex::SanitizeText(text);
  return p;
}

}  // namespace

namespace {

// The drawings waiting to be freed and the thread that frees them. Never
// destroyed: the thread may still be freeing while the program ends.
struct KeptDrawingDisposer {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<KeptDrawing2D> waiting;
};

// The largest emptied buffers of the drawings freed, for the next drawing:
// a big drawing's shapes and primitives take megabytes, and memory fresh
// from the system costs a page fault per page when first written.
struct SpareDrawingBuffers {
  std::mutex mutex;
  std::vector<grum::kurvex::Shape> shapes;
  std::vector<grum::kurvex::Prim2D> prims;
};

SpareDrawingBuffers& Spares() {
  static auto* spares = new SpareDrawingBuffers;  // never destroyed, as the disposer
  return *spares;
}

// Keeps the bigger of `emptied` and the spare; `emptied` is left with the other.
template <class T>
void OfferSpare(std::vector<T>& emptied, std::vector<T>& spare) {
  if (emptied.capacity() > spare.capacity()) spare.swap(emptied);
}

// `into` (empty) takes the spare when it is bigger; never waits for the lock.
template <class T>
void TakeSpare(std::vector<T>& into, std::vector<T> SpareDrawingBuffers::*which) {
  SpareDrawingBuffers& spares = Spares();
  std::unique_lock<std::mutex> lock(spares.mutex, std::try_to_lock);
  if (!lock.owns_lock()) return;
  std::vector<T>& spare = spares.*which;
  if (spare.capacity() <= into.capacity() || !spare.empty()) return;
  into.clear();
  into.swap(spare);
}

// Empties `kept` and keeps its buffers for the next drawing; what is not
// kept is freed with `kept`.
void Recycle(KeptDrawing2D& kept) {
  kept.shapes.clear();
  kept.scene.prims.clear();
  SpareDrawingBuffers& spares = Spares();
  std::lock_guard<std::mutex> lock(spares.mutex);
  OfferSpare(kept.shapes, spares.shapes);
  OfferSpare(kept.scene.prims, spares.prims);
}

KeptDrawingDisposer* StartKeptDrawingDisposer() {
  auto* disposer = new KeptDrawingDisposer;
  std::thread([disposer] {
    // Idle priority: it runs only when nothing else wants the processor.
    sched_param none{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &none);
    for (;;) {
      KeptDrawing2D kept;
      {
        std::unique_lock<std::mutex> lock(disposer->mutex);
        disposer->wake.wait(lock, [disposer] { return !disposer->waiting.empty(); });
        kept = std::move(disposer->waiting.front());
        disposer->waiting.pop_front();
      }
      Recycle(kept);
    }
  }).detach();
  return disposer;
}

KeptDrawingDisposer& Disposer() {
  static KeptDrawingDisposer* const disposer = StartKeptDrawingDisposer();
  return *disposer;
}

// On a processor never idle the freeing thread does not run: beyond this
// many drawings waiting, the caller frees the oldest itself, so memory does
// not grow with every drawing.
constexpr std::size_t kMostDrawingsWaiting = 2;

}  // namespace

std::size_t SpareDrawingCapacity() {
  SpareDrawingBuffers& spares = Spares();
  std::lock_guard<std::mutex> lock(spares.mutex);
  return std::min(spares.shapes.capacity(), spares.prims.capacity());
}

void DisposeKeptDrawing(KeptDrawing2D&& kept) {
  // A drawing of nothing costs nothing to free.
  if (kept.scene.prims.empty() && kept.shapes.empty()) return;
  KeptDrawingDisposer& disposer = Disposer();
  KeptDrawing2D oldest;
  bool freeHere = false;
  {
    std::lock_guard<std::mutex> lock(disposer.mutex);
    disposer.waiting.push_back(std::move(kept));
    if (disposer.waiting.size() > kMostDrawingsWaiting) {
      oldest = std::move(disposer.waiting.front());
      disposer.waiting.pop_front();
      freeHere = true;
    }
  }
  disposer.wake.notify_one();
  if (freeHere) Recycle(oldest);
}

std::size_t KeptDrawingsWaiting() {
  KeptDrawingDisposer& disposer = Disposer();
  std::lock_guard<std::mutex> lock(disposer.mutex);
  return disposer.waiting.size();
}

CKurvex2D::CKurvex2D() = default;

CKurvex2D::CKurvex2D(int width, int height) { SetSize(width, height); }

CKurvex2D::~CKurvex2D() = default;

void CKurvex2D::SetSize(int width, int height) {
  const int w = std::clamp(width, 1, 20000), h = std::clamp(height, 1, 20000);
  if (w == width_ && h == height_) return;
  width_ = w;
  height_ = h;
  if (onResize_) onResize_();
}

void CKurvex2D::SetSymbolTextHeight(double h) {
  ++changes_;
  scene_.symbolTextHeight = (std::isfinite(h) && h > 0.0) ? h : 0.0;
}

void CKurvex2D::StartRecording() { recording_ = true; }

std::vector<std::string> CKurvex2D::CallStrings() const {
  std::vector<std::string> out;
  out.reserve(calls_.size());
  for (const auto& c : calls_) out.push_back(c.ToString());
  return out;
}

void CKurvex2D::Add(Prim2D p) {
  p.attr = scene_.attr;
  ++changes_;
  // A drawing begun after its predecessor was taken away starts in a spare.
  if (scene_.prims.capacity() == 0) TakeSpare(scene_.prims, &SpareDrawingBuffers::prims);
  scene_.prims.push_back(std::move(p));
}

void CKurvex2D::AdoptPrims(CKurvex2D& from, std::size_t begin, std::size_t end, const grum::kurvex::Attr& after) {
  Record("AdoptPrims", [&] { return Args{I(static_cast<long long>(begin)), I(static_cast<long long>(end))}; });
  std::vector<Prim2D>& src = from.scene_.prims;
  end = std::min(end, src.size());
  begin = std::min(begin, end);
  if (&from != this && begin < end) {
    if (scene_.prims.capacity() == 0) TakeSpare(scene_.prims, &SpareDrawingBuffers::prims);
    scene_.prims.insert(scene_.prims.end(), std::make_move_iterator(src.begin() + static_cast<std::ptrdiff_t>(begin)),
                        std::make_move_iterator(src.begin() + static_cast<std::ptrdiff_t>(end)));
    ++from.changes_;
  }
  scene_.attr = after;
}

// ---- Operations of the control ------------------------------------------------

void CKurvex2D::Clear() {
  Record("Clear", [&] { return Args{}; });
  scene_.ClearDrawing();
  started_ = false;
}

namespace {

// The state of a drawing apart from its primitives and shown rectangle (which
// a new drawing starts without): what a drawing made now starts from.
grum::kurvex::Scene2D StateOf(const grum::kurvex::Scene2D& s) {
  grum::kurvex::Scene2D state;
  state.attr = s.attr;
  state.symbolTextHeight = s.symbolTextHeight;
  state.highlightId = s.highlightId;
  state.highlightColor = s.highlightColor;
  state.highlightMode = s.highlightMode;
  state.message = s.message;
  state.messageX = s.messageX;
  state.messageY = s.messageY;
  state.axisShow = s.axisShow;
  state.axisAtOrigin = s.axisAtOrigin;
  state.axisSecondUp = s.axisSecondUp;
  state.axisX = s.axisX;
  state.axisY = s.axisY;
  state.marginsInWorldRect = s.marginsInWorldRect;
  state.background = s.background;
  state.menu = s.menu;
  return state;
}

bool SameState(const grum::kurvex::Scene2D& a, const grum::kurvex::Scene2D& b) {
  const auto& x = a.attr;
  const auto& y = b.attr;
  return x.color == y.color && x.style == y.style && x.width == y.width && x.flag == y.flag &&
         x.pickId == y.pickId && x.pickKind == y.pickKind && a.symbolTextHeight == b.symbolTextHeight &&
         a.highlightId == b.highlightId && a.highlightColor == b.highlightColor &&
         a.highlightMode == b.highlightMode && a.message == b.message && a.messageX == b.messageX &&
         a.messageY == b.messageY && a.axisShow == b.axisShow && a.axisAtOrigin == b.axisAtOrigin &&
         a.axisSecondUp == b.axisSecondUp && a.axisX == b.axisX && a.axisY == b.axisY &&
         a.marginsInWorldRect == b.marginsInWorldRect && a.background == b.background && a.menu == b.menu;
}

}  // namespace

void CKurvex2D::StartDrawing() {
  startedFrom_ = StateOf(scene_);
  Clear();
  // After Clear: the state a drawing starts from holds from here on.
  started_ = true;
}

void CKurvex2D::FinishDrawing() {
  if (started_) finishedAt_ = changes_;
}

KeptDrawing2D CKurvex2D::TakeDrawing() {
  KeptDrawing2D kept;
  kept.whole = started_ && finishedAt_ == changes_;
  kept.from = std::move(startedFrom_);
  kept.shapesBuilt = shapesOf_ == changes_;
  kept.width = width_;
  kept.height = height_;
  kept.shownInWindow = shownInWindow_;
  // The window's shapes go along only where they were built for this size.
  if (kept.shapesBuilt && (shapesWidth_ != width_ || shapesHeight_ != height_)) kept.shapesBuilt = false;
  std::vector<grum::kurvex::Prim2D> prims;
  prims.swap(scene_.prims);
  kept.scene = scene_;
  kept.scene.prims = std::move(prims);
  if (kept.shapesBuilt) {
    kept.shapes.swap(shapes_);
    kept.windowRect = windowRect_;
  }
  startedFrom_ = grum::kurvex::Scene2D{};
  Clear();
  started_ = false;
  finishedAt_ = ~std::uint64_t{0};
  return kept;
}

bool CKurvex2D::PutBack(KeptDrawing2D& kept) {
  if (!kept.whole || kept.width != width_ || kept.height != height_ || kept.shownInWindow != shownInWindow_ ||
      !SameState(kept.from, scene_))
    return false;
  Record("PutBack", [&] { return Args{}; });
  startedFrom_ = std::move(kept.from);
  started_ = true;
  scene_ = std::move(kept.scene);
  if (kept.shapesBuilt) {
    shapes_.swap(kept.shapes);
    windowRect_ = kept.windowRect;
    shapesOf_ = changes_;
    shapesWidth_ = width_;
    shapesHeight_ = height_;
  }
  finishedAt_ = changes_;
  kept = KeptDrawing2D{};
  return true;
}

void CKurvex2D::Method2(int withMargins) {
  Record("Method2", [&] { return Args{I(withMargins)}; });
  scene_.marginsInWorldRect = withMargins != 0;
}

void CKurvex2D::DrawLine(double x1, double y1, double x2, double y2) {
  Record("DrawLine", [&] { return Args{D(x1), D(y1), D(x2), D(y2)}; });
  Prim2D p;
  p.op = Op::kLine;
  p.pts = {{x1, y1}, {x2, y2}};
  Add(std::move(p));
}

void CKurvex2D::DrawPolygon(int count, const double* x, const double* y) {
  const int n = (x && y) ? std::clamp(count, 0, kMaxPolygonPoints) : 0;
  if (recording_) {
    std::vector<double> xs(x, x + n), ys(y, y + n);
    Record("DrawPolygon", [&] { return Args{I(count), CallArg(std::move(xs)), CallArg(std::move(ys))}; });
  }
  if (n < 2) return;
  Prim2D p;
  // Two corners make a segment: a closed figure collapsed to its one edge.
  p.op = n == 2 ? Op::kLine : Op::kPolygon;
  p.pts.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) p.pts.push_back({x[i], y[i]});
  Add(std::move(p));
}

void CKurvex2D::DrawRectangle(double x1, double y1, double x2, double y2) {
  Record("DrawRectangle", [&] { return Args{D(x1), D(y1), D(x2), D(y2)}; });
  Prim2D p;
  p.op = Op::kRectangle;
  p.pts = {{x1, y1}, {x2, y2}};
  Add(std::move(p));
}

void CKurvex2D::DrawText(double x, double y, double angle, double height, std::string_view text) {
  Record("DrawText", [&] { return Args{D(x), D(y), D(angle), D(height), T(text)}; });
  Prim2D p;
  p.op = Op::kText;
  p.pts = {{x, y}};
  p.p[0] = angle;
  p.p[1] = height;
  p.text = grum::kurvex::SanitizeText(text);
  Add(std::move(p));
}

void CKurvex2D::DrawLeaderText(double x1, double y1, double x2, double y2, double angle, double height,
                               std::string_view text) {
  Record("DrawLeaderText", [&] { return Args{D(x1), D(y1), D(x2), D(y2), D(angle), D(height), T(text)}; });
  Prim2D p;
  p.op = Op::kLeaderText;
  p.pts = {{x1, y1}, {x2, y2}};
  p.p[0] = angle;
  p.p[1] = height;
  p.text = grum::kurvex::SanitizeText(text);
  Add(std::move(p));
}

void CKurvex2D::DrawDimensionEx(double x1, double y1, double x2, double y2, double a, double b, double h, double c,
                                std::string_view text, short style, int flag, short side) {
  Record("DrawDimensionEx", [&] { return Args{D(x1), D(y1), D(x2), D(y2), D(a), D(b), D(h), D(c), T(text), I(style), I(flag), I(side)}; });
  Add(DimensionPrim({x1, y1}, {x2, y2}, {a, b}, h, c, style, side, text));
}

void CKurvex2D::DrawDimension(double x1, double y1, double x2, double y2, double x3, double y3, short size, double h,
                              std::string_view text, short style, int flag, short side) {
  Record("DrawDimension", [&] { return Args{D(x1), D(y1), D(x2), D(y2), D(x3), D(y3), I(size), D(h), T(text), I(style), I(flag), I(side)}; });
  Add(DimensionPrim({x1, y1}, {x2, y2}, {x3, y3}, h, 0.0, style, side, text));
}

void CKurvex2D::Redraw() {
  // Shows what is drawn: no change of the drawing (its window's shapes stay).
  const std::uint64_t unchanged = changes_;
  Record("Redraw", [&] { return Args{}; });
  changes_ = unchanged;
  ++redraws_;
  if (onRedraw_) onRedraw_();
}

void CKurvex2D::Method16(short left, short top, short width, short height) {
  Record("Method16", [&] { return Args{I(left), I(top), I(width), I(height)}; });
  if (width > 0 && height > 0) SetSize(width, height);
}

void CKurvex2D::Method17(int fit) {
  Record("Method17", [&] { return Args{I(fit)}; });
  fitFlag_ = fit;
}

void CKurvex2D::Method18(int id, double x, double y) {
  Record("Method18", [&] { return Args{I(id), D(x), D(y)}; });
  tooltip_ = {id, x, y};
}

void CKurvex2D::Method21(int id, int kind) {
  Record("Method21", [&] { return Args{I(id), I(kind)}; });
  scene_.attr.pickId = id;
  scene_.attr.pickKind = kind;
}

void CKurvex2D::DrawPointLoad(float x, float y, float hx, float hy, float length, std::string_view text) {
  Record("DrawPointLoad", [&] { return Args{D(x), D(y), D(hx), D(hy), D(length), T(text)}; });
  Prim2D p;
  p.op = Op::kPointLoad;
  p.pts = {{x, y}, {hx, hy}};
  p.p[0] = length;
  p.text = grum::kurvex::SanitizeText(text);
  Add(std::move(p));
}

void CKurvex2D::DrawLineLoad(float x1, float y1, float x2, float y2, float hx, float hy, float o1, float o2,
                             std::string_view text1, std::string_view text2) {
  Record("DrawLineLoad", [&] { return Args{D(x1), D(y1), D(x2), D(y2), D(hx), D(hy), D(o1), D(o2), T(text1), T(text2)}; });
  Prim2D p;
  p.op = Op::kLineLoad;
  p.pts = {{x1, y1}, {x2, y2}, {hx, hy}};
  p.p[0] = o1;
  p.p[1] = o2;
  p.text = grum::kurvex::SanitizeText(text1);
  p.text2 = grum::kurvex::SanitizeText(text2);
  Add(std::move(p));
}

void CKurvex2D::DrawTriangle(double cx, double cy, double sx, double sy, double ex, double ey) {
  Record("DrawTriangle", [&] { return Args{D(cx), D(cy), D(sx), D(sy), D(ex), D(ey)}; });
  Prim2D p;
  p.op = Op::kArc;
  p.pts = {{cx, cy}, {sx, sy}, {ex, ey}};
  Add(std::move(p));
}

void CKurvex2D::Method29(double x, double y, double size) {
  Record("Method29", [&] { return Args{D(x), D(y), D(size)}; });
  Prim2D p;
  p.op = Op::kMark;
  p.pts = {{x, y}};
  p.p[0] = size;
  Add(std::move(p));
}

void CKurvex2D::SetMessageText(std::string_view text, short x, short y) {
  Record("SetMessageText", [&] { return Args{T(text), I(x), I(y)}; });
  scene_.message = grum::kurvex::SanitizeText(text);
  scene_.messageX = x;
  scene_.messageY = y;
}

double CKurvex2D::GetTextWidth(double height, std::string_view text) {
  Record("GetTextWidth", [&] { return Args{D(height), T(text)}; });
  if (!std::isfinite(height) || height <= 0.0) return 0.0;
  return grum::kurvex::MeasureText(text).width * height;
}

void CKurvex2D::Method34(double x1, double y1, double x2, double y2) {
  Record("Method34", [&] { return Args{D(x1), D(y1), D(x2), D(y2)}; });
  const bool finite = std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2);
  if (!finite || (x1 == x2 && y1 == y2)) {  // fit to the extents
    scene_.viewSet = false;
    scene_.view = {};
    return;
  }
  grum::kurvex::Box b;
  b.Add(x1, y1);
  b.Add(x2, y2);
  scene_.viewSet = true;
  scene_.view = b;
}

void CKurvex2D::SetColor(int color, int style, int width, int flag) {
  Record("SetColor", [&] { return Args{I(color), I(style), I(width), I(flag)}; });
  scene_.attr.color = color;
  scene_.attr.style = style;
  scene_.attr.width = width;
  scene_.attr.flag = flag;
}

void CKurvex2D::Method37(int id, int color, int flag, int mode) {
  Record("Method37", [&] { return Args{I(id), I(color), I(flag), I(mode)}; });
  if (flag != 0 && id != 0) {
    scene_.highlightId = id;
    scene_.highlightColor = color;
    scene_.highlightMode = mode;
  } else if (id == scene_.highlightId || id == 0) {
    scene_.highlightId = 0;
  }
  // A window shows the new highlight at once, as the control repaints itself.
  if (onRedraw_) onRedraw_();
}

bool CKurvex2D::SaveAsEmf(std::string_view fileName) {
  Record("SaveAsEmf", [&] { return Args{T(fileName)}; });
  return WriteOut(fileName, RenderPng(300.0), "PNG");
}

void CKurvex2D::DrawMomentLoad(double x, double y, double vx, double vy, double size, std::string_view text) {
  Record("DrawMomentLoad", [&] { return Args{D(x), D(y), D(vx), D(vy), D(size), T(text)}; });
  Prim2D p;
  p.op = Op::kMomentLoad;
  p.pts = {{x, y}, {vx, vy}};
  p.p[0] = size;
  p.text = grum::kurvex::SanitizeText(text);
  Add(std::move(p));
}

void CKurvex2D::Method45(double x, double y, double dx, double dy, double along, double across, double rotation,
                         int hatch) {
  Record("Method45", [&] { return Args{D(x), D(y), D(dx), D(dy), D(along), D(across), D(rotation), I(hatch)}; });
  Prim2D p;
  p.op = Op::kSupport;
  p.pts = {{x, y}, {dx, dy}};
  p.p[0] = along;
  p.p[1] = across;
  p.p[2] = rotation;
  p.i[0] = hatch;
  Add(std::move(p));
}

int CKurvex2D::RecolorSupport(int id, int color) {
  Record("RecolorSupport", [&] { return Args{I(id), I(color)}; });
  int n = 0;
  if (id == 0) return n;
  for (Prim2D& p : scene_.prims)
    if (p.op == Op::kSupport && p.attr.pickId == id) {
      p.attr.color = color;
      ++n;
    }
  return n;
}

void CKurvex2D::GetWorldRect(double& x1, double& y1, double& x2, double& y2) {
  const grum::kurvex::Box b = scene_.WorldRect();
  x1 = b.empty ? 0.0 : b.x0;
  y1 = b.empty ? 0.0 : b.y0;
  x2 = b.empty ? 0.0 : b.x1;
  y2 = b.empty ? 0.0 : b.y1;
  Record("GetWorldRect", [&] { return Args{D(x1), D(y1), D(x2), D(y2)}; });
}

void CKurvex2D::AddMenuItem(std::string_view caption, int id, int enabled, int checked) {
  Record("AddMenuItem", [&] { return Args{T(caption), I(id), I(enabled), I(checked)}; });
  scene_.menu.push_back({std::string(caption), id, enabled, checked});
}

void CKurvex2D::SetAxisLabels(int show, int atOrigin, std::string_view xCaption, int secondUp,
                              std::string_view yCaption) {
  Record("SetAxisLabels", [&] { return Args{I(show), I(atOrigin), T(xCaption), I(secondUp), T(yCaption)}; });
  scene_.axisShow = show != 0;
  scene_.axisAtOrigin = atOrigin != 0;
  scene_.axisSecondUp = secondUp != 0;
  scene_.axisX = grum::kurvex::SanitizeText(xCaption);
  scene_.axisY = grum::kurvex::SanitizeText(yCaption);
}

void CKurvex2D::Method55() { Record("Method55", [&] { return Args{}; }); }

void CKurvex2D::DrawBedding(double x, double y, double dx, double dy, double size, std::string_view text) {
  Record("DrawBedding", [&] { return Args{D(x), D(y), D(dx), D(dy), D(size), T(text)}; });
  Prim2D p;
  p.op = Op::kBedding;
  p.pts = {{x, y}, {dx, dy}};
  p.p[0] = size;
  p.text = grum::kurvex::SanitizeText(text);
  Add(std::move(p));
}

// ---- Pictures -------------------------------------------------------------------

namespace {
grum::kurvex::Overlay OverlayOf(const grum::kurvex::Scene2D& scene) {
  grum::kurvex::Overlay ov;
  ov.background = scene.background;
  ov.message = scene.message;
  ov.messageX = scene.messageX;
  ov.messageY = scene.messageY;
  return ov;
}
}  // namespace

grum::kurvex::Overlay CKurvex2D::MakeOverlay() const { return OverlayOf(scene_); }

const std::vector<grum::kurvex::Shape>& CKurvex2D::WindowShapes() const {
  if (shapesOf_ != changes_ || shapesWidth_ != width_ || shapesHeight_ != height_) {
    grum::kurvex::Box extent;
    if (shapes_.capacity() < 3 * scene_.prims.size()) TakeSpare(shapes_, &SpareDrawingBuffers::shapes);
    scene_.BuildShapes(shapes_, extent);
    // The shown rectangle of the drawing as made; the raised texts then
    // follow the window's size.
    windowRect_ = scene_.WorldRect(true, extent);
    shapesOf_ = changes_;
    shapesWidth_ = width_;
    shapesHeight_ = height_;
    grum::kurvex::RaiseTextHeights(shapes_, grum::kurvex::FitFrame(windowRect_, width_, height_, false),
                                   grum::kurvex::kMinWindowTextPx, grum::kurvex::kLeastRaisedTextPx);
    // The raised texts take more room: their grid lines are cut again.
    grum::kurvex::ClearHelperLinesUnderTexts(shapes_);
  }
  return shapes_;
}

grum::kurvex::Frame CKurvex2D::WindowFrame() const {
  WindowShapes();
  return grum::kurvex::FitFrame(windowRect_, width_, height_, false);
}

grum::kurvex::Frame CKurvex2D::PictureFrame() const {
  return grum::kurvex::FitFrame(scene_.WorldRect(true), width_, height_, true);
}

double CKurvex2D::PictureAspect() const {
  const grum::kurvex::Frame f = PictureFrame();
  return static_cast<double>(f.height) / std::max(1, f.width);
}

void CKurvex2D::PaintWindow(cairo_t* cr, double pxScale) const {
  if (!cr) return;
  grum::kurvex::Overlay ov = MakeOverlay();
  ov.minTextPx = grum::kurvex::kMinReadableTextPx;
  ov.cullOutside = true;
  ov.batchRuns = true;
  ov.quickThinPens = true;
  grum::kurvex::Paint(cr, WindowShapes(), WindowFrame(), pxScale > 0.0 ? pxScale : 1.0, ov);
}

std::string CKurvex2D::RenderPng(double dpi) const {
  return grum::kurvex::RenderPng(scene_.BuildShapes(), PictureFrame(), MakeOverlay(), dpi);
}

std::function<std::string()> CKurvex2D::TakePngLater(double dpi) {
  std::vector<grum::kurvex::Prim2D> prims;
  ++changes_;
  prims.swap(scene_.prims);
  grum::kurvex::Scene2D scene = scene_;
  scene.prims = std::move(prims);
  scene_.ClearDrawing();
  // Expanding the primitives into shapes and fitting the frame are part of
  // the work the maker does.
  return [scene = std::move(scene), w = width_, h = height_, dpi] {
    return grum::kurvex::RenderPng(scene.BuildShapes(), grum::kurvex::FitFrame(scene.WorldRect(true), w, h, true),
                                   OverlayOf(scene), dpi);
  };
}

std::string CKurvex2D::RenderSvg() const {
  return grum::kurvex::RenderSvg(scene_.BuildShapes(), PictureFrame(), MakeOverlay());
}

std::string CKurvex2D::RenderPdf() const {
  return grum::kurvex::RenderPdf(scene_.BuildShapes(), PictureFrame(), MakeOverlay());
}

bool CKurvex2D::WriteOut(std::string_view path, const std::string& bytes, const char* what) const {
  std::string err;
  if (path.empty() || bytes.empty() || !grum::atomic::WriteFileAtomic(std::string(path), bytes, &err)) {
    MessageBox("Die Grafik konnte nicht gespeichert werden (" + std::string(what) + "): " + std::string(path) +
                   (err.empty() ? std::string() : "\n" + err),
               "Grafik", MB_OK | MB_ICONWARNING);
    return false;
  }
  return true;
}

bool CKurvex2D::SaveAsPng(std::string_view path, double dpi) const { return WriteOut(path, RenderPng(dpi), "PNG"); }
bool CKurvex2D::SaveAsSvg(std::string_view path) const { return WriteOut(path, RenderSvg(), "SVG"); }
bool CKurvex2D::SaveAsPdf(std::string_view path) const { return WriteOut(path, RenderPdf(), "PDF"); }

// ---- Picking and input -------------------------------------------------------------

int CKurvex2D::Pick(double x, double y, double tol) const {
  return grum::kurvex::Scene2D::HitTest(WindowShapes(), x, y, std::isfinite(tol) && tol > 0.0 ? tol : 0.0);
}

int CKurvex2D::PickAt(double px, double py) const {
  const grum::kurvex::Frame f = WindowFrame();
  return Pick(f.WorldX(px), f.WorldY(py), 4.0 / f.s);
}

void CKurvex2D::MouseDown(double px, double py, int shift, int ctrl) {
  owed_.Settle();
  const grum::kurvex::Frame f = WindowFrame();
  const int id = Pick(f.WorldX(px), f.WorldY(py), 4.0 / f.s);
  if (events_) events_->OnSelect(id, f.WorldX(px), f.WorldY(py), shift, ctrl);
}

void CKurvex2D::MouseMove(double px, double py) {
  owed_.Settle();
  const grum::kurvex::Frame f = WindowFrame();
  if (events_) events_->OnMouseMove(f.WorldX(px), f.WorldY(py));
}

void CKurvex2D::MouseLeave() {
  owed_.Settle();
  if (events_) events_->OnMouseLeave();
}

void CKurvex2D::ChooseMenuItem(int id) {
  if (events_) events_->OnMenuCommand(id);
}
