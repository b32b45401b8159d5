#include "beam/solver/model_build.h"

#include "beam/data/limits.h"
#include "beam/solver/translate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace grum::beam {

namespace {

constexpr double kNodeTolerance = 0.01;   // point loads this close to a field start act on the node
constexpr double kValueThreshold = 0.01;  // smaller point values are left out

bool Finite(double v) { return std::isfinite(v); }

bool ValidRecord(const SectionRecord& r) {
  for (double v : r)
    if (!Finite(v)) return false;
  return r[kSlotE] > 0.0 && r[kSlotG] >= 0.0 && r[kSlotA] > 0.0 && r[kSlotA + 1] > 0.0 && r[kSlotIy] > 0.0 &&
         r[kSlotIy + 1] > 0.0 && r[kSlotBz] >= 0.0 && r[kSlotBz + 1] >= 0.0 && r[kSlotBmy] >= 0.0 &&
         r[kSlotBmy + 1] >= 0.0;
}

bool BeddingWithoutWidth(const SectionRecord& r) {
  return (r[kSlotBz] > 0.0 && r[kSlotBy] < 0.0001) || (r[kSlotBz + 1] > 0.0 && r[kSlotBy + 1] < 0.0001);
}

bool Carried(const LoadModel& load) {
  return load.ltype == 0 || load.ltype == 1 || load.ltype == 10 || load.ltype == 11;
}

// A point load this close to its node acts on the node itself.
bool ActsOnNode(const LoadModel& load) { return load.ltype == 10 && std::fabs(load.offset) <= kNodeTolerance; }

// Moves a place `a` behind the start of field f on to the field it lies in;
// false when it lies behind the beam's end (within kPointTolerance it stays
// at the end of the last field).
bool FindStart(const std::vector<double>& lengths, int& f, double& a) {
  const int nF = static_cast<int>(lengths.size());
  while (a > lengths[static_cast<std::size_t>(f)]) {
    if (f == nF - 1) {
      if (a > lengths[static_cast<std::size_t>(f)] + kPointTolerance) return false;
      a = lengths[static_cast<std::size_t>(f)];
      break;
    }
    a -= lengths[static_cast<std::size_t>(f)];
    ++f;
  }
  return true;
}

// Walks a line load along the fields as the build places it: piece(f, l0, l1)
// for each piece of non-zero length, stopping when it returns false. False
// when no piece lies on the beam. `cut`: more than kPointTolerance reaches
// behind the end and is left out.
template <class Piece>
bool WalkLineLoad(const LoadModel& load, const std::vector<double>& lengths, bool& cut, Piece piece) {
  const int nF = static_cast<int>(lengths.size());
  int f = load.field;
  double a = std::max(load.offset, 0.0);
  cut = false;
  if (!FindStart(lengths, f, a)) return false;
  double rem = load.length;
  bool any = false;
  while (rem > 0.0) {
    const double lf = lengths[static_cast<std::size_t>(f)];
    const double l0 = a;
    const double end = a + rem;
    double l1;
    if (end > lf) {
      l1 = lf;
      rem -= lf - a;
      a = 0.0;
    } else {
      l1 = end;
      rem = 0.0;
    }
    if (f == nF - 1 && rem > 0.0) {
      cut = rem > kPointTolerance;
      rem = 0.0;
    }
    if (l1 > l0) {
      any = true;
      if (!piece(f, l0, l1)) return true;
    }
    ++f;
  }
  return any;
}

// The entries a placer without a context collects per field, for counting:
// only those of the fields wanted (all when `wanted` is empty).
struct CollectedEntries {
  std::vector<std::vector<DistributedLoad>> dist;
  std::vector<std::vector<PointLoad>> points;
  std::vector<char> wanted;
  bool Wants(int f) const { return wanted.empty() || wanted[static_cast<std::size_t>(f)] != 0; }
};

// Places the loads of one model onto the bars and the nodal-load table, or
// (no context) collects the bar entries they make, silently.
class LoadPlacer {
 public:
  LoadPlacer(SolverContext* ctx, const BeamModel& model, const double* factors, CollectedEntries* collect = nullptr)
      : ctx_(ctx), model_(model), factors_(factors), collect_(collect), nF_(static_cast<int>(model.fields.size())) {
    lengths_.reserve(model.fields.size());
    for (const FieldModel& fm : model.fields) lengths_.push_back(fm.length);
  }

