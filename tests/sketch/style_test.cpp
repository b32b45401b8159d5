// The painter's style after every call (a table over the calls), the style
// setters, and what every call does with a null control.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "geometry/conversions.h"
#include "geometry/sbgeo.h"
#include "platform/kurvex/kurvex2d.h"
#include "platform/kurvex/kurvex3d.h"
#include "sketch/painter.h"

namespace {

// A caller's style that differs from the defaults in every field.
DrawStyle CallerStyle() {
  DrawStyle s;
  s.colorFlag = 0;
  s.flag3D = false;
  s.detail3D = true;
  s.lineColor = 0x112233;
  s.lineMode = 1;
  s.fillColor = 0x445566;
  s.fillMode = 0;
  s.fontName = "Mono";
  s.textHeight = 2.5f;
  s.fontSize = 12;
  s.symbolSize = 0.7;
  s.markColor = 0x778899;
  s.reserved = 5;
  s.symbolColor = 0x0a0b0c;
  s.diagramColor = 0x0d0e0f;
  return s;
}

::testing::AssertionResult SameStyleResult(const DrawStyle& a, const DrawStyle& b) {
  std::string diff;
  auto check = [&](const char* name, bool same) {
    if (!same) diff += std::string(" ") + name;
  };
  check("colorFlag", a.colorFlag == b.colorFlag);
  check("flag3D", a.flag3D == b.flag3D);
  check("detail3D", a.detail3D == b.detail3D);
  check("lineColor", a.lineColor == b.lineColor);
  check("lineMode", a.lineMode == b.lineMode);
  check("fillColor", a.fillColor == b.fillColor);
  check("fillMode", a.fillMode == b.fillMode);
  check("fontName", std::strcmp(a.fontName, b.fontName) == 0);
  check("textHeight", a.textHeight == b.textHeight);
  check("fontSize", a.fontSize == b.fontSize);
  check("symbolSize", a.symbolSize == b.symbolSize);
  check("markColor", a.markColor == b.markColor);
  check("reserved", a.reserved == b.reserved);
  check("symbolColor", a.symbolColor == b.symbolColor);
  check("diagramColor", a.diagramColor == b.diagramColor);
  if (diff.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "fields differ:" << diff;
}

struct Row {
  const char* name;
  std::function<void(SketchPainter&, CKurvex2D*, CKurvex3D*)> call;
  // The style after the call, from the caller's style (empty: unchanged).
  std::function<void(DrawStyle&)> after;
  // The style setters change the style also without a control.
  bool alsoWithoutControl = false;
};

}  // namespace

TEST(SketchStyle, DefaultsAndCopy) {
  DrawStyle d;
  EXPECT_EQ(d.colorFlag, 1);
  EXPECT_TRUE(d.flag3D);
  EXPECT_TRUE(d.detail3D);
  EXPECT_EQ(d.lineColor, 0);
  EXPECT_EQ(d.lineMode, 0);
  EXPECT_EQ(d.fillColor, 0);
  EXPECT_EQ(d.fillMode, 3);
  EXPECT_STREQ(d.fontName, "Arial");
  EXPECT_EQ(d.textHeight, 1.0f);
  EXPECT_EQ(d.fontSize, 16);
  EXPECT_EQ(d.symbolSize, 0.0);
  EXPECT_EQ(d.markColor, 0xc04040);
  EXPECT_EQ(d.reserved, 0);
  EXPECT_EQ(d.symbolColor, 0x4040c0);
  EXPECT_EQ(d.diagramColor, 0xc04040);
  // The copy takes every field but the font name.
  DrawStyle target;
  const DrawStyle returned = target.CopyDrawStyle(CallerStyle());
  DrawStyle want = CallerStyle();
  want.fontName = "Arial";
  EXPECT_TRUE(SameStyleResult(target, want));
  EXPECT_TRUE(SameStyleResult(returned, want));
}

TEST(SketchStyle, StyleAfterEveryCall) {
  const XYVector square = {XY(0, 0), XY(1, 0), XY(1, 1), XY(0, 1)};
  const std::vector<Row> rows = {
      {"DrawArrow2D", [](SketchPainter& p, CKurvex2D* k, CKurvex3D*) { p.DrawArrow2D(k, 0, 0, 10, 0, 3, 0); }, {}},
      {"DrawArrow2D id", [](SketchPainter& p, CKurvex2D* k, CKurvex3D*) { p.DrawArrow2D(k, 0, 0, 10, 5, 3, 9); }, {}},
      {"DrawArcArrow2D", [](SketchPainter& p, CKurvex2D* k, CKurvex3D*) { p.DrawArcArrow2D(k, XY(0, 0), XY(1, 0), 270, -1, 4); }, {}},
      {"DrawArcArrow2D -1", [](SketchPainter& p, CKurvex2D* k, CKurvex3D*) { p.DrawArcArrow2D(k, XY(0, 0), XY(1, 0), 90, 30, -1); }, {}},
      {"DrawDimension2D", [](SketchPainter& p, CKurvex2D* k, CKurvex3D*) { p.DrawDimension2D(k, 0, 0, 4, 0, 0, -1, "4", 3, 0, 0); }, {}},
      {"DrawDimensionNudged2D", [](SketchPainter& p, CKurvex2D* k, CKurvex3D*) { p.DrawDimensionNudged2D(k, XY(0, 0), XY(0, 3), "3", 0, 0.2, 1); }, {}},
      {"DrawCircle2D", [](SketchPainter& p, CKurvex2D* k, CKurvex3D*) { p.DrawCircle2D(k, 1, 1, 2); }, {}},
      {"DrawPolygon2D", [&](SketchPainter& p, CKurvex2D* k, CKurvex3D*) { p.DrawPolygon2D(k, square); }, {}},
      {"DrawText2D", [](SketchPainter& p, CKurvex2D* k, CKurvex3D*) { p.DrawText2D(k, XY(0, 0), "a", 0); }, {}},
      {"DrawText2D id", [](SketchPainter& p, CKurvex2D* k, CKurvex3D*) { p.DrawText2D(k, XY(0, 0), "a", 8); }, {}},
      {"DrawRotatedText2D", [](SketchPainter& p, CKurvex2D* k, CKurvex3D*) { p.DrawRotatedText2D(k, 30, XY(0, 0), "a", 2); }, {}},
      {"TextWidth2D", [](SketchPainter& p, CKurvex2D* k, CKurvex3D*) { p.TextWidth2D(k, "abc"); }, {}},
      {"FitWorldRectToClient2D", [](SketchPainter& p, CKurvex2D* k, CKurvex3D*) { XY a, b; p.FitWorldRectToClient2D(k, a, b, true); }, {}},
      {"FittedHeight2D", [](SketchPainter& p, CKurvex2D* k, CKurvex3D*) { p.FittedHeight2D(k); }, {}},
      {"ClearAndDrawLine2D", [](SketchPainter& p, CKurvex2D* k, CKurvex3D*) { p.ClearAndDrawLine2D(k, XY(0, 0), XY(1, 1), 0x00ff00, 0); },
       [](DrawStyle& s) { s.lineColor = 0x00ff00; s.lineMode = 3; }},
      {"ClearAndDrawLine2D white", [](SketchPainter& p, CKurvex2D* k, CKurvex3D*) { p.ClearAndDrawLine2D(k, XY(0, 0), XY(1, 1), 0xffffff, 0); },
       [](DrawStyle& s) { s.lineColor = 0xffffff; s.lineMode = 4; }},
      {"DrawPointLists3D", [](SketchPainter& p, CKurvex2D*, CKurvex3D* k) { p.DrawPointLists3D(k, {{XYZ(0, 0, 0), XYZ(1, 0, 0), XYZ(0, 1, 0)}}); }, {}},
      {"ExtrudePolygon3D", [&](SketchPainter& p, CKurvex2D*, CKurvex3D* k) { p.ExtrudePolygon3D(k, square, 0, -1); }, {}},
      {"DrawCylinder3D", [](SketchPainter& p, CKurvex2D*, CKurvex3D* k) { p.DrawCylinder3D(k, XYZ(0, 0, 0), XYZ(0, 0, 2), 0.5f, 12); }, {}},
      {"RegisterOutline3D", [&](SketchPainter& p, CKurvex2D*, CKurvex3D* k) { p.RegisterOutline3D(k, square); }, {}},
      {"DrawDimension3D", [](SketchPainter& p, CKurvex2D*, CKurvex3D* k) { p.DrawDimension3D(k, XYZ(0, 0, 0), XYZ(5, 0, 0), "5"); },
       [](DrawStyle& s) { s.lineColor = s.markColor; s.lineMode = 0; }},
      {"DrawPlane3D", [](SketchPainter& p, CKurvex2D*, CKurvex3D* k) { p.DrawPlane3D(k, MakePlaneFromCoords(XYZ(0, 0, 0), XYZ(1, 0, 0), XYZ(0, 1, 0)), true, true); }, {}},
      {"DrawTaperedBody3D", [](SketchPainter& p, CKurvex2D*, CKurvex3D* k) { p.DrawTaperedBody3D(k, XYZ(0, 2, 0), XYZ(0, 0, 0), 0.3f, -0.2f, 16); }, {}},
      {"DrawStyledRectangle2D", [](SketchPainter& p, CKurvex2D* k, CKurvex3D*) { p.DrawStyledRectangle2D(k, 0, 0, 2, 1); }, {}},
      {"DrawAlignedText2D", [](SketchPainter& p, CKurvex2D* k, CKurvex3D*) { p.DrawAlignedText2D(k, 0, 0, 34, "abc", 0); }, {}},
      {"ShowMessage2D", [](SketchPainter& p, CKurvex2D* k, CKurvex3D*) { p.ShowMessage2D(k, "Hallo", 4, true, -1); }, {}},
      {"DrawCrossBar2D", [](SketchPainter& p, CKurvex2D* k, CKurvex3D*) { p.DrawCrossBar2D(k, 0, 0, 0, 1, 2); }, {}},
      {"DrawPointMarker2D", [](SketchPainter& p, CKurvex2D* k, CKurvex3D*) { p.DrawPointMarker2D(k, XY(1, 2), 1, true, 0xff, "P"); }, {}},
      {"DrawPointMarkers3D", [](SketchPainter& p, CKurvex2D*, CKurvex3D* k) { p.DrawPointMarkers3D(k, {XYZ(0, 0, 0), XYZ(1, 1, 1)}, 2, true, true, 0xff, "Q"); }, {}},
      {"DrawAxisMarker3D", [](SketchPainter& p, CKurvex2D*, CKurvex3D* k) { p.DrawAxisMarker3D(k, XYZ(0, 0, 0), "x"); }, {}},
      {"DrawDirectedSymbol2D", [](SketchPainter& p, CKurvex2D* k, CKurvex3D*) { p.DrawDirectedSymbol2D(k, XY(0, 0), 2, 90, "A"); }, {}},
      {"DrawSquareBar3D", [](SketchPainter& p, CKurvex2D*, CKurvex3D* k) { p.DrawSquareBar3D(k, 0, 0, 0, 3, 0.4, 1); }, {}},
      {"SketchDrawFrame2D", [](SketchPainter& p, CKurvex2D* k, CKurvex3D*) { p.SketchDrawFrame2D(k, XY(0, 0), XY(10, 5), 5, nullptr, false, false); },
       [](DrawStyle& s) { s.lineColor = 0xffffff; s.lineMode = 4; }},
      {"SketchDrawFrame2D text height", [](SketchPainter& p, CKurvex2D* k, CKurvex3D*) { p.SketchDrawFrame2D(k, XY(0, 0), XY(10, 10), 0, nullptr, true, true); },
       [](DrawStyle& s) { s.lineColor = 0xffffff; s.lineMode = 4; s.textHeight = 0.0f; s.fontSize = 16; }},
      {"MeasureTextWidth2D", [](SketchPainter& p, CKurvex2D* k, CKurvex3D*) { p.MeasureTextWidth2D(k, "abc", -1.0f); }, {}},
      // Style setters.
      {"ApplyStyle2D", [](SketchPainter& p, CKurvex2D* k, CKurvex3D*) { p.ApplyStyle2D(k); }, {}},
      {"SetFillColor2D", [](SketchPainter& p, CKurvex2D* k, CKurvex3D*) { p.SetFillColor2D(k, 7); }, [](DrawStyle& s) { s.fillColor = 7; }, true},
      {"SetFill3D", [](SketchPainter& p, CKurvex2D*, CKurvex3D* k) { p.SetFill3D(k, 7, 3); }, [](DrawStyle& s) { s.fillColor = 7; s.fillMode = 3; }, true},
      {"SetFillMode2D", [](SketchPainter& p, CKurvex2D* k, CKurvex3D*) { p.SetFillMode2D(k, 3); }, [](DrawStyle& s) { s.fillMode = 3; }, true},
      {"SetFontAndHeight3D", [](SketchPainter& p, CKurvex2D*, CKurvex3D* k) { p.SetFontAndHeight3D(k, "Serif", 0.5f); },
       [](DrawStyle& s) { s.fontName = "Serif"; s.textHeight = 0.5f; }, true},
      {"SetTextSize2D", [](SketchPainter& p, CKurvex2D* k, CKurvex3D*) { p.SetTextSize2D(k, 0.25f, -3); },
       [](DrawStyle& s) { s.textHeight = 0.25f; s.fontSize = -3; }, true},
      {"SetTextHeight3D", [](SketchPainter& p, CKurvex2D*, CKurvex3D* k) { p.SetTextHeight3D(k, 0.25f, 9); },
       [](DrawStyle& s) { s.textHeight = 0.25f; s.fontSize = 9; }, true},
      {"SetLineAndFill2D", [](SketchPainter& p, CKurvex2D* k, CKurvex3D*) { p.SetLineAndFill2D(k, 1, 2, 3, 4); },
       [](DrawStyle& s) { s.lineColor = 1; s.lineMode = 2; s.fillColor = 3; s.fillMode = 4; }, true},
      {"SetLineColor3D also fill", [](SketchPainter& p, CKurvex2D*, CKurvex3D* k) { p.SetLineColor3D(k, 9, true); },
       [](DrawStyle& s) { s.lineColor = 9; s.fillColor = 9; }, true},
      {"SetLineColor2D", [](SketchPainter& p, CKurvex2D* k, CKurvex3D*) { p.SetLineColor2D(k, 9, false); }, [](DrawStyle& s) { s.lineColor = 9; }, true},
      {"SetLine2D", [](SketchPainter& p, CKurvex2D* k, CKurvex3D*) { p.SetLine2D(k, 9, 4); }, [](DrawStyle& s) { s.lineColor = 9; s.lineMode = 4; }, true},
      {"SetLineMode3D", [](SketchPainter& p, CKurvex2D*, CKurvex3D* k) { p.SetLineMode3D(k, 4); }, [](DrawStyle& s) { s.lineMode = 4; }, true},
      {"SetColorFlag2D", [](SketchPainter& p, CKurvex2D* k, CKurvex3D*) { p.SetColorFlag2D(k, 1); }, [](DrawStyle& s) { s.colorFlag = 1; }, true},
      {"SetFlag3D", [](SketchPainter& p, CKurvex2D*, CKurvex3D* k) { p.SetFlag3D(k, true); }, [](DrawStyle& s) { s.flag3D = true; }, true},
      {"SetDetail3D", [](SketchPainter& p, CKurvex2D*, CKurvex3D* k) { p.SetDetail3D(k, false); }, [](DrawStyle& s) { s.detail3D = false; }, true},
      {"SetMark2D", [](SketchPainter& p, CKurvex2D* k, CKurvex3D*) { p.SetMark2D(k, 5); }, {}},
  };
  for (const Row& row : rows) {
    for (bool withControl : {true, false}) {
      SCOPED_TRACE(std::string(row.name) + (withControl ? "" : " (no control)"));
      SketchPainter p;
      p.InitDrawStylePair();
      p.style.CopyDrawStyle(CallerStyle());
      p.style.fontName = "Mono";
      CKurvex2D k2(400, 300);
      CKurvex3D k3;
      k2.DrawLine(0, 0, 10, 10);  // an extent for the fitting calls
      k2.StartRecording();
      k3.StartRecording();
      row.call(p, withControl ? &k2 : nullptr, withControl ? &k3 : nullptr);
      DrawStyle want = CallerStyle();
      if (row.after && (withControl || row.alsoWithoutControl)) row.after(want);
      EXPECT_TRUE(SameStyleResult(p.style, want));
      if (!withControl) {
        EXPECT_TRUE(k2.Calls().empty());
        EXPECT_TRUE(k3.Calls().empty());
        EXPECT_TRUE(p.outlines.empty());
      } else {
        EXPECT_FALSE(k2.Calls().empty() && k3.Calls().empty()) << "the call draws something";
      }
    }
  }
}

TEST(SketchStyle, SaveAndRestoreKeepTheFont) {
  SketchPainter p;
  p.InitDrawStylePair();
  p.style.lineColor = 0x123;
  p.SaveStyle();
  p.style.lineColor = 0x456;
  p.style.fontName = "Other";
  // Without a control the restore changes nothing.
  p.RestoreStyle2D(nullptr);
  EXPECT_EQ(p.style.lineColor, 0x456);
  CKurvex3D k;
  k.StartRecording();
  p.RestoreStyle3D(&k);
  EXPECT_EQ(p.style.lineColor, 0x123);
  EXPECT_STREQ(p.style.fontName, "Other");
  ASSERT_EQ(k.CallStrings().size(), 2u);
  EXPECT_EQ(k.CallStrings()[0], "Method16(291, 1, \"Other\", 16, 1)");
  EXPECT_EQ(k.CallStrings()[0], k.CallStrings()[1]);
}

TEST(SketchStyle, SettersHandTheStyleOn) {
  SketchPainter p;
  p.InitDrawStylePair();
  // Changed without a control, handed on by a later apply.
  p.SetLine2D(nullptr, 0xabc, 1);
  CKurvex2D k;
  k.StartRecording();
  p.ApplyStyle2D(&k);
  // The fill colour is not part of the 2D apply.
  p.SetFillColor2D(&k, 0xfff);
  p.SetMark2D(&k, 0);
  p.SetMark2D(&k, 3);
  FinishDrawing2D(&k);
  CallMethod55(&k);
  EXPECT_EQ(k.CallStrings(), (std::vector<std::string>{
                                 "SetColor(2748, 1, 3, 1)", "SetColor(2748, 1, 3, 1)", "Method21(0, 0)",
                                 "SetColor(2748, 1, 3, 1)", "Method21(3, 2)", "SetColor(12599360, 0, 3, 1)",
                                 "SetColor(2748, 1, 3, 1)", "Redraw()", "Method34(0, 0, 0, 0)", "Method55()"}));
  CKurvex3D k3;
  k3.StartRecording();
  SetBackground3D(&k3, -1);
  SetBackground3D(&k3, 0x123456);
  FinishDrawing3D(&k3);
  ResetScene3D(&k3, true, false, true);
  EXPECT_EQ(k3.CallStrings(),
            (std::vector<std::string>{"Method12(16777215)", "Method12(1193046)", "Redraw()", "Method23(1, 0, 1)"}));
  // Null controls: nothing, no crash.
  FinishDrawing2D(nullptr);
  FinishDrawing3D(nullptr);
  SetBackground3D(nullptr, -1);
  CallMethod55(nullptr);
  ClearSketch2D(nullptr);
  ResetScene3D(nullptr, true, true, true);
}
