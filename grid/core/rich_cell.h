// A cell whose text is a small markup (superscript, subscript, fonts, sizes,
// colours), shown as formatted text. The markup becomes an RTF document that
// the platform's RTF reader parses; the runs are painted by the grid's
// painter, with no window of their own. A rich cell is never edited in place:
// its text changes through the grid's text operations only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "grid/core/grid_cell.h"
#include "platform/rtf/rtf_reader.h"

class CZEPGridCellRich : public CGridCell {
 public:
  const char* ClassName() const override { return "CZEPGridCellRich"; }
  bool Draw(GridPainter* dc, int row, int col, CRect rect, bool eraseBackground = true) override;
  bool PrintCell(GridPainter* dc, int row, int col, CRect rect, bool) override {
    return Draw(dc, row, col, rect, true);
  }
  bool EditsInPlace() const override { return false; }
  bool Edit(int, int, CRect, CPoint, UINT, UINT) override { return false; }
  // The markup source is not what the cell shows, so it gives no title tip.
  bool GetTipTextRect(CRect*) override { return false; }

  // The RTF document for a markup text, in the cell's colours, alignment and
  // the grid's font.
  std::string StreamRtfText(std::string_view markup) const;
  // Markup words to RTF control words; every other backslash and brace is
  // escaped, text outside ASCII becomes \uN.
  static std::string ConvertMarkup(std::string_view markup);
  // The runs of the last drawing, laid out (for the painter and for tests).
  const std::vector<PaintRun>& Runs() const { return runs_; }

 private:
  std::string cachedRtf_;
  grum::rtf::ParsedDocument parsed_;
  std::vector<PaintRun> runs_;
};
