// The design object of the concrete design library: builds its own copy of a
// section from the section record, registers materials and geometry with the
// engine, runs the checks and keeps their results. One design session owns the
// record, the design object and the messages of one calculation.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "concrete/engine.h"
#include "concrete/materials.h"
#include "concrete/messages.h"
#include "concrete/section_record.h"
#include "concrete/tables.h"

namespace grum::concrete {

// Outcome of the set-up, of a check and of a run. The engine's failures keep
// their numbers; everything but Ok is a failure.
enum class DesignStatus : int {
  Ok = 0,
  LimitExceeded = 1,
  NotConverged = 2,
  CannotCarry = 3,
  NoDesignGroup = 4,
  ZeroNormalisation = 5,
  InvalidInput = -1,
  InvalidSection = 10,      // no outline generator for the type, or an outline without area
  MaterialError = 11,       // a grade that the material list does not hold
  ReinforcementLimit = 12,  // raising the reinforcement reached a tenth of the concrete area
  GeometryLimit = 13,       // more points or parts than the engine holds
  NotRun = 14,              // the check was not reached
  NoSection = 15,           // no section has been set up
};
const char* DesignStatusText(DesignStatus s);
inline DesignStatus FromEngine(EngineStatus s) { return static_cast<DesignStatus>(static_cast<int>(s)); }

inline constexpr int kMaxChecks = 26;
inline constexpr int kMaxBars = 100;

// Which shear routine a check of kind 2 runs (the routines themselves belong to
// the shear and torsion design).
struct ShearRoutine {
  int code = 0;       // design code
  bool slab = false;  // per metre width
  bool none = false;  // no routine: the shear values stay zero
};
ShearRoutine ShearRoutineFor(int code, int memberKind);

class CSPANNBETONBEMESSUNG;

// Seams for the shear step and the crack-control steps of the run, which other
// parts of the library provide. Without them those values stay zero.
class CheckSteps {
 public:
  virtual ~CheckSteps() = default;
  // Fills the 30 shear values of check `checkNo`; returns 0 on success.
  virtual int Shear(CSPANNBETONBEMESSUNG& design, int checkNo, const ShearRoutine& routine,
                    std::array<double, 30>& out) = 0;
  // The crack-width routine of the code before the engine run of kind 6 (20 values).
  virtual int CrackWidthBefore(CSPANNBETONBEMESSUNG& design, std::array<double, 20>& out) = 0;
  // The crack-control step after a successful run of kinds 5 and 6 (10 values).
  virtual int CrackControl(CSPANNBETONBEMESSUNG& design, int checkNo, std::array<double, 10>& out) = 0;
};

// What the result search keeps of one check.
struct CheckRecord {
  int nPoints = 0;
  int groupIndex[kMaxParts]{};
  int groupKind[kMaxParts]{};
  int groupCount[kMaxParts]{};
  short groupFlags[kMaxParts]{};
  double sig[kMaxPoints]{};  // MN/m²
  double eps[kMaxPoints]{};  // per mille
  std::array<double, 30> block{};
  double extremes[4]{};  // concrete max, min, steel max, min (reversed pairs for M1 < 0)
  double tendon[10]{};
  double tendonCount = 0.1;
  double extra[2]{};
  double value = 0;
};

class CSPANNBETONBEMESSUNG {
 public:
  CSPANNBETONBEMESSUNG();

  void SetCatalog(const MaterialCatalog* db) { db_ = db; }
  void SetMessages(MessageCollector* m) {
    messages_ = m;
    m_stb.SetMessages(m);
  }
  void SetTrace(CTrace* t) { trace_ = t; }
  void SetCheckSteps(CheckSteps* steps) { steps_ = steps; }
  const MaterialCatalog* Catalog() const { return db_; }
  // The forces of the check being run (N, Vy, Vz, T, M1, M2).
  const double* WorkingForces() const { return m_working; }

