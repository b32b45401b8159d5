// The formula language as a user meets it: text in, value or warnings out.
// Expected numbers are hand calculations or closed forms, noted per row.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "docbase/formula/evaluator.h"
#include "docbase/formula/parser.h"
#include "platform/clock/clock.h"
#include "tests/support/testsupport.h"

namespace {

using grum::formula::SetAngleUnitProvider;
using Warnings = std::vector<std::pair<int, std::string>>;

constexpr double kPi = 3.141592653589793;

// Installs a fixed angle unit for one test and restores radians afterwards.
class AngleUnit {
 public:
  explicit AngleUnit(int unit) { SetAngleUnitProvider([unit] { return unit; }); }
  ~AngleUnit() { SetAngleUnitProvider([] { return 0; }); }  // never the real user's settings
};

Warnings WarningsOf(const CZEPParser& p) {
  Warnings w;
  for (const auto& x : p.m_aWarnings) w.emplace_back(x.nKind, x.strText);
  return w;
}

struct Case {
  const char* text;
  int unit;           // 0 radians, 1 degrees, 2 gon
  bool ok;            // evaluation succeeds
  double value;       // expected value when ok
  double tolerance;   // 0: exact
  Warnings warnings;  // expected warnings, in order
};

// (kind, text) pairs of a failing evaluation: the German warning, then the raised text.
Warnings Fails(int kind, std::string german, std::string english) {
  return {{kind, std::move(german)}, {4, std::move(english)}};
}
Warnings Raises(std::string text) { return {{4, std::move(text)}}; }

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      // Precedence and associativity.
      {"1+2*3", 0, true, 7, 0, {}},
      {"(1+2)*3", 0, true, 9, 0, {}},
      {"10-4-3", 0, true, 3, 0, {}},      // left: (10-4)-3
      {"100/10/5", 0, true, 2, 0, {}},    // left: (100/10)/5
      {"2*3^2", 0, true, 18, 0, {}},
      {"2^3^2", 0, true, 64, 0, {}},      // left: (2^3)^2, not 2^9 = 512
      {"-2^2", 0, true, -4, 0, {}},       // unary minus at the power level: -(2^2)
      {"2^-1", 0, true, 0.5, 0, {}},
      {"2*-3", 0, true, -6, 0, {}},
      {"2--2", 0, true, 4, 0, {}},
      {"1+1==2", 0, true, 1, 0, {}},      // sums bind before comparisons
      {"1<2 && 3<4", 0, true, 1, 0, {}},  // comparisons before logic
      {"1<2<3", 0, true, 1, 0, {}},       // (1<2)=1, 1<3
      {"3>2>1", 0, true, 0, 0, {}},       // (3>2)=1, 1>1 is false
      {"2<=2", 0, true, 1, 0, {}},
      {"2>=3", 0, true, 0, 0, {}},
      {"1!=1", 0, true, 0, 0, {}},
      {"0.5 && 2", 0, true, 1, 0, {}},
      {"0 || 0", 0, true, 0, 0, {}},
      {"!0", 0, true, 1, 0, {}},
      {"!3", 0, true, 0, 0, {}},
      {"1;2;3", 0, true, 3, 0, {}},
      // Text rewriting.
      {".5*4", 0, true, 2, 0, {}},
      {"2,5*2", 0, true, 5, 0, {}},
      {"1 .GT. 0 .AND. 2 .LT. 3", 0, true, 1, 0, {}},
      {".TRUE. .or. .FALSE.", 0, true, 1, 0, {}},
      {"1e-5", 0, true, 0.00001, 0, {}},  // the exponent's sign stays with the literal
      {"2.5E+3", 0, true, 2500, 0, {}},
      {"1e-5*2", 0, true, 2e-5, 0, {}},
      {"3-1e-1", 0, true, 2.9, 1e-15, {}},
      // Assignments act on the evaluation's own copy.
      {"a=2; a*3", 0, true, 6, 0, {}},
      {"a = 1 + 2", 0, true, 3, 0, {}},
      {"a=2; a*=3; a", 0, true, 6, 0, {}},
      {"a=8; a/=2", 0, true, 4, 0, {}},
      {"(a=2)+a", 0, true, 4, 0, {}},
      {"b*=2", 0, true, 0, 0, {{32, "'b' nicht definiert"}}},  // reads b; a plain "=" only defines
      {"a=1; a/=0", 0, false, 0, 0, Fails(64, "Division durch Null.", "Divide by zero")},
      {"a+=2", 0, false, 0, 0,
       {{32, "'a' nicht definiert"}, {128, "Unerwartetes Symbol: ="}, {4, "Unexpected token: ="}}},
      // Constants and built-ins (closed forms).
      {"pi", 0, true, kPi, 0, {}},
      {"e", 0, true, 2.718281828459045, 0, {}},
      {"abs(-3)", 0, true, 3, 0, {}},
      {"sqrt(16)", 0, true, 4, 0, {}},
      {"log10(1000)", 0, true, 3, 1e-15, {}},
      {"log(e)", 0, true, 1, 1e-15, {}},
      {"log(0)", 0, true, -INFINITY, 0, {}},
      {"exp(0)", 0, true, 1, 0, {}},
      {"ceil(1.2)", 0, true, 2, 0, {}},
      {"floor(-1.2)", 0, true, -2, 0, {}},
      {"int(-2.7)", 0, true, -2, 0, {}},
      {"int(2.7)", 0, true, 2, 0, {}},
      {"mod(-7;3)", 0, true, -1, 0, {}},  // the sign of the dividend
      {"pow(2;10)", 0, true, 1024, 0, {}},
      {"min(1;2)", 0, true, 1, 0, {}},
      {"max(1;2)", 0, true, 2, 0, {}},
      {"if(1;2;3)", 0, true, 2, 0, {}},
      {"if(0;2;3)", 0, true, 3, 0, {}},
      {"if(arcosh(0.5);1;2)", 0, true, 1, 0, {}},  // a NaN condition counts as true
      {"rad(180)", 0, true, kPi, 1e-15, {}},
      {"grad(pi)", 2, true, 180, 1e-13, {}},  // independent of the angle unit
      {"cosh(0)+sinh(0)+tanh(0)", 0, true, 1, 0, {}},
      {"coth(1)", 0, true, 1.3130352854993313, 1e-15, {}},     // (e^2+1)/(e^2-1)
      {"arcosh(2)", 0, true, 1.3169578969248166, 1e-15, {}},   // ln(2+sqrt 3)
      {"arsinh(1)", 0, true, 0.881373587019543, 1e-15, {}},    // ln(1+sqrt 2)
      {"artanh(0.5)", 0, true, 0.5493061443340549, 1e-15, {}}, // ln(3)/2
      {"arcoth(2)", 0, true, 0.5493061443340549, 1e-15, {}},   // ln(3)/2
      // Angle units: 0 radians, 1 degrees, 2 gon.
      {"sin(90)", 1, true, 1, 0, {}},
      {"sin(90)", 0, true, 0.8939966636005579, 1e-15, {}},
      {"sin(30)", 1, true, 0.5, 1e-15, {}},
      {"cos(100)", 2, true, 0, 1e-15, {}},  // 100 gon = a right angle
      {"tan(45)", 1, true, 1, 1e-15, {}},
      {"cot(45)", 1, true, 1, 1e-15, {}},
      {"cot(50)", 2, true, 1, 1e-15, {}},
      {"atan(1)", 0, true, kPi / 4, 0, {}},
      {"atan(1)", 1, true, 45, 1e-13, {}},
      {"atan(1)", 2, true, 50, 1e-13, {}},
      {"acot(1)", 1, true, 45, 1e-13, {}},
      {"acos(-1)", 0, true, kPi, 0, {}},
      {"acos(-1)", 1, true, 180, 1e-13, {}},
      {"asin(1)", 2, true, 100, 1e-13, {}},
      // Day numbers (hand calculation: trunc(y'*365.25) - trunc((m+k)*-30.6) + d - 621049).
      {"ndate(1;1;2000)", 0, true, 109514, 0, {}},   // 730134 + 428 + 1 - 621049
      {"ndate(29;2;2000)", 0, true, 109573, 0, {}},  // 730134 + 459 + 29 - 621049
      {"ndate(31;12;1999)", 0, true, 109513, 0, {}}, // the day before 1 January 2000
      {"ndate(1;3;2000)", 0, true, 109574, 0, {}},   // the day after 29 February 2000
      {"ndate(1;1;2001)-ndate(1;1;2000)", 0, true, 366, 0, {}},  // 2000 is a leap year
      {"ndate(1;3;1900)-ndate(28;2;1900)", 0, true, 2, 0, {}},  // no century rule
      // Warnings that do not fail.
      {"x*2", 0, true, 0, 0, {{32, "'x' nicht definiert"}}},
      {"x+x", 0, true, 0, 0, {{32, "'x' nicht definiert"}}},  // created once, warned once
      // Errors: the German warning, then the raised English text (kind 4).
      {"1/0", 0, false, 0, 0, Fails(64, "Division durch Null.", "Divide by zero")},
      {"if(0; 1/0; 2)", 0, false, 0, 0, Fails(64, "Division durch Null.", "Divide by zero")},
      {"mod(5;0)", 0, false, 0, 0, Raises("Division durch Null in mod")},
      {"max(1,2)", 0, false, 0, 0, Fails(512, "';' erwartet.", "';' expected.")},
      {"max(1;2", 0, false, 0, 0, Fails(512, "')' erwartet.", "')' expected.")},
      {"(1+2", 0, false, 0, 0, Fails(512, "')' erwartet.", "')' expected.")},
      {"+5", 0, false, 0, 0, Fails(128, "Unerwartetes Symbol: +", "Unexpected token: +")},
      {"5 +", 0, false, 0, 0,
       Fails(128, "Unerwartetes Symbol: <Formelende>", "Unexpected token: <end of expression>")},
      {"", 0, false, 0, 0,
       Fails(128, "Unerwartetes Symbol: <Formelende>", "Unexpected token: <end of expression>")},
      {"SIN(1)", 0, false, 0, 0,
       Fails(16, "'SIN' nicht implementiert.", "Function 'SIN' not implemented.")},
      {"1 2", 0, false, 0, 0, Fails(256, "Unerwartete Zeichen: 2", "Unexpected text at end of expression: 2")},
      {"12abc", 0, false, 0, 0,
       Fails(256, "Unerwartete Zeichen: abc", "Unexpected text at end of expression: abc")},
      {"1 = 2", 0, false, 0, 0,
       Fails(256, "Unerwartete Zeichen: = 2", "Unexpected text at end of expression: = 2")},
      {"1.2.3", 0, false, 0, 0, Fails(4, "Fehlerhaftes Zahlenformat: '1.2.3'", "Bad numeric literal: 1.2.3")},
      {"1e", 0, false, 0, 0, Fails(4, "Fehlerhaftes Zahlenformat: '1e'", "Bad numeric literal: 1e")},
      {"1e999", 0, false, 0, 0, Fails(4, "Fehlerhaftes Zahlenformat: '1e999'", "Bad numeric literal: 1e999")},
      {"2 # 3", 0, false, 0, 0, Fails(8, "Unerlaubtes Zeichen ('#')", "Unexpected character: #")},
      {"2 & 3", 0, false, 0, 0, Fails(8, "Unerlaubtes Zeichen ('&')", "Unexpected character: &")},
      {"2\x01", 0, false, 0, 0, Fails(8, "Unerlaubtes Zeichen (ASCII 1)", "Unexpected character (decimal 1)")},
      {"2*\xC3\xA4", 0, false, 0, 0, Fails(8, "Unerlaubtes Zeichen ('\xC3\xA4')", "Unexpected character: \xC3\xA4")},
      // Domain errors of the built-ins (raised German texts).
      {"sqrt(-1)", 0, false, 0, 0, Raises("Fehler in sqrt")},
      {"log(-1)", 0, false, 0, 0, Raises("Fehler in log")},
      {"log10(-1)", 0, false, 0, 0, Raises("Fehler in log10")},
      {"acos(2)", 0, false, 0, 0, Raises("Fehler in acos")},
      {"asin(-1.5)", 0, false, 0, 0, Raises("Fehler in asin")},
      // NaN and out-of-range arguments of the integer built-ins are errors.
      {"int(arcosh(0.5))", 0, false, 0, 0, Raises("Fehler in int")},
      {"int(1e300)", 0, false, 0, 0, Raises("Fehler in int")},
      {"rand(arcosh(0.5))", 0, false, 0, 0, Raises("Fehler in rand")},
      {"rand(1e10)", 0, false, 0, 0, Raises("Fehler in rand")},
      {"percent(arcosh(0.5))", 0, false, 0, 0, Raises("Fehler in percent")},
      {"roll(arcosh(0.5);6)", 0, false, 0, 0, Raises("Fehler in roll")},
      {"roll(2;1e12)", 0, false, 0, 0, Raises("Fehler in roll")},
      {"roll(10001;6)", 0, false, 0, 0, Raises("Fehler in roll")},
      {"ndate(1;1;1e10)", 0, false, 0, 0, Raises("Fehler in ndate")},
      // Edge values of the random built-ins that need no random number.
      {"rand(0)", 0, true, 0, 0, {}},
      {"rand(1)", 0, true, 0, 0, {}},
      {"percent(0)", 0, true, 0, 0, {}},
      {"percent(100)", 0, true, 1, 0, {}},
      {"roll(0;6)", 0, true, 0, 0, {}},
      {"roll(3;1)", 0, true, 3, 0, {}},
  };
  return cases;
}

