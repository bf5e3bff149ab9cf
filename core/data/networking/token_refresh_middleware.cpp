#include "core/data/networking/token_refresh_middleware.h"

#include "core/data/sources/remote/api_error.h"
#include "core/utils/logging/logger.h"

namespace lyrette {

namespace {

void addAuthorization(netmw::HttpRequest& request, const TokenStorage& storage) {
  const netmw::HttpHeaders authorization = storage.authorization();
  for (const auto& [name, value] : authorization.fields()) request.headers.set(name, value);
}

}  // namespace

TokenRefreshMiddleware::TokenRefreshMiddleware(std::shared_ptr<TokenStorage> storage,
                                               TokenRefresher refresher)
    : _storage(std::move(storage)), _refresher(std::move(refresher)) {}

QString TokenRefreshMiddleware::_adopt(const std::optional<QString>& token, quint64 generation) {
  if (token && _storage->generation() == generation) _storage->setAccessToken(*token);
  return _storage->accessToken();
}

QCoro::Task<std::optional<QString>> TokenRefreshMiddleware::_refreshTokenDeduped() {
  if (!*_inFlight) {
    // The refresh forgets itself as soon as it ends, before any waiter resumes, so a request
    // that comes later starts a refresh of its own.
    std::weak_ptr<std::shared_ptr<Refresh>> slot = _inFlight;
    *_inFlight = std::make_shared<Refresh>(
        [slot, refresher = _refresher]() -> QCoro::Task<std::optional<QString>> {
          std::optional<QString> token;
          try {
            token = co_await _refreshToken(refresher);
          } catch (...) {
            if (auto owner = slot.lock()) owner->reset();
            throw;
          }
          if (auto owner = slot.lock()) owner->reset();
          co_return std::optional<QString>(token);
        });
  }
  std::shared_ptr<Refresh> shared = *_inFlight;
  const std::optional<QString> token = co_await shared->get();
  co_return std::optional<QString>(token);
}

QCoro::Task<std::optional<QString>> TokenRefreshMiddleware::_refreshToken(
    TokenRefresher refresher) {
  try {
    std::optional<QString> token = co_await refresher();
    co_return std::optional<QString>(token);
  } catch (const std::logic_error&) {
    throw;  // a programming error, not a failed refresh
  } catch (const std::exception& error) {
    logError(QStringLiteral("[TokenRefreshMiddleware] Refresh failed: %1")
                 .arg(QString::fromUtf8(error.what())));
    co_return std::nullopt;
  }
}

QCoro::Task<netmw::MiddlewareResponse> TokenRefreshMiddleware::process(netmw::ContextPtr context,
                                                                       netmw::Next next) {
  if (_storage->accessToken().isEmpty()) {
    const quint64 generation = _storage->generation();
    const std::optional<QString> token = co_await _refreshTokenDeduped();
    _adopt(token, generation);
    addAuthorization(context->request, *_storage);
  }

  std::exception_ptr firstFailure;
  try {
    co_return co_await next(context);
  } catch (const ApiError& error) {
    if (!error.code().refreshesToken()) throw;
    firstFailure = std::current_exception();
  }

  logInfo(QStringLiteral("[TokenRefreshMiddleware] Token expired, refreshing..."));
  const quint64 generation = _storage->generation();
  const std::optional<QString> token = co_await _refreshTokenDeduped();
  if (!token) {
    logWarning(QStringLiteral("[TokenRefreshMiddleware] Failed to refresh token"));
    std::rethrow_exception(firstFailure);
  }
  if (_adopt(token, generation).isEmpty()) {
    logWarning(
        QStringLiteral("[TokenRefreshMiddleware] Session ended while refreshing, not retrying"));
    std::rethrow_exception(firstFailure);
  }
  logInfo(QStringLiteral("[TokenRefreshMiddleware] Token refreshed, retrying request"));
  netmw::ContextPtr retry = context->copyForBackground();
  // The repeat still answers the caller, so the caller's abort signal must reach it.
  retry->request.setAbortSignal(context->request.abortSignal());
  addAuthorization(retry->request, *_storage);
  co_return co_await next(std::move(retry));
}

}  // namespace lyrette
