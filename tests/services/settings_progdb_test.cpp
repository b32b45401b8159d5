#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>

#include "platform/proc/proc.h"
#include "platform/routines/routines.h"
#include "services/calldoc/calldoc.h"
#include "services/files/files.h"
#include "services/progdb/progdb.h"
#include "services/registry/registry.h"
#include "services/settings/regsettings.h"
#include "tests/support/testsupport.h"

using grum::test::EnvVar;
using grum::test::PrivateHome;
using grum::test::WriteFile;

namespace {

// Points every folder of the suite at a private temp folder for one test.
class SuiteHome : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(home_.path() / "share" / "pi"); }
  std::string Pi(const std::string& name) const { return (home_.path() / "share" / "pi" / name).string(); }
  PrivateHome home_;
};

std::string Descriptor(const std::string& prog, const std::string& module, const std::string& version,
                       const std::string& extra = "", bool withIcon = true, bool modular = true) {
  return "<pi shortProgName=\"" + prog + "\" shortModuleName=\"" + module + "\" progName=\"P " + prog +
         "\" progVersion=\"" + version + "\" bModularisieren=\"" + (modular ? "1" : "0") + "\" progType=\"5\" " + extra +
         "><interface DLLName=\"x.dll\" calcDLLName=\"c.dll\" calcProcName=\"calc\"/>" + (withIcon ? "<icon/>" : "") +
         "<additionalFiles num=\"2\" mask_0=\"%s.rtf\" mask_1=\"%s.bew.rtf\"/></pi>";
}

}  // namespace

using Settings = SuiteHome;

TEST_F(Settings, TypedValuesWithDefaultsAndUnparsableText) {
  CRegSettings s;
  EXPECT_EQ(s.GetInt("", "formatOutput", 0), 0);
  EXPECT_TRUE(s.SetInt("Vesk", "iZoom", 12));
  EXPECT_EQ(s.GetInt("Vesk", "iZoom", 9), 12);
  EXPECT_TRUE(s.SetDouble("", "graficFactor", 1.25));
  EXPECT_EQ(s.GetDouble("", "graficFactor", 1.0), 1.25);
  EXPECT_TRUE(s.SetString("", "bVesk", "abc"));
  EXPECT_EQ(s.GetInt("", "bVesk", 7), 7) << "a value that does not parse leaves the default";
  EXPECT_EQ(s.GetString("Vesk", "zepMacroFile", "none"), "none");
  EXPECT_EQ(s.defaultNorm, "DIN");
  EXPECT_EQ(s.userName, "unbekannt");
}

TEST_F(Settings, SplitterPositionsNeedTheThirdValue) {
  {
    CRegistry reg;
    reg.Connect(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.CreateKey("software\\ZEP\\Pendix2005"));
    reg.SetDWord("mainSplitterPos", 333);
    reg.SetDWord("leftSplitterPos", 444);
  }
  CRegSettings s;
  EXPECT_EQ(s.mainSplitterPos, 200);
  EXPECT_EQ(s.leftSplitterPos, 540);
  EXPECT_EQ(s.GetInt("", "bLeftSplitterVertical", -1), 0);
}

