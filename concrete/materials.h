// Materials and partial safety factors by design code: the design library's
// only door to the material database. Every value is looked up afresh on every
// call, unless the catalog says its content stays fixed (KeepNumbers): then
// each value is parsed once and kept as a number for the catalog's life.
//
// The database itself belongs to the suite services. This library sees it
// through `MaterialCatalog`, a small interface that the suite's material handler
// (or a table filled by the caller) implements.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace grum::concrete {

class MessageCollector;

// Property texts of one material object, by short property name ("fck", "Ecm").
using MaterialObject = std::map<std::string, std::string>;

class MaterialCatalog {
 public:
  virtual ~MaterialCatalog() = default;
  // Names of the objects under category / sub-category / norm, in the order of
  // their priority, so that a list index is a stable grade index. Empty when the
  // database does not hold the path.
  virtual std::vector<std::string> GetObjectNames(const std::string& category, const std::string& subCategory,
                                                  const std::string& norm) const = 0;
  // The object of that path; nullopt when there is none.
  virtual std::optional<MaterialObject> GetObject(const std::string& category, const std::string& subCategory,
                                                  const std::string& norm, const std::string& name) const = 0;

  // Values already derived from this catalog; null unless KeepNumbers was called.
  struct Numbers;
  Numbers* KeptNumbers() const { return numbers_.get(); }

 protected:
  // For a catalog whose content does not change while it lives (one design
  // run): the look-ups below then read and parse each grade once.
  void KeepNumbers();

 private:
  std::shared_ptr<Numbers> numbers_;
};

// An in-memory catalog: objects are listed in the order they were added.
class TableMaterialCatalog : public MaterialCatalog {
 public:
  void Add(const std::string& category, const std::string& subCategory, const std::string& norm,
           const std::string& name, MaterialObject properties);
  std::vector<std::string> GetObjectNames(const std::string& category, const std::string& subCategory,
                                          const std::string& norm) const override;
  std::optional<MaterialObject> GetObject(const std::string& category, const std::string& subCategory,
                                          const std::string& norm, const std::string& name) const override;

 private:
  struct Entry {
    std::string path;  // category / sub-category / norm
    std::string name;
    MaterialObject props;
  };
  std::vector<Entry> entries_;
};

// Database names.
inline constexpr const char* kConcreteCategory = "Beton";
inline constexpr const char* kConcreteSubCategory = "Normalbeton";
inline constexpr const char* kSteelCategory = "Stahl";
inline constexpr const char* kSteelSubCategory = "Betonstahl";
inline constexpr const char* kBarCategory = "Bewehrung";
inline constexpr const char* kBarSubCategory = "Betonstahl";
inline constexpr const char* kBarNorm = "DIN 488";

// Norm of a library design code: 0 "DIN 1045", 1 "DIN 1045-1", 2 "EC2",
// 3 "SIA 262:2003", 11 "EC2 NA (DE)", 12 "EC2 NA (FR)", 13 "EC2 NA (UK)";
// nullptr for a code without a norm.
const char* NormOfCode(int code);

enum class MaterialStatus {
  Ok = 0,
  NoNorm,           // the design code names no norm
  EmptyList,        // the database lists no grade for the path
  GradeOutOfRange,  // negative index or index at or beyond the end of the list
  MissingObject,    // the list names a grade that the database cannot deliver
};
const char* MaterialStatusText(MaterialStatus s);

struct MaterialValue {
  double value = 0.0;
  MaterialStatus status = MaterialStatus::Ok;
  bool ok() const { return status == MaterialStatus::Ok; }
};

// Quantities of GetConcreteValue.
enum ConcreteQuantity : int {
  kFck = 0,
  kFcd = 1,
  kFcm = 2,
  kEcm = 3,
  kFctm = 4,
  kFctk005 = 5,
  kFctk095 = 6,
  kZero = 7,
  kFcdOrTauCd = 8,
  kGammaC = 9,
  kEc0m = 10,
};

// The factor on fck/γc that gives the design compressive strength of the
// library code's concrete in bending (αcc, for SIA 262 ηfc), fck in MN/m².
double DesignStrengthFactor(int code, double fck);

