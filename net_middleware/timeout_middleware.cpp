#include "net_middleware/timeout_middleware.h"

#include "net_middleware/async_support.h"
#include "net_middleware/exceptions.h"

namespace netmw {

TimeoutMiddleware::TimeoutMiddleware(std::chrono::milliseconds foregroundTimeout,
                                     std::chrono::milliseconds backgroundTimeout, Clock& clock)
    : _foregroundTimeout(foregroundTimeout), _backgroundTimeout(backgroundTimeout), _clock(clock) {}

QCoro::Task<MiddlewareResponse> TimeoutMiddleware::process(ContextPtr context, Next next) {
  const auto limit = context->isBackground() ? _backgroundTimeout : _foregroundTimeout;

  // This pass's own abort signal, which also follows the caller's, so that giving up here
  // reaches the request below without touching the caller's signal.
  auto abort = std::make_shared<AbortSignal>();
  const std::shared_ptr<AbortSignal> callerSignal = context->request.abortSignal();
  if (callerSignal) {
    if (callerSignal->isAborted()) abort->abort();
    QObject::connect(callerSignal.get(), &AbortSignal::aborted, abort.get(), &AbortSignal::abort);
  }
  context->request.setAbortSignal(abort);
  // A wait behind other requests to the same server is not the server's slowness.
  const std::shared_ptr<LaneSignal> callerLanes = context->request.laneSignal();
  auto lanes = std::make_shared<LaneSignal>();
  if (callerLanes) {
    QObject::connect(lanes.get(), &LaneSignal::waiting, callerLanes.get(), &LaneSignal::wait);
    QObject::connect(lanes.get(), &LaneSignal::admitted, callerLanes.get(), &LaneSignal::admit);
  }
  context->request.setLaneSignal(lanes);
  auto limited = detail::withLimit<MiddlewareResponse>(
      _clock, limit, next(context), [abort] { abort->abort(); },
      [limit, url = context->request.url] {
        return std::make_exception_ptr(TimeoutException(
            QStringLiteral("No response within %1 ms for %2")
                .arg(limit.count())
                .arg(url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)),
            limit));
      },
      lanes);
  std::exception_ptr failure;
  std::optional<MiddlewareResponse> answer;
  try {
    answer.emplace(co_await std::move(limited));
  } catch (...) {
    failure = std::current_exception();
  }
  // Later repeats of the caller's request must not inherit this pass's signals.
  context->request.setAbortSignal(callerSignal);
  context->request.setLaneSignal(callerLanes);
  if (failure) std::rethrow_exception(failure);
  co_return std::move(*answer);
}

}  // namespace netmw
