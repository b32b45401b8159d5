#include "dialogs/core/lk_grids.h"

#include <fmt/format.h>

#include <algorithm>

#include "dialogs/core/column_fit.h"
#include "dialogs/core/load_rules.h"
#include "loads/lkdata/combination_rule.h"
#include "platform/loc/loc.h"
#include "platform/msg/msg.h"

namespace {
// Read-only, or made by a load take-over, which makes it again from its
// source at every reading: an edit here would not last.
bool Locked(const CLKData::LK_EinwType& e) { return e.readonly || e.indexLuda > 0; }

std::string Tr(const std::string& text) { return LOC_Translate("ZEP Eingabe", "pendix_i_common", "LKDlg", text); }

std::vector<std::string> Translated(const std::vector<std::string>& texts) {
  std::vector<std::string> out;
  out.reserve(texts.size());
  for (const std::string& t : texts) out.push_back(Tr(t));
  return out;
}

}  // namespace

// ---- load case -> action ----

void CLKLastfallGrid::InitGrid() {
  kinds_ = {Tr("ständige Last"), Tr("Verkehr additiv")};
  SetupGrid(11, kColumns, 1, 1);
  SetCenteredText(0, kColCase, Tr("Lastfall"));
  SetCenteredText(0, kColAction, Tr("Einwirkung"));
  SetColumnWeight(0, 0);
  SetColumnWeight(kColCase, 10);
  SetColumnWeight(kColAction, 15);
  AdjustColumnWidths();
}

void CLKLastfallGrid::InitRow(int row) { FormatRow(row); }

void CLKLastfallGrid::AdjustColumnWidths() {
  CZEPGridCtrl::AdjustColumnWidths();
  grum::dialogs::FitColumnsToText(*this);
}

void CLKLastfallGrid::FormatRow(int row) {
  if (row < 1) return;
  SetCellTypeAndFormat(row, kColCase, typeInt, "%ld");
  SetCellReadOnly(row, kColCase, true);
  if (ListForm()) {
    SetCellTypeAndFormat(row, kColAction, typeDropList, "");
    SetComboOptions(row, kColAction, &kinds_);
  } else {
    SetCellTypeAndFormat(row, kColAction, typeInt, "%ld");
  }
  SetCellReadOnly(row, kColAction, false);
}

void CLKLastfallGrid::TransferValues(bool save) {
  if (!data_) return;
  if (save) {
    if (!filled_) return;
    std::vector<CLKData::LK_LastfallType> cases;
    for (int r = 1; r < GetRowCount(); ++r) {
      CLKData::LK_LastfallType c;
      c.lf = GetInt(r, kColCase);
      c.einw = ListForm() ? GetComboIndex(r, kColAction) + 1 : GetInt(r, kColAction);
      cases.push_back(c);
    }
    data_->lastfaelle = std::move(cases);
    return;
  }
  busy_ = true;
  const int n = static_cast<int>(data_->lastfaelle.size());
  SetRowCount(n + 1);
  for (int i = 0; i < n; ++i) {
    const int row = i + 1;
    FormatRow(row);
    SetInt(row, kColCase, data_->lastfaelle[static_cast<std::size_t>(i)].lf);
    const int action = data_->lastfaelle[static_cast<std::size_t>(i)].einw;
    if (ListForm()) SetComboIndex(row, kColAction, action >= 1 && action <= 2 ? action - 1 : -1);
    else SetInt(row, kColAction, action);
  }
  AdjustColumnWidths();
  filled_ = true;
  busy_ = false;
}

void CLKLastfallGrid::SetNumOfLastfaelle(int n, bool newCasesGetAnAction) {
  if (!data_) return;
  data_->lastfaelle = grum::dialogs::CasesOneToN(data_->lastfaelle, n, newCasesGetAnAction);
  TransferValues(false);
}

void CLKLastfallGrid::OnCellChanged(int row, int col, int) {
  if (busy_ || !data_ || row < 1 || col != kColAction) return;
  if (!ListForm() && GetInt(row, col) < 0) {
    MessageBox(Tr("Die Nummer der Einwirkung darf nicht negativ sein (0: keine)."), "", MB_OK | MB_ICONWARNING);
    TransferValues(false);
    return;
  }
  const std::vector<CLKData::LK_LastfallType> before = data_->lastfaelle;
  TransferValues(true);
  if (onActionsChanged && grum::dialogs::ActionsOfLoadCasesChanged(before, data_->lastfaelle)) onActionsChanged();
}

