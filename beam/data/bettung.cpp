#include "beam/data/bettung.h"

#include <algorithm>
#include <cmath>

#include "beam/data/datatext.h"
#include "beam/data/grumdata.h"
#include "beam/data/limits.h"
#include "geometry/sbgeo.h"
#include "services/text/text.h"

using grum::beam::data::kSoilLayers;
namespace text = grum::beam::data::text;

namespace {

// Settlement coefficients f of a rectangular footing: rows z/b, columns a/b.
constexpr int kRows = 15;
constexpr int kCols = 8;
constexpr double kZB[kRows] = {0.2, 0.4, 0.6, 0.8, 1.0, 1.5, 2.0, 3.0, 4.0, 5.0, 6.0, 8.0, 10.0, 14.0, 20.0};
constexpr double kAB[kCols] = {1.0, 1.5, 2.0, 3.0, 5.0, 10.0, 20.0, 100.0};
constexpr double kF[kRows][kCols] = {
    {0.18, 0.18, 0.18, 0.19, 0.19, 0.19, 0.19, 0.19}, {0.29, 0.31, 0.32, 0.33, 0.33, 0.34, 0.34, 0.34},
    {0.37, 0.40, 0.42, 0.44, 0.45, 0.46, 0.46, 0.46}, {0.44, 0.47, 0.50, 0.53, 0.56, 0.57, 0.57, 0.57},
    {0.49, 0.53, 0.57, 0.61, 0.64, 0.67, 0.67, 0.67}, {0.58, 0.65, 0.70, 0.75, 0.81, 0.86, 0.87, 0.88},
    {0.64, 0.72, 0.78, 0.85, 0.93, 1.00, 1.03, 1.04}, {0.70, 0.82, 0.89, 0.99, 1.09, 1.20, 1.25, 1.28},
    {0.74, 0.87, 0.96, 1.07, 1.19, 1.33, 1.43, 1.46}, {0.76, 0.90, 1.00, 1.13, 1.27, 1.43, 1.54, 1.59},
    {0.78, 0.93, 1.03, 1.17, 1.33, 1.50, 1.60, 1.71}, {0.80, 0.95, 1.06, 1.23, 1.40, 1.61, 1.75, 1.89},
    {0.81, 0.97, 1.09, 1.26, 1.45, 1.68, 1.85, 2.03}, {0.82, 0.98, 1.11, 1.29, 1.50, 1.79, 2.00, 2.25},
    {0.82, 0.98, 1.12, 1.32, 1.57, 1.89, 2.12, 2.48},
};

// The interval [i, i+1] of the breakpoints for v and v clamped at the last
// breakpoint; below the first breakpoint the first interval (extrapolation).
template <int N>
int Interval(const double (&bp)[N], double& v) {
  if (v >= bp[N - 1]) {
    v = bp[N - 1];
    return N - 2;
  }
  int i = 0;
  while (i < N - 2 && v > bp[i + 1]) ++i;
  return i;
}

const char* Indexed(const char* base, int i, std::string& buf) {
  buf = grum::Format("%s%d", base, i);
  return buf.c_str();
}

double Finite(double v) { return std::isfinite(v) ? v : 0.0; }

// Contact width (cm) of a field's section at its start or end.
double ContactWidth(const CGrumData::CQuer& q, bool atEnd) {
  const bool flange = q.type != 0 && q.lage != 0;
  const bool haunchEnd = atEnd && q.art == 1;
  if (flange) return haunchEnd ? q.flanschbreite1.GetValue() : q.flanschbreite.GetValue();
  return haunchEnd ? q.breite1.GetValue() : q.breite.GetValue();
}

}  // namespace

// ---- sections ---------------------------------------------------------------------------

