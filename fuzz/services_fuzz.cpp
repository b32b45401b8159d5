// The suite's readers of files a user can edit, on arbitrary bytes. The first
// byte picks the reader (its value modulo 5), the rest is the file:
//   0  a position file migrated in place: it reads back, and nothing of what
//      the store read is lost (the values a converter sets aside); a file left
//      as it was keeps its bytes; a split file becomes two whole files;
//   1  the user's registry hive, with the settings and the letterhead read
//      from it: every key and value walked, one value written and read back;
//   2  a plug-in descriptor of the module database;
//   3  the material database with its formulas: every material of every
//      level fetched (its formulas evaluated);
//   4  a command document: action and parameters read and checked.
// Nothing may crash, hang or leave a document open.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/msg/msg.h"
#include "platform/registry/regstore.h"
#include "platform/ridoz/ridoz.h"
#include "platform/rtf/rtf_settings.h"
#include "services/calldoc/calldoc.h"
#include "services/materials/lomi.h"
#include "services/materials/lomi_zep.h"
#include "services/materials/tklomi.h"
#include "services/posfile/migrate.h"
#include "services/progdb/progdb.h"
#include "services/settings/regsettings.h"
#include "services/trace/trace.h"

namespace {

namespace fsys = std::filesystem;

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "services_fuzz: %s\n", what);
  std::abort();
}

struct Folders {
  std::string home, share, work;
};

const Folders& Setup() {
  static const Folders f = [] {
    Folders r;
    r.home = grum::fs::MakeTempFolder(grum::fs::TempDir(), "grum-fuzz-services-");
    Check(!r.home.empty(), "no temporary folder");
    r.share = r.home + "/share";
    r.work = r.home + "/work";
    for (const std::string& d : {r.share + "/pi", r.work, r.home + "/config", r.home + "/data"}) grum::fs::MakeDirs(d);
    setenv("GRUM_HOME", r.home.c_str(), 1);
    setenv("GRUM_SHARE", r.share.c_str(), 1);
    static grum::msg::QuietSink sink;
    grum::msg::SetSink(&sink);
    grum::posfile::SetMigrationLogPath(r.home + "/posconvert.log");
    grum::lomi::InstallZepFormulaEngine();
    return r;
  }();
  return f;
}

