// The position base: construction, colours, the document header and base
// parts, round trips, pages, annotations and the module's slots.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "docbase/base/basedata.h"
#include "services/progdb/progdb.h"
#include "services/settings/regsettings.h"
#include "tests/docbase/position_support.h"

namespace {

using grum::test::CTestPosition;
using grum::test::PositionTest;
using ColorSet = CBaseData::ColorSet;

// Puts one record into the process-wide program database that saving and reading consult for a
// program's version and name. The names go in twice, as the lookup key and inside the entry. The
// helper does not take the record out again, so a test picks its program name with care: BTNOREC
// and BTNONE below stand for programs without a record.
void AddRecord(const std::string& prog, const std::string& module, double version, const std::string& source = "") {
  CProgDB::ModuleEntry e;
  e.shortProgName = prog;
  e.shortModuleName = module;
  e.progVersion = version;
  e.progNameSource = source;
  GlobalProgDB().AddModule(prog, module, e);
}

// Walks the root's attributes in stored order and joins at most n names, each followed by a blank,
// so an expected string ends with a blank too. The walk stops early at a zero handle when the root
// has fewer attributes.
std::string FirstAttributes(RDoc d, int n) {
  std::string names;
  RAttr a = RIDOZ_GetFirstAttrHandle(RIDOZ_GetRootElement(d));
  for (int i = 0; i < n && a; ++i, a = RIDOZ_GetNextAttrHandle(a)) names += RIDOZ_GetAttrNameByHandle(a) + " ";
  return names;
}

using BaseTest = PositionTest;

// ---- construction and colours -----------------------------------------------------------

TEST_F(BaseTest, FreshPosition) {
  CTestPosition p;
  EXPECT_EQ(p.nPage, 1);
  EXPECT_EQ(p.hasLoadCombinations, 1);
  EXPECT_FALSE(p.bPlausibilityV2);
  EXPECT_EQ(p.selIndex, -1);
  EXPECT_TRUE(p.tabByDoc.empty());
  EXPECT_EQ(p.busy, 0);
  EXPECT_EQ(p.doc, 0u);
  // The parts hold plain pointers back into the position that contains them, so the addresses are
  // compared, not the contents. A part pointing at another position would look up the wrong
  // document or sheet.
  EXPECT_EQ(p.lkData.owner, &p);
  EXPECT_EQ(p.veskData.owner, &p);
  EXPECT_EQ(p.varDef.m_pVeskSubData, &p.veskData);
  EXPECT_EQ(p.positionParser.m_pParent, &theParser());
  EXPECT_EQ(p.veskData.isEmpty, 1);
  // Without stored settings the colours are the settings' defaults
  // ("rgb4" FF5A5A, "rgb5" 4521B4, "rgb6" 876E3A, "rgb7" 808080, "rgb9" 4521B4).
  const ColorSet expected = {0x6F5E32, 0x876E3A, 0x876E3A, 0x876E3A, 0x808080, 0x808080, 0x808080,
                             0x4521B4, 0x4521B4, 0x4521B4, 0xFF5A5A, 0x1E5584, 0x11E5584};
  EXPECT_EQ(p.colors, expected);
  EXPECT_EQ(DrawingColorTable(), expected);
}

// Each setting gets a number of its own, so the array shows which entry a key feeds: rgb6 gives
// entries 1 to 3, rgb7 entries 4 to 6, rgb9 entry 7, rgb5 entries 8 and 9, rgb4 entry 10. The last
// two entries keep their defaults although rgb8 is set.
TEST_F(BaseTest, ColoursFollowTheSettings) {
  CRegSettings& s = GlobalSettings();
  s.SetInt("", "rgb4", 0x000004);
  s.SetInt("", "rgb5", 0x000005);
  s.SetInt("", "rgb6", 0x000006);
  s.SetInt("", "rgb7", 0x000007);
  s.SetInt("", "rgb8", 0x000008);
  s.SetInt("", "rgb9", 0x000009);
  // The settings must be stored before this line: construction takes the colours from them and
  // fills the drawing table as well.
  CTestPosition p;
  const ColorSet expected = {0x6F5E32, 6, 6, 6, 7, 7, 7, 9, 5, 5, 4, 0x1E5584, 0x11E5584};
  EXPECT_EQ(p.colors, expected) << "entry 0 keeps its colour whatever the settings say";
  EXPECT_EQ(DrawingColorTable(), expected);

  // A setting changed after construction is brought in by ApplyColorScheme, which has to renew
  // both the position's own colours and the shared drawing table.
  s.SetInt("", "rgb4", 0x123456);
  p.ApplyColorScheme();
  EXPECT_EQ(p.colors[10], 0x123456u);
  EXPECT_EQ(DrawingColorTable()[10], 0x123456u);

  // "colors" of a document go into the table, not into the position.
  const RDoc d = Parse(R"(<root progname="T" modulename="" version="1.00"><info/>)"
                       R"(<colors rgb4="255" rgb5="5" rgb6="6" rgb7="7" rgb8="8" rgb9="9"/></root>)");
  // Reading a document maps each attribute to one index: rgb4 to 10, rgb5 to 8, rgb6 to 1, rgb7 to
  // 5, rgb8 to 11 and rgb9 to 7. The attribute values are decimal, so "255" is 0xFF. The
  // position's entry 10 still holds 0x123456 afterwards, which keeps the user's colour at hand for
  // the next document.
  p.ReadFromDoc(d);
  EXPECT_EQ(DrawingColorTable()[10], 255u);
  EXPECT_EQ(DrawingColorTable()[8], 5u);
  EXPECT_EQ(DrawingColorTable()[1], 6u);
  EXPECT_EQ(DrawingColorTable()[5], 7u);
  EXPECT_EQ(DrawingColorTable()[11], 8u);
  EXPECT_EQ(DrawingColorTable()[7], 9u);
  EXPECT_EQ(DrawingColorTable()[9], 5u) << "only one entry per attribute";
  EXPECT_EQ(p.colors[10], 0x123456u);
}

TEST_F(BaseTest, ColoursOfAPositionReadBeforeDoNotStay) {
  // The window reads one position after another into one data object
  // ("Öffnen", "Neu"): the next position is drawn in the user's colours, or
  // in the ones it names itself, never in those of the position before.
  CTestPosition p;
  // Taken before anything is read, this copy is the reference for the user's colours in the
  // comparisons below.
  const ColorSet own = p.colors;
  p.ReadFromDoc(Parse(R"(<root progname="T" modulename="" version="1.00"><info/>)"
                      R"(<colors rgb4="255" rgb5="5" rgb6="6" rgb7="7" rgb8="8" rgb9="9"/></root>)"));
  // Proves that the first document really changed the table. Without it the next comparison would
  // also pass if colours were not read at all.
  ASSERT_EQ(DrawingColorTable()[10], 255u);

  p.ReadFromDoc(Parse(R"(<root progname="T" modulename="" version="1.00"><info/></root>)"));
  EXPECT_EQ(DrawingColorTable(), own);

  p.ReadFromDoc(Parse(R"(<root progname="T" modulename="" version="1.00"><info/>)"
                      R"(<colors rgb4="255" rgb5="5" rgb6="6" rgb7="7" rgb8="8" rgb9="9"/></root>)"));
  // The document before this one set all six colours, this one names just rgb7. The table
  // therefore has to start again from the user's colours and take over the single value: entry 5
  // becomes 77, and entry 10 must not still be 255.
  p.ReadFromDoc(Parse(R"(<root progname="T" modulename="" version="1.00"><info/><colors rgb7="77"/></root>)"));
  ColorSet expected = own;
  expected[5] = 77;
  EXPECT_EQ(DrawingColorTable(), expected);
}

// ---- header -----------------------------------------------------------------------------

TEST_F(BaseTest, HeaderComesFirstWithItsVersion) {
  // The record's version 2.42 differs from the position's own 1.0, so the checks can tell which of
  // the two was written. Saving also copies the record's version back into the position.
  AddRecord("BTHDR", "m", 2.42, "Testprogramm");
  CTestPosition p;
  p.progname = "BTHDR";
  p.modulename = "m";
  p.version = 1.0;
  // The root already carries two attributes before the save. The header attributes must still end
  // up in front of them, so saving cannot simply append what is missing; the old progDesc is
  // replaced by the record's name source.
  const RDoc d = Parse(R"(<root bJustLoaded="1" zeit="x"><info progDesc="alt"/></root>)");
  p.SaveToDoc(d);
  EXPECT_EQ(FirstAttributes(d, 5), "progname modulename version bJustLoaded zeit ");
  EXPECT_EQ(RIDOZ_GetString(RIDOZ_GetRootElement(d), "version"), "2.42") << "the record's version";
  EXPECT_EQ(p.version, 2.42);
  EXPECT_EQ(RIDOZ_GetStringByPath(d, "info", "progDesc", ""), "Testprogramm");
  const std::string text = RIDOZ_SaveDocToString(d);
  // The whole header has to lie within the first 127 characters of the saved text, so attributes
  // placed before it, or a longer prologue, can break this check.
  EXPECT_NE(text.substr(0, 127).find(R"(<root progname="BTHDR" modulename="m" version="2.42")"), std::string::npos) << text;

  CTestPosition q;  // no record: its own version, two decimals
  q.progname = "BTNOREC";
  q.version = 7;
  const RDoc e = NewDoc();
  q.SaveToDoc(e);
  EXPECT_EQ(RIDOZ_GetString(RIDOZ_GetRootElement(e), "version"), "7.00");
  EXPECT_EQ(RIDOZ_GetHandleByPath(e, "info") != 0, true);
  // Without a record the attribute is left out altogether, not written as an empty text.
  EXPECT_FALSE(RIDOZ_HasAttr(RIDOZ_GetHandleByPath(e, "info"), "progDesc"));
}

// A warning comes when the document's version is above the record's: 2.50 against 2.42 gives one
// message, 2.42 and 1.00 give none. Without a record there is nothing to compare with, so BTNONE
// stays silent at 9.00. KALU has a special case: 12.00 is read as 7.0, which equals its record and
// gives no message, while 12.50 stays as it is and warns.
TEST_F(BaseTest, VersionWarning) {
  AddRecord("BTVER", "", 2.42);
  AddRecord("KALU", "", 7.0);
  struct Case {
    const char* prog;
    const char* version;
    double read;
    int messages;
  } cases[] = {
      {"BTVER", "2.50", 2.50, 1}, {"BTVER", "2.42", 2.42, 0}, {"BTVER", "1.00", 1.00, 0},
      {"BTNONE", "9.00", 9.00, 0}, {"KALU", "12.00", 7.0, 0}, {"KALU", "12.50", 12.5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.prog) + " " + c.version);
    // The sink is shared by all rows, so it is emptied before each one; otherwise the counts would
    // add up.
    messages_.sink().Clear();
    const RDoc d = Parse(std::string(R"(<root progname=")") + c.prog + R"(" modulename="" version=")" + c.version +
                         R"("><info comment="gelesen"/><input nPage="4"/></root>)");
    CTestPosition p;
    p.ReadFromDoc(d);
    EXPECT_EQ(p.version, c.read);
    EXPECT_EQ(static_cast<int>(messages_.count()), c.messages);
    EXPECT_EQ(p.comment, "gelesen") << "read completely after the warning";
    EXPECT_EQ(p.nPage, 4);
  }
  messages_.sink().Clear();
  CTestPosition p;
  // The document says "2.5" while the expected message says 2.50: the text formats the version
  // with two decimals and does not quote the attribute.
  p.ReadFromDoc(Parse(R"(<root progname="BTVER" modulename="" version="2.5"><info/></root>)"));
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_EQ(messages_.texts()[0],
            "Die einzulesende Datei ist mit der Version 2.50\ndes Programms TK-BTVER erstellt worden.\n"
            "Das Programm liegt jedoch in Version 2.42 vor.\n\nEs wird versucht, die Datei einzulesen, Sie sollten "
            "jedoch alle\nanderen geöffneten Positionen sichern und die Eingaben dieser\nPosition überprüfen!");
}

