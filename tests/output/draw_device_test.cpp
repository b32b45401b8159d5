// The 2D and 3D drawing devices: recording, the attribute semantics of the
// display list, text measuring against the font's own metrics, extents and
// fitting, pictures (PNG under any name, SVG, PDF), picking and events,
// highlight and messages, the off-screen picture library, and sound
// behaviour on bad input.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "platform/rtf/png_info.h"
#include "platform/kurvex/kurvex2d.h"
#include "platform/kurvex/kurvex3d.h"
#include "platform/kurvex/text.h"
#include "platform/kurvex/videvude.h"
#include "tests/support/testsupport.h"

using grum::kurvex::Shape;

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig keeps a block of its configuration parse unreachable for the
// life of the process (inside FcInitLoadConfigAndFonts); not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace {

// DejaVu Sans (the device's font), from its font file: 2048 units per em,
// capital H 1493 units high, advance widths H 1540, "0" 1303, "." 651.
constexpr double kCap = 1493.0;
constexpr double kAdvH = 1540.0, kAdv0 = 1303.0, kAdvDot = 651.0;

struct Pixel {
  int r, g, b;
};

// Decodes a PNG and reads one pixel (fractions of width and height, from the top left).
Pixel PixelAt(const std::string& png, double fx, double fy, int* w = nullptr, int* h = nullptr) {
  struct Reader {
    const std::string* s;
    std::size_t pos;
  } rd{&png, 0};
  cairo_surface_t* surf = cairo_image_surface_create_from_png_stream(
      [](void* c, unsigned char* data, unsigned int len) {
        auto* r = static_cast<Reader*>(c);
        if (r->pos + len > r->s->size()) return CAIRO_STATUS_READ_ERROR;
        std::copy(r->s->data() + r->pos, r->s->data() + r->pos + len, data);
        r->pos += len;
        return CAIRO_STATUS_SUCCESS;
      },
      &rd);
  EXPECT_EQ(cairo_surface_status(surf), CAIRO_STATUS_SUCCESS);
  const int width = cairo_image_surface_get_width(surf), height = cairo_image_surface_get_height(surf);
  if (w) *w = width;
  if (h) *h = height;
  const int x = std::clamp(static_cast<int>(fx * width), 0, width - 1);
  const int y = std::clamp(static_cast<int>(fy * height), 0, height - 1);
  const unsigned char* row = cairo_image_surface_get_data(surf) + y * cairo_image_surface_get_stride(surf);
  const std::uint32_t v = reinterpret_cast<const std::uint32_t*>(row)[x];
  cairo_surface_destroy(surf);
  return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF)};
}

std::vector<const Shape*> OfKind(const std::vector<Shape>& shapes, Shape::Kind k) {
  std::vector<const Shape*> out;
  for (const Shape& s : shapes)
    if (s.kind == k) out.push_back(&s);
  return out;
}

}  // namespace

TEST(DrawDevice, RecordsEveryCallWithItsArguments) {
  CKurvex2D g;
  g.StartRecording();
  g.Clear();
  g.SetColor(RGB(255, 0, 0), 0, 3, 0);
  g.Method21(7, 3);
  g.DrawLine(0, 0, 1.5, -2);
  const double x[3] = {0, 1, 0}, y[3] = {0, 0, 1};
  g.DrawPolygon(3, x, y);
  g.DrawText(1, 2, 90, 0.25, "Länge \"L\"");
  g.Method21(0, 0);
  g.Redraw();
  const std::vector<std::string> expected = {
      "Clear()",
      "SetColor(255, 0, 3, 0)",
      "Method21(7, 3)",
      "DrawLine(0, 0, 1.5, -2)",
      "DrawPolygon(3, [0, 1, 0], [0, 0, 1])",
      "DrawText(1, 2, 90, 0.25, \"Länge \"L\"\")",
      "Method21(0, 0)",
      "Redraw()",
  };
  EXPECT_EQ(g.CallStrings(), expected);
  // Recording sits beside drawing: the display list holds the primitives.
  ASSERT_EQ(g.Scene().prims.size(), 3u);
  EXPECT_EQ(g.Scene().prims[0].attr.pickId, 7);
  EXPECT_EQ(g.Scene().prims[2].attr.pickId, 7);
  EXPECT_EQ(g.RedrawCount(), 1);
  g.DrawLine(0, 0, 1, 1);
  EXPECT_EQ(g.Scene().prims.back().attr.pickId, 0) << "after Method21(0, 0)";
}

