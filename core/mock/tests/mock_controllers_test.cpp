#include "core/data/sources/local/preference_store.h"
#include "core/mock/mock_link_controller.h"
#include "core/mock/mock_scenario_controller.h"
#include "core/mock/mock_world.h"
#include "core/utils/errors/app_exception.h"
#include "tests/support/testing.h"

#include <QFile>

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lyrette;
using lyrette::testing::LogCapture;
using lyrette::testing::run;

namespace {

using Admits = std::vector<std::optional<MockDrop>>;
constexpr std::optional<MockDrop> pass = std::nullopt;
constexpr std::optional<MockDrop> cut = MockDrop::cut;
constexpr std::optional<MockDrop> unavailable = MockDrop::unavailable;

Admits admitMany(MockLinkController& link, int count) {
  Admits answers;
  for (int i = 0; i < count; ++i) answers.push_back(link.admit());
  return answers;
}

class MockControllersTest : public ::testing::Test {
 protected:
  std::shared_ptr<PreferenceStore> store() {
    return run(PreferenceStore::open(dir.filePath("preferences.json")));
  }

  QTemporaryDir dir;
  ManualClock clock;
};

TEST_F(MockControllersTest, FlakyLinkDropsEveryThirdRequestCutThenUnavailable) {
  auto prefs = store();
  ASSERT_TRUE(run(prefs->setString("app.mockLink", "flaky")));
  MockLinkController link(prefs);
  EXPECT_EQ(link.value(), MockLink::flaky);
  EXPECT_EQ(admitMany(link, 9),
            (Admits{pass, pass, cut, pass, pass, unavailable, pass, pass, cut}));
  EXPECT_EQ(link.requestCount(), 9);
  EXPECT_EQ(link.dropCount(), 3);
  EXPECT_EQ(admitMany(link, 3), (Admits{pass, pass, unavailable}));
}

TEST_F(MockControllersTest, SelectRestartsTheCountAndTheAlternation) {
  auto prefs = store();
  MockLinkController link(prefs);
  EXPECT_EQ(link.value(), MockLink::healthy);
  EXPECT_EQ(admitMany(link, 4), (Admits(4, pass)));
  EXPECT_EQ(link.requestCount(), 0);  // only a flaky link counts

  QSignalSpy changed(&link, &MockLinkController::changed);
  LogCapture log;
  run(link.select(MockLink::flaky));
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(log.matching("[MockLinkController]"),
            QStringList{"info [MockLinkController] Link: flaky"});
  EXPECT_EQ(prefs->getString("app.mockLink"), "flaky");
  EXPECT_EQ(admitMany(link, 5), (Admits{pass, pass, cut, pass, pass}));

  // Selecting the same link again tells no one, but the count and alternation start over.
  run(link.select(MockLink::flaky));
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(link.requestCount(), 0);
  EXPECT_EQ(admitMany(link, 3), (Admits{pass, pass, cut}));

  run(link.select(MockLink::offline));
  EXPECT_EQ(admitMany(link, 4), (Admits(4, cut)));
  EXPECT_EQ(link.requestCount(), 0);
  EXPECT_EQ(link.dropCount(), 0);
  run(link.select(MockLink::healthy));  // no restart needed to reach the world again
  EXPECT_EQ(admitMany(link, 3), (Admits(3, pass)));
  EXPECT_EQ(changed.count(), 3);
  EXPECT_EQ(MockLinks::read(*prefs), MockLink::healthy);
}

TEST_F(MockControllersTest, RestartReseedsWipesAndNotifiesOncePerRestart) {
  auto prefs = store();
  MockScenarioController controller(prefs, MockScenario::lived, clock);
  run(controller.link().select(MockLink::flaky));
  admitMany(controller.link(), 4);
  QSignalSpy changed(&controller, &MockScenarioController::changed);

  struct Case {
    MockScenario scenario;
    qsizetype libraryLetters;
  };
  for (const Case c : {Case{MockScenario::lived, 17},  // the scenario already selected
                       Case{MockScenario::newcomer, 0}, Case{MockScenario::quiet, 10},
                       Case{MockScenario::quiet, 10}}) {
    SCOPED_TRACE(enumNameText(c.scenario).toStdString());
    const MockWorld* before = &controller.world();
    int wipes = 0;
    bool newWorldDuringWipe = false;
    const int notifiedBefore = changed.count();
    LogCapture log;
    run(controller.restart(c.scenario, [&]() -> QCoro::Task<> {
      ++wipes;
      newWorldDuringWipe = &controller.world() != before &&
                           controller.world().libraryShares().size() == c.libraryLetters;
      EXPECT_EQ(changed.count(), notifiedBefore);  // listeners hear only after the wipe
      co_return;
    }));
    EXPECT_EQ(wipes, 1);
    EXPECT_TRUE(newWorldDuringWipe);
    EXPECT_EQ(changed.count(), notifiedBefore + 1);
    EXPECT_EQ(controller.value(), c.scenario);
    EXPECT_EQ(
        log.matching("[MockScenarioController]"),
        QStringList{"info [MockScenarioController] World restarted: " + enumNameText(c.scenario)});
    EXPECT_EQ(MockScenarios::read(*prefs), c.scenario);
  }
  // The link and its counters survive every restart.
  EXPECT_EQ(controller.link().value(), MockLink::flaky);
  EXPECT_EQ(controller.link().requestCount(), 4);
  EXPECT_EQ(controller.link().admit(), pass);         // the fifth request
  EXPECT_EQ(controller.link().admit(), unavailable);  // the sixth
}

TEST_F(MockControllersTest, AFailingWipePropagatesWithTheNewWorldInForce) {
  auto prefs = store();
  MockScenarioController controller(prefs, MockScenario::lived, clock);
  QSignalSpy changed(&controller, &MockScenarioController::changed);
  EXPECT_THROW(run(controller.restart(MockScenario::newcomer,
                                      []() -> QCoro::Task<> {
                                        throw std::runtime_error("wipe failed");
                                        co_return;
                                      })),
               std::runtime_error);
  EXPECT_TRUE(controller.world().libraryShares().isEmpty());
  EXPECT_EQ(changed.count(), 0);
  EXPECT_FALSE(prefs->containsKey("app.scenario"));
}

TEST_F(MockControllersTest, AStoreThatCannotWriteFailsSelectAndRestartAfterTheyTakeEffect) {
  // The parent "folder" is a file, so the store can never be written.
  QFile blocker(dir.filePath("blocker"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  auto prefs = run(PreferenceStore::open(dir.filePath("blocker/preferences.json")));
  MockScenarioController controller(prefs, MockScenario::lived, clock);
  QSignalSpy changed(&controller, &MockScenarioController::changed);

  EXPECT_THROW(run(controller.link().select(MockLink::flaky)), AppException);
  EXPECT_EQ(controller.link().value(), MockLink::flaky);
  EXPECT_EQ(admitMany(controller.link(), 3), (Admits{pass, pass, cut}));

  EXPECT_THROW(
      run(controller.restart(MockScenario::newcomer, []() -> QCoro::Task<> { co_return; })),
      AppException);
  EXPECT_EQ(controller.value(), MockScenario::newcomer);
  EXPECT_TRUE(controller.world().libraryShares().isEmpty());
  EXPECT_EQ(changed.count(), 1);
}

TEST_F(MockControllersTest, ConstructionSeedsTheScenarioAndReadsTheLink) {
  auto prefs = store();
  ASSERT_TRUE(run(prefs->setString("app.mockLink", "offline")));
  MockScenarioController controller(prefs, MockScenario::resolving, clock);
  EXPECT_EQ(controller.value(), MockScenario::resolving);
  EXPECT_EQ(controller.world().failedMediaIds().size(), 1);
  EXPECT_EQ(controller.link().value(), MockLink::offline);
  EXPECT_EQ(controller.link().admit(), MockDrop::cut);

  // After dispose no listener hears anything more.
  int heard = 0;
  QObject::connect(&controller, &MockScenarioController::changed, &controller, [&] { ++heard; });
  QObject::connect(&controller.link(), &MockLinkController::changed, &controller, [&] { ++heard; });
  controller.dispose();
  run(controller.link().select(MockLink::healthy));
  run(controller.restart(MockScenario::lived, []() -> QCoro::Task<> { co_return; }));
  EXPECT_EQ(heard, 0);
}

}  // namespace
