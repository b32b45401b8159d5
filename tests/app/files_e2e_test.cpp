// The program against hostile files and a busy machine: positions that are no
// regular files, a position held by another program, counts beyond the
// model's limits, a failed calculation beside a good report, a suite home
// without the program's data, and wrong command lines.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>

#include "platform/lock/file_lock.h"
#include "tests/app/grum_process.h"

namespace fs = std::filesystem;
using namespace grum::beam::testing;
using grum::app::testing::GrumProcessTest;
using grum::app::testing::GrumRun;

namespace {

constexpr int kC25Index = 3;  // C25/30 of EC2

class FilesE2E : public GrumProcessTest {
 protected:
  // A two-span beam that calculates.
  static void TwoSpans(CGrumData& g) {
    MakeCalcBeam(g, {5.0, 5.0}, 30.0, 60.0, 5);
    g.BetonID = kC25Index;
    SetLoadCases(g, {1});
    AddLineLoad(g, 1, 0, 10.0, 0.0, 5.0);
    g.num_Last = 1;
  }
};

bool HasPart(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(FilesE2E, AnythingButARegularFileIsRefusedBeforeItIsRead) {
  const std::string folder = home_.file("ordner.tkx");
  fs::create_directories(folder);
  const std::string fifo = home_.file("fifo.tkx");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string linkToFolder = home_.file("verweis.tkx");
  fs::create_directory_symlink(folder, linkToFolder);
  const std::string dangling = home_.file("ins-leere.tkx");
  fs::create_symlink(home_.file("gibt-es-nicht.tkx"), dangling);
  for (const std::string& path : {folder, fifo, linkToFolder, std::string("/dev/zero")}) {
    for (const char* command : {"calc", "report", "info", "calc --report", "report --alle"}) {
      SCOPED_TRACE(std::string(command) + " " + path);
      // A FIFO that is opened for reading blocks: the short limit fails the test instead.
      const GrumRun r = Grum(std::string(command) + " '" + path + "'", "", 20);
      EXPECT_EQ(r.code, 2) << r.out;
      EXPECT_TRUE(HasPart(r.out, "Keine gewöhnliche Datei")) << r.out;
      EXPECT_TRUE(HasPart(r.out, path)) << r.out;
      EXPECT_FALSE(HasPart(r.out, "bad_alloc")) << r.out;
    }
  }
  // A link without a target is a missing file.
  const GrumRun r = Grum("calc '" + dangling + "'", "", 20);
  EXPECT_EQ(r.code, 2) << r.out;
  EXPECT_TRUE(HasPart(r.out, "gibt es nicht: die symbolische Verknüpfung zeigt ins Leere")) << r.out;
  // A link to a regular file is read through.
  CGrumData g;
  TwoSpans(g);
  const std::string pos = Save(g, "echt.tkx");
  const std::string link = home_.file("link.tkx");
  fs::create_symlink(pos, link);
  EXPECT_EQ(Grum("info '" + link + "'", "", 60).code, 0);
}

TEST_F(FilesE2E, ASecondProgramOnTheSamePositionWaitsThenRefuses) {
  CGrumData g;
  TwoSpans(g);
  const std::string pos = Save(g, "belegt.tkx");
  const std::string before = grum::test::ReadFile(pos);
  {
    // Another program holds the position for longer than the wait.
    grum::lock::FileLock other;
    ASSERT_EQ(other.Acquire(pos, std::chrono::milliseconds(0)), grum::lock::FileLock::Result::Locked);
    for (const char* command : {"calc", "report --alle"}) {
      SCOPED_TRACE(command);
      const GrumRun r = Grum(std::string(command) + " '" + pos + "'");
      EXPECT_EQ(r.code, 5) << r.out;
      EXPECT_TRUE(HasPart(r.out, "anderen Programm")) << r.out;
      EXPECT_TRUE(HasPart(r.out, pos)) << r.out;
      EXPECT_EQ(grum::test::ReadFile(pos), before);
      EXPECT_FALSE(fs::exists(home_.file("belegt.rtf")));
    }
  }
  {
    // One that lets go within the wait: the second run goes on after it. It
    // lets go once the run has tried the lock: the run's try opens the
    // position and closes it again when the lock is refused.
    grum::lock::FileLock other;
    ASSERT_EQ(other.Acquire(pos, std::chrono::milliseconds(0)), grum::lock::FileLock::Result::Locked);
    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, pos.c_str(), IN_CLOSE_NOWRITE), 0);
    auto run = std::async(std::launch::async, [&] { return Grum("calc '" + pos + "'"); });
    bool tried = false;
    while (!tried && run.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      pollfd ready{watch, POLLIN, 0};
      tried = poll(&ready, 1, 100) > 0;  // the period only looks again whether the run ended
    }
    other.Release();
    close(watch);
    const GrumRun r = run.get();
    EXPECT_TRUE(tried) << r.out;
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(grum::test::ReadFile(pos), before);
  }
}

