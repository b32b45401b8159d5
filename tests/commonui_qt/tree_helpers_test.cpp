// Tree items by paths of their texts, and the place of a control in a parent.
#include "commonui/qt/tree_helpers.h"

#include <gtest/gtest.h>

#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

using namespace grum::ui;

QStringList Texts(const std::vector<QTreeWidgetItem*>& items) {
  QStringList t;
  for (auto* i : items) t << i->text(0);
  return t;
}

TEST(TreeHelpers, InsertFindSelectAndCollectByPath) {
  QTreeWidget tree;
  QTreeWidgetItem* r = nullptr;
  ASSERT_TRUE(InsertTreeItemByPath(r, "P\\Q\\R", &tree, nullptr, false));
  ASSERT_EQ(tree.topLevelItemCount(), 1);
  EXPECT_EQ(r->text(0), "R");
  EXPECT_EQ(r->parent()->text(0), "Q");
  EXPECT_EQ(r->parent()->parent(), tree.topLevelItem(0));

  // The same path in lower case is the existing item when case is ignored,
  // and a new branch when it is not.
  QTreeWidgetItem* again = nullptr;
  ASSERT_TRUE(InsertTreeItemByPath(again, "p\\q\\r", &tree, nullptr, true));
  EXPECT_EQ(again, r);
  EXPECT_EQ(tree.topLevelItemCount(), 1);
  ASSERT_TRUE(InsertTreeItemByPath(again, "p\\q\\r", &tree, nullptr, false));
  EXPECT_NE(again, r);
  EXPECT_EQ(tree.topLevelItemCount(), 2);
  // The same root text twice is one item.
  QTreeWidgetItem* s1 = nullptr;
  QTreeWidgetItem* s2 = nullptr;
  InsertTreeItemByPath(s1, "S", &tree, nullptr, false);
  InsertTreeItemByPath(s2, "S", &tree, nullptr, false);
  EXPECT_EQ(s1, s2);
  EXPECT_EQ(tree.topLevelItemCount(), 3);
  // Inserted after a given sibling.
  QTreeWidgetItem* q2 = nullptr;
  QTreeWidgetItem* q1 = nullptr;
  InsertTreeItemByPath(q2, "P\\Q2", &tree, nullptr, false);
  InsertTreeItemByPath(q1, "P\\Q1", &tree, r->parent(), false);
  EXPECT_EQ(tree.topLevelItem(0)->indexOfChild(q1), 1) << "right after Q, before Q2";

  QString path;
  GetTreeItemPath(path, r);
  EXPECT_EQ(path, "P\\Q\\R");
  QTreeWidgetItem* found = nullptr;
  EXPECT_TRUE(FindTreeItemByPath(found, tree.topLevelItem(0), "Q\\R", &tree, false)) << "below a start item";
  EXPECT_EQ(found, r);
  EXPECT_FALSE(FindTreeItemByPath(found, nullptr, "P\\X", &tree, false));
  EXPECT_EQ(found, nullptr);

  QTreeWidgetItem* selected = nullptr;
  EXPECT_TRUE(SelectTreeItemByPath(selected, "P\\Q\\R", &tree, false));
  EXPECT_EQ(tree.currentItem(), r);
  EXPECT_FALSE(SelectTreeItemByPath(selected, "Nirgends", &tree, false));
  EXPECT_EQ(selected, nullptr);
  EXPECT_EQ(tree.currentItem(), tree.topLevelItem(0)) << "the first item instead";

  // P: Q (R), Q1, Q2. Pre-order with the item; level by level without.
  std::vector<QTreeWidgetItem*> all, children;
  CollectTreeItems(tree.topLevelItem(0), &tree, all, true);
  EXPECT_EQ(Texts(all), (QStringList{"P", "Q", "R", "Q1", "Q2"}));
  CollectTreeItems(tree.topLevelItem(0), &tree, children, false);
  EXPECT_EQ(Texts(children), (QStringList{"Q", "Q1", "Q2", "R"}));

  // With data, and deleted again.
  QTreeWidgetItem* withData = nullptr;
  ASSERT_TRUE(InsertTreeItemByPath(withData, "T\\U", &tree, QVariant("daten"), false));
  EXPECT_EQ(withData->data(0, Qt::UserRole).toString(), "daten");
  EXPECT_TRUE(DeleteTreeItemByPath("T", &tree, false));
  EXPECT_FALSE(FindTreeItemByPath(found, nullptr, "T\\U", &tree, false));
  EXPECT_FALSE(DeleteTreeItemByPath("T", &tree, false));
  EXPECT_FALSE(InsertTreeItemByPath(found, "", &tree, nullptr, false));
  EXPECT_FALSE(InsertTreeItemByPath(found, "A", nullptr, nullptr, false));
}

TEST(TreeHelpers, PlaceOfAControlInItsParent) {
  QWidget top;
  top.setGeometry(100, 100, 400, 300);
  QWidget inner(&top);
  inner.setGeometry(20, 30, 300, 200);
  QWidget control(&inner);
  control.setGeometry(5, 7, 50, 40);
  top.show();
  int left = -1, top_ = -1;
  GetPosInParent(&top, &control, left, top_);
  EXPECT_EQ(left, 25);
  EXPECT_EQ(top_, 37);
  EXPECT_EQ(GetWidthInParent(&top, &control), 50);
  EXPECT_EQ(GetHeightInParent(&top, &control), 40);
  GetPosInParent(nullptr, &control, left, top_);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(top_, 0);
  EXPECT_EQ(GetWidthInParent(&top, nullptr), 0);
}

}  // namespace
