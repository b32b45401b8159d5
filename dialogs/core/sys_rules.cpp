#include "dialogs/core/sys_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "beam/data/limits.h"
#include "beam/design/design_sections.h"
#include "geometry/section/dez.h"
#include "platform/loc/loc.h"
#include "reinforcement/profiles/stdprofile.h"

namespace grum::dialogs {

namespace {
std::string Tr(const char* section, const char* text) {
  return LOC_Translate("ZEP Eingabe", "pendix_i_common", section, text);
}
std::string Format(const std::string& pattern, double v) {
  char buf[256];
  std::snprintf(buf, sizeof buf, pattern.c_str(), v);
  return buf;
}

// Presets: cx cy cz, cmx, cmy cmz, cw.
struct PresetValues {
  double translation, torsion, bending, warping;
};
constexpr PresetValues kPresets[kPresetCount] = {
    {0, 0, 0, 0}, {0, 0, 0, 0}, {-1, 0, 0, 0}, {-1, -1, 0, 0}, {-1, -1, 0, -1}, {-1, -1, -1, -1}};
}  // namespace

const char* PresetText(int preset) {
  static const char* const kTexts[kPresetCount] = {"--------------------------------------",
                                                   "freie Lagerung",
                                                   "Gelenkig",
                                                   "Gelenkig + Torsion",
                                                   "Gelenkig + Torsion mit Wölbbehinderung",
                                                   "Volleinspannung"};
  return preset >= 0 && preset < kPresetCount ? kTexts[preset] : "";
}

int RecognisePreset(const CSupport& s) {
  // A degree of fixity or a spring from the members is no preset, whatever its number.
  for (int i = 0; i < CSupport::kConstants; ++i) {
    CDouble value;
    int type = 0;
    s.GetValueByIdx(i, value, type);
    if (type != 0) return 0;
  }
  const double v[7] = {s.cx.GetValue(),  s.cy.GetValue(),  s.cz.GetValue(),    s.cmx.GetValue(),
                       s.cmy.GetValue(), s.cmz.GetValue(), s.cwoelb.GetValue()};
  for (int p = 1; p < kPresetCount; ++p) {
    const PresetValues& w = kPresets[p];
    if (v[0] == w.translation && v[1] == w.translation && v[2] == w.translation && v[3] == w.torsion &&
        v[4] == w.bending && v[5] == w.bending && v[6] == w.warping)
      return p;
  }
  return 0;
}

void ApplyPreset(CSupport& s, int preset) {
  if (preset < 1 || preset >= kPresetCount) return;
  const PresetValues& w = kPresets[preset];
  const double v[7] = {w.translation, w.translation, w.translation, w.torsion, w.bending, w.bending, w.warping};
  for (int i = 0; i < CSupport::kConstants; ++i) s.SetValueByIdx(i, CDouble(v[i]), 0);
}

std::optional<SectionValues> MemberSection(const Member& m, std::string* error) {
  auto fail = [&](const char* text) -> std::optional<SectionValues> {
    if (error) *error = Tr("DlgFeder", text);
    return std::nullopt;
  };
  SectionValues v;
  switch (m.section) {
    case 0: {
      if (!(m.b > 0.0) || !(m.d > 0.0)) return fail("Breite b und Dicke d des Bauteils müssen größer als 0 sein.");
      v.area = (m.b / 100.0) * (m.d / 100.0);
      v.inertia = v.area * (m.d / 100.0) * (m.d / 100.0) / 12.0;
      return v;
    }
    case 1: {
      if (!(m.diameter > 0.0)) return fail("Der Durchmesser des Bauteils muss größer als 0 sein.");
      const double r = m.diameter / 200.0;
      v.area = std::numbers::pi * r * r;
      v.inertia = std::numbers::pi * r * r * r * r / 4.0;
      return v;
    }
    case 2: {
      CStdProfile& lib = StdProfiles();
      lib.EnsureLoaded();
      int series = -1, profile = -1;
      if (!m.series.empty() && !m.profile.empty()) lib.FindProfile(m.series, m.profile, &series, &profile);
      if (series < 0 || profile < 0) return fail("Es ist kein Profil des Bauteils gewählt.");
      QSWdefGqs g;
      lib.GetSectionData(series, profile, &g, nullptr, nullptr);
      v.area = g.A * 1e-4;
      v.inertia = (m.axis == 1 ? g.Azz : g.Ayy) * 1e-8;
      if (!(v.area > 0.0) || !(v.inertia > 0.0)) return fail("Das Profil des Bauteils hat keine Querschnittswerte.");
      return v;
    }
    default: return fail("Der Querschnitt des Bauteils ist nicht gewählt.");
  }
}

std::optional<double> MemberSpring(bool rotation, const Member& below, const Member& above, std::string* error,
                                   double* inertiaBelow, double* inertiaAbove) {
  auto fail = [&](const char* text) -> std::optional<double> {
    if (error) *error = Tr("DlgFeder", text);
    return std::nullopt;
  };
  auto checkMember = [&](const Member& m, std::optional<SectionValues>& sv) -> bool {
    if (!(m.e > 0.0)) {
      fail("Der E-Modul muss größer als 0 sein.");
      return false;
    }
    if (!(m.h > 0.0)) {
      fail("Die Höhe h muss größer als 0 sein.");
      return false;
    }
    if (rotation && !(m.fixity >= 0.0 && m.fixity <= 100.0)) {
      fail("Die Einspannung muss zwischen 0 und 100 % liegen.");
      return false;
    }
    sv = MemberSection(m, error);
    return sv.has_value();
  };
  double spring = 0.0;
  if (!rotation) {
    // A translation takes the member below, whether it is checked or not.
    std::optional<SectionValues> sv;
    if (!checkMember(below, sv)) return std::nullopt;
    spring = below.e * 1000.0 * sv->area / below.h;
  } else {
    for (int k = 0; k < 2; ++k) {
      const Member& m = k == 0 ? below : above;
      if (!m.used) continue;
      std::optional<SectionValues> sv;
      if (!checkMember(m, sv)) return std::nullopt;
      if (double* out = k == 0 ? inertiaBelow : inertiaAbove) *out = sv->inertia;
      spring += (m.fixity * 0.01 + 3.0) * m.e * 1000.0 * sv->inertia / m.h;
    }
  }
  if (!std::isfinite(spring) || !(spring > 0.0))
    return fail("Die Feder ergibt keinen Wert größer als 0; 0 hieße frei. Bitte die Bauteile prüfen.");
  return spring;
}

std::optional<double> LeadingNumber(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c == ',') c = '.';
  const char* begin = s.c_str();
  char* end = nullptr;
  const double v = std::strtod(begin, &end);
  if (end == begin || !std::isfinite(v)) return std::nullopt;
  // What follows the number must not continue it ("30000abc" is no number).
  if (*end != '\0' && *end != ' ' && *end != '(' && *end != '\t') return std::nullopt;
  return v;
}

