/*
 * Shows the bedding sections as table rows and writes each edit straight back to the model. Row 0
 * is the header, one row per section follows, and the last row is an empty entry row for a new
 * section. An edited row goes through StoreRow to the rules in bett_rules, and after a successful
 * cell edit the table is refilled from the data. Layers chosen in the soil dialog wait in
 * pendingSoil_, keyed by section number, until their row is stored. While filling_ is set, the
 * edit handlers ignore the changes the refill itself makes.
 */
#include "dialogs/core/grum_bett_grid.h"

#include <algorithm>

#include "dialogs/core/column_fit.h"
#include "platform/loc/loc.h"
#include "platform/msg/msg.h"

namespace {
std::string Tr(const char* text) { return LOC_Translate("ZEP Eingabe", "pendix_i_grum", "CGrumBettDlgGrid", text); }
}  // namespace

using grum::dialogs::BedRow;
using grum::dialogs::SoilLayers;

CGrumBettDlgGrid::CGrumBettDlgGrid() {
  m_bGroupHeader = true;
  m_bRowHighlight = true;
}

int CGrumBettDlgGrid::SectionCount() const {
  // This count also separates the rows: 1 to SectionCount() are stored sections, and the row after
  // them is the entry row.
  return data_ ? static_cast<int>(data_->Bettung.Abschnitte.size()) : 0;
}

void CGrumBettDlgGrid::InitGrid() {
  SetupGrid(2, kColCount, 1, 0);
  // Headers and weights are matched to the columns by position, so both lists must follow the
  // order of the column constants.
  static const char* const kHeaders[kColCount] = {"Nummer", "Name",   "Start",           "Ende",
                                                  "Es->ks", "Boden", "Bettungsziffer ks", "Bettungsbreite"};
  static const int kWeights[kColCount] = {10, 20, 18, 18, 12, 12, 22, 18};
  for (int c = 0; c < kColCount; ++c) {
    SetCenteredText(0, c, Tr(kHeaders[c]));
    SetColumnWeight(c, kWeights[c]);
  }
  SetGroupTitle(kColNummer, Tr("Struktur").c_str());
  SetGroupTitle(kColStart, Tr("Geometrie").c_str());
  SetGroupTitle(kColEsKs, Tr("Umrechnung").c_str());
  SetGroupTitle(kColBoden, Tr("Bettung").c_str());
  AdjustColumnWidths();
}

void CGrumBettDlgGrid::InitRow(int row) {
  if (row < 1 || row >= GetRowCount()) return;
  SetCellTypeAndFormat(row, kColNummer, typeInt, "%ld");
  SetCellTypeAndFormat(row, kColName, typeText, "");
  SetCellTypeAndFormat(row, kColStart, typeDropList, "");
  SetCellTypeAndFormat(row, kColEnde, typeDropList, "");
  SetComboOptions(row, kColStart, &nodes_);
  SetComboOptions(row, kColEnde, &nodes_);
  SetCellTypeAndFormat(row, kColEsKs, typeCheck, "");
  SetCellTypeAndFormat(row, kColBoden, typeButton, "");
  SetCellTypeAndFormat(row, kColKs, typeCDouble, "%.1lf [kN/m³]");
  SetCellTypeAndFormat(row, kColBreite, typeCDouble, "%.1lf [cm]");
  // While filling, highest_ grows with each section, so for the entry row this is the next free
  // number.
  SetInt(row, kColNummer, highest_ + 1);
  SetCellReadOnly(row, kColNummer, true);
  SetComboIndex(row, kColStart, 0);
  // With a single node the list has no second entry, and the end falls back to position 0.
  SetComboIndex(row, kColEnde, std::min<int>(1, static_cast<int>(nodes_.size()) - 1));
  SetButtonText(row, kColBoden, Tr("inaktiv"));
}