  // ---- entry sequence -------------------------------------------------------------
  void SetParameters(const double factors[3], int materialVariant);
  // Builds the design section from the record; `scale` multiplies single bars
  // (0 or NaN: 1), `zmin` overrides the lowest edge (0 or NaN: none).
  DesignStatus SetzeQuerAusCq(const CQUERDATEN& q, double scale, double zmin);
  void ClearInternalForces();
  // Room for one set; a second one is refused (returns -1).
  int AddInternalForces(int type, const double values[6]);
  void SetOptions(const int options[4]);
  // Appends one entry per non-zero flag of each set; room for one entry, the
  // rest is refused. Returns the check count.
  int SetChecks(int nSets, const int* flags, int stride, const int* params);
  // Runs the checks. Every result, shear and crack block is cleared first; a
  // failed check leaves its blocks cleared and is reported by its status.
  DesignStatus RunConcreteDesign();
  // The 30 results of check block + 1; the status of that check.
  DesignStatus GetResults(int block, double out[30]) const;
  DesignStatus CheckStatus(int checkNo) const;
  const std::array<double, 30>& ShearResults(int checkNo) const;
  const std::array<double, 10>& CrackResults(int checkNo) const;
  // After a passed crack check: the reinforcement each face needs for crack
  // control, [0] bottom, [1] top, [2] both (cm²); see LibraryCheckSteps::CrackControl.
  const std::array<double, 3>& CrackMinimumResults(int checkNo) const;
  void SetCrackMinimumResults(int checkNo, const std::array<double, 3>& values);
  // The 20 values of the crack routine run before the engine of kind 6:
  // [0..8] bottom face, [9..17] top face per bar diameter 6 .. 28 mm (cm²).
  const std::array<double, 20>& CrackBeforeValues() const { return m_crackBefore; }
  // Option 1 .. 4 of SetOptions.
  int Option(int i) const { return (i >= 1 && i <= 4) ? m_options[i - 1] : 0; }
  const CheckRecord& Record(int checkNo) const;
  int ChecksRun() const { return m_checksRun; }
  // Forgets the design section: a run refuses until the next set-up succeeds.
  void InvalidateSection() { m_sectionStatus = DesignStatus::NoSection; }

  // ---- set-up parts ---------------------------------------------------------------------
  DesignStatus SetupMaterials(int part, int mode, int stage, int loadCase, int materialFlag);
  int ComputeCreepShrinkage(int stage);
  void SearchResults(double value, int checkNo, int slot);
  // Raises the bars of the short side by 1.02; false when the limit is reached
  // or the side has no bars to raise.
  bool RaiseReinforcement(int side);
  // Sums of the lower and upper bars, cm².
  void BarSums(double* lower, double* upper) const;
  // Pattern and the five areas per face (cm²) of the last sizing.
  int LastPattern() const { return m_lastPattern; }
  const double* LastAreas() const { return m_lastAs; }
  int LayoutIndicator() const { return m_layout; }

  // ---- the design section ------------------------------------------------------------
  CSTB3D m_stb;

  int m_Norm = 0;
  int m_Qtyp = 0;
  int m_Aufb = 0;
  int m_NeckF = 0;
  double m_YquerF[20]{}, m_ZquerF[20]{};
  int m_NeckA = 0;
  double m_YquerA[20]{}, m_ZquerA[20]{};
  double m_A[2]{}, m_U[2]{};
  int m_BetGuete[2]{};
  int m_BuGuete = 0;
  double m_fcm = 0;
  double m_Mass[16]{};

  int m_Nausp = 0;
  int m_AuspTyp[5]{}, m_AuspNeck[5]{};
  double m_AuspPkt[5][10][2]{};
  int m_AuspN[5]{};
  double m_AuspY[5][20]{}, m_AuspZ[5][20]{};

  // Mild-steel groups and single bars as in the record.
  int m_Nsgr = 0;
  int m_SgrStg[20]{}, m_SgrLage[20]{}, m_SgrFall[20]{}, m_SgrRichtung[20]{};
  double m_SgrAbst[20]{}, m_SgrAs[20]{}, m_SgrRand[20]{};
  int m_Nest = 0;
  double m_EstY[20]{}, m_EstZ[20]{}, m_EstAs[20]{};
  int m_EstStg[20]{}, m_EstLage[20]{};

