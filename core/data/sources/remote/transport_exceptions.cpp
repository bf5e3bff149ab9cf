#include "core/data/sources/remote/transport_exceptions.h"

#include "core/data/sources/remote/redacted_url.h"

namespace lyrette {

QString durationText(std::chrono::microseconds duration) {
  const bool negative = duration.count() < 0;
  // Built from the magnitude of each unit so the smallest duration does not overflow on negation.
  const auto total = duration.count();
  const auto abs = [](qint64 v) { return v < 0 ? -v : v; };
  const qint64 micros = abs(total % 1000000);
  const qint64 seconds = abs((total / 1000000) % 60);
  const qint64 minutes = abs((total / 60000000) % 60);
  const qint64 hours = abs(total / 3600000000LL);
  return QStringLiteral("%1%2:%3:%4.%5")
      .arg(negative ? QStringLiteral("-") : QString())
      .arg(hours)
      .arg(minutes, 2, 10, QLatin1Char('0'))
      .arg(seconds, 2, 10, QLatin1Char('0'))
      .arg(micros, 6, 10, QLatin1Char('0'));
}

namespace {
QString uriText(const QUrl& uri) { return uri.isEmpty() ? QString() : redactedUrl(uri); }
}  // namespace

ClientException::ClientException(const QString& message, QUrl uri)
    : ClientException(QStringLiteral("ClientException"), message, std::move(uri)) {}

ClientException::ClientException(const QString& kind, const QString& message, QUrl uri)
    : AppException(uri.isEmpty() ? QStringLiteral("%1: %2").arg(kind, message)
                                 : QStringLiteral("%1: %2, uri=%3").arg(kind, message, uriText(uri))),
      _message(message),
      _uri(std::move(uri)) {}

RequestAbortedException::RequestAbortedException(QUrl uri)
    : ClientException(QStringLiteral("RequestAbortedException"), QStringLiteral("Request aborted"),
                      std::move(uri)) {}

SocketException::SocketException(const QString& message, QUrl uri)
    : ClientException(QStringLiteral("SocketException"), message, std::move(uri)) {}

TlsException::TlsException(const QString& message)
    : AppException(QStringLiteral("TlsException: ") + message), _message(message) {}

HttpException::HttpException(const QString& message, QUrl uri)
    : HttpException(OwnText{},
                    uri.isEmpty() ? QStringLiteral("HttpException: ") + message
                                  : QStringLiteral("HttpException: %1, uri = %2")
                                        .arg(message, uriText(uri)),
                    message, uri) {}  // a copy: the text above reads uri in the same call

HttpException::HttpException(OwnText, const QString& text, const QString& message, QUrl uri)
    : AppException(text), _message(message), _uri(std::move(uri)) {}

namespace {
QString statusMessage(int status, const QString& method, const QUrl& uri) {
  return QStringLiteral("HTTP %1 for %2 %3").arg(status).arg(method, uriText(uri));
}
}  // namespace

HttpStatusException::HttpStatusException(int statusCode, QString body, QString method, QUrl uri)
    : HttpException(OwnText{},
                    body.isEmpty() ? statusMessage(statusCode, method, uri)
                                   : statusMessage(statusCode, method, uri) + QLatin1Char('\n') + body,
                    statusMessage(statusCode, method, uri), uri),
      _statusCode(statusCode),
      _body(std::move(body)),
      _method(std::move(method)) {}

TimeoutException::TimeoutException(const QString& message,
                                   std::optional<std::chrono::microseconds> duration)
    : AppException(duration ? QStringLiteral("TimeoutException after %1: %2")
                                  .arg(durationText(*duration), message)
                            : QStringLiteral("TimeoutException: ") + message),
      _message(message),
      _duration(duration) {}

CircuitOpenException::CircuitOpenException(QString key, std::chrono::microseconds retryAfter)
    : AppException(QStringLiteral("CircuitOpenException: circuit \"%1\" is open, retry after %2")
                       .arg(key, durationText(retryAfter))),
      _key(std::move(key)),
      _retryAfter(retryAfter) {}

FormatException::FormatException(const QString& message)
    : AppException(QStringLiteral("FormatException: ") + message), _message(message) {}

}  // namespace lyrette
