// The variable sheet: evaluation top to bottom, running table sums, the
// document forms, exports and taken-over values.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "docbase/vardef/vardef.h"
#include "services/settings/regsettings.h"
#include "tests/docbase/position_support.h"

namespace {

using grum::test::PositionTest;
using Entry = std::unique_ptr<CVarDef::CVarDefEntry>;

Entry Var(const std::string& name, const std::string& text, bool exported = false, const std::string& unit = "m") {
  auto v = std::make_unique<CVarDef::CVarDefVariable>();
  v->m_strVarName = name;
  v->m_strDesc = "Beschreibung " + name;
  v->m_strUnit = unit;
  v->m_Value.SetText(text);
  v->m_bExported = exported ? 1 : 0;
  return v;
}

Entry Formula(const std::string& text) {
  auto f = std::make_unique<CVarDef::CVarDefFormula>();
  f->m_strDesc = "Formel";
  f->m_Value.SetText(text);
  return f;
}

Entry Sum(const std::string& name, bool exported = false) {
  auto t = std::make_unique<CVarDef::CVarDefTableSum>();
  t->m_strVarName = name;
  t->m_strDesc = "Summe " + name;
  t->m_strUnit = "kN";
  t->m_bExported = exported ? 1 : 0;
  return t;
}

Entry Header(const std::string& title) {
  auto h = std::make_unique<CVarDef::CVarDefHeader>();
  h->m_strTitle = title;
  return h;
}

Entry Imported(const std::string& path, const std::string& name, double value) {
  auto i = std::make_unique<CVarDef::CVarDefImpVal>();
  i->m_ImpVal.varPath = path;
  i->m_ImpVal.varName = name;
  i->m_ImpVal.desc = "übernommen";
  i->m_ImpVal.unit = "kN/m";
  i->m_ImpVal.value = value;
  return i;
}

double ValueOf(const CVarDef& s, int i) {
  const CVarDef::CVarDefEntry* e = s.GetEntry(i);
  if (const auto* v = dynamic_cast<const CVarDef::CVarDefVariable*>(e)) return v->m_Value.m_dValue;
  if (const auto* f = dynamic_cast<const CVarDef::CVarDefFormula*>(e)) return f->m_Value.m_dValue;
  if (const auto* t = dynamic_cast<const CVarDef::CVarDefTableSum*>(e)) return t->m_dValue;
  ADD_FAILURE() << "entry " << i << " has no value";
  return NAN;
}

std::vector<int> WarningKindsAt(const CVarDef& s, int index) {
  std::vector<int> kinds;
  for (const auto& w : s.GetWarnings())
    if (w.index == index) kinds.push_back(w.nKind);
  return kinds;
}

using VarDefTest = PositionTest;

// ---- evaluation --------------------------------------------------------------------

TEST_F(VarDefTest, EvaluationTableValuesSumsAndWarnings) {
  // Row by row, with the values worked out by hand:
  //  0 a = 2                      2
  //  1 b = a*3                    6        (sees a above it)
  //  2 Formel b+a-3               5
  //  3 S1 = Tabellensumme         2+6+5 = 13
  //  4 c = 4                      4
  //  5 S2 = Tabellensumme         2+6+5+4 = 17 (terms since the block start, not S1 again)
  //  6 Überschrift                           (the running sum restarts)
  //  7 d = S2/17 + x              1, x is nowhere defined: kind 32, counts as 0
  //  8 S3 = Tabellensumme         1
  //  9 a = 5                      5, a is defined above: kind 1
  // 10 e = a*10                   50 (the nearest a)
  CVarDef s;
  s.AppendEntry(Var("a", "2"));
  s.AppendEntry(Var("b", "a*3"));
  s.AppendEntry(Formula("b+a-3"));
  s.AppendEntry(Sum("S1"));
  s.AppendEntry(Var("c", "4"));
  s.AppendEntry(Sum("S2"));
  s.AppendEntry(Header("Lasten"));
  s.AppendEntry(Var("d", "S2/17 + x"));
  s.AppendEntry(Sum("S3"));
  s.AppendEntry(Var("a", "5"));
  s.AppendEntry(Var("e", "a*10"));
  s.Recalculate();

  const double expected[] = {2, 6, 5, 13, 4, 17, NAN, 1, 1, 5, 50};
  for (int i = 0; i < s.GetSize(); ++i) {
    if (std::isnan(expected[i])) continue;
    EXPECT_DOUBLE_EQ(ValueOf(s, i), expected[i]) << "row " << i;
  }
  EXPECT_TRUE(WarningKindsAt(s, 1).empty());
  EXPECT_EQ(WarningKindsAt(s, 7), std::vector<int>{32});
  EXPECT_EQ(WarningKindsAt(s, 9), std::vector<int>{1});
  ASSERT_EQ(s.GetWarnings().size(), 2u) << "no other row warns";
  EXPECT_EQ(s.GetWarnings()[1].text, "a wird überschrieben mit 5.00");

  // b still sees the a above it, whatever sorts where.
  const auto* b = dynamic_cast<CVarDef::CVarDefVariable*>(s.GetEntry(1));
  EXPECT_DOUBLE_EQ(b->m_Value.GetValue(), 6.0);
}

TEST_F(VarDefTest, FormulaDoesNotSeeWhatIsBelowIt) {
  CVarDef s;
  s.AppendEntry(Var("b", "a*3"));
  s.AppendEntry(Var("a", "2"));
  s.Recalculate();
  EXPECT_DOUBLE_EQ(ValueOf(s, 0), 0.0);
  EXPECT_EQ(WarningKindsAt(s, 0), std::vector<int>{32});
  EXPECT_DOUBLE_EQ(ValueOf(s, 1), 2.0);
}

TEST_F(VarDefTest, TakenOverValuesAndGlobalsAreVisibleToEveryFormula) {
  theParser().SetVariable("gGlobal", "", "", 7.0);
  CVarDef s;
  s.AppendEntry(Var("x", "gk*2 + gGlobal"));
  s.AppendEntry(Imported("Pos 2\\Lasten\\Eigengewicht", "gk", 4.5));
  s.AppendEntry(Sum("S"));
  s.Recalculate();
  EXPECT_DOUBLE_EQ(ValueOf(s, 0), 4.5 * 2 + 7.0) << "taken-over values are defined before the walk";
  EXPECT_DOUBLE_EQ(ValueOf(s, 2), 16.0 + 4.5);
  ASSERT_NE(s.m_Parser.FindOwnVariable("gk"), nullptr);
  EXPECT_EQ(s.m_Parser.FindOwnVariable("gk")->strPath, "Pos 2\\Lasten\\gk");
  theParser().RemoveAllVariables();
}

// A long sheet must not outgrow the depth to which parsers follow their parents.
TEST_F(VarDefTest, LongSheetSeesTheTopAndTheGlobals) {
  theParser().SetVariable("gGlobal", "", "", 1000.0);
  CVarDef s;
  s.AppendEntry(Var("v0", "1"));
  for (int i = 1; i < 200; ++i) s.AppendEntry(Var("v" + std::to_string(i), "v" + std::to_string(i - 1) + " + 1"));
  s.AppendEntry(Var("top", "v0 + gGlobal"));
  s.AppendEntry(Var("v0", "-1"));
  s.AppendEntry(Var("again", "v0"));
  s.Recalculate();
  EXPECT_DOUBLE_EQ(ValueOf(s, 199), 200.0);
  EXPECT_DOUBLE_EQ(ValueOf(s, 200), 1001.0);
  EXPECT_DOUBLE_EQ(ValueOf(s, 202), -1.0) << "the nearest definition, also across a long chain";
  EXPECT_EQ(WarningKindsAt(s, 201), std::vector<int>{1});
  // Read again later (as a grid would), the value still finds its chain.
  const auto* top = dynamic_cast<CVarDef::CVarDefVariable*>(s.GetEntry(200));
  EXPECT_DOUBLE_EQ(top->m_Value.GetValue(), 1001.0);
  theParser().RemoveAllVariables();
}

TEST_F(VarDefTest, ReplacingAnEntryRelinksTheOnesBelow) {
  CVarDef s;
  s.AppendEntry(Var("a", "2"));
  s.AppendEntry(Var("b", "a*3"));
  s.Recalculate();
  s.ChangeEntryType(0, CVarDef::kHeader);  // b's parser looked through a's
  const auto* b = dynamic_cast<CVarDef::CVarDefVariable*>(s.GetEntry(1));
  EXPECT_DOUBLE_EQ(b->m_Value.GetValue(), 0.0);
  s.RemoveEntry(0);
  EXPECT_DOUBLE_EQ(dynamic_cast<CVarDef::CVarDefVariable*>(s.GetEntry(0))->m_Value.GetValue(), 0.0);
  s.ChangeEntryType(5, CVarDef::kText);  // outside: nothing
  EXPECT_EQ(s.GetSize(), 1);
}

TEST_F(VarDefTest, CollectVariablesListsExportedOrAll) {
  CVarDef s;
  s.AppendEntry(Var("a", "2", true));
  s.AppendEntry(Var("b", "a+1"));
  s.AppendEntry(Sum("S", true));
  s.AppendEntry(Imported("Pos 2\\q", "q", 1.5));
  std::vector<std::string> names, descs, units;
  std::vector<double> values;
  s.CollectVariables(names, descs, units, values, 1);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "S", "Pos 2\\q"}));
  EXPECT_EQ(values, (std::vector<double>{2.0, 5.0, 1.5}));
  s.CollectVariables(names, descs, units, values, 0);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "S", "Pos 2\\q"}));
  EXPECT_EQ(units[2], "kN");
}

