#pragma once

// The library controller against the real REST client and HTTP chain, over a loopback server
// the test answers by hand: each half read answers at once from the lists the test keeps;
// every other request waits until the test answers it. Timers run on a manual clock.

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "core/data/models/json_fields.h"
#include "core/data/sources/local/preference_store.h"
#include "core/data/sources/remote/orvanta_api.h"
#include "core/data/sources/remote/tests/loopback_api_settings.h"
#include "core/utils/app_clock.h"
#include "features/library/controllers/library_state_controller.h"
#include "features/library/data/arrivals_mark.h"
#include "tests/support/in_flight.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/testing.h"

namespace lyrette::testing {

using Exchange = std::shared_ptr<LoopbackHttpServer::Exchange>;

// A letter from Ann with its own ready track, numbered seq, received seq minutes into 2026.
inline LibraryShare letter(const QString& id, qint64 seq, bool archived = false) {
  Track track;
  track.id = "m-" + id;
  track.status = MediaStatus::ready;
  track.name = "Song " + id;
  return LibraryShare{.id = id,
                      .media = track,
                      .from = {.id = "u1", .name = QString("Ann")},
                      .receivedAt = QDateTime(QDate(2026, 1, 1), QTime(0, 0)).addSecs(seq * 60),
                      .archived = archived,
                      .seq = seq};
}

inline QByteArray itemsBody(const QList<LibraryShare>& entries) {
  Json items = Json::array();
  for (const LibraryShare& entry : entries) items.push_back(entry.toJson());
  return QByteArray::fromStdString(Json{{"items", items}}.dump());
}

class LibraryServerTest : public ::testing::Test {
 protected:
  static constexpr auto kLibrary = "/api/library/v2/shares?archived=false";
  static constexpr auto kArchive = "/api/library/v2/shares?archived=true";

  LibraryServerTest() {
    storage->setAccessToken("tok-1");
    server.setHandler([this](Exchange exchange) {
      const QByteArray target = exchange->request().target;
      if (exchange->request().method == "GET" && target == kLibrary && !holdHalves) {
        answerHalf(exchange, library);
      } else if (exchange->request().method == "GET" && target == kArchive && !holdHalves) {
        answerHalf(exchange, archive);
      }
    });
  }

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    preferences = run(PreferenceStore::open(dir.filePath("preferences.json")));
    controller = makeController();
  }

  void TearDown() override {
    controller.reset();
    settleInFlight(clock, server);
  }

  std::unique_ptr<LibraryStateController> makeController() {
    return std::make_unique<LibraryStateController>(
        api, std::make_shared<ArrivalsMark>(preferences, clock),
        LibraryStateController::OfferSender{}, clock);
  }

  void answerHalf(const Exchange& exchange, const QList<LibraryShare>& entries) {
    if (failHalves) {
      exchange->respond(
          404, R"({"type":"about:blank","status":404,"code":"NOT_FOUND","detail":"gone"})");
    } else {
      exchange->respond(200, itemsBody(entries), {{"Content-Type", "application/json"}});
    }
  }

  // The oldest unanswered request of exactly that method and target (path and query); waits
  // for it. One that never comes ends the test there: two reads in flight at once must not
  // answer for one another, and a wait that failed hands back nothing to answer.
  Exchange awaitRequest(const QByteArray& method, const QByteArray& target) {
    Exchange found;
    const bool arrived = waitUntil([&] {
      for (const Exchange& exchange : server.pending()) {
        if (exchange->request().method == method && exchange->request().target == target) {
          found = exchange;
          return true;
        }
      }
      return false;
    });
    if (!arrived) {
      QStringList waiting;
      for (const Exchange& exchange : server.pending())
        waiting << QString::fromUtf8(exchange->request().method + ' ' + exchange->request().target);
      throw std::runtime_error(
          ("no request " + method + ' ' + target + " came; waiting: ").toStdString() +
          waiting.join(", ").toStdString());
    }
    return found;
  }

  static void answerShare(const Exchange& exchange, const LibraryShare& entry) {
    exchange->respond(200, QByteArray::fromStdString(entry.toJson().dump()),
                      {{"Content-Type", "application/json"}});
  }

  static void refuse(const Exchange& exchange) {
    exchange->respond(409,
                      R"({"type":"about:blank","status":409,"code":"CONFLICT","detail":"no"})");
  }

  qsizetype requestsTo(const QByteArray& method, const QByteArray& targetStart) const {
    return std::count_if(server.requests().begin(), server.requests().end(), [&](const auto& r) {
      return r.method == method && r.target.startsWith(targetStart);
    });
  }

  // Lets answers already sent reach the client: one more round trip through the same chain.
  void flush() {
    run(collect(api->watchLibrary(false, std::nullopt, true)));
    QCoreApplication::processEvents();
  }

  // Lets replies and detached reads run until the condition holds.
  void settle(const std::function<bool()>& condition) { EXPECT_TRUE(waitUntil(condition)); }

  const LibraryState& state() const { return controller->state(); }

  QList<LibraryShare> library;
  QList<LibraryShare> archive;
  bool holdHalves = false;
  bool failHalves = false;

  QTemporaryDir dir;
  ManualClock clock;
  LoopbackHttpServer server;
  std::shared_ptr<netmw::InMemorySwrCache> cache = std::make_shared<netmw::InMemorySwrCache>();
  std::shared_ptr<TokenStorage> storage = std::make_shared<TokenStorage>();
  std::shared_ptr<OrvantaAPI> api = std::make_shared<OrvantaAPI>(
      std::make_shared<HttpFactory>(loopbackApiSettings(cache, storage), clock),
      server.url("/api").toString(), clock);
  std::shared_ptr<PreferenceStore> preferences;
  std::unique_ptr<LibraryStateController> controller;
};

}  // namespace lyrette::testing
