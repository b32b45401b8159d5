#include "dialogs/core/load_grid.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "docbase/base/input_check.h"

#include "platform/loc/loc.h"

namespace gd = grum::dialogs;

namespace {
std::string Tr(const char* text) { return LOC_Translate("ZEP Eingabe", "pendix_i_common", "LoadGrid", text); }
constexpr int kDirections = 3;
}  // namespace

CLoadGrid::CLoadGrid() {
  m_bRowHighlight = true;
  static const char* const kHeaders[gd::kColValue0] = {"",      "Einwirkung", "Lastfälle", "Lasttext", "Typ", "Knoten",
                                                       "dx",    "Länge",      "eY",        "eZ",       "Richtung"};
  for (int c = 0; c < gd::kColValue0; ++c) headers_[static_cast<std::size_t>(c)] = c == 0 ? "" : Tr(kHeaders[c]);
}

const std::vector<CLoad>& CLoadGrid::Loads() const { return const_cast<CLoadGrid*>(this)->EditLoads(); }

// ---- what the table offers --------------------------------------------------------------------------

void CLoadGrid::OfferLoadType(int type, bool offered) {
  if (type < 0 || type >= gd::kLoadTypes) return;
  typeOffered_[static_cast<std::size_t>(type)] = offered;
  typeNames_.clear();
  for (int t = 0; t < gd::kLoadTypes; ++t)
    if (typeOffered_[static_cast<std::size_t>(t)]) typeNames_.push_back(GetLoadTypeName(t));
}

bool CLoadGrid::IsLoadTypeOffered(int type) const {
  return type >= 0 && type < gd::kLoadTypes && typeOffered_[static_cast<std::size_t>(type)];
}

void CLoadGrid::OfferDirection(int direction, bool offered) {
  if (direction < 0 || direction >= kDirections) return;
  directionOffered_[static_cast<std::size_t>(direction)] = offered;
  directionNames_.clear();
  for (int d = 0; d < kDirections; ++d)
    if (directionOffered_[static_cast<std::size_t>(d)]) directionNames_.push_back(GetLoadDirectionName(d));
}

int CLoadGrid::OfferedTypeIndex(int type) const {
  if (!IsLoadTypeOffered(type)) return -1;
  int index = 0;
  for (int t = 0; t < type; ++t) index += typeOffered_[static_cast<std::size_t>(t)] ? 1 : 0;
  return index;
}

int CLoadGrid::OfferedTypeAt(int index) const {
  for (int t = 0; t < gd::kLoadTypes; ++t)
    if (typeOffered_[static_cast<std::size_t>(t)] && index-- == 0) return t;
  return -1;
}

int CLoadGrid::OfferedDirectionIndex(int direction) const {
  if (direction < 0 || direction >= kDirections || !directionOffered_[static_cast<std::size_t>(direction)]) return -1;
  int index = 0;
  for (int d = 0; d < direction; ++d) index += directionOffered_[static_cast<std::size_t>(d)] ? 1 : 0;
  return index;
}

int CLoadGrid::OfferedDirectionAt(int index) const {
  for (int d = 0; d < kDirections; ++d)
    if (directionOffered_[static_cast<std::size_t>(d)] && index-- == 0) return d;
  return -1;
}

void CLoadGrid::SetLoadCaseNames(const std::vector<std::string>& names) {
  caseNames_ = names;
  if (numericLoadCase_) return;
  for (int r = 1; r < GetRowCount(); ++r) SetComboOptions(r, gd::kColCase, &caseNames_);
}

void CLoadGrid::SetNodeList(const std::string& format, const std::vector<double>& positions) {
  nodeNames_.clear();
  nodePositions_ = positions;
  for (std::size_t k = 0; k < positions.size(); ++k) {
    char text[128];
    std::snprintf(text, sizeof text, format.c_str(), static_cast<int>(k) + 1, positions[k]);
    nodeNames_.emplace_back(text);
  }
}

void CLoadGrid::SetHeader(int col, const std::string& text) {
  if (col < 0 || col >= gd::kColValue0) return;
  headers_[static_cast<std::size_t>(col)] = text;
  if (GetRowCount() > 0 && col < GetColumnCount()) SetCenteredText(0, col, text);
}

