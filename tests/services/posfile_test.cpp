// Identification of position files (header sniffs, the zipped container,
// plug-in extensions) and the migration of split and merged modules, with
// fault injection on the writes.
#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>

#include "platform/atomic/atomic_file.h"
#include "platform/fs/fs.h"
#include "platform/ridoz/ridoz.h"
#include "services/posfile/identify.h"
#include "services/posfile/migrate.h"
#include "tests/support/testsupport.h"

namespace {

using grum::test::PrivateHome;
using grum::test::ReadFile;
using grum::test::RecordMessages;
using grum::test::TempDir;
using grum::test::WriteFile;
using Outcome = CPosConverter::Outcome;

// A zip archive with the entries given, written by minizip.
void MakeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
  zipFile z = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(z, nullptr);
  for (const auto& [name, data] : entries) {
    ASSERT_EQ(zipOpenNewFileInZip64(z, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                    Z_DEFAULT_COMPRESSION, 0),
              ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(z, data.data(), static_cast<unsigned>(data.size())), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(z), ZIP_OK);
  }
  ASSERT_EQ(zipClose(z, nullptr), ZIP_OK);
}

std::string Position(const std::string& prog, const std::string& module, const std::string& body = "",
                     const std::string& version = "2.5") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root progname=\"" + prog + "\" modulename=\"" + module +
         "\" version=\"" + version + "\">" + body + "</root>\n";
}

class PosFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    grum::posfile::SetMigrationLogPath(home_.file("migration.log"));
  }
  void TearDown() override {
    grum::atomic::SetFaultHook(nullptr);
    grum::posfile::SetMigrationLogPath("");
    for (int t : {100, 101, 102, 200, 600, 650}) grum::posfile::SetContainerProgramName(t, "");
  }
  std::string Put(const std::string& name, const std::string& bytes) {
    WriteFile(home_.file(name), bytes);
    return home_.file(name);
  }
  std::vector<std::string> LogLines() {
    std::vector<std::string> out;
    std::string text = ReadFile(home_.file("migration.log")), line;
    for (char c : text) {
      if (c == '\n') {
        out.push_back(line);
        line.clear();
      } else {
        line += c;
      }
    }
    return out;
  }
  static CProgDB::ModuleEntry Record(const std::string& prog, const std::string& module, int type = 0,
                                     const std::string& ext = "") {
    CProgDB::ModuleEntry e;
    e.shortProgName = prog;
    e.shortModuleName = module;
    e.progType = type;
    e.plugInExt = ext;
    return e;
  }
  static std::string Root(const std::string& path, const char* attr) {
    const RDoc d = RIDOZ_OpenDoc(path);
    const std::string v = RIDOZ_GetString(RIDOZ_GetRootElement(d), attr);
    RIDOZ_CloseDoc(d);
    return v;
  }
  static int Int(const std::string& path, const char* elemPath, const char* attr) {
    const RDoc d = RIDOZ_OpenDoc(path);
    const int v = RIDOZ_GetIntByPath(d, elemPath, attr, -999999);
    RIDOZ_CloseDoc(d);
    return v;
  }

  PrivateHome home_;
};

// ---- header sniffs ---------------------------------------------------------------------------

