// The menu controller over a scripted motion and real flights: delivery (errors reported, never
// re-entered), the pointer rules and the global route, entry updates, motion reuse, repaint
// ticks, prebuilding, and the detached life after its host has gone.

#include "halcy/menus/menu_host.h"
#include "halcy/menus/menu_presentation.h"
#include "halcy/menus/tests/scripted_menu_motion.h"
#include "halcy/tests/flight_test_support.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

using namespace halcy;
using halcy::testing::FakeTag;
using halcy::testing::ManualTickers;
using halcy::testing::ScriptedMenuMotion;

namespace {

// Lets a real flight launch without any widgets. The captured rectangle is the same 44 by 44
// square at (100, 100) that prepare() gives the controller as its source.
struct StillOverlay final : HalcyFlightOverlay {
  bool isMounted() const override { return true; }
  void insertEntry(HalcyFlight&) override {}
  void removeEntry() override {}
  void rebuildEntry() override {}
  std::optional<QRectF> captureRect(HalcyTagHandle&) override { return QRectF(100, 100, 44, 44); }
};

// The overlay is 10 px right of and 20 px below the window's origin.
struct MenuOverlay final : HalcyMenuOverlay {
  // The prebuilding test reads these counters to see that the prebuild entry goes in once and
  // comes out once, however many steps lie between.
  int inserts = 0;
  int removes = 0;
  bool isMounted() const override { return true; }
  // A global point (100, 100) becomes (90, 80), which is why the motion's log shows other numbers
  // than the events sent.
  QPointF fromGlobal(QPointF global) const override { return global - QPointF(10, 20); }
  void insertPrebuild(HalcyMenuController&) override { ++inserts; }
  void removePrebuild() override { ++removes; }
};

// Stands in for the global pointer route. A non-empty handler means that the controller has the
// route installed, and tests call the handler themselves to play an event that happens anywhere in
// the window.
struct TestRouter final : HalcyMenuRouter {
  std::function<void(const HalcyMenuPointerEvent&)> handler;
  void install(std::function<void(const HalcyMenuPointerEvent&)> h) override {
    handler = std::move(h);
  }
  void remove() override { handler = nullptr; }
};

HalcyMenuPointerEvent pointerEvent(HalcyMenuPointerPhase phase, int id, QPointF global,
                                   double seconds, Qt::MouseButtons buttons = Qt::LeftButton) {
  // Seconds become whole microseconds here and host.stamp turns them back: 0.07 is stored as 70000
  // and read as 0.07 again. The tests can therefore compare the motion's time with the time of an
  // event.
  return {phase, id, global, buttons, static_cast<qint64>(seconds * 1e6)};
}

// A real controller on hand-driven surroundings: tasks that would wait for an event loop or a
// frame are only queued, and the clocks stand still until frame() moves them. A test thus decides
// what has already run when it looks at the state.
struct MenuHostFixture : ::testing::Test {
  ManualTickers tickers;
  std::deque<std::function<void()>> microtasks;
  std::vector<std::function<void()>> postFrames;
  std::deque<std::function<void()>> menuPostFrames;
  bool building = false;
  // Stands after postFrames, which its callback fills, and before tag, which takes its address.
  // Members are built in this order and destroyed in reverse, so moving one of them would hand out
  // a member that does not exist yet.
  HalcyScopeRegistry scope{[this](std::function<void()> task) { postFrames.push_back(task); }};
  FakeTag tag{QVariant(11), &scope};
  double clock = 0;
  // Starts far from clock, though both move by the same step, so that a time taken from the wrong
  // clock is off by 100 seconds.
  double raw = 100;
  bool mounted = true;
  std::vector<QString> reported;
  // A borrowed view of the motion that the factory made last; the controller owns it. It is null
  // before the first prepare(), and it must not be used once the controller that owns the motion
  // has gone.
  ScriptedMenuMotion* motion = nullptr;
  int motionsMade = 0;
  std::vector<std::string> hostLog;
  TestRouter router;
  std::shared_ptr<MenuOverlay> overlay = std::make_shared<MenuOverlay>();
  std::shared_ptr<HalcyMenuController> controller;

