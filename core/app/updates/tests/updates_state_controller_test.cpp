// The updates controller over a scripted updater: no updater, nothing on offer, a download to
// its end, a download failing half-way, and a restart whose apply returns.

#include "core/app/updates/updates_state_controller.h"
#include "core/app/updates/updates_scope.h"
#include "core/scopes/dependencies_scope.h"
#include "tests/support/testing.h"

#include <QCoroFuture>
#include <QPromise>

#include <gtest/gtest.h>

using namespace lyrette;
using lyrette::testing::LogCapture;
using lyrette::testing::run;

namespace {

// An updater whose check, download and apply follow the test's script.
class ScriptedUpdater final : public AppUpdater {
 public:
  std::optional<UpdateOffer> offer;
  // Progress values reported in turn; a negative value fails the download there.
  QList<int> progress;
  bool applyReturns = false;
  bool applyFails = false;
  int checks = 0;
  int downloads = 0;
  int applies = 0;
  // When set, the download waits for it before reporting.
  std::shared_ptr<QPromise<void>> hold;

  QString version() const override { return QStringLiteral("1.2.0"); }
  QCoro::Task<std::optional<UpdateOffer>> check() override {
    ++checks;
    co_return offer;
  }
  QCoro::Task<> download(std::function<void(int)> report) override {
    ++downloads;
    if (hold) {
      QFuture<void> held = hold->future();
      co_await held;
    }
    for (int value : progress) {
      if (value < 0) throw std::runtime_error("connection reset");
      report(value);
    }
  }
  QCoro::Task<bool> applyAndRestart() override {
    ++applies;
    if (applyFails) throw std::runtime_error("disk full");
    co_return !applyReturns;
  }
};

// Every state the controller announces, in order.
struct StateLog {
  explicit StateLog(UpdatesStateController& controller) {
    QObject::connect(&controller, &UpdatesStateController::stateChanged, &controller,
                     [this, &controller] { states.push_back(controller.state()); });
  }
  QList<std::optional<int>> progress() const {
    QList<std::optional<int>> values;
    for (const auto& state : states) values << state.progress;
    return values;
  }
  std::vector<UpdatesState> states;
};

const UpdateOffer kOffer{QStringLiteral("1.3.0")};

}  // namespace

TEST(UpdatesStateControllerTest, WithoutAnUpdaterItStaysIdleAndBothHandlersDoNothing) {
  UpdatesStateController controller(nullptr);
  StateLog log(controller);
  run(controller.sync());
  run(controller.restart());
  EXPECT_EQ(controller.state(), UpdatesState{});
  EXPECT_EQ(controller.state().version, std::nullopt);
  EXPECT_TRUE(log.states.empty());
}

TEST(UpdatesStateControllerTest, ACheckFindingNothingEndsInSuccessWithoutOffer) {
  auto updater = std::make_shared<ScriptedUpdater>();
  UpdatesStateController controller(updater);
  EXPECT_EQ(controller.state().version, QStringLiteral("1.2.0"));
  StateLog log(controller);
  run(controller.sync());
  ASSERT_EQ(log.states.size(), 2u);
  EXPECT_EQ(log.states[0].stateType, StateType::loading);
  EXPECT_EQ(controller.state().stateType, StateType::success);
  EXPECT_EQ(controller.state().offer, std::nullopt);
  EXPECT_EQ(controller.state().progress, std::nullopt);
  EXPECT_EQ(updater->downloads, 0);
}

TEST(UpdatesStateControllerTest, ADownloadReportsEveryProgressValueThenIsReady) {
  auto updater = std::make_shared<ScriptedUpdater>();
  updater->offer = kOffer;
  updater->progress = {0, 40, 100};
  UpdatesStateController controller(updater);
  StateLog log(controller);
  run(controller.sync());
  // loading, offer at 0 (the framework's own 0 changes nothing), 40, 100, then ready.
  EXPECT_EQ(log.progress(), (QList<std::optional<int>>{std::nullopt, 0, 40, 100, std::nullopt}));
  const UpdatesState& end = controller.state();
  EXPECT_EQ(end.stateType, StateType::success);
  EXPECT_TRUE(end.ready);
  EXPECT_EQ(end.offer, kOffer);
  EXPECT_EQ(end.version, QStringLiteral("1.2.0"));
  // Ready: a further sync checks nothing.
  run(controller.sync());
  EXPECT_EQ(updater->checks, 1);
}

