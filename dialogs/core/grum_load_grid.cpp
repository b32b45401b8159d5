#include "dialogs/core/grum_load_grid.h"

#include <cstdlib>

#include "beam/data/limits.h"
#include "dialogs/core/column_fit.h"
#include "dialogs/core/load_rules.h"
#include "platform/loc/loc.h"
#include "platform/msg/msg.h"

namespace gd = grum::dialogs;

namespace {
std::string Tr(const char* text) { return LOC_Translate("ZEP Eingabe", "pendix_i_common", "LoadGrid", text); }
std::string TrGrum(const char* text) { return LOC_Translate("ZEP Eingabe", "pendix_i_grum", "CGrumLoadGrid", text); }
}  // namespace

CGrumLoadGrid::CGrumLoadGrid() { m_bRowHighlight = true; }

const std::vector<CLoad>& CGrumLoadGrid::Loads() const {
  static const std::vector<CLoad> none;
  return data_ ? data_->Lasten : none;
}

std::vector<CLoad>& CGrumLoadGrid::EditLoads() { return data_->Lasten; }

void CGrumLoadGrid::TakeBack() {
  if (!undo_ || !data_) return;
  std::vector<CLoad>& loads = EditLoads();
  const auto i = static_cast<std::size_t>(undo_->index);
  switch (undo_->kind) {
    case Undo::kRestore:
      if (i < loads.size()) loads[i] = std::move(undo_->load);
      break;
    case Undo::kRemove:
      if (i < loads.size()) loads.erase(loads.begin() + undo_->index);
      break;
    case Undo::kReinsert:
      if (i <= loads.size()) loads.insert(loads.begin() + undo_->index, std::move(undo_->load));
      break;
  }
  undo_.reset();
}

void CGrumLoadGrid::InitGrid() {
  SetupGrid(2, gd::kLoadColumns, 1, 1);
  headersSet_ = false;
  static const char* const kHeaders[gd::kColValue0] = {"", "LF", "Lastfälle", "Lasttext", "Typ", "Knoten",
                                                       "dx", "Länge", "eY", "eZ", "Richtung"};
  const auto weights = gd::LoadColumnWeights(true);
  for (int c = 0; c < gd::kLoadColumns; ++c) {
    if (c < gd::kColValue0) SetCenteredText(0, c, c == 0 ? std::string() : Tr(kHeaders[c]));
    SetColumnWeight(c, weights[static_cast<std::size_t>(c)]);
  }
  typeNames_.clear();
  for (int t : gd::ModuleLoadTypes()) typeNames_.push_back(GetLoadTypeName(t));
  for (int c = 0; c < gd::kLoadColumns; ++c)
    if (gd::ModuleHidesColumn(c)) ShowColumn(c, false, false);
  SetLoadTypeHeaders(0);
  AdjustColumnWidths();
}

void CGrumLoadGrid::SetLoadTypeHeaders(int index) {
  int type = 0, d = 1, dir = 2;
  const std::vector<CLoad>& loads = Loads();
  if (index >= 0 && index < static_cast<int>(loads.size())) {
    const CLoad& l = loads[static_cast<std::size_t>(index)];
    type = l.ltype, d = l.bHasDirection, dir = l.direction;
  }
  const auto h = gd::LoadTypeHeaders(type, d != 0, dir);
  // Moving between loads of one type changes no heading: nothing to paint.
  bool same = headersSet_ && GetItemText(0, gd::kColLength) == h[0];
  for (int v = 0; same && v < gd::kLoadValues; ++v)
    same = GetItemText(0, gd::kColValue0 + v) == h[static_cast<std::size_t>(v + 1)];
  if (same) return;
  SetCenteredText(0, gd::kColLength, h[0]);
  for (int v = 0; v < gd::kLoadValues; ++v) SetCenteredText(0, gd::kColValue0 + v, h[static_cast<std::size_t>(v + 1)]);
  headersSet_ = true;
  InvalidateCellRect(CCellRange{0, 0, 0, gd::kLoadColumns - 1});
}

void CGrumLoadGrid::AdjustColumnWidths() {
  if (layoutHeld_) return;
  if (Pasting()) {
    pasteOwed_ = true;
    return;
  }
  CZEPGridCtrl::AdjustColumnWidths();
  gd::FitColumnsToText(*this);
}