TEST_F(PosFileTest, PositionHeaderFromTheFirstBytes) {
  // The XML declaration's own version is not the program's.
  const std::string path = Put("a.TKX", Position("GRUM", "", "<input/>", "2.42"));
  std::string prog = "x", module = "y", version;
  EXPECT_EQ(ReadPositionHeader(path, prog, module, &version), 1);
  EXPECT_EQ(prog, "GRUM");
  EXPECT_EQ(module, "");
  EXPECT_EQ(version, "2.42");

  // Only 127 bytes count: an attribute beyond them, or cut by them, reads empty.
  const std::string pad(110, ' ');  // the value of progname starts at byte 126
  Put("b.tkx", "<root" + pad + " progname=\"GRUM\" modulename=\"B1\">");
  ReadPositionHeader(home_.file("b.tkx"), prog, module, &version);
  EXPECT_EQ(prog, "");
  EXPECT_EQ(module, "");
  // A missing or empty file leaves the outputs as they were.
  prog = "keep";
  ReadPositionHeader(home_.file("missing.tkx"), prog, module);
  EXPECT_EQ(prog, "keep");
  ReadPositionHeader(Put("empty.tkx", ""), prog, module);
  EXPECT_EQ(prog, "keep");

  EXPECT_EQ(ExtractHeaderAttribute("a progname=\"X\" b", "progname"), "X");
  EXPECT_EQ(ExtractHeaderAttribute("a progname=\"X", "progname"), "");
  EXPECT_EQ(ExtractHeaderAttribute("progname", "progname"), "");
  EXPECT_EQ(ExtractHeaderAttribute("abc", "version"), "");
}

TEST_F(PosFileTest, OldPositionIdentification) {
  struct Case {
    const char* firstBytes;
    const char* expected;
  };
  const Case cases[] = {
      {"Position 'TK-GLAX' vom 1.2.1999\r\n", "TK-WUTA/MS"},  // old word, case of the map
      {"'tk-havo'\n", "TK-WUTA/KR"},                          // compared regardless of case
      {"Datei  TK-KALU  Stand\n", "TK-KALU"},                 // two characters before the dash
      {"-KALU\n", ""},                                        // no room for the prefix
      {"Programm POVE 3.0\n", "TK-POVE"},
      {"nichts\nPOVE\n", ""},  // only the first line counts
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseOldPositionModule(c.firstBytes), c.expected) << c.firstBytes;
    EXPECT_EQ(ReadOldPositionModule(Put("old.tk1", c.firstBytes)), c.expected) << c.firstBytes;
  }
  // Only the first 88 bytes are read.
  EXPECT_EQ(ParseOldPositionModule(std::string(90, 'x') + "'TK-KALU'"), "");
}

TEST_F(PosFileTest, ContainerModelType) {
  const std::string model = "<XBimModel Version=\"3\" ModuleType=\"650\" Name=\"Dach\"/>";
  MakeZip(home_.file("a.qmrx"), {{"readme.txt", "ModuleType=\"100\""}, {"XBim.x", "ModuleType=\"101\""},
                                 {"XBimModel.xml", model}});
  EXPECT_EQ(ReadContainerModuleType(home_.file("a.qmrx")), 650);
  EXPECT_EQ(ReadContainerModuleTypeFromMemory(ReadFile(home_.file("a.qmrx"))), 650);

  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> entries;
    int expected;
  };
  const Case cases[] = {
      {"no model entry", {{"model.xml", model}}, 0},
      {"no ModuleType", {{"XBimModel.xml", "<XBimModel Version=\"3\"/>"}}, 0},
      {"value 7", {{"XBimModel.xml", "ModuleType=\"7\""}}, 7},
      {"cut after the key", {{"XBimModel.xml", "ModuleType=\""}}, 0},
      {"not a number", {{"XBimModel.xml", "ModuleType=\"abc\""}}, 0},
      {"zero byte first", {{"XBimModel.xml", std::string("\0ModuleType=\"650\"", 18)}}, 0},
  };
  for (const Case& c : cases) {
    MakeZip(home_.file("c.qmrx"), c.entries);
    EXPECT_EQ(ReadContainerModuleType(home_.file("c.qmrx")), c.expected) << c.name;
  }

  // Malformed archives give 0: garbage, a truncated archive, a missing file.
  EXPECT_EQ(ReadContainerModuleType(Put("g.qmrx", "PK\x03\x04 this is no zip")), 0);
  const std::string whole = ReadFile(home_.file("a.qmrx"));
  // (Cut into the end record's last field minizip still reads the archive; cut
  // before the end record or into the entries, nothing is found.)
  EXPECT_EQ(ReadContainerModuleTypeFromMemory(whole.substr(0, whole.size() - 1)) % 650, 0);
  for (std::size_t cut : {whole.size() - 22, whole.size() - 30, whole.size() / 2, std::size_t{10}}) {
    EXPECT_EQ(ReadContainerModuleType(Put("t.qmrx", whole.substr(0, cut))), 0) << cut;
    EXPECT_EQ(ReadContainerModuleTypeFromMemory(whole.substr(0, cut)), 0) << cut;
  }
  // A damaged model entry (its compressed bytes overwritten) reads as 0 or the
  // type, never more than the block.
  std::string damaged = whole;
  const auto at = damaged.find("XBimModel.xml");
  for (std::size_t i = at + 13; i < at + 40 && i < damaged.size(); ++i) damaged[i] = '\xff';
  const int t = ReadContainerModuleTypeFromMemory(damaged);
  EXPECT_TRUE(t == 0 || t == 650);
  EXPECT_EQ(ReadContainerModuleType(home_.file("none.qmrx")), 0);
}

