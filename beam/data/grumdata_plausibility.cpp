// The input check of the beam's values: what the calculation cannot work
// with is reported before anything is written, each message naming the page,
// grid, row and column of its field, so the plausibility dialog can jump there.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "beam/data/datatext.h"
#include "beam/data/grumdata.h"
#include "beam/data/limits.h"
#include "beam/data/soil_situation.h"
#include "docbase/base/docbase_text.h"
#include "docbase/base/input_check.h"
#include "docbase/base/plau_ctrl.h"
#include "services/materials/grades.h"

using grum::beam::data::kSectionData;
using grum::beam::data::Tr;
using grum::docbase::GivesNoNumber;
using grum::docbase::Sprintf;
namespace limits = grum::beam::data;

namespace {

// Pages of the main dialog, grids by their index on the page, and the
// columns of those grids as they are shown.
constexpr int kPageVarDef = 0;
constexpr int kPageControl = 1;
constexpr int kPageSystem = 2;
constexpr int kPageBedding = 3;
constexpr int kPageLoads = 4;
constexpr int kGridSheet = 0;      // variable sheet: one entry a row below its heading
constexpr int kGridSystem = 0;     // system page: fields, sections and supports
constexpr int kGridLoads = 0;      // load page: the loads
constexpr int kGridLoadCases = 1;  // load page: the load cases
constexpr int kGridBedding = 0;    // bedding page: the sections
constexpr int kColBeddingKs = 6;   // bedding grid: "Bettungsziffer ks"
constexpr double kLeastBeddingWidth = 0.0001;  // cm: a narrower section stops the solver
constexpr int kColSheetName = 2;   // variable sheet: "Variable"
constexpr int kColSheetValue = 3;  // variable sheet: "Wert/Formel"
constexpr int kColLength = 2;      // system grid: "Länge"
constexpr int kColSection = 4;     // system grid: "Querschnitt" (the section dialog)
constexpr int kColSprings = 16;    // system grid: "Federwerte" (the spring dialog)
constexpr int kColNode = 5;        // load grid: "Knoten"
constexpr int kColOffset = 6;      // load grid: "dx"
constexpr int kColLoadLength = 7;  // load grid: "Länge"
constexpr int kColValue0 = 11;     // load grid: the first value; the second follows
// A load may reach past the beam's end by this much (m), as the solver allows.
constexpr double kTolerance = 0.001;

struct Place {
  int page;
  const char* pageName;
  int grid;
  const char* gridName;
  int row;
  int column;
  const char* columnName;
};

void Add(CPlauCtrlV2& list, const std::string& text, const Place& at) {
  const std::string where =
      Sprintf(Tr(kSectionData, "(Seite \"%s\", Tabelle \"%s\", Zeile %d, Spalte \"%s\")"),
              Tr(kSectionData, at.pageName).c_str(), Tr(kSectionData, at.gridName).c_str(), at.row,
              Tr(kSectionData, at.columnName).c_str());
  list.AddGridMessage(PlauMessage::kError, text + " " + where, at.page, at.grid, at.row, at.column);
}

// The rows of the grids: the system grid has the start support in row 1 and
// field f in row f + 2; the load grid has load i in row i + 1.
Place SystemCell(int field, int column, const char* columnName) {
  return {kPageSystem, "System und Querschnitt", kGridSystem, "System", field + 2, column, columnName};
}
Place LoadCell(int load, int column, const char* columnName) {
  return {kPageLoads, "Belastung", kGridLoads, "Lasten", load + 1, column, columnName};
}

bool Finite(double v) { return std::isfinite(v); }

// The bedding page's choice "STR,GEO 1" (or "GZ 1B1") against "GZ 2": the
// situation the generator forms only for the first, by design code; "" for
// codes without the choice.
const char* SoilOnlySituation(int norm) { return grum::beam::data::SoilPressureSituation(norm, true); }
constexpr int kRuleStrGeoControl = 14338;  // bedding page: the radio button "STR,GEO 1"
constexpr int kFormCombinationsControl = 26063;  // load page: "Einwirkungskombinationen bilden"
constexpr int kRadioFirstCode = 14238;  // control page: "DIN 1045-1", the first of the codes
constexpr int kRadioAnnex = 14328;      // control page: "DIN EN 1992 / NA"
constexpr int kAnnexNotChosen = 3;      // the template preset: EC2 with an annex still to choose

// The action whose load cases, as the combinations were formed, name `lc`
// ("2 , 3 "); 0 when none does.
int FormedActionOf(const CLKData& lk, int lc) {
  for (const CLKData::LK_EinwType& e : lk.einwirkungen) {
    const std::string& s = e.lastfaelle;
    for (std::size_t i = 0; i < s.size();) {
      if (s[i] < '0' || s[i] > '9') {
        ++i;
        continue;
      }
      int n = 0;
      while (i < s.size() && s[i] >= '0' && s[i] <= '9' && n < 100000) n = n * 10 + (s[i++] - '0');
      if (n == lc && e.einw >= 1) return e.einw;
    }
  }
  return 0;
}

// A load case given another action (or none) on the load page since the
// combinations were formed: they still hold it as it was. "" when none.
std::string ActionChangedMessage(const CLKData& lk, int maxLF) {
  // Actions without their load cases (written so by another program) tell nothing.
  if (std::none_of(lk.einwirkungen.begin(), lk.einwirkungen.end(),
                   [](const CLKData::LK_EinwType& e) { return e.einw >= 1 && !e.lastfaelle.empty(); }))
    return {};
  for (int lc = 1; lc <= maxLF; ++lc) {
    int now = 0;
    for (const CLKData::LK_LastfallType& c : lk.lastfaelle)
      if (c.lf == lc) now = std::max(c.einw, 0);
    const int formed = FormedActionOf(lk, lc);
    if (now == formed) continue;
    const auto action = [](int a) {
      return a >= 1 ? Sprintf(Tr(kSectionData, "der Einwirkung %d"), a) : Tr(kSectionData, "keiner Einwirkung");
    };
    return Sprintf(Tr(kSectionData, "Lastfall %d ist auf der Seite \"Belastung\" %s zugeordnet, die "
                                    "Einwirkungskombinationen sind aber mit %s gebildet. Bitte die "
                                    "Einwirkungskombinationen neu bilden (Seite \"Belastung\", "
                                    "\"Einwirkungskombinationen bilden\")."),
                   lc, action(now).c_str(), action(formed).c_str());
  }
  return {};
}

// One end of a section (start, or the field's end of a haunch).
void CheckSectionEnd(CPlauCtrlV2& list, const CGrumData::CQuer& q, int field, bool atEnd) {
  for (const CDouble* v : {&q.breite, &q.hoehe, &q.flanschbreite, &q.flanschhoehe, &q.breite1, &q.hoehe1,
                          &q.flanschbreite1, &q.flanschhoehe1, &q.d1, &q.d2})
    if (GivesNoNumber(*v)) return;
  const double b = (atEnd ? q.breite1 : q.breite).GetValue();
  const double h = (atEnd ? q.hoehe1 : q.hoehe).GetValue();
  const double bf = (atEnd ? q.flanschbreite1 : q.flanschbreite).GetValue();
  const double hf = (atEnd ? q.flanschhoehe1 : q.flanschhoehe).GetValue();
  const double d1 = q.d1.GetValue(), d2 = q.d2.GetValue();
  const bool flange = q.type != 0;
  const std::string owner = Sprintf(Tr(kSectionData, atEnd ? "Querschnitt Feld %d am Feldende" : "Querschnitt Feld %d"),
                                    field + 1);
  const Place at = SystemCell(field, kColSection, "Querschnitt");
  auto positive = [&](double v, const char* label) {
    if (!Finite(v) || v > 0.0) return true;  // beyond any number: said with the bounds
    Add(list, Sprintf(Tr(kSectionData, "%s: %s = %.2f cm muss größer als 0 sein."), owner.c_str(),
                      Tr(kSectionData, label).c_str(), v),
        at);
    return false;
  };
  // Within the bounds the calculation resolves, named with the digits that show why.
  auto bounded = [&](double v, const char* label) {
    if ((Finite(v) && v <= 0.0) || (v >= limits::kMinSectionSize && v <= limits::kMaxSectionSize)) return true;
    Add(list,
        Sprintf(Tr(kSectionData, "%s: %s = %s cm ist nicht zulässig (zulässig: %s cm bis %s cm)."), owner.c_str(),
                Tr(kSectionData, label).c_str(),
                limits::ShownOutside(v, limits::kMinSectionSize, limits::kMaxSectionSize).c_str(),
                limits::ShownNumber(limits::kMinSectionSize).c_str(),
                limits::ShownNumber(limits::kMaxSectionSize).c_str()),
        at);
    return false;
  };
  const bool bOk = positive(b, flange ? "Stegbreite" : "Breite") && bounded(b, flange ? "Stegbreite" : "Breite");
  const bool hOk = positive(h, "Höhe") && bounded(h, "Höhe");
  if (!atEnd) {
    positive(d1, "d1");
    positive(d2, "d2");
  }
  if (hOk && Finite(d1) && Finite(d2) && !(d1 + d2 < h))
    Add(list, Sprintf(Tr(kSectionData, "%s: d1 + d2 = %.2f cm ist nicht kleiner als die Höhe h = %.2f cm."),
                      owner.c_str(), d1 + d2, h),
        at);
  if (!flange) return;
  const bool bfOk = positive(bf, "Flanschbreite") && bounded(bf, "Flanschbreite");
  const bool hfOk = positive(hf, "Flanschhöhe") && bounded(hf, "Flanschhöhe");
  if (bOk && bfOk && bf < b)
    Add(list,
        Sprintf(Tr(kSectionData, "%s: Die Flanschbreite %.2f cm ist kleiner als die Stegbreite %.2f cm."),
                owner.c_str(), bf, b),
        at);
  if (hOk && hfOk && !(hf < h))
    Add(list,
        Sprintf(Tr(kSectionData, "%s: Die Flanschhöhe %.2f cm ist nicht kleiner als die Höhe %.2f cm."),
                owner.c_str(), hf, h),
        at);
}

}  // namespace

