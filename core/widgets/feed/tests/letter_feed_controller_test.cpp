#include "core/widgets/feed/follow_tail.h"
#include "core/widgets/feed/tests/fake_feed.h"
#include "tests/support/testing.h"

#include <gtest/gtest.h>

namespace lyrette {
namespace {

using testing::FakeFeed;
using namespace std::chrono_literals;

TEST(LetterFeedController, ToTailJumpsWhenFarThenSlidesAndOnlySlidesWhenNear) {
  FakeFeed far(200);
  far.s = 3000;  // five viewports away
  far.pump();
  bool done = false;
  auto sliding = testing::markingEnd(far.controller.toTailTask(), done);
  EXPECT_EQ(far.jumps, std::vector<double>{600});
  ASSERT_EQ(far.moves.size(), 1u);
  EXPECT_EQ(far.moves[0].target, 0);
  EXPECT_EQ(far.moves[0].duration, 300ms);
  EXPECT_TRUE(far.controller.isSliding());
  // The layout after the jump starts over from the tail, one viewport short of it.
  far.corrections.clear();
  far.pump();
  EXPECT_TRUE(far.corrections.empty());
  EXPECT_EQ(far.engine.anchor(), FakeFeed::key(6));
  ASSERT_NE(far.child(FakeFeed::key(6)), nullptr);
  EXPECT_EQ(far.child(FakeFeed::key(6))->offset, 600);
  far.finishMove();
  EXPECT_TRUE(done);
  EXPECT_FALSE(far.controller.isSliding());

  FakeFeed near(200);
  near.s = 300;
  near.pump();
  ASSERT_TRUE(near.engine.tailLaidOut());
  near.controller.toTail();
  EXPECT_TRUE(near.jumps.empty());
  ASSERT_EQ(near.moves.size(), 1u);
  EXPECT_EQ(near.moves[0].target, 0);
}

TEST(LetterFeedController, ACorrectionDuringASlideRestartsItOnceAfterTheFrame) {
  FakeFeed feed(200);
  feed.s = 200;
  feed.pump();
  ASSERT_TRUE(feed.engine.tailLaidOut());
  feed.controller.toTail();
  ASSERT_EQ(feed.moves.size(), 1u);

  // Two corrections in one frame: a letter before the anchor grows twice.
  feed.letters[1].extent += 30;
  feed.layout();
  feed.letters[1].extent += 30;
  feed.layout();
  ASSERT_EQ(feed.corrections.size(), 2u);
  EXPECT_EQ(feed.moves.size(), 1u);
  feed.endFrame();
  FakeFeed::settle();
  ASSERT_EQ(feed.moves.size(), 2u);
  EXPECT_TRUE(feed.controller.isSliding());
  // The first slide, taken over, leaves the flag to the newer one.
  feed.finishMove();
  EXPECT_FALSE(feed.controller.isSliding());
}

TEST(LetterFeedController, JumpToTailPlacesAndJumps) {
  FakeFeed feed(200);
  feed.s = 2000;
  feed.pump();
  feed.controller.jumpToTail();
  EXPECT_EQ(feed.jumps, std::vector<double>{0});
  feed.pump();
  EXPECT_TRUE(feed.controller.geometry().atTail());
  EXPECT_EQ(feed.s, 0);

  // Without a feed, a placement waits for the first layout.
  LetterFeedController alone;
  alone.jumpToTail();
  EXPECT_EQ(alone.pending(), FeedPlacement::tail());
  alone.toTail();  // does nothing
  EXPECT_EQ(alone.geometry(), FeedGeometry::empty());
}

struct RevealCase {
  bool reverse;
  double placedAt;  // band lengths from the band's top
};

TEST(LetterFeedController, RevealLaysAnUnbuiltLetterOutShortOfItsGoalThenMovesItIn) {
  for (const RevealCase& c : {RevealCase{false, 1.3}, RevealCase{true, -0.7}}) {
    SCOPED_TRACE(c.reverse ? "reverse" : "downward");
    FakeFeed feed(100, 600, 100);
    feed.reverse = c.reverse;
    feed.pump();
    ASSERT_EQ(feed.child(FakeFeed::key(50)), nullptr);
    bool done = false;
    auto revealing = testing::markingEnd(feed.controller.revealTask(50), done);
    ASSERT_TRUE(feed.controller.pending());
    EXPECT_DOUBLE_EQ(feed.controller.pending()->fraction(), c.placedAt);

    feed.layout();
    // The letter is kept although it lies outside the cache area.
    ASSERT_NE(feed.child(FakeFeed::key(50)), nullptr);
    EXPECT_NEAR(feed.screenTop(FakeFeed::key(50)), c.placedAt * 600, 1e-9);
    EXPECT_TRUE(feed.moves.empty());
    feed.endFrame();
    FakeFeed::settle();

    ASSERT_EQ(feed.moves.size(), 1u);
    EXPECT_EQ(feed.moves[0].duration, 300ms);
    feed.finishMove();
    feed.layout();
    EXPECT_NEAR(feed.screenTop(FakeFeed::key(50)), 0.3 * 600, 1e-9);
    EXPECT_TRUE(done);
  }

  // A letter already laid out only moves.
  FakeFeed shown(100);
  shown.pump();
  shown.controller.reveal(4);
  EXPECT_FALSE(shown.controller.pending());
  ASSERT_EQ(shown.moves.size(), 1u);
  EXPECT_DOUBLE_EQ(shown.moves[0].target, 400 - 180);
}

// A feed at its tail, followed, with one frame behind it (the first notice never slides).
struct Followed {
  Followed() {
    follow.setController(&feed.controller);
    feed.pump();
    // A scroll that ends at the tail: the first notice.
    feed.s = 1;
    feed.pump();
    feed.s = 0;
    feed.pump();
  }
  // A newer letter arrives at the tail.
  void arrive() {
    const qint64 seq = feed.letters.front().seq + 1;
    feed.letters.insert(feed.letters.begin(), {QStringLiteral("S%1").arg(seq), 100, seq});
    feed.needsLayout = true;
  }
  FakeFeed feed{30};
  FollowTail follow;
};

TEST(FollowTail, SlidesToANewLetterOnlyFromTheTailAtRestAndUnplaced) {
  {
    SCOPED_TRACE("at the tail, at rest");
    Followed f;
    ASSERT_TRUE(f.feed.moves.empty());
    f.arrive();
    f.feed.pump();
    EXPECT_EQ(f.feed.controller.geometry().beyondTail(), 1);
    ASSERT_EQ(f.feed.moves.size(), 1u);
    EXPECT_EQ(f.feed.moves[0].target, 0);
  }
  {
    SCOPED_TRACE("scrolled up");
    Followed f;
    f.feed.s = 450;
    f.feed.pump();
    f.arrive();
    f.feed.pump();
    EXPECT_TRUE(f.feed.moves.empty());
  }
  {
    SCOPED_TRACE("mid-drag");
    Followed f;
    f.feed.controller.scrollStarted();
    f.arrive();
    f.feed.pump();
    EXPECT_TRUE(f.feed.moves.empty());
  }
  {
    SCOPED_TRACE("while a placement is applied");
    Followed f;
    f.arrive();
    f.feed.controller.place(FeedPlacement(5, 0.5));
    f.feed.pump();
    EXPECT_TRUE(f.feed.moves.empty());
  }
  {
    SCOPED_TRACE("not following");
    Followed f;
    f.follow.setEnabled(false);
    f.arrive();
    f.feed.pump();
    EXPECT_TRUE(f.feed.moves.empty());
  }
  {
    SCOPED_TRACE("the first notice after binding");
    FakeFeed feed(30);
    FollowTail follow;
    follow.setController(&feed.controller);
    feed.letters.insert(feed.letters.begin(), {QStringLiteral("new"), 100, 99});
    feed.pump();
    EXPECT_TRUE(feed.moves.empty());
  }
}

}  // namespace
}  // namespace lyrette
