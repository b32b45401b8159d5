#include "docbase/formula/evaluator.h"

#include <cstdlib>

#include "services/registry/registry.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "platform/clock/clock.h"

namespace grum::formula {

namespace {

// Character classes of the "C" locale, independent of any locale the process sets.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsNameChar(char c) { return IsAlpha(c) || IsDigit(c) || c == '_'; }

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  std::size_t pos = s.find(from);
  if (pos == std::string::npos) return;
  std::string out;
  out.reserve(s.size());
  std::size_t last = 0;
  while (pos != std::string::npos) {
    out.append(s, last, pos - last);
    out.append(to);
    last = pos + from.size();
    pos = s.find(from, last);
  }
  out.append(s, last, std::string::npos);
  s = std::move(out);
}

// True when the sign at `i` belongs to the exponent of a number literal
// (1e-5, 2.5E+3): it follows an "e" after the digits of a literal that does
// not continue a name, and a digit follows it.
bool IsExponentSign(const std::string& s, std::size_t i) {
  if (i < 2 || i + 1 >= s.size()) return false;
  if ((s[i - 1] != 'e' && s[i - 1] != 'E') || !IsDigit(s[i - 2]) || !IsDigit(s[i + 1])) return false;
  std::size_t j = i - 2;
  while (j > 0 && (IsDigit(s[j - 1]) || s[j - 1] == '.')) --j;
  return j == 0 || !IsNameChar(s[j - 1]);
}

// Length of the UTF-8 sequence that starts at s[i], 0 when it is not valid.
std::size_t Utf8Length(const std::string& s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  std::size_t n = 0;
  if (b >= 0xC2 && b <= 0xDF) n = 2;
  else if (b >= 0xE0 && b <= 0xEF) n = 3;
  else if (b >= 0xF0 && b <= 0xF4) n = 4;
  else return 0;
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  return n;
}

std::string CharText(char c) { return std::string(1, c); }

}  // namespace

// ---- text rewriting -------------------------------------------------------------

void RewriteOperators(std::string& text) {
  static constexpr std::pair<std::string_view, std::string_view> kFortran[] = {
      {".LT.", "<"},  {".lt.", "<"},  {".LE.", "<="},   {".le.", "<="},   {".EQ.", "=="},
      {".eq.", "=="}, {".NE.", "!="}, {".ne.", "!="},   {".GT.", ">"},    {".gt.", ">"},
      {".GE.", ">="}, {".ge.", ">="}, {".AND.", "&&"},  {".and.", "&&"},  {".OR.", "||"},
      {".or.", "||"}, {".FALSE.", "0"}, {".false.", "0"}, {".TRUE.", "1"}, {".true.", "1"},
  };
  for (const auto& [from, to] : kFortran) ReplaceAll(text, from, to);

  for (char& c : text)
    if (c == ',') c = '.';

  std::string spaced;
  spaced.reserve(text.size() + 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if ((c == '+' || c == '-') && !IsExponentSign(text, i)) {
      spaced += ' ';
      spaced += c;
      spaced += ' ';
    } else {
      spaced += c;
    }
  }

  std::string out;
  out.reserve(spaced.size() + 8);
  for (std::size_t i = 0; i < spaced.size(); ++i) {
    if (spaced[i] == '.' && (i == 0 || !IsDigit(spaced[i - 1]))) out += '0';
    out += spaced[i];
  }
  text = std::move(out);
}

std::string RewriteOperators(std::string_view text) {
  std::string s(text);
  RewriteOperators(s);
  return s;
}

// ---- evaluator ---------------------------------------------------------------------

FormulaEvaluator::FormulaEvaluator(const std::string& text, const VariableSource* source)
    : m_strExpr(text), m_source(source) {}

void FormulaEvaluator::SetVariable(const std::string& name, double value) { m_mapVars[name] = value; }

const double* FormulaEvaluator::FindVariable(std::string_view name) const {
  static constexpr double kPi = 3.141592653589793;
  static constexpr double kE = 2.718281828459045;
  if (auto it = m_mapVars.find(name); it != m_mapVars.end()) return &it->second;
  if (m_source)
    if (const double* v = m_source->FindValue(name)) return v;
  if (name == "pi") return &kPi;
  if (name == "e") return &kE;
  return nullptr;
}

