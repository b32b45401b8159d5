// A translation is formatted with the German text's arguments: the catalogue
// accepts it only when printf reads the same arguments from it. printf ends
// a specification at the first character that is no flag, digit or length
// ("%.2%" is a percent sign, the next "%s" a conversion), takes arguments by
// number ("%1$s"), writes what is no conversion as it is ("%m", where other
// formatters throw), and writes as many characters as a width asks for.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <fmt/printf.h>

#include "platform/loc/loc.h"
#include "tests/support/english_catalogue.h"
#include "tests/support/testsupport.h"

namespace {

class TranslatedFormats : public ::testing::Test {
 protected:
  void Catalogue(const std::string& lines) {
    std::ofstream(dir_.file("englisch.tsv"), std::ios::binary) << lines;
    grum::loc::Reload();
  }
  grum::test::TempDir dir_;
  grum::test::RecordMessages messages_;
  const grum::test::EnglishCatalogue english_{dir_.path().string()};
};

TEST_F(TranslatedFormats, OnlyTranslationsPrintfReadsAlikeAreTaken) {
  struct Case {
    const char* german;
    const char* translation;
    bool taken;
  };
  const Case cases[] = {
      // A percent sign with a precision, then a conversion printf reads.
      {"Zeile %d", "Row %.2%%s %d", false},
      {"Fertig", "Done %5%%s", false},
      {"Wert %d", "Value %-%d", false},     // "%-%" is a percent sign, "d" a letter
      // What printf writes as it is and other formatters refuse.
      {"Datei %s", "File %s: %m", false},
      {"Datei %s", "File %s (%y)", false},
      {"Datei %s (%y)", "File %s (%y)", true},
      {"Zeile %d: %s", "Row %l%s %d", false},
      // Arguments by number.
      {"Lager %s", "Support %1$s", false},
      {"%s und %d", "%2$d and %1$s", false},
      {"Breite %*d", "Width %*2$d", false},
      // Widths and precisions of unbounded texts.
      {"Zeile %d", "Row %2000000000d", false},
      {"Wert %.2lf", "Value %.999999999lf", false},
      {"Zeile %d", "Row %99d", true},
      {"Wert %.2lf", "Value %.12lf", true},
      {"Zeile %d", "Row %5d", true},
      // Flags other formatters refuse for some values, or altogether.
      {"Zeile %d", "Row %0005d", false},
      {"Lager %s", "Support %+s", false},
      {"Lager %s", "Support %#s", false},
      {"%c%c%s", "%'c%c%s", false},
      {"Lager %-10s", "Support %s", true},
      // What was taken before stays taken.
      {"50 % der Last %s", "50 % of the load %s", false},  // "% d" and "% o" are conversions
      {"Zoom 100 %", "Zoom 100 %", true},
      {"%5.2lf m", "%.3lf m", true},
  };
  // Each German text once: the line number before it.
  auto german = [](const Case& c, std::size_t n) { return std::to_string(n) + ": " + c.german; };
  std::string lines;
  for (std::size_t n = 0; n < std::size(cases); ++n)
    lines += "*\t*\t*\t" + german(cases[n], n) + "\t" + cases[n].translation + "\n";
  Catalogue(lines);
  for (std::size_t n = 0; n < std::size(cases); ++n) {
    const Case& c = cases[n];
    SCOPED_TRACE(std::string(c.german) + " -> " + c.translation);
    EXPECT_EQ(grum::loc::SamePlaceholders(c.german, c.translation), c.taken);
    EXPECT_EQ(LOC_Translate("ZEP Eingabe", "k", "s", german(c, n)), c.taken ? c.translation : german(c, n));
  }
}

// What the catalogue hands out formats with the German text's arguments.
TEST_F(TranslatedFormats, ATakenTranslationFormatsWithTheGermanArguments) {
  Catalogue("*\t*\t*\tZeile %d: %s\tRow %-5d: %.40s\n");
  const std::string f = LOC_Translate("ZEP Eingabe", "k", "s", "Zeile %d: %s");
  ASSERT_EQ(f, "Row %-5d: %.40s");
  char out[100];
  std::snprintf(out, sizeof out, f.c_str(), 7, "Lager B");
  EXPECT_STREQ(out, "Row 7    : Lager B");
  EXPECT_EQ(fmt::sprintf(f, 7, "Lager B"), "Row 7    : Lager B");
}

}  // namespace
