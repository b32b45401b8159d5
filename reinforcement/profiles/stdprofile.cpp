#include "reinforcement/profiles/stdprofile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <stdexcept>

#include "geometry/conversions.h"
#include "geometry/section/section_calc.h"
#include "platform/kurvex/kurvex2d.h"
#include "platform/routines/routines.h"
#include "platform/msg/msg.h"
#include "services/files/files.h"
#include "services/proc/programs.h"
#include "services/materials/materialref.h"
#include "services/registry/registry.h"
#include "services/trace/trace.h"

namespace {

std::string Trim(const std::string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string RemoveAll(std::string s, const std::string& what) {
  for (std::size_t p; !what.empty() && (p = s.find(what)) != std::string::npos;) s.erase(p, what.size());
  return s;
}

std::string RemoveChar(std::string s, char c) {
  s.erase(std::remove(s.begin(), s.end(), c), s.end());
  return s;
}

template <class T>
bool ReadRecord(RElem e, const char* name, T& out, std::size_t bytes = sizeof(T)) {
  // The stored length must be exactly the record's; anything else is not ours.
  if (RIDOZ_GetBinDataLength(e, name) != bytes) return false;
  return RIDOZ_GetBinData(e, name, &out, bytes) == bytes;
}

template <class T>
bool ReadArray(RElem e, const char* name, std::vector<T>& out) {
  const std::size_t len = RIDOZ_GetBinDataLength(e, name);
  if (len % sizeof(T) != 0) return false;
  out.assign(len / sizeof(T), T{});
  return out.empty() || RIDOZ_GetBinData(e, name, out.data(), len) == len;
}

// The section values as a profile's XML carries them.
void WriteSectionValues(RElem element, const QSWdefGqs& g, const QSWdefSqs& s, int type) {
  const double values[] = {g.A,   g.Ito, g.Itg, g.y0, g.z0, g.Ayy, g.Ayz, g.Azz, g.Ayw,
                           g.Azw, g.Aww, g.phi, g.ym, g.zm, g.Byy, g.Bzz, g.Bww};
  const char* names[] = {"A",   "Ito", "Itg", "y0", "z0", "Ayy", "Ayz", "Azz", "Ayw",
                         "Azw", "Aww", "phi", "ym", "zm", "Byy", "Bzz", "Bww"};
  for (int i = 0; i < 17; ++i) RIDOZ_SetDouble(element, names[i], values[i]);
  RIDOZ_SetDouble(element, "Ptyp", type);
  RIDOZ_SetDouble(element, "hs", s.hs);
  RIDOZ_SetDouble(element, "ts", s.ts);
  RIDOZ_SetDouble(element, "bo", s.bo);
  RIDOZ_SetDouble(element, "to", s.to);
  RIDOZ_SetDouble(element, "bu", s.bu);
  RIDOZ_SetDouble(element, "tu", s.tu);
}

// EN 1993-1-1 design values of the profile-data tool: S 235, fy = 23.5 kN/cm² (Table 3.1).
constexpr double kFy = 23.5;

}  // namespace

// ---- pool ---------------------------------------------------------------------------------

CProfileDBPool::~CProfileDBPool() {
  for (const auto& [handle, path] : byHandle_) DEZ_DB_Close(handle);
}

int CProfileDBPool::Open(const std::string& path, int mode) {
  if (auto it = byPath_.find(path); it != byPath_.end()) {
    ++refs_[it->second];
    return it->second;
  }
  const int h = DEZ_DB_Open(path, mode);
  if (h != -1) {
    byPath_[path] = h;
    byHandle_[h] = path;
    refs_[h] = 1;
  }
  return h;
}

int CProfileDBPool::Release(int handle) {
  auto it = refs_.find(handle);
  if (it == refs_.end()) return 0;
  if (it->second > 1) return --it->second;
  DEZ_DB_Close(handle);
  byPath_.erase(byHandle_[handle]);
  byHandle_.erase(handle);
  refs_.erase(it);
  return 0;
}

CProfileDBPool& ProfileDBPool() {
  // Never destroyed: the process's library releases its databases through it during exit.
  static CProfileDBPool* pool = new CProfileDBPool;
  return *pool;
}

// ---- helpers -------------------------------------------------------------------------------

std::string GetUserProfileFolder() {
  std::string folder = grum::GetUserDataFolder();
  const std::string stored = grum::reg::ReadRegistryRef("software\\ZEP\\Portalix\\userProfil");
  if (!stored.empty()) folder = stored;
  folder = RemoveAll(folder, "\\userProfil.qzw");
  folder = RemoveAll(folder, "/userProfil.qzw");
  return folder;
}

void SplitAtChar(const std::string& text, char separator, std::vector<std::string>& out) {
  out.clear();
  std::string rest = text;
  while (!rest.empty()) {
    const std::size_t p = rest.find(separator);
    if (p == std::string::npos) {
      out.push_back(rest);
      break;
    }
    out.push_back(rest.substr(0, p));
    rest = Trim(rest.substr(p + 1));
  }
}

void RolledSectionTorsionConstant(const QSWdefSqs& sqs, QSWdefTqs& part, double r) {
  if (sqs.subType != 0 || sqs.Ptyp != 0 || std::fabs(sqs.bo - sqs.bu) >= 0.00001 ||
      std::fabs(sqs.to - sqs.tu) >= 0.00001)
    return;
  const double b = sqs.bo, t = sqs.to, s = sqs.ts, h = sqs.hs;
  if (!(t > 0) || !(b > 0)) return;
  const double alpha = (0.145 + 0.1 * r / t) * s / t;
  const double D = ((t + r) * (t + r) + s * (r + s / 4)) / (2 * r + t);
  part.It = 2 * (b * t * t * t / 3) * (1 - 0.63 * t / b) + h * s * s * s / 3 + 2 * alpha * std::pow(D, 4);
}

// ---- profile data -----------------------------------------------------------------------------

bool CStdProfile::CProfileData::ReadFromCache(SCache* cache, int& typeOut, QSWdefGqs& g, QSWdefSqs& s,
                                              std::vector<SBlechRadien>& r, std::vector<QSWdefDrawPt>* points) {
  // Without the library's cache record a document opened here is closed again.
  SCache local;
  struct CloseLocal {
    SCache& c;
    ~CloseLocal() {
      if (c.doc) RIDOZ_CloseDoc(c.doc);
    }
  } closeLocal{local};
  if (!cache) cache = &local;
  if (!cache->doc) {
    cache->db = db;
    std::string path;
    DEZ_DB_GetFilePath(db, path);
    if (path.size() < 4) return false;
    cache->path = path.substr(0, path.size() - 3) + "v2.qzb";
  }
  std::vector<std::string> parts;
  SplitAtChar(RemoveChar(name, '/'), '\\', parts);
  if (parts.empty()) return false;
  const std::string profileElem = RIDOZ_MakeValidElementName(parts.back());
  const std::string folderElem = RIDOZ_MakeValidElementName(RemoveChar(folder, '\\'));
  if (!cache->doc) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(cache->path, ec)) return false;
    cache->doc = RIDOZ_OpenDoc(cache->path);
    if (!cache->doc) return false;
    cache->root = RIDOZ_GetRootElement(cache->doc);
  }
  if (!cache->info) {
    cache->info = RIDOZ_FindFirstChild(cache->root, "info");
    if (cache->info) {
      dblversion = RIDOZ_GetDouble(cache->info, "dblversion");
      modulename = RIDOZ_GetString(cache->info, "modulename");
      moduletype = RIDOZ_GetInt(cache->info, "moduletype");
      moduleversion = RIDOZ_GetInt(cache->info, "moduleversion");
      modulerevision = RIDOZ_GetInt(cache->info, "modulerevision");
    }
  }
  const RElem folderEl = folderElem.empty() ? 0 : RIDOZ_FindFirstChild(cache->root, folderElem);
  if (!folderEl) return false;
  auto find = [&](const std::string& elemName) -> RElem {
    for (RElem e = RIDOZ_FindFirstChild(folderEl, elemName); e; e = RIDOZ_FindNextChild(e, elemName))
      if (EqualNoCase(RIDOZ_GetString(e, "profName"), name)) return e;
    return 0;
  };
  RElem e = find(profileElem);
  if (!e) e = find(RemoveChar(profileElem, '_'));
  if (!e) return false;
  // Every record is checked for its length before it is used.
  std::vector<QSWdefDrawPt> pts;
  std::vector<SBlechRadien> radiiRead;
  QSWdefGqs gRead;
  QSWdefSqs sRead;
  if (!ReadArray(e, "drawingPoints", pts) || !ReadRecord(e, "Gqs", gRead) ||
      !ReadRecord(e, "Sqs", sRead, kSqsKeptBytes) || !ReadArray(e, "blechradien", radiiRead))
    return false;
  if (points) *points = std::move(pts);
  g = gRead;
  s = sRead;
  r = std::move(radiiRead);
  typeOut = s.Ptyp;
  ::AppendTraceLine(grum::trace::StartupLogPath(), "CStdProfile():1238");
  return true;
}

