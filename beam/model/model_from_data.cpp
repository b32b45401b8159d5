#include "beam/model/model_from_data.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "beam/data/grumdata.h"
#include "platform/parallel/parallel.h"
#include "services/materials/grades.h"
#include "services/materials/lomi.h"

namespace grum::beam {

namespace column_spring {

// One column of a support (above or below) as the spring dialog sees it.
struct Column {
  double e, fixity, h, diameter, b, d, iy;
  int type;
};

Column Above(const CSupport::SpringData& s) {
  return {s.oemod, s.ograd, s.oh, s.oqkd, s.oqrb, s.oqrd, s.oIy, s.oqtyp};
}
Column Below(const CSupport::SpringData& s) {
  return {s.uemod, s.ugrad, s.uh, s.uqkd, s.uqrb, s.uqrd, s.uIy, s.uqtyp};
}

// Area (m²) and second moment (m⁴) of a column's section; false when the
// section is not known here (a steel profile carries only its stored I).
bool ColumnSection(const Column& c, double& area, double& inertia) {
  switch (c.type) {
    case 0:
      area = (c.b / 100.0) * (c.d / 100.0);
      inertia = area * (c.d / 100.0) * (c.d / 100.0) / 12.0;
      return true;
    case 1: {
      const double r = c.diameter / 200.0;
      area = std::numbers::pi * r * r;
      inertia = std::numbers::pi * r * r * r * r / 4.0;
      return true;
    }
    default:
      area = 0.0;
      inertia = c.iy;
      return false;
  }
}

}  // namespace column_spring

int ColumnSpring(const CSupport::SpringData& s, bool rotation, double& spring) {
  using namespace column_spring;
  auto valid = [](double v) { return v > 0.0 && std::isfinite(v); };
  if (!rotation) {
    const Column c = Below(s);
    double a = 0.0, i = 0.0;
    const bool known = ColumnSection(c, a, i);
    if (!valid(c.e) || !valid(c.h)) return -1;
    if (!known) return 0;
    if (!valid(a)) return -1;
    spring = c.e * 1000.0 * a / c.h;
    return 1;
  }
  double sum = 0.0;
  const bool used[2] = {s.bEnableOben != 0, s.bEnableUnten != 0};
  const Column cols[2] = {Above(s), Below(s)};
  for (int k = 0; k < 2; ++k) {
    if (!used[k]) continue;
    const Column& c = cols[k];
    double a = 0.0, i = 0.0;
    const bool known = ColumnSection(c, a, i);
    if (!valid(c.e) || !valid(c.h)) return -1;
    if (!valid(i)) return known ? -1 : 0;
    const double fixity = std::clamp(std::isfinite(c.fixity) ? c.fixity : 100.0, 0.0, 100.0);
    sum += (fixity * 0.01 + 3.0) * c.e * 1000.0 * i / c.h;
  }
  if (!std::isfinite(sum)) return -1;
  spring = sum;
  return 1;
}

namespace {

constexpr int kCz = 2;   // index of the vertical spring among a support's constants
constexpr int kCmy = 4;  // index of the rotational spring about y

double Number(const CLomiObj& obj, const char* name) {
  const std::string v = obj.GetValue(name);
  return v.empty() ? 0.0 : std::strtod(v.c_str(), nullptr);
}

SectionDims Dims(const CGrumData::CQuer& q, bool atEnd) {
  SectionDims d;
  d.type = q.type;
  d.breite = (atEnd ? q.breite1 : q.breite).GetValue();
  d.hoehe = (atEnd ? q.hoehe1 : q.hoehe).GetValue();
  d.flanschbreite = (atEnd ? q.flanschbreite1 : q.flanschbreite).GetValue();
  d.flanschhoehe = (atEnd ? q.flanschhoehe1 : q.flanschhoehe).GetValue();
  return d;
}

int Divisions(const CDouble& teilung) {
  const double t = teilung.GetValue();
  if (!(t >= 1.0)) return 1;  // also NaN
  // Counts above the solver's 50 parts are left for its own message.
  return t > 1000.0 ? 1000 : static_cast<int>(t);
}

// The constant `idx` of support j as a spring (negative rigid, 0 free).
// `fields` holds the models of the fields already built. Returns false after
// showing a message.
bool SupportSpring(const CSupport& sup, int j, int idx, const std::vector<FieldModel>& fields, double& spring) {
  CDouble value;
  int type = 0;
  sup.GetValueByIdx(idx, value, type);
  const double v = value.GetValue();
  switch (type) {
    case 1: {
      if (idx < 3) {
        ShowBuildMessageF(model_text::kRestraintOnTranslation, j + 1);
        return false;
      }
      // Against the bending stiffness 3 E I / L of each field meeting here.
      double sum = 0.0;
      bool any = false, ok = true;
      const int nF = static_cast<int>(fields.size());
      for (int f : {j - 1, j}) {
        if (f < 0 || f >= nF) continue;
        const FieldModel& fm = fields[static_cast<std::size_t>(f)];
        const SectionRecord& r = f == j ? fm.start : fm.end;
        double c = 0.0;
        // E in MN/m² and I in cm⁴, the units of the conversion.
        if (!CSupport::RestraintToSpring(v, r[kSlotE] / 1000.0, r[kSlotIy] * 1e8, fm.length, c)) ok = false;
        if (c < 0.0) {  // 100 % and more: rigid
          spring = -1.0;
          return true;
        }
        sum += c;
        any = true;
      }
      if (!ok || !any || !std::isfinite(sum)) {
        ShowBuildMessageF(model_text::kRestraint, j + 1, v);
        return false;
      }
      spring = sum;
      return true;
    }
    case 2: {
      double c = 0.0;
      const int r = ColumnSpring(sup.springData[idx], idx >= 3, c);
      if (r < 0) {
        ShowBuildMessageF(model_text::kColumn, j + 1);
        return false;
      }
      if (r > 0) {
        spring = c;
        return true;
      }
      break;  // the spring the dialog computed stands
    }
    default: break;
  }
  if (!std::isfinite(v)) {
    ShowBuildMessageF(model_text::kSpringValue, j + 1);
    return false;
  }
  spring = v;
  return true;
}

// Text of a printf format (the build's messages are formats).
template <typename... A>
std::string FormatText(const char* format, A... args) {
  const int n = std::snprintf(nullptr, 0, format, args...);
  if (n <= 0) return {};
  std::string out(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), format, args...);
  out.resize(static_cast<std::size_t>(n));
  return out;
}

// A load of six components (Px, Py, Pz, Mx, My, Mz), as the take-over and
// "Linienlast/Moment" store them: the plane beam carries the vertical force
// Pz, as a point load, or as a uniform line load over its length. Any other
// component above 0.001 is refused by name rather than dropped.
bool VerticalForceOnly(const std::string& who, int ltype, const double v[6], LoadModel& lm) {
  static const char* const kNames[6] = {"Px", "Py", "Pz", "Mx", "My", "Mz"};
  for (int c = 0; c < 6; ++c) {
    if (!std::isfinite(v[c])) {
      ShowBuildMessageF(model_text::kLoadComponent, who.c_str(), ltype, GetLoadTypeName(ltype).c_str(), kNames[c],
                        v[c]);
      return false;
    }
    if (c != 2 && std::fabs(v[c]) > 0.001) {
      ShowBuildMessageF(model_text::kLoadComponent, who.c_str(), ltype, GetLoadTypeName(ltype).c_str(), kNames[c],
                        v[c]);
      return false;
    }
  }
  if (lm.length > 0.01) {
    lm.ltype = 0;
    lm.val0 = lm.val1 = v[2];
  } else {
    lm.ltype = 10;
    lm.length = 0.0;
    lm.val0 = v[2];
    lm.val1 = 0.0;
  }
  return true;
}

}  // namespace