void CLoadGrid::SetLoadCount(int n) {
  if (n < 0) return;
  std::vector<CLoad>& loads = EditLoads();
  const int before = static_cast<int>(loads.size());
  loads.resize(static_cast<std::size_t>(n));
  for (int i = before; i < n; ++i) InitNewRow(i);
  SetRowCount(gd::LoadRowCount(n));
  BuildContextMenu();
}

// ---- rows ----------------------------------------------------------------------------------------

void CLoadGrid::InitGrid() {
  SetupGrid(2, gd::kLoadColumns, 1, 1);
  headersSet_ = false;
  const auto weights = gd::LoadColumnWeights(numericLoadCase_);
  for (int c = 0; c < gd::kLoadColumns; ++c) {
    if (c < gd::kColValue0) SetCenteredText(0, c, headers_[static_cast<std::size_t>(c)]);
    SetColumnWeight(c, weights[static_cast<std::size_t>(c)]);
  }
  SetLoadTypeHeaders(0);
}

void CLoadGrid::InitRow(int row) {
  // Rows added for the loads are formatted as they are filled.
  if (!busy_) FormatLoadValues(row);
}

void CLoadGrid::SetLoadTypeHeaders(int index) {
  int type = 0, d = 1, dir = 2;
  const std::vector<CLoad>& loads = Loads();
  if (index >= 0 && index < static_cast<int>(loads.size())) {
    const CLoad& l = loads[static_cast<std::size_t>(index)];
    type = l.ltype, d = ShownWithDirection(l) ? 1 : 0, dir = ShownDirection(l);
  }
  const auto h = gd::LoadTypeHeaders(type, d != 0, dir);
  // Moving between loads of one type changes no heading: nothing to paint.
  bool same = headersSet_ && GetItemText(0, gd::kColLength) == h[0];
  for (int v = 0; same && v < gd::kLoadValues; ++v)
    same = GetItemText(0, gd::kColValue0 + v) == h[static_cast<std::size_t>(v + 1)];
  if (same) return;
  for (int c : {gd::kColCase, gd::kColCaseGen, gd::kColDirection})
    SetCenteredText(0, c, headers_[static_cast<std::size_t>(c)]);
  SetCenteredText(0, gd::kColLength, h[0]);
  for (int v = 0; v < gd::kLoadValues; ++v) SetCenteredText(0, gd::kColValue0 + v, h[static_cast<std::size_t>(v + 1)]);
  headersSet_ = true;
  InvalidateCellRect(CCellRange{0, 0, 0, gd::kLoadColumns - 1});
}

void CLoadGrid::FormatLoadValues(int row) {
  const int i = gd::LoadOfRow(row);
  const std::vector<CLoad>& loads = Loads();
  const CLoad* l = i >= 0 && i < static_cast<int>(loads.size()) ? &loads[static_cast<std::size_t>(i)] : nullptr;
  const int type = l ? l->ltype : 0;
  const bool d = l ? ShownWithDirection(*l) : true;
  if (numericLoadCase_) {
    SetCellTypeAndFormat(row, gd::kColCase, typeInt, "%ld");
  } else {
    SetCellTypeAndFormat(row, gd::kColCase, typeDropList, "");
    SetComboOptions(row, gd::kColCase, &caseNames_);
  }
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
  SetCellTypeAndFormat(row, gd::kColDirection, typeDropList, "");
  SetComboOptions(row, gd::kColDirection, &directionNames_);
  for (int v = 0; v < gd::kLoadValues; ++v) {
    const std::string f = GetValueFormat(type, v, gd::ValueFormat(type, d, v));
    SetCellTypeAndFormat(row, gd::kColValue0 + v, typeCDouble, f.empty() ? "%.2lf" : f);
  }
  for (int c = 1; c < gd::kLoadColumns; ++c) SetCellReadOnly(row, c, false);
  SetCellReadOnly(row, gd::kColCaseGen, !loadCaseTextEditable_);
  RowChanged(row);
}

