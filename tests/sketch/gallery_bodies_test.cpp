// Gallery pictures of the bolts (2D and 3D), the wall with soil, the turned
// block and the roller bodies, written into <build>/sketch_gallery for a
// person to look at; a few pixels probed where the bodies must be.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "geometry/conversions.h"
#include "platform/kurvex/kurvex2d.h"
#include "platform/kurvex/kurvex3d.h"
#include "reinforcement/profiles/stdprofile.h"
#include "sketch/blockwall.h"
#include "tests/output/text_probe.h"
#include "sketch/bolts.h"
#include "sketch/painter.h"
#include "sketch/polyfield.h"
#include "sketch/rollers.h"
#include "tests/sketch/picture.h"
#include "tests/support/testsupport.h"

namespace {

using grum::sketch::picture::Save;

class LibrarySource : public StdProfileOutlineSource {
 public:
  explicit LibrarySource(CStdProfile& lib) : lib_(lib) { prev_ = SetStdProfileOutlineSource(this); }
  ~LibrarySource() override { SetStdProfileOutlineSource(prev_); }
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

}  // namespace

TEST(BodiesGallery, Bolt2D) {
  SketchPainter p;
  p.InitDrawStylePair();
  CKurvex2D k(800, 500);
  p.SketchDrawFrame2D(&k, XY(-30, -60), XY(200, 60), 3, nullptr, true, false);
  // Two plates clamped by an M20 (kind 1) along +x and an M16 (kind 0) at 30 degrees.
  p.SetLine2D(&k, 0, 0);
  p.SetFill2D(&k, RGB(200, 220, 240), 0);
  p.DrawPolygon2D(&k, {XY(0, -40), XY(25, -40), XY(25, 40), XY(0, 40)});
  p.DrawPolygon2D(&k, {XY(25, -40), XY(50, -40), XY(50, 40), XY(25, 40)});
  DrawBolt2D(p, &k, 20, 1, 0, 0, 50, 0, 0.0);
  DrawBolt2D(p, &k, 16, 0, 110, -30, 110 + 40 * 0.8660254, -30 + 40 * 0.5, 0.0);
  FinishDrawing2D(&k);
  Save(k, "bolt_2d");
}

TEST(BodiesGallery, Bolt3D) {
  SketchPainter p;
  p.InitDrawStylePair();
  CKurvex3D k(700, 500);
  k.SetSketchConvention(true);
  ResetScene3D(&k, true, true, true);
  SetBackground3D(&k, -1);
  p.SetLineColor3D(&k, RGB(150, 150, 160), true);
  DrawBolt3D(p, &k, 20, 1, XYZ(0, 0, 0), XYZ(50, 0, 0), 0.0);
  p.SetLineColor3D(&k, RGB(190, 140, 60), true);
  DrawBolt3D(p, &k, 36, 0, XYZ(0, 60, 0), XYZ(0, 120, 0), 0.0);
  FinishDrawing3D(&k);
  Save(k, "bolt_3d");
  EXPECT_GT(k.ProjectedShapes().size(), 200u);
}

TEST(BodiesGallery, WallWithSoil) {
  CKurvex2D k2(600, 400);
  CKurvex3D k(800, 600);
  k.SetSketchConvention(true);
  DrawWallSoilSection3D(&k, &k2, 300, 200, 150, 0.05, 0.15, 5, 12.5, 30, true, true, 1);
  FinishDrawing3D(&k);
  Save(k, "wall_soil_3d");
  // The dimension figures ("1.50 m" of the lower layer, "2.00 m" of the
  // ground) and the load labels clear of each other, of every line and edge
  // (the loads' arrows among them) and of the faces in their own colour,
  // seen as the gallery shows them and from the front.
  std::vector<std::string> faults = textprobe::ProbeShapes("wall_soil_3d", k.ProjectedShapes());
  k.SetCamera(0.0, 0.0);
  Save(k, "wall_soil_front");
  for (const std::string& f : textprobe::ProbeShapes("wall_soil_front", k.ProjectedShapes())) faults.push_back(f);
  for (const std::string& f : faults) ADD_FAILURE() << f;
}

TEST(BodiesGallery, RotatedBlockAndSteppedBodies) {
  SketchPainter p;
  p.InitDrawStylePair();
  CKurvex3D k(800, 600);
  k.SetSketchConvention(true);
  ResetScene3D(&k, true, true, true);
  SetBackground3D(&k, -1);
  p.SetTextSize3D(&k, 0.3f, 10);
  p.SetLineColor3D(&k, RGB(120, 160, 200), true);
  DrawRotatedBlock3D(p, &k, XYZ(0, 0, 0), XYZ(0, 3, 0), -0.5, 4, 2, 0.6, 1, "4.00", 1, "3.00", 1, "2.00");
  p.SetLineColor3D(&k, RGB(200, 120, 60), true);
  DrawSteppedRoundBody3D(p, &k, XYZ(6, 0, 0), XYZ(6, 4, 0), 0.4f, 1.2f, 24, 10);
  DrawSteppedRectBody3D(p, &k, XYZ(8, 0, 0), XYZ(8, 4, 0), 0.5f, 0.3f, 1.0f, 10);
  FinishDrawing3D(&k);
  Save(k, "block_and_stepped_3d");
}

TEST(BodiesGallery, Rollers) {
  grum::test::TempDir dir;
  const std::string user = dir.file("userProfil.qzw");
  grum::test::WriteFile(user,
                        "<profildb><folder name='Rollen'>"
                        "<profile name='R1' typ='0' h='120' b='90' tw='6' tf='10' r='6'/>"
                        "<profile name='R1 rolle' typ='0' h='160' b='60' tw='6' tf='10' r='6'/>"
                        "</folder><folder name='Spurkranz'>"
                        "<profile name='S1' typ='0' h='200' b='80' tw='6' tf='10' r='6'/>"
                        "<profile name='S1 rolle' typ='0' h='150' b='50' tw='6' tf='10' r='6'/>"
                        "</folder></profildb>");
  CStdProfile lib(grum::test::SourcePath("resources/share/profiles/profil.qzw"), user);
  LibrarySource source(lib);
  CKurvex3D k(800, 500);
  k.SetSketchConvention(true);
  ResetScene3D(&k, true, true, true);
  SetBackground3D(&k, -1);
  CPolyField roller(&k, RGB(90, 130, 200), true);
  ASSERT_EQ(SetRoller(roller, XYZ(0, 0, 0), "R1", 24, 10.0), 78);
  roller.Draw(nullptr, false, false);
  CPolyField wheel(&k, RGB(200, 90, 60), true);
  ASSERT_EQ(SetFlangedWheel(wheel, XYZ(25, 0, 0), "S1", 24, 10.0), 52);
  wheel.Draw(nullptr, false, false);
  FinishDrawing3D(&k);
  Save(k, "rollers_3d");
}
