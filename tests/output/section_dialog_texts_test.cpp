// The cross-section dialog's drawing as the window shows it (240 x 260
// pixels, where its figures are written taller than in the picture): no
// figure on another nor crossed by a line, for sections an engineer types,
// a flat T-beam among them (the one a 100 x 20 rectangle becomes when
// switched to a T-beam).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "beam/data/grumdata.h"
#include "output/draw/drawcolors.h"
#include "output/report/section_drawing.h"
#include "platform/kurvex/kurvex2d.h"
#include "platform/kurvex/scene2d.h"
#include "platform/kurvex/shapes.h"
#include "tests/beam/calc_test_util.h"
#include "tests/output/text_probe.h"
#include "tests/support/testsupport.h"

namespace grum::test {
namespace section_dialog_texts {

TEST(SectionDialogTexts, ShallowSectionsFiguresClearInTheWindow) {
  grum::beam::testing::EnsureTestHome();
  ApplyDrawingColors(DefaultDrawingColors());
  struct Case {
    const char* name;
    int type, lage;  // T-beam; flange at the bottom
    double b, h, bf, hf;
    // Also no line through a figure; the flat T-beam's figures are longer
    // than the depths they name, so only no figure on another holds there.
    bool lines = true;
  };
  const Case cases[] = {
      {"rectangle 100 x 20", 0, 0, 100, 20, 0, 0},
      {"T 30/60, flange 150/15", 1, 0, 30, 60, 150, 15},
      {"T after switching a 100 x 20 rectangle: web 100, depth 20, flange 150/10", 1, 0, 100, 20, 150, 10, false},
      {"the same with the flange at the bottom", 1, 1, 100, 20, 150, 10, false},
      {"T 25/100, flange 200/20", 1, 0, 25, 100, 200, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CGrumData g;
    grum::beam::testing::MakeCalcBeam(g, {5.0});
    CGrumData::CQuer& q = g.Querschnitte[0];
    q.type = c.type, q.lage = c.lage;
    q.breite = c.b, q.hoehe = c.h, q.flanschbreite = c.bf, q.flanschhoehe = c.hf;
    q.d1 = 3.0, q.d2 = 3.0;
    CKurvex2D k(240, 260);
    k.Method34(0.0, 0.0, 0.0, 0.0);
    grum::report::DrawSection(q, &k, 0, 1.0);
    k.Method34(0.0, 0.0, 0.0, 0.0);
    k.Redraw();
    int figures = 0;
    for (const auto& p : k.Scene().prims)
      if (p.op == grum::kurvex::Op::kDimension) ++figures;
    EXPECT_EQ(figures, c.type ? 6 : 4);
    // The picture, and the window that writes its figures taller.
    if (c.lines) {
      for (const std::string& fault : textprobe::Probe("Bild", k)) ADD_FAILURE() << fault;
      for (const std::string& fault : textprobe::ProbeShapes("Fenster", k.WindowShapes())) ADD_FAILURE() << fault;
      continue;
    }
    std::vector<std::pair<textprobe::Quad, std::string>> texts;
    for (const grum::kurvex::Shape& t : k.WindowShapes()) {
      if (t.kind != grum::kurvex::Shape::kText || t.text.empty()) continue;
      textprobe::Quad box;
      grum::kurvex::TextCorners(t, box.data());
      texts.push_back({box, t.text});
    }
    for (std::size_t i = 0; i < texts.size(); ++i)
      for (std::size_t j = i + 1; j < texts.size(); ++j)
        EXPECT_FALSE(textprobe::QuadsOverlap(texts[i].first, texts[j].first))
            << "\"" << texts[i].second << "\" over \"" << texts[j].second << "\"";
  }
}

}  // namespace section_dialog_texts
}  // namespace grum::test