SpringHelp SpringDialogHelp(const std::string& language) {
  if (language == "französisch") return {"ZU_Dadir.chm", "tab_SYSTEM_STIFFNESS.htm", true};
  return {"help\\Dialoge Federwerte.pdf", "", false};
}

std::string SectionProblem(const CGrumData::CQuer& q) {
  const char* kSection = "CGrumQuerGrid";
  auto check = [&](double b, double h, double bf, double hf, bool end) -> std::string {
    const std::string where = end ? Tr(kSection, " (Feldende)") : std::string();
    if (!(b > 0.0)) return Tr(kSection, "Die Breite muss größer als 0 sein.") + where;
    if (!(h > 0.0)) return Tr(kSection, "Die Höhe muss größer als 0 sein.") + where;
    // Within the bounds the calculation resolves, as the calculation names them.
    namespace limits = grum::beam::data;
    const std::pair<const char*, double> sizes[] = {
        {"Breite", b}, {"Höhe", h}, {"Flanschbreite", bf}, {"Flanschhöhe", hf}};
    for (std::size_t i = 0; i < (q.type == 1 ? 4u : 2u); ++i) {
      const double v = sizes[i].second;
      if (i >= 2 && !(v > 0.0)) continue;  // said below
      if (v >= limits::kMinSectionSize && v <= limits::kMaxSectionSize) continue;
      return Tr(kSection, sizes[i].first) + " = " +
             limits::ShownOutside(v, limits::kMinSectionSize, limits::kMaxSectionSize) + " cm " +
             Tr(kSection, "ist nicht zulässig") + " (" + Tr(kSection, "zulässig:") + " " +
             limits::ShownNumber(limits::kMinSectionSize) + " cm " + Tr(kSection, "bis") + " " +
             limits::ShownNumber(limits::kMaxSectionSize) + " cm)." + where;
    }
    // As the calculation: a bar on the concrete's face has no cover.
    if (!end && !(q.d1.GetValue() > 0.0 && q.d2.GetValue() > 0.0))
      return Tr(kSection, "Die Schwerachsabstände d1 und d2 müssen größer als 0 sein.");
    if (!(q.d1.GetValue() + q.d2.GetValue() < h))
      return Tr(kSection, "d1 + d2 muss kleiner als die Höhe sein.") + where;
    if (q.type == 1) {
      if (!(bf >= b)) return Tr(kSection, "Die Flanschbreite darf nicht kleiner als die Stegbreite sein.") + where;
      if (!(hf > 0.0)) return Tr(kSection, "Die Flanschhöhe muss größer als 0 sein.") + where;
      if (!(hf < h)) return Tr(kSection, "Die Flanschhöhe muss kleiner als die Gesamthöhe sein.") + where;
    }
    return {};
  };
  std::string p = check(q.breite.GetValue(), q.hoehe.GetValue(), q.flanschbreite.GetValue(),
                        q.flanschhoehe.GetValue(), false);
  if (p.empty() && q.art == 1)
    p = check(q.breite1.GetValue(), q.hoehe1.GetValue(), q.flanschbreite1.GetValue(), q.flanschhoehe1.GetValue(),
              true);
  return p;
}

