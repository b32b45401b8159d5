#include "platform/registry/regstore.h"
#include "platform/loc/loc.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/atomic/atomic_file.h"
#include "platform/clock/clock.h"
#include "platform/fs/fs.h"
#include "platform/msg/msg.h"
#include "platform/rtf/rtf_text.h"

namespace grum::reg {
namespace {

// ---- names ------------------------------------------------------------------------

// "a\b\\c\" -> {"a", "b", "c"}; false for an over-long part.
bool SplitPath(const char* path, std::vector<std::string>* parts) {
  parts->clear();
  if (!path) return true;
  std::string_view rest(path);
  while (!rest.empty()) {
    const std::size_t bs = rest.find('\\');
    std::string_view part = rest.substr(0, bs);
    rest = bs == std::string_view::npos ? std::string_view() : rest.substr(bs + 1);
    if (part.empty()) continue;
    if (part.size() > kMaxKeyNameLength) return false;
    parts->emplace_back(part);
  }
  return true;
}

// ---- the tree ---------------------------------------------------------------------

// Key and value names compare without regard to case, by the same rule as
// file names (fs::CompareNoCase).
struct Value {
  std::string name;
  DWORD type = REG_NONE;
  std::vector<std::uint8_t> data;
};

struct Key {
  std::string name;
  std::string cls;
  FILETIME time = 0;
  std::vector<Value> values;  // in the order first written
  std::vector<Key> subkeys;   // sorted by name without regard to case

