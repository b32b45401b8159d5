// Point markers, aligned and 3D texts, messages, cross bars, directed
// symbols, square bars and plane polygons.
#include <cmath>

#include "geometry/sbgeo.h"
#include "platform/kurvex/kurvex2d.h"
#include "platform/kurvex/kurvex3d.h"
#include "services/numeric/numeric.h"
#include "services/text/text.h"
#include "sketch/detail.h"
#include "sketch/painter.h"

using grum::DoubleToString;
using grum::sketch::detail::F3;
using grum::sketch::detail::Finite;
using grum::sketch::detail::Triple;

void SketchPainter::DrawStyledRectangle2D(CKurvex2D* k, double x1, double y1, double x2, double y2) {
  if (!k) return;
  if (!Finite(x1) || !Finite(y1) || !Finite(x2) || !Finite(y2)) return;
  if (style.fillMode != 3) {
    k->SetColor(style.fillColor, style.lineMode, style.fillMode, style.colorFlag);
    k->DrawRectangle(x1, y1, x2, y2);
  }
  k->SetColor(style.lineColor, style.lineMode, 3, style.colorFlag);
  k->DrawRectangle(x1, y1, x2, y2);
  k->SetColor(style.lineColor, style.lineMode, style.fillMode, style.colorFlag);
}

void SketchPainter::DrawAlignedText2D(CKurvex2D* k, double x, double y, int flags, std::string text, int id) {
  if (!k) return;
  const double w = k->GetTextWidth(style.textHeight, text);
  if (flags & 2) x -= w;
  if (flags & 32) x -= w / 2.0;
  DrawText2D(k, XY(x, y), text, id);
}

void DrawText3D(CKurvex3D* k, XYZ p, const std::string& text) {
  if (!k) return;
  const F3 f = Triple(p);
  if (f.finite()) k->Method17(f.data(), text);
}

void SketchPainter::ShowMessage2D(CKurvex2D* k, std::string text, int a, bool finish, int b) {
  if (!k) return;
  if (b == -1) b = style.fontSize;
  k->SetColor(0xffffff, 4, 3, 0);
  k->DrawRectangle(0, 0, 1, 0);
  k->SetMessageText(text, static_cast<short>(a), static_cast<short>(b));
  if (finish) k->Redraw();
}

void SketchPainter::DrawCrossBar2D(CKurvex2D* k, double x, double y, double angleDeg, double L, double w) {
  const double a = DegToRad(angleDeg);
  const double mx = x - TrigCosTimes(a, L), my = y - TrigSinTimes(a, L);
  const double ox = TrigSinTimes(a, w / 2.0), oy = -TrigCosTimes(a, w / 2.0);
  DrawPolygon2D(k, {XY(mx + ox, my + oy), XY(mx - ox, my - oy)});
}

void SketchPainter::DrawCrossBarEqual2D(CKurvex2D* k, double x, double y, double angleDeg, double L) {
  DrawCrossBar2D(k, x, y, angleDeg, L, L);
}

void SketchPainter::DrawPointMarker2D(CKurvex2D* k, XY p, double d, bool label, int colour, std::string name) {
  if (!k) return;
  if (!Finite(p) || !Finite(d)) return;
  SaveStyle();
  k->SetColor(colour, style.lineMode, style.fillMode, 0);
  k->DrawLine(p.x - d, p.y, p.x + d, p.y);
  k->DrawLine(p.x, p.y - d, p.x, p.y + d);
  if (label) {
    const float h = style.textHeight;
    style.textHeight = static_cast<float>(d * 0.25);
    // In the quarter between the right and the upper arm, clear of both.
    DrawText2D(k, XY(p.x + 0.15 * d, p.y + 0.15 * d),
               "(" + DoubleToString(p.x, 2) + "," + DoubleToString(p.y, 2) + ") " + name, 0);
    style.textHeight = h;
  }
  RestoreStyle2D(k);
}

void SketchPainter::DrawPointMarkers2D(CKurvex2D* k, XYVector points, double d, bool label, int colour,
                                       std::string name) {
  for (const XY& p : points) DrawPointMarker2D(k, p, d, label, colour, name);
}

