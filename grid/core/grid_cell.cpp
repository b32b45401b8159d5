#include "grid/core/grid_cell.h"

#include "grid/core/grid_ctrl.h"
#include "grid/core/inplace_edit.h"

namespace {

CRect Grown(CRect r) {
  ++r.right, ++r.bottom;
  return r;
}

}  // namespace

CGridCellBase* CGridCellBase::GetDefaultCell() const {
  CGridCtrl* grid = GetGrid();
  if (!grid) return nullptr;
  return grid->GetDefaultCell(IsFixedRow(), IsFixedCol());
}

long CGridCellBase::SendMessageToParent(int row, int col, int code) {
  CGridCtrl* grid = GetGrid();
  return grid ? grid->SendMessageToParent(row, col, code) : 0;
}

void CGridCellBase::CopyFrom(const CGridCellBase& other) {
  if (&other == this) return;
  SetGrid(other.GetGrid());
  SetText(other.GetText());
  SetImage(other.GetImage());
  SetData(other.GetData());
  SetState(other.GetState());
  SetFormat(other.GetFormat());
  SetTextClr(other.GetTextClr());
  SetBackClr(other.GetBackClr());
  SetFont(other.IsDefaultFont() ? nullptr : other.GetFont());
  SetMargin(other.GetMargin());
}

std::optional<CSize> CGridCellBase::DrawableImage() const {
  CGridCtrl* grid = GetGrid();
  if (!grid || GetImage() < 0) return std::nullopt;
  CSize s = grid->ImageSize();
  if (s.cx <= 0 || s.cy <= 0) return std::nullopt;
  return s;
}

bool CGridCellBase::DrawFrameAndBackground(GridPainter* dc, int row, int col, CRect& rect, bool erase, COLORREF& fg,
                                           FontHandle& font) {
  CGridCtrl* grid = GetGrid();
  if (!grid || !dc || rect.right <= rect.left || rect.bottom <= rect.top) return false;
  const SystemColours& sys = grid->Colours();
  CGridCellBase* def = GetDefaultCell();

  fg = GetTextClr();
  if (fg == CLR_DEFAULT) fg = def ? def->GetTextClr() : sys.windowText;
  COLORREF bk = GetBackClr();
  if (bk != CLR_DEFAULT)
    erase = true;  // an own background is always painted
  else
    bk = def ? def->GetBackClr() : sys.window;

  if (!IsFocused() && !IsDropHighlighted()) {
    if (IsSelected()) {
      dc->FillRect(Grown(rect), sys.highlight);
      fg = sys.highlightText;
    } else if (erase) {
      dc->FillRect(Grown(rect), bk);
    }
  } else {
    if (IsSelected()) {
      bk = sys.highlight;
      fg = sys.highlightText;
      erase = true;
    }
    rect = Grown(rect);
    if (erase) dc->FillRect(rect, bk);
    if (grid->GetGridLines() != 0) --rect.right, --rect.bottom;
    if (grid->GetFrameFocusCell()) dc->FrameRect(rect, fg);
    if (grid->GetGridLines() == 0) --rect.right, --rect.bottom;
    rect.top += 1, rect.right -= 1, rect.bottom -= 1;
  }

  if (IsFixed() && grid->GetGridLines() != 0) {
    CCellID focus = grid->GetFocusCell();
    if (grid->GetTrackFocusCell() && grid->IsValid(focus) && (focus.row == row || focus.col == col)) {
      rect = Grown(rect);
      dc->DrawSunkenEdge(rect);
    } else {
      dc->Line({rect.right, rect.top}, {rect.left, rect.top}, sys.light3d);
      dc->Line({rect.left, rect.top}, {rect.left, rect.bottom}, sys.light3d);
      dc->Line({rect.right, rect.top}, {rect.right, rect.bottom}, sys.darkShadow3d);
      dc->Line({rect.right, rect.bottom}, {rect.left, rect.bottom}, sys.darkShadow3d);
    }
    rect.left += 1, rect.top += 1, rect.right -= 1, rect.bottom -= 1;
  }

  font = dc->IsPrinting() ? 0 : GetFontObject();
  const int margin = int(GetMargin());
  rect.left += margin, rect.right -= margin;

  if (auto img = DrawableImage()) {
    if (rect.left + img->cx <= rect.right + 2 * margin && rect.top + img->cy <= rect.bottom + 2 * margin)
      dc->DrawImage(GetImage(), {rect.left, rect.top});
  }

  if (row == 0 && col == grid->GetSortColumn()) {
    const GridFont* f = GetFont();
    const TextMetrics* tm = grid->GetTextMetrics();
    int s = (tm && f ? tm->TextExtent(*f, "M").cy : 16) - 4;
    if (rect.Height() <= s) s = rect.Height() - 4;
    const bool vertical = f && f->escapement == 900;
    if (rect.left + s < rect.right + 2 * margin) {
      const int yTop = rect.bottom - s - 2;
      const int x0 = vertical ? (rect.left - s + rect.right) / 2 : rect.right - s;
      const COLORREF light = sys.light3d, shadow = sys.shadow;
      auto poly = [&](CPoint a, CPoint b, CPoint c, COLORREF col) {
        dc->Line(a, b, col), dc->Line(b, c, col), dc->Line(c, a, col);
      };
      if (grid->GetSortAscending()) {
        poly({x0 + 1, yTop + s + 1}, {x0 + 1 + s / 2, yTop + 1}, {x0 + s + 1, yTop + s + 1}, light);
        poly({x0, yTop + s}, {x0 + s / 2, yTop}, {x0 + s, yTop + s}, shadow);
      } else {
        poly({x0 + 1, yTop + 1}, {x0 + 1 + s / 2, yTop + s + 1}, {x0 + s + 1, yTop + 1}, light);
        poly({x0, yTop}, {x0 + s / 2, yTop + s}, {x0 + s, yTop}, shadow);
      }
      if (!vertical) rect.right -= s;
    }
  }
  GetTextRect(&rect);
  return true;
}

