// A choice made in a table's list cell on the entry row, in `grum edit` as
// shipped, adds one row: a letter typed after the dropped list was closed
// with Esc, a click into the list, Down and Return. "E" in the load table's
// "Typ" used to add two loads, the point load chosen and a uniform load
// beside it.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "tests/shipped/shipped_window.h"

namespace grum::test {
namespace list_letter {

constexpr int kPageLoads = 4;
constexpr int kLoadGrid = 26008;

std::vector<int> LoadTypes(const std::string& file) {
  const SavedPosition saved(file);
  const RElem loads = saved.At({"input", "loads"});
  std::vector<int> types;
  for (int i = 0; loads && i < RIDOZ_GetInt(loads, "numOfLoads"); ++i)
    types.push_back(RIDOZ_GetInt(RIDOZ_FindFirstChild(loads, "load_" + std::to_string(i)), "ltype"));
  return types;
}

// The list's third entry, "Einzellast/Moment", chosen in the open list.
void ClickThirdEntry(ShippedWindow&) {
  QWidget* popup = QApplication::activePopupWidget();
  ASSERT_NE(popup, nullptr);
  auto* view = popup->findChild<QAbstractItemView*>();
  ASSERT_NE(view, nullptr);
  const QRect r = view->visualRect(view->model()->index(2, 0));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
}

TEST_F(ShippedTest, AChoiceInTheEntryRowsListAddsOneLoad) {
  struct Road {
    const char* name;
    std::function<void(ShippedWindow&)> choose;
  };
  const Road roads[] = {
      {"Esc, E", [](ShippedWindow& w) {
         w.Key(Qt::Key_Escape);
         ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
         w.Type(QStringLiteral("E"));
       }},
      {"click", ClickThirdEntry},
      {"Down, Down, Return", [](ShippedWindow& w) {
         w.Key(Qt::Key_Down, {}, 2);
         w.Key(Qt::Key_Return);
       }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    position_ = Example("zweifeldtraeger.tkx");
    ASSERT_EQ(LoadTypes(position_), (std::vector<int>{0, 0, 0, 0}));
    RunEdit(position_, [&](ShippedWindow& w) {
      w.ShowPage(kPageLoads);
      QWidget* loads = w.Control(kLoadGrid);
      ASSERT_NE(loads, nullptr);
      w.ClickCell(loads, 4, 2);  // the entry row's "Typ"
      w.Key(Qt::Key_Return);
      ASSERT_NE(QApplication::activePopupWidget(), nullptr) << "the list drops down";
      road.choose(w);
      ShippedWindow::Settle();
      for (int i = 0; i < 2 && QApplication::activePopupWidget(); ++i) w.Key(Qt::Key_Escape);
      w.Key(Qt::Key_S, Qt::ControlModifier);
    });
    const std::vector<int> after = LoadTypes(position_);
    ASSERT_EQ(after.size(), 5u);
    EXPECT_NE(after[4], 0) << "the point load, not a uniform one";
  }
}

}  // namespace list_letter
}  // namespace grum::test
