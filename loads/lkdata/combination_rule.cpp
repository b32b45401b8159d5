#include "loads/lkdata/combination_rule.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "loads/generator/norm_tables.h"
#include "platform/loc/loc.h"

namespace grum::loads {

namespace {

std::string Tr(std::string_view text) { return LOC_Translate("ZEP Eingabe", "pendix_i_common", "LKDlg", text); }

constexpr const char* kNoTerms = "{}: Die Regel \"{}\" enthält keine Lastfälle in Klammern.";
constexpr const char* kLoadCase = "{}: Die Regel \"{}\" nennt Lastfall {}; möglich sind die Lastfälle 1 bis {}.";
constexpr const char* kAt = "{}: Die Regel \"{}\" ist nicht lesbar: bei Zeichen {} (\"{}\") wird {} erwartet. {}";
constexpr const char* kAtEnd = "{}: Die Regel \"{}\" ist nicht lesbar: an ihrem Ende wird {} erwartet. {}";
constexpr const char* kFactor = "{}: Die Regel \"{}\" ist nicht lesbar: der Faktor \"{}\" ist zu groß.";
constexpr const char* kSituation =
    "{}: Der Nachweis \"{}\" ist keine Bemessungssituation nach {}; möglich sind: {}.";
constexpr const char* kForm = "Eine Regel hat die Form Faktor*(Lastfall+Lastfall)+Faktor*(Lastfall).";

constexpr const char* kExpectTerm = "ein Faktor oder \"(\"";
constexpr const char* kExpectOpen = "\"*\" oder \"(\"";
constexpr const char* kExpectOpenOnly = "\"(\"";
constexpr const char* kExpectCase = "eine Lastfallnummer";
constexpr const char* kExpectCaseEnd = "\"+\" oder \")\"";
constexpr const char* kExpectJoin = "\"+\" oder \"-\"";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The rule as a message shows it: at most 200 bytes, cut on a character.
std::string Shown(std::string_view rule) {
  if (rule.size() <= 200) return std::string(rule);
  std::size_t n = 200;
  while (n > 0 && (static_cast<unsigned char>(rule[n]) & 0xC0) == 0x80) --n;
  return std::string(rule.substr(0, n)) + "...";
}

class Reader {
 public:
  Reader(std::string_view rule, int highest, std::string_view name)
      : s_(rule), highest_(highest), name_(name) {}

  CombinationRule Read() {
    CombinationRule out;
    if (s_.find('(') == std::string_view::npos) {
      out.error = grum::loc::FormatTranslated(Tr, kNoTerms, name_, Shown(s_));
      return out;
    }
    Blanks();
    double sign = 1.0;
    for (;;) {
      if (!Term(sign, out)) break;
      Blanks();
      if (i_ == s_.size()) return out;
      if (s_[i_] != '+' && s_[i_] != '-') {
        Expected(kExpectJoin, out);
        break;
      }
      sign = s_[i_] == '-' ? -1.0 : 1.0;
      ++i_;
      Blanks();
    }
    out.terms.clear();
    return out;
  }

 private:
  void Blanks() {
    while (i_ < s_.size() && IsBlank(s_[i_])) ++i_;
  }

  // The message that the text at the reading place is not what the grammar
  // expects there; the place is counted in characters, from 1.
  void Expected(const char* what, CombinationRule& out) {
    if (!out.error.empty()) return;
    if (i_ >= s_.size()) {
      out.error = grum::loc::FormatTranslated(Tr, kAtEnd, name_, Shown(s_), Tr(what), Tr(kForm));
      return;
    }
    std::size_t place = 1;
    for (std::size_t k = 0; k < i_; ++k)
      if ((static_cast<unsigned char>(s_[k]) & 0xC0) != 0x80) ++place;
    std::size_t end = i_ + 1;
    while (end < s_.size() && (static_cast<unsigned char>(s_[end]) & 0xC0) == 0x80) ++end;
    out.error = grum::loc::FormatTranslated(Tr, kAt, name_, Shown(s_), place, s_.substr(i_, end - i_), Tr(what),
                            Tr(kForm));
  }

