// Load-combination data of a position: load cases, actions, the settings
// that select the design code and the proofs, the generated combinations and
// the factors last fetched from the combination generator. Each object owns
// one generator session for its whole life.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "loads/generator/rodev.h"
#include "loads/lkdata/combination_limit.h"
#include "platform/ridoz/ridoz.h"

class CBaseData;

class CLKData {
 public:
  struct LK_LastfallType {
    int lf = 0;    // load case number
    int einw = 0;  // its action; 0 = none
  };

  struct LK_EinwType {
    int einw = 0;                // "einw": action number; <= 0 is ignored
    std::string title;           // "title", rebuilt on every write
    std::string lastfaelle;      // "lastfaelle": load cases naming it
    int indexGruppe = 0;         // "indexGruppe": position in the offered group list
    int indexGruppeHHHH = 0;     // "indexGruppeHHHH": generator group, 0 permanent
    int indexKategorie = 0;      // "indexKategorie"
    int indexKLED = 0;           // "indexKLED": load-duration class 0..4
    bool einwNichtAufteilen = false;  // "einwNichtAufteilen"
    int lastfallMax = 0;         // "lastfallMax"
    int lastfallMin = 0;         // "lastfallMin"
    int alternativgruppe = 0;    // "alternativgruppe"
    std::string desc;            // "desc", rebuilt on every write
    bool readonly = false;       // "readonly"
    int maxmin = 0;              // "maxmin"
    int indexLuda = 0;           // "indexLuda": > 0 when made by a load take-over
  };

  struct LK_ResultType {
    std::string art;        // design situation
    std::string regel;      // rule, load case n as "(n)"
    std::string regelUser;  // rule with the load-case names written in
    std::string desc;
    std::vector<double> faktoren;
  };

  struct LK_SicherheitsbeiwerteType {
    struct LK_KombinatationsbeiwerteType {
      std::string name;
      double psi0 = 0.0, psi1 = 0.0, psi2 = 0.0;
    };
    static constexpr int kFactorCount = 25;
    // XML attribute names of the 25 partial factors, in stored order.
    static const char* const kFactorNames[kFactorCount];

    std::vector<LK_KombinatationsbeiwerteType> kombinationsbeiwerte;
    double factors[kFactorCount] = {};

    double& operator[](std::string_view name);
    double Get(std::string_view name) const;
    void ReadXML(RElem lastUeberlagerung);
    void WriteXML(RElem lastUeberlagerung) const;
  };

  CLKData();
  ~CLKData();
  CLKData(const CLKData&) = delete;
  CLKData& operator=(const CLKData&) = delete;

  CLKData& CopyTables(const CLKData& source);

  void SetModus(int modus);
  void SetNorm(int norm);
  void ChangeNormWithDurationClasses(int norm);

  void ReadXML(RElem parent);
  // Replaces the actions by those of a "lastUeberlagerung" element, without
  // the conversion of first-format files and without touching the rest.
  void ReadActionsXML(RElem lastUeberlagerung);
  // Replaces "lastUeberlagerung" of `parent`; nothing while the data were
  // neither set up (SetNorm) nor hold any action or load case.
  void WriteXML(RElem parent);

  // Forms the combinations through the generator; false when nothing was
  // calculated (the reason was shown, except for "no load case"), and then
  // the combinations formed before stay as they were.
  bool Calc(int unused = 1);
  void StoreProtocols();
  bool CheckUniqueNumbers();

  void UpdateActionsFromLoadCases();
  bool CreateSimplifiedActions();
  void BuildGroupList(std::vector<std::string>& names);
  void GetCategoryNames(const std::string& groupName, std::vector<std::string>& out);
  static void GetDurationClassNames(std::vector<std::string>& out);
  int GetDefaultDurationClass(int group, int category);
  bool IsUnsplitCategory(int category);
  int GetVisibleGroupIndex(int group) const;
  int GetGroupOfVisibleIndex(int position) const;
  LK_EinwType GetEinwByNr(int number) const;
  std::string GetLoadCaseText(int action) const;
  void BuildActionTitles(std::vector<std::string>& out);
  void FetchCoefficients();

