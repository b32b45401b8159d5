// "Allgemeine Einstellungen": the report's first page number, free text
// line, page break after the pre-text tables and, where the caller shows the
// option, thicker lines in graphics. Works on the position's CBaseData.
#pragma once

#include <string>

#include "commonui/qt/dialog_base.h"

class CBaseData;

class CDlgAllg : public grum::ui::DialogBase {
  Q_OBJECT

 public:
  static constexpr int kTemplateId = 517;
  static constexpr int kFreeText = 11071;
  static constexpr int kFirstPage = 11072;
  static constexpr int kPageBreak = 11075;
  static constexpr int kThickLines = 11138;
  static constexpr int kHelp = 9;
  static constexpr int kMaxFirstPage = 16960;

  explicit CDlgAllg(QWidget* parent = nullptr);
  // The data to edit (not owned) and whether the line-width option is shown;
  // loads the fields from the data.
  void SetData(CBaseData* data, bool showLineWidth);

  void accept() override;
  // Help button 9: the help of these settings in the user's language.
  void OnHelp();

 private:
  int firstPage_ = 0;
  std::string freeText_;
  bool pageBreak_ = false;
  bool thickLines_ = false;
  CBaseData* data_ = nullptr;
  bool showLineWidth_ = false;
};
