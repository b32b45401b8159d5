#include "doceditor/core/var_def_grid.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include <fmt/printf.h>

#include "commonui/core/file_dialogs.h"
#include "docbase/base/basedata.h"
#include "docbase/base/input_check.h"
#include "docbase/vardef/vardef.h"
#include "grid/core/column_fit.h"
#include "grid/core/grid_cell.h"
#include "platform/fs/fs.h"
#include "platform/loc/loc.h"
#include "platform/msg/msg.h"
#include "services/files/files.h"
#include "services/proc/programs.h"
#include "services/settings/regsettings.h"

namespace {

std::string Tr(const char* text) { return LOC_Translate("ZEP Eingabe", "pendix_i_common", "VarDefGrid", text); }

using Entry = CVarDef::CVarDefEntry;

constexpr int kFormatBits[6] = {1, 2, 4, 8, 16, 32};
constexpr int kHeights[10] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22};

std::string NumberFormat(int digits) {
  if (digits < 0) digits = 0;
  if (digits > 6) digits = 6;
  return "%." + std::to_string(digits) + "lf";
}

std::string Replace(std::string s, std::string_view from, std::string_view to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

bool HasValue(int type) {
  return type == CVarDef::kVariable || type == CVarDef::kFormula || type == CVarDef::kImpVal ||
         type == CVarDef::kTableSum;
}

// `head` and the first problems under it, one a line, with how many more.
std::string ListedProblems(std::string head, const std::vector<grum::docbase::InputProblem>& problems) {
  constexpr std::size_t kShown = 5;
  for (std::size_t i = 0; i < problems.size() && i < kShown; ++i) head += "\n" + problems[i].message;
  if (problems.size() > kShown) {
    char more[96];
    std::snprintf(more, sizeof more, Tr("(und %d weitere)").c_str(), int(problems.size() - kShown));
    head += "\n";
    head += more;
  }
  return head;
}

// The folder the picture choice starts in, kept while the program runs.
std::string& PictureFolder() {
  static std::string folder = grum::GetSuiteRootFolder() + "/Abbildungen";
  return folder;
}


// A copied row defines its value under a name of its own ("b" gives "b_2"):
// the sheet refuses a name defined twice.
void GiveCopyAFreeName(const CVarDef& sheet, Entry& copy) {
  std::string* name = nullptr;
  if (auto* v = dynamic_cast<CVarDef::CVarDefVariable*>(&copy)) name = &v->m_strVarName;
  else if (auto* t = dynamic_cast<CVarDef::CVarDefTableSum*>(&copy)) name = &t->m_strVarName;
  else if (auto* t = dynamic_cast<CVarDef::CVarDefImpVal*>(&copy)) name = &t->m_ImpVal.varName;
  if (name == nullptr || name->empty()) return;
  const auto used = [&](const std::string& candidate) {
    for (int i = 0; i < sheet.GetSize(); ++i)
      if (const Entry* e = sheet.GetEntry(i); e != nullptr && NameAFormulaReads(*e) == candidate) return true;
    return false;
  };
  for (int k = 2;; ++k) {
    const std::string candidate = *name + "_" + std::to_string(k);
    if (!used(candidate)) {
      *name = candidate;
      return;
    }
  }
}

}  // namespace

CVarDefGrid::CVarDefGrid() {
  for (const char* t : {"Variable", "Überschrift", "Berechnung", "Freier Text", "Abbildung", "Zizuri",
                        "Wert Übernahme", "Summe Tabelle"})
    typeNames_.push_back(Tr(t));
  units_ = {"m", "cm", "mm", "m²", "m³", "kN", "kN/cm²", "kN/m", "kN/m²", "kN/m³", "kNm", "°"};
}

CVarDefGrid::~CVarDefGrid() = default;

struct CVarDefGrid::SheetState {
  std::vector<std::unique_ptr<Entry>> entries;  // copies; a null slot stays null
  grum::docbase::InputVerdict verdict;
};

std::unique_ptr<CVarDefGrid::SheetState> CVarDefGrid::TakeState() {
  auto state = std::make_unique<SheetState>();
  if (m_pData == nullptr) return state;
  for (const auto& e : m_pData->varDef.m_aEntries) {
    std::unique_ptr<Entry> copy = e ? CreateVarDefEntry(e->m_nType) : nullptr;
    if (copy) {
      copy->CopyFrom(*e);
      copy->m_nFormat = e->m_nFormat;
      copy->m_nDigits = e->m_nDigits;
      copy->m_nTextHeight = e->m_nTextHeight;
    }
    state->entries.push_back(std::move(copy));
  }
  // Judged on the variables of the sheet as stored: another page may have
  // changed a length since they were last taken over.
  m_pData->UpdateVariables();
  state->verdict = m_pData->JudgeInput();
  return state;
}

