// The suite grid base: typed cells and their records, the one commit path for
// numbers and formulas, hooks in the order module grids rely on, tab-out
// across a dialog, column weights and group titles.
#include <gtest/gtest.h>

#include <climits>

#include "docbase/formula/parser.h"
#include "grid/core/special_cells.h"
#include "platform/msg/msg.h"
#include "tests/grid/zep_fixture.h"

using namespace gridtest;
using Log = std::vector<std::string>;

namespace {

// A 4 × 3 grid with one fixed row and column, two data columns of weight 1.
void SetUp4x3(ZepRig& rig) {
  rig.grid.SetupGrid(4, 3, 1, 1);
  for (int c = 0; c < 3; ++c) rig.grid.SetColumnWeight(c, 1);
  rig.grid.AdjustColumnWidths();
}

Log Only(const Log& log, const std::string& prefix) {
  Log out;
  for (const auto& s : log)
    if (s.rfind(prefix, 0) == 0) out.push_back(s);
  return out;
}

}  // namespace

TEST(ZepGrid, HooksComeInTheDocumentedOrder) {
  ZepRig rig;
  SetUp4x3(rig);
  auto& g = rig.grid;
  g.SetPreDefCellType(1, 1, CZEPGridCtrl::typeDouble);
  g.AddMenuItem("Zeile löschen", 1, 0);
  // Set-up builds each data row once, in ascending order.
  EXPECT_EQ(g.Take(), (Log{"InitRow 1", "InitRow 2", "InitRow 3"}));

  // A click starts editing at once; the click is reported after the base handling.
  const CPoint p = rig.Centre(1, 1);
  g.OnLButtonDown(p);
  g.OnLButtonUp(p);
  EXPECT_TRUE(rig.host.open);
  rig.Type("7");
  rig.Type(VK_RETURN);  // ends the edit, steps on and reopens on the next cell
  rig.popup.answer = 1;
  g.OnRButtonUp(rig.Centre(2, 1));
  EXPECT_EQ(g.Take(), (Log{"OnBeginEditCell 1,1 2", "OnCellClicked 1,1", "OnCellChanged 1,1 2",
                           "OnBeginEditCell 1,2 0", "OnContextMenuCommand 2,1 1"}));
  EXPECT_EQ(g.GetItemText(1, 1), "7");
  EXPECT_DOUBLE_EQ(g.GetDouble(1, 1), 7.0);

  // Growing the grid builds the new rows in order; shrinking removes the records.
  g.SetPreDefCellType(3, 1, CZEPGridCtrl::typeCDouble);
  g.SetPreDefCellType(3, 2, CZEPGridCtrl::typeInt);
  g.SetPreDefCellType(2, 2, CZEPGridCtrl::typeInt);
  EXPECT_TRUE(g.SetRowCount(6));
  EXPECT_EQ(Only(g.Take(), "InitRow"), (Log{"InitRow 4", "InitRow 5"}));
  EXPECT_TRUE(g.SetRowCount(3));
  EXPECT_EQ(g.GetCellInfo(3, 1), nullptr);
  EXPECT_EQ(g.GetCellInfo(3, 2), nullptr);
  EXPECT_NE(g.GetCellInfo(2, 2), nullptr);
  EXPECT_EQ(g.GetRowCount(), 3);
}

TEST(ZepGrid, KindSwitchesKeepOrDeleteTheRecord) {
  ZepRig rig;
  SetUp4x3(rig);
  auto& g = rig.grid;
  EXPECT_EQ(g.SetPreDefCellType(1, 1, CZEPGridCtrl::typeCDouble), 7);
  g.SetCDouble(1, 1, CDouble(4.5));
  const CDouble* bound = g.GetCellInfo(1, 1)->pValue.get();
  ASSERT_NE(bound, nullptr);
  // To a check box: the record changes kind and keeps its number.
  EXPECT_EQ(g.SetPreDefCellType(1, 1, CZEPGridCtrl::typeCheck), 3);
  EXPECT_TRUE(g.IsCellOfClass(1, 1, "CGridCellCheck"));
  EXPECT_EQ(g.GetCellInfo(1, 1)->pValue.get(), bound);
  EXPECT_EQ(bound->GetValue(), 4.5);
  // Kind 8 and kinds outside 0..10 keep everything.
  EXPECT_EQ(g.SetPreDefCellType(1, 1, 8), 3);
  EXPECT_EQ(g.SetPreDefCellType(1, 1, 11), 3);
  EXPECT_EQ(g.SetPreDefCellType(1, 1, -1), 3);
  // Back to plain text: record and number are gone (ASan would see a leak or a double free).
  EXPECT_EQ(g.SetPreDefCellType(1, 1, CZEPGridCtrl::typeText), 0);
  EXPECT_EQ(g.GetCellInfo(1, 1), nullptr);
  EXPECT_EQ(g.GetPreDefCellType(1, 1), 0);

  // Kind 1 resets both formats; kind 2 keeps a scan format and fills an empty print format.
  g.SetPreDefCellType(2, 1, CZEPGridCtrl::typeDouble);
  g.SetNumberFormat(2, 1, "%lf mm", "", 1.0);
  g.SetPreDefCellType(2, 1, CZEPGridCtrl::typeDouble);
  EXPECT_EQ(g.GetCellInfo(2, 1)->strScanFormat, "%lf mm");
  EXPECT_EQ(g.GetCellInfo(2, 1)->strPrintFormat, "%lg");
  g.SetPreDefCellType(2, 1, CZEPGridCtrl::typeInt);
  EXPECT_EQ(g.GetCellInfo(2, 1)->strScanFormat, "%ld");
  EXPECT_EQ(g.GetCellInfo(2, 1)->strPrintFormat, "%ld");

  // A check cell made a check cell again keeps its look; a combo gets its style every time.
  g.SetPreDefCellType(3, 1, CZEPGridCtrl::typeCheck);
  EXPECT_EQ(g.GetItemBkColour(3, 1), 0xE0E0E0u);
  g.SetItemBkColour(3, 1, 0x123456);
  g.SetPreDefCellType(3, 1, CZEPGridCtrl::typeCheck);
  EXPECT_EQ(g.GetItemBkColour(3, 1), 0x123456u);
  g.SetPreDefCellType(3, 2, CZEPGridCtrl::typeCombo);
  g.SetPreDefCellType(3, 2, CZEPGridCtrl::typeDropList);
  EXPECT_EQ(dynamic_cast<CGridCellCombo*>(g.GetCell(3, 2))->GetStyle(), DWORD(CBS_DROPDOWNLIST));
}

