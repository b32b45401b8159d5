// Choice of bars, fabrics and stirrups per range against the running rest of
// the required curve.
//
// Products are formed in one fixed order, (d/20), times d, divided by 20,
// times pi, times the rest, so that thresholds fall the same way on every run.

#include <algorithm>
#include <cmath>

#include "platform/msg/msg.h"
#include "reinforcement/rfdata.h"
#include "reinforcement/rftext.h"

using grum::rf::Sprintf;
using grum::rf::Tr;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTol = CRFData::kPosTol;
constexpr double kShift = CRFData::kEndShift;

// Area of one bar of d mm, cm².
double OneBar(int d) { return d / 20.0 * d / 20.0 * kPi; }

std::size_t PointCount(const CRFData::Curve& c) { return c.size() / 2; }

// Values below zero become zero; positions stay as they are.
void ClampValues(CRFData::Curve& c) {
  for (std::size_t i = 1; i < c.size(); i += 2)
    if (c[i] < 0.0) c[i] = 0.0;
}

void SetInInterval(CRFData::Curve& c, double value, double x1, double x2) {
  for (std::size_t i = 0; i + 1 < c.size(); i += 2)
    if (c[i] >= x1 && c[i] <= x2) c[i + 1] = value;
}

void SubtractInInterval(CRFData::Curve& c, double value, double x1, double x2) {
  for (std::size_t i = 0; i + 1 < c.size(); i += 2)
    if (c[i] >= x1 && c[i] <= x2) c[i + 1] -= value;
}

// Stirrups of ranges over one point do not add up (the closer ones count):
// a point a range covers needs nothing more, one it leaves short keeps its
// whole requirement for the ranges after it.
void CoverInInterval(CRFData::Curve& c, double provided, double x1, double x2) {
  for (std::size_t i = 0; i + 1 < c.size(); i += 2)
    if (c[i] >= x1 && c[i] <= x2 && !(provided < c[i + 1] - 0.01)) c[i + 1] = 0.0;
}

// Smallest k >= 1 with k * A1 >= required (0 when nothing is required), with
// the minimum-2 and even rules, bounded by kMaxBarCount.
int BarNumberFor(int d, double required, int even, int min2, bool* capped) {
  *capped = false;
  if (!(required > 0.0)) return 0;
  const double a1 = OneBar(d);
  if (!(d > 0) || !(a1 > 0.0)) return 0;
  const double q = required / a1;
  long long k = 0;
  if (!(q <= CRFData::kMaxBarCount)) {
    k = CRFData::kMaxBarCount;
    *capped = true;
  } else {
    // The count of the smallest sufficient number, found from the quotient.
    k = std::max<long long>(1, static_cast<long long>(std::ceil(q)));
    while (k > 1 && (k - 1) * a1 >= required) --k;
    while (k * a1 < required) ++k;
  }
  if (min2 && k < 2) k = 2;
  if (even && k % 2 == 1) ++k;
  if (k > CRFData::kMaxBarCount) {
    k = CRFData::kMaxBarCount;
    *capped = true;
  }
  return static_cast<int>(k);
}

// The automatic stirrup spacing for diameter d, cm; `floored` when the
// requirement would need a spacing below kMinAutoStirrupDist. A maximum below
// 0.0001 stands for 20 cm; like any maximum it bounds the spacing but never
// widens one that the requirement needs closer.
double AutoStirrupDist(int d, int legs, double required, double roundStep, double maxDist, bool* floored) {
  *floored = false;
  const double limit = maxDist < 0.0001 ? 20.0 : maxDist;
  const double perSpacing = d / 20.0 * d / 20.0 * kPi * legs;  // cm² per stirrup
  double s = limit;  // nothing to cover (an unusable diameter is flagged by the caller)
  if (required >= 0.0001 && perSpacing > 0.0) {
    s = 100.0 / (required / perSpacing);
    if (!(s >= CRFData::kMinAutoStirrupDist)) {
      s = CRFData::kMinAutoStirrupDist;
      *floored = true;
    }
  }
  if (s > roundStep && std::fabs(roundStep) > 0.0001) s = std::trunc(s / roundStep) * roundStep;
  if (s > limit) s = limit;
  return s;
}

