#include "loads/ludata/ludata.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <system_error>

#include "platform/fs/fs.h"
#include "platform/loc/loc.h"
#include "platform/msg/msg.h"

namespace {

using Einw = CLKData::LK_EinwType;

std::string Tr(std::string_view text) { return LOC_Translate("ZEP Eingabe", "pendix_i_common", "LUDlg", text); }

void Warn(const std::string& text) { MessageBox(text, "", MB_OK | MB_ICONWARNING); }

// Lower case of ASCII and of the Latin-1 letters (Ä, Ö, Ü, É ...) in UTF-8,
// enough to look for words in module codes and descriptions without regard to case.
std::string Lower(std::string s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 'A' && c <= 'Z') {
      s[i] = static_cast<char>(c - 'A' + 'a');
    } else if (c == 0xC3 && i + 1 < s.size()) {
      const auto d = static_cast<unsigned char>(s[i + 1]);
      if (d >= 0x80 && d <= 0x9E && d != 0x97) s[i + 1] = static_cast<char>(d + 0x20);
      ++i;
    }
  }
  return s;
}

// Alternative groups run from 0 to this; the counters of the container and
// the envelopes of a record are sized by it.
constexpr int kMaxAltGroup = 199;
constexpr double kEps = 0.001;

int ClampAltGroup(int a) { return std::clamp(a, 0, kMaxAltGroup); }

// Envelope slots (0-based) of the force and moment pairs of a direction:
// {force max, force min, moment max, moment min}.
constexpr int kEnvSlots[3][4] = {{0, 1, 6, 7}, {2, 3, 10, 11}, {4, 5, 8, 9}};

const char* const kValueNames[6] = {"val0", "val1", "val2", "val3", "val4", "val5"};

// Values of a taken-over load from its force and moment: the force in the
// slot of its direction, the moment about the axis that belongs to it.
void FillLoadValues(int type, int dF, int dM, std::array<LUNumber, 6>& v, double force, double moment) {
  for (LUNumber& x : v) x = LUNumber(0.0);
  const bool fOk = dF >= 0 && dF <= 2;
  if (type == 0) {
    if (fOk) v[static_cast<std::size_t>(dF)] = force;
  } else if (type == 6) {
    const int d = dM == -1 ? dF : dM;
    if (d >= 0 && d <= 2) v[static_cast<std::size_t>(3 + d)] = moment;
  } else if (type == 10 || type == 13) {
    if (!fOk) return;
    v[static_cast<std::size_t>(dF)] = force;
    if (dM >= 0 && dM <= 2) {
      v[static_cast<std::size_t>(3 + dM)] = moment;
    } else if (dM == -1) {
      static const int kPaired[3] = {4, 3, 5};
      v[static_cast<std::size_t>(kPaired[dF])] = moment;
    }
  }
}

bool IsTakeOverLoadValid(const LULoad& l) {
  if (l.direction < 0 || l.direction > 2 || l.ltype < 0 || l.ltype > 13 || l.lc < 1) return false;
  for (const LUNumber& x : l.val)
    if (std::fabs(x.value) > kEps) return true;
  return false;
}

// Little-endian 32-bit integers of an action map.
void WriteMap(RElem lu, const char* name, const std::vector<std::int32_t>& map) {
  RIDOZ_DeleteAllElements(lu, name);
  if (map.empty()) return;
  const RElem m = RIDOZ_AddChildElement(lu, name);
  RIDOZ_SetInt(m, "dataLength", static_cast<int>(map.size()));
  std::vector<unsigned char> bytes(map.size() * 4);
  for (std::size_t i = 0; i < map.size(); ++i) {
    const auto u = static_cast<std::uint32_t>(map[i]);
    for (int b = 0; b < 4; ++b) bytes[i * 4 + static_cast<std::size_t>(b)] = static_cast<unsigned char>(u >> (8 * b));
  }
  RIDOZ_SetBinData(m, "data", bytes.size(), bytes.data());
}

// Reads a map by its attributes in document order. A "data" without a
// positive count before it, or with fewer bytes than the count needs, is
// skipped with a warning: the map stays empty.
void ReadMap(RElem lu, const char* name, std::vector<std::int32_t>& map, const std::string& position) {
  map.clear();
  const RElem m = RIDOZ_FindFirstChild(lu, name);
  if (m == 0) return;
  long long count = 0;
  for (RAttr a = RIDOZ_GetFirstAttrHandle(m); a != 0; a = RIDOZ_GetNextAttrHandle(a)) {
    const std::string an = RIDOZ_GetAttrNameByHandle(a);
    if (an == "dataLength") {
      count = RIDOZ_GetIntByHandle(a);
    } else if (an == "data") {
      map.clear();
      const std::size_t have = RIDOZ_GetBinDataByHandle(a, nullptr, 0);
      if (count <= 0 || static_cast<unsigned long long>(count) * 4 > have) {
        Warn(grum::loc::FormatTranslated(Tr, "Lastübernahme von Pos. {}: die Zuordnung \"{}\" ist fehlerhaft und wird übergangen.",
                         position, name));
        return;
      }
      std::vector<unsigned char> bytes(have);
      RIDOZ_GetBinDataByHandle(a, bytes.data(), bytes.size());
      map.resize(static_cast<std::size_t>(count));
      for (std::size_t i = 0; i < map.size(); ++i) {
        std::uint32_t u = 0;
        for (int b = 0; b < 4; ++b) u |= static_cast<std::uint32_t>(bytes[i * 4 + static_cast<std::size_t>(b)]) << (8 * b);
        map[i] = static_cast<std::int32_t>(u);
      }
    }
  }
}

// The first action of the destination in a generator group: permanent (0)
// or variable (1 and 2).
int FirstActionOf(const std::vector<Einw>& acts, bool variable) {
  for (const Einw& a : acts) {
    const int g = a.indexGruppeHHHH;
    if (variable ? (g == 1 || g == 2) : g == 0) return a.einw;
  }
  return -1;
}

// Sources of these modules keep their actions in "export_einw" and their
// beam spacing in "input\quer".
bool ActionsInExports(const std::string& code) {
  return code.starts_with("relp") || code.starts_with("boxuh4") || code.starts_with("boxuh5") ||
         code.starts_with("boxuh6") || code.starts_with("boxuh7") || code.starts_with("boxuh8");
}

bool HasAction(const std::vector<Einw>& acts, int number) {
  return std::any_of(acts.begin(), acts.end(), [number](const Einw& a) { return a.einw == number; });
}

}  // namespace

namespace grum::loads {

std::string GetModuleCode(RElem root) {
  auto trimmed = [](std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return Lower(s);
  };
  return trimmed(RIDOZ_GetString(root, "progname")) + trimmed(RIDOZ_GetString(root, "modulename"));
}

std::string ResolveSourceFile(const std::string& destFile, const std::string& name) {
  namespace fs = std::filesystem;
  if (destFile.empty()) return "";
  std::string base = name.substr(name.find_last_of("/\\") == std::string::npos ? 0 : name.find_last_of("/\\") + 1);
  if (base.empty() || base == "." || base == ".." || base.find('\0') != std::string::npos) return "";
  if (base.size() < 4 || !grum::fs::EqualNoCase(std::string_view(base).substr(base.size() - 4), ".tkx")) base += ".tkx";
  std::error_code ec;
  const fs::path folder = fs::path(grum::fs::Absolute(destFile)).parent_path();
  const fs::path realFolder = fs::canonical(folder, ec);
  if (ec) return "";
  bool found = false;
  const std::string hit = grum::fs::LookupNoCase((folder / base).string(), &found);
  if (!found) return "";
  // Also after links are followed the file lies directly in that folder.
  const fs::path real = fs::canonical(hit, ec);
  if (ec || real.parent_path() != realFolder || !fs::is_regular_file(real, ec)) return "";
  return hit;
}

}  // namespace grum::loads

using grum::loads::GetModuleCode;

