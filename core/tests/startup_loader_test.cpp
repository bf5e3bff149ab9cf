#include "core/app/config/api_endpoint.h"
#include "core/app/config/debug_access.h"
#include "core/app/dependencies.h"
#include "core/app/lens/track_lens_controller.h"
#include "core/app/links/link_intake.h"
#include "core/app/locale/locale_controller.h"
#include "core/app/theme/theme_state_controller.h"
#include "core/app/updates/self_updater.h"
#include "core/app/updates/updates_state_controller.h"
#include "core/app/window/method_channel.h"
#include "core/app/window/window_chrome_controller.h"
#include "core/data/networking/fenced_cache.h"
#include "core/data/networking/network_cache.h"
#include "core/data/networking/session_end.h"
#include "core/data/networking/token_storage.h"
#include "core/data/sources/auth/desktop_auth_gateway.h"
#include "core/data/sources/auth/mock_auth_gateway.h"
#include "core/data/sources/local/cache_database.h"
#include "core/data/sources/local/draft_store.h"
#include "core/data/sources/local/local_traces.h"
#include "core/data/sources/local/preference_store.h"
#include "core/data/sources/remote/orvanta_api.h"
#include "core/di/dependencies_loader.h"
#include "core/di/process_once.h"
#include "core/mock/mock_link_controller.h"
#include "core/mock/mock_scenario_controller.h"
#include "core/mock/mock_world.h"
#include "core/utils/app_clock.h"
#include "tests/support/testing.h"

#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace lyrette;
using lyrette::testing::LogCapture;
using lyrette::testing::run;

namespace {

const QStringList kStepNames = {"Delivery",    "Database",      "Theme",        "Locale",
                                "Track lens",  "Window chrome", "Debug access", "Incoming links",
                                "Environment", "Firebase",      "Stores",       "Push",
                                "Preload user"};

// An installed copy whose feed has nothing newer.
class NoReleaseChannel final : public UpdateChannel {
 public:
  QString installedVersion() const override { return QStringLiteral("1.0.0"); }
  QCoro::Task<std::optional<ReleaseInfo>> latest() override { co_return std::nullopt; }
  QCoro::Task<> download(std::function<void(int)>) override { co_return; }
  QCoro::Task<bool> applyAndRestart() override { co_return false; }
};

struct Counters {
  int updaterAttaches = 0;
  int schemeRegistrations = 0;
  int intakeAttaches = 0;
};

class LoaderTest : public ::testing::Test {
 protected:
  ProcessOnce::Ports ports(Counters& counters, bool withUpdater = false) {
    ProcessOnce::Ports p;
    p.attachUpdater = [&counters, withUpdater]() -> QCoro::Task<std::shared_ptr<SelfUpdater>> {
      ++counters.updaterAttaches;
      co_return withUpdater
          ? std::make_shared<SelfUpdater>("1.0.0", std::make_shared<NoReleaseChannel>())
          : std::shared_ptr<SelfUpdater>();
    };
    p.registerScheme = [&counters]() -> QCoro::Task<> {
      ++counters.schemeRegistrations;
      co_return;
    };
    p.attachIncomingLinks = [&counters](LinkIntake&) {
      ++counters.intakeAttaches;
      throw std::runtime_error("no stream here");
    };
    p.preferencesPath = dir.filePath("preferences.json");
    p.cacheDatabasePath = dir.filePath("data/network_cache.sqlite");
    return p;
  }

