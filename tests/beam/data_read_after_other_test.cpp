// One data object reads one position after another (the window's "Öffnen"
// and "Neu"): what the second position does not name must not come from the
// first.
#include <gtest/gtest.h>

#include <string>

#include "tests/beam/data_test_util.h"

namespace grum::beam::testing {
namespace {

using ReadAfterOther = DataTest;

// An empty position as `grum new` wrote it before its combinations were
// given their code: no bedding and no combination data.
const char* const kOldEmptyPosition = R"(<?xml version="1.0" encoding="UTF-8"?>
<root progname="GRUM" modulename="" version="1.00">
  <info comment="" owner="" creationdate="" lastuser="" errors="0" materialgroup="0" norm="0" laendercode="0" lknorm="0" bModularisieren="1" bIsTemplate="0" Modelhof="0" progDesc="Elastisch gebetteter Balken" />
  <input nPage="1" freeText="" posDesc="" dickeLinie="0">
    <system Norm="1" BetonID="2" BiegeStahlID="0" SchubStahlID="0" maxLF="0" maxLK="0" LKErstellen="0" LKManuell="0" NormalKraft="0" nFields="0">
      <field fieldNr="-1">
        <support cx="0" cy="0" cz="-1" cmx="0" cmy="0" cmz="0" cwoelb="0" cxTyp="0" cyTyp="0" czTyp="0" cmxTyp="0" cmyTyp="0" cmzTyp="0" cwTyp="0" />
      </field>
    </system>
    <loads numOfLoads="0" />
  </input>
  <result ShowResRel="0" />
</root>)";

// The foundation example (bedded, its load cases in two actions, its
// combinations formed) read first, then the empty position: the empty one
// lies on its supports, with no load case, action or combination. Its
// actions came from the example (the combination data were read only where
// the file held them), so a load case typed into it took the example's
// action with that action's category and factors.
TEST_F(ReadAfterOther, AnEmptyPositionReadAfterTheFoundationExampleHoldsNothingOfIt) {
  CGrumData p;
  const RDoc example = Track(RIDOZ_OpenDoc(grum::test::SourcePath("examples/fundamentbalken.tkx")));
  ASSERT_NE(example, 0u);
  p.ReadFromDoc(example);
  ASSERT_FALSE(p.Bettung.Abschnitte.empty());
  ASSERT_FALSE(p.lkData.einwirkungen.empty());
  ASSERT_FALSE(p.lkData.results.empty());

  p.ReadFromDoc(Parse(kOldEmptyPosition));
  EXPECT_TRUE(p.Bettung.Abschnitte.empty());
  EXPECT_TRUE(p.lkData.einwirkungen.empty());
  EXPECT_TRUE(p.lkData.lastfaelle.empty());
  EXPECT_TRUE(p.lkData.results.empty());
}

}  // namespace
}  // namespace grum::beam::testing
