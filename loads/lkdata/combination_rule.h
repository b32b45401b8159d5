// The grammar of a combination rule, as the generator writes it and a person
// may type it in the combination dialog:
//   rule   = term { ("+" | "-") term }
//   term   = [ "+" | "-" ] [ factor [ "*" ] ] "(" case { "+" case } ")"
//   factor = digits [ ("." | ",") [ digits ] ] | ("." | ",") digits
//   case   = digits
// Blanks may stand between the parts, never inside a number. A term without
// a factor counts once; "-" before a term or its factor makes the factor
// negative. The whole text is read: anything outside the grammar (a letter,
// an exponent, a second factor) refuses the rule.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace grum::loads {

struct CombinationRule {
  // (load case, factor) of every load case named, in the order written.
  std::vector<std::pair<int, double>> terms;
  // Empty when the rule was read; else the German message, which starts
  // with the name of the combination.
  std::string error;
  bool ok() const { return error.empty(); }
};

// Reads `rule` of the combination called `name` ("Lastkombination 3");
// load cases must lie in 1..highest.
CombinationRule ReadCombinationRule(std::string_view rule, int highest, std::string_view name);

// The design situations ("Ed", "Ed,perm", ...) the combination code `code`
// (the norm index of the load-combination data, 0..5) forms, each once, in
// the generator's order; empty for a code the generator has no table of.
std::vector<std::string> CodeSituations(int code);
// The name of that code as the messages give it ("EC", "SIA 260:2003").
std::string CodeName(int code);

// Empty when `situation` is one the code forms (or the code has no table);
// else the German message, which starts with the name of the combination.
std::string SituationProblem(std::string_view situation, int code, std::string_view name);

}  // namespace grum::loads
