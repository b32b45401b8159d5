#include "services/progdb/progdb.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/loc/loc.h"
#include "platform/msg/msg.h"
#include "platform/routines/routines.h"
#include "services/calldoc/calldoc.h"
#include "services/files/files.h"
#include "services/settings/regsettings.h"

namespace {

std::string Tr(const std::string& text) { return LOC_Translate("ZEP Eingabe", "pendix_i_common", "ProgDB", text); }

std::string Format1(const std::string& fmt, const std::string& arg) {
  char buf[2048];
  std::snprintf(buf, sizeof buf, fmt.c_str(), arg.c_str());
  return buf;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool FileExists(const std::string& path) { return grum::fs::Exists(grum::fs::LookupNoCase(grum::fs::NativePath(path))); }

std::string HostFolder() {
  std::string f = grum::GetHostProgramFolder();
  if (f.empty() || f.back() != '/') f += '/';
  return f;
}

void RemoveAll(std::string& s, const std::string& what) {
  for (std::size_t p; (p = s.find(what)) != std::string::npos;) s.erase(p, what.size());
}

struct ClassicRow {
  const char* name;
  const char* desc;
  int icon;
};
constexpr ClassicRow kClassicRows[] = {
    {"TOSK", "Stahlbetonbemessung", 108},
    {"QUOB", "Schiefe Biegung mit Längskraft", 109},
    {"GAVR", "Bohrpfahl nach DIN 4014", 110},
    {"RELP", "Dachtragwerke", 111},
    {"KOFE", "Durchstanznachweis", 112},
    {"GRUM", "Elastisch gebetteter Balken", 113},
    {"DAWK", "Fertigteilträger mit Vorspannung", 539},
    {"WUTA/MS", "Fundamente für Maste/Schilder", 114},
    {"WUTA", "Einzelfundamente", 114},
    {"TAPO", "Knicklängenbeiwerte", 115},
    {"PLIX", "Konsolen aus Stahlbeton", 116},
    {"NUFT", "Berechnung von Lasten", 537},
    {"DEGO", "Kranbahnträger", 117},
    {"VEMP", "Pfahlrost", 118},
    {"SKOR", "Hochbaustütze nach SIA-Normen", 126},
    {"MASU", "Hochbaudeckenplatte", 119},
    {"WUTA/KR", "Kreisfundament", 200},
    {"TRIV", "Einfach verankerte Spundwand", 121},
    {"BOXU", "Durchlaufträger", 122},
    {"TEVL", "Stahlbaunachweise", 123},
    {"JEMI", "Stahlbauverbindungen", 124},
    {"BOXU/BT", "3D-Stab (Biegung und Torsion)", 125},
    {"BOXU/CH", "Durchlaufträger nach SIA-Normen)", 122},
    {"CUVO", "Hochbaustütze", 126},
    {"ZIRA", "Streifenfundament", 127},
    {"BOXU/SC", "Durchlaufträger nach SwissCode)", 122},
    {"CUVO/UD", "Unbewehrtes Druckglied", 126},
    {"CUVO/Z2", "Stahlbetonstütze 2-Achsig", 128},
    {"POVE", "Räumliches Stabwerk", 129},
    {"MOZA", "Räumlich freitragende Treppen", 130},
    {"KALU", "Treppen (Podeste und Läufe)", 131},
    {"ETTU", "Mauerwerksnachweise", 132},
    {"ETTU/DE", "Wanddetails", 132},
    {"BRUX", "Windnachweis von Hochhäusern", 133},
    {"FESK", "Winkelstützwand", 134},
};

int CallWith(const CProgDB::ModuleEntry& r, const char* action, bool warn,
             std::initializer_list<std::pair<const char*, std::int32_t>> params) {
  RDoc doc = CreateCallDoc(action, warn);
  for (const auto& [type, value] : params) CallDocAddParam(doc, type, value);
  return CallModuleInterface(r, doc);
}

}  // namespace

// ---- free functions ----------------------------------------------------------------

std::string GetModuleExeStem(const std::string& progName) {
  static const std::pair<const char*, const char*> kAliases[] = {
      {"WUTA/MS", "GLAX"}, {"BOXU/BT", "KWEL"}, {"BOXU/CH", "DUVO"}, {"BOXU/SC", "PRAM"},
      {"CUVO/UD", "LOBI"}, {"CUVO/Z2", "JIR2"}, {"WUTA/KR", "HAVO"}};
  std::string name = progName;
  if (name.size() >= 7) {
    const std::string tail = Upper(name.substr(name.size() - 7));
    for (const auto& [compound, alias] : kAliases)
      if (tail == compound) {
        name = alias;
        break;
      }
  }
  const std::string last4 = name.size() > 4 ? name.substr(name.size() - 4) : name;
  return last4 + (Upper(last4) == "POVE" ? "DW" : "W");
}

std::string DesignCodeName(int code, bool flag) {
  switch (code) {
    case 0: return "EC2";
    case 2: return "SIA 162";
    case 3: return "EC5";
    case 4: return "DIN 1052 Neu";
    case 5: return "DIN 1052";
    case 6: return "DIN 1045";
    case 7: return "DIN 18800";
    case 8: return "EC 3";
    case 9: return "DIN 1053";
    case 10: return "DIN 1053 100";
    case 11: return "SIA 161";
    case 12: return "SIA 262:2003";
    case 13: return "SIA 263:2003";
    case 14: return "SIA 265:2003";
    case 15: return "SIA 266:2003";
    case 16: return "SIA 264:2003";
    case 17: return "SIA 267:2003";
    case 18: return "DIN 1054";
    case 19: return "DIN 1054-1";
    case 20: return "DIN 4017";
    case 21: return "DIN 4017-1";
    case 22: return "SIA 163";
    case 23: return "SIA 164";
    case 24: return "SIA 165";
    case 25: return "SIA 166";
    case 26: return "SIA 167";
    case 27: return "SIA 261:2003";
    case 28: return "EC7";
    case 30: return flag ? "EC2" : "EC2 NA (DE)";
    case 31: return flag ? "EC 3" : "EC3 NA (DE)";
    case 32: return flag ? "EC5" : "EC5 NA (DE)";
    default: return "DIN 1045-1";
  }
}

std::string GetPresetPath(const std::string& progName, const std::string& variant) {
  std::string path = grum::GetCommonDataFolder() + "/Vorlagen/TK-" + progName;
  if (!variant.empty()) path += "_" + variant;
  return path + " Vorbelegung.tkx";
}

bool IsHostLibrary(const std::string& dllName) { return grum::fs::EqualNoCase(dllName, kHostLibraryName); }

namespace {

grum::routines::Found FindInterface(const std::string& dllName, const std::string& procName) {
  return IsHostLibrary(dllName) ? grum::routines::FindRegistered(dllName, procName)
                                : grum::routines::Find(dllName, procName);
}

}  // namespace

int CallModuleInterface(const CProgDB::ModuleEntry& r, RDoc doc) {
  // A command document that could not be created is not sent.
  if (!doc) return 0;
  // The host's own routines and the modules' libraries are both found through
  // the routine registry; a host routine id that nobody registered is "not found".
  const auto found = FindInterface(r.DLLName, r.ProcName);
  if (found.status != grum::routines::Status::Ok) {
    const char* text = found.status == grum::routines::Status::LibraryNotFound ? "Modul %s nicht gefunden"
                                                                               : "Interface im Modul %s nicht gefunden";
    MessageBox(Format1(Tr(text), r.DLLName), "", MB_OK);
    RIDOZ_CloseDoc(doc);
    return 0;
  }
  const int result = grum::routines::As<int (*)(RIDOZ_HANDLE)>(found.routine)(doc);
  RIDOZ_CloseDoc(doc);
  return result;
}

// ---- records --------------------------------------------------------------------------

std::string CProgDB::ModuleEntry::GetProgGroup() const {
  if (GlobalSettings().GetInt("", "bProgGroupNew", 0) != 0 && !progGroupNew.empty()) return progGroupNew;
  return progGroup;
}

bool CProgDB::ModuleEntry::IsInstalled() const {
  switch (progType) {
    case 0:
      if (DLLName.empty()) return true;
      if (IsHostLibrary(DLLName)) return FindInterface(DLLName, ProcName).status == grum::routines::Status::Ok;
      return FileExists(HostFolder() + DLLName) ||
             FindInterface(DLLName, ProcName).status == grum::routines::Status::Ok;
    case 2:
      return FileExists(HostFolder() + GetModuleExeStem(shortProgName) + ".EXE");
    case 6:
      return FileExists((plugInExe.size() > 1 && (plugInExe[1] == ':' || plugInExe[0] == '/')) ? plugInExe
                                                                                                : HostFolder() + plugInExe);
    default:
      return true;
  }
}

std::string CProgDB::ModuleEntry::GetProductName() const {
  std::string name;
  if (shortModuleName == "classic" && shortProgName != "POVE")
    name = "TK-" + shortProgName + " Classic";
  else if (!shortProgName.empty() && shortProgName[0] == '_')
    name = shortProgName.substr(1);
  else if (!shortModuleName.empty() && shortProgName != "POVE")
    name = "TK-" + shortProgName + "/" + shortModuleName;
  else
    name = "TK-" + shortProgName;
  for (const char* host : {"TK-KEMBAL", "TK-YAST", "TK-SILOMA", "TK-DOMU", "TK-DOMU/HAND"})
    if (name == host) return "TK-PENDIX";
  return name;
}

void CProgDB::ModuleEntry::SaveAsUserPlugIn(const std::string& fileName) const {
  if (progType != 6) return;
  const std::string folder = grum::GetSuiteRootFolder() + "/pi";
  RDoc doc = RIDOZ_OpenDoc(folder + "/Plugin_pi.vor");
  if (!doc) return;
  RElem root = RIDOZ_GetRootElement(doc);
  RIDOZ_SetString(root, "shortProgName", shortProgName);
  RIDOZ_SetString(root, "progName", progName);
  RIDOZ_SetString(root, "progGroup", progGroup);
  RIDOZ_SetString(root, "progGroupNew", progGroupNew);
  RIDOZ_SetString(root, "materialGroup", materialGroup);
  RIDOZ_SetInt(root, "bUserPlugIn", 1);
  RElem iface = RIDOZ_FindFirstChild(root, "interface");
  if (!iface) iface = RIDOZ_AddChildElement(root, "interface");
  RIDOZ_SetString(iface, "plugInExe", plugInExe);
  RIDOZ_SetString(iface, "plugInExt", plugInExt);
  RIDOZ_SetString(iface, "plugInTemplate", plugInTemplate);
  // Only a bare file name: the descriptor goes into the suite's "pi" folder, nowhere else.
  const std::string base = std::filesystem::path(grum::fs::NativePath(fileName)).filename().string();
  if (!base.empty()) RIDOZ_SaveDocAs(doc, folder + "/" + base);
  RIDOZ_CloseDoc(doc);
}

int CProgDB::ModuleEntry::CallPreTranslateMessage(std::int32_t msg) const {
  return CallWith(*this, "PreTranslateMessage", true, {{"MSG*", msg}});
}
int CProgDB::ModuleEntry::CallCreateInputDlg(std::int32_t hostWnd) const {
  return CallWith(*this, "CreateInputDlg", true, {{"CWnd*", hostWnd}});
}
int CProgDB::ModuleEntry::CallCreatePreviewDlg(std::int32_t hostWnd, std::int32_t mainDlg, const int* flag) const {
  return CallWith(*this, "CreatePreviewDlg", false, {{"CWnd*", hostWnd}, {"CWnd*", mainDlg}, {"BOOL", flag ? *flag : 0}});
}
int CProgDB::ModuleEntry::CallSetData(std::int32_t mainDlg, std::int32_t doc) const {
  return CallWith(*this, "SetData", true, {{"CWnd*", mainDlg}, {"int", doc}});
}
int CProgDB::ModuleEntry::CallGetData(std::int32_t mainDlg, std::int32_t doc) const {
  return CallWith(*this, "GetData", true, {{"CWnd*", mainDlg}, {"int", doc}});
}
int CProgDB::ModuleEntry::CallCreateEmptyDoc(std::int32_t mainDlg) const {
  return CallWith(*this, "CreateEmptyDoc", true, {{"CWnd*", mainDlg}});
}
int CProgDB::ModuleEntry::CallSilentCalc(std::int32_t doc) const {
  return CallWith(*this, "SilentCalc", false, {{"int", doc}});
}
int CProgDB::ModuleEntry::CallAnnotation(std::int32_t wnd, std::int32_t text, std::int32_t flag) const {
  return CallWith(*this, "Annotation", true, {{"CWnd*", wnd}, {"CString*", text}, {"BOOL", flag}});
}
int CProgDB::ModuleEntry::CallPosAnnotation(std::int32_t wnd, std::int32_t text, std::int32_t flag) const {
  return CallWith(*this, "PosAnnotation", true, {{"CWnd*", wnd}, {"CString*", text}, {"BOOL", flag}});
}
int CProgDB::ModuleEntry::CallRegisterShowRtfTip(std::int32_t callback) const {
  return CallWith(*this, "RegisterShowRtfTip", true, {{"TYPE_SHOWRTFTIP", callback}});
}
int CProgDB::ModuleEntry::CallCanExportTo(std::int32_t list, std::int32_t text) const {
  return CallWith(*this, "CanExportTo", true, {{"vecExportToStruct*", list}, {"CString*", text}});
}
int CProgDB::ModuleEntry::CallExport(std::int32_t kind, std::int32_t a, std::int32_t b, std::int32_t c) const {
  return CallWith(*this, "Export", true, {{"int", kind}, {"CString*", a}, {"CString*", b}, {"CString*", c}});
}

// ---- the table -------------------------------------------------------------------------

CProgDB::CProgDB() {
  ReadPlugInDescriptors();
  AddBuiltinModules();
}

CProgDB::~CProgDB() = default;

void CProgDB::ReadPlugInDescriptors() {
  namespace fs = std::filesystem;
  const std::string folder = grum::GetSuiteRootFolder() + "/pi";
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    const std::string ext = e.path().extension().string();
    // Anything but a folder: a link that leads nowhere is listed as unreadable.
    std::error_code kind;
    if (!e.is_directory(kind) && grum::fs::EqualNoCase(ext, ".pi")) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());  // deterministic precedence: by name
  const bool modular = true;
  for (const auto& path : files) {
    auto rec = std::make_unique<ModuleEntry>();
    struct stat st {};
    rec->descriptorTime = stat(path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_mtime) : 0;
    const std::string file = path.string();
    auto skip = [&](std::string reason) { skipped_.push_back({file, std::move(reason)}); };
    // No message: the table is built before any window shows; the listing says why.
    RDoc doc = RIDOZ_OpenDocQuiet(file);
    if (!doc) {
      skip("nicht lesbar: " + RIDOZ_GetLastError());
      continue;
    }
    RElem root = RIDOZ_GetRootElement(doc);
    RElem iface = RIDOZ_FindFirstChild(root, "interface");
    RElem files_ = RIDOZ_FindFirstChild(root, "additionalFiles");
    if (!root || !iface || !RIDOZ_FindFirstChild(root, "icon") || !files_) {
      std::string missing;
      for (const char* child : {"interface", "icon", "additionalFiles"})
        if (!RIDOZ_FindFirstChild(root, child))
          missing += std::string(missing.empty() ? "" : ", ") + "\"" + child + "\"";
      skip("Element " + missing + " fehlt");
      RIDOZ_CloseDoc(doc);
      continue;
    }
    ModuleEntry& r = *rec;
    r.shortProgName = RIDOZ_GetString(root, "shortProgName");
    r.progNameSource = RIDOZ_GetString(root, "progName");
    r.progName = Tr(r.progNameSource);
    r.shortModuleName = RIDOZ_GetString(root, "shortModuleName");
    r.moduleName = Tr(RIDOZ_GetString(root, "moduleName"));
    r.progGroup = Tr(RIDOZ_GetString(root, "progGroup"));
    r.progGroupNew = Tr(RIDOZ_GetString(root, "progGroupNew"));
    r.materialGroup = RIDOZ_GetString(root, "materialGroup");
    r.defaultTemplate = RIDOZ_GetString(root, "defaultTemplate");
    r.progType = RIDOZ_GetInt(root, "progType");
    r.bNeverDeleteWnds = RIDOZ_GetInt(root, "bNeverDeleteWnds");
    r.bOnlyForUpdate = RIDOZ_GetInt(root, "bOnlyForUpdate");
    r.bInvisiblePos = RIDOZ_GetInt(root, "bInvisiblePos");
    r.bModularisieren = RIDOZ_GetInt(root, "bModularisieren");
    r.bUserPlugIn = RIDOZ_GetInt(root, "bUserPlugIn");
    r.progVersion = RIDOZ_GetDouble(root, "progVersion");
    r.versionDoc = RIDOZ_GetString(root, "versionDoc");
    r.DLLName = RIDOZ_GetString(iface, "DLLName");
    r.ProcName = RIDOZ_GetString(iface, "ProcName");
    r.calcDLLName = RIDOZ_GetString(iface, "calcDLLName");
    r.calcProcName = RIDOZ_GetString(iface, "calcProcName");
    r.rtfDLLName = RIDOZ_GetString(iface, "rtfDLLName");
    r.rtfProcName = RIDOZ_GetString(iface, "rtfProcName");
    r.progGroupNet = RIDOZ_GetString(iface, "progGroupNet");
    const std::string iconName = RIDOZ_GetString(root, "iconName");
    r.iconId = iconName == "-1" ? -1 : IconIdOf(iconName);
    if (r.progType == 6) {
      r.plugInExe = RIDOZ_GetString(iface, "plugInExe");
      r.plugInExt = RIDOZ_GetString(iface, "plugInExt");
      r.plugInTemplate = RIDOZ_GetString(iface, "plugInTemplate");
      r.projectPath = RIDOZ_GetString(iface, "projectPath");
      r.bNoQuotation = RIDOZ_GetInt(iface, "bNoQuotation");
      r.bIncSubDir = RIDOZ_GetInt(iface, "bIncSubDir");
      GlobalSettings().ExpandRegistryRefs(r.plugInExe);
      GlobalSettings().ExpandRegistryRefs(r.plugInTemplate);
    }
    for (RElem m = RIDOZ_FindFirstChild(root, "contextmenue"); m; m = RIDOZ_FindNextChild(m, "contextmenue")) {
      r.contextMenuDescs.push_back(RIDOZ_GetString(m, "desc"));
      r.contextMenuCommands.push_back(RIDOZ_GetString(m, "command"));
    }
    // The count comes from a file: keep it within what the file can hold.
    const int num = std::clamp(RIDOZ_GetInt(files_, "num"), 0, 1000);
    r.additionalFiles.assign(static_cast<std::size_t>(num), std::string());
    for (int i = 0; i < num; ++i) r.additionalFiles[i] = RIDOZ_GetString(files_, "mask_" + std::to_string(i));
    RIDOZ_CloseDoc(doc);

    const std::string shown = r.shortProgName + (r.shortModuleName.empty() ? "" : "/" + r.shortModuleName);
    if (!r.IsInstalled()) {
      skip(shown + ": nicht installiert");
      continue;
    }
    if ((r.bModularisieren != 0) != modular) {
      skip(shown + ": bModularisieren=" + std::to_string(r.bModularisieren) + " passt nicht");
      continue;
    }
    const std::string key = r.shortProgName + r.shortModuleName;
    auto it = records_.find(key);
    if (it == records_.end() || r.progVersion > it->second->progVersion) {
      if (it != records_.end())
        skipped_.push_back({recordFiles_[key], shown + ": ersetzt durch die höhere Version in " + file});
      records_[key] = std::move(rec);
      recordFiles_[key] = file;
    } else {
      skip(shown + ": Version nicht höher als in " + recordFiles_[key]);
    }
  }
}

