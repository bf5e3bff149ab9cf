#pragma once

#include "core/app/config/app_environment.h"
#include "core/app/process_role.h"
#include "core/di/set_once.h"

#include <memory>

namespace lyrette {

class LinkIntake;
class LocaleController;
class PreferenceStore;
class SessionEnd;
class TokenStorage;

// Every process-wide service, filled once per start by loadDependencies. Each service field
// is set exactly once by its step; a field whose step does not run in this role stays unset.
class Dependencies {
 public:
  explicit Dependencies(ProcessRole role) : role(role) {}
  Dependencies(const Dependencies&) = delete;
  Dependencies& operator=(const Dependencies&) = delete;

  const ProcessRole role;
  SetOnce<std::shared_ptr<PreferenceStore>> localStorage{"localStorage"};
  // The access token, in memory only.
  SetOnce<std::shared_ptr<TokenStorage>> tokenStorage{"tokenStorage"};
  SetOnce<AppEnvironment> environment{"environment"};
  // The app language, for the whole process.
  SetOnce<std::shared_ptr<LocaleController>> localeController{"localeController"};
  // App role only.
  SetOnce<std::shared_ptr<LinkIntake>> links{"links"};
  // Server errors that end the session, for the whole process.
  SetOnce<std::shared_ptr<SessionEnd>> sessionEnd{"sessionEnd"};
  // The package version, a blank and the build number in parentheses.
  SetOnce<QString> appVersion{"appVersion"};
  // Whether the library and composer keep the system's share suggestions: never in this build.
  bool shareSuggestionsEnabled = false;
};

}  // namespace lyrette
