#include "net_middleware/circuit_breaker_middleware.h"

#include "net_middleware/exceptions.h"

namespace netmw {

QString toString(CircuitState state) {
  switch (state) {
    case CircuitState::closed:
      return QStringLiteral("CircuitState.closed");
    case CircuitState::open:
      return QStringLiteral("CircuitState.open");
    case CircuitState::halfOpen:
      return QStringLiteral("CircuitState.halfOpen");
  }
  return {};
}

QString CircuitBreakerMiddleware::defaultKeyGenerator(const HttpRequest& request) {
  const QUrl& url = request.url;
  const QString scheme = url.scheme();
  const int defaultPort = scheme == QLatin1String("https")  ? 443
                          : scheme == QLatin1String("http") ? 80
                                                            : 0;
  // Appended to one buffer: QString::arg parses its pattern on every request, and each + of
  // two QStrings allocates anew.
  const QString host = url.host();
  const QString port = QString::number(url.port(defaultPort));
  QString key;
  key.reserve(scheme.size() + 3 + host.size() + 1 + port.size());
  key.append(scheme)
      .append(QLatin1String("://"))
      .append(host)
      .append(QLatin1Char(':'))
      .append(port);
  return key;
}

bool CircuitBreakerMiddleware::defaultIsFailureResponse(const StreamedResponse& response) {
  return response.statusCode >= 500;
}

bool CircuitBreakerMiddleware::defaultIsFailureError(std::exception_ptr error) {
  return isTransportFailure(std::move(error));
}

CircuitBreakerMiddleware::CircuitBreakerMiddleware(Clock& clock)
    : CircuitBreakerMiddleware(Settings{}, clock) {}

CircuitBreakerMiddleware::CircuitBreakerMiddleware(Settings settings, Clock& clock)
    : _settings(std::move(settings)), _clock(clock) {
  if (!_settings.keyGenerator) _settings.keyGenerator = defaultKeyGenerator;
  if (!_settings.isFailureResponse) _settings.isFailureResponse = defaultIsFailureResponse;
  if (!_settings.isFailureError) _settings.isFailureError = defaultIsFailureError;
}

CircuitState CircuitBreakerMiddleware::stateOf(const QString& key) const {
  const auto circuit = _circuits.value(key);
  return circuit ? circuit->state : CircuitState::closed;
}

QCoro::Task<MiddlewareResponse> CircuitBreakerMiddleware::process(ContextPtr context, Next next) {
  const QString key = _settings.keyGenerator(context->request);
  context->metadata.insert(keys::circuitBreakerKey, key);
  auto& slot = _circuits[key];
  if (!slot) slot = std::make_shared<Circuit>();
  const std::shared_ptr<Circuit> circuit = slot;

  if (circuit->state == CircuitState::open) {
    const auto passed = _clock.elapsed() - *circuit->openedAt;
    const auto reset =
        std::chrono::duration_cast<std::chrono::microseconds>(_settings.resetTimeout);
    if (passed < reset) throw CircuitOpenException(key, reset - passed);
    transition(*circuit, CircuitState::halfOpen);
  }

  const bool probe = circuit->state == CircuitState::halfOpen;
  if (probe) {
    if (circuit->halfOpenCalls >= _settings.halfOpenMaxCalls) {
      throw CircuitOpenException(key, std::chrono::microseconds(0));
    }
    ++circuit->halfOpenCalls;
  }

  std::optional<MiddlewareResponse> answer;
  try {
    answer.emplace(co_await next(context));
  } catch (...) {
    if (probe) --circuit->halfOpenCalls;
    if (_settings.isFailureError(std::current_exception())) recordFailure(*circuit);
    throw;
  }
  if (probe) --circuit->halfOpenCalls;
  if (!context->isFromCache()) {
    if (_settings.isFailureResponse(answer->response)) {
      recordFailure(*circuit);
    } else {
      recordSuccess(*circuit);
    }
  }
  co_return std::move(*answer);
}

void CircuitBreakerMiddleware::recordSuccess(Circuit& circuit) {
  switch (circuit.state) {
    case CircuitState::closed:
      circuit.failures = 0;
      break;
    case CircuitState::open:
      // An answer to a request that began before the circuit opened.
      break;
    case CircuitState::halfOpen:
      transition(circuit, CircuitState::closed);
      break;
  }
}

void CircuitBreakerMiddleware::recordFailure(Circuit& circuit) {
  switch (circuit.state) {
    case CircuitState::closed:
      if (++circuit.failures >= _settings.failureThreshold) {
        circuit.openedAt = _clock.elapsed();
        transition(circuit, CircuitState::open);
      }
      break;
    case CircuitState::open:
      break;
    case CircuitState::halfOpen:
      circuit.openedAt = _clock.elapsed();
      transition(circuit, CircuitState::open);
      break;
  }
}

void CircuitBreakerMiddleware::transition(Circuit& circuit, CircuitState to) {
  circuit.state = to;
  if (to == CircuitState::closed) {
    circuit.failures = 0;
    circuit.openedAt.reset();
  }
}

}  // namespace netmw
