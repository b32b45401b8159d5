// What the calculation says of the beam's input, value by value: the same
// checks `grum calc` runs (the formula check, then the values) and what the
// model build refuses besides, each at the place of its value. The variable
// sheet compares the verdicts before and after a change.
#include <cmath>
#include <string>
#include <utility>

#include "beam/data/grumdata.h"
#include "beam/model/model_from_data.h"
#include "beam/solver/model_build.h"
#include "docbase/base/input_check.h"
#include "docbase/base/plau_ctrl.h"

using grum::docbase::GivesNoNumber;

namespace {

// A refusal of the model build, at a place of its own (it names no cell).
grum::docbase::InputProblem ModelBuildRefusal(int grid, std::size_t index, std::string message) {
  grum::docbase::InputProblem p;
  p.location.name = "build";
  p.location.grid = grid;
  p.location.row = static_cast<int>(index);
  p.message = std::move(message);
  return p;
}

}  // namespace

grum::docbase::InputVerdict CGrumData::JudgeInput() {
  grum::docbase::InputVerdict verdict;
  grum::docbase::InputCheck check;
  CheckInputFormulas(check);
  for (const grum::docbase::InputProblem& p : check.Problems())
    (p.undefinedName ? verdict.pending : verdict.refused).push_back(p);

  CPlauCtrlV2 list;
  CheckInputValues(list);
  for (int i = 0; i < list.GetCount(); ++i) {
    const PlauMessage m = list.GetMessage(i);
    if (m.severity != PlauMessage::kError) continue;
    grum::docbase::InputProblem p;
    p.location.name = "value";
    p.location.page = m.page;
    p.location.grid = m.gridIndex;
    p.location.row = m.row;
    p.location.column = m.column;
    p.location.control = m.control;
    p.message = m.text;
    verdict.refused.push_back(std::move(p));
  }

  // The build is stricter than the value check: a field shorter than its
  // point tolerance, a load it cannot place on the fields.
  bool lengthMarked = false;
  for (std::size_t f = 0; f < FeldLaengen.size(); ++f) {
    if (GivesNoNumber(FeldLaengen[f])) {
      lengthMarked = true;
      continue;
    }
    // A length of 0 or less the value check has named already, once is enough.
    const double length = FeldLaengen[f].GetValue();
    if (!(std::isfinite(length) && length > 0.0)) continue;
    std::string problem = grum::beam::FieldLengthProblem(static_cast<int>(f), length);
    if (!problem.empty()) verdict.refused.push_back(ModelBuildRefusal(0, f, std::move(problem)));
  }
  if (!lengthMarked)
    for (std::size_t i = 0; i < Lasten.size(); ++i) {
      const CLoad& l = Lasten[i];
      if (GivesNoNumber(l.offset) || GivesNoNumber(l.length)) continue;
      std::string problem = grum::beam::LoadRefusal(*this, i);
      if (!problem.empty()) verdict.refused.push_back(ModelBuildRefusal(1, i, std::move(problem)));
    }
  return verdict;
}
