#include "services/settings/regsettings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "platform/fs/fs.h"
#include "platform/loc/loc.h"
#include "platform/msg/msg.h"
#include "platform/ridoz/ridoz.h"
#include "platform/rtf/rtf_settings.h"
#include "services/files/files.h"
#include "services/proc/programs.h"
#include "services/registry/registry.h"
#include "services/trace/trace.h"

namespace {

constexpr const char* kPortalix = "software\\ZEP\\Portalix";
constexpr const char* kPendix = "software\\ZEP\\Pendix2005";

std::string Tr(const std::string& text) { return LOC_Translate("ZEP Eingabe", "pendix_i_common", "RegSettings", text); }

void StartupLine(const char* text) { AppendTraceLine(grum::trace::StartupLogPath(), text); }

std::string KeyOf(const std::string& base, const std::string& section) {
  return section.empty() ? base : base + "\\" + section;
}

bool ReadStoredString(const std::string& key, const std::string& name, std::string& out) {
  CRegistry reg;
  if (!reg.Connect(HKEY_CURRENT_USER) || !reg.Open(key.c_str(), KEY_READ)) return false;
  return reg.GetStringValue(name.c_str(), out);
}

bool EqualNoCase(const std::string& a, const std::string& b) { return grum::fs::EqualNoCase(a, b); }

std::string StripTrailingSeparator(std::string p) {
  if (!p.empty() && (p.back() == '\\' || p.back() == '/')) p.pop_back();
  return p;
}

}  // namespace

bool RtfWriterSettings(const std::string& command, std::string& inout) {
  const bool get = command.rfind("gets/", 0) == 0;
  const bool set = command.rfind("sets/", 0) == 0;
  if (!get && !set) return false;
  auto& store = grum::rtf::DefaultRtfSettings();
  if (set) return store.Set(command.substr(5), inout, nullptr);
  if (auto v = store.Get(command.substr(5))) inout = *v;
  return true;
}

CRegSettings::CRegSettings() {
  settingsKey = kPendix;
  StartupLine("CRegSettings():29");
  projectDir = "C:";
  lastProject.clear();
  userName = "unbekannt";
  userMatDoc = "user.material.dat";
  radiruPath = grum::GetHostProgramFolder() + "/radiru.exe";
  lister = radiruPath;
  dispFlags = 127;
  posListCol = 31;
  createPosWithVText = 0;
  mainSplitterPos = 200;
  leftSplitterPos = 540;
  leftTopSplitterPos = 210;
  bShowInfoScreen = 1;
  StartupLine("CRegSettings():50");

  {
    CRegistry reg;
    reg.Connect(HKEY_CURRENT_USER);
    if (reg.Open(kPortalix) || reg.CreateKey(kPortalix)) {
      reg.GetStringValue("ProjectDir", projectDir);
      reg.GetStringValue("LastProject2005", lastProject);
      reg.GetStringValue("Name", userName);
      reg.GetStringValue("usermatdoc", userMatDoc);
      CRegistry::DWORD v = 0;
      if (reg.GetDWord("CreatePosWithVText", v)) createPosWithVText = static_cast<int>(v);
      reg.GetStringValue("defaultNorm", defaultNorm);
    }
    if (defaultNorm.empty()) defaultNorm = "DIN";
  }
  StartupLine("CRegSettings():66");

  bool splittersStored = false;
  {
    CRegistry reg;
    reg.Connect(HKEY_CURRENT_USER);
    if (reg.Open(kPendix) || reg.CreateKey(kPendix)) {
      reg.GetMultiString("projectLRU", projectLRU);
      struct {
        const char* name;
        int* field;
      } dwords[] = {{"dispFlags", &dispFlags},         {"mainWinRectX1", &mainWinRectX1},
                    {"mainWinRectY1", &mainWinRectY1}, {"mainWinRectX2", &mainWinRectX2},
                    {"mainWinRectY2", &mainWinRectY2}, {"mainSplitterPos", &mainSplitterPos},
                    {"leftSplitterPos", &leftSplitterPos}, {"leftTopSplitterPos", &leftTopSplitterPos},
                    {"animFlag", &animFlag},           {"posListCol", &posListCol}};
      for (auto& d : dwords) {
        CRegistry::DWORD v = 0;
        if (reg.GetDWord(d.name, v)) {
          *d.field = static_cast<int>(v);
          if (d.field == &leftTopSplitterPos) splittersStored = true;
        }
      }
    }
  }
  if (!splittersStored) {
    mainSplitterPos = 200;
    leftSplitterPos = 540;
    leftTopSplitterPos = 210;
    SetInt("", "bLeftSplitterVertical", 0);
  }
  bShowInfoScreen = GetInt("", "bShowInfoScreen", 1) != 0;
  StartupLine("CRegSettings():86");

  RtfWriterSettings("gets/Lister", lister);
  for (int i = 0; i < 5; ++i) RtfWriterSettings("gets/Customer" + std::to_string(i), customer[i]);
  vorlage = grum::GetCommonDataFolder() + "/Standard Vorlage.rtf";
  RtfWriterSettings("gets/Vorlage", vorlage);
  StartupLine("CRegSettings():121");

  progVersion = 2.42;
  const std::string suitePi = grum::GetSuiteRootFolder() + "/pi/RuzavavUzoziz.pi";
  if (grum::fs::Exists(suitePi)) {
    // Quiet: the descriptor listing reports a file that does not open.
    if (RDoc doc = RIDOZ_OpenDocQuiet(suitePi)) {
      progVersion = RIDOZ_GetDouble(RIDOZ_GetRootElement(doc), "progVersion");
      RIDOZ_CloseDoc(doc);
    }
  }
}