  int Place(const LoadModel& load);
  int nodalCount() const { return nodal_; }
  int highestLoadCase() const { return highest_; }
  bool placedAny() const { return placed_; }

 private:
  double Factor(int lc) const { return factors_ ? factors_[lc - 1] : 1.0; }
  int OutCase(int lc) const { return factors_ ? 1 : lc; }
  void Mark(int lc) {
    placed_ = true;
    highest_ = std::max(highest_, OutCase(lc));
  }
  int Distributed(const LoadModel& load, int f, double l0, double l1, double wa, double we);
  int Point(const LoadModel& load, int f, int component, double pos, double value);
  int Nodal(const LoadModel& load, int node, int component, double value);
  int PlaceLineLoad(const LoadModel& load);
  int PlacePointLoad(const LoadModel& load);
  int PlaceSelfWeight(const LoadModel& load);

  SolverContext* ctx_;
  const BeamModel& model_;
  const double* factors_;
  CollectedEntries* collect_;
  int nF_;
  std::vector<double> lengths_;
  int nodal_ = 0;
  int highest_ = 0;
  bool placed_ = false;
};

int LoadPlacer::Distributed(const LoadModel& load, int f, double l0, double l1, double wa, double we) {
  DistributedLoad d;
  d.loadCase = OutCase(load.lc);
  d.kind = 0;
  d.component = kComponentForce;
  d.coordSystem = 0;
  d.l0 = l0;
  d.l1 = l1;
  d.wa = wa;
  d.we = we;
  if (!ctx_) {
    if (collect_->Wants(f)) collect_->dist[static_cast<std::size_t>(f)].push_back(d);
    Mark(load.lc);
    return 0;
  }
  const int r = ctx_->Bar(f).AddDistributedLoad(d);
  if (r == -1) return -1;
  if (r < 0) {
    ShowBuildMessageF(build_text::kLoadBeyond, load.number);
    return 1;
  }
  Mark(load.lc);
  return 0;
}

int LoadPlacer::Point(const LoadModel& load, int f, int component, double pos, double value) {
  PointLoad p;
  p.loadCase = OutCase(load.lc);
  p.component = component;
  p.kind = 1;
  p.coordSystem = 0;
  p.position = pos;
  p.value = value;
  if (!ctx_) {
    if (collect_->Wants(f)) collect_->points[static_cast<std::size_t>(f)].push_back(p);
    Mark(load.lc);
    return 0;
  }
  const int r = ctx_->Bar(f).AddPointLoad(p);
  if (r == -1) return -1;
  if (r < 0) {
    ShowBuildMessageF(build_text::kLoadBeyond, load.number);
    return 1;
  }
  Mark(load.lc);
  return 0;
}

int LoadPlacer::Nodal(const LoadModel& load, int node, int component, double value) {
  if (!ctx_) {
    Mark(load.lc);
    return 0;
  }
  CBeamSolverParams& P = ctx_->Params();
  if (P.nodalLoadBase + 3 * (nodal_ + 1) > kIntWorkSize || P.nodalValueBase + nodal_ + 1 > kDoubleWorkSize)
    return -1;
  int32_t* e = ctx_->Ints() + P.nodalLoadBase + 3 * nodal_;
  e[0] = node;
  e[1] = OutCase(load.lc);
  e[2] = component;
  ctx_->Doubles()[P.nodalValueBase + nodal_] = value;
  ++nodal_;
  Mark(load.lc);
  return 0;
}

int LoadPlacer::PlaceLineLoad(const LoadModel& load) {
  const double fac = Factor(load.lc);
  const double slope = load.ltype == 1 ? (load.val1 - load.val0) / load.length : 0.0;
  double vStart = load.val0;
  bool cut = false;
  int r = 0;
  WalkLineLoad(load, lengths_, cut, [&](int f, double l0, double l1) {
    const double vEnd = vStart + slope * (l1 - l0);
    r = Distributed(load, f, l0, l1, vStart * fac, vEnd * fac);
    vStart = vEnd;
    return r == 0;
  });
  if (r != 0) return r;
  if (cut && ctx_) ShowBuildMessageF(build_text::kLoadCut, load.number);
  return 0;
}

int LoadPlacer::PlacePointLoad(const LoadModel& load) {
  const double fac = Factor(load.lc);
  if (ActsOnNode(load)) {
    const int node = load.field;
    if (std::fabs(load.val0) > kValueThreshold) {
      const int r = Nodal(load, node, kComponentForce, load.val0 * fac);
      if (r != 0) return r;
    }
    if (std::fabs(load.val1) > kValueThreshold) {
      // Same sense as a moment inside a bar: M right of the node = M left + val1.
      const int r = Nodal(load, node, kComponentMoment, -load.val1 * fac);
      if (r != 0) return r;
    }
    return 0;
  }
  int f = load.field;
  double a = load.offset;
  FindStart(lengths_, f, a);
  if (std::fabs(load.val0) > kValueThreshold) {
    const int r = Point(load, f, kComponentForce, a, load.val0 * fac);
    if (r != 0) return r;
  }
  if (std::fabs(load.val1) > kValueThreshold) {
    const int r = Point(load, f, kComponentMoment, a, -load.val1 * fac);
    if (r != 0) return r;
  }
  return 0;
}

int LoadPlacer::PlaceSelfWeight(const LoadModel& load) {
  const double fac = Factor(load.lc);
  for (int j = 0; j < nF_; ++j) {
    const FieldModel& fm = model_.fields[static_cast<std::size_t>(j)];
    const double length = ctx_ ? ctx_->Bar(j).length : lengths_[static_cast<std::size_t>(j)];
    const double w = fm.density * fac;
    // A haunch whose width and height both vary has an area quadratic along
    // the field (c t^2 over t = x / L), which a straight line between the end
    // values misses by up to c / 4. Each division of the field gets the
    // straight line between its end areas lowered by c dt^2 / 6: the same
    // resultant at the same place as the true weight.
    double c = 0.0;
    if (fm.haunch.active) {
      std::array<double, 3> a{};
      for (int i = 0; i < 3; ++i) {
        std::array<double, 4> d{};
        for (std::size_t k = 0; k < d.size(); ++k)
          d[k] = fm.haunch.start[k] + (fm.haunch.end[k] - fm.haunch.start[k]) * 0.5 * i;
        double iy = 0.0;
        SectionAreaAndInertia(fm.haunch.type, d[0], d[1], d[2], d[3], a[static_cast<std::size_t>(i)], iy);
      }
      c = 2.0 * (a[0] + a[2] - 2.0 * a[1]);
      if (std::fabs(c) <= 1e-12 * (std::fabs(a[0]) + std::fabs(a[2]))) c = 0.0;
    }
    if (c == 0.0) {
      const int r = Distributed(load, j, 0.0, length, w * fm.start[kSlotA], w * fm.end[kSlotA]);
      if (r != 0) return r;
      continue;
    }
    const double a0 = fm.start[kSlotA];
    const double b = fm.end[kSlotA] - a0 - c;  // A(t) = a0 + b t + c t^2
    // More divisions than a bar takes stop the solution with their own message.
    const int n = std::clamp(fm.division, 1, kMaxParts);
    const double dt = 1.0 / n, shift = c * dt * dt / 6.0;
    for (int i = 0; i < n; ++i) {
      const double t0 = i * dt, t1 = i + 1 == n ? 1.0 : (i + 1) * dt;
      const double wa = w * (a0 + b * t0 + c * t0 * t0 - shift);
      const double we = w * (a0 + b * t1 + c * t1 * t1 - shift);
      const int r = Distributed(load, j, t0 * length, i + 1 == n ? length : t1 * length, wa, we);
      if (r != 0) return r;
    }
  }
  return 0;
}

int LoadPlacer::Place(const LoadModel& load) {
  if (!Carried(load)) return 0;
  if (const std::string problem = LoadPlacementProblem(load, lengths_, model_.maxLF); !problem.empty()) {
    if (!ctx_) return 0;  // counting: refused by its own message
    ShowPlainMessage(problem);
    return 1;
  }
  if (!Finite(Factor(load.lc))) {
    ShowBuildMessageF(build_text::kLoadValue, load.number);
    return 1;
  }
  switch (load.ltype) {
    case 0:
    case 1: return PlaceLineLoad(load);
    case 10: return PlacePointLoad(load);
    default: return PlaceSelfWeight(load);
  }
}

}  // namespace

