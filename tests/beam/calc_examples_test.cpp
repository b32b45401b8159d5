#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// Every shipped example balances each of its load cases as stored: the
// loads of the load case equal the support reactions plus the soil pressure
// integrated over the bedded parts (pressure times bedding width; w between
// the part ends as the cubic of w and w' = -phi, the part's bedding the mean
// of its ends, an end lifted off the soil carrying none), to 1e-6.
TEST_F(CalcExamples, EveryExampleBalancesEachLoadCase) {
  for (const Example& ex : Examples()) {
    SCOPED_TRACE(ex.file);
    CGrumData g;
    ASSERT_TRUE(ReadPosition(grum::test::SourcePath("examples/" + ex.file), g));
    ASSERT_EQ(CalculateData(g), CalcOutcomeKind::Done);
    ASSERT_GE(g.maxLF, 1);
    double ks = 0.0, width = 0.0;
    for (const CBettung::Bett_Struct& b : g.Bettung.Abschnitte) {
      ASSERT_EQ(b.StartPos, 0);  // one section over the whole beam in the examples
      ks = b.Bettungsziffer.GetValue();
      width = b.Bettungsbreite.GetValue() / 100.0;
    }
    for (int lc = 1; lc <= g.maxLF; ++lc) {
      SCOPED_TRACE(lc);
      double loads = 0.0, magnitude = 0.0;
      for (const CLoad& l : g.Lasten) {
        if (l.lc != lc) continue;
        double v = 0.0;
        if (l.ltype == 10) v = l.val0.GetValue();
        else if (l.ltype == 0) v = l.val0.GetValue() * l.length.GetValue();
        else if (l.ltype == 1) v = 0.5 * (l.val0.GetValue() + l.val1.GetValue()) * l.length.GetValue();
        else ADD_FAILURE() << "load type " << l.ltype << " not summed here";
        loads += v;
        magnitude += std::fabs(v);
      }
      double reactions = 0.0;
      for (const CGrumData::CLFErgLager& r : g.ErgLager)
        if (r.Lastfall == lc) reactions += r.Az;
      double soil = 0.0;
      for (const CGrumData::CLFErgSchnitt& r : g.ErgSchnitt) {
        if (r.Lastfall != lc || ks == 0.0) continue;
        const double l = r.Koore - r.Koora;
        auto k = [&](double pressure, double w) { return pressure == 0.0 && w != 0.0 ? 0.0 : ks * width; };
        const double kMean = 0.5 * (k(r.Pressa, r.wa) + k(r.Presse, r.we));
        soil += kMean * (0.5 * l * (r.wa + r.we) + l * l / 12.0 * (r.Phie - r.Phia));
      }
      EXPECT_GT(magnitude, 0.0);
      EXPECT_NEAR(reactions + soil, loads, 1e-6 * magnitude) << "reactions " << reactions << ", soil " << soil;
      if (ks > 0.0) {
        EXPECT_NEAR(soil, loads, 1e-6 * magnitude) << "the soil alone carries the foundation beam";
      }
    }
  }
  EXPECT_EQ(messages_.count(), 0u) << ::testing::PrintToString(messages_.texts());
}

// The system page holds the start support horizontally (cx = -1) when it
// stores its table; a file saved without that edit keeps cx = 0. The plane
// beam takes only cz and cmy, so both give the same results to the bit.
TEST_F(CalcExamples, TheStartSupportsHorizontalHoldChangesNoResult) {
  for (const Example& ex : Examples()) {
    SCOPED_TRACE(ex.file);
    CGrumData free, held;
    ex.build(free);
    ex.build(held);
    free.Lager[0].cx = 0.0;
    held.Lager[0].cx = -1.0;
    ASSERT_EQ(CalculateData(free), CalcOutcomeKind::Done);
    ASSERT_EQ(CalculateData(held), CalcOutcomeKind::Done);
    EXPECT_TRUE(free.ErgSchnitt == held.ErgSchnitt);
    EXPECT_TRUE(free.ErgLager == held.ErgLager);
    const auto a = free.envelope.Values(), b = held.envelope.Values();
    EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end()));
  }
}

}  // namespace
}  // namespace grum::beam::testing