namespace {

// The entries of a folder (resolved case-blind), listed once: the classic
// programs' files are looked up in it by the dozen.
std::vector<std::string> FolderEntries(const std::string& folder, std::string* resolved) {
  std::vector<std::string> names;
  *resolved = grum::fs::LookupNoCase(grum::fs::NativePath(folder));
  std::error_code ec;
  for (std::filesystem::directory_iterator it(*resolved, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  return names;
}

// FileExists(folder + name) with the folder's entries listed before: the
// case-blind match that sorts first, as the look-up takes it.
bool ListedFileExists(const std::string& resolved, const std::vector<std::string>& entries, const std::string& name) {
  const std::string* best = nullptr;
  for (const std::string& e : entries)
    if (grum::fs::EqualNoCase(e, name) && (best == nullptr || e < *best)) best = &e;
  return best != nullptr && grum::fs::Exists(resolved + "/" + *best);
}

}  // namespace

void CProgDB::AddBuiltinModules() {
  for (const auto& [name, desc] : {std::pair{"KEMBAL", "Freie Textposition"}, std::pair{"SILOMA", "Freier Text"}}) {
    ModuleEntry r;
    r.shortProgName = name;
    r.progName = desc;
    r.progNameSource = desc;
    r.progType = std::string(name) == "KEMBAL" ? 1 : 4;
    r.iconId = 106;
    r.progVersion = 1.0;
    r.additionalFiles.clear();
    AddModule(name, "", r);
  }
  std::string hostFolder;
  const std::vector<std::string> hostEntries = FolderEntries(HostFolder(), &hostFolder);
  for (const auto& row : kClassicRows) {
    ModuleEntry r;
    r.progType = 2;
    r.shortProgName = row.name;
    r.progNameSource = row.desc;
    r.progName = Tr(row.desc);
    r.shortModuleName = "classic";
    r.moduleName = "classic";
    r.iconId = row.icon;
    r.additionalFiles = {"%s.rtf", "%s.qzw", "%s.sdb"};
    r.progVersion = 1.0;
    // IsInstalled() for a classic program: its ".EXE" in the host folder.
    if (ListedFileExists(hostFolder, hostEntries, GetModuleExeStem(r.shortProgName) + ".EXE"))
      AddModule(row.name, "classic", r);
  }
}

void CProgDB::AddModule(const std::string& prog, const std::string& module, const ModuleEntry& entry) {
  const std::string key = prog + module;
  if (auto f = recordFiles_.find(key); f != recordFiles_.end()) {
    const std::string shown = prog + (module.empty() ? "" : "/" + module);
    skipped_.push_back({f->second, shown + ": ersetzt durch den eingebauten Eintrag"});
    recordFiles_.erase(f);
  }
  records_[key] = std::make_unique<ModuleEntry>(entry);
}

const CProgDB::ModuleEntry* CProgDB::FindModule(const std::string& prog, const std::string& module) const {
  auto it = records_.find(prog + module);
  return it == records_.end() ? nullptr : it->second.get();
}

std::vector<const CProgDB::ModuleEntry*> CProgDB::Modules() const {
  std::vector<const ModuleEntry*> out;
  for (const auto& [key, rec] : records_) out.push_back(rec.get());
  return out;
}

int CProgDB::IconIdOf(const std::string& iconName) {
  static const std::unordered_map<std::string, int> kIcons = {
      {"IDI_MIRL", 172},   {"IDI_MIRLSB", 179}, {"IDI_TOSK", 108},   {"IDI_QUOB", 109},   {"IDI_GAVR", 110},
      {"IDI_RELP", 111},   {"IDI_KOFE", 112},   {"IDI_GRUM", 113},   {"IDI_SORM", 204},   {"IDI_DAWK", 539},
      {"IDI_WUTA", 114},   {"IDI_GLAX", 201},   {"IDI_TAPO", 115},   {"IDI_PLIX", 116},   {"IDI_NUFT", 537},
      {"IDI_DEGO", 117},   {"IDI_VEMP", 118},   {"IDI_CUVO", 126},   {"IDI_MASU", 119},   {"IDI_FYRN", 120},
      {"IDI_HAVO", 200},   {"IDI_OLKA", 559},   {"IDI_TRIV", 121},   {"IDI_BOXU", 122},   {"IDI_TEVL", 123},
      {"IDI_JEMI", 124},   {"IDI_KWEL", 125},   {"IDI_ZIRA", 127},   {"IDI_JIR2", 128},   {"IDI_POVE", 129},
      {"IDI_Vesk", 549},   {"IDI_MOZA", 130},   {"IDI_KALU", 131},   {"IDI_ETTU", 132},   {"IDI_RUGO", 541},
      {"IDI_BRUX", 133},   {"IDI_FESK", 134},   {"IDI_YAST", 164},   {"IDI_DOMU", 173},   {"IDI_CUVOS4", 207},
      {"IDI_WUTAP", 534},  {"IDI_PEXAQ1", 538}, {"IDI_PEXAT1", 561}, {"IDI_PEXAT2", 560}};
  auto it = kIcons.find(iconName);
  return it == kIcons.end() ? 101 : it->second;
}

void CProgDB::BuildImageList() {
  // No icons are drawn here: only the mapping from icon ids to image indices.
  if (imageListBuilt_) return;
  imageListBuilt_ = true;
  auto add = [&](int id) {
    if (!iconMap_.count(id)) iconMap_[id] = imageCount_++;
  };
  for (int id : {104, 105, 106, 107, 163, 165, 169, 174}) add(id);
  for (auto& [key, rec] : records_) {
    if (rec->iconId == -1) {
      if (!rec->plugInExe.empty()) rec->iconId = imageCount_++;
    } else {
      add(rec->iconId & 0xFFFF);
    }
  }
  for (int id : {521, 519, 520, 530}) add(id);
}

int CProgDB::GetImageIndex(int iconId) {
  BuildImageList();
  auto it = iconMap_.find(iconId);
  return it == iconMap_.end() ? iconId : it->second;
}

double CProgDB::GetProgramVersion(std::string prog, const std::string& module) const {
  if (!grum::fs::EqualNoCase(prog, "PENDIX Ruzavavuzoziz")) RemoveAll(prog, "TK-");
  for (const auto& [key, rec] : records_)
    if (rec->shortProgName == prog && rec->shortModuleName == module) return rec->progVersion;
  return -1.0;
}

std::string CProgDB::GetVersionDoc(std::string prog, std::string module) const {
  RemoveAll(prog, "TK-");
  for (const auto& [key, rec] : records_)
    if (rec->shortProgName == prog && rec->shortModuleName == module) return rec->versionDoc;
  return {};
}

CProgDB& GlobalProgDB() {
  static CProgDB* db = new CProgDB;  // lives for the whole process
  return *db;
}
