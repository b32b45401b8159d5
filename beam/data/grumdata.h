// The data of one beam position: design code and materials, the fields with
// their lengths and cross-sections, the supports, the loads, the bedding, the
// load-combination settings, the output switches, the results of the last
// calculation and the reinforcement.
//
// Invariants kept by the reader and expected from every editor: one
// cross-section per field and one support more than there are fields
// (support i at the start of field i, the last one at the end of the beam).
//
// Position document (ReadFromDoc / SaveToDoc, see grumdata_doc.cpp):
//   root "Ausgabe"                  output switches
//   root "input"  "Anmerkung_%d"    annotations of the six dialog pages
//        "input"\"system"           design code, materials, counts; "field"* with "quer", "support"
//        "input"\"Bettung"          bedding (CBettung)
//        "input"\"loads"            "load_%ld"* (CLoad)
//        "input"\"rfData"           reinforcement (CRFData)
//   root "result"                   part counts and lengths, ductility, part results,
//                                   support results, "Ergebnisdaten" (envelope), "temp" curves
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "beam/data/bettung.h"
#include "beam/data/envelope.h"
#include "beam/data/limits.h"
#include "beam/data/load.h"
#include "beam/data/support.h"
#include "docbase/base/basedata.h"
#include "docbase/base/input_check.h"
#include "docbase/formula/cdouble.h"
#include "docbase/formula/parser.h"
#include "reinforcement/rfdata.h"

class CGrumDlg;         // main dialog (owner of the data while it exists)
class CGrumBettDlg;     // bedding page
class CDlgGrumPreview;  // preview dialog with the 2D and 3D drawings

class CGrumData : public CBaseData {
 public:
  // Cross-section of one field; widths and heights in cm.
  class CQuer {
   public:
    CQuer() = default;
    CQuer(const CQuer&) = default;
    CQuer& operator=(const CQuer&) = default;
    virtual ~CQuer() = default;

    // The four ints equal and every number equal (CDouble equality).
    bool operator==(const CQuer& o) const;
    // Reads / writes one "quer" element.
    void ReadFromDoc(RElem element);
    void SaveToDoc(RElem element) const;
    // Formula context of every number except Teilung.
    void SetParser(CZEPParser* parser);

    int type = 0;   // 0 rectangle, otherwise T-beam with flange
    int art = 0;    // 1: haunch, the members ending in 1 apply at the field's end
    int Schub = 0;  // shear design as a slab (rectangle only)
    int lage = 0;   // flange position: 0 top, 1 bottom
    CDouble Teilung = 10.0;  // equal divisions of the field
    CDouble breite = 100.0, breite1 = 0.0;  // (web) width at start and end
    CDouble hoehe = 20.0, hoehe1 = 0.0;     // total height at start and end
    CDouble d1 = 3.0, d2 = 3.0;             // distance of the bottom / top reinforcement from the face
    CDouble theta = 45.0;                   // strut angle, degrees
    CDouble flanschbreite = 150.0, flanschbreite1 = 0.0;
    CDouble flanschhoehe = 10.0, flanschhoehe1 = 0.0;
  };

  // Internal forces of one bar part for one load case (start a, end e).
  class CLFErgSchnitt {
   public:
    virtual ~CLFErgSchnitt() = default;
    bool operator==(const CLFErgSchnitt& o) const;
    void ReadFromDoc(RElem element);
    void SaveToDoc(RElem element) const;
    // The record's attributes in document order, and its values in that
    // order (what SaveToDoc writes, and what the results are written in bulk as).
    static constexpr std::size_t kColumnCount = 15;
    static const std::array<RIDOZ_Column, kColumnCount>& Columns();
    std::array<double, kColumnCount> Cells() const;
    // The values from cells in that order (as RIDOZ_ReadRecords gives them).
    void SetCells(const double* cells);

    int Lastfall = 0;  // 1-based load case
    int StabNr = 0;    // bar
    int nTeil = 0;     // running part index over the whole beam
    double Koora = 0.0, Koore = 0.0;    // x, m
    double Phia = 0.0, Phie = 0.0;      // rotation, rad
    double wa = 0.0, we = 0.0;          // deflection, m
    double Ma = 0.0, Me = 0.0;          // moment, kNm
    double Qa = 0.0, Qe = 0.0;          // shear force, kN
    double Pressa = 0.0, Presse = 0.0;  // soil pressure, kN/m²
  };