// A missing header must not stop the reading: what is not read would be
// deleted by the next save (the variable sheet among it).
TEST_F(BaseTest, WithoutInfoTheHeaderKeepsItsValuesAndTheRestIsRead) {
  // The fields get values beforehand to show where each one is stored. Those from the input
  // element (nPage, freeText, posDesc) are overwritten, those from the missing info element
  // (comment, norm) keep what they had. The count of one result read shows that reading went on to
  // the end.
  CTestPosition p;
  p.nPage = 3;
  p.freeText = "frei";
  p.posDesc = "Pos";
  p.comment = "c";
  p.norm = 5;
  p.ReadFromDoc(Parse(R"(<root progname="X" modulename="Y" version="1.5">)"
                      R"(<input nPage="9" freeText="neu" posDesc="neu"/></root>)"));
  EXPECT_EQ(p.progname, "X");
  EXPECT_EQ(p.modulename, "Y");
  EXPECT_EQ(p.version, 1.5);
  EXPECT_EQ(p.nPage, 9);
  EXPECT_EQ(p.freeText, "neu");
  EXPECT_EQ(p.posDesc, "neu");
  EXPECT_EQ(p.comment, "c");
  EXPECT_EQ(p.norm, 5);
  EXPECT_EQ(p.resultReads, 1);

  CTestPosition q;  // a document without root is neither read nor written
  q.ReadFromDoc(0);
  q.SaveToDoc(0);
  EXPECT_EQ(q.progname, "");
}

