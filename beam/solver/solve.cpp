#include "beam/solver/solve.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "beam/solver/bar_element.h"
#include "beam/solver/matrix_blocks.h"
#include "beam/solver/matrix_routines.h"

namespace grum::beam {

namespace {

constexpr int kScratch = 64;

inline double& M2(double* m, int i, int j) { return m[i + 2 * j]; }
inline double M2(const double* m, int i, int j) { return m[i + 2 * j]; }

// z := F z for every load-case column of a 4 x n state.
void ApplyField(const double* f, double* z, int cols) {
  for (int c = 0; c < cols; ++c) {
    double* zc = z + 4 * c;
    const double a = zc[0], b = zc[1], m = zc[2], v = zc[3];
    for (int i = 0; i < 4; ++i) zc[i] = f[i] * a + f[i + 4] * b + f[i + 8] * m + f[i + 12] * v;
  }
}

void ApplyJumps(const CBeamSolver& bar, int boundary, double* z, int nLC) {
  for (int r = bar.pointStart[boundary]; r < bar.pointStart[boundary + 1]; ++r) {
    const PointLoad& pl = bar.points[bar.pointOrder[r]];
    if (pl.loadCase < 1 || pl.loadCase > nLC) continue;
    ApplyPointJump(pl, z + 4 * (pl.loadCase - 1));
  }
}

// End matrix of a bar end: identity with the eccentricity in the entry (w, phi).
void EndMatrix(double* e, double eccentricity) {
  e[0] = 1.0;
  e[1] = eccentricity;
  e[2] = 0.0;
  e[3] = 1.0;
}

void Mul2(const double* a, const double* b, double* p, bool transposeA = false) {
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      double s = 0.0;
      for (int l = 0; l < 2; ++l) s += (transposeA ? a[l + 2 * i] : a[i + 2 * l]) * b[l + 2 * j];
      p[i + 2 * j] = s;
    }
}

bool AnyReleased(const double* sf, const double* ef) {
  return IsReleased(sf[0]) || IsReleased(sf[1]) || IsReleased(ef[0]) || IsReleased(ef[1]);
}

// Element relation of a bar with released degrees of freedom. With x the two
// unknowns of the bar start (the force of a connected, the bar-end displacement
// of a released degree of freedom), the transfer relation gives
//   x = S_a da + S_e de + x0,
// from the displacement rows of U (columns moved for the released start) where
// the end is connected and from the force rows where it is released (its force
// is zero and its displacement is not the node's). K(a, a) = -Ea^T Pc S_a,
// K(a, e) = -Ea^T Pc S_e, K(e, e) = Ee^T Qe U22' S_e, K(e, a) = K(a, e)^T,
// with Pc and Qe keeping only the connected start and end rows.
// Returns false when the bar has no stiffness (a mechanism by its releases).
bool ReleasedRelation(const double* sf, const double* ef, const double* U, const double* R, int nLC,
                      const double* Ea, const double* Ee, double* Kfull, double* S, double* x0Block,
                      double* endForces) {
  double Uc[16], Ur[16];
  std::copy(U, U + 16, Uc);
  MoveReleasedColumns(sf, 2, Uc, 4, 4);
  std::copy(Uc, Uc + 16, Ur);
  ZeroReleasedRows(ef, 2, Ur, 4, 4);
  double Mx[4], A11[4], U22c[4], QEe[4], inv[4];
  for (int c = 0; c < 2; ++c)
    for (int r = 0; r < 2; ++r) {
      A11[r + 2 * c] = Ur[r + 4 * c];
      Mx[r + 2 * c] = Ur[r + 4 * (c + 2)];
      U22c[r + 2 * c] = Uc[r + 2 + 4 * (c + 2)];
      QEe[r + 2 * c] = IsReleased(ef[r]) ? 0.0 : Ee[r + 2 * c];
    }
  if (!InvertMatrix(Mx, 2, inv)) return false;
  double A11Ea[4], Sa[4], Se[4], PcSa[4], PcSe[4], Kaa[4], Kae[4], U22Se[4], QU22Se[4], Kee[4];
  Mul2(A11, Ea, A11Ea);
  Mul2(inv, A11Ea, Sa);
  for (double& v : Sa) v = -v;
  Mul2(inv, QEe, Se);
  for (int c = 0; c < 2; ++c)
    for (int r = 0; r < 2; ++r) {
      PcSa[r + 2 * c] = IsReleased(sf[r]) ? 0.0 : Sa[r + 2 * c];
      PcSe[r + 2 * c] = IsReleased(sf[r]) ? 0.0 : Se[r + 2 * c];
    }
  Mul2(Ea, PcSa, Kaa, true);
  Mul2(Ea, PcSe, Kae, true);
  for (double& v : Kaa) v = -v;
  for (double& v : Kae) v = -v;
  Mul2(U22c, Se, U22Se);
  for (int c = 0; c < 2; ++c)
    for (int r = 0; r < 2; ++r) QU22Se[r + 2 * c] = IsReleased(ef[r]) ? 0.0 : U22Se[r + 2 * c];
  Mul2(Ee, QU22Se, Kee, true);
  // Symmetric by construction; the end block is averaged with its transpose so
  // that rounding leaves it exactly symmetric.
  const double kee01 = 0.5 * (Kee[2] + Kee[1]);
  Kee[1] = Kee[2] = kee01;
  for (int c = 0; c < 2; ++c)
    for (int r = 0; r < 2; ++r) {
      Kfull[r + 4 * c] = Kaa[r + 2 * c];
      Kfull[r + 4 * (c + 2)] = Kae[r + 2 * c];
      Kfull[r + 2 + 4 * c] = Kae[c + 2 * r];
      Kfull[r + 2 + 4 * (c + 2)] = Kee[r + 2 * c];
      M2(S, r, c) = Sa[r + 2 * c];
      M2(S, r, c + 2) = Se[r + 2 * c];
    }
  for (int c = 0; c < nLC; ++c) {
    double Rr[4] = {R[4 * c], R[4 * c + 1], R[4 * c + 2], R[4 * c + 3]};
    ZeroReleasedRows(ef, 2, Rr, 4, 1);
    const double x0[2] = {-(inv[0] * Rr[0] + inv[2] * Rr[1]), -(inv[1] * Rr[0] + inv[3] * Rr[1])};
    x0Block[4 * c] = x0[0];
    x0Block[4 * c + 1] = x0[1];
    x0Block[4 * c + 2] = 0.0;
    x0Block[4 * c + 3] = 0.0;
    const double fa0[2] = {IsReleased(sf[0]) ? 0.0 : x0[0], IsReleased(sf[1]) ? 0.0 : x0[1]};
    double fe0[2] = {R[4 * c + 2] + U22c[0] * x0[0] + U22c[2] * x0[1],
                     R[4 * c + 3] + U22c[1] * x0[0] + U22c[3] * x0[1]};
    for (int r = 0; r < 2; ++r)
      if (IsReleased(ef[r])) fe0[r] = 0.0;
    double* e = endForces + 4 * c;
    e[0] = -(Ea[0] * fa0[0] + Ea[1] * fa0[1]);
    e[1] = -(Ea[2] * fa0[0] + Ea[3] * fa0[1]);
    e[2] = Ee[0] * fe0[0] + Ee[1] * fe0[1];
    e[3] = Ee[2] * fe0[0] + Ee[3] * fe0[1];
  }
  return true;
}


// A bedded part is cut into segments short against the bedding's decay
// length: the transfer matrix of a segment grows like exp(rho) with
// rho = sqrt(2|beta| + sqrt(kappa)) (about 1.41 lambda l for a Winkler
// bedding), and the stiffness of an element made of such matrices, or the
// states carried through it, lose about exp(2 rho) in precision. Segments
// keep rho at most the element span (kElementSpan), and consecutive segments
// are joined into one element of the stiffness method only while their rho
// adds up to at most that, so that no element spans more than about 0.7
// decay lengths. A beam whose bedding stays below that (every ordinary one)
// keeps one element per bar, as it always had.
// Segments of one solution at most: a bedding that would need more is far
// beyond any soil (the calculation's input check bounds the modulus).
constexpr int kMaxSegments = 200000;
// The longest element (in rho) segments are joined into when the elements
// at the element span would overflow the work arrays: an element's
// stiffness then loses about exp(2 * 8) ~ 1e7 of the sixteen digits, far
// within what the equilibrium check accepts, where the old one element per
// bar of a long bedded strip fitted.
constexpr double kCoarsestJoin = 8.0;
// Equilibrium of every load case: the residual of the force and of the
// moment sum may be this fraction of the sums of magnitudes involved. The
// bedding force is integrated from the segment end states (quintic Hermite
// interpolation of w, exact to about 1e-5 for rho <= 1); a numerically broken
// solution misses by orders of magnitude.
constexpr double kEquilibriumTolerance = 1e-4;

double SpanMeasure(const PartParams& p) {
  if (!p.bedded) return 0.0;
  return std::sqrt(2.0 * std::fabs(p.beta) + std::sqrt(std::fabs(p.kappa)));
}

// One segment of a bar: sub-th of nsub equal pieces of a part.
struct Segment {
  int part = 0;
  int sub = 0;
  int nsub = 1;
  double rho = 0.0;
  double length = 0.0;  // m
  PartTransfer t;
};

// One element of the stiffness method: segments [first, end) of a bar.
struct Chunk {
  int bar = 0;
  int first = 0;
  int end = 0;
  bool barStart = false;
  bool barEnd = false;
};

// The record of segment sub of nsub of a part: every start/end pair linear over the part.
SectionRecord SegmentRecord(const SectionRecord& pv, int sub, int nsub) {
  if (nsub <= 1) return pv;
  SectionRecord r = pv;
  const double t0 = static_cast<double>(sub) / nsub, t1 = static_cast<double>(sub + 1) / nsub;
  r[kSlotLength] = pv[kSlotLength] / nsub;
  for (int k = 4; k + 1 < kSectionValues; k += 2) {
    const double a = pv[static_cast<std::size_t>(k)], e = pv[static_cast<std::size_t>(k) + 1];
    r[static_cast<std::size_t>(k)] = a + (e - a) * t0;
    r[static_cast<std::size_t>(k) + 1] = a + (e - a) * t1;
  }
  return r;
}

bool FiniteMatrix(const double* m, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(m[i])) return false;
  return true;
}

