// Tree items addressed by backslash-separated paths of item texts: find,
// insert with missing parents, select, the path of an item, and collecting
// items. The dialogs build and search their trees with them.
#pragma once

#include <QString>
#include <QVariant>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace grum::ui {

// Searches the children of `start` (null: the root level) for `path`; `out`
// is the item found or null.
bool FindTreeItemByPath(QTreeWidgetItem*& out, QTreeWidgetItem* start, const QString& path, QTreeWidget* tree,
                        bool ignoreCase);
// The item at `path`, inserted with its missing parents after `after` (null:
// at the end of its level); an existing path is never inserted twice.
bool InsertTreeItemByPath(QTreeWidgetItem*& out, const QString& path, QTreeWidget* tree, QTreeWidgetItem* after,
                          bool ignoreCase);
// The same, giving the item (new or found) `data` under Qt::UserRole.
bool InsertTreeItemByPath(QTreeWidgetItem*& out, const QString& path, QTreeWidget* tree, const QVariant& data,
                          bool ignoreCase);
// Selects and shows the item at `path`; when there is none the first item is
// selected and the result is false.
bool SelectTreeItemByPath(QTreeWidgetItem*& out, const QString& path, QTreeWidget* tree, bool ignoreCase);
// The texts from the root item down to `item`, joined by backslashes.
void GetTreeItemPath(QString& out, QTreeWidgetItem* item);
// withSelf: the item and its subtree in pre-order; otherwise the children of
// each item listed together before their own children.
void CollectTreeItems(QTreeWidgetItem* item, QTreeWidget* tree, std::vector<QTreeWidgetItem*>& out, bool withSelf);
// Deletes the item at `path` with its subtree; false when there is none.
bool DeleteTreeItemByPath(const QString& path, QTreeWidget* tree, bool ignoreCase);

// The part of a control's rectangle relative to the top-left corner of
// `parent`; zero when either is missing.
void GetPosInParent(const QWidget* parent, const QWidget* control, int& left, int& top);
int GetWidthInParent(const QWidget* parent, const QWidget* control);
int GetHeightInParent(const QWidget* parent, const QWidget* control);

}  // namespace grum::ui
