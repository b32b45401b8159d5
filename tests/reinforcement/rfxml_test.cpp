// The "rfData" element: reading, writing, defaults and a byte-stable round trip.

#include <gtest/gtest.h>

#include <filesystem>

#include "docbase/formula/parser.h"
#include "reinforcement/rfdata.h"
#include "services/files/files.h"
#include "tests/reinforcement/rf_support.h"
#include "tests/support/testsupport.h"

namespace {

// A position as the module stores it: top ranges with a formula position and
// a fabric, a bottom range with automatic diameter, two stirrup ranges (the
// second without "multiplicity"), and settings.
const char* const kPosition = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<position>
  <input>
    <rfData bSymetric="0" pathReqTopAS="" pathReqBotAS="" pathReqTopBotAS="result\temp\Biegebewehrung" pathReqSymAS="" pathReqShearAS="result\temp\Schubbewehrung" pathExTopAS="result\temp\Biegebewehrung_oben_vorhanden" pathExBotAS="result\temp\Biegebewehrung_unten_vorhanden" pathExSymAS="" pathExShearAS="result\temp\Schubbewehrung_vorhanden" titleExTopAS="Biegebewehrung (Oben vorhanden)" titleExBotAS="Biegebewehrung (Unten vorhanden)" titleExSymAS="" titleExShearAS="Schubbewehrung (Vorhanden)">
      <rebarTop num="2">
        <rebar_0 xa="0" xe="4" bMatte="0" bDia="0" bNum="1" dia="16" desc="Stütze links"/>
        <rebar_1 xa="3.5" xe="8" bMatte="1" bDia="0" bNum="0" dia="0" num="0" sMatte="Q335A" desc="">
          <xa exp="L/2"/>
        </rebar_1>
      </rebarTop>
      <rebarBot num="1">
        <rebar_0 xa="0" xe="8" bMatte="0" bDia="1" bNum="0" num="4" desc="Feld"/>
      </rebarBot>
      <stirrups num="2">
        <stirrup_0 xa="0" xe="2" bDia="0" bDist="0" multiplicity="4" dia="10" dist="12.5" desc=""/>
        <stirrup_1 xa="2" xe="8" bDia="1" bDist="1" desc="Rest"/>
      </stirrups>
      <settings bOutputGraphic="1" bOutputTable="1" iScale="4" roundStirrupDist="2.5" maxStirrupDist="25" bRebarEven="1" bRebarMin2="0" rebarBlacklist="10,12" stirrupBlacklist="" bSeparateFile="1" template="/vorlagen/Balken.rtf" tFactor="1.25"/>
    </rfData>
  </input>
</position>
)xml";

class RfXml : public ::testing::Test {
 protected:
  void SetUp() override {
    doc_ = RIDOZ_OpenDocFromMemory(kPosition, "fixture");
    ASSERT_NE(doc_, 0u);
    element_ = RIDOZ_GetHandleByPath(doc_, "input\\rfData");
    ASSERT_NE(element_, 0u);
    parser_.SetVariable("L", "Länge", "m", 8.0);
  }
  void TearDown() override { RIDOZ_CloseDoc(doc_); }

  // Writes `data` into a fresh document and returns its bytes.
  static std::string Written(const CRFData& data) {
    const RDoc out = RIDOZ_CreateDoc("rfData");
    data.WriteXML(RIDOZ_GetRootElement(out));
    std::string bytes = RIDOZ_SaveDocToString(out);
    RIDOZ_CloseDoc(out);
    return bytes;
  }

  RDoc doc_ = 0;
  RElem element_ = 0;
  CZEPParser parser_;
  grum::test::RecordMessages messages_;
};

}  // namespace

