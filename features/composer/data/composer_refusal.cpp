#include "features/composer/data/composer_refusal.h"

#include "core/data/errors/failure_classification.h"
#include "core/data/sources/remote/api_error.h"
#include "core/data/sources/remote/transport_exceptions.h"
#include "core/l10n/app_localizations.h"
#include "features/composer/data/track_not_in_catalog_exception.h"

namespace lyrette {

namespace {
template <typename E>
const E* failureAs(const std::exception_ptr& failure) {
  if (!failure) return nullptr;
  try {
    std::rethrow_exception(failure);
  } catch (const E& e) {
    return &e;  // the exception object lives as long as the pointer does
  } catch (...) {
  }
  return nullptr;
}
}  // namespace

bool composerRefusalRetryable(const std::exception_ptr& failure) {
  if (failureAs<TrackNotInCatalogException>(failure)) return false;
  return isTransientFailure(failure);
}

QString composerRefusalText(const std::exception_ptr& failure, const AppLocalizations& texts) {
  if (failureAs<TrackNotInCatalogException>(failure)) return texts.composerNotInCatalog();
  if (const auto* api = failureAs<ApiError>(failure)) {
    if (api->status() == 422) return texts.composerLinkUnsupported();
    if (api->code() == ApiErrorCode::rateLimitExceeded) return texts.composerResolveTooMany();
    if (api->status() >= 500) return texts.commonServerError();
  }
  if (const auto* http = failureAs<HttpStatusException>(failure);
      http && http->statusCode() >= 500) {
    return texts.commonServerError();
  }
  if (composerRefusalRetryable(failure)) return texts.composerNoConnection();
  return texts.composerResolveError();
}

}  // namespace lyrette