// ---- numbers and loads ------------------------------------------------------------------

void LUNumber::Read(RElem e, const char* name) {
  value = RIDOZ_GetDouble(e, name);
  formula.clear();
  if (const RElem c = RIDOZ_FindFirstChild(e, name)) formula = RIDOZ_GetString(c, "exp");
}

void LUNumber::Write(RElem e, const char* name) const {
  RIDOZ_SetDouble(e, name, value);
  RIDOZ_DeleteAllElements(e, name);
  if (!formula.empty()) RIDOZ_SetString(RIDOZ_AddChildElement(e, name), "exp", formula);
}

void LULoad::Read(RElem e) {
  lc = RIDOZ_GetInt(e, "lc");
  LCGen = RIDOZ_GetString(e, "LCGen");
  desc = RIDOZ_GetString(e, "desc");
  ltype = RIDOZ_GetInt(e, "ltype");
  node = RIDOZ_GetInt(e, "node");
  direction = RIDOZ_GetInt(e, "direction");
  bHasDirection = RIDOZ_GetInt(e, "bHasDirection");
  offset.Read(e, "offset");
  length.Read(e, "length");
  ey.Read(e, "ey");
  ez.Read(e, "ez");
  for (std::size_t i = 0; i < 6; ++i) val[i].Read(e, kValueNames[i]);
}

void LULoad::Write(RElem e) const {
  RIDOZ_SetInt(e, "lc", lc);
  RIDOZ_SetString(e, "LCGen", LCGen);
  RIDOZ_SetString(e, "desc", desc);
  RIDOZ_SetInt(e, "ltype", ltype);
  RIDOZ_SetInt(e, "node", node);
  RIDOZ_SetInt(e, "direction", direction);
  RIDOZ_SetInt(e, "bHasDirection", bHasDirection);
  offset.Write(e, "offset");
  length.Write(e, "length");
  ey.Write(e, "ey");
  ez.Write(e, "ez");
  for (std::size_t i = 0; i < 6; ++i) val[i].Write(e, kValueNames[i]);
}

// ---- reaction definitions ------------------------------------------------------------------

void CLUDataObj::LastDef::ClearValues() {
  ey = ez = 0.0;
  Amax = Amin = Ag = AmaxG = AminG = 0.0;
  Mmax = Mmin = Mg = MmaxG = MminG = 0.0;
}

bool CLUDataObj::LastDef::HasValues() const {
  for (double v : {Amax, Amin, Ag, AmaxG, AminG, Mmax, Mmin, Mg, MmaxG, MminG})
    if (std::fabs(v) > kEps) return true;
  return false;
}

void CLUDataObj::LastDef::ScaleForces(double f) {
  if (std::fabs(f) <= kEps) return;
  for (double* v : {&Amax, &Amin, &Ag, &AmaxG, &AminG}) *v *= f;
}

// ---- record ------------------------------------------------------------------

CLUDataObj::CLUDataObj() : source(std::make_unique<CLKData>()) { Reset(); }

CLUDataObj::~CLUDataObj() { CloseSource(); }

CLUDataObj::CLUDataObj(const CLUDataObj& o) : source(std::make_unique<CLKData>()) {
  Reset();
  *this = o;
}

CLUDataObj::CLUDataObj(CLUDataObj&& o) noexcept { *this = std::move(o); }

CLUDataObj& CLUDataObj::operator=(CLUDataObj&& o) noexcept {
  if (this != &o) {
    CloseSource();
    version = o.version;
    position = std::move(o.position);
    auflager = std::move(o.auflager);
    progModul = std::move(o.progModul);
    einwModus = o.einwModus;
    einwKatModus = o.einwKatModus;
    richtung = o.richtung;
    xa = o.xa;
    xl = o.xl;
    e = o.e;
    Faktor = o.Faktor;
    eModByUser = o.eModByUser;
    einzelLast = o.einzelLast;
    streckenLast = o.streckenLast;
    aktiv = o.aktiv;
    einwMod = o.einwMod;
    EinwSrc2DestMax = std::move(o.EinwSrc2DestMax);
    EinwSrc2DestMin = std::move(o.EinwSrc2DestMin);
    m_load = std::move(o.m_load);
    m_lastDef = std::move(o.m_lastDef);
    m_bEinwIsOK = o.m_bEinwIsOK;
    progModulDest = std::move(o.progModulDest);
    m_iIndexLuda = o.m_iIndexLuda;
    m_iSrcKind = o.m_iSrcKind;
    m_iEinwModusHHHH = o.m_iEinwModusHHHH;
    source = std::move(o.source);
    sourceRead = std::move(o.sourceRead);
    envelopes = std::move(o.envelopes);
    weakGroups = std::move(o.weakGroups);
    createdGroups = std::move(o.createdGroups);
    m_pDest = o.m_pDest;
    m_hDestDoc = o.m_hDestDoc;
    m_hSrcDoc = o.m_hSrcDoc;
    o.m_hSrcDoc = 0;
    supportFolders_ = std::move(o.supportFolders_);
    work_ = o.work_;
    directionTexts = std::move(o.directionTexts);
  }
  return *this;
}

// A copy takes what the document holds and the computed state that the
// position keeps; it starts without definitions and reads its source anew.
// It never shares the open source document.
CLUDataObj& CLUDataObj::operator=(const CLUDataObj& o) {
  if (this == &o) return *this;
  m_load = o.m_load;
  version = o.version;
  position = o.position;
  auflager = o.auflager;
  progModul = o.progModul;
  einwModus = o.einwModus;
  einwKatModus = o.einwKatModus;
  richtung = o.richtung;
  xa = o.xa;
  xl = o.xl;
  e = o.e;
  Faktor = o.Faktor;
  eModByUser = o.eModByUser;
  einzelLast = o.einzelLast;
  streckenLast = o.streckenLast;
  aktiv = o.aktiv;
  einwMod = o.einwMod;
  progModulDest = o.progModulDest;
  m_iIndexLuda = o.m_iIndexLuda;
  EinwSrc2DestMax = o.EinwSrc2DestMax;
  EinwSrc2DestMin = o.EinwSrc2DestMin;
  if (!source) source = std::make_unique<CLKData>();
  if (o.source) source->CopyTables(*o.source);
  m_pDest = o.m_pDest;
  m_hDestDoc = o.m_hDestDoc;
  envelopes = o.envelopes;
  weakGroups = o.weakGroups;
  createdGroups = o.createdGroups;
  return *this;
}

void CLUDataObj::Reset() {
  position.clear();
  auflager.clear();
  progModul.clear();
  sourceRead.clear();
  richtung = 0;
  einwKatModus = 1;
  einwModus = 0;
  einzelLast = streckenLast = 0;
  xa = xl = LUNumber(0.0);
  e = 1.0;
  Faktor = 1.0;
  m_iIndexLuda = 0;
  eModByUser = false;
  aktiv = true;
  m_bEinwIsOK = false;
  einwMod = 0;
  version = 1;
  m_pDest = nullptr;
  EinwSrc2DestMax.clear();
  EinwSrc2DestMin.clear();
  weakGroups.clear();
  for (auto& env : envelopes) env.clear();
}