TEST_F(RfXml, ReadsRangesSettingsAndPaths) {
  CRFData data;
  data.SetVarTable(&parser_);
  data.ReadXML(element_, 0);
  EXPECT_EQ(data.hDoc, doc_);
  EXPECT_EQ(data.bSymetric, 0);

  ASSERT_EQ(data.topRanges.size(), 2u);
  const auto& t0 = data.topRanges[0];
  EXPECT_EQ(t0.xe.GetValue(), 4.0);
  EXPECT_EQ(t0.bNum, 1);
  EXPECT_EQ(t0.dia, 16);
  EXPECT_EQ(t0.num, 0);  // automatic: not read
  EXPECT_EQ(t0.desc, "Stütze links");
  const auto& t1 = data.topRanges[1];
  EXPECT_TRUE(t1.xa.IsFormula());
  EXPECT_EQ(t1.xa.GetText(), "L/2");
  EXPECT_EQ(t1.xa.GetValue(), 4.0);  // L = 8 in the position's parser
  EXPECT_EQ(t1.bMatte, 1);
  EXPECT_EQ(t1.sMatte, "Q335A");

  ASSERT_EQ(data.botRanges.size(), 1u);
  EXPECT_EQ(data.botRanges[0].bDia, 1);
  EXPECT_EQ(data.botRanges[0].num, 4);
  EXPECT_TRUE(data.symRanges.empty());

  ASSERT_EQ(data.stirrupRanges.size(), 2u);
  EXPECT_EQ(data.stirrupRanges[0].multiplicity, 4);
  EXPECT_EQ(data.stirrupRanges[0].dia, 10);
  EXPECT_EQ(data.stirrupRanges[0].dist.GetValue(), 12.5);
  EXPECT_EQ(data.stirrupRanges[1].multiplicity, 2);  // missing: two legs
  EXPECT_EQ(data.stirrupRanges[1].dia, 8);           // automatic: the default stays

  EXPECT_EQ(data.bOutputGraphic, 1);
  EXPECT_EQ(data.bOutputTable, 1);
  EXPECT_EQ(data.iScale, 4);
  EXPECT_EQ(data.roundStirrupDist, 2.5);
  EXPECT_EQ(data.maxStirrupDist, 25.0);
  EXPECT_EQ(data.bRebarEven, 1);
  EXPECT_EQ(data.bRebarMin2, 0);
  EXPECT_EQ(data.rebarBlacklist.numbers, (std::vector<int>{10, 12}));
  EXPECT_TRUE(data.stirrupBlacklist.numbers.empty());
  EXPECT_EQ(data.bSeparateFile, 1);
  EXPECT_EQ(data.sTemplate, "/vorlagen/Balken.rtf");
  EXPECT_EQ(data.tFactor, 1.25);

  EXPECT_EQ(data.pathReqTopBotAS, "result\\temp\\Biegebewehrung");
  EXPECT_EQ(data.pathExShearAS, "result\\temp\\Schubbewehrung_vorhanden");
  EXPECT_EQ(data.titleExBotAS, "Biegebewehrung (Unten vorhanden)");
  EXPECT_EQ(messages_.count(), 0u);
}

TEST_F(RfXml, PlainReadTakesOnlyTheNumbers) {
  CRFData data;
  data.ReadXML(element_, 1);
  const auto& t1 = data.topRanges[1];
  EXPECT_TRUE(t1.xa.IsPlainNumber());
  EXPECT_EQ(t1.xa.GetValue(), 3.5);  // the stored value, not the formula
  EXPECT_EQ(data.stirrupRanges[0].dist.GetValue(), 12.5);
}

TEST_F(RfXml, RoundTripIsByteStable) {
  CRFData first;
  first.SetVarTable(&parser_);
  first.ReadXML(element_, 0);
  const std::string a = Written(first);

  const RDoc again = RIDOZ_OpenDocFromMemory(a, "written");
  CRFData second;
  second.SetVarTable(&parser_);
  second.ReadXML(RIDOZ_GetRootElement(again), 0);
  const std::string b = Written(second);
  RIDOZ_CloseDoc(again);
  EXPECT_EQ(a, b);

  // The formula survives, with the value it had when written.
  EXPECT_NE(a.find("exp=\"L/2\""), std::string::npos);
  EXPECT_NE(a.find("xa=\"4\""), std::string::npos);
  EXPECT_EQ(messages_.count(), 0u);
}

