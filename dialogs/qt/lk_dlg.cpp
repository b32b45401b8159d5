#include "dialogs/qt/lk_dlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "commonui/qt/modal.h"
#include "grid/qt/suite_grid_widget.h"
#include "platform/loc/loc.h"
#include "platform/msg/msg.h"
#include "services/settings/regsettings.h"

namespace gd = grum::dialogs;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The factor that "gamma_G,sup = 1.5" stands for: 1.35 x 1.111... = 1.5.
constexpr double kGammaSupFactor = 1.111111111111111;

QDialogButtonBox* OkCancel(grum::ui::DialogBase* dlg, bool help) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dlg);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
  if (help) {
    QPushButton* h = buttons->addButton(QStringLiteral("Hilfe"), QDialogButtonBox::HelpRole);
    QObject::connect(h, &QPushButton::clicked, dlg, [] { OpenSuiteRootHelp("help\\Einwirkungen definieren.pdf"); });
  }
  QObject::connect(buttons, &QDialogButtonBox::accepted, dlg, [dlg] { dlg->accept(); });
  QObject::connect(buttons, &QDialogButtonBox::rejected, dlg, [dlg] { dlg->reject(); });
  return buttons;
}

}  // namespace

// ---- CLKDlg ----

CLKDlg::CLKDlg(CLKData* data, bool showGenerateButton, QWidget* parent)
    : grum::ui::DialogBase(parent), data_(data), showGenerateButton_(showGenerateButton) {
  setWindowTitle(QStringLiteral("Einwirkungen definieren"));
  gd::BackUpCombinationData(backup_, *data_);
  auto* layout = new QVBoxLayout(this);

  view_ = new SuiteGridWidget(&grid_, this);
  view_->SetAdjustOnResize(true);
  RegisterControl(kGridId, view_);
  grid_.SetData(data_);
  // The actions named by the load cases, once on opening: an action typed
  // in later stays while the dialog is open.
  if (data_->actionsFromLoadCases) data_->UpdateActionsFromLoadCases();
  grid_.Create(760, 260);
  grid_.InitGrid();
  grid_.TransferValues(false);
  // Wide enough for the long category names beside the groups.
  view_->setMinimumSize(760, 260);
  layout->addWidget(view_, 1);

  gammaInf_ = new QCheckBox(QStringLiteral("Ständige Einwirkungen auch mit gamma_G,inf berechnen"), this);
  RegisterControl(kGammaInfId, gammaInf_);
  gammaInf_->setChecked(data_->nachweisMitGammaInf);
  gammaInf_->setVisible(data_->showGammaInfOption);
  layout->addWidget(gammaInf_);
  gammaSup_ = new QCheckBox(QStringLiteral("Ständige Einwirkungen mit gamma_G,sup=1.5 berechnen (DIN EN 12811)"), this);
  RegisterControl(kGammaSupId, gammaSup_);
  gammaSup_->setChecked(std::fabs(data_->GInfFactor - 1.0) > 0.0001);
  layout->addWidget(gammaSup_);

  auto* heightRow = new QHBoxLayout;
  auto* heightLabel = new QLabel(QStringLiteral("Höhe über NN [m]"), this);
  RegisterControl(kHeightLabelId, heightLabel);
  height_ = new QLineEdit(Q(gd::HeightText(data_->schneeHoehe)), this);
  RegisterControl(kHeightId, height_);
  heightRow->addWidget(heightLabel);
  heightRow->addWidget(height_);
  heightRow->addStretch(1);
  layout->addLayout(heightRow);
  // Only the Swiss code asks for the height (snow).
  heightLabel->setVisible(data_->norm == 2);
  height_->setVisible(data_->norm == 2);

  auto* commands = new QHBoxLayout;
  auto* show = new QPushButton(QStringLiteral("Kombinationsregeln ansehen"), this);
  RegisterControl(kShowCombinationsId, show);
  show->setVisible(data_->showCombinationsButton);
  auto* generate = new QPushButton(QStringLiteral("Kombinationsregeln erzeugen"), this);
  RegisterControl(kGenerateRulesId, generate);
  generate->setVisible(showGenerateButton_);
  commands->addWidget(show);
  commands->addWidget(generate);
  commands->addStretch(1);
  layout->addLayout(commands);
  OnCommand(kShowCombinationsId, [this] { OnShowCombinations(); });
  OnCommand(kGenerateRulesId, [this] { OnGenerateRules(); });
  layout->addWidget(OkCancel(this, true));

  Translate("ZEP Eingabe", "pendix_i_common", "LKDlg");
}