bool Usable(const CRFData::CDiameter& d) { return d.enabled != 0 && d.ds > 0; }

}  // namespace

// ---- formulas and curve helpers ------------------------------------------------------

double CRFData::BarArea(int d, int n) { return d / 20.0 * d / 20.0 * kPi * n; }

double CRFData::StirrupArea(int d, double s, int legs) {
  if (!(s > 0.0) || !std::isfinite(s)) return 0.0;  // no spacing, no stirrups
  return d / 20.0 * d / 20.0 * kPi * (100.0 / s) * legs;
}

double CRFData::MaxInInterval(const Curve& curve, double x1, double x2) {
  double best = -1e10;
  for (std::size_t i = 0; i + 1 < curve.size(); i += 2)
    if (curve[i] >= x1 - kTol && curve[i] <= x2 + kTol && curve[i + 1] > best) best = curve[i + 1];
  return best == -1e10 ? 0.0 : best;
}

void CRFData::InsertCurvePoint(Curve& curve, double x) {
  for (std::size_t i = 1; i < PointCount(curve); ++i) {
    const double x0 = curve[2 * i - 2], v0 = curve[2 * i - 1];
    const double x1 = curve[2 * i], v1 = curve[2 * i + 1];
    if (x0 < x - kTol && x1 > x + kTol) {
      const double v = v0 + (v1 - v0) * (x - x0) / (x1 - x0);
      curve.insert(curve.begin() + static_cast<std::ptrdiff_t>(2 * i), {x, v});
      ++i;  // the point just inserted is the previous one now
    }
  }
}

void CRFData::AddInInterval(Curve& curve, double value, double x1, double x2) {
  for (std::size_t i = 0; i + 1 < curve.size(); i += 2)
    if (curve[i] >= x1 - kTol && curve[i] <= x2 + kTol) curve[i + 1] += value;
}

void CRFData::CopyCurve(Curve& target, const Curve& source) { target = source; }

// ---- one range ------------------------------------------------------------------------

namespace {
// The head of a warning on a bar range: its face, when known, and its ends.
std::string BarRangeHead(const std::string& face, double xa, double xe) {
  if (face.empty()) return Sprintf(Tr("Bewehrungsbereich %.2lf m bis %.2lf m: "), xa, xe);
  return Sprintf(Tr("Bewehrungsbereich %s, %.2lf m bis %.2lf m: "), face.c_str(), xa, xe);
}
}  // namespace

