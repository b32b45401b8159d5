// The verdict of the calculation on the input, value by value: a formula
// that reads a name not defined is pending (kept and marked by the window),
// every other value the input check or the build refuses is refused at its
// own place, and nothing that stands on a pending value is judged.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "beam/data/grumdata.h"
#include "docbase/base/input_check.h"
#include "docbase/base/plau_ctrl.h"
#include "tests/beam/data_test_util.h"

namespace {

using grum::beam::testing::DataTest;
using grum::beam::testing::MakeBeam;

// Fields of 5 m and 4 m, the first one "L" long (L = 5 on the sheet); a
// uniform load from "a" (a = 1 on the sheet) 2 m long on the first field.
void MakeVerdictBeam(CGrumData& g) {
  MakeBeam(g, {5.0, 4.0});
  g.maxLF = 1;
  for (const auto& [name, value] : {std::pair<const char*, double>{"L", 5.0}, {"a", 1.0}}) {
    auto v = std::make_unique<CVarDef::CVarDefVariable>();
    v->m_strVarName = name;
    v->m_Value = value;
    g.varDef.AppendEntry(std::move(v));
  }
  g.FeldLaengen[0] = CDouble("L");
  CLoad l;
  l.lc = 1, l.ltype = 0, l.node = 0, l.offset = CDouble("a"), l.length = 2.0, l.val0 = 10.0, l.val1 = 10.0;
  g.Lasten = {l};
  g.UpdateVariables();
}

void SetSheetVariable(CGrumData& g, int index, const char* text) {
  static_cast<CVarDef::CVarDefVariable*>(g.varDef.GetEntry(index))->m_Value.SetText(text);
  g.UpdateVariables();
}

std::vector<std::string> VerdictMessages(const std::vector<grum::docbase::InputProblem>& problems) {
  std::vector<std::string> out;
  for (const auto& p : problems) out.push_back(p.message);
  return out;
}

bool AnyTextContains(const std::vector<std::string>& texts, const std::string& part) {
  return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; });
}

class InputVerdictTest : public DataTest {};

TEST_F(InputVerdictTest, PendingFormulasAreNotJudgedAndRefusalsNameTheirValue) {
  struct Case {
    const char* what;
    std::function<void(CGrumData&)> change;
    std::size_t pending;
    std::vector<const char*> refused;  // parts of the refused messages, in order
    bool inputCheckPasses;             // `grum calc`'s check before the build
  };
  const Case cases[] = {
      {"as made", [](CGrumData&) {}, 0, {}, true},
      // Named once: the build's own wording of the same length is left out.
      {"L = 0", [](CGrumData& g) { SetSheetVariable(g, 0, "0"); }, 0,
       {"Feld 1: Die Länge 0.00 m muss größer als 0 sein."}, false},
      // Under the one lower bound of page, sheet and calculation, named once with its digits.
      {"L = 0.0004", [](CGrumData& g) { SetSheetVariable(g, 0, "0.0004"); }, 0,
       {"Feld 1: Die Länge 0.0004 m ist nicht zulässig (zulässig: 0.1 m bis 1000 m)."}, false},
      {"L = 1e40", [](CGrumData& g) { SetSheetVariable(g, 0, "1e40"); }, 0,
       {"Feld 1: Die Länge 1e+40 m ist nicht zulässig (zulässig: 0.1 m bis 1000 m)."}, false},
      // Beyond what a number holds: the evaluator stops at 1e308, never "inf".
      {"L = 1e300*1e8", [](CGrumData& g) { SetSheetVariable(g, 0, "1e300*1e8"); }, 0,
       {"Feld 1: Die Länge 1e+308 m ist nicht zulässig (zulässig: 0.1 m bis 1000 m)."}, false},
      // 8 to 10 m on a beam of 9 m; the build cuts what reaches past the end.
      {"a = 8", [](CGrumData& g) { SetSheetVariable(g, 1, "8"); }, 0,
       {"Last 1 (Lastfall 1): Die Last von x = 8.00 m bis 10.00 m liegt nicht innerhalb des Balkens"}, false},
      {"a = 9.5", [](CGrumData& g) { SetSheetVariable(g, 1, "9.5"); }, 0,
       {"Last 1 (Lastfall 1): Die Last von x = 9.50 m bis 11.50 m", "Last 1 liegt hinter dem Trägerende."}, false},
      // The length reads a name gone: pending, and the load on the beam it
      // shaped is not judged either.
      {"L renamed", [](CGrumData& g) {
         static_cast<CVarDef::CVarDefVariable*>(g.varDef.GetEntry(0))->m_strVarName = "Lx";
         g.UpdateVariables();
       }, 1, {}, false},
      {"offset reads a name gone", [](CGrumData& g) {
         static_cast<CVarDef::CVarDefVariable*>(g.varDef.GetEntry(1))->m_strVarName = "ax";
         g.UpdateVariables();
       }, 1, {}, false},
      // A formula the evaluator refuses is refused, not pending.
      {"L = 1/0 in the length", [](CGrumData& g) {
         g.FeldLaengen[0] = CDouble("1/0");
         g.UpdateVariables();
       }, 0, {"Formel \"1/0\" nicht auswertbar"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CGrumData g;
    MakeVerdictBeam(g);
    c.change(g);
    const grum::docbase::InputVerdict v = g.JudgeInput();
    EXPECT_EQ(v.pending.size(), c.pending);
    const std::vector<std::string> refused = VerdictMessages(v.refused);
    ASSERT_EQ(refused.size(), c.refused.size()) << ::testing::PrintToString(refused);
    for (std::size_t i = 0; i < refused.size(); ++i) EXPECT_NE(refused[i].find(c.refused[i]), std::string::npos) << refused[i];
    std::vector<std::string> said;
    EXPECT_EQ(g.CheckPlausibility(said, 0), c.inputCheckPasses) << ::testing::PrintToString(said);
  }
}

// The value check run on its own (the sheet's verdict runs it whatever the
// formulas give) names no value that a pending formula stands behind.
TEST_F(InputVerdictTest, TheValueCheckSkipsWhatStandsOnAPendingFormula) {
  CGrumData g;
  MakeVerdictBeam(g);
  g.Querschnitte[1].hoehe = CDouble("hx");
  static_cast<CVarDef::CVarDefVariable*>(g.varDef.GetEntry(0))->m_strVarName = "Lx";
  g.UpdateVariables();
  CPlauCtrlV2 list;
  g.CheckInputValues(list);
  EXPECT_TRUE(list.Texts().empty()) << ::testing::PrintToString(list.Texts());
  // The same beam with the names back: judged again.
  static_cast<CVarDef::CVarDefVariable*>(g.varDef.GetEntry(0))->m_strVarName = "L";
  g.Querschnitte[1].hoehe = 0.0;
  SetSheetVariable(g, 1, "8");
  list.RemoveAllMessages();
  g.CheckInputValues(list);
  const std::vector<std::string> texts = list.Texts();
  EXPECT_TRUE(AnyTextContains(texts, "Höhe = 0.00 cm muss größer als 0 sein.")) << ::testing::PrintToString(texts);
  EXPECT_TRUE(AnyTextContains(texts, "Die Last von x = 8.00 m bis 10.00 m")) << ::testing::PrintToString(texts);
}

}  // namespace
