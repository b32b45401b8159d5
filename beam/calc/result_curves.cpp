// The result curve of one quantity along the beam for a load case, a load
// combination or the envelope, with its caption and drawing style.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "beam/data/datatext.h"
#include "beam/data/grumdata.h"
#include "beam/data/soil_situation.h"
#include "services/text/text.h"

namespace {

using grum::Format;
using grum::beam::data::kSectionData;

std::string T(const char* german) { return grum::beam::data::Tr(kSectionData, german); }

// Quantity k (1..8) of a combination curve: label, caption unit, envelope
// component and drawing style.
struct CombinationQuantity {
  const char* label;
  const char* unit;
  int component;
  int kind;
};
constexpr CombinationQuantity kCombination[9] = {
    {"", "", 0, 2},
    {"Verformung", "[cm]", 1, 3},
    {"Verdrehung", "[rad]", 2, 3},
    {"Moment", "[kNm]", 3, 2},
    {"Querkraft", "[kN]", 4, 2},
    {"Bodenpressung", "[kN/m²]", 5, 1},
    {"As unten", "[cm²]", 6, 1},
    {"As oben", "[cm²]", 7, 1},
    {"Schubbewehrung", "[cm²/m]", 8, 1},
};

struct LoadCaseQuantity {
  const char* label;
  const char* unit;
  int kind;
};
constexpr LoadCaseQuantity kLoadCase[8] = {
    {"", "", 2},
    {"Verformung", "[cm]", 3},
    {"Verdrehung", "[rad]", 3},
    {"Moment", "[kNm]", 2},
    {"Querkraft", "[kN]", 2},
    {"Bodenpressung", "[kN/m²]", 1},
    {"Auflagerkraft Az", "[kN]", 2},
    {"Auflagermoment AMy", "[kNm]", 2},
};

// The situation in the caption of the soil-pressure envelope; "" for codes without one.
std::string SoilSituation(int norm, int gz2) {
  const std::string s = grum::beam::data::SoilPressureSituation(norm, gz2 != 0);
  return s.empty() ? s : "[" + s + "]";
}

// A section that cannot be designed keeps NaN in its reinforcement: the
// curve has a gap there (never a plausible number) and the caption says why.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr const char* kNotDesignable = "nicht bemessbar";

constexpr const char* kNoCombination = "keine Kombination";
constexpr const char* kNoDesign = "keine Bemessung";
constexpr const char* kNoCombinationWhy = "Keine Werte: die Position hat keine Lastkombination dieser Bemessungssituation.";
constexpr const char* kNoDesignWhy = "Keine Werte: es wurde nichts bemessen.";

// The caption with the note before its unit: "... (nicht bemessbar) [cm²]:".
std::string WithNote(const std::string& caption, const std::string& text = T(kNotDesignable)) {
  const std::string note = "(" + text + ")";
  const std::size_t unit = caption.rfind('[');
  if (unit == std::string::npos || unit == 0) return caption + " " + note;
  return caption.substr(0, unit) + note + " " + caption.substr(unit);
}

bool AnyNaN(const std::vector<double>& v) {
  return std::any_of(v.begin(), v.end(), [](double x) { return std::isnan(x); });
}

double Zero(double xa, double va, double xb, double vb) {
  const double den = std::abs(vb) + std::abs(va);
  return den > 0.0 ? xa + (xb - xa) * std::abs(va) / den : xa;
}

}  // namespace

// The design situations the position's combinations have, as the caption of
// a design envelope names them: "[Ed]", "[Ed,A]" or "[Ed / Ed,A]".
std::string CGrumData::DesignSituations() const {
  bool persistent = false, accidental = false;
  for (const auto& r : lkData.results) {
    persistent = persistent || r.art == "Ed";
    accidental = accidental || r.art == "Ed,A";
  }
  if (persistent && accidental) return "[Ed / Ed,A]";
  return accidental ? "[Ed,A]" : "[Ed]";
}

void CGrumData::AppendSectionPoints(std::vector<double>& x) const {
  if (recordsPending_) {
    x.insert(x.end(), sectionPoints_.begin(), sectionPoints_.end());
    return;
  }
  // The records of load case 1 in order.
  for (const CLFErgSchnitt& r : ErgSchnitt)
    if (r.Lastfall == 1) {
      x.push_back(r.Koora);
      x.push_back(r.Koore);
    }
}

