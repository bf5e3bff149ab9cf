#pragma once

#include "net_middleware/clock_port.h"
#include "net_middleware/middleware.h"

#include <QHash>

namespace netmw {

enum class CircuitState { closed, open, halfOpen };

QString toString(CircuitState state);

// Stops sending to an origin that keeps failing and lets one probe through after a pause;
// one circuit per key (by default per origin).
class CircuitBreakerMiddleware final : public HttpMiddleware {
 public:
  using KeyGenerator = std::function<QString(const HttpRequest&)>;
  using ResponsePredicate = std::function<bool(const StreamedResponse&)>;
  using ErrorPredicate = std::function<bool(std::exception_ptr)>;

  // "<scheme>://<host>:<port>", the port explicit or the scheme's default.
  static QString defaultKeyGenerator(const HttpRequest& request);
  // Status 500 and above.
  static bool defaultIsFailureResponse(const StreamedResponse& response);
  // A transport failure or a time-out.
  static bool defaultIsFailureError(std::exception_ptr error);

  // Unset predicates and functions take the defaults above.
  struct Settings {
    int failureThreshold = 5;
    std::chrono::milliseconds resetTimeout{30'000};
    int halfOpenMaxCalls = 1;
    KeyGenerator keyGenerator;
    ResponsePredicate isFailureResponse;
    ErrorPredicate isFailureError;
  };

  explicit CircuitBreakerMiddleware(Clock& clock = Clock::system());
  CircuitBreakerMiddleware(Settings settings, Clock& clock = Clock::system());

  QCoro::Task<MiddlewareResponse> process(ContextPtr context, Next next) override;

  // closed for a key not seen yet.
  CircuitState stateOf(const QString& key) const;

 private:
  struct Circuit {
    CircuitState state = CircuitState::closed;
    int failures = 0;
    // On the clock's monotonic time line.
    std::optional<std::chrono::microseconds> openedAt;
    int halfOpenCalls = 0;
  };

  void recordSuccess(Circuit& circuit);
  void recordFailure(Circuit& circuit);
  void transition(Circuit& circuit, CircuitState to);

  Settings _settings;
  Clock& _clock;
  // Created on first use of a key, never removed. Shared so that a request still waiting
  // holds its circuit while the table grows.
  QHash<QString, std::shared_ptr<Circuit>> _circuits;
};

}  // namespace netmw