TEST(DrawDevice, AttributesStickAndSetTheFillRule) {
  CKurvex2D g;
  const double x[4] = {0, 2, 2, 0}, y[4] = {0, 0, 1, 1};
  g.SetColor(RGB(10, 20, 30), 0, 0, 0);  // width 0: filled
  g.DrawPolygon(4, x, y);
  g.DrawRectangle(3, 0, 4, 1);  // the attributes still hold
  g.SetColor(0, 0, 3, 0);  // width 3: outline only, thick
  g.DrawPolygon(4, x, y);
  g.SetColor(RGB(0, 0, 9), 4, 0, 0);  // style 4: fill without any line
  g.DrawRectangle(5, 0, 6, 1);
  g.SetColor(0, 1, 3, 0);  // style 1: the dash-dot of zero lines
  g.DrawLine(0, 0, 6, 0);
  g.SetColor(0, 2, 0, 0);  // style 2: the fine dashes of grid lines
  g.DrawLine(0, 1, 6, 1);
  const std::vector<Shape> s = g.Scene().BuildShapes();
  ASSERT_EQ(s.size(), 6u);
  EXPECT_TRUE(s[0].fill);
  EXPECT_EQ(s[0].fillColor, RGB(10, 20, 30));
  EXPECT_TRUE(s[1].fill) << "SetColor holds for the following primitives";
  EXPECT_FALSE(s[2].fill);
  EXPECT_TRUE(s[2].stroke);
  EXPECT_GT(s[2].penPx, s[5].penPx * 1.5) << "width 3 draws thick";
  EXPECT_EQ(s[4].penPx, s[2].penPx);
  EXPECT_TRUE(s[3].fill);
  EXPECT_FALSE(s[3].stroke);
  EXPECT_EQ(s[4].lineStyle, grum::kurvex::kDashDot);
  EXPECT_EQ(s[5].lineStyle, grum::kurvex::kDashedFine);
}

TEST(DrawDevice, TextWidthFollowsTheFontMetrics) {
  CKurvex2D g;
  // A text height is the height of the capitals.
  EXPECT_NEAR(g.GetTextWidth(1.0, "H"), kAdvH / kCap, 0.005);
  EXPECT_NEAR(g.GetTextWidth(0.5, "0.00"), 0.5 * (3 * kAdv0 + kAdvDot) / kCap, 0.005);
  EXPECT_NEAR(g.GetTextWidth(3.0, "Bewehrung 4Ø16"), 3.0 * g.GetTextWidth(1.0, "Bewehrung 4Ø16"), 1e-9);
  EXPECT_EQ(g.GetTextWidth(1.0, ""), 0.0);
  EXPECT_EQ(g.GetTextWidth(0.0, "H"), 0.0);
  EXPECT_EQ(g.GetTextWidth(std::nan(""), "H"), 0.0);
  // A label placed by its measured width ends where the drawing puts it.
  g.DrawText(0, 0, 0, 2.0, "Feld 1");
  const grum::kurvex::Box b = g.Scene().ContentBox();
  EXPECT_NEAR(b.x1 - b.x0, g.GetTextWidth(2.0, "Feld 1"), 1e-9);
}

