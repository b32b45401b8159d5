// The formula check of the beam's input: every number that the calculation
// or the report reads and that is a formula must give a number.
#include <cmath>
#include <span>
#include <string>

#include "beam/data/datatext.h"
#include "beam/data/grumdata.h"
#include "docbase/base/docbase_text.h"

using grum::docbase::Sprintf;
using grum::beam::data::kSectionData;
using grum::beam::data::Tr;
using grum::docbase::InputCheck;
using grum::docbase::InputLocation;

namespace {

// Pages of the main dialog and grids on them, as the plausibility list jumps.
constexpr int kPageVarDef = 0;
constexpr int kPageSystem = 2;
constexpr int kPageBedding = 3;
constexpr int kPageLoads = 4;
constexpr int kGridFields = 0;
constexpr int kGridSections = 1;
constexpr int kGridSupports = 2;
constexpr int kGridBedding = 0;
constexpr int kGridLoads = 1;
constexpr int kNormalForceControl = 26011;  // load page: "konstante Normalkraft"

struct Named {
  const CDouble* value;
  const char* name;   // in the document
  const char* label;  // in the message
};

InputLocation At(std::string where, const char* name, int page, int grid, int row) {
  InputLocation at;
  at.where = std::move(where);
  at.name = name;
  at.page = page;
  at.grid = grid;
  at.row = row;
  return at;
}

// `owner` makes the name of what the values belong to; it is made only when
// a value is checked (thousands of loads of plain numbers need none).
template <typename Owner>
void CheckAll(InputCheck& check, std::span<const Named> values, const Owner& owner, int page, int grid, int row) {
  std::string name;
  // A plain number is checked for what its stored text was.
  for (const Named& n : values)
    if (n.value->IsFormula() || n.value->m_nStored != CDouble::Stored::Number) {
      if (name.empty()) name = owner();
      check.Check(*n.value, At(name + ", " + Tr(kSectionData, n.label), n.name, page, grid, row));
    }
}

}  // namespace

void CGrumData::CheckInputFormulas(InputCheck& check) const {
  CheckModelFormulas(check);

  // The design's normal force as stored, while nothing has replaced what
  // was read; the drawing does not read it.
  const bool asRead = normalForceRead.m_nStored == CDouble::Stored::NotANumber
                          ? std::isnan(NormalKraft)
                          : normalForceRead.GetValue() == NormalKraft;
  if (normalForceRead.m_nStored != CDouble::Stored::Number && asRead) {
    InputLocation at = At(Tr(kSectionData, "Konstante Normalkraft"), "NormalKraft", kPageLoads, -1, -1);
    at.control = kNormalForceControl;
    check.Check(normalForceRead, std::move(at));
  }

  // The report lays out the reinforcement where its ranges say. The dialog
  // of the ranges opens only on results, which a stopped calculation does
  // not give: such a range reads a name the variable sheet no longer
  // defines, and the message leads to the sheet (no row of it). A value is
  // named by its path under "rfData", which tells the ranges apart.
  const auto check1 = [&](const CDouble& value, const std::string& owner, const char* label, const std::string& path) {
    if (value.IsFormula() || value.m_nStored != CDouble::Stored::Number)
      check.Check(value, At(owner + ", " + Tr(kSectionData, label), path.c_str(), kPageVarDef, -1, -1));
  };
  const auto bars = [&](const std::vector<CRFData::CRebarRange>& ranges, const char* face, const char* list) {
    for (std::size_t i = 0; i < ranges.size(); ++i) {
      const std::string owner = Sprintf(Tr(kSectionData, face), static_cast<int>(i) + 1);
      const std::string path = Sprintf("%s\\rebar_%d\\", list, static_cast<int>(i));
      check1(ranges[i].xa, owner, "Von", path + "xa");
      check1(ranges[i].xe, owner, "Bis", path + "xe");
    }
  };
  bars(rfData.botRanges, "Bewehrung unten, Bereich %d", "rebarBot");
  bars(rfData.topRanges, "Bewehrung oben, Bereich %d", "rebarTop");
  if (rfData.UsesSymmetric()) bars(rfData.symRanges, "Bewehrung oben und unten, Bereich %d", "rebarSym");
  for (std::size_t i = 0; i < rfData.stirrupRanges.size(); ++i) {
    const CRFData::CStirrupRange& r = rfData.stirrupRanges[i];
    const std::string owner = Sprintf(Tr(kSectionData, "Bügel, Bereich %d"), static_cast<int>(i) + 1);
    const std::string path = Sprintf("stirrups\\stirrup_%d\\", static_cast<int>(i));
    check1(r.xa, owner, "Von", path + "xa");
    check1(r.xe, owner, "Bis", path + "xe");
    // An automatic spacing is chosen anew; what it held is not read.
    if (r.bDist == 0) check1(r.dist, owner, "Abstand", path + "dist");
  }
}