std::string grum::doceditor::InputRefusal(const grum::docbase::InputVerdict& before,
                                          const grum::docbase::InputVerdict& after) {
  const std::vector<grum::docbase::InputProblem> added = grum::docbase::NewProblems(before.refused, after.refused);
  // A name defined twice is refused even where the change leaves a formula
  // without its name: which value would it read?
  std::vector<grum::docbase::InputProblem> twice;
  for (const grum::docbase::InputProblem& p : added)
    if (p.location.name == grum::docbase::kNameDefinedTwice) twice.push_back(p);
  if (!twice.empty())
    return ListedProblems(Tr("Die Änderung wird nicht übernommen, denn so kann die Position nicht berechnet werden:"),
                          twice);
  // A name made unreadable: what reads it is kept and marked (the name may
  // come back), and the calculation names the mark before anything else.
  if (!grum::docbase::NewProblems(before.pending, after.pending).empty()) return {};
  if (added.empty()) return {};
  return ListedProblems(Tr("Die Änderung wird nicht übernommen, denn so kann die Position nicht berechnet werden:"),
                        added);
}

std::string grum::doceditor::InputQuestion(const grum::docbase::InputVerdict& before,
                                           const grum::docbase::InputVerdict& after) {
  const std::vector<grum::docbase::InputProblem> added = grum::docbase::NewProblems(before.asked, after.asked);
  if (added.empty()) return {};
  return ListedProblems(Tr("Nach dieser Änderung reichen Lasten über das Ende ihres Feldes hinaus:"), added) + "\n\n" +
         Tr("Ja: Die Änderung gilt; diese Lasten bleiben, wie sie sind, und reichen in das nächste Feld.\n"
            "Nein: Die Änderung wird zurückgenommen.");
}

namespace {

// A name a formula can read: an ASCII letter, then letters, digits and "_".
bool IsReadableName(const std::string& name) {
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (name.empty() || !letter(name[0])) return false;
  return std::all_of(name.begin(), name.end(), [&](char c) { return letter(c) || (c >= '0' && c <= '9') || c == '_'; });
}

}  // namespace

std::string CVarDefGrid::Refusal(const SheetState& before) {
  // A name given now that no formula could read (a stored one stays).
  const CVarDef& sheet = m_pData->varDef;
  for (int i = 0; i < sheet.GetSize(); ++i) {
    const Entry* e = sheet.GetEntry(i);
    if (e == nullptr || e->m_nType == CVarDef::kImpVal) continue;
    const std::string name = NameAFormulaReads(*e);
    if (name.empty() || IsReadableName(name)) continue;
    const auto at = static_cast<std::size_t>(i);
    if (at < before.entries.size() && before.entries[at] && NameAFormulaReads(*before.entries[at]) == name) continue;
    return Tr("Die Änderung wird nicht übernommen, denn so kann die Position nicht berechnet werden:") + "\n" +
           fmt::sprintf(Tr("Variablenblatt, Zeile %d: Der Variablenname \"%s\" ist nicht gültig: erlaubt sind "
                           "Buchstaben ohne Umlaute, Ziffern und \"_\", am Anfang ein Buchstabe."),
                        i + 1, name);
  }
  return grum::doceditor::InputRefusal(before.verdict, m_pData->JudgeInput());
}

std::string CVarDefGrid::Question(const SheetState& before) {
  return grum::doceditor::InputQuestion(before.verdict, m_pData->JudgeInput());
}

void CVarDefGrid::PutBack(SheetState& before) {
  CVarDef& sheet = m_pData->varDef;
  sheet.m_aEntries = std::move(before.entries);
  sheet.Recalculate();  // links the copies into the parser chain
  m_pData->UpdateVariables();
}

// The unit is an editable choice list: its text, chosen or typed.
std::string CVarDefGrid::GetUnit(int row) {
  return GetPreDefCellType(row, kColUnit) == typeCombo ? GetComboText(row, kColUnit) : GetString(row, kColUnit);
}

void CVarDefGrid::SetUnit(int row, const std::string& unit) {
  if (GetPreDefCellType(row, kColUnit) == typeCombo)
    SetComboText(row, kColUnit, unit);
  else
    SetText(row, kColUnit, unit);
}

int CVarDefGrid::EntryCount() const { return m_pData ? m_pData->varDef.GetSize() : 0; }

int CVarDefGrid::RowType(int row) const {
  if (m_pData && row >= 1 && row <= EntryCount())
    if (const Entry* e = m_pData->varDef.GetEntry(row - 1)) return e->m_nType;
  if (row >= 1 && row < GetRowCount()) {
    const int index = const_cast<CVarDefGrid*>(this)->GetComboIndex(row, kColType);
    if (index >= 0 && index < int(typeNames_.size())) return index;
  }
  return CVarDef::kVariable;
}

void CVarDefGrid::InitGrid() {
  SetupGrid(1, kColCount, 1, 0);
  static const int kWeights[kColCount] = {14, 37, 10, 10, 6, 8};
  for (int c = 0; c < kColCount; ++c) SetColumnWeight(c, kWeights[c]);
  SetHeaderForType(CVarDef::kVariable);
  SetRowCount(2);
  AdjustColumnWidths();
}