void CLUDataObj::ReadXML(RElem lu) {
  version = RIDOZ_GetIntWithDefault(lu, "version", 1);
  position = RIDOZ_GetString(lu, "position");
  auflager = RIDOZ_GetString(lu, "auflager");
  progModul = RIDOZ_GetString(lu, "progModul");
  einwModus = RIDOZ_GetInt(lu, "einwModus");
  einwKatModus = RIDOZ_GetIntWithDefault(lu, "einwKatModus", 1);
  richtung = RIDOZ_GetInt(lu, "richtung");
  xa.Read(lu, "xa");
  xl.Read(lu, "xl");
  e = RIDOZ_GetDoubleWithDefault(lu, "e", 1.0);
  Faktor = RIDOZ_GetDoubleWithDefault(lu, "Faktor", 1.0);
  eModByUser = RIDOZ_GetDouble(lu, "eModByUser") != 0.0;
  einzelLast = RIDOZ_GetInt(lu, "einzelLast");
  streckenLast = RIDOZ_GetInt(lu, "streckenLast");
  aktiv = RIDOZ_GetIntWithDefault(lu, "aktiv", 1) != 0;
  einwMod = RIDOZ_GetInt(lu, "einwMod");
  // Values that would make every load vanish.
  if (!(e >= kEps)) e = 1.0;
  if (!(std::fabs(Faktor) >= kEps)) Faktor = 1.0;

  ReadMap(lu, "EinwSrc2DestMax", EinwSrc2DestMax, position);
  ReadMap(lu, "EinwSrc2DestMin", EinwSrc2DestMin, position);

  m_load.clear();
  for (RElem l = RIDOZ_FindFirstChild(lu, "load"); l != 0; l = RIDOZ_FindNextChild(l, "load")) {
    LULoad load;
    load.Read(l);
    m_load.push_back(load);
  }
  m_bEinwIsOK = false;
}

void CLUDataObj::WriteXML(RElem parent) {
  const RElem lu = RIDOZ_AddChildElement(parent, "lu");
  RIDOZ_SetInt(lu, "version", version);
  RIDOZ_SetString(lu, "position", position);
  RIDOZ_SetString(lu, "auflager", auflager);
  RIDOZ_SetString(lu, "progModul", progModul);
  RIDOZ_SetInt(lu, "einwModus", einwModus);
  RIDOZ_SetInt(lu, "einwKatModus", einwKatModus);
  RIDOZ_SetInt(lu, "richtung", richtung);
  xa.Write(lu, "xa");
  xl.Write(lu, "xl");
  RIDOZ_SetDouble(lu, "e", e);
  RIDOZ_SetDouble(lu, "Faktor", Faktor);
  RIDOZ_SetInt(lu, "eModByUser", eModByUser ? 1 : 0);
  RIDOZ_SetInt(lu, "einzelLast", einzelLast);
  RIDOZ_SetInt(lu, "streckenLast", streckenLast);
  RIDOZ_SetInt(lu, "aktiv", aktiv ? 1 : 0);
  RIDOZ_SetInt(lu, "einwMod", einwMod);
  WriteMap(lu, "EinwSrc2DestMax", EinwSrc2DestMax);
  WriteMap(lu, "EinwSrc2DestMin", EinwSrc2DestMin);
  if (!aktiv) return;
  for (LULoad& l : m_load) {
    if (KeepsLength()) {
      l.ltype = 13;
    } else {
      l.ltype = 10;
      l.length = LUNumber(0.0);
    }
    l.Write(RIDOZ_AddChildElement(lu, "load"));
  }
}

// ---- reading the source ------------------------------------------------------------------

void CLUDataObj::CloseSource() {
  if (m_hSrcDoc != 0) RIDOZ_CloseDoc(m_hSrcDoc);
  m_hSrcDoc = 0;
  supportFolders_.clear();
}

bool CLUDataObj::PrepareSource() {
  CloseSource();
  if (position.empty() || auflager.empty() || m_pDest == nullptr || m_hDestDoc == 0) return false;
  // Without its source the record brings nothing new: said, so that no
  // calculation goes on unaware of it.
  const auto notFound = [this](const std::string& why) {
    Warn(grum::loc::FormatTranslated(Tr, "Lastübernahme {} (Pos. {}, Auflager {}): {}; {}", m_iIndexLuda, position,
                                     auflager, why,
                                     m_load.empty() ? Tr("es werden keine Lasten übernommen.")
                                                    : Tr("die zuletzt übernommenen Lasten werden verwendet.")));
    return false;
  };
  const std::string path = grum::loads::ResolveSourceFile(RIDOZ_GetCompleteFileName(m_hDestDoc), position);
  if (path.empty())
    return notFound(grum::loc::FormatTranslated(Tr, "Die Position {} wurde nicht gefunden", position));
  m_hSrcDoc = RIDOZ_OpenDoc(path);
  if (m_hSrcDoc == 0)
    return notFound(grum::loc::FormatTranslated(Tr, "Die Position {} kann nicht gelesen werden", position));
  ReadSource();
  if (!source->ReadProblems().empty()) {
    MessageBox(fmt::format("Lasten von Pos. {} können nicht übernommen werden: {}", position,
                           source->ReadProblems().front()),
               "", MB_OK);
    CloseSource();
    return false;
  }
  // An action number given twice: which one a load case means cannot be
  // told, and every reading would number the actions taken over anew.
  for (std::size_t i = 0; i < source->einwirkungen.size(); ++i)
    for (std::size_t k = 0; k < i; ++k)
      if (source->einwirkungen[k].einw == source->einwirkungen[i].einw) {
        MessageBox(fmt::format("Lasten von Pos. {} können nicht übernommen werden: die Einwirkung {} ist zweimal "
                               "definiert.",
                               position, source->einwirkungen[i].einw),
                   "", MB_OK);
        CloseSource();
        return false;
      }
  if (source->einwirkungen.empty()) {
    MessageBox(fmt::format("LUData: Lasten von Pos. {} können nicht übernommen werden, da in Pos. {} keine "
                           "Einwirkungen definiert sind",
                           position, position),
               "", MB_OK);
    CloseSource();
    return false;
  }
  const RElem exports = RIDOZ_FindFirstChild(RIDOZ_GetRootElement(m_hSrcDoc), "exports");
  for (RElem f = RIDOZ_FindFirstChild(exports, "folder"); f != 0; f = RIDOZ_FindNextChild(f, "folder")) {
    const std::string d = RIDOZ_GetString(f, "desc");
    if (!d.empty() && grum::fs::EqualNoCase(d, auflager)) supportFolders_.push_back(f);
  }
  if (supportFolders_.empty()) {
    CloseSource();
    return notFound(grum::loc::FormatTranslated(Tr, "Die Position {} gibt für das Auflager \"{}\" keine Auflagerkräfte aus",
                                                position, auflager));
  }
  return true;
}

void CLUDataObj::ReadSource() {
  if (position == sourceRead) return;
  sourceRead = position;
  const RElem srcRoot = RIDOZ_GetRootElement(m_hSrcDoc);
  progModul = GetModuleCode(srcRoot);
  progModulDest = GetModuleCode(RIDOZ_GetRootElement(m_hDestDoc));
  const std::string c = progModul;
  const std::string six = c.substr(0, 6);
  const std::string family = c.substr(0, 4);
  auto oneOf = [&six](std::initializer_list<const char*> codes) {
    return std::any_of(codes.begin(), codes.end(), [&six](const char* x) { return six == x; });
  };
  if (family == "relp" || c.starts_with("boxuh") || c.starts_with("boxub") || c.starts_with("cuvoh") ||
      c.starts_with("ettub") ||
      oneOf({"boxus1", "boxus2", "boxus3", "boxus4", "cuvob1", "cuvob2", "cuvob3", "cuvob4", "cuvob5", "cuvos1",
             "cuvos2", "boxulw", "cuvolw"})) {
    m_iSrcKind = 1;
  } else if (family == "masu") {
    m_iSrcKind = 2;
  } else if (family == "dego") {
    m_iSrcKind = 3;
  } else {
    m_iSrcKind = 0;
  }
  m_iEinwModusHHHH =
      family == "masu" || oneOf({"boxus2", "cuvob3", "cuvos2", "boxus3", "boxus4", "degos1", "degos2"});

  RElem parent = RIDOZ_FindFirstChild(srcRoot, "input");
  if (six == "cuvob3") {
    parent = RIDOZ_FindFirstChild(RIDOZ_FindFirstChild(parent, "Einwirkungen"), "BauZustand");
  } else if (ActionsInExports(progModul)) {
    parent = RIDOZ_FindFirstChild(srcRoot, "export_einw");
  }
  source = std::make_unique<CLKData>();
  source->ReadXML(parent);
  source->SetNorm(RIDOZ_GetIntByPath(m_hDestDoc, "input\\lastUeberlagerung", "lknorm", 0));
  // Alternative groups beyond the range the envelopes hold.
  for (Einw& a : source->einwirkungen) {
    if (a.alternativgruppe > kMaxAltGroup) {
      Warn(grum::loc::FormatTranslated(Tr, "Lastübernahme von Pos. {}: Alternativgruppe {} der Einwirkung {} auf {} begrenzt.",
                       position, a.alternativgruppe, a.einw, kMaxAltGroup));
      a.alternativgruppe = kMaxAltGroup;
    }
  }
}

