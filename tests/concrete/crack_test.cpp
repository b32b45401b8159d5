// Crack control by the tables of limit diameters and bar spacings, and the
// reinforcement for crack control, against hand calculations.
#include <gtest/gtest.h>

#include "concrete/crack.h"
#include "concrete/design.h"
#include "tests/concrete/material_tables.h"
#include "tests/concrete/section_fixture.h"

namespace gc = grum::concrete;

namespace {

// 30 x 60, N = 0, fct,eff = 2.9 (C30/37); bottom bars Ø16 at 150 mm, centroid
// 5.3 cm from the face; half the section in tension before cracking
// (Act = 0.09 m², so hcr = 0.09/0.18·0.6 = 0.30 m); kc = 0.4.
gc::CrackInput Section(int code, double sigma, int cls = 1) {
  gc::CrackInput in;
  in.code = code;
  in.crackClass = cls;
  in.face = gc::kFaceBottom;
  in.sigmaS = sigma;
  in.spacingMm[gc::kFaceBottom] = 150.0;
  in.diameterMm[gc::kFaceBottom] = 16.0;
  in.centroid[gc::kFaceBottom] = 0.053;
  in.Ac = 0.18;
  in.h = 0.60;
  in.fctEff = 2.9;
  in.maxStress = 3.1;
  in.actDriver = in.actSection = 0.09;
  return in;
}

}  // namespace

TEST(CrackWidth, LimitDiameterPerCode) {
  // σs = 240, wk = 0.3 mm:
  //   EC2 (7.6N): ds* = 16 (Table 7.2N); 16·0.4·0.30/(2·0.053)·2.9/2.9 = 18.11 mm
  //   DIN 1045-1 (131): ds* = 19; k = 0.8 − 0.6·0.3 = 0.62;
  //     19·max(2.9/3.0, 0.4·0.62·0.30/(4·0.053)·2.9/3.0) = 19·0.9667 = 18.37 mm
  //   German annex (7.7.1DE): ds* = 18; k = 0.79; 18·max(2.9/2.9, 0.447) = 18.0 mm
  struct Case {
    int code;
    double dsLim;
  } cases[] = {{2, 18.113}, {1, 18.367}, {11, 18.0}};
  for (const Case& c : cases) {
    gc::CrackRecord r;
    ASSERT_EQ(gc::CrackWidthCheck(Section(c.code, 240.0), r), 0) << c.code;
    EXPECT_NEAR(r[6], c.dsLim, 0.001) << c.code;
    EXPECT_DOUBLE_EQ(r[1], 200.0) << c.code;  // spacing limit at 240 MN/m²
    EXPECT_DOUBLE_EQ(r[0], 240.0);
    EXPECT_DOUBLE_EQ(r[3], 0.1);
    EXPECT_DOUBLE_EQ(r[5], 3.1);
  }
}

TEST(CrackWidth, EitherRuleSufficesAndTheStressLimit) {
  gc::CrackRecord r;
  // EC2, σs = 280: ds_lim = 12·0.4·0.3/0.106 = 13.58 < 16, but the spacing of
  // 150 mm meets the limit of 150 mm: the check holds.
  gc::CrackInput in = Section(2, 280.0);
  EXPECT_EQ(gc::CrackWidthCheck(in, r), 0);
  EXPECT_NEAR(r[6], 13.585, 0.001);
  // At 200 mm spacing neither rule is met.
  in.spacingMm[gc::kFaceBottom] = 200.0;
  EXPECT_EQ(gc::CrackWidthCheck(in, r), -1);
  for (double v : r) EXPECT_DOUBLE_EQ(v, 0.0);
  // Variants 12 and 13 need both rules: the diameter of 16 > 13.58 fails alone.
  in = Section(12, 280.0);
  EXPECT_EQ(gc::CrackWidthCheck(in, r), -1);
  // 360 MN/m² is the last stress with a spacing of class 1: still checked; above it fails.
  in = Section(2, 360.0);
  in.spacingMm[gc::kFaceBottom] = 50.0;
  EXPECT_EQ(gc::CrackWidthCheck(in, r), 0);
  in.sigmaS = 360.5;
  EXPECT_EQ(gc::CrackWidthCheck(in, r), -1);
  // Crack classes outside 0..2 are refused.
  for (int cls : {-1, 3}) EXPECT_EQ(gc::CrackWidthCheck(Section(2, 240.0, cls), r), -2) << cls;
}