TEST(FormulaLanguage, TableOfCases) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(std::string("formula \"") + c.text + "\" in angle unit " + std::to_string(c.unit));
    AngleUnit unit(c.unit);
    CZEPParser parser;
    double result = -12345.0;
    const int ok = parser.Evaluate(c.text, &result);
    ASSERT_EQ(ok, c.ok ? 1 : 0);
    if (c.ok) {
      if (c.tolerance == 0)
        EXPECT_EQ(result, c.value);
      else
        EXPECT_NEAR(result, c.value, c.tolerance);
    } else {
      EXPECT_EQ(result, -12345.0) << "a failing evaluation leaves the result untouched";
    }
    EXPECT_EQ(WarningsOf(parser), c.warnings);
  }
}

TEST(FormulaLanguage, ThirtyFiveBuiltinsAreCaseSensitive) {
  const std::vector<std::string> names = grum::formula::BuiltinFunctionNames();
  EXPECT_EQ(names.size(), 35u);
  CZEPParser parser;
  double r = 0;
  for (const std::string& name : names) {
    std::string upper = name;
    for (char& ch : upper)
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    EXPECT_EQ(parser.Evaluate(upper + "(1;1;1)", &r), 0) << upper;
    ASSERT_FALSE(parser.m_aWarnings.empty());
    EXPECT_EQ(parser.m_aWarnings.front().nKind, 16) << upper;
  }
}

