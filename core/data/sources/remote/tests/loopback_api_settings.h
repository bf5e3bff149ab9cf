#pragma once

#include "core/utils/networking/http_factory.h"
#include "core/utils/networking/session_end.h"
#include "core/utils/networking/token_storage.h"
#include "net_middleware/network_client.h"
#include "net_middleware/swr_cache.h"

#include <memory>
#include <optional>

namespace lyrette::testing {

// The API chain over the platform client, for tests against a loopback server: the given
// in-memory cache keyed by URL, and a refresher that finds no token.
inline HttpFactory::Settings loopbackApiSettings(std::shared_ptr<netmw::InMemorySwrCache> cache,
                                                 std::shared_ptr<TokenStorage> storage) {
  return {
      .baseClient = [] { return std::make_shared<netmw::NetworkClient>(); },
      .cache = std::move(cache),
      .cacheKey = [](const netmw::HttpRequest& request) { return request.url.toString(); },
      .sessionEnd = std::make_shared<SessionEnd>(),
      .tokenRefresher = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; },
      .tokenStorage = std::move(storage),
      .userAgent = "lyrette/1.0.0/linux",
  };
}

}  // namespace lyrette::testing
