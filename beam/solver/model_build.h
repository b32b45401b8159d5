// The solver side of the model build: lays a beam, given as plain records
// (fields with their section records, supports, loads), into the work arrays
// and bar records of a SolverContext, ready for Solve (solve.h).
//
// The beam's data classes map onto these records: field k -> FieldModel k
// (section records from BuildSectionRecords), support j -> SupportModel j
// (at node j), each load of the position's list -> one LoadModel in list order.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "beam/solver/solver_kernel.h"

namespace grum::beam {

struct FieldModel {
  double length = 0.0;  // m
  int division = 1;     // equal divisions of the field (1..50)
  SectionRecord start{};  // section record at the field start (BuildSectionRecords)
  SectionRecord end{};    // ... at the field end
  double density = 0.0;   // concrete self-weight, kN/m^3
  BarHaunch haunch;       // a haunched field's dimensions (BuildSectionRecords)
  // Connection of the bar ends to their nodes per degree of freedom (phi, w):
  // above 0.99 connected, otherwise released (a hinge for phi). The beam's
  // data always connects both; released ends come from callers that build a
  // model themselves.
  std::array<double, 2> startConnection{1.0, 1.0};
  std::array<double, 2> endConnection{1.0, 1.0};
};

// Spring values of the support at node j: negative = rigid, 0 = free,
// positive = spring (cmy in kNm/rad, cz in kN/m).
struct SupportModel {
  double cmy = 0.0;
  double cz = 0.0;
};

// One load of the position in the beam's terms.
struct LoadModel {
  int number = 0;  // 1-based place in the position's load list (named in messages)
  int lc = 1;      // load case, 1..maxLF
  int ltype = 0;   // 0 uniform line load, 1 linear line load, 10 point load/moment, 11 self-weight
  int field = 0;   // field the load starts on (0-based)
  double offset = 0.0;  // m from the start of that field
  double length = 0.0;  // m (line loads)
  double val0 = 0.0;    // line load start value (kN/m) or point force (kN, in w direction)
  double val1 = 0.0;    // line load end value (kN/m) or point moment (kNm)
};

struct BeamModel {
  std::vector<FieldModel> fields;
  std::vector<SupportModel> supports;  // at most fields + 1
  std::vector<LoadModel> loads;
  int maxLF = 0;  // number of load cases of the position
};

// Why the model build refuses a load on fields of these lengths (m) with
// `maxLF` load cases, in the build's words; empty when it places the load.
// The load table asks the same before it takes a load. Types the beam does
// not carry are refused by the mapping, not here.
std::string LoadPlacementProblem(const LoadModel& load, const std::vector<double>& fieldLengths, int maxLF);
// Why the model build refuses field `field` (from 0) of this length (m), in
// its words; empty when it takes it. The system grid asks the same.
std::string FieldLengthProblem(int field, double length);
// Why the model build refuses a section dimension `name` ("Breite", "Höhe" …) of
// `size` cm in field `field` (from 0), named as the page names it; empty
// when it lies within the bounds.
std::string SectionSizeProblem(int field, const char* name, double size);

// The solver's limits of the loads on one bar (one field of the beam), as
// its tables and its subdivision count them: kMaxDistributedLoads entries of
// line loads, kMaxPointLoads entries of point loads and moments, kMaxParts
// parts (divisions and load ends), kMaxPartLoads part loads (each line-load
// entry once per part it covers). The load table refuses a load that would
// pass one of them, the calculation names the field and the limit.
struct LoadLimitExcess {
  enum Kind { kDistributed, kPoints, kParts, kPartLoads } kind = kPartLoads;
  int field = -1;  // from 0
  int limit = 0;
};
// Which limit a bar with its loads laid in passes: a table that overflowed,
// or its subdivision (Subdivide runs, with these section records).
std::optional<LoadLimitExcess> BarLoadLimitExcess(CBeamSolver& bar, int field, const double* startValues,
                                                  const double* endValues);
// The first of `fields` (all when empty) whose loads pass a limit when
// `loads` are laid onto fields of these lengths and divisions as the build
// lays them; loads the build refuses count for nothing (they are refused by
// their own message). nullopt when every field holds its loads.
std::optional<LoadLimitExcess> LoadLimitExcessOf(const std::vector<double>& lengths, const std::vector<int>& divisions,
                                                 const std::vector<LoadModel>& loads,
                                                 const std::vector<int>& fields = {});
// The fields a load is laid on by the build (ascending); none for a load it refuses.
std::vector<int> FieldsOfLoad(const LoadModel& load, const std::vector<double>& lengths);
// "Feld %d: ... mehr als %d ..." in the build's words, translated; with
// `calculation` the calculation's stop follows ("... Berechnung nicht möglich").
std::string LoadLimitText(const LoadLimitExcess& excess, bool calculation);

// Lays the model into ctx. With factors == nullptr every load keeps its load
// case; otherwise factors[lc - 1] (100 entries) multiplies each load and every
// entry goes to load case 1 (one load combination).
//
// Returns 0 when the model is complete; 1 when the build stopped after showing
// its message (invalid geometry, section or load, model too large); -1 when a
// bar's load table is full (the caller shows
// solver_text::kTooManyLoads, as for the model build of the beam data).
//
// Point moments follow one convention everywhere: a moment M0 raises the
// bending moment by M0 from its left to its right side, so a simply supported
// beam with M0 at its start has M(x) = M0 (1 - x/L).
int BuildModel(SolverContext& ctx, const BeamModel& model, int doubleBase = 0,
               const double* factors = nullptr);

// Cross-section dimensions in cm: rectangle (type 0) b = breite, h = hoehe;
// T-beam (type != 0) with web width breite, total height hoehe, flange width
// flanschbreite and flange thickness flanschhoehe.
struct SectionDims {
  int type = 0;
  double breite = 0.0, hoehe = 0.0, flanschbreite = 0.0, flanschhoehe = 0.0;
};

struct SectionInput {
  int field = 0;        // 0-based, for messages
  double length = 0.0;  // m
  double E = 0.0;       // kN/m^2 (material "Ecm" * 1000)
  double G = 0.0;       // kN/m^2 (material "G" * 1000)
  double alphaT = 0.0;  // 1/K
  int art = 0;          // 1: haunch, the end has its own dimensions
  SectionDims start, end;
  bool bedded = false;
  double bettungsziffer = 0.0;  // kN/m^3
  double bettungsbreite = 0.0;  // cm
};

// Area (m^2) and second moment of area (m^4) of a section; false with a
// translated message for dimensions that give no section (b or h <= 0, flange thicker than
// the height, flange narrower than the web).
bool SectionValues(const SectionDims& dims, double& area, double& iy, std::string* message = nullptr,
                   int field = 0);
// Fills the start and end records of one field. Returns 0, or 1 with the
// message, translated and ready to show (ShowPlainMessage), for invalid
// dimensions or a bedding width below 0.0001.
int BuildSectionRecords(const SectionInput& in, SectionRecord& start, SectionRecord& end, std::string* message);

namespace build_text {
inline constexpr const char* kLoadCaseCount = "Anzahl der Lastfälle (%d) größer als 100. Berechnung nicht möglich";
inline constexpr const char* kLoadCase = "Last %d: Lastfall %d liegt nicht zwischen 1 und %d. Berechnung nicht möglich";
inline constexpr const char* kLoadField = "Last %d: Feld %lld ist nicht vorhanden. Berechnung nicht möglich";
inline constexpr const char* kLoadNegative =
    "Last %d: negativer Abstand %.3f m ist nicht zulässig. Berechnung nicht möglich";
inline constexpr const char* kLoadBeyond = "Last %d liegt hinter dem Trägerende. Berechnung nicht möglich";
inline constexpr const char* kLoadCut = "Last %d reicht über das Trägerende hinaus und wird dort abgeschnitten.";
inline constexpr const char* kLoadLength =
    "Last %d: Lastlänge %s m ist nicht zulässig (mindestens %s m). Berechnung nicht möglich";
inline constexpr const char* kLoadValue = "Last %d: ungültiger Lastwert. Berechnung nicht möglich";
inline constexpr const char* kLoadValueBound =
    "Last %d: Lastwert %s ist nicht zulässig (Betrag höchstens %s kN, kN/m oder kNm). Berechnung nicht möglich";
inline constexpr const char* kFieldLength =
    "Feld %d: Länge %s m ist nicht zulässig (zulässig: %s m bis %s m). Berechnung nicht möglich";
inline constexpr const char* kSectionSize =
    "Querschnitt Feld %d: %s = %s cm ist nicht zulässig (zulässig: %s cm bis %s cm). Berechnung nicht möglich";
inline constexpr const char* kSection =
    "Querschnitt Feld %d: Breite und Höhe müssen größer als 0 sein. Berechnung nicht möglich";
inline constexpr const char* kFlange =
    "Querschnitt Feld %d: Flanschhöhe muss kleiner als die Höhe und Flanschbreite mindestens gleich der "
    "Stegbreite sein. Berechnung nicht möglich";
inline constexpr const char* kSectionRecord =
    "Feld %d: Querschnitts- oder Materialwerte ungültig (E, A, I > 0, Bettung >= 0). Berechnung nicht möglich";
inline constexpr const char* kSupports = "Mehr Lager (%d) als Knoten (%d). Berechnung nicht möglich";
inline constexpr const char* kNoField = "Kein Feld vorhanden. Berechnung nicht möglich";
inline constexpr const char* kLoadLimit = "Feld %d: Die Lasten ergeben mehr als %d %s; mehr kann die Berechnung auf "
                                          "einem Feld nicht aufnehmen.";
inline constexpr const char* kLimitDistributed = "Streckenlast-Einträge";
inline constexpr const char* kLimitPoints = "Einzellast- und Einzelmoment-Einträge";
inline constexpr const char* kLimitParts = "Stababschnitte (Teilung und Lastgrenzen)";
inline constexpr const char* kLimitPartLoads = "Laststellungen (Streckenlasten je Stababschnitt)";
}  // namespace build_text

}  // namespace grum::beam