TEST(FormulaLanguage, RewritingTable) {
  const std::vector<std::pair<const char*, const char*>> rows = {
      {"a-b", "a - b"},
      {"a+b", "a + b"},
      {"1e-5", "1e-5"},        // exponent sign after a digit stays
      {"2.5E+3", "2.5E+3"},
      {"x1e-5", "x1e - 5"},    // "x1e" is a name, not a literal
      {"e-5", "e - 5"},        // the constant e
      {"2e-x", "2e - x"},      // no digit after the sign: not an exponent
      {".5", "0.5"},
      {"x*.5", "x*0.5"},
      {"1.5", "1.5"},
      {"3,5", "3.5"},
      {"1-.5", "1 - 0.5"},
      {"a .LT. b", "a < b"},
      {"a .le. b .NE. c", "a <= b != c"},
      {".TRUE..AND..FALSE.", "1&&0"},
      {"a.OR.b.EQ.c.GE.d.gt.e", "a||b==c>=d>e"},
      {".Lt.", "0.Lt0."},      // only the listed spellings are operators
  };
  for (const auto& [in, out] : rows) EXPECT_EQ(grum::formula::RewriteOperators(std::string_view(in)), out) << in;
}

TEST(FormulaLanguage, EvaluatorWithoutRewritingReadsSignedLiterals) {
  // The rewriting is what puts unary minus at the power level; handed to the
  // evaluator directly, "-2" is one literal.
  grum::formula::FormulaEvaluator ev("-2^2");
  EXPECT_EQ(ev.Evaluate(), 4.0);
  grum::formula::FormulaEvaluator spaced("- 2^2");
  EXPECT_EQ(spaced.Evaluate(), -4.0);
  // Variables set on the evaluator hide the constants.
  grum::formula::FormulaEvaluator own("pi*2");
  own.SetVariable("pi", 3);
  EXPECT_EQ(own.Evaluate(), 6.0);
}

