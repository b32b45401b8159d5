/*
 * Keeps the data of a beam position: its section and result records with their way into and out of
 * the document, its defaults, the variables its formulas can use, and the questions asked about
 * its load combinations. UpdateVariables hands the parsers down to the inputs and rebuilds the
 * length variables, so it has to run again after fields or sections change. The combination
 * methods read each rule text anew through ReadCombinationRule and keep no parsed copy. Drawing is
 * passed on to hooks, which may be unset.
 */
#include "beam/data/grumdata.h"
#include "loads/lkdata/combination_rule.h"

#include "docbase/base/plau_ctrl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "beam/data/datatext.h"
#include "beam/data/limits.h"
#include "docbase/base/plau_ctrl.h"
#include "platform/msg/msg.h"
#include "services/text/text.h"

using grum::Format;
using grum::beam::data::kSectionData;
using grum::beam::data::Tr;
using grum::beam::data::TrFormat;
namespace text = grum::beam::data::text;

// ---- records --------------------------------------------------------------------------------

bool CGrumData::CQuer::operator==(const CQuer& o) const {
  // Compares field by field, so a new field has to be added here as well as in ReadFromDoc and
  // SaveToDoc, or two differing sections would count as equal.
  return type == o.type && art == o.art && Schub == o.Schub && lage == o.lage && Teilung == o.Teilung &&
         breite == o.breite && breite1 == o.breite1 && hoehe == o.hoehe && hoehe1 == o.hoehe1 && d1 == o.d1 &&
         d2 == o.d2 && theta == o.theta && flanschbreite == o.flanschbreite && flanschbreite1 == o.flanschbreite1 &&
         flanschhoehe == o.flanschhoehe && flanschhoehe1 == o.flanschhoehe1;
}

void CGrumData::CQuer::ReadFromDoc(RElem e) {
  // Values are found by name, so the order of these calls is free, but each name must match the
  // one SaveToDoc writes.
  type = RIDOZ_GetInt(e, "type");
  art = RIDOZ_GetInt(e, "art");
  lage = RIDOZ_GetInt(e, "lage");
  Schub = RIDOZ_GetInt(e, "Schub");
  Teilung.ReadXml(e, "Teilung");
  breite.ReadXml(e, "breite");
  hoehe.ReadXml(e, "hoehe");
  d1.ReadXml(e, "d1");
  d2.ReadXml(e, "d2");
  flanschbreite.ReadXml(e, "flanschbreite");
  flanschhoehe.ReadXml(e, "flanschhoehe");
  theta.ReadXml(e, "theta");
  breite1.ReadXml(e, "breite1");
  hoehe1.ReadXml(e, "hoehe1");
  flanschbreite1.ReadXml(e, "flanschbreite1");
  flanschhoehe1.ReadXml(e, "flanschhoehe1");
}

void CGrumData::CQuer::SaveToDoc(RElem e) const {
  RIDOZ_SetInt(e, "type", type);
  RIDOZ_SetInt(e, "art", art);
  RIDOZ_SetInt(e, "lage", lage);
  RIDOZ_SetInt(e, "Schub", Schub);
  WriteCDouble(e, "Teilung", Teilung);
  WriteCDouble(e, "breite", breite);
  WriteCDouble(e, "hoehe", hoehe);
  WriteCDouble(e, "d1", d1);
  WriteCDouble(e, "d2", d2);
  WriteCDouble(e, "flanschbreite", flanschbreite);
  WriteCDouble(e, "flanschhoehe", flanschhoehe);
  WriteCDouble(e, "theta", theta);
  WriteCDouble(e, "breite1", breite1);
  WriteCDouble(e, "hoehe1", hoehe1);
  WriteCDouble(e, "flanschbreite1", flanschbreite1);
  WriteCDouble(e, "flanschhoehe1", flanschhoehe1);
}

void CGrumData::CQuer::SetParser(CZEPParser* parser) {
  for (CDouble* d : {&breite, &breite1, &hoehe, &hoehe1, &d1, &d2, &theta, &flanschbreite, &flanschbreite1,
                     &flanschhoehe, &flanschhoehe1})
    d->m_pParser = parser;
}

bool CGrumData::CLFErgSchnitt::operator==(const CLFErgSchnitt& o) const {
  return Lastfall == o.Lastfall && StabNr == o.StabNr && nTeil == o.nTeil && Koora == o.Koora && Koore == o.Koore &&
         Phia == o.Phia && Phie == o.Phie && wa == o.wa && we == o.we && Ma == o.Ma && Me == o.Me && Qa == o.Qa &&
         Qe == o.Qe && Pressa == o.Pressa && Presse == o.Presse;
}