std::string DivisionProblem(double divisions) {
  if (!std::isfinite(divisions) || divisions > kMaxDivisions)
    return Tr("CGrumQuerGrid", "Es sind max. 50 Stabteilungen möglich.");
  if (divisions < 1.0) return Tr("CGrumQuerGrid", "Es muß min. 1 Stabteilung vorhanden sein.");
  // The cell shows the count rounded, the calculation takes it cut off: a
  // fraction would divide the bar otherwise than shown.
  if (divisions != std::floor(divisions))
    return Tr("CGrumQuerGrid", "Die Stabteilung muss eine ganze Zahl von 1 bis 50 sein.");
  return {};
}

std::string StrutAngleProblem(int norm, double theta) {
  double lo = 0.0, hi = 0.0;
  if (!grum::beam::design::CotThetaRange(norm, lo, hi)) return {};
  // The angles of the range's ends, inside it to the hundredth of a degree.
  constexpr double kDeg = 180.0 / std::numbers::pi;
  // (A range that ends on a whole angle shows that angle, not the next hundredth.)
  const double least = std::ceil(std::atan(1.0 / hi) * kDeg * 100.0 - 1e-6) / 100.0;
  const double most = std::floor(std::atan(1.0 / lo) * kDeg * 100.0 + 1e-6) / 100.0;
  // As the design takes it: clamped to 1..89°, then cot θ against the range.
  const double cot = 1.0 / std::tan(std::clamp(theta, 1.0, 89.0) / kDeg);
  if (std::isfinite(theta) && cot >= lo && cot <= hi) return {};
  char text[320];
  std::snprintf(text, sizeof text,
                Tr("CGrumQuerGrid", "Die Druckstrebenneigung Theta = %s° ist nach der gewählten Vorschrift nicht "
                                    "zulässig (zulässig: %.2f° bis %.2f°, cot Theta von %s bis %s).")
                    .c_str(),
                std::isfinite(theta) ? grum::beam::data::ShownNumber(theta).c_str() : "?", least, most, grum::beam::data::ShownNumber(lo).c_str(),
                grum::beam::data::ShownNumber(hi).c_str());
  return text;
}

void SetHaunch(CGrumData::CQuer& q, bool on) {
  q.art = on ? 1 : 0;
  if (on) {
    q.breite1 = q.breite;
    q.hoehe1 = q.hoehe;
    q.flanschbreite1 = q.flanschbreite;
    q.flanschhoehe1 = q.flanschhoehe;
  } else {
    q.breite1 = CDouble(0.0);
    q.hoehe1 = CDouble(0.0);
    q.flanschbreite1 = CDouble(0.0);
    q.flanschhoehe1 = CDouble(0.0);
  }
}

std::string FixityKeptMessage(int support, int restraint, double value) {
  static const char* const kNames[CSupport::kConstants] = {"Cx", "Cy", "Cz", "CMx", "CMy", "CMz", "CWölb"};
  const char* name = restraint >= 0 && restraint < CSupport::kConstants ? kNames[restraint] : "";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d", support + 1);
  return Tr("StabSysGrid", "Lager ") + buf + ", " + name + ": " +
         Format(Tr("StabSysGrid", "der Einspanngrad %.1f %% bleibt erhalten und wird nicht als Federwert gelesen. "
                                  "Er kann hier nicht geändert werden."),
                value);
}

namespace {
std::string TrSys(const char* text) { return LOC_Translate("ZEP Eingabe", "pendix_i_grum", "CGrumSysGrid", text); }
std::string BeddingName(const CBettung::Bett_Struct& b, std::size_t index) {
  char buf[200];
  std::snprintf(buf, sizeof buf, TrSys("Bettungsabschnitt %d (Knoten %d bis %d)").c_str(), b.ShownNumber(index),
                b.StartPos + 1, b.EndPos + 1);
  return buf;
}
}  // namespace

