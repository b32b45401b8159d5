// The standard-profile library over its databases, its helpers and the
// profile references of positions.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "geometry/conversions.h"
#include "platform/kurvex/kurvex2d.h"
#include "reinforcement/profiles/profilehelpers.h"
#include "reinforcement/profiles/stdprofile.h"
#include "services/files/files.h"
#include "services/materials/materialref.h"
#include "services/trace/trace.h"
#include "tests/support/testsupport.h"

namespace {

using grum::test::TempDir;
using grum::test::WriteFile;

std::string ShippedDatabase() { return grum::test::SourcePath("resources/share/profiles/profil.qzw"); }

// A database with profiles at its root and in the folders A and A\B.
std::string SmallDatabase(const TempDir& dir, const std::string& name) {
  const std::string path = dir.file(name);
  WriteFile(path,
            "<profildb>"
            "<profile name='R1' typ='0' h='100' b='50' tw='5' tf='8' r='6'/>"
            "<folder name='A'><profile name='A1' typ='0' h='100' b='50' tw='5' tf='8' r='6'/>"
            "<folder name='B'><profile name='B1' typ='0' h='120' b='60' tw='5' tf='8' r='6'/>"
            "<profile name='B1' typ='0' h='140' b='60' tw='5' tf='8' r='6'/></folder></folder>"
            "<folder name='Leer'/>"
            "</profildb>");
  return path;
}

TEST(StdProfile, FindsShippedProfilesRegardlessOfCase) {
  TempDir dir;
  CStdProfile lib(ShippedDatabase(), dir.file("userProfil.qzw"));
  int s = -1, p = -1;
  lib.FindProfile("hea", "hea 200", &s, &p);
  ASSERT_GE(s, 0);
  ASSERT_GE(p, 0);
  EXPECT_EQ(lib.seriesNames[s], "HEA");
  std::vector<std::string> names;
  lib.GetProfileNames(s, names, -1);
  EXPECT_EQ(names[p], "HEA 200");
  lib.FindProfile("HEA", "HEA 999", &s, &p);
  EXPECT_EQ(p, -1);
  lib.FindProfile("XYZ", "HEA 200", &s, &p);
  EXPECT_EQ(s, -1);
  // The loading leaves its trace lines in the start-up log.
  const std::string log = grum::test::ReadFile(grum::trace::StartupLogPath());
  EXPECT_NE(log.find("CStdProfile():132 start reading profil.qzw"), std::string::npos);
  EXPECT_NE(log.find("CStdProfile():215"), std::string::npos);
}

TEST(StdProfile, SectionValuesWithTheRolledTorsionConstant) {
  TempDir dir;
  CStdProfile lib(ShippedDatabase(), dir.file("userProfil.qzw"));
  // Published: IPE 200 A 28.48 cm², Iy 1943, Iz 142.4, It 6.98 cm⁴;
  // HEA 200 A 53.83, Iy 3692, Iz 1336, It 20.98.
  struct Case {
    const char *series, *name;
    double b, t, s, h, r;  // cm, h the web height h - 2t
    double A, Iy, Iz, It;
  };
  const Case cases[] = {{"IPE", "IPE 200", 10, 0.85, 0.56, 18.3, 1.2, 28.48, 1943, 142.4, 6.98},
                        {"HEA", "HEA 200", 20, 1.0, 0.65, 17.0, 1.8, 53.83, 3692, 1336, 20.98}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int s, p;
    lib.FindProfile(c.series, c.name, &s, &p);
    QSWdefGqs g;
    QSWdefSqs q;
    std::vector<CStdProfile::CProfileData::SBlechRadien> radii(1);  // appended to, not replaced
    lib.GetSectionData(s, p, &g, &q, &radii);
    EXPECT_EQ(radii.size(), 4u);
    EXPECT_NEAR(g.A, c.A, 0.01 * c.A);
    EXPECT_NEAR(g.Ayy, c.Iy, 0.01 * c.Iy);
    EXPECT_NEAR(g.Azz, c.Iz, 0.01 * c.Iz);
    EXPECT_NEAR(g.Ito, c.It, 0.01 * c.It);
    // The formula written out: alpha = (0.145 + 0.1 r/t) s/t, D = ((t+r)² + s(r + s/4)) / (2r + t),
    // It = 2 (b t³/3)(1 - 0.63 t/b) + h s³/3 + 2 alpha D⁴.
    const double alpha = (0.145 + 0.1 * c.r / c.t) * c.s / c.t;
    const double D = ((c.t + c.r) * (c.t + c.r) + c.s * (c.r + c.s / 4)) / (2 * c.r + c.t);
    const double It = 2 * (c.b * c.t * c.t * c.t / 3) * (1 - 0.63 * c.t / c.b) + c.h * std::pow(c.s, 3) / 3 +
                      2 * alpha * std::pow(D, 4);
    EXPECT_NEAR(g.Ito, It, 1e-12 * It);
    EXPECT_EQ(g.y0, 0);  // shifted onto the centroid
    EXPECT_EQ(g.z0, 0);
    EXPECT_EQ(lib.GetProfileType(s, p), 0);
  }
  EXPECT_THROW(lib.GetProfileType(999, 0), std::invalid_argument);
}

TEST(StdProfile, SeriesOfFoldersBreadthFirstAndRootNamedAfterTheFile) {
  TempDir dir;
  const std::string std = SmallDatabase(dir, "std.qzw");
  CStdProfile lib(std, dir.file("userProfil.qzw"));
  std::vector<std::string> series;
  lib.GetSeriesNames(series);
  ASSERT_EQ(series.size(), 3u);  // the empty folder makes no series
  EXPECT_EQ(series[0], dir.file("std"));
  EXPECT_EQ(series[1], "A");
  EXPECT_EQ(series[2], "A\\B");
  int s, p;
  lib.FindProfile("a\\b", "b1", &s, &p);
  EXPECT_EQ(s, 2);
  EXPECT_EQ(p, 0);  // one name, one profile: the later B1 of the folder is left out
  std::vector<std::string> names;
  lib.GetProfileNames(s, names, -1);
  EXPECT_EQ(names, std::vector<std::string>{"B1"});
}

TEST(StdProfile, ChangedUserDatabaseIsReadAgain) {
  TempDir dir;
  const std::string user = dir.file("userProfil.qzw");
  WriteFile(user, "<profildb><folder name='Eigene'><profile name='E1' typ='0' h='100' b='50' tw='5' tf='8'/>"
                  "</folder></profildb>");
  CStdProfile lib(ShippedDatabase(), user);
  EXPECT_TRUE(lib.ProfileExists("Eigene", "E1"));
  EXPECT_FALSE(lib.ProfileExists("Eigene", "E2"));
  WriteFile(user, "<profildb><folder name='Eigene'><profile name='E2' typ='0' h='100' b='50' tw='5' tf='8'/>"
                  "</folder></profildb>");
  EXPECT_TRUE(lib.ProfileExists("Eigene", "E2"));
  EXPECT_FALSE(lib.ProfileExists("Eigene", "E1"));
  EXPECT_TRUE(lib.ProfileExists("IPE", "IPE 80"));
}

TEST(StdProfile, CacheDocumentIsUsedOnlyWithRecordsOfTheRightLength) {
  TempDir dir;
  const std::string std = SmallDatabase(dir, "profil.qzw");
  // "profil.qzw" gives the cache "profil.v2.qzb" beside it.
  const RDoc cache = RIDOZ_CreateDoc("cache");
  const RElem root = RIDOZ_GetRootElement(cache);
  RIDOZ_SetString(RIDOZ_AddChildElement(root, "info"), "modulename", "Profile");
  const RElem folder = RIDOZ_AddChildElement(root, "A");
  const RElem good = RIDOZ_AddChildElement(folder, "A1");
  RIDOZ_SetString(good, "profName", "a1");
  QSWdefGqs g;
  g.A = 123;
  QSWdefSqs s;
  s.Ptyp = 7;
  QSWdefDrawPt pts[2] = {{0, 0, 0, 0}, {1, 0, 1, 0}};
  RIDOZ_SetBinData(good, "Gqs", sizeof g, &g);
  RIDOZ_SetBinData(good, "Sqs", kSqsKeptBytes, &s);
  RIDOZ_SetBinData(good, "drawingPoints", sizeof pts, pts);
  RIDOZ_SetBinData(good, "blechradien", 0, "");
  // A record of the wrong length under the underscore-less name of B1's element.
  const RElem bad = RIDOZ_AddChildElement(RIDOZ_AddChildElement(root, "AB"), "B1");
  RIDOZ_SetString(bad, "profName", "B1");
  RIDOZ_SetBinData(bad, "Gqs", 8, &g);
  RIDOZ_SetBinData(bad, "Sqs", kSqsKeptBytes, &s);
  RIDOZ_SetBinData(bad, "drawingPoints", sizeof pts, pts);
  ASSERT_TRUE(RIDOZ_SaveDocAs(cache, dir.file("profil.v2.qzb")));
  RIDOZ_CloseDoc(cache);

  CStdProfile lib(std, dir.file("userProfil.qzw"));
  int si, pi;
  lib.FindProfile("A", "A1", &si, &pi);
  QSWdefGqs out;
  lib.GetSectionData(si, pi, &out, nullptr, nullptr);
  EXPECT_EQ(out.A, 123);  // from the cache
  EXPECT_EQ(lib.GetProfileType(si, pi), 7);
  EXPECT_EQ(lib.Profile(si, pi)->modulename, "Profile");
  lib.FindProfile("A\\B", "B1", &si, &pi);
  lib.GetSectionData(si, pi, &out, nullptr, nullptr);
  // Computed instead, from the one B1 the folder lists (the first: h = 12 cm).
  EXPECT_NEAR(out.A, 2 * 6 * 0.8 + (12 - 1.6) * 0.5 + (4 - M_PI) * 0.36, 1e-4);

  // A segment walk on a profile not read yet reads the cache without the
  // library's cache record, and closes what it opened.
  CStdProfile fresh(std, dir.file("userProfil.qzw"));
  fresh.FindProfile("A", "A1", &si, &pi);
  const std::size_t open = RIDOZ_OpenDocCount();
  fresh.Profile(si, pi)->FirstSegment();
  EXPECT_EQ(fresh.Profile(si, pi)->outlineY.size(), 2u);  // the cache's two points
  EXPECT_EQ(RIDOZ_OpenDocCount(), open);
}

TEST(StdProfile, PoolSharesHandlesAndIgnoresUnknownOnes) {
  TempDir dir;
  const std::string path = SmallDatabase(dir, "x.qzw");
  CProfileDBPool pool;
  const int a = pool.Open(path, 0);
  ASSERT_NE(a, -1);
  EXPECT_EQ(pool.Open(path, 0), a);
  EXPECT_EQ(pool.Release(a), 1);
  EXPECT_EQ(pool.Release(a), 0);
  EXPECT_EQ(pool.Release(a), 0);  // already gone: ignored
  EXPECT_EQ(pool.Release(424242), 0);
  EXPECT_EQ(pool.Open(dir.file("missing.qzw"), 0), -1);
}

TEST(StdProfile, OutlinePointsFollowEachArcInItsSense) {
  TempDir dir;
  CStdProfile lib(ShippedDatabase(), dir.file("userProfil.qzw"));
  int s, p;
  lib.FindProfile("IPE", "IPE 200", &s, &p);
  std::vector<double> oy, oz;
  std::vector<int> kinds;
  lib.GetOutline(s, p, oy, oz, kinds);
  std::vector<double> y, z;
  lib.GetOutlinePoints(s, p, y, z, 20);
  // Every inserted point lies on its fillet's quarter circle (r = 1.2 cm),
  // inside the corner, so the polygon's area stays close to the section's.
  double area = 0;
  for (std::size_t i = 0; i < y.size(); ++i) {
    const std::size_t j = (i + 1) % y.size();
    area += (y[i] * z[j] - y[j] * z[i]) / 2;
  }
  const double A = 2 * 10 * 0.85 + (20 - 1.7) * 0.56 + (4 - M_PI) * 1.44;
  EXPECT_NEAR(std::fabs(area), A, 1e-3 * A);
  std::size_t arcs = 0;
  for (int k : kinds) arcs += (k == 2 || k == -2);
  EXPECT_EQ(arcs, 4u);
  EXPECT_EQ(y.size(), kinds.size() - arcs + arcs * 20);
}

TEST(ProfileHelpers, DimensionsRadiiAndGaugeTable) {
  TempDir dir;
  const std::string user = dir.file("userProfil.qzw");
  // A web whose element radii are 10, 0, 20, 0: r is their running midpoint, ×10.
  // (The flanges reach out 34.5 beside the web and the clear web is 39 high, so both fillets fit.)
  WriteFile(user,
            "<profildb><folder name='W'><profile name='W1'>"
            "<wline y1='0' z1='-20' y2='0' z2='20' t1='1' t2='1' r0='10' r1='0' r2='20' r3='0'/>"
            "<wline y1='-35' z1='-20' y2='35' z2='-20' t1='1' t2='1'/>"
            "<wline y1='-35' z1='20' y2='35' z2='20' t1='1' t2='1'/>"
            "</profile></folder></profildb>");
  CStdProfile mine(ShippedDatabase(), user);
  int s, p;
  mine.FindProfile("W", "W1", &s, &p);
  std::vector<CStdProfile::CProfileData::SBlechRadien> radii;
  mine.GetSectionData(s, p, nullptr, nullptr, &radii);
  double r = 0;
  bool any = false;
  for (const auto& rec : radii)
    for (double v : {rec.r0, rec.r1, rec.r2, rec.r3})
      if (v != 0) r = any ? (r + v) / 2 : v, any = true;
  EXPECT_EQ(r * 10, 150);

  double o[5];
  GetAngleGaugeData("L 80x6", &o[0], &o[1], &o[2], &o[3], &o[4]);
  EXPECT_EQ(o[0], 23);
  EXPECT_EQ(o[2], 45);
  EXPECT_EQ(o[3], 0);
  GetAngleGaugeData("L 200x100x12", &o[0], &o[1], &o[2], &o[3], &o[4]);
  EXPECT_EQ(o[0], 28);
  EXPECT_EQ(o[3], 150);
  GetAngleGaugeData("L 77x7", &o[0], &o[1], &o[2], &o[3], &o[4]);
  for (double v : o) EXPECT_EQ(v, 0);

  const auto m = InterpolatePointPercent({1, 2, 3, 4}, {3, 6, 7, 8}, 25);
  EXPECT_EQ(m[0], 1.5);
  EXPECT_EQ(m[3], 5);
  EXPECT_EQ(ClampNonNegative(-1), 0);
  EXPECT_EQ(ClampNonNegative(2), 2);
}

TEST(ProfileHelpers, RolledDimensionsThroughTheInstalledLibrary) {
  grum::profiles::InstallStdProfileLibrary();
  // The process's library reads the shipped database from the suite root.
  const std::string root = grum::GetSuiteRootFolder();
  std::filesystem::create_directories(root + "/profiles");
  std::filesystem::copy_file(ShippedDatabase(), root + "/profiles/profil.qzw",
                             std::filesystem::copy_options::overwrite_existing);
  double bo, bu, hs, to, tu, ts, r;
  GetRolledSectionDimensionsByName("HEB", "HEB 200", &bo, &bu, &hs, &to, &tu, &ts, &r);
  EXPECT_NEAR(bo, 200, 1e-9);
  EXPECT_NEAR(hs, 200 - 30, 1e-9);
  EXPECT_NEAR(to, 15, 1e-9);
  EXPECT_NEAR(ts, 9, 1e-9);
  EXPECT_NEAR(r, 18, 1e-9);
  double w, h, part;
  EXPECT_EQ(GetStdProfileSectionByName("HEB", "HEB 200", &w, &h, &part), 0);
  EXPECT_NEAR(w, 200, 1e-6);  // mm
  EXPECT_NEAR(h, 200, 1e-6);
  EXPECT_NEAR(part, 100, 1e-6);
  EXPECT_EQ(GetProfilePartValueByName("HEB", "HEB 999"), 0);

  // A profile reference written into a position holds type and data and reads back.
  const RDoc doc = RIDOZ_CreateDoc("root");
  const RElem e = RIDOZ_AddChildElement(RIDOZ_GetRootElement(doc), "stuetze");
  WriteProfileRef(e, "prof", "HEB", "HEB 200");
  EXPECT_EQ(RIDOZ_GetInt(e, "prof_typ"), 0);
  const RElem data = RIDOZ_FindFirstChild(e, "prof");
  EXPECT_NEAR(RIDOZ_GetDouble(data, "A"), 78.08, 0.01 * 78.08);
  EXPECT_EQ(RIDOZ_GetString(data, "profName"), "HEB 200");
  EXPECT_EQ(RIDOZ_GetString(data, "folder"), "\\HEB");
  std::string series = "", name = "";
  ReadProfileRef(e, "prof", series, name);
  EXPECT_EQ(series, "HEB");
  EXPECT_EQ(name, "HEB 200");
  RIDOZ_CloseDoc(doc);

  // The value table comes from the in-process profile-data tool.
  int s, p;
  StdProfiles().FindProfile("IPE", "IPE 200", &s, &p);
  std::vector<std::string> labels, symbols, units;
  std::vector<double> values;
  StdProfiles().GetSectionValueTable(s, p, labels, symbols, values, units);
  ASSERT_EQ(values.size(), 17u);
  EXPECT_EQ(labels[0], "Querschnittsfläche");
  EXPECT_EQ(units[1], "cm\\super 4\\nosupersub ");
  EXPECT_NEAR(values[7], 200, 1e-9);                // h, mm
  EXPECT_NEAR(values[11], 6.98, 0.01 * 6.98);       // It
  EXPECT_NEAR(values[12], 220.6 * 23.5 / 100, 0.01 * 51.8);  // Mpl,y = Wpl,y·fy (S 235)
  EXPECT_NEAR(values[14], 28.48 * 23.5, 0.01 * 669);         // Npl = A·fy
}

TEST(ProfileHelpers, DownloadByUrl) {
  TempDir dir;
  WriteFile(dir.file("src.txt"), "profile data");
  EXPECT_TRUE(DownloadFileByUrl("file://" + dir.file("src.txt"), dir.file("out.txt"), "", "", false));
  EXPECT_EQ(grum::test::ReadFile(dir.file("out.txt")), "profile data");
  EXPECT_FALSE(DownloadFileByUrl("gopher://example.org/x", dir.file("g.txt"), "", "", false));
  EXPECT_FALSE(DownloadFileByUrl("file://" + dir.file("missing.txt"), dir.file("m.txt"), "", "", false));
  EXPECT_FALSE(std::filesystem::exists(dir.file("g.txt")));
}

}  // namespace

