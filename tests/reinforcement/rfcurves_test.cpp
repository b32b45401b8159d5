// Required curves from result elements and provided curves written back.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "docbase/results/result.h"
#include "reinforcement/rfdata.h"
#include "tests/reinforcement/rf_support.h"
#include "tests/support/testsupport.h"

using rftest::C;

namespace {

class RfCurves : public ::testing::Test {
 protected:
  void SetUp() override { doc_ = RIDOZ_CreateDoc("position"); }
  void TearDown() override { RIDOZ_CloseDoc(doc_); }

  // A result element at `path` with `type` and the floats of `values`.
  RElem Result(const std::string& path, int type, const std::vector<float>& values, int stride, int n = -1) {
    RIDOZ_SetStringByPath(doc_, path, "title", "t");
    const RElem e = RIDOZ_GetHandleByPath(doc_, path);
    RIDOZ_SetInt(e, "type", type);
    RIDOZ_SetInt(e, "dataLength", n >= 0 ? n : static_cast<int>(values.size()) / stride);
    const auto bytes = PackFloats(values);
    RIDOZ_SetBinData(e, "data", bytes.size(), bytes.data(), 0);
    return e;
  }

  RDoc doc_ = 0;
  grum::test::RecordMessages messages_;
};

}  // namespace

TEST_F(RfCurves, PairsOfTypeZeroBecomeTheCurve) {
  Result("result\\temp\\As", 0, {0.0f, 1.5f, 2.5f, 3.25f, 5.0f, 0.0f}, 2);
  CRFData::Curve c = C({9, 9});
  EXPECT_TRUE(CRFData::ReadCurve(doc_, "result\\temp\\As", c));
  EXPECT_EQ(c, C({0.0, 1.5, 2.5, 3.25, 5.0, 0.0}));
}

TEST_F(RfCurves, OtherTypeLeavesTheCurveAndMissingElementEmptiesIt) {
  Result("result\\band", 2, {0, 1, 2, 5, 3, 4}, 3);
  CRFData::Curve c = C({1, 2});
  EXPECT_FALSE(CRFData::ReadCurve(doc_, "result\\band", c));
  EXPECT_EQ(c, C({1, 2}));
  EXPECT_FALSE(CRFData::ReadCurve(doc_, "result\\nothing", c));
  EXPECT_TRUE(c.empty());
  c = C({1, 2});
  EXPECT_FALSE(CRFData::ReadCurve(doc_, "", c));
  EXPECT_TRUE(c.empty());
}

TEST_F(RfCurves, CombinedPairsSplitBySign) {
  // -3.0 at x = 1 is hogging (top), 2.5 at x = 4 sagging (bottom).
  Result("result\\temp\\Biegebewehrung", 0, {1.0f, -3.0f, 4.0f, 2.5f}, 2);
  CRFData::Curve top, bottom;
  EXPECT_TRUE(CRFData::ReadTopBottomCurve(doc_, "result\\temp\\Biegebewehrung", top, bottom));
  EXPECT_EQ(top, C({1, 3.0, 4, 0}));
  EXPECT_EQ(bottom, C({1, 0, 4, 2.5}));
}

TEST_F(RfCurves, CombinedTriplesGiveAbsoluteTopAndBottom) {
  Result("result\\temp\\Biegebewehrung", 2, {0.0f, -1.5f, 2.0f, 5.0f, 3.0f, -4.0f}, 3);
  CRFData::Curve top, bottom;
  EXPECT_TRUE(CRFData::ReadTopBottomCurve(doc_, "result\\temp\\Biegebewehrung", top, bottom));
  EXPECT_EQ(top, C({0, 1.5, 5, 3.0}));
  EXPECT_EQ(bottom, C({0, 2.0, 5, 4.0}));
}

