#include "net_middleware/headers_middleware.h"

namespace netmw {

HeadersMiddleware::HeadersMiddleware(HttpHeaders headers)
    : _provider([headers = std::move(headers)](const HttpRequest&) -> QCoro::Task<HttpHeaders> {
        co_return headers;
      }) {}

HeadersMiddleware::HeadersMiddleware(Provider provider) : _provider(std::move(provider)) {}

QCoro::Task<MiddlewareResponse> HeadersMiddleware::process(ContextPtr context, Next next) {
  const HttpHeaders added = co_await _provider(context->request);
  for (const auto& [name, value] : added.fields()) {
    if (!context->request.headers.contains(name)) context->request.headers.set(name, value);
  }
  co_return co_await next(std::move(context));
}

}  // namespace netmw
