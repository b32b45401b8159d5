#include "docbase/vardef/vardef.h"

#include <algorithm>

#include "docbase/base/basedata.h"
#include "docbase/base/docutil.h"
#include "docbase/base/docbase_text.h"
#include "docbase/base/input_check.h"
#include "docbase/vesk/vesksubdata.h"
#include "platform/msg/msg.h"
#include "services/settings/regsettings.h"

using grum::docbase::Sprintf;
using grum::docbase::Tr;

namespace {

// A sheet is a list a person fills in; a count beyond this in a file is
// damage, not a sheet, and is not allocated.
constexpr int kMaxEntries = 100000;

// The parser lookup follows parents only to a bounded depth; after this many
// one-variable parsers a checkpoint holding all variables so far starts a
// fresh stretch of the chain.
constexpr int kCheckpointEvery = 16;

void ShowProblems(const std::vector<std::string>& problems) {
  if (problems.empty()) return;
  std::string text;
  for (const std::string& p : problems) text += (text.empty() ? "" : "\n") + p;
  MessageBox(text, "", MB_OK | MB_ICONWARNING);
}

// The bytes of a picture or sketch of the sheet; a value declaring more than
// CVarDef::kMaxBufferBytes is not inflated: it is said and kept as stored.
void ReadSheetBuffer(RElem e, std::vector<unsigned char>& out, std::string& refused, const char* what) {
  out.clear();
  refused.clear();
  const std::size_t declared = RIDOZ_GetBinDataDeclaredLength(e, "fileBuffer");
  if (declared <= CVarDef::kMaxBufferBytes) {
    out = RIDOZ_GetBinDataVector(e, "fileBuffer");
    return;
  }
  refused = RIDOZ_GetString(e, "fileBuffer");
  MessageBox(Sprintf(Tr("BaseData", "%s: Die gespeicherten Daten sind zu groß (%.0f MB, höchstens %d MB) und "
                                    "werden nicht gelesen; die Datei behält sie unverändert."),
                     Tr("BaseData", what).c_str(), static_cast<double>(declared) / (1 << 20),
                     static_cast<int>(CVarDef::kMaxBufferBytes >> 20)),
             "", MB_OK | MB_ICONWARNING);
}

void WriteSheetBuffer(RElem e, const std::vector<unsigned char>& bytes, const std::string& refused) {
  if (bytes.empty() && !refused.empty())
    RIDOZ_SetString(e, "fileBuffer", refused);
  else
    RIDOZ_SetBinData(e, "fileBuffer", bytes.size(), bytes.data(), 1);
}

template <typename T>
const T* As(const CVarDef::CVarDefEntry& e) {
  return dynamic_cast<const T*>(&e);
}

}  // namespace

// ---- entries ----------------------------------------------------------------------

std::string NameAFormulaReads(const CVarDef::CVarDefEntry& e) {
  std::string name;
  if (const auto* v = dynamic_cast<const CVarDef::CVarDefVariable*>(&e)) name = v->m_strVarName;
  else if (const auto* t = dynamic_cast<const CVarDef::CVarDefTableSum*>(&e)) name = t->m_strVarName;
  else if (const auto* t = dynamic_cast<const CVarDef::CVarDefImpVal*>(&e)) name = t->m_ImpVal.VariablePath();
  if (const std::size_t slash = name.rfind('\\'); slash != std::string::npos) name.erase(0, slash + 1);
  return name;
}

std::unique_ptr<CVarDef::CVarDefEntry> CreateVarDefEntry(int type) {
  switch (type) {
    case CVarDef::kVariable: return std::make_unique<CVarDef::CVarDefVariable>();
    case CVarDef::kHeader: return std::make_unique<CVarDef::CVarDefHeader>();
    case CVarDef::kFormula: return std::make_unique<CVarDef::CVarDefFormula>();
    case CVarDef::kText: return std::make_unique<CVarDef::CVarDefText>();
    case CVarDef::kPicture: return std::make_unique<CVarDef::CVarDefPicture>();
    case CVarDef::kSketch: return std::make_unique<CVarDef::CVarDefZizuri>();
    case CVarDef::kImpVal: return std::make_unique<CVarDef::CVarDefImpVal>();
    case CVarDef::kTableSum: return std::make_unique<CVarDef::CVarDefTableSum>();
    default: return nullptr;
  }
}

