// What a printed page carries besides the cells: the header with its title,
// the footer with the page number and the time of printing, and cells
// printed black on white when shading is off.
#include <gtest/gtest.h>

#include <algorithm>

#include "grid/core/grid_print.h"
#include "platform/clock/clock.h"
#include "tests/grid/grid_fixture.h"

using namespace gridtest;
using namespace gridprint;

namespace {

const TextCall* Find(const CanvasPainter& p, const std::string& text) {
  for (const TextCall& t : p.texts)
    if (t.text == text) return &t;
  return nullptr;
}

TEST(GridPrintDecor, HeaderAboveTheRowsFooterWithDateAndShadingSwitchedOff) {
  // 13.12.2026 09:05 UTC, local one hour ahead.
  grum::FixedClock clock(2026, 12, 13, 9, 5, 0, 0, 3600);
  grum::ScopedClock scoped(&clock);
  GridRig rig(4, 2, 1, 1);
  auto& g = rig.grid;
  for (int r = 0; r < 4; ++r) g.SetRowHeight(r, 20), g.SetItemText(r, 1, "z" + std::to_string(r));
  g.SetColumnWidth(0, 30), g.SetColumnWidth(1, 70);
  g.SetItemBkColour(2, 1, 0x0000FF);
  g.SetItemFgColour(2, 1, 0x00FF00);
  g.SetGridLines(0);
  // 300 high: header 30, footer 30, fixed row 20 leave 220 for 11 rows.
  const PageLayout l = LayoutPages(g, 100, 300, 30, 30);
  ASSERT_EQ(l.PageCount(), 1);
  PageDecor decor;
  decor.title = "Bewehrung";
  decor.program = "grum";
  decor.printed = PrintedAt();
  EXPECT_EQ(decor.printed, "13.12.2026 10:05");

  CanvasPainter shaded(100, 300);
  PrintPage(g, shaded, l, 0, false, decor);
  const TextCall* title = Find(shaded, "Bewehrung");
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(title->format & DT_CENTER);
  EXPECT_LE(title->rect.bottom, 30);
  ASSERT_NE(Find(shaded, "grum"), nullptr);
  EXPECT_TRUE(Find(shaded, "grum")->format & DT_RIGHT);
  // The heading row follows the header: row 0 at 30..49, row 2 at 70..89.
  ASSERT_NE(Find(shaded, "z0"), nullptr);
  EXPECT_GE(Find(shaded, "z0")->rect.top, 30);
  const TextCall* page = Find(shaded, "Seite 1 von 1");
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->format & (DT_RIGHT | DT_CENTER));  // left
  EXPECT_EQ(page->rect.top, 270);
  const TextCall* date = Find(shaded, "13.12.2026 10:05");
  ASSERT_NE(date, nullptr);
  EXPECT_TRUE(date->format & DT_RIGHT);
  EXPECT_EQ(shaded.At(60, 80), 0x0000FFu);
  EXPECT_EQ(Find(shaded, "z2")->colour, 0x00FF00u);

  g.SetShadedPrintOut(false);
  CanvasPainter plain(100, 300);
  PrintPage(g, plain, l, 0, false, decor);
  EXPECT_EQ(plain.At(60, 80), 0xFFFFFFu);
  EXPECT_EQ(Find(plain, "z2")->colour, 0x000000u);
}

// A text colour on a two-colour printer: each channel scaled by itself and
// cut to an integer (red x 0.30, green x 0.59, blue x 0.11), never one grey.
TEST(GridPrintDecor, TwoColourPrinterScalesEachChannelOfATextWithoutBackground) {
  struct Case {
    COLORREF colour, printed;
  } cases[] = {
      {0x0000FF, 0x00004C},  // red 255 x 0.30 = 76.5
      {0x00FF00, 0x009600},  // green 255 x 0.59 = 150.45
      {0xFF0000, 0x1C0000},  // blue 255 x 0.11 = 28.05
      {0xE0E0E0, 0x188443},  // 224: 67.2, 132.16, 24.64
      {0x000000, 0x000000},
  };
  for (const Case& c : cases) EXPECT_EQ(CGridCellBase::TwoColourTextClr(c.colour), c.printed) << std::hex << c.colour;

  GridRig rig(3, 2, 1, 1);
  auto& g = rig.grid;
  for (int r = 0; r < 3; ++r) g.SetRowHeight(r, 20), g.SetItemText(r, 1, "z" + std::to_string(r));
  g.SetColumnWidth(0, 30), g.SetColumnWidth(1, 70);
  g.SetGridLines(0);
  g.SetItemFgColour(1, 1, 0x0000FF);                               // red text on no background
  g.SetItemFgColour(2, 1, 0x0000FF), g.SetItemBkColour(2, 1, 0x00FFFF);  // red on yellow
  const PageLayout l = LayoutPages(g, 100, 300, 30, 30);
  CanvasPainter two(100, 300);
  PrintPage(g, two, l, 0, true);
  EXPECT_EQ(Find(two, "z1")->colour, 0x00004Cu);
  EXPECT_EQ(Find(two, "z2")->colour, 0x0000FFu) << "on its own background the text keeps its colour";
  EXPECT_EQ(two.At(60, 70), 0x00FFFFu) << "and the background is printed";
  CanvasPainter colour(100, 300);
  PrintPage(g, colour, l, 0, false);
  EXPECT_EQ(Find(colour, "z1")->colour, 0x0000FFu);
  // A normal cell's background is printed only when it is its own.
  EXPECT_EQ(colour.At(60, 50), 0xFFFFFFu);
}

}  // namespace