  QTemporaryDir dir;
  ManualClock clock;
};

std::vector<StartupStep> withStep(std::vector<StartupStep> steps, const QString& name,
                                  std::function<QCoro::Task<>(Dependencies&, LoaderContext&)> run) {
  for (auto& step : steps) {
    if (step.name == name) step.run = std::move(run);
  }
  return steps;
}

TEST_F(LoaderTest, RunsTheThirteenStepsInOrderAndLogsEach) {
  Counters counters;
  ProcessOnce once(ports(counters));
  LogCapture log;
  auto deps = run(runStartupSteps(ProcessRole::app, startupSteps(), {once, clock}));

  QStringList expected;
  for (int i = 0; i < kStepNames.size(); ++i) {
    expected << QStringLiteral("info (%1/13) %2 initialized in 0ms").arg(i + 1).arg(kStepNames[i]);
  }
  EXPECT_EQ(log.matching(" initialized in "), expected + QStringList{"info initialized in 0ms"});
  EXPECT_TRUE(log.matching("initialization took too long").isEmpty());
  EXPECT_EQ(log.matching("Environment: "), QStringList{"info Environment: production"});
  EXPECT_EQ(deps->scenario.get(), nullptr);
  EXPECT_TRUE(log.matching("Scenario: ").isEmpty());
  EXPECT_EQ(
      log.matching("Firebase skipped"),
      QStringList{
          "info Firebase skipped: no native SDK on linux, auth goes through Identity Toolkit"});
  EXPECT_EQ(deps->appVersion.get(), QStringLiteral("0.1.0 (1)"));
  EXPECT_TRUE(deps->links.isSet());
  EXPECT_EQ(deps->localeController.get()->value(), AppLocale::system);
  EXPECT_TRUE(deps->networkCache.isSet());
  EXPECT_TRUE(deps->draftStore.isSet());
  EXPECT_TRUE(deps->localTraces.isSet());
  EXPECT_FALSE(deps->shareSuggestionsEnabled);
  EXPECT_EQ(deps->updatesController.get()->state(), UpdatesState{});  // not installed: idle
  EXPECT_EQ(deps->trackLensController.get()->platform(), std::nullopt);
  EXPECT_FALSE(deps->debugAccess.get()->value());
  EXPECT_EQ(log.matching("Incoming links unavailable"),
            QStringList{"warning Incoming links unavailable on this platform: no stream here"});
  // Production signs in through the desktop gateway; no session is stored in this profile.
  EXPECT_NE(dynamic_cast<DesktopAuthGateway*>(deps->authGateway.get().get()), nullptr);
  EXPECT_FALSE(deps->authGateway.get()->hasSession());
  EXPECT_EQ(deps->api.get()->baseUrl(), ApiEndpoint::production());
}

TEST_F(LoaderTest, ReadsTheStoredConfigurationFromPreferences) {
  Counters counters;
  ProcessOnce once(ports(counters));
  auto store = run(once.preferences());
  ASSERT_TRUE(run(store->setString("app.environment", "mock")));
  ASSERT_TRUE(run(store->setString("app.trackLensPlatform", "deezer")));
  ASSERT_TRUE(run(store->setBool("debug.unlocked", true)));
  LogCapture log;
  auto deps = run(runStartupSteps(ProcessRole::app, startupSteps(), {once, clock}));
  EXPECT_EQ(deps->environment.get(), AppEnvironment::mock);
  EXPECT_EQ(deps->trackLensController.get()->platform(), QStringLiteral("deezer"));
  EXPECT_TRUE(deps->debugAccess.get()->value());
  EXPECT_EQ(log.matching("Firebase skipped"),
            QStringList{"info Firebase skipped: mock environment signs in locally"});
  ASSERT_NE(deps->scenario.get(), nullptr);
  EXPECT_EQ(deps->scenario.get()->value(), MockScenario::lived);
  EXPECT_EQ(log.matching("Environment: ") + log.matching("Scenario: "),
            (QStringList{"info Environment: mock", "info Scenario: lived"}));
  // The mock gateway, and the REST client addressed to the mock origin.
  EXPECT_NE(dynamic_cast<MockAuthGateway*>(deps->authGateway.get().get()), nullptr);
  EXPECT_FALSE(deps->authGateway.get()->hasSession());
  EXPECT_EQ(deps->api.get()->baseUrl(), ApiEndpoint::mockOrigin() + "/api");
}

TEST_F(LoaderTest, TheMockEnvironmentSeedsTheStoredScenarioAndLink) {
  Counters counters;
  ProcessOnce once(ports(counters));
  auto store = run(once.preferences());
  ASSERT_TRUE(run(store->setString("app.environment", "mock")));
  ASSERT_TRUE(run(store->setString("app.scenario", "newcomer")));
  ASSERT_TRUE(run(store->setString("app.mockLink", "flaky")));
  LogCapture log;
  auto deps = run(runStartupSteps(ProcessRole::app, startupSteps(), {once, clock}));
  const auto& scenario = deps->scenario.get();
  ASSERT_NE(scenario, nullptr);
  EXPECT_EQ(scenario->value(), MockScenario::newcomer);
  EXPECT_TRUE(scenario->world().libraryShares().isEmpty());
  EXPECT_EQ(scenario->link().value(), MockLink::flaky);
  EXPECT_EQ(log.matching("Scenario: "), QStringList{"info Scenario: newcomer"});
}

TEST_F(LoaderTest, ShareTargetRoleSkipsLinksButLogsEveryStep) {
  Counters counters;
  ProcessOnce once(ports(counters));
  LogCapture log;
  auto deps = run(runStartupSteps(ProcessRole::shareTarget, startupSteps(), {once, clock}));
  EXPECT_EQ(log.matching(" initialized in ").size(), 14);
  EXPECT_FALSE(deps->links.isSet());
  EXPECT_EQ(counters.intakeAttaches, 0);
  EXPECT_EQ(counters.schemeRegistrations, 0);  // no updater was attached
  EXPECT_TRUE(deps->localStorage.isSet());
}

TEST_F(LoaderTest, ThrowingStepEndsTheLoadWithItsError) {
  Counters counters;
  ProcessOnce once(ports(counters));
  bool laterStepRan = false;
  auto steps =
      withStep(startupSteps(), "Locale", [](Dependencies&, LoaderContext&) -> QCoro::Task<> {
        throw std::runtime_error("locale exploded");
        co_return;
      });
  steps = withStep(steps, "Track lens", [&](Dependencies&, LoaderContext&) -> QCoro::Task<> {
    laterStepRan = true;
    co_return;
  });
  LogCapture log;
  EXPECT_THROW(
      {
        try {
          run(runStartupSteps(ProcessRole::app, steps, {once, clock}));
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "locale exploded");
          throw;
        }
      },
      std::runtime_error);
  EXPECT_FALSE(laterStepRan);
  EXPECT_EQ(log.matching(" initialized in ").size(), 3);  // Delivery, Database, Theme
  EXPECT_TRUE(log.matching("Locale initialized").isEmpty());
}