void CLoadGrid::FillRow(int row) {
  const bool was = busy_;
  busy_ = true;
  FormatLoadValues(row);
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
  if (numericLoadCase_) SetInt(row, gd::kColCase, l.lc);
  else if (l.lc >= 1 && l.lc <= static_cast<int>(caseNames_.size())) SetComboIndex(row, gd::kColCase, l.lc - 1);
  else SetText(row, gd::kColCase, "");
  SetText(row, gd::kColCaseGen, l.LCGen.text);
  SetText(row, gd::kColText, l.desc);
  if (const int offered = OfferedTypeIndex(l.ltype); offered >= 0) SetComboIndex(row, gd::kColType, offered);
  else SetComboText(row, gd::kColType, GetLoadTypeName(l.ltype));
  SetComboIndex(row, gd::kColNode, l.node);
  SetCDouble(row, gd::kColOffset, l.offset);
  SetCDouble(row, gd::kColLength, l.length);
  SetCDouble(row, gd::kColEy, l.ey);
  SetCDouble(row, gd::kColEz, l.ez);
  if (const int dir = OfferedDirectionIndex(l.direction); dir >= 0) SetComboIndex(row, gd::kColDirection, dir);
  else SetComboText(row, gd::kColDirection, GetLoadDirectionName(l.direction));
  for (int v = 0; v < gd::kLoadValues; ++v) SetCDouble(row, gd::kColValue0 + v, l.Value(v));
  // Cells the type does not use are read-only and empty.
  for (int c = gd::kColNode; c < gd::kLoadColumns; ++c) {
    if (gd::IsEditableCell(l.ltype, ShownWithDirection(l), c)) continue;
    SetCellReadOnly(row, c, true);
    SetText(row, c, "");
  }
  SetCellReadOnly(row, gd::kColCaseGen, !loadCaseTextEditable_);
  busy_ = was;
}

void CLoadGrid::BuildContextMenu(int row) {
  RemoveAllMenuItems();
  const int n = static_cast<int>(Loads().size());
  if (n < 1) return;
  const CCellRange range{1, 0, n, gd::kLoadColumns - 1};
  AddMenuItemForRange(range, Tr("Last löschen").c_str(), kCmdDeleteLoad, 0);
  AddMenuItemForRange(range, Tr("Last kopieren").c_str(), kCmdCopyLoad, 0);
  if (!takeOver_) return;
  // Offered on the distance, length and value cells the load's type uses.
  const std::string text = Tr("Lastübernahme");
  const int first = row < 0 ? 1 : row, last = row < 0 ? n : row;
  for (int r = first; r <= last; ++r) {
    if (!gd::IsLoadRow(r, n)) continue;
    const CLoad& l = Loads()[static_cast<std::size_t>(gd::LoadOfRow(r))];
    for (const auto& [from, to] : {std::pair<int, int>{gd::kColOffset, gd::kColEz},
                                   std::pair<int, int>{gd::kColValue0, gd::kLoadColumns - 1}}) {
      for (int c = from; c <= to;) {
        if (!gd::IsEditableCell(l.ltype, ShownWithDirection(l), c)) {
          ++c;
          continue;
        }
        int end = c;
        while (end + 1 <= to && gd::IsEditableCell(l.ltype, ShownWithDirection(l), end + 1)) ++end;
        const CCellRange cells{r, c, r, end};
        AddMenuItemForRange(cells, "Separator", 0, 0);
        AddMenuItemForRange(cells, text.c_str(), kCmdTakeOver, 0);
        c = end + 1;
      }
    }
  }
}

// ---- changes ---------------------------------------------------------------------------------------