// ---- document forms ---------------------------------------------------------------------

std::unique_ptr<CVarDef> FullSheet() {
  auto s = std::make_unique<CVarDef>();
  s->AppendEntry(Var("a", "2", true));
  s->AppendEntry(Header("Überschrift"));
  s->AppendEntry(Formula("a*1,5"));
  auto text = std::make_unique<CVarDef::CVarDefText>();
  text->m_strText = "Freitext mit <Zeichen> & \"Anführung\"";
  text->m_nFormat = 9;
  text->m_nTextHeight = 10;
  s->AppendEntry(std::move(text));
  auto pic = std::make_unique<CVarDef::CVarDefPicture>();
  pic->m_sFileName = "skizze.png";
  pic->m_Buffer = {0x89, 'P', 'N', 'G', 0, 1, 2, 255};
  pic->m_dWidth = 12.5;
  pic->m_dHeight = 7.25;
  s->AppendEntry(std::move(pic));
  auto sketch = std::make_unique<CVarDef::CVarDefZizuri>();
  sketch->m_Buffer = {1, 0, 0, 0, 42};
  sketch->m_dWidth = 3;
  sketch->m_dHeight = 4;
  s->AppendEntry(std::move(sketch));
  s->AppendEntry(Imported("Pos 2\\Lasten\\g", "g", 3.25));
  s->AppendEntry(Sum("S", true));
  s->SetSize(s->GetSize() + 1);  // a trailing empty row
  s->m_bPageBreak = 1;
  return s;
}