  std::vector<Key>::iterator LowerBound(std::string_view part) {
    return std::lower_bound(subkeys.begin(), subkeys.end(), part,
                            [](const Key& k, std::string_view x) { return fs::CompareNoCase(k.name, x) < 0; });
  }
  Key* Find(std::string_view part) {
    auto it = LowerBound(part);
    return it != subkeys.end() && fs::EqualNoCase(it->name, part) ? &*it : nullptr;
  }
  Key& Add(std::string_view part) {
    Key k;
    k.name = std::string(part);
    return *subkeys.insert(LowerBound(part), std::move(k));
  }
  void Erase(std::string_view part) {
    auto it = LowerBound(part);
    if (it != subkeys.end() && fs::EqualNoCase(it->name, part)) subkeys.erase(it);
  }
  Value* FindValue(std::string_view name) {
    for (auto& v : values)
      if (fs::EqualNoCase(v.name, name)) return &v;
    return nullptr;
  }
};

Key* Walk(Key* k, const std::vector<std::string>& parts) {
  for (const auto& p : parts) {
    if (!k) return nullptr;
    k = k->Find(p);
  }
  return k;
}

FILETIME Now() { return FileTimeFromUnix(static_cast<std::int64_t>(grum::clock::CurrentClock().Time())); }

// ---- the file form ------------------------------------------------------------------

const char kHex[] = "0123456789abcdef";

std::string ToHex(const std::vector<std::uint8_t>& b) {
  std::string s;
  s.reserve(b.size() * 2);
  for (auto c : b) {
    s += kHex[c >> 4];
    s += kHex[c & 15];
  }
  return s;
}

bool FromHex(std::string_view s, std::vector<std::uint8_t>* out) {
  if (s.size() % 2) return false;
  out->clear();
  out->reserve(s.size() / 2);
  auto nib = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (std::size_t i = 0; i < s.size(); i += 2) {
    const int hi = nib(s[i]), lo = nib(s[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out->push_back(static_cast<std::uint8_t>(hi * 16 + lo));
  }
  return true;
}

bool ParseU64(const char* s, std::uint64_t* out) {
  if (!s || !*s) return false;
  errno = 0;
  char* end = nullptr;
  const unsigned long long v = std::strtoull(s, &end, 10);
  if (errno || *end || *s == '-') return false;
  *out = v;
  return true;
}

bool Clean(std::string_view s) { return grum::rtf::IsWellFormedUtf8(s) && s.find('\0') == std::string_view::npos; }

// Texts that XML can carry are written as they are, others as hex.
void PutText(pugi::xml_node n, const char* attr, const std::string& text) {
  if (Clean(text)) {
    n.append_attribute(attr).set_value(text.c_str());
  } else {
    n.append_attribute((std::string(attr) + "-hex").c_str())
        .set_value(ToHex(std::vector<std::uint8_t>(text.begin(), text.end())).c_str());
  }
}

bool GetText(pugi::xml_node n, const char* attr, std::string* out) {
  if (auto a = n.attribute(attr)) {
    *out = a.value();
    return true;
  }
  if (auto a = n.attribute((std::string(attr) + "-hex").c_str())) {
    std::vector<std::uint8_t> b;
    if (!FromHex(a.value(), &b)) return false;
    out->assign(b.begin(), b.end());
    return true;
  }
  out->clear();
  return true;
}

// A multi-string in its canonical form: every entry non-empty and ended by a
// zero, one more zero at the end.
std::optional<std::vector<std::string>> CanonicalMulti(const std::vector<std::uint8_t>& d) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < d.size()) {
    std::size_t j = i;
    while (j < d.size() && d[j] != 0) ++j;
    if (j == d.size()) return std::nullopt;  // unterminated
    if (j == i) return i + 1 == d.size() ? std::optional(out) : std::nullopt;
    std::string s(d.begin() + static_cast<std::ptrdiff_t>(i), d.begin() + static_cast<std::ptrdiff_t>(j));
    if (!grum::rtf::IsWellFormedUtf8(s)) return std::nullopt;
    out.push_back(std::move(s));
    i = j + 1;
  }
  return std::nullopt;  // empty data or no final zero
}

void PutValue(pugi::xml_node parent, const Value& v) {
  auto n = parent.append_child("value");
  PutText(n, "name", v.name);
  n.append_attribute("type").set_value(static_cast<unsigned long long>(v.type));
  const auto& d = v.data;
  if ((v.type == REG_SZ || v.type == REG_EXPAND_SZ) && !d.empty() && d.back() == 0) {
    std::string s(d.begin(), d.end() - 1);
    if (Clean(s)) {
      n.append_attribute("text").set_value(s.c_str());
      return;
    }
  }
  if (v.type == REG_DWORD && d.size() == 4) {
    const std::uint32_t x = d[0] | (d[1] << 8) | (d[2] << 16) | (static_cast<std::uint32_t>(d[3]) << 24);
    n.append_attribute("dword").set_value(static_cast<unsigned long long>(x));
    return;
  }
  if (v.type == REG_MULTI_SZ) {
    if (auto list = CanonicalMulti(d)) {
      n.append_attribute("multi").set_value(static_cast<unsigned long long>(list->size()));
      for (const auto& s : *list) n.append_child("s").append_attribute("v").set_value(s.c_str());
      return;
    }
  }
  n.append_attribute("hex").set_value(ToHex(d).c_str());
}

void PutKey(pugi::xml_node parent, const Key& k) {
  for (const auto& v : k.values) PutValue(parent, v);
  for (const auto& sub : k.subkeys) {
    auto n = parent.append_child("key");
    PutText(n, "name", sub.name);
    if (!sub.cls.empty()) PutText(n, "class", sub.cls);
    n.append_attribute("time").set_value(static_cast<unsigned long long>(sub.time));
    PutKey(n, sub);
  }
}

const char* RootName(HKEY root) {
  return root == HKEY_CURRENT_USER ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
}

std::string Serialize(const Key& tree, HKEY root) {
  // The declaration is written once, below; a declaration node as well
  // would give a second one, which no XML reader accepts.
  pugi::xml_document doc;
  auto r = doc.append_child("registry");
  r.append_attribute("hive").set_value(RootName(root));
  r.append_attribute("format").set_value(1);
  r.append_attribute("time").set_value(static_cast<unsigned long long>(tree.time));
  PutKey(r, tree);
  std::ostringstream os;
  doc.save(os, "  ", pugi::format_default | pugi::format_no_declaration, pugi::encoding_utf8);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + os.str();
}

// Reads one <value>; an error text when it is not well formed.
std::optional<std::string> ReadValue(pugi::xml_node n, Value* v) {
  if (!GetText(n, "name", &v->name)) return "Wertname";
  std::uint64_t type = 0;
  if (!ParseU64(n.attribute("type").value(), &type) || type > UINT32_MAX) return "Werttyp von '" + v->name + "'";
  v->type = static_cast<DWORD>(type);
  if (auto a = n.attribute("text")) {
    const std::string s = a.value();
    v->data.assign(s.begin(), s.end());
    v->data.push_back(0);
  } else if (auto a = n.attribute("dword")) {
    std::uint64_t x = 0;
    if (!ParseU64(a.value(), &x) || x > UINT32_MAX) return "Zahlwert von '" + v->name + "'";
    v->data = {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(x >> 8), static_cast<std::uint8_t>(x >> 16),
               static_cast<std::uint8_t>(x >> 24)};
  } else if (n.attribute("multi")) {
    v->data.clear();
    for (auto s = n.child("s"); s; s = s.next_sibling("s")) {
      const std::string e = s.attribute("v").value();
      if (e.empty()) return "leerer Eintrag in '" + v->name + "'";
      v->data.insert(v->data.end(), e.begin(), e.end());
      v->data.push_back(0);
    }
    v->data.push_back(0);
  } else if (auto a = n.attribute("hex")) {
    if (!FromHex(a.value(), &v->data)) return "Binärwert von '" + v->name + "'";
  } else {
    return "Daten von '" + v->name + "'";
  }
  return std::nullopt;
}

std::optional<std::string> ReadKey(pugi::xml_node node, Key* k) {
  for (auto c = node.first_child(); c; c = c.next_sibling()) {
    if (std::strcmp(c.name(), "value") == 0) {
      Value v;
      if (auto err = ReadValue(c, &v)) return err;
      if (k->FindValue(v.name)) return "doppelter Wert '" + v.name + "'";
      k->values.push_back(std::move(v));
    } else if (std::strcmp(c.name(), "key") == 0) {
      std::string name;
      if (!GetText(c, "name", &name) || name.empty() || name.find('\\') != std::string::npos)
        return "Schlüsselname '" + name + "'";
      if (k->Find(name)) return "doppelter Schlüssel '" + name + "'";
      Key& sub = k->Add(name);
      if (!GetText(c, "class", &sub.cls)) return "Klasse von '" + name + "'";
      std::uint64_t t = 0;
      if (c.attribute("time") && !ParseU64(c.attribute("time").value(), &t)) return "Zeit von '" + name + "'";
      sub.time = t;
      if (auto err = ReadKey(c, &sub)) return err;
    }
    // Other elements are left to newer versions of the format.
  }
  return std::nullopt;
}

// Keys are read, copied and freed recursively: a file nested deeper than any
// real registry is refused before that (the walk here is iterative).
constexpr int kMaxKeyDepth = 256;

bool NestedDeeperThan(const pugi::xml_document& doc, int limit) {
  int depth = 0;
  pugi::xml_node n = doc.first_child();
  while (n) {
    if (n.first_child()) {
      n = n.first_child();
      if (++depth > limit) return true;
      continue;
    }
    while (n && !n.next_sibling()) {
      n = n.parent();
      --depth;
    }
    if (n) n = n.next_sibling();
  }
  return false;
}

std::optional<std::string> Parse(const std::string& bytes, Key* tree) {
  pugi::xml_document doc;
  const auto res = doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!res) return grum::loc::XmlParseErrorText(res.status) + " (Byte " + std::to_string(res.offset) + ")";
  if (NestedDeeperThan(doc, kMaxKeyDepth)) return "tiefer als " + std::to_string(kMaxKeyDepth) + " Ebenen verschachtelt";
  auto r = doc.child("registry");
  if (!r) return std::string("kein Element 'registry'");
  *tree = Key{};
  std::uint64_t t = 0;
  if (r.attribute("time") && ParseU64(r.attribute("time").value(), &t)) tree->time = t;
  return ReadKey(r, tree);
}

// ---- files --------------------------------------------------------------------------

LONG MapErrno(int e) {
  switch (e) {
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case ENOENT:
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    default: return ERROR_CANTWRITE;
  }
}

std::string Dirname(const std::string& p) {
  const std::size_t s = p.find_last_of('/');
  if (s == std::string::npos) return ".";
  return s == 0 ? "/" : p.substr(0, s);
}

struct FileStamp {
  std::string source;  // "" = no file
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  std::int64_t mtimeNs = 0;
  std::int64_t ctimeNs = 0;
  bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> StampOf(const std::string& path) {
  struct stat st {};
  if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  FileStamp s;
  s.source = path;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = st.st_size;
  s.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  s.ctimeNs = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return s;
}

bool ReadAll(const std::string& path, std::string* out, int* err) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *err = errno;
    return false;
  }
  out->clear();
  char buf[65536];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      *err = errno;
      close(fd);
      return false;
    }
    if (n == 0) break;
    out->append(buf, static_cast<std::size_t>(n));
  }
  close(fd);
  return true;
}