void CGrumData::CLFErgSchnitt::ReadFromDoc(RElem e) {
  Lastfall = RIDOZ_GetInt(e, "Lastfall");
  StabNr = RIDOZ_GetInt(e, "StabNr");
  nTeil = RIDOZ_GetInt(e, "nTeil");
  Koora = RIDOZ_GetDouble(e, "Koora");
  Phia = RIDOZ_GetDouble(e, "Phia");
  wa = RIDOZ_GetDouble(e, "wa");
  Ma = RIDOZ_GetDouble(e, "Ma");
  Qa = RIDOZ_GetDouble(e, "Qa");
  Pressa = RIDOZ_GetDouble(e, "Pressa");
  Koore = RIDOZ_GetDouble(e, "Koore");
  Phie = RIDOZ_GetDouble(e, "Phie");
  we = RIDOZ_GetDouble(e, "we");
  Me = RIDOZ_GetDouble(e, "Me");
  Qe = RIDOZ_GetDouble(e, "Qe");
  Presse = RIDOZ_GetDouble(e, "Presse");
}

namespace {

// One record element: the columns' values, ints as ints.
template <std::size_t N>
void WriteCells(RElem e, const std::array<RIDOZ_Column, N>& columns, const std::array<double, N>& cells) {
  // Columns and cells are paired by position alone. An int column travels as a double and is cast
  // back here; a double holds every 32-bit int exactly, so nothing is lost on the way.
  for (std::size_t i = 0; i < N; ++i) {
    if (columns[i].isInt)
      RIDOZ_SetInt(e, columns[i].name, static_cast<int>(cells[i]));
    else
      RIDOZ_SetDouble(e, columns[i].name, cells[i]);
  }
}

}  // namespace

// The one list of names and types for a section result. Its order is binding for Cells() and
// SetCells(): three ints, then the six fields ending in "a", then the six ending in "e". Moving a
// column in one place only would store values under the wrong name.
const std::array<RIDOZ_Column, CGrumData::CLFErgSchnitt::kColumnCount>& CGrumData::CLFErgSchnitt::Columns() {
  static constexpr std::array<RIDOZ_Column, kColumnCount> kColumns = {{{"Lastfall", true},
                                                                        {"StabNr", true},
                                                                        {"nTeil", true},
                                                                        {"Koora", false},
                                                                        {"Phia", false},
                                                                        {"wa", false},
                                                                        {"Ma", false},
                                                                        {"Qa", false},
                                                                        {"Pressa", false},
                                                                        {"Koore", false},
                                                                        {"Phie", false},
                                                                        {"we", false},
                                                                        {"Me", false},
                                                                        {"Qe", false},
                                                                        {"Presse", false}}};
  // The array is static, so the reference stays valid after the call.
  return kColumns;
}

// Must follow the order of Columns(), which differs from the order in which operator== pairs the
// fields. Index 3 is Koora and its partner Koore is index 9.
std::array<double, CGrumData::CLFErgSchnitt::kColumnCount> CGrumData::CLFErgSchnitt::Cells() const {
  return {static_cast<double>(Lastfall), static_cast<double>(StabNr), static_cast<double>(nTeil), Koora, Phia, wa, Ma,
          Qa, Pressa, Koore, Phie, we, Me, Qe, Presse};
}

void CGrumData::CLFErgSchnitt::SaveToDoc(RElem e) const { WriteCells(e, Columns(), Cells()); }

// The reverse of Cells(). The caller must supply at least 15 doubles in column order, since the
// pointer carries no length; the first three are cut to int.
void CGrumData::CLFErgSchnitt::SetCells(const double* c) {
  Lastfall = static_cast<int>(c[0]);
  StabNr = static_cast<int>(c[1]);
  nTeil = static_cast<int>(c[2]);
  Koora = c[3];
  Phia = c[4];
  wa = c[5];
  Ma = c[6];
  Qa = c[7];
  Pressa = c[8];
  Koore = c[9];
  Phie = c[10];
  we = c[11];
  Me = c[12];
  Qe = c[13];
  Presse = c[14];
}

bool CGrumData::CLFErgLager::operator==(const CLFErgLager& o) const {
  return Lastfall == o.Lastfall && Nummer == o.Nummer && Koor == o.Koor && Amy == o.Amy && Az == o.Az;
}