TEST_F(VarDefTest, EveryEntryTypeRoundTrips) {
  auto s = FullSheet();
  s->Recalculate();
  const RDoc d1 = NewDoc();
  const RElem in1 = RIDOZ_AddChildElement(RIDOZ_GetRootElement(d1), "input");
  s->WriteXml(in1);
  const std::string once = RIDOZ_SaveDocToString(d1);

  CVarDef back;
  back.ReadXml(in1);
  ASSERT_EQ(back.GetSize(), 9);
  EXPECT_EQ(back.GetEntry(8), nullptr);
  EXPECT_EQ(back.m_bPageBreak, 1);
  const auto* f = dynamic_cast<CVarDef::CVarDefFormula*>(back.GetEntry(2));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->m_Value.GetText(), "a*1.5");
  EXPECT_DOUBLE_EQ(f->m_Value.m_dValue, 3.0);
  const auto* t = dynamic_cast<CVarDef::CVarDefText*>(back.GetEntry(3));
  EXPECT_EQ(t->m_strText, "Freitext mit <Zeichen> & \"Anführung\"");
  EXPECT_EQ(t->m_nFormat, 9);
  EXPECT_EQ(t->m_nTextHeight, 10);
  const auto* p = dynamic_cast<CVarDef::CVarDefPicture*>(back.GetEntry(4));
  EXPECT_EQ(p->m_Buffer, (std::vector<unsigned char>{0x89, 'P', 'N', 'G', 0, 1, 2, 255}));
  EXPECT_EQ(p->m_dHeight, 7.25);
  const auto* z = dynamic_cast<CVarDef::CVarDefZizuri*>(back.GetEntry(5));
  EXPECT_EQ(z->m_Buffer.size(), 5u);
  const auto* imp = dynamic_cast<CVarDef::CVarDefImpVal*>(back.GetEntry(6));
  EXPECT_EQ(imp->m_ImpVal.varPath, "Pos 2\\Lasten\\g");
  EXPECT_EQ(imp->m_ImpVal.value, 3.25) << "a source that cannot be found keeps the stored value";
  EXPECT_FALSE(imp->GetErrorText().empty());
  const auto* sum = dynamic_cast<CVarDef::CVarDefTableSum*>(back.GetEntry(7));
  EXPECT_DOUBLE_EQ(sum->m_dValue, 3.25) << "after the picture and sketch only the taken-over value counts";

  const RDoc d2 = NewDoc();
  const RElem in2 = RIDOZ_AddChildElement(RIDOZ_GetRootElement(d2), "input");
  back.WriteXml(in2);
  EXPECT_EQ(RIDOZ_SaveDocToString(d2), once);
  back.WriteXml(in2);
  EXPECT_EQ(RIDOZ_SaveDocToString(d2), once) << "writing twice gives the same bytes";
}