void CLKLastfallGrid::OnComboSelChanged(int, int, int) {}

// ---- actions ----

CLKEinwGrid::CLKEinwGrid() {
  alternatives_.push_back(Tr("keine"));
  for (int i = 1; i <= 9; ++i) alternatives_.push_back(fmt::format("{} {}", Tr("Alternativgruppe"), i));
}

void CLKEinwGrid::BuildLists() {
  groups_.clear();
  categories_.clear();
  durations_.clear();
  if (!data_) return;
  std::vector<std::string> raw;
  data_->BuildGroupList(raw);
  for (const std::string& g : raw) {
    std::vector<std::string> cats;
    data_->GetCategoryNames(g, cats);
    categories_.push_back(Translated(cats));
  }
  groups_ = Translated(raw);
  std::vector<std::string> d;
  CLKData::GetDurationClassNames(d);
  durations_ = Translated(d);
  const int alternatives = std::clamp(data_->alternativeGroupCount, 0, 9) + 1;
  alternatives_.resize(static_cast<std::size_t>(alternatives));
}

int CLKEinwGrid::ShownIndex(int row, int col) const {
  // GetComboIndex would end the edit in progress: a list still open in
  // another cell of the row must stay open.
  std::vector<std::string> options;
  GetComboOptions(row, col, options);
  const std::string text = GetItemText(row, col);
  const auto it = std::find(options.begin(), options.end(), text);
  return it == options.end() ? -1 : static_cast<int>(it - options.begin());
}

void CLKEinwGrid::ShowOption(int row, int col, int index) {
  std::vector<std::string> options;
  GetComboOptions(row, col, options);
  SetItemText(row, col, index >= 0 && index < static_cast<int>(options.size()) ? options[static_cast<std::size_t>(index)] : "");
}

const std::vector<std::string>* CLKEinwGrid::CategoriesOf(int visibleGroup) const {
  static const std::vector<std::string> kNone;
  if (visibleGroup < 0 || visibleGroup >= static_cast<int>(categories_.size()))
    return categories_.empty() ? &kNone : &categories_.front();
  return &categories_[static_cast<std::size_t>(visibleGroup)];
}

void CLKEinwGrid::InitGrid() {
  BuildLists();
  SetupGrid(15, kColumns, 1, 1);
  static const char* const kHeadings[kColumns] = {"",  "Einw", "Lastfälle", "Lastgruppe", "Lastkategorie", "KLED",
                                                  "Last nicht feldweise aufteilen", "Alternativgruppe", "Beiwerte"};
  static const int kWeights[kColumns] = {0, 5, 10, 15, 15, 15, 22, 17, 15};
  for (int c = 0; c < kColumns; ++c) {
    if (c > 0) SetCenteredText(0, c, Tr(kHeadings[c]));
    SetColumnWeight(c, kWeights[c]);
  }
  const bool show[kColumns] = {true,
                               true,
                               data_ && data_->actionsFromLoadCases,
                               true,
                               data_ && data_->withCategory,
                               data_ && data_->withDurationClass,
                               data_ && data_->withNoFieldSplit,
                               data_ && data_->mitAlternativGruppen,
                               false};
  for (int c = 1; c < kColumns; ++c)
    if (!show[c]) ShowColumn(c, false, false);
  AdjustColumnWidths();
}

void CLKEinwGrid::AdjustColumnWidths() {
  CZEPGridCtrl::AdjustColumnWidths();
  grum::dialogs::FitColumnsToText(*this);
}

void CLKEinwGrid::InitRow(int row) {
  FormatRow(row);
  RemoveAllMenuItems();
  if (GetRowCount() > 1)
    AddMenuItemForRange(CCellRange{1, 0, GetRowCount() - 1, kColumns - 1}, Tr("Einwirkung löschen").c_str(),
                        kCmdDeleteAction, 0);
  AdjustColumnWidths();
}

