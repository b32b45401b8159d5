// "Datenbank Import": a material of the material database or a standard
// steel profile picked from a tree, its values listed with a tick each. The
// ticks are remembered per branch of the tree (the parent path of the object)
// in the document's import settings, every one of them, so two objects of one
// design code share one set. "Abbrechen" puts the settings back as they were
// when the dialog opened.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "commonui/qt/dialog_base.h"
#include "grid/core/zep_grid.h"

class CLomiHandler;
class CStdProfile;
class CVeskSubData;
class QTreeWidget;
class QTreeWidgetItem;
class SuiteGridWidget;

class CVeskMatGrid : public CZEPGridCtrl {
 public:
  struct CImportItem {
    int active = 0;
    std::string name;      // the translated property name or section value label
    std::string variable;  // "Kurzname" or the section value's name
    std::string value;
    std::string unit;
  };
  enum Column { kColActive = 0, kColName, kColVariable, kColValue, kColUnit, kColCount };

  void InitGrid() override;
  void InitRow(int row) override;
  // No heading or value is cut: a column is at least as wide as its texts.
  void AdjustColumnWidths() override;
  // true: the ticks into the items; false: one row per item.
  void UpdateGrid(bool save);
  // The width all columns need together (after the last fit).
  int LeastWidth() const { return leastWidth_; }

  std::vector<CImportItem> items;

 private:
  int leastWidth_ = 0;
};

class CVeskMatDlg : public grum::ui::DialogBase {
  Q_OBJECT

 public:
  static constexpr int kTemplateId = 11512;
  static constexpr int kTreeId = 11561;
  static constexpr int kGridId = 11562;
  static constexpr int kPathRole = 0x0101;  // Qt::UserRole + 1: the untranslated path

  // The settings are the document's and must outlive the dialog; without a
  // handler or profile library the program's own are used.
  explicit CVeskMatDlg(CVeskSubData* settings, QWidget* parent = nullptr, CLomiHandler* lomi = nullptr,
                       CStdProfile* profiles = nullptr);
  ~CVeskMatDlg() override;

  int ExchangeData(bool save);

  QTreeWidget* Tree() const { return tree_; }
  CVeskMatGrid& Grid() { return grid_; }
  SuiteGridWidget* GridView() const { return view_; }
  // The results after OK.
  const std::vector<CVeskMatGrid::CImportItem>& Items() const { return grid_.items; }
  const std::string& Title() const { return title_; }

  // RTF codes of names and units as plain text ("cm\super 2\nosupersub " → "cm²").
  static std::string DisplayText(const std::string& rtf);

 protected:
  void accept() override;
  void reject() override;

 private:
  void FillTree();
  void ShowItem(QTreeWidgetItem* item);
  // The table's side as wide as all its columns need, the dialog wider when
  // it has to be: every column shows whole.
  void FitTable();

  QTreeWidget* tree_ = nullptr;
  CVeskMatGrid grid_;  // before its view: the view goes first
  SuiteGridWidget* view_ = nullptr;
  std::string title_;
  CVeskSubData* settings_;
  QTreeWidgetItem* shown_ = nullptr;
  CLomiHandler* lomi_;
  CStdProfile* profiles_;
  // The settings as they were at the opening: the choice of an entry and
  // the change to another store into them at once.
  std::string savedLastPath_, savedLastObj_;
  std::map<std::string, int> savedChecks_;
  std::map<std::string, std::vector<int>> savedChecksMore_;
};
