// What a person reads from the command line: German only, one version
// number, and the commands that people type in more than one way.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "tests/app/grum_process.h"

namespace {

using grum::app::testing::GrumProcessTest;
using grum::app::testing::GrumRun;
namespace fs = std::filesystem;

bool Contains(const std::string& s, const std::string& what) { return s.find(what) != std::string::npos; }

// Words of the toolkit, the argument parser, the C library and the XML
// parser that must never reach a person.
const char* const kEnglish[] = {"Usage",        "Options",        "Subcommands",  "Positionals",
                                "REQUIRED",     "SUBCOMMAND",     "No such file", "Permission denied",
                                "No document",  "Divide by zero", "Cancel",       "Error",
                                "error",        "required",       "Expected",     "not found",
                                "Run with",     "is a directory", "Not a directory", "end of expression",
                                "SilentCalc",   "CreateEmptyDoc", "Is a directory",
                                // the parser's type names
                                "TEXT", "INT", "FLOAT", "FILE", "in ["};

class CliText : public GrumProcessTest {
 protected:
  std::string Example(const std::string& name) {
    const std::string path = home_.file(name);
    fs::copy_file(grum::test::SourcePath("examples/" + name), path, fs::copy_options::overwrite_existing);
    return path;
  }
  // `grum args` with `share` as the program's data folder.
  GrumRun GrumWithShare(const std::string& share, const std::string& args) {
    GrumRun r;
    const std::string cmd = "HOME='" + home_.path().string() + "' GRUM_HOME='" + home_.path().string() +
                            "' GRUM_SHARE='" + share + "' QT_QPA_PLATFORM=offscreen timeout -k 5 60 '" +
                            std::string(GRUM_BINARY_DIR) + "/bin/grum' " + args + " 2>&1";
    if (FILE* p = popen(cmd.c_str(), "r")) {
      char buf[4096];
      for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
      const int status = pclose(p);
      r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return r;
  }
};

TEST_F(CliText, EveryTextOfTheUserFacingCommandsIsGerman) {
  const std::string broken = home_.file("kaputt.tkx");
  std::ofstream(broken) << "<?xml version=\"1.0\"?>\n";  // no root element
  const std::string unreadable = home_.file("gesperrt.tkx");
  std::ofstream(unreadable) << "x";
  const std::string zwei = Example("zweifeldtraeger.tkx");
  const std::string cases[] = {
      "--help", "help", "help calc", "calc --help", "report --help", "new --help", "info --help", "edit --help",
      "materials --help", "materials xyz", "info '" + broken + "'", "calc '" + broken + "'",
      "info '" + home_.file("fehlt.tkx") + "'", "calc '" + home_.file("fehlt.tkx") + "'",
      "calc '" + home_.path().string() + "'", "new '" + home_.file("kein/ordner/neu.tkx") + "'",
      "new '" + zwei + "'", "edit --tab 9 '" + zwei + "'", "kalk", "calc", "info '" + zwei + "'",
      "calc '" + zwei + "'", "report '" + zwei + "'",
  };
  for (const std::string& args : cases) {
    SCOPED_TRACE(args);
    const GrumRun r = Grum(args, "", 120);
    EXPECT_FALSE(r.out.empty());
    for (const char* word : kEnglish) EXPECT_FALSE(Contains(r.out, word)) << "\"" << word << "\" in:\n" << r.out;
  }
}

TEST_F(CliText, HelpIsACommandAndDesignCodesIgnoreCase) {
  const GrumRun flag = Grum("--help", "", 60), word = Grum("help", "", 60);
  EXPECT_EQ(word.code, 0);
  EXPECT_EQ(word.out, flag.out);
  const GrumRun calcFlag = Grum("calc --help", "", 60), calcWord = Grum("help calc", "", 60);
  EXPECT_EQ(calcWord.code, 0);
  EXPECT_EQ(calcWord.out, calcFlag.out);
  EXPECT_TRUE(Contains(calcWord.out, "Aufruf: grum calc")) << calcWord.out;
  // The placeholder of the position file is German in usage lines and messages.
  for (const char* args : {"help calc", "report --help", "edit --help", "report"}) {
    const GrumRun r = Grum(args, "", 60);
    EXPECT_TRUE(Contains(r.out, "POSITION")) << args << ":\n" << r.out;
    EXPECT_FALSE(Contains(r.out, "FILE")) << args << ":\n" << r.out;
  }
  // Help on a command there is not says so and fails like every usage error.
  const GrumRun none = Grum("help nix", "", 60);
  EXPECT_EQ(none.code, 2) << none.out;
  EXPECT_TRUE(Contains(none.out, "\"nix\" ist kein Befehl.")) << none.out;
  EXPECT_FALSE(Contains(none.out, "Aufruf:")) << none.out;

  const GrumRun upper = Grum("materials EC2", "", 60), lower = Grum("materials ec2", "", 60);
  EXPECT_EQ(upper.code, 0) << upper.out;
  EXPECT_EQ(lower.code, 0) << lower.out;
  EXPECT_EQ(lower.out, upper.out);
  EXPECT_EQ(Grum("materials 'din 1045-1'", "", 60).out, Grum("materials 'DIN 1045-1'", "", 60).out);

  // A page the window does not have is refused before a window is made.
  for (const char* tab : {"-1", "6", "99"}) {
    const GrumRun r = Grum(std::string("edit --tab ") + tab + " x.tkx", "", 60);
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_TRUE(Contains(r.out, "--tab: die Seite ist eine Zahl von 0 bis 5")) << r.out;
  }
}

TEST_F(CliText, TheToolkitsOwnNotesDoNotReachThePerson) {
  // Without a screen a scripted run draws off screen, where the toolkit has
  // notes of its own (no runtime folder, size hints the plugin lacks).
  const std::string zwei = Example("zweifeldtraeger.tkx");
  const GrumRun r = Grum("edit --quit '" + zwei + "'", "", 300);
  EXPECT_EQ(r.code, 0) << r.out;
  for (const char* note : {"QStandardPaths", "XDG_RUNTIME_DIR", "propagateSizeHints", "plugin", "QWidget"})
    EXPECT_FALSE(Contains(r.out, note)) << "\"" << note << "\" in:\n" << r.out;
}

TEST_F(CliText, OneVersionNumberOnTheCommandLineInTheReportAndInTheFile) {
  // The program database's record carries the version the files and the
  // report head show.
  std::ifstream pi(home_.path() / "share" / "pi" / "GRUM.pi");
  const std::string record((std::istreambuf_iterator<char>(pi)), {});
  std::smatch m;
  ASSERT_TRUE(std::regex_search(record, m, std::regex("progVersion=\"([0-9.]+)\"")));
  char twoPlaces[32];
  std::snprintf(twoPlaces, sizeof twoPlaces, "%.2f", std::stod(m[1]));

  const GrumRun v = Grum("--version", "", 60);
  EXPECT_EQ(v.out, std::string("grum ") + twoPlaces + "\n");

  const std::string pos = Example("zweifeldtraeger.tkx");
  ASSERT_EQ(Grum("report '" + pos + "'").code, 0);
  std::ifstream rtf(pos.substr(0, pos.size() - 4) + ".rtf");
  const std::string report((std::istreambuf_iterator<char>(rtf)), {});
  EXPECT_TRUE(Contains(report, std::string("Version=V ") + twoPlaces) || Contains(report, std::string("V ") + twoPlaces));
  const GrumRun info = Grum("info '" + pos + "'", "", 60);
  EXPECT_TRUE(Contains(info.out, std::string("gespeichert mit Version ") + twoPlaces)) << info.out;
}

TEST_F(CliText, InfoShowsTheBeamAndWhetherTheResultsBelongToTheInput) {
  const std::string pos = Example("zweifeldtraeger.tkx");
  GrumRun info = Grum("info '" + pos + "'", "", 60);
  ASSERT_EQ(info.code, 0) << info.out;
  for (const char* line : {"Norm: DIN EN 1992\n", "Felder: 2 (6.00 + 6.00 m, zusammen 12.00 m)\n",
                           "  Feld 1: Rechteck b/h = 30.0/60.0 cm\n",
                           "Lager: 3, Lasten: 4, Lastfälle: 3, Lastkombinationen: 16\n"})
    EXPECT_TRUE(Contains(info.out, line)) << line << " in:\n" << info.out;
  for (const char* raw : {"bModularisieren", "lknorm", "materialgroup"}) EXPECT_FALSE(Contains(info.out, raw)) << info.out;

  ASSERT_EQ(Grum("calc '" + pos + "'").code, 0);
  info = Grum("info '" + pos + "'", "", 60);
  EXPECT_TRUE(Contains(info.out, "Ergebnisse: vorhanden; sie gehören zur Eingabe")) << info.out;

  // The stored result block cut to a third: damaged, not valid.
  {
    const std::string damaged = home_.file("beschaedigt.tkx");
    std::string text = grum::test::ReadFile(pos);
    const std::size_t e = text.find("<Ergebnisdaten ");
    ASSERT_NE(e, std::string::npos);
    const std::size_t begin = text.find(" Ergebnis=\"", e) + 11, end = text.find('"', begin);
    text.erase(begin + (end - begin) / 3 / 4 * 4, end - begin - (end - begin) / 3 / 4 * 4);
    grum::test::WriteFile(damaged, text);
    const GrumRun d = Grum("info '" + damaged + "'", "", 60);
    EXPECT_TRUE(Contains(d.out, "Ergebnisse: beschädigt")) << d.out;
  }

  // A field made longer by hand: the results no longer belong to the input.
  std::ifstream in(pos);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  in.close();
  const std::size_t at = text.find("<field fieldNr=\"0\"");
  ASSERT_NE(at, std::string::npos);
  const std::size_t len = text.find("length=\"", at);
  ASSERT_NE(len, std::string::npos);
  const std::size_t end = text.find('"', len + 8);
  text.replace(len + 8, end - len - 8, "6.5");
  std::ofstream(pos, std::ios::trunc) << text;
  info = Grum("info '" + pos + "'", "", 60);
  EXPECT_TRUE(Contains(info.out, "Ergebnisse: veraltet")) << info.out;
  EXPECT_TRUE(Contains(info.out, "Felder: 2 (6.50 + 6.00 m, zusammen 12.50 m)")) << info.out;
}

TEST_F(CliText, AFailedNewSaysWhyOnce) {
  const GrumRun r = Grum("new '" + home_.file("kein/ordner/neu.tkx") + "'", "", 60);
  EXPECT_EQ(r.code, 1) << r.out;
  const std::string cause = "Datei oder Ordner nicht vorhanden";
  const std::size_t first = r.out.find(cause);
  ASSERT_NE(first, std::string::npos) << r.out;
  EXPECT_EQ(r.out.find(cause, first + 1), std::string::npos) << r.out;
}

}  // namespace

namespace {

// An empty file name is a wrong command line, not an existing file ("Die
// Datei gibt es schon") nor a name to save under: exit code 2 with the cause.
TEST_F(CliText, AnEmptyFileNameIsAWrongCommandLine) {
  for (const char* args : {"new ''", "calc ''", "report ''", "info ''", "edit '' --quit"}) {
    const GrumRun r = Grum(args, home_.path().string(), 60);
    EXPECT_EQ(r.code, 2) << args << "\n" << r.out;
    EXPECT_TRUE(Contains(r.out, "Der Dateiname ist leer")) << args << "\n" << r.out;
    EXPECT_FALSE(Contains(r.out, "gibt es schon")) << args << "\n" << r.out;
  }
  const GrumRun shot = Grum("edit '" + Example("zweifeldtraeger.tkx") + "' --screenshot '' --quit", "", 60);
  EXPECT_EQ(shot.code, 2) << shot.out;
  EXPECT_TRUE(Contains(shot.out, "--screenshot oder --save-as ist leer")) << shot.out;
}

}  // namespace

// One cause, one message: a missing file, a link into nothing and a loop of
// links read alike in every command, and a file that is no XML is not called
// cut off.
TEST_F(CliText, EveryCommandNamesAnUnreachableFileAlike) {
  const std::string missing = home_.file("nix.tkx");
  const std::string dangling = home_.file("weg.tkx");
  fs::create_symlink(home_.file("gibtsnicht.tkx"), dangling);
  const std::string loop = home_.file("schleife.tkx");
  fs::create_symlink(home_.file("schleife2.tkx"), loop);
  fs::create_symlink(loop, home_.file("schleife2.tkx"));
  const std::pair<std::string, std::string> cases[] = {
      {missing, "Die Datei '" + missing + "' gibt es nicht."},
      {dangling, "Die Datei '" + dangling + "' gibt es nicht: die symbolische Verknüpfung zeigt ins Leere."},
      {loop, "Die Datei '" + loop + "' kann nicht gelesen werden: ihre symbolischen Verknüpfungen bilden eine Schleife."},
  };
  for (const auto& [path, text] : cases)
    for (const char* command : {"info", "calc", "report", "edit --quit"}) {
      SCOPED_TRACE(std::string(command) + " " + path);
      const GrumRun r = Grum(std::string(command) + " '" + path + "'", "", 60);
      EXPECT_EQ(r.code, 2) << r.out;
      EXPECT_TRUE(Contains(r.out, text)) << r.out;
      EXPECT_FALSE(Contains(r.out, "nicht gefunden")) << r.out;
      EXPECT_FALSE(Contains(r.out, "GRUM:")) << r.out;
    }

  const std::string hallo = home_.file("hallo.tkx");
  std::ofstream(hallo) << "hallo\n";
  const std::string empty = home_.file("leer.tkx");
  std::ofstream(empty) << "  \n";
  const std::string cut = home_.file("halb.tkx");
  std::ofstream(cut) << "<?xml version=\"1.0\"?>\n";
  const std::pair<std::string, std::string> unread[] = {
      {hallo, "keine XML-Datei"}, {empty, "ist leer."}, {cut, "abgeschnittene Datei"}};
  for (const auto& [path, text] : unread)
    for (const char* command : {"info", "calc"}) {
      SCOPED_TRACE(std::string(command) + " " + path);
      const GrumRun r = Grum(std::string(command) + " '" + path + "'", "", 60);
      EXPECT_EQ(r.code, 2) << r.out;
      EXPECT_TRUE(Contains(r.out, text)) << r.out;
      if (path != cut) {
        EXPECT_FALSE(Contains(r.out, "abgeschnitten")) << r.out;
      }
    }
}

// Without the program's data folder nothing can work: the folder is named,
// not the module record or the design code it makes fail.
TEST_F(CliText, AMissingDataFolderIsNamed) {
  const std::string zwei = Example("zweifeldtraeger.tkx");
  const std::string gone = home_.file("kein-datenordner");
  for (const std::string& args :
       {"calc '" + zwei + "'", std::string("materials ec2"), "info '" + zwei + "'", std::string("modules")}) {
    SCOPED_TRACE(args);
    // The test's own data folder swapped for one that is not there.
    GrumRun r;
    const std::string cmd = "HOME='" + home_.path().string() + "' GRUM_HOME='" + home_.path().string() +
                            "' GRUM_SHARE='" + gone + "' timeout -k 5 60 '" + std::string(GRUM_BINARY_DIR) +
                            "/bin/grum' " + args + " 2>&1";
    if (FILE* p = popen(cmd.c_str(), "r")) {
      char buf[4096];
      for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
      const int status = pclose(p);
      r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_TRUE(Contains(r.out, "Der Datenordner des Programms '" + gone + "' fehlt")) << r.out;
    EXPECT_FALSE(Contains(r.out, "Programm-Kennung")) << r.out;
    EXPECT_FALSE(Contains(r.out, "Keine Baustoffe")) << r.out;
  }
}

// A data folder with its module records but without its materials (or its
// texts): the part that is missing is named, not the concrete grade or the
// design code it makes fail.
TEST_F(CliText, AMissingPartOfTheDataFolderIsNamed) {
  const std::string zwei = Example("zweifeldtraeger.tkx");
  const std::string part = home_.file("teil-datenordner");
  fs::create_directories(part);
  fs::copy(home_.path() / "share" / "pi", fs::path(part) / "pi", fs::copy_options::recursive);
  struct Case {
    std::string args;
    const char* missing;  // the part named; "" when the command needs only the module records
  };
  const Case cases[] = {
      {"calc '" + zwei + "'", "\"materials/standard.xml\""},
      {"report '" + zwei + "'", "\"materials/standard.xml\""},
      {"info '" + zwei + "'", "\"materials/standard.xml\""},
      {"materials ec2", "\"materials/standard.xml\""},
      {"modules", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const GrumRun r = GrumWithShare(part, c.args);
    if (*c.missing == '\0') {
      EXPECT_EQ(r.code, 0) << r.out;
      continue;
    }
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_TRUE(Contains(r.out, "Der Datenordner des Programms '" + part + "' ist unvollständig")) << r.out;
    EXPECT_TRUE(Contains(r.out, c.missing)) << r.out;
    EXPECT_FALSE(Contains(r.out, "Material für Stab")) << r.out;
    EXPECT_FALSE(Contains(r.out, "Keine Baustoffe")) << r.out;
  }
  // The texts of the editor's commands: "grum edit" needs them too.
  fs::create_directories(fs::path(part) / "materials");
  fs::copy_file(home_.path() / "share" / "materials" / "standard.xml", fs::path(part) / "materials" / "standard.xml");
  const GrumRun r = GrumWithShare(part, "edit --quit '" + zwei + "'");
  EXPECT_EQ(r.code, 2) << r.out;
  EXPECT_TRUE(Contains(r.out, "\"strings/strings.txt\"")) << r.out;
}

// One design code, one name: "grum info" and the report's material captions
// call it as the control page does.
TEST_F(CliText, TheDesignCodeHasOneName) {
  const std::string zwei = Example("zweifeldtraeger.tkx");
  const GrumRun info = Grum("info '" + zwei + "'", "", 120);
  ASSERT_EQ(info.code, 0) << info.out;
  EXPECT_TRUE(Contains(info.out, "Norm: DIN EN 1992\n")) << info.out;
  ASSERT_EQ(Grum("report --alle '" + zwei + "'", "", 300).code, 0);
  std::ifstream in(zwei.substr(0, zwei.size() - 4) + ".rtf", std::ios::binary);
  const std::string rtf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(Contains(rtf, "Normalbeton DIN EN 1992")) << "concrete caption";
  EXPECT_TRUE(Contains(rtf, "Betonstahl DIN EN 1992")) << "steel caption";
  EXPECT_FALSE(Contains(rtf, "EC2:2005"));
  // The name shown for a code is one `grum materials` takes.
  const struct {
    const char* shown;
    const char* known;
  } names[] = {{"DIN EN 1992", "EC2"}, {"din en 1992", "EC2"}, {"DIN EN 1992 / NA Deutschland", "EC2 NA (DE)"},
               {"SIA 262", "SIA 262:2003"}, {"DIN 1045-1", "DIN 1045-I"},
               {"DIN EN 1992 / NA Frankreich", "EC2 NA (FR)"}, {"DIN EN 1992 / NA Großbritannien", "EC2 NA (UK)"}};
  for (const auto& n : names) {
    const GrumRun shown = Grum(std::string("materials '") + n.shown + "'", "", 60);
    EXPECT_EQ(shown.code, 0) << n.shown << ":\n" << shown.out;
    EXPECT_EQ(shown.out, Grum(std::string("materials '") + n.known + "'", "", 60).out) << n.shown;
  }
}