// The folder of a hive's file. The machine's hive lives in the user's data
// folder: an installed system has no machine-wide place the user may write.
std::string HiveFolder(HKEY root) {
  return root == HKEY_CURRENT_USER ? fs::ConfigDir() : fs::UserDataDir();
}

// Messages are shown after the registry lock is released: a sink may well
// read settings itself.
std::vector<std::pair<std::string, std::string>>& PendingMessages() {
  static std::vector<std::pair<std::string, std::string>> m;
  return m;
}

// ---- hives ----------------------------------------------------------------------------

class Hive {
 public:
  Hive(HKEY root, const char* fileName, bool seeded) : root_(root), fileName_(fileName), seeded_(seeded) {}

  std::string CurrentPath() const {
    const std::string folder = HiveFolder(root_);
    return folder.empty() ? std::string() : folder + "/" + fileName_;
  }

  void Drop() { loaded_ = false; }

  // Brings the tree in line with the file.
  void Refresh() {
    const std::string p = CurrentPath();
    if (p != path_) {
      path_ = p;
      loaded_ = false;
    }
    std::optional<FileStamp> st = StampOf(path_);
    if (!st && seeded_) {
      // Until the user has a file of its own, the copy installed with the suite is read.
      const std::string shared = fs::SharedDataDir();
      if (!shared.empty()) st = StampOf(shared + "/" + fileName_);
    }
    const FileStamp stamp = st.value_or(FileStamp{});
    if (loaded_ && stamp == stamp_) return;
    Load(stamp);
  }