double CLUDataObj::GetBeamSpacing() const {
  if (eModByUser) return e;
  if (ActionsInExports(progModul)) return RIDOZ_GetDoubleByPath(m_hSrcDoc, "input\\quer", "e", 0.0);
  return 1.0;
}

void CLUDataObj::ReadFolder(RElem folder) {
  for (RElem v = RIDOZ_FindFirstChild(folder, "value"); v != 0; v = RIDOZ_FindNextChild(v, "value")) ReadValue(v);
  if (work_.HasValues() && work_.iEinw >= 0) {
    m_lastDef.push_back(work_);
    work_.ClearValues();
  }
  const std::string pm = progModul;
  for (RElem f = RIDOZ_FindFirstChild(folder, "folder"); f != 0; f = RIDOZ_FindNextChild(f, "folder")) {
    if (pm == "boxub1" || pm == "boxub2" || pm == "boxub3" || pm == "boxus1") work_.iRichtg = 2;
    const std::string d = RIDOZ_GetString(f, "desc");
    if (!d.empty() && m_iSrcKind == 1) {
      if (d == "x-x") work_.iRichtg = 0;
      if (d == "y-y") work_.iRichtg = 1;
      if (d == "z-z") work_.iRichtg = 2;
    }
    ReadActionFolder(f);
    ReadFolder(f);
  }
}

void CLUDataObj::ReadActionFolder(RElem folder) {
  const std::string raw = RIDOZ_GetString(folder, "desc");
  if (raw.empty() || m_iSrcKind != 1) return;
  const std::string d = Lower(raw);
  if (d.find("extremal") != std::string::npos) {
    work_.iEinw = 0;
    work_.EinwDesc = d;
    return;
  }
  int n = 0;
  if (progModul == "boxus3" || progModul == "boxus4") {
    work_.iEinw = -1;
    work_.EinwDesc = d;
    const std::size_t at = d.find("ew");
    if (at != std::string::npos) n = std::atoi(d.c_str() + at + 2);
  } else {
    const std::size_t colon = d.find(':');
    if (colon != std::string::npos) n = std::atoi(d.substr(0, colon).c_str());
  }
  if (n <= 0) return;
  if (progModul.substr(0, 6) == "cuvob3" && n != 1) {
    // Old numbering: 2..6 the first to fifth variable action, 7..13 the
    // first to seventh alternative one, 14 the first accidental one.
    int found = -1, q = 0, alt = 0;
    for (const Einw& a : source->einwirkungen) {
      if (n == 14 && a.indexGruppeHHHH == 3) {
        found = a.einw;
        break;
      }
      if (a.indexGruppeHHHH == 1 && ++q == n - 1 && n >= 2 && n <= 6) {
        found = a.einw;
        break;
      }
      if (a.indexGruppeHHHH == 2 && ++alt == n - 6 && n >= 7 && n <= 13) {
        found = a.einw;
        break;
      }
    }
    work_.iEinw = found;
  } else {
    work_.iEinw = n;
  }
  work_.EinwDesc = raw;
}

void CLUDataObj::ReadValue(RElem v) {
  const std::string desc = RIDOZ_GetString(v, "desc");
  if (desc.empty()) return;
  const std::string unit = RIDOZ_GetString(v, "unit");
  bool moment = false;
  if (unit == "kN") {
    work_.iLastTyp = 10;
  } else if (unit == "kNm") {
    work_.iLastTyp = 10;
    moment = true;
  } else if (unit == "kN/m") {
    work_.iLastTyp = 0;
  } else if (unit == "kNm/m") {
    work_.iLastTyp = 13;
    moment = true;
  }
  if (m_iSrcKind != 1) return;
  const double x = RIDOZ_GetDouble(v, "val");
  double& mx = moment ? work_.Mmax : work_.Amax;
  double& mn = moment ? work_.Mmin : work_.Amin;
  double& g = moment ? work_.Mg : work_.Ag;
  double& mxg = moment ? work_.MmaxG : work_.AmaxG;
  double& mng = moment ? work_.MminG : work_.AminG;
  if (progModul.find("boxus3") != std::string::npos || progModul.find("boxus4") != std::string::npos) mx = x;
  const std::string d = Lower(desc);
  if (d.starts_with("max")) mx = x;
  if (d.starts_with("min")) mn = x;
  if (d.find("(g)") != std::string::npos) g = x;
  if (d.find("(max-g)") != std::string::npos) mxg = x;
  if (d.find("(min-g)") != std::string::npos) mng = x;
}

void CLUDataObj::SplitForcesAndMoments() {
  std::vector<LastDef> aside;
  const bool vertical = progModul.starts_with("boxub1") || progModul.starts_with("boxub2") ||
                        progModul.starts_with("boxub3") || progModul.starts_with("boxus1");
  for (LastDef& d : m_lastDef) {
    const bool moments = std::fabs(d.Mmax) > 0.01 || std::fabs(d.Mmin) > 0.01 || std::fabs(d.Mg) > 0.01 ||
                         std::fabs(d.MmaxG) > 0.01 || std::fabs(d.MminG) > 0.01;
    if (!moments) continue;
    const bool forces = std::fabs(d.Amax) > 0.01 || std::fabs(d.Amin) > 0.01 || std::fabs(d.Ag) > 0.01 ||
                        std::fabs(d.AmaxG) > 0.01 || std::fabs(d.AminG) > 0.01;
    LastDef copy = d;
    d.Amax = d.Amin = d.Ag = d.AmaxG = d.AminG = 0.0;
    copy.Mmax = copy.Mmin = copy.Mg = copy.MmaxG = copy.MminG = 0.0;
    if (vertical) d.iRichtg = 2;
    if (forces) aside.push_back(copy);
  }
  for (const LastDef& c : aside)
    if (c.HasValues()) m_lastDef.push_back(c);
}

// ---- computation ------------------------------------------------------------------

bool CLUDataObj::MapDirection(LastDef&) {
  directionTexts.clear();
  return true;
}

bool CLUDataObj::SetLoadType(LastDef& def) {
  def.iLastTyp = 10;  // this module takes every reaction over as a point load
  return true;
}

void CLUDataObj::ApplyPlacementAndDirection(LastDef& def) {
  def.position = xa;
  def.length = xl;
  MapDirection(def);
  SetLoadType(def);
}

void CLUDataObj::GetDirectionTexts(std::vector<std::string>& out) {
  LastDef empty;
  MapDirection(empty);
  out = directionTexts;
}

void CLUDataObj::Calc() {
  if (PrepareSource()) Compute();
}

