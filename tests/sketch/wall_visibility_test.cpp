// The masonry wall in 3D seen from the sketch camera, probed in its PNG and
// its SVG: every stone's side towards the viewer shows the stone's colour at
// its centre, and the core set back behind the stones shows only in the
// joints; the stones are laid out here from the bond pattern and placed as
// the wall's plane table places them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "geometry/conversions.h"
#include "platform/kurvex/kurvex3d.h"
#include "sketch/masonry.h"
#include "sketch/painter.h"
#include "tests/platform/picture_probe.h"
#include "tests/sketch/picture.h"

namespace probe = grum::test::probe;

TEST(WallVisibility, EveryStoneInFrontOfTheCoreShowsItsOwnColour) {
  // A wall in the yz plane: 0.6 thick along x, 2.5 high, 4 deep; courses
  // 0.5 high, stones 1 long, joints 0.1, the core 0.075 behind every face.
  CKurvex3D k(900, 700);
  k.SetSketchConvention(true);
  ResetScene3D(&k, true, true, true);
  SetBackground3D(&k, -1);
  grum::sketch::DrawMasonryWallWithOpening3D(&k, XY(0, 0), XY(0.6, 2.5), 0, -4, XY(0, 0), XY(0, 0), RGB(200, 60, 40),
                                             RGB(120, 120, 120), 0.5, XYZ(0, 1, 1), 1, 0.1, -1, false);
  FinishDrawing3D(&k);
  grum::sketch::picture::Save(k, "masonry_wall_3d_yz_fine");
  const grum::kurvex::Frame f = grum::sketch::picture::Frame3D(k);
  // The sketch camera: from the front (+z), 30 degrees to the right, 25 up.
  const double az = 30 * M_PI / 180, el = 25 * M_PI / 180;
  const double e[3] = {std::sin(az) * std::cos(el), std::sin(el), std::cos(az) * std::cos(el)};
  const double rl = std::hypot(e[2], e[0]);
  const double r[3] = {e[2] / rl, 0.0, -e[0] / rl};
  const double u[3] = {e[1] * r[2] - e[2] * r[1], e[2] * r[0] - e[0] * r[2], e[0] * r[1] - e[1] * r[0]};
  auto X = [&](double x, double y, double z) { return f.DevX(x * r[0] + y * r[1] + z * r[2]); };
  auto Y = [&](double x, double y, double z) { return f.DevY(x * u[0] + y * u[1] + z * u[2]); };
  const probe::Png png(k.RenderPng(96));
  const std::string svg = k.RenderSvg();
  // Stones (u1, w1)-(u2, w2) of the pattern (2.5, -4)-(0, 0): y from u1 to
  // u2, z from w1 to w2, the full thickness in x; the side x = 0.6 faces the viewer.
  const XYPairVector stones = grum::sketch::SketchBrickBondRects(2.5, -4, 0, 0, 0.5, 1, 0.1);
  ASSERT_GT(stones.size(), 20u);
  int probed = 0;
  for (const XYPair& s : stones) {
    const double y = (s.p1.x + s.p2.x) / 2, z = (s.p1.y + s.p2.y) / 2;
    if (std::fabs(s.p2.x - s.p1.x) < 0.2 || std::fabs(s.p2.y - s.p1.y) < 0.2) continue;  // slivers at the ends
    ++probed;
    const std::uint32_t p = png.At(X(0.6, y, z), Y(0.6, y, z)), v = probe::SvgColourAt(svg, X(0.6, y, z), Y(0.6, y, z));
    EXPECT_TRUE(probe::Reddish(p)) << "stone at y " << y << ", z " << z << std::hex << " PNG " << p;
    EXPECT_TRUE(probe::Reddish(v)) << "stone at y " << y << ", z " << z << std::hex << " SVG " << v;
  }
  EXPECT_GT(probed, 20);
}
