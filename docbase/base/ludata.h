// The take-overs of a position. The load take-over lives in the loads
// library, below the position base, which hands it its combination data and
// document; the single values taken over live in the variable sheet, and
// the two functions here connect them to the loads library's reading.
#pragma once

#include <string>

#include "docbase/vardef/impval.h"
#include "loads/ludata/ludata.h"
#include "loads/svdata/svdata.h"

class CBaseData;

// Refreshes `value` from its source position, looked for in the folder of
// `positionFile`: 0 refreshed (or no source named), 1 source missing, 2 value
// missing; on failure the old value stays and refreshMessage tells it.
int RefreshImpVal(CImportData::ImpVal& value, const std::string& positionFile);

// Puts a taken-over value into the position's variable sheet: entries with
// the same varPath (ignoring case) take its fields; otherwise it is appended,
// after a header "Lastübernahmen" when the sheet has other entries and no
// taken-over value and does not begin with a header. The caller then calls
// UpdateVariables.
void InsertImpValIntoVarDef(CBaseData& position, const CImportData::ImpVal& value);
