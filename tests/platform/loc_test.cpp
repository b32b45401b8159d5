// Translation of the German texts: identity without a catalogue, the
// catalogue chosen by the language setting, placeholders and the call log.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/loc/loc.h"
#include "platform/registry/regstore.h"
#include "platform/ridoz/ridoz.h"
#include "tests/support/testsupport.h"

namespace stdfs = std::filesystem;

namespace {

class Translation : public ::testing::Test {
 protected:
  void SetUp() override {
    grum::reg::DropCachedHives();
    grum::loc::SetLanguage("");
    grum::loc::SetCatalogueFolder("");
    grum::loc::Reload();
  }
  void TearDown() override {
    grum::reg::DropCachedHives();
    grum::loc::SetLanguage("");
    grum::loc::SetCatalogueFolder("");
    grum::loc::Reload();
  }

  // The user's language setting, as the settings dialog stores it.
  void SetLanguageSetting(const std::string& language) {
    using namespace grum::reg;
    HKEY k = 0;
    ASSERT_EQ(CreateKey(HKEY_CURRENT_USER, "software\\ZEP\\LOC", nullptr, 0, KEY_ALL_ACCESS, &k, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(SetValue(k, "ZEP Eingabe", REG_SZ, language.c_str(), static_cast<DWORD>(language.size() + 1)),
              ERROR_SUCCESS);
    CloseKey(k);
    grum::loc::Reload();
  }

  std::string WriteCatalogue(const std::string& folder, const std::string& language, const std::string& text) {
    stdfs::create_directories(folder);
    const std::string path = folder + "/" + language + ".tsv";
    grum::test::WriteFile(path, text);
    return path;
  }
  std::string UserLocFolder() const { return home_.path().string() + "/data/loc"; }
  std::string SharedLocFolder() const { return home_.path().string() + "/share/loc"; }

  grum::test::PrivateHome home_;
};

}  // namespace

TEST_F(Translation, WithoutCatalogueTheGermanTextComesBack) {
  grum::test::RecordMessages messages;
  EXPECT_EQ(grum::loc::Language(), "deutsch");
  EXPECT_EQ(grum::loc::CataloguePath(), "");
  for (const char* text : {"Unbekannte Programm-Kennung %s/%s", "Wählen Sie bitte das Verzeichnis", "",
                           "Es werden zunächst einige Systeminformationen ermittelt.\nDies kann einen Moment dauern."})
    EXPECT_EQ(LOC_Translate("ZEP Eingabe", "pendix_i_common", "RegSettings", text), text);
  EXPECT_EQ(LOC_TranslateN("ZEP Ausgabe", "pendix_o_grum", "CRtf_Ausgabe", "erf. Aso", 8), "erf. Aso");
  EXPECT_EQ(messages.count(), 0u);
}

TEST_F(Translation, CallLogRecordsEveryCallInOrder) {
  grum::loc::CallLog log;
  LOC_Translate("ZEP Eingabe", "pendix_i_common", "BaseData", "Fehler %d");
  {
    grum::loc::CallLog inner;  // hides the outer log while it exists
    LOC_Translate("ZEP Eingabe", "lomi", "LomiEdit", "nur innen");
    EXPECT_EQ(inner.Calls().size(), 1u);
  }
  LOC_TranslateN("ZEP Ausgabe", "pendix_o_grum", "CRtf_Ausgabe", "Feld", 4);
  const std::vector<grum::loc::Call> expected = {
      {"ZEP Eingabe", "pendix_i_common", "BaseData", "Fehler %d", -1},
      {"ZEP Ausgabe", "pendix_o_grum", "CRtf_Ausgabe", "Feld", 4},
  };
  EXPECT_EQ(log.Calls(), expected);
  log.Clear();
  EXPECT_TRUE(log.Calls().empty());
}

TEST_F(Translation, CatalogueOfTheChosenLanguage) {
  const std::string path = WriteCatalogue(UserLocFolder(), "englisch",
                                          "# Kommentar\n"
                                          "*\t*\t*\tFeld\tSpan\n"
                                          "ZEP Ausgabe\tpendix_o_grum\tCRtf_Ausgabe\tFeld\tspan (report)\n"
                                          "ZEP Eingabe\t*\tRegSettings\tFeld\tspan (settings)\n"
                                          "\n"
                                          "*\t*\t*\tZeile 1\\nZeile 2\\tTab\\\\Ende\tLine 1\\nLine 2\\tTab\\\\End\r\n"
                                          "*\t*\t*\tw{\\sub perm}\tw{\\sub perm} (en)\n"
                                          "*\t*\t*\tFeld\tfield (later, same rank)\n");
  SetLanguageSetting("englisch");
  EXPECT_EQ(grum::loc::Language(), "englisch");
  EXPECT_EQ(grum::loc::CataloguePath(), path);

  struct Case {
    const char* context;
    const char* key;
    const char* section;
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"ZEP Ausgabe", "pendix_o_grum", "CRtf_Ausgabe", "Feld", "span (report)"},  // all three fields exact
      {"ZEP Eingabe", "pendix_i_common", "RegSettings", "Feld", "span (settings)"},
      {"ZEP Eingabe", "pendix_i_grum", "CGrumSysDlg", "Feld", "field (later, same rank)"},
      {"ZEP Eingabe", "x", "y", "Zeile 1\nZeile 2\tTab\\Ende", "Line 1\nLine 2\tTab\\End"},
      {"ZEP Ausgabe", "x", "y", "w{\\sub perm}", "w{\\sub perm} (en)"},  // other backslashes stay
      {"ZEP Eingabe", "x", "y", "Ohne Übersetzung", "Ohne Übersetzung"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LOC_Translate(c.context, c.key, c.section, c.text), c.expected) << c.text << " / " << c.section;
  EXPECT_EQ(LOC_TranslateN("ZEP Ausgabe", "pendix_o_grum", "CRtf_Ausgabe", "Feld", 4), "span (report)");
}

TEST_F(Translation, UserCatalogueBeforeInstalledOne) {
  WriteCatalogue(SharedLocFolder(), "englisch", "*\t*\t*\tLager\tsupport (installed)\n*\t*\t*\tFeld\tspan\n");
  SetLanguageSetting("englisch");
  EXPECT_EQ(LOC_Translate("ZEP Eingabe", "k", "s", "Feld"), "span");
  const std::string own = WriteCatalogue(UserLocFolder(), "englisch", "*\t*\t*\tLager\tbearing\n");
  grum::loc::Reload();
  EXPECT_EQ(grum::loc::CataloguePath(), own);
  EXPECT_EQ(LOC_Translate("ZEP Eingabe", "k", "s", "Lager"), "bearing");
  EXPECT_EQ(LOC_Translate("ZEP Eingabe", "k", "s", "Feld"), "Feld") << "one catalogue at a time";
}

TEST_F(Translation, PlaceholdersMustMatchOrTheTextStaysGerman) {
  grum::test::RecordMessages messages;
  WriteCatalogue(UserLocFolder(), "englisch",
                 "*\t*\t*\tUnbekannte Programm-Kennung %s/%s\tUnknown program id %s/%s\n"
                 "*\t*\t*\t%d Lastfälle\t%s load cases\n"
                 "*\t*\t*\tBreite %5.2lf m\tWidth %.3lf m\n"
                 "*\t*\t*\tZoom 100 %\tZoom 100 %\n"
                 "*\t*\t*\tnur %s\tonly\n");
  SetLanguageSetting("englisch");
  EXPECT_EQ(LOC_Translate("ZEP Eingabe", "pendix_i_common", "ProgDB", "Unbekannte Programm-Kennung %s/%s"),
            "Unknown program id %s/%s");
  EXPECT_EQ(LOC_Translate("ZEP Eingabe", "k", "s", "%d Lastfälle"), "%d Lastfälle");
  EXPECT_EQ(LOC_Translate("ZEP Eingabe", "k", "s", "Breite %5.2lf m"), "Width %.3lf m");
  EXPECT_EQ(LOC_Translate("ZEP Eingabe", "k", "s", "Zoom 100 %"), "Zoom 100 %");
  EXPECT_EQ(LOC_Translate("ZEP Eingabe", "k", "s", "nur %s"), "nur %s");
  ASSERT_EQ(messages.count(), 1u) << "one message per catalogue";
  const std::string text = messages.texts()[0];
  EXPECT_NE(text.find("2 fehlerhafte"), std::string::npos) << text;
  EXPECT_NE(text.find("Zeile 2"), std::string::npos) << text;
  EXPECT_NE(text.find("Zeile 5"), std::string::npos) << text;
}

TEST_F(Translation, PlaceholderComparison) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"%s/%s", "%s/%s", true},
      {"%s/%s", "%s", false},
      {"%s %d", "%d %s", false},       // order counts: the arguments do not move
      {"%5.2lf", "%lf", true},         // width and precision digits may differ
      {"%-8s|", "%s|", true},
      {"%*d", "%d", false},            // a star takes an argument of its own
      {"%ld", "%d", false},
      {"100 %", "100 %", true},        // no conversion at all
      {"%%d", "%%", true},             // "%%" is a percent sign
      {"50 % der Last", "50 % of", false},  // "% d" is a conversion, "% o" another
      {"%I64d", "%lld", false},
  };
  for (const auto& c : cases) EXPECT_EQ(grum::loc::SamePlaceholders(c.a, c.b), c.same) << c.a << " vs " << c.b;
}

