#include "net_middleware/swr_middleware.h"

#include "net_middleware/exceptions.h"

namespace netmw {

bool SwrMiddleware::defaultShouldCacheResponse(const StreamedResponse& response) {
  return response.statusCode >= 200 && response.statusCode <= 299;
}

SwrMiddleware::SwrMiddleware(std::shared_ptr<SwrCache> cache, KeyOf keyOf,
                             RequestPredicate shouldCache, ResponsePredicate shouldCacheResponse,
                             Clock& clock)
    : _cache(std::move(cache)),
      _keyOf(std::move(keyOf)),
      _shouldCache(std::move(shouldCache)),
      _shouldCacheResponse(std::move(shouldCacheResponse)),
      _clock(clock) {}

QCoro::Task<MiddlewareResponse> SwrMiddleware::process(ContextPtr context, Next next) {
  if (!_shouldCache(context->request)) co_return co_await next(std::move(context));

  const QString key = _keyOf(context->request);
  context->metadata.insert(keys::swrCacheKey, key);

  if (context->isBackground()) {
    try {
      MiddlewareResponse fetched = co_await fetchAndCache(context, std::move(next), key);
      _revalidating.remove(key);
      co_return fetched;
    } catch (...) {
      _revalidating.remove(key);
      throw;
    }
  }

  std::optional<CachedResponse> stored = co_await _cache->get(key);
  if (!stored) co_return co_await fetchAndCache(std::move(context), std::move(next), key);

  if (_revalidating.contains(key)) {
    context->markAsFromCache();
    co_return MiddlewareResponse{stored->toStreamedResponse(context->request), nullptr};
  }

  ContextPtr background;
  try {
    background = context->copyForBackground();
  } catch (const UnsupportedOperation&) {
    context->markAsFromCache();
    co_return MiddlewareResponse{stored->toStreamedResponse(context->request), nullptr};
  }
  background->metadata.insert(keys::swrRevalidating, true);
  context->markAsFromCache();
  _revalidating.insert(key);
  co_return MiddlewareResponse{stored->toStreamedResponse(context->request), background};
}

QCoro::Task<MiddlewareResponse> SwrMiddleware::fetchAndCache(ContextPtr context, Next next,
                                                             QString key) {
  MiddlewareResponse answer = co_await next(context);
  if (!_shouldCacheResponse(answer.response)) co_return answer;
  CachedResponse buffered =
      co_await CachedResponse::fromStreamedResponse(std::move(answer.response), _clock);
  co_await _cache->set(key, buffered);
  co_return MiddlewareResponse{buffered.toStreamedResponse(context->request), nullptr};
}

void SwrMiddleware::onBackgroundError(const ContextPtr& context) {
  const QVariant key = context->metadata.value(keys::swrCacheKey);
  if (key.typeId() == QMetaType::QString) _revalidating.remove(key.toString());
}

}  // namespace netmw