int TakeOverLoadCase(const CGrumData& data, int action) {
  int best = 0;
  for (const CLKData::LK_LastfallType& l : data.lkData.lastfaelle)
    if (l.einw == action && l.lf >= 1 && (best == 0 || l.lf < best)) best = l.lf;
  return best;
}

namespace {

// The loads of the active take-over records. Their "lc" names the action
// they belong to; they are calculated in that action's first load case. The
// take-over places them from the start of the beam (its "node" 1 is the
// first node) at "offset".
bool MapTakenOverLoads(const CGrumData& data, BeamModel& model) {
  int number = static_cast<int>(data.Lasten.size());
  double beamLength = 0.0;
  for (const CDouble& l : data.FeldLaengen) beamLength += l.GetValue();
  // As the build places a point load: up to a millimetre behind the end counts as the end.
  constexpr double kEndTolerance = 0.001;
  for (const CLUDataObj& r : data.luData.records) {
    if (!r.aktiv) continue;
    for (const LULoad& l : r.m_load) {
      ++number;
      const std::string who = FormatText(model_text::kTakeOverName, r.position.c_str(), r.auflager.c_str(), l.lc);
      if (l.ltype != 10 && l.ltype != 13) {
        if (GetLoadTypeName(l.ltype).empty())
          ShowBuildMessageF(model_text::kTakeOverTypeUnknown, who.c_str(), l.ltype);
        else
          ShowBuildMessageF(model_text::kTakeOverType, who.c_str(), l.ltype, GetLoadTypeName(l.ltype).c_str());
        return false;
      }
      LoadModel lm;
      lm.number = number;
      lm.lc = TakeOverLoadCase(data, l.lc);
      if (lm.lc < 1) {
        ShowBuildMessageF(model_text::kTakeOverNoLoadCase, who.c_str(), l.lc);
        return false;
      }
      lm.field = 0;
      lm.offset = l.offset.value;
      // The build would name it by a load number the load table does not show.
      if (lm.offset < 0.0) {
        ShowBuildMessageF(model_text::kTakeOverBefore, who.c_str(), lm.offset);
        return false;
      }
      if (lm.offset > beamLength + kEndTolerance) {
        ShowBuildMessageF(model_text::kTakeOverBeyond, who.c_str(), lm.offset, beamLength);
        return false;
      }
      lm.length = l.ltype == 13 ? l.length.value : 0.0;
      double v[6];
      for (int c = 0; c < 6; ++c) v[c] = l.val[static_cast<std::size_t>(c)].value;
      if (!VerticalForceOnly(who, l.ltype, v, lm)) return false;
      model.loads.push_back(lm);
    }
  }
  return true;
}

}  // namespace

