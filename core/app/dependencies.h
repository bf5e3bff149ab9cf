#pragma once

#include "core/app/config/app_environment.h"
#include "core/app/process_role.h"
#include "core/app/set_once.h"

#include <memory>

namespace lyrette {

class AuthGateway;
class DatabaseDraftStore;
class DebugAccess;
class FencedCache;
class LinkIntake;
class LocaleController;
class LocalTraces;
class MockScenarioController;
class OrvantaAPI;
class PreferenceStore;
class PushStateController;
class ThemeStateController;
class TrackLensController;
class UpdatesStateController;
class WindowChromeController;
class SessionEnd;
class TokenStorage;

// Every process-wide service, filled once per start by loadDependencies. Each service field
// is set exactly once by its step; a field whose step does not run in this role stays unset.
class Dependencies {
 public:
  // Creates the window-chrome controller at once; it sends nothing before step "Window chrome".
  explicit Dependencies(ProcessRole role);
  ~Dependencies();
  Dependencies(const Dependencies&) = delete;
  Dependencies& operator=(const Dependencies&) = delete;

  const ProcessRole role;
  SetOnce<std::shared_ptr<PreferenceStore>> localStorage{"localStorage"};
  // The access token, in memory only.
  SetOnce<std::shared_ptr<TokenStorage>> tokenStorage{"tokenStorage"};
  // The REST client.
  SetOnce<std::shared_ptr<OrvantaAPI>> api{"api"};
  // The wipe-fenced view of the HTTP response cache.
  SetOnce<std::shared_ptr<FencedCache>> networkCache{"networkCache"};
  SetOnce<std::shared_ptr<DatabaseDraftStore>> draftStore{"draftStore"};
  SetOnce<std::shared_ptr<LocalTraces>> localTraces{"localTraces"};
  // The account back end: the mock gateway in the mock environment.
  SetOnce<std::shared_ptr<AuthGateway>> authGateway{"authGateway"};
  SetOnce<AppEnvironment> environment{"environment"};
  // The mock world's scenario; null in production.
  SetOnce<std::shared_ptr<MockScenarioController>> scenario{"scenario"};
  // Already loaded from the preferences when set.
  SetOnce<std::shared_ptr<ThemeStateController>> themeController{"themeController"};
  // The app language, for the whole process.
  SetOnce<std::shared_ptr<LocaleController>> localeController{"localeController"};
  // The device's track-lens platform override.
  SetOnce<std::shared_ptr<TrackLensController>> trackLensController{"trackLensController"};
  // This record's custom window chrome; attached in step "Window chrome".
  const std::shared_ptr<WindowChromeController> windowChrome;
  // The hidden developer switch.
  SetOnce<std::shared_ptr<DebugAccess>> debugAccess{"debugAccess"};
  // App role only.
  SetOnce<std::shared_ptr<LinkIntake>> links{"links"};
  // App role only; without a channel (production) its status is unavailable.
  SetOnce<std::shared_ptr<PushStateController>> push{"push"};
  // Server errors that end the session, for the whole process.
  SetOnce<std::shared_ptr<SessionEnd>> sessionEnd{"sessionEnd"};
  // The package version, a blank and the build number in parentheses.
  SetOnce<QString> appVersion{"appVersion"};
  // The self-update state, over this process's updater or none; set in step "Delivery".
  SetOnce<std::shared_ptr<UpdatesStateController>> updatesController{"updatesController"};
  // Whether the library and composer keep the system's share suggestions: never in this build.
  bool shareSuggestionsEnabled = false;
};

}  // namespace lyrette