  void SetUp() override {
    scope.registerTag(tag.id, &tag);
    setHalcyErrorReporter([this](const HalcyError& error, const QString& context) {
      reported.push_back(context + QStringLiteral(": ") + error.summary());
    });
    // While building is true the controller has to put off work that may not run during a build.
    // Such work lands in menuPostFrames and stays there until a test calls runMenuPostFrames().
    HalcyMenuFrameHooks::install(
        {[this] { return building; },
         [this](std::function<void()> task) { menuPostFrames.push_back(std::move(task)); }});
    controller = HalcyMenuController::create(host());
  }
  void TearDown() override {
    // The controller goes first, while the reporter and the hooks it may call still work. Both are
    // shared by the whole process and capture this fixture, so they are replaced afterwards; left
    // in place, they would call into a destroyed object in a later test.
    controller.reset();
    setHalcyErrorReporter(nullptr);
    HalcyMenuFrameHooks::install({[] { return false; }, [](std::function<void()>) {}});
  }

  // Each call builds a new host whose callbacks read the fixture's fields when called, not when
  // built. A test can therefore flip mounted or move clock after the controller exists, or replace
  // a single callback before creating a controller of its own.
  HalcyMenuHost host() {
    HalcyMenuHost host;
    host.now = [this] { return clock; };
    host.glyph = [] { return QVariant(QStringLiteral("glyph")); };
    host.context = [this] { return mounted; };
    host.label = [] { return std::optional<QString>(QStringLiteral("More")); };
    host.stamp = [](const HalcyMenuPointerEvent& event) { return event.timestamp / 1e6; };
    host.appearance = [] { return HalcyMenuAppearance::dark(); };
    host.tag = tag.id;
    host.wake = [this] { hostLog.push_back("wake"); };
    host.launch = [this] { return launchFlight(); };
    host.onOpen = [this](const std::shared_ptr<HalcyFlight>&) { hostLog.push_back("onOpen"); };
    host.onClose = [this] { hostLog.push_back("onClose"); };
    host.onTap = [this] { hostLog.push_back("onTap"); };
    host.router = &router;
    host.rawFrameClock = [this] { return raw; };
    host.motionFactory = [this](HalcyMenuMotionRequest request) {
      auto made = std::make_unique<ScriptedMenuMotion>(std::move(request));
      // The address is taken before ownership passes to the caller, as the unique_ptr is the only
      // owner. The counter shows whether prepare() made a motion or kept the one it had.
      motion = made.get();
      ++motionsMade;
      return made;
    };
    return host;
  }

  std::shared_ptr<HalcyFlight> launchFlight() {
    HalcyFlightLaunch request{tag.id, {}, nullptr, nullptr, nullptr};
    request.makeOverlay = [](HalcyTagHandle&) { return std::make_unique<StillOverlay>(); };
    // What the flight posts as a microtask waits until frame() drains the queue, so a flight makes
    // no progress of its own between two lines of a test.
    HalcyFlightSchedule schedule{
        [this](std::function<void()> task) { microtasks.push_back(std::move(task)); },
        [this](std::function<void()> task) { postFrames.push_back(std::move(task)); }};
    return HalcyFlight::launch(scope, tickers, schedule, std::move(request));
  }