TEST_F(Translation, MalformedLinesAreReportedAndSkipped) {
  grum::test::RecordMessages messages;
  WriteCatalogue(UserLocFolder(), "englisch",
                 "\xEF\xBB\xBF*\t*\t*\tFeld\tspan\n"  // byte order mark at the start
                 "*\t*\tnur vier\tFelder\n"
                 "*\t*\t*\tM\xfcller\tMiller\n"  // Latin-1, not UTF-8
                 "*\t*\t*\tLager\tbearing\t\n"
                 "*\t*\t*\tStütze\tcolumn\n");
  SetLanguageSetting("englisch");
  EXPECT_EQ(LOC_Translate("ZEP Eingabe", "k", "s", "Feld"), "span");
  EXPECT_EQ(LOC_Translate("ZEP Eingabe", "k", "s", "Stütze"), "column");
  EXPECT_EQ(LOC_Translate("ZEP Eingabe", "k", "s", "Lager"), "Lager");
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_NE(messages.texts()[0].find("3 fehlerhafte"), std::string::npos) << messages.texts()[0];
}

TEST_F(Translation, LanguageThatLeavesTheFolderIsIgnored) {
  WriteCatalogue(home_.path().string() + "/data", "geheim", "*\t*\t*\tFeld\tleaked\n");
  SetLanguageSetting("../geheim");
  EXPECT_EQ(LOC_Translate("ZEP Eingabe", "k", "s", "Feld"), "Feld");
  EXPECT_EQ(grum::loc::CataloguePath(), "");
}