void CGrumData::CheckInputValues(CPlauCtrlV2& list) const {
  // A code without a material list would be refused by the model build as
  // a missing material, which sends the engineer to the wrong page.
  const std::vector<int> codes = grum::lomi::DesignCodes();
  if (std::find(codes.begin(), codes.end(), Norm) == codes.end()) {
    if (Norm == kAnnexNotChosen)
      list.AddMessage(PlauMessage::kError,
                      Tr(kSectionData, "Für die Norm \"DIN EN 1992 / NA\" ist kein nationaler Anhang gewählt. Bitte "
                                       "auf der Seite \"Steuerwerte\" den nationalen Anhang wählen."),
                      kPageControl, kRadioAnnex, false);
    else
      list.AddMessage(PlauMessage::kError,
                      Sprintf(Tr(kSectionData, "Die Norm %d ist unbekannt. Bitte auf der Seite \"Steuerwerte\" eine "
                                               "Norm wählen."),
                              Norm),
                      kPageControl, kRadioFirstCode, false);
  }

  const int fields = FieldCount();
  if (fields < 1)
    Add(list, Tr(kSectionData, "Es ist kein Feld definiert."), SystemCell(0, kColLength, "Länge"));

  double total = 0.0;
  bool lengthMarked = false;
  for (int f = 0; f < fields; ++f) {
    if (GivesNoNumber(FeldLaengen[static_cast<std::size_t>(f)])) {
      lengthMarked = true;
      continue;
    }
    const double l = FeldLaengen[static_cast<std::size_t>(f)].GetValue();
    if (Finite(l) && l <= 0.0) {
      Add(list, Sprintf(Tr(kSectionData, "Feld %d: Die Länge %.2f m muss größer als 0 sein."), f + 1, l),
          SystemCell(f, kColLength, "Länge"));
    } else if (!(l >= limits::kMinFieldLength && l <= limits::kMaxFieldLength)) {
      Add(list,
          Sprintf(Tr(kSectionData, "Feld %d: Die Länge %s m ist nicht zulässig (zulässig: %s m bis %s m)."), f + 1,
                  limits::ShownOutside(l, limits::kMinFieldLength, limits::kMaxFieldLength).c_str(),
                  limits::ShownNumber(limits::kMinFieldLength).c_str(),
                  limits::ShownNumber(limits::kMaxFieldLength).c_str()),
          SystemCell(f, kColLength, "Länge"));
      lengthMarked = true;  // loads are not placed on a beam of such lengths
    } else {
      total += l;
    }
  }

  for (std::size_t i = 0; i < Querschnitte.size() && static_cast<int>(i) < fields; ++i) {
    const CQuer& q = Querschnitte[i];
    CheckSectionEnd(list, q, static_cast<int>(i), false);
    if (q.art == 1) CheckSectionEnd(list, q, static_cast<int>(i), true);
  }

  // A modulus the page would refuse, read from a file: said here, not clamped.
  for (std::size_t k = 0; k < Bettung.Abschnitte.size(); ++k) {
    const double ks = Bettung.Abschnitte[k].Bettungsziffer.GetValue();
    if (ks < 0.0)
      Add(list,
          Sprintf(Tr(kSectionData, "Bettungsabschnitt %d: Die Bettungsziffer %s kN/m³ ist negativ und nicht zulässig."),
                  Bettung.Abschnitte[k].ShownNumber(k), limits::ShownNumber(ks).c_str()),
          {kPageBedding, "Bettung", kGridBedding, "Bettung", static_cast<int>(k) + 1, kColBeddingKs,
           "Bettungsziffer ks"});
    if (ks > grum::beam::data::kMaxBeddingModulus)
      Add(list,
          Sprintf(Tr(kSectionData, "Bettungsabschnitt %d: Die Bettungsziffer %s kN/m³ ist größer als %.0f kN/m³ "
                                   "(steifer als Fels) und nicht zulässig."),
                  Bettung.Abschnitte[k].ShownNumber(k),
                  grum::beam::data::ShownBeyondLimit(ks, grum::beam::data::kMaxBeddingModulus).c_str(),
                  grum::beam::data::kMaxBeddingModulus),
          {kPageBedding, "Bettung", kGridBedding, "Bettung", static_cast<int>(k) + 1, kColBeddingKs,
           "Bettungsziffer ks"});
  }

  // A spring the spring dialog would refuse, read from a file: the solver
  // would take any negative value as rigid.
  for (std::size_t j = 0; j < Lager.size() && static_cast<int>(j) <= fields; ++j) {
    const CSupport& s = Lager[j];
    const struct {
      const CDouble& value;
      int type;
      const char* name;
      const char* unit;
    } springs[] = {{s.cz, s.czTyp, "Cz", "kN/m"}, {s.cmy, s.cmyTyp, "CMy", "kNm/rad"}};
    for (const auto& c : springs) {
      const double v = c.value.GetValue();
      if (c.type != 0 || GivesNoNumber(c.value) || !(v < 0.0) || v == -1.0) continue;
      Add(list,
          Sprintf(Tr(kSectionData, "Auflager %d: Der Federwert %s = %s %s ist nicht zulässig: ein Federwert ist 0 "
                                   "(frei), -1 (starr) oder eine Steifigkeit größer als 0."),
                  static_cast<int>(j) + 1, c.name, limits::ShownNumber(v).c_str(), c.unit),
          {kPageSystem, "System und Querschnitt", kGridSystem, "System", static_cast<int>(j) + 1, kColSprings,
           "Federwerte"});
    }
  }

  // A width the page would refuse: the solver stops on any section that
  // beds a field, without naming it or the value.
  for (std::size_t k = 0; k < Bettung.Abschnitte.size(); ++k) {
    const CBettung::Bett_Struct& b = Bettung.Abschnitte[k];
    const bool beds = std::max(b.StartPos, 0) < std::min(b.EndPos, fields);
    const double w = b.Bettungsbreite.GetValue();
    if (!beds || w >= kLeastBeddingWidth) continue;
    const std::string text =
        w <= 0.0 ? Sprintf(Tr(kSectionData, "Bettungsabschnitt %d: Die Bettungsbreite %s cm muss größer als 0 sein."),
                           b.ShownNumber(k), limits::ShownNumber(w).c_str())
                 : Sprintf(Tr(kSectionData, "Bettungsabschnitt %d: Die Bettungsbreite %s cm ist nicht zulässig "
                                            "(mindestens %s cm)."),
                           b.ShownNumber(k), limits::ShownNumber(w).c_str(),
                           limits::ShownNumber(kLeastBeddingWidth).c_str());
    Add(list, text,
        {kPageBedding, "Bettung", kGridBedding, "Bettung", static_cast<int>(k) + 1, kColBeddingKs + 1,
         "Bettungsbreite"});
  }

  // Combinations formed for the other choice of the bedding page label the
  // soil pressure with a situation none of them has: the generator forms the
  // soil's own situation exactly when "STR,GEO 1" is chosen.
  const std::string soil = SoilOnlySituation(Norm);
  const bool bedded = Bettung.BettungsID > 0 && !Bettung.Abschnitte.empty();
  const bool generated = LKManuell == 0 && std::any_of(lkData.lastfaelle.begin(), lkData.lastfaelle.end(),
                                                        [](const CLKData::LK_LastfallType& c) { return c.einw >= 1; });
  if (bedded && generated && !soil.empty()) {
    bool soilRows = false, designRows = false;
    for (const CLKData::LK_ResultType& r : lkData.results) {
      soilRows = soilRows || r.art == soil;
      designRows = designRows || r.art == "Ed";
    }
    const bool chosen = Bettung.m_id_GZ2 != 0;
    const std::string text =
        chosen ? Sprintf(Tr(kSectionData, "Auf der Seite \"Bettung\" ist für die Bodenpressung \"%s\" gewählt, die "
                                          "Lastkombinationen sind aber ohne \"%s\" gebildet."),
                         soil.c_str(), soil.c_str())
               : Sprintf(Tr(kSectionData, "Auf der Seite \"Bettung\" ist für die Bodenpressung \"%s\" gewählt, die "
                                          "Lastkombinationen sind aber mit \"%s\" gebildet."),
                         grum::beam::data::SoilPressureChoiceName(Norm, false), soil.c_str());
    if (chosen ? designRows && !soilRows : soilRows)
      list.AddMessage(PlauMessage::kError,
                      text + " " + Tr(kSectionData, "Die Wahl auf der Seite \"Bettung\" einmal wechseln und "
                                                     "zurückstellen bildet sie neu."),
                      kPageBedding, kRuleStrGeoControl, false);
  }

  if (const std::string many = TooManyCombinationsMessage(); !many.empty())
    list.AddMessage(PlauMessage::kError, many, kPageLoads, kFormCombinationsControl, false);
  if (const std::string other = CombinationsOfOtherCodeMessage(); !other.empty())
    list.AddMessage(PlauMessage::kError, other, kPageLoads, kFormCombinationsControl, false);

  if (maxLF < 1)
    Add(list, Tr(kSectionData, "Es ist kein Lastfall definiert."),
        {kPageLoads, "Belastung", kGridLoadCases, "Lastfälle", 1, 1, "Lastfall"});
  // The load cases changed since the combinations were formed: they are
  // formed anew before anything is calculated, as the results page asks.
  // (A load case given another action is named by the check below, which
  // also knows when it was given back.)
  else if (LKErstellen != 0 && LKErstellen != kActionsOfLoadCasesChanged)
    list.AddMessage(PlauMessage::kError,
                    Tr(kSectionData, "Die Anzahl der Lastfälle hat sich geändert. Bitte die Einwirkungskombinationen neu bilden "
                                     "(Seite \"Belastung\", \"Einwirkungskombinationen bilden\")."),
                    kPageLoads, kFormCombinationsControl, false);
  // A load case given another action since: the combinations are formed anew too.
  else if (const std::string changed = generated ? ActionChangedMessage(lkData, maxLF) : std::string();
           !changed.empty())
    list.AddMessage(PlauMessage::kError, changed, kPageLoads, kFormCombinationsControl, false);

  for (std::size_t i = 0; i < Lasten.size(); ++i) {
    const CLoad& l = Lasten[i];
    const int n = static_cast<int>(i);
    const std::string owner = Sprintf(Tr(kSectionData, "Last %d (Lastfall %d)"), n + 1, l.lc);
    // Self weight covers the whole beam, a taken-over load sits where its
    // source put it: neither has a place of its own here.
    const bool line = l.ltype == 0 || l.ltype == 1;
    // The values the calculation reads, within the bound (either sign).
    if (line || l.ltype == 10 || l.ltype == 11)
      for (int k = 0; k < 2; ++k) {
        const CDouble& v = l.Value(k);
        if (GivesNoNumber(v) || std::fabs(v.GetValue()) <= limits::kMaxLoadValue) continue;
        Add(list,
            Sprintf(Tr(kSectionData, "%s: Der Lastwert %s ist nicht zulässig (Betrag höchstens %s kN, kN/m oder "
                                     "kNm)."),
                    owner.c_str(),
                    limits::ShownOutside(v.GetValue(), -limits::kMaxLoadValue, limits::kMaxLoadValue).c_str(),
                    limits::ShownNumber(limits::kMaxLoadValue).c_str()),
            LoadCell(n, kColValue0 + k, "Lastwert"));
      }
    if (!line && l.ltype != 10) continue;
    if (lengthMarked || GivesNoNumber(l.offset) || (line && GivesNoNumber(l.length))) continue;
    // A point load on the beam's end node acts there, as the model build takes it.
    const bool onEndNode = l.ltype == 10 && l.node == fields && std::fabs(l.offset.GetValue()) <= kTolerance;
    if (l.node < 0 || (l.node >= fields && !onEndNode)) {
      Add(list,
          Sprintf(Tr(kSectionData, "%s: Das Feld %lld existiert nicht."), owner.c_str(),
                  static_cast<long long>(l.node) + 1),
          LoadCell(n, kColNode, "Knoten"));
      continue;
    }
    const double offset = l.offset.GetValue();
    const double length = line ? l.length.GetValue() : 0.0;
    if (line && Finite(length) && length <= 0.0) {
      Add(list, Sprintf(Tr(kSectionData, "%s: Die Länge %.2f m muss größer als 0 sein."), owner.c_str(), length),
          LoadCell(n, kColLoadLength, "Länge"));
      continue;
    }
    if (line && !(length >= limits::kMinLoadLength && Finite(length))) {
      Add(list,
          Sprintf(Tr(kSectionData, "%s: Die Länge %s m ist nicht zulässig (mindestens %s m)."), owner.c_str(),
                  limits::ShownOutside(length, limits::kMinLoadLength, HUGE_VAL).c_str(),
                  limits::ShownNumber(limits::kMinLoadLength).c_str()),
          LoadCell(n, kColLoadLength, "Länge"));
      continue;
    }
    const double start = GetFieldStartX(l.node) + offset;
    const double end = start + length;
    if (!Finite(offset) || offset < -kTolerance || end > total + kTolerance) {
      // Ends beyond any number are shown as beyond the beam's end.
      auto shown = [total](double x) {
        return Finite(x) ? Sprintf("%.2f", x) : limits::ShownOutside(x, 0.0, total);
      };
      // A point load has a place, a line load a stretch.
      const std::string text =
          line ? Sprintf(Tr(kSectionData, "%s: Die Last von x = %s m bis %s m liegt nicht innerhalb des Balkens "
                                          "(0.00 m bis %.2f m)."),
                         owner.c_str(), shown(start).c_str(), shown(end).c_str(), total)
               : Sprintf(Tr(kSectionData, "%s: Die Last bei x = %s m liegt nicht innerhalb des Balkens "
                                          "(0.00 m bis %.2f m)."),
                         owner.c_str(), shown(start).c_str(), total);
      Add(list, text,
          LoadCell(n, !Finite(offset) || offset < -kTolerance || !line ? kColOffset : kColLoadLength,
                   !Finite(offset) || offset < -kTolerance || !line ? "dx" : "Länge"));
    }
  }
}

