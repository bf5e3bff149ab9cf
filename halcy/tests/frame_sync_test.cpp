// Frame sync coalescing on a scheduler whose frames the test drives.

#include "halcy/live/frame_sync.h"
#include "halcy/tests/manual_notifier.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>

using namespace halcy;
using halcy::testing::Tick;

namespace {

// A frame scheduler whose idle posts wait in a queue the test runs.
struct SyncFrames {
  std::deque<HalcyFrameScheduler::Task> posted;
  int frameRequests = 0;
  HalcyFrameScheduler scheduler{[this](HalcyFrameScheduler::Task t) { posted.push_back(t); },
                                [this] { ++frameRequests; }};

  // One frame: the ticker phase runs body, then the microtask drain.
  template <typename F>
  void frame(F&& body) {
    scheduler.beginTicking();
    body();
    scheduler.drain();
    scheduler.endFrame();
  }
  void runPosted() {
    while (!posted.empty()) {
      auto task = std::move(posted.front());
      posted.pop_front();
      task();
    }
  }
};

struct Recorder {
  int reads = 0;
  int applies = 0;
  int notifies = 0;
  int value = 0;
};

}  // namespace

TEST(HalcyFrameSync, TicksOfOneFrameCoalesceIntoOneSync) {
  SyncFrames frames;
  Tick tick;
  Recorder r;
  HalcyFrameSync<int> sync([&](const int&) { ++r.applies; },
                           [&] {
                             ++r.reads;
                             return r.value;
                           },
                           false, &frames.scheduler);
  sync.addListener([&] { ++r.notifies; });
  sync.follow(&tick);

  frames.frame([&] {
    tick.fire();
    tick.fire();
    EXPECT_EQ(r.reads, 0);  // deferred to the drain
  });
  EXPECT_EQ(r.reads, 1);
  EXPECT_EQ(r.applies, 1);  // a non-optional first value always applies
  EXPECT_EQ(r.notifies, 0);
  EXPECT_GE(frames.frameRequests, 1);

  frames.frame([&] { tick.fire(); });  // unchanged: notify only
  EXPECT_EQ(r.applies, 1);
  EXPECT_EQ(r.notifies, 1);

  r.value = 4;  // changed: apply, nobody notified with the default flag
  frames.frame([&] { tick.fire(); });
  EXPECT_EQ(r.applies, 2);
  EXPECT_EQ(r.notifies, 1);
}

TEST(HalcyFrameSync, MidFrameTicksSyncAtOnceAndIdleTicksPost) {
  SyncFrames frames;
  Tick tick;
  Recorder r;
  HalcyFrameSync<int> sync([&](const int&) { ++r.applies; },
                           [&] {
                             ++r.reads;
                             return 0;
                           },
                           false, &frames.scheduler);
  sync.follow(&tick);

  frames.scheduler.beginTicking();
  frames.scheduler.drain();  // now mid-frame
  tick.fire();
  EXPECT_EQ(r.reads, 1);
  EXPECT_FALSE(sync.isScheduled());
  frames.scheduler.endFrame();

  tick.fire();  // idle: posted to the event loop
  tick.fire();
  EXPECT_EQ(r.reads, 1);
  EXPECT_EQ(frames.posted.size(), 1u);
  frames.runPosted();
  EXPECT_EQ(r.reads, 2);
}

TEST(HalcyFrameSync, NotifiesOnRebuildAndReadDuringBuild) {
  SyncFrames frames;
  Tick tick;
  Recorder r;
  HalcyFrameSync<int> sync([&](const int&) { ++r.applies; }, [&] { return r.value; },
                           /*notifiesOnRebuild=*/true, &frames.scheduler);
  sync.addListener([&] { ++r.notifies; });
  sync.follow(&tick);
  frames.frame([&] { tick.fire(); });
  EXPECT_EQ(r.applies, 1);
  EXPECT_EQ(r.notifies, 1);

  // A read while building makes the same frame's sync find nothing changed.
  r.value = 9;
  EXPECT_EQ(sync.read(), 9);
  frames.frame([&] { tick.fire(); });
  EXPECT_EQ(r.applies, 1);
  EXPECT_EQ(r.notifies, 2);
}

TEST(HalcyFrameSync, AnEmptyOptionalFirstValueCountsAsUnchanged) {
  SyncFrames frames;
  Tick tick;
  Recorder r;
  std::optional<int> value;
  HalcyFrameSync<std::optional<int>> sync([&](const std::optional<int>&) { ++r.applies; },
                                          [&] { return value; }, false, &frames.scheduler);
  sync.addListener([&] { ++r.notifies; });
  sync.follow(&tick);
  frames.frame([&] { tick.fire(); });
  EXPECT_EQ(r.applies, 0);
  EXPECT_EQ(r.notifies, 1);
  value = 1;
  frames.frame([&] { tick.fire(); });
  EXPECT_EQ(r.applies, 1);
}

TEST(HalcyFrameSync, DisposeWhilePendingAndFollow) {
  SyncFrames frames;
  Tick tick;
  Tick other;
  Recorder r;
  {
    HalcyFrameSync<int> sync([&](const int&) { ++r.applies; },
                             [&] {
                               ++r.reads;
                               return 0;
                             },
                             false, &frames.scheduler);
    sync.follow(&tick);
    sync.follow(&tick);  // the same source keeps the one subscription
    EXPECT_EQ(tick.listenerCount(), 1);
    sync.follow(&other);
    EXPECT_EQ(tick.listenerCount(), 0);
    EXPECT_EQ(other.listenerCount(), 1);

    other.fire();  // idle: a pending microtask
    sync.dispose();
    EXPECT_EQ(other.listenerCount(), 0);
    frames.runPosted();
    EXPECT_EQ(r.reads, 0);

    other.fire();
    EXPECT_TRUE(frames.posted.empty());
  }
  // A sync destroyed while its microtask waits: the task does nothing.
  {
    auto sync = std::make_unique<HalcyFrameSync<int>>(
        [&](const int&) { ++r.applies; }, [&] { return ++r.reads; }, false, &frames.scheduler);
    sync->follow(&tick);
    tick.fire();
    sync.reset();
  }
  frames.runPosted();
  EXPECT_EQ(r.reads, 0);
}
