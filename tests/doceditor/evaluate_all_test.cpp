#include "doceditor/core/evaluate_all.h"

#include <gtest/gtest.h>

#include "doceditor/core/doc_ops.h"
#include "doceditor/core/formula_lines.h"
#include "doceditor/core/pretext_run.h"
#include "services/settings/regsettings.h"
#include "tests/docbase/position_support.h"

namespace grum::doceditor {
namespace {

TEST(EvaluateAll, TheTextsLinesEnterThePositionAndGetFreshResults) {
  InstallPreTextWriter();
  grum::test::CTestPosition p;
  SetBufferText(p.veskData.rtf,
                "{\\rtf1{\\colortbl ;\\red7\\green13\\blue255;}\\pard\\cf1 a = 2\\par\r\nb = a*3 = 0.00\\cf0\\par}");
  EvaluateAll(p.veskData);
  const CZEPParser::CVarRecord* a = p.positionParser.FindVariable("a");
  const CZEPParser::CVarRecord* b = p.positionParser.FindVariable("b");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->dValue, 2.0);
  EXPECT_EQ(b->dValue, 6.0);
  EXPECT_NE(std::string(BufferText(p.veskData.rtf)).find("b = a*3 = 6.00"), std::string::npos);

  CVeskSubData orphan;  // no owner: nothing happens
  SetBufferText(orphan.rtf, "{\\rtf1 x}");
  EvaluateAll(orphan);
  EXPECT_EQ(BufferText(orphan.rtf), "{\\rtf1 x}");
}

}  // namespace
}  // namespace grum::doceditor

// The sheet copied into an empty pre-text (the editor switched on for a
// position that has one) keeps its values: each plain value is written with
// the digits it needs, not cut to the sheet's display digits, and the table
// sum follows its rows.
TEST(EvaluateAll, TheSheetCopiedIntoThePreTextKeepsItsValues) {
  InstallPreTextWriter();
  grum::test::CTestPosition p;
  struct Row {
    const char* name;
    const char* text;
    int digits;
    double value;
  };
  const Row rows[] = {
      {"a", "0.125", 2, 0.125},      {"c", "-0.0625", 1, -0.0625}, {"d", "1e-7", 2, 1e-7},
      {"g", "12345.678", 0, 12345.678}, {"f", "2.5", 2, 2.5},      {"b", "a*2", 2, 0.25},
  };
  for (const Row& r : rows) {
    auto v = std::make_unique<CVarDef::CVarDefVariable>();
    v->m_strDesc = std::string("Wert ") + r.name;
    v->m_strVarName = r.name;
    v->m_Value.SetText(r.text);
    v->m_nDigits = r.digits;
    p.varDef.AppendEntry(std::move(v));
  }
  auto sum = std::make_unique<CVarDef::CVarDefTableSum>();
  sum->m_strDesc = "Summe";
  sum->m_strVarName = "s";
  sum->m_nDigits = 2;
  p.varDef.AppendEntry(std::move(sum));

  p.varDef.CopyToPreText(&p.veskData);
  ASSERT_EQ(p.veskData.rtf.GetCount(), 1);
  EvaluateAll(p.veskData);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const CZEPParser::CVarRecord* v = p.positionParser.FindVariable(r.name);
    ASSERT_NE(v, nullptr);
    EXPECT_DOUBLE_EQ(v->dValue, r.value);
  }
  // 0.125 - 0.0625 + 1e-7 + 12345.678 + 2.5 + 0.25
  const CZEPParser::CVarRecord* s = p.positionParser.FindVariable("s");
  ASSERT_NE(s, nullptr);
  EXPECT_DOUBLE_EQ(s->dValue, 12348.4905001);
}