bool CGridCellBase::Draw(GridPainter* dc, int row, int col, CRect rect, bool eraseBackground) {
  COLORREF fg = 0;
  FontHandle font = 0;
  if (!DrawFrameAndBackground(dc, row, col, rect, eraseBackground, fg, font)) return false;
  if (!GetText().empty()) dc->DrawText(rect, GetText(), GetFormat() | DT_NOPREFIX, fg, font);
  return true;
}

bool CGridCellBase::GetTextRect(CRect* rect) {
  if (auto img = DrawableImage()) rect->left += img->cx + 1 + int(GetMargin());
  return true;
}

CSize CGridCellBase::GetTextExtent(std::string_view text) {
  CGridCtrl* grid = GetGrid();
  const TextMetrics* tm = grid ? grid->GetTextMetrics() : nullptr;
  auto* def = dynamic_cast<CGridDefaultCell*>(GetDefaultCell());
  if (!def) def = dynamic_cast<CGridDefaultCell*>(this);
  if (text.empty() || !tm) return def ? CSize{def->GetWidth(), def->GetHeight()} : CSize{};
  const GridFont* f = GetFont();
  GridFont font = f ? *f : GridFont{};
  CSize size;
  const UINT format = GetFormat();
  if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
    // Lines at the line breaks; the widest sets the width, so none wraps again.
    std::size_t start = 0;
    while (true) {
      std::size_t end = text.find('\n', start);
      std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
      CSize s = tm->TextExtent(font, line);
      size.cx = std::max(size.cx, s.cx);
      size.cy += s.cy;
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
  } else {
    size = tm->TextExtent(font, text);
  }
  size.cx += tm->Overhang(font);
  const int m = int(GetMargin());
  if (font.escapement == 900 || font.escapement == -900) return {size.cy + 2 * m, size.cx + 8 * m};
  return {size.cx + 4 * m, size.cy + 2 * m};
}