void CVarDef::CVarDefEntry::CopyFrom(const CVarDefEntry& other) {
  if (&other == this || other.m_nType != m_nType) return;
  CopyOwn(other);
}

void CVarDef::CVarDefEntry::ReadData(RElem e) {
  if (RIDOZ_GetInt(e, "type") != m_nType) MessageBox("Wrong class type in CVarDefEntry::ReadData", "", MB_OK);
  m_nFormat = RIDOZ_GetInt(e, "format");
  m_nTextHeight = RIDOZ_GetInt(e, "textHeight");
  m_nDigits = RIDOZ_GetIntWithDefault(e, "digits", 2);
  ReadOwn(e);
}

void CVarDef::CVarDefEntry::WriteData(RElem e) {
  RIDOZ_SetInt(e, "type", m_nType);
  RIDOZ_SetInt(e, "format", m_nFormat);
  RIDOZ_SetInt(e, "textHeight", m_nTextHeight);
  RIDOZ_SetInt(e, "digits", m_nDigits);
  WriteOwn(e);
}

void CVarDef::CVarDefVariable::ReadOwn(RElem e) {
  m_strDesc = RIDOZ_GetString(e, "desc");
  m_strVarName = RIDOZ_GetString(e, "varName");
  m_Value.ReadXml(e, "val");
  m_strUnit = RIDOZ_GetString(e, "unit");
  m_bExported = RIDOZ_GetInt(e, "bExported");
}

void CVarDef::CVarDefVariable::WriteOwn(RElem e) {
  RIDOZ_SetString(e, "desc", m_strDesc);
  RIDOZ_SetString(e, "varName", m_strVarName);
  m_Value.WriteXml(e, "val");
  RIDOZ_SetString(e, "unit", m_strUnit);
  RIDOZ_SetInt(e, "bExported", m_bExported);
}

void CVarDef::CVarDefVariable::CopyOwn(const CVarDefEntry& o) {
  const auto& v = static_cast<const CVarDefVariable&>(o);
  m_strDesc = v.m_strDesc;
  m_strVarName = v.m_strVarName;
  m_strUnit = v.m_strUnit;
  CZEPParser* parser = m_Value.m_pParser;  // the chain this entry sits in
  m_Value = v.m_Value;
  m_Value.m_pParser = parser;
  m_bExported = v.m_bExported;
}

void CVarDef::CVarDefHeader::ReadOwn(RElem e) { m_strTitle = RIDOZ_GetString(e, "title"); }
void CVarDef::CVarDefHeader::WriteOwn(RElem e) { RIDOZ_SetString(e, "title", m_strTitle); }
void CVarDef::CVarDefHeader::CopyOwn(const CVarDefEntry& o) {
  m_strTitle = static_cast<const CVarDefHeader&>(o).m_strTitle;
}

void CVarDef::CVarDefFormula::ReadOwn(RElem e) {
  m_strDesc = RIDOZ_GetString(e, "desc");
  m_Value.ReadXml(e, "val");
  m_strUnit = RIDOZ_GetString(e, "unit");
}

void CVarDef::CVarDefFormula::WriteOwn(RElem e) {
  RIDOZ_SetString(e, "desc", m_strDesc);
  m_Value.WriteXml(e, "val");
  RIDOZ_SetString(e, "unit", m_strUnit);
}

void CVarDef::CVarDefFormula::CopyOwn(const CVarDefEntry& o) {
  const auto& f = static_cast<const CVarDefFormula&>(o);
  m_strDesc = f.m_strDesc;
  m_strUnit = f.m_strUnit;
  CZEPParser* parser = m_Value.m_pParser;
  m_Value = f.m_Value;
  m_Value.m_pParser = parser;
}

