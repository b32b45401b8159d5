/*
 * Turns rows typed into the bedding table into sections of the model and supplies the soil data
 * behind them. A catalogue gives each soil an Es range whose middle is proposed as its modulus;
 * SoilLayers edits a working copy of one section's layers and converts it from and to the stored
 * section. StoreRow is the gate into CGrumData: it repairs the end node and the width, runs its
 * checks and then writes, so a refused row leaves the data as it was. Apart from the catalogue the
 * functions share no state, and they report problems as translated text for the caller to show.
 */
#include "dialogs/core/bett_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <tuple>

#include "beam/data/soil_situation.h"
#include "docbase/base/input_check.h"
#include "platform/loc/loc.h"

namespace grum::dialogs {

namespace {
std::string Tr(const char* section, const char* text) {
  return LOC_Translate("ZEP Eingabe", "pendix_i_grum", section, text);
}
constexpr const char* kGrid = "CGrumBettDlgGrid";
constexpr const char* kLayerGrid = "CGrumSteifeBettungGrid";
constexpr const char* kLayerDlg = "CGrumSteifeBettung";

// The position in this table is what a section stores as BodenID, and the popup's command id is
// that position plus one, so reordering or inserting entries changes the meaning of stored
// sections. The range text is also parsed by SoilMiddleEs and must stay two whole numbers joined
// by a dash.
const Soil kSoils[kSoilCount] = {
    {"Torf", "400-1000", "Torf \t(0.4-1.0 MN/m²)"},
    {"Schlick; Klei, org. fett", "500-3000", "Schlick Klei, org. fett \t(0.5-3.0 MN/m²)"},
    {"Ton, breiig", "400-1000", "Ton, breiig \t(0.4-1.0 MN/m²)"},
    {"Ton, leicht knetbar,weich", "1500-3000", "Ton, leicht knetbar,weich \t(1.5-3.0 MN/m²)"},
    {"Schlick; Klei, org. mager", "2000-5000", "Schlick Klei, org. mager \t(2.0-5.0 MN/m²)"},
    {"Ton, leicht knetbar, steif", "3000-6000", "Ton, leicht knetbar, steif \t(3.0-6.0 MN/m²)"},
    {"Schluff", "3000-8000", "Schluff \t(3.0-8.0 MN/m²)"},
    {"Lehm, weich; Lößlehm", "4000-8000", "Lehm, weich Lößlehm \t(4.0-8.0 MN/m²)"},
    {"Ton, halbfest", "6000-20000", "Ton, halbfest \t(6.0-20.0 MN/m²)"},
    {"Lehm, Geschiebemergel, fest", "6000-50000", "Lehm, Geschiebemergel, fest \t(6.0-50.0 MN/m²)"},
    {"Ton, hart", "8000-50000", "Ton, hart \t(8.0-50.0 MN/m²)"},
    {"Sand, locker, rund", "40000-80000", "Sand, locker, rund \t(40.0-80.0 MN/m²)"},
    {"Sand, locker, eckig", "50000-100000", "Sand, locker, eckig \t(50.0-100.0 MN/m²)"},
    {"Sand, mitteldicht, rund", "80000-160000", "Sand, mitteldicht, rund \t(80.0-160.0 MN/m²)"},
    {"Sand, mitteldicht, eckig", "100000-200000", "Sand, mitteldicht, eckig \t(100.0-200.0 MN/m²)"},
    {"Kies, ohne Sand, hart", "100000-200000", "Kies, ohne Sand, hart \t(100.0-200.0 MN/m²)"},
    {"Naturschotter, scharfkantig", "150000-300000", "Naturschotter, scharfkantig \t(150.0-300.0 MN/m²)"},
};

// An index outside the catalogue lands on its nearest end: -1 gives 0 and 99 gives 16, so table
// lookups stay in bounds.
int Clamp(int index) { return std::clamp(index, 0, kSoilCount - 1); }

// A text read as a number the way the edit fields are: "," is a point, the
// whole text must be the number.
std::optional<double> ReadNumber(std::string_view text) {
  // The copy gives strtod a terminated string and lets the comma be replaced. "12,5" reads as
  // 12.5, while "1.000,5" becomes "1.000.5", stops at the second point and is refused below.
  std::string s(text);
  std::replace(s.begin(), s.end(), ',', '.');
  const char* p = s.c_str();
  char* end = nullptr;
  double v = std::strtod(p, &end);
  // No character was consumed: the text is empty, blank or begins with something that is no
  // number.
  if (end == p) return std::nullopt;
  while (*end == ' ' || *end == '\t') ++end;
  // strtod also accepts words such as "inf" and "nan", and overflow yields infinity; the finite
  // check turns these away.
  if (*end != '\0' || !std::isfinite(v)) return std::nullopt;
  return v;
}
}  // namespace

const Soil& SoilAt(int index) { return kSoils[Clamp(index)]; }

double SoilMiddleEs(int index) {
  const char* range = SoilAt(index).range;
  char* dash = nullptr;
  // strtol stops at the dash and leaves the pointer on it, so the upper bound is read from one
  // character further on. "400-1000" gives 400 and 1000, hence 700.
  long low = std::strtol(range, &dash, 10);
  long high = std::strtol(dash + 1, nullptr, 10);
  return (static_cast<double>(low) + static_cast<double>(high)) / 2.0;
}

std::string SoilListText(int index) {
  return Tr(kLayerGrid, SoilAt(index).name) + "  " + SoilAt(index).range;
}

double PopupMiddleMN(int commandId) {
  // Command ids count from 1, catalogue positions from 0. Id 2 reads "500-3000", whose middle 1750
  // kN/m² becomes 1.75 MN/m².
  if (commandId < 1 || commandId > kSoilCount) return 0.0;
  return SoilMiddleEs(commandId - 1) / 1000.0;
}

// ---- layers ----

int SoilLayers::Count() const {
  // Counting ends at the first depth that is not above 0, so a gap would hide whatever follows it:
  // depths 2, 0, 5 count as one layer. SetDepth and Delete therefore keep the layers contiguous.
  int n = 0;
  while (n < kMaxLayers && depth[n] > 0.0) ++n;
  return n;
}

void SoilLayers::EnsureDefault() {
  if (Count() > 0) return;
  depth[0] = 10.0, soil[0] = 0, es[0] = SoilMiddleEs(0);
  name = Tr(kLayerGrid, SoilAt(0).name);
}

// Changes layer k, or appends one when k equals Count(). All checks run before the first
// assignment. An index outside that range is ignored and gives the same empty text as success.
std::string SoilLayers::SetDepth(int k, double z, int soilOfRow) {
  const int n = Count();
  if (k < 0 || k > n) return {};
  // Reached when every slot is taken and the caller asks for one more, since k can be at most n
  // here.
  if (k >= kMaxLayers) return Tr(kLayerGrid, "Höchstens 10 Bodenschichten möglich.");
  // Depths below a millimetre would make the layer vanish.
  if (!(z > 0.0)) return Tr(kLayerGrid, "Bitte Schichttiefe > 0.0 eingeben.");
  if (!(z >= 0.001)) return Tr(kLayerGrid, "Bitte eine Schichttiefe ab 0.001 [m] eingeben.");
  // Depths must increase strictly, and both neighbours are checked. With depths 2, 5, 9 the middle
  // layer may become 3 or 8, but neither 2 nor 9. The last layer and an appended one have no lower
  // neighbour to respect.
  if (k > 0 && z <= depth[k - 1])
    return Tr(kLayerGrid, "Aktuelle Schichttiefe < vorherige Schichttiefe.\nBitte Schichttiefe ändern.");
  if (k + 1 < n && z >= depth[k + 1])
    return Tr(kLayerGrid, "Aktuelle Schichttiefe > folgende Schichttiefe.\nBitte Schichttiefe ändern.");
  depth[k] = z;
  // An appended layer gets its soil, modulus and name together with its depth, so it is complete
  // at once. Changing the depth of an existing layer keeps a modulus the user has chosen.
  if (k == n) {
    soil[k] = Clamp(soilOfRow);
    es[k] = SoilMiddleEs(soil[k]);
    name = Tr(kLayerGrid, SoilAt(soil[k]).name);
  }
  return {};
}

std::string SoilLayers::SetSoil(int k, int soilIndex) {
  // k may equal Count(), so a soil can be picked in the empty row first. The layer still does not
  // exist until SetDepth gives it a depth, and that call sets the soil again from its own
  // argument.
  if (k < 0 || k >= kMaxLayers || k > Count()) return {};
  soil[k] = Clamp(soilIndex);
  // Picking a soil replaces a modulus typed earlier by the middle of the new range.
  es[k] = SoilMiddleEs(soil[k]);
  name = Tr(kLayerGrid, SoilAt(soil[k]).name);
  return {};
}

std::string SoilLayers::SetEs(int k, double value) {
  // Unlike SetSoil, this needs a layer that already has a depth.
  if (k < 0 || k >= Count()) return {};
  // The conversion passes over layers below 1 kN/m².
  if (!(value > 0.0)) return Tr(kLayerGrid, "Bitte Steifeziffer > 0.0 eingeben.");
  if (!(value >= 1.0)) return Tr(kLayerGrid, "Bitte eine Steifeziffer ab 1.0 [kN/m²] eingeben.");
  es[k] = value;
  return {};
}

bool SoilLayers::Delete(int k) {
  const int n = Count();
  if (k < 0 || k >= n) return false;
  // Moving the later layers up keeps the depths increasing and without gaps: deleting layer 1 of
  // 2, 5, 9 leaves 2, 9.
  for (int i = k; i + 1 < n; ++i) depth[i] = depth[i + 1], soil[i] = soil[i + 1], es[i] = es[i + 1];
  // The last slot now holds a duplicate of its predecessor or the deleted layer itself; clearing
  // its depth is what lowers Count() by one.
  depth[n - 1] = 0.0, soil[n - 1] = 0, es[n - 1] = 0.0;
  return true;
}

void SoilLayers::NameOnOk() {
  // A single layer keeps the name that SetDepth, SetSoil or EnsureDefault gave it.
  if (Count() > 1) name = Tr(kLayerDlg, kMixedSoil);
}

SoilLayers SoilLayers::FromSection(const CBettung::Bett_Struct& s) {
  SoilLayers l;
  for (int i = 0; i < kMaxLayers; ++i) {
    // StoreRow writes -1 into the slots of a section without soil conversion. Reading these as 0
    // makes Count() return 0 for such a section, so that EnsureDefault can fill in the first
    // layer.
    l.depth[i] = s.Tiefe[i] > 0.0 ? s.Tiefe[i] : 0.0;
    l.es[i] = s.Steifeziffer[i] > 0.0 ? s.Steifeziffer[i] : 0.0;
    l.soil[i] = s.BodenID[i];
  }
  l.name = s.BodenName;
  return l;
}

void SoilLayers::ToSection(CBettung::Bett_Struct& s) const {
  const int n = Count();
  for (int i = 0; i < kMaxLayers; ++i) {
    // Slots behind the last layer are written as zeros, so layers the section held before do not
    // survive a shorter list. The name is left out here; StoreRow takes it from the row.
    s.Tiefe[i] = i < n ? depth[i] : 0.0;
    s.Steifeziffer[i] = i < n ? es[i] : 0.0;
    s.BodenID[i] = i < n ? soil[i] : 0;
  }
}

std::optional<Rectangle> ReadRectangle(std::string_view l, std::string_view b, std::string* error) {
  // Both texts are read first, but the loop stops at the first bad one, so with two bad fields the
  // message names the length.
  auto lv = ReadNumber(l), bv = ReadNumber(b);
  // A text that is no number is named as such, with its field.
  for (const auto& [value, text, field] : {std::tuple{lv, l, "Länge l"}, std::tuple{bv, b, "Breite b"}}) {
    if (value) continue;
    if (error)
      *error = Tr(kLayerDlg, field) + ": „" + std::string(text) + "“ " + Tr(kLayerDlg, "ist keine Zahl. Bitte ändern.");
    return std::nullopt;
  }
  if (*lv <= 0.0 || *bv <= 0.0) {
    if (error) *error = Tr(kLayerDlg, "Parameter <= 0.0 nicht zulässig. Bitte ändern");
    return std::nullopt;
  }
  return Rectangle{*lv, *bv};
}

// ---- rows ----

std::vector<std::string> NodeList(const CGrumData& data) {
  std::vector<std::string> out{"K1: (x=0.00)"};
  char buf[64];
  // There is one node more than there are fields: three fields give K1 to K4. List positions count
  // from 0 and are what StartPos and EndPos hold, so K1 is position 0.
  for (int k = 2; k <= data.FieldCount() + 1; ++k) {
    std::snprintf(buf, sizeof buf, "K%d: (x=%.2lf)", k, data.GetFieldStartX(k - 1));
    out.emplace_back(buf);
  }
  return out;
}

int NextSectionNumber(const CBettung& bettung) {
  int highest = 0;
  // Taking the highest number rather than the count avoids duplicates after a deletion: sections 1
  // and 3 lead to 4.
  for (const auto& s : bettung.Abschnitte) highest = std::max(highest, s.Nummer);
  return highest + 1;
}

int EntryStartNode(const CBettung& bettung, int nodeCount) {
  int end = 0;
  for (const auto& s : bettung.Abschnitte) end = std::max(end, s.EndPos);
  // With 5 nodes, sections ending at position 3 leave the field 3 to 4 free and the result is 3.
  // Once they end at 4 nothing follows, and the result is 0.
  return end + 1 < nodeCount ? end : 0;
}

std::optional<int> AdjustEnd(int start, int end, int nodeCount, std::string* error) {
  // An end beyond the last node is moved as well, not just one at or before the start. With 4
  // nodes, start 2 and end 1 give 3, whereas start 3 has no field behind it and is refused.
  if (end > start && end < nodeCount) return end;
  if (start + 1 >= nodeCount || start < 0) {
    if (error) *error = Tr(kGrid, "Bettungslänge <= 0.0. Bitte ändern.");
    return std::nullopt;
  }
  return start + 1;
}

double WidestBottomWidth(const CGrumData& data, int start, int end) {
  double widest = 0.0;
  // The fields are half open like the node range: nodes 1 to 3 cover fields 1 and 2. Without a
  // usable field the result stays 0, which StoreRow then refuses as a width.
  for (int f = std::max(start, 0); f < end && f < static_cast<int>(data.Querschnitte.size()); ++f) {
    const CGrumData::CQuer& q = data.Querschnitte[f];
    const bool web = q.type == 0 || q.lage == 0;
    widest = std::max(widest, web ? q.breite.GetValue() : q.flanschbreite.GetValue());
    // With art 1 the cross-section has a second width, and the larger of the two counts.
    if (q.art == 1) widest = std::max(widest, web ? q.breite1.GetValue() : q.flanschbreite1.GetValue());
  }
  return widest;
}

// The row is taken by value because its end, parsers and width are adjusted on the way. The model
// is written at the very end, after the last check that can refuse the row.
bool StoreRow(CGrumData& data, BedRow row, std::vector<std::string>* messages) {
  auto tell = [&](std::string m) {
    if (messages) messages->push_back(std::move(m));
  };
  std::string error;
  auto end = AdjustEnd(row.start, row.end, data.FieldCount() + 1, &error);
  if (!end) {
    tell(error);
    return false;
  }
  row.end = *end;
  // A formula reads the variable sheet as the stored sections do; a cell of
  // the entry row brings no variables of its own.
  row.ks.m_pParser = &data.positionParser;
  row.width.m_pParser = &data.positionParser;
  // A formula that reads an undefined name is kept as typed (its cell shows
  // why): its 0 is no value to judge, nor one to replace by a default.
  const bool ksPending = !grum::docbase::FormulaProblem(row.ks).empty();
  const bool widthPending = !grum::docbase::FormulaProblem(row.width).empty();
  // A missing width is filled in, not refused: width 0 over fields 30 and 40 cm wide becomes 40.
  // This needs the corrected end, so it must follow AdjustEnd.
  if (!widthPending && !(row.width.GetValue() >= 0.01))
    row.width = CDouble(WidestBottomWidth(data, row.start, row.end));
  if (!ksPending && !(row.ks.GetValue() >= 0.01)) {
    tell(Tr(kGrid, "Bettungsziffer ks <= 0.0 nicht zulässig.\nBitte einen Wert ab 0.01 [kN/m³] eingeben."));
    return false;
  }
  if (!(row.ks.GetValue() <= grum::beam::data::kMaxBeddingModulus)) {
    tell(Tr(kGrid, "Bettungsziffer ks > 10000000.0 [kN/m³] nicht zulässig (steifer als Fels).\nBitte einen Wert bis "
                   "10000000.0 [kN/m³] eingeben; ein starres Auflager gehört in die Lagertabelle."));
    return false;
  }
  // Still too small after the default means the cross-sections offered no width either.
  if (!widthPending && !(row.width.GetValue() >= 0.01)) {
    tell(Tr(kGrid, "Bettungsbreite <= 0.0 nicht zulässig. Bitte ändern."));
    return false;
  }
  CBettung& b = data.Bettung;
  // Number 0 stands for a row without a section, so it is kept from matching one.
  auto it = std::find_if(b.Abschnitte.begin(), b.Abschnitte.end(),
                         [&](const CBettung::Bett_Struct& s) { return s.Nummer == row.number && row.number > 0; });
  CBettung::Bett_Struct section;
  if (it != b.Abschnitte.end()) {
    section = *it;
  } else {
    if (!b.Abschnitte.empty()) section = b.Abschnitte.back();  // template of what the row does not set
    section.Nummer = NextSectionNumber(b);
  }
  // Must be worked out before the positions are overwritten below. A new section does not count as
  // moved.
  const bool moved = it != b.Abschnitte.end() && (section.StartPos != row.start || section.EndPos != row.end);
  section.BodenName = row.name;
  section.StartPos = row.start;
  section.EndPos = row.end;
  section.Bsteife = row.fromSoil ? 1 : 0;
  if (row.fromSoil) {
    // Without a fresh run of the soil dialog the section keeps the layers and rectangle it had, or
    // those of its template.
    if (row.layers) {
      row.layers->ToSection(section);
      section.ErsatzLaenge = row.ersatzLaenge, section.ErsatzBreite = row.ersatzBreite;
      section.ErsatzFlaeche = row.ersatzFlaeche;
    }
    // The stored rectangle belongs to the old length. The row is stored all the same; the message
    // asks the user to convert again.
    if (moved && section.ErsatzFlaeche > 0.0)
      tell(Tr(kGrid, "Umrechnung bitte erneut Aufrufen da sich die Bettungslänge geändert hat!"));
  } else {
    // Wipes the layers, including those copied from the template, with the -1 marks that
    // FromSection reads as no layer.
    for (int i = 0; i < kMaxLayers; ++i) section.Tiefe[i] = -1.0, section.Steifeziffer[i] = -1.0, section.BodenID[i] = 0;
    section.ErsatzLaenge = -1.0, section.ErsatzBreite = -1.0, section.ErsatzFlaeche = 0.0;
  }
  section.Bettungsziffer = row.ks;
  section.Bettungsbreite = row.width;
  if (it != b.Abschnitte.end()) {
    *it = section;
  } else {
    // The first section switches the bedding on; DeleteSection switches it off again with the last
    // one.
    if (b.Abschnitte.empty()) {
      section.Nummer = 1;
      b.BettungsID = 1;
    }
    b.Abschnitte.push_back(section);
  }
  return true;
}

bool DeleteSection(CBettung& bettung, int number) {
  auto it = std::find_if(bettung.Abschnitte.begin(), bettung.Abschnitte.end(),
                         [&](const CBettung::Bett_Struct& s) { return s.Nummer == number; });
  if (it == bettung.Abschnitte.end()) return false;
  // The remaining sections keep their numbers, so a number held elsewhere still finds its section.
  bettung.Abschnitte.erase(it);
  if (bettung.Abschnitte.empty()) bettung.BettungsID = 0;
  return true;
}

std::string FormAnewForSoilRuleQuestion(const CGrumData& data, bool strGeo) {
  // An empty text tells the caller that no question is needed: the combinations are not changed by
  // hand, or there are none.
  if (data.LKManuell == 0 || data.lkData.results.empty()) return {};
  char text[640];
  std::snprintf(text, sizeof text,
                Tr("CGrumBettDlg", "Die Lastkombinationen sind von Hand geändert. Sollen sie für \"%s\" neu gebildet "
                                   "werden? Die Änderungen von Hand gehen dabei verloren.\nNein: Die Lastkombinationen "
                                   "bleiben, wie sie sind, und die Wahl bleibt bei \"%s\".")
                    .c_str(),
                grum::beam::data::SoilPressureChoiceName(data.Norm, strGeo),
                grum::beam::data::SoilPressureChoiceName(data.Norm, !strGeo));
  return text;
}

}  // namespace grum::dialogs
