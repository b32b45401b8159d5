#include "beam/design/design_sections.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "beam/data/grumdata.h"
#include "beam/solver/translate.h"
#include "concrete/design.h"
#include "concrete/materials.h"
#include "concrete/messages.h"
#include "concrete/section_record.h"
#include "concrete/shear.h"
#include "platform/parallel/parallel.h"
#include "services/materials/lomi_catalog.h"

namespace grum::beam {

namespace gc = grum::concrete;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kGroupArea = 0.56;  // initial area of each face's group, cm²
constexpr double kFaceLimit = 0.05;  // a face with less carries no bending steel
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Bending and shear components of the envelope rows.
enum : int {
  kN = 0,
  kM = 3,
  kV = 4,
  kAsBottom = 6,
  kAsTop = 7,
  kAsw = 8,
  kDepth = 9,
  kD2 = 10,
  kD1 = 11,
  kEpsC = 12,
  kEpsS = 13,
  kVRdc = 14,
  kVRdmax = 15,
  kGovBottom = 22,
  kGovTop = 23,
  kGovShear = 24,
};

std::string Translate(const char* text) { return LocTranslate("ZEP Ausgabe", "pendix_o_grum", "CRtf_Ausgabe", text); }

bool IsDesignSituation(const CGrumData& data, int e) {
  if (e < 0 || static_cast<std::size_t>(e) >= data.lkData.results.size()) return false;
  const std::string& art = data.lkData.results[static_cast<std::size_t>(e)].art;
  return art == "Ed" || art == "Ed,A";
}

// Everything one calculation's design needs besides the beam data.
struct Context {
  CGrumData& data;
  gc::CDesignSession& session;  // its messages are the run's messages
  int libCode = 0;
  double fctm = 0, fyk = 0;
  // Every designed point in beam order: its field, x along the beam and
  // whether it failed.
  struct PointState {
    int field;
    double x;
    bool failed;
    int point;
  };
  std::vector<PointState> points;
};

// What one thread designs with: a design session of its own (the engine keeps
// its state there) and the section record of the point at hand.
struct Worker {
  explicit Worker(const gc::MaterialCatalog& db) : session(db) {}
  gc::CDesignSession session;
  gc::MemoryRecordStream record;
  bool failedHere = false;  // the point being designed failed in some combination
};

void ReportNotDesignable(Worker& w) { w.failedHere = true; }

// "x = 0.00, 4.80–6.00 m": the failed points of one field as runs of
// neighbouring points.
std::string FailedRanges(const std::vector<Context::PointState>& pts, std::size_t begin, std::size_t end) {
  std::string out;
  for (std::size_t i = begin; i < end;) {
    if (!pts[i].failed) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j + 1 < end && pts[j + 1].failed) ++j;
    if (!out.empty()) out += ", ";
    out += std::fabs(pts[j].x - pts[i].x) < 0.005 ? fmt::format("{:.2f}", pts[i].x)
                                                 : fmt::format("{:.2f}\u2013{:.2f}", pts[i].x, pts[j].x);
    i = j + 1;
  }
  return out.empty() ? out : "x = " + out + " m";
}

// One message naming every section whose required longitudinal steel exceeds
// the code's maximum: field, x, face and ratio.
// True when some section is above the maximum.
bool ReportAboveMaximum(Context& c) {
  const design::MaxReinforcementRule rule = design::MaxReinforcement(c.data.Norm);
  const std::vector<double> areas = design::ConcreteAreas(c.data);
  const auto& env = c.data.envelope;
  auto larger = [&](int p, int comp) {
    return std::max(env.Get(p, env.MaxRow(), comp), env.Get(p, env.MinRow(), comp));
  };
  constexpr std::size_t kLines = 20;
  std::vector<std::string> lines;
  std::size_t more = 0;
  for (const Context::PointState& s : c.points) {
    if (s.point < 0 || static_cast<std::size_t>(s.point) >= areas.size()) continue;
    const std::string what = design::MaxReinforcementExceeded(rule, larger(s.point, kAsTop), larger(s.point, kAsBottom),
                                                              areas[static_cast<std::size_t>(s.point)]);
    if (what.empty()) continue;
    const std::string line = fmt::format("Feld {}, x = {:.2f} m: {}", s.field + 1, s.x, what);
    if (!lines.empty() && lines.back() == line) continue;  // the two sides of a joint alike
    if (lines.size() < kLines) lines.push_back(line);
    else ++more;
  }
  if (lines.empty()) return false;
  std::string text = fmt::format("{} {}:", Translate("Erforderliche Längsbewehrung über dem Höchstwert der Norm"),
                                 design::MaxReinforcementText(rule));
  // One section a line; the separators keep it readable where lines are joined.
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i == 0 ? "\n  " : ";\n  ") + lines[i];
  if (more > 0) text += fmt::format(";\n  {} {}", more, Translate("weitere Stellen (siehe Bemessungstabellen)"));
  c.session.messages.Add(text);
  return true;
}