TEST(CrackWidth, BothFacesInTension) {
  gc::CrackInput in = Section(2, 240.0);
  in.face = gc::kFaceBoth;
  in.spacingMm[gc::kFaceTop] = 150.0;
  in.diameterMm[gc::kFaceTop] = 12.0;
  in.centroid[gc::kFaceTop] = 0.053;
  in.sigmaSBottom = 200.0;
  gc::CrackRecord r;
  ASSERT_EQ(gc::CrackWidthCheck(in, r), 0);
  EXPECT_DOUBLE_EQ(r[3], 2.1);
  EXPECT_DOUBLE_EQ(r[7], 200.0);
  EXPECT_DOUBLE_EQ(r[8], 250.0);
  EXPECT_NEAR(r[9], 25.0 * 0.4 * 0.3 / 0.106, 1e-9);
  // The bottom face failing fails the section.
  in.sigmaSBottom = 400.0;
  EXPECT_EQ(gc::CrackWidthCheck(in, r), -1);
}

TEST(CrackWidth, Sia262Spacing) {
  // Class 1 at σs = 300: between 291 → 250 and 327 → 210 mm: 250 − 40·9/36 = 240 mm.
  gc::CrackInput in = Section(3, 300.0);
  in.fsd = 435.0;
  in.spacingMm[gc::kFaceBottom] = 200.0;
  gc::CrackRecord r;
  ASSERT_EQ(gc::CrackWidthCheck(in, r), 0);
  EXPECT_NEAR(r[1], 240.0, 1e-9);
  EXPECT_DOUBLE_EQ(r[2], 435.0);
  EXPECT_DOUBLE_EQ(r[6], 32.0);
  in.spacingMm[gc::kFaceBottom] = 250.0;
  EXPECT_EQ(gc::CrackWidthCheck(in, r), -1);
  // Class 0: any stress up to 435 with a spacing up to 300 mm.
  in = Section(3, 435.0, 0);
  in.spacingMm[gc::kFaceBottom] = 300.0;
  EXPECT_EQ(gc::CrackWidthCheck(in, r), 0);
  in.sigmaS = 436.0;
  EXPECT_EQ(gc::CrackWidthCheck(in, r), -1);
}

TEST(CrackKc, TensionCompressionAndBounds) {
  EXPECT_DOUBLE_EQ(gc::CrackKc(0.0, 0.6, 2.9), 0.4);
  // Tension 1 MN/m²: 0.4·(1 + 1/(2/3·2.9)) = 0.6069.
  EXPECT_NEAR(gc::CrackKc(1.0, 0.6, 2.9), 0.4 * (1.0 + 1.0 / (2.0 / 3.0 * 2.9)), 1e-12);
  EXPECT_DOUBLE_EQ(gc::CrackKc(10.0, 0.6, 2.9), 1.0);
  // Compression never raises kc above 0.4: 0.4·(1 − 2/(1.5·2.9)).
  EXPECT_NEAR(gc::CrackKc(-2.0, 0.6, 2.9), 0.4 * (1.0 - 2.0 / (1.5 * 2.9)), 1e-12);
  EXPECT_LE(gc::CrackKc(-0.1, 1.5, 2.9), 0.4);
}