TEST_F(Settings, RegistryReferencesRecentProjectsAndRelativePaths) {
  {
    CRegistry reg;
    reg.Connect(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.CreateKey("software\\a"));
    reg.SetString("b", "/opt/tool");
  }
  CRegSettings s;
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"x[$HLM\\software\\a\\b]y", "x/opt/tooly"}, {"no reference", "no reference"},
               {"open [$HLM\\software\\a\\b", "open [$HLM\\software\\a\\b"}, {"[$HCU\\missing\\v]", ""}};
  for (const auto& c : cases) {
    std::string t = c.in;
    s.ExpandRegistryRefs(t);
    EXPECT_EQ(t, c.out) << c.in;
  }
  s.projectLRU = {"a", "b", "A"};
  s.AddRecentProject("A");
  EXPECT_EQ(s.projectLRU, (std::vector<std::string>{"A", "b"}));

  s.projectDir = "C:\\P\\";
  std::string p = "c:\\p\\x\\y.tkx";
  EXPECT_TRUE(s.MakeRelativePath(p));
  EXPECT_EQ(p, "x\\y.tkx");
  p = "C:\\Pxyz\\y.tkx";
  EXPECT_FALSE(s.MakeRelativePath(p)) << "the prefix must end at a separator";
  EXPECT_EQ(p, "C:\\Pxyz\\y.tkx");
  p = "/abs/y.tkx";
  EXPECT_TRUE(s.MakeAbsolutePath(p));
  EXPECT_EQ(p, "/abs/y.tkx") << "absolute paths stay as they are";
  p = "D:\\Projekte\\y.tkx";
  EXPECT_TRUE(s.MakeAbsolutePath(p));
  EXPECT_EQ(p, "D:\\Projekte\\y.tkx") << "so do stored paths with a drive";
  p = "y.tkx";
  s.MakeAbsolutePath(p);
  EXPECT_EQ(p, "C:\\P\\\\y.tkx");
}

TEST_F(Settings, LetterheadGoesThroughTheRtfWritersStore) {
  {
    CRegSettings s;
    s.customer[0] = "Ingenieurbüro Muster";
    s.vorlage = "/x/Vorlage.rtf";
    s.SaveStartSettings();
  }
  CRegSettings again;
  EXPECT_EQ(again.customer[0], "Ingenieurbüro Muster");
  EXPECT_EQ(again.vorlage, "/x/Vorlage.rtf");
  std::string v = "kept";
  EXPECT_FALSE(RtfWriterSettings("bogus/x", v));
  EXPECT_TRUE(RtfWriterSettings("gets/NotStored", v));
  EXPECT_EQ(v, "kept");
}

TEST_F(Settings, SupportFilesNameTheRegistryFilesAndListTheSuiteFolder) {
  const auto root = home_.path() / "share";
  WriteFile((root / "pi" / "a.pi").string(), "<pi/>");
  std::filesystem::create_directory_symlink(root, root / "pi" / "loop");  // must not be followed
  grum::test::RecordMessages rec;
  CRegSettings s;
  ASSERT_TRUE(s.SetInt("", "bAddInfo", 1));
  std::vector<std::string> files;
  s.CollectSupportFiles(files);
  ASSERT_EQ(files.size(), 5u);
  EXPECT_EQ(files[1], "user.material.dat");
  EXPECT_EQ(files[2], grum::GetSuiteRootFolder() + "/userProfil.qzw");
  EXPECT_EQ(files[3], grum::reg::HiveFilePath(grum::reg::HKEY_CURRENT_USER)) << "no machine hive was written";
  EXPECT_EQ(rec.texts(), (std::vector<std::string>{
                             "Es werden zunächst einige Systeminformationen ermittelt.\nDies kann einen Moment dauern."}));

  const std::string version = files[4];
  EXPECT_EQ(std::filesystem::path(version).extension(), ".dat");
  const std::string listing = grum::test::ReadFile(version);
  std::filesystem::remove(version);
  // The root, its files, then each folder with its files: "\t%-18s%9s %s" of time, size, name.
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = listing.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(listing.substr(start, end - start));
  ASSERT_EQ(lines.size(), 3u) << listing;
  EXPECT_EQ(lines[0], grum::GetSuiteRootFolder());
  EXPECT_EQ(lines[1], grum::GetSuiteRootFolder() + "/pi");
  const std::string& entry = lines[2];
  ASSERT_EQ(entry.size(), 1u + 18 + 9 + 5) << entry;
  const std::string when = entry.substr(1, 17);  // "%d/%m/%y %H:%M:%S"
  const std::string pattern = "dd/dd/dd dd:dd:dd";
  for (std::size_t i = 0; i < pattern.size(); ++i)
    EXPECT_TRUE(pattern[i] == 'd' ? std::isdigit(static_cast<unsigned char>(when[i])) != 0 : when[i] == pattern[i])
        << entry;
  EXPECT_EQ(entry.substr(0, 1) + entry.substr(18), "\t         5 a.pi");

  ASSERT_TRUE(s.SetInt("", "bAddInfo", 0));
  files.clear();
  s.CollectSupportFiles(files);
  EXPECT_EQ(files.size(), 3u) << "without the system information only the three named files";
}

