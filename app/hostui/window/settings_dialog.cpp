/*
 * Moves a handful of suite settings between the global settings store and a modal-style form. Read
 * turns the stored integers and text into a plain value struct, the dialog's constructor fills its
 * widgets from such a struct, Values builds a new one from the widgets, and Write puts it back
 * into the store. The dialog itself never touches the store, so closing it with OK changes nothing
 * until its Values are written.
 */
#include "app/hostui/window/settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "services/settings/regsettings.h"

namespace grum::hostui {

// The fallbacks passed here apply when a key is absent and match the struct's initializers, so
// both must change together. Flags count as set for any nonzero number.
SuiteSettings SuiteSettings::Read() {
  CRegSettings& s = GlobalSettings();
  SuiteSettings v;
  v.preTextEditor = s.GetInt("", "bVesk", 0) != 0;
  v.preTextPageFirst = s.GetInt("", "bAlwaysVeskTab", 0) != 0;
  v.warnTakenOverValues = s.GetInt("", "bLTWarning", 1) != 0;
  v.outputFormat = s.GetInt("", "formatOutput", 0);
  // The number later serves directly as a combo box index, so one outside 0 to 2 falls back to 0:
  // a stored 7 reads as 0, showing the report as RTF.
  if (v.outputFormat < 0 || v.outputFormat > 2) v.outputFormat = 0;
  v.openPdf = s.GetInt("", "bPDF_Open", 0) != 0;
  v.sketchProgram = s.GetString("", "sketchProgram", "");
  return v;
}

// The && chain stops at the first key that fails: later keys are not attempted, while those before
// it have already been set.
bool SuiteSettings::Write() const {
  CRegSettings& s = GlobalSettings();
  return s.SetInt("", "bVesk", preTextEditor ? 1 : 0) && s.SetInt("", "bAlwaysVeskTab", preTextPageFirst ? 1 : 0) &&
         s.SetInt("", "bLTWarning", warnTakenOverValues ? 1 : 0) && s.SetInt("", "formatOutput", outputFormat) &&
         s.SetInt("", "bPDF_Open", openPdf ? 1 : 0) && s.SetString("", "sketchProgram", sketchProgram);
}

SettingsDialog::SettingsDialog(const SuiteSettings& values, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Einstellungen"));
  auto* layout = new QVBoxLayout(this);

  auto* preText = new QGroupBox(QStringLiteral("Vortext"), this);
  auto* preTextLayout = new QVBoxLayout(preText);
  preTextEditor_ = new QCheckBox(QStringLiteral("Vortext mit dem Vortext-Editor bearbeiten (statt der Vortexttabelle)"));
  preTextPageFirst_ = new QCheckBox(QStringLiteral("Beim Öffnen einer Position immer die Vortext-Seite zeigen"));
  warnTakenOverValues_ = new QCheckBox(QStringLiteral("Warnen, wenn die Quelle eines übernommenen Wertes fehlt"));
  // The boxes were made without a parent; adding them to the group's layout hands their ownership
  // to the group box.
  for (QCheckBox* b : {preTextEditor_, preTextPageFirst_, warnTakenOverValues_}) preTextLayout->addWidget(b);
  auto* note = new QLabel(QStringLiteral("Der Wechsel zwischen Vortexttabelle und Vortext-Editor gilt sofort: "
                                         "die Eingabe wird neu aufgebaut, die Position bleibt erhalten."),
                          preText);
  note->setWordWrap(true);
  preTextLayout->addWidget(note);
  layout->addWidget(preText);

  auto* output = new QGroupBox(QStringLiteral("Ausgabe"), this);
  auto* form = new QFormLayout(output);
  outputFormat_ = new QComboBox(output);
  // The order of the entries is the stored format number: 0 RTF, 1 PDF, 2 DOCX. Reordering them
  // would change what existing settings mean.
  outputFormat_->addItems({QStringLiteral("als RTF-Datei anzeigen"), QStringLiteral("in PDF umwandeln"),
                           QStringLiteral("in DOCX umwandeln")});
  form->addRow(QStringLiteral("Bericht öffnen:"), outputFormat_);
  openPdf_ = new QCheckBox(QStringLiteral("PDF nach dem Umwandeln öffnen"), output);
  form->addRow(QString(), openPdf_);
  sketchProgram_ = new QLineEdit(output);
  sketchProgram_->setPlaceholderText(QStringLiteral("Befehl, z. B. inkscape"));
  form->addRow(QStringLiteral("Skizzenprogramm:"), sketchProgram_);
  layout->addWidget(output);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  preTextEditor_->setChecked(values.preTextEditor);
  preTextPageFirst_->setChecked(values.preTextPageFirst);
  warnTakenOverValues_->setChecked(values.warnTakenOverValues);
  outputFormat_->setCurrentIndex(values.outputFormat);
  openPdf_->setChecked(values.openPdf);
  sketchProgram_->setText(QString::fromStdString(values.sketchProgram));
  // Opening a PDF belongs to the conversion to PDF.
  const auto pdfRule = [this] { openPdf_->setEnabled(outputFormat_->currentIndex() == 1); };
  // The signal comes only when the index changes, and the initial value is already set by now, so
  // the rule is also run once directly.
  connect(outputFormat_, QOverload<int>::of(&QComboBox::currentIndexChanged), this, pdfRule);
  pdfRule();
}

SuiteSettings SettingsDialog::Values() const {
  SuiteSettings v;
  v.preTextEditor = preTextEditor_->isChecked();
  v.preTextPageFirst = preTextPageFirst_->isChecked();
  v.warnTakenOverValues = warnTakenOverValues_->isChecked();
  v.outputFormat = outputFormat_->currentIndex();
  // Read even while the box is disabled, so the choice survives a switch to RTF or DOCX.
  v.openPdf = openPdf_->isChecked();
  // Blanks around the command are dropped; input of blanks alone becomes an empty string.
  v.sketchProgram = sketchProgram_->text().trimmed().toStdString();
  return v;
}

}  // namespace grum::hostui