TEST(DrawDevice, TextIsDrawnAsTextNeverInterpreted) {
  using grum::kurvex::SanitizeText;
  EXPECT_EQ(SanitizeText("<b>fett</b> & 100%s"), "<b>fett</b> & 100%s");
  EXPECT_EQ(SanitizeText("Grö\xDF" "e"), "Grö\xEF\xBF\xBD" "e") << "a Latin-1 byte is not UTF-8";
  EXPECT_EQ(SanitizeText(std::string("a\tb\x01" "c\nd", 8)), "a bc\nd");
  EXPECT_EQ(SanitizeText("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD") << "surrogates are not text";
  CKurvex2D g;
  g.DrawText(0, 0, 0, 1, "<span foreground=\"red\">x</span>");
  EXPECT_EQ(g.Scene().prims[0].text, "<span foreground=\"red\">x</span>");
  EXPECT_GT(g.GetTextWidth(1, "<span foreground=\"red\">x</span>"), g.GetTextWidth(1, "x") * 10);
  EXPECT_FALSE(g.RenderPng(96).empty());
}

TEST(DrawDevice, WorldRectIsTheExtentWithMarginsOrTheGivenRectangle) {
  CKurvex2D g;
  double x1, y1, x2, y2;
  g.GetWorldRect(x1, y1, x2, y2);
  EXPECT_EQ(std::vector<double>({x1, y1, x2, y2}), std::vector<double>({0, 0, 0, 0})) << "empty drawing";
  g.DrawLine(0, 0, 10, 0);
  g.DrawLine(0, -2, 0, 3);
  g.GetWorldRect(x1, y1, x2, y2);
  // Margin: 4 % of the larger side (10) on every side.
  EXPECT_NEAR(x1, -0.4, 1e-12);
  EXPECT_NEAR(x2, 10.4, 1e-12);
  EXPECT_NEAR(y1, -2.4, 1e-12);
  EXPECT_NEAR(y2, 3.4, 1e-12);
  g.Method2(0);  // without margins, as the sketches read it for fitting
  g.GetWorldRect(x1, y1, x2, y2);
  EXPECT_EQ(std::vector<double>({x1, y1, x2, y2}), std::vector<double>({0, -2, 10, 3}));
  g.Method34(-1, -1, 20, 5);
  g.GetWorldRect(x1, y1, x2, y2);
  EXPECT_EQ(std::vector<double>({x1, y1, x2, y2}), std::vector<double>({-1, -1, 20, 5}));
  g.Method34(0, 0, 0, 0);  // back to fitting the extents
  g.GetWorldRect(x1, y1, x2, y2);
  EXPECT_EQ(x2, 10.0);
  // NaN coordinates never reach the extents.
  g.DrawLine(std::nan(""), 0, 1e300 * 1e300, 5);
  g.GetWorldRect(x1, y1, x2, y2);
  EXPECT_EQ(std::vector<double>({x1, y1, x2, y2}), std::vector<double>({0, -2, 10, 3}));
}

TEST(DrawDevice, PictureIsFittedWithYUpAndCroppedToTheDrawing) {
  CKurvex2D g(640, 480);
  g.SetColor(RGB(255, 0, 0), 0, 0, 0);
  g.DrawRectangle(0, 9, 1, 10);  // top left in the world (y up)
  g.SetColor(RGB(0, 0, 255), 0, 0, 0);
  g.DrawRectangle(9, 0, 10, 1);  // bottom right
  int w = 0, h = 0;
  const std::string png = g.RenderPng(96);
  const Pixel topLeft = PixelAt(png, 0.08, 0.08, &w, &h);
  const Pixel bottomRight = PixelAt(png, 0.92, 0.92);
  const Pixel middle = PixelAt(png, 0.5, 0.5);
  EXPECT_EQ(topLeft.r, 255);
  EXPECT_EQ(topLeft.b, 0);
  EXPECT_EQ(bottomRight.b, 255);
  EXPECT_EQ(bottomRight.r, 0);
  EXPECT_EQ(middle.r + middle.g + middle.b, 3 * 255) << "white background";
  // A square drawing in a 640 x 480 frame: 480 high, cropped to square.
  EXPECT_NEAR(h, 480, 1);
  EXPECT_NEAR(w, 480, 1);
}

TEST(DrawDevice, WindowShowsTheWholeFrameCentred) {
  CKurvex2D g(640, 480);
  g.SetColor(RGB(0, 128, 0), 0, 0, 0);
  g.DrawRectangle(0, 0, 1, 1);
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 640, 480);
  cairo_t* cr = cairo_create(surf);
  g.PaintWindow(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surf);
  auto at = [&](int x, int y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surf) +
                                                             y * cairo_image_surface_get_stride(surf));
    return row[x] & 0xFFFFFF;
  };
  EXPECT_EQ(at(320, 240), 0x008000u) << "the square in the middle";
  EXPECT_EQ(at(20, 240), 0xFFFFFFu) << "a square in a wide window leaves bands left and right";
  // The frame maps the window's pixels back to the world.
  const grum::kurvex::Frame f = g.WindowFrame();
  EXPECT_NEAR(f.WorldX(320), 0.5, 1e-9);
  EXPECT_NEAR(f.WorldY(240), 0.5, 1e-9);
  cairo_surface_destroy(surf);
}

