#pragma once

#include "net_middleware/cached_response.h"

#include <QHash>

#include <list>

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

  qsizetype size() const { return _index.size(); }

 private:
  using Entry = std::pair<QString, CachedResponse>;
  // Least recently used first.
  std::list<Entry> _entries;
  QHash<QString, std::list<Entry>::iterator> _index;
};

}  // namespace netmw
