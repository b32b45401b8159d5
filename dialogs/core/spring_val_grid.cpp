#include "dialogs/core/spring_val_grid.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "beam/model/model_from_data.h"
#include "grid/core/column_fit.h"
#include "platform/loc/loc.h"
#include "platform/msg/msg.h"

namespace {
std::string Tr(const char* text) { return LOC_Translate("ZEP Eingabe", "pendix_i_common", "SpringValGrid", text); }

// Four digits as a rule, but a stiffness of 10000 and more keeps all its
// whole digits: "1.234e+04" would read as another number than 12345.
std::string SpringFormat(double v, bool rotation) {
  char probe[64];
  std::snprintf(probe, sizeof probe, "%.4g", v);
  const bool exponent = std::strchr(probe, 'e') != nullptr && std::fabs(v) >= 1.0;
  return std::string(exponent ? "%.0f" : "%.4g") + (rotation ? " kNm/rad" : " kN/m");
}
const char* const kLabels[CSupport::kConstants] = {
    "Cx (Wegfeder in X-Richtung)", "Cy (Wegfeder in Y-Richtung)", "Cz (Wegfeder in Z-Richtung)",
    "CMx (Drehfeder um X-Achse)",  "CMy (Drehfeder um Y-Achse)",  "CMz (Drehfeder um Z-Achse)",
    "CWölb (Wölbbehinderung)"};
}  // namespace

CSpringValGrid::CSpringValGrid() = default;

int CSpringValGrid::RestraintOfRow(int row) const {
  for (int i = 0; i < CSupport::kConstants; ++i)
    if (rowOf_[i] == row && row > 0) return i;
  return -1;
}

void CSpringValGrid::InitGrid() {
  int rows = 1;
  for (int i = 0; i < CSupport::kConstants; ++i) rowOf_[i] = (m_nMask >> i) & 1 ? rows++ : 0;
  SetupGrid(rows, kColCount, 1, 1);
  static const char* const kHeaders[kColCount] = {"", "Bezeichnung", "Einspanngrad", "Federwert",
                                                  "Stützeinspannung", ""};
  static const int kWeights[kColCount] = {0, 20, 10, 10, 12, 10};
  for (int c = 0; c < kColCount; ++c) {
    SetCenteredText(0, c, c == 0 || c == kColButton ? std::string() : Tr(kHeaders[c]));
    SetColumnWeight(c, kWeights[c]);
  }
  ShowColumn(0, false, false);
  for (int i = 0; i < CSupport::kConstants; ++i) {
    const int r = rowOf_[i];
    if (r == 0) continue;
    SetCellTypeAndFormat(r, kColLabel, typeText, "");
    SetCellTypeAndFormat(r, kColFixity, typeCheck, "");
    SetCellTypeAndFormat(r, kColValue, typeCDouble, "%.4g kN/m");
    SetCellTypeAndFormat(r, kColMember, typeCheck, "");
    SetCellTypeAndFormat(r, kColButton, typeButton, "");
  }
  AdjustColumnWidths();
}

void CSpringValGrid::UpdateRowStates() {
  for (int i = 0; i < CSupport::kConstants; ++i) {
    const int r = rowOf_[i];
    if (r == 0) continue;
    CDouble v;
    int type = 0;
    m_support.GetValueByIdx(i, v, type);
    SetCellReadOnly(r, kColLabel, true);
    const std::string springFormat = SpringFormat(v.GetValue(), i >= 3);
    if (type == 1) {
      SetNumberFormat(r, kColValue, "%lf", "%.1lf %%", 1.0);
      SetCellReadOnly(r, kColValue, false);
      SetCellReadOnly(r, kColMember, true);
      SetCellReadOnly(r, kColFixity, false);
      SetButtonText(r, kColButton, "---------");
    } else {
      SetNumberFormat(r, kColValue, "%lf", springFormat.c_str(), 1.0);
      SetCellReadOnly(r, kColValue, type == 2);
      SetCellReadOnly(r, kColMember, false);
      // A translation is never a degree of fixity.
      SetCellReadOnly(r, kColFixity, i < 3 || type == 2);
      SetButtonText(r, kColButton, type == 2 ? Tr("Berechnen") : "---------");
    }
  }
  Invalidate();
}

