// Table lookup, rounding, number/text helpers and the static grade tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "concrete/tables.h"
#include "tests/support/testsupport.h"

namespace gc = grum::concrete;

TEST(InterpolateTable, ClampsAndInterpolatesBothDirections) {
  const double xa[] = {0, 10, 20}, ya[] = {1, 2, 4};
  const double xd[] = {20, 10, 0}, yd[] = {4, 2, 1};
  struct Case {
    const double* x;
    const double* y;
    double x0, expected;
  } cases[] = {
      {xa, ya, -5, 1}, {xa, ya, 0, 1},  {xa, ya, 5, 1.5}, {xa, ya, 15, 3},   {xa, ya, 20, 4},
      {xa, ya, 25, 4}, {xd, yd, 25, 4}, {xd, yd, 20, 4},  {xd, yd, 5, 1.5},  {xd, yd, -1, 1},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(gc::InterpolateTable(c.y, c.x, 3, c.x0), c.expected) << c.x0;
}

TEST(InterpolateTable, RepeatedAbscissaUsesFirstBracket) {
  // x = 0, 10, 10, 20: at 10 the first interval [0, 10] brackets and gives y[1].
  const double x[] = {0, 10, 10, 20}, y[] = {0, 5, 7, 9};
  EXPECT_DOUBLE_EQ(gc::InterpolateTable(y, x, 4, 10.0), 5.0);
  EXPECT_DOUBLE_EQ(gc::InterpolateTable(y, x, 4, 15.0), 8.0);
}

TEST(TablePosition, FollowsTheSameSearch) {
  const double x[] = {0, 10, 20};
  EXPECT_DOUBLE_EQ(gc::TablePosition(x, 3, -1), 0);
  EXPECT_DOUBLE_EQ(gc::TablePosition(x, 3, 30), 20);
  EXPECT_DOUBLE_EQ(gc::TablePosition(x, 3, 15), 10 + 5.0 / 10.0);
}

TEST(Rounding, TenthAndHalf) {
  EXPECT_DOUBLE_EQ(gc::RoundUpToTenth(1.21), 1.3);
  EXPECT_DOUBLE_EQ(gc::RoundUpToTenth(1.2), 1.2);
  double out = 0;
  EXPECT_DOUBLE_EQ(gc::RoundUpToHalf(1.22, &out), 1.5);
  EXPECT_DOUBLE_EQ(out, 1.5);
  EXPECT_DOUBLE_EQ(gc::RoundUpToHalf(2.0, nullptr), 2.0);
  EXPECT_DOUBLE_EQ(gc::RoundUpToHalf(2.01, nullptr), 2.0);  // tenths truncated first
  EXPECT_DOUBLE_EQ(gc::RoundUpToHalf(2.26, nullptr), 2.5);
  EXPECT_DOUBLE_EQ(gc::RoundUpToHalf(0.3, nullptr), 1.5);  // at least 1.5
}

TEST(TextConversion, CommaEmptyAndGarbage) {
  double d = 7;
  EXPECT_EQ(gc::TextToDouble("3,25", &d), 0);
  EXPECT_DOUBLE_EQ(d, 3.25);
  EXPECT_EQ(gc::TextToDouble("", &d), -1);
  EXPECT_DOUBLE_EQ(d, 0.0);
  EXPECT_EQ(gc::TextToDouble("abc", &d), -1);
  EXPECT_EQ(gc::TextToDouble(std::string(200, '1'), &d), -1);  // longer than the buffer
  int i = 5;
  EXPECT_EQ(gc::TextToInt(" 42 ", &i), 0);
  EXPECT_EQ(i, 42);
  EXPECT_EQ(gc::TextToInt("99999999999", &i), -1);
  float f = 0;
  EXPECT_EQ(gc::TextToFloat("-1,5", &f), 0);
  EXPECT_FLOAT_EQ(f, -1.5f);
}

TEST(Formatting, RealsComparisonsAndWidths) {
  std::string s;
  gc::FormatRealText(s, 3.14159, 2);
  EXPECT_EQ(s, "3.14");
  gc::FormatRealText(s, 123456.7, 2);
  EXPECT_EQ(s, "123457");
  gc::FormatIntWidth(s, 42, 5);
  EXPECT_EQ(s, "   42");
  gc::FormatNumberBold(1, 1, 2.26, s);
  EXPECT_EQ(s, "\\b\\c 2.3");
  gc::FormatNumberBold(2, 0, 2.26, s);
  EXPECT_EQ(s, "2.26");
  EXPECT_EQ(gc::CompareChar(1.0, 1.000001), '=');
  EXPECT_EQ(gc::CompareChar(1.0, 2.0), '<');
  EXPECT_EQ(gc::CompareChar(2.0, 1.0), '>');
  gc::FormatComparison(s, 3.0, 2.0, 1, 1, 0);
  EXPECT_EQ(s, "\\b\\cf06 3.0 > 2.0");
  gc::FormatComparison(s, 1.0, 2.0, 1, 1, 0);
  EXPECT_EQ(s, " 1.0 < 2.0");
  gc::FormatComparison(s, 1.0, 0.0001, 2, 3, 1);
  EXPECT_EQ(s, " 1.00 > 0");  // b below 0.001 gets no decimals; '>' passes in mode 1
}

TEST(SetIfChanged, ToleranceOfFloats) {
  int changed = 0;
  double d = 1.0;
  gc::SetIfChanged(1.000001, d, changed);
  EXPECT_EQ(changed, 0);
  EXPECT_DOUBLE_EQ(d, 1.000001);
  gc::SetIfChanged(1.1, d, changed);
  EXPECT_EQ(changed, 1);
  int i = 3;
  changed = 0;
  gc::SetIfChanged(3, i, changed);
  EXPECT_EQ(changed, 0);
  gc::SetIfChanged(4, i, changed);
  EXPECT_EQ(changed, 1);
}

TEST(Trace, WritesOnlyWhenOpenAndCounts) {
  gc::CTrace trace;
  EXPECT_EQ(gc::TraceMessage(&trace, 1, "x"), 1);
  EXPECT_EQ(trace.MessageCount(), 0);
  grum::test::TempDir dir;
  std::FILE* f = std::fopen(dir.file("trace.txt").c_str(), "w+");
  ASSERT_NE(f, nullptr);
  trace.Attach(f, true);
  gc::TraceMessage(&trace, 1, "Fehlertext");
  gc::TraceMessage(&trace, 0, "Hinweis");
  gc::TraceMessage(&trace, -1, "nichts");
  EXPECT_EQ(trace.MessageCount(), 2);
  EXPECT_EQ(gc::CloseTraceFile(&trace), 0);
  EXPECT_FALSE(trace.IsOpen());
  EXPECT_EQ(grum::test::ReadFile(dir.file("trace.txt")), "FEHLER:  Fehlertext\nWARNUNG: Hinweis\n");
}

TEST(QuotedText, RoundTripAndEmpty) {
  grum::test::TempDir dir;
  std::FILE* f = std::fopen(dir.file("q.txt").c_str(), "w+");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(gc::WriteQuotedText(f, "Plattenbalken 1"), 0);
  EXPECT_EQ(gc::WriteQuotedText(f, ""), 0);
  EXPECT_EQ(gc::WriteQuotedText(nullptr, "x"), -1);
  std::rewind(f);
  std::string s;
  EXPECT_EQ(gc::ReadQuotedText(f, s), 0);
  EXPECT_EQ(s, "Plattenbalken 1");
  EXPECT_EQ(gc::ReadQuotedText(f, s), 0);
  EXPECT_EQ(s, "");
  EXPECT_EQ(gc::ReadQuotedText(f, s), -1);  // end of file
  std::fclose(f);
}

TEST(RunAndWait, RefusesEmptyProgramAndLongArgument) {
  EXPECT_EQ(gc::RunAndWaitWithArgument("", "a"), 1);
  EXPECT_EQ(gc::RunAndWaitWithArgument("true", std::string(91, 'a')), 1);
  EXPECT_EQ(gc::RunAndWaitWithArgument("true", "x"), 0);
}

TEST(RtfWriterVersion, NeedsVersionTwo) {
  grum::test::RecordMessages rec;
  EXPECT_EQ(gc::CheckRtfWriterVersion([] { return std::string("V2.1"); }), 1);
  EXPECT_EQ(rec.count(), 0u);
  EXPECT_EQ(gc::CheckRtfWriterVersion([] { return std::string("V1.9"); }), 0);
  EXPECT_EQ(gc::CheckRtfWriterVersion(nullptr), 0);
  ASSERT_EQ(rec.count(), 2u);
  EXPECT_EQ(rec.texts()[0], "VURAZIZ.DLL nicht korrekt");
}

TEST(GradeTables, ValuesInKiloNewtonPerSquareCentimetre) {
  gc::StructuralSteelGrade s;
  gc::GetStructuralSteelGradeData(s, 4, 0);
  EXPECT_EQ(s.name, "St52-3 (S355 JO)");
  EXPECT_FLOAT_EQ(s.v[0], 36.0f);
  EXPECT_FLOAT_EQ(s.v[1], 51.0f);
  EXPECT_FLOAT_EQ(s.v[3], 21000.0f);
  EXPECT_FLOAT_EQ(s.v[4], 8100.0f);
  gc::GetStructuralSteelGradeData(s, 3, 3);
  EXPECT_EQ(s.name, "S460");
  EXPECT_FLOAT_EQ(s.v[2], 43.0f);
  gc::ConcreteGradeRecord c;
  gc::GetConcreteGradeData(c, 4, 1);
  EXPECT_EQ(c.name, "C30/37");
  EXPECT_FLOAT_EQ(c.v[0], 3.0f);
  EXPECT_FLOAT_EQ(c.v[1], 3190.0f);
  gc::ConcreteGradeRecord other;
  other.name = "keep";
  gc::GetConcreteGradeData(other, 2, 7);  // no such table: only the index is set
  EXPECT_EQ(other.index, 2);
  EXPECT_EQ(other.name, "keep");
}

TEST(BoltFormulas, ShearAndComparisonStress) {
  // VaRd = π d²/4 · n · α · fub / γ: M20 shank, class 3 (α = 0.55), fub 80 kN/cm², γ 1.25, two bolts.
  gc::BoltRecord b;
  b.d = 2.0;
  b.dThread = 1.766;
  b.threadValue = 1.0;
  b.fub = 80.0;
  b.boltClass = 3;
  const double pi = 3.14159265358979;
  EXPECT_NEAR(gc::BoltShearResistance(b, 1.25, 2), pi * 4.0 / 4.0 * 2 * 0.55 * 80.0 / 1.25, 1e-9);
  b.threadValue = 0.0;  // thread in the shear plane: the second diameter
  b.boltClass = 1;
  EXPECT_NEAR(gc::BoltShearResistance(b, 1.25, 1), pi * 1.766 * 1.766 / 4.0 * 0.6 * 80.0 / 1.25, 1e-9);
  // Rectangle: τ = 1.5 V/(b h), σ = 6 M/(b h²); the maximum over the height is the larger of √3 τ and σ here.
  double tau, sig, mx;
  gc::RectangleComparisonStress(30.0, 0.0, 10.0, 20.0, &tau, &sig, &mx);
  EXPECT_DOUBLE_EQ(tau, 0.225);
  EXPECT_DOUBLE_EQ(sig, 0.0);
  EXPECT_NEAR(mx, std::sqrt(3.0) * 0.225, 1e-12);
  double r, r3, f;
  gc::RatioFactors(62.0, 2.0, &r, &r3, &f);
  EXPECT_DOUBLE_EQ(r, 31.0);
  EXPECT_DOUBLE_EQ(f, 0.8 * 31.0);
  gc::MetricBoltData m;
  EXPECT_EQ(gc::GetMetricBoltData(m, 20), 0);
  EXPECT_EQ(m.name, "M20");
  EXPECT_NEAR(m.stressArea, 2.45, 1e-12);
  EXPECT_EQ(gc::GetMetricBoltData(m, 21), -1);
}

TEST(GradeTables, ConcreteShearModulusFollowsFromEAndPoisson) {
  // Every row of the four concrete tables: G = E / (2 (1 + ν)) with ν = 0.2, so
  // E / G = 2.4 (the record holds kN/cm²; a tabulated G is rounded to 1 N/mm²).
  for (int table = 0; table < 4; ++table)
    for (int row = 0; row < 10; ++row) {
      gc::ConcreteGradeRecord c;
      gc::GetConcreteGradeData(c, row, table);
      if (c.name.empty()) continue;
      EXPECT_NEAR(c.v[2], c.v[1] / 2.4, 0.1) << "table " << table << " " << c.name;
    }
}
