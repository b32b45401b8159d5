#include "dialogs/qt/grum_bett_dlg.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "beam/data/grumdata.h"
#include "beam/data/soil_situation.h"
#include "commonui/qt/modal.h"
#include "dialogs/core/bett_rules.h"
#include "platform/msg/msg.h"
#include "dialogs/qt/grum_steife_bettung.h"
#include "grid/qt/suite_grid_widget.h"

CGrumBettDlg::CGrumBettDlg(CGrumData* data, QWidget* parent) : CGrumPage(data, kTemplateId, parent) {
  grid_.SetData(data);
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(4);
  layout->setContentsMargins(0, 0, 0, 0);

  view_ = new SuiteGridWidget(&grid_, this);
  view_->SetAdjustOnResize(true);
  RegisterControl(kGridId, view_);
  grid_.Create(680, 300);
  grid_.InitGrid();
  grid_.SetPlaceNames("Bettung", "Bettungen");
  // The table with its title strip scrolls sideways as one when the page is
  // narrower than its headings and values need (Load sets that width).
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* table = new QWidget(scroll);
  auto* tableLayout = new QVBoxLayout(table);
  tableLayout->setSpacing(layout->spacing());
  tableLayout->setContentsMargins(0, 0, 0, 0);
  tableLayout->addWidget(view_->CreateTitleStrip(table));
  tableLayout->addWidget(view_, 1);
  scroll->setWidget(table);
  layout->addWidget(scroll, 1);

  tension_ = new QCheckBox(QString::fromUtf8("Berechnung mit Zugfedernausschluss.\nBeachte: Diese Berechnung ist sehr "
                                             "Zeitaufwendig, da jede Einwirkungs-\nkombination einzeln berechnet wird."),
                           this);
  RegisterControl(kTensionId, tension_);
  layout->addWidget(tension_);
  auto* rules = new QGroupBox(this);
  auto* rulesLayout = new QVBoxLayout(rules);
  rulesLayout->addWidget(
      new QLabel(QString::fromUtf8("Die Bildung der Einwirkungs-\nkombinationen erfolgt gemäß:"), rules));
  ruleGz2_ = new QRadioButton(QString::fromUtf8("GZ 2"), rules);
  ruleStrGeo_ = new QRadioButton(QString::fromUtf8("STR,GEO 1"), rules);
  RegisterControl(kRuleGz2Id, ruleGz2_);
  RegisterControl(kRuleStrGeoId, ruleStrGeo_);
  rulesLayout->addWidget(ruleGz2_);
  rulesLayout->addWidget(ruleStrGeo_);
  layout->addWidget(rules);

  connect(tension_, &QCheckBox::toggled, this, [this] {
    if (!loading_) Store();
  });
  // The rule decides how the combinations are formed: form them again.
  connect(ruleGz2_, &QRadioButton::toggled, this, [this] {
    if (loading_ || data_ == nullptr) return;
    const auto& cases = data_->lkData.lastfaelle;
    const bool forms =
        std::any_of(cases.begin(), cases.end(), [](const CLKData::LK_LastfallType& c) { return c.einw >= 1; });
    // Combinations changed by hand are the engineer's: formed anew only when
    // he says so, else the choice goes back.
    const bool strGeo = ruleStrGeo_->isChecked();
    if (const std::string ask = forms ? grum::dialogs::FormAnewForSoilRuleQuestion(*data_, strGeo) : std::string();
        !ask.empty() && MessageBox(ask, "", MB_YESNO | MB_ICONQUESTION) != IDYES) {
      loading_ = true;
      (strGeo ? ruleGz2_ : ruleStrGeo_)->setChecked(true);
      loading_ = false;
      return;
    }
    Store();
    if (forms) CBettung::CheckLoadCases(*data_);
  });
  grid_.onChanged = [this] { ShowTensionState(); };
  grid_.SetSoilEditor([this](CGrumBettDlgGrid::SoilRequest& request) {
    CGrumSteifeBettung dlg(request.length, request.width, request.layers, this);
    if (grum::ui::DoModal(dlg) != QDialog::Accepted) return false;
    request.layers = dlg.Layers();
    request.length = dlg.Length();
    request.width = dlg.Width();
    request.area = request.length * request.width;
    return true;
  });
  Translate("ZEP Eingabe", "pendix_i_grum", "CGrumBettDlg");
}

CGrumBettDlg::~CGrumBettDlg() {
  grid_.onChanged = nullptr;
  // The views and strips paint the grid, which goes with this object.
  const QObjectList kids = children();
  for (QObject* child : kids)
    if (auto* view = qobject_cast<QAbstractScrollArea*>(child)) delete view;
  view_ = nullptr;
}

QSize CGrumBettDlg::sizeHint() const {
  QSize hint = CGrumPage::sizeHint();
  if (view_ != nullptr) hint.setWidth(std::max(hint.width(), view_->minimumWidth()));
  return hint;
}

void CGrumBettDlg::ShowTensionState() {
  if (data_ == nullptr) return;
  loading_ = true;
  const bool bedded = data_->Bettung.BettungsID > 0 && !data_->Bettung.Abschnitte.empty();
  tension_->setEnabled(bedded);
  tension_->setChecked(bedded && data_->Bettung.BettungsID == 2);
  loading_ = false;
}

void CGrumBettDlg::Load() {
  if (data_ == nullptr) return;
  loading_ = true;
  grid_.FillFromData(false);
  if (grid_.LeastWidth() > 0)
    view_->setMinimumWidth(grid_.LeastWidth() + 2 * view_->frameWidth() +
                           view_->verticalScrollBar()->sizeHint().width());
  // Named as the position's design code names the two situations; the page
  // is loaded again when it is entered, so a code changed meanwhile on the
  // control page shows here.
  ruleGz2_->setText(QString::fromUtf8(grum::beam::data::SoilPressureChoiceName(data_->Norm, false)));
  ruleStrGeo_->setText(QString::fromUtf8(grum::beam::data::SoilPressureChoiceName(data_->Norm, true)));
  (data_->Bettung.m_id_GZ2 ? ruleStrGeo_ : ruleGz2_)->setChecked(true);
  loading_ = false;
  ShowTensionState();
}

void CGrumBettDlg::Store() {
  if (data_ == nullptr) return;
  CBettung& b = data_->Bettung;
  // Only a change is written: an untouched page leaves the position as read.
  if (!b.Abschnitte.empty() && b.BettungsID > 0) {
    const int id = tension_->isChecked() ? 2 : 1;
    if (b.BettungsID != id) b.BettungsID = id;
  }
  const int rule = ruleStrGeo_->isChecked() ? 1 : 0;
  if (b.m_id_GZ2 != rule) b.m_id_GZ2 = rule;
}

void CGrumBettDlg::ExchangeData(bool save) {
  if (save)
    Store();
  else
    Load();
}

CZEPGridCtrl* CGrumBettDlg::Grid(int index) const { return index == 0 ? &grid_ : nullptr; }
