#pragma once

#include "net_middleware/cached_response.h"
#include "net_middleware/middleware.h"

#include <QHash>

namespace netmw {

// "<METHOD> <url>", then, when the request has headers, a line with the SHA-256 (hex) of
// its header lines ("Name:value", sorted by name). Requests made with different tokens get
// different signatures, yet the signature never holds a token.
QString dedupSignature(const HttpRequest& request);

// Lets identical requests that run at the same time share one exchange: the first (the
// leader) goes on; the others wait for its answer, buffered once it has waiters.
class DedupMiddleware final : public HttpMiddleware {
 public:
  using Signature = std::function<QString(const HttpRequest&)>;
  using RequestPredicate = std::function<bool(const HttpRequest&)>;

  // Buffered GET, HEAD and OPTIONS requests (method in any case).
  static bool defaultApplies(const HttpRequest& request);

  explicit DedupMiddleware(Signature signature = dedupSignature,
                           RequestPredicate applies = defaultApplies,
                           Clock& clock = Clock::system());

  QCoro::Task<MiddlewareResponse> process(ContextPtr context, Next next) override;

  qsizetype inFlight() const { return _inFlight.size(); }

 private:
  // One shared exchange: its outcome and how many others wait for it.
  struct InFlightRequest;

  void finish(const QString& signature, const std::shared_ptr<InFlightRequest>& entry);

  Signature _signature;
  RequestPredicate _applies;
  Clock& _clock;
  QHash<QString, std::shared_ptr<InFlightRequest>> _inFlight;
};

}  // namespace netmw
