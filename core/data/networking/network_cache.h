#pragma once

#include "core/data/networking/stored_response.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace lyrette {

class CacheDatabase;
class FencedCache;
class InMemoryResponseCache;

// The response cache over the cache database: the newest 1024 answers, keyed by
// "<METHOD>:<URL>". Should the database fail, the failure is reported once and the cache
// carries on in memory for the rest of the process; callers never see a database failure.
// Made with std::make_shared: a call keeps its cache alive until it completes.
class NetworkCache : public std::enable_shared_from_this<NetworkCache> {
 public:
  static constexpr int maxEntries = 1024;

  explicit NetworkCache(std::shared_ptr<CacheDatabase> database);
  ~NetworkCache();

  QCoro::Task<std::optional<StoredResponse>> get(QString key);
  // Completes once the answer is stored and the table trimmed. Cookies and credentials in
  // the headers are never stored.
  QCoro::Task<> set(QString key, StoredResponse response);
  // Completes once the answer under key is gone.
  QCoro::Task<> remove(QString key);
  // Completes once every answer is gone. When the database cannot be reached, a mark makes
  // its next opening finish the wipe before anything is served.
  QCoro::Task<> clear();

  bool usesMemoryFallback() const { return _memory != nullptr; }

 private:
  friend class FencedCache;
  void fallBack(const char* operation, const std::exception_ptr& error);

  std::shared_ptr<CacheDatabase> _database;
  std::unique_ptr<InMemoryResponseCache> _memory;
  std::weak_ptr<FencedCache> _fence;
};

}  // namespace lyrette