TEST_F(LoaderTest, WarnsOnlyWhenTheLoadTakesStrictlyMoreThanThreeSeconds) {
  struct Case {
    std::chrono::microseconds stepTime;
    bool warns;
  };
  for (const Case c : {Case{std::chrono::milliseconds(3000), false},
                       Case{std::chrono::microseconds(3'000'001), true},
                       Case{std::chrono::milliseconds(3001), true}}) {
    Counters counters;
    ProcessOnce once(ports(counters));
    const auto standard = startupSteps();
    const auto theme = std::find_if(standard.begin(), standard.end(), [](const StartupStep& step) {
                         return step.name == "Theme";
                       })->run;
    auto steps = withStep(standard, "Theme",
                          [&](Dependencies& deps, LoaderContext& context) -> QCoro::Task<> {
                            co_await theme(deps, context);
                            clock.advance(c.stepTime);
                          });
    LogCapture log;
    run(runStartupSteps(ProcessRole::app, steps, {once, clock}));
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(c.stepTime).count();
    EXPECT_EQ(log.matching("(3/13) Theme initialized in"),
              QStringList{QStringLiteral("info (3/13) Theme initialized in %1ms").arg(ms)});
    EXPECT_EQ(log.matching("initialization took too long, consider optimizing").size(),
              c.warns ? 1 : 0)
        << c.stepTime.count() << "us";
  }
}