std::string LoadPlacementProblem(const LoadModel& load, const std::vector<double>& fieldLengths, int maxLF) {
  if (!Carried(load)) return {};
  const int nF = static_cast<int>(fieldLengths.size());
  if (load.lc < 1 || load.lc > maxLF || load.lc > kMaxLoadCases)
    return FormatBuildText(build_text::kLoadCase, load.number, load.lc, maxLF);
  // A point load at the beam's last node acts on that node; every other
  // load needs a field to start on.
  const bool onField = load.field >= 0 && load.field < nF;
  if (load.ltype != 11 && !onField && !(ActsOnNode(load) && load.field == nF))
    return FormatBuildText(build_text::kLoadField, load.number, static_cast<long long>(load.field) + 1);
  if (!Finite(load.offset) || !Finite(load.length) || !Finite(load.val0) || !Finite(load.val1))
    return FormatBuildText(build_text::kLoadValue, load.number);
  for (const double v : {load.val0, load.val1})
    if (!(std::fabs(v) <= data::kMaxLoadValue))
      return FormatBuildText(build_text::kLoadValueBound, load.number,
                             data::ShownOutside(v, -data::kMaxLoadValue, data::kMaxLoadValue).c_str(),
                             data::ShownNumber(data::kMaxLoadValue).c_str());
  if (load.ltype == 11 || ActsOnNode(load)) return {};
  if (load.ltype == 10) {
    if (load.offset < 0.0) return FormatBuildText(build_text::kLoadNegative, load.number, load.offset);
    int f = load.field;
    double a = load.offset;
    if (!FindStart(fieldLengths, f, a)) return FormatBuildText(build_text::kLoadBeyond, load.number);
    return {};
  }
  if (!(load.length >= data::kMinLoadLength))
    return FormatBuildText(build_text::kLoadLength, load.number,
                           data::ShownOutside(load.length, data::kMinLoadLength, HUGE_VAL).c_str(),
                           data::ShownNumber(data::kMinLoadLength).c_str());
  if (load.offset < -kPointTolerance) return FormatBuildText(build_text::kLoadNegative, load.number, load.offset);
  bool cut = false;
  if (!WalkLineLoad(load, fieldLengths, cut, [](int, double, double) { return true; }))
    return FormatBuildText(build_text::kLoadBeyond, load.number);
  return {};
}