  // The source square lies at (100, 100) in an 800 by 600 area without margins. The tuning is
  // passed by reference and its identity matters: the controller can be asked later for the very
  // same object.
  HalcyMenuMotionPort* prepare(const HalcyMenuTuning& tuning = HalcyMenuTuning::source()) {
    return controller->prepare(QSizeF(800, 600), QRectF(100, 100, 44, 44), overlay, QMarginsF(),
                               tuning);
  }
  // Hands back the shared list that was stored, so that a test can offer the same object again and
  // not merely an equal one.
  HalcyMenuEntryList entries(HalcyMenuEntries list) {
    auto shared = std::make_shared<const HalcyMenuEntries>(std::move(list));
    controller->updateEntries(shared);
    return shared;
  }
  static HalcyMenuEntryPtr item(const char* title, std::function<void()> onSelected = {}) {
    return std::make_shared<HalcyMenuItem>(QString::fromLatin1(title), std::nullopt, QString(),
                                           HalcyMenuIconVisibility::automatic, true, false, false,
                                           HalcyMenuState::off, std::move(onSelected));
  }
  HalcyMenuTarget target(int index) const { return motion->root()->targets.at(index); }
  void drainMicrotasks() {
    while (!microtasks.empty()) {
      // The task is moved out and popped before it runs, because it may push further tasks onto
      // the same queue. Those run in this drain as well, so the loop ends only when nothing new is
      // posted.
      auto task = std::move(microtasks.front());
      microtasks.pop_front();
      task();
    }
  }
  void runMenuPostFrames() {
    while (!menuPostFrames.empty()) {
      auto task = std::move(menuPostFrames.front());
      menuPostFrames.pop_front();
      task();
    }
  }
  // One display frame: the clocks move and the flights tick.
  void frame() {
    // The clocks count in seconds and the tickers in milliseconds, so one frame is 1/60 for the
    // former and about 16.67 for the latter. The controller's advance() is not called here: a test
    // does that itself while the host lives, and leaves it out to see the flight's frames drive
    // the motion.
    clock += 1.0 / 60;
    raw += 1.0 / 60;
    tickers.frameAll(1000.0 / 60);
    drainMicrotasks();
  }
  bool logged(const std::vector<std::string>& log, const std::string& line) const {
    return std::find(log.begin(), log.end(), line) != log.end();
  }
};

}  // namespace

TEST_F(MenuHostFixture, ThrowingCallbackIsReportedAndTheMenuStillCloses) {
  int later = 0;
  entries(
      {item("Boom", [] { throw std::runtime_error("boom"); }), item("Later", [&] { ++later; })});
  // The entries are stored before the motion is prepared, so that target() finds the rows when the
  // events are built further down.
  prepare();
  controller->open();
  ASSERT_EQ(motion->phase(), HalcyMenuPhase::opening);
  // Held by the test so that its state can still be read after the menu has started to close.
  const std::shared_ptr<HalcyFlight> flight = controller->flight();
  ASSERT_TRUE(flight);
  EXPECT_TRUE(logged(hostLog, "onOpen"));

  // All three events lie before 0.1, so the single advance() below delivers them together. The
  // first one throws, which puts the other two at risk: the second choice must still run and the
  // request to close must still be carried out.
  motion->schedule(0.016, std::make_shared<HalcyMenuActivated>(0.016, target(0)));
  motion->schedule(0.017, std::make_shared<HalcyMenuActivated>(0.017, target(1)));
  motion->schedule(0.059, std::make_shared<HalcyMenuCloseRequested>(0.059));
  controller->advance(0.1);

  ASSERT_EQ(reported.size(), 1u);
  // The text before the colon is the context given to the reporter, and the fixture joins it to
  // the error's summary.
  EXPECT_TRUE(reported[0].startsWith(QStringLiteral("while delivering a menu event: ")))
      << reported[0].toStdString();
  EXPECT_TRUE(reported[0].contains(QStringLiteral("boom")));
  EXPECT_EQ(later, 1);  // delivery went on with the next event
  EXPECT_EQ(motion->phase(), HalcyMenuPhase::closing);
  EXPECT_TRUE(logged(hostLog, "onClose"));
  EXPECT_FALSE(flight->isOpenOrOpening());
}

TEST_F(MenuHostFixture, DeliveryFromInsideADeliveryIsPickedUpByTheRunningOne) {
  int taps = 0;
  // A controller of its own is needed because the host's callbacks are fixed at creation; only
  // onTap differs from the fixture's host.
  controller = HalcyMenuController::create([&] {
    HalcyMenuHost h = host();
    h.onTap = [&] { ++taps; };
    return h;
  }());
  entries({item("Again", [&] {
    // Queues an event and starts a command whose own delivery must not run inside this one.
    motion->queued.push_back(std::make_shared<HalcyMenuTapped>(motion->now()));
    controller->close();
  })});
  prepare();
  controller->open();
  motion->schedule(0.016, std::make_shared<HalcyMenuActivated>(0.016, target(0)));
  controller->advance(0.05);
  // Zero would mean that the event queued inside the callback was lost, and two that the nested
  // delivery and the running one had both handed it out.
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(motion->phase(), HalcyMenuPhase::closing);
  EXPECT_TRUE(reported.empty());
}

