#include "dialogs/qt/dlg_hrf.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <QSplitter>
#include <QTabBar>
#include <QVBoxLayout>

#include "commonui/qt/kurvex_view.h"
#include "commonui/qt/modal.h"
#include "dialogs/core/rf_rules.h"
#include "dialogs/qt/dlg_rf_settings.h"
#include "docbase/base/docutil.h"
#include "grid/qt/suite_grid_widget.h"
#include "platform/loc/loc.h"
#include "platform/msg/msg.h"
#include "platform/uislots/ui_slots.h"
#include "services/settings/regsettings.h"

namespace {
std::string Tr(const char* text) { return LOC_Translate("ZEP Eingabe", "pendix_i_common", "DlgHRF", text); }
}  // namespace

CDlgHRF::CDlgHRF(CRFData* data, double beamLength, QWidget* parent)
    : grum::ui::DialogBase(parent), target_(data), work_(*data), beamLength_(beamLength) {
  setWindowTitle(QStringLiteral("Bewehrungsangaben"));
  work_.m_pKurvex = &drawing_;
  auto* layout = new QVBoxLayout(this);

  tabs_ = new QTabBar(this);
  for (const char* t : {"Untere Biegebewehrung", "Obere Biegebewehrung", "Schubbewehrung"})
    tabs_->addTab(QString::fromUtf8(t));
  RegisterControl(kTabId, tabs_);
  layout->addWidget(tabs_);

  view_ = new grum::ui::KurvexView2D(&drawing_, this);
  view_->setMinimumSize(640, 260);
  view_->installEventFilter(this);
  RegisterControl(kDrawingId, view_);
  layout->addWidget(view_, 3);

  rebarView_ = new SuiteGridWidget(&rebarGrid_, this);
  rebarView_->SetAdjustOnResize(true);
  RegisterControl(kRebarGridId, rebarView_);
  rebarGrid_.Create(760, 200);
  rebarGrid_.Attach(&work_, beamLength_);
  rebarGrid_.InitGrid();
  stirrupView_ = new SuiteGridWidget(&stirrupGrid_, this);
  stirrupView_->SetAdjustOnResize(true);
  RegisterControl(kStirrupGridId, stirrupView_);
  stirrupGrid_.Create(760, 200);
  stirrupGrid_.Attach(&work_, beamLength_);
  stirrupGrid_.InitGrid();
  layout->addWidget(rebarView_, 2);
  layout->addWidget(stirrupView_, 2);

  auto* row = new QHBoxLayout;
  auto* settings = new QPushButton(QStringLiteral("Einstellungen"), this);
  RegisterControl(kSettingsId, settings);
  rtf_ = new QPushButton(QStringLiteral("rtf-Ausgabe erstellen"), this);
  RegisterControl(kRtfId, rtf_);
  auto* help = new QPushButton(QStringLiteral("Hilfe"), this);
  RegisterControl(kHelpId, help);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
  // Return in a grid moves to the next cell; it must not end the dialog.
  buttons->button(QDialogButtonBox::Ok)->setAutoDefault(false);
  for (QPushButton* b : {settings, rtf_, help}) b->setAutoDefault(false);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { accept(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  row->addWidget(settings);
  row->addWidget(rtf_);
  row->addWidget(help);
  row->addStretch(1);
  row->addWidget(buttons);
  layout->addLayout(row);

  OnCommand(kSettingsId, [this] { OnSettings(); });
  OnCommand(kRtfId, [this] { OnRtfOutput(); });
  OnCommand(kHelpId, [] { OpenHostFolderHelp("grundlagen.chm"); });
  connect(tabs_, &QTabBar::currentChanged, this, [this](int tab) { ShowTab(tab); });

  Translate("ZEP Eingabe", "pendix_i_common", "DlgHRF");
  drawing_.Clear();
  UpdateRtfButton();
  ShowTab(kTabBottom);
  // Wide enough for the type names and the remarks at the columns' weights.
  resize(1000, 660);
}

CDlgHRF::~CDlgHRF() {
  // The views paint the grids and the drawing, which go with this object.
  const QObjectList kids = children();
  for (QObject* child : kids)
    if (qobject_cast<QAbstractScrollArea*>(child) || qobject_cast<grum::ui::KurvexViewBase*>(child)) delete child;
}

void CDlgHRF::StoreGrids() {
  rebarGrid_.EndEditing();
  stirrupGrid_.EndEditing();
  rebarGrid_.SyncRanges(true);
  stirrupGrid_.SyncRanges(true);
}

void CDlgHRF::LoadGrids() {
  // The hidden grid draws nothing, so the shown one's drawing stays.
  rebarGrid_.SyncRanges(false);
  stirrupGrid_.SyncRanges(false);
  view_->Invalidate();
}

void CDlgHRF::ShowTab(int tab) {
  if (tab == shown_ || tab < kTabBottom || tab > kTabShear) return;
  if (shown_ >= 0) StoreGrids();
  rebarGrid_.SetFace(tab == kTabBottom ? grum::dialogs::kFaceBottom
                     : tab == kTabTop  ? grum::dialogs::kFaceTop
                                       : grum::dialogs::kFaceNone);
  stirrupGrid_.SetFace(tab == kTabShear ? grum::dialogs::kFaceShear : grum::dialogs::kFaceNone);
  rebarView_->setVisible(tab != kTabShear);
  stirrupView_->setVisible(tab == kTabShear);
  LoadGrids();
  shown_ = tab;
  if (tabs_->currentIndex() != tab) tabs_->setCurrentIndex(tab);
}

void CDlgHRF::DrawShownLayout() {
  if (shown_ == kTabShear) {
    work_.DrawLayout(CRFData::kViewShear);
  } else if (shown_ == kTabBottom || shown_ == kTabTop) {
    const int face = shown_ == kTabBottom ? grum::dialogs::kFaceBottom : grum::dialogs::kFaceTop;
    work_.DrawLayout(grum::dialogs::FaceRefs(work_, face).view);
  }
}

bool CDlgHRF::eventFilter(QObject* watched, QEvent* e) {
  // The layout's texts are sized for the window's scale, so a new size (the
  // first one too: the tab is drawn before the dialog is laid out) needs the
  // layout made again; one drawing when the resizing pauses or the view paints.
  if (watched == view_ && e->type() == QEvent::Resize) {
    const QSize size = static_cast<QResizeEvent*>(e)->size();
    drawing_.SetSize(std::max(1, size.width()), std::max(1, size.height()));
    drawing_.Owed().Owe([this] { DrawShownLayout(); });
  }
  return grum::ui::DialogBase::eventFilter(watched, e);
}

void CDlgHRF::UpdateRtfButton() { rtf_->setEnabled(work_.bSeparateFile != 0); }

bool CDlgHRF::Commit() {
  StoreGrids();
  const std::string problem = grum::dialogs::RFDataProblem(work_, beamLength_);
  if (!problem.empty()) {
    MessageBox(problem, "", MB_OK | MB_ICONWARNING);
    return false;
  }
  // The caller's data keeps its own drawing target.
  CKurvex2D* kurvex = target_->m_pKurvex;
  *target_ = work_;
  target_->m_pKurvex = kurvex;
  return true;
}

void CDlgHRF::accept() {
  if (Commit()) QDialog::accept();
}

void CDlgHRF::OnSettings() {
  StoreGrids();
  const double correction = GlobalSettings().GetDouble("", "graficFactor", 1.0);
  CDlgRFSettings dlg(grum::dialogs::SettingsFromData(work_, correction), this);
  if (grum::ui::DoModal(dlg) != QDialog::Accepted) return;
  double newCorrection = correction;
  std::string problem;
  if (!grum::dialogs::SettingsToData(dlg.Texts(), work_, newCorrection, problem)) {
    MessageBox(problem, "", MB_OK | MB_ICONWARNING);
    return;
  }
  if (newCorrection != correction) GlobalSettings().SetDouble("", "graficFactor", newCorrection);
  work_.Recompute();
  LoadGrids();
  UpdateRtfButton();
}

void CDlgHRF::OnRtfOutput() {
  if (!Commit()) return;
  // A host window writes the report with this chapter, beside the saved
  // position only: the edits are the position's now, its save comes first.
  if (const auto& host = grum::uislots::HostReport()) {
    MessageBox(Tr("Die Bewehrungsangaben sind in die Position übernommen. \"Abbrechen\" nimmt diese Änderungen "
                  "nicht mehr zurück."),
               "", MB_OK | MB_ICONINFORMATION);
    host();
    return;
  }
  const RDoc doc = work_.hDoc;
  const RElem input = doc ? RIDOZ_FindFirstChild(RIDOZ_GetRootElement(doc), "input") : 0;
  if (!input) {
    MessageBox(Tr("Die Bewehrungsangaben gehören zu keiner Position; es wird keine Ausgabe erstellt."), "",
               MB_OK | MB_ICONWARNING);
    return;
  }
  // Rewritten in its place, as the position writes it.
  const RElem element = grum::docbase::ReuseFirstChild(input, "rfData");
  work_.WriteXML(element);
  if (!CRFData::WriteRtf(element, 1)) return;  // the writer said why
  MessageBox(Tr("Die Bewehrungsangaben sind in die Position übernommen und die Bewehrungsausgabe (*.bew.rtf) "
                "ist erstellt. \"Abbrechen\" nimmt diese Änderungen nicht mehr zurück."),
             "", MB_OK | MB_ICONINFORMATION);
}
