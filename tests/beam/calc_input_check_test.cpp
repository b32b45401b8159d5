// The beam's formula check: every input number that is a formula must give a
// number before the calculation runs; a failing one stops it with one message
// naming the value, and nothing is written.
#include <gtest/gtest.h>

#include "beam/calc/calculation.h"
#include "tests/beam/calc_test_util.h"
#include "tests/beam/data_test_util.h"

namespace grum::beam::testing {
namespace {

using InputFormulas = DataTest;

// A stored formula with the number that was stored beside it.
CDouble Formula(const char* text, double beside = 0.0) {
  CDouble d(text);
  d.m_dValue = beside;
  return d;
}

void OneSpanUnderLoad(CGrumData& g) {
  MakeCalcBeam(g, {6.0}, 30.0, 60.0, 10);
  g.BetonID = 3;
  SetLoadCases(g, {1, 1});
  AddLineLoad(g, 1, 0, 20.0, 0.0, 6.0);
  AddPointLoad(g, 2, 0, 50.0, 3.0);
}

TEST_F(InputFormulas, EveryFailingValueIsNamedWithItsFormulaAndReason) {
  CGrumData g;
  OneSpanUnderLoad(g);
  g.FeldLaengen[0] = Formula("L1*2", 6.0);            // undefined name: would read as 0
  g.Querschnitte[0].hoehe = Formula("60/(1-1)", 60.0);
  g.Querschnitte[0].flanschbreite = Formula("1/0");   // a rectangle has no flange: not read
  g.Querschnitte[0].hoehe1 = Formula("1/0");          // no haunch: not read
  g.Lager[1].cz = Formula("SIN(1)", -1.0);
  BedAllFields(g, 10000.0, 30.0, false);
  g.Bettung.Abschnitte[0].Bettungsziffer = Formula("sqrt(-1)", 10000.0);
  g.Lasten[1].val0 = Formula("1/0", 50.0);
  g.Lasten[0].offset = Formula("l1/2");               // l1 is the length of field 1: fine
  // Eccentricities and the further values of a line or point load: the
  // calculation and the report read none of them, and the load table hides them.
  g.Lasten[0].ez = Formula("-hQ/2");
  g.Lasten[0].ey = Formula("1/0");
  g.Lasten[0].val2 = Formula("1/0");
  g.Lasten[1].val5 = Formula("hQ");
  // A support's restraints other than cz and cmy and its place and
  // eccentricities: neither read nor shown (its spring dialog shows cz, cmy).
  g.Lager[0].cx = Formula("1/0", -1.0);
  g.Lager[1].cmz = Formula("hQ");
  g.Lager[0].posX = Formula("hQ");
  g.Lager[1].ez = Formula("-hQ/2");
  g.UpdateVariables();

  std::vector<std::string> messages;
  EXPECT_FALSE(g.CheckPlausibility(messages, 0));
  EXPECT_EQ(messages,
            (std::vector<std::string>{
                "Feld 1, Länge: Formel \"L1*2\" nicht auswertbar: 'L1' nicht definiert",
                "Querschnitt Feld 1, Höhe: Formel \"60/(1-1)\" nicht auswertbar: Division durch Null.",
                "Lager 2, cz: Formel \"SIN(1)\" nicht auswertbar: 'SIN' nicht implementiert.",
                "Bettungsabschnitt 1, Bettungsziffer: Formel \"sqrt(-1)\" nicht auswertbar: Fehler in sqrt",
                "Last 2 (Lastfall 2), Wert 1: Formel \"1/0\" nicht auswertbar: Division durch Null.",
            }));

  grum::docbase::InputCheck check;
  g.CheckInputFormulas(check);
  ASSERT_EQ(check.Problems().size(), 5u);
  const auto& load = check.Problems()[4].location;
  EXPECT_EQ(load.name, "val0");
  EXPECT_EQ(load.page, 4);
  EXPECT_EQ(load.row, 1);
  const auto& support = check.Problems()[2].location;
  EXPECT_EQ(support.name, "cz");
  EXPECT_EQ(support.page, 2);
  EXPECT_EQ(support.row, 1);
}

TEST_F(InputFormulas, AVariableSheetEntryThatFailsIsReportedTheSameWay) {
  CGrumData g;
  OneSpanUnderLoad(g);
  auto v = std::make_unique<CVarDef::CVarDefVariable>();
  v->m_strVarName = "q";
  v->m_strDesc = "Streckenlast";
  v->m_Value = Formula("mod(5;0)", 20.0);
  g.varDef.AppendEntry(std::move(v));
  g.Lasten[0].val0 = Formula("q", 20.0);
  g.UpdateVariables();
  std::vector<std::string> messages;
  EXPECT_FALSE(g.CheckPlausibility(messages, 0));
  EXPECT_EQ(messages, (std::vector<std::string>{"Variablenblatt, Zeile 1 (q): Formel \"mod(5;0)\" nicht auswertbar: "
                                                "Division durch Null in mod"}));
}

TEST_F(InputFormulas, AReinforcementRangeWhoseFormulaGivesNoNumberIsNamed) {
  // The report lays the bars and stirrups out where their ranges' formulas
  // say; one that gives no number would put a range where nobody chose.
  CGrumData g;
  OneSpanUnderLoad(g);
  auto bars = [](CDouble xa, CDouble xe) {
    CRFData::CRebarRange r;
    r.xa = xa;
    r.xe = xe;
    r.dia = 16;
    r.num = 2;
    return r;
  };
  auto stirrups = [](CDouble xa, CDouble xe, CDouble dist, int autoDist) {
    CRFData::CStirrupRange r;
    r.xa = xa;
    r.xe = xe;
    r.dist = dist;
    r.bDist = autoDist;
    return r;
  };
  CRFData& rf = g.rfData;
  rf.botRanges = {bars(CDouble(0.0), CDouble(6.0)), bars(Formula("x"), Formula("1.5*3", 4.5))};
  rf.topRanges = {bars(Formula("l1/3", 2.0), Formula("1/0", 4.0))};
  rf.stirrupRanges = {stirrups(CDouble(0.0), CDouble(3.0), Formula("s", 15.0), 0),
                      // an automatic spacing is chosen anew: what it held is not read
                      stirrups(CDouble(3.0), CDouble(6.0), Formula("s", 15.0), 1)};
  g.UpdateVariables();

  std::vector<std::string> messages;
  EXPECT_FALSE(g.CheckPlausibility(messages, 0));
  EXPECT_EQ(messages, (std::vector<std::string>{
                          "Bewehrung unten, Bereich 2, Von: Formel \"x\" nicht auswertbar: 'x' nicht definiert",
                          "Bewehrung oben, Bereich 1, Bis: Formel \"1/0\" nicht auswertbar: Division durch Null.",
                          "Bügel, Bereich 1, Abstand: Formel \"s\" nicht auswertbar: 's' nicht definiert",
                      }));

  // The window's message list leads to the variable sheet: the ranges'
  // dialog opens only on results, which the stopped calculation does not give.
  grum::docbase::InputCheck check;
  g.CheckInputFormulas(check);
  ASSERT_EQ(check.Problems().size(), 3u);
  EXPECT_EQ(check.Problems()[0].location.page, 0);
  EXPECT_EQ(check.Problems()[0].location.row, -1);
  EXPECT_EQ(check.Problems()[0].location.name, "rebarBot\\rebar_1\\xa");
  EXPECT_EQ(check.Problems()[2].location.name, "stirrups\\stirrup_0\\dist");

  // The calculation, which writes the report and its chapter, stops.
  const RDoc d = Track(ToDocument(g));
  EXPECT_EQ(RunCalculation(d), CalcOutcomeKind::Stopped);
}

TEST_F(InputFormulas, TheCalculationStopsBeforeItWritesAnything) {
  CGrumData g;
  OneSpanUnderLoad(g);
  g.Lasten[1].val0 = Formula("1/0", 50.0);
  const RDoc d = Track(ToDocument(g));
  const std::string before = RIDOZ_SaveDocToString(d);
  EXPECT_EQ(RunCalculation(d), CalcOutcomeKind::Stopped);
  EXPECT_EQ(RIDOZ_SaveDocToString(d), before);
  EXPECT_EQ(messages_.texts(), (std::vector<std::string>{"Last 2 (Lastfall 2), Wert 1: Formel \"1/0\" nicht "
                                                         "auswertbar: Division durch Null."}));

  // The same position with a formula that works is calculated, also with an
  // eccentricity of a section depth it does not know (a load taken over).
  messages_.sink().Clear();
  g.Lasten[1].val0 = Formula("25*2");
  g.Lasten[1].ez = Formula("-hQ/2");
  const RDoc ok = Track(ToDocument(g));
  EXPECT_EQ(RunCalculation(ok), CalcOutcomeKind::Done);
}

}  // namespace
}  // namespace grum::beam::testing
