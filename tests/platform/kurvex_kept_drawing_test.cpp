// A drawing taken out of the device and put back shows exactly what drawing
// it anew shows (pixels of the window and picks), and it is put back only
// where drawing it anew would give the same: nothing changed on it after it
// was finished, and the device is in the state and at the size it was drawn
// from.
#include <gtest/gtest.h>

#include <cairo.h>

#include <functional>
#include <string>

#include "platform/kurvex/kurvex2d.h"
#include "tests/support/kurvex_pixels.h"

namespace {

// Two drawings as a caller makes them: started, drawn, redrawn, finished;
// each leaves the device's colour and identifier as it found them.
void DrawBeam(CKurvex2D& k) {
  k.StartDrawing();
  k.SetColor(0x000000, 0, 0, 0);
  k.Method21(4, 1);
  k.Method45(6, 0, 0, 1, -1, -1, 0, 1);
  k.Method21(0, 0);
  k.DrawRectangle(0, 0, 12, 0.6);
  k.DrawText(1, 1, 0, 0.4, "Feld 1");
  k.SetColor(0, 0, 0, 0);
  k.Redraw();
  k.FinishDrawing();
}
void DrawCurve(CKurvex2D& k) {
  k.StartDrawing();
  k.SetColor(0xFF0000, 0, 0, 0);
  for (int i = 0; i < 12; ++i) k.DrawLine(i, i * 0.1, i + 1, (i + 1) * 0.1);
  k.DrawText(0, -1, 0, 0.3, "Moment");
  k.SetColor(0, 0, 0, 0);
  k.Redraw();
  k.FinishDrawing();
}

TEST(KurvexKeptDrawing, PutBackShowsWhatDrawingAnewShows) {
  CKurvex2D fresh(500, 250);
  DrawBeam(fresh);
  const std::string beam = grum::test::KurvexWindowPixels(fresh);

  CKurvex2D k(500, 250);
  DrawBeam(k);
  EXPECT_EQ(grum::test::KurvexWindowPixels(k), beam);
  KeptDrawing2D kept = k.TakeDrawing();
  ASSERT_TRUE(kept.whole);
  DrawCurve(k);
  const std::string curve = grum::test::KurvexWindowPixels(k);
  EXPECT_NE(curve, beam);
  KeptDrawing2D keptCurve = k.TakeDrawing();
  ASSERT_TRUE(k.PutBack(kept));
  EXPECT_EQ(grum::test::KurvexWindowPixels(k), beam);
  EXPECT_EQ(k.Pick(6.0, -0.5, 0.3), 4);
  EXPECT_EQ(k.Pick(6.0, 0.6, 0.01), 0);
  // Back and forth again: each put back as it was made.
  KeptDrawing2D again = k.TakeDrawing();
  ASSERT_TRUE(again.whole);
  ASSERT_TRUE(k.PutBack(keptCurve));
  EXPECT_EQ(grum::test::KurvexWindowPixels(k), curve);
  ASSERT_TRUE(k.PutBack(again));
  EXPECT_EQ(grum::test::KurvexWindowPixels(k), beam);
}

TEST(KurvexKeptDrawing, NotPutBackWhereDrawingAnewWouldDiffer) {
  struct Case {
    const char* what;
    std::function<void(CKurvex2D&)> afterFinish;  // on the drawing before it is taken
    std::function<void(CKurvex2D&)> beforePutBack;  // on the device before it is put back
  };
  const auto none = [](CKurvex2D&) {};
  const Case cases[] = {
      {"a support recoloured after it was finished", [](CKurvex2D& k) { k.RecolorSupport(4, 0x0000FF); }, none},
      {"drawn on after it was finished", [](CKurvex2D& k) { k.DrawLine(0, 5, 1, 5); }, none},
      {"highlighted after it was finished", [](CKurvex2D& k) { k.Method37(4, 0x00FF00, 1, 0); }, none},
      {"a highlight set on the device since", none, [](CKurvex2D& k) { k.Method37(4, 0x00FF00, 1, 0); }},
      {"another colour left on the device since", none, [](CKurvex2D& k) { k.SetColor(0x00FF00, 0, 0, 0); }},
      {"a message set on the device since", none, [](CKurvex2D& k) { k.SetMessageText("Bitte warten", 5, 15); }},
      {"the device resized since", none, [](CKurvex2D& k) { k.SetSize(300, 300); }},
      {"a window shows the device since", none, [](CKurvex2D& k) { k.SetShownInWindow(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CKurvex2D k(500, 250);
    DrawBeam(k);
    c.afterFinish(k);
    KeptDrawing2D kept = k.TakeDrawing();
    DrawCurve(k);
    c.beforePutBack(k);
    const std::string shown = grum::test::KurvexWindowPixels(k);
    EXPECT_FALSE(k.PutBack(kept));
    EXPECT_EQ(grum::test::KurvexWindowPixels(k), shown) << "a refused drawing leaves the device as it was";
  }
  // A drawing cleared and made without StartDrawing is not whole either.
  CKurvex2D k(500, 250);
  DrawBeam(k);
  k.Clear();
  k.DrawLine(0, 0, 1, 1);
  k.FinishDrawing();
  EXPECT_FALSE(k.TakeDrawing().whole);
}

}  // namespace
