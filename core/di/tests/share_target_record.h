#pragma once

#include "core/app/dependencies.h"
#include "core/app/lens/track_lens_controller.h"
#include "core/data/networking/network_cache.h"
#include "core/data/networking/session_end.h"
#include "core/data/networking/token_storage.h"
#include "core/data/sources/auth/mock_auth_gateway.h"
#include "core/data/sources/local/cache_database.h"
#include "core/data/sources/local/preference_store.h"
#include "core/di/api_assembly.h"
#include "core/mock/mock_choices.h"
#include "core/mock/mock_scenario_controller.h"
#include "tests/support/testing.h"

#include <QTemporaryDir>

#include <memory>

namespace lyrette::testing {

// A Dependencies record of the share-target role with what its scope takes from it (the
// gateway, the REST client over the mock backend's "lived" world, the track lens), signed in
// on the mock gateway or not. The files live in a temporary folder of the record's own.
inline std::shared_ptr<Dependencies> shareTargetRecord(bool signedIn) {
  auto dir = std::make_shared<QTemporaryDir>();
  auto preferences = run(PreferenceStore::open(dir->filePath("preferences.json")));
  run(preferences->setBool("mock.session", signedIn));
  auto gateway = std::make_shared<MockAuthGateway>(preferences);
  auto database = std::make_shared<CacheDatabase>(dir->filePath("network_cache.sqlite"));
  auto scenarios =
      std::make_shared<MockScenarioController>(preferences, MockScenario::lived, Clock::system());
  auto dependencies = std::make_shared<Dependencies>(ProcessRole::shareTarget);
  dependencies->api.set(assembleApi(std::make_shared<NetworkCache>(database), AppEnvironment::mock,
                                    gateway, scenarios, std::make_shared<SessionEnd>(),
                                    std::make_shared<TokenStorage>(),
                                    QStringLiteral("lyrette/0.1.0/linux")));
  dependencies->localStorage.set(preferences);
  dependencies->authGateway.set(gateway);
  dependencies->scenario.set(scenarios);
  dependencies->trackLensController.set(std::make_shared<TrackLensController>(preferences));
  // The folders stay until the test process ends: the database closes on its own thread.
  static std::vector<std::shared_ptr<QTemporaryDir>> folders;
  folders.push_back(dir);
  return dependencies;
}

}  // namespace lyrette::testing
