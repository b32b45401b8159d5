// The envelope buffer: block size, index rule, bounds and the strict extreme update.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "beam/data/envelope.h"
#include "tests/beam/data_test_util.h"

namespace {

using grum::beam::data::EnvelopeBuffer;

TEST(EnvelopeTest, BlockHoldsFiveSparePointsAndTwoExtremeRows) {
  EnvelopeBuffer b;
  EXPECT_TRUE(b.empty());
  // One field of one part: 2 section points; 3 combinations.
  ASSERT_TRUE(b.Allocate(2, 3));
  EXPECT_EQ(b.data.size(), std::size_t{(2 + 5) * (3 + 2) * 25});
  EXPECT_EQ(b.SizeInBytes(), std::size_t{(2 + 5) * (3 + 2) * 25 * 8});
  for (double v : b.data) EXPECT_EQ(v, 0.0);
  // No combination: still the two extreme rows.
  ASSERT_TRUE(b.Allocate(4, 0));
  EXPECT_EQ(b.data.size(), std::size_t{9 * 2 * 25});
  EXPECT_EQ(b.MaxRow(), 0);
  EXPECT_EQ(b.MinRow(), 1);
}

TEST(EnvelopeTest, IndexRulePointsSlowestComponentsFastest) {
  EnvelopeBuffer b;
  ASSERT_TRUE(b.Allocate(6, 4));  // rows per point: 4 + 2
  // value(p, r, c) at ((4 + 2) * p + r) * 25 + c, written out for a few points.
  const struct {
    int p, r, c;
    std::size_t index;
  } cases[] = {{0, 0, 0, 0}, {0, 0, 24, 24}, {0, 1, 0, 25}, {0, 5, 3, 5 * 25 + 3}, {1, 0, 0, 6 * 25},
               {3, 2, 19, (6 * 3 + 2) * 25 + 19}, {5, 4, 7, (6 * 5 + 4) * 25 + 7}};
  for (const auto& c : cases) {
    b.Set(c.p, c.r, c.c, 1000.0 + static_cast<double>(c.index));
    EXPECT_EQ(b.data[c.index], 1000.0 + static_cast<double>(c.index));
    EXPECT_EQ(b.Get(c.p, c.r, c.c), 1000.0 + static_cast<double>(c.index));
  }
}

TEST(EnvelopeTest, OutsideTheBlockReadsZeroAndWritesNothing) {
  EnvelopeBuffer none;
  EXPECT_EQ(none.Get(0, 0, 0), 0.0);
  none.Set(0, 0, 0, 5.0);  // no block: ignored
  EXPECT_TRUE(none.empty());

  EnvelopeBuffer b;
  ASSERT_TRUE(b.Allocate(2, 1));
  const std::vector<double> before = b.data;
  const int bad[][3] = {{0, -1, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 3, 0}, {0, 0, 25}, {7, 0, 0}};
  for (const auto& i : bad) {
    b.Set(i[0], i[1], i[2], 9.0);
    EXPECT_EQ(b.Get(i[0], i[1], i[2]), 0.0) << i[0] << ' ' << i[1] << ' ' << i[2];
  }
  EXPECT_EQ(b.data, before);
  b.Release();
  EXPECT_TRUE(b.empty());
  EXPECT_EQ(b.points, 2);  // the counts stay
  EXPECT_EQ(b.combinations, 1);
}

TEST(EnvelopeTest, RefusesBlocksBeyondTheLimit) {
  EnvelopeBuffer b;
  EXPECT_FALSE(b.Allocate(-1, 2));
  EXPECT_FALSE(b.Allocate(1 << 20, 1 << 20));
  EXPECT_TRUE(b.empty());
}

TEST(EnvelopeTest, ExtremesAreStrictSoTheEarlierCombinationGoverns) {
  EnvelopeBuffer b;
  ASSERT_TRUE(b.Allocate(2, 3));
  b.InitExtremes();
  EXPECT_EQ(b.Get(0, 3, 3), -1.0e7);
  EXPECT_EQ(b.Get(1, 4, 16), 1.0e7);
  // Moments (component 3, governing combination in 19) of three combinations at point 0.
  b.Set(0, 0, 3, 120.0);
  b.Set(0, 1, 3, 150.0);
  b.Set(0, 2, 3, 150.0);  // equal to combination 1: does not take over
  for (int e = 0; e < 3; ++e) b.UpdateExtremes(e, 0, 3, 19);
  EXPECT_EQ(b.Get(0, 3, 3), 150.0);
  EXPECT_EQ(b.Get(0, 3, 19), 1.0);
  EXPECT_EQ(b.Get(0, 4, 3), 120.0);
  EXPECT_EQ(b.Get(0, 4, 19), 0.0);
  // A component nobody feeds keeps its start values.
  EXPECT_EQ(b.Get(0, 3, 16), -1.0e7);
  EXPECT_EQ(b.Get(0, 4, 16), 1.0e7);
  // The end of one part and the start of the next stay separate points.
  b.Set(1, 0, 4, -40.0);
  b.UpdateExtremes(0, 1, 4, 20);
  EXPECT_EQ(b.Get(1, 3, 4), -40.0);
  EXPECT_EQ(b.Get(0, 3, 4), -1.0e7);
}

// A shared block reads as its owner's values, is copied by the first write
// (the owner's values never change), is let go by Release and Allocate, and
// is taken only in the size its dimensions ask for.
TEST(EnvelopeTest, ASharedBlockIsReadInPlaceAndCopiedBeforeItChanges) {
  const std::size_t n = EnvelopeBuffer::SizeFor(2, 3);
  auto owner = std::make_shared<std::vector<double>>(n);
  for (std::size_t i = 0; i < n; ++i) (*owner)[i] = 0.25 * static_cast<double>(i);
  const std::vector<double> original = *owner;
  std::weak_ptr<std::vector<double>> held = owner;

  EnvelopeBuffer b;
  ASSERT_TRUE(b.Share(2, 3, owner, *owner));
  EXPECT_FALSE(b.empty());
  EXPECT_EQ(b.SharedOwner(), owner);
  EXPECT_TRUE(b.data.empty());
  EXPECT_EQ(b.Values().data(), owner->data());  // no copy
  EXPECT_EQ(b.SizeInBytes(), n * sizeof(double));
  EXPECT_EQ(b.Get(1, 2, 3), 0.25 * ((5 * 1 + 2) * 25 + 3));
  // Extremes are read from it; the first write copies it.
  b.UpdateExtremes(0, 0, 3, 19);
  EXPECT_EQ(b.SharedOwner(), nullptr);
  EXPECT_EQ(*owner, original);
  ASSERT_EQ(b.data.size(), n);
  EXPECT_EQ(b.Get(0, 3, 3), original[3 * 25 + 3]);  // 0.75 is no new maximum
  EXPECT_EQ(b.Get(0, 4, 3), original[3]);           // but a new minimum
  b.Set(1, 2, 3, -1.0);
  EXPECT_EQ(b.Get(1, 2, 3), -1.0);
  EXPECT_EQ(*owner, original);

  // Let go by Release and by Allocate.
  ASSERT_TRUE(b.Share(2, 3, owner, *owner));
  owner.reset();
  EXPECT_FALSE(held.expired());
  EXPECT_EQ(b.Get(0, 0, 1), 0.25);
  b.Release();
  EXPECT_TRUE(held.expired());
  EXPECT_TRUE(b.empty());
  owner = std::make_shared<std::vector<double>>(original);
  held = owner;
  ASSERT_TRUE(b.Share(2, 3, owner, *owner));
  owner.reset();
  ASSERT_TRUE(b.Allocate(2, 3));
  EXPECT_TRUE(held.expired());
  EXPECT_EQ(b.Get(1, 2, 3), 0.0);

  // Another size than the dimensions', or no owner: nothing taken.
  const auto shortBlock = std::make_shared<std::vector<double>>(n - 1);
  const struct {
    int points, combinations;
    std::shared_ptr<std::vector<double>> owner;
  } refused[] = {{2, 3, shortBlock}, {3, 3, std::make_shared<std::vector<double>>(original)}, {-1, 3, nullptr},
                 {2, 3, nullptr}};
  for (const auto& r : refused) {
    std::span<const double> values = r.owner ? std::span<const double>(*r.owner) : std::span<const double>(original);
    EXPECT_FALSE(b.Share(r.points, r.combinations, r.owner, values)) << r.points;
    EXPECT_TRUE(b.empty());
  }
}


// A block still in its file: a source that counts what is read of it and
// can be made to fail as a file changed in place does.
class CountingSource final : public RIDOZ_BinSource {
 public:
  explicit CountingSource(std::vector<double> values) : values_(std::move(values)) {}
  std::size_t Size() const override { return values_.size() * sizeof(double); }
  bool Read(std::size_t offset, void* out, std::size_t n) const override {
    ++reads;
    bytesRead += n;
    if (failing || offset > Size() || n > Size() - offset) return false;
    std::memcpy(out, reinterpret_cast<const unsigned char*>(values_.data()) + offset, n);
    return true;
  }
  mutable std::size_t reads = 0, bytesRead = 0;
  bool failing = false;

