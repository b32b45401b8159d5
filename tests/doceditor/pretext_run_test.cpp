// The pre-text run around the formula lines: the resources it starts from,
// the macro files, the event arguments, the output file, and exports.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "docbase/formula/parser.h"
#include "doceditor/core/pretext_run.h"
#include "doceditor/core/script_session.h"
#include "platform/fs/fs.h"
#include "services/files/files.h"
#include "services/settings/regsettings.h"
#include "tests/support/testsupport.h"

using namespace grum::doceditor;
namespace fs = std::filesystem;

namespace {

TEST(PreTextResources, TemplateAndDefaultPositionFromTheProgramsData) {
  grum::test::PrivateHome home;
  fs::create_directories(home.path() / "share" / "Vorlagen");
  {
    // Absent: an empty document and one message, also when the editor asks
    // again for its next document.
    grum::test::RecordMessages msgs;
    for (int again = 0; again < 2; ++again) {
      const std::string empty = FreeTextTemplate();
      EXPECT_EQ(empty.rfind("{\\rtf1", 0), 0u);
      EXPECT_EQ(msgs.count(), 1u);
    }
    for (int again = 0; again < 2; ++again) {
      EXPECT_EQ(DefaultPreTextPosition(), "");
      EXPECT_EQ(msgs.count(), 2u);
    }
  }
  for (const char* name : {"Freie Textvorlage.rtf", "TK-Vesk Vorbelegung.tkx"})
    fs::copy_file(grum::test::SourcePath(std::string("resources/share/Vorlagen/") + name),
                  home.path() / "share" / "Vorlagen" / name);
  grum::test::RecordMessages msgs;
  EXPECT_EQ(FreeTextTemplate(), grum::test::ReadFile(grum::test::SourcePath("resources/share/Vorlagen/Freie Textvorlage.rtf")));
  const std::string pos = DefaultPreTextPosition();
  ASSERT_FALSE(pos.empty());
  EXPECT_EQ(msgs.count(), 0u);

  // The default position's pre-text computes: 0.30 * 0.60 = 0.180.
  const RDoc d = RIDOZ_OpenDoc(pos);
  ASSERT_NE(d, 0u);
  CVeskSubData v;
  v.ReadFromDoc(RIDOZ_GetHandleByPath(d, "input\\Vesk"));
  RIDOZ_CloseDoc(d);
  ASSERT_TRUE(v.HasDocument());
  EXPECT_EQ(v.isEmpty, 0);
  Calculate(v, v.rtf, kFormulaColour, -1);
  EXPECT_NE(std::string(BufferText(v.rtf)).find("A = b*h = 0.180 [m\\'b2]"), std::string::npos);
}

TEST(PreTextRun, EventArgumentsByPathLogic) {
  std::string name, folder;
  EventArguments("/pos/Tr\xC3\xA4ger.tkx", name, folder);
  EXPECT_EQ(name, "Tr\xC3\xA4ger");
  EXPECT_EQ(folder, "/pos");
  EventArguments("/pos/a.b/Position.Teil.tkx", name, folder);
  EXPECT_EQ(name, "Position.Teil");
  EXPECT_EQ(folder, "/pos/a.b");
  EventArguments("/p/kurz", name, folder);
  EXPECT_EQ(name, "kurz") << "no fixed four characters are cut";
}

TEST(PreTextRun, MacroFilesDefaultsSettingsAndForeignScripts) {
  grum::test::PrivateHome home;
  std::string maker, user;
  GetMacroFileNames(maker, user);
  EXPECT_EQ(fs::path(maker).filename(), "ScriptZEP.lua");
  EXPECT_EQ(fs::path(user).filename(), "ScriptUSER.lua");
  // The user's file belongs to the user's settings, not to the program's data.
  EXPECT_EQ(fs::path(user).parent_path(), fs::path(grum::fs::ConfigDir()));
  EXPECT_NE(fs::path(user).parent_path(), fs::path(grum::GetSuiteRootFolder()));
  {
    // One that an older installation kept in the program's data is read where it is, until the user has one.
    const fs::path old = fs::path(grum::GetSuiteRootFolder()) / "ScriptUSER.lua";
    fs::create_directories(old.parent_path());
    grum::test::WriteFile(old.string(), "function old_one() return 1 end\n");
    GetMacroFileNames(maker, user);
    EXPECT_EQ(fs::path(user), old);
    ScriptSession olds;
    EXPECT_TRUE(LoadMacroFiles(CVeskSubData{}, olds, true));
    double r = 0;
    std::string rt;
    EXPECT_TRUE(olds.Call("old_one", {}, &r, &rt));
    const fs::path own = fs::path(grum::fs::ConfigDir()) / "ScriptUSER.lua";
    fs::create_directories(own.parent_path());
    grum::test::WriteFile(own.string(), "function own_one() return 2 end\n");
    GetMacroFileNames(maker, user);
    EXPECT_EQ(fs::path(user), own);
    fs::remove(old);
    fs::remove(own);
  }

  const std::string userFile = (home.path() / "eigene Makros.lua").string();
  grum::test::WriteFile(userFile, "function twice(x) return 2 * x end\n");
  ASSERT_TRUE(GlobalSettings().SetString("Vesk", "userMacroFile", userFile));
  CVeskSubData doc;
  doc.VBScript = "function thrice(x) return 3 * x end\n";
  ScriptSession s;
  {
    grum::test::RecordMessages msgs;
    EXPECT_TRUE(LoadMacroFiles(doc, s, false)) << "missing default maker file is no error";
    EXPECT_EQ(msgs.count(), 0u);
  }
  double v = 0;
  std::string t;
  EXPECT_TRUE(s.Call("twice", {2}, &v, &t));
  EXPECT_EQ(v, 4.0);
  EXPECT_TRUE(s.Call("thrice", {2}, &v, &t));
  EXPECT_EQ(v, 6.0);

  // A named maker file that is missing: silent loading goes on, the
  // interactive one stops with a message.
  ASSERT_TRUE(GlobalSettings().SetString("Vesk", "zepMacroFile", (home.path() / "fehlt.lua").string()));
  {
    grum::test::RecordMessages msgs;
    EXPECT_FALSE(LoadMacroFiles(doc, s, true));
    EXPECT_EQ(msgs.count(), 0u);
    EXPECT_TRUE(s.Call("thrice", {1}, &v, &t));
    EXPECT_FALSE(LoadMacroFiles(doc, s, false));
    EXPECT_EQ(msgs.count(), 1u);
  }
  // A script of another engine is kept and not run, with one note per
  // program run and script: a script this program has not seen yet, also
  // when the test runs again in the same process.
  static int runs = 0;
  const std::string foreign =
      "Function Area(b, h)\n  Area = b * h\nEnd Function\n' Lauf " + std::to_string(++runs) + "\n";
  doc.VBScript = foreign;
  GlobalSettings().SetString("Vesk", "zepMacroFile", "");
  {
    grum::test::RecordMessages msgs;
    LoadMacroFiles(doc, s, true);
    EXPECT_EQ(msgs.count(), 1u);
    EXPECT_FALSE(s.Call("Area", {1, 2}, &v, &t));
    LoadMacroFiles(doc, s, true);
    EXPECT_EQ(msgs.count(), 1u) << "noted once";
  }
  EXPECT_EQ(doc.VBScript, foreign);
}

TEST(PreTextRun, UndefinedExportsDisappearAndDefinedOnesTakeTheirValue) {
  CVeskSubData doc;
  SetBufferText(doc.rtf,
                "{\\rtf1{\\colortbl ;\\red7\\green13\\blue255;}\\cf1 a = 2\\par\r\nc = a*1,5 = 0.0\\cf0\\par}");
  doc.exportValues = {{"x", "nix", "", 9.0}, {"Lasten\\a", "a", "kN", 0.0}, {"", "c", "", 0.0}};
  EXPECT_EQ(Calculate(doc, doc.rtf, kFormulaColour, -1), 1);
  ASSERT_EQ(doc.exportValues.size(), 2u);
  EXPECT_EQ(doc.exportValues[0].varName, "a");
  EXPECT_EQ(doc.exportValues[0].val, 2.0);
  EXPECT_EQ(doc.exportValues[1].val, 3.0);
}

TEST(PreTextRun, OutputIsAReportOfTheMergedTextBesideTheGivenPath) {
  grum::test::PrivateHome home;
  CRtfBufferList list;
  SetBufferText(list,
                "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red7\\green13\\blue255;}\\pard\\cf1 A = 1 "
                "/*nicht*/\\cf0\\par [Seitenumbruch]\\par}");
  const std::string before(BufferText(list));
  const std::string path = (home.path() / "Tr\xC3\xA4ger.tmp").string();
  ASSERT_TRUE(WriteRtfOutput(path, 1, 3, nullptr, list));
  EXPECT_EQ(BufferText(list), before) << "a merged copy is written";
  const std::string out = grum::test::ReadFile((home.path() / "Tr\xC3\xA4ger.rtf").string());
  EXPECT_NE(out.find("A = 1 \\v nicht\\v0"), std::string::npos) << out;
  EXPECT_NE(out.find("\\page"), std::string::npos);
  EXPECT_EQ(out.find("Seitenumbruch"), std::string::npos);
  EXPECT_FALSE(WriteRtfOutput((home.path() / "kein Ordner" / "x.rtf").string(), 1, 1, nullptr, list));
}

// The output's path comes by path logic: its letters keep their case, an
// extension of any length is replaced, a path past 260 characters is
// written whole.
TEST(PreTextRun, OutputPathKeepsCaseAndLength) {
  grum::test::PrivateHome home;
  CRtfBufferList list;
  SetBufferText(list, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard Text\\par}");
  fs::path deep = home.path();
  while (deep.string().size() < 300) deep /= "Geschoss OG-" + std::to_string(deep.string().size());
  fs::create_directories(deep);
  struct Case {
    std::string given, written;
  } const cases[] = {
      {"Tr\xC3\xA4ger DG.TKX", "Tr\xC3\xA4ger DG.rtf"},
      {"Pos.Teil.position", "Pos.Teil.rtf"},
      {"ohne", "ohne.rtf"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteRtfOutput((deep / c.given).string(), 1, 1, nullptr, list)) << c.given;
    EXPECT_TRUE(fs::is_regular_file(deep / c.written)) << c.written;
  }
  EXPECT_GT((deep / cases[0].written).string().size(), 300u);
}

}  // namespace
