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

}  // namespace