  // Reaction of one support for one load case.
  class CLFErgLager {
   public:
    virtual ~CLFErgLager() = default;
    bool operator==(const CLFErgLager& o) const;
    void ReadFromDoc(RElem element);
    void SaveToDoc(RElem element) const;
    // As for the section records.
    static constexpr std::size_t kColumnCount = 5;
    static const std::array<RIDOZ_Column, kColumnCount>& Columns();
    std::array<double, kColumnCount> Cells() const;
    void SetCells(const double* cells);
    void Clear() { *this = CLFErgLager(); }

    int Lastfall = 0;
    int Nummer = 0;     // support number
    double Koor = 0.0;  // x, m
    double Amy = 0.0;   // moment reaction, kNm
    double Az = 0.0;    // vertical reaction, kN
  };

  // What the drawings and dialogs plug in; every hook may stay empty (then
  // the operation draws or refreshes nothing).
  struct ViewHooks {
    std::function<void(CGrumData&, int)> draw2D;   // clear, DrawSystem2D (mode 1), redraw
    std::function<void(CGrumData&, int)> draw3D;   // reset, DrawSystem3D, redraw
    std::function<void(CGrumData&)> storePages;    // main dialog: all pages into the data
    std::function<void(CGrumData&)> refreshSystemPage;  // system page filled from the data
    // A support drag ended with other lengths than `before`: the system page
    // takes them as if typed (asked, loads cut, taken back on "Nein").
    std::function<void(CGrumData&, const std::vector<CDouble>& before)> supportDragged;
    std::function<void(CGrumData&)> refreshLoadPage;    // load page filled from the data
    std::function<void(CKurvex2D*, int id, double x, double y)> tooltip;  // 2D control's tooltip
  };

  CGrumData();
  ~CGrumData() override;

