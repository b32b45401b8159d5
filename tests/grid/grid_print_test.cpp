// The printout's pages: row pages, column bands for a grid wider than a page,
// what each page paints (repeated fixed rows and columns, footer), and the
// screen-only marks and colours left out or turned grey.
#include <gtest/gtest.h>

#include <algorithm>

#include "grid/core/grid_print.h"
#include "tests/grid/grid_fixture.h"

using namespace gridtest;
using namespace gridprint;

namespace {

std::vector<std::string> Texts(const CanvasPainter& p) {
  std::vector<std::string> out;
  for (const TextCall& t : p.texts) out.push_back(t.text);
  return out;
}
bool Has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

}  // namespace

TEST(GridPrint, ColumnBandsFitThePageWidth) {
  struct Case {
    const char* name;
    std::vector<int> widths;  // column 0 is fixed
    int bandWidth;
    std::vector<std::pair<int, int>> bands;
  };
  const Case cases[] = {
      {"all fit", {30, 50, 50, 50}, 150, {{1, 3}}},
      {"exactly two", {30, 50, 50, 50, 50}, 100, {{1, 2}, {3, 4}}},
      {"one left over", {30, 50, 50, 50}, 100, {{1, 2}, {3, 3}}},
      // A column wider than the page is printed on its own, cut at the edge.
      {"too wide", {30, 40, 250, 40}, 100, {{1, 1}, {2, 2}, {3, 3}}},
      // Hidden columns (width 0) never start a band of their own.
      {"hidden", {30, 50, 0, 50, 0, 50}, 100, {{1, 4}, {5, 5}}},
  };
  for (const Case& c : cases) {
    GridRig rig(2, int(c.widths.size()), 1, 1);
    for (std::size_t i = 0; i < c.widths.size(); ++i) rig.grid.SetColumnWidth(int(i), c.widths[i]);
    std::vector<std::pair<int, int>> got;
    for (const ColumnBand& b : ColumnBands(rig.grid, c.bandWidth)) got.emplace_back(b.firstCol, b.lastCol);
    EXPECT_EQ(got, c.bands) << c.name;
  }
}

TEST(GridPrint, LongGridGivesThreePagesWithHeaderAndFooterOnEach) {
  GridRig rig(31, 2, 1, 1);
  auto& g = rig.grid;
  for (int r = 0; r < 31; ++r) g.SetRowHeight(r, 20), g.SetItemText(r, 1, "r" + std::to_string(r));
  g.SetItemText(0, 1, "Kopf");
  g.SetColumnWidth(0, 30), g.SetColumnWidth(1, 80);
  // Page 300 high: 20 header + 30 footer leave 250, i.e. 12 rows of 20.
  const PageLayout l = LayoutPages(g, 200, 300, 30);
  ASSERT_EQ(l.PageCount(), 3);
  EXPECT_EQ(l.rowStarts, (std::vector<int>{1, 13, 25}));
  const std::pair<int, int> rowsOfPage[] = {{1, 12}, {13, 24}, {25, 30}};
  for (int page = 0; page < 3; ++page) {
    CanvasPainter p(200, 300);
    PrintPage(g, p, l, page, false);
    const auto texts = Texts(p);
    EXPECT_TRUE(Has(texts, "Kopf")) << page;
    EXPECT_TRUE(Has(texts, "Seite " + std::to_string(page + 1) + " von 3")) << page;
    for (int r = 1; r < 31; ++r) {
      const bool on = r >= rowsOfPage[page].first && r <= rowsOfPage[page].second;
      EXPECT_EQ(Has(texts, "r" + std::to_string(r)), on) << "page " << page << " row " << r;
    }
    // The footer sits in the strip below the body.
    EXPECT_EQ(p.texts.back().rect.top, 270);
    EXPECT_EQ(p.texts.back().rect.bottom, 300);
  }
  // The first body row of page 2 follows the header directly: row 13 at y 20..39.
  CanvasPainter p(200, 300);
  PrintPage(g, p, l, 1, false);
  for (const TextCall& t : p.texts)
    if (t.text == "r13") {
      EXPECT_TRUE(t.rect.top >= 20 && t.rect.bottom <= 40) << t.rect.top << " " << t.rect.bottom;
    }
}

