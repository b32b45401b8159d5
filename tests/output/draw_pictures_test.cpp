// Pictures for a person to look at: a result diagram of a two-span beam,
// a system drawing with every load and support symbol, a cross-section and a
// 3D view, written as PNG and SVG into the build folder
// (<build>/draw_pictures). The checks here are coarse (files complete, the
// diagram's colours where the moment curve puts them); the look is judged by
// eye.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "output/draw/c1tetris.h"
#include "output/draw/drawcolors.h"
#include "output/draw/result_diagram.h"
#include "platform/rtf/png_info.h"
#include "platform/kurvex/kurvex2d.h"
#include "platform/kurvex/kurvex3d.h"
#include "tests/support/testsupport.h"

namespace {

std::string PictureDir() {
  const std::filesystem::path dir = std::filesystem::path(GRUM_BINARY_DIR) / "draw_pictures";
  std::filesystem::create_directories(dir);
  return dir.string();
}

void Save(const CKurvex2D& g, const std::string& name) {
  const std::string base = PictureDir() + "/" + name;
  ASSERT_TRUE(g.SaveAsPng(base + ".png", 150));
  ASSERT_TRUE(g.SaveAsSvg(base + ".svg"));
  grum::rtf::PngInfo info;
  EXPECT_TRUE(grum::rtf::ReadPngInfo(grum::test::ReadFile(base + ".png"), &info));
  EXPECT_NE(grum::test::ReadFile(base + ".svg").find("</svg>"), std::string::npos);
}

// Bending moment of a continuous beam over two equal spans l under a
// uniform load q (support moment -q l^2 / 8, field maximum 9/128 q l^2 at
// 3/8 l), sampled as the system drawing builds a curve: two points per bar
// part, the field extremes marked.
CResultCurve TwoSpanMoment(double q, double l, int parts) {
  CResultCurve c;
  c.type = 0;
  c.title = "Biegemoment My";
  c.unit = "kNm";
  c.nDigits = 2;
  auto m = [&](double x) {
    const double u = x <= l ? x : 2 * l - x;  // symmetric
    return 3.0 / 8.0 * q * l * u - q * u * u / 2.0;
  };
  for (int f = 0; f < 2; ++f) {
    std::size_t first = c.values.size() / 2;
    for (int p = 0; p < parts; ++p) {
      for (int e = 0; e < 2; ++e) {
        const double x = f * l + (p + e) * l / parts;
        c.values.push_back(static_cast<float>(x));
        c.values.push_back(static_cast<float>(m(x)));
        c.poi.push_back(0);
      }
    }
    // Mark the field's extremes.
    std::size_t lo = first, hi = first;
    for (std::size_t j = first; j < c.values.size() / 2; ++j) {
      if (c.values[2 * j + 1] < c.values[2 * lo + 1]) lo = j;
      if (c.values[2 * j + 1] > c.values[2 * hi + 1]) hi = j;
    }
    c.poi[lo] = 1;
    c.poi[hi] = 1;
  }
  c.minValue = static_cast<float>(-q * l * l / 8.0);
  c.maxValue = static_cast<float>(9.0 / 128.0 * q * l * l);
  // Placement of the system drawing: the range over a quarter of the length,
  // the diagram half a length below the axis, text L/50.
  const double L = 2 * l;
  const double range = std::abs(c.maxValue) + std::abs(c.minValue);
  c.scale = static_cast<float>(0.25 * L / range);
  c.offset = static_cast<float>(-0.5 * L);
  c.textHeight = static_cast<float>(L / 50.0);
  c.textHeightGiven = 1;
  return c;
}

}  // namespace