bool LookupConcrete(const CGrumData& data, ConcreteValues& out, std::string* message) {
  const std::string code = grum::lomi::MaterialNormOfDesignCode(data.Norm);
  std::vector<std::string> names;
  CLomiHandler& handler = GlobalLomiHandler();
  if (!code.empty()) handler.GetObjectNames("Beton", "Normalbeton", code, names);
  if (data.BetonID < 0 || data.BetonID >= static_cast<int>(names.size()) ||
      names[static_cast<std::size_t>(data.BetonID)].empty()) {
    if (message) *message = FormatBuildText(solver_text::kMaterial, 1);
    return false;
  }
  CLomiObj obj;
  handler.GetObject(obj, "Beton", "Normalbeton", code, names[static_cast<std::size_t>(data.BetonID)]);
  out.name = names[static_cast<std::size_t>(data.BetonID)];
  out.Ecm = Number(obj, "Ecm");
  out.G = Number(obj, "G");
  out.alphaT = Number(obj, "alpha_t");
  out.gamma = Number(obj, "gamma");
  return true;
}

LoadModel LoadModelOf(const CLoad& l, int number) {
  LoadModel lm;
  lm.number = number;
  lm.lc = l.lc;
  lm.ltype = l.ltype;
  lm.field = l.node;
  lm.offset = l.offset.GetValue();
  lm.length = l.length.GetValue();
  if (l.ltype == 0 || l.ltype == 1 || l.ltype == 10 || l.ltype == 11) {
    lm.val0 = l.val0.GetValue();
    lm.val1 = l.val1.GetValue();
  }
  return lm;
}

std::vector<LoadModel> LoadModelsOf(const std::vector<CLoad>& loads, bool* formulas) {
  std::vector<LoadModel> models;
  models.reserve(loads.size());
  bool any = false;
  constexpr std::size_t kAhead = 8;
  for (std::size_t i = 0; i < loads.size(); ++i) {
    if (i + kAhead < loads.size()) PrefetchLoadNumbers(loads[i + kAhead]);
    const CLoad& l = loads[i];
    any = any || l.offset.IsFormula() || l.length.IsFormula() || l.val0.IsFormula() || l.val1.IsFormula();
    models.push_back(LoadModelOf(l, static_cast<int>(i) + 1));
  }
  if (formulas != nullptr) *formulas = any;
  return models;
}

std::string LoadRefusal(const CGrumData& data, std::size_t index, int maxLF) {
  if (index >= data.Lasten.size()) return {};
  std::vector<double> lengths;
  lengths.reserve(data.FeldLaengen.size());
  for (const CDouble& l : data.FeldLaengen) lengths.push_back(l.GetValue());
  return LoadPlacementProblem(LoadModelOf(data.Lasten[index], static_cast<int>(index) + 1), lengths,
                              maxLF < 0 ? data.maxLF : maxLF);
}

