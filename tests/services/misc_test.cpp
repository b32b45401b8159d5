// The small helpers of the service layer.
#include "services/misc/misc.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "tests/support/testsupport.h"

namespace {

// Builds a point that carries its own tolerance, since the constructor takes coordinates only. The
// default of 0.0001 is what the tolerance cases further down are measured against.
XYZ Pt(double x, double y, double z, double eps = 0.0001) {
  XYZ p(x, y, z);
  p.eps = eps;
  return p;
}

// Empty text counts as no part at all, while text without the separator counts as one. A trailing
// separator adds nothing, so "a;b;" gives 2 and not 3.
TEST(CountTokensTest, PartsOfTheSplitter) {
  EXPECT_EQ(CountTokens("", ','), 0);
  EXPECT_EQ(CountTokens("a", ','), 1);
  EXPECT_EQ(CountTokens("a,b,c", ','), 3);
  EXPECT_EQ(CountTokens("a;b", ','), 1);
  EXPECT_EQ(CountTokens("a;b;", ';'), 2);  // the splitter makes no empty last part
}

TEST(PointLoopTest, SameLoopFromAnyStartInEitherDirection) {
  const XYZ P = Pt(0, 0, 0), Q = Pt(1, 0, 0), R = Pt(1, 1, 0), S = Pt(0, 1, 0), T = Pt(5, 5, 5);
  struct Case {
    const char* name;
    std::vector<XYZ> a, b;
    bool same;
  };
  // Loops are equal when one can be turned or reversed into the other. Read forward from P, {Q, P,
  // S, R} runs P, S, R, Q, which is the first loop backwards. In {P, R, Q, S} the point P has R as
  // a neighbour instead of Q, so the same four points form another loop. Two points are expected
  // to fail even though they match in reverse. The tolerance is exclusive: an offset of 0.00009
  // passes, one of exactly 0.0001 does not.
  const Case cases[] = {
      {"reversed", {P, Q, R}, {R, Q, P}, true},
      {"rotated", {P, Q, R, S}, {R, S, P, Q}, true},
      {"rotated and reversed", {P, Q, R, S}, {Q, P, S, R}, true},
      {"other point", {P, Q, R}, {P, Q, T}, false},
      {"other order", {P, Q, R, S}, {P, R, Q, S}, false},
      {"counts differ", {P, Q, R}, {P, Q, R, S}, false},
      {"two points", {P, Q}, {Q, P}, false},
      {"within tolerance", {P, Q, R}, {Pt(0.00009, 0, 0), Q, R}, true},
      {"at the tolerance", {P, Q, R}, {Pt(0.0001, 0, 0), Q, R}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(ComparePointLoops(c.a, c.b), c.same) << c.name;
  // The tolerance is the one of A's points.
  EXPECT_TRUE(ComparePointLoops({Pt(0, 0, 0, 0.5), Q, R}, {Pt(0.4, 0, 0), Q, R}));
}

TEST(PointLoopTest, PlanarLoops) {
  EXPECT_TRUE(IsPlanarPointLoop({Pt(0, 0, 0), Pt(1, 0, 0), Pt(1, 1, 0), Pt(0, 1, 0)}));
  // A tilted plane z = x + y.
  EXPECT_TRUE(IsPlanarPointLoop({Pt(0, 0, 0), Pt(1, 0, 1), Pt(0, 1, 1), Pt(2, 3, 5), Pt(-1, 4, 3)}));
  // The fourth point lies 0.001 off the plane z = 0, ten times the tolerance that Pt sets.
  EXPECT_FALSE(IsPlanarPointLoop({Pt(0, 0, 0), Pt(1, 0, 0), Pt(1, 1, 0), Pt(0, 1, 0.001)}));
  EXPECT_TRUE(IsPlanarPointLoop({Pt(0, 0, 0), Pt(1, 0, 0), Pt(0, 0, 1)}));  // three points span a plane
  EXPECT_FALSE(IsPlanarPointLoop({Pt(0, 0, 0), Pt(1, 0, 0)}));
  // Collinear first points give no plane for a fourth.
  EXPECT_FALSE(IsPlanarPointLoop({Pt(0, 0, 0), Pt(1, 0, 0), Pt(2, 0, 0), Pt(3, 0, 0)}));
}

TEST(DeveloperUserTest, NameInCapitalsOrWithCapitalInitial) {
  {
    // The inner block ends this object's life before the loop below creates others for the same
    // variable.
    grum::test::EnvVar noUser("ZEPUSER", nullptr);
    EXPECT_FALSE(IsDeveloperUser());
  }
  // Two spellings are accepted, all capitals or a capital initial followed by small letters.
  // "EntWickler" shows that a comparison ignoring case would be wrong.
  for (const auto& [name, expected] : std::vector<std::pair<const char*, bool>>{
           {"ENTWICKLER", true}, {"Entwickler", true}, {"entwickler", false}, {"EntWickler", false}, {"", false}}) {
    grum::test::EnvVar user("ZEPUSER", name);
    EXPECT_EQ(IsDeveloperUser(), expected) << name;
  }
}

TEST(NumberAndTextTest, InfinityAndDigits) {
  EXPECT_TRUE(IsInfinite(std::numeric_limits<double>::infinity()));
  EXPECT_TRUE(IsInfinite(-std::numeric_limits<double>::infinity()));
  // NaN is not finite either, so the helper cannot simply negate a test for finite numbers.
  EXPECT_FALSE(IsInfinite(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_FALSE(IsInfinite(DBL_MAX));
  EXPECT_FALSE(IsInfinite(0.0));

  // Empty text holds no character that is not a digit, so it passes. A caller that needs a number
  // has to check for empty text itself.
  EXPECT_TRUE(IsAllDigits(""));
  EXPECT_TRUE(IsAllDigits("0123"));
  EXPECT_FALSE(IsAllDigits("12a"));
  EXPECT_FALSE(IsAllDigits("-1"));
  EXPECT_FALSE(IsAllDigits(" 1"));
  EXPECT_FALSE(IsAllDigits("١"));  // an Arabic-Indic digit is no 0..9
}

// Has no base class and just the one method, so IsObjectOfClass has to work with any type that
// offers GetRuntimeClassName.
struct Named {
  const char* GetRuntimeClassName() const { return "CGrumData"; }
};

TEST(RuntimeClassTest, ComparedByNameCaseSensitively) {
  Named n;
  EXPECT_TRUE(IsObjectOfClass(&n, "CGrumData"));
  EXPECT_FALSE(IsObjectOfClass(&n, "CGRUMDATA"));
  // The cast gives the null pointer a type. A null object belongs to no class, and its name must
  // not be asked for.
  EXPECT_FALSE(IsObjectOfClass(static_cast<const Named*>(nullptr), "CGrumData"));
}

TEST(ResStringTest, RegisteredTextsOnly) {
  // Registered texts stay for the program's run: a number of its own each
  // time the test runs in the same process.
  static unsigned id = 61234;
  // Counting up before use makes the first run take 61235 and a repeated run 61236, so the check
  // for an unregistered number holds each time.
  ++id;
  EXPECT_EQ(LoadResString(id), "");
  grum::RegisterResStrings({{id, "Bettungsmodul"}});
  EXPECT_EQ(LoadResString(id), "Bettungsmodul");
}

TEST(ResStringTest, TheProgramsStringTable) {
  // Stops the test on failure, because the lookups below depend on the table being loaded.
  ASSERT_TRUE(grum::LoadResStringTable(grum::test::SourcePath("resources/share/strings/strings.txt")));
  EXPECT_EQ(LoadResString(40051), "Berechne aktuelles Dokument");
  EXPECT_EQ(LoadResString(11547), "Lastübernahme");
  EXPECT_EQ(LoadResString(0xE000), "grum");
  // Malformed lines are skipped, a missing file reads nothing.
  grum::test::TempDir dir;
  // The line for 12 ends in a carriage return and line feed, and the text must come back without
  // the carriage return. The line for 15 has a space where the tab belongs, so 15 stays unknown.
  // Such lines do not make the load itself fail.
  grum::test::WriteFile(dir.file("s.txt"), "# c\n12\tZwölf\r\nx13\tno\n\t14\n99999999\tbig\n15 Fünfzehn\n");
  ASSERT_TRUE(grum::LoadResStringTable(dir.file("s.txt")));
  EXPECT_EQ(LoadResString(12), "Zwölf");
  EXPECT_EQ(LoadResString(15), "");
  EXPECT_FALSE(grum::LoadResStringTable(dir.file("missing.txt")));
}

}  // namespace