TEST_F(MenuHostFixture, HostGoneWhileOpenRunsNoCallbackAndTheFlightStillLands) {
  int chosen = 0;
  entries({item("Pin", [&] { ++chosen; })});
  prepare();
  controller->open();
  const std::shared_ptr<HalcyFlight> flight = controller->flight();
  ASSERT_TRUE(flight);
  // Five frames bring the clock to about 0.083, well before the choice scheduled at 0.3, so the
  // choice is still outstanding when the host goes.
  for (int i = 0; i < 5; ++i) {
    frame();
    controller->advance(clock);
  }
  // A choice that comes due after the host has gone.
  motion->schedule(0.3, std::make_shared<HalcyMenuActivated>(0.3, target(0)));
  ScriptedMenuMotion* detachedMotion = motion;

  controller->dispose();
  // A weak pointer watches the controller without keeping it alive. After the reset below,
  // whatever still holds it has to be the controller's own arrangement for the running flight.
  std::weak_ptr<HalcyMenuController> weak = controller;
  controller.reset();
  ASSERT_FALSE(weak.expired());  // it keeps itself alive while its flight is out
  EXPECT_TRUE(weak.lock()->isDetached());
  weak.lock()->open();  // commands of the host are ignored now
  // The one entry stems from the open() before dispose(); a second would mean that the detached
  // controller had passed the command on.
  EXPECT_EQ(std::count(detachedMotion->log.begin(), detachedMotion->log.end(), "open"), 1);

  runMenuPostFrames();
  EXPECT_EQ(detachedMotion->phase(), HalcyMenuPhase::closing);
  EXPECT_FALSE(flight->isOpenOrOpening());

  double reachedTime = 0;
  // The limit of 600 frames, ten seconds of clock time, turns a flight that never lands into a
  // failed check instead of an endless loop.
  for (int i = 0; i < 600 && !flight->isComplete(); ++i) {
    frame();
    // The controller owns the motion and may be released during any frame, so the pointer is
    // followed only while the controller exists. The last time read before that is kept for the
    // check below.
    if (!weak.expired()) reachedTime = detachedMotion->now();
  }
  EXPECT_TRUE(flight->isComplete());
  EXPECT_GT(reachedTime, 0.3);  // the motion ran on the flight's frames past the choice
  // Time passed the scheduled choice, so this shows that the callback was withheld and not merely
  // that its moment never came.
  EXPECT_EQ(chosen, 0);
  EXPECT_TRUE(weak.expired());  // released once the flight had ended
  EXPECT_FALSE(logged(hostLog, "onClose"));
}

// A closing menu whose host has gone keeps its source's glyph, an item that may go before the
// menu has closed (a choice that takes its row away): then it reads as none.
TEST_F(MenuHostFixture, AGlyphItemGoneAfterItsHostReadsAsNone) {
  auto glyph = std::make_unique<QObject>();
  QObject* const shown = glyph.get();
  HalcyMenuHost withItem = host();
  withItem.glyph = [shown] { return QVariant::fromValue(shown); };
  controller = HalcyMenuController::create(withItem);
  EXPECT_EQ(controller->menuGlyph().value<QObject*>(), shown);
  // From here on the host is no longer there to be asked, so the glyph shown next must be one that
  // the controller has kept.
  controller->dispose();
  EXPECT_EQ(controller->menuGlyph().value<QObject*>(), shown);
  // A QVariant that holds a plain QObject pointer would go on returning the old address after the
  // deletion. Reading null requires the controller to follow the object's lifetime.
  glyph.reset();
  EXPECT_EQ(controller->menuGlyph().value<QObject*>(), nullptr);
}

