#include "net_middleware/stream_read_timeout_middleware.h"

#include "net_middleware/async_support.h"
#include "net_middleware/exceptions.h"

namespace netmw {

namespace {

class TimedBody final : public BodyStream {
 public:
  TimedBody(std::shared_ptr<BodyStream> inner, std::chrono::milliseconds limit, Clock& clock,
            QUrl url)
      : _inner(std::move(inner)), _limit(limit), _clock(clock), _url(std::move(url)) {}

  QCoro::Task<std::optional<QByteArray>> next() override {
    auto inner = _inner;
    return detail::withLimit<std::optional<QByteArray>>(
        _clock, _limit, inner->next(), [inner] { inner->abort(); },
        [limit = _limit, url = _url] {
          return std::make_exception_ptr(TimeoutException(
              QStringLiteral("No body data within %1 ms for %2")
                  .arg(limit.count())
                  .arg(url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)),
              limit));
        });
  }
  void abort() override { _inner->abort(); }

 private:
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
