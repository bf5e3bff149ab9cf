#pragma once

#include "core/data/networking/token_storage.h"
#include "core/utils/async/shared_task.h"
#include "net_middleware/middleware.h"

#include <functional>
#include <memory>
#include <optional>

namespace lyrette {

// Answers a new identity token, or nothing when none can be had.
using TokenRefresher = std::function<QCoro::Task<std::optional<QString>>()>;

// Fetches a token before sending when there is none, and renews it once when the server calls
// it expired or invalid, then repeats the request with the new token. Concurrent requests
// share one refresh.
class TokenRefreshMiddleware final : public netmw::HttpMiddleware {
 public:
  TokenRefreshMiddleware(std::shared_ptr<TokenStorage> storage, TokenRefresher refresher);

  QCoro::Task<netmw::MiddlewareResponse> process(netmw::ContextPtr context,
                                                 netmw::Next next) override;

  bool isRefreshing() const { return *_inFlight != nullptr; }

  // Stores the token unless the storage changed since generation was noted (a sign-out, or
  // another refresh that stored first); answers the storage's token either way.
  QString _adopt(const std::optional<QString>& token, quint64 generation);
  // The refresh in flight, or a new one that later callers share until it ends.
  QCoro::Task<std::optional<QString>> _refreshTokenDeduped();

 private:
  static QCoro::Task<std::optional<QString>> _refreshToken(TokenRefresher refresher);

  std::shared_ptr<TokenStorage> _storage;
  TokenRefresher _refresher;
  using Refresh = SharedTask<std::optional<QString>>;
  // Shared with the running refresh, which empties it when it ends.
  std::shared_ptr<std::shared_ptr<Refresh>> _inFlight =
      std::make_shared<std::shared_ptr<Refresh>>();
};

}  // namespace lyrette
