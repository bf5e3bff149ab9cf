#include "core/data/sources/remote/response_exceptions.h"

#include "core/data/sources/remote/redacted_url.h"
#include "core/utils/errors/crash_reporter.h"

namespace lyrette {

// The texts carry the path without its query and with invite tokens shortened: they reach logs
// and crash reports.

MalformedResponseException::MalformedResponseException(QString method, QString path, QString cause)
    : AppException(QStringLiteral("MalformedResponseException(%1 %2: %3)")
                       .arg(method, redactedPath(path), cause)),
      _method(std::move(method)),
      _path(std::move(path)),
      _causeText(std::move(cause)) {}

MalformedResponseException::MalformedResponseException(QString method, QString path,
                                                       std::exception_ptr cause)
    : MalformedResponseException(std::move(method), std::move(path), describeError(cause)) {
  _cause = std::move(cause);
}

EmptyResponseException::EmptyResponseException(QString method, QString path)
    : AppException(QStringLiteral("EmptyResponseException(%1 %2: ответ без тела там, где "
                                  "ожидался ресурс)")
                       .arg(method, redactedPath(path))),
      _method(std::move(method)),
      _path(std::move(path)) {}

}  // namespace lyrette