// The control page's "page break after the sheet's tables" is kept with the
// sheet: set on a sheet without rows it survives a save and a read; a sheet
// without rows or setting writes nothing.
TEST_F(VarDefTest, ThePageBreakOfASheetWithoutRowsIsKept) {
  for (const int pageBreak : {1, 0}) {
    CVarDef s;
    s.m_bPageBreak = pageBreak;
    const RDoc d = NewDoc();
    const RElem in = RIDOZ_AddChildElement(RIDOZ_GetRootElement(d), "input");
    s.WriteXml(in);
    EXPECT_EQ(RIDOZ_FindFirstChild(in, "vardef") != 0, pageBreak != 0) << pageBreak;
    CVarDef back;
    back.ReadXml(in);
    EXPECT_EQ(back.m_bPageBreak, pageBreak);
    EXPECT_EQ(back.GetSize(), 0) << pageBreak;
  }
}

TEST_F(VarDefTest, ReadingOddSheets) {
  struct Case {
    const char* name;
    const char* xml;
    int size;               // -1: nothing read, the sheet keeps its entry
    std::vector<int> types;  // per slot, -1 = empty
    int messages;
  };
  const Case cases[] = {
      {"unknown type leaves an empty slot",
       R"(<vardef version="1.1" numOfEntries="2"><entry idx="0" type="9"/><entry idx="1" type="1" title="T"/></vardef>)",
       2, {-1, 1}, 0},
      {"idx outside the sheet is skipped with a warning",
       R"(<vardef version="1.1" numOfEntries="2"><entry idx="5" type="1" title="weg"/><entry idx="-1" type="3"/><entry idx="1" type="3" text="bleibt"/></vardef>)",
       2, {-1, 3}, 1},
      {"a row taken twice keeps the first",
       R"(<vardef version="1.1" numOfEntries="1"><entry idx="0" type="1" title="A"/><entry idx="0" type="3"/></vardef>)",
       1, {1}, 1},
      {"an absurd row count is not allocated",
       R"(<vardef version="1.1" numOfEntries="2000000000"><entry idx="0" type="1"/></vardef>)", 100000, {1}, 1},
      {"a negative row count reads an empty sheet",
       R"(<vardef version="1.1" numOfEntries="-4"><entry idx="0" type="1"/></vardef>)", 0, {}, 1},
      {"two sheets: none is read", R"(<vardef version="1.1" numOfEntries="0"/><vardef version="1.1"/>)", -1, {}, 0},
      {"old format", R"(<vardef numOfVars="2"><var idx="1" bHeader="0" name="Breite" shortName="b" val="0.3" unit="m"/><var idx="0" bHeader="1" name="Querschnitt"/></vardef>)",
       2, {1, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages_.sink().Clear();
    const RDoc d = Parse(std::string("<root><input>") + c.xml + "</input></root>");
    CVarDef s;
    s.AppendEntry(Header("vorher"));
    EXPECT_NO_THROW(s.ReadXml(RIDOZ_GetHandleByPath(d, "input")));
    if (c.size < 0) {
      EXPECT_EQ(s.GetSize(), 1);
      continue;
    }
    EXPECT_EQ(s.GetSize(), c.size);
    for (std::size_t i = 0; i < c.types.size(); ++i) {
      const CVarDef::CVarDefEntry* e = s.GetEntry(static_cast<int>(i));
      EXPECT_EQ(e ? e->m_nType : -1, c.types[i]) << "slot " << i;
    }
    EXPECT_EQ(static_cast<int>(messages_.count()), c.messages);
  }
}

TEST_F(VarDefTest, OldFormatVariableAndUnknownSlotOnWriting) {
  const RDoc d = Parse(
      R"(<root><input><vardef numOfVars="1"><var idx="0" bHeader="0" name="Breite" shortName="b" val="0.3" unit="m"/></vardef></input></root>)");
  CVarDef s;
  s.ReadXml(RIDOZ_GetHandleByPath(d, "input"));
  const auto* b = dynamic_cast<CVarDef::CVarDefVariable*>(s.GetEntry(0));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->m_strDesc, "Breite");
  EXPECT_EQ(b->m_strVarName, "b");
  EXPECT_DOUBLE_EQ(b->m_Value.GetValue(), 0.3);

  const RDoc u = Parse(
      R"(<root><input><vardef version="1.1" numOfEntries="2"><entry idx="0" type="9"/><entry idx="1" type="3" text="x"/></vardef></input></root>)");
  CVarDef t;
  const RElem input = RIDOZ_GetHandleByPath(u, "input");
  t.ReadXml(input);
  t.WriteXml(input);
  EXPECT_EQ(RIDOZ_GetIntByPath(u, "input\\vardef", "numOfEntries", -1), 2);
  int entries = 0;
  for (RElem e = RIDOZ_FindFirstChild(RIDOZ_GetHandleByPath(u, "input\\vardef"), "entry"); e; e = RIDOZ_FindNextChild(e, "entry"))
    ++entries;
  EXPECT_EQ(entries, 1);

  CVarDef empty;
  empty.WriteXml(input);
  EXPECT_EQ(RIDOZ_GetHandleByPath(u, "input\\vardef"), 0u) << "an empty sheet removes its element";
}

TEST_F(VarDefTest, ReadDataReportsAWrongType) {
  const RDoc d = Parse(R"(<root><entry type="0" title="T" digits="4"/></root>)");
  CVarDef::CVarDefHeader h;
  h.ReadData(RIDOZ_FindFirstChild(RIDOZ_GetRootElement(d), "entry"));
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{"Wrong class type in CVarDefEntry::ReadData"});
  EXPECT_EQ(h.m_strTitle, "T") << "read all the same";
  EXPECT_EQ(h.m_nDigits, 4);
}

