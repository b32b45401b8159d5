// The editor's small modal dialogs: search, replace, the input values of a
// template and the editor's settings. They hold fields only; the editor page
// fills them from the document, runs them and acts on the result.
#pragma once

#include <vector>

#include "commonui/qt/dialog_base.h"
#include "docbase/vesk/vesksubdata.h"
#include "grid/core/simple_grid.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;
class SuiteGridWidget;

// "Suchen". Direction 0 up, 1 down; a search over the whole text always runs
// down from the start, so the direction is open only without it.
class CVeskDlgSearch : public grum::ui::DialogBase {
  Q_OBJECT

 public:
  static constexpr int kTemplateId = 11510;
  static constexpr int kSearchId = 11557, kCaseId = 11558, kWordId = 11559, kUpId = 11560, kDownId = 11561,
                       kWholeTextId = 11562;

  explicit CVeskDlgSearch(QWidget* parent = nullptr);

  // The document's search settings into the fields, and back after OK (with
  // "Gesamter Text" the direction becomes 1, down).
  void LoadFrom(const CVeskSubData& doc);
  void StoreTo(CVeskSubData& doc) const;

  int bCase = 0;
  int direction = 0;
  std::string searchText;
  int bWord = 0;
  int bWholeText = 1;

 protected:
  void showEvent(QShowEvent* e) override;
  void accept() override;

 private:
  void Exchange(bool save);
  void ApplyWholeTextRule();
};

// "Ersetzen".
class CVeskDlgReplace : public grum::ui::DialogBase {
  Q_OBJECT

 public:
  static constexpr int kTemplateId = 11511;
  static constexpr int kSearchId = 11557, kCaseId = 11558, kWordId = 11559, kUpId = 11560, kDownId = 11561,
                       kWholeTextId = 11562, kReplaceId = 11563, kAskId = 11564, kAllId = 11565;

  explicit CVeskDlgReplace(QWidget* parent = nullptr);

  void LoadFrom(const CVeskSubData& doc);
  void StoreTo(CVeskSubData& doc) const;

  int bAll = 0;
  int bWholeText = 1;
  int bCase = 0;
  int bAsk = 0;
  int direction = 1;
  std::string searchText;
  std::string replaceText;
  int bWord = 0;

 protected:
  void showEvent(QShowEvent* e) override;
  void accept() override;

 private:
  void Exchange(bool save);
  void ApplyWholeTextRule();
};

// "Eingabeparameter": one number row per input value of the template, shown
// as "%.2lf [unit]"; OK writes the numbers back.
class CVeskDlgInputVal : public grum::ui::DialogBase {
  Q_OBJECT

 public:
  static constexpr int kTemplateId = 11622;
  static constexpr int kGridId = 11622;

  // The values are not owned and must outlive the dialog.
  explicit CVeskDlgInputVal(std::vector<CVeskSubData::CVariableDef>* values, QWidget* parent = nullptr);
  ~CVeskDlgInputVal() override;

  CSimpleGrid& Grid() { return grid_; }
  SuiteGridWidget* GridView() const { return view_; }

 protected:
  void accept() override;

 private:
  std::vector<CVeskSubData::CVariableDef>* values_;
  CSimpleGrid grid_;  // before its view: the view goes first
  SuiteGridWidget* view_ = nullptr;
  std::vector<std::string> shown_;  // the value texts as first shown
};

// "TK-Vesk Einstellungen": the editor's five settings (section "Vesk") and
// the document's first page number, which the opener reads after OK.
class CVeskDlgSettings : public grum::ui::DialogBase {
  Q_OBJECT

 public:
  static constexpr int kTemplateId = 103;
  static constexpr int kGenErrorsId = 1007, kOverwrittenId = 1008, kUnknownVarId = 1009, kLtCmdId = 1023,
                       kLtHideId = 1024, kFirstPageId = 1025;

  explicit CVeskDlgSettings(QWidget* parent = nullptr);

  int bGenErrors = 0;
  int bVariableOverwritten = 0;
  int bUnknownVar = 0;
  int ltCmd = 0;
  int ltHide = 0;
  int firstPage = 1;

 protected:
  void showEvent(QShowEvent* e) override;
  void accept() override;

 private:
  void Exchange(bool save);
  void ApplyEnablingRule();
  bool initialised_ = false;
};
