#include "dialogs/core/grum_quer_grid.h"

#include "dialogs/core/sys_rules.h"
#include "docbase/base/input_check.h"
#include "output/report/section_drawing.h"
#include "platform/loc/loc.h"
#include "platform/msg/msg.h"

namespace {

std::string TrQuer(const char* text) { return LOC_Translate("ZEP Eingabe", "pendix_i_grum", "CGrumQuerGrid", text); }

// Why a typed value is refused, tried on a copy of the section: "" when it is
// taken. A section that made none before is not the new value's fault.
std::string TrialProblem(const CGrumData::CQuer& before, const CGrumData::CQuer& trial, bool division) {
  if (division) {
    // A formula that gives no number is refused for that, not for its value.
    const CDouble& t = trial.Teilung;
    if (const std::string why = grum::docbase::FormulaProblem(t); t.IsFormula() && !why.empty())
      return grum::docbase::FormulaProblemMessage(TrQuer("Stabteilung"), t.GetText(), why) + ". " +
             TrQuer("Die Stabteilung ist eine ganze Zahl von 1 bis 50; eine Formel darf keine Variablen lesen.");
    return grum::dialogs::DivisionProblem(t.GetValue());
  }
  if (!grum::dialogs::SectionProblem(before).empty()) return {};
  return grum::dialogs::SectionProblem(trial);
}
std::string Tr(const char* section, const char* text) {
  return LOC_Translate("ZEP Eingabe", "pendix_i_grum", section, text);
}

// A value typed as a formula that gives no number is refused for that, as
// the calculation names it, not for the 0 it stands for: "" when it gives one.
std::string FormulaRefusal(const CDouble& value, const std::string& label) {
  if (!value.IsFormula() || value.m_pParser == nullptr) return {};
  const std::string why = grum::docbase::FormulaProblem(value);
  if (why.empty()) return {};
  return grum::docbase::FormulaProblemMessage(label, value.GetText(), why) + ".";
}
constexpr const char* kStart = "CGrumQuerGrid";
constexpr const char* kEnd = "CGrumQuerGridVoute";

struct RowLayout {
  const char* label;
  const char* format;
};
// Labels and formats of the value rows by type (0 rectangle, 1 T-beam).
const RowLayout kRows[2][CGrumQuerGrid::kRowCount] = {
    {{"Querschnitt", ""},
     {"Voute", ""},
     {"Breite", "%.1lf [cm]"},
     {"Dicke", "%.1lf [cm]"},
     {"Schwerachsabst. d1", "%.1lf [cm]"},
     {"Schwerachsabst. d2", "%.1lf [cm]"},
     {"Druckstrebenneigung Theta", "%.1lf [°]"},
     {"Schubbemessung als Platte", ""},
     {"", ""},
     {"Stabteilung", "%.0lf "},
     {"", ""},
     {"", ""}},
    {{"Querschnitt", ""},
     {"Voute", ""},
     {"Stegbreite b", "%.1lf [cm]"},
     {"Gesamthöhe h", "%.1lf [cm]"},
     {"Flanschbreite bm", "%.1lf [cm]"},
     {"Flanschhöhe hf", "%.1lf [cm]"},
     {"Schwerachsabst. d1", "%.1lf [cm]"},
     {"", ""},
     {"Schwerachsabst. d2", "%.1lf [cm]"},
     {"Druckstrebenneigung Theta", "%.1lf [°]"},
     {"Stabteilung", "%.0lf "},
     {"Flansch", ""}},
};

int TypeOf(const CGrumData::CQuer* q) { return q && (q->type == 0 || q->type == 1) ? q->type : -1; }
}  // namespace

// ---- start section ----

CGrumQuerGrid::CGrumQuerGrid() { m_bGroupHeader = true; }

CDouble* CGrumQuerGrid::ValueOfRow(CGrumData::CQuer& q, int type, int row) {
  if (type == 0) {
    switch (row) {
      case 2: return &q.breite;
      case 3: return &q.hoehe;
      case 4: return &q.d1;
      case 5: return &q.d2;
      case 6: return &q.theta;
      case 9: return &q.Teilung;
      default: return nullptr;
    }
  }
  if (type == 1) {
    switch (row) {
      case 2: return &q.breite;
      case 3: return &q.hoehe;
      case 4: return &q.flanschbreite;
      case 5: return &q.flanschhoehe;
      case 6: return &q.d1;
      case 8: return &q.d2;
      case 9: return &q.theta;
      case 10: return &q.Teilung;
      default: return nullptr;
    }
  }
  return nullptr;
}