void CVarDefGrid::AdjustColumnWidths() {
  CZEPGridCtrl::AdjustColumnWidths();
  if (GetTextMetrics() == nullptr || GetRowCount() < 1) return;
  // What a text needs in a cell: the cell's own drawing (a list's arrow, a
  // button's frame) beside it, one margin each side and the grid line.
  const auto needs = [](CGridCellBase* cell, const std::string& text) {
    const int own = int(cell->GetCellExtent().cx - cell->GetTextExtent(cell->GetText()).cx);
    return int(cell->GetTextExtent(text).cx) - 2 * int(cell->GetMargin()) + 2 + std::max(0, own);
  };
  for (int c = 0; c < kColCount; ++c) {
    int need = gridfit::NeededColumnWidth(*this, c, GetRowCount());
    // Headings of every type, so that the columns stay put as the focus moves.
    int heading = 0;
    if (CGridCellBase* head = GetCell(0, c))
      for (int t = 0; t < int(typeNames_.size()); ++t) heading = std::max(heading, needs(head, HeaderText(t, c)));
    // A long free text or path would push the values out of sight: the text
    // column grows to half as much again as its heading, the rest of such a
    // text shows in its tip.
    if (c == kColText) need = std::min(need, heading * 3 / 2);
    need = std::max(need, heading);
    // Any type the list may be given.
    if (c == kColType && GetRowCount() > 1)
      if (CGridCellBase* list = GetCell(1, c))
        for (const std::string& name : typeNames_) need = std::max(need, needs(list, name));
    SetColumnMinWidth(c, need);
  }
  CZEPGridCtrl::AdjustColumnWidths();
}

void CVarDefGrid::InitRow(int row) {
  SetupRow(row);
  BuildContextMenu();
}

std::string CVarDefGrid::HeaderText(int type, int col) const {
  static const char* const kHeads[8][kColCount] = {
      {"Typ", "Beschreibung (Rechte Maustaste für Formatierungen)", "Variable", "Wert/Formel", "Einheit", "Export"},
      {"Typ", "Überschrift (Rechte Maustaste für Formatierungen)", "-", "-", "-", "-"},
      {"Typ", "Beschreibung (Rechte Maustaste für Formatierungen)", "-", "Formel", "-", "-"},
      {"Typ", "Text (Rechte Maustaste für Formatierungen)", "-", "-", "-", "-"},
      {"Typ", "Dateiname", "-", "Breite", "Höhe", "-"},
      {"Typ", "-", "-", "Breite", "Höhe", "-"},
      {"Typ", "Beschreibung (Rechte Maustaste für Formatierungen)", "Variable", "Wert", "Einheit", "Auswahl"},
      {"Typ", "Beschreibung (Rechte Maustaste für Formatierungen)", "Variable", "Wert", "Einheit", "Auswahl"},
  };
  if (type < 0 || type > 7 || col < 0 || col >= kColCount) return {};
  const std::string text = kHeads[type][col];
  return text == "-" ? text : Tr(kHeads[type][col]);
}

void CVarDefGrid::SetHeaderForType(int type) {
  if (type < 0 || type > 7 || GetRowCount() < 1) return;
  headerType_ = type;
  for (int c = 0; c < kColCount; ++c) SetCenteredText(0, c, HeaderText(type, c));
}

void CVarDefGrid::SetupRow(int row) {
  if (row < 1 || row >= GetRowCount()) return;
  const int type = RowType(row);
  const Entry* entry = m_pData && row <= EntryCount() ? m_pData->varDef.GetEntry(row - 1) : nullptr;
  const int digits = entry ? entry->m_nDigits : 2;

  SetCellTypeAndFormat(row, kColType, typeDropList, "");
  SetComboOptions(row, kColType, &typeNames_);
  SetCellReadOnly(row, kColType, false);
  for (int c = kColText; c < kColCount; ++c) SetCellFont(row, c, "Arial", false, false, -1, 400);

  auto text = [&](int col, bool editable) {
    SetCellTypeAndFormat(row, col, typeText, "");
    SetCellReadOnly(row, col, !editable);
  };
  auto off = [&](int col) {
    SetCellTypeAndFormat(row, col, typeText, "");
    EnableCellAndClear(row, col, false, true);
  };
  auto button = [&](int col, const char* caption) {
    SetCellTypeAndFormat(row, col, typeButton, "");
    SetButtonText(row, col, Tr(caption));
    SetCellReadOnly(row, col, false);
  };
  auto unit = [&](int col, bool editable) {
    if (editable) {
      SetCellTypeAndFormat(row, col, typeCombo, "");
      SetComboOptions(row, col, &units_);
      SetCellReadOnly(row, col, false);
    } else {
      text(col, false);
    }
  };
  auto check = [&](int col) {
    SetCellTypeAndFormat(row, col, typeCheck, "");
    SetCellReadOnly(row, col, false);
  };
  auto size = [&](int col) {
    SetCellTypeAndFormat(row, col, typeDouble, "%.1lf cm");
    SetCellReadOnly(row, col, false);
  };

  switch (type) {
    case CVarDef::kVariable:
    case CVarDef::kTableSum:
      text(kColText, true);
      text(kColName, true);
      if (type == CVarDef::kVariable) {
        SetCellTypeAndFormat(row, kColValue, typeCDouble, NumberFormat(digits));
        SetCellReadOnly(row, kColValue, false);
      } else {
        SetCellTypeAndFormat(row, kColValue, typeDouble, NumberFormat(digits));
        SetCellReadOnly(row, kColValue, true);
      }
      unit(kColUnit, true);
      check(kColExport);
      break;
    case CVarDef::kHeader:
      text(kColText, true);
      SetCellFont(row, kColText, "Arial", false, false, -1, 700);
      off(kColName), off(kColValue), off(kColUnit);
      text(kColExport, false);
      break;
    case CVarDef::kFormula:
      text(kColText, true);
      off(kColName);
      SetCellTypeAndFormat(row, kColValue, typeCDouble, NumberFormat(digits));
      SetCellReadOnly(row, kColValue, false);
      unit(kColUnit, true);
      text(kColExport, false);
      break;
    case CVarDef::kText:
      text(kColText, true);
      off(kColName), off(kColValue), off(kColUnit);
      text(kColExport, false);
      break;
    case CVarDef::kPicture:
      text(kColText, false);
      button(kColName, "Datei wählen");
      size(kColValue), size(kColUnit);
      text(kColExport, false);
      break;
    case CVarDef::kSketch:
      text(kColText, false);
      button(kColName, "Erstellen");
      // Without a sketch program the button stays, disabled; its tip says why.
      if (SketchProgram().empty()) SetCellReadOnly(row, kColName, true);
      size(kColValue), size(kColUnit);
      text(kColExport, false);
      break;
    case CVarDef::kImpVal:
      text(kColText, false);
      text(kColName, false);
      SetCellTypeAndFormat(row, kColValue, typeDouble, NumberFormat(digits));
      SetCellReadOnly(row, kColValue, true);
      text(kColUnit, false);
      button(kColExport, "Auswahl");
      break;
    default:
      break;
  }
}