CRegSettings::~CRegSettings() {
  if (bSaveOnExit) SaveStartSettings();
}

void CRegSettings::GetInt(const std::string& section, const std::string& name, int& out, int def) {
  out = def;
  std::string text;
  if (!ReadStoredString(KeyOf(settingsKey, section), name, text)) return;
  long v = 0;
  if (std::sscanf(text.c_str(), "%ld", &v) == 1) out = static_cast<int>(v);
}

void CRegSettings::GetDouble(const std::string& section, const std::string& name, double& out, double def) {
  out = def;
  std::string text;
  if (!ReadStoredString(KeyOf(settingsKey, section), name, text)) return;
  double v = 0;
  if (std::sscanf(text.c_str(), "%lg", &v) == 1) out = v;
}

void CRegSettings::GetString(const std::string& section, const std::string& name, std::string& out,
                             const std::string& def) {
  out = def;
  ReadStoredString(KeyOf(settingsKey, section), name, out);
}

bool CRegSettings::SetString(const std::string& section, const std::string& name, const std::string& text,
                             const std::string& baseKey) {
  const std::string key = KeyOf(baseKey.empty() ? settingsKey : baseKey, section);
  CRegistry reg;
  reg.Connect(HKEY_CURRENT_USER);
  if (!reg.Open(key.c_str()) && !reg.CreateKey(key.c_str())) {
    char buf[1024];
    std::snprintf(buf, sizeof buf, Tr("Fehler beim Anlegen des Registry-Schlüssels '%s' in '%s'").c_str(),
                  name.c_str(), key.c_str());
    MessageBox(buf, "", MB_OK | MB_ICONERROR);
    return false;
  }
  return reg.SetString(name.c_str(), text);
}

bool CRegSettings::SetInt(const std::string& section, const std::string& name, int value) {
  return SetString(section, name, std::to_string(value));
}

bool CRegSettings::SetDouble(const std::string& section, const std::string& name, double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g", value);
  return SetString(section, name, buf);
}

void CRegSettings::SaveStartSettings() {
  {
    CRegistry reg;
    reg.Connect(HKEY_CURRENT_USER);
    if (reg.Open(kPortalix) || reg.CreateKey(kPortalix)) {
      reg.SetString("ProjectDir", projectDir);
      reg.SetString("LastProject2005", lastProject);
      reg.SetString("Name", userName);
      reg.SetString("defaultNorm", defaultNorm);
      reg.SetDWord("CreatePosWithVText", static_cast<CRegistry::DWORD>(createPosWithVText));
    }
  }
  {
    CRegistry reg;
    reg.Connect(HKEY_CURRENT_USER);
    if (reg.Open(kPendix) || reg.CreateKey(kPendix)) {
      reg.SetDWord("dispFlags", static_cast<CRegistry::DWORD>(dispFlags));
      reg.SetMultiString("projectLRU", projectLRU);
      const std::pair<const char*, int> dwords[] = {
          {"mainWinRectX1", mainWinRectX1},     {"mainWinRectY1", mainWinRectY1},
          {"mainWinRectX2", mainWinRectX2},     {"mainWinRectY2", mainWinRectY2},
          {"mainSplitterPos", mainSplitterPos}, {"leftSplitterPos", leftSplitterPos},
          {"leftTopSplitterPos", leftTopSplitterPos}, {"animFlag", animFlag},
          {"posListCol", posListCol}};
      for (const auto& [name, v] : dwords) reg.SetDWord(name, static_cast<CRegistry::DWORD>(v));
    }
  }
  SetInt("", "bShowInfoScreen", bShowInfoScreen);
  RtfWriterSettings("sets/Lister", lister);
  for (int i = 0; i < 5; ++i) RtfWriterSettings("sets/Customer" + std::to_string(i), customer[i]);
  RtfWriterSettings("sets/Vorlage", vorlage);
}