void CGrumData::CLFErgLager::ReadFromDoc(RElem e) {
  Lastfall = RIDOZ_GetInt(e, "Lastfall");
  Nummer = RIDOZ_GetInt(e, "Nummer");
  Koor = RIDOZ_GetDouble(e, "Koor");
  Amy = RIDOZ_GetDouble(e, "Amy");
  Az = RIDOZ_GetDouble(e, "Az");
}

// Same scheme as for the section results, with two ints ahead of three doubles. Cells() and
// SetCells() below rely on this order.
const std::array<RIDOZ_Column, CGrumData::CLFErgLager::kColumnCount>& CGrumData::CLFErgLager::Columns() {
  static constexpr std::array<RIDOZ_Column, kColumnCount> kColumns = {
      {{"Lastfall", true}, {"Nummer", true}, {"Koor", false}, {"Amy", false}, {"Az", false}}};
  return kColumns;
}

std::array<double, CGrumData::CLFErgLager::kColumnCount> CGrumData::CLFErgLager::Cells() const {
  return {static_cast<double>(Lastfall), static_cast<double>(Nummer), Koor, Amy, Az};
}

void CGrumData::CLFErgLager::SaveToDoc(RElem e) const { WriteCells(e, Columns(), Cells()); }

// Needs at least five doubles in the order of Columns().
void CGrumData::CLFErgLager::SetCells(const double* c) {
  Lastfall = static_cast<int>(c[0]);
  Nummer = static_cast<int>(c[1]);
  Koor = c[2];
  Amy = c[3];
  Az = c[4];
}

// ---- life -------------------------------------------------------------------------------------

CGrumData::CGrumData() { SetDefaults(); }

CGrumData::~CGrumData() = default;

void CGrumData::SetDefaults() {
  // The base class goes first, so that the values set below have the last word.
  CBaseData::SetDefaults();
  rfData.ClearCurves();
  Norm = 0;
  BetonID = 2;
  BiegeStahlID = 0;
  SchubStahlID = 0;
  hover = 0;
  LKErstellen = 0;
  maxLF = 0;
  maxLK = 0;
  LKManuell = 0;
  ErgebnisText.clear();
  redraw = 0;
  ShowResRel = 0;
  NormalKraft = 0.0;
  normalForceRead = CDouble();
  ErgebnisArt = 2;
  // Six empty strings whatever was there before, so indices 0 to 5 exist after a reset.
  Anmerkungen.assign(6, std::string());
}

void CGrumData::UpdateVariables() {
  // Runs before the loads get their parser, so that m_Parser already holds the current lengths
  // when a load formula is evaluated through it.
  UpdateSystemVariables();
  for (CLoad& l : Lasten) l.SetParser(&m_Parser);
}

void CGrumData::UpdateSystemVariables() {
  CBaseData::UpdateVariables();
  // The lengths get their parser before they are evaluated for the variables further down.
  for (CDouble& l : FeldLaengen) l.m_pParser = &positionParser;

  // The field lengths as variables "System\l1", "System\l2", ... and the
  // total "System\tl", for the loads and the reinforcement. A name the
  // variable sheet (or a taken-over value) defines itself is the engineer's:
  // it is not hidden behind one of these.
  m_Parser.RemoveAllVariables();
  m_Parser.m_pParent = &positionParser;
  const auto define = [&](const std::string& path, const std::string& desc, const char* unit, double value) {
    const std::size_t slash = path.rfind('\\');
    // The check uses the bare name behind the last backslash: for "System\l1" it looks for "l1" in
    // the position's own variables and defines nothing when that exists.
    if (positionParser.FindVariable(path.substr(slash + 1)) == nullptr) m_Parser.SetVariable(path, desc, unit, value);
  };
  const std::string system = Tr(kSectionData, text::kSystem);
  const std::string lengthDesc = Tr(kSectionData, text::kFieldLength);
  double total = 0.0;
  for (std::size_t i = 0; i < FeldLaengen.size(); ++i) {
    const double l = FeldLaengen[i].GetValue();
    total += l;
    // Names count from 1 while the vector counts from 0. Fields of 4.0 and 5.5 m give l1 = 4.0, l2
    // = 5.5 and, after the loop, tl = 9.5.
    define(Format("%s\\l%ld", system.c_str(), static_cast<long>(i + 1)),
           Format("%s%ld", lengthDesc.c_str(), static_cast<long>(i + 1)), "m", l);
  }
  define(system + "\\tl", Tr(kSectionData, text::kTotalLength), "m", total);
  // A new load's eccentricity is "-profH/2.0" (cm): the bottom of the section.
  const double depth = Querschnitte.empty() ? 0.0 : Querschnitte.front().hoehe.GetValue();
  define(system + "\\profH", Tr(kSectionData, text::kSectionDepth), "cm", depth);

  for (CQuer& q : Querschnitte) q.SetParser(&positionParser);
  for (CSupport& s : Lager) s.SetParser(&positionParser);
  for (CBettung::Bett_Struct& b : Bettung.Abschnitte) {
    b.Bettungsziffer.m_pParser = &positionParser;
    b.Bettungsbreite.m_pParser = &positionParser;
  }
  // The reinforcement gets the beam's own table, not the position's, and so can use the names
  // defined above.
  rfData.SetVarTable(&m_Parser);
}

