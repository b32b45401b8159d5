#include "output/draw/result_diagram.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "platform/kurvex/axis_ticks.h"
#include "platform/kurvex/kurvex2d.h"
#include "platform/kurvex/kurvex3d.h"
#include "platform/kurvex/text.h"
#include "platform/rtf/rtf_text.h"

namespace {

constexpr int kMaxGridLines = 100;
constexpr double kMaxGridValues = 500.0;

// Precision of the labels; more than 12 decimals says nothing on a drawing.
int Digits(int digits) { return std::clamp(digits, 0, 12); }

// The report's rule for numbers: rounded once, never "-0.000".
std::string Fmt(double v, int digits) { return grum::rtf::FormatFixed(v, Digits(digits)); }

std::string FmtUnit(double v, int digits, const std::string& unit) { return Fmt(v, digits) + " " + unit; }

bool Finite(double v) { return std::isfinite(v); }

// Whether the segment (ax, ay)-(bx, by) meets the box [x0, x1] x [y0, y1].
bool SegmentMeetsBox(double ax, double ay, double bx, double by, double x0, double y0, double x1, double y1) {
  if (!Finite(ax) || !Finite(ay) || !Finite(bx) || !Finite(by)) return false;
  double t0 = 0.0, t1 = 1.0;
  const double dx = bx - ax, dy = by - ay;
  const double p[4] = {-dx, dx, -dy, dy}, q[4] = {ax - x0, x1 - ax, ay - y0, y1 - ay};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0.0) t0 = std::max(t0, r);
    else t1 = std::min(t1, r);
    if (t0 > t1) return false;
  }
  return true;
}

}  // namespace

std::vector<double> ResultGridValues(double minValue, double maxValue, int count, int digits) {
  std::vector<double> out;
  if (count <= 0 || !Finite(minValue) || !Finite(maxValue) || maxValue < minValue) return out;
  count = std::min(count, kMaxGridLines);
  if (digits < 1) {
    const double a = std::trunc(minValue + 0.5), b = std::trunc(maxValue);
    if (b - a <= kMaxGridValues) {
      // Counted, not stepped: beyond 2^53 adding 1 changes nothing.
      const int n = static_cast<int>(b - a);
      for (int i = 0; i <= n; ++i) out.push_back(a + i);
      return out;
    }
    // Too many whole numbers for a drawing: stepped values as with decimals.
  }
  const double range = maxValue - minValue;
  if (std::abs(range) < 1e-8) return {minValue};
  // A round step (1, 2, 2.5, 5 x 10^k) of which `count` fit, the lines from
  // the multiple at or below min to the one at or above max.
  const double step = grum::kurvex::RoundAxisStep(range, count);
  if (!(step > 0.0)) return out;
  return grum::kurvex::AxisTicks(minValue, maxValue, step);
}