TEST(ZepGrid, TypedValuesRoundTrip) {
  ZepRig rig;
  SetUp4x3(rig);
  auto& g = rig.grid;
  g.SetPreDefCellType(1, 1, CZEPGridCtrl::typeInt);
  for (int v : {INT_MAX, INT_MIN, 0, -17}) {
    g.SetInt(1, 1, v);
    EXPECT_EQ(g.GetInt(1, 1), v);
  }
  g.SetInt(1, 1, INT_MAX);
  EXPECT_EQ(g.GetItemText(1, 1), "2147483647");
  // A text beyond 32 bits is read into a long and refused by the range check.
  g.SetItemText(1, 1, "2147483648");
  EXPECT_EQ(g.GetInt(1, 1), 0);

  // Display factor: 0.25 × 100 shows 25; typed text is the displayed value.
  g.SetPreDefCellType(1, 2, CZEPGridCtrl::typeDouble);
  g.SetNumberFormat(1, 2, "%lf", "%lg", 100.0);
  g.SetDouble(1, 2, 0.25);
  EXPECT_EQ(g.GetItemText(1, 2), "25");
  EXPECT_DOUBLE_EQ(g.GetDouble(1, 2), 0.25);
  g.SetItemText(1, 2, "1,5");
  EXPECT_DOUBLE_EQ(g.GetDouble(1, 2), 0.015);
  // A factor of 0 would divide by zero: taken as 1.
  g.SetNumberFormat(1, 2, "%lf", "%lg", 0.0);
  EXPECT_EQ(g.GetCellInfo(1, 2)->dFactor, 1.0);
  g.SetDouble(1, 2, 0.25);
  EXPECT_EQ(g.GetItemText(1, 2), "0.25");
  EXPECT_EQ(g.GetDouble(1, 2), 0.25);
  // A print pattern that is not one double conversion is never handed to printf.
  g.SetNumberFormat(1, 2, "%lf", "%s", 1.0);
  g.SetDouble(1, 2, 1.5);
  EXPECT_EQ(g.GetItemText(1, 2), "1.5");

  // Combo: the highest option with the text; -1 empties, out-of-range indexes change nothing.
  g.SetPreDefCellType(2, 1, CZEPGridCtrl::typeDropList);
  const std::vector<std::string> options{"a", "b", "a"};
  g.SetComboOptions(2, 1, &options);
  g.SetComboIndex(2, 1, 0);
  EXPECT_EQ(g.GetComboIndex(2, 1), 2);
  g.SetComboIndex(2, 1, 3);
  g.SetComboIndex(2, 1, -2);
  EXPECT_EQ(g.GetItemText(2, 1), "a");
  g.SetComboIndex(2, 1, -1);
  EXPECT_EQ(g.GetComboIndex(2, 1), -1);
  // Accessors of another kind answer their neutral value.
  EXPECT_EQ(g.GetInt(2, 1), 0);
  EXPECT_EQ(g.GetDouble(1, 1), 0.0);
  EXPECT_EQ(g.GetString(2, 1), "");
}

