#include "doceditor/core/evaluate_all.h"

#include "docbase/base/basedata.h"
#include "docbase/vardef/vardef.h"

namespace grum::doceditor {

void EvaluateAll(CVeskSubData& doc) {
  if (!doc.owner) return;
  EvaluateVarDef(doc.owner->varDef);
  doc.CollectVariables(0);
}

}  // namespace grum::doceditor