  // Bars: area m², position cm, grade, kind 0/1/2.
  int m_Nsb = 0;
  double m_Sb_A[kMaxBars]{}, m_Sb_Y[kMaxBars]{}, m_Sb_Z[kMaxBars]{};
  int m_Sb_Stg[kMaxBars]{}, m_Sb_Schlaff[kMaxBars]{};
  int m_gradeUsed[kMaxSteelGrades]{};
  int m_steelGrades = 0;

  // Time stages.
  int m_Nzeit = 0;
  int m_Zement = 0;
  int m_RH[20]{};
  double m_tks[20]{}, m_t0[20]{}, m_ts[20]{};
  double m_Phit[20]{}, m_Epst[20]{};
  // Code-0 creep inputs of the part (the record carries none).
  int m_exposure = 0, m_cementKind = 0;
  double m_creepFactor = 0;

  // Torsion core and shear line.
  int m_NeckT = 0;
  double m_YT[20]{}, m_ZT[20]{};
  double m_coreArea = 0, m_corePerimeter = 0;
  double m_Tdicke = 0, m_ctgtheta = 0, m_SchubWert = 0;
  int m_Schubtyp = 0, m_Opt1 = 0, m_Opt2 = 0;
  // DIN 1045-1: the reduced strut angle (cot θ at most 1.75), set by the first
  // option word of the shear line; the shear design and the alternative crack
  // routine read it.
  bool m_reducedStrut = false;
  double m_webWidth = 0;  // clear web width of a flanged section, m

  // Crack-width class of the crack checks (0, 1, 2: wk 0.2, 0.3, 0.4 mm).
  int m_crackClass = 1;

  // Edge data of the reinforcement handed to the checks (cm).
  double m_axisLower = 0, m_axisUpper = 0, m_reducedLower = 0, m_reducedUpper = 0;

 private:
  DesignStatus SetzeQuer(const CQUERDATEN& q);
  DesignStatus SetzeSchlaffUm(double scale, double zmin);
  void ClearBlocks();

  const MaterialCatalog* db_ = nullptr;
  MessageCollector* messages_ = nullptr;
  CTrace* trace_ = nullptr;
  CheckSteps* steps_ = nullptr;

  double m_factors[3] = {1.0, 1.0, 1.0};
  int m_variant = 0;
  int m_options[4]{};
  int m_forceType = 0;
  double m_forces[6]{};
  int m_setCount = 0;
  int m_checkKind = 0, m_checkParam = 0, m_checkGroup = 0;
  int m_checkCount = 0;
  double m_working[6]{};
  int m_checksRun = 0;
  DesignStatus m_sectionStatus = DesignStatus::NoSection;
  int m_gradeMat[kMaxSteelGrades]{};

  std::array<CheckRecord, kMaxChecks + 1> m_records{};
  std::array<std::array<double, 30>, kMaxChecks + 1> m_shear{};
  std::array<std::array<double, 10>, kMaxChecks + 1> m_crack{};
  std::array<std::array<double, 3>, kMaxChecks + 1> m_crackMin{};
  std::array<DesignStatus, kMaxChecks + 1> m_status{};
  std::array<double, 20> m_crackBefore{};
  int m_lastPattern = 0;
  double m_lastAs[5]{};
  int m_layout = -2;
  int m_dirty = 0;
};

// One calculation's design state: the record, the design object, the messages
// and the trace. Messages collected during the calculation are shown once each
// when the session flushes them (at the latest when it ends). The design object
// runs the library's own shear step unless another one is plugged in.
class CDesignSession {
 public:
  explicit CDesignSession(const MaterialCatalog& db);
  ~CDesignSession();
  CDesignSession(const CDesignSession&) = delete;
  CDesignSession& operator=(const CDesignSession&) = delete;

  // Rewinds the stream and reads the record into cQ; a bad record also makes the
  // design object forget its section, so that no run reuses the previous one.
  RecordStatus ReadSection(RecordStream& stream, int& lowerCount, int& upperCount);
  void FlushMessages() { messages.Flush(); }

  MessageCollector messages;
  CTrace trace;
  CQUERDATEN cQ;
  CSPANNBETONBEMESSUNG cBem;

 private:
  std::unique_ptr<CheckSteps> steps_;
};

}  // namespace grum::concrete