  // ---- virtual operations of the position base ----
  // Slot 0: the base variables, then the field-length variables in the own
  // parser and the formula context of every number (see the .cpp).
  void UpdateVariables() override;
  // The same but for the loads' formula context: after a change of the
  // system alone (the loads keep the parser they were given; setting it
  // again reads every number of thousands of loads).
  void UpdateSystemVariables();
  // Slot 8 / 9: the position document.
  void ReadFromDoc(RDoc doc) override;
  void SaveToDoc(RDoc doc) override;
  // Slot 7: the curves; for the data of an open dialog also the module's
  // results, so that what the dialog writes back are the results of the run.
  void ReadResults(RDoc doc) override;
  bool HoldsResultsOf(RDoc doc) const override { return doc != 0 && resultsOf_ == doc; }
  // The results in memory were changed by their owner (a calculation on
  // this object): the next save writes them whole.
  // Stored ones not read yet are not these results any more.
  void ResultsChanged() {
    recordsPending_ = envelopePending_ = false;
    resultsInDoc_ = false, resultsOf_ = resultsWritten_ = 0;
  }
  // ReadFromDoc for the report: of the stored results only what its
  // switched-on chapters show (ReportShowsResults): the section points from
  // the records of load case 1, the support records with the support
  // chapter, the envelope with a result, design or support chapter; the
  // loads only when any chapter is on.
  void ReadForReport(RDoc doc);
  // The next SaveToDoc gives the envelope block to the document instead of
  // copying it, and this object holds none afterwards: for a calculation's own
  // object, which ends with that save.
  void GiveEnvelopeToDocumentOnSave() { envelopeToDocument_ = true; }
  // The data of an open window reads the stored per-load-case records and
  // the envelope only when something asks for them (EnsureResults): until
  // then they stay in the document they were read from, and a save to that
  // document leaves them there as they are (once read, saves write them). The data of a dialog does so
  // always (ownerDlg); this switches it on for other owners.
  void ReadResultsOnDemand(bool on) { resultsOnDemand_ = on; }
  // Reads the records and the envelope that ReadFromDoc left in the
  // document; nothing when they are read already. Whoever reads ErgSchnitt,
  // ErgLager or the envelope of such data calls it first.
  void EnsureResults();
  // The same for the envelope alone (shared with the document, not copied)
  // and the section points along the beam: what the diagrams of the
  // combinations and the envelope need. The records stay in the document.
  void EnsureEnvelope();
  // A result, design or support chapter of the report is switched on.
  bool ReportShowsResults() const;
  // Whether any report chapter is switched on: a report of none needs no load.
  bool ReportShowsAnyChapter() const;
  // Slot 10: the base defaults, then the module's scalar defaults. Fields,
  // sections, supports, loads, results, output switches and bedding stay.
  void SetDefaults() override;
  // Slot 11: colours, the dialog's pages into the data, then 2D and 3D drawing.
  void RefreshGraphics(int flag) override;
  void Draw2D(int flag) override;
  void Draw3D(int flag) override;
  // Slots 17 to 19: selection, mouse move (drag) and leave in the 2D drawing.
  // Element ids are index x 3 + kind, kind 1 a support node, kind 2 a load.
  void OnGraphSelect(CKurvex2D* view, int elementId) override;
  void OnGraphMouseMove(CKurvex2D* view, int elementId, double x, double y, double raster, int flag) override;
  void OnGraphMouseLeave(int elementId) override;
  // Slot 3: follows the design code's combination code
  // (FollowCombinationCode), forms combinations due with nothing to choose
  // (FormDueGeneratedCombinations), says what the calculation changes of the stored
  // combination code and factors (DescribeCombinationCodeChange), then the
  // base's run.
  void SilentCalc() override;
  // Slot 22: refuses a position whose input the last read had to cut
  // (inputCut): its calculation would save the cut input over the whole one;
  // then the formula check of every number the calculation and the report
  // read (CheckInputFormulas); one message per failing value.
  // Then the geometry and loads (CheckInputValues), once every formula gives
  // a number.
  bool CheckPlausibility(std::vector<std::string>& messages, int flag) override;
  // The stored results did not match their declared sizes when last read:
  // they were not used, and the next run calculates anew.
  // So are results stored beside a combination rule that cannot be read
  // (calculated by a version that read such a rule up to the garbage): the
  // next run stops at the rule instead of reusing them.
  bool StoredResultsDamaged() const override { return resultsDamaged_; }
  // Results whose envelope is missing or sized for other combinations while
  // the input changed since they were calculated (the combinations formed
  // anew after them), and results beside a rule that cannot be read: they
  // belong to another input, not used and calculated anew.
  bool StoredResultsStale() const override { return resultsStale_ || HasUnreadableCombinationRule(); }
  // A calculation stores the parts of every field and their records: none
  // read means none stored.
  bool StoredResultsMissing() const override { return Teil.empty() || recordsMissing_; }
  bool HasUnreadableCombinationRule() const;
  // More combinations than a calculation holds, in an engineer's words;
  // empty when they fit.
  std::string TooManyCombinationsMessage() const;
  // Slot 23: the same check as a message list whose messages point at the
  // page, grid, row and column of their field.
  bool CheckPlausibilityV2(CPlauCtrlV2& messages, int flag) override;
  // Adds an error for every input value the beam cannot be calculated with:
  // lengths, widths and depths not above 0, d1 + d2 not below the depth, a
  // flange narrower than the web or not thinner than the section, a load
  // outside the beam, no load case. Each message names the page, the grid,
  // the row and the column of the field (grumdata_plausibility.cpp). A value
  // whose formula gives no number to trust is not judged (the formula check
  // reports it), nor is what stands on it: a section end, a load, and with a
  // field length every load's place.
  void CheckInputValues(CPlauCtrlV2& messages) const;
  // Slot-less: the formula check, the value check and what the model build
  // refuses besides (lengths under its point tolerance, loads it cannot
  // place), value by value (beam/model/input_verdict.cpp).
  grum::docbase::InputVerdict JudgeInput() override;
  // Adds a problem for every input number whose formula gives no number:
  // the variable sheet (page 0), field lengths, sections and supports
  // (page 2: grids 0, 1, 2), bedding sections (page 3, grid 0) and loads
  // (page 4, grid 1), the reinforcement ranges (page 0, no row); rows are
  // the indices in the lists, `name` the value's
  // name in the document. Expects UpdateVariables to have linked the parsers.
  void CheckInputFormulas(grum::docbase::InputCheck& check) const;
  // The same for what the system drawing reads: all but the reinforcement
  // and the design's normal force.
  // `withLoads` false leaves the loads out (for a caller that found each
  // of their values a plain number, which the check passes).
  void CheckModelFormulas(grum::docbase::InputCheck& check, bool withLoads = true) const;