CSize CGridCellBase::GetCellExtent() {
  CSize size = GetTextExtent(GetText());
  if (auto img = DrawableImage()) {
    size.cx += img->cx;
    size.cy = std::max(size.cy, img->cy);
  }
  return size;
}

// ---- CGridCell ----

CGridCell::~CGridCell() = default;

void CGridCell::Reset() {
  CGridCellBase::Reset();
  text_.clear();
  format_ = UINT(-1);
  fg_ = bk_ = CLR_DEFAULT;
  extra_.reset();
}

void CGridCell::TrimExtra() {
  if (extra_ && extra_->data == 0 && extra_->image == -1 && extra_->margin == UINT(-1) && !extra_->font &&
      !extra_->editWnd && !extra_->editing)
    extra_.reset();
}

void CGridCell::CopyFrom(const CGridCellBase& other) {
  if (&other == this) return;
  CGridCellBase::CopyFrom(other);
  const auto* cell = dynamic_cast<const CGridCell*>(&other);
  if (cell && (!cell->extra_ || cell->extra_->margin == UINT(-1)) && extra_) {
    extra_->margin = UINT(-1);
    TrimExtra();
  }
}

void CGridCell::SetFont(const GridFont* font) {
  if (font)
    Ext().font = std::make_unique<GridFont>(*font);
  else if (extra_)
    extra_->font.reset();
}

UINT CGridCell::GetFormat() const {
  if (format_ != UINT(-1)) return format_;
  CGridCellBase* def = GetDefaultCell();
  return def ? def->GetFormat() : 0;
}

UINT CGridCell::GetMargin() const {
  if (extra_ && extra_->margin != UINT(-1)) return extra_->margin;
  CGridCellBase* def = GetDefaultCell();
  return def ? def->GetMargin() : 0;
}

const GridFont* CGridCell::GetFont() const {
  if (extra_ && extra_->font) return extra_->font.get();
  CGridCellBase* def = GetDefaultCell();
  return def ? def->GetFont() : nullptr;
}

FontHandle CGridCell::GetFontObject() const {
  if (extra_ && extra_->font) return grid_ ? grid_->Fonts().Get(*extra_->font) : 0;
  CGridCellBase* def = GetDefaultCell();
  return def ? def->GetFontObject() : 0;
}

bool CGridCell::Edit(int row, int col, CRect rect, CPoint, UINT, UINT firstChar) {
  if (!IsEditing()) {
    if (!grid_) return true;
    SetEditing(true);
    const UINT fmt = GetFormat();
    const UINT align = (fmt & DT_RIGHT) ? DT_RIGHT : (fmt & DT_CENTER) ? DT_CENTER : DT_LEFT;
    SetEditWnd(grid_->OpenInPlaceEdit(row, col, rect, align, text_, firstChar));
    if (!GetEditWnd()) SetEditing(false);
  } else if (GetEditWnd() && grid_) {
    // A further character goes to the open editor as if typed there; a
    // key that only opens editors (F2, a click: VK_LBUTTON) types nothing.
    const bool typed = firstChar >= 32 || firstChar == VK_BACK || firstChar == VK_TAB || firstChar == VK_RETURN ||
                       firstChar == VK_ESCAPE;
    if (typed && !grid_->EditorChar(firstChar) && grid_->GetEditorHost()) {
      grid_->GetEditorHost()->TypeChar(firstChar);
      grid_->EditorTextChanged();
    }
  }
  return true;
}

void CGridCell::EndEdit() {
  if (CInPlaceEditor* e = GetEditWnd()) e->EndEdit();
}

void CGridCell::OnEndEdit() {
  SetEditing(false);
  SetEditWnd(nullptr);
}

// ---- CGridDefaultCell ----

