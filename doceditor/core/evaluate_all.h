// What the editor runs when it loads a pre-text: the owner's variable sheet
// evaluated, then the sheet's taken-over values and the text's formula lines
// defined in the owner's position parser (the text's results made fresh).
#pragma once

#include "docbase/vesk/vesksubdata.h"

namespace grum::doceditor {

// Nothing without an owner.
void EvaluateAll(CVeskSubData& doc);

}  // namespace grum::doceditor