// The element exactly as the writer lays it out (attributes and children in
// its order, the formula's value current): reading and writing it again gives
// the same bytes, so a position saved without changes does not change.
const char* const kCanonical =
    R"xml(<rfData bSymetric="0" pathReqTopAS="" pathReqBotAS="" pathReqTopBotAS="result\temp\Biegebewehrung" )xml"
    R"xml(pathReqSymAS="" pathReqShearAS="result\temp\Schubbewehrung" pathExTopAS="result\temp\A_oben" )xml"
    R"xml(pathExBotAS="result\temp\A_unten" pathExSymAS="" pathExShearAS="result\temp\Schub" titleExTopAS="oben" )xml"
    R"xml(titleExBotAS="unten" titleExSymAS="" titleExShearAS="Schub (Vorhanden)">)xml"
    R"xml(<rebarTop num="2">)xml"
    R"xml(<rebar_0 xa="0" xe="4" bMatte="0" bDia="0" bNum="1" dia="16" desc="Stütze links"/>)xml"
    R"xml(<rebar_1 xa="4" xe="8" bMatte="1" bDia="0" bNum="0" dia="0" num="0" sMatte="Q335A" desc=""><xa exp="L/2"/></rebar_1>)xml"
    R"xml(</rebarTop><rebarBot num="1">)xml"
    R"xml(<rebar_0 xa="0" xe="8" bMatte="0" bDia="1" bNum="0" num="4" desc="Feld"/>)xml"
    R"xml(</rebarBot><stirrups num="2">)xml"
    R"xml(<stirrup_0 xa="0" xe="2" bDia="0" bDist="0" multiplicity="4" dia="10" dist="12.5" desc=""/>)xml"
    R"xml(<stirrup_1 xa="2" xe="8" bDia="1" bDist="1" multiplicity="2" desc="Rest"/>)xml"
    R"xml(</stirrups>)xml"
    R"xml(<settings bOutputGraphic="1" bOutputTable="1" iScale="4" roundStirrupDist="2.5" maxStirrupDist="25" )xml"
    R"xml(bRebarEven="1" bRebarMin2="0" rebarBlacklist="10,12" stirrupBlacklist="" bSeparateFile="1" )xml"
    R"xml(template="/vorlagen/Balken.rtf" tFactor="1.25"/></rfData>)xml";

TEST_F(RfXml, CanonicalFixtureIsWrittenBackByteForByte) {
  const RDoc fixture = RIDOZ_OpenDocFromMemory(kCanonical, "canonical");
  ASSERT_NE(fixture, 0u);
  const std::string original = RIDOZ_SaveDocToString(fixture);
  {
    CRFData data;
    data.SetVarTable(&parser_);
    data.ReadXML(RIDOZ_GetRootElement(fixture), 0);
    EXPECT_EQ(Written(data), original);
  }
  // Rewritten in place, as the position data does on every save.
  CRFData data;
  data.SetVarTable(&parser_);
  data.ReadXML(RIDOZ_GetRootElement(fixture), 0);
  data.WriteXML(RIDOZ_GetRootElement(fixture));
  EXPECT_EQ(RIDOZ_SaveDocToString(fixture), original);
  RIDOZ_CloseDoc(fixture);
  EXPECT_EQ(messages_.count(), 0u);
}

TEST_F(RfXml, RoundTripOfBuiltDataIsByteStable) {
  CRFData data;
  data.bSymetric = 1;
  data.symRanges = {rftest::Bars(0, 3.25, 12, 3), rftest::Bars(2, 7.5, 0, 0, 1, 1), rftest::Mat(0, 7.5, "R257A")};
  data.stirrupRanges = {rftest::Stirrups(0, 1.2, 8, 10, 0, 0, 2), rftest::Stirrups(1.2, 7.5, 0, 0, 1, 1, 3)};
  data.symRanges[1].desc = "Zulage ½";
  data.roundStirrupDist = 0.1 + 0.2;  // no short decimal form
  data.maxStirrupDist = 22.5;
  data.rebarBlacklist.SetText("6, 40");
  data.sTemplate = "/home/u/Vorlage Ä.rtf";
  data.tFactor = 0.8;
  data.pathReqSymAS = "result\\temp\\Sym";
  const std::string a = Written(data);

  const RDoc doc = RIDOZ_OpenDocFromMemory(a, "written");
  CRFData back;
  back.ReadXML(RIDOZ_GetRootElement(doc), 0);
  EXPECT_EQ(Written(back), a);
  EXPECT_EQ(back.roundStirrupDist, 0.1 + 0.2);
  EXPECT_EQ(back.rebarBlacklist.text, "6, 40");
  EXPECT_EQ(back.symRanges[1].desc, "Zulage ½");
  EXPECT_EQ(back.stirrupRanges[1].multiplicity, 3);
  RIDOZ_CloseDoc(doc);
}

