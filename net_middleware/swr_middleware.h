#pragma once

#include "net_middleware/middleware.h"
#include "net_middleware/swr_cache.h"

#include <QSet>

namespace netmw {

// Answers cacheable requests at once from the store and hands out a background pass that
// revalidates the answer (one per key at a time). Stored answers have no age limit.
class SwrMiddleware final : public HttpMiddleware {
 public:
  using KeyOf = std::function<QString(const HttpRequest&)>;
  using RequestPredicate = std::function<bool(const HttpRequest&)>;
  using ResponsePredicate = std::function<bool(const StreamedResponse&)>;

  // Status 200 to 299.
  static bool defaultShouldCacheResponse(const StreamedResponse& response);

  SwrMiddleware(std::shared_ptr<SwrCache> cache, KeyOf keyOf, RequestPredicate shouldCache,
                ResponsePredicate shouldCacheResponse = defaultShouldCacheResponse,
                Clock& clock = Clock::system());

  QCoro::Task<MiddlewareResponse> process(ContextPtr context, Next next) override;
  void onBackgroundError(const ContextPtr& context) override;

  bool isRevalidating(const QString& key) const { return _revalidating.contains(key); }

 private:
  QCoro::Task<MiddlewareResponse> fetchAndCache(ContextPtr context, Next next, QString key);

  std::shared_ptr<SwrCache> _cache;
  KeyOf _keyOf;
  RequestPredicate _shouldCache;
  ResponsePredicate _shouldCacheResponse;
  Clock& _clock;
  QSet<QString> _revalidating;
};

}  // namespace netmw