  // ---- operations ----
  static constexpr int kMaxCombinationCases = grum::beam::data::kMaxLoadCases;
  // Envelope value at (section point, row, component); 0.0 without a buffer
  // or for an index outside it.
  double GetEnvelopeValue(int point, int row, int component) const { return envelope.Get(point, row, component); }
  void SetEnvelopeValue(int point, int row, int component, double value) {
    EnsureResults();  // the stored results are changed, not dropped
    ResultsChanged();
    envelope.Set(point, row, component, value);
  }
  // Sum of the lengths of fields 0 .. n-1: 0.0 for n < 1, the whole length
  // for n at least the number of fields.
  double GetFieldStartX(int n) const;
  int FieldCount() const { return static_cast<int>(FeldLaengen.size()); }

  // The factors of a combination rule "f*(n+n)+f*(n)": factors[n-1] = the
  // summed factor of load case n, cases[n-1] = n; 100 entries each, all
  // zero for load cases not named. The whole text is read by the rule's
  // grammar (loads/lkdata/combination_rule.h; terms with factor 0 are passed
  // over). A text outside the grammar, or naming a load case outside
  // 1..min(maxLF, 100), is refused with a message naming the combination
  // (`combination` is its 0-based row; -1 names none): false, both tables zero.
  static bool ParseCombinationFactors(std::string_view text, double factors[kMaxCombinationCases],
                                      int cases[kMaxCombinationCases], int maxLF = kMaxCombinationCases,
                                      int combination = -1);
  // The design situation of combination `combination` (0-based) must be one
  // the combination code `code` forms: a typed "ED" would feed no envelope
  // and drop the combination without a word. Else a message naming the
  // combination and false.
  static bool CheckCombinationSituation(std::string_view situation, int code, int combination);
  // The combination code the situations are judged by: the design code's,
  // else the one of the combination data.
  int SituationCode() const;

  // The load cases 1..min(maxLF, 100) that no combination names with a
  // factor other than 0 (unreadable rules name none); empty without
  // combinations, where nothing is combined at all.
  std::vector<int> LoadCasesInNoCombination() const;
  // The note that says so ("" when every load case is combined).
  std::string LoadCasesInNoCombinationNote() const;
  // The highest load case (up to 100) a stored combination rule names, with
  // any factor; 0 without combinations. Such a load case stays while it
  // holds no load: the rules would name a load case that is gone.
  int HighestLoadCaseInCombinations() const;

  // Sets up the position's combination generator for combination code
  // `code` (0 DIN 1055-100, 2 SIA 260, 3 EC, 4 EC with national annex); the
  // header's "lknorm" follows, so that the next read keeps the code.
  void MapLoadCasesToActions(int code);
  // Name of a combination code ("EC" for 3); the number for unknown codes.
  static std::string CombinationCodeName(int code);
  // What writing the combination data changes against what document `d`
  // stores beside its combinations: its code and its partial and combination
  // factors, as a message; empty when nothing changes or no combination is
  // stored (beam/data/combination_code.cpp).
  std::string DescribeCombinationCodeChange(RDoc d);
  // The combination code of a design code (DIN 1045-1: 0, EC2 and the
  // French and British annexes: 3, SIA 262: 2, the German annex: 4); -1
  // for a design code without one.
  static int CombinationCodeOfDesignCode(int norm);
  // Brings the combinations in line with the design code before a
  // calculation: a combination code other than the design code's is named
  // and replaced by it; generated combinations formed under another code are
  // formed anew (and said so), combinations changed by hand are kept and
  // reported by the input check (CombinationsOfOtherCodeMessage). False
  // when the combinations could not be formed (the reason was shown).
  bool FollowCombinationCode();
  // Combinations due because the number of load cases changed are formed as
  // the window's F9 forms them where nothing is to be chosen: every load case
  // has its action and no combination was changed by hand. Anything else
  // stays due for the input check to name.
  void FormDueGeneratedCombinations();
  // The design code chosen in the window: its combination code goes with it
  // at once, and combinations the generator formed are formed anew under it
  // without a word, since the engineer asked for that code; combinations
  // changed by hand stay, for the input check to name.
  void TakeCombinationCodeOfDesignCode();
  // Combinations changed by hand that were formed under another code than
  // the design code's, as the message that stops the calculation; empty
  // when they fit.
  std::string CombinationsOfOtherCodeMessage() const;

