// Section records as the beam's design step writes them, and the library's
// entry sequence for one record and one set of forces.
#pragma once

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "concrete/design.h"

namespace grum::concrete::testdata {

// A rectangle b x h (cm) in the beam's layout: outline values b, h, 0; the
// torsion core 3 cm inside; four steel groups of which the upper (2, along the
// top edge) and the lower (4, along the bottom edge) carry `areaUpper` and
// `areaLower` cm² at axis distances d2 + 0.3 and d1 + 0.3, two bars each.
inline std::string RectangleRecord(int code, int concreteGrade, int steelGrade, double b, double h, double d1,
                                   double d2, double areaLower = 0.56, double areaUpper = 0.56) {
  const double c = b / 2 - 3;
  const double wUpper = (b - 2 * d2) / 2 < 1.0 ? (b - 7) / 2 : (b - 2 * d2) / 2;
  const double wLower = (b - 2 * d1) / 2 < 1.0 ? (b - 7) / 2 : (b - 2 * d1) / 2;
  std::string r;
  r += fmt::format("{} 1 3 0 0\n{} {} 0\n{} {} 0.0\n0\n", code, concreteGrade, steelGrade, b, h);
  r += fmt::format("4 3.0 1 0 0 0 1.0 0.0 {}\n", static_cast<int>(std::min(b / 2 - 3, h) / 3 + 0.5));
  r += fmt::format("{} -3\n{} {}\n{} {}\n{} -3\n", -c, -c, 3 - h, c, 3 - h, c);
  r += "4 0\n0 0 0 0 0 0 0.0 0.0 0.0 0.0 0.0\n";
  r += fmt::format("{} 1 2 0 4 0 {} {} {} 0.0 100.0\n", steelGrade, wUpper, areaUpper, d2 + 0.3);
  r += "0 0 0 0 0 0 0.0 0.0 0.0 0.0 0.0\n";
  r += fmt::format("{} 1 1 0 4 0 {} {} {} 0.0 100.0\n", steelGrade, wLower, areaLower, d1 + 0.3);
  r += "0\n0 0\n";
  return r;
}

// A T-section as the beam writes it: type 2 with 13 values and eight steel groups,
// the upper one (4) along the top edge and the lower one (8) along the bottom.
inline std::string TSectionRecord(double b, double h, double bf, double hf, double asLower) {
  std::string r = fmt::format("2 2 13 0 0\n4 1 0\n{} 0.0 {} {} 0.0 0.0 {} 0.0 0.0 {} 0.0 {} 0.0\n0\n", hf, h - hf,
                              (bf - b) / 2, b, (bf - b) / 2, hf);
  r += "4 3.0 1 0 0 0 1.0 0.0 4\n-12 -3\n-12 -67\n12 -67\n12 -3\n8 0\n";
  for (int g = 1; g <= 8; ++g) {
    if (g == 4)
      r += fmt::format("1 1 2 0 4 0 {} 0.56 5.3 0.0 100.0\n", bf - 10 - 1.2);
    else if (g == 8)
      r += fmt::format("1 1 1 0 4 0 {} {} 5.3 0.0 100.0\n", b - 10 - 1.2, asLower);
    else
      r += "0 0 0 0 0 0 0.0 0.0 0.0 0.0 0.0\n";
  }
  return r + "0\n0 0\n";
}

struct RunResult {
  DesignStatus setup = DesignStatus::Ok;
  DesignStatus run = DesignStatus::Ok;
  DesignStatus check = DesignStatus::NotRun;
  double R[30] = {};
};

// Parameters (1, 1, 1) and variant 0; the record read after rewinding; set-up
// with 1.0 and 0; one force set (N, 0, V, 0, M, 0); options (option1, 0, 0, 1); one
// check of `kind` with parameter 1; the run; the results of check 1.
inline RunResult RunCheck(CDesignSession& s, RecordStream& record, int kind, double N, double M, double V = 0.0,
                          int option1 = 0) {
  RunResult out;
  const double factors[3] = {1.0, 1.0, 1.0};
  s.cBem.SetParameters(factors, 0);
  int lower = 0, upper = 0;
  if (s.ReadSection(record, lower, upper) != RecordStatus::Ok) {
    out.setup = DesignStatus::InvalidSection;
  } else {
    out.setup = s.cBem.SetzeQuerAusCq(s.cQ, 1.0, 0.0);
  }
  s.cBem.ClearInternalForces();
  const double f[6] = {N, 0.0, V, 0.0, M, 0.0};
  s.cBem.AddInternalForces(1, f);
  const int options[4] = {option1, 0, 0, 1};
  s.cBem.SetOptions(options);
  int flags[7] = {0, 0, 0, 0, 0, 0, 0};
  flags[kind - 1] = 1;
  const int params[1] = {1};
  s.cBem.SetChecks(1, flags, 7, params);
  out.run = s.cBem.RunConcreteDesign();
  out.check = s.cBem.GetResults(0, out.R);
  return out;
}

}  // namespace grum::concrete::testdata
