// What a calculation does to the stored combination code and factors. The
// position's header ("info" "lknorm") sets the code of its combinations
// after they are read, and every write fetches the partial and combination
// factors of that code from the generator. Where the stored combination data
// were made under another code, or hold other factors, the calculation
// replaces them; it says so instead of doing it without a word.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "beam/data/datatext.h"
#include "beam/data/grumdata.h"
#include "beam/entry/exports.h"

namespace {

using Coefficients = CLKData::LK_SicherheitsbeiwerteType;

bool Same(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(a)); }

std::string Number(double v) { return fmt::format("{}", v); }

}  // namespace

std::string CGrumData::CombinationCodeName(int code) {
  static const char* const kNames[] = {"DIN 1055-100", "DIN 18800", "SIA 260:2003", "EC", "EC_NAD", "EC_NAF"};
  if (code >= 0 && code < 6) return kNames[code];
  return fmt::format("{}", code);
}

std::string CGrumData::DescribeCombinationCodeChange(RDoc d) {
  const RElem lu = RIDOZ_GetHandleByPath(d, "input\\lastUeberlagerung");
  if (lu == 0) return {};
  const int storedCode = RIDOZ_GetIntWithDefault(lu, "lknorm", 0);
  // Only where combinations were formed under the stored factors does a
  // replacement leave them beside factors they were not formed with.
  const RElem results = RIDOZ_FindFirstChild(lu, "results");
  if (results == 0 || RIDOZ_FindFirstChild(results, "result") == 0) return {};
  Coefficients stored;
  stored.ReadXML(lu);
  if (stored.kombinationsbeiwerte.empty()) return {};  // nothing stored to replace

  // What the next write stores: the factors of the code in force.
  CLKData now;
  now.norm = lkData.norm;
  now.GInfFactor = lkData.GInfFactor;
  now.psi2_kran = lkData.psi2_kran;
  now.schneeHoehe = lkData.schneeHoehe;
  now.FetchCoefficients();
  const Coefficients& next = now.coefficients;

  std::vector<std::string> changes;
  for (int i = 0; i < Coefficients::kFactorCount; ++i)
    if (!Same(stored.factors[i], next.factors[i]))
      changes.push_back(fmt::format("{} {} → {}", Coefficients::kFactorNames[i], Number(stored.factors[i]),
                                    Number(next.factors[i])));
  bool namesChanged = stored.kombinationsbeiwerte.size() != next.kombinationsbeiwerte.size();
  for (const auto& s : stored.kombinationsbeiwerte) {
    const Coefficients::LK_KombinatationsbeiwerteType* match = nullptr;
    for (const auto& n : next.kombinationsbeiwerte)
      if (n.name == s.name) match = &n;
    if (match == nullptr) {
      namesChanged = true;
      continue;
    }
    const double a[3] = {s.psi0, s.psi1, s.psi2}, b[3] = {match->psi0, match->psi1, match->psi2};
    for (int k = 0; k < 3; ++k)
      if (!Same(a[k], b[k])) changes.push_back(fmt::format("psi{} \"{}\" {} → {}", k, s.name, Number(a[k]), Number(b[k])));
  }
  if (namesChanged)
    changes.push_back(fmt::format("Kategorien ersetzt ({} statt {})", next.kombinationsbeiwerte.size(),
                                  stored.kombinationsbeiwerte.size()));
  if (storedCode == lkData.norm && changes.empty()) return {};

  std::string text;
  if (storedCode != lkData.norm) {
    // A code of the same factors (EC_NAF and EC) changes the code only.
    const char* const form = changes.empty() ? grum::beam::data::text::kCombinationCodeChangedSameFactors
                                             : grum::beam::data::text::kCombinationCodeChanged;
    text = grum::beam::data::TrFormat(grum::beam::data::kSectionData, form,
                                      CombinationCodeName(storedCode).c_str(), storedCode,
                                      CombinationCodeName(lkData.norm).c_str(), lkData.norm, lknorm);
  } else {
    text = grum::beam::data::TrFormat(grum::beam::data::kSectionData, grum::beam::data::text::kCombinationFactorsChanged,
                                      CombinationCodeName(lkData.norm).c_str(), lkData.norm);
  }
  constexpr std::size_t kShown = 8;
  for (std::size_t i = 0; i < changes.size() && i < kShown; ++i) text += (i == 0 ? " " : "; ") + changes[i];
  if (changes.size() > kShown) text += fmt::format("; … ({} Änderungen)", changes.size());
  return text;
}

