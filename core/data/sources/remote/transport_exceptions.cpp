#include "core/data/sources/remote/transport_exceptions.h"

#include "core/data/sources/remote/redacted_url.h"

namespace lyrette {

namespace {
QString statusMessage(int status, const QString& method, const QUrl& url) {
  return QStringLiteral("HTTP %1 for %2 %3")
      .arg(status)
      .arg(method, url.isEmpty() ? QString() : redactedUrl(url));
}
}  // namespace

HttpStatusException::HttpStatusException(int statusCode, QString body, QString method, QUrl url)
    : netmw::HttpException(statusMessage(statusCode, method, url), url),
      _statusCode(statusCode),
      _body(std::move(body)),
      _method(std::move(method)),
      _text((_body.isEmpty() ? message() : message() + QLatin1Char('\n') + _body).toStdString()) {}

FormatException::FormatException(const QString& message)
    : AppException(QStringLiteral("FormatException: ") + message), _message(message) {}

}  // namespace lyrette