TEST(CrackMinimum, AreasPerDiameter) {
  // EN 1992-1-1 (7.1): As = kc·k·fct,eff·Act/σs, Act = 0.09 m², kc = 0.4,
  // k = 1.0 − 0.35·(0.6 − 0.3)/0.5 = 0.79; Ø16: ds* = 16·2.9/2.9 = 16 → σs = 240
  // (Table 7.2N, wk = 0.3): 0.4·0.79·2.9·0.09/240·10⁴ = 3.4365 cm².
  gc::CrackMinimumInput in;
  in.code = 2;
  in.crackClass = 1;
  in.Ac = 0.18;
  in.h = 0.6;
  in.fctEff = 2.9;
  in.act[0] = in.act[1] = 0.09;
  double out[2][gc::kCrackDiameters];
  ASSERT_EQ(gc::CrackMinimumReinforcement(in, out), 0);
  EXPECT_NEAR(out[0][5], 3.4365, 1e-4);
  EXPECT_NEAR(out[1][5], 3.4365, 1e-4);
  // DIN 1045-1 (127) with fct,0 = 3.0 and k = 0.62: Ø16: ds* = 16·3/2.9 = 16.55 →
  // σs = 240 + 40·(19 − 16.55)/5 = 259.59; 0.4·0.62·2.9·0.09/259.59·10⁴ = 2.4935 cm².
  in.code = 1;
  ASSERT_EQ(gc::CrackMinimumReinforcement(in, out), 0);
  EXPECT_NEAR(out[0][5], 2.4935, 1e-4);
  // A face without tension zone gets nothing; a bad class nothing at all.
  in.act[1] = 0.0;
  ASSERT_EQ(gc::CrackMinimumReinforcement(in, out), 0);
  EXPECT_DOUBLE_EQ(out[1][5], 0.0);
  in.crackClass = 5;
  EXPECT_EQ(gc::CrackMinimumReinforcement(in, out), -2);
  EXPECT_DOUBLE_EQ(out[0][5], 0.0);
}

TEST(CrackMinimum, TheAnnexesOfFranceAndBritainKeepTheFactorKOfEn) {
  // EN 1992-1-1 7.3.2 (2) sets k itself (1.0 for h <= 300 mm, 0.65 for h >= 800 mm,
  // linear between); it is no nationally determined parameter, so the French and
  // British annexes keep it. Act = 0.09 m², kc = 0.4, fct,eff = 2.9, Ø16: σs = 240
  // (Table 7.2N, wk = 0.3): As = 0.4·k·2.9·0.09/240·10⁴ = 4.35·k cm².
  struct Case {
    double h, k;
  } cases[] = {{0.25, 1.0}, {0.6, 1.0 - 0.35 * 0.3 / 0.5}, {0.9, 0.65}};
  for (int code : {12, 13}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << "code " << code << ", h = " << c.h);
      gc::CrackMinimumInput in;
      in.code = code;
      in.crackClass = 1;
      in.Ac = 0.18;
      in.h = c.h;
      in.fctEff = 2.9;
      in.act[0] = in.act[1] = 0.09;
      double out[2][gc::kCrackDiameters];
      ASSERT_EQ(gc::CrackMinimumReinforcement(in, out), 0);
      EXPECT_NEAR(out[0][5], 4.35 * c.k, 1e-4);
      EXPECT_NEAR(out[1][5], 4.35 * c.k, 1e-4);
    }
  }
}

TEST(CrackMinimum, OldDin1045) {
  // B35 (index 2): βWN = 35, βbZ = 0.25·35^(2/3) = 2.675; σs = 380 lies in the last
  // interval 350..400: limit diameter 10 mm times 2·h = 1.2 (h = 0.6 > 0.5), and
  // the spacing row has no value of its own there: the last one (15) is taken.
  // μ = 0.4·100·2.675/380 = 0.2816 %, As = μ·Act·100 = 2.534 cm².
  gc::CrackDin1045Input in;
  in.maxStress = 2.0;
  in.minStress = -3.0;
  in.act = 0.09;
  in.sigmaS = 380.0;
  in.betaS = 500.0;
  in.gradeIndex = 2;
  in.h = 0.6;
  gc::CrackDin1045Result r;
  ASSERT_EQ(gc::CrackControlDin1045(in, r), 0);
  EXPECT_NEAR(r.betaBZ, 2.675, 1e-3);
  EXPECT_NEAR(r.limitDiameter, 12.0, 1e-12);
  EXPECT_DOUBLE_EQ(r.spacing, 15.0);
  EXPECT_NEAR(r.mu, 0.28158, 1e-5);
  EXPECT_NEAR(r.As, 2.5342, 1e-4);
  // 200 MN/m² lies in the first interval that contains it (160..200).
  in.sigmaS = 200.0;
  ASSERT_EQ(gc::CrackControlDin1045(in, r), 0);
  EXPECT_NEAR(r.limitDiameter, 36.0 * 1.2, 1e-12);
  // Above 0.8·βS: fails; no tension: nothing.
  in.sigmaS = 401.0;
  EXPECT_EQ(gc::CrackControlDin1045(in, r), -1);
  in.sigmaS = 200.0;
  in.maxStress = in.minStress = -1.0;
  EXPECT_EQ(gc::CrackControlDin1045(in, r), 1);
}

