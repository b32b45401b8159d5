// The entries of the results page's tree without a toolkit: their paths
// (parts separated by "\") and the selection codes the model reads, and the
// caption of a selected result with its extremes.
#pragma once

#include <string>
#include <vector>

namespace grum::dialogs {

struct ResultEntry {
  std::string path;
  int code = 0;  // 0: a folder without a curve of its own
};

struct ResultTreeInput {
  int loadCases = 0;                    // maxLF
  std::vector<std::string> situations;  // design situation of each combination, in order
  int norm = 0;                         // design code
  bool gz2 = false;                     // the bedding's soil-pressure flag m_id_GZ2
  bool bedded = true;                   // a bedding section exists: soil pressure is a result
  bool relevantOnly = false;            // "ShowResRel"
  bool operator==(const ResultTreeInput&) const = default;
};

struct ResultTree {
  std::vector<ResultEntry> entries;  // in insertion order, parents before their entries
  std::string selectPath;            // the entry selected after filling; empty for none
};

ResultTree BuildResultTree(const ResultTreeInput& in);

// The same tree in two steps, for thousands of combinations: the headings
// of the load cases, the combinations and the extremum (each a path of two
// parts, in the tree's order) now, a heading's entries when it is opened.
struct ResultHeading {
  std::string path;
  int group = 0;  // the codes of its entries are group + k
  int entries = 0;
};
struct ResultHeadings {
  std::vector<ResultHeading> headings;
  std::string selectPath;  // as BuildResultTree's
};
ResultHeadings BuildResultHeadings(const ResultTreeInput& in);
// The entries below the heading of `group`, as BuildResultTree lists them.
std::vector<ResultEntry> HeadingEntries(const ResultTreeInput& in, int group);

// Whether the extremum offers the soil pressure (k = 5) for a design code,
// and the situation it is tagged with.
bool ExtremumHasSoilPressure(int norm);
std::string SoilPressureTag(int norm, bool gz2);

// What the page shows for a result that has no values.
inline constexpr const char* kNoResultText =
    "Keine Ergebnisse vorhanden: die Position ist mit dieser Eingabe nicht berechnet. Bitte berechnen.";

// Caption + "\r\nmax = %.2lf" + "\r\nmin =  %.2lf". The extremes run over
// the curve's values from its first one; an empty curve shows the caption
// and why it is empty (`missing`; kNoResultText when not given) instead.
std::string ResultCaption(const std::string& caption, const std::vector<double>& values,
                          const std::string& missing = {});

}  // namespace grum::dialogs