// The two flags behave differently on saving. Both are stored as 0, but modelhof is also cleared
// in the position, while bIsTemplate stays 1 there. The fallback -1 in the queries tells a stored
// 0 from a missing attribute.
TEST_F(BaseTest, SavingNeverStoresTheTemplateFlags) {
  CTestPosition p;
  p.ReadFromDoc(Parse(R"(<root progname="X" modulename="" version="1"><info bIsTemplate="1" Modelhof="1"/></root>)"));
  EXPECT_EQ(p.bIsTemplate, 1);
  EXPECT_TRUE(p.modelhof);
  const RDoc d = NewDoc();
  p.SaveToDoc(d);
  EXPECT_EQ(RIDOZ_GetIntByPath(d, "info", "bIsTemplate", -1), 0);
  EXPECT_EQ(RIDOZ_GetIntByPath(d, "info", "Modelhof", -1), 0);
  EXPECT_EQ(RIDOZ_GetIntByPath(d, "info", "bModularisieren", -1), 1);
  EXPECT_FALSE(p.modelhof);
  EXPECT_EQ(p.bIsTemplate, 1) << "only the stored flag is cleared";
}

// ---- round trips ---------------------------------------------------------------------------

// A position with every base part filled in.
void Fill(CTestPosition& p) {
  p.progname = "GRUM";
  p.modulename = "";
  p.version = 1.0;
  p.comment = "Zweifeldträger";
  p.owner = "Büro";
  p.creationdate = "12.12.2026";
  p.lastuser = "ich";
  p.errors = 2;
  p.materialgroup = 3;
  p.norm = 4;
  p.laendercode = 5;
  p.lknorm = 1;
  p.nPage = 12;
  p.freeText = "Kopfzeile";
  p.posDesc = "Unterzug Achse B, 2 × 6,00 m";
  p.dickeLinie = true;
  // Each entry is filled in before it is moved into the sheet, since the local pointer is empty
  // afterwards. The second variable refers to the first: l is 6, so l2 is "l*2" = 12 once the
  // sheet is recalculated.
  auto a = std::make_unique<CVarDef::CVarDefVariable>();
  a->m_strVarName = "l";
  a->m_strDesc = "Stützweite";
  a->m_strUnit = "m";
  a->m_Value.SetText("6");
  a->m_bExported = 1;
  p.varDef.AppendEntry(std::move(a));
  auto f = std::make_unique<CVarDef::CVarDefVariable>();
  f->m_strVarName = "l2";
  f->m_Value.SetText("l*2");
  p.varDef.AppendEntry(std::move(f));
  p.varDef.Recalculate();
  // This formula uses a variable of the sheet, so it ties the module's number to the position's
  // parser. Its value is 6 * 2 + 1 = 13, which the round trip test checks after reading.
  p.span.SetText("l2 + 1");
  // The text has exactly six characters and is copied without a terminating zero. Whoever reads
  // the buffer needs its size; it cannot be treated as a C string.
  p.veskData.rtf.AddBuffer(6);
  std::copy_n("{\\rtf}", 6, p.veskData.rtf.GetBuffer(0));
  p.veskData.isEmpty = 0;
  p.veskData.VBScript = "Sub OnInitDocument\nEnd Sub";
  p.veskData.tableProp.colWidths = {100, 200, 300};
  p.veskData.tableProp.nCol = 3;
  p.veskData.tableProp.defaultTexts = {"a", "b"};
  p.veskData.pathChecks = {{"C:\\mat", 1}, {"D:\\x", 0}};
  p.veskData.exportValues = {{"Lasten\\g", "g", "kN/m", 4.5}, {"", "q", "kN", 1.0}};
  p.veskData.inputValues = {{"Eingabe", "e", "", 2.0}};
  p.annotations = {{1, "tab0", "Vortext"}, {2, "tab1", "System"}};
  // Comes last because it hands the finished sheet to the position's parser; entries appended
  // later would need another call before formulas such as the one in span could use them.
  p.UpdateVariables();
}