void CRFData::CRebarRange::Choose(const std::vector<CDiameter>& bars, const std::vector<CFabrics>& fabrics, int even,
                                  int min2, std::vector<std::string>* warnings, const std::string& face,
                                  double fabricWidth) {
  insufficient = 0;
  auto warn = [&](const std::string& text) {
    if (warnings) warnings->push_back(BarRangeHead(face, xa.GetValue(), xe.GetValue()) + text);
  };

  if (bMatte != 0) {
    const CFabrics* match = nullptr;
    for (const CFabrics& f : fabrics)
      if (f.name == sMatte) match = &f;  // the last of equal names
    if (match) {
      // The catalogue holds cm² per metre of width.
      provided = match->Asx * fabricWidth;
    } else {
      // An area left over from another fabric would claim a coverage that is not there.
      provided = 0.0;
      warn(Sprintf(Tr("Die Matte \"%s\" steht nicht im Mattenkatalog; der Bereich erhält keine Bewehrung."), sMatte));
    }
    if (provided - required < -0.01) insufficient = 1;
    return;
  }

  bool capped = false;
  if (bDia != 0 && bars.empty()) {
    warn(Sprintf(Tr("Die Materialdatenbank enthält keine Stabdurchmesser; der Durchmesser bleibt %d mm."), dia));
    insufficient = 1;
    if (bNum != 0) num = BarNumberFor(dia, required, even, min2, &capped);
  } else if (bDia != 0 && bNum != 0) {
    // Both automatic: the fewest bars that cover, then the smallest diameter
    // giving them. It depends on nothing the range held before, so every run
    // (dialog or report, first or repeated) gives the same pair.
    int best = -1, bestNum = 0;
    bool bestCovers = false, bestCapped = false;
    double bestArea = 0.0;
    for (std::size_t i = 0; i < bars.size(); ++i) {
      if (!Usable(bars[i])) continue;
      bool c = false;
      const int k = BarNumberFor(bars[i].ds, required, even, min2, &c);
      const double area = BarArea(bars[i].ds, k);
      const bool covers = !(required > area);
      const bool better = best < 0 || (covers && !bestCovers) ||
                          (covers == bestCovers && (covers ? k < bestNum : area > bestArea));
      if (better) {
        best = static_cast<int>(i);
        bestNum = k;
        bestCovers = covers;
        bestCapped = c;
        bestArea = area;
      }
    }
    if (best < 0) {  // every diameter excluded: the last one, as the single choice does
      best = static_cast<int>(bars.size()) - 1;
      bestNum = BarNumberFor(bars.back().ds, required, even, min2, &bestCapped);
    }
    dia = bars[static_cast<std::size_t>(best)].ds;
    num = bestNum;
    capped = bestCapped;
    if (required > BarArea(dia, num)) insufficient = 1;
  } else {
    if (bDia != 0) {
      std::size_t pick = bars.size() - 1;
      for (std::size_t i = 0; i < bars.size(); ++i) {
        if (Usable(bars[i]) && bars[i].As * num >= required) {
          pick = i;
          break;
        }
      }
      dia = bars[pick].ds;
      if (required > num * bars[pick].As) insufficient = 1;
    }
    if (bNum != 0) num = BarNumberFor(dia, required, even, min2, &capped);
  }

  if (dia <= 0) {
    if (bNum != 0) num = 0;
    provided = 0.0;
    insufficient = 1;
    warn(Sprintf(Tr("Der Durchmesser %d mm ist nicht möglich; der Bereich erhält keine Bewehrung."), dia));
    return;
  }
  if (num < 0) {  // only a stored file holds it: the grid refuses it
    provided = 0.0;
    insufficient = 1;
    warn(Sprintf(Tr("Die Anzahl %d ist nicht möglich; der Bereich erhält keine Bewehrung."), num));
    return;
  }
  if (capped) {
    insufficient = 1;
    warn(Sprintf(Tr("Mehr als %d Stäbe wären nötig; die Anzahl ist auf %d begrenzt."), kMaxBarCount, num));
  }
  provided = BarArea(dia, num);
}

void CRFData::CStirrupRange::Choose(const std::vector<CDiameter>& bars, double roundStep, double maxDist,
                                    std::vector<std::string>* warnings) {
  insufficient = 0;
  auto warn = [&](const std::string& text) {
    if (warnings)
      warnings->push_back(Sprintf(Tr("Bügelbereich %.2lf m bis %.2lf m: "), xa.GetValue(), xe.GetValue()) + text);
  };
  auto noStirrups = [&](const std::string& text) {
    provided = 0.0;
    insufficient = 1;
    warn(text);
  };

  if (multiplicity <= 0) {
    if (bDist != 0) dist = maxDist < 0.0001 ? 20.0 : maxDist;
    noStirrups(Sprintf(Tr("Die Schnittigkeit %d ist nicht möglich; der Bereich erhält keine Bügel."), multiplicity));
    return;
  }

  bool floored = false;
  if (bDia != 0 && bars.empty()) {
    warn(Sprintf(Tr("Die Materialdatenbank enthält keine Stabdurchmesser; der Durchmesser bleibt %d mm."), dia));
    insufficient = 1;
    if (bDist != 0) dist = AutoStirrupDist(dia, multiplicity, required, roundStep, maxDist, &floored);
  } else if (bDia != 0 && bDist != 0) {
    // Both automatic: the smallest diameter whose own spacing covers the
    // requirement; independent of the range's previous spacing.
    int pick = -1, lastUsable = -1;
    for (std::size_t i = 0; i < bars.size(); ++i) {
      if (!Usable(bars[i])) continue;
      lastUsable = static_cast<int>(i);
      bool f = false;
      AutoStirrupDist(bars[i].ds, multiplicity, required, roundStep, maxDist, &f);
      if (!f) {
        pick = static_cast<int>(i);
        break;
      }
    }
    if (pick < 0) pick = lastUsable >= 0 ? lastUsable : static_cast<int>(bars.size()) - 1;
    dia = bars[static_cast<std::size_t>(pick)].ds;
    dist = AutoStirrupDist(dia, multiplicity, required, roundStep, maxDist, &floored);
  } else {
    if (bDia != 0) {
      const double s = dist.GetValue();
      if (s > 0.0 && std::isfinite(s)) {  // an unusable fixed spacing is reported below
        std::size_t pick = bars.size() - 1;
        for (std::size_t i = 0; i < bars.size(); ++i) {
          if (Usable(bars[i]) && 100.0 / s * bars[i].As * multiplicity >= required) {
            pick = i;
            break;
          }
        }
        dia = bars[pick].ds;
        if (required > 100.0 / s * bars[pick].As * multiplicity) insufficient = 1;
      }
    }
    if (bDist != 0) dist = AutoStirrupDist(dia, multiplicity, required, roundStep, maxDist, &floored);
  }

  if (dia <= 0) {
    noStirrups(Sprintf(Tr("Der Durchmesser %d mm ist nicht möglich; der Bereich erhält keine Bügel."), dia));
    return;
  }
  const double s = dist.GetValue();
  if (!(s > 0.0) || !std::isfinite(s)) {
    noStirrups(Sprintf(Tr("Der Bügelabstand %.1lf cm ist nicht möglich; der Bereich erhält keine Bügel."), s));
    return;
  }
  provided = StirrupArea(dia, s, multiplicity);
  if (floored) {
    insufficient = 1;
    warn(Sprintf(Tr("Ein Bügelabstand unter %.1lf cm wäre nötig; der Abstand ist auf %.1lf cm begrenzt."),
                 kMinAutoStirrupDist, s));
  }
}

