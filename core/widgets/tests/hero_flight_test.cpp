#include "core/widgets/hero/hero_flight.h"
#include "halcy/tests/flight_test_support.h"

#include <gtest/gtest.h>

using namespace lyrette;

namespace {

std::vector<std::pair<QString, std::pair<qsizetype, qsizetype>>> flat(const HeroPairing& p) {
  std::vector<std::pair<QString, std::pair<qsizetype, qsizetype>>> out;
  for (const HeroPair& pair : p.pairs) out.push_back({pair.tag, {pair.from, pair.to}});
  return out;
}

}  // namespace

TEST(HeroFlightTest, PairsTagsOnBothPagesAndRefusesDuplicates) {
  using Flat = std::vector<std::pair<QString, std::pair<qsizetype, qsizetype>>>;
  struct Case {
    const char* name;
    QStringList from;
    QStringList to;
    Flat pairs;
    QStringList duplicates;
  };
  const std::vector<Case> cases{
      {"row to capsule", {"a-1", "a-2", "a-3"}, {"a-2"}, {{"a-2", {1, 0}}}, {}},
      {"capsule back to row", {"a-2"}, {"a-1", "a-2", "a-3"}, {{"a-2", {0, 1}}}, {}},
      {"no common tag", {"a-1"}, {"a-9"}, {}, {}},
      {"several, in the arriving page's order",
       {"x", "y"},
       {"y", "x"},
       {{"y", {1, 0}}, {"x", {0, 1}}},
       {}},
      {"two sources with one tag",
       {"a-2", "a-1", "a-2"},
       {"a-2", "a-1"},
       {{"a-1", {1, 1}}},
       {"a-2"}},
      {"two destinations with one tag", {"a-2"}, {"a-2", "a-2"}, {}, {"a-2"}},
      {"empty tags never pair", {"", "a"}, {"", "a"}, {{"a", {1, 1}}}, {}},
  };
  for (const Case& c : cases) {
    const HeroPairing pairing = pairHeroTags(c.from, c.to);
    EXPECT_EQ(flat(pairing), c.pairs) << c.name;
    EXPECT_EQ(pairing.duplicates, c.duplicates) << c.name;
  }
}

TEST(HeroFlightTest, FliesOnlyAnimatedChangesWithMotionAllowed) {
  EXPECT_TRUE(heroFlightsRun(true, false));
  EXPECT_FALSE(heroFlightsRun(true, true));
  EXPECT_FALSE(heroFlightsRun(false, false));
}

TEST(HeroFlightTest, BoxMovesAndResizesBetweenItsEnds) {
  const QRectF row(12, 200, 56, 56);
  const QRectF capsule(180, 20, 32, 32);
  EXPECT_EQ(heroFlightRect(row, capsule, 0), row);
  EXPECT_EQ(heroFlightRect(row, capsule, 1), capsule);
  EXPECT_EQ(heroFlightRect(row, capsule, 0.5), QRectF(96, 110, 44, 44));
}

TEST(HeroFlightTest, SpringRisesWithoutBounceAndLandsOnce) {
  EXPECT_EQ(heroFlightSprings().open.response(), 0.5);
  EXPECT_EQ(heroFlightSprings().open.dampingRatio(), 1.0);
  halcy::testing::ManualTickers tickers;
  int frames = 0;
  int landings = 0;
  HeroFlightMotion motion(
      tickers, [&] { ++frames; }, [&] { ++landings; });
  EXPECT_FALSE(motion.isFlying());
  motion.start();
  EXPECT_TRUE(motion.isFlying());
  EXPECT_EQ(motion.progress(), 0);
  double last = 0;
  double at250 = -1;
  double elapsed = 0;
  while (motion.isFlying() && elapsed < 2000) {
    tickers.frameAll(10);
    elapsed += 10;
    EXPECT_GE(motion.progress(), last) << "at " << elapsed << " ms";
    EXPECT_LE(motion.progress(), 1.0);
    last = motion.progress();
    if (elapsed == 250) at250 = last;
  }
  // Most of the way after half its response, at rest well within a second.
  EXPECT_GT(at250, 0.6);
  EXPECT_LT(at250, 0.95);
  EXPECT_TRUE(motion.hasLanded());
  EXPECT_GT(elapsed, 500);
  EXPECT_LT(elapsed, 1000);
  EXPECT_EQ(motion.progress(), 1.0);
  EXPECT_EQ(landings, 1);
  EXPECT_GE(frames, int(elapsed / 10));
  EXPECT_FALSE(tickers.anyActive());
  // Starting again does nothing once landed.
  motion.start();
  EXPECT_FALSE(tickers.anyActive());
  EXPECT_EQ(landings, 1);
}