TEST_F(BaseTest, PositionRoundTripsAndWritesStably) {
  CTestPosition a;
  Fill(a);
  const RDoc d1 = NewDoc();
  a.SaveToDoc(d1);
  const std::string first = RIDOZ_SaveDocToString(d1);
  // The second save goes into the document that already holds the first one. Elements appended
  // instead of replaced, or attributes that change their order, would show up as a different text.
  a.SaveToDoc(d1);
  EXPECT_EQ(RIDOZ_SaveDocToString(d1), first) << "writing twice gives the same bytes";

  CTestPosition b;
  // Reading fills in the texts of annotations the position already lists and creates none, so the
  // ids and names must be set up first. The texts start empty to show that they come from the
  // document.
  b.annotations = {{1, "tab0", ""}, {2, "tab1", ""}};
  b.ReadFromDoc(d1);
  // Needed after reading: it gives the sheet's variables to the parser, without which the formula
  // "l2 + 1" could not reach 13.
  b.UpdateVariables();
  EXPECT_EQ(b.comment, a.comment);
  EXPECT_EQ(b.owner, a.owner);
  EXPECT_EQ(b.creationdate, a.creationdate);
  EXPECT_EQ(b.lastuser, a.lastuser);
  EXPECT_EQ(b.errors, 2);
  EXPECT_EQ(b.materialgroup, 3);
  EXPECT_EQ(b.norm, 4);
  EXPECT_EQ(b.laendercode, 5);
  EXPECT_EQ(b.lknorm, 1);
  EXPECT_EQ(b.nPage, 12);
  EXPECT_EQ(b.freeText, a.freeText);
  EXPECT_EQ(b.posDesc, a.posDesc);
  EXPECT_TRUE(b.dickeLinie);
  EXPECT_EQ(b.annotations, a.annotations);
  EXPECT_EQ(b.varDef.GetSize(), 2);
  EXPECT_EQ(b.span.GetText(), "l2 + 1");
  EXPECT_DOUBLE_EQ(b.span.GetValue(), 13.0) << "the module's number sees the sheet through the position's parser";
  ASSERT_TRUE(b.veskData.HasDocument());
  // Compares by explicit length, six bytes on both sides, because the buffer carries no
  // terminator.
  EXPECT_EQ(std::string(b.veskData.rtf.GetBuffer(0), b.veskData.rtf.GetBufferSize(0)), std::string("{\\rtf}", 6));
  EXPECT_EQ(b.veskData.VBScript, a.veskData.VBScript);
  EXPECT_EQ(b.veskData.tableProp, a.veskData.tableProp);
  EXPECT_EQ(b.veskData.pathChecks, a.veskData.pathChecks);
  EXPECT_EQ(b.veskData.exportValues, a.veskData.exportValues);
  EXPECT_EQ(b.veskData.inputValues, a.veskData.inputValues);
  EXPECT_EQ(b.veskData.isEmpty, 0);

  // Read back, the position writes what it read; its load combinations are
  // now written too (read data count as set), and from then on every
  // generation is the same.
  const RDoc d2 = NewDoc();
  b.SaveToDoc(d2);
  const std::string second = RIDOZ_SaveDocToString(d2);
  CTestPosition c;
  c.annotations = {{1, "tab0", ""}, {2, "tab1", ""}};
  c.ReadFromDoc(d2);
  c.UpdateVariables();
  const RDoc d3 = NewDoc();
  c.SaveToDoc(d3);
  EXPECT_EQ(RIDOZ_SaveDocToString(d3), second);
  // Done after the text of this document was kept in "second", so that comparison is unaffected.
  // With the load combinations taken out, the second generation must equal the first byte for
  // byte.
  RIDOZ_DeleteAllElements(RIDOZ_GetHandleByPath(d2, "input"), "lastUeberlagerung");
  EXPECT_EQ(RIDOZ_SaveDocToString(d2), first) << "apart from the load combinations the same document";
  EXPECT_EQ(messages_.count(), 0u);
}

