#include "dialogs/core/load_rules.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "beam/data/limits.h"
#include "beam/model/model_from_data.h"
#include "beam/solver/model_build.h"
#include "beam/solver/solver_kernel.h"
#include "platform/loc/loc.h"

namespace grum::dialogs {

namespace {

std::string TrCommon(const char* text) { return LOC_Translate("ZEP Eingabe", "pendix_i_common", "LoadGrid", text); }
std::string TrGrid(const char* text) { return LOC_Translate("ZEP Eingabe", "pendix_i_grum", "CGrumLoadGrid", text); }
std::string TrPage(const char* text) { return LOC_Translate("ZEP Eingabe", "pendix_i_grum", "CGrumLastDlg", text); }

constexpr const char* kNone = "---";

// [type][0 with direction, 1 without]
constexpr const char* kMasks[kLoadTypes][2] = {
    {"01111111111100000", "01111111111111000"}, {"01111111111110000", "01111111111111111"},
    {"01111111111110000", "01111111111111100"}, {"01111111111111000", "01111111111111110"},
    {"01111111001110000", "01111111111110000"}, {"01111100001100000", "01111100000100000"},
    {"01111111000100000", "01111111000111000"}, {"01111111000110000", "01111111000111111"},
    {"01111110111100000", "01111110111111000"}, {"01111110101100000", "01111110001111000"},
    {"01111110111110000", "01111110111111111"}, {"01111000000000000", "01111000000000000"},
    {"01111111001100000", "01111111001100000"}, {"01111111111111111", "01111111111111111"},
};

using Six = std::array<const char*, kLoadValues>;
struct TypeTexts {
  const char* lengthHeader;
  Six withDirection;
  Six withoutDirection;
};

// Headers of the value columns; types 4 and 10 with a direction depend on it
// and are handled apart.
const TypeTexts kHeaders[kLoadTypes] = {
    {"Länge", {"P"}, {"Px", "Py", "Pz"}},
    {"Länge", {"P1", "P2"}, {"Px1", "Py1", "Pz1", "Px2", "Py2", "Pz2"}},
    {"L(links)", {"L(rechts)", "P"}, {"L(rechts)", "Px", "Py", "Pz"}},
    {"L(links)", {"L(mitte)", "L(rechts)", "P"}, {"L(mitte)", "L(rechts)", "Px", "Py", "Pz"}},
    {"Länge", {}, {}},
    {kNone, {"ds"}, {"ds"}},
    {"Länge", {"Mx"}, {"Mx"}},
    {"Länge", {"Mx1", "Mx2"}, {"Mx1", "Mx2"}},
    {kNone, {"P"}, {"Px", "Py", "Pz"}},
    {kNone, {"M"}, {"Mx", "My", "Mz"}},
    {kNone, {}, {"Px", "Py", "Pz", "Mx", "My", "Mz"}},
    {kNone, {}, {}},
    {"Länge", {"F"}, {"F"}},
    {"Länge", {"Px", "Py", "Pz", "Mx", "My", "Mz"}, {"Px", "Py", "Pz", "Mx", "My", "Mz"}},
};

constexpr const char* kLine = "%.2lf kN/m";
constexpr const char* kM = "%.2lf m";
constexpr const char* kT = "%.2lf °K";
constexpr const char* kLineMoment = "%.2lf kNm/m";
constexpr const char* kForce = "%.2lf kN";
constexpr const char* kMoment = "%.2lf kNm";

const Six kFormats[kLoadTypes][2] = {
    {{kLine}, {kLine, kLine, kLine}},
    {{kLine, kLine}, {kLine, kLine, kLine, kLine, kLine, kLine}},
    {{kM, kLine}, {kM, kLine, kLine, kLine}},
    {{kM, kM, kLine, kLine, kLine}, {kM, kM, kLine, kLine, kLine}},
    {{kT, kT}, {kT, kT}},
    {{"%.1lf cm"}, {"%.1lf cm"}},
    {{kLineMoment}, {kLineMoment}},
    {{kLineMoment, kLineMoment}, {kLineMoment, kLineMoment}},
    {{kForce}, {kForce, kForce, kForce}},
    {{kMoment}, {kMoment, kMoment, kMoment}},
    {{kForce, kMoment}, {kForce, kForce, kForce, kMoment, kMoment, kMoment}},
    {{}, {}},
    {{"%.2lf kN/m²"}, {"%.2lf kN/m²"}},
    {{kLine, kLine, kLine, kLineMoment, kLineMoment, kLineMoment},
     {kLine, kLine, kLine, kLineMoment, kLineMoment, kLineMoment}},
};

// A translated printf pattern; the translations keep the conversions.
template <class... A>
std::string Printf(const std::string& pattern, A... args) {
  char buf[512];
  std::snprintf(buf, sizeof buf, pattern.c_str(), args...);
  return buf;
}

bool ValidType(int type) { return type >= 0 && type < kLoadTypes; }

// Types whose column 7 is the loaded length from the load's start.
bool HasLength(int type) {
  return ValidType(type) && std::string_view(kHeaders[type].lengthHeader) == "Länge";
}

}  // namespace

std::array<int, kLoadColumns> LoadColumnWeights(bool numericLoadCase) {
  return {5, numericLoadCase ? 5 : 15, 10, 15, 15, 15, 10, 10, 10, 10, 15, 10, 10, 10, 10, 10, 10};
}

const std::vector<int>& ModuleLoadTypes() {
  static const std::vector<int> kTypes = {0, 1, 10, 11};
  return kTypes;
}

bool ModuleHidesColumn(int col) {
  switch (col) {
    case kColFixed: case kColCaseGen: case kColEy: case kColEz: case kColDirection:
    case 13: case 14: case 15: case 16:
      return true;
    default:
      return false;
  }
}

int OfferedTypeIndex(int type) {
  const auto& t = ModuleLoadTypes();
  const auto it = std::find(t.begin(), t.end(), type);
  return it == t.end() ? -1 : static_cast<int>(it - t.begin());
}

int OfferedTypeAt(int index) {
  const auto& t = ModuleLoadTypes();
  return index >= 0 && index < static_cast<int>(t.size()) ? t[index] : -1;
}

const char* EditableMask(int type, bool hasDirection) {
  return ValidType(type) ? kMasks[type][hasDirection ? 0 : 1] : nullptr;
}

bool IsEditableCell(int type, bool hasDirection, int col) {
  const char* m = EditableMask(type, hasDirection);
  return m != nullptr && col >= 0 && col < kLoadColumns && m[col] == '1';
}

std::array<std::string, 7> LoadTypeHeaders(int type, bool hasDirection, int direction) {
  std::array<std::string, 7> h;
  h.fill(kNone);
  if (!ValidType(type)) return h;
  Six values = hasDirection ? kHeaders[type].withDirection : kHeaders[type].withoutDirection;
  static const char* const kAxis[3][2] = {{"T(-X)", "T(+X)"}, {"T(-Y)", "T(+Y)"}, {"T(-Z)", "T(+Z)"}};
  static const char* const kPointAxis[3][2] = {{"Px", "Mx"}, {"Py", "Mz"}, {"Pz", "My"}};
  const int dir = std::clamp(direction, 0, 2);
  if (type == 4) values = {kAxis[dir][0], kAxis[dir][1]};
  if (type == 10 && hasDirection) values = {kPointAxis[dir][0], kPointAxis[dir][1]};
  if (std::string_view(kHeaders[type].lengthHeader) != kNone) h[0] = TrCommon(kHeaders[type].lengthHeader);
  for (int i = 0; i < kLoadValues; ++i)
    if (values[i] != nullptr) h[i + 1] = TrCommon(values[i]);
  return h;
}

std::string ValueFormat(int type, bool hasDirection, int index) {
  if (!ValidType(type) || index < 0 || index >= kLoadValues) return {};
  const char* f = kFormats[type][hasDirection ? 0 : 1][index];
  return f ? f : "";
}

CLoad NewLoadDefaults(const CLoad* previous) {
  CLoad l;
  l.direction = 2;
  l.bHasDirection = 1;
  l.ey = 0.0;
  l.ez = CDouble("-profH/2.0");
  l.lc = previous ? previous->lc : 1;
  l.length = CDouble("tl");
  l.ltype = 0;
  l.node = 0;
  l.offset = 0.0;
  // Under a uniform load the next one most often carries the same value.
  if (previous && previous->ltype == 0)
    l.val0 = previous->val0;
  else
    l.val0 = 1.0;
  return l;
}

void ChangeLoadType(CLoad& l, int type, double rest, bool dir) {
  const int old = l.ltype;
  if (type == old || !ValidType(type)) return;
  l.ltype = type;
  for (int i = 0; i < kLoadValues; ++i) {
    const int col = kColValue0 + i;
    const bool shownBefore = ValidType(old) && IsEditableCell(old, dir, col);
    const bool shownNow = IsEditableCell(type, dir, col);
    const std::string_view unitBefore = shownBefore && kFormats[old][dir ? 0 : 1][i] ? kFormats[old][dir ? 0 : 1][i] : "";
    const std::string_view unitNow = shownNow && kFormats[type][dir ? 0 : 1][i] ? kFormats[type][dir ? 0 : 1][i] : "";
    if (!shownBefore || !shownNow || unitBefore != unitNow) l.Value(i) = CDouble(0.0);
  }
  // A uniform load is a trapezoid with equal ends.
  if (old == 0 && type == 1 && dir) l.val1 = l.val0;
  const bool lengthBefore = ValidType(old) && HasLength(old) && IsEditableCell(old, dir, kColLength);
  const bool lengthNow = HasLength(type) && IsEditableCell(type, dir, kColLength);
  if (lengthNow && !lengthBefore) l.length = CDouble(std::max(rest, 0.0));
  else if (!lengthNow) l.length = CDouble(0.0);
}

std::vector<double> NodePositions(const std::vector<CDouble>& fieldLengths) {
  std::vector<double> x{0.0};
  for (const CDouble& l : fieldLengths) x.push_back(x.back() + l.GetValue());
  return x;
}

std::string NodeCaption(int node, double x) { return fmt::format("{} (x={:.2f} m)", node + 1, x); }

namespace {

// What the calculation would refuse of load i, in its words naming the
// table's row. The load cases follow the loads in the table, so only the
// calculation's limit counts.
std::string CalculationProblemOf(const grum::beam::LoadModel& m, std::size_t i, const std::vector<double>& lengths) {
  const std::string refused = grum::beam::LoadPlacementProblem(m, lengths, grum::beam::data::kMaxLoadCases);
  if (refused.empty()) return refused;
  return TrGrid("Zeile") + " " + std::to_string(RowOfLoad(static_cast<int>(i))) + ": " + refused;
}

std::string CalculationProblemOf(const CLoad& l, std::size_t i, const std::vector<double>& lengths) {
  return CalculationProblemOf(grum::beam::LoadModelOf(l, static_cast<int>(i) + 1), i, lengths);
}

// Load i against the beam whose nodes lie at x (lengths: the fields').
std::string ProblemOf(const CLoad& l, std::size_t i, const std::vector<double>& x, const std::vector<double>& lengths) {
  const int row = RowOfLoad(static_cast<int>(i));
  auto say = [row](const std::string& what) { return TrGrid("Zeile") + " " + std::to_string(row) + ": " + what; };
  const bool positioned = IsEditableCell(l.ltype, l.bHasDirection != 0, kColOffset);
  if (positioned) {
    const double end = x.back();
    const double offset = l.offset.GetValue();
    if (offset < 0.0) return say(TrGrid("Negativer Lastabstand nicht erlaubt!"));
    const bool withLength = HasLength(l.ltype) && IsEditableCell(l.ltype, l.bHasDirection != 0, kColLength);
    const double length = withLength ? l.length.GetValue() : 0.0;
    if (length < 0.0) return say(TrGrid("Negative Lastlänge nicht erlaubt!"));
    if (l.node < 0 || l.node >= static_cast<int>(x.size()))
      return say(Printf(TrGrid("Der Knoten %d liegt nicht auf dem Träger."), l.node + 1));
    const double reach = x[static_cast<std::size_t>(l.node)] + offset + length;
    if (reach > end + kBeyondEndTolerance)
      return say(TrGrid("Last ausserhalb des Trägers nicht erlaubt!") + " " +
                 Printf(TrGrid("Sie reicht bis x = %.3lf m, der Träger endet bei x = %.3lf m."), reach, end));
  }
  return CalculationProblemOf(l, i, lengths);
}

std::vector<double> LengthValues(const std::vector<CDouble>& fieldLengths) {
  std::vector<double> v;
  v.reserve(fieldLengths.size());
  for (const CDouble& l : fieldLengths) v.push_back(l.GetValue());
  return v;
}

}  // namespace

std::string LoadProblem(const std::vector<CLoad>& loads, const std::vector<CDouble>& fieldLengths) {
  const std::vector<double> x = NodePositions(fieldLengths);
  const std::vector<double> lengths = LengthValues(fieldLengths);
  for (std::size_t i = 0; i < loads.size(); ++i)
    if (std::string p = ProblemOf(loads[i], i, x, lengths); !p.empty()) return p;
  return {};
}

std::string LoadRowProblem(const std::vector<CLoad>& loads, std::size_t index,
                           const std::vector<CDouble>& fieldLengths) {
  if (index >= loads.size()) return {};
  return ProblemOf(loads[index], index, NodePositions(fieldLengths), LengthValues(fieldLengths));
}

std::string LoadLimitProblem(const CGrumData& data, const std::vector<CLoad>& loads, std::size_t index,
                             const CLoad* before) {
  if (index >= loads.size()) return {};
  const std::vector<int> fields = grum::beam::FieldsOfPositionLoad(data, loads[index]);
  if (fields.empty()) return {};
  const auto excess = grum::beam::PositionLoadLimitExcess(data, loads, fields);
  if (!excess) return {};
  // Too much on that field already before: not this edit's doing.
  if (grum::beam::PositionLoadLimitExcess(data, loads, {excess->field}, index, before)) return {};
  return TrGrid("Zeile") + " " + std::to_string(RowOfLoad(static_cast<int>(index))) + ": " +
         grum::beam::LoadLimitText(*excess, false) + " " + TrGrid("Die Last wird nicht übernommen.");
}

std::string DraggedLoadProblem(const CGrumData& data, std::size_t index, const CLoad& before) {
  if (index >= data.Lasten.size()) return {};
  if (std::string p = LoadRowProblem(data.Lasten, index, data.FeldLaengen); !p.empty())
    return p + " " + TrPage("Die Last bleibt, wo sie war.");
  return LoadLimitProblem(data, data.Lasten, index, &before);
}

std::vector<std::pair<std::size_t, std::string>> LoadsTheCalculationRefuses(const std::vector<CLoad>& loads,
                                                                             const std::vector<CDouble>& fieldLengths) {
  return LoadsTheCalculationRefuses(grum::beam::LoadModelsOf(loads), fieldLengths);
}

std::vector<std::pair<std::size_t, std::string>> LoadsTheCalculationRefuses(
    const std::vector<grum::beam::LoadModel>& loads, const std::vector<CDouble>& fieldLengths) {
  const std::vector<double> lengths = LengthValues(fieldLengths);
  std::vector<std::pair<std::size_t, std::string>> refused;
  for (std::size_t i = 0; i < loads.size(); ++i)
    if (std::string p = CalculationProblemOf(loads[i], i, lengths); !p.empty()) refused.emplace_back(i, std::move(p));
  return refused;
}

std::string StrandedLoadsQuestion(const std::vector<std::string>& reasons, bool cuts) {
  // Each row with its reason; a long list is cut after a few.
  constexpr std::size_t kNamed = 8;
  std::string rows;
  for (std::size_t k = 0; k < reasons.size() && k < kNamed; ++k) rows += "\n" + reasons[k];
  if (reasons.size() > kNamed)
    rows += "\n" + Printf(TrPage("… und %d weitere."), static_cast<int>(reasons.size() - kNamed));
  const std::string head =
      reasons.size() == 1 ? TrPage("Nach dieser Änderung des Systems kann eine Last nicht mehr stehen:")
                          : Printf(TrPage("Nach dieser Änderung des Systems können %d Lasten nicht mehr stehen:"),
                                   static_cast<int>(reasons.size()));
  if (cuts)
    return head + rows + "\n\n" +
           TrPage("Ja: Die Änderung gilt, und diese Lasten werden wie angegeben abgeschnitten oder gelöscht.\n"
                  "Nein: Die Änderung wird zurückgenommen.");
  return head + rows + "\n\n" +
         TrPage("Ja: Die Änderung gilt, und diese Lasten werden gelöscht.\nNein: Die Änderung wird zurückgenommen.");
}

LoadReach ReachOf(const CLoad& l, const std::vector<double>& x) {
  grum::beam::LoadModel m;
  m.ltype = l.ltype;
  m.field = l.node;
  m.offset = l.offset.GetValue();
  if (l.ltype == 0 || l.ltype == 1) m.length = l.length.GetValue();
  return ReachOf(m, x);
}

LoadReach ReachOf(const grum::beam::LoadModel& l, const std::vector<double>& x) {
  LoadReach r;
  const int fields = static_cast<int>(x.size()) - 1;
  const bool line = l.ltype == 0 || l.ltype == 1;
  const double offset = l.offset;
  // A point load on its node stays there whatever the lengths.
  const bool point = l.ltype == 10 && std::fabs(offset) > 0.01;
  if ((!line && !point) || l.field < 0 || l.field >= fields) return r;
  const double length = line ? l.length : 0.0;
  if (!std::isfinite(offset) || !std::isfinite(length)) return r;
  const auto node = static_cast<std::size_t>(l.field);
  const double fieldLength = x[node + 1] - x[node];
  r.placed = true;
  r.point = point;
  r.start = x[node] + offset;
  r.end = r.start + length;
  r.offset = offset;
  r.length = length;
  r.inField = offset >= -kBeyondEndTolerance && offset + length <= fieldLength + kBeyondEndTolerance;
  r.inBeam = r.start >= -kBeyondEndTolerance && r.end <= x.back() + kBeyondEndTolerance;
  return r;
}

std::vector<LeftOutside> LoadsLeftOutside(const std::vector<LoadReach>& before, const std::vector<CLoad>& loads,
                                          const std::vector<CDouble>& fieldLengths,
                                          const std::vector<std::size_t>& skip) {
  return LoadsLeftOutside(before, grum::beam::LoadModelsOf(loads), fieldLengths, skip);
}

std::vector<LeftOutside> LoadsLeftOutside(const std::vector<LoadReach>& before,
                                          const std::vector<grum::beam::LoadModel>& loads,
                                          const std::vector<CDouble>& fieldLengths,
                                          const std::vector<std::size_t>& skip) {
  const std::vector<double> x = NodePositions(fieldLengths);
  std::vector<LeftOutside> out;
  for (std::size_t i = 0; i < loads.size() && i < before.size(); ++i) {
    if (!before[i].placed || std::find(skip.begin(), skip.end(), i) != skip.end()) continue;
    const LoadReach now = ReachOf(loads[i], x);
    if (!now.placed) continue;
    // A load whose own length follows the system (the entry row's "tl",
    // the whole beam) may grow over a field added behind: it left its field
    // only when it would not fit there as it stood before.
    const auto node = static_cast<std::size_t>(loads[i].field);
    const bool fitsAsBefore = before[i].offset >= -kBeyondEndTolerance &&
                              before[i].offset + before[i].length <= x[node + 1] - x[node] + kBeyondEndTolerance;
    const bool leftField = before[i].inField && !now.inField && !fitsAsBefore;
    const bool leftBeam = before[i].inBeam && !now.inBeam;
    if (!leftField && !leftBeam) continue;
    const int field = loads[i].field;
    const double limit = leftField ? x[node + 1] : x.back();
    const std::string where = leftField ? Printf(TrGrid("das Ende von Feld %d (x = %.2lf m)"), field + 1, limit)
                                        : Printf(TrGrid("das Trägerende (x = %.2lf m)"), limit);
    const std::string behind = leftField ? Printf(TrGrid("dem Ende von Feld %d (x = %.2lf m)"), field + 1, limit)
                                         : Printf(TrGrid("dem Trägerende (x = %.2lf m)"), limit);
    LeftOutside left;
    left.index = i;
    const std::string row = TrGrid("Zeile") + " " + std::to_string(RowOfLoad(static_cast<int>(i))) + ": ";
    if (now.point || now.start >= limit - kBeyondEndTolerance) {
      left.remove = true;
      left.reason = row + Printf(TrGrid("Die Last liegt hinter %s und wird gelöscht."), behind.c_str());
    } else {
      left.length = limit - now.start;
      left.reason = row + Printf(TrGrid("Die Last reicht über %s hinaus und wird dort abgeschnitten (Länge "
                                        "%.2lf m statt %.2lf m)."),
                                 where.c_str(), left.length, now.end - now.start);
    }
    out.push_back(std::move(left));
  }
  return out;
}

void CutLoad(CLoad& l, double length) {
  const double before = l.length.GetValue();
  if (l.ltype == 1 && before > 0.0) {
    const double v0 = l.val0.GetValue(), v1 = l.val1.GetValue();
    l.val1 = CDouble(v0 + (v1 - v0) * length / before);
  }
  l.length = CDouble(length);
}

std::string FieldRemovedReason(int index, int field) {
  return TrGrid("Zeile") + " " + std::to_string(RowOfLoad(index)) + ": " +
         Printf(TrGrid("Die Last steht auf dem gelöschten Feld %d."), field + 1);
}

void RemoveLoads(std::vector<CLoad>& loads, const std::vector<std::size_t>& places) {
  std::size_t out = 0, next = 0;
  for (std::size_t i = 0; i < loads.size(); ++i) {
    if (next < places.size() && places[next] == i) {
      ++next;
      continue;
    }
    if (out != i) loads[out] = std::move(loads[i]);
    ++out;
  }
  loads.resize(out);
}

std::optional<double> ParseNormalForce(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c == ',') c = '.';
  const std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return std::nullopt;
  s = s.substr(b, s.find_last_not_of(" \t") - b + 1);
  // Only decimal notation: no hexadecimal, no "inf" or "nan".
  if (s.find_first_not_of("0123456789+-.eE") != std::string::npos) return std::nullopt;
  errno = 0;
  char* stop = nullptr;
  const double v = std::strtod(s.c_str(), &stop);
  if (stop != s.c_str() + s.size() || errno != 0 || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string NormalForceText(double kN) { return fmt::format("{:.2f}", kN); }

std::string NormalForceRefused(std::string_view text) {
  return TrPage("Keine Zahl:") + " „" + std::string(text) + "“. " + TrPage("Die konstante Normalkraft bleibt unverändert.");
}

std::optional<int> CombinationCodeIndex(int norm) {
  switch (norm) {
    case 0: return 0;   // "DIN 1055-100"
    case 1: return 3;   // "EC"
    case 2: return 2;   // "SIA 260:2003"
    case 10: return 4;  // "EC_NAD": the German annex has its own
    case 11: case 12: return 3;
    default: return std::nullopt;
  }
}

std::string ActionAssignmentProblem(const std::vector<int>& actionOfCase) {
  for (std::size_t i = 0; i < actionOfCase.size(); ++i)
    if (actionOfCase[i] <= 0)
      return Printf(TrPage("Bitte dem Lastfall %d eine Einwirkung zuordnen."), static_cast<int>(i + 1));
  if (actionOfCase.empty()) return TrPage("Bitte allen Lastfällen eine Einwirkung zuordnen.");
  return {};
}

int HighestLoadCase(const std::vector<CLoad>& loads) {
  int m = 0;
  for (const CLoad& l : loads) m = std::max(m, l.lc);
  return m;
}

bool FollowLoadCaseCount(CGrumData& data, bool growOnly) {
  int m = 0;
  for (const CLoad& l : data.Lasten)
    if (l.lc <= grum::beam::data::kMaxLoadCases) m = std::max(m, l.lc);
  if (m == data.maxLF || (growOnly && m < data.maxLF)) return false;
  // A load case the combinations name stays, empty: lowering the count
  // below it would leave rules that no calculation reads.
  if (m < data.maxLF) m = std::max(m, std::min(data.HighestLoadCaseInCombinations(), data.maxLF));
  if (m == data.maxLF) return false;
  data.maxLF = m;
  data.LKErstellen = CGrumData::kLoadCaseCountChanged;
  return true;
}

std::string LoadCaseProblem(int lc) {
  if (lc < 1) return TrGrid("Der Lastfall muss mindestens 1 sein.");
  if (lc > grum::beam::data::kMaxLoadCases)
    return Printf(TrGrid("Der Lastfall darf höchstens %d sein: mehr Lastfälle kann die Berechnung nicht aufnehmen."),
                  grum::beam::data::kMaxLoadCases);
  return {};
}

std::string StoredLoadCaseProblem(const CGrumData& data) {
  namespace bt = grum::beam::build_text;
  if (data.maxLF > grum::beam::data::kMaxLoadCases) return grum::beam::FormatBuildText(bt::kLoadCaseCount, data.maxLF);
  for (std::size_t i = 0; i < data.Lasten.size(); ++i)
    if (data.Lasten[i].lc > grum::beam::data::kMaxLoadCases)
      return grum::beam::FormatBuildText(bt::kLoadCase, static_cast<int>(i + 1), data.Lasten[i].lc, data.maxLF);
  return {};
}

int ShownLoadCases(int maxLF) { return std::clamp(maxLF, 0, grum::beam::data::kMaxLoadCases); }

std::string LoadLimitMessage() {
  return Printf(TrGrid("Die Position kann höchstens %d Lasten aufnehmen; weitere Zeilen werden nicht angelegt."),
                grum::beam::data::kMaxLoads);
}

std::string FieldLimitMessage() {
  return Printf(TrGrid("Der Träger kann höchstens %d Felder haben; weitere Zeilen werden nicht angelegt."),
                grum::beam::data::kMaxFields);
}

std::string FormAnewQuestion(const std::string& formed, const std::string& code) {
  const auto tr = [](std::string_view german) { return TrPage(std::string(german).c_str()); };
  return grum::loc::FormatTranslated(tr,
                                     "Die von Hand geänderten Lastkombinationen sind nach {} gebildet, die "
                                     "Bemessungsnorm verlangt {}. Sollen sie nach {} neu gebildet werden?\n"
                                     "Nein: sie bleiben, wie sie sind, und gelten als nach {} gebildet.",
                                     formed, code, code, code);
}

void ActionDialogEnded(CGrumData& data, bool confirmed, int combinations) {
  if (!confirmed) return;
  data.maxLK = combinations;
  data.LKErstellen = 0;
}

bool ActionsOfLoadCasesChanged(const std::vector<CLKData::LK_LastfallType>& before,
                               const std::vector<CLKData::LK_LastfallType>& after) {
  for (const CLKData::LK_LastfallType& a : after)
    for (const CLKData::LK_LastfallType& b : before)
      if (a.lf == b.lf && a.einw != b.einw) return true;
  return false;
}

bool NamesUndefinedAction(const CLKData& lk) {
  return std::any_of(lk.lastfaelle.begin(), lk.lastfaelle.end(), [&lk](const CLKData::LK_LastfallType& c) {
    return c.einw >= 1 && std::none_of(lk.einwirkungen.begin(), lk.einwirkungen.end(), [&c](const CLKData::LK_EinwType& e) {
             return e.einw == c.einw && e.indexGruppeHHHH >= 0;
           });
  });
}

std::string ResultsBlockedMessage(const CGrumData& data) {
  if (data.LKErstellen == 0) return {};
  if (data.LKErstellen == CGrumData::kActionsOfLoadCasesChanged)
    return LOC_Translate("ZEP Eingabe", "pendix_i_grum", "CGrumDlg",
                         "Die Zuordnung der Lastfälle zu den Einwirkungen hat sich geändert.\nBitte die "
                         "Einwirkungskombinationen neu bilden.");
  return LOC_Translate("ZEP Eingabe", "pendix_i_grum", "CGrumDlg",
                       "Die Anzahl der Lastfälle hat sich geändert.\nBitte die Einwirkungskombinationen neu bilden.");
}

}  // namespace grum::dialogs
