// Load take-over: support reactions that other positions export are taken
// over as loads of this position. Each record (CLUDataObj) names a source
// position and one of its supports; on every read of the position the
// container recomputes the records from their sources, adds actions for the
// taken-over loads to the position's combination data and keeps the loads.
//
// Document form: "input"/"lastUebernahme" with one "lu" element per record;
// the action maps are binary arrays of 32-bit integers, the loads have the
// form of the beam's loads ("load" children).
//
// This lives below the position base (which links the loads library), so it
// knows the position only through what the position hands it: its
// combination data and its document (SetOwner).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "loads/lkdata/lkdata.h"
#include "platform/ridoz/ridoz.h"

class CBaseData;

// A number with the text it was entered as, in the document form of the
// position base's numbers: the value attribute, and for a formula a child
// element of the same name with "exp". The take-over only carries formulas.
struct LUNumber {
  double value = 0.0;
  std::string formula;  // empty for a plain number

  LUNumber() = default;
  LUNumber(double v) : value(v) {}  // NOLINT: a plain number
  void Read(RElem e, const char* name);
  void Write(RElem e, const char* name) const;
  bool operator==(const LUNumber&) const = default;
};

// One taken-over load, in the document form of the beam's loads: ints "lc",
// "ltype", "node", "direction", "bHasDirection", texts "LCGen", "desc",
// numbers "offset", "length", "ey", "ez", "val0" ... "val5".
struct LULoad {
  int lc = 0;
  int ltype = 0;
  int node = 0;
  int direction = 0;
  int bHasDirection = 0;
  LUNumber offset, length, ey, ez;
  std::array<LUNumber, 6> val;
  std::string LCGen;
  std::string desc;

  void Read(RElem e);
  void Write(RElem e) const;
  bool operator==(const LULoad&) const = default;
};

class CLUDataObj {
 public:
  // One reaction definition read from the source's exports.
  struct LastDef {
    int iRichtg = 0;    // force direction 0..2
    int iRichtgM = -1;  // moment direction 0..2, -1 = with the force
    int iEinw = 0;      // source action; 0 = the extremal values of the support
    std::string loadCases;
    int iLastTyp = 0;   // 10 point load, 13 line load
    std::string desc;
    std::string EinwDesc;
    LUNumber position, length;
    double ey = 0.0, ez = 0.0;
    double Amax = 0, Amin = 0, Ag = 0, AmaxG = 0, AminG = 0;  // force; G: without the permanent part
    double Mmax = 0, Mmin = 0, Mg = 0, MmaxG = 0, MminG = 0;  // moment

    void Reset() { *this = LastDef(); }
    void ClearValues();
    bool HasValues() const;
    void ScaleForces(double factor);
  };

  CLUDataObj();
  ~CLUDataObj();
  CLUDataObj(const CLUDataObj& o);
  CLUDataObj& operator=(const CLUDataObj& o);
  CLUDataObj(CLUDataObj&&) noexcept;
  CLUDataObj& operator=(CLUDataObj&&) noexcept;

  void Reset();
  // Reads one "lu" element (the caller walks them).
  void ReadXML(RElem lu);
  // Appends one "lu" element to "lastUebernahme".
  void WriteXML(RElem lastUebernahme);

  // Where the record takes actions and finds its source: the destination's
  // combination data and the destination document (its file's folder holds
  // the sources).
  void SetDestination(CLKData* lk, RDoc doc) {
    m_pDest = lk;
    m_hDestDoc = doc;
  }

  // First half of the computation: opens the source, reads its module code
  // and actions and finds the support. False (nothing changed) when the
  // source cannot be opened, has no actions or does not export the support.
  bool PrepareSource();
  // Second half: definitions, action assignment and loads. Needs a
  // successful PrepareSource; closes the source.
  void Compute();
  // Tells that the record reached its support and still brought no load.
  void SayNoLoad() const;
  // Both halves.
  void Calc();
  void CloseSource();

  // The support names a source offers: the "desc" of every top-level
  // "folder" of its "exports". False when the file cannot be opened.
  static bool ListSupports(const std::string& sourceFile, std::vector<std::string>& out);
  // Gives the actions of the groups this record created alternative group 0.
  void ClearAltGroups();

  bool KeepsLength() const { return progModulDest.empty(); }
  // Direction and load type of a definition. No rule of the take-over names
  // this module as destination: the directions stay, no value changes sign,
  // and every reaction becomes a point load (type 10). Both return true.
  bool MapDirection(LastDef& def);
  bool SetLoadType(LastDef& def);
  // "xa" and "xl" into the definition, then its direction and load type.
  void ApplyPlacementAndDirection(LastDef& def);
  // The direction texts a selection list offers, after the direction mapping
  // of an empty definition.
  void GetDirectionTexts(std::vector<std::string>& out);
  double GetBeamSpacing() const;

