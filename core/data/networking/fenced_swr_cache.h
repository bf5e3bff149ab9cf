#pragma once

#include "net_middleware/swr_cache.h"
#include "net_middleware/swr_middleware.h"

#include <memory>

namespace lyrette {

class FencedCache;

// The fenced network cache as the store of the stale-while-revalidate middleware. Only answers
// whose body reads as JSON are kept: one that does not would fail every read that is served it,
// on every start, whatever the server says by then.
class FencedSwrCache final : public netmw::SwrCache {
 public:
  explicit FencedSwrCache(std::shared_ptr<FencedCache> cache);

  // Files a request under the fence's key of its method and URL.
  static netmw::SwrMiddleware::KeyOf keyOf(std::shared_ptr<FencedCache> cache);

  QCoro::Task<std::optional<netmw::CachedResponse>> get(QString key) override;
  QCoro::Task<> set(QString key, netmw::CachedResponse response) override;
  QCoro::Task<> clear() override;

 private:
  std::shared_ptr<FencedCache> _cache;
};

}  // namespace lyrette
