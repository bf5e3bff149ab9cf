#include "net_middleware/cached_response.h"

#include <QStringList>

namespace netmw {

QCoro::Task<CachedResponse> CachedResponse::fromStreamedResponse(StreamedResponse response,
                                                                 Clock& clock) {
  CachedResponse cached;
  cached.statusCode = response.statusCode;
  cached.headers = response.headers;
  cached.reasonPhrase = response.reasonPhrase;
  cached.contentLength = response.contentLength;
  cached.isRedirect = response.isRedirect;
  cached.persistentConnection = response.persistentConnection;
  cached.bodyBytes = co_await readBody(std::move(response));
  cached.storedAt = clock.now();
  co_return cached;
}

StreamedResponse CachedResponse::toStreamedResponse(const HttpRequest& request) const {
  StreamedResponse response;
  response.statusCode = statusCode;
  response.headers = headers;
  response.reasonPhrase = reasonPhrase;
  response.contentLength = bodyBytes.size();
  response.isRedirect = isRedirect;
  response.persistentConnection = persistentConnection;
  response.request = request;
  response.body = bufferedBody(bodyBytes);
  return response;
}

QString CachedResponse::toString() const {
  QStringList names;
  for (const auto& field : headers.fields()) names.append(QString::fromLatin1(field.first));
  return QStringLiteral("CachedResponse(status: %1, size: %2 bytes, headers: %3)")
      .arg(statusCode)
      .arg(bodyBytes.size())
      .arg(names.join(QStringLiteral(", ")));
}

}  // namespace netmw
