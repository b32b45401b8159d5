// Roller bodies from the standard-profile library: the pieces' lengths and
// diameters are the extents of the profiles' outlines as the library gives
// them, counts, scale, and missing profiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "geometry/conversions.h"
#include "platform/kurvex/kurvex3d.h"
#include "reinforcement/profiles/profilehelpers.h"
#include "reinforcement/profiles/stdprofile.h"
#include "sketch/polyfield.h"
#include "sketch/rollers.h"
#include "tests/support/testsupport.h"

namespace {

// The library's own profiles behind the outline hook, over the shipped
// database and a user database with the two roller series.
class RollerLibrarySource : public StdProfileOutlineSource {
 public:
  explicit RollerLibrarySource(CStdProfile& lib) : lib_(lib) { prev_ = SetStdProfileOutlineSource(this); }
  ~RollerLibrarySource() override { SetStdProfileOutlineSource(prev_); }
  void FindProfile(const std::string& series, const std::string& profile, int& s, int& p) override {
    s = p = -1;
    lib_.FindProfile(series, profile, &s, &p);
  }
  void GetOutlinePoints(int s, int p, std::vector<double>& xs, std::vector<double>& ys, int n) override {
    lib_.GetOutlinePoints(s, p, xs, ys, n);
  }

 private:
  CStdProfile& lib_;
  StdProfileOutlineSource* prev_ = nullptr;
};

const char* kUserDb =
    "<profildb>"
    "<folder name='Rollen'>"
    "<profile name='R1' typ='0' h='120' b='90' tw='6' tf='10' r='6'/>"
    "<profile name='R1 rolle' typ='0' h='160' b='60' tw='6' tf='10' r='6'/>"
    "</folder>"
    "<folder name='Spurkranz'>"
    "<profile name='S1' typ='0' h='200' b='80' tw='6' tf='10' r='6'/>"
    "<profile name='S1 rolle' typ='0' h='150' b='50' tw='6' tf='10' r='6'/>"
    "</folder>"
    "</profildb>";

// Extent in mm of a profile's outline straight from the library (cm there).
void LibraryExtent(CStdProfile& lib, const std::string& series, const std::string& name, double& w, double& h) {
  int s = -1, p = -1;
  lib.FindProfile(series, name, &s, &p);
  ASSERT_GE(p, 0) << name;
  std::vector<double> xs, ys;
  lib.GetOutlinePoints(s, p, xs, ys, 3);
  ASSERT_FALSE(xs.empty());
  w = 10 * (*std::max_element(xs.begin(), xs.end()) - *std::min_element(xs.begin(), xs.end()));
  h = 10 * (*std::max_element(ys.begin(), ys.end()) - *std::min_element(ys.begin(), ys.end()));
}

struct Piece {
  double x0, x1, r;
};
// Extent along x and the largest distance from the x axis through the centre.
Piece PieceOf(const PolygonList& all, std::size_t first, std::size_t count, const XYZ& c) {
  Piece p{1e300, -1e300, 0};
  for (std::size_t i = first; i < first + count; ++i)
    for (const XYZ& q : all[i]) {
      p.x0 = std::min(p.x0, q.x), p.x1 = std::max(p.x1, q.x);
      p.r = std::max(p.r, std::hypot(q.y - c.y, q.z - c.z));
    }
  return p;
}

}  // namespace

