#include "concrete/crack.h"

#include <algorithm>
#include <cmath>

#include "concrete/tables.h"

namespace grum::concrete {

namespace {

// Steel-stress abscissa of every table (MN/m²).
const double kSigma[8] = {160, 200, 240, 280, 320, 360, 400, 450};
// Limit diameters ds* (mm) per crack class 0, 1, 2 (wk = 0.2, 0.3, 0.4 mm).
// DIN 1045-1 Table 20.
const double kDsDin[3][8] = {{28, 18, 13, 9, 7, 6, 5, 4}, {42, 28, 19, 14, 11, 8, 7, 5}, {56, 36, 25, 18, 14, 11, 9, 7}};
// EN 1992-1-1 Table 7.2N (no value for wk = 0.2 at 450: 0).
const double kDsEc2[3][8] = {{25, 16, 12, 8, 6, 5, 4, 0}, {32, 25, 16, 12, 10, 8, 6, 5}, {40, 32, 20, 16, 12, 10, 8, 6}};
// DIN EN 1992-1-1/NA Table 7.2DE.
const double kDsNaDe[3][8] = {{27, 17, 12, 9, 7, 5, 4, 3}, {41, 26, 18, 13, 10, 8, 7, 5}, {54, 35, 24, 18, 14, 11, 9, 7}};
// Maximum bar spacings (mm), EN 1992-1-1 Table 7.3N and DIN 1045-1 Table 21;
// the last stress with a spacing per class.
const double kSpacing[3][8] = {{200, 150, 100, 50, 0, 0, 0, 0}, {300, 250, 200, 150, 100, 50, 0, 0},
                               {300, 300, 250, 200, 150, 100, 0, 0}};
const int kLastSpacing[3] = {3, 5, 5};

const double (*DiameterTable(int code))[8] {
  switch (code) {
    case 1: return kDsDin;
    case 11: return kDsNaDe;
    case 2:
    case 12:
    case 13: return kDsEc2;
    default: return nullptr;
  }
}

// k of the non-uniform self-equilibrating stresses: 0.8 .. 0.5 (DIN 1045-1) or
// 1.0 .. 0.65 (EN 1992-1-1 7.3.2 (2)) between 0.3 and 0.8 m.
double FactorK(double h, bool din) {
  const double hi = din ? 0.8 : 1.0, lo = din ? 0.5 : 0.65;
  if (h <= 0.3) return hi;
  if (h >= 0.8) return lo;
  return hi - (hi - lo) * (h - 0.3) / 0.5;
}

// One face of the tabulated check: 0 holds, -1 fails; the spacing limit and the
// limit diameter go out.
int CheckFace(const CrackInput& in, const double* ds, int cls, double sigma, double s, double d, double dc, double kc,
              double& sLim, double& dsLim) {
  const double* sp = kSpacing[cls];
  if (sigma > kSigma[kLastSpacing[cls]]) return -1;
  sLim = InterpolateTable(sp, kSigma, 8, sigma);
  const double dsStar = InterpolateTable(ds, kSigma, 8, sigma);
  const double hcr = std::fabs(in.Ac > 0 ? (in.code == 2 ? in.actSection : in.actDriver) / in.Ac * in.h : 0.0);
  const double lever = std::max(dc, 1e-9);
  if (in.code == 1 || in.code == 11) {
    // DIN 1045-1 (131), fct,0 = 3.0; DIN EN 1992-1-1/NA (7.7.1DE), fct,0 = 2.9.
    const bool din = in.code == 1;
    const double fct0 = din ? 3.0 : 2.9;
    dsLim = dsStar * std::max(in.fctEff / fct0, kc * FactorK(in.h, din) * hcr / (4.0 * lever) * in.fctEff / fct0);
  } else {
    // EN 1992-1-1 (7.6N), also for variants 12 and 13.
    dsLim = dsStar * kc * hcr / (2.0 * lever) * in.fctEff / 2.9;
  }
  // Variants 12 and 13: both rules must hold, with the spacing as given.
  if (in.code == 12 || in.code == 13) return (s > sLim || d > dsLim) ? -1 : 0;
  return (d > dsLim && std::min(s, sp[0]) > sLim) ? -1 : 0;
}

// The alternative DIN 1045-1 routine for one face.
int CheckFaceAlternative(const CrackInput& in, int cls, double sigma, double s, double d, double dc, double kc,
                         double& sAllowed, double& dsLim) {
  if (sigma > kSigma[kLastSpacing[cls]]) return -1;
  const double sLim = InterpolateTable(kSpacing[cls], kSigma, 8, sigma);
  const double dsStar = InterpolateTable(kDsDin[cls], kSigma, 8, sigma);
  const double hcr = std::fabs(in.Ac > 0 ? in.actDriver / in.Ac * in.h : 0.0);
  const double lever = std::max(dc, 1e-9);
  const double factor =
      std::max(in.fctEff / 3.0, kc * FactorK(in.h, true) * hcr / (4.0 * lever) * in.fctEff / 3.0);
  sAllowed = sLim * factor;
  dsLim = in.fctEff > 0 ? dsStar * 3.0 / in.fctEff : 0.0;
  return (d > dsLim && s > sAllowed) ? -1 : 0;
}

int AlternativeDinCheck(const CrackInput& in, CrackRecord& r) {
  const int cls = in.crackClass;
  if (in.reducedStrut && cls == 2) return -2;  // no tables for this case
  const double sigmaC = in.Ac > 0 ? in.N * 0.001 / in.Ac : 0.0;
  const double kc = CrackKc(sigmaC, in.h, in.fctEff);
  const int first = in.face == kFaceBottom ? kFaceBottom : kFaceTop;
  double sAllowed = 0, dsLim = 0;
  if (CheckFaceAlternative(in, cls, in.sigmaS, in.spacingMm[first], in.diameterMm[first], in.centroid[first], kc,
                           sAllowed, dsLim) != 0)
    return -1;
  r[0] = in.sigmaS;
  r[1] = sAllowed;
  r[3] = in.face + 0.1;
  r[5] = in.maxStress;
  r[6] = dsLim;
  if (in.face == kFaceBoth) {
    if (CheckFaceAlternative(in, cls, in.sigmaSBottom, in.spacingMm[kFaceBottom], in.diameterMm[kFaceBottom],
                             in.centroid[kFaceBottom], kc, sAllowed, dsLim) != 0)
      return -1;
    r[7] = in.sigmaSBottom;
    r[8] = sAllowed;
    r[9] = dsLim;
  }
  return 0;
}

int SiaCheck(const CrackInput& in, CrackRecord& r) {
  static const double kS1[6] = {255, 291, 327, 363, 399, 435}, kA1[6] = {300, 250, 210, 180, 150, 130};
  static const double kS2[6] = {135, 195, 255, 315, 375, 435}, kA2[6] = {300, 200, 120, 80, 65, 55};
  auto face = [&](double sigma, double s, double& allowed) {
    if (sigma > 435.0) return -1;
    if (in.crackClass == 0) {
      allowed = 300.0;
    } else {
      const double* st = in.crackClass == 1 ? kS1 : kS2;
      const double* sa = in.crackClass == 1 ? kA1 : kA2;
      allowed = sigma < st[0] ? 300.0 : InterpolateTable(sa, st, 6, sigma);
    }
    return s > allowed ? -1 : 0;
  };
  const int first = in.face == kFaceBottom ? kFaceBottom : kFaceTop;
  double allowed = 0;
  if (face(in.sigmaS, in.spacingMm[first], allowed) != 0) return -1;
  r[0] = in.sigmaS;
  r[1] = allowed;
  r[2] = in.fsd;
  r[3] = in.face + 0.1;
  r[4] = in.crackClass;
  r[5] = in.maxStress;
  r[6] = 32.0;
  if (in.face == kFaceBoth) {
    double allowedBottom = 0;
    if (face(in.sigmaSBottom, in.spacingMm[kFaceBottom], allowedBottom) != 0) return -1;
    r[7] = in.sigmaSBottom;
    r[8] = allowedBottom;
    r[9] = 32.0;
  }
  return 0;
}

}  // namespace

double CrackKc(double sigmaC, double h, double fctEff) {
  if (!(fctEff > 0)) return 0.4;
  const double hStar = std::min(h, 1.0);
  const double k1 = sigmaC <= 0.0 ? 1.5 * h / std::max(hStar, 1e-9) : 2.0 / 3.0;
  double kc = 0.4 * (1.0 + sigmaC / (k1 * fctEff));
  kc = std::min(kc, 1.0);
  if (kc < 0.0) kc = 0.4;
  return kc;
}

int CrackWidthCheck(const CrackInput& in, CrackRecord& r) {
  r.fill(0.0);
  if (in.crackClass < 0 || in.crackClass > 2) return -2;
  if (in.code == 3) {
    const int rc = SiaCheck(in, r);
    if (rc != 0) r.fill(0.0);
    return rc;
  }
  if (in.code == 1 && in.alternative) {
    const int rc = AlternativeDinCheck(in, r);
    if (rc != 0) r.fill(0.0);
    return rc;
  }
  const double (*ds)[8] = DiameterTable(in.code);
  if (!ds) return -2;
  const int cls = in.crackClass;
  const double sigmaC = in.Ac > 0 ? in.N * 0.001 / in.Ac : 0.0;
  const double kc = CrackKc(sigmaC, in.h, in.fctEff);
  const int first = in.face == kFaceBottom ? kFaceBottom : kFaceTop;
  double sLim = 0, dsLim = 0;
  if (CheckFace(in, ds[cls], cls, in.sigmaS, in.spacingMm[first], in.diameterMm[first], in.centroid[first], kc, sLim,
                dsLim) != 0) {
    r.fill(0.0);
    return -1;
  }
  r[0] = in.sigmaS;
  r[1] = sLim;
  r[3] = in.face + 0.1;
  r[5] = in.maxStress;
  r[6] = dsLim;
  if (in.face == kFaceBoth) {
    if (CheckFace(in, ds[cls], cls, in.sigmaSBottom, in.spacingMm[kFaceBottom], in.diameterMm[kFaceBottom],
                  in.centroid[kFaceBottom], kc, sLim, dsLim) != 0) {
      r.fill(0.0);
      return -1;
    }
    r[7] = in.sigmaSBottom;
    r[8] = sLim;
    r[9] = dsLim;
  }
  return 0;
}

int CrackMinimumReinforcement(const CrackMinimumInput& in, double out[2][kCrackDiameters]) {
  for (int f = 0; f < 2; ++f)
    for (int i = 0; i < kCrackDiameters; ++i) out[f][i] = 0.0;
  if (in.crackClass < 0 || in.crackClass > 2) return -2;
  const double (*ds)[8] = DiameterTable(in.code);
  if (!ds || !(in.fctEff > 0)) return -2;
  const double sigmaC = in.Ac > 0 ? in.N * 0.001 / in.Ac : 0.0;
  const double kc = CrackKc(sigmaC, in.h, in.fctEff);
  // The French and British annexes keep the k of EN 1992-1-1 7.3.2 (2).
  const double k = FactorK(in.h, in.code == 1);
  const double fct0 = in.code == 1 ? 3.0 : 2.9;
  const double* row = ds[in.crackClass];
  // The table read backwards: the stress at which the limit diameter is ds*.
  for (int f = 0; f < 2; ++f) {
    if (!(in.act[f] > 0)) continue;
    for (int i = 0; i < kCrackDiameters; ++i) {
      const double dsStar = kCrackDiameterMm[i] * fct0 / in.fctEff;
      const double sigma = InterpolateTable(kSigma, row, 8, dsStar);
      if (sigma > 0) out[f][i] = kc * k * in.fctEff * in.act[f] / sigma * 1e4;
    }
  }
  return 0;
}

int CrackControlDin1045(const CrackDin1045Input& in, CrackDin1045Result& out) {
  out = CrackDin1045Result{};
  if (!(in.maxStress > 0 || in.minStress > 0) || !(in.act > 0)) return 1;
  const int cls = std::min(in.classWord, 1);
  static const double kNominal[5] = {15, 25, 35, 45, 55};
  const double betaWN = std::max(35.0, kNominal[std::clamp(in.gradeIndex, 0, 4)]);
  double betaBZ = 0.25 * std::pow(betaWN, 2.0 / 3.0);
  if (cls < 0) betaBZ *= 0.5;
  const double limit = 0.8 * in.betaS;
  if (in.sigmaS > limit) return -1;
  double heightFactor = 1.0;
  if (in.h > 0.5) heightFactor = 2.0 * in.h;
  static const double kStress[6] = {160, 200, 240, 280, 350, 400};
  int interval = 0;
  for (int i = 1; i <= 5; ++i)
    if (in.sigmaS >= kStress[i - 1] && in.sigmaS <= kStress[i]) {
      interval = i;
      break;
    }
  if (interval == 0) return 1;
  static const double kDsNormal[6] = {37, 36, 28, 25, 16, 10}, kDsStrict[6] = {28, 20, 16, 12, 8, 5};
  // The spacing rows have five values: the last interval takes the last one.
  static const double kSpNormal[5] = {25, 25, 25, 20, 15}, kSpStrict[5] = {25, 20, 15, 10, 7};
  const bool strict = cls < -1;
  const double* dsRow = strict ? kDsStrict : kDsNormal;
  const double* spRow = strict ? kSpStrict : kSpNormal;
  double ds = dsRow[interval];
  if (cls < 0) ds *= 2.1 / betaBZ;
  ds *= heightFactor;
  const double k0 = in.kindWord == 1 ? 1.0 : 0.4;
  double mu = k0 * 100.0 * betaBZ / std::min(in.sigmaS, limit);
  if (in.maxStress > 0 && in.minStress > 0) mu *= 2.0;
  out.sigmaS = in.sigmaS;
  out.limitDiameter = ds;
  out.mu = mu;
  out.As = mu * in.act * 100.0;
  out.actCm2 = in.act * 1e4;
  out.spacing = spRow[std::min(interval, 4)];
  out.k0 = k0;
  out.betaBZ = betaBZ;
  return 0;
}

}  // namespace grum::concrete