void CGrumLoadGrid::InitRow(int row) {
  // Rows added for the loads are formatted as they are filled, and the
  // columns are laid out once the rows are there (SetRowCount), not per row.
  if (!busy_) FormatRow(row);
}

void CGrumLoadGrid::FormatRow(int row) {
  const int i = gd::LoadOfRow(row);
  const std::vector<CLoad>& loads = Loads();
  const CLoad* l = i >= 0 && i < static_cast<int>(loads.size()) ? &loads[static_cast<std::size_t>(i)] : nullptr;
  const int type = l ? l->ltype : 0;
  const bool d = l ? l->bHasDirection != 0 : true;
  SetCellTypeAndFormat(row, gd::kColCase, typeInt, "%ld");
  SetCellTypeAndFormat(row, gd::kColCaseGen, typeText, "");
  SetCellTypeAndFormat(row, gd::kColText, typeText, "");
  SetCellTypeAndFormat(row, gd::kColType, typeDropList, "");
  SetComboOptions(row, gd::kColType, &typeNames_);
  SetCellTypeAndFormat(row, gd::kColNode, typeDropList, "");
  SetComboOptions(row, gd::kColNode, &nodeNames_);
  SetCellTypeAndFormat(row, gd::kColOffset, typeCDouble, "%.2lf m");
  SetCellTypeAndFormat(row, gd::kColLength, typeCDouble, "%.2lf m");
  SetCellTypeAndFormat(row, gd::kColEy, typeCDouble, "%.1lf cm");
  SetCellTypeAndFormat(row, gd::kColEz, typeCDouble, "%.1lf cm");
  SetCellTypeAndFormat(row, gd::kColDirection, typeText, "");
  for (int v = 0; v < gd::kLoadValues; ++v) {
    std::string f = gd::ValueFormat(type, d, v);
    SetCellTypeAndFormat(row, gd::kColValue0 + v, typeCDouble, f.empty() ? "%.2lf" : f);
  }
  for (int c = 1; c < gd::kLoadColumns; ++c) SetCellReadOnly(row, c, false);
  SetCellReadOnly(row, gd::kColCaseGen, true);
}

void CGrumLoadGrid::FillRow(int row) {
  const bool was = busy_;
  busy_ = true;
  FormatRow(row);
  const int i = gd::LoadOfRow(row);
  if (i < 0 || i >= static_cast<int>(Loads().size())) {
    // The entry row starts empty.
    for (int c = 1; c < gd::kLoadColumns; ++c) {
      if (GetPreDefCellType(row, c) == typeCDouble) SetCDouble(row, c, CDouble());
      SetText(row, c, "");
    }
    busy_ = was;
    return;
  }
  const CLoad& l = Loads()[static_cast<std::size_t>(i)];
  SetInt(row, gd::kColCase, l.lc);
  SetText(row, gd::kColCaseGen, l.LCGen.text);
  SetText(row, gd::kColText, l.desc);
  const int offered = gd::OfferedTypeIndex(l.ltype);
  if (offered >= 0) SetComboIndex(row, gd::kColType, offered);
  else SetComboText(row, gd::kColType, GetLoadTypeName(l.ltype));
  SetComboIndex(row, gd::kColNode, l.node);
  SetCDouble(row, gd::kColOffset, l.offset);
  SetCDouble(row, gd::kColLength, l.length);
  SetCDouble(row, gd::kColEy, l.ey);
  SetCDouble(row, gd::kColEz, l.ez);
  SetText(row, gd::kColDirection, GetLoadDirectionName(l.direction));
  for (int v = 0; v < gd::kLoadValues; ++v) SetCDouble(row, gd::kColValue0 + v, l.Value(v));
  // Cells the type does not use are read-only and empty.
  for (int c = gd::kColNode; c < gd::kLoadColumns; ++c) {
    if (gd::IsEditableCell(l.ltype, l.bHasDirection != 0, c)) continue;
    SetCellReadOnly(row, c, true);
    SetText(row, c, "");
  }
  SetCellReadOnly(row, gd::kColCaseGen, true);
  busy_ = was;
}

