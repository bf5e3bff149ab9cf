#include "core/data/networking/fenced_cache.h"

#include "core/data/networking/network_cache.h"
#include "core/utils/logging/logger.h"

namespace lyrette {

namespace {

struct SplitKey {
  std::optional<qint64> generation;
  QString rest;
};

SplitKey split(const QString& key) {
  const auto bar = key.indexOf(QLatin1Char('|'));
  if (bar >= 1) {
    bool ok = false;
    const qint64 generation = QStringView(key).left(bar).toLongLong(&ok);
    if (ok) return {generation, key.mid(bar + 1)};
  }
  return {std::nullopt, key};
}

}  // namespace

std::shared_ptr<FencedCache> FencedCache::over(const std::shared_ptr<NetworkCache>& cache) {
  if (auto fence = cache->_fence.lock()) return fence;
  std::shared_ptr<FencedCache> fence(new FencedCache(cache));
  cache->_fence = fence;
  return fence;
}

QString FencedCache::keyOf(const QString& method, const QUrl& url) const {
  return QStringLiteral("%1|%2:%3")
      .arg(_generation)
      .arg(method, QString::fromUtf8(url.toEncoded()));
}

QCoro::Task<std::optional<StoredResponse>> FencedCache::get(QString key) {
  return _cache->get(split(key).rest);
}

QCoro::Task<> FencedCache::set(QString key, StoredResponse response) {
  SplitKey parts = split(key);
  if (parts.generation && *parts.generation != _generation) {
    logVerbose(1, QStringLiteral("[FencedCache] Dropped a response started before the last wipe"));
    return []() -> QCoro::Task<> { co_return; }();
  }
  return _cache->set(std::move(parts.rest), std::move(response));
}

QCoro::Task<> FencedCache::remove(QString key) {
  return _cache->remove(split(key).rest);
}

QCoro::Task<> FencedCache::clear() {
  ++_generation;
  return _cache->clear();
}

}  // namespace lyrette
