#include "grid/core/inplace_edit.h"

#include <algorithm>
#include <cctype>

#include "grid/core/grid_ctrl.h"

CInPlaceEditor::CInPlaceEditor(CGridCtrl* grid, int row, int col, CRect rect, std::string initialText)
    : grid_(grid), row_(row), col_(col), rect_(rect), initialText_(std::move(initialText)) {}

EditorHost* CInPlaceEditor::Host() const { return grid_->GetEditorHost(); }

void CInPlaceEditor::Finish(UINT key, KeyMods mods) {
  lastKey_ = key;
  lastMods_ = mods;
  // The grid taking the focus ends the edit; without a focus chain we end it here.
  if (FocusChain* focus = grid_->GetFocusChain()) focus->FocusGrid();
  if (!closed_) EndEdit();
}

std::string CInPlaceEditor::CurrentText() const {
  const EditorHost* host = closed_ ? nullptr : Host();
  return host ? host->Text() : initialText_;
}

void CInPlaceEditor::SetCurrentText(std::string_view text) {
  if (EditorHost* host = closed_ ? nullptr : Host()) host->SetText(text);
}

void CInPlaceEditor::EndEdit() {
  // Whoever comes first ends the edit; the editor's own end, the focus
  // leaving and the grid's end-editing all find it closed afterwards.
  if (closed_) return;
  closed_ = true;
  EditorHost* host = Host();
  const std::string text = host ? host->Text() : initialText_;
  const UINT key = lastKey_;
  const KeyMods mods = lastMods_;
  lastKey_ = 0;
  if (host) host->Close();
  grid_->OnEndInPlaceEdit(row_, col_, text, key, mods);
}

void CInPlaceEditor::Abandon() {
  if (closed_) return;
  closed_ = true;
  if (EditorHost* host = Host()) host->Close();
}

// ---- line edit ----

CInPlaceEdit::CInPlaceEdit(CGridCtrl* grid, CRect rect, UINT align, int row, int col, std::string initialText,
                           UINT firstKey)
    : CInPlaceEditor(grid, row, col, rect, std::move(initialText)) {
  EditorHost* host = Host();
  if (!host) return;
  EditSpec spec;
  spec.row = row, spec.col = col, spec.rect = rect, spec.text = initialText_, spec.align = align;
  spec.font = grid->GetDefaultCell(false, false)->GetFontObject();
  host->OpenEdit(spec);
  switch (firstKey) {
    case VK_LBUTTON:
    case VK_RETURN:
      host->CaretToEnd();
      break;
    case VK_BACK:
      host->CaretToEnd();
      host->TypeChar(VK_BACK);
      break;
    case VK_SELECT:
    case VK_TAB:
    case VK_SPACE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      host->SelectAll();
      break;
    default:
      host->SelectAll();
      host->TypeChar(firstKey);
      OnTextChanged();
      break;
  }
}

bool CInPlaceEdit::OnChar(UINT ch, KeyMods mods) {
  if (ch == VK_TAB || ch == VK_RETURN) {
    Finish(ch, mods);
    return true;
  }
  if (ch == VK_ESCAPE) {
    if (EditorHost* host = Host()) host->SetText(initialText_);
    Finish(VK_ESCAPE, mods);
    return true;
  }
  return false;
}

bool CInPlaceEdit::OnKeyDown(UINT key, KeyMods mods) {
  const bool always = key == VK_UP || key == VK_DOWN;
  const bool withCtrl = key == VK_PRIOR || key == VK_NEXT || key == VK_LEFT || key == VK_RIGHT;
  if (always || (withCtrl && mods.ctrl)) {
    Finish(key, mods);
    return true;
  }
  return false;
}

void CInPlaceEdit::OnTextChanged() {
  // The edit grows with its text, up to the grid's right edge; it never shrinks.
  EditorHost* host = Host();
  const TextMetrics* tm = grid_->GetTextMetrics();
  if (!host || !tm || closed_) return;
  const int width = tm->TextExtent(grid_->GetFont(), host->Text() + "  ").cx;
  if (width <= rect_.right - rect_.left) return;
  const int clientRight = grid_->GetClientRect().right;
  const int right = std::min(rect_.left + width, clientRight);
  if (right <= rect_.right) return;
  rect_.right = right;
  host->Move(rect_);
}

// ---- combo list ----

