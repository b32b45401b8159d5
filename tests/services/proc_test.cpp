#include "services/proc/programs.h"

#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include <gtest/gtest.h>

#include "platform/loc/loc.h"

#include <chrono>
#include <thread>

#include "tests/support/testsupport.h"

namespace {

using grum::CExecProg;
using grum::proc::FakeRunner;
using grum::proc::ScopedRunner;
using grum::test::RecordMessages;

TEST(RunProgramAndWaitTest, ReturnsTheExitCodeOrMinusOne) {
  struct Case {
    std::vector<std::string> argv;
    int code;
  } cases[] = {
      {{"/bin/true"}, 0},
      {{"/bin/false"}, 1},
      {{"/bin/sh", "-c", "exit 3"}, 3},
      {{"/bin/sh", "-c", "sleep 0.1"}, 0},
      {{"\\bin\\sh", "-c", "exit 4"}, 4},  // a stored "\" program path
      {{"/BIN/TRUE"}, 0},                    // found regardless of case
  };
  RecordMessages messages;
  for (const Case& c : cases) EXPECT_EQ(grum::RunProgramAndWait(c.argv), c.code) << c.argv[0];
  EXPECT_EQ(messages.count(), 0u);
}

TEST(RunProgramAndWaitTest, AProgramThatCannotStartIsReportedAndIsNoSuccess) {
  RecordMessages messages;
  EXPECT_EQ(grum::RunProgramAndWait(std::vector<std::string>{"/no/such/VozUda.exe", "x.rtf"}), -1);
  EXPECT_EQ(grum::RunProgram(std::vector<std::string>{"/no/such/ZizIvaz.exe"}), 0);
  EXPECT_EQ(grum::RunProgramAndWait(std::vector<std::string>{}), -1);
  ASSERT_EQ(messages.count(), 3u);
  const auto m = messages.sink().Messages();
  EXPECT_EQ(m[0].caption, "Fehler");
  EXPECT_EQ(m[0].type & MB_ICONMASK, static_cast<unsigned>(MB_ICONINFORMATION));
  EXPECT_EQ(m[0].text.rfind(grum::loc::SystemErrorText(ENOENT), 0), 0u) << m[0].text;  // the cause first, in German
}

TEST(RunProgramAndWaitTest, CommandLinesAreSplitWithoutAShell) {
  RecordMessages messages;
  EXPECT_EQ(grum::RunProgramAndWait("/bin/sh -c \"exit 5\""), 5);
  EXPECT_EQ(grum::RunProgram("/bin/true"), 1);

  struct Case {
    const char* line;
    std::vector<std::string> argv;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"prog", {"prog"}},
      {"  prog   a  b ", {"prog", "a", "b"}},
      {"\"C:\\Program Files\\VozUda.exe\" \"C:\\Pos 1\\out.rtf\"",
       {"C:\\Program Files\\VozUda.exe", "C:\\Pos 1\\out.rtf"}},
      {"prog \"\"", {"prog", ""}},
      {"prog a\"b c\"d", {"prog", "ab cd"}},
      {"prog \\\"x\\\"", {"prog", "\"x\""}},
      {"prog $HOME;rm *|x", {"prog", "$HOME;rm", "*|x"}},
  };
  for (const Case& c : cases) EXPECT_EQ(grum::SplitCommandLine(c.line), c.argv) << c.line;
}

TEST(RunProgramTest, TheRunnerSeesTheNativeProgramPathAndUntouchedArguments) {
  FakeRunner fake;
  ScopedRunner scoped(&fake);
  fake.Script({.exitCode = 9});
  EXPECT_EQ(grum::RunProgramAndWait(std::vector<std::string>{"\\opt\\zep\\VozUda.exe", "C:\\Pos\\a.rtf"}), 9);
  EXPECT_EQ(grum::RunProgram("viewer \"file name.rtf\""), 1);
  const std::vector<std::vector<std::string>> expected = {
      {"/opt/zep/VozUda.exe", "C:\\Pos\\a.rtf"}, {"viewer", "file name.rtf"}};
  EXPECT_EQ(fake.Calls(), expected);
}