TEST_F(VarDefTest, CopyFromOnlyBetweenEntriesOfOneType) {
  auto a = Var("a", "x+1");
  a->m_nDigits = 5;
  CVarDef::CVarDefVariable b;
  b.CopyFrom(*a);
  EXPECT_EQ(b.m_strVarName, "a");
  EXPECT_EQ(b.m_Value.GetText(), "x+1");
  EXPECT_EQ(b.m_nDigits, 2) << "format, digits and text height are not copied";
  CVarDef::CVarDefHeader h;
  h.CopyFrom(*a);
  EXPECT_TRUE(h.m_strTitle.empty());
}

TEST_F(VarDefTest, ExportsAreWrittenOncePerValue) {
  CVarDef s;
  s.AppendEntry(Var("a", "2", true, "m"));
  s.AppendEntry(Var("b", "a*2"));
  s.AppendEntry(Sum("S", true));
  s.Recalculate();
  const RDoc d = Parse(R"(<root><exports><value desc="vom Modul" varName="M" val="1" unit="kNm"/></exports></root>)");
  const RElem exports = RIDOZ_GetHandleByPath(d, "exports");
  s.WriteExports(exports);
  const std::string once = RIDOZ_SaveDocToString(d);
  s.WriteExports(exports);
  EXPECT_EQ(RIDOZ_SaveDocToString(d), once);
  std::vector<std::string> names;
  for (RElem v = RIDOZ_FindFirstChild(exports, "value"); v; v = RIDOZ_FindNextChild(v, "value"))
    names.push_back(RIDOZ_GetString(v, "varName") + "=" + RIDOZ_GetString(v, "val"));
  EXPECT_EQ(names, (std::vector<std::string>{"M=1", "a=2", "S=6"}));
}

// ---- taken-over values ------------------------------------------------------------------

class ImpValTest : public PositionTest {
 protected:
  std::string Folder(const std::string& name) {
    const auto p = home_.path() / name;
    std::filesystem::create_directories(p);
    return p.string();
  }
  static void WriteSource(const std::string& path, double g) {
    grum::test::WriteFile(path, "<root progname=\"GRUM\" modulename=\"\" version=\"1.00\"><exports><folder desc=\"Lasten\">"
                                "<value desc=\"Eigengewicht\" varName=\"g\" val=\"" +
                                    std::to_string(g) + "\" unit=\"kN/m\"/></folder></exports></root>");
  }
};

TEST_F(ImpValTest, SourceIsLookedForBesideThePositionOnly) {
  const std::string a = Folder("projektA"), b = Folder("projektB");
  WriteSource(a + "/Pos 2.tkx", 6.5);
  CImportData::ImpVal v;
  v.varPath = "Pos 2\\Lasten\\Eigengewicht";
  v.varName = "g";
  v.value = 1.0;
  EXPECT_EQ(v.Refresh(a + "/Pos 1.tkx"), 0);
  EXPECT_EQ(v.value, 6.5);
  EXPECT_EQ(v.unit, "kN/m");
  EXPECT_TRUE(v.refreshMessage.empty());

  EXPECT_EQ(v.Refresh(b + "/Pos 1.tkx"), 1);
  EXPECT_EQ(v.value, 6.5) << "the old value stays";
  EXPECT_EQ(v.refreshMessage, "Datei 'Pos 2.tkx' nicht gefunden (alter Wert g=6.50 kN/m).");
  EXPECT_EQ(v.Refresh(""), 1) << "a position without a file has no folder to look in";

  v.varPath = "Pos 2\\Lasten\\Nutzlast";
  EXPECT_EQ(v.Refresh(a + "/Pos 1.tkx"), 2);
  // The message names the value that was looked for: the last component of the path.
  EXPECT_EQ(v.refreshMessage, "Datei 'Pos 2.tkx': Variable 'Nutzlast' nicht gefunden (alter Wert:6.50 kN/m).");
}