void AddSegmentLoads(const CBeamSolver& bar, const Segment& sg, double* z, int nLC) {
  const double t0 = static_cast<double>(sg.sub) / sg.nsub, t1 = static_cast<double>(sg.sub + 1) / sg.nsub;
  for (int r = bar.partLoadStart[sg.part]; r < bar.partLoadStart[sg.part + 1]; ++r) {
    const PartLoad& pl = bar.partLoads[bar.partLoadOrder[r]];
    if (pl.loadCase < 1 || pl.loadCase > nLC) continue;
    double* zc = z + 4 * (pl.loadCase - 1);
    const double va = sg.nsub > 1 ? pl.va + (pl.ve - pl.va) * t0 : pl.va;
    const double ve = sg.nsub > 1 ? pl.va + (pl.ve - pl.va) * t1 : pl.ve;
    if (pl.component == kComponentForce)
      sg.t.AddLoadTerm(pl.kind, 0.0, va, 0.0, ve, zc);
    else if (pl.component == kComponentMoment)
      sg.t.AddLoadTerm(pl.kind, va, 0.0, ve, 0.0, zc);
  }
}

// Integrals of the bedding force k w and of its moment k w x over one
// segment from its end states, with w interpolated by the quintic Hermite
// polynomial of w, w' = -phi + gamma V and w'' = -M/EI at both ends (Gauss-
// Legendre, five points: exact for that polynomial times x). Also the
// distributed moment of a rotational bedding, c times the integral of phi.
struct BeddingIntegral {
  double force = 0.0, moment = 0.0, absForce = 0.0, absMoment = 0.0, rotation = 0.0;
};
void IntegrateBedding(const PartParams& p, double x0, const double* z0, const double* z1, BeddingIntegral& out) {
  if (!p.bedded) return;
  const double l = p.l;
  const double w0 = z0[kW], w1 = z1[kW];
  const double d0 = (-z0[kPhi] + p.ga * z0[kV]) * l, d1 = (-z1[kPhi] + p.ge * z1[kV]) * l;
  const double s0 = -p.fa * z0[kM] * l * l, s1 = -p.fa * z1[kM] * l * l;
  static constexpr double kNodes[5] = {0.5 - 0.4530899229693320, 0.5 - 0.2692346550528415, 0.5,
                                       0.5 + 0.2692346550528415, 0.5 + 0.4530899229693320};
  static constexpr double kWeights[5] = {0.1184634425280945, 0.2393143352496832, 0.2844444444444444,
                                         0.2393143352496832, 0.1184634425280945};
  for (int i = 0; i < 5; ++i) {
    const double t = kNodes[i], t2 = t * t, t3 = t2 * t, t4 = t3 * t, t5 = t4 * t;
    const double w = w0 * (1.0 - 10.0 * t3 + 15.0 * t4 - 6.0 * t5) + d0 * (t - 6.0 * t3 + 8.0 * t4 - 3.0 * t5) +
                     s0 * (0.5 * t2 - 1.5 * t3 + 1.5 * t4 - 0.5 * t5) + w1 * (10.0 * t3 - 15.0 * t4 + 6.0 * t5) +
                     d1 * (-4.0 * t3 + 7.0 * t4 - 3.0 * t5) + s1 * (0.5 * t3 - t4 + 0.5 * t5);
    const double f = p.k * w * kWeights[i] * l;
    const double x = x0 + t * l;
    out.force += f;
    out.moment += f * x;
    out.absForce += std::fabs(f);
    out.absMoment += std::fabs(f * x);
  }
  if (p.c != 0.0)
    out.rotation += p.c * (0.5 * l * (z0[kPhi] + z1[kPhi]) + l * l / 12.0 * p.fa * (z0[kM] - z1[kM]));
}

