#include "net_middleware/retry_middleware.h"

#include "net_middleware/exceptions.h"

#include <algorithm>

namespace netmw {

namespace {

// A fresh request and metadata for a repeat, always from the context the middleware was
// given; none when the request cannot be sent twice.
ContextPtr cloneForRetry(const ContextPtr& original) {
  try {
    return original->copyWith(MiddlewareContext::cloneRequest(original->request));
  } catch (const UnsupportedOperation&) {
    return nullptr;
  }
}

}  // namespace

bool RetryMiddleware::defaultShouldRetryRequest(const HttpRequest& request) {
  const QByteArray& method = request.method;
  return method == "GET" || method == "HEAD" || method == "OPTIONS" || method == "PUT" ||
         method == "DELETE";
}

bool RetryMiddleware::defaultShouldRetryResponse(const StreamedResponse& response) {
  return response.statusCode == 408 || response.statusCode == 429 || response.statusCode >= 500;
}

bool RetryMiddleware::defaultShouldRetryError(std::exception_ptr error) {
  return isTransportFailure(std::move(error));
}

std::chrono::milliseconds RetryMiddleware::defaultDelay(int attempt) {
  const int m = std::clamp(attempt, 1, 7);
  return std::chrono::milliseconds(200LL << (m - 1));
}

RetryMiddleware::RetryMiddleware(Clock& clock) : RetryMiddleware(Settings{}, clock) {}

RetryMiddleware::RetryMiddleware(Settings settings, Clock& clock)
    : _settings(std::move(settings)), _clock(clock) {
  if (!_settings.shouldRetryRequest) _settings.shouldRetryRequest = defaultShouldRetryRequest;
  if (!_settings.shouldRetryResponse) _settings.shouldRetryResponse = defaultShouldRetryResponse;
  if (!_settings.shouldRetryError) _settings.shouldRetryError = defaultShouldRetryError;
  if (!_settings.delay) _settings.delay = defaultDelay;
}

QCoro::Task<MiddlewareResponse> RetryMiddleware::process(ContextPtr context, Next next) {
  if (!_settings.shouldRetryRequest(context->request)) {
    co_return co_await next(std::move(context));
  }
  ContextPtr attempt = context;
  for (int i = 0;; ++i) {
    const int n = i + 1;
    std::exception_ptr failure;
    std::optional<MiddlewareResponse> answer;
    try {
      answer.emplace(co_await next(attempt));
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) {
      // What the caller itself aborted is not sent again.
      const auto& abort = context->request.abortSignal();
      if (i >= _settings.maxRetries || (abort && abort->isAborted()) ||
          !_settings.shouldRetryError(failure)) {
        std::rethrow_exception(failure);
      }
      ContextPtr repeat = cloneForRetry(context);
      if (!repeat) std::rethrow_exception(failure);
      co_await _clock.sleep(_settings.delay(n));
      attempt = std::move(repeat);
      continue;
    }
    if (attempt->isFromCache() || answer->backgroundContinuation || i >= _settings.maxRetries ||
        !_settings.shouldRetryResponse(answer->response)) {
      co_return std::move(*answer);
    }
    ContextPtr repeat = cloneForRetry(context);
    if (!repeat) co_return std::move(*answer);
    co_await drainBody(std::move(answer->response));
    answer.reset();
    co_await _clock.sleep(_settings.delay(n));
    attempt = std::move(repeat);
  }
}

}  // namespace netmw
