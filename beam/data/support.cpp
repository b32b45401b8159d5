#include "beam/data/support.h"

#include <cmath>

#include "beam/data/datatext.h"

namespace {

const char* const kConstNames[CSupport::kConstants] = {"cx", "cy", "cz", "cmx", "cmy", "cmz", "cwoelb"};
const char* const kTypeNames[CSupport::kConstants] = {"cxTyp", "cyTyp", "czTyp", "cmxTyp",
                                                      "cmyTyp", "cmzTyp", "cwTyp"};
const char* const kSpringNames[CSupport::kConstants] = {"SDcx", "SDcy", "SDcz", "SDcmx", "SDcmy", "SDcmz", "SDcw"};

}  // namespace

// ---- spring data -------------------------------------------------------------------

void CSupport::SpringData::ReadFromDoc(RElem e) {
  bDrehfeder = RIDOZ_GetInt(e, "bDrehfeder");
  bEnableOben = RIDOZ_GetInt(e, "bEnableOben");
  if (bEnableOben != 0) {
    oemod = RIDOZ_GetDouble(e, "oemod");
    ograd = RIDOZ_GetDouble(e, "ograd");
    oh = RIDOZ_GetDouble(e, "oh");
    oqkd = RIDOZ_GetDouble(e, "oqkd");
    oqrb = RIDOZ_GetDouble(e, "oqrb");
    oqrd = RIDOZ_GetDouble(e, "oqrd");
    oqtyp = RIDOZ_GetInt(e, "oqtyp");
    olage = RIDOZ_GetInt(e, "olage");
    oProfFamily = RIDOZ_GetString(e, "oProfFamily");
    oProfile = RIDOZ_GetString(e, "oProfile");
    oIy = RIDOZ_GetDouble(e, "oIy");
  }
  bEnableUnten = RIDOZ_GetInt(e, "bEnableUnten");
  if (bEnableUnten != 0) {
    uemod = RIDOZ_GetDouble(e, "uemod");
    ugrad = RIDOZ_GetDouble(e, "ugrad");
    uh = RIDOZ_GetDouble(e, "uh");
    uqkd = RIDOZ_GetDouble(e, "uqkd");
    uqrb = RIDOZ_GetDouble(e, "uqrb");
    uqrd = RIDOZ_GetDouble(e, "uqrd");
    uqtyp = RIDOZ_GetInt(e, "uqtyp");
    ulage = RIDOZ_GetInt(e, "ulage");
    uProfFamily = RIDOZ_GetString(e, "uProfFamily");
    uProfile = RIDOZ_GetString(e, "uProfile");
    uIy = RIDOZ_GetDouble(e, "uIy");
  }
}

void CSupport::SpringData::SaveToDoc(RElem e) const {
  RIDOZ_SetInt(e, "bDrehfeder", bDrehfeder);
  RIDOZ_SetInt(e, "bEnableOben", bEnableOben);
  if (bEnableOben != 0) {
    RIDOZ_SetDouble(e, "oemod", oemod);
    RIDOZ_SetDouble(e, "ograd", ograd);
    RIDOZ_SetDouble(e, "oh", oh);
    RIDOZ_SetDouble(e, "oqkd", oqkd);
    RIDOZ_SetDouble(e, "oqrb", oqrb);
    RIDOZ_SetDouble(e, "oqrd", oqrd);
    RIDOZ_SetInt(e, "oqtyp", oqtyp);
    RIDOZ_SetInt(e, "olage", olage);
    RIDOZ_SetString(e, "oProfFamily", oProfFamily);
    RIDOZ_SetString(e, "oProfile", oProfile);
    RIDOZ_SetDouble(e, "oIy", oIy);
  }
  RIDOZ_SetInt(e, "bEnableUnten", bEnableUnten);
  if (bEnableUnten != 0) {
    RIDOZ_SetDouble(e, "uemod", uemod);
    RIDOZ_SetDouble(e, "ugrad", ugrad);
    RIDOZ_SetDouble(e, "uh", uh);
    RIDOZ_SetDouble(e, "uqkd", uqkd);
    RIDOZ_SetDouble(e, "uqrb", uqrb);
    RIDOZ_SetDouble(e, "uqrd", uqrd);
    RIDOZ_SetInt(e, "uqtyp", uqtyp);
    RIDOZ_SetInt(e, "ulage", ulage);
    RIDOZ_SetString(e, "uProfFamily", uProfFamily);
    RIDOZ_SetString(e, "uProfile", uProfile);
    RIDOZ_SetDouble(e, "uIy", uIy);
  }
}

// ---- support ---------------------------------------------------------------------------

CSupport& CSupport::operator=(const CSupport& o) {
  if (this == &o) return *this;
  cx = o.cx;
  cy = o.cy;
  cz = o.cz;
  cmx = o.cmx;
  cmy = o.cmy;
  cmz = o.cmz;
  cwoelb = o.cwoelb;
  posX = o.posX;
  length = o.length;
  ey = o.ey;
  ez = o.ez;
  preset = o.preset;
  node = o.node;
  cxTyp = o.cxTyp;
  cyTyp = o.cyTyp;
  czTyp = o.czTyp;
  cmxTyp = o.cmxTyp;
  cmyTyp = o.cmyTyp;
  cmzTyp = o.cmzTyp;
  cwTyp = o.cwTyp;
  for (int i = 0; i < kConstants; ++i) springData[i] = o.springData[i];
  return *this;
}

CDouble* CSupport::Constant(int idx) {
  CDouble* c[kConstants] = {&cx, &cy, &cz, &cmx, &cmy, &cmz, &cwoelb};
  return idx >= 0 && idx < kConstants ? c[idx] : nullptr;
}