// The editor's calculation (F5, opening the page) and its formula overview
// read the variable sheet's names as the position's calculation does: a
// line reading a name only the sheet defines gets the sheet's value in the
// window as in `grum calc` and the report (b = 0.25: z = 2.50).
TEST(EvaluateAll, TheEditorsCalculationReadsTheSheetAsThePositionsDoes) {
  InstallPreTextWriter();
  grum::test::CTestPosition p;
  auto b = std::make_unique<CVarDef::CVarDefVariable>();
  b->m_strDesc = "Breite";
  b->m_strVarName = "b";
  b->m_Value.SetText("0,25");
  p.varDef.AppendEntry(std::move(b));
  const std::string text =
      "{\\rtf1{\\colortbl ;\\red7\\green13\\blue255;}\\pard\\cf1 z = b*10 = 0.00\\par\r\nw = z+1\\cf0\\par}";

  // The position's road: its variables updated (as a calculation run does).
  SetBufferText(p.veskData.rtf, text);
  GlobalSettings().SetInt("", "bVesk", 1);
  p.UpdateVariables();
  GlobalSettings().SetInt("", "bVesk", 0);
  const std::string byPosition(BufferText(p.veskData.rtf));
  EXPECT_NE(byPosition.find("z = b*10 = 2.50"), std::string::npos) << byPosition;

  // The editor's calculation.
  SetBufferText(p.veskData.rtf, text);
  EXPECT_EQ(Calculate(p.veskData, p.veskData.rtf, kFormulaColour, -1), 1);
  EXPECT_EQ(std::string(BufferText(p.veskData.rtf)), byPosition);
  const CZEPParser::CVarRecord* w = p.positionParser.FindVariable("w");
  ASSERT_NE(w, nullptr);
  EXPECT_DOUBLE_EQ(w->dValue, 3.5);

  // The formula overview shows the same result.
  SetBufferText(p.veskData.rtf, text);
  std::vector<CFormula> lines;
  CollectOverviewFormulas(p.veskData, p.veskData.rtf, kFormulaColour, lines);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].result, "2.50");
}

// The values the pre-text offers to other positions ("exports") are the ones
// its lines give when the position is saved, not those of the last
// calculation: a line changed since offers its new value, a line that gives
// no number offers none (the document keeps the export's tick).
TEST(EvaluateAll, ThePreTextOffersTheValuesItsLinesGiveWhenSaved) {
  InstallPreTextWriter();
  grum::test::CTestPosition p;
  SetBufferText(p.veskData.rtf,
                "{\\rtf1{\\colortbl ;\\red7\\green13\\blue255;}\\pard\\cf1 a = zz*2\\par\r\nb = 3\\cf0\\par}");
  p.veskData.isEmpty = 0;
  p.veskData.exportValues = {{"", "a", "", 0.0}, {"Breite", "b", "m", 2.5}};
  GlobalSettings().SetInt("", "bVesk", 1);
  p.UpdateVariables();  // as every store of the page and every run does
  const RDoc d = RIDOZ_CreateDoc("root");
  ASSERT_NE(d, 0u);
  p.SaveToDoc(d);
  GlobalSettings().SetInt("", "bVesk", 0);
  const RElem exports = RIDOZ_FindFirstChild(RIDOZ_GetRootElement(d), "exports");
  ASSERT_NE(exports, 0u);
  EXPECT_EQ(RIDOZ_FindFirstChildWithAttr(exports, "varName", "a"), 0u);
  const RElem b = RIDOZ_FindFirstChildWithAttr(exports, "varName", "b");
  ASSERT_NE(b, 0u);
  EXPECT_EQ(RIDOZ_GetDouble(b, "val"), 3.0);
  ASSERT_EQ(p.veskData.exportValues.size(), 2u);
  RIDOZ_CloseDoc(d);
}

