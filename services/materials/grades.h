// The concrete and reinforcing-steel grades of a design code as the design
// library sees them: in the order of the grade index, with the values read
// from the material handler and converted as the library converts them.
#pragma once

#include <string>
#include <vector>

class CLomiHandler;

namespace grum::lomi {

// The material set of a module design code (0 DIN 1045-1, 1 EC2, 2 SIA 262,
// 10..12 EC2 with the national annex of Germany, France, Great Britain):
// "DIN 1045-I", "EC2", "SIA 262:2003", "EC2 NA (DE)", "EC2 NA (FR)",
// "EC2 NA (UK)"; "" for a code without one.
std::string MaterialNormOfDesignCode(int norm);

struct ConcreteGrade {
  int index = 0;
  std::string name;
  double fck = 0, fcm = 0, fctm = 0, Ecm = 0, G = 0;  // MN/m²
  double gamma = 0;                                   // kN/m³
  double alpha_t = 0;                                 // 1/K
  double epsilon_c2 = 0, epsilon_c2u = 0;             // per mille, compression negative
  double gamma_c = 0;                                 // partial factor, basic situation
};

struct SteelGrade {
  int index = 0;
  std::string name;
  double fyk = 0, ftk = 0, E = 0;  // MN/m²
  double epsilon_szul = 0;         // limit strain, per mille
  double gamma_s = 0;              // partial factor, basic situation
};

struct GradeListing {
  std::string norm;  // the material set listed
  std::vector<ConcreteGrade> concrete;
  std::vector<SteelGrade> steel;
};

// `code` is a material set name ("EC2", "DIN 1045-1", "DIN 1045-I",
// "SIA 262:2003", "EC2 NA (DE)", "EC2 NA (FR)", "EC2 NA (UK)") or a module design-code number ("0", "1",
// "2", "10", "11", "12"). Empty slots of a list are skipped.
GradeListing ListDesignCodeGrades(CLomiHandler& handler, const std::string& code);
// The same as a text table (one line per grade, values with their units).
std::string FormatGradeListing(const GradeListing& listing);
// The material sets of the standard lists, for a listing of all codes.
std::vector<std::string> KnownMaterialNorms();

// The name the control page, the reports and `grum info` show for a module
// design code: its radio button, and for an annex "DIN EN 1992 / NA" with the
// country of its list.
std::string ShownDesignCodeName(int norm);
// The module design codes, in the control page's order.
std::vector<int> DesignCodes();

}  // namespace grum::lomi
