#include "platform/fs/fs.h"
#include "platform/loc/loc.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

namespace grum::fs {

namespace {

// ---- UTF-8 case folding ------------------------------------------------------------

// Decodes one code point; invalid bytes map to values above the Unicode range
// so that they only ever equal themselves.
std::uint32_t NextCodePoint(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  auto cont = [&](std::size_t k) {
    return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
  };
  auto at = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(s[i + k]) & 0x3F); };
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  if (b0 >= 0xC2 && b0 < 0xE0 && cont(1)) {
    std::uint32_t cp = ((b0 & 0x1Fu) << 6) | at(1);
    i += 2;
    return cp;
  }
  if (b0 >= 0xE0 && b0 < 0xF0 && cont(1) && cont(2)) {
    std::uint32_t cp = ((b0 & 0x0Fu) << 12) | (at(1) << 6) | at(2);
    if (cp >= 0x800) {
      i += 3;
      return cp;
    }
  }
  if (b0 >= 0xF0 && b0 < 0xF5 && cont(1) && cont(2) && cont(3)) {
    std::uint32_t cp = ((b0 & 0x07u) << 18) | (at(1) << 12) | (at(2) << 6) | at(3);
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
      i += 4;
      return cp;
    }
  }
  ++i;
  return 0x110000u + b0;
}

std::uint32_t Fold(std::uint32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c < 0xC0) return c;
  if (c <= 0xDE) return c == 0xD7 ? c : c + 32;  // Latin-1 capitals, not the multiplication sign
  if (c >= 0x100 && c <= 0x137 && c != 0x130) return c | 1u;
  if (c >= 0x139 && c <= 0x148) return (c & 1u) ? c + 1 : c;
  if (c >= 0x14A && c <= 0x177) return c | 1u;
  if (c == 0x178) return 0xFF;
  if (c >= 0x179 && c <= 0x17E) return (c & 1u) ? c + 1 : c;
  if (c == 0x1E9E) return 0xDF;  // capital sharp s
  return c;
}

std::string StripTrailingSlashes(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

std::string AbsoluteEnv(const char* name) {
  const char* v = getenv(name);
  if (!v || v[0] != '/') return "";  // relative values are ignored, as the XDG rules say
  return StripTrailingSlashes(v);
}

std::string Join(const std::string& folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  if (folder.back() == '/') return folder + std::string(name);
  return folder + "/" + std::string(name);
}

std::string ParentOf(const std::string& path) {
  std::string p = StripTrailingSlashes(path);
  auto pos = p.find_last_of('/');
  if (pos == std::string::npos) return ".";
  if (pos == 0) return "/";
  return p.substr(0, pos);
}

std::mutex& StateMutex() {
  static std::mutex mu;
  return mu;
}

std::string& CurrentFolderState() {
  static std::string folder;
  return folder;
}

std::string& ProgramPathOverride() {
  static std::string path;
  return path;
}

}  // namespace

// ---- paths -----------------------------------------------------------------------------

