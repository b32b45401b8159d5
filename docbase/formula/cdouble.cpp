#include "docbase/formula/cdouble.h"

#include <charconv>
#include <cstdio>
#include <vector>

namespace {

std::string FormatLg(double v) {
  char buf[64];
  const int n = std::snprintf(buf, sizeof buf, "%lg", v);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameChar(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '_'; }

// The decimal number a text starts with ("%lf" without its hexadecimal and
// inf/nan forms): leading white space, an optional sign, digits with an
// optional point and exponent. `used` is the length of text consumed.
bool ScanLeadingNumber(const std::string& text, double* value, std::size_t* used) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  std::size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const bool digitNext = i < text.size() && IsDigit(text[i]);
  const bool pointDigit = i + 1 < text.size() && text[i] == '.' && IsDigit(text[i + 1]);
  if (!digitNext && !pointDigit) return false;
  if (text[start] == '+') ++start;
  double d = 0.0;
  const auto [ptr, ec] = std::from_chars(text.data() + start, text.data() + text.size(), d);
  if (ec != std::errc()) return false;  // out of range: not a number worth keeping
  *value = d;
  *used = static_cast<std::size_t>(ptr - text.data());
  return true;
}

// A stored number read whole: white space around it, an optional sign,
// the decimal forms "%lf" reads; anything left over makes it no number.
bool ParseWhole(const std::string& text, double* value) {
  double d = 0.0;
  std::size_t used = 0;
  if (!ScanLeadingNumber(text, &d, &used)) return false;
  while (used < text.size() && IsSpace(text[used])) ++used;
  if (used != text.size()) return false;
  *value = d;
  return true;
}

}  // namespace

CDouble& CDouble::operator=(int value) {
  Reset();
  m_dValue = value;
  return *this;
}

CDouble& CDouble::operator=(double value) {
  Reset();
  m_dValue = value;
  return *this;
}

void CDouble::Reset() {
  m_bPlainNumber = 1;
  m_sFormula.clear();
  m_dValue = 0.0;
  m_nStored = Stored::Number;
  m_sStored.clear();
}

CDouble& CDouble::SetText(std::string_view text) {
  std::string copy(text);
  for (char& c : copy)
    if (c == ',') c = '.';

  // The unchanged display text of a plain number keeps the full value: "%lg"
  // shows six digits, and accepting them would round the number.
  if (m_bPlainNumber && copy == FormatLg(m_dValue)) {
    m_sFormula.clear();
    return *this;
  }

  Reset();
  double d = 0.0;
  std::size_t used = 0;
  if (!ScanLeadingNumber(copy, &d, &used)) {
    m_bPlainNumber = 0;
    m_sFormula = std::move(copy);
    return *this;
  }
  if (!m_pParser) {
    m_dValue = d;
    return *this;
  }
  if (m_pParser->Evaluate(copy, &m_dValue)) {
    if (d == m_dValue) {
      m_bPlainNumber = 1;
      m_sFormula.clear();
    } else {
      m_bPlainNumber = 0;
      m_sFormula = std::string(text);
    }
    return *this;
  }
  // Stored entries rely on "12abc" meaning 12; the warnings show what was dropped.
  m_dValue = d;
  std::size_t tailStart = used;
  while (tailStart < copy.size() && IsSpace(copy[tailStart])) ++tailStart;
  if (tailStart < copy.size()) {
    bool shown = false;
    for (const auto& w : m_pParser->m_aWarnings) shown = shown || w.nKind == grum::formula::kWarnTextLeft;
    if (!shown)
      m_pParser->m_aWarnings.emplace_back("Unerwartete Zeichen: " + copy.substr(tailStart),
                                          grum::formula::kWarnTextLeft);
  }
  return *this;
}

double CDouble::EvaluateFormula() const {
  m_pParser->Evaluate(m_sFormula, &m_dValue);
  return m_dValue;
}

const std::string& CDouble::GetText() const {
  if (m_bPlainNumber) m_sFormula = FormatLg(m_dValue);
  return m_sFormula;
}

bool CDouble::operator==(const CDouble& other) const {
  if (m_bPlainNumber != other.m_bPlainNumber) return false;
  const double a = GetValue();
  const double b = other.GetValue();
  if (m_bPlainNumber) return a == b;
  return m_sFormula == other.m_sFormula && a == b;
}

CDouble& CDouble::operator+=(double v) { return *this = GetValue() + v; }
CDouble& CDouble::operator-=(double v) { return *this = GetValue() - v; }
CDouble& CDouble::operator*=(double v) { return *this = GetValue() * v; }
CDouble& CDouble::operator/=(double v) { return *this = GetValue() / v; }

