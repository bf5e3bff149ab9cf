#include "net_middleware/middleware_client.h"

#include <QTimer>

namespace netmw {

// What passes need; shared so that background work outlives the call (and the client).
struct detail::ClientChain {
  std::shared_ptr<HttpClient> inner;
  MiddlewareClient::Middlewares middlewares;
};

namespace {

using ChainPtr = std::shared_ptr<const detail::ClientChain>;

// The inner client at the end of the chain.
QCoro::Task<MiddlewareResponse> sendInner(ChainPtr chain, ContextPtr context) {
  // Named first: g++ 12 mishandles a co_await inside a braced initializer.
  StreamedResponse response = co_await chain->inner->send(context->request);
  co_return MiddlewareResponse{std::move(response), nullptr};
}

// The step at index: the middleware there with the rest as its next, or the inner client.
// Not a coroutine of its own (a frame per step cost more than some middlewares' work): the
// next handed to the middleware holds the chain, so the middleware and everything below it
// live as long as its pass.
QCoro::Task<MiddlewareResponse> step(ChainPtr chain, qsizetype index, ContextPtr context) {
  if (index == chain->middlewares.size()) return sendInner(std::move(chain), std::move(context));
  HttpMiddleware& middleware = *chain->middlewares[index];
  Next next = [chain = std::move(chain), index](ContextPtr inner) {
    return step(chain, index + 1, std::move(inner));
  };
  return middleware.process(std::move(context), std::move(next));
}

QCoro::Task<MiddlewareResponse> runPass(const ChainPtr& chain, ContextPtr context) {
  return step(chain, 0, std::move(context));
}

void notifyBackgroundError(const detail::ClientChain& chain, const ContextPtr& context) {
  for (const auto& middleware : chain.middlewares) {
    try {
      middleware->onBackgroundError(context);
    } catch (...) {
      // One failing handler must not keep the others from hearing of it.
    }
  }
}

// Reads a body to its end and throws it away; failures pass on.
QCoro::Task<> discardBody(StreamedResponse response) {
  qint64 read = 0;
  while (auto chunk = co_await response.body->next()) {
    read += chunk->size();
    if (read > kMaxBodyBytes) {
      response.body->abort();
      co_return;
    }
  }
}

QCoro::Task<> backgroundPass(ChainPtr chain, ContextPtr context) {
  try {
    MiddlewareResponse result = co_await runPass(chain, context);
    co_await discardBody(std::move(result.response));
  } catch (...) {
    notifyBackgroundError(*chain, context);
  }
}

void runBackgroundContinuation(ChainPtr chain, ContextPtr context) {
  context->markAsBackground();
  // On a later turn, after the caller has its response.
  QTimer::singleShot(0, [chain = std::move(chain), context = std::move(context)] {
    [[maybe_unused]] auto running = backgroundPass(chain, context);
  });
}

QCoro::Task<Response> superviseRevalidation(ChainPtr chain, ContextPtr context) {
  context->markAsBackground();
  try {
    MiddlewareResponse result = co_await runPass(chain, context);
    co_return co_await readResponse(std::move(result.response));
  } catch (...) {
    notifyBackgroundError(*chain, context);
    throw;
  }
}

QCoro::AsyncGenerator<WatchEvent> watchPass(ChainPtr chain, HttpRequest request) {
  auto context = std::make_shared<MiddlewareContext>(std::move(request));
  MiddlewareResponse result = co_await runPass(chain, context);
  // Started at once and independent of this stream: a listener that stops after the first
  // event still gets the cache behind the chain updated.
  std::optional<QCoro::Task<Response>> revalidation;
  if (result.backgroundContinuation) {
    revalidation.emplace(superviseRevalidation(chain, std::move(result.backgroundContinuation)));
  }
  WatchEvent first;
  first.response = co_await readResponse(std::move(result.response));
  first.source = revalidation             ? WatchSource::cacheRevalidating
                 : context->isFromCache() ? WatchSource::cacheOnly
                                          : WatchSource::network;
  co_yield first;
  if (revalidation) {
    WatchEvent second;
    second.response = co_await std::move(*revalidation);
    second.source = WatchSource::network;
    co_yield second;
  }
}

}  // namespace

MiddlewareClient::MiddlewareClient(std::shared_ptr<HttpClient> inner, Middlewares middlewares)
    : _chain(std::make_shared<const detail::ClientChain>(
          detail::ClientChain{std::move(inner), std::move(middlewares)})) {}

MiddlewareClient::~MiddlewareClient() = default;

QCoro::Task<StreamedResponse> MiddlewareClient::send(HttpRequest request) {
  auto chain = _chain;
  auto context = std::make_shared<MiddlewareContext>(std::move(request));
  MiddlewareResponse result = co_await runPass(chain, context);
  if (result.backgroundContinuation) {
    runBackgroundContinuation(chain, std::move(result.backgroundContinuation));
  }
  co_return std::move(result.response);
}

QCoro::AsyncGenerator<WatchEvent> MiddlewareClient::watch(HttpRequest request) {
  return watchPass(_chain, std::move(request));
}

QCoro::AsyncGenerator<WatchEvent> MiddlewareClient::watchGet(QUrl url) {
  return watch(HttpRequest("GET", std::move(url)));
}

void MiddlewareClient::close() {
  _chain->inner->close();
}

const MiddlewareClient::Middlewares& MiddlewareClient::middlewares() const {
  return _chain->middlewares;
}

}  // namespace netmw
