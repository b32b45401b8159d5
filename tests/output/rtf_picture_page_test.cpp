// Pictures never reach beyond the page's text (16.5 cm by 25.7 cm on A4 less
// the margins), whatever size they ask for or their header claims; their
// proportions stay.
#include <gtest/gtest.h>

#include <string>

#include "platform/rtf/rtf_reader.h"
#include "platform/rtf/rtf_writer.h"
#include "tests/output/test_png.h"
#include "tests/support/testsupport.h"

namespace grum::rtf {
namespace {

constexpr double kPageCmPerTwip = 2.54 / 1440.0;
constexpr double kTextWidthCm = (11906 - 1418 - 1134) * kPageCmPerTwip;  // 16.50 cm
constexpr double kTextHeightCm = (16838 - 2 * 1134) * kPageCmPerTwip;    // 25.70 cm

TEST(RtfPicturePage, APictureIsCappedToThePageKeepingItsProportions) {
  grum::test::TempDir dir;
  grum::test::RecordMessages messages;
  // Only the header of the claimed pictures: the writer reads no more.
  std::string huge = grum::test::MakePng(1, 1);
  huge.replace(16, 8, std::string("\x7f\xff\xff\xff\x7f\xff\xff\xff", 8));
  grum::test::WriteFile(dir.file("riesig.png"), huge);
  std::string wide = grum::test::MakePng(1, 1);
  wide.replace(16, 8, std::string("\x7f\xff\xff\xff\x00\x00\x00\x64", 8));  // 2147483647 x 100
  grum::test::WriteFile(dir.file("breit.png"), wide);
  grum::test::WriteFile(dir.file("normal.png"), grum::test::MakePng(200, 100));
  grum::test::WriteFile(dir.file("hoch.png"), grum::test::MakePng(100, 1000));
  struct Case {
    const char* file;
    double widthCm, heightCm;  // asked
    double w, h;               // written
  };
  const Case cases[] = {
      {"riesig.png", 0.0, 0.0, kTextWidthCm, kTextWidthCm},  // square: the width limits
      {"breit.png", 0.0, 0.0, kTextWidthCm, kTextWidthCm * 100 / 2147483647.0},
      {"normal.png", 40.0, 0.0, kTextWidthCm, kTextWidthCm / 2},  // a width beyond the page
      {"normal.png", 8.0, 0.0, 8.0, 4.0},                          // within: as asked
      {"hoch.png", 0.0, 40.0, kTextHeightCm / 10, kTextHeightCm},  // a height beyond the page
  };
  RtfWriter w;
  w.Initialize();
  const std::string out = dir.file("bericht.rtf");
  w.SetOutputFile(out);
  ASSERT_TRUE(w.BeginDocument("", 0, 1, 1, MakeRtfOptions({"nologo"})));
  for (const Case& c : cases) EXPECT_TRUE(w.InsertPicture(dir.file(c.file), 0, c.widthCm, c.heightCm)) << c.file;
  ASSERT_TRUE(w.EndDocument(0));
  const auto pics = ReadRtf(grum::test::ReadFile(out)).Pictures();
  ASSERT_EQ(pics.size(), std::size(cases));
  for (std::size_t i = 0; i < pics.size(); ++i) {
    SCOPED_TRACE(cases[i].file);
    EXPECT_NEAR(pics[i].WidthCm(), cases[i].w, kPageCmPerTwip) << i;
    EXPECT_NEAR(pics[i].HeightCm(), std::max(cases[i].h, kPageCmPerTwip), kPageCmPerTwip) << i;
  }
}

}  // namespace
}  // namespace grum::rtf
