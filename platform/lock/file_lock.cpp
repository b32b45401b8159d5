#include "platform/lock/file_lock.h"
#include "platform/loc/loc.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace grum::lock {

namespace {
// How often a waiting lock tries again.
constexpr std::chrono::milliseconds kPoll{50};
}  // namespace

FileLock::~FileLock() { Release(); }

void FileLock::Release() {
  if (fd_ >= 0) ::close(fd_);  // closing the descriptor lets go of the lock
  fd_ = -1;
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
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      // A save may have renamed a new file over the one just locked: the
      // lock counts only while the path still names this file.
      struct stat now {};
      if (::stat(path.c_str(), &now) == 0 && now.st_dev == held.st_dev && now.st_ino == held.st_ino) {
        fd_ = fd;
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
    std::this_thread::sleep_for(kPoll);
  }
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace grum::lock