void CLKEinwGrid::FormatRow(int row) {
  if (row < 1) return;
  SetCellTypeAndFormat(row, kColNumber, typeInt, "%ld");
  SetCellTypeAndFormat(row, kColCases, typeText, "");
  SetCellTypeAndFormat(row, kColGroup, typeDropList, "");
  SetComboOptions(row, kColGroup, &groups_);
  SetCellTypeAndFormat(row, kColCategory, typeDropList, "");
  SetComboOptions(row, kColCategory, CategoriesOf(0));
  SetCellTypeAndFormat(row, kColDuration, typeDropList, "");
  SetComboOptions(row, kColDuration, &durations_);
  SetCellTypeAndFormat(row, kColNoSplit, typeCheck, "");
  SetCellTypeAndFormat(row, kColAlternative, typeDropList, "");
  SetComboOptions(row, kColAlternative, &alternatives_);
  SetCellTypeAndFormat(row, kColFactors, typeButton, "");
  SetButtonText(row, kColFactors, Tr("ansehen"));
  for (int c = kColNumber; c < kColumns; ++c) SetCellReadOnly(row, c, false);
  SetCellReadOnly(row, kColCases, true);
}

void CLKEinwGrid::LockRow(int row, int group, bool readOnly) {
  for (int c = kColNumber; c <= kColGroup; ++c) SetCellReadOnly(row, c, readOnly);
  // The load cases of an action follow from the load-case table on the
  // load page: a text typed here would act on nothing.
  SetCellReadOnly(row, kColCases, true);
  for (int c = kColCategory; c <= kColAlternative; ++c) SetCellReadOnly(row, c, readOnly || group == 0);
}

void CLKEinwGrid::TransferValues(bool save) {
  if (!data_) return;
  auto& actions = data_->einwirkungen;
  if (save) {
    const std::vector<CLKData::LK_EinwType> old = actions;
    actions.clear();
    for (int r = 1; r < GetRowCount(); ++r) {
      const std::size_t i = static_cast<std::size_t>(r - 1);
      CLKData::LK_EinwType e = i < old.size() ? old[i] : CLKData::LK_EinwType{};
      e.einw = GetInt(r, kColNumber);
      e.lastfaelle = GetItemText(r, kColCases);
      // A list without a choice counts as its first entry.
      e.indexGruppe = std::max(GetComboIndex(r, kColGroup), 0);
      e.indexKategorie = std::max(GetComboIndex(r, kColCategory), 0);
      e.indexKLED = std::max(GetComboIndex(r, kColDuration), 0);
      e.einwNichtAufteilen = GetCheck(r, kColNoSplit) != 0;
      e.alternativgruppe = std::max(GetComboIndex(r, kColAlternative), 0);
      e.indexGruppeHHHH = data_->GetGroupOfVisibleIndex(e.indexGruppe);
      if (e.einw > 0) actions.push_back(e);
    }
    return;
  }
  const int n = static_cast<int>(actions.size());
  SetRowCount(n + 2);
  for (int i = 0; i < n; ++i) {
    const int row = i + 1;
    const CLKData::LK_EinwType& e = actions[static_cast<std::size_t>(i)];
    FormatRow(row);
    filling_ = true;
    SetComboIndex(row, kColGroup, e.indexGruppe < static_cast<int>(groups_.size()) ? e.indexGruppe : -1);
    OnComboSelChanged(row, kColGroup, e.indexGruppe);
    filling_ = false;
    SetInt(row, kColNumber, e.einw);
    SetText(row, kColCases, e.lastfaelle);
    SetComboIndex(row, kColCategory, e.indexKategorie);
    SetComboIndex(row, kColDuration, e.indexKLED);
    SetCheck(row, kColNoSplit, e.einwNichtAufteilen ? 1 : 0);
    SetComboIndex(row, kColAlternative, e.alternativgruppe);
    LockRow(row, e.indexGruppeHHHH, Locked(e));
  }
  const int last = n + 1;
  FormatRow(last);
  for (int c = kColNumber; c < kColumns; ++c)
    if (c != kColNoSplit && c != kColFactors) SetText(last, c, "");
  SetCheck(last, kColNoSplit, 0);
  InitRow(last);
  Invalidate();
}