// With the pre-text editor on, a name the text assigns anew is the value the
// position calculates with; an export of the (hidden) sheet of that name
// offers it too, not the sheet's old value (a = 0.2, not 0.125).
TEST(EvaluateAll, ASheetExportOffersTheValueThePreTextGivesItsName) {
  InstallPreTextWriter();
  grum::test::CTestPosition p;
  auto a = std::make_unique<CVarDef::CVarDefVariable>();
  a->m_strDesc = "Breite";
  a->m_strVarName = "a";
  a->m_Value.SetText("0,125");
  a->m_bExported = 1;
  p.varDef.AppendEntry(std::move(a));
  auto c = std::make_unique<CVarDef::CVarDefVariable>();
  c->m_strDesc = "Tiefe";
  c->m_strVarName = "c";
  c->m_Value.SetText("0,5");
  c->m_bExported = 1;
  p.varDef.AppendEntry(std::move(c));
  SetBufferText(p.veskData.rtf, "{\\rtf1{\\colortbl ;\\red7\\green13\\blue255;}\\pard\\cf1 a = 0.2\\cf0\\par}");
  p.veskData.isEmpty = 0;
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "editor on" : "editor off");
    GlobalSettings().SetInt("", "bVesk", on ? 1 : 0);
    p.UpdateVariables();
    const RDoc d = RIDOZ_CreateDoc("root");
    ASSERT_NE(d, 0u);
    p.SaveToDoc(d);
    GlobalSettings().SetInt("", "bVesk", 0);
    const RElem exports = RIDOZ_FindFirstChild(RIDOZ_GetRootElement(d), "exports");
    const RElem ea = RIDOZ_FindFirstChildWithAttr(exports, "varName", "a");
    const RElem ec = RIDOZ_FindFirstChildWithAttr(exports, "varName", "c");
    ASSERT_NE(ea, 0u);
    ASSERT_NE(ec, 0u);
    EXPECT_EQ(RIDOZ_GetDouble(ea, "val"), on ? 0.2 : 0.125);
    EXPECT_EQ(RIDOZ_GetDouble(ec, "val"), 0.5);
    RIDOZ_CloseDoc(d);
  }
}

// Looking at the formula overview changes nothing of the position: the
// names the text's lines give stay defined for the loads that read them, and
// a save right after still offers the text's exports (Mx = 2*3 = 6).
TEST(EvaluateAll, TheFormulaOverviewLeavesThePositionsVariablesAsTheyWere) {
  InstallPreTextWriter();
  grum::test::CTestPosition p;
  auto q = std::make_unique<CVarDef::CVarDefVariable>();
  q->m_strDesc = "Last";
  q->m_strVarName = "q";
  q->m_Value.SetText("10");
  p.varDef.AppendEntry(std::move(q));
  const std::string text =
      "{\\rtf1{\\colortbl ;\\red7\\green13\\blue255;}\\pard\\cf1 a = 2\\par\r\nMx = a*3 = 0.00\\cf0\\par}";
  SetBufferText(p.veskData.rtf, text);
  p.veskData.isEmpty = 0;
  p.veskData.exportValues = {{"Lasten\\Moment", "Mx", "kNm", 0.0}};
  GlobalSettings().SetInt("", "bVesk", 1);
  p.UpdateVariables();  // as the page's store does

  std::vector<CFormula> lines;
  CollectOverviewFormulas(p.veskData, p.veskData.rtf, kFormulaColour, lines);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].result, "6.00");

  for (const char* name : {"a", "Mx", "q"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(p.positionParser.FindVariable(name), nullptr);
  }
  const RDoc d = RIDOZ_CreateDoc("root");
  ASSERT_NE(d, 0u);
  p.SaveToDoc(d);
  GlobalSettings().SetInt("", "bVesk", 0);
  const RElem exports = RIDOZ_FindFirstChild(RIDOZ_GetRootElement(d), "exports");
  const RElem folder = exports ? RIDOZ_FindFirstChildWithAttr(exports, "desc", "Lasten") : 0;
  const RElem mx = folder ? RIDOZ_FindFirstChildWithAttr(folder, "varName", "Mx") : 0;
  ASSERT_NE(mx, 0u);
  EXPECT_EQ(RIDOZ_GetDouble(mx, "val"), 6.0);
  RIDOZ_CloseDoc(d);
}
