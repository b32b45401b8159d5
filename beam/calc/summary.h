// The short summary of a calculated position: counts and the extreme
// moment, shear force, deflection and soil pressure with their places.
#pragma once

#include <string>
#include <vector>

#include "platform/ridoz/ridoz.h"

class CGrumData;

namespace grum::beam {

struct CalcExtreme {
  std::string quantity;  // "M", "V", "w", "p"
  std::string unit;      // "kNm", "kN", "cm", "kN/m²"
  bool isMax = true;
  double value = 0.0;    // in the unit (deflection in cm)
  double x = 0.0;        // m
  // What governs: "LK n" (load combination n, 1-based) or "LF n" (load case n).
  std::string source;
};

// What stands instead of, or beside, the extremes of a quantity: that no
// combination of its situation was formed, or that the values are those of
// the load cases because there is no combination at all.
struct CalcNote {
  std::string quantity;  // as CalcExtreme::quantity
  std::string unit;
  std::string text;
};

struct CalcSummary {
  int fields = 0, loadCases = 0, combinations = 0, parts = 0;
  std::vector<CalcExtreme> extremes;  // max then min of M, V, w, p; missing when no results
  std::vector<CalcNote> notes;
  // What the design said, and whether it failed somewhere (kept with the results).
  std::vector<std::string> designMessages;
  bool designFailed = false;
  bool nothingDesigned = false;  // the design never ran (no material)
};

// From the data's results: the envelope's extreme rows where combinations of
// the quantity's situation fed them (else a note says that none was formed);
// without any combination the extremes over the load cases, with a note.
CalcSummary Summarize(const CGrumData& data);

// As element "summary" below `parent` (attributes "fields", "loadCases",
// "combinations", "parts", "designFailed"; one child "extreme" per entry with
// "quantity", "unit", "kind" (max/min), "value", "x", "source"; one child
// "designMessage" with "text" per message of the design; one child "note"
// with "quantity", "unit" and "text" per note); an existing one is replaced.
void WriteSummary(RElem parent, const CalcSummary& s);

}  // namespace grum::beam
