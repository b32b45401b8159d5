// A material catalog filled from the published tables, standing in for the
// suite's material database in the tests and the benchmark.
//
// Sources:
//  - EN 1992-1-1:2004 Table 3.1 (fck, fctm, Ecm, εc1, εcu1, εc2, εcu2) and
//    Table 2.1N (γc = 1.5 / 1.2, γs = 1.15 / 1.0).
//  - DIN 1045-1:2008 Table 9 (fck, fctm, Ecm, εc1, εc1u, εc2, εc2u) and
//    Table 2 (γc = 1.5 / 1.3, γs = 1.15 / 1.0).
//  - SIA 262:2003 Table 3 (fck, fctm), Table 8 (τcd), Ecm = 10 000 · fcm^(1/3)
//    (eq. 10), εc2 = 2 ‰, εc2d = 3 ‰, γc = 1.5; B500B: fsk 500, Es 205 000,
//    εsd = fsd / Es.
//  - DIN 488-2: nominal bar diameters and areas π d²/4.
// Strains are stored negative for compression, in per mille.
#pragma once

#include <fmt/format.h>

#include <cmath>
#include <string>

#include "concrete/materials.h"

namespace grum::concrete::testdata {

struct ConcreteRow {
  const char* name;
  double fck, fctm, ecm, ec1, ecu1, ec2, ecu2;
};

// EN 1992-1-1 Table 3.1 (Ecm in MPa).
inline const ConcreteRow kEc2Concrete[] = {
    {"C12/15", 12, 1.6, 27000, 1.8, 3.5, 2.0, 3.5},   {"C16/20", 16, 1.9, 29000, 1.9, 3.5, 2.0, 3.5},
    {"C20/25", 20, 2.2, 30000, 2.0, 3.5, 2.0, 3.5},   {"C25/30", 25, 2.6, 31000, 2.1, 3.5, 2.0, 3.5},
    {"C30/37", 30, 2.9, 33000, 2.2, 3.5, 2.0, 3.5},   {"C35/45", 35, 3.2, 34000, 2.25, 3.5, 2.0, 3.5},
    {"C40/50", 40, 3.5, 35000, 2.3, 3.5, 2.0, 3.5},   {"C45/55", 45, 3.8, 36000, 2.4, 3.5, 2.0, 3.5},
    {"C50/60", 50, 4.1, 37000, 2.45, 3.5, 2.0, 3.5},  {"C55/67", 55, 4.2, 38000, 2.5, 3.2, 2.2, 3.1},
    {"C60/75", 60, 4.4, 39000, 2.6, 3.0, 2.3, 2.9},   {"C70/85", 70, 4.6, 41000, 2.7, 2.8, 2.4, 2.7},
    {"C80/95", 80, 4.8, 42000, 2.8, 2.8, 2.5, 2.6},   {"C90/105", 90, 5.0, 44000, 2.8, 2.8, 2.6, 2.6},
};

// DIN 1045-1 Table 9 (Ecm in MPa).
inline const ConcreteRow kDinConcrete[] = {
    {"C12/15", 12, 1.6, 21800, 1.8, 3.5, 2.0, 3.5},   {"C16/20", 16, 1.9, 23400, 1.9, 3.5, 2.0, 3.5},
    {"C20/25", 20, 2.2, 24900, 2.1, 3.5, 2.0, 3.5},   {"C25/30", 25, 2.6, 26700, 2.2, 3.5, 2.0, 3.5},
    {"C30/37", 30, 2.9, 28300, 2.3, 3.5, 2.0, 3.5},   {"C35/45", 35, 3.2, 29900, 2.4, 3.5, 2.0, 3.5},
    {"C40/50", 40, 3.5, 31400, 2.5, 3.5, 2.0, 3.5},   {"C45/55", 45, 3.8, 32800, 2.55, 3.5, 2.0, 3.5},
    {"C50/60", 50, 4.1, 34300, 2.6, 3.5, 2.0, 3.5},
};

// SIA 262 Table 3 / Table 8: fck, fctm, τcd (Ecm by eq. 10).
struct SiaRow {
  const char* name;
  double fck, fctm, tauCd;
};
inline const SiaRow kSiaConcrete[] = {
    {"C12/15", 12, 1.6, 0.50}, {"C16/20", 16, 1.9, 0.60}, {"C20/25", 20, 2.2, 0.75},
    {"C25/30", 25, 2.6, 0.85}, {"C30/37", 30, 2.9, 1.00}, {"C35/45", 35, 3.2, 1.10},
    {"C40/50", 40, 3.5, 1.20}, {"C45/55", 45, 3.8, 1.30}, {"C50/60", 50, 4.1, 1.40},
};

inline std::string Num(double v) { return fmt::format("{}", v); }

inline void AddEc2Like(TableMaterialCatalog& db, const char* norm, const ConcreteRow* rows, std::size_t n,
                       double gammaA) {
  for (std::size_t i = 0; i < n; ++i) {
    const ConcreteRow& r = rows[i];
    db.Add(kConcreteCategory, kConcreteSubCategory, norm, r.name,
           {{"fck", Num(r.fck)},
            {"fctm", Num(r.fctm)},
            {"Ecm", Num(r.ecm)},
            {"gamma_cg", "1.5"},
            {"gamma_ca", Num(gammaA)},
            {"gamma_cgf", "1.35"},
            {"gamma_caf", Num(gammaA)},
            {"epsilon_c1", Num(-r.ec1)},
            {"epsilon_c1u", Num(-r.ecu1)},
            {"epsilon_c2", Num(-r.ec2)},
            {"epsilon_c2u", Num(-r.ecu2)}});
  }
}

inline void AddSteel(TableMaterialCatalog& db, const char* norm, const char* name, double E, bool sia) {
  MaterialObject o{{"fyk", "500"}, {"gamma_sg", "1.15"}, {"gamma_sa", "1.0"}, {"E", Num(E)}, {"epsilon_szul", "25"}};
  if (sia) o["epsilon_yd"] = Num(500.0 / 1.15 / E * 1000.0);
  db.Add(kSteelCategory, kSteelSubCategory, norm, name, o);
}

// The catalog of all codes used by the tests.
inline TableMaterialCatalog MakeCatalog() {
  TableMaterialCatalog db;
  AddEc2Like(db, "EC2", kEc2Concrete, std::size(kEc2Concrete), 1.2);
  AddEc2Like(db, "EC2 NA (DE)", kEc2Concrete, std::size(kEc2Concrete), 1.3);
  AddEc2Like(db, "EC2 NA (FR)", kEc2Concrete, std::size(kEc2Concrete), 1.2);
  AddEc2Like(db, "EC2 NA (UK)", kEc2Concrete, std::size(kEc2Concrete), 1.2);
  AddEc2Like(db, "DIN 1045-1", kDinConcrete, std::size(kDinConcrete), 1.3);
  for (const SiaRow& r : kSiaConcrete) {
    const double ecm = 10000.0 * std::cbrt(r.fck + 8.0);
    db.Add(kConcreteCategory, kConcreteSubCategory, "SIA 262:2003", r.name,
           {{"fck", Num(r.fck)},
            {"fctm", Num(r.fctm)},
            {"Ecm", Num(ecm)},
            {"gamma_cg", "1.5"},
            {"gamma_ca", "1.2"},
            {"tau_cd", Num(r.tauCd)},
            {"epsilon_c2", "-2.0"},
            {"epsilon_c2u", "-3.0"}});
  }
  AddSteel(db, "EC2", "B500A", 200000, false);
  AddSteel(db, "EC2", "B500B", 200000, false);
  AddSteel(db, "EC2 NA (DE)", "B500A", 200000, false);
  AddSteel(db, "EC2 NA (DE)", "B500B", 200000, false);
  for (const char* annex : {"EC2 NA (FR)", "EC2 NA (UK)"}) {
    AddSteel(db, annex, "B500A", 200000, false);
    AddSteel(db, annex, "B500B", 200000, false);
  }
  AddSteel(db, "DIN 1045-1", "BSt 500 S (A)", 200000, false);
  AddSteel(db, "DIN 1045-1", "BSt 500 M (A)", 200000, false);
  AddSteel(db, "SIA 262:2003", "B500B", 205000, true);
  const double pi = 4.0 * std::atan(1.0);
  for (int d : {6, 8, 10, 12, 14, 16, 20, 25, 28, 32, 40})
    db.Add(kBarCategory, kBarSubCategory, kBarNorm, std::to_string(d), {{"As", Num(pi * d * d / 400.0)}});
  return db;
}

}  // namespace grum::concrete::testdata