TEST_F(LoaderTest, OncePerProcessWorkIsSharedAcrossRetries) {
  Counters counters;
  ProcessOnce once(ports(counters, /*withUpdater=*/true));
  auto failing =
      withStep(startupSteps(), "Environment", [](Dependencies&, LoaderContext&) -> QCoro::Task<> {
        throw std::runtime_error("first attempt fails");
        co_return;
      });
  EXPECT_THROW(run(runStartupSteps(ProcessRole::app, failing, {once, clock})), std::runtime_error);
  auto second = run(runStartupSteps(ProcessRole::app, startupSteps(), {once, clock}));
  auto third = run(runStartupSteps(ProcessRole::app, startupSteps(), {once, clock}));

  EXPECT_EQ(counters.updaterAttaches, 1);
  EXPECT_EQ(counters.intakeAttaches, 1);
  EXPECT_EQ(counters.schemeRegistrations, 1);
  EXPECT_EQ(second->links.get(), third->links.get());
  EXPECT_EQ(second->localStorage.get(), third->localStorage.get());
  EXPECT_NE(second.get(), third.get());
  // Every load checks for updates with a controller of its own over the one updater.
  const auto& updates = third->updatesController.get();
  EXPECT_NE(second->updatesController.get(), updates);
  EXPECT_EQ(updates->state().version, QStringLiteral("1.0.0"));
  EXPECT_TRUE(lyrette::testing::waitUntil(
      [&] { return updates->state().stateType == StateType::success; }));
  EXPECT_EQ(updates->state().offer, std::nullopt);
}

TEST_F(LoaderTest, AProgrammingErrorWhileAttachingLinksFailsTheLoad) {
  Counters counters;
  auto p = ports(counters);
  p.attachIncomingLinks = [](LinkIntake&) { throw std::logic_error("bad wiring"); };
  ProcessOnce once(p);
  EXPECT_THROW(run(runStartupSteps(ProcessRole::app, startupSteps(), {once, clock})),
               std::logic_error);
  // And it stays failed for the process.
  EXPECT_THROW(run(once.intake()), std::logic_error);
}

TEST_F(LoaderTest, StoresDropsTheLegacyTokenKey) {
  Counters counters;
  ProcessOnce once(ports(counters));
  auto store = run(once.preferences());
  ASSERT_TRUE(run(store->setString("token_storage_access_token", "legacy")));
  auto deps = run(runStartupSteps(ProcessRole::app, startupSteps(), {once, clock}));
  EXPECT_FALSE(store->containsKey("token_storage_access_token"));
  // A fresh, empty token in memory and a session-end channel open for listeners.
  EXPECT_EQ(deps->tokenStorage.get()->accessToken(), QString());
  EXPECT_EQ(deps->tokenStorage.get()->generation(), 0u);
  EXPECT_FALSE(deps->sessionEnd.get()->isClosed());
}

