#pragma once

#include "net_middleware/lru_cache.h"

#include "net_middleware/cached_response.h"

namespace netmw {

// The store behind the stale-while-revalidate middleware.
class SwrCache {
 public:
  virtual ~SwrCache() = default;
  virtual QCoro::Task<std::optional<CachedResponse>> get(QString key) = 0;
  virtual QCoro::Task<> set(QString key, CachedResponse response) = 0;
  virtual QCoro::Task<> clear() = 0;
};

// Keeps the most recently used answers in memory.
class InMemorySwrCache final : public SwrCache {
 public:
  static constexpr qsizetype kMaxEntries = 1024;

  QCoro::Task<std::optional<CachedResponse>> get(QString key) override;
  QCoro::Task<> set(QString key, CachedResponse response) override;
  QCoro::Task<> clear() override;

  qsizetype size() const { return _entries.size(); }

 private:
  LruCache<CachedResponse> _entries{kMaxEntries};
};

}  // namespace netmw
