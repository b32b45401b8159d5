#include "dialogs/core/grum_load_grid.h"

#include <algorithm>
#include <cstdlib>

#include "beam/data/limits.h"
#include "dialogs/core/column_fit.h"
#include "dialogs/core/load_rules.h"
#include "platform/loc/loc.h"
#include "platform/msg/msg.h"

namespace gd = grum::dialogs;

namespace {
std::string Tr(const char* text) { return LOC_Translate("ZEP Eingabe", "pendix_i_common", "LoadGrid", text); }
}  // namespace

CGrumLoadGrid::CGrumLoadGrid() {
  for (int t : gd::ModuleLoadTypes()) OfferLoadType(t, true);
  SetNumericLoadCase(true);
  // The calculation takes every load as vertical, with or without a stored direction.
  SetVerticalOnly(true);
  SetHeader(gd::kColCase, Tr("LF"));
}

std::vector<CLoad>& CGrumLoadGrid::EditLoads() {
  if (data_) return data_->Lasten;
  none_.clear();
  return none_;
}

void CGrumLoadGrid::InitNewRow(int index) {
  std::vector<CLoad>& loads = EditLoads();
  if (index < 0 || index >= static_cast<int>(loads.size())) return;
  CLoad& l = loads[static_cast<std::size_t>(index)];
  l = gd::NewLoadDefaults(index > 0 ? &loads[static_cast<std::size_t>(index - 1)] : nullptr);
  if (data_) l.SetParser(&data_->m_Parser);
}

void CGrumLoadGrid::Refresh() {
  if (takeOverRefresh_) takeOverRefresh_();
}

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
  CLoadGrid::InitGrid();
  for (int c = 0; c < gd::kLoadColumns; ++c)
    if (gd::ModuleHidesColumn(c)) ShowColumn(c, false, false);
  AdjustColumnWidths();
}

void CGrumLoadGrid::AdjustColumnWidths() {
  if (layoutHeld_) return;
  if (Pasting()) {
    pasteOwed_ = true;
    return;
  }
  CZEPGridCtrl::AdjustColumnWidths();
  if (widening_) return;
  gd::FitColumnsToText(*this);
  // The fit measures the first rows only: a row widened since (a load given
  // another type far down the table) keeps its columns wide enough.
  bool raised = false;
  for (int c = 0; c < GetColumnCount() && c < static_cast<int>(rowFloor_.size()); ++c)
    if (rowFloor_[static_cast<std::size_t>(c)] > GetColumnMinWidth(c)) {
      SetColumnMinWidth(c, rowFloor_[static_cast<std::size_t>(c)]);
      raised = true;
    }
  if (raised) CZEPGridCtrl::AdjustColumnWidths();
}

bool CGrumLoadGrid::WidenForRow(int row) {
  // The least widths it sets must not be fitted back to the sample meanwhile.
  widening_ = true;
  const bool grew = gridfit::WidenColumnsForRow(*this, row);
  widening_ = false;
  if (!grew) return false;
  rowFloor_.resize(static_cast<std::size_t>(GetColumnCount()), 0);
  for (int c = 0; c < GetColumnCount(); ++c)
    rowFloor_[static_cast<std::size_t>(c)] = std::max(rowFloor_[static_cast<std::size_t>(c)], GetColumnMinWidth(c));
  return true;
}

void CGrumLoadGrid::ExchangeData(bool save) {
  if (!data_) return;
  if (save) {
    if (rowsOwed_) return;
    int row = -1, col = -1;
    if (GetFocusCell(row, col) && gd::IsLoadRow(row, static_cast<int>(Loads().size())) && StoreCell(row, col))
      Validate(col == gd::kColCase, gd::LoadOfRow(row));
    return;
  }
  undo_.reset();
  // A reload of the same loads (after a calculation, a page switch) keeps
  // the change Ctrl+Z takes back.
  if (lastChange_ && (lastChange_->loads != Loads().size() || lastChange_->fields != data_->FeldLaengen.size()))
    lastChange_.reset();
  for (CLoad& l : EditLoads()) l.SetParser(&data_->m_Parser);
  rowsOwed_ = true;
  if (!rowsHeld_) FillRows();
  // Showing the loads changes no load case: a load case without loads
  // stays (only one a load names beyond the count is added).
  FollowLoadCases(true);
}

