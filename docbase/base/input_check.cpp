#include "docbase/base/input_check.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <tuple>

#include "docbase/base/docbase_text.h"
#include "docbase/vardef/vardef.h"

namespace grum::docbase {

namespace {

constexpr const char* kSection = "InputCheck";
constexpr std::size_t kShownFormula = 60;  // characters of a formula shown in a message

void Join(std::string& to, const std::string& text) {
  if (text.empty()) return;
  if (!to.empty()) to += "; ";
  to += text;
}

bool IsGermanTwin(int kind) {
  // Every refusal of the evaluator leaves its German text and then raises the
  // same reason in English; a mathematical function raises without a twin.
  return kind != grum::formula::kWarnOverwritten && kind != grum::formula::kWarnUndefinedVariable;
}

// A text of many thousand characters is shown by its start.
std::string Shown(const std::string& text) {
  std::string shown = text;
  if (shown.size() > kShownFormula) {
    std::size_t cut = kShownFormula;
    while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8 characters
    shown = shown.substr(0, cut) + "...";
  }
  return shown;
}

// The shortest text that reads back as `v`.
std::string FormatNumber(double v) {
  char buf[64];
  for (int digits = 6; digits <= 17; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  return buf;
}

}  // namespace

std::string FormulaProblem(const CDouble& value) { return FormulaProblem(value, nullptr); }

std::string FormulaProblem(const CDouble& value, bool* readsUndefinedName) {
  if (readsUndefinedName != nullptr) *readsUndefinedName = false;
  if (value.IsPlainNumber()) return {};
  // Kept and marked as a name not yet defined is: the value may come next.
  if (value.IsEmptyFormula()) {
    if (readsUndefinedName != nullptr) *readsUndefinedName = true;
    return Tr(kSection, "kein Wert eingegeben");
  }
  CZEPParser* parser = value.m_pParser;
  if (parser == nullptr) return Tr(kSection, "die Formel hat keine Variablen zur Auswertung");
  double result = value.m_dValue;
  const int ok = parser->Evaluate(value.m_sFormula, &result);
  const std::vector<CZEPParser::CParserWarning>& w = parser->m_aWarnings;
  if (readsUndefinedName != nullptr)
    for (const CZEPParser::CParserWarning& x : w)
      if (x.nKind == grum::formula::kWarnUndefinedVariable) *readsUndefinedName = true;
  std::string reason;
  if (ok == 0) {
    const std::size_t n = w.size();
    for (std::size_t i = 0; i + 1 < n; ++i) Join(reason, w[i].strText);
    // The raised text, unless it only repeats the German one before it.
    if (n > 0 && !(n >= 2 && IsGermanTwin(w[n - 2].nKind))) Join(reason, w[n - 1].strText);
    if (reason.empty()) reason = Tr(kSection, "unbekannter Fehler");
    return reason;
  }
  value.m_dValue = result;  // as every read stores it
  for (const CZEPParser::CParserWarning& x : w)
    if (x.nKind == grum::formula::kWarnUndefinedVariable) Join(reason, x.strText);
  // "%g" of a NaN is the runtime's "nan" or "-nan", which says nothing to the user.
  if (reason.empty() && std::isnan(result)) reason = Tr(kSection, "das Ergebnis ist keine Zahl");
  else if (reason.empty() && !std::isfinite(result))
    reason = Sprintf(Tr(kSection, "das Ergebnis %g ist keine endliche Zahl"), result);
  return reason;
}

std::string FormulaProblemMessage(const std::string& where, const std::string& formula, const std::string& reason) {
  return Sprintf(Tr(kSection, "%s: Formel \"%s\" nicht auswertbar: %s"), where, Shown(formula), reason);
}

bool InputCheck::Check(const CDouble& value, InputLocation location) {
  if (value.IsPlainNumber() && value.m_nStored == CDouble::Stored::DecimalComma) {
    notes_.push_back(Sprintf(Tr(kSection, "%s: gespeicherter Wert \"%s\" mit Dezimalkomma, gelesen als %s."),
                             location.where, value.m_sStored, FormatNumber(value.m_dValue)));
  } else if (value.IsPlainNumber() && value.m_nStored == CDouble::Stored::NotANumber) {
    InputProblem p;
    p.formula = value.m_sStored;
    p.reason = Tr(kSection, "keine Zahl");
    p.message = Sprintf(Tr(kSection, "%s: gespeicherter Wert \"%s\" ist keine Zahl."), location.where,
                        Shown(value.m_sStored));
    p.location = std::move(location);
    problems_.push_back(std::move(p));
    return false;
  }
  bool undefinedName = false;
  std::string reason = FormulaProblem(value, &undefinedName);
  if (reason.empty()) return true;
  InputProblem p;
  p.undefinedName = undefinedName;
  p.formula = value.m_sFormula;
  p.message = value.IsEmptyFormula() ? location.where + ": " + reason + "."
                                     : FormulaProblemMessage(location.where, p.formula, reason);
  p.reason = std::move(reason);
  p.location = std::move(location);
  problems_.push_back(std::move(p));
  return false;
}

void InputCheck::CheckVarDef(const CVarDef& sheet, int page) {
  const std::string sheetName = Tr(kSection, "Variablenblatt");
  // A name defined twice leaves it to the order of evaluation which value a
  // formula reads, and the report shows both: the second one is refused.
  std::map<std::string, int> firstRow;
  for (int i = 0; i < sheet.GetSize(); ++i) {
    const CVarDef::CVarDefEntry* e = sheet.GetEntry(i);
    if (e == nullptr) continue;
    const std::string name = NameAFormulaReads(*e);
    if (name.empty()) continue;
    const auto [first, isNew] = firstRow.emplace(name, i);
    if (isNew) continue;
    InputProblem p;
    p.location.where = Sprintf(Tr(kSection, "%s, Zeile %d"), sheetName, i + 1);
    p.location.name = kNameDefinedTwice;
    p.location.page = page;
    p.location.grid = 0;
    p.location.row = i;
    p.reason = Sprintf(Tr(kSection, "Der Variablenname \"%s\" ist schon in Zeile %d vergeben."), name,
                       first->second + 1);
    p.message = p.location.where + ": " + p.reason;
    problems_.push_back(std::move(p));
  }
  for (int i = 0; i < sheet.GetSize(); ++i) {
    const CVarDef::CVarDefEntry* e = sheet.GetEntry(i);
    if (e == nullptr) continue;
    const CDouble* value = nullptr;
    std::string label;
    if (const auto* v = dynamic_cast<const CVarDef::CVarDefVariable*>(e)) {
      // Without a name nothing can read it: a value not given harms nothing.
      if (v->m_strVarName.empty() && v->m_Value.IsEmptyFormula()) continue;
      value = &v->m_Value;
      label = v->m_strVarName.empty() ? v->m_strDesc : v->m_strVarName;
    } else if (const auto* f = dynamic_cast<const CVarDef::CVarDefFormula*>(e)) {
      value = &f->m_Value;
      label = f->m_strDesc;
    }
    if (value == nullptr || (value->IsPlainNumber() && value->m_nStored == CDouble::Stored::Number)) continue;
    InputLocation at;
    at.where = label.empty() ? Sprintf(Tr(kSection, "%s, Zeile %d"), sheetName, i + 1)
                             : Sprintf(Tr(kSection, "%s, Zeile %d (%s)"), sheetName, i + 1, label);
    at.name = "val";
    at.page = page;
    at.grid = 0;
    at.row = i;
    Check(*value, std::move(at));
  }
}

std::vector<InputProblem> NewProblems(const std::vector<InputProblem>& before, const std::vector<InputProblem>& after) {
  using Key = std::tuple<std::string, int, int, int, int, int>;
  const auto key = [](const InputProblem& p) {
    const InputLocation& l = p.location;
    return Key(l.name, l.page, l.grid, l.row, l.column, l.control);
  };
  std::set<Key> had;
  for (const InputProblem& p : before) had.insert(key(p));
  std::vector<InputProblem> added;
  for (const InputProblem& p : after)
    if (had.count(key(p)) == 0) added.push_back(p);
  return added;
}

std::vector<std::string> InputCheck::Messages() const {
  std::vector<std::string> out;
  AppendMessages(out);
  return out;
}

void InputCheck::AppendMessages(std::vector<std::string>& out) const {
  for (const InputProblem& p : problems_) out.push_back(p.message);
}

}  // namespace grum::docbase
