#include "beam/calc/summary.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "beam/data/envelope.h"
#include "beam/data/grumdata.h"
#include "beam/data/soil_situation.h"

namespace grum::beam {

namespace {

// An extreme row still holding its start value was fed by no combination.
constexpr double kUnfed = grum::beam::data::kExtremeStart;

struct Quantity {
  const char* name;
  const char* unit;
  int component;  // envelope component
  int governing;  // component of the governing combination
  double scale;
  double CGrumData::CLFErgSchnitt::*start;
  double CGrumData::CLFErgSchnitt::*end;
};

using R = CGrumData::CLFErgSchnitt;
const Quantity kQuantities[] = {
    {"M", "kNm", 3, 19, 1.0, &R::Ma, &R::Me},
    {"V", "kN", 4, 20, 1.0, &R::Qa, &R::Qe},
    {"w", "cm", 1, 17, 100.0, &R::wa, &R::we},
    {"p", "kN/m²", 5, 21, 1.0, &R::Pressa, &R::Presse},
};

// The moment between the two ends of a part (length l) from its values
// there: M' = V, so the cubic with M and its slope V at both ends, which is
// the moment itself under a distributed load of constant or linear
// intensity on an unbedded part (point loads end parts). `take` gets the
// place (0..1 of l) and the moment of each extreme strictly inside, where
// the interpolated shear changes sign.
template <class Take>
void InsideExtremes(double l, double m0, double v0, double m1, double v1, Take&& take) {
  if (!(l > 0.0)) return;
  // dM/dt = a t² + b t + c for t = x / l.
  const double a = 6.0 * (m0 - m1) + 3.0 * l * (v0 + v1);
  const double b = 6.0 * (m1 - m0) - l * (4.0 * v0 + 2.0 * v1);
  const double c = l * v0;
  auto at = [&](double t) {
    const double t2 = t * t, t3 = t2 * t;
    return (2.0 * t3 - 3.0 * t2 + 1.0) * m0 + (t3 - 2.0 * t2 + t) * l * v0 + (3.0 * t2 - 2.0 * t3) * m1 +
           (t3 - t2) * l * v1;
  };
  auto root = [&](double t) {
    if (t > 1e-9 && t < 1.0 - 1e-9 && std::isfinite(t)) take(t, at(t));
  };
  const double scale = std::fabs(a) + std::fabs(b) + std::fabs(c);
  if (!(scale > 0.0)) return;
  if (std::fabs(a) <= 1e-12 * scale) {
    if (std::fabs(b) > 1e-12 * scale) root(-c / b);
    return;
  }
  const double disc = b * b - 4.0 * a * c;
  if (disc < 0.0) return;
  // The root of the larger magnitude first, the other from the product.
  const double qr = -0.5 * (b + std::copysign(std::sqrt(disc), b));
  if (qr != 0.0) {
    root(qr / a);
    root(c / qr);
  } else {
    root(0.0);
  }
}

// The deflection between the two ends of a part (length l, w down, its
// rotation phi = -w') from its values there. Under M with w'' = -M/EI,
// w = w0 - phi0 x + P(x)/EI with P'' = -M, P(0) = P'(0) = 0, M the cubic
// above; 1/EI is what makes that meet w and phi at the far end (exact for an
// unbedded part of one section under constant or linear load). The cubic
// through the ends' w and phi takes up what does not meet, so the curve
// always runs through the values at both ends. `take` gets the place (0..1
// of l) and the deflection of each extreme strictly inside.
template <class Take>
void InsideDeflectionExtremes(double l, double w0, double f0, double m0, double v0, double w1, double f1,
                              double m1, double v1, Take&& take) {
  if (!(l > 0.0)) return;
  // M(t) = k0 + k1 t + k2 t² + k3 t³ for t = x / l.
  const double k0 = m0, k1 = l * v0, k2 = 3.0 * (m1 - m0) - l * (2.0 * v0 + v1),
               k3 = 2.0 * (m0 - m1) + l * (v0 + v1);
  // P(t) and l·P'(x) at t, P'' = -M in x.
  auto p = [&](double t) {
    return -l * l * t * t * (k0 / 2.0 + t * (k1 / 6.0 + t * (k2 / 12.0 + t * k3 / 20.0)));
  };
  auto lp1 = [&](double t) { return -l * l * t * (k0 + t * (k1 / 2.0 + t * (k2 / 3.0 + t * k3 / 4.0))); };
  auto hermite = [](double t, double a0, double s0, double a1, double s1) {
    const double t2 = t * t, t3 = t2 * t;
    return (2.0 * t3 - 3.0 * t2 + 1.0) * a0 + (t3 - 2.0 * t2 + t) * s0 + (3.0 * t2 - 2.0 * t3) * a1 +
           (t3 - t2) * s1;
  };
  const double pe = p(1.0), lpe = lp1(1.0);
  // The two end conditions, both in metres: w(l) and l·w'(l).
  const double r1 = w1 - w0 + f0 * l, r2 = l * (f0 - f1);
  const double den = pe * pe + lpe * lpe;
  const double c = den > 0.0 && std::isfinite(den) ? (pe * r1 + lpe * r2) / den : 0.0;
  auto w = [&](double t) {
    return hermite(t, w0, -f0 * l, w1, -f1 * l) + c * (p(t) - hermite(t, 0.0, 0.0, pe, lpe));
  };
  // A polynomial of degree five: sampled, then each extreme found closely.
  constexpr int kSamples = 64;
  double prev = w0, cur = w(1.0 / kSamples);
  for (int k = 1; k < kSamples; ++k) {
    const double next = w(static_cast<double>(k + 1) / kSamples);
    const bool peak = cur >= prev && cur >= next, dip = cur <= prev && cur <= next;
    if ((peak || dip) && !(peak && dip)) {
      double a = static_cast<double>(k - 1) / kSamples, b = static_cast<double>(k + 1) / kSamples;
      for (int i = 0; i < 60; ++i) {
        const double m1t = a + (b - a) / 3.0, m2t = b - (b - a) / 3.0;
        if ((w(m1t) < w(m2t)) == peak) a = m1t;
        else b = m2t;
      }
      const double t = 0.5 * (a + b);
      if (t > 1e-9 && t < 1.0 - 1e-9 && std::isfinite(w(t))) take(t, w(t));
    }
    prev = cur;
    cur = next;
  }
}

// Whether a combination of this situation feeds the envelope of the moment
// (component 3) or of the deflection (component 1).
bool Feeds(const CGrumData& d, int row, int component) {
  if (row < 0 || row >= static_cast<int>(d.lkData.results.size())) return false;
  const std::string& s = d.lkData.results[static_cast<std::size_t>(row)].art;
  return component == 3 ? s == "Ed" || s == "Ed,A" : component == 1 && s == "Ed,perm";
}

void FromEnvelope(const CGrumData& d, const Quantity& q, const std::vector<double>& x, std::vector<CalcExtreme>& out,
                  bool& found) {
  const auto& env = d.envelope;
  CalcExtreme hi{q.name, q.unit, true, -std::numeric_limits<double>::infinity(), 0.0, {}};
  CalcExtreme lo{q.name, q.unit, false, std::numeric_limits<double>::infinity(), 0.0, {}};
  int hiGov = -1, loGov = -1;
  for (int p = 0; p < env.points && p < static_cast<int>(x.size()); ++p) {
    const double vmax = env.Get(p, env.MaxRow(), q.component);
    const double vmin = env.Get(p, env.MinRow(), q.component);
    if (vmax != -kUnfed && vmax * q.scale > hi.value) {
      hi.value = vmax * q.scale;
      hi.x = x[static_cast<std::size_t>(p)];
      hiGov = static_cast<int>(env.Get(p, env.MaxRow(), q.governing));
    }
    if (vmin != kUnfed && vmin * q.scale < lo.value) {
      lo.value = vmin * q.scale;
      lo.x = x[static_cast<std::size_t>(p)];
      loGov = static_cast<int>(env.Get(p, env.MinRow(), q.governing));
    }
  }
  // The moment and the deflection inside each part, per combination that
  // fed the extremes.
  if ((q.component == 3 || q.component == 1) && hiGov >= 0 && loGov >= 0) {
    const int points = std::min(env.points, static_cast<int>(x.size()));
    for (int e = 0; e < env.combinations; ++e) {
      if (!Feeds(d, e, q.component)) continue;
      for (int p = 0; p + 1 < points; p += 2) {
        const double x0 = x[static_cast<std::size_t>(p)], l = x[static_cast<std::size_t>(p) + 1] - x0;
        auto take = [&](double t, double v) {
          v *= q.scale;
          if (v > hi.value) {
            hi.value = v;
            hi.x = x0 + t * l;
            hiGov = e;
          }
          if (v < lo.value) {
            lo.value = v;
            lo.x = x0 + t * l;
            loGov = e;
          }
        };
        if (q.component == 3)
          InsideExtremes(l, env.Get(p, e, 3), env.Get(p, e, 4), env.Get(p + 1, e, 3), env.Get(p + 1, e, 4), take);
        else
          InsideDeflectionExtremes(l, env.Get(p, e, 1), env.Get(p, e, 2), env.Get(p, e, 3), env.Get(p, e, 4),
                                   env.Get(p + 1, e, 1), env.Get(p + 1, e, 2), env.Get(p + 1, e, 3),
                                   env.Get(p + 1, e, 4), take);
      }
    }
  }
  found = hiGov >= 0 && loGov >= 0;
  if (!found) return;
  hi.source = fmt::format("LK {}", hiGov + 1);
  lo.source = fmt::format("LK {}", loGov + 1);
  out.push_back(hi);
  out.push_back(lo);
}

void FromLoadCases(const CGrumData& d, const Quantity& q, std::vector<CalcExtreme>& out) {
  CalcExtreme hi{q.name, q.unit, true, -std::numeric_limits<double>::infinity(), 0.0, {}};
  CalcExtreme lo{q.name, q.unit, false, std::numeric_limits<double>::infinity(), 0.0, {}};
  int hiCase = 0, loCase = 0;
  auto consider = [&](double v, double x, int loadCase) {
    if (v * q.scale > hi.value) {
      hi.value = v * q.scale;
      hi.x = x;
      hiCase = loadCase;
    }
    if (v * q.scale < lo.value) {
      lo.value = v * q.scale;
      lo.x = x;
      loCase = loadCase;
    }
  };
  for (const R& r : d.ErgSchnitt) {
    consider(r.*q.start, r.Koora, r.Lastfall);
    consider(r.*q.end, r.Koore, r.Lastfall);
    auto inside = [&](double t, double v) { consider(v, r.Koora + t * (r.Koore - r.Koora), r.Lastfall); };
    if (q.component == 3) InsideExtremes(r.Koore - r.Koora, r.Ma, r.Qa, r.Me, r.Qe, inside);
    if (q.component == 1)
      InsideDeflectionExtremes(r.Koore - r.Koora, r.wa, r.Phia, r.Ma, r.Qa, r.we, r.Phie, r.Me, r.Qe, inside);
  }
  if (hiCase == 0 || loCase == 0) return;
  hi.source = fmt::format("LF {}", hiCase);
  lo.source = fmt::format("LF {}", loCase);
  out.push_back(hi);
  out.push_back(lo);
}

// The situation whose combinations give a quantity's extremes.
std::string NoCombinationNote(const CGrumData& d, const Quantity& q) {
  std::string situation;
  switch (q.component) {
    case 1: situation = "\"Ed,perm\""; break;
    case 5: {
      const std::string soil = grum::beam::data::SoilPressureSituation(d.Norm, d.Bettung.m_id_GZ2 != 0);
      if (soil.empty()) return "keine Extremwerte: die Norm hat keine Situation für die Bodenpressung";
      situation = "\"" + soil + "\"";
      break;
    }
    default: situation = "\"Ed\" oder \"Ed,A\""; break;
  }
  return "keine Extremwerte: keine Lastkombination " + situation;
}

// A field of one division holds results at its two ends only: the moment
// between them is the summary's own, and the design has nothing there.
void OneDivisionNotes(const CGrumData& d, const Quantity& q, std::vector<CalcNote>& notes) {
  if (q.component != 3) return;
  for (std::size_t f = 0; f < d.Teil.size(); ++f)
    if (d.Teil[f] == 1)
      notes.push_back({q.name, q.unit,
                       fmt::format("Feld {} hat nur eine Stabteilung: das Feldmoment ist aus den Werten an den "
                                   "Feldenden ermittelt, bemessen wird nur an den Feldenden",
                                   f + 1)});
}

}  // namespace

CalcSummary Summarize(const CGrumData& d) {
  CalcSummary s;
  s.fields = d.FieldCount();
  s.loadCases = d.maxLF;
  s.combinations = d.maxLK;
  s.designMessages = d.designMessages;
  s.designFailed = d.designFailed != 0;
  s.nothingDesigned = d.designFailed == CGrumData::kNothingDesigned;
  for (int t : d.Teil) s.parts += t;
  // Places of the section points: the records of load case 1 in part order.
  std::vector<double> x(static_cast<std::size_t>(2 * s.parts), 0.0);
  for (const R& r : d.ErgSchnitt)
    if (r.Lastfall == 1 && r.nTeil >= 0 && r.nTeil < s.parts) {
      x[static_cast<std::size_t>(2 * r.nTeil)] = r.Koora;
      x[static_cast<std::size_t>(2 * r.nTeil + 1)] = r.Koore;
    }
  const bool combined = d.maxLK >= 1 && !d.envelope.empty() && d.envelope.combinations >= 1;
  for (const Quantity& q : kQuantities) {
    // Soil pressure only where the beam is bedded.
    if (q.component == 5 && d.Bettung.Abschnitte.empty()) continue;
    if (!combined) {
      // Without combinations the load cases are all there is: said so.
      const std::size_t before = s.extremes.size();
      FromLoadCases(d, q, s.extremes);
      // Tension springs are switched off per combination only.
      const bool linear = d.Bettung.BettungsID == 2 && !d.Bettung.Abschnitte.empty();
      OneDivisionNotes(d, q, s.notes);
      if (s.extremes.size() != before)
        s.notes.push_back({q.name, q.unit,
                           linear ? "Werte einzelner Lastfälle, Zugfedern nicht ausgeschlossen: es gibt keine "
                                    "Lastkombination"
                                  : "Werte einzelner Lastfälle: es gibt keine Lastkombination"});
      continue;
    }
    bool found = false;
    FromEnvelope(d, q, x, s.extremes, found);
    OneDivisionNotes(d, q, s.notes);
    // One load case's values are no combination's: none are shown instead.
    if (!found) s.notes.push_back({q.name, q.unit, NoCombinationNote(d, q)});
  }
  return s;
}

void WriteSummary(RElem parent, const CalcSummary& s) {
  RIDOZ_DeleteAllElements(parent, "summary");
  const RElem e = RIDOZ_AddChildElement(parent, "summary");
  RIDOZ_SetInt(e, "fields", s.fields);
  RIDOZ_SetInt(e, "loadCases", s.loadCases);
  RIDOZ_SetInt(e, "combinations", s.combinations);
  RIDOZ_SetInt(e, "parts", s.parts);
  RIDOZ_SetInt(e, "designFailed", s.nothingDesigned ? CGrumData::kNothingDesigned : s.designFailed ? 1 : 0);
  for (const CalcExtreme& x : s.extremes) {
    const RElem c = RIDOZ_AddChildElement(e, "extreme");
    RIDOZ_SetString(c, "quantity", x.quantity);
    RIDOZ_SetString(c, "unit", x.unit);
    RIDOZ_SetString(c, "kind", x.isMax ? "max" : "min");
    RIDOZ_SetDouble(c, "value", x.value);
    RIDOZ_SetDouble(c, "x", x.x);
    RIDOZ_SetString(c, "source", x.source);
  }
  for (const std::string& m : s.designMessages)
    RIDOZ_SetString(RIDOZ_AddChildElement(e, "designMessage"), "text", m);
  for (const CalcNote& n : s.notes) {
    const RElem c = RIDOZ_AddChildElement(e, "note");
    RIDOZ_SetString(c, "quantity", n.quantity);
    RIDOZ_SetString(c, "unit", n.unit);
    RIDOZ_SetString(c, "text", n.text);
  }
}

}  // namespace grum::beam