void SketchPainter::DrawPointMarker3D(CKurvex3D* k, XYZ p, double d, bool colouredAxes, bool label, int colour,
                                      std::string name) {
  if (!k) return;
  if (!grum::sketch::detail::Finite(p) || !Finite(d)) return;
  SaveStyle();
  const int flag = style.flag3D ? 1 : 0;
  const char* font = style.fontName ? style.fontName : "";
  const short size = static_cast<short>(style.fontSize);
  k->Method16(colour, flag, font, size, style.textHeight);
  const double seg[3][6] = {{p.x - d, p.y, p.z, p.x + d, p.y, p.z},
                            {p.x, p.y - d, p.z, p.x, p.y + d, p.z},
                            {p.x, p.y, p.z - d, p.x, p.y, p.z + d}};
  const int axisColour[3] = {0x4040c0, 0x40c040, 0xc04040};
  for (int i = 0; i < 3; ++i) {
    if (colouredAxes) k->Method16(axisColour[i], flag, font, size, style.textHeight);
    float f[6];
    for (int j = 0; j < 6; ++j) f[j] = static_cast<float>(seg[i][j]);
    k->Method2(2, f);
  }
  const short labelSize = static_cast<short>(static_cast<int>(d));
  const F3 at = Triple(p);
  // The coordinates start a little right of the point, the name one line
  // above them, so the two never lie on each other.
  const F3 coordsAt = Triple(p.x + 0.1 * d, p.y, p.z);
  const F3 nameAt = Triple(p.x + 0.1 * d, p.y + (label ? 0.5 * d : 0.0), p.z);
  if (label) {
    k->Method16(0, flag, "Arial", labelSize, static_cast<float>(d / 3.0));
    k->Method17(coordsAt.data(),
                "(" + DoubleToString(p.x, 2) + "," + DoubleToString(p.y, 2) + "," + DoubleToString(p.z, 2) + ")");
  }
  if (!name.empty()) {
    k->Method16(0, flag, "Arial", labelSize, static_cast<float>(d / 3.0));
    k->Method17(label ? nameAt.data() : at.data(), name);
  }
  RestoreStyle3D(k);
}

void SketchPainter::DrawPointMarkers3D(CKurvex3D* k, XYZVector points, double d, bool colouredAxes, bool label,
                                       int colour, std::string name) {
  for (const XYZ& p : points) DrawPointMarker3D(k, p, d, colouredAxes, label, colour, name);
}

void SketchPainter::DrawAxisMarker3D(CKurvex3D* k, XYZ p, std::string name) {
  DrawPointMarker3D(k, p, static_cast<float>(5.0f * style.textHeight), true, false, 0x4040c0, name);
}

void SketchPainter::DrawDirectedSymbol2D(CKurvex2D* k, XY p, int kind, double angleDeg, std::string text) {
  if (!k || kind == 0) return;
  const double kv = kind == 1 ? 0.0 : (kind == 2 ? -1.0 : 1.0);
  double L = style.symbolSize;
  if (L <= 0.0) L = style.textHeight;
  const double a = DegToRad(angleDeg);
  const double dx = -L * std::cos(a), dy = -L * std::sin(a);
  if (!Finite(p) || !Finite(dx) || !Finite(dy)) return;
  k->SetColor(style.symbolColor, 0, 0, 0);
  k->Method45(p.x, p.y, dx, dy, -1.0, kv, 0.0, 1);
  k->SetColor(0, 0, 3, 0);
  k->Method45(p.x, p.y, dx, dy, -1.0, kv, 0.0, 1);
  if (!text.empty()) {
    const double w = k->GetTextWidth(style.textHeight, text);
    DrawText2D(k, XY(p.x - w / 2.0, p.y - 1.8 * dy - style.textHeight), text, 0);
  }
}

void SketchPainter::DrawSquareBar3D(CKurvex3D* k, double x, double y, double z1, double z2, double w, int enabled) {
  if (!k || enabled == 0) return;
  DrawExtrudedPolygon3D(k, {XY(x - w / 2, y), XY(x + w / 2, y), XY(x + w / 2, y - w), XY(x - w / 2, y - w)}, z1, z2);
}

void SketchPainter::DrawCSBVieleck3D(CKurvex3D* k, CSBVieleck polygon) {
  if (!k) return;
  XYZVector pts;
  const int n = polygon.GetCornerCount();
  for (int i = 0; i < n; ++i) pts.push_back(XYZ::FromValue(polygon.GetCornerPoint(i)));
  DrawPointList3D(k, pts, false);
}
