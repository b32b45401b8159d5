// `grum calc` of a bedded position whose stored combinations were formed for
// the other choice of the soil pressure ("GZ 2" or "STR,GEO 1" on the
// bedding page): the results would label the soil pressure with a situation
// no combination has, so the run is refused with the reason and the file
// stays as it was.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/app/grum_process.h"

using grum::app::testing::GrumProcessTest;
using grum::app::testing::GrumRun;

namespace {

class SoilChoiceE2E : public GrumProcessTest {};

// A combination formed for "STR,GEO 1" (EN 1990 STR/GEO set B: 1.35 G + 1.50 Q).
constexpr const char* kStrGeoRow =
    R"x(<result art="STR,GEO 1" regel="1.35*(1)+1.50*(2)" regelUser="1.35*(1)+1.50*(2)" />)x";

TEST_F(SoilChoiceE2E, CombinationsFormedForTheOtherSoilChoiceAreRefused) {
  struct Case {
    const char* what;
    int gz2;          // the bedding page's choice: 1 = "STR,GEO 1"
    bool strGeoRow;   // a combination of the situation "STR,GEO 1" stored
    int code;         // exit code of `grum calc`
  };
  const Case cases[] = {
      {"GZ 2 chosen, formed for it", 0, false, 0},
      {"STR,GEO 1 chosen, formed for GZ 2", 1, false, 1},
      {"GZ 2 chosen, formed for STR,GEO 1", 0, true, 1},
      {"STR,GEO 1 chosen, formed for it", 1, true, 0},
  };
  const std::string example = grum::test::ReadFile(grum::test::SourcePath("examples/fundamentbalken.tkx"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = std::regex_replace(example, std::regex(R"(m_id_GZ2="0")"),
                                           "m_id_GZ2=\"" + std::to_string(c.gz2) + "\"");
    if (c.strGeoRow) {
      const std::string last = R"x(<result art="Ed,rare" regel="1.00*(1)+1.00*(2)" regelUser="1.00*(1)+1.00*(2)" />)x";
      const std::size_t at = bytes.find(last);
      ASSERT_NE(at, std::string::npos);
      bytes.insert(at + last.size(), std::string("\n") + kStrGeoRow);
      bytes = std::regex_replace(bytes, std::regex(R"(maxLK="8")"), R"(maxLK="9")");
    }
    const std::string pos = home_.file("fundament.tkx");
    grum::test::WriteFile(pos, bytes);
    const GrumRun r = Grum("calc '" + pos + "'");
    EXPECT_EQ(r.code, c.code) << r.out;
    if (c.code == 0) continue;
    // The reason names the choice and the situation; nothing was written.
    EXPECT_NE(r.out.find("Bettung"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("STR,GEO 1"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Die Datei bleibt unverändert."), std::string::npos) << r.out;
    EXPECT_EQ(grum::test::ReadFile(pos), bytes);
  }
}

}  // namespace
