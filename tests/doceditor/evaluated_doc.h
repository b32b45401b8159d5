// A pre-text's formula lines evaluated as the editor's F5 does (every line,
// results written into the text): the text after, the formulas in *out.
#pragma once

#include <string>
#include <vector>

#include "docbase/formula/parser.h"
#include "doceditor/core/formula_lines.h"

namespace grum::test {

inline std::string EvaluatedDoc(const std::string& doc, CZEPParser& parser,
                                grum::doceditor::ScriptSession* session = nullptr,
                                std::vector<grum::doceditor::CFormula>* out = nullptr) {
  CRtfBufferList list;
  grum::doceditor::SetBufferText(list, doc);
  std::vector<grum::doceditor::CFormula> formulas;
  grum::doceditor::EvaluateFormulas(list, grum::doceditor::kFormulaColour, formulas, session, nullptr, &parser, -1,
                                    nullptr);
  if (out) *out = formulas;
  return std::string(grum::doceditor::BufferText(list));
}

}  // namespace grum::test