int* CSupport::Type(int idx) {
  int* t[kConstants] = {&cxTyp, &cyTyp, &czTyp, &cmxTyp, &cmyTyp, &cmzTyp, &cwTyp};
  return idx >= 0 && idx < kConstants ? t[idx] : nullptr;
}

void CSupport::GetValueByIdx(int idx, CDouble& value, int& type) const {
  if (idx < 0 || idx >= kConstants) {
    grum::beam::data::Show(grum::beam::data::text::kGetValueByIdx);
    return;
  }
  CSupport& self = const_cast<CSupport&>(*this);
  value = *self.Constant(idx);
  type = idx == 6 ? 0 : *self.Type(idx);
}

void CSupport::SetValueByIdx(int idx, const CDouble& value, int type) {
  if (idx < 0 || idx >= kConstants) return;
  *Constant(idx) = value;
  *Type(idx) = idx == 6 ? 0 : type;
}

CSupport::SpringData CSupport::GetSpringDataByIdx(int idx) const {
  SpringData d;
  if (idx >= 0 && idx < kConstants) {
    d = springData[idx];
    if (idx < 3) d.bDrehfeder = d.bEnableOben = 0;
    return d;
  }
  grum::beam::data::Show(grum::beam::data::text::kGetSpringDataByIdx);
  if (idx < 0) d.bDrehfeder = d.bEnableOben = 0;
  return d;
}

void CSupport::SetSpringDataByIdx(int idx, const SpringData& data) {
  if (idx < 0 || idx >= kConstants) {
    grum::beam::data::Show(grum::beam::data::text::kSetSpringDataByIdx);
    return;
  }
  springData[idx] = data;
}

void CSupport::SetParser(CZEPParser* parser) {
  for (int i = 0; i < kConstants; ++i) Constant(i)->m_pParser = parser;
  posX.m_pParser = parser;
  length.m_pParser = parser;
  ey.m_pParser = parser;
  ez.m_pParser = parser;
}

void CSupport::ResetRestraintTypes() {
  for (int i = 0; i < kConstants; ++i)
    if (*Type(i) == 1) *Type(i) = 0;
}

bool CSupport::RestraintToSpring(double p, double e, double i, double l, double& c) {
  if (!std::isfinite(p)) return false;
  if (p >= 100.0) {
    c = -1.0;
    return true;
  }
  if (p <= 0.0) {
    c = 0.0;
    return true;
  }
  if (!(e > 0.0) || !(i > 0.0) || !(l > 0.0) || !std::isfinite(e) || !std::isfinite(i) || !std::isfinite(l))
    return false;
  const double v = (3.0 * e * i * p / 100.0) / (100000.0 * l * (1.0 - p / 100.0));
  if (!std::isfinite(v)) return false;
  c = v;
  return true;
}

void CSupport::ReadFromDoc(RElem e) {
  for (int i = 0; i < kConstants; ++i) Constant(i)->ReadXml(e, kConstNames[i]);
  node = RIDOZ_GetIntWithDefault(e, "node", -1);
  posX.ReadXml(e, "posX");
  length.ReadXml(e, "length");
  ey.ReadXml(e, "ey");
  ez.ReadXml(e, "ez");
  for (int i = 0; i < kConstants; ++i) *Type(i) = RIDOZ_GetInt(e, kTypeNames[i]);
  for (int i = 0; i < kConstants; ++i) {
    if (*Type(i) != 2) continue;
    // A missing record leaves the one the support has.
    if (const RElem sd = RIDOZ_FindFirstChild(e, kSpringNames[i])) springData[i].ReadFromDoc(sd);
  }
}

void CSupport::SaveToDoc(RElem e) const {
  // The conversion goes into what is written, never into the object.
  CSupport out(*this);
  if (convLength != 0.0) {
    const int rot[3] = {3, 4, 5};
    for (int idx : rot) {
      if (*out.Type(idx) != 1) continue;
      const double inertia = idx == 4 ? convInertiaB : convInertiaA;
      double c = 0.0;
      if (RestraintToSpring(out.Constant(idx)->GetValue(), convModulus, inertia, convLength, c)) {
        *out.Constant(idx) = c;
        *out.Type(idx) = 0;
      }
    }
  }
  for (int i = 0; i < kConstants; ++i) WriteCDouble(e, kConstNames[i], *out.Constant(i));
  if (out.node >= 0) {
    RIDOZ_SetInt(e, "node", out.node);
    WriteCDouble(e, "posX", out.posX);
    WriteCDouble(e, "length", out.length);
    WriteCDouble(e, "ey", out.ey);
    WriteCDouble(e, "ez", out.ez);
  }
  for (int i = 0; i < kConstants; ++i) RIDOZ_SetInt(e, kTypeNames[i], *out.Type(i));
  for (int i = 0; i < kConstants; ++i)
    if (*out.Type(i) == 2) out.springData[i].SaveToDoc(RIDOZ_AddChildElement(e, kSpringNames[i]));
}

bool CSupport::operator==(const CSupport& o) const {
  CSupport& a = const_cast<CSupport&>(*this);
  CSupport& b = const_cast<CSupport&>(o);
  for (int i = 0; i < kConstants; ++i) {
    if (!(*a.Constant(i) == *b.Constant(i)) || *a.Type(i) != *b.Type(i)) return false;
    if (!(springData[i] == o.springData[i])) return false;
  }
  return posX == o.posX && length == o.length && ey == o.ey && ez == o.ez && node == o.node;
}
