#pragma once

#include "core/utils/app_clock.h"
#include "net_middleware/clock_port.h"
#include "net_middleware/middleware_client.h"
#include "net_middleware/network_client.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/testing.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>

#include <gtest/gtest.h>

namespace netmw::testing {

using lyrette::testing::LoopbackHttpServer;
using lyrette::testing::run;
using lyrette::testing::waitUntil;
using namespace std::chrono_literals;

// Time moves only when told.
using ManualClockPort = lyrette::ManualClock;

// The terminal client over loopback, never through a proxy.
inline std::shared_ptr<NetworkClient> loopbackClient() {
  static QNetworkAccessManager* manager = [] {
    auto* created = new QNetworkAccessManager;
    created->setProxy(QNetworkProxy::NoProxy);
    return created;
  }();
  return std::make_shared<NetworkClient>(*manager);
}

inline HttpRequest get(const QUrl& url, HttpHeaders headers = {}) {
  return HttpRequest("GET", url, std::move(headers));
}

// Every event of a watch stream, and the error that ended it, if any.
struct Watched {
  std::vector<WatchEvent> events;
  std::exception_ptr error;
};

inline QCoro::Task<Watched> collect(QCoro::AsyncGenerator<WatchEvent> stream) {
  Watched watched;
  try {
    auto it = co_await stream.begin();
    while (it != stream.end()) {
      watched.events.push_back(*it);
      co_await ++it;
    }
  } catch (...) {
    watched.error = std::current_exception();
  }
  co_return watched;
}

// The whole body of a streamed response, as text.
inline QByteArray bodyOf(StreamedResponse response) {
  return run(readBody(std::move(response)));
}

// Runs a task that is already going to its end on the event loop and returns its outcome.
template <typename T>
T finish(QCoro::Task<T>& task) {
  return run(std::move(task));
}

}  // namespace netmw::testing
