// Atomic replacement of files written piece by piece.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>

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

// A save never turns a FIFO, a folder or a socket into a plain file, also not
// through a link to one: the writer refuses before it writes anything.
TEST(AtomicFile, ATargetThatIsNotARegularFileIsRefused) {
  TempDir dir;
  const std::string fifo = dir.file("rohr");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const std::string link = dir.file("verweis.tkx");
  std::filesystem::create_symlink("rohr", link);
  const std::string folder = dir.file("ordner");
  std::filesystem::create_directory(folder);
  for (const std::string& target : {fifo, link, folder}) {
    std::string err;
    EXPECT_FALSE(grum::atomic::WriteFileAtomic(target, "neu", &err)) << target;
    EXPECT_EQ(grum::atomic::LastFailure(), grum::atomic::Failure::NotRegular) << target;
    EXPECT_NE(err.find("keine gewöhnliche Datei"), std::string::npos) << err;
  }
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(FilesIn(dir.path()), 3u) << "no temp file is left";
}

// A finished file put in place follows the writer's rules: a read-only or
// non-regular target is refused and the staged file stays for its owner to
// remove; an existing target's mode is kept; a new file gets the umask's mode.
TEST(AtomicFile, PlacingAFinishedFileKeepsTheTargetsModeAndRefusesWhatTheWriterRefuses) {
  TempDir dir;
  auto staged = [&](const std::string& name, const std::string& bytes) {
    const std::string p = dir.file(name);
    WriteFile(p, bytes);
    chmod(p.c_str(), 0600);
    return p;
  };
  auto mode = [](const std::string& p) {
    struct stat st {};
    stat(p.c_str(), &st);
    return st.st_mode & 07777;
  };
  const std::string readOnly = dir.file("bericht.rtf");
  WriteFile(readOnly, "alt");
  chmod(readOnly.c_str(), 0444);
  const std::string fifo = dir.file("rohr.rtf");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  struct Case {
    std::string target;
    grum::atomic::Failure failure;
  };
  for (const Case& c : {Case{readOnly, grum::atomic::Failure::ReadOnly}, Case{fifo, grum::atomic::Failure::NotRegular}}) {
    const std::string s = staged(".neu1", "neu");
    std::string err;
    EXPECT_FALSE(grum::atomic::PlaceFile(s, c.target, &err)) << c.target;
    EXPECT_EQ(grum::atomic::LastFailure(), c.failure) << c.target;
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(ReadFile(s), "neu") << "the staged file stays for its owner";
    std::filesystem::remove(s);
  }
  EXPECT_EQ(ReadFile(readOnly), "alt");
  EXPECT_EQ(mode(readOnly), 0444u);
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));

  const std::string shared = dir.file("geteilt.rtf");
  WriteFile(shared, "alt");
  chmod(shared.c_str(), 0664);
  ASSERT_TRUE(grum::atomic::PlaceFile(staged(".neu2", "neu"), shared));
  EXPECT_EQ(ReadFile(shared), "neu");
  EXPECT_EQ(mode(shared), 0664u);

  const mode_t old = umask(022);
  ASSERT_TRUE(grum::atomic::PlaceFile(staged(".neu3", "frisch"), dir.file("frisch.rtf")));
  umask(old);
  EXPECT_EQ(ReadFile(dir.file("frisch.rtf")), "frisch");
  EXPECT_EQ(mode(dir.file("frisch.rtf")), 0644u);
}

// A run killed between staging its report and putting it in place leaves
// ".grum-report-XXXXXX.rtf" beside the position; a later save clears it
// once it is older than an hour, like its own temp files.
TEST(AtomicFile, ReportsStagedByKilledRunsAreClearedWhenOld) {
  TempDir dir;
  auto make = [&](const std::string& name, long ageSeconds) {
    const std::string p = dir.file(name);
    WriteFile(p, "{\\rtf1 x}");
    struct timeval tv[2];
    gettimeofday(&tv[0], nullptr);
    tv[0].tv_sec -= ageSeconds;
    tv[1] = tv[0];
    utimes(p.c_str(), tv);
    return p;
  };
  const std::string stale = make(".grum-report-Ab12Cd.rtf", 7200);
  const std::string young = make(".grum-report-Ef34Gh.rtf", 60);
  const std::string other = make(".grum-report-Ab12Cd.tkx", 7200);
  const std::string longer = make(".grum-report-Ab12Cde.rtf", 7200);
  ASSERT_TRUE(grum::atomic::WriteFileAtomic(dir.file("pos.tkx"), "<root/>"));
  EXPECT_FALSE(std::filesystem::exists(stale));
  for (const auto& p : {young, other, longer}) EXPECT_TRUE(std::filesystem::exists(p)) << p;
}