void CBettung::Bett_Struct::ReadFromDoc(RElem e) {
  Bettungsziffer.ReadXml(e, "Bettungsziffer");
  Bettungsbreite.ReadXml(e, "Bettungsbreite");
  std::string buf;
  for (int i = 0; i < kSoilLayers; ++i) {
    BodenID[i] = RIDOZ_GetInt(e, Indexed("BodenID", i, buf));
    Steifeziffer[i] = RIDOZ_GetDouble(e, Indexed("Steifeziffer", i, buf));
    Tiefe[i] = RIDOZ_GetDouble(e, Indexed("Tiefe", i, buf));
  }
  BodenName = RIDOZ_GetString(e, "BodenName");
  Bsteife = RIDOZ_GetInt(e, "Bsteife");
  ErsatzBreite = RIDOZ_GetDouble(e, "ErsatzBreite");
  ErsatzFlaeche = RIDOZ_GetDouble(e, "ErsatzFlaeche");
  ErsatzLaenge = RIDOZ_GetDouble(e, "ErsatzLaenge");
  Nummer = RIDOZ_GetInt(e, "Nummer");
  // The section covers the fields StartPos <= k < EndPos: beyond one field
  // past any beam a number changes nothing, and "StartPos + 1" stays an int.
  StartPos = std::clamp(RIDOZ_GetInt(e, "StartPos"), -1, grum::beam::data::kMaxFields + 1);
  EndPos = std::clamp(RIDOZ_GetInt(e, "EndPos"), -1, grum::beam::data::kMaxFields + 1);
  xs = RIDOZ_GetDouble(e, "xs");
  ys = RIDOZ_GetDouble(e, "ys");
}

void CBettung::Bett_Struct::SaveToDoc(RElem e) const {
  WriteCDouble(e, "Bettungsziffer", Bettungsziffer);
  WriteCDouble(e, "Bettungsbreite", Bettungsbreite);
  std::string buf;
  for (int i = 0; i < kSoilLayers; ++i) {
    RIDOZ_SetInt(e, Indexed("BodenID", i, buf), BodenID[i]);
    RIDOZ_SetDouble(e, Indexed("Steifeziffer", i, buf), Steifeziffer[i]);
    RIDOZ_SetDouble(e, Indexed("Tiefe", i, buf), Tiefe[i]);
  }
  RIDOZ_SetString(e, "BodenName", BodenName);
  RIDOZ_SetInt(e, "Bsteife", Bsteife);
  RIDOZ_SetDouble(e, "ErsatzBreite", ErsatzBreite);
  RIDOZ_SetDouble(e, "ErsatzFlaeche", ErsatzFlaeche);
  RIDOZ_SetDouble(e, "ErsatzLaenge", ErsatzLaenge);
  RIDOZ_SetInt(e, "Nummer", Nummer);
  RIDOZ_SetInt(e, "StartPos", StartPos);
  RIDOZ_SetInt(e, "EndPos", EndPos);
  RIDOZ_SetDouble(e, "xs", xs);
  RIDOZ_SetDouble(e, "ys", ys);
}

bool CBettung::Bett_Struct::operator==(const Bett_Struct& o) const {
  if (!(Bettungsziffer == o.Bettungsziffer) || !(Bettungsbreite == o.Bettungsbreite)) return false;
  for (int i = 0; i < kSoilLayers; ++i)
    if (BodenID[i] != o.BodenID[i] || Steifeziffer[i] != o.Steifeziffer[i] || Tiefe[i] != o.Tiefe[i]) return false;
  return BodenName == o.BodenName && Bsteife == o.Bsteife && ErsatzBreite == o.ErsatzBreite &&
         ErsatzFlaeche == o.ErsatzFlaeche && ErsatzLaenge == o.ErsatzLaenge && Nummer == o.Nummer &&
         StartPos == o.StartPos && EndPos == o.EndPos && xs == o.xs && ys == o.ys;
}

// ---- the bedding --------------------------------------------------------------------------

void CBettung::Reset() {
  BettungsID = 0;
  m_id_GZ2 = 0;
  Abschnitte.clear();
}