void CGrumBettDlgGrid::FillFromData(bool save) {
  // Saving has nothing to do here, because rows are stored as they are edited.
  if (save || data_ == nullptr) return;
  filling_ = true;
  nodes_ = grum::dialogs::NodeList(*data_);
  const auto& sections = data_->Bettung.Abschnitte;
  const int n = static_cast<int>(sections.size());
  SetRowCount(1);
  // Header, n sections and the entry row: three sections make five rows, with row 4 for entry.
  SetRowCount(n + 2);
  highest_ = 0;
  for (int i = 0; i < n; ++i) {
    const int row = i + 1;
    const auto& s = sections[i];
    InitRow(row);
    SetInt(row, kColNummer, s.Nummer);
    SetText(row, kColName, s.BodenName);
    SetComboIndex(row, kColStart, s.StartPos);
    SetComboIndex(row, kColEnde, s.EndPos);
    SetCheck(row, kColEsKs, s.Bsteife ? 1 : 0);
    SetButtonText(row, kColBoden, Tr(s.Bsteife ? "Auswahl" : "inaktiv"));
    SetCDouble(row, kColKs, s.Bettungsziffer);
    SetCDouble(row, kColBreite, s.Bettungsbreite);
    highest_ = std::max(highest_, s.Nummer);
  }
  // The entry row is set up in full here so that the fitting below measures real contents, and it
  // is blanked afterwards.
  InitRow(n + 1);
  SetText(n + 1, kColKs, "");
  SetText(n + 1, kColBreite, "");
  BuildContextMenu();
  // The columns are wide enough for what the entry row will show once a
  // section is begun in it, so that they do not jump then.
  leastWidth_ = grum::dialogs::FitColumnsToText(*this, 60,
                                    {{kColNummer, kColName, Tr("Struktur")},
                                     {kColStart, kColEnde, Tr("Geometrie")},
                                     {kColEsKs, kColEsKs, Tr("Umrechnung")},
                                     {kColBoden, kColBreite, Tr("Bettung")}});
  // The entry row is empty, as the other tables show theirs: its nodes and
  // number come once something is entered, so it never reads as a section.
  for (int c : {kColNummer, kColStart, kColEnde}) SetText(n + 1, c, "");
  SetButtonText(n + 1, kColBoden, "");
  filling_ = false;
  Invalidate();
}

void CGrumBettDlgGrid::BuildContextMenu() {
  RemoveAllMenuItems();
  const int n = SectionCount();
  if (n < 1) return;
  // The range ends at the last section, so the entry row offers no deletion.
  AddMenuItemForRange(CCellRange{1, 0, n, kColKs}, Tr("Bettung löschen").c_str(), kCmdDelete, 0);
}

// Collects one row and passes it to the rules; true means the model has changed. `sayRefusal`
// affects only the length message of an entry row that has no ks yet; refusals by the rules are
// shown in either case.
bool CGrumBettDlgGrid::StoreRow(int row, bool sayRefusal) {
  if (data_ == nullptr) return false;
  BedRow r;
  r.number = GetInt(row, kColNummer);
  r.name = GetString(row, kColName);
  r.start = GetComboIndex(row, kColStart);
  r.end = GetComboIndex(row, kColEnde);
  r.fromSoil = GetCheck(row, kColEsKs) != 0;
  r.ks = GetCDouble(row, kColKs);
  r.width = GetCDouble(row, kColBreite);
  const bool existing = row <= SectionCount();
  if (!existing) {
    // The number cell of the entry row is blank, so the number is taken from the model.
    // OnButtonClicked computes it the same way, which lets the soil choice below be found.
    r.number = grum::dialogs::NextSectionNumber(data_->Bettung);
    // An entry row given no start goes on where the sections so far end
    // (the end follows), not over a bedded field again.
    if (r.start < 0) {
      r.start = grum::dialogs::EntryStartNode(data_->Bettung, static_cast<int>(nodes_.size()));
      SetComboIndex(row, kColStart, r.start);
    }
  }
  // The entry row stays quiet until it has a ks.
  if (!existing && IsCellEmpty(row, kColKs)) {
    std::string error;
    // Nothing is stored yet, but the end is already corrected in the cell, so the user sees a
    // valid field while typing.
    if (auto end = grum::dialogs::AdjustEnd(r.start, r.end, static_cast<int>(nodes_.size()), &error))
      SetComboIndex(row, kColEnde, *end);
    else if (sayRefusal)
      MessageBox(error, "", MB_OK | MB_ICONWARNING);
    return false;
  }
  // A pending soil choice counts only while the conversion is still ticked.
  if (auto it = pendingSoil_.find(r.number); it != pendingSoil_.end() && r.fromSoil) {
    r.layers = it->second.layers;
    r.ersatzLaenge = it->second.length;
    r.ersatzBreite = it->second.width;
    r.ersatzFlaeche = it->second.area;
  }
  std::vector<std::string> said;
  const bool stored = grum::dialogs::StoreRow(*data_, r, &said);
  {
    grum::msg::CollectMessages collect("Meldungen zur Bettung");
    const grum::msg::ScopedPlace place(PlaceOf(row, -1));
    for (const std::string& m : said) MessageBox(m, "", MB_OK | MB_ICONWARNING);
  }
  // Once stored, the section itself holds the layers. After a refusal the choice stays pending, so
  // the next attempt still has it.
  if (stored) pendingSoil_.erase(r.number);
  return stored;
}