void CVarDef::CVarDefText::ReadOwn(RElem e) { m_strText = RIDOZ_GetString(e, "text"); }
void CVarDef::CVarDefText::WriteOwn(RElem e) { RIDOZ_SetString(e, "text", m_strText); }
void CVarDef::CVarDefText::CopyOwn(const CVarDefEntry& o) { m_strText = static_cast<const CVarDefText&>(o).m_strText; }

void CVarDef::CVarDefPicture::ReadOwn(RElem e) {
  ReadSheetBuffer(e, m_Buffer, m_refused, "Bild der Vortexttabelle");
  m_sFileName = RIDOZ_GetString(e, "fileName");
  m_dWidth = RIDOZ_GetDouble(e, "dWidth");
  m_dHeight = RIDOZ_GetDouble(e, "dHeight");
}

void CVarDef::CVarDefPicture::WriteOwn(RElem e) {
  WriteSheetBuffer(e, m_Buffer, m_refused);
  RIDOZ_SetString(e, "fileName", m_sFileName);
  RIDOZ_SetDouble(e, "dWidth", m_dWidth);
  RIDOZ_SetDouble(e, "dHeight", m_dHeight);
}

void CVarDef::CVarDefPicture::CopyOwn(const CVarDefEntry& o) {
  const auto& p = static_cast<const CVarDefPicture&>(o);
  m_sFileName = p.m_sFileName;
  m_Buffer = p.m_Buffer;
  m_refused = p.m_refused;
  m_dWidth = p.m_dWidth;
  m_dHeight = p.m_dHeight;
}

void CVarDef::CVarDefZizuri::ReadOwn(RElem e) {
  ReadSheetBuffer(e, m_Buffer, m_refused, "Skizze der Vortexttabelle");
  m_dWidth = RIDOZ_GetDouble(e, "dWidth");
  m_dHeight = RIDOZ_GetDouble(e, "dHeight");
}

void CVarDef::CVarDefZizuri::WriteOwn(RElem e) {
  WriteSheetBuffer(e, m_Buffer, m_refused);
  RIDOZ_SetDouble(e, "dWidth", m_dWidth);
  RIDOZ_SetDouble(e, "dHeight", m_dHeight);
}

void CVarDef::CVarDefZizuri::CopyOwn(const CVarDefEntry& o) {
  const auto& z = static_cast<const CVarDefZizuri&>(o);
  m_Buffer = z.m_Buffer;
  m_refused = z.m_refused;
  m_dWidth = z.m_dWidth;
  m_dHeight = z.m_dHeight;
}

void CVarDef::CVarDefImpVal::ReadOwn(RElem e) { m_ImpVal.ReadXML(e); }
void CVarDef::CVarDefImpVal::WriteOwn(RElem e) { m_ImpVal.WriteXML(e); }
void CVarDef::CVarDefImpVal::CopyOwn(const CVarDefEntry& o) { m_ImpVal = static_cast<const CVarDefImpVal&>(o).m_ImpVal; }

void CVarDef::CVarDefTableSum::ReadOwn(RElem e) {
  m_strDesc = RIDOZ_GetString(e, "desc");
  m_strVarName = RIDOZ_GetString(e, "varName");
  m_strUnit = RIDOZ_GetString(e, "unit");
  m_dValue = RIDOZ_GetDouble(e, "val");
  m_bExported = RIDOZ_GetInt(e, "bExported");
}

void CVarDef::CVarDefTableSum::WriteOwn(RElem e) {
  RIDOZ_SetString(e, "desc", m_strDesc);
  RIDOZ_SetString(e, "varName", m_strVarName);
  RIDOZ_SetString(e, "unit", m_strUnit);
  RIDOZ_SetDouble(e, "val", m_dValue);
  RIDOZ_SetInt(e, "bExported", m_bExported);
}

void CVarDef::CVarDefTableSum::CopyOwn(const CVarDefEntry& o) {
  const auto& t = static_cast<const CVarDefTableSum&>(o);
  m_strDesc = t.m_strDesc;
  m_strVarName = t.m_strVarName;
  m_strUnit = t.m_strUnit;
  m_bExported = t.m_bExported;
  m_dValue = t.m_dValue;
}

