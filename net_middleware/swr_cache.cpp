#include "net_middleware/swr_cache.h"

namespace netmw {

QCoro::Task<std::optional<CachedResponse>> InMemorySwrCache::get(QString key) {
  std::optional<CachedResponse> found;
  const auto it = _index.constFind(key);
  if (it != _index.cend()) {
    _entries.splice(_entries.end(), _entries, *it);
    found = (*it)->second;
  }
  co_return found;
}

QCoro::Task<> InMemorySwrCache::set(QString key, CachedResponse response) {
  if (const auto it = _index.constFind(key); it != _index.cend()) {
    _entries.erase(*it);
    _index.erase(it);
  }
  _entries.emplace_back(key, std::move(response));
  _index.insert(key, std::prev(_entries.end()));
  while (_index.size() > kMaxEntries) {
    _index.remove(_entries.front().first);
    _entries.pop_front();
  }
  co_return;
}

QCoro::Task<> InMemorySwrCache::clear() {
  _entries.clear();
  _index.clear();
  co_return;
}

}  // namespace netmw
