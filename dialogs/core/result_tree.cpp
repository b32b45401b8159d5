#include "dialogs/core/result_tree.h"

#include <algorithm>
#include <string>
#include <vector>

#include "beam/data/soil_situation.h"
#include "platform/loc/loc.h"
#include "platform/rtf/rtf_text.h"

namespace grum::dialogs {

namespace {
std::string Tr(const char* text) { return LOC_Translate("ZEP Eingabe", "pendix_i_grum", "CGrumResultDlg", text); }

const char* const kCaseQuantities[7] = {"Verformung", "Verdrehung", "Moment", "Querkraft",
                                        "Bodenpressung", "Auflagerkraft Az", "Auflagermoment AMy"};
const char* const kCombQuantities[8] = {"Verformung", "Verdrehung", "Moment", "Querkraft",
                                        "Bodenpressung", "As unten", "As oben", "Schubbewehrung"};

// Whether quantity k of a combination belongs to its situation.
bool Relevant(int k, const std::string& situation, int norm, bool gz2) {
  if (k == 1 || k == 2) return situation == "Ed,perm";
  if (k == 5) return grum::beam::data::FeedsSoilPressure(situation, norm, gz2);
  return situation == "Ed" || situation == "Ed,A";
}

// The design situations the combinations have, as the report's captions of
// a design envelope name them (without a design combination: "Ed").
std::string DesignTag(const std::vector<std::string>& situations) {
  const bool persistent = std::find(situations.begin(), situations.end(), "Ed") != situations.end();
  const bool accidental = std::find(situations.begin(), situations.end(), "Ed,A") != situations.end();
  if (persistent && accidental) return "Ed / Ed,A";
  return accidental ? "Ed,A" : "Ed";
}
}  // namespace

bool ExtremumHasSoilPressure(int norm) { return *grum::beam::data::SoilPressureSituation(norm, false) != '\0'; }

std::string SoilPressureTag(int norm, bool gz2) { return grum::beam::data::SoilPressureSituation(norm, gz2); }

ResultTree BuildResultTree(const ResultTreeInput& in) {
  ResultTree t;
  // Thousands of combinations: each label translated once, each path
  // joined from its parts.
  const auto labels = [](const char* const* names, int n) {
    std::vector<std::string> out;
    for (int k = 0; k < n; ++k) out.push_back(Tr(names[k]));
    return out;
  };
  const std::vector<std::string> caseLabels = labels(kCaseQuantities, 7), combLabels = labels(kCombQuantities, 8);
  const int n = static_cast<int>(in.situations.size());
  t.entries.reserve(static_cast<std::size_t>(in.loadCases) * 8 + static_cast<std::size_t>(n) * 9 + 10);
  const std::string cases = Tr("Lastfälle"), oneCase = Tr("Lastfall");
  for (int lf = 1; lf <= in.loadCases; ++lf) {
    const std::string heading = cases + " \\" + oneCase + " [" + std::to_string(lf) + "] ";
    t.entries.push_back({heading, 0});
    for (int k = 1; k <= 7; ++k) t.entries.push_back({heading + "\\" + caseLabels[k - 1], 10 * lf + k});
  }
  const std::string combs = Tr("Lastkollektive"), oneComb = Tr("Lastkollektiv");
  for (int c = 1; c <= n; ++c) {
    const std::string& sit = in.situations[c - 1];
    const std::string heading = combs + " \\" + oneComb + " [" + std::to_string(c) + "]," + sit + " ";
    t.entries.push_back({heading, 0});
    for (int k = 1; k <= 8; ++k) {
      if (in.relevantOnly && !Relevant(k, sit, in.norm, in.gz2)) continue;
      std::string path = heading + "\\" + combLabels[k - 1];
      if (k == 1 && t.selectPath.empty()) t.selectPath = path;
      t.entries.push_back({std::move(path), 10000 * c + k});
    }
  }
  const std::string ext = Tr("extremum");
  t.entries.push_back({combs + " \\" + oneComb + " " + ext + " ", 0});
  for (int k = 1; k <= 8; ++k) {
    std::string tag;
    if (k == 1 || k == 2) {
      tag = "Ed,perm";
    } else if (k == 5) {
      if (!ExtremumHasSoilPressure(in.norm)) continue;
      tag = SoilPressureTag(in.norm, in.gz2);
    } else {
      tag = DesignTag(in.situations);
    }
    t.entries.push_back(
        {combs + " \\" + oneComb + " " + ext + " \\" + Tr(kCombQuantities[k - 1]) + "[" + tag + "]",
         10000 * (n + 1) + k});
  }
  return t;
}

std::string ResultCaption(const std::string& caption, const std::vector<double>& values) {
  // A result that does not exist is said to be missing: zeros would read as
  // a calculated beam that carries nothing.
  if (values.empty()) return (caption.empty() ? caption : caption + "\r\n") + kNoResultText;
  const double mx = *std::max_element(values.begin(), values.end());
  const double mn = *std::min_element(values.begin(), values.end());
  // The report's rule for numbers: a value that rounds to zero prints as
  // "0.00", never "-0.00".
  return caption + "\r\nmax = " + grum::rtf::FormatFixed(mx, 2) + "\r\nmin =  " + grum::rtf::FormatFixed(mn, 2);
}

}  // namespace grum::dialogs
