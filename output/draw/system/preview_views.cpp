#include "output/draw/system/preview_views.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "beam/data/grumdata.h"
#include "docbase/base/input_check.h"
#include "output/draw/system/system_drawing.h"
#include "platform/kurvex/kurvex3d.h"
#include "platform/kurvex/render.h"

namespace {

// The inputs each view's drawing was made from. Many callers ask for a
// drawing (loading a position, every page switch, the control page's design
// code); a view draws again only when what it shows has changed.
std::map<const void*, std::string>& DrawnFrom() {
  static std::map<const void*, std::string> drawn;
  return drawn;
}

// The selection each 2D view's drawing shows.
std::map<const void*, int>& MarkedWhenDrawn() {
  static std::map<const void*, int> marked;
  return marked;
}

// True when `view` shows a drawing of `inputs` already; else remembers them.
bool AlreadyShows(const void* view, std::string inputs) {
  auto [it, added] = DrawnFrom().try_emplace(view);
  if (!added && it->second == inputs) return true;
  it->second = std::move(inputs);
  return false;
}

// Drawings taken out of each 2D view when another replaced them, under the
// inputs they were drawn from and the selection they show: going back to
// what was shown before (the system after the results' diagram) puts the
// drawing back instead of making it anew. The newest last.
struct KeptEntry {
  std::string inputs;
  int marked = 0;
  KeptDrawing2D drawing;
};
constexpr std::size_t kKeptDrawings = 2;
std::map<const void*, std::vector<KeptEntry>>& Kept() {
  static std::map<const void*, std::vector<KeptEntry>> kept;
  return kept;
}

// The drawing `view` shows goes to its kept drawings when the inputs it was
// drawn from are known (a highlight since forgets them). The inputs go with
// it: the caller names those of the next drawing at once (a big position's
// inputs are hundreds of kB, not copied on every commit).
void KeepShown(CKurvex2D* view) {
  const auto drawn = DrawnFrom().find(view);
  const auto marked = MarkedWhenDrawn().find(view);
  if (drawn == DrawnFrom().end() || marked == MarkedWhenDrawn().end()) return;
  KeptDrawing2D taken = view->TakeDrawing();
  if (!taken.whole) {
    DisposeKeptDrawing(std::move(taken));
    return;
  }
  std::vector<KeptEntry>& list = Kept()[view];
  for (auto e = list.begin(); e != list.end();) {
    if (e->inputs != drawn->second) {
      ++e;
      continue;
    }
    DisposeKeptDrawing(std::move(e->drawing));
    e = list.erase(e);
  }
  std::string inputs = std::move(drawn->second);
  DrawnFrom().erase(drawn);
  list.push_back(KeptEntry{std::move(inputs), marked->second, std::move(taken)});
  if (list.size() > kKeptDrawings) {
    DisposeKeptDrawing(std::move(list.front().drawing));
    list.erase(list.begin());
  }
}

// Shows the kept drawing of `inputs` again with the fit flag `fit` (no part
// of the picture, set first); true when it did, with the selection it shows
// in `marked`.
bool PutBackKept(CKurvex2D* view, const std::string& inputs, int fit, int& marked) {
  const auto it = Kept().find(view);
  if (it == Kept().end()) return false;
  std::vector<KeptEntry>& list = it->second;
  const auto e = std::find_if(list.begin(), list.end(), [&](const KeptEntry& k) { return k.inputs == inputs; });
  if (e == list.end()) return false;
  // The axis cross as every system drawing sets it first: the reasons shown
  // in between hid it.
  view->SetAxisLabels(1, 0, "X", 0, "Z");
  view->Method17(fit);
  const bool back = view->PutBack(e->drawing);
  marked = e->marked;
  list.erase(e);
  return back;
}

void WireHighlighting() {
  CBaseData::ElementColorer& colorer = CBaseData::ElementColorSeam();
  if (colorer) return;
  colorer = [](CKurvex2D* view, int id, std::uint32_t colour, int flag, int mode) {
    if (!view) return;
    // An owed drawing comes first, so the highlight lands on what is shown.
    view->Owed().Settle();
    view->Method37(id, static_cast<int>(colour), flag, mode);
    // The next drawing asked for starts afresh, as it always did.
    DrawnFrom().erase(view);
  };
}

// The views each data is attached to, so that what they owe can be settled
// or forgotten by the data.
struct AttachedViews {
  CKurvex2D* view2D = nullptr;
  CKurvex3D* view3D = nullptr;
};
std::map<const CGrumData*, AttachedViews>& Attached() {
  static std::map<const CGrumData*, AttachedViews> attached;
  return attached;
}

// Why the input cannot be drawn: one line per formula that gives no number
// to trust (an undefined name would draw as 0, a field of length 0 merges
// into its neighbours); none when every value is sound.
std::vector<std::string> InputProblemLines(const CGrumData& d, bool withLoads) {
  grum::docbase::InputCheck check;
  d.CheckModelFormulas(check, withLoads);
  return check.Messages();
}

// `line` broken into lines of at most `width` (text height 1): at spaces,
// and inside a word (a long name) where it alone is wider.
std::vector<std::string> WrapLine(CKurvex2D* view2D, const std::string& line, double width) {
  std::vector<std::string> out;
  std::string current;
  auto fits = [&](const std::string& s) { return view2D->GetTextWidth(1.0, s) <= width; };
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t space = line.find(' ', at);
    const std::size_t end = space == std::string::npos ? line.size() : space;
    std::string word = line.substr(at, end - at);
    at = space == std::string::npos ? line.size() : space + 1;
    if (const std::string joined = current.empty() ? word : current + ' ' + word; fits(joined)) {
      current = joined;
      continue;
    }
    if (!current.empty()) out.push_back(std::move(current));
    current.clear();
    // A word wider than the line: as many characters as fit (UTF-8 kept whole).
    while (!fits(word)) {
      std::size_t cut = 0, next = 0;
      while (next < word.size()) {
        std::size_t n = next + 1;
        while (n < word.size() && (static_cast<unsigned char>(word[n]) & 0xC0) == 0x80) ++n;
        if (!fits(word.substr(0, n))) break;
        next = cut = n;
      }
      if (cut == 0) {  // not even one character: it goes alone
        cut = 1;
        while (cut < word.size() && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) ++cut;
      }
      out.push_back(word.substr(0, cut));
      word.erase(0, cut);
    }
    current = std::move(word);
  }
  if (!current.empty() || out.empty()) out.push_back(std::move(current));
  return out;
}