bool CStdProfile::CProfileData::GetData(SCache* cache, std::vector<double>& y, std::vector<double>& z,
                                        std::vector<int>& kindsOut, int& typeOut, QSWdefGqs* gqsOut,
                                        QSWdefSqs* sqsOut) {
  if (outlineY.empty()) {
    const int section = DEZ_PRO_Create();
    if (section < 0) return false;
    DEZ_DB_GetProject(db, folder + "\\" + name, section);
    auto g = std::make_unique<QSWdefGqs>();
    auto s = std::make_unique<QSWdefSqs>();
    std::vector<SBlechRadien> r;
    std::vector<QSWdefDrawPt> pts;
    int t = 0;
    if (!ReadFromCache(cache, t, *g, *s, r, &pts)) {
      int count = 0;
      DEZ_PRO_GetDrawingPoints(section, nullptr, &count);
      if (count < 1) {
        // Dimensions that make no section give no values; say why, once per profile.
        std::string why;
        if (DEZ_PRO_GetError(section, why) == 0 && !refusalReported) {
          refusalReported = true;
          std::string path;
          DEZ_DB_GetFilePath(db, path);
          MessageBox("Das Profil '" + name + "' (" + (folder.empty() ? std::string("\\") : folder) + " in \"" + path +
                         "\") ergibt keinen Querschnitt und wird nicht verwendet:\n" + why,
                     "Profildatenbank", MB_OK | MB_ICONWARNING);
        }
        DEZ_PRO_Delete(section);
        return false;
      }
      pts.resize(count);
      DEZ_PRO_GetDrawingPoints(section, pts.data(), &count);
      DEZ_PRO_Calculate(section);
      if (DEZ_PRO_GetResultSqs(section, s.get()) == -1) s->Ptyp = -1;
      t = s->Ptyp;
      DEZ_PRO_GetResultGqs(section, g.get());
      if (DEZ_PRO_GetnTqs(section) == 1) {
        double rmax = 0.0;
        const int n = DEZ_PRO_GetnTqe(section, 0);
        for (int i = 0; i < n; ++i) {
          QSWdefTqe e;
          DEZ_PRO_GetResultTqe(section, 0, i, &e);
          r.push_back({e.radii[0], e.radii[1], e.radii[2], e.radii[3]});
          for (double v : e.radii) rmax = std::max(rmax, v);
        }
        QSWdefTqs part;
        if (DEZ_PRO_GetResultTqs(section, 0, &part) >= 0) {
          RolledSectionTorsionConstant(*s, part, rmax);
          g->Ito = part.It;
        }
      }
    }
    // Values relative to the centroid.
    const double y0 = g->y0, z0 = g->z0;
    g->y0 = g->z0 = 0;
    g->ym -= y0;
    g->zm -= z0;
    for (double* py : {&s->topLeftY, &s->topRightY, &s->bottomRightY, &s->bottomLeftY, &s->webCentreY}) *py -= y0;
    for (double* pz : {&s->topLeftZ, &s->topRightZ, &s->bottomRightZ, &s->bottomLeftZ, &s->webCentreZ}) *pz -= z0;
    DEZ_PRO_Delete(section);
    outlineY.clear(), outlineZ.clear(), kinds.clear();
    for (const QSWdefDrawPt& p : pts) {
      outlineY.push_back(p.y - y0);
      outlineZ.push_back(p.z - z0);
      kinds.push_back(p.kind);
    }
    gqs = std::move(g);
    sqs = std::move(s);
    radii = std::move(r);
    type = t;
    if (outlineY.empty()) return false;
  }
  y = outlineY;
  z = outlineZ;
  kindsOut = kinds;
  typeOut = type;
  if (gqsOut && gqs) *gqsOut = *gqs;
  if (sqsOut && sqs) std::memcpy(static_cast<void*>(sqsOut), sqs.get(), kSqsKeptBytes);
  return true;
}