TEST_F(RfCurves, ReadRequiredAreasFollowsThePaths) {
  Result("result\\temp\\Biegebewehrung", 2, {0.0f, 1.0f, 2.0f, 6.0f, 3.0f, 4.0f}, 3);
  Result("result\\temp\\Schubbewehrung", 0, {0.0f, 5.0f, 6.0f, 2.0f}, 2);
  Result("result\\temp\\oben", 0, {0.0f, 7.0f}, 2);
  Result("result\\temp\\sym", 0, {0.0f, 8.0f}, 2);

  CRFData combined;
  combined.pathReqTopBotAS = "result\\temp\\Biegebewehrung";
  combined.pathReqSymAS = "result\\temp\\sym";  // not read while a combined path is set
  combined.pathReqShearAS = "result\\temp\\Schubbewehrung";
  combined.ReadRequiredAreas(doc_);
  EXPECT_EQ(combined.reqTopAS, C({0, 1, 6, 3}));
  EXPECT_EQ(combined.reqBotAS, C({0, 2, 6, 4}));
  EXPECT_TRUE(combined.reqSymAS.empty());
  EXPECT_EQ(combined.reqShearAS, C({0, 5, 6, 2}));

  CRFData separate;
  separate.pathReqTopAS = "result\\temp\\oben";
  separate.pathReqTopBotAS = "result\\temp\\Biegebewehrung";  // separate paths win
  separate.ReadRequiredAreas(doc_);
  EXPECT_EQ(separate.reqTopAS, C({0, 7}));
  EXPECT_TRUE(separate.reqBotAS.empty());  // its path is empty

  CRFData sym;
  sym.pathReqSymAS = "result\\temp\\sym";
  sym.ReadRequiredAreas(doc_);
  EXPECT_EQ(sym.reqSymAS, C({0, 8}));
  EXPECT_TRUE(sym.reqShearAS.empty());
}

TEST_F(RfCurves, ProvidedCurveIsWrittenAsTypeZeroResult) {
  const CRFData::Curve curve = C({0.0, 4.5, 2.5, 6.25, 5.0, 1.0});
  ASSERT_TRUE(CRFData::WriteProvidedCurve(doc_, "unused", "result\\temp\\Biegebewehrung_unten_vorhanden",
                                          "Biegebewehrung (Unten vorhanden)", curve));
  const RElem e = RIDOZ_GetHandleByPath(doc_, "result\\temp\\Biegebewehrung_unten_vorhanden");
  ASSERT_NE(e, 0u);
  EXPECT_EQ(RIDOZ_GetString(e, "title"), "Biegebewehrung (Unten vorhanden)");
  EXPECT_EQ(RIDOZ_GetInt(e, "bAbsolut"), 1);
  EXPECT_EQ(RIDOZ_GetInt(e, "type"), 0);
  EXPECT_EQ(RIDOZ_GetInt(e, "dataLength"), 3);
  EXPECT_EQ(RIDOZ_GetString(e, "unit"), "cm²");
  EXPECT_EQ(RIDOZ_GetBinDataLength(e, "data"), 24u);  // 3 points x 2 floats x 4 bytes
  EXPECT_EQ(RIDOZ_GetString(e, "data").rfind("zlib:", 0), 0u);  // stored compressed

  // The result tree reads it as a curve, and so does the reinforcement.
  CResultCurve rc;
  std::string warning;
  EXPECT_EQ(ReadResultElement(e, "", 0, rc, warning), ResultElementKind::kCurve) << warning;
  CRFData::Curve back;
  EXPECT_TRUE(CRFData::ReadCurve(doc_, "result\\temp\\Biegebewehrung_unten_vorhanden", back));
  EXPECT_EQ(back, curve);

  EXPECT_FALSE(CRFData::WriteProvidedCurve(doc_, "", "result\\leer", "t", {}));
  EXPECT_EQ(RIDOZ_GetHandleByPath(doc_, "result\\leer"), 0u);
}