  // Whether a numbered action (number > 0, generator group not negative) is
  // variable alternative (generator group 2), accidental (3), or sits at
  // group index 4 of the offered list (prestress when every group is offered).
  bool HasAlternativeActions() const;
  bool HasAccidentalActions() const;
  bool HasPrestressActions() const;
  // The category of a variable action (group index 1 or 2) renumbered from the
  // German tables to those of "EC", as a change of norm from 0, 4 or 5 to 3 does.
  static void RemapCategoryToEc(LK_EinwType& action);

  RODEV_HANDLE Handle() const { return handle_; }

  // Where the protocols go: the owner's document. Set by the position data
  // once it exists; without it StoreProtocols writes nothing.
  static std::function<RDoc(const CBaseData*)>& OwnerDocumentSeam();

  // Data, in declared order.
  std::vector<std::string> userVarNames;
  std::vector<double> userVarValues;
  CBaseData* owner = nullptr;
  int norm = 1;
  int modus = 3;
  int version = 0;
  bool modified = false;
  bool actionsFromLoadCases = true;
  bool withDurationClass = true;
  bool withNoFieldSplit = false;
  bool withCategory = true;
  bool mitAlternativLasten = false;
  bool mitAlternativGruppen = false;
  int alternativeGroupCount = 9;
  bool showCombinationsButton = true;
  bool passStoredCombinations = false;
  bool showGammaInfOption = false;
  bool nachweisMitGammaInf = true;
  bool P[16] = {true, true, false, true, true, true, true, false, false, false, false, false, false, false, false, false};
  std::string gammaPsiProtocolFile = "RODEV_GammaPsi.rtf";
  std::string rulesProtocolFile = "RODEV_KombRegeln.rtf";
  double schneeHoehe = 0.0;
  double psi2_kran = 0.77;
  double GInfFactor = 1.0;
  std::vector<std::string> loadCaseLists;
  std::vector<int> visibleGroupMap;
  std::vector<LK_LastfallType> lastfaelle;
  std::vector<LK_EinwType> einwirkungen;
  std::vector<LK_ResultType> results;
  LK_SicherheitsbeiwerteType coefficients;
  // The combination code the results were formed under (ReadXML: the code
  // of the element read; Calc: the code of the run); -1 when unknown. Not
  // stored: a later write names the code in force.
  int formedUnderNorm = -1;
  // The results were read beside factors other than those their code gives
  // now (a table corrected since, or another code's): they were not formed
  // with the factors in force. A write keeps the stored factors with them
  // until a run forms the combinations anew. Not stored.
  bool formedWithOtherFactors = false;
  // Whether `stored` differs from the factors this data's code gives now.
  bool FactorsDifferFromCode(const LK_SicherheitsbeiwerteType& stored) const;

  // The generator's load cases per run are bounded by this.
  static constexpr int kMaxGeneratorLoadCases = 256;
  // What a document may hold, so that a damaged or hostile one cannot make
  // the reader keep without bound: every action and every load case counts
  // towards the generator's load cases, and no run forms more combinations
  // than the beam calculation reads.
  static constexpr int kMaxActions = kMaxGeneratorLoadCases;
  static constexpr int kMaxStoredLoadCases = kMaxGeneratorLoadCases;
  static constexpr int kMaxStoredCombinations = grum::loads::kMaxCombinations;
  // Why the last ReadXML did not read the document whole (one line each), or
  // none; what lies beyond a bound is left unread.
  const std::vector<std::string>& ReadProblems() const { return readProblems_; }

 private:
  void PassHeightAndCrane();
  static LK_EinwType ReadAction(RElem einwirkung);
  static void ClearPermanentFields(LK_EinwType& action);
  RODEV_HANDLE handle_ = 0;
  std::vector<std::string> readProblems_;
};
