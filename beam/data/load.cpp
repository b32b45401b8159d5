#include "beam/data/load.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <string_view>

#include "beam/data/limits.h"
#include "platform/loc/loc.h"

namespace {

// Leading blanks skipped, digits read up to the first other character; no digit gives 0.
int LeadingInt(const std::string& s, std::size_t i, std::size_t end) {
  while (i < end && (s[i] == ' ' || s[i] == '\t')) ++i;
  long long v = 0;
  bool neg = false;
  if (i < end && (s[i] == '-' || s[i] == '+')) {
    neg = s[i] == '-';
    ++i;
  }
  for (; i < end && s[i] >= '0' && s[i] <= '9'; ++i) {
    v = v * 10 + (s[i] - '0');
    if (v > 2147483647LL) v = 2147483647LL;  // saturate rather than wrap
  }
  return static_cast<int>(neg ? -v : v);
}

const char* const kValueNames[6] = {"val0", "val1", "val2", "val3", "val4", "val5"};

}  // namespace

void LoadCaseList::ParseText() {
  numbers.clear();
  if (text.empty()) return;
  // Walked by index, so that a long text is read in one pass.
  std::size_t end = text.size();
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  std::size_t pos = 0;
  while (true) {
    const std::size_t comma = text.find(',', pos);
    if (comma != std::string::npos && comma < end) {
      numbers.push_back(LeadingInt(text, pos, comma));
      pos = comma + 1;
    } else {
      numbers.push_back(LeadingInt(text, pos, end));
      pos = end;
    }
    while (pos < end && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    if (pos >= end) return;
  }
}

void LoadCaseList::FormatText() {
  text.clear();
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) text += ',';
    text += std::to_string(numbers[i]);
  }
}

CDouble& CLoad::Value(int i) {
  CDouble* v[6] = {&val0, &val1, &val2, &val3, &val4, &val5};
  return *v[i < 0 ? 0 : (i > 5 ? 5 : i)];
}

const CDouble& CLoad::Value(int i) const { return const_cast<CLoad*>(this)->Value(i); }

void CLoad::SetParser(CZEPParser* parser) {
  // Mostly set already (every commit sets it on thousands of loads): written
  // only where it differs, so the loads' memory is not dirtied for nothing.
  const auto set = [parser](CDouble& v) {
    if (v.m_pParser != parser) v.m_pParser = parser;
  };
  set(offset);
  set(length);
  set(ey);
  set(ez);
  for (int i = 0; i < 6; ++i) set(Value(i));
}

double CLoad::GetMaxAbsValue() const {
  double m = 0.0;
  for (int i = 0; i < 6; ++i) {
    const double v = std::fabs(Value(i).GetValue());
    if (v > m) m = v;  // NaN compares false and is passed over
  }
  return m;
}

void CLoad::ReadFromDoc(RElem e) {
  lc = RIDOZ_GetInt(e, "lc");
  LCGen.text = RIDOZ_GetString(e, "LCGen");
  LCGen.ParseText();
  desc = RIDOZ_GetString(e, "desc");
  ltype = RIDOZ_GetInt(e, "ltype");
  // Kept within one field beyond the largest beam on either side: a number
  // outside names no field of any beam just as well, and no message that
  // counts fields from 1 can overflow.
  node = std::clamp(RIDOZ_GetInt(e, "node"), -1, grum::beam::data::kMaxFields);
  direction = RIDOZ_GetInt(e, "direction");
  bHasDirection = RIDOZ_GetInt(e, "bHasDirection");
  // The read numbers keep the formula context the load already had.
  offset.ReadXml(e, "offset");
  length.ReadXml(e, "length");
  ey.ReadXml(e, "ey");
  ez.ReadXml(e, "ez");
  for (int i = 0; i < 6; ++i) Value(i).ReadXml(e, kValueNames[i]);
}

namespace {

// The attributes a load writes, in the order it writes them.
constexpr std::string_view kWritten[] = {"lc",     "LCGen",  "desc", "ltype", "node", "direction",
                                         "bHasDirection", "offset", "length", "ey",   "ez",   "val0",
                                         "val1",   "val2",   "val3", "val4",  "val5"};

}  // namespace

