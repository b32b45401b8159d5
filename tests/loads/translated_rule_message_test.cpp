// The message of an unreadable combination rule under a translation: a line
// that adds a field is refused when the catalogue is read, one that passes the
// reading but not the formatting gives the German message; neither throws
// (the calculation would end in "Interner Fehler", the dialog would crash).
#include <gtest/gtest.h>

#include <string>

#include "loads/lkdata/combination_rule.h"
#include "platform/loc/loc.h"
#include "tests/support/english_catalogue.h"
#include "tests/support/testsupport.h"

namespace {

TEST(TranslatedRuleMessage, AFieldTheMessageHasNotFallsBackToTheGermanText) {
  grum::test::PrivateHome home;
  const std::string german = "{}: Die Regel \"{}\" enthält keine Lastfälle in Klammern.";
  struct Case {
    const char* translation;
    const char* expected;
  };
  const Case cases[] = {
      {"{}: rule \"{}\" names no load cases.", "Lastkombination 2: rule \"1,35*LF1\" names no load cases."},
      {"{}: rule \"{}\" names no load cases ({}).",  // refused when read
       "Lastkombination 2: Die Regel \"1,35*LF1\" enthält keine Lastfälle in Klammern."},
      {"{}: rule \"{:Z}\" names no load cases.",  // read, but fmt knows no type Z
       "Lastkombination 2: Die Regel \"1,35*LF1\" enthält keine Lastfälle in Klammern."},
  };
  const grum::test::EnglishCatalogue english(home.path().string());
  for (const Case& c : cases) {
    grum::test::RecordMessages messages;  // the catalogue's own complaint
    grum::test::WriteFile(home.path().string() + "/englisch.tsv",
                          "*\t*\t*\t" + german + "\t" + c.translation + "\n");
    grum::loc::Reload();
    grum::loads::CombinationRule read;
    ASSERT_NO_THROW(read = grum::loads::ReadCombinationRule("1,35*LF1", 10, "Lastkombination 2")) << c.translation;
    EXPECT_EQ(read.error, c.expected);
  }
}

}  // namespace
