// Helpers of the tests of the beam's data and model build: a private suite
// home with the shipped material database, recorded messages, documents
// that are closed at the end.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "beam/data/grumdata.h"
#include "platform/fs/fs.h"
#include "platform/ridoz/ridoz.h"
#include "services/materials/lomi.h"
#include "services/materials/tklomi.h"
#include "tests/support/testsupport.h"

namespace grum::beam::testing {

// The suite home of the test program (a private one for the whole run, see
// tests/support) with the folder of module records, so that settings, module
// records and the user's material database never come from the machine; the
// standard material database is the one shipped in resources/.
inline void EnsureTestHome() {
  const std::string home = grum::fs::GrumHome();
  ASSERT_FALSE(home.empty()) << "the test program runs without a private suite home";
  std::filesystem::create_directories(std::filesystem::path(home) / "share" / "pi");
  grum::lomi::SetStandardDatabasePath(grum::test::SourcePath("resources/share/materials/standard.xml"));
  // The program-wide handler opens its database once, on first use: a test
  // before this one that made a position without a home left it empty.
  GlobalLomiHandler().OpenStandardDB(true);
}

class DataTest : public ::testing::Test {
 protected:
  // Before the fixtures' members are made: a new position loads the bar
  // catalogue from the material database.
  DataTest() { EnsureTestHome(); }
  void TearDown() override {
    for (RDoc d : docs_) RIDOZ_CloseDoc(d);
  }
  RDoc NewDoc() { return Track(RIDOZ_CreateDoc("root")); }
  RDoc Parse(const std::string& xml) {
    const RDoc d = RIDOZ_OpenDocFromMemory(xml, "test");
    EXPECT_NE(d, 0u) << xml;
    return Track(d);
  }
  RDoc Track(RDoc d) {
    docs_.push_back(d);
    return d;
  }
  // The document a fresh save of `p` writes.
  std::string Saved(CGrumData& p) {
    const RDoc d = NewDoc();
    p.SaveToDoc(d);
    return RIDOZ_SaveDocToString(d);
  }
  // Names of the children of `e`, in order.
  static std::vector<std::string> ChildNames(RElem e) {
    std::vector<std::string> out;
    for (RElem c = RIDOZ_GetFirstChild(e); c != 0; c = RIDOZ_GetNextChild(c)) out.push_back(RIDOZ_GetElementName(c));
    return out;
  }
  // Names of the attributes of `e`, in order.
  static std::vector<std::string> AttrNames(RElem e) {
    std::vector<std::string> out;
    for (RAttr a = RIDOZ_GetFirstAttrHandle(e); a != 0; a = RIDOZ_GetNextAttrHandle(a))
      out.push_back(RIDOZ_GetAttrNameByHandle(a));
    return out;
  }

  grum::test::RecordMessages messages_;

 private:
  std::vector<RDoc> docs_;
};

// A beam of the given field lengths (m): rectangle 30 x 60 cm, hinged
// supports (cz rigid), no loads.
inline void MakeBeam(CGrumData& g, const std::vector<double>& lengths) {
  g.FeldLaengen.clear();
  for (double l : lengths) g.FeldLaengen.emplace_back(l);
  g.Querschnitte.assign(lengths.size(), CGrumData::CQuer());
  for (CGrumData::CQuer& q : g.Querschnitte) {
    q.breite = 30.0;
    q.hoehe = 60.0;
  }
  g.Lager.assign(lengths.size() + 1, CSupport());
  for (CSupport& s : g.Lager) s.cz = -1.0;
  g.UpdateVariables();
}

}  // namespace grum::beam::testing