void CGrumBettDlgGrid::OnCellChanged(int row, int col, int /*type*/) {
  if (filling_ || row < 1 || row >= GetRowCount()) return;
  // Refilling shows what the rules changed, such as a moved end or a default width, and adds a new
  // entry row when the old one became a section.
  if (StoreRow(row)) {
    FillFromData(false);
    if (onChanged) onChanged();
    // A refused entry row falls through both branches, so what was typed there stays for
    // completion.
    if (data_) data_->RefreshGraphics(0);
  } else if (row <= SectionCount()) {
    // A refused row shows the section again.
    FillFromData(false);
  }
  // The refill rebuilds the rows, so the focus is put back on the edited cell.
  SetFocusCell(row, col);
}

// A node list reports its choice while it is open: the section is stored
// and the other cells of the row follow; the table is not refilled under
// the open list.
void CGrumBettDlgGrid::OnComboSelChanged(int row, int col, int /*index*/) {
  if (filling_ || data_ == nullptr || (col != kColStart && col != kColEnde) || row < 1 || row >= GetRowCount()) return;
  // Choosing a node in an entry row without ks is a normal intermediate step, so no message is
  // asked for.
  if (!StoreRow(row, false)) return;
  const int number = row <= SectionCount() ? GetInt(row, kColNummer) : 0;
  for (const auto& s : data_->Bettung.Abschnitte)
    if (s.Nummer == number) {
      // The end may have been moved behind a new start. When the end list itself is the open one,
      // its cell is left alone.
      if (col != kColEnde) SetComboIndex(row, kColEnde, s.EndPos);
      SetCDouble(row, kColBreite, s.Bettungsbreite);
    }
  if (onChanged) onChanged();
  data_->RefreshGraphics(0);
}

void CGrumBettDlgGrid::OnCheckChanged(int row, int col) {
  if (filling_) return;
  // Set before storing, because an entry row without ks is not refilled and would keep the old
  // caption.
  SetButtonText(row, kColBoden, Tr(GetCheck(row, kColEsKs) ? "Auswahl" : "inaktiv"));
  OnCellChanged(row, col, 3);
}

void CGrumBettDlgGrid::OnButtonClicked(int row, int col) {
  if (col != kColBoden || row < 1 || row >= GetRowCount() || !GetCheck(row, kColEsKs) || data_ == nullptr) return;
  // In the entry row the node cells may be blank; a missing start counts as the first node and a
  // missing end as the one after the start.
  const int start = std::max(0, GetComboIndex(row, kColStart));
  const int end = GetComboIndex(row, kColEnde) >= 0 ? GetComboIndex(row, kColEnde) : start + 1;
  if (start >= end || end >= static_cast<int>(nodes_.size())) {
    MessageBox(Tr("Bettungslänge <= 0.0. Bitte ändern."), "", MB_OK | MB_ICONWARNING);
    return;
  }
  if (!soilEditor_) return;
  const int number = row <= SectionCount() ? GetInt(row, kColNummer) : grum::dialogs::NextSectionNumber(data_->Bettung);
  SoilRequest req;
  double xs = 0.0, ys = 0.0;
  CBettung::ComputeEquivalentArea(start, end, *data_, req.width, req.length, req.area, xs, ys);
  req.name = GetString(row, kColName);
  // The row's own layers: chosen before, else its section's.
  if (auto it = pendingSoil_.find(number); it != pendingSoil_.end()) {
    req.layers = it->second.layers;
  } else {
    for (const auto& s : data_->Bettung.Abschnitte)
      if (s.Nummer == number && row <= SectionCount()) req.layers = SoilLayers::FromSection(s);
  }
  req.layers.EnsureDefault();
  // Cancelling leaves the row and any earlier pending choice as they were.
  if (!soilEditor_(req)) return;
  req.layers.NameOnOk();
  // Must come before OnCellChanged, whose StoreRow fetches the layers and rectangle from here.
  pendingSoil_[number] = req;
  const double ks = CBettung::KsFromSoilLayers(req.length, req.width, req.layers.depth, req.layers.es);
  SetCDouble(row, kColKs, CDouble(ks));
  // The soil name fills an empty cell but does not replace a name the user typed.
  if (GetString(row, kColName).empty()) SetText(row, kColName, req.layers.name);
  // Stores the row by the same path as a typed change, now with the computed ks in its cell.
  OnCellChanged(row, kColBoden, 0);
}

void CGrumBettDlgGrid::OnContextMenuCommand(int row, int /*col*/, UINT id) {
  // The entry row has no section behind it and is excluded.
  if (id != kCmdDelete || data_ == nullptr || row < 1 || row > SectionCount()) return;
  grum::dialogs::DeleteSection(data_->Bettung, GetInt(row, kColNummer));
  FillFromData(false);
  if (onChanged) onChanged();
  data_->RefreshGraphics(0);
}
