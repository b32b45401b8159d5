// Advisory locks on files between processes (flock): a program that reads a
// file, works on it and saves it holds the lock from the read to the save, so
// a second program on the same file waits or refuses instead of losing the
// first one's save.
//
// The lock is taken on the file the path names, following links. A save
// replaces the file by renaming a new one over it, so a lock taken on the old
// file would guard nothing: after taking the lock, the path is checked to
// still name the locked file, and the lock is taken again on the new one when
// it does not. A save of this process (platform/atomic) renames its new file
// into place already locked and hands that lock to the FileLock that held the
// old file (FollowReplacement), so the holder keeps the path locked across
// its own saves without a moment in which another program could take it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>

namespace grum::lock {

class FileLock {
 public:
  enum class Result {
    Locked,      // held until Release or the end of the object
    Busy,        // another process (or another FileLock) held it for the whole wait
    NotRegular,  // the path names a folder, FIFO, device or socket; nothing was read
    Failed,      // missing or not readable; Error() says why
  };

  FileLock() = default;
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Takes an exclusive lock on the file at `path`, waiting up to `wait` for
  // another holder to let go. A lock held by this object is released first.
  Result Acquire(const std::string& path, std::chrono::milliseconds wait);
  void Release();
  bool Held() const;
  // Why the last Acquire failed (system error text).
  const std::string& Error() const { return error_; }

  // The steps of Acquire at which a hook set here is called, so that a test
  // can act between them instead of waiting for time to pass.
  enum class Step {
    Opened,   // the file the path names is open and about to be locked
    Waiting,  // another holder has it; the pause before the next try begins
  };
  void SetStepHook(std::function<void(Step)> hook) { hook_ = std::move(hook); }

 private:
  friend void FollowReplacement(dev_t, ino_t, int);
  void Notify(Step s) const {
    if (hook_) hook_(s);
  }

  int fd_ = -1;
  dev_t dev_ = 0;  // the locked file, while fd_ is open
  ino_t ino_ = 0;
  std::string error_;
  std::function<void(Step)> hook_;
};

// Called by a save right after it renamed a new file over the file (`dev`,
// `ino`), with a descriptor of the new file that holds an exclusive flock on
// it: a FileLock of this process that holds the replaced file goes over to
// the new one (it shares the descriptor's lock, which so never lapses). The
// caller keeps and closes its own descriptor.
void FollowReplacement(dev_t dev, ino_t ino, int lockedFd);

// Whether `path` names a regular file, following links. False for a missing
// path, a folder, a FIFO, a device or a socket; nothing is opened.
bool IsRegularFile(const std::string& path);

}  // namespace grum::lock
