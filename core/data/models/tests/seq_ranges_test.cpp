#include "core/data/models/seq_ranges.h"

#include <nlohmann/json.hpp>

#include "tests/support/testing.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <set>

namespace lyrette {
void PrintTo(const SeqRange& r, std::ostream* os) {
  *os << "[" << r.lo << ", " << r.hi << "]";
}
void PrintTo(const SeqRanges& r, std::ostream* os) {
  *os << r.toString().toStdString();
}
}  // namespace lyrette

using namespace lyrette;
using Pairs = std::vector<SeqRange>;

namespace {

constexpr qint64 maxN = std::numeric_limits<qint64>::max();

Pairs pairsOf(const SeqRanges& ranges) {
  return {ranges.pairs().begin(), ranges.pairs().end()};
}
SeqRanges read(const char* wire) {
  return SeqRanges::fromJson(Json::parse(wire));
}

TEST(SeqRangesTest, ReadingNormalises) {
  struct Case {
    const char* wire;
    Pairs expected;
  };
  const Case cases[] = {
      {"[[3,5],[1,2]]", {{1, 5}}},                            // reversed order, touching: merged
      {"[[1,2],[4,5]]", {{1, 2}, {4, 5}}},                    // a gap keeps two ranges
      {"[[1,4],[2,3],[3,9]]", {{1, 9}}},                      // nested and overlapping
      {"[[7,7],[7,7]]", {{7, 7}}},                            // duplicates
      {"[[0,0]]", {}},                                        // below 1
      {"[[-3,2]]", {{1, 2}}},                                 // lo raised to 1
      {"[[5,3]]", {}},                                        // reversed pair dropped
      {"[[1,2,3],[\"a\",4],[1.5,2],[2],6,[8,9]]", {{8, 9}}},  // malformed elements skipped
      {"[[1,9223372036854775807],[5,10]]", {{1, maxN}}},      // huge range holds others
      {"[[1,9223372036854775808]]", {}},                      // beyond 64 bits: not an integer here
      {"[]", {}},
      {"null", {}},
      {"{\"seen\":[[1,2]]}", {}},  // not an array at all
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pairsOf(read(c.wire)), c.expected) << c.wire;
  }
}

TEST(SeqRangesTest, MadeFromNumbersAndSpans) {
  EXPECT_EQ(pairsOf(SeqRanges::of({4, 2, 3})), (Pairs{{2, 4}}));
  EXPECT_EQ(pairsOf(SeqRanges::of({9, 1, 0, -5, 3, 2, 9})), (Pairs{{1, 3}, {9, 9}}));
  EXPECT_EQ(pairsOf(SeqRanges::span(1, 100)), (Pairs{{1, 100}}));
  EXPECT_TRUE(SeqRanges::span(4, 3).isEmpty());
  EXPECT_EQ(SeqRanges::span(0, 0), SeqRanges::empty());
}

TEST(SeqRangesTest, WireAndTextForms) {
  const auto ranges = read("[[4,5],[1,2]]");
  EXPECT_EQ(ranges.toJson().dump(), "[[1,2],[4,5]]");
  EXPECT_EQ(SeqRanges::fromJson(ranges.toJson()), ranges);
  EXPECT_EQ(SeqRanges().toJson().dump(), "[]");
  EXPECT_EQ(ranges.toString(), "SeqRanges([1, 2], [4, 5])");
  EXPECT_EQ(SeqRanges().toString(), "SeqRanges()");
}