namespace {
std::vector<double> PositionLengths(const CGrumData& data) {
  std::vector<double> lengths;
  lengths.reserve(data.FeldLaengen.size());
  for (const CDouble& l : data.FeldLaengen) lengths.push_back(l.GetValue());
  return lengths;
}

std::vector<int> PositionDivisions(const CGrumData& data, std::size_t fields) {
  std::vector<int> divisions;
  divisions.reserve(fields);
  for (std::size_t k = 0; k < fields; ++k)
    divisions.push_back(k < data.Querschnitte.size() ? Divisions(data.Querschnitte[k].Teilung) : 1);
  return divisions;
}

// Types the build maps otherwise, or refuses, are left to it.
bool CountedByLimit(int ltype) { return ltype == 0 || ltype == 1 || ltype == 10 || ltype == 11; }
}  // namespace

std::optional<LoadLimitExcess> PositionLoadLimitExcess(const CGrumData& data, const std::vector<LoadModel>& loads,
                                                       const std::vector<int>& fields) {
  const std::vector<double> lengths = PositionLengths(data);
  // A load starting behind the last field asked about never reaches it.
  const int last = fields.empty() ? static_cast<int>(lengths.size()) : *std::max_element(fields.begin(), fields.end());
  std::vector<LoadModel> counted;
  counted.reserve(fields.empty() ? loads.size() : 0);
  for (const LoadModel& l : loads)
    if (CountedByLimit(l.ltype) && (l.ltype == 11 || l.field <= last)) counted.push_back(l);
  return LoadLimitExcessOf(lengths, PositionDivisions(data, lengths.size()), counted, fields);
}

std::optional<std::vector<int>> FieldsCountedAnew(const CGrumData& data, const std::vector<CDouble>& lengthsBefore,
                                                  const std::vector<CDouble>& divisionsBefore,
                                                  const std::vector<LoadModel>& loads) {
  const std::vector<double> after = PositionLengths(data);
  const std::size_t n = after.size();
  if (lengthsBefore.size() != n || divisionsBefore.size() < n || data.Querschnitte.size() < n) return std::nullopt;
  std::vector<double> before;
  before.reserve(n);
  for (const CDouble& l : lengthsBefore) before.push_back(l.GetValue());
  int first = -1, lastChanged = -1;
  for (std::size_t k = 0; k < n; ++k) {
    // Compared as the count sees them (a NaN length differs from itself: changed).
    const bool changed = !(before[k] == after[k]) ||
                         Divisions(divisionsBefore[k]) != Divisions(data.Querschnitte[k].Teilung);
    if (!changed) continue;
    if (first < 0) first = static_cast<int>(k);
    lastChanged = static_cast<int>(k);
  }
  if (first < 0) return std::vector<int>{};
  const int nF = static_cast<int>(n);
  const auto nodes = [](const std::vector<double>& lengths) {
    std::vector<double> x(1, 0.0);
    for (double l : lengths) x.push_back(x.back() + l);
    return x;
  };
  const std::vector<double> xb = nodes(before), xa = nodes(after);
  // The field a place lies in (generously: a field more only counts one more).
  const auto fieldAt = [nF](const std::vector<double>& x, double at) {
    if (!std::isfinite(at)) return nF - 1;
    const auto k = static_cast<int>(std::upper_bound(x.begin(), x.end(), at + 0.01) - x.begin()) - 1;
    return std::clamp(k, 0, nF - 1);
  };
  int reach = lastChanged;
  for (const LoadModel& l : loads) {
    if (reach == nF - 1) break;
    // The self-weight of a field follows that field alone; other types are not counted.
    if (l.ltype != 0 && l.ltype != 1 && l.ltype != 10) continue;
    if (l.field < 0 || l.field > lastChanged) continue;
    const double along = l.offset + (l.ltype == 10 ? 0.0 : l.length);
    const auto g = static_cast<std::size_t>(l.field);
    reach = std::max({reach, fieldAt(xb, xb[g] + along), fieldAt(xa, xa[g] + along)});
  }
  std::vector<int> fields;
  for (int k = first; k <= reach; ++k) fields.push_back(k);
  return fields;
}

