// Storage layer of the bedded-beam solver: the two work arrays, the parameter
// block and one bar record per field, all owned by one SolverContext.
//
// A calculation owns exactly one SolverContext for its whole run (model build,
// solution, tension-spring iteration); nothing of it lives in process globals,
// so calculations can run one after another, each on a fresh context.
//
// Sign convention (state vector of a bar section, one column per load case):
//   phi (rotation), w (deflection, positive in load direction), M, V with
//   phi' = M/EI, w' = -phi + gamma*V, M' = V + c*phi, V' = k*w - q.
// Units: m, kN, kNm; bedding per unit length k = ks * b in kN/m^2.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace grum::beam {

inline constexpr int kIntWorkSize = 50000;
inline constexpr int kDoubleWorkSize = 500000;
inline constexpr int kSectionValues = 35;
inline constexpr int kMaxParts = 50;
inline constexpr int kMaxDistributedLoads = 1000;
inline constexpr int kMaxPartLoads = 1000;
inline constexpr int kMaxPointLoads = 250;
inline constexpr int kMaxLoadCases = 100;
inline constexpr int kMaxTensionPasses = 100;
// Positions closer than this are one point of the solver (m).
inline constexpr double kPointTolerance = 0.001;
// Largest span measure rho of one element of the stiffness method (see solve.cpp).
inline constexpr double kElementSpan = 1.0;
// A pivot of at most this fraction of its original diagonal means a kinematic system.
inline constexpr double kPivotTolerance = 1e-12;

// Load components of the load tables (frame numbering).
inline constexpr int kComponentForce = 2;   // force in z (deflection direction), kN
inline constexpr int kComponentMoment = 4;  // moment about y, kNm

// Slots of a section record (35 doubles). From slot 4 on every property is a
// pair: value at the start, value at the end of the bar (or part).
enum SectionSlot : int {
  kSlotLength = 0,
  kSlotE = 1,       // kN/m^2
  kSlotG = 2,       // kN/m^2
  kSlotAt = 3,      // 1/K
  kSlotA = 4,       // m^2
  kSlotBx = 6,
  kSlotIt = 8,
  kSlotBmx = 10,
  kSlotIy = 12,     // m^4
  kSlotKappaZ = 14,
  kSlotBz = 16,     // bedding per unit length, kN/m^2
  kSlotBmy = 18,    // rotational bedding
  kSlotHz = 20,     // depth (temperature loads)
  kSlotIz = 22,
  kSlotKappaY = 24,
  kSlotBy = 26,     // bedding width, m
  kSlotBmz = 28,
  kSlotHy = 30,
};
using SectionRecord = std::array<double, kSectionValues>;

// The parameter block: 31 consecutive 32-bit integers, filled by every model build.
struct CBeamSolverParams {
  int32_t sectionLength = 0;      // 1: 35
  int32_t stateLength = 0;        // 2: 4
  int32_t dofPerNode = 0;         // 3: 2
  int32_t coordsPerNode = 0;      // 4: 1
  int32_t fixed5 = 0;             // 5: 3
  int32_t fixed6 = 0;             // 6: 3
  int32_t modelKind = 0;          // 7: 1 (straight beam, dofs phi and w)
  int32_t nodes = 0;              // 8
  int32_t supports = 0;           // 9
  int32_t sections = 0;           // 10
  int32_t bars = 0;               // 11
  int32_t nodalLoads = 0;         // 12
  int32_t transformedNodes = 0;   // 13: 0
  int32_t loadCases = 0;          // 14
  int32_t stateStart = 0;         // 15: written by the solution: first double of the part states
  int32_t stateEnd = 0;           // 16: one past the part states
  int32_t totalParts = 0;         // 17
  int32_t reactionStart = 0;      // 18: reaction matrix (neq x load cases)
  int32_t displacementStart = 0;  // 19: displacement matrix (neq x load cases)
  int32_t fixed20 = 0;            // 20: 1
  int32_t nodeCoordBase = 0;      // 21 (double)
  int32_t supportNodeBase = 0;    // 22 (int)
  int32_t supportSpringBase = 0;  // 23 (double)
  int32_t sectionBase = 0;        // 24 (double)
  int32_t barNumberBase = 0;      // 25 (int)
  int32_t nodalLoadBase = 0;      // 26 (int, 3 per load: node, load case, component)
  int32_t nodalValueBase = 0;     // 27 (double)
  int32_t freeInt = 0;            // 28
  int32_t freeDouble = 0;         // 29
  int32_t freeInt2 = 0;           // 30
  int32_t freeDouble2 = 0;        // 31
};
static_assert(sizeof(CBeamSolverParams) == 31 * sizeof(int32_t));