TEST(DrawPictures, ResultDiagramOfATwoSpanBeam) {
  CResultCurve c = TwoSpanMoment(10.0, 5.0, 8);  // parts of 5/8 m: x = 1.875 is a sample
  CKurvex2D g;
  g.Clear();
  g.Method34(0, 0, 0, 0);
  DrawResultDiagram(c, &g);
  g.Method34(0, 0, 0, 0);
  g.Redraw();
  Save(g, "result_diagram");
  EXPECT_EQ(c.extremePositions.size(), 4u);
  // Colours where the curve puts them: the field maximum (positive, drawn
  // below the zero line) blue, the support moment (negative, above it) red.
  const grum::kurvex::Frame f = g.PictureFrame();
  const std::string png = g.RenderPng(96);
  auto pixel = [&](double x, double y) {
    struct Reader {
      const std::string* s;
      std::size_t pos;
    } rd{&png, 0};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(
        [](void* cl, unsigned char* d, unsigned int n) {
          auto* r = static_cast<Reader*>(cl);
          if (r->pos + n > r->s->size()) return CAIRO_STATUS_READ_ERROR;
          std::copy(r->s->data() + r->pos, r->s->data() + r->pos + n, d);
          r->pos += n;
          return CAIRO_STATUS_SUCCESS;
        },
        &rd);
    const int px = static_cast<int>(f.DevX(x)), py = static_cast<int>(f.DevY(y));
    const std::uint32_t v = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) +
                                                                  py * cairo_image_surface_get_stride(s))[px];
    cairo_surface_destroy(s);
    return v & 0xFFFFFF;
  };
  auto Y = [&](double v) { return (c.maxValue - v) * c.scale + c.offset; };
  EXPECT_EQ(pixel(2.2, (Y(0) + Y(15)) / 2), 0xB5DAFFu) << "blue, written 0xRRGGBB";
  EXPECT_EQ(pixel(4.8, (Y(0) + Y(-25)) / 2), 0xFF5A5Au) << "red";
}

// A position without fields draws an empty system, not a lone axis cross
// blown up to the whole view; with something drawn the cross is there.
TEST(DrawPictures, TheAxisCrossComesOnlyWithADrawing) {
  CKurvex2D g;
  g.Clear();
  g.SetAxisLabels(1, 0, "X", 0, "Z");
  EXPECT_TRUE(g.Scene().BuildShapes().empty());
  EXPECT_TRUE(g.Scene().ContentBox().empty);
  g.DrawLine(0.0, 0.0, 6.0, 0.0);
  std::size_t texts = 0;
  for (const auto& s : g.Scene().BuildShapes()) texts += s.kind == grum::kurvex::Shape::kText ? 1 : 0;
  EXPECT_EQ(texts, 2u) << "the axis names X and Z";
}