void CDouble::ReadXml(RElem element, std::string_view name) {
  m_dValue = RIDOZ_GetDouble(element, name);
  m_nStored = Stored::Number;
  m_sStored.clear();
  const RElem child = RIDOZ_FindFirstChild(element, name);
  if (!child) {
    m_bPlainNumber = 1;
    m_sFormula.clear();
    // A plain number is read whole: "15kN" is not 15. A decimal comma, as the
    // dialogs accept it, reads as a point; the input check says both.
    if (RIDOZ_HasAttr(element, name)) {
      const std::string text = RIDOZ_GetString(element, name);
      double v = 0.0;
      if (ParseWhole(text, &v)) {
        m_dValue = v;
      } else {
        std::string pointed = text;
        const std::size_t comma = pointed.find(',');
        const bool oneComma = comma != std::string::npos && pointed.find(',', comma + 1) == std::string::npos &&
                              pointed.find('.') == std::string::npos;
        if (oneComma) pointed[comma] = '.';
        if (oneComma && ParseWhole(pointed, &v)) {
          m_dValue = v;
          m_nStored = Stored::DecimalComma;
        } else {
          m_nStored = Stored::NotANumber;
        }
        m_sStored = text;
      }
    }
    return;
  }
  // The attribute of a formula only caches its last result.
  m_bPlainNumber = 0;
  m_sFormula = grum::formula::ConvertStoredFormula(RIDOZ_GetString(child, "exp"));
}

void CDouble::WriteXml(RElem element, std::string_view name) {
  const double value = GetValue();
  // A stored text that is no number is written back as it was, so that a
  // save loses nothing and the next calculation refuses it again.
  if (m_bPlainNumber && m_nStored == Stored::NotANumber) RIDOZ_SetString(element, name, m_sStored);
  else RIDOZ_SetDouble(element, name, value);
  RIDOZ_DeleteAllElements(element, name);
  if (m_bPlainNumber) return;
  const RElem child = RIDOZ_AddChildElement(element, name);
  for (char& c : m_sFormula)
    if (c == ',') c = '.';
  RIDOZ_SetString(child, "exp", m_sFormula);
}

CDouble ReadCDouble(RElem element, std::string_view name) {
  CDouble d;
  d.ReadXml(element, name);
  return d;
}

void WriteCDouble(RElem element, std::string_view name, const CDouble& value) {
  CDouble copy(value);
  copy.WriteXml(element, name);
}

CDouble ReadCDoubleWithDefault(RElem element, std::string_view name, const CDouble& def, bool zeroIsValue) {
  CDouble d = ReadCDouble(element, name);
  if (!RIDOZ_HasAttr(element, name)) return def;
  if (!zeroIsValue && d.m_dValue == 0.0) return def;
  return d;
}

namespace grum::formula {

std::string ConvertStoredFormula(std::string_view exp) {
  struct Bracket {
    bool commaSeparates = false;  // a call of more than one argument
    bool hasSemicolon = false;    // its own separators are already ";"
  };
  std::vector<Bracket> brackets;
  std::vector<std::size_t> open;  // indices into brackets, innermost last

  // First pass: which brackets are calls, and which already use ";".
  for (std::size_t i = 0; i < exp.size(); ++i) {
    const char c = exp[i];
    if (c == '(') {
      std::size_t end = i;
      while (end > 0 && IsSpace(exp[end - 1])) --end;
      std::size_t begin = end;
      while (begin > 0 && IsNameChar(exp[begin - 1])) --begin;
      // A number directly before a name belongs to the number ("2e5abc" reads 2e5, abc).
      while (begin < end && !((exp[begin] >= 'a' && exp[begin] <= 'z') || (exp[begin] >= 'A' && exp[begin] <= 'Z')))
        ++begin;
      Bracket b;
      if (begin < end) b.commaSeparates = !IsFunction1(exp.substr(begin, end - begin));
      open.push_back(brackets.size());
      brackets.push_back(b);
    } else if (c == ')') {
      if (!open.empty()) open.pop_back();
    } else if (c == ';') {
      if (!open.empty()) brackets[open.back()].hasSemicolon = true;
    }
  }

  // Second pass: the same walk, replacing the commas.
  std::string out(exp);
  open.clear();
  std::size_t next = 0;
  for (char& c : out) {
    if (c == '(') {
      open.push_back(next++);
    } else if (c == ')') {
      if (!open.empty()) open.pop_back();
    } else if (c == ',') {
      const bool separator =
          !open.empty() && brackets[open.back()].commaSeparates && !brackets[open.back()].hasSemicolon;
      c = separator ? ';' : '.';
    }
  }
  return out;
}

}  // namespace grum::formula