// ---- one face -------------------------------------------------------------------------

void CRFData::BeginChoice() {
  if (choiceDepth++ == 0) choiceWarnings.clear();
}

void CRFData::EndChoice() {
  if (--choiceDepth > 0 || choiceWarnings.empty()) return;
  std::string text = Tr("Die Bewehrungsangaben sind nicht plausibel:");
  for (const std::string& w : choiceWarnings) text += "\n" + w;
  MessageBox(text, Tr("Bewehrung"), MB_OK | MB_ICONWARNING);
}

namespace {

// Evaluates the range ends once per run: formulas are evaluated on every read.
template <typename Range>
void RangeEnds(const std::vector<Range>& ranges, std::vector<double>& xa, std::vector<double>& xe) {
  xa.clear();
  xe.clear();
  for (const Range& r : ranges) {
    xa.push_back(r.xa.GetValue());
    xe.push_back(r.xe.GetValue());
  }
}

// The required curve with a point at every range end.
CRFData::Curve RestWithBreakpoints(const CRFData::Curve& required, const std::vector<double>& xa,
                                   const std::vector<double>& xe) {
  CRFData::Curve rest = required;
  for (std::size_t i = 0; i < xa.size(); ++i) {
    CRFData::InsertCurvePoint(rest, xa[i]);
    CRFData::InsertCurvePoint(rest, xe[i]);
  }
  return rest;
}

// A range reaching beyond the beam (the requirement's first to last point),
// say after a field was shortened: said, its bars still count on the beam.
void SayBeyondBeam(const CRFData::Curve& required, double xa, double xe, const std::string& head,
                   std::vector<std::string>& warnings) {
  if (required.size() < 2) return;
  const double x0 = required.front(), xL = required[required.size() - 2];
  if (xa < x0 - kTol || xe > xL + kTol)
    warnings.push_back(head + Sprintf(Tr("Der Bereich reicht über den Träger (%.2lf m bis %.2lf m) hinaus."), x0, xL));
}

// A range over a point the design could not design covers nothing known
// there: flagged, whatever it provides.
template <typename Range>
void FlagNotDesignable(Range& range, double xa, double xe, const std::vector<double>& notDesignable,
                       const std::string& head, std::vector<std::string>& warnings) {
  for (double x : notDesignable) {
    if (x >= xa - kTol && x <= xe + kTol) {
      range.insufficient = 1;
      warnings.push_back(head +
                         Sprintf(Tr("Der Querschnitt bei x = %.2lf m ist nicht bemessbar; die Bewehrung ist dort "
                                    "nicht nachgewiesen."),
                                 x));
      return;
    }
  }
}

// A range's own flag looks only at what it was left to cover; whether the
// ranges together cover the requirement is seen point by point: bars over a
// point add up, of stirrups the closest counts. The ranges over a point that
// stays short are flagged (a point outside every range is left unlaid, not short).
template <typename Range>
void FlagShortfall(const CRFData::Curve& required, std::vector<Range>& ranges, const std::vector<double>& xa,
                   const std::vector<double>& xe, bool sum) {
  for (std::size_t i = 0; i + 1 < required.size(); i += 2) {
    const double x = required[i], need = required[i + 1];
    double have = 0.0;
    bool covered = false;
    for (std::size_t r = 0; r < ranges.size(); ++r) {
      if (x < xa[r] - kTol || x > xe[r] + kTol) continue;
      covered = true;
      have = sum ? have + ranges[r].provided : std::max(have, ranges[r].provided);
    }
    if (!covered || !(have < need - 0.01)) continue;
    for (std::size_t r = 0; r < ranges.size(); ++r)
      if (x >= xa[r] - kTol && x <= xe[r] + kTol) ranges[r].insufficient = 1;
  }
}

}  // namespace