TEST(ZepGrid, FormulaCellShowsItsValueAndKeepsItsFormula) {
  grum::msg::RecordingSink sink;
  grum::msg::ScopedSink scoped(&sink);
  CZEPParser parser;
  parser.SetVariable("a", "Breite", "m", 2.0);
  ZepRig rig;
  SetUp4x3(rig);
  auto& g = rig.grid;
  g.SetPreDefCellType(1, 1, CZEPGridCtrl::typeCDouble);
  g.SetCDouble(1, 1, CDouble(0.0, &parser));
  g.SetPreDefCellType(2, 1, CZEPGridCtrl::typeCDouble);
  g.SetCDouble(2, 1, CDouble(1.0 / 3.0));
  g.SetModified(false);
  g.Take();

  g.SetFocusCell(1, 1);
  g.OnChar('a');
  rig.Type("*3");
  g.EndEditing();
  EXPECT_EQ(g.GetItemText(1, 1), "6");
  const CDouble v = g.GetCDouble(1, 1);
  EXPECT_TRUE(v.IsFormula());
  EXPECT_EQ(v.GetText(), "a*3");
  EXPECT_EQ(v.GetValue(), 6.0);
  EXPECT_TRUE(g.GetItemFont(1, 1)->underline);
  EXPECT_EQ(Only(g.Take(), "OnCellChanged"), (Log{"OnCellChanged 1,1 7"}));

  // A formula worth its leading number is still a formula, kept as typed,
  // and follows its variable.
  for (const char* typed : {"2*1", "2*a/2", "2+0*a"}) {
    ASSERT_TRUE(g.CommitCellText(1, 1, typed)) << typed;
    EXPECT_TRUE(g.GetCDouble(1, 1).IsFormula()) << typed;
    EXPECT_EQ(g.GetCDouble(1, 1).GetText(), typed);
    EXPECT_EQ(g.GetCDouble(1, 1).GetValue(), 2.0) << typed;
  }
  EXPECT_TRUE(sink.Messages().empty());
  parser.SetVariable("a", "Breite", "m", 4.0);
  EXPECT_EQ(g.GetCDouble(1, 1).GetValue(), 2.0);  // "2+0*a"
  ASSERT_TRUE(g.CommitCellText(1, 1, "2*a/2"));
  EXPECT_EQ(g.GetCDouble(1, 1).GetValue(), 4.0);
  parser.SetVariable("a", "Breite", "m", 2.0);
  ASSERT_TRUE(g.CommitCellText(1, 1, "a*3"));
  g.Take();

  // The editor shows the formula; leaving it unchanged writes nothing.
  g.SetModified(false);
  g.OnEditCell(1, 1, {-1, -1}, VK_LBUTTON);
  EXPECT_EQ(rig.host.text, "a*3");
  g.EndEditing();
  EXPECT_EQ(g.GetCDouble(1, 1).GetText(), "a*3");
  EXPECT_EQ(g.GetItemText(1, 1), "6");
  // A plain number is shown rounded, and an unchanged edit keeps it in full.
  g.OnEditCell(2, 1, {-1, -1}, VK_LBUTTON);
  EXPECT_EQ(rig.host.text, "0.333333333333333");
  g.EndEditing();
  EXPECT_EQ(g.GetCDouble(2, 1).GetValue(), 1.0 / 3.0);
  EXPECT_EQ(g.GetItemText(2, 1), "0.333333");
  EXPECT_FALSE(g.GetModified());
  EXPECT_EQ(Only(g.Take(), "OnCellChanged"), Log{});

  // Deleting the whole text makes the number a plain 0 and leaves the cell empty.
  g.OnEditCell(1, 1, {-1, -1}, VK_LBUTTON);
  rig.host.SetText("");
  g.EndEditing();
  EXPECT_TRUE(g.GetCDouble(1, 1).IsPlainNumber());
  EXPECT_EQ(g.GetCDouble(1, 1).GetValue(), 0.0);
  EXPECT_TRUE(g.IsCellEmpty(1, 1));
  EXPECT_FALSE(g.GetItemFont(1, 1)->underline);

  // A formula that does not evaluate is refused with a message; the cell is as it was.
  g.SetCDouble(2, 1, CDouble(2.5));
  sink.Clear();
  g.Take();
  EXPECT_FALSE(g.CommitCellText(2, 1, "b*"));
  ASSERT_EQ(sink.Messages().size(), 1u);
  // The message names the text and gives the evaluator's reason below it.
  const std::string said = sink.Messages()[0].text;
  EXPECT_EQ(said.rfind("\"b*\" ist weder eine Zahl noch eine auswertbare Formel.", 0), 0u) << said;
  EXPECT_NE(said.find('\n'), std::string::npos) << said;
  // So does the same text again: the reason does not depend on what the
  // evaluator saw before.
  EXPECT_FALSE(g.CommitCellText(2, 1, "b*"));
  ASSERT_EQ(sink.Messages().size(), 2u);
  EXPECT_EQ(sink.Messages()[1].text, said);
  EXPECT_EQ(g.GetCDouble(2, 1).GetValue(), 2.5);
  EXPECT_EQ(g.GetItemText(2, 1), "2.5");
  EXPECT_EQ(Only(g.Take(), "OnCellChanged"), Log{});
}