TEST(DrawDevice, SaveAsEmfWritesACompletePngAtPrintResolutionUnderTheNameGiven) {
  grum::test::TempDir dir;
  const int hd = VidevUde_Create2D(640, 480, 1);
  CKurvex2D* g = VidevUde_GetKurvex2DPtr(hd);
  ASSERT_NE(g, nullptr);
  g->Clear();
  g->Method34(0, 0, 0, 0);
  g->SetColor(0, 0, 3, 0);
  g->DrawLine(0, 0, 10, 0);
  g->DrawLine(0, 0, 0, 5);  // a 2:1 drawing
  g->Method34(0, 0, 0, 0);
  g->Redraw();
  const std::string file = dir.file("Bild.emf");
  EXPECT_TRUE(g->SaveAsEmf(file));
  const std::string bytes = grum::test::ReadFile(file);  // complete on return
  grum::rtf::PngInfo info;
  ASSERT_TRUE(grum::rtf::ReadPngInfo(bytes, &info)) << "the RTF writer takes it";
  // 300 dpi for a 640 x 480 frame: 640 x 300/96 = 2000 pixels wide.
  EXPECT_EQ(info.width, 2000);
  EXPECT_NEAR(info.height, 2000 / 2.0, 2000 * 0.1) << "cropped to the drawing's proportions";
  EXPECT_NEAR(info.pixelsPerMetreX, 300 / 0.0254, 1.0);
  EXPECT_EQ(bytes.compare(bytes.size() - 8, 4, "IEND"), 0);
  // The picture shows exactly the world rectangle GetWorldRect reports, so
  // a report that inserts it at (x2 - x1) x factor cm draws true to scale.
  double x1, y1, x2, y2;
  g->GetWorldRect(x1, y1, x2, y2);
  const grum::kurvex::Frame f = g->PictureFrame();
  EXPECT_NEAR(f.width / f.s, x2 - x1, 1.0 / f.s);
  EXPECT_NEAR(f.height / f.s, y2 - y1, 1.0 / f.s);
  VidevUde_Destroy(hd);
}

TEST(DrawDevice, SaveAsEmfIntoAMissingFolderReportsAndKeepsGoing) {
  grum::test::RecordMessages messages;
  CKurvex2D g;
  g.DrawLine(0, 0, 1, 1);
  EXPECT_FALSE(g.SaveAsEmf("/nonexistent-folder-for-draw/Bild.emf"));
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_NE(messages.texts()[0].find("Bild.emf"), std::string::npos);
}

TEST(DrawDevice, SvgAndPdfHoldTheDrawing) {
  CKurvex2D g;
  g.DrawText(0, 0, 0, 1, "Auflager");
  g.DrawLine(0, -1, 5, -1);
  const std::string svg = g.RenderSvg();
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
  const std::string pdf = g.RenderPdf();
  EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
  EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
}

