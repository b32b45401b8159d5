// The results page of the foundation example under the French annex of EC2
// (design code 11): the extremum's soil pressure is named by the situation
// its combinations have ("Ed,rare", as under EC2) and shows its values.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTreeWidget>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tests/shipped/shipped_window.h"

namespace grum::test {
namespace soil_extremum {

constexpr int kSoilResultsPage = 5;
constexpr int kSoilResultTree = 26002, kSoilResultText = 26003;

TEST_F(ShippedTest, TheSoilPressureExtremumOfTheFrenchAnnexShowsItsValues) {
  position_ = Example("fundamentbalken.tkx");
  {
    std::ifstream in(position_, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    const std::string bytes = std::regex_replace(s.str(), std::regex(R"(Norm="1")"), "Norm=\"11\"");
    std::ofstream(position_, std::ios::binary | std::ios::trunc) << bytes;
  }
  RunEdit(position_, [&](ShippedWindow& w) {
    w.ShowPage(kSoilResultsPage);
    auto* tree = qobject_cast<QTreeWidget*>(w.Control(kSoilResultTree));
    auto* text = qobject_cast<QPlainTextEdit*>(w.Control(kSoilResultText));
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(text, nullptr);
    tree->expandAll();
    int index = -1, i = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it, ++i)
      if ((*it)->text(0).startsWith(QStringLiteral("Bodenpressung[")) && (*it)->parent() != nullptr &&
          (*it)->parent()->text(0).contains(QStringLiteral("extremum")))
        index = i;
    ASSERT_GE(index, 0) << "no soil pressure in the extremum";
    tree->setFocus();
    w.Key(Qt::Key_Home);
    w.Key(Qt::Key_Down, {}, index);
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->text(0).toStdString(), "Bodenpressung[Ed,rare]");
    // EC2's values of the example: 912.06 kN/m² under the right column, the
    // left end lifted off (0, no tension).
    const std::string shown = text->toPlainText().toStdString();
    EXPECT_NE(shown.find("[Ed,rare]"), std::string::npos) << shown;
    EXPECT_NE(shown.find("max = 912.06"), std::string::npos) << shown;
    EXPECT_NE(shown.find("min =  0.00"), std::string::npos) << shown;
  });
}

}  // namespace soil_extremum
}  // namespace grum::test