void CBettung::ReadFromDoc(RElem parent) {
  const RElem b = RIDOZ_FindFirstChild(parent, "Bettung");
  if (b == 0 || RIDOZ_FindNextChild(b, "Bettung") != 0) return;
  BettungsID = RIDOZ_GetInt(b, "BettungsID");
  m_id_GZ2 = RIDOZ_GetInt(b, "m_id_GZ2");
  const RElem daten = RIDOZ_FindFirstChild(b, "BettungsDaten");
  if (daten == 0) Abschnitte.clear();  // the element without sections: there are none
  if (daten == 0 || RIDOZ_FindNextChild(daten, "BettungsDaten") != 0) return;
  Abschnitte.clear();
  for (RElem w = RIDOZ_FindFirstChild(daten, "BettungsWerte"); w != 0; w = RIDOZ_FindNextChild(w, "BettungsWerte")) {
    Bett_Struct s;
    s.ReadFromDoc(w);
    Abschnitte.push_back(s);
  }
}

void CBettung::SaveToDoc(RElem parent) const {
  RElem b = RIDOZ_FindFirstChild(parent, "Bettung");
  if (b == 0) b = RIDOZ_AddChildElement(parent, "Bettung");
  if (b == 0) return;
  if (RIDOZ_FindNextChild(b, "Bettung") != 0) {
    grum::beam::data::Show(grum::beam::data::Tr(grum::beam::data::kSectionBettung, text::kBettungNotUnique));
    return;
  }
  // Without sections the element stays for the page's choices (the rule
  // the combinations were formed by); a position with none of them has none.
  if (Abschnitte.empty() && BettungsID == 0 && m_id_GZ2 == 0) {
    RIDOZ_DeleteAllElements(parent, "Bettung");
    return;
  }
  RIDOZ_SetInt(b, "BettungsID", BettungsID);
  RIDOZ_SetInt(b, "m_id_GZ2", m_id_GZ2);
  RIDOZ_DeleteAllElements(b, "BettungsDaten");
  if (Abschnitte.empty()) return;
  const RElem daten = RIDOZ_AddChildElement(b, "BettungsDaten");
  for (const Bett_Struct& s : Abschnitte) s.SaveToDoc(RIDOZ_AddChildElement(daten, "BettungsWerte"));
}

// ---- soil layers ---------------------------------------------------------------------------

double CBettung::SettlementCoefficient(double aOverB, double zOverB) {
  const int j = Interval(kAB, aOverB);
  const int i = Interval(kZB, zOverB);
  const double tx = (aOverB - kAB[j]) / (kAB[j + 1] - kAB[j]);
  const double ty = (zOverB - kZB[i]) / (kZB[i + 1] - kZB[i]);
  const double f0 = kF[i][j] + tx * (kF[i][j + 1] - kF[i][j]);
  const double f1 = kF[i + 1][j] + tx * (kF[i + 1][j + 1] - kF[i + 1][j]);
  return f0 + ty * (f1 - f0);
}

bool CBettung::TryKsFromSoilLayers(double a, double b, const double depths[], const double moduli[], double& ks) {
  if (!(a > 0.0) || !(b > 0.0) || !std::isfinite(a) || !std::isfinite(b)) return false;
  double sum = 0.0, fPrev = 0.0, zPrev = 0.0;
  int used = 0;
  for (int k = 0; k < kSoilLayers; ++k) {
    const double es = moduli[k], z = depths[k];
    if (!std::isfinite(es) || !std::isfinite(z)) return false;
    if (es < 1.0 || z < 0.001) continue;
    if (z < zPrev) return false;  // layers are stacked downwards
    const double f = SettlementCoefficient(a / b, z / b);
    sum += (f - fPrev) / es;
    fPrev = f;
    zPrev = z;
    ++used;
  }
  if (used == 0 || !(sum > 0.0)) return false;
  const double v = 1.0 / (sum * b);
  if (!std::isfinite(v)) return false;
  ks = v;
  return true;
}

