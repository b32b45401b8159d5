// `grum calc` end to end on formulas: a formula that gives no number stops the
// calculation with a message naming the value, its formula and the reason,
// and leaves the position and its report byte for byte as they were; a
// position without header keeps its variable sheet and calculates with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tests/app/grum_process.h"

using namespace grum::beam::testing;
using grum::app::testing::GrumProcessTest;
using grum::app::testing::GrumRun;

namespace {

constexpr int kConcreteC25 = 3;  // concrete index of C25/30 (EC2)

class FormulaE2E : public GrumProcessTest {
 protected:
  // One span of 6 m under 10 kN/m in load case 1.
  std::string OneSpan(const std::string& name) {
    CGrumData g;
    MakeCalcBeam(g, {6.0}, 30.0, 60.0, 10);
    g.BetonID = kConcreteC25;
    SetLoadCases(g, {1});
    AddLineLoad(g, 1, 0, 10.0, 0.0, 6.0);
    return Save(g, name);
  }

  // Gives the first load's value 1 the formula `exp`; the number stored beside it stays.
  static void SetLoadFormula(const std::string& file, const std::string& exp) {
    const RDoc d = RIDOZ_OpenDoc(file);
    ASSERT_NE(d, 0u);
    const RElem load = RIDOZ_GetHandleByPath(d, "input\\loads\\load_0");
    ASSERT_NE(load, 0u);
    RIDOZ_DeleteAllElements(load, "val0");
    RIDOZ_SetString(RIDOZ_AddChildElement(load, "val0"), "exp", exp);
    ASSERT_TRUE(RIDOZ_SaveDoc(d));
    RIDOZ_CloseDoc(d);
  }
};

TEST_F(FormulaE2E, ALoadWrittenAsOneByZeroStopsAndLeavesFileAndReport) {
  const std::string file = OneSpan("einsdurchnull.tkx");
  const std::string rtf = home_.file("einsdurchnull.rtf");
  const GrumRun first = Grum("calc --report '" + file + "'");
  ASSERT_EQ(first.code, 0) << first.out;
  ASSERT_TRUE(std::filesystem::exists(rtf));

  SetLoadFormula(file, "1/0");
  const std::string before = grum::test::ReadFile(file);
  const std::string reportBefore = grum::test::ReadFile(rtf);
  for (const char* args : {"calc '", "calc --report '"}) {
    SCOPED_TRACE(args);
    const GrumRun r = Grum(args + file + "'");
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("  Last 1 (Lastfall 1), Wert 1: Formel \"1/0\" nicht auswertbar: Division durch Null.\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Die Datei bleibt unverändert."), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Berechnet"), std::string::npos) << r.out;
    EXPECT_EQ(grum::test::ReadFile(file), before);
    EXPECT_EQ(grum::test::ReadFile(rtf), reportBefore);
  }
}

TEST_F(FormulaE2E, EveryFailingFormulaIsAnErrorNotAValue) {
  std::string sum;
  for (int i = 0; i < 499999; ++i) sum += "1+";
  sum += "1";
  const std::string nested = std::string(300, '(') + "1" + std::string(300, ')');
  struct Case {
    std::string formula;
    std::string shown;   // as the message shows it
    std::string reason;  // the evaluator's own text
  };
  const Case cases[] = {
      {"1/0", "1/0", "Division durch Null."},
      {"mod(5;0)", "mod(5;0)", "Division durch Null in mod"},
      {"sqrt(-1)", "sqrt(-1)", "Fehler in sqrt"},
      {"log(-1)", "log(-1)", "Fehler in log"},
      {"q*2", "q*2", "'q' nicht definiert"},
      {"wurzel(4)", "wurzel(4)", "'wurzel' nicht implementiert."},
      {"SIN(1)", "SIN(1)", "'SIN' nicht implementiert."},
      {"(10+2", "(10+2", "')' erwartet."},
      {"max(1;2;3)", "max(1;2;3)", "')' erwartet."},
      {"5 +", "5 +", "Unerwartetes Symbol: <Formelende>"},
      {"1.2.3", "1.2.3", "Fehlerhaftes Zahlenformat: '1.2.3'"},
      {"2 # 3", "2 # 3", "Unerlaubtes Zeichen ('#')"},
      {"2 3", "2 3", "Unerwartete Zeichen: 3"},
      {sum, sum.substr(0, 60) + "...", "Formel zu lang (höchstens 16384 Zeichen)."},
      {nested, nested.substr(0, 60) + "...", "Formel zu tief verschachtelt (höchstens 200 Ebenen)."},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    const std::string file = OneSpan("formel" + std::to_string(++n) + ".tkx");
    SetLoadFormula(file, c.formula);
    const std::string before = grum::test::ReadFile(file);
    const GrumRun r = Grum("calc '" + file + "'");
    EXPECT_EQ(r.code, 1) << r.out.substr(0, 2000);
    const std::string message =
        "  Last 1 (Lastfall 1), Wert 1: Formel \"" + c.shown + "\" nicht auswertbar: " + c.reason + "\n";
    EXPECT_NE(r.out.find(message), std::string::npos) << r.out.substr(0, 2000);
    EXPECT_EQ(grum::test::ReadFile(file), before);
  }
}

TEST_F(FormulaE2E, APositionWithoutInfoKeepsItsVariableSheetAndUsesIt) {
  CGrumData g;
  MakeCalcBeam(g, {6.0}, 30.0, 60.0, 10);
  g.BetonID = kConcreteC25;
  SetLoadCases(g, {1});
  AddLineLoad(g, 1, 0, 0.0, 0.0, 6.0);
  auto q = std::make_unique<CVarDef::CVarDefVariable>();
  q->m_strVarName = "q";
  q->m_strDesc = "Streckenlast";
  q->m_strUnit = "kN/m";
  q->m_Value = 10.0;
  g.varDef.AppendEntry(std::move(q));
  g.Lasten[0].val0 = CDouble("q");
  g.Lasten[0].val1 = CDouble("q");
  const std::string file = Save(g, "ohneinfo.tkx");
  {
    const RDoc d = RIDOZ_OpenDoc(file);
    ASSERT_NE(d, 0u);
    const RElem info = RIDOZ_FindFirstChild(RIDOZ_GetRootElement(d), "info");
    ASSERT_NE(info, 0u);
    RIDOZ_DeleteElement(info);
    ASSERT_TRUE(RIDOZ_SaveDoc(d));
    RIDOZ_CloseDoc(d);
  }

  const GrumRun r = Grum("calc '" + file + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  // max M = q L² / 8 = 10 x 36 / 8 = 45 kNm at mid-span: the sheet's q was read.
  EXPECT_NE(r.out.find("45.000 bei x =    3.000 m (LF 1)"), std::string::npos) << r.out;

  const RDoc after = RIDOZ_OpenDoc(file);
  ASSERT_NE(after, 0u);
  const RElem entry = RIDOZ_GetHandleByPath(after, "input\\vardef\\entry");
  EXPECT_NE(entry, 0u) << "the variable sheet is still in the file";
  EXPECT_EQ(RIDOZ_GetString(entry, "varName"), "q");
  EXPECT_EQ(RIDOZ_GetDouble(entry, "val"), 10.0);
  RIDOZ_CloseDoc(after);
}

// A sheet whose second variable claims the row of the first: a save would
// drop it, so the calculation refuses and the file keeps both.
TEST_F(FormulaE2E, ASheetRowTakenTwiceStopsTheCalculationAndLeavesTheFile) {
  CGrumData g;
  MakeCalcBeam(g, {6.0}, 30.0, 60.0, 10);
  g.BetonID = kConcreteC25;
  SetLoadCases(g, {1});
  AddLineLoad(g, 1, 0, 10.0, 0.0, 6.0);
  for (const char* name : {"a", "b"}) {
    auto v = std::make_unique<CVarDef::CVarDefVariable>();
    v->m_strVarName = name;
    v->m_Value = 2.0;
    g.varDef.AppendEntry(std::move(v));
  }
  const std::string file = Save(g, "zeilezweimal.tkx");
  {
    const RDoc d = RIDOZ_OpenDoc(file);
    ASSERT_NE(d, 0u);
    const RElem second = RIDOZ_FindNextChild(RIDOZ_GetHandleByPath(d, "input\\vardef\\entry"), "entry");
    ASSERT_NE(second, 0u);
    RIDOZ_SetInt(second, "idx", 0);
    ASSERT_TRUE(RIDOZ_SaveDoc(d));
    RIDOZ_CloseDoc(d);
  }
  const std::string before = grum::test::ReadFile(file);
  const GrumRun r = Grum("calc '" + file + "'");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find("Variablenblatt: Zeile 0 ist mehrfach belegt"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("damit keine Eingabe verloren geht"), std::string::npos) << r.out;
  EXPECT_EQ(grum::test::ReadFile(file), before);
}

}  // namespace

namespace {

// Sets attribute `name` of the element the path names (a "field" path picks
// the field of fieldNr 0) to the raw text `text`.
void SetRawAttribute(const std::string& file, const std::string& where, const char* name, const std::string& text) {
  const RDoc d = RIDOZ_OpenDoc(file);
  ASSERT_NE(d, 0u);
  RElem e = 0;
  if (where == "field" || where == "quer") {
    for (RElem f = RIDOZ_GetHandleByPath(d, "input\\system\\field"); f != 0; f = RIDOZ_FindNextChild(f, "field"))
      if (RIDOZ_GetInt(f, "fieldNr") == 0) e = where == "field" ? f : RIDOZ_FindFirstChild(f, "quer");
  } else {
    e = RIDOZ_GetHandleByPath(d, where);
  }
  ASSERT_NE(e, 0u) << where;
  RIDOZ_SetString(e, name, text);
  ASSERT_TRUE(RIDOZ_SaveDoc(d));
  RIDOZ_CloseDoc(d);
}

}  // namespace

// A stored number is read whole: what is not a number as a whole stops the
// calculation with a message naming the value, and the file stays as it was.
TEST_F(FormulaE2E, AStoredNumberWithGarbageStopsTheCalculation) {
  struct Case {
    const char* where;
    const char* name;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"field", "length", "6m", "Feld 1, Länge: gespeicherter Wert \"6m\" ist keine Zahl."},
      {"input\\loads\\load_0", "val0", "15kN",
       "Last 1 (Lastfall 1), Wert 1: gespeicherter Wert \"15kN\" ist keine Zahl."},
      {"quer", "hoehe", "6o", "Querschnitt Feld 1, Höhe: gespeicherter Wert \"6o\" ist keine Zahl."},
      {"field", "length", "6,5,0", "Feld 1, Länge: gespeicherter Wert \"6,5,0\" ist keine Zahl."},
      // The constant normal force of the load page, a plain number of its own.
      {"input\\system", "NormalKraft", "12kN",
       "Konstante Normalkraft: gespeicherter Wert \"12kN\" ist keine Zahl."},
      {"input\\system", "NormalKraft", "nan", "Konstante Normalkraft: gespeicherter Wert \"nan\" ist keine Zahl."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string file = OneSpan("muell.tkx");
    SetRawAttribute(file, c.where, c.name, c.text);
    const std::string before = grum::test::ReadFile(file);
    const GrumRun r = Grum("calc '" + file + "'");
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Berechnet"), std::string::npos) << r.out;
    EXPECT_EQ(grum::test::ReadFile(file), before);
  }
}

// A decimal comma, as the dialogs take it, reads as a point and is said.
TEST_F(FormulaE2E, AStoredDecimalCommaReadsAsAPointWithANote) {
  const std::string file = OneSpan("komma.tkx");
  SetRawAttribute(file, "field", "length", "6,5");
  SetRawAttribute(file, "input\\loads\\load_0", "length", "6,5");  // the line load over the whole field
  SetRawAttribute(file, "input\\system", "NormalKraft", "1,5");
  const GrumRun r = Grum("calc '" + file + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("Feld 1, Länge: gespeicherter Wert \"6,5\" mit Dezimalkomma, gelesen als 6.5."),
            std::string::npos)
      << r.out;
  // Simply supported, 10 kN/m over 6.5 m: max M = 10 · 6.5² / 8 = 52.8125 kNm.
  EXPECT_NE(r.out.find("52.813 bei x ="), std::string::npos) << r.out;
  CGrumData saved;
  ASSERT_TRUE(ReadPosition(file, saved));
  EXPECT_DOUBLE_EQ(saved.FeldLaengen[0].GetValue(), 6.5);
  EXPECT_NE(r.out.find("Konstante Normalkraft: gespeicherter Wert \"1,5\" mit Dezimalkomma, gelesen als 1.5."),
            std::string::npos)
      << r.out;
  EXPECT_DOUBLE_EQ(saved.NormalKraft, 1.5);
}