bool CGrumData::CheckPlausibility(std::vector<std::string>& messages, int flag) {
  CPlauCtrlV2 list;
  const bool ok = CheckPlausibilityV2(list, flag);
  // Appended to what the caller already has in `messages`. The texts are moved out, which is fine
  // because the list is local and ends with this call.
  for (std::string& text : list.Texts()) messages.push_back(std::move(text));
  // The calculation goes on; what was read with a decimal comma is said.
  if (ok) {
    grum::msg::CollectMessages collect("Hinweise zur Eingabe");
    // These notes are shown directly and do not enter `messages`, so they cannot be taken for
    // errors by a caller. After a failed check they are left out.
    for (const std::string& note : inputNotes) MessageBox(note, "", MB_OK | MB_ICONINFORMATION);
  }
  return ok;
}

// ---- drawing ------------------------------------------------------------------------------------

void CGrumData::RefreshGraphics(int flag) {
  ApplyColorScheme();
  // The pages are stored before either view is drawn. A hook that is not set is skipped, here and
  // in both draw methods, so the data can be used without any graphics.
  if (hooks.storePages) hooks.storePages(*this);
  Draw2D(flag);
  Draw3D(flag);
}

void CGrumData::Draw2D(int flag) {
  if (hooks.draw2D) hooks.draw2D(*this, flag);
}

void CGrumData::Draw3D(int flag) {
  if (hooks.draw3D) hooks.draw3D(*this, flag);
}

// ---- geometry ----------------------------------------------------------------------------------

double CGrumData::GetFieldStartX(int n) const {
  // Sums the lengths in front of field n, counted from 0. With 4.0, 5.5 and 3.0 m, field 2 starts
  // at 9.5. A larger n stops at the beam's end, 12.5, and a negative one gives 0.
  double x = 0.0;
  const int count = std::min(n, FieldCount());
  for (int i = 0; i < count; ++i) x += FeldLaengen[static_cast<std::size_t>(i)].GetValue();
  return x;
}

// ---- load combinations ---------------------------------------------------------------------------

bool CGrumData::ParseCombinationFactors(std::string_view rule, double factors[], int cases[], int maxLF,
                                        int combination) {
  // Both arrays must have room for kMaxCombinationCases entries. They are cleared before the rule
  // is read, so after a failure they hold zeros and not the previous combination.
  std::fill(factors, factors + kMaxCombinationCases, 0.0);
  std::fill(cases, cases + kMaxCombinationCases, 0);
  // The clamp keeps the highest case number accepted from the rule within the two arrays, whatever
  // maxLF says.
  const int highest = std::clamp(maxLF, 0, kMaxCombinationCases);
  // Messages count combinations from 1. A negative index stands for a rule that has no number yet
  // and gets the text without one.
  const std::string name = combination >= 0 ? TrFormat(kSectionData, text::kCombinationName, combination + 1)
                                            : Tr(kSectionData, text::kCombinationNoName);
  const grum::loads::CombinationRule read = grum::loads::ReadCombinationRule(rule, highest, name);
  if (!read.ok()) {
    grum::beam::data::Show(read.error);
    return false;
  }
  for (const auto& [n, factor] : read.terms) {
    if (factor == 0.0) continue;  // a term with factor 0 names no load
    // Case n sits at index n - 1, and a case named twice adds up. Terms of 1.35 for case 1, 1.5
    // for case 3 and 0.5 for case 1 again give factors 1.85, 0, 1.5 and cases 1, 0, 3.
    factors[n - 1] += factor;
    cases[n - 1] = n;
  }
  return true;
}

bool CGrumData::CheckCombinationSituation(std::string_view situation, int code, int combination) {
  const std::string name = TrFormat(kSectionData, text::kCombinationName, combination + 1);
  // An empty text means that the situation fits the code; otherwise the text is the message to
  // show.
  const std::string problem = grum::loads::SituationProblem(situation, code, name);
  if (problem.empty()) return true;
  grum::beam::data::Show(problem);
  return false;
}