int CStdProfile::CProfileData::FirstSegment() {
  std::vector<double> y, z;
  std::vector<int> k;
  int t = 0;
  GetData(nullptr, y, z, k, t, nullptr, nullptr);
  walkIndex = 0;
  return 0;
}

int CStdProfile::CProfileData::NextSegment(double* p1, double* p2, double* p3, double* p4, double* p5, double* p6) {
  const int n = static_cast<int>(kinds.size());
  while (walkIndex < n && kinds[walkIndex] == 0) {
    curY = outlineY[walkIndex];
    curZ = outlineZ[walkIndex];
    ++walkIndex;
  }
  if (walkIndex >= n) return 0;
  const int k = kinds[walkIndex];
  if (k == 1) {
    *p1 = curY, *p2 = curZ, *p3 = outlineY[walkIndex], *p4 = outlineZ[walkIndex];
    curY = *p3, curZ = *p4;
    ++walkIndex;
    return 1;
  }
  if ((k == 2 || k == -2) && walkIndex + 1 < n) {
    const double cy = outlineY[walkIndex], cz = outlineZ[walkIndex];
    const double ey = outlineY[walkIndex + 1], ez = outlineZ[walkIndex + 1];
    *p1 = cy, *p2 = cz;
    if (k == 2) {
      *p3 = curY, *p4 = curZ, *p5 = ey, *p6 = ez;
    } else {
      *p5 = curY, *p6 = curZ, *p3 = ey, *p4 = ez;
    }
    curY = ey, curZ = ez;
    walkIndex += 2;
    return 2;
  }
  return 0;
}

// ---- library --------------------------------------------------------------------------------

CStdProfile::CStdProfile() {
  tracePath_ = grum::trace::StartupLogPath();
  Trace("CStdProfile():34");
  standardPath_ = grum::GetSuiteRootFolder() + "/profiles/profil.qzw";
  userPath_ = GetUserProfileFolder() + "/userProfil.qzw";
  Trace("CStdProfile():41");
}

CStdProfile::CStdProfile(std::string standardPath, std::string userPath)
    : tracePath_(grum::trace::StartupLogPath()),
      standardPath_(std::move(standardPath)),
      userPath_(std::move(userPath)) {}

CStdProfile::~CStdProfile() {
  if (loaded_) Clear();
  CloseCache();
}

void CStdProfile::Trace(const std::string& text) const { ::AppendTraceLine(tracePath_, text); }

void CStdProfile::CloseCache() {
  for (auto& [db, c] : caches_)
    if (c.doc) RIDOZ_CloseDoc(c.doc);
  caches_.clear();
}

CStdProfile::SCache* CStdProfile::CacheFor(int db) { return &caches_[db]; }

void CStdProfile::EnsureLoaded() {
  if (!loaded_) {
    LoadDatabases(1);
    loaded_ = 1;
    return;
  }
  if (UserDatabaseChanged()) {
    Clear();
    LoadDatabases(1);
    loaded_ = 1;
  }
}

bool CStdProfile::UserDatabaseChanged() {
  unsigned char now[16];
  RIDOZ_GetFingerPrintOfFile(userPath_, now);
  return std::memcmp(now, userFingerprint_, 16) != 0;
}

void CStdProfile::LoadDatabases(int flag) {
  Trace("CStdProfile():132 start reading profil.qzw");
  std::size_t first = 0;
  if (standardDb_ == -1) {
    standardDb_ = ProfileDBPool().Open(standardPath_, 0);
    // Without it every list of standard profiles is empty: say so, once.
    if (standardDb_ == -1 && !standardMissingReported_) {
      standardMissingReported_ = true;
      MessageBox("Die Standard-Profildatenbank \"" + standardPath_ +
                     "\" fehlt oder ist nicht lesbar. Es stehen keine Standardprofile zur Verfügung.",
                 "Profildatenbank", MB_OK | MB_ICONWARNING);
    }
  } else {
    first = 1;
  }
  Trace("CStdProfile():134 start reading userProfil.qzw");
  RIDOZ_GetFingerPrintOfFile(userPath_, userFingerprint_);
  if (userDb_ == -1) {
    userDb_ = ProfileDBPool().Open(userPath_, 0);
  } else {
    first = further_.size() + 1;
  }
  Trace("CStdProfile():136 finish reading qzw");
  Trace("CStdProfile():144");
  for (Further& f : further_)
    if (f.db == -1) f.db = ProfileDBPool().Open(f.path, 0);
  Trace("CStdProfile():150");
  for (std::size_t number = first; number <= further_.size() + 1; ++number) {
    const int db = number == 0 ? standardDb_ : number == 1 ? userDb_ : further_[number - 2].db;
    if (db == -1) continue;
    std::vector<std::string> queue{""};
    for (std::size_t qi = 0; qi < queue.size(); ++qi) {
      const std::string folder = queue[qi];
      std::vector<std::string> names;
      std::string member;
      for (int kind = DEZ_DB_GetFirstFolderMember(db, folder, member); kind != -1;
           kind = DEZ_DB_GetNextFolderMember(db, member)) {
        if (kind != 0) {
          queue.push_back(folder + "\\" + member);
        } else if (!(flag == 0 && folder.empty())) {
          names.push_back(member);
        }
      }
      if (names.empty()) continue;
      std::vector<std::unique_ptr<CProfileData>> series;
      for (const std::string& n : names) {
        auto p = std::make_unique<CProfileData>();
        p->name = Trim(n);
        p->folder = Trim(folder);
        p->db = db;
        series.push_back(std::move(p));
      }
      series_.push_back(std::move(series));
      if (!folder.empty()) {
        seriesNames.push_back(folder.substr(1));
      } else {
        std::string path = db == standardDb_ ? standardPath_ : db == userDb_ ? userPath_ : std::string();
        for (const Further& f : further_)
          if (f.db == db) path = f.path;
        seriesNames.push_back(path.empty() ? std::string("root") : RemoveAll(path, ".qzw"));
      }
    }
  }
  Trace("CStdProfile():215");
}