// A variable named on the sheet whose value is not entered yet has no
// number: exported as 0 it reached the positions taking it over as a value.
// It is left out, so a take-over says it finds no value and keeps its own.
// The same for a formula that gives no number (a name nothing defines, a
// division by zero), which a save wrote out as 0.
TEST_F(ImpValTest, AVariableWithoutItsValueIsOfferedToNoOtherPosition) {
  const std::string a = Folder("projekt");
  for (const char* empty : {"", "  ", "zz*10", "1/0"}) {
    SCOPED_TRACE(std::string("value '") + empty + "'");
    CVarDef source;
    source.AppendEntry(Var("L", "6", true, "m"));
    auto pending = Var("qz", "0", true, "kN/m");
    static_cast<CVarDef::CVarDefVariable&>(*pending).m_Value = CDouble(empty);
    source.AppendEntry(std::move(pending));
    source.AppendEntry(Var("h", "L/10", true, "m"));
    source.Recalculate();
    const RDoc d = Parse(R"(<root progname="GRUM" modulename="" version="1.00"><exports/></root>)");
    const RElem exports = RIDOZ_GetHandleByPath(d, "exports");
    source.WriteExports(exports);
    std::vector<std::string> offered;
    for (RElem v = RIDOZ_FindFirstChild(exports, "value"); v; v = RIDOZ_FindNextChild(v, "value"))
      offered.push_back(RIDOZ_GetString(v, "varName") + "=" + RIDOZ_GetString(v, "val"));
    // h = L / 10 = 0.6 m.
    EXPECT_EQ(offered, (std::vector<std::string>{"L=6", "h=0.6"}));
    ASSERT_TRUE(RIDOZ_SaveDocAs(d, a + "/Quelle.tkx"));

    CImportData::ImpVal taken;
    taken.varPath = "Quelle\\Beschreibung qz";
    taken.varName = "qz";
    taken.value = 2.5;
    taken.unit = "kN/m";
    EXPECT_EQ(taken.Refresh(a + "/Pos.tkx"), 2);
    EXPECT_EQ(taken.value, 2.5) << "the value taken over before stays";
    EXPECT_EQ(taken.refreshMessage,
              "Datei 'Quelle.tkx': Variable 'Beschreibung qz' nicht gefunden (alter Wert:2.50 kN/m).");
  }
}

// A table's sum over an entry that gives no number is no number either:
// the rest of the table alone (1.5 of "zz*2" + 1.5) is not the sum another
// position would take over. A heading starts a new table.
TEST_F(ImpValTest, ASumOverAnEntryGivingNoNumberIsOfferedToNoOtherPosition) {
  struct Case {
    const char* first;
    std::vector<std::string> offered;
  };
  for (const Case& c : {Case{"3.75", {"G=5.25", "H=2"}}, Case{"zz*2", {"H=2"}}, Case{"1/0", {"H=2"}}}) {
    SCOPED_TRACE(c.first);
    CVarDef source;
    auto first = Formula("");
    static_cast<CVarDef::CVarDefFormula&>(*first).m_Value = CDouble(c.first);  // as read from a file
    source.AppendEntry(std::move(first));
    source.AppendEntry(Formula("1.5"));
    source.AppendEntry(Sum("G", true));
    source.AppendEntry(Header("Ausbau"));
    source.AppendEntry(Formula("2"));
    source.AppendEntry(Sum("H", true));
    source.Recalculate();
    const RDoc d = Parse(R"(<root progname="GRUM" modulename="" version="1.00"><exports/></root>)");
    const RElem exports = RIDOZ_GetHandleByPath(d, "exports");
    source.WriteExports(exports);
    std::vector<std::string> offered;
    for (RElem v = RIDOZ_FindFirstChild(exports, "value"); v; v = RIDOZ_FindNextChild(v, "value"))
      offered.push_back(RIDOZ_GetString(v, "varName") + "=" + RIDOZ_GetString(v, "val"));
    EXPECT_EQ(offered, c.offered);
  }
}

TEST_F(ImpValTest, SourceNamesMayNotLeaveTheFolder) {
  const std::string a = Folder("projekt/sub");
  WriteSource(home_.file("projekt/Oben.tkx"), 1.0);
  WriteSource(home_.file("Draussen.tkx"), 2.0);
  std::filesystem::create_symlink(home_.path() / "Draussen.tkx", std::filesystem::path(a) / "Link.tkx");
  WriteSource(a + "/Hier.tkx", 3.0);
  const std::string position = a + "/Pos.tkx";
  for (const char* name : {"..", "../Oben", "..\\Oben", "/etc/passwd", "Link"}) {
    SCOPED_TRACE(name);
    CImportData::ImpVal v;
    v.varPath = std::string(name) + "\\Lasten\\Eigengewicht";
    EXPECT_EQ(v.Refresh(position), 1);
    EXPECT_EQ(v.value, 0.0);
  }
  // Only the file name counts, looked up in the position's own folder; names may differ in case.
  for (const char* name : {"HIER", "sub/../Hier"}) {
    CImportData::ImpVal ok;
    ok.varPath = std::string(name) + "\\Lasten\\Eigengewicht";
    EXPECT_EQ(ok.Refresh(position), 0) << name;
    EXPECT_EQ(ok.value, 3.0) << name;
  }
}

