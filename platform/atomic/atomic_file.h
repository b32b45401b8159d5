// Atomic file replacement: write a private temp file in the target's folder,
// fsync it, rename it over the target, fsync the folder. Either the old file
// stays intact or the new one is complete.
//
// The temp file is named ".grum-save-XXXXXX" (mkstemp) and its writer holds an
// advisory lock (flock) on it while it writes and through the rename, so that
// a lock this process holds on the replaced file goes over to the new one
// (grum::lock::FollowReplacement); PlaceFile does the same. A save removes
// leftovers of that pattern in its folder that are older than an hour and
// locked by nobody (a writer that was killed); whoever takes the lock of a
// position removes the unheld ones beside it at any age.
//
// A target that is a symbolic link is written through: the file it points to
// is replaced, the link stays. A target whose mode bits give its owner no write
// permission is read-only (also for root, as editors treat it), as is one the
// running user may not write: it is not replaced. Nor is a target that is not
// a regular file (a folder, FIFO, device or socket, also behind a link): a
// save must never turn a device node or a pipe into a plain file. The
// replacement keeps the old file's mode and, where the system allows, its
// owner and group; a new file gets 0666 minus the umask.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace grum::atomic {

// Why the last write of this thread failed.
enum class Failure {
  None,      // it did not
  ReadOnly,  // the target is read-only; nothing was written
  NotRegular,  // the target is a folder, FIFO, device or socket; nothing was written
  Io,        // anything else (temp file, write, sync, rename)
};
Failure LastFailure();

// Writes `bytes` to `path` atomically. On failure returns false, leaves the
// old file as it was, removes the temp file and describes the error in *err.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* err = nullptr);

// The same for content that is produced piece by piece and never held whole:
// `produce` hands each piece to the sink it is given, in order. After a failed
// write the sink answers false and ignores the rest; a producer should stop
// then. The call fails as above.
using PieceSink = std::function<bool(std::string_view piece)>;
bool WriteFileAtomic(const std::string& path, const std::function<void(const PieceSink&)>& produce,
                     std::string* err = nullptr);

// Puts the finished file `staged` (written beside the target, e.g. by
// WriteFileAtomic onto a private name) in the place of `path` under the
// rules above: through links, never over a read-only or non-regular target;
// it gets the mode (and where allowed the owner) of the file it replaces, or
// 0666 minus the umask. On failure `staged` is left where it is (the caller
// removes it) and the target stays as it was; LastFailure and *err say why.
bool PlaceFile(const std::string& staged, const std::string& path, std::string* err = nullptr);

// The file a write to `path` replaces: `path` itself, or for a symbolic link
// (also a chain of them) the file it finally points to, which need not exist.
std::string WriteTarget(const std::string& path);

// Removes the leftover temp files of killed saves in `folder`: names of the
// temp pattern (and reports staged as ".grum-report-XXXXXX.rtf" by a killed
// run), regular files, modified more than `maxAgeSeconds` ago and not locked
// by a running save. Returns how many went. Every save calls it.
int RemoveStaleTempFiles(const std::string& folder, long maxAgeSeconds = 3600);

// Removes the temp files of saves in `folder` that no running save holds,
// whatever their age: a save holds its temp file locked from its creation to
// its rename, so an unheld one is the leftover of a killed save. Called by
// whoever takes a position's lock (grum::lock::FileLock). Staged reports are
// not held by their program and keep the age rule above.
int RemoveUnheldSaveFiles(const std::string& folder);

// The pattern of the temp files, for messages and documentation.
inline constexpr std::string_view kTempPrefix = ".grum-save-";

// Stages at which tests can make a write fail.
enum class Stage { Open, Write, Sync, Rename };
// Installs a fault hook for tests: when it returns true for a stage, that
// stage fails as if the system call had failed. Pass nullptr to remove it.
void SetFaultHook(std::function<bool(Stage)> hook);

}  // namespace grum::atomic