void CStdProfile::Clear() {
  series_.clear();
  for (int* h : {&standardDb_, &userDb_})
    if (*h != -1) ProfileDBPool().Release(*h), *h = -1;
  for (const Further& f : further_)
    if (f.db != -1) ProfileDBPool().Release(f.db);
  further_.clear();
  seriesNames.clear();
  loaded_ = 0;
}

int CStdProfile::AddDatabase(const std::string& path, int flag) {
  for (const Further& f : further_)
    if (EqualNoCase(f.path, path)) return f.db;
  further_.push_back({-1, path});
  LoadDatabases(flag);
  return further_.back().db;
}

CStdProfile::CProfileData* CStdProfile::Profile(int series, int profile) {
  if (series < 0 || series >= static_cast<int>(series_.size())) return nullptr;
  if (profile < 0 || profile >= static_cast<int>(series_[series].size())) return nullptr;
  return series_[series][profile].get();
}

void CStdProfile::FindProfile(const std::string& series, const std::string& profile, int* seriesIndex,
                              int* profileIndex) {
  EnsureLoaded();
  int s = -1, p = -1;
  for (std::size_t i = 0; i < seriesNames.size(); ++i)
    if (EqualNoCase(seriesNames[i], series)) {
      s = static_cast<int>(i);
      break;
    }
  if (s >= 0)
    for (std::size_t j = 0; j < series_[s].size(); ++j)
      if (EqualNoCase(series_[s][j]->name, profile)) p = static_cast<int>(j);
  if (seriesIndex) *seriesIndex = s;
  if (profileIndex) *profileIndex = p;
}

void CStdProfile::GetSeriesNames(std::vector<std::string>& out) {
  EnsureLoaded();
  out = seriesNames;
}

void CStdProfile::GetProfileNames(int series, std::vector<std::string>& out, int typeFilter) {
  EnsureLoaded();
  if (series < 0 || series >= static_cast<int>(series_.size())) return;
  out.clear();
  const auto& list = series_[series];
  if (typeFilter == -1) {
    for (const auto& p : list) out.push_back(p->name);
    return;
  }
  int type = list.empty() ? -1 : GetProfileType(series, 0);
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i]->db != standardDb_) type = GetProfileType(series, static_cast<int>(i));
    if (type == typeFilter) out.push_back(list[i]->name);
  }
}

void CStdProfile::GetProfileNamesOfSeries(const std::string& series, std::vector<std::string>& out, int typeFilter) {
  int s = -1;
  FindProfile(series, "", &s, nullptr);
  if (s >= 0) GetProfileNames(s, out, typeFilter);
}

int CStdProfile::GetProfileType(int series, int profile, std::string* databasePath) {
  EnsureLoaded();
  if (series < 0 || series >= static_cast<int>(series_.size()))
    throw std::invalid_argument("CStdProfile::GetProfileType: series index out of range");
  CProfileData* p = Profile(series, profile);
  if (!p) return -1;
  std::vector<double> y, z;
  std::vector<int> k;
  int type = -1;
  if (!p->GetData(CacheFor(p->db), y, z, k, type, nullptr, nullptr)) type = -1;
  if (databasePath) {
    DEZ_DB_GetFilePath(p->db, *databasePath);
    while (!databasePath->empty() && std::isspace(static_cast<unsigned char>(databasePath->back())))
      databasePath->pop_back();
  }
  return type;
}

void CStdProfile::GetSectionData(int series, int profile, QSWdefGqs* g, QSWdefSqs* s,
                                 std::vector<CProfileData::SBlechRadien>* radii) {
  EnsureLoaded();
  CProfileData* p = Profile(series, profile);
  if (!p) return;
  std::vector<double> y, z;
  std::vector<int> k;
  int type = 0;
  if (!p->GetData(CacheFor(p->db), y, z, k, type, g, s)) return;
  if (radii) radii->insert(radii->end(), p->radii.begin(), p->radii.end());
}

void CStdProfile::WriteProfileXML(int series, int profile, RElem element) {
  // The plastic moduli of the profile's own outline, so that nothing downstream has to rebuild
  // it. Taken first: reading the section may reload the databases, which renews every profile.
  EnsureLoaded();
  const CProfileData* first = Profile(series, profile);
  if (!first) return;
  double wply = 0, wplz = 0;
  const int section = CreateSection(series, profile, first->db, 0);
  const bool plastic = section >= 0 && DEZ_PRO_GetPlasticModuli(section, &wply, &wplz) == 0;
  if (section >= 0) DEZ_PRO_Delete(section);
  QSWdefGqs g;
  QSWdefSqs s;
  GetSectionData(series, profile, &g, &s, nullptr);
  CProfileData* p = Profile(series, profile);
  if (!p || !p->gqs) return;
  RIDOZ_SetString(element, "profName", p->name);
  RIDOZ_SetString(element, "DBPath", p->db == userDb_ ? userPath_ : standardPath_);
  RIDOZ_SetString(element, "folder", p->folder);
  WriteSectionValues(element, g, s, p->type);
  if (plastic) {
    RIDOZ_SetDouble(element, "Wply", wply);
    RIDOZ_SetDouble(element, "Wplz", wplz);
  }
  for (const auto& r : p->radii) {
    const RElem b = RIDOZ_AddChildElement(element, "blech");
    RIDOZ_SetDouble(b, "r0", r.r0);
    RIDOZ_SetDouble(b, "r1", r.r1);
    RIDOZ_SetDouble(b, "r2", r.r2);
    RIDOZ_SetDouble(b, "r3", r.r3);
  }
}

