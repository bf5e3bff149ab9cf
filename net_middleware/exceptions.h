#pragma once

#include <QString>
#include <QUrl>

#include <chrono>
#include <stdexcept>

namespace netmw {

// A failure of an HTTP exchange, with the URL it concerned.
class HttpException : public std::runtime_error {
 public:
  HttpException(const QString& message, QUrl url = {});
  const QString& message() const { return _message; }
  const QUrl& url() const { return _url; }

 private:
  QString _message;
  QUrl _url;
};

// The exchange broke below HTTP: no connection, a reset, a protocol failure, or a body cut
// short. Worth repeating for idempotent requests; counted by the circuit breaker.
class TransportException : public HttpException {
 public:
  using HttpException::HttpException;
};

// The request was aborted (its abort signal fired, or the client gave up on it).
class RequestAbortedException : public TransportException {
 public:
  using TransportException::TransportException;
};

// A redirect left the request's origin or went past the redirect limit. The request is not
// followed there, so an Authorization header never reaches another host.
class RedirectException : public HttpException {
 public:
  using HttpException::HttpException;
};

// A body grew past the size cap while being read into memory.
class BodyTooLargeException : public HttpException {
 public:
  BodyTooLargeException(qint64 limit, QUrl url = {});
  qint64 limit() const { return _limit; }

 private:
  qint64 _limit;
};

// A wait of the exchange took longer than its limit.
class TimeoutException : public std::runtime_error {
 public:
  TimeoutException(const QString& message, std::chrono::milliseconds limit);
  const QString& message() const { return _message; }
  std::chrono::milliseconds limit() const { return _limit; }

 private:
  QString _message;
  std::chrono::milliseconds _limit;
};

// A request refused without being sent because its origin keeps failing.
class CircuitOpenException : public std::runtime_error {
 public:
  CircuitOpenException(QString key, std::chrono::microseconds retryAfter);
  const QString& key() const { return _key; }
  // How long until the circuit lets a request through; zero while a probe is in flight.
  std::chrono::microseconds retryAfter() const { return _retryAfter; }

 private:
  QString _key;
  std::chrono::microseconds _retryAfter;
};

// The request kind cannot do what was asked (a streamed request cannot be cloned).
class UnsupportedOperation : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Transport failures and time-outs: what retry repeats and the breaker counts by default.
bool isTransportFailure(std::exception_ptr error);

// "H:MM:SS.ffffff", the form durations take in failure texts.
QString formatDuration(std::chrono::microseconds duration);

}  // namespace netmw
