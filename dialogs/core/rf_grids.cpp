#include "dialogs/core/rf_grids.h"

#include <algorithm>
#include <cmath>

#include "dialogs/core/rf_rules.h"
#include "platform/loc/loc.h"
#include "platform/msg/msg.h"

namespace gd = grum::dialogs;

namespace {

std::string TrRebar(const char* text) { return LOC_Translate("ZEP Eingabe", "pendix_i_common", "RFRebarGrid", text); }
std::string TrStirrup(const char* text) {
  return LOC_Translate("ZEP Eingabe", "pendix_i_common", "RFStirrupGrid", text);
}

constexpr double kTol = CRFData::kPosTol;

// A formula typed anew is judged at once, whatever it gives: one that gives
// no number must not wait to be stored unseen.
bool Moved(const CDouble& a, const CDouble& b) {
  if (a.IsFormula() != b.IsFormula() || (a.IsFormula() && a.m_sFormula != b.m_sFormula)) return true;
  return std::fabs(a.GetValue() - b.GetValue()) > kTol;
}

std::vector<std::string> BarNames() {
  std::vector<std::string> out;
  for (const CRFData::CDiameter& d : CRFData::BarCatalogue()) out.push_back(d.name);
  return out;
}

// The catalogue entry of a diameter, -1 when the catalogue has none.
int BarIndex(int ds) {
  const auto& bars = CRFData::BarCatalogue();
  for (std::size_t i = 0; i < bars.size(); ++i)
    if (bars[i].ds == ds) return static_cast<int>(i);
  return -1;
}

// The diameter a drop list shows: its catalogue entry, or a diameter the
// catalogue does not know, kept as it was (never replaced by another bar).
int ChosenDiameter(CZEPGridCtrl& grid, int row, int col, int kept) {
  const auto& bars = CRFData::BarCatalogue();
  const int i = grid.GetComboIndex(row, col);
  if (i >= 0 && i < static_cast<int>(bars.size())) return bars[static_cast<std::size_t>(i)].ds;
  if (kept > 0) return kept;
  return bars.empty() ? 0 : bars.front().ds;
}

void ShowDiameter(CZEPGridCtrl& grid, int row, int col, int ds) {
  const int i = BarIndex(ds);
  if (i >= 0) grid.SetComboIndex(row, col, i);
  else grid.SetComboText(row, col, std::to_string(ds));
}

void ApplyPairRule(CZEPGridCtrl& grid, int row, int col, int autoA, int valueA, int autoB, int valueB) {
  // The two automatic choices of a row exclude each other.
  if (col == autoA && grid.GetCheck(row, autoA) && grid.GetCheck(row, autoB)) grid.SetCheck(row, autoB, 0);
  if (col == autoB && grid.GetCheck(row, autoB) && grid.GetCheck(row, autoA)) grid.SetCheck(row, autoA, 0);
  grid.SetCellReadOnly(row, valueA, grid.GetCheck(row, autoA) != 0);
  grid.SetCellReadOnly(row, valueB, grid.GetCheck(row, autoB) != 0);
}

// Focus cell kept across a rebuild: the same column in the same row, or in
// the last row when the grid became shorter.
template <class Rebuild>
void KeepingFocus(CZEPGridCtrl& grid, Rebuild rebuild) {
  int row = -1, col = -1;
  const bool had = grid.GetFocusCell(row, col);
  rebuild();
  if (had && row >= 1) grid.SetFocusCell(std::min(row, grid.GetRowCount() - 1), col);
}

}  // namespace

// ---- bars and fabrics --------------------------------------------------------------

CRFRebarGrid::CRFRebarGrid() = default;

void CRFRebarGrid::Attach(CRFData* data, double beamLength) {
  data_ = data;
  beamLength_ = beamLength;
}

std::vector<CRFData::CRebarRange>* CRFRebarGrid::Ranges() const {
  return data_ ? gd::FaceRefs(*data_, edit_).ranges : nullptr;
}

int CRFRebarGrid::RangeCount() const {
  const auto* r = Ranges();
  return r ? static_cast<int>(r->size()) : 0;
}

