#include "platform/lock/file_lock.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "tests/support/testsupport.h"

namespace {

using grum::lock::FileLock;
using grum::test::TempDir;
using grum::test::WriteFile;
using namespace std::chrono_literals;

TEST(FileLock, ASecondHolderWaitsForTheFirstAndThenGetsIt) {
  TempDir dir;
  const std::string file = dir.file("pos.tkx");
  WriteFile(file, "<root/>");
  FileLock first;
  ASSERT_EQ(first.Acquire(file, 0ms), FileLock::Result::Locked);
  EXPECT_TRUE(first.Held());
  FileLock second;
  EXPECT_EQ(second.Acquire(file, 100ms), FileLock::Result::Busy);  // flock excludes within one process too
  EXPECT_FALSE(second.Held());
  // Let go once the second one has found it held and waits.
  int waits = 0;
  second.SetStepHook([&](FileLock::Step step) {
    if (step == FileLock::Step::Waiting && ++waits == 1) first.Release();
  });
  EXPECT_EQ(second.Acquire(file, 10s), FileLock::Result::Locked);
  EXPECT_EQ(waits, 1);
  second.Release();
  EXPECT_EQ(first.Acquire(file, 0ms), FileLock::Result::Locked);  // free again
}

TEST(FileLock, ALockFollowsTheFileThatASaveRenamedIntoPlace) {
  // A save replaces the file by a rename. One that opened the old file must
  // not take its lock for the new one: between its open and its lock another
  // program renames a new file into place and takes that, and the saver lets
  // go of the old file. The waiter then gets the new file once the third one
  // lets go within its wait, and is refused when none is left.
  struct Case {
    const char* name;
    std::chrono::milliseconds wait;
    bool thirdLetsGo;
    FileLock::Result expected;
  };
  for (const Case& c : {Case{"the third lets go", 10s, true, FileLock::Result::Locked},
                        Case{"no time left", 0ms, false, FileLock::Result::Busy}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string file = dir.file("pos.tkx");
    WriteFile(file, "alt");
    FileLock saver;
    ASSERT_EQ(saver.Acquire(file, 0ms), FileLock::Result::Locked);
    FileLock third, waiter;
    int opened = 0;
    waiter.SetStepHook([&](FileLock::Step step) {
      if (step == FileLock::Step::Opened && ++opened == 1) {
        WriteFile(dir.file("neu.tmp"), "neu");
        ASSERT_EQ(std::rename(dir.file("neu.tmp").c_str(), file.c_str()), 0);
        ASSERT_EQ(third.Acquire(file, 0ms), FileLock::Result::Locked);  // nobody held the new file
        saver.Release();  // the old file is free now, but the path names the new one
      }
      if (step == FileLock::Step::Waiting && c.thirdLetsGo) third.Release();
    });
    EXPECT_EQ(waiter.Acquire(file, c.wait), c.expected);
    EXPECT_GE(opened, 1);
    if (c.expected == FileLock::Result::Locked) {
      // What it holds is the file the path names now.
      third.Release();
      FileLock probe;
      EXPECT_EQ(probe.Acquire(file, 0ms), FileLock::Result::Busy);
    }
  }
}

TEST(FileLock, OnlyRegularFilesAreLockedAndNothingBlocks) {
  TempDir dir;
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  FileLock lock;
  EXPECT_EQ(lock.Acquire(fifo, 0ms), FileLock::Result::NotRegular);  // no writer: a blocking open would hang
  EXPECT_EQ(lock.Acquire(dir.path().string(), 0ms), FileLock::Result::NotRegular);
  EXPECT_EQ(lock.Acquire("/dev/null", 0ms), FileLock::Result::NotRegular);
  EXPECT_EQ(lock.Acquire(dir.file("fehlt"), 0ms), FileLock::Result::Failed);
  EXPECT_FALSE(lock.Error().empty());
  EXPECT_FALSE(grum::lock::IsRegularFile(fifo));
  EXPECT_FALSE(grum::lock::IsRegularFile(dir.path().string()));
  WriteFile(dir.file("echt"), "x");
  EXPECT_TRUE(grum::lock::IsRegularFile(dir.file("echt")));
}

}  // namespace
