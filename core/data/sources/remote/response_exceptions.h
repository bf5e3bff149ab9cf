#pragma once

#include "core/utils/errors/app_exception.h"

#include <QString>

#include <exception>

namespace lyrette {

// An answer of the server that could not be read: not JSON, not the expected shape, or a record
// reader that refused it. The cause is either the underlying error or a text saying what was wrong.
class MalformedResponseException : public AppException {
 public:
  MalformedResponseException(QString method, QString path, QString cause);
  MalformedResponseException(QString method, QString path, std::exception_ptr cause);

  const QString& method() const { return _method; }
  // The request path below the API base, as requested (query included).
  const QString& path() const { return _path; }
  // The underlying error, or null when the cause is a text.
  const std::exception_ptr& cause() const { return _cause; }
  // The cause as text: the text given, or the underlying error's own text.
  const QString& causeText() const { return _causeText; }

 private:
  QString _method;
  QString _path;
  std::exception_ptr _cause;
  QString _causeText;
};

// An answer without the body the call needs.
class EmptyResponseException : public AppException {
 public:
  EmptyResponseException(QString method, QString path);

  const QString& method() const { return _method; }
  const QString& path() const { return _path; }

 private:
  QString _method;
  QString _path;
};

}  // namespace lyrette