TEST_F(RfXml, WritesOnlyTheListsOfItsMode) {
  CRFData data;
  data.topRanges = {rftest::Bars(0, 1, 10, 2)};
  data.symRanges = {rftest::Bars(0, 1, 12, 2)};
  const std::string split = Written(data);
  EXPECT_NE(split.find("<rebarTop num=\"1\""), std::string::npos);
  EXPECT_NE(split.find("<rebarBot num=\"0\""), std::string::npos);
  EXPECT_EQ(split.find("rebarSym"), std::string::npos);

  data.bSymetric = 1;
  const std::string sym = Written(data);
  EXPECT_NE(sym.find("<rebarSym num=\"1\""), std::string::npos);
  EXPECT_EQ(sym.find("rebarTop"), std::string::npos);
  EXPECT_EQ(sym.find("rebarBot"), std::string::npos);
}

TEST_F(RfXml, OptionalAttributesFollowTheFlags) {
  const RDoc doc = RIDOZ_CreateDoc("r");
  const RElem e = RIDOZ_GetRootElement(doc);
  CRFData::CRebarRange bars = rftest::Bars(0, 2, 16, 3, /*bDia=*/1, /*bNum=*/0);
  bars.WriteXML(e);
  EXPECT_FALSE(RIDOZ_HasAttr(e, "dia"));
  EXPECT_TRUE(RIDOZ_HasAttr(e, "num"));
  EXPECT_FALSE(RIDOZ_HasAttr(e, "sMatte"));  // bars store no fabric
  CRFData::CRebarRange mat = rftest::Mat(0, 2, "Q188A");
  mat.WriteXML(e);  // rewritten: what the fabric range does not store goes
  EXPECT_EQ(RIDOZ_GetString(e, "sMatte"), "Q188A");
  EXPECT_TRUE(RIDOZ_HasAttr(e, "dia"));

  // An automatic diameter is not stored: reading keeps the one the range held.
  CRFData::CRebarRange held;
  held.dia = 25;
  bars.WriteXML(e);
  held.ReadXML(e, 0);
  EXPECT_EQ(held.dia, 25);
  EXPECT_EQ(held.num, 3);

  CRFData::CStirrupRange s = rftest::Stirrups(0, 2, 10, 15, /*bDia=*/0, /*bDist=*/1);
  const RElem se = RIDOZ_AddChildElement(e, "s");
  s.WriteXML(se);
  EXPECT_FALSE(RIDOZ_HasAttr(se, "dist"));
  EXPECT_EQ(RIDOZ_GetInt(se, "dia"), 10);
  RIDOZ_CloseDoc(doc);
}

TEST_F(RfXml, SettingsDefaultsWhenAttributesAreMissing) {
  const RDoc doc = RIDOZ_OpenDocFromMemory("<rfData><settings/></rfData>", "bare");
  CRFData data;
  data.ReadXML(RIDOZ_GetRootElement(doc), 0);
  EXPECT_EQ(data.maxStirrupDist, 20.0);
  EXPECT_EQ(data.tFactor, 1.0);
  EXPECT_EQ(data.roundStirrupDist, 0.0);  // no default of its own
  EXPECT_TRUE(data.rebarBlacklist.numbers.empty());
  // An empty template becomes the suite's template.
  EXPECT_EQ(data.sTemplate, grum::rf::SuiteTemplatePath());
  const std::string suffix = "Standard Vorlage.rtf";
  ASSERT_GE(data.sTemplate.size(), suffix.size());
  EXPECT_EQ(data.sTemplate.substr(data.sTemplate.size() - suffix.size()), suffix);
  RIDOZ_CloseDoc(doc);

  // Without "settings" the values stay as they were.
  const RDoc none = RIDOZ_OpenDocFromMemory("<rfData/>", "none");
  CRFData fresh;
  fresh.ReadXML(RIDOZ_GetRootElement(none), 0);
  EXPECT_EQ(fresh.roundStirrupDist, 5.0);
  EXPECT_EQ(fresh.maxStirrupDist, 20.0);
  EXPECT_EQ(fresh.sTemplate, "");
  RIDOZ_CloseDoc(none);
}