// One distributed load of a bar: linear from (l0, wa) to (l1, we), positions in m
// from the bar start, values in kN/m (component 2) or kNm/m (component 4).
struct DistributedLoad {
  int32_t loadCase = 0;  // 1-based
  int32_t kind = 0;      // 0 force load, 1 imposed deformation, 2 temperature difference
  int32_t component = kComponentForce;
  int32_t coordSystem = 0;
  double l0 = 0.0, l1 = 0.0, wa = 0.0, we = 0.0;
};

// A distributed load split onto one part: values at the part's start and end.
struct PartLoad {
  int32_t loadCase = 0;
  int32_t kind = 0;
  int32_t component = kComponentForce;
  int32_t coordSystem = 0;
  int32_t part = 0;
  double va = 0.0, ve = 0.0;
};

// A point load of a bar at a part boundary (force kN or moment kNm).
struct PointLoad {
  int32_t loadCase = 0;
  int32_t component = kComponentForce;
  int32_t kind = 1;  // 1: a jump of the force half (V after = V before - value)
  int32_t coordSystem = 0;
  int32_t boundary = -1;  // set by the subdivision
  double position = 0.0;
  double value = 0.0;
};

// Section dimensions (cm) of a haunched bar at its start and its end: web
// width b, height h, flange width bf and thickness hf (type 0 a rectangle,
// otherwise a T-beam). The dimensions vary linearly along the bar, so its
// I varies with h^3: the part values take A and Iy of the section at each
// cut point, not a straight line between the end values.
struct BarHaunch {
  bool active = false;
  int type = 0;
  std::array<double, 4> start{}, end{};  // b, h, bf, hf
};
// A (m^2) and Iy (m^4) of a rectangle (type 0, b x h) or a T-beam (web b,
// height h, flange bf x hf at the top), dimensions in cm.
void SectionAreaAndInertia(int type, double b, double h, double bf, double hf, double& area, double& iy);

// The bar record: topology, geometry, parts and load tables of one bar, with
// fixed capacities so that nothing is allocated per load.
struct CBeamSolver {
  int32_t division = 0;  // equal divisions of the bar
  int32_t startSection = 0, endSection = 0;
  int32_t number = 0;  // external bar number, 1..nB
  int32_t startNode = 0, endNode = 0;
  int32_t startNodeInternal = 0, endNodeInternal = 0;
  std::array<int32_t, 4> setupInts{};
  double length = 0.0;
  std::array<double, kMaxParts> partLength{};
  std::array<double, 6> startFlags{};  // connection flags, 1.0 = connected
  std::array<double, 6> endFlags{};
  // start eccentricity, end eccentricity, start node, end node, axis start, axis end (3 each)
  std::array<double, 18> geometry{};

  // Subdivision: cut points, parts and their values.
  int32_t nteil = 0;
  int32_t nCuts = 0;
  static constexpr int kMaxCuts = kMaxParts + 1 + 2 * kMaxDistributedLoads + kMaxPointLoads;
  std::array<double, kMaxCuts> cuts{};
  std::array<SectionRecord, kMaxParts> partValues{};
  // Exclusion flags of the bedding at the start [0] and the end [1] of each part.
  std::array<std::array<int32_t, 2>, kMaxParts> exclusion{};
  // Bedding of each part's start and end before any exclusion.
  std::array<std::array<double, 2>, kMaxParts> bedding{};

  double density = 0.0;  // kN/m^3 (self-weight)
  BarHaunch haunch;      // cleared by Reset

  // A load entry did not fit its table (cleared by Reset).
  bool overflow = false;
  int32_t distCount = 0;
  std::array<DistributedLoad, kMaxDistributedLoads> dist{};
  int32_t partLoadCount = 0;
  std::array<PartLoad, kMaxPartLoads> partLoads{};
  // Part-load rows ordered by part: rows of part j are partLoadOrder[partLoadStart[j] ..
  // partLoadStart[j+1]-1].
  std::array<int32_t, kMaxPartLoads> partLoadOrder{};
  std::array<int32_t, kMaxParts + 1> partLoadStart{};
  int32_t pointCount = 0;
  std::array<PointLoad, kMaxPointLoads> points{};
  // Point loads ordered by boundary, like the part-load rows.
  std::array<int32_t, kMaxPointLoads> pointOrder{};
  std::array<int32_t, kMaxParts + 2> pointStart{};

