// The preview beside the main dialog: the position's 2D drawing (picking and
// dragging go back to the position's data), its 3D drawing and the report,
// on three tabs. It only points to the main dialog's data and draws through
// it; while attached, the data's preview pointer names this dialog.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "beam/data/load.h"
#include "docbase/formula/cdouble.h"

#include "commonui/qt/dialog_base.h"
#include "platform/objects/objects.h"

class CGrumData;
class CKurvex2D;
class CKurvex3D;
class QTabBar;
class QLineEdit;

namespace grum::ui {
class KurvexView2D;
class KurvexView3D;
class RichTextView;
}  // namespace grum::ui

class CDlgGrumPreview : public grum::ui::DialogBase {
  Q_OBJECT

 public:
  static constexpr int kTemplateId = 26003;
  static constexpr int kTabId = 26005;
  static constexpr int kRasterId = 11015;
  static constexpr int kView2DId = 3500;
  static constexpr int kView3DId = 3501;
  static constexpr int kOutputId = 3502;
  enum Tab { kTab2D = 0, kTab3D = 1, kTabOutput = 2 };

  explicit CDlgGrumPreview(QWidget* parent = nullptr);
  ~CDlgGrumPreview() override;

  // Points the preview to `data` (its drawings go into this preview's views,
  // its preview pointer names this dialog); null detaches.
  void SetData(CGrumData* data);
  CGrumData* Data() const { return data_; }

  // Shows the view of the current tab; the report tab brings the report up
  // to date and loads it again each time.
  void ShowTab();
  // Whether the report tab is the one on show.
  bool ShowsReport() const;
  // The first tab, shown (after a calculation on the results page).
  void SelectFirstTab();
  // The main dialog took up another position: the report shown is not its
  // report. It goes, and a report tab in view gives way to the first tab.
  void ForgetReport();
  // Makes the drawing the shown view owes now: what a person chose (a
  // result, the results page) shows at once, not when typing would pause.
  void DrawNow();

  // The raster of dragging in the 2D view, cm.
  double Raster() const { return raster_; }
  // The element last picked in the 2D view (0: none).
  int SelectedId() const;

  QTabBar* Tabs() const { return tabs_; }
  grum::ui::KurvexView2D* View2D() const { return view2D_; }
  grum::ui::KurvexView3D* View3D() const { return view3D_; }
  grum::ui::RichTextView* Output() const { return output_; }
  CKurvex2D* Device2D() const { return device2D_.get(); }

  // The id the host knows the window by ("CWnd*").
  grum::objects::ObjectId Id() const { return id_; }
  // The live preview an id names, or nullptr.
  static CDlgGrumPreview* FromId(std::int32_t id);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class Events;
  void OnRasterEdited();
  void OnRasterFinished();
  // The end of a drag: a support moved hands its lengths to the system page;
  // a load moved is judged as one typed and put back when refused.
  void EndDrag();
  // A drag that changed the input is followed by the main dialog.
  void FollowInputChange();

  double raster_ = 5.0;
  CGrumData* data_ = nullptr;  // not owned
  std::unique_ptr<CKurvex2D> device2D_;
  std::unique_ptr<CKurvex3D> device3D_;
  std::unique_ptr<Events> events_;
  std::optional<std::vector<CDouble>> dragFrom_;  // the lengths when a support was picked
  struct PickedLoad {
    std::size_t index;
    CLoad before;
  };
  std::optional<PickedLoad> dragLoad_;  // a load when it was picked
  QTabBar* tabs_ = nullptr;
  QLineEdit* rasterEdit_ = nullptr;
  grum::ui::KurvexView2D* view2D_ = nullptr;
  grum::ui::KurvexView3D* view3D_ = nullptr;
  grum::ui::RichTextView* output_ = nullptr;
  grum::objects::ObjectId id_ = 0;
};
