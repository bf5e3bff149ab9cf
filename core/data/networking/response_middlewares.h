#pragma once

#include "net_middleware/middleware.h"

namespace lyrette {

// The most of an error body that is read into the failure.
inline constexpr qint64 kMaxErrorBodyBytes = 1024 * 1024;

// Turns every answer outside 200–299 into a failure: the server's problem object becomes an
// ApiError, anything else an HttpStatusException with the body as text. Callers never get an
// error status as an ordinary answer.
class ThrowOnNon2xxMiddleware final : public netmw::HttpMiddleware {
 public:
  QCoro::Task<netmw::MiddlewareResponse> process(netmw::ContextPtr context,
                                                 netmw::Next next) override;
};

// Takes the header "X-Skip-Cache" off a request before it goes further, so it never reaches
// the network; the cache above has read it through requested().
class CacheBypassMiddleware final : public netmw::HttpMiddleware {
 public:
  static inline const QByteArray header = QByteArrayLiteral("X-Skip-Cache");

  // The request must not be answered from the cache: its "X-Skip-Cache" is exactly "true".
  static bool requested(const netmw::HttpRequest& request);

  QCoro::Task<netmw::MiddlewareResponse> process(netmw::ContextPtr context,
                                                 netmw::Next next) override;
};

}  // namespace lyrette