void FormulaEvaluator::Warn(const std::string& german, int kind) {
  m_aWarnTexts.push_back(german);
  m_aWarnKinds.push_back(kind);
}

void FormulaEvaluator::Fail(const std::string& german, int kind, const std::string& english) {
  Warn(german, kind);
  throw std::runtime_error(english);
}

// An operation of two finite numbers whose result is beyond the doubles
// overflowed: refused like a division by zero, never carried on as "inf".
double FormulaEvaluator::Finite(double result, double a, double b) {
  if (std::isinf(result) && std::isfinite(a) && std::isfinite(b))
    Fail("Zahlenüberlauf: das Ergebnis ist zu groß.", kWarnError, "Numeric overflow");
  return result;
}

double FormulaEvaluator::Evaluate(std::string text) {
  m_strExpr = std::move(text);
  return Evaluate();
}

double FormulaEvaluator::Evaluate() {
  m_pos = 0;
  m_tokenStart = 0;
  m_nToken = kNone;
  m_strToken.clear();
  m_depth = 0;
  if (m_strExpr.size() > kMaxRewrittenLength)
    Fail("Formel zu lang (höchstens " + std::to_string(kMaxFormulaLength) + " Zeichen).", kWarnError,
         "Expression too long (more than " + std::to_string(kMaxFormulaLength) + " characters).");
  const double value = StatementList(true);
  if (m_nToken != kEnd) {
    const std::string rest = m_strExpr.substr(m_tokenStart);
    Fail("Unerwartete Zeichen: " + rest, kWarnTextLeft, "Unexpected text at end of expression: " + rest);
  }
  return value;
}

// ---- tokenizer ----------------------------------------------------------------------

void FormulaEvaluator::NextToken(bool signAllowed) {
  m_strToken.clear();
  while (m_pos < m_strExpr.size() && IsSpace(m_strExpr[m_pos])) ++m_pos;
  m_tokenStart = m_pos;

  if (m_pos >= m_strExpr.size()) {
    if (m_nToken == kEnd) Fail("Unerwartetes Ende der Formel", kWarnUnexpectedEnd, "Unexpected end of expression.");
    m_nToken = kEnd;
    m_strToken = "<end of expression>";
    return;
  }

  const char c = m_strExpr[m_pos];
  const char next = m_pos + 1 < m_strExpr.size() ? m_strExpr[m_pos + 1] : '\0';

  if (signAllowed && (c == '+' || c == '-') && IsDigit(next)) {
    ReadNumber();
    return;
  }
  if (next == '=') {
    int pair = kNone;
    switch (c) {
      case '!': pair = kNotEqual; break;
      case '*': pair = kMulAssign; break;
      case '+': pair = kAddAssign; break;
      case '-': pair = kSubAssign; break;
      case '/': pair = kDivAssign; break;
      case '<': pair = kLessEq; break;
      case '=': pair = kEqual; break;
      case '>': pair = kGreaterEq; break;
      default: break;
    }
    if (pair != kNone) {
      m_nToken = pair;
      m_strToken = m_strExpr.substr(m_pos, 2);
      m_pos += 2;
      return;
    }
  }
  switch (c) {
    case '!': case '(': case ')': case '*': case '+': case '-':
    case '/': case ';': case '<': case '=': case '>': case '^':
      m_nToken = static_cast<unsigned char>(c);
      m_strToken = CharText(c);
      ++m_pos;
      return;
    case '&':
    case '|':
      if (next == c) {
        m_nToken = c == '&' ? kAnd : kOr;
        m_strToken = m_strExpr.substr(m_pos, 2);
        m_pos += 2;
        return;
      }
      break;
    default:
      break;
  }
  if (IsAlpha(c)) {
    ReadName();
    return;
  }
  if (IsDigit(c)) {
    ReadNumber();
    return;
  }
  RejectCharacter();
}

void FormulaEvaluator::ReadName() {
  const std::size_t start = m_pos;
  while (m_pos < m_strExpr.size() && IsNameChar(m_strExpr[m_pos])) ++m_pos;
  m_nToken = kName;
  m_strToken = m_strExpr.substr(start, m_pos - start);
}

