// The standard steel-profile library: rolled profiles of the program's
// database "profil.qzw" and the user's profiles of "userProfil.qzw", read on
// the first query and again when the user database changes; a profile's
// outline and section values are produced when first asked for, from the
// cache document beside its database or by the section library.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "geometry/section/dez.h"
#include "platform/ridoz/ridoz.h"

// Databases shared through reference counts: a file opened twice is opened once.
class CProfileDBPool {
 public:
  CProfileDBPool() = default;
  ~CProfileDBPool();
  CProfileDBPool(const CProfileDBPool&) = delete;
  CProfileDBPool& operator=(const CProfileDBPool&) = delete;
  int Open(const std::string& path, int mode);
  // The remaining reference count; an unknown handle is ignored (0).
  int Release(int handle);

 private:
  std::map<std::string, int> byPath_;
  std::map<int, std::string> byHandle_;
  std::map<int, int> refs_;
};

CProfileDBPool& ProfileDBPool();

class CStdProfile {
 public:
  // The cache document of one database.
  struct SCache {
    int db = 0;
    RDoc doc = 0;
    RElem root = 0;
    RElem info = 0;
    std::string path;
  };

  class CProfileData {
   public:
    struct SBlechRadien {
      double r0 = 0, r1 = 0, r2 = 0, r3 = 0;
    };
    static_assert(sizeof(SBlechRadien) == 32);

    double dblversion = 0;
    std::string modulename;
    int moduletype = 0, moduleversion = 0, modulerevision = 0;
    std::string name;
    std::string folder;
    int db = -1;
    std::vector<double> outlineY, outlineZ, unusedA, unusedB;
    std::vector<int> kinds;
    int walkIndex = 0;
    int type = 0;
    double curY = 0, curZ = 0;
    std::unique_ptr<QSWdefGqs> gqs;
    std::unique_ptr<QSWdefSqs> sqs;
    std::vector<SBlechRadien> radii;
    bool refusalReported = false;  // the message that the dimensions make no section was shown

    // Produces the values on first use and copies them out; false when the
    // profile has no outline (outputs untouched).
    bool GetData(SCache* cache, std::vector<double>& y, std::vector<double>& z, std::vector<int>& kinds, int& type,
                 QSWdefGqs* gqsOut, QSWdefSqs* sqsOut);
    bool ReadFromCache(SCache* cache, int& type, QSWdefGqs& g, QSWdefSqs& s, std::vector<SBlechRadien>& r,
                       std::vector<QSWdefDrawPt>* points);
    // Walk over the outline's segments: 1 a line (p1,p2 → p3,p4), 2 an arc
    // (centre p1,p2 from p3,p4 to p5,p6), 0 at the end.
    int FirstSegment();
    int NextSegment(double* p1, double* p2, double* p3, double* p4, double* p5, double* p6);
  };

  CStdProfile();
  // A library over the given database files (tests, tools).
  CStdProfile(std::string standardPath, std::string userPath);
  virtual ~CStdProfile();
  CStdProfile(const CStdProfile&) = delete;
  CStdProfile& operator=(const CStdProfile&) = delete;

  void EnsureLoaded();
  void LoadDatabases(int flag);
  void Clear();
  int AddDatabase(const std::string& path, int flag);
  void CloseCache();

  // Queries.
  void FindProfile(const std::string& series, const std::string& profile, int* seriesIndex, int* profileIndex);
  void GetSeriesNames(std::vector<std::string>& out);
  void GetProfileNames(int series, std::vector<std::string>& out, int typeFilter);
  void GetProfileNamesOfSeries(const std::string& series, std::vector<std::string>& out, int typeFilter);
  // Throws std::invalid_argument for a series index outside the list.
  int GetProfileType(int series, int profile, std::string* databasePath = nullptr);
  void GetSectionData(int series, int profile, QSWdefGqs* g, QSWdefSqs* s,
                      std::vector<CProfileData::SBlechRadien>* radii);
  void GetSectionValueTable(int series, int profile, std::vector<std::string>& labels,
                            std::vector<std::string>& symbols, std::vector<double>& values,
                            std::vector<std::string>& units);
  void WriteProfileXML(int series, int profile, RElem element);
  int FindSeries(const std::string& series);
  int GetProfileCount(int series);
  void GetNamesByIndex(int series, int profile, std::string& seriesName, std::string& profileName);
  bool ProfileExists(const std::string& series, const std::string& profile);
  void GetOutline(int series, int profile, std::vector<double>& y, std::vector<double>& z, std::vector<int>& kinds);
  // The outline as plain points; each arc gives n points between its ends.
  void GetOutlinePoints(int series, int profile, std::vector<double>& y, std::vector<double>& z, int n);
  bool UserDatabaseChanged();
  // A section of the profile, calculated; -1 when no database holds it. The caller deletes it.
  int CreateSection(const std::string& series, const std::string& profile, int db, int flag);