void CVarDefGrid::BuildContextMenu() {
  RemoveAllMenuItems();
  const int rows = GetRowCount();
  if (rows < 3) return;
  const int last = kColCount - 1;
  AddMenuItemForRange(CCellRange{1, 0, rows - 2, last}, Tr("Zeile löschen").c_str(), kCmdDelete, 0);
  AddMenuItemForRange(CCellRange{1, 0, rows - 2, last}, Tr("Zeile kopieren").c_str(), kCmdCopy, 0);
  if (rows - 2 >= 2) {
    AddMenuItemForRange(CCellRange{2, 1, rows - 2, last}, "SeparatorUp", UINT(-1), 0);
    AddMenuItemForRange(CCellRange{2, 1, rows - 2, last}, Tr("Zeile nach oben schieben").c_str(), kCmdUp, 0);
    AddMenuItemForRange(CCellRange{2, 1, rows - 2, last}, Tr("Zeile an den Anfang schieben").c_str(), kCmdToStart, 0);
    AddMenuItemForRange(CCellRange{1, 0, rows - 3, last}, "SeparatorDown", UINT(-1), 0);
    AddMenuItemForRange(CCellRange{1, 0, rows - 3, last}, Tr("Zeile nach unten schieben").c_str(), kCmdDown, 0);
    AddMenuItemForRange(CCellRange{1, 0, rows - 3, last}, Tr("Zeile ans Ende schieben").c_str(), kCmdToEnd, 0);
  }
  static const char* const kFormats[6] = {"Format\\Fett",     "Format\\Kursiv",      "Format\\Unterstrichen",
                                          "Format\\Zentriert", "Format\\Rechtsbündig", "Format\\Blocksatz"};
  for (int r = 1; r <= rows - 2 && m_pData && r <= EntryCount(); ++r) {
    const Entry* e = m_pData->varDef.GetEntry(r - 1);
    if (e == nullptr) continue;
    const CCellRange cell{r, kColText, r, kColText};
    AddMenuItemForRange(cell, "SeparatorFormat", UINT(-1), 0);
    for (int i = 0; i < 6; ++i)
      AddMenuItemForRange(cell, Tr(kFormats[i]).c_str(), kCmdFormatFirst + UINT(i), (e->m_nFormat & kFormatBits[i]) ? 1 : 0);
    AddMenuItemForRange(cell, Tr("Schriftgrad\\Standard").c_str(), kCmdHeightStandard, e->m_nTextHeight == 0 ? 1 : 0);
    for (int h : kHeights) {
      const std::string text = Tr("Schriftgrad") + "\\" + std::to_string(h);
      AddMenuItemForRange(cell, text.c_str(), kCmdHeightStandard + UINT(h), e->m_nTextHeight == h ? 1 : 0);
    }
    if (HasValue(e->m_nType)) {
      const CCellRange value{r, kColValue, r, kColValue};
      AddMenuItemForRange(value, "SeparatorDigits", UINT(-1), 0);
      AddMenuItemForRange(value, Tr("Nachkommastellen\\Keine").c_str(), kCmdDigitsFirst, e->m_nDigits == 0 ? 1 : 0);
      for (int d = 1; d <= 6; ++d) {
        const std::string text = Tr("Nachkommastellen") + "\\" + std::to_string(d);
        AddMenuItemForRange(value, text.c_str(), kCmdDigitsFirst + UINT(d), e->m_nDigits == d ? 1 : 0);
      }
    }
  }
}