void FormulaEvaluator::ReadNumber() {
  const std::size_t start = m_pos;
  const std::size_t n = m_strExpr.size();
  if (m_strExpr[m_pos] == '+' || m_strExpr[m_pos] == '-') ++m_pos;
  while (m_pos < n && (IsDigit(m_strExpr[m_pos]) || m_strExpr[m_pos] == '.')) ++m_pos;
  if (m_pos < n && (m_strExpr[m_pos] == 'e' || m_strExpr[m_pos] == 'E')) {
    ++m_pos;
    if (m_pos < n && (m_strExpr[m_pos] == '+' || m_strExpr[m_pos] == '-')) ++m_pos;
    while (m_pos < n && IsDigit(m_strExpr[m_pos])) ++m_pos;
  }
  m_strToken = m_strExpr.substr(start, m_pos - start);

  // The literal must convert whole, and into a finite double.
  const char* first = m_strToken.data();
  const char* last = first + m_strToken.size();
  if (*first == '+') ++first;
  double value = 0.0;
  const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (ec != std::errc() || ptr != last)
    Fail("Fehlerhaftes Zahlenformat: '" + m_strToken + "'", kWarnError, "Bad numeric literal: " + m_strToken);
  m_nToken = kNumber;
  m_dNumber = value;
}

void FormulaEvaluator::RejectCharacter() {
  const auto code = static_cast<unsigned char>(m_strExpr[m_pos]);
  std::string shown;
  if (code >= 32 && code < 127) {
    shown = CharText(m_strExpr[m_pos]);
  } else if (code >= 128) {
    if (const std::size_t len = Utf8Length(m_strExpr, m_pos)) shown = m_strExpr.substr(m_pos, len);
  }
  if (!shown.empty())
    Fail("Unerlaubtes Zeichen ('" + shown + "')", kWarnBadCharacter, "Unexpected character: " + shown);
  const std::string decimal = std::to_string(code);
  Fail("Unerlaubtes Zeichen (ASCII " + decimal + ")", kWarnBadCharacter, "Unexpected character (decimal " + decimal + ")");
}

void FormulaEvaluator::Expect(char c) {
  if (m_nToken != static_cast<unsigned char>(c)) {
    const std::string s = CharText(c);
    Fail("'" + s + "' erwartet.", kWarnExpected, "'" + s + "' expected.");
  }
}

// ---- grammar --------------------------------------------------------------------------

double FormulaEvaluator::StatementList(bool get) {
  double value = Logic(get);
  while (m_nToken == ';') value = Logic(true);
  return value;
}

double FormulaEvaluator::Logic(bool get) {
  double left = Compare(get);
  for (;;) {
    if (m_nToken == kAnd) {
      const double right = Compare(true);
      left = (left != 0.0 && right != 0.0) ? 1.0 : 0.0;
    } else if (m_nToken == kOr) {
      const double right = Compare(true);
      left = (left != 0.0 || right != 0.0) ? 1.0 : 0.0;
    } else {
      return left;
    }
  }
}

double FormulaEvaluator::Compare(bool get) {
  double left = Sum(get);
  for (;;) {
    const int op = m_nToken;
    if (op != '<' && op != '>' && op != kLessEq && op != kGreaterEq && op != kEqual && op != kNotEqual) return left;
    const double right = Sum(true);
    bool r = false;
    switch (op) {
      case '<': r = left < right; break;
      case '>': r = left > right; break;
      case kLessEq: r = left <= right; break;
      case kGreaterEq: r = left >= right; break;
      case kEqual: r = left == right; break;
      default: r = left != right; break;
    }
    left = r ? 1.0 : 0.0;
  }
}

double FormulaEvaluator::Sum(bool get) {
  double left = Term(get);
  for (;;) {
    if (m_nToken == '+') {
      const double right = Term(true);
      left = Finite(left + right, left, right);
    } else if (m_nToken == '-') {
      const double right = Term(true);
      left = Finite(left - right, left, right);
    } else {
      return left;
    }
  }
}

double FormulaEvaluator::Term(bool get) {
  double left = Power(get);
  for (;;) {
    if (m_nToken == '*') {
      const double right = Power(true);
      left = Finite(left * right, left, right);
    } else if (m_nToken == '/') {
      const double right = Power(true);
      if (right == 0.0) Fail("Division durch Null.", kWarnDivisionByZero, "Divide by zero");
      left = Finite(left / right, left, right);
    } else {
      return left;
    }
  }
}

