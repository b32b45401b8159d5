/*
 * Stores one block of doubles with the results of every section point and load combination, and
 * hides where that block lives: in the buffer's own vector, in memory an owner keeps alive, or
 * still in its file behind Lazy. Allocate, Share and ShareSource drop the previous block first and
 * set the three counts only on success. Get and Set find their place through Index; the first Set
 * inside a foreign block copies it into `data`, so the document's values are not written.
 * InitExtremes must run before UpdateExtremes, which compares against its start values.
 */
#include "beam/data/envelope.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>

#include "platform/fs/fs.h"
#include "platform/parallel/parallel.h"

namespace grum::beam::data {

namespace {
std::size_t& Limit() {
  static std::size_t limit = kMaxEnvelopeDoubles;
  return limit;
}

}  // namespace

std::size_t EnvelopeLimit() { return Limit(); }

std::size_t SetEnvelopeLimit(std::size_t doubles) {
  const std::size_t old = Limit();
  // Can only lower the limit: a request above kMaxEnvelopeDoubles is cut to it. The old value is
  // returned so that a caller can put it back.
  Limit() = doubles < kMaxEnvelopeDoubles ? doubles : kMaxEnvelopeDoubles;
  return old;
}

// Rows read one by one from a block still in its file; past a few thousand
// the block is read whole (a walk over all combinations, the report).
struct EnvelopeBuffer::Lazy {
  static constexpr std::size_t kRowsBeforeWhole = 4096;
  std::shared_ptr<const RIDOZ_BinSource> source;
  std::size_t count = 0;  // doubles
  int components = kEnvelopeComponents;
  // Copies of a buffer hold the same Lazy through lazy_, so reads of several const buffers can
  // meet here. The lock covers the rows, the whole block and both flags.
  std::mutex mu;
  std::unordered_map<std::size_t, std::vector<double>> rows;
  std::vector<double> all;  // the whole block once read
  bool whole = false;
  bool failed = false;  // the file no longer gave what was asked

  double Value(std::size_t i) {
    std::lock_guard lock(mu);
    if (whole) return all[i];
    // Rows are numbered through the whole block, across all points. With 25 components, index 227
    // is component 2 of row 9, which is read from byte 9 * 25 * 8 = 1800.
    const std::size_t row = i / static_cast<std::size_t>(components);
    const std::size_t at = i % static_cast<std::size_t>(components);
    if (const auto it = rows.find(row); it != rows.end()) return it->second[at];
    if (rows.size() >= kRowsBeforeWhole) {
      ReadWhole();
      return all[i];
    }
    std::vector<double> values(static_cast<std::size_t>(components));
    if (!source->Read(row * values.size() * sizeof(double), values.data(), values.size() * sizeof(double))) {
      failed = true;
      // The NaN row is cached like a good one, so the file is not asked for it again; `failed`
      // stays set from then on.
      values.assign(values.size(), std::numeric_limits<double>::quiet_NaN());
    }
    return rows.emplace(row, std::move(values)).first->second[at];
  }