// ---- the sheet ----------------------------------------------------------------------

CVarDef::CVarDef() { m_Parser.m_pParent = &theParser(); }

CVarDef::~CVarDef() {
  // Entries point at the parsers of the entries above them: go bottom up.
  while (!m_aEntries.empty()) m_aEntries.pop_back();
}

CVarDef::CVarDefEntry* CVarDef::GetEntry(int index) const {
  if (index < 0 || index >= GetSize()) return nullptr;
  return m_aEntries[static_cast<std::size_t>(index)].get();
}

void CVarDef::RemoveAll() {
  while (!m_aEntries.empty()) m_aEntries.pop_back();
  m_aCheckpoints.clear();
  m_aWarnings.clear();
  m_aReadCut.clear();
  m_bPageBreak = 0;
  m_bImpValWarned = 0;
  m_bUnreadInDocument = 0;
}

void CVarDef::SetSize(int n) {
  n = std::max(n, 0);
  while (GetSize() > n) m_aEntries.pop_back();
  m_aEntries.resize(static_cast<std::size_t>(n));
}

void CVarDef::ChangeEntryType(int index, int type) {
  if (index < 0 || index >= GetSize()) return;
  const CVarDefEntry* old = m_aEntries[static_cast<std::size_t>(index)].get();
  if (old != nullptr && old->m_nType == type) return;
  SetEntry(index, CreateVarDefEntry(type));
}

void CVarDef::SetEntry(int index, std::unique_ptr<CVarDefEntry> entry) {
  if (index < 0 || index >= GetSize()) return;
  m_aEntries[static_cast<std::size_t>(index)] = std::move(entry);
  // The entries below may have looked through the replaced one's parser.
  Recalculate();
}

void CVarDef::AppendEntry(std::unique_ptr<CVarDefEntry> entry) { m_aEntries.push_back(std::move(entry)); }

void CVarDef::RemoveEntry(int index) {
  if (index < 0 || index >= GetSize()) return;
  m_aEntries.erase(m_aEntries.begin() + index);
  Recalculate();
}

// ---- document --------------------------------------------------------------------------

bool CVarDef::PlaceEntry(int idx, std::unique_ptr<CVarDefEntry> entry, std::vector<std::string>& problems) {
  if (idx < 0 || idx >= GetSize()) {
    problems.push_back(
        Sprintf(Tr("VarDef", "Variablenblatt: Eintrag %d liegt außerhalb der %d Zeilen und wird übersprungen."), idx,
                GetSize()));
    m_aReadCut.push_back(problems.back());
    return false;
  }
  auto& slot = m_aEntries[static_cast<std::size_t>(idx)];
  if (slot != nullptr) {
    problems.push_back(
        Sprintf(Tr("VarDef", "Variablenblatt: Zeile %d ist mehrfach belegt; der spätere Eintrag wird übersprungen."),
                idx));
    m_aReadCut.push_back(problems.back());
    return false;
  }
  slot = std::move(entry);
  return true;
}

void CVarDef::ReadXml(RElem input) {
  m_aReadCut.clear();
  if (input == 0) return;
  const RElem vardef = RIDOZ_FindFirstChild(input, "vardef");
  if (vardef == 0) return;
  if (RIDOZ_FindNextChild(vardef, "vardef") != 0) {
    // Which one is meant cannot be told: none is read, and none is removed
    // by writing an empty sheet back.
    m_bUnreadInDocument = 1;
    MessageBox(Tr("VarDef", "Die Position enthält mehr als ein Variablenblatt; keines wird gelesen, sie bleiben in "
                            "der Datei unverändert."),
               "", MB_OK | MB_ICONWARNING);
    return;
  }
  m_strReadFile = RIDOZ_GetCompleteFileName(RIDOZ_GetDocument(input));
  if (RIDOZ_GetDouble(vardef, "version") == 0.0)
    ReadOldFormat(vardef);
  else
    ReadNewFormat(vardef);
  // A taken-over value is brought up to date as soon as it is read.
  for (auto& e : m_aEntries)
    if (auto* imp = dynamic_cast<CVarDefImpVal*>(e.get())) imp->m_ImpVal.Refresh(m_strReadFile);
  // Link the entries into their chain, so that formulas read or written
  // before the next evaluation see the sheet.
  Recalculate();
}

