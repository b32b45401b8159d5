// A lock held on a file across the process's own saves of it: a save
// replaces the file by a rename, and the lock must go over to the new file
// without a moment in which another program could take the path.
#include "platform/atomic/atomic_file.h"
#include "platform/lock/file_lock.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/testsupport.h"

namespace {

using grum::lock::FileLock;
using grum::test::ReadFile;
using grum::test::TempDir;
using grum::test::WriteFile;
using namespace std::chrono_literals;

ino_t InodeOfSavedFile(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_ino;
}

// Removes the writer's fault hook at the end of a test, also when it fails.
struct SaveFaultScope {
  explicit SaveFaultScope(grum::atomic::Stage stage) {
    grum::atomic::SetFaultHook([stage](grum::atomic::Stage s) { return s == stage; });
  }
  ~SaveFaultScope() { grum::atomic::SetFaultHook(nullptr); }
};

TEST(FileLockAcrossSaves, TheHolderKeepsThePathLockedThroughItsOwnSaves) {
  enum class How { Write, Place };
  struct Case {
    const char* name;
    How how;
    bool throughLink;
  };
  for (const Case& c : {Case{"written", How::Write, false}, Case{"written through a link", How::Write, true},
                        Case{"staged file put in place", How::Place, false},
                        Case{"staged file put in place through a link", How::Place, true}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string file = dir.file("pos.tkx");
    WriteFile(file, "alt");
    std::string path = file;
    if (c.throughLink) {
      path = dir.file("verweis.tkx");
      ASSERT_EQ(::symlink("pos.tkx", path.c_str()), 0);
    }
    FileLock holder;
    ASSERT_EQ(holder.Acquire(path, 0ms), FileLock::Result::Locked);
    // Two saves in a row: the lock follows each.
    for (const std::string content : {"neu", "neuer"}) {
      SCOPED_TRACE(content);
      const ino_t before = InodeOfSavedFile(file);
      std::string err;
      if (c.how == How::Write) {
        ASSERT_TRUE(grum::atomic::WriteFileAtomic(path, content, &err)) << err;
      } else {
        const std::string staged = dir.file(".staged.tmp");
        WriteFile(staged, content);
        ASSERT_TRUE(grum::atomic::PlaceFile(staged, path, &err)) << err;
      }
      ASSERT_EQ(ReadFile(file), content);
      ASSERT_NE(InodeOfSavedFile(file), before);  // a new file stands at the path
      EXPECT_TRUE(holder.Held());
      FileLock other;
      EXPECT_EQ(other.Acquire(path, 0ms), FileLock::Result::Busy);
      EXPECT_EQ(other.Acquire(file, 0ms), FileLock::Result::Busy);
    }
    if (c.throughLink) {
      EXPECT_TRUE(std::filesystem::is_symlink(path));
    }
    holder.Release();
    FileLock after;
    EXPECT_EQ(after.Acquire(path, 0ms), FileLock::Result::Locked);  // nothing else kept it
  }
}

TEST(FileLockAcrossSaves, SavesTheLockHasNoPartInLeaveItAsItWas) {
  TempDir dir;
  const std::string file = dir.file("pos.tkx");
  WriteFile(file, "alt");
  const std::string neighbour = dir.file("nachbar.tkx");
  WriteFile(neighbour, "n");
  FileLock holder;
  ASSERT_EQ(holder.Acquire(file, 0ms), FileLock::Result::Locked);

  // A failed save: the old file stays, and so does its lock.
  {
    SaveFaultScope fault(grum::atomic::Stage::Rename);
    std::string err;
    EXPECT_FALSE(grum::atomic::WriteFileAtomic(file, "neu", &err));
  }
  EXPECT_EQ(ReadFile(file), "alt");
  FileLock other;
  EXPECT_EQ(other.Acquire(file, 0ms), FileLock::Result::Busy);

  // Saves of files nobody here holds, a new one among them, leave them free.
  const std::string fresh = dir.file("neu.tkx");
  for (const std::string& target : {neighbour, fresh}) {
    SCOPED_TRACE(target);
    std::string err;
    ASSERT_TRUE(grum::atomic::WriteFileAtomic(target, "x", &err)) << err;
    EXPECT_EQ(other.Acquire(target, 0ms), FileLock::Result::Locked);
    other.Release();
  }
  EXPECT_EQ(other.Acquire(file, 0ms), FileLock::Result::Busy);  // still held
  EXPECT_TRUE(holder.Held());
}

// Whoever takes a position's lock next clears the temp files of saves that
// were killed beside it, however young: a running save holds its temp file
// locked, so an unheld one has no writer left. Staged reports, which their
// program does not hold, keep the age rule of the save.
TEST(FileLockAcrossSaves, TakingTheLockClearsUnheldSaveFilesOfAnyAge) {
  TempDir dir;
  const std::string file = dir.file("pos.tkx");
  WriteFile(file, "alt");
  auto make = [&](const std::string& name, long ageSeconds) {
    const std::string p = dir.file(name);
    WriteFile(p, std::string(1000, 'x'));
    struct timeval tv[2];
    gettimeofday(&tv[0], nullptr);
    tv[0].tv_sec -= ageSeconds;
    tv[1] = tv[0];
    utimes(p.c_str(), tv);
    return p;
  };
  struct Case {
    const char* name;
    long age;
    bool held;
    bool stays;
  };
  const Case cases[] = {
      {".grum-save-Kil1ed", 0, false, false},     // killed a moment ago
      {".grum-save-Kil2ed", 600, false, false},   // killed ten minutes ago
      {".grum-save-Old3ed", 7200, false, false},  // killed long ago
      {".grum-save-Run4ng", 0, true, true},       // a save still writing
      {".grum-save-Run5ng", 7200, true, true},    // a slow save still writing
      {".grum-report-Ab12Cd.rtf", 60, false, true},  // staged by a running calculation
      {".grum-save-toolong7", 0, false, true},       // not our pattern
      {"notizen.txt", 0, false, true},
  };
  std::vector<int> holders;
  for (const Case& c : cases) {
    const std::string p = make(c.name, c.age);
    if (!c.held) continue;
    const int fd = open(p.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    holders.push_back(fd);
  }
  FileLock lock;
  ASSERT_EQ(lock.Acquire(file, 0ms), FileLock::Result::Locked);
  for (const Case& c : cases)
    EXPECT_EQ(std::filesystem::exists(dir.file(c.name)), c.stays) << c.name;
  for (int fd : holders) close(fd);
  EXPECT_EQ(ReadFile(file), "alt");
}

}  // namespace
