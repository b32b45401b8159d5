// Stored results read on demand, as the window's data reads them: the
// per-load-case records and the envelope stay in the document until they are
// asked for, and whatever reads them then gets what an immediate read gives;
// saves write the same document as with an immediate read.
#include <algorithm>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "beam/calc/calculation.h"
#include "tests/beam/calc_test_util.h"
#include "tests/beam/data_test_util.h"

namespace grum::beam::testing {
namespace {

class ResultsOnDemand : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    CGrumData g;
    MakeCalcBeam(g, {4.0, 4.0}, 30.0, 50.0, 2);
    g.BetonID = 3;
    SetLoadCases(g, {1, 2});
    AddLineLoad(g, 1, 0, 20.0, 0.0, 4.0);
    AddLineLoad(g, 1, 1, 20.0, 0.0, 4.0);
    AddLineLoad(g, 2, 1, 10.0, 0.0, 4.0);
    SetCombinations(g, {{"Ed", "1.35*(1)+1.50*(2)"}, {"Ed,perm", "1.00*(1)"}});
    ASSERT_EQ(CalculateData(g), CalcOutcomeKind::Done);
    ASSERT_FALSE(g.envelope.empty());
    calculated_ = Track(ToDocument(g));
    // As a position file holds it: once read and written back.
    CGrumData read;
    read.ReadFromDoc(calculated_);
    read.SaveToDoc(calculated_);
    text_ = RIDOZ_SaveDocToString(calculated_);
  }
  // A fresh copy of the calculated position's document.
  RDoc Copy() { return Parse(text_); }

  RDoc calculated_ = 0;
  std::string text_;
};

TEST_F(ResultsOnDemand, RecordsAndEnvelopeComeWhenAskedForAsAnImmediateReadGivesThem) {
  CGrumData now;
  now.ReadFromDoc(Copy());
  ASSERT_FALSE(now.ErgSchnitt.empty());
  ASSERT_FALSE(now.ErgLager.empty());
  ASSERT_FALSE(now.envelope.empty());

  CGrumData later;
  later.ReadResultsOnDemand(true);
  later.ReadFromDoc(Copy());
  EXPECT_TRUE(later.ErgSchnitt.empty());
  EXPECT_TRUE(later.ErgLager.empty());
  EXPECT_TRUE(later.envelope.empty());
  // What is read at once still is.
  EXPECT_EQ(later.Teil, now.Teil);
  EXPECT_EQ(later.StabLaengen, now.StabLaengen);
  EXPECT_EQ(later.Werto, now.Werto);
  EXPECT_FALSE(later.StoredResultsDamaged());

  // Combinations edited before the results are asked for do not change the
  // block that belongs to the stored results.
  later.maxLK = 7;
  later.EnsureResults();
  later.maxLK = now.maxLK;
  EXPECT_EQ(later.ErgSchnitt, now.ErgSchnitt);
  EXPECT_EQ(later.ErgLager, now.ErgLager);
  EXPECT_EQ(later.envelope.points, now.envelope.points);
  EXPECT_EQ(later.envelope.combinations, now.envelope.combinations);
  EXPECT_TRUE(std::ranges::equal(later.envelope.Values(), now.envelope.Values()));
  EXPECT_EQ(messages_.count(), 0u);

  // A result curve reads them itself: load case 1's support reactions and the
  // moment of combination 1 are those of the immediate read.
  CGrumData curve;
  curve.ReadResultsOnDemand(true);
  curve.ReadFromDoc(Copy());
  for (const int selection : {16, 1 * 10000 + 3}) {
    std::string a, b;
    now.BuildResultCurve(selection, a);
    curve.BuildResultCurve(selection, b);
    EXPECT_EQ(b, a);
    ASSERT_FALSE(now.KurveWerte.empty());
    EXPECT_EQ(curve.KurveWerte, now.KurveWerte) << selection;
    EXPECT_EQ(curve.KurveX, now.KurveX) << selection;
  }
}

TEST_F(ResultsOnDemand, SavesWriteWhatAnImmediateReadWrites) {
  // Back into the document it came from: unread, read, and with the one
  // switch the window changes.
  const RDoc eager = Copy();
  CGrumData now;
  now.ReadFromDoc(eager);
  now.SaveToDoc(eager);
  const std::string expected = RIDOZ_SaveDocToString(eager);
  ASSERT_EQ(expected, text_);  // a calculated position writes itself back unchanged

  const RDoc own = Copy();
  CGrumData later;
  later.ReadResultsOnDemand(true);
  later.ReadFromDoc(own);
  later.SaveToDoc(own);
  EXPECT_EQ(RIDOZ_SaveDocToString(own), expected);
  later.EnsureResults();
  later.SaveToDoc(own);
  EXPECT_EQ(RIDOZ_SaveDocToString(own), expected);
  now.ShowResRel = later.ShowResRel = 1;
  now.SaveToDoc(eager);
  later.SaveToDoc(own);
  EXPECT_EQ(RIDOZ_GetIntByPath(own, "result", "ShowResRel", 0), 1);
  EXPECT_EQ(RIDOZ_SaveDocToString(own), RIDOZ_SaveDocToString(eager));

  // Into another document the unread results are carried along.
  CGrumData other;
  other.ReadResultsOnDemand(true);
  other.ReadFromDoc(Copy());
  now.ShowResRel = 0;
  EXPECT_EQ(Saved(other), Saved(now));
  EXPECT_FALSE(other.ErgSchnitt.empty());
}

