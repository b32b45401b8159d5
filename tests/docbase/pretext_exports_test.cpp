// The pre-text document's values between positions: its export values in the
// position's "exports" tree (and found there again by a position that takes
// one over), and the taken-over values a read document brings along.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docbase/vardef/impval.h"
#include "loads/svdata/svdata.h"
#include "tests/docbase/position_support.h"

namespace {

using grum::test::CTestPosition;
using grum::test::PositionTest;
using PreTextValues = PositionTest;

// The folders from the exports root down to the value, each by its "desc",
// then the value's own "desc"; "" when no value of that variable is there.
std::string TreePath(RElem e, const std::string& varName) {
  for (RElem v = RIDOZ_FindFirstChild(e, "value"); v; v = RIDOZ_FindNextChild(v, "value"))
    if (RIDOZ_GetString(v, "varName") == varName) return "[" + RIDOZ_GetString(v, "desc") + "]";
  for (RElem f = RIDOZ_FindFirstChild(e, "folder"); f; f = RIDOZ_FindNextChild(f, "folder")) {
    const std::string below = TreePath(f, varName);
    if (!below.empty()) return RIDOZ_GetString(f, "desc") + "/" + below;
  }
  return "";
}

std::vector<std::string> SheetPaths(const CVarDef& sheet) {
  std::vector<CImportData::ImpVal> values;
  sheet.CollectImpVals(values);
  std::vector<std::string> out;
  for (const auto& v : values) out.push_back(v.VariablePath() + "=" + std::to_string(static_cast<int>(v.value)));
  return out;
}

// The description is split where the user wrote a backslash; the folders'
// descriptions are the parts as written. Made into element names first,
// "1. OG" had come out as "_1._OG", a folder no user wrote.
TEST_F(PreTextValues, ExportsTreeFollowsTheDescriptionAsWritten) {
  struct Case {
    const char* desc;
    const char* tree;  // folders/…/[value desc]
  } const cases[] = {
      {"Lasten\\g", "Lasten/[Lasten\\g]"},
      {"1. OG\\St\xC3\xBCtze 3\\N", "1. OG/St\xC3\xBCtze 3/[1. OG\\St\xC3\xBCtze 3\\N]"},
      {"Tr\xC3\xA4ger: A", "[Tr\xC3\xA4ger: A]"},
      {"\\oben", "[\\oben]"},                  // no nameless folder
      {"a\\\\b", "a/[a\\\\b]"},                // a doubled backslash neither
      {"<&\">\\x", "<&\">/[<&\">\\x]"},        // text, not markup
      {"", "[leer]"},                          // labelled by the variable
  };
  CTestPosition p;
  p.veskData.rtf.AddBuffer(0);
  int i = 0;
  for (const Case& c : cases) {
    const std::string name = std::string(c.desc).empty() ? "leer" : "v" + std::to_string(i);
    p.veskData.exportValues.push_back({c.desc, name, "kN", 1.0 + i++});
  }
  const RDoc d = NewDoc();
  p.SaveToDoc(d);
  const RElem exports = RIDOZ_GetHandleByPath(d, "exports");
  i = 0;
  for (const Case& c : cases) {
    const std::string name = std::string(c.desc).empty() ? "leer" : "v" + std::to_string(i);
    EXPECT_EQ(TreePath(exports, name), c.tree) << c.desc;
    ++i;
  }
  // Written again, every value is overwritten in place.
  const std::string once = RIDOZ_SaveDocToString(d);
  p.SaveToDoc(d);
  EXPECT_EQ(RIDOZ_SaveDocToString(d), once);
}

// A position that takes a pre-text export over finds it again through the
// take-over's own path: the import list names it, the refresh reads it.
TEST_F(PreTextValues, TakenOverPreTextExportRefreshes) {
  grum::test::TempDir dir;
  CTestPosition source;
  source.veskData.rtf.AddBuffer(0);
  source.veskData.exportValues = {{"1. OG\\Lasten\\g", "g", "kN/m", 12.5}, {"Spannweite", "L", "m", 6.0}};
  const RDoc d = NewDoc();
  source.SaveToDoc(d);
  ASSERT_TRUE(RIDOZ_SaveDocAs(d, dir.file("Quelle Q1.tkx")));

  std::vector<std::string> lines;
  std::vector<grum::loads::ExportedValue> offered;
  grum::loads::CollectExportedValues(RIDOZ_GetHandleByPath(d, "exports"), "Quelle Q1", lines, offered);
  ASSERT_EQ(offered.size(), 2u);
  for (const auto& o : offered) {
    CImportData::ImpVal v;
    v.varPath = o.varPath;
    v.varName = o.varName;
    v.value = -1.0;
    EXPECT_EQ(v.Refresh(dir.file("Ziel.tkx")), 0) << o.varPath << ": " << v.refreshMessage;
    EXPECT_EQ(v.value, o.varName == "g" ? 12.5 : 6.0) << o.varPath;
  }
}

// Values a read document brings along join the sheet once per variable
// path; a path the sheet takes over already keeps the sheet's entry (the one
// refreshed since), and values of other sources under the same name stay.
TEST_F(PreTextValues, BroughtAlongValuesMergeByVariablePath) {
  const std::string xml = R"(<root progname="GRUM" version="1">
  <input>
    <vardef version="1.1" numOfEntries="1" bPageBreak="0">
      <entry idx="0" type="6" format="0" textHeight="0" digits="2" varPath="Pos 1\Lasten\g-Last" desc="g" varName="g" value="14" unit="kN"/>
    </vardef>
    <Vesk isEmpty="0"><importValues>
      <importValue varPath="Pos 1\Lasten\g-Last" desc="g" varName="g" value="10" unit="kN"/>
      <importValue varPath="Pos 2\Lasten\g-Last" desc="g" varName="g" value="20" unit="kN"/>
      <importValue varPath="Pos 1\Lasten\q-Last" desc="q" varName="q" value="30" unit="kN"/>
      <importValue varPath="Pos 1\Lasten\q-Last" desc="q" varName="q" value="31" unit="kN"/>
    </importValues></Vesk>
  </input>
</root>)";
  const std::vector<std::string> expected = {"Pos 1\\Lasten\\g=14", "Pos 2\\Lasten\\g=20", "Pos 1\\Lasten\\q=30"};
  const RDoc d = Parse(xml);
  CTestPosition p;
  p.ReadFromDoc(d);
  ASSERT_EQ(p.varDef.GetSize(), 3) << "sheet entry plus two new paths";
  EXPECT_EQ(SheetPaths(p.varDef), expected);
  // The document read once more into the same position (as an imported
  // document is) adds nothing.
  p.veskData.Clear();
  p.veskData.ReadFromDoc(RIDOZ_GetHandleByPath(d, "input\\Vesk"));
  EXPECT_EQ(SheetPaths(p.varDef), expected);
  // Saved and read back: the same sheet.
  const RDoc saved = NewDoc();
  p.SaveToDoc(saved);
  CTestPosition back;
  back.ReadFromDoc(saved);
  EXPECT_EQ(SheetPaths(back.varDef), expected);
}

}  // namespace