double CBettung::KsFromSoilLayers(double a, double b, const double depths[], const double moduli[]) {
  double ks = 0.0;
  if (TryKsFromSoilLayers(a, b, depths, moduli, ks)) return ks;
  grum::beam::data::Show(grum::beam::data::Tr(grum::beam::data::kSectionBettung, text::kKsFailed));
  return 1000.0;
}

// ---- equivalent rectangle --------------------------------------------------------------------

bool CBettung::ComputeEquivalentArea(int startNode, int endNode, const CGrumData& data, double& width,
                                     double& length, double& area, double& xs, double& ys) {
  width = length = area = xs = ys = 0.0;
  const int nF = static_cast<int>(data.FeldLaengen.size());
  const int first = std::max(startNode, 0);
  const int last = std::min(endNode, nF);  // one past the last field
  if (first >= last) return false;

  CSBAreaMoments total;
  double x = data.GetFieldStartX(first);
  for (int f = first; f < last; ++f) {
    const double x0 = x;
    const double x1 = x + Finite(data.FeldLaengen[static_cast<std::size_t>(f)].GetValue());
    x = x1;
    if (static_cast<std::size_t>(f) >= data.Querschnitte.size()) continue;
    const CGrumData::CQuer& q = data.Querschnitte[static_cast<std::size_t>(f)];
    const double h0 = std::max(Finite(ContactWidth(q, false)), 0.0) * 0.005;
    const double h1 = std::max(Finite(ContactWidth(q, true)), 0.0) * 0.005;
    const double u[4] = {x0, x1, x1, x0};
    const double v[4] = {-h0, -h1, h1, h0};
    CSBVieleck quad;
    quad.SetCorners(g_sbEbeneXY, u, v, 4);
    CSBAreaMoments m = quad.GetAreaMoments();
    if (m.A < 0.0) {  // a clockwise quadrilateral counts with reversed signs
      m.A = -m.A;
      m.Su = -m.Su;
      m.Sv = -m.Sv;
      m.Suu = -m.Suu;
      m.Svv = -m.Svv;
      m.Suv = -m.Suv;
    }
    total += m;
  }
  double cx = 0.0, cy = 0.0, j1 = 0.0, j2 = 0.0, angle = 0.0;
  if (!(total.A > 1e-12) || !total.Centroid(cx, cy) || !total.Principal(j1, j2, angle)) return false;
  if (!(j2 > 0.0) || !std::isfinite(j1)) return false;
  const double l = std::sqrt(total.A * std::sqrt(j1 / j2));
  const double b = total.A / l;
  if (!std::isfinite(l) || !std::isfinite(b) || !(l > 0.0)) return false;
  width = std::min(l, b);
  length = std::max(l, b);
  area = width * length;
  xs = cx;
  ys = cy;
  return true;
}

// ---- load cases ----------------------------------------------------------------------------------

bool CBettung::CheckLoadCases(CGrumData& data) {
  using grum::beam::data::kSectionBettung;
  if (data.maxLF < 1) {
    grum::beam::data::Show(grum::beam::data::Tr(kSectionBettung, text::kNoLoadCases));
    return false;
  }
  switch (data.Norm) {
    case 0: data.MapLoadCasesToActions(0); break;
    case 1:
    case 11:
    case 12: data.MapLoadCasesToActions(3); break;
    case 2: data.MapLoadCasesToActions(2); break;
    case 10: data.MapLoadCasesToActions(4); break;
    default: break;
  }
  CLKData& lk = data.lkData;
  const bool anyAssigned =
      std::any_of(lk.lastfaelle.begin(), lk.lastfaelle.end(), [](const CLKData::LK_LastfallType& l) { return l.einw >= 1; });
  if (!anyAssigned) {
    grum::beam::data::Show(grum::beam::data::Tr(kSectionBettung, text::kAssignLoadCases));
    return false;
  }
  // A refused run (the generator named the limit it hit) keeps the old
  // combinations and their count.
  lk.CreateSimplifiedActions();
  if (!lk.Calc(1)) return false;
  data.maxLK = static_cast<int>(lk.results.size());
  return true;
}
