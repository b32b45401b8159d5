// The tree helpers on a Qt tree widget, through its tree access.
#include <gtest/gtest.h>

#include <QIcon>
#include <QPixmap>
#include <QTreeWidget>

#include "grid/core/tree_helpers.h"
#include "grid/qt/qt_tree_access.h"

namespace {

QStringList QtTreeTexts(const QtTreeAccess& access, const std::vector<TreeItem>& items) {
  QStringList t;
  for (TreeItem i : items) t << access.Item(i)->text(0);
  return t;
}

TEST(QtTreeHelpers, InsertFindSelectCollectAndDeleteByPath) {
  QTreeWidget tree;
  QtTreeAccess access(&tree);
  TreeItem r = 0;
  ASSERT_TRUE(InsertTreeItemByPath(r, "P\\Q\\R", access, 0, false));
  ASSERT_EQ(tree.topLevelItemCount(), 1);
  QTreeWidgetItem* rItem = access.Item(r);
  EXPECT_EQ(rItem->text(0), "R");
  EXPECT_EQ(rItem->parent()->text(0), "Q");
  EXPECT_EQ(rItem->parent()->parent(), tree.topLevelItem(0));

  // The same path in lower case is the existing item when case is ignored,
  // and a new branch when it is not.
  TreeItem again = 0;
  ASSERT_TRUE(InsertTreeItemByPath(again, "p\\q\\r", access, 0, true));
  EXPECT_EQ(again, r);
  ASSERT_TRUE(InsertTreeItemByPath(again, "p\\q\\r", access, 0, false));
  EXPECT_NE(again, r);
  EXPECT_EQ(tree.topLevelItemCount(), 2);
  // Inserted after a given sibling.
  TreeItem q1 = 0, q2 = 0;
  InsertTreeItemByPath(q2, "P\\Q2", access, 0, false);
  InsertTreeItemByPath(q1, "P\\Q1", access, access.Parent(r), false);
  EXPECT_EQ(tree.topLevelItem(0)->indexOfChild(access.Item(q1)), 1) << "right after Q, before Q2";

  TreeItem selected = 0;
  EXPECT_TRUE(SelectTreeItemByPath(selected, "P\\Q\\R", access, false));
  EXPECT_EQ(tree.currentItem(), rItem);
  tree.setUpdatesEnabled(false);
  EXPECT_FALSE(SelectTreeItemByPath(selected, "Nirgends", access, false));
  EXPECT_EQ(selected, 0);
  EXPECT_EQ(tree.currentItem(), tree.topLevelItem(0)) << "the first item instead";
  EXPECT_TRUE(tree.updatesEnabled()) << "selecting switches redrawing back on";

  // P: Q (R), Q1, Q2. Pre-order with the item; level by level without.
  std::vector<TreeItem> all, children;
  CollectTreeItems(access.Handle(tree.topLevelItem(0)), access, all, true);
  EXPECT_EQ(QtTreeTexts(access, all), (QStringList{"P", "Q", "R", "Q1", "Q2"}));
  CollectTreeItems(access.Handle(tree.topLevelItem(0)), access, children, false);
  EXPECT_EQ(QtTreeTexts(access, children), (QStringList{"Q", "Q1", "Q2", "R"}));

  // Data and images on the item, found by its data, deleted with its subtree.
  QPixmap red(8, 8), blue(8, 8);
  red.fill(Qt::red);
  blue.fill(Qt::blue);
  tree.setProperty("treeImages", QVariantList{QIcon(red), QIcon(blue)});
  TreeItem u = 0, found = 0;
  ASSERT_TRUE(InsertTreeItemByPath(u, "T\\U", access, 0, false, 1234, 1, 0));
  EXPECT_EQ(access.Item(u)->data(0, Qt::UserRole).toLongLong(), 1234);
  EXPECT_EQ(access.Item(u)->data(0, QtTreeAccess::kImageRole).toInt(), 1);
  EXPECT_FALSE(access.Item(u)->icon(0).isNull());
  EXPECT_EQ(access.Item(u)->icon(0).pixmap(8, 8).toImage().pixel(4, 4), QColor(Qt::blue).rgb());
  EXPECT_TRUE(FindTreeItemByPathOrData(found, 0, "T\\anders", access, false, 1234));
  EXPECT_EQ(found, u);
  EXPECT_TRUE(DeleteTreeItemByPath("T", access, false));
  EXPECT_FALSE(FindTreeItemByPath(found, 0, "T\\U", access, false));
  EXPECT_EQ(access.Item(u), nullptr) << "a deleted item's number is never followed";
  EXPECT_FALSE(DeleteTreeItemByPath("T", access, false));
  EXPECT_FALSE(InsertTreeItemByPath(found, "", access, 0, false));
}

}  // namespace