namespace {

int SheetSize(int stored, std::vector<std::string>& problems) {
  if (stored > kMaxEntries) {
    problems.push_back(Sprintf(
        Tr("VarDef", "Variablenblatt: %d Zeilen sind zu viele; gelesen werden höchstens %d."), stored, kMaxEntries));
    return kMaxEntries;
  }
  return std::max(stored, 0);
}

}  // namespace

void CVarDef::ReadNewFormat(RElem vardef) {
  std::vector<std::string> problems;
  while (!m_aEntries.empty()) m_aEntries.pop_back();
  m_aEntries.resize(static_cast<std::size_t>(SheetSize(RIDOZ_GetInt(vardef, "numOfEntries"), problems)));
  for (RElem x = RIDOZ_FindFirstChild(vardef, "entry"); x != 0; x = RIDOZ_FindNextChild(x, "entry")) {
    const int idx = RIDOZ_GetInt(x, "idx");
    std::unique_ptr<CVarDefEntry> entry = CreateVarDefEntry(RIDOZ_GetInt(x, "type"));
    if (entry == nullptr) continue;  // a type this program does not know leaves its slot empty
    entry->ReadData(x);
    PlaceEntry(idx, std::move(entry), problems);
  }
  m_bPageBreak = RIDOZ_GetInt(vardef, "bPageBreak");
  ShowProblems(problems);
}

void CVarDef::ReadOldFormat(RElem vardef) {
  std::vector<std::string> problems;
  while (!m_aEntries.empty()) m_aEntries.pop_back();
  m_aEntries.resize(static_cast<std::size_t>(SheetSize(RIDOZ_GetInt(vardef, "numOfVars"), problems)));
  for (RElem x = RIDOZ_FindFirstChild(vardef, "var"); x != 0; x = RIDOZ_FindNextChild(x, "var")) {
    const int idx = RIDOZ_GetInt(x, "idx");
    if (RIDOZ_GetInt(x, "bHeader") != 0) {
      auto h = std::make_unique<CVarDefHeader>();
      h->m_strTitle = RIDOZ_GetString(x, "name");
      PlaceEntry(idx, std::move(h), problems);
    } else {
      auto v = std::make_unique<CVarDefVariable>();
      v->m_strDesc = RIDOZ_GetString(x, "name");
      v->m_strVarName = RIDOZ_GetString(x, "shortName");
      v->m_Value.ReadXml(x, "val");
      v->m_strUnit = RIDOZ_GetString(x, "unit");
      PlaceEntry(idx, std::move(v), problems);
    }
  }
  ShowProblems(problems);
}

void CVarDef::WriteXml(RElem input) {
  if (input == 0) return;
  // A sheet without rows still keeps the page break set for it.
  if (m_aEntries.empty() && (m_bPageBreak == 0 || m_bUnreadInDocument != 0)) {
    if (m_bUnreadInDocument == 0) RIDOZ_DeleteAllElements(input, "vardef");
    return;
  }
  // The sheet keeps its place among the other parts of "input".
  const RElem vardef = grum::docbase::ReuseFirstChild(input, "vardef");
  RIDOZ_SetDouble(vardef, "version", 1.1);
  RIDOZ_SetInt(vardef, "numOfEntries", GetSize());
  RIDOZ_SetInt(vardef, "bPageBreak", m_bPageBreak);
  for (int i = 0; i < GetSize(); ++i) {
    CVarDefEntry* e = m_aEntries[static_cast<std::size_t>(i)].get();
    if (e == nullptr) continue;
    const RElem x = RIDOZ_AddChildElement(vardef, "entry");
    RIDOZ_SetInt(x, "idx", i);
    e->WriteData(x);
  }
}