int CGrumQuerGrid::RowOfPart(int type, int part) {
  static const int kRect[] = {-1, 4, 5, 2, 3, -1, -1};
  static const int kTee[] = {-1, 6, 8, 2, 3, 4, 5};
  if (part < 0 || part > 6) return -1;
  return type == 0 ? kRect[part] : type == 1 ? kTee[part] : -1;
}

void CGrumQuerGrid::InitGrid() {
  SetupGrid(kRowCount, 2, 0, 0);
  SetColumnWeight(0, 60);
  SetColumnWeight(1, 40);
  SetGroupTitle(0, Tr(kStart, "Querschnittswerte").c_str());
  static const std::vector<std::string> types = {Tr(kStart, "Rechteck"), Tr(kStart, "Plattenbalken")};
  static const std::vector<std::string> flanges = {Tr(kStart, "oben"), Tr(kStart, "unten")};
  for (int r = 0; r < kRowCount; ++r) {
    SetText(r, 0, Tr(kStart, kRows[0][r].label[0] ? kRows[0][r].label : kRows[1][r].label));
    SetCellReadOnly(r, 0, true);
    if (r == kRowType || r == kRowFlange) {
      SetCellTypeAndFormat(r, 1, typeDropList, "");
      SetComboOptions(r, 1, r == kRowType ? &types : &flanges);
      SetComboIndex(r, 1, 0);
    } else if (r == kRowHaunch || r == kRowSlab) {
      SetCellTypeAndFormat(r, 1, typeCheck, "");
      SetCheck(r, 1, 0);
    } else {
      SetCellTypeAndFormat(r, 1, typeCDouble, "%.1lf [cm]");
    }
  }
  AdjustColumnWidths();
}

int CGrumQuerGrid::ExchangeData(bool save) {
  if (!section_) return 1;
  CGrumData::CQuer& q = *section_;
  const int type = TypeOf(section_);
  if (!save) {
    if (type >= 0) {
      for (int r = 0; r < kRowCount; ++r) {
        const RowLayout& l = kRows[type][r];
        ShowRow(r, l.label[0] != '\0');
        SetText(r, 0, Tr(kStart, l.label));
        if (CDouble* v = ValueOfRow(q, type, r)) {
          SetNumberFormat(r, 1, "%lf", l.format, 1.0);
          SetCDouble(r, 1, *v);
        }
      }
      SetComboIndex(kRowType, 1, q.type);
      SetCheck(kRowHaunch, 1, q.art == 1 ? 1 : 0);
      if (type == 0) SetCheck(kRowSlab, 1, q.Schub);
      else SetComboIndex(kRowFlange, 1, q.lage == 1 ? 1 : 0);
      SetColumnReadOnly(0, true);
    }
    DrawSection(-1);
    Invalidate();
    return 1;
  }
  if (type < 0) return 1;
  for (int r = 2; r < kRowCount; ++r)
    if (CDouble* v = ValueOfRow(q, type, r)) *v = GetCDouble(r, 1);
  if (type == 0) {
    // A rectangle keeps the flange values it does not show: switching back
    // to a T-beam finds them again, and stored positions keep theirs.
    q.Schub = GetCheck(kRowSlab, 1);
  } else {
    q.lage = GetComboIndex(kRowFlange, 1) == 1 ? 1 : 0;
    q.Schub = 0;
  }
  Invalidate();
  return 1;
}

void CGrumQuerGrid::OnCheckChanged(int row, int col) {
  if (!section_ || col != 1) return;
  if (row == kRowHaunch) grum::dialogs::SetHaunch(*section_, GetCheck(row, 1) != 0);
  else if (row == kRowSlab && section_->type == 0) section_->Schub = GetCheck(row, 1);
  if (relayout_) relayout_();
}

void CGrumQuerGrid::OnComboSelChanged(int row, int col, int index) {
  if (!section_ || col != 1 || index < 0 || index > 1) return;
  if (row == kRowType) {
    section_->type = index;
    if (relayout_) relayout_();
  } else if (row == kRowFlange && TypeOf(section_) == 1) {
    // Taken at once, as the other values: a new layout (the haunch's tick)
    // fills the list from the section again. The end of a haunch has the
    // same flange position: both drawings follow.
    section_->lage = index;
    DrawSection(-1);
    if (otherDrawing_) otherDrawing_();
  }
}

