// What the system page and its dialogs decide without a toolkit: the rows of
// the bar-system grid, the presets of a support's restraints, the spring of a
// member below or above a support, the checks of a cross-section's
// dimensions and of its bar division.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "beam/data/grumdata.h"
#include "beam/data/support.h"

namespace grum::dialogs {

// ---- rows of the bar-system grid ----
// Row 0 holds the headers, row 1 support 0 alone, row r >= 2 field r - 2 with
// its end support r - 1, and the last row (n + 2) is blank.
inline int SupportOfRow(int row) { return row - 1; }
inline int FieldOfRow(int row) { return row - 2; }
inline int RowOfField(int field) { return field + 2; }
inline int RowCountForFields(int fields) { return fields + 3; }

// ---- restraint presets of the spring dialog ----
// 0 none, 1 "freie Lagerung", 2 "Gelenkig", 3 "Gelenkig + Torsion",
// 4 "… mit Wölbbehinderung", 5 "Volleinspannung".
inline constexpr int kPresetCount = 6;
const char* PresetText(int preset);
// The preset whose values the support holds exactly; 0 for any other.
int RecognisePreset(const CSupport& support);
// Sets the seven values of preset 1..5 as plain numbers (type 0); 0 and
// anything else change nothing.
void ApplyPreset(CSupport& support, int preset);

// ---- the member below or above a support ----
struct Member {
  bool used = true;
  int section = 1;  // 0 rectangle, 1 circle, 2 standard profile
  double b = 20.0, d = 30.0;  // rectangle, cm
  double diameter = 30.0;     // circle, cm
  std::string series, profile;
  int axis = 0;  // 0 "Y-Y", 1 "Z-Z"
  double e = 25000.0;    // MN/m²
  double h = 3.0;        // m
  double fixity = 100.0; // degree of fixity at the far end, %
};
// Area (m²) and second moment (m⁴) of the member's section; nullopt with a
// German message when the section has none (a missing profile, b, d or D
// not above 0).
struct SectionValues {
  double area = 0.0, inertia = 0.0;
};
std::optional<SectionValues> MemberSection(const Member& m, std::string* error);
// The spring of a restraint: a translation E·1000·A/h of the member below; a
// rotation the sum of (fixity/100 + 3)·E·1000·I/h of the members used. A
// nullopt comes with a German message: E or h not above 0, a fixity outside
// 0..100 %, a missing section, or a result not above 0 (0 would mean free).
// `inertiaBelow`/`inertiaAbove` receive the second moments used.
std::optional<double> MemberSpring(bool rotation, const Member& below, const Member& above, std::string* error,
                                   double* inertiaBelow = nullptr, double* inertiaAbove = nullptr);
// The number at the start of a text such as "30000 (C20/25)"; a decimal
// comma is read as a point. nullopt when the text does not start with one.
std::optional<double> LeadingNumber(std::string_view text);

// Help of the spring dialogs by the user-interface language: the help file
// in the host program's folder at its topic for French, else the PDF under
// the suite's root folder (its name still to be translated). The member
// dialog opens the same help as the spring values dialog.
struct SpringHelp {
  std::string file;
  std::string topic;
  bool hostFolder = false;
};
SpringHelp SpringDialogHelp(const std::string& language);

// ---- cross-sections ----
// Why the dimensions make no section (b, h not above 0, d1 + d2 not below h,
// a flange narrower than the web or not thinner than the section, an end of a
// haunch likewise); empty when they do. German, for a message box.
std::string SectionProblem(const CGrumData::CQuer& q);
// The bar division limits: 1 .. 50. The message of a value outside them.
inline constexpr int kMaxDivisions = 50;
std::string DivisionProblem(double divisions);
// Why the strut angle θ (degrees) is not the one the shear design of code
// `norm` works with (outside its range of cot θ the design takes another);
// empty when it is, or when the code keeps no range.
std::string StrutAngleProblem(int norm, double theta);
// The haunch toggle: on copies the start dimensions to the end, off clears them.
void SetHaunch(CGrumData::CQuer& q, bool on);

// ---- degree of fixity ----
// A restraint of type 1 holds a degree of fixity in % (0..100); the system
// page cannot show it as a spring. The message that says it is kept.
std::string FixityKeptMessage(int support, int restraint, double value);

// ---- what follows a deleted or copied field ----
// The bedding sections' nodes after field `field` was deleted; a section that
// lay on that field alone is removed, each named (German) in the result.
std::vector<std::string> FollowFieldRemoved(std::vector<CBettung::Bett_Struct>& sections, int field);
// The same after a copy of field `field` was put behind it: a section over
// the field covers its copy too.
void FollowFieldCopied(std::vector<CBettung::Bett_Struct>& sections, int field);
// The springs of support `support` (deleted with its field), named; none when it holds none.
std::vector<std::string> SpringsOfRemovedSupport(const std::vector<CSupport>& supports, int support);
// The question before field `field` is deleted with what goes with it.
std::string FieldRemovalQuestion(int field, const std::vector<std::string>& reasons);
// The sections whose ks was converted from soil layers (the equivalent
// rectangle of that length) and which now reach over another length, after
// the field lengths and sections `before` became `after` (sections matched
// by their number; one deleted with its field is not named): one German
// note each, with both lengths.
std::vector<std::string> SoilSectionsToConvertAgain(const std::vector<double>& lengthsBefore,
                                                    const std::vector<CBettung::Bett_Struct>& before,
                                                    const std::vector<double>& lengthsAfter,
                                                    const std::vector<CBettung::Bett_Struct>& after);

}  // namespace grum::dialogs