namespace {

TEST(StdProfile, SeriesXmlByAreaCopiesAndSectionWrapper) {
  TempDir dir;
  const std::string user = dir.file("userProfil.qzw");
  CStdProfile lib(ShippedDatabase(), user);
  // Series written in ascending area: IPE 80 first, IPE 600 last.
  const RDoc doc = RIDOZ_CreateDoc("root");
  int s, p;
  lib.FindProfile("IPE", "IPE 80", &s, &p);
  lib.WriteSeriesXML(s, RIDOZ_GetRootElement(doc), "p");
  double last = 0;
  int n = 0;
  for (RElem e = RIDOZ_FindFirstChild(RIDOZ_GetRootElement(doc), "p"); e; e = RIDOZ_FindNextChild(e, "p"), ++n) {
    EXPECT_GT(RIDOZ_GetDouble(e, "A"), last);
    last = RIDOZ_GetDouble(e, "A");
  }
  EXPECT_EQ(n, 18);
  RIDOZ_CloseDoc(doc);

  std::vector<std::string> ofType;
  lib.GetSeriesNamesOfType(ofType, 0, true);
  EXPECT_EQ(ofType, (std::vector<std::string>{"IPE", "HEA", "HEB", "HEM"}));
  lib.GetSeriesNamesOfType(ofType, kPtypRectHollow, true);
  EXPECT_EQ(ofType, (std::vector<std::string>{"RHS", "SHS"}));
  lib.GetSeriesNamesOfType(ofType, 5, true);
  EXPECT_TRUE(ofType.empty());

  // A copy into the user's database under a new folder is found after the reload.
  ASSERT_TRUE(lib.CopyProfileByName("HEA", "HEA 200", user, "Eigene\\Kopie 200"));
  EXPECT_TRUE(lib.ProfileExists("Eigene", "Kopie 200"));
  lib.FindProfile("Eigene", "Kopie 200", &s, &p);
  QSWdefGqs g;
  lib.GetSectionData(s, p, &g, nullptr, nullptr);
  EXPECT_NEAR(g.A, 53.83, 0.01 * 53.83);

  // Asked whether to copy a standard profile before the editor opens: Cancel does nothing.
  grum::test::RecordMessages messages;
  messages.sink().Script(IDCANCEL);
  lib.FindProfile("IPE", "IPE 200", &s, &p);
  lib.EditUserProfiles(s, p, true, true, "");
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_NE(messages.texts()[0].find("'IPE 200' aus\nder Reihe 'IPE'"), std::string::npos);
  EXPECT_TRUE(lib.ProfileExists("IPE", "IPE 200"));

  // The wrapper loads by folder and name and stays on its centroid.
  CIdxPro section;
  ASSERT_TRUE(section.Load(ShippedDatabase(), "IPE", "IPE 200"));
  DEZ_PRO_Move(section.Handle(), 5, 5);
  QSWdefTqs part;
  ASSERT_TRUE(section.PartRecord(part));
  EXPECT_NEAR(part.y0, 0, 1e-9);
  EXPECT_NEAR(part.z0, 0, 1e-9);
  EXPECT_EQ(section.ElementCount(), 3);
  EXPECT_EQ(section.Describe().substr(0, 8), "A=28.48 ");
  // Drawn as one closed polygon, y up: the top flange at +h/2·scale.
  CKurvex2D device;
  device.StartRecording();
  ASSERT_TRUE(section.Draw(device, 0, 10));
  ASSERT_EQ(device.Calls().size(), 1u);
  EXPECT_EQ(device.Calls()[0].name, "DrawPolygon");
}

}  // namespace