// One message naming every point that could not be designed, per field;
// true when there is one.
bool ReportNotDesignablePoints(Context& c) {
  std::string where;
  for (std::size_t i = 0; i < c.points.size();) {
    std::size_t j = i;
    while (j < c.points.size() && c.points[j].field == c.points[i].field) ++j;
    const std::string ranges = FailedRanges(c.points, i, j);
    if (!ranges.empty()) where += fmt::format("{}Feld {}, {}", where.empty() ? "" : "; ", c.points[i].field + 1, ranges);
    i = j;
  }
  if (where.empty()) return false;
  c.session.messages.Add(fmt::format("{} ({})", Translate("Querschnitt nicht bemessbar"), where));
  return true;
}

// Designs section point p for every combination.
void DesignSingleSection(const Context& c, Worker& w, int p, bool turned, const design::SectionDims& dims, double aA,
                           double aB) {
  CGrumData& d = c.data;
  auto& env = d.envelope;
  const int nComb = env.combinations;
  const int maxRow = env.MaxRow(), minRow = env.MinRow();
  bool fed[3] = {false, false, false};
  const int comps[3] = {kAsBottom, kAsTop, kAsw};
  for (int k = 0; k < 3; ++k) {
    d.SetEnvelopeValue(p, maxRow, comps[k], -100000.0);
    d.SetEnvelopeValue(p, minRow, comps[k], 100000.0);
  }
  // Feeds one extreme component of row e; NaN (not designable) sticks.
  auto feed = [&](int slot, int comp, int gov, double v, int e, const int* details, int nDetails) {
    for (int row : {maxRow, minRow}) {
      const double cur = d.GetEnvelopeValue(p, row, comp);
      if (std::isnan(cur)) continue;
      const bool take = std::isnan(v) || (row == maxRow ? v > cur : v < cur);
      if (!take) continue;
      d.SetEnvelopeValue(p, row, comp, v);
      d.SetEnvelopeValue(p, row, gov, e);
      for (int i = 0; i < nDetails; ++i) d.SetEnvelopeValue(p, row, details[i], d.GetEnvelopeValue(p, e, details[i]));
    }
    fed[slot] = true;
  };

  const double factors[3] = {1.0, 1.0, 1.0};
  const int options[4] = {0, 0, 0, 1};
  const int flags[7] = {0, 1, 0, 0, 0, 0, 0};  // "Schub im RBZ"
  const int params[1] = {1};
  auto& bem = w.session.cBem;
  // The section is the same for every combination: its record is read once.
  int lower = 0, upper = 0;
  const bool sectionRead = w.session.ReadSection(w.record, lower, upper) == gc::RecordStatus::Ok;
  for (int e = 0; e < nComb; ++e) {
    double N = d.GetEnvelopeValue(p, e, kN), M = d.GetEnvelopeValue(p, e, kM), V = d.GetEnvelopeValue(p, e, kV);
    if (std::fabs(N) < 1e-6) N = 0.0;
    if (std::fabs(M) < 1e-6) M = 0.0;
    if (std::fabs(V) < 1e-6) V = 0.0;
    // The library needs a moment to find a strain plane; the one it is given
    // here asks for no steel, whatever the section.
    const bool noBending = N == 0.0 && M == 0.0;
    if (noBending) M = 1.0;
    if (turned) {
      M = -M;
      V = -V;
    }
    bem.SetParameters(factors, 0);
    gc::DesignStatus run = gc::DesignStatus::InvalidSection;
    if (sectionRead && bem.SetzeQuerAusCq(w.session.cQ, 1.0, 0.0) == gc::DesignStatus::Ok) {
      bem.ClearInternalForces();
      const double f[6] = {N, 0.0, V, 0.0, M, 0.0};
      bem.AddInternalForces(1, f);
      bem.SetOptions(options);
      bem.SetChecks(1, flags, 7, params);
      run = bem.RunConcreteDesign();
    }
    double R[30];
    const gc::DesignStatus check = bem.GetResults(0, R);
    const bool designed = run == gc::DesignStatus::Ok && check == gc::DesignStatus::Ok;
    const bool situation = IsDesignSituation(d, e);

    // Shear.
    const auto& s = bem.ShearResults(1);
    const bool sia = c.libCode == 3;
    double asw = kNaN, vrdc = 0.0, vrdmax = 0.0, suspension = 0.0, strut = 0.0;
    if (designed) {
      // The strut angle the routine used (the input may be limited by the code).
      const double cot = sia ? s[15] : s[1];
      if (cot > 0.0) strut = std::atan(1.0 / cot) * 180.0 / kPi;
      const double fs = (sia ? s[8] : s[2]) * 0.1;  // kN/cm²
      if (turned && fs > 0.0) suspension = std::fabs(V) / (2.0 * fs);
      asw = sia ? s[3] : s[4];
      vrdc = s[5];
      vrdmax = sia ? s[gc::kSiaVRdMaxSlot] : s[7];
      // Struts overloaded: no stirrup area can help.
      if (!sia && static_cast<int>(s[0]) >= gc::kStrutsShear) asw = kNaN;
      if (sia && s[5] < std::fabs(V) && std::fabs(V) > vrdmax) asw = kNaN;
    }
    d.SetEnvelopeValue(p, e, kAsw, asw);
    d.SetEnvelopeValue(p, e, kVRdc, vrdc);
    d.SetEnvelopeValue(p, e, kVRdmax, vrdmax);
    d.SetEnvelopeValue(p, e, design::kSuspensionComponent, suspension);
    d.SetEnvelopeValue(p, e, design::kStrutAngleComponent, strut);
    if (std::isnan(asw)) ReportNotDesignable(w);
    if (situation) {
      const int det[2] = {kVRdc, kVRdmax};
      feed(2, kAsw, kGovShear, asw, e, det, 2);
    }

    // Bending.
    d.SetEnvelopeValue(p, e, kEpsC, 0.0);
    d.SetEnvelopeValue(p, e, kEpsS, 0.0);
    double bottom, top;
    double bottomN, topN;  // the face values with an axial force
    if (!designed) {
      bottom = top = bottomN = topN = kNaN;
      ReportNotDesignable(w);
    } else if (noBending) {
      bottom = top = bottomN = topN = 0.0;
    } else if (!turned) {
      bottom = R[6] * aA;
      top = R[10] * aB;
      bottomN = R[7];
      topN = R[11];
    } else {
      top = R[6] * aB;
      bottom = R[10] * aA;
      topN = R[7];
      bottomN = R[11];
    }
    const bool withN = std::fabs(R[0]) > 1.0;
    d.SetEnvelopeValue(p, e, kDepth, dims.h);
    d.SetEnvelopeValue(p, e, kD2, dims.d2);
    d.SetEnvelopeValue(p, e, kD1, dims.d1);
    struct Face {
      int comp, gov;
      double value, withN;
    } faces[2] = {{kAsBottom, kGovBottom, bottom, bottomN}, {kAsTop, kGovTop, top, topN}};
    for (const Face& f : faces) {
      if (std::isnan(f.value)) {
        d.SetEnvelopeValue(p, e, f.comp, kNaN);
      } else if (f.value > kFaceLimit) {
        d.SetEnvelopeValue(p, e, f.comp, withN ? f.withN : f.value);
        d.SetEnvelopeValue(p, e, kEpsC, R[18]);
        d.SetEnvelopeValue(p, e, kEpsS, R[20]);
      } else {
        d.SetEnvelopeValue(p, e, f.comp, 0.0);
      }
    }
    if (situation) {
      const int det[6] = {kDepth, kD2, kD1, kEpsC, kEpsS, kN};
      for (int k = 0; k < 2; ++k) {
        feed(k, faces[k].comp, faces[k].gov, d.GetEnvelopeValue(p, e, faces[k].comp), e, det, 6);
      }
    }
  }
  // A point that no "Ed" or "Ed,A" combination reached has nothing designed:
  // zero with no governing combination.
  for (int k = 0; k < 3; ++k) {
    if (fed[k]) continue;
    const int gov = k == 0 ? kGovBottom : (k == 1 ? kGovTop : kGovShear);
    for (int row : {maxRow, minRow}) {
      d.SetEnvelopeValue(p, row, comps[k], 0.0);
      d.SetEnvelopeValue(p, row, gov, -1.0);
    }
  }
  if (!fed[0] && !fed[1]) {
    for (int row : {maxRow, minRow})
      for (int comp : {kDepth, kD2, kD1, kEpsC, kEpsS}) d.SetEnvelopeValue(p, row, comp, 0.0);
  }
  if (!fed[2]) {
    for (int row : {maxRow, minRow})
      for (int comp : {kVRdc, kVRdmax}) d.SetEnvelopeValue(p, row, comp, 0.0);
  }
}

}  // namespace

