// Flights on fake ports: the event order, re-launch and reopen, the Back entry, the scrim that
// outlives the hand-off, a lost source dissolving and a lost overlay aborting.

#include "halcy/flights/flight.h"
#include "flight_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <string>

using namespace halcy;
using halcy::testing::FakeTag;
using halcy::testing::ManualTickers;

namespace {

using Events = std::vector<std::string>;

struct FakeOverlay final : HalcyFlightOverlay {
  bool mounted = true;
  bool hasEntry = false;
  int inserts = 0;
  int removes = 0;
  QRectF rect{10, 20, 30, 40};
  bool isMounted() const override { return mounted; }
  void insertEntry(HalcyFlight&) override {
    hasEntry = true;
    ++inserts;
  }
  void removeEntry() override {
    hasEntry = false;
    ++removes;
  }
  void rebuildEntry() override {}
  std::optional<QRectF> captureRect(HalcyTagHandle&) override { return rect; }
};

// A page route whose entries Back pops from the top.
struct FakeRoute final : HalcyBackRoute {
  bool active = true;
  HalcyBackEntryId next = 1;
  std::map<HalcyBackEntryId, std::function<void()>> entries;
  bool isActive() const override { return active; }
  HalcyBackEntryId addEntry(std::function<void()> onRemoved) override {
    entries[next] = std::move(onRemoved);
    return next++;
  }
  void removeEntry(HalcyBackEntryId entry) override {
    auto found = entries.find(entry);
    if (found == entries.end()) return;
    auto onRemoved = std::move(found->second);
    entries.erase(found);
    onRemoved();
  }
  void back() { removeEntry(entries.rbegin()->first); }
};

struct FakeThemes final : HalcyFlightThemes {
  int* depends;
  int* refreshes;
  FakeThemes(int* depends, int* refreshes) : depends(depends), refreshes(refreshes) {}
  void dependOnSource() override { ++*depends; }
  void refreshFromSource() override { ++*refreshes; }
};

struct FlightFixture : ::testing::Test {
  ManualTickers tickers;
  std::deque<std::function<void()>> microtasks;
  std::vector<std::function<void()>> postFrames;
  HalcyScopeRegistry scope{[this](std::function<void()> task) { postFrames.push_back(task); }};
  FakeTag tag{QVariant(7), &scope};
  FakeOverlay* overlay = nullptr;
  std::shared_ptr<FakeRoute> route = std::make_shared<FakeRoute>();
  Events events;
  bool done = false;
  std::vector<QString> reported;
  // Held, so that no later flight reuses an address heard before.
  std::vector<std::shared_ptr<HalcyFlight>> heard;

  void SetUp() override {
    scope.registerTag(tag.id, &tag);
    setHalcyErrorReporter(
        [this](const HalcyError& error, const QString&) { reported.push_back(error.text()); });
  }
  void TearDown() override { setHalcyErrorReporter(nullptr); }

  HalcyFlightSchedule schedule() {
    return {[this](std::function<void()> task) { microtasks.push_back(task); },
            [this](std::function<void()> task) { postFrames.push_back(task); }};
  }
  int themeDepends = 0;
  int themeRefreshes = 0;