TEST_F(LoaderTest, StoresOpensTheCacheAndClearsAnswersOfAnOlderWireSchemaOnce) {
  Counters counters;
  ProcessOnce once(ports(counters));
  const auto store = run(once.preferences());
  ASSERT_TRUE(run(store->setInt("cache.schema_version", 6)));
  const auto stale = std::make_shared<NetworkCache>(once.cacheDatabase());
  run(stale->set("GET:https://api/me",
                 StoredResponse{200, "{}", {}, {}, {}, false, true, clock.now()}));

  LogCapture log;
  auto first = run(runStartupSteps(ProcessRole::app, startupSteps(), {once, clock}));
  EXPECT_EQ(store->getInt("cache.schema_version"), 7);
  EXPECT_EQ(log.matching("Network cache cleared"),
            QStringList{"info Network cache cleared: wire schema bumped from 6 to 7"});
  const auto fence = first->networkCache.get();
  EXPECT_EQ(run(fence->get("GET:https://api/me")), std::nullopt);
  EXPECT_FALSE(fence->networkCache()->usesMemoryFallback());

  // The stores work end to end: a draft and an answer survive into the next load.
  run(first->draftStore.get()->save("composer:new", nlohmann::ordered_json{{"note", "hi"}}));
  run(fence->set(fence->keyOf("GET", QUrl("https://api/me")),
                 StoredResponse{200, "me", {}, {}, {}, false, true, clock.now()}));
  auto second = run(runStartupSteps(ProcessRole::app, startupSteps(), {once, clock}));
  EXPECT_EQ(log.matching("Network cache cleared").size(), 1);
  EXPECT_TRUE(run(second->networkCache.get()->get("GET:https://api/me")));
  EXPECT_TRUE(run(second->draftStore.get()->load("composer:new")));

  // The traces wipe what the stores hold.
  run(second->localTraces.get()->claim("someone"));
  EXPECT_EQ(run(second->networkCache.get()->get("GET:https://api/me")), std::nullopt);
  EXPECT_EQ(run(second->draftStore.get()->load("composer:new")), std::nullopt);
  EXPECT_EQ(store->getString("traces.owner"), "someone");
}

TEST_F(LoaderTest, ThemeIsLoadedBeforeItIsStoredAndPlacesTheTitleLine) {
  struct Case {
    std::optional<QString> density;
    AppDensity loaded;
    double lineCenter;
  };
  for (const Case& c : {Case{std::nullopt, AppDensity::compact, 28},
                        Case{"comfortable", AppDensity::comfortable, 32}}) {
    Counters counters;
    QTemporaryDir caseDir;
    auto p = ports(counters);
    p.preferencesPath = caseDir.filePath("preferences.json");
    ProcessOnce once(p);
    auto store = run(once.preferences());
    run(store->commit("theme_mode", qint64(1)));
    if (c.density) run(store->commit("app_density", *c.density));

    // A host on the window channel that records what the application tells it.
    QObject host;
    QVariantMap attached;
    MethodChannel::named(WindowChromeController::channelName)
        .setHostHandler(&host, [&](const QString& method, const QVariant& argument) {
          if (method == "attach") attached = argument.toMap();
          return QVariant(QVariantMap{
              {"trailing", QVariantMap{{"width", 138}, {"buttons", QVariantList{"close"}}}}});
        });
    auto deps = run(runStartupSteps(ProcessRole::app, startupSteps(), {once, clock}));

    const ThemeState& theme = deps->themeController.get()->state();
    EXPECT_EQ(theme.themeMode, ThemeMode::light);
    EXPECT_EQ(theme.density, c.loaded);
    EXPECT_EQ(attached.value("lineCenter").toDouble(), c.lineCenter);
    EXPECT_EQ(deps->windowChrome->lineCenter(), c.lineCenter);
    EXPECT_TRUE(deps->windowChrome->zone().trailing);
  }
}

TEST(SetOnceTest, SecondSetAndEarlyReadAreErrorsNamingTheField) {
  Dependencies deps(ProcessRole::app);
  EXPECT_THROW(
      {
        try {
          deps.appVersion.get();
        } catch (const std::logic_error& e) {
          EXPECT_STREQ(e.what(), "Field 'appVersion' has not been initialized.");
          throw;
        }
      },
      std::logic_error);
  deps.appVersion.set("1.0 (1)");
  EXPECT_THROW(
      {
        try {
          deps.appVersion.set("2.0 (2)");
        } catch (const std::logic_error& e) {
          EXPECT_STREQ(e.what(), "Field 'appVersion' has already been initialized.");
          throw;
        }
      },
      std::logic_error);
  EXPECT_EQ(deps.appVersion.get(), "1.0 (1)");
}

}  // namespace