std::vector<std::string> FollowFieldRemoved(std::vector<CBettung::Bett_Struct>& sections, int field) {
  // Nodes field and field + 1 become one.
  std::vector<std::string> gone;
  std::vector<CBettung::Bett_Struct> kept;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    CBettung::Bett_Struct b = sections[i];
    const int start = b.StartPos > field ? b.StartPos - 1 : b.StartPos;
    const int end = b.EndPos > field ? b.EndPos - 1 : b.EndPos;
    if (b.StartPos < b.EndPos && start >= end) {
      gone.push_back(BeddingName(b, i) + ": " + TrSys("Er liegt nur auf dem gelöschten Feld und wird gelöscht."));
      continue;
    }
    b.StartPos = start;
    b.EndPos = end;
    kept.push_back(std::move(b));
  }
  sections = std::move(kept);
  return gone;
}

void FollowFieldCopied(std::vector<CBettung::Bett_Struct>& sections, int field) {
  // The copy lies between nodes field + 1 and field + 2.
  for (CBettung::Bett_Struct& b : sections) {
    if (b.StartPos > field) ++b.StartPos;
    if (b.EndPos > field) ++b.EndPos;
  }
}

std::vector<std::string> SoilSectionsToConvertAgain(const std::vector<double>& lengthsBefore,
                                                    const std::vector<CBettung::Bett_Struct>& before,
                                                    const std::vector<double>& lengthsAfter,
                                                    const std::vector<CBettung::Bett_Struct>& after) {
  // Length between two nodes; nothing for nodes the fields do not have.
  const auto reach = [](const std::vector<double>& lengths, const CBettung::Bett_Struct& b) -> std::optional<double> {
    const int n = static_cast<int>(lengths.size());
    if (b.StartPos < 0 || b.EndPos > n || b.StartPos >= b.EndPos) return std::nullopt;
    double sum = 0.0;
    for (int f = b.StartPos; f < b.EndPos; ++f) sum += lengths[static_cast<std::size_t>(f)];
    return sum;
  };
  std::vector<std::string> notes;
  for (const CBettung::Bett_Struct& now : after) {
    // A ks typed by hand holds whatever the length; one converted from the
    // layers was converted for the length it had then.
    if (now.Bsteife == 0 || !(now.ErsatzFlaeche > 0.0)) continue;
    const auto was = std::find_if(before.begin(), before.end(),
                                  [&](const CBettung::Bett_Struct& b) { return b.Nummer == now.Nummer; });
    if (was == before.end()) continue;
    const auto from = reach(lengthsBefore, *was), to = reach(lengthsAfter, now);
    if (!from || !to || std::fabs(*to - *from) <= 0.0005) continue;
    char buf[400];
    std::snprintf(buf, sizeof buf,
                  TrSys("Bettungsabschnitt %d (Knoten %d bis %d): Die Bettungslänge ist jetzt %.2f m statt %.2f m. "
                        "Die Bettungsziffer ks wurde aus den Bodenschichten für die alte Länge umgerechnet; bitte die "
                        "Umrechnung auf der Seite „Bettung“ erneut aufrufen.")
                      .c_str(),
                  now.Nummer, now.StartPos + 1, now.EndPos + 1, *to, *from);
    notes.emplace_back(buf);
  }
  return notes;
}

std::vector<std::string> SpringsOfRemovedSupport(const std::vector<CSupport>& supports, int support) {
  if (support < 0 || support >= static_cast<int>(supports.size())) return {};
  const CSupport& s = supports[static_cast<std::size_t>(support)];
  static const char* const kNames[] = {"Cx", "Cy", "Cz", "CMx", "CMy", "CMz"};
  std::string springs;
  for (int i = 0; i < 6; ++i) {
    CDouble v;
    int type = 0;
    s.GetValueByIdx(i, v, type);
    const double c = v.GetValue();
    if (type == 0 && (c == 0.0 || c == -1.0)) continue;
    springs += (springs.empty() ? "" : ", ") + std::string(kNames[i]);
  }
  if (springs.empty()) return {};
  char buf[300];
  std::snprintf(buf, sizeof buf, TrSys("Die Federn am Knoten %d (%s) werden mit dem Feld gelöscht.").c_str(),
                support + 1, springs.c_str());
  return {buf};
}

std::string FieldRemovalQuestion(int field, const std::vector<std::string>& reasons) {
  constexpr std::size_t kNamed = 8;
  char head[200];
  std::snprintf(head, sizeof head, TrSys("Mit dem Feld %d wird gelöscht:").c_str(), field + 1);
  std::string text = head;
  for (std::size_t k = 0; k < reasons.size() && k < kNamed; ++k) text += "\n" + reasons[k];
  if (reasons.size() > kNamed) {
    char more[100];
    std::snprintf(more, sizeof more, TrSys("… und %d weitere.").c_str(), static_cast<int>(reasons.size() - kNamed));
    text += "\n" + std::string(more);
  }
  return text + "\n\n" + TrSys("Ja: Das Feld wird mit diesen Angaben gelöscht.\nNein: Das Feld bleibt.");
}

}  // namespace grum::dialogs