TEST(FormulaLanguage, LongAndDeepTextsFailWithAClearMessage) {
  CZEPParser parser;
  double r = 7;
  std::string longText(grum::formula::kMaxFormulaLength + 1, '1');
  EXPECT_EQ(parser.Evaluate(longText, &r), 0);
  EXPECT_EQ(WarningsOf(parser), Fails(4, "Formel zu lang (höchstens 16384 Zeichen).",
                                      "Expression too long (more than 16384 characters)."));

  // At the limit it still works: 1+1+...+1.
  std::string sum = "1";
  while (sum.size() + 2 <= grum::formula::kMaxFormulaLength) sum += "+1";
  EXPECT_EQ(parser.Evaluate(sum, &r), 1);
  EXPECT_EQ(r, static_cast<double>((sum.size() + 1) / 2));

  const std::string deep = std::string(250, '(') + "1" + std::string(250, ')');
  EXPECT_EQ(parser.Evaluate(deep, &r), 0);
  EXPECT_EQ(WarningsOf(parser), Fails(4, "Formel zu tief verschachtelt (höchstens 200 Ebenen).",
                                      "Expression nested too deeply (more than 200 levels)."));
  const std::string fine = std::string(150, '(') + "1" + std::string(150, ')');
  EXPECT_EQ(parser.Evaluate(fine, &r), 1);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(parser.Evaluate(std::string(300, '!') + "0", &r), 0);
  EXPECT_EQ(parser.Evaluate(std::string(300, '-') + "1", &r), 0);
}

