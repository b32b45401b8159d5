#include "beam/data/envelope.h"

#include <cstdint>
#include <new>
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
  Limit() = doubles < kMaxEnvelopeDoubles ? doubles : kMaxEnvelopeDoubles;
  return old;
}

std::size_t EnvelopeBuffer::SizeFor(int points, int combinations, int components) {
  if (points < 0 || combinations < 0 || components < 0) return 0;
  return (static_cast<std::size_t>(points) + kEnvelopeSpare) * (static_cast<std::size_t>(combinations) + 2) *
         static_cast<std::size_t>(components);
}

bool EnvelopeBuffer::Allocate(int p, int c, int comps) {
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

void EnvelopeBuffer::Own() {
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
}

long long EnvelopeBuffer::Index(int point, int row, int component) const {
  const std::size_t size = Values().size();
  if (size == 0 || point < 0 || row < 0 || component < 0) return -1;
  if (row > combinations + 1 || component >= components || point >= points + kEnvelopeSpare) return -1;
  const long long i = ((static_cast<long long>(combinations) + 2) * point + row) * components + component;
  return i < static_cast<long long>(size) ? i : -1;
}

double EnvelopeBuffer::Get(int point, int row, int component) const {
  const long long i = Index(point, row, component);
  return i < 0 ? 0.0 : Values()[static_cast<std::size_t>(i)];
}

void EnvelopeBuffer::Set(int point, int row, int component, double value) {
  const long long i = Index(point, row, component);
  if (i < 0) return;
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
  if (v > Get(p, MaxRow(), c)) {
    Set(p, MaxRow(), c, v);
    Set(p, MaxRow(), governing, static_cast<double>(e));
  }
  if (v < Get(p, MinRow(), c)) {
    Set(p, MinRow(), c, v);
    Set(p, MinRow(), governing, static_cast<double>(e));
  }
}

}  // namespace grum::beam::data
