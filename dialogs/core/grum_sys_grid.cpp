#include "dialogs/core/grum_sys_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "beam/data/limits.h"
#include "beam/model/model_from_data.h"
#include "beam/solver/model_build.h"
#include "dialogs/core/load_rules.h"
#include "dialogs/core/sys_rules.h"
#include "docbase/base/input_check.h"
#include "platform/loc/loc.h"
#include "platform/msg/msg.h"
#include "services/materials/grades.h"
#include "services/materials/lomi.h"

namespace {
std::string Tr(const char* section, const char* text) {
  return LOC_Translate("ZEP Eingabe", "pendix_i_grum", section, text);
}
}  // namespace

// ---- CGrumSysGrid ----

CGrumSysGrid::CGrumSysGrid() {
  m_bShowFixity = 0;
  // No more fields than a position is read back with.
  SetFieldLimit(grum::beam::data::kMaxFields, grum::dialogs::FieldLimitMessage());
}

void CGrumSysGrid::InitGrid() {
  CStabSysGrid::InitGrid();
  for (int c : {static_cast<int>(kColFixed), static_cast<int>(kColBettung), static_cast<int>(kColCx), kColCx + 1, kColCx + 3,
                kColCx + 5, static_cast<int>(kColBreite), static_cast<int>(kColArt)})
    ShowColumn(c, false, false);
  for (int c : {static_cast<int>(kColQuer), kColCx + 2, kColCx + 4}) ShowColumn(c, true, false);
  AdjustColumnWidths();
}

void CGrumSysGrid::OnButtonClicked(int row, int col) {
  if (col == kColQuer) {
    const int f = grum::dialogs::FieldOfRow(row);
    if (f < 0 || f >= static_cast<int>(sections_.size())) return;
    CGrumData::CQuer copy = sections_[static_cast<std::size_t>(f)];
    if (!sectionEditor_ || !sectionEditor_(copy, f)) return;
    sections_[static_cast<std::size_t>(f)] = copy;
    OnSystemChanged();
    return;
  }
  CStabSysGrid::OnButtonClicked(row, col);
}

void CGrumSysGrid::OnContextMenuCommand(int row, int col, UINT id) {
  const int f = grum::dialogs::FieldOfRow(row);
  if (f >= 0 && f < m_nFields && f < static_cast<int>(sections_.size())) {
    if (id == kCmdDeleteField && m_nFields > 1) {
      sections_.erase(sections_.begin() + f);
      removedField_ = f;
    } else if (id == kCmdCopyField && !FieldsFull()) {
      sections_.insert(sections_.begin() + f + 1, CGrumData::CQuer(sections_[static_cast<std::size_t>(f)]));
      copiedField_ = f;
    }
  }
  CStabSysGrid::OnContextMenuCommand(row, col, id);
  removedField_ = copiedField_ = -1;
}

void CGrumSysGrid::OnSystemChanged() {
  if (!data_) return;
  // A ks converted from soil layers holds for the length it was converted
  // for: what it reaches over before the change, to tell when that moved.
  const std::vector<CBettung::Bett_Struct>& bedding = data_->Bettung.Abschnitte;
  const bool fromSoil =
      std::any_of(bedding.begin(), bedding.end(), [](const CBettung::Bett_Struct& b) { return b.Bsteife != 0; });
  std::vector<double> lengthsBefore;
  std::vector<CBettung::Bett_Struct> beddingBefore;
  if (fromSoil) {
    for (const CDouble& l : data_->FeldLaengen) lengthsBefore.push_back(l.GetValue());
    beddingBefore = bedding;
  }
  if (!StoreWithLoads()) {
    // Taken back: the grid shows the data's system again.
    ExchangeData(false);
    Invalidate();
  } else if (fromSoil) {
    std::vector<double> lengthsAfter;
    for (const CDouble& l : data_->FeldLaengen) lengthsAfter.push_back(l.GetValue());
    std::string said;
    for (const std::string& note :
         grum::dialogs::SoilSectionsToConvertAgain(lengthsBefore, beddingBefore, lengthsAfter, bedding))
      said += (said.empty() ? "" : "\n") + note;
    if (!said.empty()) MessageBox(said, "", MB_OK | MB_ICONINFORMATION);
  }
  data_->Draw2D(0);
  data_->Draw3D(1);
}