TEST_F(Settings, HelpAndDocumentsOpenWithTheViewerWithoutAShell) {
  grum::proc::FakeRunner fake;
  grum::proc::ScopedRunner scoped(&fake);
  fake.Script({});
  fake.Script({.startError = ENOENT});
  std::filesystem::create_directories(grum::GetSuiteRootFolder() + "/Hilfe");
  grum::test::WriteFile(grum::GetSuiteRootFolder() + "/Hilfe/grum; rm -rf.pdf", "%PDF");
  grum::test::WriteFile(grum::GetSuiteRootFolder() + "/Liesmich.txt", "Text");
  grum::test::RecordMessages rec;
  EXPECT_EQ(OpenSuiteRootFile("Hilfe\\grum; rm -rf.pdf"), 1);
  EXPECT_EQ(OpenSuiteRootFile("Liesmich.txt"), 0) << "no viewer: reported, not waited for";
  EXPECT_EQ(rec.count(), 1u);
  const std::vector<std::vector<std::string>> expected = {
      {"xdg-open", grum::GetSuiteRootFolder() + "/Hilfe/grum; rm -rf.pdf"},
      {"xdg-open", grum::GetSuiteRootFolder() + "/Liesmich.txt"}};
  EXPECT_EQ(fake.Calls(), expected);
}

// A help file that is not installed opens nothing and says so; a name that
// differs in case from the file on disk finds it.
TEST_F(Settings, AMissingHelpFileIsSaidAndAFileIsFoundWhateverItsCase) {
  grum::proc::FakeRunner fake;
  grum::proc::ScopedRunner scoped(&fake);
  fake.Script({});
  grum::test::RecordMessages rec;
  EXPECT_EQ(OpenHostFolderFile("GRUM_G1.chm"), 0);
  EXPECT_EQ(OpenHostFolderFile("Doku\\fehlt.pdf"), 0);
  ASSERT_EQ(rec.count(), 2u);
  EXPECT_EQ(rec.texts()[0], "Die Hilfe ist in dieser Installation nicht enthalten.");
  EXPECT_NE(rec.texts()[1].find("nicht vorhanden: " + grum::GetHostProgramFolder() + "/Doku/fehlt.pdf"),
            std::string::npos)
      << rec.texts()[1];
  EXPECT_TRUE(fake.Calls().empty()) << "no viewer for a file that is not there";
  // Help of any kind says the same, without the folder it was looked for in.
  for (const auto& open : {OpenHostFolderHelp, OpenSuiteRootHelp}) {
    EXPECT_EQ(open("help\\Einwirkungen definieren.pdf"), 0);
    EXPECT_EQ(rec.texts().back(), "Die Hilfe ist in dieser Installation nicht enthalten.");
  }
  ASSERT_EQ(rec.count(), 4u);
  EXPECT_TRUE(fake.Calls().empty());

  grum::test::WriteFile(grum::GetSuiteRootFolder() + "/grundlagen.chm", "ITSF");
  EXPECT_EQ(OpenSuiteRootFile("Grundlagen.chm"), 1);
  EXPECT_EQ(fake.Calls(), (std::vector<std::vector<std::string>>{
                              {"xdg-open", grum::GetSuiteRootFolder() + "/grundlagen.chm"}}));
  EXPECT_EQ(rec.count(), 4u);
}