TEST(DrawDevice, PickReturnsTheIdentifierOfTheTopmostElement) {
  CKurvex2D g;
  const double bx[4] = {0, 10, 10, 0}, by[4] = {0, 0, -1, -1};
  g.SetColor(RGB(128, 128, 128), 0, 0, 0);
  g.DrawPolygon(4, bx, by);  // beam, identifier 0
  g.Method21(4, 3);
  g.SetColor(0, 0, 3, 0);
  g.Method45(5, -1, 0, 0.2, -1, -1, 0, 1);  // support 1 at (5, -1)
  g.Method21(5, 3);
  g.DrawPointLoad(8, 0, 0, -0.15f, 0.6f, "10 kN");  // load 1, arrow above (8, 0)
  g.Method21(0, 0);
  g.DrawLine(0, 2, 10, 2);
  EXPECT_EQ(g.Pick(5, -1.05, 0.01), 4) << "at the support";
  EXPECT_EQ(g.Pick(8, 0.3, 0.01), 5) << "on the load's arrow";
  EXPECT_EQ(g.Pick(2, -0.5, 0.01), 0) << "the beam carries no identifier";
  EXPECT_EQ(g.Pick(5, 2, 0.5), 0) << "elements without identifier are not picked";
  EXPECT_EQ(g.Pick(std::nan(""), 0, 1), 0);
  // The window's pixels map to the same world points.
  const grum::kurvex::Frame f = g.WindowFrame();
  EXPECT_EQ(g.PickAt(f.DevX(8), f.DevY(0.3)), 5);
}

TEST(DrawDevice, MouseInputFiresTheEventsOfTheDrawing) {
  struct Events : CKurvex2DEvents {
    std::vector<std::string> log;
    void OnSelect(int id, double, double, int, int) override { log.push_back("select " + std::to_string(id)); }
    void OnMouseMove(double x, double y) override {
      log.push_back("move " + std::to_string(std::lround(x)) + " " + std::to_string(std::lround(y)));
    }
    void OnMouseLeave() override { log.push_back("leave"); }
    void OnMenuCommand(int id) override { log.push_back("menu " + std::to_string(id)); }
  } ev;
  CKurvex2D g;
  g.SetEventSink(&ev);
  g.Method21(7, 3);
  g.SetColor(0, 0, 0, 0);
  g.DrawRectangle(0, 0, 4, 4);
  g.Method21(0, 0);
  g.DrawLine(0, 0, 10, 10);
  const grum::kurvex::Frame f = g.WindowFrame();
  g.MouseDown(f.DevX(2), f.DevY(2));
  g.MouseDown(f.DevX(9), f.DevY(2));
  g.MouseMove(f.DevX(6), f.DevY(3));
  g.MouseLeave();
  g.AddMenuItem("Bemaßung zeichnen", 30, 1, 0);
  g.ChooseMenuItem(30);
  EXPECT_EQ(ev.log, (std::vector<std::string>{"select 7", "select 0", "move 6 3", "leave", "menu 30"}));
}

TEST(DrawDevice, HighlightRecoloursAnElementAndGivesItsColoursBack) {
  CKurvex2D g;
  g.Method21(4, 3);
  g.SetColor(RGB(1, 2, 3), 0, 0, 0);
  g.DrawRectangle(0, 0, 1, 1);
  g.Method21(0, 0);
  g.DrawLine(0, 0, 2, 2);
  g.Method37(4, RGB(192, 64, 64), 1, 0);
  std::vector<Shape> s = g.Scene().BuildShapes();
  EXPECT_EQ(s[0].fillColor, RGB(192, 64, 64));
  EXPECT_EQ(s[1].color, RGB(1, 2, 3)) << "other elements keep their colour";
  g.Method37(4, RGB(1, 2, 3), 0, 0);
  s = g.Scene().BuildShapes();
  EXPECT_EQ(s[0].fillColor, RGB(1, 2, 3));
}

TEST(DrawDevice, ClearAndRedrawGiveAnEmptyDrawingAndABlankRemovesTheMessage) {
  CKurvex2D g;
  g.DrawLine(0, 0, 1, 1);
  g.Clear();
  g.Redraw();
  EXPECT_TRUE(g.Scene().prims.empty());
  const Pixel p = PixelAt(g.RenderPng(96), 0.5, 0.5);
  EXPECT_EQ(p.r + p.g + p.b, 3 * 255);
  g.SetMessageText("Es liegen keine Rechenergebnisse vor...", 5, 15);
  EXPECT_NE(g.RenderPng(96), CKurvex2D().RenderPng(96));
  g.SetMessageText(" ", 5, 15);
  EXPECT_EQ(g.RenderPng(96), CKurvex2D().RenderPng(96)) << "a blank message shows nothing";
}