void CLKEinwGrid::OnComboSelChanged(int row, int col, int index) {
  if (!data_ || index < 0 || row < 1) return;
  if (col == kColGroup) {
    const int g = data_->GetGroupOfVisibleIndex(index);
    const int category = ShownIndex(row, kColCategory);
    SetComboOptions(row, kColCategory, CategoriesOf(index));
    const std::size_t i = static_cast<std::size_t>(row - 1);
    const bool readOnly = i < data_->einwirkungen.size() && Locked(data_->einwirkungen[i]);
    LockRow(row, g, readOnly);
    if (!filling_) {
      const bool variable = g == 1 || g == 2;
      ShowOption(row, kColCategory, variable ? std::max(category, 0) : 0);
      ShowOption(row, kColDuration, data_->GetDefaultDurationClass(g, variable ? 1 : 0));
    }
    Invalidate();
  } else if (col == kColCategory) {
    const int g = data_->GetGroupOfVisibleIndex(ShownIndex(row, kColGroup));
    ShowOption(row, kColDuration, data_->GetDefaultDurationClass(g, index));
    SetCheck(row, kColNoSplit, data_->IsUnsplitCategory(index) ? 1 : 0);
    Invalidate();
  }
}

void CLKEinwGrid::OnCheckChanged(int row, int col) { OnCellChanged(row, col, typeCheck); }

void CLKEinwGrid::OnCellChanged(int row, int col, int type) {
  if (filling_ || !data_ || row < 1) return;
  if (col == kColNumber && GetInt(row, col) == 0) SetInt(row, col, 1);
  const int last = GetRowCount() - 1;
  bool numbered = false;
  if (row == last && col >= kColNumber && col <= kColAlternative) {
    bool holds = false;
    switch (type) {
      case typeInt: holds = GetInt(row, col) != 0; break;
      case typeDropList: holds = GetComboIndex(row, col) >= 0; break;
      case typeCheck: holds = true; break;
      default: holds = !GetItemText(row, col).empty(); break;
    }
    if (holds) AddRow();  // the new last row is empty; the action follows from the cells
    // A row without a number is not saved: an action begun by its group or
    // category takes the next free number, or what was chosen would vanish.
    if (holds && col != kColNumber && GetInt(row, kColNumber) == 0) {
      int next = 1;
      for (int r = 1; r < row; ++r) next = std::max(next, GetInt(r, kColNumber) + 1);
      SetInt(row, kColNumber, next);
      numbered = true;
    }
  }
  if (col == kColNumber || numbered) {
    const int n = GetInt(row, kColNumber);
    TransferValues(true);
    // The action's place among the saved ones: rows without a number are not saved.
    int index = 0;
    for (int r = 1; r < row; ++r) index += GetInt(r, kColNumber) > 0 ? 1 : 0;
    if (n != 0 && index < static_cast<int>(data_->einwirkungen.size()))
      data_->einwirkungen[static_cast<std::size_t>(index)].lastfaelle = data_->GetLoadCaseText(n);
    TransferValues(false);
  }
  TransferValues(true);
}

void CLKEinwGrid::OnContextMenuCommand(int row, int, UINT id) {
  if (!data_ || id != kCmdDeleteAction) return;
  const int n = static_cast<int>(data_->einwirkungen.size());
  if (row < 1 || row > n || GetInt(row, kColNumber) < 1) return;
  if (const CLKData::LK_EinwType& e = data_->einwirkungen[static_cast<std::size_t>(row - 1)]; e.indexLuda > 0) {
    MessageBox(grum::loc::FormatTranslated(Tr, "Einwirkung {} stammt aus einer Lastübernahme und wird bei jedem Lesen "
                                               "der Position aus ihrer Quelle neu gebildet; sie kann hier nicht "
                                               "gelöscht werden.",
                                           e.einw),
               "", MB_OK | MB_ICONWARNING);
    return;
  }
  TransferValues(true);
  if (row - 1 < static_cast<int>(data_->einwirkungen.size()))
    data_->einwirkungen.erase(data_->einwirkungen.begin() + (row - 1));
  TransferValues(false);
}

// ---- generated combinations ----