// The largest bedding modulus (kN/m^3) of the model's section records, for messages.
double LargestModulus(const SolverContext& ctx) {
  const CBeamSolverParams& P = ctx.Params();
  const double* dw = ctx.Doubles();
  double ks = 0.0;
  for (int r = 0; r < 2 * P.bars; ++r) {
    const double* v = dw + P.sectionBase + static_cast<int64_t>(kSectionValues) * r;
    for (int e = 0; e < 2; ++e)
      if (v[kSlotBy + e] > 0.0) ks = std::max(ks, v[kSlotBz + e] / v[kSlotBy + e]);
  }
  return ks;
}

// Bedding that takes no tension can only push, so a beam that nothing else
// holds (no vertical support, no clamp, no rotational bedding) stands only
// when the loads press down with their resultant strictly inside the bedded
// length. At its edge or beyond, or lifting, the exclusion still converges,
// on a state that leans on the tension of the last part half in contact,
// with rotations that mean nothing: such a beam is a mechanism.
bool BeddingAloneCannotHold(const SolverContext& ctx, const std::vector<std::vector<Segment>>& segments,
                            double loads, double loadMoment, double scale) {
  const CBeamSolverParams& P = ctx.Params();
  const int32_t* iw = ctx.Ints();
  const double* dw = ctx.Doubles();
  const int32_t* nodeNumbers = iw + 1;
  for (int j = 0; j < P.supports; ++j) {
    if (FindInt(nodeNumbers, 1, P.nodes, iw[P.supportNodeBase + j]) < 0) continue;
    if (dw[P.supportSpringBase + 2 * j] != 0.0 || dw[P.supportSpringBase + 2 * j + 1] != 0.0) return false;
  }
  double xa = 0.0, xb = 0.0;
  bool any = false;
  for (int b = 0; b < P.bars; ++b) {
    const CBeamSolver& bar = ctx.Bar(b);
    for (const Segment& sg : segments[static_cast<std::size_t>(b)])
      if (sg.t.p.c != 0.0) return false;
    const double barX = dw[P.nodeCoordBase + b];
    for (int j = 0; j < bar.nteil; ++j) {
      if (!(bar.bedding[j][0] > 0.0) && !(bar.bedding[j][1] > 0.0)) continue;
      const double x0 = barX + bar.cuts[j], x1 = x0 + bar.partLength[j];
      xa = any ? std::min(xa, x0) : x0;
      xb = any ? std::max(xb, x1) : x1;
      any = true;
    }
  }
  if (!any || !(scale > 0.0)) return false;
  if (!(loads > 1e-9 * scale)) return true;
  const double x = loadMoment / loads;  // line of action of the resultant
  return x <= xa + kPointTolerance || x >= xb - kPointTolerance;
}

std::string CaseLabel(const SolverContext& ctx, int loadCase) {
  if (ctx.combination > 0) return FormatText(solver_text::kCombinationLabel, ctx.combination);
  return FormatText(solver_text::kLoadCaseLabel, loadCase);
}

}  // namespace

