#include "net_middleware/swr_cache.h"

namespace netmw {

QCoro::Task<std::optional<CachedResponse>> InMemorySwrCache::get(QString key) {
  co_return _entries.get(key);
}

QCoro::Task<> InMemorySwrCache::set(QString key, CachedResponse response) {
  _entries.set(key, std::move(response));
  co_return;
}

QCoro::Task<> InMemorySwrCache::clear() {
  _entries.clear();
  co_return;
}

}  // namespace netmw
