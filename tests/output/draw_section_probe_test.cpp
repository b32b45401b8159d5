// The cross-section pictures of the three shipped examples, as the report and
// the cross-section dialog (its window too) draw them: every dimension figure
// lies inside the picture (nothing of it cut off at the edge) and no line
// crosses it or another text (tests/output/text_probe.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "beam/data/grumdata.h"
#include "output/draw/drawcolors.h"
#include "output/report/section_drawing.h"
#include "platform/kurvex/kurvex2d.h"
#include "platform/kurvex/scene2d.h"
#include "platform/kurvex/shapes.h"
#include "tests/beam/calc_test_util.h"
#include "tests/beam/data_test_util.h"
#include "tests/output/text_probe.h"

namespace {

// Texts whose box reaches beyond the shown world rectangle.
std::vector<std::string> OutsideThePicture(const std::string& picture, CKurvex2D& k) {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  k.GetWorldRect(x1, y1, x2, y2);
  std::vector<grum::kurvex::Shape> shapes;
  for (const auto& p : k.Scene().prims) grum::kurvex::ExpandPrim(p, k.Scene().symbolTextHeight, shapes);
  std::vector<std::string> faults;
  for (const grum::kurvex::Shape& s : shapes) {
    if (s.kind != grum::kurvex::Shape::kText || s.text.empty()) continue;
    grum::kurvex::Pt c[4];
    grum::kurvex::TextCorners(s, c);
    for (const grum::kurvex::Pt& p : c)
      if (p.x < x1 || p.x > x2 || p.y < y1 || p.y > y2) {
        faults.push_back(picture + ": \"" + s.text + "\" beyond the picture's edge");
        break;
      }
  }
  return faults;
}

}  // namespace

TEST(TextProbe, SectionDimensionsInsideTheirPicturesAndClearOfLines) {
  grum::beam::testing::EnsureTestHome();
  ApplyDrawingColors(DefaultDrawingColors());
  const std::filesystem::path dir = std::filesystem::path(GRUM_BINARY_DIR) / "section_probe";
  std::filesystem::create_directories(dir);
  int pictures = 0, numbers = 0;
  for (const char* example : {"zweifeldtraeger", "fundamentbalken", "plattenbalken_voute"}) {
    SCOPED_TRACE(example);
    CGrumData g;
    ASSERT_TRUE(grum::beam::testing::ReadPosition(std::string(GRUM_SOURCE_DIR "/examples/") + example + ".tkx", g));
    std::vector<std::string> faults;
    for (std::size_t f = 0; f < g.Querschnitte.size(); ++f) {
      const CGrumData::CQuer& q = g.Querschnitte[f];
      // The report's scale (2.5) and the dialog's (1.0); the end of a haunch too.
      for (const double scale : {2.5, 1.0})
        for (const bool end : {false, true}) {
          if (end && q.art == 0) continue;
          // The report's off-screen drawing, or the dialog's view at its least size.
          CKurvex2D k(scale > 2.0 ? 640 : 240, scale > 2.0 ? 480 : 260);
          k.Method34(0.0, 0.0, 0.0, 0.0);
          if (end) grum::report::DrawSectionEnd(q, &k, 0, scale, true);
          else grum::report::DrawSection(q, &k, 0, scale);
          k.Method34(0.0, 0.0, 0.0, 0.0);
          k.Redraw();
          ++pictures;
          const std::string name = std::string(example) + "_" + std::to_string(f + 1) + (end ? "e" : "") + "_" +
                                   (scale > 2.0 ? "bericht" : "dialog");
          for (const std::string& s : textprobe::Probe(name, k)) faults.push_back(s);
          for (const std::string& s : OutsideThePicture(name, k)) faults.push_back(s);
          // The dialog's window raises its texts to a least height in pixels.
          if (scale < 2.0)
            for (const std::string& s : textprobe::ProbeShapes(name + " Fenster", k.WindowShapes()))
              faults.push_back(s);
          for (const auto& p : k.Scene().prims)
            if (p.op == grum::kurvex::Op::kDimension) ++numbers;
          k.SaveAsPng((dir / (name + ".png")).string());
        }
    }
    for (const std::string& s : faults) ADD_FAILURE() << s;
  }
  EXPECT_GE(pictures, 12);
  EXPECT_GE(numbers, 40);  // the dimensions were drawn at all
}
