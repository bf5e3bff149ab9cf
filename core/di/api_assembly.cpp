#include "core/di/api_assembly.h"

#include "core/app/config/api_endpoint.h"
#include "core/data/sources/auth/auth_gateway.h"
#include "core/data/sources/remote/mock/mock_backend.h"
#include "core/data/sources/remote/orvanta_api.h"
#include "core/utils/networking/fenced_cache.h"
#include "core/utils/networking/fenced_swr_cache.h"
#include "core/utils/networking/http_factory.h"

#include <stdexcept>

namespace lyrette {

std::shared_ptr<OrvantaAPI> assembleApi(const std::shared_ptr<NetworkCache>& networkCache,
                                        AppEnvironment environment,
                                        std::shared_ptr<AuthGateway> gateway,
                                        std::shared_ptr<MockScenarioController> scenarios,
                                        std::shared_ptr<SessionEnd> sessionEnd,
                                        std::shared_ptr<TokenStorage> tokenStorage,
                                        QString userAgent, Clock& clock) {
  HttpFactory::BaseClientFactory terminal;
  if (environment == AppEnvironment::mock) {
    if (!scenarios) throw std::invalid_argument("Invalid argument (scenarios): Must not be null");
    // The mock backend stands where the platform client would, under the very same chain.
    terminal = [scenarios, &clock]() -> std::shared_ptr<netmw::HttpClient> {
      return MockBackend::live(*scenarios, clock);
    };
  }
  const auto fenced = FencedCache::over(networkCache);
  auto http = std::make_shared<HttpFactory>(
      HttpFactory::Settings{
          .baseClient = std::move(terminal),
          .cache = std::make_shared<FencedSwrCache>(fenced),
          .cacheKey = FencedSwrCache::keyOf(fenced),
          .sessionEnd = std::move(sessionEnd),
          .tokenRefresher = [gateway = std::move(gateway)]() { return gateway->idToken(true); },
          .tokenStorage = std::move(tokenStorage),
          .userAgent = std::move(userAgent),
      },
      clock);
  return std::make_shared<OrvantaAPI>(std::move(http), ApiEndpoint::baseUrl(environment), clock);
}

}  // namespace lyrette