// A position written by another program version, with parts this library
// only carries: reading and saving it into the same document loses nothing.
TEST_F(BaseTest, StoredPartsSurviveReadAndSave) {
  const std::string xml = R"(<root progname="GRUM" modulename="" version="1.00" bJustLoaded="1">
  <info comment="alt" owner="" creationdate="" lastuser="" errors="0" materialgroup="0" norm="1" laendercode="0" lknorm="1"/>
  <input nPage="1" freeText="" posDesc="P" dickeLinie="0">
    <vardef version="1.1" numOfEntries="1" bPageBreak="0"><entry idx="0" type="3" format="0" textHeight="0" digits="2" text="Hallo"/></vardef>
    <Vesk iPage="3" isEmpty="0"><tableProp nCol="3" nRow="2" nWidth="160" colWidth_0="1" colWidth_1="2" colWidth_2="3" colWidth_3="4" colWidth_4="5" numOfDefaultText="0"/>
      <exportValues><exportValue desc="A\B" varName="ab" val="1.5" unit="m"/></exportValues>
      <importValues><importValue varPath="Nirgends\x" desc="d" varName="x" value="2.5" unit="kN"/></importValues></Vesk>
    <lastUebernahme quelle="Pos 3" modus="2"><lastDef idx="0" faktor="1.35"><last typ="2" wert="12.5">Text im Element</last></lastDef></lastUebernahme>
    <lastUebernahme quelle="Pos 4"/>
    <feld l="6"/>
  </input>
  <exports/>
</root>)";
  const RDoc d = Parse(xml);
  // Fingerprints of the two carried elements, taken before any save. Comparing them afterwards
  // covers attributes, children and text at once, without listing the contents.
  unsigned char before1[16], before2[16], after1[16], after2[16];
  const RElem input = RIDOZ_GetHandleByPath(d, "input");
  const RElem lu1 = RIDOZ_FindFirstChild(input, "lastUebernahme");
  RIDOZ_GetFingerPrint(lu1, before1);
  RIDOZ_GetFingerPrint(RIDOZ_FindNextChild(lu1, "lastUebernahme"), before2);

  CTestPosition p;
  p.doc = d;
  p.ReadFromDoc(d);
  EXPECT_EQ(p.luData.GetCount(), 0) << "foreign elements without \"lu\" records are carried, not taken over";
  EXPECT_EQ(p.luData.owner, &p);
  // Five widths are stored but nCol is 3, so just the first three are taken over.
  EXPECT_EQ(p.veskData.tableProp.colWidths, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(p.varDef.GetSize(), 2) << "the imported value joined the sheet";
  // The sheet held one text entry, so the imported value is expected at index 1. The cast yields
  // null for any other entry type, which makes this line depend on that order.
  EXPECT_EQ(dynamic_cast<CVarDef::CVarDefImpVal*>(p.varDef.GetEntry(1))->m_ImpVal.value, 2.5);
  p.SaveToDoc(d);
  // The first save may rearrange the document, for example by moving the import into the sheet.
  // The second one must then find nothing left to change.
  const std::string once = RIDOZ_SaveDocToString(d);
  p.SaveToDoc(d);
  EXPECT_EQ(RIDOZ_SaveDocToString(d), once);

  // The element is looked up again rather than reusing lu1, since saving may have replaced it. The
  // handle of the input element is still used, so saving has to keep that element in place.
  const RElem w1 = RIDOZ_FindFirstChild(input, "lastUebernahme");
  RIDOZ_GetFingerPrint(w1, after1);
  RIDOZ_GetFingerPrint(RIDOZ_FindNextChild(w1, "lastUebernahme"), after2);
  // The 16 raw bytes are wrapped in strings because comparing the arrays themselves would compare
  // addresses.
  EXPECT_EQ(std::string(before1, before1 + 16), std::string(after1, after1 + 16));
  EXPECT_EQ(std::string(before2, before2 + 16), std::string(after2, after2 + 16));
  EXPECT_EQ(RIDOZ_GetIntByPath(d, "input\\Vesk", "iPage", 0), 3);
  EXPECT_EQ(RIDOZ_GetIntByPath(d, "input\\Vesk\\tableProp", "colWidth_2", 0), 3);
  EXPECT_EQ(RIDOZ_GetHandleByPath(d, "input\\Vesk\\tableProp") != 0, true);
  EXPECT_EQ(RIDOZ_GetHandleByPath(d, "input\\Vesk\\importValues"), 0u) << "now in the sheet";
  EXPECT_EQ(RIDOZ_GetDoubleByPath(d, "exports\\folder\\value", "val", 0), 1.5);
  // The backslash in the description separates levels: "A\B" becomes a folder "A" with the value
  // inside, and the value keeps the full path as its own description.
  EXPECT_EQ(RIDOZ_GetStringByPath(d, "exports\\folder", "desc", ""), "A");
  EXPECT_EQ(RIDOZ_GetStringByPath(d, "exports\\folder\\value", "desc", ""), "A\\B");
  EXPECT_EQ(RIDOZ_GetIntByPath(d, "", "bJustLoaded", 0), 1) << "left for the dialog to take";
  EXPECT_EQ(FirstAttributes(d, 3), "progname modulename version ");

  // Reading the saved document again gives the same sheet: no second copy of the imported value.
  CTestPosition again;
  again.ReadFromDoc(d);
  EXPECT_EQ(again.varDef.GetSize(), 2);
  // Reads the same document a second time into the same object, so lists that were appended to
  // without being cleared first would grow.
  again.ReadFromDoc(d);
  EXPECT_EQ(again.veskData.rtf.GetCount(), 1) << "reading twice keeps one text";
}