void CGrumLoadGrid::BuildContextMenu(int row) {
  RemoveAllMenuItems();
  const int n = static_cast<int>(Loads().size());
  if (n < 1) return;
  const CCellRange range{1, 0, n, gd::kLoadColumns - 1};
  AddMenuItemForRange(range, Tr("Last löschen").c_str(), kCmdDeleteLoad, 0);
  AddMenuItemForRange(range, Tr("Last kopieren").c_str(), kCmdCopyLoad, 0);
  if (!takeOver_ || !gd::IsLoadRow(row, n)) return;
  // Offered on the distance, length and value cells the load's type uses.
  const std::string text = Tr("Lastübernahme");
  const CLoad& l = Loads()[static_cast<std::size_t>(gd::LoadOfRow(row))];
  for (const auto& [first, last] : {std::pair<int, int>{gd::kColOffset, gd::kColEz},
                                    std::pair<int, int>{gd::kColValue0, gd::kLoadColumns - 1}}) {
    for (int c = first; c <= last;) {
      if (!gd::IsEditableCell(l.ltype, l.bHasDirection != 0, c)) {
        ++c;
        continue;
      }
      int end = c;
      while (end + 1 <= last && gd::IsEditableCell(l.ltype, l.bHasDirection != 0, end + 1)) ++end;
      const CCellRange cells{row, c, row, end};
      AddMenuItemForRange(cells, "Separator", 0, 0);
      AddMenuItemForRange(cells, text.c_str(), kCmdTakeOver, 0);
      c = end + 1;
    }
  }
}

void CGrumLoadGrid::ExchangeData(bool save) {
  if (!data_) return;
  if (save) {
    int row = -1, col = -1;
    if (GetFocusCell(row, col) && gd::IsLoadRow(row, static_cast<int>(Loads().size())) && TakeOver(row, col))
      Validate(col == gd::kColCase, gd::LoadOfRow(row));
    return;
  }
  undo_.reset();
  for (CLoad& l : EditLoads()) l.SetParser(&data_->m_Parser);
  const std::vector<double> x = gd::NodePositions(data_->FeldLaengen);
  nodeNames_.clear();
  for (std::size_t k = 0; k < x.size(); ++k) nodeNames_.push_back(gd::NodeCaption(static_cast<int>(k), x[k]));
  const int n = static_cast<int>(Loads().size());
  // Thousands of rows: each is formatted once as it is filled, and the
  // columns are fitted once to the filled rows and the final headings.
  const bool was = busy_;
  busy_ = layoutHeld_ = true;
  SetRowCount(gd::LoadRowCount(n));
  busy_ = was;
  for (int r = 1; r <= n + 1; ++r) FillRow(r);
  BuildContextMenu();
  int row = -1, col = -1;
  SetLoadTypeHeaders(GetFocusCell(row, col) ? gd::LoadOfRow(row) : 0);
  layoutHeld_ = false;
  AdjustColumnWidths();
  FollowLoadCases(false);
}

void CGrumLoadGrid::OnPasteEnded() {
  OnPasteLineEnded(-1);
  CZEPGridCtrl::OnPasteEnded();
  if (!pasteOwed_ || !data_) return;
  pasteOwed_ = false;
  AdjustColumnWidths();
  data_->Draw2D(0);
  data_->Draw3D(1);
  Invalidate();
}

void CGrumLoadGrid::OnRButtonUp(CPoint p) {
  // The take-over entries are those of the row under the pointer: built
  // when asked for, not for every row of the table after each change.
  BuildContextMenu(GetCellFromPt(p, true).row);
  CZEPGridCtrl::OnRButtonUp(p);
}

