#pragma once

#include "net_middleware/http_response.h"

#include <QCoroTask>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace netmw {

// Metadata marks that middlewares leave on a pass; a missing key means false.
namespace keys {
inline const QString isFromCache = QStringLiteral("_isFromCache");
inline const QString isBackground = QStringLiteral("_isBackground");
inline const QString swrCacheKey = QStringLiteral("swr:cacheKey");
inline const QString swrRevalidating = QStringLiteral("swr:revalidating");
inline const QString dedupKey = QStringLiteral("dedup:key");
inline const QString dedupShared = QStringLiteral("dedup:shared");
inline const QString circuitBreakerKey = QStringLiteral("circuitBreaker:key");
}  // namespace keys

class MiddlewareContext;
using ContextPtr = std::shared_ptr<MiddlewareContext>;

// One pass of a request through the chain. Shared, because work started by a pass (a
// revalidation, an abandoned wait) may outlive the middleware that started it.
class MiddlewareContext {
 public:
  explicit MiddlewareContext(HttpRequest request, QVariantMap metadata = {});

  HttpRequest request;
  QVariantMap metadata;

  bool isBackground() const;
  bool isFromCache() const;
  void markAsBackground();
  void markAsFromCache();

  // A new context with the given request and a copy of the metadata.
  ContextPtr copyWith(HttpRequest request) const;
  // A copy of the request for sending again, redirects and keep-alive on; a streamed request
  // cannot be cloned (UnsupportedOperation). The caller's abort signal stays with the copy.
  static HttpRequest cloneRequest(const HttpRequest& request);
  // A cloned request and the metadata without the from-cache mark, for work that runs on
  // after the caller has its answer: the caller's abort signal does not reach it.
  ContextPtr copyForBackground() const;

  // Never prints headers, so no Authorization value reaches a log through it.
  QString toString() const;
};

struct MiddlewareResponse {
  StreamedResponse response;
  // A pass the client must run through the whole chain in the background after handing
  // response to its caller (how a cached answer is revalidated).
  ContextPtr backgroundContinuation;

  QString toString() const;
};

// The rest of the chain below a middleware.
using Next = std::function<QCoro::Task<MiddlewareResponse>(ContextPtr)>;

class HttpMiddleware {
 public:
  virtual ~HttpMiddleware() = default;
  // May change the context or pass another one on, call next any number of times, answer
  // on its own, or wrap what next returns.
  virtual QCoro::Task<MiddlewareResponse> process(ContextPtr context, Next next) = 0;
  // A background pass that went through this chain failed.
  virtual void onBackgroundError(const ContextPtr& context);
};

}  // namespace netmw
