#include "output/draw/system/preview_views.h"

#include <map>
#include <string>

#include "beam/data/grumdata.h"
#include "output/draw/system/system_drawing.h"
#include "platform/kurvex/kurvex3d.h"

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

void WireHighlighting() {
  CBaseData::ElementColorer& colorer = CBaseData::ElementColorSeam();
  if (colorer) return;
  colorer = [](CKurvex2D* view, int id, std::uint32_t colour, int flag, int mode) {
    if (!view) return;
    view->Method37(id, static_cast<int>(colour), flag, mode);
    // The next drawing asked for starts afresh, as it always did.
    DrawnFrom().erase(view);
  };
}

}  // namespace

void AttachPreviewViews(CGrumData& data, CKurvex2D* view2D, CKurvex3D* view3D) {
  WireHighlighting();
  DrawnFrom().erase(view2D);
  DrawnFrom().erase(view3D);
  if (view2D) {
    data.hooks.draw2D = [view2D](CGrumData& d, int) {
      auto inputsOf = [&d] {
        std::string inputs = SystemDrawingInputs2D(d, kDrawSystemLoads);
        inputs += static_cast<char>(d.redraw == 0 ? 1 : 0);
        return inputs;
      };
      std::string inputs = inputsOf();
      const auto drawn = DrawnFrom().find(view2D);
      const auto marked = MarkedWhenDrawn().find(view2D);
      if (drawn != DrawnFrom().end() && drawn->second == inputs) return;
      // A pick that only moves the selection recolours two supports: the
      // drawing of a big position takes far longer than a click may.
      if (drawn != DrawnFrom().end() && marked != MarkedWhenDrawn().end() && marked->second != d.markiert) {
        const int now = d.markiert;
        d.markiert = marked->second;
        const bool onlySelection = inputsOf() == drawn->second;
        d.markiert = now;
        if (onlySelection) {
          MoveSelection2D(d, view2D, marked->second);
          drawn->second = std::move(inputs);
          marked->second = now;
          view2D->Redraw();
          return;
        }
      }
      AlreadyShows(view2D, std::move(inputs));
      MarkedWhenDrawn()[view2D] = d.markiert;
      view2D->Clear();
      DrawSystem2D(d, view2D, kDrawSystemLoads);
      view2D->Method21(0, 0);
      view2D->Method17(d.redraw == 0 ? 1 : 0);
      view2D->Redraw();
    };
  } else {
    data.hooks.draw2D = nullptr;
  }
  if (view3D) {
    data.hooks.draw3D = [view3D](CGrumData& d, int) {
      if (AlreadyShows(view3D, SystemDrawingInputs3D(d))) return;
      view3D->Method23(1, 1, 1);
      view3D->Method12(RGB(255, 255, 255));
      DrawSystem3D(d, view3D);
      view3D->Redraw();
    };
  } else {
    data.hooks.draw3D = nullptr;
  }
}

void DetachPreviewViews(CGrumData& data) {
  data.hooks.draw2D = nullptr;
  data.hooks.draw3D = nullptr;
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