TEST(CrackStep, RaisesTheTensionFaceUntilTheCheckHolds) {
  // EC2, C30/37, 30 x 60 with 8 cm² at the bottom under a service moment of
  // 170 kNm: cracked, σs ≈ M/(z·As) ≈ 0.170/(0.49·8e-4) ≈ 430 MN/m², beyond the
  // 360 MN/m² that class 1 allows with a spacing. The step raises the bottom bars
  // in 2 % steps until σs is at most 360, i.e. to about 8·430/360 ≈ 9.6 cm².
  const gc::TableMaterialCatalog db = gc::testdata::MakeCatalog();
  gc::CDesignSession session(db);
  gc::MemoryRecordStream rec(gc::testdata::RectangleRecord(2, 4, 1, 30, 60, 5, 5, 8.0, 0.56));
  const auto r = gc::testdata::RunCheck(session, rec, 5, 0.0, 170.0);
  ASSERT_EQ(r.run, gc::DesignStatus::Ok);
  const auto& crack = session.cBem.CrackResults(1);
  EXPECT_LE(crack[0], 360.0);
  EXPECT_GT(crack[0], 360.0 / 1.03);  // within one step of the limit
  EXPECT_DOUBLE_EQ(crack[3], 0.1);     // the bottom face
  double lower = 0, upper = 0;
  session.cBem.BarSums(&lower, &upper);
  EXPECT_GT(lower, 9.0);
  EXPECT_LT(lower, 10.5);
  EXPECT_NEAR(upper, 0.56, 1e-9);  // the compression face stays
  // At 100 kNm the check holds at once and nothing changes.
  gc::MemoryRecordStream rec2(gc::testdata::RectangleRecord(2, 4, 1, 30, 60, 5, 5, 8.0, 0.56));
  ASSERT_EQ(gc::testdata::RunCheck(session, rec2, 5, 0.0, 100.0).run, gc::DesignStatus::Ok);
  session.cBem.BarSums(&lower, &upper);
  EXPECT_NEAR(lower, 8.0, 1e-9);
  EXPECT_GT(session.cBem.CrackResults(1)[0], 150.0);
}