void CLUDataObj::Compute() {
  if (m_hSrcDoc == 0 || m_pDest == nullptr) return;
  e = GetBeamSpacing();
  if (!KeepsLength()) xl = LUNumber(0.0);
  einwKatModus = einwModus == 2 ? 1 : einwModus == 3 ? 2 : 0;

  m_lastDef.clear();
  m_load.clear();
  work_.Reset();
  for (RElem f : supportFolders_) ReadFolder(f);
  SplitForcesAndMoments();
  for (LastDef& d : m_lastDef) ApplyPlacementAndDirection(d);
  if (m_iEinwModusHHHH) {
    for (Einw& a : source->einwirkungen) {
      if (a.indexGruppeHHHH != 2) continue;
      a.indexGruppeHHHH = 1;
      if (progModul.starts_with("cuvob3")) a.alternativgruppe = -1;
    }
    m_iEinwModusHHHH = false;
  }

  m_pDest->BuildGroupList(groupNames_);
  BuildAltGroupEnvelopes();
  MapActions();
  for (const LastDef& d : m_lastDef) BuildLoadsOfDef(d);
  BuildLoads();

  std::stable_sort(m_load.begin(), m_load.end(), [](const LULoad& a, const LULoad& b) { return a.lc < b.lc; });
  for (LULoad& l : m_load)
    for (LUNumber& v : l.val) v = LUNumber(v.value * Faktor);

  // Actions this record made that received no load are not kept.
  auto& acts = m_pDest->einwirkungen;
  for (std::size_t k = acts.size(); k-- > 0;) {
    const int nr = acts[k].einw;
    if (acts[k].indexLuda != m_iIndexLuda || std::any_of(m_load.begin(), m_load.end(), [nr](const LULoad& l) { return l.lc == nr; }))
      continue;
    acts.erase(acts.begin() + static_cast<std::ptrdiff_t>(k));
    for (auto* map : {&EinwSrc2DestMax, &EinwSrc2DestMin})
      for (std::int32_t& t : *map)
        if (t == nr) t = 0;
  }
  for (auto* map : {&EinwSrc2DestMax, &EinwSrc2DestMin})
    while (!map->empty() && map->back() == 0) map->pop_back();

  if (m_load.empty()) SayNoLoad();

  // A group this record gave to a single action excludes nothing.
  for (int g : createdGroups) {
    int n = 0;
    for (const Einw& a : m_pDest->einwirkungen) n += a.alternativgruppe == g ? 1 : 0;
    if (n < 2)
      for (Einw& a : m_pDest->einwirkungen)
        if (a.alternativgruppe == g) a.alternativgruppe = 0;
  }
  CloseSource();
}

// The source and its support were found and still no load came of them:
// said with the reason, as for a missing source, so that no calculation goes
// on unaware that the reactions it was meant to carry are not there.
void CLUDataObj::SayNoLoad() const {
  const bool any = std::any_of(m_lastDef.begin(), m_lastDef.end(), [](const LastDef& d) { return d.HasValues(); });
  const bool extremal =
      std::any_of(m_lastDef.begin(), m_lastDef.end(), [](const LastDef& d) { return d.HasValues() && d.iEinw <= 0; });
  const bool perAction =
      std::any_of(m_lastDef.begin(), m_lastDef.end(), [](const LastDef& d) { return d.HasValues() && d.iEinw >= 1; });
  std::string why;
  if (!any)
    why = grum::loc::FormatTranslated(Tr, "Die Position {} gibt für das Auflager \"{}\" keine Werte aus", position,
                                      auflager);
  else if (einwModus == 0 && !extremal)
    why = grum::loc::FormatTranslated(Tr, "Die Zuordnung 0 übernimmt nur die Extremalwerte (\"extremal\"), die die "
                                          "Position {} für das Auflager \"{}\" nicht ausgibt",
                                      position, auflager);
  else if (einwModus != 0 && !perAction)
    why = grum::loc::FormatTranslated(Tr, "Die Zuordnung {} übernimmt die Werte je Einwirkung, die Position {} gibt für "
                                          "das Auflager \"{}\" nur Extremalwerte aus",
                                      einwModus, position, auflager);
  else
    why = Tr("Aus den Auflagerkräften ergibt sich keine Last");
  Warn(grum::loc::FormatTranslated(Tr, "Lastübernahme {} (Pos. {}, Auflager {}): {}; {}", m_iIndexLuda, position,
                                   auflager, why, Tr("es werden keine Lasten übernommen.")));
}

const Einw* CLUDataObj::FindSourceAction(int number) const {
  for (const Einw& a : source->einwirkungen)
    if (a.einw == number) return &a;
  return nullptr;
}

std::string CLUDataObj::GetLoadText(int s) const {
  if (s < 1) return "extremal";
  const Einw* a = FindSourceAction(s);
  return "infolge Einw. " + (a ? a->desc : std::string());
}

void CLUDataObj::BuildAltGroupEnvelopes() {
  for (auto& env : envelopes) env.clear();
  weakGroups.clear();
  int g = 0;
  if (!m_iEinwModusHHHH)
    for (const Einw& a : source->einwirkungen) g = std::max(g, ClampAltGroup(a.alternativgruppe));
  if (g == 0) return;
  for (auto& env : envelopes) env.assign(static_cast<std::size_t>(g) + 1, 0.0);
  weakGroups.assign(static_cast<std::size_t>(g) + 1, false);
  for (const LastDef& d : m_lastDef) {
    if (d.iEinw <= 0 || d.iRichtg < 0 || d.iRichtg > 2) continue;
    const Einw* s = FindSourceAction(d.iEinw);
    const int a = s ? ClampAltGroup(s->alternativgruppe) : 0;
    if (a <= 0) continue;
    const int* slot = kEnvSlots[d.iRichtg];
    const auto i = static_cast<std::size_t>(a);
    envelopes[static_cast<std::size_t>(slot[0])][i] = std::max(envelopes[static_cast<std::size_t>(slot[0])][i], d.Amax);
    envelopes[static_cast<std::size_t>(slot[1])][i] = std::min(envelopes[static_cast<std::size_t>(slot[1])][i], d.Amin);
    envelopes[static_cast<std::size_t>(slot[2])][i] = std::max(envelopes[static_cast<std::size_t>(slot[2])][i], d.Mmax);
    envelopes[static_cast<std::size_t>(slot[3])][i] = std::min(envelopes[static_cast<std::size_t>(slot[3])][i], d.Mmin);
  }
  for (std::size_t i = 0; i <= static_cast<std::size_t>(g); ++i) {
    int nonZero = 0;
    for (int p = 0; p < 6; ++p)
      if (envelopes[static_cast<std::size_t>(2 * p)][i] > kEps || envelopes[static_cast<std::size_t>(2 * p + 1)][i] < -kEps)
        ++nonZero;
    weakGroups[i] = nonZero < 2;
  }
}

namespace {
bool IsWeak(const std::vector<bool>& weak, int a) { return a > 0 && a < static_cast<int>(weak.size()) && weak[static_cast<std::size_t>(a)]; }
}  // namespace

void CLUDataObj::NeedMaxMin(int G, int K, bool& wantMax, bool& wantMin) const {
  wantMax = wantMin = false;
  for (const LastDef& d : m_lastDef) {
    const Einw* s = FindSourceAction(d.iEinw);
    if (s == nullptr || s->indexGruppeHHHH != G || s->indexKategorie != K) continue;
    for (double v : {d.Amax, d.Mmax, d.Amin, d.Mmin}) {
      wantMax = wantMax || v > kEps;
      wantMin = wantMin || v < -kEps;
    }
  }
}

int CLUDataObj::GetDestAction(int s, int maxmin) const {
  const auto& map = maxmin == 0 ? EinwSrc2DestMax : EinwSrc2DestMin;
  if (s < 1 || (maxmin != 0 && maxmin != 1) || s >= static_cast<int>(map.size())) return -1;
  return map[static_cast<std::size_t>(s)];
}

void CLUDataObj::SetDestAction(int s, int maxmin, int dest) {
  if (s < 1 || dest < 1) return;
  auto& map = maxmin == 0 ? EinwSrc2DestMax : EinwSrc2DestMin;
  if (static_cast<int>(map.size()) < s + 1) map.resize(static_cast<std::size_t>(s) + 1, 0);
  map[static_cast<std::size_t>(s)] = dest;
}