void CRFRebarGrid::InitGrid() {
  SetupGrid(2, kColCount, 1, 0);
  static const char* const kHeaders[kColCount] = {"Typ", "Von", "Bis", "as erf.", "Matte", "Anz?",
                                                  "Anz", "d?",  "d",   "as vorh", "Anmerkung"};
  static const int kWeights[kColCount] = {10, 10, 10, 10, 10, 5, 5, 5, 7, 10, 15};
  for (int c = 0; c < kColCount; ++c) {
    SetCenteredText(0, c, TrRebar(kHeaders[c]));
    SetColumnWeight(c, kWeights[c]);
  }
  typeNames_ = {TrRebar("Stabstahl"), TrRebar("Matten")};
  barNames_ = BarNames();
  fabricNames_.clear();
  for (const CRFData::CFabrics& f : CRFData::FabricCatalogue()) fabricNames_.push_back(f.name);
  InitRow(1);
  AdjustColumnWidths();
}

void CRFRebarGrid::InitRow(int row) {
  if (row < 1) return;
  SetCellTypeAndFormat(row, kColType, typeDropList, "");
  SetComboOptions(row, kColType, &typeNames_);
  SetCellTypeAndFormat(row, kColFrom, typeCDouble, "%.2lf m");
  SetCellTypeAndFormat(row, kColTo, typeCDouble, "%.2lf m");
  SetCellTypeAndFormat(row, kColRequired, typeDouble, "%.2lf cm²");
  SetCellTypeAndFormat(row, kColFabric, typeDropList, "");
  SetComboOptions(row, kColFabric, &fabricNames_);
  SetCellTypeAndFormat(row, kColAutoNum, typeCheck, "");
  SetCellTypeAndFormat(row, kColNum, typeInt, "%ld");
  SetCellTypeAndFormat(row, kColAutoDia, typeCheck, "");
  SetCellTypeAndFormat(row, kColDia, typeDropList, "");
  SetComboOptions(row, kColDia, &barNames_);
  SetCellTypeAndFormat(row, kColProvided, typeDouble, "%.2lf cm²");
  SetCellTypeAndFormat(row, kColDesc, typeText, "");
  for (int c = 0; c < kColCount; ++c) SetCellReadOnly(row, c, c == kColRequired || c == kColProvided);
}

void CRFRebarGrid::ClearEntryRow(int row) {
  const bool was = busy_;
  busy_ = true;
  InitRow(row);
  SetCDouble(row, kColFrom, CDouble());
  SetCDouble(row, kColTo, CDouble());
  for (int c = 0; c < kColCount; ++c) {
    if (c == kColAutoNum || c == kColAutoDia) SetCheck(row, c, 0);
    else SetItemText(row, c, "");
  }
  busy_ = was;
}

void CRFRebarGrid::FillRow(int row, const CRFData::CRebarRange& r) {
  const bool was = busy_;
  busy_ = true;
  InitRow(row);
  SetComboIndex(row, kColType, r.bMatte != 0 ? 1 : 0);
  SetCDouble(row, kColFrom, r.xa);
  SetCDouble(row, kColTo, r.xe);
  SetDouble(row, kColRequired, r.required);
  if (r.bMatte != 0) {
    // The last fabric of that name; a name the catalogue lacks is shown as it is.
    int index = -1;
    for (std::size_t i = 0; i < fabricNames_.size(); ++i)
      if (fabricNames_[i] == r.sMatte) index = static_cast<int>(i);
    if (index >= 0) SetComboIndex(row, kColFabric, index);
    else SetComboText(row, kColFabric, r.sMatte);
    for (int c : {kColAutoNum, kColNum, kColAutoDia, kColDia}) {
      if (c == kColAutoNum || c == kColAutoDia) SetCheck(row, c, 0);
      EnableCellAndClear(row, c, false, c != kColAutoNum && c != kColAutoDia);
    }
  } else {
    EnableCellAndClear(row, kColFabric, false, true);
    SetCheck(row, kColAutoNum, r.bNum != 0 ? 1 : 0);
    SetInt(row, kColNum, r.num);
    SetCheck(row, kColAutoDia, r.bDia != 0 ? 1 : 0);
    ShowDiameter(*this, row, kColDia, r.dia);
  }
  SetDouble(row, kColProvided, r.provided);
  SetText(row, kColDesc, r.desc);
  busy_ = was;
}