TEST(DrawPictures, SystemDrawingWithLoadsAndSupports) {
  // Two fields 6 m and 4 m, 30/60 rectangle, bedding under both, a hinged,
  // an elastic and a clamped support, a uniform, a linear and a point load
  // with a moment: the calls a system drawing makes.
  const double L = 10.0, a = 0.06 * L;
  CKurvex2D g;
  g.Clear();
  g.SetAxisLabels(1, 0, "X", 0, "Z");
  const double x[3] = {0, 6, 10};
  for (int i = 0; i < 2; ++i) {
    const double bx[4] = {x[i], x[i], x[i + 1], x[i + 1]}, by[4] = {0, -0.6, -0.6, 0};
    g.SetColor(DrawingColor(6), 0, 0, 0);
    g.DrawPolygon(4, bx, by);
    g.SetColor(0, 0, 3, 0);
    g.DrawPolygon(4, bx, by);
    const double r = i == 0 ? 1.0 : 0.5;
    const double ky[4] = {-0.6, -0.6 - r * L / 50, -0.6 - r * L / 50, -0.6};
    g.SetColor(RGB(128, 255, 128), 0, 0, 0);
    g.DrawPolygon(4, bx, ky);
    g.SetColor(RGB(64, 192, 64), 0, 3, 1);
    g.DrawBedding((x[i] + x[i + 1]) / 2, -0.6 - r * L / 100, 0, -r * L / 50, L / 50,
                  i == 0 ? "ks=20000.0 [kN/m³]" : "ks=10000.0 [kN/m³]");
    g.SetColor(0, 0, 3, 0);
    g.DrawPolygon(4, bx, ky);
  }
  const double cz[3] = {-1, 50000, -1}, cmy[3] = {0, 0, -1};
  for (int k = 0; k < 3; ++k) {
    g.Method21(3 * k + 1, 3);
    g.SetColor(k == 1 ? RGB(192, 64, 64) : 0, 0, 3, 0);
    g.Method45(x[k], -0.6, 0.0, L / 50, cz[k], -1.0, cmy[k], 1);
  }
  C1Tetris packer;
  const double lift1 = packer.PlaceLabelInRange(0, L, 0.1, 5.9, 1.5 * a, 0.01);
  g.Method21(2, 3);
  g.SetColor(DrawingColor(10), 0, 0, 1);
  g.DrawLineLoad(0, static_cast<float>(lift1), 6, static_cast<float>(lift1), 0, static_cast<float>(-0.25 * a),
                 static_cast<float>(a), static_cast<float>(a), "", "");
  g.SetColor(DrawingColor(10), 0, 0, 0);
  g.DrawLineLoad(0, static_cast<float>(lift1), 6, static_cast<float>(lift1), 0, static_cast<float>(-0.25 * a),
                 static_cast<float>(a), static_cast<float>(a), "10.0 kN/m (1)", "10.0 kN/m (1)");
  const double lift2 = packer.PlaceLabelInRange(0, L, 5.1, 8.9, 1.5 * a, 0.01);
  EXPECT_DOUBLE_EQ(lift2, 1.5 * a);
  g.Method21(5, 3);
  g.SetColor(DrawingColor(10), 0, 0, 1);
  g.DrawLineLoad(5, static_cast<float>(lift2), 9, static_cast<float>(lift2), 0, static_cast<float>(-0.25 * a),
                 static_cast<float>(0.5 * a), static_cast<float>(a), "", "");
  g.SetColor(RGB(192, 64, 64), 0, 0, 0);
  g.DrawLineLoad(5, static_cast<float>(lift2), 9, static_cast<float>(lift2), 0, static_cast<float>(-0.25 * a),
                 static_cast<float>(0.5 * a), static_cast<float>(a), "-5.0 kN/m (2)", "-10.0 kN/m (2)");
  g.Method21(8, 3);
  g.SetColor(DrawingColor(10), 0, 0, 1);
  g.DrawPointLoad(8.0f, 0.0f, 0.0f, static_cast<float>(-0.25 * a), static_cast<float>(a), "50.0 kN (3)");
  g.SetColor(DrawingColor(10), 0, 0, 0);
  g.DrawMomentLoad(8, 0, 0, -0.125 * a, 0.5 * a, "20.0 kNm (3)");
  g.Method21(0, 0);
  g.Method17(1);
  g.Method55();
  const double ymin = -0.6 - L / 50 - L / 30;
  g.SetColor(0, 0, 3, 0);
  g.DrawDimension(0, 0, 6, 0, 0, ymin - L / 15, 15, L / 50, "", 2, 0, 0);
  g.DrawDimension(6, 0, 10, 0, 0, ymin - L / 15, 15, L / 50, "", 2, 0, 0);
  g.DrawDimension(0, 0, 10, 0, 0, ymin - L / 15 - L / 30, 15, L / 50, "", 2, 0, 0);
  g.Redraw();
  Save(g, "system_2d");
  EXPECT_EQ(g.Pick(6, -0.65, 0.02), 4) << "the elastic support";
  EXPECT_EQ(g.Pick(8, 0.3, 0.02), 8) << "the point load";
}

TEST(DrawPictures, CrossSectionWithDimensions) {
  CKurvex2D g;
  g.Clear();
  // T-beam, flange on top: bf 80, hf 15, b 30, h 60 (cm).
  const double bf = 80, hf = 15, b = 30, h = 60;
  const double px[8] = {0, bf, bf, (bf + b) / 2, (bf + b) / 2, (bf - b) / 2, (bf - b) / 2, 0};
  const double py[8] = {h, h, h - hf, h - hf, 0, 0, h - hf, h - hf};
  g.SetColor(DrawingColor(6), 0, 0, 0);
  g.DrawPolygon(8, px, py);
  g.SetColor(0, 0, 3, 0);
  g.DrawPolygon(8, px, py);
  g.SetColor(DrawingColor(1), 0, 0, 0);
  const double bars[4][2] = {{(bf - b) / 2 + 5, 5}, {(bf + b) / 2 - 5, 5}, {4, h - 4}, {bf - 4, h - 4}};
  for (const auto& p : bars) g.DrawTriangle(p[0], p[1], p[0] + 0.5, p[1], p[0] + 0.5, p[1]);
  g.Method55();
  const double s = std::max(bf, h) / 10;
  struct Dim {
    int part;
    double x1, y1, x2, y2, ox, oy;
    double half;
    short side;
  };
  const Dim dims[] = {
      {2, 0, h, 0, h - 4, -s, 0, s / 2, -1},  {1, 0, 5, 0, 0, -s, 0, s / 2, 1},
      {6, 0, h, 0, h - hf, -2 * s, 0, s / 2, 0}, {4, 0, 0, 0, h, -3 * s, 0, s / 2, 0},
      {3, (bf - b) / 2, 0, (bf + b) / 2, 0, 0, -s, -s / 2, 0}, {5, 0, 0, bf, 0, 0, -2 * s, -s / 2, 0},
  };
  for (const Dim& d : dims) {
    g.SetColor(d.part == 4 ? RGB(255, 90, 90) : 0, 0, 3, 1);
    g.Method21(d.part, 2);
    g.DrawDimension(d.x1, d.y1, d.x2, d.y2, d.ox, d.oy, 15, d.half, "", 1, 0, d.side);
  }
  g.Method21(0, 0);
  g.Method17(1);
  g.Redraw();
  Save(g, "section_t_beam");
  EXPECT_EQ(g.Pick(-3 * s, h / 2, 0.5), 4) << "the depth dimension";
}

