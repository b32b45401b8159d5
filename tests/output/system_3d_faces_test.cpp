// The faces of the beam's bodies in the 3D drawing, probed in the rendered
// picture: every face a viewer looks at is drawn, also the faces of the
// notch of a T-beam (the top of a flange lying at the bottom). Points are
// placed with a camera computed here from the device's two angles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "beam/data/grumdata.h"
#include "output/draw/drawcolors.h"
#include "output/draw/system/system_drawing.h"
#include "platform/kurvex/kurvex3d.h"
#include "platform/kurvex/render.h"
#include "platform/kurvex/shapes.h"
#include "tests/beam/calc_test_util.h"
#include "tests/platform/picture_probe.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The beam drawing's camera: z down, the eye turned by azimuth and elevation.
struct BeamCamera {
  double r[3], u[3];
  grum::kurvex::Frame f;
  explicit BeamCamera(const CKurvex3D& k) {
    const grum::kurvex::Camera c;
    const double az = c.azimuthDeg * kPi / 180, el = c.elevationDeg * kPi / 180;
    const double eye[3] = {std::sin(az) * std::cos(el), -std::cos(az) * std::cos(el), -std::sin(el)};
    const double fwd[3] = {-eye[0], -eye[1], -eye[2]};
    // right = (0, 0, -1) x fwd, up = fwd x right
    const double rx = fwd[1], ry = -fwd[0];
    const double rl = std::hypot(rx, ry);
    r[0] = rx / rl, r[1] = ry / rl, r[2] = 0.0;
    u[0] = fwd[1] * r[2] - fwd[2] * r[1], u[1] = fwd[2] * r[0] - fwd[0] * r[2], u[2] = fwd[0] * r[1] - fwd[1] * r[0];
    // Fitted as the device fits its picture: the shapes' box and a margin.
    grum::kurvex::Box b;
    for (const auto& s : k.ProjectedShapes()) b.Add(grum::kurvex::ShapeBox(s));
    const double m = 0.04 * std::max(b.Width(), b.Height());
    b.Add(b.x0 - m, b.y0 - m);
    b.Add(b.x1 + m, b.y1 + m);
    f = grum::kurvex::FitFrame(b, k.Width(), k.Height(), true);
  }
  double X(double x, double y, double z) const { return f.DevX(x * r[0] + y * r[1] + z * r[2]); }
  double Y(double x, double y, double z) const { return f.DevY(x * u[0] + y * u[1] + z * u[2]); }
};

}  // namespace

// One field of 6 m, a T-beam of web 40 x 100 cm with a flange 120 x 30 cm,
// the flange at the top or at the bottom. From above and in front the
// viewer sees the flange's near overhang from above (flange at the bottom)
// and the web's near side (flange at the top): both must show the beam's
// colour, not the background.
TEST(DrawSystem3DFaces, TheFacesOfATBeamsNotchAreSeen) {
  struct Case {
    const char* name;
    int lage;
    double y, z;  // a point of the face that must be seen, in m (z down)
  };
  // Web 0.40 wide, flange 1.20: the near overhang from y = -0.60 to -0.20.
  const Case cases[] = {
      {"flange at the bottom: the top of its near overhang", 1, -0.40, 0.70},
      {"flange at the top: the near side of the web", 0, -0.20, 0.65},
  };
  ApplyDrawingColors(DefaultDrawingColors());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CGrumData g;
    grum::beam::testing::MakeCalcBeam(g, {6.0}, 40.0, 100.0);
    CGrumData::CQuer& q = g.Querschnitte[0];
    q.type = 1;
    q.lage = c.lage;
    q.flanschbreite = 120.0;
    q.flanschhoehe = 30.0;
    g.Lager.assign(2, CSupport());  // free ends: no support symbol in front of the body
    CKurvex3D k(800, 600);
    k.Method23(1, 1, 1);
    k.Method12(RGB(255, 255, 255));
    DrawSystem3D(g, &k);
    k.Redraw();
    const BeamCamera cam(k);
    const std::string png = k.RenderPng(96);
    for (double x : {1.5, 3.0, 4.5}) {
      const std::uint32_t px = grum::test::probe::PngPixel(png, cam.X(x, c.y, c.z), cam.Y(x, c.y, c.z));
      EXPECT_NE(px & 0xFFFFFFu, 0xFFFFFFu) << "background at x = " << x << " m";
    }
  }
}