void CGrumSysGrid::TakeDraggedLengths(const std::vector<CDouble>& before) {
  if (!data_ || before.size() != data_->FeldLaengen.size()) return;
  // The grid shows the dragged lengths, the data those of before: the loads
  // are judged by where they stood then, as after a length typed.
  ExchangeData(false);
  data_->FeldLaengen = before;
  // The lengths' names as before; the loads keep their parser.
  data_->UpdateSystemVariables();
  OnSystemChanged();
}

bool CGrumSysGrid::StoreWithLoads() {
  namespace gd = grum::dialogs;
  CGrumData& d = *data_;
  // What is taken back on "Nein".
  std::vector<CDouble> lengths = d.FeldLaengen;
  std::vector<CGrumData::CQuer> sections = d.Querschnitte;
  std::vector<CSupport> supports = d.Lager;
  const std::vector<CBettung::Bett_Struct> bedding = d.Bettung.Abschnitte;
  // The last field given length 0 is deleted as by the menu.
  const int copied = copiedField_;
  const int removed = removedField_ >= 0 ? removedField_
                      : copied < 0 && m_nFields + 1 == static_cast<int>(lengths.size()) ? m_nFields
                                                                                        : -1;
  // The loads are copied only before they change (a length's commit on a
  // position of thousands of loads changes none of them, mostly).
  std::optional<std::vector<CLoad>> loads;
  const auto keepLoads = [&] {
    if (!loads) loads = d.Lasten;
  };

  // Where each load stood on the fields as they were (its values read
  // before the lengths change, a formula with the variables of then). A
  // copied or deleted field moves no load out of its field: not needed then.
  // The loads' numbers are read once for all the checks below (thousands
  // of loads), and again only where the change may have changed them.
  std::vector<gd::LoadReach> before;
  std::vector<grum::beam::LoadModel> models;
  bool formulas = true;
  if (removed < 0 && copied < 0) {
    const std::vector<double> x = gd::NodePositions(lengths);
    models = grum::beam::LoadModelsOf(d.Lasten, &formulas);
    before.reserve(models.size());
    for (const grum::beam::LoadModel& m : models) before.push_back(gd::ReachOf(m, x));
  }

  // A load on a deleted field goes with it, asked, a point load on its
  // start node too (the node is now another field's); the loads behind
  // move one field down, or one up behind a copied field.
  std::vector<std::string> reasons;
  std::vector<std::size_t> gone;
  const bool renumbered = removed >= 0 || copied >= 0;
  if (renumbered) keepLoads();
  for (std::size_t i = 0; renumbered && i < d.Lasten.size(); ++i) {
    CLoad& l = d.Lasten[i];
    if (l.ltype == 11) continue;  // the self-weight acts on every field
    if (removed >= 0 && l.node == removed) {
      gone.push_back(i);
      reasons.push_back(gd::FieldRemovedReason(static_cast<int>(i), removed));
    } else if (removed >= 0 && l.node == removed + 1 && l.node == static_cast<int>(lengths.size())) {
      // On the end node of a deleted last field: that node goes too.
      gone.push_back(i);
      reasons.push_back(Tr("CGrumSysGrid", "Zeile") + " " + std::to_string(gd::RowOfLoad(static_cast<int>(i))) + ": " +
                        Tr("CGrumSysGrid", "Die Last steht am Trägerende, hinter dem gelöschten Feld") + " " +
                        std::to_string(removed + 1) + ".");
    } else if (removed >= 0 && l.node > removed) {
      --l.node;
    } else if (copied >= 0 && l.node > copied) {
      ++l.node;
    }
  }
  // The bedding sections and springs follow the fields as the loads do;
  // what lay only on a deleted field is asked about with its loads.
  std::vector<std::string> withField;
  if (removed >= 0) {
    withField = gd::SpringsOfRemovedSupport(supports, removed + 1);
    for (std::string& r : gd::FollowFieldRemoved(d.Bettung.Abschnitte, removed)) withField.push_back(std::move(r));
  } else if (copied >= 0) {
    gd::FollowFieldCopied(d.Bettung.Abschnitte, copied);
  }
  StoreToData();
  // Renumbered, or a formula that may read the new lengths.
  if (renumbered || formulas) models = grum::beam::LoadModelsOf(d.Lasten);
  // A load a shorter field leaves partly or wholly outside its field, or
  // the beam, where it stood inside: cut back to that end, or deleted when
  // it starts behind it. A copied or deleted field moves no load out of
  // its field, so this is the length of a field changed.
  std::vector<gd::LeftOutside> cut;
  // A length that reads a name not (yet) defined gives no length to judge
  // the loads by: it is marked in its cell, and the calculation refuses it.
  const bool judged = std::none_of(d.FeldLaengen.begin(), d.FeldLaengen.end(), [](const CDouble& l) {
    return l.IsFormula() && !grum::docbase::FormulaProblem(l).empty();
  });
  if (judged && removed < 0 && copied < 0)
    cut = gd::LoadsLeftOutside(before, models, d.FeldLaengen, gone);
  std::vector<std::size_t> asked = gone;
  for (gd::LeftOutside& c : cut) {
    asked.push_back(c.index);
    reasons.push_back(c.reason);
  }
  bool cuts = false;
  for (const gd::LeftOutside& c : cut) {
    if (c.remove) gone.insert(std::upper_bound(gone.begin(), gone.end(), c.index), c.index);
    else cuts = true;
  }
  for (auto& [i, reason] : judged ? gd::LoadsTheCalculationRefuses(models, d.FeldLaengen)
                                   : std::vector<std::pair<std::size_t, std::string>>{}) {
    if (std::find(asked.begin(), asked.end(), i) != asked.end()) continue;
    gone.insert(std::upper_bound(gone.begin(), gone.end(), i), i);
    reasons.push_back(std::move(reason));
  }
  auto takeBack = [&] {
    d.FeldLaengen = lengths;
    d.Querschnitte = sections;
    d.Lager = supports;
    d.Bettung.Abschnitte = bedding;
    // A copy of the loads keeps their parser: only the lengths' names anew.
    if (loads) d.Lasten = std::move(*loads);
    d.UpdateSystemVariables();
    return false;
  };
  if (!withField.empty()) {
    std::vector<std::string> all = reasons;
    all.insert(all.end(), withField.begin(), withField.end());
    if (MessageBox(gd::FieldRemovalQuestion(removed, all), "", MB_YESNO | MB_ICONQUESTION) != IDYES)
      return takeBack();
  } else if (!gone.empty() || cuts) {
    if (MessageBox(gd::StrandedLoadsQuestion(reasons, cuts), "", MB_YESNO | MB_ICONQUESTION) != IDYES)
      return takeBack();
  }
  const bool loadsChanged = renumbered || formulas || !gone.empty() || cuts;
  if (!gone.empty() || cuts) {
    keepLoads();
    for (const gd::LeftOutside& c : cut)
      if (!c.remove) gd::CutLoad(d.Lasten[c.index], c.length);
    gd::RemoveLoads(d.Lasten, gone);
    gd::FollowLoadCaseCount(d, false);
    d.UpdateVariables();
    models = grum::beam::LoadModelsOf(d.Lasten);
  }
  // A change (more divisions, a load reaching into another field) must not
  // put more loads on a field than the calculation holds there, unless a
  // field held too many already before. That is asked only when the new
  // system holds too many: the system (and the loads) of before are put
  // back for it, with their variables, and the new ones again after.
  // With the loads as they were, only the fields the change reaches can
  // newly hold too many (the others hold what they held before).
  std::vector<int> counted;
  if (!loadsChanged) {
    std::vector<CDouble> divisions;
    for (const CGrumData::CQuer& q : sections) divisions.push_back(q.Teilung);
    const auto reached = grum::beam::FieldsCountedAnew(d, lengths, divisions, models);
    if (reached && reached->empty()) return true;
    if (reached) counted = *reached;
  }
  const auto excess = grum::beam::PositionLoadLimitExcess(d, models, counted);
  if (!excess) return true;
  const auto swapSystems = [&] {
    std::swap(d.FeldLaengen, lengths);
    std::swap(d.Querschnitte, sections);
    std::swap(d.Lager, supports);
    if (loads) std::swap(d.Lasten, *loads);
    d.UpdateSystemVariables();
  };
  const auto heldBefore = [&] {
    swapSystems();
    const bool held = !grum::beam::PositionLoadLimitExcess(d, d.Lasten, {});
    swapSystems();
    return held;
  };
  if (!heldBefore()) return true;
  MessageBox(grum::beam::LoadLimitText(*excess, false) + " " + Tr("CGrumSysGrid", "Die Änderung wird zurückgenommen."),
             "", MB_OK | MB_ICONWARNING);
  return takeBack();
}