TEST(SeqRangesTest, UnionMergesOverlappingAndTouchingRanges) {
  struct Case {
    const char* a;
    const char* b;
    Pairs expected;
  };
  const Case cases[] = {
      {"[[1,2]]", "[[3,4]]", {{1, 4}}},
      {"[[1,2],[10,12]]", "[[4,5],[11,20]]", {{1, 2}, {4, 5}, {10, 20}}},
      {"[[5,6]]", "[[1,100]]", {{1, 100}}},
      {"[[1,2],[6,7]]", "[[3,5]]", {{1, 7}}},  // fills the gap exactly
      {"[]", "[[2,2]]", {{2, 2}}},
      {"[[2,2]]", "[]", {{2, 2}}},
      {"[[1,9223372036854775806]]", "[[9223372036854775807,9223372036854775807]]", {{1, maxN}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pairsOf(read(c.a).unionWith(read(c.b))), c.expected) << c.a << " + " << c.b;
    EXPECT_EQ(pairsOf(read(c.b).unionWith(read(c.a))), c.expected) << c.b << " + " << c.a;
  }
}

TEST(SeqRangesTest, CoversWhenTheOtherAddsNothing) {
  const auto own = read("[[1,5],[8,10]]");
  EXPECT_TRUE(own.covers(own));
  EXPECT_TRUE(own.covers(SeqRanges()));
  EXPECT_TRUE(SeqRanges().covers(SeqRanges()));
  EXPECT_TRUE(own.covers(read("[[2,3],[8,8],[10,10]]")));
  EXPECT_FALSE(own.covers(read("[[5,8]]")));  // spans the gap
  EXPECT_FALSE(own.covers(read("[[6,6]]")));
  EXPECT_FALSE(own.covers(read("[[10,11]]")));
  EXPECT_FALSE(SeqRanges().covers(own));
  EXPECT_TRUE(
      SeqRanges::span(1, maxN).covers(read("[[5,9],[9223372036854775807,9223372036854775807]]")));
}

TEST(SeqRangesTest, ContainsByBinarySearch) {
  const auto ranges = read("[[2,3],[5,5],[9,12],[9223372036854775800,9223372036854775807]]");
  const std::pair<qint64, bool> cases[] = {
      {1, false}, {2, true},   {3, true},  {4, false},  {5, true},    {6, false},       {9, true},
      {12, true}, {13, false}, {0, false}, {-1, false}, {maxN, true}, {maxN - 8, false}};
  for (const auto& [n, covered] : cases) EXPECT_EQ(ranges.contains(n), covered) << n;
  EXPECT_FALSE(SeqRanges().contains(1));
}

TEST(SeqRangesTest, ChunkedIntoSixtyFourRanges) {
  std::vector<qint64> odd;
  for (qint64 n = 1; odd.size() < 130; n += 2) odd.push_back(n);
  const auto ranges = SeqRanges::of(odd);
  const auto chunks = ranges.chunked();
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_EQ(chunks[0].count(), 64);
  EXPECT_EQ(chunks[1].count(), 64);
  EXPECT_EQ(chunks[2].count(), 2);
  EXPECT_EQ(chunks[1].pairs().front(), (SeqRange{129, 129}));
  SeqRanges joined;
  for (const auto& chunk : chunks) joined = joined.unionWith(chunk);
  EXPECT_EQ(joined, ranges);
  EXPECT_TRUE(SeqRanges().chunked().empty());
}

TEST(SeqRangesTest, CappedMarksTheLowestGapsAsSeen) {
  std::vector<qint64> numbers;
  for (qint64 n = 1; n <= 36; n += 2) numbers.push_back(n);  // 18 disjoint ranges
  const auto ranges = SeqRanges::of(numbers);
  const auto capped = ranges.capped();
  ASSERT_EQ(capped.count(), 16);
  EXPECT_EQ(capped.pairs()[0], (SeqRange{1, 5}));  // first lo to the third hi
  EXPECT_EQ(capped.pairs()[1], (SeqRange{7, 7}));
  EXPECT_EQ(capped.pairs().back(), (SeqRange{35, 35}));
  EXPECT_TRUE(capped.covers(ranges));

  const auto sixteen = SeqRanges::of(std::span(numbers).first(16));
  EXPECT_EQ(sixteen.capped(), sixteen);
}

TEST(SeqRangesTest, GapsUpToWalksEveryRange) {
  using Gaps = std::vector<SeqRange>;
  EXPECT_EQ(read("[[2,3],[5,5]]").gapsUpTo(10), (Gaps{{1, 1}, {4, 4}, {6, 10}}));
  EXPECT_EQ(SeqRanges().gapsUpTo(10), (Gaps{{1, 10}}));
  EXPECT_EQ(SeqRanges().gapsUpTo(0), Gaps{});
  EXPECT_EQ(read("[[1,10]]").gapsUpTo(10), Gaps{});
  // A range beyond n + 1 still yields the gap before it, reaching past n.
  EXPECT_EQ(read("[[20,25]]").gapsUpTo(10), (Gaps{{1, 19}}));
  EXPECT_EQ(read("[[3,9223372036854775807]]").gapsUpTo(maxN), (Gaps{{1, 2}}));
}

TEST(SeqRangesTest, ClampedToDropsAndCutsRangesAfterN) {
  EXPECT_EQ(pairsOf(read("[[1,2],[4,9],[11,12]]").clampedTo(4)), (Pairs{{1, 2}, {4, 4}}));
  EXPECT_EQ(pairsOf(read("[[1,2]]").clampedTo(0)), Pairs{});
  EXPECT_EQ(pairsOf(SeqRanges::span(1, maxN).clampedTo(1'000'000'000'000)),
            (Pairs{{1, 1'000'000'000'000}}));
}

// Every operation agrees with the same operation on plain sets of numbers.
TEST(SeqRangesTest, AgreesWithAPlainSetModel) {
  std::mt19937 random(20261217);
  std::uniform_int_distribution<int> number(-3, 60);
  auto randomPairs = [&] {
    Pairs pairs(std::uniform_int_distribution<int>(0, 8)(random));
    for (auto& p : pairs) p = {number(random), number(random)};
    return pairs;
  };
  auto model = [](const Pairs& pairs) {
    std::set<qint64> set;
    for (const auto& p : pairs) {
      for (qint64 n = std::max<qint64>(p.lo, 1); n <= p.hi; ++n) set.insert(n);
    }
    return set;
  };
  auto modelOf = [&](const SeqRanges& ranges) { return model(pairsOf(ranges)); };
  for (int round = 0; round < 500; ++round) {
    const Pairs a = randomPairs();
    const Pairs b = randomPairs();
    const SeqRanges ra(a);
    const SeqRanges rb(b);
    // Invariants.
    const auto pairs = ra.pairs();
    for (size_t i = 0; i < pairs.size(); ++i) {
      ASSERT_LE(1, pairs[i].lo);
      ASSERT_LE(pairs[i].lo, pairs[i].hi);
      if (i > 0) {
        ASSERT_GT(pairs[i].lo, pairs[i - 1].hi + 1);
      }
    }
    const auto setA = model(a);
    const auto setB = model(b);
    ASSERT_EQ(modelOf(ra), setA);
    std::set<qint64> both = setA;
    both.insert(setB.begin(), setB.end());
    ASSERT_EQ(modelOf(ra.unionWith(rb)), both);
    ASSERT_EQ(ra.covers(rb), both == setA);
    for (qint64 n = -1; n <= 62; ++n) ASSERT_EQ(ra.contains(n), setA.count(n) > 0) << n;
    std::set<qint64> clamped;
    for (qint64 n : setA) {
      if (n <= 30) clamped.insert(n);
    }
    ASSERT_EQ(modelOf(ra.clampedTo(30)), clamped);
    ASSERT_TRUE(ra.capped().covers(ra));
    ASSERT_LE(ra.capped().count(), SeqRanges::capSize);
  }
}

}  // namespace
