#include "services/materials/grades.h"

#include <fmt/format.h>

#include <cstdlib>

#include "services/materials/lomi.h"

namespace grum::lomi {
namespace {

// The design library converts with atof: an absent property reads as 0.
double Num(const CLomiObj& obj, const char* key) { return std::atof(obj.GetValue(key).c_str()); }

bool AllDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

std::string MaterialNormOfDesignCode(int norm) {
  switch (norm) {
    case 0: return "DIN 1045-I";
    case 1: return "EC2";
    case 2: return "SIA 262:2003";
    case 10: return "EC2 NA (DE)";
    case 11: return "EC2 NA (FR)";
    case 12: return "EC2 NA (UK)";
    default: return "";
  }
}

std::vector<std::string> KnownMaterialNorms() {
  return {"DIN 1045-1", "EC2", "EC2 NA (DE)", "EC2 NA (FR)", "EC2 NA (UK)", "SIA 262:2003"};
}

GradeListing ListDesignCodeGrades(CLomiHandler& handler, const std::string& code) {
  GradeListing out;
  out.norm = AllDigits(code) && code.size() < 4 ? MaterialNormOfDesignCode(std::atoi(code.c_str())) : code;
  if (out.norm.empty()) return out;

  std::vector<std::string> names;
  handler.GetObjectNames("Beton", "Normalbeton", out.norm, names);
  for (int i = 0; i < static_cast<int>(names.size()); ++i) {
    if (names[i].empty()) continue;
    CLomiObj obj;
    handler.GetObject(obj, "Beton", "Normalbeton", out.norm, names[i]);
    ConcreteGrade g;
    g.index = i;
    g.name = names[i];
    g.fck = Num(obj, "fck");
    g.fcm = Num(obj, "fcm");
    g.fctm = Num(obj, "fctm");
    g.Ecm = Num(obj, "Ecm");
    g.G = Num(obj, "G");
    g.gamma = Num(obj, "gamma");
    g.alpha_t = Num(obj, "alpha_t");
    g.epsilon_c2 = Num(obj, "epsilon_c2");
    g.epsilon_c2u = Num(obj, "epsilon_c2u");
    g.gamma_c = Num(obj, "gamma_cg");
    out.concrete.push_back(g);
  }
  handler.GetObjectNames("Stahl", "Betonstahl", out.norm, names);
  for (int i = 0; i < static_cast<int>(names.size()); ++i) {
    if (names[i].empty()) continue;
    CLomiObj obj;
    handler.GetObject(obj, "Stahl", "Betonstahl", out.norm, names[i]);
    SteelGrade g;
    g.index = i;
    g.name = names[i];
    g.fyk = Num(obj, "fyk");
    g.ftk = Num(obj, "ftk");
    g.E = Num(obj, "E");
    g.epsilon_szul = Num(obj, "epsilon_szul");
    g.gamma_s = Num(obj, "gamma_sg");
    out.steel.push_back(g);
  }
  return out;
}

std::string FormatGradeListing(const GradeListing& listing) {
  std::string text = fmt::format("Materialsatz: {}\n", listing.norm.empty() ? "-" : listing.norm);
  text += "\nBeton (Normalbeton)\n";
  text += fmt::format("{:>3}  {:<10} {:>8} {:>8} {:>8} {:>9} {:>9} {:>8} {:>8} {:>8} {:>6}\n", "Nr", "Name",
                      "fck", "fcm", "fctm", "Ecm", "G", "eps_c2", "eps_c2u", "gamma", "gc");
  text += fmt::format("{:>3}  {:<10} {:>8} {:>8} {:>8} {:>9} {:>9} {:>8} {:>8} {:>8} {:>6}\n", "", "", "[MN/m²]",
                      "[MN/m²]", "[MN/m²]", "[MN/m²]", "[MN/m²]", "[‰]", "[‰]", "[kN/m³]", "[-]");
  for (const ConcreteGrade& g : listing.concrete)
    text += fmt::format("{:>3}  {:<10} {:>8.1f} {:>8.1f} {:>8.2f} {:>9.0f} {:>9.0f} {:>8.2f} {:>8.2f} {:>8.1f} {:>6.2f}\n",
                        g.index, g.name, g.fck, g.fcm, g.fctm, g.Ecm, g.G, g.epsilon_c2, g.epsilon_c2u, g.gamma,
                        g.gamma_c);
  if (listing.concrete.empty()) text += "     (keine)\n";
  text += "\nBetonstahl\n";
  text += fmt::format("{:>3}  {:<12} {:>8} {:>8} {:>9} {:>10} {:>6}\n", "Nr", "Name", "fyk", "ftk", "E",
                      "eps_szul", "gs");
  text += fmt::format("{:>3}  {:<12} {:>8} {:>8} {:>9} {:>10} {:>6}\n", "", "", "[MN/m²]", "[MN/m²]", "[MN/m²]",
                      "[‰]", "[-]");
  for (const SteelGrade& g : listing.steel)
    text += fmt::format("{:>3}  {:<12} {:>8.0f} {:>8.0f} {:>9.0f} {:>10.1f} {:>6.2f}\n", g.index, g.name, g.fyk,
                        g.ftk, g.E, g.epsilon_szul, g.gamma_s);
  if (listing.steel.empty()) text += "     (keine)\n";
  return text;
}

std::string ShownDesignCodeName(int norm) {
  switch (norm) {
    case 0: return "DIN 1045-1";
    case 1: return "DIN EN 1992";
    case 2: return "SIA 262";
    case 3: return "DIN EN 1992 / NA (Anhang nicht gewählt)";
    case 10: return "DIN EN 1992 / NA Deutschland";
    case 11: return "DIN EN 1992 / NA Frankreich";
    case 12: return "DIN EN 1992 / NA Großbritannien";
    default: return "unbekannte Norm " + std::to_string(norm);
  }
}

std::vector<int> DesignCodes() { return {0, 1, 2, 10, 11, 12}; }

}  // namespace grum::lomi
