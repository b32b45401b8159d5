// The files `grum report` puts beside a position: the report and the separate
// reinforcement chapter are staged and put in place only after the position
// is saved, under the atomic writer's rules for what they replace.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/app/grum_process.h"

namespace fs = std::filesystem;
using grum::app::testing::GrumProcessTest;
using grum::app::testing::GrumRun;

namespace {

unsigned ModeOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

class ReportFilesE2E : public GrumProcessTest {
 protected:
  // The two-span example, its reinforcement chapter in a file of its own when `separate`.
  std::string Example(const std::string& name, bool separate) {
    std::string bytes = grum::test::ReadFile(grum::test::SourcePath("examples/zweifeldtraeger.tkx"));
    if (separate) bytes = std::regex_replace(bytes, std::regex(R"(bSeparateFile="0")"), R"(bSeparateFile="1")");
    const std::string path = home_.file(name);
    grum::test::WriteFile(path, bytes);
    chmod(path.c_str(), 0644);
    return path;
  }
  // Nothing staged is left beside the position.
  void ExpectNoStagedFiles() {
    for (const auto& e : fs::directory_iterator(home_.path()))
      EXPECT_EQ(e.path().filename().string().rfind(".grum-", 0), std::string::npos) << e.path();
  }
};

// Umask for the programs the test starts, restored afterwards.
struct ScopedUmask {
  explicit ScopedUmask(mode_t m) : old(umask(m)) {}
  ~ScopedUmask() { umask(old); }
  mode_t old;
};

}  // namespace

// A run that cannot save its position (here: the position is read-only, as a
// run killed before its save would leave it) leaves the old reinforcement
// file beside the old position and report; once the position is saved the
// new file takes its place.
TEST_F(ReportFilesE2E, TheSeparateReinforcementFileIsPlacedOnlyAfterThePositionIsSaved) {
  const std::string pos = Example("balken.tkx", true);
  const std::string bew = home_.file("balken.bew.rtf");
  const std::string rtf = home_.file("balken.rtf");
  const std::string oldBew = "{\\rtf1\\ansi die alte Bewehrung\\par}";
  const std::string oldRtf = "{\\rtf1\\ansi der alte Bericht\\par}";
  grum::test::WriteFile(bew, oldBew);
  grum::test::WriteFile(rtf, oldRtf);
  chmod(pos.c_str(), 0444);
  const std::string oldPos = grum::test::ReadFile(pos);
  const GrumRun stopped = Grum("report --alle '" + pos + "'", "", 600);
  EXPECT_EQ(stopped.code, 3) << stopped.out;
  EXPECT_EQ(grum::test::ReadFile(pos), oldPos);
  EXPECT_EQ(grum::test::ReadFile(bew), oldBew);
  EXPECT_EQ(grum::test::ReadFile(rtf), oldRtf);
  ExpectNoStagedFiles();

  chmod(pos.c_str(), 0644);
  const GrumRun r = Grum("report --alle '" + pos + "'", "", 600);
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(grum::test::ReadFile(bew).find("Statisch erforderliche Bewehrung f"), std::string::npos);
  EXPECT_NE(grum::test::ReadFile(rtf), oldRtf);
  ExpectNoStagedFiles();
}

// The report replaces no read-only file (exit code 4, the file as it was),
// keeps the mode of the one it replaces and gives a new one the umask's mode,
// like every file the program saves; so does the reinforcement file.
TEST_F(ReportFilesE2E, TheReportFollowsTheWritersRulesForModeAndReadOnlyFiles) {
  ScopedUmask mask(022);
  const struct {
    const char* name;
    int existing;  // mode of an existing report, -1 for none
    int code;
    unsigned after;
  } kCases[] = {
      {"schreibgeschuetzt", 0444, 4, 0444},
      {"gruppe", 0640, 0, 0640},
      {"neu", -1, 0, 0644},
  };
  for (const auto& c : kCases) {
    const std::string pos = Example(std::string(c.name) + ".tkx", true);
    const std::string rtf = home_.file(std::string(c.name) + ".rtf");
    const std::string old = "{\\rtf1\\ansi alt\\par}";
    if (c.existing >= 0) {
      grum::test::WriteFile(rtf, old);
      chmod(rtf.c_str(), static_cast<mode_t>(c.existing));
    }
    const GrumRun r = Grum("report '" + pos + "'", "", 600);
    EXPECT_EQ(r.code, c.code) << c.name << "\n" << r.out;
    ASSERT_TRUE(fs::exists(rtf)) << c.name;
    EXPECT_EQ(ModeOf(rtf), c.after) << c.name;
    if (c.code == 4) {
      EXPECT_EQ(grum::test::ReadFile(rtf), old) << c.name;
      EXPECT_NE(r.out.find("schreibgeschützt"), std::string::npos) << r.out;
    } else {
      EXPECT_NE(grum::test::ReadFile(rtf), old) << c.name;
    }
    EXPECT_EQ(ModeOf(home_.file(std::string(c.name) + ".bew.rtf")), 0644u) << c.name;
  }
  ExpectNoStagedFiles();
}

