#include "net_middleware/stream_read_timeout_middleware.h"

#include "net_middleware/exceptions.h"

namespace netmw {

namespace {

class TimedBody final : public BodyStream {
 public:
  TimedBody(std::shared_ptr<BodyStream> inner, std::chrono::milliseconds limit, Clock& clock,
            QUrl url)
      : _inner(std::move(inner)), _limit(limit), _clock(clock), _url(std::move(url)) {}

  QCoro::Task<std::optional<QByteArray>> next() override {
    auto chunk = _inner->next();
    // A chunk that is already there has nothing to wait for.
    if (chunk.isReady()) return chunk;
    return limited(_inner, std::move(chunk), _limit, _clock, _url);
  }
  void abort() override { _inner->abort(); }
  // What is in memory already has nothing to wait for.
  std::optional<QByteArray> takeRest() override { return _inner->takeRest(); }

 private:
  // Past the limit the source is aborted, which ends its pending read at once (so one
  // coroutine waits here, not a racing pair), and the read fails with a time-out instead.
  static QCoro::Task<std::optional<QByteArray>> limited(
      std::shared_ptr<BodyStream> inner, QCoro::Task<std::optional<QByteArray>> chunk,
      std::chrono::milliseconds limit, Clock& clock, QUrl url) {
    bool timedOut = false;
    // Owned by this frame, so it never fires after the wait.
    std::unique_ptr<TimerHandle> timer = clock.schedule(limit, [&timedOut, source = inner.get()] {
      timedOut = true;
      source->abort();
    });
    std::optional<QByteArray> value;
    std::exception_ptr failure;
    try {
      value = co_await std::move(chunk);
    } catch (...) {
      failure = std::current_exception();
    }
    timer.reset();
    if (timedOut) {
      throw TimeoutException(
          QStringLiteral("No body data within %1 ms for %2")
              .arg(limit.count())
              .arg(url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)),
          limit);
    }
    if (failure) std::rethrow_exception(failure);
    co_return value;
  }

  std::shared_ptr<BodyStream> _inner;
  std::chrono::milliseconds _limit;
  Clock& _clock;
  QUrl _url;
};

}  // namespace

StreamReadTimeoutMiddleware::StreamReadTimeoutMiddleware(std::chrono::milliseconds chunkTimeout,
                                                         Clock& clock)
    : _chunkTimeout(chunkTimeout), _clock(clock) {}

QCoro::Task<MiddlewareResponse> StreamReadTimeoutMiddleware::process(ContextPtr context,
                                                                     Next next) {
  MiddlewareResponse answer = co_await next(std::move(context));
  answer.response.body = std::make_shared<TimedBody>(std::move(answer.response.body), _chunkTimeout,
                                                     _clock, answer.response.request.url);
  co_return answer;
}

}  // namespace netmw
