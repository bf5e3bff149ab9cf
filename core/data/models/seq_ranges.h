#pragma once

#include <QString>
#include <QtGlobal>

#include "core/data/models/json_fwd.h"

#include <memory>
#include <span>
#include <vector>

namespace lyrette {

// One inclusive range of sequence numbers.
struct SeqRange {
  qint64 lo = 0;
  qint64 hi = 0;
  friend bool operator==(const SeqRange&, const SeqRange&) = default;
};

// A set of sequence numbers (1, 2, 3 …) kept as sorted inclusive ranges. Every way of making one
// normalises: 1 <= lo <= hi, sorted by lo, and no two ranges overlap or touch. Everything works
// on the ranges, never on the numbers, so [1, 10^15] costs as little as [1, 1].
// Immutable; copies share the range list, and every empty set shares no list at all.
class SeqRanges {
 public:
  // Ranges per write request, and ranges kept per stored set.
  static constexpr qsizetype chunkSize = 64;
  static constexpr qsizetype capSize = 16;

  SeqRanges() = default;  // the empty set
  explicit SeqRanges(std::vector<SeqRange> pairs);

  static const SeqRanges& empty();
  static SeqRanges of(std::span<const qint64> numbers);
  static SeqRanges of(std::initializer_list<qint64> numbers);
  static SeqRanges span(qint64 lo, qint64 hi);

  // Lenient: anything but an array is the empty set, and elements that are not arrays of
  // exactly two integers are skipped.
  static SeqRanges fromJson(const Json& json);
  Json toJson() const;

  std::span<const SeqRange> pairs() const;
  qsizetype count() const { return _pairs ? qsizetype(_pairs->size()) : 0; }
  bool isEmpty() const { return count() == 0; }

  SeqRanges unionWith(const SeqRanges& other) const;
  // Whether the other set adds nothing to this one.
  bool covers(const SeqRanges& other) const;
  // Binary search over the ranges; allocates nothing.
  bool contains(qint64 number) const;
  // The ranges in order, 64 to a chunk; no chunk for the empty set.
  std::vector<SeqRanges> chunked() const;
  // At most 16 ranges: the lowest gaps are marked as seen until 16 remain.
  SeqRanges capped() const;
  // The gaps between 1 and n, walking every range (a range starting past n + 1 still yields the
  // gap before it, which then reaches past n).
  std::vector<SeqRange> gapsUpTo(qint64 n) const;
  // The numbers up to n.
  SeqRanges clampedTo(qint64 n) const;

  // "SeqRanges([1, 2], [4, 5])".
  QString toString() const;

  friend bool operator==(const SeqRanges& a, const SeqRanges& b);

 private:
  struct Trusted {};
  // For lists that are already normalised (slices of a normalised list).
  SeqRanges(Trusted, std::vector<SeqRange> pairs);

  std::shared_ptr<const std::vector<SeqRange>> _pairs;
};

size_t qHash(const SeqRanges& ranges, size_t seed = 0) noexcept;

}  // namespace lyrette
