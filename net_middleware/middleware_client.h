#pragma once

#include "net_middleware/http_client.h"
#include "net_middleware/middleware.h"
#include "net_middleware/watch_event.h"

#include <QCoroAsyncGenerator>
#include <QList>

#include <memory>

namespace netmw {

namespace detail {
struct ClientChain;
}

// An HTTP client that runs each request through its middlewares, outermost first, before
// the inner client; besides one-shot calls it offers watch, where one request yields a
// cached answer first and the revalidated network answer second. Every pass holds the
// middlewares and the inner client it runs through, so member coroutines of middlewares may
// use their object after each wait, and work in flight outlives the client.
class MiddlewareClient final : public HttpClient {
 public:
  using Middlewares = QList<std::shared_ptr<HttpMiddleware>>;

  MiddlewareClient(std::shared_ptr<HttpClient> inner, Middlewares middlewares);
  ~MiddlewareClient() override;

  QCoro::Task<StreamedResponse> send(HttpRequest request) override;
  // One or two events, then the end; nothing is sent before the stream is first read.
  QCoro::AsyncGenerator<WatchEvent> watch(HttpRequest request);
  QCoro::AsyncGenerator<WatchEvent> watchGet(QUrl url);
  // Closes the inner client; background work in flight runs on.
  void close() override;

  const Middlewares& middlewares() const;

 private:
  std::shared_ptr<const detail::ClientChain> _chain;
};

}  // namespace netmw
