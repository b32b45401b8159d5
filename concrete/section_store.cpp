#include "concrete/section_store.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "concrete/design.h"
#include "concrete/materials.h"
#include "platform/msg/msg.h"
#include "platform/rtf/rtf_writer.h"

namespace grum::concrete {

namespace {

constexpr const char* kTypeNames[] = {"Rechteck",   "Plattenbalken",     "Kreis/-ring", "Hohlkasten",
                                      "Doppel-T",   "Allg. Querschnitt", "Kappe"};

using grum::rtf::RtfText;

}  // namespace

const char* SectionTypeName(int typeIndex) {
  if (typeIndex < 0 || typeIndex >= static_cast<int>(std::size(kTypeNames))) return "";
  return kTypeNames[typeIndex];
}

int SectionTypeIndexOfRecord(int qtyp) {
  return qtyp >= 1 && qtyp <= 7 ? qtyp - 1 : 5;
}

// ---- store --------------------------------------------------------------------------------

bool CQuerStore::SlotUsable(int slot) {
  if (slot < 0) {
    MessageBox("CQUERDATEN::Kopieren: nr < 0", "", MB_OK);
    return false;
  }
  if (slot >= kMaxSlots) {
    MessageBox("zu viele Querschnitte", "", MB_OK);
    return false;
  }
  return true;
}

int CQuerStore::Kopieren(int slot, int direction) {
  if (direction != 1 && direction != -1) return -1;
  if (!SlotUsable(slot)) return -1;
  if (direction == 1) {
    if (slot >= static_cast<int>(slots_.size())) slots_.resize(slot + 1);
    slots_[slot].data = current;
    count_ = std::max(count_, slot + 1);
    return 0;
  }
  if (slot >= count_) return -1;
  current = slots_[slot].data;
  return 0;
}

int CQuerStore::QuerInterpolation(int before, int after, int interpolate, double xi, const std::vector<double>& yz) {
  if (after != 0 && interpolate != 0) {
    if (Kopieren((xi >= 0.5 ? after : before) - 1, -1) != 0) return -1;
  }
  const int n = std::min<int>(static_cast<int>(yz.size() / 2), CQUERDATEN::kMaxOutlinePoints);
  current.m_Neck = n;
  for (int i = 0; i < CQUERDATEN::kMaxOutlinePoints; ++i) {
    current.m_YquerF[i] = i < n ? yz[2 * i] : 0.0;
    current.m_ZquerF[i] = i < n ? yz[2 * i + 1] : 0.0;
  }
  return 0;
}

int CQuerStore::FindByName(const std::string& name) {
  for (int i = 0; i < count_; ++i) {
    if (slots_[i].name == name) {
      current = slots_[i].data;
      return i;
    }
  }
  return -1;
}

int CQuerStore::NameAndType(int slot, int direction, int& typeIndex, std::string& name, std::string& typeName,
                            int& second) {
  if (direction == 1) {
    if (!SlotUsable(slot)) return -1;
    if (slot >= static_cast<int>(slots_.size())) slots_.resize(slot + 1);
    slots_[slot].typeIndex = typeIndex;
    slots_[slot].name = name;
    slots_[slot].second = second;
    count_ = std::max(count_, slot + 1);
    return 0;
  }
  if (direction != -1 || slot < 0 || slot >= count_) return -1;
  typeIndex = slots_[slot].typeIndex;
  name = slots_[slot].name;
  second = slots_[slot].second;
  typeName = SectionTypeName(typeIndex);
  return 0;
}

int CQuerStore::ExchangeSlot(RecordStream* stream, int direction, int slot) {
  if (stream == nullptr || (direction != 1 && direction != -1)) return -1;
  if (!SlotUsable(slot)) return -1;
  if (direction == -1 && slot >= count_) return -1;
  if (slot >= static_cast<int>(slots_.size())) slots_.resize(slot + 1);
  CQUERDATEN& data = slots_[slot].data;
  int lower = 0, upper = 0;
  const RecordStatus status = data.ExchangeSectionRecord(stream, direction, lower, upper);
  if (status != RecordStatus::Ok) return -1;
  if (direction == 1) count_ = std::max(count_, slot + 1);
  std::string text;
  if (lower == 0) text = "Im Querschnitt fehlt Asu !";
  if (upper == 0) text += (text.empty() ? "" : "\n") + std::string("Im Querschnitt fehlt Aso !");
  if (!text.empty()) MessageBox(text, "", MB_OK);
  return 0;
}

int CQuerStore::StoreCount(int n) {
  if (n < 0) {
    count_ = 0;
    slots_.clear();
    return 0;
  }
  return count_;
}

int CQuerStore::SlotOutline(int slot, std::vector<double>& y, std::vector<double>& z,
                            std::vector<double>& third) const {
  if (slot < 0 || slot >= count_) return 0;
  const CQUERDATEN& q = slots_[slot].data;
  const int n = std::clamp(q.m_Neck, 0, CQUERDATEN::kMaxOutlinePoints);
  if (n == 0) return 0;
  y.assign(q.m_YquerF, q.m_YquerF + n);
  z.assign(q.m_ZquerF, q.m_ZquerF + n);
  third.assign(n, 0.0);
  return n;
}

int CQuerStore::SetTypeValue(int value, double dimension) {
  const int type = current.m_Qtyp;
  if (type == 1) typeDimension1 = dimension;
  else if (type == 2 || type == 5) typeDimension2 = dimension;
  else return -1;
  commonValue = value;
  return value;
}

// ---- values -------------------------------------------------------------------------------

double SectionConcreteModulus(const MaterialCatalog& db, const CQUERDATEN& q) {
  return GetConcreteValue(db, q.m_Norm, q.m_BetGuete, kEcm, 1, 0, 1.0, 0).value;
}

void SectionDrawingValues(const CSPANNBETONBEMESSUNG& section, double out[5]) {
  if (section.m_Qtyp != 1 && section.m_Qtyp != 2) return;
  for (int i = 0; i < 5; ++i) out[i] = std::fabs(section.m_Mass[i]);
}

namespace {

// Signed area, first and second moments of one closed polygon (Green's theorem).
struct PolygonMoments {
  double a = 0, sy = 0, sz = 0, iyy = 0, izz = 0;  // ∫dA, ∫y dA, ∫z dA, ∫z² dA, ∫y² dA
};

PolygonMoments Moments(const std::vector<double>& y, const std::vector<double>& z) {
  PolygonMoments m;
  const std::size_t n = std::min(y.size(), z.size());
  for (std::size_t i = 0; i < n; ++i) {
    const double y0 = y[i], z0 = z[i], y1 = y[(i + 1) % n], z1 = z[(i + 1) % n];
    const double c = y0 * z1 - y1 * z0;
    m.a += c / 2.0;
    m.sy += (y0 + y1) * c / 6.0;
    m.sz += (z0 + z1) * c / 6.0;
    m.izz += (y0 * y0 + y0 * y1 + y1 * y1) * c / 12.0;
    m.iyy += (z0 * z0 + z0 * z1 + z1 * z1) * c / 12.0;
  }
  if (m.a < 0) m = {-m.a, -m.sy, -m.sz, -m.iyy, -m.izz};
  return m;
}

}  // namespace

GrossSectionValues ComputeGrossValues(const std::vector<double>& y, const std::vector<double>& z,
                                      const std::vector<std::vector<double>>& holeY,
                                      const std::vector<std::vector<double>>& holeZ, bool rectangle) {
  PolygonMoments m = Moments(y, z);
  for (std::size_t h = 0; h < std::min(holeY.size(), holeZ.size()); ++h) {
    const PolygonMoments o = Moments(holeY[h], holeZ[h]);
    m.a -= o.a;
    m.sy -= o.sy;
    m.sz -= o.sz;
    m.iyy -= o.iyy;
    m.izz -= o.izz;
  }
  GrossSectionValues v;
  if (!(m.a > 0)) return v;
  v.area = m.a;
  v.ey = m.sy / m.a;
  v.ez = m.sz / m.a;
  v.Iy = m.iyy - m.a * v.ez * v.ez;
  v.Iz = m.izz - m.a * v.ey * v.ey;
  if (rectangle && y.size() == 4) {
    // Solid rectangle, b <= h: IT = h b³ (1/3 - 0.21 b/h (1 - b⁴ / (12 h⁴))) (Roark, Table 10.1).
    const auto [ymin, ymax] = std::minmax_element(y.begin(), y.end());
    const auto [zmin, zmax] = std::minmax_element(z.begin(), z.end());
    double b = *ymax - *ymin, h = *zmax - *zmin;
    if (b > h) std::swap(b, h);
    v.IT = h * b * b * b * (1.0 / 3.0 - 0.21 * b / h * (1.0 - std::pow(b / h, 4) / 12.0));
  } else if (v.Iy + v.Iz > 0) {
    // Saint-Venant's estimate for compact solid sections: IT = A⁴ / (40 Ip).
    v.IT = std::pow(v.area, 4) / (40.0 * (v.Iy + v.Iz));
  }
  return v;
}

// ---- listing ------------------------------------------------------------------------------

void WriteMaterialLine(const MaterialCatalog& db, int grade, int code, int precast, int modulusSource) {
  ConcreteValues v;
  GetConcreteValues(db, code, grade, modulusSource, precast, 1.0, 0, v);
  RtfText t = RtfText::Rtf("Materialkennwerte in MN/m{\\super 2}: ");
  t += RtfText::Format("E-Modul {:.0f}, ", v[kEcm]);
  t += RtfText::Format("f{{\\sub ck}} {:.2f}, ", v[kFck]);
  t += RtfText::Format("f{{\\sub cd}} {:.2f}, ", v[kFcd]);
  t += RtfText::Format("f{{\\sub cm}} {:.2f}, ", v[kFcm]);
  t += RtfText::Format("f{{\\sub ctm}} {:.2f}, ", v[kFctm]);
  t += RtfText::Format("f{{\\sub ck;0,05}} {:.2f}, ", v[kFctk005]);
  t += RtfText::Format("f{{\\sub ck;0,95}} {:.2f}", v[kFctk095]);
  RtfWriteParagraph(grum::rtf::kRtfBody, t);
}

namespace {

void Heading(const char* rtf) {
  RtfWriteParagraph(grum::rtf::kRtfBody, RtfText::Rtf(rtf));
}

// A table with one caption row and one units row.
void BeginListingTable(const std::vector<double>& widths, const std::vector<const char*>& captions,
                       const std::vector<const char*>& units) {
  RtfBeginTable(widths);
  RtfSetHeaderRows(1);
  for (const char* c : captions) RtfTextCell(RtfText::Rtf(c));
  for (const char* u : units) RtfTextCell(RtfText::Rtf(u));
  RtfSetHeaderRows(0);
}

std::string GradeName(const MaterialCatalog& db, int code, int grade, bool steel) {
  std::vector<std::string> concrete, steelNames;
  int nc = 0, ns = 0;
  ListMaterialNames(db, code, concrete, steelNames, &nc, &ns);
  const std::vector<std::string>& names = steel ? steelNames : concrete;
  if (grade < 0 || grade >= static_cast<int>(names.size())) return "-";
  return names[grade];
}

void PointTable(const double* y, const double* z, int n) {
  BeginListingTable({1.5, 2.5, 2.5}, {"\\qc Pkt.", "\\qc y", "\\qc z"}, {"\\qc -", "\\qc cm", "\\qc cm"});
  for (int i = 0; i < n; ++i) {
    RtfIntCell("\\qc @0", i + 1);
    RtfDoubleCell("\\qc @1", y[i]);
    RtfDoubleCell("\\qc @1", z[i]);
  }
  RtfEndTable();
}

constexpr const char* kStageNames[] = {"V1,G1 Lastbeginn",        "Ortbeton Lastbeginn", "Ortbeton Lastbeginn 2BA",
                                       "Verbund/Lösen Lagersys.", "Vorspannung 2",       "Ausbaulast",
                                       "Verkehrslast",            "Endsystem"};

}  // namespace

void WriteSectionListing(const MaterialCatalog& db, const CQUERDATEN& q, const ListingOptions& options) {
  auto section = std::make_unique<CSPANNBETONBEMESSUNG>();
  section->SetCatalog(&db);
  section->SetzeQuerAusCq(q, 1.0, 0.0);
  const int code = q.m_Norm;
  const int corners = std::clamp(section->m_NeckF, 0, 20);  // of the outline the design section built

  // 1. kind
  RtfWriteParagraph(grum::rtf::kRtfBody,
                    RtfText::Format("\\b Querschnittstyp: {}", std::string(SectionTypeName(SectionTypeIndexOfRecord(q.m_Qtyp)))));
  RtfWriteParagraph(grum::rtf::kRtfBody, "");

  // 2. concrete grade
  const std::string concrete = GradeName(db, code, q.m_BetGuete, false);
  // Pattern text stays ASCII: German words go in as plain text and are escaped.
  RtfText grade = RtfText::Rtf("\\b ") + RtfText("Betongüte " + concrete);
  if (options.precast)
    grade += RtfText::Rtf(" [\\b Beachte: {\\f2\\u947\\'67}{\\sub c} = 1.35 ") + RtfText("für Fertigteil !") + RtfText::Rtf("]");
  static constexpr const char* kCreep[] = {" [Kriechen und Schwinden nach Heft 525]", " [nach DIN Fb 102]",
                                           " [nach DIN 1045-1]"};
  if (options.creepModel >= 0 && options.creepModel <= 2) grade.Append(kCreep[options.creepModel]);
  RtfWriteParagraph(grum::rtf::kRtfBody, grade);
  RtfWriteParagraph(grum::rtf::kRtfBody, "");

  // 3. material values
  Heading("\\b Materialkennwerte");
  BeginListingTable({2.3, 2.3, 2.3, 2.3, 2.3, 2.3, 2.3},
                    {"E-Modul", "f{\\sub ck}", "f{\\sub cd}", "f{\\sub cm}", "f{\\sub ctm}", "f{\\sub ck;0,05}",
                     "f{\\sub ck;0,95}"},
                    {"[MN/m\\u178\\'b2]", "", "", "", "", "", ""});
  ConcreteValues material;
  GetConcreteValues(db, code, q.m_BetGuete, options.modulusSource, options.precast, 1.0, 0, material);
  for (int quantity : {kEcm, kFck, kFcd, kFcm, kFctm, kFctk005, kFctk095}) RtfDoubleCell("@2", material[quantity]);
  RtfEndTable();

  // 4. outline (as the design section builds it)
  Heading("\\b Eckpunktkoordinaten des Aussenquerschnitts");
  PointTable(section->m_YquerF, section->m_ZquerF, corners);

  // 5. openings
  const int openings = std::clamp(q.m_Nausp, 0, CQUERDATEN::kMaxOpenings);
  if (openings > 0) {
    Heading("\\b Aussparungen");
    BeginListingTable({1.2, 1.2, 2.2, 2.2, 2.2, 2.2},
                      {"\\qc Nr.", "\\qc Typ", "\\qc y\\sub M", "\\qc Z\\sub M", "\\qc B/R", "\\qc D"},
                      {"\\qc -", "\\qc -", "\\qc cm", "\\qc cm", "\\qc cm", "\\qc cm"});
    for (int i = 0; i < openings; ++i) {
      RtfIntCell("\\qc @0", i + 1);
      RtfIntCell("\\qc @0", q.m_AuspTyp[i]);
      RtfDoubleCell("\\qc @1", q.m_AuspPkt[i][0][0]);
      RtfDoubleCell("\\qc @1", q.m_AuspPkt[i][0][1]);
      RtfDoubleCell("\\qc @1", q.m_AuspPkt[i][1][0]);
      RtfDoubleCell("\\qc @1", q.m_AuspPkt[i][1][1]);
    }
    RtfEndTable();
  }

  // 6. shear parameters
  Heading("\\b Schubbemessungsparameter");
  RtfWriteParagraph(grum::rtf::kRtfBody, RtfText("Stahlgüte " + GradeName(db, code, q.m_BuGuete, true)));
  if (q.m_ctgtheta > 0)
    RtfWriteParagraph(grum::rtf::kRtfBody,
                      RtfText::Format("Neigungswinkel der Druckstreben ctg {{\\f2\\u952\\'71}} = {:.2f}", q.m_ctgtheta));
  else
    RtfWriteParagraph(grum::rtf::kRtfBody, "Nachweis mit variabler Druckstrebenneigung");
  RtfWriteParagraph(grum::rtf::kRtfBody, q.m_Schubtyp == 1
                                             ? "Balkenquerschnitt, d.h. Mindestbewehrung für Bügel mit Längsbewehrung"
                                             : "Plattenquerschnitt, d.h. keine Mindestbewehrung ");
  const int core = std::clamp(q.m_NeckT, 0, CQUERDATEN::kMaxCorePoints);
  if (core >= 3 && q.m_Tdicke > 0) {
    RtfWriteParagraph(grum::rtf::kRtfBody,
                      RtfText::Format("\\b Torsionshohlkasten mit t{{\\sub eff}} = {:.1f} cm (Mittellinie)", q.m_Tdicke));
    PointTable(q.m_YT, q.m_ZT, core);
    double perimeter = 0;
    const double area = std::fabs(PolygonAreaPerimeter(core, q.m_YT, q.m_ZT, &perimeter));
    RtfWriteParagraph(grum::rtf::kRtfBody,
                      RtfText::Format("A{{\\sub 0}} = {:.2f} cm{{\\super 2}} p{{\\sub 0}} = {:.2f} cm", area, perimeter));
  }

  // 7. edge reinforcement
  const int groups = std::clamp(q.m_Nsgr, 0, CQUERDATEN::kMaxSteelGroups);
  if (groups > 0) {
    Heading("\\b Kantenbewehrung");
    BeginListingTable({1.6, 1.6, 1.6, 1.8, 1.8, 1.8, 1.6},
                      {"\\qc Kante", "\\qc Typ", "\\qc Dm", "\\qc e", "\\qc c\\sub 0", "\\qc A\\sub s", "\\qc Gruppe"},
                      {"\\qc -", "\\qc -", "\\qc mm", "\\qc cm", "\\qc cm", "\\qc cm\\super 2", "\\qc -"});
    const int edges = std::max(1, corners);
    for (int i = 0; i < groups; ++i) {
      RtfTextCell(RtfText::Format("\\qc {} -> {}", i % edges + 1, (i + 1) % edges + 1));
      RtfTextCell(RtfText::Rtf(q.m_SgrLage[i] == 1   ? "\\qc A{\\sub S,u}"
                               : q.m_SgrLage[i] == 2 ? "\\qc A{\\sub S,o}"
                                                     : "\\qc --"));
      RtfDoubleCell("\\qc @0", q.m_SgrWert4[i]);
      RtfDoubleCell("\\qc @1", q.m_SgrAbst[i]);
      RtfDoubleCell("\\qc @1", q.m_SgrRand[i]);
      RtfDoubleCell("\\qc @2", q.m_SgrAs[i]);
      RtfIntCell("\\qc @0", q.m_SgrStg[i] + 1);
    }
    RtfEndTable();
  }

  // 8. creep and shrinkage stages
  const int stages = std::clamp(q.m_Nzeit, 0, CQUERDATEN::kMaxStages);
  if (stages > 0) {
    Heading("\\b Kriech- und Schwindbeiwerte");
    BeginListingTable({3.8, 1.8, 1.4, 1.4, 1.8, 1.4, 1.8},
                      {"\\qc Zeit-", "\\qc Luftfeuchte", "\\qc T", "\\qc t{\\sub 0}", "\\qc {\\f2\\u969\\'77}(T,t{\\sub 0})",
                       "\\qc t{\\sub s}", "\\qc {\\f2\\u949\\'65}(T,t{\\sub s})"},
                      {"\\qc punkt", "\\qc %", "\\qc d", "\\qc d", "\\qc -", "\\qc d", "\\qc *1e-5"});
    for (int i = 0; i < stages; ++i) {
      RtfTextCell(i < 8 ? RtfText(kStageNames[i]) : RtfText(fmt::format("{}", i + 1)));
      RtfIntCell("\\qc @0", q.m_RH[i]);
      RtfDoubleCell("\\qc @0", q.m_tks[i]);
      RtfDoubleCell("\\qc @0", q.m_t0[i]);
      RtfDoubleCell("\\qc @2", section->m_Phit[i]);
      RtfDoubleCell("\\qc @0", q.m_ts[i]);
      RtfDoubleCell("\\qc @2", section->m_Epst[i] * 1e5);
    }
    RtfEndTable();
  }

  // 9. gross section values (cm)
  std::vector<double> y(section->m_YquerF, section->m_YquerF + corners),
      z(section->m_ZquerF, section->m_ZquerF + corners);
  std::vector<std::vector<double>> hy, hz;
  for (int i = 0; i < std::clamp(section->m_Nausp, 0, 5); ++i) {
    const int k = std::clamp(section->m_AuspN[i], 0, 20);
    hy.emplace_back(section->m_AuspY[i], section->m_AuspY[i] + k);
    hz.emplace_back(section->m_AuspZ[i], section->m_AuspZ[i] + k);
  }
  const GrossSectionValues g = ComputeGrossValues(y, z, hy, hz, q.m_Qtyp == 1);
  Heading("\\b Querschnittswerte (brutto)");
  RtfWriteParagraph(grum::rtf::kRtfBody,
                    RtfText::Format("e{{\\sub y}} = {:.1f} cm, e{{\\sub z}} = {:.1f} cm", g.ey, g.ez));
  RtfText values =
      options.metres
          ? RtfText::Format("A = {:.3f} m{{\\super 2}}, I{{\\sub y}} = {:.5f} m{{\\super 4}}, I{{\\sub z}} = {:.5f} "
                            "m{{\\super 4}}",
                            g.area * 1e-4, g.Iy * 1e-8, g.Iz * 1e-8)
          : RtfText::Format("A = {:.1f} cm{{\\super 2}}, I{{\\sub y}} = {:.1f} cm{{\\super 4}}, I{{\\sub z}} = {:.1f} "
                            "cm{{\\super 4}}",
                            g.area, g.Iy, g.Iz);
  values += options.metres ? RtfText::Format(", I{{\\sub T}} = {:.5f} m{{\\super 4}}", g.IT * 1e-8)
                           : RtfText::Format(", I{{\\sub T}} = {:.1f} cm{{\\super 4}}", g.IT);
  RtfWriteParagraph(grum::rtf::kRtfBody, values);
}

}  // namespace grum::concrete