  std::shared_ptr<HalcyFlight> launch(HalcyFlightOptions options = {}) {
    HalcyFlightLaunch request{tag.id, std::move(options), route, nullptr, nullptr};
    request.makeThemes = [this](HalcyTagHandle&) {
      return std::make_unique<FakeThemes>(&themeDepends, &themeRefreshes);
    };
    request.makeOverlay = [this](HalcyTagHandle&) {
      auto made = std::make_unique<FakeOverlay>();
      overlay = made.get();
      return made;
    };
    auto flight = HalcyFlight::launch(scope, tickers, schedule(), std::move(request));
    if (std::find(heard.begin(), heard.end(), flight) == heard.end()) {
      heard.push_back(flight);
      flight->listen(
          [this](HalcyFlightEvent event) { events.push_back(halcyFlightEventName(event)); },
          [this] { done = true; });
    }
    return flight;
  }
  // Delivers the pending event batches and returns what arrived.
  Events drain() {
    while (!microtasks.empty()) {
      auto task = std::move(microtasks.front());
      microtasks.pop_front();
      task();
    }
    return std::exchange(events, {});
  }
  void frame() { tickers.frameAll(1000.0 / 60); }
  void nextFrame() {
    auto run = std::exchange(postFrames, {});
    for (auto& task : run) task();
  }
  // Frames until the predicate holds (or the cap is hit); false when it never did.
  template <typename Predicate>
  bool frameUntil(Predicate holds, int cap = 600) {
    for (int i = 0; i < cap; ++i) {
      if (holds()) return true;
      frame();
    }
    return holds();
  }
  using ManualTicker = halcy::testing::ManualTicker;
};

}  // namespace

TEST_F(FlightFixture, TypicalFlightEventsArriveInOrderAndLandedIsLast) {
  auto flight = launch({.scrimOpacity = 0.4});
  EXPECT_TRUE(events.empty());  // delivered after the call, not inside it
  EXPECT_EQ(drain(), Events{"launched"});
  EXPECT_TRUE(overlay->hasEntry);
  EXPECT_EQ(flight->sourceRect(), QRectF(10, 20, 30, 40));
  EXPECT_TRUE(tag.hidden);
  EXPECT_TRUE(flight->hasBackEntry());
  EXPECT_EQ(scope.liveFlightOf(tag.id), flight);

  ASSERT_TRUE(frameUntil([&] { return !flight->controller().isAnimating(); }));
  EXPECT_EQ(drain(), Events{"settled"});
  EXPECT_EQ(flight->scrimOpacity(), 0.4);

  flight->close();
  flight->close();  // already closing: nothing more
  EXPECT_FALSE(flight->hasBackEntry());
  EXPECT_TRUE(route->entries.empty());
  EXPECT_EQ(drain(), Events{"closing"});
  ASSERT_TRUE(frameUntil([&] { return flight->isFinalized(); }));
  EXPECT_FALSE(tag.hidden);
  EXPECT_FALSE(overlay->hasEntry);
  EXPECT_TRUE(flight->isComplete());
  EXPECT_FALSE(done);  // the stream closes after its last batch
  EXPECT_EQ(drain(), (Events{"latched", "landed"}));
  EXPECT_TRUE(done);
  EXPECT_TRUE(flight->areEventsClosed());
  EXPECT_TRUE(flight->isComplete());
  EXPECT_EQ(scope.liveFlightOf(tag.id), nullptr);

  // A finalized flight ignores open and close; a new launch makes a new flight.
  flight->open();
  flight->close();
  EXPECT_TRUE(drain().empty());
  EXPECT_EQ(overlay->inserts, 1);
  done = false;
  auto next = launch();
  EXPECT_NE(next, flight);
  EXPECT_EQ(drain(), Events{"launched"});
}