TEST(CrackWidth, AlternativeDin10451CorrectsTheSpacing) {
  // The same 30 x 60 (DIN 1045-1, σs = 240, wk = 0.3 mm): ds* = 19, spacing 200 mm
  // (Tables 20 and 21); kc = 0.4, k = 0.62, hcr = 0.30, h - d = 0.053:
  //   correction max(2.9/3.0, 0.4·0.62·0.30/(4·0.053)·2.9/3.0) = max(0.96667, 0.33925) = 0.96667
  //   corrected spacing 200·0.96667 = 193.33 mm; limit diameter 19·3.0/2.9 = 19.655 mm.
  struct Case {
    double ds, s;
    int rc;
  } cases[] = {
      {16.0, 300.0, 0},   // the diameter rule holds (16 <= 19.655), the uncapped spacing does not matter
      {20.0, 150.0, 0},   // the diameter fails, the spacing holds (150 <= 193.33)
      {20.0, 200.0, -1},  // both fail; the routine that caps the spacing at 300 would still fail
      {20.0, 193.0, 0},
  };
  for (const Case& c : cases) {
    gc::CrackInput in = Section(1, 240.0);
    in.alternative = true;
    in.diameterMm[gc::kFaceBottom] = c.ds;
    in.spacingMm[gc::kFaceBottom] = c.s;
    gc::CrackRecord r;
    ASSERT_EQ(gc::CrackWidthCheck(in, r), c.rc) << c.ds << " " << c.s;
    if (c.rc != 0) continue;
    EXPECT_NEAR(r[1], 200.0 * 2.9 / 3.0, 1e-9);
    EXPECT_NEAR(r[6], 19.0 * 3.0 / 2.9, 1e-9);
    EXPECT_DOUBLE_EQ(r[0], 240.0);
    EXPECT_DOUBLE_EQ(r[3], 0.1);
  }
  // A deep tension zone lets the second term govern: hcr = 0.60 (Act = Ac),
  // h - d = 0.02: 0.4·0.62·0.60/(4·0.02)·2.9/3.0 = 1.798 → spacing 359.6 mm.
  gc::CrackInput deep = Section(1, 240.0);
  deep.alternative = true;
  deep.actDriver = 0.18;
  deep.centroid[gc::kFaceBottom] = 0.02;
  gc::CrackRecord r;
  ASSERT_EQ(gc::CrackWidthCheck(deep, r), 0);
  EXPECT_NEAR(r[1], 200.0 * 0.4 * 0.62 * 0.60 / 0.08 * 2.9 / 3.0, 1e-9);
  // Beyond the last stress with a spacing (360 for wk = 0.3) the check fails.
  gc::CrackInput high = Section(1, 361.0);
  high.alternative = true;
  EXPECT_EQ(gc::CrackWidthCheck(high, r), -1);
  // With the reduced strut angle class 2 has no tables.
  gc::CrackInput reduced = Section(1, 240.0, 2);
  reduced.alternative = true;
  reduced.reducedStrut = true;
  EXPECT_EQ(gc::CrackWidthCheck(reduced, r), -2);
  reduced.crackClass = 1;
  EXPECT_EQ(gc::CrackWidthCheck(reduced, r), 0);
}

TEST(CrackStep, CrackSafetyRunsTheMinimumReinforcementFirstAndAfterThePass) {
  // EC2, C30/37, 30 x 60, N = 0 (kind 6, "Rissesicherung"). Before the engine:
  // EN 1992-1-1 7.3.2 (7.1) As,min = kc·k·fct,eff·Act/σs with kc = 0.4 (σc = 0),
  // k = 1.0 − 0.35·(0.6 − 0.3)/0.5 = 0.79, fct,eff = fctm = 2.9, Act = 0.30·0.30 = 0.09 m²
  // per face, σs where Table 7.2N (wk = 0.3) gives the bar diameter (fct,0 = 2.9):
  //   Ø6 → 400: 0.4·0.79·2.9·0.09/400·1e4 = 2.0619 cm²; Ø16 → 240: 3.4365 cm²;
  //   Ø8 → 360: 2.2910 cm².
  const gc::TableMaterialCatalog db = gc::testdata::MakeCatalog();
  gc::CDesignSession session(db);
  gc::MemoryRecordStream rec(gc::testdata::RectangleRecord(2, 4, 1, 30, 60, 5, 5, 8.0, 0.56));
  const auto r = gc::testdata::RunCheck(session, rec, 6, 0.0, 100.0);
  ASSERT_EQ(r.run, gc::DesignStatus::Ok);
  const auto& before = session.cBem.CrackBeforeValues();
  const double base = 0.4 * 0.79 * 2.9 * 0.09 * 1e4;
  EXPECT_NEAR(before[0], base / 400.0, 1e-9);
  EXPECT_NEAR(before[5], base / 240.0, 1e-9);
  EXPECT_NEAR(before[9 + 0], base / 400.0, 1e-9);  // the top face alike
  EXPECT_NEAR(before[9 + 5], base / 240.0, 1e-9);
  EXPECT_EQ(before[18], 0.0);
  EXPECT_EQ(before[19], 0.0);
  // The crack check holds at 100 kNm; then each face needs the larger of its bars
  // and the minimum at its bar diameter (the groups' bars are Ø8 here):
  // bottom max(2.2910, 8.0) = 8.0, top max(2.2910, 0.56) = 2.2910.
  EXPECT_GT(session.cBem.CrackResults(1)[0], 150.0);
  const auto& extra = session.cBem.CrackMinimumResults(1);
  EXPECT_NEAR(extra[0], 8.0, 1e-9);
  EXPECT_NEAR(extra[1], base / 360.0, 1e-9);
  EXPECT_NEAR(extra[2], 8.0 + base / 360.0, 1e-9);
  // Kind 5 runs no routine before the engine, but stores the same three values.
  gc::MemoryRecordStream rec5(gc::testdata::RectangleRecord(2, 4, 1, 30, 60, 5, 5, 8.0, 0.56));
  ASSERT_EQ(gc::testdata::RunCheck(session, rec5, 5, 0.0, 100.0).run, gc::DesignStatus::Ok);
  EXPECT_NEAR(session.cBem.CrackMinimumResults(1)[1], base / 360.0, 1e-9);
  // SIA 262 has no such rule: nothing before, nothing after.
  gc::MemoryRecordStream rec3(gc::testdata::RectangleRecord(3, 4, 1, 30, 60, 5, 5, 8.0, 0.56));
  const auto r3 = gc::testdata::RunCheck(session, rec3, 6, 0.0, 100.0);
  if (r3.run == gc::DesignStatus::Ok) {
    EXPECT_EQ(session.cBem.CrackBeforeValues()[5], 0.0);
    EXPECT_EQ(session.cBem.CrackMinimumResults(1)[2], 0.0);
  }
}