TEST_F(RfXml, MissingRangeChildrenReadAsDefaults) {
  const RDoc doc = RIDOZ_OpenDocFromMemory(
      "<rfData><rebarTop num=\"2\"><rebar_0 xa=\"1\" xe=\"2\" dia=\"12\" num=\"2\"/></rebarTop>"
      "<stirrups num=\"1\"/></rfData>",
      "gaps");
  CRFData data;
  data.ReadXML(RIDOZ_GetRootElement(doc), 0);
  ASSERT_EQ(data.topRanges.size(), 2u);
  EXPECT_EQ(data.topRanges[0].dia, 12);
  EXPECT_EQ(data.topRanges[1].dia, 0);
  EXPECT_EQ(data.topRanges[1].xe.GetValue(), 0.0);
  EXPECT_TRUE(data.botRanges.empty());  // no "rebarBot": no ranges
  ASSERT_EQ(data.stirrupRanges.size(), 1u);
  EXPECT_EQ(data.stirrupRanges[0].multiplicity, 2);
  EXPECT_EQ(data.stirrupRanges[0].bDist, 0);  // what the document library gives for a missing attribute
  EXPECT_EQ(messages_.count(), 0u);
  RIDOZ_CloseDoc(doc);
}

TEST_F(RfXml, BrokenRangeCountIsReportedAndBounded) {
  const RDoc doc = RIDOZ_OpenDocFromMemory(
      "<rfData><rebarTop num=\"-3\"><rebar_0 xa=\"1\" xe=\"2\" dia=\"12\" num=\"2\"/></rebarTop>"
      "<stirrups num=\"2000000000\"><stirrup_0 xa=\"0\" xe=\"1\"/><stirrup_1 xa=\"1\" xe=\"2\"/></stirrups></rfData>",
      "broken");
  CRFData data;
  data.ReadXML(RIDOZ_GetRootElement(doc), 0);
  ASSERT_EQ(data.topRanges.size(), 1u);
  EXPECT_EQ(data.topRanges[0].dia, 12);
  EXPECT_EQ(data.stirrupRanges.size(), 2u);
  EXPECT_EQ(messages_.count(), 2u);
  RIDOZ_CloseDoc(doc);
}

TEST_F(RfXml, WritingTwiceIntoOneElementLeavesOneOfEachList) {
  CRFData data;
  data.topRanges = {rftest::Bars(0, 1, 10, 2)};
  const RDoc doc = RIDOZ_CreateDoc("rfData");
  const RElem e = RIDOZ_GetRootElement(doc);
  data.WriteXML(e);
  data.topRanges.push_back(rftest::Bars(1, 2, 12, 2));
  data.WriteXML(e);
  int lists = 0;
  for (RElem c = RIDOZ_FindFirstChild(e, "rebarTop"); c; c = RIDOZ_FindNextChild(c, "rebarTop")) ++lists;
  EXPECT_EQ(lists, 1);
  EXPECT_EQ(RIDOZ_GetIntByPath(doc, "rebarTop", "num", -1), 2);
  int settings = 0;
  for (RElem c = RIDOZ_FindFirstChild(e, "settings"); c; c = RIDOZ_FindNextChild(c, "settings")) ++settings;
  EXPECT_EQ(settings, 1);
  RIDOZ_CloseDoc(doc);
}

TEST_F(RfXml, ClearCurvesEmptiesCurvesAndRanges) {
  CRFData data;
  data.reqBotAS = rftest::C({0, 1, 2, 3});
  data.exShearAS = rftest::C({0, 1});
  data.topRanges = {rftest::Bars(0, 1, 10, 2)};
  data.stirrupRanges = {rftest::Stirrups(0, 1, 8, 10)};
  data.bOutputTable = 1;
  data.ClearCurves();
  EXPECT_TRUE(data.reqBotAS.empty());
  EXPECT_TRUE(data.exShearAS.empty());
  EXPECT_TRUE(data.topRanges.empty());
  EXPECT_TRUE(data.stirrupRanges.empty());
  EXPECT_EQ(data.bOutputTable, 1);  // settings are not curves
}

