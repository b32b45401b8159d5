// No text overprinted in the reinforcement layout pictures: every picture the
// report's reinforcement chapter and the reinforcement dialog draw for the
// three shipped examples, and a crowded layout of many short ranges, probed
// on the device's shapes (tests/output/text_probe.h): bar, fabric and stirrup
// labels clear of each other and of the range outlines and the required
// curve, tick labels clear of the ticks, axes and arrows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "beam/calc/calculation.h"
#include "beam/data/grumdata.h"
#include "platform/kurvex/kurvex2d.h"
#include "platform/kurvex/scene2d.h"
#include "platform/ridoz/ridoz.h"
#include "reinforcement/rfdata.h"
#include "tests/beam/calc_test_util.h"
#include "tests/beam/data_test_util.h"
#include "tests/output/calculated_example.h"
#include "tests/output/text_probe.h"

namespace {

using textprobe::Probe;

// The views a layout shows: the faces (or the symmetric set) and the
// stirrups, as the report and the dialog draw them, and both faces at once.
std::vector<int> Views(const CRFData& d) {
  std::vector<int> views;
  if (d.UsesFaces()) views.insert(views.end(), {CRFData::kViewTop, CRFData::kViewBottom, CRFData::kViewBothFaces});
  if (d.UsesSymmetric()) views.push_back(CRFData::kViewSymmetric);
  if (!d.pathReqShearAS.empty()) views.push_back(CRFData::kViewShear);
  return views;
}

int Texts(const CKurvex2D& k) {
  int n = 0;
  for (const auto& p : k.Scene().prims)
    if (p.op == grum::kurvex::Op::kText) ++n;
  return n;
}

// Draws every view of `d` at the given device size and collects the faults,
// with `window` also as the dialog's window shows the view; a picture of
// each view is left in the build folder for a look.
void ProbeViews(CRFData& d, const std::string& name, int width, int height, std::vector<std::string>& faults,
                int& pictures, bool window = false) {
  const std::filesystem::path dir = std::filesystem::path(GRUM_BINARY_DIR) / "rf_layout_probe";
  std::filesystem::create_directories(dir);
  for (int view : Views(d)) {
    CKurvex2D k(width, height);
    // The dialog's view marks its drawing as shown in a window.
    k.SetShownInWindow(window);
    d.m_pKurvex = &k;
    ASSERT_TRUE(d.DrawLayout(view, 1)) << name << " view " << view;
    ++pictures;
    // Axes with their units and tick labels at the least.
    EXPECT_GE(Texts(k), 4) << name << " view " << view;
    for (const std::string& f : Probe(name + " Ansicht " + std::to_string(view), k)) faults.push_back(f);
    // As the dialog's window paints it, texts raised to its least height; the
    // dialog shows one face at a time, never both.
    if (window && view != CRFData::kViewBothFaces)
      for (const std::string& f : textprobe::ProbeShapes(name + " Fenster " + std::to_string(view), k.WindowShapes()))
        faults.push_back(f);
    k.SaveAsPng((dir / (name + "_" + std::to_string(view) + ".png")).string());
  }
  d.m_pKurvex = nullptr;
}

}  // namespace

TEST(TextProbe, NoTextOverprintedInTheExamplesReinforcementLayouts) {
  grum::beam::testing::EnsureTestHome();
  int reportPictures = 0;
  for (const char* example : {"zweifeldtraeger", "fundamentbalken", "plattenbalken_voute"}) {
    SCOPED_TRACE(example);
    RDoc doc = 0;
    CGrumData g;
    ASSERT_NO_FATAL_FAILURE(calculated_example::OpenCalculated(example, g, doc));
    std::vector<std::string> faults;
    int pictures = 0;

    // The report: the chapter's data as the report reads it from the document.
    CRFData report;
    ASSERT_NO_FATAL_FAILURE(calculated_example::ReadReportLayout(doc, report));
    ProbeViews(report, std::string(example) + "_bericht", 800, 500, faults, pictures);
    reportPictures += pictures;

    // The dialog: the position's layout with the requirement of the results.
    CRFData dialog = g.rfData;
    dialog.ReadRequiredAreas(doc);
    dialog.Recompute();
    const int before = pictures;
    ProbeViews(dialog, std::string(example) + "_dialog", 640, 260, faults, pictures, true);
    EXPECT_GE(pictures - before, 4);  // top, bottom, both faces, stirrups
    RIDOZ_CloseDoc(doc);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first: " << faults.front();
  }
  // Top, bottom, both faces and stirrups of each example.
  EXPECT_EQ(reportPictures, 12);
}