// In place of a drawing of values nobody entered: the reasons, in red. In a
// window its texts are drawn no smaller than the window's least text height:
// the lines are wrapped, and as many shown, as fit its size at that height.
void DrawInputProblems(CKurvex2D* view2D, const std::vector<std::string>& lines) {
  constexpr std::size_t kShownLines = 6;
  constexpr double kHeight = 1.0, kLineStep = 1.8;
  std::vector<std::string> shown(lines.begin(), lines.begin() + std::min(lines.size(), kShownLines));
  if (lines.size() > kShownLines) shown.push_back("…");
  shown.insert(shown.begin(), "Die Eingabe ist so nicht darstellbar:");
  double wrapWidth = 1e9;
  std::size_t rowsFit = std::numeric_limits<std::size_t>::max();
  if (view2D->ShownInWindow() && view2D->Width() > 0 && view2D->Height() > 0) {
    const double least = grum::kurvex::kMinWindowTextPx, border = grum::kurvex::kBorderPx;
    // The rectangle below is the text's width plus one height each side.
    wrapWidth = std::max(4.0, (view2D->Width() - 2.0 * border) / least - 2.0 * kHeight);
    const double rows = ((view2D->Height() - 2.0 * border) / least - 2.0 * kHeight) / kLineStep;
    rowsFit = static_cast<std::size_t>(std::max(2.0, std::floor(rows)));
  }
  std::vector<std::string> wrapped;
  for (const std::string& line : shown)
    for (std::string& part : WrapLine(view2D, line, wrapWidth)) wrapped.push_back(std::move(part));
  if (wrapped.size() > rowsFit) {
    wrapped.resize(rowsFit - 1);
    wrapped.push_back("…");
  }
  double width = 0.0;
  for (const std::string& line : wrapped) width = std::max(width, view2D->GetTextWidth(kHeight, line));
  // The reasons stand alone: the axis cross of a beam has no place beside
  // them (its "X" would read as part of the first line).
  view2D->SetAxisLabels(0, 0, "", 0, "");
  view2D->SetColor(RGB(0xC0, 0x00, 0x00), 0, 0, 0);
  for (std::size_t i = 0; i < wrapped.size(); ++i)
    view2D->DrawText(0.0, -kLineStep * static_cast<double>(i), 0.0, kHeight, wrapped[i]);
  // The shown rectangle keeps the text at its height whatever the window's shape.
  const double rows = kLineStep * static_cast<double>(wrapped.size());
  view2D->Method34(-kHeight, -rows, std::max(width, std::min(40.0 * kHeight, wrapWidth)) + kHeight, 2.0 * kHeight);
}

