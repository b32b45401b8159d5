#include "platform/atomic/atomic_file.h"
#include "platform/loc/loc.h"
#include "platform/lock/file_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>
#include <new>
#include <stdexcept>

namespace grum::atomic {

namespace {
std::mutex g_hookMu;
std::function<bool(Stage)> g_hook;
thread_local Failure t_failure = Failure::None;

bool Fault(Stage s) {
  std::lock_guard lock(g_hookMu);
  return g_hook && g_hook(s);
}

std::string FolderOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

void SetErr(std::string* err, const std::string& what, const std::string& path, int e) {
  if (err) *err = what + " '" + path + "': " + grum::loc::SystemErrorText(e ? e : EIO);
}

// A name mkstemp gives for our pattern: the prefix and six letters or digits;
// or a report staged beside its position (".grum-report-XXXXXX.rtf") by a
// run that was killed before it put the report in place.
bool IsTempName(std::string_view name) {
  auto sixLettersOrDigits = [](std::string_view s) {
    if (s.size() != 6) return false;
    for (char c : s)
      if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
  };
  if (name.size() == kTempPrefix.size() + 6 && name.substr(0, kTempPrefix.size()) == kTempPrefix)
    return sixLettersOrDigits(name.substr(kTempPrefix.size()));
  constexpr std::string_view kReport = ".grum-report-", kRtf = ".rtf";
  return name.size() == kReport.size() + 6 + kRtf.size() && name.substr(0, kReport.size()) == kReport &&
         name.substr(name.size() - kRtf.size()) == kRtf && sixLettersOrDigits(name.substr(kReport.size(), 6));
}

// Read-only as an editor sees it: the owner has no write bit (this holds for
// root too), or the running user may not write the file.
bool IsReadOnly(const std::string& path, const struct stat& st) {
  if ((st.st_mode & S_IWUSR) == 0) return true;
  return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

// Whether an existing `target` (links followed already) may be replaced;
// sets the failure and *err when not.
bool MayReplace(const std::string& path, const std::string& target, const struct stat& st, std::string* err) {
  if (!S_ISREG(st.st_mode)) {
    t_failure = Failure::NotRegular;
    if (err) *err = "'" + path + "' ist keine gewöhnliche Datei (Ordner, FIFO oder Gerät); sie wird nicht ersetzt.";
    return false;
  }
  if (IsReadOnly(target, st)) {
    t_failure = Failure::ReadOnly;
    if (err) *err = "Die Datei '" + path + "' ist schreibgeschützt; sie wird nicht überschrieben.";
    return false;
  }
  return true;
}

// The mode and owner a replacement takes: those of the file it replaces, or
// the usual 0666 & ~umask for a new one.
void TakeModeOf(int fd, bool exists, const struct stat& st) {
  if (exists) {
    // Owner first: a change of owner clears the set-id bits that the mode then restores.
    if (fchown(fd, st.st_uid, st.st_gid) != 0) (void)!fchown(fd, static_cast<uid_t>(-1), st.st_gid);
    fchmod(fd, st.st_mode & 07777);
  } else {
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
  }
}

void SyncFolder(const std::string& folder) {
  int dfd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
}
}  // namespace

Failure LastFailure() { return t_failure; }

void SetFaultHook(std::function<bool(Stage)> hook) {
  std::lock_guard lock(g_hookMu);
  g_hook = std::move(hook);
}

std::string WriteTarget(const std::string& path) {
  std::string cur = path;
  // The kernel gives up after 40 links; so do we (a loop stays a link).
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (lstat(cur.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return cur;
    char buf[PATH_MAX];
    const ssize_t n = readlink(cur.c_str(), buf, sizeof buf - 1);
    if (n <= 0) return cur;
    std::string link(buf, static_cast<std::size_t>(n));
    cur = link.front() == '/' ? link : FolderOf(cur) + "/" + link;
  }
  return cur;
}

namespace {
// Removes the unheld files of `folder` that `take` accepts (by name and age).
template <class Take>
int RemoveUnheld(const std::string& folder, Take take) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return 0;
  int removed = 0;
  while (const dirent* e = readdir(dir)) {
    const std::string path = folder + "/" + e->d_name;
    struct stat st {};
    if (!IsTempName(e->d_name) || lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (!take(std::string_view(e->d_name), st)) continue;
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    // A running save holds the lock on its temp file until it is renamed or removed.
    struct stat held {};
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &held) == 0 && held.st_ino == st.st_ino &&
        held.st_dev == st.st_dev && unlink(path.c_str()) == 0)
      ++removed;
    close(fd);
  }
  closedir(dir);
  return removed;
}
}  // namespace

int RemoveStaleTempFiles(const std::string& folder, long maxAgeSeconds) {
  const std::time_t now = std::time(nullptr);
  return RemoveUnheld(folder, [&](std::string_view, const struct stat& st) { return now - st.st_mtime > maxAgeSeconds; });
}

int RemoveUnheldSaveFiles(const std::string& folder) {
  return RemoveUnheld(folder, [](std::string_view name, const struct stat&) { return name.starts_with(kTempPrefix); });
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* err) {
  return WriteFileAtomic(
      path, [bytes](const PieceSink& sink) { sink(bytes); }, err);
}

bool WriteFileAtomic(const std::string& path, const std::function<void(const PieceSink&)>& produce,
                     std::string* err) {
  t_failure = Failure::Io;
  // Through a link to the file it names: the link stays a link.
  const std::string target = WriteTarget(path);
  const std::string folder = FolderOf(target);
  struct stat st {};
  const bool exists = stat(target.c_str(), &st) == 0;
  if (exists && !MayReplace(path, target, st, err)) return false;
  RemoveStaleTempFiles(folder);
  std::string tmpl;
  int fd = -1;
  bool tempLocked = false;
  // The lock marks the temp file as belonging to a running save (see
  // RemoveUnheldSaveFiles). Another program may clear the file in the moment
  // between its creation and the lock: it then holds the lock briefly and
  // unlinks the file, and a new one is made.
  for (int attempt = 0; attempt < 8; ++attempt) {
    tmpl = folder + "/" + std::string(kTempPrefix) + "XXXXXX";
    fd = Fault(Stage::Open) ? (errno = EACCES, -1) : mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0) break;
    int r;
    while ((r = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    tempLocked = r == 0;
    struct stat mine {};
    if (!tempLocked || (fstat(fd, &mine) == 0 && mine.st_nlink > 0)) break;
    close(fd);
    fd = -1;
    errno = ENOENT;
  }
  if (fd < 0) {
    SetErr(err, "Temporäre Datei kann nicht angelegt werden in", folder, errno);
    return false;
  }
  TakeModeOf(fd, exists, st);
  auto fail = [&](const char* what, int e) {
    close(fd);
    unlink(tmpl.c_str());
    SetErr(err, what, path, e);
    return false;
  };
  int writeError = 0;
  // Written data is sent to the disk every few megabytes while the rest is
  // still being made, so the final fsync waits only for the last part.
  constexpr off_t kFlushEvery = off_t(8) << 20;
  off_t written = 0, flushed = 0;
  auto writeAll = [&](const char* p, std::size_t left) {
    while (left > 0 && !writeError) {
      if (Fault(Stage::Write)) {
        writeError = EIO;
        break;
      }
      ssize_t n = write(fd, p, left);
      if (n < 0) {
        if (errno == EINTR) continue;
        writeError = errno ? errno : EIO;
        break;
      }
      p += n;
      left -= static_cast<std::size_t>(n);
      written += n;
    }
    if (!writeError && written - flushed >= kFlushEvery) {
      sync_file_range(fd, flushed, written - flushed, SYNC_FILE_RANGE_WRITE);  // starts the writing only
      flushed = written;
    }
  };
  // Small pieces are gathered so that a document costs few system calls.
  constexpr std::size_t kChunk = 1 << 16;
  std::string buffer;
  // A producer that fails (out of memory while it formats) fails the save:
  // the temp file goes, the old file stays.
  try {
    produce([&](std::string_view piece) {
      if (writeError) return false;
      if (buffer.size() + piece.size() > kChunk) {
        writeAll(buffer.data(), buffer.size());
        buffer.clear();
      }
      if (piece.size() >= kChunk) {
        writeAll(piece.data(), piece.size());
      } else {
        if (buffer.capacity() < kChunk) buffer.reserve(kChunk);
        buffer.append(piece);
      }
      return writeError == 0;
    });
  } catch (const std::bad_alloc&) {
    return fail("Fehler beim Schreiben von", ENOMEM);
  } catch (const std::exception&) {
    return fail("Fehler beim Schreiben von", EIO);
  }
  writeAll(buffer.data(), buffer.size());
  if (writeError) return fail("Fehler beim Schreiben von", writeError);
  if (Fault(Stage::Sync) || fsync(fd) != 0) return fail("Fehler beim Schreiben von", errno);
  // A copy of the descriptor keeps the temp file locked through the rename,
  // so that a lock this process holds on the target goes over to the new
  // file without a moment in which another program could take it.
  const int keep = tempLocked ? fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
  auto dropKeep = [keep] {
    if (keep >= 0) close(keep);
  };
  if (close(fd) != 0) {
    int e = errno;
    dropKeep();
    unlink(tmpl.c_str());
    SetErr(err, "Fehler beim Schreiben von", path, e);
    return false;
  }
  // What stood at the target may have changed while the content was made:
  // checked again right before the rename.
  struct stat now {};
  const bool existsNow = stat(target.c_str(), &now) == 0;
  if (existsNow && !MayReplace(path, target, now, err)) {
    dropKeep();
    unlink(tmpl.c_str());
    return false;
  }
  if (Fault(Stage::Rename) || rename(tmpl.c_str(), target.c_str()) != 0) {
    int e = errno;
    dropKeep();
    unlink(tmpl.c_str());
    SetErr(err, "Datei kann nicht ersetzt werden:", path, e);
    return false;
  }
  if (existsNow && keep >= 0) grum::lock::FollowReplacement(now.st_dev, now.st_ino, keep);
  dropKeep();
  SyncFolder(folder);
  t_failure = Failure::None;
  if (err) err->clear();
  return true;
}

bool PlaceFile(const std::string& staged, const std::string& path, std::string* err) {
  t_failure = Failure::Io;
  const std::string target = WriteTarget(path);
  struct stat st {};
  const bool exists = stat(target.c_str(), &st) == 0;
  if (exists && !MayReplace(path, target, st, err)) return false;
  const int fd = open(staged.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    SetErr(err, "Datei kann nicht abgelegt werden:", path, errno);
    return false;
  }
  TakeModeOf(fd, exists, st);
  const bool synced = fsync(fd) == 0;
  const int e = errno;
  if (!synced) {
    close(fd);
    SetErr(err, "Fehler beim Schreiben von", path, e);
    return false;
  }
  // Locked through the rename, for a lock held on the target (see WriteFileAtomic).
  const bool locked = flock(fd, LOCK_EX | LOCK_NB) == 0;
  struct stat now {};
  const bool existsNow = stat(target.c_str(), &now) == 0;
  if (Fault(Stage::Rename) || rename(staged.c_str(), target.c_str()) != 0) {
    const int re = errno;
    if (re == EXDEV) {
      // A link into another file system: the file is written there anew,
      // atomically beside its target, from the staged bytes.
      std::string bytes;
      char buf[65536];
      bool read = lseek(fd, 0, SEEK_SET) == 0;
      for (ssize_t n; read && (n = ::read(fd, buf, sizeof buf)) != 0;) {
        if (n < 0) {
          read = errno == EINTR;
          continue;
        }
        bytes.append(buf, static_cast<std::size_t>(n));
      }
      close(fd);
      if (!read) {
        SetErr(err, "Datei kann nicht abgelegt werden:", path, errno);
        return false;
      }
      if (!WriteFileAtomic(path, bytes, err)) return false;
      unlink(staged.c_str());
      return true;
    }
    close(fd);
    SetErr(err, "Datei kann nicht ersetzt werden:", path, re);
    return false;
  }
  if (existsNow && locked) grum::lock::FollowReplacement(now.st_dev, now.st_ino, fd);
  close(fd);
  SyncFolder(FolderOf(target));
  t_failure = Failure::None;
  if (err) err->clear();
  return true;
}

}  // namespace grum::atomic
