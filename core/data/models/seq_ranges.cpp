#include "core/data/models/seq_ranges.h"

#include <QHashFunctions>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>

namespace lyrette {

namespace {

constexpr qint64 maxNumber = std::numeric_limits<qint64>::max();

// Whether next (lo >= 1) overlaps or touches last; written without last.hi + 1, which would
// overflow for a range that runs to the largest number.
bool joins(const SeqRange& last, const SeqRange& next) {
  return next.lo - 1 <= last.hi;
}

// Merges overlapping and touching ranges of a list sorted by lo, in place.
void coalesceSorted(std::vector<SeqRange>& pairs) {
  size_t kept = 0;
  for (const SeqRange& pair : pairs) {
    if (kept > 0 && joins(pairs[kept - 1], pair)) {
      pairs[kept - 1].hi = std::max(pairs[kept - 1].hi, pair.hi);
    } else {
      pairs[kept++] = pair;
    }
  }
  pairs.resize(kept);
}

bool lowerStart(const SeqRange& a, const SeqRange& b) {
  return a.lo < b.lo;
}

std::vector<SeqRange> normalized(std::vector<SeqRange> pairs) {
  std::erase_if(pairs, [](const SeqRange& p) { return p.hi < p.lo || p.hi < 1; });
  for (SeqRange& pair : pairs) pair.lo = std::max<qint64>(pair.lo, 1);
  if (!std::is_sorted(pairs.begin(), pairs.end(), lowerStart)) {
    std::sort(pairs.begin(), pairs.end(), lowerStart);
  }
  coalesceSorted(pairs);
  return pairs;
}

// JSON integers that fit a sequence number; fractions, texts and numbers beyond 64 bits do not.
bool readNumber(const Json& value, qint64& out) {
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number > std::uint64_t(maxNumber)) return false;
    out = qint64(number);
    return true;
  }
  if (value.is_number_integer()) {
    out = value.get<std::int64_t>();
    return true;
  }
  return false;
}

}  // namespace

SeqRanges::SeqRanges(std::vector<SeqRange> pairs) {
  auto result = normalized(std::move(pairs));
  if (!result.empty()) _pairs = std::make_shared<const std::vector<SeqRange>>(std::move(result));
}

SeqRanges::SeqRanges(Trusted, std::vector<SeqRange> pairs) {
  if (!pairs.empty()) _pairs = std::make_shared<const std::vector<SeqRange>>(std::move(pairs));
}

const SeqRanges& SeqRanges::empty() {
  static const SeqRanges none;
  return none;
}

SeqRanges SeqRanges::of(std::span<const qint64> numbers) {
  std::vector<SeqRange> pairs;
  pairs.reserve(numbers.size());
  for (qint64 n : numbers) pairs.push_back({n, n});
  return SeqRanges(std::move(pairs));
}

SeqRanges SeqRanges::of(std::initializer_list<qint64> numbers) {
  return of(std::span<const qint64>(numbers.begin(), numbers.size()));
}

SeqRanges SeqRanges::span(qint64 lo, qint64 hi) {
  return SeqRanges({SeqRange{lo, hi}});
}

SeqRanges SeqRanges::fromJson(const Json& json) {
  if (!json.is_array()) return {};
  std::vector<SeqRange> pairs;
  pairs.reserve(json.size());
  for (const auto& element : json) {
    SeqRange pair;
    if (element.is_array() && element.size() == 2 && readNumber(element[0], pair.lo) &&
        readNumber(element[1], pair.hi)) {
      pairs.push_back(pair);
    }
  }
  return SeqRanges(std::move(pairs));
}

Json SeqRanges::toJson() const {
  auto json = Json::array();
  for (const SeqRange& pair : pairs()) json.push_back({pair.lo, pair.hi});
  return json;
}

std::span<const SeqRange> SeqRanges::pairs() const {
  if (!_pairs) return {};
  return {_pairs->data(), _pairs->size()};
}

