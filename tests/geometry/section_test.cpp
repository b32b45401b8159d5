// Section values of wall-line sections against published tables and hand calculations.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "geometry/section/dez.h"
#include "geometry/section/section_calc.h"

namespace {

constexpr double kPiSection = std::numbers::pi;

struct Calculated {
  QSWdefGqs g;
  QSWdefSqs s;
  QSWdefTqs t;
  double wply = 0, wplz = 0;
};

Calculated CalcRolled(double h, double b, double tw, double tf, double r) {
  const int sec = DEZ_PRO_Create();
  grum::section::RolledDimensions d;
  d.h = h, d.b = b, d.tw = tw, d.tf = tf, d.r = r;
  EXPECT_TRUE(grum::section::AddRolledISection(sec, d));
  EXPECT_EQ(DEZ_PRO_Calculate(sec), 0);
  Calculated c;
  DEZ_PRO_GetResultGqs(sec, &c.g);
  DEZ_PRO_GetResultSqs(sec, &c.s);
  DEZ_PRO_GetResultTqs(sec, 0, &c.t);
  DEZ_PRO_GetPlasticModuli(sec, &c.wply, &c.wplz);
  DEZ_PRO_Delete(sec);
  return c;
}

TEST(SectionValues, RolledSectionsMatchPublishedTables) {
  // Dimensions in mm; published values (EN 10365 series tables) in cm², cm⁴, cm³.
  struct Case {
    const char* name;
    double h, b, tw, tf, r;
    double A, Iy, Iz, Wply;
  };
  const Case cases[] = {
      {"IPE 200", 200, 100, 5.6, 8.5, 12, 28.48, 1943, 142.4, 220.6},
      {"IPE 300", 300, 150, 7.1, 10.7, 15, 53.81, 8356, 603.8, 628.4},
      {"HEA 200", 190, 200, 6.5, 10, 18, 53.83, 3692, 1336, 429.5},
      {"HEB 200", 200, 200, 9, 15, 18, 78.08, 5696, 2003, 642.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Calculated v = CalcRolled(c.h, c.b, c.tw, c.tf, c.r);
    EXPECT_NEAR(v.g.A, c.A, 0.01 * c.A);
    EXPECT_NEAR(v.g.Ayy, c.Iy, 0.01 * c.Iy);
    EXPECT_NEAR(v.g.Azz, c.Iz, 0.01 * c.Iz);
    EXPECT_NEAR(v.wply, c.Wply, 0.01 * c.Wply);
    // The closed forms of the rolled shape (fillet spandrels of area (1 - pi/4) r²,
    // centroid 0.2234 r from the corner) hold to rounding.
    const double h = c.h / 10, b = c.b / 10, tw = c.tw / 10, tf = c.tf / 10, r = c.r / 10;
    const double A = 2 * b * tf + (h - 2 * tf) * tw + (4 - kPiSection) * r * r;
    EXPECT_NEAR(v.g.A, A, 1e-4 * A);
    const double Iy = (b * h * h * h - (b - tw) * std::pow(h - 2 * tf, 3)) / 12 + 0.03 * std::pow(r, 4) +
                      0.2146 * r * r * std::pow(h - 2 * tf - 0.4468 * r, 2);
    EXPECT_NEAR(v.g.Ayy, Iy, 2e-4 * Iy);
    // Doubly symmetric: centroid and shear centre on the web, half-way down.
    EXPECT_NEAR(v.g.y0, 0, 1e-9);
    EXPECT_NEAR(v.g.z0, 0, 1e-9);
    EXPECT_NEAR(v.g.ym, 0, 1e-9);
    EXPECT_NEAR(v.g.zm, 0, 1e-9);
    EXPECT_EQ(v.s.Ptyp, 0);
    EXPECT_NEAR(v.s.hs, h - 2 * tf, 1e-12);
    EXPECT_NEAR(v.s.bo, b, 1e-12);
    EXPECT_NEAR(v.s.tu, tf, 1e-12);
    // The part value is the distance from the centroid to the top fibre.
    EXPECT_NEAR(-v.t.zTop, h / 2, 1e-12);
  }
}

TEST(SectionValues, ThinWalledISectionIsCentredAndATeeWithoutTopFlange) {
  // T: web 1 x 30 (to the flange's mid-line), bottom flange 20 x 2, no top flange.
  const int tee = BuildThinWalledISection(30, 1, 20, 0, 20, 2, 0);
  ASSERT_GE(tee, 0);
  QSWdefTqs t;
  QSWdefGqs g;
  QSWdefSqs s;
  ASSERT_EQ(DEZ_PRO_GetResultTqs(tee, 0, &t), 0);
  DEZ_PRO_GetResultGqs(tee, &g);
  DEZ_PRO_GetResultSqs(tee, &s);
  EXPECT_EQ(DEZ_PRO_GetnWLine(tee), 2);
  EXPECT_EQ(s.Ptyp, 5);
  // Web from -15 to the flange's inner face at 13 (area 28, centre -1), flange
  // from 13 to 15 (area 40, centre 14): z0 = (28·(-1) + 40·14) / 68.
  const double z0 = (28.0 * -1 + 40.0 * 14) / 68;
  const double Iy = 1 * 28.0 * 28 * 28 / 12 + 28 * std::pow(-1 - z0, 2) + 20 * 8.0 / 12 + 40 * std::pow(14 - z0, 2);
  EXPECT_NEAR(t.A, 68, 1e-9);
  EXPECT_NEAR(t.y0, 0, 1e-9);  // moved onto the origin
  EXPECT_NEAR(t.z0, 0, 1e-9);
  EXPECT_NEAR(t.zTop, -15 - z0, 1e-9);
  EXPECT_NEAR(g.Ayy, Iy, 1e-7 * Iy);
  DEZ_PRO_Delete(tee);

  // The web alone, and a web without thickness refused.
  const int web = BuildThinWalledISection(30, 1, 20, 0, 20, 0, 0);
  ASSERT_EQ(DEZ_PRO_GetResultTqs(web, 0, &t), 0);
  EXPECT_NEAR(t.A, 30, 1e-9);
  DEZ_PRO_Delete(web);
  const std::size_t live = DEZ_PRO_Count();
  EXPECT_EQ(BuildThinWalledISection(30, 0, 20, 1, 20, 1, 0), -1);
  EXPECT_EQ(DEZ_PRO_Count(), live);
}

TEST(SectionValues, ThinWalledShearCentreWarpingAndTorsion) {
  // Channel of mid-line height h = 20, flange width b = 8 (from the web's
  // mid-line), web 0.5, flanges 1: the shear centre lies e = 3b²tf / (6b·tf + h·tw)
  // behind the web.
  const int ch = DEZ_PRO_Create();
  auto plate = [&](double y1, double z1, double y2, double z2, double t) {
    DezWLine l;
    l.y1 = y1, l.z1 = z1, l.y2 = y2, l.z2 = z2, l.t1 = l.t2 = t;
    DEZ_PRO_AddWLine(ch, l);
  };
  plate(0, -10, 0, 10, 0.5);
  plate(0, -10, 8, -10, 1);
  plate(0, 10, 8, 10, 1);
  ASSERT_EQ(DEZ_PRO_Calculate(ch), 0);
  QSWdefGqs g;
  DEZ_PRO_GetResultGqs(ch, &g);
  const double e = 3 * 64.0 * 1 / (6 * 8.0 * 1 + 20 * 0.5);
  EXPECT_NEAR(g.ym, -e, 1e-9);
  EXPECT_NEAR(g.zm, 0, 1e-9);
  // Open section: It = sum of L·t³/3.
  EXPECT_NEAR(g.Ito, 20 * 0.125 / 3 + 2 * 8 * 1.0 / 3, 1e-12);
  DEZ_PRO_Delete(ch);

  // Doubly symmetric I of mid-line depth 19: Iw = tf·b³·hm² / 24.
  const int i = BuildThinWalledISection(20, 0.5, 10, 1, 10, 1, 0);
  DEZ_PRO_GetResultGqs(i, &g);
  EXPECT_NEAR(g.Aww, 1 * 1000.0 * 19 * 19 / 24, 1e-9 * 15000);
  EXPECT_NEAR(g.ym, 0, 1e-9);
  DEZ_PRO_Delete(i);
}

TEST(SectionValues, PlasticModulusOfARectangle) {
  // One plate 2 x 10: W_pl = t·L²/4 about the long axis' normal, L·t²/4 about the other.
  const int sec = DEZ_PRO_Create();
  DezWLine l;
  l.y1 = 0, l.z1 = -5, l.y2 = 0, l.z2 = 5, l.t1 = l.t2 = 2;
  DEZ_PRO_AddWLine(sec, l);
  ASSERT_EQ(DEZ_PRO_Calculate(sec), 0);
  double wy = 0, wz = 0;
  DEZ_PRO_GetPlasticModuli(sec, &wy, &wz);
  EXPECT_NEAR(wy, 2 * 100.0 / 4, 1e-9);
  EXPECT_NEAR(wz, 10 * 4.0 / 4, 1e-9);
  QSWdefGqs g;
  DEZ_PRO_GetResultGqs(sec, &g);
  EXPECT_NEAR(g.Byy, 2 * 100.0 / 6, 1e-9);  // elastic b·h²/6
  DEZ_PRO_Delete(sec);
}

TEST(SectionValues, DrawingPointsDescribeTheOutlineWithArcs) {
  const int sec = DEZ_PRO_Create();
  grum::section::RolledDimensions d{0, 200, 100, 5.6, 8.5, 12};
  ASSERT_TRUE(grum::section::AddRolledISection(sec, d));
  int n = 0;
  DEZ_PRO_GetDrawingPoints(sec, nullptr, &n);
  std::vector<QSWdefDrawPt> pts(n);
  DEZ_PRO_GetDrawingPoints(sec, pts.data(), &n);
  int arcs = 0;
  for (const auto& p : pts) arcs += (p.kind == 2 || p.kind == -2);
  EXPECT_EQ(arcs, 4);
  EXPECT_EQ(pts.front().kind, 0);
  // Expanded finely, the outline encloses the section's area.
  const auto loops = grum::section::ExpandDrawing(pts, kPiSection / 1000);
  const double A = 2 * 10 * 0.85 + (20 - 1.7) * 0.56 + (4 - kPiSection) * 1.44;
  EXPECT_NEAR(grum::section::Integrate(loops).A, A, 1e-5 * A);
  DEZ_PRO_Delete(sec);
}

TEST(SectionValues, UnknownHandlesAndEmptySections) {
  QSWdefGqs g;
  EXPECT_EQ(DEZ_PRO_Calculate(987654), -1);
  EXPECT_EQ(DEZ_PRO_GetResultGqs(987654, &g), -1);
  EXPECT_EQ(DEZ_PRO_Delete(987654), -1);
  const int sec = DEZ_PRO_Create();
  EXPECT_EQ(DEZ_PRO_Calculate(sec), -1);  // no wall lines
  EXPECT_EQ(DEZ_PRO_GetResultGqs(sec, &g), -1);
  EXPECT_EQ(DEZ_PRO_Delete(sec), sec);
}

}  // namespace

namespace {

int WallSection(std::initializer_list<std::array<double, 5>> walls) {
  const int sec = DEZ_PRO_Create();
  for (const auto& w : walls) {
    DezWLine l;
    l.y1 = w[0], l.z1 = w[1], l.y2 = w[2], l.z2 = w[3], l.t1 = l.t2 = w[4];
    DEZ_PRO_AddWLine(sec, l);
  }
  return sec;
}

TEST(SectionValues, RootRadiusThatDoesNotFitIsRefusedWithItsReason) {
  // IPE 300 (h 300, b 150, tw 7.1, tf 10.7) with r = 150 mm: beside the web the
  // flange reaches out only (150 - 7.1) / 2 = 71.45 mm, so no fillet of 150 mm fits.
  grum::section::RolledDimensions d{0, 300, 150, 7.1, 10.7, 150};
  const int sec = DEZ_PRO_Create();
  ASSERT_TRUE(grum::section::AddRolledSection(sec, d));
  EXPECT_EQ(DEZ_PRO_Calculate(sec), -1);
  QSWdefGqs g;
  EXPECT_EQ(DEZ_PRO_GetResultGqs(sec, &g), -1);
  int n = -1;
  DEZ_PRO_GetDrawingPoints(sec, nullptr, &n);
  EXPECT_EQ(n, 0);  // no outline of some other section either
  std::string why;
  ASSERT_EQ(DEZ_PRO_GetError(sec, why), 0);
  EXPECT_NE(why.find("r = 150 mm"), std::string::npos) << why;
  EXPECT_NE(why.find("71.45 mm"), std::string::npos) << why;
  DEZ_PRO_Delete(sec);

  // The largest radius that fits is taken as it is.
  const int ok = DEZ_PRO_Create();
  d.r = 71.45;
  ASSERT_TRUE(grum::section::AddRolledSection(ok, d));
  EXPECT_EQ(DEZ_PRO_Calculate(ok), 0);
  EXPECT_EQ(DEZ_PRO_GetError(ok, why), -1);
  DEZ_PRO_Delete(ok);

  // Fillets of both web ends taller than the clear web: 2 r > h - 2 tf.
  const int tall = DEZ_PRO_Create();
  grum::section::RolledDimensions t{0, 100, 300, 10, 10, 41};
  ASSERT_TRUE(grum::section::AddRolledSection(tall, t));
  EXPECT_EQ(DEZ_PRO_Calculate(tall), -1);
  ASSERT_EQ(DEZ_PRO_GetError(tall, why), 0);
  EXPECT_NE(why.find("lichte Steghöhe"), std::string::npos) << why;
  DEZ_PRO_Delete(tall);

  // Dimensions without a section at all are refused before any line is added.
  const int none = DEZ_PRO_Create();
  grum::section::RolledDimensions flat{0, 20, 150, 7.1, 10.7, 15};
  EXPECT_FALSE(grum::section::AddRolledSection(none, flat, &why));
  EXPECT_EQ(DEZ_PRO_GetnWLine(none), 0);
  EXPECT_FALSE(why.empty());
  DEZ_PRO_Delete(none);
}

TEST(SectionValues, ClosedCellsGetBredtsTorsionConstant) {
  // RHS 200 x 100 x 8 as four wall lines on its mid-line (9.2 x 19.2 cm, t = 0.8):
  // Am = 9.2 · 19.2 = 176.64 cm², s = 2 (9.2 + 19.2) = 56.8 cm,
  // Itg = 4 Am² t / s = 4 · 176.64² · 0.8 / 56.8 = 1757.8 cm⁴; the walls' own
  // open part is Ito = s t³ / 3 = 9.69 cm⁴.
  const int rhs = WallSection({{-4.6, -9.6, 4.6, -9.6, 0.8},
                               {4.6, -9.6, 4.6, 9.6, 0.8},
                               {4.6, 9.6, -4.6, 9.6, 0.8},
                               {-4.6, 9.6, -4.6, -9.6, 0.8}});
  ASSERT_EQ(DEZ_PRO_Calculate(rhs), 0);
  QSWdefGqs g;
  QSWdefSqs s;
  DEZ_PRO_GetResultGqs(rhs, &g);
  DEZ_PRO_GetResultSqs(rhs, &s);
  const double Am = 9.2 * 19.2, perimeter = 2 * (9.2 + 19.2);
  EXPECT_NEAR(g.Itg, 4 * Am * Am * 0.8 / perimeter, 1e-9 * 1758);
  EXPECT_NEAR(g.Itg, 1757.8, 0.1);
  EXPECT_NEAR(g.Ito, perimeter * 0.512 / 3, 1e-12);
  EXPECT_EQ(s.Ptyp, kPtypRectHollow);
  // The solid is the outer rectangle less the inner one, corners included:
  // A = 10 · 20 - 8.4 · 18.4, Iy = (10 · 20³ - 8.4 · 18.4³) / 12.
  EXPECT_NEAR(g.A, 200 - 8.4 * 18.4, 1e-9);
  EXPECT_NEAR(g.Ayy, (10 * 8000.0 - 8.4 * std::pow(18.4, 3)) / 12, 1e-7);
  EXPECT_NEAR(g.Azz, (20 * 1000.0 - 18.4 * std::pow(8.4, 3)) / 12, 1e-7);
  DEZ_PRO_Delete(rhs);

  // Two cells of unequal width sharing the wall at y = 0 (box 20 x 10 on the
  // mid-line, t = 1): cell 1 is 12 x 10, cell 2 is 8 x 10. With L/t summed per
  // cell, 44 q1 - 10 q2 = 2 · 120 and -10 q1 + 36 q2 = 2 · 80; Cramer's rule:
  const double det = 44.0 * 36 - 10 * 10;
  const double q1 = (240.0 * 36 + 10 * 160) / det, q2 = (44.0 * 160 + 10 * 240) / det;
  const double It2 = 2 * (120 * q1 + 80 * q2);  // 2673.85
  const int two =
      WallSection({{-12, -5, 8, -5, 1}, {8, -5, 8, 5, 1}, {8, 5, -12, 5, 1}, {-12, 5, -12, -5, 1}, {0, -5, 0, 5, 1}});
  ASSERT_EQ(DEZ_PRO_Calculate(two), 0);
  DEZ_PRO_GetResultGqs(two, &g);
  EXPECT_NEAR(g.Itg, It2, 1e-9 * It2);
  EXPECT_NEAR(g.Itg, 2673.85, 0.01);
  DEZ_PRO_Delete(two);

  // A flange sticking out of a cell carries no shear flow: Itg stays the cell's.
  const int lip =
      WallSection({{-5, -5, 5, -5, 1}, {5, -5, 5, 5, 1}, {5, 5, -5, 5, 1}, {-5, 5, -5, -5, 1}, {5, -5, 9, -5, 1}});
  ASSERT_EQ(DEZ_PRO_Calculate(lip), 0);
  DEZ_PRO_GetResultGqs(lip, &g);
  EXPECT_NEAR(g.Itg, 4 * 100.0 * 100 * 1 / 40, 1e-9);
  DEZ_PRO_Delete(lip);

  // An open section has none.
  const int open = WallSection({{0, -10, 0, 10, 0.5}, {0, -10, 8, -10, 1}, {0, 10, 8, 10, 1}});
  ASSERT_EQ(DEZ_PRO_Calculate(open), 0);
  DEZ_PRO_GetResultGqs(open, &g);
  EXPECT_EQ(g.Itg, 0);
  DEZ_PRO_Delete(open);
}

TEST(SectionValues, WallLineSectionsAreTypedByTheirShape) {
  struct Case {
    const char* name;
    std::vector<std::array<double, 5>> walls;
    int type;
    double A;  // of the solid outline
  };
  // Web 0.5 on y = 0 from z = -10 to 10, flanges 1 thick. A flange that ends at
  // the web covers the web's back: a channel's flange is 8 + 0.25 wide.
  const Case cases[] = {
      {"I", {{0, -10, 0, 10, 0.5}, {-4, -10, 4, -10, 1}, {-4, 10, 4, 10, 1}}, kPtypI, 2 * 8 + 19 * 0.5},
      {"U", {{0, -10, 0, 10, 0.5}, {0, -10, 8, -10, 1}, {0, 10, 8, 10, 1}}, kPtypChannel, 2 * 8.25 + 19 * 0.5},
      {"U links", {{0, -10, 0, 10, 0.5}, {-8, -10, 0, -10, 1}, {-8, 10, 0, 10, 1}}, kPtypChannel, 2 * 8.25 + 19 * 0.5},
      {"Z", {{0, -10, 0, 10, 0.5}, {-8, -10, 0, -10, 1}, {0, 10, 8, 10, 1}}, kPtypOther, 2 * 8.25 + 19 * 0.5},
      {"T", {{0, -10, 0, 10, 0.5}, {-4, 10, 4, 10, 1}}, kPtypTee, 8 + 19.5 * 0.5},
      {"L", {{0, -10, 0, 10, 0.5}, {0, 10, 8, 10, 1}}, kPtypAngle, 8.25 + 19.5 * 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int sec = DEZ_PRO_Create();
    for (const auto& w : c.walls) {
      DezWLine l;
      l.y1 = w[0], l.z1 = w[1], l.y2 = w[2], l.z2 = w[3], l.t1 = l.t2 = w[4];
      DEZ_PRO_AddWLine(sec, l);
    }
    ASSERT_EQ(DEZ_PRO_Calculate(sec), 0);
    QSWdefSqs s;
    QSWdefGqs g;
    DEZ_PRO_GetResultSqs(sec, &s);
    DEZ_PRO_GetResultGqs(sec, &g);
    EXPECT_EQ(s.Ptyp, c.type);
    EXPECT_NEAR(g.A, c.A, 1e-9);
    DEZ_PRO_Delete(sec);
  }
}

TEST(SectionValues, RolledShapesFollowTheirClosedForms) {
  auto calc = [](const grum::section::RolledDimensions& d, QSWdefGqs& g, QSWdefSqs& s) {
    const int sec = DEZ_PRO_Create();
    std::string why;
    EXPECT_TRUE(grum::section::AddRolledSection(sec, d, &why)) << why;
    EXPECT_EQ(DEZ_PRO_Calculate(sec), 0);
    DEZ_PRO_GetResultGqs(sec, &g);
    DEZ_PRO_GetResultSqs(sec, &s);
    DEZ_PRO_Delete(sec);
  };
  QSWdefGqs g;
  QSWdefSqs s;
  // CHS D = 168.3, t = 8 mm: a ring, A = π (R² - r²), I = π (R⁴ - r⁴) / 4, and
  // It its polar moment π (R⁴ - r⁴) / 2 (Bredt on the mid-line, 2π rm³ t, would
  // lie 0.1 % off).
  calc({kPtypCircHollow, 168.3, 168.3, 8, 0, 0, 0}, g, s);
  const double R = 8.415, r = 7.615, rm = 8.015;
  EXPECT_EQ(s.Ptyp, kPtypCircHollow);
  // (arcs are integrated as chords of 0.25°: a relative error of some 3e-6)
  EXPECT_NEAR(g.A, kPiSection * (R * R - r * r), 2e-5 * g.A);
  EXPECT_NEAR(g.Ayy, kPiSection * (std::pow(R, 4) - std::pow(r, 4)) / 4, 2e-5 * g.Ayy);
  EXPECT_NEAR(g.Azz, g.Ayy, 1e-6 * g.Ayy);
  const double exact = kPiSection * (std::pow(R, 4) - std::pow(r, 4)) / 2;
  EXPECT_NEAR(g.Ito + g.Itg, exact, 2e-5 * exact);
  const double bredt =
      grum::section::ClosedCellTorsion(grum::section::ShapeWallLines({kPtypCircHollow, 168.3, 168.3, 8, 0, 0, 0}));
  EXPECT_NEAR(bredt, 2 * kPiSection * rm * rm * rm * 0.8, 1e-3 * bredt);  // 256 chords

  // RHS 200 x 100 x 8 hot finished (ro = 1.5 t, ri = t): A = 2 t (B + H - 2t) - (4 - π)(ro² - ri²);
  // on the mid-line with rc = (ro + ri) / 2: Ah = (B - t)(H - t) - (4 - π) rc²,
  // p = 2 (B - t + H - t) - 2 rc (4 - π), It = t³ p / 3 + 4 Ah² t / p.
  calc({kPtypRectHollow, 200, 100, 8, 0, 12, 8}, g, s);
  {
    const double t = 0.8, B = 10, H = 20, ro = 1.2, ri = 0.8, rc = 1.0;
    EXPECT_EQ(s.Ptyp, kPtypRectHollow);
    EXPECT_NEAR(g.A, 2 * t * (B + H - 2 * t) - (4 - kPiSection) * (ro * ro - ri * ri), 1e-5 * g.A);
    const double Ah = (B - t) * (H - t) - (4 - kPiSection) * rc * rc;
    const double p = 2 * (B - t + H - t) - 2 * rc * (4 - kPiSection);
    const double It = t * t * t * p / 3 + 4 * Ah * Ah * t / p;
    EXPECT_NEAR(g.Ito + g.Itg, It, 1e-4 * It);
  }

  // Channel with parallel flanges: A = 2 b tf + (h - 2 tf) tw + 2 (1 - π/4) r² (two fillets).
  calc({kPtypChannel, 200, 80, 6, 11, 13, 0}, g, s);
  EXPECT_EQ(s.Ptyp, kPtypChannel);
  EXPECT_NEAR(g.A, 2 * 8 * 1.1 + (20 - 2.2) * 0.6 + 2 * (1 - kPiSection / 4) * 1.69, 1e-5 * g.A);
  // Taper flanges (8 %, tf at b/2), no radii: the web's column h · tw and two flanges
  // whose mean thickness over y = tw … b is tf - 0.08 · tw / 2.
  grum::section::RolledDimensions taper{kPtypChannel, 200, 75, 8.5, 11.5, 0, 0};
  taper.slope = 0.08;
  calc(taper, g, s);
  EXPECT_NEAR(g.A, 20 * 0.85 + 2 * (7.5 - 0.85) * (1.15 - 0.08 * 0.85 / 2), 1e-9 * g.A);
  // Angle: A = t (a + b - t) + (1 - π/4)(r1² - 2 r2²).
  calc({kPtypAngle, 100, 100, 10, 10, 12, 6}, g, s);
  EXPECT_EQ(s.Ptyp, kPtypAngle);
  EXPECT_NEAR(g.A, 1 * (10 + 10 - 1) + (1 - kPiSection / 4) * (1.44 - 2 * 0.36), 1e-5 * g.A);

  // Radii that do not fit are refused with their reason.
  std::string why;
  const int sec = DEZ_PRO_Create();
  EXPECT_FALSE(grum::section::AddRolledSection(sec, {kPtypAngle, 100, 100, 10, 10, 12, 11}, &why));
  EXPECT_NE(why.find("r2 = 11 mm"), std::string::npos) << why;
  EXPECT_FALSE(grum::section::AddRolledSection(sec, {kPtypChannel, 200, 80, 6, 11, 80, 0}, &why));
  EXPECT_FALSE(grum::section::AddRolledSection(sec, {kPtypRectHollow, 100, 100, 50, 0, 0, 0}, &why));
  EXPECT_FALSE(grum::section::AddRolledSection(sec, {7, 100, 100, 5, 5, 0, 0}, &why));
  EXPECT_EQ(DEZ_PRO_GetnWLine(sec), 0);
  DEZ_PRO_Delete(sec);
}

TEST(SectionValues, WallLineGroupsAndParametersTravelWithTheirLines) {
  const int sec = WallSection({{0, -10, 0, 10, 0.5}, {-4, -10, 4, -10, 1}});
  EXPECT_EQ(DEZ_PRO_GetWLineGroup(sec, 1), 0);
  EXPECT_EQ(DEZ_PRO_SetWLineGroup(sec, 1, 7), 0);
  EXPECT_EQ(DEZ_PRO_GetWLineGroup(sec, 1), 7);
  EXPECT_EQ(DEZ_PRO_GetWLineGroup(sec, 2), -1);
  EXPECT_EQ(DEZ_PRO_SetWLineGroup(sec, -1, 1), -1);
  DezWLineParam p;
  p.p[0] = 1.5, p.p[3] = -2;
  EXPECT_EQ(DEZ_PRO_SetWLineParam(sec, 0, p), 0);
  DezWLineParam back;
  ASSERT_EQ(DEZ_PRO_GetWLineParam(sec, 0, &back), 0);
  EXPECT_EQ(back.p[0], 1.5);
  EXPECT_EQ(back.p[3], -2);
  EXPECT_EQ(DEZ_PRO_GetWLineParam(sec, 5, &back), -1);
  EXPECT_EQ(DEZ_PRO_GetWLineParam(424242, 0, &back), -1);
  DEZ_PRO_Delete(sec);
}

}  // namespace