namespace {

// The beam's 30 x 60 record (8 cm² at the bottom) with the option words of
// its shear line and no strut angle given.
std::string RecordWithOptionWords(int code, int opt1, int opt2) {
  std::string r = gc::testdata::RectangleRecord(code, 4, 1, 30, 60, 5, 5, 8.0, 0.56);
  const std::string line = "4 3.0 1 0 0 0 1.0 0.0";
  const std::size_t at = r.find(line);
  if (at != std::string::npos) r.replace(at, line.size(), fmt::format("4 3.0 1 0 {} {} 0.0 0.0", opt1, opt2));
  return r;
}

}  // namespace

TEST(CrackStep, ReducedStrutAngleComesFromTheFirstOptionWord) {
  const gc::TableMaterialCatalog db = gc::testdata::MakeCatalog();
  struct Case {
    int opt1, opt2;
    bool reduced;
  } cases[] = {{0, 0, false}, {1, 0, true}, {0, 1, false}, {2, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.opt1 << " " << c.opt2);
    // Shear (DIN 1045-1 10.3.4 (73)): at 150 kN the 30 x 60 beam needs no
    // steep strut, so cot θ reaches its upper bound: 3.0, or 1.75 with the
    // reduced strut angle.
    gc::CDesignSession shear(db);
    gc::MemoryRecordStream rs(RecordWithOptionWords(1, c.opt1, c.opt2));
    ASSERT_EQ(gc::testdata::RunCheck(shear, rs, 2, 0.0, 50.0, 150.0).run, gc::DesignStatus::Ok);
    EXPECT_EQ(shear.cBem.m_reducedStrut, c.reduced);
    EXPECT_NEAR(shear.cBem.ShearResults(1)[1], c.reduced ? 1.75 : 3.0, 1e-12);

    // The alternative crack routine (option 1) has no tables for wk = 0.4 mm
    // with the reduced strut angle: the check leaves no record; without it
    // the bottom face (slot 3 = 0 + 0.1) is checked.
    gc::CDesignSession crack(db);
    crack.cBem.m_crackClass = 2;
    gc::MemoryRecordStream rc(RecordWithOptionWords(1, c.opt1, c.opt2));
    gc::testdata::RunCheck(crack, rc, 5, 0.0, 100.0, 0.0, 1);
    const auto& r = crack.cBem.CrackResults(1);
    EXPECT_DOUBLE_EQ(r[3], c.reduced ? 0.0 : 0.1);
    if (!c.reduced) {
      EXPECT_GT(r[0], 100.0);
    }
  }
}