int CGrumData::CombinationCodeOfDesignCode(int norm) {
  switch (norm) {
    case 0: return 0;
    case 1: case 11: case 12: return 3;
    case 2: return 2;
    case 10: return 4;
    default: return -1;
  }
}

namespace {

// Formed under another code than `code`: results exist and their code is known.
bool FormedUnderOther(const CLKData& lk, int code) {
  return !lk.results.empty() && lk.formedUnderNorm >= 0 && lk.formedUnderNorm != code;
}

}  // namespace

std::string CGrumData::CombinationsOfOtherCodeMessage() const {
  const int code = CombinationCodeOfDesignCode(Norm);
  if (code < 0 || LKManuell == 0 || !FormedUnderOther(lkData, code)) return {};
  return grum::beam::data::TrFormat(grum::beam::data::kSectionData, grum::beam::data::text::kManualCombinationsOfOtherCode,
                                    CombinationCodeName(lkData.formedUnderNorm).c_str(),
                                    grum::entry::DesignCodeName(Norm).c_str(), CombinationCodeName(code).c_str());
}

bool CGrumData::FollowCombinationCode() {
  namespace bd = grum::beam::data;
  const int code = CombinationCodeOfDesignCode(Norm);
  // Without combinations their code says nothing yet: the next forming sets it.
  if (code < 0 || lkData.results.empty()) return true;
  const bool otherCode = FormedUnderOther(lkData, code);
  const bool otherRules = otherCode || lkData.formedWithOtherFactors;
  // Rules changed by hand under another code stop the input check, which says
  // so: nothing is calculated under either code.
  const bool stops = otherCode && LKManuell != 0;
  if (lkData.norm != code && !stops)
    bd::Show(bd::TrFormat(bd::kSectionData, bd::text::kCodesDisagree, grum::entry::DesignCodeName(Norm).c_str(),
                          CombinationCodeName(code).c_str(), CombinationCodeName(lkData.norm).c_str(),
                          CombinationCodeName(code).c_str()));
  // Rules changed by hand are the engineer's: the input check stops at them.
  if (!otherRules || LKManuell != 0) {
    if (lkData.norm != code) MapLoadCasesToActions(code);
    // The engineer's rules stand beside the factors in force.
    lkData.formedWithOtherFactors = false;
    return true;
  }
  const int before = lkData.formedUnderNorm;
  if (!CBettung::CheckLoadCases(*this)) return false;
  if (otherCode)
    bd::Show(bd::TrFormat(bd::kSectionData, bd::text::kCombinationsFormedAnew, CombinationCodeName(before).c_str(),
                          CombinationCodeName(code).c_str(), maxLK));
  else
    bd::Show(bd::TrFormat(bd::kSectionData, bd::text::kCombinationsFormedAnewFactors,
                          CombinationCodeName(code).c_str(), maxLK));
  return true;
}

void CGrumData::TakeCombinationCodeOfDesignCode() {
  const int code = CombinationCodeOfDesignCode(Norm);
  // Without combinations the next forming takes the code anyway.
  if (code < 0 || lkData.results.empty() || lkData.norm == code) return;
  MapLoadCasesToActions(code);
  if (LKManuell == 0 && FormedUnderOther(lkData, code)) CBettung::CheckLoadCases(*this);
}

void CGrumData::FormDueGeneratedCombinations() {
  if (LKErstellen != 1 || LKManuell != 0 || maxLF < 1) return;
  const auto& cases = lkData.lastfaelle;
  for (int lf = 1; lf <= maxLF; ++lf)
    if (std::none_of(cases.begin(), cases.end(),
                     [lf](const CLKData::LK_LastfallType& c) { return c.lf == lf && c.einw >= 1; }))
      return;
  if (CBettung::CheckLoadCases(*this)) LKErstellen = 0;
}

void CGrumData::SilentCalc() {
  // A refusal has said why; the input check then stops the run.
  FormDueGeneratedCombinations();
  FollowCombinationCode();
  // A run the input check stops changes nothing it could describe.
  if (CombinationsOfOtherCodeMessage().empty()) {
    const std::string change = DescribeCombinationCodeChange(doc);
    if (!change.empty()) grum::beam::data::Show(change);
  }
  CBaseData::SilentCalc();
}