TEST_F(ImpValTest, MissingSourcesAreOfferedForRemovalOnce) {
  const std::string a = Folder("p");
  WriteSource(a + "/Da.tkx", 2.0);
  const RDoc pos = Track(RIDOZ_CreateDoc("root"));
  ASSERT_TRUE(RIDOZ_SaveDocAs(pos, a + "/Pos.tkx"));
  grum::test::CTestPosition p;
  p.doc = pos;
  p.varDef.AppendEntry(Imported("Da\\Lasten\\Eigengewicht", "g", 0.0));
  p.varDef.AppendEntry(Imported("Weg\\Lasten\\Eigengewicht", "h", 4.0));
  p.varDef.AppendEntry(Imported("AuchWeg\\x", "k", 5.0));

  std::vector<std::vector<std::string>> asked;
  CVarDef::ImpValWarningSeam() = [&](std::vector<std::string>& lines) {
    asked.push_back(lines);
    lines[0].clear();  // the user removes the first one
    return IDOK;
  };
  EvaluateVarDef(p.varDef);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], (std::vector<std::string>{"Weg\\Lasten\\Eigengewicht [kN/m] = 4.00", "AuchWeg\\x [kN/m] = 5.00"}));
  // The removed reference leaves a plain variable of value 0 under its name.
  ASSERT_EQ(p.varDef.GetSize(), 3);
  EXPECT_EQ(dynamic_cast<CVarDef::CVarDefImpVal*>(p.varDef.GetEntry(0))->m_ImpVal.value, 2.0);
  const auto* plain = dynamic_cast<CVarDef::CVarDefVariable*>(p.varDef.GetEntry(1));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->m_strVarName, "h");
  EXPECT_EQ(plain->m_Value.GetValue(), 0.0);
  EXPECT_EQ(dynamic_cast<CVarDef::CVarDefImpVal*>(p.varDef.GetEntry(2))->m_ImpVal.varName, "k");

  EvaluateVarDef(p.varDef);
  EXPECT_EQ(asked.size(), 1u) << "once per sheet";
  p.varDef.RemoveAll();
  p.varDef.AppendEntry(Imported("Weg\\x", "h", 4.0));
  GlobalSettings().SetInt("", "bLTWarning", 0);
  EvaluateVarDef(p.varDef);
  EXPECT_EQ(asked.size(), 1u) << "never with the setting off";
  CVarDef::ImpValWarningSeam() = nullptr;

  // Without the dialog the lines are shown and nothing is removed.
  GlobalSettings().SetInt("", "bLTWarning", 1);
  p.varDef.RemoveAll();
  p.varDef.AppendEntry(Imported("Weg\\x", "h", 4.0));
  messages_.sink().Clear();
  EvaluateVarDef(p.varDef);
  EXPECT_EQ(messages_.count(), 1u);
  EXPECT_EQ(p.varDef.GetSize(), 1);
}

}  // namespace

TEST_F(ImpValTest, RefreshWithoutAPositionLooksInTheCurrentFolder) {
  const std::string a = Folder("aktuell");
  WriteSource(a + "/Pos 2.tkx", 4.25);
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(a);
  CImportData::ImpVal v;
  v.varName = "g";
  v.unit = "kN";
  EXPECT_EQ(v.Refresh(), 0) << "an empty path refreshes nothing";
  EXPECT_EQ(v.value, 0.0);
  EXPECT_EQ(v.unit, "kN");
  v.varPath = "Pos 2\\Lasten\\Eigengewicht";
  const int found = v.Refresh();
  v.varPath = "Pos 3\\Lasten\\Eigengewicht";
  const int missing = v.Refresh();
  std::filesystem::current_path(before);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(missing, 1);
  EXPECT_EQ(v.value, 4.25);
  EXPECT_EQ(v.unit, "kN/m");
  EXPECT_EQ(v.refreshMessage, "Datei 'Pos 3.tkx' nicht gefunden (alter Wert g=4.25 kN/m).");
}

