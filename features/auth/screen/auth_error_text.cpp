#include "features/auth/screen/auth_error_text.h"

#include "core/app/config/support_mail.h"
#include "core/app/locale/app_vocabulary.h"
#include "core/data/errors/failure_classification.h"
#include "core/data/sources/auth/auth_failure.h"
#include "core/data/sources/remote/api_error.h"
#include "core/data/sources/remote/transport_exceptions.h"
#include "core/l10n/app_localizations.h"
#include "core/utils/logging/logger.h"

#include <array>
#include <utility>

namespace lyrette {

namespace {

using CatalogText = QString (*)(const AppLocalizations&);

struct CodeText {
  const char16_t* code;
  CatalogText text;
};

// Compared exactly and in this order; the identity service's codes are lower case.
const std::array<CodeText, 16> failureTexts{{
    {u"user-not-found", [](const AppLocalizations& c) { return c.authErrorUserNotFound(); }},
    {u"wrong-password", [](const AppLocalizations& c) { return c.authErrorWrongPassword(); }},
    {u"invalid-credential",
     [](const AppLocalizations& c) { return c.authErrorInvalidCredential(); }},
    {u"email-already-in-use", [](const AppLocalizations& c) { return c.authErrorEmailInUse(); }},
    {u"account-exists-with-different-credential",
     [](const AppLocalizations& c) { return c.authErrorEmailInUse(); }},
    {u"credential-already-in-use",
     [](const AppLocalizations& c) { return c.authErrorEmailInUse(); }},
    {u"weak-password", [](const AppLocalizations& c) { return c.authErrorWeakPassword(); }},
    {u"invalid-email", [](const AppLocalizations& c) { return c.authErrorInvalidEmail(); }},
    {u"too-many-requests", [](const AppLocalizations& c) { return c.authErrorTooManyRequests(); }},
    {u"network-request-failed",
     [](const AppLocalizations& c) { return c.authErrorNetworkFailed(); }},
    {u"service-unavailable", [](const AppLocalizations& c) { return c.commonServerError(); }},
    {u"browser-unavailable",
     [](const AppLocalizations& c) { return c.authErrorBrowserUnavailable(); }},
    {u"provider-failed", [](const AppLocalizations& c) { return c.authErrorProviderFailed(); }},
    {u"user-disabled",
     [](const AppLocalizations& c) { return c.authErrorUserDisabled(supportAddress()); }},
    {u"user-token-expired", [](const AppLocalizations& c) { return c.authErrorTokenExpired(); }},
    {u"popup-blocked", [](const AppLocalizations& c) { return c.authErrorPopupBlocked(); }},
}};

QString failureText(const AuthFailure& failure, const AppLocalizations& catalog) {
  for (const CodeText& entry : failureTexts) {
    if (failure.code() == QStringView(entry.code)) return entry.text(catalog);
  }
  logWarning(QStringLiteral("[authErrorText] Unmapped auth failure ") + failure.code() +
             QStringLiteral(": ") + failure.message().value_or(QStringLiteral("null")));
  return catalog.authErrorGeneric();
}

QString suspendedText(const ApiError& error, const AppLocalizations& catalog) {
  if (!error.rule()) return catalog.authErrorAccountSuspended(supportAddress());
  const QString rule = moderationRuleText(*error.rule(), catalog);
  if (!error.until()) return catalog.authErrorAccountClosedFor(rule, supportAddress());
  // The catalogue formats the fields as they stand; the end is shown as a local date.
  return catalog.authErrorAccountSuspendedUntil(error.until()->toLocalTime(), rule,
                                                supportAddress());
}

// Errors no rule names: final ones read as generic, server faults as such, the rest as a
// connection problem.
QString passingText(const std::exception_ptr& error, const AppLocalizations& catalog) {
  if (!isTransientFailure(error)) return catalog.authErrorGeneric();
  try {
    std::rethrow_exception(error);
  } catch (const ApiError& api) {
    if (api.status() >= 500) return catalog.commonServerError();
  } catch (const HttpStatusException& http) {
    if (http.statusCode() >= 500) return catalog.commonServerError();
  } catch (...) {
  }
  return catalog.authErrorNetworkFailed();
}

}  // namespace

std::optional<QString> authErrorText(const std::exception_ptr& error,
                                     const AppLocalizations& catalog) {
  if (!error) return std::nullopt;
  try {
    std::rethrow_exception(error);
  } catch (const AuthFailure& failure) {
    return failureText(failure, catalog);
  } catch (const ApiError& api) {
    switch (api.code()) {
      case ApiErrorCode::accountSuspended:
        return suspendedText(api, catalog);
      case ApiErrorCode::expiredToken:
        return catalog.authErrorTokenExpired();
      case ApiErrorCode::rateLimitExceeded:
        return catalog.authErrorTooManyRequests();
      case ApiErrorCode::internalServerError:
      case ApiErrorCode::serviceUnavailable:
        return catalog.commonServerError();
      default:
        break;
    }
  } catch (...) {
  }
  return passingText(error, catalog);
}

bool offersSupportMail(const QString& message) {
  const QString address = supportAddress();
  return !address.isEmpty() && message.contains(address);
}

}  // namespace lyrette