std::optional<LoadLimitExcess> PositionLoadLimitExcess(const CGrumData& data, const std::vector<CLoad>& loads,
                                                       const std::vector<int>& fields, std::size_t skip,
                                                       const CLoad* instead) {
  const std::vector<double> lengths = PositionLengths(data);
  const std::vector<int> divisions = PositionDivisions(data, lengths.size());
  // A load is laid from its field on towards the end: one starting behind
  // the last field asked about never reaches it (and its values are not read).
  const int last = fields.empty() ? static_cast<int>(lengths.size()) : *std::max_element(fields.begin(), fields.end());
  std::vector<LoadModel> models;
  models.reserve(loads.size());
  for (std::size_t i = 0; i < loads.size(); ++i) {
    if (i == skip && !instead) continue;
    const CLoad& l = i == skip ? *instead : loads[i];
    if (!CountedByLimit(l.ltype)) continue;
    if (l.ltype != 11 && l.node > last) continue;
    models.push_back(LoadModelOf(l, static_cast<int>(i) + 1));
  }
  return LoadLimitExcessOf(lengths, divisions, models, fields);
}

std::vector<int> FieldsOfPositionLoad(const CGrumData& data, const CLoad& load) {
  return FieldsOfLoad(LoadModelOf(load, 1), PositionLengths(data));
}

int MapBeamModel(const CGrumData& data, const ConcreteValues& concrete, int combination, BeamModel& model,
                 std::array<double, kMaxLoadCases>& factors) {
  model = BeamModel{};
  factors.fill(0.0);
  const int nF = data.FieldCount();
  if (nF < 1) {
    ShowBuildMessage(build_text::kNoField);
    return 1;
  }
  if (data.maxLF > kMaxLoadCases) {
    ShowBuildMessageF(build_text::kLoadCaseCount, data.maxLF);
    return 1;
  }
  model.maxLF = data.maxLF;

  // Fields: lengths first, since the sections and the springs depend on them.
  model.fields.resize(static_cast<std::size_t>(nF));
  for (int k = 0; k < nF; ++k) {
    const double l = data.FeldLaengen[static_cast<std::size_t>(k)].GetValue();
    if (const std::string problem = FieldLengthProblem(k, l); !problem.empty()) {
      ShowPlainMessage(problem);
      return 1;
    }
    if (static_cast<std::size_t>(k) >= data.Querschnitte.size()) {
      ShowBuildMessageF(model_text::kNoSection, k + 1);
      return 1;
    }
    FieldModel& fm = model.fields[static_cast<std::size_t>(k)];
    const CGrumData::CQuer& q = data.Querschnitte[static_cast<std::size_t>(k)];
    fm.length = l;
    fm.division = Divisions(q.Teilung);
    fm.density = concrete.gamma;

    SectionInput in;
    in.field = k;
    in.length = l;
    in.E = concrete.Ecm * 1000.0;
    in.G = concrete.G * 1000.0;
    in.alphaT = concrete.alphaT;
    in.art = q.art;
    in.start = Dims(q, false);
    in.end = Dims(q, true);
    // The last bedding section covering the field wins.
    for (std::size_t s = 0; s < data.Bettung.Abschnitte.size(); ++s) {
      const CBettung::Bett_Struct& b = data.Bettung.Abschnitte[s];
      if (b.StartPos <= k && k < b.EndPos) {
        in.bedded = true;
        in.bettungsziffer = b.Bettungsziffer.GetValue();
        in.bettungsbreite = b.Bettungsbreite.GetValue();
        if (in.bettungsziffer < 0.0) {
          ShowBuildMessageF(model_text::kBeddingModulusNegative, b.ShownNumber(s),
                            grum::beam::data::ShownNumber(in.bettungsziffer).c_str());
          return 1;
        }
        if (in.bettungsziffer > grum::beam::data::kMaxBeddingModulus) {
          ShowBuildMessageF(model_text::kBeddingModulus, b.ShownNumber(s),
                            grum::beam::data::ShownBeyondLimit(in.bettungsziffer, grum::beam::data::kMaxBeddingModulus)
                                .c_str(),
                            grum::beam::data::kMaxBeddingModulus);
          return 1;
        }
      }
    }
    std::string message;
    if (BuildSectionRecords(in, fm.start, fm.end, &message) != 0) {
      ShowPlainMessage(message);
      return 1;
    }
    if (in.art == 1) {
      fm.haunch.active = true;
      fm.haunch.type = in.start.type;
      fm.haunch.start = {in.start.breite, in.start.hoehe, in.start.flanschbreite, in.start.flanschhoehe};
      fm.haunch.end = {in.end.breite, in.end.hoehe, in.end.flanschbreite, in.end.flanschhoehe};
    }
  }

  // Supports at the nodes, as spring constants.
  const std::size_t nS = std::min(data.Lager.size(), static_cast<std::size_t>(nF) + 1);
  model.supports.resize(nS);
  for (std::size_t j = 0; j < nS; ++j) {
    SupportModel& sm = model.supports[j];
    const CSupport& sup = data.Lager[j];
    if (!SupportSpring(sup, static_cast<int>(j), kCz, model.fields, sm.cz)) return 1;
    if (!SupportSpring(sup, static_cast<int>(j), kCmy, model.fields, sm.cmy)) return 1;
  }

  // Loads in list order; the solver's build checks and places them. A type
  // the beam cannot carry stops the calculation by name: dropping it would
  // give results that look complete.
  model.loads.reserve(data.Lasten.size());
  for (std::size_t i = 0; i < data.Lasten.size(); ++i) {
    const CLoad& l = data.Lasten[i];
    LoadModel lm = LoadModelOf(l, static_cast<int>(i) + 1);
    switch (l.ltype) {
      case 0:
      case 1:
      case 10:
      case 11:
        break;
      case 13: {
        const double v[6] = {l.val0.GetValue(), l.val1.GetValue(), l.val2.GetValue(),
                             l.val3.GetValue(), l.val4.GetValue(), l.val5.GetValue()};
        const std::string who = FormatText(model_text::kLoadName, lm.number, l.lc);
        if (!VerticalForceOnly(who, l.ltype, v, lm)) return 1;
        break;
      }
      default:
        if (GetLoadTypeName(l.ltype).empty())
          ShowBuildMessageF(model_text::kLoadTypeUnknown, lm.number, l.lc, l.ltype);
        else
          ShowBuildMessageF(model_text::kLoadType, lm.number, l.lc, l.ltype, GetLoadTypeName(l.ltype).c_str());
        return 1;
    }
    model.loads.push_back(lm);
  }
  if (!MapTakenOverLoads(data, model)) return 1;

  if (combination >= 0) {
    const int count = static_cast<int>(data.lkData.results.size());
    if (combination >= count) {
      ShowBuildMessageF(model_text::kNoCombination, combination + 1, count);
      return 1;
    }
    int cases[kMaxLoadCases];
    if (!CGrumData::ParseCombinationFactors(data.lkData.results[static_cast<std::size_t>(combination)].regel,
                                            factors.data(), cases, data.maxLF, combination))
      return 1;
  }
  return 0;
}