int CInPlaceList::FindPrefix(const std::vector<std::string>& options, const std::string& text) {
  if (text.empty()) return -1;
  for (std::size_t i = 0; i < options.size(); ++i) {
    const std::string& o = options[i];
    if (o.size() < text.size()) continue;
    bool same = true;
    for (std::size_t k = 0; k < text.size() && same; ++k)
      same = std::tolower(static_cast<unsigned char>(o[k])) == std::tolower(static_cast<unsigned char>(text[k]));
    if (same) return int(i);
  }
  return -1;
}

CInPlaceList::CInPlaceList(CGridCtrl* grid, CRect rect, DWORD style, int row, int col, COLORREF fg, COLORREF bk,
                           const std::vector<std::string>& options, std::string initialText, UINT firstKey)
    : CInPlaceEditor(grid, row, col, rect, std::move(initialText)), style_(style), options_(options) {
  wasModified_ = grid->GetModified(row, col);
  gridWasModified_ = grid->GetModified();
  lines_ = std::clamp(int(options_.size()), 4, 15);
  const int cellHeight = rect.bottom - rect.top;
  windowRect_ = rect;
  windowRect_.bottom += grid->Metrics().cyHScroll + lines_ * cellHeight;
  dropWidth_ = ComputeDropWidth();
  EditorHost* host = Host();
  if (!host) return;
  ListSpec spec;
  spec.row = row, spec.col = col, spec.rect = windowRect_, spec.style = style_, spec.options = options_;
  spec.dropDownLines = lines_, spec.dropWidth = dropWidth_, spec.itemHeight = cellHeight;
  spec.current = FindPrefix(options_, initialText_);
  spec.text = spec.current >= 0 ? options_[std::size_t(spec.current)] : initialText_;
  spec.fgColour = fg, spec.bkColour = bk;
  spec.font = grid->GetDefaultCell(false, false)->GetFontObject();
  switch (firstKey) {
    case VK_LBUTTON: case VK_RETURN: case VK_SELECT: case VK_PRIOR: case VK_NEXT:
    case VK_END: case VK_HOME: case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
      break;
    default:
      spec.typing = style_ != CBS_DROPDOWNLIST;
  }
  host->OpenList(spec);
  if (style_ == CBS_DROPDOWNLIST) return;
  switch (firstKey) {
    case VK_LBUTTON:
    case VK_RETURN:
      host->CaretToEnd();
      break;
    case VK_BACK:
      host->CaretToEnd();
      host->TypeChar(VK_BACK);
      break;
    case VK_SELECT:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      host->SelectAll();
      break;
    default:
      host->SelectAll();
      host->TypeChar(firstKey);
      break;
  }
}

int CInPlaceList::ComputeDropWidth() const {
  const TextMetrics* tm = grid_->GetTextMetrics();
  if (!tm) return 0;
  const GridFont& font = grid_->GetFont();
  int widest = 0;
  for (const std::string& o : options_) widest = std::max(widest, tm->TextExtent(font, o).cx);
  const int width = widest + grid_->Metrics().cxVScroll + tm->TextExtent(font, "0").cx;
  return std::min(width, 200);
}

bool CInPlaceList::OnChar(UINT ch, KeyMods mods) {
  if (ch == VK_ESCAPE) {
    EditorHost* host = Host();
    const int restored = std::find(options_.begin(), options_.end(), initialText_) - options_.begin();
    const int index = restored < int(options_.size()) ? restored : -1;
    if (host) {
      host->SetCurrentIndex(index);
      host->SetText(initialText_);
    }
    // A choice already written to the cell is taken back, text and data.
    if (selChanged_) {
      grid_->SetItemText(row_, col_, initialText_);
      grid_->OnComboSelChanged(row_, col_, index);
      grid_->RestoreCellText(row_, col_, initialText_, wasModified_, gridWasModified_);
    }
    Finish(VK_ESCAPE, mods);
    return true;
  }
  if (ch == VK_TAB || ch == VK_RETURN) {
    Finish(VK_RETURN, mods);  // Tab is reported as Return
    return true;
  }
  return false;
}

bool CInPlaceList::OnKeyDown(UINT key, KeyMods mods) {
  const bool nav = key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN || key == VK_LEFT ||
                   key == VK_RIGHT;
  if (nav && mods.ctrl) {
    Finish(key, mods);
    return true;
  }
  return false;
}

void CInPlaceList::OnSelChange(int index) {
  if (index < 0 || index >= int(options_.size())) return;
  selChanged_ = true;
  if (EditorHost* host = Host()) host->SetText(options_[std::size_t(index)]);
  grid_->SetItemText(row_, col_, options_[std::size_t(index)]);
  grid_->OnComboSelChanged(row_, col_, index);
}