bool CLoad::WriteOver(RElem e) const {
  const CDouble* numbers[] = {&offset, &length, &ey, &ez, &val0, &val1, &val2, &val3, &val4, &val5};
  for (const CDouble* v : numbers)
    if (!v->IsPlainNumber()) return false;
  // The texts as RIDOZ_SetInt, RIDOZ_SetDouble and RIDOZ_SetString make them.
  char buf[std::size(kWritten)][32];
  std::string_view texts[std::size(kWritten)];
  std::uint64_t ascii = 0;
  auto number = [&](std::size_t i, auto value) {
    const auto r = std::to_chars(buf[i], buf[i] + sizeof buf[i], value);
    texts[i] = std::string_view(buf[i], static_cast<std::size_t>(r.ptr - buf[i]));
    ascii |= std::uint64_t{1} << i;
  };
  number(0, lc);
  texts[1] = LCGen.text;
  texts[2] = desc;
  number(3, ltype);
  number(4, node);
  number(5, direction);
  number(6, bHasDirection);
  for (std::size_t k = 0; k < std::size(numbers); ++k) {
    const CDouble& v = *numbers[k];
    if (v.m_nStored == CDouble::Stored::NotANumber) texts[7 + k] = v.m_sStored;
    else number(7 + k, v.m_dValue);
  }
  return RIDOZ_SetAttrTextsInOrder(e, kWritten, texts, ascii);
}

void CLoad::SaveToDoc(RElem e) const {
  // Thousands of loads are written back over themselves after every edit.
  if (RIDOZ_GetFirstChild(e) == 0 && WriteOver(e)) return;
  RIDOZ_SetInt(e, "lc", lc);
  RIDOZ_SetString(e, "LCGen", LCGen.text);
  RIDOZ_SetString(e, "desc", desc);
  RIDOZ_SetInt(e, "ltype", ltype);
  RIDOZ_SetInt(e, "node", node);
  RIDOZ_SetInt(e, "direction", direction);
  RIDOZ_SetInt(e, "bHasDirection", bHasDirection);
  // An element without children (a new one, or one written over) holds no
  // formula to drop: its plain numbers are set directly.
  const bool childless = RIDOZ_GetFirstChild(e) == 0;
  const auto write = [e, childless](std::string_view name, const CDouble& v) {
    if (!childless || !v.IsPlainNumber()) WriteCDouble(e, name, v);
    else if (v.m_nStored == CDouble::Stored::NotANumber) RIDOZ_SetString(e, name, v.m_sStored);
    else RIDOZ_SetDouble(e, name, v.m_dValue);
  };
  write("offset", offset);
  write("length", length);
  write("ey", ey);
  write("ez", ez);
  for (int i = 0; i < 6; ++i) write(kValueNames[i], Value(i));
}

bool CLoad::CanWriteOver(RElem e) {
  return e != 0 && RIDOZ_GetFirstChild(e) == 0 && RIDOZ_AttrNamesAre(e, kWritten);
}

bool CLoad::operator==(const CLoad& o) const {
  if (lc != o.lc || ltype != o.ltype || node != o.node || direction != o.direction ||
      bHasDirection != o.bHasDirection || !(LCGen == o.LCGen) || desc != o.desc)
    return false;
  if (!(offset == o.offset) || !(length == o.length) || !(ey == o.ey) || !(ez == o.ez)) return false;
  for (int i = 0; i < 6; ++i)
    if (!(Value(i) == o.Value(i))) return false;
  return true;
}

std::string GetLoadTypeName(int type) {
  static const char* const kNames[14] = {"Gleichlast",         "Trapezlast",  "Dreieckslast",  "Trapezlast 2",
                                         "Temperatur",         "Zwangsverformung", "Linienmoment",
                                         "Linienmoment(Trapez)", "Einzellast", "Einzelmoment", "Einzellast/Moment",
                                         "Eigengewicht",       "Flächenlast", "Linienlast/Moment"};
  if (type < 0 || type > 13) return std::string();
  return LOC_Translate("ZEP Eingabe", "pendix_i_common", "Load", kNames[type]);
}

std::string GetLoadDirectionName(int direction) {
  static const char* const kNames[3] = {"X-Richtung", "Y-Richtung", "Z-Richtung"};
  if (direction < 0 || direction > 2) return std::string();
  return LOC_Translate("ZEP Eingabe", "pendix_i_common", "Load", kNames[direction]);
}