TEST(FormulaLanguage, AngleUnitIsAskedOnceAndKept) {
  int asked = 0;
  SetAngleUnitProvider([&asked] {
    ++asked;
    return 1;
  });
  CZEPParser parser;
  double r = 0;
  ASSERT_EQ(parser.Evaluate("sin(90)+cos(0)+tan(0)", &r), 1);
  ASSERT_EQ(parser.Evaluate("asin(1)", &r), 1);
  EXPECT_NEAR(r, 90, 1e-13);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(grum::formula::GetAngleUnit(), 1);
  // An unknown stored value counts as radians.
  SetAngleUnitProvider([] { return 7; });
  ASSERT_EQ(parser.Evaluate("asin(1)", &r), 1);
  EXPECT_EQ(r, kPi / 2);
  // Without a provider the user's settings are asked; nothing stored means radians.
  {
    grum::test::PrivateHome home;
    SetAngleUnitProvider(nullptr);
    EXPECT_EQ(grum::formula::GetAngleUnit(), 0);
  }
  SetAngleUnitProvider([] { return 0; });
}

// The random built-ins draw from the process's random source: with a seeded
// source their results equal the draws a reference source with the same seed makes.
TEST(FormulaLanguage, RandomBuiltinsFollowTheInjectedSource) {
  grum::SeededRandom source(4711);
  grum::SeededRandom reference(4711);
  grum::ScopedRandom scoped(&source);
  CZEPParser parser;
  double r = 0;
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ(parser.Evaluate("rand(6)", &r), 1);
    EXPECT_EQ(r, reference.Below(6));
  }
  for (int p : {1, 30, 50, 99}) {
    for (int i = 0; i < 200; ++i) {
      ASSERT_EQ(parser.Evaluate("percent(" + std::to_string(p) + ")", &r), 1);
      // p percent: exactly p of the 100 equally likely outcomes 0..99 win.
      EXPECT_EQ(r, reference.Below(100) < static_cast<unsigned>(p) ? 1.0 : 0.0);
    }
  }
  for (int i = 0; i < 50; ++i) {
    ASSERT_EQ(parser.Evaluate("roll(3;6)", &r), 1);
    double sum = 0;
    for (int k = 0; k < 3; ++k) sum += 1 + reference.Below(6);
    EXPECT_EQ(r, sum);
  }
  ASSERT_EQ(parser.Evaluate("roll(10000;2)", &r), 1);
  EXPECT_GE(r, 10000);
  EXPECT_LE(r, 20000);
}

}  // namespace