void CGrumData::BuildResultCurve(int s, std::string& caption) {
  // A load case's curve reads its records; the others need the envelope only.
  if (s >= 0 && s < 1000) EnsureResults();
  else EnsureEnvelope();
  KurveWerte.clear();
  KurveX.clear();
  AbhebeZonen.clear();
  KurveOhneWerte.clear();
  caption.clear();
  ErgebnisArt = 2;

  int parts = 0;
  for (int t : Teil) parts += std::max(t, 0);

  if (s >= 0 && s < 1000) {
    const int lc = s / 10, k = s % 10;
    if (lc < 1 || lc > maxLF || k < 1 || k > 7) {
      ErgebnisText = caption;
      return;
    }
    const LoadCaseQuantity& q = kLoadCase[k];
    ErgebnisArt = q.kind;
    KurvenLayout = k <= 5 ? 0 : 1;
    caption = Format("%s %d %s %s:", T("Lastfall").c_str(), lc, T(q.label).c_str(), q.unit);
    if (k <= 5) {
      for (const CLFErgSchnitt& r : ErgSchnitt) {
        if (r.Lastfall != lc) continue;
        const double a[6] = {0.0, r.wa * 100.0, r.Phia, r.Ma, r.Qa, r.Pressa};
        const double e[6] = {0.0, r.we * 100.0, r.Phie, r.Me, r.Qe, r.Presse};
        KurveX.push_back(r.Koora);
        KurveWerte.push_back(a[k]);
        KurveX.push_back(r.Koore);
        KurveWerte.push_back(e[k]);
      }
    } else {
      for (const CLFErgLager& r : ErgLager) {
        if (r.Lastfall != lc) continue;
        KurveX.push_back(r.Koor);
        KurveWerte.push_back(k == 6 ? r.Az : r.Amy);
      }
    }
    ErgebnisText = caption;
    return;
  }

  const long long reinforcement = (static_cast<long long>(maxLK) + 5) * 10000;
  if (s == reinforcement) {
    ErgebnisArt = 1;
    KurvenLayout = 2;
    caption = T("Längsbewehrung As [cm²]");
    if (!HasCombinationResults()) {
      ErgebnisText = caption;
      return;
    }
    AppendSectionPoints(KurveX);
    const int mx = envelope.MaxRow(), mn = envelope.MinRow();
    auto at = [](const std::vector<double>& v, int i) {
      return i >= 0 && static_cast<std::size_t>(i) < v.size() ? v[static_cast<std::size_t>(i)] : 0.0;
    };
    for (int p = 0; p < parts; ++p)
      for (int pt : {2 * p, 2 * p + 1}) {
        auto face = [&](int c, double minimum) {
          const double a = GetEnvelopeValue(pt, mx, c), b = GetEnvelopeValue(pt, mn, c);
          return std::isnan(a) || std::isnan(b) ? kNaN : std::max({a, b, minimum});
        };
        KurveWerte.push_back(-face(7, at(Werto, pt)));
        KurveWerte.push_back(face(6, at(Wertu, pt)));
      }
    if (AnyNaN(KurveWerte)) caption = WithNote(caption);
    ErgebnisText = caption;
    return;
  }

  // Combinations 1..maxLK and the envelope maxLK + 1; the codes between the
  // envelope and the reinforcement name no rows.
  const int m = s / 10000, k = s % 10000;
  if (s < 10001 || static_cast<long long>(s) >= reinforcement || k < 1 || k > 8 || m > maxLK + 1) {
    ErgebnisText = caption;
    return;
  }
  const bool band = m == maxLK + 1;
  const CombinationQuantity& q = kCombination[k];
  ErgebnisArt = q.kind;
  KurvenLayout = band ? 2 : 0;
  if (!band) {
    caption = Format("%s %d %s %s:", T("Lastkollektiv").c_str(), m, T(q.label).c_str(), q.unit);
  } else {
    const std::string situation =
        k <= 2 ? "[Ed,perm]" : k == 5 ? SoilSituation(Norm, Bettung.m_id_GZ2) : DesignSituations();
    if (!situation.empty())
      caption = Format("%s %s %s %s", T("Extremwerte der Lastkollektive").c_str(), situation.c_str(),
                       T(q.label).c_str(), q.unit);
  }
  // Rows of another set of combinations are not these combinations' results.
  if (!HasCombinationResults()) {
    ErgebnisText = caption;
    return;
  }
  const double scale = k == 1 ? 100.0 : 1.0;
  const int c = q.component, mx = envelope.MaxRow(), mn = envelope.MinRow();
  // A design that never ran leaves its columns at their start values: no
  // steel is known, which zeros would show as none needed.
  if (k > 5 && designFailed == kNothingDesigned) {
    caption = WithNote(caption, T(kNoDesign));
    KurveOhneWerte = T(kNoDesignWhy);
    for (const std::string& m : designMessages) KurveOhneWerte += "\r\n" + m;
    ErgebnisText = caption;
    return;
  }
  // A situation without a combination (no "Ed,perm" row for the deflection,
  // no "Ed" or "Ed,A" row for the design) leaves the extremes at their start
  // values: nothing to draw, never them.
  if (band && (k <= 5 ? !EnvelopeComponentFed(c) : !HasDesignCombination())) {
    caption = WithNote(caption, T(kNoCombination));
    KurveOhneWerte = T(kNoCombinationWhy);
    ErgebnisText = caption;
    return;
  }
  AppendSectionPoints(KurveX);
  for (int p = 0; p < parts; ++p)
    for (int pt : {2 * p, 2 * p + 1}) {
      if (!band) {
        KurveWerte.push_back(GetEnvelopeValue(pt, m - 1, c) * scale);
      } else {
        const double lo = GetEnvelopeValue(pt, mn, c) * scale, hi = GetEnvelopeValue(pt, mx, c) * scale;
        const bool lost = k > 5 && (std::isnan(lo) || std::isnan(hi));
        KurveWerte.push_back(lost ? kNaN : k <= 5 ? lo : std::min(lo, hi));
        KurveWerte.push_back(lost ? kNaN : k <= 5 ? hi : std::max(lo, hi));
      }
    }
  if (k > 5 && !caption.empty() && AnyNaN(KurveWerte)) caption = WithNote(caption);
  if (k == 1 && Bettung.BettungsID == 2) FindLiftOffZones();
  ErgebnisText = caption;
}