void CGrumLoadGrid::FillOwedRows() {
  if (rowsOwed_ && data_) FillRows();
}

void CGrumLoadGrid::FillRows() {
  rowsOwed_ = false;
  SetNodeList("%d (x=%.2lf m)", gd::NodePositions(data_->FeldLaengen));
  const int n = static_cast<int>(Loads().size());
  // Thousands of rows: each is formatted once as it is filled, and the
  // columns are fitted once to the filled rows and the final headings.
  const bool was = busy_;
  busy_ = layoutHeld_ = true;
  const bool rowsKept = GetRowCount() == gd::LoadRowCount(n);
  SetRowCount(gd::LoadRowCount(n));
  busy_ = was;
  FillLoadRows(rowsKept);
  BuildContextMenu();
  int row = -1, col = -1;
  SetLoadTypeHeaders(GetFocusCell(row, col) ? gd::LoadOfRow(row) : 0);
  layoutHeld_ = false;
  AdjustColumnWidths();
}

void CGrumLoadGrid::OnPasteEnded() {
  OnPasteLineEnded(-1, true);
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

bool CGrumLoadGrid::StoreCell(int row, int col) {
  const int i = gd::LoadOfRow(row);
  if (!data_ || i < 0 || i >= static_cast<int>(Loads().size())) return false;
  if (col == gd::kColCase) {
    if (const std::string problem = gd::LoadCaseProblem(GetInt(row, col)); !problem.empty()) {
      MessageBox(problem, "", MB_OK | MB_ICONWARNING);
      NoteCellRefused();
      FillRow(row);
      return false;
    }
  }
  CLoad before = Loads()[static_cast<std::size_t>(i)];
  const bool changed = CLoadGrid::StoreCell(row, col);
  // A load just added keeps its undo (removing it takes back the edit too).
  if (changed && !undo_) undo_ = Undo{Undo::kRestore, i, std::move(before)};
  return changed;
}

bool CGrumLoadGrid::Validate(bool growOnly, int editedLoad) {
  // Only the load the change touched is checked: another load that cannot
  // stand (its field removed) must not block this one's repair, nor the
  // deletion of any load.
  const bool deletion = undo_ && undo_->kind == Undo::kReinsert;
  std::string problem =
      deletion ? std::string()
      : editedLoad >= 0 ? gd::LoadRowProblem(Loads(), static_cast<std::size_t>(editedLoad), data_->FeldLaengen)
                        : gd::LoadProblem(Loads(), data_->FeldLaengen);
  // No more loads on a field than the calculation holds there.
  if (problem.empty() && !deletion && editedLoad >= 0) {
    const CLoad* before = undo_ && undo_->kind == Undo::kRestore ? &undo_->load : nullptr;
    problem = gd::LoadLimitProblem(*data_, Loads(), static_cast<std::size_t>(editedLoad), before);
  }
  if (!problem.empty()) {
    MessageBox(problem, "", MB_OK | MB_ICONWARNING);
    TakeBackAndShow();  // the data's loads again: the refused change is dropped
    return false;
  }
  // With as many loads as before only the row of the changed load is filled
  // again: a position of thousands of loads would refill them all per cell.
  // So for a load added in the entry row, whose row is there and filled.
  const int n = static_cast<int>(Loads().size());
  const bool appended = undo_ && undo_->kind == Undo::kRemove && undo_->index == n - 1 &&
                        GetRowCount() == gd::LoadRowCount(n);
  if (appended) editedLoad = n - 1;
  const bool sameCount = !undo_ || undo_->kind == Undo::kRestore || appended;
  if (undo_ && !Pasting()) {
    lastChange_ = LastChange{std::move(*undo_), data_->maxLF, data_->LKErstellen, Loads().size(),
                             data_->FeldLaengen.size(), std::nullopt};
    const int at = lastChange_->undo.index;
    if (lastChange_->undo.kind == Undo::kRestore && at >= 0 && at < n)
      lastChange_->placed.emplace(Loads()[static_cast<std::size_t>(at)].node, Loads()[static_cast<std::size_t>(at)].offset);
  } else {
    lastChange_.reset();
  }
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
    return true;
  }
  for (int i : changed) {
    FillRow(gd::RowOfLoad(i));
    // Another type shows other values, units and a longer name.
    if (!Pasting() && WidenForRow(gd::RowOfLoad(i))) Invalidate();
    InvalidateCellRect(CCellRange{gd::RowOfLoad(i), 0, gd::RowOfLoad(i), gd::kLoadColumns - 1});
  }
  if (appended) {
    BuildContextMenu();
    InvalidateCellRect(CCellRange{gd::RowOfLoad(n), 0, gd::RowOfLoad(n), gd::kLoadColumns - 1});
  }
  int row = -1, col = -1;
  SetLoadTypeHeaders(GetFocusCell(row, col) ? gd::LoadOfRow(row) : 0);
  FollowLoadCases(false);
  return true;
}

