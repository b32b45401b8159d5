// The trace log writer: line format, UTC stamp, retries and appending.
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock/clock.h"
#include "services/trace/trace.h"
#include "tests/support/testsupport.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

struct Waits {
  std::vector<int> calls;
  grum::trace::WaitFn fn() {
    return [this](int ms) { calls.push_back(ms); };
  }
};

}  // namespace

TEST(TraceLog, LineCarriesTheUtcStampAndTheText) {
  grum::test::TempDir dir;
  const std::string log = dir.file("startup.log");
  // 1 March 2024, 07:05:09.042 UTC; the local clock is an hour ahead and must not show.
  grum::FixedClock clock(2024, 3, 1, 7, 5, 9, 42, 3600);
  Waits waits;
  grum::trace::AppendTraceLine(log, "CRegSettings():29", clock, waits.fn());
  EXPECT_EQ(grum::test::ReadFile(log), "[01.03.2024 / 07:05:09:0042] CRegSettings():29\n");
  EXPECT_TRUE(waits.calls.empty());
}

TEST(TraceLog, StampFields) {
  struct Case {
    grum::LocalTime t;
    const char* stamp;
  };
  const Case cases[] = {
      {{2005, 12, 31, 23, 59, 59, 999}, "[31.12.2005 / 23:59:59:0999]"},
      {{999, 1, 2, 3, 4, 5, 6}, "[02.01.0999 / 03:04:05:0006]"},  // year and milliseconds take four digits
      {{2024, 2, 29, 0, 0, 0, 0}, "[29.02.2024 / 00:00:00:0000]"},
  };
  for (const auto& c : cases) EXPECT_EQ(grum::trace::FormatStamp(c.t), c.stamp);
}

TEST(TraceLog, AppendsPercentSignsAndEqualStampsInCallOrder) {
  grum::test::TempDir dir;
  const std::string log = dir.file("trace.log");
  grum::test::WriteFile(log, "alte Zeile\n");
  grum::FixedClock clock(2024, 3, 1, 0, 0, 0, 5);
  Waits waits;
  grum::trace::AppendTraceLine(log, "erste 100 %s %d %%", clock, waits.fn());
  grum::trace::AppendTraceLine(log, "zweite", clock, waits.fn());
  const auto lines = Lines(grum::test::ReadFile(log));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "alte Zeile");
  EXPECT_EQ(lines[1], "[01.03.2024 / 00:00:00:0005] erste 100 %s %d %%");
  EXPECT_EQ(lines[2], "[01.03.2024 / 00:00:00:0005] zweite");
}

TEST(TraceLog, MissingFolderCostsTenWaitsAndWritesNothing) {
  grum::test::TempDir dir;
  const std::string log = dir.file("fehlt/startup.log");
  grum::FixedClock clock;
  Waits waits;
  grum::trace::AppendTraceLine(log, "verloren", clock, waits.fn());
  EXPECT_EQ(waits.calls, std::vector<int>(10, 20)) << "10 attempts, each followed by 20 ms";
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "fehlt"));
}

TEST(TraceLog, BackslashPathsAreAccepted) {
  grum::test::TempDir dir;
  grum::FixedClock clock;
  Waits waits;
  grum::trace::AppendTraceLine(dir.path().string() + "\\startup.log", "x", clock, waits.fn());
  EXPECT_EQ(grum::test::ReadFile(dir.file("startup.log")), "[01.01.1970 / 00:00:00:0000] x\n");
}

TEST(TraceLog, PlainCallUsesTheCurrentClock) {
  grum::test::TempDir dir;
  grum::FixedClock clock(2023, 7, 14, 12, 30, 0, 250, -7200);
  grum::ScopedClock scoped(&clock);
  AppendTraceLine(dir.file("a.log"), "CLomiHandler():110");
  EXPECT_EQ(grum::test::ReadFile(dir.file("a.log")), "[14.07.2023 / 12:30:00:0250] CLomiHandler():110\n");
}

TEST(TraceLog, ConcurrentWritersKeepLinesWhole) {
  grum::test::TempDir dir;
  const std::string log = dir.file("t.log");
  grum::FixedClock clock(2024, 3, 1, 0, 0, 0);
  constexpr int kThreads = 4, kLines = 50;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      grum::FixedClock own(2024, 3, 1, 0, 0, 0);
      for (int i = 0; i < kLines; ++i)
        grum::trace::AppendTraceLine(log, "thread " + std::to_string(t) + " " + std::string(200, 'x'), own, nullptr);
    });
  for (auto& th : threads) th.join();
  const auto lines = Lines(grum::test::ReadFile(log));
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines));
  for (const auto& l : lines) {
    EXPECT_EQ(l.rfind("[01.03.2024 / 00:00:00:0000] thread ", 0), 0u) << l;
    EXPECT_EQ(l.size(), std::string("[01.03.2024 / 00:00:00:0000] thread 0 ").size() + 200) << l;
  }
}

TEST(TraceLog, StartupLogLivesInTheUsersDataFolder) {
  grum::test::PrivateHome home;
  const std::string path = grum::trace::StartupLogPath();
  EXPECT_EQ(path, home.path().string() + "/data/startup.log");
  EXPECT_TRUE(std::filesystem::is_directory(home.path() / "data"));
}