std::string NativePath(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

std::string Absolute(std::string_view text) {
  std::string p = NativePath(text);
  if (!p.empty() && p[0] == '/') return p;
  std::string cur = CurrentFolder();
  if (p.empty()) return cur;
  return Join(cur, p);
}

int CompareNoCase(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    std::uint32_t ca = Fold(NextCodePoint(a, i));
    std::uint32_t cb = Fold(NextCodePoint(b, j));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

bool EqualNoCase(std::string_view a, std::string_view b) { return CompareNoCase(a, b) == 0; }

std::string LookupNoCase(std::string_view path, bool* found) {
  std::string p = Absolute(path);
  struct stat st {};
  if (lstat(p.c_str(), &st) == 0) {
    if (found) *found = true;
    return p;
  }
  std::vector<std::string> parts;
  for (std::size_t pos = 0; pos <= p.size();) {
    std::size_t next = p.find('/', pos);
    if (next == std::string::npos) next = p.size();
    if (next > pos) parts.emplace_back(p.substr(pos, next - pos));
    pos = next + 1;
  }
  std::string cur = "/";
  for (std::size_t k = 0; k < parts.size(); ++k) {
    const std::string& comp = parts[k];
    std::string exact = Join(cur, comp);
    if (lstat(exact.c_str(), &st) == 0) {
      cur = exact;
      continue;
    }
    std::string best;
    if (comp != "." && comp != "..") {
      if (DIR* dir = opendir(cur.c_str())) {
        while (dirent* e = readdir(dir)) {
          std::string_view name = e->d_name;
          if (name == "." || name == "..") continue;
          if (EqualNoCase(name, comp) && (best.empty() || name < best)) best = name;
        }
        closedir(dir);
      }
    }
    if (best.empty()) {
      std::string rest = exact;
      for (std::size_t r = k + 1; r < parts.size(); ++r) rest = Join(rest, parts[r]);
      if (found) *found = false;
      return rest;
    }
    cur = Join(cur, best);
  }
  if (found) *found = true;
  return cur;
}

// ---- logical current folder -----------------------------------------------------------------

std::string CurrentFolder() {
  std::lock_guard lock(StateMutex());
  std::string& folder = CurrentFolderState();
  if (folder.empty()) {
    std::vector<char> buf(4096);
    while (!getcwd(buf.data(), buf.size())) {
      if (errno != ERANGE || buf.size() > (1u << 20)) {
        buf.assign(1, '\0');
        break;
      }
      buf.resize(buf.size() * 2);
    }
    folder = buf[0] == '/' ? std::string(buf.data()) : std::string("/");
  }
  return folder;
}

bool SetCurrentFolder(std::string_view path) {
  if (path.empty()) return false;
  std::string p = LookupNoCase(path);
  if (!IsFolder(p)) return false;
  p = StripTrailingSlashes(p);
  std::lock_guard lock(StateMutex());
  CurrentFolderState() = p;
  return true;
}

// ---- folders of the suite -----------------------------------------------------------------------

std::string ProgramPath() {
  {
    std::lock_guard lock(StateMutex());
    if (!ProgramPathOverride().empty()) return ProgramPathOverride();
  }
  std::vector<char> buf(4096);
  ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return "";
  return std::string(buf.data(), static_cast<std::size_t>(n));
}

void SetProgramPath(std::string_view path) {
  std::lock_guard lock(StateMutex());
  ProgramPathOverride() = path.empty() ? std::string() : Absolute(path);
}

std::string ProgramDir() {
  std::string p = ProgramPath();
  return p.empty() ? std::string() : ParentOf(p);
}

std::string GrumHome() {
  const char* v = getenv("GRUM_HOME");
  if (!v || !*v) return "";
  return StripTrailingSlashes(Absolute(v));
}

std::string HomeDir() {
  if (const char* v = getenv("HOME"); v && v[0] == '/') return StripTrailingSlashes(v);
  passwd pw{};
  passwd* result = nullptr;
  std::vector<char> buf(16384);
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result && pw.pw_dir &&
      pw.pw_dir[0] == '/')
    return StripTrailingSlashes(pw.pw_dir);
  return "/";
}

std::string ConfigDir() {
  if (std::string home = GrumHome(); !home.empty()) return home + "/config";
  if (std::string xdg = AbsoluteEnv("XDG_CONFIG_HOME"); !xdg.empty()) return Join(xdg, "grum");
  return Join(HomeDir(), ".config/grum");
}

std::string UserDataDir() {
  if (std::string home = GrumHome(); !home.empty()) return home + "/data";
  if (std::string xdg = AbsoluteEnv("XDG_DATA_HOME"); !xdg.empty()) return Join(xdg, "grum");
  return Join(HomeDir(), ".local/share/grum");
}

std::string SharedDataDir() {
  // Not below GRUM_HOME: a home that moves the user's files must still find
  // the program's own data.
  if (std::string share = AbsoluteEnv("GRUM_SHARE"); !share.empty()) return share;
  std::string prog = ProgramDir();
  if (prog.empty()) return "";
  return Join(ParentOf(prog), "share/grum");
}

std::string TempDir() {
  if (std::string home = GrumHome(); !home.empty()) return home + "/tmp";
  if (std::string tmp = AbsoluteEnv("TMPDIR"); !tmp.empty()) return tmp;
  return "/tmp";
}

// ---- small operations -------------------------------------------------------------------------------

bool IsFolder(std::string_view path) {
  struct stat st {};
  return stat(Absolute(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(std::string_view path) {
  struct stat st {};
  return lstat(Absolute(path).c_str(), &st) == 0;
}

std::string UnreachableFileText(std::string_view path) {
  const std::string p = Absolute(path);
  struct stat st {};
  if (::stat(p.c_str(), &st) == 0) return "";
  const int err = errno;
  const std::string named = "Die Datei '" + std::string(path) + "' ";
  switch (err) {
    case ENOENT:
      if (::lstat(p.c_str(), &st) == 0) return named + "gibt es nicht: die symbolische Verknüpfung zeigt ins Leere.";
      return named + "gibt es nicht.";
    case ELOOP: return named + "kann nicht gelesen werden: ihre symbolischen Verknüpfungen bilden eine Schleife.";
    default: return named + "kann nicht gelesen werden: " + grum::loc::SystemErrorText(err) + ".";
  }
}

bool MakeDirs(std::string_view path) {
  if (path.empty()) return false;
  std::string p = Absolute(path);
  if (IsFolder(p)) return true;
  // Every prefix from the root down; errors on the way (existing folders, a
  // race with another creator) only matter if the folder is missing at the end.
  for (std::size_t pos = p.find('/', 1); pos != std::string::npos; pos = p.find('/', pos + 1))
    mkdir(p.substr(0, pos).c_str(), 0777);
  mkdir(p.c_str(), 0777);
  return IsFolder(p);
}

namespace {

// The temp folder inside a private suite home is ours: it is made the first
// time something is put there (a fresh home has none). Any other folder
// must exist already.
bool MadeSuiteTempFolder(const std::string& folder) {
  if (errno != ENOENT || GrumHome().empty() || folder != Absolute(TempDir())) return false;
  return MakeDirs(folder);
}

}  // namespace

int MakeTempFile(std::string_view folder, std::string_view prefix, std::string* pathOut,
                 std::string_view suffix) {
  const std::string dir = Absolute(folder);
  const std::string name = std::string(prefix) + "XXXXXX" + std::string(suffix);
  std::string tmpl = Join(dir, name);
  int fd = mkostemps(tmpl.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
  if (fd < 0 && MadeSuiteTempFolder(dir)) {
    tmpl = Join(dir, name);
    fd = mkostemps(tmpl.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
  }
  if (fd < 0) return -1;
  if (pathOut) *pathOut = tmpl;
  return fd;
}

std::string MakeTempFolder(std::string_view folder, std::string_view prefix) {
  const std::string dir = Absolute(folder);
  std::string tmpl = Join(dir, std::string(prefix) + "XXXXXX");
  if (mkdtemp(tmpl.data()) != nullptr) return tmpl;
  if (!MadeSuiteTempFolder(dir)) return "";
  tmpl = Join(dir, std::string(prefix) + "XXXXXX");
  return mkdtemp(tmpl.data()) != nullptr ? tmpl : "";
}

ScopedTempFolder::ScopedTempFolder(std::string_view prefix) {
  const std::string base = TempDir();
  if (MakeDirs(base)) path_ = MakeTempFolder(base, prefix);
}

ScopedTempFolder::~ScopedTempFolder() {
  if (path_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

bool ReadWholeFile(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return false;
  *out = std::move(ss).str();
  return true;
}

void AdviseHugePages(void* p, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
  if (p == nullptr || bytes < 2 * kHuge) return;
  const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(p) + kHuge - 1) & ~(kHuge - 1);
  const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(kHuge - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
  (void)p;
  (void)bytes;
#endif
}

}  // namespace grum::fs