CRFData::CRebarRange CRFRebarGrid::RowRange(int row, const CRFData::CRebarRange& base) {
  CRFData::CRebarRange r = base;
  r.bMatte = GetComboIndex(row, kColType) == 1 ? 1 : 0;
  r.xa = GetCDouble(row, kColFrom);
  r.xe = GetCDouble(row, kColTo);
  r.xa.m_pParser = r.xe.m_pParser = data_ ? data_->m_pParser : nullptr;
  // A row whose type just changed shows the other type's cells empty: the
  // range keeps its own fields of that type.
  const bool sameType = r.bMatte == (base.bMatte != 0 ? 1 : 0);
  if (r.bMatte != 0) {
    const int i = GetComboIndex(row, kColFabric);
    if (sameType && i >= 0 && i < static_cast<int>(fabricNames_.size()))
      r.sMatte = fabricNames_[static_cast<std::size_t>(i)];
    else if (r.sMatte.empty() && !fabricNames_.empty())
      r.sMatte = fabricNames_.front();
  } else if (sameType) {
    r.bDia = GetCheck(row, kColAutoDia) != 0 ? 1 : 0;
    r.dia = ChosenDiameter(*this, row, kColDia, base.dia);
    r.bNum = GetCheck(row, kColAutoNum) != 0 ? 1 : 0;
    r.num = GetInt(row, kColNum);
  } else if (r.dia <= 0) {
    r.dia = ChosenDiameter(*this, row, kColDia, 0);
  }
  r.desc = GetItemText(row, kColDesc);
  return r;
}

void CRFRebarGrid::SyncRanges(bool store) {
  auto* ranges = Ranges();
  if (!ranges) return;
  if (store) {
    const int n = std::max(0, GetRowCount() - 2);
    ranges->resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) (*ranges)[i] = RowRange(i + 1, (*ranges)[i]);
    return;
  }
  const gd::RFFaceRefs refs = gd::FaceRefs(*data_, edit_);
  data_->ChooseRebars(*refs.required, *ranges, data_->bRebarEven, data_->bRebarMin2, data_->rebarBlacklist,
                      *refs.gaps);
  CRFData::ProvidedRebarCurve(*refs.required, *ranges, *refs.provided);
  if (face_ != gd::kFaceNone && data_->m_pKurvex) data_->DrawLayout(refs.view);
  const int n = static_cast<int>(ranges->size());
  KeepingFocus(*this, [&] {
    busy_ = true;
    SetRowCount(n + 2);
    for (int i = 0; i < n; ++i) {
      FillRow(i + 1, (*ranges)[static_cast<std::size_t>(i)]);
      ApplyAutoRules(i + 1, -1);
    }
    ClearEntryRow(n + 1);
    busy_ = false;
  });
  RemoveAllMenuItems();
  if (n > 0) {
    const CCellRange rows{1, 0, n, kColCount - 1};
    AddMenuItemForRange(rows, TrRebar("Zeile löschen").c_str(), kCmdDeleteRow, 0);
    AddMenuItemForRange(rows, TrRebar("Zeile kopieren").c_str(), kCmdCopyRow, 0);
  }
  Invalidate();
}

void CRFRebarGrid::ApplyAutoRules(int row, int col) {
  const auto* ranges = Ranges();
  if (!ranges || row < 1 || row > static_cast<int>(ranges->size())) return;
  if (GetComboIndex(row, kColType) == 1) return;  // a fabric row has no bar columns
  const bool was = busy_;
  busy_ = true;
  ApplyPairRule(*this, row, col, kColAutoNum, kColNum, kColAutoDia, kColDia);
  busy_ = was;
}

void CRFRebarGrid::Accept(int index, const CRFData::CRebarRange& candidate) {
  auto* ranges = Ranges();
  const std::string problem = gd::RebarRangeProblem(candidate, beamLength_, index + 1);
  if (!problem.empty()) {
    MessageBox(problem, "", MB_OK | MB_ICONWARNING);
    if (index < static_cast<int>(ranges->size())) {
      FillRow(index + 1, (*ranges)[static_cast<std::size_t>(index)]);
      ApplyAutoRules(index + 1, -1);
    } else {
      ClearEntryRow(index + 1);
    }
    return;
  }
  SyncRanges(true);
  if (index >= static_cast<int>(ranges->size())) ranges->push_back(candidate);
  else (*ranges)[static_cast<std::size_t>(index)] = candidate;
  SyncRanges(false);
}

