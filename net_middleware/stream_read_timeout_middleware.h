#pragma once

#include "net_middleware/clock_port.h"
#include "net_middleware/middleware.h"

namespace netmw {

inline constexpr std::chrono::milliseconds kDefaultChunkTimeout{90'000};

// Limits the wait for each chunk of a response body: when none arrives within the limit of
// the start of reading or of the previous chunk, reading fails with TimeoutException and the
// transfer is aborted.
class StreamReadTimeoutMiddleware final : public HttpMiddleware {
 public:
  explicit StreamReadTimeoutMiddleware(
      std::chrono::milliseconds chunkTimeout = kDefaultChunkTimeout,
      Clock& clock = Clock::system());

  QCoro::Task<MiddlewareResponse> process(ContextPtr context, Next next) override;

 private:
  std::chrono::milliseconds _chunkTimeout;
  Clock& _clock;
};

}  // namespace netmw