void CVarDefGrid::OnSelectingCell(int row, int col) {
  CZEPGridCtrl::OnSelectingCell(row, col);
  if (busy_ || row < 1 || row > EntryCount()) return;
  if (const Entry* e = m_pData->varDef.GetEntry(row - 1)) {
    SetHeaderForType(e->m_nType);
    SetupRow(row);
  }
  if (onRowSelected) onRowSelected(row);
}

// The type list reports every choice while it is open: the entry takes the
// type at once, the table is rebuilt when the list closes, never under it.
void CVarDefGrid::OnComboSelChanged(int row, int col, int) {
  if (col != kColType || busy_ || m_pData == nullptr) return;
  Recalculate();
  pendingRebuild_ = row;
  pendingColumn_ = kColType;
  if (!TypeListOpen(row)) RebuildAfterTypeChoice();
}

bool CVarDefGrid::TypeListOpen(int row) const {
  const CGridCellBase* cell = GetCell(row, kColType);
  return cell != nullptr && cell->IsEditing();
}

void CVarDefGrid::OnEndEditCell(int row, int col, std::string_view text) {
  CZEPGridCtrl::OnEndEditCell(row, col, text);
  RebuildAfterTypeChoice();
}

void CVarDefGrid::RebuildAfterTypeChoice() {
  const int row = pendingRebuild_;
  if (row <= 0 || busy_) return;
  pendingRebuild_ = 0;
  ExchangeData(false);
  if (row < GetRowCount()) {
    // The focus stays on the cell just edited, so Tab goes on from there.
    SetFocusCell(row, pendingColumn_);
    SetHeaderForType(RowType(row));
  }
}

void CVarDefGrid::OnCellChanged(int row, int col, int) {
  if (busy_ || m_pData == nullptr || row < 1) return;
  const int n = EntryCount();
  if (row == GetRowCount() - 1 && row > n) {
    // A text typed into the empty row before any type was chosen would be
    // dropped at the next exchange: the row takes the type it is laid out as.
    if (GetComboIndex(row, kColType) < 0 && col != kColType && !GetItemText(row, col).empty())
      SetComboIndex(row, kColType, RowType(row));
    if (GetComboIndex(row, kColType) >= 0) {
      AddRow();
      Recalculate();
      pendingRebuild_ = row;
      pendingColumn_ = col;
      if (!TypeListOpen(row)) RebuildAfterTypeChoice();
    }
    return;
  }
  if (row > n) return;
  const Entry* e = m_pData->varDef.GetEntry(row - 1);
  if (e == nullptr) return;
  bool changed = GetComboIndex(row, kColType) != e->m_nType;
  if (changed) {
    // A new type: the entry is replaced and the row laid out for it.
    Recalculate();
    pendingRebuild_ = row;
    pendingColumn_ = kColType;
    if (!TypeListOpen(row)) RebuildAfterTypeChoice();
    return;
  }
  switch (e->m_nType) {
    case CVarDef::kVariable: {
      const auto* v = static_cast<const CVarDef::CVarDefVariable*>(e);
      changed = changed || (col == kColText && GetString(row, col) != v->m_strDesc) ||
                (col == kColName && GetString(row, col) != v->m_strVarName) ||
                (col == kColValue && GetCDouble(row, col) != v->m_Value.GetValue()) ||
                (col == kColValue && GetCDouble(row, col).GetText() != v->m_Value.GetText()) ||
                (col == kColUnit && GetUnit(row) != v->m_strUnit);
      break;
    }
    case CVarDef::kHeader:
      changed = changed || (col == kColText && GetString(row, col) != static_cast<const CVarDef::CVarDefHeader*>(e)->m_strTitle);
      break;
    case CVarDef::kFormula: {
      const auto* f = static_cast<const CVarDef::CVarDefFormula*>(e);
      changed = changed || (col == kColText && GetString(row, col) != f->m_strDesc) ||
                (col == kColValue && GetCDouble(row, col) != f->m_Value.GetValue()) ||
                (col == kColValue && GetCDouble(row, col).GetText() != f->m_Value.GetText()) ||
                (col == kColUnit && GetUnit(row) != f->m_strUnit);
      break;
    }
    case CVarDef::kText:
      changed = changed || (col == kColText && GetString(row, col) != static_cast<const CVarDef::CVarDefText*>(e)->m_strText);
      break;
    case CVarDef::kPicture: {
      const auto* p = static_cast<const CVarDef::CVarDefPicture*>(e);
      changed = changed || (col == kColValue && GetDouble(row, col) != p->m_dWidth) ||
                (col == kColUnit && GetDouble(row, col) != p->m_dHeight);
      break;
    }
    case CVarDef::kSketch: {
      const auto* p = static_cast<const CVarDef::CVarDefZizuri*>(e);
      changed = changed || (col == kColValue && GetDouble(row, col) != p->m_dWidth) ||
                (col == kColUnit && GetDouble(row, col) != p->m_dHeight);
      break;
    }
    case CVarDef::kTableSum: {
      const auto* t = static_cast<const CVarDef::CVarDefTableSum*>(e);
      changed = changed || (col == kColText && GetString(row, col) != t->m_strDesc) ||
                (col == kColName && GetString(row, col) != t->m_strVarName) ||
                (col == kColUnit && GetUnit(row) != t->m_strUnit);
      break;
    }
    default:
      changed = false;
      break;
  }
  if (changed) Recalculate();
}

