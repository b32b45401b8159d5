#include "concrete/checks.h"

#include <algorithm>
#include <cmath>

#include "concrete/materials.h"

namespace grum::concrete {

ShearInput GatherShearInput(CSPANNBETONBEMESSUNG& d, int checkNo, const ShearRoutine& routine) {
  ShearInput in;
  in.code = routine.code;
  in.memberKind = d.m_Schubtyp;
  const double* f = d.WorkingForces();
  for (int i = 0; i < 6; ++i) in.forces[i] = f[i];
  CSTB3D& e = d.m_stb;
  in.Ac = std::fabs(e.m_Abeton);
  in.h = e.m_hmax;
  // The web: the width of a rectangle, the web of a flanged section; other
  // outlines take the neutral-axis width of the bending solution.
  if (d.m_Qtyp == 1)
    in.bw = d.m_Mass[0] * 0.01;
  else if (d.m_Qtyp == 2)
    in.bw = d.m_Mass[6] * 0.01;
  if (in.bw <= 0.0) {
    double b0 = 0, area = 0;
    e.TensionZone(&b0, &area);
    in.b0 = std::fabs(b0);
  }
  in.axisBottomCm = d.m_axisLower;
  in.axisTopCm = d.m_axisUpper;
  in.coverBottomCm = d.m_reducedLower;
  in.coverTopCm = d.m_reducedUpper;
  // Longitudinal tension steel of the ultimate state of the bending design
  // (the sized areas included); none in a section wholly in compression.
  double tension = 0;
  e.sigeps(&tension, nullptr);
  in.AslCm2 = tension * 1e4;
  in.Ak = d.m_coreArea;
  in.uk = d.m_corePerimeter;
  in.tefCm = d.m_Tdicke;
  const auto& block = d.Record(checkNo).block;
  // Not the engine's lever arm (block 25): that runs to the resultant of all
  // steel in tension, and under a small moment the ultimate strain plane puts
  // the bars at the compression face in tension as well, which pulls the
  // tension resultant to mid-depth (z about 0.55 d). The shear truss needs the
  // distance from the compression chord to the tension bars at d.
  in.compressionDepth = e.CompressionResultantDepth();
  in.gammaBending = block[12];
  in.MRd1 = block[1];
  in.MRd2 = block[2];
  in.cotTheta = d.m_ctgtheta;
  in.reducedStrut = d.m_reducedStrut;
  in.concreteGrade = d.m_BetGuete[0];

  if (const MaterialCatalog* db = d.Catalog()) {
    const int code = routine.code, s = d.m_BuGuete;
    ConcreteValues concrete;
    GetConcreteValues(*db, code, d.m_BetGuete[0], 1, 0, 1.0, 0, concrete);
    in.fck = concrete[kFck];
    in.fctm = concrete[kFctm];
    in.gammaC = concrete[kGammaC];
    if (code == 3) {
      in.fcdSia = concrete[kFcd];
      in.tauCd = concrete[kFcdOrTauCd];
    }
    in.fywd = GetSteelValue(*db, code, s, 0, 0).value;
    in.fyk = GetSteelValue(*db, code, s, 1, 0).value;
  }
  return in;
}

int SectionCrackMinimum(CSTB3D& e, int code, int crackClass, double N, double fctEff, double out[2][9]) {
  double ey = 0, ez = 0, A = 0, Iy = 0, Iz = 0;
  e.SectionProperties(&ey, &ez, &A, &Iy, &Iz);
  CrackMinimumInput in;
  in.code = code;
  in.crackClass = crackClass;
  in.N = N;
  in.Ac = std::fabs(A);
  // DIN 1045-1 measures the depth by the largest |z|, the EC2 family by the polygon height.
  in.h = code == 1 ? e.m_zmax : e.m_hmax;
  in.fctEff = fctEff;
  const double sigmaC = in.Ac > 0 ? N * 0.001 / in.Ac : 0.0;
  for (int edge = 0; edge < 2; ++edge) {
    double zone[3];
    e.NeutralAxisStresses(edge, sigmaC, fctEff, zone);
    in.act[edge] = zone[0];
  }
  return CrackMinimumReinforcement(in, out);
}

int LibraryCheckSteps::Shear(CSPANNBETONBEMESSUNG& design, int checkNo, const ShearRoutine& routine,
                             std::array<double, 30>& out) {
  const ShearInput in = GatherShearInput(design, checkNo, routine);
  // Without its materials no routine can run: the values stay zero.
  if (in.fck <= 0.0 || in.fywd <= 0.0 || in.fyk <= 0.0) {
    out.fill(0.0);
    return -1;
  }
  ShearWriteBack wb;
  const int rc = RunShearDesign(in, out, &wb);
  if (routine.code == 3 && std::fabs(design.m_ctgtheta) < 0.1) design.m_ctgtheta = wb.cotTheta;
  return rc;
}

namespace {

// The crack check's inputs for the state the engine holds now.
CrackInput GatherCrackInput(CSPANNBETONBEMESSUNG& d) {
  CSTB3D& e = d.m_stb;
  CrackInput in;
  in.code = d.m_Norm;
  in.crackClass = d.m_crackClass;
  double ey = 0, ez = 0, A = 0, Iy = 0, Iz = 0;
  e.SectionProperties(&ey, &ez, &A, &Iy, &Iz);
  in.Ac = std::fabs(A);
  in.h = e.m_hmax;
  in.N = d.WorkingForces()[0];
  // Steel stresses of the two faces: the bars below and above the centroid.
  double sBottom = 0, sTop = 0;
  for (int i = 1; i <= e.m_nqgr; ++i) {
    const int mat = e.m_isdlgr[i];
    if (mat < 1 || e.m_beton[mat] == 1) continue;
    for (int k = 0; k < e.m_bnpgr[i]; ++k) {
      const int p = e.m_bindexr[i] + k;
      double& s = e.m_z[p] > ez ? sBottom : sTop;
      s = std::max(s, e.m_sig[p] * 0.001);
    }
  }
  in.face = e.TensionEdge();
  in.sigmaS = in.face == kFaceBottom ? sBottom : sTop;
  in.sigmaSBottom = sBottom;
  // Spacing and diameter of the last group of each face (mm), centroid distance (m).
  for (int g = 0; g < d.m_Nsgr; ++g) {
    const int face = d.m_SgrLage[g] == 1 ? kFaceBottom : (d.m_SgrLage[g] == 2 ? kFaceTop : -1);
    if (face < 0) continue;
    in.spacingMm[face] = d.m_SgrAbst[g] * 10.0;
    if (const MaterialCatalog* db = d.Catalog()) in.diameterMm[face] = GetBarDiameter(*db, d.m_SgrStg[g], 0, 1) * 10.0;
  }
  in.alternative = d.m_Norm == 1 && d.Option(1) == 1;
  in.reducedStrut = d.m_reducedStrut;
  in.centroid[kFaceBottom] = d.m_axisLower * 0.01;
  in.centroid[kFaceTop] = d.m_axisUpper * 0.01;
  double maxStress = 0, minStress = 0, act = 0;
  e.GetServiceValues(&maxStress, &minStress, &act);
  in.maxStress = maxStress;
  in.actDriver = in.actSection = act;
  if (const MaterialCatalog* db = d.Catalog()) {
    in.fctEff = GetConcreteValue(*db, d.m_Norm, d.m_BetGuete[0], kFctm, 1, 0, 1.0, 0).value;
    in.fsd = GetSteelValue(*db, d.m_Norm, d.m_SgrStg[0], 0, 0).value;
  }
  return in;
}

}  // namespace

namespace {

bool HasCrackMinimumRule(int code) { return code == 1 || code == 2 || code == 11 || code == 12 || code == 13; }

double CrackFct(const CSPANNBETONBEMESSUNG& d) {
  const MaterialCatalog* db = d.Catalog();
  return db ? GetConcreteValue(*db, d.m_Norm, d.m_BetGuete[0], kFctm, 1, 0, 1.0, 0).value : 0.0;
}

// Position of a bar diameter (mm) in the diameter list of the crack-minimum
// tables, through the bar list of the catalogue; -1 when it is none of them.
int CrackDiameterIndex(const CSPANNBETONBEMESSUNG& d, double diameterMm) {
  const MaterialCatalog* db = d.Catalog();
  if (!db || !(diameterMm > 0)) return -1;
  const int bar = FindBarIndex(*db, diameterMm);
  if (bar < 0) return -1;
  const double mm = GetBarDiameter(*db, bar, 0, 0);
  for (int i = 0; i < kCrackDiameters; ++i)
    if (std::fabs(kCrackDiameterMm[i] - mm) < 1e-6) return i;
  return -1;
}

void StoreCrackMinimum(CSPANNBETONBEMESSUNG& d, int checkNo, const CrackInput& in) {
  double a[2][9];
  if (SectionCrackMinimum(d.m_stb, d.m_Norm, d.m_crackClass, in.N, CrackFct(d), a) != 0) return;
  double lower = 0, upper = 0;
  d.BarSums(&lower, &upper);
  const int ib = CrackDiameterIndex(d, in.diameterMm[kFaceBottom]);
  const int it = CrackDiameterIndex(d, in.diameterMm[kFaceTop]);
  std::array<double, 3> v{};
  v[0] = std::max(ib >= 0 ? a[0][ib] : 0.0, lower);
  v[1] = std::max(it >= 0 ? a[1][it] : 0.0, upper);
  v[2] = v[0] + v[1];
  d.SetCrackMinimumResults(checkNo, v);
}

}  // namespace

int LibraryCheckSteps::CrackWidthBefore(CSPANNBETONBEMESSUNG& d, std::array<double, 20>& out) {
  out.fill(0.0);
  if (!HasCrackMinimumRule(d.m_Norm)) return -2;
  double a[2][9];
  const int rc = SectionCrackMinimum(d.m_stb, d.m_Norm, d.m_crackClass, d.WorkingForces()[0], CrackFct(d), a);
  if (rc != 0) return rc;
  for (int f = 0; f < 2; ++f)
    for (int i = 0; i < kCrackDiameters; ++i) out[static_cast<std::size_t>(9 * f + i)] = a[f][i];
  return 0;
}

int LibraryCheckSteps::CrackControl(CSPANNBETONBEMESSUNG& d, int checkNo, std::array<double, 10>& out) {
  out.fill(0.0);
  const int code = d.m_Norm;
  CSTB3D& e = d.m_stb;
  if (code == 0) {
    // DIN 1045 (1988): the minimum reinforcement against cracking.
    CrackDin1045Input in;
    double act = 0;
    e.GetServiceValues(&in.maxStress, &in.minStress, &act);
    in.act = act;
    in.sigmaS = e.m_sigsMax;
    if (const MaterialCatalog* db = d.Catalog()) in.betaS = GetSteelValue(*db, 0, d.m_SgrStg[0], 1, 0).value;
    in.gradeIndex = d.m_BetGuete[0];
    in.classWord = d.m_crackClass;
    in.h = e.m_hmax;
    CrackDin1045Result r;
    const int rc = CrackControlDin1045(in, r);
    if (rc == 0) out = {r.sigmaS, r.limitDiameter, r.mu, r.As, r.actCm2, r.spacing, r.k0, r.betaBZ, 0.0, 0.0};
    return rc < 0 ? -1 : 0;
  }
  int rc = CrackWidthCheck(GatherCrackInput(d), out);
  if (code == 3) return rc;  // SIA checks once
  // Raise the bars of the face in tension until the check holds.
  for (int round = 0; rc == -1 && round < 500; ++round) {
    const int face = e.TensionEdge();
    if (!d.RaiseReinforcement(face == kFaceBottom ? 0 : (face == kFaceTop ? 1 : 2))) return -1;
    if (d.SetupMaterials(0, -1, -1, -1, 1) != DesignStatus::Ok) return -1;
    const double* f = d.WorkingForces();
    const double input[7] = {f[0], f[1], f[2], f[3], f[4], f[5], 1.0};
    const int options[4] = {1, 0, 0, d.m_BetGuete[0]};
    if (e.DesignBiaxialSection(2, options, input) != EngineStatus::Ok) continue;
    d.SearchResults(0.0, checkNo, 0);
    rc = CrackWidthCheck(GatherCrackInput(d), out);
  }
  if (rc == 0 && HasCrackMinimumRule(code)) StoreCrackMinimum(d, checkNo, GatherCrackInput(d));
  return rc;
}

}  // namespace grum::concrete
