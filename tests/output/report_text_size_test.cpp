// One text size on the report's pages: every picture along the beam of the
// three shipped examples (system, loads, and the diagrams of the envelope),
// framed as the report frames it and printed at the default picture width,
// shows its texts at one capital height on paper, each text inside the
// picture with a margin; the dimension figures of the section pictures come
// out at that height too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "beam/calc/calculation.h"
#include "beam/data/grumdata.h"
#include "output/draw/drawcolors.h"
#include "output/draw/system/system_drawing.h"
#include "output/report/picture_frame.h"
#include "output/report/section_drawing.h"
#include "platform/kurvex/kurvex2d.h"
#include "platform/kurvex/scene2d.h"
#include "platform/kurvex/shapes.h"
#include "platform/rtf/png_info.h"
#include "platform/ridoz/ridoz.h"
#include "reinforcement/rfdata.h"
#include "tests/beam/calc_test_util.h"
#include "tests/beam/data_test_util.h"
#include "tests/output/calculated_example.h"
#include "tests/output/text_probe.h"

namespace {

// 16 cm for a frame of (1 + 0.30 + 0.33) L = 1.63 L with texts of L / 50:
// 16 / (50 x 1.63) = 16 / 81.5 = 0.19632 cm.
constexpr double kSizeTestTextCm = 16.0 / 81.5;

std::vector<grum::kurvex::Shape> SizeTestTexts(const CKurvex2D& k) {
  std::vector<grum::kurvex::Shape> shapes, texts;
  for (const auto& p : k.Scene().prims) grum::kurvex::ExpandPrim(p, k.Scene().symbolTextHeight, shapes);
  for (const auto& s : shapes)
    if (s.kind == grum::kurvex::Shape::kText && !s.text.empty()) texts.push_back(s);
  return texts;
}

}  // namespace

TEST(ReportTextSize, PicturesAlongTheBeamShowTheirTextsAtOneHeight) {
  grum::beam::testing::EnsureTestHome();
  ApplyDrawingColors(DefaultDrawingColors());
  EXPECT_NEAR(grum::report::PictureTextHeightCm(16.0), kSizeTestTextCm, 1e-12);
  for (const char* example : {"zweifeldtraeger", "fundamentbalken", "plattenbalken_voute"}) {
    SCOPED_TRACE(example);
    CGrumData g;
    ASSERT_NO_FATAL_FAILURE(calculated_example::ReadCalculated(example, g));
    double L = 0.0;
    for (const CDouble& l : g.FeldLaengen) L += l.GetValue();
    EXPECT_DOUBLE_EQ(grum::report::BeamLength(g), L);
    std::vector<std::string> faults;
    int pictures = 0;
    // Mode and selection of each picture: system, loads, the envelope's
    // deflection, moment, shear, soil pressure and reinforcement (the report
    // prints no rotation diagram), and the longitudinal reinforcement.
    std::vector<std::pair<int, int>> drawings = {{kDrawSystem, 0}, {kDrawSystemLoads, 0}};
    for (int quantity : {1, 3, 4, 5, 6, 7, 8}) drawings.push_back({kDrawResult, 10000 * (g.maxLK + 1) + quantity});
    drawings.push_back({kDrawResultAbs, 10000 * (g.maxLK + 5)});
    for (const auto& [mode, selection] : drawings) {
      CKurvex2D k;
      std::string name = std::string(example) + (mode == kDrawSystem ? " System" : " Belastung");
      if (selection > 0) {
        std::string caption;
        g.BuildResultCurve(selection, caption);
        g.CloseResultCurve();
        name = std::string(example) + " " + g.ErgebnisText;
      }
      DrawSystem2D(g, &k, mode);
      g.KurveX.clear();
      g.KurveWerte.clear();
      const std::vector<grum::kurvex::Shape> texts = SizeTestTexts(k);
      if (texts.empty()) continue;  // a diagram the report leaves out
      ++pictures;
      grum::report::FrameAlongBeam(&k, L);
      double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
      k.GetWorldRect(x1, y1, x2, y2);
      const double cmPerUnit = 16.0 / (x2 - x1);
      for (const auto& t : texts) {
        const double paper = t.height * cmPerUnit;
        if (std::fabs(paper - kSizeTestTextCm) > 0.01 * kSizeTestTextCm)
          faults.push_back(name + ": \"" + t.text + "\" " + std::to_string(paper) + " cm hoch");
        // Inside the picture, half a text height from its edges.
        grum::kurvex::Pt c[4];
        grum::kurvex::TextCorners(t, c);
        const double margin = 0.5 * t.height;
        for (const auto& p : c)
          if (p.x < x1 + margin || p.x > x2 - margin || p.y < y1 + margin || p.y > y2 - margin) {
            faults.push_back(name + ": \"" + t.text + "\" am Bildrand");
            break;
          }
      }
      for (const std::string& f : textprobe::Probe(name, k)) faults.push_back(f);
    }
    EXPECT_GE(pictures, 8);
    EXPECT_TRUE(faults.empty()) << faults.size() << " Fehler, der erste: " << faults.front();
  }
}