void CVarDefGrid::OnButtonClicked(int row, int col) {
  if (m_pData == nullptr || busy_ || row < 1) return;
  const int type = RowType(row);
  const bool lastRow = row == GetRowCount() - 1 && row > EntryCount();
  if (col == kColName && type == CVarDef::kPicture) {
    grum::ui::FileDialogRequest request;
    request.caption = Tr("Abbildung wählen");
    request.folder = PictureFolder();
    request.filter = Tr("emf Dateien (*.emf);;Bitmap Dateien (*.bmp);;Bilder (*.png *.jpg *.jpeg);;Alle Dateien (*.*)");
    request.suffix = "emf";
    const auto chosen = grum::ui::CurrentFileDialogs().Ask(request);
    if (!chosen) return;
    std::string bytes;
    if (!grum::fs::ReadWholeFile(*chosen, &bytes)) {
      MessageBox(Tr("Die Datei kann nicht gelesen werden:") + "\n" + *chosen);
      return;
    }
    if (const auto slash = chosen->find_last_of('/'); slash != std::string::npos) PictureFolder() = chosen->substr(0, slash);
    if (lastRow) AddRow();
    SetText(row, kColText, *chosen);
    Recalculate();  // the row is an entry now
    if (auto* p = dynamic_cast<CVarDef::CVarDefPicture*>(m_pData->varDef.GetEntry(row - 1))) {
      p->FreeBuffer();
      p->m_Buffer.assign(bytes.begin(), bytes.end());
      p->m_sFileName = *chosen;
    }
    Recalculate();
    return;
  }
  if (col == kColName && type == CVarDef::kSketch) {
    // Disabled without a program; its tip says why.
    if (SketchProgram().empty()) return;
    std::vector<unsigned char> bytes;
    if (!RunSketchProgram(bytes)) return;
    if (lastRow) AddRow();
    Recalculate();
    if (auto* s = dynamic_cast<CVarDef::CVarDefZizuri*>(m_pData->varDef.GetEntry(row - 1))) s->m_Buffer = std::move(bytes);
    Recalculate();
    return;
  }
  if (col == kColExport && type == CVarDef::kImpVal) {
    if (lastRow) {
      AddRow();
      Recalculate();
    } else {
      // The dialog works on the sheet and the table is reloaded after it:
      // edits not yet stored (an export tick) go into the sheet first.
      ExchangeData(true);
    }
    if (!importValue) {
      MessageBox(Tr("Die Wertübernahme aus anderen Positionen ist hier nicht verfügbar."));
      return;
    }
    // The dialog changes the sheet itself: judged against the sheet before it.
    std::unique_ptr<SheetState> before = TakeState();
    if (!importValue(*m_pData)) return;
    stateBefore_ = std::move(before);
    ExchangeData(false);
    Recalculate();
    ExchangeData(false);
  }
}

std::string CVarDefGrid::GetTitleTipText(int row, int col) {
  if (col == kColName && row >= 1 && row < GetRowCount() && RowType(row) == CVarDef::kSketch)
    return SketchUnavailableText();
  return {};
}

std::string CVarDefGrid::SketchProgram() { return GlobalSettings().GetString("", "sketchProgram", ""); }

std::string CVarDefGrid::SketchUnavailableText() {
  if (!SketchProgram().empty()) return {};
  return Tr("Kein Skizzenprogramm eingestellt (Einstellung \"sketchProgram\"): Skizzen können nicht erstellt werden.");
}

bool CVarDefGrid::RunSketchProgram(std::vector<unsigned char>& bytes) {
  std::vector<std::string> argv = grum::SplitCommandLine(SketchProgram());
  if (argv.empty()) {
    MessageBox(SketchUnavailableText());
    return false;
  }
  // A private folder: the program's file is the only one removed, nothing
  // in the working folder is touched.
  grum::fs::ScopedTempFolder folder("skizze");
  if (folder.path().empty()) return false;
  const std::string exchange = folder.path() + "/xxxx.emf";
  argv.push_back(exchange);
  if (grum::RunProgramAndWait(argv) < 0) return false;
  std::string content;
  const bool read = grum::fs::ReadWholeFile(exchange, &content);
  std::remove(exchange.c_str());
  if (!read || content.empty()) return false;
  bytes.assign(content.begin(), content.end());
  return true;
}

