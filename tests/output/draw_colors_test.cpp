// Drawing colours: the colour set from the user's settings with its
// defaults (the position base's LoadDrawingColors), the global table the
// drawings read, the fixed table and the row of current colours.
#include <gtest/gtest.h>

#include <string>

#include "output/draw/drawcolors.h"
#include "platform/kurvex/kxtypes.h"
#include "platform/registry/regstore.h"
#include "services/settings/regsettings.h"
#include "tests/support/testsupport.h"

namespace {

// Every folder of the suite in a private temporary one, so the settings
// start empty.
class DrawColors : public ::testing::Test {
 protected:
  void SetUp() override {
    grum::reg::DropCachedHives();
    savedTable_ = DrawingColorTable();
  }
  void TearDown() override {
    ApplyDrawingColors(savedTable_);
    grum::reg::DropCachedHives();
  }
  grum::test::PrivateHome home_;
  DrawingColorSet savedTable_{};
};

}  // namespace

TEST_F(DrawColors, WithoutSettingsTheSetIsTheDefaultColumn) {
  DrawingColorSet set{};
  set[0] = 0x123456;  // the owner's entry stays
  LoadDrawingColors(set);
  const auto u = [](int v) { return static_cast<std::uint32_t>(v); };
  const DrawingColorSet expected = {0x123456,
                                    u(RGB(58, 110, 135)),
                                    u(RGB(58, 110, 135)),
                                    u(RGB(58, 110, 135)),
                                    u(RGB(128, 128, 128)),
                                    u(RGB(128, 128, 128)),
                                    u(RGB(128, 128, 128)),
                                    u(RGB(180, 33, 69)),
                                    u(RGB(180, 33, 69)),
                                    u(RGB(180, 33, 69)),
                                    u(RGB(90, 90, 255)),
                                    u(RGB(132, 85, 30)),
                                    u(RGB(132, 85, 30) | 0x01000000)};
  EXPECT_EQ(set, expected);
  DrawingColorSet defaults = DefaultDrawingColors();
  defaults[0] = 0x123456;
  EXPECT_EQ(defaults, expected);
  // The same values in the 0x00BBGGRR numbers the suite stores.
  EXPECT_EQ(set[10], 0xFF5A5Au);
  EXPECT_EQ(set[1], 0x876E3Au);
  EXPECT_EQ(set[7], 0x4521B4u);
}

TEST_F(DrawColors, EachSettingFillsItsEntries) {
  CRegSettings s;
  struct Case {
    const char* name;
    int value;
    std::vector<int> entries;
  };
  const Case cases[] = {
      {"rgb4", 11, {10}}, {"rgb5", 12, {8, 9}}, {"rgb6", 13, {1, 2, 3}},
      {"rgb7", 14, {4, 5, 6}}, {"rgb9", 16, {7}},
      // "rgb8" (entry 11) is left out: the position base's reader keeps
      // entry 11 fixed for now (see the drawing issue's notes).
  };
  for (const Case& c : cases) ASSERT_TRUE(s.SetInt("", c.name, c.value));
  DrawingColorSet set{};
  LoadDrawingColors(set);
  for (const Case& c : cases)
    for (int e : c.entries)
      EXPECT_EQ(set[static_cast<std::size_t>(e)], static_cast<std::uint32_t>(c.value)) << c.name << " entry " << e;
  EXPECT_EQ(set[12], static_cast<std::uint32_t>(RGB(132, 85, 30) | 0x01000000)) << "entry 12 is fixed";
  // The row of current colours follows the set once it is applied.
  ApplyDrawingColors(set);
  const std::array<int, 11> row = {14, 14, 14, RGB(64, 64, 192) | 0x01000000, 13, 13, 12, 12,
                                   RGB(254, 179, 1), RGB(180, 100, 0), RGB(220, 150, 0) | 0x01000000};
  EXPECT_EQ(CurrentDrawingColors(), row);
}

TEST_F(DrawColors, ASettingOf255MakesTheBeamFillRedAfterTheNextRefresh) {
  CRegSettings s;
  ASSERT_TRUE(s.SetInt("", "rgb7", 255));
  DrawingColorSet set{};
  LoadDrawingColors(set);
  ApplyDrawingColors(set);
  EXPECT_EQ(DrawingColor(6), RGB(255, 0, 0)) << "beam fill of the 2D drawing";
  EXPECT_EQ(DrawingColor(5), RGB(255, 0, 0)) << "beam bodies of the 3D drawing";
}

TEST_F(DrawColors, AnUnreadableSettingKeepsTheDefault) {
  CRegSettings s;
  ASSERT_TRUE(s.SetString("", "rgb4", "blau"));
  DrawingColorSet set{};
  LoadDrawingColors(set);
  EXPECT_EQ(set[10], static_cast<std::uint32_t>(RGB(90, 90, 255)));
}

TEST_F(DrawColors, FixedTable) {
  const auto& f = FixedDrawingColors();
  EXPECT_EQ(f[0], RGB(128, 128, 64)) << "supports in 3D";
  EXPECT_EQ(f[1], RGB(128, 255, 128)) << "bedding bands in 2D";
  EXPECT_EQ(f[13], RGB(64, 64, 192));
  EXPECT_EQ(f[16], RGB(225, 0, 0));
  EXPECT_EQ(f[27], RGB(220, 150, 0) | 0x01000000);
  EXPECT_EQ(f[29], RGB(220, 150, 0));
}