TEST(ReportTextSize, SectionFiguresTakeTheSameHeight) {
  // A section's figures are a twentieth of its larger outer size high:
  // 30 x 60 gives 3 cm, a T-beam of flange 120 and depth 75 gives 6 cm.
  struct Case {
    int type;
    double b, h, bf, hf, figure;
    bool tall;
  };
  for (const Case& k : {Case{0, 30.0, 60.0, 0.0, 0.0, 3.0, true}, Case{0, 80.0, 100.0, 0.0, 0.0, 5.0, true},
                        Case{1, 30.0, 75.0, 120.0, 18.0, 6.0, false}}) {
    CGrumData::CQuer q;
    q.type = k.type;
    q.breite = k.b;
    q.hoehe = k.h;
    q.flanschbreite = k.bf;
    q.flanschhoehe = k.hf;
    q.d1 = 3.0;
    q.d2 = 3.0;
    q.breite1 = k.b;
    q.hoehe1 = k.h / 2.0;
    q.flanschbreite1 = k.bf;
    q.flanschhoehe1 = k.hf;
    EXPECT_DOUBLE_EQ(grum::report::SectionTextHeight(q, false), k.figure);
    CKurvex2D g;
    grum::report::DrawSection(q, &g, 0, 2.5);
    // The figures drawn are the ones the report scales by.
    const auto texts = SizeTestTexts(g);
    ASSERT_FALSE(texts.empty());
    for (const auto& t : texts) EXPECT_NEAR(t.height, k.figure, 1e-9) << t.text;
    // Printed as the report does: at the width that makes them the pictures'
    // text height, within 7 x 5.5 cm.
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    g.GetWorldRect(x1, y1, x2, y2);
    const double width = std::min({7.0, 5.5 * (x2 - x1) / (y2 - y1), kSizeTestTextCm * (x2 - x1) / k.figure});
    EXPECT_GT(width, 3.0) << (x2 - x1) << " x " << (y2 - y1);
    const double paper = k.figure * width / (x2 - x1);
    if (k.tall) {
      // Too tall for the 5.5 cm of its place: somewhat smaller figures.
      EXPECT_LT(paper, kSizeTestTextCm);
      EXPECT_GT(paper, 0.95 * kSizeTestTextCm);
    } else {
      EXPECT_NEAR(paper, kSizeTestTextCm, 1e-9);
    }
    EXPECT_TRUE(textprobe::Probe("Querschnitt", g).empty());
  }
}

