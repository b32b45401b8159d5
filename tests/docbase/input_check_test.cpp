// The input check of formula values: every formula that gives no number is a
// problem with its place, its text and the evaluator's own reason; an
// undefined name is one of them (it would otherwise read as 0).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "docbase/base/input_check.h"
#include "docbase/vardef/vardef.h"
#include "tests/docbase/position_support.h"

namespace {

using grum::docbase::FormulaProblem;
using grum::docbase::InputCheck;
using grum::docbase::InputLocation;
using grum::test::CTestPosition;
using grum::test::PositionTest;

using InputCheckTest = PositionTest;

// A stored formula (as read from a document) with a number stored beside it.
CDouble Stored(const std::string& text, double beside, CZEPParser* parser) {
  CDouble d(text.c_str());
  d.m_dValue = beside;
  d.m_pParser = parser;
  return d;
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST_F(InputCheckTest, EveryFailingFormulaIsAnErrorWithTheEvaluatorsText) {
  CZEPParser parser;
  parser.SetVariable("L", "Spannweite", "m", 6.0);
  // 500,000 terms "1+1+...+1" are about a million characters.
  const std::string sum = Repeat("1+", 499999) + "1";
  const std::string nested = Repeat("(", 300) + "1" + Repeat(")", 300);
  struct Case {
    std::string formula;
    std::string reason;  // the evaluator's text (German where it has one)
  };
  const Case cases[] = {
      {"1/0", "Division durch Null."},
      {"mod(5;0)", "Division durch Null in mod"},
      {"sqrt(-1)", "Fehler in sqrt"},
      {"log(-1)", "Fehler in log"},
      {"x*2", "'x' nicht definiert"},
      {"L*q", "'q' nicht definiert"},
      {"gibtsnicht(1)", "'gibtsnicht' nicht implementiert."},
      {"SIN(1)", "'SIN' nicht implementiert."},
      {"(1+2", "')' erwartet."},
      {"max(1;2;3)", "')' erwartet."},
      {"5 +", "Unerwartetes Symbol: <Formelende>"},
      {"1.2.3", "Fehlerhaftes Zahlenformat: '1.2.3'"},
      {"2 # 3", "Unerlaubtes Zeichen ('#')"},
      {"2 3", "Unerwartete Zeichen: 3"},
      {sum, "Formel zu lang (höchstens 16384 Zeichen)."},
      {nested, "Formel zu tief verschachtelt (höchstens 200 Ebenen)."},
      {"log(0)", "das Ergebnis -inf ist keine endliche Zahl"},
      // No number at all: the runtime's "nan" or "-nan" is no text for the user.
      {"pow(-8;1/3)", "das Ergebnis ist keine Zahl"},
      {"arcosh(0.5)", "das Ergebnis ist keine Zahl"},
      {"y/0", "'y' nicht definiert; Division durch Null."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula.substr(0, 40));
    const CDouble d = Stored(c.formula, 7.5, &parser);
    EXPECT_EQ(FormulaProblem(d), c.reason);
  }
  // What works gives no problem: L = 6 from the parser, pi and e built in.
  for (const char* good : {"L/2", "2*3", "max(1;2)", "if(L>5; 1; 2)", "a=2; a*L", "pi*e", "sqrt(0)"}) {
    SCOPED_TRACE(good);
    EXPECT_EQ(FormulaProblem(Stored(good, 0.0, &parser)), "");
  }
  EXPECT_EQ(FormulaProblem(CDouble(4.0)), "") << "a plain number has no formula to fail";
}

TEST_F(InputCheckTest, OneMessagePerFailingValueWithItsPlace) {
  CZEPParser parser;
  InputCheck check;
  InputLocation load;
  load.where = "Last 3 (Lastfall 2), Wert 1";
  load.name = "val0";
  load.page = 4;
  load.grid = 1;
  load.row = 2;
  EXPECT_FALSE(check.Check(Stored("1/0", 12.0, &parser), load));
  InputLocation field;
  field.where = "Feld 1, Länge";
  EXPECT_TRUE(check.Check(Stored("2*3", 0.0, &parser), field));
  EXPECT_TRUE(check.Check(CDouble(4.0), field));
  EXPECT_FALSE(check.Check(Stored("l/2", 0.0, &parser), field));

  EXPECT_FALSE(check.Passed());
  ASSERT_EQ(check.Problems().size(), 2u);
  const grum::docbase::InputProblem& p = check.Problems()[0];
  EXPECT_EQ(p.formula, "1/0");
  EXPECT_EQ(p.reason, "Division durch Null.");
  EXPECT_EQ(p.location.name, "val0");
  EXPECT_EQ(p.location.page, 4);
  EXPECT_EQ(p.location.grid, 1);
  EXPECT_EQ(p.location.row, 2);
  EXPECT_EQ(p.severity, grum::docbase::InputProblem::kError);
  EXPECT_EQ(check.Messages(),
            (std::vector<std::string>{
                "Last 3 (Lastfall 2), Wert 1: Formel \"1/0\" nicht auswertbar: Division durch Null.",
                "Feld 1, Länge: Formel \"l/2\" nicht auswertbar: 'l' nicht definiert"}));
}

TEST_F(InputCheckTest, VariableSheetEntriesAreCheckedWhereTheSheetLinkedThem) {
  CVarDef sheet;
  auto var = [](const std::string& name, const std::string& text) {
    auto v = std::make_unique<CVarDef::CVarDefVariable>();
    v->m_strVarName = name;
    v->m_strDesc = "Beschreibung " + name;
    v->m_Value = CDouble(text.c_str());
    return v;
  };
  sheet.AppendEntry(var("a", "2"));
  sheet.AppendEntry(var("b", "a*3"));   // sees a above it
  sheet.AppendEntry(var("c", "d+1"));   // d is defined below: not visible here
  sheet.AppendEntry(var("d", "sqrt(-1)"));
  auto header = std::make_unique<CVarDef::CVarDefHeader>();
  sheet.AppendEntry(std::move(header));
  auto formula = std::make_unique<CVarDef::CVarDefFormula>();
  formula->m_strDesc = "Nachweis";
  formula->m_Value = CDouble("b/(a-2)");
  sheet.AppendEntry(std::move(formula));
  sheet.Recalculate();

  InputCheck check;
  check.CheckVarDef(sheet, 0);
  EXPECT_EQ(check.Messages(),
            (std::vector<std::string>{
                "Variablenblatt, Zeile 3 (c): Formel \"d+1\" nicht auswertbar: 'd' nicht definiert",
                "Variablenblatt, Zeile 4 (d): Formel \"sqrt(-1)\" nicht auswertbar: Fehler in sqrt",
                "Variablenblatt, Zeile 6 (Nachweis): Formel \"b/(a-2)\" nicht auswertbar: Division durch Null."}));
  ASSERT_EQ(check.Problems().size(), 3u);
  EXPECT_EQ(check.Problems()[0].location.row, 2);
  EXPECT_EQ(check.Problems()[0].location.page, 0);
  EXPECT_EQ(check.Problems()[2].location.row, 5);
}

// A name defined twice on the sheet leaves it open which value a formula
// reads: the second definition is refused, naming the name and the first row.
TEST_F(InputCheckTest, ANameDefinedTwiceOnTheSheetIsRefused) {
  using Entry = std::unique_ptr<CVarDef::CVarDefEntry>;
  const auto var = [](const std::string& name, const std::string& text) -> Entry {
    auto v = std::make_unique<CVarDef::CVarDefVariable>();
    v->m_strVarName = name;
    v->m_Value = CDouble(text.c_str());
    return v;
  };
  const auto sum = [](const std::string& name) -> Entry {
    auto t = std::make_unique<CVarDef::CVarDefTableSum>();
    t->m_strVarName = name;
    return t;
  };
  const auto taken = [](const std::string& path, const std::string& name) -> Entry {
    auto t = std::make_unique<CVarDef::CVarDefImpVal>();
    t->m_ImpVal.varPath = path;
    t->m_ImpVal.varName = name;
    t->m_ImpVal.value = 4.0;
    return t;
  };
  const auto header = []() -> Entry { return std::make_unique<CVarDef::CVarDefHeader>(); };
  struct Case {
    const char* what;
    std::function<std::vector<Entry>()> entries;
    std::vector<std::string> messages;
  };
  const std::vector<Case> cases = {
      {"two variables, other values",
       [&] {
         std::vector<Entry> e;
         e.push_back(var("L", "6"));
         e.push_back(var("L", "5"));
         return e;
       },
       {"Variablenblatt, Zeile 2: Der Variablenname \"L\" ist schon in Zeile 1 vergeben."}},
      {"the same value as well: still two definitions",
       [&] {
         std::vector<Entry> e;
         e.push_back(var("b", "0.3"));
         e.push_back(header());
         e.push_back(var("h", "0.6"));
         e.push_back(var("b", "0.3"));
         return e;
       },
       {"Variablenblatt, Zeile 4: Der Variablenname \"b\" ist schon in Zeile 1 vergeben."}},
      {"a table sum under a variable's name, and a third definition",
       [&] {
         std::vector<Entry> e;
         e.push_back(var("q", "2"));
         e.push_back(sum("q"));
         e.push_back(var("q", "q*2"));
         return e;
       },
       {"Variablenblatt, Zeile 2: Der Variablenname \"q\" ist schon in Zeile 1 vergeben.",
        "Variablenblatt, Zeile 3: Der Variablenname \"q\" ist schon in Zeile 1 vergeben."}},
      {"a taken-over value is known by the name after its folder",
       [&] {
         std::vector<Entry> e;
         e.push_back(taken("Pos1\\A_1", "A_1"));
         e.push_back(var("A_1", "3"));
         return e;
       },
       {"Variablenblatt, Zeile 2: Der Variablenname \"A_1\" ist schon in Zeile 1 vergeben."}},
      {"names differing in case are two names",
       [&] {
         std::vector<Entry> e;
         e.push_back(var("A", "2"));
         e.push_back(var("a", "3"));
         return e;
       },
       {}},
      {"rows without a name yet define nothing",
       [&] {
         std::vector<Entry> e;
         e.push_back(var("", "2"));
         e.push_back(var("", "3"));
         e.push_back(sum(""));
         return e;
       },
       {}},
  };
  for (const Case& c : cases) {
    CVarDef sheet;
    for (Entry& e : c.entries()) sheet.AppendEntry(std::move(e));
    sheet.Recalculate();
    InputCheck check;
    check.CheckVarDef(sheet, 0);
    EXPECT_EQ(check.Messages(), c.messages) << c.what;
    for (const grum::docbase::InputProblem& p : check.Problems()) {
      EXPECT_FALSE(p.undefinedName) << c.what << ": refused, not waiting for a name";
      EXPECT_EQ(p.location.page, 0) << c.what;
    }
  }
}

// ---- a reader that stops early never deletes what it did not read -------------------------------------

TEST_F(InputCheckTest, APositionWithoutInfoKeepsItsVariableSheet) {
  const RDoc d = Parse(
      R"(<root progname="X" modulename="" version="1.00"><input nPage="3" posDesc="Unterzug">)"
      R"(<vardef version="1.1" numOfEntries="1" bPageBreak="0">)"
      R"(<entry idx="0" type="0" format="0" textHeight="0" digits="2" desc="Last" varName="q" val="12.5" unit="kN/m" bExported="1"/>)"
      R"(</vardef><feld l="3"><l exp="q*2"/></feld></input></root>)");
  CTestPosition p;
  p.ReadFromDoc(d);
  ASSERT_EQ(p.varDef.GetSize(), 1) << "the sheet is read although the header is missing";
  p.UpdateVariables();
  EXPECT_EQ(p.span.GetValue(), 25.0);
  EXPECT_EQ(p.nPage, 3);
  EXPECT_EQ(p.posDesc, "Unterzug");

  p.SaveToDoc(d);
  EXPECT_NE(RIDOZ_GetHandleByPath(d, "input\\vardef"), 0u) << "the sheet is written back, not deleted";
  EXPECT_EQ(RIDOZ_GetStringByPath(d, "input\\vardef\\entry", "varName", ""), "q");
  EXPECT_NE(RIDOZ_GetHandleByPath(d, "info"), 0u) << "the header is written with its defaults";
}

TEST_F(InputCheckTest, SheetsThatWereNotReadAreNotDeleted) {
  const RDoc d = Parse(
      R"(<root progname="X" modulename="" version="1.00"><info/><input>)"
      R"(<vardef version="1.1" numOfEntries="1"><entry idx="0" type="1" title="A"/></vardef>)"
      R"(<vardef version="1.1" numOfEntries="1"><entry idx="0" type="1" title="B"/></vardef>)"
      R"(</input></root>)");
  CTestPosition p;
  p.ReadFromDoc(d);
  EXPECT_TRUE(p.varDef.IsEmpty());
  EXPECT_EQ(messages_.count(), 1u) << "the reader says why it read no sheet";
  p.SaveToDoc(d);
  int sheets = 0;
  const RElem input = RIDOZ_GetHandleByPath(d, "input");
  for (RElem v = RIDOZ_FindFirstChild(input, "vardef"); v != 0; v = RIDOZ_FindNextChild(v, "vardef")) ++sheets;
  EXPECT_EQ(sheets, 2);
}

}  // namespace