void CLKResultGrid::InitGrid() {
  situations_ = data_ ? grum::loads::CodeSituations(data_->norm) : std::vector<std::string>{};
  const int n = data_ ? static_cast<int>(data_->results.size()) : 0;
  SetupGrid(n + 1, kColumns, 1, 1);
  static const char* const kHeadings[kColumns] = {"", "Kollektiv", "Nachweis", "Bildungsvorschrift"};
  static const int kWeights[kColumns] = {0, 10, 15, 60};
  for (int c = 0; c < kColumns; ++c) {
    if (c > 0) SetCenteredText(0, c, Tr(kHeadings[c]));
    SetColumnWeight(c, kWeights[c]);
  }
  AdjustColumnWidths();
}

void CLKResultGrid::AdjustColumnWidths() {
  CZEPGridCtrl::AdjustColumnWidths();
  grum::dialogs::FitColumnsToText(*this);
}

void CLKResultGrid::InitRow(int row) {
  if (row < 1) return;
  SetCellTypeAndFormat(row, kColNumber, typeInt, "%ld");
  // Only a situation the code knows feeds the calculation: offered as a list.
  if (Editable() && !situations_.empty()) {
    SetCellTypeAndFormat(row, kColType, typeDropList, "");
    SetComboOptions(row, kColType, &situations_);
  } else {
    SetCellTypeAndFormat(row, kColType, typeText, "");
  }
  SetCellTypeAndFormat(row, kColRule, typeText, "");
  for (int c = kColNumber; c < kColumns; ++c) SetCellReadOnly(row, c, !Editable());
  RemoveAllMenuItems();
  if (Editable() && GetRowCount() > 1) {
    const CCellRange range{1, 0, GetRowCount() - 1, kColumns - 1};
    AddMenuItemForRange(range, Tr("Einwirkung löschen").c_str(), kCmdDelete, 0);
    AddMenuItemForRange(range, Tr("Einwirkung kopieren").c_str(), kCmdCopy, 0);
  }
}

void CLKResultGrid::TransferValues(bool save) {
  if (!data_) return;
  auto& results = data_->results;
  if (save) {
    if (!Editable()) return;
    const std::vector<CLKData::LK_ResultType> old = results;
    results.clear();
    for (int r = 1; r < GetRowCount(); ++r) {
      const std::size_t i = static_cast<std::size_t>(r - 1);
      CLKData::LK_ResultType c = i < old.size() ? old[i] : CLKData::LK_ResultType{};
      c.art = GetItemText(r, kColType);
      c.regel = c.regelUser = GetItemText(r, kColRule);
      c.desc.clear();
      if (!c.art.empty()) results.push_back(c);
    }
    return;
  }
  busy_ = true;
  const int n = static_cast<int>(results.size());
  SetRowCount(n + 2);
  for (int i = 0; i < n; ++i) {
    const int row = i + 1;
    InitRow(row);
    SetInt(row, kColNumber, row);
    SetText(row, kColType, results[static_cast<std::size_t>(i)].art);
    SetText(row, kColRule, results[static_cast<std::size_t>(i)].regelUser);
  }
  InitRow(n + 1);
  for (int c = kColNumber; c < kColumns; ++c) SetText(n + 1, c, "");
  AdjustColumnWidths();
  busy_ = false;
}

void CLKResultGrid::OnCellChanged(int row, int col, int type) {
  if (busy_ || !data_ || !Editable()) return;
  if (row == GetRowCount() - 1) {
    const bool holds = type == typeInt ? GetInt(row, col) != 0 : !GetItemText(row, col).empty();
    if (holds) {
      AddRow();
      InitRow(GetRowCount() - 1);
    }
  }
  TransferValues(true);
}

std::string CLKResultGrid::RuleWithoutSituation() const {
  if (!Editable()) return {};
  int combination = 0;
  for (int r = 1; r < GetRowCount(); ++r) {
    const std::string rule = GetItemText(r, kColRule);
    const bool given = rule.find_first_not_of(" \t") != std::string::npos;
    if (!GetItemText(r, kColType).empty()) {
      ++combination;
    } else if (given) {
      return grum::loc::FormatTranslated(Tr, "Lastkombination {}: Bitte den Nachweis wählen; ohne ihn wird die Regel "
                                             "\"{}\" nicht übernommen.",
                                         combination + 1, rule);
    }
  }
  return {};
}