  // Part index below 0: the bar length; otherwise the length of that part.
  double GetPartLength(int part) const { return part < 0 ? length : partLength[part]; }

  // Clears counts, length, connection flags (to connected), geometry, exclusion flags.
  void Reset();
  // Stores topology and geometry (model kind 1: one coordinate per node) and sets
  // every part length to the bar length. nodeCoords[p] is the x of the node at
  // position p of the node-number table nodeNumbers[0..nodeCount-1]. Returns 0,
  // -1 when a node is not in the table.
  int SetUpBar(int modelKind, int externalNumber, int startNodeNumber, int endNodeNumber, int divisions,
               int startSectionNumber, int endSectionNumber, const int32_t* nodeNumbers, int nodeCount,
               const double* nodeCoords);

  // Appends a load entry; -1 when the table is full (the entry is not written).
  int AddDistributedLoad(const DistributedLoad& load);
  int AddPointLoad(const PointLoad& load);

  // Cuts the bar into parts, fills the part-load table, part lengths and part
  // values from the bar's start and end section records. Returns the number of
  // parts (above kMaxParts: too many, nothing further is built), -1 when the
  // part-load table overflows, -2 when a load lies outside the bar.
  int Subdivide(const double* startValues, const double* endValues);
};

// Results of one solution, in the order and with the meaning of the beam's
// result records. Deflection in m, rotation in rad, M in kNm, V in kN,
// soil pressure in kN/m^2 (positive = compression).
struct PartResult {
  int Lastfall = 0;  // 1-based load case
  int StabNr = 0;    // 0-based bar
  int nTeil = 0;     // 0-based running part number over the whole beam
  double Koora = 0.0, Koore = 0.0;
  double Phia = 0.0, Phie = 0.0;
  double wa = 0.0, we = 0.0;
  double Ma = 0.0, Me = 0.0;
  double Qa = 0.0, Qe = 0.0;
  double Pressa = 0.0, Presse = 0.0;
};

struct NodeResult {
  int Lastfall = 0;  // 1-based
  int Nummer = 0;    // left 0
  double Koor = 0.0;
  double Amy = 0.0;  // moment reaction, kNm (= -residual of the phi equation)
  double Az = 0.0;   // vertical reaction, kN, positive upwards (= -residual of the w equation)
};

struct SolverResults {
  std::vector<int> Teil;             // parts per bar
  std::vector<double> StabLaengen;   // part lengths, bars in order
  std::vector<PartResult> parts;     // per bar, per part, per load case
  std::vector<NodeResult> supports;  // per load case, per node
  int passes = 0;                    // solution passes run (tension-spring iteration)
};

class SolverContext {
 public:
  SolverContext();
  SolverContext(const SolverContext&) = delete;
  SolverContext& operator=(const SolverContext&) = delete;

  int32_t* Ints() { return ints_.data(); }
  double* Doubles() { return doubles_.data(); }
  const int32_t* Ints() const { return ints_.data(); }
  const double* Doubles() const { return doubles_.data(); }
  CBeamSolverParams& Params() { return params_; }
  const CBeamSolverParams& Params() const { return params_; }

  // Makes at least n bar records available (records are kept between builds).
  void EnsureBars(int n);
  int BarCapacity() const { return static_cast<int>(bars_.size()); }
  CBeamSolver& Bar(int k) { return *bars_[static_cast<std::size_t>(k)]; }
  const CBeamSolver& Bar(int k) const { return *bars_[static_cast<std::size_t>(k)]; }

  // Cap of the tension-spring iteration (passes with a change).
  int maxTensionPasses = kMaxTensionPasses;
  // 0: the model holds the load cases; e >= 1: it is load combination e
  // (load case 1), so that messages name the combination.
  int combination = 0;
  // Set by a solution with tension exclusion whose bedding let go until
  // nothing held the beam; its message is shown only while reportHoldLoss.
  bool holdLost = false;
  bool reportHoldLoss = true;
  // Largest span of one element (kElementSpan); tests raise it to see the
  // equilibrium check stop a stiff beam solved in one element per bar.
  double elementSpan = kElementSpan;

 private:
  std::vector<int32_t> ints_;
  std::vector<double> doubles_;
  CBeamSolverParams params_{};
  std::vector<std::unique_ptr<CBeamSolver>> bars_;
};