void CRFData::ChooseRebars(const Curve& required, std::vector<CRebarRange>& ranges, int even, int min2,
                           const grum::rf::NumberList& blacklist, const std::vector<double>& notDesignable,
                           const std::string& face) {
  BeginChoice();
  const std::vector<CDiameter> bars = EnabledBars(blacklist);
  std::vector<double> xa, xe;
  RangeEnds(ranges, xa, xe);
  Curve rest = RestWithBreakpoints(required, xa, xe);
  const Curve full = rest;

  for (std::size_t r = 0; r < ranges.size(); ++r) {
    // What ranges nested inside this one need is left to them.
    Curve own = rest;
    for (std::size_t j = 0; j < ranges.size(); ++j) {
      const bool inside = (xa[j] - xa[r] > -kTol && xe[r] - xe[j] > kTol) ||
                          (xa[j] - xa[r] > kTol && xe[r] - xe[j] > -kTol);
      if (j != r && inside) SetInInterval(own, 0.0, xa[j] + kShift - kTol, xe[j] - kShift + kTol);
    }
    CRebarRange& range = ranges[r];
    if (!(xe[r] - xa[r] > kTol)) {
      // It covers no point: what it would hold must not be listed as provided.
      range.required = range.peakRest = range.provided = 0.0;
      if (range.bNum != 0) range.num = 0;
      range.insufficient = 1;
      choiceWarnings.push_back(BarRangeHead(face, xa[r], xe[r]) +
                               Tr("Das Ende liegt nicht hinter dem Anfang; der Bereich erhält keine Bewehrung."));
      continue;
    }
    SayBeyondBeam(required, xa[r], xe[r], BarRangeHead(face, xa[r], xe[r]), choiceWarnings);
    range.required = MaxInInterval(own, xa[r], xe[r]);
    range.peakRest = MaxInInterval(rest, xa[r], xe[r]);
    range.Choose(bars, FabricCatalogue(), even, min2, &choiceWarnings, face,
                 range.bMatte != 0 ? FabricWidth(required, xa[r], xe[r]) : 1.0);
    FlagNotDesignable(range, xa[r], xe[r], notDesignable, BarRangeHead(face, xa[r], xe[r]), choiceWarnings);
    SubtractInInterval(rest, range.provided, xa[r] - kTol, xe[r] + kTol);
    ClampValues(rest);
  }
  FlagShortfall(full, ranges, xa, xe, true);
  EndChoice();
}

