// What the calculation says of the beam's input, value by value: the same
// checks `grum calc` runs (the formula check, then the values) and what the
// model build refuses besides, each at the place of its value. The variable
// sheet compares the verdicts before and after a change.
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "beam/data/grumdata.h"
#include "beam/data/limits.h"
#include "beam/model/model_from_data.h"
#include "beam/solver/model_build.h"
#include "docbase/base/input_check.h"
#include "docbase/base/plau_ctrl.h"
#include "platform/loc/loc.h"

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

  // The build is stricter than the value check: a load it cannot place on
  // the fields.
  bool lengthMarked = false;
  for (std::size_t f = 0; f < FeldLaengen.size(); ++f) {
    if (GivesNoNumber(FeldLaengen[f])) {
      lengthMarked = true;
      continue;
    }
    // The value check names a length outside the bounds, once is enough;
    // no load is placed on such a beam.
    const double length = FeldLaengen[f].GetValue();
    if (!grum::beam::FieldLengthProblem(static_cast<int>(f), length).empty()) lengthMarked = true;
  }
  if (!lengthMarked)
    for (std::size_t i = 0; i < Lasten.size(); ++i) {
      const CLoad& l = Lasten[i];
      if (GivesNoNumber(l.offset) || GivesNoNumber(l.length)) continue;
      // Values and lengths beyond their bounds the value check has named.
      if (std::fabs(l.val0.GetValue()) > grum::beam::data::kMaxLoadValue ||
          std::fabs(l.val1.GetValue()) > grum::beam::data::kMaxLoadValue ||
          ((l.ltype == 0 || l.ltype == 1) && l.length.GetValue() < grum::beam::data::kMinLoadLength))
        continue;
      std::string problem = grum::beam::LoadRefusal(*this, i);
      if (!problem.empty()) {
        verdict.refused.push_back(ModelBuildRefusal(1, i, std::move(problem)));
        continue;
      }
      // A load the calculation takes that starts on its own field and
      // reaches past its end (one placed behind it stands where it is put).
      const bool line = l.ltype == 0 || l.ltype == 1;
      const double offset = l.offset.GetValue();
      const bool point = l.ltype == 10 && std::fabs(offset) > 0.01;
      if ((!line && !point) || l.node < 0 || l.node >= FieldCount()) continue;
      const double reach = offset + (line ? l.length.GetValue() : 0.0);
      const double field = FeldLaengen[static_cast<std::size_t>(l.node)].GetValue();
      if (!(reach > field + 0.001) || (line && offset > field + 0.001)) continue;
      grum::docbase::InputProblem p = ModelBuildRefusal(1, i, {});
      p.location.name = "field";
      char text[200];
      std::snprintf(text, sizeof text,
                    LOC_Translate("ZEP Eingabe", "pendix_i_grum", "CGrumData",
                                  "Last %d (Lastfall %d) reicht über das Ende von Feld %d (%.2f m) hinaus, bis %.2f m.")
                        .c_str(),
                    static_cast<int>(i) + 1, l.lc, l.node + 1, field, reach);
      p.message = text;
      verdict.asked.push_back(std::move(p));
    }
  return verdict;
}
