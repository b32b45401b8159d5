#include "platform/lock/file_lock.h"
#include "platform/atomic/atomic_file.h"
#include "platform/loc/loc.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace grum::lock {

namespace {
// How often a waiting lock tries again.
constexpr std::chrono::milliseconds kPoll{50};

// The FileLocks of this process that hold a lock, for FollowReplacement. The
// mutex also guards their descriptors, which a save on another thread may
// exchange.
std::mutex g_heldMu;
std::vector<FileLock*> g_held;
// The holder of a position's lock clears the temp files that killed saves
// left beside it; one still being written is held by its save and stays.
void ClearKilledSaves(const std::string& path) {
  const std::string target = grum::atomic::WriteTarget(path);
  const std::size_t slash = target.rfind('/');
  grum::atomic::RemoveUnheldSaveFiles(slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash));
}
}  // namespace

FileLock::~FileLock() { Release(); }

void FileLock::Release() {
  std::lock_guard guard(g_heldMu);
  if (fd_ >= 0) {
    ::close(fd_);  // closing the descriptor lets go of the lock
    std::erase(g_held, this);
  }
  fd_ = -1;
}

bool FileLock::Held() const {
  std::lock_guard guard(g_heldMu);
  return fd_ >= 0;
}

FileLock::Result FileLock::Acquire(const std::string& path, std::chrono::milliseconds wait) {
  Release();
  error_.clear();
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    // Non-blocking, so that a FIFO never stalls the open; only regular files
    // are kept.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
      error_ = grum::loc::SystemErrorText(errno);
      return Result::Failed;
    }
    struct stat held {};
    if (::fstat(fd, &held) != 0) {
      error_ = grum::loc::SystemErrorText(errno);
      ::close(fd);
      return Result::Failed;
    }
    if (!S_ISREG(held.st_mode)) {
      ::close(fd);
      return Result::NotRegular;
    }
    Notify(Step::Opened);
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      // A save may have renamed a new file over the one just locked: the
      // lock counts only while the path still names this file.
      struct stat now {};
      if (::stat(path.c_str(), &now) == 0 && now.st_dev == held.st_dev && now.st_ino == held.st_ino) {
        std::lock_guard guard(g_heldMu);
        fd_ = fd;
        dev_ = held.st_dev;
        ino_ = held.st_ino;
        g_held.push_back(this);
        ClearKilledSaves(path);
        return Result::Locked;
      }
      ::close(fd);
      if (std::chrono::steady_clock::now() >= deadline) return Result::Busy;
      continue;
    }
    const int e = errno;
    ::close(fd);
    if (e != EWOULDBLOCK && e != EINTR) {
      error_ = grum::loc::SystemErrorText(e);
      return Result::Failed;
    }
    if (std::chrono::steady_clock::now() >= deadline) return Result::Busy;
    Notify(Step::Waiting);
    std::this_thread::sleep_for(kPoll);
  }
}

void FollowReplacement(dev_t dev, ino_t ino, int lockedFd) {
  struct stat now {};
  if (::fstat(lockedFd, &now) != 0) return;
  std::lock_guard guard(g_heldMu);
  for (FileLock* lock : g_held) {
    if (lock->dev_ != dev || lock->ino_ != ino) continue;
    // A copy of the descriptor shares its lock; without one the holder keeps
    // the old file's lock, as before the save.
    const int copy = ::fcntl(lockedFd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) continue;
    ::close(lock->fd_);
    lock->fd_ = copy;
    lock->dev_ = now.st_dev;
    lock->ino_ = now.st_ino;
  }
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace grum::lock
