// What the load page and its load table decide without a toolkit: the rows
// and columns of the table, which cells a load type uses and how they are
// headed and printed, the defaults of a load added in the entry row, the
// node captions, the checks of the loads, the constant normal force, the
// combination code of a design code and when the actions must be formed anew.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "beam/data/grumdata.h"
#include "beam/data/load.h"
#include "beam/solver/model_build.h"

namespace grum::dialogs {

// ---- rows and columns of the load table ----
// Row 0 holds the headers, row r >= 1 load r - 1, and the row after the last
// load is the entry row, where a value typed adds a load.
inline int LoadOfRow(int row) { return row - 1; }
inline int RowOfLoad(int load) { return load + 1; }
inline int LoadRowCount(int loads) { return loads + 2; }
inline bool IsEntryRow(int row, int loads) { return row == loads + 1; }
inline bool IsLoadRow(int row, int loads) { return row >= 1 && row <= loads; }

enum LoadColumn : int {
  kColFixed = 0,
  kColCase = 1,     // load case ("LF")
  kColCaseGen = 2,  // load cases of the generator
  kColText = 3,
  kColType = 4,
  kColNode = 5,
  kColOffset = 6,
  kColLength = 7,
  kColEy = 8,
  kColEz = 9,
  kColDirection = 10,
  kColValue0 = 11,  // val0 .. val5 in 11 .. 16
};
inline constexpr int kLoadColumns = 17;
inline constexpr int kLoadTypes = 14;
inline constexpr int kLoadValues = 6;

// Column weights; the load-case column is narrow as an integer cell.
std::array<int, kLoadColumns> LoadColumnWeights(bool numericLoadCase);
// The module's table offers these types, in this order, and hides the columns
// of the generator's cases, the eccentricities, the direction and val2..val5.
const std::vector<int>& ModuleLoadTypes();
bool ModuleHidesColumn(int col);
// Position of a type in the offered list and back; -1 for a type not offered.
int OfferedTypeIndex(int type);
int OfferedTypeAt(int index);

// ---- what a load type uses ----
// 17 characters, "1" editable, "0" read-only and shown empty; nullptr for a
// type outside 0..13.
const char* EditableMask(int type, bool hasDirection);
bool IsEditableCell(int type, bool hasDirection, int col);
// Headers of column 7 and of columns 11..16 for a load: [0] column 7, [1..6]
// the value columns; a column the type does not use is "---".
std::array<std::string, 7> LoadTypeHeaders(int type, bool hasDirection, int direction);
// Print format of val0..val5; "" for a value the type does not have.
std::string ValueFormat(int type, bool hasDirection, int index);

// ---- a load added in the entry row ----
// Load case and val0 follow the load before it (val0 only under a
// "Gleichlast", else 1.0); acting in Z along its own direction, over the
// whole beam ("tl", its total length) at the section's bottom ("-profH/2.0").
CLoad NewLoadDefaults(const CLoad* previous);
// Gives `load` the type `type`: a value keeps its number only where the new
// type shows it with the same unit (a uniform load becoming a trapezoidal one
// keeps its ordinate at both ends); every other value, shown or hidden, is 0,
// so no force is read as a moment and no hidden number comes back. A length
// the old type hid becomes `rest` (to the end of the load's field). The
// cells are those of a load shown with (or without) a direction.
void ChangeLoadType(CLoad& load, int type, double rest, bool withDirection);
// The first value a load gets on becoming "Eigengewicht".
inline constexpr double kSelfWeightValue = 12.34;

// ---- nodes ----
// Positions of the nodes along the beam: 0 and the sums of the field lengths.
std::vector<double> NodePositions(const std::vector<CDouble>& fieldLengths);
// "%d (x=%.2lf m)" of the node number from 1 and its position.
std::string NodeCaption(int node, double x);

// ---- checks ----
// The first load that cannot stand, as a German message naming its row;
// empty when all pass. Refused: a negative distance or length, a node that
// is not on the beam, a load whose start (its end for a load with a
// length) lies more than 1 mm beyond the beam's end, and whatever the
// calculation refuses (LoadPlacementProblem, in its words).
inline constexpr double kBeyondEndTolerance = 0.001;  // m
std::string LoadProblem(const std::vector<CLoad>& loads, const std::vector<CDouble>& fieldLengths);
// The same for load `index` alone: a table with other loads that cannot
// stand still takes the repair of one.
std::string LoadRowProblem(const std::vector<CLoad>& loads, std::size_t index, const std::vector<CDouble>& fieldLengths);
// The message refusing load `index` of `loads` (as edited) when a field it
// lies on would then hold more than the calculation can (the build's own
// count, naming the field and the limit); empty when the loads fit, or the
// field held too much before the edit already. `before`: the load before
// the edit, nullptr for a new load.
std::string LoadLimitProblem(const CGrumData& data, const std::vector<CLoad>& loads, std::size_t index,
                             const CLoad* before);
// The message refusing load `index` of the position where a drag in the
// drawing left it (`before`: where it stood), as the load table refuses the
// same place typed; empty when it may stand there.
std::string DraggedLoadProblem(const CGrumData& data, std::size_t index, const CLoad& before);
// Every load the calculation would refuse on these fields, in list order,
// with the reason naming its row. A load that only reaches past the end
// is not among them: the calculation cuts it there and says so.
std::vector<std::pair<std::size_t, std::string>> LoadsTheCalculationRefuses(const std::vector<CLoad>& loads,
                                                                             const std::vector<CDouble>& fieldLengths);
// The same of the loads read already (grum::beam::LoadModelsOf).
std::vector<std::pair<std::size_t, std::string>> LoadsTheCalculationRefuses(
    const std::vector<grum::beam::LoadModel>& loads, const std::vector<CDouble>& fieldLengths);
// The question before fields are changed under loads: which rows would no
// longer stand, and whether they go with the change ("Ja") or the change
// is taken back ("Nein"). `cuts`: some of them are cut back rather than deleted.
std::string StrandedLoadsQuestion(const std::vector<std::string>& reasons, bool cuts = false);
// Where a load lies on the beam whose nodes lie at x: from `start` to `end`
// (m from the beam's start), within its own field and within the beam. Only
// line loads and point loads inside a field have a place (`placed`).
struct LoadReach {
  bool placed = false;
  bool point = false;
  double start = 0.0, end = 0.0;
  double offset = 0.0, length = 0.0;  // its own values then
  bool inField = false, inBeam = false;
};
LoadReach ReachOf(const CLoad& load, const std::vector<double>& x);
LoadReach ReachOf(const grum::beam::LoadModel& load, const std::vector<double>& x);
// A load that a change of the field lengths moves out of its field or off
// the beam, where it stood before: on "Ja" it is cut back to `length` at
// the end of its field (of the beam), or deleted when it starts behind that
// end; `reason` names its row and what happens.
struct LeftOutside {
  std::size_t index = 0;
  bool remove = false;
  double length = 0.0;
  std::string reason;
};
// The loads (nodes as after the change) against the new field lengths,
// each compared with where it stood before (`before`, by index; loads in
// `skip` are left out).
std::vector<LeftOutside> LoadsLeftOutside(const std::vector<LoadReach>& before, const std::vector<CLoad>& loads,
                                          const std::vector<CDouble>& fieldLengths,
                                          const std::vector<std::size_t>& skip);
std::vector<LeftOutside> LoadsLeftOutside(const std::vector<LoadReach>& before,
                                          const std::vector<grum::beam::LoadModel>& loads,
                                          const std::vector<CDouble>& fieldLengths,
                                          const std::vector<std::size_t>& skip);
// Cuts a line load back to `length` (a linear one keeps its slope).
void CutLoad(CLoad& load, double length);
// The reason of load `index` that stands on field `field` (from 0) as it is deleted.
std::string FieldRemovedReason(int index, int field);
// Removes the loads at these places (ascending) from the list.
void RemoveLoads(std::vector<CLoad>& loads, const std::vector<std::size_t>& places);

// The constant normal force: the text must be a number as a whole ("," is a
// decimal point); nullopt for anything else, so the last value is kept.
std::optional<double> ParseNormalForce(std::string_view text);
std::string NormalForceText(double kN);  // "%.2lf"
std::string NormalForceRefused(std::string_view text);

// ---- forming the actions and combinations ----
// The combination code handed over for a design code; nullopt where none is.
std::optional<int> CombinationCodeIndex(int norm);
// Checks the action number of every load case (index = load case - 1): the
// message that stops forming the combinations, or empty to go on.
std::string ActionAssignmentProblem(const std::vector<int>& actionOfCase);
// Largest load case among the loads; 0 without loads.
int HighestLoadCase(const std::vector<CLoad>& loads);
// Makes maxLF follow the loads (only upwards when `growOnly`); a change sets
// LKErstellen. True when maxLF changed. A load case above the calculation's
// limit counts for nothing: one load case per row of the load-case table.
// It never drops below a load case the stored combinations name: that one
// stays without loads.
bool FollowLoadCaseCount(CGrumData& data, bool growOnly);
// The message refusing a typed load case outside 1..the calculation's limit;
// empty when the calculation can hold it.
std::string LoadCaseProblem(int lc);
// What the calculation says of a stored position whose load cases pass its
// limit (their count, or a load's load case), in its words; empty when none
// does. The window says it on opening and builds no row for them.
std::string StoredLoadCaseProblem(const CGrumData& data);
// Load-case rows the window shows for `maxLF`: never more than the calculation holds.
int ShownLoadCases(int maxLF);
// The one message of a table that holds no further row (loads, fields).
std::string LoadLimitMessage();
std::string FieldLimitMessage();
// The question before combinations changed by hand, formed under code
// `formed`, are shown under code `code`.
std::string FormAnewQuestion(const std::string& formed, const std::string& code);
// The action dialog ended: only a confirmed one takes its combinations and
// clears LKErstellen; a cancelled one leaves both as they were.
void ActionDialogEnded(CGrumData& data, bool confirmed, int combinations);
// Whether a load case kept its number but names another action (the
// combinations formed before name it with the old action's factors).
bool ActionsOfLoadCasesChanged(const std::vector<CLKData::LK_LastfallType>& before,
                               const std::vector<CLKData::LK_LastfallType>& after);
// Whether a load case names an action the data does not define: one made for
// it would be permanent by default, its kind never chosen, so combinations
// are not formed for it without the action dialog.
bool NamesUndefinedAction(const CLKData& lk);
// While the actions must be formed anew the results tab calculates nothing
// and shows this message; empty when it may calculate.
std::string ResultsBlockedMessage(const CGrumData& data);

}  // namespace grum::dialogs