SeqRanges SeqRanges::unionWith(const SeqRanges& other) const {
  if (other.isEmpty()) return *this;
  if (isEmpty()) return other;
  // Both lists are sorted: merge them instead of sorting the concatenation.
  std::vector<SeqRange> merged;
  merged.reserve(_pairs->size() + other._pairs->size());
  std::merge(_pairs->begin(), _pairs->end(), other._pairs->begin(), other._pairs->end(),
             std::back_inserter(merged), lowerStart);
  coalesceSorted(merged);
  return SeqRanges(Trusted{}, std::move(merged));
}

bool SeqRanges::covers(const SeqRanges& other) const {
  // Ranges here never touch, so the other adds nothing exactly when each of its ranges lies
  // inside a single range of this set.
  const auto own = pairs();
  for (const SeqRange& wanted : other.pairs()) {
    auto after = std::upper_bound(own.begin(), own.end(), wanted.lo,
                                  [](qint64 lo, const SeqRange& p) { return lo < p.lo; });
    if (after == own.begin() || std::prev(after)->hi < wanted.hi) return false;
  }
  return true;
}

bool SeqRanges::contains(qint64 number) const {
  const auto own = pairs();
  qsizetype low = 0;
  qsizetype high = qsizetype(own.size()) - 1;
  while (low <= high) {
    const qsizetype mid = (low + high) / 2;
    if (number < own[mid].lo) {
      high = mid - 1;
    } else if (own[mid].hi >= number) {
      return true;
    } else {
      low = mid + 1;
    }
  }
  return false;
}

std::vector<SeqRanges> SeqRanges::chunked() const {
  std::vector<SeqRanges> chunks;
  const auto own = pairs();
  for (size_t start = 0; start < own.size(); start += chunkSize) {
    const auto end = std::min(own.size(), start + size_t(chunkSize));
    chunks.push_back(SeqRanges(Trusted{}, {own.begin() + start, own.begin() + end}));
  }
  return chunks;
}

SeqRanges SeqRanges::capped() const {
  if (count() <= capSize) return *this;
  // Joining the first two ranges until 16 remain folds the lowest ones into one range.
  const auto own = pairs();
  const size_t folded = own.size() - capSize;  // index of the last range folded into the first
  std::vector<SeqRange> result;
  result.reserve(capSize);
  result.push_back({own[0].lo, own[folded].hi});
  result.insert(result.end(), own.begin() + folded + 1, own.end());
  return SeqRanges(Trusted{}, std::move(result));
}

std::vector<SeqRange> SeqRanges::gapsUpTo(qint64 n) const {
  std::vector<SeqRange> gaps;
  qint64 cursor = 1;
  for (const SeqRange& pair : pairs()) {
    if (pair.lo > cursor) gaps.push_back({cursor, pair.lo - 1});
    if (pair.hi == maxNumber) return gaps;  // nothing lies beyond; cursor cannot move past it
    cursor = pair.hi + 1;
  }
  if (n >= cursor) gaps.push_back({cursor, n});
  return gaps;
}

SeqRanges SeqRanges::clampedTo(qint64 n) const {
  std::vector<SeqRange> kept;
  for (const SeqRange& pair : pairs()) {
    if (pair.lo > n) break;
    kept.push_back({pair.lo, std::min(pair.hi, n)});
  }
  return SeqRanges(Trusted{}, std::move(kept));
}

QString SeqRanges::toString() const {
  QStringList parts;
  for (const SeqRange& pair : pairs()) {
    parts << QStringLiteral("[%1, %2]").arg(pair.lo).arg(pair.hi);
  }
  return QStringLiteral("SeqRanges(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

bool operator==(const SeqRanges& a, const SeqRanges& b) {
  return std::ranges::equal(a.pairs(), b.pairs());
}

size_t qHash(const SeqRanges& ranges, size_t seed) noexcept {
  for (const SeqRange& pair : ranges.pairs()) seed = qHashMulti(seed, pair.lo, pair.hi);
  return seed;
}

}  // namespace lyrette
