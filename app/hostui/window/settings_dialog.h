// "Einstellungen": the suite settings the module reads that a user changes,
// in the window of `grum edit` (menu "Extras"). They are kept in the suite's
// settings store, where the module reads them: the pre-text editor instead
// of the pre-text table ("bVesk"), the pre-text page shown first
// ("bAlwaysVeskTab"), the warning about taken-over values whose source is
// gone ("bLTWarning"), how a report opens ("formatOutput", "bPDF_Open") and
// the sketch program of the variable sheet ("sketchProgram").
#pragma once

#include <QDialog>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace grum::hostui {

struct SuiteSettings {
  bool preTextEditor = false;
  bool preTextPageFirst = false;
  bool warnTakenOverValues = true;
  int outputFormat = 0;  // 0 the report as it is, 1 converted to PDF, 2 converted to DOCX
  bool openPdf = false;
  std::string sketchProgram;

  // As the store holds them (the module's defaults where nothing is stored).
  static SuiteSettings Read();
  // Into the store; false (the store has said why) when one could not be written.
  bool Write() const;
  bool operator==(const SuiteSettings&) const = default;
};

class SettingsDialog : public QDialog {
  Q_OBJECT

 public:
  explicit SettingsDialog(const SuiteSettings& values, QWidget* parent = nullptr);
  SuiteSettings Values() const;

 private:
  QCheckBox* preTextEditor_;
  QCheckBox* preTextPageFirst_;
  QCheckBox* warnTakenOverValues_;
  QComboBox* outputFormat_;
  QCheckBox* openPdf_;
  QLineEdit* sketchProgram_;
};

}  // namespace grum::hostui