void CStdProfile::GetSectionValueTable(int series, int profile, std::vector<std::string>& labels,
                                       std::vector<std::string>& symbols, std::vector<double>& values,
                                       std::vector<std::string>& units) {
  EnsureLoaded();
  if (!Profile(series, profile)) return;
  const RDoc doc = RIDOZ_CreateDoc("root");
  const RElem root = RIDOZ_GetRootElement(doc);
  const RElem tool = RIDOZ_AddChildElement(RIDOZ_AddChildElement(RIDOZ_AddChildElement(root, "input"), "profile"),
                                           "zidiDada");
  WriteProfileXML(series, profile, tool);
  RunZidiDadaTool(doc);
  if (const RElem result = RIDOZ_FindFirstChild(root, "result")) {
    struct Row {
      const char *label, *symbol, *attr, *unit;
    };
    static const Row rows[] = {
        {"Querschnittsfläche", "A", "A", "cm\\super 2\\nosupersub "},
        {"Trägheitsmoment y", "I\\sub y\\nosupersub ", "Iy", "cm\\super 4\\nosupersub "},
        {"Trägheitsmoment z", "I\\sub z\\nosupersub ", "Iz", "cm\\super 4\\nosupersub "},
        {"Widerstandsmoment y", "W\\sub y\\nosupersub ", "Wy", "cm\\super 3\\nosupersub "},
        {"Widerstandsmoment z", "W\\sub z\\nosupersub ", "Wz", "cm\\super 3\\nosupersub "},
        {"Breite oben", "b\\sub o\\nosupersub ", "bo", "mm"},
        {"Breite unten", "b\\sub u\\nosupersub ", "bu", "mm"},
        {"Höhe", "h", "h", "mm"},
        {"Flanschdicke oben", "t\\sub o\\nosupersub ", "to", "mm"},
        {"Flanschdicke unten", "t\\sub u\\nosupersub ", "tu", "mm"},
        {"Stegdicke", "s", "s", "mm"},
        {"Torsionswiderstand", "I\\sub t\\nosupersub ", "It", "cm\\super 4\\nosupersub "},
        {"Plastisches Moment y", "M\\sub ply\\nosupersub ", "Mply", "kNm"},
        {"Plastisches Moment z", "M\\sub plz\\nosupersub ", "Mplz", "kNm"},
        {"Plastische Normalkraft", "N\\sub pl\\nosupersub ", "Npl", "kN"},
        {"Plastische Querkraft y", "Q\\sub ply\\nosupersub ", "Qply", "kN"},
        {"Plastische Querkraft z", "Q\\sub plz\\nosupersub ", "Qplz", "kN"},
    };
    for (const Row& r : rows) {
      labels.push_back(r.label);
      symbols.push_back(r.symbol);
      values.push_back(RIDOZ_GetDouble(result, r.attr));
      units.push_back(r.unit);
    }
  }
  RIDOZ_CloseDoc(doc);
}

int CStdProfile::FindSeries(const std::string& series) {
  int s = -1;
  FindProfile(series, "", &s, nullptr);
  return s;
}

int CStdProfile::GetProfileCount(int series) {
  std::vector<std::string> names;
  GetProfileNames(series, names, -1);
  return static_cast<int>(names.size());
}

void CStdProfile::GetNamesByIndex(int series, int profile, std::string& seriesName, std::string& profileName) {
  EnsureLoaded();
  seriesName = (series >= 0 && series < static_cast<int>(seriesNames.size())) ? seriesNames[series] : "";
  const CProfileData* p = Profile(series, profile);
  profileName = p ? p->name : "";
}

bool CStdProfile::ProfileExists(const std::string& series, const std::string& profile) {
  int s = -1, p = -1;
  FindProfile(series, profile, &s, &p);
  return s >= 0 && p >= 0;
}

void CStdProfile::GetOutline(int series, int profile, std::vector<double>& y, std::vector<double>& z,
                             std::vector<int>& kinds) {
  EnsureLoaded();
  if (CProfileData* p = Profile(series, profile)) {
    int t = 0;
    p->GetData(CacheFor(p->db), y, z, kinds, t, nullptr, nullptr);
  }
}

void CStdProfile::GetOutlinePoints(int series, int profile, std::vector<double>& y, std::vector<double>& z, int n) {
  std::vector<double> oy, oz;
  std::vector<int> k;
  GetOutline(series, profile, oy, oz, k);
  y.clear();
  z.clear();
  for (std::size_t i = 0; i < k.size(); ++i) {
    if (k[i] == 0 || k[i] == 1 || k[i] == -1) {
      y.push_back(oy[i]);
      z.push_back(oz[i]);
      continue;
    }
    if ((k[i] != 2 && k[i] != -2) || i == 0 || i + 1 >= k.size()) continue;
    // The arc runs in its own sense from the previous point to the next one.
    const double cy = oy[i], cz = oz[i];
    const double a1 = std::atan2(oz[i - 1] - cz, oy[i - 1] - cy);
    double sweep = std::atan2(oz[i + 1] - cz, oy[i + 1] - cy) - a1;
    const double twoPi = 2 * std::numbers::pi;
    if (k[i] == 2) {
      while (sweep <= 0) sweep += twoPi;
      while (sweep > twoPi) sweep -= twoPi;
    } else {
      while (sweep >= 0) sweep -= twoPi;
      while (sweep < -twoPi) sweep += twoPi;
    }
    const double radius = std::hypot(oy[i - 1] - cy, oz[i - 1] - cz);
    const double step = sweep / (n + 1);
    for (int j = 1; j <= n; ++j) {
      y.push_back(cy + radius * std::cos(a1 + j * step));
      z.push_back(cz + radius * std::sin(a1 + j * step));
    }
  }
}

int CStdProfile::CreateSection(const std::string& series, const std::string& profile, int db, int) {
  EnsureLoaded();
  std::vector<int> dbs;
  dbs.push_back(db < 0 ? standardDb_ : db);
  dbs.push_back(userDb_);
  for (const Further& f : further_) dbs.push_back(f.db);
  const int section = DEZ_PRO_Create();
  for (int d : dbs) {
    if (d == -1) continue;
    std::string path;
    if (series.empty()) {
      if (!DEZ_DB_FindFirstMember(d, profile, path)) continue;
    } else {
      path = "\\" + series + "\\" + profile;
    }
    if (DEZ_DB_GetProject(d, path, section) == 0) {
      DEZ_PRO_Calculate(section);
      return section;
    }
  }
  DEZ_PRO_Delete(section);
  return -1;
}

