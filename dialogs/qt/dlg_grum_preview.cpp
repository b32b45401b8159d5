#include "dialogs/qt/dlg_grum_preview.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "beam/data/grumdata.h"
#include "commonui/qt/kurvex_view.h"
#include "commonui/qt/rich_text_view.h"
#include "dialogs/core/load_rules.h"
#include "dialogs/core/main_dialog_rules.h"
#include "dialogs/qt/grum_dlg.h"
#include "output/draw/system/preview_views.h"
#include "platform/kurvex/kurvex2d.h"
#include "platform/kurvex/kurvex3d.h"
#include "platform/msg/msg.h"

namespace {
constexpr const char* kWindowType = "CWnd*";

std::set<const void*>& Live() {
  static std::set<const void*> live;
  return live;
}
}  // namespace

// The 2D drawing's events, passed to the data with the dialog's raster (m).
// A move passes the travel since the previous event, as the data drags by it.
class CDlgGrumPreview::Events : public CKurvex2DEvents {
 public:
  explicit Events(CDlgGrumPreview& dlg) : dlg_(dlg) {}
  void OnSelect(int id, double x, double y, int, int) override {
    id_ = id;
    lastX_ = x;
    lastY_ = y;
    // A support picked may be dragged: the lengths of before, for its end.
    dlg_.dragFrom_.reset();
    dlg_.dragLoad_.reset();
    if (dlg_.data_ && id > 0 && id % 3 == 1) dlg_.dragFrom_ = dlg_.data_->FeldLaengen;
    // A load picked may be dragged: where it stood, for its end.
    if (dlg_.data_ && id > 0 && id % 3 == 2 && static_cast<std::size_t>(id / 3) < dlg_.data_->Lasten.size())
      dlg_.dragLoad_ = PickedLoad{static_cast<std::size_t>(id / 3), dlg_.data_->Lasten[static_cast<std::size_t>(id / 3)]};
    if (dlg_.data_) dlg_.data_->OnGraphSelect(dlg_.device2D_.get(), id);
  }
  void OnMouseMove(double x, double y) override {
    const double dx = x - lastX_, dy = y - lastY_;
    lastX_ = x;
    lastY_ = y;
    if (dlg_.data_) dlg_.data_->OnGraphMouseMove(dlg_.device2D_.get(), id_, dx, dy, dlg_.raster_ / 100.0, 1);
  }
  void OnMouseLeave() override {
    if (dlg_.data_) dlg_.data_->OnGraphMouseLeave(id_);
  }
  int id_ = 0;

 private:
  CDlgGrumPreview& dlg_;
  double lastX_ = 0.0, lastY_ = 0.0;
};

CDlgGrumPreview::CDlgGrumPreview(QWidget* parent)
    : grum::ui::DialogBase(parent),
      device2D_(std::make_unique<CKurvex2D>()),
      device3D_(std::make_unique<CKurvex3D>()),
      events_(std::make_unique<Events>(*this)) {
  SetIgnoreEnterAndEscape(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  tabs_ = new QTabBar(this);
  tabs_->setDrawBase(false);
  tabs_->setUsesScrollButtons(false);
  tabs_->setElideMode(Qt::ElideNone);
  RegisterControl(kTabId, tabs_);
  layout->addWidget(tabs_);
  auto* rasterRow = new QHBoxLayout;
  auto* rasterLabel = new QLabel(QStringLiteral("Raster (cm):"), this);
  rasterRow->addWidget(rasterLabel);
  rasterEdit_ = new QLineEdit(this);
  rasterEdit_->setMaximumWidth(70);
  RegisterControl(kRasterId, rasterEdit_);
  rasterRow->addWidget(rasterEdit_);
  rasterRow->addStretch(1);
  layout->addLayout(rasterRow);

  // The three views on one rectangle; the tab shows one of them.
  auto* area = new QWidget(this);
  auto* stack = new QGridLayout(area);
  stack->setContentsMargins(0, 0, 0, 0);
  view2D_ = new grum::ui::KurvexView2D(device2D_.get(), area);
  view3D_ = new grum::ui::KurvexView3D(device3D_.get(), area);
  output_ = new grum::ui::RichTextView(area);
  RegisterControl(kView2DId, view2D_);
  RegisterControl(kView3DId, view3D_);
  RegisterControl(kOutputId, output_);
  stack->addWidget(view2D_, 0, 0);
  stack->addWidget(view3D_, 0, 0);
  stack->addWidget(output_, 0, 0);
  layout->addWidget(area, 1);
  device2D_->SetEventSink(events_.get());
  // The button let go ends a drag: only then the new lengths are judged.
  view2D_->installEventFilter(this);

  // The raster is read on every edit; what is not (yet) a number above 0
  // keeps the last valid raster, without a message per keystroke. Left so
  // (Return, focus gone), the field is refused with a message.
  rasterEdit_->setText(QStringLiteral("5"));
  connect(rasterEdit_, &QLineEdit::textEdited, this, [this] { OnRasterEdited(); });
  connect(rasterEdit_, &QLineEdit::editingFinished, this, [this] { OnRasterFinished(); });

  // The label is translated; the tab titles are not.
  Translate("ZEP Eingabe", "pendix_i_grum", "CDlgGrumPreview");
  for (const char* t : {"2D - Ansicht", "3D - Ansicht", "Vorschau Ausgabe"}) tabs_->addTab(QString::fromUtf8(t));
  tabs_->setCurrentIndex(kTab2D);
  connect(tabs_, &QTabBar::currentChanged, this, [this](int) { ShowTab(); });
  ShowTab();

  id_ = grum::objects::Register(static_cast<QWidget*>(this), kWindowType);
  Live().insert(static_cast<QWidget*>(this));
}

CDlgGrumPreview::~CDlgGrumPreview() {
  grum::objects::Unregister(id_);
  Live().erase(static_cast<QWidget*>(this));
  SetData(nullptr);
  device2D_->SetEventSink(nullptr);
  // The views go before the devices they show.
  delete view2D_;
  delete view3D_;
  view2D_ = nullptr;
  view3D_ = nullptr;
}

CDlgGrumPreview* CDlgGrumPreview::FromId(std::int32_t id) {
  void* w = grum::objects::Lookup(static_cast<grum::objects::ObjectId>(id), kWindowType);
  if (!w || !Live().count(w)) return nullptr;
  return static_cast<CDlgGrumPreview*>(static_cast<QWidget*>(w));
}

void CDlgGrumPreview::SetData(CGrumData* data) {
  if (data_ == data) return;
  if (data_) {
    DetachPreviewViews(*data_);
    // The data forgets a preview that goes away, so nothing draws into it.
    if (data_->preview == this) data_->preview = nullptr;
  }
  data_ = data;
  dragFrom_.reset();
  if (data_) {
    data_->preview = this;
    AttachPreviewViews(*data_, device2D_.get(), device3D_.get());
    // A preview made after the position was loaded shows it at once.
    data_->Draw2D(0);
    data_->Draw3D(1);
  }
}

int CDlgGrumPreview::SelectedId() const { return events_->id_; }

bool CDlgGrumPreview::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view2D_ && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
    EndDrag();
  return grum::ui::DialogBase::eventFilter(watched, event);
}

