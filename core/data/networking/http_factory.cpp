#include "core/data/networking/http_factory.h"

#include "core/data/networking/response_middlewares.h"
#include "core/data/networking/session_end.h"
#include "net_middleware/circuit_breaker_middleware.h"
#include "net_middleware/dedup_middleware.h"
#include "net_middleware/headers_middleware.h"
#include "net_middleware/network_client.h"
#include "net_middleware/retry_middleware.h"
#include "net_middleware/stream_read_timeout_middleware.h"
#include "net_middleware/timeout_middleware.h"

namespace lyrette {

namespace {
constexpr std::chrono::milliseconds apiTimeout{10'000};
constexpr std::chrono::milliseconds transferTimeout{60'000};
constexpr std::chrono::milliseconds chunkTimeout{90'000};
}  // namespace

HttpFactory::HttpFactory(Settings settings, netmw::Clock& clock)
    : _baseClient(settings.baseClient ? std::move(settings.baseClient) : createPlatformClient),
      _clock(clock) {
  auto storage = settings.tokenStorage;
  netmw::RetryMiddleware::Settings retry;
  retry.maxRetries = 3;
  _middlewares = {
      std::make_shared<netmw::HeadersMiddleware>(netmw::HttpHeaders{
          {QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json")},
          {QByteArrayLiteral("User-Agent"), settings.userAgent.toUtf8()},
      }),
      // Read at the moment of the request, so a new token applies at once.
      std::make_shared<netmw::HeadersMiddleware>(
          [storage](const netmw::HttpRequest&) -> QCoro::Task<netmw::HttpHeaders> {
            co_return storage->authorization();
          }),
      std::make_shared<SessionEndMiddleware>(settings.sessionEnd),
      std::make_shared<TokenRefreshMiddleware>(storage, std::move(settings.tokenRefresher)),
      std::make_shared<ThrowOnNon2xxMiddleware>(),
      std::make_shared<netmw::SwrMiddleware>(
          std::move(settings.cache), std::move(settings.cacheKey),
          [](const netmw::HttpRequest& request) {
            return request.method == "GET" && !CacheBypassMiddleware::requested(request);
          },
          netmw::SwrMiddleware::defaultShouldCacheResponse, clock),
      std::make_shared<CacheBypassMiddleware>(),
      std::make_shared<netmw::DedupMiddleware>(netmw::dedupSignature,
                                               netmw::DedupMiddleware::defaultApplies, clock),
      std::make_shared<netmw::RetryMiddleware>(retry, clock),
      std::make_shared<netmw::CircuitBreakerMiddleware>(clock),
      std::make_shared<netmw::TimeoutMiddleware>(apiTimeout, apiTimeout, clock),
      std::make_shared<netmw::StreamReadTimeoutMiddleware>(chunkTimeout, clock),
  };
}

std::shared_ptr<netmw::MiddlewareClient> HttpFactory::api() {
  if (!_api) _api = std::make_shared<netmw::MiddlewareClient>(_baseClient(), _middlewares);
  return _api;
}

std::unique_ptr<netmw::MiddlewareClient> HttpFactory::transfer() {
  return std::make_unique<netmw::MiddlewareClient>(
      _baseClient(),
      netmw::MiddlewareClient::Middlewares{
          std::make_shared<ThrowOnNon2xxMiddleware>(),
          std::make_shared<netmw::TimeoutMiddleware>(transferTimeout, transferTimeout, _clock),
          std::make_shared<netmw::StreamReadTimeoutMiddleware>(chunkTimeout, _clock),
      });
}

std::shared_ptr<netmw::HttpClient> HttpFactory::createPlatformClient() {
  return std::make_shared<netmw::NetworkClient>();
}

}  // namespace lyrette