  // Series whose profiles have the type: a series of the standard database by
  // its first profile, any other when one (any) or every (!any) profile has it.
  void GetSeriesNamesOfType(std::vector<std::string>& out, int type, bool any);
  // One child per profile, ordered by ascending area.
  void WriteSeriesXML(int series, RElem parent, const std::string& elementName);
  int CloseFurtherDatabase(int handle);
  int CloseFurtherDatabase(const std::string& path);
  // Records of a fresh section of the profile; their number (0 when it has not exactly one part).
  int GetElementRecords(int series, int profile, std::vector<QSWdefTqe>& out);
  bool GetPartRecord(int series, int profile, QSWdefTqs& out);
  int QueryFour(int, int, int, int);
  // Copies of a profile into the user's (or another) database, and its editor.
  bool CopyProfileToDatabase(const CProfileData& profile, const std::string& targetPath, const std::string& folder);
  bool CopyProfileByName(const std::string& series, const std::string& profile, const std::string& targetPath,
                         const std::string& memberPath);
  bool CopyProfileByName(const std::string& series, const std::string& profile, const std::string& targetPath);
  void EditUserProfiles(int series, int profile, bool askStandard, bool askForeign, const std::string& databasePath);
  int CreateSection(int series, int profile, int db, int flag);

  CProfileData* Profile(int series, int profile);

  std::vector<std::string> seriesNames;  // parallel to the series

  const std::string& StandardPath() const { return standardPath_; }
  const std::string& UserPath() const { return userPath_; }

 private:
  void Trace(const std::string& text) const;
  SCache* CacheFor(int db);

  std::string tracePath_;
  int loaded_ = 0;
  std::vector<std::vector<std::unique_ptr<CProfileData>>> series_;
  std::string standardPath_;
  std::string userPath_;
  int standardDb_ = -1;
  bool standardMissingReported_ = false;
  int userDb_ = -1;
  unsigned char userFingerprint_[16] = {};
  struct Further {
    int db = -1;
    std::string path;
  };
  std::vector<Further> further_;
  std::map<int, SCache> caches_;  // one cache document per database
};

// The process's library.
CStdProfile& StdProfiles();

// The user's profile folder: the registry value "userProfil" of
// "software\ZEP\Portalix" when set (a folder or the file's path), else the user data folder.
std::string GetUserProfileFolder();
// Parts of a text between separators; the rest trimmed after each cut.
void SplitAtChar(const std::string& text, char separator, std::vector<std::string>& out);
// The torsion constant of a rolled I section with root fillets r (written into the part record).
void RolledSectionTorsionConstant(const QSWdefSqs& sqs, QSWdefTqs& part, double r);
// Runs the profile-data tool on a document: 1 when it ran.
int RunZidiDadaTool(RDoc doc);

class CKurvex2D;

// One section of the section library, centred on its centroid after every calculation.
class CIdxPro {
 public:
  CIdxPro() = default;
  virtual ~CIdxPro();
  CIdxPro(const CIdxPro&) = delete;
  CIdxPro& operator=(const CIdxPro&) = delete;

  int Create(bool flag);
  void Delete();
  void TakeOver(int handle);  // owns it from now on
  int CopyTo(CIdxPro& target) const;
  bool Load(const std::string& databasePath, const std::string& folder, const std::string& name);
  bool Save(const std::string& databasePath, const std::string& memberPath) const;
  bool GeneralValues(QSWdefGqs& out);
  bool SpecialValues(QSWdefSqs& out);
  int ElementCount();
  bool ElementRecords(std::vector<QSWdefTqe>& out);
  bool PartRecord(QSWdefTqs& out);
  // "A=… Iy=… Iz=… It=… ym=… zm=… phi=…" with two decimals.
  std::string Describe();
  void WriteXML(RElem element);
  // Draws the outline, scaled, as closed polygons; false without a section.
  bool Draw(CKurvex2D& device, int flags, double scale);
  int Handle() const { return handle_; }

 private:
  bool Calculate();
  int handle_ = -1;
};

namespace grum::profiles {
// Installs the library where the outline builders and the profile references
// look for it, and registers the profile-data tool. Idempotent.
void InstallStdProfileLibrary();
}  // namespace grum::profiles