void CRFRebarGrid::OnCellChanged(int row, int col, int) {
  auto* ranges = Ranges();
  if (busy_ || !ranges) return;
  const int n = static_cast<int>(ranges->size());
  if (row == n + 1) {
    if (col == kColTo && GetCDouble(row, kColTo).GetValue() != 0.0) {
      // A new range: a copy of the last one over the entry row's positions.
      CRFData::CRebarRange added = n > 0 ? ranges->back() : CRFData::CRebarRange();
      added.xa = GetCDouble(row, kColFrom);
      added.xe = GetCDouble(row, kColTo);
      added.xa.m_pParser = added.xe.m_pParser = data_->m_pParser;
      Accept(n, added);
    } else if (col == kColType && GetComboIndex(row, kColType) >= 0) {
      CRFData::CRebarRange added;
      if (n > 0) {
        added = ranges->back();
      } else {
        added.xa = GetCDouble(row, kColFrom);
        added.xe = GetCDouble(row, kColTo);
        // Without sound positions the first range covers the beam.
        if (!(added.xa.GetValue() < added.xe.GetValue() - kTol) && beamLength_ > 0.0)
          added.xa = CDouble(0.0), added.xe = CDouble(beamLength_);
        added.xa.m_pParser = added.xe.m_pParser = data_->m_pParser;
      }
      added.bMatte = GetComboIndex(row, kColType) == 1 ? 1 : 0;
      if (added.bMatte != 0 && added.sMatte.empty() && !fabricNames_.empty()) added.sMatte = fabricNames_.front();
      if (added.bMatte == 0 && added.dia <= 0) added.dia = ChosenDiameter(*this, row, kColDia, 0);
      Accept(n, added);
    }
    return;
  }
  if (row < 1 || row > n) return;
  const CRFData::CRebarRange& stored = (*ranges)[static_cast<std::size_t>(row - 1)];
  const CRFData::CRebarRange candidate = RowRange(row, stored);
  const bool now = Moved(candidate.xa, stored.xa) || Moved(candidate.xe, stored.xe) ||
                   (col == kColNum && candidate.num != stored.num) || col == kColType || col == kColFabric ||
                   col == kColDia;
  if (now) Accept(row - 1, candidate);
}

void CRFRebarGrid::OnCheckChanged(int row, int col) {
  if (busy_ || row < 1 || row > RangeCount()) return;
  ApplyAutoRules(row, col);
  SyncRanges(true);
  SyncRanges(false);
}

// A choice is acted on when the list closes and its text is committed
// (OnCellChanged), never while the list is still open.
void CRFRebarGrid::OnComboSelChanged(int, int, int) {}

void CRFRebarGrid::OnContextMenuCommand(int row, int, UINT id) {
  auto* ranges = Ranges();
  if (!ranges || row < 1 || row > static_cast<int>(ranges->size())) return;
  SyncRanges(true);
  const auto at = ranges->begin() + (row - 1);
  if (id == kCmdCopyRow) ranges->insert(at, CRFData::CRebarRange(*at));
  else if (id == kCmdDeleteRow) ranges->erase(at);
  else return;
  SyncRanges(false);
}

// ---- stirrups --------------------------------------------------------------------

CRFStirrupGrid::CRFStirrupGrid() = default;

void CRFStirrupGrid::Attach(CRFData* data, double beamLength) {
  data_ = data;
  beamLength_ = beamLength;
}

int CRFStirrupGrid::RangeCount() const { return data_ ? static_cast<int>(data_->stirrupRanges.size()) : 0; }

void CRFStirrupGrid::InitGrid() {
  SetupGrid(2, kColCount, 1, 0);
  static const char* const kHeaders[kColCount] = {"Von", "Bis", "as erf.", "Abst?", "Abst",
                                                  "d?",  "d",   "Schn.",   "as vorh", "Anmerkung"};
  static const int kWeights[kColCount] = {10, 10, 10, 5, 10, 5, 5, 5, 10, 15};
  for (int c = 0; c < kColCount; ++c) {
    SetCenteredText(0, c, TrStirrup(kHeaders[c]));
    SetColumnWeight(c, kWeights[c]);
  }
  barNames_ = BarNames();
  InitRow(1);
  AdjustColumnWidths();
}