CGridDefaultCell::CGridDefaultCell() {
  SetFormat(DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  SetTextClr(CLR_DEFAULT);
  SetBackClr(CLR_DEFAULT);
  GridFont f;
  SetFont(&f);
}

UINT CGridDefaultCell::GetFormat() const { return CGridCell::GetFormat(); }
UINT CGridDefaultCell::GetMargin() const { return CGridCell::GetMargin(); }

void CGridDefaultCell::SetFont(const GridFont* font) {
  if (!font) return;
  font_ = *font;
  CGridCell::SetFont(font);
  Remeasure();
}

FontHandle CGridDefaultCell::GetFontObject() const {
  CGridCtrl* grid = GetGrid();
  return grid ? grid->Fonts().Get(font_) : 0;
}

void CGridDefaultCell::Remeasure() {
  CGridCtrl* grid = GetGrid();
  const TextMetrics* tm = grid ? grid->GetTextMetrics() : nullptr;
  if (!tm) {
    SetMargin(3);
    width_ = 40, height_ = 16;
    return;
  }
  SetMargin(UINT(tm->TextExtent(font_, " ").cx));
  CSize s = tm->TextExtent(font_, " XXXXXXXXXXXX ");
  width_ = s.cx;
  height_ = s.cy * 3 / 2;
}

COLORREF CGridCellBase::TwoColourTextClr(COLORREF c) {
  const auto r = COLORREF((c & 0xFF) * 0.30), g = COLORREF(((c >> 8) & 0xFF) * 0.59),
             b = COLORREF(((c >> 16) & 0xFF) * 0.11);
  return r | (g << 8) | (b << 16);
}

bool CGridCellBase::PrintCell(GridPainter* dc, int /*row*/, int /*col*/, CRect rect, bool twoColour) {
  CGridCtrl* grid = GetGrid();
  if (!grid || !dc || rect.right <= rect.left || rect.bottom <= rect.top) return false;
  const SystemColours& sys = grid->Colours();
  CGridCellBase* def = GetDefaultCell();
  COLORREF fg = 0x000000, bk = CLR_DEFAULT;
  if (grid->GetShadedPrintOut()) {
    const COLORREF defBk = def ? def->GetBackClr() : sys.window;
    if (IsFixed())
      bk = GetBackClr() != CLR_DEFAULT ? GetBackClr() : defBk;
    else if (GetBackClr() != CLR_DEFAULT && GetBackClr() != defBk)
      bk = GetBackClr();
    fg = GetTextClr() != CLR_DEFAULT ? GetTextClr() : (def ? def->GetTextClr() : sys.windowText);
    if (fg == CLR_DEFAULT) fg = sys.windowText;
  }
  if (twoColour && bk == CLR_DEFAULT)
    fg = TwoColourTextClr(fg);
  else if (bk != CLR_DEFAULT)
    dc->FillRect(Grown(rect), bk);

  if (IsFixed() && grid->GetGridLines() != 0) {
    dc->Line({rect.right, rect.top}, {rect.left, rect.top}, sys.light3d);
    dc->Line({rect.left, rect.top}, {rect.left, rect.bottom}, sys.light3d);
    dc->Line({rect.right, rect.top}, {rect.right, rect.bottom}, sys.darkShadow3d);
    dc->Line({rect.right, rect.bottom}, {rect.left, rect.bottom}, sys.darkShadow3d);
    rect.left += 1, rect.top += 1, rect.right -= 1, rect.bottom -= 1;
  }
  const int margin = int(GetMargin());
  rect.left += margin, rect.right -= margin;
  if (GetImage() >= 0 && grid->ImageSize().cx > 0) {
    dc->DrawImage(GetImage(), {rect.left, rect.top});
    rect.left += margin + grid->ImageSize().cx;
  }
  // The printer's own font, as in drawing for the paper.
  if (!GetText().empty()) dc->DrawText(rect, GetText(), GetFormat() | DT_NOPREFIX, fg, 0);
  return true;
}