  // Under the lock.
  void ReadWhole() {
    if (whole) return;
    try {
      all.resize(count);
    } catch (const std::bad_alloc&) {
      all.clear();
    }
    if (all.size() != count || !source->Read(0, all.data(), count * sizeof(double))) {
      failed = true;
      all.assign(count, std::numeric_limits<double>::quiet_NaN());
    }
    rows.clear();
    // Set after a failed read too, so a block of NaN is not read a second time.
    whole = true;
  }
};

std::size_t EnvelopeBuffer::SizeFor(int points, int combinations, int components) {
  if (points < 0 || combinations < 0 || components < 0) return 0;
  // The two extra rows per point hold the maxima and minima. With five spare slots, 2 points, 3
  // combinations and 25 components give (2 + 5) * (3 + 2) * 25 = 875 doubles.
  return (static_cast<std::size_t>(points) + kEnvelopeSpare) * (static_cast<std::size_t>(combinations) + 2) *
         static_cast<std::size_t>(components);
}

bool EnvelopeBuffer::Allocate(int p, int c, int comps) {
  // Freed before the new block is reserved, so the two are not in memory together.
  Release();
  if (p < 0 || c < 0 || comps < 1) return false;
  const std::size_t n = SizeFor(p, c, comps);
  // Checked through the factors too, so that no product can wrap.
  const std::size_t limit = EnvelopeLimit();
  if (static_cast<std::size_t>(p) > limit || static_cast<std::size_t>(c) > limit || n > limit)
    return false;
  try {
    // Tens of megabytes: their pages are made present on all cores first.
    data.clear();
    data.reserve(n);
    grum::fs::AdviseHugePages(data.data(), n * sizeof(double));
    grum::parallel::Prefault(data.data(), n * sizeof(double));
    // Fits the reserved capacity, so the vector keeps the address whose pages were just prepared.
    data.assign(n, 0.0);
  } catch (const std::bad_alloc&) {
    data.clear();
    return false;
  }
  points = p;
  combinations = c;
  components = comps;
  return true;
}

bool EnvelopeBuffer::Share(int p, int c, std::shared_ptr<const void> owner, std::span<const double> values) {
  Release();
  if (p < 0 || c < 0 || owner == nullptr) return false;
  const std::size_t n = SizeFor(p, c);
  const std::size_t limit = EnvelopeLimit();
  if (n == 0 || values.size() != n || static_cast<std::size_t>(p) > limit || static_cast<std::size_t>(c) > limit ||
      n > limit)
    return false;
  owner_ = std::move(owner);
  shared_ = values;
  points = p;
  combinations = c;
  components = kEnvelopeComponents;
  return true;
}

bool EnvelopeBuffer::ShareSource(int p, int c, std::shared_ptr<const RIDOZ_BinSource> source) {
  Release();
  // The store's bytes are little-endian doubles, read as they are.
  if constexpr (std::endian::native != std::endian::little) return false;
  if (p < 0 || c < 0 || source == nullptr) return false;
  const std::size_t n = SizeFor(p, c);
  const std::size_t limit = EnvelopeLimit();
  if (n == 0 || source->Size() != n * sizeof(double) || static_cast<std::size_t>(p) > limit ||
      static_cast<std::size_t>(c) > limit || n > limit)
    return false;
  lazy_ = std::make_shared<Lazy>();
  lazy_->source = std::move(source);
  lazy_->count = n;
  points = p;
  combinations = c;
  components = kEnvelopeComponents;
  return true;
}

std::shared_ptr<const RIDOZ_BinSource> EnvelopeBuffer::Source() const {
  if (!lazy_) return nullptr;
  std::lock_guard lock(lazy_->mu);
  return lazy_->failed ? nullptr : lazy_->source;
}

bool EnvelopeBuffer::Lost() const {
  if (!lazy_) return false;
  std::lock_guard lock(lazy_->mu);
  return lazy_->failed;
}

std::span<const double> EnvelopeBuffer::Values() const {
  if (lazy_) {
    std::lock_guard lock(lazy_->mu);
    lazy_->ReadWhole();
    // The span outlives the lock: once `whole` is set, nothing changes `all` again.
    return lazy_->all;
  }
  return shared_.empty() ? std::span<const double>(data) : shared_;
}

std::size_t EnvelopeBuffer::Count() const {
  if (lazy_) return lazy_->count;
  return shared_.empty() ? data.size() : shared_.size();
}

void EnvelopeBuffer::Own() {
  if (lazy_) {
    const std::span<const double> v = Values();
    // Copied before the reset, because v points into the Lazy's vector.
    data.assign(v.begin(), v.end());
    lazy_.reset();
    return;
  }
  if (shared_.empty()) return;
  data.assign(shared_.begin(), shared_.end());
  shared_ = {};
  owner_.reset();
}

void EnvelopeBuffer::Release() {
  data.clear();
  data.shrink_to_fit();
  shared_ = {};
  owner_.reset();
  lazy_.reset();
}

long long EnvelopeBuffer::Index(int point, int row, int component) const {
  const std::size_t size = Count();
  if (size == 0 || point < 0 || row < 0 || component < 0) return -1;
  if (row > combinations + 1 || component >= components || point >= points + kEnvelopeSpare) return -1;
  // Point 1, row 4, component 2 with 3 combinations and 25 components gives ((3 + 2) * 1 + 4) * 25
  // + 2 = 227.
  const long long i = ((static_cast<long long>(combinations) + 2) * point + row) * components + component;
  return i < static_cast<long long>(size) ? i : -1;
}

double EnvelopeBuffer::Get(int point, int row, int component) const {
  const long long i = Index(point, row, component);
  if (i < 0) return 0.0;
  // Loads just the row asked for; Values() would read the whole block.
  if (lazy_) return lazy_->Value(static_cast<std::size_t>(i));
  return Values()[static_cast<std::size_t>(i)];
}

void EnvelopeBuffer::Set(int point, int row, int component, double value) {
  const long long i = Index(point, row, component);
  if (i < 0) return;
  // Comes after the index check, so an ignored Set copies nothing.
  Own();
  data[static_cast<std::size_t>(i)] = value;
}

void EnvelopeBuffer::InitExtremes() {
  for (int p = 0; p < points; ++p)
    for (int c = 0; c < components; ++c) {
      Set(p, MaxRow(), c, -kExtremeStart);
      Set(p, MinRow(), c, kExtremeStart);
    }
}

void EnvelopeBuffer::UpdateExtremes(int e, int p, int c, int governing) {
  const long long i = Index(p, e, c);
  if (i < 0 || e >= combinations) return;
  const double v = Values()[static_cast<std::size_t>(i)];
  // A row still holding its start value takes the first value, whatever its
  // size: a result beyond the start value is a result all the same.
  const double hi = Get(p, MaxRow(), c), lo = Get(p, MinRow(), c);
  // A first value of -2.0e7 is not above -1.0e7, yet the start value test takes it. Both extremes
  // are tested independently, so the first value becomes maximum and minimum at once. NaN is
  // skipped and cannot govern.
  if (!std::isnan(v) && (hi == -kExtremeStart || v > hi)) {
    Set(p, MaxRow(), c, v);
    Set(p, MaxRow(), governing, static_cast<double>(e));
  }
  if (!std::isnan(v) && (lo == kExtremeStart || v < lo)) {
    Set(p, MinRow(), c, v);
    Set(p, MinRow(), governing, static_cast<double>(e));
  }
}

}  // namespace grum::beam::data