void CRFStirrupGrid::InitRow(int row) {
  if (row < 1) return;
  SetCellTypeAndFormat(row, kColFrom, typeCDouble, "%.2lf m");
  SetCellTypeAndFormat(row, kColTo, typeCDouble, "%.2lf m");
  // Stirrups provide an area per metre of beam.
  SetCellTypeAndFormat(row, kColRequired, typeDouble, "%.2lf cm²/m");
  SetCellTypeAndFormat(row, kColAutoDist, typeCheck, "");
  SetCellTypeAndFormat(row, kColDist, typeCDouble, "%.1lf cm");
  SetCellTypeAndFormat(row, kColAutoDia, typeCheck, "");
  SetCellTypeAndFormat(row, kColDia, typeDropList, "");
  SetComboOptions(row, kColDia, &barNames_);
  SetCellTypeAndFormat(row, kColLegs, typeInt, "%ld");
  SetCellTypeAndFormat(row, kColProvided, typeDouble, "%.2lf cm²/m");
  SetCellTypeAndFormat(row, kColDesc, typeText, "");
  for (int c = 0; c < kColCount; ++c) SetCellReadOnly(row, c, c == kColRequired || c == kColProvided);
}

void CRFStirrupGrid::ClearEntryRow(int row) {
  const bool was = busy_;
  busy_ = true;
  InitRow(row);
  SetCDouble(row, kColFrom, CDouble());
  SetCDouble(row, kColTo, CDouble());
  SetCDouble(row, kColDist, CDouble());
  for (int c = 0; c < kColCount; ++c) {
    if (c == kColAutoDist || c == kColAutoDia) SetCheck(row, c, 0);
    else SetItemText(row, c, "");
  }
  busy_ = was;
}

void CRFStirrupGrid::FillRow(int row, const CRFData::CStirrupRange& r) {
  const bool was = busy_;
  busy_ = true;
  InitRow(row);
  SetCDouble(row, kColFrom, r.xa);
  SetCDouble(row, kColTo, r.xe);
  SetDouble(row, kColRequired, r.required);
  SetCheck(row, kColAutoDist, r.bDist != 0 ? 1 : 0);
  SetCDouble(row, kColDist, r.dist);
  SetCheck(row, kColAutoDia, r.bDia != 0 ? 1 : 0);
  ShowDiameter(*this, row, kColDia, r.dia);
  SetInt(row, kColLegs, r.multiplicity);
  SetDouble(row, kColProvided, r.provided);
  SetText(row, kColDesc, r.desc);
  busy_ = was;
}

CRFData::CStirrupRange CRFStirrupGrid::RowRange(int row, const CRFData::CStirrupRange& base) {
  CRFData::CStirrupRange r = base;
  r.xa = GetCDouble(row, kColFrom);
  r.xe = GetCDouble(row, kColTo);
  r.bDia = GetCheck(row, kColAutoDia) != 0 ? 1 : 0;
  r.dia = ChosenDiameter(*this, row, kColDia, base.dia);
  r.bDist = GetCheck(row, kColAutoDist) != 0 ? 1 : 0;
  r.dist = GetCDouble(row, kColDist);
  r.multiplicity = GetInt(row, kColLegs);
  r.desc = GetItemText(row, kColDesc);
  r.xa.m_pParser = r.xe.m_pParser = r.dist.m_pParser = data_ ? data_->m_pParser : nullptr;
  return r;
}

void CRFStirrupGrid::SyncRanges(bool store) {
  if (!data_) return;
  auto& ranges = data_->stirrupRanges;
  if (store) {
    const int n = std::max(0, GetRowCount() - 2);
    ranges.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      CRFData::CStirrupRange& r = ranges[static_cast<std::size_t>(i)];
      r = RowRange(i + 1, r);
      if (r.dist.GetValue() == 0.0 && !r.dist.IsFormula()) {
        // A range read without a spacing gets the usual one.
        r.dist = CDouble(10.0);
        r.dist.m_pParser = data_->m_pParser;
        const bool was = busy_;
        busy_ = true;
        SetCDouble(i + 1, kColDist, r.dist);
        busy_ = was;
      }
    }
    return;
  }
  data_->ChooseStirrups(data_->reqShearAS, ranges, data_->roundStirrupDist, data_->maxStirrupDist,
                        data_->stirrupBlacklist, data_->gapShearAS);
  CRFData::ProvidedStirrupCurve(data_->reqShearAS, ranges, data_->exShearAS);
  if (face_ != gd::kFaceNone && data_->m_pKurvex) data_->DrawLayout(gd::kFaceShear);
  const int n = static_cast<int>(ranges.size());
  KeepingFocus(*this, [&] {
    busy_ = true;
    SetRowCount(n + 2);
    for (int i = 0; i < n; ++i) {
      FillRow(i + 1, ranges[static_cast<std::size_t>(i)]);
      ApplyAutoRules(i + 1, -1);
    }
    ClearEntryRow(n + 1);
    busy_ = false;
  });
  RemoveAllMenuItems();
  if (n > 0) {
    const CCellRange rows{1, 0, n, kColCount - 1};
    AddMenuItemForRange(rows, TrStirrup("Zeile löschen").c_str(), kCmdDeleteRow, 0);
    AddMenuItemForRange(rows, TrStirrup("Zeile kopieren").c_str(), kCmdCopyRow, 0);
  }
  Invalidate();
}