TEST_F(ResultsOnDemand, ResultsReadToBeLookedAtKeepTheCurvesStoredBesideThem) {
  // A provided-reinforcement curve, as the reinforcement stores it beside the
  // required ones; the results are then read, as a look at them reads them.
  const RDoc own = Copy();
  const RElem temp = RIDOZ_GetHandleByPath(own, "result\\temp");
  ASSERT_NE(temp, 0);
  const RElem provided = RIDOZ_AddChildElement(temp, "Biegebewehrung_oben_vorhanden");
  RIDOZ_SetString(provided, "title", "vorhanden");
  const std::string stored = RIDOZ_SaveDocToString(own);
  CGrumData later;
  later.ReadResultsOnDemand(true);
  later.ReadFromDoc(own);
  later.EnsureResults();
  std::string caption;
  later.BuildResultCurve(1 * 10000 + 3, caption);
  ASSERT_FALSE(later.KurveWerte.empty());
  later.SaveToDoc(own);
  EXPECT_NE(RIDOZ_GetHandleByPath(own, "result\\temp\\Biegebewehrung_oben_vorhanden"), 0);
  EXPECT_EQ(RIDOZ_SaveDocToString(own), stored);
}

TEST_F(ResultsOnDemand, StoredResultsWithAFaultAreReadAndReportedAtOnce) {
  // An envelope of another length than the parts and combinations ask for.
  const RDoc d = Copy();
  const RElem ed = RIDOZ_GetHandleByPath(d, "result\\Ergebnisdaten");
  std::vector<double> cut(RIDOZ_GetBinDataLength(ed, "Ergebnis") / 8 - 25, 1.0);
  ASSERT_TRUE(RIDOZ_SetBinData(ed, "Ergebnis", cut.size() * 8, cut.data(), 0));
  CGrumData later;
  later.ReadResultsOnDemand(true);
  later.ReadFromDoc(d);
  EXPECT_TRUE(later.StoredResultsDamaged());
  EXPECT_EQ(messages_.count(), 1u);
  EXPECT_TRUE(later.envelope.empty());
  // The records were read with it: nothing is left for later.
  EXPECT_FALSE(later.ErgSchnitt.empty());
  // The save writes the position without the faulty block, as it always did.
  later.SaveToDoc(d);
  EXPECT_FALSE(RIDOZ_HasAttr(RIDOZ_GetHandleByPath(d, "result\\Ergebnisdaten"), "Ergebnis"));
}

// The window's data writes its stored results once (they are packed in the
// document already); later saves leave them where they are, but never once
// the results changed in memory: an edited envelope value, a calculation on
// the data itself.
TEST_F(ResultsOnDemand, ResultsChangedInMemoryAreWrittenAndUnchangedOnesLeftAsTheyAre) {
  const RDoc own = Copy();
  CGrumData later;
  later.ReadResultsOnDemand(true);
  later.ReadFromDoc(own);
  EXPECT_TRUE(later.HoldsResultsOf(own));
  later.EnsureResults();
  EXPECT_TRUE(later.HoldsResultsOf(own));
  later.SaveToDoc(own);
  EXPECT_EQ(RIDOZ_SaveDocToString(own), text_);

  // An edited envelope value is written, and again after the next edit.
  const int row = later.envelope.MaxRow();
  for (const double value : {123.5, -7.25}) {
    SCOPED_TRACE(value);
    later.SetEnvelopeValue(0, row, 3, value);
    EXPECT_FALSE(later.HoldsResultsOf(own));
    later.SaveToDoc(own);
    later.SaveToDoc(own);
    CGrumData back;
    back.ReadFromDoc(own);
    EXPECT_EQ(back.GetEnvelopeValue(0, row, 3), value);
  }

  // A calculation on the data with a heavier load: its results are written,
  // the same as those of a calculation of its own document.
  later.Lasten[0].val0 = later.Lasten[0].val0.GetValue() * 2.0;
  ASSERT_EQ(CalculateData(later), CalcOutcomeKind::Done);
  later.SaveToDoc(own);
  CGrumData fresh;
  fresh.ReadFromDoc(Copy());
  fresh.Lasten[0].val0 = fresh.Lasten[0].val0.GetValue() * 2.0;
  ASSERT_EQ(CalculateData(fresh), CalcOutcomeKind::Done);
  CGrumData back;
  back.ReadFromDoc(own);
  EXPECT_EQ(back.ErgSchnitt, fresh.ErgSchnitt);
  EXPECT_TRUE(std::ranges::equal(back.envelope.Values(), fresh.envelope.Values()));
  CGrumData original;
  original.ReadFromDoc(Copy());
  EXPECT_NE(back.ErgSchnitt, original.ErgSchnitt);
}