TEST_F(RfCurves, ProvidedCurvesGoWhereTheirRequiredCurvesCameFrom) {
  CRFData data;
  data.pathReqTopBotAS = "result\\temp\\Biegebewehrung";
  data.pathExTopAS = "result\\temp\\oben_vorhanden";
  data.pathExBotAS = "result\\temp\\unten_vorhanden";
  data.pathExShearAS = "result\\temp\\schub_vorhanden";  // no required shear path: not written
  data.pathExSymAS = "result\\temp\\sym_vorhanden";      // never written
  data.titleExTopAS = "oben";
  data.exTopAS = C({0, 1});
  data.exBotAS = C({0, 2, 1, 2});
  data.exShearAS = C({0, 3});
  data.exSymAS = C({0, 4});
  data.WriteProvidedCurves(doc_);
  EXPECT_EQ(RIDOZ_GetIntByPath(doc_, "result\\temp\\oben_vorhanden", "dataLength", -1), 1);
  EXPECT_EQ(RIDOZ_GetStringByPath(doc_, "result\\temp\\oben_vorhanden", "title", ""), "oben");
  EXPECT_EQ(RIDOZ_GetIntByPath(doc_, "result\\temp\\unten_vorhanden", "dataLength", -1), 2);
  EXPECT_EQ(RIDOZ_GetHandleByPath(doc_, "result\\temp\\schub_vorhanden"), 0u);
  EXPECT_EQ(RIDOZ_GetHandleByPath(doc_, "result\\temp\\sym_vorhanden"), 0u);

  data.pathReqShearAS = "result\\temp\\Schubbewehrung";
  data.exBotAS.clear();  // an empty curve writes nothing, the old element stays
  data.WriteProvidedCurves(doc_);
  EXPECT_EQ(RIDOZ_GetIntByPath(doc_, "result\\temp\\schub_vorhanden", "dataLength", -1), 1);
  EXPECT_EQ(RIDOZ_GetIntByPath(doc_, "result\\temp\\unten_vorhanden", "dataLength", -1), 2);
}

TEST_F(RfCurves, DamagedDataIsReportedNotUsed) {
  // Five points declared, two stored.
  Result("result\\kurz", 0, {0.0f, 1.0f, 1.0f, 2.0f}, 2, 5);
  CRFData::Curve c = C({7, 7});
  EXPECT_FALSE(CRFData::ReadCurve(doc_, "result\\kurz", c));
  EXPECT_TRUE(c.empty());
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_NE(messages_.texts()[0].find("result\\kurz"), std::string::npos);

  // Numbers that are none read as 0.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  Result("result\\nan", 0, {0.0f, nan, 1.0f, inf}, 2);
  EXPECT_TRUE(CRFData::ReadCurve(doc_, "result\\nan", c));
  EXPECT_EQ(c, C({0, 0, 1, 0}));
  EXPECT_EQ(messages_.count(), 2u);
}