int BuildModelFromData(SolverContext& ctx, const CGrumData& data, int doubleBase, int combination,
                       const ConcreteValues* concrete) {
  ConcreteValues looked;
  if (concrete == nullptr) {
    std::string message;
    if (!LookupConcrete(data, looked, &message)) {
      ShowPlainMessage(message);
      return 1;
    }
    concrete = &looked;
  }
  BeamModel model;
  std::array<double, kMaxLoadCases> factors{};
  const int r = MapBeamModel(data, *concrete, combination, model, factors);
  if (r != 0) return r;
  return BuildModel(ctx, model, doubleBase, combination >= 0 ? factors.data() : nullptr);
}

void StoreSolverResults(const SolverResults& results, CGrumData& data) {
  data.ErgSchnitt.clear();
  data.ErgSchnitt.reserve(results.parts.size());
  // Megabytes for a big beam: their pages are made present on all cores first.
  grum::parallel::Prefault(data.ErgSchnitt.data(), results.parts.size() * sizeof(CGrumData::CLFErgSchnitt));
  for (const PartResult& p : results.parts) {
    CGrumData::CLFErgSchnitt r;
    r.Lastfall = p.Lastfall;
    r.StabNr = p.StabNr;
    r.nTeil = p.nTeil;
    r.Koora = p.Koora;
    r.Koore = p.Koore;
    r.Phia = p.Phia;
    r.Phie = p.Phie;
    r.wa = p.wa;
    r.we = p.we;
    r.Ma = p.Ma;
    r.Me = p.Me;
    r.Qa = p.Qa;
    r.Qe = p.Qe;
    r.Pressa = p.Pressa;
    r.Presse = p.Presse;
    data.ErgSchnitt.push_back(r);
  }
  data.ErgLager.clear();
  data.ErgLager.reserve(results.supports.size());
  for (const NodeResult& n : results.supports) {
    CGrumData::CLFErgLager r;
    r.Lastfall = n.Lastfall;
    r.Nummer = n.Nummer;
    r.Koor = n.Koor;
    r.Amy = n.Amy;
    r.Az = n.Az;
    data.ErgLager.push_back(r);
  }
  data.Teil = results.Teil;
  data.StabLaengen = results.StabLaengen;
}

}  // namespace grum::beam