void CVarDefGrid::OnContextMenuCommand(int row, int, UINT id) {
  if (m_pData == nullptr) return;
  // The command works on the sheet and the grid is filled from it anew: what
  // the grid holds and the sheet not yet (an export box ticked) goes in first.
  ExchangeData(true);
  CVarDef& sheet = m_pData->varDef;
  const int n = sheet.GetSize();
  const int index = row - 1;
  if (index < 0 || index >= n || index >= GetRowCount() - 2) return;
  stateBefore_ = TakeState();
  auto& entries = sheet.m_aEntries;
  const auto at = [&](int i) { return entries.begin() + i; };
  Entry* e = sheet.GetEntry(index);
  switch (id) {
    case kCmdDelete:
      sheet.RemoveEntry(index);
      break;
    case kCmdCopy:
      if (e != nullptr) {
        auto copy = CreateVarDefEntry(e->m_nType);
        if (copy) {
          copy->CopyFrom(*e);
          GiveCopyAFreeName(sheet, *copy);
          entries.insert(at(index + 1), std::move(copy));
        }
      }
      break;
    case kCmdUp:
      if (index >= 1) std::swap(entries[std::size_t(index)], entries[std::size_t(index - 1)]);
      break;
    case kCmdDown:
      if (index < n - 1) std::swap(entries[std::size_t(index)], entries[std::size_t(index + 1)]);
      break;
    case kCmdToStart:
      if (index >= 1) std::rotate(at(0), at(index), at(index + 1));
      break;
    case kCmdToEnd:
      if (index < n - 1) std::rotate(at(index), at(index + 1), entries.end());
      break;
    default:
      if (e == nullptr) break;
      if (id >= kCmdFormatFirst && id < kCmdFormatFirst + 6)
        e->m_nFormat ^= kFormatBits[id - kCmdFormatFirst];
      else if (id >= kCmdHeightStandard && id < kCmdDigitsFirst)
        e->m_nTextHeight = int(id - kCmdHeightStandard);
      else if (id >= kCmdDigitsFirst && id <= kCmdDigitsFirst + 6)
        e->m_nDigits = int(id - kCmdDigitsFirst);
      break;
  }
  ExchangeData(false);
  Recalculate();
}

int CVarDefGrid::ExchangeData(bool save) {
  if (m_pData == nullptr) return 1;
  CVarDef& sheet = m_pData->varDef;
  if (save) {
    const int rows = GetRowCount();
    int n = rows - 2;
    if (rows >= 2 && GetComboIndex(rows - 1, kColType) >= 0) n += 1;
    if (n < 0) n = 0;
    sheet.SetSize(n);
    for (int r = 1; r <= n; ++r) {
      int type = GetComboIndex(r, kColType);
      if (type < 0) type = RowType(r);
      sheet.ChangeEntryType(r - 1, type);
      Entry* e = sheet.GetEntry(r - 1);
      if (e == nullptr) continue;
      switch (e->m_nType) {
        case CVarDef::kVariable: {
          auto* v = static_cast<CVarDef::CVarDefVariable*>(e);
          v->m_strDesc = GetString(r, kColText);
          v->m_strVarName = GetString(r, kColName);
          if (GetPreDefCellType(r, kColValue) == typeCDouble) {
            CZEPParser* parser = v->m_Value.m_pParser;
            // An empty value cell is no value yet (the row's description or
            // name typed first): not 0, which a length or load would take.
            v->m_Value = IsCellEmpty(r, kColValue) ? CDouble("") : GetCDouble(r, kColValue);
            v->m_Value.m_pParser = parser;
          }
          v->m_strUnit = GetUnit(r);
          v->m_bExported = GetPreDefCellType(r, kColExport) == typeCheck ? GetCheck(r, kColExport) : 0;
          break;
        }
        case CVarDef::kHeader:
          static_cast<CVarDef::CVarDefHeader*>(e)->m_strTitle = GetString(r, kColText);
          break;
        case CVarDef::kFormula: {
          auto* f = static_cast<CVarDef::CVarDefFormula*>(e);
          f->m_strDesc = GetString(r, kColText);
          if (GetPreDefCellType(r, kColValue) == typeCDouble) {
            CZEPParser* parser = f->m_Value.m_pParser;
            f->m_Value = GetCDouble(r, kColValue);
            f->m_Value.m_pParser = parser;
          }
          f->m_strUnit = GetUnit(r);
          break;
        }
        case CVarDef::kText:
          static_cast<CVarDef::CVarDefText*>(e)->m_strText = GetString(r, kColText);
          break;
        case CVarDef::kPicture: {
          auto* p = static_cast<CVarDef::CVarDefPicture*>(e);
          p->m_sFileName = GetString(r, kColText);
          if (GetPreDefCellType(r, kColValue) == typeDouble) p->m_dWidth = GetDouble(r, kColValue);
          if (GetPreDefCellType(r, kColUnit) == typeDouble) p->m_dHeight = GetDouble(r, kColUnit);
          break;
        }
        case CVarDef::kSketch: {
          auto* s = static_cast<CVarDef::CVarDefZizuri*>(e);
          if (GetPreDefCellType(r, kColValue) == typeDouble) s->m_dWidth = GetDouble(r, kColValue);
          if (GetPreDefCellType(r, kColUnit) == typeDouble) s->m_dHeight = GetDouble(r, kColUnit);
          break;
        }
        case CVarDef::kTableSum: {
          auto* t = static_cast<CVarDef::CVarDefTableSum*>(e);
          t->m_strDesc = GetString(r, kColText);
          t->m_strVarName = GetString(r, kColName);
          t->m_strUnit = GetUnit(r);
          t->m_bExported = GetPreDefCellType(r, kColExport) == typeCheck ? GetCheck(r, kColExport) : 0;
          break;
        }
        default:
          break;
      }
    }
    sheet.Recalculate();
    return 1;
  }

  busy_ = true;
  SetRowCount(1);
  sheet.Recalculate();
  SetRowCount(sheet.GetSize() + 2);
  for (int i = 0; i < sheet.GetSize(); ++i) {
    const int r = i + 1;
    const Entry* e = sheet.GetEntry(i);
    if (e == nullptr) continue;
    SetupRow(r);
    SetComboIndex(r, kColType, e->m_nType);
    switch (e->m_nType) {
      case CVarDef::kVariable: {
        const auto* v = static_cast<const CVarDef::CVarDefVariable*>(e);
        SetText(r, kColText, v->m_strDesc);
        SetText(r, kColName, v->m_strVarName);
        SetCDouble(r, kColValue, v->m_Value);
        SetUnit(r, v->m_strUnit);
        SetCheck(r, kColExport, v->m_bExported);
        break;
      }
      case CVarDef::kHeader:
        SetText(r, kColText, static_cast<const CVarDef::CVarDefHeader*>(e)->m_strTitle);
        break;
      case CVarDef::kFormula: {
        const auto* f = static_cast<const CVarDef::CVarDefFormula*>(e);
        SetText(r, kColText, f->m_strDesc);
        SetCDouble(r, kColValue, f->m_Value);
        SetUnit(r, f->m_strUnit);
        break;
      }
      case CVarDef::kText:
        SetText(r, kColText, static_cast<const CVarDef::CVarDefText*>(e)->m_strText);
        break;
      case CVarDef::kPicture: {
        const auto* p = static_cast<const CVarDef::CVarDefPicture*>(e);
        SetText(r, kColText, p->m_sFileName);
        SetDouble(r, kColValue, p->m_dWidth);
        SetDouble(r, kColUnit, p->m_dHeight);
        break;
      }
      case CVarDef::kSketch: {
        const auto* s = static_cast<const CVarDef::CVarDefZizuri*>(e);
        SetDouble(r, kColValue, s->m_dWidth);
        SetDouble(r, kColUnit, s->m_dHeight);
        break;
      }
      case CVarDef::kImpVal: {
        const auto& iv = static_cast<const CVarDef::CVarDefImpVal*>(e)->m_ImpVal;
        SetText(r, kColText, Replace(iv.varPath, "\\", " - "));
        SetText(r, kColName, iv.varName);
        SetDouble(r, kColValue, iv.value);
        SetText(r, kColUnit, iv.unit);
        break;
      }
      case CVarDef::kTableSum: {
        const auto* t = static_cast<const CVarDef::CVarDefTableSum*>(e);
        SetText(r, kColText, t->m_strDesc);
        SetText(r, kColName, t->m_strVarName);
        SetDouble(r, kColValue, t->m_dValue);
        SetUnit(r, t->m_strUnit);
        SetCheck(r, kColExport, t->m_bExported);
        break;
      }
      default:
        break;
    }
  }
  AdjustColumnWidths();
  BuildContextMenu();
  busy_ = false;
  return 1;
}