TEST_F(RfCurves, NaNMarksAPointThatCouldNotBeDesigned) {
  // NaN in a value is the design's "nicht bemessbar": 0 in the curve, its x
  // in the gaps, no damage message. NaN as a position is damage.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Result("result\\temp\\Biegebewehrung", 2, {0.0f, 1.0f, nan, 5.0f, nan, 4.0f}, 3);
  CRFData::Curve top, bottom;
  std::vector<double> topGaps = {9.0}, bottomGaps;
  EXPECT_TRUE(CRFData::ReadTopBottomCurve(doc_, "result\\temp\\Biegebewehrung", top, bottom, &topGaps, &bottomGaps));
  EXPECT_EQ(top, C({0, 1, 5, 0}));
  EXPECT_EQ(bottom, C({0, 0, 5, 4}));
  EXPECT_EQ(topGaps, std::vector<double>{5.0});
  EXPECT_EQ(bottomGaps, std::vector<double>{0.0});
  // A signed curve cannot tell the face of a NaN: both faces have the gap.
  Result("result\\signed", 0, {0.0f, -2.0f, 3.0f, nan}, 2);
  EXPECT_TRUE(CRFData::ReadTopBottomCurve(doc_, "result\\signed", top, bottom, &topGaps, &bottomGaps));
  EXPECT_EQ(top, C({0, 2, 3, 0}));
  EXPECT_EQ(bottom, C({0, 0, 3, 0}));
  EXPECT_EQ(topGaps, std::vector<double>{3.0});
  EXPECT_EQ(bottomGaps, std::vector<double>{3.0});
  EXPECT_EQ(messages_.count(), 0u);
  CRFData::Curve c;
  std::vector<double> gaps;
  Result("result\\x", 0, {nan, 1.0f}, 2);
  EXPECT_TRUE(CRFData::ReadCurve(doc_, "result\\x", c, &gaps));
  EXPECT_EQ(c, C({0, 1}));
  EXPECT_TRUE(gaps.empty());
  EXPECT_EQ(messages_.count(), 1u);

  // A symmetric layout serves both faces: it has the gaps of either.
  CRFData data;
  data.pathReqTopBotAS = "result\\temp\\Biegebewehrung";
  data.bSymetric = 1;
  data.ReadRequiredAreas(doc_);
  EXPECT_EQ(data.reqSymAS, C({0, 1, 5, 4}));
  EXPECT_EQ(data.gapSymAS, (std::vector<double>{5.0, 0.0}));
}

struct EnvelopeCase {
  CRFData::Curve a, b, envelope;
  const char* why;
};

class Envelope : public ::testing::TestWithParam<EnvelopeCase> {};

TEST_P(Envelope, LargerOfTheTwoFaces) {
  EXPECT_EQ(CRFData::EnvelopeCurve(GetParam().a, GetParam().b), GetParam().envelope) << GetParam().why;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Envelope,
    ::testing::Values(
        EnvelopeCase{C({0, 3, 4, 0, 8, 3}), C({0, 0, 4, 6, 8, 0}), C({0, 3, 4, 6, 8, 3}), "same positions"},
        EnvelopeCase{C({0, 3, 4, 0, 4, 1, 8, 3}), C({0, 0, 4, 6, 4, 2, 8, 0}), C({0, 3, 4, 6, 4, 2, 8, 3}),
                     "a jump at 4 kept"},
        // (0,2) (10,2) against (0,0) (5,6) (10,0): at 5 the flat 2 against 6.
        EnvelopeCase{C({0, 2, 10, 2}), C({0, 0, 5, 6, 10, 0}), C({0, 2, 5, 6, 10, 2}), "other positions"},
        // (0,1) (4,1) against (2,3) (8,3): each is 0 beyond its own ends.
        EnvelopeCase{C({0, 1, 4, 1}), C({2, 3, 8, 3}), C({0, 1, 2, 3, 4, 3, 8, 3}), "different ends"},
        EnvelopeCase{C({}), C({0, 1, 4, 1}), C({0, 1, 4, 1}), "one face only"},
        EnvelopeCase{C({}), C({}), C({}), "none"}));

TEST_F(RfCurves, SymmetricLayoutRequiresTheEnvelope) {
  // Combined curve (x, top, bottom): (0, -3, 0) (4, 0, 6) (8, -3, 0).
  Result("result\\temp\\Biegebewehrung", 2, {0, -3, 0, 4, 0, 6, 8, -3, 0}, 3);
  CRFData data;
  data.pathReqTopBotAS = "result\\temp\\Biegebewehrung";
  data.ReadRequiredAreas(doc_);
  EXPECT_TRUE(data.reqSymAS.empty());  // not symmetric: no such curve
  data.bSymetric = 1;
  data.ReadRequiredAreas(doc_);
  EXPECT_EQ(data.reqSymAS, C({0, 3, 4, 6, 8, 3}));
}

