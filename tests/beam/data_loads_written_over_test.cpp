// Loads written back over the elements that hold them must give the document
// a write into an emptied "loads" gives, whatever shape the elements had.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "docbase/base/docutil.h"
#include "tests/beam/calc_test_util.h"
#include "tests/beam/data_test_util.h"

namespace grum::beam::testing {
namespace {

using LoadsWrittenOver = DataTest;

RElem Loads(RDoc d) { return RIDOZ_GetHandleByPath(d, "input\\loads"); }

TEST_F(LoadsWrittenOver, WritingBackGivesWhatAWriteIntoEmptiedLoadsGives) {
  struct Case {
    const char* what;
    std::function<void(RDoc)> change;  // of the document before it is read
    bool inPlace;                      // its load elements are written over
  };
  const Case cases[] = {
      {"as written", [](RDoc) {}, true},
      {"an extra attribute on a load",
       [](RDoc d) { RIDOZ_SetString(RIDOZ_GetHandleByPath(d, "input\\loads\\load_1"), "alt", "x"); }, false},
      {"an attribute missing",
       [](RDoc d) { RIDOZ_DeleteAttr(RIDOZ_GetHandleByPath(d, "input\\loads\\load_2"), "desc"); }, false},
      {"attributes in another order",
       [](RDoc d) {
         const RElem e = RIDOZ_GetHandleByPath(d, "input\\loads\\load_0");
         RIDOZ_DeleteAttr(e, "lc");
         RIDOZ_SetInt(e, "lc", 1);
       },
       false},
      {"a formula under a load",
       [](RDoc d) {
         RIDOZ_SetString(RIDOZ_AddChildElement(RIDOZ_GetHandleByPath(d, "input\\loads\\load_1"), "val0"), "exp",
                         "2*20");
       },
       false},
      {"another child of the loads", [](RDoc d) { RIDOZ_AddChildElement(Loads(d), "notiz"); }, false},
      {"another attribute of the loads", [](RDoc d) { RIDOZ_SetInt(Loads(d), "alt", 1); }, false},
      {"a load missing", [](RDoc d) { RIDOZ_DeleteElement(RIDOZ_GetHandleByPath(d, "input\\loads\\load_2")); },
       false},
      {"the loads out of order",
       [](RDoc d) {
         const RElem e = RIDOZ_GetHandleByPath(d, "input\\loads\\load_0");
         RIDOZ_CloneElementTree(e, RIDOZ_AddChildElement(Loads(d), "load_0"));
         RIDOZ_DeleteElement(e);
       },
       false},
      {"a second loads element",
       [](RDoc d) {
         RIDOZ_CloneElementTree(Loads(d), RIDOZ_AddChildElement(RIDOZ_GetHandleByPath(d, "input"), "loads"));
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CGrumData g;
    MakeCalcBeam(g, {5.0, 4.0}, 30.0, 60.0, 5);
    SetLoadCases(g, {1, 2});
    AddLineLoad(g, 1, 0, 12.0, 0.0, 5.0);
    AddPointLoad(g, 2, 1, 40.0, 2.0);
    AddLineLoad(g, 2, 1, 7.5, 1.0, 2.0);
    g.Lasten[2].desc = "Trennwand";
    const RDoc a = Track(ToDocument(g));
    c.change(a);
    const RDoc b = Parse(RIDOZ_SaveDocToString(a));
    const RElem second = RIDOZ_GetHandleByPath(a, "input\\loads\\load_1");

    // Read, one value changed, written back; the same into emptied loads.
    CGrumData ra, rb;
    ra.ReadFromDoc(a);
    rb.ReadFromDoc(b);
    ASSERT_EQ(ra.Lasten.size(), 3u);
    ra.Lasten[1].val0 = 55.0;
    rb.Lasten[1].val0 = 55.0;
    ra.SaveToDoc(a);
    grum::docbase::ClearElement(Loads(b));
    rb.SaveToDoc(b);
    EXPECT_EQ(RIDOZ_SaveDocToString(a), RIDOZ_SaveDocToString(b));
    EXPECT_EQ(RIDOZ_GetDoubleByPath(a, "input\\loads\\load_1", "val0", 0.0), 55.0);
    // Written over, a load keeps its element (a handle to it stays good).
    EXPECT_EQ(RIDOZ_GetElementName(second) == "load_1", c.inPlace);
  }
}

// The shipped positions, and loads holding a formula and a stored text that is
// no number beside plain numbers: written back over what they were read from,
// the bytes are those of a write into emptied loads.
TEST_F(LoadsWrittenOver, PositionsWrittenBackGiveTheBytesOfAWriteAnew) {
  struct Case {
    const char* what;
    std::function<RDoc()> open;
  };
  const auto example = [this](const char* file) {
    return [this, file] { return Track(RIDOZ_OpenDoc(grum::test::SourcePath(std::string("examples/") + file))); };
  };
  const Case cases[] = {
      {"fundamentbalken", example("fundamentbalken.tkx")},
      {"plattenbalken_voute", example("plattenbalken_voute.tkx")},
      {"zweifeldtraeger", example("zweifeldtraeger.tkx")},
      {"formula and a stored text that is no number",
       [this] {
         CGrumData g;
         MakeCalcBeam(g, {5.0, 4.0}, 30.0, 60.0, 5);
         SetLoadCases(g, {1, 2});
         AddLineLoad(g, 1, 0, 12.0, 0.0, 5.0);
         AddPointLoad(g, 2, 1, 40.0, 2.0);
         const RDoc d = Track(ToDocument(g));
         RIDOZ_SetString(RIDOZ_GetHandleByPath(d, "input\\loads\\load_0"), "val1", "12kN");
         RIDOZ_SetString(RIDOZ_GetHandleByPath(d, "input\\loads\\load_1"), "offset", "1,5");
         return d;
       }},
      {"descriptions not in UTF-8 and a take-over list",
       [this] {
         CGrumData g;
         MakeCalcBeam(g, {5.0, 4.0}, 30.0, 60.0, 5);
         SetLoadCases(g, {1, 2});
         AddLineLoad(g, 1, 0, 12.0, 0.0, 5.0);
         AddPointLoad(g, 2, 1, 40.0, 2.0);
         const RDoc d = Track(ToDocument(g));
         RIDOZ_SetString(RIDOZ_GetHandleByPath(d, "input\\loads\\load_0"), "LCGen", "1,2");
         return d;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RDoc a = c.open();
    ASSERT_NE(a, 0);
    const RDoc b = Parse(RIDOZ_SaveDocToString(a));
    CGrumData ra, rb;
    ra.ReadFromDoc(a);
    rb.ReadFromDoc(b);
    ASSERT_FALSE(ra.Lasten.empty());
    // A description with bytes that are no UTF-8 (mended as a text set alone is).
    ra.Lasten.front().desc = rb.Lasten.front().desc = std::string("W\xe4nde \xff");
    // A formula where a number was, on the last load: it goes into its own child.
    ra.Lasten.back().length = CDouble("2*1.5");
    rb.Lasten.back().length = CDouble("2*1.5");
    ra.SaveToDoc(a);
    grum::docbase::ClearElement(Loads(b));
    rb.SaveToDoc(b);
    EXPECT_EQ(RIDOZ_SaveDocToString(a), RIDOZ_SaveDocToString(b));
    // And once more, now over the formula's child.
    ra.Lasten.back().length = 2.5;
    rb.Lasten.back().length = 2.5;
    ra.SaveToDoc(a);
    grum::docbase::ClearElement(Loads(b));
    rb.SaveToDoc(b);
    EXPECT_EQ(RIDOZ_SaveDocToString(a), RIDOZ_SaveDocToString(b));
    EXPECT_EQ(RIDOZ_SaveDocToString(a).find("2*1.5"), std::string::npos);
  }
}

}  // namespace
}  // namespace grum::beam::testing
