// The take-overs as the position reads them: the load take-over recomputed
// from its source when the position document is read, and the single values
// taken over into the variable sheet.
#include <gtest/gtest.h>

#include <filesystem>

#include "docbase/base/ludata.h"
#include "tests/docbase/position_support.h"

namespace {

namespace fs = std::filesystem;
using grum::test::CTestPosition;
using grum::test::PositionTest;

class TakeOverPosition : public PositionTest {
 protected:
  void SetUp() override {
    PositionTest::SetUp();
    for (const char* f : {"Unterzug U1.tkx", "Werte W4.tkx"})
      fs::copy_file(grum::test::SourcePath(std::string("tests/loads/fixtures/takeover/") + f), dir_.path() / f);
  }
  grum::test::TempDir dir_;
};

// Reading a position recomputes its take-over: the destination gets the
// source's actions and the record its loads; saved and read again nothing
// changes.
TEST_F(TakeOverPosition, ReadingAPositionTakesTheLoadsOver) {
  const std::string xml = R"(<root progname="GRUM" modulename="" version="1.00">
  <info lknorm="3"/>
  <input>
    <lastUeberlagerung modus="3" lknorm="3" version="2" mitAlternativLasten="1">
      <lastfaelle><lastfall lf="1" einw="1"/></lastfaelle>
      <einwirkungen><einwirkung einw="1" indexGruppe="0" indexGruppeHHHH="0"/></einwirkungen>
    </lastUeberlagerung>
    <lastUebernahme><lu position="Unterzug U1" auflager="lager b" einwModus="1" xa="2"/></lastUebernahme>
  </input>
</root>)";
  const std::string file = dir_.file("Decke.tkx");
  grum::test::WriteFile(file, xml);
  const RDoc d = RIDOZ_OpenDoc(file);
  ASSERT_NE(d, 0u);
  CTestPosition p;
  p.doc = d;
  p.ReadFromDoc(d);
  ASSERT_EQ(p.luData.GetCount(), 1);
  const CLUDataObj& r = p.luData.records[0];
  EXPECT_EQ(r.m_load.size(), 9u);
  // Own action 1 plus the wind envelope, two temperatures and the impact.
  ASSERT_EQ(p.lkData.einwirkungen.size(), 6u);
  EXPECT_EQ(p.lkData.einwirkungen[5].indexGruppeHHHH, 3);
  EXPECT_EQ(p.lkData.einwirkungen[5].indexLuda, 1);

  p.SaveToDoc(d);
  const std::string once = RIDOZ_SaveDocToString(d);
  CTestPosition again;
  again.doc = d;
  again.ReadFromDoc(d);
  again.SaveToDoc(d);
  EXPECT_EQ(RIDOZ_SaveDocToString(d), once);
  RIDOZ_CloseDoc(d);
}

TEST_F(TakeOverPosition, RefreshOfATakenOverValue) {
  const std::string position = dir_.file("Decke.tkx");
  CImportData::ImpVal v;
  v.varPath = "Werte W4\\Auflager\\A max";
  v.varName = "Werte_W4_A_max";
  v.value = 1.0;
  v.unit = "kN";
  EXPECT_EQ(RefreshImpVal(v, position), 0);
  EXPECT_EQ(v.value, 123.25);
  EXPECT_EQ(v.refreshMessage, "");
  v.varPath = "Werte W4\\Auflager\\A mittel";
  EXPECT_EQ(RefreshImpVal(v, position), 2);
  EXPECT_EQ(v.refreshMessage, "Datei 'Werte W4.tkx': Variable 'A mittel' nicht gefunden (alter Wert:123.25 kN).");
  v.varPath = "Werte W5\\Auflager\\A max";
  EXPECT_EQ(RefreshImpVal(v, position), 1);
  EXPECT_EQ(v.refreshMessage, "Datei 'Werte W5.tkx' nicht gefunden (alter Wert Werte_W4_A_max=123.25 kN).");
  EXPECT_EQ(v.value, 123.25);
}

TEST_F(TakeOverPosition, InsertIntoTheVariableSheet) {
  CImportData::ImpVal v;
  v.varPath = "Werte W4\\Spannweite";
  v.varName = "Werte_W4_L";
  v.value = 6.5;
  v.unit = "m";

  CTestPosition empty;
  InsertImpValIntoVarDef(empty, v);
  ASSERT_EQ(empty.varDef.GetSize(), 1) << "no header in an empty sheet";
  EXPECT_EQ(empty.varDef.GetEntry(0)->m_nType, CVarDef::kImpVal);

  CTestPosition p;
  auto text = std::make_unique<CVarDef::CVarDefText>();
  text->m_strText = "Vorbemerkung";
  p.varDef.AppendEntry(std::move(text));
  InsertImpValIntoVarDef(p, v);
  ASSERT_EQ(p.varDef.GetSize(), 3);
  const auto* header = dynamic_cast<CVarDef::CVarDefHeader*>(p.varDef.GetEntry(1));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->m_strTitle, "Lastübernahmen");
  // The same value, its path in other letter case: the entry takes it over.
  CImportData::ImpVal w = v;
  w.varPath = "WERTE W4\\spannweite";
  w.value = 7.0;
  InsertImpValIntoVarDef(p, w);
  ASSERT_EQ(p.varDef.GetSize(), 3);
  EXPECT_EQ(dynamic_cast<CVarDef::CVarDefImpVal*>(p.varDef.GetEntry(2))->m_ImpVal.value, 7.0);
  // Another value: appended at the end, no second header.
  w.varPath = "Werte W4\\Auflager\\A max";
  InsertImpValIntoVarDef(p, w);
  EXPECT_EQ(p.varDef.GetSize(), 4);

  CTestPosition h;
  auto head = std::make_unique<CVarDef::CVarDefHeader>();
  head->m_strTitle = "Eingaben";
  h.varDef.AppendEntry(std::move(head));
  InsertImpValIntoVarDef(h, v);
  EXPECT_EQ(h.varDef.GetSize(), 2) << "a sheet that begins with a header gets none";
}

}  // namespace