TEST_F(Settings, ProjectFolderFromTheSettingsTheMachineOrTheDocuments) {
  // Our own HOME and no documents folder of the desktop, restored afterwards.
  const auto home = home_.path() / "home";
  std::filesystem::create_directories(home);
  EnvVar ownHome("HOME", home.c_str());
  EnvVar noDocs("XDG_DOCUMENTS_DIR", nullptr);

  CRegSettings s;
  const auto own = home_.path() / "Projekte";
  std::filesystem::create_directories(own);
  s.projectDir = own.string();
  EXPECT_EQ(s.EnsureProjectDir(), own.string()) << "an existing project folder stays";

  const auto machine = home_.path() / "Firma";
  std::filesystem::create_directories(machine);
  {
    CRegistry reg;
    reg.Connect(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.CreateKey("software\\ZEP\\Portalix"));
    ASSERT_TRUE(reg.SetString("ProjectDir", machine.string().c_str()));
  }
  s.projectDir = "C:";
  EXPECT_EQ(s.EnsureProjectDir(), machine.string()) << "else the machine's folder";

  std::filesystem::remove_all(machine);
  s.projectDir = "";
  EXPECT_EQ(s.EnsureProjectDir(), (home / "Documents").string()) << "else the documents folder, created";
  EXPECT_TRUE(std::filesystem::is_directory(home / "Documents"));
}

using ProgDB = SuiteHome;

TEST_F(ProgDB, DescriptorsBuiltinRowsAndPrecedence) {
  WriteFile(Pi("a.pi"), Descriptor("ZZZ", "m", "2.0"));
  WriteFile(Pi("b.pi"), Descriptor("ZZZ", "m", "2.0", "moduleName=\"second\""));  // equal version: first stays
  WriteFile(Pi("c.pi"), Descriptor("YYY", "", "1.0"));
  WriteFile(Pi("d.pi"), Descriptor("YYY", "", "1.5", "moduleName=\"newer\""));    // higher version wins
  WriteFile(Pi("e.pi"), Descriptor("NOICON", "", "1.0", "", false));
  WriteFile(Pi("f.pi"), Descriptor("KEMBAL", "", "9.0"));                       // a built-in row replaces it
  WriteFile(Pi("g.pi"), Descriptor("OLD", "", "1.0", "", true, false));
  WriteFile(Pi("h.pi"), "<pi><broken");
  grum::test::RecordMessages rec;
  CProgDB db;
  const auto* z = db.FindModule("ZZZ", "m");
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z->moduleName, "");
  EXPECT_EQ(z->additionalFiles, (std::vector<std::string>{"%s.rtf", "%s.bew.rtf"}));
  EXPECT_EQ(z->calcProcName, "calc");
  ASSERT_NE(db.FindModule("YYY", ""), nullptr);
  EXPECT_EQ(db.FindModule("YYY", "")->moduleName, "newer");
  EXPECT_EQ(db.FindModule("NOICON", ""), nullptr);
  EXPECT_EQ(db.FindModule("OLD", ""), nullptr);
  ASSERT_NE(db.FindModule("KEMBAL", ""), nullptr);
  EXPECT_EQ(db.FindModule("KEMBAL", "")->progVersion, 1.0);
  EXPECT_EQ(db.FindModule("KEMBAL", "")->progType, 1);
  EXPECT_EQ(db.FindModule("GRUM", "classic"), nullptr) << "classic rows need their program";
  EXPECT_EQ(db.GetProgramVersion("TK-ZZZ", "m"), 2.0);
  EXPECT_EQ(db.GetProgramVersion("ZZZ", "x"), -1.0);
  EXPECT_EQ(db.GetImageIndex(99999), 99999);
  EXPECT_EQ(db.GetImageIndex(104), 0);

  // Every descriptor that gave no record says why, in file order.
  std::vector<std::string> skipped;
  for (const auto& s : db.Skipped())
    skipped.push_back(std::filesystem::path(s.file).filename().string() + " " + s.reason);
  EXPECT_EQ(skipped, (std::vector<std::string>{
                         "b.pi ZZZ/m: Version nicht höher als in " + Pi("a.pi"),
                         "c.pi YYY: ersetzt durch die höhere Version in " + Pi("d.pi"),
                         "e.pi Element \"icon\" fehlt",
                         "g.pi OLD: bModularisieren=0 passt nicht",
                         "h.pi nicht lesbar: Die Datei '" + Pi("h.pi") +
                             "' ist fehlerhaft: fehlerhaftes Start-Tag (Zeile 1, Spalte 11).",
                         "f.pi KEMBAL: ersetzt durch den eingebauten Eintrag",
                     }));
}