TEST(DrawDevice, SymbolsExpandAsStructuralDrawingsShowThem) {
  CKurvex2D g;
  g.SetColor(0, 0, 3, 0);
  // Hinged support: a triangle with its apex at the node.
  g.Method45(0, 0, 0, 0.2, -1, -1, 0, 1);
  std::vector<Shape> s = g.Scene().BuildShapes();
  auto polys = OfKind(s, Shape::kPolygon);
  ASSERT_FALSE(polys.empty());
  const Shape& tri = *polys[0];
  ASSERT_EQ(tri.pts.size(), 3u);
  EXPECT_DOUBLE_EQ(tri.pts[0].y, 0.0);
  EXPECT_LT(tri.pts[1].y, 0.0);
  EXPECT_NEAR(tri.pts[1].y, tri.pts[2].y, 1e-12);
  // An elastic support draws a spring (a zigzag polyline), no triangle.
  g.Clear();
  g.Method45(0, 0, 0, 0.2, 5000, -1, 0, 1);
  s = g.Scene().BuildShapes();
  bool zigzag = false;
  for (const Shape* p : OfKind(s, Shape::kPolyline)) zigzag = zigzag || p->pts.size() >= 8;
  EXPECT_TRUE(zigzag);
  EXPECT_TRUE(OfKind(s, Shape::kPolygon).empty());
  // A uniform line load is labelled once, a linear one at both ends.
  g.Clear();
  g.DrawLineLoad(0, 0, 4, 0, 0, -0.1f, 0.5f, 0.5f, "10.0 kN/m (1)", "10.0 kN/m (1)");
  EXPECT_EQ(OfKind(g.Scene().BuildShapes(), Shape::kText).size(), 1u);
  g.Clear();
  g.DrawLineLoad(0, 0, 4, 0, 0, -0.1f, 0.3f, 0.5f, "5.0 kN/m (1)", "10.0 kN/m (1)");
  EXPECT_EQ(OfKind(g.Scene().BuildShapes(), Shape::kText).size(), 2u);
  // Point load: the arrow's tip at the point, pointing along the head vector.
  g.Clear();
  g.DrawPointLoad(3, 0, 0, -0.1f, 0.6f, "");
  s = g.Scene().BuildShapes();
  auto heads = OfKind(s, Shape::kPolygon);
  ASSERT_EQ(heads.size(), 1u);
  EXPECT_NEAR(heads[0]->pts[0].x, 3.0, 1e-6);
  EXPECT_NEAR(heads[0]->pts[0].y, 0.0, 1e-6);
  EXPECT_GT(heads[0]->pts[1].y, 0.0);
  // A zero force (zero head vector) draws nothing.
  g.Clear();
  g.DrawPointLoad(3, 0, 0, 0, 0.6f, "0.0 kN (1)");
  EXPECT_TRUE(g.Scene().BuildShapes().empty());
}

TEST(DrawDevice, DimensionWritesTheMeasuredLength) {
  CKurvex2D g;
  g.DrawDimension(0, 0, 6.25, 0, 0, -1.5, 15, 0.2, "", 2, 0, 0);
  g.DrawDimension(0, 0, 0, 30, -6, 0, 15, 3, "", 1, 0, 0);
  g.DrawDimension(0, 0, 0, 0, 0, -1, 15, 0.2, "", 2, 0, 0);  // zero length: nothing
  std::vector<std::string> texts;
  const std::vector<Shape> shapes = g.Scene().BuildShapes();
  for (const Shape* t : OfKind(shapes, Shape::kText)) texts.push_back(t->text);
  EXPECT_EQ(texts, (std::vector<std::string>{"6.25", "30"}));
  EXPECT_EQ(grum::kurvex::FormatDimension(4.5, 1), "4.5");
  EXPECT_EQ(grum::kurvex::FormatDimension(12.5, 0), "12.50");
}

