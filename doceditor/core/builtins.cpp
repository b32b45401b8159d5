// Sums of number items and "@name(args)" calls inside a formula line's
// expression: the checks against a limit, the bar areas of a chosen
// reinforcement, max/min, and functions of the document's script.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "docbase/formula/cdouble.h"
#include "doceditor/core/formula_lines.h"
#include "doceditor/core/rtf_util.h"
#include "doceditor/core/script_session.h"
#include "platform/loc/loc.h"

namespace grum::doceditor {

namespace {

// The bars @DruckeAs can choose: counts and diameters its note prints whole.
constexpr double kMostBars = 1e6;
constexpr double kLargestDiameterMm = 1e4;

std::string Tr(std::string_view german) {
  std::string t = LOC_Translate("ZEP Eingabe", "pendix_i_Vesk", "RichEditCtrl", german);
  // A translation is used as a format only when it asks for the same values.
  return grum::loc::SamePlaceholders(t, german) ? t : std::string(german);
}

// A number read from a result field; a decimal comma is a point.
double ReadNumber(std::string s) {
  std::replace(s.begin(), s.end(), ',', '.');
  return std::atof(s.c_str());
}

// What a line above adds to a sum: the value this run computed for it, the
// number it shows when it has no expression.
double LineValue(const CFormula& f) { return f.computed ? f.value : ReadNumber(f.result); }

// Shortest text that reads back as the same double.
std::string Exact(double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string Printf(const std::string& fmt, auto... args) {
  const int n = std::snprintf(nullptr, 0, fmt.c_str(), args...);
  if (n <= 0) return {};
  std::string out(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), fmt.c_str(), args...);
  out.resize(static_cast<std::size_t>(n));
  return out;
}

void SetWarning(CFormula& f, std::string text, int kind = grum::formula::kWarnError) {
  if (f.warning.strText.empty()) f.warning = CZEPParser::CParserWarning(std::move(text), kind);
}

// The note replaces the line's last bracketed text, or is appended.
void PutNote(CFormula& f, const std::string& note) {
  const std::size_t lb = f.rtf.rfind('[');
  if (lb == std::string::npos) {
    f.rtf += note;
    return;
  }
  const std::size_t rb = f.rtf.find(']', lb);
  f.rtf.replace(lb, rb == std::string::npos ? f.rtf.size() - lb : rb + 1 - lb, note);
}

void Sums(std::vector<CFormula>& formulas, std::size_t index) {
  CFormula& f = formulas[index];
  for (const char* kw : {"SUMME", "Summe", "summe"}) {
    const std::size_t at = f.expression.find(kw);
    if (at == std::string::npos) continue;
    long n = 0;
    std::size_t replaceLen = 5;
    if (at + 5 < f.expression.size() && f.expression[at + 5] == '(') {
      const std::size_t close = f.expression.find(')', at);
      const char* s = f.expression.c_str() + at + 6;
      char* end = nullptr;
      const long v = std::strtol(s, &end, 10);
      if (close != std::string::npos && end != s && v > 0) {
        n = v;
        replaceLen = close + 1 - at;
      }
    }
    double sum = 0.0;
    if (n == 0) {
      long j = static_cast<long>(index) - 1;
      while (j >= 0 && formulas[static_cast<std::size_t>(j)].inSumBlock == 0) --j;
      while (j >= 0 && formulas[static_cast<std::size_t>(j)].inSumBlock != 0) {
        sum += LineValue(formulas[static_cast<std::size_t>(j)]);
        --j;
      }
    } else {
      for (long j = static_cast<long>(index) - 1; j >= 0 && j >= static_cast<long>(index) - n; --j)
        sum += LineValue(formulas[static_cast<std::size_t>(j)]);
    }
    f.expression.replace(at, replaceLen, Printf("%f", sum));
  }
}

}  // namespace

int EvaluateBuiltins(std::vector<CFormula>& formulas, std::size_t index, ScriptSession* session, CZEPParser& parser) {
  CFormula& f = formulas.at(index);
  Sums(formulas, index);
  for (std::size_t at = f.expression.find('@'); at != std::string::npos; at = f.expression.find('@')) {
    const std::size_t open = f.expression.find('(', at);
    std::string name;
    std::vector<std::string> argTexts;
    std::size_t callEnd = f.expression.size();
    if (open == std::string::npos) {
      name = f.expression.substr(at + 1);
    } else {
      name = f.expression.substr(at + 1, open - at - 1);
      int depth = 0;
      std::string cur;
      bool closed = false;
      for (std::size_t k = open; k < f.expression.size(); ++k) {
        const char c = f.expression[k];
        if (c == '(') {
          if (depth++ == 0) continue;
        } else if (c == ')') {
          if (--depth == 0) {
            callEnd = k + 1;
            closed = true;
            break;
          }
        } else if (c == ';' && depth == 1) {
          argTexts.push_back(cur);
          cur.clear();
          continue;
        }
        cur += c;
      }
      if (!closed) {
        // Every "@" is consumed: an unclosed call ends the line's rewriting.
        SetWarning(f, "Aufruf ohne schließende Klammer: @" + name);
        f.expression.erase(at);
        break;
      }
      if (!(argTexts.empty() && cur.find_first_not_of(' ') == std::string::npos)) argTexts.push_back(cur);
    }
    std::vector<double> args;
    for (const std::string& a : argTexts) {
      CDouble d(0.0, &parser);
      d.SetText(a);
      args.push_back(d.GetValue());
      if (!parser.m_aWarnings.empty() && parser.m_aWarnings.front().nKind != grum::formula::kWarnOverwritten)
        SetWarning(f, parser.m_aWarnings.front().strText, parser.m_aWarnings.front().nKind);
    }
    std::string lname = name;
    std::transform(lname.begin(), lname.end(), lname.begin(), [](unsigned char c) { return std::tolower(c); });
    const int digits = std::clamp(f.digits, 0, 15);
    std::string value;
    auto need = [&](std::size_t n) {
      if (args.size() >= n) return true;
      SetWarning(f, Printf(Tr("Zu wenige Argumente für @%s").c_str(), name.c_str()));
      value = "0";
      return false;
    };
    if (lname == "checkmax" || lname == "checkmin") {
      if (need(1)) {
        const double v = args[0], limit = args.size() > 1 ? args[1] : 1.0;
        const double half = 0.5 * std::pow(10.0, -digits);
        const bool max = lname == "checkmax";
        const bool ok = max ? v < limit + half : v > limit - half;
        value = Exact(v);
        const std::string fmt = max ? (ok ? "[<%.*lf]" : Tr("[<%.*lf Nicht erfüllt!]"))
                                    : (ok ? "[>%.*lf]" : Tr("[>%.*lf Nicht erfüllt!]"));
        PutNote(f, EscapeRtfText(Printf(fmt, digits, limit)));
      }
    } else if (lname == "druckeas" || lname == "druckeasb") {
      const bool b = lname == "druckeasb";
      if (need(b ? 3 : 2) && !(args[0] + 0.5 >= 1.0 && args[1] > 0.0)) {
        // A negative or empty reinforcement is no choice.
        SetWarning(f, Printf(Tr("@%s: Es muss mindestens ein Stab mit einem Durchmesser über 0 mm sein.").c_str(),
                             name.c_str()));
        value = "0";
      } else if (value.empty() && !(args[0] < kMostBars && args[1] < kLargestDiameterMm)) {
        // Beyond what a count or a diameter in the note can be.
        SetWarning(f, Printf(Tr("@%s: Höchstens %ld Stäbe mit einem Durchmesser unter %ld mm.").c_str(), name.c_str(),
                             static_cast<long>(kMostBars), static_cast<long>(kLargestDiameterMm)));
        value = "0";
      } else if (value.empty()) {  // not refused for too few arguments
        const long count = static_cast<long>(args[0] + 0.5);
        const double dia = args[1] / 10.0;  // cm
        const long diaMm = static_cast<long>(dia * 10.0);
        double area = static_cast<double>(count) * 3.1415927 * (args[1] / 20.0) * (args[1] / 20.0);
        if (b) {
          if (args[2] == 0.0) {
            SetWarning(f, Tr("Division durch Null"), grum::formula::kWarnDivisionByZero);
            area = 0.0;
          } else {
            area = area * 100.0 / args[2];
          }
        }
        value = Exact(area);
        const bool fonts = f.symbolFont >= 0 && f.arialFont >= 0;
        std::string note;
        // The diameter sign is letter 198 of the Symbol font, written as the
        // editor writes it (no blank between a word and an escape), so that a
        // text saved after an edit and again after a calculation is the same.
        if (!b) {
          note = fonts ? Printf(EscapeRtfText(Tr("[gewählt: %ld ")) + "\\f%ld\\'c6\\f%ld  %ld]", count,
                                static_cast<long>(f.symbolFont), static_cast<long>(f.arialFont), diaMm)
                       : Printf(EscapeRtfText(Tr("[gewählt: %ld $SYMBOL_D$ %ld]")), count, diaMm);
        } else {
          const std::string lead = EscapeRtfText(Tr("[%ld-schnittig, "));
          note = fonts ? Printf(lead + "\\f%ld\\'c6\\f%ld  %ld " + EscapeRtfText(Tr("alle %.1lf cm]")), count,
                                static_cast<long>(f.symbolFont), static_cast<long>(f.arialFont), diaMm, args[2])
                       : Printf(lead + "$SYMBOL_D$ %ld " + EscapeRtfText(Tr("alle %.1lf cm]")), count, diaMm, args[2]);
        }
        PutNote(f, note);
      }
    } else if (lname == "max" || lname == "min") {
      if (!args.empty()) {
        double r = lname == "max" ? -1e10 : 1e10;
        for (double a : args) r = lname == "max" ? std::max(r, a) : std::min(r, a);
        value = Exact(r);
      }
    } else {
      double v = 0.0;
      std::string text;
      if (session == nullptr) {
        SetWarning(f, "Kein Skript für @" + name, 0);
      } else if (!session->Call(name, args, &v, &text)) {
        SetWarning(f, session->LastError(), 0);
      } else if (session->TextResultCut()) {
        SetWarning(f,
                   Printf(Tr("Das Textergebnis von @%s ist länger als %lu Bytes und wurde gekürzt.").c_str(),
                          name.c_str(), static_cast<unsigned long>(ScriptSession::kMaxTextResult)),
                   0);
      }
      value = Printf("%f", v);
      if (!text.empty()) PutNote(f, "[" + EscapeRtfText(text) + "]");
    }
    f.expression.replace(at, callEnd - at, value);
  }
  return 1;
}

}  // namespace grum::doceditor