void Draw2DNow(CGrumData& d, CKurvex2D* view2D) {
  // The inputs apart from the selection, which MarkedWhenDrawn keeps.
  const int now = d.markiert;
  d.markiert = 0;
  std::size_t loadsAt = 0;
  bool loadsPlain = false;
  std::string inputs = SystemDrawingInputs2D(d, kDrawSystemLoads, loadsAt, &loadsPlain);
  d.markiert = now;
  inputs += static_cast<char>(d.redraw == 0 ? 1 : 0);
  // A window lays the labels out for its size (its small texts are written
  // taller): a drawing made before the view had its size is no drawing of it.
  if (view2D->ShownInWindow()) inputs += '\n' + std::to_string(view2D->Width()) + 'x' + std::to_string(view2D->Height());
  // Loads of plain numbers alone (read with the inputs) have nothing to check.
  const std::vector<std::string> problems = InputProblemLines(d, !loadsPlain);
  for (const std::string& line : problems) inputs += '\n' + line;
  if (!problems.empty()) {
    if (DrawnFrom().count(view2D) != 0 && DrawnFrom()[view2D] == inputs) return;
    KeepShown(view2D);
    AlreadyShows(view2D, std::move(inputs));
    MarkedWhenDrawn()[view2D] = d.markiert;
    view2D->StartDrawing();
    DrawInputProblems(view2D, problems);
    view2D->Redraw();
    view2D->FinishDrawing();
    return;
  }
  const auto drawn = DrawnFrom().find(view2D);
  const auto marked = MarkedWhenDrawn().find(view2D);
  if (drawn != DrawnFrom().end() && marked != MarkedWhenDrawn().end() && drawn->second == inputs) {
    if (marked->second == now) return;
    // A pick that only moves the selection recolours two supports: the
    // drawing of a big position takes far longer than a click may.
    MoveSelection2D(d, view2D, marked->second);
    marked->second = now;
    view2D->Redraw();
    return;
  }
  KeepShown(view2D);
  int keptMarked = 0;
  if (PutBackKept(view2D, inputs, d.redraw == 0 ? 1 : 0, keptMarked)) {
    AlreadyShows(view2D, std::move(inputs));
    MarkedWhenDrawn()[view2D] = now;
    if (keptMarked != now) MoveSelection2D(d, view2D, keptMarked);
    view2D->Redraw();
    view2D->FinishDrawing();
    return;
  }
  AlreadyShows(view2D, std::move(inputs));
  MarkedWhenDrawn()[view2D] = d.markiert;
  view2D->StartDrawing();
  // The loads' numbers as the inputs just read hold them.
  DrawSystem2D(d, view2D, kDrawSystemLoads, DrawnFrom()[view2D], loadsAt);
  view2D->Method21(0, 0);
  view2D->Method17(d.redraw == 0 ? 1 : 0);
  view2D->Redraw();
  view2D->FinishDrawing();
}

