// The main dialog's rules without a toolkit.
#include <gtest/gtest.h>

#include "dialogs/core/main_dialog_rules.h"
#include "dialogs/core/steu_rules.h"

namespace grum::dialogs {
namespace {

// Checks the dialog's page, raster, norm and picture rules by calling plain functions with fixed
// values, so no window or document is needed. The tests share no state and can run in any order.
// The table loops use EXPECT, so one failing row doesn't hide the rows after it.
TEST(MainDialogRules, EachPageStoresTheOtherInputPagesBeforeItIsShown) {
  // The row index is the tab and the order inside a row counts. A further page needs its row here
  // first, because expected[tab] is not range-checked.
  const std::vector<std::vector<int>> expected = {
      {1, 2, 3, 4},  // the pre-text page: control page first
      {0, 2, 3, 4}, {0, 1, 3, 4}, {0, 1, 2, 4}, {0, 1, 2, 3},
      {0, 2, 1},  // the results: pre-text, system, control page; not bedding and loads
  };
  for (int tab = 0; tab < kMainPageCount; ++tab) EXPECT_EQ(PagesStoredBefore(tab), expected[tab]) << tab;
  // -1 and 6 lie just outside tabs 0 to 5 and must give an empty list.
  EXPECT_TRUE(PagesStoredBefore(-1).empty());
  EXPECT_TRUE(PagesStoredBefore(6).empty());
}

TEST(MainDialogRules, PagesHelpAndSelection) {
  EXPECT_EQ(HelpOfTab(1), (std::pair<std::string, std::string>{"GRUM_G1.chm", "STB_Steuerwerte.htm"}));
  EXPECT_EQ(HelpOfTab(0), (std::pair<std::string, std::string>{"Grundlagen.chm", "Vortexttabellen.htm"}));
  // Tab 7 is no page, so it checks the fallback topic.
  EXPECT_EQ(HelpOfTab(7), (std::pair<std::string, std::string>{"GRUM_G1.chm", "Anwendungsbereich.htm"}));
  const int templates[] = {509, 26005, 26001, 26009, 26010, 26002};
  for (int i = 0; i < kMainPageCount; ++i) EXPECT_EQ(MainPages()[i].templateId, templates[i]);
  EXPECT_TRUE(SelectPageShows(2, 3));
  // Equal arguments give false for 3 but true for 0, so page 0 is an exception.
  EXPECT_FALSE(SelectPageShows(3, 3));
  EXPECT_TRUE(SelectPageShows(0, 0));
  EXPECT_TRUE(SelectPageShows(-1, 2));
}

// "Whole" means the entire text must be a number, not an integer: " 2,5 " gives 2.5, while "2x"
// fails.
TEST(MainDialogRules, TheRasterIsAWholeNumberAboveZero) {
  struct Case {
    const char* text;
    std::optional<double> raster;
  };
  // "1e400" is too large for a double and must be refused, not become infinity.
  const Case cases[] = {{"5", 5.0},        {"10", 10.0},         {" 2,5 ", 2.5},      {"0.5", 0.5},
                        {"", std::nullopt}, {"  ", std::nullopt}, {"-", std::nullopt}, {"1.", std::nullopt},
                        {"1e", std::nullopt}, {"0", std::nullopt}, {"-3", std::nullopt}, {"2x", std::nullopt},
                        {"inf", std::nullopt}, {"nan", std::nullopt}, {"1e400", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(ParseRaster(c.text), c.raster) << "'" << c.text << "'";
}

TEST(SteuRules, GeneralOutputHelpByLanguage) {
  struct Case {
    const char* language;
    const char* file;
    const char* topic;
    bool hostFolder;
  };
  const Case cases[] = {
      {"deutsch", "help\\Ausgabesteuerung Allgemeines.pdf", "", false},
      {"englisch", "help\\Ausgabesteuerung Allgemeines.pdf", "", false},
      {"", "help\\Ausgabesteuerung Allgemeines.pdf", "", false},
      {"französisch", "ZU_Dadir.chm", "editgen.htm", true},
  };
  for (const Case& c : cases) {
    const OutputHelp h = GeneralOutputHelp(c.language);
    EXPECT_EQ(h.file, c.file) << c.language;
    EXPECT_EQ(h.topic, c.topic) << c.language;
    EXPECT_EQ(h.hostFolder, c.hostFolder) << c.language;
  }
}

TEST(SteuRules, OnlyTheCodesTenToTwelveAreNationalAnnexes) {
  // The range runs past both edges, so 9 and 13 are checked as well.
  for (int norm = -1; norm <= 14; ++norm) EXPECT_EQ(IsNationalAnnex(norm), norm >= 10 && norm <= 12) << norm;
}

TEST(SteuRules, StoredCodesSelectTheirRadioAndAreWrittenBackUnchanged) {
  struct Case {
    int norm, radio, annex;
  };
  // The annex shown before is 2; codes without a radio button keep it.
  const Case cases[] = {{0, 0, 2},  {1, 1, 2},  {2, 2, 2},  {3, 3, 2},   {10, 3, 0},
                        {11, 3, 1}, {12, 3, 2}, {4, -1, 2}, {13, -1, 2}, {-1, -1, 2}};
  for (const Case& c : cases) {
    // Code 11 gives radio 3 and annex 11 - 10 = 1; PageToNorm then returns 10 + 1 = 11. With radio
    // -1 it returns the stored code passed as its second argument.
    const NormChoice choice = NormToPage(c.norm, 2);
    EXPECT_EQ(choice.radio, c.radio) << c.norm;
    EXPECT_EQ(choice.annex, c.annex) << c.norm;
    // Saving without a change keeps the code, except 3 ("annex not chosen
    // yet"), which the annex radio turns into the code of the shown annex.
    EXPECT_EQ(PageToNorm(choice, c.norm), c.norm == 3 ? 12 : c.norm) << c.norm;
  }
  EXPECT_EQ(PageToNorm({kRadioEc2Annex, 0}, 1), 10);
  EXPECT_EQ(PageToNorm({kRadioEc2Annex, 3}, 11), 11) << "an annex outside the list changes nothing";
  EXPECT_EQ(PageToNorm({kRadioEc2Annex, -1}, 11), 11);
  // Without the annex radio the annex index 1 is ignored.
  EXPECT_EQ(PageToNorm({kRadioSia, 1}, 11), 2);
}

TEST(SteuRules, ThePictureWidthIsCutAtSixteenWithoutALowerLimit) {
  const std::pair<double, double> cases[] = {{20.0, 16.0}, {16.0, 16.0}, {16.01, 16.0}, {8.5, 8.5}, {0.0, 0.0},
                                             {-3.0, -3.0}};
  // Exact comparison works because the result is either the input itself or 16.0.
  for (const auto& [in, out] : cases) EXPECT_EQ(LimitPictureWidth(in), out) << in;
}

}  // namespace
}  // namespace grum::dialogs
