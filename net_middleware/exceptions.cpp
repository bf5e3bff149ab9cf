#include "net_middleware/exceptions.h"

namespace netmw {

HttpException::HttpException(const QString& message, QUrl url)
    : std::runtime_error(message.toStdString()), _message(message), _url(std::move(url)) {}

BodyTooLargeException::BodyTooLargeException(qint64 limit, QUrl url)
    : HttpException(QStringLiteral("Response body exceeds %1 bytes").arg(limit), std::move(url)),
      _limit(limit) {}

TimeoutException::TimeoutException(const QString& message, std::chrono::milliseconds limit)
    : std::runtime_error(message.toStdString()), _message(message), _limit(limit) {}

namespace {
std::string circuitText(const QString& key, std::chrono::microseconds retryAfter) {
  return QStringLiteral("CircuitOpenException: circuit \"%1\" is open, retry after %2")
      .arg(key, formatDuration(retryAfter))
      .toStdString();
}
}  // namespace

CircuitOpenException::CircuitOpenException(QString key, std::chrono::microseconds retryAfter)
    : std::runtime_error(circuitText(key, retryAfter)),
      _key(std::move(key)),
      _retryAfter(retryAfter) {}

bool isTransportFailure(std::exception_ptr error) {
  if (!error) return false;
  try {
    std::rethrow_exception(error);
  } catch (const TransportException&) {
    return true;
  } catch (const TimeoutException&) {
    return true;
  } catch (...) {
    return false;
  }
}

QString formatDuration(std::chrono::microseconds duration) {
  using namespace std::chrono;
  const bool negative = duration.count() < 0;
  const qint64 total = negative ? -duration.count() : duration.count();
  const qint64 hours = total / 3'600'000'000LL;
  const qint64 minutes = total / 60'000'000LL % 60;
  const qint64 seconds = total / 1'000'000LL % 60;
  const qint64 micros = total % 1'000'000LL;
  return QStringLiteral("%1%2:%3:%4.%5")
      .arg(negative ? QStringLiteral("-") : QString())
      .arg(hours)
      .arg(minutes, 2, 10, QLatin1Char('0'))
      .arg(seconds, 2, 10, QLatin1Char('0'))
      .arg(micros, 6, 10, QLatin1Char('0'));
}

}  // namespace netmw