void CRFStirrupGrid::ApplyAutoRules(int row, int col) {
  if (row < 1 || row > RangeCount()) return;
  const bool was = busy_;
  busy_ = true;
  ApplyPairRule(*this, row, col, kColAutoDist, kColDist, kColAutoDia, kColDia);
  busy_ = was;
}

void CRFStirrupGrid::Accept(int index, const CRFData::CStirrupRange& candidate) {
  auto& ranges = data_->stirrupRanges;
  const std::string problem = gd::StirrupRangeProblem(candidate, beamLength_, index + 1);
  if (!problem.empty()) {
    MessageBox(problem, "", MB_OK | MB_ICONWARNING);
    if (index < static_cast<int>(ranges.size())) {
      FillRow(index + 1, ranges[static_cast<std::size_t>(index)]);
      ApplyAutoRules(index + 1, -1);
    } else {
      ClearEntryRow(index + 1);
    }
    return;
  }
  SyncRanges(true);
  if (index >= static_cast<int>(ranges.size())) ranges.push_back(candidate);
  else ranges[static_cast<std::size_t>(index)] = candidate;
  SyncRanges(false);
}

void CRFStirrupGrid::OnCellChanged(int row, int col, int) {
  if (busy_ || !data_) return;
  auto& ranges = data_->stirrupRanges;
  const int n = static_cast<int>(ranges.size());
  if (row == n + 1) {
    if (col != kColTo || GetCDouble(row, kColTo).GetValue() == 0.0) return;
    // A new range starts as hand-set stirrups of 8 mm, two legs, the
    // spacing chosen; then it copies the last range.
    CRFData::CStirrupRange added;
    added.bDia = 0, added.bDist = 1, added.multiplicity = 2, added.dia = 8;
    if (n > 0) added = ranges.back();
    added.xa = GetCDouble(row, kColFrom);
    added.xe = GetCDouble(row, kColTo);
    added.xa.m_pParser = added.xe.m_pParser = added.dist.m_pParser = data_->m_pParser;
    Accept(n, added);
    return;
  }
  if (row < 1 || row > n) return;
  const CRFData::CStirrupRange& stored = ranges[static_cast<std::size_t>(row - 1)];
  const CRFData::CStirrupRange candidate = RowRange(row, stored);
  const bool now = Moved(candidate.xa, stored.xa) || Moved(candidate.xe, stored.xe) ||
                   (col == kColDist && Moved(candidate.dist, stored.dist)) ||
                   (col == kColLegs && candidate.multiplicity != stored.multiplicity) || col == kColDia;
  if (now) Accept(row - 1, candidate);
}

void CRFStirrupGrid::OnCheckChanged(int row, int col) {
  if (busy_ || row < 1 || row > RangeCount()) return;
  ApplyAutoRules(row, col);
  SyncRanges(true);
  SyncRanges(false);
}

void CRFStirrupGrid::OnComboSelChanged(int, int, int) {}

void CRFStirrupGrid::OnContextMenuCommand(int row, int, UINT id) {
  if (!data_ || row < 1 || row > RangeCount()) return;
  SyncRanges(true);
  auto& ranges = data_->stirrupRanges;
  const auto at = ranges.begin() + (row - 1);
  if (id == kCmdCopyRow) ranges.insert(at, CRFData::CStirrupRange(*at));
  else if (id == kCmdDeleteRow) ranges.erase(at);
  else return;
  SyncRanges(false);
}