  // Action assignment and loads.
  void BuildAltGroupEnvelopes();
  void MapActions();
  bool BuildLoadsOfDef(const LastDef& L);
  void BuildLoads();
  int AddDestAction(int s, int G, int K, int A, int maxmin);
  int FindAltDestAction(int G, int K, int A, int exclude) const;
  void NeedMaxMin(int G, int K, bool& wantMax, bool& wantMin) const;
  void SetDestAction(int s, int maxmin, int dest);
  int GetDestAction(int s, int maxmin) const;
  void SetAltGroup(int dest, int group);
  int FirstFreeAltGroup() const;
  const CLKData::LK_EinwType* FindSourceAction(int number) const;
  std::string GetLoadText(int s) const;

  // Document data, in the order written.
  int version = 1;
  std::string position;  // source file without ".tkx"
  std::string auflager;  // support name
  std::string progModul;
  int einwModus = 0;
  int einwKatModus = 1;
  int richtung = 0;
  LUNumber xa, xl;
  double e = 1.0;
  double Faktor = 1.0;
  bool eModByUser = false;
  int einzelLast = 0;
  int streckenLast = 0;
  bool aktiv = true;
  int einwMod = 0;
  std::vector<std::int32_t> EinwSrc2DestMax;
  std::vector<std::int32_t> EinwSrc2DestMin;
  std::vector<LULoad> m_load;

  // Working state.
  std::vector<LastDef> m_lastDef;
  bool m_bEinwIsOK = false;
  std::string progModulDest;
  int m_iIndexLuda = 0;
  int m_iSrcKind = 0;
  bool m_iEinwModusHHHH = false;
  std::unique_ptr<CLKData> source;  // the source's actions
  std::string sourceRead;           // "position" whose source was last read
  std::array<std::vector<double>, 12> envelopes;  // per alternative group: max/min of F and M per direction
  std::vector<bool> weakGroups;
  std::vector<int> createdGroups;
  // Translated texts of the load directions offered, filled by MapDirection;
  // none for this module's positions. Not copied with the record.
  std::vector<std::string> directionTexts;

 private:
  void ReadSource();
  void ReadFolder(RElem folder);
  void ReadActionFolder(RElem folder);
  void ReadValue(RElem value);
  void SplitForcesAndMoments();
  void ProduceLoads(const LULoad& pattern, int s, int G, int K, int A, int maxT, int minT, double Fp, double Fm,
                    double Mp, double Mm, int dF, int dM, int altGroup);
  void AddLoad(const LULoad& pattern, int lc, const std::string& text, double force, double moment, int dF, int dM);

  CLKData* m_pDest = nullptr;
  RDoc m_hDestDoc = 0;
  RDoc m_hSrcDoc = 0;
  std::vector<RElem> supportFolders_;
  std::vector<std::string> groupNames_;  // the destination's offered groups
  // The action maps as they stood before this computation: an action made
  // again takes the number it had, when that number is free.
  std::vector<std::int32_t> formerMax_, formerMin_;
  LastDef work_;
};

class CLUData {
 public:
  CLUData() = default;

  // Replaces the records by the "lu" children of the first "lastUebernahme"
  // of `input`. Bad parts of a record are skipped with a warning.
  void ReadXML(RElem input);
  // Replaces "lastUebernahme" of `input` by the records and writes the
  // owner's combination data after it; nothing for an empty container.
  void WriteXML(RElem input);
  // Recomputes every active record from its source into the owner's data.
  void Update();

  // The destination position: its base data (identity only), its
  // combination data and its document.
  void SetOwner(CBaseData* base, CLKData* lk, RDoc doc) {
    owner = base;
    ownerLK = lk;
    ownerDoc = doc;
  }
  int GetCount() const { return static_cast<int>(records.size()); }

  // Whether positions of that module code can be taken over from (modules
  // without support reactions to export are not).
  static bool IsTakeOverModule(const std::string& moduleCode);
  // The positions in the folder of `destFile` that can be sources, without
  // ".tkx", sorted; the destination itself is left out.
  static void ListSourcePositions(const std::string& destFile, std::vector<std::string>& out);
  // Position, support, "xa", "xl" of record `index` and which of the three
  // force directions its loads use (a force or moment slot above 0.01).
  // True for an active record with both names and at least one direction.
  bool GetRecordSummary(int index, std::string& position, std::string& support, double& xa, double& xl,
                        bool used[3]) const;
  void RemoveAll() { records.clear(); }

  std::vector<CLUDataObj> records;
  // Actions the last Update made again with another group, category or
  // alternative group than the document held: combinations formed before
  // do not fit them.
  std::vector<int> actionsMadeOtherwise;
  CBaseData* owner = nullptr;
  CLKData* ownerLK = nullptr;
  RDoc ownerDoc = 0;

 private:
  // Names each load case still assigned to an action that Update removed
  // (`gone`: action -> the indexLuda of the take-over that made it).
  void NameLoadCasesOfGoneActions(const std::map<int, int>& gone) const;
};

namespace grum::loads {

// Module code of a position document: "progname" and "modulename" of the
// root, trailing blanks removed, lower-cased, joined.
std::string GetModuleCode(RElem root);

// The source position `name` (".tkx" appended when missing) in the folder of
// the position file `destFile`: only its file name counts (folders in it are
// dropped, so it never leaves that folder), looked up ignoring case. "" when
// there is no such regular file there.
std::string ResolveSourceFile(const std::string& destFile, const std::string& name);

}  // namespace grum::loads
