// The main dialog's rules without a toolkit.
#include <gtest/gtest.h>

#include "dialogs/core/main_dialog_rules.h"

namespace grum::dialogs {
namespace {

TEST(MainDialogRules, EachPageStoresTheOtherInputPagesBeforeItIsShown) {
  const std::vector<std::vector<int>> expected = {
      {1, 2, 3, 4},  // the pre-text page: control page first
      {0, 2, 3, 4}, {0, 1, 3, 4}, {0, 1, 2, 4}, {0, 1, 2, 3},
      {0, 2, 1},  // the results: pre-text, system, control page; not bedding and loads
  };
  for (int tab = 0; tab < kMainPageCount; ++tab) EXPECT_EQ(PagesStoredBefore(tab), expected[tab]) << tab;
  EXPECT_TRUE(PagesStoredBefore(-1).empty());
  EXPECT_TRUE(PagesStoredBefore(6).empty());
}

TEST(MainDialogRules, PagesHelpAndSelection) {
  EXPECT_EQ(HelpOfTab(1), (std::pair<std::string, std::string>{"GRUM_G1.chm", "STB_Steuerwerte.htm"}));
  EXPECT_EQ(HelpOfTab(0), (std::pair<std::string, std::string>{"Grundlagen.chm", "Vortexttabellen.htm"}));
  EXPECT_EQ(HelpOfTab(7), (std::pair<std::string, std::string>{"GRUM_G1.chm", "Anwendungsbereich.htm"}));
  const int templates[] = {509, 26005, 26001, 26009, 26010, 26002};
  for (int i = 0; i < kMainPageCount; ++i) EXPECT_EQ(MainPages()[i].templateId, templates[i]);
  EXPECT_TRUE(SelectPageShows(2, 3));
  EXPECT_FALSE(SelectPageShows(3, 3));
  EXPECT_TRUE(SelectPageShows(0, 0));
  EXPECT_TRUE(SelectPageShows(-1, 2));
}

TEST(MainDialogRules, TheRasterIsAWholeNumberAboveZero) {
  struct Case {
    const char* text;
    std::optional<double> raster;
  };
  const Case cases[] = {{"5", 5.0},        {"10", 10.0},         {" 2,5 ", 2.5},      {"0.5", 0.5},
                        {"", std::nullopt}, {"  ", std::nullopt}, {"-", std::nullopt}, {"1.", std::nullopt},
                        {"1e", std::nullopt}, {"0", std::nullopt}, {"-3", std::nullopt}, {"2x", std::nullopt},
                        {"inf", std::nullopt}, {"nan", std::nullopt}, {"1e400", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(ParseRaster(c.text), c.raster) << "'" << c.text << "'";
}

}  // namespace
}  // namespace grum::dialogs