TEST(TextProbe, NoTextOverprintedInACrowdedReinforcementLayout) {
  grum::beam::testing::EnsureTestHome();
  using rftest_c = CRFData::Curve;
  // Two spans of 5 m, ranges as short as 0.3 m and stacked three high, so
  // most labels cannot stand inside their ranges.
  CRFData d;
  d.pathReqTopBotAS = "result\\temp\\Biegebewehrung";
  d.pathReqShearAS = "result\\temp\\Schubbewehrung";
  d.reqBotAS = rftest_c{0, 0, 1, 3.5, 2, 5.2, 3, 4.6, 4, 2.4, 5, 0, 6, 2.4, 7, 4.6, 8, 5.2, 9, 3.5, 10, 0};
  d.reqTopAS = rftest_c{0, 0, 3.5, 0, 4.25, 2.5, 5, 7.5, 5.75, 2.5, 6.5, 0, 10, 0};
  d.reqShearAS = rftest_c{0, 4.5, 2.5, 3.0, 4.9, 8.0, 5, 8.0, 5.1, 8.0, 7.5, 3.0, 10, 4.5};
  auto bars = [](double xa, double xe, int dia, int num) {
    CRFData::CRebarRange r;
    r.xa = xa;
    r.xe = xe;
    r.dia = dia;
    r.num = num;
    return r;
  };
  auto stirrups = [](double xa, double xe, int dia, double dist, int legs) {
    CRFData::CStirrupRange r;
    r.xa = xa;
    r.xe = xe;
    r.dia = dia;
    r.dist = dist;
    r.multiplicity = legs;
    return r;
  };
  d.botRanges = {bars(0, 10, 12, 2), bars(0.5, 4.5, 16, 2), bars(1.5, 3.5, 16, 1), bars(2.3, 2.6, 20, 1),
                 bars(5.5, 9.5, 16, 2), bars(6.0, 6.3, 25, 2), bars(6.3, 6.6, 25, 2)};
  CRFData::CRebarRange mat;
  mat.xa = 4.5;
  mat.xe = 5.5;
  mat.bMatte = 1;
  mat.sMatte = "Q188A";
  d.topRanges = {bars(0, 10, 10, 2), bars(3.5, 6.5, 20, 2), mat, bars(4.8, 5.2, 25, 3)};
  d.stirrupRanges = {stirrups(0, 0.4, 10, 10.0, 2), stirrups(0.4, 3, 8, 20.0, 2), stirrups(3, 4.7, 10, 15.0, 4),
                     stirrups(4.7, 5.3, 12, 7.5, 4), stirrups(5.3, 7, 10, 15.0, 2), stirrups(7, 10, 8, 20.0, 2)};
  d.Recompute();
  std::vector<std::string> faults;
  int pictures = 0;
  ProbeViews(d, "gedraengt", 800, 500, faults, pictures);
  ProbeViews(d, "gedraengt_dialog", 640, 260, faults, pictures, true);
  EXPECT_EQ(pictures, 8);
  for (const std::string& f : faults) ADD_FAILURE() << f;
  // Labels move rather than vanish: of 4 top, 7 bottom and 6 stirrup
  // labels (two lines each) only the one on a 0.3 m range stacked under
  // another moved label may be left out per picture.
  for (const auto& [view, count] : {std::pair{CRFData::kViewTop, 3}, std::pair{CRFData::kViewBottom, 6},
                                    std::pair{CRFData::kViewShear, 10}}) {
    CKurvex2D k(800, 500);
    d.m_pKurvex = &k;
    ASSERT_TRUE(d.DrawLayout(view, 1));
    int labels = 0;
    for (const auto& p : k.Scene().prims)
      if (p.op == grum::kurvex::Op::kText && (p.text.find("Ø") != std::string::npos || p.text == "Q188A" ||
                                             p.text.find("schnittig") != std::string::npos))
        ++labels;
    EXPECT_GE(labels, count) << "view " << view;
  }
  d.m_pKurvex = nullptr;
}
