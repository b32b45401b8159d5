#include "concrete/materials.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <mutex>

#include "concrete/messages.h"
#include "concrete/tables.h"

namespace grum::concrete {

void TableMaterialCatalog::Add(const std::string& category, const std::string& subCategory, const std::string& norm,
                               const std::string& name, MaterialObject properties) {
  entries_.push_back({category + "\n" + subCategory + "\n" + norm, name, std::move(properties)});
}

std::vector<std::string> TableMaterialCatalog::GetObjectNames(const std::string& category,
                                                              const std::string& subCategory,
                                                              const std::string& norm) const {
  const std::string path = category + "\n" + subCategory + "\n" + norm;
  std::vector<std::string> names;
  for (const Entry& e : entries_)
    if (e.path == path) names.push_back(e.name);
  return names;
}

std::optional<MaterialObject> TableMaterialCatalog::GetObject(const std::string& category,
                                                              const std::string& subCategory,
                                                              const std::string& norm,
                                                              const std::string& name) const {
  const std::string path = category + "\n" + subCategory + "\n" + norm;
  for (const Entry& e : entries_)
    if (e.path == path && e.name == name) return e.props;
  return std::nullopt;
}

// Derived values by their call's arguments. Only successful look-ups are
// kept: a failure is looked up again (and reported) as before.
struct MaterialCatalog::Numbers {
  using Key = std::array<std::uint64_t, 8>;
  std::mutex mutex;
  std::map<Key, ConcreteValues> concreteValues;
  std::map<Key, double> steelValues;
  std::map<Key, ConcreteLaw> concreteLaws;
  std::map<Key, SteelLaw> steelLaws;
  std::optional<std::vector<std::string>> barNames;
};

void MaterialCatalog::KeepNumbers() {
  if (!numbers_) numbers_ = std::make_shared<Numbers>();
}

namespace {

using NumbersKey = MaterialCatalog::Numbers::Key;

NumbersKey MakeKey(std::initializer_list<int> ints, double multiplier = 0.0) {
  NumbersKey k{};
  std::size_t i = 0;
  for (int v : ints) k[i++] = static_cast<std::uint64_t>(static_cast<std::int64_t>(v));
  k[7] = std::bit_cast<std::uint64_t>(multiplier);
  return k;
}

// The kept value of `key` in `table`, or `compute(value)` kept when it gives Ok.
template <class V, class F>
MaterialStatus Kept(const MaterialCatalog& db, std::map<NumbersKey, V> MaterialCatalog::Numbers::*table,
                    const NumbersKey& key, V& out, F compute) {
  MaterialCatalog::Numbers* n = db.KeptNumbers();
  if (n == nullptr) return compute(out);
  {
    const std::lock_guard<std::mutex> lock(n->mutex);
    const auto it = (n->*table).find(key);
    if (it != (n->*table).end()) {
      out = it->second;
      return MaterialStatus::Ok;
    }
  }
  const MaterialStatus s = compute(out);
  if (s == MaterialStatus::Ok) {
    const std::lock_guard<std::mutex> lock(n->mutex);
    (n->*table).emplace(key, out);
  }
  return s;
}

}  // namespace

const char* NormOfCode(int code) {
  switch (code) {
    case 0: return "DIN 1045";
    case 1: return "DIN 1045-1";
    case 2: return "EC2";
    case 3: return "SIA 262:2003";
    case 11: return "EC2 NA (DE)";
    case 12: return "EC2 NA (FR)";
    case 13: return "EC2 NA (UK)";
    default: return nullptr;
  }
}

const char* MaterialStatusText(MaterialStatus s) {
  switch (s) {
    case MaterialStatus::Ok: return "ok";
    case MaterialStatus::NoNorm: return "Für diese Norm gibt es keine Materialien.";
    case MaterialStatus::EmptyList: return "Die Materialdatenbank enthält keine Güten für diese Norm.";
    case MaterialStatus::GradeOutOfRange: return "Die gewählte Materialgüte ist nicht in der Materialdatenbank.";
    case MaterialStatus::MissingObject: return "Die Materialgüte konnte nicht gelesen werden.";
  }
  return "";
}

namespace {

struct Lookup {
  MaterialStatus status = MaterialStatus::Ok;
  MaterialObject obj;
};

Lookup LookupGrade(const MaterialCatalog& db, const char* category, const char* sub, const char* norm, int grade) {
  Lookup r;
  if (!norm) {
    r.status = MaterialStatus::NoNorm;
    return r;
  }
  const std::vector<std::string> names = db.GetObjectNames(category, sub, norm);
  if (names.empty()) {
    r.status = MaterialStatus::EmptyList;
    return r;
  }
  if (grade < 0 || grade >= static_cast<int>(names.size())) {
    r.status = MaterialStatus::GradeOutOfRange;
    return r;
  }
  std::optional<MaterialObject> o = db.GetObject(category, sub, norm, names[static_cast<std::size_t>(grade)]);
  if (!o) {
    r.status = MaterialStatus::MissingObject;
    return r;
  }
  r.obj = std::move(*o);
  return r;
}

// A property as a number; an absent or unreadable one reads as 0.
double Prop(const MaterialObject& o, const char* key) {
  const auto it = o.find(key);
  if (it == o.end()) return 0.0;
  double v = 0;
  TextToDouble(it->second, &v);
  return v;
}

double GammaC(const MaterialObject& o, int precast, int situation) {
  if (situation == 1) return Prop(o, precast ? "gamma_caf" : "gamma_ca");
  return Prop(o, precast ? "gamma_cgf" : "gamma_cg");
}

double GammaS(const MaterialObject& o, int situation) {
  return Prop(o, situation == 1 ? "gamma_sa" : "gamma_sg");
}

// A zero partial factor would divide by zero: it counts as 1.
double SafeFactor(double g) { return std::fabs(g) < 1e-9 ? 1.0 : g; }

}  // namespace

double DesignStrengthFactor(int code, double fck) {
  switch (code) {
    case 1:   // DIN 1045-1 9.1.6 (2): α = 0.85
    case 11:  // DIN EN 1992-1-1/NA, NDP 3.1.6 (1)P: αcc = 0.85
    case 13:  // NA to BS EN 1992-1-1, Table NA.1, 3.1.6 (1)P: αcc = 0.85 for flexure and axial loading
      return 0.85;
    case 3:  // SIA 262:2003 4.2.1.2: ηfc = (30/fck)^(1/3) ≤ 1.0
      return fck > 30.0 ? std::cbrt(30.0 / fck) : 1.0;
    default:  // EN 1992-1-1 3.1.6 (1)P and the French annex: αcc = 1.0
      return 1.0;
  }
}

double ParabolaExponent(int code, double fck) {
  if (!(fck > 50.0)) return 2.0;
  switch (code) {
    case 1: {  // DIN 1045-1 Table 9
      static const double f[] = {50, 55, 60, 70, 80, 90, 100};
      static const double n[] = {2.0, 2.0, 1.9, 1.8, 1.7, 1.6, 1.55};
      return InterpolateTable(n, f, 7, fck);
    }
    case 2:
    case 11:
    case 12:
    case 13: {  // EN 1992-1-1 Table 3.1; 1.4 beyond C90/105
      const double t = (90.0 - std::min(fck, 90.0)) / 100.0;
      return 1.4 + 23.4 * t * t * t * t;
    }
    default: return 2.0;
  }
}

double HighStrengthGammaFactor(int code, double fck) {
  if (code != 1 || !(fck > 50.0)) return 1.0;
  return std::max(1.0, 1.0 / (1.1 - std::min(fck, 500.0) / 500.0));
}

double NeutralAxisLimit(int code, double fck) {
  // εcu2 of EN 1992-1-1 Table 3.1 (‰).
  const double ecu2 = fck <= 50.0 ? 3.5 : 2.6 + 35.0 * std::pow((90.0 - fck) / 100.0, 4.0);
  switch (code) {
    case 1:   // DIN 1045-1 8.2 (3)
    case 11:  // DIN EN 1992-1-1/NA 5.4 (NA.5)
      return fck <= 50.0 ? 0.45 : 0.35;
    case 2:     // EN 1992-1-1 5.5 (4) with δ = 1: k1 = 0.44 (k3 = 0.54), k2 = k4 = 1.25 (0.6 + 0.0014/εcu2)
    case 12: {  // the French annex keeps these values
      const double k = 1.25 * (0.6 + 1.4 / ecu2);
      return ((fck <= 50.0 ? 1.0 - 0.44 : 1.0 - 0.54)) / k;
    }
    case 13:  // NA to BS EN 1992-1-1, 5.5 (4): k1 = k3 = 0.4, k2 = k4 = 0.6 + 0.0014/εcu2
      return (1.0 - 0.4) / (0.6 + 1.4 / ecu2);
    case 3:  // SIA 262:2003 4.1.4.2: x/d ≤ 0.5 with internal forces by the theory of elasticity
      return 0.5;
    default: return 0.0;
  }
}

namespace {
MaterialStatus ConcreteValuesImpl(const MaterialCatalog& db, int code, int grade, int modulusSource, int precast,
                                  double multiplier, int situation, ConcreteValues& out) {
  out.fill(0.0);
  if (multiplier < 0.1) multiplier = 1.0;
  if (modulusSource < 0 || modulusSource > 2) modulusSource = 1;
  const Lookup g = LookupGrade(db, kConcreteCategory, kConcreteSubCategory, NormOfCode(code), grade);
  if (g.status != MaterialStatus::Ok) return g.status;
  const MaterialObject& o = g.obj;
  double fck = 0, fcd = 0, fcm = 0, ecm = 0, fctm = 0, q8 = 0, gammaEff = 0;  // kN/m², factors as numbers
  if (code == 0) {
    fck = Prop(o, "beta_r") * 1000.0;
    fcd = fck;
    fcm = fck + 8000.0;
    ecm = Prop(o, "E") * 1000.0;
  } else {
    fck = Prop(o, "fck") * 1000.0;
    fctm = Prop(o, "fctm") * 1000.0;
    fcm = fck + 8000.0;
    const double gamma =
        SafeFactor(GammaC(o, precast, situation) * multiplier) * HighStrengthGammaFactor(code, fck / 1000.0);
    gammaEff = gamma;
    fcd = DesignStrengthFactor(code, fck / 1000.0) * fck / gamma;
    ecm = Prop(o, "Ecm") * 1000.0;
    if (code == 1 && modulusSource == 0) {
      const double fcmM = fcm / 1000.0;
      ecm = 9500.0 * std::pow(fcmM, 0.3333) * (0.8 + 0.2 * fcmM / 88.0) * 1000.0;
    }
    if (code == 1) q8 = fcd;
    if (code == 3) {
      q8 = Prop(o, "tau_cd") * 1000.0;
      if (q8 < 0.1) q8 = 1000.0;  // below 0.0001 MN/m²: 1.0 MN/m²
    }
  }
  out[kFck] = fck / 1000.0;
  out[kFcd] = fcd / 1000.0;
  out[kFcm] = fcm / 1000.0;
  out[kEcm] = ecm / 1000.0;
  out[kFctm] = fctm / 1000.0;
  out[kFctk005] = 0.7 * fctm / 1000.0;
  out[kFctk095] = 1.3 * fctm / 1000.0;
  out[kFcdOrTauCd] = q8 / 1000.0;
  out[kGammaC] = gammaEff;
  out[kEc0m] = 9500.0 * std::pow(fcm / 1000.0, 0.3333);
  return MaterialStatus::Ok;
}
}  // namespace

MaterialStatus GetConcreteValues(const MaterialCatalog& db, int code, int grade, int modulusSource, int precast,
                                 double multiplier, int situation, ConcreteValues& out) {
  return Kept(db, &MaterialCatalog::Numbers::concreteValues,
              MakeKey({code, grade, modulusSource, precast, situation}, multiplier), out, [&](ConcreteValues& v) {
                return ConcreteValuesImpl(db, code, grade, modulusSource, precast, multiplier, situation, v);
              });
}

MaterialValue GetConcreteValue(const MaterialCatalog& db, int code, int grade, int quantity, int modulusSource,
                               int precast, double multiplier, int situation) {
  MaterialValue out;
  ConcreteValues all;
  out.status = GetConcreteValues(db, code, grade, modulusSource, precast, multiplier, situation, all);
  if (out.ok() && quantity >= 0 && quantity < static_cast<int>(all.size()))
    out.value = all[static_cast<std::size_t>(quantity)];
  return out;
}

namespace {
MaterialValue SteelValueImpl(const MaterialCatalog& db, int code, int grade, int quantity, int situation) {
  MaterialValue out;
  const Lookup g = LookupGrade(db, kSteelCategory, kSteelSubCategory, NormOfCode(code), grade);
  if (g.status != MaterialStatus::Ok) {
    out.status = g.status;
    return out;
  }
  if (code == 0) {
    const double bs = Prop(g.obj, "beta_s");
    out.value = (quantity == 0 || quantity == 1) ? bs : 0.0;
    return out;
  }
  const double fyk = Prop(g.obj, "fyk");
  if (quantity == 0)
    out.value = fyk / SafeFactor(GammaS(g.obj, situation));
  else if (quantity == 1)
    out.value = fyk;
  return out;
}
}  // namespace

MaterialValue GetSteelValue(const MaterialCatalog& db, int code, int grade, int quantity, int situation) {
  MaterialValue out;
  out.status = Kept(db, &MaterialCatalog::Numbers::steelValues, MakeKey({code, grade, quantity, situation}),
                    out.value, [&](double& v) {
                      const MaterialValue r = SteelValueImpl(db, code, grade, quantity, situation);
                      v = r.value;
                      return r.status;
                    });
  return out;
}

int GetSteelGradeCount(const MaterialCatalog& db, int code, MessageCollector* messages) {
  const char* norm = NormOfCode(code);
  if (!norm) return 0;
  const int n = static_cast<int>(db.GetObjectNames(kSteelCategory, kSteelSubCategory, norm).size());
  if (n > kMaxSteelGrades) {
    if (messages)
      messages->Add(fmt::format("Achtung Sie haben mehr als {} Stahlmaterialien in Ihrer Datenbank.\nEs werden nur die "
                                "ersten {} Stahlmaterialien berücksichtigt!",
                                kMaxSteelGrades, kMaxSteelGrades));
    return kMaxSteelGrades;
  }
  return n;
}

namespace {

MaterialStatus ConcreteLawImpl(const MaterialCatalog& db, int code, int precast, int reductionSelector, int lawType,
                               int grade, ConcreteLaw& out, double multiplier, int situation, bool fixedGamma) {
  if (multiplier < 0.1) multiplier = 1.0;
  out.exponent = 2.0;
  const Lookup g = LookupGrade(db, kConcreteCategory, kConcreteSubCategory, NormOfCode(code), grade);
  if (g.status != MaterialStatus::Ok) return g.status;
  const MaterialObject& o = g.obj;
  if (code == 0) {
    out.eps1 = Prop(o, "epsilon_d");
    out.eps2 = Prop(o, "epsilon_u");
    out.fck = Prop(o, "beta_r") * 1000.0;
    out.modulus = Prop(o, "E");
    if (lawType == 2) {
      out.eps1 = -1.35;
      out.exponent = 1.0;
    } else if (lawType == 1) {
      out.eps1 = out.modulus != 0 ? -(out.fck / out.modulus) : 0.0;
      out.exponent = 1.0;
    }
    out.fcd = out.fck;
    return MaterialStatus::Ok;
  }
  out.eps1 = Prop(o, lawType == 2 ? "epsilon_c1" : "epsilon_c2");
  out.eps2 = Prop(o, lawType == 2 ? "epsilon_c1u" : "epsilon_c2u");
  out.fck = Prop(o, "fck") * 1000.0;
  out.modulus = Prop(o, "Ecm");
  double gamma;
  if (fixedGamma && code == 1 && situation != 0)
    gamma = 1.3 * multiplier;
  else if (fixedGamma && code != 1)
    gamma = Prop(o, precast ? "gamma_cgf" : "gamma_cg") * multiplier;
  else
    gamma = GammaC(o, precast, situation) * multiplier;
  gamma = SafeFactor(gamma) * HighStrengthGammaFactor(code, out.fck / 1000.0);
  // The parabola of the parabola-rectangle law; the law of type 2 keeps its own.
  if (lawType != 2) out.exponent = ParabolaExponent(code, out.fck / 1000.0);
  double alpha = DesignStrengthFactor(code, out.fck / 1000.0);
  if (code == 1 || code == 11) alpha = reductionSelector > 1 ? 0.8 : 0.85;
  if (fixedGamma && code == 13) alpha = reductionSelector >= 2 ? 0.8 : 1.0;
  double base = out.fck;
  if (fixedGamma && code == 1 && lawType == 2) base = out.fck + 8000.0;
  out.fcd = alpha / gamma * base;
  return MaterialStatus::Ok;
}

MaterialStatus SteelLawImpl(const MaterialCatalog& db, int code, int grade, SteelLaw& out, double multiplier,
                            int situation, bool fixedGamma) {
  // The same rule as for concrete: a multiplier below 0.1 (zero or negative) counts as 1.
  if (multiplier < 0.1) multiplier = 1.0;
  const Lookup g = LookupGrade(db, kSteelCategory, kSteelSubCategory, NormOfCode(code), grade);
  if (g.status != MaterialStatus::Ok) return g.status;
  const MaterialObject& o = g.obj;
  out.epsLimit = Prop(o, "epsilon_szul");
  out.Es = Prop(o, "E");
  if (code == 0) {
    out.fyd = Prop(o, "beta_s") * 1000.0;
    out.epsYield = out.Es != 0 ? -(out.fyd / out.Es) : 0.0;
    return MaterialStatus::Ok;
  }
  out.fyk = Prop(o, "fyk");
  double gamma;
  if (fixedGamma && code == 1 && situation != 0)
    gamma = 1.0;
  else if (fixedGamma)
    gamma = Prop(o, "gamma_sg") * multiplier;
  else
    gamma = GammaS(o, situation) * multiplier;
  gamma = SafeFactor(gamma);
  out.fyd = out.fyk * 1000.0 / gamma;
  if (code == 3)
    out.epsYield = -Prop(o, "epsilon_yd");
  else
    out.epsYield = out.Es != 0 ? -(out.fyd / out.Es) : 0.0;
  return MaterialStatus::Ok;
}

}  // namespace

MaterialStatus GetConcreteLaw(const MaterialCatalog& db, int code, int precast, int reductionSelector, int lawType,
                              int grade, ConcreteLaw& out, double multiplier, int situation) {
  if (db.KeptNumbers() == nullptr)
    return ConcreteLawImpl(db, code, precast, reductionSelector, lawType, grade, out, multiplier, situation, false);
  // A failed look-up leaves `out` as it was but for the exponent.
  ConcreteLaw law = out;
  const MaterialStatus s = Kept(db, &MaterialCatalog::Numbers::concreteLaws,
                                MakeKey({code, precast, reductionSelector, lawType, grade, situation}, multiplier), law,
                                [&](ConcreteLaw& l) {
                                  return ConcreteLawImpl(db, code, precast, reductionSelector, lawType, grade, l,
                                                         multiplier, situation, false);
                                });
  if (s == MaterialStatus::Ok) out = law;
  else out.exponent = 2.0;
  return s;
}

MaterialStatus GetConcreteLawFixedGamma(const MaterialCatalog& db, int code, int precast, int reductionSelector,
                                        int lawType, int grade, ConcreteLaw& out, double multiplier, int situation) {
  return ConcreteLawImpl(db, code, precast, reductionSelector, lawType, grade, out, multiplier, situation, true);
}

MaterialStatus GetSteelLaw(const MaterialCatalog& db, int code, int grade, SteelLaw& out, double multiplier,
                           int situation) {
  if (db.KeptNumbers() == nullptr) return SteelLawImpl(db, code, grade, out, multiplier, situation, false);
  // Kept from a blank law; code 0 does not write fyk, which keeps the caller's.
  SteelLaw law;
  const MaterialStatus s =
      Kept(db, &MaterialCatalog::Numbers::steelLaws, MakeKey({code, grade, situation}, multiplier), law,
           [&](SteelLaw& l) { return SteelLawImpl(db, code, grade, l, multiplier, situation, false); });
  if (s == MaterialStatus::Ok) {
    const double fyk = out.fyk;
    out = law;
    if (code == 0) out.fyk = fyk;
  }
  return s;
}

MaterialStatus GetSteelLawFixedGamma(const MaterialCatalog& db, int code, int grade, SteelLaw& out, double multiplier,
                                     int situation) {
  return SteelLawImpl(db, code, grade, out, multiplier, situation, true);
}

// ---- bars -----------------------------------------------------------------------------

namespace {
std::vector<std::string> BarNames(const MaterialCatalog& db) {
  MaterialCatalog::Numbers* n = db.KeptNumbers();
  if (n == nullptr) return db.GetObjectNames(kBarCategory, kBarSubCategory, kBarNorm);
  const std::lock_guard<std::mutex> lock(n->mutex);
  if (!n->barNames) n->barNames = db.GetObjectNames(kBarCategory, kBarSubCategory, kBarNorm);
  return *n->barNames;
}
}  // namespace

int FindBarIndex(const MaterialCatalog& db, double diameterMm) {
  const std::vector<std::string> names = BarNames(db);
  const int wanted = static_cast<int>(std::trunc(diameterMm + 0.1));
  for (std::size_t i = 0; i < names.size(); ++i) {
    int v = 0;
    if (TextToInt(names[i], &v) == 0 && v == wanted) return static_cast<int>(i);
  }
  return -1;
}

double GetBarDiameter(const MaterialCatalog& db, int barIndex, int /*ignored*/, int inCentimetres) {
  const std::vector<std::string> names = BarNames(db);
  if (barIndex < 0 || barIndex >= static_cast<int>(names.size())) return 0.0;
  double d = 0;
  TextToDouble(names[static_cast<std::size_t>(barIndex)], &d);
  return inCentimetres ? d * 0.1 : d;
}

double GetBarArea(const MaterialCatalog& db, int barIndex) {
  const std::vector<std::string> names = BarNames(db);
  if (barIndex < 0 || barIndex >= static_cast<int>(names.size())) return 0.0;
  const auto o = db.GetObject(kBarCategory, kBarSubCategory, kBarNorm, names[static_cast<std::size_t>(barIndex)]);
  return o ? Prop(*o, "As") : 0.0;
}

int GetBarName(const MaterialCatalog& db, int barIndex, std::string& out) {
  const std::vector<std::string> names = BarNames(db);
  if (barIndex < 0 || barIndex >= static_cast<int>(names.size())) {
    out = " ";
    return -1;
  }
  out = names[static_cast<std::size_t>(barIndex)];
  int v = 0;
  TextToInt(out, &v);
  return v;
}

int ListBarNames(const MaterialCatalog& db, std::vector<std::string>& out) {
  out = BarNames(db);
  if (out.size() > 15) out.resize(15);
  return static_cast<int>(out.size());
}

void ListMaterialNames(const MaterialCatalog& db, int code, std::vector<std::string>& concrete,
                       std::vector<std::string>& steel, int* concreteCount, int* steelCount) {
  concrete.clear();
  steel.clear();
  if (const char* norm = NormOfCode(code)) {
    concrete = db.GetObjectNames(kConcreteCategory, kConcreteSubCategory, norm);
    steel = db.GetObjectNames(kSteelCategory, kSteelSubCategory, norm);
  }
  if (concrete.size() > 30) concrete.resize(30);
  if (steel.size() > 20) steel.resize(20);
  for (auto* v : {&concrete, &steel})
    for (std::string& s : *v)
      if (s.size() > 15) s.resize(15);
  if (concreteCount) *concreteCount = static_cast<int>(concrete.size());
  if (steelCount) *steelCount = static_cast<int>(steel.size());
}

}  // namespace grum::concrete