TEST(GridPrint, WideGridPrintsColumnBandsAcrossThenDown) {
  // 4 data columns of 60 beside a fixed column of 40 on pages 160 wide: two
  // bands of two columns. 10 rows of 20 on pages of 20 header + 100 body + 20 footer: 5 + 4 rows.
  GridRig rig(10, 5, 1, 1);
  auto& g = rig.grid;
  for (int r = 0; r < 10; ++r) {
    g.SetRowHeight(r, 20);
    for (int c = 0; c < 5; ++c) g.SetItemText(r, c, "c" + std::to_string(r) + std::to_string(c));
  }
  g.SetColumnWidth(0, 40);
  for (int c = 1; c < 5; ++c) g.SetColumnWidth(c, 60);
  const PageLayout l = LayoutPages(g, 160, 140, 20);
  ASSERT_EQ(l.PageCount(), 4);
  struct Expect {
    int firstRow, lastRow, firstCol, lastCol;
  };
  const Expect pages[] = {{1, 5, 1, 2}, {1, 5, 3, 4}, {6, 9, 1, 2}, {6, 9, 3, 4}};
  for (int page = 0; page < 4; ++page) {
    CanvasPainter p(160, 140);
    PrintPage(g, p, l, page, false);
    const auto texts = Texts(p);
    const Expect& e = pages[page];
    for (int r = 0; r < 10; ++r)
      for (int c = 0; c < 5; ++c) {
        // Fixed row 0 and fixed column 0 are on every page.
        const bool rowOn = r == 0 || (r >= e.firstRow && r <= e.lastRow);
        const bool colOn = c == 0 || (c >= e.firstCol && c <= e.lastCol);
        EXPECT_EQ(Has(texts, "c" + std::to_string(r) + std::to_string(c)), rowOn && colOn)
            << "page " << page << " cell " << r << "," << c;
      }
    EXPECT_TRUE(Has(texts, "Seite " + std::to_string(page + 1) + " von 4"));
  }
  // On page 2 the band's first column sits right of the fixed column: x 40..99.
  CanvasPainter p(160, 140);
  PrintPage(g, p, l, 1, false);
  for (const TextCall& t : p.texts)
    if (t.text == "c13") {
      EXPECT_TRUE(t.rect.left >= 40 && t.rect.right <= 100) << t.rect.left;
    }
}

TEST(GridPrint, SelectionIsNotPrintedAndATwoColourPrinterGetsTheBackgroundAsItIs) {
  GridRig rig(3, 3, 1, 1);
  auto& g = rig.grid;
  for (int r = 0; r < 3; ++r) g.SetRowHeight(r, 20);
  for (int c = 0; c < 3; ++c) g.SetColumnWidth(c, 50);
  g.SetGridLines(0);
  g.SetItemBkColour(1, 1, 0x0000FF);  // red
  g.SetItemBkColour(2, 2, 0xFFFFFF);
  g.SetSelectedRange(2, 2, 2, 2);
  g.SetFocusCell(2, 2);
  const PageLayout l = LayoutPages(g, 150, 100, 20);
  CanvasPainter colour(150, 100), mono(150, 100);
  PrintPage(g, colour, l, 0, false);
  PrintPage(g, mono, l, 0, true);
  // Cell (1,1) spans x 50..99, y 20..39; cell (2,2) x 100..149, y 40..59.
  EXPECT_EQ(colour.At(75, 30), 0x0000FFu);
  // A background goes to the two-colour printer as it is: its driver makes
  // the pattern (only a text without background is scaled).
  EXPECT_EQ(mono.At(75, 30), 0x0000FFu);
  EXPECT_EQ(colour.At(125, 50), 0xFFFFFFu) << "the selection is not printed";
  // The screen keeps its selection.
  EXPECT_TRUE(g.IsCellSelected(2, 2));
}