namespace design {

bool CotThetaRange(int beamNorm, double& lo, double& hi) {
  switch (LibraryCode(beamNorm)) {
    case 1: lo = 0.58, hi = 3.0; return true;
    case 2: lo = 1.0, hi = 2.5; return true;
    // SIA 262 4.3.3.3.2: 25° <= α <= 45°; 25° itself is allowed.
    case 3: lo = 1.0, hi = 1.0 / std::tan(25.0 * kPi / 180.0) * (1.0 + 1e-12); return true;
    case 11: lo = 1.0, hi = 3.0; return true;
    // NF EN 1992-1-1/NA and NA to BS EN 1992-1-1 keep 1 <= cot θ <= 2.5 of
    // EN 1992-1-1 6.2.3 (2); their shear design clamps to it.
    case 12:
    case 13: lo = 1.0, hi = 2.5; return true;
    default: return false;
  }
}

int LibraryCode(int beamNorm) {
  switch (beamNorm) {
    case 0:
    case 1:
    case 2:
    case 10:
    case 11:
    case 12: return beamNorm + 1;
    default: return -1;
  }
}

SectionDims FillSectionRecord(int field, bool tSection, const CGrumData& data, double x) {
  SectionDims r;
  if (field < 0 || static_cast<std::size_t>(field) >= data.Querschnitte.size()) return r;
  const CGrumData::CQuer& q = data.Querschnitte[static_cast<std::size_t>(field)];
  const double L = static_cast<std::size_t>(field) < data.FeldLaengen.size()
                       ? data.FeldLaengen[static_cast<std::size_t>(field)].GetValue()
                       : 0.0;
  const double t = L > 0.0 ? x / L : 0.0;
  auto lerp = [t](double a, double b) { return a + (b - a) * t; };
  // Only a haunched field has end values.
  const bool haunch = q.art == 1;
  r.b = haunch ? lerp(q.breite.GetValue(), q.breite1.GetValue()) : q.breite.GetValue();
  r.h = haunch ? lerp(q.hoehe.GetValue(), q.hoehe1.GetValue()) : q.hoehe.GetValue();
  if (tSection) {
    r.bf = haunch ? lerp(q.flanschbreite.GetValue(), q.flanschbreite1.GetValue()) : q.flanschbreite.GetValue();
    r.hf = haunch ? lerp(q.flanschhoehe.GetValue(), q.flanschhoehe1.GetValue()) : q.flanschhoehe.GetValue();
    if (std::fabs(r.bf - r.b) < 1e-6) r.bf = r.b + 2.0;
  }
  r.theta = q.theta.GetValue();
  r.d2 = q.d2.GetValue();
  r.d1 = q.d1.GetValue();
  return r;
}

bool WriteSectionRecord(const CGrumData& data, gc::RecordStream& out, SectionDims& dims, bool tSection, bool turned,
                        bool slabShear, double& aA, double& aB, gc::MessageCollector& messages) {
  const int code = LibraryCode(data.Norm);
  dims.theta = std::clamp(dims.theta, 1.0, 89.0);
  double cot = 1.0 / std::tan(dims.theta * kPi / 180.0);
  if (std::fabs(cot) > 1e-6) {
    double lo = 0, hi = 0;
    if (CotThetaRange(data.Norm, lo, hi) && (cot < lo || cot > hi)) {
      if (code == 1) {
        messages.Add(Translate(
            "Druckfeldneigung nicht im zulässigen Bereich.\nDruckfeldneigung wird für Bemessung auf 59.8° gesetzt."));
        cot = 1.0 / std::tan(59.8 * kPi / 180.0);
      } else {
        messages.Add(Translate(
            "Druckfeldneigung nicht im zulässigen Bereich.\nDruckfeldneigung wird für Bemessung auf 45° gesetzt."));
        cot = 1.0;
      }
    }
  }
  const double b = dims.b, h = dims.h, bf = dims.bf, hf = dims.hf;
  const int kind = slabShear ? 2 : 1;
  const int n = static_cast<int>(std::min(b / 2 - 3, h) / 3 + 0.5);
  const double c = b / 2 - 3;
  std::string r;
  if (!tSection) {
    r += fmt::format(" {} 1 3 0 0\n", code);
    r += fmt::format(" {} {} {}\n", data.BetonID, data.BiegeStahlID, data.SchubStahlID);
    r += fmt::format(" {:.6f} {:.6f} 0.0\n", b, h);
  } else {
    const double o = (bf - b) / 2;
    r += fmt::format(" {} 2 13 0 0\n", code);
    r += fmt::format(" {} {} {}\n", data.BetonID, data.BiegeStahlID, data.SchubStahlID);
    r += fmt::format(" {:.6f} 0.0 {:.6f} {:.6f} 0.0 0.0 {:.6f} 0.0 0.0 {:.6f} 0.0 {:.6f} 0.0\n", hf, h - hf, o, b, o,
                     hf);
  }
  r += " 0\n";
  r += fmt::format(" 4 3.0 {} 0 0 0 {:.6f} 0.0 {}\n", tSection ? 1 : kind, cot, n);
  r += fmt::format(" {:.6f} -3.0\n {:.6f} {:.6f}\n {:.6f} {:.6f}\n {:.6f} -3.0\n", -c, -c, 3 - h, c, 3 - h, c);
  auto spacing = [&](double width, double d) {
    double w = tSection ? width - 2 * d - 1.2 : (width - 2 * d) / 2;
    if (w < 1.0) w = (width - 7) / 2;
    return w;
  };
  auto group = [&](int lage, double w, double edge) {
    return fmt::format(" {} 1 {} 0 4 0 {:.6f} {:.6f} {:.6f} 0.0 100.0\n", data.BiegeStahlID, lage, w, kGroupArea,
                       edge);
  };
  const std::string empty = " 0 0 0 0 0 0 0.0 0.0 0.0 0.0 0.0\n";
  const int groups = tSection ? 8 : 4;
  const int upperGroup = tSection ? 4 : 2;
  const double dUpper = turned ? dims.d1 : dims.d2, dLower = turned ? dims.d2 : dims.d1;
  r += fmt::format(" {} 0\n", groups);
  for (int g = 1; g <= groups; ++g) {
    if (g == upperGroup)
      r += group(2, spacing(tSection ? bf : b, dUpper), dUpper + 0.3);
    else if (g == groups)
      r += group(1, spacing(b, dLower), dLower + 0.3);
    else
      r += empty;
  }
  r += " 0\n 0 0\n";
  aA = aB = kGroupArea;
  return out.Write(r);
}

void ComputeMinimumReinforcement(CGrumData& data, int p, bool tSection, bool turned, double fctm, double fyk,
                                 const SectionDims& dims) {
  if (p < 0) return;
  const std::size_t up = static_cast<std::size_t>(p);
  if (data.Werto.size() <= up) data.Werto.resize(up + 1, 0.0);
  if (data.Wertu.size() <= up) data.Wertu.resize(up + 1, 0.0);
  double& top = data.Werto[up];
  double& bottom = data.Wertu[up];
  top = bottom = 0.0;
  const auto& env = data.envelope;
  auto larger = [&](int comp) {
    const double a = env.Get(p, env.MaxRow(), comp), b = env.Get(p, env.MinRow(), comp);
    if (std::isnan(a) || std::isnan(b)) return 0.0;
    return std::max(a, b);
  };
  const double A1 = larger(kAsBottom), A2 = larger(kAsTop);
  const double b = dims.b, h = dims.h, d1 = dims.d1, d2 = dims.d2;
  // EN 1992-1-1 9.2.1.1(1): bt is the mean width of the face's tension zone
  // (state I, pure bending: the part beyond the centroid). The web face of a
  // T-section takes the web alone (its flange is in compression then); the
  // flange face takes the flange and the web down to the centroid (not the
  // width of the ultimate compression zone).
  double btTop = b, btBottom = b;
  if (tSection) {
    const double bf = dims.bf, hf = dims.hf;
    const double A = hf * bf + (h - hf) * b;
    const double e = ((bf - b) * hf * hf + b * h * h) / (2.0 * A);  // centroid from the flange face
    const double btFlange = e > hf ? (bf * hf + b * (e - hf)) / e : bf;
    (turned ? btBottom : btTop) = btFlange;
  }
  const double rho = std::max(0.26 * fctm / fyk, 0.0013);  // EN 1992-1-1 (9.1N)
  const int norm = data.Norm;
  // Section moduli of the top and the bottom fibre (cm³).
  double Wtop, Wbottom;
  if (!tSection) {
    Wtop = Wbottom = b * h * h / 6.0;
  } else {
    const double bf = dims.bf, hf = dims.hf;
    const double A = hf * bf + (h - hf) * b;
    double e = ((bf - b) * hf * hf + b * h * h) / (2.0 * A);  // centroid from the flange face
    const double I = (b * h * h * h + (bf - b) * hf * hf * hf) / 3.0 - A * e * e;
    // A turned section has its flange at the bottom.
    if (turned) e = h - e;
    Wtop = I / e;
    Wbottom = I / (h - e);
  }
  // DIN 1045-1 13.1.1 (1) and DIN EN 1992-1-1/NA, NDP 9.2.1.1 (1) (which
  // replaces (9.1N)): the steel that carries the cracking moment Mcr = fctm·W
  // at fyk with z = 0.9 d.
  auto crackingTop = [&] { return Wtop * fctm / (0.9 * (h - d2) * fyk); };
  auto crackingBottom = [&] { return Wbottom * fctm / (0.9 * (h - d1) * fyk); };
  if (A1 < 0.01 && A2 < 0.01) {
    if (norm == 10) bottom = crackingBottom();
    return;
  }
  const bool both = A1 > kFaceLimit && A2 > kFaceLimit;
  const bool one = !both && (A1 > kFaceLimit || A2 > kFaceLimit);
  if (!both && !one) return;
  double minTop = 0, minBottom = 0;
  switch (norm) {
    case 0:
    case 10:
      minTop = crackingTop();
      minBottom = crackingBottom();
      break;
    case 1:
    case 11:
    case 12:  // EN 1992-1-1 (9.1N)
      minTop = rho * btTop * (h - d2);
      minBottom = rho * btBottom * (h - d1);
      break;
    case 2: {  // SIA 262: the cracking moment with fctd = kt·fctm, kt = 1/(1 + 0.5 t), t in m
      const double kt = 1.0 / (1.0 + 0.5 * h * 0.01);
      minTop = kt * fctm * Wtop / (0.9 * (h - d2) * fyk);
      minBottom = kt * fctm * Wbottom / (0.9 * (h - d1) * fyk);
      break;
    }
    default: return;
  }
  if (both) {
    top = minTop;
    bottom = minBottom;
  } else if (A2 > A1) {
    top = minTop;
  } else {
    bottom = minBottom;
  }
}

MaxReinforcementRule MaxReinforcement(int beamNorm) {
  switch (beamNorm) {
    case 1:
    case 11:
    case 12:  // the recommended value, kept by the French and British annexes
      return {0.04, 0.0, "EN 1992-1-1 9.2.1.1(3)"};
    case 10: return {0.0, 0.08, "DIN EN 1992-1-1/NA 9.2.1.1(3)"};
    case 0: return {0.0, 0.08, "DIN 1045-1 13.1.1, 13.2.1"};
    // SIA 262 bounds the longitudinal steel of columns (8 % of the section) and
    // has no beam rule of its own; the column bound is taken here.
    case 2: return {0.0, 0.08, "SIA 262, Längsbewehrung von Stützen"};
    default: return {};
  }
}

std::vector<double> ConcreteAreas(const CGrumData& data) {
  std::vector<double> areas(static_cast<std::size_t>(std::max(data.envelope.points, 0)), 0.0);
  int part = 0;
  const int fields = std::min<int>(data.FieldCount(), static_cast<int>(data.Querschnitte.size()));
  for (int f = 0; f < fields && static_cast<std::size_t>(f) < data.Teil.size(); ++f) {
    const CGrumData::CQuer& q = data.Querschnitte[static_cast<std::size_t>(f)];
    const bool tSection = q.type == 1;
    double x = 0.0;
    for (int k = 0; k < data.Teil[static_cast<std::size_t>(f)]; ++k, ++part) {
      const double len = static_cast<std::size_t>(part) < data.StabLaengen.size()
                             ? data.StabLaengen[static_cast<std::size_t>(part)]
                             : 0.0;
      for (int end = 0; end < 2; ++end) {
        const std::size_t p = static_cast<std::size_t>(2 * part + end);
        if (p >= areas.size()) break;
        const SectionDims s = FillSectionRecord(f, tSection, data, x + (end == 1 ? len : 0.0));
        areas[p] = tSection ? s.hf * s.bf + (s.h - s.hf) * s.b : s.b * s.h;
      }
      x += len;
    }
  }
  return areas;
}

MaxReinforcementCheck CheckMaxReinforcement(const MaxReinforcementRule& rule, double top, double bottom, double Ac) {
  MaxReinforcementCheck r;
  if (!(Ac > 0.0) || std::isnan(top) || std::isnan(bottom)) return r;
  top = std::max(top, 0.0);
  bottom = std::max(bottom, 0.0);
  // A ratio that prints as the limit itself (two decimals of a percent) does not exceed it.
  auto over = [](double ratio, double limit) { return limit > 0.0 && ratio > limit + 5e-5; };
  r.top = over(top / Ac, rule.perFace);
  r.bottom = over(bottom / Ac, rule.perFace);
  r.total = over((top + bottom) / Ac, rule.total);
  return r;
}

std::string MaxReinforcementExceeded(const MaxReinforcementRule& rule, double top, double bottom, double Ac) {
  const MaxReinforcementCheck r = CheckMaxReinforcement(rule, top, bottom, Ac);
  std::string out;
  auto add = [&](const char* face, double area) {
    out += fmt::format("{}{} {:.2f} %", out.empty() ? "" : ", ", face, 100.0 * area / Ac);
  };
  if (r.top) add("oben", top);
  if (r.bottom) add("unten", bottom);
  if (r.total) add("gesamt", top + bottom);
  return out;
}

std::string MaxReinforcementText(const MaxReinforcementRule& rule) {
  if (rule.perFace > 0.0)
    return fmt::format("As,max = {:g} Ac {} ({})", rule.perFace, Translate("je Seite"), rule.clause);
  if (rule.total > 0.0)
    return fmt::format("As,max = {:g} Ac {} ({})", rule.total, Translate("insgesamt"), rule.clause);
  return "";
}

}  // namespace design

