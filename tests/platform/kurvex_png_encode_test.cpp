// The quick PNG encoder of pictures and window shots: every pixel of rows
// laid out with a stride beyond their width comes back as it went in (the
// alpha byte ignored), and the resolution is stored.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kurvex/render.h"
#include "platform/rtf/png_info.h"
#include "tests/platform/picture_probe.h"

namespace grum::kurvex {
namespace {

TEST(KurvexPngEncode, RowsWithAStrideComeBackPixelForPixel) {
  struct Case {
    int width, height, strideWords;
  };
  for (const Case c : {Case{1, 1, 1}, Case{7, 5, 9}, Case{300, 41, 300}}) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(c.strideWords) * c.height, 0xDEADBEEFu);
    std::uint32_t seed = 12345;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        seed = seed * 1103515245u + 12345u;
        // Runs of one colour and noise: the filter's differences wrap both ways.
        const std::uint32_t rgb = (x / 3 + y) % 2 == 0 ? (seed >> 8) & 0xFFFFFFu : 0x00FF80u;
        pixels[static_cast<std::size_t>(y) * c.strideWords + x] = 0x55000000u | rgb;
      }
    const std::string png = EncodeRgbPng(reinterpret_cast<const unsigned char*>(pixels.data()), c.width,
                                         c.height, 4 * c.strideWords, 96.0);
    ASSERT_FALSE(png.empty());
    grum::rtf::PngInfo info;
    ASSERT_TRUE(grum::rtf::ReadPngInfo(png, &info));
    EXPECT_EQ(info.width, c.width);
    EXPECT_EQ(info.height, c.height);
    EXPECT_NEAR(info.pixelsPerMetreX, 96.0 / 0.0254, 1.0);
    const test::probe::Png back(png);
    int wrong = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        wrong += back.At(x + 0.5, y + 0.5) != (pixels[static_cast<std::size_t>(y) * c.strideWords + x] & 0xFFFFFFu);
    EXPECT_EQ(wrong, 0);
  }
  EXPECT_TRUE(EncodeRgbPng(nullptr, 3, 3, 12, 96.0).empty());
  const std::uint32_t one = 0;
  EXPECT_TRUE(EncodeRgbPng(reinterpret_cast<const unsigned char*>(&one), 2, 1, 4, 96.0).empty()) << "stride below the width";
}

}  // namespace
}  // namespace grum::kurvex
