#include "net_middleware/headers_middleware.h"

namespace netmw {

HeadersMiddleware::HeadersMiddleware(HttpHeaders headers) : _fixed(std::move(headers)) {}

HeadersMiddleware::HeadersMiddleware(Provider provider) : _provider(std::move(provider)) {}

void HeadersMiddleware::addMissing(HttpRequest& request, const HttpHeaders& added) {
  for (const auto& [name, value] : added.fields()) {
    if (!request.headers.contains(name)) request.headers.set(name, value);
  }
}

QCoro::Task<MiddlewareResponse> HeadersMiddleware::process(ContextPtr context, Next next) {
  if (_provider) {
    const HttpHeaders added = co_await _provider(context->request);
    addMissing(context->request, added);
  } else {
    addMissing(context->request, _fixed);
  }
  co_return co_await next(std::move(context));
}

}  // namespace netmw