 private:
  std::vector<double> values_;
};

// Rows are read as they are asked for, not the block; asked for whole (or
// changed) it is read whole once; a row the file no longer gives is NaN,
// never a number, and the block then has no source to be written back from.
TEST(EnvelopeTest, ABlockStillInItsFileIsReadRowByRowAsAsked) {
  const int points = 4, combinations = 3000;
  const std::size_t n = EnvelopeBuffer::SizeFor(points, combinations);
  std::vector<double> values(n);
  for (std::size_t i = 0; i < n; ++i) values[i] = 0.5 * static_cast<double>(i);
  auto value = [&](int p, int r, int c) { return values[((combinations + 2) * p + r) * 25 + c]; };
  auto source = std::make_shared<CountingSource>(values);

  EnvelopeBuffer b;
  ASSERT_TRUE(b.ShareSource(points, combinations, source));
  EXPECT_FALSE(b.empty());
  EXPECT_EQ(b.Source(), source);
  EXPECT_EQ(b.SizeInBytes(), n * sizeof(double));
  EXPECT_EQ(source->reads, 0u);
  // The extreme rows of every point: one row (25 values) read for each.
  for (int p = 0; p < points; ++p)
    for (int c = 0; c < 25; ++c) {
      EXPECT_EQ(b.Get(p, b.MaxRow(), c), value(p, combinations, c));
      EXPECT_EQ(b.Get(p, b.MinRow(), c), value(p, combinations + 1, c));
    }
  EXPECT_EQ(source->reads, 2u * points);
  EXPECT_EQ(source->bytesRead, 2u * points * 25 * sizeof(double));
  EXPECT_EQ(b.Get(2, 17, 4), value(2, 17, 4));
  EXPECT_EQ(b.Get(points + 5, 0, 0), 0.0);  // outside the block, as for any block
  // Whole: the same values; the first change makes them the buffer's own.
  const std::span<const double> whole = b.Values();
  ASSERT_EQ(whole.size(), n);
  EXPECT_TRUE(std::equal(whole.begin(), whole.end(), values.begin()));
  b.Set(1, 2, 3, -1.0);
  EXPECT_EQ(b.Source(), nullptr);
  EXPECT_EQ(b.Get(1, 2, 3), -1.0);
  EXPECT_EQ(b.Get(3, 2999, 24), value(3, 2999, 24));

  // Thousands of rows walked one by one end in one reading of the block.
  ASSERT_TRUE(b.ShareSource(points, combinations, source));
  source->reads = 0;
  for (int p = 0; p < points; ++p)
    for (int r = 0; r < combinations + 2; ++r) ASSERT_EQ(b.Get(p, r, 7), value(p, r, 7));
  EXPECT_LT(source->reads, static_cast<std::size_t>(points * (combinations + 2)) / 2);

  // The file changed: NaN, and no source to write the block back from.
  ASSERT_TRUE(b.ShareSource(points, combinations, source));
  source->failing = true;
  EXPECT_FALSE(b.Lost());
  EXPECT_TRUE(std::isnan(b.Get(0, b.MaxRow(), 3)));
  EXPECT_EQ(b.Source(), nullptr);
  EXPECT_TRUE(b.Lost());

  // Another size than the dimensions', or none: nothing taken.
  EXPECT_FALSE(b.ShareSource(points + 1, combinations, source));
  EXPECT_TRUE(b.empty());
  EXPECT_FALSE(b.ShareSource(points, combinations, nullptr));
  EXPECT_TRUE(b.empty());
}

}  // namespace
