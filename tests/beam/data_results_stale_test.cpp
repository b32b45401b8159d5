// Stored results that no longer fit the input are stale, not damaged: a
// block of the combination envelope sized for another number of
// combinations, or none at all, after the input changed since the
// calculation. Bytes that cannot be these results whatever the input are
// damaged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "beam/calc/calculation.h"
#include "beam/data/envelope.h"
#include "tests/beam/data_test_util.h"

namespace grum::beam::testing {
namespace {

class ResultsStale : public DataTest {};

TEST_F(ResultsStale, OnlyBytesThatCannotBeTheseResultsAreDamaged) {
  enum Block { kWholeForOther, kCut, kMissing };
  struct Case {
    const char* name;
    Block block;
    bool inputChanged;
    bool stale, damaged;
  };
  const Case cases[] = {
      {"block of 10 combinations, combinations changed since", kWholeForOther, true, true, false},
      {"block of 10 combinations, input as calculated", kWholeForOther, false, false, true},
      {"block cut, combinations changed since", kCut, true, false, true},
      {"block cut, input as calculated", kCut, false, false, true},
      {"no block, combinations changed since", kMissing, true, true, false},
      {"no block, input as calculated", kMissing, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RDoc doc = Track(RIDOZ_OpenDoc(grum::test::SourcePath("examples/zweifeldtraeger.tkx")));
    ASSERT_NE(doc, 0u);
    ASSERT_EQ(RunCalculation(doc), CalcOutcomeKind::Done);
    {
      CGrumData calculated;
      calculated.doc = doc;
      calculated.ReadFromDoc(doc);
      ASSERT_FALSE(calculated.StoredResultsDamaged());
      ASSERT_FALSE(calculated.StoredResultsStale());
      ASSERT_EQ(calculated.maxLK, 16);
      calculated.StoreInputFingerprint();
    }
    const RElem root = RIDOZ_GetRootElement(doc);
    const RElem ed = RIDOZ_FindFirstChild(RIDOZ_FindFirstChild(root, "result"), "Ergebnisdaten");
    ASSERT_NE(ed, 0u);
    // Two fields of 10 parts: 40 section points; the stored block holds
    // (40 + 5) points x (16 + 2) rows x 25 components.
    const std::size_t stored = RIDOZ_GetBinDataLength(ed, "Ergebnis");
    ASSERT_EQ(stored, std::size_t{45} * 18 * 25 * sizeof(double));
    std::vector<unsigned char> bytes(stored);
    RIDOZ_GetBinData(ed, "Ergebnis", bytes.data(), stored);
    if (c.block == kWholeForOther) bytes.resize(std::size_t{45} * 12 * 25 * sizeof(double));
    if (c.block == kCut) bytes.resize(stored - 1000);
    if (c.block == kMissing) RIDOZ_DeleteAttr(ed, "Ergebnis");
    else RIDOZ_SetBinData(ed, "Ergebnis", bytes.size(), bytes.data(), 0);
    // The input changed since the calculation (the normal force here).
    if (c.inputChanged) RIDOZ_SetInt(RIDOZ_FindFirstChild(RIDOZ_FindFirstChild(root, "input"), "system"), "NormalKraft", 5);

    grum::test::RecordMessages seen;
    CGrumData read;
    read.doc = doc;
    read.ReadFromDoc(doc);
    EXPECT_EQ(read.StoredResultsStale(), c.stale);
    EXPECT_EQ(read.StoredResultsDamaged(), c.damaged);
    EXPECT_TRUE(read.envelope.empty());
    EXPECT_TRUE(read.IsCalculationNeeded());
    // Only damage is worth a message: stale results are simply calculated anew.
    EXPECT_EQ(seen.count(), c.damaged ? 1u : 0u) << ::testing::PrintToString(seen.texts());
  }
}

}  // namespace
}  // namespace grum::beam::testing