TEST_F(PosFileTest, ContainerEntryWalkIsCapped) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (std::uint64_t i = 0; i < grum::posfile::kMaxContainerEntries; ++i)
    entries.emplace_back("f" + std::to_string(i), "");
  entries.emplace_back("XBimModel.xml", "ModuleType=\"650\"");
  MakeZip(home_.file("many.qmrx"), entries);
  EXPECT_EQ(ReadContainerModuleType(home_.file("many.qmrx")), 0);
  entries.erase(entries.begin());
  MakeZip(home_.file("many.qmrx"), entries);
  EXPECT_EQ(ReadContainerModuleType(home_.file("many.qmrx")), 650);
}

// ---- finding the module of a file ------------------------------------------------------------

TEST_F(PosFileTest, FindModuleByExtension) {
  CProgDB db;
  db.AddModule("GRUM", "", Record("GRUM", ""));
  db.AddModule("WUTA/MS", "classic", Record("WUTA/MS", "classic"));
  db.AddModule("POVE", "classic", Record("POVE", "classic"));
  db.AddModule("KEMBAL", "", Record("KEMBAL", ""));
  db.AddModule("DACH", "", Record("DACH", ""));
  db.AddModule("PLUG", "", Record("PLUG", "", 6, ".Abc"));
  grum::posfile::SetContainerProgramName(650, "DACH");

  auto prog = [&](const std::string& path) {
    const CProgDB::ModuleEntry* e = FindModuleForFile(db, path);
    return e ? e->shortProgName + "|" + e->shortModuleName : std::string("none");
  };
  EXPECT_EQ(prog(Put("Pos 1.TKX", Position("GRUM", ""))), "GRUM|");
  EXPECT_EQ(prog(Put("alt.tk1", "'TK-GLAX'\n")), "WUTA/MS|classic");
  EXPECT_EQ(prog(Put("alt2.TK1", "POVE\n")), "POVE|classic");
  EXPECT_EQ(prog(Put("text.rtf", "{\\rtf1}")), "KEMBAL|");
  EXPECT_EQ(prog(Put("plug.aBC", "")), "PLUG|");
  MakeZip(home_.file("m.qmrx"), {{"XBimModel.xml", "ModuleType=\"650\""}});
  EXPECT_EQ(prog(home_.file("m.qmrx")), "DACH|");
  MakeZip(home_.file("n.qmrx"), {{"XBimModel.xml", "ModuleType=\"7\""}});
  EXPECT_EQ(prog(home_.file("n.qmrx")), "none");
  EXPECT_EQ(prog(Put("fremd.tkx", Position("NIEMAND", ""))), "none");
  EXPECT_EQ(prog(home_.file("gibtsnicht.tkx")), "none");
}

