#include "core/widgets/feed/tests/fake_feed.h"
#include "tests/support/testing.h"

#include <gtest/gtest.h>

namespace lyrette {
namespace {

using testing::FakeFeed;

TEST(FeedLayoutEngine, AnEmptyFeedPublishesTheEmptyGeometryOncePerFrame) {
  FakeFeed feed(0);
  int published = 0;
  QObject::connect(&feed.controller, &LetterFeedController::geometryChanged,
                   [&published] { ++published; });
  feed.pump();
  EXPECT_EQ(feed.controller.geometry(), FeedGeometry::empty());
  EXPECT_FALSE(feed.controller.geometry().tailSeq());

  // Several layouts in one frame publish once, with the last geometry.
  feed.letters = {{FakeFeed::key(0), 100, 7}};
  feed.layout();
  feed.s = 0;
  feed.letters.insert(feed.letters.begin(), {QStringLiteral("new"), 50, 8});
  feed.layout();
  EXPECT_EQ(feed.frame.size(), 1u);
  feed.endFrame();
  EXPECT_EQ(published, 1);
  EXPECT_EQ(feed.controller.geometry().tailSeq(), 8);
  EXPECT_EQ(feed.controller.geometry(), feed.engine.latest());
}

TEST(FeedLayoutEngine, AFirstLetterThatCannotBeMadeLeavesAnEmptyInvisibleFeed) {
  FakeFeed feed(3);
  feed.pump();
  ASSERT_NE(feed.controller.geometry(), FeedGeometry::empty());
  feed.letters[0].extent = -1;
  feed.controller.place(FeedPlacement::tail());
  const FeedSliverGeometry result =
      feed.engine.layout(FeedConstraints::inViewport(0, 600, 250, false));
  EXPECT_FALSE(result.visible);
  EXPECT_EQ(result.scrollExtent, 0);
  EXPECT_TRUE(feed.engine.children().empty());
  feed.endFrame();
  EXPECT_EQ(feed.controller.geometry(), FeedGeometry::empty());
}

TEST(FeedLayoutEngine, OnlyTheCacheAreaIsBuilt) {
  FakeFeed feed(2000, 600, 250);
  feed.pump();
  // 600 px of band and 250 px after it: letters 0 to 8.
  EXPECT_EQ(feed.built.size(), 9);
  for (int step = 0; step < 200; ++step) {
    feed.s += 137;
    feed.layout();
    ASSERT_LE(feed.built.size(), 12);
  }
  // Each letter scrolled past was built once.
  EXPECT_LE(feed.made, int(feed.s + 600 + 250) / 100 + 1);
  feed.endFrame();
  const FeedGeometry& g = feed.controller.geometry();
  EXPECT_EQ(g.beyondTail(), int(feed.s / 100));
  EXPECT_FALSE(g.atTail());
  // The estimate of the rest keeps the scroll extent at the whole list.
  EXPECT_DOUBLE_EQ(feed.maxExtent, 2000 * 100 - 600);

  // A far jump starts over where it lands, building nothing between.
  const int made = feed.made;
  feed.engine.restartNear(150000);
  feed.s = 150000;
  feed.layout();
  EXPECT_LE(feed.made - made, 12);
  EXPECT_NE(feed.child(FakeFeed::key(1500)), nullptr);
  feed.engine.restartNear(feed.s = 0);
  feed.layout();
  EXPECT_TRUE(feed.engine.tailLaidOut());
  EXPECT_LE(feed.made - made, 24);
}

TEST(FeedLayoutEngine, GrowthBeforeTheAnchorIsCorrectedAndTheAnchorStaysOnScreen) {
  FakeFeed feed(20);
  feed.s = 300;
  feed.pump();
  ASSERT_TRUE(feed.engine.tailLaidOut());
  ASSERT_EQ(feed.engine.anchor(), FakeFeed::key(3));
  const double top = feed.screenTop(FakeFeed::key(3));

  feed.letters[1].extent += 25;
  feed.letters[2].extent += 15;
  feed.corrections.clear();
  feed.layout();
  EXPECT_EQ(feed.corrections, std::vector<double>{40});
  EXPECT_DOUBLE_EQ(feed.screenTop(FakeFeed::key(3)), top);
  EXPECT_DOUBLE_EQ(feed.s, 340);

  // Grown letters outside the cache area are not measured: nothing moves.
  FakeFeed far(40);
  far.s = 2000;
  far.pump();
  ASSERT_FALSE(far.engine.tailLaidOut());
  const QString anchor = *far.engine.anchor();
  const double farTop = far.screenTop(anchor);
  far.letters[2].extent += 25;
  far.letters[3].extent += 15;
  far.corrections.clear();
  far.layout();
  EXPECT_TRUE(far.corrections.empty());
  EXPECT_DOUBLE_EQ(far.screenTop(anchor), farTop);
}

TEST(FeedLayoutEngine, ARemovedAnchorGivesItsPlaceToTheNextLetterOrKeepsThePrevious) {
  FakeFeed feed(20);
  feed.s = 330;
  feed.pump();
  ASSERT_EQ(feed.engine.anchor(), FakeFeed::key(3));
  const double top = feed.screenTop(FakeFeed::key(3));
  feed.letters.erase(feed.letters.begin() + 3);
  feed.layout();
  EXPECT_EQ(feed.engine.anchor(), FakeFeed::key(4));
  EXPECT_DOUBLE_EQ(feed.screenTop(FakeFeed::key(4)), top);

  // Nothing after it is left: the letter before stays at its recorded offset.
  FakeFeed tail(20);
  tail.s = 330;
  tail.pump();
  tail.letters.erase(tail.letters.begin() + 3, tail.letters.end());
  tail.engine.layout(FeedConstraints::inViewport(tail.s, tail.viewport, tail.cache, false));
  ASSERT_NE(tail.child(FakeFeed::key(2)), nullptr);
  EXPECT_DOUBLE_EQ(tail.child(FakeFeed::key(2))->offset, 200);
}

TEST(FeedLayoutEngine, PlacementsCorrectTheOffsetOnce) {
  // At the tail from far away: one correction back to offset 0.
  FakeFeed feed(200);
  feed.s = 9000;
  feed.pump();
  feed.corrections.clear();
  feed.controller.place(FeedPlacement::tail());
  feed.pump();
  EXPECT_EQ(feed.corrections, std::vector<double>{-9000});
  EXPECT_DOUBLE_EQ(feed.s, 0);
  EXPECT_TRUE(feed.controller.geometry().atTail());
  EXPECT_FALSE(feed.controller.isPlacing());

  // An offset of 30 into a letter of 20 px: the point 19 past its edge is at the centre.
  FakeFeed small(60);
  small.letters[30].extent = 20;
  small.pump();
  small.controller.place(FeedPlacement(30, 0.0, 30.0));
  small.layout();
  EXPECT_TRUE(small.controller.isPlacing());
  const auto* letter = small.child(FakeFeed::key(30));
  ASSERT_NE(letter, nullptr);
  EXPECT_DOUBLE_EQ(small.engine.band()->centre() - letter->offset, 19);
  small.endFrame();
  EXPECT_FALSE(small.controller.isPlacing());
  EXPECT_EQ(small.controller.geometry().centerBand(), (FeedCenterBand{19, small.letters[30].seq}));

  // A letter placed by fraction: its top a quarter of the band below the band's top.
  FakeFeed fraction(60);
  fraction.pump();
  fraction.controller.place(FeedPlacement(40, 0.25));
  fraction.pump();
  EXPECT_DOUBLE_EQ(fraction.screenTop(FakeFeed::key(40)), 150);
}

TEST(FeedLayoutEngine, AGapBeforeTheTailClosesWithoutOrWithACorrection) {
  // Not scrolled: the letters move back by the gap.
  // The first letters may not anchor, so the third one does.
  FakeFeed still(10);
  still.letters[0].anchorable = false;
  still.letters[1].anchorable = false;
  still.pump();
  ASSERT_EQ(still.engine.anchor(), FakeFeed::key(2));
  still.letters[0].extent = 80;
  still.letters[1].extent = 95;
  still.corrections.clear();
  still.layout();
  EXPECT_TRUE(still.corrections.empty());
  EXPECT_DOUBLE_EQ(still.child(FakeFeed::key(0))->offset, 0);
  EXPECT_DOUBLE_EQ(still.child(FakeFeed::key(2))->offset, 175);

  // Scrolled by 10 with a gap of 25: a correction of -10, the anchor moved back by all 25.
  FakeFeed scrolled(10);
  scrolled.letters[0].anchorable = false;
  scrolled.letters[1].anchorable = false;
  scrolled.s = 10;
  scrolled.pump();
  ASSERT_EQ(scrolled.engine.anchor(), FakeFeed::key(2));
  scrolled.letters[0].extent = 80;
  scrolled.letters[1].extent = 95;
  const auto first = scrolled.engine.layout(
      FeedConstraints::inViewport(scrolled.s, scrolled.viewport, scrolled.cache, false));
  EXPECT_DOUBLE_EQ(first.scrollOffsetCorrection, -10);
  EXPECT_DOUBLE_EQ(scrolled.engine.anchorOffset(), 175);
  EXPECT_FALSE(scrolled.engine.tailLaidOut());
}

TEST(FeedLayoutEngine, TheLeadingInsetCarriesTheTailLettersOnlyWhileTheTailIsInTheBand) {
  FakeFeed atTail(20);
  atTail.pump();
  const double tailTop = atTail.screenTop(FakeFeed::key(0));
  atTail.engine.setLeadingInset(50);
  atTail.layout();
  EXPECT_DOUBLE_EQ(atTail.screenTop(FakeFeed::key(0)), tailTop + 50);
  EXPECT_DOUBLE_EQ(atTail.s, 0);

  FakeFeed away(20);
  away.s = 200;
  away.pump();
  const QString anchor = *away.engine.anchor();
  const double top = away.screenTop(anchor);
  away.engine.setLeadingInset(50);
  away.layout();
  EXPECT_DOUBLE_EQ(away.screenTop(anchor), top);
  EXPECT_DOUBLE_EQ(away.s, 250);
}

TEST(FeedLayoutEngine, ReverseFeedsMeasureTheTopOnScreenFromTheLettersEnd) {
  FakeFeed feed(10);
  feed.reverse = true;
  feed.engine.setTrailingOcclusion(40);
  feed.s = 30;
  feed.pump();
  const FeedGeometry& g = feed.controller.geometry();
  // The band runs from 30 to 590 along the axis; its top on screen is at 590, inside letter 5.
  ASSERT_TRUE(g.topEdge());
  EXPECT_EQ(g.topEdge()->seq, feed.letters[5].seq);
  EXPECT_DOUBLE_EQ(g.topEdge()->hidden, 10);
  EXPECT_DOUBLE_EQ(g.topEdge()->visible, 90);
  EXPECT_EQ(g.beyondTail(), 0);
  EXPECT_FALSE(g.atTail());
}

TEST(FeedLayoutEngine, AFeedScrolledOutOfViewPublishesTheOffScreenGeometry) {
  FakeFeed feed(10);
  feed.s = 150;
  feed.pump();
  const FeedGeometry before = feed.controller.geometry();
  ASSERT_EQ(before.anchorSeq(), feed.letters[1].seq);
  FeedConstraints away = FeedConstraints::inViewport(150, 600, 250, false);
  away.remainingPaintExtent = 0;
  feed.engine.layout(away);
  feed.endFrame();
  EXPECT_EQ(feed.controller.geometry(), FeedGeometry::offScreen(before));
  EXPECT_EQ(feed.controller.geometry().tailSeq(), 10);
}

TEST(FeedLayoutEngine, DetachingReturnsTheControllerToTheEmptyGeometry) {
  FakeFeed feed(10);
  feed.pump();
  ASSERT_NE(feed.controller.geometry(), FeedGeometry::empty());
  feed.engine.detach();
  feed.endFrame();
  FakeFeed::settle();
  EXPECT_EQ(feed.controller.geometry(), FeedGeometry::empty());
}

// A wait for the end of the frame ends at that end, or when the host drops its callbacks (a view
// that goes), instead of staying suspended.
TEST(FeedLayoutEngine, AWaitForTheFrameEndsWhenTheHostDropsItsCallbacks) {
  FakeFeed feed(10);
  for (const bool dropped : {false, true}) {
    feed.pump();
    bool finished = false;
    QCoro::Task<> waiting = testing::markingEnd(feed.engine.afterFrame(), finished);
    ASSERT_EQ(feed.frame.size(), 1u);
    FakeFeed::settle();
    EXPECT_FALSE(finished);
    if (dropped) {
      feed.frame.clear();
    } else {
      feed.endFrame();
    }
    FakeFeed::settle();
    EXPECT_TRUE(finished) << (dropped ? "dropped" : "ended");
  }
}

}  // namespace
}  // namespace lyrette
