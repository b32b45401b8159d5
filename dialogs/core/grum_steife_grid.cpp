#include "dialogs/core/grum_steife_grid.h"

#include "platform/loc/loc.h"
#include "platform/msg/msg.h"

namespace {
std::string Tr(const char* text) {
  return LOC_Translate("ZEP Eingabe", "pendix_i_grum", "CGrumSteifeBettungGrid", text);
}
}  // namespace

using grum::dialogs::kMaxLayers;

CGrumSteifeBettungGrid::CGrumSteifeBettungGrid() {
  m_bGroupHeader = true;
  m_bRowHighlight = true;
  for (int i = 0; i < grum::dialogs::kSoilCount; ++i) soils_.push_back(grum::dialogs::SoilListText(i));
}

void CGrumSteifeBettungGrid::InitGrid() {
  SetupGrid(2, kColCount, 1, 0);
  static const char* const kHeaders[kColCount] = {"Nr.", "Schichttiefe [z]", "Steifeziffer Es", "gewählt Es"};
  static const int kWeights[kColCount] = {7, 23, 40, 30};
  for (int c = 0; c < kColCount; ++c) {
    SetCenteredText(0, c, Tr(kHeaders[c]));
    SetColumnWeight(c, kWeights[c]);
  }
  SetGroupTitle(0, Tr("Bodenschichten unter dem Bauwerk (max. 10)").c_str());
  AdjustColumnWidths();
}

void CGrumSteifeBettungGrid::InitRow(int row) {
  if (row < 1 || row >= GetRowCount()) return;
  SetCellTypeAndFormat(row, kColNr, typeInt, "%ld");
  SetCellTypeAndFormat(row, kColTiefe, typeDouble, "%.1lf [m]");
  SetCellTypeAndFormat(row, kColBoden, typeDropList, "");
  SetComboOptions(row, kColBoden, &soils_);
  SetCellTypeAndFormat(row, kColEs, typeDouble, "%.1lf [kN/m²]");
  SetInt(row, kColNr, row);
  SetCellReadOnly(row, kColNr, true);
}

void CGrumSteifeBettungGrid::FillFromData(bool save) {
  if (save || layers_ == nullptr) return;
  filling_ = true;
  layers_->EnsureDefault();
  const int n = layers_->Count();
  // The entry row only while another layer fits.
  const int rows = n < kMaxLayers ? n + 2 : n + 1;
  SetRowCount(1);
  SetRowCount(rows);
  for (int i = 0; i < n; ++i) {
    InitRow(i + 1);
    SetDouble(i + 1, kColTiefe, layers_->depth[i]);
    SetComboIndex(i + 1, kColBoden, layers_->soil[i]);
    SetDouble(i + 1, kColEs, layers_->es[i]);
  }
  if (n < kMaxLayers) {
    InitRow(n + 1);
    SetText(n + 1, kColTiefe, "");
    SetComboIndex(n + 1, kColBoden, layers_->soil[n]);
    SetText(n + 1, kColEs, "");
    SetCellReadOnly(n + 1, kColEs, true);
  }
  RemoveAllMenuItems();
  AddMenuItemForRange(CCellRange{1, 0, n, kColCount - 1}, Tr("Zeile löschen").c_str(), kCmdDelete, 0);
  filling_ = false;
  Invalidate();
}

void CGrumSteifeBettungGrid::OnCellChanged(int row, int col, int /*type*/) {
  if (filling_ || layers_ == nullptr || row < 1 || row > kMaxLayers || row >= GetRowCount()) return;
  const int k = row - 1;
  std::string error;
  if (col == kColTiefe)
    error = layers_->SetDepth(k, GetDouble(row, kColTiefe), GetComboIndex(row, kColBoden));
  else if (col == kColEs)
    error = layers_->SetEs(k, GetDouble(row, kColEs));
  if (!error.empty()) MessageBox(error, "", MB_OK | MB_ICONWARNING);
  FillFromData(false);
  SetFocusCell(row, col);
}

// The list reports its choice while it is open: the row is updated in
// place, the table is refilled only by the other cells.
void CGrumSteifeBettungGrid::OnComboSelChanged(int row, int col, int index) {
  if (filling_ || layers_ == nullptr || col != kColBoden || row < 1 || row > kMaxLayers) return;
  const int k = row - 1;
  layers_->SetSoil(k, index);
  if (k < layers_->Count()) SetDouble(row, kColEs, layers_->es[k]);
}

void CGrumSteifeBettungGrid::OnContextMenuCommand(int row, int /*col*/, UINT id) {
  if (id != kCmdDelete || layers_ == nullptr) return;
  layers_->Delete(row - 1);
  FillFromData(false);
}