void DrawResultDiagram(CResultCurve& c, CKurvex2D* g, double titleScale) {
  if (!g) return;
  if (c.type != 0 && c.type != 2 && c.type != 3) return;
  const std::size_t stride = c.type == 0 ? 2 : 3;
  const std::size_t n = c.values.size() / stride;
  if (n == 0) return;
  const double minV = c.minValue, maxV = c.maxValue;
  const double scale = c.scale, offset = c.offset;
  if (!Finite(minV) || !Finite(maxV) || minV > maxV || !Finite(scale) || !Finite(offset)) return;
  auto X = [&](std::size_t j) { return static_cast<double>(c.values[j * stride]); };
  auto V = [&](std::size_t j, int k) { return static_cast<double>(c.values[j * stride + static_cast<std::size_t>(k)]); };
  auto Y = [&](double v) { return (maxV - v) * scale + offset; };
  const int digits = c.nDigits;
  const bool absolute = c.bAbsolut != 0;

  // 1. Values of the horizontal grid lines.
  const std::vector<double> gridValues = ResultGridValues(minV, maxV, c.gridLineCount, digits);

  // 2. Grid-line positions from the points of interest.
  if (!c.poi.empty()) {
    c.extremePositions.clear();
    const std::size_t marks = std::min(c.poi.size(), n);
    for (std::size_t j = 0; j < marks; ++j)
      if (c.poi[j] != 0) c.extremePositions.push_back(c.values[j * stride]);
  }

  // 3. Areas and curve.
  const double xs = X(0), xe = X(n - 1);
  if (c.type == 0) {
    const double base = (minV <= 0.0 && 0.0 <= maxV) ? Y(0.0) : (minV > 0.0 ? Y(minV) : Y(maxV));
    for (std::size_t j = 0; j + 1 < n; ++j) {
      const double x0 = X(j), x1 = X(j + 1), v0 = V(j, 1), v1 = V(j + 1, 1);
      if (!Finite(x0) || !Finite(x1) || !Finite(v0) || !Finite(v1)) continue;
      const double px[4] = {x0, x0, x1, x1};
      const double py[4] = {base, Y(v0), Y(v1), base};
      g->SetColor((v0 + v1) / 2.0 > 0.0 ? kDiagramBlue : kDiagramRed, 0, 0, 0);
      g->DrawPolygon(4, px, py);
      g->SetColor(0, 0, 0, 0);
      g->DrawLine(x0, Y(v0), x1, Y(v1));
    }
  } else if (c.type == 2) {
    for (std::size_t j = 0; j + 1 < n; ++j) {
      const double x0 = X(j), x1 = X(j + 1);
      const double a0 = V(j, 1), b0 = V(j, 2), a1 = V(j + 1, 1), b1 = V(j + 1, 2);
      if (!Finite(x0) || !Finite(x1) || !Finite(a0) || !Finite(b0) || !Finite(a1) || !Finite(b1)) continue;
      const double px[4] = {x0, x0, x1, x1};
      const double py[4] = {Y(a0), Y(b0), Y(b1), Y(a1)};
      g->SetColor(kDiagramBlue, 0, 0, 0);
      g->DrawPolygon(4, px, py);
      g->SetColor(0, 0, 0, 0);
      g->DrawLine(x0, Y(b0), x1, Y(b1));
      g->DrawLine(x0, Y(a0), x1, Y(a1));
    }
  } else {
    const double d = (xe - xs) / 80.0;
    const double e = (xe - xs) / 50.0;
    const double s = c.leaderSide == 0.0 ? 1.0 : -1.0;
    const double angle = c.leaderSide == 0.0 ? 0.0 : 180.0;
    for (std::size_t j = 0; j < n; ++j) {
      const double x = X(j), upper = V(j, 1), lower = V(j, 2);
      if (!Finite(x) || !Finite(upper) || !Finite(lower)) continue;
      if (!(std::abs(upper) > 0.0001 || std::abs(lower) > 0.0001)) continue;
      std::vector<double> levels;
      if (lower > 0.0001) levels.push_back(0.0);
      levels.push_back(lower);
      if (upper > 0.0001 && lower < -0.0001) levels.push_back(0.0);
      const bool differ = std::abs(upper - lower) > 0.0001;
      if (differ) levels.push_back(upper);
      if (upper < -0.0001) levels.push_back(0.0);
      for (std::size_t k = 0; k + 1 < levels.size(); ++k) {
        const double l0 = levels[k], l1 = levels[k + 1];
        const double mean = (l0 + l1) / 2.0;
        const int colour = mean > 0.0 ? kDiagramBlue : kDiagramRed;
        const double px[4] = {x - d, x + d, x + d, x - d};
        const double py[4] = {Y(l0), Y(l0), Y(l1), Y(l1)};
        g->SetColor(colour, 0, (mean < lower || mean > upper) ? 3 : 0, 0);
        g->DrawPolygon(4, px, py);
        g->SetColor(0, 0, 3, 0);
        g->DrawPolygon(4, px, py);
      }
      g->SetColor(0, 2, 0, 0);
      const std::string top = (differ ? "Max=" : "") + FmtUnit(upper, digits, c.unit);
      g->SetColor(0, 0, 0, 0);
      g->DrawLeaderText(x, Y(upper), x + 3.0 * s * e, Y(upper) - e, angle, e, top);
      if (differ) {
        g->SetColor(0, 2, 0, 0);
        const std::string bottom = "Min=" + FmtUnit(lower, digits, c.unit);
        g->SetColor(0, 0, 0, 0);
        g->DrawLeaderText(x, Y(lower), x + 3.0 * s * e, Y(lower) + e, angle, e, bottom);
      }
    }
  }

  // 4. Text height.
  if (c.textHeightGiven == 0) c.textHeight = static_cast<float>((xe - xs) / 48.0);
  const double h = c.textHeight;
  const double a = c.textAngle;

  // 5. Vertical grid lines at the positions.
  g->SetColor(kDiagramGrey, 2, 0, 0);
  for (float xf : c.extremePositions) {
    const double x = xf;
    if (c.labelSide == 0) g->DrawLine(x, offset - 2.0 * h, x, Y(minV));
    else g->DrawLine(x, offset, x, Y(minV) + 2.0 * h);
  }
  g->Method55();

  // 6. Horizontal grid lines with their values.
  // Every line is labelled where the labels have room (1.6 text heights
  // apart), else every so many lines that the labelled values are round
  // themselves (a grid of 2.5: 0, 5, 10), with the decimals they need, so
  // that no label overprints its neighbour.
  int gridDecimals = digits < 1 ? 0 : Digits(digits);
  double gridStep = 0.0;
  long every = 1;
  if (gridValues.size() >= 2) {
    gridStep = gridValues[1] - gridValues[0];
    if (h > 0.0 && scale != 0.0) every = grum::kurvex::RoundLabelEvery(gridStep, 1.6 * h / std::abs(scale));
    gridDecimals = grum::kurvex::StepDecimals(every * gridStep);
  }
  for (double v : gridValues) {
    const bool labelled = every == 1 || std::llround(v / gridStep) % every == 0;
    if (labelled) {
      g->SetColor(0, 2, 0, 0);
      const std::string text = grum::kurvex::FormatTick(absolute ? std::abs(v) : v, gridDecimals);
      // Ending 1.5 text heights left of the axis: clear of the grid line,
      // which starts one text height left of it, however long the number.
      const double x = a == 0.0 ? -1.5 * h - g->GetTextWidth(h, text) : -h;
      if (c.labelSide == 0) g->DrawText(x, Y(v) - h / 2.0, a, h, text);
      else g->DrawText(a == 0.0 ? x : -4.0 * h, Y(v) + h / 2.0, a, h, text);
    }
    g->SetColor(kDiagramGrey, 2, 0, 0);
    g->DrawLine(-h, Y(v), xe, Y(v));
  }

  // 7. Zero line.
  if (minV < 0.0001 && maxV > -0.0001) {
    g->SetColor(0, 1, 3, 0);
    g->DrawLine(xs - h, Y(0.0), xe, Y(0.0));
  }

  // 8. Labels of the extremes, or of the points of interest. Labels are
  // black whatever the grid or zero line left as the current colour.
  const double s = c.leaderSide == 0.0 ? 1.0 : -1.0;
  g->SetColor(0, 0, 0, 0);
  if (c.type == 0 || c.type == 2) {
    // The leader leaves the curve on the side away from the zero line (a
    // value below it downwards, one above it upwards), so that the label
    // lies outside the diagram's area instead of across the curve.
    // A label that would lie across the curve (a jump of the values beside
    // its point), the edges of its areas or the values of the grid lines
    // left of the axis goes to the other side of its point.
    const double areaBase = (minV <= 0.0 && 0.0 <= maxV) ? Y(0.0) : (minV > 0.0 ? Y(minV) : Y(maxV));
    auto acrossCurve = [&](double bx0, double by0, double bx1, double by1) {
      if (a == 0.0 && c.labelSide == 0 && bx0 < std::min(xs, 0.0) - h) return true;
      auto hits = [&](double ax, double ay, double bx, double by) {
        return SegmentMeetsBox(ax, ay, bx, by, bx0, by0, bx1, by1);
      };
      for (std::size_t j = 0; j + 1 < n; ++j)
        for (int k = 1; k < static_cast<int>(stride); ++k)
          if (hits(X(j), Y(V(j, k)), X(j + 1), Y(V(j + 1, k)))) return true;
      for (std::size_t j = 0; j < n; ++j)
        if (X(j) >= bx0 && X(j) <= bx1 &&
            hits(X(j), c.type == 0 ? areaBase : Y(V(j, 1)), X(j), Y(V(j, static_cast<int>(stride) - 1))))
          return true;
      return minV < 0.0001 && maxV > -0.0001 && hits(xs - h, Y(0.0), xe, Y(0.0));
    };
    // Of the points of interest, a label that lies across the curve, or
    // on or under a label written before (text or leader), on both sides
    // of its point is left out: on a long beam the peaks of the neighbouring
    // fields stand where it would be written. The box of a label reaches
    // 0.9 text heights either side of the leader's end (accents and
    // descenders included).
    bool leaveCrowdedOut = false;
    struct Placed {
      double x0, y0, x1, y1;  // the text's box
      double ax, ay, bx, by;  // the leader
    };
    std::vector<Placed> placed;
    auto blocked = [&](const Placed& p) {
      if (acrossCurve(p.x0, p.y0, p.x1, p.y1)) return true;
      if (!leaveCrowdedOut) return false;
      for (const Placed& o : placed)
        if ((p.x0 < o.x1 && o.x0 < p.x1 && p.y0 < o.y1 && o.y0 < p.y1) ||
            SegmentMeetsBox(p.ax, p.ay, p.bx, p.by, o.x0, o.y0, o.x1, o.y1) ||
            SegmentMeetsBox(o.ax, o.ay, o.bx, o.by, p.x0, p.y0, p.x1, p.y1))
          return true;
      return false;
    };
    auto label = [&](double x, double v) {
      if (!Finite(x) || !Finite(v)) return;
      const double y = Y(v);
      const double away = y < Y(0.0) ? -1.0 : 1.0;
      const std::string text = FmtUnit(absolute ? std::abs(v) : v, digits, c.unit);
      const double ey = y + away * s * h, w = g->GetTextWidth(h, text);
      if (c.leaderSide != 0.0) {
        g->DrawLeaderText(x, y, x + 3.0 * h, ey, c.leaderSide, h, text);
        return;
      }
      const Placed right{x + 3.3 * h, ey - 0.9 * h, x + 3.3 * h + w, ey + 0.9 * h, x, y, x + 3.0 * h, ey};
      const Placed left{x - 3.3 * h - w, ey - 0.9 * h, x - 3.3 * h, ey + 0.9 * h, x, y, x - 3.0 * h, ey};
      if (blocked(right)) {
        if (!blocked(left)) {
          placed.push_back(left);
          g->DrawLeaderText(x, y, x - 3.0 * h, ey, 180.0, h, text);
          return;
        }
        if (leaveCrowdedOut) return;
      }
      placed.push_back(right);
      g->DrawLeaderText(x, y, x + 3.0 * h, ey, 0.0, h, text);
    };
    if (c.poi.empty()) {
      label(c.xAtMin, minV);
      label(c.xAtMax, maxV);
    } else {
      // One label per position and sign: of a triple the value its mark
      // names (2 the first, 3 the second), else the one of larger magnitude;
      // of two marked points at one position the larger magnitude wins (on a
      // tie the later one). The largest are written first, so that where
      // labels crowd the device keeps those.
      struct Label {
        double x, v;
      };
      std::vector<Label> labels;
      const std::size_t marks = std::min(c.poi.size(), n);
      for (std::size_t j = 0; j < marks; ++j) {
        if (c.poi[j] == 0) continue;
        double v = V(j, 1);
        if (c.type == 2) {
          const double b = V(j, 2);
          if (c.poi[j] == 3 || (c.poi[j] != 2 && std::abs(b) > std::abs(v))) v = b;
        }
        const double x = X(j);
        if (!Finite(x) || !Finite(v)) continue;
        auto same = std::find_if(labels.begin(), labels.end(),
                                 [&](const Label& l) { return l.x == x && (l.v < 0.0) == (v < 0.0); });
        if (same == labels.end()) labels.push_back({x, v});
        else if (std::abs(v) >= std::abs(same->v)) same->v = v;
      }
      std::stable_sort(labels.begin(), labels.end(),
                       [](const Label& a, const Label& b) { return std::abs(a.v) > std::abs(b.v); });
      leaveCrowdedOut = true;
      for (const Label& l : labels) label(l.x, l.v);
    }
  }

  // 9. Title.
  if (c.showTitle != 0) {
    const std::string title = c.title.empty() ? c.title : c.title + " (" + c.unit + ")";
    double tx, ty;
    if (c.labelSide != 0 && c.titlePlace == 0) {
      tx = xs;
      ty = offset - 2.0 * h;
    } else if (c.labelSide == 0 && c.titlePlace != 0) {
      tx = a == 0.0 ? xs - 2.0 * h : xe - 2.0 * h;
      ty = Y(minV) + 2.0 * h;
    } else {
      // Above the labels of the values at the diagram's top edge, which
      // reach 1.5 h and a little above it.
      tx = a != 0.0 ? xe : xs;
      ty = Y(minV) + (c.labelSide == 0 ? 3.0 : 2.0) * h;
    }
    g->DrawText(tx, ty, a, titleScale * h, title);
  }

  // 10. Position labels at the grid lines. A label closer than its own
  // height (its box, accents and descenders included) to one already
  // written would print over it: left out (its grid line stays).
  std::vector<double> written;
  for (float xf : c.extremePositions) {
    const double x = xf;
    // Positions along the beam to the centimetre, whatever the values need;
    // written upwards, ending half a text height below the grid line's end.
    const std::string at = grum::kurvex::FormatTick(x, std::min(Digits(digits), 2));
    const grum::kurvex::TextExtent e = grum::kurvex::MeasureText(at);
    const double apart = std::max(1.2, 1.05 * (e.ascent + e.descent)) * h;
    if (std::any_of(written.begin(), written.end(), [&](double w) { return std::abs(w - x) < apart; })) continue;
    written.push_back(x);
    g->SetColor(0, 0, 0, 0);
    const double below = a == 0.0 ? offset - 2.5 * h - g->GetTextWidth(h, at) : offset - 4.0 * h;
    if (c.labelSide == 0) g->DrawText(x + h / 2.0, below, a + 90.0, h, at);
    else g->DrawText(x - h / 2.0, Y(minV) + 4.0 * h, a + 90.0, h, at);
  }
}