TEST(CrackWidth, LimitDiametersOfThePublishedTables) {
  // The correction factor is made 1, so the limit diameter is the table's ds*:
  // EC2 (7.6N) kc·hcr/(2(h−d))·fct,eff/2.9 = 0.4·0.30/(2·0.06)·1 = 1; DIN 1045-1
  // and the German annex max(fct,eff/fct,0, kc·k·hcr/(4(h−d))·fct,eff/fct,0) = 1.
  // ds* of EN 1992-1-1 Table 7.2N, DIN 1045-1 Table 20 and DIN EN 1992-1-1/NA
  // Table 7.2DE at σs = 160 … 360 (wk = 0.2 up to 280, where its spacings end).
  struct Case {
    int code;
    int cls;
    double sigma, ds;
  } cases[] = {
      {2, 0, 160, 25}, {2, 0, 200, 16}, {2, 0, 240, 12}, {2, 0, 280, 8},  {2, 1, 160, 32},  {2, 1, 200, 25},
      {2, 1, 240, 16}, {2, 1, 320, 10}, {2, 1, 360, 8},  {2, 2, 160, 40}, {2, 2, 200, 32},  {2, 2, 280, 16},
      {2, 2, 360, 10}, {2, 1, 180, 28.5},  // halfway between 32 and 25
      {12, 1, 160, 32}, {13, 2, 160, 40},  // the annexes of France and Great Britain keep Table 7.2N
      {1, 0, 160, 28}, {1, 1, 200, 28}, {1, 2, 240, 25}, {1, 2, 360, 11},
      {11, 0, 160, 27}, {11, 1, 200, 26}, {11, 2, 280, 18}, {11, 1, 360, 8},
  };
  for (const Case& c : cases) {
    gc::CrackInput in = Section(c.code, c.sigma, c.cls);
    in.centroid[gc::kFaceBottom] = 0.06;
    in.fctEff = c.code == 1 ? 3.0 : 2.9;
    in.diameterMm[gc::kFaceBottom] = 4.0;  // passes by its diameter
    in.spacingMm[gc::kFaceBottom] = 50.0;
    gc::CrackRecord r;
    ASSERT_EQ(gc::CrackWidthCheck(in, r), 0) << c.code << " " << c.cls << " " << c.sigma;
    EXPECT_NEAR(r[6], c.ds, 1e-9) << "code " << c.code << ", wk class " << c.cls << ", σs " << c.sigma;
  }
}

TEST(CrackMinimum, LargeBarsReadTheFirstRowOfTable72N) {
  // EN 1992-1-1 (7.1), kc = 0.4, k = 0.79, fct,eff = 2.9, Act = 0.09 m²; σs where
  // Table 7.2N reaches the bar diameter (ds* = ds for fct,eff = 2.9):
  //   wk 0.3: Ø28 → 160 + 40·(32 − 28)/(32 − 25) = 182.857; Ø25 → 200
  //   wk 0.4: Ø28 → 200 + 40·(32 − 28)/(32 − 20) = 213.333 (unchanged by the first row)
  //   wk 0.2: Ø20 → 160 + 40·(25 − 20)/(25 − 16) = 182.222
  struct Case {
    int cls, bar;
    double sigma;
  } cases[] = {{1, 8, 160.0 + 40.0 * 4.0 / 7.0}, {1, 7, 200.0}, {2, 8, 200.0 + 40.0 * 4.0 / 12.0},
               {0, 6, 160.0 + 40.0 * 5.0 / 9.0}};
  const double base = 0.4 * 0.79 * 2.9 * 0.09 * 1e4;
  for (const Case& c : cases) {
    gc::CrackMinimumInput in;
    in.code = 2;
    in.crackClass = c.cls;
    in.Ac = 0.18;
    in.h = 0.6;
    in.fctEff = 2.9;
    in.act[0] = in.act[1] = 0.09;
    double out[2][gc::kCrackDiameters];
    ASSERT_EQ(gc::CrackMinimumReinforcement(in, out), 0);
    EXPECT_NEAR(out[0][c.bar], base / c.sigma, 1e-6) << "wk class " << c.cls << ", Ø" << gc::kCrackDiameterMm[c.bar];
  }
}