void CGrumLoadGrid::TakeBackAndShow() {
  const std::optional<Undo::Kind> kind = undo_ ? std::optional<Undo::Kind>(undo_->kind) : std::nullopt;
  const int index = undo_ ? undo_->index : -1;
  TakeBack();
  const int n = static_cast<int>(Loads().size());
  if (kind == Undo::kRemove && index == n) {
    // A load added behind the last one goes again: its row becomes the entry row.
    const bool was = busy_;
    busy_ = true;
    SetRowCount(gd::LoadRowCount(n));
    busy_ = was;
    FillRow(gd::RowOfLoad(n));
    BuildContextMenu();
    Invalidate();
  } else if (kind == Undo::kRestore && index >= 0 && index < n) {
    FillRow(gd::RowOfLoad(index));
    InvalidateCellRect(CCellRange{gd::RowOfLoad(index), 0, gd::RowOfLoad(index), gd::kLoadColumns - 1});
  } else {
    ExchangeData(false);
  }
}

bool CGrumLoadGrid::TakeBackLastChange() {
  if (!lastChange_ || !data_ || Pasting()) return false;
  LastChange change = std::move(*lastChange_);
  lastChange_.reset();
  const Undo::Kind kind = change.undo.kind;
  const int index = change.undo.index;
  std::optional<CLoad> now;
  if (kind == Undo::kRestore && index >= 0 && index < static_cast<int>(Loads().size()))
    now = Loads()[static_cast<std::size_t>(index)];
  if (now && change.placed && (now->node != change.placed->first || !(now->offset == change.placed->second))) {
    MessageBox(Tr("Zeile") + " " + std::to_string(gd::RowOfLoad(index)) + ": " +
                   Tr("Die Änderung wird nicht rückgängig gemacht: Die Last ist seither verschoben worden."),
               "", MB_OK | MB_ICONWARNING);
    return true;
  }
  undo_ = std::move(change.undo);
  TakeBack();
  // The system may have changed since (a field shortened, its loads cut):
  // a load it cannot carry is not brought back.
  if (kind != Undo::kRemove) {
    if (const std::string problem = gd::LoadRowProblem(Loads(), static_cast<std::size_t>(index), data_->FeldLaengen);
        !problem.empty()) {
      std::vector<CLoad>& loads = EditLoads();
      if (now) loads[static_cast<std::size_t>(index)] = std::move(*now);
      else if (kind == Undo::kReinsert && index < static_cast<int>(loads.size())) loads.erase(loads.begin() + index);
      MessageBox(Tr("Die Änderung wird nicht rückgängig gemacht: Das System hat sich seither geändert und trägt "
                    "diese Last nicht.") +
                     "\n" + problem,
                 "", MB_OK | MB_ICONWARNING);
      return true;
    }
  }
  const bool casesChanged = data_->maxLF != change.maxLF;
  data_->maxLF = change.maxLF;
  data_->LKErstellen = change.LKErstellen;
  // Combinations formed since the change (the action dialog) were formed
  // for the count taken back: they are due again, as after any change of it.
  if (casesChanged && data_->LKErstellen == 0 && !data_->lkData.results.empty() &&
      data_->HighestLoadCaseInCombinations() != data_->maxLF)
    data_->LKErstellen = CGrumData::kLoadCaseCountChanged;
  if (casesChanged && loadCasesChanged_) loadCasesChanged_();
  modified_ = true;
  ExchangeData(false);
  data_->Draw2D(0);
  data_->Draw3D(1);
  return true;
}

