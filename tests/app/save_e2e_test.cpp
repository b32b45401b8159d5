// `grum calc` and the position file as a file: read-only positions, links,
// nesting too deep to read, and leftovers of killed saves.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/app/grum_process.h"

namespace fs = std::filesystem;
using namespace grum::beam::testing;
using grum::app::testing::GrumProcessTest;
using grum::app::testing::GrumRun;

namespace {

class SaveE2E : public GrumProcessTest {
 protected:
  std::string OneSpan(const std::string& name) {
    CGrumData g;
    MakeCalcBeam(g, {6.0}, 30.0, 60.0, 4);
    g.BetonID = 3;
    SetLoadCases(g, {1});
    AddLineLoad(g, 1, 0, 20.0, 0.0, 6.0);
    return Save(g, name);
  }
};

}  // namespace

// A position without write permission for its owner is read-only, also for
// root: the calculation is not saved, exit code 3, the file stays as it was.
TEST_F(SaveE2E, AReadOnlyPositionIsNotOverwritten) {
  const std::string file = OneSpan("schreibgeschuetzt.tkx");
  chmod(file.c_str(), 0444);
  const std::string before = grum::test::ReadFile(file);
  const GrumRun r = Grum("calc '" + file + "'");
  EXPECT_EQ(r.code, 3) << r.out;
  EXPECT_NE(r.out.find("schreibgeschützt"), std::string::npos) << r.out;
  EXPECT_EQ(grum::test::ReadFile(file), before);
  struct stat st {};
  stat(file.c_str(), &st);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
}

// A position reached through a symbolic link is saved into the file the link
// names; the link stays, and so does the file's mode.
TEST_F(SaveE2E, APositionBehindALinkIsSavedThroughIt) {
  fs::create_directories(home_.path() / "projekt");
  const std::string real = OneSpan("projekt/einfeld.tkx");
  chmod(real.c_str(), 0640);
  const std::string link = home_.file("verweis.tkx");
  fs::create_symlink("projekt/einfeld.tkx", link);
  const GrumRun r = Grum("calc '" + link + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_NE(grum::test::ReadFile(real).find("<result"), std::string::npos);
  struct stat st {};
  stat(real.c_str(), &st);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Nesting far beyond any position is refused at reading, naming file and line.
TEST_F(SaveE2E, ADeeplyNestedPositionIsRefusedWithFileAndLine) {
  const std::string file = home_.file("tief.tkx");
  std::string bytes = "<?xml version=\"1.0\"?>\n<root progname=\"GRUM\" modulename=\"\" version=\"1.00\">\n<result>\n";
  for (int i = 0; i < 20000; ++i) bytes += "<g>";
  for (int i = 0; i < 20000; ++i) bytes += "</g>";
  bytes += "\n</result>\n</root>\n";
  grum::test::WriteFile(file, bytes);
  const GrumRun r = Grum("calc '" + file + "'");
  EXPECT_EQ(r.code, 2) << r.out.substr(0, 2000);
  EXPECT_NE(r.out.find("tief.tkx"), std::string::npos) << r.out.substr(0, 2000);
  EXPECT_NE(r.out.find("zu tief verschachtelt"), std::string::npos) << r.out.substr(0, 2000);
  EXPECT_NE(r.out.find("Zeile 4"), std::string::npos) << r.out.substr(0, 2000);
  EXPECT_EQ(grum::test::ReadFile(file), bytes);
}

// The calculation, which holds the position's lock, clears the leftovers of
// killed saves beside it, of any age; a save still writing holds its file.
TEST_F(SaveE2E, ASaveRemovesStaleTempFilesOfKilledSaves) {
  const std::string file = OneSpan("einfeld.tkx");
  const std::string stale = home_.file(".grum-save-x1Y2z3");
  grum::test::WriteFile(stale, std::string(100000, '<'));
  struct timeval tv[2];
  gettimeofday(&tv[0], nullptr);
  tv[0].tv_sec -= 2 * 3600;
  tv[1] = tv[0];
  utimes(stale.c_str(), tv);
  const std::string young = home_.file(".grum-save-a1B2c3");
  grum::test::WriteFile(young, "<");
  const std::string running = home_.file(".grum-save-r1U2n3");
  grum::test::WriteFile(running, "<");
  const int held = ::open(running.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  const GrumRun r = Grum("calc '" + file + "'");
  ::close(held);
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_FALSE(fs::exists(young)) << "no save holds it: a killed one left it";
  EXPECT_TRUE(fs::exists(running)) << "a save still running holds it";
}
