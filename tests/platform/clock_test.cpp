#include "platform/clock/clock.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using grum::FixedClock;
using grum::LocalTime;

void ExpectTime(const LocalTime& t, int y, int mo, int d, int h, int mi, int s, int ms) {
  EXPECT_EQ(t.year, y);
  EXPECT_EQ(t.month, mo);
  EXPECT_EQ(t.day, d);
  EXPECT_EQ(t.hour, h);
  EXPECT_EQ(t.minute, mi);
  EXPECT_EQ(t.second, s);
  EXPECT_EQ(t.millisecond, ms);
}

TEST(FixedClockTest, HoldsTheInstantGivenAsUtc) {
  // 1709629623 is `date -u -d '2024-03-05 09:07:03' +%s`; that day was a Tuesday.
  FixedClock clock(2024, 3, 5, 9, 7, 3, 250);
  EXPECT_EQ(clock.Time(), 1709629623);
  ExpectTime(clock.UtcNow(), 2024, 3, 5, 9, 7, 3, 250);
  EXPECT_EQ(clock.UtcNow().dayOfWeek, 2);
  // Without an offset local time is UTC.
  ExpectTime(clock.Now(), 2024, 3, 5, 9, 7, 3, 250);
}

TEST(FixedClockTest, LocalTimeIsShiftedByTheOffsetOnly) {
  FixedClock clock(2024, 3, 5, 23, 30, 0, 0, 2 * 3600);
  ExpectTime(clock.Now(), 2024, 3, 6, 1, 30, 0, 0);
  ExpectTime(clock.UtcNow(), 2024, 3, 5, 23, 30, 0, 0);
}

TEST(FixedClockTest, AdvanceCarriesMillisecondsIntoTheCalendar) {
  struct Case {
    std::int64_t advance;
    int y, mo, d, h, mi, s, ms;
  } cases[] = {
      {200, 2024, 1, 1, 0, 0, 0, 100},            // over midnight and the new year
      {0, 2023, 12, 31, 23, 59, 59, 900},
      {-1000, 2023, 12, 31, 23, 59, 58, 900},
      {60LL * 24 * 3600 * 1000, 2024, 2, 29, 23, 59, 59, 900},  // 2024 is a leap year
  };
  for (const Case& c : cases) {
    FixedClock clock(2023, 12, 31, 23, 59, 59, 900);
    clock.AdvanceMs(c.advance);
    SCOPED_TRACE(c.advance);
    ExpectTime(clock.UtcNow(), c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms);
  }
}

TEST(FixedClockTest, InstantsBeforeTheEpochBreakDownCorrectly) {
  FixedClock clock(-1, 500);
  ExpectTime(clock.UtcNow(), 1969, 12, 31, 23, 59, 59, 500);
  EXPECT_EQ(clock.Time(), -1);
}

TEST(ClockTest, InstalledClockIsUsedAndRestored) {
  grum::Clock* system = &grum::CurrentClock();
  FixedClock fixed(1000);
  {
    grum::ScopedClock scoped(&fixed);
    EXPECT_EQ(&grum::CurrentClock(), &fixed);
    EXPECT_EQ(grum::CurrentClock().Time(), 1000);
  }
  EXPECT_EQ(&grum::CurrentClock(), system);
  EXPECT_EQ(grum::SetClock(nullptr), system);
}

TEST(ClockTest, SystemClockAgreesWithTheRuntime) {
  grum::SystemClock clock;
  std::time_t before = std::time(nullptr);
  std::time_t t = clock.Time();
  LocalTime utc = clock.UtcNow();
  std::time_t after = std::time(nullptr);
  // std::time reads the kernel's coarse clock, which may lag the precise one
  // by a tick: across a second's boundary the clock is a second ahead of it.
  EXPECT_GE(t, before);
  EXPECT_LE(t, after + 1);
  std::time_t back = grum::MakeUtcTime(utc.year, utc.month, utc.day, utc.hour, utc.minute, utc.second);
  EXPECT_GE(back, before);
  EXPECT_LE(back, after + 1);
  EXPECT_GE(utc.millisecond, 0);
  EXPECT_LE(utc.millisecond, 999);
}

TEST(RandomTest, SeededSourceRepeatsItsSequence) {
  grum::SeededRandom a(42), b(42), c(43);
  std::vector<std::uint32_t> va, vb, vc;
  for (int i = 0; i < 16; ++i) {
    va.push_back(a.Next());
    vb.push_back(b.Next());
    vc.push_back(c.Next());
  }
  EXPECT_EQ(va, vb);
  EXPECT_NE(va, vc);
}

TEST(RandomTest, BoundedValuesStayInRangeAndCoverIt) {
  grum::SeededRandom r(7);
  EXPECT_EQ(r.Below(0), 0u);
  EXPECT_EQ(r.Below(1), 0u);
  std::set<std::uint32_t> seen;
  for (int i = 0; i < 600; ++i) {
    std::uint32_t v = r.Below(6);
    ASSERT_LT(v, 6u);
    seen.insert(v);
    double d = r.NextDouble();
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
  }
  EXPECT_EQ(seen.size(), 6u);  // 600 throws of a die miss a face with probability ~6*(5/6)^600
}

TEST(RandomTest, InstalledSourceIsUsedAndRestored) {
  grum::RandomSource* system = &grum::CurrentRandom();
  grum::SeededRandom seeded(1), reference(1);
  {
    grum::ScopedRandom scoped(&seeded);
    EXPECT_EQ(grum::CurrentRandom().Next(), reference.Next());
  }
  EXPECT_EQ(&grum::CurrentRandom(), system);
}

}  // namespace