TEST(ReportTextSize, TheAxisLettersOfASectionPictureTakeItsFigureHeight) {
  // The report draws the sections on the device of the system picture, whose
  // axis cross ("X", "Z") stays on: its letters are as high as the section's
  // figures (a twentieth of the larger outer size: 60 / 20 = 3 cm), not a
  // twentieth of the cross's small arrows, and clear of every line and text.
  CGrumData::CQuer q;
  q.type = 0;
  q.breite = 30.0;
  q.hoehe = 60.0;
  q.d1 = 3.0;
  q.d2 = 3.0;
  CKurvex2D g;
  g.SetAxisLabels(1, 0, "X", 0, "Z");
  grum::report::DrawSection(q, &g, 0, 2.5);
  int letters = 0;
  const std::vector<grum::kurvex::Shape> shapes = g.Scene().BuildShapes();
  for (const auto& s : shapes)
    if (s.kind == grum::kurvex::Shape::kText && (s.text == "X" || s.text == "Z")) {
      ++letters;
      EXPECT_NEAR(s.height, 3.0, 1e-9) << s.text;
    }
  EXPECT_EQ(letters, 2);
  EXPECT_TRUE(textprobe::ProbeShapes("Querschnitt", shapes).empty());
}

// The reinforcement layout pictures of the examples, printed as the report
// prints them (at the chosen scale's width, else at the picture's own size,
// at most the page's 16.5 cm of text), show their texts (axis units, tick
// values, bar and stirrup labels) at the height of the other pictures
// times the text factor. With texts of L / 40 they came out about twice as
// tall: 1 cm per m gives 12 / 40 = 0.30 cm against 0.196.
TEST(ReportTextSize, ReinforcementLayoutsShowTheirTextsAtTheOtherPicturesHeight) {
  grum::beam::testing::EnsureTestHome();
  for (const char* example : {"zweifeldtraeger", "fundamentbalken", "plattenbalken_voute"}) {
    SCOPED_TRACE(example);
    RDoc doc = 0;
    CGrumData g;
    ASSERT_NO_FATAL_FAILURE(calculated_example::OpenCalculated(example, g, doc));
    CRFData report;
    ASSERT_NO_FATAL_FAILURE(calculated_example::ReadReportLayout(doc, report));
    RIDOZ_CloseDoc(doc);
    std::vector<std::string> faults;
    int pictures = 0;
    // No scale (own size), 1 : 100 (1 cm per m) and 1 : 50 (2 cm per m).
    for (const int scale : {0, 5, 4}) {
      for (const double textFactor : {1.0, 1.25}) {
        CRFData d = report;
        d.iScale = scale;
        d.tFactor = textFactor;
        for (const int view : {CRFData::kViewTop, CRFData::kViewBottom, CRFData::kViewShear}) {
          CKurvex2D k(800, 500);  // the report's drawing target
          d.m_pKurvex = &k;
          if (!d.DrawLayout(view, 1)) continue;
          ++pictures;
          double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
          k.Method34(0.0, 0.0, 0.0, 0.0);
          k.GetWorldRect(x1, y1, x2, y2);
          double printed = 0.0;
          if (scale == 5 || scale == 4) {
            printed = std::min((scale == 5 ? 1.0 : 2.0) * d.drawnWidth, 16.5);
          } else {
            grum::rtf::PngInfo info;
            ASSERT_TRUE(grum::rtf::ReadPngInfo(k.RenderPng(300.0), &info));
            printed = std::min(info.width / info.pixelsPerMetreX * 100.0, 16.5);
          }
          const std::string name = std::string(example) + " 1:" + std::to_string(scale) + " x" +
                                   std::to_string(textFactor) + " Ansicht " + std::to_string(view);
          const auto texts = SizeTestTexts(k);
          if (texts.size() < 4) faults.push_back(name + ": " + std::to_string(texts.size()) + " Texte");
          for (const auto& t : texts) {
            const double paper = t.height * printed / (x2 - x1);
            if (std::fabs(paper - kSizeTestTextCm * textFactor) > 0.03 * kSizeTestTextCm * textFactor)
              faults.push_back(name + ": \"" + t.text + "\" " + std::to_string(paper) + " cm hoch");
          }
          d.m_pKurvex = nullptr;
        }
      }
    }
    EXPECT_EQ(pictures, 18);
    EXPECT_TRUE(faults.empty()) << faults.size() << " Fehler, der erste: " << faults.front();
  }
}