// The exponent n of the parabola of the parabola-rectangle law (fck in MN/m²):
// 2 up to C50/60; above, EN 1992-1-1 Table 3.1 for the EC2 codes and DIN 1045-1
// Table 9 for code 1.
double ParabolaExponent(int code, double fck);

// DIN 1045-1 eq. (2): from C55/67 on γc is raised by γc' = 1/(1.1 − fck/500);
// 1 for every other code and grade.
double HighStrengthGammaFactor(int code, double fck);

// The largest depth of the compression zone over d in bending without
// redistribution (library code, fck in MN/m²); 0 where the code sets none.
double NeutralAxisLimit(int code, double fck);

// MN/m² (factors as pure numbers). Modulus source 0 makes code 1 compute Ecm by
// formula; precast selects the precast factors; situation 1 the accidental ones.
MaterialValue GetConcreteValue(const MaterialCatalog& db, int code, int grade, int quantity, int modulusSource,
                               int precast, double multiplier, int situation);
// Every quantity of one grade from one catalog lookup, indexed by ConcreteQuantity
// (kZero stays 0); all 0 unless the status is Ok.
using ConcreteValues = std::array<double, kEc0m + 1>;
MaterialStatus GetConcreteValues(const MaterialCatalog& db, int code, int grade, int modulusSource, int precast,
                                 double multiplier, int situation, ConcreteValues& out);
// Quantity 0: fyd = fyk / γs, 1: fyk (MN/m²); others 0.
MaterialValue GetSteelValue(const MaterialCatalog& db, int code, int grade, int quantity, int situation);

inline constexpr int kMaxSteelGrades = 28;
// Number of steel grades of the code's norm, at most 28; more grades leave one
// message in `messages` (shown once per calculation).
int GetSteelGradeCount(const MaterialCatalog& db, int code, MessageCollector* messages);

struct ConcreteLaw {
  double fck = 0;       // kN/m²
  double fcd = 0;       // kN/m²
  double eps1 = 0;      // strain at the end of the parabola, as stored (‰)
  double eps2 = 0;      // ultimate strain, as stored (‰)
  double modulus = 0;   // MN/m²
  double exponent = 2;  // of the parabola
};
struct SteelLaw {
  double fyd = 0;       // kN/m²
  double epsYield = 0;  // negative, ‰
  double epsLimit = 0;  // ‰ as stored
  double Es = 0;        // MN/m²
  double fyk = 0;       // MN/m² (not written for code 0)
};

MaterialStatus GetConcreteLaw(const MaterialCatalog& db, int code, int precast, int reductionSelector, int lawType,
                              int grade, ConcreteLaw& out, double multiplier, int situation);
MaterialStatus GetSteelLaw(const MaterialCatalog& db, int code, int grade, SteelLaw& out, double multiplier,
                           int situation);
// Variants with fixed factors for the accidental situation (no caller in the design run).
MaterialStatus GetConcreteLawFixedGamma(const MaterialCatalog& db, int code, int precast, int reductionSelector,
                                        int lawType, int grade, ConcreteLaw& out, double multiplier, int situation);
MaterialStatus GetSteelLawFixedGamma(const MaterialCatalog& db, int code, int grade, SteelLaw& out, double multiplier,
                                     int situation);

// DIN 488 bars.
int FindBarIndex(const MaterialCatalog& db, double diameterMm);
double GetBarDiameter(const MaterialCatalog& db, int barIndex, int ignored, int inCentimetres);
double GetBarArea(const MaterialCatalog& db, int barIndex);
int GetBarName(const MaterialCatalog& db, int barIndex, std::string& out);
// Names of the first bars, at most 15.
int ListBarNames(const MaterialCatalog& db, std::vector<std::string>& out);
// At most 30 concrete and 20 steel grade names of the code, each cut to 15 characters.
void ListMaterialNames(const MaterialCatalog& db, int code, std::vector<std::string>& concrete,
                       std::vector<std::string>& steel, int* concreteCount, int* steelCount);

}  // namespace grum::concrete
