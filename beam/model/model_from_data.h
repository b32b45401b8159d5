// The model build of a beam position: the beam data (CGrumData) with the
// concrete of its design code mapped onto the solver's BeamModel and laid
// into a SolverContext.
//
//   field k      -> FieldModel k: length, divisions (Teilung), section
//                   records of start and end (material, A, Iy, bedding of the
//                   last bedding section with StartPos <= k < EndPos), density
//   support j    -> SupportModel j at node j: cz and cmy as spring constants
//   load i       -> LoadModel i (number i + 1): lc, ltype, field, offset,
//                   length, val0, val1; types 0, 1, 10, 11 as they are, 13
//                   (Px..Mz) by its vertical force; any other type, or a
//                   component the plane beam cannot carry, stops the build
//   take-over    -> the loads of the active records, after the position's
//                   own, in the first load case of their action
//
// Spring constants given another way are converted here, never used as they
// stand: a degree of restraint p (type 1, rotations only) becomes
// p/(100 - p) x the sum of 3 E I / L of the fields meeting at the support
// (100 % rigid, 0 % free); a spring from the columns (type 2) is computed
// from the column data as the spring dialog does (translation E A / h of the
// column below; rotation (3 + fixity/100) E I / h of each column used). A
// steel-profile column whose values are not stored keeps the spring the
// dialog computed.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "beam/data/support.h"
#include "beam/solver/model_build.h"
#include "beam/solver/solver_kernel.h"

class CGrumData;
class CLoad;