bool CGrumLoadGrid::TakeOver(int row, int col) {
  CLoad& l = EditLoads()[static_cast<std::size_t>(gd::LoadOfRow(row))];
  CLoad before = l;
  switch (col) {
    case gd::kColCase: {
      const int lc = GetInt(row, col);
      if (const std::string problem = gd::LoadCaseProblem(lc); !problem.empty()) {
        MessageBox(problem, "", MB_OK | MB_ICONWARNING);
        FillRow(row);
        return false;
      }
      l.lc = lc;
      break;
    }
    case gd::kColText: l.desc = GetItemText(row, col); break;
    case gd::kColType: {
      const int type = gd::OfferedTypeAt(GetComboIndex(row, col));
      if (type >= 0 && type != l.ltype) {
        l.ltype = type;
        if (type == 11) l.val0 = gd::kSelfWeightValue;
      }
      break;
    }
    case gd::kColNode: {
      const int node = GetComboIndex(row, col);
      if (node >= 0) l.node = node;
      break;
    }
    case gd::kColOffset: l.offset = GetCDouble(row, col); break;
    case gd::kColLength: l.length = GetCDouble(row, col); break;
    case gd::kColEy: l.ey = GetCDouble(row, col); break;
    case gd::kColEz: l.ez = GetCDouble(row, col); break;
    default:
      if (col >= gd::kColValue0 && col < gd::kLoadColumns) l.Value(col - gd::kColValue0) = GetCDouble(row, col);
      break;
  }
  const bool changed = !(l == before) || l.desc != before.desc;
  // A load just added keeps its undo (removing it takes back the edit too).
  if (changed && !undo_) undo_ = Undo{Undo::kRestore, gd::LoadOfRow(row), std::move(before)};
  return changed;
}

void CGrumLoadGrid::Validate(bool growOnly, int editedLoad) {
  const std::string problem = gd::LoadProblem(Loads(), data_->FeldLaengen);
  if (!problem.empty()) {
    MessageBox(problem, "", MB_OK | MB_ICONWARNING);
    TakeBack();
    ExchangeData(false);  // the data's loads again: the refused change is dropped
    return;
  }
  // With as many loads as before only the row of the changed load is filled
  // again: a position of thousands of loads would refill them all per cell.
  // So for a load added in the entry row, whose row is there and filled.
  const int n = static_cast<int>(Loads().size());
  const bool appended = undo_ && undo_->kind == Undo::kRemove && undo_->index == n - 1 &&
                        GetRowCount() == gd::LoadRowCount(n);
  if (appended) editedLoad = n - 1;
  const bool sameCount = !undo_ || undo_->kind == Undo::kRestore || appended;
  undo_.reset();
  std::vector<int> changed;
  if (sameCount) {
    if (editedLoad >= 0 && editedLoad < n) {
      changed.push_back(editedLoad);
    } else {
      for (int i = 0; i < n; ++i) changed.push_back(i);
    }
  }
  modified_ = true;
  FollowLoadCases(growOnly);
  if (Pasting()) {
    pasteOwed_ = true;
  } else {
    data_->Draw2D(0);
    data_->Draw3D(1);
  }
  if (!sameCount) {
    ExchangeData(false);
    return;
  }
  for (int i : changed) {
    FillRow(gd::RowOfLoad(i));
    InvalidateCellRect(CCellRange{gd::RowOfLoad(i), 0, gd::RowOfLoad(i), gd::kLoadColumns - 1});
  }
  if (appended) {
    BuildContextMenu();
    InvalidateCellRect(CCellRange{gd::RowOfLoad(n), 0, gd::RowOfLoad(n), gd::kLoadColumns - 1});
  }
  int row = -1, col = -1;
  SetLoadTypeHeaders(GetFocusCell(row, col) ? gd::LoadOfRow(row) : 0);
  FollowLoadCases(false);
}

void CGrumLoadGrid::FollowLoadCases(bool growOnly) {
  if (gd::FollowLoadCaseCount(*data_, growOnly) && loadCasesChanged_) loadCasesChanged_();
}