std::optional<LoadLimitExcess> BarLoadLimitExcess(CBeamSolver& bar, int field, const double* startValues,
                                                  const double* endValues) {
  if (bar.overflow) {
    // The table that is full is the one that overflowed.
    if (bar.pointCount >= kMaxPointLoads) return LoadLimitExcess{LoadLimitExcess::kPoints, field, kMaxPointLoads};
    return LoadLimitExcess{LoadLimitExcess::kDistributed, field, kMaxDistributedLoads};
  }
  const int r = bar.Subdivide(startValues, endValues);
  if (r > kMaxParts) return LoadLimitExcess{LoadLimitExcess::kParts, field, kMaxParts};
  if (r == -1) return LoadLimitExcess{LoadLimitExcess::kPartLoads, field, kMaxPartLoads};
  return std::nullopt;
}

namespace {

BeamModel CountingModel(const std::vector<double>& lengths, const std::vector<int>& divisions,
                        const std::vector<LoadModel>& loads) {
  BeamModel m;
  m.fields.resize(lengths.size());
  for (std::size_t k = 0; k < lengths.size(); ++k) {
    m.fields[k].length = lengths[k];
    m.fields[k].division = k < divisions.size() ? divisions[k] : 1;
  }
  m.loads = loads;
  m.maxLF = kMaxLoadCases;
  return m;
}

}  // namespace

