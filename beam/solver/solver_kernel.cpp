#include "beam/solver/solver_kernel.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "beam/solver/matrix_routines.h"
#include "beam/solver/translate.h"
#include "platform/msg/msg.h"
#include "services/text/text.h"

namespace grum::beam {

SolverContext::SolverContext() : ints_(kIntWorkSize, 0), doubles_(kDoubleWorkSize, 0.0) {}

void SolverContext::EnsureBars(int n) {
  while (static_cast<int>(bars_.size()) < n) bars_.push_back(std::make_unique<CBeamSolver>());
}

void CBeamSolver::Reset() {
  division = 0;
  startSection = endSection = 0;
  setupInts = {};
  length = 0.0;
  startFlags.fill(1.0);
  endFlags.fill(1.0);
  geometry.fill(0.0);
  overflow = false;
  haunch = BarHaunch{};
  distCount = 0;
  partLoadCount = 0;
  pointCount = 0;
  nteil = 0;
  nCuts = 0;
  // Every build starts from full contact: an exclusion found for one load
  // combination must not carry over into the next.
  for (auto& f : exclusion) f = {0, 0};
}

int CBeamSolver::SetUpBar(int modelKind, int externalNumber, int startNodeNumber, int endNodeNumber,
                          int divisions, int startSectionNumber, int endSectionNumber,
                          const int32_t* nodeNumbers, int nodeCount, const double* nodeCoords) {
  number = externalNumber;
  startNode = startNodeInternal = startNodeNumber;
  endNode = endNodeInternal = endNodeNumber;
  setupInts = {};
  division = divisions < 1 ? 1 : divisions;
  startSection = startSectionNumber;
  endSection = endSectionNumber;

  const int coords = modelKind == 1 ? 1 : (modelKind == 4 ? 3 : 2);
  const int ps = FindInt(nodeNumbers, 1, nodeCount, startNodeNumber);
  const int pe = FindInt(nodeNumbers, 1, nodeCount, endNodeNumber);
  if (ps < 0 || pe < 0) return -1;
  double sq = 0.0;
  for (int c = 0; c < coords; ++c) {
    geometry[6 + c] = nodeCoords[ps * coords + c];
    geometry[9 + c] = nodeCoords[pe * coords + c];
    geometry[12 + c] = geometry[6 + c] + geometry[0 + c];
    geometry[15 + c] = geometry[9 + c] - geometry[3 + c];
    const double d = geometry[15 + c] - geometry[12 + c];
    sq += d * d;
  }
  length = std::sqrt(sq);
  for (int j = 0; j < kMaxParts; ++j) partLength[j] = length;
  return 0;
}

namespace {
// Brings a position that lies within the point tolerance outside the bar onto its end.
bool ClampToBar(double& x, double length) {
  if (!std::isfinite(x)) return false;
  if (x < 0.0) {
    if (x < -kPointTolerance) return false;
    x = 0.0;
  }
  if (x > length) {
    if (x > length + kPointTolerance) return false;
    x = length;
  }
  return true;
}
}  // namespace

int CBeamSolver::AddDistributedLoad(const DistributedLoad& load) {
  if (distCount >= kMaxDistributedLoads) {
    overflow = true;
    return -1;
  }
  DistributedLoad d = load;
  if (d.l0 > d.l1) {
    std::swap(d.l0, d.l1);
    std::swap(d.wa, d.we);
  }
  if (!ClampToBar(d.l0, length) || !ClampToBar(d.l1, length)) return -2;
  if (d.loadCase < 1 || d.loadCase > kMaxLoadCases) return -3;
  dist[distCount++] = d;
  return 0;
}

int CBeamSolver::AddPointLoad(const PointLoad& load) {
  if (pointCount >= kMaxPointLoads) {
    overflow = true;
    return -1;
  }
  PointLoad p = load;
  if (!ClampToBar(p.position, length)) return -2;
  if (p.loadCase < 1 || p.loadCase > kMaxLoadCases) return -3;
  p.boundary = -1;
  points[pointCount++] = p;
  return 0;
}

namespace {
int NearestCut(const double* cuts, int n, double p) {
  int best = -1;
  double bestDist = kPointTolerance * (1.0 + 1e-9) + 1e-12;
  for (int i = 0; i < n; ++i) {
    const double d = std::fabs(cuts[i] - p);
    if (d <= bestDist) {
      bestDist = d;
      best = i;
    }
  }
  return best;
}
}  // namespace

void SectionAreaAndInertia(int type, double b, double h, double bf, double hf, double& area, double& iy) {
  if (type == 0) {
    area = b * h * 1e-4;
    iy = b * h * h * h / 12.0 * 1e-8;
    return;
  }
  const double a = hf * bf + (h - hf) * b;
  const double zs = ((bf - b) * hf * hf + b * h * h) / (2.0 * a);
  area = a * 1e-4;
  iy = ((b * h * h * h + (bf - b) * hf * hf * hf) / 3.0 - zs * zs * a) * 1e-8;
}

int CBeamSolver::Subdivide(const double* s, const double* e) {
  const double L = length;
  const int n = division < 1 ? 1 : division;
  partLoadCount = 0;
  if (n > kMaxParts) {
    nteil = n;
    return n;
  }
  nCuts = 0;
  for (int i = 0; i <= n; ++i) cuts[nCuts++] = i == n ? L : i * L / n;
  auto candidate = [&](double p) {
    if (!(p >= 0.0 && p <= L)) return;
    for (int i = 0; i < nCuts; ++i)
      if (std::fabs(cuts[i] - p) <= kPointTolerance) return;
    cuts[nCuts++] = p;
  };
  for (int i = 0; i < distCount; ++i) {
    candidate(dist[i].l0);
    candidate(dist[i].l1);
  }
  for (int i = 0; i < pointCount; ++i) candidate(points[i].position);
  std::sort(cuts.begin(), cuts.begin() + nCuts);

  for (int i = 0; i < distCount; ++i) {
    const DistributedLoad& d = dist[i];
    const int a = NearestCut(cuts.data(), nCuts, d.l0);
    const int b = NearestCut(cuts.data(), nCuts, d.l1);
    if (a < 0 || b < 0) return -2;  // outside the bar: never placed by AddDistributedLoad
    if (b <= a) continue;            // shorter than the point tolerance
    const double span = d.l1 - d.l0;
    double vStart = d.wa;
    for (int j = a; j < b; ++j) {
      const double x1 = cuts[j + 1];
      const double vEnd = span != 0.0 ? d.wa + (x1 - d.l0) * (d.we - d.wa) / span : d.we;
      if (partLoadCount >= kMaxPartLoads) return -1;
      partLoads[partLoadCount++] = PartLoad{d.loadCase, d.kind, d.component, d.coordSystem, j, vStart, vEnd};
      vStart = vEnd;
    }
  }
  for (int i = 0; i < pointCount; ++i) {
    points[i].boundary = NearestCut(cuts.data(), nCuts, points[i].position);
    if (points[i].boundary < 0) return -2;
  }

  nteil = nCuts - 1;
  if (nteil > kMaxParts) return nteil;

  for (int j = 0; j < nteil; ++j) {
    const double x0 = cuts[j], x1 = cuts[j + 1];
    partLength[j] = x1 - x0;
    SectionRecord& pv = partValues[j];
    pv[kSlotLength] = x1 - x0;
    if (std::fabs(L) < kPointTolerance) {
      for (int k = 1; k < kSectionValues; ++k) pv[k] = 0.0;
    } else {
      const double t0 = x0 / L, t1 = x1 / L;
      for (int k = 1; k <= 3; ++k) pv[k] = s[k] + (e[k] - s[k]) * t0;
      for (int k = 4; k < kSectionValues; ++k) pv[k] = s[k] + (e[k] - s[k]) * ((k % 2 == 0) ? t0 : t1);
      if (haunch.active) {
        const double ts[2] = {t0, t1};
        for (int side = 0; side < 2; ++side) {
          std::array<double, 4> d{};
          for (std::size_t i = 0; i < d.size(); ++i)
            d[i] = haunch.start[i] + (haunch.end[i] - haunch.start[i]) * ts[side];
          SectionAreaAndInertia(haunch.type, d[0], d[1], d[2], d[3], pv[kSlotA + side], pv[kSlotIy + side]);
        }
      }
    }
    bedding[j] = {pv[kSlotBz], pv[kSlotBz + 1]};
    if (exclusion[j][0]) pv[kSlotBz] = 0.0;
    if (exclusion[j][1]) pv[kSlotBz + 1] = 0.0;
  }

  // Rows of each part in table order, so that a part finds its loads directly.
  partLoadStart.fill(0);
  for (int i = 0; i < partLoadCount; ++i) ++partLoadStart[partLoads[i].part + 1];
  for (int j = 0; j < nteil; ++j) partLoadStart[j + 1] += partLoadStart[j];
  std::array<int32_t, kMaxParts + 1> next = partLoadStart;
  for (int i = 0; i < partLoadCount; ++i) partLoadOrder[next[partLoads[i].part]++] = i;

  pointStart.fill(0);
  for (int i = 0; i < pointCount; ++i) ++pointStart[points[i].boundary + 1];
  for (int j = 0; j <= nteil; ++j) pointStart[j + 1] += pointStart[j];
  std::array<int32_t, kMaxParts + 2> nextPoint = pointStart;
  for (int i = 0; i < pointCount; ++i) pointOrder[nextPoint[points[i].boundary]++] = i;
  return nteil;
}

std::string FormatText(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::string text = grum::VFormat(format, ap);
  va_end(ap);
  return text;
}

void ShowBuildMessage(const std::string& text) {
  MessageBox(LocTranslate("ZEP Eingabe", "pendix_i_grum", "CGrumData", text), "", MB_OK | MB_ICONWARNING);
}

void ShowSolveMessage(const std::string& text) {
  MessageBox(LocTranslate("ZEP Eingabe", "pendix_o_grum", "CRtf_Ausgabe", text), "", MB_OK | MB_ICONWARNING);
}

namespace {
std::string FormatTranslated(const char* module, const char* section, const char* format, va_list ap) {
  const std::string fmt = LocTranslate("ZEP Eingabe", module, section, format);
  return grum::VFormat(fmt.c_str(), ap);
}
}  // namespace

std::string FormatBuildText(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  const std::string text = FormatTranslated("pendix_i_grum", "CGrumData", format, ap);
  va_end(ap);
  return text;
}

void ShowBuildMessageF(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  const std::string text = FormatTranslated("pendix_i_grum", "CGrumData", format, ap);
  va_end(ap);
  MessageBox(text, "", MB_OK | MB_ICONWARNING);
}

void ShowSolveMessageF(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  const std::string text = FormatTranslated("pendix_o_grum", "CRtf_Ausgabe", format, ap);
  va_end(ap);
  MessageBox(text, "", MB_OK | MB_ICONWARNING);
}

void ShowPlainMessage(const std::string& text) { MessageBox(text, "", MB_OK | MB_ICONWARNING); }

}  // namespace grum::beam