// The template is stored without this installation's folder: nothing for the
// default, the name for one in the program's data folder. Old positions with
// absolute paths of another installation find the template by its name here.
TEST(RfTemplate, StoredByNameAndResolvedAgainstTheProgramsDataFolder) {
  grum::test::PrivateHome home;
  std::filesystem::create_directories(home.path() / "share");
  const std::string shared = grum::GetCommonDataFolder();
  ASSERT_FALSE(shared.empty());
  std::filesystem::create_directories(shared);
  grum::test::WriteFile(shared + "/Eigene Vorlage.rtf", "{\\rtf1 }");
  const std::string standard = grum::rf::SuiteTemplatePath();

  struct Write {
    std::string path;
    std::string stored;
  };
  const Write writes[] = {
      {standard, ""},
      {shared + "/Eigene Vorlage.rtf", "Eigene Vorlage.rtf"},
      {"/home/u/Vorlage Ä.rtf", "/home/u/Vorlage Ä.rtf"},  // the user's own, elsewhere
      {"", ""},
  };
  for (const Write& w : writes) {
    SCOPED_TRACE(w.path);
    CRFData data;
    data.sTemplate = w.path;
    const RDoc doc = RIDOZ_CreateDoc("rfData");
    data.WriteXML(RIDOZ_GetRootElement(doc));
    EXPECT_EQ(RIDOZ_GetString(RIDOZ_GetHandleByPath(doc, "settings"), "template"), w.stored);
    RIDOZ_CloseDoc(doc);
  }

  struct Read {
    std::string stored;
    std::string resolved;
  };
  const Read reads[] = {
      {"", standard},
      {"Eigene Vorlage.rtf", shared + "/Eigene Vorlage.rtf"},
      // Written by another installation, and by an older program on Windows.
      {"/opt/anderswo/share/grum/Eigene Vorlage.rtf", shared + "/Eigene Vorlage.rtf"},
      {"C:\\Programme\\ZEP\\Eigene Vorlage.rtf", shared + "/Eigene Vorlage.rtf"},
      // Found nowhere here: kept, nothing chosen is lost.
      {"/nirgends/Balken.rtf", "/nirgends/Balken.rtf"},
  };
  for (const Read& r : reads) {
    SCOPED_TRACE(r.stored);
    const RDoc doc = RIDOZ_CreateDoc("rfData");
    RIDOZ_SetString(RIDOZ_AddChildElement(RIDOZ_GetRootElement(doc), "settings"), "template", r.stored);
    CRFData data;
    data.ReadXML(RIDOZ_GetRootElement(doc), 0);
    EXPECT_EQ(data.sTemplate, r.resolved);
    RIDOZ_CloseDoc(doc);
  }
}

// The shipped examples hold only what the reinforcement dialog can store: a
// bar range has "Anz?" or "d?" ticked, never both (ticking one clears the
// other), and a fabric range neither.
TEST(RfXmlExamples, EveryBarRangeAsTheDialogStoresIt) {
  for (const char* name : {"zweifeldtraeger.tkx", "plattenbalken_voute.tkx", "fundamentbalken.tkx"}) {
    SCOPED_TRACE(name);
    const std::string text = grum::test::ReadFile(grum::test::SourcePath(std::string("examples/") + name));
    const RDoc doc = RIDOZ_OpenDocFromMemory(text, name);
    ASSERT_NE(doc, 0u);
    const RElem element = RIDOZ_GetHandleByPath(doc, "input\\rfData");
    if (element != 0) {
      CRFData data;
      data.ReadXML(element, 1);
      for (const auto* ranges : {&data.topRanges, &data.botRanges})
        for (const CRFData::CRebarRange& r : *ranges) {
          SCOPED_TRACE(r.desc);
          EXPECT_FALSE(r.bDia != 0 && r.bNum != 0) << "\"Anz?\" and \"d?\" both ticked";
          if (r.bMatte != 0) {
            EXPECT_TRUE(r.bDia == 0 && r.bNum == 0);
          }
        }
    }
    RIDOZ_CloseDoc(doc);
  }
}