void DrawDiagram3D(const CResultCurve& c, CKurvex3D* g) {
  if (!g || c.type != 0) return;
  const std::size_t n = c.values.size() / 2;
  const double minV = c.minValue, maxV = c.maxValue;
  if (!Finite(minV) || !Finite(maxV) || !Finite(c.scale) || !Finite(c.offset)) return;
  auto Y = [&](double v) { return (maxV - v) * c.scale + c.offset; };
  const float origin[3] = {0, 0, 0}, ex[3] = {1, 0, 0}, ey[3] = {0, 1, 0}, ez[3] = {0, 0, 1};
  g->SetCoordinateSystem(origin, ex, ey, ez, 1);
  const double base = minV > 0.0 ? Y(minV) : Y(0.0);
  for (std::size_t j = 0; j + 1 < n; ++j) {
    const double x0 = c.values[2 * j], v0 = c.values[2 * j + 1];
    const double x1 = c.values[2 * j + 2], v1 = c.values[2 * j + 3];
    if (!Finite(x0) || !Finite(v0) || !Finite(x1) || !Finite(v1)) continue;
    const float q[12] = {static_cast<float>(x0), static_cast<float>(base), 0.0f,
                         static_cast<float>(x0), static_cast<float>(Y(v0)), 0.0f,
                         static_cast<float>(x1), static_cast<float>(Y(v1)), 0.0f,
                         static_cast<float>(x1), static_cast<float>(base), 0.0f};
    g->Method16((v0 + v1) / 2.0 > 0.0 ? RGB(0, 0, 255) : RGB(255, 0, 0), 1, "", 0, 0.0f);
    g->DrawPolygonPtr(4, q, 1);
    g->Method16(0, 1, "", 0, 0.0f);
    g->Method2(2, q + 3);
  }
}