std::optional<LoadLimitExcess> LoadLimitExcessOf(const std::vector<double>& lengths, const std::vector<int>& divisions,
                                                 const std::vector<LoadModel>& loads, const std::vector<int>& fields) {
  const int nF = static_cast<int>(lengths.size());
  if (nF < 1) return std::nullopt;
  for (double l : lengths)
    if (!FieldLengthProblem(0, l).empty()) return std::nullopt;  // the build stops before any load
  const BeamModel model = CountingModel(lengths, divisions, {});
  CollectedEntries entries;
  entries.dist.resize(lengths.size());
  entries.points.resize(lengths.size());
  if (!fields.empty()) {
    entries.wanted.assign(lengths.size(), 0);
    for (int f : fields)
      if (f >= 0 && f < nF) entries.wanted[static_cast<std::size_t>(f)] = 1;
  }
  LoadPlacer placer(nullptr, model, nullptr, &entries);
  for (const LoadModel& load : loads) placer.Place(load);
  // One bar record serves every field in turn (it is large: its tables are fixed).
  static thread_local std::unique_ptr<CBeamSolver> bar;
  if (!bar) bar = std::make_unique<CBeamSolver>();
  const SectionRecord none{};
  for (int f = 0; f < nF; ++f) {
    if (!entries.Wants(f)) continue;
    bar->Reset();
    bar->length = lengths[static_cast<std::size_t>(f)];
    bar->division = std::max(1, model.fields[static_cast<std::size_t>(f)].division);
    for (const DistributedLoad& d : entries.dist[static_cast<std::size_t>(f)])
      if (bar->AddDistributedLoad(d) == -1) break;
    for (const PointLoad& p : entries.points[static_cast<std::size_t>(f)])
      if (bar->AddPointLoad(p) == -1) break;
    if (auto excess = BarLoadLimitExcess(*bar, f, none.data(), none.data())) return excess;
  }
  return std::nullopt;
}

std::vector<int> FieldsOfLoad(const LoadModel& load, const std::vector<double>& lengths) {
  std::vector<int> out;
  if (lengths.empty()) return out;
  const BeamModel model = CountingModel(lengths, {}, {});
  CollectedEntries entries;
  entries.dist.resize(lengths.size());
  entries.points.resize(lengths.size());
  LoadPlacer placer(nullptr, model, nullptr, &entries);
  placer.Place(load);
  for (std::size_t f = 0; f < lengths.size(); ++f)
    if (!entries.dist[f].empty() || !entries.points[f].empty()) out.push_back(static_cast<int>(f));
  return out;
}

std::string LoadLimitText(const LoadLimitExcess& e, bool calculation) {
  const char* what = build_text::kLimitPartLoads;
  const char* stop = solver_text::kTooManyLoads;
  switch (e.kind) {
    case LoadLimitExcess::kDistributed: what = build_text::kLimitDistributed; break;
    case LoadLimitExcess::kPoints: what = build_text::kLimitPoints; break;
    case LoadLimitExcess::kParts:
      what = build_text::kLimitParts;
      stop = solver_text::kTooManyParts;
      break;
    case LoadLimitExcess::kPartLoads: break;
  }
  const std::string named = FormatBuildText(build_text::kLoadLimit, e.field + 1, e.limit,
                                            LocTranslate("ZEP Eingabe", "pendix_i_grum", "CGrumData", what).c_str());
  if (!calculation) return named;
  return named + " " + LocTranslate("ZEP Eingabe", "pendix_i_grum", "CGrumData", stop);
}

std::string FieldLengthProblem(int field, double length) {
  if (length >= data::kMinFieldLength && length <= data::kMaxFieldLength) return {};
  return FormatBuildText(build_text::kFieldLength, field + 1,
                         data::ShownOutside(length, data::kMinFieldLength, data::kMaxFieldLength).c_str(),
                         data::ShownNumber(data::kMinFieldLength).c_str(),
                         data::ShownNumber(data::kMaxFieldLength).c_str());
}

std::string SectionSizeProblem(int field, const char* name, double size) {
  if (size >= data::kMinSectionSize && size <= data::kMaxSectionSize) return {};
  return FormatBuildText(build_text::kSectionSize, field + 1, name,
                         data::ShownOutside(size, data::kMinSectionSize, data::kMaxSectionSize).c_str(),
                         data::ShownNumber(data::kMinSectionSize).c_str(),
                         data::ShownNumber(data::kMaxSectionSize).c_str());
}