void CSpringValGrid::TransferValues(bool save) {
  if (!save) {
    UpdateRowStates();
    for (int i = 0; i < CSupport::kConstants; ++i) {
      const int r = rowOf_[i];
      if (r == 0) continue;
      CDouble v;
      int type = 0;
      m_support.GetValueByIdx(i, v, type);
      SetText(r, kColLabel, Tr(kLabels[i]));
      // A spring from the members is the one the calculation computes from
      // their data (a steel profile without values: the one stored).
      double members = 0.0;
      if (type == 2 && grum::beam::ColumnSpring(m_support.GetSpringDataByIdx(i), i >= 3, members) > 0)
        v = CDouble(members);
      if (type != 1) SetNumberFormat(r, kColValue, "%lf", SpringFormat(v.GetValue(), i >= 3).c_str(), 1.0);
      SetCDouble(r, kColValue, v);
      SetCheck(r, kColMember, type == 2 ? 1 : 0);
      SetCheck(r, kColFixity, type == 1 ? 1 : 0);
    }
    FitColumns();
    return;
  }
  for (int i = 0; i < CSupport::kConstants; ++i) {
    const int r = rowOf_[i];
    if (r == 0) continue;
    CDouble v = GetCDouble(r, kColValue);
    int type = 0;
    if (GetCheck(r, kColMember)) type = 2;
    else if (i >= 3 && i < 6 && GetCheck(r, kColFixity)) type = 1;
    // A spring from the members keeps its stored number: the cell shows the
    // members' spring, and only the members' dialog stores one.
    if (type == 2) {
      int was = 0;
      m_support.GetValueByIdx(i, v, was);
    }
    m_support.SetValueByIdx(i, v, type);
  }
}

void CSpringValGrid::OnCheckChanged(int row, int col) {
  const int i = RestraintOfRow(row);
  if (i >= 0 && col == kColFixity && GetCheck(row, col)) {
    // A degree of fixity starts inside its range.
    const double v = GetCDouble(row, kColValue).GetValue();
    if (!(v >= 0.0 && v <= 100.0)) SetCDouble(row, kColValue, CDouble(100.0));
  }
  TransferValues(true);
  // A restraint ticked for its members shows their spring at once.
  if (col == kColMember) TransferValues(false);
  if (changed_) changed_();
}

void CSpringValGrid::OnCellChanged(int row, int col, int) {
  const int i = RestraintOfRow(row);
  if (i >= 0 && col == kColValue) {
    CDouble old;
    int type = 0;
    m_support.GetValueByIdx(i, old, type);
    const double v = GetCDouble(row, col).GetValue();
    std::string problem;
    if (type == 1 && !(v >= 0.0 && v <= 100.0))
      problem = Tr("Der Einspanngrad muss zwischen 0 und 100 % liegen.");
    else if (type == 0 && !(v >= 0.0 || v == -1.0))
      problem = Tr("Ein Federwert ist 0 (frei), -1 (starr) oder eine Steifigkeit größer als 0.");
    if (!problem.empty()) {
      MessageBox(problem, "", MB_OK | MB_ICONWARNING);
      SetCDouble(row, col, old);
      return;
    }
  }
  TransferValues(true);
  if (i >= 0 && col == kColValue) {
    // The format follows the new value.
    UpdateRowStates();
    SetCDouble(row, col, GetCDouble(row, col));
  }
  FitColumns();
  if (changed_) changed_();
}

void CSpringValGrid::FitColumns() {
  if (GetTextMetrics() == nullptr) return;
  leastWidth_ = gridfit::FitColumnsToText(*this, GetRowCount());
  Invalidate();
}

void CSpringValGrid::OnButtonClicked(int row, int col) {
  const int i = RestraintOfRow(row);
  if (col != kColButton || i < 0) return;
  CDouble v;
  int type = 0;
  m_support.GetValueByIdx(i, v, type);
  if (type == 2 && memberEditor_) {
    CSupport::SpringData data = m_support.GetSpringDataByIdx(i);
    data.bDrehfeder = i >= 3 ? 1 : 0;
    double spring = 0.0;
    if (memberEditor_(data, i >= 3, spring)) {
      m_support.SetValueByIdx(i, CDouble(spring), 2);
      m_support.SetSpringDataByIdx(i, data);
      TransferValues(false);
    }
  }
  if (changed_) changed_();
}