int CLUDataObj::FindAltDestAction(int G, int K, int A, int exclude) const {
  for (const Einw& a : m_pDest->einwirkungen) {
    if (a.indexGruppeHHHH != G || a.indexKategorie != K || a.alternativgruppe != A || a.einw == exclude) continue;
    const bool used = std::find(EinwSrc2DestMax.begin(), EinwSrc2DestMax.end(), a.einw) != EinwSrc2DestMax.end() ||
                      std::find(EinwSrc2DestMin.begin(), EinwSrc2DestMin.end(), a.einw) != EinwSrc2DestMin.end();
    if (!used) return a.einw;
  }
  return -1;
}

int CLUDataObj::FirstFreeAltGroup() const {
  for (int g = 1; g <= 99; ++g) {
    const bool used = std::any_of(m_pDest->einwirkungen.begin(), m_pDest->einwirkungen.end(),
                                  [g](const Einw& a) { return a.alternativgruppe == g; });
    if (!used) return g;
  }
  return 1;
}

void CLUDataObj::SetAltGroup(int dest, int group) {
  const int g = group == -1 ? 0 : group;
  createdGroups.push_back(g);
  for (Einw& a : m_pDest->einwirkungen) {
    if (a.einw == dest) {
      a.alternativgruppe = g;
      break;
    }
  }
}

int CLUDataObj::AddDestAction(int s, int G, int K, int A, int maxmin) {
  auto& acts = m_pDest->einwirkungen;
  int number = 0;
  // The number this record gave the action before, so that the load cases
  // given to it keep naming it when the engineer has added actions since.
  const std::vector<std::int32_t>& former = maxmin == 1 ? formerMin_ : formerMax_;
  if (s >= 1 && static_cast<std::size_t>(s) < former.size()) {
    const int was = former[static_cast<std::size_t>(s)];
    if (was >= 1 && std::none_of(acts.begin(), acts.end(), [was](const Einw& a) { return a.einw == was; }))
      number = was;
  }
  if (number == 0) {
    number = 1;
    for (const Einw& a : acts) number = std::max(number, a.einw + 1);
  }
  Einw n;
  n.einw = number;
  n.indexGruppeHHHH = G;
  n.indexGruppe = m_pDest->GetVisibleGroupIndex(G);
  n.indexKategorie = K;
  n.indexKLED = m_pDest->GetDefaultDurationClass(G, K);
  n.einwNichtAufteilen = m_pDest->IsUnsplitCategory(K);
  n.alternativgruppe = A == -1 ? 0 : A;
  n.maxmin = maxmin;
  n.indexLuda = m_iIndexLuda;
  if (n.indexGruppe >= 0 && K >= 0) {
    const int gi = G == 3 ? 1 : n.indexGruppe;
    std::vector<std::string> cats;
    if (gi < static_cast<int>(groupNames_.size())) m_pDest->GetCategoryNames(groupNames_[static_cast<std::size_t>(gi)], cats);
    const std::string cat = K < static_cast<int>(cats.size()) ? cats[static_cast<std::size_t>(K)] : "";
    n.title = grum::loc::FormatTranslated(Tr, "{}: {}{}", number, G == 3 ? Tr("außergew. ") : "", cat);
  }
  SetDestAction(s, maxmin, number);
  acts.push_back(n);
  if (n.alternativgruppe > 0) createdGroups.push_back(n.alternativgruppe);
  return number;
}

void CLUDataObj::MapActions() {
  m_bEinwIsOK = true;
  formerMax_ = EinwSrc2DestMax;
  formerMin_ = EinwSrc2DestMin;
  EinwSrc2DestMax.clear();
  EinwSrc2DestMin.clear();
  ClearAltGroups();
  // Every action of a weak group goes to one destination action per
  // maximum and minimum: the group's envelope is taken over once.
  std::map<int, int> weakMax, weakMin;

  for (const Einw& S : source->einwirkungen) {
    const int s = S.einw;
    const bool used = std::any_of(m_lastDef.begin(), m_lastDef.end(),
                                  [s](const LastDef& d) { return d.iEinw == s && d.HasValues(); });
    if (!used || s < 1) continue;
    const int G = S.indexGruppeHHHH, K = S.indexKategorie;
    const int A = S.alternativgruppe == -1 ? 0 : ClampAltGroup(S.alternativgruppe);
    if (G == 0) {
      const int t = FirstActionOf(m_pDest->einwirkungen, false);
      if (t > 0) SetDestAction(s, 0, t);
      else AddDestAction(s, 0, 0, 0, 0);
      continue;
    }
    if (einwModus == 0) {
      const int t = FirstActionOf(m_pDest->einwirkungen, true);
      if (t > 0) SetDestAction(s, 0, t);
      else AddDestAction(s, 1, 0, 0, 0);
      continue;
    }
    int maxC = -1, minC = -1;
    if (A == 0) {
      for (const Einw& a : m_pDest->einwirkungen) {
        if (a.indexGruppeHHHH != G || a.indexKategorie != K || a.indexGruppeHHHH <= 0) continue;
        if (a.maxmin == 0 && maxC < 0) maxC = a.einw;
        if (a.maxmin == 1 && minC < 0) minC = a.einw;
      }
    }
    bool wantMax = false, wantMin = false;
    NeedMaxMin(G, K, wantMax, wantMin);
    const bool weak = IsWeak(weakGroups, A);
    if (A > 0 && !weak) {
      maxC = FindAltDestAction(G, K, A, -1);
      minC = FindAltDestAction(G, K, A, maxC);
    }
    if (weak) {
      maxC = weakMax.count(A) ? weakMax[A] : -1;
      minC = weakMin.count(A) ? weakMin[A] : -1;
    }
    auto take = [&](int cand, int mm) {
      const int t = cand > 0 ? cand : AddDestAction(s, G, K, A, mm);
      SetDestAction(s, mm, t);
      if (weak) (mm == 0 ? weakMax : weakMin)[A] = t;
    };
    switch (einwKatModus) {
      case 0:
        take(maxC, 0);
        break;
      case 1:
        if (wantMax) take(maxC, 0);
        if (wantMin) take(minC, 1);
        break;
      default:
        take(maxC, 0);
        take(minC, 1);
        break;
    }
  }
}

void CLUDataObj::AddLoad(const LULoad& pattern, int lc, const std::string& text, double force, double moment, int dF,
                         int dM) {
  LULoad l = pattern;
  l.lc = lc;
  l.desc = text;
  FillLoadValues(l.ltype, dF, dM, l.val, force, moment);
  if (IsTakeOverLoadValid(l)) m_load.push_back(l);
}

void CLUDataObj::ProduceLoads(const LULoad& pattern, int s, int G, int K, int A, int maxT, int minT, double Fp,
                              double Fm, double Mp, double Mm, int dF, int dM, int altGroup) {
  const std::string text = GetLoadText(s);
  const double Mext = std::fabs(Mp) < std::fabs(Mm) ? Mm : Mp;
  if (std::fabs(Fp - Fm) < kEps) Fm = 0.0;
  if (std::fabs(Mp - Mm) < kEps) Mm = 0.0;
  auto target = [&](int& t, int mm) {
    // Maximum and minimum never share a destination action.
    if (t < 1 || (mm == 1 && t == maxT)) t = AddDestAction(s, G, K, A, mm);
    return t;
  };
  if (einwModus == 1) {
    AddLoad(pattern, target(maxT, 0), text, Fp, Mext, dF, dM);
    return;
  }
  // Mode 3 takes every minimum over, mode 2 only a negative one; a minimum
  // of nothing (equal to the maximum, or zero) gives no action.
  const bool withMin =
      einwModus == 3 ? (std::fabs(Fm) > kEps || std::fabs(Mm) > kEps) : (Fm < -kEps || Mm < -kEps);
  AddLoad(pattern, target(maxT, 0), text, Fp, Mp, dF, dM);
  if (!withMin) return;
  AddLoad(pattern, target(minT, 1), text, Fm, Mm, dF, dM);
  // An action already in a group keeps it, so its maximum and minimum
  // stay exclusive also when several records share it.
  int g = altGroup > 0 ? altGroup : 0;
  for (const Einw& a : m_pDest->einwirkungen)
    if (a.einw == maxT && a.alternativgruppe > 0) g = a.alternativgruppe;
  if (g == 0) g = FirstFreeAltGroup();
  SetAltGroup(maxT, g);
  SetAltGroup(minT, g);
}