std::string CGrumData::TooManyCombinationsMessage() const {
  const std::size_t n = lkData.results.size();
  if (n <= static_cast<std::size_t>(grum::beam::data::kMaxCombinations)) return {};
  // The count is capped at 2^30 before the cast, so that a huge list cannot turn into a negative
  // number in the message.
  return TrFormat(kSectionData, text::kTooManyCombinations, static_cast<int>(std::min<std::size_t>(n, 1u << 30)),
                  grum::beam::data::kMaxCombinations);
}

int CGrumData::SituationCode() const {
  const int code = CombinationCodeOfDesignCode(Norm);
  // The design code decides first. A negative result means that it has no combination code, and
  // then the one stored with the combinations applies.
  return code >= 0 ? code : lkData.norm;
}

bool CGrumData::HasUnreadableCombinationRule() const {
  // Asks the same two questions as ParseCombinationFactors and CheckCombinationSituation, but
  // shows nothing: the name is left empty and only success or failure is used. The first bad
  // combination ends the search, and an empty list gives false.
  const int highest = std::clamp(maxLF, 0, kMaxCombinationCases);
  for (const CLKData::LK_ResultType& r : lkData.results)
    if (!grum::loads::ReadCombinationRule(r.regel, highest, "").ok() ||
        !grum::loads::SituationProblem(r.art, SituationCode(), "").empty())
      return true;
  return false;
}

std::vector<int> CGrumData::LoadCasesInNoCombination() const {
  const int highest = std::clamp(maxLF, 0, kMaxCombinationCases);
  // Without combinations the answer is empty; otherwise every load case would be reported as left
  // out.
  if (lkData.results.empty() || highest < 1) return {};
  // One entry more than there are cases, so that a case number is its own index; entry 0 is
  // unused.
  std::vector<bool> named(static_cast<std::size_t>(highest) + 1, false);
  for (const CLKData::LK_ResultType& r : lkData.results)
    for (const auto& [n, factor] : grum::loads::ReadCombinationRule(r.regel, highest, "").terms)
      if (factor != 0.0) named[static_cast<std::size_t>(n)] = true;
  std::vector<int> out;
  for (int n = 1; n <= highest; ++n)
    if (!named[static_cast<std::size_t>(n)]) out.push_back(n);
  return out;
}

int CGrumData::HighestLoadCaseInCombinations() const {
  int highest = 0;
  for (const CLKData::LK_ResultType& r : lkData.results)
    for (const auto& [n, factor] : grum::loads::ReadCombinationRule(r.regel, kMaxCombinationCases, "").terms)
      highest = std::max(highest, n);
  return highest;
}

std::string CGrumData::LoadCasesInNoCombinationNote() const {
  const std::vector<int> cases = LoadCasesInNoCombination();
  if (cases.empty()) return {};
  // One case has its own wording; several are joined in ascending order, such as "2, 4".
  if (cases.size() == 1) return TrFormat(kSectionData, text::kCaseInNoCombination, cases[0]);
  std::string list;
  for (std::size_t i = 0; i < cases.size(); ++i) list += (i == 0 ? "" : ", ") + std::to_string(cases[i]);
  return TrFormat(kSectionData, text::kCasesInNoCombination, list.c_str());
}

void CGrumData::MapLoadCasesToActions(int code) {
  CLKData& lk = lkData;
  // Called before the single settings, so that those stand whatever SetNorm does to the same
  // fields.
  lk.SetNorm(code);
  lknorm = code;
  lk.actionsFromLoadCases = true;
  lk.withDurationClass = false;
  lk.withNoFieldSplit = false;
  lk.mitAlternativLasten = true;
  lk.showCombinationsButton = true;
  lk.showGammaInfOption = true;
  // Can only switch the option off. With bOhneGammaInf at 0 the present setting is kept.
  if (bOhneGammaInf != 0) lk.nachweisMitGammaInf = false;
  lk.P[0] = lk.P[1] = lk.P[3] = true;
  lk.P[4] = lk.P[5] = false;
  lk.P[6] = code == 3;
  // Entries 10 and 13 are never both true. With m_id_GZ2 = 0, code 3 leaves both false and any
  // other code sets 13; a nonzero m_id_GZ2 sets 10 for every code. Entries not assigned in this
  // method keep what they held.
  lk.P[10] = Bettung.m_id_GZ2 != 0;
  lk.P[13] = Bettung.m_id_GZ2 == 0 && code != 3;
  // Comes last, when the code and all flags are in place.
  lk.SetModus(3);
}
