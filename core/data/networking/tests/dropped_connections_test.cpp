// A burst of sends and reads through the API chain to a server that answers each request on a
// connection of its own ("Connection: close") and drops every third connection unanswered, as
// a flaky proxy does. Not timed: it holds what each request's outcome says, not how long the
// burst takes.

#include "core/data/networking/http_factory.h"
#include "core/data/networking/session_end.h"
#include "core/data/networking/token_storage.h"
#include "core/utils/app_clock.h"
#include "net_middleware/circuit_breaker_middleware.h"
#include "net_middleware/middleware_client.h"
#include "net_middleware/network_client.h"
#include "net_middleware/swr_cache.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/testing.h"

#include <QHash>

#include <algorithm>
#include <iostream>

#include <gtest/gtest.h>

using namespace lyrette;
using lyrette::testing::LoopbackHttpServer;
using lyrette::testing::waitUntil;

namespace {

struct Outcome {
  bool done = false;
  bool succeeded = false;
  QString failure;
};

QCoro::Task<> exchange(std::shared_ptr<netmw::MiddlewareClient> client, netmw::HttpRequest request,
                       Outcome& outcome) {
  try {
    auto sending = client->send(std::move(request));
    netmw::StreamedResponse streamed = co_await std::move(sending);
    auto reading = netmw::readResponse(std::move(streamed));
    co_await std::move(reading);
    outcome.succeeded = true;
  } catch (const netmw::CircuitOpenException&) {
    outcome.failure = QStringLiteral("circuit open");
  } catch (const std::exception& e) {
    outcome.failure = QString::fromUtf8(e.what());
  }
  outcome.done = true;
}

// The app's whole API chain, signed in.
HttpFactory apiChain(netmw::Clock& clock = netmw::Clock::system()) {
  auto storage = std::make_shared<TokenStorage>();
  storage->setAccessToken("tok-burst");
  return HttpFactory(
      {
          .cache = std::make_shared<netmw::InMemorySwrCache>(),
          .cacheKey = [](const netmw::HttpRequest& request) { return request.url.toString(); },
          .sessionEnd = std::make_shared<SessionEnd>(),
          .tokenRefresher = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; },
          .tokenStorage = storage,
          .userAgent = QStringLiteral("lyrette/0.1.0/linux"),
      },
      clock);
}

QByteArray letterBody(int i) {
  return "{\"letter\":" + QByteArray::number(i) + "}";
}

TEST(DroppedConnectionsTest, EachRequestOfABurstHasItsOwnFate) {
  constexpr int sends = 300;
  constexpr int reads = 100;
  LoopbackHttpServer server;
  int connections = 0;
  QHash<QByteArray, int> stored;      // body of each send the server kept, and how often
  QHash<QByteArray, int> unanswered;  // each send (body) and read (address) it dropped, how often
  QHash<QByteArray, int> readsSeen;
  server.setHandler([&](std::shared_ptr<LoopbackHttpServer::Exchange> exchange) {
    const auto& request = exchange->request();
    if (request.method == "GET") ++readsSeen[request.target];
    // One request per connection: every third one goes unanswered and unstored.
    if (++connections % 3 == 0) {
      ++unanswered[request.method == "POST" ? request.body : request.target];
      exchange->drop();
      return;
    }
    if (request.method == "POST") ++stored[request.body];
    exchange->respond(200, "{}", {{"Content-Type", "application/json"}, {"Connection", "close"}});
    exchange->close();
  });
  HttpFactory factory = apiChain();
  auto client = factory.api();

  std::vector<Outcome> sent(sends);
  std::vector<Outcome> read(reads);
  std::vector<QCoro::Task<>> running;
  for (int i = 0; i < sends; ++i) {
    netmw::HttpHeaders headers;
    headers.set("Content-Type", "application/json");
    const QByteArray body = letterBody(i);
    running.push_back(exchange(
        client, netmw::HttpRequest("POST", server.url("/api/mail/v1/shares"), headers, body),
        sent[i]));
    if (i % 3 == 0 && i / 3 < reads) {
      const QUrl url = server.url(QStringLiteral("/api/me/v1/%1").arg(i / 3));
      running.push_back(exchange(client, netmw::HttpRequest("GET", url), read[i / 3]));
    }
  }
  const auto allDone = [](const std::vector<Outcome>& outcomes) {
    return std::all_of(outcomes.begin(), outcomes.end(), [](const Outcome& o) { return o.done; });
  };
  ASSERT_TRUE(waitUntil([&] { return allDone(sent) && allDone(read); }, std::chrono::minutes(2)));

  // A send the server kept was reported sent, once; one it never kept was reported failed, and
  // only when its own connection was dropped (not another one's).
  int sentCount = 0;
  int sendsLost = 0;  // to a connection failure, not refused by an open circuit
  for (int i = 0; i < sends; ++i) {
    const QByteArray body = letterBody(i);
    const int times = stored.value(body);
    EXPECT_EQ(times, sent[i].succeeded ? 1 : 0)
        << "letter " << i << ": " << sent[i].failure.toStdString();
    EXPECT_EQ(unanswered.value(body), sent[i].succeeded ? 0 : 1)
        << "letter " << i << ": " << sent[i].failure.toStdString();
    if (sent[i].succeeded) ++sentCount;
    if (!sent[i].succeeded && sent[i].failure != QStringLiteral("circuit open")) ++sendsLost;
  }
  // Each dropped connection costs the one request it carried, not those waiting behind it
  // (they failed together, some 280 of 300, and opened the circuit for every read).
  const int dropped = connections / 3;
  EXPECT_LE(sendsLost, dropped);
  // A read is sent again after a dropped connection, up to three times; none is refused by a
  // circuit that the others' failures opened, and one fails only when each of its four
  // attempts was dropped.
  for (int i = 0; i < reads; ++i) {
    const QByteArray target = "/api/me/v1/" + QByteArray::number(i);
    EXPECT_NE(read[i].failure, QStringLiteral("circuit open")) << "read " << i;
    if (!read[i].succeeded) {
      EXPECT_EQ(unanswered.value(target), 4)
          << "read " << i << ": " << read[i].failure.toStdString();
    }
    EXPECT_EQ(readsSeen.value(target), unanswered.value(target) + (read[i].succeeded ? 1 : 0))
        << "read " << i;
  }
  const auto readsDone =
      std::count_if(read.begin(), read.end(), [](const Outcome& o) { return o.succeeded; });
  std::cout << "sends " << sentCount << "/" << sends << " (" << sendsLost << " lost), reads "
            << readsDone << "/" << reads << ", connections " << connections << " (" << dropped
            << " dropped)\n";
}