namespace {

// Two exports of one description give one value, the later one; a take-over
// of that description reads it.
TEST_F(PreTextValues, ExportsOfOneDescriptionGiveOneValueTheLaterWins) {
  CTestPosition p;
  p.veskData.rtf.AddBuffer(0);
  p.veskData.exportValues.push_back({"Lasten\\g", "g1", "kN", 1.0});
  p.veskData.exportValues.push_back({"Lasten\\q", "q", "kN", 5.0});
  p.veskData.exportValues.push_back({"Lasten\\g", "g2", "kN", 2.0});
  const RDoc d = NewDoc();
  p.SaveToDoc(d);
  const RElem folder = RIDOZ_GetHandleByPath(d, "exports\\folder");
  ASSERT_NE(folder, 0u);
  int values = 0;
  for (RElem v = RIDOZ_FindFirstChild(folder, "value"); v != 0; v = RIDOZ_FindNextChild(v, "value")) {
    if (RIDOZ_GetString(v, "desc") != "Lasten\\g") continue;
    ++values;
    EXPECT_EQ(RIDOZ_GetString(v, "varName"), "g2");
    EXPECT_EQ(RIDOZ_GetDouble(v, "val"), 2.0);
  }
  EXPECT_EQ(values, 1);
  // Written again, still one.
  const std::string once = RIDOZ_SaveDocToString(d);
  p.SaveToDoc(d);
  EXPECT_EQ(RIDOZ_SaveDocToString(d), once);
}

}  // namespace