TEST_F(MenuHostFixture, OnlyOnePrimaryPointerReachesTheMotion) {
  prepare();
  const QPointF at(100, 100);
  // The pressed buttons have to be exactly the left one. Right alone is refused, and so is left
  // together with right, although the left button is down in that case as well.
  controller->menuPointerDown(
      pointerEvent(HalcyMenuPointerPhase::down, 1, at, 0.01, Qt::RightButton));
  controller->menuPointerDown(
      pointerEvent(HalcyMenuPointerPhase::down, 1, at, 0.01, Qt::LeftButton | Qt::RightButton));
  EXPECT_FALSE(controller->trackedPointer());
  controller->menuPointerDown(pointerEvent(HalcyMenuPointerPhase::down, 1, at, 0.02));
  // The second pointer arrives while the first is tracked. Its press, move and release all have to
  // be dropped; its release in particular must not end the first pointer's gesture.
  controller->menuPointerDown(pointerEvent(HalcyMenuPointerPhase::down, 2, at, 0.03));
  controller->menuPointerMove(pointerEvent(HalcyMenuPointerPhase::move, 2, at, 0.04));
  controller->menuPointerUp(pointerEvent(HalcyMenuPointerPhase::up, 2, at, 0.05));
  controller->menuPointerMove(pointerEvent(HalcyMenuPointerPhase::move, 1, at, 0.06));
  controller->menuPointerUp(pointerEvent(HalcyMenuPointerPhase::up, 1, at, 0.07));
  // Positions reach the motion in overlay coordinates, at the events' own times.
  EXPECT_EQ(motion->log, (std::vector<std::string>{"submenus", "down 90,80", "move", "up"}));
  EXPECT_DOUBLE_EQ(motion->now(), 0.07);
  EXPECT_FALSE(controller->trackedPointer());
}

TEST_F(MenuHostFixture, GlobalRouteCarriesATouchBetweenTheTapAndTheOpening) {
  prepare();
  // With this set, the release below does not open the menu at once but leaves an opening pending.
  // That gap is when the route is needed, since no press is being tracked and the next touch may
  // land outside the source.
  motion->setOpensOnTap(true);
  controller->menuPointerDown(pointerEvent(HalcyMenuPointerPhase::down, 1, {100, 100}, 0.01));
  EXPECT_FALSE(controller->isRouted());
  controller->menuPointerUp(pointerEvent(HalcyMenuPointerPhase::up, 1, {100, 100}, 0.05));
  ASSERT_TRUE(motion->openPending());
  ASSERT_TRUE(controller->isRouted());

  // A new touch elsewhere already drives the menu; a secondary press does not.
  router.handler(pointerEvent(HalcyMenuPointerPhase::down, 7, {300, 300}, 0.06, Qt::RightButton));
  EXPECT_FALSE(controller->trackedPointer());
  router.handler(pointerEvent(HalcyMenuPointerPhase::down, 5, {300, 300}, 0.07));
  EXPECT_EQ(controller->trackedPointer(), 5);
  router.handler(pointerEvent(HalcyMenuPointerPhase::move, 5, {310, 300}, 0.08));
  router.handler(pointerEvent(HalcyMenuPointerPhase::up, 5, {310, 300}, 0.09));
  // Only the last three lines are compared, because the first touch has already written to the
  // log. The point (300, 300) arrives as (290, 280), so routed events are converted to overlay
  // coordinates too.
  EXPECT_EQ(std::vector<std::string>(motion->log.end() - 3, motion->log.end()),
            (std::vector<std::string>{"down 290,280", "move", "up"}));

  // Once the opening no longer waits, the next tick takes the route away.
  motion->pending = false;
  controller->advance(0.1);
  // The controller's flag and the router's handler are checked separately, as clearing the flag
  // alone would leave a live handler behind.
  EXPECT_FALSE(controller->isRouted());
  EXPECT_FALSE(router.handler);
}

