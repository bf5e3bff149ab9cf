#include "core/di/dependencies_loader.h"

#include "core/app/config/app_build.h"
#include "core/app/config/debug_access.h"
#include "core/app/config/shared_settings.h"
#include "core/app/dependencies.h"
#include "core/app/lens/track_lens_controller.h"
#include "core/app/links/link_intake.h"
#include "core/app/locale/locale_controller.h"
#include "core/app/push/push_state.h"
#include "core/app/sharing/share_suggestions.h"
#include "core/app/theme/theme_state_controller.h"
#include "core/app/updates/self_updater.h"
#include "core/app/updates/updates_state_controller.h"
#include "core/app/window/window_chrome_controller.h"
#include "core/data/networking/fenced_cache.h"
#include "core/data/networking/network_cache.h"
#include "core/data/networking/session_end.h"
#include "core/data/networking/token_storage.h"
#include "core/data/networking/wire_schema_check.h"
#include "core/data/sources/auth/desktop_auth_gateway.h"
#include "core/data/sources/auth/mock_auth_gateway.h"
#include "core/data/sources/local/cache_database.h"
#include "core/data/sources/local/draft_store.h"
#include "core/data/sources/local/local_traces.h"
#include "core/data/sources/local/preference_store.h"
#include "core/data/sources/remote/orvanta_api.h"
#include "core/di/api_assembly.h"
#include "core/di/process_once.h"
#include "core/mock/mock_scenario_controller.h"
#include "core/utils/app_clock.h"
#include "core/utils/async/detach.h"
#include "core/utils/build_info.h"
#include "core/utils/logging/logger.h"