// A descriptor or the suite's version file that does not open is passed over
// without a message (the table is built before any window shows); the
// listing of skipped descriptors says why.
TEST_F(ProgDB, UnreadableDescriptorsArePassedOverWithoutAMessage) {
  struct Case {
    const char* file;
    const char* bytes;  // nullptr: a symbolic link that points nowhere
    const char* why;    // part of the reason the listing gives
  };
  const Case cases[] = {
      {"broken.pi", "<pi><broken", "fehlerhaft"},
      {"empty.pi", "", "leer"},
      {"dangling.pi", nullptr, "kann nicht gelesen werden"},
      {"RuzavavUzoziz.pi", "<pi progVersion=", "fehlerhaft"},
  };
  for (const Case& c : cases) {
    if (c.bytes)
      WriteFile(Pi(c.file), c.bytes);
    else
      std::filesystem::create_symlink(Pi("nowhere.xml"), Pi(c.file));
  }
  grum::test::RecordMessages rec;
  CProgDB db;
  CRegSettings s;
  EXPECT_EQ(rec.texts(), std::vector<std::string>{});
  EXPECT_EQ(s.progVersion, 2.42) << "an unopenable version file leaves the default";
  for (const Case& c : cases) {
    const auto it = std::find_if(db.Skipped().begin(), db.Skipped().end(),
                                 [&](const auto& sk) { return sk.file == Pi(c.file); });
    ASSERT_NE(it, db.Skipped().end()) << c.file;
    EXPECT_EQ(it->reason.rfind("nicht lesbar: ", 0), 0u) << it->reason;
    EXPECT_NE(it->reason.find(c.why), std::string::npos) << it->reason;
  }
}

TEST_F(ProgDB, NamesAndTables) {
  EXPECT_EQ(GetModuleExeStem("WUTA/KR"), "HAVOW");
  EXPECT_EQ(GetModuleExeStem("POVE"), "POVEDW");
  EXPECT_EQ(GetModuleExeStem("TOSK"), "TOSKW");
  EXPECT_EQ(GetModuleExeStem("BOXU/BT"), "KWELW");
  EXPECT_EQ(DesignCodeName(30, false), "EC2 NA (DE)");
  EXPECT_EQ(DesignCodeName(30, true), "EC2");
  EXPECT_EQ(DesignCodeName(1, true), "DIN 1045-1");
  EXPECT_EQ(DesignCodeName(12, false), "SIA 262:2003");
  EXPECT_EQ(CProgDB::IconIdOf("IDI_GRUM"), 113);
  EXPECT_EQ(CProgDB::IconIdOf("IDI_NOPE"), 101);
  CProgDB::ModuleEntry e;
  e.shortProgName = "GRUM";
  EXPECT_EQ(e.GetProductName(), "TK-GRUM");
  e.shortModuleName = "classic";
  EXPECT_EQ(e.GetProductName(), "TK-GRUM Classic");
  e.shortProgName = "DOMU";
  e.shortModuleName = "HAND";
  EXPECT_EQ(e.GetProductName(), "TK-PENDIX");
  EXPECT_NE(GetPresetPath("GRUM", "B").find("/Vorlagen/TK-GRUM_B Vorbelegung.tkx"), std::string::npos);
}