  // The result curve for a selection code (beam/calc/result_curves.cpp):
  // s < 1000 load case s / 10, quantity s % 10 (1..7); 10001 <= s <
  // (maxLK + 5) x 10000 combination s / 10000 (maxLK + 1: the envelope),
  // quantity s % 10000 (1..8); s = (maxLK + 5) x 10000 the longitudinal
  // reinforcement of both faces. Anything else gives an empty curve, and so
  // does a curve whose results do not exist (never calculated, or the
  // combinations formed anew since): its caption stays, it has no values.
  void BuildResultCurve(int selection, std::string& caption);
  // Whether design results exist for the combinations as they are now: the
  // stored envelope was calculated for as many combinations as there are.
  bool HasCombinationResults();
  // Whether any combination fed the envelope's extremes of this component.
  bool EnvelopeComponentFed(int component) const;
  // Whether a combination of a design situation ("Ed", "Ed,A") exists: only
  // those feed the design's extremes.
  bool HasDesignCombination() const;
  std::string DesignSituations() const;
  // Closes a one-sided single curve at the axis (one more point with 0.0).
  void CloseResultCurve();
  // Zones (start, end) where the curve's deflection is below zero.
  void FindLiftOffZones();

  // Moves a support node or a load by whole rasters of the mouse travel x
  // (m); y is set to 0. See grumdata_graph.cpp.
  void DragElement(int elementId, double& x, double& y, double raster);

  // ---- members, in declaration order ----
  int BetonID = 2;       // concrete grade: index into the design code's concrete list
  int BiegeStahlID = 0;  // steel grade of the bending reinforcement
  int SchubStahlID = 0;  // steel grade of the shear reinforcement
  // Output switches of the report (element "Ausgabe").
  int num_System = 0, num_Quer = 0, num_Mate = 0, num_Last = 0, num_VSP = 0, num_BiegeBem = 0, num_SchubBem = 0,
      num_Auflager = 0;
  int graf_System = 0, graf_Querschnitt = 0, graf_Lasten = 0, graf_Verform = 0, graf_Q = 0, graf_M = 0, graf_Aso = 0,
      graf_Asu = 0, graf_Ass = 0, graf_Press = 0, graf_Auflager = 0;
  double BildBreite = 0.0;  // picture width of the report, cm
  int Typ = 0;              // result tables: 0 extremum, 1 relevant combinations, 2 all

  grum::beam::data::EnvelopeBuffer envelope;  // envelopes and design results of the last calculation

  std::vector<CDouble> FeldLaengen;     // length of each field, m; the number of fields
  std::vector<CQuer> Querschnitte;      // one per field
  std::vector<CSupport> Lager;          // one more than fields
  std::vector<CLoad> Lasten;            // all loads of all load cases
  std::vector<CLFErgSchnitt> ErgSchnitt;  // internal forces per load case and bar part
  std::vector<CLFErgLager> ErgLager;      // support reactions per load case
  std::vector<int> Teil;                // parts of each bar of the solved model
  std::vector<double> Werto, Wertu;     // ductility reinforcement top / bottom, one per section point
  std::vector<double> StabLaengen;      // length of each bar part, m
  // What the design of the last calculation said, kept with the results
  // ("Bemessungsmeldung" below "result"), and whether it failed somewhere
  // (1: a section not designable, steel above the code's maximum) or never
  // ran (kNothingDesigned: no material list or grade): then the design
  // columns of the envelope hold only their start values.
  static constexpr int kNothingDesigned = 2;
  std::vector<std::string> designMessages;
  int designFailed = 0;

  // The result curve prepared for drawing and report.
  std::vector<double> KurveWerte;   // ordinates (two per position for a band)
  std::vector<double> KurveX;       // positions, m
  std::vector<double> AbhebeZonen;  // pairs (start, end) in m where the beam lifts off
  std::string ErgebnisText;         // caption of the curve
  // Why a curve of calculated results holds no values (no combination of
  // its situation, nothing designed); empty when it is simply not calculated.
  std::string KurveOhneWerte;

  CZEPParser m_Parser;  // field-length variables; parent: the position's parser
  std::vector<std::string> Anmerkungen;  // annotation of each dialog page ("Anmerkung_%d")
  // What the last ReadFromDoc could not take whole from the input (counts
  // beyond the model's limits, fields outside the beam), as messages.
  std::vector<std::string> inputCut;
  // Values the last input check read with a decimal comma, as notes.
  std::vector<std::string> inputNotes;