// A position whose envelope the store keeps as bytes (over 1 MiB, 12 fields
// of 10 parts, 20 combinations): the diagrams of the combinations, the
// envelope and the reinforcement read it shared with the document and, of
// the records, only load case 1's section points; their curves are those of
// an immediate read, and a save changes nothing. A load case's curve reads
// the records; a calculation on the data drops what was left unread.
TEST_F(ResultsOnDemand, DiagramsOfTheCombinationsShareTheEnvelopeAndLeaveTheRecordsInTheDocument) {
  CGrumData g;
  MakeCalcBeam(g, std::vector<double>(12, 3.0), 30.0, 50.0, 10);
  g.BetonID = 3;
  SetLoadCases(g, {1, 2, 2, 2});
  for (int f = 0; f < 12; ++f) AddLineLoad(g, 1, f, 20.0, 0.0, 3.0);
  for (int lc = 2; lc <= 4; ++lc) AddPointLoad(g, lc, (lc * 5) % 12, 50.0, 1.5);
  std::vector<std::pair<std::string, std::string>> rows;
  for (int k = 0; k < 20; ++k) rows.emplace_back("Ed", "1.35*(1)+1.50*(" + std::to_string(2 + k % 3) + ")");
  SetCombinations(g, rows);
  ASSERT_EQ(CalculateData(g), CalcOutcomeKind::Done);
  ASSERT_GE(g.envelope.SizeInBytes(), std::size_t{1} << 20);
  // As a position file holds it: once read and written back.
  const RDoc calculated = Track(ToDocument(g));
  CGrumData read;
  read.ReadFromDoc(calculated);
  read.SaveToDoc(calculated);
  const std::string text = RIDOZ_SaveDocToString(calculated);

  CGrumData now;
  now.ReadFromDoc(Parse(text));
  ASSERT_EQ(now.ErgSchnitt.size(), std::size_t{120 * 4});
  const RDoc own = Parse(text);
  CGrumData later;
  later.ReadResultsOnDemand(true);
  later.ReadFromDoc(own);
  ASSERT_TRUE(later.HasCombinationResults());
  EXPECT_NE(later.envelope.SharedOwner(), nullptr);  // no copy
  const int maxLK = now.maxLK;
  const int selections[] = {(maxLK + 1) * 10000 + 3, (maxLK + 1) * 10000 + 4, 7 * 10000 + 4, (maxLK + 5) * 10000};
  for (const int selection : selections) {
    SCOPED_TRACE(selection);
    std::string a, b;
    now.BuildResultCurve(selection, a);
    later.BuildResultCurve(selection, b);
    EXPECT_EQ(b, a);
    ASSERT_EQ(now.KurveX.size(), std::size_t{2 * 120});
    EXPECT_EQ(later.KurveX, now.KurveX);
    EXPECT_EQ(later.KurveWerte, now.KurveWerte);
  }
  EXPECT_TRUE(later.ErgSchnitt.empty());
  EXPECT_TRUE(later.ErgLager.empty());
  EXPECT_NE(later.envelope.SharedOwner(), nullptr);
  later.SaveToDoc(own);
  EXPECT_EQ(RIDOZ_SaveDocToString(own), text);

  // A load case's curve reads the records.
  std::string a, b;
  now.BuildResultCurve(2 * 10 + 3, a);
  later.BuildResultCurve(2 * 10 + 3, b);
  EXPECT_EQ(later.ErgSchnitt, now.ErgSchnitt);
  EXPECT_EQ(later.ErgLager, now.ErgLager);
  EXPECT_EQ(later.KurveWerte, now.KurveWerte);
  EXPECT_EQ(Saved(later), Saved(now));
  // Into another document the unread records go along.
  CGrumData other;
  other.ReadResultsOnDemand(true);
  other.ReadFromDoc(Parse(text));
  ASSERT_TRUE(other.HasCombinationResults());
  EXPECT_EQ(Saved(other), Saved(now));

  // Calculated again with a heavier load before the records are read: the
  // curves and the save are the new calculation's, nothing stored comes back.
  CGrumData again;
  again.ReadResultsOnDemand(true);
  again.ReadFromDoc(Parse(text));
  ASSERT_TRUE(again.HasCombinationResults());
  CGrumData fresh;
  fresh.ReadFromDoc(Parse(text));
  for (CGrumData* d : {&again, &fresh}) {
    d->Lasten[0].val0 = d->Lasten[0].val0.GetValue() * 2.0;
    ASSERT_EQ(CalculateData(*d), CalcOutcomeKind::Done);
  }
  for (const int selection : {1 * 10 + 3, (maxLK + 1) * 10000 + 3}) {
    fresh.BuildResultCurve(selection, a);
    again.BuildResultCurve(selection, b);
    EXPECT_EQ(again.KurveWerte, fresh.KurveWerte) << selection;
    EXPECT_EQ(again.KurveX, fresh.KurveX) << selection;
  }
  EXPECT_EQ(again.ErgSchnitt, fresh.ErgSchnitt);
  EXPECT_EQ(Saved(again), Saved(fresh));
}

}  // namespace
}  // namespace grum::beam::testing
