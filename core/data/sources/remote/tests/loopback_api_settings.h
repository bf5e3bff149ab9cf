#pragma once

#include "core/data/networking/http_factory.h"
#include "core/data/networking/session_end.h"
#include "core/data/networking/token_storage.h"
#include "core/utils/app_clock.h"
#include "net_middleware/network_client.h"
#include "net_middleware/swr_cache.h"
#include "tests/support/testing.h"

#include <QCoreApplication>

#include <memory>
#include <optional>

namespace lyrette::testing {

// The platform client, counting its exchanges from the send until the answer's body is
// dropped: background work (a revalidation) ends there, and a fixture waits for it before its
// clock and server go.
class CountingNetworkClient final : public netmw::HttpClient {
 public:
  explicit CountingNetworkClient(std::shared_ptr<int> live) : _live(std::move(live)) {}

  QCoro::Task<netmw::StreamedResponse> send(netmw::HttpRequest request) override {
    ++*_live;
    std::shared_ptr<void> done(nullptr, [live = _live](void*) { --*live; });
    auto sending = _inner->send(std::move(request));
    netmw::StreamedResponse response = co_await std::move(sending);
    response.body = std::make_shared<Counted>(std::move(response.body), std::move(done));
    co_return response;
  }
  void close() override { _inner->close(); }

 private:
  struct Counted final : netmw::BodyStream {
    Counted(std::shared_ptr<netmw::BodyStream> inner, std::shared_ptr<void> done)
        : inner(std::move(inner)), done(std::move(done)) {}
    QCoro::Task<std::optional<QByteArray>> next() override { return inner->next(); }
    void abort() override { inner->abort(); }
    std::shared_ptr<netmw::BodyStream> inner;
    std::shared_ptr<void> done;
  };

  std::shared_ptr<int> _live;
  std::shared_ptr<netmw::NetworkClient> _inner = std::make_shared<netmw::NetworkClient>();
};

// The API chain over the platform client, for tests against a loopback server: the given
// in-memory cache keyed by URL, and a refresher that finds no token. live counts the
// exchanges in flight (see CountingNetworkClient).
inline HttpFactory::Settings loopbackApiSettings(
    std::shared_ptr<netmw::InMemorySwrCache> cache, std::shared_ptr<TokenStorage> storage,
    std::shared_ptr<int> live = std::make_shared<int>(0)) {
  return {
      .baseClient = [live] { return std::make_shared<CountingNetworkClient>(live); },
      .cache = std::move(cache),
      .cacheKey = [](const netmw::HttpRequest& request) { return request.url.toString(); },
      .sessionEnd = std::make_shared<SessionEnd>(),
      .tokenRefresher = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; },
      .tokenStorage = std::move(storage),
      .userAgent = "lyrette/1.0.0/linux",
  };
}

// Lets the work a test left running (revalidations started by its last calls) end, so that
// nothing of it outlives the clock it runs on.
inline void finishInFlight(const std::shared_ptr<int>& live, const ManualClock& clock) {
  QCoreApplication::processEvents();  // background passes start on a later turn
  waitUntil([&] { return *live == 0 && clock.pendingTimers() == 0; });
}

}  // namespace lyrette::testing
