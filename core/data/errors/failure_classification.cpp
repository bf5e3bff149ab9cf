#include "core/data/errors/failure_classification.h"

#include "core/data/sources/auth/auth_failure.h"
#include "core/data/sources/remote/api_error.h"
#include "core/data/sources/remote/redacted_url.h"
#include "core/data/sources/remote/response_exceptions.h"
#include "core/data/sources/remote/transport_exceptions.h"
#include "core/utils/errors/crash_reporter.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace lyrette {

std::optional<QString> expectedFailure(const std::exception_ptr& error) {
  if (!error) return std::nullopt;
  try {
    std::rethrow_exception(error);
  } catch (const HttpStatusException&) {
    // A server fault or an unexpected answer, although it is an HTTP exception.
    return std::nullopt;
  } catch (const ApiError& apiError) {
    if (apiError.status() >= 400 && apiError.status() <= 499 && apiError.code().isDomainRefusal()) {
      return QStringLiteral("ApiError(%1 %2)")
          .arg(apiError.code().wireText())
          .arg(apiError.status());
    }
    return std::nullopt;
  } catch (const RequestAbortedException&) {
    return QStringLiteral("cancelled");
  } catch (const TransportException&) {
    // Socket, TLS and protocol failures below HTTP all arrive as this one kind.
    return QStringLiteral("network");
  } catch (const HttpException&) {
    return QStringLiteral("network");
  } catch (const TimeoutException&) {
    return QStringLiteral("timeout");
  } catch (const CircuitOpenException&) {
    return QStringLiteral("circuit-open");
  } catch (const AuthFailure& failure) {
    if (failure.isRefusal()) return QStringLiteral("AuthFailure(%1)").arg(failure.code());
    return std::nullopt;
  } catch (...) {
    return std::nullopt;
  }
}

namespace {
bool isRetryableStatus(int status) {
  return status >= 500 || status == 408;
}
}  // namespace

bool isTransientFailure(const std::exception_ptr& error) {
  if (!error) return false;
  try {
    std::rethrow_exception(error);
  } catch (const AuthFailure& failure) {
    return failure.code() == QLatin1String("network-request-failed") ||
           failure.code() == QLatin1String("service-unavailable");
  } catch (const ApiError& apiError) {
    return isRetryableStatus(apiError.status());
  } catch (const HttpStatusException& status) {
    return isRetryableStatus(status.statusCode());
  } catch (const MalformedResponseException&) {
    return false;
  } catch (const EmptyResponseException&) {
    return false;
  } catch (const FormatException&) {
    return false;
  } catch (const nlohmann::json::exception&) {
    return false;
  } catch (const std::logic_error&) {
    // Programming errors, and the record readers' refusals (std::invalid_argument).
    return false;
  } catch (const std::exception&) {
    return true;
  } catch (...) {
    return false;
  }
}

namespace {

QString pathOf(const QUrl& url) {
  return url.isEmpty() ? QString() : redactedPath(url.path());
}

QString outwardText(const std::exception_ptr& error) {
  const OutwardError outward = outwardError(error);
  if (const auto* text = std::get_if<QString>(&outward)) return *text;
  return describeError(error);
}

}  // namespace

OutwardError outwardError(const std::exception_ptr& error) {
  if (!error) return error;
  try {
    std::rethrow_exception(error);
  } catch (const HttpStatusException& status) {
    return QStringLiteral("HttpStatusException(%1 %2 %3)")
        .arg(status.statusCode())
        .arg(status.method(), pathOf(status.url()));
  } catch (const ApiError& apiError) {
    return QStringLiteral("ApiError(%1 %2)").arg(apiError.code().wireText()).arg(apiError.status());
  } catch (const MalformedResponseException& malformed) {
    const QString cause =
        malformed.cause() ? outwardText(malformed.cause()) : malformed.causeText();
    return QStringLiteral("MalformedResponseException(%1 %2: %3)")
        .arg(malformed.method(), redactedPath(malformed.path()), cause);
  } catch (const EmptyResponseException& empty) {
    return QStringLiteral("EmptyResponseException(%1 %2)")
        .arg(empty.method(), redactedPath(empty.path()));
  } catch (const RequestAbortedException& aborted) {
    return QStringLiteral("RequestAbortedException(%1)").arg(pathOf(aborted.url()));
  } catch (const TransportException& transport) {
    return QStringLiteral("ClientException(%1)").arg(pathOf(transport.url()));
  } catch (const HttpException& http) {
    return QStringLiteral("HttpException(%1)").arg(pathOf(http.url()));
  } catch (const FormatException& format) {
    return QStringLiteral("FormatException(%1)").arg(format.message());
  } catch (...) {
    return error;
  }
}

}  // namespace lyrette