// The sheet and the pre-text both export into "exports": a value of one
// never takes the place of a value of the other.
TEST_F(BaseTest, ExportsOfSheetAndPreTextStayApart) {
  CTestPosition p;
  auto s = std::make_unique<CVarDef::CVarDefTableSum>();
  s->m_strVarName = "S";
  s->m_bExported = 1;  // no description
  p.varDef.AppendEntry(std::move(s));
  p.varDef.AppendEntry(CreateVarDefEntry(CVarDef::kHeader));
  p.veskData.rtf.AddBuffer(0);
  // The first value has neither label nor name and lands directly in "exports", beside the sheet's
  // S, which has no description either. The other two share label and name and so compete for one
  // element in the folder "Lasten".
  p.veskData.exportValues = {{"", "", "", 1.5}, {"Lasten\\g", "g", "kN", 2.0}, {"Lasten\\g", "g", "kN", 3.0}};
  const RDoc d = NewDoc();
  p.SaveToDoc(d);
  const std::string once = RIDOZ_SaveDocToString(d);
  p.SaveToDoc(d);
  EXPECT_EQ(RIDOZ_SaveDocToString(d), once);
  std::vector<std::string> values;
  for (RElem v = RIDOZ_FindFirstChild(RIDOZ_GetHandleByPath(d, "exports"), "value"); v; v = RIDOZ_FindNextChild(v, "value"))
    values.push_back(RIDOZ_GetString(v, "varName") + "=" + RIDOZ_GetString(v, "val"));
  // The order matters as well: the sheet's value comes before the one of the pre-text.
  EXPECT_EQ(values, (std::vector<std::string>{"S=0", "=1.5"}));
  // One label and one variable: one element, the later value.
  EXPECT_EQ(RIDOZ_GetDoubleByPath(d, "exports\\folder\\value", "val", 0), 3.0);
}

TEST_F(BaseTest, ReadingNeverThrows) {
  CTestPosition p;
  // Makes the module's own result reader throw. The exception must end inside ReadFromDoc and come
  // out as one message that contains its text; the counter shows that the reader was really
  // entered.
  p.throwInResults = true;
  EXPECT_NO_THROW(p.ReadFromDoc(Parse(R"(<root progname="X" version="1"><info/><result/></root>)")));
  EXPECT_EQ(p.resultReads, 1);
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_NE(messages_.texts()[0].find("Ergebnisse kaputt"), std::string::npos);
}

// ---- slots, pages, annotations, codes ------------------------------------------------------

TEST_F(BaseTest, VirtualSlotsReachTheModule) {
  CTestPosition p;
  // The calls go through a reference to the base class, so they reach the module's versions only
  // if the slots are virtual.
  CBaseData& base = p;
  base.ReadFromDoc(Parse(R"(<root progname="X" version="1"><info/><input><feld l="2.5"/></input></root>)"));
  EXPECT_EQ(p.resultReads, 1) << "the base reader calls the module's ReadResults";
  EXPECT_EQ(p.span.GetValue(), 2.5);
  std::vector<std::string> messages;
  p.plausible = false;
  EXPECT_FALSE(base.CheckPlausibility(messages, 0));
  EXPECT_EQ(messages, std::vector<std::string>{"Feldlänge fehlt"});
  EXPECT_EQ(base.EmptySlot16(1, 2), 0);

  // One call has to reset both sides: the module's span goes from 2.5 to 0, and the base parts get
  // page 1 and an empty sheet.
  base.SetDefaults();
  EXPECT_EQ(p.span.GetValue(), 0.0);
  EXPECT_EQ(p.nPage, 1);
  EXPECT_TRUE(p.varDef.IsEmpty());

  // The combination data find the position's document through the position.
  p.doc = 77;
  EXPECT_EQ(CLKData::OwnerDocumentSeam()(p.lkData.owner), 77u);
  // 77 was just a number to recognise, not a document opened here, so it is taken out again before
  // the position is destroyed.
  p.doc = 0;
}

TEST_F(BaseTest, UpdateVariablesDefinesTheWholeSheet) {
  CTestPosition p;
  auto v = std::make_unique<CVarDef::CVarDefVariable>();
  v->m_strVarName = "b";
  v->m_Value.SetText("0.3");  // not exported: still a variable of the position
  p.varDef.AppendEntry(std::move(v));
  p.span.SetText("b*10");
  p.UpdateVariables();
  EXPECT_DOUBLE_EQ(p.span.GetValue(), 3.0);
  // Asks the position's parser for a variable of its own, so a "b" known only to the parent parser
  // would not do.
  ASSERT_NE(p.positionParser.FindOwnVariable("b"), nullptr);
}

TEST_F(BaseTest, StartTab) {
  CTestPosition p;
  p.doc = Parse(R"(<root bJustLoaded="1"/>)");
  // The first call finds bJustLoaded, answers with the given tab and removes the attribute, so the
  // mark works once. Later calls use the remembered tab, 5, or the given one when nothing is
  // remembered. The setting bAlwaysVeskTab overrides both and gives 0.
  EXPECT_EQ(p.GetStartTab(3), 3);
  EXPECT_FALSE(RIDOZ_HasAttr(RIDOZ_GetRootElement(p.doc), "bJustLoaded"));
  EXPECT_EQ(p.GetStartTab(3), 3) << "nothing remembered";
  p.RememberTab(5);
  EXPECT_EQ(p.GetStartTab(3), 5);
  GlobalSettings().SetInt("", "bAlwaysVeskTab", 1);
  EXPECT_EQ(p.GetStartTab(3), 0);
}

TEST_F(BaseTest, PreTextCaptionAndPresence) {
  CTestPosition p;
  EXPECT_EQ(p.GetPreTextTabCaption(), "Vortexttabelle");
  EXPECT_FALSE(p.HasPreText());
  p.varDef.AppendEntry(CreateVarDefEntry(CVarDef::kText));
  EXPECT_TRUE(p.HasPreText());
  // The setting switches which part counts as the pre-text. The sheet still has its text entry,
  // yet HasPreText now answers no, because it looks at the isEmpty flag of veskData instead.
  GlobalSettings().SetInt("", "bVesk", 1);
  EXPECT_EQ(p.GetPreTextTabCaption(), "Vesk Vortext");
  EXPECT_FALSE(p.HasPreText());
  p.veskData.isEmpty = 0;
  EXPECT_TRUE(p.HasPreText());
}

