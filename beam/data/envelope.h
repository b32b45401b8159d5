// The envelope buffer of a beam position: for every section point (two per
// bar part) one row of 25 result components per load combination, then the
// maximum row and the minimum row.
//
//   value(point p, row r, component c) = data[((combinations + 2) * p + r) * components + c]
//
// Points vary slowest, components fastest. Rows 0 .. combinations-1 are the
// generated combinations in list order, row `combinations` the maxima, row
// `combinations + 1` the minima. The block has five point slots behind the
// last section point that nothing reads or writes; the position document
// stores the whole block, (points + 5) x (combinations + 2) x components
// doubles; a block read from a document is shared with it, not copied. Governing combinations are stored as doubles holding the 0-based row.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "beam/data/limits.h"
#include "platform/ridoz/ridoz.h"

namespace grum::beam::data {

// Magnitude of the start value of the extreme rows: a row still holding it
// was fed by no combination. The first combination's value replaces it
// whatever its size, so results beyond it are kept.
inline constexpr double kExtremeStart = 1.0e7;

struct EnvelopeBuffer {
  std::vector<double> data;  // the block this buffer owns (empty: none, or a shared one)
  int points = 0;            // section points = 2 x bar parts of the beam
  int combinations = 0;      // load-combination rows (maxLK when made)
  int components = kEnvelopeComponents;

  bool empty() const { return data.empty() && shared_.empty() && !lazy_; }
  // Doubles a block of these dimensions holds; 0 when a count is negative.
  static std::size_t SizeFor(int points, int combinations, int components = kEnvelopeComponents);
  // The block's values, owned or shared (one still in its file is read whole first).
  std::span<const double> Values() const;
  std::size_t SizeInBytes() const { return Count() * sizeof(double); }

  // A zero-filled block; false (and no block) when a count is negative or the
  // block would exceed kMaxEnvelopeDoubles or the memory.
  bool Allocate(int points, int combinations, int components = kEnvelopeComponents);
  // Takes `values`, which `owner` keeps alive and never changes, as the block
  // of these dimensions without copying it (a document's stored block: tens
  // of megabytes read without new memory); the first Set copies it. False
  // (and no block) when the count is not the block's size or beyond the limit.
  bool Share(int points, int combinations, std::shared_ptr<const void> owner, std::span<const double> values);
  // Takes a document's stored block of these dimensions still in its file:
  // rows are read as they are asked for (the results page of thousands of
  // combinations shows a few), the whole block when it is asked for whole
  // or changed. A row the file no longer gives reads as NaN, never as a
  // result. False (and no block) when the size is not the block's.
  bool ShareSource(int points, int combinations, std::shared_ptr<const RIDOZ_BinSource> source);
  // The source of a block still in its file and unchanged; null otherwise.
  std::shared_ptr<const RIDOZ_BinSource> Source() const;
  // A block still in its file that the file no longer gave: no results.
  bool Lost() const;
  // The owner of a shared block; null for an owned one.
  const std::shared_ptr<const void>& SharedOwner() const { return owner_; }
  // Frees the block; the three counts keep their values.
  void Release();

  int MaxRow() const { return combinations; }
  int MinRow() const { return combinations + 1; }

  // 0.0 / ignored outside the block (negative indices, row beyond the minimum
  // row, component beyond the last, point beyond the block, or no block).
  double Get(int point, int row, int component) const;
  void Set(int point, int row, int component, double value);

  // Start of a fresh calculation: every point's maximum row -kExtremeStart,
  // minimum row +kExtremeStart.
  void InitExtremes();
  // Extreme update of component c at point p by combination row e: a value
  // strictly above the maximum (below the minimum) replaces it, and the
  // component `governing` of that extreme row becomes e. Ties keep the
  // combination with the lower row.
  void UpdateExtremes(int e, int p, int c, int governing);

 private:
  // Index of (p, r, c) in the block; -1 outside it.
  long long Index(int point, int row, int component) const;
  // A shared block becomes this buffer's own before it changes.
  void Own();
  // Doubles in the block, without reading one still in its file.
  std::size_t Count() const;

  std::shared_ptr<const void> owner_;  // keeps shared_ alive
  std::span<const double> shared_;
  struct Lazy;
  std::shared_ptr<Lazy> lazy_;  // a block still in its file, with what was read of it
};

}  // namespace grum::beam::data