void CGrumData::CheckModelFormulas(InputCheck& check, bool withLoads) const {
  check.CheckVarDef(varDef, kPageVarDef);

  for (std::size_t i = 0; i < FeldLaengen.size(); ++i) {
    const auto owner = [&] { return Sprintf(Tr(kSectionData, "Feld %d"), static_cast<int>(i) + 1); };
    const Named v[] = {{&FeldLaengen[i], "length", "Länge"}};
    CheckAll(check, v, owner, kPageSystem, kGridFields, static_cast<int>(i));
  }

  for (std::size_t i = 0; i < Querschnitte.size(); ++i) {
    const CQuer& q = Querschnitte[i];
    std::vector<Named> v = {{&q.Teilung, "Teilung", "Teilung"}, {&q.breite, "breite", "Breite"},
                            {&q.hoehe, "hoehe", "Höhe"},        {&q.d1, "d1", "d1"},
                            {&q.d2, "d2", "d2"},                {&q.theta, "theta", "Druckstrebenwinkel"}};
    const bool flange = q.type != 0;
    const bool haunch = q.art == 1;
    if (flange) {
      v.push_back({&q.flanschbreite, "flanschbreite", "Flanschbreite"});
      v.push_back({&q.flanschhoehe, "flanschhoehe", "Flanschhöhe"});
    }
    if (haunch) {
      v.push_back({&q.breite1, "breite1", "Breite am Feldende"});
      v.push_back({&q.hoehe1, "hoehe1", "Höhe am Feldende"});
    }
    if (flange && haunch) {
      v.push_back({&q.flanschbreite1, "flanschbreite1", "Flanschbreite am Feldende"});
      v.push_back({&q.flanschhoehe1, "flanschhoehe1", "Flanschhöhe am Feldende"});
    }
    const auto owner = [&] {
      return Sprintf(Tr(kSectionData, "Querschnitt Feld %d"), static_cast<int>(i) + 1);
    };
    CheckAll(check, v, owner, kPageSystem, kGridSections, static_cast<int>(i));
  }

  for (std::size_t j = 0; j < Lager.size(); ++j) {
    const CSupport& s = Lager[j];
    // The beam holds a support by cz and cmy alone, the constants its spring
    // dialog shows; the others, its place and its eccentricities are read by
    // neither the calculation nor the report. A constant of type 2 is
    // computed from the columns; its number is not read.
    std::vector<Named> v;
    if (s.czTyp != 2) v.push_back({&s.cz, "cz", "cz"});
    if (s.cmyTyp != 2) v.push_back({&s.cmy, "cmy", "cmy"});
    const auto owner = [&] { return Sprintf(Tr(kSectionData, "Lager %d"), static_cast<int>(j) + 1); };
    CheckAll(check, v, owner, kPageSystem, kGridSupports, static_cast<int>(j));
  }

  for (std::size_t k = 0; k < Bettung.Abschnitte.size(); ++k) {
    const CBettung::Bett_Struct& b = Bettung.Abschnitte[k];
    const auto owner = [&] {
      return Sprintf(Tr(kSectionData, "Bettungsabschnitt %d"), b.ShownNumber(k));
    };
    const Named v[] = {{&b.Bettungsziffer, "Bettungsziffer", "Bettungsziffer"},
                       {&b.Bettungsbreite, "Bettungsbreite", "Bettungsbreite"}};
    CheckAll(check, v, owner, kPageBedding, kGridBedding, static_cast<int>(k));
  }

  constexpr std::size_t kAhead = 8;
  for (std::size_t i = 0; withLoads && i < Lasten.size(); ++i) {
    if (i + kAhead < Lasten.size()) PrefetchLoadNumbers(Lasten[i + kAhead]);
    const CLoad& l = Lasten[i];
    const auto owner = [&] {
      return Sprintf(Tr(kSectionData, "Last %d (Lastfall %d)"), static_cast<int>(i) + 1, l.lc);
    };
    // The eccentricities are read by neither the calculation nor the report
    // (the load table hides them), nor are a line or point load's values
    // past its first two: a formula there stops nothing.
    const bool twoValues = l.ltype == 0 || l.ltype == 1 || l.ltype == 10 || l.ltype == 11;
    const Named v[] = {{&l.offset, "offset", "Abstand"}, {&l.length, "length", "Länge"},
                       {&l.val0, "val0", "Wert 1"},      {&l.val1, "val1", "Wert 2"},
                       {&l.val2, "val2", "Wert 3"},      {&l.val3, "val3", "Wert 4"},
                       {&l.val4, "val4", "Wert 5"},      {&l.val5, "val5", "Wert 6"}};
    CheckAll(check, std::span<const Named>(v, twoValues ? 4 : 8), owner, kPageLoads, kGridLoads,
             static_cast<int>(i));
  }
}
