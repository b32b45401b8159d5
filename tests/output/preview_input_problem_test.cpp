// The preview never draws values nobody entered: a length whose formula
// reads an undefined name would draw as 0 (the field merges into its
// neighbour); the drawing says why instead, and the beam comes back once the
// name exists.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "beam/data/grumdata.h"
#include "output/draw/system/preview_views.h"
#include "output/draw/system/system_drawing.h"
#include "platform/kurvex/kurvex2d.h"
#include "platform/kurvex/shapes.h"
#include "tests/beam/data_test_util.h"

namespace {

using grum::beam::testing::MakeBeam;

std::vector<std::string> DrawnTexts(const CKurvex2D& k) {
  std::vector<std::string> out;
  for (const auto& p : k.Scene().prims)
    if (!p.text.empty()) out.push_back(p.text);
  return out;
}

TEST(PreviewInputProblem, AnUndefinedNameInALengthShowsItsReasonInsteadOfTheBeam) {
  CGrumData g;
  MakeBeam(g, {6.0, 6.0});
  CZEPParser parser;  // the position's variables
  g.FeldLaengen[0] = CDouble("L1*6");
  g.FeldLaengen[0].m_pParser = &parser;
  CKurvex2D view(800, 400);
  AttachPreviewViews(g, &view, nullptr);

  g.Draw2D(0);
  SettlePreviewViews(g);
  const std::vector<std::string> texts = DrawnTexts(view);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1], "Feld 1, Länge: Formel \"L1*6\" nicht auswertbar: 'L1' nicht definiert");
  // Nothing but the reason: no line of a beam of 6 m.
  EXPECT_EQ(view.Scene().prims.size(), texts.size());

  // The name defined: the beam of 6 m + 6 m, as plain lengths draw it.
  parser.SetVariable("L1", "", "m", 1.0);
  g.Draw2D(0);
  SettlePreviewViews(g);
  CGrumData plain;
  MakeBeam(plain, {6.0, 6.0});
  CKurvex2D expected(800, 400);
  DrawSystem2D(plain, &expected, kDrawSystemLoads);
  EXPECT_EQ(view.Scene().prims.size(), expected.Scene().prims.size());
  EXPECT_EQ(DrawnTexts(view), DrawnTexts(expected));
  DetachPreviewViews(g);
}

// The reinforcement is no part of the drawing: a range whose formula gives no
// number stops the calculation, but the beam is drawn as entered.
TEST(PreviewInputProblem, AReinforcementRangeThatGivesNoNumberLeavesTheBeamDrawn) {
  CGrumData g;
  MakeBeam(g, {6.0, 6.0});
  CZEPParser parser;
  CRFData::CRebarRange bars;
  bars.xa = CDouble("x");
  bars.xa.m_pParser = &parser;
  bars.xe = CDouble(4.5);
  g.rfData.botRanges.push_back(bars);
  CKurvex2D view(800, 400);
  AttachPreviewViews(g, &view, nullptr);
  g.Draw2D(0);
  SettlePreviewViews(g);

  CGrumData plain;
  MakeBeam(plain, {6.0, 6.0});
  CKurvex2D expected(800, 400);
  DrawSystem2D(plain, &expected, kDrawSystemLoads);
  EXPECT_EQ(view.Scene().prims.size(), expected.Scene().prims.size());
  EXPECT_EQ(DrawnTexts(view), DrawnTexts(expected));
  DetachPreviewViews(g);
}

// In the window the reasons stand alone: the axis cross of the beam drawn
// before has no place beside them (its letter "X" would stand left of the
// first line, as if part of the message).
TEST(PreviewInputProblem, TheWindowShowsTheReasonsWithoutTheAxisCross) {
  CGrumData g;
  MakeBeam(g, {6.0, 6.0});
  CZEPParser parser;
  CKurvex2D view(440, 600);
  view.SetShownInWindow(true);
  AttachPreviewViews(g, &view, nullptr);
  g.Draw2D(0);
  SettlePreviewViews(g);
  auto windowTexts = [&view] {
    std::vector<std::string> out;
    for (const grum::kurvex::Shape& s : view.WindowShapes())
      if (s.kind == grum::kurvex::Shape::kText && !s.text.empty()) out.push_back(s.text);
    return out;
  };
  const std::vector<std::string> beam = windowTexts();
  ASSERT_NE(std::find(beam.begin(), beam.end(), "X"), beam.end()) << "the beam's drawing has its axis cross";

  g.FeldLaengen[0] = CDouble("lx");
  g.FeldLaengen[0].m_pParser = &parser;
  g.Draw2D(0);
  SettlePreviewViews(g);
  EXPECT_EQ(windowTexts(), (std::vector<std::string>{"Die Eingabe ist so nicht darstellbar:",
                                                      "Feld 1, Länge: Formel \"lx\" nicht auswertbar: 'lx' nicht definiert"}));

  // The name defined: the beam again, with its axis cross.
  parser.SetVariable("lx", "", "m", 6.0);
  g.Draw2D(0);
  SettlePreviewViews(g);
  EXPECT_EQ(windowTexts(), beam);
  DetachPreviewViews(g);
}

}  // namespace