TEST_F(PosFileTest, IdentificationMigratesFirst) {
  CProgDB db;
  db.AddModule("WUTA", "G2", Record("WUTA", "G2"));
  const std::string path = Put("w.tkx", Position("WUTA", "", "<input><geom form=\"2\"/></input>"));
  const CProgDB::ModuleEntry* e = FindModuleForFile(db, path);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->shortModuleName, "G2");
  EXPECT_EQ(Root(path, "modulename"), "G2");
}

// ---- migration --------------------------------------------------------------------------

TEST_F(PosFileTest, ConvertersByKey) {
  grum::fs::MakeDirs(home_.path().string() + "/share/prog");
  struct Case {
    const char* name;
    std::string prog, module, body, version;
    // expected root attributes afterwards ("" prog: unchanged file)
    std::string newProg, newModule;
    int norm = -999999;      // expected "info"/"norm", when checked
    bool modular = false;    // "info"/"bModularisieren" expected 1
    bool withDll = true;
  };
  const Case cases[] = {
      {"WUTA form 2", "WUTA", "", "<input><geom form=\"2\"/></input>", "1", "WUTA", "G2"},
      {"WUTA without form", "WUTA", "", "<input/>", "1", "", ""},
      {"WUTAKR", "WUTA", "KR", "", "1", "WUTA", "G5"},
      {"ZIRA system 1", "ZIRA", "", "<input><steu system=\"1\"/></input>", "1", "WUTA", "G9"},
      {"FESK berart 3", "FESK", "", "<input><steu berart=\"3\"/></input>", "1", "FESK", "G2"},
      {"FESK berart 4", "FESK", "", "<input><steu berart=\"4\"/></input>", "1", "FESK", "G1"},
      {"ETTU vereinfacht", "ETTU", "", "<input><nago vereinfacht=\"1\"/></input>", "1", "ETTU", "M1"},
      {"BOXUST", "BOXU", "ST", "", "1", "BOXU", "S2"},
      {"KALU", "KALU", "", "", "1", "KALU", "B1"},
      {"CUVOB1 marked", "CUVO", "B1", "<info bModularisieren=\"1\"/>", "1", "", ""},
      {"CUVOB1 without flag", "CUVO", "B1", "<info/>", "1", "", ""},
      {"CUVOB1 unmarked", "CUVO", "B1", "<info bModularisieren=\"0\"/>", "1", "CUVO", "B1", -999999, true},
      {"CUVOSB", "CUVO", "SB", "<info/>", "1", "CUVO", "B2", -999999, true},
      {"TOSK without Querschnitt", "TOSK", "", "<info/>", "1", "TOSK", "B1", -999999, true},
      {"TOSK Querschnitt 3", "TOSK", "", "<input><system Querschnitt=\"3\"/></input>", "1", "TOSK", "B2",
       -999999, true},
      {"KOFE without Typ", "KOFE", "", "", "1", "KOFE", "B2", -999999, true},
      {"KOFE Typ 0", "KOFE", "", "<input><system Typ=\"0\"/></input>", "1", "KOFE", "B1", -999999, true},
      {"DOMU", "DOMU", "", "", "1", "DOMU", "HAND", -999999, true},
      {"MIRLSB", "MIRL", "SB", "", "1", "MIRL", "H5", -999999, true},
      {"DEGOS1 of 2012.019", "DEGO", "S1", "", "2012.019", "", ""},
      {"DEGOS1 of 1.0", "DEGO", "S1", "", "1.0", "", ""},
      {"DEGOS1 of 2011.5", "DEGO", "S1", "", "2011.5", "DEGO", "S1DIN"},
      {"RELP norm 32", "RELP", "", "<info norm=\"32\"/>", "1", "", ""},
      {"RELPH2 dachtyp 5", "RELP", "H2", "<info norm=\"1\"/><input><steu dachtyp=\"5\"/></input>", "1",
       "RELP1988", "H5", 5},
      {"RELP without library", "RELP", "", "<info norm=\"1\"/>", "1", "", "", -999999, false, false},
      {"RELP88 without library", "RELP88", "", "<info norm=\"32\"/>", "1", "RELP1988", "", 5, false, false},
      {"GAVR", "GAVR", "", "", "1", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dll = home_.path().string() + "/share/prog/DlgRelp1988.dll";
    if (c.withDll) {
      WriteFile(dll, "");
    } else {
      std::filesystem::remove(dll);
    }
    const std::string before = Position(c.prog, c.module, c.body);
    const std::string path = Put("conv.tkx", before);
    Outcome outcome = Outcome::Failed;
    EXPECT_TRUE(ConvertPositionFile(path, c.prog, c.module, c.version, &outcome));
    if (c.newProg.empty()) {
      EXPECT_EQ(outcome, Outcome::Unchanged);
      EXPECT_EQ(ReadFile(path), before);  // not even saved again
      continue;
    }
    EXPECT_EQ(outcome, Outcome::Converted);
    EXPECT_EQ(Root(path, "progname"), c.newProg);
    EXPECT_EQ(Root(path, "modulename"), c.newModule);
    if (c.norm != -999999) {
      EXPECT_EQ(Int(path, "info", "norm"), c.norm);
    }
    EXPECT_EQ(Int(path, "info", "bModularisieren") == 1, c.modular || c.body.find("bModularisieren=\"1\"") !=
                                                                           std::string::npos);
  }
  // One log line per run.
  EXPECT_EQ(LogLines().size(), std::size(cases));
  EXPECT_FALSE(ConvertPositionFile(Put("g.tkx", Position("GRUM", "")), "GRUM", "", "1"));
  EXPECT_EQ(GlobalPosConverter().Count(), 47u);
}

TEST_F(PosFileTest, WriteFailureKeepsTheOriginal) {
  const std::string before = Position("WUTA", "", "<input><geom form=\"0\"/></input>");
  const std::string path = Put("w.tkx", before);
  grum::atomic::SetFaultHook([](grum::atomic::Stage s) { return s == grum::atomic::Stage::Write; });
  RecordMessages rec;
  Outcome outcome = Outcome::Converted;
  EXPECT_TRUE(ConvertPositionFile(path, "WUTA", "", "1", &outcome));
  grum::atomic::SetFaultHook(nullptr);
  EXPECT_EQ(outcome, Outcome::Failed);
  EXPECT_EQ(ReadFile(path), before);
  EXPECT_GE(rec.count(), 1u);
  EXPECT_NE(rec.texts().back().find("bleibt unverändert"), std::string::npos);
  EXPECT_NE(LogLines().back().find("Fehler"), std::string::npos);
}

TEST_F(PosFileTest, SplitWritesBothFilesBeforeDeletingTheOriginal) {
  const std::string body = "<input><geom mitkonsole=\"1\" mitbalken=\"1\"/></input>";
  const std::string path = Put("Beispiel.tkx", Position("PLIX", "", body));
  Outcome outcome = Outcome::Failed;
  EXPECT_TRUE(ConvertPositionFile(path, "PLIX", "", "1", &outcome));
  EXPECT_EQ(outcome, Outcome::Converted);
  EXPECT_FALSE(grum::fs::Exists(path));
  EXPECT_EQ(Root(home_.file("Beispiel (konsole).tkx"), "modulename"), "B1");
  EXPECT_EQ(Root(home_.file("Beispiel (balken).tkx"), "modulename"), "B2");
  EXPECT_EQ(Root(home_.file("Beispiel (balken).tkx"), "progname"), "PLIX");
  // The identification of the old path then finds nothing.
  CProgDB db;
  EXPECT_EQ(FindModuleForFile(db, path), nullptr);
}

TEST_F(PosFileTest, SplitFailureLeavesTheOriginalAndNoHalfResult) {
  const std::string before =
      Position("PLIX", "", "<input><geom mitkonsole=\"1\" mitbalken=\"1\"/></input>");
  for (int failingWrite : {1, 2}) {
    SCOPED_TRACE(failingWrite);
    const std::string path = Put("Beispiel.tkx", before);
    int renames = 0;
    grum::atomic::SetFaultHook([&](grum::atomic::Stage s) {
      return s == grum::atomic::Stage::Rename && ++renames == failingWrite;
    });
    RecordMessages rec;
    Outcome outcome = Outcome::Converted;
    EXPECT_TRUE(ConvertPositionFile(path, "PLIX", "", "1", &outcome));
    grum::atomic::SetFaultHook(nullptr);
    EXPECT_EQ(outcome, Outcome::Failed);
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_FALSE(grum::fs::Exists(home_.file("Beispiel (konsole).tkx")));
    EXPECT_FALSE(grum::fs::Exists(home_.file("Beispiel (balken).tkx")));
    EXPECT_GE(rec.count(), 1u);
  }
  // An existing file of the new names is never overwritten.
  const std::string path = Put("Beispiel.tkx", before);
  Put("Beispiel (balken).tkx", "meins");
  RecordMessages rec;
  Outcome outcome = Outcome::Converted;
  ConvertPositionFile(path, "PLIX", "", "1", &outcome);
  EXPECT_EQ(outcome, Outcome::Failed);
  EXPECT_EQ(ReadFile(path), before);
  EXPECT_EQ(ReadFile(home_.file("Beispiel (balken).tkx")), "meins");
  EXPECT_FALSE(grum::fs::Exists(home_.file("Beispiel (konsole).tkx")));
}

TEST_F(PosFileTest, PlixWithOneOrNoFlag) {
  struct Case {
    const char* geom;
    const char* module;  // nullptr: file unchanged
  };
  const Case cases[] = {{"<geom mitkonsole=\"1\"/>", "B1"},
                        {"<geom mitkonsole=\"0\" mitbalken=\"1\"/>", "B2"},
                        {"<geom/>", nullptr},
                        {"<geom mitkonsole=\"0\" mitbalken=\"0\"/>", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.geom);
    const std::string before = Position("PLIX", "", std::string("<input>") + c.geom + "</input>");
    const std::string path = Put("p.tkx", before);
    Outcome outcome = Outcome::Failed;
    ConvertPositionFile(path, "PLIX", "", "1", &outcome);
    if (!c.module) {
      EXPECT_EQ(outcome, Outcome::Unchanged);
      EXPECT_EQ(ReadFile(path), before);
    } else {
      EXPECT_EQ(outcome, Outcome::Converted);
      EXPECT_EQ(Root(path, "modulename"), c.module);
    }
    EXPECT_FALSE(grum::fs::Exists(home_.file("p (konsole).tkx")));
  }
  EXPECT_EQ(LogLines().size(), std::size(cases));
}

TEST(PosDocumentFixTest, ModularFlagAndNormNine) {
  TempDir dir;
  WriteFile(dir.file("a.tkx"), Position("X", "", "<info norm=\"10\"/>"));
  RDoc doc = RIDOZ_OpenDoc(dir.file("a.tkx"));
  MarkDocumentModular(doc);
  EXPECT_EQ(RIDOZ_GetIntByPath(doc, "info", "bModularisieren", 0), 1);
  const std::string before = ReadFile(dir.file("a.tkx"));
  EXPECT_TRUE(SetDocumentNormNine(doc));  // already 10: not saved
  EXPECT_EQ(ReadFile(dir.file("a.tkx")), before);
  RIDOZ_SetIntByPath(doc, "info", "norm", 3);
  EXPECT_TRUE(SetDocumentNormNine(doc));
  RIDOZ_CloseDoc(doc);
  doc = RIDOZ_OpenDoc(dir.file("a.tkx"));
  EXPECT_EQ(RIDOZ_GetIntByPath(doc, "info", "norm", 0), 9);
  RIDOZ_CloseDoc(doc);
}

}  // namespace
