// "Wertübernahme": the positions beside the open one, the exported values
// of the position chosen, and the grid of the values taken over. The rules
// are the chooser's (dialogs/core/import_val.h); OK brings the position's
// variable sheet into line with the grid, "Abbrechen" leaves it untouched.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "commonui/qt/dialog_base.h"
#include "dialogs/core/import_val.h"

class CBaseData;
class CGrumData;
class QTreeWidget;
class QTreeWidgetItem;
class SuiteGridWidget;
class QtImportTree;

class CDlgImportVal : public grum::ui::DialogBase {
  Q_OBJECT

 public:
  static constexpr int kTemplateId = 522;
  static constexpr int kRemoveAllId = 11082;
  static constexpr int kRemoveId = 11081;
  static constexpr int kAddId = 11080;
  static constexpr int kGridId = 11079;
  static constexpr int kTreeId = 11077;
  static constexpr int kListId = 11076;

  explicit CDlgImportVal(CBaseData* position, QWidget* parent = nullptr);
  ~CDlgImportVal() override;

  QTreeWidget* PositionList() const { return list_; }
  QTreeWidget* ValueTree() const { return tree_; }
  SuiteGridWidget* GridView() const { return view_; }
  CImportValGrid& Grid() { return grid_; }
  // The tree item whose text (a folder or "desc [unit] = value") starts
  // with `text` below `parent` (the top level when null), or nullptr.
  QTreeWidgetItem* FindTreeItem(const QString& text, QTreeWidgetItem* parent = nullptr) const;

  void accept() override;

 private:
  void OnPositionChanged();
  void ShowPosition(const std::string& name);
  TreeItem SelectedItem() const;

  CImportValGrid grid_;  // before its view: the view goes first
  SuiteGridWidget* view_ = nullptr;
  QTreeWidget* list_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  std::unique_ptr<QtImportTree> access_;
  std::unique_ptr<grum::dialogs::ImportValChooser> chooser_;
  bool filling_ = false;
};

// "Wertübernahme" when taken-over values can no longer be read: one line per
// value ("varPath [unit] = value") as a tree by its path. "Alle entfernen"
// and "Übernahme entfernen" (right mouse button) empty the lines of the
// values to be removed; OK hands them back, "Abbrechen" keeps them all.
class CDlgImpValWarning : public grum::ui::DialogBase {
  Q_OBJECT

 public:
  static constexpr int kTemplateId = 562;
  static constexpr int kTreeId = 11159;
  static constexpr int kRemoveAllId = 11160;
  enum Command : int { kCmdRemove = 1 };

  CDlgImpValWarning(std::vector<std::string> lines, QWidget* parent = nullptr);
  const std::vector<std::string>& Lines() const { return lines_; }
  QTreeWidget* Tree() const { return tree_; }

 private:
  void FillTree();
  void OnContextMenu(const QPoint& at);

  std::vector<std::string> lines_;
  QTreeWidget* tree_ = nullptr;
};

// Shows the warning for the variable sheet's evaluation (while a main dialog
// exists): IDOK with the lines of the values to remove emptied, else IDCANCEL.
void InstallImpValWarningDialog();

// The load page's "Lastübernahme": stores the pages, runs the dialog and,
// after OK, shows every page and the preview again with the values taken
// over.
void RunValueTakeOver(CGrumData* data, QWidget* parent);

// "Wertübernahme" for exactly one value: the positions beside the open one
// and the exported values of the position chosen. A double-click on a value
// (or OK with a value selected) ends the dialog; the caller then puts the
// value into a position's sheet with TakeOverInto. The last position and
// value chosen are offered again at the next opening.
class CDlgSimpleImportVal : public grum::ui::DialogBase {
  Q_OBJECT

 public:
  static constexpr int kTemplateId = 536;
  static constexpr int kTreeId = 11077;
  static constexpr int kListId = 11076;

  explicit CDlgSimpleImportVal(CBaseData* position, QWidget* parent = nullptr);
  ~CDlgSimpleImportVal() override;

  QTreeWidget* PositionList() const { return list_; }
  QTreeWidget* ValueTree() const { return tree_; }
  QTreeWidgetItem* FindTreeItem(const QString& text, QTreeWidgetItem* parent = nullptr) const;
  // The value chosen, its variable name already made ("P_" before a digit).
  const CImportData::ImpVal& Chosen() const { return chosen_; }

  // After OK: the value into the sheet of `position` (a value of the same
  // source keeps the name the sheet gives it) and the formulas see it.
  void TakeOverInto(CBaseData& position);

  void accept() override;

 private:
  void OnPositionChanged();
  void ShowPosition(const std::string& name);
  // True when `item` is a value (not a folder); then it is the chosen one.
  bool Choose(QTreeWidgetItem* item);

  CImportValGrid unused_;  // the chooser's grid: this dialog takes no list
  QTreeWidget* list_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  std::unique_ptr<QtImportTree> access_;
  std::unique_ptr<grum::dialogs::ImportValChooser> chooser_;
  CImportData::ImpVal chosen_;
  bool filling_ = false;
};

// The load grid's "Lastübernahme": runs the dialog over the position of
// `data`; after OK the value is in the sheet and its name is returned, ""
// after "Abbrechen".
std::string RunSimpleValueTakeOver(CGrumData* data, QWidget* parent);