namespace grum::beam {

// Material values of the position's concrete grade.
struct ConcreteValues {
  std::string name;
  double Ecm = 0.0;     // MN/m²
  double G = 0.0;       // MN/m²
  double alphaT = 0.0;  // 1/K
  double gamma = 0.0;   // kN/m³ (self-weight)
};

// The concrete of the position: "Beton" / "Normalbeton" under the design
// code's material set ("DIN 1045-I", "EC2", "SIA 262:2003", "EC2 NA (DE)", "EC2 NA (FR)", "EC2 NA (UK)"),
// the name at the grade index BetonID. False with the message text
// (" Material für Stab 1 nicht vorhanden. Bitte ändern.", translated) when
// the code has no such grade.
bool LookupConcrete(const CGrumData& data, ConcreteValues& out, std::string* message);

// Maps the beam data onto `model`. combination -1: every load under its own
// load case; combination e >= 0: the loads of generated combination e
// (factors[n - 1] of load case n from its rule text, 100 entries). Returns 0,
// or 1 after showing a message (invalid field, section, bedding, support
// spring, combination). Nothing is divided before it is checked.
int MapBeamModel(const CGrumData& data, const ConcreteValues& concrete, int combination, BeamModel& model,
                 std::array<double, kMaxLoadCases>& factors);

// A load of the position as the model build sees it (number = its place in
// the list, from 1); the values of a type the beam does not carry are left 0.
LoadModel LoadModelOf(const CLoad& load, int number);
// LoadModelOf of every load, numbered by its place; `formulas` (if given) is
// set when a value read is a formula (it follows the variables).
std::vector<LoadModel> LoadModelsOf(const std::vector<CLoad>& loads, bool* formulas = nullptr);
// Why the calculation refuses load `index` of the position as it stands
// (LoadPlacementProblem on the position's field lengths); empty when it
// takes it. `maxLF`: the load cases counted, the position's own when < 0.
std::string LoadRefusal(const CGrumData& data, std::size_t index, int maxLF = -1);

// The spring of a constant of type 2 from its members' data, as the model
// takes it: 1 computed into `spring`, 0 not computable here (a steel profile
// without stored values: the spring stored with the constant stands), -1
// data that give none (the build refuses them).
int ColumnSpring(const CSupport::SpringData& s, bool rotation, double& spring);

// The build's check of the solver's load limits (LoadLimitExcessOf) on the
// position's fields (their lengths and divisions) for `loads` (the
// position's own; the take-over's are counted by the calculation), at
// `fields` (all when empty). Load `skip` is left out, or counted as
// `instead` when that is given.
std::optional<LoadLimitExcess> PositionLoadLimitExcess(const CGrumData& data, const std::vector<CLoad>& loads,
                                                       const std::vector<int>& fields,
                                                       std::size_t skip = static_cast<std::size_t>(-1),
                                                       const CLoad* instead = nullptr);
// The same on `fields` (all when empty), of the loads read already
// (LoadModelsOf): the checks of a commit share one reading of thousands of loads.
std::optional<LoadLimitExcess> PositionLoadLimitExcess(const CGrumData& data, const std::vector<LoadModel>& loads,
                                                       const std::vector<int>& fields = {});
// The fields whose count against the load limits a change of the position's
// field lengths and divisions (from `lengthsBefore` and the sections'
// `divisionsBefore` ("Teilung") to the data's) can change, `loads` being the same before and after (none of them
// reading a formula): a load is laid from its field on towards the end, so
// every field from the first one changed to the farthest that a load from a
// changed field, or from before one, reaches with the lengths of before or
// of after. Empty when no length or division changed; nullopt when the
// number of fields did (every field counts anew).
std::optional<std::vector<int>> FieldsCountedAnew(const CGrumData& data, const std::vector<CDouble>& lengthsBefore,
                                                  const std::vector<CDouble>& divisionsBefore,
                                                  const std::vector<LoadModel>& loads);
// The fields of the position a load is laid on by the build.
std::vector<int> FieldsOfPositionLoad(const CGrumData& data, const CLoad& load);

// The whole model build: concrete (looked up unless given), mapping and
// BuildModel (beam/solver/model_build.h). Returns 0 when the model is
// complete; 1 after a message; -1 when a bar's load table is full (the caller
// shows solver_text::kTooManyLoads).
int BuildModelFromData(SolverContext& ctx, const CGrumData& data, int doubleBase, int combination,
                       const ConcreteValues* concrete = nullptr);

// The load case in which the take-over's loads of `action` are calculated:
// the lowest load case assigned to that action, 0 when there is none.
int TakeOverLoadCase(const CGrumData& data, int action);

// Puts the results of one solution into the data: the part results
// (CLFErgSchnitt), the node results (CLFErgLager, one per load case and node,
// Nummer as the solver left it), the parts per bar (Teil) and the part
// lengths (StabLaengen); what the data held before is replaced.
void StoreSolverResults(const SolverResults& results, CGrumData& data);

namespace model_text {
inline constexpr const char* kNoSection = "Feld %d hat keinen Querschnitt. Berechnung nicht möglich";
inline constexpr const char* kBeddingModulusNegative =
    "Bettungsabschnitt %d: Die Bettungsziffer %s kN/m³ ist negativ und nicht zulässig. Bitte die Bettungsziffer "
    "prüfen. Berechnung nicht möglich";
inline constexpr const char* kBeddingModulus =
    "Bettungsabschnitt %d: Die Bettungsziffer %s kN/m³ ist größer als %.0f kN/m³ (steifer als Fels) und nicht "
    "zulässig. Bitte die Bettungsziffer prüfen. Berechnung nicht möglich";
inline constexpr const char* kRestraintOnTranslation =
    "Lager %d: Ein Einspanngrad ist nur für Drehfedern zulässig. Berechnung nicht möglich";
inline constexpr const char* kRestraint =
    "Lager %d: Einspanngrad %.1f %% lässt sich nicht in eine Drehfeder umrechnen. Berechnung nicht möglich";
inline constexpr const char* kColumn =
    "Lager %d: Die Feder aus der Stütze ist nicht berechenbar (E-Modul, Höhe und Querschnitt müssen größer als 0 "
    "sein). Berechnung nicht möglich";
inline constexpr const char* kSpringValue = "Lager %d: ungültiger Federwert. Berechnung nicht möglich";
inline constexpr const char* kNoCombination =
    "Lastkombination %d ist nicht vorhanden (%d Kombinationen). Berechnung nicht möglich";
inline constexpr const char* kLoadType =
    "Last %d (Lastfall %d): Der Lasttyp %d \"%s\" wird von diesem Modul nicht berechnet. Berechnung nicht möglich";
// A type number that has no name (a damaged file).
inline constexpr const char* kLoadTypeUnknown =
    "Last %d (Lastfall %d): Der Lasttyp %d ist unbekannt. Berechnung nicht möglich";
inline constexpr const char* kTakeOverTypeUnknown = "%s: Der Lasttyp %d ist unbekannt. Berechnung nicht möglich";
inline constexpr const char* kLoadName = "Last %d (Lastfall %d)";
inline constexpr const char* kTakeOverName = "Lastübernahme %s, %s (Einwirkung %d)";
inline constexpr const char* kLoadComponent =
    "%s, Lasttyp %d \"%s\": Der Anteil %s = %g kann vom Balken nicht aufgenommen werden (nur Pz wird berechnet). "
    "Berechnung nicht möglich";
inline constexpr const char* kTakeOverType =
    "%s: Der Lasttyp %d \"%s\" wird von diesem Modul nicht berechnet. Berechnung nicht möglich";
// A taken-over reaction whose place ("xa" of its take-over) lies off the beam.
inline constexpr const char* kTakeOverBefore =
    "%s: Die Stelle x = %.3f m liegt vor dem Trägeranfang. Bitte die Lage der Lastübernahme ändern. Berechnung nicht "
    "möglich";
inline constexpr const char* kTakeOverBeyond =
    "%s: Die Stelle x = %.3f m liegt hinter dem Trägerende (x = %.3f m). Bitte die Lage der Lastübernahme ändern. "
    "Berechnung nicht möglich";
inline constexpr const char* kTakeOverNoLoadCase =
    "%s: Der Einwirkung %d ist kein Lastfall zugeordnet. Berechnung nicht möglich";
}  // namespace model_text

}  // namespace grum::beam