TEST(ExecProgTest, WaitsForTheEndAndReportsTheExitCode) {
  RecordMessages messages;
  CExecProg exec(std::vector<std::string>{"/bin/sh", "-c", "sleep 0.1; exit 6"}, true, 20);
  exec.SetPollInterval(0);
  EXPECT_EQ(exec.Run(), 1);
  EXPECT_EQ(exec.ExitCode(), 6);
  EXPECT_FALSE(exec.AnyWindowAlive());
  std::vector<int> windows{1, 2};
  EXPECT_EQ(exec.GetWindows(windows), 0);
  EXPECT_TRUE(windows.empty());
  EXPECT_EQ(messages.count(), 0u);
}

TEST(ExecProgTest, AProgramThatCannotStartGivesZero) {
  RecordMessages messages;
  CExecProg exec("/no/such/zizuri.exe picture.bmp", true, 100);
  exec.SetPollInterval(0);
  EXPECT_EQ(exec.Run(), 0);
  EXPECT_EQ(messages.count(), 1u);
}

// Counts the hooks; gives up on the program after two time-outs.
class CountingExec : public CExecProg {
 public:
  using CExecProg::CExecProg;
  int timeouts = 0;
  int finished = 0;

 protected:
  void OnWaitTimeout() override {
    if (++timeouts == 2) Terminate();
  }
  void OnFinished() override { ++finished; }
};

TEST(ExecProgTest, HooksAreCalledWhileWaiting) {
  FakeRunner fake;
  ScopedRunner scoped(&fake);
  fake.Script({.running = true});
  CountingExec exec(std::vector<std::string>{"editor"}, true, 1000);
  exec.SetPollInterval(0);
  EXPECT_EQ(exec.Run(), 1);
  EXPECT_EQ(exec.timeouts, 2);
  EXPECT_EQ(exec.finished, 1);
  EXPECT_EQ(exec.ExitCode(), 128 + SIGTERM);
  EXPECT_EQ(fake.Terminated(), 1);
}

TEST(ExecProgTest, WithoutWaitTheProgramIsEndedWithTheObject) {
  FakeRunner fake;
  ScopedRunner scoped(&fake);
  fake.Script({.running = true});
  {
    CExecProg exec(std::vector<std::string>{"viewer", "out.rtf"}, false, 0);
    exec.SetPollInterval(0);
    EXPECT_EQ(exec.Run(), 1);
    std::vector<int> windows;
    EXPECT_EQ(exec.GetWindows(windows), 1);
    EXPECT_TRUE(exec.AnyWindowAlive());
    EXPECT_EQ(fake.Terminated(), 0);
  }
  EXPECT_EQ(fake.Terminated(), 1);
}

TEST(ExecProgTest, WithoutWaitARealProgramIsEndedWithTheObject) {
  int pid = 0;
  int ended = -1;  // readable once the program has ended
  {
    // A program that never ends by itself.
    CExecProg exec(std::vector<std::string>{"/bin/sh", "-c", "sleep infinity"}, false, 0);
    exec.SetPollInterval(0);
    ASSERT_EQ(exec.Run(), 1);
    std::vector<int> windows;
    ASSERT_EQ(exec.GetWindows(windows), 1);
    pid = windows[0];
    EXPECT_TRUE(exec.AnyWindowAlive());
    ended = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    ASSERT_GE(ended, 0) << strerror(errno);
  }
  // The program was signalled: it ends (the limit only turns a hang into a
  // failure). It is reaped in the background by a thread already waiting for
  // it, so its id goes at once after.
  pollfd end{ended, POLLIN, 0};
  const bool signalled = poll(&end, 1, 10 * 60 * 1000) == 1;
  close(ended);
  EXPECT_TRUE(signalled);
  while (signalled && kill(pid, 0) == 0) std::this_thread::yield();
}

TEST(ExecProgTest, AProgramThatEndsAtOnceStillCountsAsStarted) {
  FakeRunner fake;
  ScopedRunner scoped(&fake);
  fake.Script({.exitCode = 0});
  CExecProg exec(std::vector<std::string>{"converter"}, false, 0);
  exec.SetPollInterval(0);
  EXPECT_EQ(exec.Run(), 1);
  std::vector<int> windows;
  EXPECT_EQ(exec.GetWindows(windows), 0);  // ended before the first look: nothing to close
  EXPECT_FALSE(exec.AnyWindowAlive());
}

}  // namespace
