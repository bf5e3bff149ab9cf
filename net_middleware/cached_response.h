#pragma once

#include "net_middleware/clock_port.h"
#include "net_middleware/http_response.h"

#include <QDateTime>

namespace netmw {

// A fully buffered response, kept to be served again.
struct CachedResponse {
  int statusCode = 0;
  QByteArray bodyBytes;
  HttpHeaders headers;
  std::optional<QString> reasonPhrase;
  // As received; the body may differ from it.
  std::optional<qint64> contentLength;
  bool isRedirect = false;
  bool persistentConnection = true;
  QDateTime storedAt;

  // Reads the whole body (within the size cap) and copies the head.
  static QCoro::Task<CachedResponse> fromStreamedResponse(StreamedResponse response,
                                                          Clock& clock = Clock::system());
  // A new response for request, the body as one chunk and its length as content length.
  StreamedResponse toStreamedResponse(const HttpRequest& request) const;

  QString toString() const;
  bool operator==(const CachedResponse&) const = default;
};

}  // namespace netmw
