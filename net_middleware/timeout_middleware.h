#pragma once

#include "net_middleware/clock_port.h"
#include "net_middleware/middleware.h"

namespace netmw {

inline constexpr std::chrono::milliseconds kDefaultHeadTimeout{10'000};

// Limits how long the rest of the chain may take to produce a response head; reading the
// body is not limited here. When the limit passes, the pass fails with TimeoutException and
// the request below is aborted, so its connection is released. The limit runs while the request
// is out: a client that makes requests wait for a connection holds it meanwhile (LaneSignal).
class TimeoutMiddleware final : public HttpMiddleware {
 public:
  explicit TimeoutMiddleware(std::chrono::milliseconds foregroundTimeout = kDefaultHeadTimeout,
                             std::chrono::milliseconds backgroundTimeout = kDefaultHeadTimeout,
                             Clock& clock = Clock::system());

  QCoro::Task<MiddlewareResponse> process(ContextPtr context, Next next) override;

 private:
  std::chrono::milliseconds _foregroundTimeout;
  std::chrono::milliseconds _backgroundTimeout;
  Clock& _clock;
};

}  // namespace netmw
