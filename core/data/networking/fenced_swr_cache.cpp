#include "core/data/networking/fenced_swr_cache.h"

#include "core/data/models/json_text.h"
#include "core/data/networking/fenced_cache.h"
#include "core/utils/logging/logger.h"

namespace lyrette {

namespace {

netmw::CachedResponse toCached(const StoredResponse& stored) {
  netmw::CachedResponse cached;
  cached.statusCode = stored.statusCode;
  cached.bodyBytes = stored.bodyBytes;
  for (auto it = stored.headers.cbegin(); it != stored.headers.cend(); ++it) {
    cached.headers.set(it.key().toUtf8(), it.value().toUtf8());
  }
  cached.reasonPhrase = stored.reasonPhrase;
  cached.contentLength = stored.contentLength;
  cached.isRedirect = stored.isRedirect;
  cached.persistentConnection = stored.persistentConnection;
  cached.storedAt = stored.storedAt;
  return cached;
}

StoredResponse toStored(const netmw::CachedResponse& cached) {
  StoredResponse stored;
  stored.statusCode = cached.statusCode;
  stored.bodyBytes = cached.bodyBytes;
  for (const auto& [name, value] : cached.headers.fields()) {
    stored.headers.insert(QString::fromUtf8(name), QString::fromUtf8(value));
  }
  stored.reasonPhrase = cached.reasonPhrase;
  stored.contentLength = cached.contentLength;
  stored.isRedirect = cached.isRedirect;
  stored.persistentConnection = cached.persistentConnection;
  stored.storedAt = cached.storedAt;
  return stored;
}

bool storableBody(const QByteArray& body) {
  return body.isEmpty() || isJsonText(body);
}

}  // namespace

FencedSwrCache::FencedSwrCache(std::shared_ptr<FencedCache> cache) : _cache(std::move(cache)) {}

netmw::SwrMiddleware::KeyOf FencedSwrCache::keyOf(std::shared_ptr<FencedCache> cache) {
  return [cache = std::move(cache)](const netmw::HttpRequest& request) {
    return cache->keyOf(QString::fromLatin1(request.method), request.url);
  };
}

QCoro::Task<std::optional<netmw::CachedResponse>> FencedSwrCache::get(QString key) {
  auto cache = _cache;
  auto task = cache->get(key);
  std::optional<StoredResponse> stored = co_await std::move(task);
  if (!stored) co_return std::nullopt;
  if (!storableBody(stored->bodyBytes)) {
    logWarning(
        QStringLiteral("[FencedSwrCache] Dropped a stored answer that is not JSON (%1 bytes)")
            .arg(stored->bodyBytes.size()));
    auto removing = cache->remove(std::move(key));
    co_await std::move(removing);
    co_return std::nullopt;
  }
  co_return toCached(*stored);
}

QCoro::Task<> FencedSwrCache::set(QString key, netmw::CachedResponse response) {
  auto cache = _cache;
  if (!storableBody(response.bodyBytes)) co_return;
  auto task = cache->set(std::move(key), toStored(response));
  co_await std::move(task);
}

QCoro::Task<> FencedSwrCache::clear() {
  auto cache = _cache;
  auto task = cache->clear();
  co_await std::move(task);
}

}  // namespace lyrette