void CVarDefGrid::RefreshValues() {
  if (m_pData == nullptr) return;
  CVarDef& sheet = m_pData->varDef;
  for (int i = 0; i < sheet.GetSize() && i + 1 < GetRowCount(); ++i) {
    const Entry* e = sheet.GetEntry(i);
    if (e == nullptr) continue;
    if (e->m_nType == CVarDef::kTableSum)
      SetDouble(i + 1, kColValue, static_cast<const CVarDef::CVarDefTableSum*>(e)->m_dValue);
    else if (e->m_nType == CVarDef::kVariable)
      SetCDouble(i + 1, kColValue, static_cast<const CVarDef::CVarDefVariable*>(e)->m_Value);
    else if (e->m_nType == CVarDef::kFormula)
      SetCDouble(i + 1, kColValue, static_cast<const CVarDef::CVarDefFormula*>(e)->m_Value);
  }
  AdjustColumnWidths();
}

void CVarDefGrid::Recalculate() {
  if (m_pData == nullptr) return;
  std::unique_ptr<SheetState> before = std::move(stateBefore_);
  if (!before) before = TakeState();
  ExchangeData(true);
  m_pData->UpdateVariables();
  auto putBack = [&] {
    PutBack(*before);
    // Under a type list still open the table is rebuilt when it closes.
    int row = -1, col = -1;
    if (!(GetFocusCell(row, col) && col == kColType && TypeListOpen(row))) ExchangeData(false);
  };
  if (const std::string refusal = Refusal(*before); !refusal.empty()) {
    putBack();
    MessageBox(refusal);
  } else if (const std::string question = Question(*before); !question.empty()) {
    if (MessageBox(question, "", MB_YESNO | MB_ICONQUESTION) != IDYES) putBack();
  }
  RefreshValues();
  m_pData->Draw2D(0);
  m_pData->Draw3D(0);
  m_pData->RefreshGraphics(0);
  if (onRecalculated) onRecalculated();
}