TEST_F(RfCurves, FabricProvidesItsAreaPerMetreTimesTheWidthOfItsFace) {
  // Two fields of 6 m: field 1 a T-section (web 30 cm, flange 120 cm on top),
  // field 2 a rectangle haunched from 30 to 50 cm wide. Q335A holds 3.35 cm²
  // per metre of width (DIN 488-4), so a fabric provides 3.35 · b cm²:
  //   bottom of field 1: web, 3.35 · 0.30 = 1.005
  //   top of field 1:    flange, 3.35 · 1.20 = 4.02
  //   bottom 6 .. 12:    narrowest width 0.30 at 6 m, 1.005
  //   bottom 9 .. 12:    the haunch at 9 m is 40 cm wide, 3.35 · 0.40 = 1.34
  //   top 4 .. 8:        narrowest is the rectangle at 6 m, 0.30 → 1.005
  //   symmetric 0 .. 6:  the narrower face, the web: 1.005
  RIDOZ_SetIntByPath(doc_, "input\\system", "nFields", 2);
  const RElem system = RIDOZ_GetHandleByPath(doc_, "input\\system");
  auto field = [&](int nr, double length, int type, int art, double b, double b1, double bf) {
    const RElem f = RIDOZ_AddChildElement(system, "field");
    RIDOZ_SetInt(f, "fieldNr", nr);
    RIDOZ_SetDouble(f, "length", length);
    const RElem q = RIDOZ_AddChildElement(f, "quer");
    RIDOZ_SetInt(q, "type", type);
    RIDOZ_SetInt(q, "art", art);
    RIDOZ_SetInt(q, "lage", 0);
    RIDOZ_SetDouble(q, "breite", b);
    RIDOZ_SetDouble(q, "breite1", b1);
    RIDOZ_SetDouble(q, "flanschbreite", bf);
    RIDOZ_SetDouble(q, "flanschbreite1", bf);
  };
  RIDOZ_SetInt(RIDOZ_AddChildElement(system, "field"), "fieldNr", -1);  // the start support
  field(0, 6.0, 1, 0, 30.0, 0.0, 120.0);
  field(1, 6.0, 0, 1, 30.0, 50.0, 150.0);
  // Combined (x, top, bottom) of a small requirement, so every fabric covers it.
  Result("result\\temp\\Biegebewehrung", 2, {0, -0.5f, 0.5f, 6, -0.5f, 0.5f, 12, -0.5f, 0.5f}, 3);

  struct Case {
    int face;  // 0 bottom, 1 top, 2 symmetric
    double xa, xe, provided;
  } cases[] = {{0, 0, 6, 1.005}, {1, 0, 6, 4.02}, {0, 6, 12, 1.005}, {0, 9, 12, 1.34}, {1, 4, 8, 1.005},
               {2, 0, 6, 1.005}};
  for (const Case& c : cases) {
    CRFData data;
    data.pathReqTopBotAS = "result\\temp\\Biegebewehrung";
    data.bSymetric = c.face == 2 ? 1 : 0;
    data.ReadRequiredAreas(doc_);
    auto& ranges = c.face == 0 ? data.botRanges : c.face == 1 ? data.topRanges : data.symRanges;
    ranges = {rftest::Mat(c.xa, c.xe, "Q335A")};
    data.Recompute();
    EXPECT_NEAR(ranges[0].provided, c.provided, 1e-9) << "face " << c.face << ", " << c.xa << " .. " << c.xe;
  }

  // Without the sections (a curve of its own) a fabric is taken per metre, as before.
  CRFData data;
  std::vector<CRFData::CRebarRange> ranges = {rftest::Mat(0, 6, "Q335A")};
  data.ChooseRebars(C({0, 0.5, 6, 0.5}), ranges, 0, 0, data.rebarBlacklist);
  EXPECT_NEAR(ranges[0].provided, 3.35, 1e-9);
}