CLKDlg::~CLKDlg() {
  delete view_;
  view_ = nullptr;
}

bool CLKDlg::TakeSettings() {
  if (height_->isVisible() || data_->norm == 2) {
    const std::string text = height_->text().toStdString();
    if (text != gd::HeightText(data_->schneeHoehe)) {
      const auto h = gd::ParseHeightAboveSea(text);
      if (!h) {
        MessageBox(gd::HeightRefused(text), "", MB_OK | MB_ICONWARNING);
        height_->setText(Q(gd::HeightText(data_->schneeHoehe)));
        height_->setFocus();
        return false;
      }
      data_->schneeHoehe = *h;
    }
  }
  data_->nachweisMitGammaInf = gammaInf_->isChecked();
  data_->GInfFactor = gammaSup_->isChecked() ? kGammaSupFactor : 1.0;
  return true;
}

void CLKDlg::OnGenerateRules() {
  grid_.EndEditing();
  if (!TakeSettings()) return;
  data_->Calc();
  OnShowCombinations();
}

void CLKDlg::OnShowCombinations() {
  grid_.EndEditing();
  if (!TakeSettings()) return;
  if (!showGenerateButton_ && !data_->Calc()) return;
  computed_ = true;
  CLKResultDlg dlg(data_, this);
  grum::ui::DoModal(dlg);
}

void CLKDlg::accept() {
  grid_.EndEditing();
  grid_.TransferValues(true);
  if (!TakeSettings()) return;
  if (!data_->CheckUniqueNumbers()) return;
  // A failed run has said why (too many combinations, say): the dialog stays
  // open to change the actions, or to be cancelled. Formed anew even after
  // the rules were looked at: an action may have changed since.
  if (!showGenerateButton_ && !data_->Calc()) return;
  QDialog::accept();
}

void CLKDlg::reject() {
  grid_.EndEditing();
  gd::RestoreCombinationData(*data_, backup_);
  QDialog::reject();
}

// ---- CLKResultDlg ----

CLKResultDlg::CLKResultDlg(CLKData* data, QWidget* parent)
    : grum::ui::DialogBase(parent), data_(data), before_(data->results) {
  setWindowTitle(QStringLiteral("erzeugte Lastkollektive"));
  auto* layout = new QVBoxLayout(this);
  view_ = new SuiteGridWidget(&grid_, this);
  view_->SetAdjustOnResize(true);
  RegisterControl(kGridId, view_);
  grid_.SetData(data_);
  grid_.Create(720, 360);
  grid_.InitGrid();
  grid_.TransferValues(false);
  view_->setMinimumSize(720, 360);
  layout->addWidget(view_, 1);
  layout->addWidget(OkCancel(this, false));
  Translate("ZEP Eingabe", "pendix_i_common", "LKDlg");
}

CLKResultDlg::~CLKResultDlg() {
  delete view_;
  view_ = nullptr;
}

void CLKResultDlg::accept() {
  grid_.EndEditing();
  if (const std::string problem = grid_.RuleWithoutSituation(); !problem.empty()) {
    MessageBox(problem, "", MB_OK | MB_ICONWARNING);
    return;
  }
  grid_.TransferValues(true);
  // A rule the calculation cannot read is not taken: the dialog stays open
  // with the rule as typed.
  if (const std::string problem = data_->passStoredCombinations ? gd::CombinationRulesProblem(*data_) : "";
      !problem.empty()) {
    MessageBox(problem, "", MB_OK | MB_ICONWARNING);
    return;
  }
  QDialog::accept();
}

void CLKResultDlg::reject() {
  grid_.EndEditing();
  data_->results = before_;
  QDialog::reject();
}
