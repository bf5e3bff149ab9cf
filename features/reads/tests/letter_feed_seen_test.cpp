#include "features/reads/data/letter_feed_seen.h"
#include "core/widgets/feed/tests/fake_feed.h"
#include "features/reads/screen/seen_at_rest.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace lyrette {
namespace {

// The read-marks tests have a FakeFeed of their own.
using LaidOutFeed = testing::FakeFeed;

TEST(LetterFeedSeen, ReportsWhatTheFeedShowsWholeWhenItComesToRest) {
  LaidOutFeed feed(20);
  LetterFeedSeen seen;
  seen.setController(&feed.controller);
  SeenAtRest view;
  QList<SeqRanges> reports;
  view.setOnSeen([&reports](const SeqRanges& ranges) { reports << ranges; });
  view.setFeed(&seen);

  // Letters 0 to 5 (seq 20 down to 15) fill the 600 px band.
  feed.pump();
  EXPECT_EQ(seen.beyondTail(), 0);
  ASSERT_FALSE(reports.isEmpty());
  EXPECT_EQ(reports.last(), SeqRanges::span(15, 20));

  // Scrolling: nothing is reported until the feed rests.
  feed.controller.scrollStarted();
  const qsizetype before = reports.size();
  feed.s = 250;
  feed.pump();
  EXPECT_FALSE(seen.isIdle());
  EXPECT_EQ(seen.beyondTail(), 2);
  EXPECT_EQ(reports.size(), before);
  feed.controller.scrollEnded();
  EXPECT_EQ(reports.last(), SeqRanges::span(13, 17));

  // Without a controller there is nothing to see.
  seen.setController(nullptr);
  EXPECT_TRUE(seen.fullyVisible().isEmpty());
  EXPECT_TRUE(seen.isIdle());
}

}  // namespace
}  // namespace lyrette
