// Atomic replacement of files written piece by piece.
#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>

#include "platform/atomic/atomic_file.h"
#include "tests/support/testsupport.h"

using grum::test::ReadFile;
using grum::test::TempDir;
using grum::test::WriteFile;

namespace {

// Pieces of every size class: tiny, just under the gathering size, and larger than it.
void Produce(const grum::atomic::PieceSink& sink) {
  sink("<?xml?>\n");
  sink(std::string(65535, 'a'));
  sink("");
  sink(std::string(3, 'b'));
  sink(std::string(200000, 'c'));
  sink("end");
}

std::string Expected() {
  return "<?xml?>\n" + std::string(65535, 'a') + std::string(3, 'b') + std::string(200000, 'c') + "end";
}

std::size_t FilesIn(const std::filesystem::path& dir) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

}  // namespace

TEST(AtomicFile, PiecesArriveWholeAndInOrder) {
  TempDir dir;
  const std::string path = dir.file("out.tkx");
  std::string err = "stale";
  ASSERT_TRUE(grum::atomic::WriteFileAtomic(path, Produce, &err));
  EXPECT_EQ(err, "");
  EXPECT_EQ(ReadFile(path), Expected());
  ASSERT_TRUE(grum::atomic::WriteFileAtomic(path, [](const grum::atomic::PieceSink&) {}, nullptr));
  EXPECT_EQ(ReadFile(path), "") << "no pieces: an empty file";
}

TEST(AtomicFile, AFailedWriteInTheMiddleKeepsTheOldFile) {
  TempDir dir;
  const std::string path = dir.file("out.tkx");
  WriteFile(path, "old");
  int writes = 0;
  // The first block goes out, the second fails.
  grum::atomic::SetFaultHook(
      [&writes](grum::atomic::Stage s) { return s == grum::atomic::Stage::Write && ++writes == 2; });
  int piecesAfterFailure = 0;
  std::string err;
  const bool ok = grum::atomic::WriteFileAtomic(
      path,
      [&](const grum::atomic::PieceSink& sink) {
        Produce(sink);
        sink("more");  // accepted and dropped: the write has already failed
        ++piecesAfterFailure;
      },
      &err);
  grum::atomic::SetFaultHook(nullptr);
  EXPECT_FALSE(ok);
  EXPECT_GE(writes, 2);
  EXPECT_EQ(piecesAfterFailure, 1);
  EXPECT_NE(err.find(path), std::string::npos) << err;
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(FilesIn(dir.path()), 1u) << "no temp file left behind";
}

TEST(AtomicFile, AfterAFailedWriteTheSinkTellsTheProducerToStop) {
  TempDir dir;
  const std::string path = dir.file("out.tkx");
  grum::atomic::SetFaultHook([](grum::atomic::Stage s) { return s == grum::atomic::Stage::Write; });
  std::vector<bool> answers;
  const bool ok = grum::atomic::WriteFileAtomic(
      path,
      [&](const grum::atomic::PieceSink& sink) {
        answers.push_back(sink("small"));
        answers.push_back(sink(std::string(200000, 'c')));  // written at once, and it fails
        answers.push_back(sink("more"));
      },
      nullptr);
  grum::atomic::SetFaultHook(nullptr);
  EXPECT_FALSE(ok);
  EXPECT_EQ(answers, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(grum::atomic::LastFailure(), grum::atomic::Failure::Io);
  EXPECT_EQ(FilesIn(dir.path()), 0u);
}

TEST(AtomicFile, AProducerThatThrowsFailsTheSaveAndKeepsTheOldFile) {
  TempDir dir;
  const std::string path = dir.file("out.tkx");
  WriteFile(path, "old");
  std::string err;
  // Out of memory half way through formatting, and any other failure of the producer.
  EXPECT_FALSE(grum::atomic::WriteFileAtomic(
      path,
      [](const grum::atomic::PieceSink& sink) {
        Produce(sink);
        throw std::bad_alloc();
      },
      &err));
  EXPECT_NE(err.find(path), std::string::npos) << err;
  EXPECT_FALSE(grum::atomic::WriteFileAtomic(
      path, [](const grum::atomic::PieceSink&) { throw std::runtime_error("kaputt"); }, nullptr));
  EXPECT_EQ(grum::atomic::LastFailure(), grum::atomic::Failure::Io);
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(FilesIn(dir.path()), 1u) << "no temp file left behind";
}
