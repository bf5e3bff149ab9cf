#pragma once

#include "core/utils/errors/app_exception.h"

#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

namespace lyrette {

// Failures on the way to and from the server, below the level of problem answers. Every text
// names the request's URL without its query and with invite tokens shortened (see redactedUrl);
// uri() keeps the full address.

// "H:MM:SS.ffffff", the form in which durations appear in these texts ("0:00:30.000000").
QString durationText(std::chrono::microseconds duration);

// The HTTP client could not complete the exchange.
// Text: "ClientException: <message>, uri=<url>".
class ClientException : public AppException {
 public:
  ClientException(const QString& message, QUrl uri = {});

  const QString& message() const { return _message; }
  const QUrl& uri() const { return _uri; }

 protected:
  ClientException(const QString& kind, const QString& message, QUrl uri);

 private:
  QString _message;
  QUrl _uri;
};

// The request was cancelled before its answer arrived.
class RequestAbortedException : public ClientException {
 public:
  explicit RequestAbortedException(QUrl uri = {});
};

// A connection failure (refused, reset, host not found, …) as the HTTP client reports it.
class SocketException : public ClientException {
 public:
  SocketException(const QString& message, QUrl uri = {});
};

// The TLS handshake or the certificate check failed. Text: "TlsException: <message>".
class TlsException : public AppException {
 public:
  explicit TlsException(const QString& message);

  const QString& message() const { return _message; }

 private:
  QString _message;
};

// A violation of the HTTP protocol (including a refused redirect).
// Text: "HttpException: <message>, uri = <url>".
class HttpException : public AppException {
 public:
  HttpException(const QString& message, QUrl uri = {});

  const QString& message() const { return _message; }
  const QUrl& uri() const { return _uri; }

 protected:
  struct OwnText {};
  HttpException(OwnText, const QString& text, const QString& message, QUrl uri);

 private:
  QString _message;
  QUrl _uri;
};

// An answer outside 200–299 whose body is no problem object. Its message is
// "HTTP <status> for <METHOD> <url>"; the text is the message alone when the body is empty,
// else the message, a line break and the body.
class HttpStatusException : public HttpException {
 public:
  HttpStatusException(int statusCode, QString body, QString method, QUrl uri);

  int statusCode() const { return _statusCode; }
  const QString& body() const { return _body; }
  const QString& method() const { return _method; }

 private:
  int _statusCode;
  QString _body;
  QString _method;
};

// A wait that ran out: the response head, a body chunk, or any other limited wait.
// Text: "TimeoutException after <duration>: <message>", or without the duration when none is known.
class TimeoutException : public AppException {
 public:
  explicit TimeoutException(const QString& message,
                            std::optional<std::chrono::microseconds> duration = std::nullopt);

  const QString& message() const { return _message; }
  const std::optional<std::chrono::microseconds>& duration() const { return _duration; }

 private:
  QString _message;
  std::optional<std::chrono::microseconds> _duration;
};

// The circuit breaker refused the request before anything was sent.
// Text: "CircuitOpenException: circuit \"<key>\" is open, retry after <duration>".
class CircuitOpenException : public AppException {
 public:
  CircuitOpenException(QString key, std::chrono::microseconds retryAfter);

  // "scheme://host:port".
  const QString& key() const { return _key; }
  // Zero while a probe is in flight.
  std::chrono::microseconds retryAfter() const { return _retryAfter; }

 private:
  QString _key;
  std::chrono::microseconds _retryAfter;
};

// Text that does not have the expected format. Text: "FormatException: <message>".
class FormatException : public AppException {
 public:
  explicit FormatException(const QString& message);

  const QString& message() const { return _message; }

 private:
  QString _message;
};

}  // namespace lyrette