void CVarDef::WriteExports(RElem exports, const CZEPParser* current) {
  if (exports == 0) return;
  // The value the position gives the name; none where it gives no number.
  auto givenBy = [&](const std::string& name) -> const CZEPParser::CVarRecord* {
    return current != nullptr ? current->FindVariable(name) : nullptr;
  };
  auto write = [&](const std::string& desc, const std::string& name, double value, const std::string& unit) {
    if (const CZEPParser::CVarRecord* rec = givenBy(name)) value = rec->dValue;
    RElem v = RIDOZ_FindFirstChildWithAttr(exports, "varName", name);
    while (v != 0 && (RIDOZ_GetElementName(v) != "value" || RIDOZ_GetString(v, "desc") != desc))
      v = RIDOZ_FindNextChildWithAttr(v, "varName", name);
    if (v == 0) v = RIDOZ_AddChildElement(exports, "value");
    RIDOZ_SetString(v, "desc", desc);
    RIDOZ_SetString(v, "varName", name);
    RIDOZ_SetDouble(v, "val", value);
    RIDOZ_SetString(v, "unit", unit);
  };
  // A value not entered yet, or a formula giving no number, is no number
  // another position may take over (written as 0 it would be taken as one);
  // nor is a table's sum over such an entry.
  bool sumHasNoNumber = false;
  for (const auto& e : m_aEntries) {
    if (e == nullptr) continue;
    if (const auto* v = As<CVarDefVariable>(*e)) {
      const bool noNumber = v->m_Value.IsEmptyFormula() || (givenBy(v->m_strVarName) == nullptr &&
                                                            grum::docbase::GivesNoNumber(v->m_Value));
      sumHasNoNumber = sumHasNoNumber || noNumber;
      if (v->m_bExported && !noNumber) write(v->m_strDesc, v->m_strVarName, v->m_Value.m_dValue, v->m_strUnit);
    } else if (const auto* f = As<CVarDefFormula>(*e)) {
      sumHasNoNumber = sumHasNoNumber || grum::docbase::GivesNoNumber(f->m_Value);
    } else if (const auto* t = As<CVarDefTableSum>(*e)) {
      if (t->m_bExported && !sumHasNoNumber) write(t->m_strDesc, t->m_strVarName, t->m_dValue, t->m_strUnit);
    } else if (As<CVarDefImpVal>(*e) == nullptr) {
      sumHasNoNumber = false;  // headings, texts, pictures and sketches start a new table
    }
  }
}

// ---- evaluation ---------------------------------------------------------------------------

