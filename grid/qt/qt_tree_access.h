// The grid core's tree and combo-box interfaces on Qt widgets: tree paths on
// a QTreeWidget, a keyed value table filled into a QComboBox.
#pragma once

#include <QModelIndex>
#include <QPointer>
#include <map>
#include <vector>

#include "grid/core/keyed_table_cells.h"
#include "grid/core/tree_helpers.h"

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

// Items are numbered from 1 as they are first met; an item the tree deletes
// loses its number, so a stale one answers "none" and is never followed.
class QtTreeAccess : public TreeAccess {
 public:
  explicit QtTreeAccess(QTreeWidget* tree);
  ~QtTreeAccess() override;
  QtTreeAccess(const QtTreeAccess&) = delete;
  QtTreeAccess& operator=(const QtTreeAccess&) = delete;
  bool HasWindow() const override { return !tree_.isNull(); }
  TreeItem FirstChild(TreeItem parent) const override;
  TreeItem NextSibling(TreeItem item) const override;
  TreeItem Parent(TreeItem item) const override;
  std::string Text(TreeItem item) const override;
  TreeItem Insert(TreeItem parent, TreeItem after, const std::string& text) override;
  void Select(TreeItem item) override;
  void EnsureVisible(TreeItem item) override;
  void Repaint() override;
  // Data under Qt::UserRole; images as the indices kImageRole and
  // kSelectedImageRole, shown from the icons of the tree's property
  // "treeImages" (a QVariantList of QIcon) when it has one.
  std::intptr_t Data(TreeItem item) const override;
  void SetData(TreeItem item, std::intptr_t data) override;
  void SetImage(TreeItem item, int image, int selectedImage) override;
  bool Delete(TreeItem item) override;
  void SetRedraw(bool on) override;
  static constexpr int kImageRole = Qt::UserRole + 30;
  static constexpr int kSelectedImageRole = Qt::UserRole + 31;

  TreeItem Handle(QTreeWidgetItem* item) const;
  QTreeWidgetItem* Item(TreeItem item) const;

 private:
  void Forget(const QModelIndex& index);
  QPointer<QTreeWidget> tree_;
  QMetaObject::Connection removed_, reset_;
  mutable std::vector<QTreeWidgetItem*> items_;
  mutable std::map<QTreeWidgetItem*, TreeItem> handles_;
};

class QtComboBoxTarget : public keyedcells::ComboBoxTarget {
 public:
  explicit QtComboBoxTarget(QComboBox* box) : box_(box) {}
  void ResetContent() override;
  void AddString(const std::string& text) override;
  void SetCurSel(int index) override;

 private:
  QPointer<QComboBox> box_;
};
