// The formula language: text rewriting, a recursive-descent evaluator and the
// built-in functions. CZEPParser (parser.h) is the object the rest of the
// system evaluates through; this layer knows nothing about variable tables
// beyond the VariableSource it is handed.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace grum::formula {

// Kinds of parser warnings; each is a single bit.
enum WarningKind : int {
  kWarnOverwritten = 1,         // SetVariable changed a value
  kWarnUnexpectedEnd = 2,       // unexpected end of the formula
  kWarnError = 4,               // malformed number; also the text of every error that ends an evaluation
  kWarnBadCharacter = 8,        // character not allowed
  kWarnUnknownFunction = 16,    // unknown function
  kWarnUndefinedVariable = 32,  // undefined variable (the only warning that does not fail)
  kWarnDivisionByZero = 64,     // division by zero
  kWarnUnexpectedSymbol = 128,  // unexpected symbol
  kWarnTextLeft = 256,          // text left after the formula
  kWarnExpected = 512,          // an expected character is missing
};

// Bounds that keep every evaluation finite and its recursion shallow.
inline constexpr std::size_t kMaxFormulaLength = 16384;  // characters of a formula as given
// Rewriting can at most triple a text (each "-" becomes " - ").
inline constexpr std::size_t kMaxRewrittenLength = 3 * kMaxFormulaLength;
inline constexpr int kMaxNestingDepth = 200;  // brackets, calls, unary operators
inline constexpr int kMaxDiceCount = 10000;   // throws of one roll()

// Where an evaluator finds the variables it has not set itself.
class VariableSource {
 public:
  virtual ~VariableSource() = default;
  // The value of `name`, or nullptr when the source does not know it.
  virtual const double* FindValue(std::string_view name) const = 0;
};

// One evaluation of one text. Errors are raised as std::runtime_error with an
// English text (German for the mathematical functions); German warnings with
// their kinds are collected as they occur and stay readable after an error.
class FormulaEvaluator {
 public:
  explicit FormulaEvaluator(const std::string& text, const VariableSource* source = nullptr);

  // The value of the whole text (the last statement of a list).
  double Evaluate();
  // Replaces the text and evaluates it; variables and warnings are kept.
  double Evaluate(std::string text);

  // Variables of this evaluation: set here, or assigned by the formula. They
  // hide the source's; "pi" and "e" are known when neither defines them.
  void SetVariable(const std::string& name, double value);
  // The value a formula would read for `name` now; nullptr when unknown.
  const double* FindVariable(std::string_view name) const;

  const std::vector<std::string>& WarnTexts() const { return m_aWarnTexts; }
  const std::vector<int>& WarnKinds() const { return m_aWarnKinds; }

 private:
  enum Token : int {
    kNone = 0,
    kName = 256,
    kNumber,
    kEnd,
    kLessEq,
    kGreaterEq,
    kEqual,
    kNotEqual,
    kAnd,
    kOr,
    kAddAssign,
    kSubAssign,
    kMulAssign,
    kDivAssign,
  };

  void NextToken(bool signAllowed);
  void ReadNumber();
  void ReadName();
  void RejectCharacter();
  void Expect(char c);
  [[noreturn]] void Fail(const std::string& german, int kind, const std::string& english);
  // `result` of an operation on a and b; fails when finite operands overflowed.
  double Finite(double result, double a, double b);
  void Warn(const std::string& german, int kind);

  double StatementList(bool get);
  double Logic(bool get);
  double Compare(bool get);
  double Sum(bool get);
  double Term(bool get);
  double Power(bool get);
  double Primary(bool get);
  double Variable(const std::string& name);
  double Call(const std::string& name);

  std::string m_strExpr;
  std::size_t m_pos = 0;         // reading position in m_strExpr
  std::size_t m_tokenStart = 0;  // start of the current token
  int m_nToken = kNone;
  std::string m_strToken;
  double m_dNumber = 0.0;
  int m_depth = 0;
  std::vector<std::string> m_aWarnTexts;
  std::vector<int> m_aWarnKinds;
  std::map<std::string, double, std::less<>> m_mapVars;
  const VariableSource* m_source;
};

// The rewriting applied to every text before it is evaluated: Fortran-style
// operators, decimal commas, spacing of "+" and "-" (a sign inside a number's
// exponent, as in 1e-5, stays put) and "0" before a leading dot.
void RewriteOperators(std::string& text);
std::string RewriteOperators(std::string_view text);

// ---- angle unit of the trigonometric functions ------------------------------

enum AngleUnitKind : int { kRadians = 0, kDegrees = 1, kGon = 2 };

// The stored setting, asked for once and then kept: 0 radians, 1 degrees,
// 2 gon; any other value counts as radians.
int GetAngleUnit();
// Where GetAngleUnit asks (by default: the setting "angleUnit" of the
// user's registry key). Installing a provider
// forgets the kept value, so the next evaluation asks again.
using AngleUnitProvider = std::function<int()>;
void SetAngleUnitProvider(AngleUnitProvider provider);

// ---- randomness (through the process's injectable random source) ------------

int RandomBelow(int n);             // 0 when n < 1, else uniform in [0, n)
bool PercentChance(int p);          // true with a chance of p percent
int RollDice(int count, int sides); // sum of `count` throws of a die with `sides` sides

// ---- built-in function tables ------------------------------------------------

using Function1 = double (*)(double);
using Function2 = double (*)(double, double);
using Function3 = double (*)(double, double, double);
Function1 FindFunction1(std::string_view name);
Function2 FindFunction2(std::string_view name);
Function3 FindFunction3(std::string_view name);
// True when `name` is a built-in function of one argument.
inline bool IsFunction1(std::string_view name) { return FindFunction1(name) != nullptr; }
// All built-in names, for listings.
std::vector<std::string> BuiltinFunctionNames();

}  // namespace grum::formula
