#include "core/data/networking/response_middlewares.h"

#include "core/data/sources/remote/api_error.h"
#include "core/data/sources/remote/transport_exceptions.h"

namespace lyrette {

namespace {

// At most limit bytes of the body; the rest is not waited for.
QCoro::Task<QByteArray> readCapped(std::shared_ptr<netmw::BodyStream> body, qint64 limit) {
  QByteArray bytes;
  if (!body) co_return bytes;
  while (std::optional<QByteArray> chunk = co_await body->next()) {
    bytes.append(*chunk);
    if (bytes.size() >= limit) {
      bytes.truncate(limit);
      body->abort();
      break;
    }
  }
  co_return bytes;
}

}  // namespace

QCoro::Task<netmw::MiddlewareResponse> ThrowOnNon2xxMiddleware::process(netmw::ContextPtr context,
                                                                        netmw::Next next) {
  netmw::MiddlewareResponse answer = co_await next(context);
  const int status = answer.response.statusCode;
  if (status >= 200 && status <= 299) co_return answer;

  const QString text =
      QString::fromUtf8(co_await readCapped(answer.response.body, kMaxErrorBodyBytes));
  if (std::optional<ApiError> problem = ApiError::tryParse(text)) throw ApiError(*problem);
  throw HttpStatusException(status, text, QString::fromUtf8(context->request.method),
                            context->request.url);
}

bool CacheBypassMiddleware::requested(const netmw::HttpRequest& request) {
  return request.headers.value(header) == QByteArrayLiteral("true");
}

QCoro::Task<netmw::MiddlewareResponse> CacheBypassMiddleware::process(netmw::ContextPtr context,
                                                                      netmw::Next next) {
  if (!context->request.headers.contains(header)) co_return co_await next(std::move(context));
  // A streamed body cannot be cloned; its request is passed on as it is, less the header.
  netmw::HttpRequest request = context->request.isBuffered()
                                   ? netmw::MiddlewareContext::cloneRequest(context->request)
                                   : context->request;
  request.headers.remove(header);
  co_return co_await next(context->copyWith(std::move(request)));
}

}  // namespace lyrette