namespace lyrette {

namespace {

constexpr std::chrono::microseconds slowLoadThreshold{3'000'000};

using Step = QCoro::Task<>;

// Checks for an update in the background; holds the controller until the check ends.
QCoro::Task<> syncUpdates(std::shared_ptr<UpdatesStateController> controller) {
  auto syncing = controller->sync();
  co_await std::move(syncing);
}

Step delivery(Dependencies& deps, LoaderContext& context) {
  // The attach runs once per process; every load makes its own controller and check.
  auto updater = co_await context.once.delivery();
  auto controller = std::make_shared<UpdatesStateController>(std::move(updater));
  deps.updatesController.set(controller);
  detach(syncUpdates(std::move(controller)));
}

Step database(Dependencies& deps, LoaderContext& context) {
  auto preferences = co_await context.once.preferences();
  deps.localStorage.set(preferences);
  // The app role's side of the sharing has nothing to offer on this platform.
  if (deps.role == ProcessRole::shareTarget) {
    auto adopt = SharedSettings::adoptInto(*preferences);
    co_await std::move(adopt);
  }
}

Step locale(Dependencies& deps, LoaderContext&) {
  deps.localeController.set(std::make_shared<LocaleController>(deps.localStorage.get()));
  co_return;
}

Step theme(Dependencies& deps, LoaderContext&) {
  auto controller = std::make_shared<ThemeStateController>(deps.localStorage.get());
  co_await controller->loadPreferences();
  // Stored only once loaded, so the first frame shows the stored appearance.
  deps.themeController.set(std::move(controller));
}

Step trackLens(Dependencies& deps, LoaderContext&) {
  deps.trackLensController.set(std::make_shared<TrackLensController>(deps.localStorage.get()));
  co_return;
}

Step windowChrome(Dependencies& deps, LoaderContext&) {
  co_await attachWindowChrome(*deps.windowChrome, deps.themeController.get()->state().density);
}

Step debugAccess(Dependencies& deps, LoaderContext& context) {
  deps.debugAccess.set(std::make_shared<DebugAccess>(deps.localStorage.get(), context.clock));
  co_return;
}

Step incomingLinks(Dependencies& deps, LoaderContext& context) {
  if (deps.role != ProcessRole::app) co_return;
  deps.links.set(co_await context.once.intake());
}

Step environment(Dependencies& deps, LoaderContext& context) {
  const auto& preferences = deps.localStorage.get();
  const AppEnvironment environment = AppEnvironments::read(*preferences);
  deps.environment.set(environment);
  std::shared_ptr<MockScenarioController> scenario;
  if (environment == AppEnvironment::mock) {
    scenario = std::make_shared<MockScenarioController>(
        preferences, MockScenarios::read(*preferences), context.clock);
  }
  deps.scenario.set(scenario);
  logInfo(QStringLiteral("Environment: %1").arg(AppEnvironments::name(environment)));
  if (scenario) logInfo(QStringLiteral("Scenario: %1").arg(enumNameText(scenario->value())));
  co_return;
}

Step firebase(Dependencies& deps, LoaderContext&) {
  logInfo(deps.environment.get() == AppEnvironment::mock
              ? QStringLiteral("Firebase skipped: mock environment signs in locally")
              : QStringLiteral("Firebase skipped: no native SDK on linux, auth goes through "
                               "Identity Toolkit"));
  co_return;
}

Step stores(Dependencies& deps, LoaderContext& context) {
  auto tokenStorage = std::make_shared<TokenStorage>();
  const auto preferences = deps.localStorage.get();
  // The access token lives in memory only; drop what older versions stored.
  detach(preferences->remove(QStringLiteral("token_storage_access_token")));
  const auto database = context.once.cacheDatabase();
  const auto networkCache = std::make_shared<NetworkCache>(database);
  co_await checkWireSchema(*networkCache, *preferences);
  const QString version = QString::fromUtf8(BuildInfo::version);
  const AppEnvironment environment = deps.environment.get();
  std::shared_ptr<AuthGateway> gateway;
  if (environment == AppEnvironment::mock) {
    gateway = std::make_shared<MockAuthGateway>(preferences, context.clock);
  } else {
    gateway = co_await desktopAuthGateway(deps.localeController.get(), context.clock);
  }
  auto sessionEnd = std::make_shared<SessionEnd>();
  auto api =
      assembleApi(networkCache, environment, gateway, deps.scenario.get(), sessionEnd, tokenStorage,
                  QStringLiteral("lyrette/%1/linux").arg(version), context.clock);
  const auto draftStore = std::make_shared<DatabaseDraftStore>(database, context.clock);
  deps.api.set(std::move(api));
  deps.networkCache.set(FencedCache::over(networkCache));
  deps.draftStore.set(draftStore);
  deps.localTraces.set(std::make_shared<LocalTraces>(
      networkCache, draftStore, preferences, LocalTraces::featureTraceKeys(),
      std::vector<LocalTraces::Forgetter>{[] { return ShareSuggestions::forgetAll(); }}));
  deps.shareSuggestionsEnabled = false;
  deps.authGateway.set(std::move(gateway));
  deps.sessionEnd.set(std::move(sessionEnd));
  deps.tokenStorage.set(std::move(tokenStorage));
  deps.appVersion.set(appVersionText());
}

Step push(Dependencies& deps, LoaderContext& context) {
  if (deps.role != ProcessRole::app) co_return;
  const auto preferences = deps.localStorage.get();
  // Linux has no push service: only the mock environment has a channel, its own.
  std::shared_ptr<PushChannel> channel;
  if (deps.environment.get() == AppEnvironment::mock) {
    channel = MockPushChannel::remembered(preferences);
    deps.links.get()->attachPushes(channel->opens(), channel->initialOpen());
  }
  const auto api = deps.api.get();
  PushTokenServer server{
      [api](QString platform, QString token) { return api->registerFcmToken(platform, token); },
      [api](QString token) { return api->deleteFcmToken(token); }};
  deps.push.set(std::make_shared<PushStateController>(std::move(server), std::move(channel),
                                                      preferences, context.clock));
}

// The user is preloaded only for an initialised push and crash-reporting service, which this
// platform never has.
Step preloadUser(Dependencies&, LoaderContext&) {
  co_return;
}

}  // namespace

std::vector<StartupStep> startupSteps() {
  return {
      {QStringLiteral("Delivery"), delivery},
      {QStringLiteral("Database"), database},
      {QStringLiteral("Theme"), theme},
      {QStringLiteral("Locale"), locale},
      {QStringLiteral("Track lens"), trackLens},
      {QStringLiteral("Window chrome"), windowChrome},
      {QStringLiteral("Debug access"), debugAccess},
      {QStringLiteral("Incoming links"), incomingLinks},
      {QStringLiteral("Environment"), environment},
      {QStringLiteral("Firebase"), firebase},
      {QStringLiteral("Stores"), stores},
      {QStringLiteral("Push"), push},
      {QStringLiteral("Preload user"), preloadUser},
  };
}

QCoro::Task<std::shared_ptr<Dependencies>> runStartupSteps(ProcessRole role,
                                                           std::vector<StartupStep> steps,
                                                           LoaderContext context) {
  auto deps = std::make_shared<Dependencies>(role);
  const Stopwatch total(context.clock);
  const auto count = steps.size();
  for (std::size_t i = 0; i < count; ++i) {
    const Stopwatch step(context.clock);
    co_await steps[i].run(*deps, context);
    logInfo(QStringLiteral("(%1/%2) %3 initialized in %4ms")
                .arg(i + 1)
                .arg(count)
                .arg(steps[i].name)
                .arg(step.elapsedMs()));
  }
  logInfo(QStringLiteral("initialized in %1ms").arg(total.elapsedMs()));
  if (total.elapsed() > slowLoadThreshold) {
    logWarning(QStringLiteral("initialization took too long, consider optimizing"));
  }
  co_return deps;
}

QCoro::Task<std::shared_ptr<Dependencies>> loadDependencies(ProcessRole role) {
  return runStartupSteps(role, startupSteps(),
                         LoaderContext{ProcessOnce::instance(), Clock::system()});
}

}  // namespace lyrette