void CStdProfile::GetSeriesNamesOfType(std::vector<std::string>& out, int type, bool any) {
  EnsureLoaded();
  out.clear();
  for (std::size_t s = 0; s < series_.size(); ++s) {
    const auto& list = series_[s];
    if (list.empty()) continue;
    bool take;
    if (list.front()->db == standardDb_) {
      take = GetProfileType(static_cast<int>(s), 0) == type;
    } else {
      int hits = 0;
      for (std::size_t p = 0; p < list.size(); ++p)
        hits += GetProfileType(static_cast<int>(s), static_cast<int>(p)) == type;
      take = any ? hits > 0 : hits == static_cast<int>(list.size());
    }
    if (take) out.push_back(seriesNames[s]);
  }
}

void CStdProfile::WriteSeriesXML(int series, RElem parent, const std::string& elementName) {
  EnsureLoaded();
  if (series < 0 || series >= static_cast<int>(series_.size())) return;
  std::vector<std::pair<double, int>> order;
  for (std::size_t p = 0; p < series_[series].size(); ++p) {
    QSWdefGqs g;
    GetSectionData(series, static_cast<int>(p), &g, nullptr, nullptr);
    order.emplace_back(g.A, static_cast<int>(p));
  }
  // Ascending area; equal areas keep their order.
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [area, p] : order) WriteProfileXML(series, p, RIDOZ_AddChildElement(parent, elementName));
}

int CStdProfile::CloseFurtherDatabase(int handle) {
  for (std::size_t i = 0; i < further_.size(); ++i)
    if (further_[i].db == handle) {
      ProfileDBPool().Release(handle);
      further_.erase(further_.begin() + static_cast<long>(i));
      break;
    }
  return 1;
}

int CStdProfile::CloseFurtherDatabase(const std::string& path) {
  for (const Further& f : further_)
    if (f.path == path) return CloseFurtherDatabase(f.db);
  return 1;
}

int CStdProfile::CreateSection(int series, int profile, int db, int flag) {
  std::string sn, pn;
  GetNamesByIndex(series, profile, sn, pn);
  return CreateSection(sn, pn, db, flag);
}

int CStdProfile::GetElementRecords(int series, int profile, std::vector<QSWdefTqe>& out) {
  const int section = CreateSection(series, profile, -1, 0);
  int n = 0;
  if (section >= 0 && DEZ_PRO_GetnTqs(section) == 1) {
    n = DEZ_PRO_GetnTqe(section, 0);
    out.resize(n);
    for (int i = 0; i < n; ++i) DEZ_PRO_GetResultTqe(section, 0, i, &out[i]);
  }
  if (section >= 0) DEZ_PRO_Delete(section);
  return n;
}

bool CStdProfile::GetPartRecord(int series, int profile, QSWdefTqs& out) {
  const int section = CreateSection(series, profile, -1, 0);
  bool ok = section >= 0 && DEZ_PRO_GetnTqs(section) == 1 && DEZ_PRO_GetResultTqs(section, 0, &out) >= 0;
  if (section >= 0) DEZ_PRO_Delete(section);
  return ok;
}

int CStdProfile::QueryFour(int, int, int, int) {
  EnsureLoaded();
  return 2;
}

bool CStdProfile::CopyProfileToDatabase(const CProfileData& profile, const std::string& targetPath,
                                        const std::string& folder) {
  const int section = DEZ_PRO_Create();
  bool ok = DEZ_DB_GetProject(profile.db, profile.folder + "\\" + profile.name, section) == 0;
  const int target = ok ? DEZ_DB_Open(targetPath, 1) : -1;
  ok = ok && target != -1 && DEZ_DB_AddProject(target, folder + "\\" + profile.name, section) == 0 &&
       DEZ_DB_Save(target) == 0;
  if (target != -1) DEZ_DB_Close(target);
  DEZ_PRO_Delete(section);
  return ok;
}

bool CStdProfile::CopyProfileByName(const std::string& series, const std::string& profile,
                                    const std::string& targetPath, const std::string& memberPath) {
  const int section = CreateSection(series, profile, -1, 0);
  if (section < 0) return false;
  int target = DEZ_DB_Open(targetPath, 2);
  if (target == -1) target = DEZ_DB_Open(targetPath, 1);
  bool ok = target != -1;
  if (ok) {
    std::vector<std::string> parts;
    SplitAtChar(memberPath, '\\', parts);
    std::string folder;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
      folder += "\\" + parts[i];
      DEZ_DB_MakeFolder(target, folder);
    }
    DEZ_DB_DeleteProject(target, "\\" + memberPath);
    ok = DEZ_DB_AddProject(target, "\\" + memberPath, section) == 0 && DEZ_DB_Save(target) == 0;
    DEZ_DB_Close(target);
  }
  DEZ_PRO_Delete(section);
  return ok;
}

bool CStdProfile::CopyProfileByName(const std::string& series, const std::string& profile,
                                    const std::string& targetPath) {
  return CopyProfileByName(series, profile, targetPath, profile);
}

void CStdProfile::EditUserProfiles(int series, int profile, bool askStandard, bool askForeign,
                                   const std::string& databasePath) {
  EnsureLoaded();
  CProfileData* p = Profile(series, profile);
  if (p && ((askStandard && p->db == standardDb_) || (askForeign && p->db != userDb_))) {
    char text[1024];
    std::snprintf(text, sizeof text,
                  "Es wird jetzt die Benutzer-Profildatenbank mit\ndem Querschnittseditor TK-FYRN geöffnet.\n\n"
                  "Soll eine Kopie des Profils '%s' aus\nder Reihe '%s' angelegt werden?",
                  p->name.c_str(), seriesNames[series].c_str());
    const int answer = MessageBox(text, "", MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) return;
    if (answer == IDYES) {
      if (userDb_ != -1) ProfileDBPool().Release(userDb_), userDb_ = -1;
      CopyProfileToDatabase(*p, userPath_, "\\Eigene Profile");
    }
  }
  Clear();
  const std::string editor = grum::GetSuiteRootFolder() + "/prog/fyrnw2.exe";
  grum::RunProgramAndWait(std::vector<std::string>{editor, databasePath.empty() ? userPath_ : databasePath});
  EnsureLoaded();
}

