#include "beam/calc/summary.h"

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

void FromEnvelope(const CGrumData& d, const Quantity& q, const std::vector<double>& x, std::vector<CalcExtreme>& out,
                  bool& found) {
  const auto& env = d.envelope;
  CalcExtreme hi{q.name, q.unit, true, -std::numeric_limits<double>::infinity(), 0.0, {}};
  CalcExtreme lo{q.name, q.unit, false, std::numeric_limits<double>::infinity(), 0.0, {}};
  int hiGov = -1, loGov = -1;
  for (int p = 0; p < env.points && p < static_cast<int>(x.size()); ++p) {
    const double vmax = env.Get(p, env.MaxRow(), q.component);
    const double vmin = env.Get(p, env.MinRow(), q.component);
    if (vmax > -kUnfed && vmax * q.scale > hi.value) {
      hi.value = vmax * q.scale;
      hi.x = x[static_cast<std::size_t>(p)];
      hiGov = static_cast<int>(env.Get(p, env.MaxRow(), q.governing));
    }
    if (vmin < kUnfed && vmin * q.scale < lo.value) {
      lo.value = vmin * q.scale;
      lo.x = x[static_cast<std::size_t>(p)];
      loGov = static_cast<int>(env.Get(p, env.MinRow(), q.governing));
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
  for (const R& r : d.ErgSchnitt) {
    for (const auto& [v, x] : {std::pair{r.*q.start, r.Koora}, std::pair{r.*q.end, r.Koore}}) {
      if (v * q.scale > hi.value) {
        hi.value = v * q.scale;
        hi.x = x;
        hiCase = r.Lastfall;
      }
      if (v * q.scale < lo.value) {
        lo.value = v * q.scale;
        lo.x = x;
        loCase = r.Lastfall;
      }
    }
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

}  // namespace

CalcSummary Summarize(const CGrumData& d) {
  CalcSummary s;
  s.fields = d.FieldCount();
  s.loadCases = d.maxLF;
  s.combinations = d.maxLK;
  s.designMessages = d.designMessages;
  s.designFailed = d.designFailed != 0;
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
      if (s.extremes.size() != before)
        s.notes.push_back({q.name, q.unit,
                           linear ? "Werte einzelner Lastfälle, Zugfedern nicht ausgeschlossen: es gibt keine "
                                    "Lastkombination"
                                  : "Werte einzelner Lastfälle: es gibt keine Lastkombination"});
      continue;
    }
    bool found = false;
    FromEnvelope(d, q, x, s.extremes, found);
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
  RIDOZ_SetInt(e, "designFailed", s.designFailed ? 1 : 0);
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