namespace {

// The material database answers each query by walking its document; one
// design step asks the same few questions for every section point and
// combination, so the answers are kept for the step. Each thread has one of
// its own (no lock on its look-ups) over one shared one, which asks the
// database once per question, one question at a time.
class CachedCatalog final : public gc::MaterialCatalog {
 public:
  explicit CachedCatalog(const gc::MaterialCatalog& db, bool shared = false) : db_(db), shared_(shared) {
    KeepNumbers();
  }
  CachedCatalog(const CachedCatalog&) = delete;
  CachedCatalog& operator=(const CachedCatalog&) = delete;

  std::vector<std::string> GetObjectNames(const std::string& category, const std::string& subCategory,
                                          const std::string& norm) const override {
    const std::string key = category + '\n' + subCategory + '\n' + norm;
    const auto lock = Lock();
    auto it = names_.find(key);
    if (it == names_.end()) it = names_.emplace(key, db_.GetObjectNames(category, subCategory, norm)).first;
    return it->second;
  }

  std::optional<gc::MaterialObject> GetObject(const std::string& category, const std::string& subCategory,
                                              const std::string& norm, const std::string& name) const override {
    const std::string key = category + '\n' + subCategory + '\n' + norm + '\n' + name;
    const auto lock = Lock();
    auto it = objects_.find(key);
    if (it == objects_.end()) it = objects_.emplace(key, db_.GetObject(category, subCategory, norm, name)).first;
    return it->second;
  }

