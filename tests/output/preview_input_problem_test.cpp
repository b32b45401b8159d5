// The preview never draws values nobody entered: a length whose formula
// reads an undefined name would draw as 0 (the field merges into its
// neighbour); the drawing says why instead, and the beam comes back once the
// name exists.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "beam/data/grumdata.h"
#include "output/draw/system/preview_views.h"
#include "output/draw/system/system_drawing.h"
#include "platform/kurvex/kurvex2d.h"
#include "platform/kurvex/shapes.h"
#include "tests/beam/calc_test_util.h"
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

// What the drawing does not read cannot stop it: a reinforcement range or
// the design's constant normal force that gives no number is the
// calculation's to refuse; the preview draws the beam as without it.
TEST(PreviewInputProblem, AValueTheDrawingDoesNotReadLeavesTheBeamDrawn) {
  CZEPParser parser;
  const std::vector<std::pair<const char*, std::function<void(CGrumData&)>>> cases = {
      {"reinforcement range",
       [&parser](CGrumData& g) {
         CRFData::CRebarRange bars;
         bars.xa = CDouble("x");
         bars.xa.m_pParser = &parser;
         bars.xe = CDouble(4.5);
         g.rfData.botRanges.push_back(bars);
       }},
      {"normal force stored as no number",
       [](CGrumData& g) {
         g.normalForceRead.m_nStored = CDouble::Stored::NotANumber;
         g.NormalKraft = std::numeric_limits<double>::quiet_NaN();
       }},
  };
  CGrumData plain;
  MakeBeam(plain, {6.0, 6.0});
  CKurvex2D expected(800, 400);
  DrawSystem2D(plain, &expected, kDrawSystemLoads);
  for (const auto& [name, spoil] : cases) {
    SCOPED_TRACE(name);
    CGrumData g;
    MakeBeam(g, {6.0, 6.0});
    spoil(g);
    CKurvex2D view(800, 400);
    AttachPreviewViews(g, &view, nullptr);
    g.Draw2D(0);
    SettlePreviewViews(g);
    EXPECT_EQ(view.Scene().prims.size(), expected.Scene().prims.size());
    EXPECT_EQ(DrawnTexts(view), DrawnTexts(expected));
    DetachPreviewViews(g);
  }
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

// A load's value that gives no number is said wherever it stands, among
// thousands of plain ones or alone; a value the load's type hides is not
// (it stops nothing), and loads of plain numbers alone draw the beam.
TEST(PreviewInputProblem, ALoadsValueThatGivesNoNumberIsSaidAndPlainLoadsDrawTheBeam) {
  CZEPParser parser;
  const auto undefined = [&parser](CDouble& v) {
    v = CDouble("qx");
    v.m_pParser = &parser;
  };
  const auto notANumber = [](CDouble& v) {
    v.m_nStored = CDouble::Stored::NotANumber;
    v.m_sStored = "12kN";
  };
  struct Case {
    const char* what;
    int ltype;  // of the changed load (2: a triangle, six values)
    std::function<void(CLoad&)> change;
    std::string said;  // "" for the beam
  };
  const Case cases[] = {
      {"all plain", 0, [](CLoad&) {}, ""},
      {"an offset", 0, [&](CLoad& l) { undefined(l.offset); }, "Last 2 (Lastfall 1), Abstand: Formel"},
      {"a length", 0, [&](CLoad& l) { undefined(l.length); }, "Last 2 (Lastfall 1), Länge: Formel"},
      {"a value", 0, [&](CLoad& l) { undefined(l.val1); }, "Last 2 (Lastfall 1), Wert 2: Formel"},
      {"a stored text", 0, [&](CLoad& l) { notANumber(l.val0); }, "Last 2 (Lastfall 1), Wert 1"},
      {"a sixth value", 2, [&](CLoad& l) { undefined(l.val5); }, "Last 2 (Lastfall 1), Wert 6: Formel"},
      {"a value a line load hides", 0, [&](CLoad& l) { undefined(l.val5); }, ""},
      // A number stored with a decimal comma reads as the number: drawn.
      {"a decimal comma", 0, [](CLoad& l) { l.val0.m_nStored = CDouble::Stored::DecimalComma; }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CGrumData g;
    MakeBeam(g, {6.0, 6.0});
    grum::beam::testing::SetLoadCases(g, {1});
    for (int i = 0; i < 300; ++i) grum::beam::testing::AddLineLoad(g, 1, i % 2, 5.0 + i, 0.5, 2.0);
    g.Lasten[1].ltype = c.ltype;
    c.change(g.Lasten[1]);
    CKurvex2D view(800, 400);
    AttachPreviewViews(g, &view, nullptr);
    g.Draw2D(0);
    SettlePreviewViews(g);
    const std::vector<std::string> texts = DrawnTexts(view);
    const bool said = std::any_of(texts.begin(), texts.end(), [](const std::string& t) {
      return t.rfind("Last ", 0) == 0 || t.rfind("Die Eingabe", 0) == 0;
    });
    if (c.said.empty()) {
      EXPECT_FALSE(said);
      EXPECT_GT(view.Scene().prims.size(), texts.size()) << "the beam is drawn";
    } else {
      ASSERT_FALSE(texts.empty());
      EXPECT_EQ(texts.back().rfind(c.said, 0), 0u) << texts.back();
      EXPECT_EQ(view.Scene().prims.size(), texts.size()) << "nothing but the reasons";
    }
    DetachPreviewViews(g);
  }
}

}  // namespace
