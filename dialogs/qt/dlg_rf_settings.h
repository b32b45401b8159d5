// "Bewehrung - Einstellungen": the settings of the reinforcement layout, its
// drawing and its report chapter, as texts and flags
// (grum::dialogs::RFSettingsTexts). OK keeps the dialog open with a message
// while a text is not a number or not a list of diameters; Esc and
// "Abbrechen" change nothing.
#pragma once

#include "commonui/qt/dialog_base.h"
#include "dialogs/core/rf_rules.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;

class CDlgRFSettings : public grum::ui::DialogBase {
  Q_OBJECT

 public:
  static constexpr int kTemplateId = 570;
  static constexpr int kMaxDistId = 11178;
  static constexpr int kRebarBlacklistId = 11180;
  static constexpr int kEvenId = 11207;
  static constexpr int kMin2Id = 11208;
  static constexpr int kRoundId = 11206;
  static constexpr int kStirrupBlacklistId = 11179;
  static constexpr int kCorrectionId = 11211;
  static constexpr int kScaleId = 11212;
  static constexpr int kSeparateFileId = 11210;
  static constexpr int kTemplateFileId = 11213;
  static constexpr int kPickTemplateId = 11214;
  static constexpr int kTextFactorId = 11215;
  static constexpr int kGraphicGroupId = 11216;

  explicit CDlgRFSettings(const grum::dialogs::RFSettingsTexts& texts, QWidget* parent = nullptr);

  // The fields as the dialog holds them (after OK: as the user left them).
  const grum::dialogs::RFSettingsTexts& Texts() const { return texts_; }
  void accept() override;

 private:
  void Load();
  void Store();
  void OnPickTemplate();

  grum::dialogs::RFSettingsTexts texts_;
  QLineEdit *maxDist_, *rebarBlacklist_, *round_, *stirrupBlacklist_, *correction_, *template_, *textFactor_;
  QCheckBox *even_, *min2_, *separate_;
  QComboBox* scale_;
  QGroupBox* graphic_;
};