TEST(UpdatesStateControllerTest, ADownloadFailingAtFortyKeepsTheOfferAndIsNotReady) {
  auto updater = std::make_shared<ScriptedUpdater>();
  updater->offer = kOffer;
  updater->progress = {0, 40, -1};
  UpdatesStateController controller(updater);
  LogCapture log;
  run(controller.sync());
  const UpdatesState& end = controller.state();
  EXPECT_EQ(end.stateType, StateType::failure);
  EXPECT_EQ(end.progress, std::nullopt);
  EXPECT_EQ(end.offer, kOffer);
  EXPECT_FALSE(end.ready);
  EXPECT_TRUE(end.failed());
  EXPECT_EQ(log.matching("[UpdatesStateController] Sync failed: ").size(), 1);
  // restart while not ready does nothing.
  run(controller.restart());
  EXPECT_EQ(updater->applies, 0);
  // The next sync starts over and clears the error.
  updater->progress = {100};
  run(controller.sync());
  EXPECT_TRUE(controller.state().ready);
  EXPECT_FALSE(controller.state().failed());
}

TEST(UpdatesStateControllerTest, ASyncQueuedBehindAnotherChecksAgainWhenItsTurnComes) {
  auto updater = std::make_shared<ScriptedUpdater>();
  updater->offer = kOffer;
  updater->progress = {100};
  updater->hold = std::make_shared<QPromise<void>>();
  updater->hold->start();
  UpdatesStateController controller(updater);
  bool firstDone = false;
  bool secondDone = false;
  auto first = lyrette::testing::markingEnd(controller.sync(), firstDone);
  // Asked while the first runs and nothing is ready yet: its guard passes now.
  auto second = lyrette::testing::markingEnd(controller.sync(), secondDone);
  updater->hold->finish();
  EXPECT_TRUE(lyrette::testing::waitUntil([&] { return firstDone && secondDone; }));
  EXPECT_EQ(updater->checks, 2);
  EXPECT_TRUE(controller.state().ready);
  // Asked once the update is ready: nothing at all.
  run(controller.sync());
  EXPECT_EQ(updater->checks, 2);
}

TEST(UpdatesStateControllerTest, RestartOutcomes) {
  struct Case {
    const char* name;
    bool applyReturns;
    bool applyFails;
    StateType stateType;
    bool ready;
    bool offerKept;
    const char* warning;  // the one warning, or none
  };
  const Case cases[] = {
      {"restarting", false, false, StateType::loading, true, true, nullptr},
      {"withdrawn", true, false, StateType::success, false, false,
       "[UpdatesStateController] The channel offered nothing to apply, the update is withdrawn"},
      {"failing", false, true, StateType::failure, true, true,
       "[UpdatesStateController] Restart failed: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto updater = std::make_shared<ScriptedUpdater>();
    updater->offer = kOffer;
    updater->progress = {100};
    updater->applyReturns = c.applyReturns;
    updater->applyFails = c.applyFails;
    UpdatesStateController controller(updater);
    run(controller.sync());
    ASSERT_TRUE(controller.state().ready);
    LogCapture log;
    run(controller.restart());
    EXPECT_EQ(updater->applies, 1);
    EXPECT_EQ(controller.state().stateType, c.stateType);
    EXPECT_EQ(controller.state().ready, c.ready);
    EXPECT_EQ(controller.state().offer.has_value(), c.offerKept);
    const QStringList warnings = log.matching("[UpdatesStateController]");
    if (c.warning) {
      ASSERT_EQ(warnings.size(), 1);
      EXPECT_TRUE(warnings.first().startsWith(QStringLiteral("warning ") + c.warning));
    } else {
      EXPECT_TRUE(warnings.isEmpty());
    }
  }
}

TEST(UpdatesScopeTest, ViewsBelowFindTheStateAndControllerOthersGetTheScopeError) {
  auto updater = std::make_shared<ScriptedUpdater>();
  UpdatesStateController controller(updater);
  UpdatesScope scope;
  QQuickItem view(&scope);
  QQuickItem outside;
  EXPECT_THROW(UpdatesScope::controllerOf(&view), ScopeError);  // no controller yet
  scope.setController(&controller);
  EXPECT_EQ(&UpdatesScope::controllerOf(&view), &controller);
  EXPECT_EQ(UpdatesScope::stateOf(&view).version, QStringLiteral("1.2.0"));
  EXPECT_THROW(UpdatesScope::stateOf(&outside), ScopeError);
  int changes = 0;
  QObject::connect(&scope, &UpdatesScope::stateChanged, &scope, [&] { ++changes; });
  run(controller.sync());
  EXPECT_EQ(changes, 2);  // loading, then up to date
}