std::string CGrumSysGrid::LengthRefusal(int field, const CDouble& length) const {
  // A formula reading a name not (yet) defined gives no length to judge: it is
  // kept and marked in its cell, and the calculation refuses it until it reads.
  if (length.IsFormula() && !grum::docbase::FormulaProblem(length).empty()) return {};
  return grum::beam::FieldLengthProblem(field, length.GetValue());
}

// Lengths and springs read the variable sheet, as the position's own do.
CZEPParser* CGrumSysGrid::FormulaParser() const { return data_ ? &data_->positionParser : nullptr; }

void CGrumSysGrid::SetFieldCount(int count) {
  const int before = m_nFields;
  CStabSysGrid::SetFieldCount(count);
  const auto n = static_cast<std::size_t>(std::max(count, 0));
  const std::size_t had = sections_.size();
  sections_.resize(n);
  if (count == before + 1 && count >= 2 && had + 1 == n) {
    const CGrumData::CQuer& prev = sections_[n - 2];
    CGrumData::CQuer& added = sections_[n - 1];
    if (prev.art == 1) {
      // After a haunch the new field starts with the haunch's end.
      added = CGrumData::CQuer();
      added.breite = prev.breite1;
      added.hoehe = prev.hoehe1;
      added.flanschbreite = prev.flanschbreite1;
      added.flanschhoehe = prev.flanschhoehe1;
    } else {
      added = prev;
    }
  }
}

