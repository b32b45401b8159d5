#include "grid/qt/qt_tree_access.h"

#include <QComboBox>
#include <QIcon>
#include <QTreeWidget>

namespace {
constexpr int kHandleRole = Qt::UserRole + 29;
}  // namespace

QtTreeAccess::QtTreeAccess(QTreeWidget* tree) : tree_(tree) {
  removed_ = QObject::connect(tree->model(), &QAbstractItemModel::rowsAboutToBeRemoved, tree,
                   [this](const QModelIndex& parent, int first, int last) {
                     for (int r = first; r <= last; ++r) Forget(tree_->model()->index(r, 0, parent));
                   });
  reset_ = QObject::connect(tree->model(), &QAbstractItemModel::modelAboutToBeReset, tree, [this] {
    for (auto& item : items_) item = nullptr;
    handles_.clear();
  });
}

QtTreeAccess::~QtTreeAccess() {
  QObject::disconnect(removed_);
  QObject::disconnect(reset_);
}

void QtTreeAccess::Forget(const QModelIndex& index) {
  if (!index.isValid()) return;
  const int h = index.data(kHandleRole).toInt();
  if (h > 0 && std::size_t(h) <= items_.size()) {
    handles_.erase(items_[std::size_t(h) - 1]);
    items_[std::size_t(h) - 1] = nullptr;
  }
  for (int r = 0; r < tree_->model()->rowCount(index); ++r) Forget(tree_->model()->index(r, 0, index));
}

TreeItem QtTreeAccess::Handle(QTreeWidgetItem* item) const {
  if (!item) return 0;
  if (auto it = handles_.find(item); it != handles_.end()) return it->second;
  items_.push_back(item);
  const auto h = TreeItem(items_.size());
  item->setData(0, kHandleRole, h);
  return handles_[item] = h;
}

QTreeWidgetItem* QtTreeAccess::Item(TreeItem item) const {
  if (item <= 0 || std::size_t(item) > items_.size()) return nullptr;
  return items_[std::size_t(item) - 1];
}

TreeItem QtTreeAccess::FirstChild(TreeItem parent) const {
  if (!tree_) return 0;
  if (parent == 0) return Handle(tree_->topLevelItem(0));
  QTreeWidgetItem* p = Item(parent);
  return p ? Handle(p->child(0)) : 0;
}

TreeItem QtTreeAccess::NextSibling(TreeItem item) const {
  QTreeWidgetItem* it = Item(item);
  if (!it || !tree_) return 0;
  if (QTreeWidgetItem* p = it->parent()) return Handle(p->child(p->indexOfChild(it) + 1));
  return Handle(tree_->topLevelItem(tree_->indexOfTopLevelItem(it) + 1));
}

TreeItem QtTreeAccess::Parent(TreeItem item) const {
  QTreeWidgetItem* it = Item(item);
  return it ? Handle(it->parent()) : 0;
}

std::string QtTreeAccess::Text(TreeItem item) const {
  QTreeWidgetItem* it = Item(item);
  return it ? it->text(0).toStdString() : std::string();
}

TreeItem QtTreeAccess::Insert(TreeItem parent, TreeItem after, const std::string& text) {
  if (!tree_) return 0;
  QTreeWidgetItem* p = Item(parent);
  if (parent != 0 && !p) return 0;
  auto* item = new QTreeWidgetItem(QStringList{QString::fromStdString(text)});
  QTreeWidgetItem* a = Item(after);
  const int count = p ? p->childCount() : tree_->topLevelItemCount();
  int at = count;
  if (a && a->parent() == p) at = (p ? p->indexOfChild(a) : tree_->indexOfTopLevelItem(a)) + 1;
  if (p)
    p->insertChild(at, item);
  else
    tree_->insertTopLevelItem(at, item);
  return Handle(item);
}

void QtTreeAccess::Select(TreeItem item) {
  if (tree_) tree_->setCurrentItem(Item(item));
}

void QtTreeAccess::EnsureVisible(TreeItem item) {
  if (QTreeWidgetItem* it = Item(item); it && tree_) tree_->scrollToItem(it);
}

void QtTreeAccess::Repaint() {
  if (tree_) tree_->viewport()->update();
}

std::intptr_t QtTreeAccess::Data(TreeItem item) const {
  QTreeWidgetItem* it = Item(item);
  return it ? static_cast<std::intptr_t>(it->data(0, Qt::UserRole).toLongLong()) : 0;
}

void QtTreeAccess::SetData(TreeItem item, std::intptr_t data) {
  if (QTreeWidgetItem* it = Item(item)) it->setData(0, Qt::UserRole, static_cast<qlonglong>(data));
}

void QtTreeAccess::SetImage(TreeItem item, int image, int selectedImage) {
  QTreeWidgetItem* it = Item(item);
  if (!it || !tree_) return;
  it->setData(0, kImageRole, image);
  it->setData(0, kSelectedImageRole, selectedImage);
  const QVariantList icons = tree_->property("treeImages").toList();
  if (image >= 0 && image < icons.size()) {
    QIcon icon = icons[image].value<QIcon>();
    if (selectedImage >= 0 && selectedImage < icons.size())
      for (const QSize& size : icons[selectedImage].value<QIcon>().availableSizes())
        icon.addPixmap(icons[selectedImage].value<QIcon>().pixmap(size), QIcon::Selected);
    it->setIcon(0, icon);
  }
}

bool QtTreeAccess::Delete(TreeItem item) {
  QTreeWidgetItem* it = Item(item);
  if (!it || !tree_) return false;
  delete it;  // the model's removal signal forgets its handles
  return true;
}

void QtTreeAccess::SetRedraw(bool on) {
  if (tree_) tree_->setUpdatesEnabled(on);
}

void QtComboBoxTarget::ResetContent() {
  if (box_) box_->clear();
}
void QtComboBoxTarget::AddString(const std::string& text) {
  if (box_) box_->addItem(QString::fromStdString(text));
}
void QtComboBoxTarget::SetCurSel(int index) {
  if (box_) box_->setCurrentIndex(index);
}