TEST_F(BaseTest, Annotations) {
  CTestPosition p;
  // Id 1 occurs twice on purpose: reading and writing by id both stop at the first match, so the
  // third entry keeps "c". An unknown id empties the text on reading and changes nothing on
  // writing.
  p.SetAnnotations({{1, "tab0", "a"}, {2, "tab1", "b"}, {1, "tab2", "c"}});
  std::string t = "x";
  p.GetAnnotationText(1, t);
  EXPECT_EQ(t, "a") << "the first entry with the id";
  p.GetAnnotationText(9, t);
  EXPECT_EQ(t, "");
  p.SetAnnotationText(1, "neu");
  p.SetAnnotationText(9, "nichts");
  EXPECT_EQ(p.annotations[0].text, "neu");
  EXPECT_EQ(p.annotations[2].text, "c");

  CTestPosition q;  // reading creates no entries
  q.ReadFromDoc(Parse(R"(<root progname="X" version="1"><info/><input><annotations tab0="x"/></input></root>)"));
  EXPECT_TRUE(q.annotations.empty());
  q.annotations = {{1, "tab0", "alt"}, {2, "fehlt", "alt"}};
  // The second field of an entry names the attribute to read. "tab0" is there and gives "x";
  // "fehlt" is not, and its old text is cleared rather than kept.
  q.ReadAnnotations(RIDOZ_GetHandleByPath(Parse(R"(<root><input><annotations tab0="x"/></input></root>)"), "input"));
  EXPECT_EQ(q.annotations[0].text, "x");
  EXPECT_EQ(q.annotations[1].text, "");
}