int Solve(SolverContext& ctx, bool tensionExclusion, SolverResults& out) {
  CBeamSolverParams& P = ctx.Params();
  const int nN = P.nodes, nB = P.bars, nS = P.supports, nL = P.nodalLoads, nLC = P.loadCases;
  if (P.modelKind != 1 || nB < 1 || nN != nB + 1 || nB > ctx.BarCapacity() || nLC < 0 ||
      nLC > kMaxLoadCases) {
    ShowPlainMessage(solver_text::kTooLarge);
    return -1;
  }
  int32_t* iw = ctx.Ints();
  double* dw = ctx.Doubles();
  const int32_t* nodeNumbers = iw + 1;

  int changePasses = 0;
  int passesRun = 0;
  int bedded = 0, active = 0;
  int64_t dK = 0, dReac = 0, dGlob = 0, stateStart = 0;
  int totalParts = 0;
  int neq = 0;
  std::vector<std::vector<Segment>> segments(static_cast<std::size_t>(nB));
  std::vector<Chunk> chunks;
  std::vector<int> barChunk(static_cast<std::size_t>(nB) + 1, 0);  // first element of each bar
  std::vector<BeddingIntegral> beddingSums;
  std::vector<double> segmentStart;
  // Global node of the node at position p of the node table (a bar end).
  auto nodeOf = [&](int p) { return barChunk[static_cast<std::size_t>(p)]; };
  const double span = ctx.elementSpan > 0.0 ? ctx.elementSpan : kElementSpan;
  // Segments are joined into elements up to this span; raised when the
  // elements would not fit the work arrays (see kCoarsestJoin).
  double joinSpan = span;

  for (;;) {
    ++passesRun;
    // Subdivision of every bar.
    totalParts = 0;
    for (int b = 0; b < nB; ++b) {
      CBeamSolver& bar = ctx.Bar(b);
      const double* sv = dw + P.sectionBase + static_cast<int64_t>(kSectionValues) * bar.startSection;
      const double* ev = dw + P.sectionBase + static_cast<int64_t>(kSectionValues) * bar.endSection;
      const int r = bar.Subdivide(sv, ev);
      if (r > kMaxParts) {
        ShowSolveMessage(solver_text::kTooManyParts);
        return -1;
      }
      if (r == -1) {
        ShowSolveMessage(solver_text::kTooManyLoads);
        return -1;
      }
      if (r < 0) {
        ShowSolveMessageF(solver_text::kLoadOutsideBar, b + 1);
        return -1;
      }
      totalParts += r;
    }

    // Segments of every part and the elements they are joined into.
    chunks.clear();
    int segmentCount = 0;
    for (int b = 0; b < nB; ++b) {
      CBeamSolver& bar = ctx.Bar(b);
      std::vector<Segment>& segs = segments[static_cast<std::size_t>(b)];
      segs.clear();
      for (int j = 0; j < bar.nteil; ++j) {
        PartParams pp;
        if (!ReadPartParams(bar.partValues[j].data(), pp)) {
          ShowSolveMessageF(solver_text::kNoStiffness, bar.number);
          return -1;
        }
        const double rho = SpanMeasure(pp);
        const double pieces = rho > span ? std::ceil(rho / span) : 1.0;
        if (!std::isfinite(rho) || pieces > kMaxSegments - segmentCount) {
          ShowSolveMessageF(solver_text::kBeddingTooStiff, bar.number, LargestModulus(ctx));
          return -1;
        }
        const int nsub = static_cast<int>(pieces);
        segmentCount += nsub;
        for (int s = 0; s < nsub; ++s) {
          Segment sg;
          sg.part = j;
          sg.sub = s;
          sg.nsub = nsub;
          sg.rho = rho / nsub;
          sg.length = pp.l / nsub;
          const SectionRecord rec = SegmentRecord(bar.partValues[j], s, nsub);
          if (!sg.t.Prepare(rec.data())) {
            ShowSolveMessageF(solver_text::kNoStiffness, bar.number);
            return -1;
          }
          if (!FiniteMatrix(sg.t.F, 16) || !FiniteMatrix(sg.t.Phi, 16)) {
            if (pp.bedded)
              ShowSolveMessageF(solver_text::kBeddingTooStiff, bar.number, LargestModulus(ctx));
            else
              ShowSolveMessageF(solver_text::kNoStiffness, bar.number);
            return -1;
          }
          segs.push_back(sg);
        }
      }
      barChunk[static_cast<std::size_t>(b)] = static_cast<int>(chunks.size());
      Chunk c;
      c.bar = b;
      c.barStart = true;
      double sum = 0.0;
      for (int s = 0; s < static_cast<int>(segs.size()); ++s) {
        const double rho = segs[static_cast<std::size_t>(s)].rho;
        if (s > c.first && sum + rho > joinSpan) {
          c.end = s;
          chunks.push_back(c);
          c.first = s;
          c.barStart = false;
          sum = 0.0;
        }
        sum += rho;
      }
      c.end = static_cast<int>(segs.size());
      c.barEnd = true;
      chunks.push_back(c);
    }
    barChunk[static_cast<std::size_t>(nB)] = static_cast<int>(chunks.size());
    const int nE = static_cast<int>(chunks.size());
    const int nG = nE + 1;
    neq = 2 * nG;
    // Beyond the work arrays only because of the bedding: say so.
    // A long bedded beam with many load cases: fewer, longer elements (the
    // segments, and so the bedding integral, stay as fine as they were).
    auto coarser = [&]() {
      if (nE <= nB || joinSpan >= kCoarsestJoin) return false;
      joinSpan = std::min(2.0 * joinSpan, kCoarsestJoin);
      --passesRun;
      return true;
    };
    auto tooLarge = [&]() {
      if (nE > nB)
        ShowSolveMessageF(solver_text::kBeddingTooStiff, chunks[static_cast<std::size_t>(nE - 1)].bar + 1,
                          LargestModulus(ctx));
      else
        ShowPlainMessage(solver_text::kTooLarge);
      return -1;
    };

    // Element directory and node lists.
    const int64_t fi = P.freeInt;
    const int64_t iDir = fi + 2 * (static_cast<int64_t>(nE) + nG);
    const int64_t iExt = iDir + 2 * static_cast<int64_t>(nE);
    const int64_t iInt = iExt + nG;
    const int64_t iLoc = iInt + nG;
    const int64_t iHeight = iLoc + 4;
    const int64_t iAddr = iHeight + neq;
    const int64_t iEnd = iAddr + neq + 1;
    if (iEnd > kIntWorkSize) {
      if (coarser()) continue;
      return tooLarge();
    }
    for (int i = 0; i < nE; ++i) {
      iw[iDir + 2 * i] = i;
      iw[iDir + 2 * i + 1] = i + 1;
    }
    for (int k = 0; k < nG; ++k) {
      iw[iExt + k] = k;
      iw[iInt + k] = k;
    }
    int32_t* loc = iw + iLoc;
    int32_t* heights = iw + iHeight;
    int32_t* addr = iw + iAddr;
    FillInt(heights, 1, neq, 0);
    for (int i = 0; i < nE; ++i) {
      BuildLocationVector(loc, iw + iDir + 2 * i, 2, 2);
      ColumnHeights(heights, 4, loc);
    }
    int bandwidth = 0, nwk = 0;
    DiagonalAddresses(addr, heights, neq, bandwidth, nwk);

    // Double areas.
    const int64_t fd = P.freeDouble;
    const int64_t dSpr = fd + 9;
    const int64_t dT = dSpr + neq;
    const int64_t dF = dT + 16;
    const int64_t dEa = dF + 16;
    const int64_t dEe = dEa + 4;
    const int64_t dS1 = dEe + 4;
    const int64_t dS2 = dS1 + 4;
    const int64_t dFlags = dS2 + 4;
    const int64_t dStiff = dFlags + 4;
    const int64_t dLoadBlk = dStiff + 8 * static_cast<int64_t>(nE);
    const int64_t dR = dLoadBlk + ((static_cast<int64_t>(nE) + 1) * nLC + 2) * 4;
    const int64_t dU = dR + 4 * static_cast<int64_t>(nLC);
    const int64_t dPack = dU + 16;
    const int64_t dScratch = dPack + 10;
    dReac = dScratch + kScratch;
    dGlob = dReac + static_cast<int64_t>(neq) * nLC;
    const int64_t dSaved = dGlob + static_cast<int64_t>(neq) * nLC;
    dK = dSaved + static_cast<int64_t>(neq) * nLC;
    const int64_t dK0 = dK + nwk;
    const int64_t dDiag = dK0 + nwk;
    const int64_t dEnd = dDiag + neq;
    // The part states of the back-calculation are stored over the skyline area.
    stateStart = dK + 4 * static_cast<int64_t>(nLC);
    const int64_t stateEnd = stateStart + 8 * static_cast<int64_t>(totalParts) * nLC;
    if (std::max(dEnd, stateEnd) > kDoubleWorkSize) {
      if (coarser()) continue;
      return tooLarge();
    }

    double* spr = dw + dSpr;
    double* Ea = dw + dEa;
    double* Ee = dw + dEe;
    double* U = dw + dU;
    double* R = dw + dR;
    double* packed = dw + dPack;
    double* scratch = dw + dScratch;
    double* K = dw + dK;
    double* K0 = dw + dK0;
    double* diag = dw + dDiag;
    double* glob = dw + dGlob;
    double* saved = dw + dSaved;
    double* reac = dw + dReac;
    static constexpr double kConnected[2] = {1.0, 1.0};
    auto startFlagsOf = [&](const Chunk& c) {
      return c.barStart ? ctx.Bar(c.bar).startFlags.data() : kConnected;
    };
    auto endFlagsOf = [&](const Chunk& c) { return c.barEnd ? ctx.Bar(c.bar).endFlags.data() : kConnected; };

    // Element stiffness and fixed-end forces of every element, assembled.
    FillDouble(K, 1, nwk, 0.0);
    FillDouble(glob, 1, neq * nLC, 0.0);
    for (int i = 0; i < nE; ++i) {
      const Chunk& ch = chunks[static_cast<std::size_t>(i)];
      CBeamSolver& bar = ctx.Bar(ch.bar);
      const std::vector<Segment>& segs = segments[static_cast<std::size_t>(ch.bar)];
      SetIdentity(U, 4);
      FillDouble(R, 1, 4 * nLC, 0.0);
      if (ch.barStart) ApplyJumps(bar, 0, R, nLC);
      for (int s = ch.first; s < ch.end; ++s) {
        const Segment& sg = segs[static_cast<std::size_t>(s)];
        const PartTransfer& t = sg.t;
        double tmp[16];
        for (int c = 0; c < 4; ++c)
          for (int r = 0; r < 4; ++r)
            tmp[r + 4 * c] = t.F[r] * U[4 * c] + t.F[r + 4] * U[4 * c + 1] + t.F[r + 8] * U[4 * c + 2] +
                             t.F[r + 12] * U[4 * c + 3];
        std::copy(tmp, tmp + 16, U);
        AddSegmentLoads(bar, sg, R, nLC);
        ApplyField(t.F, R, nLC);
        if (sg.sub == sg.nsub - 1) ApplyJumps(bar, sg.part + 1, R, nLC);
      }
      EndMatrix(Ea, ch.barStart ? bar.geometry[0] : 0.0);
      EndMatrix(Ee, ch.barEnd ? bar.geometry[3] : 0.0);
      const double* sf = startFlagsOf(ch);
      const double* ef = endFlagsOf(ch);
      if (AnyReleased(sf, ef)) {
        double* S = dw + dStiff + 8 * static_cast<int64_t>(i);
        double* x0Block = dw + dLoadBlk + 4 * static_cast<int64_t>(nLC) * i;
        double Kfull[16];
        // R is read column by column and then overwritten by that column's
        // nodal end forces.
        if (!ReleasedRelation(sf, ef, U, R, nLC, Ea, Ee, Kfull, S, x0Block, R)) {
          ShowSolveMessageF(solver_text::kReleaseMechanism, bar.number);
          return -1;
        }
        PackElementMatrix(Kfull, packed, 4);
        BuildLocationVector(loc, iw + iDir + 2 * i, 2, 2);
        AssembleElement(K, addr, packed, loc, 4);
        for (int c = 0; c < nLC; ++c) {
          double* g = glob + static_cast<int64_t>(neq) * c;
          for (int q = 0; q < 4; ++q) g[loc[q] - 1] += R[4 * c + q];
        }
        continue;
      }
      // Blocks of U: 11 displacements from displacements, 12 displacements from forces.
      double U11[4], U12[4], U22[4], inv[4];
      for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 2; ++r) {
          U11[r + 2 * c] = U[r + 4 * c];
          U12[r + 2 * c] = U[r + 4 * (c + 2)];
          U22[r + 2 * c] = U[r + 2 + 4 * (c + 2)];
        }
      double U12copy[4] = {U12[0], U12[1], U12[2], U12[3]};
      if (!InvertMatrix(U12copy, 2, inv)) {
        // Elements made longer for the work arrays lose precision with the
        // bedding. Every part has a stiffness here (read above): what is left
        // is an element so short that its flexibility vanishes.
        double length = 0.0;
        for (int s = ch.first; s < ch.end; ++s) length += segs[static_cast<std::size_t>(s)].length;
        if (joinSpan > span)
          ShowSolveMessageF(solver_text::kBeddingTooStiff, bar.number, LargestModulus(ctx));
        else
          ShowSolveMessageF(solver_text::kElementTooShort, bar.number, length * 1000.0);
        return -1;
      }
      double invU11[4], invU11Ea[4], invEe[4], U22inv[4], Kaa[4], Kae[4], Kee[4];
      Mul2(inv, U11, invU11);
      Mul2(invU11, Ea, invU11Ea);
      Mul2(inv, Ee, invEe);
      Mul2(Ea, invU11Ea, Kaa, true);
      Mul2(Ea, invEe, Kae, true);
      for (double& v : Kae) v = -v;
      Mul2(U22, inv, U22inv);
      Mul2(U22inv, Ee, scratch);
      Mul2(Ee, scratch, Kee, true);
      // The 2 x 4 map from (da, de) to the start forces fa, kept for the back-calculation.
      double* S = dw + dStiff + 8 * static_cast<int64_t>(i);
      for (int r = 0; r < 2; ++r) {
        M2(S, r, 0) = -invU11Ea[r];
        M2(S, r, 1) = -invU11Ea[r + 2];
        M2(S, r, 2) = invEe[r];
        M2(S, r, 3) = invEe[r + 2];
      }
      double Kfull[16];
      for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 2; ++r) {
          Kfull[r + 4 * c] = Kaa[r + 2 * c];
          Kfull[r + 4 * (c + 2)] = Kae[r + 2 * c];
          Kfull[r + 2 + 4 * c] = Kae[c + 2 * r];
          Kfull[r + 2 + 4 * (c + 2)] = Kee[r + 2 * c];
        }
      PackElementMatrix(Kfull, packed, 4);
      BuildLocationVector(loc, iw + iDir + 2 * i, 2, 2);
      AssembleElement(K, addr, packed, loc, 4);
      // Fixed-end forces per load case; fa0 kept for the back-calculation.
      double* fa0Block = dw + dLoadBlk + 4 * static_cast<int64_t>(nLC) * i;
      for (int c = 0; c < nLC; ++c) {
        const double* Rc = R + 4 * c;
        const double fa0[2] = {-(inv[0] * Rc[0] + inv[2] * Rc[1]), -(inv[1] * Rc[0] + inv[3] * Rc[1])};
        const double fe0[2] = {Rc[2] + U22[0] * fa0[0] + U22[2] * fa0[1], Rc[3] + U22[1] * fa0[0] + U22[3] * fa0[1]};
        fa0Block[4 * c] = fa0[0];
        fa0Block[4 * c + 1] = fa0[1];
        fa0Block[4 * c + 2] = 0.0;
        fa0Block[4 * c + 3] = 0.0;
        const double pa[2] = {-(Ea[0] * fa0[0] + Ea[1] * fa0[1]), -(Ea[2] * fa0[0] + Ea[3] * fa0[1])};
        const double pe[2] = {Ee[0] * fe0[0] + Ee[1] * fe0[1], Ee[2] * fe0[0] + Ee[3] * fe0[1]};
        double* g = glob + static_cast<int64_t>(neq) * c;
        g[loc[0] - 1] += pa[0];
        g[loc[1] - 1] += pa[1];
        g[loc[2] - 1] += pe[0];
        g[loc[3] - 1] += pe[1];
      }
    }
    CopyVector(K, K0, nwk);

    // Supports: a negative value holds the equation rigidly, a positive one is a spring.
    FillDouble(spr, 1, neq, 0.0);
    for (int j = 0; j < nS; ++j) {
      const int p = FindInt(nodeNumbers, 1, nN, iw[P.supportNodeBase + j]);
      if (p < 0) continue;
      spr[2 * nodeOf(p)] = dw[P.supportSpringBase + 2 * j];
      spr[2 * nodeOf(p) + 1] = dw[P.supportSpringBase + 2 * j + 1];
    }
    // A node degree of freedom that no bar end is connected to (hinges on both
    // sides) has no stiffness of its own and nothing to carry: it is held
    // instead of making the system kinematic. A nodal load on it still is.
    for (int p = 0; p < nN; ++p)
      for (int d = 0; d < 2; ++d) {
        const std::size_t sd = static_cast<std::size_t>(d);
        const int eq = 2 * nodeOf(p) + d;
        const bool connected = (p > 0 && !IsReleased(ctx.Bar(p - 1).endFlags[sd])) ||
                               (p < nB && !IsReleased(ctx.Bar(p).startFlags[sd]));
        if (connected || spr[eq] != 0.0) continue;
        bool loaded = false;
        for (int l = 0; l < nL && !loaded; ++l) {
          const int32_t* e = iw + P.nodalLoadBase + 3 * l;
          const int comp = d == 0 ? kComponentMoment : kComponentForce;
          loaded = FindInt(nodeNumbers, 1, nN, e[0]) == p && e[2] == comp && dw[P.nodalValueBase + l] != 0.0;
        }
        if (!loaded) spr[eq] = -1.0;
      }
    ApplySupportSprings(K, spr, addr, neq);

    // Loads: minus the fixed-end forces, plus the nodal loads.
    ScaleVector(glob, neq * nLC, -1.0);
    for (int l = 0; l < nL; ++l) {
      const int32_t* e = iw + P.nodalLoadBase + 3 * l;
      const int p = FindInt(nodeNumbers, 1, nN, e[0]);
      if (p < 0 || e[1] < 1 || e[1] > nLC) continue;
      int eq = -1;
      if (e[2] == kComponentForce) eq = 2 * nodeOf(p) + 1;
      else if (e[2] == kComponentMoment) eq = 2 * nodeOf(p);
      if (eq < 0) continue;
      glob[static_cast<int64_t>(neq) * (e[1] - 1) + eq] += dw[P.nodalValueBase + l];
    }

    // Decomposition. A pivot that has lost all but 1e-12 of its diagonal, or an
    // equation without any stiffness, means the system can move without load.
    int failing = 0;
    for (int n = 1; n <= neq && failing == 0; ++n) {
      diag[n - 1] = K[addr[n - 1] - 1];
      if (spr[n - 1] >= 0.0 && !(diag[n - 1] > 0.0)) failing = n;
    }
    if (failing == 0) failing = SkylineDecompose(K, addr, neq, diag, kPivotTolerance);
    if (failing != 0) {
      // Named by the bar end at or before the failing element node.
      const int g = (failing - 1) / 2;
      int node = 0;
      while (node + 1 < nN && nodeOf(node + 1) <= g) ++node;
      // Moving only once the exclusion let bedding go: that exclusion cannot hold the beam.
      if (tensionExclusion && changePasses > 0) {
        ctx.holdLost = true;
        if (ctx.reportHoldLoss) ShowSolveMessageF(solver_text::kNothingHolds, CaseLabel(ctx, 1).c_str());
      } else
        ShowSolveMessageF(solver_text::kKinematic, node + 1, dw[P.nodeCoordBase + node]);
      return -1;
    }
    CopyVector(glob, saved, neq * nLC);
    for (int c = 0; c < nLC; ++c) {
      double* v = glob + static_cast<int64_t>(neq) * c;
      SkylineReduce(K, addr, v, neq);
      SkylineBackSubstitute(K, addr, v, neq);
    }
    for (int c = 0; c < nLC; ++c) {
      const int64_t o = static_cast<int64_t>(neq) * c;
      SkylineMultiply(K0, glob + o, reac + o, addr, neq);
      for (int n = 0; n < neq; ++n) reac[o + n] -= saved[o + n];
    }

    // Back-calculation: the state of every part, with the bedding test.
    bool changed = false;
    bedded = 0;
    active = 0;
    double* z = dw + dK;
    double* store = dw + stateStart;
    const int64_t colBlock = 4 * static_cast<int64_t>(nLC);
    // The bedding points of this pass with their deflection (first load
    // case); judged once the pass is through, against its largest deflection.
    struct Tested {
      CBeamSolver* bar;
      int part, end;
      double w;
    };
    std::vector<Tested> tested;
    auto test = [&](CBeamSolver& bar, int part, int end, double w) {
      if (!tensionExclusion || nLC < 1 || !(bar.bedding[part][end] > 0.0)) return;
      tested.push_back({&bar, part, end, w});
    };
    beddingSums.assign(static_cast<std::size_t>(nLC), BeddingIntegral{});
    segmentStart.assign(static_cast<std::size_t>(colBlock), 0.0);
    for (int i = 0; i < nE; ++i) {
      const Chunk& ch = chunks[static_cast<std::size_t>(i)];
      CBeamSolver& bar = ctx.Bar(ch.bar);
      const std::vector<Segment>& segs = segments[static_cast<std::size_t>(ch.bar)];
      const double* S = dw + dStiff + 8 * static_cast<int64_t>(i);
      const double* fa0Block = dw + dLoadBlk + colBlock * i;
      const double* sf = startFlagsOf(ch);
      EndMatrix(Ea, ch.barStart ? bar.geometry[0] : 0.0);
      for (int c = 0; c < nLC; ++c) {
        const double* v = glob + static_cast<int64_t>(neq) * c;
        const double d[4] = {v[2 * i], v[2 * i + 1], v[2 * i + 2], v[2 * i + 3]};
        double* zc = z + 4 * c;
        zc[0] = Ea[0] * d[0] + Ea[2] * d[1];
        zc[1] = Ea[1] * d[0] + Ea[3] * d[1];
        for (int r = 0; r < 2; ++r)
          zc[2 + r] = fa0Block[4 * c + r] + M2(S, r, 0) * d[0] + M2(S, r, 1) * d[1] + M2(S, r, 2) * d[2] +
                      M2(S, r, 3) * d[3];
        // A released start: the unknown is the bar-end displacement, its force is zero.
        for (int r = 0; r < 2; ++r)
          if (IsReleased(sf[r])) {
            zc[r] = zc[2 + r];
            zc[2 + r] = 0.0;
          }
      }
      if (ch.barStart) ApplyJumps(bar, 0, z, nLC);
      const double barX = dw[P.nodeCoordBase + ch.bar];
      for (int s = ch.first; s < ch.end; ++s) {
        const Segment& sg = segs[static_cast<std::size_t>(s)];
        const int j = sg.part;
        if (sg.sub == 0) {
          CopyVector(z, store, 4 * nLC);
          test(bar, j, 0, store[kW]);
          store += colBlock;
        }
        CopyVector(z, segmentStart.data(), 4 * nLC);
        AddSegmentLoads(bar, sg, z, nLC);
        ApplyField(sg.t.F, z, nLC);
        const double x0 = barX + bar.cuts[j] + sg.sub * sg.t.p.l;
        for (int c = 0; c < nLC; ++c)
          IntegrateBedding(sg.t.p, x0, segmentStart.data() + 4 * c, z + 4 * c,
                           beddingSums[static_cast<std::size_t>(c)]);
        if (sg.sub == sg.nsub - 1) {
          CopyVector(z, store, 4 * nLC);
          test(bar, j, 1, store[kW]);
          store += colBlock;
          ApplyJumps(bar, j + 1, z, nLC);
        }
      }
    }

    // A point lifts when its deflection is below zero by more than round-off:
    // at a rigid support the solution leaves a few 1e-19 m of either sign,
    // which would switch its bedding on and off from pass to pass.
    double wScale = 0.0;
    for (const Tested& t : tested) wScale = std::max(wScale, std::fabs(t.w));
    const double lift = -1e-9 * wScale;
    for (const Tested& t : tested) {
      ++bedded;
      const int flag = t.w < lift ? 1 : 0;
      if (flag != t.bar->exclusion[t.part][t.end]) changed = true;
      t.bar->exclusion[t.part][t.end] = flag;
      if (flag == 0) ++active;
    }
    if (!tensionExclusion || !changed) break;
    if (++changePasses > ctx.maxTensionPasses) {
      if (ctx.maxTensionPasses == kMaxTensionPasses)
        ShowSolveMessage(solver_text::kIteration);
      else
        ShowSolveMessageF(solver_text::kIterationCap, ctx.maxTensionPasses);
      break;
    }
  }

  // Equilibrium of every load case before anything leaves the solver:
  // vertical loads = support reactions (springs included) + bedding force,
  // and the same for the moments about the beam's start. Every term comes
  // from the load tables, the reactions and the interpolated deflections,
  // so a solution that lost its precision cannot pass.
  double firstLoads = 0.0, firstLoadMoment = 0.0, firstLoadScale = 0.0;
  for (int c = 0; c < nLC; ++c) {
    double force = 0.0, moment = 0.0, absForce = 0.0, absMoment = 0.0;
    auto addForce = [&](double value, double x) {
      force += value;
      moment += value * x;
      absForce += std::fabs(value);
      absMoment += std::fabs(value * x);
    };
    auto addMoment = [&](double value) {
      moment += value;
      absMoment += std::fabs(value);
    };
    for (int b = 0; b < nB; ++b) {
      const CBeamSolver& bar = ctx.Bar(b);
      const double barX = dw[P.nodeCoordBase + b];
      // Distributed loads per segment as the segment carries them: a bedded
      // one takes its mean load (the closed form), whose moment differs from
      // that of a linear load by (qe - qa) l^2 / 12, a modelling step and not
      // a loss of precision.
      for (const Segment& sg : segments[static_cast<std::size_t>(b)]) {
        const double t0 = static_cast<double>(sg.sub) / sg.nsub, t1 = static_cast<double>(sg.sub + 1) / sg.nsub;
        const double l = sg.t.p.l;
        const double x0 = barX + bar.cuts[sg.part] + sg.sub * l, x1 = x0 + l;
        for (int r = bar.partLoadStart[sg.part]; r < bar.partLoadStart[sg.part + 1]; ++r) {
          const PartLoad& pl = bar.partLoads[bar.partLoadOrder[r]];
          if (pl.loadCase != c + 1 || pl.kind != 0) continue;
          double va = pl.va + (pl.ve - pl.va) * t0, ve = pl.va + (pl.ve - pl.va) * t1;
          if (sg.t.p.bedded) va = ve = 0.5 * (va + ve);
          if (pl.component == kComponentForce) {
            force += 0.5 * l * (va + ve);
            moment += l / 6.0 * (va * (2.0 * x0 + x1) + ve * (x0 + 2.0 * x1));
            absForce += 0.5 * l * (std::fabs(va) + std::fabs(ve));
            absMoment += 0.5 * l * (std::fabs(va) + std::fabs(ve)) * std::max(std::fabs(x0), std::fabs(x1));
          } else if (pl.component == kComponentMoment) {
            addMoment(-0.5 * l * (va + ve));
          }
        }
      }
      for (int r = 0; r < bar.pointCount; ++r) {
        const PointLoad& pl = bar.points[r];
        if (pl.loadCase != c + 1 || pl.kind == 0) continue;
        if (pl.component == kComponentForce) addForce(pl.value, barX + bar.cuts[pl.boundary]);
        else if (pl.component == kComponentMoment) addMoment(-pl.value);
      }
    }
    for (int l = 0; l < nL; ++l) {
      const int32_t* e = iw + P.nodalLoadBase + 3 * l;
      const int p = FindInt(nodeNumbers, 1, nN, e[0]);
      if (p < 0 || e[1] != c + 1) continue;
      if (e[2] == kComponentForce) addForce(dw[P.nodalValueBase + l], dw[P.nodeCoordBase + p]);
      else if (e[2] == kComponentMoment) addMoment(-dw[P.nodalValueBase + l]);
    }
    const double loads = force;
    const double loadMoment = moment;
    if (c == 0) {
      firstLoads = loads;
      firstLoadMoment = loadMoment;
      firstLoadScale = absForce + absMoment;
    }
    const double* r = dw + dReac + static_cast<int64_t>(neq) * c;
    for (int k = 0; k < nN; ++k) {
      const double az = -r[2 * nodeOf(k) + 1], amy = -r[2 * nodeOf(k)];
      addForce(-az, dw[P.nodeCoordBase + k]);
      addMoment(amy);
    }
    const BeddingIntegral& bi = beddingSums[static_cast<std::size_t>(c)];
    force -= bi.force;
    moment += bi.rotation - bi.moment;
    absForce += bi.absForce;
    absMoment += bi.absMoment + std::fabs(bi.rotation);
    const bool ok = std::fabs(force) <= kEquilibriumTolerance * absForce + 1e-9 &&
                    std::fabs(moment) <= kEquilibriumTolerance * absMoment + 1e-9;
    if (!ok) {
      const std::string label = CaseLabel(ctx, c + 1);
      const double ks = LargestModulus(ctx);
      if (ks > 0.0)
        ShowSolveMessageF(solver_text::kEquilibriumBedding, label.c_str(), loads, loads - force, loadMoment,
                          loadMoment - moment, ks);
      else
        ShowSolveMessageF(solver_text::kEquilibrium, label.c_str(), loads, loads - force, loadMoment,
                          loadMoment - moment);
      return -1;
    }
  }
  if (tensionExclusion && bedded > 0 && BeddingAloneCannotHold(ctx, segments, firstLoads, firstLoadMoment,
                                                               firstLoadScale)) {
    ctx.holdLost = true;
    if (ctx.reportHoldLoss) ShowSolveMessageF(solver_text::kLoadsBeyondBedding, CaseLabel(ctx, 1).c_str());
    return -1;
  }
  if (tensionExclusion && bedded > 0 && active < 2) {
    // With the bedding let go, only the supports hold the beam: without two
    // vertical holds, or one with a clamp, it is a mechanism and its
    // deflections mean nothing.
    int vertical = active, clamped = 0;
    for (int j = 0; j < nS; ++j) {
      if (FindInt(nodeNumbers, 1, nN, iw[P.supportNodeBase + j]) < 0) continue;
      if (dw[P.supportSpringBase + 2 * j + 1] != 0.0) ++vertical;
      if (dw[P.supportSpringBase + 2 * j] != 0.0) ++clamped;
    }
    if (vertical < 2 && !(vertical >= 1 && clamped >= 1)) {
      ctx.holdLost = true;
      if (ctx.reportHoldLoss) ShowSolveMessageF(solver_text::kNothingHolds, CaseLabel(ctx, 1).c_str());
      return -1;
    }
    ShowSolveMessage(solver_text::kOneSpring);
  }

  // Results of the last pass.
  SolverResults res;
  res.passes = passesRun;
  res.Teil.reserve(nB);
  res.parts.reserve(static_cast<std::size_t>(totalParts) * nLC);
  const double* store = dw + stateStart;
  const int64_t colBlock = 4 * static_cast<int64_t>(nLC);
  double x = 0.0;
  int running = 0;
  for (int i = 0; i < nB; ++i) {
    const CBeamSolver& bar = ctx.Bar(i);
    res.Teil.push_back(bar.nteil);
    for (int j = 0; j < bar.nteil; ++j, ++running) {
      const double len = bar.partLength[j];
      const double xe = x + len;
      res.StabLaengen.push_back(len);
      const SectionRecord& pv = bar.partValues[j];
      const double* zs = store;
      const double* ze = store + colBlock;
      for (int c = 0; c < nLC; ++c) {
        PartResult r;
        r.Lastfall = c + 1;
        r.StabNr = i;
        r.nTeil = running;
        r.Koora = x;
        r.Koore = xe;
        const double* a = zs + 4 * c;
        const double* e = ze + 4 * c;
        r.Phia = a[kPhi];
        r.Phie = e[kPhi];
        r.wa = a[kW];
        r.we = e[kW];
        r.Ma = a[kM];
        r.Me = e[kM];
        r.Qa = a[kV];
        r.Qe = e[kV];
        r.Pressa = std::fabs(pv[kSlotBy]) > 1e-6 ? pv[kSlotBz] * r.wa / pv[kSlotBy] : 0.0;
        r.Presse = std::fabs(pv[kSlotBy + 1]) > 1e-6 ? pv[kSlotBz + 1] * r.we / pv[kSlotBy + 1] : 0.0;
        res.parts.push_back(r);
      }
      store += 2 * colBlock;
      x = xe;
    }
  }
  for (int c = 0; c < nLC; ++c) {
    const double* r = dw + dReac + static_cast<int64_t>(neq) * c;
    for (int k = 0; k < nN; ++k) {
      NodeResult nr;
      nr.Lastfall = c + 1;
      nr.Koor = dw[P.nodeCoordBase + k];
      nr.Amy = -r[2 * nodeOf(k)];
      nr.Az = -r[2 * nodeOf(k) + 1];
      res.supports.push_back(nr);
    }
  }
  P.stateStart = static_cast<int32_t>(stateStart);
  P.stateEnd = static_cast<int32_t>(stateStart + 8 * static_cast<int64_t>(totalParts) * nLC);
  P.totalParts = totalParts;
  P.reactionStart = static_cast<int32_t>(dReac);
  P.displacementStart = static_cast<int32_t>(dGlob);
  out = std::move(res);
  return 0;
}

}  // namespace grum::beam