TEST(DrawDevice, ArcAboutACentreAndFullCircles) {
  CKurvex2D g;
  g.SetColor(0, 0, 0, 0);
  g.DrawTriangle(1, 1, 1.5, 1, 1.5, 1);  // bar marker: full disc of radius 0.5
  g.SetColor(0, 0, 3, 0);
  g.DrawTriangle(0, 0, 1, 0, 0, 1);  // quarter arc, counter-clockwise
  const std::vector<Shape> shapes = g.Scene().BuildShapes();
  const auto arcs = OfKind(shapes, Shape::kArc);
  ASSERT_EQ(arcs.size(), 2u);
  EXPECT_TRUE(arcs[0]->fill);
  EXPECT_DOUBLE_EQ(arcs[0]->radius, 0.5);
  EXPECT_NEAR(arcs[0]->sweep, 2 * M_PI, 1e-12);
  EXPECT_FALSE(arcs[1]->fill);
  EXPECT_NEAR(arcs[1]->sweep, M_PI / 2, 1e-12);
}

TEST(DrawDevice, BadInputDrawsNothingAndNeverCrashes) {
  CKurvex2D g;
  const double x[2] = {0, 1}, y[2] = {0, 1};
  g.DrawPolygon(1, x, y);          // fewer than two corners
  g.DrawPolygon(-5, x, y);
  g.DrawPolygon(3, nullptr, y);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  g.DrawLine(nan, 0, 1, 1);
  g.DrawText(0, 0, nan, 1, "x");
  g.DrawLeaderText(0, 0, nan, 1, 0, 1, "x");
  g.DrawDimension(0, 0, 1, 0, 0, nan, 15, 1, "", 2, 0, 0);
  g.DrawLineLoad(0, 0, 0, 0, 0, -1, 1, 1, "a", "b");  // zero span
  g.DrawMomentLoad(0, 0, 0, 0, -1, "M");
  g.DrawBedding(0, 0, 0, 0, 0, "ks");
  g.Method45(0, 0, 0, 0, -1, -1, -1, 1);
  EXPECT_TRUE(g.Scene().BuildShapes().empty());
  EXPECT_FALSE(g.RenderPng(96).empty());
  EXPECT_FALSE(g.RenderSvg().empty());
  // Coordinates at the end of the double range still give a picture.
  CKurvex2D far;
  far.DrawLine(-1e308, -1e308, 1e308, 1e308);
  EXPECT_FALSE(far.RenderPng(96).empty());
  // Absurd sizes are clamped.
  CKurvex2D huge(1000000, -3);
  EXPECT_EQ(huge.Width(), 20000);
  EXPECT_EQ(huge.Height(), 1);
}

TEST(DrawDevice, OffScreenHandlesAreCheckedAndReleased) {
  const int before = VidevUde_LiveCount();
  const int a = VidevUde_Create2D(640, 480, 1);
  const int b = VidevUde_Create2D(800, 500, 3);
  EXPECT_NE(a, 0);
  EXPECT_NE(a, b);
  ASSERT_NE(VidevUde_GetKurvex2DPtr(b), nullptr);
  EXPECT_EQ(VidevUde_GetKurvex2DPtr(b)->Width(), 800);
  EXPECT_EQ(VidevUde_LiveCount(), before + 2);
  VidevUde_Destroy(a);
  EXPECT_EQ(VidevUde_GetKurvex2DPtr(a), nullptr) << "a destroyed handle gives no drawing";
  VidevUde_Destroy(a);  // twice: nothing
  EXPECT_EQ(VidevUde_GetKurvex2DPtr(12345), nullptr);
  VidevUde_Destroy(0);
  VidevUde_Destroy(b);
  EXPECT_EQ(VidevUde_LiveCount(), before);
}

