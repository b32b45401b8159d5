// The load page's rules without a window: the load table's rows, columns and
// cells per load type, a new load's defaults, node captions, the checks of
// the loads, the normal force, the combination code and when the actions
// must be formed anew.
#include <gtest/gtest.h>

#include <set>

#include "dialogs/core/load_rules.h"

namespace grum::dialogs {
namespace {

CLoad Load(int type, int node, double offset, double length, int lc = 1) {
  CLoad l;
  l.ltype = type;
  l.node = node;
  l.offset = offset;
  l.length = length;
  l.lc = lc;
  l.bHasDirection = 1;
  l.direction = 2;
  return l;
}

TEST(LoadRules, RowsColumnsAndOfferedTypes) {
  // No load: the header and the entry row.
  EXPECT_EQ(LoadRowCount(0), 2);
  EXPECT_TRUE(IsEntryRow(1, 0));
  EXPECT_FALSE(IsLoadRow(1, 0));
  // Three loads in rows 1..3, the entry row 4.
  EXPECT_EQ(LoadRowCount(3), 5);
  for (int row = 1; row <= 3; ++row) EXPECT_TRUE(IsLoadRow(row, 3)) << row;
  EXPECT_FALSE(IsLoadRow(0, 3));
  EXPECT_FALSE(IsLoadRow(4, 3));
  EXPECT_TRUE(IsEntryRow(4, 3));
  EXPECT_EQ(LoadOfRow(RowOfLoad(2)), 2);

  EXPECT_EQ(LoadColumnWeights(true)[kColCase], 5);
  EXPECT_EQ(LoadColumnWeights(false)[kColCase], 15);
  EXPECT_EQ(LoadColumnWeights(true)[kColDirection], 15);

  // The module shows load case, text, type, node, dx, length, val0 and val1.
  std::set<int> shown;
  for (int c = 0; c < kLoadColumns; ++c)
    if (!ModuleHidesColumn(c)) shown.insert(c);
  EXPECT_EQ(shown, (std::set<int>{1, 3, 4, 5, 6, 7, 11, 12}));

  // "Gleichlast", "Trapezlast", "Einzellast/Moment", "Eigengewicht" in type order.
  const int types[] = {0, 1, 10, 11};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(OfferedTypeAt(i), types[i]);
    EXPECT_EQ(OfferedTypeIndex(types[i]), i);
  }
  EXPECT_EQ(OfferedTypeIndex(2), -1);
  EXPECT_EQ(OfferedTypeAt(4), -1);
  EXPECT_EQ(OfferedTypeAt(-1), -1);
}

TEST(LoadRules, EachTypeUsesItsCellsAndHeadsThem) {
  struct Case {
    int type;
    bool d;
    int direction;
    std::array<std::string, 7> headers;  // column 7, columns 11..16
  };
  const std::string n = "---";
  const Case cases[] = {
      {0, true, 2, {"Länge", "P", n, n, n, n, n}},
      {0, false, 2, {"Länge", "Px", "Py", "Pz", n, n, n}},
      {1, true, 2, {"Länge", "P1", "P2", n, n, n, n}},
      {1, false, 0, {"Länge", "Px1", "Py1", "Pz1", "Px2", "Py2", "Pz2"}},
      // A point load along its own direction: the force along it, the moment about the other axis.
      {10, true, 2, {n, "Pz", "My", n, n, n, n}},
      {10, true, 1, {n, "Py", "Mz", n, n, n, n}},
      {10, true, 0, {n, "Px", "Mx", n, n, n, n}},
      {10, false, 2, {n, "Px", "Py", "Pz", "Mx", "My", "Mz"}},
      {11, true, 2, {n, n, n, n, n, n, n}},
      {4, false, 1, {"Länge", "T(-Y)", "T(+Y)", n, n, n, n}},
      {3, true, 2, {"L(links)", "L(mitte)", "L(rechts)", "P", n, n, n}},
      {99, true, 2, {n, n, n, n, n, n, n}},
  };
  for (const Case& c : cases) {
    const auto h = LoadTypeHeaders(c.type, c.d, c.direction);
    EXPECT_EQ(h, c.headers) << c.type << " d=" << c.d << " dir=" << c.direction;
  }

  // Every type: no fixed column, load case to type always editable.
  for (int type = 0; type < kLoadTypes; ++type)
    for (bool d : {true, false}) {
      const std::string mask = EditableMask(type, d);
      ASSERT_EQ(mask.size(), 17u);
      EXPECT_EQ(mask.substr(0, 5), "01111") << type;
    }
  EXPECT_EQ(EditableMask(14, true), nullptr);
  EXPECT_FALSE(IsEditableCell(-1, true, 3));

  // The module's types: exactly the named value columns take input; a length
  // only where the header says "Länge".
  for (int type : ModuleLoadTypes())
    for (bool d : {true, false})
      for (int dir = 0; dir < 3; ++dir) {
        const auto h = LoadTypeHeaders(type, d, dir);
        EXPECT_EQ(IsEditableCell(type, d, kColLength), h[0] == "Länge") << type;
        for (int v = 0; v < kLoadValues; ++v)
          EXPECT_EQ(IsEditableCell(type, d, kColValue0 + v), h[v + 1] != "---") << type << " value " << v;
      }

  // "Eigengewicht" locks everything from the node on.
  for (int col = kColNode; col < kLoadColumns; ++col) EXPECT_FALSE(IsEditableCell(11, true, col)) << col;
  // A point load has a distance but no length.
  EXPECT_TRUE(IsEditableCell(10, true, kColOffset));
  EXPECT_FALSE(IsEditableCell(10, true, kColLength));
}

TEST(LoadRules, ValuesArePrintedInTheUnitOfTheirType) {
  struct Case {
    int type;
    bool d;
    int index;
    const char* format;
  };
  const Case cases[] = {
      {0, true, 0, "%.2lf kN/m"},  {0, true, 1, ""},           {0, false, 2, "%.2lf kN/m"},
      {1, true, 1, "%.2lf kN/m"},  {10, true, 0, "%.2lf kN"},  {10, true, 1, "%.2lf kNm"},
      {10, false, 2, "%.2lf kN"},  {10, false, 3, "%.2lf kNm"}, {11, true, 0, ""},
      {2, true, 0, "%.2lf m"},     {4, true, 1, "%.2lf °K"},   {5, false, 0, "%.1lf cm"},
      {12, true, 0, "%.2lf kN/m²"}, {13, true, 5, "%.2lf kNm/m"}, {0, true, 6, ""}, {14, true, 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ValueFormat(c.type, c.d, c.index), c.format) << c.type << "/" << c.index;
}

TEST(LoadRules, ANewLoadTakesItsCaseAndUniformValueFromTheLoadAbove) {
  // The first load: load case 1, 1.0 kN/m in Z over the whole field at the section's bottom.
  const CLoad first = NewLoadDefaults(nullptr);
  EXPECT_EQ(first.lc, 1);
  EXPECT_EQ(first.ltype, 0);
  EXPECT_EQ(first.node, 0);
  EXPECT_EQ(first.direction, 2);
  EXPECT_EQ(first.bHasDirection, 1);
  EXPECT_EQ(first.offset.GetValue(), 0.0);
  EXPECT_EQ(first.ey.GetValue(), 0.0);
  EXPECT_TRUE(first.length.IsFormula());
  EXPECT_EQ(first.length.GetText(), "tl");
  EXPECT_TRUE(first.ez.IsFormula());
  EXPECT_EQ(first.ez.GetText(), "-profH/2.0");
  EXPECT_EQ(first.val0.GetValue(), 1.0);

  struct Case {
    int type;
    CDouble val0;
    double expected;
  };
  const Case cases[] = {
      {0, CDouble(4.5), 4.5},   // under a "Gleichlast": its value
      {1, CDouble(7.0), 1.0},   // under a "Trapezlast": 1.0
      {10, CDouble(30.0), 1.0},
      {11, CDouble(12.34), 1.0},
  };
  for (const Case& c : cases) {
    CLoad above = Load(c.type, 1, 2.0, 3.0, 3);
    above.val0 = c.val0;
    above.node = 1;
    above.ltype = c.type;
    const CLoad next = NewLoadDefaults(&above);
    EXPECT_EQ(next.lc, 3) << c.type;
    EXPECT_EQ(next.val0.GetValue(), c.expected) << c.type;
    // Position and type do not follow the load above.
    EXPECT_EQ(next.node, 0);
    EXPECT_EQ(next.ltype, 0);
  }
  // A formula value is inherited as a formula.
  CLoad above = Load(0, 0, 0.0, 1.0, 2);
  above.val0 = CDouble("q1");
  EXPECT_EQ(NewLoadDefaults(&above).val0.GetText(), "q1");
}

TEST(LoadRules, NodesAreNumberedFromOneWithTheirPosition) {
  const std::vector<CDouble> fields = {CDouble(5.0), CDouble(6.5)};
  EXPECT_EQ(NodePositions(fields), (std::vector<double>{0.0, 5.0, 11.5}));
  EXPECT_EQ(NodePositions({}), (std::vector<double>{0.0}));
  EXPECT_EQ(NodeCaption(0, 0.0), "1 (x=0.00 m)");
  EXPECT_EQ(NodeCaption(1, 5.0), "2 (x=5.00 m)");
  EXPECT_EQ(NodeCaption(2, 11.5), "3 (x=11.50 m)");
}

TEST(LoadRules, ALoadBeyondTheBeamIsRefusedNamingItsRow) {
  // Fields of 5.0 m and 6.5 m: the beam ends at 11.5 m.
  const std::vector<CDouble> fields = {CDouble(5.0), CDouble(6.5)};
  struct Case {
    CLoad load;
    const char* problem;  // part of the message; nullptr: passes
  };
  const Case cases[] = {
      {Load(0, 0, 0.0, 11.5), nullptr},     // the whole beam
      {Load(0, 1, 0.0, 6.5), nullptr},      // the second field
      {Load(0, 1, 1.0, 6.5), "ausserhalb"}, // reaches 12.5 m
      {Load(1, 0, 5.0, 6.502), "ausserhalb"},
      // What the calculation refuses, in its words: a line load on the
      // last node has no field, one of no length or one that starts at the
      // beam's end places nothing, a load case beyond its limit.
      {Load(0, 2, 0.0005, 0.0), "Last 2: Feld 3 ist nicht vorhanden."},
      {Load(0, 0, 1.0, 0.0), "Last 2: Lastlänge 0 m ist nicht zulässig (mindestens 0.001 m)."},
      {Load(1, 1, 2.0, 0.0009), "Last 2: Lastlänge 0.0009 m ist nicht zulässig (mindestens 0.001 m)."},
      {Load(0, 1, 6.5, 0.001), "Last 2 liegt hinter dem Trägerende."},
      {Load(0, 0, 0.0, 1.0, 101), "Last 2: Lastfall 101 liegt nicht zwischen 1 und 100."},
      {Load(10, 0, 0.0, 0.0, 100), nullptr},
      {Load(0, 1, 6.4, 0.1), nullptr},      // ends at the beam's end
      {Load(0, 2, 0.002, 0.0), "ausserhalb"},
      {Load(10, 2, 0.0005, 99.0), nullptr}, // a point load has no length
      {Load(10, 1, 6.502, 0.0), "ausserhalb"},
      {Load(10, 1, 6.5, 0.0), nullptr},
      {Load(11, 7, -3.0, -1.0), nullptr},   // the self-weight acts on the whole beam
      {Load(0, 0, -0.1, 1.0), "Negativer Lastabstand nicht erlaubt!"},
      {Load(0, 0, 0.0, -1.0), "Negative Lastlänge nicht erlaubt!"},
      {Load(10, 3, 0.0, 0.0), "Knoten 4"},
      {Load(10, -1, 0.0, 0.0), "Knoten 0"},
  };
  for (const Case& c : cases) {
    // The load second, after one that passes: the message names row 2.
    const std::vector<CLoad> loads = {Load(0, 0, 0.0, 5.0), c.load};
    const std::string m = LoadProblem(loads, fields);
    if (c.problem == nullptr) {
      EXPECT_EQ(m, "") << c.load.ltype << " node " << c.load.node << " dx " << c.load.offset.GetValue();
    } else {
      EXPECT_NE(m.find(c.problem), std::string::npos) << m;
      EXPECT_EQ(m.rfind("Zeile 2: ", 0), 0u) << m;
    }
  }
  // The first load that cannot stand is reported.
  const std::vector<CLoad> two = {Load(0, 0, -1.0, 1.0), Load(0, 0, 0.0, -1.0)};
  EXPECT_NE(LoadProblem(two, fields).find("Zeile 1: Negativer"), std::string::npos);
  EXPECT_EQ(LoadProblem({}, fields), "");
  // The message says where the load ends and where the beam does.
  const std::string m = LoadProblem({Load(0, 1, 1.0, 6.5)}, fields);
  EXPECT_NE(m.find("12.500"), std::string::npos) << m;
  EXPECT_NE(m.find("11.500"), std::string::npos) << m;
}

TEST(LoadRules, TheNormalForceMustBeANumberAsAWhole) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"12,5", 12.5},   {" -3.25 ", -3.25}, {"0", 0.0},          {"1e2", 100.0},     {"12.", 12.0},
      {"", std::nullopt}, {"  ", std::nullopt}, {"12,5 kN", std::nullopt}, {"abc", std::nullopt},
      {"1,2,3", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt}, {"0x10", std::nullopt},
      {"1e", std::nullopt}, {"-", std::nullopt}, {"12a", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseNormalForce(c.text), c.value) << "'" << c.text << "'";
  EXPECT_EQ(NormalForceText(12.5), "12.50");
  EXPECT_EQ(NormalForceText(-100.0), "-100.00");
  EXPECT_NE(NormalForceRefused("12a").find("„12a“"), std::string::npos);
}