void CDlgGrumPreview::EndDrag() {
  if (dragLoad_ && data_) {
    const PickedLoad picked = std::move(*dragLoad_);
    dragLoad_.reset();
    if (picked.index >= data_->Lasten.size()) return;
    CLoad& load = data_->Lasten[picked.index];
    if (load.node == picked.before.node && load.offset.GetValue() == picked.before.offset.GetValue()) return;
    const std::string refused = grum::dialogs::DraggedLoadProblem(*data_, picked.index, picked.before);
    if (!refused.empty()) {
      load = picked.before;
      data_->Draw2D(0);
      data_->Draw3D(1);
    }
    if (data_->hooks.refreshLoadPage) data_->hooks.refreshLoadPage(*data_);
    if (!refused.empty()) MessageBox(refused, "", MB_OK | MB_ICONWARNING);
    else FollowInputChange();
    return;
  }
  if (!dragFrom_ || !data_) return;
  const std::vector<CDouble> before = std::move(*dragFrom_);
  dragFrom_.reset();
  const std::vector<CDouble>& now = data_->FeldLaengen;
  const bool moved = before.size() != now.size() ||
                     !std::equal(before.begin(), before.end(), now.begin(),
                                 [](const CDouble& a, const CDouble& b) { return a.GetValue() == b.GetValue(); });
  if (moved && data_->hooks.supportDragged) data_->hooks.supportDragged(*data_, before);
  if (moved) FollowInputChange();
}

void CDlgGrumPreview::FollowInputChange() {
  if (auto* main = data_ ? dynamic_cast<CGrumDlg*>(data_->mainDialog) : nullptr) main->InputChangedOutsideThePages();
}

void CDlgGrumPreview::OnRasterEdited() {
  if (const auto r = grum::dialogs::ParseRaster(rasterEdit_->text().toStdString())) raster_ = *r;
}

void CDlgGrumPreview::OnRasterFinished() {
  const std::string text = rasterEdit_->text().toStdString();
  if (grum::dialogs::ParseRaster(text)) return;
  // The field shows the raster that holds before the message takes the focus.
  rasterEdit_->setText(QString::fromStdString(grum::dialogs::RasterText(raster_)));
  MessageBox(grum::dialogs::RasterRefused(text, raster_), "", MB_OK | MB_ICONWARNING);
}

void CDlgGrumPreview::ShowTab() {
  const int t = tabs_->currentIndex();
  view2D_->setVisible(t == kTab2D);
  view3D_->setVisible(t == kTab3D);
  output_->setVisible(t == kTabOutput);
  output_->setEnabled(t == kTabOutput);
  if (t == kTabOutput) {
    // The report of the input as it stands: combinations a changed number of
    // load cases made due are formed first, as the results page forms them.
    auto* main = data_ ? dynamic_cast<CGrumDlg*>(data_->mainDialog) : nullptr;
    if (data_ && (!main || main->FormDueCombinations())) {
      data_->ShowOutput(output_);
    } else {
      output_->SetText("\n\nAusgabedatei nicht vorhanden!");
      if (main) main->ReportTriedForThisInput();
    }
  }
}

bool CDlgGrumPreview::ShowsReport() const { return tabs_->currentIndex() == kTabOutput && isVisible(); }

void CDlgGrumPreview::DrawNow() {
  if (view2D_->isVisible()) view2D_->SettleDrawing();
  if (view3D_->isVisible()) view3D_->SettleDrawing();
}

void CDlgGrumPreview::SelectFirstTab() {
  {
    const QSignalBlocker quiet(tabs_);
    tabs_->setCurrentIndex(kTab2D);
  }
  ShowTab();
}

void CDlgGrumPreview::ForgetReport() {
  output_->SetText("");
  if (tabs_->currentIndex() == kTabOutput) SelectFirstTab();
}