TEST(RollerBodies, SectionsAreTheProfilesOutlines) {
  grum::test::TempDir dir;
  const std::string user = dir.file("userProfil.qzw");
  grum::test::WriteFile(user, kUserDb);
  CStdProfile lib(grum::test::SourcePath("resources/share/profiles/profil.qzw"), user);
  RollerLibrarySource source(lib);
  double w1, h1, w2, h2;
  LibraryExtent(lib, "Rollen", "R1", w1, h1);
  LibraryExtent(lib, "Rollen", "R1 rolle", w2, h2);
  // An I section's outline spans its flange width across x and its depth across y.
  EXPECT_NEAR(w1, 90, 1e-9);
  EXPECT_NEAR(h2, 160, 1e-9);

  CKurvex3D k;
  CPolyField roller(&k);
  const XYZ c(5, 1, -2);
  const int n = 12;
  ASSERT_EQ(SetRoller(roller, c, "R1", n, 10.0), 3 * (n + 2));
  const PolygonList& all = roller.Polygons();
  const Piece body = PieceOf(all, 0, n + 2, c), left = PieceOf(all, n + 2, n + 2, c),
              right = PieceOf(all, 2 * (n + 2), n + 2, c);
  // Running body: the "rolle" profile's width long, its height across.
  EXPECT_NEAR(body.x0, c.x - w2 / 20, 1e-12);
  EXPECT_NEAR(body.x1, c.x + w2 / 20, 1e-12);
  EXPECT_NEAR(2 * body.r, h2 / 10, 1e-12);
  // Side pieces from the whole profile's ends to the body's ends.
  EXPECT_NEAR(left.x0, c.x - w1 / 20, 1e-12);
  EXPECT_NEAR(left.x1, c.x - w2 / 20, 1e-12);
  EXPECT_NEAR(right.x1, c.x + w1 / 20, 1e-12);
  EXPECT_NEAR(right.x0, c.x + w2 / 20, 1e-12);
  EXPECT_NEAR(2 * left.r, h1 / 10, 1e-12);
  EXPECT_NEAR(2 * right.r, h1 / 10, 1e-12);

  CPolyField wheel(&k);
  ASSERT_EQ(SetFlangedWheel(wheel, c, "S1", n, 1.0), 2 * (n + 2));
  double fw1, fh1, fw2, fh2;
  LibraryExtent(lib, "Spurkranz", "S1", fw1, fh1);
  LibraryExtent(lib, "Spurkranz", "S1 rolle", fw2, fh2);
  const Piece wb = PieceOf(wheel.Polygons(), 0, n + 2, c), flange = PieceOf(wheel.Polygons(), n + 2, n + 2, c);
  EXPECT_NEAR(wb.x1 - wb.x0, fw2, 1e-9);
  EXPECT_NEAR(2 * wb.r, fh2, 1e-9);
  EXPECT_NEAR(flange.x0, c.x - fw1 / 2, 1e-9);
  EXPECT_NEAR(2 * flange.r, fh1, 1e-9);
  // The extents are those of the library's section helper.
  double sw = 0, sh = 0;
  EXPECT_TRUE(StdProfileOutlineExtent("Spurkranz", "S1", sw, sh));
  EXPECT_NEAR(sw, fw1, 1e-9);
  EXPECT_NEAR(sh, fh1, 1e-9);
}

TEST(RollerBodies, MissingProfilesScaleAndCounts) {
  grum::test::TempDir dir;
  CStdProfile lib(grum::test::SourcePath("resources/share/profiles/profil.qzw"), dir.file("userProfil.qzw"));
  RollerLibrarySource source(lib);
  CKurvex3D k;
  CPolyField r(&k);
  const XYZ c(1, 2, 3);
  // Neither profile exists: the counts stand, every point at the centre.
  EXPECT_EQ(SetRoller(r, c, "nichts", 12, 1.0), 42);
  for (const auto& f : r.Polygons())
    for (const XYZ& q : f) {
      EXPECT_NEAR(q.x, 1, 1e-12);
      EXPECT_NEAR(q.y, 2, 1e-12);
      EXPECT_NEAR(q.z, 3, 1e-12);
    }
  EXPECT_EQ(SetFlangedWheel(r, c, "nichts", 12, 1.0), 28);
  EXPECT_EQ(SetRoller(r, c, "nichts", 0, 1.0), 6);  // two empty caps a piece
  const std::size_t before = r.Polygons().size();
  EXPECT_EQ(SetRoller(r, c, "nichts", 12, 0.0), 0);
  EXPECT_EQ(r.Polygons().size(), before);
  // The shipped IPE series through the same path: an IPE 200 is 100 wide, 200 high.
  double w = 0, h = 0;
  ASSERT_TRUE(StdProfileOutlineExtent("IPE", "IPE 200", w, h));
  EXPECT_NEAR(w, 100, 1e-9);
  EXPECT_NEAR(h, 200, 1e-9);
  EXPECT_FALSE(StdProfileOutlineExtent("IPE", "IPE 201", w, h));
  EXPECT_EQ(w, 0);
}