TEST_F(FlightFixture, RelaunchWhileLiveReturnsTheSameFlight) {
  struct Case {
    const char* phase;
    std::function<void(HalcyFlight&)> reach;
    Events expected;
  };
  const std::vector<Case> cases{
      {"opening", [](HalcyFlight&) {}, {}},
      {"open",
       [this](HalcyFlight& f) { frameUntil([&] { return !f.controller().isAnimating(); }); },
       {}},
      {"closing",
       [this](HalcyFlight& f) {
         frameUntil([&] { return !f.controller().isAnimating(); });
         f.close();
         frame();
       },
       {"launched"}},
      {"landing",
       [this](HalcyFlight& f) {
         frameUntil([&] { return !f.controller().isAnimating(); });
         f.close();
         frameUntil([&] { return f.isLanding(); });
       },
       {"launched"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    int firstDismissals = 0;
    auto flight = launch({.onDismiss = [&] { ++firstDismissals; }, .label = QString("Menu")});
    c.reach(*flight);
    drain();
    ASSERT_FALSE(flight->isFinalized());

    int secondDismissals = 0;
    const FlightSprings springs = FlightSprings::menu({0.3, 0.9}, {0.25, 1});
    auto again = launch({.springs = springs, .onDismiss = [&] { ++secondDismissals; }});
    EXPECT_EQ(again, flight);
    EXPECT_EQ(flight->controller().motion(), springs);
    EXPECT_EQ(flight->label(), QString("Menu"));  // kept when none is given
    EXPECT_TRUE(tag.hidden);
    EXPECT_EQ(flight->controller().target(), 1);
    EXPECT_EQ(flight->isOpenOrOpening(), true);
    EXPECT_EQ(drain(), c.expected);
    flight->requestDismiss();
    EXPECT_EQ(firstDismissals, 0);
    EXPECT_EQ(secondDismissals, 1);
    flight->abort();
    EXPECT_EQ(drain(), Events{"aborted"});
    EXPECT_FALSE(tag.hidden);
  }
}

TEST_F(FlightFixture, ReopenDuringLandingRehidesAndReinserts) {
  auto flight = launch();
  frameUntil([&] { return !flight->controller().isAnimating(); });
  EXPECT_EQ(drain(), (Events{"launched", "settled"}));
  flight->close();
  // Handed off but not yet at rest: the entry is gone and the tag shows.
  ASSERT_TRUE(frameUntil([&] { return flight->isLanding(); }));
  ASSERT_TRUE(flight->controller().isAnimating());
  EXPECT_FALSE(tag.hidden);
  EXPECT_FALSE(overlay->hasEntry);
  EXPECT_EQ(drain(), (Events{"closing", "latched"}));

  flight->open();
  EXPECT_TRUE(tag.hidden);
  EXPECT_TRUE(overlay->hasEntry);
  EXPECT_EQ(overlay->inserts, 2);
  EXPECT_TRUE(flight->hasBackEntry());  // restored on the remembered route
  EXPECT_EQ(drain(), Events{"launched"});
  ASSERT_TRUE(frameUntil([&] { return !flight->controller().isAnimating(); }));
  EXPECT_FALSE(flight->isFinalized());
  EXPECT_EQ(drain(), Events{"settled"});
}

TEST_F(FlightFixture, ScrimThatOutlivesTheHandoffHoldsTheFlightUntilIdle) {
  auto flight = launch({.scrimOpacity = 0.5, .scrimMotion = HalcyScrimMotion::contextMenu()});
  HalcyScrimChannel& scrim = *flight->scrimChannel();
  EXPECT_EQ(scrim.pendingTarget(), 1.0);  // follows the controller after its delay
  ASSERT_TRUE(frameUntil([&] { return scrim.isIdle() && !flight->controller().isAnimating(); }));
  EXPECT_EQ(flight->scrimOpacity(), 0.5);
  EXPECT_EQ(drain(), (Events{"launched", "settled"}));

  flight->close();
  ASSERT_TRUE(frameUntil([&] { return flight->isLanding(); }));
  // Handed off with the scrim still fading: the entry stays and shows the scrim alone.
  EXPECT_FALSE(tag.hidden);
  EXPECT_TRUE(overlay->hasEntry);
  EXPECT_TRUE(flight->isScrimOnly());

  // Reopening now hides the tag again and brings the vessel back over the same entry.
  flight->open();
  EXPECT_TRUE(tag.hidden);
  EXPECT_FALSE(flight->isScrimOnly());
  EXPECT_EQ(overlay->inserts, 1);
  frameUntil([&] { return scrim.isIdle() && !flight->controller().isAnimating(); });
  drain();

  flight->close();
  ASSERT_TRUE(frameUntil([&] { return !flight->controller().isAnimating(); }));
  EXPECT_EQ(flight->controller().progress(), 0);
  EXPECT_FALSE(scrim.isIdle());
  EXPECT_FALSE(flight->isFinalized());  // the controller is home; the scrim is not
  EXPECT_TRUE(overlay->hasEntry);
  EXPECT_TRUE(flight->isScrimOnly());
  ASSERT_TRUE(frameUntil([&] { return flight->isFinalized(); }));
  EXPECT_TRUE(scrim.isIdle());
  EXPECT_FALSE(overlay->hasEntry);
  EXPECT_EQ(overlay->removes, 1);
  EXPECT_EQ(drain(), (Events{"closing", "latched", "landed"}));
}

TEST_F(FlightFixture, LostSourceDissolvesByHalfTheStartProgress) {
  auto flight = launch();
  // Close from part-way open.
  ASSERT_TRUE(frameUntil([&] { return flight->controller().progress() > 0.6; }));
  tag.mounted = false;
  flight->refreshSourceRect();
  EXPECT_TRUE(flight->isSourceLost());
  EXPECT_EQ(flight->dissolveOpacity(), 1);  // still opening: no dissolve
  const double start = flight->controller().progress();
  flight->close();
  EXPECT_EQ(flight->dissolveOpacity(), 1);
  bool reachedZero = false;
  while (!flight->isFinalized() && flight->controller().isAnimating()) {
    frame();
    const double progress = flight->controller().progress();
    if (progress <= start / 2) {
      EXPECT_EQ(flight->dissolveOpacity(), 0) << progress;
      reachedZero = true;
    } else {
      EXPECT_GT(flight->dissolveOpacity(), 0) << progress;
      EXPECT_NEAR(flight->dissolveOpacity(), std::min((progress / start - 0.5) * 2, 1.0), 1e-12);
    }
  }
  EXPECT_TRUE(reachedZero);
  EXPECT_TRUE(flight->isFinalized());  // it still lands
  EXPECT_TRUE(tag.hidden);             // an unmounted tag is not revealed
  EXPECT_EQ(drain(), (Events{"launched", "closing", "latched", "landed"}));

  // Reopening clears the dissolve.
  tag.mounted = true;
  auto next = launch();
  EXPECT_EQ(next->dissolveOpacity(), 1);
}

TEST_F(FlightFixture, ATagDestroyedWhileAirborneIsNeverReachedAgain) {
  auto source = std::make_unique<FakeTag>(QVariant(8), &scope);
  scope.registerTag(source->id, source.get());
  HalcyFlightLaunch request{source->id, {}, route, nullptr, nullptr};
  request.makeOverlay = [this](HalcyTagHandle&) {
    auto made = std::make_unique<FakeOverlay>();
    overlay = made.get();
    return made;
  };
  auto flight = HalcyFlight::launch(scope, tickers, schedule(), std::move(request));
  ASSERT_TRUE(frameUntil([&] { return flight->controller().progress() > 0.5; }));
  scope.unregisterTag(source->id, source.get());
  source.reset();
  EXPECT_EQ(flight->tag(), nullptr);
  flight->close();
  EXPECT_TRUE(flight->isSourceLost());
  ASSERT_TRUE(frameUntil([&] { return flight->isFinalized(); }));
  EXPECT_EQ(flight->dissolveOpacity(), 0);  // it dissolved on its way home

  // The same while the scope is disposed with the flight still open.
  auto second = std::make_unique<FakeTag>(QVariant(9), &scope);
  scope.registerTag(second->id, second.get());
  HalcyFlightLaunch again{second->id, {}, route, nullptr, nullptr};
  again.makeOverlay = [](HalcyTagHandle&) { return std::make_unique<FakeOverlay>(); };
  auto open = HalcyFlight::launch(scope, tickers, schedule(), std::move(again));
  frame();
  second.reset();
  scope.dispose();
  EXPECT_TRUE(open->isFinalized());
}

TEST_F(FlightFixture, BackDismissesAndARefusedBackComesBackAfterTheFrame) {
  int dismissals = 0;
  auto flight = launch({.onDismiss = [&] { ++dismissals; }});
  ASSERT_EQ(route->entries.size(), 1u);
  route->back();
  EXPECT_EQ(dismissals, 1);
  EXPECT_FALSE(flight->hasBackEntry());
  nextFrame();
  EXPECT_TRUE(flight->hasBackEntry());
  EXPECT_EQ(route->entries.size(), 1u);

  // Without an owner's say, Back closes; nothing is restored for a closing flight.
  auto plain = launch({.onDismiss = nullptr});
  EXPECT_EQ(plain, flight);
  frame();
  route->back();
  EXPECT_EQ(flight->controller().target(), 0);
  nextFrame();
  EXPECT_FALSE(flight->hasBackEntry());
  EXPECT_TRUE(route->entries.empty());
  EXPECT_EQ(drain(), (Events{"launched", "closing"}));
}

TEST_F(FlightFixture, LostOverlayAbortsRevealsAndReports) {
  auto flight = launch();
  frame();
  overlay->mounted = false;
  frame();
  EXPECT_TRUE(flight->isFinalized());
  EXPECT_FALSE(tag.hidden);
  EXPECT_FALSE(flight->hasBackEntry());
  EXPECT_FALSE(flight->controller().isAnimating());
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported.front(),
            "HalcyFlight(from: 7): its Overlay has been unmounted. Keep the chosen overlay "
            "mounted for the flight lifetime, or close the flight before removing the overlay. "
            "The flight has been aborted and its source revealed.");
  EXPECT_EQ(drain(), (Events{"launched", "aborted"}));
  EXPECT_TRUE(done);
  int completions = 0;
  flight->whenComplete([&] { ++completions; });
  flight->abort();
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(drain().empty());
  EXPECT_THROW(flight->refreshSourceRect(), HalcyError);
}

TEST_F(FlightFixture, ScopeDisposalAbortsAndReleases) {
  auto flight = launch({.scrimMotion = HalcyScrimMotion::contextMenu()});
  frame();
  scope.dispose();
  EXPECT_TRUE(flight->isFinalized());
  EXPECT_TRUE(flight->isReleased());
  EXPECT_FALSE(tag.hidden);
  EXPECT_EQ(flight->scrimChannel()->value(), 0);
  EXPECT_EQ(drain(), (Events{"launched", "aborted"}));
  flight->markContentNeedsBuild();
  EXPECT_EQ(flight->contentRevision().value(), 0);  // released: nothing to rebuild
}

TEST_F(FlightFixture, UnknownTagThrows) {
  HalcyFlightLaunch request{QVariant(QStringLiteral("7")), {}, route, nullptr, nullptr};
  EXPECT_THROW(HalcyFlight::launch(scope, tickers, schedule(), std::move(request)), HalcyError);
  EXPECT_TRUE(route->entries.empty());
}

TEST_F(FlightFixture, SourceThemeChangesRefreshOnceAfterTheNextFrame) {
  auto flight = launch();
  EXPECT_EQ(themeDepends, 1);  // the source depends on its themes from the start
  flight->sourceDependenciesChanged();
  flight->sourceDependenciesChanged();
  EXPECT_EQ(themeDepends, 3);
  EXPECT_EQ(themeRefreshes, 0);
  nextFrame();
  EXPECT_EQ(themeRefreshes, 1);

  // A moved-out tag, and a tag that leaves before the frame, refresh nothing.
  tag.active = false;
  flight->sourceDependenciesChanged();
  tag.active = true;
  flight->sourceDependenciesChanged();
  tag.mounted = false;
  nextFrame();
  EXPECT_EQ(themeDepends, 4);
  EXPECT_EQ(themeRefreshes, 1);
}