bool CGrumData::EnvelopeComponentFed(int component) const {
  for (int p = 0; p < envelope.points; ++p)
    if (const double v = envelope.Get(p, envelope.MaxRow(), component);
        !std::isnan(v) && v != -grum::beam::data::kExtremeStart)
      return true;
  return false;
}

bool CGrumData::HasDesignCombination() const {
  return std::any_of(lkData.results.begin(), lkData.results.end(),
                     [](const auto& r) { return r.art == "Ed" || r.art == "Ed,A"; });
}

bool CGrumData::HasCombinationResults() {
  EnsureEnvelope();
  return maxLK >= 1 && !envelope.empty() && envelope.combinations == maxLK;
}

void CGrumData::FindLiftOffZones() {
  AbhebeZonen.clear();
  const std::size_t step = KurvenLayout == 2 ? 2 : 1;
  const std::size_t n = std::min(KurveX.size(), KurveWerte.size() / step);
  auto v = [&](std::size_t i) { return KurveWerte[i * step]; };
  // A rigid support's deflection comes out of the transfer as -1e-18 m or
  // so: round-off within the curve's own size is no lift-off.
  double largest = 0.0;
  for (std::size_t i = 0; i < n; ++i)
    if (std::isfinite(v(i))) largest = std::max(largest, std::abs(v(i)));
  const double noise = 1e-9 * largest;
  auto below = [&](std::size_t i) { return v(i) < -noise; };
  bool open = false;
  double start = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    if (!open && below(i)) {
      open = true;
      start = i == 0 ? 0.0 : Zero(KurveX[i - 1], v(i - 1), KurveX[i], v(i));
    } else if (open && !below(i)) {
      open = false;
      AbhebeZonen.push_back(start);
      AbhebeZonen.push_back(Zero(KurveX[i - 1], v(i - 1), KurveX[i], v(i)));
    }
  }
  if (open) {
    AbhebeZonen.push_back(start);
    AbhebeZonen.push_back(KurveX[n - 1]);
  }
}

void CGrumData::CloseResultCurve() {
  double lo = 1.0e6, hi = -1.0e6;
  bool changed = false;
  for (double v : KurveWerte) {
    if (v < lo) {
      lo = v;
      changed = true;
    }
    if (v > hi) {
      hi = v;
      changed = true;
    }
  }
  if (!changed) lo = hi = 0.0;
  if (KurvenLayout == 0 && !KurveX.empty() && ((lo > 0.0 && hi > 0.0) || (lo < 0.0 && hi < 0.0))) {
    KurveX.push_back(KurveX.back());
    KurveWerte.push_back(0.0);
  }
}
