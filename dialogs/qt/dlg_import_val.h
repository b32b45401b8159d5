// "Wertübernahme": the positions beside the open one, the exported values
// of the position chosen, and the grid of the values taken over. The rules
// are the chooser's (dialogs/core/import_val.h); OK brings the position's
// variable sheet into line with the grid, "Abbrechen" leaves it untouched.
#pragma once

#include <memory>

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

// The load page's "Lastübernahme": stores the pages, runs the dialog and,
// after OK, shows every page and the preview again with the values taken
// over.
void RunValueTakeOver(CGrumData* data, QWidget* parent);
