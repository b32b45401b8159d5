// The results page's tree without a window: paths and selection codes of
// load cases, combinations and the extremum, and the caption's extremes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "dialogs/core/result_tree.h"

namespace grum::dialogs {
namespace {

std::map<std::string, int> ByPath(const ResultTree& t) {
  std::map<std::string, int> m;
  for (const ResultEntry& e : t.entries) m[e.path] = e.code;
  return m;
}

std::vector<int> Codes(const ResultTree& t) {
  std::vector<int> c;
  for (const ResultEntry& e : t.entries)
    if (e.code != 0) c.push_back(e.code);
  return c;
}

TEST(ResultTree, LoadCasesCombinationsAndTheExtremumCarryTheirCodes) {
  ResultTreeInput in;
  in.loadCases = 2;
  in.situations = {"Ed", "Ed,perm"};
  const ResultTree t = BuildResultTree(in);
  const std::vector<int> expected = {11,    12,    13,    14,    15,    16,    17,    21,    22,    23,   24,
                                     25,    26,    27,    10001, 10002, 10003, 10004, 10005, 10006, 10007, 10008,
                                     20001, 20002, 20003, 20004, 20005, 20006, 20007, 20008, 30001, 30002, 30003,
                                     30004, 30005, 30006, 30007, 30008};
  EXPECT_EQ(Codes(t), expected);
  const auto paths = ByPath(t);
  struct Case {
    const char* path;
    int code;
  };
  const Case cases[] = {
      {"Lastfälle \\Lastfall [1] ", 0},
      {"Lastfälle \\Lastfall [1] \\Verformung", 11},
      {"Lastfälle \\Lastfall [1] \\Auflagermoment AMy", 17},
      {"Lastfälle \\Lastfall [2] \\Auflagerkraft Az", 26},
      {"Lastkollektive \\Lastkollektiv [1],Ed ", 0},
      {"Lastkollektive \\Lastkollektiv [1],Ed \\Schubbewehrung", 10008},
      {"Lastkollektive \\Lastkollektiv [2],Ed,perm \\As unten", 20006},
      {"Lastkollektive \\Lastkollektiv extremum ", 0},
      {"Lastkollektive \\Lastkollektiv extremum \\Verformung[Ed,perm]", 30001},
      {"Lastkollektive \\Lastkollektiv extremum \\Moment[Ed]", 30003},
      {"Lastkollektive \\Lastkollektiv extremum \\Bodenpressung[GZ 2]", 30005},
      {"Lastkollektive \\Lastkollektiv extremum \\Schubbewehrung[Ed]", 30008},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(paths.count(c.path)) << c.path;
    EXPECT_EQ(paths.at(c.path), c.code) << c.path;
  }
  // All eight entries shown: the first combination's deformation is selected.
  EXPECT_EQ(t.selectPath, "Lastkollektive \\Lastkollektiv [1],Ed \\Verformung");
  // Every entry's parent comes before it.
  for (size_t i = 0; i < t.entries.size(); ++i) {
    const std::string& p = t.entries[i].path;
    if (t.entries[i].code == 0) continue;
    const std::string parent = p.substr(0, p.rfind('\\'));
    bool seen = false;
    for (size_t j = 0; j < i; ++j) seen = seen || t.entries[j].path == parent;
    EXPECT_TRUE(seen) << p;
  }
}

TEST(ResultTree, WithoutCombinationsTheExtremumHasCodes10001To10008AndNothingIsSelected) {
  ResultTreeInput in;
  in.loadCases = 1;
  const ResultTree t = BuildResultTree(in);
  EXPECT_EQ(Codes(t), (std::vector<int>{11, 12, 13, 14, 15, 16, 17, 10001, 10002, 10003, 10004, 10005, 10006, 10007,
                                        10008}));
  EXPECT_EQ(t.selectPath, "");
}

TEST(ResultTree, RelevantOnlyShowsWhatTheSituationChecks) {
  ResultTreeInput in;
  in.loadCases = 1;
  in.situations = {"Ed", "Ed,perm", "GZ 2", "Ed,perm", "Ed,rare"};
  in.relevantOnly = true;
  in.norm = 0;
  const ResultTree t = BuildResultTree(in);
  std::vector<int> combos;
  for (int code : Codes(t))
    if (code > 10000 && code < 60000) combos.push_back(code);
  EXPECT_EQ(combos, (std::vector<int>{10003, 10004, 10006, 10007, 10008, 20001, 20002, 30005, 40001, 40002}));
  // The first "Ed,perm" combination's deformation is selected.
  EXPECT_EQ(t.selectPath, "Lastkollektive \\Lastkollektiv [2],Ed,perm \\Verformung");
  // Under EC2 "Ed,rare" is the soil-pressure situation.
  in.norm = 1;
  const auto ec2 = Codes(BuildResultTree(in));
  EXPECT_NE(std::find(ec2.begin(), ec2.end(), 50005), ec2.end());
}

TEST(ResultTree, TheExtremumsSoilPressureFollowsTheDesignCode) {
  struct Case {
    int norm;
    bool gz2;
    const char* tag;  // nullptr: no soil-pressure entry
  };
  const Case cases[] = {
      {0, false, "GZ 2"},       {0, true, "GZ 1B1"},     {2, false, "GZ 2"},       {2, true, "GZ 1B1"},
      {1, false, "Ed,rare"},    {1, true, "STR,GEO 1"},  {10, false, "GZ 2"},      {10, true, "STR,GEO 1"},
      // The French and British annexes combine as EC2 does: "Ed,rare" is their soil's situation.
      {11, false, "Ed,rare"},   {11, true, "STR,GEO 1"}, {12, false, "Ed,rare"},   {12, true, "STR,GEO 1"},
      {3, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.norm * 10 + c.gz2);
    ResultTreeInput in;
    in.situations = {"Ed"};
    in.norm = c.norm;
    in.gz2 = c.gz2;
    const auto paths = ByPath(BuildResultTree(in));
    const std::string base = "Lastkollektive \\Lastkollektiv extremum \\Bodenpressung[";
    if (c.tag) {
      ASSERT_TRUE(paths.count(base + c.tag + "]"));
      EXPECT_EQ(paths.at(base + c.tag + "]"), 20005);
    } else {
      for (const auto& [path, code] : paths) EXPECT_NE(code, 20005) << path;
    }
  }
}

// A beam on supports alone has no soil under it: the tree offers no soil
// pressure (load cases, combinations, extremum), as the report prints none,
// rather than a curve of zeros; a bedded beam offers it everywhere.
TEST(ResultTree, SoilPressureOnlyForABeddedBeam) {
  for (const bool bedded : {true, false}) {
    SCOPED_TRACE(bedded ? "bedded" : "on supports");
    ResultTreeInput in;
    in.loadCases = 2;
    in.situations = {"Ed", "GZ 2"};
    in.norm = 0;
    in.bedded = bedded;
    std::vector<int> soil;
    for (const ResultEntry& e : BuildResultTree(in).entries)
      if (e.path.find("Bodenpressung") != std::string::npos) soil.push_back(e.code);
    // Load case n: 10 n + 5; combination c: 10000 c + 5; the extremum after them.
    const std::vector<int> expected = bedded ? std::vector<int>{15, 25, 10005, 20005, 30005} : std::vector<int>{};
    EXPECT_EQ(soil, expected);
  }
}

TEST(ResultTree, TheExtremumNamesOnlyTheDesignSituationsThePositionHas) {
  // As the report's captions: "Ed" and "Ed,A" together only when both occur.
  struct Case {
    std::vector<std::string> situations;
    const char* tag;
  };
  const Case cases[] = {
      {{"Ed", "Ed,perm"}, "Ed"},
      {{"Ed,A", "GZ 2"}, "Ed,A"},
      {{"Ed,A", "Ed", "Ed,perm"}, "Ed / Ed,A"},
      {{"Ed,perm"}, "Ed"},
  };
  for (const Case& c : cases) {
    ResultTreeInput in;
    in.loadCases = 1;
    in.situations = c.situations;
    const auto paths = ByPath(BuildResultTree(in));
    for (const char* quantity : {"Moment", "Querkraft", "As unten", "As oben", "Schubbewehrung"}) {
      const std::string path = std::string("Lastkollektive \\Lastkollektiv extremum \\") + quantity + "[" + c.tag + "]";
      EXPECT_EQ(paths.count(path), 1u) << path;
    }
    for (const auto& [path, code] : paths) EXPECT_EQ(path.find("Ed Ed,A"), std::string::npos) << path;
  }
}

// The page makes a heading's entries when it is opened: the headings with
// the entries of each, one after the other, are the whole tree, and the
// same entry is selected.
TEST(ResultTree, TheHeadingsWithTheirEntriesAreTheWholeTree) {
  struct Case {
    int loadCases;
    std::vector<std::string> situations;
    int norm;
    bool relevantOnly;
  };
  const Case cases[] = {
      {2, {"Ed", "Ed,perm"}, 0, false},
      {1, {"Ed", "Ed,perm", "GZ 2", "Ed,perm", "Ed,rare"}, 0, true},  // a heading with nothing to show
      {1, {"Ed", "Ed,perm", "GZ 2", "Ed,perm", "Ed,rare"}, 1, true},
      {3, {"Ed,A", "Ed"}, 11, false},
      {0, {}, 0, false},  // only the extremum
  };
  for (const Case& c : cases) {
    ResultTreeInput in;
    in.loadCases = c.loadCases;
    in.situations = c.situations;
    in.norm = c.norm;
    in.relevantOnly = c.relevantOnly;
    SCOPED_TRACE(testing::Message() << c.loadCases << " load cases, " << c.situations.size() << " combinations, code "
                                    << c.norm << (c.relevantOnly ? ", relevant only" : ""));
    const ResultTree whole = BuildResultTree(in);
    const ResultHeadings h = BuildResultHeadings(in);
    std::vector<std::pair<std::string, int>> joined, expected;
    for (const ResultHeading& heading : h.headings) {
      joined.emplace_back(heading.path, 0);
      const std::vector<ResultEntry> entries = HeadingEntries(in, heading.group);
      EXPECT_EQ(static_cast<int>(entries.size()), heading.entries) << heading.path;
      for (const ResultEntry& e : entries) {
        EXPECT_EQ(e.path.rfind(heading.path + "\\", 0), 0u) << e.path << " below " << heading.path;
        joined.emplace_back(e.path, e.code);
      }
    }
    for (const ResultEntry& e : whole.entries) expected.emplace_back(e.path, e.code);
    EXPECT_EQ(joined, expected);
    EXPECT_EQ(h.selectPath, whole.selectPath);
  }
}

// Under the filter a combination none of whose results belongs to a check
// of its situation shows nothing: its heading is left out, in the whole
// tree and among the headings made first. "Ed,rare" is the soil-pressure
// situation under EC2 (code 1), not under DIN 1045-1 (code 0); soil
// pressure exists only with bedding.
TEST(ResultTree, UnderTheFilterACombinationWithNothingToShowIsLeftOut) {
  struct Case {
    int norm;
    bool bedded, relevantOnly, rareListed;
  };
  const Case cases[] = {
      {0, false, true, false}, {0, true, true, false}, {1, false, true, false},
      {1, true, true, true},   {0, false, false, true}, {1, false, false, true},
  };
  const std::string rare = "Lastkollektive \\Lastkollektiv [2],Ed,rare ";
  for (const Case& c : cases) {
    ResultTreeInput in;
    in.loadCases = 1;
    in.situations = {"Ed", "Ed,rare", "Ed,perm"};
    in.norm = c.norm;
    in.bedded = c.bedded;
    in.relevantOnly = c.relevantOnly;
    SCOPED_TRACE(testing::Message() << "code " << c.norm << (c.bedded ? ", bedded" : "")
                                    << (c.relevantOnly ? ", relevant only" : ""));
    const ResultTree whole = BuildResultTree(in);
    std::vector<std::string> headings;
    for (const ResultEntry& e : whole.entries)
      if (e.code == 0) headings.push_back(e.path);
    EXPECT_EQ(std::find(headings.begin(), headings.end(), rare) != headings.end(), c.rareListed);
    std::vector<std::string> first;
    for (const ResultHeading& h : BuildResultHeadings(in).headings) {
      EXPECT_GT(h.entries, 0) << h.path;
      first.push_back(h.path);
    }
    EXPECT_EQ(first, headings);
    // The others stay: the load case, "Ed", "Ed,perm" and the extremum.
    EXPECT_EQ(headings.size(), c.rareListed ? 5u : 4u);
  }
}

TEST(ResultTree, TheCaptionShowsTheExtremesOfTheCurveFromItsFirstValue) {
  struct Case {
    std::vector<double> values;
    const char* max;
    const char* min;
  };
  const Case cases[] = {
      {{0.0, 12.25, -3.5, 4.0}, "max = 12.25", "min =  -3.50"},
      // All values below zero: the maximum is the largest of them, not 0.
      {{-7.0, -2.126, -9.5}, "max = -2.13", "min =  -9.50"},
      // All above zero: the minimum is the smallest of them.
      {{3.0, 8.0, 5.5}, "max = 8.00", "min =  3.00"},
      // Beyond the old start values of +-1000000.
      {{2.5e6, 1.5e6}, "max = 2500000.00", "min =  1500000.00"},
  };
  for (const Case& c : cases) {
    const std::string text = ResultCaption("Moment LF 1", c.values);
    EXPECT_EQ(text, std::string("Moment LF 1\r\n") + c.max + "\r\n" + c.min);
  }
  // No values: no result, never zeros.
  EXPECT_EQ(ResultCaption("Moment LF 1", {}), std::string("Moment LF 1\r\n") + kNoResultText);
  EXPECT_EQ(ResultCaption("", {}), kNoResultText);
}

}  // namespace
}  // namespace grum::dialogs
