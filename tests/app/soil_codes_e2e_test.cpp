// `grum calc` of the foundation example under the design codes whose
// combinations follow EN 1990 (EC2 and its French and British annexes): the
// soil pressure comes from the same "Ed,rare" combinations, never from one
// load case; a code whose soil situation no stored combination has says so.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/app/grum_process.h"

using grum::app::testing::GrumProcessTest;
using grum::app::testing::GrumRun;

namespace {

class SoilCodesE2E : public GrumProcessTest {
 protected:
  // The lines of the summary's soil pressure.
  static std::string SoilLines(const std::string& out) {
    const std::size_t at = out.find("Bodenpressung");
    if (at == std::string::npos) return {};
    std::size_t end = out.find('\n', at);
    if (end != std::string::npos && out.compare(end + 1, 24, std::string(24, ' ')) == 0) end = out.find('\n', end + 1);
    return out.substr(at, end == std::string::npos ? std::string::npos : end - at);
  }
  GrumRun CalcWithCode(const std::string& example, int norm) {
    const std::string bytes =
        std::regex_replace(example, std::regex(R"(Norm="1")"), "Norm=\"" + std::to_string(norm) + "\"");
    const std::string pos = home_.file("fundament" + std::to_string(norm) + ".tkx");
    grum::test::WriteFile(pos, bytes);
    return Grum("calc '" + pos + "'");
  }
};

TEST_F(SoilCodesE2E, TheAnnexesOfEc2GiveTheSoilPressureOfEc2) {
  const std::string example = grum::test::ReadFile(grum::test::SourcePath("examples/fundamentbalken.tkx"));
  const GrumRun ec2 = CalcWithCode(example, 1);
  ASSERT_EQ(ec2.code, 0) << ec2.out;
  const std::string reference = SoilLines(ec2.out);
  ASSERT_NE(reference.find("(LK "), std::string::npos) << ec2.out;
  for (int norm : {11, 12}) {
    SCOPED_TRACE(norm);
    const GrumRun r = CalcWithCode(example, norm);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(SoilLines(r.out), reference) << r.out;
    EXPECT_EQ(r.out.find("(LF "), std::string::npos) << r.out;
  }
  // The German annex combines by its own code: the example's combinations
  // (formed under EC2) are formed anew, the run says so, and the soil
  // pressure comes from the annex's "GZ 2" combinations.
  const GrumRun de = CalcWithCode(example, 10);
  ASSERT_EQ(de.code, 0) << de.out;
  EXPECT_NE(de.out.find("neu gebildet"), std::string::npos) << de.out;
  EXPECT_NE(SoilLines(de.out).find("(LK "), std::string::npos) << de.out;
  EXPECT_EQ(de.out.find("(LF "), std::string::npos) << de.out;
}

}  // namespace