namespace {
int g_calls = 0;
int EchoInterface(RIDOZ_HANDLE doc) {
  ++g_calls;
  return CallDocGetParamCount(doc) * 10 + (CallDocWantsNotImplementedWarning(doc) ? 1 : 0);
}
}  // namespace

TEST_F(ProgDB, DispatchThroughRegisteredRoutinesAndTheTwoFailures) {
  grum::routines::Register("Echo.dll", "iface", reinterpret_cast<grum::routines::Routine>(&EchoInterface));
  grum::routines::Register(kHostLibraryName, "7f3a", reinterpret_cast<grum::routines::Routine>(&EchoInterface));
  CProgDB::ModuleEntry r;
  r.DLLName = "Echo.dll";
  r.ProcName = "iface";
  EXPECT_EQ(r.CallExport(1, 2, 3, 4), 41);
  EXPECT_EQ(r.CallSilentCalc(5), 10) << "SilentCalc carries no warning flag";
  const int flag = 1;
  EXPECT_EQ(r.CallCreatePreviewDlg(1, 2, &flag), 30);
  r.DLLName = "PENDIX2005.EXE";  // the host's own routine, by its id
  r.ProcName = "7f3a";
  EXPECT_EQ(r.CallSetData(1, 2), 21);
  EXPECT_EQ(RIDOZ_OpenDocCount(), 0u) << "every command document is closed";

  grum::test::RecordMessages rec;
  r.ProcName = "0x401000";  // an address from a file is never called
  EXPECT_EQ(r.CallSetData(1, 2), 0);
  r.DLLName = "Missing.dll";
  EXPECT_EQ(r.CallSetData(1, 2), 0);
  EXPECT_EQ(rec.texts(), (std::vector<std::string>{"Interface im Modul PENDIX2005.EXE nicht gefunden",
                                                   "Modul Missing.dll nicht gefunden"}));
  EXPECT_EQ(RIDOZ_OpenDocCount(), 0u);
  grum::routines::Unregister("Echo.dll", "iface");
  grum::routines::Unregister(kHostLibraryName, "7f3a");
}

TEST_F(ProgDB, HostRoutinesComeOnlyFromTheHostsTableAndNoDocumentIsNoCall) {
  EXPECT_TRUE(IsHostLibrary("pendix2005.exe"));
  EXPECT_TRUE(IsHostLibrary("Pendix2005.EXE"));
  EXPECT_FALSE(IsHostLibrary("pendix2005.dll"));
  EXPECT_FALSE(IsHostLibrary(""));

  grum::routines::Register("Echo.dll", "iface", reinterpret_cast<grum::routines::Routine>(&EchoInterface));
  CProgDB::ModuleEntry r;
  r.DLLName = "Echo.dll";
  r.ProcName = "iface";
  g_calls = 0;
  EXPECT_EQ(CallModuleInterface(r, 0), 0) << "a command document that could not be created is not sent";
  EXPECT_EQ(g_calls, 0);

  // Nothing registered by the host: its routines are not found, and no file
  // of that name is loaded (this one would answer for "calcFunc").
  const auto fake = home_.path() / "libpendix2005.so";
  std::filesystem::create_symlink(std::filesystem::path(GRUM_BINARY_DIR) / "bin" / "libgrum.so", fake);
  grum::routines::SetSearchFolders({home_.path().string()});
  grum::test::RecordMessages rec;
  r.DLLName = kHostLibraryName;
  r.ProcName = "calcFunc";
  EXPECT_EQ(r.CallSilentCalc(1), 0);
  EXPECT_EQ(rec.texts(), (std::vector<std::string>{"Modul pendix2005.exe nicht gefunden"}));
  r.progType = 0;
  EXPECT_FALSE(r.IsInstalled()) << "an unregistered host routine is not installed";
  grum::routines::SetSearchFolders({});
  EXPECT_EQ(RIDOZ_OpenDocCount(), 0u);
  grum::routines::Unregister("Echo.dll", "iface");
}
