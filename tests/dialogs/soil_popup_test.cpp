// The stand-alone soil popup: the catalogue with its ranges in MN/m², and the
// middle of the range chosen.
#include <gtest/gtest.h>

#include <QWidget>
#include <sstream>

#include "commonui/core/menu_chooser_slot.h"
#include "dialogs/qt/grum_steife_bettung.h"

namespace {

TEST(SoilPopup, OffersTheCatalogueInMNAndAnswersTheMiddleOfTheChosenRange) {
  QWidget parent;
  parent.resize(300, 200);
  grum::ui::ScriptedMenuChooser chooser;
  grum::ui::ScopedMenuChooser scope(&chooser);
  chooser.Script(12);  // "Sand, locker, rund": 40 to 80 MN/m², middle 60
  chooser.Script(17);  // "Naturschotter, scharfkantig": 150 to 300, middle 225
  chooser.Script(1);   // "Torf": 0.4 to 1.0, middle 0.7
  EXPECT_EQ(ShowSoilPopup(&parent), 60.0);
  EXPECT_EQ(ShowSoilPopup(&parent), 225.0);
  EXPECT_DOUBLE_EQ(ShowSoilPopup(&parent), 0.7);
  // Dismissed: nothing chosen.
  EXPECT_EQ(ShowSoilPopup(&parent), 0.0);
  ASSERT_EQ(chooser.Shown().size(), 4u);
  std::istringstream lines(chooser.Shown()[0]);
  std::vector<std::string> entries;
  for (std::string l; std::getline(lines, l);) entries.push_back(l);
  ASSERT_EQ(entries.size(), 17u);
  EXPECT_EQ(entries[0], "Torf \t(0.4-1.0 MN/m²) [1]");
  EXPECT_EQ(entries[11], "Sand, locker, rund \t(40.0-80.0 MN/m²) [12]");
  EXPECT_EQ(entries[16], "Naturschotter, scharfkantig \t(150.0-300.0 MN/m²) [17]");
}

}  // namespace
