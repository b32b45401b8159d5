// Tree items by path, and the string sort.
#include <gtest/gtest.h>

#include "grid/core/tree_helpers.h"

TEST(TreeHelpers, InsertFindSelectByPath) {
  MemoryTree tree;
  TreeItem r = 0;
  ASSERT_TRUE(InsertTreeItemByPath(r, "P\\Q\\R", tree, 0, false));
  EXPECT_EQ(tree.size(), 3u);
  const TreeItem p = tree.FirstChild(0);
  EXPECT_EQ(tree.Text(p), "P");
  EXPECT_EQ(tree.Text(tree.FirstChild(p)), "Q");
  EXPECT_EQ(tree.Parent(r), tree.FirstChild(p));
  // The same path in lower case with ignoreCase finds the existing item.
  TreeItem again = 0;
  ASSERT_TRUE(InsertTreeItemByPath(again, "p\\q\\r", tree, 0, true));
  EXPECT_EQ(again, r);
  EXPECT_EQ(tree.size(), 3u);
  // Case-sensitive: a new branch.
  ASSERT_TRUE(InsertTreeItemByPath(again, "p", tree, 0, false));
  EXPECT_NE(again, p);
  ASSERT_TRUE(InsertTreeItemByPath(again, "p", tree, 0, false));
  EXPECT_EQ(tree.size(), 4u);  // the same root text twice is one item

  std::string path;
  GetTreeItemPath(path, r, tree);
  EXPECT_EQ(path, "P\\Q\\R");

  TreeItem sel = 0;
  EXPECT_TRUE(SelectTreeItemByPath(sel, "P\\Q", tree, false));
  EXPECT_EQ(tree.selected, tree.FirstChild(p));
  EXPECT_FALSE(SelectTreeItemByPath(sel, "P\\X", tree, false));
  EXPECT_EQ(sel, 0);
  EXPECT_EQ(tree.selected, p);  // the first visible item

  TreeItem found = 0;
  EXPECT_FALSE(FindTreeItemByPath(found, 0, "P\\Q\\R\\S", tree, false));
  EXPECT_TRUE(FindTreeItemByPath(found, p, "Q\\R", tree, false));
  EXPECT_EQ(found, r);
}

TEST(TreeHelpers, CollectPreOrderAndLevelByLevel) {
  MemoryTree tree;
  TreeItem i = 0;
  for (const char* path : {"A\\A1\\A11", "A\\A2", "B\\B1"}) InsertTreeItemByPath(i, path, tree, 0, false);
  auto texts = [&](const std::vector<TreeItem>& items) {
    std::vector<std::string> out;
    for (TreeItem t : items) out.push_back(tree.Text(t));
    return out;
  };
  std::vector<TreeItem> items;
  CollectTreeItems(0, tree, items, true);
  EXPECT_EQ(texts(items), (std::vector<std::string>{"A", "A1", "A11", "A2", "B", "B1"}));
  items.clear();
  CollectTreeItems(tree.FirstChild(0), tree, items, false);
  EXPECT_EQ(texts(items), (std::vector<std::string>{"A1", "A2", "A11"}));
}

TEST(TreeHelpers, SortStringListIsStable) {
  std::vector<std::string> list{"b", "B", "a"};
  SortStringList(list, false);
  EXPECT_EQ(list, (std::vector<std::string>{"a", "b", "B"}));
  list = {"B", "b", "a"};
  SortStringList(list, false);
  EXPECT_EQ(list, (std::vector<std::string>{"a", "B", "b"}));
  list = {"b", "B", "a"};
  SortStringList(list, true);
  EXPECT_EQ(list, (std::vector<std::string>{"B", "a", "b"}));
}

TEST(TreeHelpers, DataImagesDeleteRedrawAndTrace) {
  MemoryTree tree;
  TreeItem u = 0, v = 0, found = 0;
  ASSERT_TRUE(InsertTreeItemByPath(u, "T\\U", tree, 0, false, 42, 3, 4));
  EXPECT_EQ(tree.Data(u), 42);
  EXPECT_EQ(tree.Image(u), std::make_pair(3, 4));
  EXPECT_EQ(tree.Data(tree.Parent(u)), 0) << "only the item at the path gets them";
  // Found again: it takes the new data, no second item.
  ASSERT_TRUE(InsertTreeItemByPath(v, "T\\U", tree, 0, false, 7, 1, 1));
  EXPECT_EQ(v, u);
  EXPECT_EQ(tree.Data(u), 7);
  ASSERT_TRUE(InsertTreeItemByPath(v, "T\\  Lager 2", tree, 0, false, 99, -1, -1));

  // By data or by the text without its leading blanks.
  struct Case {
    const char* path;
    std::intptr_t data;
    TreeItem expected;
  } cases[] = {
      {"T\\Lager 2", 0, v},    // leading blanks of the item left out
      {" T\\ Lager 2", 0, v},  // and of the path's parts
      {"T\\anders", 99, v},    // by data alone
      {"T\\anders", 5, 0},
      {"T\\lager 2", 0, 0},    // case counts here
  };
  for (const Case& c : cases) {
    found = -1;
    const bool ok = FindTreeItemByPathOrData(found, 0, c.path, tree, false, c.data);
    EXPECT_EQ(ok, c.expected != 0) << c.path;
    EXPECT_EQ(found, c.expected) << c.path;
  }
  EXPECT_FALSE(FindTreeItemByPath(found, 0, "T\\Lager 2", tree, false)) << "the plain search keeps the blanks";

  std::vector<std::string> lines;
  TraceTreeItems(tree, [&](std::string_view l) { lines.emplace_back(l); });
  EXPECT_EQ(lines, (std::vector<std::string>{"T", "T\\U", "T\\  Lager 2"}));

  tree.SetRedraw(false);
  const int repaints = tree.repaints;
  RedrawTree(tree);
  EXPECT_TRUE(tree.redraw);
  EXPECT_EQ(tree.repaints, repaints + 1);

  EXPECT_TRUE(DeleteTreeItemByPath("t", tree, true));
  EXPECT_FALSE(FindTreeItemByPath(found, 0, "T\\U", tree, false));
  EXPECT_EQ(tree.FirstChild(0), 0);
  EXPECT_EQ(tree.Text(u), "") << "a deleted item's number answers nothing";
  EXPECT_FALSE(DeleteTreeItemByPath("T", tree, false));
  // A new path is built again from the root.
  ASSERT_TRUE(InsertTreeItemByPath(u, "T\\U", tree, 0, false));
  GetTreeItemPath(lines[0], u, tree);
  EXPECT_EQ(lines[0], "T\\U");
}
