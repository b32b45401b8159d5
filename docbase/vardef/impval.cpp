#include "docbase/vardef/impval.h"

#include <filesystem>

#include "loads/svdata/svdata.h"
#include "platform/loc/loc.h"
#include "platform/msg/msg.h"

CImportData::ImpVal& CImportData::ImpVal::operator=(const ImpVal& o) {
  if (this == &o) return *this;
  varPath = o.varPath;
  desc = o.desc;
  varName = o.varName;
  value = o.value;
  unit = o.unit;
  return *this;
}

void CImportData::ImpVal::ReadXML(RElem e) {
  varPath = RIDOZ_GetString(e, "varPath");
  desc = RIDOZ_GetString(e, "desc");
  varName = RIDOZ_GetString(e, "varName");
  value = RIDOZ_GetDouble(e, "value");
  unit = RIDOZ_GetString(e, "unit");
}

void CImportData::ImpVal::WriteXML(RElem e) const {
  RIDOZ_SetString(e, "varPath", varPath);
  RIDOZ_SetString(e, "desc", desc);
  RIDOZ_SetString(e, "varName", varName);
  RIDOZ_SetDouble(e, "value", value);
  RIDOZ_SetString(e, "unit", unit);
}

std::string CImportData::ImpVal::VariablePath() const {
  const std::size_t cut = varPath.rfind('\\');
  return (cut == std::string::npos ? std::string() : varPath.substr(0, cut + 1)) + varName;
}

std::string CImportData::ImpVal::SourceFileName() const { return varPath.substr(0, varPath.find('\\')) + ".tkx"; }

int CImportData::ImpVal::Refresh() {
  // A position in the current folder: its sources lie beside it.
  std::error_code ec;
  const std::filesystem::path here = std::filesystem::current_path(ec);
  return Refresh(ec ? std::string() : (here / "position.tkx").string());
}

int CImportData::ImpVal::Refresh(const std::string& positionFile) {
  // One refresh for the sheet and the take-over: same lookup, same messages.
  return grum::loads::RefreshImportedValue(positionFile, varPath, varName, value, unit, refreshMessage);
}

void CImportData::SplitVarPath(const std::string& varPath, std::string& fileName,
                               std::vector<std::string>& components) {
  grum::loads::SplitVarPath(varPath, fileName, components);
}

void CImportData::ReadXML(RElem e) {
  if (e == 0) return;
  int count = RIDOZ_GetInt(e, "numOfValues");
  if (count < 0) count = 0;
  if (count > kMaxValues) {
    MessageBox(LOC_Translate("ZEP Eingabe", "pendix_i_common", "ImportData",
                             "Die Liste der übernommenen Werte ist zu lang; es werden nur die ersten 100000 gelesen."),
               "", MB_OK);
    count = kMaxValues;
  }
  values.assign(static_cast<std::size_t>(count), ImpVal());
  for (RElem v = RIDOZ_FindFirstChild(e, "value"); v != 0; v = RIDOZ_FindNextChild(v, "value")) {
    const int idx = RIDOZ_GetInt(v, "idx");
    if (idx < 0 || idx >= count) continue;
    values[static_cast<std::size_t>(idx)].ReadXML(v);
  }
}

void CImportData::WriteXML(RElem e) const {
  if (e == 0) return;
  // The count goes with the list, so that what is written reads back whole.
  RIDOZ_DeleteAllElements(e, "value");
  RIDOZ_SetInt(e, "numOfValues", static_cast<int>(values.size()));
  for (std::size_t i = 0; i < values.size(); ++i) {
    const RElem v = RIDOZ_AddChildElement(e, "value");
    RIDOZ_SetInt(v, "idx", static_cast<int>(i));
    values[i].WriteXML(v);
  }
}
