#pragma once

#include "core/data/networking/stored_response.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace lyrette {

class NetworkCache;

// The wipe fence in front of the network cache. Keys carry the generation current when the
// request entered the chain ("<generation>|<METHOD>:<URL>"); every clear raises it, so an
// answer requested before a wipe is dropped instead of being stored after it.
class FencedCache {
 public:
  // The one fence of this network cache: made on first request, the same object after that
  // for as long as anything holds it.
  static std::shared_ptr<FencedCache> over(const std::shared_ptr<NetworkCache>& cache);

  QString keyOf(const QString& method, const QUrl& url) const;
  QCoro::Task<std::optional<StoredResponse>> get(QString key);
  QCoro::Task<> set(QString key, StoredResponse response);
  QCoro::Task<> remove(QString key);
  // Raises the generation, then clears the network cache.
  QCoro::Task<> clear();

  qint64 generation() const { return _generation; }
  const std::shared_ptr<NetworkCache>& networkCache() const { return _cache; }

 private:
  explicit FencedCache(std::shared_ptr<NetworkCache> cache) : _cache(std::move(cache)) {}

  std::shared_ptr<NetworkCache> _cache;
  qint64 _generation = 0;
};

}  // namespace lyrette