namespace {

// The cell of the page's own grid for a place the formula check names by
// its data (field, section, bedding section or load index, value name).
grum::docbase::InputLocation FormulaCell(grum::docbase::InputLocation at) {
  auto column = [&](std::initializer_list<std::pair<const char*, int>> names) {
    for (const auto& [name, c] : names)
      if (at.name == name) return c;
    return -1;
  };
  if (at.page == kPageVarDef && at.row >= 0) {
    at.grid = kGridSheet;
    at.row += 1;
    at.column = at.name == grum::docbase::kNameDefinedTwice ? kColSheetName : kColSheetValue;
  } else if (at.page == kPageSystem) {
    // Fields (grid 0) and their sections (grid 1) stand in the system grid's rows.
    if (at.grid == 0 || at.grid == 1) {
      at.column = at.grid == 0 ? kColLength : kColSection;
      at.row += 2;
      at.grid = kGridSystem;
    } else {
      // A support's values are typed in the dialog behind "Federwerte" of
      // its row (support 1 stands in the row above field 1).
      at.row += 1;
      at.column = kColSprings;
      at.grid = kGridSystem;
    }
  } else if (at.page == kPageBedding) {
    at.grid = kGridBedding;
    at.row += 1;
    at.column = column({{"Bettungsziffer", kColBeddingKs}, {"Bettungsbreite", kColBeddingKs + 1}});
  } else if (at.page == kPageLoads) {
    at.grid = kGridLoads;
    at.row += 1;
    at.column = column({{"offset", kColOffset}, {"length", kColLoadLength}, {"val0", 11},
                        {"val1", 12}, {"val2", 13}, {"val3", 14}, {"val4", 15}, {"val5", 16}});
  }
  return at;
}

}  // namespace

bool CGrumData::CheckPlausibilityV2(CPlauCtrlV2& list, int /*flag*/) {
  const int before = list.CountErrors();
  if (!inputCut.empty()) {
    list.AddMessage(PlauMessage::kError, Tr(kSectionData, grum::beam::data::text::kInputCut), -1, -1, false);
    return false;
  }
  grum::docbase::InputCheck check;
  CheckInputFormulas(check);
  inputNotes = check.Notes();
  for (const grum::docbase::InputProblem& p : check.Problems()) {
    if (p.location.control >= 0)
      list.AddMessage(p.severity, p.message, p.location.page, p.location.control, false);
    else {
      const grum::docbase::InputLocation at = FormulaCell(p.location);
      list.AddGridMessage(p.severity, p.message, at.page, at.grid, at.row, at.column);
    }
  }
  // The values are judged once every formula gives a number: a formula that
  // fails would otherwise also be reported as a value of 0.
  if (check.Passed()) CheckInputValues(list);
  return list.CountErrors() == before;
}
