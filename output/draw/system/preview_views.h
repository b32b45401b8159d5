// The position's own views: the 2D and 3D drawings of the preview, wired
// into the position data's drawing slots (Draw2D, Draw3D), and the events of
// the 2D drawing passed back to its interaction slots (select, move, leave).
//
//   Draw2D: Clear, DrawSystem2D mode 1, Method21(0, 0), Method17(!redraw), Redraw
//   Draw3D: Method23(1, 1, 1), Method12(white), DrawSystem3D, Redraw
//   each only when what the view would show has changed since its last
//   drawing (SystemDrawingInputs2D/3D): callers ask for drawings freely
//   (loading, page switches, the control page), a view draws once per change.
//   The drawing is owed to the device (CKurvex2D/3D::Owed): a view in a
//   window makes it when the changes pause, or when it paints or is picked;
//   a bare device draws at once.
//   pick (event 3)   -> OnGraphSelect(view, id); the id is remembered
//   move (event 2)   -> OnGraphMouseMove(view, remembered id, dx, dy, raster in m, TRUE)
//                       with the travel (dx, dy) since the previous event: the
//                       data drags by travel; the window forwards moves only
//                       while a button is held, as the control did
//   leave (event 4)  -> OnGraphMouseLeave(remembered id)
//
// Highlighting of the position base (HighlightElement) recolours through the
// 2D device's Method37.
#pragma once

#include "platform/kurvex/kurvex2d.h"

class CGrumData;
class CKurvex3D;

// Plugs the two views into the data's drawing hooks (a null view leaves its
// hook empty). The views must outlive the data's use of them; DetachPreviewViews
// before a view goes.
void AttachPreviewViews(CGrumData& data, CKurvex2D* view2D, CKurvex3D* view3D);
void DetachPreviewViews(CGrumData& data);
// Makes the drawings the views attached to `data` owe, now (a caller or test
// that reads a drawing right after a change).
void SettlePreviewViews(CGrumData& data);

// The preview dialog's reaction to the events of its 2D drawing.
class CGrumPreviewEvents : public CKurvex2DEvents {
 public:
  // `rasterCm`: the dialog's drag raster in cm.
  CGrumPreviewEvents(CGrumData& data, CKurvex2D& view, double rasterCm = 10.0)
      : data_(data), view_(view), rasterCm_(rasterCm) {}

  void OnSelect(int id, double x, double y, int shift, int ctrl) override;
  void OnMouseMove(double x, double y) override;
  void OnMouseLeave() override;

  int RememberedId() const { return id_; }

 private:
  CGrumData& data_;
  CKurvex2D& view_;
  double rasterCm_;
  int id_ = 0;
  double lastX_ = 0.0, lastY_ = 0.0;
};
