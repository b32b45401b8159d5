// "Kombinationsregeln ansehen" → OK checks the rules typed in: under a
// catalogue whose "Lastkombination {}" carries an extra field the check ended
// the process with fmt::format_error. The line is refused; the German names stay.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/core/lk_grids.h"
#include "platform/loc/loc.h"
#include "tests/support/english_catalogue.h"
#include "tests/support/testsupport.h"

namespace {

TEST(LKRulesTranslated, AnExtraFieldInTheCombinationNameDoesNotThrow) {
  grum::test::PrivateHome home;
  grum::test::RecordMessages messages;
  grum::test::WriteFile(home.path().string() + "/englisch.tsv",
                        "*\t*\t*\tLastkombination {}\tCombination {} {}\n");
  const grum::test::EnglishCatalogue english(home.path().string());
  CLKData data;
  data.results.resize(2);
  data.results[0].regel = "1,35*(1)";
  data.results[1].regel = "1,35*LF1";
  std::string problem;
  ASSERT_NO_THROW(problem = grum::dialogs::CombinationRulesProblem(data));
  EXPECT_TRUE(problem.starts_with("Lastkombination 2: ")) << problem;
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_NE(messages.texts()[0].find("Zeile 1"), std::string::npos) << messages.texts()[0];
}

}  // namespace