bool CLoadGrid::StoreCell(int row, int col) {
  const int i = gd::LoadOfRow(row);
  std::vector<CLoad>& loads = EditLoads();
  if (i < 0 || i >= static_cast<int>(loads.size())) return false;
  CLoad& l = loads[static_cast<std::size_t>(i)];
  const CLoad before = l;
  switch (col) {
    case gd::kColCase:
      if (numericLoadCase_) l.lc = GetInt(row, col);
      else if (GetComboIndex(row, col) >= 0) l.lc = GetComboIndex(row, col) + 1;
      break;
    case gd::kColCaseGen:
      l.LCGen.text = GetItemText(row, col);
      l.LCGen.ParseText();
      break;
    case gd::kColText: l.desc = GetItemText(row, col); break;
    case gd::kColType: {
      const int type = OfferedTypeAt(GetComboIndex(row, col));
      if (type >= 0 && type != l.ltype) {
        // A length the old type hid runs to the end of the load's field.
        double rest = 0.0;
        const auto node = static_cast<std::size_t>(std::max(l.node, 0));
        if (node + 1 < nodePositions_.size()) rest = nodePositions_[node + 1] - nodePositions_[node] - l.offset.GetValue();
        gd::ChangeLoadType(l, type, rest, ShownWithDirection(l));
        if (type == 11) l.val0 = selfWeightValue;
      }
      break;
    }
    case gd::kColNode:
      if (GetComboIndex(row, col) >= 0) l.node = GetComboIndex(row, col);
      break;
    case gd::kColOffset: l.offset = GetCDouble(row, col); break;
    case gd::kColLength: l.length = GetCDouble(row, col); break;
    case gd::kColEy: l.ey = GetCDouble(row, col); break;
    case gd::kColEz: l.ez = GetCDouble(row, col); break;
    case gd::kColDirection:
      if (const int d = OfferedDirectionAt(GetComboIndex(row, col)); d >= 0) l.direction = d;
      break;
    default:
      if (col >= gd::kColValue0 && col < gd::kLoadColumns) l.Value(col - gd::kColValue0) = GetCDouble(row, col);
      break;
  }
  const bool changed = !(l == before) || l.desc != before.desc || l.LCGen.text != before.LCGen.text;
  // The rows now show loads the last fill's digest does not name: a take-back
  // to those very loads must still fill them again.
  if (changed) filledFrom_.reset();
  return changed;
}

struct CLoadGrid::FilledFrom {
  // The loads as the rows show them, as a count and a digest (not a copy:
  // thousands of loads).
  std::size_t loadCount = 0;
  std::uint64_t loads = 0;
  std::vector<std::string> typeNames, directionNames, nodeNames, caseNames, formats;
  bool verticalOnly = false, numericLoadCase = false, loadCaseTextEditable = false;
  bool operator==(const FilledFrom&) const = default;
};

namespace {
// FNV-1a over what a load row shows.
struct LoadRowsDigest {
  std::uint64_t h = 14695981039346656037ull;
  void Bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  void Int(long long v) { Bytes(&v, sizeof v); }
  void Double(double v) { Bytes(&v, sizeof v); }
  void Text(const std::string& s) {
    Int(static_cast<long long>(s.size()));
    Bytes(s.data(), s.size());
  }
  // A number as its cell shows it: the value, and a formula's text and its
  // problem (shown instead, marked), which change with the variables.
  void Number(const CDouble& d) {
    Int(d.IsFormula() ? 1 : 0);
    Double(d.GetValue());
    if (!d.IsFormula()) return;
    Text(d.GetText());
    Text(grum::docbase::FormulaProblem(d));
  }
  void Load(const CLoad& l) {
    for (int v : {l.lc, l.ltype, l.node, l.direction, l.bHasDirection}) Int(v);
    Text(l.LCGen.text);
    Int(static_cast<long long>(l.LCGen.numbers.size()));
    for (int n : l.LCGen.numbers) Int(n);
    Text(l.desc);
    for (const CDouble* d : {&l.offset, &l.length, &l.ey, &l.ez}) Number(*d);
    for (int v = 0; v < gd::kLoadValues; ++v) Number(l.Value(v));
  }
};
}  // namespace

CLoadGrid::FilledFrom CLoadGrid::MakeFilledFrom() const {
  FilledFrom f;
  const std::vector<CLoad>& loads = Loads();
  LoadRowsDigest digest;
  for (const CLoad& l : loads) digest.Load(l);
  f.loadCount = loads.size();
  f.loads = digest.h;
  f.typeNames = typeNames_, f.directionNames = directionNames_, f.nodeNames = nodeNames_, f.caseNames = caseNames_;
  for (int type = 0; type < gd::kLoadTypes; ++type)
    for (bool d : {false, true})
      for (int v = 0; v < gd::kLoadValues; ++v)
        f.formats.push_back(const_cast<CLoadGrid*>(this)->GetValueFormat(type, v, gd::ValueFormat(type, d, v)));
  f.verticalOnly = verticalOnly_, f.numericLoadCase = numericLoadCase_, f.loadCaseTextEditable = loadCaseTextEditable_;
  return f;
}

void CLoadGrid::FillLoadRows(bool rowsKept) {
  const int n = static_cast<int>(Loads().size());
  auto now = std::make_shared<const FilledFrom>(MakeFilledFrom());
  if (!rowsKept || !filledFrom_ || !(*filledFrom_ == *now))
    for (int r = 1; r <= n; ++r) FillRow(r);
  filledFrom_ = std::move(now);
  FillRow(n + 1);
}