int CGrumSysGrid::ExchangeData(bool save) {
  if (save) return CStabSysGrid::ExchangeData(true);
  if (!data_) return 1;
  const CGrumData& d = *data_;
  SetFieldCount(d.FieldCount());
  const int n = m_nFields;
  for (int i = 0; i <= n; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (i > 0) {
      m_lengths[k - 1] = d.FeldLaengen[k - 1];
      if (k - 1 < d.Querschnitte.size()) sections_[k - 1] = d.Querschnitte[k - 1];
    }
    if (k < d.Lager.size()) m_supports[k] = d.Lager[k];
    else m_supports[k] = CSupport();
    // A degree of fixity stays what it is: shown, read-only, reported once.
    for (int r = 0; r < 6; ++r) {
      if (!IsFixity(m_supports[k], r)) continue;
      if (!fixityShown_.insert({i, r}).second) continue;
      CDouble v;
      int type = 0;
      m_supports[k].GetValueByIdx(r, v, type);
      const grum::msg::ScopedPlace place(PlaceOf(i + 1, kColCx + r));
      MessageBox(grum::dialogs::FixityKeptMessage(i, r, v.GetValue()), "", MB_OK | MB_ICONINFORMATION);
    }
  }
  // The refill and row 1's zeros repaint only the cells they change.
  const RefillScope refill(*this);
  CStabSysGrid::ExchangeData(false);
  if (GetRowCount() > 1) {
    SetCDouble(1, kColLaenge, CDouble(0.0));
    SetDouble(1, kColSumme, 0.0);
  }
  return 1;
}

void CGrumSysGrid::StoreToData() {
  if (!data_) return;
  CGrumData& d = *data_;
  const auto n = static_cast<std::size_t>(m_nFields);
  d.FeldLaengen.resize(n);
  d.Querschnitte.resize(n);
  d.Lager.resize(n + 1);
  for (std::size_t i = 0; i <= n; ++i) {
    if (i > 0) {
      d.FeldLaengen[i - 1] = m_lengths[i - 1];
      d.Querschnitte[i - 1] = sections_[i - 1];
    }
    // The start support is always held horizontally.
    if (i == 0) m_supports[0].cx = CDouble(-1.0);
    d.Lager[i] = m_supports[i];
  }
  // The lengths' names anew; the loads are not changed by this store.
  d.UpdateSystemVariables();
}

// ---- CGrumSysMateGrid ----

CGrumSysMateGrid::CGrumSysMateGrid() { m_bGroupHeader = true; }

