// Translations of messages formatted with "{}" fields: a catalogue line whose
// fields do not fit the German text's is refused when the file is read, and
// formatting a translated message never throws.
#include <filesystem>
#include <string>

#include <fmt/format.h>

#include "platform/loc/loc.h"
#include "tests/support/english_catalogue.h"
#include "tests/support/testsupport.h"

namespace {

class TranslatedFields : public ::testing::Test {
 protected:
  void WriteCatalogue(const std::string& text) {
    grum::test::WriteFile(home_.path().string() + "/englisch.tsv", text);
    grum::loc::Reload();
  }
  grum::test::PrivateHome home_;
  const grum::test::EnglishCatalogue english_{home_.path().string()};
};

TEST_F(TranslatedFields, FieldsAreComparedLikePrintfConversions) {
  struct Case {
    const char* german;
    const char* translation;
    bool same;
  };
  const Case cases[] = {
      {"Lastkombination {}", "Combination {}", true},
      {"Lastkombination {}", "Combination {} {}", false},  // an argument that is not there
      {"Lastkombination {}", "Combination", false},        // one left out
      {"Lastkombination {}", "Combination {1}", false},
      {"Lastkombination {}", "Combination {0}", true},
      {"{} von {}", "{1} of {0}", true},                   // the words may change their order
      {"{} von {}", "{1} of {}", false},                    // automatic and manual numbers mixed
      {"Länge {:.2f} m", "length {:.3f} m", true},          // precision may differ
      {"Länge {:.2f} m", "length {} m", false},             // presentation type may not
      {"Länge {:.2f} m", "length {:.2d} m", false},
      {"Breite {:{}} cm", "width {:{}} cm", true},          // a dynamic width takes an argument
      {"Breite {:{}} cm", "width {} cm", false},
      {"Lastkombination {}", "Combination {", false},       // no format at all
      {"Lastkombination {}", "Combination }", false},
      {"{{Klammer}} {}", "{{brace}} {}", true},             // escaped braces are text
      {"Feld", "span {}", false},                           // fields where the German has none
      {"Feld", "span {", true},                             // braces in a text that is no format
      {"Klammer {", "brace {}", false},                     // a format where the German is none
      {"Klammer {", "brace {", true},
      {"%s von {}", "%s of {}", true},
      {"%s von {}", "%d of {}", false},
      // Fill, sign, "#", "0", "L" and widths or precisions of more than two
      // digits must agree, as the flags and large widths of printf; the
      // alignment and small widths may differ.
      {"Lastkombination {}", "Kombination {:>999999999}", false},
      {"Lastkombination {}", "Kombination {:ä^99999999}", false},
      {"Lastkombination {}", "Kombination {:.999}", false},
      {"Lastkombination {}", "Kombination {:+}", false},
      {"Lastkombination {}", "Kombination {:#}", false},
      {"Lastkombination {}", "Kombination {:010}", false},
      {"Lastkombination {}", "Kombination {:L}", false},
      {"Lastkombination {}", "Kombination {:*<}", false},
      {"Lastkombination {}", "Kombination {:>5}", true},
      {"Lastkombination {:>4}", "Kombination {:<2}", true},
      {"Lastkombination {:*>4}", "Kombination {:*^6}", true},
      {"Lastkombination {:*>4}", "Kombination {:->4}", false},
      {"Wert {:+.2f}", "value {:+.3f}", true},
      {"Wert {:+.2f}", "value {:.2f}", false},
      {"Wert {:>120}", "value {:>120}", true},
      {"Wert {:>120}", "value {:>121}", false},
      {"Lastkombination {}", "Kombination {:Z}", false},  // no specification fmt reads
  };
  for (const Case& c : cases) {
    EXPECT_EQ(grum::loc::SamePlaceholders(c.german, c.translation), c.same) << c.german << " vs " << c.translation;
    EXPECT_EQ(grum::loc::SamePlaceholders(c.translation, c.german), c.same) << "the other way round";
  }
}

TEST_F(TranslatedFields, ALineWithAnExtraFieldIsRefusedWhenTheCatalogueIsRead) {
  grum::test::RecordMessages messages;
  WriteCatalogue(
      "*\t*\t*\tLastkombination {}\tCombination {} {}\n"
      "*\t*\t*\tLastfall {}\tLoad case {}\n"
      "*\t*\t*\t{}: Die Regel \"{}\" ist leer.\t{2}: rule \"{1}\" is empty.\n");
  EXPECT_EQ(LOC_Translate("ZEP Eingabe", "pendix_i_common", "LKDlg", "Lastkombination {}"), "Lastkombination {}");
  EXPECT_EQ(LOC_Translate("ZEP Eingabe", "pendix_i_common", "LKDlg", "Lastfall {}"), "Load case {}");
  EXPECT_EQ(LOC_Translate("ZEP Eingabe", "k", "s", "{}: Die Regel \"{}\" ist leer."), "{}: Die Regel \"{}\" ist leer.");
  ASSERT_EQ(messages.count(), 1u);
  const std::string text = messages.texts()[0];
  EXPECT_NE(text.find("2 fehlerhafte"), std::string::npos) << text;
  EXPECT_NE(text.find("Zeile 1: die Platzhalter der Übersetzung passen nicht zu \"Lastkombination {}\""),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Zeile 3"), std::string::npos) << text;
}

TEST_F(TranslatedFields, FormattingATranslatedMessageNeverThrows) {
  auto identity = [](const std::string& s) { return s; };
  struct Case {
    const char* translated;
    const char* expected;
  };
  const Case cases[] = {
      {"Combination {}", "Combination 3"},
      {"{0}: combination", "3: combination"},
      {"Combination {} {}", "Lastkombination 3"},  // an argument that is not there
      {"Combination {:Z}", "Lastkombination 3"},   // a type fmt does not know
      {"Combination {", "Lastkombination 3"},
      {"Combination {:.2f}", "Lastkombination 3"},  // a type that does not fit the argument
  };
  for (const Case& c : cases) {
    std::string out;
    ASSERT_NO_THROW(out = grum::loc::VFormatTranslated(c.translated, "Lastkombination {}", fmt::make_format_args(3)))
        << c.translated;
    EXPECT_EQ(out, c.expected) << c.translated;
  }
  // A German text that does not fit either is shown as it is.
  EXPECT_EQ(grum::loc::FormatTranslated(identity, "Lastkombination {} {}", 3), "Lastkombination {} {}");
  // Through the catalogue: a specification fmt does not read is refused when
  // the file is read, and the German text is formatted.
  WriteCatalogue("*\t*\t*\tLastkombination {}\tCombination {:Z}\n");
  auto tr = [](const std::string& s) { return LOC_Translate("ZEP Eingabe", "pendix_i_common", "LKDlg", s); };
  ASSERT_EQ(tr("Lastkombination {}"), "Lastkombination {}");
  EXPECT_EQ(grum::loc::FormatTranslated(tr, "Lastkombination {}", 7), "Lastkombination 7");
}

TEST_F(TranslatedFields, EveryFormattedMessageIsBounded) {
  // A pattern writing a width or precision over the bound is not used: the
  // German text is formatted, nothing of a gigabyte is built.
  struct Case {
    const char* translated;
    const char* expected;
  };
  const Case cases[] = {
      {"Kombination {:>999999999}", "Lastkombination 3"},
      {"Kombination {:ä^99999999}", "Lastkombination 3"},
      {"Kombination {:.99999999}", "Lastkombination 3"},
      {"Kombination {:>1000}", "Lastkombination 3"},
      {"Kombination {:>3}", "Kombination   3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.translated);
    EXPECT_EQ(grum::loc::VFormatTranslated(c.translated, "Lastkombination {}", fmt::make_format_args(3)), c.expected);
  }
  // A width of 999 is still a message; its 999 characters are kept.
  EXPECT_EQ(grum::loc::VFormatTranslated("{:>999}", "{}", fmt::make_format_args(3)).size(), 999u);
  // An argument of more than a megabyte: cut at the bound, at a character's
  // start, "…" added.
  const std::string big(grum::loc::kMostFormatted, 'x');
  const std::string out = grum::loc::VFormatTranslated("Text ä{}", "Text ä{}", fmt::make_format_args(big));
  EXPECT_EQ(out.size(), grum::loc::kMostFormatted + std::string("…").size());
  EXPECT_EQ(out.substr(0, 7), "Text ä");
  EXPECT_EQ(out.substr(out.size() - 4), "x…");
  // Through the catalogue: the line is refused when the file is read.
  WriteCatalogue("*\t*\t*\tLastkombination {}\tKombination {:>999999999}\n");
  auto tr = [](const std::string& s) { return LOC_Translate("ZEP Eingabe", "pendix_i_common", "LKDlg", s); };
  EXPECT_EQ(grum::loc::FormatTranslated(tr, "Lastkombination {}", 7), "Lastkombination 7");
}

}  // namespace