void CRFData::ChooseStirrups(const Curve& required, std::vector<CStirrupRange>& ranges, double roundStep,
                             double maxDist, const grum::rf::NumberList& blacklist,
                             const std::vector<double>& notDesignable) {
  BeginChoice();
  const std::vector<CDiameter> bars = EnabledBars(blacklist);
  std::vector<double> xa, xe;
  RangeEnds(ranges, xa, xe);
  Curve rest = RestWithBreakpoints(required, xa, xe);
  const Curve full = rest;

  for (std::size_t r = 0; r < ranges.size(); ++r) {
    CStirrupRange& range = ranges[r];
    if (!(xe[r] - xa[r] > kTol)) {
      range.required = range.provided = 0.0;
      range.insufficient = 1;
      choiceWarnings.push_back(Sprintf(Tr("Bügelbereich %.2lf m bis %.2lf m: "), xa[r], xe[r]) +
                               Tr("Das Ende liegt nicht hinter dem Anfang; der Bereich erhält keine Bügel."));
      continue;
    }
    SayBeyondBeam(required, xa[r], xe[r], Sprintf(Tr("Bügelbereich %.2lf m bis %.2lf m: "), xa[r], xe[r]),
                  choiceWarnings);
    // Taken over the range widened and reduced only inside it narrowed, so a
    // point on a boundary keeps its full requirement for the neighbour.
    range.required = rest.empty() ? 0.0 : MaxInInterval(rest, xa[r] - kShift, xe[r] + kShift);
    range.Choose(bars, roundStep, maxDist, &choiceWarnings);
    FlagNotDesignable(range, xa[r], xe[r], notDesignable, Sprintf(Tr("Bügelbereich %.2lf m bis %.2lf m: "), xa[r], xe[r]),
                      choiceWarnings);
    CoverInInterval(rest, range.provided, xa[r] + kShift - kTol, xe[r] - kShift + kTol);
  }
  FlagShortfall(full, ranges, xa, xe, false);
  EndChoice();
}

void CRFData::Recompute() {
  BeginChoice();
  if ((!pathReqTopAS.empty() && !pathReqBotAS.empty()) || !pathReqTopBotAS.empty()) {
    ChooseRebars(reqBotAS, botRanges, bRebarEven, bRebarMin2, rebarBlacklist, gapBotAS, Tr("unten"));
    ProvidedRebarCurve(reqBotAS, botRanges, exBotAS);
    ChooseRebars(reqTopAS, topRanges, bRebarEven, bRebarMin2, rebarBlacklist, gapTopAS, Tr("oben"));
    ProvidedRebarCurve(reqTopAS, topRanges, exTopAS);
  }
  // A symmetric layout gets its provided curve like the faces do.
  if (UsesSymmetric()) {
    ChooseRebars(reqSymAS, symRanges, bRebarEven, bRebarMin2, rebarBlacklist, gapSymAS, Tr("symmetrisch"));
    ProvidedRebarCurve(reqSymAS, symRanges, exSymAS);
  }
  if (!pathReqShearAS.empty()) {
    ChooseStirrups(reqShearAS, stirrupRanges, roundStirrupDist, maxStirrupDist, stirrupBlacklist, gapShearAS);
    ProvidedStirrupCurve(reqShearAS, stirrupRanges, exShearAS);
  }
  EndChoice();
}

// ---- provided curves --------------------------------------------------------------------

namespace {

template <typename Range, typename Combine>
void ProvidedCurve(const CRFData::Curve& required, const std::vector<Range>& ranges, CRFData::Curve& out,
                   Combine combine) {
  std::vector<double> xa, xe;
  RangeEnds(ranges, xa, xe);
  out.clear();
  bool any = false;
  for (std::size_t i = 0; i + 1 < required.size(); i += 2) {
    const double x = required[i];
    double value = 0.0;
    for (std::size_t r = 0; r < ranges.size(); ++r)
      if (x >= xa[r] - kTol && x <= xe[r] + kTol) value = combine(value, ranges[r].provided);
    if (value > 0.0) {
      any = true;
    } else {
      value = required[i + 1];  // a gap follows the requirement
    }
    out.push_back(x);
    out.push_back(value);
  }
  if (!any) out.clear();
}

}  // namespace

void CRFData::ProvidedRebarCurve(const Curve& required, const std::vector<CRebarRange>& ranges, Curve& out) {
  ProvidedCurve(required, ranges, out, [](double sum, double p) { return sum + p; });
}

void CRFData::ProvidedStirrupCurve(const Curve& required, const std::vector<CStirrupRange>& ranges, Curve& out) {
  ProvidedCurve(required, ranges, out, [](double best, double p) { return std::max(best, p); });
}
