#pragma once

#include "core/data/networking/token_refresh_middleware.h"
#include "net_middleware/middleware_client.h"
#include "net_middleware/swr_middleware.h"

#include <functional>
#include <memory>

namespace lyrette {

class SessionEnd;
class TokenStorage;

// Assembles the two HTTP clients of the REST client: the API client, one per process, that
// runs every call to the server through the full chain, and transfer clients for uploads to
// presigned addresses, which carry no headers, token, cache or retry of ours.
class HttpFactory {
 public:
  using BaseClientFactory = std::function<std::shared_ptr<netmw::HttpClient>()>;

  struct Settings {
    // Makes a new inner client; a NetworkClient when unset.
    BaseClientFactory baseClient;
    // The store of the stale-while-revalidate cache and the key it files requests under.
    std::shared_ptr<netmw::SwrCache> cache;
    netmw::SwrMiddleware::KeyOf cacheKey;
    std::shared_ptr<SessionEnd> sessionEnd;
    TokenRefresher tokenRefresher;
    std::shared_ptr<TokenStorage> tokenStorage;
    // "lyrette/<version>/linux".
    QString userAgent;
  };

  explicit HttpFactory(Settings settings, netmw::Clock& clock = netmw::Clock::system());

  // Made on first use, then the same client for the life of the process.
  std::shared_ptr<netmw::MiddlewareClient> api();
  // A new client over a new inner client; the caller closes it when done.
  std::unique_ptr<netmw::MiddlewareClient> transfer();

  // The API chain, outermost first.
  const netmw::MiddlewareClient::Middlewares& middlewares() const { return _middlewares; }

  static std::shared_ptr<netmw::HttpClient> createPlatformClient();

 private:
  BaseClientFactory _baseClient;
  netmw::Clock& _clock;
  netmw::MiddlewareClient::Middlewares _middlewares;
  std::shared_ptr<netmw::MiddlewareClient> _api;
};

}  // namespace lyrette