TEST(ImportData, CopiesLeaveTheRefreshMessage) {
  CImportData::ImpVal a;
  a.varPath = "P\\x";
  a.desc = "d";
  a.varName = "n";
  a.value = 2.5;
  a.unit = "m";
  a.refreshMessage = "alt";
  const CImportData::ImpVal copy(a);
  EXPECT_EQ(copy.varPath, "P\\x");
  EXPECT_EQ(copy.value, 2.5);
  EXPECT_EQ(copy.refreshMessage, "") << "a copy starts without one";
  CImportData::ImpVal b;
  b.refreshMessage = "eigene";
  b = a;
  EXPECT_EQ(b.unit, "m");
  EXPECT_EQ(b.refreshMessage, "eigene") << "assignment keeps the target's";
}

TEST(ImportData, SplitVarPath) {
  struct Case {
    const char* path;
    const char* file;
    std::vector<std::string> parts;
  } cases[] = {
      {"", "", {}},
      {"Pos 1", "Pos 1.tkx", {}},
      {"Pos 1\\Lasten\\g", "Pos 1.tkx", {"Lasten", "g"}},
      {"Pos 1\\Lasten\\", "Pos 1.tkx", {"Lasten"}},  // a trailing backslash adds nothing
      {"Pos 1\\\\g", "Pos 1.tkx", {"", "g"}},         // two give an empty component
      {"\\Lasten\\g", "", {}},                        // no source file
  };
  for (const Case& c : cases) {
    std::string file = "x";
    std::vector<std::string> parts = {"y"};
    CImportData::SplitVarPath(c.path, file, parts);
    EXPECT_EQ(file, c.file) << c.path;
    EXPECT_EQ(parts, c.parts) << c.path;
  }
}

TEST(ImportData, ListFormRoundTripAndOddLists) {
  const RDoc doc = RIDOZ_CreateDoc("root");
  const RElem list = RIDOZ_AddChildElement(RIDOZ_GetRootElement(doc), "imports");
  CImportData data;
  for (int i = 0; i < 3; ++i) {
    CImportData::ImpVal v;
    v.varPath = "Pos " + std::to_string(i) + "\\Auflager\\A";
    v.desc = "A";
    v.varName = "A" + std::to_string(i);
    v.value = 1.5 * i;
    v.unit = "kN";
    v.refreshMessage = "nicht gespeichert";
    data.values.push_back(v);
  }
  data.WriteXML(list);
  data.WriteXML(list);  // a second write replaces the first
  EXPECT_EQ(RIDOZ_GetInt(list, "numOfValues"), 3);
  int children = 0;
  for (RElem v = RIDOZ_FindFirstChild(list, "value"); v; v = RIDOZ_FindNextChild(v, "value")) {
    EXPECT_EQ(RIDOZ_GetInt(v, "idx"), children);
    EXPECT_FALSE(RIDOZ_HasAttr(v, "refreshMessage"));
    ++children;
  }
  EXPECT_EQ(children, 3);
  CImportData back;
  back.ReadXML(list);
  ASSERT_EQ(back.values.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(back.values[i].varPath, data.values[i].varPath);
    EXPECT_EQ(back.values[i].varName, data.values[i].varName);
    EXPECT_EQ(back.values[i].value, 1.5 * static_cast<double>(i));
    EXPECT_EQ(back.values[i].unit, "kN");
    EXPECT_EQ(back.values[i].refreshMessage, "");
  }

  // Slots by "idx": outside the count skipped, unfilled slots default.
  const RDoc odd = RIDOZ_OpenDocFromMemory(
      R"(<root><l numOfValues="3"><value idx="2" varPath="B" value="7"/><value idx="3" varPath="C"/>)"
      R"(<value idx="-1" varPath="D"/><value idx="0" varPath="A" value="1"/></l>)"
      R"(<n numOfValues="-4"><value idx="0" varPath="A"/></n>)"
      R"(<h numOfValues="2000000000"><value idx="1" varPath="H" value="3"/></h></root>)",
      "test");
  ASSERT_NE(odd, 0u);
  CImportData l;
  l.ReadXML(RIDOZ_GetHandleByPath(odd, "l"));
  ASSERT_EQ(l.values.size(), 3u);
  EXPECT_EQ(l.values[0].varPath, "A");
  EXPECT_EQ(l.values[1].varPath, "");
  EXPECT_EQ(l.values[1].value, 0.0);
  EXPECT_EQ(l.values[2].varPath, "B");
  EXPECT_EQ(l.values[2].value, 7.0);
  l.ReadXML(RIDOZ_GetHandleByPath(odd, "n"));
  EXPECT_TRUE(l.values.empty());
  {
    grum::test::RecordMessages rec;
    l.ReadXML(RIDOZ_GetHandleByPath(odd, "h"));
    EXPECT_EQ(rec.count(), 1u) << "a count beyond the limit is said";
  }
  ASSERT_EQ(l.values.size(), static_cast<std::size_t>(CImportData::kMaxValues));
  EXPECT_EQ(l.values[1].varPath, "H");
  RIDOZ_CloseDoc(odd);
  RIDOZ_CloseDoc(doc);
}