// ---- CIdxPro ----------------------------------------------------------------------------------

CIdxPro::~CIdxPro() { Delete(); }

int CIdxPro::Create(bool flag) {
  Delete();
  handle_ = DEZ_PRO_Create();
  if (handle_ >= 0) DEZ_PRO_Init(handle_, flag ? 1 : 0);
  return handle_;
}

void CIdxPro::Delete() {
  if (handle_ >= 0) DEZ_PRO_Delete(handle_);
  handle_ = -1;
}

void CIdxPro::TakeOver(int handle) {
  Delete();
  handle_ = handle;
}

int CIdxPro::CopyTo(CIdxPro& target) const {
  if (handle_ < 0) return -1;
  target.Create(false);
  const int n = DEZ_PRO_GetnWLine(handle_);
  for (int i = 0; i < n; ++i) {
    DezWLine l;
    DEZ_PRO_GetWLine(handle_, i, &l);
    const int index = DEZ_PRO_AddWLine(target.handle_, l);
    DEZ_PRO_SetWLineGroup(target.handle_, index, DEZ_PRO_GetWLineGroup(handle_, i));
    DezWLineParam param;
    if (DEZ_PRO_GetWLineParam(handle_, i, &param) == 0) DEZ_PRO_SetWLineParam(target.handle_, index, param);
  }
  DEZ_PRO_CopyShape(handle_, target.handle_);
  return target.handle_;
}

bool CIdxPro::Load(const std::string& databasePath, const std::string& folder, const std::string& name) {
  if (handle_ < 0) Create(false);
  const int db = ProfileDBPool().Open(databasePath, 0);
  if (db == -1) return false;
  const std::string member = folder.empty() ? "\\" + name : "\\" + folder + "\\" + name;
  const bool ok = DEZ_DB_GetProject(db, member, handle_) == 0;
  ProfileDBPool().Release(db);
  return ok;
}

bool CIdxPro::Save(const std::string& databasePath, const std::string& memberPath) const {
  if (handle_ < 0) return false;
  const int db = DEZ_DB_Open(databasePath, 1);
  if (db == -1) return false;
  // An existing member is written in its place; a new one is added.
  const bool written =
      DEZ_DB_SetProject(db, memberPath, handle_) == 0 || DEZ_DB_AddProject(db, memberPath, handle_) == 0;
  const bool ok = written && DEZ_DB_Save(db) == 0;
  DEZ_DB_Close(db);
  return ok;
}

bool CIdxPro::Calculate() {
  if (handle_ < 0 || DEZ_PRO_Calculate(handle_) != 0) return false;
  // Move the section back onto its centroid when it has drifted.
  QSWdefTqs part;
  if (DEZ_PRO_GetResultTqs(handle_, 0, &part) >= 0 && (std::fabs(part.y0) > 0.01 || std::fabs(part.z0) > 0.01)) {
    DEZ_PRO_Move(handle_, -part.y0, -part.z0);
    return DEZ_PRO_Calculate(handle_) == 0;
  }
  return true;
}

bool CIdxPro::GeneralValues(QSWdefGqs& out) {
  out = QSWdefGqs{};
  return Calculate() && DEZ_PRO_GetResultGqs(handle_, &out) == 0;
}

bool CIdxPro::SpecialValues(QSWdefSqs& out) {
  out = QSWdefSqs{};
  out.Ptyp = -1;
  return Calculate() && DEZ_PRO_GetResultSqs(handle_, &out) == 0;
}

int CIdxPro::ElementCount() { return Calculate() && DEZ_PRO_GetnTqs(handle_) == 1 ? DEZ_PRO_GetnTqe(handle_, 0) : 0; }

bool CIdxPro::ElementRecords(std::vector<QSWdefTqe>& out) {
  const int n = ElementCount();
  out.assign(n, QSWdefTqe{});
  for (int i = 0; i < n; ++i) DEZ_PRO_GetResultTqe(handle_, 0, i, &out[i]);
  return n > 0;
}

bool CIdxPro::PartRecord(QSWdefTqs& out) {
  out = QSWdefTqs{};
  return Calculate() && DEZ_PRO_GetnTqs(handle_) == 1 && DEZ_PRO_GetResultTqs(handle_, 0, &out) >= 0;
}

std::string CIdxPro::Describe() {
  QSWdefGqs g;
  if (!GeneralValues(g)) return "";
  char text[256];
  std::snprintf(text, sizeof text, "A=%.2f Iy=%.2f Iz=%.2f It=%.2f ym=%.2f zm=%.2f phi=%.2f", g.A, g.Ayy, g.Azz,
                g.Ito + g.Itg, g.ym, g.zm, g.phi);
  return text;
}

void CIdxPro::WriteXML(RElem element) {
  QSWdefGqs g;
  QSWdefSqs s;
  if (!GeneralValues(g) || !SpecialValues(s)) return;
  WriteSectionValues(element, g, s, s.Ptyp);
}

bool CIdxPro::Draw(CKurvex2D& device, int, double scale) {
  if (!Calculate()) return false;
  int n = 0;
  DEZ_PRO_GetDrawingPoints(handle_, nullptr, &n);
  std::vector<QSWdefDrawPt> pts(n);
  DEZ_PRO_GetDrawingPoints(handle_, pts.data(), &n);
  for (const auto& loop : grum::section::ExpandDrawing(pts, std::numbers::pi / 36)) {
    std::vector<double> x, y;
    for (const auto& p : loop) {
      x.push_back(p.y * scale);
      y.push_back(-p.z * scale);  // z runs down the section, y up the drawing
    }
    device.DrawPolygon(static_cast<int>(x.size()), x.data(), y.data());
  }
  return true;
}