void CGrumQuerGrid::OnCellChanged(int row, int col, int) {
  if (!section_ || col != 1 || row < 2) return;
  const int type = TypeOf(section_);
  CDouble* slot = type >= 0 ? ValueOfRow(*section_, type, row) : nullptr;
  if (slot == nullptr) return;
  // The value is tried on a copy: what makes no section is refused.
  CGrumData::CQuer trial = *section_;
  *ValueOfRow(trial, type, row) = GetCDouble(row, 1);
  std::string problem =
      slot == &section_->Teilung ? std::string() : FormulaRefusal(*ValueOfRow(trial, type, row), GetItemText(row, 0));
  if (problem.empty())
    problem = slot == &section_->theta ? grum::dialogs::StrutAngleProblem(norm_, trial.theta.GetValue())
                                       : TrialProblem(*section_, trial, slot == &section_->Teilung);
  if (!problem.empty()) {
    MessageBox(problem, "", MB_OK | MB_ICONWARNING);
    SetCDouble(row, 1, *slot);
    return;
  }
  ExchangeData(true);
  DrawSection(-1);
}

void CGrumQuerGrid::SelectPart(int part) {
  DrawSection(part);
  const int row = RowOfPart(TypeOf(section_), part);
  if (row >= 0) SelectCell(row, 1);
}

void CGrumQuerGrid::DrawSection(int selectedPart, double scale) {
  if (!graph_ || !section_) return;
  grum::report::DrawSection(*section_, graph_, selectedPart, scale);
}

// ---- end section of a haunch ----

CGrumQuerGridVoute::CGrumQuerGridVoute() { m_bGroupHeader = true; }

CDouble* CGrumQuerGridVoute::ValueOfRow(CGrumData::CQuer& q, int row) {
  switch (row) {
    case 0: return &q.breite1;
    case 1: return &q.hoehe1;
    case 2: return &q.flanschbreite1;
    case 3: return &q.flanschhoehe1;
    default: return nullptr;
  }
}

int CGrumQuerGridVoute::RowOfPart(int type, int part) {
  if (type == 1 && part >= 3 && part <= 6) return part - 3;
  if (type == 0 && (part == 3 || part == 4)) return part - 3;
  return -1;
}

void CGrumQuerGridVoute::InitGrid() {
  SetupGrid(4, 2, 0, 0);
  SetColumnWeight(0, 60);
  SetColumnWeight(1, 40);
  SetGroupTitle(0, Tr(kEnd, "Querschnittswerte am Ende").c_str());
  static const char* const kLabels[] = {"Breite", "Dicke", "Stegbreite", "Steghöhe"};
  for (int r = 0; r < 4; ++r) {
    SetText(r, 0, Tr(kEnd, kLabels[r]));
    SetCellReadOnly(r, 0, true);
    SetCellTypeAndFormat(r, 1, typeCDouble, "%.1lf [cm]");
  }
  AdjustColumnWidths();
}

int CGrumQuerGridVoute::ExchangeData(bool save) {
  if (!section_) return 1;
  CGrumData::CQuer& q = *section_;
  const bool tee = q.type == 1;
  if (!save) {
    static const char* const kRect[] = {"Breite", "Dicke"};
    static const char* const kTee[] = {"Stegbreite b", "Gesamthöhe h", "Flanschbreite bm", "Flanschhöhe hf"};
    for (int r = 0; r < 4; ++r) {
      const bool shown = tee || r < 2;
      ShowRow(r, shown);
      if (!shown) continue;
      SetText(r, 0, Tr(kEnd, tee ? kTee[r] : kRect[r]));
      SetCDouble(r, 1, *ValueOfRow(q, r));
    }
    SetColumnReadOnly(0, true);
    DrawSection(-1);
    Invalidate();
    return 1;
  }
  for (int r = 0; r < (tee ? 4 : 2); ++r) *ValueOfRow(q, r) = GetCDouble(r, 1);
  Invalidate();
  return 1;
}

void CGrumQuerGridVoute::OnCellChanged(int row, int col, int) {
  if (!section_ || col != 1) return;
  CDouble* slot = ValueOfRow(*section_, row);
  if (!slot) return;
  CGrumData::CQuer trial = *section_;
  *ValueOfRow(trial, row) = GetCDouble(row, 1);
  std::string problem = FormulaRefusal(*ValueOfRow(trial, row), GetItemText(row, 0) + Tr(kEnd, " am Feldende"));
  if (problem.empty()) problem = TrialProblem(*section_, trial, false);
  if (!problem.empty()) {
    MessageBox(problem, "", MB_OK | MB_ICONWARNING);
    SetCDouble(row, 1, *slot);
    return;
  }
  ExchangeData(true);
  DrawSection(-1);
}

void CGrumQuerGridVoute::SelectPart(int part) {
  DrawSection(part);
  const int row = RowOfPart(section_ ? section_->type : -1, part);
  if (row >= 0) SelectCell(row, 1);
}

void CGrumQuerGridVoute::DrawSection(int selectedPart, double scale, bool withBars) {
  if (!graph_ || !section_) return;
  grum::report::DrawSectionEnd(*section_, graph_, selectedPart, scale, withBars);
}