TEST(DrawDevice3D, ProjectsBodiesAndRecordsCalls) {
  CKurvex3D k;
  k.StartRecording();
  k.Method23(1, 1, 1);
  k.Method12(RGB(255, 255, 255));
  k.Method16(RGB(128, 128, 128), 0, "", 0, 0.0f);
  const float outline[8] = {-0.15f, 0, 0.15f, 0, 0.15f, 0.6f, -0.15f, 0.6f};
  const int h = k.Method5(4, outline);
  EXPECT_EQ(h, 1);
  const float p0[3] = {0, 0, 0}, p1[3] = {6, 0, 0};
  k.Method6(p0, p1, h, h, 0.0f);
  k.Method6(p0, p1, 99, h, 0.0f);  // unknown handle: nothing
  k.Redraw();
  EXPECT_EQ(k.CallStrings()[3], "Method5(4, [-0.15, 0, 0.15, 0, 0.15, 0.6, -0.15, 0.6])");
  EXPECT_EQ(k.Scene().prims.size(), 1u);
  const std::vector<Shape> shapes = k.ProjectedShapes();
  // A box seen from the front, left and above shows three of its six faces.
  std::size_t faces = 0;
  for (const Shape& s : shapes) faces += s.kind == Shape::kPolygon ? 1 : 0;
  // The three faces turned away are left out; nothing overlaps, so nothing
  // is cut. (Which of overlapping faces hides which is probed in the
  // pictures: tests/platform/kurvex_visibility_test.cpp.)
  EXPECT_EQ(faces, 3u);
  // The beam runs to the right on the picture and its top (z = 0) lies above
  // its bottom (z = 0.6, z points down).
  grum::kurvex::Box b;
  for (const Shape& s : shapes) b.Add(grum::kurvex::ShapeBox(s));
  EXPECT_GT(b.Width(), b.Height());
  EXPECT_FALSE(k.RenderPng(96).empty());
}

TEST(DrawDevice3D, TriangulatesPolygons) {
  CKurvex3D k;
  // An L-shaped hexagon in the plane z = 2: four triangles of total area 3.
  const float l[18] = {0, 0, 2, 2, 0, 2, 2, 1, 2, 1, 1, 2, 1, 2, 2, 0, 2, 2};
  const int m = k.Method39(6, l);
  ASSERT_EQ(m, 4 * 9);
  std::vector<float> tri(static_cast<std::size_t>(m));
  EXPECT_EQ(k.Method40(tri.data()), m);
  double area = 0;
  for (int t = 0; t < 4; ++t) {
    const float* q = &tri[static_cast<std::size_t>(9 * t)];
    area += std::abs((q[3] - q[0]) * (q[7] - q[1]) - (q[6] - q[0]) * (q[4] - q[1])) / 2.0;
    EXPECT_EQ(q[2], 2.0f);
  }
  EXPECT_NEAR(area, 3.0, 1e-6);
  EXPECT_EQ(k.Method39(2, l), 0);
}

TEST(DrawDevice, The3DSceneShowsInAWindowFittedWithABorder) {
  CKurvex3D g(320, 200);
  g.Method23(1, 1, 1);
  g.Method12(RGB(255, 255, 255));
  g.Method16(RGB(0, 0, 255), 0, "DejaVu Sans", 10, 0.2f);
  const float line[] = {0, 0, 0, 10, 0, 0};
  g.Method2(2, line);
  int redraws = 0;
  g.SetRedrawHandler([&] { ++redraws; });
  g.Redraw();
  EXPECT_EQ(redraws, 1);
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 320, 200);
  cairo_t* cr = cairo_create(surf);
  g.PaintWindow(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surf);
  const grum::kurvex::Frame f = g.WindowFrame();
  // The window frame is not cropped: it keeps the window's size, and the
  // scene lies inside the border.
  EXPECT_EQ(f.width, 320);
  EXPECT_EQ(f.height, 200);
  int blue = 0, left = 320, right = 0;
  for (int y = 0; y < 200; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surf) +
                                                             y * cairo_image_surface_get_stride(surf));
    for (int x = 0; x < 320; ++x)
      if ((row[x] & 0xFFFFFF) != 0xFFFFFFu) {
        ++blue;
        left = std::min(left, x);
        right = std::max(right, x);
      }
  }
  EXPECT_GT(blue, 50) << "the line is drawn";
  EXPECT_GE(left, static_cast<int>(grum::kurvex::kBorderPx) - 1);
  EXPECT_LE(right, 320 - static_cast<int>(grum::kurvex::kBorderPx));
  cairo_surface_destroy(surf);
}
