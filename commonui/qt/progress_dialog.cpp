#include "commonui/qt/progress_dialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

#include "commonui/qt/control_ids.h"
#include "commonui/qt/dialog_base.h"
#include "platform/loc/loc.h"

namespace grum::ui {

ProgressDialog::ProgressDialog(std::string caption) : caption_(std::move(caption)) {
  auto* layout = new QVBoxLayout(this);
  bar_ = new QProgressBar(this);
  bar_->setTextVisible(false);
  SetControlId(bar_, 11000);
  percent_ = new QLabel(QStringLiteral(" 0 %"), this);
  SetControlId(percent_, 11001);
  status_ = new QLabel(this);
  SetControlId(status_, 11002);
  cancel_ = new QPushButton(QStringLiteral("Abbrechen"), this);
  cancel_->setAutoDefault(false);
  SetControlId(cancel_, 2);
  auto* row = new QHBoxLayout;
  row->addWidget(bar_, 1);
  row->addWidget(percent_);
  layout->addLayout(row);
  layout->addWidget(status_);
  layout->addWidget(cancel_, 0, Qt::AlignHCenter);
  // "Abbrechen" only marks the work as cancelled; the window stays.
  connect(cancel_, &QPushButton::clicked, this, [this] { cancelled_ = true; });
  setModal(false);
}

ProgressDialog::~ProgressDialog() { Destroy(); }

bool ProgressDialog::Create(QWidget* parent) {
  owner_ = parent ? parent->window() : nullptr;
  ownerFocus_ = owner_ ? owner_->focusWidget() : nullptr;
  if (owner_ && owner_->isEnabled()) {
    owner_->setEnabled(false);
    ownerDisabled_ = true;
  }
  // No parent of its own: a child of the disabled owner would be disabled
  // with it, "Abbrechen" included.
  TranslateWidgetTree(this, "ZEP Eingabe", "pendix_i_common", "ProgressDlg");
  setWindowTitle(QString::fromStdString(LOC_Translate("ZEP Eingabe", "pendix_i_common", "ProgressDlg", caption_)));
  Show();
  QDialog::show();
  return true;
}

void ProgressDialog::Show() {
  // The bar's range is the model's span; its value wraps like the text.
  const long long span = static_cast<long long>(model_.Upper()) - model_.Lower();
  bar_->setRange(0, span > 0 ? static_cast<int>(std::min<long long>(span, std::numeric_limits<int>::max())) : 1);
  bar_->setValue(static_cast<int>(std::min<long long>(model_.BarValue(), bar_->maximum())));
  const QString text = PercentText();
  if (percent_->text() != text) percent_->setText(text);
}

QString ProgressDialog::PercentText() const { return QString::fromStdString(model_.PercentText()); }

void ProgressDialog::SetRange(int lower, int upper) {
  model_.SetRange(lower, upper);
  model_.SetPos(lower);
  Show();
}

void ProgressDialog::SetStep(int step) { model_.SetStep(step); }

void ProgressDialog::Pump() {
  if (pumping_) return;  // a step from inside the pump moves the bar only
  pumping_ = true;
  // Foreign handlers run with the owner disabled, whatever was done to it.
  const bool wasEnabled = owner_ && owner_->isEnabled();
  if (wasEnabled) owner_->setEnabled(false);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  if (owner_) {
    // While the window is open the owner stays disabled, even when a handler
    // enabled it; an owner this window did not disable gets its state back.
    if (ownerDisabled_) owner_->setEnabled(false);
    else if (wasEnabled) owner_->setEnabled(true);
  }
  pumping_ = false;
}

int ProgressDialog::StepIt() {
  Pump();
  const int before = model_.StepIt();
  Show();
  return before;
}

int ProgressDialog::SetPos(int pos) {
  Pump();
  const int before = model_.SetPos(pos);
  Show();
  return before;
}

int ProgressDialog::OffsetPos(int delta) {
  Pump();
  const int before = model_.OffsetPos(delta);
  Show();
  return before;
}

void ProgressDialog::SetStatus(const std::string& text) { status_->setText(QString::fromStdString(text)); }

bool ProgressDialog::CheckCancelButton() {
  Pump();
  const bool c = cancelled_;
  cancelled_ = false;
  return c;
}

void ProgressDialog::reject() {
  cancelled_ = true;
  // Without this the window would only hide and leave its owner disabled
  // until the work ends.
  Destroy();
  setResult(QDialog::Rejected);
}

void ProgressDialog::Destroy() {
  const bool wasActive = isVisible() && isActiveWindow();
  const bool gaveBack = ownerDisabled_ && owner_;
  if (gaveBack) owner_->setEnabled(true);
  ownerDisabled_ = false;
  hide();
  // Disabling the owner took its focus: the keys go back where they went
  // (or to the owner), else typing and its shortcuts would reach nothing.
  // A dialog open over the owner keeps the keys it has.
  const QWidget* active = QApplication::activeWindow();
  if (gaveBack && owner_->isVisible() && (active == nullptr || active == owner_ || wasActive)) {
    if (wasActive) owner_->activateWindow();
    if (owner_->focusWidget() == nullptr) {
      if (ownerFocus_ && ownerFocus_->isEnabled() && ownerFocus_->isVisibleTo(owner_))
        ownerFocus_->setFocus(Qt::OtherFocusReason);
      else
        owner_->setFocus(Qt::OtherFocusReason);
    }
  }
}

}  // namespace grum::ui