double FormulaEvaluator::Power(bool get) {
  double left = Primary(get);
  while (m_nToken == '^') {
    const double right = Primary(true);
    left = Finite(std::pow(left, right), left, right);
  }
  return left;
}

double FormulaEvaluator::Primary(bool get) {
  struct Depth {
    int& d;
    explicit Depth(int& depth) : d(++depth) {}
    ~Depth() { --d; }
  } depth(m_depth);
  if (m_depth > kMaxNestingDepth)
    Fail("Formel zu tief verschachtelt (höchstens " + std::to_string(kMaxNestingDepth) + " Ebenen).", kWarnError,
         "Expression nested too deeply (more than " + std::to_string(kMaxNestingDepth) + " levels).");

  if (get) NextToken(true);
  switch (m_nToken) {
    case kNumber: {
      const double value = m_dNumber;
      NextToken(false);
      return value;
    }
    case kName: {
      const std::string name = m_strToken;
      NextToken(false);
      if (m_nToken == '(') return Call(name);
      return Variable(name);
    }
    case '!':
      return Primary(true) == 0.0 ? 1.0 : 0.0;
    case '(': {
      const double value = StatementList(true);
      Expect(')');
      NextToken(true);
      return value;
    }
    case '-':
      return -Power(true);
    default:
      Fail("Unerwartetes Symbol: " + (m_nToken == kEnd ? std::string("<Formelende>") : m_strToken),
           kWarnUnexpectedSymbol, "Unexpected token: " + m_strToken);
  }
}

double FormulaEvaluator::Variable(const std::string& name) {
  const int op = m_nToken;
  const double* known = FindVariable(name);
  // A plain assignment defines the name; only reading an unknown one warns.
  if (!known && op != '=') {
    Warn("'" + name + "' nicht definiert", kWarnUndefinedVariable);
    m_mapVars[name] = 0.0;
  }
  if (op != '=' && op != kAddAssign && op != kSubAssign && op != kMulAssign && op != kDivAssign)
    return known ? *known : 0.0;

  const double right = Logic(true);
  // The right side may itself have assigned the name; combine with its value now.
  const double* current = FindVariable(name);
  const double old = current ? *current : 0.0;
  double value = right;
  switch (op) {
    case kAddAssign: value = Finite(old + right, old, right); break;
    case kSubAssign: value = Finite(old - right, old, right); break;
    case kMulAssign: value = Finite(old * right, old, right); break;
    case kDivAssign:
      if (right == 0.0) Fail("Division durch Null.", kWarnDivisionByZero, "Divide by zero");
      value = Finite(old / right, old, right);
      break;
    default: break;
  }
  m_mapVars[name] = value;
  return value;
}

double FormulaEvaluator::Call(const std::string& name) {
  if (const Function1 f = FindFunction1(name)) {
    const double a = Logic(true);
    Expect(')');
    NextToken(false);
    return f(a);
  }
  if (const Function2 f = FindFunction2(name)) {
    const double a = Logic(true);
    Expect(';');
    const double b = Logic(true);
    Expect(')');
    NextToken(false);
    return f(a, b);
  }
  if (const Function3 f = FindFunction3(name)) {
    const double a = Logic(true);
    Expect(';');
    const double b = Logic(true);
    Expect(';');
    const double c = Logic(true);
    Expect(')');
    NextToken(false);
    return f(a, b, c);
  }
  Fail("'" + name + "' nicht implementiert.", kWarnUnknownFunction, "Function '" + name + "' not implemented.");
}

// ---- angle unit -------------------------------------------------------------------------

namespace {

struct AngleUnitState {
  std::mutex mu;
  AngleUnitProvider provider;
  std::atomic<bool> known{false};
  std::atomic<int> unit{kRadians};
};

AngleUnitState& AngleState() {
  static AngleUnitState state;
  return state;
}

// The suite keeps the unit as text under the user's settings; missing means radians.
int ReadAngleUnitSetting() {
  std::string text = "0";
  CRegistry reg;
  if (reg.Connect(HKEY_CURRENT_USER) && reg.Open("Software\\ZEP\\pendix2005")) reg.GetStringValue("angleUnit", text);
  reg.Close();
  return std::atoi(text.c_str());
}

}  // namespace

