// The input check of formula values: every number the calculation reads that
// is a formula is evaluated once more, and each one that cannot give a number
// is recorded with where it sits, its text and the evaluator's own reason.
// The calculation stops before it writes anything when the check fails; the
// input dialogs use the same problems to list them and to jump to the field.
//
// A formula fails when the evaluator refuses it (syntax, division by zero,
// a function outside its domain, too long, nested too deeply), when it reads
// a name that is not defined (such a name would otherwise count as 0), or
// when its result is not a finite number. A plain number whose stored text
// is not a number as a whole ("15kN") fails too; one stored with a decimal
// comma ("6,5") is read as 6.5 and noted.
#pragma once

#include <string>
#include <vector>

#include "docbase/formula/cdouble.h"

class CVarDef;

namespace grum::docbase {

// Where an input value sits: the text a person reads in a message, and the
// place a dialog jumps to (page of the main dialog, grid on that page, row
// and column in it, or a single control); -1 where a part does not apply.
struct InputLocation {
  std::string where;  // e.g. "Feld 2, Länge" or "Last 3 (Lastfall 1), Wert 1"
  std::string name;   // the value's name in the position document, e.g. "length", "val0"
  int page = -1;
  int grid = -1;
  int row = -1;
  int column = -1;
  int control = -1;
};

struct InputProblem {
  static constexpr int kError = 0x2000;  // severity of the message list: an error

  InputLocation location;
  std::string formula;  // the formula as stored
  std::string reason;   // the evaluator's own text(s)
  std::string message;  // the whole message
  int severity = kError;
  // The formula reads a name that is not defined: the window keeps and
  // marks it (the name may come later), the calculation refuses it.
  bool undefinedName = false;
};

// The location name of a sheet entry whose variable name an entry above it
// defines already: the calculation refuses it, and so does the sheet, also
// where the same change leaves a formula without its name.
inline constexpr const char* kNameDefinedTwice = "varName";

// What the calculation says of a position's input, value by value.
struct InputVerdict {
  std::vector<InputProblem> pending;  // formulas reading a name not defined
  std::vector<InputProblem> refused;  // every other value the calculation refuses
  // Values the calculation takes, but a change must not bring about without
  // asking: a load reaching out of its own field into the next.
  std::vector<InputProblem> asked;
};

// The problems of `after` at places (location) where `before` has none.
std::vector<InputProblem> NewProblems(const std::vector<InputProblem>& before, const std::vector<InputProblem>& after);

// The reason `value` cannot be used: empty for a plain number and for a
// formula that evaluates to a finite number without reading an undefined
// name. Evaluates the formula through its own parser (it stores the result,
// as every read does).
std::string FormulaProblem(const CDouble& value);
// The same, saying whether the formula reads a name that is not defined.
std::string FormulaProblem(const CDouble& value, bool* readsUndefinedName);
// A formula that gives no number to trust (FormulaProblem names why): the
// value checks judge neither it nor what stands on it.
inline bool GivesNoNumber(const CDouble& value) { return value.IsFormula() && !FormulaProblem(value).empty(); }

// The message of one problem: `<where>: Formel "<formula>" nicht auswertbar: <reason>`;
// a formula longer than 60 bytes is shown by its start and "...".
std::string FormulaProblemMessage(const std::string& where, const std::string& formula, const std::string& reason);

class InputCheck {
 public:
  // Checks one value; true when it can be used, otherwise the problem is recorded.
  bool Check(const CDouble& value, InputLocation location);
  // Checks the formulas of the variable sheet's variables and free formulas,
  // each through the parser chain the sheet's last evaluation linked it into.
  // The sheet is the grid on `page`; rows are the entries' indices.
  void CheckVarDef(const CVarDef& sheet, int page);

  bool Passed() const { return problems_.empty(); }
  // Values read with a decimal comma: not problems, but said once per value.
  const std::vector<std::string>& Notes() const { return notes_; }
  const std::vector<InputProblem>& Problems() const { return problems_; }
  // One message per problem, in the order found.
  std::vector<std::string> Messages() const;
  void AppendMessages(std::vector<std::string>& out) const;

 private:
  std::vector<InputProblem> problems_;
  std::vector<std::string> notes_;
};

}  // namespace grum::docbase