void CLoadGrid::ExchangeData(bool save) {
  if (save) {
    int row = -1, col = -1;
    if (!GetFocusCell(row, col)) return;
    if (gd::IsLoadRow(row, static_cast<int>(Loads().size())) && StoreCell(row, col)) ValidateLoads();
    if (IsValid(row, col)) SetFocusCell(row, col);
    BuildContextMenu();
    return;
  }
  const int n = static_cast<int>(Loads().size());
  const bool was = busy_;
  busy_ = true;
  const bool rowsKept = GetRowCount() == gd::LoadRowCount(n);
  SetRowCount(gd::LoadRowCount(n));
  busy_ = was;
  FillLoadRows(rowsKept);
  InitRow(n + 1);
  BuildContextMenu();
}

bool CLoadGrid::EntryCellHolds(int row, int col, int type) {
  switch (type) {
    case typeDropList: return GetComboIndex(row, col) >= 0;
    case typeInt: return GetInt(row, col) != 0;
    default: return !GetItemText(row, col).empty();
  }
}

void CLoadGrid::AddLoadFromEntryRow(int row, int col, int type) {
  // Keep what was typed, give the row the new load's defaults, put it back.
  const int n = static_cast<int>(Loads().size());
  const std::string text = type == typeCDouble ? EditText(row, col) : GetItemText(row, col);
  const CDouble value = GetCDouble(row, col);
  const int combo = GetComboIndex(row, col);
  EditLoads().emplace_back();
  InitNewRow(n);
  AddRow();
  FillRow(row);
  FillRow(row + 1);
  busy_ = true;
  if (type == typeCDouble) SetCDouble(row, col, value);
  else if (type == typeInt) SetInt(row, col, std::atoi(text.c_str()));
  else if (type == typeDropList) SetComboIndex(row, col, combo);
  else SetText(row, col, text);
  busy_ = false;
  BuildContextMenu();
}

void CLoadGrid::OnCellChanged(int row, int col, int type) {
  if (busy_) return;
  const int n = static_cast<int>(Loads().size());
  if (gd::IsEntryRow(row, n)) {
    const bool holds = EntryCellHolds(row, col, type);
    // Reading a list cell ends its open edit, whose commit may have added the load.
    if (static_cast<int>(Loads().size()) != n) return;
    if (!holds) {
      FillRow(row);
      return;
    }
    AddLoadFromEntryRow(row, col, type);
    StoreCell(row, col);
    ValidateLoads();
    return;
  }
  if (gd::IsLoadRow(row, n) && StoreCell(row, col)) ValidateLoads();
}

void CLoadGrid::OnComboSelChanged(int row, int col, int) {
  OnCellChanged(row, col, typeDropList);
  // A new type or direction changes which cells the row uses.
  if (gd::IsLoadRow(row, static_cast<int>(Loads().size()))) {
    FillRow(row);
    InvalidateCellRect(CCellRange{row, 0, row, gd::kLoadColumns - 1});
  }
}

void CLoadGrid::OnContextMenuCommand(int row, int col, UINT id) {
  std::vector<CLoad>& loads = EditLoads();
  const int i = gd::LoadOfRow(row);
  if (i < 0 || i >= static_cast<int>(loads.size())) return;
  if (id == kCmdTakeOver) {
    TakeOverValue(row, col);
    return;
  }
  SetFocusCell(row, gd::kColText);
  if (id == kCmdDeleteLoad) loads.erase(loads.begin() + i);
  else if (id == kCmdCopyLoad) loads.insert(loads.begin() + i + 1, CLoad(loads[static_cast<std::size_t>(i)]));
  else return;
  ExchangeData(false);
  ValidateLoads();
}

void CLoadGrid::OnSelectingCell(int row, int col) {
  CZEPGridCtrl::OnSelectingCell(row, col);
  if (!gd::IsLoadRow(row, static_cast<int>(Loads().size()))) return;
  // The row's kinds and formats were set as it was filled.
  SetLoadTypeHeaders(gd::LoadOfRow(row));
  HighlightRow(row);
}

void CLoadGrid::TakeOverValue(int row, int col) {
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
  Refresh();
}