int GetAngleUnit() {
  AngleUnitState& s = AngleState();
  if (s.known.load(std::memory_order_acquire)) return s.unit.load(std::memory_order_relaxed);
  std::lock_guard lock(s.mu);
  if (!s.known.load(std::memory_order_relaxed)) {
    s.unit.store(s.provider ? s.provider() : ReadAngleUnitSetting(), std::memory_order_relaxed);
    s.known.store(true, std::memory_order_release);
  }
  return s.unit.load(std::memory_order_relaxed);
}

void SetAngleUnitProvider(AngleUnitProvider provider) {
  AngleUnitState& s = AngleState();
  std::lock_guard lock(s.mu);
  s.provider = std::move(provider);
  s.known.store(false, std::memory_order_release);
}

// ---- randomness ---------------------------------------------------------------------------

int RandomBelow(int n) {
  if (n < 1) return 0;
  return static_cast<int>(grum::CurrentRandom().Below(static_cast<std::uint32_t>(n)));
}

bool PercentChance(int p) {
  if (p < 1) return false;
  if (p >= 100) return true;
  // Exactly p of the 100 equally likely outcomes.
  return RandomBelow(100) < p;
}

int RollDice(int count, int sides) {
  if (count < 1) return 0;
  if (count > kMaxDiceCount) count = kMaxDiceCount;
  std::int64_t sum = 0;
  for (int i = 0; i < count; ++i) sum += 1 + RandomBelow(sides);
  // 10,000 throws of at most 2^31 - 1 each can pass INT_MAX: saturate.
  return sum > INT32_MAX ? INT32_MAX : static_cast<int>(sum);
}

// ---- built-in functions -----------------------------------------------------------------------

