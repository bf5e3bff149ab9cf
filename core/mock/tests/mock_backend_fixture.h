#pragma once

#include "core/data/sources/local/preference_store.h"
#include "core/mock/mock_backend.h"
#include "core/mock/mock_link_controller.h"
#include "core/mock/mock_scenario_controller.h"
#include "core/mock/mock_world.h"
#include "tests/support/testing.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace lyrette::testing {

// One answer of the backend, read whole.
struct MockAnswer {
  int status = 0;
  netmw::StreamedResponse response;
  QByteArray bytes;
  Json json;  // null for an empty body

  QString detail() const {
    return json.is_object() && json.contains("detail")
               ? QString::fromStdString(json["detail"].get<std::string>())
               : QString();
  }
  QString code() const {
    return json.is_object() && json.contains("code")
               ? QString::fromStdString(json["code"].get<std::string>())
               : QString();
  }
};

// A backend over a scenario controller on a manual clock; counts the world look-ups.
class MockBackendFixture : public ::testing::Test {
 protected:
  MockBackendFixture()
      : prefs(run(PreferenceStore::open(dir.filePath("preferences.json")))),
        scenarios(prefs, MockScenario::lived, clock),
        backend(
            [this]() -> MockWorld& {
              ++worldCalls;
              return scenarios.world();
            },
            scenarios.link(), clock) {}

  MockWorld& world() { return scenarios.world(); }

  static netmw::HttpRequest request(const QByteArray& method, const QString& path,
                                    const QByteArray& body = {},
                                    std::optional<QByteArray> contentType = "application/json") {
    netmw::HttpHeaders headers;
    if (contentType) headers.set("content-type", *contentType);
    return netmw::HttpRequest(method, QUrl(QStringLiteral("https://mock.lyrette.invalid") + path),
                              headers, body);
  }

  // Sends and moves the clock past every route's latency.
  MockAnswer answer(QCoro::Task<netmw::StreamedResponse> task) {
    clock.advance(std::chrono::seconds(1));
    MockAnswer answer;
    answer.response = run(std::move(task));
    answer.status = answer.response.statusCode;
    answer.bytes = run(netmw::readBody(answer.response));
    if (!answer.bytes.isEmpty()) answer.json = Json::parse(answer.bytes.toStdString());
    return answer;
  }

  MockAnswer send(const QByteArray& method, const QString& path, const QByteArray& body = {},
                  std::optional<QByteArray> contentType = "application/json") {
    return answer(backend.send(request(method, path, body, contentType)));
  }
  MockAnswer send(const QByteArray& method, const QString& path, const Json& body) {
    return send(method, path, QByteArray::fromStdString(body.dump()));
  }

  QTemporaryDir dir;
  ManualClock clock;
  std::shared_ptr<PreferenceStore> prefs;
  MockScenarioController scenarios;
  int worldCalls = 0;
  MockBackend backend;
};

}  // namespace lyrette::testing
