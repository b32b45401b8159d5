/*
 * Splits a grid into pages and paints one page at a time. LayoutPages cuts the rows and the
 * columns separately and stores only indices and sizes, and a page is one row page combined with
 * one column band. PrintPage turns a page index back into that pair, reads row heights and column
 * widths from the grid again and sends the cells through PrintPainter. The layout must therefore
 * be made before printing, and remade if the grid's rows, columns or sizes change in between.
 */
#include "grid/core/grid_print.h"

#include <cstdio>
#include <string>

#include "grid/core/grid_transfer.h"
#include "platform/clock/clock.h"

namespace gridprint {

namespace {

// Passes every paint command on and says it is printing, so cells draw with
// the printer's font; without shading, cells drawn as controls print black
// on the paper's white as well.
class PrintPainter : public GridPainter {
 public:
  PrintPainter(GridPainter& to, bool shaded) : to_(to), shaded_(shaded) {}
  CRect ClipBox() const override { return to_.ClipBox(); }
  bool IsPrinting() const override { return true; }
  // Without shading the cells print black on the paper's white.
  void FillRect(const CRect& r, COLORREF c) override {
    if (shaded_) to_.FillRect(r, c);
  }
  void FrameRect(const CRect& r, COLORREF c) override { to_.FrameRect(r, c); }
  void Line(CPoint a, CPoint b, COLORREF c) override { to_.Line(a, b, c); }
  void DrawText(const CRect& r, std::string_view text, UINT format, COLORREF c, FontHandle font) override {
    to_.DrawText(r, text, format, shaded_ ? c : 0x000000, font);
  }
  void DrawFrameControl(const CRect& r, FrameControl kind, UINT state) override {
    to_.DrawFrameControl(r, kind, state);
  }
  void DrawSunkenEdge(const CRect& r) override { to_.DrawSunkenEdge(r); }
  void DrawImage(int index, CPoint at) override { to_.DrawImage(index, at); }
  // The run arrives const, so a copy carries the replaced colour; position, font and script flags
  // stay as they were.
  void DrawRun(const PaintRun& run) override {
    PaintRun printed = run;
    printed.colour = shaded_ ? run.colour : 0x000000;
    to_.DrawRun(printed);
  }
  void PushClip(const CRect& r) override { to_.PushClip(r); }
  void PopClip() override { to_.PopClip(); }