void CGrumLoadGrid::FollowLoadCases(bool growOnly) {
  if (gd::FollowLoadCaseCount(*data_, growOnly) && loadCasesChanged_) loadCasesChanged_();
}

void CGrumLoadGrid::OnCellChanged(int row, int col, int type) {
  if (busy_ || !data_) return;
  const int n = static_cast<int>(Loads().size());
  if (gd::IsEntryRow(row, n)) {
    const bool holds = EntryCellHolds(row, col, type);
    // Reading a list cell ends its open edit, whose commit has then added
    // the load already (a letter typed into the list chooses while it is open).
    if (static_cast<int>(Loads().size()) != n) return;
    if (!holds) {
      // Typed, a 0 adds nothing; pasted, it is the load case of a line that
      // must not become a load of another one.
      if (Pasting() && type == typeInt && col == gd::kColCase) {
        MessageBox(gd::LoadCaseProblem(GetInt(row, col)), "", MB_OK | MB_ICONWARNING);
        NoteCellRefused();
      }
      FillRow(row);
      return;
    }
    // A load case the calculation cannot hold adds no load.
    if (const std::string problem = type == typeInt && col == gd::kColCase ? gd::LoadCaseProblem(GetInt(row, col))
                                                                         : std::string();
        !problem.empty()) {
      MessageBox(problem, "", MB_OK | MB_ICONWARNING);
      NoteCellRefused();
      FillRow(row);
      return;
    }
    // No more loads than a position can be read back with.
    if (n >= grum::beam::data::kMaxLoads) {
      RefuseRow(gd::LoadLimitMessage());
      FillRow(row);
      return;
    }
    AddLoadFromEntryRow(row, col, type);
    undo_ = Undo{Undo::kRemove, n, CLoad()};
    StoreCell(row, col);
    ValidateEdit(true, n);
    return;
  }
  if (gd::IsLoadRow(row, n) && StoreCell(row, col)) ValidateEdit(col == gd::kColCase, gd::LoadOfRow(row));
}

void CGrumLoadGrid::ValidateEdit(bool growOnly, int editedLoad) {
  if (!Pasting()) {
    Validate(growOnly, editedLoad);
    return;
  }
  lineOwed_ = true;
  lineLoad_ = editedLoad;
  lineGrowOnly_ = lineGrowOnly_ || growOnly;
  // What the rest of the line needs of the load's row: its cells for the type.
  FillRow(gd::RowOfLoad(editedLoad));
}

bool CGrumLoadGrid::OnPasteLineEnded(int, bool cellsTaken) {
  if (!lineOwed_ || !data_) return cellsTaken;
  lineOwed_ = false;
  const bool grow = lineGrowOnly_;
  lineGrowOnly_ = false;
  if (!cellsTaken) {
    // A cell was refused: what the line's other cells changed goes too.
    TakeBackAndShow();
    return false;
  }
  return Validate(grow, lineLoad_);
}

int CGrumLoadGrid::NextPasteRow(int row, bool taken) const {
  if (!taken && gd::IsEntryRow(row, static_cast<int>(Loads().size()))) return row;
  return row + 1;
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
    Validate(false, i + 1);
    return;
  } else {
    return;
  }
  Validate(false);
}