TEST_F(FilesE2E, AFailedCalculationLeavesTheLastGoodReport) {
  CGrumData g;
  TwoSpans(g);
  const std::string pos = Save(g, "bericht.tkx");
  const std::string rtf = home_.file("bericht.rtf");
  ASSERT_EQ(Grum("report '" + pos + "'").code, 0);
  const std::string goodReport = grum::test::ReadFile(rtf);
  ASSERT_TRUE(HasPart(goodReport, "Lastkollektive"));

  // The system turns kinematic (no support holds it): the calculation stops.
  for (CSupport& s : g.Lager) s.cz = 0.0;
  const std::string positionBefore = [&] {
    Save(g, "bericht.tkx");
    return grum::test::ReadFile(pos);
  }();
  for (const char* command : {"report", "report --alle", "calc --report", "calc"}) {
    SCOPED_TRACE(command);
    const GrumRun r = Grum(std::string(command) + " '" + pos + "'");
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_TRUE(HasPart(r.out, "System kinematisch")) << r.out;
    EXPECT_EQ(grum::test::ReadFile(rtf), goodReport);
    EXPECT_EQ(grum::test::ReadFile(pos), positionBefore);
  }
  // Nothing staged is left beside the position.
  for (const auto& e : fs::directory_iterator(home_.path()))
    EXPECT_FALSE(HasPart(e.path().filename().string(), ".grum-")) << e.path();
}

TEST_F(FilesE2E, CountsBeyondTheLimitsStopTheCalculationAndKeepTheFile) {
  // 1001 fields, one more than a beam may have: reading cuts the input, so
  // a calculation would save the cut position over the whole one.
  CGrumData g;
  MakeCalcBeam(g, std::vector<double>(1001, 1.0), 30.0, 60.0, 1);
  g.BetonID = kC25Index;
  SetLoadCases(g, {1});
  AddLineLoad(g, 1, 0, 10.0, 0.0, 1.0);
  const std::string pos = Save(g, "viele.tkx");
  const std::string before = grum::test::ReadFile(pos);
  const GrumRun r = Grum("calc '" + pos + "'");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_TRUE(HasPart(r.out, "'nFields' = 1001 liegt außerhalb von 0 bis 1000")) << r.out;
  EXPECT_TRUE(HasPart(r.out, "nicht berechnet")) << r.out;
  EXPECT_TRUE(HasPart(r.out, "Die Datei bleibt unverändert.")) << r.out;
  EXPECT_EQ(grum::test::ReadFile(pos), before);
}

TEST_F(FilesE2E, ASuiteHomeWithoutTheProgramsDataStillCalculates) {
  // GRUM_HOME moves the user's files only; the program's data (module
  // records, materials) comes from beside the program.
  grum::test::TempDir emptyHome;
  CGrumData g;
  TwoSpans(g);
  const std::string pos = Save(g, "anderswo.tkx");
  const std::string h = emptyHome.path().string();
  const std::string cmd = "env -u GRUM_SHARE HOME='" + h + "' GRUM_HOME='" + h + "' '" +
                          std::string(GRUM_BINARY_DIR) + "/bin/grum' calc '" + pos + "' 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  std::array<char, 4096> buf{};
  std::size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  const int status = pclose(p);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << out;
  EXPECT_FALSE(HasPart(out, "Unbekannte Programm-Kennung")) << out;
  EXPECT_TRUE(HasPart(out, "Berechnet und gespeichert.")) << out;
}

TEST_F(FilesE2E, UsageErrorsAreGermanWithExitCodeTwo) {
  struct Case {
    const char* args;
    const char* message;
  };
  const Case cases[] = {
      {"calc", "Die Positionsdatei (POSITION) fehlt."},
      {"report", "Die Positionsdatei (POSITION) fehlt."},
      {"info", "Die Positionsdatei (POSITION) fehlt."},
      {"calc a.tkx b.tkx", "Nicht erwartet: b.tkx"},
      {"kalk a.tkx", "Nicht erwartet: kalk a.tkx"},
      {"calc --bericht a.tkx", "Nicht erwartet: --bericht"},
      {"calc --report=ja a.tkx", "Ein Wert des Aufrufs ist ungültig."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const GrumRun r = Grum(c.args, "", 60);
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_TRUE(HasPart(r.out, c.message)) << r.out;
    EXPECT_TRUE(HasPart(r.out, "grum --help")) << r.out;
    for (const char* english : {"required", "not expected", "Expected", "Run with --help"})
      EXPECT_FALSE(HasPart(r.out, english)) << r.out;
  }
  const GrumRun help = Grum("--help", "", 60);
  EXPECT_EQ(help.code, 0) << help.out;
  EXPECT_TRUE(HasPart(help.out, "calc")) << help.out;
  EXPECT_EQ(Grum("--version", "", 60).code, 0);
}

}  // namespace
