#pragma once

#include "core/app/dependencies.h"
#include "core/data/sources/auth/mock_auth_gateway.h"
#include "core/data/sources/local/draft_store.h"
#include "core/di/tests/mock_api_fixture.h"

#include <memory>

namespace lyrette::testing {

// The REST client over the mock backend's "lived" world, signed in, and a Dependencies record
// holding what a composer scope takes from it.
class ComposerMockTest : public MockApiFixture {
 protected:
  void SetUp() override {
    MockApiFixture::SetUp();
    ASSERT_TRUE(run(preferences->setBool("mock.session", true)));
    assemble(MockScenario::lived, std::make_shared<MockAuthGateway>(preferences));
  }

  std::shared_ptr<Dependencies> composerDependencies() {
    auto dependencies = std::make_shared<Dependencies>(ProcessRole::app);
    dependencies->api.set(api);
    dependencies->localStorage.set(preferences);
    dependencies->draftStore.set(std::make_shared<DatabaseDraftStore>(database, clock));
    return dependencies;
  }
};

}  // namespace lyrette::testing