void CVarDef::Recalculate() {
  m_aWarnings.clear();
  for (auto& e : m_aEntries) {
    if (auto* v = dynamic_cast<CVarDefVariable*>(e.get())) {
      v->m_Parser.RemoveAllVariables();
      v->m_Parser.m_aWarnings.clear();
    } else if (auto* t = dynamic_cast<CVarDefTableSum*>(e.get())) {
      t->m_Parser.RemoveAllVariables();
      t->m_Parser.m_aWarnings.clear();
    }
  }
  m_Parser.RemoveAllVariables();
  m_Parser.m_aWarnings.clear();
  m_Parser.m_pParent = &theParser();

  // Taken-over values: visible to every formula of the sheet.
  for (int i = 0; i < GetSize(); ++i) {
    const auto* imp = dynamic_cast<const CVarDefImpVal*>(GetEntry(i));
    if (imp == nullptr) continue;
    const std::size_t before = m_Parser.m_aWarnings.size();
    const CImportData::ImpVal& v = imp->m_ImpVal;
    m_Parser.SetVariable(v.VariablePath(), v.desc, v.unit, v.value);
    for (std::size_t k = before; k < m_Parser.m_aWarnings.size(); ++k)
      m_aWarnings.push_back({i, m_Parser.m_aWarnings[k].nKind, m_Parser.m_aWarnings[k].strText});
  }

  struct Defined {
    std::string name, desc, unit;
    double value;
  };
  std::vector<Defined> defined;  // the sheet's variables so far, in order
  std::vector<std::unique_ptr<CZEPParser>> checkpoints;
  CZEPParser* linked = &m_Parser;
  int stretch = 0;

  // Whether `name` is defined by the sheet itself (not only globally) above.
  auto definedOnSheet = [&](const std::string& name) {
    for (const CZEPParser* p = linked; p != nullptr; p = p->m_pParent) {
      if (p->FindOwnVariable(name) != nullptr) return true;
      if (p == &m_Parser) break;
    }
    return false;
  };
  auto takeWarnings = [&](int index, const CZEPParser& parser) {
    for (const CZEPParser::CParserWarning& w : parser.m_aWarnings) m_aWarnings.push_back({index, w.nKind, w.strText});
  };
  // Defines the variable of entry `index` in its own parser and links it.
  auto define = [&](int index, CZEPParser& own, const std::string& name, const std::string& desc,
                    const std::string& unit, double value) {
    own.m_pParent = linked;
    if (!name.empty()) {
      if (definedOnSheet(name)) {
        const std::string text = Sprintf(std::string("%s wird überschrieben mit %.2lf"), name, value);
        own.m_aWarnings.emplace_back(text, grum::formula::kWarnOverwritten);
        m_aWarnings.push_back({index, grum::formula::kWarnOverwritten, text});
      }
      own.SetVariable(name, desc, unit, value);
      defined.push_back({name, desc, unit, value});
    }
    linked = &own;
    if (++stretch >= kCheckpointEvery) {
      auto cp = std::make_unique<CZEPParser>();
      cp->m_pParent = &m_Parser;
      for (const Defined& d : defined) cp->SetVariable(d.name, d.desc, d.unit, d.value);
      cp->m_aWarnings.clear();
      linked = cp.get();
      checkpoints.push_back(std::move(cp));
      stretch = 0;
    }
  };

  double sum = 0.0;
  for (int i = 0; i < GetSize(); ++i) {
    CVarDefEntry* e = GetEntry(i);
    if (e == nullptr) continue;
    switch (e->m_nType) {
      case kVariable: {
        auto* v = static_cast<CVarDefVariable*>(e);
        v->m_Value.m_pParser = linked;
        // A variable without its value yet defines nothing: what reads it
        // stays marked until the value comes, rather than reading 0.
        if (v->m_Value.IsEmptyFormula()) {
          define(i, v->m_Parser, std::string(), v->m_strDesc, v->m_strUnit, 0.0);
          break;
        }
        const double value = v->m_Value.GetValue();
        if (v->m_Value.IsFormula()) takeWarnings(i, *linked);
        define(i, v->m_Parser, v->m_strVarName, v->m_strDesc, v->m_strUnit, value);
        sum += value;
        break;
      }
      case kFormula: {
        auto* f = static_cast<CVarDefFormula*>(e);
        f->m_Value.m_pParser = linked;
        const double value = f->m_Value.GetValue();
        if (f->m_Value.IsFormula()) takeWarnings(i, *linked);
        sum += value;
        break;
      }
      case kImpVal: sum += static_cast<CVarDefImpVal*>(e)->m_ImpVal.value; break;
      case kTableSum: {
        auto* t = static_cast<CVarDefTableSum*>(e);
        t->m_dValue = sum;
        define(i, t->m_Parser, t->m_strVarName, t->m_strDesc, t->m_strUnit, sum);
        break;
      }
      default: sum = 0.0; break;  // headings, texts, pictures and sketches start a new table
    }
  }
  // The entries now point into the new checkpoints; the old ones can go.
  m_aCheckpoints = std::move(checkpoints);
}

void CVarDef::CollectVariables(std::vector<std::string>& names, std::vector<std::string>& descs,
                               std::vector<std::string>& units, std::vector<double>& values, int bExportedOnly) {
  Recalculate();
  names.clear();
  descs.clear();
  units.clear();
  values.clear();
  auto add = [&](const std::string& n, const std::string& d, const std::string& u, double v) {
    names.push_back(n);
    descs.push_back(d);
    units.push_back(u);
    values.push_back(v);
  };
  for (const auto& e : m_aEntries) {
    if (e == nullptr) continue;
    if (const auto* v = As<CVarDefVariable>(*e)) {
      if ((v->m_bExported || !bExportedOnly) && !v->m_strVarName.empty() && !v->m_Value.IsEmptyFormula())
        add(v->m_strVarName, v->m_strDesc, v->m_strUnit, v->m_Value.m_dValue);
    } else if (const auto* t = As<CVarDefTableSum>(*e)) {
      if ((t->m_bExported || !bExportedOnly) && !t->m_strVarName.empty())
        add(t->m_strVarName, t->m_strDesc, t->m_strUnit, t->m_dValue);
    } else if (const auto* imp = As<CVarDefImpVal>(*e)) {
      add(imp->m_ImpVal.VariablePath(), imp->m_ImpVal.desc, imp->m_ImpVal.unit, imp->m_ImpVal.value);
    }
  }
}

