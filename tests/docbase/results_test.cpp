// Result curves: the reader on good and malformed trees, extremes, thinning,
// splitting at zero, writing and copying.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "docbase/results/result.h"
#include "tests/docbase/position_support.h"

namespace {

using grum::test::CTestPosition;
using grum::test::PositionTest;
using Floats = std::vector<float>;

void SetFloats(RElem e, const char* name, const Floats& v) {
  const auto bytes = PackFloats(v);
  RIDOZ_SetBinData(e, name, bytes.size(), bytes.data());
}

void SetInts(RElem e, const char* name, const std::vector<std::int32_t>& v) {
  const auto bytes = PackInts(v);
  RIDOZ_SetBinData(e, name, bytes.size(), bytes.data());
}

// A curve element with its attributes in the order given.
RElem AddCurve(RElem parent, const std::string& title, int type, const Floats& data, int stride) {
  const RElem e = RIDOZ_AddChildElement(parent, "kurve");
  RIDOZ_SetString(e, "title", title);
  RIDOZ_SetInt(e, "type", type);
  RIDOZ_SetInt(e, "dataLength", static_cast<int>(data.size()) / stride);
  SetFloats(e, "data", data);
  return e;
}

using ResultsTest = PositionTest;

TEST_F(ResultsTest, ReaderTakesCurvesGroupsAndPaths) {
  const RDoc d = NewDoc();
  const RElem result = RIDOZ_AddChildElement(RIDOZ_GetRootElement(d), "result");
  RIDOZ_SetString(result, "message", "gerechnet");
  RIDOZ_SetInt(result, "nNode", 3);
  const RElem group = RIDOZ_AddChildElement(result, "G");
  RIDOZ_SetString(group, "title", "G");
  const RElem w = AddCurve(group, "W", 0, {0, 3, 1, 5, 2, 4}, 2);
  RIDOZ_SetString(w, "unit", "-");
  RIDOZ_SetInt(w, "resType", 2);
  RIDOZ_AddChildElement(w, "kind");  // children of a curve are not read
  AddCurve(RIDOZ_FindFirstChild(w, "kind"), "versteckt", 0, {0, 1}, 2);
  // Attributes in another order: "data" before "dataLength", "type" last.
  const RElem m = RIDOZ_AddChildElement(result, "M");
  SetFloats(m, "data", {0, 1, 2, 1.5f, 3, 2.5f, 4, 0, 0});
  RIDOZ_SetInt(m, "dataLength", 3);
  RIDOZ_SetString(m, "title", "Moment");
  RIDOZ_SetString(m, "unit", "kNm");
  RIDOZ_SetInt(m, "nDigits", 4);
  RIDOZ_SetInt(m, "lkNr", 7);
  RIDOZ_SetInt(m, "resType", 1);
  RIDOZ_SetInt(m, "type", 2);
  // Type -1 leaves the element and its subtree out.
  const RElem off = RIDOZ_AddChildElement(result, "aus");
  RIDOZ_SetInt(off, "type", -1);
  AddCurve(off, "nie", 0, {0, 1}, 2);

  CTestPosition p;
  p.ReadResults(d);
  EXPECT_EQ(p.calcMessage, "gerechnet");
  ASSERT_EQ(p.results.size(), 2u);
  const CBaseData::CResult& a = p.results[0];
  EXPECT_EQ(a.path, "G\\W");
  EXPECT_EQ(a.unit, "");
  EXPECT_EQ(a.nDigits, 2) << "without the attribute";
  EXPECT_EQ(a.bPerNode, 1);
  EXPECT_EQ(a.values, (Floats{0, 3, 1, 5, 2, 4}));
  // 3, 5, 4: all positive, so min is pulled to 0; max 5 at the second point.
  EXPECT_EQ(a.minValue, 0.0f);
  EXPECT_EQ(a.maxValue, 5.0f);
  EXPECT_EQ(a.xAtMax, 1.0f);
  EXPECT_EQ(a.extremePositions, (Floats{0, 1}));

  const CBaseData::CResult& b = p.results[1];
  EXPECT_EQ(b.path, "Moment");
  EXPECT_EQ(b.type, 2);
  EXPECT_EQ(b.nDigits, 4);
  EXPECT_EQ(b.lkNr, 7);
  EXPECT_EQ(b.bPerNode, 1);
  // Triples (0, 1, 2), (1.5, 3, 2.5), (4, 0, 0): both values count, so
  // min 0 at x 4 and max 3 (a value 1) at x 1.5.
  EXPECT_EQ(b.minValue, 0.0f);
  EXPECT_EQ(b.xAtMin, 4.0f);
  EXPECT_EQ(b.maxValue, 3.0f);
  EXPECT_EQ(b.xAtMax, 1.5f);
  EXPECT_EQ(messages_.count(), 0u);
}

TEST_F(ResultsTest, StrideFollowsTheType) {
  EXPECT_EQ(CResultCurve::StrideOf(0), 2);
  EXPECT_EQ(CResultCurve::StrideOf(1), 7);
  EXPECT_EQ(CResultCurve::StrideOf(2), 3);
  EXPECT_EQ(CResultCurve::StrideOf(3), 3);
  EXPECT_EQ(CResultCurve::StrideOf(4), 0);
  EXPECT_EQ(CResultCurve::StrideOf(-1), 0);

  const RDoc d = NewDoc();
  const RElem result = RIDOZ_AddChildElement(RIDOZ_GetRootElement(d), "result");
  AddCurve(result, "sieben", 1, Floats(14, 1.0f), 7);
  AddCurve(result, "drei", 3, {0, 2, -1, 1, 4, 1}, 3);
  CTestPosition p;
  p.ReadResults(d);
  ASSERT_EQ(p.results.size(), 2u);
  EXPECT_EQ(p.results[0].PointCount(), 2u);
  EXPECT_EQ(p.results[1].PointCount(), 2u);
  EXPECT_EQ(p.results[1].minValue, -1.0f);
  EXPECT_EQ(p.results[1].maxValue, 4.0f);
}

// Each malformed curve is skipped with a line in one message; the good ones are read.
TEST_F(ResultsTest, MalformedCurvesAreSkippedWithAWarning) {
  const RDoc d = NewDoc();
  const RElem result = RIDOZ_AddChildElement(RIDOZ_GetRootElement(d), "result");
  AddCurve(result, "gut", 0, {0, 1, 1, 2}, 2);
  const RElem shortData = AddCurve(result, "zu kurz", 0, {0, 1, 1, 2}, 2);
  RIDOZ_SetInt(shortData, "dataLength", 3);
  const RElem huge = AddCurve(result, "riesig", 0, {0, 1}, 2);
  RIDOZ_SetInt(huge, "dataLength", 2000000000);
  AddCurve(result, "Typ 5", 5, {0, 1, 2, 3}, 2);
  const RElem negative = AddCurve(result, "negativ", 0, {0, 1}, 2);
  RIDOZ_SetInt(negative, "dataLength", -1);
  const RElem badPoi = AddCurve(result, "poi", 0, {0, 1, 1, 2}, 2);
  SetInts(badPoi, "poi", {1, 0, 0});
  const RElem textData = RIDOZ_AddChildElement(result, "text");
  RIDOZ_SetString(textData, "title", "Text statt Binärdaten");
  RIDOZ_SetInt(textData, "dataLength", 1);
  RIDOZ_SetString(textData, "data", "1 2");
  const RElem poiOnly = RIDOZ_AddChildElement(result, "marken");
  RIDOZ_SetString(poiOnly, "title", "nur Marken");
  RIDOZ_SetInt(poiOnly, "dataLength", 2);
  SetInts(poiOnly, "poi", {0, 1});
  // Marks only, with a length far beyond them: nothing is allocated for the length.
  const RElem hugeMarks = RIDOZ_AddChildElement(result, "marken");
  RIDOZ_SetString(hugeMarks, "title", "Marken riesig");
  RIDOZ_SetInt(hugeMarks, "dataLength", 2000000000);
  SetInts(hugeMarks, "poi", {0, 1});
  AddCurve(result, "auch gut", 0, {0, -1, 2, -3}, 2);

  CTestPosition p;
  EXPECT_NO_THROW(p.ReadResults(d));
  ASSERT_EQ(p.results.size(), 3u);
  EXPECT_EQ(p.results[0].title, "gut");
  EXPECT_EQ(p.results[1].title, "nur Marken");
  EXPECT_EQ(p.results[1].values, Floats(4, 0.0f));
  EXPECT_EQ(p.results[1].poi, (std::vector<std::int32_t>{0, 1}));
  EXPECT_EQ(p.results[2].title, "auch gut");
  ASSERT_EQ(messages_.count(), 1u);
  const std::string text = messages_.texts()[0];
  for (const char* title : {"zu kurz", "riesig", "Typ 5", "negativ", "poi", "Text statt Binärdaten", "Marken riesig"})
    EXPECT_NE(text.find(std::string("'") + title + "'"), std::string::npos) << title << " in\n" << text;
  EXPECT_NE(text.find("'zu kurz' wird übersprungen: 'data' hat 16 Bytes statt 24"), std::string::npos) << text;
}

// Compressed curve data: the length each one declares is compared with what
// the curve needs before anything is inflated, and no stream is inflated past
// it. Three lying curves are skipped with their declared lengths named.
TEST_F(ResultsTest, CompressedDataAreCheckedAgainstTheCurveBeforeInflating) {
  const RDoc d = NewDoc();
  const RElem result = RIDOZ_AddChildElement(RIDOZ_GetRootElement(d), "result");
  const Floats good = {0, 1, 1, 3, 2, 2};  // no sign change: read as stored
  const RElem packed = AddCurve(result, "gepackt", 0, good, 2);
  const auto goodBytes = PackFloats(good);
  RIDOZ_SetBinData(packed, "data", goodBytes.size(), goodBytes.data(), 1);
  ASSERT_EQ(RIDOZ_GetString(packed, "data").rfind("zlib:24:", 0), 0u);

  // A text of the form "zlib:<claim>:" followed by the payload of `flagged`.
  auto relabel = [](RElem e, const std::string& claim) {
    const std::string text = RIDOZ_GetString(e, "data");
    const std::size_t colon = text.find(':', 5);
    RIDOZ_SetString(e, "data", "zlib:" + claim + text.substr(colon));
  };
  // A megabyte claimed by a kilobyte of noise.
  const RElem noise = AddCurve(result, "Rauschen", 0, Floats(10, 0.0f), 2);
  std::vector<unsigned char> junk(1100);
  for (std::size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<unsigned char>(i * 131 + 17);
  RIDOZ_SetBinData(noise, "data", junk.size(), junk.data(), 0);
  RIDOZ_SetString(noise, "data", "zlib:1048576:" + RIDOZ_GetString(noise, "data"));
  // A stream of 100,000 bytes that claims the 24 the curve needs.
  const RElem longer = AddCurve(result, "zu lang", 0, Floats(6, 0.0f), 2);
  const std::vector<unsigned char> zeros(100000, 0);
  RIDOZ_SetBinData(longer, "data", zeros.size(), zeros.data(), 1);
  relabel(longer, "24");
  // A real stream of 100,000 bytes for a curve of 24.
  const RElem bigger = AddCurve(result, "zu groß", 0, Floats(6, 0.0f), 2);
  RIDOZ_SetBinData(bigger, "data", zeros.size(), zeros.data(), 1);

  CTestPosition p;
  p.ReadResults(d);
  ASSERT_EQ(p.results.size(), 1u);
  EXPECT_EQ(p.results[0].title, "gepackt");
  EXPECT_EQ(p.results[0].values, good);
  ASSERT_EQ(messages_.count(), 1u);
  const std::string text = messages_.texts()[0];
  EXPECT_NE(text.find("'Rauschen' wird übersprungen: 'data' hat 1048576 Bytes statt 40"), std::string::npos) << text;
  EXPECT_NE(text.find("'zu lang' wird übersprungen: 'data' ist beschädigt"), std::string::npos) << text;
  EXPECT_NE(text.find("'zu groß' wird übersprungen: 'data' hat 100000 Bytes statt 24"), std::string::npos) << text;
}

TEST_F(ResultsTest, DeepTreesEndWithAWarning) {
  const RDoc d = NewDoc();
  RElem e = RIDOZ_AddChildElement(RIDOZ_GetRootElement(d), "result");
  for (int i = 0; i < 200; ++i) e = RIDOZ_AddChildElement(e, "g");
  AddCurve(e, "tief", 0, {0, 1}, 2);
  CTestPosition p;
  p.ReadResults(d);
  EXPECT_TRUE(p.results.empty());
  EXPECT_EQ(messages_.count(), 1u);
}

TEST(ResultCurve, ZeroInRange) {
  struct Case {
    Floats values;  // pairs
    float min, max;
  } cases[] = {
      {{0, 3, 1, 5, 2, 4}, 0, 5},         // all positive: min to 0
      {{0, -2, 1, 4}, -2, 4},             // zero inside: kept
      {{0, -2, 1, -5}, -5, 0},            // all negative: max to 0
      {{0, 0, 1, 0}, 0, 0},               // flat at zero
      {{0, 2, 1, 2.00005f}, 0, 2.00005f}, // flat (range below 0.0001) and positive
      {{0, -2, 1, -2.00005f}, -2.00005f, 0},
  };
  for (const Case& c : cases) {
    CResultCurve r;
    r.values = c.values;
    r.ComputeExtremes();
    EXPECT_EQ(r.minValue, c.min);
    EXPECT_EQ(r.maxValue, c.max);
  }
  // Equal extremes: the first point holding them wins; positions are appended per call.
  CResultCurve r;
  r.values = {0, 5, 1, 5, 2, -1, 3, -1};
  r.ComputeExtremes();
  r.ComputeExtremes();
  EXPECT_EQ(r.extremePositions, (Floats{2, 0, 2, 0}));
}

TEST(ResultCurve, ThinRemovesPointsOnTheLine) {
  // y = 2x at x = 0..4 with a kink at x = 5 (y = 0): only the ends of the
  // straight stretch and the kink stay.
  CResultCurve r;
  r.values = {0, 0, 1, 2, 2, 4, 3, 6, 4, 8, 5, 0};
  r.ComputeExtremes();
  r.Thin();
  EXPECT_EQ(r.values, (Floats{0, 0, 4, 8, 5, 0}));

  // A point of interest stays on the line.
  CResultCurve m;
  m.values = {0, 0, 1, 1, 2, 2};
  m.poi = {0, 1, 0};
  m.ComputeExtremes();
  m.Thin();
  EXPECT_EQ(m.values.size(), 6u);
  EXPECT_EQ(m.poi, (std::vector<std::int32_t>{0, 1, 0}));

  // Type 2: both values must lie on their lines.
  CResultCurve t;
  t.type = 2;
  t.values = {0, 0, 1, 1, 1, 1, 2, 2, 5};
  t.ComputeExtremes();
  t.Thin();
  EXPECT_EQ(t.values.size(), 9u) << "the second value bends";
  t.values = {0, 0, 1, 1, 1, 2, 2, 2, 3};
  t.Thin();
  EXPECT_EQ(t.values, (Floats{0, 0, 1, 2, 2, 3}));
}

TEST(ResultCurve, ThinGuardsItsDenominators) {
  // All x equal, all values equal: no division by zero, no NaN, nothing but
  // redundant middle points go.
  CResultCurve flat;
  flat.values = {1, 0, 1, 0, 1, 0};
  flat.ComputeExtremes();  // min = max = 0
  flat.Thin();
  EXPECT_EQ(flat.values, (Floats{1, 0, 1, 0}));
  // A jump (two points at one x, as in a shear curve) keeps both sides.
  CResultCurve jump;
  jump.values = {0, 1, 1, 1, 1, -1, 2, -1};
  jump.ComputeExtremes();
  jump.Thin();
  EXPECT_EQ(jump.values, (Floats{0, 1, 1, 1, 1, -1, 2, -1}));
  for (float v : jump.values) EXPECT_FALSE(std::isnan(v));
  // A spike at the jump is not on the vertical between its neighbours.
  CResultCurve spike;
  spike.values = {1, 0, 1, 5, 1, 1, 2, 1};
  spike.ComputeExtremes();
  spike.Thin();
  EXPECT_EQ(spike.values.size(), 8u);
}

TEST(ResultCurve, SplitAtZeroCrossings) {
  CResultCurve r;
  r.values = {0, 5, 2, -5};
  r.poi = {1, 1};
  r.SplitAtZeroCrossings();
  // Linear interpolation: x = 0 + 2 * 5 / 10 = 1.
  EXPECT_EQ(r.values, (Floats{0, 5, 1, 0, 2, -5}));
  EXPECT_EQ(r.poi, (std::vector<std::int32_t>{1, 0, 1}));

  CResultCurve small;
  small.values = {0, 0.00005f, 1, -3};
  small.SplitAtZeroCrossings();
  EXPECT_EQ(small.values.size(), 4u) << "a value within 0.0001 of zero is no change of sign";

  // A band (x, 1.0, 1.001) thinner than 1 % of its largest value collapses onto zero.
  CResultCurve band;
  band.type = 2;
  band.values = {0, 1.0f, 1.001f, 1, 1.0f, 1.001f};
  band.SplitAtZeroCrossings();
  EXPECT_EQ(band.values, (Floats{0, 0, 1.001f, 1, 0, 1.001f}));

  // A mark naming the value that collapses onto zero names the other one:
  // the envelope of a single combination (both values alike) keeps its peak
  // labelled, not the zero.
  CResultCurve one;
  one.type = 2;
  one.values = {0, 0, 0, 3, 1.285f, 1.285f, 4, -2, -2, 6, 0, 0};
  one.poi = {0, 2, 3, 0};
  one.SplitAtZeroCrossings();
  EXPECT_EQ(one.values, (Floats{0, 0, 0, 3, 0, 1.285f, 4, -2, 0, 6, 0, 0}));
  EXPECT_EQ(one.poi, (std::vector<std::int32_t>{0, 3, 2, 0}));
}

TEST_F(ResultsTest, NegativeAreasAreSplitWhenRead) {
  const RDoc d = NewDoc();
  const RElem result = RIDOZ_AddChildElement(RIDOZ_GetRootElement(d), "result");
  AddCurve(result, "Q", 0, {0, 5, 2, -5}, 2);  // resType missing: -1
  const RElem kept = AddCurve(result, "V", 0, {0, 5, 2, -5}, 2);
  RIDOZ_SetInt(kept, "resType", 0);
  CTestPosition p;
  p.ReadResults(d);
  ASSERT_EQ(p.results.size(), 2u);
  EXPECT_EQ(p.results[0].values.size(), 6u);
  EXPECT_EQ(p.results[1].values.size(), 4u);
}

TEST_F(ResultsTest, WrittenCurvesReadBack) {
  CResultCurve c;
  c.type = 0;
  c.title = "M y";
  c.path = "Schnittgrößen\\LK 1\\M y";
  c.unit = "kNm";
  c.nDigits = 3;
  c.resType = 0;
  c.lkNr = 1;
  c.bAbsolut = 1;
  c.values = {0, -1.5f, 2.5f, 3.25f, 5, 0};
  c.poi = {0, 1, 0};
  CResultCurve other = c;
  other.title = "M_y";  // the same element name, a different title
  other.path = "Schnittgrößen\\LK 1\\M_y";
  other.values = {0, 1, 1, 2};
  other.poi.clear();
  CResultCurve bad;
  bad.type = 4;

  const RDoc d = NewDoc();
  const RElem result = RIDOZ_AddChildElement(RIDOZ_GetRootElement(d), "result");
  ASSERT_TRUE(c.WriteXml(result));
  ASSERT_TRUE(other.WriteXml(result));
  EXPECT_FALSE(bad.WriteXml(result));
  const std::string once = RIDOZ_SaveDocToString(d);
  ASSERT_TRUE(c.WriteXml(result));
  EXPECT_EQ(RIDOZ_SaveDocToString(d), once) << "writing again replaces in place";

  CTestPosition p;
  p.ReadResults(d);
  ASSERT_EQ(p.results.size(), 2u);
  const CBaseData::CResult& r = p.results[0];
  EXPECT_EQ(r.path, c.path);
  EXPECT_EQ(r.values, c.values);
  EXPECT_EQ(r.poi, c.poi);
  EXPECT_EQ(r.unit, "kNm");
  EXPECT_EQ(r.nDigits, 3);
  EXPECT_EQ(r.lkNr, 1);
  EXPECT_EQ(r.bAbsolut, 1);
  EXPECT_EQ(r.minValue, -1.5f);
  EXPECT_EQ(r.maxValue, 3.25f);
  EXPECT_EQ(p.results[1].path, other.path);
  EXPECT_EQ(p.results[1].values, other.values);
}

TEST(ResultCurve, CopyLeavesTheRangeMoveKeepsIt) {
  CResultCurve a;
  a.values = {0, 1};
  a.title = "T";
  a.offset = 2.5f;
  a.gridLineCount = 8;
  a.ExtendRange(-3);
  a.ExtendRange(4);
  EXPECT_EQ(a.rangeMin, -3.0f);
  EXPECT_EQ(a.rangeMax, 4.0f);
  CResultCurve b(a);
  EXPECT_EQ(b.values, a.values);
  EXPECT_EQ(b.offset, 2.5f);
  EXPECT_EQ(b.gridLineCount, 8);
  EXPECT_EQ(b.rangeMin, 0.0f);
  EXPECT_EQ(b.rangeMax, 0.0f);
  CResultCurve c;
  c.ExtendRange(9);
  c = a;
  EXPECT_EQ(c.rangeMax, 9.0f) << "assignment keeps the target's own range";
  std::vector<CResultCurve> many;
  for (int i = 0; i < 20; ++i) many.push_back(a);
  for (auto& m : many) m.ExtendRange(7);
  many.reserve(1000);  // growing the array must not lose a curve's range
  EXPECT_EQ(many[0].rangeMax, 7.0f);
}

}  // namespace