int BuildModel(SolverContext& ctx, const BeamModel& model, int doubleBase, const double* factors) {
  CBeamSolverParams& P = ctx.Params();
  P = CBeamSolverParams{};
  P.sectionLength = kSectionValues;
  P.stateLength = 4;
  P.dofPerNode = 2;
  P.coordsPerNode = 1;
  P.fixed5 = 3;
  P.fixed6 = 3;
  P.modelKind = 1;
  P.fixed20 = 1;
  P.transformedNodes = 0;

  const int nF = static_cast<int>(model.fields.size());
  const int nN = nF + 1;
  const int nS = static_cast<int>(model.supports.size());
  if (nF < 1) {
    ShowBuildMessage(build_text::kNoField);
    return 1;
  }
  if (nS > nN) {
    ShowBuildMessageF(build_text::kSupports, nS, nN);
    return 1;
  }
  if (model.maxLF > kMaxLoadCases) {
    ShowBuildMessageF(build_text::kLoadCaseCount, model.maxLF);
    return 1;
  }
  for (int k = 0; k < nF; ++k) {
    const FieldModel& fm = model.fields[static_cast<std::size_t>(k)];
    if (const std::string problem = FieldLengthProblem(k, fm.length); !problem.empty()) {
      ShowPlainMessage(problem);
      return 1;
    }
    if (BeddingWithoutWidth(fm.start) || BeddingWithoutWidth(fm.end)) {
      ShowBuildMessage(solver_text::kBeddingWidth);
      return 1;
    }
    if (!ValidRecord(fm.start) || !ValidRecord(fm.end) || !Finite(fm.density)) {
      ShowBuildMessageF(build_text::kSectionRecord, k + 1);
      return 1;
    }
  }
  for (const SupportModel& s : model.supports)
    if (!Finite(s.cmy) || !Finite(s.cz)) {
      ShowBuildMessageF(build_text::kSectionRecord, 0);
      return 1;
    }

  const int64_t b = doubleBase;
  const int64_t supportNodeBase = nN + 1;
  const int64_t barNumberBase = supportNodeBase + nS;
  const int64_t nodalLoadBase = barNumberBase + nF;
  const int64_t supportSpringBase = b + nN;
  const int64_t sectionBase = supportSpringBase + 2 * static_cast<int64_t>(nS);
  const int64_t nodalValueBase = sectionBase + 2 * static_cast<int64_t>(kSectionValues) * nF;
  if (b < 0 || nodalLoadBase > kIntWorkSize || nodalValueBase > kDoubleWorkSize) {
    ShowPlainMessage(solver_text::kTooLarge);
    return 1;
  }
  int32_t* iw = ctx.Ints();
  double* dw = ctx.Doubles();

  // Nodes at the field boundaries.
  double x = 0.0;
  iw[1] = 0;
  dw[b] = 0.0;
  for (int i = 0; i < nF; ++i) {
    x += model.fields[static_cast<std::size_t>(i)].length;
    iw[i + 2] = i + 1;
    dw[b + i + 1] = x;
  }
  // Supports: support j at node j, rotational spring then vertical spring.
  for (int j = 0; j < nS; ++j) {
    iw[supportNodeBase + j] = j;
    dw[supportSpringBase + 2 * j] = model.supports[static_cast<std::size_t>(j)].cmy;
    dw[supportSpringBase + 2 * j + 1] = model.supports[static_cast<std::size_t>(j)].cz;
  }
  // Section records, start then end of each field.
  for (int k = 0; k < nF; ++k) {
    const FieldModel& fm = model.fields[static_cast<std::size_t>(k)];
    std::copy(fm.start.begin(), fm.start.end(), dw + sectionBase + 2 * kSectionValues * k);
    std::copy(fm.end.begin(), fm.end.end(), dw + sectionBase + 2 * kSectionValues * k + kSectionValues);
  }
  // Bars.
  ctx.EnsureBars(nF);
  for (int k = 0; k < nF; ++k) {
    CBeamSolver& bar = ctx.Bar(k);
    bar.Reset();
    bar.density = model.fields[static_cast<std::size_t>(k)].density;
    bar.haunch = model.fields[static_cast<std::size_t>(k)].haunch;
    bar.SetUpBar(1, k + 1, k, k + 1, model.fields[static_cast<std::size_t>(k)].division, 2 * k, 2 * k + 1, iw + 1, nN,
                 dw + b);
    iw[barNumberBase + k] = k + 1;
    for (int d = 0; d < 2; ++d) {
      bar.startFlags[static_cast<std::size_t>(d)] = model.fields[static_cast<std::size_t>(k)].startConnection[static_cast<std::size_t>(d)];
      bar.endFlags[static_cast<std::size_t>(d)] = model.fields[static_cast<std::size_t>(k)].endConnection[static_cast<std::size_t>(d)];
    }
  }
  // The nodal-load tables grow behind the bar numbers and the section records.
  P.nodes = nN;
  P.supports = nS;
  P.sections = nF;
  P.bars = nF;
  P.nodeCoordBase = static_cast<int32_t>(b);
  P.supportNodeBase = static_cast<int32_t>(supportNodeBase);
  P.supportSpringBase = static_cast<int32_t>(supportSpringBase);
  P.sectionBase = static_cast<int32_t>(sectionBase);
  P.barNumberBase = static_cast<int32_t>(barNumberBase);
  P.nodalLoadBase = static_cast<int32_t>(nodalLoadBase);
  P.nodalValueBase = static_cast<int32_t>(nodalValueBase);

  LoadPlacer placer(&ctx, model, factors);
  for (const LoadModel& load : model.loads) {
    const int r = placer.Place(load);
    if (r != 0) return r;
  }

  P.nodalLoads = placer.nodalCount();
  if (factors)
    P.loadCases = placer.placedAny() ? 1 : 0;
  else
    P.loadCases = placer.highestLoadCase();
  P.freeInt = static_cast<int32_t>(nodalLoadBase + 3 * static_cast<int64_t>(P.nodalLoads));
  P.freeDouble = static_cast<int32_t>(nodalValueBase + P.nodalLoads);
  P.freeInt2 = P.freeInt;
  P.freeDouble2 = P.freeDouble;
  return 0;
}

