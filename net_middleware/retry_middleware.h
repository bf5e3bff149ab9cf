#pragma once

#include "net_middleware/clock_port.h"
#include "net_middleware/middleware.h"

namespace netmw {

// Repeats idempotent requests after transport failures, time-outs and a few statuses, with
// growing pauses. Returns the last answer, even a failing one, once the repeats are used up.
class RetryMiddleware final : public HttpMiddleware {
 public:
  using RequestPredicate = std::function<bool(const HttpRequest&)>;
  using ResponsePredicate = std::function<bool(const StreamedResponse&)>;
  using ErrorPredicate = std::function<bool(std::exception_ptr)>;
  // From the 1-based repeat number to the pause before it.
  using Delay = std::function<std::chrono::milliseconds(int attempt)>;

  // Exactly "GET", "HEAD", "OPTIONS", "PUT" or "DELETE" (case matters).
  static bool defaultShouldRetryRequest(const HttpRequest& request);
  // 408, 429, or 500 and above.
  static bool defaultShouldRetryResponse(const StreamedResponse& response);
  // A transport failure or a time-out.
  static bool defaultShouldRetryError(std::exception_ptr error);
  // 200 ms doubling per repeat (200, 400, 800 ...), at most 12.8 s.
  static std::chrono::milliseconds defaultDelay(int attempt);

  // Unset predicates and functions take the defaults above.
  struct Settings {
    int maxRetries = 3;
    RequestPredicate shouldRetryRequest;
    ResponsePredicate shouldRetryResponse;
    ErrorPredicate shouldRetryError;
    Delay delay;
  };

  explicit RetryMiddleware(Clock& clock = Clock::system());
  RetryMiddleware(Settings settings, Clock& clock = Clock::system());

  QCoro::Task<MiddlewareResponse> process(ContextPtr context, Next next) override;

 private:
  Settings _settings;
  Clock& _clock;
};

}  // namespace netmw
