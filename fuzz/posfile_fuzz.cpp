// Identification of arbitrary bytes: the header sniffs of ".tkx" and ".tk1"
// files and the walk of a zipped container to its model entry, in memory and
// as files of each kind the module database is asked about (a ".tkx" is
// migrated first when a converter knows its program).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/fs/fs.h"
#include "platform/msg/msg.h"
#include "services/posfile/identify.h"
#include "services/posfile/migrate.h"
#include "services/progdb/progdb.h"

namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    const std::string home = grum::fs::MakeTempFolder(grum::fs::TempDir(), "grum-fuzz-posfile-");
    if (home.empty()) std::abort();
    setenv("GRUM_HOME", home.c_str(), 1);
    static grum::msg::QuietSink sink;
    grum::msg::SetSink(&sink);
    grum::posfile::SetMigrationLogPath(home + "/posconvert.log");
    return home;
  }();
  return folder;
}

// The module the file is given to is one of the database's.
void AskAbout(const CProgDB& db, const std::string& path, std::string_view bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  const CProgDB::ModuleEntry* m = FindModuleForFile(db, path);
  if (m != nullptr && db.FindModule(m->shortProgName, m->shortModuleName) != m) __builtin_trap();
  std::remove(path.c_str());
  // What a split of a ".tkx" left.
  for (const char* part : {"konsole", "balken"}) std::remove((Folder() + "/pos (" + part + ").tkx").c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string prog, module, version;
  ParsePositionHeaderText(bytes, prog, module, &version);
  if (prog.size() > bytes.size() || module.size() > bytes.size() || version.size() > bytes.size()) __builtin_trap();
  const std::string old = ParseOldPositionModule(bytes);
  if (old.size() > 10) __builtin_trap();  // seven characters, or a mapped identification
  (void)ExtractHeaderAttribute(bytes, "ModuleType");
  const int type = ReadContainerModuleTypeFromMemory(bytes);
  if (type < 0 || type > 999) __builtin_trap();  // at most three digits

  const std::string& dir = Folder();
  std::remove((dir + "/posconvert.log").c_str());
  static CProgDB db;
  for (const char* name : {"/pos.tkx", "/pos.TK1", "/pos.qmrx"}) AskAbout(db, dir + name, bytes);
  return 0;
}