// Messages of the kernel, German source texts.
namespace solver_text {
inline constexpr const char* kTooManyLoads =
    "Anzahl der max. Laststellungen überschritten! Berechnung nicht möglich";
inline constexpr const char* kTooManyParts = "Max. Stabteilung überschritten! Berechnung nicht möglich";
inline constexpr const char* kTooLarge = "System zu umfangreich! Bitte Lasten oder Elemente verringern.";
inline constexpr const char* kBeddingWidth = "Bettungsbreite=0.0 nicht zulässig! Berechnung nicht möglich!";
inline constexpr const char* kMaterial = " Material für Stab %d nicht vorhanden. Bitte ändern.";
// The catalogue knows the text with the cap of 100; a lowered cap (tests)
// names its own number through kIterationCap.
inline constexpr const char* kIteration =
    "Iteration nach 100 Schritten abgebrochen. Zugfedernausschluss nicht möglich.";
inline constexpr const char* kIterationCap =
    "Iteration nach %d Schritten abgebrochen. Zugfedernausschluss nicht möglich.";
inline constexpr const char* kOneSpring = "Zugfedernausschluss nicht möglich. Nur noch eine Feder gehalten";
// The tension-spring exclusion left the beam without hold (first: the load case or combination).
inline constexpr const char* kNothingHolds =
    "%s: Zugfedernausschluss nicht möglich. Nur noch eine Feder gehalten, der Balken ist ohne Halt – "
    "Berechnung nicht möglich";
// Only bedding without tension holds the beam, and the loads do not press on it
// inside its length (first: the load case or combination).
inline constexpr const char* kLoadsBeyondBedding =
    "%s: Zugfedernausschluss nicht möglich. Die Lasten drücken nicht innerhalb der gebetteten Länge auf die "
    "Bettung, der Balken ist ohne Halt – Berechnung nicht möglich";
inline constexpr const char* kKinematic =
    "System kinematisch bei Knoten %d (x = %.3f m) – Berechnung nicht möglich";
inline constexpr const char* kNoStiffness =
    "Stab %d: Biegesteifigkeit E·I ist 0 – Berechnung nicht möglich";
// An element (a stretch between two field, load or section boundaries) too
// short for the precision of the calculation.
inline constexpr const char* kElementTooShort =
    "Stab %d: Ein Abschnitt von nur %.3g mm Länge (zwischen Feld-, Last- oder Querschnittsgrenzen) ist zu kurz "
    "für eine genaue Rechnung. Bitte die Längen prüfen. Berechnung nicht möglich";
inline constexpr const char* kReleaseMechanism =
    "Stab %d: die gelösten Anschlüsse machen den Stab beweglich – Berechnung nicht möglich";
inline constexpr const char* kLoadOutsideBar = "Stab %d: Last außerhalb des Stabes. Berechnung nicht möglich";
inline constexpr const char* kBeddingTooStiff =
    "Stab %d: Die Bettung (Bettungsziffer bis %.6g kN/m³) ist im Verhältnis zur Biegesteifigkeit so steif, dass "
    "der Balken nicht genau genug gerechnet werden kann. Bitte die Bettungsziffer prüfen. Berechnung nicht möglich";
// A load case whose results do not balance its loads (first: the load case or
// combination; then the vertical loads and what carries them, the moments of
// both about the beam's start).
inline constexpr const char* kEquilibriumBedding =
    "%s: Die Ergebnisse sind nicht im Gleichgewicht (Lasten %.6g kN, Auflager und Bettung %.6g kN; Momente um den "
    "Trägeranfang %.6g kNm und %.6g kNm). Die Bettung (Bettungsziffer bis %.6g kN/m³) ist für eine genaue Rechnung "
    "zu steif. Bitte die Bettungsziffer prüfen. Berechnung nicht möglich";
inline constexpr const char* kEquilibrium =
    "%s: Die Ergebnisse sind nicht im Gleichgewicht (Lasten %.6g kN, Auflager %.6g kN; Momente um den "
    "Trägeranfang %.6g kNm und %.6g kNm). Berechnung nicht möglich";
inline constexpr const char* kLoadCaseLabel = "Lastfall %d";
inline constexpr const char* kCombinationLabel = "Lastkombination %d";
}  // namespace solver_text

// Shows a message of the model build (translated with the data's keys).
void ShowBuildMessage(const std::string& text);
// Shows a message of the solution (translated with the calculation's keys).
void ShowSolveMessage(const std::string& text);
// The same with a format whose translation is formatted with the arguments.
void ShowBuildMessageF(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ShowSolveMessageF(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The translation of a model-build format, formatted with the arguments (ready to show).
std::string FormatBuildText(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Shows a text untranslated.
void ShowPlainMessage(const std::string& text);
// printf-style formatting into a std::string.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace grum::beam