int* CGrumSysMateGrid::Stored(int row) const {
  if (!data_) return nullptr;
  switch (row) {
    case kRowConcrete: return &data_->BetonID;
    case kRowBendingSteel: return &data_->BiegeStahlID;
    case kRowShearSteel: return &data_->SchubStahlID;
    default: return nullptr;
  }
}

void CGrumSysMateGrid::InitGrid() {
  constexpr const char* kSection = "CGrumSysMateGrid";
  RemoveAllRows();
  m_strTitle = Tr(kSection, "Material");
  AddComboListRow(Tr(kSection, "Beton"), &index_[0], {});
  AddComboListRow(Tr(kSection, "Biegebewehrung"), &index_[1], {});
  AddComboListRow(Tr(kSection, "Schubbewehrung"), &index_[2], {});
  AddButtonRow(Tr(kSection, "Materialeditor"), &editorText_);
  CSimpleGrid::InitGrid();
  SetColumnWeight(0, 50);
  SetColumnWeight(1, 50);
  AdjustColumnWidths();
}

void CGrumSysMateGrid::FillList(int row) {
  CLomiHandler& handler = GlobalLomiHandler();
  handler.OpenStandardDB(true);
  std::vector<std::string> names;
  if (row == kRowConcrete)
    handler.GetObjectNames("Beton", "Normalbeton", normName_, names);
  else
    handler.GetObjectNames("Stahl", "Betonstahl", normName_, names);
  names_[row] = std::move(names);
  SetComboOptions(row, 1, &names_[row]);
}

bool CGrumSysMateGrid::TransferValues(bool save) {
  if (!data_) return true;
  if (save) {
    for (int row = kRowConcrete; row <= kRowShearSteel; ++row) {
      const int chosen = GetComboIndex(row, 1);
      // A kept index outside the list shows its own text: no list entry is chosen.
      if (chosen >= 0 && chosen < static_cast<int>(names_[row].size())) *Stored(row) = chosen;
    }
    return true;
  }
  const std::string norm = grum::lomi::MaterialNormOfDesignCode(data_->Norm);
  if (!norm.empty()) normName_ = norm;
  for (int row = kRowConcrete; row <= kRowShearSteel; ++row) {
    FillList(row);
    const int stored = *Stored(row);
    index_[row] = stored;
    const int count = static_cast<int>(names_[row].size());
    if (stored >= count || stored < -1) {
      char buf[160];
      std::snprintf(buf, sizeof buf, "Nr. %d (nicht in der Liste)", stored);
      SetText(row, 1, buf);
      SetItemFgColour(row, 1, 0x0000C0);
      if (outsideShown_.insert({row, stored}).second)
        MessageBox(Tr("CGrumSysMateGrid", "Die gespeicherte Materialnummer ") + std::to_string(stored) +
                       Tr("CGrumSysMateGrid", " liegt nicht in der Materialliste von ") + normName_ +
                       Tr("CGrumSysMateGrid", ". Sie bleibt erhalten, bis ein Material gewählt wird."),
                   "", MB_OK | MB_ICONWARNING);
    } else {
      SetItemFgColour(row, 1, CLR_DEFAULT);
      SetComboIndex(row, 1, stored);
    }
  }
  SetText(kRowEditor, 1, editorText_);
  Invalidate();
  return true;
}

void CGrumSysMateGrid::OnComboSelChanged(int row, int col, int index) {
  if (col != 1 || index == -1 || row < kRowConcrete || row > kRowShearSteel) return;
  index_[row] = index < static_cast<int>(names_[row].size()) ? index : 0;
  SetItemFgColour(row, 1, CLR_DEFAULT);
  if (int* stored = Stored(row)) *stored = index_[row];
  TransferValues(true);
}

void CGrumSysMateGrid::OnButtonClicked(int row, int col) {
  if (row != kRowEditor || col != 1 || !data_) return;
  TransferValues(true);
  const int concrete = data_->BetonID;
  const std::string name = concrete >= 0 && concrete < static_cast<int>(names_[kRowConcrete].size())
                               ? names_[kRowConcrete][static_cast<std::size_t>(concrete)]
                               : std::string();
  GlobalLomiHandler().EditMaterial("Beton", "Normalbeton", normName_, name, false);
  TransferValues(false);
}