// A proxy that drops nothing but holds each request a while before the server's answer goes
// back: the server has the request (a send is stored) when it arrives. Time is a manual clock
// that moves only while every request that can be out is at the server, so no limit passes
// while the client is still busy: a request may wait in the client's own queue far longer than
// its time-out, as the queue drains six at a time, and that wait is not the server's failure.
TEST(DroppedConnectionsTest, AServerThatHoldsEachRequestTimesNothingOut) {
  struct Case {
    const char* name;
    std::chrono::milliseconds hold;
    int sends;
    int reads;
  };
  for (const Case& c : {Case{"50 ms a request", std::chrono::milliseconds(50), 3000, 300},
                        Case{"200 ms a request", std::chrono::milliseconds(200), 300, 300}}) {
    SCOPED_TRACE(c.name);
    LoopbackHttpServer server;
    QHash<QByteArray, int> stored;
    QList<int> arrived;  // the sends, in the order the server had them
    server.setHandler([&](std::shared_ptr<LoopbackHttpServer::Exchange> exchange) {
      const auto& request = exchange->request();
      if (request.method != "POST") return;
      ++stored[request.body];
      arrived.append(request.body.mid(10).chopped(1).toInt());
    });
    lyrette::ManualClock clock;
    HttpFactory factory = apiChain(clock);
    auto client = factory.api();

    std::vector<Outcome> sent(c.sends);
    std::vector<Outcome> read(c.reads);
    std::vector<QCoro::Task<>> running;
    const int every = std::max(1, c.sends / c.reads);
    for (int i = 0, r = 0; i < c.sends; ++i) {
      netmw::HttpHeaders headers;
      headers.set("Content-Type", "application/json");
      running.push_back(exchange(
          client,
          netmw::HttpRequest("POST", server.url("/api/mail/v1/shares"), headers, letterBody(i)),
          sent[i]));
      if (i % every == 0 && r < c.reads) {
        const QUrl url = server.url(QStringLiteral("/api/me/v1/%1").arg(r));
        running.push_back(exchange(client, netmw::HttpRequest("GET", url), read[r++]));
      }
    }
    const auto open = [&] {
      const auto notDone = [](const Outcome& o) { return !o.done; };
      return std::count_if(sent.begin(), sent.end(), notDone) +
             std::count_if(read.begin(), read.end(), notDone);
    };
    const auto failed = [&] {
      const auto lost = [](const Outcome& o) { return o.done && !o.succeeded; };
      return std::any_of(sent.begin(), sent.end(), lost) ||
             std::any_of(read.begin(), read.end(), lost);
    };
    while (open() > 0) {
      // Every request the lanes let out is at the server (once anything failed the burst is
      // only drained, to see what else fails).
      EXPECT_TRUE(waitUntil([&] {
        return failed() || server.pending().size() >= std::min<qsizetype>(6, open());
      })) << open()
          << " still out, " << server.pending().size() << " at the server";
      clock.advance(c.hold);
      for (const auto& held : server.pending()) {
        held->respond(200, "{}", {{"Content-Type", "application/json"}});
      }
      QCoreApplication::processEvents();
    }

    for (int i = 0; i < c.sends; ++i) {
      EXPECT_TRUE(sent[i].succeeded) << "letter " << i << ": " << sent[i].failure.toStdString();
      EXPECT_EQ(stored.value(letterBody(i)), sent[i].succeeded ? 1 : 0) << "letter " << i;
    }
    for (int i = 0; i < c.reads; ++i) {
      EXPECT_TRUE(read[i].succeeded) << "read " << i << ": " << read[i].failure.toStdString();
    }
    // The sends leave in the order they were made: six lanes, each taking the oldest waiting.
    int outOfOrder = 0;
    for (qsizetype k = 0; k < arrived.size(); ++k) {
      if (std::abs(arrived[k] - int(k)) >= 6) ++outOfOrder;
    }
    EXPECT_EQ(outOfOrder, 0);
  }
}

}  // namespace