 private:
  // Held by reference: the target painter must outlive this wrapper.
  GridPainter& to_;
  bool shaded_;
};

constexpr DWORD kScreenOnly = GVIS_SELECTED | GVIS_FOCUSED | GVIS_DROPHILITED;

}  // namespace

std::vector<ColumnBand> ColumnBands(const CGridCtrl& grid, int bandWidth) {
  std::vector<ColumnBand> bands;
  const int first = grid.GetFixedColumnCount(), last = grid.GetColumnCount() - 1;
  // With no non-fixed columns the result is one empty band, not an empty list, so the page count,
  // a product, does not drop to zero and the fixed columns still print.
  if (first > last) return {{first, last}};
  ColumnBand band{first, first - 1};
  long long used = 0;
  for (int c = first; c <= last; ++c) {
    const int w = grid.GetColumnWidth(c);
    // An exact fit stays in the band, and `used > 0` lets an overwide column start one without
    // leaving an empty band before it. With bandWidth 100 and widths 60, 40, 150, 10 the bands are
    // {60, 40}, {150} and {10}.
    if (band.lastCol >= band.firstCol && used > 0 && used + w > bandWidth) {
      bands.push_back(band);
      band = {c, c - 1};
      used = 0;
    }
    band.lastCol = c;
    used += w;
  }
  bands.push_back(band);
  return bands;
}

std::string PrintedAt() {
  const grum::LocalTime t = grum::CurrentClock().Now();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %02d:%02d", t.day, t.month, t.year, t.hour, t.minute);
  return buf;
}

PageLayout LayoutPages(const CGridCtrl& grid, int pageWidth, int pageHeight, int footerHeight, int headerHeight) {
  PageLayout l;
  l.pageWidth = pageWidth, l.pageHeight = pageHeight, l.footerHeight = footerHeight, l.headerHeight = headerHeight;
  // Every page repeats the fixed rows, so their height is taken off first: a page of 1000 with
  // header 30, footer 20 and fixed rows of 25 leaves 925 for the other rows.
  l.rowStarts =
      gridtransfer::RowPageStarts(grid, pageHeight - headerHeight - footerHeight - grid.GetFixedRowHeight());
  l.bands = ColumnBands(grid, pageWidth - grid.GetFixedColumnWidth());
  return l;
}

void PrintPage(CGridCtrl& grid, GridPainter& out, const PageLayout& layout, int index, bool monochrome,
               const PageDecor& decor) {
  // An empty rowStarts or bands gives a page count of 0, so this check also keeps the division by
  // bandCount below from dividing by zero.
  if (index < 0 || index >= layout.PageCount()) return;
  PrintPainter dc(out, grid.GetShadedPrintOut());
  const std::size_t bandCount = layout.bands.size();
  // The bands vary fastest: with 2 bands, index 3 gives row page 1 and band 1.
  const std::size_t rowPage = std::size_t(index) / bandCount;
  const ColumnBand band = layout.bands[std::size_t(index) % bandCount];
  const int firstRow = layout.rowStarts[rowPage];
  const int lastRow =
      rowPage + 1 < layout.rowStarts.size() ? layout.rowStarts[rowPage + 1] - 1 : grid.GetRowCount() - 1;
  const int top = layout.headerHeight;
  const int bodyBottom = layout.pageHeight - layout.footerHeight;

  // The rows and columns of this page, each with its place on the page.
  struct Span {
    int index, from, to;  // to exclusive
  };
  // Lays out the fixed range, then the page's own range, without gaps and leaving out hidden
  // entries. The limit is tested before an entry is added, so the one that crosses it is kept
  // whole: sizes 60, 50, 20 with limit 100 give 0..60 and 60..110, then stop.
  auto spans = [](int a1, int b1, int a2, int b2, auto size, int limit) {
    std::vector<Span> out;
    int at = 0;
    for (int pass = 0; pass < 2; ++pass)
      for (int i = pass ? a2 : a1; i <= (pass ? b2 : b1); ++i) {
        const int s = size(i);
        if (s <= 0) continue;
        if (at >= limit) return out;
        out.push_back({i, at, at + s});
        at += s;
      }
    return out;
  };
  auto rows = spans(0, grid.GetFixedRowCount() - 1, firstRow, lastRow, [&](int r) { return grid.GetRowHeight(r); },
                    bodyBottom - top);
  // The spans start at 0; this moves the rows below the header.
  for (Span& r : rows) r.from += top, r.to += top;
  const auto cols = spans(0, grid.GetFixedColumnCount() - 1, band.firstCol, band.lastCol,
                          [&](int c) { return grid.GetColumnWidth(c); }, layout.pageWidth);

  // Goes to `out` directly, because the wrapper drops fills when shading is off and the page would
  // get no white ground.
  out.FillRect({0, 0, layout.pageWidth, layout.pageHeight}, 0xFFFFFF);
  for (const Span& r : rows)
    for (const Span& c : cols) {
      CGridCellBase* cell = grid.GetCell(r.index, c.index);
      if (!cell) continue;
      // Selection and focus belong to the screen.
      const DWORD state = cell->GetState();
      // The cell itself is changed for the duration of PrintCell, so the saved state must be put
      // back afterwards or the screen would lose its selection and focus.
      cell->SetState(state & ~kScreenOnly);
      // Spans end exclusively while cell rectangles are inclusive, hence the -1 on the right and
      // bottom.
      cell->PrintCell(&dc, r.index, c.index, {c.from, r.from, c.to - 1, r.to - 1}, monochrome);
      cell->SetState(state);
    }
  if (!rows.empty() && !cols.empty()) {
    const int right = cols.back().to, bottom = rows.back().to;
    const COLORREF line = grid.GetGridLineColor();
    // Bit 2 asks for the vertical lines and bit 1 for the horizontal ones. They are drawn after
    // the cells, on the last pixel of each span, so that cell backgrounds don't cover them.
    if (grid.GetGridLines() & 2)
      for (const Span& c : cols) dc.Line({c.to - 1, top}, {c.to - 1, bottom}, line);
    if (grid.GetGridLines() & 1)
      for (const Span& r : rows) dc.Line({0, r.to - 1}, {right, r.to - 1}, line);
  }
  constexpr UINT kLine = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
  if (top > 0 && (!decor.title.empty() || !decor.program.empty())) {
    // The header strip is the top of the header height; the rest is the gap.
    const int strip = top * 2 / 3;
    const CRect header{0, 0, layout.pageWidth, strip};
    dc.DrawText(header, decor.title, DT_CENTER | kLine, 0x000000, 0);
    dc.DrawText(header, decor.program, DT_RIGHT | kLine, 0x000000, 0);
    dc.Line({0, strip - 1}, {layout.pageWidth, strip - 1}, 0x000000);
  }
  const CRect footer{0, bodyBottom, layout.pageWidth, layout.pageHeight};
  // Without a print time the page number is centred and has no line above it; otherwise it moves
  // left to make room for the time.
  if (decor.printed.empty()) {
    dc.DrawText(footer, gridtransfer::PageFooterText(index + 1, layout.PageCount()), DT_CENTER | kLine, 0x000000, 0);
  } else {
    dc.Line({0, bodyBottom}, {layout.pageWidth, bodyBottom}, 0x000000);
    dc.DrawText(footer, gridtransfer::PageFooterText(index + 1, layout.PageCount()), DT_LEFT | kLine, 0x000000, 0);
    dc.DrawText(footer, decor.printed, DT_RIGHT | kLine, 0x000000, 0);
  }
}

}  // namespace gridprint