  int Norm = 0;         // design code: 0 DIN 1045-1, 1 EC2, 2 SIA 262, 3 EC2 annex not chosen, 10..12 EC2 + NA
  int maxLF = 0;        // number of load cases
  int maxLK = 0;        // number of load combinations
  int ErgebnisArt = 2;  // drawing style of the curve: 3 deformation, 2 forces, 1 pressure / reinforcement
  int LKManuell = 0;    // load combinations entered by hand
  int LKErstellen = 0;  // the actions must be formed anew: one of the reasons below, 0 none
  static constexpr int kLoadCaseCountChanged = 1;
  static constexpr int kActionsOfLoadCasesChanged = 2;  // a load case given to another action
  int markiert = 0;     // element id highlighted or dragged in the 2D drawing
  int hover = 0;        // set while the mouse moves an element
  double dragRest = 0.0;   // mouse travel not yet applied by dragging, m
  int redraw = 0;          // passed negated to the 2D drawing's redraw
  int KurvenLayout = 0;    // 0 one value per position, 1 per support, 2 band
  int ShowResRel = 0;      // show results of the relevant combinations only
  int bErgebnisAnzeige = 0;  // the results page shows calculated results (read by Draw2D)
  double NormalKraft = 0.0;  // constant axial force, kN; NaN while a stored text that is no number stands
  // The constant normal force as the last read found its stored text (a
  // decimal comma, or no number): the input check says so while the value
  // is still the one read.
  CDouble normalForceRead;
  int bOhneGammaInf = 0;     // combinations without the gamma_G,inf proof (nothing sets it yet)

  CBettung Bettung;
  CGrumDlg* ownerDlg = nullptr;        // not owned
  CGrumBettDlg* bettungPage = nullptr;  // not owned
  void* loadCaseGrid = nullptr;        // the load page's load-case grid; not owned
  CRFData rfData;
  CDlgGrumPreview* preview = nullptr;  // not owned
  ViewHooks hooks;

 private:
  // Reading and writing of the module's parts (grumdata_doc.cpp).
  void ReadModuleParts(RDoc doc);
  void ReadResultParts(RElem root, std::vector<std::string>& problems);
  void WriteResultParts(RElem root);
  // The records and the envelope below `result` (ReadResultParts reads the rest first).
  void ReadStoredResults(RElem result, int combinations, std::vector<std::string>& problems);
  void ReadStoredRecords(RElem result);
  void ReadStoredEnvelope(RElem result, int combinations, std::vector<std::string>& problems);
  // Load case 1's section points from the stored records, without the records.
  void ReadStoredSectionPoints(RElem result);
  // Appends the section points, two per bar part (start and end), to `x`.
  void AppendSectionPoints(std::vector<double>& x) const;
  // The stored block of `ed` as the envelope of these dimensions, shared
  // with the document instead of copied; false when it cannot be.
  bool ShareStoredEnvelope(RElem ed, int points, int combinations);
  // A block missing or of another size because the input changed since the
  // results: marks them stale (and drops the block); false when not so.
  bool EnvelopeIsStale(RElem result);
  // Whether the stored envelope below `result` is what the model asks for,
  // so that reading it later says nothing that reading it now would.
  bool StoredEnvelopeWhole(RElem result) const;
  // A field length or load offset that is a formula is never replaced by a
  // number; dragging it shows this once per drag.
  bool dragRefusedShown_ = false;
  bool readForReport_ = false;  // ReadFromDoc reads what the report shows
  bool resultsDamaged_ = false;  // see StoredResultsDamaged
  bool resultsStale_ = false;    // see StoredResultsStale
  bool recordsMissing_ = false;  // parts stored without their records (see StoredResultsMissing)
  bool readingDoc_ = false;      // inside ReadFromDoc
  bool envelopeToDocument_ = false;  // see GiveEnvelopeToDocumentOnSave
  bool resultsOnDemand_ = false;     // see ReadResultsOnDemand
  bool recordsPending_ = false;      // records not read yet from resultsDoc_
  bool envelopePending_ = false;     // envelope not read yet from resultsDoc_
  std::vector<double> sectionPoints_;  // load case 1's section points while the records are pending
  bool resultsInDoc_ = false;        // resultsDoc_ holds the results as this object read them
  RDoc resultsDoc_ = 0;
  int resultsCombinations_ = 0;      // maxLK when the results were left in resultsDoc_
  RDoc resultsOf_ = 0;       // the document whose stored results these are (read or written whole)
  RDoc resultsWritten_ = 0;  // the document a save wrote these results into, packed, last
};