TEST_F(Translation, ExplicitLanguageAndFolder) {
  grum::test::TempDir elsewhere;
  WriteCatalogue(elsewhere.path().string(), "französisch", "*\t*\t*\tFeld\ttravée\n");
  grum::loc::SetCatalogueFolder(elsewhere.path().string());
  grum::loc::SetLanguage("französisch");
  EXPECT_EQ(LOC_Translate("ZEP Eingabe", "k", "s", "Feld"), "travée");
  grum::loc::SetLanguage("");
  EXPECT_EQ(grum::loc::Language(), "deutsch");
  EXPECT_EQ(LOC_Translate("ZEP Eingabe", "k", "s", "Feld"), "Feld");
}

// The causes a person reads in a message are German, and so is every kind of
// broken XML file, whatever the C library and the parser say in English.
TEST(SystemErrorText, TheCausesOfFailedFileCallsAreGerman) {
  struct Case {
    int errnum;
    const char* german;
  };
  const Case cases[] = {{ENOENT, "Datei oder Ordner nicht vorhanden"},
                        {EACCES, "Zugriff verweigert"},
                        {ENOSPC, "kein Platz mehr auf dem Datenträger"},
                        {EROFS, "Dateisystem ist schreibgeschützt"},
                        {EISDIR, "ist ein Ordner"},
                        {12345, "Systemfehler 12345"}};
  for (const Case& c : cases) EXPECT_EQ(grum::loc::SystemErrorText(c.errnum), c.german);
  for (int e = 1; e < 134; ++e) {
    const std::string text = grum::loc::SystemErrorText(e);
    EXPECT_FALSE(text.empty());
    EXPECT_NE(text, std::string(strerror(e))) << e;  // never the C library's English text
  }
}

TEST(SystemErrorText, ABrokenFileIsDescribedInGerman) {
  grum::test::TempDir dir;
  const std::pair<const char*, const char*> files[] = {
      {"", "ist leer"},
      {"<?xml version=\"1.0\"?>\n", "kein Wurzelelement gefunden"},
      {"<root><a></b></root>", "End-Tag passt nicht zum Start-Tag"},
      {"<root a=1/>", "fehlerhaftes Attribut"},
  };
  int n = 0;
  for (const auto& [text, cause] : files) {
    const std::string path = dir.file("f" + std::to_string(++n) + ".tkx");
    std::ofstream(path) << text;
    grum::test::RecordMessages rec;
    EXPECT_EQ(RIDOZ_OpenDoc(path), 0);
    EXPECT_NE(RIDOZ_GetLastError().find(cause), std::string::npos) << RIDOZ_GetLastError();
  }
}