CStdProfile& StdProfiles() {
  static CStdProfile library;
  return library;
}

// ---- profile-data tool ---------------------------------------------------------------------

namespace {

// Reads the profile written under input\profile\zidiDada and adds "result"
// with the table values (cm, kN, kNm; plates in mm).
extern "C" int ZidiDadaTool(RDoc doc, int) {
  const RElem root = RIDOZ_GetRootElement(doc);
  const RElem in = RIDOZ_GetHandleByPath(doc, "input\\profile\\zidiDada");
  if (!root || !in) return 0;
  const double A = RIDOZ_GetDouble(in, "A");
  const double Iy = RIDOZ_GetDouble(in, "Ayy"), Iz = RIDOZ_GetDouble(in, "Azz");
  const double hs = RIDOZ_GetDouble(in, "hs"), ts = RIDOZ_GetDouble(in, "ts");
  const double bo = RIDOZ_GetDouble(in, "bo"), bu = RIDOZ_GetDouble(in, "bu");
  const double to = RIDOZ_GetDouble(in, "to"), tu = RIDOZ_GetDouble(in, "tu");
  double r = 0;
  for (RElem b = RIDOZ_FindFirstChild(in, "blech"); b; b = RIDOZ_FindNextChild(b, "blech"))
    for (const char* n : {"r0", "r1", "r2", "r3"}) r = std::max(r, RIDOZ_GetDouble(b, n));
  const double h = hs + to + tu;
  const RElem res = RIDOZ_AddChildElement(root, "result");
  RIDOZ_SetDouble(res, "A", A);
  RIDOZ_SetDouble(res, "Iy", Iy);
  RIDOZ_SetDouble(res, "Iz", Iz);
  RIDOZ_SetDouble(res, "Wy", RIDOZ_GetDouble(in, "Byy"));
  RIDOZ_SetDouble(res, "Wz", RIDOZ_GetDouble(in, "Bzz"));
  RIDOZ_SetDouble(res, "bo", bo * 10);
  RIDOZ_SetDouble(res, "bu", bu * 10);
  RIDOZ_SetDouble(res, "h", h * 10);
  RIDOZ_SetDouble(res, "to", to * 10);
  RIDOZ_SetDouble(res, "tu", tu * 10);
  RIDOZ_SetDouble(res, "s", ts * 10);
  RIDOZ_SetDouble(res, "It", RIDOZ_GetDouble(in, "Ito") + RIDOZ_GetDouble(in, "Itg"));
  // Plastic values (EN 1993-1-1 6.2.5, 6.2.4, 6.2.6): the moduli of the profile's outline when
  // given, else those of the plate section of an I.
  const int type = static_cast<int>(RIDOZ_GetDouble(in, "Ptyp"));
  double wply = RIDOZ_GetDouble(in, "Wply"), wplz = RIDOZ_GetDouble(in, "Wplz");
  if (!RIDOZ_HasAttr(in, "Wply") && ts > 0 && h > 0) {
    const int sec = BuildThinWalledISection(h, ts, bo, to, bu, tu, r);
    if (sec >= 0) {
      DEZ_PRO_GetPlasticModuli(sec, &wply, &wplz);
      DEZ_PRO_Delete(sec);
    }
  }
  RIDOZ_SetDouble(res, "Mply", wply * kFy / 100);
  RIDOZ_SetDouble(res, "Mplz", wplz * kFy / 100);
  RIDOZ_SetDouble(res, "Npl", A * kFy);
  // Shear areas by the shape, 6.2.6(3): rolled I a), channels b), rectangular c) and circular g)
  // hollow sections; an angle's leg along the force, others as an I.
  double avz = std::max(A - bo * to - bu * tu + (ts + 2 * r) * 0.5 * (to + tu), hs * ts);
  double avy = std::max(A - hs * ts, 0.0);
  if (type == kPtypChannel) {
    avz = std::max(A - 2 * bo * to + (ts + r) * to, hs * ts);
  } else if (type == kPtypRectHollow && bo + h > 0) {
    avz = A * h / (bo + h);
    avy = A * bo / (bo + h);
  } else if (type == kPtypCircHollow) {
    avz = avy = 2 * A / std::numbers::pi;
  } else if (type == kPtypAngle) {
    avz = h * ts;
    avy = bu * tu;
  }
  RIDOZ_SetDouble(res, "Qply", avy * kFy / std::sqrt(3.0));
  RIDOZ_SetDouble(res, "Qplz", avz * kFy / std::sqrt(3.0));
  return 1;
}

class LibraryHooks final : public grum::ProfileLibrary, public StdProfileOutlineSource {
 public:
  void FindProfile(const std::string& series, const std::string& profile, int* s, int* p) override {
    StdProfiles().FindProfile(series, profile, s, p);
  }
  int GetProfileType(int s, int p) override {
    if (s < 0) return -1;
    return StdProfiles().GetProfileType(s, p);
  }
  void WriteProfileXML(int s, int p, RElem e) override { StdProfiles().WriteProfileXML(s, p, e); }
  void FindProfile(const std::string& series, const std::string& profile, int& s, int& p) override {
    int ss = s, pp = -1;
    StdProfiles().FindProfile(series, profile, &ss, &pp);
    if (ss >= 0) s = ss;
    p = pp;
  }
  void GetOutlinePoints(int s, int p, std::vector<double>& xs, std::vector<double>& ys, int n) override {
    StdProfiles().GetOutlinePoints(s, p, xs, ys, n);
  }
};

}  // namespace

int RunZidiDadaTool(RDoc doc) {
  const auto found = grum::routines::Find("ZidiDada.dll", "ZidiDada");
  if (found.status != grum::routines::Status::Ok || !found.routine) return 0;
  grum::routines::As<int (*)(RDoc, int)>(found.routine)(doc, 0);
  return 1;
}

namespace grum::profiles {

void InstallStdProfileLibrary() {
  static LibraryHooks hooks;
  SetProfileLibrary(&hooks);
  SetStdProfileOutlineSource(&hooks);
  routines::Register("ZidiDada.dll", "ZidiDada", reinterpret_cast<routines::Routine>(&ZidiDadaTool));
}

}  // namespace grum::profiles