 private:
  std::unique_lock<std::mutex> Lock() const {
    return shared_ ? std::unique_lock<std::mutex>(mutex_) : std::unique_lock<std::mutex>();
  }

  const gc::MaterialCatalog& db_;
  const bool shared_;
  mutable std::mutex mutex_;
  mutable std::map<std::string, std::vector<std::string>> names_;
  mutable std::map<std::string, std::optional<gc::MaterialObject>> objects_;
};

// One section point to design, with what the serial walk along the beam
// gives it: its section record and the messages of writing the records
// since the previous point.
struct PointTask {
  int field = 0, point = 0;
  double x = 0.0;  // along the beam
  bool tSection = false, turned = false;
  design::SectionDims dims;
  double aA = kGroupArea, aB = kGroupArea;
  std::size_t record = 0;
  std::vector<std::string> messagesBefore;
};

// What the design of one point gives besides the envelope values.
struct PointOutcome {
  bool failed = false;
  std::vector<std::string> messages;
};

}  // namespace

void DesignSections(CGrumData& data) {
  const grum::lomi::LomiMaterialCatalog lomi(GlobalLomiHandler());
  DesignSections(data, lomi);
}

void DesignSections(CGrumData& data, const gc::MaterialCatalog& db) {
  auto& env = data.envelope;
  if (env.empty() || env.points <= 0) return;
  const CachedCatalog shared(db, true);
  const int threads = grum::parallel::ThreadCount();
  std::vector<std::unique_ptr<CachedCatalog>> catalogs(static_cast<std::size_t>(threads));
  for (auto& catalog : catalogs) catalog = std::make_unique<CachedCatalog>(static_cast<const gc::MaterialCatalog&>(shared));
  const CachedCatalog& mainCatalog = *catalogs[0];
  auto session = std::make_unique<gc::CDesignSession>(mainCatalog);
  const int code = design::LibraryCode(data.Norm);
  // What the design says stays with the results, so that a later run that
  // reuses them can say it again.
  auto keep = [&](int failed) {
    data.designMessages = session->messages.Pending();
    data.designFailed = failed;
  };
  if (code < 0) {
    session->messages.Add(Translate("Für die gewählte Norm gibt es keine Materialliste: keine Bemessung."));
    keep(CGrumData::kNothingDesigned);
    return;
  }
  const gc::MaterialValue fctm = gc::GetConcreteValue(mainCatalog, code, data.BetonID, gc::kFctm, 1, 0, 1.0, 0);
  const gc::MaterialValue fyk = gc::GetSteelValue(mainCatalog, code, data.BiegeStahlID, 1, 0);
  const gc::MaterialValue fyw = gc::GetSteelValue(mainCatalog, code, data.SchubStahlID, 1, 0);
  if (!fctm.ok() || !fyk.ok() || !fyw.ok() || fyk.value <= 0.0) {
    session->messages.Add(Translate("Materialgüte nicht in der Materialdatenbank: keine Bemessung."));
    keep(CGrumData::kNothingDesigned);
    return;
  }
  Context c{data, *session, code, fctm.value, fyk.value, {}};

  // The walk along the beam: section records and their messages, in order.
  std::vector<std::string> records;
  std::vector<PointTask> tasks;
  std::vector<std::string> written;  // messages of record writing not yet handed to a point
  int part = 0;
  double beamX = 0.0;  // the field's start along the beam
  const int fields = std::min<int>(data.FieldCount(), static_cast<int>(data.Querschnitte.size()));
  for (int f = 0; f < fields && static_cast<std::size_t>(f) < data.Teil.size(); ++f) {
    const CGrumData::CQuer& q = data.Querschnitte[static_cast<std::size_t>(f)];
    const bool tSection = q.type == 1;
    const bool turned = tSection && q.lage == 1;
    const bool haunch = q.art == 1;
    const bool slabShear = q.Schub != 0;
    double x = 0.0, aA = kGroupArea, aB = kGroupArea;
    design::SectionDims dims;
    auto write = [&](double at) {
      dims = design::FillSectionRecord(f, tSection, data, at);
      gc::MemoryRecordStream record;
      gc::MessageCollector messages;
      design::WriteSectionRecord(data, record, dims, tSection, turned, slabShear, aA, aB, messages);
      written.insert(written.end(), messages.Pending().begin(), messages.Pending().end());
      messages.Clear();
      records.push_back(record.str());
    };
    if (!haunch) write(0.0);
    for (int k = 0; k < data.Teil[static_cast<std::size_t>(f)]; ++k, ++part) {
      const double len = static_cast<std::size_t>(part) < data.StabLaengen.size()
                             ? data.StabLaengen[static_cast<std::size_t>(part)]
                             : 0.0;
      for (int end = 0; end < 2; ++end) {
        const int p = 2 * part + end;
        if (p >= env.points) break;
        const double at = x + (end == 1 ? len : 0.0);
        if (haunch) write(at);
        PointTask t;
        t.field = f;
        t.point = p;
        t.x = beamX + at;
        t.tSection = tSection;
        t.turned = turned;
        t.dims = dims;
        t.aA = aA;
        t.aB = aB;
        t.record = records.size() - 1;
        t.messagesBefore.swap(written);
        tasks.push_back(std::move(t));
      }
      x += len;
    }
    beamX += x;
  }

  // The points are independent: each writes only its own envelope rows and
  // minimum reinforcement.
  int maxPoint = -1;
  for (const PointTask& t : tasks) maxPoint = std::max(maxPoint, t.point);
  const std::size_t slots = static_cast<std::size_t>(maxPoint + 1);
  if (data.Werto.size() < slots) data.Werto.resize(slots, 0.0);
  if (data.Wertu.size() < slots) data.Wertu.resize(slots, 0.0);
  std::vector<PointOutcome> outcomes(tasks.size());
  std::vector<std::unique_ptr<Worker>> workers(static_cast<std::size_t>(threads));
  auto designPoint = [&](std::size_t i, int wi) {
    auto& w = workers[static_cast<std::size_t>(wi)];
    if (!w) w = std::make_unique<Worker>(*catalogs[static_cast<std::size_t>(wi)]);
    const PointTask& t = tasks[i];
    w->record = gc::MemoryRecordStream(records[t.record]);
    w->failedHere = false;
    DesignSingleSection(c, *w, t.point, t.turned, t.dims, t.aA, t.aB);
    design::ComputeMinimumReinforcement(data, t.point, t.tSection, t.turned, c.fctm, c.fyk, t.dims);
    PointOutcome& out = outcomes[i];
    out.failed = w->failedHere;
    out.messages = w->session.messages.Pending();
    w->session.messages.Clear();
  };
  // The first point alone asks the database every question a point asks (the
  // materials are the beam's), in the serial order; the others find the answers kept.
  if (!tasks.empty()) designPoint(0, 0);
  if (tasks.size() > 1)
    grum::parallel::ForEach(tasks.size() - 1, [&](std::size_t i, int wi) { designPoint(i + 1, wi); }, threads);

  // Messages and point states in the order of the walk, as one thread gives them.
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    for (const std::string& m : tasks[i].messagesBefore) session->messages.Add(m);
    for (const std::string& m : outcomes[i].messages) session->messages.Add(m);
    c.points.push_back({tasks[i].field, tasks[i].x, outcomes[i].failed, tasks[i].point});
  }
  for (const std::string& m : written) session->messages.Add(m);
  const bool notDesignable = ReportNotDesignablePoints(c);
  const bool aboveMaximum = ReportAboveMaximum(c);
  keep(notDesignable || aboveMaximum ? 1 : 0);
  session->FlushMessages();
}

}  // namespace grum::beam