void CRegSettings::ExpandRegistryRefs(std::string& text) const {
  const std::size_t start = text.find("[$");
  if (start == std::string::npos) return;
  const std::size_t end = text.find(']', start + 2);
  if (end == std::string::npos) return;  // no closing bracket: leave the text as it is
  std::string ref = text.substr(start + 2, end - start - 2);
  const bool machine = ref.find("HLM\\") != std::string::npos;
  for (const char* prefix : {"HLM\\", "HCU\\"})
    for (std::size_t p; (p = ref.find(prefix)) != std::string::npos;) ref.erase(p, 4);
  const std::size_t slash = ref.rfind('\\');
  const std::string key = slash == std::string::npos ? std::string() : ref.substr(0, slash);
  const std::string name = slash == std::string::npos ? ref : ref.substr(slash + 1);
  std::string value;
  CRegistry reg;
  if (reg.Connect(machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER) && reg.Open(key.c_str(), KEY_READ))
    reg.GetStringValue(name.c_str(), value);
  text.replace(start, end - start + 1, value);
}

bool CRegSettings::MakeAbsolutePath(std::string& path) const {
  // Already absolute: a native path, one starting with a backslash, or one with a drive letter (older settings).
  const bool drive = path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
  if (!path.empty() && (path[0] == '/' || path[0] == '\\' || drive)) return true;
  path = projectDir + "\\" + path;
  return true;
}

bool CRegSettings::MakeRelativePath(std::string& path) const {
  const std::string base = StripTrailingSeparator(projectDir);
  if (base.empty() || path.size() <= base.size()) return false;
  const char sep = path[base.size()];
  if (sep != '\\' && sep != '/') return false;  // "C:\P" must not match "C:\Pxyz"
  if (!EqualNoCase(path.substr(0, base.size()), base)) return false;
  path = path.substr(base.size() + 1);
  return true;
}

void CRegSettings::AddRecentProject(const std::string& project) {
  if (projectLRU.empty()) {
    projectLRU.push_back(project);
    return;
  }
  projectLRU.erase(std::remove_if(projectLRU.begin(), projectLRU.end(),
                                  [&](const std::string& p) { return EqualNoCase(p, project); }),
                   projectLRU.end());
  projectLRU.insert(projectLRU.begin(), project);
}

int CRegSettings::GetRecentProjects(std::vector<std::string>& out) const {
  out = projectLRU;
  return static_cast<int>(out.size());
}

std::string CRegSettings::EnsureProjectDir() {
  if (!projectDir.empty() && grum::fs::IsFolder(grum::fs::NativePath(projectDir))) return projectDir;
  {
    CRegistry reg;
    std::string stored;
    if (reg.Connect(HKEY_LOCAL_MACHINE) && reg.Open(kPortalix, KEY_READ) && reg.GetStringValue("ProjectDir", stored) &&
        grum::fs::IsFolder(grum::fs::NativePath(stored))) {
      projectDir = stored;
      return projectDir;
    }
  }
  // No folder dialog here: the user's documents folder serves, created when missing.
  std::string docs = grum::GetCommonDocumentsFolder();
  if (docs.empty()) docs = grum::fs::HomeDir() + "/Documents";
  grum::fs::MakeDirs(docs);
  projectDir = docs;
  return projectDir;
}

