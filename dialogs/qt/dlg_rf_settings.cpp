#include "dialogs/qt/dlg_rf_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "commonui/core/file_dialogs.h"
#include "platform/loc/loc.h"
#include "platform/msg/msg.h"

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }
}  // namespace

CDlgRFSettings::CDlgRFSettings(const grum::dialogs::RFSettingsTexts& texts, QWidget* parent)
    : grum::ui::DialogBase(parent), texts_(texts) {
  setWindowTitle(QStringLiteral("Bewehrung - Einstellungen"));
  auto* layout = new QVBoxLayout(this);
  const QString blacklistLabel =
      QString::fromUtf8("Folgende Durchmesser nicht benutzen (Kommagetrennt, z.B. 6,14,16,20)");

  auto* shear = new QGroupBox(QStringLiteral("Schubbewehrung"), this);
  auto* shearForm = new QFormLayout(shear);
  maxDist_ = new QLineEdit(shear);
  shearForm->addRow(QString::fromUtf8("Max. Bügelabstand (cm):"), maxDist_);
  round_ = new QLineEdit(shear);
  shearForm->addRow(QString::fromUtf8("Bügelabstände runden (cm):"), round_);
  shearForm->addRow(new QLabel(blacklistLabel, shear));
  stirrupBlacklist_ = new QLineEdit(shear);
  shearForm->addRow(stirrupBlacklist_);
  layout->addWidget(shear);

  auto* bending = new QGroupBox(QStringLiteral("Biegebewehrung"), this);
  auto* bendingForm = new QFormLayout(bending);
  bendingForm->addRow(new QLabel(blacklistLabel, bending));
  rebarBlacklist_ = new QLineEdit(bending);
  bendingForm->addRow(rebarBlacklist_);
  even_ = new QCheckBox(QStringLiteral("Nur gerade Anzahl erzeugen"), bending);
  bendingForm->addRow(even_);
  min2_ = new QCheckBox(QStringLiteral("Min. 2 Eisen erzeugen"), bending);
  bendingForm->addRow(min2_);
  layout->addWidget(bending);

  graphic_ = new QGroupBox(this);
  auto* graphicForm = new QFormLayout(graphic_);
  scale_ = new QComboBox(graphic_);
  for (const std::string& e : grum::dialogs::ScaleEntries()) scale_->addItem(Q(e));
  graphicForm->addRow(QString::fromUtf8("Maßstab:"), scale_);
  correction_ = new QLineEdit(graphic_);
  graphicForm->addRow(QStringLiteral("Korrekturfaktor:"), correction_);
  textFactor_ = new QLineEdit(graphic_);
  graphicForm->addRow(QString::fromUtf8("Faktor Texthöhe:"), textFactor_);
  separate_ = new QCheckBox(QStringLiteral("Ausgabe in separate Datei (*.bew.rtf)"), graphic_);
  graphicForm->addRow(separate_);
  auto* templateRow = new QHBoxLayout;
  template_ = new QLineEdit(graphic_);
  auto* pick = new QPushButton(QStringLiteral("..."), graphic_);
  pick->setFixedWidth(32);
  templateRow->addWidget(template_, 1);
  templateRow->addWidget(pick);
  graphicForm->addRow(QStringLiteral("Vorlagedatei:"), templateRow);
  layout->addWidget(graphic_);

  RegisterControl(kMaxDistId, maxDist_);
  RegisterControl(kRebarBlacklistId, rebarBlacklist_);
  RegisterControl(kEvenId, even_);
  RegisterControl(kMin2Id, min2_);
  RegisterControl(kRoundId, round_);
  RegisterControl(kStirrupBlacklistId, stirrupBlacklist_);
  RegisterControl(kCorrectionId, correction_);
  RegisterControl(kScaleId, scale_);
  RegisterControl(kSeparateFileId, separate_);
  RegisterControl(kTemplateFileId, template_);
  RegisterControl(kPickTemplateId, pick);
  RegisterControl(kTextFactorId, textFactor_);
  RegisterControl(kGraphicGroupId, graphic_);
  OnCommand(kPickTemplateId, [this] { OnPickTemplate(); });

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { accept(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  Translate("ZEP Eingabe", "pendix_i_common", "DlgRFSettings");
  Load();
  // Set after the translation walk: the caption carries a number.
  graphic_->setTitle(Q(grum::dialogs::FullPageScaleCaption(texts_.fullPageScale)));
}

void CDlgRFSettings::Load() {
  maxDist_->setText(Q(texts_.maxStirrupDist));
  rebarBlacklist_->setText(Q(texts_.rebarBlacklist));
  even_->setChecked(texts_.rebarEven != 0);
  min2_->setChecked(texts_.rebarMin2 != 0);
  round_->setText(Q(texts_.roundStirrupDist));
  stirrupBlacklist_->setText(Q(texts_.stirrupBlacklist));
  correction_->setText(Q(texts_.correction));
  scale_->setCurrentIndex(texts_.scaleIndex);  // -1 leaves the box empty
  separate_->setChecked(texts_.separateFile != 0);
  template_->setText(Q(texts_.templatePath));
  textFactor_->setText(Q(texts_.textFactor));
}

void CDlgRFSettings::Store() {
  texts_.maxStirrupDist = S(maxDist_->text());
  texts_.rebarBlacklist = S(rebarBlacklist_->text());
  texts_.rebarEven = even_->isChecked() ? 1 : 0;
  texts_.rebarMin2 = min2_->isChecked() ? 1 : 0;
  texts_.roundStirrupDist = S(round_->text());
  texts_.stirrupBlacklist = S(stirrupBlacklist_->text());
  texts_.correction = S(correction_->text());
  texts_.scaleIndex = scale_->currentIndex();
  texts_.separateFile = separate_->isChecked() ? 1 : 0;
  texts_.templatePath = S(template_->text());
  texts_.textFactor = S(textFactor_->text());
}

void CDlgRFSettings::OnPickTemplate() {
  Store();
  grum::ui::FileDialogRequest request;
  request.caption = LOC_Translate("ZEP Eingabe", "pendix_i_common", "DlgRFSettings", "Vorlagedatei");
  request.folder = texts_.templatePath;
  request.filter = LOC_Translate("ZEP Eingabe", "pendix_i_common", "DlgRFSettings", "RTF-Dateien (*.rtf)");
  request.suffix = "rtf";
  // A cancelled choice leaves the template as it was.
  if (auto chosen = grum::ui::CurrentFileDialogs().Ask(request); chosen && !chosen->empty()) {
    texts_.templatePath = *chosen;
    Load();
  }
}

void CDlgRFSettings::accept() {
  Store();
  // Checked on a scratch copy: the owner takes the values only when all are sound.
  CRFData scratch;
  double correction = 0.0;
  std::string problem;
  if (!grum::dialogs::SettingsToData(texts_, scratch, correction, problem)) {
    MessageBox(problem, "", MB_OK | MB_ICONWARNING);
    return;
  }
  QDialog::accept();
}