bool CLUDataObj::BuildLoadsOfDef(const LastDef& L) {
  LULoad pattern;
  pattern.lc = L.iEinw;
  pattern.ltype = L.iLastTyp;
  pattern.node = 1;
  pattern.direction = L.iRichtg;
  pattern.bHasDirection = 0;
  pattern.offset = L.position;
  pattern.length = L.length;
  pattern.ey = L.ey;
  pattern.ez = L.ez;
  pattern.desc = L.desc;
  pattern.LCGen = L.loadCases;

  const Einw* S = FindSourceAction(L.iEinw);
  const int A = S ? (S->alternativgruppe == -1 ? 0 : ClampAltGroup(S->alternativgruppe)) : 0;
  if (S && IsWeak(weakGroups, A)) return false;  // BuildLoads takes the group's envelope

  if (einwModus > 0) {
    const bool none = std::max(std::fabs(L.Amax), std::fabs(L.Amin)) < kEps &&
                      std::max(std::fabs(L.Mmax), std::fabs(L.Mmin)) < kEps;
    if (none || L.iEinw < 1 || S == nullptr) return false;
    ProduceLoads(pattern, L.iEinw, S->indexGruppeHHHH, S->indexKategorie, A, GetDestAction(L.iEinw, 0),
                 GetDestAction(L.iEinw, 1), L.Amax, L.Amin, L.Mmax, L.Mmin, L.iRichtg, L.iRichtgM, A);
    return true;
  }

  // Mode 0: the extremal values only; the permanent part to the first
  // permanent action, the rest to the first variable one.
  if (L.iEinw > 0) return false;
  const double Mext = std::fabs(L.Mmax) < std::fabs(L.Mmin) ? L.Mmin : L.Mmax;
  bool any = false;
  for (int k = 1; k <= 2; ++k) {
    double F = L.Ag, M = L.Mg;
    if (k == 2) {
      F = std::fabs(L.AmaxG) < kEps && std::fabs(L.Ag) < kEps ? L.Amax : L.AmaxG;
      M = std::fabs(L.MmaxG) < kEps && std::fabs(L.Mg) < kEps ? Mext : L.MmaxG;
    }
    if (std::fabs(F) < kEps && std::fabs(M) < kEps) continue;
    int t = FirstActionOf(m_pDest->einwirkungen, k == 2);
    if (t < 1) t = AddDestAction(L.iEinw, k == 1 ? 0 : 1, 0, 0, 0);
    AddLoad(pattern, t, "extremal", F, M, L.iRichtg, L.iRichtgM);
    any = true;
  }
  return any;
}

void CLUDataObj::BuildLoads() {
  if (einwModus == 0 || weakGroups.empty()) return;
  for (int g = 1; g < static_cast<int>(weakGroups.size()); ++g) {
    if (!weakGroups[static_cast<std::size_t>(g)]) continue;
    const Einw* first = nullptr;
    for (const Einw& a : source->einwirkungen) {
      if (ClampAltGroup(a.alternativgruppe) == g && GetDestAction(a.einw, 0) > 0) {
        first = &a;
        break;
      }
    }
    // A group no source action with values belongs to gives nothing.
    if (first == nullptr) continue;
    const int s = first->einw;
    int maxT = GetDestAction(s, 0), minT = GetDestAction(s, 1);
    LULoad pattern;
    pattern.ltype = 10;
    pattern.node = 1;
    pattern.bHasDirection = 0;
    pattern.offset = xa;
    pattern.length = xl;
    for (int d = 0; d < 3; ++d) {
      const int* slot = kEnvSlots[d];
      const auto i = static_cast<std::size_t>(g);
      pattern.direction = d;
      ProduceLoads(pattern, s, first->indexGruppeHHHH, first->indexKategorie, g, maxT, minT,
                   envelopes[static_cast<std::size_t>(slot[0])][i], envelopes[static_cast<std::size_t>(slot[1])][i],
                   envelopes[static_cast<std::size_t>(slot[2])][i], envelopes[static_cast<std::size_t>(slot[3])][i], d,
                   -1, g);
      // Targets made for one direction serve the next ones.
      maxT = GetDestAction(s, 0);
      minT = GetDestAction(s, 1);
    }
  }
}

// ---- container ------------------------------------------------------------------

void CLUData::ReadXML(RElem input) {
  if (input == 0) return;
  records.clear();
  const RElem lu = RIDOZ_FindFirstChild(input, "lastUebernahme");
  for (RElem r = RIDOZ_FindFirstChild(lu, "lu"); r != 0; r = RIDOZ_FindNextChild(r, "lu")) {
    CLUDataObj o;
    o.ReadXML(r);
    records.push_back(std::move(o));
  }
}

namespace {

// Empties the first child `name` of `parent` (attributes and children) and
// removes the others; appends one when there is none. The element keeps its
// place, so saving twice gives the same document.
RElem ReuseChild(RElem parent, const char* name) {
  const RElem first = RIDOZ_FindFirstChild(parent, name);
  if (first == 0) return RIDOZ_AddChildElement(parent, name);
  for (RElem more = RIDOZ_FindNextChild(first, name); more != 0; more = RIDOZ_FindNextChild(first, name))
    RIDOZ_DeleteElement(more);
  for (RElem c = RIDOZ_GetFirstChild(first); c != 0; c = RIDOZ_GetFirstChild(first)) RIDOZ_DeleteElement(c);
  std::vector<std::string> attrs;
  for (RAttr a = RIDOZ_GetFirstAttrHandle(first); a != 0; a = RIDOZ_GetNextAttrHandle(a))
    attrs.push_back(RIDOZ_GetAttrNameByHandle(a));
  for (const std::string& a : attrs) RIDOZ_DeleteAttr(first, a);
  return first;
}

}  // namespace

void CLUData::WriteXML(RElem input) {
  if (input == 0 || records.empty()) return;
  const RElem lu = ReuseChild(input, "lastUebernahme");
  for (CLUDataObj& r : records) r.WriteXML(lu);
  // The combination data with the actions the take-over made, in the place
  // of their element.
  if (ownerLK == nullptr) return;
  const RDoc scratch = RIDOZ_CreateDoc("input");
  ownerLK->WriteXML(RIDOZ_GetRootElement(scratch));
  if (const RElem written = RIDOZ_FindFirstChild(RIDOZ_GetRootElement(scratch), "lastUeberlagerung"))
    RIDOZ_CloneElementTree(written, ReuseChild(input, "lastUeberlagerung"));
  RIDOZ_CloseDoc(scratch);
}