namespace {

TEST(StdProfile, ShippedSeriesMatchPublishedSectionValues) {
  TempDir dir;
  CStdProfile lib(ShippedDatabase(), dir.file("userProfil.qzw"));
  // Published values (cm², cm⁴, cm³) and the type each series gives. A value is
  // checked to half a unit of its last published digit (the step given), so the
  // check is exactly as strict as the table's rounding; 0 leaves a value out.
  struct V {
    double value, step;
  };
  struct Case {
    const char *series, *name;
    int type;
    V A, Iy, Wy, Iz, Wz, It;
  };
  const Case cases[] = {
      // EN 10365 wide flange beams, heavy series.
      {"HEM", "HEM 200", kPtypI, {131.3, 0.1}, {10640, 10}, {967.4, 0.1}, {3651, 1}, {354.5, 0.1}, {259.4, 0.1}},
      {"HEM", "HEM 300", kPtypI, {303.1, 0.1}, {59200, 100}, {3482, 1}, {19400, 100}, {1252, 1}, {1408, 1}},
      // Channels with parallel flanges (EN 10365 / DIN 1026-2 tables).
      // Their minor-axis values lie some 0.2 % above those of the outline (h, b, tw, tf, r1):
      // checked to 0.25 % (a hand calculation of UPE 100 gives Iz = 38.21 cm⁴ as computed).
      {"UPE", "UPE 100", kPtypChannel, {12.5, 0.1}, {207, 1}, {41.4, 0.1}, {38.3, 0.2}, {10.6, 0.1}, {0, 0}},
      {"UPE", "UPE 200", kPtypChannel, {29.0, 0.1}, {1910, 10}, {191, 1}, {187, 1}, {34.5, 0.17}, {0, 0}},
      // Channels with taper flanges (DIN 1026-1 tables): 8 % slope, tf at b/2, radii r1 and r2.
      // The tables' values of the small sizes lie up to 0.5 % above those of this outline
      // (UPN 100: Iz 29.15 against 29.3): checked to 0.6 %, A and the large size to rounding.
      {"UPN", "UPN 100", kPtypChannel, {13.5, 0.1}, {206, 2.4}, {41.2, 0.5}, {29.3, 0.36}, {8.49, 0.1}, {0, 0}},
      {"UPN", "UPN 200", kPtypChannel, {32.2, 0.1}, {1910, 10}, {191, 1}, {148, 1}, {27.0, 0.15}, {0, 0}},
      // EN 10056-1 angles (Iy about the axis parallel to the short leg).
      {"L gleichschenklig", "L 50x50x5", kPtypAngle,
       {4.80, 0.01}, {11.0, 0.1}, {3.05, 0.01}, {11.0, 0.1}, {3.05, 0.01}, {0, 0}},
      {"L gleichschenklig", "L 100x100x10", kPtypAngle,
       {19.2, 0.1}, {177, 1}, {24.6, 0.1}, {177, 1}, {24.6, 0.1}, {0, 0}},
      {"L ungleichschenklig", "L 60x40x6", kPtypAngle,
       {5.68, 0.01}, {20.1, 0.1}, {5.03, 0.01}, {7.12, 0.01}, {2.38, 0.01}, {0, 0}},
      {"L ungleichschenklig", "L 65x50x5", kPtypAngle,
       {5.54, 0.01}, {23.2, 0.1}, {5.14, 0.01}, {11.9, 0.1}, {3.19, 0.01}, {0, 0}},
      // EN 10219-2 cold formed hollow sections (It by the standard's closed-cell formula).
      {"RHS", "RHS 40x20x2", kPtypRectHollow,
       {2.14, 0.01}, {4.05, 0.01}, {2.02, 0.01}, {1.34, 0.01}, {1.34, 0.01}, {3.45, 0.01}},
      {"RHS", "RHS 50x30x3", kPtypRectHollow,
       {4.21, 0.01}, {12.83, 0.01}, {5.13, 0.01}, {5.70, 0.01}, {3.80, 0.01}, {13.53, 0.01}},
      {"SHS", "SHS 40x40x4", kPtypRectHollow,
       {5.35, 0.01}, {11.1, 0.1}, {5.54, 0.01}, {11.1, 0.1}, {5.54, 0.01}, {19.4, 0.1}},
      {"SHS", "SHS 60x60x5", kPtypRectHollow,
       {10.4, 0.1}, {50.5, 0.1}, {16.8, 0.1}, {50.5, 0.1}, {16.8, 0.1}, {86.4, 0.1}},
      // EN 10210-2 circular hollow sections (It = 2 I, the ring's polar moment).
      {"CHS", "CHS 114.3x6.3", kPtypCircHollow, {21.4, 0.1}, {313, 1}, {54.7, 0.1}, {313, 1}, {54.7, 0.1}, {625, 1}},
      {"CHS", "CHS 168.3x8", kPtypCircHollow, {40.3, 0.1}, {1297, 1}, {154, 1}, {1297, 1}, {154, 1}, {2595, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int s = -1, p = -1;
    lib.FindProfile(c.series, c.name, &s, &p);
    ASSERT_GE(p, 0);
    EXPECT_EQ(lib.GetProfileType(s, p), c.type);
    QSWdefGqs g;
    lib.GetSectionData(s, p, &g, nullptr, nullptr);
    auto check = [](const char* what, double got, V want) {
      if (want.step > 0) {
        EXPECT_NEAR(got, want.value, want.step / 2 + 1e-9) << what;
      }
    };
    check("A", g.A, c.A);
    check("Iy", g.Ayy, c.Iy);
    check("Wy", g.Byy, c.Wy);
    check("Iz", g.Azz, c.Iz);
    check("Wz", g.Bzz, c.Wz);
    check("It", g.Ito + g.Itg, c.It);
  }
}

}  // namespace

namespace {

TEST(StdProfile, ProfileWithARadiusThatDoesNotFitGivesNoValuesAndSaysSoOnce) {
  TempDir dir;
  // IPE 300 with r = 150 mm: beside the 7.1 mm web the 150 mm flange reaches out
  // only 71.45 mm. Earlier the outline took a clamped radius and It the full one
  // (11,553 cm⁴ against 20.1); now the profile is refused.
  const std::string std = dir.file("std.qzw");
  WriteFile(std,
            "<profildb><folder name='IPE'>"
            "<profile name='IPE 300' typ='0' h='300' b='150' tw='7.1' tf='10.7' r='150'/>"
            "<profile name='IPE 300 ok' typ='0' h='300' b='150' tw='7.1' tf='10.7' r='15'/>"
            "</folder></profildb>");
  grum::test::RecordMessages messages;
  CStdProfile lib(std, dir.file("userProfil.qzw"));
  int s, p;
  lib.FindProfile("IPE", "IPE 300", &s, &p);
  ASSERT_GE(p, 0);
  QSWdefGqs g;
  g.A = -1;
  g.Ito = -1;
  lib.GetSectionData(s, p, &g, nullptr, nullptr);
  EXPECT_EQ(g.A, -1);  // untouched: no values of some other section
  EXPECT_EQ(g.Ito, -1);
  EXPECT_EQ(lib.GetProfileType(s, p), -1);
  std::vector<double> y, z;
  std::vector<int> kinds;
  lib.GetOutline(s, p, y, z, kinds);
  EXPECT_TRUE(y.empty());
  ASSERT_EQ(messages.count(), 1u);  // three queries, one message
  const std::string text = messages.texts()[0];
  EXPECT_NE(text.find("'IPE 300'"), std::string::npos) << text;
  EXPECT_NE(text.find("r = 150 mm"), std::string::npos) << text;
  // Its neighbour with the published r = 15 mm is as it was: It by the rolled formula, 20.1 cm⁴.
  lib.FindProfile("IPE", "IPE 300 ok", &s, &p);
  lib.GetSectionData(s, p, &g, nullptr, nullptr);
  EXPECT_NEAR(g.Ito, 20.1, 0.05);
  EXPECT_EQ(messages.count(), 1u);
}

TEST(StdProfile, WallLineProfilesTypedByShapeWithClosedCellTorsion) {
  TempDir dir;
  const std::string user = dir.file("userProfil.qzw");
  // A channel (web 0.5, flanges 1 reaching to +y) and the RHS 200 x 100 x 8 on its mid-line.
  WriteFile(user,
            "<profildb><folder name='Eigene'>"
            "<profile name='U'>"
            "<wline y1='0' z1='-10' y2='0' z2='10' t1='0.5' t2='0.5'/>"
            "<wline y1='0' z1='-10' y2='8' z2='-10' t1='1' t2='1'/>"
            "<wline y1='0' z1='10' y2='8' z2='10' t1='1' t2='1'/></profile>"
            "<profile name='RHS'>"
            "<wline y1='-4.6' z1='-9.6' y2='4.6' z2='-9.6' t1='0.8' t2='0.8'/>"
            "<wline y1='4.6' z1='-9.6' y2='4.6' z2='9.6' t1='0.8' t2='0.8'/>"
            "<wline y1='4.6' z1='9.6' y2='-4.6' z2='9.6' t1='0.8' t2='0.8'/>"
            "<wline y1='-4.6' z1='9.6' y2='-4.6' z2='-9.6' t1='0.8' t2='0.8'/></profile>"
            "</folder></profildb>");
  CStdProfile lib(ShippedDatabase(), user);
  int s, p;
  lib.FindProfile("Eigene", "U", &s, &p);
  EXPECT_EQ(lib.GetProfileType(s, p), kPtypChannel);  // not a rolled I (type 0)
  QSWdefGqs g;
  lib.GetSectionData(s, p, &g, nullptr, nullptr);
  // So It is the open section's sum of L t³ / 3, not the I section's formula.
  EXPECT_NEAR(g.Ito, 20 * 0.125 / 3 + 2 * 8 * 1.0 / 3, 1e-12);
  EXPECT_EQ(g.Itg, 0);

  lib.FindProfile("Eigene", "RHS", &s, &p);
  EXPECT_EQ(lib.GetProfileType(s, p), kPtypRectHollow);
  lib.GetSectionData(s, p, &g, nullptr, nullptr);
  // Hand calculation: Am = 9.2 · 19.2 = 176.64 cm², s = 56.8 cm,
  // Itg = 4 · 176.64² · 0.8 / 56.8 = 1757.8 cm⁴, Ito = 56.8 · 0.8³ / 3 = 9.69 cm⁴.
  EXPECT_NEAR(g.Itg, 4 * 176.64 * 176.64 * 0.8 / 56.8, 1e-6);
  EXPECT_NEAR(g.Ito, 56.8 * 0.512 / 3, 1e-9);
  // The profile's XML and the value table carry it: It = Ito + Itg.
  const RDoc doc = RIDOZ_CreateDoc("root");
  const RElem e = RIDOZ_AddChildElement(RIDOZ_GetRootElement(doc), "p");
  lib.WriteProfileXML(s, p, e);
  EXPECT_NEAR(RIDOZ_GetDouble(e, "Itg"), 1757.8, 0.1);
  RIDOZ_CloseDoc(doc);
  grum::profiles::InstallStdProfileLibrary();
  std::vector<std::string> labels, symbols, units;
  std::vector<double> values;
  lib.GetSectionValueTable(s, p, labels, symbols, values, units);
  ASSERT_EQ(values.size(), 17u);
  EXPECT_NEAR(values[11], 1757.8 + 9.69, 0.1);
}

TEST(StdProfile, TwoProfilesOfOneNameInAFolderAreOneProfileWithAMessage) {
  TempDir dir;
  const std::string std = dir.file("std.qzw");
  // Two "HEA 100" (the second in other letter case and other dimensions) and a folder twice.
  WriteFile(std,
            "<profildb><folder name='HEA'>"
            "<profile name='HEA 100' typ='0' h='96' b='100' tw='5' tf='8' r='12'/>"
            "<profile name='hea 100' typ='0' h='500' b='300' tw='12' tf='23' r='27'/>"
            "<profile name='HEA 120' typ='0' h='114' b='120' tw='5' tf='8' r='12'/>"
            "</folder><folder name='HEA'><profile name='X' typ='0' h='96' b='100' tw='5' tf='8' r='12'/></folder>"
            "</profildb>");
  grum::test::RecordMessages messages;
  CStdProfile lib(std, dir.file("userProfil.qzw"));
  std::vector<std::string> series, names;
  lib.GetSeriesNames(series);
  EXPECT_EQ(series, std::vector<std::string>{"HEA"});
  int s, p;
  lib.FindProfile("HEA", "HEA 100", &s, &p);
  lib.GetProfileNames(s, names, -1);
  EXPECT_EQ(names, (std::vector<std::string>{"HEA 100", "HEA 120"}));
  EXPECT_EQ(p, 0);
  // Its values are those of the profile listed: A of the 96 x 100 section (21.24 cm²).
  QSWdefGqs g;
  lib.GetSectionData(s, p, &g, nullptr, nullptr);
  EXPECT_NEAR(g.A, 2 * 10 * 0.8 + (9.6 - 1.6) * 0.5 + (4 - M_PI) * 1.44, 1e-4);
  ASSERT_EQ(messages.count(), 1u);
  const std::string text = messages.texts()[0];
  EXPECT_NE(text.find("Profil '\\HEA\\hea 100'"), std::string::npos) << text;
  EXPECT_NE(text.find("Ordner '\\HEA'"), std::string::npos) << text;
  // A reload (the user database changed) reads the same file again and says nothing more.
  WriteFile(dir.file("userProfil.qzw"), "<profildb><folder name='E'><profile name='E1' typ='0' h='100' b='50' "
                                        "tw='5' tf='8'/></folder></profildb>");
  EXPECT_TRUE(lib.ProfileExists("E", "E1"));
  EXPECT_TRUE(lib.ProfileExists("HEA", "HEA 120"));
  EXPECT_EQ(messages.count(), 1u);

  // Adding a profile under a name the folder holds is refused.
  const int db = DEZ_DB_Open(std, 2);
  const int sec = DEZ_PRO_Create();
  ASSERT_TRUE(grum::section::AddRolledSection(sec, {0, 100, 100, 5, 8, 12, 0}));
  EXPECT_EQ(DEZ_DB_AddProject(db, "\\HEA\\HEA 120", sec), -1);
  EXPECT_EQ(DEZ_DB_AddProject(db, "\\HEA\\Hea 120", sec), -1);
  EXPECT_EQ(DEZ_DB_AddProject(db, "\\HEA\\HEA 140", sec), 0);
  DEZ_PRO_Delete(sec);
  DEZ_DB_Close(db);
}

TEST(StdProfile, FoldersWithoutAUsableNameAreLeftOutWithOneMessage) {
  TempDir dir;
  const std::string std = dir.file("std.qzw");
  // No name, a name of separators only (each listed its own folder again, without end), a name
  // with a separator that would be read as the folder "IPE" (its profiles then listed twice),
  // and the folders beside them that load as before.
  WriteFile(std,
            "<profildb>"
            "<folder/>"
            "<folder name='IPE'><profile name='IPE 100' typ='0' h='100' b='55' tw='4.1' tf='5.7' r='7'/>"
            "<folder name='\\'><profile name='P' typ='0' h='100' b='50' tw='5' tf='8' r='6'/></folder></folder>"
            "<folder name='IPE/'><profile name='IPE 120' typ='0' h='120' b='64' tw='4.4' tf='6.3' r='7'/></folder>"
            "<folder name='\\/\\'><folder/></folder>"
            "<folder name='HEA'><profile name='HEA 100' typ='0' h='96' b='100' tw='5' tf='8' r='12'/></folder>"
            "</profildb>");
  grum::test::RecordMessages messages;
  CStdProfile lib(std, dir.file("userProfil.qzw"));
  std::vector<std::string> series, names;
  lib.GetSeriesNames(series);
  EXPECT_EQ(series, (std::vector<std::string>{"IPE", "HEA"}));
  lib.GetProfileNamesOfSeries("IPE", names, -1);
  EXPECT_EQ(names, std::vector<std::string>{"IPE 100"});
  EXPECT_TRUE(lib.ProfileExists("HEA", "HEA 100"));
  ASSERT_EQ(messages.count(), 1u);
  const std::string text = messages.texts()[0];
  for (const char* entry : {"Ordner '\\'", "Ordner '\\IPE\\\\'", "Ordner '\\IPE/'", "Ordner '\\\\/\\'"})
    EXPECT_NE(text.find(entry), std::string::npos) << entry << " in " << text;
  EXPECT_EQ(text.find("mehrfach"), std::string::npos) << text;
  // A reload reads the same file again and says nothing more.
  WriteFile(dir.file("userProfil.qzw"), "<profildb><folder name='E'><profile name='E1' typ='0' h='100' b='50' "
                                        "tw='5' tf='8'/></folder></profildb>");
  EXPECT_TRUE(lib.ProfileExists("E", "E1"));
  EXPECT_EQ(messages.count(), 1u);

  // Names twice and a folder without a name in one file: one message with both.
  const std::string both = dir.file("both.qzw");
  WriteFile(both, "<profildb><folder name='A'/><folder name='a'/><folder name=''/></profildb>");
  CStdProfile other(both, dir.file("userProfil.qzw"));
  other.GetSeriesNames(series);
  ASSERT_EQ(messages.count(), 2u);
  EXPECT_NE(messages.texts()[1].find("Ordner '\\a'"), std::string::npos) << messages.texts()[1];
  EXPECT_NE(messages.texts()[1].find("Ordner '\\'"), std::string::npos) << messages.texts()[1];
}

TEST(StdProfile, MissingStandardDatabaseIsReportedOnce) {
  TempDir dir;
  grum::test::RecordMessages messages;
  const std::string user = dir.file("userProfil.qzw");
  WriteFile(user, "<profildb><folder name='Eigene'><profile name='E1' typ='0' h='100' b='50' tw='5' tf='8'/>"
                  "</folder></profildb>");
  CStdProfile lib(dir.file("fehlt/profil.qzw"), user);
  std::vector<std::string> series;
  lib.GetSeriesNames(series);
  EXPECT_EQ(series, std::vector<std::string>{"Eigene"});  // the user's profiles stay
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_NE(messages.texts()[0].find("fehlt/profil.qzw"), std::string::npos) << messages.texts()[0];
  // Further queries, and a reload after the user database changed, say nothing more.
  lib.GetSeriesNames(series);
  WriteFile(user, "<profildb><folder name='Eigene2'><profile name='E2' typ='0' h='100' b='50' tw='5' tf='8'/>"
                  "</folder></profildb>");
  EXPECT_TRUE(lib.ProfileExists("Eigene2", "E2"));
  EXPECT_EQ(messages.count(), 1u);
}

TEST(StdProfile, SectionCopiesAndSavesKeepGroupsParametersAndShape) {
  TempDir dir;
  const std::string path = dir.file("copy.qzw");
  // A wall-line section with a group and parameters survives the copy and the database.
  CIdxPro a;
  a.Create(false);
  DezWLine web;
  web.y1 = 0, web.z1 = -10, web.y2 = 0, web.z2 = 10, web.t1 = web.t2 = 0.5;
  DEZ_PRO_AddWLine(a.Handle(), web);
  DEZ_PRO_SetWLineGroup(a.Handle(), 0, 3);
  DezWLineParam param;
  param.p[1] = 2.5;
  DEZ_PRO_SetWLineParam(a.Handle(), 0, param);
  CIdxPro b;
  a.CopyTo(b);
  EXPECT_EQ(DEZ_PRO_GetWLineGroup(b.Handle(), 0), 3);
  DezWLineParam back;
  DEZ_PRO_GetWLineParam(b.Handle(), 0, &back);
  EXPECT_EQ(back.p[1], 2.5);
  ASSERT_TRUE(b.Save(path, "\\W\\Blech"));
  CIdxPro c;
  ASSERT_TRUE(c.Load(path, "W", "Blech"));
  EXPECT_EQ(DEZ_PRO_GetWLineGroup(c.Handle(), 0), 3);
  DEZ_PRO_GetWLineParam(c.Handle(), 0, &back);
  EXPECT_EQ(back.p[1], 2.5);

  // A rolled angle keeps its exact outline through copy, save (in its place) and load.
  CIdxPro angle;
  angle.Create(false);
  ASSERT_TRUE(grum::section::AddRolledSection(angle.Handle(), {kPtypAngle, 100, 100, 10, 10, 12, 6}));
  QSWdefGqs g0;
  ASSERT_TRUE(angle.GeneralValues(g0));
  CIdxPro copy;
  angle.CopyTo(copy);
  ASSERT_TRUE(copy.Save(path, "\\W\\Blech"));  // replaces the member, keeps its place
  CIdxPro loaded;
  ASSERT_TRUE(loaded.Load(path, "W", "Blech"));
  QSWdefGqs g1;
  ASSERT_TRUE(loaded.GeneralValues(g1));
  EXPECT_NEAR(g1.A, g0.A, 1e-9);
  EXPECT_NEAR(g1.Ayy, g0.Ayy, 1e-7);
  const int db = DEZ_DB_Open(path, 0);
  std::string name;
  EXPECT_EQ(DEZ_DB_GetFirstFolderMember(db, "\\W", name), 0);
  EXPECT_EQ(name, "Blech");
  EXPECT_EQ(DEZ_DB_GetNextFolderMember(db, name), -1);  // one member, not two
  DEZ_DB_Close(db);
  const int again = DEZ_DB_Open(path, 0);
  EXPECT_EQ(DEZ_DB_SetProject(again, "\\W\\Fehlt", loaded.Handle()), -1);
  DEZ_DB_Close(again);
}

}  // namespace

namespace {

TEST(ProfileHelpers, ValueTableOfHollowSectionsFromTheirOwnOutline) {
  grum::profiles::InstallStdProfileLibrary();
  TempDir dir;
  CStdProfile lib(ShippedDatabase(), dir.file("userProfil.qzw"));
  // EN 10219-2 RHS 50 x 30 x 3: Wpl,y = 6.57 cm³, Wpl,z = 4.58 cm³ (published); with S 235
  // Mpl = Wpl · 23.5 / 100 kNm, Npl = A · 23.5 kN, and the shear area A h / (b + h) (EN 1993-1-1 6.2.6(3) c).
  int s, p;
  lib.FindProfile("RHS", "RHS 50x30x3", &s, &p);
  std::vector<std::string> labels, symbols, units;
  std::vector<double> values;
  lib.GetSectionValueTable(s, p, labels, symbols, values, units);
  ASSERT_EQ(values.size(), 17u);
  EXPECT_NEAR(values[12], 6.57 * 23.5 / 100, 0.005 * 23.5 / 100);
  EXPECT_NEAR(values[13], 4.58 * 23.5 / 100, 0.005 * 23.5 / 100);
  EXPECT_NEAR(values[14], 4.21 * 23.5, 0.005 * 23.5);
  EXPECT_NEAR(values[16], values[0] * 5 / 8 * 23.5 / std::sqrt(3.0), 1e-9);
  EXPECT_NEAR(values[7], 50, 1e-9);  // h, mm
  // CHS 168.3 x 8: Wpl = (D³ - d³) / 6 = 206 cm³ (published), shear area 2 A / π.
  values.clear();
  lib.FindProfile("CHS", "CHS 168.3x8", &s, &p);
  lib.GetSectionValueTable(s, p, labels, symbols, values, units);
  ASSERT_EQ(values.size(), 17u);
  EXPECT_NEAR(values[12], 206 * 23.5 / 100, 0.5 * 23.5 / 100);
  EXPECT_NEAR(values[16], 2 * values[0] / M_PI * 23.5 / std::sqrt(3.0), 1e-9);
}

}  // namespace