void Write(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Empties a folder (files set aside by a reader included).
void Empty(const std::string& folder) {
  std::error_code ec;
  for (const auto& e : fsys::directory_iterator(folder, ec)) fsys::remove_all(e.path(), ec);
}

// ---- 0: migration -------------------------------------------------------------------------------

// The document as the store reads it, without the values a converter may set.
std::string Comparable(RDoc doc) {
  const RElem root = RIDOZ_GetRootElement(doc);
  RIDOZ_DeleteAttr(root, "progname");
  RIDOZ_DeleteAttr(root, "modulename");
  if (const RElem info = RIDOZ_FindFirstChild(root, "info")) {
    RIDOZ_DeleteAttr(info, "norm");
    RIDOZ_DeleteAttr(info, "bModularisieren");
    // An info element the converter made holds nothing else.
    if (RIDOZ_GetAttrNames(info).empty() && !RIDOZ_GetFirstChild(info)) RIDOZ_DeleteElement(info);
  }
  return RIDOZ_SaveDocToString(doc);
}

std::string ComparableFile(const std::string& path) {
  const RDoc d = RIDOZ_OpenDoc(path);
  Check(d != 0, "a migrated file does not read back");
  std::string s = Comparable(d);
  RIDOZ_CloseDoc(d);
  return s;
}

void Migrate(const Folders& f, std::string_view bytes) {
  Empty(f.work);
  const std::string path = f.work + "/pos.tkx";
  Write(path, bytes);
  const RDoc doc = RIDOZ_OpenDocFromMemory(bytes, "pos");
  std::string prog, module, version, before;
  if (doc) {
    const RElem root = RIDOZ_GetRootElement(doc);
    prog = RIDOZ_GetString(root, "progname");
    module = RIDOZ_GetString(root, "modulename");
    version = RIDOZ_GetString(root, "version");
    before = Comparable(doc);
    RIDOZ_CloseDoc(doc);
  }
  CPosConverter::Outcome outcome = CPosConverter::Outcome::Unchanged;
  if (!ConvertPositionFile(path, prog, module, version, &outcome)) return;
  const std::string console = f.work + "/pos (konsole).tkx", beam = f.work + "/pos (balken).tkx";
  if (outcome != CPosConverter::Outcome::Converted) {
    Check(Read(path) == bytes, "a file left unconverted changed");
    Check(!grum::fs::Exists(console) && !grum::fs::Exists(beam), "a failed split left files");
    return;
  }
  Check(doc != 0, "a file the store cannot read was converted");
  if (grum::fs::Exists(path)) {
    Check(ComparableFile(path) == before, "the migration lost part of the file");
  } else {
    Check(ComparableFile(console) == before && ComparableFile(beam) == before, "the split lost part of the file");
  }
}

// ---- 1: registry hive, settings, letterhead ----------------------------------------------------

// Every value and key below `key` as text (the key "fuzz" at the top left
// out); false when the walk ran out of its budget.
bool WalkKey(grum::reg::HKEY key, int depth, std::size_t& budget, std::string& dump) {
  using namespace grum::reg;
  if (depth > 300) return false;
  for (DWORD i = 0;; ++i) {
    if (budget-- == 0) return false;
    std::string name;
    DWORD type = 0, size = 0;
    if (EnumValue(key, i, &name, &type, nullptr, &size) != ERROR_SUCCESS) break;
    std::vector<unsigned char> data(size + 1);
    DWORD got = size;
    const LONG r = QueryValue(key, name.c_str(), &type, data.data(), &got);
    Check(r == ERROR_SUCCESS && got == size, "a value listed does not read");
    dump += std::to_string(depth) + " " + name + " " + std::to_string(type) + " " +
            std::string(data.begin(), data.begin() + got) + "\n";
  }
  for (DWORD i = 0;; ++i) {
    if (budget-- == 0) return false;
    std::string name;
    if (EnumKey(key, i, &name, nullptr, nullptr) != ERROR_SUCCESS) break;
    if (depth == 1 && name == "fuzz") continue;
    HKEY sub = 0;
    if (OpenKey(key, name.c_str(), KEY_READ, &sub) != ERROR_SUCCESS) continue;
    dump += std::to_string(depth) + " [" + name + "]\n";
    const bool whole = WalkKey(sub, depth + 1, budget, dump);
    CloseKey(sub);
    if (!whole) return false;
  }
  return true;
}

std::string Dump(bool* whole) {
  std::string dump;
  std::size_t budget = 20000;
  *whole = WalkKey(grum::reg::HKEY_CURRENT_USER, 0, budget, dump);
  return dump;
}

void Hive(const Folders& f, std::string_view bytes) {
  using namespace grum::reg;
  Empty(f.home + "/config");
  Write(f.home + "/config/registry-user.xml", bytes);
  DropCachedHives();
  const std::size_t keys = OpenKeyCount();
  {
    CRegSettings settings;  // reads its values and the letterhead, writes a few
    auto& rtf = grum::rtf::DefaultRtfSettings();
    for (int i = 0; i < 5; ++i) (void)rtf.Get("Customer" + std::to_string(i));
    std::vector<std::string> recent;
    settings.GetRecentProjects(recent);
    std::string text = "[$HCU\\software\\ZEP\\Portalix\\ProjectDir]";
    settings.ExpandRegistryRefs(text);
  }
  bool whole = false;
  const std::string before = Dump(&whole);
  // A value written is read back as written, and the hive rewritten with it
  // reads back with everything else as it was.
  HKEY key = 0;
  if (CreateKey(HKEY_CURRENT_USER, "software\\fuzz", nullptr, 0, KEY_ALL_ACCESS, &key, nullptr) == ERROR_SUCCESS) {
    const char text[] = "Briefkopf";
    if (SetValue(key, "Customer0", REG_SZ, text, sizeof text) == ERROR_SUCCESS) {
      char back[sizeof text] = {};
      DWORD size = sizeof back, type = 0;
      Check(QueryValue(key, "Customer0", &type, back, &size) == ERROR_SUCCESS && size == sizeof text &&
                std::string_view(back, size) == std::string_view(text, sizeof text),
            "a value written does not read back");
      CloseKey(key);
      DropCachedHives();
      bool again = false;
      if (whole) Check(Dump(&again) == before && again, "the rewritten hive lost part of what it held");
    } else {
      CloseKey(key);
    }
  }
  Check(OpenKeyCount() == keys, "a key handle left open");
}

// ---- 2: plug-in descriptor ---------------------------------------------------------------------

void PlugIn(const Folders& f, std::string_view bytes) {
  Empty(f.share + "/pi");
  Write(f.share + "/pi/FUZZ.pi", bytes);
  CProgDB db;
  for (const CProgDB::ModuleEntry* m : db.Modules()) {
    Check(m != nullptr, "a null module record");
    (void)db.FindModule(m->shortProgName, m->shortModuleName);
    (void)db.GetProgramVersion(m->shortProgName, m->shortModuleName);
    (void)db.GetVersionDoc(m->shortProgName, m->shortModuleName);
    (void)m->GetProgGroup();
    (void)m->GetProductName();
    (void)CProgDB::IconIdOf(m->shortProgName);
  }
}

// ---- 3: material database -----------------------------------------------------------------------

void Materials(const Folders& f, std::string_view bytes) {
  const std::string standard = f.work + "/standard.xml";
  Write(standard, bytes);
  grum::lomi::SetStandardDatabasePath(standard);
  grum::lomi::SetUserDatabasePath(f.work + "/user.xml");
  std::remove((f.work + "/user.xml").c_str());
  CLomiHandler h;
  std::vector<std::string> categories;
  h.GetCategories(categories);
  std::size_t budget = 400;
  for (const std::string& c : categories) {
    std::vector<std::string> subs;
    h.GetSubcategories(c, subs);
    for (const std::string& s : subs) {
      std::vector<std::string> norms;
      h.GetNorms(c, s, norms);
      for (const std::string& n : norms) {
        std::vector<std::string> objects;
        h.GetObjectNames(c, s, n, objects);
        std::string def;
        h.GetDefaultObjectName(def, c, s, n);
        h.GetDefaultObjectIndex(c, s, n);
        for (const std::string& o : objects) {
          if (o.empty()) continue;
          if (budget-- == 0) return;
          CLomiObj obj;
          std::string material = o;
          h.GetObject(obj, c, s, n, material);
          std::vector<std::string> names, values;
          obj.GetPropertyLists(names, values);
          Check(names.size() == values.size(), "property lists of different lengths");
          h.HasZeroValue(c, s, n, o);
        }
      }
    }
  }
}

// ---- 4: command document ------------------------------------------------------------------------

void Command(std::string_view bytes) {
  const RDoc doc = RIDOZ_OpenDocFromMemory(bytes, "call");
  if (!doc) return;
  (void)CallDocGetAction(doc);
  const int n = CallDocGetParamCount(doc);
  std::vector<std::string> kept;
  bool all = n >= 0 && n <= 64;
  for (int i = 0; i < n && i < 64; ++i) {
    std::string type = "unverändert";
    std::int32_t value = 7;
    if (!CallDocGetParam(doc, i, type, value)) {
      Check(type == "unverändert" && value == 7, "a missing parameter changed the outputs");
      all = false;
      continue;
    }
    kept.push_back(type);
    bool ok = true;
    (void)grum::calldoc::ObjectParam(value, type, &ok);
  }
  // A document whose parameters are all there passes its own check.
  std::vector<std::string_view> types(kept.begin(), kept.end());
  std::vector<std::int32_t> values;
  const bool read = grum::calldoc::ReadParams(doc, types, values);
  if (all) Check(read && values.size() == kept.size(), "its own parameters are refused");
  (void)CallDocWantsNotImplementedWarning(doc);
  grum::calldoc::ReportNotImplemented(doc);
  RIDOZ_CloseDoc(doc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 1 << 18) return 0;
  const Folders& f = Setup();
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  // The logs the readers append to would grow with every input.
  std::remove(grum::trace::StartupLogPath().c_str());
  std::remove((f.home + "/posconvert.log").c_str());
  const std::size_t docs = RIDOZ_OpenDocCount();
  switch (data[0] % 5) {
    case 0: Migrate(f, bytes); break;
    case 1: Hive(f, bytes); break;
    case 2: PlugIn(f, bytes); break;
    case 3: Materials(f, bytes); break;
    default: Command(bytes); break;
  }
  Check(RIDOZ_OpenDocCount() == docs, "a document left open");
  return 0;
}
