#include "commonui/qt/tree_helpers.h"

#include <QTreeWidget>

namespace grum::ui {

namespace {

QTreeWidgetItem* Child(QTreeWidget* tree, QTreeWidgetItem* parent, int i) {
  return parent ? parent->child(i) : tree->topLevelItem(i);
}
int ChildCount(QTreeWidget* tree, QTreeWidgetItem* parent) {
  return parent ? parent->childCount() : tree->topLevelItemCount();
}

void Insert(QTreeWidget* tree, QTreeWidgetItem* parent, QTreeWidgetItem* after, QTreeWidgetItem* item) {
  const int at = after && after->parent() == parent ? (parent ? parent->indexOfChild(after) : tree->indexOfTopLevelItem(after)) + 1
                                                    : ChildCount(tree, parent);
  if (parent)
    parent->insertChild(at, item);
  else
    tree->insertTopLevelItem(at, item);
}

}  // namespace

bool FindTreeItemByPath(QTreeWidgetItem*& out, QTreeWidgetItem* start, const QString& path, QTreeWidget* tree,
                        bool ignoreCase) {
  out = nullptr;
  if (tree == nullptr) return false;
  const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
  QTreeWidgetItem* parent = start;
  QString rest = path;
  for (;;) {
    const qsizetype cut = rest.indexOf('\\');
    const QString head = cut < 0 ? rest : rest.left(cut);
    QTreeWidgetItem* match = nullptr;
    for (int i = 0; i < ChildCount(tree, parent) && match == nullptr; ++i)
      if (Child(tree, parent, i)->text(0).compare(head, cs) == 0) match = Child(tree, parent, i);
    if (match == nullptr) return false;
    if (cut < 0) {
      out = match;
      return true;
    }
    parent = match;
    rest = rest.mid(cut + 1);
  }
}

bool InsertTreeItemByPath(QTreeWidgetItem*& out, const QString& path, QTreeWidget* tree, QTreeWidgetItem* after,
                          bool ignoreCase) {
  out = nullptr;
  if (tree == nullptr || path.isEmpty()) return false;
  if (FindTreeItemByPath(out, nullptr, path, tree, ignoreCase)) return true;
  const qsizetype cut = path.lastIndexOf('\\');
  QTreeWidgetItem* parent = nullptr;
  if (cut >= 0 && !InsertTreeItemByPath(parent, path.left(cut), tree, nullptr, ignoreCase)) return false;
  out = new QTreeWidgetItem(QStringList{cut < 0 ? path : path.mid(cut + 1)});
  Insert(tree, parent, after, out);
  return true;
}

bool InsertTreeItemByPath(QTreeWidgetItem*& out, const QString& path, QTreeWidget* tree, const QVariant& data,
                          bool ignoreCase) {
  if (!InsertTreeItemByPath(out, path, tree, nullptr, ignoreCase)) return false;
  out->setData(0, Qt::UserRole, data);
  return true;
}

bool SelectTreeItemByPath(QTreeWidgetItem*& out, const QString& path, QTreeWidget* tree, bool ignoreCase) {
  out = nullptr;
  if (tree == nullptr) return false;
  const bool found = FindTreeItemByPath(out, nullptr, path, tree, ignoreCase);
  QTreeWidgetItem* show = found ? out : tree->topLevelItem(0);
  if (show) {
    tree->scrollToItem(show);
    tree->setCurrentItem(show);
  }
  tree->setUpdatesEnabled(true);
  tree->viewport()->update();
  return found;
}

void GetTreeItemPath(QString& out, QTreeWidgetItem* item) {
  out.clear();
  if (item == nullptr) return;
  out = item->text(0);
  for (QTreeWidgetItem* p = item->parent(); p != nullptr; p = p->parent()) out = p->text(0) + '\\' + out;
}

void CollectTreeItems(QTreeWidgetItem* item, QTreeWidget* tree, std::vector<QTreeWidgetItem*>& out, bool withSelf) {
  if (tree == nullptr) return;
  if (withSelf) {
    if (item) out.push_back(item);
    for (int i = 0; i < ChildCount(tree, item); ++i) CollectTreeItems(Child(tree, item, i), tree, out, true);
    return;
  }
  for (int i = 0; i < ChildCount(tree, item); ++i) out.push_back(Child(tree, item, i));
  for (int i = 0; i < ChildCount(tree, item); ++i) CollectTreeItems(Child(tree, item, i), tree, out, false);
}

bool DeleteTreeItemByPath(const QString& path, QTreeWidget* tree, bool ignoreCase) {
  QTreeWidgetItem* item = nullptr;
  if (!FindTreeItemByPath(item, nullptr, path, tree, ignoreCase)) return false;
  delete item;
  return true;
}

namespace {
QRect RectInParent(const QWidget* parent, const QWidget* control) {
  if (parent == nullptr || control == nullptr) return {};
  const QPoint topLeft = control->mapToGlobal(QPoint(0, 0)) - parent->mapToGlobal(QPoint(0, 0));
  return {topLeft, control->frameGeometry().size()};
}
}  // namespace

void GetPosInParent(const QWidget* parent, const QWidget* control, int& left, int& top) {
  const QRect r = RectInParent(parent, control);
  left = r.left();
  top = r.top();
}

int GetWidthInParent(const QWidget* parent, const QWidget* control) { return RectInParent(parent, control).width(); }

int GetHeightInParent(const QWidget* parent, const QWidget* control) {
  return RectInParent(parent, control).height();
}

}  // namespace grum::ui