  // One term; `sign` from the "-" joining it to the term before.
  bool Term(double sign, CombinationRule& out) {
    if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) {
      if (s_[i_] == '-') sign = -sign;
      ++i_;
      Blanks();
    }
    double factor = 1.0;
    if (i_ < s_.size() && (IsDigit(s_[i_]) || s_[i_] == '.' || s_[i_] == ',')) {
      if (!Factor(factor, out)) return false;
      Blanks();
      if (i_ < s_.size() && s_[i_] == '*') {
        ++i_;
        Blanks();
        if (i_ >= s_.size() || s_[i_] != '(') {
          Expected(kExpectOpenOnly, out);
          return false;
        }
      } else if (i_ >= s_.size() || s_[i_] != '(') {
        Expected(kExpectOpen, out);
        return false;
      }
    } else if (i_ >= s_.size() || s_[i_] != '(') {
      Expected(kExpectTerm, out);
      return false;
    }
    ++i_;  // "("
    for (;;) {
      Blanks();
      if (i_ >= s_.size() || !IsDigit(s_[i_])) {
        Expected(kExpectCase, out);
        return false;
      }
      long long n = 0;  // saturated: no digit string overflows
      while (i_ < s_.size() && IsDigit(s_[i_])) n = std::min<long long>(n * 10 + (s_[i_++] - '0'), 1000000000LL);
      if (n < 1 || n > highest_) {
        out.error = grum::loc::FormatTranslated(Tr, kLoadCase, name_, Shown(s_), n, highest_);
        return false;
      }
      out.terms.emplace_back(static_cast<int>(n), sign * factor);
      Blanks();
      if (i_ < s_.size() && s_[i_] == '+') {
        ++i_;
        continue;
      }
      if (i_ < s_.size() && s_[i_] == ')') {
        ++i_;
        return true;
      }
      Expected(kExpectCaseEnd, out);
      return false;
    }
  }

  bool Factor(double& factor, CombinationRule& out) {
    std::string token;
    bool point = false, digits = false;
    while (i_ < s_.size()) {
      const char c = s_[i_];
      if (IsDigit(c)) {
        digits = true;
      } else if ((c == '.' || c == ',') && !point) {
        point = true;
      } else {
        break;
      }
      token += c == ',' ? '.' : c;
      ++i_;
    }
    if (!digits) {  // a lone "." or ","
      --i_;
      Expected(kExpectTerm, out);
      return false;
    }
    factor = std::strtod(token.c_str(), nullptr);
    if (!std::isfinite(factor)) {
      out.error = grum::loc::FormatTranslated(Tr, kFactor, name_, Shown(s_), token);
      return false;
    }
    return true;
  }

  std::string_view s_;
  int highest_;
  std::string_view name_;
  std::size_t i_ = 0;
};

}  // namespace

CombinationRule ReadCombinationRule(std::string_view rule, int highest, std::string_view name) {
  return Reader(rule, highest, name).Read();
}

std::string CodeName(int code) {
  static const char* const kNames[] = {"DIN 1055-100", "DIN 18800", "SIA 260:2003", "EC", "EC_NAD", "EC_NAF"};
  return code >= 0 && code < 6 ? kNames[code] : fmt::format("{}", code);
}

std::vector<std::string> CodeSituations(int code) {
  std::vector<std::string> out;
  if (code < 0 || code >= 6) return out;
  const grum::rodev::NormDef* norm = grum::rodev::FindNorm(CodeName(code));
  if (norm == nullptr) return out;
  for (const grum::rodev::ProofDef& p : norm->proofs) {
    const std::string text = p.text != nullptr ? p.text : "";
    if (!text.empty() && std::find(out.begin(), out.end(), text) == out.end()) out.push_back(text);
  }
  return out;
}

std::string SituationProblem(std::string_view situation, int code, std::string_view name) {
  const std::vector<std::string> known = CodeSituations(code);
  if (known.empty() || std::find(known.begin(), known.end(), situation) != known.end()) return {};
  std::string list;
  for (const std::string& k : known) list += (list.empty() ? "" : ", ") + k;
  return grum::loc::FormatTranslated(Tr, kSituation, name, Shown(situation), CodeName(code), list);
}

}  // namespace grum::loads
