// Hand calculation of rectangular sections in bending, independent of the
// engine: closed-form block factors of the parabola-rectangle diagram and
// bisection on the depth of the zero line.
#pragma once

#include <algorithm>
#include <cmath>

namespace grum::concrete::testdata {

// Hand calculation of a rectangular section in bending without axial force
// (parabola-rectangle law with εc2 = 2 ‰, εcu2 = 3.5 ‰ unless given, elastic-plastic steel
// limited to 25 ‰), with the textbook block factors of the parabola-rectangle
// diagram for an edge strain ε (‰):
//   ε <= 2:  αR = ε/2 - ε²/12,  ka = (8 - ε) / (4 (6 - ε))
//   ε >  2:  αR = 1 - 2/(3 ε),   ka = (3ε² - 4ε + 2) / (2ε (3ε - 2))
// The depth x of the zero line follows from ΣN = 0 by bisection; Mu from the
// moments about the tension steel. Units: m, kN, kN/m².
struct Hand {
  double b, d, d2, fcd, fyd, Es;
  double ecu = 3.5;  // ultimate concrete strain (‰); SIA 262 takes 3.0
};
struct HandState {
  double x, ec, es1, Mu;
};

inline HandState Capacity(const Hand& s, double As1, double As2) {
  auto state = [&](double x, double& ec, double& es1) {
    ec = s.ecu;
    es1 = s.ecu * (s.d - x) / x;
    if (es1 > 25.0) {
      es1 = 25.0;
      ec = 25.0 * x / (s.d - x);
    }
  };
  auto block = [](double e, double& aR, double& ka) {
    if (e <= 2.0) {
      aR = e / 2.0 - e * e / 12.0;
      ka = (8.0 - e) / (4.0 * (6.0 - e));
    } else {
      aR = 1.0 - 2.0 / (3.0 * e);
      ka = (3.0 * e * e - 4.0 * e + 2.0) / (2.0 * e * (3.0 * e - 2.0));
    }
  };
  auto steel = [&](double e) { return std::copysign(std::min(std::fabs(e) * s.Es, s.fyd), e); };
  auto forces = [&](double x, double& Fc, double& Fs2, double& Fs1, double& ka) {
    double ec, es1, aR;
    state(x, ec, es1);
    block(ec, aR, ka);
    Fc = aR * s.b * x * s.fcd;
    Fs2 = As2 * steel(ec * (x - s.d2) / x);  // compression positive
    Fs1 = As1 * steel(es1);
  };
  double lo = 1e-6, hi = s.d;
  for (int i = 0; i < 200; ++i) {
    const double x = 0.5 * (lo + hi);
    double Fc, Fs2, Fs1, ka;
    forces(x, Fc, Fs2, Fs1, ka);
    (Fc + Fs2 - Fs1 > 0 ? hi : lo) = x;
  }
  HandState r;
  r.x = 0.5 * (lo + hi);
  double Fc, Fs2, Fs1, ka;
  forces(r.x, Fc, Fs2, Fs1, ka);
  state(r.x, r.ec, r.es1);
  r.Mu = Fc * (s.d - ka * r.x) + Fs2 * (s.d - s.d2);
  return r;
}

// The area a in [0, 0.01] at which mu(a) reaches M, by bisection.
template <class MomentOfArea>
double AreaForMoment(double M, MomentOfArea mu) {
  double lo = 0, hi = 0.01;
  for (int i = 0; i < 200; ++i) {
    const double a = 0.5 * (lo + hi);
    (mu(a) > M ? hi : lo) = a;
  }
  return 0.5 * (lo + hi);
}

// The bottom area that makes Mu equal M.
inline double RequiredBottom(const Hand& s, double M, double As2) {
  return AreaForMoment(M, [&](double a) { return Capacity(s, a, As2).Mu; });
}

// The symmetric area (each face) that makes Mu equal M.
inline double RequiredSymmetric(const Hand& s, double M) {
  return AreaForMoment(M, [&](double a) { return Capacity(s, a, a).Mu; });
}

}  // namespace grum::concrete::testdata