TEST(LoadRules, EachDesignCodeFormsCombinationsUnderItsCombinationCode) {
  struct Case {
    int norm;
    std::optional<int> code;
    const char* name;
  };
  const Case cases[] = {
      {0, 0, "DIN 1055-100"}, {1, 3, "EC"},  {2, 2, "SIA 260:2003"}, {10, 4, "EC_NAD"},
      {11, 3, "EC"},          {12, 3, "EC"}, {3, std::nullopt, ""},   {9, std::nullopt, ""},
      {13, std::nullopt, ""}, {-1, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CombinationCodeIndex(c.norm), c.code) << c.norm;
    if (c.code) {
      EXPECT_EQ(CGrumData::CombinationCodeName(*c.code), c.name) << c.norm;
    }
  }
}

TEST(LoadRules, EveryLoadCaseNeedsAnActionBeforeCombinationsAreFormed) {
  struct Case {
    std::vector<int> actions;  // action of load case 1, 2, ...
    std::string message;
  };
  const Case cases[] = {
      {{1, 0}, "Bitte dem Lastfall 2 eine Einwirkung zuordnen."},
      {{0, 0}, "Bitte dem Lastfall 1 eine Einwirkung zuordnen."},
      {{3, -1}, "Bitte dem Lastfall 2 eine Einwirkung zuordnen."},
      {{}, "Bitte allen Lastfällen eine Einwirkung zuordnen."},
      {{1, 2}, ""},
      {{2}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ActionAssignmentProblem(c.actions), c.message);
}

TEST(LoadRules, ANewLoadCaseCountAsksForTheActionsUntilTheDialogIsConfirmed) {
  CGrumData data;
  data.Lasten = {Load(0, 0, 0.0, 1.0, 1), Load(0, 0, 0.0, 1.0, 2)};
  data.maxLF = 2;
  data.maxLK = 5;
  EXPECT_EQ(HighestLoadCase(data.Lasten), 2);
  EXPECT_FALSE(FollowLoadCaseCount(data, false));
  EXPECT_EQ(data.LKErstellen, 0);
  EXPECT_EQ(ResultsBlockedMessage(data), "");

  // A load in load case 3: three load cases, the actions must be formed anew.
  data.Lasten.push_back(Load(0, 0, 0.0, 1.0, 3));
  EXPECT_TRUE(FollowLoadCaseCount(data, true));
  EXPECT_EQ(data.maxLF, 3);
  EXPECT_EQ(data.LKErstellen, 1);
  EXPECT_EQ(ResultsBlockedMessage(data), "Die Anzahl der Lastfälle hat sich geändert.\nBitte die Einwirkungskombinationen neu bilden.");

  // A cancelled action dialog changes nothing.
  ActionDialogEnded(data, false, 9);
  EXPECT_EQ(data.LKErstellen, 1);
  EXPECT_EQ(data.maxLK, 5);
  // A confirmed one takes its combinations and lets the results calculate.
  ActionDialogEnded(data, true, 9);
  EXPECT_EQ(data.LKErstellen, 0);
  EXPECT_EQ(data.maxLK, 9);
  EXPECT_EQ(ResultsBlockedMessage(data), "");

  // Deleting the only load of case 3: a change of the load case only grows the
  // count; a deletion lowers it and asks again.
  data.Lasten.pop_back();
  EXPECT_FALSE(FollowLoadCaseCount(data, true));
  EXPECT_EQ(data.maxLF, 3);
  EXPECT_EQ(data.LKErstellen, 0);
  EXPECT_TRUE(FollowLoadCaseCount(data, false));
  EXPECT_EQ(data.maxLF, 2);
  EXPECT_EQ(data.LKErstellen, 1);

  // No loads at all: no load case.
  data.Lasten.clear();
  EXPECT_EQ(HighestLoadCase(data.Lasten), 0);
  EXPECT_TRUE(FollowLoadCaseCount(data, false));
  EXPECT_EQ(data.maxLF, 0);
}

}  // namespace
}  // namespace grum::dialogs