TEST_F(MenuHostFixture, EntryUpdatesRelayoutOnlyAMenuInUse) {
  // The motion's state is given field by field, which lets the table include combinations that are
  // awkward to reach through real input. A null expectation means that the motion must not be
  // touched at all.
  struct Case {
    const char* name;
    HalcyMenuPhase phase;
    bool pending;
    bool onSource;
    bool sameList;
    const char* expected;  // the motion's last log line, or none
  };
  const std::vector<Case> cases = {
      {"same list object", HalcyMenuPhase::opening, false, false, true, nullptr},
      {"open menu", HalcyMenuPhase::opening, false, false, false, "layout animated"},
      {"closing menu", HalcyMenuPhase::closing, false, false, false, "layout animated"},
      {"idle with a pending open", HalcyMenuPhase::idle, true, false, false, "layout instant"},
      {"idle and pressed", HalcyMenuPhase::idle, false, true, false, "layout instant"},
      {"idle otherwise", HalcyMenuPhase::idle, false, false, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new controller for each case keeps entries and motion state from leaking into the next
    // one. prepare() then makes a new motion, and the fixture's pointer moves on to it.
    controller = HalcyMenuController::create(host());
    const HalcyMenuEntryList first = entries({item("A")});
    prepare();
    motion->phaseNow = c.phase;
    motion->pending = c.pending;
    motion->onSource = c.onSource;
    // Preparing writes lines of its own, which would otherwise be taken for the effect of the
    // update.
    motion->log.clear();
    // The first case uses the opening phase, in which a different list does cause a relayout.
    // Silence there can only be due to the list being the same object.
    const HalcyMenuEntryList next =
        c.sameList ? first : std::make_shared<const HalcyMenuEntries>(HalcyMenuEntries{item("B")});
    controller->updateEntries(next);
    EXPECT_EQ(controller->menuContent().entries(), next);  // stored in every case
    if (c.expected) {
      ASSERT_FALSE(motion->log.empty());
      EXPECT_EQ(motion->log.back(), c.expected);
    } else {
      EXPECT_TRUE(motion->log.empty());
    }
  }
}

TEST_F(MenuHostFixture, PrepareReusesTheMotionOnlyForTheSameTuning) {
  HalcyMenuMotionPort* first = prepare();
  EXPECT_EQ(prepare(), first);
  EXPECT_EQ(motionsMade, 1);
  EXPECT_TRUE(logged(motion->log, "relayout"));
  // The counter, not the address, tells that a new motion was made, since an allocation may reuse
  // the address of one that has been freed.
  EXPECT_NE(prepare(HalcyMenuTuning::contextMenu()), nullptr);
  EXPECT_EQ(motionsMade, 2);
  EXPECT_EQ(&controller->motion()->tuning(), &HalcyMenuTuning::contextMenu());
}

TEST_F(MenuHostFixture, UnrecognisedCloseRequestStillClosesAnOpeningMenu) {
  prepare();
  controller->open();
  // The request is put straight into the motion's queue and the test never calls close().
  // Delivering it during the next advance() must be enough to turn an opening menu into a closing
  // one.
  motion->queued.push_back(std::make_shared<HalcyMenuCloseRequested>(motion->now()));
  controller->advance(0.02);
  EXPECT_EQ(motion->phase(), HalcyMenuPhase::closing);
}

TEST_F(MenuHostFixture, LaunchWithoutAMountedContextFoldsTheMenuBack) {
  // The controller already exists at this point, but the host's context callback reads the flag at
  // launch. No flight can start, so the menu must not stay open without one, and the host must not
  // hear of an opening.
  mounted = false;
  prepare();
  controller->open();
  EXPECT_EQ(motion->phase(), HalcyMenuPhase::closing);
  EXPECT_FALSE(controller->flight());
  EXPECT_FALSE(logged(hostLog, "onOpen"));
}

TEST_F(MenuHostFixture, RepaintTicksOnlyWhatChanged) {
  prepare();
  int motionTicks = 0;
  int glowTicks = 0;
  controller->motionTicks().addListener([&] { ++motionTicks; });
  controller->glowTicks().addListener([&] { ++glowTicks; });
  // Advances once and names the notifier that fired. Motion is looked at first, so a step that
  // fires both reads as "motion", and "glow" means that the glow fired alone.
  const auto step = [&](double t) {
    const int m = motionTicks;
    const int g = glowTicks;
    controller->advance(t);
    return std::string(motionTicks > m ? "motion" : glowTicks > g ? "glow" : "none");
  };
  EXPECT_EQ(step(0.01), "motion");  // first sight of this motion
  EXPECT_EQ(step(0.02), "none");    // still twice in a row, nothing new
  motion->glowingNow = true;
  EXPECT_EQ(step(0.03), "glow");
  // Switching the glow off needs one more tick, or the last glowing picture would stay on screen.
  // The step after that is quiet again.
  motion->glowingNow = false;
  EXPECT_EQ(step(0.04), "glow");  // the glow's last frame
  EXPECT_EQ(step(0.05), "none");
  // A new revision counts as a change even while the motion reports itself still, and it is worth
  // a single tick. A motion that is not still ticks without any new revision.
  ++motion->revisionNow;
  EXPECT_EQ(step(0.06), "motion");
  motion->stillNow = false;
  EXPECT_EQ(step(0.07), "motion");
}

TEST_F(MenuHostFixture, RowsArePrebuiltSixAFrameWhileTheSourceIsPressed) {
  HalcyMenuEntries many;
  for (const char* title : {"1", "2", "3", "4", "5", "6", "7", "8"}) many.push_back(item(title));
  entries(many);
  prepare();
  // An event far in the future gives the controller a definite time to sleep until. Without it,
  // the wake time at the end would have nothing to show.
  motion->schedule(5, std::make_shared<HalcyMenuTapped>(5));
  controller->menuPointerDown(pointerEvent(HalcyMenuPointerPhase::down, 1, {100, 100}, 0.01));
  controller->advance(0.02);
  // With eight rows and six allowed per frame, the first step reaches 6 and the second stops at 8,
  // not 12. The overlay entry is inserted once for both.
  EXPECT_EQ(controller->prebuild(), 6);
  EXPECT_EQ(controller->prebuildRequest().value().first, 6);
  EXPECT_TRUE(controller->prebuildRequest().value().second);
  EXPECT_EQ(controller->wakeTime(), std::nullopt);  // the clock keeps ticking meanwhile
  controller->advance(0.03);
  EXPECT_EQ(controller->prebuild(), 8);
  EXPECT_EQ(overlay->inserts, 1);
  controller->menuPointerUp(pointerEvent(HalcyMenuPointerPhase::up, 1, {100, 100}, 0.04));
  controller->advance(0.05);
  // Letting go drops the prebuilt rows and takes the overlay entry out. With that work gone the
  // controller may sleep again, so the wake time becomes the scheduled 5.
  EXPECT_EQ(controller->prebuild(), 0);
  EXPECT_EQ(overlay->removes, 1);
  EXPECT_EQ(controller->wakeTime(), 5);
}

TEST_F(MenuHostFixture, ReopenSessionRelayoutsTheClosingMenu) {
  entries({item("A")});
  prepare();
  controller->open();
  controller->close();
  ASSERT_EQ(motion->phase(), HalcyMenuPhase::closing);
  // The number is read before the call because only the step of one matters, not how many sessions
  // the opening itself has begun.
  const int session = controller->menuContent().session();
  controller->beginReopenSession();
  EXPECT_EQ(controller->menuContent().session(), session + 1);
  EXPECT_EQ(motion->log.back(), "layout animated");
}

TEST_F(MenuHostFixture, ClosingDuringABuildWaitsForTheFrameAndSparesAReopenedFlight) {
  prepare();
  controller->open();
  const auto flight = controller->flight();
  // During a build the flight may not be changed, so close() only queues that part. The flight
  // still counts as open until the post-frame tasks run.
  building = true;
  controller->close();
  EXPECT_TRUE(flight->isOpenOrOpening());
  motion->phaseNow = HalcyMenuPhase::opening;  // reopened within the same frame
  building = false;
  // The queued task has to look at the phase again when it runs. Acting on the phase at the time
  // of close() would land the flight of a menu that is open once more.
  runMenuPostFrames();
  EXPECT_TRUE(flight->isOpenOrOpening());

  building = true;
  controller->close();
  // Undoes the phase forced by hand above, so that the same task now finds a closing menu and lets
  // the flight go.
  motion->phaseNow = HalcyMenuPhase::closing;
  runMenuPostFrames();
  EXPECT_FALSE(flight->isOpenOrOpening());
}