void CGrumLoadGrid::OnCellChanged(int row, int col, int type) {
  if (busy_ || !data_) return;
  const int n = static_cast<int>(Loads().size());
  if (gd::IsEntryRow(row, n)) {
    bool holds = false;
    switch (type) {
      case typeDropList: holds = GetComboIndex(row, col) >= 0; break;
      case typeInt: holds = GetInt(row, col) != 0; break;
      default: holds = !GetItemText(row, col).empty(); break;
    }
    if (!holds) {
      FillRow(row);
      return;
    }
    // A load case the calculation cannot hold adds no load.
    if (const std::string problem = type == typeInt && col == gd::kColCase ? gd::LoadCaseProblem(GetInt(row, col))
                                                                         : std::string();
        !problem.empty()) {
      MessageBox(problem, "", MB_OK | MB_ICONWARNING);
      FillRow(row);
      return;
    }
    // No more loads than a position can be read back with.
    if (n >= grum::beam::data::kMaxLoads) {
      RefuseRow(gd::LoadLimitMessage());
      FillRow(row);
      return;
    }
    // Keep what was typed, give the row the new load's defaults, put it back.
    const std::string text = type == typeCDouble ? EditText(row, col) : GetItemText(row, col);
    const CDouble value = GetCDouble(row, col);
    CLoad added = gd::NewLoadDefaults(n > 0 ? &Loads().back() : nullptr);
    added.SetParser(&data_->m_Parser);
    EditLoads().push_back(added);
    undo_ = Undo{Undo::kRemove, n, CLoad()};
    AddRow();
    FillRow(row);
    FillRow(row + 1);
    busy_ = true;
    if (type == typeCDouble) SetCDouble(row, col, value);
    else if (type == typeInt) SetInt(row, col, std::atoi(text.c_str()));
    else SetText(row, col, text);
    busy_ = false;
    TakeOver(row, col);
    ValidateEdit(true, n);
    return;
  }
  if (gd::IsLoadRow(row, n) && TakeOver(row, col)) ValidateEdit(col == gd::kColCase, gd::LoadOfRow(row));
}

void CGrumLoadGrid::ValidateEdit(bool growOnly, int editedLoad) {
  if (!Pasting()) return Validate(growOnly, editedLoad);
  lineOwed_ = true;
  lineLoad_ = editedLoad;
  lineGrowOnly_ = lineGrowOnly_ || growOnly;
  // What the rest of the line needs of the load's row: its cells for the type.
  FillRow(gd::RowOfLoad(editedLoad));
}

void CGrumLoadGrid::OnPasteLineEnded(int) {
  if (!lineOwed_ || !data_) return;
  lineOwed_ = false;
  const bool grow = lineGrowOnly_;
  lineGrowOnly_ = false;
  Validate(grow, lineLoad_);
}

void CGrumLoadGrid::OnComboSelChanged(int row, int col, int) { OnCellChanged(row, col, typeDropList); }

void CGrumLoadGrid::OnContextMenuCommand(int row, int col, UINT id) {
  const int i = gd::LoadOfRow(row);
  if (!data_ || i < 0 || i >= static_cast<int>(Loads().size())) return;
  if (id == kCmdTakeOver) {
    TakeOverValue(row, col);
    return;
  }
  std::vector<CLoad>& loads = EditLoads();
  if (id == kCmdDeleteLoad) {
    undo_ = Undo{Undo::kReinsert, i, std::move(loads[static_cast<std::size_t>(i)])};
    loads.erase(loads.begin() + i);
  } else if (id == kCmdCopyLoad) {
    if (static_cast<int>(loads.size()) >= grum::beam::data::kMaxLoads) {
      RefuseRow(gd::LoadLimitMessage());
      return;
    }
    loads.insert(loads.begin() + i + 1, CLoad(loads[static_cast<std::size_t>(i)]));
    undo_ = Undo{Undo::kRemove, i + 1, CLoad()};
  } else {
    return;
  }
  Validate(false);
}

void CGrumLoadGrid::OnSelectingCell(int row, int col) {
  CZEPGridCtrl::OnSelectingCell(row, col);
  if (!gd::IsLoadRow(row, static_cast<int>(Loads().size()))) return;
  SetLoadTypeHeaders(gd::LoadOfRow(row));
  HighlightRow(row);
}

void CGrumLoadGrid::TakeOverValue(int row, int col) {
  const bool offered = (col >= gd::kColOffset && col <= gd::kColEz) || (col >= gd::kColValue0 && col < gd::kLoadColumns);
  if (!takeOver_ || !offered) return;
  ExchangeData(true);  // the edit in progress first
  // A cell the load's type does not use takes no value: nothing is offered.
  if (!gd::IsLoadRow(row, static_cast<int>(Loads().size())) || !IsCellEditable(row, col)) return;
  const std::string name = takeOver_();
  if (name.empty()) return;
  // The name as the cell's formula, through the same path as typed text.
  CommitCellText(row, col, name);
  SelectCell(row, col);
  if (takeOverRefresh_) takeOverRefresh_();
}
