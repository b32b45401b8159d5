// The system page's rules without a window: restraint presets, the spring of
// a member below or above a support, the checks of a section's dimensions.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "dialogs/core/sys_rules.h"
#include "tests/dialogs/dialog_fixture.h"

namespace grum::dialogs {
namespace {

// The profile library reads the program's data: every case runs in a suite home with it.
class SysRules : public grum::test::DialogTest {};

// The list fills the support by index from 0, so seven numbers set all seven restraints in the
// order the preset table uses; index 3 is CMx and index 4 is cmy. A shorter list would leave the
// rest at the support's defaults.
CSupport WithValues(std::initializer_list<double> v) {
  CSupport s;
  int i = 0;
  for (double x : v) s.SetValueByIdx(i++, CDouble(x), 0);
  return s;
}

// In a support, -1 stands for rigid, 0 for free and a positive number for a spring stiffness. A
// preset is recognised only when all seven values match it; a single spring, as in the row with
// 15000, or an unlisted mix of rigid and free gives 0.
TEST_F(SysRules, PresetsAreRecognisedFromTheSevenValuesAndSetThem) {
  struct Case {
    std::initializer_list<double> values;
    int preset;
  };
  const Case cases[] = {
      {{0, 0, 0, 0, 0, 0, 0}, 1},     {{-1, -1, -1, 0, 0, 0, 0}, 2},  {{-1, -1, -1, -1, 0, 0, 0}, 3},
      {{-1, -1, -1, -1, 0, 0, -1}, 4}, {{-1, -1, -1, -1, -1, -1, -1}, 5}, {{-1, -1, -1, 0, 15000, 0, 0}, 0},
      {{-1, 0, -1, 0, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    CSupport s = WithValues(c.values);
    EXPECT_EQ(RecognisePreset(s), c.preset);
    // 0 means no preset matched, so there is nothing to apply and read back.
    if (c.preset == 0) continue;
    // Setting the recognised preset on a support of other values gives the same seven values.
    CSupport other = WithValues({3, 3, 3, 3, 3, 3, 3});
    // The 3s belong to no preset: a value that ApplyPreset left untouched would stay 3 and the
    // recognition below would fail.
    ApplyPreset(other, c.preset);
    EXPECT_EQ(RecognisePreset(other), c.preset);
  }
  // "Gelenkig" and then CMx rigid: "Gelenkig + Torsion".
  CSupport s = WithValues({-1, -1, -1, 0, 0, 0, 0});
  EXPECT_EQ(RecognisePreset(s), 2);
  // Only index 3 changes, which turns the second row of the table into the third.
  s.SetValueByIdx(3, CDouble(-1.0), 0);
  EXPECT_EQ(RecognisePreset(s), 3);
  // Preset 0 changes nothing.
  CSupport keep = WithValues({5, 6, 7, 8, 9, 10, 11});
  ApplyPreset(keep, 0);
  EXPECT_EQ(keep.cmy.GetValue(), 9.0);
}

// Builds a member of section kind 0, the rectangle. b and d are in cm, e in MN/m2, h in m and
// fixity in percent; d is the side that enters the inertia cubed. The used flag keeps its default,
// and the tests rely on that default being true.
Member Rectangle(double b, double d, double e, double h, double fixity) {
  Member m;
  m.section = 0, m.b = b, m.d = d, m.e = e, m.h = h, m.fixity = fixity;
  return m;
}

// For a rotation the springs of the used members add up, each with (fixity / 100 + 3) E I / h: 100
// % gives the factor 4, 50 % gives 3.5. A translation takes E A / h of the member below alone.
TEST_F(SysRules, MemberSpringsFollowTheStiffnessFormulas) {
  // I = 0.2 * 0.3^3 / 12 = 4.5e-4 m4; 4 E I / h with E = 25000 MN/m2 = 2.5e7 kN/m2.
  const double i = 0.2 * 0.3 * 0.3 * 0.3 / 12.0;
  Member below = Rectangle(20, 30, 25000, 3.0, 100);
  Member above = Rectangle(20, 30, 25000, 3.0, 50);
  // Switched off first, so that the first result is the lower member's share alone.
  above.used = false;
  std::string error;
  double iBelow = 0.0;
  auto k = MemberSpring(true, below, above, &error, &iBelow);
  ASSERT_TRUE(k) << error;
  // The formula is checked first, then the number worked by hand: 2.5e7 * 4.5e-4 = 11250, times 4
  // / 3.0 = 15000. The second check catches a slip in the formula written here.
  EXPECT_NEAR(*k, 4.0 * 2.5e7 * i / 3.0, 1e-6);
  EXPECT_NEAR(*k, 15000.0, 1e-6);
  EXPECT_NEAR(iBelow, 4.5e-4, 1e-12);
  // The member above at 50 %: (0.5 + 3) E I / h = 13125 more.
  above.used = true;
  // The last argument, which returns the inertia of the member below, may be left out.
  k = MemberSpring(true, below, above, &error);
  ASSERT_TRUE(k) << error;
  EXPECT_NEAR(*k, 15000.0 + 3.5 * 2.5e7 * i / 3.0, 1e-6);
  EXPECT_NEAR(*k, 28125.0, 1e-6);
  // A translation: E A / h of a circle D 30 cm, whatever the member above.
  Member circle;
  circle.section = 1, circle.diameter = 30, circle.e = 25000, circle.h = 3.0;
  // The member above is still switched on here, so a share wrongly added from it would show in the
  // result.
  k = MemberSpring(false, circle, above, &error);
  ASSERT_TRUE(k) << error;
  EXPECT_NEAR(*k, 2.5e7 * std::numbers::pi * 0.15 * 0.15 / 3.0, 1e-6);
  EXPECT_NEAR(*k, 589048.62, 0.01);
}

TEST_F(SysRules, AProfileMemberUsesTheLibrarysSectionValues) {
  // HEA 120 in the section tables: A = 25.3 cm2, Iy = 606 cm4, Iz = 231 cm4.
  Member m;
  m.section = 2, m.series = "HEA", m.profile = "HEA 120", m.e = 210000, m.h = 3.0;
  std::string error;
  auto sv = MemberSection(m, &error);
  ASSERT_TRUE(sv) << error;
  // The library's values come in m2 and m4, hence 1e-4 for cm2 and 1e-8 for cm4. One percent of
  // tolerance allows for the rounding of printed tables.
  EXPECT_NEAR(sv->area, 25.3e-4, 0.01 * 25.3e-4);
  EXPECT_NEAR(sv->inertia, 606e-8, 0.01 * 606e-8);
  // Axis 1 selects Iz; the default gave Iy above.
  m.axis = 1;
  sv = MemberSection(m, &error);
  ASSERT_TRUE(sv) << error;
  EXPECT_NEAR(sv->inertia, 231e-8, 0.01 * 231e-8);
  Member none;
  auto spring = MemberSpring(false, m, none, &error);
  ASSERT_TRUE(spring);
  // The axis is still 1 but has no effect on a translation: 2.1e8 * 25.3e-4 / 3.0 = 177100 kN/m.
  EXPECT_NEAR(*spring, 2.1e8 * 25.3e-4 / 3.0, 0.01 * 2.1e8 * 25.3e-4 / 3.0);
}

// Each case spoils one field of a member that is otherwise valid, so the refusal can only come
// from that field. The member above is unused throughout.
TEST_F(SysRules, InputsThatGiveNoSpringAreRefusedWithAMessage) {
  Member good = Rectangle(20, 30, 25000, 3.0, 100);
  Member unused = good;
  unused.used = false;
  struct Case {
    const char* what;
    Member below;
    bool rotation;
  };
  Member zeroH = good;
  zeroH.h = 0;
  Member negE = good;
  negE.e = -1;
  Member noProfile = good;
  // The series exists but has no such profile, so the lookup of the section fails.
  noProfile.section = 2, noProfile.series = "HEA", noProfile.profile = "HEA 9999";
  Member fixity = good;
  fixity.fixity = 150;
  Member flat = good;
  flat.d = 0;
  Member nan = good;
  // NaN compares false with every number, so a check such as e <= 0 alone would let it through.
  nan.e = std::nan("");
  const Case cases[] = {{"h 0", zeroH, true},        {"E < 0", negE, false},   {"no profile", noProfile, false},
                        {"fixity 150 %", fixity, true}, {"d 0", flat, true},   {"E not a number", nan, true}};
  for (const Case& c : cases) {
    // A fresh string for each case, so a message left by an earlier case cannot satisfy the check.
    std::string error;
    EXPECT_FALSE(MemberSpring(c.rotation, c.below, unused, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  // A rotation with neither member used gives 0, which would mean free.
  Member off = good;
  off.used = false;
  std::string error;
  EXPECT_FALSE(MemberSpring(true, off, unused, &error));
  EXPECT_NE(error.find("größer als 0"), std::string::npos) << error;
}

// The number must be followed by a blank or the end of the text, which is why "300x" is refused. A
// decimal comma is accepted, and a text without a leading number gives no value rather than 0.
TEST_F(SysRules, TheNumberAtTheStartOfAModulusText) {
  EXPECT_EQ(LeadingNumber("30000 (C20/25)"), 30000.0);
  EXPECT_EQ(LeadingNumber("210000 (S235)"), 210000.0);
  EXPECT_EQ(LeadingNumber("11600"), 11600.0);
  EXPECT_EQ(LeadingNumber("9500,5"), 9500.5);
  EXPECT_FALSE(LeadingNumber("C20/25"));
  EXPECT_FALSE(LeadingNumber(""));
  EXPECT_FALSE(LeadingNumber("300x"));
}

TEST_F(SysRules, DimensionsThatMakeNoSectionAreNamed) {
  auto rect = [](double b, double h, double d1, double d2) {
    CGrumData::CQuer q;
    q.type = 0, q.breite = b, q.hoehe = h, q.d1 = d1, q.d2 = d2;
    return q;
  };
  // d1 and d2 stay at values that fit the sections used here, so only the flange dimensions decide
  // these cases.
  auto tbeam = [](double b, double h, double bf, double hf) {
    CGrumData::CQuer q;
    q.type = 1, q.breite = b, q.hoehe = h, q.flanschbreite = bf, q.flanschhoehe = hf, q.d1 = 5, q.d2 = 4;
    return q;
  };
  struct Case {
    const char* what;
    CGrumData::CQuer q;
    bool ok;
  };
  CGrumData::CQuer haunch = rect(30, 60, 5, 4);
  // The end section is checked with the same d1 and d2 as the start, which passes here with 9 <
  // 60.
  haunch.art = 1, haunch.breite1 = 30, haunch.hoehe1 = 8;  // 5 + 4 >= 8 at the end
  const Case cases[] = {{"30/60", rect(30, 60, 5, 4), true},
                        {"b 0", rect(0, 60, 5, 4), false},
                        {"h < 0", rect(30, -1, 5, 4), false},
                        {"d1 + d2 = h", rect(30, 9, 5, 4), false},
                        {"d1 0", rect(30, 60, 0, 4), false},
                        {"d2 0", rect(30, 60, 5, 0), false},
                        {"T-beam", tbeam(30, 60, 150, 15), true},
                        {"flange narrower than web", tbeam(30, 60, 20, 15), false},
                        {"flange as deep as the section", tbeam(30, 60, 150, 60), false},
                        {"flange depth 0", tbeam(30, 60, 150, 0), false},
                        {"haunch end too low", haunch, false}};
  // An empty text means no problem. The limits themselves are refused: d1 + d2 must stay below the
  // depth, and so must the flange depth.
  for (const Case& c : cases) EXPECT_EQ(SectionProblem(c.q).empty(), c.ok) << c.what << ": " << SectionProblem(c.q);
  EXPECT_EQ(DivisionProblem(51), "Es sind max. 50 Stabteilungen möglich.");
  EXPECT_EQ(DivisionProblem(0), "Es muß min. 1 Stabteilung vorhanden sein.");
  EXPECT_EQ(DivisionProblem(50), "");
  EXPECT_EQ(DivisionProblem(1), "");
  // 2.5 lies between 1 and 50 but is not whole, so it gets a message of its own.
  EXPECT_EQ(DivisionProblem(2.5), "Die Stabteilung muss eine ganze Zahl von 1 bis 50 sein.");
}

// The strut angle is held to the range of cot θ the code's shear design
// takes: DIN 1045-1 0.58..3 (θ atan(1/3) = 18.435° to atan(1/0.58) = 59.888°),
// DIN EN 1992 1..2.5 (21.801° to 45°), SIA 262 1..2.1445 (cot 25° = 2.14451,
// so 25° itself lies just outside).
TEST_F(SysRules, StrutAnglesOutsideTheCodesRangeAreNamed) {
  // The angles sit closely on both sides of each limit, such as 21.81 and 21.79 around 21.801. A
  // norm number without a known range, here 99, is not restricted.
  const struct {
    int norm;
    double theta;
    bool ok;
  } cases[] = {{1, 45.0, true},  {1, 45.01, false}, {1, 21.81, true}, {1, 21.79, false}, {1, 0.0, false},
               {0, 59.88, true}, {0, 59.9, false},  {0, 18.44, true}, {0, 18.43, false},
               // SIA 262 4.3.3.3.2: 25° <= α <= 45°, the ends included.
               {2, 25.0, true}, {2, 24.99, false}, {2, 45.0, true}, {2, 45.01, false}, {99, 80.0, true}};
  for (const auto& c : cases)
    EXPECT_EQ(StrutAngleProblem(c.norm, c.theta).empty(), c.ok) << c.norm << " " << c.theta;
  // The lower limit of 21.801° is printed rounded up: 21.80° would itself be refused, as its
  // cotangent is just above 2.5.
  EXPECT_EQ(StrutAngleProblem(1, 60.0),
            "Die Druckstrebenneigung Theta = 60° ist nach der gewählten Vorschrift nicht zulässig (zulässig: 21.81° "
            "bis 45.00°, cot Theta von 1 bis 2.5).");
  EXPECT_NE(StrutAngleProblem(2, 60.0).find("(zulässig: 25.00° bis 45.00°"), std::string::npos)
      << StrutAngleProblem(2, 60.0);
}

// Switching the haunch on starts the end section as a copy of the start, so the member's shape is
// unchanged until the end is edited. Switching it off resets art and clears the end depth.
TEST_F(SysRules, TheHaunchToggleCopiesTheStartAndClearsTheEnd) {
  CGrumData::CQuer q;
  q.type = 1, q.breite = 30, q.hoehe = 60, q.flanschbreite = 150, q.flanschhoehe = 15;
  SetHaunch(q, true);
  EXPECT_EQ(q.art, 1);
  EXPECT_EQ(q.breite1.GetValue(), 30.0);
  EXPECT_EQ(q.hoehe1.GetValue(), 60.0);
  EXPECT_EQ(q.flanschbreite1.GetValue(), 150.0);
  EXPECT_EQ(q.flanschhoehe1.GetValue(), 15.0);
  SetHaunch(q, false);
  EXPECT_EQ(q.art, 0);
  EXPECT_EQ(q.hoehe1.GetValue(), 0.0);
}

}  // namespace
}  // namespace grum::dialogs

namespace grum::dialogs {
namespace {

// An empty language gets the same help as German. The PDF has no topic, while the CHM file is
// opened at one.
TEST(SysRulesHelp, TheSpringDialogsHelpByLanguage) {
  struct Case {
    const char* language;
    const char* file;
    const char* topic;
    bool hostFolder;
  };
  const Case cases[] = {{"deutsch", "help\\Dialoge Federwerte.pdf", "", false},
                        {"", "help\\Dialoge Federwerte.pdf", "", false},
                        {"französisch", "ZU_Dadir.chm", "tab_SYSTEM_STIFFNESS.htm", true}};
  for (const Case& c : cases) {
    const SpringHelp h = SpringDialogHelp(c.language);
    EXPECT_EQ(h.file, c.file) << c.language;
    EXPECT_EQ(h.topic, c.topic) << c.language;
    EXPECT_EQ(h.hostFolder, c.hostFolder) << c.language;
  }
}

}  // namespace
}  // namespace grum::dialogs
