#include "concrete/design.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "concrete/checks.h"
#include "concrete/outline.h"

namespace grum::concrete {

namespace {

// The check kinds: engine type and material flag.
struct KindInfo {
  const char* name;
  int engineType;
  int materialFlag;
};
const KindInfo kKinds[8] = {
    {"", 0, 0},
    {"Bruchsicherheit", 3, 1},
    {"Schub im RBZ", 4, 1},
    {"Bemessung", 4, 1},
    {"Spannungen nach Z I", 2, 0},
    {"Spannungen nach Z II", 2, 1},
    {"Rissesicherung", 2, 1},
    {"Mindestbewehrung", 2, 1},
};

bool BadNumber(double v) { return !std::isfinite(v); }
constexpr int kMaxRaises = 400;
}  // namespace

const char* DesignStatusText(DesignStatus s) {
  switch (s) {
    case DesignStatus::Ok: return "ok";
    case DesignStatus::LimitExceeded:
    case DesignStatus::NotConverged:
    case DesignStatus::CannotCarry:
    case DesignStatus::NoDesignGroup:
    case DesignStatus::ZeroNormalisation:
    case DesignStatus::InvalidInput: return EngineStatusText(static_cast<EngineStatus>(static_cast<int>(s)));
    case DesignStatus::InvalidSection: return "Querschnitt ungültig";
    case DesignStatus::MaterialError: return "Materialgüte nicht in der Materialdatenbank";
    case DesignStatus::ReinforcementLimit: return "Bewehrungsgrenze erreicht";
    case DesignStatus::GeometryLimit: return "Zu viele Punkte im Querschnitt";
    case DesignStatus::NotRun: return "Nachweis nicht ausgeführt";
    case DesignStatus::NoSection: return "Kein Querschnitt";
  }
  return "";
}

ShearRoutine ShearRoutineFor(int code, int memberKind) {
  ShearRoutine r;
  r.code = code;
  switch (code) {
    case 0: break;
    case 1:
    case 2:
    case 3:
    case 11:
    // Member kind 2 is a beam routine without minimum stirrups under the
    // annexes as well: running none would report a shear force above VRd,c as
    // needing no stirrups.
    case 12:
    case 13: r.slab = memberKind == 0; break;
    default: r.none = true; break;
  }
  return r;
}

CSPANNBETONBEMESSUNG::CSPANNBETONBEMESSUNG() {
  m_dirty = kMaxChecks;
  ClearBlocks();
}

void CSPANNBETONBEMESSUNG::ClearBlocks() {
  // Blocks above the highest check number written since the last clear are still clear.
  for (int i = 0; i <= m_dirty && i <= kMaxChecks; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    m_records[k] = CheckRecord{};
    m_shear[k].fill(0.0);
    m_crack[k].fill(0.0);
    m_crackMin[k].fill(0.0);
  }
  m_dirty = 0;
  m_status.fill(DesignStatus::NotRun);
  m_checksRun = 0;
}

void CSPANNBETONBEMESSUNG::SetParameters(const double factors[3], int variant) {
  for (int i = 0; i < 3; ++i) m_factors[i] = factors ? factors[i] : 1.0;
  m_variant = variant;
}

void CSPANNBETONBEMESSUNG::ClearInternalForces() {
  m_setCount = 0;
  m_forceType = 0;
  std::fill(std::begin(m_forces), std::end(m_forces), 0.0);
}

int CSPANNBETONBEMESSUNG::AddInternalForces(int type, const double values[6]) {
  if (m_setCount >= 1) return -1;
  m_forceType = type;
  for (int i = 0; i < 6; ++i) m_forces[i] = values ? values[i] : 0.0;
  m_setCount = 1;
  return m_setCount;
}

void CSPANNBETONBEMESSUNG::SetOptions(const int options[4]) {
  for (int i = 0; i < 4; ++i) m_options[i] = options ? options[i] : 0;
  m_checkCount = 0;
  m_checkKind = m_checkParam = m_checkGroup = 0;
}

int CSPANNBETONBEMESSUNG::SetChecks(int nSets, const int* flags, int stride, const int* params) {
  if (nSets < 1 || !flags) return m_checkCount;
  for (int s = 1; s <= nSets; ++s) {
    for (int f = 1; f <= 7; ++f) {
      if (flags[(s - 1) * stride + (f - 1)] == 0) continue;
      if (m_checkCount >= 1) continue;  // room for one entry
      m_checkKind = f;
      m_checkParam = params ? params[s - 1] : 0;
      m_checkGroup = s;
      ++m_checkCount;
    }
  }
  return m_checkCount;
}

DesignStatus CSPANNBETONBEMESSUNG::CheckStatus(int checkNo) const {
  if (checkNo < 1 || checkNo > kMaxChecks) return DesignStatus::NotRun;
  return m_status[static_cast<std::size_t>(checkNo)];
}

DesignStatus CSPANNBETONBEMESSUNG::GetResults(int block, double out[30]) const {
  const int n = block + 1;
  if (n < 1 || n > kMaxChecks) {
    for (int i = 0; i < 30; ++i) out[i] = 0.0;
    return DesignStatus::NotRun;
  }
  const auto& b = m_records[static_cast<std::size_t>(n)].block;
  for (int i = 0; i < 30; ++i) out[i] = b[static_cast<std::size_t>(i)];
  return m_status[static_cast<std::size_t>(n)];
}

const std::array<double, 30>& CSPANNBETONBEMESSUNG::ShearResults(int checkNo) const {
  return m_shear[static_cast<std::size_t>(std::clamp(checkNo, 0, kMaxChecks))];
}
const std::array<double, 10>& CSPANNBETONBEMESSUNG::CrackResults(int checkNo) const {
  return m_crack[static_cast<std::size_t>(std::clamp(checkNo, 0, kMaxChecks))];
}
const std::array<double, 3>& CSPANNBETONBEMESSUNG::CrackMinimumResults(int checkNo) const {
  return m_crackMin[static_cast<std::size_t>(std::clamp(checkNo, 0, kMaxChecks))];
}
void CSPANNBETONBEMESSUNG::SetCrackMinimumResults(int checkNo, const std::array<double, 3>& values) {
  if (checkNo >= 1 && checkNo <= kMaxChecks) m_crackMin[static_cast<std::size_t>(checkNo)] = values;
}
const CheckRecord& CSPANNBETONBEMESSUNG::Record(int checkNo) const {
  return m_records[static_cast<std::size_t>(std::clamp(checkNo, 0, kMaxChecks))];
}

// ---- section set-up -----------------------------------------------------------------------------

DesignStatus CSPANNBETONBEMESSUNG::SetzeQuerAusCq(const CQUERDATEN& q, double scale, double zmin) {
  m_sectionStatus = DesignStatus::InvalidSection;
  m_Nsb = 0;
  m_NeckF = std::clamp(q.m_Neck, 0, 20);
  m_NeckA = 0;
  for (int i = 0; i < 20; ++i) {
    m_YquerF[i] = i < m_NeckF ? q.m_YquerF[i] : 0.0;
    m_ZquerF[i] = i < m_NeckF ? q.m_ZquerF[i] : 0.0;
  }
  if (scale < 0) return m_sectionStatus;
  double u = 0;
  m_A[0] = PolygonAreaPerimeter(m_NeckF, m_YquerF, m_ZquerF, &u) * 0.0001;
  m_U[0] = u * 0.01;
  m_Aufb = 0;
  m_A[1] = m_U[1] = 0;
  m_Qtyp = q.m_Qtyp;

  m_Norm = q.m_Norm;
  m_BetGuete[0] = q.m_BetGuete;
  m_BetGuete[1] = q.m_StGuete;
  m_BuGuete = q.m_BuGuete;
  for (int i = 0; i < 16; ++i) m_Mass[i] = q.m_Mass[i];
  if (!db_) return m_sectionStatus = DesignStatus::MaterialError;
  const MaterialValue fcm = GetConcreteValue(*db_, m_Norm, m_BetGuete[0], kFcm, 1, 0, m_factors[0], m_variant);
  if (!fcm.ok()) {
    if (messages_)
      messages_->Add(fmt::format("Betongüte {}: {}", m_BetGuete[0], MaterialStatusText(fcm.status)));
    return m_sectionStatus = DesignStatus::MaterialError;
  }
  m_fcm = fcm.value;
  // Torsion core and shear line.
  m_NeckT = std::clamp(q.m_NeckT, 0, 20);
  for (int i = 0; i < m_NeckT; ++i) {
    m_YT[i] = q.m_YT[i];
    m_ZT[i] = q.m_ZT[i];
  }
  double ut = 0;
  m_coreArea = std::fabs(PolygonAreaPerimeter(m_NeckT, m_YT, m_ZT, &ut)) * 0.0001;
  m_corePerimeter = ut * 0.01;
  m_Tdicke = q.m_Tdicke;
  m_Schubtyp = q.m_Schubtyp;
  m_Opt1 = q.m_Opt1;
  m_Opt2 = q.m_Opt2;
  m_reducedStrut = q.m_Opt1 != 0;
  m_ctgtheta = q.m_ctgtheta;
  m_SchubWert = q.m_SchubWert;
  // Openings.
  m_Nausp = std::clamp(q.m_Nausp, 0, 5);
  for (int i = 0; i < m_Nausp; ++i) {
    m_AuspTyp[i] = q.m_AuspTyp[i];
    m_AuspNeck[i] = q.m_AuspNeck[i];
    for (int k = 0; k < 10; ++k)
      for (int c = 0; c < 2; ++c) m_AuspPkt[i][k][c] = q.m_AuspPkt[i][k][c];
  }
  DesignStatus st = SetzeQuer(q);
  if (st != DesignStatus::Ok) return m_sectionStatus = st;
  // Steel groups and single bars.
  m_Nsgr = std::clamp(q.m_Nsgr, 0, 20);
  for (int i = 0; i < m_Nsgr; ++i) {
    m_SgrStg[i] = q.m_SgrStg[i];
    m_SgrLage[i] = q.m_SgrLage[i];
    m_SgrFall[i] = q.m_SgrFall[i];
    m_SgrRichtung[i] = q.m_SgrRichtung[i];
    m_SgrAbst[i] = q.m_SgrAbst[i];
    m_SgrAs[i] = q.m_SgrAs[i];
    m_SgrRand[i] = q.m_SgrRand[i];
  }
  m_Nest = std::clamp(q.m_Nest, 0, 20);
  for (int i = 0; i < m_Nest; ++i) {
    m_EstY[i] = q.m_EstY[i];
    m_EstZ[i] = q.m_EstZ[i];
    m_EstAs[i] = q.m_EstAs[i];
    m_EstStg[i] = q.m_EstStg[i];
    m_EstLage[i] = q.m_EstLage[i];
  }
  st = SetzeSchlaffUm(scale, zmin);
  if (st != DesignStatus::Ok) return m_sectionStatus = st;
  // Time stages.
  m_Nzeit = std::clamp(q.m_Nzeit, 0, 20);
  m_Zement = q.m_Zement;
  for (int i = 0; i < m_Nzeit; ++i) {
    m_RH[i] = q.m_RH[i];
    m_tks[i] = q.m_tks[i];
    m_t0[i] = q.m_t0[i];
    m_ts[i] = q.m_ts[i];
    ComputeCreepShrinkage(i);
  }
  return m_sectionStatus = DesignStatus::Ok;
}

DesignStatus CSPANNBETONBEMESSUNG::SetzeQuer(const CQUERDATEN& q) {
  double y[24], z[24];
  int n = 0;
  int ns = 0;
  switch (q.m_Qtyp) {
    case 1: {
      if (q.m_Neck < 2) return DesignStatus::InvalidSection;
      n = RectangleOutline(q.m_Mass[0], q.m_Mass[1], 0, y, z);
      if (q.m_Neck >= 3 && q.m_Mass[2] > 0.01) {
        RectangleOutline(q.m_Mass[0], q.m_Mass[2], 0, m_YquerA, m_ZquerA);
        for (int i = 0; i < 4; ++i) m_ZquerA[i] -= q.m_Mass[1];
        ns = 4;
      }
      break;
    }
    case 2:
      if (q.m_Neck < 13) return DesignStatus::InvalidSection;
      FlangedOutlineA(q.m_Mass, 0, y, z, &n, m_YquerA, m_ZquerA, &ns);
      break;
    case 3:
      if (q.m_Neck < 1) return DesignStatus::InvalidSection;
      n = CircleByDiameter(q.m_Mass[0], y, z);
      break;
    case 5:
      if (q.m_Neck < 16) return DesignStatus::InvalidSection;
      FlangedOutlineB(q.m_Mass, 0, y, z, &n, m_YquerA, m_ZquerA, &ns);
      break;
    case 6:
      n = std::clamp(q.m_Neck, 0, 20);
      for (int i = 0; i < n; ++i) {
        y[i] = q.m_YquerF[i];
        z[i] = q.m_ZquerF[i];
      }
      break;
    default:
      // Types 0, 4, 7, above 7 and negative types have no outline generator.
      if (messages_) messages_->Add(fmt::format("Querschnittstyp {} kann nicht bemessen werden.", q.m_Qtyp));
      return DesignStatus::InvalidSection;
  }
  for (int i = 0; i < n; ++i)
    if (BadNumber(y[i]) || BadNumber(z[i])) return DesignStatus::InvalidSection;
  n = RemoveNearPoints(n, y, z);
  if (n > 20) n = 20;
  m_NeckF = n;
  for (int i = 0; i < n; ++i) {
    m_YquerF[i] = y[i];
    m_ZquerF[i] = z[i];
  }
  m_NeckA = ns;
  double u = 0;
  m_A[0] = PolygonAreaPerimeter(m_NeckF, m_YquerF, m_ZquerF, &u) * 0.0001;
  m_U[0] = u * 0.01;
  if (m_NeckF < 3 || std::fabs(m_A[0]) < 1e-10) {
    if (messages_) messages_->Add("Querschnitt ohne Fläche.");
    return DesignStatus::InvalidSection;
  }
  for (int i = 0; i < m_Nausp; ++i) {
    const int k = OpeningPolygon(m_AuspTyp[i], m_AuspNeck[i], m_AuspPkt[i], m_NeckF, m_YquerF, m_ZquerF,
                                 m_AuspY[i], m_AuspZ[i]);
    if (k < 0) return DesignStatus::InvalidSection;
    m_AuspN[i] = k;
  }
  return DesignStatus::Ok;
}

DesignStatus CSPANNBETONBEMESSUNG::SetzeSchlaffUm(double scale, double zmin) {
  m_steelGrades = GetSteelGradeCount(*db_, m_Norm, messages_);
  std::fill(std::begin(m_gradeUsed), std::end(m_gradeUsed), -1);
  std::fill(std::begin(m_Sb_Schlaff), std::end(m_Sb_Schlaff), -1);
  m_Nsb = 0;
  if (scale == 0.0 || BadNumber(scale)) scale = 1.0;
  const bool explicitZmin = !(zmin == 0.0 || BadNumber(zmin));
  if (!explicitZmin) {
    zmin = 1e30;
    for (int i = 0; i < m_NeckF; ++i) zmin = std::min(zmin, m_ZquerF[i]);
  }
  const int side = m_A[0] < 0 ? -1 : 1;
  auto gradeOk = [&](int g) {
    if (g >= 0 && g < m_steelGrades) return true;
    if (messages_) messages_->Add(fmt::format("Stahlgüte {}: {}", g, MaterialStatusText(MaterialStatus::GradeOutOfRange)));
    return false;
  };
  auto add = [&](double a, double y, double z, int grade, int kind) {
    m_Sb_A[m_Nsb] = a;
    m_Sb_Y[m_Nsb] = y;
    m_Sb_Z[m_Nsb] = z;
    m_Sb_Stg[m_Nsb] = grade;
    m_Sb_Schlaff[m_Nsb] = kind;
    ++m_Nsb;
  };
  for (int i = 0; i < m_Nsgr; ++i) {
    if (!(m_SgrAs[i] >= 0.1)) continue;
    if (i >= m_NeckF) continue;  // no such edge
    const int p = i, q = (i + 1) % m_NeckF;
    double sy, sz, ey, ez, dy, dz;
    const int n = TrafoKante(m_YquerF[p], m_ZquerF[p], m_YquerF[q], m_ZquerF[q], m_SgrRichtung[i], m_SgrRand[i],
                             m_SgrAbst[i], side, &sy, &sz, &ey, &ez, &dy, &dz);
    if (n < 0) continue;
    const int grade = m_SgrStg[i];
    if (!gradeOk(grade)) return DesignStatus::MaterialError;
    m_gradeUsed[grade] = 1;
    const int kind = m_SgrLage[i];
    if (explicitZmin && (kind == 1 || kind == 2)) {
      const double zz = kind == 1 ? -m_SgrRand[i] : zmin + m_SgrRand[i];
      sz = ez = zz;
      dz = 0.0;
    }
    const double A = m_SgrAs[i];
    switch (m_SgrFall[i]) {
      case 0:
        if (m_Nsb + 1 <= kMaxBars) add(A, sy, sz, grade, kind);
        break;
      case 1:
        if (m_Nsb + 1 <= kMaxBars) add(A, (sy + ey) / 2, (sz + ez) / 2, grade, kind);
        break;
      case 2:
        if (m_Nsb + 1 <= kMaxBars) add(A, ey, ez, grade, kind);
        break;
      case 3:
        if (m_Nsb + 2 <= kMaxBars) {
          add(A / 2, sy, sz, grade, kind);
          add(A / 2, ey, ez, grade, kind);
        }
        break;
      case 4:
        if (n > 0 && m_Nsb + n <= kMaxBars)
          for (int k = 0; k < n; ++k) add(A / n, sy + k * dy, sz + k * dz, grade, kind);
        break;
      default: break;
    }
  }
  for (int i = 0; i < m_Nest; ++i) {
    if (!(m_EstAs[i] >= 0.1)) continue;
    if (m_Nsb >= kMaxBars) {
      if (messages_) messages_->Add("zu viele Einzelstäbe");
      break;
    }
    if (!gradeOk(m_EstStg[i])) return DesignStatus::MaterialError;
    m_gradeUsed[m_EstStg[i]] = 1;
    add(scale * m_EstAs[i], m_EstY[i], m_EstZ[i], m_EstStg[i], m_EstLage[i]);
  }
  for (int i = 0; i < m_Nsb; ++i) m_Sb_A[i] *= 0.0001;
  return DesignStatus::Ok;
}

// ---- creep and shrinkage ----------------------------------------------------------------------------

int CSPANNBETONBEMESSUNG::ComputeCreepShrinkage(int stage) {
  if (stage < 0 || stage >= 20) return 0;
  double& phi = m_Phit[stage];
  double& eps = m_Epst[stage];
  phi = eps = 0.0;
  const double t = m_tks[stage], t0 = m_t0[stage], ts = m_ts[stage];
  if (m_Norm == 1) {
    if (!(t >= 1.0) || !(m_U[0] > 0) || !(m_fcm > 0)) return 0;
    const double h0 = 2.0 * std::fabs(m_A[0]) / m_U[0] * 1000.0;
    const double RH = m_RH[stage];
    const double fcm = m_fcm;
    // Cement class SL (0), N/R (1), RS (2) of DIN 1045-1.
    static const double alphaAs[3] = {800, 700, 600};
    static const double alphaDs1[3] = {3, 4, 6};
    static const double alphaDs2[3] = {0.13, 0.12, 0.12};
    const int c = std::clamp(m_Zement, 0, 2);
    if (t > t0 && t0 > 0) {
      // Above fcm = 35 MPa the strength enters φRH and βH (α1, α2, α3); the cement
      // class shifts the age at loading in β(t0) (α = -1, 0, +1 for SL, N/R, RS).
      const double a1 = fcm > 35.0 ? std::pow(35.0 / fcm, 0.7) : 1.0;
      const double a2 = fcm > 35.0 ? std::pow(35.0 / fcm, 0.2) : 1.0;
      const double a3 = fcm > 35.0 ? std::sqrt(35.0 / fcm) : 1.0;
      const double t0adj = std::max(t0 * std::pow(9.0 / (2.0 + std::pow(t0, 1.2)) + 1.0, c - 1), 0.5);
      const double phiRH = (1.0 + (1.0 - RH * 0.01) / (0.1 * std::cbrt(h0)) * a1) * a2;
      const double betaFcm = 16.8 / std::sqrt(fcm);
      const double betaT0 = 1.0 / (0.1 + std::pow(t0adj, 0.2));
      const double betaH = std::min(1.5 * (1.0 + std::pow(0.012 * RH, 18.0)) * h0 + 250.0 * a3, 1500.0 * a3);
      const double betaC = std::pow((t - t0) / (betaH + t - t0), 0.3);
      phi = phiRH * betaFcm * betaT0 * betaC;
    }
    const double epsAs = (1.0 - std::exp(-0.2 * std::sqrt(t))) *
                         (-alphaAs[c] * std::pow((fcm / 10.0) / (6.0 + fcm / 10.0), 2.5) * 0.1);
    double epsDs = 0.0;
    if (t > ts) {
      const double betaS1 = std::min(std::pow(35.0 / fcm, 0.1), 1.0);
      const double betaRH = RH < 99.0 * betaS1 ? -1.55 * (1.0 - std::pow(RH / 100.0, 3.0)) : 0.25;
      const double betaDs = std::sqrt((t - ts) / (0.035 * h0 * h0 + t - ts));
      epsDs = betaDs * (220.0 + 110.0 * alphaDs1[c]) * std::exp(-alphaDs2[c] * 0.1 * fcm) * 0.1 * betaRH;
    }
    eps = epsAs + epsDs;
    return 0;
  }
  if (m_Norm == 0) {
    static const double kEf[4] = {30, 5, 1.5, 1.0};
    static const double phiF0[4] = {0.8, 1.3, 2.0, 2.7};
    static const double epsS0[4] = {10, -13, -32, -46};
    static const double ages[21] = {1,   2,   4,   6,   8,    10,   20,   40,   60,   80,  100,
                                    200, 400, 600, 800, 1000, 2000, 4000, 6000, 8000, 10000};
    static const double kv[21] = {0.3,  0.32, 0.34, 0.36, 0.38, 0.4,  0.46, 0.53, 0.6, 0.65, 0.7,
                                  0.82, 0.92, 0.96, 0.98, 0.99, 1.0,  1.0,  1.0,  1.0, 1.0};
    static const double defs[6] = {5, 10, 20, 40, 80, 160};
    static const double ks[6][21] = {
        {0.16, 0.21, 0.3, 0.35, 0.4, 0.43, 0.58, 0.72, 0.82, 0.88, 0.91, 1.02, 1.11, 1.14, 1.16, 1.18, 1.19, 1.2, 1.2,
         1.2, 1.2},
        {0.07, 0.09, 0.12, 0.18, 0.21, 0.24, 0.35, 0.48, 0.55, 0.62, 0.67, 0.8, 0.9, 0.93, 0.96, 0.98, 1.02, 1.04, 1.05,
         1.05, 1.05},
        {0.05, 0.051, 0.06, 0.08, 0.1, 0.11, 0.19, 0.26, 0.3, 0.35, 0.39, 0.5, 0.64, 0.71, 0.75, 0.78, 0.83, 0.88, 0.89,
         0.9, 0.9},
        {0.05, 0.051, 0.052, 0.053, 0.054, 0.06, 0.08, 0.11, 0.15, 0.18, 0.2, 0.29, 0.4, 0.48, 0.55, 0.59, 0.7, 0.78,
         0.79, 0.79, 0.8},
        {0.05, 0.0505, 0.051, 0.0515, 0.052, 0.0525, 0.053, 0.055, 0.06, 0.07, 0.08, 0.12, 0.2, 0.25, 0.29, 0.35, 0.5,
         0.68, 0.7, 0.73, 0.75},
        {0.05, 0.0505, 0.051, 0.0515, 0.052, 0.0525, 0.053, 0.0535, 0.054, 0.0545, 0.056, 0.07, 0.09, 0.11, 0.15,
         0.19, 0.3, 0.48, 0.55, 0.6, 0.7}};
    static const double kfAxis[3][14] = {
        {1, 2, 3, 5, 10, 30, 50, 100, 300, 500, 1000, 3000, 5000, 10000},
        {0, 1, 2, 4, 8, 20, 40, 80, 200, 400, 800, 2000, 4000, 8000},
        {0, 3, 5, 10, 30, 50, 100, 200, 500, 1000, 3000, 5000, 10000, 30000}};
    static const double kf[6][14] = {
        {0.18, 0.25, 0.38, 0.52, 0.7, 0.98, 1.22, 1.4, 1.62, 1.72, 1.79, 1.83, 1.84, 1.85},
        {0.16, 0.23, 0.34, 0.45, 0.6, 0.82, 1.05, 1.22, 1.42, 1.53, 1.6, 1.68, 1.69, 1.7},
        {0.14, 0.21, 0.3, 0.38, 0.5, 0.7, 0.86, 1.01, 1.2, 1.35, 1.42, 1.52, 1.54, 1.55},
        {0.13, 0.19, 0.26, 0.31, 0.42, 0.55, 0.69, 0.8, 0.98, 1.11, 1.22, 1.35, 1.38, 1.4},
        {0.12, 0.18, 0.23, 0.26, 0.35, 0.45, 0.52, 0.6, 0.75, 0.9, 1.0, 1.18, 1.24, 1.25},
        {0.1, 0.17, 0.19, 0.23, 0.28, 0.32, 0.38, 0.43, 0.58, 0.7, 0.83, 1.0, 1.09, 1.12}};
    const int cls = std::clamp(m_exposure, 0, 3);
    const double def = (m_U[0] > 0) ? std::max(5.0, kEf[cls] * 200.0 * std::fabs(m_A[0]) / m_U[0]) : 5.0;
    // A curve family at d_ef: the two neighbouring curves interpolated linearly.
    auto curve = [&](auto const& rows, const double* axis, int nAxis, double age) {
      if (def <= defs[0]) return InterpolateTable(rows[0], axis, nAxis, age);
      if (def >= defs[5]) return InterpolateTable(rows[5], axis, nAxis, age);
      int k = 0;
      while (k < 4 && def > defs[k + 1]) ++k;
      const double a = InterpolateTable(rows[k], axis, nAxis, age);
      const double b = InterpolateTable(rows[k + 1], axis, nAxis, age);
      return a + (b - a) * (def - defs[k]) / (defs[k + 1] - defs[k]);
    };
    const int kk = m_cementKind == 1 ? 0 : (m_cementKind == 2 ? 1 : 2);
    const double dt = t - t0;
    const double kvv = dt > 9999.0 ? 1.0 : InterpolateTable(kv, ages, 21, dt);
    phi = phiF0[cls] * (curve(kf, kfAxis[kk], 14, t) - curve(kf, kfAxis[kk], 14, t0)) + 0.4 * kvv * m_creepFactor;
    eps = epsS0[cls] * (curve(ks, ages, 21, t) - curve(ks, ages, 21, t0));
    return 0;
  }
  return 0;  // other codes: no creep and no shrinkage
}

// ---- materials and geometry for the engine ----------------------------------------------------------

DesignStatus CSPANNBETONBEMESSUNG::SetupMaterials(int part, int /*mode*/, int stage, int /*loadCase*/,
                                                 int materialFlag) {
  if (m_sectionStatus != DesignStatus::Ok) return m_sectionStatus;
  if (!db_) return DesignStatus::MaterialError;
  m_stb.SetMaterial(-1, nullptr);
  ConcreteLaw cl;
  MaterialStatus ms = GetConcreteLaw(*db_, m_Norm, 0, 0, 1, m_BetGuete[0], cl, m_factors[0], m_variant);
  if (ms != MaterialStatus::Ok) {
    if (messages_) messages_->Add(fmt::format("Betongüte {}: {}", m_BetGuete[0], MaterialStatusText(ms)));
    return DesignStatus::MaterialError;
  }
  double e1 = -std::fabs(cl.eps1), e2 = -std::fabs(cl.eps2);
  double pre = 0.0;
  if (stage >= 0 && stage < m_Nzeit) {
    e1 *= 1.0 + m_Phit[stage];
    e2 *= 1.0 + m_Phit[stage];
    pre = -m_Epst[stage] * 0.01;
  }
  double et = -0.95 * e1;
  if (et > 2.0) et = 1.99;
  if (materialFlag) et = 0.0;
  if (!(cl.fcd > 0) || e1 == 0.0 || e2 == 0.0) {
    if (messages_) messages_->Add(fmt::format("Betongüte {}: unvollständige Materialwerte", m_BetGuete[0]));
    return DesignStatus::MaterialError;
  }
  const double cv[7] = {cl.fcd, e1, e2, pre, et, cl.exponent, cl.modulus};
  m_stb.SetMaterial(1, cv);
  int mat = 1;
  (void)part;  // a second concrete part is never built here
  std::fill(std::begin(m_gradeMat), std::end(m_gradeMat), 0);
  for (int g = 0; g < m_steelGrades; ++g) {
    if (m_gradeUsed[g] != 1) continue;
    SteelLaw sl;
    ms = GetSteelLaw(*db_, m_Norm, g, sl, m_factors[1], m_variant);
    if (ms != MaterialStatus::Ok || !(sl.fyd > 0) || sl.epsYield == 0.0) {
      if (messages_)
        messages_->Add(fmt::format("Stahlgüte {}: {}", g,
                                   ms != MaterialStatus::Ok ? MaterialStatusText(ms) : "unvollständige Materialwerte"));
      return DesignStatus::MaterialError;
    }
    if (mat >= kMaxMaterials) return DesignStatus::MaterialError;
    ++mat;
    const double sv[7] = {sl.fyd, sl.epsYield, 25.0, 0.0, -sl.epsYield, 1.0, 0.0};
    m_stb.SetMaterial(mat, sv);
    m_gradeMat[g] = mat;
  }
  if (m_stb.SetMaterial(-2, nullptr) != 0) {
    // A section without any steel cannot be designed for bending.
    return DesignStatus::NoDesignGroup;
  }
  // Geometry: the outline, the openings as holes, each bar as a part of one point.
  const double polyMark[1] = {-1e9};
  int partNo = 1;
  double oy[20], oz[20];
  const bool negative = m_A[0] < 0;
  for (int i = 0; i < m_NeckF; ++i) {
    const int k = negative ? m_NeckF - 1 - i : i;
    oy[i] = m_YquerF[k];
    oz[i] = m_ZquerF[k];
  }
  if (m_stb.AddPart(partNo++, m_NeckF, 1, -1, oy, oz, polyMark, -1) != 0) return DesignStatus::GeometryLimit;
  for (int h = 0; h < m_Nausp; ++h) {
    const int n = m_AuspN[h];
    double hy[20], hz[20];
    for (int i = 0; i < n; ++i) {
      hy[i] = m_AuspY[h][i];
      hz[i] = m_AuspZ[h][i];
    }
    // A hole runs against the outline.
    if (PolygonAreaPerimeter(n, hy, hz, nullptr) > 0) {
      std::reverse(hy, hy + n);
      std::reverse(hz, hz + n);
    }
    if (m_stb.AddPart(partNo++, n, 1, -1, hy, hz, polyMark, -1) != 0) return DesignStatus::GeometryLimit;
  }
  for (int b = 0; b < m_Nsb; ++b) {
    const int g = m_Sb_Stg[b];
    const int m = (g >= 0 && g < kMaxSteelGrades) ? m_gradeMat[g] : 0;
    if (m == 0) return DesignStatus::MaterialError;
    const double y[1] = {m_Sb_Y[b]}, z[1] = {m_Sb_Z[b]}, a[1] = {m_Sb_A[b]};
    const int kind = m_Sb_Schlaff[b];
    if (m_stb.AddPart(partNo++, 1, m, 1, y, z, a, (kind == 1 || kind == 2) ? kind : 0) != 0)
      return DesignStatus::GeometryLimit;
  }
  m_stb.SetNorm(m_Norm);
  m_stb.SetSectionType(m_Qtyp);
  m_stb.SetCovers(m_axisUpper, m_axisLower);
  m_stb.SetCreepOutline(m_NeckF, m_YquerF, m_ZquerF);
  return DesignStatus::Ok;
}

// ---- the run ----------------------------------------------------------------------------------------------

bool CSPANNBETONBEMESSUNG::RaiseReinforcement(int side) {
  if (side < 0 || side > 2) return false;
  const double fl = (side == 0 || side == 2) ? 1.02 : 1.0;
  const double fu = (side == 1 || side == 2) ? 1.02 : 1.0;
  bool raised = false;
  for (int b = 0; b < m_Nsb; ++b) {
    if (m_Sb_Schlaff[b] == 1 && fl > 1.0 && m_Sb_A[b] > 0) {
      m_Sb_A[b] *= fl;
      raised = true;
    }
    if (m_Sb_Schlaff[b] == 2 && fu > 1.0 && m_Sb_A[b] > 0) {
      m_Sb_A[b] *= fu;
      raised = true;
    }
  }
  // A side without bars cannot be raised: without this the caller would repeat
  // the same failing run for ever.
  if (!raised) return false;
  double sum = 0;
  for (int b = 0; b < m_Nsb; ++b)
    if (m_Sb_Schlaff[b] == 1 || m_Sb_Schlaff[b] == 2) sum += m_Sb_A[b];
  return !(sum > 0.1 * std::fabs(m_A[0]));
}

void CSPANNBETONBEMESSUNG::BarSums(double* lower, double* upper) const {
  double l = 0, u = 0;
  for (int b = 0; b < m_Nsb; ++b) {
    if (m_Sb_Schlaff[b] == 1) l += m_Sb_A[b];
    if (m_Sb_Schlaff[b] == 2) u += m_Sb_A[b];
  }
  if (lower) *lower = l * 10000.0;
  if (upper) *upper = u * 10000.0;
}

void CSPANNBETONBEMESSUNG::SearchResults(double value, int checkNo, int /*slot*/) {
  if (checkNo < 1 || checkNo > kMaxChecks) return;
  CheckRecord& r = m_records[static_cast<std::size_t>(checkNo)];
  r = CheckRecord{};
  r.value = value;
  r.nPoints = m_stb.m_npkt;
  const int nParts = m_stb.m_nqgr;
  double cmax = -1e10, cmin = 1e10, smax = -1e10, smin = 1e10;
  int tendons = 0;
  for (int i = 1; i <= nParts && i <= kMaxParts; ++i) {
    const int kind = m_stb.m_btypgr[i];
    int first = 0;
    const int cnt = m_stb.FindPart(kind, &first, i);
    r.groupIndex[i - 1] = first;
    r.groupKind[i - 1] = kind;
    r.groupCount[i - 1] = std::max(cnt, 0);
    if (!((kind != 0 || first > 0) && cnt > 0)) continue;
    r.groupFlags[i - 1] = 1;
    for (int k = 0; k < cnt; ++k) {
      const int p = first + k;
      if (p < 0 || p >= kMaxPoints) continue;
      const double s = m_stb.m_sig[p + 1] * 0.001;
      r.sig[p] = s;
      r.eps[p] = m_stb.m_eps[p + 1];
      if (kind == -1) {
        cmax = std::max(cmax, s);
        cmin = std::min(cmin, s);
      } else if (kind == 1) {
        smax = std::max(smax, s);
        smin = std::min(smin, s);
      } else if (kind == 3 && tendons < 10) {
        r.tendon[tendons++] = s;
      }
    }
  }
  r.block = m_stb.Results();
  const bool reversed = m_working[4] < 0;  // first bending moment of the set
  r.extremes[0] = reversed ? cmin : cmax;
  r.extremes[1] = reversed ? cmax : cmin;
  r.extremes[2] = reversed ? smin : smax;
  r.extremes[3] = reversed ? smax : smin;
  r.tendonCount = tendons + 0.1;
  r.extra[0] = m_stb.m_lever;
  r.extra[1] = m_stb.m_b0;
}

DesignStatus CSPANNBETONBEMESSUNG::RunConcreteDesign() {
  ClearBlocks();
  if (m_sectionStatus != DesignStatus::Ok) return m_sectionStatus;
  if (m_checkCount < 1) return DesignStatus::Ok;
  m_stb.SetNorm(m_Norm);
  m_stb.m_druckbew = m_options[3];
  m_stb.SetConcreteGrade(m_BetGuete[0], 0.0);
  m_stb.m_xdLimit = 0.0;
  if (db_ && m_Norm != 0) {
    const MaterialValue fck = GetConcreteValue(*db_, m_Norm, m_BetGuete[0], kFck, 1, 0, 1.0, 0);
    if (fck.ok()) m_stb.m_xdLimit = NeutralAxisLimit(m_Norm, fck.value);
  }
  // Edge data of the reinforcement: the last lower and the last upper group.
  m_axisLower = m_axisUpper = m_reducedLower = m_reducedUpper = 0;
  for (int i = 0; i < m_Nsgr; ++i) {
    const double d = db_ ? GetBarDiameter(*db_, m_SgrStg[i], 0, 1) : 0.0;
    if (m_SgrLage[i] == 1) {
      m_axisLower = m_SgrRand[i];
      m_reducedLower = m_SgrRand[i] - d / 2.0;
    } else if (m_SgrLage[i] == 2) {
      m_axisUpper = m_SgrRand[i];
      m_reducedUpper = m_SgrRand[i] - d / 2.0;
    }
  }
  m_webWidth = 0.0;
  if (m_Qtyp == 2 && m_NeckF > 0)
    m_webWidth = (m_YquerF[m_NeckF - 1] - m_YquerF[0] - 2.0 * m_reducedLower) * 0.01;
  // Every check sets up the materials and the geometry with its own flag.
  m_layout = -2;
  DesignStatus last = DesignStatus::Ok;
  int checkNo = 0;
  for (int e = 0; e < m_checkCount; ++e) {
    const int kind = m_checkKind;
    if (kind < 1 || kind > 7) continue;
    ++checkNo;
    m_dirty = std::max(m_dirty, checkNo);
    const std::size_t cn = static_cast<std::size_t>(checkNo);
    for (int i = 0; i < 6; ++i) m_working[i] = (m_checkGroup >= 1 && m_checkGroup <= m_setCount) ? m_forces[i] : 0.0;
    const KindInfo& info = kKinds[kind];
    DesignStatus result = DesignStatus::Ok;
    int raises = 0;
    for (;;) {
      result = SetupMaterials(0, -1, -1, -1, info.materialFlag);
      if (result != DesignStatus::Ok) break;
      const double input[7] = {m_working[0], m_working[1], m_working[2], m_working[3],
                               m_working[4], m_working[5], m_Norm == 0 ? 0.0 : 1.0};
      m_stb.m_minmue = 0.8;
      m_stb.m_maxmue = 10.0;
      if (kind == 6) {
        m_crackBefore.fill(0.0);
        if (steps_) steps_->CrackWidthBefore(*this, m_crackBefore);
      }
      const int options[4] = {1, 0, 0, m_BetGuete[0]};
      result = FromEngine(m_stb.DesignBiaxialSection(info.engineType, options, input));
      if (result == DesignStatus::Ok) break;
      // Only a section that cannot carry the forces is helped by more steel.
      if (kind == 7 || result != DesignStatus::LimitExceeded) break;
      // 400 steps of 2 % multiply the steel by 2750: more than any section takes.
      if (++raises > kMaxRaises || !RaiseReinforcement(m_stb.ShortSide())) {
        result = DesignStatus::ReinforcementLimit;
        break;
      }
    }
    last = result;
    m_status[cn] = result;
    if (result != DesignStatus::Ok) continue;
    SearchResults(m_checkParam, checkNo, 0);
    if (info.engineType == 4) {
      m_stb.AsBewehrung(m_lastPattern, m_lastAs);
      if (m_layout == -2)
        m_layout = m_lastPattern;
      else if (m_layout >= 0 && m_layout != m_lastPattern)
        m_layout = 0;
      if (trace_) trace_->Printf("As[0] = %e As[1] = %e\n", m_lastAs[0], m_lastAs[1]);
    }
    if (kind == 2) {
      m_shear[cn].fill(0.0);
      const ShearRoutine routine = ShearRoutineFor(m_Norm, m_Schubtyp);
      if (steps_ && !routine.none) steps_->Shear(*this, checkNo, routine, m_shear[cn]);
    }
    if ((kind == 5 || kind == 6) && steps_) {
      m_crack[cn].fill(0.0);
      steps_->CrackControl(*this, checkNo, m_crack[cn]);
    }
  }
  m_checksRun = checkNo;
  return last;
}

// ---- session -------------------------------------------------------------------------------------------

CDesignSession::CDesignSession(const MaterialCatalog& db) : steps_(std::make_unique<LibraryCheckSteps>()) {
  cBem.SetCatalog(&db);
  cBem.SetMessages(&messages);
  cBem.SetTrace(&trace);
  cBem.SetCheckSteps(steps_.get());
}

CDesignSession::~CDesignSession() = default;

RecordStatus CDesignSession::ReadSection(RecordStream& stream, int& lowerCount, int& upperCount) {
  stream.Rewind();
  const RecordStatus st = cQ.ExchangeSectionRecord(&stream, 1, lowerCount, upperCount);
  if (st != RecordStatus::Ok) cBem.InvalidateSection();
  return st;
}

}  // namespace grum::concrete
