// Helpers shared by the report's chapters (not part of the report's interface).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "output/report/report.h"
#include "platform/rtf/rtf_writer.h"

class CGrumData;

namespace grum::report {

using grum::rtf::RtfText;

// printf-style formatting of a (translated) pattern in the C locale whatever
// the process locale: %d, %ld, %s, %.Nf / %.Nlf, %%. A conversion without an
// argument of its kind writes nothing.
using FmtArg = std::variant<long long, double, std::string>;
std::string FormatC(std::string_view pattern, const std::vector<FmtArg>& args);

// Position along the beam as the tables write it ("%.2lf").
std::string Pos(double x);

// A cell with a number that may be missing: "-" when `ok` is false.
void DoubleCellOr(bool ok, const char* format, double v);
void IntCellOr(bool ok, int v);
// Header cells: plain texts (escaped).
void TextCells(std::initializer_list<const char*> plain);
// Ends a table and writes the blank paragraph that follows every table.
void EndTable();
// The same with notes explaining the table (empty ones left out), kept on
// the page of its last rows.
void EndTable(const std::vector<std::string>& notes);

// Soil pressure exists only under a bedded beam: its columns and headings
// are left out of the report of a beam without bedding.
bool Bedded(const CGrumData& d);

// The situation text of combination e ("" when there is none).
std::string Situation(const CGrumData& d, int e);
// True when v names a combination: an integer 0 <= v < maxLK.
bool IsCombination(const CGrumData& d, double v);
// An extreme value that is still a start value (no combination reached it).
bool IsStartValue(double v);

// Specific weight of the position's concrete (kN/m³); *ok false when the
// material index names no concrete of the design code's list.
double ConcreteSpecificWeight(const CGrumData& d, bool* ok);

// The walk along the beam's section points. The parts of each field and the
// part lengths come from the results; inconsistent arrays walk only the parts
// both describe. No parts: no row.
struct WalkRow {
  int fieldCell = 0;     // field number for the "Feld" cell, 0 = empty
  std::string pos;       // "%.2lf" (+ "L" / "R")
  int point = 0;         // envelope section point
  int field = 0;         // field index (0-based) whose values the row shows
};
// Rows of one envelope row: `differ(left, right)` tells whether a joint is
// written as two rows.
std::vector<WalkRow> WalkBeam(const CGrumData& d, const std::function<bool(int, int)>& differ);
// The extremum walk: per point a maximum and a minimum row. A joint where
// either differs left and right gives both sides, each with its maximum and
// minimum row, left first. The returned flag of each row says whether it is
// a maximum row.
std::vector<std::pair<WalkRow, bool>> WalkBeamExtremes(const CGrumData& d,
                                                       const std::function<bool(int, int, int)>& differ);

}  // namespace grum::report
