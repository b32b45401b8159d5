// The module's parts of the position document: reading and writing.
//
// Writing replaces each of the module's elements ("Ausgabe", "system",
// "loads", "rfData", "result") wholesale but in its place: the first element
// of that name is emptied and refilled, further ones are removed. So a
// document written twice holds each of them once and the same bytes. Loads
// already in exactly the shape a write makes are written over in place, to
// the same bytes.
//
// Reading starts from SetDefaults and trusts nothing in the document: counts
// are clamped to the model's limits, field numbers outside the beam are
// skipped, and the stored envelope is copied only within the buffer.
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "beam/data/datatext.h"
#include "beam/data/grumdata.h"
#include "docbase/base/calculate.h"
#include "docbase/base/docutil.h"
#include "docbase/results/result.h"
#include "platform/fs/fs.h"
#include "platform/msg/msg.h"
#include "platform/parallel/parallel.h"
#include "services/settings/regsettings.h"
#include "services/text/text.h"

using grum::beam::data::EnvelopeBuffer;
using grum::Format;
using grum::beam::data::kSectionData;
using grum::beam::data::Tr;
using grum::beam::data::TrFormat;
namespace limits = grum::beam::data;
namespace text = grum::beam::data::text;

namespace {

// The output switches in their stored order.
struct Switch {
  const char* name;
  int CGrumData::*member;
};
const Switch kSwitches[] = {
    {"num_System", &CGrumData::num_System},
    {"num_Quer", &CGrumData::num_Quer},
    {"num_Mate", &CGrumData::num_Mate},
    {"num_Last", &CGrumData::num_Last},
    {"num_VSP", &CGrumData::num_VSP},
    {"num_BiegeBem", &CGrumData::num_BiegeBem},
    {"num_SchubBem", &CGrumData::num_SchubBem},
    {"num_Auflager", &CGrumData::num_Auflager},
    {"graf_System", &CGrumData::graf_System},
    {"graf_Querschnitt", &CGrumData::graf_Querschnitt},
    {"graf_Lasten", &CGrumData::graf_Lasten},
    {"graf_Verform", &CGrumData::graf_Verform},
    {"graf_Q", &CGrumData::graf_Q},
    {"graf_M", &CGrumData::graf_M},
    {"graf_Aso", &CGrumData::graf_Aso},
    {"graf_Asu", &CGrumData::graf_Asu},
    {"graf_Ass", &CGrumData::graf_Ass},
    {"graf_Press", &CGrumData::graf_Press},
    {"graf_Auflager", &CGrumData::graf_Auflager},
};

int CountChildren(RElem parent, const char* name) {
  int n = 0;
  for (RElem c = RIDOZ_FindFirstChild(parent, name); c != 0 && n < 2; c = RIDOZ_FindNextChild(c, name)) ++n;
  return n;
}

// A stored count, clamped into [0, max]; a clamp is noted in `problems`.
int ClampCount(int value, int max, const char* name, std::vector<std::string>& problems) {
  if (value >= 0 && value <= max) return value;
  const int clamped = value < 0 ? 0 : max;
  problems.push_back(TrFormat(kSectionData, text::kCountClamped, name, value, max, clamped));
  return clamped;
}

// Little-endian bytes of doubles and floats, whatever the machine.
template <class T, class U>
void PutLE(std::vector<unsigned char>& out, T v) {
  U bits;
  std::memcpy(&bits, &v, sizeof bits);
  for (std::size_t i = 0; i < sizeof bits; ++i) out.push_back(static_cast<unsigned char>(bits >> (8 * i)));
}

double GetLEDouble(const unsigned char* p) {
  std::uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

void ShowProblems(const std::vector<std::string>& problems) {
  if (problems.empty()) return;
  constexpr std::size_t kListed = 20;
  std::string all;
  for (std::size_t i = 0; i < problems.size() && i < kListed; ++i) all += (all.empty() ? "" : "\n") + problems[i];
  if (problems.size() > kListed) all += Format("\n(+%d)", static_cast<int>(problems.size() - kListed));
  grum::beam::data::Show(all);
}

// The "loads" element to write `count` loads into. When it holds exactly what
// writing them anew makes (its count, then load_0, load_1 ... with the
// attributes a load writes and nothing else), its children are given in
// `over` to be written over: the window writes its data back after every
// open, and thousands of loads then make no new nodes. Otherwise it is
// emptied, and `over` stays empty.
RElem LoadsToWrite(RElem input, std::size_t count, std::vector<RElem>& over) {
  over.clear();
  const RElem first = RIDOZ_FindFirstChild(input, "loads");
  if (first != 0 && RIDOZ_FindNextChild(first, "loads") == 0 &&
      RIDOZ_GetAttrNames(first) == std::vector<std::string>{"numOfLoads"}) {
    std::vector<RElem> children;
    children.reserve(count);
    char name[32] = "load_";
    bool same = true;
    for (RElem c = RIDOZ_GetFirstChild(first); c != 0 && same; c = RIDOZ_GetNextChild(c)) {
      const auto end = std::to_chars(name + 5, name + sizeof name, children.size()).ptr;
      same = children.size() < count && RIDOZ_GetElementName(c) == std::string_view(name, end - name) &&
             CLoad::CanWriteOver(c);
      children.push_back(c);
    }
    if (same && children.size() == count) {
      over = std::move(children);
      return first;
    }
  }
  return grum::docbase::ReuseFirstChild(input, "loads");
}

}  // namespace

// ---- reading --------------------------------------------------------------------------------------------

void CGrumData::ReadFromDoc(RDoc d) {
  grum::msg::QuietSink quiet;
  std::optional<grum::msg::ScopedSink> alreadySaid;
  if (grum::docbase::RunInProgressOn(d)) alreadySaid.emplace(&quiet);
  SetDefaults();
  {
    struct Reset {
      bool& flag;
      ~Reset() { flag = false; }
    } reset{readingDoc_};
    readingDoc_ = true;
    CBaseData::ReadFromDoc(d);  // the module's results follow with the rest
  }
  ReadModuleParts(d);
  UpdateVariables();
}

// After a run the data of an open dialog holds the results its document now
// holds: written back by the dialog ("GetData"), stale results would
// otherwise stand beside the input fingerprint of the new ones.
void CGrumData::ReadResults(RDoc d) {
  CBaseData::ReadResults(d);
  if (readingDoc_ || ownerDlg == nullptr) return;
  std::vector<std::string> problems;
  ReadResultParts(RIDOZ_GetRootElement(d), problems);
  ShowProblems(problems);
}

void CGrumData::ReadForReport(RDoc d) {
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{readForReport_};
  readForReport_ = true;
  ReadFromDoc(d);
}

bool CGrumData::ReportShowsResults() const {
  for (const int on : {graf_Verform, graf_M, graf_Press, graf_Q, num_VSP, graf_Aso, graf_Asu, num_BiegeBem, graf_Ass,
                       num_SchubBem, graf_Auflager, num_Auflager})
    if (on != 0) return true;
  return false;
}

bool CGrumData::ReportShowsAnyChapter() const {
  for (const Switch& s : kSwitches)
    if (this->*s.member != 0) return true;
  return false;
}

void CGrumData::ReadModuleParts(RDoc d) {
  // Actions and combinations beyond what can be combined were left unread.
  std::vector<std::string> problems = lkData.ReadProblems();
  inputCut.clear();
  const RElem root = RIDOZ_GetRootElement(d);
  const RElem input = RIDOZ_FindFirstChild(root, "input");
  const RElem system = RIDOZ_FindFirstChild(input, "system");
  // Each part is read where it is: a part left unread would be lost when
  // the position is written back (a missing "system" must not cost the loads).
  if (root != 0 && input != 0) {
    if (CountChildren(root, "input") == 1)
      for (std::size_t i = 0; i < Anmerkungen.size(); ++i)
        Anmerkungen[i] = RIDOZ_GetString(input, Format("Anmerkung_%d", static_cast<int>(i)));

    if (const RElem out = RIDOZ_FindFirstChild(root, "Ausgabe")) {
      for (const Switch& s : kSwitches) this->*s.member = RIDOZ_GetInt(out, s.name);
      BildBreite = RIDOZ_GetDouble(out, "BildBreite");
      Typ = RIDOZ_GetInt(out, "Typ");
    }
  }

  if (root != 0 && input != 0 && system != 0) {
    Norm = RIDOZ_GetInt(system, "Norm");
    BetonID = RIDOZ_GetInt(system, "BetonID");
    BiegeStahlID = RIDOZ_GetInt(system, "BiegeStahlID");
    SchubStahlID = RIDOZ_GetInt(system, "SchubStahlID");
    // maxLF above the calculation's limit is kept: the calculation names it.
    maxLF = ClampCount(RIDOZ_GetInt(system, "maxLF"), 1 << 30, "maxLF", problems);
    // Combinations beyond the limit that are all there: the combination
    // reader kept the first ones and said how many there are, in an
    // engineer's words; the count needs no second message. A count that the
    // combinations do not bear out is cut.
    const int storedLK = RIDOZ_GetInt(system, "maxLK");
    const bool allThere = storedLK > limits::kMaxCombinations &&
                          lkData.results.size() >= static_cast<std::size_t>(limits::kMaxCombinations);
    maxLK = allThere ? limits::kMaxCombinations
                     : ClampCount(storedLK, limits::kMaxCombinations, "maxLK", problems);
    LKErstellen = RIDOZ_GetInt(system, "LKErstellen");
    LKManuell = RIDOZ_GetInt(system, "LKManuell");
    // A taken-over action its source made another kind of action: generated
    // combinations are formed anew before the next calculation; those
    // changed by hand are the engineer's to look at.
    if (!luData.actionsMadeOtherwise.empty() && !lkData.results.empty()) {
      std::string actions;
      for (const int a : luData.actionsMadeOtherwise) actions += (actions.empty() ? "" : ", ") + std::to_string(a);
      const bool byHand = LKManuell != 0;
      grum::beam::data::Show(TrFormat(
          kSectionData, byHand ? "Lastübernahme: Einwirkung %s hat in ihrer Quelle jetzt eine andere Lastgruppe, "
                                    "Kategorie oder Alternativgruppe; die von Hand geänderten Lastkombinationen "
                                    "bleiben, wie sie sind. Bitte prüfen."
                                  : "Lastübernahme: Einwirkung %s hat in ihrer Quelle jetzt eine andere Lastgruppe, "
                                    "Kategorie oder Alternativgruppe; die Einwirkungskombinationen werden neu gebildet.",
          actions.c_str()));
      if (!byHand && LKErstellen == 0) LKErstellen = 1;
    }
    // Read whole, as the load page takes it: "1,5" is 1.5, "12kN" no number.
    normalForceRead = CDouble();
    normalForceRead.ReadXml(system, "NormalKraft");
    if (normalForceRead.IsFormula()) normalForceRead = RIDOZ_GetDouble(system, "NormalKraft");
    NormalKraft = normalForceRead.m_nStored == CDouble::Stored::NotANumber ? std::numeric_limits<double>::quiet_NaN()
                                                                           : normalForceRead.GetValue();
    const int nFields = ClampCount(RIDOZ_GetInt(system, "nFields"), limits::kMaxFields, "nFields", problems);
    FeldLaengen.resize(static_cast<std::size_t>(nFields));
    Querschnitte.resize(static_cast<std::size_t>(nFields));
    Lager.resize(static_cast<std::size_t>(nFields) + 1);

    int skipped = 0, firstSkipped = 0, unnumbered = 0;
    // A field, or a section or support of one, stored twice: one of them
    // would be calculated and saved, the other lost without a word.
    std::vector<char> seen(static_cast<std::size_t>(nFields) + 1, 0);
    int twice = 0, firstTwice = 0;
    for (RElem f = RIDOZ_FindFirstChild(system, "field"); f != 0; f = RIDOZ_FindNextChild(f, "field")) {
      // Read as 0 it would take field 0's length and section and move the supports.
      if (!RIDOZ_HasAttr(f, "fieldNr")) {
        ++unnumbered;
        continue;
      }
      const int nr = RIDOZ_GetInt(f, "fieldNr");
      if (nr < -1 || nr >= nFields) {
        if (skipped++ == 0) firstSkipped = nr;
        continue;
      }
      if (std::exchange(seen[static_cast<std::size_t>(nr + 1)], 1) != 0 || CountChildren(f, "quer") > 1 ||
          CountChildren(f, "support") > 1 || CountChildren(f, "length") > 1)
        if (twice++ == 0) firstTwice = nr;
      if (nr >= 0) {
        FeldLaengen[static_cast<std::size_t>(nr)].ReadXml(f, "length");  // keeps the formula context
        if (const RElem q = RIDOZ_FindFirstChild(f, "quer")) Querschnitte[static_cast<std::size_t>(nr)].ReadFromDoc(q);
      }
      if (const RElem s = RIDOZ_FindFirstChild(f, "support")) Lager[static_cast<std::size_t>(nr + 1)].ReadFromDoc(s);
    }
    if (skipped > 0) {
      problems.push_back(TrFormat(kSectionData, text::kFieldNrSkipped, firstSkipped, nFields - 1));
      if (skipped > 1) problems.back() += Format(" (%d)", skipped);
    }
    if (twice > 0) problems.push_back(TrFormat(kSectionData, text::kFieldTwice, firstTwice));
    if (unnumbered > 0) {
      problems.push_back(Tr(kSectionData, text::kFieldWithoutNr));
      if (unnumbered > 1) problems.back() += Format(" (%d)", unnumbered);
    }
  }

  if (root != 0 && input != 0) {
    // A position that names no bedding lies on its supports alone, whatever
    // the position read into this data before it was bedded on.
    if (RIDOZ_FindFirstChild(input, "Bettung") == 0) Bettung = CBettung();
    Bettung.ReadFromDoc(input);
    // A bedding stored twice is left unread: calculated without it the beam
    // would lose its bedding silently, and a save would drop what is stored.
    const RElem bedding = RIDOZ_FindFirstChild(input, "Bettung");
    if (CountChildren(input, "Bettung") > 1 || (bedding != 0 && CountChildren(bedding, "BettungsDaten") > 1))
      problems.push_back(Tr(kSectionData, text::kBeddingTwice));
    // Of the other parts the first is read and a save keeps only that one.
    for (const char* name : {"system", "loads"})
      if (CountChildren(input, name) > 1) problems.push_back(TrFormat(kSectionData, text::kElementTwice, name));
    if (CountChildren(root, "Ausgabe") > 1) problems.push_back(TrFormat(kSectionData, text::kElementTwice, "Ausgabe"));

    // The report with every chapter off shows no load (a big position holds thousands).
    const bool loads = !readForReport_ || ReportShowsAnyChapter();
    if (const RElem l = loads ? RIDOZ_FindFirstChild(input, "loads") : 0) {
      const int n = ClampCount(RIDOZ_GetInt(l, "numOfLoads"), limits::kMaxLoads, "numOfLoads", problems);
      Lasten.resize(static_cast<std::size_t>(n));
      const std::vector<RElem> found = grum::docbase::NumberedChildren(l, "load_", static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i)
        if (const RElem e = found[static_cast<std::size_t>(i)]) Lasten[static_cast<std::size_t>(i)].ReadFromDoc(e);
      // Loads behind the count are not read, nor a load stored twice: a save would drop them.
      int beyond = 0, firstBeyond = 0, twice = 0;
      std::string firstTwice;
      for (RElem c = RIDOZ_GetFirstChild(l); c != 0; c = RIDOZ_GetNextChild(c)) {
        const std::string name = RIDOZ_GetElementName(c);
        if (name.size() <= 5 || name.size() > 14 || name.compare(0, 5, "load_") != 0 ||
            name.find_first_not_of("0123456789", 5) != std::string::npos)
          continue;
        const long i = std::stol(name.substr(5));
        if (i < n) {
          if (found[static_cast<std::size_t>(i)] != c && twice++ == 0) firstTwice = name;
          continue;
        }
        if (beyond++ == 0 || i < firstBeyond) firstBeyond = static_cast<int>(i);
      }
      if (beyond > 0) problems.push_back(TrFormat(kSectionData, text::kLoadsBeyondCount, beyond, n, firstBeyond));
      if (twice > 0) problems.push_back(TrFormat(kSectionData, text::kLoadTwice, firstTwice.c_str()));
    }
  }
  // Everything noted so far concerns the input (results are calculated anew).
  inputCut = problems;
  // So do the sheet's rows its reading could not place (it said so itself).
  inputCut.insert(inputCut.end(), varDef.ReadCut().begin(), varDef.ReadCut().end());

  if (bIsTemplate != 0) {
    const std::string& code = GlobalSettings().defaultNorm;
    const std::pair<const char*, int> kCodes[] = {{"DIN", 0}, {"EC", 1}, {"SIA", 2}, {"ECNA", 3}};
    for (const auto& [name, value] : kCodes)
      if (grum::fs::EqualNoCase(code, name)) Norm = value;
  }

  ReadResultParts(root, problems);

  const RElem rf = RIDOZ_FindFirstChild(input, "rfData");
  rfData.ReadXML(rf, 0);
  rfData.pathReqTopBotAS = "result\\temp\\Biegebewehrung";
  rfData.pathReqShearAS = "result\\temp\\Schubbewehrung";
  rfData.pathExTopAS = "result\\temp\\Biegebewehrung_oben_vorhanden";
  rfData.pathExBotAS = "result\\temp\\Biegebewehrung_unten_vorhanden";
  rfData.pathExShearAS = "result\\temp\\Schubbewehrung_vorhanden";
  rfData.titleExTopAS = Tr(kSectionData, text::kTitleTopProvided);
  rfData.titleExBotAS = Tr(kSectionData, text::kTitleBottomProvided);
  rfData.titleExShearAS = Tr(kSectionData, text::kTitleShearProvided);

  ShowProblems(problems);
}

void CGrumData::ReadResultParts(RElem root, std::vector<std::string>& problems) {
  ErgSchnitt.clear();
  ErgLager.clear();
  designMessages.clear();
  designFailed = 0;
  resultsDamaged_ = resultsStale_ = recordsMissing_ = false;
  recordsPending_ = envelopePending_ = false;
  sectionPoints_.clear();
  resultsInDoc_ = false;
  resultsDoc_ = 0;
  resultsOf_ = resultsWritten_ = 0;
  const std::size_t problemsBefore = problems.size();
  // What was read whole and without fault is what the document holds.
  struct Whole {
    CGrumData& d;
    RElem root;
    std::size_t before;
    std::vector<std::string>& problems;
    ~Whole() {
      if (problems.size() == before && !d.resultsDamaged_ && !d.resultsStale_) d.resultsOf_ = RIDOZ_GetDocument(root);
    }
  } whole{*this, root, problemsBefore, problems};
  if (const RElem result = RIDOZ_FindFirstChild(root, "result")) {
    // The curves the reinforcement reads from the document hold what they declare.
    for (RElem t = RIDOZ_FindFirstChild(result, "temp"); t != 0; t = RIDOZ_FindNextChild(t, "temp"))
      for (RElem c = RIDOZ_GetFirstChild(t); c != 0; c = RIDOZ_GetNextChild(c)) {
        if (!RIDOZ_HasAttr(c, "data")) continue;
        const int type = RIDOZ_GetInt(c, "type");
        const long long stride = type == 0 ? 2 : (type == 1 ? 7 : 3);
        const long long want = static_cast<long long>(RIDOZ_GetInt(c, "dataLength")) * stride * 4;
        const long long have = static_cast<long long>(RIDOZ_GetBinDataLength(c, "data"));
        if (have == want) continue;
        problems.push_back(TrFormat(kSectionData, text::kCurveLength, RIDOZ_GetString(c, "title").c_str(), have, want));
        resultsDamaged_ = true;
      }
    {
      const int failed = RIDOZ_GetInt(result, "designFailed");
      designFailed = failed == kNothingDesigned ? kNothingDesigned : failed != 0 ? 1 : 0;
    }
    for (RElem m = RIDOZ_FindFirstChild(result, "Bemessungsmeldung"); m != 0;
         m = RIDOZ_FindNextChild(m, "Bemessungsmeldung"))
      designMessages.push_back(RIDOZ_GetString(m, "text"));
    ShowResRel = RIDOZ_GetInt(result, "ShowResRel");
    Teil.clear();
    StabLaengen.clear();
    Werto.clear();
    Wertu.clear();
    int badParts = 0;
    for (RElem t = RIDOZ_FindFirstChild(result, "Teilung"); t != 0; t = RIDOZ_FindNextChild(t, "Teilung")) {
      const int v = RIDOZ_GetInt(t, "Teil");
      if (v < 0 || v > limits::kMaxPartsPerBar) {
        if (badParts++ == 0) problems.push_back(TrFormat(kSectionData, text::kPartsClamped, v, limits::kMaxPartsPerBar));
      }
      Teil.push_back(std::clamp(v, 0, limits::kMaxPartsPerBar));
    }
    // Results of a bedding stiffer than the module accepts were not made by
    // a calculation that checks it (an older one stored results that broke
    // equilibrium): they are never used, the calculation says why it stops.
    for (std::size_t k = 0; k < Bettung.Abschnitte.size() && !Teil.empty() && !resultsDamaged_; ++k) {
      const double ks = Bettung.Abschnitte[k].Bettungsziffer.GetValue();
      if (!(ks > limits::kMaxBeddingModulus)) continue;
      problems.push_back(
          TrFormat(kSectionData, text::kResultsOfStiffBedding, Bettung.Abschnitte[k].ShownNumber(k),
                   limits::ShownBeyondLimit(ks, limits::kMaxBeddingModulus).c_str(), limits::kMaxBeddingModulus));
      resultsDamaged_ = true;
    }
    for (RElem s = RIDOZ_FindFirstChild(result, "StabLaengen"); s != 0; s = RIDOZ_FindNextChild(s, "StabLaengen"))
      StabLaengen.push_back(RIDOZ_GetDouble(s, "Laenge"));
    for (RElem k = RIDOZ_FindFirstChild(result, "Dukt"); k != 0; k = RIDOZ_FindNextChild(k, "Dukt")) {
      Werto.push_back(RIDOZ_GetDouble(k, "Werto"));
      Wertu.push_back(RIDOZ_GetDouble(k, "Wertu"));
    }
    // A window shows the records and the envelope (tens of megabytes in a
    // large position) only on its results page: they are read when asked for.
    // Stored results with a fault are read now: what is said about them is
    // said at once, and the next save writes them mended.
    if ((ownerDlg != nullptr || resultsOnDemand_) && !readForReport_ && problems.size() == problemsBefore &&
        !resultsDamaged_ && StoredEnvelopeWhole(result)) {
      envelope.Release();
      resultsDoc_ = RIDOZ_GetDocument(root);
      resultsCombinations_ = maxLK;
      recordsPending_ = envelopePending_ = resultsInDoc_ = resultsDoc_ != 0;
      if (recordsPending_) return;
    }
    ReadStoredResults(result, maxLK, problems);
  }
}

bool CGrumData::StoredEnvelopeWhole(RElem result) const {
  const RElem ed = RIDOZ_FindFirstChild(result, "Ergebnisdaten");
  long long parts = 0;
  for (int t : Teil) parts += t;
  const long long points = 2 * parts;
  if (points <= 0 || maxLK <= 0) return true;
  if (ed == 0 || !RIDOZ_HasAttr(ed, "Ergebnis")) return false;
  const std::size_t limit = limits::EnvelopeLimit();
  if (points > static_cast<long long>(limit)) return false;
  const std::size_t values = EnvelopeBuffer::SizeFor(static_cast<int>(points), maxLK);
  return values <= limit && RIDOZ_GetBinDataLength(ed, "Ergebnis") == values * sizeof(double);
}

void CGrumData::EnsureResults() {
  if (!recordsPending_ && !envelopePending_) return;
  if (std::exchange(recordsPending_, false))
    if (const RElem result = RIDOZ_FindFirstChild(RIDOZ_GetRootElement(resultsDoc_), "result"))
      ReadStoredRecords(result);
  EnsureEnvelope();
}

void CGrumData::EnsureEnvelope() {
  if (!std::exchange(envelopePending_, false)) return;
  // The document keeps them as they are: a calculation's records are packed
  // there already (the store packs such runs when it reads a file), so a
  // save that wrote them anew would cost hundreds of milliseconds and save
  // no memory.
  std::vector<std::string> problems;
  if (const RElem result = RIDOZ_FindFirstChild(RIDOZ_GetRootElement(resultsDoc_), "result")) {
    // Read as they would have been with the document: the combinations
    // edited since do not belong to this block.
    ReadStoredEnvelope(result, resultsCombinations_, problems);
    // The diagrams of the combinations stand on the section points: without
    // the records, load case 1's are read alone.
    if (recordsPending_) ReadStoredSectionPoints(result);
  }
  // Results read to be looked at stay in the document as they are (with the
  // curves others stored beside them, such as the provided reinforcement):
  // looking changes nothing a save writes. Only faulty ones are written anew.
  resultsInDoc_ = problems.empty() && !resultsDamaged_;
  ShowProblems(problems);
}

void CGrumData::ReadStoredResults(RElem result, int combinations, std::vector<std::string>& problems) {
  ReadStoredRecords(result);
  // The report's diagrams and tables need no envelope with its result
  // chapters off (a large position holds tens of megabytes).
  if (!readForReport_ || ReportShowsResults()) ReadStoredEnvelope(result, combinations, problems);
  else envelope.Release();
}

void CGrumData::ReadStoredRecords(RElem result) {
  ErgSchnitt.clear();
  ErgLager.clear();
  sectionPoints_.clear();
  // The report's diagrams take only the section points of load case 1 from
  // the per-load-case records; with its result chapters off it needs none.
  const bool results = !readForReport_ || ReportShowsResults();
  const bool supports = !readForReport_ || graf_Auflager != 0 || num_Auflager != 0;
  // Tens of thousands of records: read in one walk, as each record's ReadFromDoc reads it.
  std::vector<double> cells;
  if (results) {
    const std::size_t rows = RIDOZ_ReadRecords(result, "LFSchnittgroessen", CLFErgSchnitt::Columns(), cells);
    recordsMissing_ = rows == 0 && !Teil.empty();
    ErgSchnitt.reserve(readForReport_ ? 0 : rows);
    grum::parallel::Prefault(ErgSchnitt.data(), ErgSchnitt.capacity() * sizeof(CLFErgSchnitt));
    for (std::size_t i = 0; i < rows; ++i) {
      const double* row = cells.data() + i * CLFErgSchnitt::kColumnCount;
      if (readForReport_ && static_cast<int>(row[0]) != 1) continue;
      ErgSchnitt.emplace_back().SetCells(row);
    }
  }
  if (supports) {
    cells.clear();
    const std::size_t rows = RIDOZ_ReadRecords(result, "LFLager", CLFErgLager::Columns(), cells);
    ErgLager.reserve(rows);
    for (std::size_t i = 0; i < rows; ++i) ErgLager.emplace_back().SetCells(cells.data() + i * CLFErgLager::kColumnCount);
  }
}

void CGrumData::ReadStoredSectionPoints(RElem result) {
  sectionPoints_.clear();
  // Three columns of every record instead of fifteen, kept for load case 1.
  static constexpr RIDOZ_Column kColumns[] = {{"Lastfall", true}, {"Koora", false}, {"Koore", false}};
  std::vector<double> cells;
  const std::size_t rows = RIDOZ_ReadRecords(result, "LFSchnittgroessen", kColumns, cells);
  for (std::size_t i = 0; i < rows; ++i) {
    const double* row = cells.data() + 3 * i;
    if (static_cast<int>(row[0]) != 1) continue;
    sectionPoints_.push_back(row[1]);
    sectionPoints_.push_back(row[2]);
  }
}

void CGrumData::ReadStoredEnvelope(RElem result, int combinations, std::vector<std::string>& problems) {
  const RElem ed = RIDOZ_FindFirstChild(result, "Ergebnisdaten");
  if (ed != 0) envelope.Release();  // without the element the buffer stays as it was
  long long parts = 0;
  for (int t : Teil) parts += t;
  const long long points = 2 * parts;
  // A calculation with combinations always stores the block (in its element):
  // without it the results are not whole.
  const bool stored = ed != 0 && RIDOZ_HasAttr(ed, "Ergebnis");
  if (points > 0 && combinations > 0 && !stored) {
    if (EnvelopeIsStale(result)) return;
    problems.push_back(Tr(kSectionData, text::kEnvelopeMissing));
    resultsDamaged_ = true;
  }
  // No stored block means no results: a zero block would read as a calculated one.
  if (points <= 0 || combinations <= 0 || !stored) return;
  const std::size_t limit = limits::EnvelopeLimit();
  const bool fits = points <= static_cast<long long>(limit) &&
                    EnvelopeBuffer::SizeFor(static_cast<int>(points), combinations) <= limit;
  // A block still in its file is read as it is used; one the store keeps as
  // bytes is taken as it is, without a copy.
  if (fits && envelope.ShareSource(static_cast<int>(points), combinations, RIDOZ_BinDataSource(ed, "Ergebnis")))
    return;
  if (!fits || (!ShareStoredEnvelope(ed, static_cast<int>(points), combinations) &&
                !envelope.Allocate(static_cast<int>(points), combinations))) {
    problems.push_back(TrFormat(kSectionData, text::kEnvelopeTooLarge,
                                static_cast<int>(std::min<long long>(points, 1 << 30)), combinations));
    return;
  }
  if (envelope.SharedOwner() != nullptr) return;
  const std::size_t want = envelope.SizeInBytes();
  const std::size_t have = RIDOZ_GetBinDataLength(ed, "Ergebnis");
  if constexpr (std::endian::native == std::endian::little) {
    RIDOZ_GetBinData(ed, "Ergebnis", envelope.data.data(), want);  // zeros stay where bytes are missing
  } else {
    std::vector<unsigned char> bytes(want, 0);
    RIDOZ_GetBinData(ed, "Ergebnis", bytes.data(), want);
    for (std::size_t i = 0; i < envelope.data.size(); ++i) envelope.data[i] = GetLEDouble(&bytes[8 * i]);
  }
  // A block of another size is not these results (cut, or written for
  // another model): never read as zeros or cut values.
  if (have != want) {
    // A whole block for another number of combinations may be stale; one cut
    // anywhere else is damaged whatever changed.
    const std::size_t perCombination =
        (EnvelopeBuffer::SizeFor(static_cast<int>(points), 1) - EnvelopeBuffer::SizeFor(static_cast<int>(points), 0)) *
        sizeof(double);
    const bool whole = perCombination > 0 && have % perCombination == 0 && have / perCombination >= 2;
    if (whole && EnvelopeIsStale(result)) return;
    problems.push_back(
        TrFormat(kSectionData, text::kEnvelopeLength, static_cast<long long>(have), static_cast<long long>(want)));
    resultsDamaged_ = true;
    envelope.Release();
  }
}

bool CGrumData::EnvelopeIsStale(RElem result) {
  // The combinations formed anew after the calculation change the block's
  // size: such a block belongs to the earlier input, it is not damaged.
  if (!InputChangedSinceResults(RIDOZ_GetDocument(result))) return false;
  resultsStale_ = true;
  envelope.Release();
  return true;
}

bool CGrumData::ShareStoredEnvelope(RElem ed, int points, int combinations) {
  if constexpr (std::endian::native != std::endian::little) return false;
  std::span<const unsigned char> bytes;
  std::shared_ptr<const void> owner = RIDOZ_ShareBinData(ed, "Ergebnis", bytes);
  // The store's bytes are little-endian doubles; seen as doubles only where they are aligned as such.
  if (owner == nullptr || bytes.size() % sizeof(double) != 0 ||
      reinterpret_cast<std::uintptr_t>(bytes.data()) % alignof(double) != 0)
    return false;
  const std::span<const double> values(reinterpret_cast<const double*>(bytes.data()), bytes.size() / sizeof(double));
  return envelope.Share(points, combinations, std::move(owner), values);
}

// ---- writing ------------------------------------------------------------------------------------------------

void CGrumData::SaveToDoc(RDoc d) {
  CBaseData::SaveToDoc(d);
  const RElem root = RIDOZ_GetRootElement(d);
  if (root == 0) return;

  const RElem out = grum::docbase::ReuseFirstChild(root, "Ausgabe");
  for (const Switch& s : kSwitches) RIDOZ_SetInt(out, s.name, this->*s.member);
  RIDOZ_SetDouble(out, "BildBreite", BildBreite);
  RIDOZ_SetInt(out, "Typ", Typ);

  const RElem input = grum::docbase::FindOrAddChild(root, "input");
  for (std::size_t i = 0; i < Anmerkungen.size(); ++i)
    RIDOZ_SetString(input, Format("Anmerkung_%d", static_cast<int>(i)), Anmerkungen[i]);

  const RElem system = grum::docbase::ReuseFirstChild(input, "system");
  RIDOZ_SetInt(system, "Norm", Norm);
  RIDOZ_SetInt(system, "BetonID", BetonID);
  RIDOZ_SetInt(system, "BiegeStahlID", BiegeStahlID);
  RIDOZ_SetInt(system, "SchubStahlID", SchubStahlID);
  RIDOZ_SetInt(system, "maxLF", maxLF);
  RIDOZ_SetInt(system, "maxLK", maxLK);
  RIDOZ_SetInt(system, "LKErstellen", LKErstellen);
  RIDOZ_SetInt(system, "LKManuell", LKManuell);
  RIDOZ_SetDouble(system, "NormalKraft", NormalKraft);
  const int nFields = FieldCount();
  RIDOZ_SetInt(system, "nFields", nFields);
  for (int nr = -1; nr < nFields; ++nr) {
    const RElem f = RIDOZ_AddChildElement(system, "field");
    RIDOZ_SetInt(f, "fieldNr", nr);
    if (nr >= 0) {
      WriteCDouble(f, "length", FeldLaengen[static_cast<std::size_t>(nr)]);
      const std::size_t k = static_cast<std::size_t>(nr);
      (k < Querschnitte.size() ? Querschnitte[k] : CQuer()).SaveToDoc(RIDOZ_AddChildElement(f, "quer"));
    }
    const std::size_t j = static_cast<std::size_t>(nr + 1);
    (j < Lager.size() ? Lager[j] : CSupport()).SaveToDoc(RIDOZ_AddChildElement(f, "support"));
  }

  Bettung.SaveToDoc(input);

  std::vector<RElem> over;
  const RElem loads = LoadsToWrite(input, Lasten.size(), over);
  RIDOZ_SetInt(loads, "numOfLoads", static_cast<int>(Lasten.size()));
  for (std::size_t i = 0; i < Lasten.size(); ++i)
    Lasten[i].SaveToDoc(!over.empty() ? over[i]
                                      : RIDOZ_AddChildElement(loads, Format("load_%ld", static_cast<long>(i))));

  rfData.WriteXML(grum::docbase::ReuseFirstChild(input, "rfData"));

  WriteResultParts(root);
}

namespace {

// The records of `rows` appended in bulk as children `name` of `parent`.
template <class Row>
void AppendRecordsOf(RElem parent, std::string_view name, const std::vector<Row>& rows) {
  std::vector<double> cells;
  cells.reserve(rows.size() * Row::kColumnCount);
  grum::parallel::Prefault(cells.data(), cells.capacity() * sizeof(double));
  for (const Row& r : rows) {
    const auto c = r.Cells();
    cells.insert(cells.end(), c.begin(), c.end());
  }
  RIDOZ_AppendRecords(parent, name, Row::Columns(), std::move(cells));
}

}  // namespace

void CGrumData::WriteResultParts(RElem root) {
  const bool giveEnvelope = std::exchange(envelopeToDocument_, false);
  const RDoc doc = RIDOZ_GetDocument(root);
  if ((resultsInDoc_ && doc == resultsDoc_) || (resultsWritten_ != 0 && doc == resultsWritten_)) {
    // The document holds the results as they were read: only the switch a
    // window changes is written, the rest stays as it is.
    if (const RElem stored = RIDOZ_FindFirstChild(root, "result")) {
      RIDOZ_SetInt(stored, "ShowResRel", ShowResRel);
      return;
    }
  }
  EnsureResults();
  // A window's data writes them once: later saves into that document (every
  // visit of the results page, every "GetData") leave them there.
  struct Written {
    CGrumData& d;
    RDoc doc;
    bool given;
    ~Written() {
      if (!given && (d.ownerDlg != nullptr || d.resultsOnDemand_)) d.resultsWritten_ = d.resultsOf_ = doc;
    }
  } written{*this, doc, giveEnvelope};
  // The stored results are the ones written again: the curves the report's
  // reinforcement stored beside them still belong to them and stay.
  RDoc kept = 0;
  if (resultsOf_ != 0 && doc == resultsOf_)
    if (const RElem temp = RIDOZ_GetHandleByPath(doc, "result\\temp"))
      for (RElem c = RIDOZ_GetFirstChild(temp); c != 0; c = RIDOZ_GetNextChild(c)) {
        const std::string name = RIDOZ_GetElementName(c);
        if (name == "Biegebewehrung" || name == "Schubbewehrung") continue;
        if (kept == 0) kept = RIDOZ_CreateDoc("temp");
        RIDOZ_CloneElementTree(c, RIDOZ_AddChildElement(RIDOZ_GetRootElement(kept), name));
      }
  struct KeptDoc {
    RDoc d;
    ~KeptDoc() {
      if (d != 0) RIDOZ_CloseDoc(d);
    }
  } keptDoc{kept};
  const RElem result = grum::docbase::ReuseFirstChild(root, "result");
  RIDOZ_SetInt(result, "ShowResRel", ShowResRel);
  if (designFailed != 0) RIDOZ_SetInt(result, "designFailed", designFailed);
  for (const std::string& m : designMessages)
    RIDOZ_SetString(RIDOZ_AddChildElement(result, "Bemessungsmeldung"), "text", m);
  for (int t : Teil) RIDOZ_SetInt(RIDOZ_AddChildElement(result, "Teilung"), "Teil", t);
  for (double l : StabLaengen) RIDOZ_SetDouble(RIDOZ_AddChildElement(result, "StabLaengen"), "Laenge", l);
  for (std::size_t i = 0; i < Werto.size(); ++i) {
    const RElem k = RIDOZ_AddChildElement(result, "Dukt");
    RIDOZ_SetDouble(k, "Werto", Werto[i]);
    RIDOZ_SetDouble(k, "Wertu", i < Wertu.size() ? Wertu[i] : 0.0);
  }
  // Tens of thousands of records: written in bulk, the store keeps them packed
  // until the file is saved. The same elements as each record's SaveToDoc.
  AppendRecordsOf(result, "LFSchnittgroessen", ErgSchnitt);
  AppendRecordsOf(result, "LFLager", ErgLager);
  const RElem ed = RIDOZ_AddChildElement(result, "Ergebnisdaten");
  // Without a combination nothing was designed: no block, no reinforcement
  // curves (the extreme rows hold only their start values).
  // Nor is a block the file it was left in no longer gave stored as results.
  if (envelope.empty() || maxLK < 1 || envelope.Lost()) {
    RIDOZ_DeleteAttr(ed, "Ergebnis");
    return;
  }
  // Nor when the design never ran: the extreme rows' start values are no
  // requirement, and no bar may be chosen for them.
  const bool designed = designFailed != kNothingDesigned;

  // The required reinforcement from the maximum row, two points per part:
  // bending as (x, top, bottom), shear as (x, value). A value that could not
  // be designed stays NaN: the readers take it as that mark (a gap in the
  // drawing, a flagged range in the reinforcement choice), never as a number.
  std::vector<unsigned char> bending, shear;
  int points = 0;
  int k = 0;
  double x = 0.0;
  const int maxRow = envelope.MaxRow();
  for (int t : Teil) {
    for (int j = 0; j < t && 2 * k + 1 < envelope.points; ++j, ++k) {
      const double len = static_cast<std::size_t>(k) < StabLaengen.size() ? StabLaengen[static_cast<std::size_t>(k)] : 0.0;
      const double xs[2] = {x, x + len};
      for (int side = 0; side < 2; ++side) {
        const int p = 2 * k + side;
        PutLE<float, std::uint32_t>(bending, static_cast<float>(xs[side]));
        PutLE<float, std::uint32_t>(bending, static_cast<float>(envelope.Get(p, maxRow, 7)));
        PutLE<float, std::uint32_t>(bending, static_cast<float>(envelope.Get(p, maxRow, 6)));
        PutLE<float, std::uint32_t>(shear, static_cast<float>(xs[side]));
        PutLE<float, std::uint32_t>(shear, static_cast<float>(envelope.Get(p, maxRow, 8)));
        ++points;
      }
      x += len;
    }
  }
  RIDOZ_DeleteAllElements(result, "temp");
  const RElem temp = RIDOZ_AddChildElement(result, "temp");
  if (designed) {
    const RElem b = RIDOZ_AddChildElement(temp, "Biegebewehrung");
    RIDOZ_SetInt(b, "bAbsolut", 1);
    RIDOZ_SetInt(b, "type", 2);
    RIDOZ_SetInt(b, "dataLength", points);
    RIDOZ_SetString(b, "unit", "cm²");
    RIDOZ_SetString(b, "title", Tr(kSectionData, text::kTitleBending));
    RIDOZ_SetBinData(b, "data", bending.size(), bending.data(), 0);
    const RElem s = RIDOZ_AddChildElement(temp, "Schubbewehrung");
    RIDOZ_SetInt(s, "bAbsolut", 1);
    RIDOZ_SetInt(s, "type", 0);
    RIDOZ_SetInt(s, "dataLength", points);
    RIDOZ_SetString(s, "unit", "cm²");
    RIDOZ_SetString(s, "title", Tr(kSectionData, text::kTitleShear));
    RIDOZ_SetBinData(s, "data", shear.size(), shear.data(), 0);
  }
  if (kept != 0)
    for (RElem c = RIDOZ_GetFirstChild(RIDOZ_GetRootElement(kept)); c != 0; c = RIDOZ_GetNextChild(c))
      RIDOZ_CloneElementTree(c, RIDOZ_AddChildElement(temp, RIDOZ_GetElementName(c)));

  // The block holds little-endian doubles: on such a machine the buffer is
  // stored as it is, without a second copy of it. Set last: the curves above
  // read it.
  if (envelope.Lost()) {  // found so by the curves above
    RIDOZ_DeleteAttr(ed, "Ergebnis");
    return;
  }
  if constexpr (std::endian::native == std::endian::little) {
    if (const auto source = envelope.Source()) {
      // Read from a document's file and unchanged: stored again as it is there.
      if (RIDOZ_SetBinDataSource(ed, "Ergebnis", source)) {
        if (giveEnvelope) envelope.Release();
        return;
      }
    }
    if (const auto& owner = envelope.SharedOwner()) {
      // Read from a document and unchanged: its bytes are stored again as they are.
      const std::span<const double> v = envelope.Values();
      RIDOZ_SetBinDataShared(ed, "Ergebnis", owner, v.data(), v.size() * sizeof(double));
      if (giveEnvelope) envelope.Release();
    } else if (giveEnvelope && !envelope.data.empty()) {
      auto block = std::make_shared<const std::vector<double>>(std::move(envelope.data));
      envelope.Release();
      RIDOZ_SetBinDataShared(ed, "Ergebnis", block, block->data(), block->size() * sizeof(double));
    } else {
      const std::span<const double> v = envelope.Values();
      RIDOZ_SetBinData(ed, "Ergebnis", v.size() * sizeof(double), v.data(), 0);
    }
  } else {
    std::vector<unsigned char> bytes;
    bytes.reserve(envelope.SizeInBytes());
    for (double v : envelope.Values()) PutLE<double, std::uint64_t>(bytes, v);
    RIDOZ_SetBinData(ed, "Ergebnis", bytes.size(), bytes.data(), 0);
  }
}