void CLKResultGrid::OnContextMenuCommand(int row, int, UINT id) {
  if (!data_ || !Editable()) return;
  auto& results = data_->results;
  if (row < 1 || row > static_cast<int>(results.size())) return;
  TransferValues(true);
  if (row > static_cast<int>(results.size())) return;
  const auto at = results.begin() + (row - 1);
  if (id == kCmdDelete) results.erase(at);
  else if (id == kCmdCopy) results.insert(at + 1, CLKData::LK_ResultType(*at));
  else return;
  TransferValues(false);
}

namespace grum::dialogs {

namespace {

std::string CombinationName(std::size_t index) { return grum::loc::FormatTranslated(Tr, "Lastkombination {}", index + 1); }

std::string RuleProblem(const CLKData& data, const std::string& rule, std::size_t index) {
  // The load cases the calculation reads: those of the load-case table
  // (numbered 1..n), at most 100.
  int highest = 0;
  for (const CLKData::LK_LastfallType& c : data.lastfaelle) highest = std::max(highest, c.lf);
  // Data without a load-case table say nothing of them: every load case the
  // calculation could read.
  highest = highest > 0 ? std::min(highest, 100) : 100;
  return grum::loads::ReadCombinationRule(rule, highest, CombinationName(index)).error;
}

}  // namespace

std::string CombinationRulesProblem(const CLKData& data) {
  // Every rule first, then every situation.
  for (std::size_t i = 0; i < data.results.size(); ++i)
    if (std::string problem = RuleProblem(data, data.results[i].regel, i); !problem.empty()) return problem;
  for (std::size_t i = 0; i < data.results.size(); ++i)
    if (std::string problem = grum::loads::SituationProblem(data.results[i].art, data.norm, CombinationName(i));
        !problem.empty())
      return problem;
  return {};
}

std::optional<double> ParseHeightAboveSea(std::string_view text) {
  // The same rule as every decimal field of the load page.
  return ParseNormalForce(text);
}

std::string HeightRefused(std::string_view text) {
  return Tr("Keine Zahl:") + " „" + std::string(text) + "“. " + Tr("Die Höhe über NN bleibt unverändert.");
}

std::vector<CLKData::LK_LastfallType> CasesOneToN(const std::vector<CLKData::LK_LastfallType>& cases, int n,
                                                  bool newCasesGetAnAction) {
  std::vector<CLKData::LK_LastfallType> out(static_cast<std::size_t>(std::max(n, 0)));
  int known = 0;
  for (const CLKData::LK_LastfallType& c : cases) known = std::max(known, c.lf);
  for (int i = 0; i < n; ++i) {
    out[static_cast<std::size_t>(i)].lf = i + 1;
    // Load case 1 is mostly the dead load, a further one a live load.
    if (newCasesGetAnAction && i + 1 > known) out[static_cast<std::size_t>(i)].einw = i == 0 ? 1 : 2;
  }
  for (const CLKData::LK_LastfallType& c : cases)
    if (c.lf >= 1 && c.lf <= n) out[static_cast<std::size_t>(c.lf - 1)].einw = c.einw;
  return out;
}

bool CasesAreOneToN(const std::vector<CLKData::LK_LastfallType>& cases, int n) {
  if (static_cast<int>(cases.size()) != n) return false;
  for (int i = 0; i < n; ++i)
    if (cases[static_cast<std::size_t>(i)].lf != i + 1) return false;
  return true;
}

std::string HeightText(double metres) { return fmt::format("{:8.0f}", metres); }

void BackUpCombinationData(CLKData& backup, const CLKData& data) {
  backup.CopyTables(data);
  backup.GInfFactor = data.GInfFactor;
  backup.loadCaseLists = data.loadCaseLists;
  backup.modified = data.modified;
  std::copy(std::begin(data.P), std::end(data.P), std::begin(backup.P));
}

void RestoreCombinationData(CLKData& data, const CLKData& backup) {
  data.CopyTables(backup);
  // CopyTables leaves these; the dialog and its opener change them too.
  data.GInfFactor = backup.GInfFactor;
  data.loadCaseLists = backup.loadCaseLists;
  std::copy(std::begin(backup.P), std::end(backup.P), std::begin(data.P));
  // The generator follows the code put back (the same code: no category moves).
  data.SetNorm(data.norm);
  data.modified = backup.modified;
}

}  // namespace grum::dialogs
