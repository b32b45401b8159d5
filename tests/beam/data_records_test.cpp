// Records of the beam's data: load-case lists, loads, supports with their
// index accessors and spring data, cross-sections.
#include <cmath>
#include <limits>

#include "tests/beam/data_test_util.h"

namespace {

using grum::beam::testing::DataTest;

// ---- load-case lists ----------------------------------------------------------------

TEST(LoadCaseListTest, ParseTextReadsCommaSeparatedNumbers) {
  struct Case {
    const char* text;
    std::vector<int> numbers;
  };
  const Case cases[] = {
      {"", {}},
      {"1", {1}},
      {"1, 3,4", {1, 3, 4}},
      {"1,", {1}},           // a trailing comma adds nothing
      {"1, ", {1}},          // nor blanks after it
      {"1,,2", {1, 0, 2}},   // two commas in a row give a 0
      {" 7 ,  8 ", {7, 8}},  // blanks around the numbers
      {"2a,3", {2, 3}},      // reading stops at the first non-digit
      {"x", {0}},            // no digit gives 0
      {"12,100", {12, 100}},
  };
  for (const Case& c : cases) {
    LoadCaseList l;
    l.text = c.text;
    l.numbers = {99};
    l.ParseText();
    EXPECT_EQ(l.numbers, c.numbers) << '"' << c.text << '"';
  }
}

TEST(LoadCaseListTest, FormatTextJoinsWithCommas) {
  LoadCaseList l;
  l.numbers = {1, 3, 4};
  l.FormatText();
  EXPECT_EQ(l.text, "1,3,4");
  l.numbers.clear();
  l.FormatText();
  EXPECT_EQ(l.text, "");
  // Formatting and parsing are inverse on any list of non-negative numbers.
  l.numbers = {5, 0, 17};
  l.FormatText();
  l.ParseText();
  EXPECT_EQ(l.numbers, (std::vector<int>{5, 0, 17}));
}

// ---- loads --------------------------------------------------------------------------------

class LoadTest : public DataTest {};

CLoad SampleLoad() {
  CLoad l;
  l.lc = 3;
  l.ltype = 1;
  l.node = 1;
  l.direction = 2;
  l.bHasDirection = 1;
  l.offset = 0.5;
  l.length.SetText("l1/2");  // a formula
  l.ey = 0.1;
  l.ez = -0.2;
  l.val0 = 10.0;
  l.val1 = -12.5;
  l.val5 = 7.0;
  l.LCGen.text = "1, 3,4";
  l.LCGen.ParseText();
  l.desc = "Ausbau";
  return l;
}

TEST_F(LoadTest, WritesItsAttributesInOrderAndReadsBackEqual) {
  const RDoc d = NewDoc();
  const RElem e = RIDOZ_AddChildElement(RIDOZ_GetRootElement(d), "load_0");
  const CLoad l = SampleLoad();
  l.SaveToDoc(e);
  EXPECT_EQ(AttrNames(e), (std::vector<std::string>{"lc", "LCGen", "desc", "ltype", "node", "direction",
                                                    "bHasDirection", "offset", "length", "ey", "ez", "val0", "val1",
                                                    "val2", "val3", "val4", "val5"}));
  EXPECT_EQ(ChildNames(e), std::vector<std::string>{"length"});  // the formula of "length"
  CLoad r;
  r.ReadFromDoc(e);
  EXPECT_EQ(r.LCGen.numbers, (std::vector<int>{1, 3, 4}));
  EXPECT_TRUE(r.length.IsFormula());
  EXPECT_EQ(r.length.GetText(), "l1/2");
  EXPECT_TRUE(r == l);
  r.val2 = 1.0;
  EXPECT_FALSE(r == l);
}

// The field index is range-checked where it is read: outside one field
// beyond the largest beam on either side it names no field just as well.
TEST_F(LoadTest, FieldIndexIsKeptWithinTheModelsLimits) {
  const std::pair<const char*, int> cases[] = {{"3", 3},   {"0", 0},        {"-1", -1},          {"-2147483648", -1},
                                               {"999", 999}, {"1000", 1000}, {"2147483647", 1000}};
  for (const auto& [text, node] : cases) {
    const RDoc d = Parse(std::string(R"(<root><load_0 lc="1" ltype="0" node=")") + text + R"("/></root>)");
    CLoad l;
    l.ReadFromDoc(RIDOZ_FindFirstChild(RIDOZ_GetRootElement(d), "load_0"));
    EXPECT_EQ(l.node, node) << text;
  }
}

TEST_F(LoadTest, EmptyLoadCaseListReadsAsNoNumbers) {
  const RDoc d = Parse(R"(<root><load_0 lc="1" LCGen="" ltype="0"/></root>)");
  CLoad l;
  l.LCGen.numbers = {4};
  l.ReadFromDoc(RIDOZ_FindFirstChild(RIDOZ_GetRootElement(d), "load_0"));
  EXPECT_TRUE(l.LCGen.numbers.empty());
}

TEST(LoadValuesTest, MaxAbsValueIsTheLargestMagnitude) {
  CLoad l;
  l.val0 = -5.0;
  l.val1 = 3.0;
  EXPECT_DOUBLE_EQ(l.GetMaxAbsValue(), 5.0);
  l.val3 = std::numeric_limits<double>::quiet_NaN();  // not a number counts as 0
  EXPECT_DOUBLE_EQ(l.GetMaxAbsValue(), 5.0);
  EXPECT_DOUBLE_EQ(CLoad().GetMaxAbsValue(), 0.0);
}

TEST(LoadValuesTest, TypeAndDirectionNames) {
  EXPECT_EQ(GetLoadTypeName(0), "Gleichlast");
  EXPECT_EQ(GetLoadTypeName(10), "Einzellast/Moment");
  EXPECT_EQ(GetLoadTypeName(13), "Linienlast/Moment");
  EXPECT_EQ(GetLoadTypeName(14), "");
  EXPECT_EQ(GetLoadTypeName(-1), "");
  EXPECT_EQ(GetLoadDirectionName(2), "Z-Richtung");
  EXPECT_EQ(GetLoadDirectionName(3), "");
}

// ---- supports: index accessors ---------------------------------------------------------------

class SupportTest : public DataTest {};

TEST_F(SupportTest, GetValueByIdxGivesConstantAndType) {
  CSupport s;
  s.cz = -1.0;
  s.czTyp = 0;
  s.cmy = 40.0;
  s.cmyTyp = 1;
  s.cwoelb = 5.0;
  s.cwTyp = 2;
  CDouble v;
  int type = -9;
  s.GetValueByIdx(2, v, type);
  EXPECT_EQ(v.GetValue(), -1.0);
  EXPECT_EQ(type, 0);
  s.GetValueByIdx(4, v, type);
  EXPECT_EQ(v.GetValue(), 40.0);
  EXPECT_EQ(type, 1);
  s.GetValueByIdx(6, v, type);  // warping always reports type 0
  EXPECT_EQ(v.GetValue(), 5.0);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(messages_.count(), 0u);

  for (int bad : {7, -1}) {
    v = 123.0;
    type = 77;
    s.GetValueByIdx(bad, v, type);
    EXPECT_EQ(v.GetValue(), 123.0);
    EXPECT_EQ(type, 77);
  }
  EXPECT_EQ(messages_.texts(), (std::vector<std::string>(2, "CSupport::GetValueByIdx: Wrong idx!")));
}

TEST_F(SupportTest, SetValueByIdxStoresAndIgnoresWrongIndex) {
  CSupport s;
  s.SetValueByIdx(5, CDouble(12.0), 2);
  EXPECT_EQ(s.cmz.GetValue(), 12.0);
  EXPECT_EQ(s.cmzTyp, 2);
  s.cwTyp = 2;
  s.SetValueByIdx(6, CDouble(3.0), 2);  // warping is always a value
  EXPECT_EQ(s.cwoelb.GetValue(), 3.0);
  EXPECT_EQ(s.cwTyp, 0);
  const CSupport before = s;
  s.SetValueByIdx(7, CDouble(99.0), 1);
  s.SetValueByIdx(-1, CDouble(99.0), 1);
  EXPECT_TRUE(s == before);
  EXPECT_EQ(messages_.count(), 0u);
}

TEST_F(SupportTest, SpringDataByIdx) {
  CSupport s;
  CSupport::SpringData d;
  d.oh = 4.5;
  d.uemod = 33000.0;
  for (int i = 0; i < CSupport::kConstants; ++i) s.SetSpringDataByIdx(i, d);

  // Translational records come out without rotation and without the column above.
  for (int i = 0; i < 3; ++i) {
    const CSupport::SpringData g = s.GetSpringDataByIdx(i);
    EXPECT_EQ(g.bDrehfeder, 0);
    EXPECT_EQ(g.bEnableOben, 0);
    EXPECT_EQ(g.oh, 4.5);
    EXPECT_EQ(s.springData[i].bDrehfeder, 1);  // only the copy changes
  }
  EXPECT_TRUE(s.GetSpringDataByIdx(4) == d);
  EXPECT_EQ(messages_.count(), 0u);

  const CSupport::SpringData above = s.GetSpringDataByIdx(7);
  EXPECT_TRUE(above == CSupport::SpringData());
  const CSupport::SpringData below = s.GetSpringDataByIdx(-2);
  EXPECT_EQ(below.bDrehfeder, 0);
  EXPECT_EQ(below.bEnableOben, 0);
  EXPECT_EQ(below.oh, 3.0);
  const CSupport before = s;
  s.SetSpringDataByIdx(7, CSupport::SpringData());
  EXPECT_TRUE(s == before);
  EXPECT_EQ(messages_.texts(), (std::vector<std::string>{"CSupport::GetSpringDataByIdx: Wrong idx!",
                                                         "CSupport::GetSpringDataByIdx: Wrong idx!",
                                                         "CSupport::SetSpringDataByIdx: Wrong idx!"}));
}

// ---- supports: document ---------------------------------------------------------------------------

TEST_F(SupportTest, DegreeOfRestraintIsConvertedInTheDocumentOnly) {
  CSupport s;
  s.cmy = 50.0;  // %
  s.cmyTyp = 1;
  s.cmx = 25.0;
  s.cmxTyp = 1;
  s.convInertiaA = 2.0e5;   // cm^4
  s.convInertiaB = 5.4e5;   // cm^4
  s.convModulus = 30000.0;  // MN/m^2
  s.convLength = 6.0;       // m
  const CSupport before = s;
  const RDoc d = NewDoc();
  const RElem e = RIDOZ_AddChildElement(RIDOZ_GetRootElement(d), "support");
  s.SaveToDoc(e);
  EXPECT_TRUE(s == before);  // the object is left as it was
  EXPECT_EQ(s.cmyTyp, 1);

  // c = (3 e i p/100) / (100000 l (1 - p/100)): p = 50 % gives 3 e i / (100000 l).
  EXPECT_EQ(RIDOZ_GetInt(e, "cmyTyp"), 0);
  EXPECT_NEAR(RIDOZ_GetDouble(e, "cmy"), 3.0 * 30000.0 * 5.4e5 * 0.5 / (100000.0 * 6.0 * 0.5), 1e-9);
  // p = 25 %: factor 0.25 / 0.75 on 3 e i / (100000 l), with inertia a.
  EXPECT_EQ(RIDOZ_GetInt(e, "cmxTyp"), 0);
  EXPECT_NEAR(RIDOZ_GetDouble(e, "cmx"), 3.0 * 30000.0 * 2.0e5 / (100000.0 * 6.0) / 3.0, 1e-9);
}

TEST_F(SupportTest, RestraintWithoutConversionLengthIsWrittenAsItIs) {
  CSupport s;
  s.cmy = 50.0;
  s.cmyTyp = 1;
  const RDoc d = NewDoc();
  const RElem e = RIDOZ_AddChildElement(RIDOZ_GetRootElement(d), "support");
  s.SaveToDoc(e);
  EXPECT_EQ(RIDOZ_GetInt(e, "cmyTyp"), 1);
  EXPECT_EQ(RIDOZ_GetDouble(e, "cmy"), 50.0);
}

TEST(SupportRestraintTest, RestraintToSpringEnds) {
  double c = 7.0;
  EXPECT_TRUE(CSupport::RestraintToSpring(100.0, 30000.0, 1e5, 5.0, c));
  EXPECT_EQ(c, -1.0);  // full restraint is rigid, never a division by zero
  EXPECT_TRUE(CSupport::RestraintToSpring(0.0, 30000.0, 1e5, 5.0, c));
  EXPECT_EQ(c, 0.0);
  c = 7.0;
  EXPECT_FALSE(CSupport::RestraintToSpring(50.0, 30000.0, 1e5, 0.0, c));  // no length
  EXPECT_FALSE(CSupport::RestraintToSpring(50.0, 0.0, 1e5, 5.0, c));
  EXPECT_EQ(c, 7.0);
}

TEST_F(SupportTest, NodeLessSupportOmitsPlacementAndReadsBackWithoutNode) {
  CSupport s;
  s.posX = 1.0;
  const RDoc d = NewDoc();
  const RElem e = RIDOZ_AddChildElement(RIDOZ_GetRootElement(d), "support");
  s.SaveToDoc(e);
  EXPECT_EQ(AttrNames(e), (std::vector<std::string>{"cx", "cy", "cz", "cmx", "cmy", "cmz", "cwoelb", "cxTyp", "cyTyp",
                                                    "czTyp", "cmxTyp", "cmyTyp", "cmzTyp", "cwTyp"}));
  CSupport r;
  r.node = 4;
  r.ReadFromDoc(e);
  EXPECT_EQ(r.node, -1);
}

TEST_F(SupportTest, ColumnRecordsAreWrittenForTypeTwoOnly) {
  CSupport s;
  s.node = 2;
  s.posX = 4.0;
  s.cz = 250000.0;
  s.czTyp = 2;
  s.cmy = 8000.0;
  s.cmyTyp = 2;
  s.springData[2].bEnableOben = 0;
  s.springData[2].uh = 3.5;
  s.springData[2].uqtyp = 1;
  s.springData[4].oProfFamily = "HEB";
  s.springData[4].oProfile = "HEB 200";
  s.springData[4].oqtyp = 2;
  s.springData[4].oIy = 5.696e-5;
  s.springData[0].oh = 9.0;  // type 0: not written
  const RDoc d = NewDoc();
  const RElem e = RIDOZ_AddChildElement(RIDOZ_GetRootElement(d), "support");
  s.SaveToDoc(e);
  EXPECT_EQ(ChildNames(e), (std::vector<std::string>{"SDcz", "SDcmy"}));
  const RElem sdcz = RIDOZ_FindFirstChild(e, "SDcz");
  EXPECT_FALSE(RIDOZ_HasAttr(sdcz, "oemod"));  // the column above is off
  EXPECT_EQ(AttrNames(RIDOZ_FindFirstChild(e, "SDcmy")),
            (std::vector<std::string>{"bDrehfeder", "bEnableOben", "oemod", "ograd", "oh", "oqkd", "oqrb", "oqrd",
                                      "oqtyp", "olage", "oProfFamily", "oProfile", "oIy", "bEnableUnten", "uemod",
                                      "ugrad", "uh", "uqkd", "uqrb", "uqrd", "uqtyp", "ulage", "uProfFamily",
                                      "uProfile", "uIy"}));
  CSupport r;
  r.ReadFromDoc(e);
  s.springData[0] = CSupport::SpringData();
  EXPECT_TRUE(r == s);
}

// ---- cross-sections ----------------------------------------------------------------------------------

TEST_F(DataTest, CrossSectionEqualityAndDocument) {
  CGrumData::CQuer q;
  q.type = 1;
  q.art = 1;
  q.lage = 1;
  q.breite = 30.0;
  q.hoehe1.SetText("hx + 10");
  CGrumData::CQuer same = q;
  EXPECT_TRUE(same == q);
  same.Schub = 1;
  EXPECT_FALSE(same == q);
  same = q;
  same.d2 = 4.0;
  EXPECT_FALSE(same == q);

  const RDoc d = NewDoc();
  const RElem e = RIDOZ_AddChildElement(RIDOZ_GetRootElement(d), "quer");
  q.SaveToDoc(e);
  EXPECT_EQ(AttrNames(e), (std::vector<std::string>{"type", "art", "lage", "Schub", "Teilung", "breite", "hoehe", "d1",
                                                    "d2", "flanschbreite", "flanschhoehe", "theta", "breite1",
                                                    "hoehe1", "flanschbreite1", "flanschhoehe1"}));
  CGrumData::CQuer r;
  r.ReadFromDoc(e);
  EXPECT_TRUE(r == q);
}

}  // namespace
