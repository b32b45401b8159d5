// Cells that behave like controls: check box, radio button, combo box and
// push button. They report to the grid through its hooks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "grid/core/grid_cell.h"

class CGridCellCheck : public CGridCell {
 public:
  const char* ClassName() const override { return "CGridCellCheck"; }
  bool SetCheck(bool checked);
  bool GetCheck() const { return checked_; }
  bool SetDisabled(bool disabled);
  bool GetDisabled() const { return disabled_; }

  bool Draw(GridPainter* dc, int row, int col, CRect rect, bool eraseBackground = true) override;
  bool PrintCell(GridPainter* dc, int row, int col, CRect rect, bool) override {
    return Draw(dc, row, col, rect, true);
  }
  bool GetTextRect(CRect* rect) override;
  CSize GetCellExtent() override;
  bool IsEnabled() const override { return !disabled_; }
  bool OnSpaceKey() override;
  void OnClick(CPoint p) override;
  // The box in grid pixels, from the rectangle of the last drawing.
  CRect CheckBoxRect() const;

 protected:
  virtual FrameControl Kind() const { return FrameControl::CheckBox; }

 private:
  void InvalidateCell();
  bool checked_ = false, disabled_ = false;
  CRect rect_;
};

// A radio button beside the text; it toggles like a check box, and the grid's
// hook keeps one of a group checked.
class CZEPGridCellRadio : public CGridCellCheck {
 public:
  const char* ClassName() const override { return "CZEPGridCellRadio"; }

 protected:
  FrameControl Kind() const override { return FrameControl::RadioButton; }
};

class CGridCellCombo : public CGridCell {
 public:
  const char* ClassName() const override { return "CGridCellCombo"; }
  void SetOptions(const std::vector<std::string>& options) {
    options_ = std::make_shared<const std::vector<std::string>>(options);
  }
  // One list shared by many cells (a column of thousands of rows offers the
  // same nodes in each): no copy per cell.
  void SetSharedOptions(std::shared_ptr<const std::vector<std::string>> options) {
    if (options) options_ = std::move(options);
  }
  void GetOptions(std::vector<std::string>& out) const { out = Options(); }
  const std::vector<std::string>& Options() const;
  void SetStyle(DWORD style) { style_ = style; }
  DWORD GetStyle() const { return style_; }

  bool Draw(GridPainter* dc, int row, int col, CRect rect, bool eraseBackground = true) override;
  bool PrintCell(GridPainter* dc, int row, int col, CRect rect, bool) override {
    return Draw(dc, row, col, rect, true);
  }
  CSize GetCellExtent() override;
  bool Edit(int row, int col, CRect rect, CPoint point, UINT id, UINT firstKey) override;

 private:
  std::shared_ptr<const std::vector<std::string>> options_;  // none: no options
  DWORD style_ = CBS_DROPDOWN;
};

class CGridCellButton : public CGridCell {
 public:
  const char* ClassName() const override { return "CGridCellButton"; }
  bool Draw(GridPainter* dc, int row, int col, CRect rect, bool eraseBackground = true) override;
  bool PrintCell(GridPainter* dc, int row, int col, CRect rect, bool) override {
    return Draw(dc, row, col, rect, true);
  }
  bool GetTextRect(CRect* rect) override;
  CSize GetCellExtent() override;
  bool IsEnabled() const override { return true; }
  bool OnSpaceKey() override;
  void OnClick(CPoint p) override;

 private:
  CRect rect_;
};
