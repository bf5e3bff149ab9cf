#pragma once

#include "net_middleware/middleware.h"

namespace netmw {

// Adds headers that a request does not carry yet (names compare without regard to case);
// the request's own headers always win.
class HeadersMiddleware final : public HttpMiddleware {
 public:
  // May answer later, e.g. a token read at the moment of the request.
  using Provider = std::function<QCoro::Task<HttpHeaders>(const HttpRequest&)>;

  explicit HeadersMiddleware(HttpHeaders headers);
  explicit HeadersMiddleware(Provider provider);

  QCoro::Task<MiddlewareResponse> process(ContextPtr context, Next next) override;

 private:
  static void addMissing(HttpRequest& request, const HttpHeaders& added);

  // Fixed headers need no wait; a provider is asked on each request.
  HttpHeaders _fixed;
  Provider _provider;
};

}  // namespace netmw