// `calc` places its report under the same rules as `report`: a read-only or
// not regular POSITION.rtf is not replaced, and then the run is no success
// (exit code 4, the missing report named); the results are saved.
TEST_F(ReportFilesE2E, CalcFailsWhenItsReportCannotBePlaced) {
  const std::string pos = Example("balken.tkx", false);
  const std::string rtf = home_.file("balken.rtf");
  const std::string old = "{\\rtf1\\ansi alt\\par}";
  grum::test::WriteFile(rtf, old);
  chmod(rtf.c_str(), 0444);
  const GrumRun r = Grum("calc '" + pos + "'", "", 600);
  EXPECT_EQ(r.code, 4) << r.out;
  EXPECT_NE(r.out.find("Berechnet und gespeichert."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Der Bericht " + rtf + " fehlt"), std::string::npos) << r.out;
  EXPECT_EQ(grum::test::ReadFile(rtf), old);
  // The results were saved: a second run reuses them, and still has no report.
  const GrumRun again = Grum("calc '" + pos + "'", "", 600);
  EXPECT_EQ(again.code, 4) << again.out;
  EXPECT_NE(again.out.find("Eingabe unverändert"), std::string::npos) << again.out;
  ExpectNoStagedFiles();

  fs::remove(rtf);
  fs::create_directory(rtf);
  EXPECT_EQ(Grum("calc '" + pos + "'", "", 600).code, 4);
  EXPECT_TRUE(fs::is_directory(rtf));
  ExpectNoStagedFiles();
}

// POSITION.rtf as a link into another folder is written through, as a
// linked position is saved through its link: the link stays, the file it
// names gets the report and keeps its mode; nothing is left in either folder.
TEST_F(ReportFilesE2E, AReportLinkedIntoAnotherFolderIsWrittenThrough) {
  const std::string pos = Example("balken.tkx", false);
  const std::string rtf = home_.file("balken.rtf");
  std::vector<fs::path> folders = {home_.path() / "berichte"};
  // Another file system where one is at hand: the report is written there anew.
  if (struct stat a {}, b {}; stat("/dev/shm", &a) == 0 && stat(home_.path().c_str(), &b) == 0 && a.st_dev != b.st_dev)
    folders.push_back(fs::path("/dev/shm") / ("grum-bericht-" + std::to_string(getpid())));
  for (const fs::path& folder : folders) {
    SCOPED_TRACE(folder.string());
    fs::create_directories(folder);
    const std::string target = (folder / "ziel.rtf").string();
    const std::string old = "{\\rtf1\\ansi alt\\par}";
    grum::test::WriteFile(target, old);
    chmod(target.c_str(), 0604);
    fs::remove(rtf);
    fs::create_symlink(target, rtf);
    const GrumRun r = Grum("report '" + pos + "'", "", 600);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(fs::is_symlink(rtf));
    EXPECT_NE(grum::test::ReadFile(target).find("\\rtf1"), std::string::npos);
    EXPECT_NE(grum::test::ReadFile(target), old);
    EXPECT_EQ(ModeOf(target), 0604u);
    for (const auto& e : fs::directory_iterator(folder))
      EXPECT_EQ(e.path().filename().string().rfind(".grum-", 0), std::string::npos) << e.path();
    ExpectNoStagedFiles();
    if (folder.string().rfind("/dev/shm", 0) == 0) fs::remove_all(folder);
  }
}