void Draw3DNow(CGrumData& d, CKurvex3D* view3D) {
  if (AlreadyShows(view3D, SystemDrawingInputs3D(d))) return;
  view3D->Method23(1, 1, 1);
  view3D->Method12(RGB(255, 255, 255));
  DrawSystem3D(d, view3D);
  view3D->Redraw();
}

// The attached data's drawings are owed to the view (made when its window
// pauses, paints or is picked); a copy of the data, which may not live that
// long, draws at once.
bool IsAttachedData(const CGrumData& d, const void* view) {
  const auto it = Attached().find(&d);
  return it != Attached().end() && (it->second.view2D == view || it->second.view3D == view);
}

}  // namespace

void AttachPreviewViews(CGrumData& data, CKurvex2D* view2D, CKurvex3D* view3D) {
  WireHighlighting();
  DetachPreviewViews(data);
  DrawnFrom().erase(view2D);
  DrawnFrom().erase(view3D);
  MarkedWhenDrawn().erase(view2D);
  Kept().erase(view2D);
  Attached()[&data] = AttachedViews{view2D, view3D};
  if (view2D) {
    data.hooks.draw2D = [view2D](CGrumData& d, int) {
      // A pick on a drawing that is up to date is answered at once.
      const auto marked = MarkedWhenDrawn().find(view2D);
      const bool picked = marked != MarkedWhenDrawn().end() && marked->second != d.markiert &&
                          DrawnFrom().count(view2D) != 0;
      if (!IsAttachedData(d, view2D) || (picked && !view2D->Owed().Owes())) {
        view2D->Owed().Settle();
        Draw2DNow(d, view2D);
        return;
      }
      view2D->Owed().Owe([&d, view2D] { Draw2DNow(d, view2D); });
    };
    // A drawing made before the view had its size (a page built while the
    // window was laid out) is made again at the size it is shown.
    view2D->SetResizeHandler([&data, view2D] {
      if (IsAttachedData(data, view2D)) view2D->Owed().Owe([&data, view2D] { Draw2DNow(data, view2D); });
    });
  } else {
    data.hooks.draw2D = nullptr;
  }
  if (view3D) {
    data.hooks.draw3D = [view3D](CGrumData& d, int) {
      if (!IsAttachedData(d, view3D)) {
        view3D->Owed().Settle();
        Draw3DNow(d, view3D);
        return;
      }
      view3D->Owed().Owe([&d, view3D] { Draw3DNow(d, view3D); });
    };
  } else {
    data.hooks.draw3D = nullptr;
  }
}

void DetachPreviewViews(CGrumData& data) {
  data.hooks.draw2D = nullptr;
  data.hooks.draw3D = nullptr;
  const auto it = Attached().find(&data);
  if (it == Attached().end()) return;
  Kept().erase(it->second.view2D);
  // What is owed draws this data, which may go now.
  if (it->second.view2D) {
    it->second.view2D->Owed().Forget();
    it->second.view2D->SetResizeHandler(nullptr);
  }
  if (it->second.view3D) it->second.view3D->Owed().Forget();
  Attached().erase(it);
}

void SettlePreviewViews(CGrumData& data) {
  const auto it = Attached().find(&data);
  if (it == Attached().end()) return;
  const AttachedViews views = it->second;
  if (views.view2D) views.view2D->Owed().Settle();
  if (views.view3D) views.view3D->Owed().Settle();
}

void CGrumPreviewEvents::OnSelect(int id, double x, double y, int, int) {
  id_ = id;
  lastX_ = x;
  lastY_ = y;
  data_.OnGraphSelect(&view_, id);
}

void CGrumPreviewEvents::OnMouseMove(double x, double y) {
  const double dx = x - lastX_, dy = y - lastY_;
  lastX_ = x;
  lastY_ = y;
  data_.OnGraphMouseMove(&view_, id_, dx, dy, rasterCm_ / 100.0, 1);
}

void CGrumPreviewEvents::OnMouseLeave() { data_.OnGraphMouseLeave(id_); }