TEST_F(BaseTest, DefaultDesignCodeOfTemplates) {
  CRegSettings& s = GlobalSettings();
  // The settings object is shared by the whole process, so its value is kept here and put back at
  // the end.
  const std::string saved = s.defaultNorm;
  struct Case {
    const char* code;
    int isTemplate;
    int norm;
    bool changed;
  } cases[] = {{"ecna", 1, 40, true}, {"DIN", 1, 10, true}, {"Ec", 1, 20, true}, {"SIA", 1, 30, true},
               {"SIA", 0, 7, false}, {"BS", 1, 7, false},  {"ECNA", 1, 40, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    s.defaultNorm = c.code;
    CTestPosition p;
    p.norm = 7;
    p.lknorm = 7;
    p.bIsTemplate = c.isTemplate;
    // The four numbers belong to DIN, EC, SIA and ECNA in this order, and the code is compared
    // without regard to case. A position that is no template, or an unknown code such as "BS",
    // keeps its 7. The result says whether the number changed, not whether the code was known, as
    // the last check with 40 shows.
    EXPECT_EQ(p.AdoptDefaultNorm(10, 20, 30, 40), c.changed);
    EXPECT_EQ(p.norm, c.norm);
    EXPECT_EQ(p.AdoptDefaultLkNorm(10, 20, 30, 40), c.changed);
    EXPECT_EQ(p.lknorm, c.norm);
  }
  CTestPosition same;
  same.bIsTemplate = 1;
  same.norm = 40;
  s.defaultNorm = "ECNA";
  EXPECT_FALSE(same.AdoptDefaultNorm(10, 20, 30, 40)) << "no change";
  s.defaultNorm = saved;
}

TEST_F(BaseTest, HighlightRestoresThePreviousElement) {
  struct Call {
    int id;
    std::uint32_t colour;
    int highlight, style;
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls;
  // Replaces the drawing call by a recorder that holds a reference to the local list. It has to be
  // removed before the test ends, or a later highlight would write into a list that no longer
  // exists.
  CBaseData::ElementColorSeam() = [&](CKurvex2D*, int id, std::uint32_t colour, int h, int style) {
    calls.push_back({id, colour, h, style});
  };
  CTestPosition p;
  auto* view = reinterpret_cast<CKurvex2D*>(&p);  // only passed through
  p.HighlightElement(view, 11, true, 0x112233);
  p.HighlightElement(view, 12, false, 0x445566);
  p.HighlightElement(view, 0, false, 0);
  p.HighlightElement(nullptr, 13, true, 1);
  // Traced: the first call marks 11 in the highlight colour with style 0. The second gives 11 its
  // remembered colour 0x112233 back before it marks 12 with style 3. Id 0 restores 12 and marks
  // nothing, and the call without a view draws nothing at all.
  EXPECT_EQ(calls, (std::vector<Call>{{11, 0x4040C0, 1, 0}, {11, 0x112233, 0, 0}, {12, 0x4040C0, 1, 3},
                                      {12, 0x445566, 0, 3}}));
  EXPECT_EQ(p.highlightId, 0);
  CBaseData::ElementColorSeam() = nullptr;
}

TEST_F(BaseTest, CopyVarDefAndVesk) {
  const RDoc s = Parse(R"(<root><input><vardef version="1.1" n="1"/><Vesk iPage="2"><tableProp/></Vesk></input></root>)");
  const RDoc t = Parse(R"(<root><input><vardef alt="1"/><vardef alt="2"/><keep/></input></root>)");
  // The copy replaces and does not merge: both old vardef elements go, even though the source has
  // one. Vesk comes over with its children although the target had none, and unrelated children
  // such as "keep" stay.
  CBaseData::CopyVarDefAndVesk(RIDOZ_GetHandleByPath(s, "input"), RIDOZ_GetHandleByPath(t, "input"));
  EXPECT_EQ(RIDOZ_SaveDocToString(t).find("alt="), std::string::npos);
  EXPECT_EQ(RIDOZ_GetIntByPath(t, "input\\vardef", "n", 0), 1);
  EXPECT_EQ(RIDOZ_GetIntByPath(t, "input\\Vesk", "iPage", 0), 2);
  EXPECT_NE(RIDOZ_GetHandleByPath(t, "input\\Vesk\\tableProp"), 0u);
  EXPECT_NE(RIDOZ_GetHandleByPath(t, "input\\keep"), 0u);
}

// The calculation run is another library's: the slot answers without a run.
TEST_F(BaseTest, SilentCalcWritesExportsAndPreText) {
  CTestPosition p;
  Fill(p);
  p.doc = NewDoc();
  RIDOZ_AddChildElement(RIDOZ_GetRootElement(p.doc), "input");
  p.SilentCalc();
  // The first value directly under "exports" is the sheet's exported variable l with 6, ahead of
  // the pre-text's q with 1.
  EXPECT_EQ(RIDOZ_GetDoubleByPath(p.doc, "exports\\value", "val", 0), 6.0);
  EXPECT_NE(RIDOZ_GetHandleByPath(p.doc, "input\\Vesk"), 0u);
  EXPECT_EQ(p.busy, 0);
  // The busy mark is set by hand to imitate a running calculation. Calculate must then return at
  // once with this status.
  p.busy = 1;
  EXPECT_EQ(p.Calculate(1, 1), (CalcStatus{0, 1, 0, 0})) << "no re-entry";
}

}  // namespace

namespace {

// Whether the input of a position differs from the one its results are
// from: asked again and again while a window is edited, answered the same
// on every road (first by the stored fingerprint, then by what the session
// found to match it), whatever the order of the questions.
TEST(InputSinceResults, ChangedInputIsSaidAndTakenBackIsNot) {
  const RDoc doc = RIDOZ_CreateDoc("root");
  const RElem root = RIDOZ_GetRootElement(doc);
  const RElem info = RIDOZ_AddChildElement(root, "info");
  const RElem input = RIDOZ_AddChildElement(root, "input");
  RIDOZ_SetDouble(RIDOZ_AddChildElement(input, "field"), "length", 5.0);
  RIDOZ_SetString(input, "posDesc", "Unterzug");
  // No results' fingerprint: changed.
  EXPECT_TRUE(CBaseData::InputChangedSinceResults(doc));
  // The fingerprint covers the input element but is stored under info. Stored inside the input it
  // would change the very content it describes, and the next comparison would fail.
  auto storeFingerprintOfInput = [&] {
    unsigned char fp[16];
    RIDOZ_GetFingerPrint(input, fp);
    RIDOZ_SetBinData(info, "input_fingerprint", sizeof fp, fp);
  };
  storeFingerprintOfInput();
  const RElem field = RIDOZ_FindFirstChild(input, "field");
  struct Step {
    const char* what;
    std::function<void()> act;
    bool changed;
  };
  // The steps share one document and build on each other, so their order must be kept. Returning a
  // length to its old value counts as unchanged, because the content is compared and not the fact
  // that something was edited.
  const Step steps[] = {
      {"as calculated", [] {}, false},
      {"asked again", [] {}, false},
      {"a length", [&] { RIDOZ_SetDouble(field, "length", 6.0); }, true},
      {"asked again", [] {}, true},
      {"the length back", [&] { RIDOZ_SetDouble(field, "length", 5.0); }, false},
      {"an attribute more", [&] { RIDOZ_SetString(input, "extra", "1"); }, true},
      {"gone again", [&] { RIDOZ_DeleteAttr(input, "extra"); }, false},
      // Calculated anew with the new length: the old input is the changed one now.
      {"new results", [&] {
         // The length is set before the fingerprint is taken. From here on 7.0 is the calculated
         // state, so 5.0, which matched before, has to count as changed; an answer remembered for
         // the old fingerprint must not be used.
         RIDOZ_SetDouble(field, "length", 7.0);
         storeFingerprintOfInput();
       },
       false},
      {"the first length again", [&] { RIDOZ_SetDouble(field, "length", 5.0); }, true},
      {"the results' length", [&] { RIDOZ_SetDouble(field, "length", 7.0); }, false},
      {"a damaged fingerprint", [&] {
         unsigned char fp[16] = {1};
         RIDOZ_SetBinData(info, "input_fingerprint", sizeof fp, fp);
       },
       true},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(CBaseData::InputChangedSinceResults(doc), s.changed) << s.what;
  }
  // Another document with the same input and fingerprint: its results are of it.
  const RDoc other = RIDOZ_CreateDoc("root");
  const RElem otherInfo = RIDOZ_AddChildElement(RIDOZ_GetRootElement(other), "info");
  const RElem otherInput = RIDOZ_AddChildElement(RIDOZ_GetRootElement(other), "input");
  // Clones the input in its last state, with length 7.0, and takes the fingerprint from the clone
  // itself. Removing the field below must then be noticed in this document, whatever was answered
  // for the first one.
  RIDOZ_CloneElementTree(input, otherInput);
  unsigned char fp[16];
  RIDOZ_GetFingerPrint(otherInput, fp);
  RIDOZ_SetBinData(otherInfo, "input_fingerprint", sizeof fp, fp);
  EXPECT_FALSE(CBaseData::InputChangedSinceResults(other));
  RIDOZ_DeleteElement(RIDOZ_FindFirstChild(otherInput, "field"));
  EXPECT_TRUE(CBaseData::InputChangedSinceResults(other));
  RIDOZ_CloseDoc(other);
  RIDOZ_CloseDoc(doc);
}

}  // namespace
