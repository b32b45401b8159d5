#include "grid/core/special_cells.h"

#include <algorithm>

#include "grid/core/grid_ctrl.h"

// ---- check box and radio button ----

void CGridCellCheck::InvalidateCell() {
  if (!rect_.IsRectEmpty() && GetGrid()) GetGrid()->Invalidate();
}

bool CGridCellCheck::SetCheck(bool checked) {
  const bool prev = checked_;
  checked_ = checked;
  InvalidateCell();
  return prev;
}

bool CGridCellCheck::SetDisabled(bool disabled) {
  const bool prev = disabled_;
  disabled_ = disabled;
  InvalidateCell();
  return prev;
}

CRect CGridCellCheck::CheckBoxRect() const {
  const int s = GetGrid() ? GetGrid()->Metrics().cxHScroll : 16;
  const int m = int(GetMargin());
  CRect box{rect_.left + m - 1, rect_.top + m - 1, rect_.left + m - 1 + s, rect_.top + m - 1 + s};
  const int d = (rect_.Width() - s) / 2;
  if (d >= 1) box.left += d, box.right += d;
  return box;
}

bool CGridCellCheck::GetTextRect(CRect* rect) {
  const int s = GetGrid() ? GetGrid()->Metrics().cxHScroll : 16;
  rect->left = std::min(rect->left + s + 2 * int(GetMargin()), rect->right);
  return true;
}

bool CGridCellCheck::Draw(GridPainter* dc, int row, int col, CRect rect, bool erase) {
  const bool ok = CGridCell::Draw(dc, row, col, rect, erase);
  rect_ = rect;
  if (dc && GetGrid()) {
    CRect box = CheckBoxRect();
    --box.right, --box.bottom;
    dc->DrawFrameControl(box, Kind(), (checked_ ? UINT(DFCS_CHECKED) : 0u) | (disabled_ ? UINT(DFCS_INACTIVE) : 0u));
  }
  return ok;
}

CSize CGridCellCheck::GetCellExtent() {
  CSize s = CGridCell::GetCellExtent();
  const int box = GetGrid() ? GetGrid()->Metrics().cxHScroll : 16;
  const int add = 2 * int(GetMargin()) + box;
  return {s.cx + add, s.cy + add};
}

bool CGridCellCheck::OnSpaceKey() {
  if (!disabled_) {
    SetCheck(!checked_);
    if (GetGrid()) GetGrid()->OnCheckChanged(Row(), Col());
  }
  return true;
}

void CGridCellCheck::OnClick(CPoint p) {
  if (disabled_) return;
  const CPoint at{p.x + rect_.left, p.y + rect_.top};
  if (!CheckBoxRect().PtInRect(at)) return;
  checked_ = !checked_;
  InvalidateCell();
  if (GetGrid()) GetGrid()->OnCheckChanged(Row(), Col());
}

// ---- combo box ----

bool CGridCellCombo::Draw(GridPainter* dc, int row, int col, CRect rect, bool erase) {
  CGridCtrl* grid = GetGrid();
  if (grid && dc && grid->IsCellEditable(row, col) && !IsEditing()) {
    const SystemMetrics& sm = grid->Metrics();
    if (sm.cyHScroll < rect.Width() && sm.cyHScroll < rect.Height()) {
      const CRect button{rect.right - sm.cxVScroll, rect.top, rect.right, rect.top + sm.cyHScroll};
      dc->DrawFrameControl(button, FrameControl::ScrollDown, 0);
      rect.right = button.left;
      return CGridCell::Draw(dc, row, col, rect, erase);
    }
  }
  if (IsEditing()) {
    // Only the open list shows the text.
    const std::string text = GetText();
    SetText("");
    const bool ok = CGridCell::Draw(dc, row, col, rect, erase);
    SetText(text);
    return ok;
  }
  return CGridCell::Draw(dc, row, col, rect, erase);
}

CSize CGridCellCombo::GetCellExtent() {
  CSize s = CGridCell::GetCellExtent();
  if (CGridCtrl* grid = GetGrid()) s.cx += grid->Metrics().cxVScroll, s.cy += grid->Metrics().cyHScroll;
  return s;
}

bool CGridCellCombo::Edit(int row, int col, CRect rect, CPoint, UINT, UINT firstKey) {
  CGridCtrl* grid = GetGrid();
  if (!grid) return true;
  SetEditing(true);
  SetEditWnd(grid->OpenInPlaceList(row, col, rect, style_, Options(), GetText(), firstKey, GetTextClr(), GetBackClr()));
  if (!GetEditWnd()) SetEditing(false);
  return true;
}

// ---- push button ----

bool CGridCellButton::Draw(GridPainter* dc, int row, int col, CRect rect, bool erase) {
  rect_ = rect;
  const bool ok = CGridCell::Draw(dc, row, col, rect, erase);
  if (!ok) return false;
  dc->DrawFrameControl({rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1}, FrameControl::PushButton, 0);
  return CGridCell::Draw(dc, row, col, rect, false);
}

bool CGridCellButton::GetTextRect(CRect* rect) {
  CGridCell::GetTextRect(rect);
  const int m = int(GetMargin());
  rect->left += m, rect->right -= m, rect->bottom -= m;
  return true;
}

CSize CGridCellButton::GetCellExtent() {
  CSize s = CGridCell::GetCellExtent();
  const int add = 2 * int(GetMargin()) + (GetGrid() ? GetGrid()->Metrics().cxHScroll : 16);
  return {s.cx + add, s.cy + add};
}

bool CGridCellButton::OnSpaceKey() {
  if (GetGrid()) GetGrid()->OnButtonClicked(Row(), Col());
  return true;
}

void CGridCellButton::OnClick(CPoint p) {
  const CPoint at{p.x + rect_.left, p.y + rect_.top};
  const CRect face{rect_.left + 1, rect_.top + 1, rect_.right - 1, rect_.bottom - 1};
  if (!face.PtInRect(at)) return;
  if (GetGrid()) {
    GetGrid()->Invalidate();
    GetGrid()->OnButtonClicked(Row(), Col());
  }
}

const std::vector<std::string>& CGridCellCombo::Options() const {
  static const std::vector<std::string> kNone;
  return options_ ? *options_ : kNone;
}
