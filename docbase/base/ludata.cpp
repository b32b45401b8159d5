#include "docbase/base/ludata.h"

#include <memory>

#include "docbase/base/basedata.h"
#include "platform/loc/loc.h"

namespace {

bool SameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto low = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (low(a[i]) != low(b[i])) return false;
  }
  return true;
}

}  // namespace

int RefreshImpVal(CImportData::ImpVal& v, const std::string& positionFile) {
  return v.Refresh(positionFile);
}

void InsertImpValIntoVarDef(CBaseData& position, const CImportData::ImpVal& value) {
  CVarDef& sheet = position.varDef;
  int taken = 0;
  bool matched = false;
  for (int i = 0; i < sheet.GetSize(); ++i) {
    auto* e = dynamic_cast<CVarDef::CVarDefImpVal*>(sheet.GetEntry(i));
    if (e == nullptr) continue;
    ++taken;
    if (SameNoCase(e->m_ImpVal.varPath, value.varPath)) {
      e->m_ImpVal = value;
      matched = true;
    }
  }
  if (matched) return;
  if (taken == 0 && !sheet.IsEmpty() && sheet.GetEntry(0)->m_nType != CVarDef::kHeader) {
    auto header = std::make_unique<CVarDef::CVarDefHeader>();
    header->m_strTitle = LOC_Translate("ZEP Eingabe", "pendix_i_common", "DlgSimpleImportVal", "Lastübernahmen");
    header->m_nFormat = 0;
    header->m_nDigits = 2;
    header->m_nTextHeight = 0;
    sheet.AppendEntry(std::move(header));
  }
  auto entry = std::make_unique<CVarDef::CVarDefImpVal>();
  entry->m_nFormat = 0;
  entry->m_nDigits = 2;
  entry->m_nTextHeight = 0;
  entry->m_ImpVal = value;
  sheet.AppendEntry(std::move(entry));
}