TEST(DrawPictures, ThreeDimensionalSystem) {
  CKurvex3D k;
  k.Method23(1, 1, 1);
  k.Method12(RGB(255, 255, 255));
  k.Method16(DrawingColor(5), 0, "", 0, 0.0f);
  const float rect[8] = {-0.15f, 0, 0.15f, 0, 0.15f, 0.6f, -0.15f, 0.6f};
  const int h1 = k.Method5(4, rect);
  const float p0[3] = {0, 0, 0}, p1[3] = {6, 0, 0}, p2[3] = {10, 0, 0};
  k.Method6(p0, p1, h1, h1, 0.0f);
  k.Method6(p1, p2, h1, h1, 0.0f);
  k.Method16(RGB(64, 192, 64) | 0x01000000, 1, "", 0, 0.0f);
  const float band[12] = {0, -0.15f, 0.6f, 10, -0.15f, 0.6f, 10, -0.15f, 1.1f, 0, -0.15f, 1.1f};
  k.DrawPolygonPtr(4, band, 1);
  k.Method16(RGB(64, 192, 64), 1, "Arial", 12, 0.2f);
  const float b0[3] = {0, -0.15f, 1.1f}, b1[3] = {10, -0.15f, 1.1f};
  k.Method41(b0, b1, 0.2f, "ks=10000.0 [kN/m³]", 1);
  k.Method16(RGB(128, 128, 64), 0, "", 0, 0.0f);
  const float rigid[3] = {0, 0, -1}, spring[3] = {0, 0, 50000}, free0[3] = {0, 0, 0}, clamp[3] = {0, -1, 0};
  const float s0[3] = {0, 0, 0.6f}, s1[3] = {6, 0, 0.6f}, s2[3] = {10, 0, 0.6f};
  k.Method22(s0, rigid, free0, 0.5f, 1);
  k.Method22(s1, spring, free0, 0.5f, 1);
  k.Method22(s2, rigid, clamp, 0.5f, 1);
  k.Method16(RGB(64, 192, 64), 1, "Arial", 12, 0.2f);
  const float down[3] = {0, 0, 1}, l0[3] = {0, 0, 0}, l1[3] = {6, 0, 0}, pt[3] = {8, 0, 0}, mv[3] = {0, 0.33f, 0};
  k.Method14(l0, l1, down, 0.05f, 0.6f, 0.6f, 5, "10.0 kN/m", "10.0 kN/m");
  k.Method13(pt, down, 0.05f, 1.0f, "50.0 kN");
  k.Method21(pt, mv, 0.08f, "20.0 kNm", "", "");
  k.Method16(RGB(128, 128, 128), 1, "Arial", 12, 0.4f);
  k.Method20(2, "Elastisch gebetteter Balken L = 10.00 m");
  k.Method16(RGB(128, 128, 128), 1, "Arial", 12, 0.2f);
  k.Method19(RGB(128, 128, 128), 1, 2, 1.0f);
  const float d0[3] = {0, 0, 0.6f}, d1[3] = {6, 0, 0.6f}, d2[3] = {10, 0, 0.6f}, dx[3] = {1, 0, 0};
  const float r0[3] = {0, -1.0f, 0.6f}, r1[3] = {6, -1.0f, 0.6f}, r2[3] = {0, -1.9f, 0.6f};
  k.Method18(d0, d1, r0, dx, "");
  k.Method18(d1, d2, r1, dx, "");
  k.Method18(d0, d2, r2, dx, "");
  k.Redraw();
  const std::string base = PictureDir() + "/system_3d";
  ASSERT_TRUE(k.SaveAsPng(base + ".png", 150));
  ASSERT_TRUE(k.SaveAsSvg(base + ".svg"));
}
