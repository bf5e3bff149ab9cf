#pragma once

#include "core/data/networking/http_factory.h"
#include "core/data/sources/remote/orvanta_api.h"
#include "core/data/sources/remote/tests/loopback_api_settings.h"
#include "core/utils/app_clock.h"
#include "core/utils/controllers/state_controller.h"
#include "tests/support/controller_failures.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/testing.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHash>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace lyrette::testing {

// The real REST client and HTTP chain against a loopback server. Requests are answered from
// `answers` ("<METHOD> <target>" → status and body); a target listed in `held` waits until the
// test answers it; anything else is a 404 problem.
class LoopbackApiFixture : public ::testing::Test {
 protected:
  struct Answer {
    int status = 200;
    QByteArray body;
  };

  LoopbackApiFixture() {
    StateControllerBase::setObserver(&recorder);
    storage->setAccessToken("tok-test");
    server.setHandler([this](std::shared_ptr<LoopbackHttpServer::Exchange> exchange) {
      const QByteArray key = exchange->request().method + ' ' + exchange->request().target;
      if (held.contains(key)) return;
      if (!answers.contains(key)) {
        exchange->respond(404, problem(404, "NOT_FOUND"), json());
        return;
      }
      const Answer answer = answers.value(key);
      exchange->respond(answer.status, answer.body, answer.body.isEmpty() ? Headers{} : json());
    });
  }
  ~LoopbackApiFixture() override { StateControllerBase::setObserver(nullptr); }

  using Headers = LoopbackHttpServer::Headers;
  static Headers json() { return {{"Content-Type", "application/json"}}; }
  static QByteArray problem(int status, const char* code) {
    return QStringLiteral(R"({"type":"about:blank","status":%1,"code":"%2","detail":"no"})")
        .arg(status)
        .arg(QLatin1String(code))
        .toUtf8();
  }

  // The request held for that key, once it has arrived.
  std::shared_ptr<LoopbackHttpServer::Exchange> heldExchange(const QByteArray& key) {
    std::shared_ptr<LoopbackHttpServer::Exchange> found;
    waitUntil([&] {
      for (const auto& exchange : server.pending()) {
        if (exchange->request().method + ' ' + exchange->request().target == key) found = exchange;
      }
      return found != nullptr;
    });
    return found;
  }

  // Runs the task to its end, moving the manual clock on by 50 ms after each 10 ms of real
  // waiting: the chain's retry pauses pass quickly, while loopback I/O keeps far more real
  // time than the 10 s request time-out needs to be overtaken.
  template <typename T>
  T drive(QCoro::Task<T> task) {
    bool done = false;
    auto watched = lyrette::testing::markingEnd(std::move(task), done);
    while (!done) {
      QEventLoop slice;
      QTimer::singleShot(10, &slice, &QEventLoop::quit);
      slice.exec();
      if (!done) clock.advance(std::chrono::milliseconds(50));
    }
    return run(std::move(watched));
  }

  // How many requests "<METHOD> <target>" reached the server.
  int requestsTo(const QByteArray& key) const {
    int count = 0;
    for (const auto& request : server.requests())
      if (request.method + ' ' + request.target == key) ++count;
    return count;
  }

  QList<QByteArray> bodiesOf(const QByteArray& method) const {
    QList<QByteArray> bodies;
    for (const auto& request : server.requests()) {
      if (request.method == method) bodies << request.body;
    }
    return bodies;
  }

  ControllerFailures recorder;
  LoopbackHttpServer server;
  ManualClock clock;
  QHash<QByteArray, Answer> answers;
  QSet<QByteArray> held;
  std::shared_ptr<netmw::InMemorySwrCache> cache = std::make_shared<netmw::InMemorySwrCache>();
  std::shared_ptr<TokenStorage> storage = std::make_shared<TokenStorage>();
  std::shared_ptr<HttpFactory> factory =
      std::make_shared<HttpFactory>(loopbackApiSettings(cache, storage), clock);
  std::shared_ptr<OrvantaAPI> api =
      std::make_shared<OrvantaAPI>(factory, server.url("/api").toString());
};

}  // namespace lyrette::testing