void CVarDef::CollectImpVals(std::vector<CImportData::ImpVal>& out) const {
  out.clear();
  for (const auto& e : m_aEntries)
    if (e != nullptr)
      if (const auto* imp = As<CVarDefImpVal>(*e)) out.push_back(imp->m_ImpVal);
}

std::string CVarDef::PositionFile() const {
  if (m_pVeskSubData != nullptr && m_pVeskSubData->owner != nullptr && m_pVeskSubData->owner->doc != 0) {
    std::string file = RIDOZ_GetCompleteFileName(m_pVeskSubData->owner->doc);
    if (!file.empty()) return file;
  }
  return m_strReadFile;
}

CVarDef::ImpValWarningHandler& CVarDef::ImpValWarningSeam() {
  static ImpValWarningHandler handler;
  return handler;
}

void EvaluateVarDef(CVarDef& sheet) {
  const std::string file = sheet.PositionFile();
  std::vector<std::string> lines;
  std::vector<int> indices;
  for (int i = 0; i < sheet.GetSize(); ++i) {
    CVarDef::CVarDefEntry* e = sheet.GetEntry(i);
    if (e == nullptr) continue;
    auto* imp = dynamic_cast<CVarDef::CVarDefImpVal*>(e);
    if (imp != nullptr) imp->m_ImpVal.Refresh(file);
    if (!e->GetErrorText().empty() && imp != nullptr) {
      lines.push_back(Sprintf(std::string("%s [%s] = %.2lf"), imp->m_ImpVal.varPath, imp->m_ImpVal.unit,
                              imp->m_ImpVal.value));
      indices.push_back(i);
    }
  }
  const int warn = GlobalSettings().GetInt("", "bLTWarning", 1);
  if (sheet.m_bImpValWarned == 0 && warn != 0 && !lines.empty()) {
    sheet.m_bImpValWarned = 1;
    int answer = IDCANCEL;
    if (const CVarDef::ImpValWarningHandler& ask = CVarDef::ImpValWarningSeam()) {
      answer = ask(lines);
    } else {
      std::string list;
      for (const std::string& l : lines) list += "\n" + l;
      MessageBox(Tr("VarDef", "Die Quellen dieser übernommenen Werte wurden nicht gefunden; die alten Werte bleiben:") +
                     list,
                 "", MB_OK | MB_ICONWARNING);
    }
    if (answer == IDOK && lines.size() == indices.size()) {
      // A reference removed leaves a plain variable of value 0 under the same
      // name, as the warning says, so formulas using it still read.
      for (std::size_t k = 0; k < lines.size(); ++k) {
        if (!lines[k].empty()) continue;
        const auto* imp = static_cast<CVarDef::CVarDefImpVal*>(sheet.GetEntry(indices[k]));
        auto plain = std::make_unique<CVarDef::CVarDefVariable>();
        plain->m_strVarName = imp->m_ImpVal.varName;
        plain->m_strDesc = imp->m_ImpVal.desc;
        plain->m_strUnit = imp->m_ImpVal.unit;
        plain->m_Value = CDouble(0.0);
        plain->m_nFormat = imp->m_nFormat;
        plain->m_nDigits = imp->m_nDigits;
        plain->m_nTextHeight = imp->m_nTextHeight;
        sheet.m_aEntries[static_cast<std::size_t>(indices[k])] = std::move(plain);
      }
    }
  }
  sheet.Recalculate();
}