void CLUData::Update() {
  actionsMadeOtherwise.clear();
  if (ownerLK == nullptr) return;
  std::vector<Einw>& acts = ownerLK->einwirkungen;

  // Read every source first: a record whose source cannot be read keeps the
  // actions it made before, so its stored loads keep their actions.
  std::vector<bool> ready(records.size(), false);
  for (std::size_t i = 0; i < records.size(); ++i) {
    CLUDataObj& r = records[i];
    if (!r.aktiv) continue;
    // The actions the groups were given to are gone or reset below.
    r.createdGroups.clear();
    r.SetDestination(ownerLK, ownerDoc);
    r.m_iIndexLuda = static_cast<int>(i) + 1;
    r.m_bEinwIsOK = true;
    ready[i] = r.PrepareSource();
  }
  auto keeps = [&](int indexLuda) {
    const auto i = static_cast<std::size_t>(indexLuda - 1);
    return indexLuda >= 1 && i < records.size() && records[i].aktiv && !ready[i];
  };
  std::map<int, int> gone;  // action -> the take-over (indexLuda) that made it
  // The load cases each action held when the combinations were formed; an
  // action made again below by the same take-over keeps them, so the input
  // check still knows what the combinations were formed with.
  std::map<int, std::string> formedWith;
  std::map<int, Einw> stored;  // the removed actions as the document held them
  for (std::size_t k = acts.size(); k-- > 0;)
    if (acts[k].indexLuda > 0 && !keeps(acts[k].indexLuda)) {
      gone[acts[k].einw] = acts[k].indexLuda;
      formedWith[acts[k].einw] = acts[k].lastfaelle;
      stored[acts[k].einw] = acts[k];
      acts.erase(acts.begin() + static_cast<std::ptrdiff_t>(k));
    }

  // Alternative groups: bounded, and only where two actions share one.
  std::map<int, int> count;
  for (Einw& a : acts) {
    if (a.alternativgruppe < 0 || a.alternativgruppe > kMaxAltGroup) {
      Warn(grum::loc::FormatTranslated(Tr, "Einwirkung {}: Alternativgruppe {} liegt außerhalb von 0 bis {} und wird begrenzt.",
                       a.einw, a.alternativgruppe, kMaxAltGroup));
      a.alternativgruppe = ClampAltGroup(a.alternativgruppe);
    }
    ++count[a.alternativgruppe];
  }
  for (Einw& a : acts)
    if (count[a.alternativgruppe] < 2) a.alternativgruppe = 0;

  for (std::size_t i = 0; i < records.size(); ++i) {
    CLUDataObj& r = records[i];
    if (!r.aktiv) continue;
    if (ready[i]) {
      r.Compute();
      continue;
    }
    // Kept loads whose action is gone (the document lost it) leave the calculation.
    const std::size_t before = r.m_load.size();
    std::erase_if(r.m_load, [&](const LULoad& l) { return !HasAction(acts, l.lc); });
    if (r.m_load.size() != before)
      Warn(grum::loc::FormatTranslated(Tr, "Lastübernahme {} (Pos. {}, Auflager {}): Lasten ohne Einwirkung werden nicht berücksichtigt.",
                       i + 1, r.position, r.auflager));
  }
  for (Einw& a : acts) {
    const auto g = gone.find(a.einw);
    if (a.indexLuda > 0 && a.lastfaelle.empty() && g != gone.end() && g->second == a.indexLuda)
      a.lastfaelle = formedWith[a.einw];
  }
  // An action made again as another kind of action (its source changed it):
  // the combinations formed with the stored one weigh its loads otherwise.
  for (const Einw& a : acts) {
    const auto s = stored.find(a.einw);
    if (a.indexLuda < 1 || s == stored.end() || s->second.indexLuda != a.indexLuda) continue;
    const Einw& was = s->second;
    if (was.indexGruppeHHHH == a.indexGruppeHHHH && was.indexKategorie == a.indexKategorie &&
        was.alternativgruppe == a.alternativgruppe)
      continue;
    actionsMadeOtherwise.push_back(a.einw);
  }
  NameLoadCasesOfGoneActions(gone);
}

// The calculation gave a take-over's actions load cases of their own; an
// action the take-over no longer makes (switched off, removed, its source
// changed) leaves such a load case naming it, and the combinations formed
// with it no longer fit. Said here, where the cause is known.
void CLUData::NameLoadCasesOfGoneActions(const std::map<int, int>& gone) const {
  const std::string ask = Tr("Bitte den Lastfall auf der Seite \"Belastung\" löschen oder einer anderen Einwirkung "
                             "zuordnen und die Einwirkungskombinationen neu bilden.");
  for (const CLKData::LK_LastfallType& c : ownerLK->lastfaelle) {
    const auto g = gone.find(c.einw);
    if (c.einw < 1 || g == gone.end() || HasAction(ownerLK->einwirkungen, c.einw)) continue;
    const auto i = static_cast<std::size_t>(g->second - 1);
    std::string said;
    if (i >= records.size())
      said = grum::loc::FormatTranslated(Tr, "Die Einwirkung {} stammte aus einer Lastübernahme, die es nicht mehr gibt; "
                                             "Lastfall {} ist ihr aber noch zugeordnet.",
                                         c.einw, c.lf);
    else if (!records[i].aktiv)
      said = grum::loc::FormatTranslated(Tr, "Lastübernahme {} (Pos. {}, Auflager {}) ist ausgeschaltet; ihre Einwirkung {} "
                                             "entfällt, Lastfall {} ist ihr aber noch zugeordnet.",
                                         i + 1, records[i].position, records[i].auflager, c.einw, c.lf);
    else
      said = grum::loc::FormatTranslated(Tr, "Lastübernahme {} (Pos. {}, Auflager {}) legt die Einwirkung {} nicht mehr an, "
                                             "Lastfall {} ist ihr aber noch zugeordnet.",
                                         i + 1, records[i].position, records[i].auflager, c.einw, c.lf);
    Warn(said + " " + ask);
  }
}

// ---- lists for the dialogs ------------------------------------------------------------------

bool CLUDataObj::ListSupports(const std::string& sourceFile, std::vector<std::string>& out) {
  out.clear();
  const RDoc doc = RIDOZ_OpenDoc(sourceFile);
  if (doc == 0) return false;
  const RElem exports = RIDOZ_FindFirstChild(RIDOZ_GetRootElement(doc), "exports");
  for (RElem f = RIDOZ_FindFirstChild(exports, "folder"); f != 0; f = RIDOZ_FindNextChild(f, "folder"))
    out.push_back(RIDOZ_GetString(f, "desc"));
  RIDOZ_CloseDoc(doc);
  return true;
}

void CLUDataObj::ClearAltGroups() {
  if (m_pDest != nullptr)
    for (Einw& a : m_pDest->einwirkungen)
      if (a.alternativgruppe != 0 &&
          std::find(createdGroups.begin(), createdGroups.end(), a.alternativgruppe) != createdGroups.end())
        a.alternativgruppe = 0;
  createdGroups.clear();
}

bool CLUData::IsTakeOverModule(const std::string& code) {
  static const char* const kWithout[] = {"mirl", "tosk", "gavr", "kofe", "nebu", "grum", "wuta", "pexa", "vesk",
                                         "nuft", "olka", "triv", "jemi", "pove", "rugo", "fesk", "masu", "dego"};
  const std::string family = Lower(code).substr(0, 4);
  return std::none_of(std::begin(kWithout), std::end(kWithout), [&family](const char* f) { return family == f; });
}

void CLUData::ListSourcePositions(const std::string& destFile, std::vector<std::string>& out) {
  namespace fs = std::filesystem;
  out.clear();
  if (destFile.empty()) return;
  std::error_code ec;
  const fs::path dest = fs::path(grum::fs::Absolute(destFile));
  for (fs::directory_iterator it(dest.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    if (!grum::fs::EqualNoCase(p.extension().string(), ".tkx") || !it->is_regular_file(ec)) continue;
    if (fs::equivalent(p, dest, ec)) continue;
    const RDoc doc = RIDOZ_OpenDoc(p.string());
    if (doc == 0) continue;
    if (IsTakeOverModule(GetModuleCode(RIDOZ_GetRootElement(doc)))) out.push_back(p.stem().string());
    RIDOZ_CloseDoc(doc);
  }
  std::sort(out.begin(), out.end());
}

bool CLUData::GetRecordSummary(int index, std::string& position, std::string& support, double& xa, double& xl,
                               bool used[3]) const {
  used[0] = used[1] = used[2] = false;
  if (index < 0 || index >= GetCount()) return false;
  const CLUDataObj& r = records[static_cast<std::size_t>(index)];
  position = r.position;
  support = r.auflager;
  xa = r.xa.value;
  xl = r.xl.value;
  for (const LULoad& l : r.m_load)
    for (std::size_t k = 0; k < 3; ++k)
      if (std::fabs(l.val[k].value) > 0.01 || std::fabs(l.val[k + 3].value) > 0.01) used[k] = true;
  return r.aktiv && !r.position.empty() && !r.auflager.empty() && (used[0] || used[1] || used[2]);
}
