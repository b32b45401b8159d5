#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "beam/calc/calculation.h"
#include "tests/beam/calc_examples.h"
#include "tests/beam/data_test_util.h"

namespace grum::beam::testing {
namespace {

class CalcExamples : public DataTest {};

// The shipped examples are the positions built here: each one reads back
// with its fields, load cases and generated combinations, and calculates.
// GRUM_WRITE_EXAMPLES=<folder> writes them anew.
TEST_F(CalcExamples, ShippedExamplesAreValidPositionsThatCalculate) {
  const char* writeTo = std::getenv("GRUM_WRITE_EXAMPLES");
  for (const Example& ex : Examples()) {
    SCOPED_TRACE(ex.file);
    CGrumData built;
    ex.build(built);
    ASSERT_GT(built.maxLK, 0) << "combinations generated";
    if (writeTo != nullptr && *writeTo != '\0') {
      const RDoc d = ToDocument(built);
      ASSERT_TRUE(RIDOZ_SaveDocAs(d, std::string(writeTo) + "/" + ex.file));
      RIDOZ_CloseDoc(d);
    }
    CGrumData shipped;
    ASSERT_TRUE(ReadPosition(grum::test::SourcePath("examples/" + ex.file), shipped));
    EXPECT_EQ(shipped.FieldCount(), built.FieldCount());
    EXPECT_EQ(shipped.maxLF, built.maxLF);
    EXPECT_EQ(shipped.maxLK, built.maxLK);
    EXPECT_EQ(shipped.Lasten.size(), built.Lasten.size());
    // The same input, not only the same counts.
    EXPECT_EQ(shipped.FeldLaengen, built.FeldLaengen);
    EXPECT_TRUE(shipped.Querschnitte == built.Querschnitte);
    EXPECT_TRUE(shipped.Lager == built.Lager);
    EXPECT_TRUE(shipped.Lasten == built.Lasten);
    EXPECT_TRUE(shipped.Bettung == built.Bettung);
    EXPECT_EQ(CalculateData(shipped), CalcOutcomeKind::Done);
    EXPECT_FALSE(shipped.envelope.empty());
  }
  EXPECT_EQ(messages_.count(), 0u) << ::testing::PrintToString(messages_.texts());
}

}  // namespace
}  // namespace grum::beam::testing
