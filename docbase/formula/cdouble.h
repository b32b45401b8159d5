// The input number of the whole system: a double together with the text it was
// entered as. A formula is evaluated again on every read (variables change
// behind the number's back), so nothing here caches a formula's value.
//
// Position document form of a field `name` in element E: a double attribute
// `name` holding the value (a formula's result at the time of writing) and,
// for a formula only, one child element `name` whose attribute "exp" holds
// the formula text.
#pragma once

#include <string>
#include <string_view>

#include "docbase/formula/parser.h"
#include "platform/ridoz/ridoz.h"

class CDouble {
 public:
  CDouble() = default;
  CDouble(double value) : m_dValue(value) {}  // NOLINT: a number is a CDouble
  CDouble(int value) : m_dValue(value) {}     // NOLINT
  CDouble(double value, CZEPParser* parser) : m_dValue(value), m_pParser(parser) {}
  // A formula; its value stays 0.0 until the first read evaluates it.
  explicit CDouble(const char* formula) : m_bPlainNumber(0), m_sFormula(formula ? formula : "") {}
  CDouble(const CDouble&) = default;
  CDouble& operator=(const CDouble&) = default;
  virtual ~CDouble() = default;

  CDouble& operator=(int value);
  CDouble& operator=(double value);
  // Plain number 0.0 with empty text; the parser is kept.
  void Reset();
  // Takes text a user typed: a number (decimal comma allowed) becomes a plain
  // number, anything else a formula. Text that starts with a number but does
  // not evaluate keeps that number and leaves the reason, the rejected tail
  // among it, in the parser's warnings.
  CDouble& SetText(std::string_view text);
  CDouble& SetText(const char* text) { return SetText(std::string_view(text ? text : "")); }
  CDouble& SetText(const std::string& text) { return SetText(std::string_view(text)); }

  // The value; a formula is evaluated first (a failing one keeps its last value).
  // Inline for a plain number: passes over thousands of loads read little else.
  double GetValue() const { return m_bPlainNumber || !m_pParser ? m_dValue : EvaluateFormula(); }
  // Display text: "%lg" of a plain number (kept in m_sFormula), or the formula.
  const std::string& GetText() const;
  bool IsPlainNumber() const { return m_bPlainNumber != 0; }
  bool IsFormula() const { return m_bPlainNumber == 0; }
  // A formula of nothing: a value not given yet (the variable sheet's empty
  // value cell), which gives no number.
  bool IsEmptyFormula() const {
    return m_bPlainNumber == 0 && m_sFormula.find_first_not_of(" \t") == std::string::npos;
  }

  bool operator==(double v) const { return GetValue() == v; }
  bool operator!=(double v) const { return GetValue() != v; }
  // Formulas: same text and same value. Plain numbers: same value (the display
  // text a plain number may carry is not part of it).
  bool operator==(const CDouble& other) const;
  bool operator!=(const CDouble& other) const { return !(*this == other); }

  bool operator<(const CDouble& o) const { return GetValue() < o.GetValue(); }
  bool operator<=(const CDouble& o) const { return GetValue() <= o.GetValue(); }
  bool operator>(const CDouble& o) const { return GetValue() > o.GetValue(); }
  bool operator>=(const CDouble& o) const { return GetValue() >= o.GetValue(); }
  bool operator<(double v) const { return GetValue() < v; }
  bool operator<=(double v) const { return GetValue() <= v; }
  bool operator>(double v) const { return GetValue() > v; }
  bool operator>=(double v) const { return GetValue() >= v; }
  bool operator<(int v) const { return GetValue() < v; }
  bool operator<=(int v) const { return GetValue() <= v; }
  bool operator>(int v) const { return GetValue() > v; }
  bool operator>=(int v) const { return GetValue() >= v; }

  double operator+(const CDouble& o) const { return GetValue() + o.GetValue(); }
  double operator-(const CDouble& o) const { return GetValue() - o.GetValue(); }
  double operator*(const CDouble& o) const { return GetValue() * o.GetValue(); }
  double operator/(const CDouble& o) const { return GetValue() / o.GetValue(); }
  double operator+(double v) const { return GetValue() + v; }
  double operator-(double v) const { return GetValue() - v; }
  double operator*(double v) const { return GetValue() * v; }
  double operator/(double v) const { return GetValue() / v; }
  double operator+(int v) const { return GetValue() + v; }
  double operator-(int v) const { return GetValue() - v; }
  double operator*(int v) const { return GetValue() * v; }
  double operator/(int v) const { return GetValue() / v; }

  // The object becomes a plain number with the combined value; a formula is lost.
  CDouble& operator+=(double v);
  CDouble& operator-=(double v);
  CDouble& operator*=(double v);
  CDouble& operator/=(double v);

  // Position document (see the file comment).
  void ReadXml(RElem element, std::string_view name);
  // Evaluates a formula first and writes its text with decimal points.
  void WriteXml(RElem element, std::string_view name);

  // How the last ReadXml found a plain number's stored text: a number, one
  // with a decimal comma (read as a point), or no number at all (the value
  // is what the text starts with). Any assignment or SetText forgets it.
  enum class Stored : unsigned char { Number, DecimalComma, NotANumber };

  // What a read of the value needs comes first, in one cache line: passes
  // over thousands of loads read little else of them.
  int m_bPlainNumber = 1;           // 1: m_dValue is authoritative; 0: m_sFormula is
  Stored m_nStored = Stored::Number;
  mutable double m_dValue = 0.0;    // the number, or the formula's last result
  CZEPParser* m_pParser = &theParser();  // not owned
  mutable std::string m_sFormula;   // the formula, or a plain number's last display text
  std::string m_sStored;  // the stored text, when it was not a plain number

 private:
  double EvaluateFormula() const;
};

inline double operator+(double a, const CDouble& b) { return a + b.GetValue(); }
inline double operator-(double a, const CDouble& b) { return a - b.GetValue(); }
inline double operator*(double a, const CDouble& b) { return a * b.GetValue(); }
inline double operator/(double a, const CDouble& b) { return a / b.GetValue(); }

CDouble ReadCDouble(RElem element, std::string_view name);
void WriteCDouble(RElem element, std::string_view name, const CDouble& value);
// As ReadCDouble, but the default when the attribute is missing, and also when
// `zeroIsValue` is false and the stored value is 0.0.
CDouble ReadCDoubleWithDefault(RElem element, std::string_view name, const CDouble& def, bool zeroIsValue);

namespace grum::formula {
// The "exp" text of a stored formula in today's language. Older documents
// separate function arguments with ","; a "," is taken as a separator (";")
// only directly inside the argument list of a call that can take more than one
// argument and has no ";" of its own; every other "," is a decimal comma (".").
std::string ConvertStoredFormula(std::string_view exp);
}  // namespace grum::formula
