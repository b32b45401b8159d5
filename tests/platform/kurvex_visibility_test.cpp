// Hidden surfaces of the 3D device, probed in the finished pictures (PNG and
// SVG): a body in front hides the body behind it whatever order they were
// drawn in and whatever their depth in the middle, lines and texts behind a
// face are hidden by it, lines in front of it are not, and a face cut by
// another face's plane shows no seam. Points are placed with a camera
// computed here from its two angles, not read back from the device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/kurvex/kurvex3d.h"
#include "platform/kurvex/render.h"
#include "tests/platform/picture_probe.h"

using namespace grum::test::probe;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Where a world point of a sketch scene lands: the sketch camera turned by
// azimuth and elevation, y up, the picture fitted as the device fits it.
struct Camera {
  double r[3], u[3];
  grum::kurvex::Frame f;
  Camera(const CKurvex3D& k, double azDeg, double elDeg) {
    const double az = azDeg * kPi / 180, el = elDeg * kPi / 180;
    const double e[3] = {std::sin(az) * std::cos(el), std::sin(el), std::cos(az) * std::cos(el)};
    const double rl = std::hypot(e[2], e[0]);
    r[0] = e[2] / rl, r[1] = 0.0, r[2] = -e[0] / rl;  // (0, 1, 0) x eye
    u[0] = e[1] * r[2] - e[2] * r[1], u[1] = e[2] * r[0] - e[0] * r[2], u[2] = e[0] * r[1] - e[1] * r[0];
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

// A box [x0, x1] x [y0, y1] x [z0, z1] as a sketch prism: its outline sent
// as (-x, y), from the higher to the lower z.
void Box(CKurvex3D& k, int colour, double x0, double x1, double y0, double y1, double z0, double z1) {
  k.Method16(colour, 0, "", 0, 0.0f);
  const float o[8] = {static_cast<float>(-x0), static_cast<float>(y0), static_cast<float>(-x1),
                      static_cast<float>(y0),  static_cast<float>(-x1), static_cast<float>(y1),
                      static_cast<float>(-x0), static_cast<float>(y1)};
  const int h = k.Method5(4, o);
  const float top[3] = {0, 0, static_cast<float>(z1)}, bottom[3] = {0, 0, static_cast<float>(z0)};
  k.Method6(top, bottom, h, h, 0.0f);
}

CKurvex3D& Scene(CKurvex3D& k) {
  k.SetSketchConvention(true);
  k.Method23(1, 1, 1);
  k.Method12(RGB(255, 255, 255));
  return k;
}

}  // namespace

TEST(DeviceVisibility, CubeInFrontOfACubeHidesItInPngAndSvg) {
  // The front cube is drawn first; seen straight from the front and from the
  // sketch camera's corner, it hides the part of the cube behind it.
  for (double az : {0.0, 30.0}) {
    CKurvex3D k(600, 600);
    Scene(k);
    Box(k, RGB(220, 30, 30), 1, 3, 1, 3, -1, 1);   // in front
    Box(k, RGB(30, 30, 220), 0, 2, 0, 2, -6, -4);  // behind
    k.SetCamera(az, az == 0.0 ? 0.0 : 25.0);
    const Camera c(k, az, az == 0.0 ? 0.0 : 25.0);
    const std::string png = k.RenderPng(96), svg = k.RenderSvg();
    // The front cube's face towards the viewer, over the cube behind, and a
    // corner of the cube behind that nothing covers.
    const double fx = c.X(1.5, 1.5, 1), fy = c.Y(1.5, 1.5, 1);
    const double bx = c.X(0.3, 1.7, -4), by = c.Y(0.3, 1.7, -4);
    EXPECT_TRUE(Reddish(PngPixel(png, fx, fy))) << az << std::hex << " " << PngPixel(png, fx, fy);
    EXPECT_TRUE(Reddish(SvgColourAt(svg, fx, fy))) << az << std::hex << " " << SvgColourAt(svg, fx, fy);
    EXPECT_TRUE(Bluish(PngPixel(png, bx, by))) << az << std::hex << " " << PngPixel(png, bx, by);
    EXPECT_TRUE(Bluish(SvgColourAt(svg, bx, by))) << az << std::hex << " " << SvgColourAt(svg, bx, by);
  }
}

TEST(DeviceVisibility, SmallBodyInFrontOfALongOneWhoseMiddleIsNearer) {
  // A wall 20 long in depth, its middle nearer the viewer than a small cube
  // standing in front of its far part: the cube shows, and so does the wall
  // beside it.
  CKurvex3D k(800, 600);
  Scene(k);
  Box(k, RGB(30, 30, 220), 0, 1, -3, 3, -10, 10);
  Box(k, RGB(220, 30, 30), 1.5, 2.5, 0, 1, -6, -5);
  k.SetCamera(30.0, 25.0);
  const Camera c(k, 30.0, 25.0);
  const std::string png = k.RenderPng(96), svg = k.RenderSvg();
  const double cx = c.X(2.5, 0.5, -5.5), cy = c.Y(2.5, 0.5, -5.5);  // the cube's side towards +x
  EXPECT_TRUE(Reddish(PngPixel(png, cx, cy))) << std::hex << PngPixel(png, cx, cy);
  EXPECT_TRUE(Reddish(SvgColourAt(svg, cx, cy))) << std::hex << SvgColourAt(svg, cx, cy);
  const double wx = c.X(1, 0, 5), wy = c.Y(1, 0, 5);  // the wall's side, near end
  EXPECT_TRUE(Bluish(PngPixel(png, wx, wy))) << std::hex << PngPixel(png, wx, wy);
  EXPECT_TRUE(Bluish(SvgColourAt(svg, wx, wy))) << std::hex << SvgColourAt(svg, wx, wy);
}

TEST(DeviceVisibility, LinesAndTextsBehindAFaceAreHiddenInFrontTheyShow) {
  CKurvex3D k(600, 600);
  Scene(k);
  k.Method16(RGB(40, 170, 40), 0, "", 0, 0.5f);
  const float face[12] = {0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 4, 0};
  k.DrawPolygonPtr(4, face, 1);
  k.Method16(0, 0, "", 0, 0.5f);
  const float behind[6] = {-1, 2, -1, 5, 2, -1}, front[6] = {3, -1, 1, 3, 5, 1};
  k.Method2(2, behind);
  k.Method2(2, front);
  const float textAt[3] = {0.3f, 0.8f, -1};
  k.Method17(textAt, "XXXXXXXX");
  k.SetCamera(0.0, 0.0);
  const Camera c(k, 0.0, 0.0);
  const std::string svg = k.RenderSvg();
  const Png png(k.RenderPng(96));
  const std::uint32_t faceColour = png.At(c.X(1, 3.5, 0), c.Y(1, 3.5, 0));
  EXPECT_TRUE(Greenish(faceColour)) << std::hex << faceColour;
  // Every pixel of the face left of the front line is the face's colour: the
  // line and the text behind it do not show through.
  int other = 0;
  for (double x = 0.2; x <= 2.8; x += 0.05)
    for (double y = 0.2; y <= 3.8; y += 0.05) other += png.At(c.X(x, y, 0), c.Y(x, y, 0)) != faceColour;
  EXPECT_EQ(other, 0);
  EXPECT_EQ(SvgColourAt(svg, c.X(1, 2, 0), c.Y(1, 2, 0)), faceColour) << "the line behind, in the SVG";
  // Beyond the face the line behind shows; the line in front crosses the face.
  EXPECT_LT(G(png.At(c.X(-0.5, 2, 0), c.Y(-0.5, 2, 0))), 160);
  EXPECT_LT(G(png.At(c.X(3, 2, 0), c.Y(3, 2, 0))), 160);
  EXPECT_EQ(SvgColourAt(svg, c.X(3, 2, 0), c.Y(3, 2, 0)), 0u);
}

TEST(DeviceVisibility, AFaceCutByAnotherPlaneShowsNoSeam) {
  // A plate crossed by a slab standing through it: the plate is cut in two
  // along the slab's plane, and the pixels along the cut that the slab does
  // not cover are the plate's colour, not lighter.
  CKurvex3D k(600, 600);
  Scene(k);
  Box(k, RGB(200, 200, 40), 0, 4, 0, 0.2, -4, 0);      // plate, y 0 .. 0.2
  Box(k, RGB(40, 40, 200), 1.9, 2.1, -1, 1, -6, -3);   // slab through its back part, x 1.9 .. 2.1
  k.SetCamera(30.0, 25.0);
  const Camera c(k, 30.0, 25.0);
  const Png png(k.RenderPng(96));
  const std::uint32_t top = png.At(c.X(1, 0.2, -0.5), c.Y(1, 0.2, -0.5));
  // The plate's top in front of the slab, where the slab's planes x = 1.9
  // and x = 2.1 cross it: one colour all over.
  int off = 0;
  for (double x = 0.3; x < 3.7; x += 0.05)
    for (double z = -0.3; z > -2.7; z -= 0.05) {
      const std::uint32_t p = png.At(c.X(x, 0.2, z), c.Y(x, 0.2, z));
      off += std::abs(R(p) - R(top)) + std::abs(G(p) - G(top)) + std::abs(B(p) - B(top)) > 6;
    }
  EXPECT_EQ(off, 0) << std::hex << top;
}

TEST(DeviceColours3D, FlagByteIsNoTransparency) {
  // The same red face in front of a blue one, with and without a flag byte:
  // the same opaque red.
  std::uint32_t seen[2] = {0, 0};
  for (int flagged = 0; flagged < 2; ++flagged) {
    CKurvex3D k(400, 400);
    Scene(k);
    k.Method16(RGB(30, 30, 220), 0, "", 0, 0.0f);
    const float back[12] = {0, 0, -2, 4, 0, -2, 4, 4, -2, 0, 4, -2};
    k.DrawPolygonPtr(4, back, 1);
    k.Method16(RGB(220, 30, 30) | (flagged ? 0x01000000 : 0), 0, "", 0, 0.0f);
    const float front[12] = {1, 1, 0, 3, 1, 0, 3, 3, 0, 1, 3, 0};
    k.DrawPolygonPtr(4, front, 1);
    k.SetCamera(0.0, 0.0);
    const Camera c(k, 0.0, 0.0);
    seen[flagged] = PngPixel(k.RenderPng(96), c.X(2, 2, 0), c.Y(2, 2, 0));
  }
  EXPECT_TRUE(Reddish(seen[1])) << std::hex << seen[1];
  EXPECT_EQ(seen[0], seen[1]);
}

TEST(DeviceColours3D, BlackBodyShowsItsShapeAndFlatFacesAreLitByTheirNormal) {
  // A black box from the sketch camera: its front, side and top differ and
  // none is black. Two flat polygons of one colour facing +z and +x differ.
  CKurvex3D k(600, 600);
  Scene(k);
  Box(k, 0, 0, 2, 0, 2, -2, 0);
  k.Method16(RGB(40, 170, 40), 0, "", 0, 0.0f);
  const float front[12] = {4, 0, 0, 6, 0, 0, 6, 2, 0, 4, 2, 0};
  const float side[12] = {7, 0, 0, 7, 0, -2, 7, 2, -2, 7, 2, 0};
  k.DrawPolygonPtr(4, front, 1);
  k.DrawPolygonPtr(4, side, 1);
  k.SetCamera(30.0, 25.0);
  const Camera c(k, 30.0, 25.0);
  const Png png(k.RenderPng(96));
  const std::uint32_t f = png.At(c.X(1, 1, 0), c.Y(1, 1, 0)), s = png.At(c.X(2, 1, -1), c.Y(2, 1, -1)),
                      t = png.At(c.X(1, 2, -1), c.Y(1, 2, -1));
  for (std::uint32_t p : {f, s, t}) EXPECT_GT(R(p), 25) << std::hex << p;
  EXPECT_NE(f, s);
  EXPECT_NE(f, t);
  EXPECT_NE(s, t);
  const std::uint32_t pf = png.At(c.X(5, 1, 0), c.Y(5, 1, 0)), ps = png.At(c.X(7, 1, -1), c.Y(7, 1, -1));
  EXPECT_TRUE(Greenish(pf)) << std::hex << pf;
  EXPECT_TRUE(Greenish(ps)) << std::hex << ps;
  EXPECT_NE(pf, ps) << "one flat colour whatever the face's direction";
}

TEST(DeviceColours3D, DimensionTakesTheStyleColourUnlessOneIsSet) {
  auto colours = [](bool set) {
    CKurvex3D k;
    Scene(k);
    if (set) k.Method19(RGB(128, 128, 128), 1, 2, 1.0f);
    k.Method16(RGB(192, 64, 64), 0, "", 0, 0.2f);
    const float p[3] = {0, 0, 0}, q[3] = {5, 0, 0}, r[3] = {0, 0.5f, 0}, d[3] = {5, 0, 0};
    k.Method18(p, q, r, d, "5.00");
    std::vector<int> out;
    for (const auto& s : k.ProjectedShapes()) out.push_back(s.color);
    return out;
  };
  const std::vector<int> own = colours(false), set = colours(true);
  ASSERT_FALSE(own.empty());
  for (int c : own) EXPECT_EQ(c, RGB(192, 64, 64));
  for (int c : set) EXPECT_EQ(c, RGB(128, 128, 128));
}