  Key& Tree() { return tree_; }
  HKEY Root() const { return root_; }
  const std::string& Path() const { return path_; }

  // Applies `mutate` to a copy of the tree and writes it; the tree changes
  // only when the file was written. `mutate` sets `changed` when it changed anything.
  LONG Commit(const std::function<LONG(Key&, bool&)>& mutate) {
    Refresh();
    if (path_.empty()) return ERROR_PATH_NOT_FOUND;
    const std::string folder = Dirname(path_);
    if (!fs::MakeDirs(folder)) return MapErrno(errno ? errno : ENOENT);
    // A hive file that is a symbolic link (kept in a dotfiles folder) is
    // replaced at the place it points to.
    std::string target = path_;
    struct stat lst {};
    if (lstat(path_.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
      if (char* rp = realpath(path_.c_str(), nullptr)) {
        target = rp;
        std::free(rp);
      }
    }
    // Other processes of the suite write the same file: one writer at a time
    // (a lock on the folder), each starting from what the last one wrote.
    const int dirFd = open(Dirname(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return MapErrno(errno);
    while (flock(dirFd, LOCK_EX) != 0 && errno == EINTR) {
    }
    Refresh();
    LONG rc = writeBlock_;
    if (rc == ERROR_SUCCESS) {
      Key next = tree_;
      bool changed = false;
      rc = mutate(next, changed);
      if (rc == ERROR_SUCCESS && changed) {
        rc = Write(target, Serialize(next, root_));
        if (rc == ERROR_SUCCESS) {
          // No other writer of the suite can come between: the folder is locked.
          tree_ = std::move(next);
          stamp_ = StampOf(path_).value_or(FileStamp{});
        }
      }
    }
    close(dirFd);
    return rc;
  }

 private:
  static LONG Write(const std::string& target, const std::string& bytes) {
    const std::string folder = Dirname(target);
    if (access(folder.c_str(), W_OK) != 0) return MapErrno(errno);
    return grum::atomic::WriteFileAtomic(target, bytes) ? ERROR_SUCCESS : ERROR_CANTWRITE;
  }

  void Load(const FileStamp& stamp) {
    tree_ = Key{};
    writeBlock_ = ERROR_SUCCESS;
    stamp_ = stamp;
    loaded_ = true;
    if (stamp.source.empty()) return;
    std::string bytes;
    int err = 0;
    if (!ReadAll(stamp.source, &bytes, &err)) {
      // Not readable: never overwrite what cannot be read.
      if (stamp.source == path_) writeBlock_ = MapErrno(err);
      PendingMessages().emplace_back(
          "Die Registrierungsdatei '" + stamp.source + "' kann nicht gelesen werden (" + grum::loc::SystemErrorText(err) +
              "). Es gelten die Voreinstellungen.",
          "Registrierung");
      return;
    }
    Key tree;
    if (auto error = Parse(bytes, &tree)) {
      if (stamp.source != path_) {
        PendingMessages().emplace_back("Die Registrierungsdatei '" + stamp.source + "' ist beschädigt (" + *error +
                                           ") und wird nicht verwendet.",
                                       "Registrierung");
        return;
      }
      // Keep the damaged file for the user and start afresh.
      std::string aside;
      for (int i = 1; i < 1000 && aside.empty(); ++i) {
        std::string cand = path_ + ".damaged" + (i > 1 ? "." + std::to_string(i) : std::string());
        struct stat st {};
        if (lstat(cand.c_str(), &st) != 0 && errno == ENOENT) aside = cand;
      }
      if (!aside.empty() && rename(path_.c_str(), aside.c_str()) == 0) {
        PendingMessages().emplace_back("Die Registrierungsdatei '" + path_ + "' ist beschädigt (" + *error +
                                           "). Sie wurde als '" + aside +
                                           "' aufbewahrt; die Einstellungen beginnen mit den Voreinstellungen.",
                                       "Registrierung");
        stamp_ = StampOf(path_).value_or(FileStamp{});
        if (stamp_.source.empty() && seeded_) loaded_ = false;  // a machine copy may take its place
      } else {
        writeBlock_ = ERROR_BADDB;
        PendingMessages().emplace_back("Die Registrierungsdatei '" + path_ + "' ist beschädigt (" + *error +
                                           ") und konnte nicht beiseitegelegt werden. Es gelten die "
                                           "Voreinstellungen; Änderungen werden nicht gespeichert.",
                                       "Registrierung");
      }
      return;
    }
    tree_ = std::move(tree);
  }

  HKEY root_;
  const char* fileName_;
  bool seeded_;
  std::string path_;
  FileStamp stamp_;
  bool loaded_ = false;
  LONG writeBlock_ = ERROR_SUCCESS;
  Key tree_;
};

// ---- handles ----------------------------------------------------------------------------

constexpr int kNoHive = -1;  // the roots without a file: empty and read-only

struct Target {
  int hive = kNoHive;
  std::vector<std::string> path;
  REGSAM access = KEY_ALL_ACCESS;
  bool implicit = false;  // the path reads as an empty key while missing and is made on the first write
};

struct Slot {
  std::uint16_t gen = 1;
  bool used = false;
  Target target;
};

class Registry {
 public:
  Hive hives[2] = {Hive(HKEY_CURRENT_USER, "registry-user.xml", false),
                   Hive(HKEY_LOCAL_MACHINE, "registry-machine.xml", true)};
  std::mutex mu;

  std::optional<Target> Resolve(HKEY key) const {
    switch (key) {
      case HKEY_CURRENT_USER: return Target{0, {}, KEY_ALL_ACCESS};
      case HKEY_LOCAL_MACHINE: return Target{1, {}, KEY_ALL_ACCESS};
      case HKEY_CLASSES_ROOT: return Target{1, {"Software", "Classes"}, KEY_ALL_ACCESS, true};
      case HKEY_USERS:
      case HKEY_PERFORMANCE_DATA:
      case HKEY_CURRENT_CONFIG:
      case HKEY_DYN_DATA: return Target{kNoHive, {}, KEY_READ};
      default: break;
    }
    if (key & 0x80000000u) return std::nullopt;
    const std::size_t idx = (key & 0xFFFFu);
    const std::uint16_t gen = static_cast<std::uint16_t>(key >> 16);
    if (idx == 0 || idx > slots_.size()) return std::nullopt;
    const Slot& s = slots_[idx - 1];
    if (!s.used || s.gen != gen) return std::nullopt;
    return s.target;
  }

  LONG Allocate(Target t, HKEY* out) {
    std::size_t idx;
    if (!free_.empty()) {
      idx = free_.back();
      free_.pop_back();
    } else {
      if (slots_.size() >= 0xFFFF) return ERROR_NOT_ENOUGH_MEMORY;
      slots_.emplace_back();
      idx = slots_.size() - 1;
    }
    Slot& s = slots_[idx];
    s.used = true;
    s.target = std::move(t);
    *out = (static_cast<HKEY>(s.gen) << 16) | static_cast<HKEY>(idx + 1);
    ++open_;
    return ERROR_SUCCESS;
  }

  bool Free(HKEY key) {
    if (key & 0x80000000u) return false;
    const std::size_t idx = key & 0xFFFFu;
    if (idx == 0 || idx > slots_.size()) return false;
    Slot& s = slots_[idx - 1];
    if (!s.used || s.gen != static_cast<std::uint16_t>(key >> 16)) return false;
    s.used = false;
    s.target = Target{};
    s.gen = static_cast<std::uint16_t>(s.gen % 0x7FFF + 1);  // stays within 15 bits, never 0
    free_.push_back(idx - 1);
    --open_;
    return true;
  }

  std::size_t OpenCount() const { return open_; }

 private:
  std::vector<Slot> slots_;
  std::vector<std::size_t> free_;
  std::size_t open_ = 0;
};

Registry& R() {
  static Registry r;
  return r;
}

// Holds the registry lock; shows the messages gathered under it when released.
class Guard {
 public:
  Guard() : lock_(R().mu) {}
  ~Guard() {
    auto msgs = std::move(PendingMessages());
    PendingMessages().clear();
    lock_.unlock();
    for (const auto& [text, caption] : msgs) MessageBox(text, caption, MB_OK | MB_ICONWARNING);
  }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

 private:
  std::unique_lock<std::mutex> lock_;
};

// The key a target names, after bringing its hive up to date; null when it is gone.
Key* Lookup(const Target& t) {
  static Key empty;
  empty = Key{};
  if (t.hive == kNoHive) return t.path.empty() ? &empty : nullptr;
  Hive& h = R().hives[t.hive];
  h.Refresh();
  Key* k = Walk(&h.Tree(), t.path);
  return !k && t.implicit ? &empty : k;
}

// The key of a target inside a tree being changed; an implicit path is made.
Key* Base(Key& tree, const Target& t, FILETIME now, bool& changed) {
  Key* k = &tree;
  for (const auto& p : t.path) {
    Key* next = k->Find(p);
    if (!next) {
      if (!t.implicit) return nullptr;
      k->time = now;
      next = &k->Add(p);
      next->time = now;
      changed = true;
    }
    k = next;
  }
  return k;
}

// Resolves a handle and finds its key, checking the access it was opened with.
LONG Open(HKEY key, REGSAM need, Target* t, Key** k) {
  auto r = R().Resolve(key);
  if (!r) return ERROR_INVALID_HANDLE;
  *t = *r;
  if (need && (t->access & need) != need) return ERROR_ACCESS_DENIED;
  *k = Lookup(*t);
  return *k ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

LONG CopyOut(const std::vector<std::uint8_t>& d, void* data, DWORD* size) {
  if (d.size() > UINT32_MAX) return ERROR_MORE_DATA;
  const auto n = static_cast<DWORD>(d.size());
  if (!data) {
    if (size) *size = n;
    return ERROR_SUCCESS;
  }
  if (!size) return ERROR_INVALID_PARAMETER;
  if (*size < n) {
    *size = n;
    return ERROR_MORE_DATA;
  }
  if (n) std::memcpy(data, d.data(), n);
  *size = n;
  return ERROR_SUCCESS;
}

bool IsLocalMachine(const char* machine) {
  if (!machine) return true;
  std::string_view m(machine);
  while (!m.empty() && m.front() == '\\') m.remove_prefix(1);
  if (m.empty() || m == ".") return true;
  char host[HOST_NAME_MAX + 1] = {};
  if (gethostname(host, sizeof host - 1) != 0) return false;
  return fs::EqualNoCase(m, host) || fs::EqualNoCase(m, "localhost");
}

}  // namespace

LONG ConnectRegistry(const char* machine, HKEY root, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = 0;
  if (root < HKEY_CLASSES_ROOT || root > HKEY_DYN_DATA) return ERROR_INVALID_HANDLE;
  if (!IsLocalMachine(machine)) return ERROR_BAD_NETPATH;
  *result = root;
  return ERROR_SUCCESS;
}

LONG OpenKey(HKEY key, const char* subKey, REGSAM access, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = 0;
  std::vector<std::string> parts;
  if (!SplitPath(subKey, &parts)) return ERROR_INVALID_PARAMETER;
  Guard g;
  Target t;
  Key* k = nullptr;
  if (LONG rc = Open(key, 0, &t, &k)) return rc;
  for (const auto& p : parts) {
    k = k->Find(p);
    if (!k) return ERROR_FILE_NOT_FOUND;
    t.path.push_back(k->name);
  }
  t.access = access;
  return R().Allocate(std::move(t), result);  // an implicit path stays implicit: it may still be missing
}

LONG CreateKey(HKEY key, const char* subKey, const char* className, DWORD /*options*/, REGSAM access,
               HKEY* result, DWORD* disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = 0;
  std::vector<std::string> parts;
  if (!SplitPath(subKey, &parts)) return ERROR_INVALID_PARAMETER;
  Guard g;
  Target t;
  Key* k = nullptr;
  if (LONG rc = Open(key, 0, &t, &k)) return rc;
  // Existing keys are opened without touching the file.
  Key* found = Walk(k, parts);
  if (found) {
    for (const auto& p : parts) {
      k = k->Find(p);
      t.path.push_back(k->name);
    }
    if (disposition) *disposition = REG_OPENED_EXISTING_KEY;
    t.access = access;
    t.implicit = false;
    return R().Allocate(std::move(t), result);
  }
  if (t.hive == kNoHive) return ERROR_ACCESS_DENIED;
  if ((t.access & KEY_CREATE_SUB_KEY) != KEY_CREATE_SUB_KEY) return ERROR_ACCESS_DENIED;
  std::vector<std::string> names;
  DWORD disp = REG_OPENED_EXISTING_KEY;
  const FILETIME now = Now();
  const std::string cls = className ? className : "";
  LONG rc = R().hives[t.hive].Commit([&](Key& tree, bool& changed) -> LONG {
    Key* cur = Base(tree, t, now, changed);
    if (!cur) return ERROR_KEY_DELETED;
    names.clear();
    for (std::size_t i = 0; i < parts.size(); ++i) {
      Key* next = cur->Find(parts[i]);
      if (!next) {
        cur->time = now;
        next = &cur->Add(parts[i]);
        next->time = now;
        if (i + 1 == parts.size()) next->cls = cls;
        changed = true;
        disp = REG_CREATED_NEW_KEY;
      }
      names.push_back(next->name);
      cur = next;
    }
    return ERROR_SUCCESS;
  });
  if (rc) return rc;
  if (disposition) *disposition = disp;
  t.path.insert(t.path.end(), names.begin(), names.end());
  t.access = access;
  t.implicit = false;
  return R().Allocate(std::move(t), result);
}

LONG CloseKey(HKEY key) {
  if (key >= HKEY_CLASSES_ROOT && key <= HKEY_DYN_DATA) return ERROR_SUCCESS;
  Guard g;
  return R().Free(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG DeleteKey(HKEY key, const char* subKey) {
  std::vector<std::string> parts;
  if (!subKey || !SplitPath(subKey, &parts) || parts.empty()) return ERROR_INVALID_PARAMETER;
  Guard g;
  Target t;
  Key* k = nullptr;
  if (LONG rc = Open(key, 0, &t, &k)) return rc;
  Key* victim = Walk(k, parts);
  if (!victim) return ERROR_FILE_NOT_FOUND;
  if (t.hive == kNoHive) return ERROR_ACCESS_DENIED;
  if (!victim->subkeys.empty()) return ERROR_ACCESS_DENIED;
  const FILETIME now = Now();
  return R().hives[t.hive].Commit([&](Key& tree, bool& changed) -> LONG {
    Key* parent = Walk(Walk(&tree, t.path), std::vector<std::string>(parts.begin(), parts.end() - 1));
    Key* v = parent ? parent->Find(parts.back()) : nullptr;
    if (!v) return ERROR_FILE_NOT_FOUND;
    if (!v->subkeys.empty()) return ERROR_ACCESS_DENIED;
    parent->Erase(parts.back());
    parent->time = now;
    changed = true;
    return ERROR_SUCCESS;
  });
}

LONG DeleteValue(HKEY key, const char* valueName) {
  const std::string name = valueName ? valueName : "";
  Guard g;
  Target t;
  Key* k = nullptr;
  if (LONG rc = Open(key, KEY_SET_VALUE, &t, &k)) return rc;
  if (!k->FindValue(name)) return ERROR_FILE_NOT_FOUND;
  if (t.hive == kNoHive) return ERROR_ACCESS_DENIED;
  const FILETIME now = Now();
  return R().hives[t.hive].Commit([&](Key& tree, bool& changed) -> LONG {
    Key* cur = Walk(&tree, t.path);
    if (!cur) return ERROR_KEY_DELETED;
    auto it = std::find_if(cur->values.begin(), cur->values.end(),
                           [&](const Value& v) { return fs::EqualNoCase(v.name, name); });
    if (it == cur->values.end()) return ERROR_FILE_NOT_FOUND;
    cur->values.erase(it);
    cur->time = now;
    changed = true;
    return ERROR_SUCCESS;
  });
}

LONG QueryValue(HKEY key, const char* valueName, DWORD* type, void* data, DWORD* size) {
  Guard g;
  Target t;
  Key* k = nullptr;
  if (LONG rc = Open(key, KEY_QUERY_VALUE, &t, &k)) return rc;
  Value* v = k->FindValue(valueName ? valueName : "");
  if (!v) return ERROR_FILE_NOT_FOUND;
  if (type) *type = v->type;
  return CopyOut(v->data, data, size);
}

LONG SetValue(HKEY key, const char* valueName, DWORD type, const void* data, DWORD size) {
  if (!data && size) return ERROR_INVALID_PARAMETER;
  const std::string name = valueName ? valueName : "";
  std::vector<std::uint8_t> bytes;
  if (size) bytes.assign(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size);
  Guard g;
  Target t;
  Key* k = nullptr;
  if (LONG rc = Open(key, KEY_SET_VALUE, &t, &k)) return rc;
  if (t.hive == kNoHive) return ERROR_ACCESS_DENIED;
  const FILETIME now = Now();
  return R().hives[t.hive].Commit([&](Key& tree, bool& changed) -> LONG {
    Key* cur = Base(tree, t, now, changed);
    if (!cur) return ERROR_KEY_DELETED;
    if (Value* v = cur->FindValue(name)) {
      if (v->type == type && v->data == bytes) return ERROR_SUCCESS;  // unchanged: no write
      v->type = type;
      v->data = std::move(bytes);
    } else {
      Value nv;
      nv.name = name;
      nv.type = type;
      nv.data = std::move(bytes);
      cur->values.push_back(std::move(nv));
    }
    cur->time = now;
    changed = true;
    return ERROR_SUCCESS;
  });
}

LONG EnumKey(HKEY key, DWORD index, std::string* name, std::string* className, FILETIME* lastWriteTime) {
  Guard g;
  Target t;
  Key* k = nullptr;
  if (LONG rc = Open(key, KEY_ENUMERATE_SUB_KEYS, &t, &k)) return rc;
  if (index >= k->subkeys.size()) return ERROR_NO_MORE_ITEMS;
  const Key& s = k->subkeys[index];
  if (name) *name = s.name;
  if (className) *className = s.cls;
  if (lastWriteTime) *lastWriteTime = s.time;
  return ERROR_SUCCESS;
}

LONG EnumValue(HKEY key, DWORD index, std::string* name, DWORD* type, void* data, DWORD* size) {
  Guard g;
  Target t;
  Key* k = nullptr;
  if (LONG rc = Open(key, KEY_QUERY_VALUE, &t, &k)) return rc;
  if (index >= k->values.size()) return ERROR_NO_MORE_ITEMS;
  const Value& v = k->values[index];
  if (name) *name = v.name;
  if (type) *type = v.type;
  if (!data && !size) return ERROR_SUCCESS;
  return CopyOut(v.data, data, size);
}

LONG QueryInfoKey(HKEY key, KeyInfo* info) {
  if (!info) return ERROR_INVALID_PARAMETER;
  Guard g;
  Target t;
  Key* k = nullptr;
  if (LONG rc = Open(key, KEY_QUERY_VALUE, &t, &k)) return rc;
  KeyInfo out;
  out.className = k->cls;
  out.subKeys = static_cast<DWORD>(k->subkeys.size());
  out.values = static_cast<DWORD>(k->values.size());
  for (const auto& s : k->subkeys) {
    out.maxSubKeyLen = std::max<DWORD>(out.maxSubKeyLen, static_cast<DWORD>(s.name.size()));
    out.maxClassLen = std::max<DWORD>(out.maxClassLen, static_cast<DWORD>(s.cls.size()));
  }
  for (const auto& v : k->values) {
    out.maxValueNameLen = std::max<DWORD>(out.maxValueNameLen, static_cast<DWORD>(v.name.size()));
    out.maxValueLen = std::max<DWORD>(out.maxValueLen, static_cast<DWORD>(v.data.size()));
  }
  out.lastWriteTime = k->time;
  *info = std::move(out);
  return ERROR_SUCCESS;
}

LONG FlushKey(HKEY key) {
  Guard g;
  Target t;
  Key* k = nullptr;
  return Open(key, 0, &t, &k);
}

std::string HiveFilePath(HKEY root) {
  switch (root) {
    case HKEY_CURRENT_USER: return R().hives[0].CurrentPath();
    case HKEY_LOCAL_MACHINE:
    case HKEY_CLASSES_ROOT: return R().hives[1].CurrentPath();
    default: return {};
  }
}

void DropCachedHives() {
  Guard g;
  for (auto& h : R().hives) h.Drop();
}

std::size_t OpenKeyCount() {
  Guard g;
  return R().OpenCount();
}

}  // namespace grum::reg