TEST(ZepGrid, NumberCellsParseCompletelyWithADecimalComma) {
  grum::msg::RecordingSink sink;
  grum::msg::ScopedSink scoped(&sink);
  ZepRig rig;
  SetUp4x3(rig);
  auto& g = rig.grid;
  g.SetPreDefCellType(1, 1, CZEPGridCtrl::typeDouble);
  g.SetNumberFormat(1, 1, "%lf", "%.2lf", 1.0);
  g.SetPreDefCellType(1, 2, CZEPGridCtrl::typeInt);
  struct Case {
    int col;
    const char* typed;
    const char* shown;  // "" = refused, the cell keeps "prev"
  };
  const Case cases[] = {
      {1, "2,5", "2.50"},      {1, " 3.25 ", "3.25"}, {1, "-1e3", "-1000.00"}, {1, "2,5x", ""},
      {1, "1,2,3", ""},        {1, "0x10", ""},       {1, "inf", ""},          {1, "abc", ""},
      {2, "42", "42"},         {2, "-2147483648", "-2147483648"},               {2, "2147483648", ""},
      {2, "12 kN", ""},        {2, "1,5", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    g.SetItemText(1, c.col, "prev");
    sink.Clear();
    g.Take();
    const bool refused = std::string(c.shown).empty();
    EXPECT_EQ(g.CommitCellText(1, c.col, c.typed), !refused);
    EXPECT_EQ(g.GetItemText(1, c.col), refused ? "prev" : c.shown);
    EXPECT_EQ(sink.Messages().size(), refused ? 1u : 0u);
    EXPECT_EQ(Only(g.Take(), "OnCellChanged").size(), refused ? 0u : 1u);
  }
}

TEST(ZepGrid, ANumberWithTheCellsOwnUnitIsTheNumber) {
  // What a copied cell holds ("5.00 m") pastes back as its number; another
  // unit or text around the number is refused as before.
  grum::msg::RecordingSink sink;
  grum::msg::ScopedSink scoped(&sink);
  ZepRig rig;
  SetUp4x3(rig);
  auto& g = rig.grid;
  g.SetPreDefCellType(1, 1, CZEPGridCtrl::typeDouble);
  g.SetNumberFormat(1, 1, "%lf", "%.2lf kN/m", 1.0);
  g.SetPreDefCellType(1, 2, CZEPGridCtrl::typeCDouble);
  g.SetNumberFormat(1, 2, "%lf", "%.2lf m", 1.0);
  struct Case {
    int col;
    const char* typed;
    const char* shown;  // "" = refused
  };
  const Case cases[] = {
      {1, "25.00 kN/m", "25.00 kN/m"}, {1, "2,5kN/m", "2.50 kN/m"}, {1, "25 kN", ""}, {1, "kN/m", ""},
      {2, "5.00 m", "5.00 m"},         {2, " -1,25 m ", "-1.25 m"}, {2, "5 mm", ""},  {2, "5 m m", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    g.SetItemText(1, c.col, "prev");
    sink.Clear();
    const bool refused = std::string(c.shown).empty();
    EXPECT_EQ(g.CommitCellText(1, c.col, c.typed), !refused);
    EXPECT_EQ(g.GetItemText(1, c.col), refused ? "prev" : c.shown);
    EXPECT_EQ(sink.Messages().size(), refused ? 1u : 0u);
  }
}

// A refused text says why in German, the evaluator's own reason, also for
// text that starts with a number; nothing of the English twin shows.
TEST(ZepGrid, ARefusedFormulaSaysWhyInGerman) {
  grum::msg::RecordingSink sink;
  grum::msg::ScopedSink scoped(&sink);
  ZepRig rig;
  SetUp4x3(rig);
  auto& g = rig.grid;
  g.SetPreDefCellType(1, 1, CZEPGridCtrl::typeCDouble);
  g.SetNumberFormat(1, 1, "%lf", "%.2lf m", 1.0);
  g.SetCDouble(1, 1, CDouble(6.0));
  struct Case {
    const char* typed;
    const char* reason;
  };
  const Case cases[] = {
      {"5+", "Unerwartetes Symbol: <Formelende>"},
      {"5#", "Unerlaubtes Zeichen ('#')"},
      {"2*(3", "')' erwartet."},
      {"1e999", "Fehlerhaftes Zahlenformat: '1e999'"},
      {"2\x01", "Unerlaubtes Zeichen (ASCII 1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    sink.Clear();
    EXPECT_FALSE(g.CommitCellText(1, 1, c.typed));
    ASSERT_EQ(sink.Messages().size(), 1u);
    const std::string said = sink.Messages()[0].text;
    EXPECT_EQ(said, "\"" + std::string(c.typed) + "\" ist weder eine Zahl noch eine auswertbare Formel.\n" + c.reason);
    for (const char* english : {"Unexpected", "Bad numeric", "expected.", "decimal"})
      EXPECT_EQ(said.find(english), std::string::npos) << said;
    EXPECT_EQ(g.GetItemText(1, 1), "6.00 m");
    EXPECT_EQ(g.GetCDouble(1, 1).GetValue(), 6.0);
  }
}

// A number copied with its unit pastes back into a cell of that unit, the
// bracketed form as well; into a cell of another unit it is refused with
// both units named, never taken as a number of the wrong unit.
TEST(ZepGrid, ANumberWithAForeignUnitIsRefusedNamingBothUnits) {
  grum::msg::RecordingSink sink;
  grum::msg::ScopedSink scoped(&sink);
  ZepRig rig;
  SetUp4x3(rig);
  auto& g = rig.grid;
  g.SetPreDefCellType(1, 1, CZEPGridCtrl::typeCDouble);
  g.SetNumberFormat(1, 1, "%lf", "%.1lf [kN/m³]", 1.0);
  g.SetPreDefCellType(1, 2, CZEPGridCtrl::typeCDouble);
  g.SetNumberFormat(1, 2, "%lf", "%.1lf [cm]", 1.0);
  g.SetPreDefCellType(2, 1, CZEPGridCtrl::typeDouble);
  g.SetNumberFormat(2, 1, "%lf", "%.2lf m", 1.0);
  struct Case {
    int row, col;
    const char* pasted;
    double value;         // taken
    const char* refused;  // else the message's units, "" when taken
  };
  const Case cases[] = {
      {1, 1, "64596.3 [kN/m³]", 64596.3, ""},
      {1, 1, "20000,5[kN/m³]", 20000.5, ""},
      {1, 2, "80.0 [cm]", 80.0, ""},
      {1, 2, "64596.3 [kN/m³]", 0, "die Einheit [kN/m³] passt nicht zu dieser Zelle ([cm])"},
      {1, 1, "80 cm", 0, "die Einheit cm passt nicht zu dieser Zelle ([kN/m³])"},
      {2, 1, "2.5 kN/m", 0, "die Einheit kN/m passt nicht zu dieser Zelle (m)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pasted);
    sink.Clear();
    const bool refused = *c.refused != 0;
    EXPECT_EQ(g.CommitCellText(c.row, c.col, c.pasted), !refused);
    if (refused) {
      ASSERT_EQ(sink.Messages().size(), 1u);
      EXPECT_NE(sink.Messages()[0].text.find(c.refused), std::string::npos) << sink.Messages()[0].text;
    } else {
      EXPECT_TRUE(sink.Messages().empty());
      EXPECT_DOUBLE_EQ(g.GetCDouble(c.row, c.col).GetValue(), c.value);
    }
  }
}

// A formula that evaluates only by taking an undefined name as 0 shows as
// its text, marked, with the reason over it; a sound value clears the mark.
TEST(ZepGrid, AFormulaReadingAnUndefinedNameIsMarkedWithTheName) {
  grum::msg::RecordingSink sink;
  grum::msg::ScopedSink scoped(&sink);
  ZepRig rig;
  SetUp4x3(rig);
  auto& g = rig.grid;
  g.SetPreDefCellType(1, 1, CZEPGridCtrl::typeCDouble);
  g.SetNumberFormat(1, 1, "%lf", "%.2lf m", 1.0);
  CZEPParser parser;  // the cell's variables
  g.SetCDouble(1, 1, CDouble(1.0, &parser));
  // An enabled cell's look: black on white, by default or set.
  const auto plain = [&g] {
    const COLORREF fg = g.GetItemFgColour(1, 1), bk = g.GetItemBkColour(1, 1);
    return (fg == CLR_DEFAULT || fg == 0x000000) && (bk == CLR_DEFAULT || bk == 0xFFFFFF);
  };
  ASSERT_TRUE(plain());
  // Typed: accepted (the name may be defined later), marked at once.
  EXPECT_TRUE(g.CommitCellText(1, 1, "abc*2"));
  EXPECT_TRUE(sink.Messages().empty());
  EXPECT_EQ(g.GetItemText(1, 1), "abc*2");
  EXPECT_FALSE(plain());
  const COLORREF markedBk = g.GetItemBkColour(1, 1);
  EXPECT_EQ(g.GetCellToolTip(1, 1), "Formel \"abc*2\" nicht auswertbar: 'abc' nicht definiert");
  EXPECT_EQ(g.EditText(1, 1), "abc*2");
  // The row highlight passing over it, or the cell made editable again,
  // leaves the mark.
  g.HighlightRow(1);
  g.HighlightRow(2);
  EXPECT_EQ(g.GetItemBkColour(1, 1), markedBk);
  g.SetCellReadOnly(1, 1, false);
  EXPECT_EQ(g.GetItemBkColour(1, 1), markedBk);
  // Once the name exists the same formula is sound: set again, unmarked.
  parser.SetVariable("abc", "", "m", 3.0);
  EXPECT_EQ(g.GetCellToolTip(1, 1), "");
  g.SetCDouble(1, 1, g.GetCDouble(1, 1));
  EXPECT_EQ(g.GetItemText(1, 1), "6.00 m");
  EXPECT_TRUE(plain());
  // Gone again (a renamed variable): marked when the value is shown anew.
  parser.RemoveAllVariables();
  g.SetCDouble(1, 1, g.GetCDouble(1, 1));
  EXPECT_EQ(g.GetItemText(1, 1), "abc*2");
  EXPECT_FALSE(plain());
  // A plain number is never marked.
  EXPECT_TRUE(g.CommitCellText(1, 1, "4"));
  EXPECT_EQ(g.GetItemText(1, 1), "4.00 m");
  EXPECT_TRUE(plain());
  EXPECT_EQ(g.GetCellToolTip(1, 1), "");
}

TEST(ZepGrid, CutActsOnTheFocusCellThroughTheCommitPath) {
  ZepRig rig;
  SetUp4x3(rig);
  auto& g = rig.grid;
  g.SetPreDefCellType(1, 1, CZEPGridCtrl::typeCDouble);
  g.SetCDouble(1, 1, CDouble(7.0));
  g.SetFocusCell(1, 1);
  g.Take();
  ASSERT_EQ(g.GetSelectedCount(), 0u);
  g.CutSelectedText();
  EXPECT_EQ(g.GetItemText(1, 1), "");
  EXPECT_EQ(g.GetCDouble(1, 1).GetValue(), 0.0);
  EXPECT_EQ(g.Take(), (Log{"OnCellChanged 1,1 7"}));
}

TEST(ZepGrid, RecordsMoveWithTheirRows) {
  ZepRig rig;
  SetUp4x3(rig);
  auto& g = rig.grid;
  g.SetPreDefCellType(2, 1, CZEPGridCtrl::typeCDouble);
  g.SetCDouble(2, 1, CDouble(9.0));
  g.InsertRow("", 1);
  EXPECT_EQ(g.GetCellInfo(2, 1), nullptr);
  ASSERT_NE(g.GetCellInfo(3, 1), nullptr);
  EXPECT_EQ(g.GetCDouble(3, 1).GetValue(), 9.0);
  EXPECT_EQ(g.GetItemText(3, 1), "9");
  g.DeleteRow(1);
  EXPECT_EQ(g.GetCDouble(2, 1).GetValue(), 9.0);
  g.DeleteRow(2);
  EXPECT_EQ(g.GetCellInfo(2, 1), nullptr);
  // Sorting would leave records behind: refused while there are any.
  g.SetPreDefCellType(1, 1, CZEPGridCtrl::typeInt);
  EXPECT_FALSE(g.SortItems(1, true));
}

TEST(ZepGrid, EnableGridLeavesTypedCellsAlone) {
  ZepRig rig;
  SetUp4x3(rig);
  auto& g = rig.grid;
  g.SetPreDefCellType(1, 1, CZEPGridCtrl::typeCDouble);
  g.SetPreDefCellType(1, 2, CZEPGridCtrl::typeCheck);
  g.EnableCell(1, 1, true);
  const COLORREF bk = g.GetItemBkColour(1, 1), fg = g.GetItemFgColour(1, 1);
  const DWORD state = g.GetItemState(1, 1);
  g.EnableGrid(false);
  EXPECT_FALSE(g.IsWindowEnabled());
  EXPECT_EQ(g.GetDefaultCell(true, false)->GetTextClr(), 0x808080u);
  EXPECT_EQ(g.GetDefaultCell(false, true)->GetTextClr(), 0x808080u);
  EXPECT_EQ(g.GetDefaultCell(true, true)->GetTextClr(), 0x808080u);
  EXPECT_EQ(g.GetItemBkColour(1, 1), bk);
  EXPECT_EQ(g.GetItemFgColour(1, 1), fg);
  EXPECT_EQ(g.GetItemState(1, 1), state);
  EXPECT_TRUE(g.IsCellEnabled(1, 1));
  EXPECT_FALSE(dynamic_cast<CGridCellCheck*>(g.GetCell(1, 2))->GetDisabled());
  // A plain cell gets the disabled look.
  EXPECT_EQ(g.GetItemBkColour(2, 1), 0xE0E0E0u);
  EXPECT_EQ(g.GetItemFgColour(2, 1), 0x808080u);
  EXPECT_FALSE(g.IsCellEnabled(2, 1));
}

TEST(ZepGrid, TabLeavesAtTheEdgesAndSkipsStripsDisabledAndHidden) {
  ZepRig rig;
  SetUp4x3(rig);
  auto& g = rig.grid;
  ZepRig other;
  SetUp4x3(other);
  FakeTabOrder dialog;
  dialog.Add({"grid", &g});
  dialog.Add({"strip", nullptr, true, true, true});
  dialog.Add({"disabled", nullptr, false});
  dialog.Add({"hidden", nullptr, true, false});
  // An empty edit box is an ordinary control: it takes the focus.
  dialog.Add({"empty edit"});
  dialog.Add({"other grid", &other.grid});
  g.SetTabOrder(&dialog);
  other.grid.SetTabOrder(&dialog);

  // Inside the grid Tab is the base grid's own step.
  EXPECT_FALSE(g.OnTabKey(1, 1, false));
  EXPECT_TRUE(dialog.focused.empty());
  // The last editable cell passes the focus on, past strip, disabled and hidden.
  EXPECT_TRUE(g.OnTabKey(3, 2, false));
  EXPECT_EQ(dialog.focused, "empty edit");
  int fr = 0, fc = 0;
  EXPECT_FALSE(g.GetFocusCell(fr, fc));
  // Shift+Tab at the first editable cell goes back to the other grid, which
  // is entered at its last editable cell.
  EXPECT_TRUE(g.OnTabKey(1, 1, true));
  EXPECT_EQ(dialog.focused, "other grid");
  EXPECT_TRUE(other.grid.IsEnteringBackwards());
  other.grid.OnSetFocus(1);
  EXPECT_EQ(other.grid.CGridCtrl::GetFocusCell(), CCellID(3, 2));
  EXPECT_FALSE(other.grid.IsEnteringBackwards());
  EXPECT_TRUE(other.grid.IsActive());
  // Entered forwards, a grid starts at its first editable cell.
  g.OnSetFocus(5);
  EXPECT_EQ(g.CGridCtrl::GetFocusCell(), CCellID(1, 1));

  // A grid without any editable cell passes Tab on at once.
  for (int r = 1; r < 4; ++r)
    for (int c = 1; c < 3; ++c) g.SetCellReadOnly(r, c, true);
  dialog.focused.clear();
  EXPECT_TRUE(g.OnTabKey(1, 1, false));
  EXPECT_EQ(dialog.focused, "empty edit");
  // With every other control out of reach the walk comes back: not handled.
  dialog.controls[4].enabled = false;
  dialog.controls[5].visible = false;
  EXPECT_FALSE(g.OnTabKey(1, 1, false));
}

TEST(ZepGrid, ContextMenuOffersItemsAndParserVariables) {
  CZEPParser parser;
  parser.SetVariable("a", "Breite", "m", 2.0);
  parser.SetVariable("b", "Höhe", "m", 5.0);
  ZepRig rig;
  SetUp4x3(rig);
  auto& g = rig.grid;
  g.AddMenuItem("eins", 3, 0);
  g.AddMenuItem("zwei", 7, 1);
  g.AddMenuItemForRange({2, 2, 2, 2}, "nur hier", 9, 0);
  g.SetPreDefCellType(1, 1, CZEPGridCtrl::typeCDouble);
  CDouble partial("a*");
  partial.m_pParser = &parser;
  g.SetCDouble(1, 1, partial);
  g.Take();

  rig.popup.answer = 9;  // an item not offered here counts as no choice of ours
  std::vector<PopupEntry> shown;
  rig.popup.answer = 0;
  g.OnRButtonUp(rig.Centre(1, 1));
  shown = rig.popup.shown;
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_EQ(shown[0].id, 3u);
  EXPECT_TRUE(shown[1].checked);
  EXPECT_TRUE(shown[2].separator);
  EXPECT_EQ(shown[3].id, 8u);  // highest item id + 1
  EXPECT_EQ(shown[4].id, 9u);
  EXPECT_EQ(g.GetHighlightRow(), 1);

  // Choosing b after "a*" appends it; through the commit path the cell shows the value.
  rig.popup.answer = 9;
  g.OnRButtonUp(rig.Centre(1, 1));
  EXPECT_EQ(g.GetCDouble(1, 1).GetText(), "a*b");
  EXPECT_EQ(g.GetItemText(1, 1), "10");
  EXPECT_EQ(Only(g.Take(), "OnCellChanged"), (Log{"OnCellChanged 1,1 7"}));
  g.EndEditing();
  // After a formula ending in a name, a chosen variable replaces the formula.
  rig.popup.answer = 8;
  g.OnRButtonUp(rig.Centre(1, 1));
  EXPECT_EQ(g.GetCDouble(1, 1).GetText(), "a");
  g.EndEditing();

  // No item and no formula: no menu, the focus cell stays.
  g.RemoveAllMenuItems();
  g.SetFocusCell(3, 2);
  const int before = rig.popup.tracks;
  g.OnRButtonUp(rig.Centre(2, 1));
  EXPECT_EQ(rig.popup.tracks, before);
  EXPECT_EQ(g.CGridCtrl::GetFocusCell(), CCellID(3, 2));
}

TEST(ZepGrid, ColumnWeightsAndGroupTitles) {
  // Six columns 1, 1, 2, 0, 1, 1 with the fourth hidden on 600 pixels.
  EXPECT_EQ(WeightedWidths({1, 1, 2, 0, 1, 1}, {1, 1, 1, 0, 1, 1}, 600), (std::vector<int>{100, 100, 200, 0, 100, 1}));
  // All weights 0: equal shares instead of a division by zero.
  EXPECT_EQ(WeightedWidths({0, 0, 0}, {1, 1, 1}, 300), (std::vector<int>{100, 100, 1}));
  EXPECT_EQ(WeightedWidths({0, 0}, {0, 0}, 300), (std::vector<int>{0, 0}));

  const auto groups = GroupColumns({"Last", "", "Ort"}, {50, 60, 70});
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].title, "Last");
  EXPECT_EQ(groups[0].width, 110);
  EXPECT_EQ(groups[1].width, 70);
  // An untitled leading column forms an untitled group.
  const auto leading = GroupColumns({"", "", "Ort"}, {10, 20, 30});
  ASSERT_EQ(leading.size(), 2u);
  EXPECT_EQ(leading[0].title, "");
  EXPECT_EQ(leading[0].width, 30);

  // On a grid: the strip gets one column per group, the last widened to fill.
  struct Titled : RecordingZepGrid {
    Titled() { m_bGroupHeader = true; }
  };
  FixedMetrics metrics;
  Titled g;
  g.SetTextMetrics(&metrics);
  g.Create(300, 200);
  g.SetupGrid(3, 3, 1, 0);
  g.SetColumnWeight(0, 1);
  g.SetColumnWeight(1, 1);
  g.SetColumnWeight(2, 1);
  g.SetGroupTitle(0, "Feld");
  g.SetGroupTitle(2, "Lager");
  g.AdjustColumnWidths();
  const int client = g.GetClientRect().Width();
  EXPECT_EQ(g.GetColumnWidth(0) + g.GetColumnWidth(1) + g.GetColumnWidth(2), client);
  CGridCtrl& strip = g.HeaderGrid();
  ASSERT_EQ(strip.GetColumnCount(), 2);
  EXPECT_EQ(strip.GetItemText(0, 0), "Feld");
  EXPECT_EQ(strip.GetItemText(0, 1), "Lager");
  EXPECT_EQ(strip.GetColumnWidth(0), g.GetColumnWidth(0) + g.GetColumnWidth(1));
}

TEST(ZepGrid, SelectingACellClearsLinkedGridsAndHighlightsItsRow) {
  ZepRig a, b;
  a.grid.m_bRowHighlight = true;
  SetUp4x3(a);
  SetUp4x3(b);
  b.grid.SetFocusCell(2, 2);
  b.grid.HighlightRow(2);
  EXPECT_EQ(b.grid.GetItemBkColour(2, 1), 0xFFC080u);
  a.grid.m_linkedGrids.push_back(&b.grid);
  a.grid.SelectCell(1, 1);
  EXPECT_EQ(a.grid.GetHighlightRow(), 1);
  EXPECT_EQ(a.grid.GetItemBkColour(1, 2), 0xFFC080u);
  EXPECT_EQ(b.grid.GetHighlightRow(), -1);
  EXPECT_EQ(b.grid.GetItemBkColour(2, 1), 0xFFFFFFu);
  EXPECT_FALSE(b.grid.IsValid(b.grid.CGridCtrl::GetFocusCell()));
  // Leaving for another control (not an edit box) clears the active grid.
  a.grid.OnSetFocus(0);
  a.grid.OnKillFocus(true);
  EXPECT_TRUE(a.grid.IsActive());
  a.grid.OnKillFocus(false);
  EXPECT_FALSE(a.grid.IsActive());
  EXPECT_EQ(a.grid.GetHighlightRow(), -1);
}

TEST(ZepGrid, EnabledAwareFormsAndChangeChecks) {
  ZepRig rig;
  SetUp4x3(rig);
  auto& g = rig.grid;
  g.SetPreDefCellType(1, 1, CZEPGridCtrl::typeInt);
  g.SetPreDefCellType(1, 2, CZEPGridCtrl::typeCheck);
  g.SetPreDefCellType(2, 1, CZEPGridCtrl::typeCDouble);
  g.EnableCell(1, 1, true);
  g.EnableCell(1, 2, true);
  g.EnableCell(2, 1, true);
  const int five = 5, one = 1;
  g.SetIntIfEnabled(1, 1, &five, true);
  g.SetCheckIfEnabled(1, 2, &one, true);
  EXPECT_FALSE(g.HasIntValueChanged(1, 1, 5, true));
  EXPECT_TRUE(g.HasIntValueChanged(1, 1, 4, true));
  EXPECT_FALSE(g.HasIntValueChanged(1, 2, 1, true));  // the check state, by the cell's kind

  // Disabled: getters leave the caller's value, setters blank the cell or leave it.
  g.EnableCell(1, 1, false);
  g.EnableCell(1, 2, false);
  int v = 42;
  EXPECT_EQ(g.GetIntIfEnabled(1, 1, v, true), 42);
  EXPECT_EQ(g.GetIntIfEnabled(1, 1, v, false), 5);
  EXPECT_FALSE(g.HasIntValueChanged(1, 1, 99, true));
  g.SetIntIfEnabled(1, 1, &five, true);
  EXPECT_EQ(g.GetItemText(1, 1), "");
  const int zero = 0;
  g.SetCheckIfEnabled(1, 2, &zero, true);
  EXPECT_EQ(g.GetCheck(1, 2), 1);

  // CDouble changes: value, formula text and plain-number flag.
  CZEPParser parser;
  parser.SetVariable("a", "", "", 3.0);
  CDouble f("a");
  f.m_pParser = &parser;
  g.SetCDouble(2, 1, f);
  EXPECT_FALSE(g.HasCDoubleChanged(2, 1, f, true));
  EXPECT_TRUE(g.HasCDoubleChanged(2, 1, CDouble(3.0), true));  // same value, but plain
  EXPECT_EQ(g.GetEnabledCDouble(2, 1, CDouble(-1.0)).GetText(), "a");
  g.EnableCell(2, 1, false);
  EXPECT_EQ(g.GetEnabledCDouble(2, 1, CDouble(-1.0)).GetValue(), -1.0);

  // Hidden rows come back with their remembered height.
  const int h = g.GetRowHeight(2);
  g.ShowRow(2, false);
  EXPECT_FALSE(g.IsRowVisible(2));
  CCellID first;
  ASSERT_TRUE(g.FindFirstCell(first, false));
  g.ShowRow(2, true);
  EXPECT_EQ(g.GetRowHeight(2), h);
  EXPECT_EQ(g.GetFocusRow(), -1);
}

// The rows' menu covers the data rows and columns of the grid, no more.
TEST(ZepGrid, RowMenuRangesStayInsideTheGrid) {
  ZepRig rig;
  SetUp4x3(rig);
  auto& g = rig.grid;
  for (int lastCol : {-1, 2, 99}) {
    g.AddRowMenuItems(lastCol);
    ASSERT_EQ(g.MenuItems().size(), 5u);
    for (const auto& item : g.MenuItems()) {
      EXPECT_EQ(item.range.minRow, 1);
      EXPECT_EQ(item.range.maxRow, g.GetRowCount() - 1);
      EXPECT_EQ(item.range.maxCol, g.GetColumnCount() - 1) << lastCol;
      EXPECT_TRUE(g.IsValid(item.range));
    }
  }
}