bool SectionValues(const SectionDims& d, double& area, double& iy, std::string* message, int field) {
  const double b = d.breite, h = d.hoehe;
  if (!(b > 0.0) || !(h > 0.0) || !Finite(b) || !Finite(h)) {
    if (message) *message = FormatBuildText(build_text::kSection, field + 1);
    return false;
  }
  // Within the bounds the solver resolves; a flange only where there is one.
  const std::pair<const char*, double> sizes[] = {
      {"Breite", b}, {"Höhe", h}, {"Flanschbreite", d.flanschbreite}, {"Flanschhöhe", d.flanschhoehe}};
  for (std::size_t i = 0; i < (d.type == 0 ? 2u : 4u); ++i)
    if (std::string p = SectionSizeProblem(field, sizes[i].first, sizes[i].second); !p.empty()) {
      if (message) *message = std::move(p);
      return false;
    }
  if (d.type != 0) {
    const double bf = d.flanschbreite, hf = d.flanschhoehe;
    if (!(hf >= 0.0) || !(hf < h) || !(bf >= b) || !Finite(bf) || !Finite(hf)) {
      if (message) *message = FormatBuildText(build_text::kFlange, field + 1);
      return false;
    }
  }
  SectionAreaAndInertia(d.type, b, h, d.flanschbreite, d.flanschhoehe, area, iy);
  return true;
}

int BuildSectionRecords(const SectionInput& in, SectionRecord& start, SectionRecord& end, std::string* message) {
  start.fill(0.0);
  end.fill(0.0);
  double aS = 0.0, iS = 0.0, aE = 0.0, iE = 0.0;
  if (!SectionValues(in.start, aS, iS, message, in.field)) return 1;
  if (in.art == 1) {
    if (!SectionValues(in.end, aE, iE, message, in.field)) return 1;
  } else {
    aE = aS;
    iE = iS;
  }
  double bz = 0.0, by = 0.0;
  if (in.bedded) {
    if (!(in.bettungsbreite >= 0.0001)) {
      if (message) *message = LocTranslate("ZEP Eingabe", "pendix_i_grum", "CGrumData", solver_text::kBeddingWidth);
      return 1;
    }
    if (!(in.bettungsziffer >= 0.0) || !Finite(in.bettungsziffer) || !Finite(in.bettungsbreite)) {
      if (message) *message = FormatBuildText(build_text::kSectionRecord, in.field + 1);
      return 1;
    }
    bz = in.bettungsziffer * in.bettungsbreite * 0.01;
    by = in.bettungsbreite * 0.01;
  }
  auto fill = [&](SectionRecord& r, double a, double iy) {
    r[kSlotLength] = in.length;
    r[kSlotE] = in.E;
    r[kSlotG] = in.G;
    r[kSlotAt] = in.alphaT;
    r[kSlotA] = r[kSlotA + 1] = a;
    r[kSlotIy] = r[kSlotIy + 1] = iy;
    r[kSlotBz] = r[kSlotBz + 1] = bz;
    r[kSlotBy] = r[kSlotBy + 1] = by;
  };
  fill(start, aS, iS);
  fill(end, aE, iE);
  return 0;
}

}  // namespace grum::beam