namespace {

[[noreturn]] void MathError(const char* function) { throw std::runtime_error(std::string("Fehler in ") + function); }

double ArgumentIn(double x) {
  switch (GetAngleUnit()) {
    case kDegrees: return x * 0.017453292519943295;
    case kGon: return x * 0.015707963267948967;
    default: return x;
  }
}

double ResultIn(double radians) {
  switch (GetAngleUnit()) {
    case kDegrees: return radians * 57.29577951308232;
    case kGon: return radians * 63.66197723675813;
    default: return radians;
  }
}

// x truncated toward zero into a 32-bit int; NaN and values outside that range fail.
int TruncInt32(double x, const char* function) {
  if (!(x > -2147483649.0 && x < 2147483648.0)) MathError(function);
  return static_cast<int>(x);
}

double FnAbs(double x) { return std::fabs(x); }
double FnAcos(double x) {
  if (std::fabs(x) > 1.0) MathError("acos");
  return ResultIn(std::acos(x));
}
double FnAsin(double x) {
  if (std::fabs(x) > 1.0) MathError("asin");
  return ResultIn(std::asin(x));
}
double FnAtan(double x) { return ResultIn(std::atan(x)); }
double FnAcot(double x) { return ResultIn(1.5707963267948966 - std::atan(x)); }
double FnArcosh(double x) { return std::log(x + std::sqrt(x * x - 1.0)); }
double FnArsinh(double x) { return std::log(x + std::sqrt(x * x + 1.0)); }
double FnArtanh(double x) { return 0.5 * std::log((1.0 + x) / (1.0 - x)); }
double FnArcoth(double x) { return 0.5 * std::log((x + 1.0) / (x - 1.0)); }
double FnCeil(double x) { return std::ceil(x); }
double FnFloor(double x) { return std::floor(x); }
double FnExp(double x) { return std::exp(x); }
double FnCosh(double x) { return std::cosh(x); }
double FnSinh(double x) { return std::sinh(x); }
double FnTanh(double x) { return std::tanh(x); }
double FnCos(double x) { return std::cos(ArgumentIn(x)); }
double FnSin(double x) { return std::sin(ArgumentIn(x)); }
double FnTan(double x) { return std::tan(ArgumentIn(x)); }
double FnCot(double x) { return 1.0 / std::tan(ArgumentIn(x)); }
double FnCoth(double x) { return 1.0 / std::tanh(x); }
double FnLog(double x) {
  if (x < 0.0) MathError("log");
  return std::log(x);
}
double FnLog10(double x) {
  if (x < 0.0) MathError("log10");
  return std::log10(x);
}
double FnSqrt(double x) {
  if (x < 0.0) MathError("sqrt");
  return std::sqrt(x);
}
double FnInt(double x) {
  // Through a 64-bit integer: NaN and values beyond its range have no result.
  if (!(x >= -9223372036854775808.0 && x < 9223372036854775808.0)) MathError("int");
  return static_cast<double>(static_cast<std::int64_t>(x));
}
double FnRand(double x) { return RandomBelow(TruncInt32(x, "rand")); }
double FnPercent(double x) { return PercentChance(TruncInt32(x, "percent")) ? 1.0 : 0.0; }
double FnRad(double x) { return x * 3.141592653589793 / 180.0; }
double FnGrad(double x) { return x * 180.0 / 3.141592653589793; }

double FnMin(double a, double b) { return a > b ? b : a; }
double FnMax(double a, double b) { return b > a ? b : a; }
double FnMod(double a, double b) {
  if (b == 0.0) throw std::runtime_error("Division durch Null in mod");
  return std::fmod(a, b);
}
double FnPow(double a, double b) { return std::pow(a, b); }
double FnRoll(double a, double b) {
  const int count = TruncInt32(a, "roll");
  const int sides = TruncInt32(b, "roll");
  if (count > kMaxDiceCount) MathError("roll");
  return RollDice(count, sides);
}

double FnIf(double a, double b, double c) { return a == 0.0 ? c : b; }
double FnNdate(double d, double m, double y) {
  double yy = y;
  double k = 1.0;
  if (!(m > 2.0)) {
    yy = y - 1.0;
    k = 13.0;
  }
  const double days = yy * 365.25;
  const double months = (m + k) * -30.6;
  const std::int64_t a = TruncInt32(days, "ndate");
  const std::int64_t b = TruncInt32(months, "ndate");
  return static_cast<double>(a - b) + d - 621049.0;
}

template <class F>
using Table = std::map<std::string, F, std::less<>>;

const Table<Function1>& Table1() {
  static const Table<Function1> t = {
      {"abs", FnAbs},     {"acos", FnAcos},   {"asin", FnAsin},     {"atan", FnAtan},       {"acot", FnAcot},
      {"arcosh", FnArcosh}, {"arsinh", FnArsinh}, {"artanh", FnArtanh}, {"arcoth", FnArcoth}, {"ceil", FnCeil},
      {"floor", FnFloor}, {"exp", FnExp},     {"cosh", FnCosh},     {"sinh", FnSinh},       {"tanh", FnTanh},
      {"cos", FnCos},     {"sin", FnSin},     {"tan", FnTan},       {"cot", FnCot},         {"coth", FnCoth},
      {"log", FnLog},     {"log10", FnLog10}, {"sqrt", FnSqrt},     {"int", FnInt},         {"rand", FnRand},
      {"percent", FnPercent}, {"rad", FnRad}, {"grad", FnGrad},
  };
  return t;
}

const Table<Function2>& Table2() {
  static const Table<Function2> t = {
      {"min", FnMin}, {"max", FnMax}, {"mod", FnMod}, {"pow", FnPow}, {"roll", FnRoll},
  };
  return t;
}

const Table<Function3>& Table3() {
  static const Table<Function3> t = {{"if", FnIf}, {"ndate", FnNdate}};
  return t;
}

template <class F>
F Find(const Table<F>& table, std::string_view name) {
  auto it = table.find(name);
  return it == table.end() ? nullptr : it->second;
}

}  // namespace

Function1 FindFunction1(std::string_view name) { return Find(Table1(), name); }
Function2 FindFunction2(std::string_view name) { return Find(Table2(), name); }
Function3 FindFunction3(std::string_view name) { return Find(Table3(), name); }

std::vector<std::string> BuiltinFunctionNames() {
  std::vector<std::string> names;
  for (const auto& [n, f] : Table1()) names.push_back(n);
  for (const auto& [n, f] : Table2()) names.push_back(n);
  for (const auto& [n, f] : Table3()) names.push_back(n);
  return names;
}

}  // namespace grum::formula