void CRegSettings::CollectSupportFiles(std::vector<std::string>& out) {
  std::string v = vorlage;
  RtfWriterSettings("gets/Vorlage", v);
  out.push_back(v);
  out.push_back(userMatDoc);
  std::string profile;
  if (!ReadStoredString("Software\\ZEP\\Portalix", "userProfil", profile))
    profile = grum::GetSuiteRootFolder() + "/userProfil.qzw";
  out.push_back(profile);
  if (GetInt("", "bAddInfo", 1) != 0) {
    MessageBox(Tr("Es werden zunächst einige Systeminformationen ermittelt.\nDies kann einen Moment dauern."), "",
               MB_OK | MB_ICONINFORMATION);
    // The registry is kept in files of our own: the machine's and the user's
    // hive files go in as they are, instead of exported hives.
    for (grum::reg::HKEY root : {grum::reg::HKEY_LOCAL_MACHINE, grum::reg::HKEY_CURRENT_USER}) {
      const std::string hive = grum::reg::HiveFilePath(root);
      if (!hive.empty() && grum::fs::Exists(hive)) out.push_back(hive);
    }
    // "version.dat": the files of the suite root folder, in a private temp file.
    std::vector<std::string> lines;
    ListFolderFiles(grum::GetSuiteRootFolder(), lines);
    std::string listing;
    for (const auto& l : lines) listing += l + "\n";
    std::string versionFile;
    const std::string tempFolder = grum::fs::TempDir();
    const int fd =
        grum::fs::MakeDirs(tempFolder) ? grum::fs::MakeTempFile(tempFolder, "version.", &versionFile, ".dat") : -1;
    if (fd >= 0) {
      const bool ok = write(fd, listing.data(), listing.size()) == static_cast<ssize_t>(listing.size());
      close(fd);
      if (ok) out.push_back(versionFile);
      else unlink(versionFile.c_str());
    }
  }
}

CRegSettings& GlobalSettings() {
  static CRegSettings* settings = new CRegSettings;  // lives for the whole process
  return *settings;
}

namespace {

// "xdg-open" stands for the shell's "open" verb; the path travels as one argument.
// A file that is not there is said at once: the viewer would fail unseen.
int OpenWithViewer(const std::string& folder, const std::string& name, bool isHelp) {
  const std::string wanted = grum::fs::NativePath(name);
  bool found = false;
  const std::string path = grum::fs::LookupNoCase(folder + "/" + wanted, &found);
  if (!found) {
    const std::string file = wanted.substr(wanted.find_last_of('/') + 1);
    const bool help = isHelp || (file.size() > 4 && EqualNoCase(file.substr(file.size() - 4), ".chm"));
    // Every help button says the same: where the file was looked for is of
    // no use to the person asking for help.
    if (help)
      MessageBox(Tr("Die Hilfe ist in dieser Installation nicht enthalten."), Tr("Hilfe"), MB_OK | MB_ICONINFORMATION);
    else
      MessageBox(Tr("Die Datei kann nicht geöffnet werden, sie ist nicht vorhanden: ") + folder + "/" + wanted,
                 "", MB_OK | MB_ICONWARNING);
    return 0;
  }
  return grum::RunProgram(std::vector<std::string>{"xdg-open", path});
}

}  // namespace

int OpenHostFolderFile(const std::string& name) { return OpenWithViewer(grum::GetHostProgramFolder(), name, false); }
int OpenSuiteRootFile(const std::string& name) { return OpenWithViewer(grum::GetSuiteRootFolder(), name, false); }
int OpenHostFolderHelp(const std::string& name) { return OpenWithViewer(grum::GetHostProgramFolder(), name, true); }
int OpenSuiteRootHelp(const std::string& name) { return OpenWithViewer(grum::GetSuiteRootFolder(), name, true); }

void ListFolderFiles(const std::string& folder, std::vector<std::string>& out) {
  namespace fs = std::filesystem;
  out.push_back(folder);
  std::error_code ec;
  std::vector<fs::directory_entry> entries;
  for (const auto& e : fs::directory_iterator(grum::fs::NativePath(folder), ec)) entries.push_back(e);
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  for (const auto& e : entries) {
    if (!e.is_regular_file(ec)) continue;
    struct stat st {};
    if (stat(e.path().c_str(), &st) != 0) continue;
    char when[64];
    std::tm tm {};
    localtime_r(&st.st_mtime, &tm);
    std::strftime(when, sizeof when, "%d/%m/%y %H:%M:%S", &tm);
    char line[1024];
    std::snprintf(line, sizeof line, "\t%-18s%9s %s", when, std::to_string(st.st_size).c_str(),
                  e.path().filename().c_str());
    out.push_back(line);
  }
  // Linked folders are not entered: a link back up the tree would never end.
  for (const auto& e : entries)
    if (!e.is_symlink(ec) && e.is_directory(ec)) ListFolderFiles(e.path().string(), out);
}
