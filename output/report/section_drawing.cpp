#include "output/report/section_drawing.h"

#include <algorithm>
#include <cmath>

#include "output/draw/drawcolors.h"
#include "platform/kurvex/kurvex2d.h"

namespace grum::report {

namespace {

// The step of the dimension lines, from the section's largest extent; the
// figures are half a step high.
double DimensionStep(bool tBeam, double b, double h, double bf) { return std::max(tBeam ? bf : b, h) / 10.0; }

struct Dims {
  double b, h, bf, hf, d1, d2;
};

struct DimLine {
  int part;
  double x1, y1, x2, y2, ox, oy;
};

void Draw(const CGrumData::CQuer& q, const Dims& d, bool end, CKurvex2D* g, int selectedPart, double scale,
          bool withBars) {
  if (g == nullptr) return;
  g->Clear();
  const bool tBeam = q.type == 1;
  const bool known = q.type == 0 || q.type == 1;
  const bool bottom = q.lage != 0;
  const double b = d.b, h = d.h, bf = d.bf, hf = d.hf, d1 = d.d1, d2 = d.d2;
  const double webL = (bf - b) / 2.0, webR = (bf + b) / 2.0;
  if (known) {
    const int fill = DrawingColor(6);
    if (!tBeam) {
      g->SetColor(fill, 0, 0, 0);
      g->DrawRectangle(0, 0, b, h);
      g->SetColor(0, 0, 3, 0);
      g->DrawRectangle(0, 0, b, h);
    } else {
      double x[8], y[8];
      if (!bottom) {
        const double px[8] = {0, bf, bf, webR, webR, webL, webL, 0};
        const double py[8] = {h, h, h - hf, h - hf, 0, 0, h - hf, h - hf};
        std::copy(px, px + 8, x);
        std::copy(py, py + 8, y);
      } else {
        const double px[8] = {0, bf, bf, webR, webR, webL, webL, 0};
        const double py[8] = {0, 0, hf, hf, h, h, hf, hf};
        std::copy(px, px + 8, x);
        std::copy(py, py + 8, y);
      }
      g->SetColor(fill, 0, 0, 0);
      g->DrawPolygon(8, x, y);
      g->SetColor(0, 0, 3, 0);
      g->DrawPolygon(8, x, y);
    }
    if (!end || withBars) {
      double px[4], py[4];
      if (!tBeam) {
        const double a[4][2] = {{d1, d1}, {b - d1, d1}, {d2, h - d2}, {b - d2, h - d2}};
        for (int i = 0; i < 4; ++i) px[i] = a[i][0], py[i] = a[i][1];
      } else if (!bottom) {
        const double a[4][2] = {{webL + d1, d1}, {webR - d1, d1}, {d2, h - d2}, {bf - d2, h - d2}};
        for (int i = 0; i < 4; ++i) px[i] = a[i][0], py[i] = a[i][1];
      } else {
        const double a[4][2] = {{d1, d1}, {bf - d1, d1}, {webL + d2, h - d2}, {webR - d2, h - d2}};
        for (int i = 0; i < 4; ++i) px[i] = a[i][0], py[i] = a[i][1];
      }
      g->SetColor(DrawingColor(1), 0, 0, 0);
      for (int i = 0; i < 4; ++i) g->DrawTriangle(px[i], py[i], px[i] + 0.5, py[i], px[i] + 0.5, py[i]);
    }
    g->Method55();
    const double s = DimensionStep(tBeam, b, h, bf);
    std::vector<DimLine> lines;
    // Bars drawn without their distances to the edges cannot be read: the
    // report's end section shows d1 and d2 like the start; the dialog's end
    // drawing has neither (its grid does not edit them).
    if (!end || withBars) {
      lines.push_back({2, 0, h, 0, h - d2, -s, 0});
      lines.push_back({1, 0, d1, 0, 0, -s, 0});
    }
    if (!tBeam) {
      lines.push_back({4, 0, 0, 0, h, -2 * s, 0});
      lines.push_back({3, 0, 0, b, 0, 0, -s});
    } else {
      if (!bottom) lines.push_back({6, 0, h, 0, h - hf, -2 * s, 0});
      else lines.push_back({6, 0, 0, 0, hf, -2 * s, 0});
      // Half a step further out: the flange depth's figure stands between the two lines.
      lines.push_back({4, 0, 0, 0, h, -3.5 * s, 0});
      lines.push_back({3, webL, 0, webR, 0, 0, -s});
      lines.push_back({5, 0, 0, bf, 0, 0, -2 * s});
    }
    const short textHeight = static_cast<short>(std::trunc(scale * 15.0));
    for (const DimLine& l : lines) {
      g->SetColor(l.part == selectedPart ? kSectionHighlight : 0, 0, 3, 1);
      g->Method21(l.part, 2);
      const bool vertical = l.x1 == l.x2;
      const short side = l.part == 2 ? -1 : (l.part == 1 ? 1 : 0);
      if (l.part == 6) {
        // The flange depth's figure goes outside its line (between the line and
        // the section stand the arrows of d1 and d2), and clear of its own
        // arrows, which a window's least text height would otherwise reach.
        g->DrawDimensionEx(l.x1, l.y1, l.x2, l.y2, l.ox, l.oy, -s / 2.0, 0.3 * s, "", 1, 0, side);
        continue;
      }
      // The depth's figure goes outside its line where inside it would meet
      // what a shallow section crowds there: the flange depth's figure within
      // a step along the depth (the gap between their lines is less than a
      // window's least text height), or the arrows of d1 and d2.
      const bool outside = l.part == 4 && (tBeam ? (h - hf) / 2.0 < s : h < 3.0 * s);
      g->DrawDimension(l.x1, l.y1, l.x2, l.y2, l.ox, l.oy, textHeight, vertical && !outside ? s / 2.0 : -s / 2.0, "",
                       1, 0, side);
    }
  }
  g->Method21(0, 0);
  g->Method17(1);
  g->Redraw();
}

}  // namespace

double SectionTextHeight(const CGrumData::CQuer& q, bool end) {
  const double b = end ? q.breite1.GetValue() : q.breite.GetValue();
  const double h = end ? q.hoehe1.GetValue() : q.hoehe.GetValue();
  const double bf = end ? q.flanschbreite1.GetValue() : q.flanschbreite.GetValue();
  return DimensionStep(q.type == 1, b, h, bf) / 2.0;
}

void DrawSection(const CGrumData::CQuer& q, CKurvex2D* graph, int selectedPart, double scale) {
  const Dims d{q.breite.GetValue(), q.hoehe.GetValue(), q.flanschbreite.GetValue(),
               q.flanschhoehe.GetValue(), q.d1.GetValue(), q.d2.GetValue()};
  Draw(q, d, false, graph, selectedPart, scale, true);
}

void DrawSectionEnd(const CGrumData::CQuer& q, CKurvex2D* graph, int selectedPart, double scale, bool withBars) {
  const Dims d{q.breite1.GetValue(), q.hoehe1.GetValue(), q.flanschbreite1.GetValue(),
               q.flanschhoehe1.GetValue(), q.d1.GetValue(), q.d2.GetValue()};
  Draw(q, d, true, graph, selectedPart, scale, withBars);
}

}  // namespace grum::report
