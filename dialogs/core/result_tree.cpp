#include "dialogs/core/result_tree.h"

#include <algorithm>
#include <string>
#include <string_view>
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

namespace {
// The labels of the tree, each translated once: thousands of combinations
// would translate them eight times each.
struct Labels {
  std::string cases = Tr("Lastfälle"), oneCase = Tr("Lastfall");
  std::string combs = Tr("Lastkollektive"), oneComb = Tr("Lastkollektiv"), ext = Tr("extremum");
  std::vector<std::string> caseQuantities, combQuantities;
  Labels() {
    for (const char* q : kCaseQuantities) caseQuantities.push_back(Tr(q));
    for (const char* q : kCombQuantities) combQuantities.push_back(Tr(q));
  }
};

// The path of a heading: load case `group / 10` for a group below 10000,
// else combination `group / 10000`, the one after the last the extremum.
std::string HeadingPath(const ResultTreeInput& in, const Labels& l, int group) {
  const int n = static_cast<int>(in.situations.size());
  if (group < 10000) return l.cases + " \\" + l.oneCase + " [" + std::to_string(group / 10) + "] ";
  const int c = group / 10000;
  if (c > n) return l.combs + " \\" + l.oneComb + " " + l.ext + " ";
  return l.combs + " \\" + l.oneComb + " [" + std::to_string(c) + "]," + in.situations[c - 1] + " ";
}

// The quantities k (with the extremum's tag) a heading lists.
template <class Each>
void EachQuantity(const ResultTreeInput& in, int group, Each each) {
  const int n = static_cast<int>(in.situations.size());
  if (group < 10000) {
    for (int k = 1; k <= 7; ++k)
      if (k != 5 || in.bedded) each(k, std::string_view());  // no soil pressure without bedding
    return;
  }
  const int c = group / 10000;
  if (c <= n) {
    const std::string& sit = in.situations[c - 1];
    for (int k = 1; k <= 8; ++k)
      if ((k != 5 || in.bedded) && (!in.relevantOnly || Relevant(k, sit, in.norm, in.gz2))) each(k, std::string_view());
    return;
  }
  const std::string design = DesignTag(in.situations);
  for (int k = 1; k <= 8; ++k) {
    if (k == 1 || k == 2) {
      each(k, std::string_view("Ed,perm"));
    } else if (k == 5) {
      if (!in.bedded || !ExtremumHasSoilPressure(in.norm)) continue;
      const std::string tag = SoilPressureTag(in.norm, in.gz2);
      each(k, std::string_view(tag));
    } else {
      each(k, std::string_view(design));
    }
  }
}

void AppendEntries(const ResultTreeInput& in, const Labels& l, int group, const std::string& heading,
                   std::vector<ResultEntry>& out) {
  const std::vector<std::string>& names = group < 10000 ? l.caseQuantities : l.combQuantities;
  EachQuantity(in, group, [&](int k, std::string_view tag) {
    std::string path = heading + "\\" + names[k - 1];
    if (group >= 10000 && group / 10000 > static_cast<int>(in.situations.size())) path.append("[").append(tag).append("]");
    out.push_back({std::move(path), group + k});
  });
}

// The headings in their order: load cases, combinations, the extremum. A
// combination the filter leaves nothing of (a rare one without bedding) is
// left out: a heading that opens onto nothing reads as a fault.
template <class Each>
void EachHeading(const ResultTreeInput& in, Each each) {
  for (int lf = 1; lf <= in.loadCases; ++lf) each(10 * lf);
  const int n = static_cast<int>(in.situations.size());
  for (int c = 1; c <= n + 1; ++c) {
    bool shown = !in.relevantOnly || c > n;
    if (!shown) EachQuantity(in, 10000 * c, [&](int, std::string_view) { shown = true; });
    if (shown) each(10000 * c);
  }
}

// The first combination's deformation that is listed; empty for none.
std::string FirstDeformation(const ResultTreeInput& in, const Labels& l) {
  const int n = static_cast<int>(in.situations.size());
  for (int c = 1; c <= n; ++c)
    if (!in.relevantOnly || Relevant(1, in.situations[c - 1], in.norm, in.gz2))
      return HeadingPath(in, l, 10000 * c) + "\\" + l.combQuantities[0];
  return {};
}
}  // namespace

ResultTree BuildResultTree(const ResultTreeInput& in) {
  ResultTree t;
  const Labels l;
  t.entries.reserve(static_cast<std::size_t>(in.loadCases) * 8 + in.situations.size() * 9 + 10);
  EachHeading(in, [&](int group) {
    std::string heading = HeadingPath(in, l, group);
    t.entries.push_back({heading, 0});
    AppendEntries(in, l, group, heading, t.entries);
  });
  t.selectPath = FirstDeformation(in, l);
  return t;
}

ResultHeadings BuildResultHeadings(const ResultTreeInput& in) {
  ResultHeadings h;
  const Labels l;
  h.headings.reserve(static_cast<std::size_t>(in.loadCases) + in.situations.size() + 1);
  EachHeading(in, [&](int group) {
    int count = 0;
    EachQuantity(in, group, [&](int, std::string_view) { ++count; });
    h.headings.push_back({HeadingPath(in, l, group), group, count});
  });
  h.selectPath = FirstDeformation(in, l);
  return h;
}

std::vector<ResultEntry> HeadingEntries(const ResultTreeInput& in, int group) {
  const Labels l;
  std::vector<ResultEntry> out;
  AppendEntries(in, l, group, HeadingPath(in, l, group), out);
  return out;
}

std::string ResultCaption(const std::string& caption, const std::vector<double>& values,
                          const std::string& missing) {
  // A result that does not exist is said to be missing: zeros would read as
  // a calculated beam that carries nothing.
  if (values.empty())
    return (caption.empty() ? caption : caption + "\r\n") + (missing.empty() ? std::string(kNoResultText) : missing);
  const double mx = *std::max_element(values.begin(), values.end());
  const double mn = *std::min_element(values.begin(), values.end());
  // The report's rule for numbers: a value that rounds to zero prints as
  // "0.00", never "-0.00".
  return caption + "\r\nmax = " + grum::rtf::FormatFixed(mx, 2) + "\r\nmin =  " + grum::rtf::FormatFixed(mn, 2);
}

}  // namespace grum::dialogs
