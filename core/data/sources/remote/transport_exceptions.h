#pragma once

#include "core/utils/errors/app_exception.h"
#include "net_middleware/exceptions.h"

#include <QString>
#include <QUrl>

#include <string>

namespace lyrette {

// Transport failures are those of the HTTP chain, one type per failure; these names keep call
// sites in the app short.
using HttpException = netmw::HttpException;
using TransportException = netmw::TransportException;
using RequestAbortedException = netmw::RequestAbortedException;
using TimeoutException = netmw::TimeoutException;
using CircuitOpenException = netmw::CircuitOpenException;

// An answer outside 200–299 whose body is no problem object. Its message is
// "HTTP <status> for <METHOD> <url>" with the URL as redactedUrl shows it (no query, invite
// tokens shortened); the text is the message alone when the body is empty, else the message,
// a line break and the body. url() keeps the whole address.
class HttpStatusException : public netmw::HttpException {
 public:
  HttpStatusException(int statusCode, QString body, QString method, QUrl url);

  int statusCode() const { return _statusCode; }
  const QString& body() const { return _body; }
  const QString& method() const { return _method; }

  const char* what() const noexcept override { return _text.c_str(); }
  QString text() const { return QString::fromStdString(_text); }

 private:
  int _statusCode;
  QString _body;
  QString _method;
  std::string _text;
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
