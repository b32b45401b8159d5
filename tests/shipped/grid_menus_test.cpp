// The context menus of the input pages' grids, opened by a right click in
// `grum edit` and acting on the position: checked in the saved file, which
// the host writes after the module's "GetData".
#include <gtest/gtest.h>

#include <QWidget>

#include "platform/ridoz/ridoz.h"
#include "tests/shipped/shipped_window.h"

namespace grum::test {
namespace {

// The saved position's element at a path of child names below the root.
class SavedPosition {
 public:
  explicit SavedPosition(const std::string& file) : doc_(RIDOZ_OpenDoc(file)) {}
  ~SavedPosition() {
    if (doc_) RIDOZ_CloseDoc(doc_);
  }
  SavedPosition(const SavedPosition&) = delete;
  SavedPosition& operator=(const SavedPosition&) = delete;
  RElem At(std::initializer_list<const char*> path) const {
    RElem e = doc_ ? RIDOZ_GetRootElement(doc_) : 0;
    for (const char* name : path) e = e ? RIDOZ_FindFirstChild(e, name) : 0;
    return e;
  }
  int Count(RElem parent, const char* name) const {
    int n = 0;
    for (RElem e = parent ? RIDOZ_FindFirstChild(parent, name) : 0; e; e = RIDOZ_FindNextChild(e, name)) ++n;
    return n;
  }

 private:
  RDoc doc_;
};

constexpr int kPageSystem = 2;
constexpr int kPageLoads = 4;
constexpr int kSystemGrid = 26001;
constexpr int kLoadGrid = 26008;

// The two-span example: two fields of 6 m, four loads (25, 25, 15, 15 kN/m).
TEST_F(ShippedTest, SystemGridMenuCopiesAndDeletesAField) {
  struct Case {
    const char* entry;
    int fields;
  };
  for (const Case c : {Case{"Feld kopieren", 3}, Case{"Feld löschen", 1}}) {
    SCOPED_TRACE(c.entry);
    position_ = Example("zweifeldtraeger.tkx");
    RunEdit(position_, [&](ShippedWindow& w) {
      w.ShowPage(kPageSystem);
      QWidget* grid = w.Control(kSystemGrid);
      ASSERT_NE(grid, nullptr);
      // The row of the first field (the row above holds the start support).
      const QPoint at = w.ClickCell(grid, 1, 0);
      const auto menu = w.ContextMenu(grid, at, {QString::fromUtf8(c.entry)});
      EXPECT_EQ(menu.levels.at(0), QStringList({"Feld löschen", "Feld kopieren"}));
      w.Save();
    });
    const SavedPosition saved(position_);
    const RElem system = saved.At({"input", "system"});
    ASSERT_NE(system, 0u);
    EXPECT_EQ(RIDOZ_GetInt(system, "nFields"), c.fields);
    // Fields 0 … n-1 and the start support (-1); each field keeps 6 m.
    EXPECT_EQ(saved.Count(system, "field"), c.fields + 1);
    for (RElem f = RIDOZ_FindFirstChild(system, "field"); f; f = RIDOZ_FindNextChild(f, "field"))
      if (RIDOZ_GetInt(f, "fieldNr") >= 0) EXPECT_DOUBLE_EQ(RIDOZ_GetDouble(f, "length"), 6.0);
  }
}

TEST_F(ShippedTest, LoadGridMenuCopiesAndDeletesALoad) {
  struct Case {
    const char* entry;
    int loads;
  };
  for (const Case c : {Case{"Last kopieren", 5}, Case{"Last löschen", 3}}) {
    SCOPED_TRACE(c.entry);
    position_ = Example("zweifeldtraeger.tkx");
    RunEdit(position_, [&](ShippedWindow& w) {
      w.ShowPage(kPageLoads);
      QWidget* grid = w.Control(kLoadGrid);
      ASSERT_NE(grid, nullptr);
      const QPoint at = w.ClickCell(grid, 0, 0);
      const auto menu = w.ContextMenu(grid, at, {QString::fromUtf8(c.entry)});
      EXPECT_TRUE(menu.Has("Last löschen") && menu.Has("Last kopieren"));
      w.Save();
    });
    const SavedPosition saved(position_);
    const RElem loads = saved.At({"input", "loads"});
    ASSERT_NE(loads, 0u);
    EXPECT_EQ(RIDOZ_GetInt(loads, "numOfLoads"), c.loads);
    // The total of the first values: 25 + 25 + 15 + 15, plus the copied
    // first load or less the deleted one (25 kN/m).
    double sum = 0;
    for (int i = 0; i < c.loads; ++i) {
      const RElem l = RIDOZ_FindFirstChild(loads, "load_" + std::to_string(i));
      ASSERT_NE(l, 0u) << i;
      sum += RIDOZ_GetDouble(l, "val0");
    }
    EXPECT_DOUBLE_EQ(sum, c.loads == 5 ? 105.0 : 55.0);
  }
}

}  // namespace
}  // namespace grum::test
